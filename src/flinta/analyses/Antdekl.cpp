/*
 * The window for the declaration of animal numbers: the user picks groups, age bounds and a date,
 * and gets counts per day and the animals behind them. bbnCalcClick turns the controls into a
 * TAnimalSelection, has the snapshot fill cdsDjur, and derives cdsAntal and the footer averages
 * from it. Each change of a selection control empties both data sets and locks printing, so the
 * result shown belongs to the selection above it. The check boxes are handled as TDeclGroup bits,
 * which steer the selection, the visible columns and the report alike.
 */
#include "Antdekl.h"

#include "AnalysRapp.h"
#include "AnalysWindow.h"
#include "DataSetMem.h"
#include "DataSetModel.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "PRepDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// Bit sums of the groups: 15 for all four, 4 + 8 = 12 for heifers and males, 1 + 2 = 3 for the two
// kinds of cows.
constexpr int kBothSexes = dgAll;
constexpr int kYoung = dgKvigor | dgHandjur;
constexpr int kCows = dgMjolkkor | dgAmDikor;

// Each row holds the text, then offset, amount and unit for the lower and the upper age bound, and
// last the group bits. The unit index is 0 for days, 1 for months and 2 for years, and -1 goes
// with an empty amount. The row number is also the index in cboUrval, and ApplyPreset treats row 0
// and rows up to 4 differently, so a new row must not shift these.
constexpr TAntDeklPreset kAntDeklPresets[] = {
    {"Egen definition", 0, "", -1, 0, "", -1, kBothSexes},
    {"Ålder från och med 10 dagar, under 2 år", 1, "10", 0, 1, "2", 2, kBothSexes},
    {"Ålder från och med 10 dagar, under 6 månader", 1, "10", 0, 1, "6", 1, kBothSexes},
    {"Ålder från och med 6 månader, under 2 år", 1, "6", 1, 1, "2", 2, kBothSexes},
    {"Ålder från och med 2 år", 1, "2", 2, 0, "", -1, kBothSexes},
    {"Inkalvade hondjur", 0, "", -1, 0, "", -1, kCows},
    {"Ung- och handjur från och med 10 dagars ålder", 1, "10", 0, 0, "", -1, kYoung},
    {"Mjölkkor/amkor/dikor", 0, "", -1, 0, "", -1, kCows},
    {"Kvigor/tjurar/stutar 2 år och däröver", 1, "2", 2, 0, "", -1, kYoung},
    {"Kvigor/tjurar/stutar mellan 1 och 2 år", 1, "1", 2, 1, "2", 2, kYoung},
    {"Summa kvigor/tjurar/stutar", 0, "", -1, 0, "", -1, kYoung},
    {"Kvig-/tjur-/stutkalvar under 1 år", 0, "", -1, 1, "1", 2, kYoung},
};

// ShowCountColumns hides columns by position, so the six counts must keep this order after the
// date.
constexpr TAnalysColumn kAntalColumns[] = {
    {"DAAKT", 9, "Datum~ "},       {"ANMJKKOR", 8, "Mjölkkor"}, {"ANAMDIKOR", 8, "Am-/dikor"},
    {"ANKVIGOR", 8, "Kvigor"},     {"ANHONDJUR", 8, "Hondjur"}, {"ANHANDJUR", 8, "Handjur"},
    {"ANDJUR", 8, "Samtliga"},
};

constexpr TAnalysColumn kDeclDjurColumns[] = {
    {"DAAKT", 9, "Datum~ "},        {"IDFOR", 2, "SE/~För"},        {"IDBES", 6, "Prod~plats"},
    {"IDONR", 4, "Öron~nr"},        {"IDKONTSIFF", 1, "K~ "},       {"IDBONR", 4, "Löp~nr"},
    {"BEDJURTYP", 8, "Djurtyp~(kön)"}, {"BERAS", 8, "Ras~ "},       {"DAFOED", 9, "Född~ "},
    {"DASENKALVN", 9, "Kalvning~ "}, {"KVKALV", 2, "Kalvn~nr"},     {"ANAALDER", 4, "Ålder~dagar"},
    {"DABOKF", 9, "Bokförd~ "},     {"DAFPLUS", 9, "Första +~ "},   {"DASPLUS", 9, "Sista +~ "},
};

