#pragma once
// The grid model of the test-day list: the list's columns with their two-line titles,
// right-aligned numeric titles, and the display formats of the dates and amounts.
#include "DataSetModel.h"

#include <QHash>

namespace Dravell {

class TPmListModel : public DataSetModel {
    Q_OBJECT
public:
    explicit TPmListModel(DataSet *dataSet, QObject *parent = nullptr);

    // The column of a field, -1 when it is not shown.
    int ColumnOf(const QString &field) const;
    // Sets a column's title; "~" breaks it into two lines.
    void SetTitle(const QString &field, const QString &title);
    QString Title(const QString &field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QHash<QString, QString> m_titles;
    QHash<QString, QString> m_formats;
};

} // namespace Dravell
