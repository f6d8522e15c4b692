/*
 * Shows the herd's animals in two read-only lists, active and departed, that share one window
 * class and differ by a flag set at construction. The flag picks the row filter, the columns, the
 * sort choices and one calculated field. Rows come from the view yr_view_harst; for them
 * ListCalcFields builds sex, calving number, parent identity and departure texts out of coded
 * fields. Grid and table keep each other on the same row, and scrolling puts the animal's text in
 * the main window's status. The table opens at construction, but the sort order is applied at the
 * first activation.
 */
#include "VisaDjur.h"

#include "AnalysControls.h"
#include "CodeTexts.h"
#include "Data.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "LumoHtmlHelp.h"
#include "Main.h"
#include "MainStatus.h"
#include "ProgramMessageBox.h"
#include "RegDialog.h"
#include "Scaler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace Flinta {

namespace {

// A field's value as the lists show it: nothing for Null, whole numbers without decimals.
QString listText(const DataSet &dataSet, const char *field)
{
    const QVariant v = dataSet.value(QString::fromLatin1(field));
    if (!v.isValid() || v.isNull())
        return QString();
    // Format 'g' with 15 digits drops trailing zeros, so 412.0 gives "412" and 2.5 gives "2.5".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Null, a field without a value and text that is not a number all count as 0, so callers that must
// tell Null from 0 read the QVariant themselves.
int listInt(const DataSet &dataSet, const char *field)
{
    const QVariant v = dataSet.value(QString::fromLatin1(field));
    return v.isNull() ? 0 : v.toInt();
}

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

// Delphi's string fields hold at most their size.
QString sized(const QString &text, int size) { return text.left(size); }

// IDKONTR, DJURTYP, ONUMMER, IDMODER and IDFADER are not read from the view but calculated, so
// their names must match those in AddListCalcFields.
constexpr TAnalysColumn kActiveColumns[] = {
    {"IDBONR", 4, "Löpnr"},
    {"IDFOR", 2, "För/SE"},
    {"IDBES", 8, "Prodplats"},
    {"IDONR", 5, "Individnr"},
    {"IDKONTR", 2, "Ktrl"},
    {"DJURTYP", 8, "Kön"},
    {"DAFOED", 10, "Födelsedatum"},
    {"DAINGANG", 10, "Inköpsdatum"},
    {"ONUMMER", 3, "Kalvn.nr"},
    {"DASENKALVN", 10, "Kalvningsdatum"},
    {"IDMODER", 21, "Moderns födelseidentitet"},
    {"IDFADER", 21, "Faderns identitet"},
};

// UTGANGSORS exists only when AddListCalcFields is called for the departed list, so this table
// cannot serve the active one.
constexpr TAnalysColumn kDepartedColumns[] = {
    {"IDBONR", 4, "Löpnr"},
    {"IDFOR", 2, "För/SE"},
    {"IDBES", 8, "Prodplats"},
    {"IDONR", 5, "Individnr"},
    {"IDKONTR", 2, "Ktrl"},
    {"DJURTYP", 8, "Kön"},
    {"UTGANGSORS", 20, "Utgångsorsak"},
    {"DAUTGANG", 10, "Utgångsdatum"},
    {"BERAS", 9, "Ras"},
    {"DAFOED", 10, "Födelsedatum"},
    {"ONUMMER", 3, "Kalvn.nr"},
    {"DASENKALVN", 10, "Kalvningsdatum"},
    {"IDMODER", 21, "Moderns födelseidentitet"},
    {"BERASM", 8, "Moderns ras"},
    {"IDFADER", 21, "Faderns identitet"},
    {"BERASF", 8, "Faderns ras"},
};

// Each item pairs a button text with the index name given to SetIndex. The position is also the
// button's id, and rgpSortClick takes item 1 to be the ear number, so both sort tables must keep
// IDONR in second place.
constexpr TListSortItem kActiveSort[] = {
    {"Löpnummer", "IDBONR"},
    {"Individnummer", "IDONR"},
    {"Identitet", "IND"},
    {"Födelsedatum", "AALDER"},
    {"Senaste kalvning", "DASENKALVN"},
};

constexpr TListSortItem kDepartedSort[] = {
    {"Löpnummer", "IDBONR"},
    {"Individnummer ", "IDONR"},
    {"Identitet", "IND"},
    {"Utgångsdatum", "DAUTGANG"},
};

} // namespace

// ---- The calculated fields ------------------------------------------------------------------

QString ListAnimalTypeText(int sex, int animalType, int calvingNumber)
{
    if (sex == 2) {
        // Type 8 is tested before the calving number, so such an animal gets the same text with or
        // without calvings. For other females 0 calvings gives "Kviga" and 1 or more "Ko"; the 99
        // for an unknown number therefore gives "Ko".
        if (animalType == 8)
            return QStringLiteral("Am-/diko");
        return calvingNumber < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
    }
    switch (animalType) {
    case 0: return QStringLiteral("Tjur");
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    // An unlisted type gives one blank, not an empty text.
    default: return QStringLiteral(" ");
    }
}

QString ListCalvingNumberText(int sex, const QVariant &calvingNumber)
{
    if (sex != 2 || !calvingNumber.isValid() || calvingNumber.isNull())
        return QString();
    const int number = calvingNumber.toInt();
    // 99 stands for an unknown number of calvings. "Okänt" has exactly the five characters
    // ListCalcFields lets through.
    return number == 99 ? QStringLiteral("Okänt") : QString::number(number);
}

QString ListParentIdentityText(const QString &association, const QString &herd, const QString &animal,
                               const QString &birthYear, const QString &sex)
{
    // A birth year alone does not make an identity. An association of blanks only counts as
    // missing, while herd and animal must be truly empty.
    if (isBlank(association) && herd.isEmpty() && animal.isEmpty())
        return QString();
    // Both hyphens are written even when a part is missing: association "DK", no herd and animal
    // "67" give "DK--67".
    QString text = association + QLatin1Char('-') + herd + QLatin1Char('-') + animal;
    // The check digit belongs to Swedish identities only; a number that is not one gives none.
    try {
        // A throw happens before anything is appended, so the text keeps what it had and the birth
        // year can still follow.
        text += SeCheckDigitText(association, herd, animal, birthYear, sex, true);
    } catch (const std::exception &) {
    }
    if (!birthYear.isEmpty())
        text += QLatin1Char('-') + birthYear;
    return text;
}

QString ListFatherText(const TListFather &f)
{
    // The father is named by the first source that is complete: station with code number, then
    // stud book number, then identity. Station "12" with code "345" gives "12-345" whatever the
    // other fields hold; a station without a code falls through.
    if (!f.Station.isEmpty() && !f.CodeNumber.isEmpty())
        return f.Station + QLatin1Char('-') + f.CodeNumber;
    // A stud book number of "0" counts as not given.
    if (!f.StudBook.isEmpty() && f.StudBook != QLatin1String("0"))
        return f.Breed + QLatin1Char('-') + f.StudBook;
    return ListParentIdentityText(f.Association, f.Herd, f.Animal, f.BirthYear, QStringLiteral("1"));
}

void AddListCalcFields(DataSet &dataSet, bool departedList)
{
    // These names must stay in step with the setValue calls in ListCalcFields. The constructor
    // adds the fields before it opens the table.
    for (const char *name : {"IDKONTR", "DJURTYP", "ONUMMER", "IDMODER", "IDFADER"})
        dataSet.addCalculatedField(QString::fromLatin1(name), FieldType::Text);
    dataSet.addCalculatedField(departedList ? QStringLiteral("UTGANGSORS") : QStringLiteral("TUT"), FieldType::Text);
}

void ListCalcFields(DataSet &ds, bool departedList, const TUtgOrsak *reasons)
{
    const int sex = listInt(ds, "KDKOEN");
    QString check;
    // An identity that the check digit routine rejects leaves the digit empty; the exception must
    // not stop the rest of the row from being calculated.
    try {
        check = SeCheckDigitText(listText(ds, "IDFOR"), listText(ds, "IDBES"), listText(ds, "IDONR"),
                                 listText(ds, "IDFAAR"), listText(ds, "KDKOEN"), false);
    } catch (const std::exception &) {
    }
    ds.setValue(QStringLiteral("IDKONTR"), sized(check, 20));
    // A Null calving number counts as 0 here, so a female without one is shown as "Kviga". The
    // longest type text, "Avelstjur", has nine characters and fits both sizes.
    ds.setValue(QStringLiteral("DJURTYP"),
                sized(ListAnimalTypeText(sex, listInt(ds, "KDDJURTYP"), listInt(ds, "KVKALV")), departedList ? 10 : 9));
    // The raw value is passed so that Null stays apart from 0: Null gives an empty cell, 0 gives
    // "0".
    ds.setValue(QStringLiteral("ONUMMER"), sized(ListCalvingNumberText(sex, ds.value(QStringLiteral("KVKALV"))), 5));
    // The sex is fixed at "2" for the mother, as ListFatherText fixes "1" for the father. Text
    // beyond 21 characters is cut from the end, so the birth year is what suffers first.
    ds.setValue(QStringLiteral("IDMODER"),
                sized(ListParentIdentityText(listText(ds, "IDFORM"), listText(ds, "IDBESM"), listText(ds, "IDONRM"),
                                             listText(ds, "IDFAARM"), QStringLiteral("2")),
                      21));
    TListFather father;
    father.Station = listText(ds, "IDTJC");
    father.CodeNumber = listText(ds, "IDKODNR");
    father.StudBook = listText(ds, "IDSTAMF");
    father.Breed = listText(ds, "BERASF");
    father.Association = listText(ds, "IDFORF");
    father.Herd = listText(ds, "IDBESF");
    father.Animal = listText(ds, "IDONRF");
    father.BirthYear = listText(ds, "IDFAARF");
    ds.setValue(QStringLiteral("IDFADER"), sized(ListFatherText(father), 21));
    const bool temporarilyOut = listText(ds, "KDAKTIV") == QLatin1String("T");
    // An animal temporarily out is in both lists: the active one marks it "X" in TUT, the departed
    // one shows it under the departure reason.
    if (!departedList) {
        ds.setValue(QStringLiteral("TUT"), temporarilyOut ? QStringLiteral("X") : QString());
        return;
    }
    QString reason;
    // Read as a QVariant because listInt would turn Null into code 0 and look up a reason for an
    // animal that has none.
    const QVariant code = ds.value(QStringLiteral("KDUTGH"));
    if (reasons && code.isValid() && !code.isNull())
        reason = reasons->OrsakText(code.toInt(), true);
    // "T-U" only fills a gap; a reason found by code goes before it.
    if (reason.isEmpty() && temporarilyOut)
        reason = QStringLiteral("T-U");
    ds.setValue(QStringLiteral("UTGANGSORS"), sized(reason, 40));
}

int SortChoiceColumns(int panelWidth, bool scalerActive, int scalerPercent)
{
    // A button gets 110 pixels plus the scaling percentage as a plain addend. A panel of 1000
    // gives 9 columns unscaled and 6 at 50 (1000 / 160).
    const int w = scalerActive ? scalerPercent + 110 : 110;
    // Never fewer than four columns, however narrow the panel. The test on w keeps a percentage of
    // -110 or lower from dividing by zero or giving a negative count.
    return std::max(4, w > 0 ? panelWidth / w : 4);
}

// ---- The windows ------------------------------------------------------------------------------

TVisaDjurDlg::TVisaDjurDlg(TMainForm &mainForm, bool departed, const QString &caption, int helpContext)
    : TMainChildForm(mainForm, caption), m_main(mainForm), m_helpContext(helpContext)
{
    setObjectName(departed ? QStringLiteral("VisaUtgDjurDlg") : QStringLiteral("VisaAktDjurDlg"));
    setWindowTitle(caption);
    if (departed)
        std::copy(std::begin(kDepartedSort), std::end(kDepartedSort), std::back_inserter(m_sortItems));
    else
        std::copy(std::begin(kActiveSort), std::end(kActiveSort), std::back_inserter(m_sortItems));

    // The table: the view of the herd connection, read only, with the list's filter.
    m_table = std::make_unique<TableDataSet>(m_main.Settings().Db().HerdConnection(), QStringLiteral("yr_view_harst"));
    m_table->setObjectName(QStringLiteral("uteViewHarst"));
    m_table->setReadOnly(true);
    // Animals temporarily out ("T") are in both lists.
    m_table->setServerFilter(departed ? QStringLiteral("KDAKTIV <> 'A'") : QStringLiteral("KDAKTIV <> 'U'"));
    // The flag must be the same here and in OnCalcFields, or the handler would write to a field
    // that was never added.
    AddListCalcFields(*m_table, departed);
    // Without a data module the reasons stay null and ListCalcFields leaves the reason texts out.
    // The handler keeps this pointer, so the list must outlive the table.
    const TUtgOrsak *reasons = DataModule1 ? &DataModule1->UtgOrsak() : nullptr;
    m_table->OnCalcFields = [departed, reasons](DataSet &ds) { ListCalcFields(ds, departed, reasons); };
    m_table->AfterScroll = [this](DataSet &) { uteViewHarstAfterScroll(); };

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    rgpSort = new QGroupBox(QStringLiteral("Sortering"), pnlTop);
    rgpSort->setObjectName(QStringLiteral("rgpSort"));
    rgpSortButtons = new QButtonGroup(this);
    m_sortLayout = new QGridLayout(rgpSort);
    for (int i = 0; i < m_sortItems.size(); ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(m_sortItems[i].Caption), rgpSort);
        button->setObjectName(QStringLiteral("rgpSort%1").arg(i));
        // The id is the index in m_sortItems, which rgpSortClick relies on.
        rgpSortButtons->addButton(button, i);
        m_sortButtons << button;
    }
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(rgpSort);
    pnlTop->installEventFilter(this);
    // Four columns is the least SortChoiceColumns gives; pnlTopResize lays the buttons out again
    // once the width allows more.
    layOutSortChoice(4);

