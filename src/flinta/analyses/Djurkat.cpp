/*
 * Lists the herd's animals of one group on a chosen day, or those departed between two dates,
 * within optional age bounds and a holding time. A ready-made row sets the controls through
 * ApplyPreset, while clicks and typing go through small handlers that keep the controls
 * consistent. Both paths drop the old result, so the grid does not show animals of an earlier
 * selection. bbnCalcClick checks the dates, turns the controls into a TAnimalSelection and has
 * RunAnalysSnapshot fill cdsDjur, which the grid, the footer and the printing share. Printing is
 * switched on when a calculation finishes and off again by ClearData.
 */
#include "Djurkat.h"

#include "Analys.h"
#include "AnalysRapp.h"
#include "AnalysWindow.h"
#include "Antdekl.h"
#include "DataSetMem.h"
#include "DataSetModel.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "PRepDlg.h"
#include "SqlConnectionRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The combo box lists these rows in order and its index is used directly as the row number, so row
// 0 must stay the user's own definition. The first number is the radio button: 0 Mjölkkor, 1
// Am-/dikor, 2 Övriga, 3 Utgångna. Each age bound is an offset item, a number and a unit item: 2,
// "6", 1 reads older than 6 months, and 1, "2", 2 as upper bound reads younger than 2 years.
constexpr TDjurkatPreset kDjurkatPresets[] = {
    {"Egen definition", 0, true, true, 0, "", -1, 0, "", -1, nullptr},
    {"Mjölkkor", 0, false, false, 0, "", -1, 0, "", -1, nullptr},
    {"Övriga nötkreatur över 2 år", 2, true, true, 2, "2", 2, 0, "", -1, nullptr},
    {"Övriga nötkreatur mellan 6 månader och 2 år", 2, true, true, 1, "6", 1, 1, "2", 2, nullptr},
    {"Nötkreatur äldre än 6 månader", 2, true, true, 2, "6", 1, 0, "", -1, nullptr},
    {"Am-/dikor", 1, false, false, 0, "", -1, 0, "", -1, nullptr},
    {"Utgångna djur mellan 1-7 månader", 3, false, false, 1, "1", 1, 1, "7", 1, nullptr},
    {"Utgångna djur mellan 1-8 månader", 3, false, false, 1, "1", 1, 1, "8", 1, nullptr},
    {"Utgångna djur äldre än 7 månader", 3, false, false, 2, "7", 1, 0, "", -1, nullptr},
    {"Utgångna djur äldre än 8 månader", 3, false, false, 2, "8", 1, 0, "", -1, nullptr},
    {"Handjur fr o m 9 mån, yngre än 22 mån, hållandetid 2 mån", 2, false, true, 1, "9", 1, 1, "22", 1, "2"},
    {"Handjur fr o m 10 mån, yngre än 23 mån", 2, false, true, 1, "10", 1, 1, "23", 1, ""},
    {"Handjur fr o m 10 mån, yngre än 23 mån, hållandetid 2 mån", 2, false, true, 1, "10", 1, 1, "23", 1, "2"},
    {"Handjur äldre än 22 mån, hållandetid 4 mån", 2, false, true, 2, "22", 1, 0, "", -1, "4"},
    {"Handjur fr o m 22 mån, yngre än 23 mån, hållandetid 4 mån", 2, false, true, 1, "22", 1, 1, "23", 1, "4"},
    {"Handjur fr o m 23 mån, yngre än 24 mån, hållandetid 2 mån", 2, false, true, 1, "23", 1, 1, "24", 1, "2"},
    {"Handjur fr o m 23 mån, yngre än 24 mån, hållandetid 4 mån", 2, false, true, 1, "23", 1, 1, "24", 1, "4"},
    {"Handjur äldre än 2 år, hållandetid 2 mån", 2, false, true, 2, "2", 2, 0, "", -1, "2"},
    {"Handjur äldre än 2 år, hållandetid 4 mån", 2, false, true, 2, "2", 2, 0, "", -1, "4"},
};

