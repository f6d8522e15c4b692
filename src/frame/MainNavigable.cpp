/*
 * Lets the navigator drive a data set, and positions one data set on the record another stands on.
 * Moves, insertion and refresh first go through leaveEdit and stop when a pending edit cannot be
 * posted; callbacks set by the window replace the data set's own operations. In the other
 * direction, the data set's signals become link notifications, so the navigator learns of changes
 * made elsewhere.
 */
#include "MainNavigable.h"

#include "DataSet.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "Errors.h"

namespace {

// The fields that identify a record of the table: its primary key; for a view the key
// the database object keeps for it; otherwise every field both data sets share.
QStringList KeyFieldsOf(DataSet &table, DataSet &source)
{
    QStringList keys;
    if (auto *t = qobject_cast<TableDataSet *>(&table)) {
        keys = t->primaryKeyFields();
        // An entry "V|A;B" gives a view named v the keys A and B, as names compare without case.
        if (keys.isEmpty() && DbGlobals) {
            for (const QString &entry : DbGlobals->ViewKeys) {
                const QString name = entry.section(u'|', 0, 0);
                if (name.compare(t->tableName(), Qt::CaseInsensitive) == 0)
                    keys = entry.section(u'|', 1).split(u';', Qt::SkipEmptyParts);
            }
        }
    }
    QStringList usable;
    for (const QString &key : keys)
        if (source.hasField(key))
            usable << key;
    return usable;
}

} // namespace

void GoToCurrent(DataSet &table, DataSet &source)
{
    // BindNavigator recognises this failure by the word "current" in the message and goes on
    // binding; with other wording it would rethrow.
    if (!source.isActive() || source.isEmpty() || source.recNo() == 0)
        throw DbError(QStringLiteral("%1: no current record").arg(source.objectName()));
    const QStringList keys = KeyFieldsOf(table, source);
    if (keys.isEmpty()) {
        table.first();
        return;
    }
    // Values are gathered in key order, so that they pair with the joined names handed to locate.
    QVariantList values;
    for (const QString &key : keys)
        values << source.value(key);
    if (!table.locate(keys.join(u';'), values))
        table.first();
}

TDataSetNavigable::TDataSetNavigable(DataSet *dataSet, TDBNavigatorNew *navigator)
    : m_dataSet(dataSet)
{
    if (!dataSet)
        return;
    TNavDataLinkNew *link = navigator->DataLink();
    // With this as context, the connections end with the adapter, as when BindNavigator replaces
    // it. The link is captured as a bare pointer and must stay valid until then.
    connect(dataSet, &DataSet::stateChanged, this, [link] {
        link->ActiveChanged();
        link->EditingChanged();
    });
    connect(dataSet, &DataSet::currentChanged, this, [link] { link->DataSetChanged(); });
    connect(dataSet, &DataSet::layoutChanged, this, [link] { link->DataSetChanged(); });
    // After UnbindNavigator the adapter lives on without being the navigator's source, so it only
    // takes itself off.
    connect(dataSet, &QObject::destroyed, this, [navigator, this] {
        if (navigator->DataSource() == this)
            navigator->SetDataSource(nullptr);
    });
}

bool TDataSetNavigable::Active() const { return m_dataSet && m_dataSet->isActive(); }
// Without a data set both ends are reported as reached.
bool TDataSetNavigable::Bof() const { return !m_dataSet || m_dataSet->bof(); }
bool TDataSetNavigable::Eof() const { return !m_dataSet || m_dataSet->eof(); }
bool TDataSetNavigable::CanModify() const { return m_dataSet && m_dataSet->canModify(); }

bool TDataSetNavigable::Editing() const
{
    return m_dataSet
        && (m_dataSet->state() == DataSetState::Edit || m_dataSet->state() == DataSetState::Insert);
}

bool TDataSetNavigable::leaveEdit()
{
    // Without PostEdits the move goes ahead, and the pending edit is left to the data set.
    return !Editing() || !PostEdits || PostEdits();
}

void TDataSetNavigable::First() { if (m_dataSet && leaveEdit()) m_dataSet->first(); }
void TDataSetNavigable::Prior() { if (m_dataSet && leaveEdit()) m_dataSet->prior(); }
void TDataSetNavigable::Next() { if (m_dataSet && leaveEdit()) m_dataSet->next(); }
void TDataSetNavigable::Last() { if (m_dataSet && leaveEdit()) m_dataSet->last(); }
void TDataSetNavigable::Insert()
{
    if (!m_dataSet || !leaveEdit())
        return;
    if (InsertRecord)
        InsertRecord();
    else
        m_dataSet->insert();
}

void TDataSetNavigable::Delete()
{
    if (!m_dataSet)
        return;
    // The callback takes over completely: the pending edit is not cancelled first.
    if (DeleteRecord) {
        DeleteRecord();
        return;
    }
    // A pending edit of the row is dropped with the row.
    if (Editing())
        Cancel();
    m_dataSet->remove();
}

void TDataSetNavigable::Edit() { if (m_dataSet) m_dataSet->edit(); }

void TDataSetNavigable::Post()
{
    if (!m_dataSet)
        return;
    // The result of PostEdits is dropped here; a caller that needs to know asks Editing
    // afterwards, as CheckBrowseMode does.
    if (PostEdits)
        PostEdits();
    else
        m_dataSet->post();
}

void TDataSetNavigable::Cancel()
{
    if (!m_dataSet)
        return;
    if (CancelEdits)
        CancelEdits();
    else
        m_dataSet->cancel();
}

void TDataSetNavigable::Refresh()
{
    if (!m_dataSet || !leaveEdit())
        return;
    if (RefreshData)
        RefreshData();
    else
        m_dataSet->refresh();
}
