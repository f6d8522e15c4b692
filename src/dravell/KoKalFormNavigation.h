#pragma once
// The main window's record navigator over one of our data sets: the calendars hand it to
// the navigator while they are active, and it relays the data set's changes to the
// navigator's buttons.
#include "NewCtrls.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DataSet;

class TDataSetNavigable : public QObject, public INavigable {
    Q_OBJECT
public:
    explicit TDataSetNavigable(DataSet &dataSet, QObject *parent = nullptr);

    DataSet &Data() const { return *m_dataSet; }
    // The navigator that shows this data set; its buttons follow the data set's changes.
    void SetNavigator(TDBNavigatorNew *navigator) { m_navigator = navigator; }

    // Where the owner writes or drops a row itself (the calendar posts a row together with
    // its event history), these take the place of the data set's own post and cancel;
    // a move first posts the row in edit through PostEdits and stays when that fails.
    std::function<bool()> PostEdits;
    std::function<void()> CancelEdits;
    std::function<void()> RefreshData;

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
    bool shown() const;
    bool leaveEdit();

    QPointer<DataSet> m_dataSet;
    QPointer<TDBNavigatorNew> m_navigator;
};

// Positions target on the row that source stands on, matching the key field; no match
// leaves target on its first row. False when either has no such field or is closed.
bool GoToCurrent(DataSet &target, const DataSet &source, const QString &keyField);
