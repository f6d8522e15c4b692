/*
 * Builds the window for registering matings, moves a stored mating into its fields, and turns the
 * fields into one entry that a mating registrar writes or removes. The mating code steers the
 * window: codes 1 and 2 lock the bull fields, and 3 opens the last day of free mating. The bull
 * comes either from the herd's own animals or from an outside identity, and choosing a mode
 * empties or refills the fields that belong to it. The female is given by barn number or by a
 * group, each clearing the other. While the code itself fills fields, m_filling tells the change
 * handlers to stay out.
 */
#include "RegBetGr.h"

#include "CodeListCombos.h"
#include "CodeTexts.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "Main.h"
#include "RegAvTjGrData.h"
#include "RegDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace Flinta {

namespace {

// Keys such as the arrows produce no text, and Backspace, Tab or Enter produce characters below
// 32. They count as control keys here so that the key filter does not block moving and editing.
bool betKeyIsControl(const QString &text) { return text.isEmpty() || text.at(0).unicode() < 32; }

} // namespace

// The condition limits the window's list to events of kinds 2, 3 and 5, and the pairs give the
// sort choices with the index each one uses.
TRegBetGrDlg::TRegBetGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals)
    : TBetInsDlg(main, data, db, globals, QStringLiteral("Registrera betäckningar"), ckRegBetGrDlg, HelpContext,
                 QStringLiteral("KDINSBET = 2 OR KDINSBET = 3 OR KDINSBET = 5"),
                 {{QStringLiteral("Datum (omvänt)"), QStringLiteral("BETIND7")},
                  {QStringLiteral("Datum"), QStringLiteral("BETIND6")},
                  {QStringLiteral("Löpnummer"), QStringLiteral("BETIND4")},
                  {QStringLiteral("Använd tjur"), QStringLiteral("BETIND8")}})
{
    setObjectName(QStringLiteral("RegBetGrDlg"));
    dbgGrid->setObjectName(QStringLiteral("dbgBet"));
    bbnBetaekning->setEnabled(false);

    DateEdit2 = NamedWidget(new TDateEdit(m_fieldPanel), "DateEdit2");
    DBComboBoxKod = NamedComboBox(m_fieldPanel, "DBComboBoxKod", true);
    DBComboBoxKod->addItems(MatingCodeItems());
    // One character is enough, since the field holds the code alone; the handler for a chosen list
    // item cuts the text to match.
    DBComboBoxKod->lineEdit()->setMaxLength(1);
    ComboBoxRas = NamedComboBox(m_fieldPanel, "ComboBoxRas", true);
    ComboBoxFor = NamedComboBox(m_fieldPanel, "ComboBoxFor", true);
    ComboBoxFor->lineEdit()->setMaxLength(2);
    EditBes = NamedLineEdit(m_fieldPanel, "EditBes", 6, true);
    ComboBoxIdonr = NamedComboBox(m_fieldPanel, "ComboBoxIdonr", true);
    ComboBoxIdonr->lineEdit()->setMaxLength(4);
    AcceptOnlyDigits(ComboBoxIdonr);
    ComboBoxNamn = NamedComboBox(m_fieldPanel, "ComboBoxNamn", true);
    ComboBoxNamn->lineEdit()->setMaxLength(12);
    ComboBoxStbnr = NamedComboBox(m_fieldPanel, "ComboBoxStbnr", true);
    // The two hidden combos still carry data: bbnGetRowClick puts the herd-book number and the
    // technician in them, and Entry reads them back, so that a changed row keeps these values.
    ComboBoxStbnr->setVisible(false);
    ComboBoxTjm->setVisible(false);
    ComboBoxGrupp = NamedComboBox(m_fieldPanel, "ComboBoxGrupp", true);
    ComboBoxGrupp->setToolTip(QStringLiteral("Gruppnummer"));
    pnlEget = NamedWidget(new QPushButton(QStringLiteral("Eget djur"), m_fieldPanel), "pnlEget");
    pnlEjBes = NamedWidget(new QPushButton(QStringLiteral("Ej i besättn"), m_fieldPanel), "pnlEjBes");
    // The two buttons are not tied to each other by a button group; ShowOwnAnimal sets both checks
    // so that exactly one is down.
    for (QPushButton *panel : {pnlEget, pnlEjBes}) {
        panel->setCheckable(true);
        panel->setAutoDefault(false);
    }
    CheckBoxUtg = NamedWidget(new QCheckBox(QStringLiteral("Utgångna"), m_fieldPanel), "CheckBoxUtg");
    lbxGrpLopNr = NamedWidget(new QListWidget(m_fieldPanel), "lbxGrpLopNr");
    lbxGrpLopNr->setMaximumHeight(80);
    LabelFoedId->setText(QString());

    AddField(QStringLiteral("Datum"), DateEdit1, 0, 0);
    AddField(QStringLiteral("Löpnr"), ComboBoxIdbonr, 0, 1);
    AddField(QStringLiteral("Kod"), DBComboBoxKod, 0, 2);
    AddField(QStringLiteral("Sista dag vid fribetäckning"), DateEdit2, 0, 3);
    AddField(QStringLiteral("Grupp"), ComboBoxGrupp, 0, 4);
    AddField(QStringLiteral("Hondjur i grupp"), lbxGrpLopNr, 0, 5);
    AddField(QString(), pnlEget, 2, 0);
    AddField(QString(), pnlEjBes, 2, 1);
    AddField(QString(), CheckBoxUtg, 2, 2);
    AddField(QStringLiteral("Ras"), ComboBoxRas, 4, 0);
    AddField(QStringLiteral("SE/För"), ComboBoxFor, 4, 1);
    AddField(QStringLiteral("Besättn"), EditBes, 4, 2);
    AddField(QStringLiteral("Öronnr"), ComboBoxIdonr, 4, 3);
    AddField(QStringLiteral("Namn"), ComboBoxNamn, 4, 4);
    AddField(QStringLiteral("Hondjurets födelseid:"), LabelFoedId, 6, 0);
    m_fields->addWidget(ComboBoxStbnr, 7, 1);
    m_fields->addWidget(ComboBoxTjm, 7, 2);
    m_fields->setColumnStretch(6, 1);
    ClearComboText(DBComboBoxKod);

    SetGridColumns({{QStringLiteral("IDBONR"), QStringLiteral("Löpnr")},
                    {QStringLiteral("kdkod"), QStringLiteral("Kod")},
                    {QStringLiteral("DAINSBET"), QStringLiteral("Datum")},
                    {QStringLiteral("bettjurid"), QStringLiteral("Använd tjur")},
                    {QStringLiteral("DASDATBP"), QStringLiteral("Sista dag vid fribetäckning")},
                    {QStringLiteral("BETJURNAMN"), QStringLiteral("Namn")}});

    // FormCreate: own-animal mode, the breed list.
    FillRasCombo(ComboBoxRas, m_data.Ras(), m_mainForm.Ovriga.HRas);
    // Filling the list must not leave a breed chosen, so the text is emptied afterwards.
    ClearComboText(ComboBoxRas);

    connect(bbnRegister, &QPushButton::clicked, this, &TRegBetGrDlg::bbnRegisterClick);
    connect(bbnGetRow, &QPushButton::clicked, this, &TRegBetGrDlg::bbnGetRowClick);
    connect(dbgGrid, &QTableView::doubleClicked, this, [this] { bbnGetRowClick(); });
    connect(bbnDelete, &QPushButton::clicked, this, &TRegBetGrDlg::bbnDeleteClick);
    connect(bbnClear, &QPushButton::clicked, this, [this] { ClearFields(bbnClear); });
    // The clicked signal comes from the user alone. ComboBoxGruppChange unticks the box from code,
    // and with toggled instead that would run the clearing and wipe the group just chosen.
    connect(CheckBoxUtg, &QCheckBox::clicked, this, [this] { bbnClear->click(); });
    connect(pnlEget, &QPushButton::clicked, this, [this] { SetOwnAnimal(true); });
    connect(pnlEjBes, &QPushButton::clicked, this, [this] { SetOwnAnimal(false); });
    // A chosen list item holds more than the code, so the text is cut to its first character.
    connect(DBComboBoxKod, &QComboBox::activated, this, [this](int index) {
        DBComboBoxKod->setEditText(DBComboBoxKod->itemText(index).left(1));
    });
    // A typed breed begins a new bull identity, so the ear-number parts and the name are dropped.
    // textEdited does not fire when code sets the text, so filling the breed from a fetched row
    // leaves the other fields alone.
    connect(ComboBoxRas->lineEdit(), &QLineEdit::textEdited, this, [this] {
        for (QComboBox *combo : {ComboBoxFor, ComboBoxIdonr, ComboBoxNamn})
            ClearComboText(combo);
        EditBes->clear();
    });
    connect(ComboBoxRas, &QComboBox::activated, this, [this] {
        for (QComboBox *combo : {ComboBoxFor, ComboBoxIdonr, ComboBoxNamn})
            ClearComboText(combo);
        EditBes->clear();
    });
    connect(ComboBoxIdonr->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!m_filling)
            ComboBoxIdonrChange();
    });
    connect(ComboBoxIdonr, &QComboBox::activated, this, [this] { ComboBoxIdonrChange(); });
    connect(ComboBoxNamn, &QComboBox::activated, this, [this] { ComboBoxNamnChange(); });
    // An item shows number and name, but the field should hold the number kept as the item's data.
    // Setting the text from code sends no textEdited, so the change handler is called directly.
    connect(ComboBoxGrupp, &QComboBox::activated, this, [this](int index) {
        ComboBoxGrupp->setEditText(ComboBoxGrupp->itemData(index).toString());
        ComboBoxGruppChange();
    });
    connect(ComboBoxGrupp->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBoxGruppChange(); });

    // Key presses may arrive at a combo box or at its line edit, so both are watched where typing
    // is restricted. For the ear number, name and barn number the focus events of the combo itself
    // are enough.
    for (QObject *watched :
         {static_cast<QObject *>(DBComboBoxKod), static_cast<QObject *>(ComboBoxRas), static_cast<QObject *>(ComboBoxFor),
          static_cast<QObject *>(ComboBoxIdonr), static_cast<QObject *>(ComboBoxNamn),
          static_cast<QObject *>(ComboBoxGrupp), static_cast<QObject *>(ComboBoxFor->lineEdit()),
          static_cast<QObject *>(ComboBoxGrupp->lineEdit()), static_cast<QObject *>(DBComboBoxKod->lineEdit()),
          static_cast<QObject *>(ComboBoxRas->lineEdit()), static_cast<QObject *>(ComboBoxIdbonr)})
        watched->installEventFilter(this);
    // This comes last, when the fields, columns and connections it may rely on are in place.
    FinishCreate();
}

