/*
 * Shows the test-milking list as a child window of the main form, with at most one open at a time
 * through ShowPmList. TPmListData holds the table, TPmListModel presents it and the grid displays
 * the model. The current row is kept equal in table and grid by signals in both directions, with
 * m_syncingGrid stopping the echo. Activating the window renews the milk column titles and, when
 * needed, the rows.
 */
#include "PmList.h"

#include "DataSetTable.h"
#include "FailureLog.h"
#include "Globals.h"
#include "KoKalFormGrid.h"
#include "LumoHtmlHelp.h"
#include "MainForm.h"
#include "OpenChildForm.h"
#include "PmListData.h"
#include "PmListModel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

namespace Dravell {

namespace {

const QString kPmListCaption = QStringLiteral("Provmjölkningslista");

} // namespace

TPmListForm::TPmListForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db)
    : TMainChildForm(mainForm, kPmListCaption, &mainForm.PmListOpen, 1), m_main(&mainForm),
      m_data(std::make_unique<TPmListData>(globals, db))
{
    setObjectName(QStringLiteral("PmListForm"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // The table is opened before the model is built on it. An exception from here leaves the
    // constructor and is reported by ShowPmList.
    m_data->Open();
    m_model = std::make_unique<TPmListModel>(&m_data->Table());

    // The calendars' grid: the running number stays in place while the results scroll.
    m_grid = new TKoKalGrid(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    // Must come before the connections below, because setModel gives the grid a new selection
    // model.
    m_grid->setModel(m_model.get());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        const TColumnWork work(*m_grid);
        for (const TPmListColumn &column : PmListColumns()) {
            // Columns are found by field name, so the order of PmListColumns need not match the
            // model's.
            const int logical = m_model->ColumnOf(QString::fromLatin1(column.Field));
            m_grid->SetColumnPixels(logical, m_grid->ColumnPixels(logical, column.Width));
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The grid and the table share one current row: a click or arrow key moves the
    // table, the navigator moves the grid.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { rowChanged(current.row()); });
    connect(m_model.get(), &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row) {
            m_syncingGrid = true;
            // Keeps the user's column. With no current cell the column is -1, which max turns into
            // 0.
            m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 0)));
            m_syncingGrid = false;
        }
        followAnimal();
    });
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        // A reset clears the grid's current cell, so it is set again from the table. Record
        // numbers start at 1 and rows at 0; record number 0 gives -1 and selects nothing.
        const int row = m_data->Table().recNo() - 1;
        if (row >= 0) {
            m_syncingGrid = true;
            m_grid->setCurrentIndex(m_model->index(row, std::max(m_grid->currentIndex().column(), 0)));
            m_syncingGrid = false;
        }
    });
    if (!m_data->Table().isEmpty())
        m_grid->setCurrentIndex(m_model->index(m_data->Table().recNo() - 1, 0));

    m_subWindow = mainForm.AddChildWindow(this);
    // These flags leave out the close button but keep the title and the minimize and maximize
    // buttons.
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    BringForward(mainForm, m_subWindow);
}

// The grid is a child widget and outlives this body, so it lets go of the model first. The model
// points at the table and goes before the table is closed.
TPmListForm::~TPmListForm()
{
    m_grid->setModel(nullptr);
    m_model.reset();
    m_data->Close();
}

TPmListForm *TPmListForm::Find(TMainForm &mainForm) { return FindOpenChild<TPmListForm>(mainForm); }

// Returns the open window or a new one, and nullptr when the globals are not set up or opening
// failed.
TPmListForm *TPmListForm::ShowPmList(TMainForm &mainForm)
{
    if (TPmListForm *open = Find(mainForm)) {
        BringForward(mainForm, open->SubWindow());
        return open;
    }
    if (!Globals || !DbGlobals)
        return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto *form = new TPmListForm(mainForm, *Globals, *DbGlobals);
        QGuiApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        // The wait cursor is removed before the message box, so the user does not answer it under
        // an hourglass.
        QGuiApplication::restoreOverrideCursor();
        LogFailure(kPmListCaption, error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

// Moves made on this table reach the grid through the model's currentRowChanged signal.
DataSet *TPmListForm::NavDataSet() const { return &m_data->Table(); }

void TPmListForm::ChildActivate(QObject *sender)
{
    // Leaves before the base class call too, so nothing happens while the main form itself is
    // activating its children.
    if (!m_main || (sender == m_main && m_main->ActivatingChildren()))
        return;
    try {
        const std::array<QString, 2> titles = m_data->MilkTitles();
        m_model->SetTitle(QStringLiteral("VIKGMJK1"), titles[0]);
        m_model->SetTitle(QStringLiteral("VIKGMJK2"), titles[1]);
        // The activation that follows the open finds the rows just read: they are read
        // again only when something was written meanwhile.
        if (!(m_justOpened && m_data->UnchangedSinceOpen()))
            m_data->Refresh();
        // Cleared once the first activation has succeeded; later ones always refresh.
        m_justOpened = false;
    } catch (const std::exception &error) {
        // The rows read before stay shown.
        LogFailure(kPmListCaption, error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
}

// Grid row 4 is record 5. Moving the table makes the model signal back, but the grid is already on
// that row, so only followAnimal has work left.
void TPmListForm::rowChanged(int row)
{
    if (m_syncingGrid || row < 0)
        return;
    TableDataSet &table = m_data->Table();
    if (table.recNo() != row + 1)
        table.setRecNo(row + 1); // the model's signal brings the data sheet along
}

// Only marks the open data sheet as out of step, and only while the table is browsing.
void TPmListForm::followAnimal()
{
    if (m_main && m_main->DataSheetOpen && m_data->Table().state() == DataSetState::Browse)
        m_main->DataSheetNeedsSync = true;
}

} // namespace Dravell
