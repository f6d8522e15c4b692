#include "RegAvTjGr.h"

#include "CodeListCombos.h"
#include "CodeTexts.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "ProgramMessageBox.h"
#include "RegDialog.h"
#include "Scaler.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// Digits, control keys and the letters of "SE"; anything else beeps and is dropped.
class TBullAssociationKeyFilter : public QObject {
public:
    explicit TBullAssociationKeyFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        for (const QChar c : static_cast<QKeyEvent *>(event)->text()) {
            if (c.unicode() >= 32 && !(c >= u'0' && c <= u'9') && c != u'S' && c != u'E') {
                QApplication::beep();
                return true;
            }
        }
        return false;
    }
};

// Selects the item of that text; a text that is no item is still shown.
void selectComboText(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text, Qt::MatchFixedString);
    combo->setCurrentIndex(at);
    if (at < 0 && combo->isEditable())
        combo->setEditText(text);
}

void clearCombo(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

} // namespace

QVariant TBullListModel::data(const QModelIndex &index, int role) const
{
    DataSet *list = dataSet();
    const int field = fieldIndexOfColumn(index.column());
    if (!list || field < 0 || !index.isValid())
        return DataSetModel::data(index, role);
    const QString &name = list->fieldDef(field).name;
    const QVariant value = list->valueAt(index.row(), field);
    if (name.compare(QLatin1String("KDKONSSORT"), Qt::CaseInsensitive) == 0) {
        if (role == Qt::CheckStateRole)
            return value.toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    if (role != Qt::DisplayRole)
        return DataSetModel::data(index, role);
    if (name.compare(QLatin1String("KDRASD1"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("KDRASD2"), Qt::CaseInsensitive) == 0)
        return value.isNull() ? QString() : RasTextWithCode(value.toInt());
    if (name.compare(QLatin1String("KDFARG"), Qt::CaseInsensitive) == 0) {
        if (value.isNull())
            return QString();
        const int code = value.toInt();
        return code >= 0 && code <= 13 ? StrawColourText(code) : QString::number(code);
    }
    return DataSetModel::data(index, role);
}

TRegAvTjGrDlg::TRegAvTjGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TMainChildForm(main, QStringLiteral("Registrera avelstjurar")), m_mainForm(main), m_data(data), m_db(db),
      m_globals(globals), m_register(data, db)
{
    setObjectName(QStringLiteral("RegAvTjGrDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    EditId = new QLineEdit(fields);
    EditId->setObjectName(QStringLiteral("EditId"));
    EditId->setVisible(false);

    cboFor = NamedComboBox(fields, "cboFor", true);
    cboFor->addItems(BullAssociationItems());
    cboFor->lineEdit()->setMaxLength(2);
    // The keys reach the combo box, which hands them to its line edit past its filters.
    auto *associationKeys = new TBullAssociationKeyFilter(cboFor);
    cboFor->installEventFilter(associationKeys);
    cboFor->lineEdit()->installEventFilter(associationKeys);
    clearCombo(cboFor);
    edtBes = NamedLineEdit(fields, "edtBes", 6, true);
    edtOnr = NamedLineEdit(fields, "edtOnr", 4, true);
    cboRas1 = NamedComboBox(fields, "cboRas1", true);
    cboRas2 = NamedComboBox(fields, "cboRas2", true);
    edtStam = NamedLineEdit(fields, "edtStam", 6, true);
    edtTjc = NamedLineEdit(fields, "edtTjc", 2, true);
    edtKodNr = NamedLineEdit(fields, "edtKodNr", 4, true);
    chkKonsSort = new QCheckBox(QStringLiteral("KS"), fields);
    chkKonsSort->setObjectName(QStringLiteral("chkKonsSort"));
    edtNamn = NamedLineEdit(fields, "edtNamn", 20, false);
    edtDoser = NamedLineEdit(fields, "edtDoser", 4, true);
    cboFarg = NamedComboBox(fields, "cboFarg", false);
    cboFarg->setMaxVisibleItems(14);
    edtKanister = NamedLineEdit(fields, "edtKanister", 10, false);
    edtOvrigt = NamedLineEdit(fields, "edtOvrigt", 10, false);

    const QList<QPair<QString, QWidget *>> labelled{
        {QStringLiteral("För"), cboFor},          {QStringLiteral("Besättn"), edtBes},
        {QStringLiteral("Öronnr"), edtOnr},       {QStringLiteral("Ras 1"), cboRas1},
        {QStringLiteral("Ras 2"), cboRas2},       {QStringLiteral("Stb nr"), edtStam},
        {QStringLiteral("Tjc"), edtTjc},          {QStringLiteral("Kodnr"), edtKodNr},
        {QStringLiteral("Namn"), edtNamn},        {QStringLiteral("Antal doser"), edtDoser},
        {QStringLiteral("Färg payette"), cboFarg}, {QStringLiteral("Kanister"), edtKanister},
        {QStringLiteral("Övrigt"), edtOvrigt},
    };
    int column = 0, row = 0;
    for (const auto &[caption, control] : labelled) {
        auto *label = new QLabel(caption, fields);
        label->setObjectName(QStringLiteral("lbl") + control->objectName().mid(3));
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row + 1, column);
        if (++column == 8) {
            column = 0;
            row += 2;
        }
    }
    grid->addWidget(chkKonsSort, row + 1, column);
    grid->setColumnStretch(8, 1);

    rgpSort = new QGroupBox(QStringLiteral("Sortering"), this);
    rgpSort->setObjectName(QStringLiteral("rgpSort"));
    m_sortGroup = LayOutChoiceRow(rgpSort, BullSortCaptions(), 0);

    auto *buttons = new QWidget(this);
    bbnGetRow = NamedRowButton(buttons, QStringLiteral("Hä&mta rad"), "bbnGetRow");
    bbnClear = NamedRowButton(buttons, QStringLiteral("R&ensa"), "bbnClear");
    bbnRegister = NamedRowButton(buttons, QStringLiteral("&Registrera"), "bbnRegister");
    bbnDelete = NamedRowButton(buttons, QStringLiteral("&Ta bort"), "bbnDelete");
    bbnSem = NamedRowButton(buttons, QStringLiteral("S&eminering"), "bbnSem");
    bbnBet = NamedRowButton(buttons, QStringLiteral("&Betäckning"), "bbnBet");
    bbnAvTj = NamedRowButton(buttons, QStringLiteral("&Avelstjurar"), "bbnAvTj");
    bbnAvTj->setEnabled(false);
    bbnClose = NamedRowButton(buttons, QStringLiteral("&Stäng"), "bbnClose");
    bbnHelp = NamedRowButton(buttons, QStringLiteral("&Hjälp"), "bbnHelp");
    LayOutButtonRow(buttons, {bbnGetRow, bbnClear, bbnRegister, bbnDelete, bbnSem, bbnBet, bbnAvTj, bbnClose, bbnHelp});

    dbgAvTj = NamedListGrid(this, "dbgAvTj");

    // The grid takes what the fields and buttons leave of the height.
    auto *frame = new QVBoxLayout(this);
    frame->addWidget(fields);
    frame->addWidget(rgpSort);
    frame->addWidget(buttons);
    frame->addWidget(dbgAvTj, 1);

    // FormCreate: the window's own list on the herd connection, the breed pick lists.
    m_list.setObjectName(QStringLiteral("uteAvTj"));
    m_list.setConnection(db.HerdConnection());
    m_list.setTableName(QStringLiteral("yr_tjur"));
    m_list.setReadOnly(false);
    AddBullSortFields(m_list);
    m_list.OnCalcFields = [](DataSet &list) { CalcBullSortFields(list); };
    fillBreedCombo(cboRas1);
    fillBreedCombo(cboRas2);
    clearCombo(cboRas1);
    clearCombo(cboRas2);

    m_model = std::make_unique<TBullListModel>(&m_list);
    dbgAvTj->setModel(m_model.get());
    ShareCurrentRow(dbgAvTj, m_model.get(), [this] { return m_list.isActive() ? &m_list : nullptr; });
    connect(dbgAvTj, &QTableView::doubleClicked, this, [this] { bbnGetRowClick(); });

    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this] { rgpSortClick(); });
    connect(bbnGetRow, &QPushButton::clicked, this, &TRegAvTjGrDlg::bbnGetRowClick);
    connect(bbnClear, &QPushButton::clicked, this, &TRegAvTjGrDlg::bbnClearClick);
    connect(bbnRegister, &QPushButton::clicked, this, &TRegAvTjGrDlg::bbnRegisterClick);
    connect(bbnDelete, &QPushButton::clicked, this, &TRegAvTjGrDlg::bbnDeleteClick);
    connect(bbnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(bbnSem, &QPushButton::clicked, this, [this] {
        if (QAction *item = m_mainForm.Item(QStringLiteral("RegRegInsBetAvelstjurItem")); item && item->isEnabled())
            item->trigger();
    });
    connect(bbnBet, &QPushButton::clicked, this, [this] { m_mainForm.OpenRegBetGr(); });

    for (QWidget *watched : {static_cast<QWidget *>(cboFor), static_cast<QWidget *>(cboRas1),
                             static_cast<QWidget *>(cboRas2), static_cast<QWidget *>(cboFarg)})
        watched->installEventFilter(this);

    Scaler1 = new TScaler(this);
    Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{globals.ScalerActive, globals.ScalerPercent});
    Scaler1->Loaded();
}

TRegAvTjGrDlg::~TRegAvTjGrDlg() { dbgAvTj->setModel(nullptr); }

int TRegAvTjGrDlg::Kind() const { return ckRegAvTjGrDlg; }

TRegAvTjGrDlg *TRegAvTjGrDlg::Open(TMainForm &main)
{
    return BringOrShowChild<TRegAvTjGrDlg>(main, ckRegAvTjGrDlg, [&main]() -> TRegAvTjGrDlg * {
        return DataModule1 && Globals ? new TRegAvTjGrDlg(main, *DataModule1, Globals->Db(), *Globals) : nullptr;
    });
}

void TRegAvTjGrDlg::fillBreedCombo(QComboBox *combo)
{
    FillRasCombo(combo, m_data.Ras(), m_mainForm.Ovriga.HRas);
}

void TRegAvTjGrDlg::fillColourCombo()
{
    cboFarg->clear();
    for (int code = 0; code <= 13; ++code)
        cboFarg->addItem(StrawColourText(code), code);
    cboFarg->setCurrentIndex(-1);
}

TBullEntry TRegAvTjGrDlg::Entry() const
{
    TBullEntry entry;
    entry.Id = EditId->text();
    entry.For = cboFor->currentText();
    entry.Bes = edtBes->text();
    entry.Onr = edtOnr->text();
    entry.Ras1 = cboRas1->currentText();
    entry.Ras2 = cboRas2->currentText();
    entry.Stam = edtStam->text();
    entry.Tjc = edtTjc->text();
    entry.KodNr = edtKodNr->text();
    entry.KonsSort = chkKonsSort->isChecked();
    entry.Namn = edtNamn->text();
    entry.Doser = edtDoser->text();
    entry.Kanister = edtKanister->text();
    entry.Ovrigt = edtOvrigt->text();
    entry.Colour = cboFarg->currentIndex() >= 0 ? cboFarg->currentData().toInt() : -1;
    return entry;
}

void TRegAvTjGrDlg::FormActivate()
{
    fillColourCombo();
    TableDataSet &bulls = m_data.uteTjur;
    if (bulls.isActive())
        RefreshTable(bulls, true);
    else if (bulls.tableName().size() > 0 && m_db.HerdConnection().isOpen())
        bulls.open();
    if (m_list.isActive())
        RefreshTable(m_list, true);
    else
        m_list.open();
    QStringList columns;
    for (const QString &field : m_list.fieldNames()) {
        const int at = m_list.fieldIndex(field);
        if (m_list.fieldDef(at).calculated || field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
            field.compare(QLatin1String("IDFAAR"), Qt::CaseInsensitive) == 0)
            continue;
        columns << field;
    }
    ApplyDisplayLabels(*m_model, QStringLiteral("yr_tjur"));
    m_model->setColumns(columns);
    if (m_firstActivation) {
        m_firstActivation = false;
        if (bulls.isActive()) {
            bulls.OnFilterRecord = nullptr;
            bulls.setFilterText(QString());
            bulls.setFiltered(false);
            bulls.setIndexFieldNames(QStringLiteral("ID DESC"));
        }
        rgpSortClick();
        m_list.first();
    }
}

void TRegAvTjGrDlg::ChildActivate(QObject *sender)
{
    if (!RunChildActivation(m_mainForm, sender, [this] { FormActivate(); }))
        return;
    TMainChildForm::ChildActivate(sender);
    m_mainForm.SetNavigatorSource(&m_list);
    m_mainForm.FindIncremental = true;
    m_mainForm.UpdateMenuItems();
}

void TRegAvTjGrDlg::ChildDeactivate(QObject *sender)
{
    // A breed combo keeps no half-typed text while another window works with the breeds.
    if (cboRas1->hasFocus() || cboRas2->hasFocus())
        cboFor->setFocus();
    TMainChildForm::ChildDeactivate(sender);
}

void TRegAvTjGrDlg::closeEvent(QCloseEvent *event)
{
    m_mainForm.NavigatorSource = nullptr;
    m_mainForm.FindIncremental = false;
    if (m_list.isActive())
        m_list.close();
    TMainChildForm::closeEvent(event);
}

void TRegAvTjGrDlg::rgpSortClick()
{
    if (!m_list.isActive())
        return;
    ApplyBullSort(m_db, m_list, std::max(0, m_sortGroup->checkedId()));
}

void TRegAvTjGrDlg::bbnGetRowClick()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    auto text = [this](const char *field) { return m_list.value(QString::fromLatin1(field)).toString(); };
    auto number = [this](const char *field) {
        const QVariant value = m_list.value(QString::fromLatin1(field));
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    };
    auto breed = [this](const char *field) {
        const QVariant value = m_list.value(QString::fromLatin1(field));
        return value.isNull() ? QString() : m_data.Ras().RasText(value.toInt(), true);
    };
    EditId->setText(number("ID"));
    selectComboText(cboFor, text("IDFOR"));
    edtBes->setText(number("IDBES"));
    edtOnr->setText(number("IDONR"));
    edtStam->setText(number("IDSTAM"));
    edtTjc->setText(number("IDTJC"));
    edtKodNr->setText(number("IDKODNR"));
    edtNamn->setText(text("BEDJUR"));
    edtDoser->setText(number("ANTDOSER"));
    edtKanister->setText(text("BEKANISTER"));
    edtOvrigt->setText(text("BEOVRIGT"));
    selectComboText(cboRas1, breed("KDRASD1"));
    selectComboText(cboRas2, breed("KDRASD2"));
    chkKonsSort->setChecked(text("KDKONSSORT") == QLatin1String("1"));
    const QVariant colour = m_list.value(QStringLiteral("KDFARG"));
    cboFarg->setCurrentIndex(colour.isNull() ? -1 : cboFarg->findData(colour.toInt()));
}