TRegBetGrDlg *TRegBetGrDlg::Open(TMainForm &main)
{
    // Without the data module or the globals the factory gives null, so no window is built on
    // missing data.
    return BringOrShowChild<TRegBetGrDlg>(main, ckRegBetGrDlg, [&main]() -> TRegBetGrDlg * {
        return DataModule1 && Globals ? new TRegBetGrDlg(main, *DataModule1, Globals->Db(), *Globals) : nullptr;
    });
}

bool TRegBetGrDlg::Departed() const { return CheckBoxUtg->isChecked(); }

void TRegBetGrDlg::FormActivate()
{
    // The flag is read before the base class runs, so that a change made to it there does not hide
    // the first activation.
    const bool first = m_firstActivation;
    TBetInsDlg::FormActivate();
    // The starting mode is set once; returning to the window later keeps the mode and the dates
    // the user had. The groups are read at each activation, as they may have changed meanwhile.
    if (first) {
        SetOwnAnimal(true);
        setLastDayEnabled(false);
    }
    RefreshGroups();
}

TMatingEntry TRegBetGrDlg::Entry() const
{
    TMatingEntry entry;
    DateEdit1->ApplyText();
    DateEdit2->ApplyText();
    entry.DateText = DateEdit1->text();
    // The date is locked while a fetched row is shown and open for a new entry, so this flag tells
    // the registrar which of the two it has.
    entry.DateEnabled = DateEdit1->isEnabled();
    entry.LastDayText = DateEdit2->text();
    entry.BarnNo = ComboBoxIdbonr->currentText();
    // An empty code is passed on as a single blank, the same form bbnGetRowClick uses for a mating
    // without a special code.
    entry.Code = DBComboBoxKod->currentText().isEmpty() ? QStringLiteral(" ") : DBComboBoxKod->currentText().left(1);
    entry.Breed = ComboBoxRas->currentText();
    entry.Association = ComboBoxFor->currentText();
    entry.Herd = EditBes->text();
    entry.EarNo = ComboBoxIdonr->currentText();
    entry.HerdBook = ComboBoxStbnr->currentText();
    entry.Name = ComboBoxNamn->currentText();
    entry.Technician = ComboBoxTjm->currentText();
    entry.Group = ComboBoxGrupp->currentText();
    // The count comes from the list filled by ComboBoxGruppChange, so it covers the present
    // females of the chosen group.
    entry.GroupFemales = lbxGrpLopNr->count();
    entry.Departed = CheckBoxUtg->isChecked();
    return entry;
}

