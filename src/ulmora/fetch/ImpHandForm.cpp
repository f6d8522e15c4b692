/*
 * Shows the stored milk-recording rows of one tab and one status at a time, with a grid for the
 * list and a panel for the current row. The constructor builds the widgets but selects no rows;
 * SetStatusFilter or a tab change runs tctHandChange, which filters and opens the tab's table,
 * binds the navigator to it and swaps the panels. Row moves arrive in RowChanged, which calls
 * ShowRecord unless Busy says a tab change is running. ShowRecord lets m_driver load the row and
 * copies it into the fields. Closing lifts the filters again, because the tables belong to the
 * shared TDMU.
 */
#include "ImpHandForm.h"

#include "AdisLines.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "ExchangeItems.h"
#include "GridUtils.h"
#include "HandKorrControls.h"
#include "HandKorrKinds.h"
#include "ImportGrids.h"
#include "ManSys.h"
#include "SwedishFormat.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"
#include "UlmRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// The tab captions in kind order.
const char *const kFetchedTabCaptions[3] = {"Provmjölkning besättning", "Provmjölkning individ",
                                            "Aktuella djuruppgifter"};

// A day number of the exchange as "yyyy-mm-dd"; a missing (negative) value as nothing.
QString fetchedDateText(double day)
{
    // Only a negative day counts as missing; day 0 is still converted to a date.
    return day < 0 ? QString() : Adis::NumberToDate(day).toString(QStringLiteral("yyyy-MM-dd"));
}

// The same rule for whole numbers: -1 gives an empty text, while 0 is a real value and gives "0".
QString fetchedIntText(int value) { return value < 0 ? QString() : QString::number(value); }

// Sets the text without letting textChanged out, so filling the panel from a row cannot look like
// an edit to whatever listens to the field.
void showFetched(QLineEdit *field, const QString &text)
{
    const QSignalBlocker block(field);
    field->setText(text);
}

} // namespace

// The order of the steps matters: the grids need gridArea from the frame, and the parent panes are
// appended to the layout that createKindPanels makes. The tab signal is connected last, when all
// the widgets it leads to exist.
TImpHandForm::TImpHandForm(TMainForm &mainForm, TDMU &dmu, TGlobals &globals)
    : TMainChildForm(mainForm, QStringLiteral("Dravelluppgifter")), m_mainForm(mainForm), m_dmu(dmu),
      m_globals(globals)
{
    setObjectName(QStringLiteral("ImpHandForm"));
    const TTabbedGridFrame frame = BuildTabbedGridFrame(this);
    tctHand = frame.tabs;
    pnlEdit = frame.editPanel;
    gridArea = frame.grids;

    m_driver = std::make_unique<TManSys>(m_globals.Db().HerdConnection());
    createGrids();
    createKindPanels();
    createParentPanes();

    // The window opens over the whole work area.
    resize(std::max(m_mainForm.ChildAreaWidth(), 200), std::max(m_mainForm.ChildAreaHeight(), 200));
    // 0x7 sets bits 0, 1 and 2, so all three kinds get a tab.
    BuildTabs(0x7);
    m_dmu.SetMilkTablesActive(true);
    m_dmu.FetchedDataView = this;
    // A source that is already set is kept. The function can stay in m_dmu after this window is
    // gone, so it captures a guarded pointer to the main window and not this; once the main window
    // is destroyed it returns null.
    if (!m_dmu.NavigatorSource) {
        QPointer<TMainForm> main(&mainForm);
        m_dmu.NavigatorSource = [main]() -> DataSet * { return main ? main->NavigatorSource() : nullptr; };
    }
    connect(tctHand, &QTabBar::currentChanged, this, [this] { tctHandChange(); });
}

// closeEvent clears the view too; this covers a window that is destroyed without being closed. The
// comparison leaves the registration alone when another view has taken it over.
TImpHandForm::~TImpHandForm()
{
    if (m_dmu.FetchedDataView == this)
        m_dmu.FetchedDataView = nullptr;
}

// ---- Child-window protocol ------------------------------------------------------------------

DataSet *TImpHandForm::NavDataSet() const { return KindTable(CurrentKind()); }

