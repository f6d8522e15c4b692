/*
 * Shows the herd's journal in an upper grid and the animal of the current row in a lower one. A
 * move in the journal grid sets the record number of uteJournal, and a move in the data set comes
 * back through syncGrid and followJournal, which looks up the animal by its key. The side, the
 * deleted rows and the filter are applied in SetJournalTableFilters, the order in rgpSortClick.
 * FormCreate has to follow construction, since it gives the data sets their connection, opens them
 * and adds the window; later activations refresh them in ChildActivate.
 */
#include "JournalView.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FixedColumnGrid.h"
#include "JournalGridModel.h"
#include "JournalViewRules.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "Scaler.h"
#include "FerboGlobals.h"
#include "Visafilt.h"
#include "TextFit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
// In the order shown. The journal grid holds its first column in place, so "IDNRVISA" has to stay
// at the top of the list.
const QList<TGridColumn> kJournalColumns{
    {"IDNRVISA", "Nr", 5},        {"VISBONR", "Löpnr", 4},       {"BKON", "Kön", 2},
    {"VISFOR", "För/SE", 3},      {"VISBES", "Prodplats", 8},    {"VISIDONR", "Individnr", 4},
    {"IDKONTSIFF", "Ktrl", 2},    {"BERAS", "Ras", 9},           {"DAHAND", "Datum", 10},
    {"KDKATJ", "Händelse", 3},    {"LEVMOTID", "Lev/Mot", 10},   {"BEMOTTLEV", "Anteckning", 20},
    {"BETRANSP", "Transporter, övriga noteringar", 40},
};
// Each heading has a "~", also the short ones ending in "~ ", so that all headings take two lines.
const QList<TGridColumn> kHarstColumns{
    {"KDAKTIV", "Aktiv~ ", 3},
    {"BERAS", "Ras~ ", 8},
    {"IDSTAM", "Stb nr~ ", 6},
    {"DAFOED", "Födelse-~datum", 9},
    {"DAINGANG", "Ingångs-~datum", 9},
    {"DAUTGANG", "Utgångs-~datum", 9},
    {"KDUTGH", "Utg~orsak", 4},
    {"ONUMMER", "Kalvn~nr", 4},
    {"DASENKALVN", "Senaste~kalvning", 9},
    {"BEDJUR", "Kort~namn", 8},
    {"IDMODER", "Moderns~födelseidentitet", 21},
    {"BERASM", "Moderns~ras", 8},
    {"IDFADER", "Faderns~identitet", 21},
    {"BERASF", "Faders~ras", 8},
    {"BETJURNAMN", "Faderns~namn", 14},
    {"BEDJURL", "Långt~namn", 40},
};
// The names serve both as fields of the journal and as parameters of the uteHarst query, so they
// have to agree with the SQL set in the constructor.
const QString kAnimalKeyFields = QStringLiteral("IDFOR;IDBES;IDONR;KDKOEN;IDFAAR");

QTableView *makeGrid(QWidget *parent, const char *name, TJournalGridModel *model, bool fixedFirstColumn)
{
    QTableView *grid = fixedFirstColumn ? new TFixedColumnGrid(parent) : new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setMouseTracking(true);
    // Each column at least its width in characters and its heading; again whenever the
    // columns are made anew (the header forgets its widths then).
    const auto fitColumns = [grid, model] {
        const int digit = grid->fontMetrics().horizontalAdvance(u'0');
        for (int c = 0; c < model->columnCount(); ++c) {
            // With digits 7 pixels wide, a width of 5 gives 5 * 7 + 10 = 45 pixels before
            // FitColumn looks at the heading.
            grid->setColumnWidth(c, model->columnWidthChars(c) * digit + 10);
            FitColumn(grid, c, QString());
        }
    };
    fitColumns();
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, fitColumns);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, fitColumns);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}
} // namespace

