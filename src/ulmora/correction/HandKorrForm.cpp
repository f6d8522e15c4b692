/*
 * Lets the user correct imported herd events by hand, with one tab per kind of event, a grid of
 * its rows and a panel of edit fields. A tab click first runs tctHandChanging, which may refuse
 * because of pending edits, then tctHandChange, which filters the kind's import table by
 * ShownStatus, binds the main window's navigator to it and shows grid and row. m_shownKind names
 * the kind the fields belong to and lags behind the tab bar until the change is accepted. Several
 * kinds share a table and some share a grid, so the filter decides which rows appear. The tables
 * are activated in the constructor and released in closeEvent, after SaveEdits has agreed.
 */
#include "HandKorrForm.h"

#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "GridUtils.h"
#include "ImportGrids.h"
#include "LumoHtmlHelp.h"
#include "ManSys.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"
#include "UlmRoutines.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// Clears a flag on every way out of the block.
class TFlagGuard {
public:
    // The guard clears the flag rather than restoring its earlier value: if two guards are nested
    // on one flag, the inner one leaves it false for the rest of the outer block. It keeps a
    // reference, so the flag must outlive it.
    explicit TFlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TFlagGuard() { m_flag = false; }
    // A copy would clear the flag when it dies, while the first guard's block is still running.
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &m_flag;
};

using TColumns = QList<QPair<QString, QString>>;

} // namespace

// The order counts: the frame supplies the tab bar, the edit panel and the grid area that the
// grids and panels are put into, and the tab bar is connected last, so nothing done while building
// reaches the change handling.
THandKorrForm::THandKorrForm(TMainForm &mainForm, TDMU &dmu, TGlobals &globals)
    : TMainChildForm(mainForm, QStringLiteral("Korrigera händelser")), m_mainForm(mainForm), m_dmu(dmu),
      m_globals(globals)
{
    setObjectName(QStringLiteral("HandKorrForm"));
    Help::BindF1(this, 47);
    resize(201, 27);

    const TTabbedGridFrame frame = BuildTabbedGridFrame(this);
    tctHand = frame.tabs;
    pnlEdit = frame.editPanel;
    gridArea = frame.grids;

    m_work = std::make_unique<TManSys>(m_globals.Db().HerdConnection());
    m_reference = std::make_unique<TManSys>(m_globals.Db().HerdConnection());

    createGrids();
    createPanels();

    ShownStatus = isErroneous;
    RecordShown = FieldEdited = Activated = TabChanging = false;
    BuildTabs(KindsOfTabPositions(m_globals.AllowedCorrectionTabs()));
    m_dmu.SetImportTablesActive(true);
    m_dmu.CorrectionWindow = this;
    // A source that is already set is kept. The function can outlive this window and the main
    // window, so it holds the main window through a QPointer and yields null once that is gone.
    if (!m_dmu.NavigatorSource) {
        QPointer<TMainForm> main(&mainForm);
        m_dmu.NavigatorSource = [main]() -> DataSet * { return main ? main->NavigatorSource() : nullptr; };
    }

    // currentChanged arrives when the bar has already moved, so the change can't be prevented,
    // only undone. Until tctHandChange runs, m_shownKind still names the kind that was left, and
    // that is how the way back is found.
    connect(tctHand, &QTabBar::currentChanged, this, [this](int index) {
        if (m_revertingTab || TabChanging)
            return;
        if (!tctHandChanging()) {
            // The pending changes could not be saved: back to the tab of the shown kind.
            const QSignalBlocker block(tctHand);
            TFlagGuard reverting(m_revertingTab);
            // Tabs are matched by kind, not by position. With the shown kind on tab 1 and a click
            // on tab 2, index is 2 and the loop sets the bar back to 1; fields and filter were not
            // touched, so nothing needs reloading.
            for (int i = 0; i < tctHand->count(); ++i)
                if (i != index && KindOfTab(i) == m_shownKind)
                    tctHand->setCurrentIndex(i);
            return;
        }
        tctHandChange();
    });
}

