// The check primitives the records' validations are written in: one item against a rule or
// a code list, a date against a limit, the check digit of an identity, and item states.
#include "EventRecord.h"

#include "ExchangeCodeLists.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "YnkBer.h"

#include <cmath>

namespace Ulmora {

namespace {

int checkedCode(double value)
{
    return value <= -1 ? -1 : static_cast<int>(std::lround(value));
}

} // namespace

bool TDDHandelsItems::passes(const TItemSlot &slot, int checkKind) const
{
    const int code = checkedCode(slot.value);
    switch (checkKind) {
    case ckAboveZero: return slot.value > 0;
    case ckNotBlank: return !IsBlank(slot.text);
    case ckAnimalId: {
        QString identity = slot.text;
        return Ulmora::IsValidAnimalId(identity);
    }
    case ckCalfSex: return TDDCodeLists::IsCalfSex(code);
    case ckBreed: return TDDCodeLists::IsBreed(m_db, code);
    case ckCalfUse: return TDDCodeLists::IsCalfUse(m_db, code);
    case ckCalvingEase: return TDDCodeLists::IsCalvingEase(m_db, code);
    case ckDepartureCause: return TDDCodeLists::IsDepartureCause(m_db, code);
    case ckDepartureSubCause: return TDDCodeLists::IsDepartureSubCause(m_db, code);
    case ckHeatStrength: return TDDCodeLists::IsHeatStrength(code);
    case ckInseminationRemark: return TDDCodeLists::IsInseminationRemark(code);
    case ckPregnancyResult: return TDDCodeLists::IsPregnancyResult(code);
    case ckDiseaseCode: return TDDCodeLists::IsDiseaseCode(code);
    case ckRunningNumber: case ckRunningNumber14: case ckRunningNumber15:
        return slot.value > 0 && slot.value < 10000;
    default: return false; // a check that does not exist never passes
    }
}

bool TDDHandelsItems::CheckItem(int item, int checkKind, bool skipIfFailed, int failState)
{
    const int i = SlotOf(item);
    if (i < 0) {
        noteStatus(failState);
        return true;
    }
    TItemSlot &slot = m_slots[static_cast<size_t>(i)];
    if (skipIfFailed && slot.state != 0) {
        noteStatus(slot.state);
        return true;
    }
    const bool failed = !passes(slot, checkKind);
    // A valid identity continues in its full form, so the later checks can split it.
    if (!failed && checkKind == ckAnimalId)
        Ulmora::IsValidAnimalId(slot.text);
    slot.state = failed ? failState : 0;
    if (failed)
        noteStatus(failState);
    return failed;
}

bool TDDHandelsItems::CheckItemDate(int item, int comparison, double limit)
{
    const int i = SlotOf(item);
    if (i < 0)
        return false;
    TItemSlot &slot = m_slots[static_cast<size_t>(i)];
    const double value = slot.value;
    bool failed = false;
    switch (comparison) {
    case dcFailsWhenEqual: failed = value == limit; break;
    case dcFailsWhenEarlier: failed = value < limit; break;
    case dcFailsWhenLater: failed = value > limit; break;
    case dcFailsWhenNotLater: failed = value <= limit; break;
    case dcFailsWhenNotEarlier: failed = value >= limit; break;
    default: failed = true; break;
    }
    slot.state = failed ? rsDateFailed : 0;
    if (failed)
        noteStatus(rsDateFailed);
    return failed;
}

bool TDDHandelsItems::CheckControlDigit(int item, int herdPart, int numberPart)
{
    const int i = SlotOf(item);
    if (i < 0) {
        noteStatus(rsMissing);
        return true;
    }
    TItemSlot &slot = m_slots[static_cast<size_t>(i)];
    bool failed = slot.value < 0 || slot.value > 9;
    if (!failed) {
        try {
            const QString digits = PadLeftZeros(QString::number(herdPart), 6) + PadLeftZeros(QString::number(numberPart), 4);
            failed = digits.length() != 10 || SeIdCheckDigit(digits) != std::lround(slot.value);
        } catch (...) {
            failed = true; // parts that do not make ten digits have no check digit
        }
    }
    slot.state = failed ? rsMissing : 0;
    if (failed)
        noteStatus(rsMissing);
    return failed;
}

void TDDHandelsItems::SetItemState(int item, int state)
{
    const int i = SlotOf(item);
    if (i >= 0)
        m_slots[static_cast<size_t>(i)].state = state;
    noteStatus(state);
}

int TDDHandelsItems::GetItemState(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? 0 : m_slots[static_cast<size_t>(i)].state;
}

} // namespace Ulmora