// Takes over the main window's tools when this window becomes the active one. The old binding is
// dropped before the base class runs, and the delete tool is set after it from the current status:
// 2 enables it, 0 disables it.
void TImpHandForm::ChildActivate(QObject *sender)
{
    // A relay of the program's own activation changes nothing, the binding included.
    if (Closing() || (sender == &m_mainForm && m_mainForm.ActivatingChildren()))
        return;
    // The milk tables are not the previous window's tables: the navigator does not look
    // for that window's row in them.
    m_mainForm.ForgetBoundForm(m_mainForm.BoundForm());
    TMainChildForm::ChildActivate(sender);
    m_mainForm.SetShowTools(0);
    m_mainForm.EnableEditTools(DeleteAllowed() ? 2 : 0);
    m_mainForm.UpdateMenuState();
}

// Activated limits the disabling to the first show. A later show event must leave the panels as
// ShowRecord set them, or the fields of a current row would turn disabled.
void TImpHandForm::showEvent(QShowEvent *event)
{
    TMainChildForm::showEvent(event);
    if (Activated)
        return;
    Activated = true;
    DisablePanelControls(pnlEdit);
}

// The navigator is unbound and the view unregistered before the filters are lifted and the tables
// closed, so that those table changes are not reported to a window that is going away.
void TImpHandForm::closeEvent(QCloseEvent *event)
{
    m_mainForm.CheckBrowseMode();
    // The navigator lets go of the milk tables before they close, also when the frame
    // forgot this window's binding first.
    if (m_mainForm.BoundForm() == this || m_mainForm.ActiveChild() == this)
        m_mainForm.UnbindNavigator();
    m_mainForm.SetEditTools(0);
    m_mainForm.SetShowTools(0);
    m_mainForm.ShowStatButtons(0, false);
    if (m_dmu.FetchedDataView == this)
        m_dmu.FetchedDataView = nullptr;
    // The fetch and the print central open the same tables: they find them unfiltered.
    for (int kind : {fkHerdTests, fkAnimalTests, fkCurrentAnimals}) {
        // All three tables are reset and not just the current one, because each tab that was
        // visited left its own filter behind.
        SetFilterActive(*KindTable(kind), false);
        SetFilterText(*KindTable(kind), QString());
    }
    m_dmu.SetMilkTablesActive(false);
    TMainChildForm::closeEvent(event);
}

// ---- Grids ------------------------------------------------------------------------------------

QTableView *TImpHandForm::addGrid(const QString &name, TableDataSet *table,
                                  const QList<std::tuple<const char *, int, const char *>> &columns)
{
    QTableView *grid = NewReadOnlyGrid(gridArea, name);
    // The grid is the model's parent, so the two are destroyed together.
    auto *model = new DataSetModel(table, grid);
    QStringList fields, selected;
    // Each tuple holds the field, the width in characters and the title. The fields keep the order
    // of the list, which is why index i can serve as the column number when the widths are set
    // further down. The titles are read as UTF-8 because they hold Swedish letters.
    for (const auto &[field, width, title] : columns) {
        const QString fieldName = QString::fromLatin1(field);
        fields << fieldName;
        model->setDisplayLabel(fieldName, QString::fromUtf8(title));
        selected << BuildGridSelectedEntry(fieldName, width, QString::fromUtf8(title), true, QString());
    }
    model->setColumns(fields);
    grid->setModel(model);
    SetGridSelected(grid, selected);
    // Turns characters into pixels with 8 pixels to spare: a width of 10 at an average of 7 pixels
    // gives 10 * 7 + 8 = 78.
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (int i = 0; i < columns.size(); ++i)
        grid->setColumnWidth(i, std::get<1>(columns.at(i)) * charWidth + 8);
    gridArea->addWidget(grid);
    // m_syncingGrid is shared by the three grids and by tctHandChange, which holds it true while
    // it sets the grid's row itself.
    FollowDataSetRow(grid, model, table, m_syncingGrid);
    return grid;
}