// Fields of the snapshot rows in grid order, each with a width and a title. bbnCalcClick writes
// its footer texts under IDFOR and IDBES by name, so those two must remain if columns are changed.
constexpr TAnalysColumn kDjurkatColumns[] = {
    {"IDFOR", 5, "SE/~För"},        {"IDBES", 6, "Prod~plats"},     {"IDONR", 4, "Öron~nr"},
    {"IDKONTSIFF", 1, "K~ "},       {"IDBONR", 4, "Löp~nr"},        {"BEDJURTYP", 8, "Djurtyp~(kön)"},
    {"BERAS", 8, "Ras~ "},          {"DAFOED", 9, "Född~ "},        {"DASENKALVN", 9, "Kalvning~ "},
    {"KVKALV", 2, "Kalvn~nr"},      {"ANAALDER", 4, "Ålder~dagar"}, {"DABOKF", 9, "Bokförd~ "},
    {"DAFPLUS", 9, "Första +~ "},   {"DASPLUS", 9, "Sista +~ "},    {"DAFDJUR", 9, "Första dag"},
    {"DASDJUR", 9, "Sista dag"},    {"DASTART", 9, "Startdag"},     {"DAEND", 9, "Slutdag"},
};

} // namespace

// Gives out the static table itself, so the pointer stays valid for the whole run and must not be
// freed. The count is optional; pass null to skip it.
const TDjurkatPreset *DjurkatPresets(int *count)
{
    if (count)
        *count = int(std::size(kDjurkatPresets));
    return kDjurkatPresets;
}

