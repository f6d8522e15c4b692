/*
 * Lets a record navigator drive a DataSet through INavigable and relays the data set's change
 * signals to the navigator's buttons, but only while the navigator shows this object. Moves,
 * Insert and Refresh first pass leaveEdit, which can stop them. Callbacks set by the owner take
 * the place of the data set's own post, cancel and refresh.
 */
#include "KoKalFormNavigation.h"

#include "DataSet.h"

TDataSetNavigable::TDataSetNavigable(DataSet &dataSet, QObject *parent) : QObject(parent), m_dataSet(&dataSet)
{
    connect(&dataSet, &DataSet::stateChanged, this, [this] {
        if (!shown())
            return;
        m_navigator->ActiveChanged();
        m_navigator->EditingChanged();
    });
    connect(&dataSet, &DataSet::currentChanged, this, [this] {
        if (shown())
            m_navigator->DataChanged();
    });
    connect(&dataSet, &DataSet::layoutChanged, this, [this] {
        if (shown())
            m_navigator->DataChanged();
    });
}

bool TDataSetNavigable::shown() const
{
    // Compared as INavigable, since that base lies at another address than the QObject base.
    return m_navigator && m_navigator->DataSource() == static_cast<const INavigable *>(this);
}

bool TDataSetNavigable::Active() const { return m_dataSet && m_dataSet->isActive(); }
// Without a data set both Bof and Eof are true, as for an empty one.
bool TDataSetNavigable::Bof() const { return !m_dataSet || m_dataSet->bof(); }
bool TDataSetNavigable::Eof() const { return !m_dataSet || m_dataSet->eof(); }
bool TDataSetNavigable::CanModify() const { return m_dataSet && m_dataSet->canModify(); }

bool TDataSetNavigable::Editing() const
{
    return m_dataSet && (m_dataSet->state() == DataSetState::Edit || m_dataSet->state() == DataSetState::Insert);
}

// True when the caller may go on. With no PostEdits set nothing is posted here, and a row in edit
// is left to the data set's own handling.
bool TDataSetNavigable::leaveEdit()
{
    return !Editing() || !PostEdits || PostEdits();
}

void TDataSetNavigable::First()
{
    if (leaveEdit())
        m_dataSet->first();
}

void TDataSetNavigable::Prior()
{
    if (leaveEdit())
        m_dataSet->prior();
}

void TDataSetNavigable::Next()
{
    if (leaveEdit())
        m_dataSet->next();
}

void TDataSetNavigable::Last()
{
    if (leaveEdit())
        m_dataSet->last();
}

void TDataSetNavigable::Insert()
{
    if (leaveEdit())
        m_dataSet->insert();
}

void TDataSetNavigable::Delete()
{
    // A pending edit of the row is dropped with the row.
    if (Editing())
        Cancel();
    m_dataSet->remove();
}

void TDataSetNavigable::Edit() { m_dataSet->edit(); }

void TDataSetNavigable::Post()
{
    if (PostEdits)
        PostEdits();
    else
        m_dataSet->post();
}

void TDataSetNavigable::Cancel()
{
    if (CancelEdits)
        CancelEdits();
    else
        m_dataSet->cancel();
}

void TDataSetNavigable::Refresh()
{
    if (!leaveEdit())
        return;
    if (RefreshData)
        RefreshData();
    else
        m_dataSet->refresh();
}

bool GoToCurrent(DataSet &target, const DataSet &source, const QString &keyField)
{
    if (!target.isActive() || !source.isActive() || target.fieldIndex(keyField) < 0 || source.fieldIndex(keyField) < 0)
        return false;
    const QVariant key = source.value(keyField);
    // True does not prove a match: an invalid key skips the search, and target then goes to its
    // first row as well.
    if (key.isValid() && target.locate(keyField, key))
        return true;
    target.first();
    return true;
}
