#pragma once
// An in-memory table: fields defined in code, rows appended and edited in memory, with
// the same order, filter, locate and grid face as a table.
#include "DataSet.h"

class MemDataSet : public DataSet {
    Q_OBJECT
public:
    explicit MemDataSet(QObject *parent = nullptr);

    // Field definitions; only while closed.
    void addField(const QString &name, FieldType type);
    void clearFields();
    // Removes every row of an open table.
    void clear() { removeAllRows(); }

protected:
    void loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows) override;
    void writeInsert(DataSetRow &) override {}
    void writeUpdate(const DataSetRow &, DataSetRow &, const std::vector<bool> &) override {}
    void writeDelete(const DataSetRow &) override {}

private:
    std::vector<FieldDef> m_defs;
};