// The columns are named here and not read from the tables, so this can run before the constructor
// activates the milk tables.
void TImpHandForm::createGrids()
{
    wdgBesPm = addGrid(QStringLiteral("wdgBesPm"), m_dmu.uteBesPmRes,
                       {{"DAPROVN", 10, "Datum"},
                        {"IDPNR", 10, "Nr"},
                        {"ANKOR", 10, "Antal djur"},
                        {"VIKGMJKDY", 10, "Mjölk, kg"},
                        {"VIFETTDY", 10, "Fett, kg"},
                        {"VIPROTDY", 10, "Protein, kg"},
                        {"MECELL", 10, "Celltal"}});
    wdgIndPm = addGrid(QStringLiteral("wdgIndPm"), m_dmu.uteIndPmRes,
                       {{"DAPROVN", 10, "Datum"},
                        {"IDPNR", 10, "Nr"},
                        {"IDFODID", 15, "Födelseidentitet"},
                        {"IDLOPNR", 6, "Löp nr"},
                        {"KDAVKAST", 10, "Avk kod"},
                        {"VIKGMJKDY", 12, "Mjölk, kg/dygn"},
                        {"VIKGECMDY", 12, "ECM, kg/dygn"},
                        {"PCFETT", 10, "Fetthalt"},
                        {"PCPROT", 10, "Proteinhalt"},
                        {"ANCELL", 10, "Okorr celltal"}});
    wdgAktDjUpp = addGrid(QStringLiteral("wdgAktDjUpp"), m_dmu.uteAktDvUpp,
                          {{"IDFODID", 15, "Födelseidentitet"},
                           {"IDLOPNR", 6, "Löpnr"},
                           {"BENAMN", 24, "Namn"},
                           {"KDRAS", 10, "Ras"},
                           {"IDKOEN", 10, "Kön"},
                           {"STAMBNR", 10, "Stamboksnr"},
                           {"DAFOED", 10, "Födelsedatum"},
                           {"DAING", 10, "Ingångsdatum"},
                           {"FAFODID", 15, "Fader"},
                           {"MOFODID", 15, "Moder"}});
}

// Gives null for a number that is no kind, such as the -1 of CurrentKind when no tab is selected.
// tctHandChange and ShowRecord rely on that null to stop early.
TableDataSet *TImpHandForm::KindTable(int kind) const
{
    switch (kind) {
    case fkHerdTests: return m_dmu.uteBesPmRes;
    case fkAnimalTests: return m_dmu.uteIndPmRes;
    case fkCurrentAnimals: return m_dmu.uteAktDvUpp;
    default: return nullptr;
    }
}

// Has to pair each kind with the grid that createGrids built on the same kind's table, or the
// selected row and the shown record would come apart.
QTableView *TImpHandForm::KindGrid(int kind) const
{
    switch (kind) {
    case fkHerdTests: return wdgBesPm;
    case fkAnimalTests: return wdgIndPm;
    case fkCurrentAnimals: return wdgAktDjUpp;
    default: return nullptr;
    }
}

// ---- Detail panels -------------------------------------------------------------------------------

QWidget *TImpHandForm::addCell(QWidget *row, const QString &caption, QWidget *field, int width)
{
    auto *cell = new QWidget(row);
    // The cell and the label take their names from the field, so callers must name the field
    // before they pass it in.
    cell->setObjectName(QStringLiteral("cell") + field->objectName());
    auto *v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    auto *label = new QLabel(caption, cell);
    label->setObjectName(QStringLiteral("lbl") + field->objectName());
    v->addWidget(label);
    field->setParent(cell);
    field->setFixedWidth(width);
    v->addWidget(field);
    v->addStretch(1); // label and field stay together at the top of a taller row
    // The row ends in a stretch, and count() - 1 puts the cell just before it. A new row has a
    // count of 1, so the first cell goes to index 0; the next finds 2 and goes to index 1. The
    // cells thus line up from the left in call order. The cast requires a row that is laid out by
    // a QHBoxLayout.
    static_cast<QHBoxLayout *>(row->layout())->insertWidget(row->layout()->count() - 1, cell);
    m_cellOf.insert(field, cell);
    return cell;
}

QLineEdit *TImpHandForm::addEdit(QWidget *row, const char *name, const char *caption, int width, bool numbers)
{
    auto *field = new QLineEdit(row);
    field->setObjectName(QString::fromLatin1(name));
    addCell(row, QString::fromUtf8(caption), field, width);
    if (numbers)
        numbersOnly(field);
    return field;
}

QWidget *TImpHandForm::CellOf(QWidget *field) const { return m_cellOf.value(field); }

