#pragma once
// The dictionary of the items exchanged with herd-management systems: every item's ADED number,
// field length, decimals and format kind, its definition group, the identity and herd-number
// texts, and the entities (event kinds) of the exchange files.
#include <QString>
#include <QStringList>

#include <functional>

namespace Ulmora {

// How an item's value is written into and read from a value line.
enum TFormatKind {
    fkText = 0,     // free text
    fkHerd = 1,     // herd number "SE" + 6 digits
    fkIdentity = 2, // only the leading digits and dashes are read
    fkDate = 3,     // "yyyymmdd"
    fkInteger = 4,  // 0 is a value
    fkDecimal = 5,  // 0 is a value
    fkDecimalNz = 6, // 0 is written as unknown, read back as 0
    fkCode = 7,     // 0 is unknown both ways
    fkSex = 8,      // "M" / "F"
};

constexpr int ItemCount = 126;

// One row of the item table, and the out-values of ItemDefinition.
struct TItemDef {
    int item = 0;
    int ddi = -1;     // -1: internal item without a number
    int length = 0;
    int decimals = 0;
    int kind = 0;
};

class TDDItems {
public:
    TDDItems() = delete;

    // Looks up a per-system replacement of a DDI number (import or export direction) and
    // changes ddi when one is stored. Without one the program's data module looks the number
    // up in um_specddnr; with neither no number is replaced.
    using TNumberMapper = std::function<void(int managementSystem, int &ddi, bool importing)>;
    static void SetNumberMapper(TNumberMapper mapper);

    // Fills ddi, length, decimals and kind of def.item and answers its 11-character group;
    // empty for an internal item or an item outside 0-125 (which keeps ddi -1).
    static QString ItemDefinition(int managementSystem, TItemDef &def, int importDirection);
    static QString DefinitionText(int managementSystem, int item, int importDirection);
    // The table row without renumbering; a row of ddi -1 for an unknown item.
    static TItemDef Row(int item);
    static int FormatKind(int item);

    static bool SplitIdText(const QString &identity, QString &country, QString &herd, QString &number);
    // A birth identity "SE-012345-0123": the country from characters 1-2, the herd from
    // 4-9 and the ear number from 11-14, each number 0 when it does not read. True when
    // both numbers are above 0; false for a blank text.
    static bool SplitIdNumbers(const QString &identity, QString &country, int &herd, int &earNumber);
    static QString BuildIdText(const QString &country, const QString &herd, const QString &number);
    static QString SexLetter(int sex);
    static int SexCode(const QString &text);
    static int SeTextToNumber(const QString &herdText);
    static QString NumberToSeText(int herd);
};

class TDDEventItems {
public:
    TDDEventItems() = delete;

    static constexpr int OtherEventType = 18;
    static int EventTypeOf(const QString &entityText);
    // The ADED entity number of an event type, 0 for a type without one.
    static int EntityOf(int eventType);
    static void EventName(int eventType, QString &name);
    static QString JournalCategory(int eventType);
    static QString JournalEventCode(int eventType);
    static QString InsBetKindCodes(int eventType);
    // The item whose definition group selects the kind's events by date; -1 when none.
    static int SelectionDateItem(int eventType);
};

void ImportTableName(int eventType, QString &tableName);

// Accepts an identity "SE-12345-12" or "7-123456-1234" (country of one digit 1-9, of two
// digits above 9, or "SE"; the herd part up to the next dash; the number part of the next four
// characters or up to a further dash) and rewrites it with the parts padded to 6 and 4 digits.
// False, with the text unchanged, for anything else.
bool IsValidAnimalId(QString &identity);

} // namespace Ulmora
