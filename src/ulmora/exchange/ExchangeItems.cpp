/*
 * Keeps two fixed tables, one of exchange items and one of event kinds, and answers look-ups over
 * them, next to the conversions between identity or herd-number texts and their parts. An item
 * number is used directly as an index into its table and turned into an 11-character definition
 * group, with its DDI number first passed through an optional per-system mapper. Event kinds are
 * found by searching, since their numbers have gaps. The mapper is the only state that changes at
 * run time and is shared by the whole program. Unknown input gets a neutral answer such as an
 * empty text, 0 or -1, or leaves the caller's value alone.
 */
#include "ExchangeItems.h"

#include "ExtUtils.h"
#include "FdmUlmor.h"

#include <array>
#include <cmath>

namespace Ulmora {

namespace {

// Marks a row without a DDI number; ItemDefinition answers an empty group for it.
constexpr int Internal = -1;

// Item, DDI, field length, decimals, format kind. Internal items carry values between the
// records and the import tables only; they never appear in a file.
constexpr std::array<TItemDef, ItemCount> kItemTable{{
    {0, 0, 8, 0, 0},        {1, 900002, 8, 0, 0},   {2, 900003, 8, 0, 3},   {3, 900004, 6, 0, 0},
    {4, 900006, 24, 0, 0},  {5, 900007, 24, 0, 0},  {6, 900008, 8, 0, 0},   {7, 900012, 8, 0, 0},
    {8, 900024, 6, 0, 4},   {9, 900025, 15, 0, 4},  {10, 900028, 8, 0, 3},  {11, 900030, 8, 0, 3},
    {12, 900031, 4, 2, 6},  {13, 900032, 8, 0, 3},  {14, 900034, 8, 0, 3},  {15, 900035, 2, 0, 4},
    {16, 900038, 8, 0, 3},  {17, 900042, 3, 1, 5},  {18, 900044, 8, 0, 3},  {19, 900045, 24, 0, 0},
    {20, 900046, 1, 0, 8},  {21, 900053, 8, 0, 3},  {22, 900054, 8, 0, 3},  {23, 900059, 8, 0, 3},
    {24, 900070, 6, 0, 4},  {25, 900073, 6, 2, 5},  {26, 900075, 6, 2, 5},  {27, 900076, 16, 0, 0},
    {28, 900077, 4, 2, 6},  {29, 900078, 6, 0, 0},  {30, 900080, 16, 0, 0}, {31, 900082, 16, 0, 0},
    {32, 900083, 16, 0, 0}, {33, 900087, 5, 0, 5},  {34, 900091, 5, 0, 0},  {35, 900094, 2, 0, 4},
    {36, 900096, 5, 0, 0},  {37, 50011, 8, 0, 4},   {38, 50046, 1, 0, 8},   {39, 50052, 2, 0, 7},
    {40, Internal, 0, 0, 4}, {41, 50081, 6, 0, 4},  {42, 50082, 3, 0, 7},   {43, 50083, 3, 0, 7},
    {44, 50088, 3, 0, 7},   {45, 50085, 16, 0, 2},  {46, 50086, 6, 0, 4},   {47, 50087, 16, 0, 0},
    {48, 50151, 2, 0, 7},   {49, 50171, 3, 1, 6},   {50, 50178, 3, 1, 5},   {51, 50181, 8, 0, 1},
    {52, 50182, 8, 0, 1},   {53, 50184, 8, 0, 1},   {54, 50183, 8, 0, 1},   {55, 50185, 3, 0, 7},
    {56, 50186, 3, 0, 7},   {57, 50187, 3, 0, 7},   {58, 50134, 8, 0, 3},   {59, 50138, 8, 0, 3},
    {60, 50201, 8, 0, 3},   {61, 50202, 3, 0, 7},   {62, 50203, 5, 0, 0},   {63, 50301, 8, 0, 3},
    {64, 50302, 8, 0, 3},   {65, 50303, 6, 0, 4},   {66, Internal, 0, 0, 7}, {67, 50305, 2, 0, 7},
    {68, 50308, 2, 0, 7},   {69, 50322, 2, 0, 7},   {70, 50331, 8, 0, 3},   {71, 50501, 6, 0, 4},
    {72, 50502, 2, 0, 7},   {73, 50503, 4, 0, 7},   {74, 50504, 4, 0, 7},   {75, 50505, 3, 1, 6},
    {76, 50506, 1, 0, 4},   {77, 50507, 3, 0, 4},   {78, 50508, 5, 0, 4},   {79, 50509, 7, 2, 5},
    {80, 50510, 7, 2, 5},   {81, 50511, 4, 0, 4},   {82, 50512, 7, 1, 5},   {83, 50513, 7, 2, 5},
    {84, 50514, 7, 2, 5},   {85, 50515, 4, 0, 4},   {86, 50520, 3, 0, 4},   {87, 50521, 3, 0, 4},
    {88, 50522, 3, 0, 4},   {89, 50523, 3, 0, 4},   {90, 50524, 3, 0, 4},   {91, 50525, 3, 0, 4},
    {92, 50526, 3, 0, 4},   {93, 50527, 3, 0, 4},   {94, 50528, 3, 0, 4},   {95, 50529, 3, 0, 4},
    {96, 50531, 7, 0, 4},   {97, 50532, 9, 1, 5},   {98, 50533, 9, 2, 5},   {99, 50534, 9, 2, 5},
    {100, 50541, 2, 0, 4},  {101, 50542, 8, 0, 3},  {102, Internal, 0, 0, 4}, {103, Internal, 0, 0, 4},
    {104, Internal, 0, 0, 4}, {105, Internal, 0, 0, 4}, {106, Internal, 0, 0, 7}, {107, Internal, 0, 0, 7},
    {108, Internal, 0, 0, 0}, {109, Internal, 0, 0, 4}, {110, Internal, 0, 0, 4}, {111, Internal, 0, 0, 7},
    {112, Internal, 0, 0, 7}, {113, Internal, 0, 0, 4}, {114, 50084, 3, 0, 7}, {115, 50070, 6, 0, 4},
    {116, Internal, 0, 0, 0}, {117, Internal, 0, 0, 7}, {118, 50172, 3, 1, 6}, {119, 900079, 6, 0, 0},
    {120, 50139, 8, 0, 3},  {121, 50135, 8, 0, 3},  {122, 900068, 4, 0, 4}, {123, Internal, 0, 0, 0},
    {124, 50040, 8, 0, 3},  {125, 50041, 3, 2, 5},
}};

// A static inside the function exists from the first call on, whatever the start-up order. Until
// SetNumberMapper fills it the function object is empty and tests false.
TDDItems::TNumberMapper &numberMapper()
{
    static TDDItems::TNumberMapper mapper;
    return mapper;
}

// Padded on the left with zeros and cut to the width, so a group is always 11 characters.
QString fixedDigits(long long value, int width)
{
    // 900002 at width 8 gives "00900002"; a number too long for its width keeps its leading
    // digits.
    return PadLeftZeros(QString::number(value), width).left(width);
}

// Blanks around the digits are accepted. An empty part or one like "12a" gives 0, which
// SplitIdNumbers treats as not read.
int idPartOr0(const QString &part)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The texts point to string literals, so rows can be handed out by pointer. An empty text or a
// selectionItem of -1 means the kind has no such value.
struct TEntityRow {
    int entity;
    int eventType;
    const char *name;     // UTF-8
    const char *category; // journal category
    const char *sendKind; // send-queue kind
    const char *importTable;
    int selectionItem;
};

// Types 18 and 19 have no row, so a type must be searched for and never used as an index. Types 1
// and 11 share a name but differ in entity, category and import table.
const std::array<TEntityRow, 21> &entityTable()
{
    static const std::array<TEntityRow, 21> rows{{
        {990001, 0, "Filhuvud", "", "", "", -1},
        {55021, 1, "Födelse", "FÖD", "KA", "um_impfkalv", 21},
        {55022, 2, "Inköp", "INK", "IN", "um_impink", 14},
        {55025, 3, "Utgång", "UTG", "UT", "um_imputg", 16},
        {55026, 4, "Tillfälligt ute", "T-U", "UT", "um_imputg", 59},
        {55023, 5, "Åter från tillfälligt ute", "RET", "IN", "um_imputg", 58},
        {55031, 6, "Seminering", "", "SE", "um_impinsbet", 11},
        {55032, 7, "Betäckning", "", "", "um_impinsbet", 11},
        {55033, 8, "Dräktighetsundersökning", "", "DR", "um_impinsbet", 23},
        {55034, 9, "Sinläggning", "", "SI", "um_impsinsj", 18},
        {55035, 10, "Sjukdom", "", "SJ", "um_impsinsj", 60},
        {55036, 11, "Födelse", "", "KA", "um_impkalvn", 10},
        {55042, 12, "Mjölkuppgifter 7-dygnsmedeltal", "", "", "um_impmlk", 22},
        {55043, 13, "Mjölkuppgifter individuell mjölkning", "", "", "um_impmlk", 22},
        {55501, 14, "Aktuella djuruppgifter i dravellen", "", "", "", -1},
        {55502, 15, "Mjölk och analysuppgifter för enskilda djurs provningar", "", "", "", -1},
        {55503, 16, "Mjölk och analysuppgifter som besättningsmedeltal", "", "", "", -1},
        {55504, 17, "Uppdatering av identiteter till managementsystemen", "", "", "", -1},
        {55027, 20, "Tillfälligt inne", "T-I", "IN", "um_impink", 120},
        {55024, 21, "Åter från tillfälligt inne", "RTI", "UT", "um_imputg", 121},
        {55051, 22, "Hullbedömning", "", "HU", "um_imphull", 124},
    }};
    return rows;
}

// Answers null for a type without a row, which each caller has to check. The rows are static, so
// the pointer stays valid.
const TEntityRow *entityRowOfType(int eventType)
{
    for (const TEntityRow &row : entityTable())
        if (row.eventType == eventType)
            return &row;
    return nullptr;
}

} // namespace

// ---- Items ---------------------------------------------------------------------------------------

void TDDItems::SetNumberMapper(TNumberMapper mapper)
{
    numberMapper() = std::move(mapper);
}

// Works by position: the row at index n must describe item n, so a new item goes at the end of the
// table and ItemCount grows with it.
TItemDef TDDItems::Row(int item)
{
    if (item < 0 || item >= ItemCount)
        return TItemDef{item, -1, 0, 0, 0};
    return kItemTable[static_cast<size_t>(item)];
}

// The caller sets def.item and the other fields are filled in. Item 12 without a replacement
// number has DDI 900031, length 4 and 2 decimals, which gives "00900031" + "04" + "2" =
// "00900031042".
QString TDDItems::ItemDefinition(int managementSystem, TItemDef &def, int importDirection)
{
    // Set before the range check, so an unknown item is recognised by its ddi; its length,
    // decimals and kind keep what the caller had in them.
    def.ddi = -1;
    if (def.item < 0 || def.item >= ItemCount)
        return QString();
    const TItemDef row = kItemTable[static_cast<size_t>(def.item)];
    def.ddi = row.ddi;
    def.length = row.length;
    def.decimals = row.decimals;
    def.kind = row.kind;
    if (row.ddi == Internal)
        return QString();
    // A negative system number asks for the dictionary's own numbers and skips the look-up.
    if (managementSystem >= 0) {
        // A failed look-up keeps the dictionary's own number: the partner may still know it.
        const int own = def.ddi;
        try {
            if (numberMapper())
                numberMapper()(managementSystem, def.ddi, importDirection == 1);
            else if (DMU)
                DMU->MapSpecDDNr(managementSystem, def.ddi, importDirection == 1);
        } catch (...) {
            // The look-up works on def.ddi by reference and may have changed it before it threw.
            def.ddi = own;
        }
    }
    return fixedDigits(def.ddi, 8) + fixedDigits(def.length, 2) + fixedDigits(def.decimals, 1);
}

QString TDDItems::DefinitionText(int managementSystem, int item, int importDirection)
{
    TItemDef def;
    def.item = item;
    return ItemDefinition(managementSystem, def, importDirection);
}

// An unknown item answers 0, the same as fkText, so the kind alone does not tell whether an item
// exists.
int TDDItems::FormatKind(int item)
{
    return Row(item).kind;
}

// ---- Identities and herd numbers -----------------------------------------------------------------

bool TDDItems::SplitIdText(const QString &identity, QString &country, QString &herd, QString &number)
{
    country.clear();
    herd.clear();
    number.clear();
    if (IsBlank(identity))
        return false;
    QString id = identity;
    // A one-digit country ("7-123456-1234") gets its leading zero so the parts line up.
    if (id.length() == 13 && id.at(1) == u'-')
        id.prepend(u'0');
    // The parts are cut by position: characters 0-1, 3-8 and 10-13. A text that is too short gives
    // short or empty parts and still answers true, so true only means that the identity was not
    // blank.
    country = id.left(2);
    herd = id.mid(3, 6);
    number = id.mid(10, 4);
    return true;
}

// "SE-012345-0123" gives "SE", 12345 and 123. The positions count on a two-character country;
// unlike SplitIdText, no leading zero is added here.
bool TDDItems::SplitIdNumbers(const QString &identity, QString &country, int &herd, int &earNumber)
{
    country.clear();
    herd = 0;
    earNumber = 0;
    if (IsBlank(identity))
        return false;
    country = identity.left(2);
    herd = idPartOr0(identity.mid(3, 6));
    earNumber = idPartOr0(identity.mid(10, 4));
    // On false the parts that did read stay filled in, so one number may be set while the other is
    // 0.
    return herd > 0 && earNumber > 0;
}

// "SE", "12345" and "12" become "SE-012345-0012". Longer parts are cut to their first 6 and 4
// characters, and the country is taken as it is.
QString TDDItems::BuildIdText(const QString &country, const QString &herd, const QString &number)
{
    return country + u'-' + PadLeftZeros(herd.left(6), 6) + u'-' + PadLeftZeros(number.left(4), 4);
}

QString TDDItems::SexLetter(int sex)
{
    if (sex == 1)
        return QStringLiteral("M");
    if (sex == 2)
        return QStringLiteral("F");
    return QStringLiteral("?");
}

// Takes the letter or the digit, in exactly this form. Any other text, including the "?" of
// SexLetter, gives 255, which SexLetter turns back into "?".
int TDDItems::SexCode(const QString &text)
{
    if (text == u"M" || text == u"1")
        return 1;
    if (text == u"F" || text == u"2")
        return 2;
    return 255;
}

// "SE012345" gives 12345. -1 stands for a text that holds no readable number, as "SE000000" reads
// as 0.
int TDDItems::SeTextToNumber(const QString &herdText)
{
    if (herdText.contains(u'?'))
        return -1;
    QString rest = herdText;
    ReplaceFirst(rest, QStringLiteral("SE"), QString());
    rest = rest.trimmed();
    if (rest.isEmpty())
        return -1;
    // toInt alone would also accept a sign, so "-5" has to be refused here.
    for (QChar c : rest)
        if (c < u'0' || c > u'9')
            return -1;
    bool ok = false;
    const int value = rest.toInt(&ok);
    // Digits alone can still exceed the range of int; that gives -1 too.
    return ok ? value : -1;
}

QString TDDItems::NumberToSeText(int herd)
{
    if (herd <= 0)
        return QString();
    return QStringLiteral("SE") + PadLeftZeros(QString::number(herd), 6);
}

// ---- Entities ------------------------------------------------------------------------------------

int TDDEventItems::EventTypeOf(const QString &entityText)
{
    // Leading zeros do no harm: "00055021" reads as 55021 and gives type 1.
    bool ok = false;
    const int entity = entityText.trimmed().toInt(&ok);
    if (ok)
        for (const TEntityRow &row : entityTable())
            if (row.entity == entity)
                return row.eventType;
    // Both an unreadable text and an unlisted entity number end here, and the caller cannot tell
    // them apart.
    return OtherEventType;
}

int TDDEventItems::EntityOf(int eventType)
{
    const TEntityRow *row = entityRowOfType(eventType);
    return row ? row->entity : 0;
}

// Leaves name untouched for a type without a row, so a default set by the caller survives.
void TDDEventItems::EventName(int eventType, QString &name)
{
    if (const TEntityRow *row = entityRowOfType(eventType))
        name = QString::fromUtf8(row->name);
}

QString TDDEventItems::JournalCategory(int eventType)
{
    const TEntityRow *row = entityRowOfType(eventType);
    return row ? QString::fromUtf8(row->category) : QString();
}

// Answers the send-queue kind and not the journal category. Several types share one, for example
// "UT" for types 3, 4 and 21, so it cannot be turned back into a type.
QString TDDEventItems::JournalEventCode(int eventType)
{
    const TEntityRow *row = entityRowOfType(eventType);
    return row ? QString::fromUtf8(row->sendKind) : QString();
}

// Covers the three types that share the import table um_impinsbet; their code lists do not
// overlap.
QString TDDEventItems::InsBetKindCodes(int eventType)
{
    switch (eventType) {
    case 6: return QStringLiteral("1,4,6");
    case 7: return QStringLiteral("2,3");
    case 8: return QStringLiteral("5");
    default: return QString();
    }
}

// The answer is an item number and not a DDI: type 12 gives item 22, whose table row holds DDI
// 900054.
int TDDEventItems::SelectionDateItem(int eventType)
{
    const TEntityRow *row = entityRowOfType(eventType);
    return row ? row->selectionItem : -1;
}

// Changes tableName only when the type has an import table; otherwise the caller's text stays, so
// it should be emptied first if that matters.
void ImportTableName(int eventType, QString &tableName)
{
    const TEntityRow *row = entityRowOfType(eventType);
    if (row && row->importTable[0] != '\0')
        tableName = QString::fromLatin1(row->importTable);
}

// Splits at the dashes and not by position, so short parts are accepted: "SE-12345-12" becomes
// "SE-012345-0012".
bool IsValidAnimalId(QString &identity)
{
    // Only the digits 0-9 count, and an empty part is no number.
    const auto isNumber = [](QStringView part) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (IsBlank(identity))
        return false;
    // Read in place: a fetch asks this of every identity of every line.
    const QStringView id(identity);
    const qsizetype firstDash = id.indexOf(u'-');
    if (firstDash < 1 || firstDash > 2)
        return false;
    const QStringView country = id.left(firstDash);
    // A two-digit country must be above 9, so "07" is refused while "7" is accepted.
    const bool countryOk = firstDash == 1 ? (country.at(0) >= u'1' && country.at(0) <= u'9')
                                          : (country == u"SE" || (isNumber(country) && country.toInt() > 9));
    if (!countryOk)
        return false;
    const qsizetype secondDash = id.indexOf(u'-', firstDash + 1);
    if (secondDash < 0)
        return false;
    const QStringView herd = id.mid(firstDash + 1, secondDash - firstDash - 1);
    const QStringView rest = id.mid(secondDash + 1);
    const qsizetype thirdDash = rest.indexOf(u'-');
    // Without a further dash, characters after the fourth are dropped: "0123X" gives "0123".
    const QStringView number = thirdDash >= 0 ? rest.left(thirdDash) : rest.left(4);
    if (!isNumber(herd) || !isNumber(number))
        return false;
    // An identity already in the built form is left as it stands.
    if (herd.size() == 6 && number.size() == 4 && rest.size() == 4)
        return true;
    // The views point into identity, so their texts are copied out before it is overwritten. None
    // of them may be used after this line.
    identity = TDDItems::BuildIdText(country.toString(), herd.toString(), number.toString());
    return true;
}

} // namespace Ulmora
