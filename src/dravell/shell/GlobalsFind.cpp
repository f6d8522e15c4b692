// The search and sort dialogs built over a window's data set: the orders offered come from
// the index catalogue of the data set's table, with the captions of the sort orders.
#include "Globals.h"

#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "SqlFind.h"
#include "SqlSort.h"

#include <QRegularExpression>

namespace Dravell {

// Works out the bare table name whose index catalogue the dialogs ask. A null data set, one of
// another kind, or a query without a match falls through to the caller's tableName.
QString TGlobals::SortTableName(const DataSet *dataSet, const QString &tableName)
{
    if (auto *table = qobject_cast<const TableDataSet *>(dataSet)) {
        // Drops any qualifier up to the last dot: "x.INDAKT" gives "INDAKT", while a name without
        // a dot stays whole.
        QString name = table->tableName();
        const int dot = name.lastIndexOf(u'.');
        return dot >= 0 ? name.mid(dot + 1) : name;
    }
    if (auto *query = qobject_cast<const QueryDataSet *>(dataSet)) {
        // Captures the word after the first FROM that fits, skipping one qualifier: "from
        // x.dv_indakt a" gives "dv_indakt". Static, so the pattern is built once.
        static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(?:\\w+\\.)?(\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = from.match(query->expandedSql());
        if (match.hasMatch())
            return match.captured(1);
    }
    return tableName;
}

int TGlobals::ShowFindDialog(QWidget *owner, DataSet *dataSet, const QString &tableName, bool incremental)
{
    TSqlFindDlg dialog(owner);
    dialog.UseLocate = true;
    dialog.Options = TSqlFindDlg::CaseInsensitive | (incremental ? TSqlFindDlg::Incremental : 0);
    dialog.SetDataSet(dataSet);
    const QString table = SortTableName(dataSet, tableName);
    QStringList names;
    FillSingleFieldIndexNames(names, table);
    TCaptionList captions;
    FillColumnCaptions(captions, names);
    QStringList texts, fields;
    // Both lists grow together, so position i in texts and in fields means the same index.
    for (const TCaptionItem &item : captions) {
        texts << item.caption;
        fields << m_db.GetIndexFields(table, Keys.value(item.key));
    }
    dialog.SetSearchFields(texts, fields);
    return dialog.exec();
}

int TGlobals::ShowSortDialog(QWidget *owner, DataSet *dataSet, const QStringList &names, const QString &tableName)
{
    TSqlSortDlg dialog(owner);
    dialog.SetTable(dataSet);
    const QString table = SortTableName(dataSet, tableName);
    QStringList offered = names;
    // An empty names list means that the table's own indexes are offered.
    if (offered.isEmpty())
        FillIndexNames(offered, table);
    TCaptionList captions;
    FillColumnCaptions(captions, offered);
    QStringList texts, fields;
    for (const TCaptionItem &item : captions) {
        texts << item.caption;
        fields << m_db.GetIndexFields(table, Keys.value(item.key));
    }
    dialog.SetCaptions(texts);
    dialog.SetFields(fields);
    // Preselects the order in force. The suffix must go before the lookup, which matches on the
    // fields; CurrentFields then comes from GetIndexFields, like the entries of fields, so both
    // are spelled alike.
    if (dataSet) {
        QString current = dataSet->indexFieldNames();
        RemoveSortFieldSuffix(current);
        const QString index = m_db.GetIndexNameByFields(table, current);
        if (!index.isEmpty())
            dialog.CurrentFields = m_db.GetIndexFields(table, index);
    }
    return dialog.exec();
}

} // namespace Dravell