void TRegAvTjGrDlg::bbnClearClick()
{
    for (QLineEdit *edit : {EditId, edtBes, edtOnr, edtStam, edtTjc, edtKodNr, edtNamn, edtDoser, edtKanister, edtOvrigt})
        edit->clear();
    chkKonsSort->setChecked(false);
    for (QComboBox *combo : {cboFor, cboRas1, cboRas2, cboFarg})
        clearCombo(combo);
}

QWidget *TRegAvTjGrDlg::controlOf(TBullField field) const
{
    switch (field) {
    case TBullField::For: return cboFor;
    case TBullField::Bes: return edtBes;
    case TBullField::Onr: return edtOnr;
    case TBullField::Ras1: return cboRas1;
    case TBullField::Ras2: return cboRas2;
    case TBullField::Tjc: return edtTjc;
    case TBullField::KodNr: return edtKodNr;
    case TBullField::None: break;
    }
    return nullptr;
}

void TRegAvTjGrDlg::showFailure(const TBullResult &result)
{
    QWidget *control = controlOf(result.Focus);
    m_mainForm.ShowErrors();
    m_mainForm.MarkError(control, nullptr, result.Message);
    if (control)
        control->setFocus();
}

void TRegAvTjGrDlg::bbnRegisterClick()
{
    m_mainForm.ShowChecking();
    const TBullEntry entry = Entry();
    TBullResult result = CheckBullEntry(entry);
    if (result.Ok)
        result = m_register.UppdatTjur(entry, QDate::currentDate());
    if (!result.Ok) {
        showFailure(result);
        return;
    }
    try {
        if (m_list.isActive())
            RefreshTable(m_list, true);
    } catch (const std::exception &) {
    }
    m_mainForm.ShowRegistered();
    bbnClearClick();
}

void TRegAvTjGrDlg::bbnDeleteClick()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Ska aktuell rad tas bort?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    m_register.Delete(m_list);
    bbnClearClick();
}

bool TRegAvTjGrDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back from a breed's own drop-down list is no entering: refilled then, the
    // list would lose the choice just made in it.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == cboRas1 || watched == cboRas2) {
            fillBreedCombo(static_cast<QComboBox *>(watched));
        } else if (watched == cboFarg) {
            FitComboDropDownWidth(cboFarg);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == cboFor) {
            const QString text = cboFor->currentText();
            if (!BullAssociationAccepted(text)) {
                m_mainForm.MarkError(nullptr, nullptr, QStringLiteral("Felaktigt värde"));
                QTimer::singleShot(0, cboFor, [combo = cboFor] { combo->setFocus(); });
            }
        } else if (watched == cboRas1 || watched == cboRas2) {
            auto *combo = static_cast<QComboBox *>(watched);
            try {
                selectComboText(combo, NormalizeBullBreedText(combo->currentText()));
            } catch (const std::exception &) {
                // The breed list is gone while the windows are taken down: the text stays.
            }
        }
    }
    return TMainChildForm::eventFilter(watched, event);
}

} // namespace Flinta