void TRegBetGrDlg::bbnRegisterClick()
{
    TMatingRegistrar registrar(m_data, m_db);
    registrar.DefaultTechnician = TechnicianDefault();
    // The entry is read when RunRegistration calls the function, not when the button handler
    // starts. The lambda refers to the local registrar, so it must not be kept after this call
    // returns.
    RunRegistration([&] { return registrar.Register(Entry(), m_globals.HerdPath()); }, registrar.LastKey,
                    [this] { ClearFields(bbnRegister); });
}

void TRegBetGrDlg::bbnDeleteClick()
{
    TMatingRegistrar registrar(m_data, m_db);
    // The confirmation is handed on to the registrar, which can thereby put the question at the
    // point in its work where it is needed.
    RunRemoval(
        [&](const QVariantList &key, const std::function<bool()> &confirm) {
            return registrar.Remove(key, m_globals.DataPath(), confirm);
        },
        [this] { ClearFields(bbnDelete); });
}

void TRegBetGrDlg::bbnGetRowClick()
{
    if (!m_events.isActive() || m_events.isEmpty())
        return;
    const auto text = [this](const char *field) { return m_events.value(QString::fromLatin1(field)).toString(); };
    // A null gives empty text instead of "0", and the integer conversion shows a stored 1234.0 as
    // 1234.
    const auto number = [this](const char *field) {
        const QVariant value = m_events.value(QString::fromLatin1(field));
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    };
    const auto day = [this](const char *field) {
        const QVariant value = m_events.value(QString::fromLatin1(field));
        return value.isNull() ? QDate() : value.toDate();
    };
    DateEdit1->setText(QString());
    DateEdit1->SetDate(day("DAINSBET"));
    // The guard marks the new barn number as set by code, so that handlers which look at it do not
    // treat it as typing.
    m_filling = true;
    SetComboText(ComboBoxIdbonr, number("IDBONR"));
    m_filling = false;
    const int kind = m_events.value(QStringLiteral("KDINSBET")).toInt();
    const int check = m_events.value(QStringLiteral("KDREDRHU")).toInt();
    // Kind 3 wins over the check value: KDINSBET 3 gives code "3" whatever KDREDRHU holds. With
    // KDINSBET 2, a KDREDRHU of 1 or 2 becomes the code itself, and any other value gives a blank.
    m_code = kind == 3 ? QStringLiteral("3") : (check == 1 || check == 2 ? QString::number(check) : QStringLiteral(" "));
    DBComboBoxKod->setEditText(m_code);
    for (QComboBox *combo : {ComboBoxRas, ComboBoxStbnr, ComboBoxFor, ComboBoxIdonr})
        ClearComboText(combo);
    EditBes->clear();
    // How the stored bull ID is to be read depends on KDTYPIDF: "F" fills association, herd and
    // ear number, "S" fills breed and herd-book number. For other types just the name is shown.
    const TMatingBullFields bull = ReadMatingBullIdentity(text("BETJURID"), text("KDTYPIDF"));
    if (text("KDTYPIDF") == QLatin1String("F")) {
        ComboBoxFor->setEditText(bull.Association);
        EditBes->setText(bull.Herd);
        ComboBoxIdonr->setEditText(bull.EarNo);
    } else if (text("KDTYPIDF") == QLatin1String("S")) {
        if (bull.Breed > 0)
            ComboBoxRas->setEditText(m_data.Ras().RasText(bull.Breed, true));
        ComboBoxStbnr->setEditText(bull.HerdBook);
    }
    ComboBoxNamn->setEditText(text("BETJURNAMN"));
    DateEdit2->setText(QString());
    DateEdit2->SetDate(day("DASDATBP"));
    ComboBoxTjm->setEditText(number("IDTJM"));
    LabelFoedId->setText(text("IDFOR") + u'-' + number("IDBES") + u'-' + number("IDONR"));
    // Date, code and barn number stay fixed while a fetched mating is changed. ClearFields opens
    // them again, so that is the way back to a new entry.
    for (QWidget *field : {static_cast<QWidget *>(DateEdit1), static_cast<QWidget *>(DBComboBoxKod),
                           static_cast<QWidget *>(ComboBoxIdbonr)})
        field->setEnabled(false);
    // This follows the same rule as DBComboBoxKodExit, which does not run here because the code
    // was set without the field being left.
    setBullFieldsEnabled(m_code != QLatin1String("1") && m_code != QLatin1String("2"));
    setLastDayEnabled(m_code == QLatin1String("3"));
}