// The first five are stored fields and the last is calculated. DefineDeclarationFields relies on
// this by creating only the first five in its loop, while the footer averages use all six.
const char *const kCountFields[] = {"ANMJKKOR", "ANAMDIKOR", "ANKVIGOR", "ANHONDJUR", "ANHANDJUR", "ANDJUR"};

} // namespace

// Points at the static table, so the caller must not free it; count may be null.
const TAntDeklPreset *AntDeklPresets(int *count)
{
    if (count)
        *count = int(std::size(kAntDeklPresets));
    return kAntDeklPresets;
}

// Translates group bits into the sex, calving and suckler settings of the snapshot. Bits 12,
// heifers and males, give suckler mode 1, SexMode 2 turned back to 0 by the males, and CalvingMode
// 1. With all four bits the suckler filter stays off and both modes end at 0. The age bounds are
// not set here; Selection adds them.
TAnimalSelection DeclarationSelection(int boxes)
{
    const bool cows = boxes & dgMjolkkor, sucklers = boxes & dgAmDikor, heifers = boxes & dgKvigor,
               males = boxes & dgHandjur;
    TAnimalSelection s;
    // Mode 0 is for sucklers without other females, mode 1 for a selection without sucklers. When
    // sucklers are combined with cows or heifers the filter stays off.
    if (sucklers && !cows && !heifers) {
        s.SucklerFilter = true;
        s.SucklerMode = 0;
    } else if (!sucklers) {
        s.SucklerFilter = true;
        s.SucklerMode = 1;
    }
    // 2 stands for females alone and 1 for males alone; both together, or no box at all, give 0.
    s.SexMode = cows || sucklers || heifers ? 2 : 0;
    if (males)
        s.SexMode = s.SexMode == 2 ? 0 : 1;
    // Cows of either kind set 2 and heifers alone 1. Together they cancel out to 0, since both
    // calved and uncalved females are then wanted.
    s.CalvingMode = cows || sucklers ? 2 : 0;
    if (heifers)
        s.CalvingMode = s.CalvingMode == 2 ? 0 : 1;
    return s;
}

void DefineDeclarationFields(MemDataSet &counts)
{
    counts.close();
    counts.clearFields();
    counts.addField(QStringLiteral("DAAKT"), FieldType::Date);
    for (int i = 0; i < 5; ++i)
        counts.addField(QString::fromLatin1(kCountFields[i]), FieldType::Integer);
    counts.addField(QStringLiteral("IDX"), FieldType::Integer);
    counts.addCalculatedField(QStringLiteral("ANDJUR"), FieldType::Integer);
    // The total adds females and males only: cows and heifers are already part of the females and
    // would be counted twice.
    counts.OnCalcFields = [](DataSet &ds) {
        ds.setValue(QStringLiteral("ANDJUR"),
                    ds.value(QStringLiteral("ANHANDJUR")).toInt() + ds.value(QStringLiteral("ANHONDJUR")).toInt());
    };
}