// Sets up data sets, models and widgets but opens nothing; there is no connection before
// FormCreate.
TJournalView::TJournalView(TMainForm &mainForm, TDbGlobals &db, const QString &caption, int helpContext)
    : TMainChildForm(mainForm, caption), m_main(mainForm), m_db(db), m_helpContext(helpContext)
{
    setWindowTitle(caption);
    setProperty("helpContext", helpContext);
    Help::BindF1(this, helpContext);
    // Scaled only when the settings ask for it, to their percentage.
    auto *scaler = new TScaler(this);
    scaler->OnScale = ScalerSettingsHandler(TScalerSettings{mainForm.Globals().ScalerActive, mainForm.Globals().ScalerPercent});

    uteJournal.setObjectName(QStringLiteral("uteJournal"));
    uteJournal.setTableName(QStringLiteral("yr_view_journal"));
    uteJournal.setReadOnly(true);
    AddJournalCalcFields(uteJournal);
    uteJournal.OnCalcFields = [](DataSet &j) { CalcJournalFields(j); };
    uteHarst.setObjectName(QStringLiteral("uteHarst"));
    // IS also matches NULL with NULL. With "=" an animal with an empty part in its key would not
    // be found.
    uteHarst.setSql(QStringLiteral("SELECT * FROM yr_view_harst WHERE IDFOR IS :IDFOR AND IDBES IS :IDBES "
                                   "AND IDONR IS :IDONR AND KDKOEN IS :KDKOEN AND IDFAAR IS :IDFAAR"));
    AddHarstCalcFields(uteHarst);
    uteHarst.OnCalcFields = [this](DataSet &h) { calcHarst(h); };

    // Side, sort, boxes and buttons.
    auto *sideBox = new QGroupBox(this);
    auto *sideLayout = new QVBoxLayout(sideBox);
    rgpSida = new QButtonGroup(this);
    rgpSida->setObjectName(QStringLiteral("rgpSida"));
    const char *sides[] = {"+ sida", "- sida", "+ / -"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(QLatin1String(sides[i]), sideBox);
        // The position doubles as the button's id, and SetJournalTableFilters passes that id on as
        // the chosen side.
        rgpSida->addButton(button, i);
        sideLayout->addWidget(button);
    }
    auto *sortBox = new QGroupBox(QStringLiteral("Sortering"), this);
    auto *sortLayout = new QGridLayout(sortBox);
    rgpSort = new QButtonGroup(this);
    rgpSort->setObjectName(QStringLiteral("rgpSort"));
    for (int i = 0; i < JournalSortCount; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(JournalSort(i).Text), sortBox);
        // The id is the sort's number, which rgpSortClick hands back to JournalSort to find the
        // index.
        rgpSort->addButton(button, i);
        // Three columns, filled top to bottom.
        sortLayout->addWidget(button, i % 3, i / 3);
    }
    chbShowDeleted = new QCheckBox(QStringLiteral("Visa borttagna registreringar"), this);
    chbShowDeleted->setObjectName(QStringLiteral("chbShowDeleted"));
    chbUseFilter = new QCheckBox(QStringLiteral("Använda filter"), this);
    chbUseFilter->setObjectName(QStringLiteral("chbUseFilter"));
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(chbShowDeleted);
    boxes->addWidget(chbUseFilter);
    boxes->addStretch();

    m_buttonRow = new QWidget(this);
    auto *buttons = new QVBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    bbnFilter = new QPushButton(QStringLiteral("&Filter..."), m_buttonRow);
    bbnFilter->setObjectName(QStringLiteral("bbnFilter"));
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), m_buttonRow);
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    auto *help = new QPushButton(QStringLiteral("&Hjälp"), m_buttonRow);
    buttons->addWidget(bbnFilter);
    buttons->addWidget(bbnClose);
    buttons->addWidget(help);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(sideBox);
    top->addWidget(sortBox);
    top->addLayout(boxes);
    top->addStretch(1); // the sort group's filler reaches the right edge
    top->addWidget(m_buttonRow);

    m_journalModel = std::make_unique<TJournalGridModel>(&uteJournal, kJournalColumns);
    m_journalModel->setMemoFields({QStringLiteral("BEMOTTLEV"), QStringLiteral("BETRANSP")});
    m_journalModel->setRowColour([this](int row) -> std::optional<QColor> {
        const auto at = [this, row](const char *field) {
            return uteJournal.valueAt(row, uteJournal.fieldIndex(QLatin1String(field)));
        };
        const QVariant visa = at("IDNRVISA");
        return JournalRowColour(at("KDKATJ").toString(), !at("DAANDR").isNull(), !visa.isNull() && visa.toDouble() == 0,
                                m_main.Settings.Fargareg, m_main.Settings.Fargabort);
    });
    m_harstModel = std::make_unique<TJournalGridModel>(&uteHarst, kHarstColumns);
    m_harstModel->setTitleAlignment(true);
    // The journal grid keeps its first column ("Nr") in place when it scrolls sideways.
    dbgJournal = makeGrid(this, "dbgJournal", m_journalModel.get(), true);
    dbgHarst = makeGrid(this, "dbgHarst", m_harstModel.get(), false);
    // Room for two lines of heading plus a margin; a font 16 pixels high gives 2 * 16 + 8 = 40.
    dbgHarst->horizontalHeader()->setMinimumHeight(2 * dbgHarst->fontMetrics().height() + 8);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("pnlGrids"));
    splitter->addWidget(dbgJournal);
    splitter->addWidget(dbgHarst);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    connect(rgpSida, &QButtonGroup::idClicked, this, [this] { rgpSidaClick(); });
    connect(rgpSort, &QButtonGroup::idClicked, this, [this] { rgpSortClick(); });
    connect(chbShowDeleted, &QCheckBox::clicked, this, [this] { SetJournalTableFilters(); });
    connect(chbUseFilter, &QCheckBox::clicked, this, [this] { SetJournalTableFilters(); });
    connect(bbnFilter, &QPushButton::clicked, this, &TJournalView::bbnFilterClick);
    connect(help, &QPushButton::clicked, this, [this] { Help::Context(m_helpContext); });
    connect(dbgJournal, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_journalModel->isMemoColumn(index.column())) OpenMemo(index.column());
    });
    // The grid and the journal share one current row; the animal grid follows it.
    connect(dbgJournal->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Records count from 1 and grid rows from 0, so row 4 is record 5. m_syncingGrid
                // keeps a change made by syncGrid from being taken for the user's move, and the
                // comparison skips a record that is already current.
                if (!m_syncingGrid && current.isValid() && uteJournal.recNo() != current.row() + 1)
                    uteJournal.setRecNo(current.row() + 1);
            });
    connect(m_journalModel.get(), &DataSetModel::currentRowChanged, this, [this] {
        syncGrid();
        followJournal();
    });
    // A reset clears the grid's current cell, so the row has to be set again even if the record is
    // the same.
    connect(m_journalModel.get(), &QAbstractItemModel::modelReset, this, [this] {
        syncGrid();
        followJournal();
    });
}

