/*
 * Searches a data set for a value in the field the user picks, and moves its current record to the
 * match. The caller hands over the data set and the parallel lists of captions and fields before
 * showing the dialog. Showing it selects the first search field, which sorts the data set by that
 * field unless it is a query. From there typing drives Edit1Change in incremental mode, while OK
 * drives findWholeValue otherwise. Every way of closing passes through done, which puts the sort
 * order back.
 */
#include "SqlFind.h"

#include "HerdDialogControls.h"

#include "DataSet.h"
#include "DataSetMem.h"
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "LumoHtmlHelp.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

TSqlFindDlg::TSqlFindDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SqlFindDlg"));
    setWindowTitle(QStringLiteral("Sökning"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *group = new QGroupBox(QStringLiteral("&Sökbegrepp"), this);
    ListBox1 = new QListWidget(group);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ListBox1);
    groupLayout->addWidget(Edit1);
    THerdDialogButtons buttons(this, HelpContext);
    OKBtn = buttons.OKBtn;
    CancelBtn = buttons.CancelBtn;
    HelpBtn = buttons.HelpBtn;
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons.Layout);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, so there is nothing to sort or search by.
        if (row >= 0)
            ListBox1Click();
    });
    connect(Edit1, &QLineEdit::textChanged, this, &TSqlFindDlg::Edit1Change);
}

// The pointer is only borrowed: the data set must stay alive until the dialog is closed or another
// one is set. Null switches searching off, as the other methods test for it.
void TSqlFindDlg::SetDataSet(DataSet *dataSet)
{
    Data = dataSet;
    if (!Data)
        return;
    SavedIndexFields = Data->indexFieldNames();
    savePosition();
}

void TSqlFindDlg::SetSearchFields(const QStringList &captions, const QStringList &fieldLists)
{
    // Filling the list must not reach ListBox1Click, which would re-sort the data set while
    // FieldLists still belongs to the old captions.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(captions);
    FieldLists = fieldLists;
}

void TSqlFindDlg::savePosition()
{
    // Cleared first, so that a closed or empty data set does not keep the position of an earlier
    // one.
    ClearBookmark(SavedPosition);
    if (!Data || !Data->isActive() || Data->recordCount() == 0)
        return;
    if (auto *table = qobject_cast<TableDataSet *>(Data))
        GetBookmark(*table, SavedPosition);
    else if (auto *memory = qobject_cast<MemDataSet *>(Data))
        GetBookmarkVirtual(*memory, Data->indexFieldNames(), SavedPosition);
    else if (auto *query = qobject_cast<QueryDataSet *>(Data))
        GetBookmarkQuery(*query, Data->indexFieldNames(), SavedPosition);
}

void TSqlFindDlg::restorePosition()
{
    if (!Data || !BookmarkValid(SavedPosition))
        return;
    // Each kind of data set has its own bookmark routine, and the choice here must match the one
    // in savePosition.
    if (auto *memory = qobject_cast<MemDataSet *>(Data))
        GotoBookmarkVirtual(*memory, SavedPosition);
    else if (auto *query = qobject_cast<QueryDataSet *>(Data))
        GotoBookmarkQuery(*query, SavedPosition);
    else
        GotoBookmark(*Data, SavedPosition);
}

QString TSqlFindDlg::currentFields() const
{
    const int row = ListBox1->currentRow();
    // A caption without a field list gives an empty string, which the callers take as nothing to
    // search: with four captions and three lists, row 3 is such a case.
    return row >= 0 && row < FieldLists.size() ? FieldLists.at(row) : QString();
}

void TSqlFindDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (ListBox1->count() == 0)
        return;
    // An InitialItem outside the list is moved to its nearest end: with three captions, 5 becomes
    // 2 and -1 becomes 0.
    const int item = qBound(0, InitialItem, ListBox1->count() - 1);
    // Setting the row that is already current sends no signal, so the click is carried out
    // directly.
    if (ListBox1->currentRow() == item)
        ListBox1Click();
    else
        ListBox1->setCurrentRow(item);
}

void TSqlFindDlg::ListBox1Click()
{
    Edit1->clear();
    const QString fields = currentFields();
    // A query keeps the order its text gives it.
    if (Data && !fields.isEmpty() && !qobject_cast<QueryDataSet *>(Data))
        Data->setIndexFieldNames(fields);
    Edit1->clear();
    Edit1->setFocus();
}

void TSqlFindDlg::Edit1Change()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty() || !(Options & Incremental) || !Data || !Data->isActive())
        return;
    const QString fields = currentFields();
    if (fields.isEmpty())
        return;
    // The typed text is the beginning of the value as it reads, numbers too: 12 finds
    // 12, 120 and 1234, whichever comes first in the order.
    const QString field = fields.split(u';').first().section(u' ', 0, 0);
    // Only the first field of the list is compared, without its sort direction: "NAMN DESC;NR"
    // searches NAMN.
    const int column = Data->fieldIndex(field);
    if (column < 0)
        return;
    const Qt::CaseSensitivity cs = (Options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Each change of the text searches from the first row in the current order, so shortening the
    // text can move back. Without a match the current record stays. Rows count from 0 and record
    // numbers from 1, hence row + 1.
    for (int row = 0; row < Data->recordCount(); ++row) {
        if (Data->valueAt(row, column).toString().startsWith(text, cs)) {
            Data->setRecNo(row + 1);
            return;
        }
    }
}

bool TSqlFindDlg::findWholeValue()
{
    // Typing has already moved to the record, so OK has nothing left to look for.
    if (Options & Incremental)
        return true;
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty() || !Data)
        return true;
    const QString fields = currentFields();
    bool found = false;
    try {
        LocateOptions options;
        if (Options & CaseInsensitive)
            options |= LocateOption::CaseInsensitive;
        found = !fields.isEmpty() && Data->isActive() && Data->locate(fields, text, options);
    } catch (const std::exception &) {
        found = false; // a value the field cannot hold is a value not found
    }
    if (found)
        return true;
    // Goes back to the record that was current when SetDataSet was called, then selects the text
    // so that the next typing replaces it.
    restorePosition();
    QApplication::beep();
    Edit1->setFocus();
    Edit1->selectAll();
    return false;
}

void TSqlFindDlg::done(int result)
{
    // Returning without QDialog::done keeps the dialog open after a failed search. Cancel skips
    // the search but still gets the sort order put back below.
    if (result == QDialog::Accepted && !findWholeValue())
        return;
    // The order goes back; the record the search reached stays current.
    if (Data && Data->isActive() && !qobject_cast<QueryDataSet *>(Data) && Data->indexFieldNames() != SavedIndexFields)
        Data->setIndexFieldNames(SavedIndexFields);
    QDialog::done(result);
}

} // namespace Dravell