// A field that never went through addCell has no cell and is passed over.
void TImpHandForm::setCellVisible(QWidget *field, bool visible)
{
    if (QWidget *cell = CellOf(field))
        cell->setVisible(visible);
}

// Both steps are needed: the filter brings the field's events here, and the property is what
// eventFilter tests before it refuses a key.
void TImpHandForm::numbersOnly(QWidget *field)
{
    field->installEventFilter(this);
    field->setProperty("numbersOnly", true);
}

bool TImpHandForm::eventFilter(QObject *watched, QEvent *event)
{
    // Number fields refuse any other printable character, with a beep.
    if (event->type() == QEvent::KeyPress && watched->property("numbersOnly").toBool()) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without a printable character, such as Backspace and the arrows, must get through
        // for editing to work. A letter, a minus sign or a space is printable but no digit, and
        // returning true keeps it from the field.
        if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    return TMainChildForm::eventFilter(watched, event);
}

void TImpHandForm::createKindPanels()
{
    auto *layout = new QVBoxLayout(pnlEdit);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    auto newRow = [&](const QString &name) {
        auto *row = new QWidget(pnlEdit);
        row->setObjectName(name);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        h->addStretch(1);
        layout->addWidget(row);
        return row;
    };
    auto edit = [this](QWidget *row, const char *name, const char *caption, int width, bool numbers) {
        return addEdit(row, name, caption, width, numbers);
    };

    pnlBesPM = newRow(QStringLiteral("pnlBesPM"));
    edtDatumBes = edit(pnlBesPM, "edtDatumBes", "Datum", 80, false);
    edtNrBes = edit(pnlBesPM, "edtNrBes", "Nr", 40, true);
    edtAntalDjur = edit(pnlBesPM, "edtAntalDjur", "Antal djur", 60, true);

    pnlIndPM = newRow(QStringLiteral("pnlIndPM"));
    edtDatumInd = edit(pnlIndPM, "edtDatumInd", "Datum", 80, false);
    edtNrInd = edit(pnlIndPM, "edtNrInd", "Nr", 40, true);
    edtLopNrInd = edit(pnlIndPM, "edtLopNrInd", "Löpnr", 49, true);
    edtDygnsmjolk = edit(pnlIndPM, "edtDygnsmjolk", "Dygnsmjölk, kg", 80, false);
    lblFodIdInd = new QLabel(QStringLiteral("Hondjurets födelseid: "), pnlIndPM);
    lblFodIdInd->setObjectName(QStringLiteral("lblFodIdInd"));
    // A bare label without a cell, placed in the same way as the cells: four cells and the stretch
    // make a count of 5, so it lands at index 4.
    static_cast<QHBoxLayout *>(pnlIndPM->layout())->insertWidget(pnlIndPM->layout()->count() - 1, lblFodIdInd);

    pnlDjurEdit = newRow(QStringLiteral("pnlDjurEdit"));
    pnlDjurEdit->setFixedHeight(81);
    edtFodDatum = edit(pnlDjurEdit, "edtFodDatum", "Födelsedatum", 80, false);
    edtKoen = edit(pnlDjurEdit, "edtKoen", "Kön", 30, true);
    edtSeFor = edit(pnlDjurEdit, "edtSeFor", "SE/För", 40, false);
    edtBes = edit(pnlDjurEdit, "edtBes", "Prod plats", 54, true);
    edtOnr = edit(pnlDjurEdit, "edtOnr", "Öronnr", 49, true);
    edtLopNr = edit(pnlDjurEdit, "edtLopNr", "Löpnr", 49, true);
    edtNamn = edit(pnlDjurEdit, "edtNamn", "Namn", 120, false);
    edtFadRas = edit(pnlDjurEdit, "edtFadRas", "Ras", 30, true);
    edtModRas = edit(pnlDjurEdit, "edtModRas", "x", 30, true);
    edtKalvNr = edit(pnlDjurEdit, "edtKalvNr", "Kalvn nr", 40, true);
    edtIngDatum = edit(pnlDjurEdit, "edtIngDatum", "Ingångsdatum", 80, false);
}

