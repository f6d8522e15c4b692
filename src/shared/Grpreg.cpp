/*
 * Lists the groups in a grid over one table object and runs the new, edit and delete actions on
 * its current row. The table's row is the one that counts: the grid follows it, and a click in the
 * grid moves it, with m_syncing keeping the two directions from calling each other in a loop. The
 * new and edit dialogs work on this same table by reference, so the row they leave it on is the
 * row shown afterwards. Deleting goes past the table with direct SQL and therefore needs a
 * refresh.
 */
#include "Grpreg.h"

#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "GrpEdit.h"
#include "Grpny.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "SqliteDb.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {
// The hourglass while a dialog is being made and shown.
struct WaitCursor {
    // Override cursors stack, so each one set must be restored once. Doing it in the destructor
    // keeps that true when making the dialog throws, and the callers' inner block ends before
    // exec(), so the user does not work under the hourglass.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void DeleteGroup(const QSqlDatabase &herd, int group)
{
    // The table names come from the fixed list and can be put into the text, while the group
    // number is bound. A group without criteria or members is no error: those deletes just match
    // no rows.
    RunInSqlTransaction(herd, [&] {
        for (const char *table : {"yr_grp", "yr_grpdata", "yr_grpdjur"})
            SqliteDb::exec(herd, QStringLiteral("DELETE FROM %1 WHERE IDGRPNR = ?").arg(QLatin1String(table)), {group});
    });
}

TGruppRegDlg::TGruppRegDlg(const QSqlDatabase &herd, const Groups::BreedList &breeds, QWidget *parent)
    : QDialog(parent), m_herd(herd), m_breeds(breeds)
{
    setWindowTitle(QStringLiteral("Grupper"));
    m_table.setConnection(herd);
    m_table.setTableName(QStringLiteral("yr_grp"));
    m_table.setIndexFieldNames(QStringLiteral("IDGRPNR"));
    m_table.open();

    m_model = new DataSetModel(&m_table, this);
    m_model->setColumns({QStringLiteral("IDGRPNR"), QStringLiteral("BEGRP")});
    m_model->setDisplayLabel(QStringLiteral("IDGRPNR"), QStringLiteral("Nr"));
    m_model->setDisplayLabel(QStringLiteral("BEGRP"), QStringLiteral("Namn"));
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Widths follow the font. At an average of 7 pixels the columns get 54 and 222, and the
    // minimum of 306 leaves 30 beyond them. The 30 characters for the name equal the input limit
    // in the new-group dialog.
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    m_grid->setColumnWidth(0, 6 * charWidth + 12);
    m_grid->setColumnWidth(1, 30 * charWidth + 12);
    m_grid->setMinimumWidth(38 * charWidth + 40);

    btnNy = new QPushButton(QStringLiteral("&Ny..."), this);
    btnAndra = new QPushButton(QStringLiteral("Än&dra..."), this);
    btnTaBort = new QPushButton(QStringLiteral("&Ta bort"), this);
    btnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnNy, btnAndra, btnTaBort, btnClose, btnHelp}) buttons->addWidget(b);
    buttons->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addWidget(m_grid, 1);
    main->addLayout(buttons);

    connect(btnNy, &QPushButton::clicked, this, &TGruppRegDlg::NewClick);
    connect(btnAndra, &QPushButton::clicked, this, &TGruppRegDlg::EditClick);
    connect(btnTaBort, &QPushButton::clicked, this, &TGruppRegDlg::DeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Help::Context(HelpContext); });
    // A double click bypasses the button, so it has to ask for the button's state to obey the same
    // conditions.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (btnAndra->isEnabled()) EditClick();
    });
    // The grid and the table share one current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Grid rows count from 0 and record numbers from 1, so row 4 is record 5. A row
                // the table already stands on needs no move.
                if (m_syncing || !current.isValid() || current.row() + 1 == m_table.recNo()) return;
                m_syncing = true;
                try {
                    m_table.setRecNo(current.row() + 1);
                } catch (const TavoError &) {
                }
                m_syncing = false;
                // Runs whether or not the move succeeded. If the table refused it, this puts the
                // grid back on the row the table still has.
                SelectCurrentRow();
            });
    connect(m_model, &DataSetModel::currentRowChanged, this, [this] { SelectCurrentRow(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { SelectCurrentRow(); });
    connect(&m_table, &DataSet::layoutChanged, this, &TGruppRegDlg::UpdateButtons);
    connect(&m_table, &DataSet::currentChanged, this, &TGruppRegDlg::UpdateButtons);
    connect(&m_table, &DataSet::stateChanged, this, &TGruppRegDlg::UpdateButtons);
    // The table was opened before the signals were connected, so the first selection and button
    // states must be set by hand.
    SelectCurrentRow();
    UpdateButtons();
}

// m_table is a member and is destroyed before the QDialog base deletes its children, the model and
// the grid among them. Detaching the model here bridges that gap.
TGruppRegDlg::~TGruppRegDlg()
{
    // The table goes before the grid: the grid must not read it on the way out.
    m_model->setDataSet(nullptr);
}

void TGruppRegDlg::SelectCurrentRow()
{
    if (m_syncing) return;
    // Setting the current index makes the grid report a row change. The flag makes that handler
    // return at once instead of moving the table again.
    m_syncing = true;
    const int row = m_table.isActive() ? m_table.recNo() - 1 : -1;
    if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
    else m_grid->clearSelection();
    m_syncing = false;
}

void TGruppRegDlg::UpdateButtons()
{
    const bool active = m_table.isActive();
    btnNy->setEnabled(active && m_table.canModify());
    // A group can be edited or deleted when there is one and it has a number.
    const bool onGroup = active && m_table.canModify() && !m_table.isEmpty() &&
                         m_table.value(QStringLiteral("IDGRPNR")).toInt() != 0;
    btnAndra->setEnabled(onGroup);
    btnTaBort->setEnabled(onGroup);
}

void TGruppRegDlg::NewClick()
{
    std::unique_ptr<TGrpNyDlg> dialog;
    {
        WaitCursor wait;
        dialog = std::make_unique<TGrpNyDlg>(m_table, this);
    }
    if (OnDialogCreated) OnDialogCreated(dialog.get());
    // The box is read only after an accepted dialog, and before reset() destroys it. The table
    // then stands on the inserted group, which is what EditClick opens.
    const bool openEditor = dialog->exec() == QDialog::Accepted && dialog->AddAnimals();
    dialog.reset();
    SelectCurrentRow();
    if (openEditor) EditClick();
}

void TGruppRegDlg::EditClick()
{
    if (!m_table.isActive() || m_table.isEmpty()) return;
    // The editor lives inside the try block, so it is gone, along with its hooks in the table's
    // scroll events, before an error is shown or the grid is selected again. The user can switch
    // groups in the editor, so the row may differ from the one it was opened on.
    try {
        std::unique_ptr<TGrpEditDlg> dialog;
        {
            WaitCursor wait;
            dialog = std::make_unique<TGrpEditDlg>(m_table, m_herd, m_breeds, this);
        }
        if (OnDialogCreated) OnDialogCreated(dialog.get());
        dialog->exec();
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    SelectCurrentRow();
}

void TGruppRegDlg::DeleteClick()
{
    if (!m_table.isActive() || m_table.isEmpty()) return;
    if (Host::ShowMessageBox(QStringLiteral("Vill du ta bort gruppen?"), QString(),
                             Host::MbYesNo | Host::MbIconQuestion) == Host::IdYes) {
        try {
            // The number is taken from the current row at this point, before the refresh can move
            // the table.
            DeleteGroup(m_herd, m_table.value(QStringLiteral("IDGRPNR")).toInt());
        } catch (const TavoError &e) {
            Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
        }
    }
    try {
        // The table does not notice the direct SQL, so the deleted group would stay listed without
        // this. It also runs after a "No" or a failed delete, and a failure here gets its own
        // message.
        RefreshTable(m_table, true);
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), QString(), Host::MbOk | Host::MbIconError);
    }
    // Deleting the last group leaves an empty table, and edit and delete must then be switched
    // off.
    UpdateButtons();
}
