#include "EventRecord.h"

#include "AdisLines.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"

#include <QDateTime>
#include <QList>

#include <cmath>

namespace Ulmora {

namespace {

constexpr int kRecordHeaderEntity = 990001;

Adis::TSlot recordLineSlot(const TItemSlot &slot)
{
    return Adis::TSlot{slot.item, slot.write, slot.column, slot.length, slot.decimals};
}

// An identity or herd number compared by its digits: "SE" and dashes do not count, and a
// text without a number counts as 0.
long long identityDigitsOf(const QString &text)
{
    QString digits = text;
    digits.remove(QStringLiteral("SE"));
    digits.remove(u'-');
    bool ok = false;
    const long long value = digits.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

bool idPartIsDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TDDHandelsItems::TDDHandelsItems(int entity, int eventType, int dateItem)
    : m_entity(entity), m_eventType(eventType), m_dateItem(dateItem)
{
}

void TDDHandelsItems::setSlots(const TSlotDef *table, int count)
{
    ResetState(true);
    Status = 0;
    FelText.clear();
    m_slots.fill(TItemSlot());
    m_slotCount = count;
    m_importRead = TImportRead();
    for (int i = 0; i < count; ++i) {
        TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        const TItemDef def = TDDItems::Row(table[i].item);
        slot.item = table[i].item;
        slot.kind = def.kind;
        slot.length = def.length;
        slot.decimals = def.decimals;
        slot.write = table[i].write;
        if (table[i].column)
            slot.importColumn = QString::fromLatin1(table[i].column);
    }
}

int TDDHandelsItems::SlotOf(int item) const
{
    for (int i = 0; i < m_slotCount; ++i)
        if (m_slots[static_cast<size_t>(i)].item == item)
            return i;
    return -1;
}

// ---- Lifecycle and lines ------------------------------------------------------------------------

void TDDHandelsItems::ResetState(bool full)
{
    HasValueLine = false;
    if (full)
        Requested = false;
    SelectionValid = true;
    FirstValueLine = 0;
    DefinitionLineIndex = 0;
    StoredCount = 0;
    DuplicateCount = 0;
    m_definitionLine.clear();
}

void TDDHandelsItems::ClearValues()
{
    for (int i = 0; i < m_slotCount; ++i) {
        TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        slot.value = -1;
        slot.text.clear();
        slot.lowerText.clear();
        slot.upperText.clear();
        slot.state = 0;
    }
}

QString TDDHandelsItems::GetEntityNumberText() const
{
    return Adis::EntityText(m_entity);
}

bool TDDHandelsItems::SetDefinitionLine(const QString &line, int lineIndex, bool locate, int managementSystem)
{
    m_definitionLine = line;
    // A second definition line of the entity in one file is refused: the values read so far
    // were placed by the first, so its columns stay.
    if (DefinitionLineIndex > 0)
        return false;
    bool good = true;
    if (locate) {
        QList<Adis::TSlot> located;
        for (int i = 0; i < m_slotCount; ++i)
            located.append(recordLineSlot(m_slots[static_cast<size_t>(i)]));
        good = Adis::LocateItems(line, located, managementSystem);
        for (int i = 0; i < m_slotCount; ++i) {
            TItemSlot &slot = m_slots[static_cast<size_t>(i)];
            slot.column = located[i].column;
            slot.length = located[i].length;
            slot.decimals = located[i].decimals;
        }
    }
    if (!good)
        return false;
    DefinitionLineIndex = lineIndex;
    return true;
}

QString TDDHandelsItems::BuildDefinitionLine(int managementSystem, int importDirection)
{
    QList<Adis::TSlot> written;
    for (int i = 0; i < m_slotCount; ++i)
        written.append(recordLineSlot(m_slots[static_cast<size_t>(i)]));
    const QString body = Adis::BuildDefinitionLine(QString(), m_entity, written, managementSystem, importDirection);
    SetDefinitionLine(QStringLiteral("DN") + body, 0, importDirection != 0, managementSystem);
    return body;
}

QString TDDHandelsItems::BuildValueLine()
{
    QString line = (m_entity == kRecordHeaderEntity ? QStringLiteral("VH") : QStringLiteral("VN")) + GetEntityNumberText();
    HasValueLine = true;
    if (m_definitionLine.isEmpty())
        return line;
    for (int i = 0; i < m_slotCount; ++i)
        if (m_slots[static_cast<size_t>(i)].write)
            line += FormatItemValue(i);
    return line;
}

QString TDDHandelsItems::FormatItemValue(int slot) const
{
    if (slot < 0 || slot >= m_slotCount)
        return QString();
    const TItemSlot &s = m_slots[static_cast<size_t>(slot)];
    return Adis::EncodeValue(s.item, Adis::TValue{s.text, s.value});
}

QPair<QString, QString> TDDHandelsItems::BuildRequestLines(int managementSystem, const QDate &from, const QDate &to,
                                                           const QStringList &extraGroups)
{
    QStringList groups;
    const int dateItem = TDDEventItems::SelectionDateItem(m_eventType);
    if (dateItem >= 0)
        groups << Adis::SelectionGroup(managementSystem, dateItem, Adis::DateText(from), Adis::DateText(to), 1);
    groups << extraGroups;
    const QString selection = Adis::BuildSelectionLine(m_entity, groups);
    const QString request = QStringLiteral("RN") + BuildDefinitionLine(managementSystem, 1);
    Requested = true;
    return {selection, request};
}

QString TDDHandelsItems::BuildExportDefinitionLine(int managementSystem)
{
    return QStringLiteral("DN") + BuildDefinitionLine(managementSystem, 0);
}

bool TDDHandelsItems::ParseValueLine(const QString &line)
{
    Status = 0;
    FelText.clear();
    ClearValues();
    if (Adis::IsAllUnknown(line)) {
        Status = rsAllUnknown;
        return false;
    }
    if (m_definitionLine.isEmpty()) {
        Status = rsRejected;
        return false;
    }
    for (int i = 0; i < m_slotCount; ++i) {
        TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        const Adis::TValue value = Adis::DecodeValue(line, recordLineSlot(slot));
        slot.text = value.text;
        slot.value = value.number;
    }
    const int result = Validate();
    if (m_entity == kRecordHeaderEntity)
        return result == 0;
    return Status != rsRejected;
}

bool TDDHandelsItems::ParseSelectionLine(int managementSystem, const QString &line, int importDirection)
{
    if (Requested) {
        // Asked for once already in this run: a second selection is not taken.
        SelectionValid = false;
        return false;
    }
    QList<Adis::TSlot> slotList;
    for (int i = 0; i < m_slotCount; ++i)
        slotList.append(recordLineSlot(m_slots[static_cast<size_t>(i)]));
    QList<Adis::TBounds> bounds;
    if (!Adis::ReadSelectionLine(line, slotList, managementSystem, bounds, importDirection))
        SelectionValid = false;
    for (int i = 0; i < m_slotCount; ++i) {
        TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        const Adis::TBounds &b = bounds[i];
        const bool textKind = slot.kind == fkText || slot.kind == fkHerd || slot.kind == fkIdentity;
        if (b.hasLower) {
            if (textKind)
                slot.lowerText = b.lowerText;
            else
                slot.lower = b.lower;
        }
        if (b.hasUpper) {
            if (textKind)
                slot.upperText = b.upperText;
            else
                slot.upper = b.upper;
        }
    }
    return SelectionValid;
}

QString TDDHandelsItems::GetItemText(int slot, const QString &line) const
{
    if (slot < 0 || slot >= m_slotCount)
        return QString();
    return Adis::DecodeValue(line, recordLineSlot(m_slots[static_cast<size_t>(slot)])).text;
}

double TDDHandelsItems::GetItemNumber(int slot, const QString &line) const
{
    if (slot < 0 || slot >= m_slotCount)
        return -1;
    return Adis::DecodeValue(line, recordLineSlot(m_slots[static_cast<size_t>(slot)])).number;
}

double TDDHandelsItems::GetItemDate(int slot, const QString &line) const
{
    return GetItemNumber(slot, line);
}

QString TDDHandelsItems::GetFailedDefinitionLine() const
{
    return QStringLiteral("DF") + m_definitionLine.mid(2);
}

bool TDDHandelsItems::Differs(const TDDHandelsItems &other) const
{
    if (m_slotCount != other.m_slotCount)
        return true;
    for (int i = 0; i < m_slotCount; ++i) {
        const TItemSlot &a = m_slots[static_cast<size_t>(i)];
        const TItemSlot &b = other.m_slots[static_cast<size_t>(i)];
        switch (a.kind) {
        case fkText:
            if (a.text != b.text)
                return true;
            break;
        case fkHerd: case fkIdentity:
            if (identityDigitsOf(a.text) != identityDigitsOf(b.text))
                return true;
            break;
        default:
            // Unknown and 0 both mean "nothing given".
            if (a.value != b.value && (a.value > 0 || b.value > 0))
                return true;
            break;
        }
    }
    return false;
}

double TDDHandelsItems::GetEventDateOf(int eventType) const
{
    if (eventType >= 14 && eventType <= 17)
        return -1;
    if (eventType == 7) {
        // A covering over a period is filed under its first day, else its last.
        const double start = ItemValue(63);
        if (start > 0)
            return start;
        const double end = ItemValue(64);
        return end > 0 ? end : -1;
    }
    return m_dateItem >= 0 ? ItemValue(m_dateItem) : -1;
}

// ---- Items every record may hold ------------------------------------------------------------------

int TDDHandelsItems::GetRunningNumber() const
{
    const int i = SlotOf(24);
    if (i < 0 || m_slots[static_cast<size_t>(i)].value <= -1)
        return -1;
    return static_cast<int>(std::lround(m_slots[static_cast<size_t>(i)].value));
}

void TDDHandelsItems::SetRunningNumber(int number)
{
    if (number > 9999)
        return;
    SetItemValue(24, number);
}

int TDDHandelsItems::GetSexCode() const
{
    for (int i = 0; i < m_slotCount; ++i) {
        const TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        if (slot.item == 20 || slot.item == 38) {
            if (slot.value == 2)
                return 2;
            if (slot.value == 1)
                return 1;
            return 0;
        }
    }
    return 0;
}

void TDDHandelsItems::SetSexCode(int sex)
{
    if (sex != 1 && sex != 2)
        return;
    for (int i = 0; i < m_slotCount; ++i) {
        TItemSlot &slot = m_slots[static_cast<size_t>(i)];
        if (slot.item == 20 || slot.item == 38) {
            slot.value = sex;
            return;
        }
    }
}

bool TDDHandelsItems::SplitAnimalId(QString &country, int &herd, int &number) const
{
    return SplitIdParts(GetAnimalId(), country, herd, number);
}

bool TDDHandelsItems::SplitIdParts(const QString &identity, QString &country, int &herd, int &number)
{
    country.clear();
    herd = 0;
    number = 0;
    if (IsBlank(identity))
        return false;
    QString id = identity;
    if (id.length() == 13 && id.at(1) == u'-')
        id.prepend(u'0');
    const QString herdPart = id.mid(3, 6);
    const QString numberPart = id.mid(10, 4);
    if (!idPartIsDigits(herdPart) || !idPartIsDigits(numberPart))
        return false;
    country = id.left(2);
    herd = herdPart.toInt();
    number = numberPart.toInt();
    return true;
}

bool TDDHandelsItems::IsValidAnimalId(QString &identity)
{
    return Ulmora::IsValidAnimalId(identity);
}

bool TDDHandelsItems::SplitDashPair(const QString &text, int &first, int &second)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return false;
    bool ok1 = false, ok2 = false;
    const int a = text.left(dash).trimmed().toInt(&ok1);
    const int b = text.mid(dash + 1).trimmed().toInt(&ok2);
    if (!ok1 || !ok2)
        return false;
    first = a;
    second = b;
    return true;
}

double TDDHandelsItems::GetSelectionFrom(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? -1 : m_slots[static_cast<size_t>(i)].lower;
}

double TDDHandelsItems::GetSelectionTo(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? -1 : m_slots[static_cast<size_t>(i)].upper;
}

QString TDDHandelsItems::GetSelectionFromText(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? QString() : m_slots[static_cast<size_t>(i)].lowerText;
}

QString TDDHandelsItems::GetSelectionToText(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? QString() : m_slots[static_cast<size_t>(i)].upperText;
}

void TDDHandelsItems::SetSelectionFrom(int item, double value)
{
    const int i = SlotOf(item);
    if (i >= 0)
        m_slots[static_cast<size_t>(i)].lower = static_cast<float>(value);
}

void TDDHandelsItems::SetSelectionTo(int item, double value)
{
    const int i = SlotOf(item);
    if (i >= 0)
        m_slots[static_cast<size_t>(i)].upper = static_cast<float>(value);
}

// ---- Plain item access --------------------------------------------------------------------------------

double TDDHandelsItems::ItemValue(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? -1 : m_slots[static_cast<size_t>(i)].value;
}

int TDDHandelsItems::ItemInt(int item) const
{
    const double value = ItemValue(item);
    if (value <= -1)
        return -1;
    return static_cast<int>(std::lround(value));
}

QString TDDHandelsItems::ItemText(int item) const
{
    const int i = SlotOf(item);
    return i < 0 ? QString() : m_slots[static_cast<size_t>(i)].text;
}

void TDDHandelsItems::SetItemValue(int item, double value)
{
    for (int i = 0; i < m_slotCount; ++i)
        if (m_slots[static_cast<size_t>(i)].item == item)
            m_slots[static_cast<size_t>(i)].value = value;
}

void TDDHandelsItems::SetItemText(int item, const QString &text)
{
    for (int i = 0; i < m_slotCount; ++i)
        if (m_slots[static_cast<size_t>(i)].item == item)
            m_slots[static_cast<size_t>(i)].text = text;
}

// Most herd items travel as "SE" and six digits; a few (the test-milking herd, item 37)
// are plain numbers.
int TDDHandelsItems::ItemHerdNumber(int item) const
{
    const int i = SlotOf(item);
    if (i >= 0 && m_slots[static_cast<size_t>(i)].kind != fkHerd) {
        const double value = m_slots[static_cast<size_t>(i)].value;
        return value > 0 ? static_cast<int>(std::lround(value)) : -1;
    }
    return TDDItems::SeTextToNumber(ItemText(item));
}

void TDDHandelsItems::SetItemHerdNumber(int item, int herd)
{
    const int i = SlotOf(item);
    if (i >= 0 && m_slots[static_cast<size_t>(i)].kind != fkHerd)
        SetItemValue(item, herd > 0 ? herd : -1);
    else
        SetItemText(item, TDDItems::NumberToSeText(herd));
}

double TDDHandelsItems::NowNumber()
{
    return MomentNumber(QDateTime::currentDateTime());
}

double TDDHandelsItems::MomentNumber(const QDateTime &moment)
{
    return Adis::DateNumber(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

double TDDHandelsItems::CheckMomentNumber() const
{
    return DMU ? MomentNumber(DMU->Now()) : NowNumber();
}

} // namespace Ulmora
