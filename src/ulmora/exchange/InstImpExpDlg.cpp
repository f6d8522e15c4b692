/*
 * Lets the user choose which event kinds an import or export profile covers and, for kinds with
 * periods, the dates of the next run. The kind table drives the rows: the constructor builds one
 * per entry, and the tag links entry, row and profile column. Showing the dialog runs
 * FormActivate, which ticks the boxes from um_profdef, lets UpdateKindRow shape the rows and then
 * loads dates from um_besvar. Direction and ProfileName must be set before the first showing.
 * Edits stay in the controls until accept writes them in one transaction.
 */
#include "InstImpExpDlg.h"

#include "DbDef.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "SqliteDb.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace Ulmora {

// The tag of an entry must equal its position plus one: Row and SelectKind index with tag - 1, and
// FormActivate reads the profile column at the same offset. A new kind therefore goes last.
const std::array<TProfileKind, 18> &ProfileKinds()
{
    using A = TKindApplies;
    // The group text must match a group box title in the constructor letter for letter, since a
    // row finds its parent by that comparison.
    static const std::array<TProfileKind, 18> kinds{{
        {1, "Kalv", "Födda kalvar", "Ingångar", "KDKALV", "kalv", true, A::Both, "KDPERKALV"},
        {2, "Ink", "Inköpta djur ", "Ingångar", "KDINKOP", "ink", true, A::Both, "KDPERINKOP"},
        {3, "TFIn", "Tillfälligt inne", "Ingångar", "KDTFIN", "tfin", true, A::Both, "KDPERTFIN"},
        {4, "TFAt", "Åter från tillfälligt ute", "Ingångar", "KDTFAT", "tfat", true, A::Both, "KDPERTFAT"},
        {5, "Utg", "Utgångna djur", "Utgångar", "KDUTG", "utg", true, A::Both, "KDPERUTG"},
        {6, "TFUt", "Tillfälligt ute", "Utgångar", "KDTFUT", "tfut", true, A::Both, "KDPERTFUT"},
        {7, "TFIA", "Åter från tillfälligt inne", "Utgångar", "KDTFIA", "tfia", true, A::Both, "KDPERTFIA"},
        {8, "Sem", "Semineringar", "Övriga händelser", "KDSEM", "sem", true, A::Both, "KDPERSEM"},
        {9, "Bet", "Betäckningar", "Övriga händelser", "KDBET", "bet", true, A::Both, "KDPERBET"},
        {10, "DrUn", "Dräktighetsundersökningar", "Övriga händelser", "KDDRUND", "drun", true, A::Both, "KDPERDRUND"},
        {11, "Sin", "Sinläggningar", "Övriga händelser", "KDSIN", "sin", true, A::Both, "KDPERSIN"},
        {12, "Sjuk", "Sjukdomar", "Övriga händelser", "KDSJUK", "sjuk", true, A::Both, "KDPERSJUK"},
        {13, "Mjk7", "Mjölkuppgifter 7-dygnsmedeltal", "Mjölkproduktion och hullbedömning", "KDMJK7", "mjk7", false,
         A::Neither, "KDPERMJK7"},
        {14, "MjkA", "Individuella mjölkningar", "Mjölkproduktion och hullbedömning", "KDMJKA", "mjka", false,
         A::Import, "KDPERMJKA"},
        {15, "Hull", "Hullbedömningar", "Mjölkproduktion och hullbedömning", "KDHULL", "hull", false, A::Both,
         "KDPERHULL"},
        {16, "IndA", "Individuella djuruppgifter", "Dravelluppgifter", "KDINDAK", "inda", false, A::Export, "KDPERINDA"},
        {17, "IndP", "Provmjölkningsresultat, djur", "Dravelluppgifter", "KDINDPM", "indp", false, A::Export,
         "KDPERINDPM"},
        {18, "BesP", "Provmjölkningsresultat, besättning", "Dravelluppgifter", "KDBESPM", "besp", false, A::Export,
         "KDPERBESPM"},
    }};
    return kinds;
}

