/*
 * Shows the rows of yr_grp in a grid and lets the user tick their UTSKRIFT flag, working through
 * the edit state of a single data set. Ticking a box moves the data set to that row, starts an
 * edit and stores the flag in the buffer; moving to another row or pressing OK posts it, and
 * cancelling drops it. Model and dialog share this data set, whose current record and state decide
 * what is shown and what is still unwritten. It is opened before the model is made, and if that
 * fails the grid stays empty.
 */
#include "prngrp.h"

#include "DialogButtonRow.h"
#include "Globals.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Flinta {

namespace {

// The order is that of the grid columns and must match the captions in headerData and the count in
// columnCount. Column 0 is treated as the check box throughout the model.
const char *const GroupColumns[3] = {"UTSKRIFT", "IDGRPNR", "BEGRP"};

// Shows a failed write and leaves the row as it was.
void showGroupWriteError(TableDataSet &groups, const std::exception &error)
{
    // Cancelling can fail as well; that second error is swallowed so that the user still sees the
    // first one.
    try {
        groups.cancel();
    } catch (const std::exception &) {
    }
    ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
}

} // namespace

TPrnGrpModel::TPrnGrpModel(TableDataSet &groups, QObject *parent) : QAbstractTableModel(parent), m_groups(groups) {}

int TPrnGrpModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_groups.isActive() ? 0 : m_groups.recordCount();
}

int TPrnGrpModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant TPrnGrpModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_groups.isActive())
        return {};
    // Record numbers start at 1 and model rows at 0, so row 0 is record 1. The row being edited is
    // read from the buffer, which makes a tick visible before it is posted.
    const bool editedRow = m_groups.state() == DataSetState::Edit && m_groups.recNo() == index.row() + 1;
    const int field = m_groups.fieldIndex(QString::fromLatin1(GroupColumns[index.column()]));
    const QVariant value = editedRow ? m_groups.value(field) : m_groups.valueAt(index.row(), field);
    // The flag is given only as a check state. Returning nothing for the display role keeps its
    // value from being written as text beside the box.
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::BackgroundRole)
            return QApplication::palette().button();
        return {};
    }
    if (role == Qt::DisplayRole)
        return value.isNull() ? QString() : value.toString();
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool TPrnGrpModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    try {
        // The change waits in the edit buffer until the row is left.
        if (m_groups.recNo() != index.row() + 1)
            m_groups.setRecNo(index.row() + 1);
        // A second click on the same row finds the edit already begun and only changes the buffer.
        if (m_groups.state() == DataSetState::Browse)
            m_groups.edit();
        m_groups.setValue(QStringLiteral("UTSKRIFT"), value.toInt() == Qt::Checked);
    } catch (const std::exception &error) {
        showGroupWriteError(m_groups, error);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TPrnGrpModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TPrnGrpModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const char *const captions[3] = {"Utskrift", "Nr", "Namn"};
    return section >= 0 && section < 3 ? QString::fromUtf8(captions[section]) : QVariant();
}

void TPrnGrpModel::CurrentRowChanged(int row)
{
    // Nothing is posted while no edit is open or while the row arrived at is the one being edited.
    // An invalid current index comes in as row -1, which matches no record, so a waiting change is
    // posted then too.
    if (m_groups.state() == DataSetState::Browse || m_groups.recNo() == row + 1)
        return;
    try {
        m_groups.post();
    } catch (const std::exception &error) {
        // The change is dropped here, and the view has already moved on to the new row.
        showGroupWriteError(m_groups, error);
    }
}

TPrnGrpDlg::TPrnGrpDlg(const QSqlDatabase &herd, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrnGrpDlg"));
    setWindowTitle(QStringLiteral("Grupper"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Help::BindF1(this, HelpContext);
    uteGrp.setObjectName(QStringLiteral("uteGrp"));
    uteGrp.setConnection(herd);
    uteGrp.setTableName(QStringLiteral("yr_grp"));
    uteGrp.setIndexFieldNames(QStringLiteral("IDGRPNR"));
    try {
        uteGrp.open();
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    // The model holds a reference to uteGrp. It is declared after the data set in the class and is
    // therefore destroyed before it.
    m_model = std::make_unique<TPrnGrpModel>(uteGrp);

    auto *box = new QGroupBox(QStringLiteral("Existerande märkningar:"), this);
    auto *boxLayout = new QVBoxLayout(box);
    grid = new QTableView(box);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model.get());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(1, 50);
    grid->setMinimumSize(380, 240);
    QPalette highlight = grid->palette();
    highlight.setColor(QPalette::Inactive, QPalette::Highlight, Qt::yellow);
    highlight.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    grid->setPalette(highlight);
    boxLayout->addWidget(grid);
    // The connection has to follow setModel, which gives the view a new selection model.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_model->CurrentRowChanged(current.row()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    QHBoxLayout *buttons = OkCancelButtonRow(this, bbnOk, bbnCancel);
    connect(bbnOk, &QPushButton::clicked, this, &TPrnGrpDlg::accept);
    connect(bbnCancel, &QPushButton::clicked, this, &TPrnGrpDlg::reject);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));
    // Without this the help button would become the default button when focused and take the Enter
    // key from OK.
    bbnHelp->setAutoDefault(false);
    buttons->addWidget(bbnHelp);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    layout->addLayout(buttons);
}

TPrnGrpDlg::~TPrnGrpDlg() = default;

void TPrnGrpDlg::accept()
{
    // The last ticked row has not been left yet, so its change is posted here. If that fails the
    // dialog stays open.
    if (uteGrp.isActive() && uteGrp.state() != DataSetState::Browse) {
        try {
            uteGrp.post();
        } catch (const std::exception &error) {
            showGroupWriteError(uteGrp, error);
            return;
        }
    }
    QDialog::accept();
}

// Only the row still being edited is undone; rows posted on the way remain written. QDialog also
// comes here for the Esc key.
void TPrnGrpDlg::reject()
{
    if (uteGrp.isActive() && uteGrp.state() != DataSetState::Browse)
        uteGrp.cancel();
    QDialog::reject();
}

} // namespace Flinta