// The sender decides how much goes: the clear button empties everything, while a registration or
// removal may keep the mating's data for the next female.
void TRegBetGrDlg::ClearFields(QObject *sender)
{
    for (QWidget *field : {static_cast<QWidget *>(DateEdit1), static_cast<QWidget *>(DBComboBoxKod),
                           static_cast<QWidget *>(ComboBoxIdbonr)})
        field->setEnabled(true);
    m_filling = true;
    ClearComboText(ComboBoxIdbonr);
    m_filling = false;
    // After registering with no code or with "3", the date, code and bull stay, so that several
    // females can be entered for one bull by changing the barn number. After "1" or "2" they are
    // cleared too.
    const QString code = DBComboBoxKod->currentText().trimmed();
    const bool keepsMating = sender != bbnClear && sender != DBComboBoxKod &&
                             (code.isEmpty() || code == QLatin1String("3"));
    if (!keepsMating) {
        ClearComboText(DBComboBoxKod);
        m_code = QStringLiteral(" ");
        DateEdit1->clear();
        for (QComboBox *combo : {ComboBoxRas, ComboBoxStbnr, ComboBoxFor, ComboBoxIdonr, ComboBoxNamn})
            ClearComboText(combo);
        EditBes->clear();
        // Codes 1 and 2 had locked these fields; with the code gone they must be open again.
        setBullFieldsEnabled(true);
    }
    if (sender == bbnClear)
        DateEdit2->clear();
    // The code is read anew because it may just have been cleared. With "3" kept, the last day
    // also stays; without it the day is emptied and locked.
    setLastDayEnabled(DBComboBoxKod->currentText().trimmed() == QLatin1String("3"));
    ClearComboText(ComboBoxTjm);
    LabelFoedId->clear();
    // The group goes in both cases, so that the next registration does not hit the same group of
    // females again by mistake.
    ClearComboText(ComboBoxGrupp);
    lbxGrpLopNr->clear();
}