// Builds the controls first and connects their signals last, so the starting values set here do
// not reach the handlers. The first selection is applied later, in ChildActivate.
TDjurkatDlg::TDjurkatDlg(TMainForm &mainForm)
    : TMainChildForm(mainForm, QStringLiteral("Djurkategorier")), m_main(mainForm)
{
    setObjectName(QStringLiteral("DjurkatDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    DjurkatDlg = this;

    cboUrval = new QComboBox(this);
    cboUrval->setObjectName(QStringLiteral("cboUrval"));
    // The preset texts hold Swedish letters and are read as UTF-8; the age and holding numbers are
    // plain digits, for which Latin-1 is enough.
    for (const TDjurkatPreset &preset : kDjurkatPresets)
        cboUrval->addItem(QString::fromUtf8(preset.Text));
    cboUrval->setMaxVisibleItems(19);
    auto *lblUrval = new QLabel(QStringLiteral("Urval:"), this);
    lblUrval->setBuddy(cboUrval);

    // The four radio buttons share this box as parent, which is what makes them exclude each
    // other. The two check boxes are independent and get their rule from the click handlers.
    auto *gbxDjur = new QGroupBox(QStringLiteral(" Djur "), this);
    rbnMjolkkor = new QRadioButton(QStringLiteral("Mjölkkor"), gbxDjur);
    rbnAmDikor = new QRadioButton(QStringLiteral("Am-/dikor"), gbxDjur);
    rbnOvr = new QRadioButton(QStringLiteral("Övriga"), gbxDjur);
    rbnUtg = new QRadioButton(QStringLiteral("Utgångna"), gbxDjur);
    chbKvigor = new QCheckBox(QStringLiteral("Kvigor"), gbxDjur);
    chbHandjur = new QCheckBox(QStringLiteral("Tjurar/stutar"), gbxDjur);
    rbnMjolkkor->setObjectName(QStringLiteral("rbnMjolkkor"));
    rbnAmDikor->setObjectName(QStringLiteral("rbnAmDikor"));
    rbnOvr->setObjectName(QStringLiteral("rbnOvr"));
    rbnUtg->setObjectName(QStringLiteral("rbnUtg"));
    chbKvigor->setObjectName(QStringLiteral("chbKvigor"));
    chbHandjur->setObjectName(QStringLiteral("chbHandjur"));
    rbnMjolkkor->setChecked(true);
    chbKvigor->setChecked(true);
    chbHandjur->setChecked(true);
    auto *djurLayout = new QGridLayout(gbxDjur);
    djurLayout->addWidget(rbnMjolkkor, 0, 0);
    djurLayout->addWidget(rbnAmDikor, 1, 0);
    djurLayout->addWidget(rbnOvr, 2, 0);
    djurLayout->addWidget(chbKvigor, 2, 1);
    djurLayout->addWidget(chbHandjur, 3, 1);
    djurLayout->addWidget(rbnUtg, 4, 0);

    QGridLayout *alderLayout = nullptr;
    // Creates both sets of age controls and hands back the layout, whose row 2 then takes the
    // holding time.
    QGroupBox *gbxAlder = CreateAgeBox(this, AgeL, AgeH, &alderLayout);
    lblHt = new QLabel(QStringLiteral("Hållandetid:"), gbxAlder);
    lblHt->setObjectName(QStringLiteral("lblHt"));
    edtHtMan = new QLineEdit(gbxAlder);
    edtHtMan->setObjectName(QStringLiteral("edtHtMan"));
    // One character limits the holding time to 0-9 months. The limit also cuts text set by the
    // program, so a preset's holding time must be a single digit.
    edtHtMan->setMaxLength(1);
    edtHtMan->installEventFilter(new TDigitsOnly(edtHtMan));
    lblHtMan = new QLabel(QStringLiteral("månader"), gbxAlder);
    lblHtMan->setObjectName(QStringLiteral("lblHtMan"));
    alderLayout->addWidget(lblHt, 2, 0);
    alderLayout->addWidget(edtHtMan, 2, 1);
    alderLayout->addWidget(lblHtMan, 2, 2);

    lblDatum = new QLabel(QStringLiteral("Datum:"), this);
    daeStartDate = new TDateEdit(this);
    daeStartDate->setObjectName(QStringLiteral("daeStartDate"));
    lblDatum->setBuddy(daeStartDate);
    bvlDateSep = new QFrame(this);
    bvlDateSep->setFrameShape(QFrame::HLine);
    bvlDateSep->setFixedWidth(12);
    daeEndDate = new TDateEdit(this);
    daeEndDate->setObjectName(QStringLiteral("daeEndDate"));
    // Only the start date is set here; SyncDates copies it to the end date at the first
    // activation.
    daeStartDate->SetDate(QDate::currentDate());

    const TAnalysButtons buttons = CreateAnalysButtons(this);
    bbnCalc = buttons.Calc;
    bbnPrint = buttons.Print;
    bbnClose = buttons.Close;
    bbnHelp = buttons.Help;

    cdsDjur = new MemDataSet(this);
    cdsDjur->setObjectName(QStringLiteral("cdsDjur"));
    DefineSnapshotFields(*cdsDjur);
    m_model = new DataSetModel(cdsDjur, this);
    dbgDjur = new QTableView(this);
    dbgDjur->setObjectName(QStringLiteral("dbgDjur"));
    SetUpAnalysGrid(dbgDjur, m_model, kDjurkatColumns, int(std::size(kDjurkatColumns)));
    Footer = new TGridFooter(dbgDjur, m_model, this);

    auto *gbxUrval = new QWidget(this);
    gbxUrval->setObjectName(QStringLiteral("gbxUrval"));
    auto *selection = new QGridLayout(gbxUrval);
    selection->addWidget(lblUrval, 0, 0);
    selection->addWidget(cboUrval, 0, 1, 1, 3);
    selection->addWidget(gbxDjur, 1, 0, 1, 2);
    selection->addWidget(gbxAlder, 1, 2, 1, 2);
    auto *dates = new QHBoxLayout;
    dates->addWidget(lblDatum);
    dates->addWidget(daeStartDate);
    dates->addWidget(bvlDateSep);
    dates->addWidget(daeEndDate);
    dates->addStretch();
    selection->addLayout(dates, 2, 0, 1, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(gbxUrval);
    top->addStretch();
    top->addLayout(buttons.Column);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgDjur, 1);
    layout->addWidget(Footer);

    ScaleAnalysWindow(this, mainForm);

    // activated is emitted only when the user picks an item, not on setCurrentIndex, so code that
    // changes the index must call ApplyPreset itself.
    connect(cboUrval, &QComboBox::activated, this, [this] { cboUrvalClick(); });
    // clicked is likewise silent on setChecked. ApplyPreset and SetCheck therefore call the
    // handlers by hand.
    for (QRadioButton *radio : {rbnMjolkkor, rbnAmDikor, rbnOvr, rbnUtg})
        connect(radio, &QRadioButton::clicked, this, [this] { rbnClick(); });
    connect(chbKvigor, &QCheckBox::clicked, this, [this] { chbKvigorClick(); });
    connect(chbHandjur, &QCheckBox::clicked, this, [this] { chbHandjurClick(); });
    ConnectAgeBounds(this, AgeL, AgeH, [this] { ClearData(); });
    // textChanged, unlike clicked, also fires when the program sets the text, so a preset or
    // SyncDates that alters one of these fields runs ClearData too.
    connect(edtHtMan, &QLineEdit::textChanged, this, [this] { ClearData(); });
    connect(daeStartDate, &QLineEdit::textChanged, this, [this] { ClearData(); });
    connect(daeEndDate, &QLineEdit::textChanged, this, [this] { ClearData(); });
    ConnectAnalysButtons(this, buttons, HelpContext, [this] { bbnCalcClick(); }, [this] { bbnPrintClick(); });
}

// The child objects are deleted after this body, with the data set and the model ahead of the
// grid, since they were created first. Detaching the model here keeps the grid from using it while
// they go away.
TDjurkatDlg::~TDjurkatDlg()
{
    dbgDjur->setModel(nullptr);
}

int TDjurkatDlg::Kind() const { return ckDjurkatDlg; }

void TDjurkatDlg::ChildActivate(QObject *sender)
{
    TMainChildForm::ChildActivate(sender);
    AnalysWindowActivated(m_main);
    // The opening selection is set up once; later activations keep what the user has chosen.
    // m_activated is set last, so the ClearData calls triggered by these steps do nothing.
    if (!m_activated) {
        SyncDates();
        cboUrval->setCurrentIndex(0);
        ApplyPreset(0);
        m_activated = true;
    }
    UpdateVisibility();
}

void TDjurkatDlg::closeEvent(QCloseEvent *event)
{
    AnalysWindowClosing(m_main);
    TMainChildForm::closeEvent(event);
}

// Sets a box as if the user had clicked it, including the handler that may check the other box in
// turn. An unchanged box returns early, so nothing is cleared needlessly. Any box other than
// chbKvigor is taken to be chbHandjur.
void TDjurkatDlg::SetCheck(QCheckBox *box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    if (box == chbKvigor)
        chbKvigorClick();
    else
        chbHandjurClick();
}

// Puts a row of the table into the controls. The index must be a valid row, as it is not checked
// here. Row 0 leaves the group and the offset items open to the user, while the other rows lock
// them.
void TDjurkatDlg::ApplyPreset(int index)
{
    const TDjurkatPreset &p = kDjurkatPresets[index];
    QRadioButton *radios[] = {rbnMjolkkor, rbnAmDikor, rbnOvr, rbnUtg};
    // A group change must go through rbnClick, which resets the end date and shows or hides the
    // controls that belong to the group.
    if (!radios[p.Group]->isChecked()) {
        radios[p.Group]->setChecked(true);
        rbnClick();
    }
    // Example: with both boxes checked, a "Handjur" row finds chbHandjur already right and only
    // unchecks chbKvigor. Its handler sees that males are still checked and leaves them, so males
    // alone remain and the holding time is shown.
    SetCheck(chbHandjur, p.Handjur);
    SetCheck(chbKvigor, p.Kvigor);
    const bool own = index == 0;
    for (QRadioButton *radio : radios)
        radio->setEnabled(own);
    chbKvigor->setEnabled(own);
    chbHandjur->setEnabled(own);
    AgeL->Offset->setEnabled(own);
    AgeH->Offset->setEnabled(own);
    AgeL->Set(p.LowerOffset, QString::fromLatin1(p.LowerAmount), p.LowerUnit);
    AgeH->Set(p.UpperOffset, QString::fromLatin1(p.UpperAmount), p.UpperUnit);
    for (TAgeBoundControls *age : {AgeL, AgeH}) {
        age->Amount->setEnabled(false);
        age->Unit->setEnabled(false);
    }
    // A null Holding leaves the field as it stands; any other value replaces its text.
    if (p.Holding)
        edtHtMan->setText(QString::fromLatin1(p.Holding));
    UpdateVisibility();
    // Done directly and not through ClearData, which does nothing before the first activation.
    cdsDjur->close();
    Footer->Clear();
}

void TDjurkatDlg::cboUrvalClick()
{
    bbnPrint->setEnabled(false);
    // The current index is -1 when nothing is selected; it then counts as row 0 and not as an
    // index outside the table.
    ApplyPreset(std::max(0, cboUrval->currentIndex()));
}

void TDjurkatDlg::rbnClick()
{
    ClearData();
    SyncDates();
    UpdateVisibility();
}

// Unchecking the last box checks the other one. That setChecked emits no clicked signal, so the
// two handlers cannot call each other in a loop.
void TDjurkatDlg::chbKvigorClick()
{
    // At least one of the two stays checked.
    if (!chbKvigor->isChecked())
        chbHandjur->setChecked(true);
    ClearData();
    UpdateVisibility();
}

void TDjurkatDlg::chbHandjurClick()
{
    if (!chbHandjur->isChecked())
        chbKvigor->setChecked(true);
    ClearData();
    UpdateVisibility();
}

// Makes the end date equal to the start date, so a period for departed animals begins as a single
// day and the user widens it. An end date entered earlier is lost at each change of group.
void TDjurkatDlg::SyncDates()
{
    daeEndDate->SetDate(daeStartDate->GetDate());
    daeEndDate->setVisible(rbnUtg->isChecked());
    bvlDateSep->setVisible(rbnUtg->isChecked());
}

void TDjurkatDlg::UpdateVisibility()
{
    const bool others = rbnOvr->isChecked();
    for (QCheckBox *box : {chbKvigor, chbHandjur}) {
        box->setVisible(others);
        box->setEnabled(others);
    }
    const bool holding = chbHandjur->isChecked() && !chbKvigor->isChecked();
    lblHt->setVisible(holding);
    edtHtMan->setVisible(holding);
    lblHtMan->setVisible(holding);
}

// Called whenever a control that affects the result changes. An inactive data set is left alone,
// as there are no rows to remove.
void TDjurkatDlg::ClearData()
{
    if (!m_activated)
        return;
    if (cdsDjur->isActive())
        cdsDjur->clear();
    Footer->Clear();
    bbnPrint->setEnabled(false);
}

// Translates the controls for the snapshot. With Övriga and both boxes checked, the heifer and
// male bits are combined into one set; with one box, only its bit is passed.
TAnimalSelection TDjurkatDlg::Selection() const
{
    // A group is a set of the declaration's boxes (the box rules keep one of heifers and
    // males checked); departed animals are taken whatever their kind.
    TAnimalSelection s;
    if (rbnMjolkkor->isChecked())
        s = DeclarationSelection(dgMjolkkor);
    else if (rbnAmDikor->isChecked())
        s = DeclarationSelection(dgAmDikor);
    else if (rbnOvr->isChecked())
        s = DeclarationSelection((chbKvigor->isChecked() ? dgKvigor : 0) | (chbHandjur->isChecked() ? dgHandjur : 0));
    else
        s.Departed = true;
    s.LowerAge = AgeL->Bound();
    s.UpperAge = AgeH->Bound();
    // An empty field gives 0, since toInt returns 0 for text that is not a number.
    s.HoldingMonths = edtHtMan->text().trimmed().toInt();
    return s;
}

// Checks the input before anything is calculated: each failed check shows a message, puts the
// focus in the date at fault and leaves the present rows untouched.
void TDjurkatDlg::bbnCalcClick()
{
    // m_busy is handed to RunAnalysSnapshot by reference and stops a second click from starting
    // another calculation on the same data set.
    if (m_busy)
        return;
    if (AnalysDateMissing(daeStartDate)) {
        ShowMessageBox(QStringLiteral("Datum måste anges!"), mtInformation, mbOK, HelpContext);
        daeStartDate->setFocus();
        return;
    }
    const bool departed = rbnUtg->isChecked();
    if (departed) {
        if (AnalysDateMissing(daeEndDate)) {
            ShowMessageBox(QStringLiteral("T.o.m. datum måste anges!"), mtInformation, mbOK, HelpContext);
            daeEndDate->setFocus();
            return;
        }
        // Equal dates pass, giving a period of one day.
        if (daeStartDate->GetDate() > daeEndDate->GetDate()) {
            ShowMessageBox(QStringLiteral("T.o.m. datum måste vara lika med eller senare än Fr.o.m. datum!"),
                           mtInformation, mbOK, HelpContext);
            daeEndDate->setFocus();
            return;
        }
    }
    const QDate start = daeStartDate->GetDate();
    // The end date is hidden for the other groups and may be out of step with the start date, so
    // they use the start date for both ends.
    const QDate end = departed ? daeEndDate->GetDate() : start;
    RunAnalysSnapshot(this, m_main, m_busy, QStringLiteral("Djurkategiorier"), 0, Selection(), *cdsDjur, start, end,
                      [this] {
                          Footer->SetText(QStringLiteral("IDFOR"), QStringLiteral("Antal"));
                          // With no animals the count is left blank instead of showing 0.
                          Footer->SetText(QStringLiteral("IDBES"),
                                          cdsDjur->isEmpty() ? QString() : QString::number(cdsDjur->recordCount()));
                          // Sorts by IDBONR first and uses the other three fields to separate
                          // equal numbers. The move to the first row comes after the sorting, so
                          // the grid starts at the top of the new order.
                          cdsDjur->setIndexFieldNames(QStringLiteral("IDBONR;IDFOR;IDBES;IDONR"));
                          cdsDjur->first();
                          bbnPrint->setEnabled(true);
                      });
}

// The heading's date text in ISO form, with the end date added only for departed animals, the one
// group that uses a period.
QString TDjurkatDlg::DateLine() const
{
    QString line = QStringLiteral("Datum: ") + daeStartDate->GetDate().toString(Qt::ISODate);
    if (rbnUtg->isChecked())
        line += QStringLiteral(" - ") + daeEndDate->GetDate().toString(Qt::ISODate);
    return line;
}

// Describes the selection in words for the printout, reusing the texts of the controls so that
// screen and paper agree.
QString TDjurkatDlg::SelectionLine() const
{
    QString group;
    if (rbnOvr->isChecked()) {
        QStringList parts;
        if (chbKvigor->isChecked())
            parts << chbKvigor->text().toLower();
        if (chbHandjur->isChecked())
            parts << chbHandjur->text().toLower();
        // The parts are joined in lower case and only the first letter is raised, giving "Kvigor,
        // tjurar/stutar". Males alone with a holding time of 2 become "Tjurar/stutar, hållandetid:
        // 2 månader".
        group = FirstUpper(parts.join(QStringLiteral(", ")));
        const QString holding = edtHtMan->text();
        if (chbHandjur->isChecked() && !holding.isEmpty()) {
            if (!group.isEmpty())
                group += QStringLiteral(", ");
            group += lblHt->text().toLower() + QLatin1Char(' ') + holding + QLatin1Char(' ') + lblHtMan->text();
        }
    } else {
        for (QRadioButton *radio : {rbnMjolkkor, rbnAmDikor, rbnUtg})
            if (radio->isChecked())
                group = radio->text();
    }
    // The age bounds are added for all four groups.
    return group + AgeSelectionText(*AgeL, *AgeH, false);
}

// Lends the calculated rows to the dialog without giving up ownership; cdsDjur still belongs to
// this window. exec returns only when the dialog is closed, so the local dialog lives as long as
// it is needed.
void TDjurkatDlg::bbnPrintClick()
{
    TPrintReportDlg dialog(this);
    dialog.DateLine = DateLine();
    dialog.SelectionLine = SelectionLine();
    dialog.Rows = cdsDjur;
    dialog.Setup(9, 2, {});
    dialog.exec();
}

} // namespace Flinta
