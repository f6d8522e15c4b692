#include "DataSetMem.h"

MemDataSet::MemDataSet(QObject *parent) : DataSet(parent) {}

void MemDataSet::addField(const QString &name, FieldType type)
{
    checkInactive();
    m_defs.push_back(FieldDef{name, type, false});
}

void MemDataSet::clearFields()
{
    checkInactive();
    m_defs.clear();
}

void MemDataSet::loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &)
{
    // The rows live in the data set itself: opening starts empty, a refresh keeps them.
    if (fields.empty()) fields = m_defs;
}