void TRegBetGrDlg::ShowOwnAnimal(bool own, bool setFocus)
{
    pnlEget->setChecked(own);
    pnlEjBes->setChecked(!own);
    m_filling = true;
    if (own) {
        // In own-animal mode association and herd are taken from the bull found by ear number, so
        // the list of associations is removed and the herd can only be read.
        ComboBoxFor->clear();
        EditBes->setReadOnly(true);
        ClearComboText(ComboBoxFor);
        EditBes->clear();
        ClearComboText(ComboBoxIdonr);
        ClearComboText(ComboBoxNamn);
        m_filling = false;
        if (setFocus) {
            // Giving focus to a field that already has it sends no focus event, so the list is
            // then filled by a direct call. Otherwise setFocus leads to the same method through
            // eventFilter.
            if (ComboBoxIdonr->hasFocus())
                ComboBoxIdonrEnter();
            else
                ComboBoxIdonr->setFocus();
        }
        return;
    }
    // The number must be read before the fields are cleared. It is kept when association and herd
    // are empty: 123 typed in own-animal mode without a match leaves both blank, so it may be an
    // outside bull's number. With a match both are filled, the number belongs to an own bull, and
    // it is dropped.
    const QString earNo = ComboBoxIdonr->currentText();
    const bool keepEarNo = ComboBoxFor->currentText().trimmed().isEmpty() && EditBes->text().trimmed().isEmpty() &&
                           !earNo.trimmed().isEmpty();
    ComboBoxFor->clear();
    ComboBoxFor->addItems(MatingAssociationItems());
    EditBes->setReadOnly(false);
    ComboBoxIdonr->clear();
    if (!keepEarNo) {
        EditBes->clear();
        ComboBoxIdonr->setEditText(QString());
    } else {
        ComboBoxIdonr->setEditText(earNo);
    }
    ClearComboText(ComboBoxNamn);
    SetComboText(ComboBoxFor, QStringLiteral("SE"));
    m_filling = false;
    // The association already has a starting value, so typing begins at the herd.
    if (setFocus)
        EditBes->setFocus();
}