// The rows of all kinds lie in the one pnlEdit, so showing a kind also means hiding the others. A
// current animal takes three panels, its own and those of the two parents.
void TImpHandForm::showPanelsOf(int kind)
{
    pnlBesPM->setVisible(kind == fkHerdTests);
    pnlIndPM->setVisible(kind == fkAnimalTests);
    for (QWidget *panel : {pnlDjurEdit, pnlFader, pnlModer})
        panel->setVisible(kind == fkCurrentAnimals);
    if (QTableView *grid = KindGrid(kind))
        gridArea->setCurrentWidget(grid);
}

// ---- Tabs and the status filter ---------------------------------------------------------------------

void TImpHandForm::BuildTabs(unsigned kindMask)
{
    // Removing and adding tabs moves the current index; with the signals blocked no table is
    // loaded for the steps in between. A caller that rebuilds the tabs later has to run
    // tctHandChange itself to show the new current tab.
    const QSignalBlocker block(tctHand);
    while (tctHand->count() > 0)
        tctHand->removeTab(0);
    for (int kind : {fkHerdTests, fkAnimalTests, fkCurrentAnimals})
        if (kindMask & (1u << kind)) {
            const int index = tctHand->addTab(QString::fromUtf8(kFetchedTabCaptions[kind]));
            // The kind travels with the tab because the index need not equal it: a mask of 0x6
            // leaves out kind 0, and tab 0 then holds kind 1.
            tctHand->setTabData(index, kind);
        }
}

int TImpHandForm::CurrentKind() const { return KindOfTab(tctHand->currentIndex()); }

// Gives -1 outside the range of tabs, which covers the current index of -1 that an empty tab bar
// has.
int TImpHandForm::KindOfTab(int index) const
{
    if (index < 0 || index >= tctHand->count())
        return -1;
    return tctHand->tabData(index).toInt();
}

void TImpHandForm::SetStatusFilter(int filterCode)
{
    // Set before the reload, because tctHandChange builds the filter text from it and
    // DeleteAllowed reads it.
    StatusFilter = StatusOfFilterCode(filterCode);
    tctHandChange();
    if (DeleteAllowed())
        m_mainForm.EnableEditTools(2);
    if (!Busy)
        ShowRecord();
}

void TImpHandForm::tctHandChange()
{
    // Filtering, opening and refreshing can move the table's current row. While Busy is true
    // RowChanged ignores such moves, and the row is shown once at the end. The rollback restores
    // the former value on the early return as well.
    const QScopedValueRollback<bool> busy(Busy, true);
    DisablePanelControls(pnlEdit);
    const int kind = CurrentKind();
    TableDataSet *table = KindTable(kind);
    if (!table)
        return;
    // The status is our own number: the filter text holds no outside input.
    SetFilterText(*table, QStringLiteral("KDFELSTAT = ") + QString::number(StatusFilter));
    // The filter is complete before a closed table is opened, so the table opens with the chosen
    // status alone. With StatusFilter 2 the text reads KDFELSTAT = 2.
    SetFilterActive(*table, true);
    if (!table->isActive())
        table->open();
    RefreshTable(*table, true);
    m_mainForm.ForgetBoundForm(this);
    m_mainForm.BindNavigatorTo(this, table, 1, 2);
    m_mainForm.SetEditTools(2);
    m_mainForm.SetShowTools(0);
    // Transferred rows stay: the delete tool is only enabled for the other statuses.
    m_mainForm.EnableEditTools(DeleteAllowed() ? 2 : 0);
    showPanelsOf(kind);
    // recNo counts from 1 and the model's rows from 0, so record 1 selects row 0. A recNo of 0 or
    // less leaves the grid's selection alone.
    if (table->recNo() > 0) {
        const QScopedValueRollback<bool> syncing(m_syncingGrid, true);
        QTableView *grid = KindGrid(kind);
        grid->setCurrentIndex(grid->model()->index(table->recNo() - 1, 0));
    }
    // Called directly, since RowChanged would do nothing while Busy is still true.
    ShowRecord();
}

void TImpHandForm::RowChanged()
{
    if (!Busy)
        ShowRecord();
}

// ---- Showing the current row ----------------------------------------------------------------------------