THandKorrForm::~THandKorrForm()
{
    // The pointer is cleared only while it still names this window; one that a later correction
    // window has set stays.
    if (m_dmu.CorrectionWindow == this)
        m_dmu.CorrectionWindow = nullptr;
}

// ---- Child-window protocol ----------------------------------------------------------------------

DataSet *THandKorrForm::NavDataSet() const
{
    // During an undecided tab change this is still the table of the kind being left, since
    // CurrentKind prefers m_shownKind to the tab bar. Null when there is no kind at all.
    const int kind = CurrentKind();
    return kind < 0 ? nullptr : KindDataSet(kind);
}

void THandKorrForm::ChildActivate(QObject *sender)
{
    // A relay of the program's own activation changes nothing, the binding included.
    if (Closing() || (sender == &m_mainForm && m_mainForm.ActivatingChildren()))
        return;
    // The import tables hold different rows: the navigator is not to look for the
    // previous window's row in them.
    m_mainForm.ForgetBoundForm(m_mainForm.BoundForm());
    // The old binding has to be forgotten before the base class handles the activation.
    // FormActivate follows on each activation but does its work only once.
    TMainChildForm::ChildActivate(sender);
    UpdateMainButtons();
    FormActivate();
}

void THandKorrForm::showEvent(QShowEvent *event)
{
    TMainChildForm::showEvent(event);
    FormActivate();
}

void THandKorrForm::FormActivate()
{
    // Both showEvent and ChildActivate call this, in whichever order they come; the first call
    // does the work. The flag is set before the work starts, so a call arriving in the middle of
    // it returns at once.
    if (Activated)
        return;
    Activated = true;
    DisablePanelControls(pnlEdit);
    UpdateTabCaptions();
    m_globals.LoadTechnicianNumbers();
}

bool THandKorrForm::SaveEdits()
{
    // A row the farmer changed is saved as when he leaves it for another row; only a row
    // that could not be written keeps him here, with what he typed.
    if (!RecordShown || ShownStatus == isTransferred || !HasChanges())
        return true;
    // m_writeFailed is read straight after the save and is the only outcome that makes this return
    // false. Callers may therefore take true as leave to go on, also when there was nothing to
    // write.
    SaveRecord(false);
    if (m_writeFailed)
        return false;
    RecordShown = false; // what the fields show is stored now
    return true;
}

// The save comes before anything is taken down, so a refused close leaves the binding, filter,
// tables and buttons as they were. After that the order is fixed: navigator off, filter off,
// tables inactive, and the base class last.
void THandKorrForm::closeEvent(QCloseEvent *event)
{
    // Another command may close the window while a correction waits in the fields.
    if (!SaveEdits()) {
        event->ignore();
        return;
    }
    RecordShown = false;
    m_mainForm.CheckBrowseMode();
    // The navigator lets go of the import tables before they close, also when the frame
    // forgot this window's binding first.
    if (m_mainForm.BoundForm() == this || m_mainForm.ActiveChild() == this)
        m_mainForm.UnbindNavigator();
    m_mainForm.SetEditTools(0);
    m_mainForm.SetShowTools(0);
    m_mainForm.ShowStatButtons(0, true);
    // Cleared on closing already, not just in the destructor, because a closed window object can
    // exist for some time before it is deleted.
    if (m_dmu.CorrectionWindow == this)
        m_dmu.CorrectionWindow = nullptr;
    // The posting and the exchange open the same tables: they find them without this
    // window's filters.
    m_dmu.SetImportFilter(QString());
    m_dmu.SetImportTablesActive(false);
    TMainChildForm::closeEvent(event);
}

// ---- Grids --------------------------------------------------------------------------------------