void TRegBetGrDlg::RefreshGroups()
{
    // Clearing the list also empties the field, so its text is saved and put back below if the
    // group still exists.
    const QString text = ComboBoxGrupp->currentText();
    m_filling = true;
    ComboBoxGrupp->clear();
    QSqlQuery groups(m_db.HerdConnection());
    groups.setForwardOnly(true);
    QStringList numbers;
    // If the query fails the list stays empty, and the field is then disabled just as when the
    // herd has no groups.
    if (groups.exec(QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp ORDER BY IDGRPNR")))
        while (groups.next()) {
            const QString number = groups.value(0).toString();
            numbers << number;
            // The text shows number and name, while the number alone is kept as data for the
            // handler that puts it in the field.
            ComboBoxGrupp->addItem(number + u'\t' + groups.value(1).toString(), number);
        }
    ComboBoxGrupp->setEnabled(!numbers.isEmpty());
    // Adding the first item to an empty combo box selects it, so the selection is taken away
    // before the text is restored.
    ComboBoxGrupp->setCurrentIndex(-1);
    ComboBoxGrupp->setEditText(numbers.contains(text.trimmed()) ? text : QString());
    // The list shows number and name side by side: as wide as they need, not as the field.
    QAbstractItemView *list = ComboBoxGrupp->view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8;
    // When not all rows fit, the scroll bar takes part of the width and would cover the end of the
    // names.
    if (ComboBoxGrupp->count() > ComboBoxGrupp->maxVisibleItems())
        width += ComboBoxGrupp->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list->setMinimumWidth(width);
    m_filling = false;
}

void TRegBetGrDlg::ComboBoxGruppChange()
{
    if (m_filling)
        return;
    const QString group = ComboBoxGrupp->currentText().trimmed();
    lbxGrpLopNr->clear();
    if (group.isEmpty())
        return;
    // A group stands in place of a single female, so the barn number is cleared. The opposite
    // case, a barn number clearing the group, is handled when that field loses focus.
    m_filling = true;
    ClearComboText(ComboBoxIdbonr);
    m_filling = false;
    // The query below leaves out departed animals, so the choice of departed ones is switched off
    // to agree with it.
    CheckBoxUtg->setChecked(false);
    LabelFoedId->clear();
    // The group's present females, by barn number.
    QSqlQuery members(m_db.HerdConnection());
    members.setForwardOnly(true);
    // The join uses the whole identity including the birth year, because an ear number alone can
    // recur. A null KDAKTIV does not satisfy the comparison either, so such an animal is left out.
    members.prepare(QStringLiteral(
        "SELECT g.IDBONR FROM yr_grpdjur g JOIN yr_harst h ON h.IDFOR = g.IDFOR AND h.IDBES = g.IDBES"
        " AND h.IDONR = g.IDONR AND h.IDFAAR = g.IDFAAR AND h.KDKOEN = 2"
        " WHERE g.IDGRPNR = ? AND h.KDAKTIV <> 'U' ORDER BY g.IDGRPNR, g.IDBONR"));
    members.addBindValue(group.toInt());
    if (members.exec())
        while (members.next())
            lbxGrpLopNr->addItem(members.value(0).toString());
}

void TRegBetGrDlg::ComboBoxIdonrEnter()
{
    m_filling = true;
    // Clearing the combo box removes the typed text as well, so it is kept and set again once the
    // list is filled.
    const QString text = ComboBoxIdonr->currentText();
    ComboBoxIdonr->clear();
    // Outside own-animal mode the list stays empty and the number is simply typed.
    if (m_ownAnimal && m_data.uteHarst.isActive()) {
        TableDataSet &harst = m_data.uteHarst;
        harst.setFilterText(OwnBullsFilter());
        harst.setFiltered(true);
        m_db.SetIndex(harst, QStringLiteral("IDONR"));
        const int idonr = harst.fieldIndex(QStringLiteral("IDONR"));
        for (int row = 0; row < harst.recordCount(); ++row) {
            // Animals without an ear number, null or 0, cannot be chosen by it and are skipped.
            // Equal numbers are all listed, and ComboItemOccurrence later tells them apart.
            const QVariant number = harst.valueAt(row, idonr);
            if (!number.isNull() && number.toLongLong() > 0)
                ComboBoxIdonr->addItem(QString::number(number.toLongLong()));
        }
        // The animal table is shared, so the filter is removed as soon as the numbers are copied.
        harst.setFiltered(false);
        harst.setFilterText(QString());
        FitComboDropDownWidth(ComboBoxIdonr);
    }
    ComboBoxIdonr->setCurrentIndex(-1);
    ComboBoxIdonr->setEditText(text);
    m_filling = false;
}

void TRegBetGrDlg::ComboBoxIdonrChange()
{
    // A new ear number means another bull, so the breed, herd-book number and name of the previous
    // one must not remain beside it.
    ClearComboText(ComboBoxRas);
    ClearComboText(ComboBoxStbnr);
    ClearComboText(ComboBoxNamn);
    if (!m_ownAnimal || !m_data.uteHarst.isActive())
        return;
    TableDataSet &harst = m_data.uteHarst;
    // This is the filter the list was filled with, so that the second of two equal ear numbers in
    // the list is also the second one in the search.
    harst.setFilterText(OwnBullsFilter());
    harst.setFiltered(true);
    bool found = false;
    // A failed search counts as no match. Catching the error here also ensures that the code below
    // is reached and takes the filter off again.
    try {
        found = m_data.SeekEarNo(QStringLiteral("1"), ComboBoxIdonr->currentText(), ComboItemOccurrence(ComboBoxIdonr));
    } catch (const std::exception &) {
    }
    if (found) {
        // The search has left the table on the bull found, and its values are read before the
        // filter is removed, since that could move the current row.
        ComboBoxFor->setEditText(harst.value(QStringLiteral("IDFOR")).toString());
        EditBes->setText(QString::number(harst.value(QStringLiteral("IDBES")).toLongLong()));
    } else {
        // The empty association and herd also serve as a sign to ShowOwnAnimal that the typed
        // number belongs to no own bull.
        ComboBoxFor->setEditText(QString());
        EditBes->clear();
    }
    harst.setFiltered(false);
    harst.setFilterText(QString());
}

void TRegBetGrDlg::ComboBoxNamnEnter()
{
    // Bulls of semen that is not sex-sorted; the filter stays for the name's search.
    FillBullNames(ComboBoxNamn, QStringLiteral("KDKONSSORT<>'1'"), true);
}

void TRegBetGrDlg::ComboBoxNamnChange()
{
    TableDataSet &bulls = m_data.uteTjur;
    // ShowOwnAnimal clears the name field, so the name is saved here and put back at the end.
    const QString name = ComboBoxNamn->currentText();
    if (!bulls.isActive() || !m_data.SeekBull(4, name, ComboItemOccurrence(ComboBoxNamn)))
        return;
    const QString idfor = bulls.value(QStringLiteral("IDFOR")).toString().trimmed();
    const QVariant idbes = bulls.value(QStringLiteral("IDBES"));
    const QVariant idonr = bulls.value(QStringLiteral("IDONR"));
    const auto numberText = [](const QVariant &value) {
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    };
    // A bull with a complete ear-number identity is shown as an outside bull. The switch has to
    // come before the fields are filled, because it empties them; no focus is moved, so the user
    // stays in the name field.
    if (!idfor.isEmpty() && !idbes.isNull() && !idonr.isNull())
        ShowOwnAnimal(false, false);
    ClearComboText(ComboBoxRas);
    ClearComboText(ComboBoxStbnr);
    ComboBoxFor->setEditText(idfor);
    EditBes->setText(numberText(idbes));
    ComboBoxIdonr->setEditText(numberText(idonr));
    // Without an ear number the breed is shown instead. The first breed is used when there is one:
    // 3 and 5 show 3, while a bull with a single breed has it in KDRASD2 and shows that.
    if (numberText(idonr).isEmpty()) {
        const int ras1 = bulls.value(QStringLiteral("KDRASD1")).toInt();
        const int ras = ras1 < 1 ? bulls.value(QStringLiteral("KDRASD2")).toInt() : ras1;
        if (ras > 0)
            ComboBoxRas->setEditText(m_data.Ras().RasText(ras, true));
    }
    ComboBoxNamn->setEditText(name);
}

void TRegBetGrDlg::setBullFieldsEnabled(bool enabled)
{
    for (QWidget *field : {static_cast<QWidget *>(ComboBoxRas), static_cast<QWidget *>(ComboBoxStbnr),
                           static_cast<QWidget *>(ComboBoxFor), static_cast<QWidget *>(EditBes),
                           static_cast<QWidget *>(ComboBoxIdonr), static_cast<QWidget *>(ComboBoxNamn)})
        field->setEnabled(enabled);
}

void TRegBetGrDlg::DBComboBoxKodExit()
{
    bool ok = true;
    const QString code = MatingCodeOnExit(DBComboBoxKod->currentText(), ok);
    // A blank code is shown as an empty field, so that the next code can be typed without deleting
    // anything first.
    DBComboBoxKod->setEditText(code == QLatin1String(" ") ? QString() : code);
    if (!ok) {
        m_mainForm.MarkError(nullptr, nullptr, QStringLiteral("Felaktigt värde"));
        // The focus is still on its way to the next field when this runs, so taking it back is put
        // off until the event has been handled.
        QTimer::singleShot(0, DBComboBoxKod, [combo = DBComboBoxKod] { combo->setFocus(); });
    }
    m_code = code.trimmed();
    // Codes 1 and 2 are registered without a bull, so its fields are both locked and emptied; a
    // bull entered earlier would otherwise still be read by Entry.
    const bool check = m_code == QLatin1String("1") || m_code == QLatin1String("2");
    setBullFieldsEnabled(!check);
    if (check) {
        for (QComboBox *combo : {ComboBoxRas, ComboBoxStbnr, ComboBoxFor, ComboBoxIdonr, ComboBoxNamn})
            ClearComboText(combo);
        EditBes->clear();
    }
    setLastDayEnabled(m_code == QLatin1String("3"));
}

void TRegBetGrDlg::setLastDayEnabled(bool freeMating)
{
    if (freeMating) {
        DateEdit2->setEnabled(true);
    } else {
        // Entry reads this field even when it is locked, so a day left from an earlier free mating
        // has to be removed.
        DateEdit2->clear();
        DateEdit2->setEnabled(false);
    }
}

void TRegBetGrDlg::listValueCheck(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Associations have an acceptance rule of their own; other lists use the general one. Both are
    // given the texts now in the list, so the list must be filled before the check.
    if (combo == ComboBoxFor ? AssociationAccepted(combo->currentText(), items)
                             : ListValueAccepted(combo->currentText(), items))
        return;
    m_mainForm.MarkError(nullptr, nullptr, QStringLiteral("Felaktigt värde"));
    // The call is delayed for the same reason as in DBComboBoxKodExit. With the combo as context,
    // it is dropped if the combo no longer exists when its turn comes.
    QTimer::singleShot(0, combo, [combo] { combo->setFocus(); });
}

bool TRegBetGrDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        // The text is what the key would type, after Shift and similar keys, and can be empty.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Keys come to the combo box that has the focus, or to its line edit.
        QComboBox *target = ComboOfKeyTarget(watched, {ComboBoxFor, ComboBoxGrupp, DBComboBoxKod, ComboBoxRas});
        if (target == ComboBoxFor) {
            // In own-animal mode the association comes from the bull and takes no keys.
            if (m_ownAnimal)
                return !betKeyIsControl(typed) || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace ||
                       static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete;
            // An outside association is either a number or "SE", so digits and these two capital
            // letters are let through and other characters are swallowed with a beep.
            if (!betKeyIsControl(typed) && !(typed.at(0).isDigit() || typed == QLatin1String("E") ||
                                             typed == QLatin1String("S"))) {
                QApplication::beep();
                return true;
            }
        } else if (target == ComboBoxGrupp || target == DBComboBoxKod) {
            // A blank may be typed in the group field but not in the code field; digits and
            // control keys pass in both.
            const bool blankAllowed = target == ComboBoxGrupp;
            if (!betKeyIsControl(typed) && !typed.at(0).isDigit() && !(blankAllowed && typed == QLatin1String(" "))) {
                QApplication::beep();
                return true;
            }
        }
    } else if (type == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Entering a field. Coming back from its own drop-down list is no entering: the
        // list refilled then would lose the choice just made in it.
        if (watched == ComboBoxIdonr)
            ComboBoxIdonrEnter();
        else if (watched == ComboBoxNamn)
            ComboBoxNamnEnter();
        else if (watched == ComboBoxGrupp)
            RefreshGroups();
        else if (watched == ComboBoxRas) {
            // Refilling the list replaces the text in the field, so it is carried over.
            const QString text = ComboBoxRas->currentText();
            FillRasCombo(ComboBoxRas, m_data.Ras(), m_mainForm.Ovriga.HRas);
            ComboBoxRas->setEditText(text);
        }
    } else if (type == QEvent::FocusOut) {
        if (watched == DBComboBoxKod) {
            DBComboBoxKodExit();
        } else if (watched == ComboBoxRas) {
            // A typed number is first turned into the full breed text, so that the check compares
            // what the list holds: "5" is looked up as "05".
            SetComboText(ComboBoxRas, NormalizeBullBreedText(ComboBoxRas->currentText()));
            listValueCheck(ComboBoxRas);
        } else if (watched == ComboBoxFor) {
            // In own-animal mode the association is set from the bull and its list is empty, so
            // there is nothing to check it against.
            if (!m_ownAnimal) {
                SetComboText(ComboBoxFor, ComboBoxFor->currentText().toUpper());
                listValueCheck(ComboBoxFor);
            }
        } else if (watched == ComboBoxIdbonr) {
            // A barn number given by the user replaces a chosen group, so that the entry does not
            // name both one female and a group. An empty field leaves the group alone.
            if (!ComboBoxIdbonr->currentText().trimmed().isEmpty()) {
                m_filling = true;
                ComboBoxGrupp->clear();
                ComboBoxGrupp->setEditText(QString());
                m_filling = false;
                lbxGrpLopNr->clear();
            }
        }
    }
    // Events not already answered above go on to the base class, so its own handling of the common
    // fields still takes place.
    return TBetInsDlg::eventFilter(watched, event);
}

} // namespace Flinta