void TImpHandForm::ShowRecord()
{
    const int kind = CurrentKind();
    TableDataSet *table = KindTable(kind);
    // findChildren searches all levels, so the loop below reaches the fields of every kind and
    // also the inner line edits of the editable parent boxes. For a current animal ShowParents
    // then resets the breeds and the parent tabs as well.
    if (!table || !table->isActive() || table->isEmpty()) {
        // No row: the fields of the last one go, and the panels stay disabled.
        for (QLineEdit *field : pnlEdit->findChildren<QLineEdit *>())
            showFetched(field, QString());
        lblFodIdInd->setText(QStringLiteral("Hondjurets födelseid: "));
        if (kind == fkCurrentAnimals)
            ShowParents(QString(), QString());
        DisablePanelControls(pnlEdit);
        return;
    }
    // Comes before the show methods, because ShowParents disables the sire and dam fields again;
    // in the opposite order they would end up open for input.
    EnablePanelControls(pnlEdit);
    switch (kind) {
    case fkHerdTests: showHerdTest(); break;
    case fkAnimalTests: showAnimalTest(); break;
    case fkCurrentAnimals: showCurrentAnimal(); break;
    default: break;
    }
}

void TImpHandForm::showHerdTest()
{
    if (m_driver->LoadRecord(16) != 16)
        return;
    // The static_cast is only valid for the record number just loaded: 16 goes with TDDBesMjUpp,
    // as 15 and 14 go with the types in the two methods below.
    const auto &record = static_cast<const TDDBesMjUpp &>(*m_driver->Record(16));
    showFetched(edtDatumBes, fetchedDateText(record.GetEventDate()));
    showFetched(edtNrBes, fetchedIntText(record.GetTestNumber()));
    showFetched(edtAntalDjur, fetchedIntText(record.GetCowCount()));
}

// The animal's identity goes into a label and not a field, so the caption is written again with it
// for each row. A negative milk weight counts as missing and is shown as nothing.
void TImpHandForm::showAnimalTest()
{
    if (m_driver->LoadRecord(15) != 15)
        return;
    const auto &record = static_cast<const TDDIndPrMjUpp &>(*m_driver->Record(15));
    showFetched(edtDatumInd, fetchedDateText(record.GetEventDate()));
    showFetched(edtNrInd, fetchedIntText(record.GetTestNumber()));
    showFetched(edtLopNrInd, fetchedIntText(record.GetRunningNumber()));
    lblFodIdInd->setText(QStringLiteral("Hondjurets födelseid: ") + record.GetAnimalId());
    const double milk = record.GetMilkKgPerDay();
    showFetched(edtDygnsmjolk, milk < 0 ? QString() : SwedishFormat::Number(milk, 1));
}

void TImpHandForm::showCurrentAnimal()
{
    if (m_driver->LoadRecord(14) != 14)
        return;
    const auto &record = static_cast<const TDDAktDjUppDV &>(*m_driver->Record(14));
    showFetched(edtFodDatum, fetchedDateText(record.GetBirthDate()));
    showFetched(edtKoen, fetchedIntText(record.ItemInt(20)));
    QString country, herd, number;
    // The record holds the identity as one text, while the panel has a field for each part:
    // country, herd and ear number.
    TDDItems::SplitIdText(record.GetAnimalId(), country, herd, number);
    showFetched(edtSeFor, country);
    showFetched(edtBes, NormalizeIntText(herd));
    showFetched(edtOnr, NormalizeIntText(number));
    showFetched(edtLopNr, fetchedIntText(record.GetRunningNumber()));
    // The sire's and the dam's breed; a file that gives neither gives the animal's own
    // breed, the one the grid shows, and that stands in the first box.
    const bool parentBreeds = record.GetSireBreed() >= 0 || record.GetDamBreed() >= 0;
    // Sire breed 1 and dam breed 2 give "1" and "2". A missing sire breed beside dam breed 2
    // leaves the first box empty, since one known parent is enough to keep the animal's own breed
    // out. With neither known, the first box gets item 114 and the second stays empty.
    showFetched(edtFadRas, fetchedIntText(parentBreeds ? record.GetSireBreed() : record.ItemInt(114)));
    showFetched(edtModRas, fetchedIntText(record.GetDamBreed()));
    showFetched(edtIngDatum, fetchedDateText(record.GetArrivalDate()));
    showFetched(edtNamn, record.GetAnimalName());
    showFetched(edtKalvNr, fetchedIntText(record.GetLactationNumber()));
    ShowParents(record.GetSireId(), record.GetDamId());
}

} // namespace Ulmora