QTableView *THandKorrForm::addGrid(const QString &name, DataSet *dataSet, const TColumns &columns,
                                   bool importedFirst, bool statusAfterLopNr)
{
    // Field list and Selected entries are filled in one pass by the same lambda, so model and grid
    // agree on the order of columns. importedFirst merely swaps the two dates of the status group;
    // FELTEXT comes third either way.
    QTableView *grid = NewReadOnlyGrid(gridArea, name);
    grid->setAlternatingRowColors(false);
    auto *model = new DataSetModel(dataSet, grid);
    const TColumns status = importedFirst
                                ? TColumns{{QStringLiteral("DAIMPORT"), QStringLiteral("Importerad")},
                                           {QStringLiteral("DAOVERF"), QStringLiteral("Överförd")},
                                           {QStringLiteral("FELTEXT"), QStringLiteral("Feltext")}}
                                : TColumns{{QStringLiteral("DAOVERF"), QStringLiteral("Överförd")},
                                           {QStringLiteral("DAIMPORT"), QStringLiteral("Importerad")},
                                           {QStringLiteral("FELTEXT"), QStringLiteral("Feltext")}};
    // Column groups: the status columns form "Status", the milking columns "Mjölkning",
    // the calf and dam columns of a birth their own; all others are "Djur".
    QStringList fields;
    QStringList selected;
    auto add = [&](const QPair<QString, QString> &column, const QString &group) {
        fields << column.first;
        model->setDisplayLabel(column.first, column.second);
        selected << BuildGridSelectedEntry(column.first, 0, column.second, true, group);
    };
    bool statusDone = false;
    for (const auto &column : columns) {
        QString group = QStringLiteral("Djur");
        // The leading \x01 marks a title with its own group. Splitting "\x01Kalv\x01Kön" gives an
        // empty part, "Kalv" and "Kön"; the empty one is skipped, so part 0 is the group and part
        // 1 the title.
        if (column.second.startsWith(QLatin1Char('\x01'))) {
            // A group name carried in front of the title: "\1Kalv\1Födelsedatum".
            const QStringList parts = column.second.split(QLatin1Char('\x01'), Qt::SkipEmptyParts);
            add({column.first, parts.value(1)}, parts.value(0));
        } else {
            add(column, group);
        }
        // The milking grids want the status group between the animal and the milking columns. If a
        // column list has no IDLOPNR, statusDone stays false and the group is appended at the end,
        // so it is never lost.
        if (statusAfterLopNr && column.first == QLatin1String("IDLOPNR")) {
            for (const auto &s : status)
                add(s, QStringLiteral("Status"));
            statusDone = true;
        }
    }
    if (!statusDone)
        for (const auto &s : status)
            add(s, QStringLiteral("Status"));
    model->setColumns(fields);
    grid->setModel(model);
    SetGridSelected(grid, selected);
    // ShowKindGrid and tctHandChange reach the model through this map, to select a row and to
    // retitle a column.
    m_modelOf.insert(grid, model);
    gridArea->addWidget(grid);

    FollowDataSetRow(grid, model, dataSet, m_syncingGrid);
    // A double click shows the row, as "Ändr&a post" does.
    connect(grid, &QTableView::doubleClicked, this, [this] {
        // Going through the menu action keeps the double click and the command identical. With the
        // action missing or disabled, the row is still shown directly.
        if (QAction *edit = m_mainForm.Item(QStringLiteral("mimEditEdit")); edit && edit->isEnabled())
            edit->trigger();
        else
            ShowRecord();
    });
    return grid;
}