    grid = new QTableView(this);
    grid->setObjectName(departed ? QStringLiteral("harstgrid") : QStringLiteral("dbgHarst"));
    m_model = new DataSetModel(m_table.get(), this);
    if (departed)
        SetUpAnalysGrid(grid, m_model, kDepartedColumns, int(std::size(kDepartedColumns)));
    else
        SetUpAnalysGrid(grid, m_model, kActiveColumns, int(std::size(kActiveColumns)));
    // TUT has no entry in kActiveColumns, so its heading is set separately.
    if (!departed)
        m_model->setDisplayLabel(QStringLiteral("TUT"), QStringLiteral("Tillf. ute."));
    grid->verticalHeader()->show(); // the indicator column
    grid->setShowGrid(true);
    // Grid rows count from 0 and records from 1, so row 4 is record 5. The comparison ends the
    // round trip with the connection below, which moves the grid when the table moves.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (index.isValid() && m_table->isActive() && m_table->recNo() != index.row() + 1)
            m_table->setRecNo(index.row() + 1);
    });
    connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
        // Keeps the current column; with no current cell the column is -1 and becomes 0.
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(m_model->index(row, std::max(0, grid->currentIndex().column())));
    });

    CloseBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    // idClicked comes from the user's click only, not from setChecked, so checking the first
    // button below sorts nothing.
    connect(rgpSortButtons, &QButtonGroup::idClicked, this, [this] { rgpSortClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &TVisaDjurDlg::CloseBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { Help::Context(m_helpContext); });

    auto *right = new QVBoxLayout;
    right->addWidget(CloseBtn);
    right->addWidget(HelpBtn);
    right->addStretch();
    auto *data = new QHBoxLayout;
    data->addWidget(grid, 1);
    data->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addLayout(data, 1);

    // Scaling only when the settings ask for it, to their percentage.
    auto *scaler = new TScaler(this);
    scaler->OnScale = ScalerSettingsHandler(
        TScalerSettings{m_main.Settings().ScalerActive, m_main.Settings().ScalerPercent});
    scaler->Loaded();

    // Creation: the table opened, sort item 0 chosen (its order is set at the first
    // activation).
    try {
        // A failed opening is reported but the window is still built; ChildActivate tries again
        // when it finds the table inactive.
        m_table->open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    if (!m_sortButtons.isEmpty())
        m_sortButtons.first()->setChecked(true);
}

TVisaDjurDlg::~TVisaDjurDlg()
{
    // Destroying the table must not call back into a window that is being torn down. The table
    // goes with the members, before the base class deletes the child widgets, so the grid lets go
    // of its model first.
    m_table->AfterScroll = nullptr;
    grid->setModel(nullptr);
}

// The window keeps ownership; the pointer is good only as long as the window lives.
DataSet *TVisaDjurDlg::NavDataSet() const { return m_table.get(); }

void TVisaDjurDlg::ChildActivate(QObject *sender)
{
    // This skips the whole activation, including the base class's part and the navigator.
    if (sender == &m_main && m_main.ActivatingChildren())
        return;
    try {
        // Registrations made meanwhile in other windows show up.
        if (m_table->isActive())
            RefreshTable(*m_table, true);
        else
            m_table->open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    m_main.SetNavigatorSource(m_table.get());
    m_main.FindEnabled = true;
    m_main.FindIncremental = true;
    m_main.UpdateMenuItems();
    // The index is set before first(), so the list starts at the top of the chosen order. Later
    // activations leave the order and the call to first() alone.
    if (m_firstActivation) {
        rgpSortClick();
        if (m_table->isActive())
            m_table->first();
        m_firstActivation = false;
    }
    // Called directly because an activation need not move the row, and the status may still show
    // another window's text.
    uteViewHarstAfterScroll();
    QApplication::restoreOverrideCursor();
}

void TVisaDjurDlg::closeEvent(QCloseEvent *event)
{
    // Detached first, so that closing the table cannot write to the status.
    m_table->AfterScroll = nullptr;
    m_table->close();
    // The main window holds a plain pointer to the table, which dies with this window.
    m_main.SetNavigatorSource(nullptr);
    m_main.FindEnabled = false;
    m_main.FindIncremental = false;
    TMainChildForm::closeEvent(event);
}

void TVisaDjurDlg::CloseBtnClick() { CloseChildWindow(this); }

void TVisaDjurDlg::rgpSortClick()
{
    const int item = rgpSortButtons->checkedId();
    // checkedId is -1 when no button is checked. An inactive table keeps its index as it is.
    if (item < 0 || item >= m_sortItems.size() || !m_table->isActive())
        return;
    m_main.Settings().Db().SetIndex(*m_table, QString::fromLatin1(m_sortItems[item].IndexName));
    // The main window's search starts with the ear number when the list is sorted by it.
    setProperty("sortedByEarNumber", item == 1);
}

void TVisaDjurDlg::uteViewHarstAfterScroll()
{
    if (!m_table->isActive())
        return;
    m_main.ShowStatus(listText(*m_table, "BEDJUR"), TMainStatus::ButtonFace(), Qt::black);
}

void TVisaDjurDlg::pnlTopResize()
{
    const int columns = SortChoiceColumns(pnlTop->width(), m_main.Settings().ScalerActive,
                                          m_main.Settings().ScalerPercent);
    // Resizes that leave the number of columns unchanged cost no new layout.
    if (columns != m_sortColumns)
        layOutSortChoice(columns);
}

void TVisaDjurDlg::layOutSortChoice(int columns)
{
    m_sortColumns = columns;
    // removeWidget only takes the buttons out of the layout; they stay children of the group box
    // and keep their checked state.
    for (QRadioButton *button : m_sortButtons)
        m_sortLayout->removeWidget(button);
    // Items run down the columns first, as a radio group lays them out.
    const int rows = (int(m_sortButtons.size()) + columns - 1) / columns;
    for (int i = 0; i < m_sortButtons.size(); ++i)
        m_sortLayout->addWidget(m_sortButtons[i], i % rows, i / rows);
}

void TVisaDjurDlg::resizeEvent(QResizeEvent *event)
{
    TMainChildForm::resizeEvent(event);
    pnlTopResize();
}

bool TVisaDjurDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Catches changes of the panel's own size. The event is passed on, so the panel still handles
    // it itself.
    if (watched == pnlTop && event->type() == QEvent::Resize)
        pnlTopResize();
    return TMainChildForm::eventFilter(watched, event);
}

TVisaAktDjurDlg::TVisaAktDjurDlg(TMainForm &mainForm)
    : TVisaDjurDlg(mainForm, false, QStringLiteral("Visa aktiva djur"), HelpContext)
{
}

int TVisaAktDjurDlg::Kind() const { return ckVisaAktDjurDlg; }

TVisaAktDjurDlg *TVisaAktDjurDlg::Open(TMainForm &mainForm)
{
    // The kind must be the one Kind() returns. The constructor call is handed over as a function,
    // so no window is built unless BringOrShowChild asks for it.
    return BringOrShowChild<TVisaAktDjurDlg>(mainForm, ckVisaAktDjurDlg,
                                             [&mainForm] { return new TVisaAktDjurDlg(mainForm); });
}

TVisaUtgDjurDlg::TVisaUtgDjurDlg(TMainForm &mainForm)
    : TVisaDjurDlg(mainForm, true, QStringLiteral("Visa utgånga djur"), HelpContext)
{
}

int TVisaUtgDjurDlg::Kind() const { return ckVisaUtgDjurDlg; }

TVisaUtgDjurDlg *TVisaUtgDjurDlg::Open(TMainForm &mainForm)
{
    return BringOrShowChild<TVisaUtgDjurDlg>(mainForm, ckVisaUtgDjurDlg,
                                             [&mainForm] { return new TVisaUtgDjurDlg(mainForm); });
}

} // namespace Flinta
