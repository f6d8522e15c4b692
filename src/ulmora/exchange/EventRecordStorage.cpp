// A record written into a row of its import table.
#include "EventRecord.h"

#include "AdisLines.h"
#include "DataSet.h"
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
QVariant importColumnValueFor(const DataSet &table, const TItemSlot &slot)
{
    if (slot.kind == fkHerd && !slot.importColumn.isEmpty()) {
        const int index = table.fieldIndex(slot.importColumn);
        const FieldType type = index >= 0 ? table.fieldDef(index).type : FieldType::Text;
        if (type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::Float) {
            const int herd = TDDItems::SeTextToNumber(slot.text);
            return herd > 0 ? QVariant(herd) : QVariant();
        }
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

bool TDDHandelsItems::WriteImportRow(DataSet &table, int mode, bool adding)
{
    // Editing an empty table would make a new row; an update needs a row to stand on.
    if (!adding && (!table.isActive() || table.isEmpty()))
        return false;
    try {
        if (adding) {
            table.append();
            if (rowGetsEventType(m_eventType))
                table.setValue(QStringLiteral("KDHANDTYP"), m_eventType);
            table.setValue(QStringLiteral("DAIMPORT"), QDate::currentDate());
        } else {
            table.edit();
        }
        if (m_entity == 55503) {
            // The herd's test-milking result is keyed by herd number and test-milking date.
            table.setValue(QStringLiteral("IDBBES"), importColumnValueFor(table, m_slots[static_cast<size_t>(SlotOf(37))]));
            table.setValue(QStringLiteral("DAPROVN"), importColumnValue(m_slots[static_cast<size_t>(SlotOf(13))]));
        } else {
            QString identity = GetAnimalId();
            table.setValue(QStringLiteral("IDFODID"), Ulmora::IsValidAnimalId(identity) ? QVariant(identity) : QVariant());
            const int running = GetRunningNumber();
            table.setValue(QStringLiteral("IDLOPNR"), running < 0 ? QVariant() : QVariant(running));
        }
        if (mode == 1 || (IsBlank(FelText) && Status == 0)) {
            table.setValue(QStringLiteral("KDFELSTAT"), mode);
            table.setValue(QStringLiteral("FELTEXT"), QVariant());
            if (mode == 0)
                table.setValue(QStringLiteral("DAOVERF"), QDateTime::currentDateTime());
        } else {
            table.setValue(QStringLiteral("KDFELSTAT"), 2);
            table.setValue(QStringLiteral("FELTEXT"), IsBlank(FelText) ? QVariant() : QVariant(FelText));
        }
        for (int i = 2; i < m_slotCount; ++i) {
            const TItemSlot &slot = m_slots[static_cast<size_t>(i)];
            if (!slot.importColumn.isEmpty())
                table.setValue(slot.importColumn, importColumnValueFor(table, slot));
        }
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
