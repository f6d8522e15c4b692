#pragma once
// The main window's navigator works on an INavigable; a child hands the frame its data
// set, and this adapter lets the navigator move, edit and refresh it and follow its
// changes.
#include "NewCtrls.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DataSet;

class TDataSetNavigable : public QObject, public INavigable {
    Q_OBJECT
public:
    TDataSetNavigable(DataSet *dataSet, TDBNavigatorNew *navigator);

    DataSet *Data() const { return m_dataSet; }

    // Where the window writes or drops a row itself (a calendar posts a row together with
    // its event history and finishes an open cell editor first), these take the place of
    // the data set's own post, cancel and refresh; a move first posts the row in edit
    // through PostEdits and stays when that fails.
    std::function<bool()> PostEdits;
    std::function<void()> CancelEdits;
    std::function<void()> RefreshData;
    // Where the window adds or deletes a row itself (a calendar asks for the new animal's
    // identity, or confirms a deletion), these take the place of the data set's own.
    std::function<void()> InsertRecord;
    std::function<void()> DeleteRecord;

    bool Active() const override;
    bool Bof() const override;
    bool Eof() const override;
    bool CanModify() const override;
    bool Editing() const override;
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Delete() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Refresh() override;

private:
    bool leaveEdit();

    QPointer<DataSet> m_dataSet;
};

// Positions the table on the record the source stands on, by the table's key fields (its
// primary key, or the view's configured key); the first record when none matches. Throws
// DbError "... no current record" when the source has no current record.
void GoToCurrent(DataSet &table, DataSet &source);