// The grids are child widgets and are destroyed by the base class after the members, the models
// among them. They are detached first so that they do not hold on to models being destroyed.
TJournalView::~TJournalView()
{
    dbgJournal->setModel(nullptr);
    dbgHarst->setModel(nullptr);
}

void TJournalView::addButton(QPushButton *button)
{
    auto *layout = static_cast<QVBoxLayout *>(m_buttonRow->layout());
    // Position 1 lies right below bbnFilter, so of several added buttons the last one stands
    // highest.
    layout->insertWidget(1, button);
}

// To be called once the window is built. The connection has to be set before the journal is
// opened, and the journal has to be open before followJournal can look up its animal. The side and
// sort chosen here apply the first filter and index before the window is shown.
void TJournalView::FormCreate()
{
    const QSqlDatabase herd = m_db.HerdConnection();
    uteJournal.setConnection(herd);
    uteHarst.setConnection(herd);
    uteJournal.open();
    m_db.SetIndex(uteJournal, QStringLiteral("IND"));
    followJournal();
    ChooseSide(jsBoth);
    ChooseSort(DefaultJournalSort);

    m_subWindow = m_main.AddChildWindow(this);
    m_subWindow->setGeometry(0, 0, m_main.MdiArea()->viewport()->width(), m_main.MdiArea()->viewport()->height());
    m_subWindow->showMaximized();
    m_main.MdiArea()->setActiveSubWindow(m_subWindow);
}

// The method is const, yet the caller gets a data set it can move, hence the const_cast.
DataSet *TJournalView::NavDataSet() const { return const_cast<TableDataSet *>(&uteJournal); }

// setChecked does not emit idClicked, so the handler is called by hand. An item without a button
// leaves the choice as it was, and the handler then runs on that one.
void TJournalView::ChooseSide(int item)
{
    if (QAbstractButton *button = rgpSida->button(item)) button->setChecked(true);
    rgpSidaClick();
}

void TJournalView::ChooseSort(int item)
{
    if (QAbstractButton *button = rgpSort->button(item)) button->setChecked(true);
    rgpSortClick();
}

// Builds the filter from the data module's stored text, the two boxes and the side, then goes to
// the first record, whichever was current before. Without a data module the stored text is empty.
void TJournalView::SetJournalTableFilters()
{
    const QString journalFilter = m_main.DataModule() ? m_main.DataModule()->JournalFilter : QString();
    const QString filter =
        JournalViewFilter(journalFilter, chbUseFilter->isChecked(), chbShowDeleted->isChecked(), rgpSida->checkedId());
    try {
        SetFilterText(uteJournal, filter);
        SetFilterActive(uteJournal, true);
    } catch (const std::exception &error) {
        // A filter of the ini file that does not read (a date typed in by hand) is left out.
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        // The second try drops the stored filter but keeps the side and the choice about deleted
        // rows, so the grid still follows the buttons.
        SetFilterText(uteJournal, JournalViewFilter(QString(), false, chbShowDeleted->isChecked(), rgpSida->checkedId()));
        SetFilterActive(uteJournal, true);
    }
    uteJournal.first();
}

