/*
 * Keeps a list of one direction's profiles in step with um_profdef: Direction picks the rows shown
 * and also goes into the queries that copy, add and delete. Adding and deleting write straight to
 * the herd database and end in FillProfileList, which reads the rows again and selects the first.
 * The shortcut keys end in clicks of the same buttons the mouse uses. FormActivate acts on
 * Direction once, at the first showing; after that a change of direction has to go through
 * SetDirection to reach the list.
 */
#include "ProfilesManagerDlg.h"

#include "Errors.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "InstImpExpDlg.h"
#include "SqliteDb.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// Item data role that carries KDDEFAULT, so that the delete rules can be checked without asking
// the database again.
constexpr int DefaultRole = Qt::UserRole + 1;

QString profileFlagColumns()
{
    // The order matters: first the flags of the kinds, then their period codes. With two kinds
    // this gives flag1, flag2, period1, period2, and bbnAddClick builds its values in just that
    // order.
    QStringList columns;
    for (const TProfileKind &kind : ProfileKinds())
        columns << QString::fromLatin1(kind.flag);
    for (const TProfileKind &kind : ProfileKinds())
        columns << QString::fromLatin1(kind.periodCode);
    return columns.join(QStringLiteral(", "));
}

} // namespace

TProfilesManagerDlg::TProfilesManagerDlg(TDMU &dmu, QWidget *parent) : QDialog(parent), m_dmu(dmu)
{
    setWindowTitle(QStringLiteral("Profiler"));
    sbnImport = new QPushButton(QStringLiteral("&Import"), this);
    sbnExport = new QPushButton(QStringLiteral("&Export"), this);
    auto *group = new QButtonGroup(this);
    for (QPushButton *b : {sbnImport, sbnExport}) {
        b->setCheckable(true);
        group->addButton(b);
    }
    lbxProfiles = new QListWidget(this);
    bbnSetup = new QPushButton(QStringLiteral("Ins&tällning..."), this);
    bbnAdd = new QPushButton(QStringLiteral("&Ny..."), this);
    bbnCopy = new QPushButton(QStringLiteral("&Kopiera..."), this);
    bbnDelete = new QPushButton(QStringLiteral("&Radera"), this);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);

    auto *directions = new QHBoxLayout;
    directions->addWidget(sbnImport);
    directions->addWidget(sbnExport);
    directions->addStretch();
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {bbnSetup, bbnAdd, bbnCopy, bbnDelete})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(bbnClose);
    side->addWidget(bbnHelp);
    auto *middle = new QHBoxLayout;
    middle->addWidget(lbxProfiles);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(directions);
    layout->addLayout(middle);

    // Cancelling gives an empty text, which bbnAddClick takes as the end of the asking.
    AskName = [this](const QString &caption) {
        return QInputDialog::getText(this, caption, QStringLiteral("Namn:"));
    };
    OpenSettings = [this](const QString &name, int direction) {
        TInstImpExpDlg settings(m_dmu, this);
        settings.Direction = direction;
        settings.ProfileName = name;
        settings.exec();
    };
    connect(sbnImport, &QPushButton::clicked, this, [this] { SetDirection(0); });
    connect(sbnExport, &QPushButton::clicked, this, [this] { SetDirection(1); });
    connect(lbxProfiles, &QListWidget::currentRowChanged, this, &TProfilesManagerDlg::UpdateDeleteButton);
    connect(lbxProfiles, &QListWidget::itemDoubleClicked, this, &TProfilesManagerDlg::bbnSetupClick);
    connect(bbnSetup, &QPushButton::clicked, this, &TProfilesManagerDlg::bbnSetupClick);
    // The lambdas are needed: connected directly, the checked state that clicked sends would
    // arrive as the copy argument.
    connect(bbnAdd, &QPushButton::clicked, this, [this] { bbnAddClick(false); });
    connect(bbnCopy, &QPushButton::clicked, this, [this] { bbnAddClick(true); });
    connect(bbnDelete, &QPushButton::clicked, this, &TProfilesManagerDlg::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The form sees the keys first, whichever control has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// The filter is put on the children that exist when the constructor ends, so a control created
// later would miss the shortcut keys.
void TProfilesManagerDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TProfilesManagerDlg::FormActivate()
{
    // A dialog can be shown more than once; the later showings keep the list and its selection.
    if (m_prepared)
        return;
    m_prepared = true;
    (Direction == 1 ? sbnExport : sbnImport)->setChecked(true);
    FillProfileList();
}

void TProfilesManagerDlg::SetDirection(int direction)
{
    // setChecked does not emit clicked, so this does not call itself again, and the button group
    // releases the other button.
    Direction = direction;
    (Direction == 1 ? sbnExport : sbnImport)->setChecked(true);
    FillProfileList();
}

void TProfilesManagerDlg::FillProfileList()
{
    lbxProfiles->clear();
    QSqlQuery profiles(m_dmu.HerdConnection());
    // KDDEFAULT sorts 0 before 1, so the herd's own profiles come first and the default ones last,
    // each group by name without regard to ASCII case.
    profiles.prepare(QStringLiteral("SELECT BENAMN, KDDEFAULT FROM um_profdef WHERE KDEXPORT = ? "
                                    "ORDER BY KDDEFAULT, BENAMN COLLATE NOCASE"));
    profiles.addBindValue(Direction == 1);
    if (profiles.exec()) {
        while (profiles.next()) {
            auto *item = new QListWidgetItem(profiles.value(0).toString(), lbxProfiles);
            const bool isDefault = profiles.value(1).toBool();
            item->setData(DefaultRole, isDefault);
            if (isDefault) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
        }
    }
    if (lbxProfiles->count() > 0)
        lbxProfiles->setCurrentRow(0);
    // Needed for an empty list: no row is selected then, and on the first filling no signal would
    // come to disable the button.
    UpdateDeleteButton();
}

QString TProfilesManagerDlg::selectedName() const
{
    const QListWidgetItem *item = lbxProfiles->currentItem();
    return item ? item->text() : QString();
}

void TProfilesManagerDlg::UpdateDeleteButton()
{
    const QListWidgetItem *item = lbxProfiles->currentItem();
    bbnDelete->setEnabled(item && !item->data(DefaultRole).toBool());
}

void TProfilesManagerDlg::bbnSetupClick()
{
    if (!selectedName().isEmpty())
        OpenSettings(selectedName(), Direction);
}

void TProfilesManagerDlg::bbnAddClick(bool copy)
{
    const QSqlDatabase herd = m_dmu.HerdConnection();
    const QString columns = profileFlagColumns();
    QVariantList remembered;
    // A copy with nothing selected, or whose source row cannot be read, leaves remembered empty,
    // and the rest then runs as for a new profile, caption included. Otherwise remembered holds
    // KDEXPORT at index 0 and the kind columns from index 1.
    if (copy && !selectedName().isEmpty()) {
        QSqlQuery source(herd);
        source.prepare(QStringLiteral("SELECT KDEXPORT, %1 FROM um_profdef WHERE BENAMN = ? AND KDEXPORT = ?").arg(columns));
        source.addBindValue(selectedName());
        source.addBindValue(Direction == 1);
        if (source.exec() && source.next())
            for (int i = 0; i < source.record().count(); ++i)
                remembered << source.value(i);
    }
    const QString caption = remembered.isEmpty() ? QStringLiteral("Lägg till profil") : QStringLiteral("Kopiera profil");
    try {
        // Asks until a free name is given or the asking is cancelled; a name already in use leads
        // back to the question.
        for (;;) {
            const QString name = AskName(caption);
            if (name.isEmpty())
                break;
            const bool exportProfile = remembered.isEmpty() ? Direction == 1 : remembered.value(0).toBool();
            // Names are compared without regard to ASCII case and within one direction: "Test" is
            // refused when "TEST" exists among the exports, but an import profile may bear the
            // same name.
            if (SqliteDb::selectValue(herd,
                                      QStringLiteral("SELECT COUNT(*) FROM um_profdef WHERE BENAMN = ? COLLATE NOCASE "
                                                     "AND KDEXPORT = ?"),
                                      {name, Direction == 1})
                    .toInt()
                > 0) {
                Host::ShowMessageBox(QStringLiteral("Profilen finns redan!"), QString(), Host::MbOk | Host::MbIconInformation);
                continue;
            }
            // The values follow the column list of the INSERT: name, KDDEFAULT, KDEXPORT, then the
            // kinds. KDDEFAULT is false for a copy too, so the copy of a default profile can be
            // deleted.
            QVariantList values{name, false, exportProfile};
            if (remembered.isEmpty()) {
                // A new profile starts with every flag off and every period code 1. With two kinds
                // the values after the first three are false, false, 1, 1.
                for (size_t i = 0; i < ProfileKinds().size(); ++i)
                    values << false;
                for (size_t i = 0; i < ProfileKinds().size(); ++i)
                    values << 1;
            } else {
                values << remembered.mid(1);
            }
            // One mark for each value, so the count follows ProfileKinds: two kinds give 3 + 2 + 2
            // = 7 marks.
            QStringList marks;
            for (int i = 0; i < values.size(); ++i)
                marks << QStringLiteral("?");
            SqliteDb::exec(herd,
                           QStringLiteral("INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT, %1) VALUES (%2)")
                               .arg(columns, marks.join(QStringLiteral(", "))),
                           values);
            break;
        }
    } catch (const TavoError &) {
        // A profile that cannot be added leaves the list as it was.
    }
    FillProfileList();
}

void TProfilesManagerDlg::bbnDeleteClick()
{
    const QListWidgetItem *item = lbxProfiles->currentItem();
    // Tested here as well as in UpdateDeleteButton, since this method is public and can be called
    // without the button.
    if (!item || item->data(DefaultRole).toBool())
        return;
    const QString name = item->text();
    if (Host::ShowMessageBox(QStringLiteral("Radera '") + QString(name).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'?"), QString(),
                             Host::MbOkCancel | Host::MbIconQuestion)
        != Host::IdOk)
        return;
    try {
        // The inner SELECT with LIMIT 1 keeps the deletion to a single row even if the name occurs
        // twice in the direction. The default test is repeated on the stored row, where a null
        // KDDEFAULT counts as not default.
        SqliteDb::exec(m_dmu.HerdConnection(),
                       QStringLiteral("DELETE FROM um_profdef WHERE rowid = (SELECT rowid FROM um_profdef WHERE BENAMN = ? "
                                      "AND KDEXPORT = ? AND NOT COALESCE(KDDEFAULT, 0) LIMIT 1)"),
                       {name, Direction == 1});
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    FillProfileList();
}

bool TProfilesManagerDlg::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(e);
        // Other modifiers are masked out, so Insert on the numeric keypad, which Qt reports with
        // KeypadModifier, still matches.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QPushButton *button = nullptr;
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier)
            button = bbnAdd;
        else if (key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier)
            button = bbnCopy;
        else if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier)
            button = bbnDelete;
        if (button) {
            if (button->isEnabled())
                button->click();
            // The key is used up even when its button is disabled, so Ctrl+Delete on a default
            // profile does nothing and goes no further.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace Ulmora
