// The main window's search and sort commands on the active window's data set.
#include "MainForm.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Globals.h"
#include "MainChildForm.h"
#include "MainMenuRules.h"
#include "UdKal.h"

#include <QDialog>

namespace Dravell {

namespace {

// The window's entry in TGlobals::SortIndexes, -1 for a window without one.
int SortIndexSlotOf(QWidget *child)
{
    // The young stock calendar is recognised by its class first, so it gets slot 2 whether or not
    // the cast to TMainChildForm below succeeds.
    if (qobject_cast<TUdKalForm *>(child))
        return 2;
    auto *form = qobject_cast<TMainChildForm *>(child);
    if (!form)
        return -1;
    switch (TActiveChildKind(form->Kind())) {
    case TActiveChildKind::CowCard: return 0;
    case TActiveChildKind::CowCalendar: return 1;
    case TActiveChildKind::YoungStockCalendar: return 2;
    case TActiveChildKind::TestMilkingList: return 3;
    default: return -1;
    }
}

} // namespace

void TMainForm::EditFindItemClick()
{
    DataSet *data = BoundDataSet();
    if (!data || !CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    // A data set that is not a table has no table name, and the dialog then gets an empty one.
    const auto *table = qobject_cast<TableDataSet *>(data);
    m_globals.ShowFindDialog(this, data, table ? table->tableName() : QString(), NavMode() != 0);
}

void TMainForm::EditSortItemClick()
{
    DataSet *data = BoundDataSet();
    if (!data || !CanLeaveActiveChild() || !CheckBrowseMode())
        return;
    QWidget *child = ActiveChild();
    // Stays empty except for the two lists below, which name the fields they offer for sorting.
    QStringList names;
    const auto *form = qobject_cast<TMainChildForm *>(child);
    if (qobject_cast<TUdKalForm *>(child) ||
        (form && TActiveChildKind(form->Kind()) == TActiveChildKind::YoungStockCalendar))
        names = {QStringLiteral("KO"), QStringLiteral("PLATS"), QStringLiteral("DJGRP"), QStringLiteral("AALDER"),
                 QStringLiteral("FOEDDATUM"), QStringLiteral("BRUNST")};
    else if (form && TActiveChildKind(form->Kind()) == TActiveChildKind::TestMilkingList)
        names = {QStringLiteral("KO"), QStringLiteral("PLATS"), QStringLiteral("DJGRP")};
    const QString tableName = TGlobals::SortTableName(data, QString());
    if (m_globals.ShowSortDialog(this, data, names, tableName) != QDialog::Accepted)
        return;
    // From here on the chosen order is stored for the next time. Windows without a slot are sorted
    // now but not remembered.
    const int slot = SortIndexSlotOf(child);
    if (slot < 0)
        return;
    QString fields = data->indexFieldNames();
    // The suffix must go first, since the index is looked up by its plain field names.
    RemoveSortFieldSuffix(fields);
    const QString index = m_globals.Db().GetIndexNameByFields(tableName, fields);
    // With no index on these fields the earlier stored choice stays.
    if (index.isEmpty())
        return;
    // For the cow calendar the slot is 1, so its index name replaces SortIndexes[1] and the other
    // windows keep theirs.
    m_globals.SortIndexes[size_t(slot)] = index;
    m_globals.SaveIndexSettings();
}

} // namespace Dravell
