// A record written into a row of its import table.
#include "EventRecord.h"

#include "AdisLines.h"
#include "DataSet.h"
#include "DataSetTable.h"
#include "KeptQuery.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>

namespace Ulmora {

namespace {

// Unknown values (-1 or lower) are stored as null; a date of day number 0 is a date.
QVariant importColumnValue(const TItemSlot &slot)
{
    switch (slot.kind) {
    case fkText: case fkHerd: case fkIdentity:
        return slot.text;
    case fkDate:
        return slot.value <= -1 ? QVariant() : QVariant(Adis::NumberToDate(slot.value));
    case fkDecimal: case fkDecimalNz:
        return slot.value <= -1 ? QVariant() : QVariant(slot.value);
    default:
        return slot.value <= -1 ? QVariant() : QVariant(static_cast<qlonglong>(std::llround(slot.value)));
    }
}

// A herd item goes into a numeric column as its number (a text column keeps "SE" and
// the digits as sent).
QVariant importColumnValueFor(FieldType columnType, const TItemSlot &slot)
{
    if (slot.kind == fkHerd
        && (columnType == FieldType::Integer || columnType == FieldType::SmallInt || columnType == FieldType::Float)) {
        const int herd = TDDItems::SeTextToNumber(slot.text);
        return herd > 0 ? QVariant(herd) : QVariant();
    }
    return importColumnValue(slot);
}

// Born calves and calvings get their type when they are paired; the current-animal and
// test-milking tables have no type column.
bool rowGetsEventType(int eventType)
{
    return eventType != 1 && eventType != 11 && !(eventType >= 14 && eventType <= 17);
}

} // namespace

DataSet *TDDHandelsItems::ImportDataSet() const
{
    if (!DMU)
        return nullptr;
    switch (m_eventType) {
    case 1: return DMU->uteImpFKalv;
    case 11: return DMU->uteImpKalvn;
    case 2: case 20: return DMU->uteImpInk;
    case 3: case 4: case 5: case 21: return DMU->uteImpUtg;
    case 6: case 7: case 8: return DMU->uteImpInsBet;
    case 9: case 10: return DMU->uteImpSinSj;
    case 22: return DMU->uteImpHull;
    case 12: case 13: return DMU->uteImpMlk;
    default: return nullptr;
    }
}

bool TDDHandelsItems::UpdateImportRow(int mode)
{
    DataSet *table = ImportDataSet();
    if (!table)
        return false;
    if (mode != 0)
        Validate();
    return WriteImportRow(*table, mode, false);
}

TDDHandelsItems::TImportRow TDDHandelsItems::ImportRow(int mode, bool adding) const
{
    TImportRow row;
    // Room for every column at once: a whole fetch builds a row like this for every line.
    const qsizetype most = m_slotCount + 6;
    row.columns.reserve(most);
    row.values.reserve(most);
    row.herds.reserve(size_t(most));
    auto add = [&row](const QString &column, const QVariant &value, const TItemSlot *herd = nullptr) {
        row.columns << column;
        row.values << value;
        row.herds.push_back(herd);
    };
    if (adding) {
        if (rowGetsEventType(m_eventType))
            add(QStringLiteral("KDHANDTYP"), m_eventType);
        add(QStringLiteral("DAIMPORT"), DMU ? DMU->ImportDay() : QDate::currentDate());
    }
    if (m_entity == 55503) {
        // The herd's test-milking result is keyed by herd number and test-milking date.
        add(QStringLiteral("IDBBES"), QVariant(), &m_slots[static_cast<size_t>(SlotOf(37))]);
        add(QStringLiteral("DAPROVN"), importColumnValue(m_slots[static_cast<size_t>(SlotOf(13))]));
    } else {
        QString identity = GetAnimalId();
        add(QStringLiteral("IDFODID"), Ulmora::IsValidAnimalId(identity) ? QVariant(identity) : QVariant());
        const int running = GetRunningNumber();
        add(QStringLiteral("IDLOPNR"), running < 0 ? QVariant() : QVariant(running));
    }
    if (mode == 1 || (IsBlank(FelText) && Status == 0)) {
        add(QStringLiteral("KDFELSTAT"), mode);
        add(QStringLiteral("FELTEXT"), QVariant());
        if (mode == 0)
            add(QStringLiteral("DAOVERF"), DMU ? DMU->Now() : QDateTime::currentDateTime());
    } else {
        add(QStringLiteral("KDFELSTAT"), 2);
        add(QStringLiteral("FELTEXT"), IsBlank(FelText) ? QVariant() : QVariant(FelText));
    }
    for (int i = 2; i < m_slotCount; ++i) {
        const TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        if (slot.importColumn.isEmpty())
            continue;
        if (slot.kind == fkHerd)
            add(slot.importColumn, QVariant(), &slot);
        else
            add(slot.importColumn, importColumnValue(slot));
    }
    return row;
}

void TDDHandelsItems::TImportRow::setHerds(const std::function<FieldType(int)> &columnType)
{
    for (size_t i = 0; i < herds.size(); ++i)
        if (herds[i])
            values[qsizetype(i)] = importColumnValueFor(columnType(int(i)), *herds[i]);
}

bool TDDHandelsItems::InsertImportRow(TableDataSet &table, int mode)
{
    try {
        TImportRow row = ImportRow(mode, true);
        TRunInsert &insert = DMU->runInsert(table.tableName(), row.columns);
        row.setHerds([&insert](int at) { return insert.type(at); });
        insert.run(row.values);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDDHandelsItems::WriteImportRow(DataSet &table, int mode, bool adding)
{
    // Editing an empty table would make a new row; an update needs a row to stand on.
    if (!adding && (!table.isActive() || table.isEmpty()))
        return false;
    try {
        TImportRow row = ImportRow(mode, adding);
        if (adding)
            table.append();
        else
            table.edit();
        row.setHerds([&](int at) {
            const int index = table.fieldIndex(row.columns[at]);
            return index >= 0 ? table.fieldDef(index).type : FieldType::Text;
        });
        table.setValues(row.columns, row.values);
        table.post();
        return true;
    } catch (...) {
        try {
            table.cancel();
        } catch (...) {
        }
        return false;
    }
}

} // namespace Ulmora