// Several grids sit on one table: two on uteImpUtg, three on uteImpInsBet, two on uteImpSinSj and
// two on uteImpMlk. They differ in columns only; which rows they hold depends on the filter
// tctHandChange sets for the current kind, so a hidden grid's model may be on rows of another
// kind.
void THandKorrForm::createGrids()
{
    const QString fodid = QStringLiteral("Födelseidentitet");
    const QString lopnr = QStringLiteral("Löpnr");
    wdgImpInk = addGrid(QStringLiteral("wdgImpInk"), m_dmu.uteImpInk,
                        {{QStringLiteral("DAHAND"), QStringLiteral("Händelsedatum")},
                         {QStringLiteral("IDFODID"), fodid},
                         {QStringLiteral("IDKONTSIFF"), QStringLiteral("K")},
                         {QStringLiteral("KDKOEN"), QStringLiteral("Kön")},
                         {QStringLiteral("IDLOPNR"), lopnr},
                         {QStringLiteral("BENAMN"), QStringLiteral("Namn")},
                         {QStringLiteral("DAFOD"), QStringLiteral("Födelsedatum")},
                         {QStringLiteral("ANKALVNR"), QStringLiteral("Kalvn nr")}},
                        true, false);
    // A \x escape takes in every hex digit that follows. Group and title are joined from separate
    // literals, so the F of "Födelsedatum" is not read as part of the escape; a group name
    // starting with A to F would need the same care.
    const QString kalv = QStringLiteral("\x01Kalv\x01");
    const QString moder = QStringLiteral("\x01Moder\x01");
    wdgImpKalvn = addGrid(QStringLiteral("wdgImpKalvn"), m_dmu.uteImpKalvn,
                          {{QStringLiteral("DAHAND"), kalv + QStringLiteral("Födelsedatum")},
                           {QStringLiteral("KDKOENKALV"), kalv + QStringLiteral("Kön")},
                           {QStringLiteral("IDONRKALV"), kalv + QStringLiteral("Öronnr")},
                           {QStringLiteral("IDLOPNRKLV"), kalv + lopnr},
                           {QStringLiteral("BENAMNKALV"), kalv + QStringLiteral("Namn")},
                           {QStringLiteral("KDANVKALV"), kalv + QStringLiteral("Användningskod")},
                           // The calving table keeps no course of calving: its columns are
                           // left out rather than shown empty under their field names.
                           {QStringLiteral("IDFODID"), moder + fodid},
                           {QStringLiteral("IDLOPNR"), moder + lopnr},
                           {QStringLiteral("ANKALVNR"), moder + QStringLiteral("Kalvn nr")},
                           {QStringLiteral("KDFLOSS"), moder + QStringLiteral("Förlossningskod")}},
                          false, false);
    wdgImpUtg = addGrid(QStringLiteral("wdgImpUtg"), m_dmu.uteImpUtg,
                        {{QStringLiteral("DAHAND"), QStringLiteral("Händelsedatum")},
                         {QStringLiteral("IDFODID"), fodid},
                         {QStringLiteral("IDLOPNR"), lopnr},
                         {QStringLiteral("KDUTGH"), QStringLiteral("Utgångsorsak")},
                         {QStringLiteral("KDUTGB1"), QStringLiteral("Biorsak1")},
                         {QStringLiteral("KDUTGB2"), QStringLiteral("Biorsak2")},
                         {QStringLiteral("KOPSENR"), QStringLiteral("Mottagare")}},
                        true, false);
    // Serves three kinds: out temporarily and the two ways back. The title given to KOPSENR here
    // is only the initial one, as tctHandChange sets it anew for each of them.
    wdgImpTF = addGrid(QStringLiteral("wdgImpTF"), m_dmu.uteImpUtg,
                       {{QStringLiteral("DAHAND"), QStringLiteral("Händelsedatum")},
                        {QStringLiteral("IDFODID"), fodid},
                        {QStringLiteral("IDLOPNR"), lopnr},
                        {QStringLiteral("KOPSENR"), QStringLiteral("Mottagare")}},
                       true, false);
    wdgImpIns = addGrid(QStringLiteral("wdgImpIns"), m_dmu.uteImpInsBet,
                        {{QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                         {QStringLiteral("IDFODID"), fodid},
                         {QStringLiteral("IDLOPNR"), lopnr},
                         {QStringLiteral("ANVTJUR"), QStringLiteral("Använd tjur")},
                         {QStringLiteral("KDBRUNST"), QStringLiteral("Brunst")},
                         {QStringLiteral("KDUPPL"), QStringLiteral("Upplys.")},
                         {QStringLiteral("KDDRSTAT"), QStringLiteral("Dräktig")},
                         {QStringLiteral("BETJM"), QStringLiteral("Tjm")}},
                        false, false);
    wdgImpBet = addGrid(QStringLiteral("wdgImpBet"), m_dmu.uteImpInsBet,
                        {{QStringLiteral("IDFODID"), fodid},
                         {QStringLiteral("IDLOPNR"), lopnr},
                         {QStringLiteral("KDFDATBET"), QStringLiteral("Kod")},
                         {QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                         {QStringLiteral("ANVTJUR"), QStringLiteral("Använd tjur")},
                         {QStringLiteral("DABETPSL"), QStringLiteral("Sista dag vid fribetäckning")},
                         {QStringLiteral("BEFADNAMN"), QStringLiteral("Namn")}},
                        false, false);
    wdgImpDrund = addGrid(QStringLiteral("wdgImpDrund"), m_dmu.uteImpInsBet,
                          {{QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                           {QStringLiteral("IDFODID"), fodid},
                           {QStringLiteral("IDLOPNR"), lopnr},
                           {QStringLiteral("KDDRSTAT"), QStringLiteral("Dräktig")},
                           {QStringLiteral("BETJM"), QStringLiteral("Tjm")}},
                          false, false);
    wdgImpSin = addGrid(QStringLiteral("wdgImpSin"), m_dmu.uteImpSinSj,
                        {{QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                         {QStringLiteral("IDFODID"), fodid},
                         {QStringLiteral("IDLOPNR"), lopnr}},
                        false, false);
    wdgImpSj = addGrid(QStringLiteral("wdgImpSj"), m_dmu.uteImpSinSj,
                       {{QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                        {QStringLiteral("IDFODID"), fodid},
                        {QStringLiteral("IDLOPNR"), lopnr},
                        {QStringLiteral("KDDIAGN"), QStringLiteral("Sjukdom")},
                        {QStringLiteral("BETJM"), QStringLiteral("Tjm")}},
                       false, false);
    wdgImpHull = addGrid(QStringLiteral("wdgImpHull"), m_dmu.uteImpHull,
                         {{QStringLiteral("DAHAND"), QStringLiteral("Datum")},
                          {QStringLiteral("IDFODID"), fodid},
                          {QStringLiteral("IDLOPNR"), lopnr},
                          {QStringLiteral("KDHULL"), QStringLiteral("Hull")}},
                         false, false);
    const QString mjk = QStringLiteral("\x01Mjölkning\x01");
    wdgImpMlk7d = addGrid(QStringLiteral("wdgImpMlk7d"), m_dmu.uteImpMlk,
                          {{QStringLiteral("IDFODID"), fodid},
                           {QStringLiteral("IDLOPNR"), lopnr},
                           {QStringLiteral("DAMJLKN"), mjk + QStringLiteral("Datum")},
                           {QStringLiteral("TIMJLKN"), mjk + QStringLiteral("Starttid senaste")},
                           {QStringLiteral("IDUNITNR"), mjk + QStringLiteral("Enhet")},
                           {QStringLiteral("IDRACKNR"), mjk + QStringLiteral("Racknr")},
                           {QStringLiteral("IDPROVKNR"), mjk + QStringLiteral("Koppnr")},
                           {QStringLiteral("VIMLK"), mjk + QStringLiteral("Mjölkmängd")}},
                          false, true);
    wdgImpMlkInd = addGrid(QStringLiteral("wdgImpMlkInd"), m_dmu.uteImpMlk,
                           {{QStringLiteral("IDFODID"), fodid},
                            {QStringLiteral("IDLOPNR"), lopnr},
                            {QStringLiteral("DAMJLKN"), mjk + QStringLiteral("Datum")},
                            {QStringLiteral("TIMJLKN"), mjk + QStringLiteral("Starttid")},
                            {QStringLiteral("TIMLKDUR"), mjk + QStringLiteral("Mjölktid")},
                            {QStringLiteral("KDSTMJLKN"), mjk + QStringLiteral("Status")},
                            {QStringLiteral("IDUNITNR"), mjk + QStringLiteral("Enhet")},
                            {QStringLiteral("IDRACKNR"), mjk + QStringLiteral("Racknr")},
                            {QStringLiteral("IDPROVKNR"), mjk + QStringLiteral("Koppnr")},
                            {QStringLiteral("VIMLK"), mjk + QStringLiteral("Mjölkmängd")}},
                           false, true);
}

// Kinds that share a grid are listed together. A new kind needs a case here, otherwise
// ShowKindGrid leaves the previous kind's grid in front.
QTableView *THandKorrForm::KindGrid(int kind) const
{
    switch (kind) {
    case hkBirth: return wdgImpKalvn;
    case hkPurchase:
    case hkTempIn: return wdgImpInk;
    case hkDeparture: return wdgImpUtg;
    case hkTempOut:
    case hkBackFromTempOut:
    case hkBackFromTempIn: return wdgImpTF;
    case hkInsemination: return wdgImpIns;
    case hkCovering: return wdgImpBet;
    case hkPregnancyTest: return wdgImpDrund;
    case hkDryingOff: return wdgImpSin;
    case hkDisease: return wdgImpSj;
    case hkBodyCondition: return wdgImpHull;
    case hkMilkAverage: return wdgImpMlk7d;
    case hkIndividualMilking: return wdgImpMlkInd;
    default: return nullptr;
    }
}

void THandKorrForm::ShowKindGrid(int kind)
{
    if (QTableView *grid = KindGrid(kind)) {
        gridArea->setCurrentWidget(grid);
        FitGridColumns(grid);
        DataSet *data = KindDataSet(kind);
        // recNo counts from 1 and model rows from 0, so record 3 is row 2. An empty table reports
        // no record above 0 and gets no selection. The flag is the one FollowDataSetRow was given,
        // raised while the grid is set from the table.
        if (data && data->isActive() && data->recNo() > 0) {
            TFlagGuard guard(m_syncingGrid);
            grid->setCurrentIndex(m_modelOf.value(grid)->index(data->recNo() - 1, 0));
        }
    }
}

TableDataSet *THandKorrForm::KindDataSet(int kind) const
{
    if (kind < 0 || kind >= HandKindCount)
        return nullptr;
    // The cast is unchecked: each table named in HandKindInfo must really be a TableDataSet. A
    // null from ByName stays null, yet tctHandChange uses the result without testing it.
    return static_cast<TableDataSet *>(m_dmu.ByName(QString::fromLatin1(HandKindInfo(kind).dataSet)));
}

// ---- Tabs ------------------------------------------------------------------------------------------

void THandKorrForm::BuildTabs(quint16 enabledKinds)
{
    // Removing and adding tabs moves the bar's current index; unblocked, each step would run the
    // change handling on a half-built bar.
    const QSignalBlocker block(tctHand);
    while (tctHand->count() > 0)
        tctHand->removeTab(0);
    for (int kind : TabKinds(enabledKinds)) {
        const int index = tctHand->addTab(HandKindCaption(kind));
        // Kinds that are not enabled get no tab, so position and kind drift apart. The kind
        // travels with the tab as its data, and KindOfTab reads it back.
        tctHand->setTabData(index, kind);
    }
    // No kind counts as shown until tctHandChange has run; until then CurrentKind falls back on
    // the selected tab.
    m_shownKind = -1;
}

int THandKorrForm::KindOfTab(int index) const
{
    if (index < 0 || index >= tctHand->count())
        return -1;
    return tctHand->tabData(index).toInt();
}

int THandKorrForm::CurrentKind() const
{
    return m_shownKind >= 0 ? m_shownKind : KindOfTab(tctHand->currentIndex());
}

int THandKorrForm::TabOfEventType(int eventType) const
{
    const int kind = KindOfEventType(eventType);
    if (kind < 0)
        return -1;
    for (int i = 0; i < tctHand->count(); ++i)
        if (KindOfTab(i) == kind)
            return i;
    return -1;
}

void THandKorrForm::SelectTab(int index)
{
    // Moves the bar silently: neither the pending edits nor the table are handled, and m_shownKind
    // keeps its value. A caller wanting the kind loaded has to call tctHandChange afterwards.
    const QSignalBlocker block(tctHand);
    tctHand->setCurrentIndex(index);
}

// Loads the kind of the selected tab. It saves nothing and drops the claim on what the fields
// show, so edits must have been dealt with before; the tab bar's handler does this through
// tctHandChanging.
void THandKorrForm::tctHandChange()
{
    TFlagGuard changing(TabChanging);
    RecordShown = false;
    DisablePanelControls(pnlEdit);
    const int kind = KindOfTab(tctHand->currentIndex());
    m_shownKind = kind;
    if (kind < 0)
        return;
    TableDataSet *data = KindDataSet(kind);
    // The filter is set before the table is opened, so a closed table opens on the right rows. One
    // that is already open, perhaps for another kind, is brought up to date by the refresh.
    SetFilterText(*data, KindFilterText(kind, ShownStatus));
    SetFilterActive(*data, true);
    if (!data->isActive())
        data->open();
    RefreshTable(*data, true);
    // The navigator may still be bound to this window for the previous kind. Forgetting that first
    // makes the new table count as a fresh binding, not as the old one with a row to find again.
    m_mainForm.ForgetBoundForm(this);
    m_mainForm.BindNavigatorTo(this, data, 1, 2);
    UpdateMainButtons();
    if (kind == hkTempOut || kind == hkBackFromTempOut || kind == hkBackFromTempIn)
        m_modelOf.value(wdgImpTF)->setDisplayLabel(QStringLiteral("KOPSENR"), kind == hkBackFromTempOut
                                                                                ? QStringLiteral("Leverantör")
                                                                                : QStringLiteral("Mottagare"));
    arrangeKind(kind);
    // These tests follow arrangeKind, which lays out the panels for the kind. isVisibleTo asks
    // whether a panel would show if the window did, so they also work before the window is on
    // screen.
    if (pnlDjurEdit->isVisibleTo(this))
        tbsDjurClick();
    if (pnlFader->isVisibleTo(this))
        tbsFaderClick(false);
    if (pnlModer->isVisibleTo(this))
        tbsModerClick(false);
    ShowKindGrid(kind);
    ShowRecord();
}

bool THandKorrForm::tctHandChanging()
{
    try {
        DataSet *data = m_mainForm.NavigatorSource();
        // No table, or no current record, counts as being at the end. Any exception from the row
        // handling means the edits could not be settled, and false sends the tab bar back.
        const bool atEnd = !data || data->eof() || data->recNo() == 0;
        BeforeRowScroll(atEnd);
        return true;
    } catch (...) {
        return false;
    }
}

void THandKorrForm::UpdateTabCaptions()
{
    for (const TCountedCaption &counted : CountedCaptions()) {
        const int position = TabOfEventType(counted.eventType);
        if (position < 0)
            continue;
        int type = counted.eventType;
        int erroneous = -1;
        try {
            // Counts erroneous rows whatever status is being shown. A count that fails becomes -1
            // and affects one caption; the loop goes on with the other tabs.
            erroneous = m_dmu.CountImported(type, isErroneous);
        } catch (const std::exception &) {
            erroneous = -1;
        }
        tctHand->setTabText(position, CountedCaption(counted.kind, erroneous));
    }
}

void THandKorrForm::UpdateMainButtons()
{
    m_mainForm.SetEditTools(26);
    m_mainForm.SetShowTools(15);
    // The tools follow ShownStatus: transferred rows get the narrower set, in line with SaveEdits,
    // which never writes them.
    m_mainForm.EnableEditTools(ShownStatus != isTransferred ? 110 : 2);
    m_mainForm.UpdateMenuState();
}

void THandKorrForm::SetStatus(int filterCode)
{
    const int status = StatusOfFilterCode(filterCode);
    if (status < 0)
        return;
    // Has to be set before tctHandChange, which builds the filter from it. An unknown filter code
    // has returned by now and leaves the view alone.
    ShownStatus = status;
    tctHandChange();
    m_mainForm.EnableEditTools(ShownStatus != isTransferred ? 110 : 2);
    m_mainForm.UpdateMenuState();
    if (!TabChanging)
        ShowRecord();
}

void THandKorrForm::ReloadTechnicianList()
{
    const int kind = CurrentKind();
    if (kind != hkInsemination && kind != hkPregnancyTest)
        return;
    const QString shown = cboTjmInsDrund->currentText();
    cboTjmInsDrund->clear();
    cboTjmInsDrund->addItems(m_globals.TechnicianNumbers);
    // Filling an empty combo box selects its first item, and setting the index to -1 blanks the
    // text. The user's text is therefore put back last, and survives even if the new list lacks
    // it.
    cboTjmInsDrund->setCurrentIndex(-1);
    cboTjmInsDrund->setEditText(shown);
}

} // namespace Ulmora