// Goes through the snapshot once and sorts its animals by day, then writes one row per period,
// newest first with IDX from 1. A snapshot that is not active gives rows of zeros.
void FillDeclarationCounts(MemDataSet &counts, DataSet &snapshot, const QDate &day, int periods)
{
    struct DayCounts {
        int milk = 0, suckler = 0, heifers = 0, females = 0, males = 0;
    };
    QHash<QDate, DayCounts> byDay;
    if (snapshot.isActive()) {
        const int fDay = snapshot.fieldIndex(QStringLiteral("DAAKT"));
        const int fSex = snapshot.fieldIndex(QStringLiteral("KDKOEN"));
        const int fCalving = snapshot.fieldIndex(QStringLiteral("KVKALV"));
        const int fType = snapshot.fieldIndex(QStringLiteral("KDDJURTYP"));
        for (int r = 0; r < snapshot.recordCount(); ++r) {
            DayCounts &c = byDay[snapshot.valueAt(r, fDay).toDate()];
            const int sex = snapshot.valueAt(r, fSex).toInt();
            const QVariant calving = snapshot.valueAt(r, fCalving);
            const bool suckler = snapshot.valueAt(r, fType).toInt() == 8;
            // Every female goes into the females. No calving number makes her a heifer, and a
            // number above 0 a cow, suckler or milk by her type. A stored 0 counts in neither, so
            // the females can exceed the sum of the three groups.
            if (sex == 2) {
                ++c.females;
                if (calving.isNull())
                    ++c.heifers;
                else if (calving.toInt() > 0)
                    ++(suckler ? c.suckler : c.milk);
            } else if (sex == 1) {
                ++c.males;
            }
        }
    }
    counts.close();
    counts.open();
    for (int i = 0; i < periods; ++i) {
        // Each date is reckoned from the chosen day, not from the row before, so a short month
        // does not pull the rest along: 31 March gives 29 February in a leap year and then 31
        // January. Snapshot rows are found only if they carry exactly these dates.
        const QDate date = day.addMonths(-i);
        // A day without animals yields a default DayCounts, so it still gets a row, with zeros,
        // and takes part in the averages.
        const DayCounts c = byDay.value(date);
        counts.append();
        counts.setValue(QStringLiteral("IDX"), i + 1);
        counts.setValue(QStringLiteral("DAAKT"), date);
        counts.setValue(QStringLiteral("ANMJKKOR"), c.milk);
        counts.setValue(QStringLiteral("ANAMDIKOR"), c.suckler);
        counts.setValue(QStringLiteral("ANKVIGOR"), c.heifers);
        counts.setValue(QStringLiteral("ANHONDJUR"), c.females);
        counts.setValue(QStringLiteral("ANHANDJUR"), c.males);
        counts.post();
    }
    counts.first();
}