namespace {

constexpr int TagMilk7 = 13, TagMilkings = 14, TagBodyCondition = 15;

// Gives an invalid date for NULL and for text that is not an ISO date, so callers test isValid.
// Cutting at ten characters drops a time part: "2024-03-05T08:00:00" gives 5 March 2024.
QDate besvarDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

TInstImpExpDlg::TInstImpExpDlg(TDMU &dmu, QWidget *parent) : QDialog(parent), m_dmu(dmu)
{
    gbxIn = new QGroupBox(QStringLiteral("Ingångar"), this);
    gbxOut = new QGroupBox(QStringLiteral("Utgångar"), this);
    gbxOther = new QGroupBox(QStringLiteral("Övriga händelser"), this);
    gbxMilk = new QGroupBox(QStringLiteral("Mjölkproduktion och hullbedömning"), this);
    gbxDravell = new QGroupBox(QStringLiteral("Dravelluppgifter"), this);
    for (QGroupBox *g : {gbxIn, gbxOut, gbxOther, gbxMilk, gbxDravell})
        new QGridLayout(g);
    for (const TProfileKind &kind : ProfileKinds()) {
        QGroupBox *group = nullptr;
        for (QGroupBox *g : {gbxIn, gbxOut, gbxOther, gbxMilk, gbxDravell})
            if (g->title() == QString::fromUtf8(kind.group))
                group = g;
        const QString row = QString::fromLatin1(kind.rowCode);
        TKindRow &r = Row(kind.tag);
        r.caption = new QLabel(QString::fromUtf8(kind.caption), group);
        r.box = new QCheckBox(group);
        r.box->setObjectName(QStringLiteral("dch") + row + QStringLiteral("IE"));
        r.state = new QLabel(group);
        r.state->setObjectName(QStringLiteral("lbl") + row + QStringLiteral("IE"));
        r.from = new QDateEdit(group);
        r.from->setObjectName(QStringLiteral("dtp") + row + QStringLiteral("From"));
        r.to = new QDateEdit(group);
        r.to->setObjectName(QStringLiteral("dtp") + row + QStringLiteral("Tom"));
        for (QDateEdit *picker : {r.from, r.to}) {
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            picker->setCalendarPopup(true);
            picker->installEventFilter(this);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{r.caption, r.box, r.state, r.from, r.to})
            w->setProperty("tag", kind.tag);
        auto *grid = static_cast<QGridLayout *>(group->layout());
        const int line = grid->rowCount();
        grid->addWidget(r.caption, line, 0);
        grid->addWidget(r.box, line, 1);
        grid->addWidget(r.state, line, 2);
        grid->addWidget(r.from, line, 3);
        grid->addWidget(r.to, line, 4);
        const int tag = kind.tag;
        // clicked reports the user's clicks but not setChecked, so code that changes a box itself
        // has to call UpdateKindRow afterwards.
        connect(r.box, &QCheckBox::clicked, this, [this, tag] { UpdateKindRow(tag); });
    }

    bbnChangeDate = new QPushButton(QStringLiteral("Å&ngra datum"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(bbnChangeDate, &QPushButton::clicked, this, &TInstImpExpDlg::bbnChangeDateClick);
    connect(OKBtn, &QPushButton::clicked, this, &TInstImpExpDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnChangeDate);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *g : {gbxIn, gbxOut, gbxOther, gbxMilk, gbxDravell})
        layout->addWidget(g);
    layout->addLayout(buttons);
}

QString TInstImpExpDlg::DirectionWord() const
{
    return Direction == 1 ? QStringLiteral("Export") : QStringLiteral("Import");
}

// kind is filled in before the direction is tested, so it points at the entry even when the result
// is false; UpdateKindRow relies on this to read hasPeriod. The tag is not range-checked and must
// be 1 to 18.
bool TInstImpExpDlg::SelectKind(int tag, const TProfileKind *&kind) const
{
    kind = &ProfileKinds()[size_t(tag - 1)];
    switch (kind->applies) {
    case TKindApplies::Both: return true;
    case TKindApplies::Import: return Direction == 0;
    case TKindApplies::Export: return Direction == 1;
    default: return false;
    }
}

// Code "kalv" asks for "KDIMPKALV" on import and "KDEXPKALV" on export. A TavoError counts as not
// supported, so the row is shown as impossible. m_system must have been read first, which
// FormActivate does.
bool TInstImpExpDlg::supported(const TProfileKind &kind) const
{
    try {
        return m_dmu.ManSysFlag(m_system, QStringLiteral("KD") + DirectionWord().left(3).toUpper()
                                              + QString::fromLatin1(kind.code).toUpper());
    } catch (const TavoError &) {
        return false;
    }
}

// Direction 0, code "kalv" and suffix 'F' give "DAIMPKALVF", the start; suffix 'T' gives the end
// of the same period.
QString TInstImpExpDlg::periodField(const TProfileKind &kind, char suffix) const
{
    return QStringLiteral("DA") + DirectionWord().left(3).toUpper() + QString::fromLatin1(kind.code).toUpper()
           + QLatin1Char(suffix);
}

bool TInstImpExpDlg::hasBesvarField(const QString &field) const
{
    return m_besvarFields.contains(field, Qt::CaseInsensitive);
}

void TInstImpExpDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// The system number and the dates are read on every activation, but the profile only on the first,
// so a later showing keeps the ticks already in the boxes.
void TInstImpExpDlg::FormActivate()
{
    const QSqlDatabase herd = m_dmu.HerdConnection();
    m_system = SqliteDb::selectValue(herd, QStringLiteral("SELECT KDMANSYS FROM um_besvar ORDER BY rowid LIMIT 1")).toInt();
    if (m_besvarFields.isEmpty()) {
        const QSqlRecord record = herd.record(QStringLiteral("um_besvar"));
        for (int i = 0; i < record.count(); ++i)
            m_besvarFields << record.fieldName(i);
    }
    if (!m_prepared) {
        m_prepared = true;
        QStringList flags;
        for (const TProfileKind &kind : ProfileKinds())
            flags << QString::fromLatin1(kind.flag);
        QSqlQuery profile(herd);
        profile.prepare(QStringLiteral("SELECT %1 FROM um_profdef WHERE BENAMN = ? AND KDEXPORT = ?")
                            .arg(flags.join(QStringLiteral(", "))));
        profile.addBindValue(ProfileName);
        profile.addBindValue(Direction == 1);
        m_found = profile.exec() && profile.next();
        if (m_found) {
            // All boxes are set before a row is updated, because the update of a milk row also
            // looks at the other milk box and at the body-condition box.
            for (const TProfileKind &kind : ProfileKinds())
                Row(kind.tag).box->setChecked(profile.value(kind.tag - 1).toBool());
            if (Direction == 1) {
                TKindRow &milkings = Row(TagMilkings);
                for (QWidget *w : std::initializer_list<QWidget *>{milkings.caption, milkings.box, milkings.state,
                                                                    milkings.from, milkings.to})
                    w->hide();
            } else {
                gbxDravell->hide();
            }
            setWindowTitle(QStringLiteral("Inställningar för ") + DirectionWord() + QStringLiteral("profil [ ")
                           + ProfileName + QStringLiteral(" ]"));
            for (const TProfileKind &kind : ProfileKinds())
                UpdateKindRow(kind.tag);
        }
        // The rows and the group the direction leaves out give their room back, so that
        // the dialog fits a screen of 768 pixels.
        adjustSize();
    }
    // Runs after the row updates, since those set the end of a ticked row to today and a stored
    // end must replace it.
    LoadPeriodDates();
}

// Settles what a row shows from its tick, the direction and the system's capability. Visibility is
// judged by isHidden and not isVisible, because a child of a window or group not yet on screen is
// not visible even though nothing hid it.
void TInstImpExpDlg::UpdateKindRow(int tag)
{
    TKindRow &r = Row(tag);
    const TProfileKind *kind = nullptr;
    const bool applies = SelectKind(tag, kind);
    const QString d = DirectionWord();
    r.box->setText(d + QStringLiteral("era"));
    if (applies) {
        if (supported(*kind)) {
            r.state->setVisible(r.box->isChecked() && !r.box->isHidden());
            if (kind->hasPeriod)
                r.state->setText(d + QStringLiteral("eras fr.o.m - t.o.m:"));
        } else {
            // The box is hidden and unticked before shown is worked out, so the pickers go too and
            // the message is what remains beside the caption. OK then stores the flag as false.
            r.box->hide();
            r.state->show();
            r.state->setText(QStringLiteral("Kan inte ") + d.toLower() + QStringLiteral("eras"));
            ClearProfileFlag(tag);
        }
    } else {
        r.state->hide();
    }
    const bool shown = r.box->isChecked() && !r.box->isHidden();
    if (kind->hasPeriod) {
        r.from->setVisible(shown);
        r.to->setVisible(shown);
        if (r.box->isChecked())
            r.to->setDate(Today);
    } else {
        if (!r.box->isHidden()) {
            r.state->setText(d + QStringLiteral("era"));
            r.state->setVisible(r.box->isChecked());
        }
        r.from->hide();
        r.to->hide();
    }
    r.from->setEnabled(m_dateEditing);
    r.to->setEnabled(m_dateEditing);
    // Done last, when the milk row's own tick is final: an unsupported kind has been unticked by
    // now and no longer counts as milk.
    if (tag == TagMilk7 || tag == TagMilkings)
        CoupleBodyCondition(tag);
}

// The enabled state of the body-condition box remembers the last outcome, so only a change acts.
// Untick the last milk box and body condition is unticked and disabled; tick one again and it is
// enabled and ticked. While a milk box stays ticked, the user's own choice for body condition is
// kept.
void TInstImpExpDlg::CoupleBodyCondition(int)
{
    // Checking the body-condition box runs its row update, which must not come back here.
    if (m_coupling)
        return;
    m_coupling = true;
    QCheckBox *body = Row(TagBodyCondition).box;
    const bool milk = Row(TagMilk7).box->isChecked() || Row(TagMilkings).box->isChecked();
    if (!milk && body->isEnabled()) {
        body->setChecked(false);
        body->setEnabled(false);
        UpdateKindRow(TagBodyCondition);
    } else if (milk && !body->isEnabled()) {
        body->setEnabled(true);
        body->setChecked(true);
        UpdateKindRow(TagBodyCondition);
    }
    m_coupling = false;
}

void TInstImpExpDlg::ClearProfileFlag(int tag)
{
    // Stored with the other flags on OK.
    Row(tag).box->setChecked(false);
}

// Fills the pickers from the first um_besvar row and leaves them as they are when there is none.
// Unticked kinds are included, because SavePeriodDates writes those as well.
void TInstImpExpDlg::LoadPeriodDates()
{
    QSqlQuery besvar(m_dmu.HerdConnection());
    if (!besvar.exec(QStringLiteral("SELECT * FROM um_besvar ORDER BY rowid LIMIT 1")) || !besvar.next())
        return;
    const QString d = DirectionWord();
    for (const TProfileKind &kind : ProfileKinds()) {
        const TProfileKind *k = nullptr;
        if (!SelectKind(kind.tag, k) || !hasBesvarField(periodField(kind, 'F')))
            continue;
        TKindRow &r = Row(kind.tag);
        const QDate from = besvarDate(besvar.value(periodField(kind, 'F')));
        const QDate to = besvarDate(besvar.value(periodField(kind, 'T')));
        // With Today at 2024-03-31 a missing start becomes 2024-02-29.
        r.from->setDate(from.isValid() ? from : Today.addDays(-31));
        // An empty stored end means an open period: the picker is not touched and just the label
        // is set.
        if (!to.isValid() && kind.hasPeriod) {
            if (supported(kind))
                r.state->setText(d + QStringLiteral("eras fr.o.m - t.o.m:"));
        } else if (to.isValid()) {
            r.to->setDate(to);
        }
    }
}

// A kind that passes the test adds two assignments and two values in the same order, as the
// placeholders are bound by position.
void TInstImpExpDlg::SavePeriodDates()
{
    QStringList sets;
    QVariantList values;
    for (const TProfileKind &kind : ProfileKinds()) {
        const TProfileKind *k = nullptr;
        if (!SelectKind(kind.tag, k) || !hasBesvarField(periodField(kind, 'F')))
            continue;
        const TKindRow &r = Row(kind.tag);
        // With today at 2024-05-10, an end of 2024-05-09 is stored as it is and 2024-05-10 as
        // NULL. An end before its start is stored as NULL as well.
        const QDate from = r.from->date(), to = r.to->date();
        // An end of today or later means up to the day of each run: stored empty.
        const QVariant end = from > to || to >= Today ? QVariant() : QVariant(to);
        sets << periodField(kind, 'F') + QStringLiteral(" = ?") << periodField(kind, 'T') + QStringLiteral(" = ?");
        values << from << end;
    }
    if (sets.isEmpty())
        return;
    SqliteDb::exec(m_dmu.HerdConnection(),
                   QStringLiteral("UPDATE um_besvar SET %1 WHERE rowid = (SELECT MIN(rowid) FROM um_besvar)")
                       .arg(sets.join(QStringLiteral(", "))),
                   values);
}

// A start hidden with its row stays disabled. An end stored as NULL is shown as today, which
// SavePeriodDates turns back into NULL if the user leaves it.
void TInstImpExpDlg::EnableDatePickers()
{
    QSqlQuery besvar(m_dmu.HerdConnection());
    const bool read = besvar.exec(QStringLiteral("SELECT * FROM um_besvar ORDER BY rowid LIMIT 1")) && besvar.next();
    for (const TProfileKind &kind : ProfileKinds()) {
        const TProfileKind *k = nullptr;
        if (!SelectKind(kind.tag, k))
            continue;
        TKindRow &r = Row(kind.tag);
        r.from->setEnabled(!r.from->isHidden());
        r.to->setEnabled(true);
        if (read && hasBesvarField(periodField(kind, 'T')) && besvar.value(periodField(kind, 'T')).isNull())
            r.to->setDate(Today);
    }
}

// Leaving the edit state reloads the stored dates, and accept then skips SavePeriodDates.
// UpdateKindRow reads m_dateEditing too, so a box clicked later gets pickers in the same state.
void TInstImpExpDlg::bbnChangeDateClick()
{
    if (m_dateEditing) {
        m_dateEditing = false;
        bbnChangeDate->setText(QStringLiteral("Ä&ndra datum"));
        for (TKindRow &r : m_rows) {
            r.from->setEnabled(false);
            r.to->setEnabled(false);
        }
        LoadPeriodDates();
    } else {
        m_dateEditing = true;
        bbnChangeDate->setText(QStringLiteral("Å&ngra datum"));
        EnableDatePickers();
    }
}

// The limits are set when a picker gets the focus, as the other date of the row may have changed
// since the last time. The event itself is passed on.
bool TInstImpExpDlg::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        const int tag = o->property("tag").toInt();
        if (tag >= 1 && tag <= 18) {
            TKindRow &r = Row(tag);
            // A start no later than the row's end (else today); an end between the start
            // and today.
            if (o == r.from)
                r.from->setMaximumDate(r.to->date().isValid() ? r.to->date() : Today);
            else if (o == r.to) {
                r.to->setMinimumDate(r.from->date().isValid() ? r.from->date() : QDate(1752, 9, 14));
                // Comes after the minimum because Qt keeps the range valid by moving the opposite
                // limit, so today wins over a later start.
                r.to->setMaximumDate(Today);
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// The values are bound in order: the flags of the kind table, then the two keys of the WHERE
// clause. Hidden boxes are stored too.
void TInstImpExpDlg::saveFlags()
{
    if (!m_found)
        return;
    QStringList sets;
    QVariantList values;
    for (const TProfileKind &kind : ProfileKinds()) {
        sets << QString::fromLatin1(kind.flag) + QStringLiteral(" = ?");
        values << Row(kind.tag).box->isChecked();
    }
    values << ProfileName << (Direction == 1);
    SqliteDb::exec(m_dmu.HerdConnection(),
                   QStringLiteral("UPDATE um_profdef SET %1 WHERE BENAMN = ? AND KDEXPORT = ?")
                       .arg(sets.join(QStringLiteral(", "))),
                   values);
}

// Flags and dates are stored together or not at all, and the dialog closes only when the commit
// has succeeded.
void TInstImpExpDlg::accept()
{
    QSqlDatabase herd = m_dmu.HerdConnection();
    try {
        SqliteDb::beginImmediate(herd);
        try {
            saveFlags();
            if (m_dateEditing)
                SavePeriodDates();
            SqliteDb::commit(herd);
        } catch (...) {
            // Any exception ends the transaction here; a TavoError then becomes a message and the
            // dialog stays open, while other types travel on to the caller.
            SqliteDb::rollback(herd);
            throw;
        }
    } catch (const TavoError &e) {
        Host::ShowMessageBox(QStringLiteral("Profilen kunde inte sparas.\n") + e.message(), QString(),
                             Host::MbOk | Host::MbIconError);
        return;
    }
    QDialog::accept();
}

} // namespace Ulmora
