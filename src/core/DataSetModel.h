#pragma once
// The grid face of a data set: a QTableView over it shows its visible rows in the
// index order and edits them through the data set (edit, set value, post), so every
// check and every write stays the data set's.
#include "DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet = nullptr, QObject *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }
    // The fields shown, in column order; empty shows every field.
    void setColumns(const QStringList &fieldNames);
    QStringList columns() const { return m_columns; }
    // Column caption of a field (the field name when none is set).
    void setDisplayLabel(const QString &fieldName, const QString &label);
    // Field position behind a column (-1 when the column shows no field).
    int fieldIndexOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The data set's current row moved (0-based; -1 when none): a view selects it.
    void currentRowChanged(int row);

private:
    void resetFromDataSet();
    QPointer<DataSet> m_dataSet;
    QStringList m_columns;
    QHash<QString, QString> m_labels; // lower-case field name -> caption
    std::vector<int> m_fieldOfColumn;
};