TAntDeklDlg::TAntDeklDlg(TMainForm &mainForm)
    : TMainChildForm(mainForm, QStringLiteral("Antalsdeklaration")), m_main(mainForm)
{
    setObjectName(QStringLiteral("AntDeklDlg"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    AntDeklDlg = this;

    cboUrval = new QComboBox(this);
    cboUrval->setObjectName(QStringLiteral("cboUrval"));
    for (const TAntDeklPreset &preset : kAntDeklPresets)
        cboUrval->addItem(QString::fromUtf8(preset.Text));
    cboUrval->setMaxVisibleItems(12);
    auto *lblUrval = new QLabel(QStringLiteral("Urval:"), this);
    lblUrval->setBuddy(cboUrval);

    auto *gbxDjur = new QGroupBox(QStringLiteral(" Djur "), this);
    chbMjolkkor = new QCheckBox(QStringLiteral("Mjölkkor"), gbxDjur);
    chbAmDikor = new QCheckBox(QStringLiteral("Am-/dikor"), gbxDjur);
    chbKvigor = new QCheckBox(QStringLiteral("Kvigor"), gbxDjur);
    chbHandjur = new QCheckBox(QStringLiteral("Tjurar/stutar"), gbxDjur);
    chbMjolkkor->setObjectName(QStringLiteral("chbMjolkkor"));
    chbAmDikor->setObjectName(QStringLiteral("chbAmDikor"));
    chbKvigor->setObjectName(QStringLiteral("chbKvigor"));
    chbHandjur->setObjectName(QStringLiteral("chbHandjur"));
    auto *djurLayout = new QVBoxLayout(gbxDjur);
    for (QCheckBox *box : {chbMjolkkor, chbAmDikor, chbKvigor, chbHandjur})
        djurLayout->addWidget(box);

    QGroupBox *gbxAlder = CreateAgeBox(this, AgeL, AgeH);

    lblDatum = new QLabel(QStringLiteral("Datum:"), this);
    daeStartDate = new TDateEdit(this);
    daeStartDate->setObjectName(QStringLiteral("daeStartDate"));
    lblDatum->setBuddy(daeStartDate);
    // Set before the signals are connected further down, so filling in today's date does not count
    // as a change by the user.
    daeStartDate->SetDate(QDate::currentDate());

    auto *gbxPeriod = new QGroupBox(QStringLiteral("Periodlängd"), this);
    rbnEnskildDag = new QRadioButton(QStringLiteral("Enskild dag"), gbxPeriod);
    rbn12man = new QRadioButton(QStringLiteral("Senaste 12 månader"), gbxPeriod);
    rbnEnskildDag->setObjectName(QStringLiteral("rbnEnskildDag"));
    rbn12man->setObjectName(QStringLiteral("rbn12man"));
    rbnEnskildDag->setChecked(true);
    auto *periodLayout = new QVBoxLayout(gbxPeriod);
    periodLayout->addWidget(rbnEnskildDag);
    periodLayout->addWidget(rbn12man);

    const TAnalysButtons buttons = CreateAnalysButtons(this);
    bbnCalc = buttons.Calc;
    bbnPrint = buttons.Print;
    bbnClose = buttons.Close;
    bbnHelp = buttons.Help;

    cdsAntal = new MemDataSet(this);
    cdsAntal->setObjectName(QStringLiteral("cdsAntal"));
    DefineDeclarationFields(*cdsAntal);
    cdsDjur = new MemDataSet(this);
    cdsDjur->setObjectName(QStringLiteral("cdsDjur"));
    DefineSnapshotFields(*cdsDjur);
    // Newest day first, the same order as the rows in cdsAntal; within a day the animals are
    // sorted by their numbers.
    cdsDjur->setIndexFieldNames(QStringLiteral("DAAKT DESC;IDBONR;IDFOR;IDBES;IDONR"));

    pclResult = new QTabWidget(this);
    pclResult->setObjectName(QStringLiteral("pclResult"));
    tshAntal = new QWidget;
    tshDjur = new QWidget;
    pclResult->addTab(tshAntal, QStringLiteral("Antal"));
    pclResult->addTab(tshDjur, QStringLiteral("Djur"));
    m_antalModel = new DataSetModel(cdsAntal, this);
    dbgAntal = new QTableView(tshAntal);
    dbgAntal->setObjectName(QStringLiteral("dbgAntal"));
    SetUpAnalysGrid(dbgAntal, m_antalModel, kAntalColumns, int(std::size(kAntalColumns)));
    FooterAntal = new TGridFooter(dbgAntal, m_antalModel, tshAntal);
    auto *antalLayout = new QVBoxLayout(tshAntal);
    antalLayout->addWidget(dbgAntal, 1);
    antalLayout->addWidget(FooterAntal);
    m_djurModel = new DataSetModel(cdsDjur, this);
    dbgDjur = new QTableView(tshDjur);
    dbgDjur->setObjectName(QStringLiteral("dbgDjur"));
    SetUpAnalysGrid(dbgDjur, m_djurModel, kDeclDjurColumns, int(std::size(kDeclDjurColumns)));
    auto *djurPage = new QVBoxLayout(tshDjur);
    djurPage->addWidget(dbgDjur);

    auto *selection = new QGridLayout;
    selection->addWidget(lblUrval, 0, 0);
    selection->addWidget(cboUrval, 0, 1, 1, 3);
    selection->addWidget(gbxDjur, 1, 0, 1, 2);
    selection->addWidget(gbxAlder, 1, 2);
    selection->addWidget(gbxPeriod, 1, 3);
    auto *dates = new QHBoxLayout;
    dates->addWidget(lblDatum);
    dates->addWidget(daeStartDate);
    dates->addStretch();
    selection->addLayout(dates, 2, 0, 1, 4);
    auto *top = new QHBoxLayout;
    top->addLayout(selection);
    top->addStretch();
    top->addLayout(buttons.Column);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pclResult, 1);

    ScaleAnalysWindow(this, mainForm);

    // activated fires only when the user picks an entry, also when it is the same one again, which
    // restores the preset. A change from code does not fire it, so ChildActivate calls ApplyPreset
    // itself.
    connect(cboUrval, &QComboBox::activated, this, [this] { cboUrvalClick(); });
    // toggled also fires when ApplyPreset sets the boxes, so one choice of preset can run
    // ClearData several times.
    for (QCheckBox *box : {chbMjolkkor, chbAmDikor, chbKvigor, chbHandjur})
        connect(box, &QCheckBox::toggled, this, [this] { ClearData(); });
    ConnectAgeBounds(this, AgeL, AgeH, [this] { ClearData(); });
    connect(daeStartDate, &QLineEdit::textChanged, this, [this] { ClearData(); });
    ConnectAnalysButtons(this, buttons, HelpContext, [this] { bbnCalcClick(); }, [this] { bbnPrintClick(); });
}

TAntDeklDlg::~TAntDeklDlg()
{
    // The grids let go of their models here, while all of them still exist; the child objects are
    // deleted only after this body, in the base class.
    dbgAntal->setModel(nullptr);
    dbgDjur->setModel(nullptr);
}

int TAntDeklDlg::Kind() const { return ckAntDeklDlg; }

void TAntDeklDlg::ChildActivate(QObject *sender)
{
    TMainChildForm::ChildActivate(sender);
    AnalysWindowActivated(m_main);
    // The first preset is applied only once, so coming back to the window keeps the user's
    // selection. The flag is set last because ApplyPreset changes controls whose signals reach
    // ClearData, which does nothing until then.
    if (!m_activated) {
        cboUrval->setCurrentIndex(0);
        ApplyPreset(0);
        m_activated = true;
    }
}

void TAntDeklDlg::closeEvent(QCloseEvent *event)
{
    AnalysWindowClosing(m_main);
    TMainChildForm::closeEvent(event);
}

// Copies a table row to the controls and decides which of them the user may change. The index must
// lie within the table; it is not checked here.
void TAntDeklDlg::ApplyPreset(int index)
{
    const TAntDeklPreset &p = kAntDeklPresets[index];
    // Rows 0 to 4 leave the choice of animals open, while from row 5 on the groups are part of the
    // definition and the boxes are locked.
    const bool boxesOpen = index <= 4;
    chbMjolkkor->setChecked(p.Boxes & dgMjolkkor);
    chbAmDikor->setChecked(p.Boxes & dgAmDikor);
    chbKvigor->setChecked(p.Boxes & dgKvigor);
    chbHandjur->setChecked(p.Boxes & dgHandjur);
    for (QCheckBox *box : {chbMjolkkor, chbAmDikor, chbKvigor, chbHandjur})
        box->setEnabled(boxesOpen);
    AgeL->Set(p.LowerOffset, QString::fromLatin1(p.LowerAmount), p.LowerUnit);
    AgeH->Set(p.UpperOffset, QString::fromLatin1(p.UpperAmount), p.UpperUnit);
    for (TAgeBoundControls *age : {AgeL, AgeH}) {
        // Only the user's own definition opens the offset boxes. Amount and unit are locked here
        // for row 0 too, whose bounds have no amount.
        age->Offset->setEnabled(index == 0);
        age->Amount->setEnabled(false);
        age->Unit->setEnabled(false);
    }
}

// Resets the result itself rather than trusting the change signals: "Inkalvade hondjur" and
// "Mjölkkor/amkor/dikor" have the same settings, so switching between them changes no control and
// ClearData would not run.
void TAntDeklDlg::cboUrvalClick()
{
    bbnPrint->setEnabled(false);
    // An empty combo box selection has index -1, which is raised to 0 to stay inside the table.
    ApplyPreset(std::max(0, cboUrval->currentIndex()));
    cdsAntal->close();
    cdsDjur->close();
    FooterAntal->Clear();
}

// The answer to every change of group, age or date. The data sets can be closed here, after a
// choice in cboUrval or before the first calculation, and are then left alone.
void TAntDeklDlg::ClearData()
{
    if (!m_activated)
        return;
    if (cdsAntal->isActive())
        cdsAntal->clear();
    if (cdsDjur->isActive())
        cdsDjur->clear();
    FooterAntal->Clear();
    bbnPrint->setEnabled(false);
}

// Returns 0 to 15; milk cows and males, for example, give 1 + 8 = 9. Locked boxes count as well,
// since only their check mark is read.
int TAntDeklDlg::CheckedGroups() const
{
    return (chbMjolkkor->isChecked() ? dgMjolkkor : 0) | (chbAmDikor->isChecked() ? dgAmDikor : 0)
           | (chbKvigor->isChecked() ? dgKvigor : 0) | (chbHandjur->isChecked() ? dgHandjur : 0);
}

TAnimalSelection TAntDeklDlg::Selection() const
{
    TAnimalSelection s = DeclarationSelection(CheckedGroups());
    s.LowerAge = AgeL->Bound();
    s.UpperAge = AgeH->Bound();
    return s;
}

void TAntDeklDlg::ShowCountColumns()
{
    const int groups = CheckedGroups();
    // The entries follow columns 1 to 6 of kAntalColumns; column 0, the date, is never hidden. The
    // females column appears with any of the three female groups. With males alone, only males and
    // the total are shown beside the date.
    const bool shown[] = {bool(groups & dgMjolkkor), bool(groups & dgAmDikor), bool(groups & dgKvigor),
                          bool(groups & (dgMjolkkor | dgAmDikor | dgKvigor)), bool(groups & dgHandjur), groups != 0};
    for (int i = 0; i < 6; ++i)
        dbgAntal->setColumnHidden(i + 1, !shown[i]);
}

void TAntDeklDlg::bbnCalcClick()
{
    // The snapshot run handles events while it works, so a second click can arrive here before the
    // first is finished.
    if (m_busy)
        return;
    if (CheckedGroups() == 0) {
        // Checked before the run, because DeclarationSelection would turn an empty choice into a
        // selection without any limit on sex or calving.
        ShowMessageBox(QStringLiteral("Djur måste väljas!"), mtInformation, mbOK, HelpContext);
        return;
    }
    if (AnalysDateMissing(daeStartDate)) {
        ShowMessageBox(QStringLiteral("Datum måste anges!"), mtInformation, mbOK, HelpContext);
        daeStartDate->setFocus();
        return;
    }
    const QDate day = daeStartDate->GetDate();
    const int periods = rbn12man->isChecked() ? 12 : 1;
    // The lambda runs only if the snapshot succeeded, and before this call returns. The counts are
    // made from cdsDjur, so they have to come after it has been filled.
    RunAnalysSnapshot(this, m_main, m_busy, QStringLiteral("Antalsdeklaration"), periods, Selection(), *cdsDjur, day,
                      day, [this, day, periods] {
                          FillDeclarationCounts(*cdsAntal, *cdsDjur, day, periods);
                          ShowCountColumns();
                          FooterAntal->SetText(QStringLiteral("DAAKT"), QStringLiteral("Medel"));
                          const int rows = cdsAntal->recordCount();
                          for (const char *field : kCountFields) {
                              const int f = cdsAntal->fieldIndex(QString::fromLatin1(field));
                              double total = 0;
                              // The average is taken over the rows, one per day counted: eleven
                              // days with 40 animals and one with 41 give 481 / 12, shown as
                              // "40,08". Hidden columns get their average as well.
                              for (int r = 0; r < rows; ++r)
                                  total += cdsAntal->valueAt(r, f).toDouble();
                              FooterAntal->SetText(QString::fromLatin1(field), AverageText(total, rows));
                          }
                          cdsDjur->first();
                          // The only place that unlocks printing, so a failed run leaves the
                          // button as it was.
                          bbnPrint->setEnabled(true);
                      });
}

// The box texts are lowered, joined and given one capital: "Mjölkkor, tjurar/stutar". The age
// bounds follow as text.
QString TAntDeklDlg::SelectionLine() const
{
    QStringList animals;
    for (QCheckBox *box : {chbMjolkkor, chbAmDikor, chbKvigor, chbHandjur})
        if (box->isChecked())
            animals << box->text().toLower();
    return FirstUpper(animals.join(QStringLiteral(", "))) + AgeSelectionText(*AgeL, *AgeH, true);
}

void TAntDeklDlg::bbnPrintClick()
{
    TPrintReportDlg dialog(this);
    dialog.SelectionLine = SelectionLine();
    dialog.Groups = CheckedGroups();
    // The tab in front decides the report: the animals with a list of days to choose from, or the
    // counts without one.
    if (pclResult->currentWidget() == tshDjur) {
        QStringList dates;
        const int f = cdsAntal->fieldIndex(QStringLiteral("DAAKT"));
        // The days come from cdsAntal, which has each calculated day once, also those without
        // animals; cdsDjur repeats a day for each animal.
        for (int r = 0; cdsAntal->isActive() && r < cdsAntal->recordCount(); ++r)
            dates << cdsAntal->valueAt(r, f).toDate().toString(Qt::ISODate);
        dialog.Rows = cdsDjur;
        dialog.Setup(9, 1, dates);
    } else {
        dialog.Rows = cdsAntal;
        dialog.Setup(9, 0, {});
    }
    dialog.exec();
}

} // namespace Flinta