void TJournalView::rgpSidaClick()
{
    SetJournalTableFilters();
    rgpSortClick();
}

void TJournalView::rgpSortClick()
{
    // checkedId() is -1 while no button is chosen, as when FormCreate calls ChooseSide before
    // ChooseSort; sort 0 is used then.
    const int item = std::max(rgpSort->checkedId(), 0);
    setProperty("sortIndex", item);
    m_db.SetIndex(uteJournal, QLatin1String(JournalSort(item).Index));
}

void TJournalView::bbnFilterClick()
{
    ShowJournalFilterDialog(m_main);
    // The dialog's result is not looked at: the filter is built again, and the view goes to the
    // first record, even if nothing was changed.
    SetJournalTableFilters();
}

// The first activation sets filter and sort on the journal FormCreate has opened; later ones read
// the journal and its animal again. afterActivate comes last, so that a derived window acts on the
// refreshed rows.
void TJournalView::ChildActivate(QObject *sender)
{
    if (sender == &m_main && m_main.ActivatingChildren()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on each way out, also when the base class or
    // afterActivate throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    try {
        if (!FirstActivate) {
            // A removal made meanwhile reaches the view here.
            QApplication::processEvents();
            if (uteJournal.isActive()) RefreshTable(uteJournal, true);
            else uteJournal.open();
            followJournal();
        }
    } catch (const std::exception &error) {
        // The error is shown and the activation goes on, so menus and the derived window are still
        // brought up to date.
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    m_main.JournalViewBound = true;
    m_main.UpdateMenuItems();
    if (FirstActivate) {
        SetJournalTableFilters();
        rgpSortClick();
        FirstActivate = false;
    }
    afterActivate();
}

void TJournalView::closeEvent(QCloseEvent *event)
{
    TMainChildForm::closeEvent(event);
    // A refused close leaves the data sets open and the filter on, since the window remains in
    // use.
    if (!event->isAccepted()) return;
    SetFilterActive(uteJournal, false);
    uteHarst.close();
    uteJournal.close();
    m_main.JournalViewBound = false;
    m_main.UpdateMenuItems();
}

// Moves the grid to the journal's current record. A record number below 1 gives a negative row and
// leaves the grid alone, as does a row that is already current.
void TJournalView::syncGrid()
{
    const int row = uteJournal.recNo() - 1;
    if (row < 0 || dbgJournal->currentIndex().row() == row) return;
    m_syncingGrid = true;
    // Keeps the column the user is in, or takes column 0 when the grid has no current cell. The
    // signal this sends arrives before the flag is cleared.
    dbgJournal->setCurrentIndex(m_journalModel->index(row, std::max(dbgJournal->currentIndex().column(), 0)));
    m_syncingGrid = false;
}

// Gives the animal query the key of the journal's current row and runs it again; a closed journal
// leaves the query as it is.
void TJournalView::followJournal()
{
    if (!uteJournal.isActive()) return;
    const QStringList fields = kAnimalKeyFields.split(u';');
    for (const QString &field : fields)
        uteHarst.setParam(field, uteJournal.isEmpty() ? QVariant() : uteJournal.value(field));
    try {
        if (uteHarst.isActive()) uteHarst.refresh();
        else uteHarst.open();
    } catch (const std::exception &) {
        // The animal grid stays as it was; the journal grid is what the user works in.
    }
}

// Called by uteHarst when it calculates its fields, so the name in the status bar changes along
// with the animal.
void TJournalView::calcHarst(DataSet &harst)
{
    CalcHarstFields(harst);
    if (ShowsNameInStatus())
        m_main.SetStatusText(harst.value(QStringLiteral("BEDJUR")).toString(), QColor(0xF0, 0xF0, 0xF0), Qt::black);
}

// Shows the whole text of the current record. The column comes from the double click, but the row
// does not: the click has already made its row current through the grid's selection.
void TJournalView::OpenMemo(int column)
{
    const int field = m_journalModel->fieldIndexOfColumn(column);
    // Returns without a dialog when the column has no field or the journal has no rows.
    if (field < 0 || uteJournal.isEmpty()) return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MemoDialog"));
    dialog.setWindowTitle(m_journalModel->columnTitle(column));
    dialog.setSizeGripEnabled(true);
    auto *text = new QPlainTextEdit(uteJournal.value(field).toString(), &dialog);
    text->setObjectName(QStringLiteral("MemoText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Stäng"));
    // The Close button has the reject role, so rejected is the signal it sends.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Blocks until the dialog is closed; the dialog then goes out of scope and takes its child
    // widgets with it.
    dialog.exec();
}

} // namespace Ferbo
