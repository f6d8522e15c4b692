/*
 * Lets the user pick a sort order from a list and applies it to the data set at once, while the
 * dialog is still open. The caller sets the data set, the captions, the field lists and
 * CurrentFields before showing it; a caption and its field list belong together by row. Closing
 * with OK keeps the order chosen last, and done undoes it on Cancel for a TableDataSet.
 */
#include "SqlSort.h"

#include "HerdDialogControls.h"

#include "DataSet.h"
#include "DataSetMem.h"
#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "LumoHtmlHelp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

TSqlSortDlg::TSqlSortDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SqlSortDlg"));
    setWindowTitle(QStringLiteral("Sortering"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *group = new QGroupBox(QStringLiteral("&Sorteringsbegrepp"), this);
    ListBox1 = new QListWidget(group);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ListBox1);
    THerdDialogButtons buttons(this, HelpContext);
    OKBtn = buttons.OKBtn;
    CancelBtn = buttons.CancelBtn;
    HelpBtn = buttons.HelpBtn;
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons.Layout);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBox1Click();
    });
    // The first click of the pair has already made the row current and sorted by it, so only the
    // closing remains.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TSqlSortDlg::SetTable(DataSet *dataSet)
{
    Table = dataSet;
    // Only this kind of data set has its order saved, and done tests for the same kind before
    // using it. Others keep the order chosen last, even after Cancel.
    if (qobject_cast<TableDataSet *>(dataSet))
        SavedIndexFields = dataSet->indexFieldNames();
}

void TSqlSortDlg::SetCaptions(const QStringList &captions)
{
    ListBox1->clear();
    ListBox1->addItems(captions);
}

void TSqlSortDlg::SetFields(const QStringList &fieldLists) { FieldLists = fieldLists; }

void TSqlSortDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Selecting the current order must not re-sort the data set.
    const QSignalBlocker quiet(ListBox1);
    // The text must match an entry of FieldLists exactly. Otherwise indexOf gives -1 and no row is
    // marked.
    ListBox1->setCurrentRow(FieldLists.indexOf(CurrentFields));
    if (ListBox1->currentRow() < 0)
        ListBox1->clearSelection();
    ListBox1->viewport()->update();
}

void TSqlSortDlg::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    if (!Table || row < 0 || row >= FieldLists.size())
        return;
    // A copy, so that the entry in FieldLists stays as the caller gave it, for the comparison in
    // showEvent.
    QString fields = FieldLists.at(row);
    if (auto *memory = qobject_cast<MemDataSet *>(Table))
        UseSortFieldsVirtual(*memory, fields);
    else if (auto *query = qobject_cast<QueryDataSet *>(Table))
        UseSortFieldsQuery(*query, fields);
    else
        UseSortFields(*Table, fields);
    Table->setIndexFieldNames(fields);
}

void TSqlSortDlg::done(int result)
{
    // Cancel and Esc both arrive here with a result other than Accepted.
    if (result != QDialog::Accepted && Table && qobject_cast<TableDataSet *>(Table))
        Table->setIndexFieldNames(SavedIndexFields);
    QDialog::done(result);
}

} // namespace Dravell
