/*
 * Turns items into fixed-width text lines and back, and reads, writes and checks files made of
 * such lines. A line starts with a two-letter type and a six-character entity; a definition line
 * then holds one group per field, and a value line the fields themselves without separators.
 * Position alone tells the fields apart, so the writers pad each one to its exact length. For
 * reading, LocateItems must first work out the columns from a definition line, and ReadValueLine
 * then uses these slots on the value lines. The answer functions record where the line types stand
 * and judge their order.
 */
#include "AdisLines.h"

#include "ExchangeItems.h"
#include "ExtUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace Ulmora::Adis {

namespace {

// Day 0 of the numbers that carry dates. The day after it is 1 and the day before it -1, the
// number that EncodeValue writes as unknown.
const QDate kDayZero(1899, 12, 30);

double tenPower(int decimals)
{
    return std::pow(10.0, decimals);
}

bool onlyChar(const QString &text, QChar c)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch != c)
            return false;
    return true;
}

// Signs and blanks are refused, which toInt would let through: without this test a month written
// "+1" would pass as 1.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The identities and herd numbers, whose "se" a partner may write in any letter case.
bool isSeItem(int item)
{
    switch (item) {
    case 30: case 31: case 32: case 51: case 52: case 53: case 54: case 108: return true;
    default: return false;
    }
}

void upperFirstSe(QString &text)
{
    const qsizetype at = text.indexOf(QStringLiteral("se"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, 2, QStringLiteral("SE"));
}

// The pregnancy status travels in the partner's coarser codes: open, pregnant or unknown.
long long mappedPregnancyStatus(long long code, bool &unknown)
{
    // Code 3 sets the flag, and numberField then fills the field with question marks. 4 becomes 2,
    // while 5, 31 and 41 become 1; other codes pass unchanged.
    unknown = false;
    switch (code) {
    case 3: unknown = true; return code;
    case 4: return 2;
    case 5: case 31: case 41: return 1;
    default: return code;
    }
}

// The value is written as a whole number without a decimal point: 12.5 with one decimal and length
// 5 gives 125, padded to "  125". The reader puts the point back with the decimals of the
// definition group.
QString numberField(int item, const TItemDef &def, double value)
{
    const QString unknownField = RepeatChar(u'?', def.length);
    if (value <= -1)
        return unknownField;
    // For these two kinds a zero means that there is no value, so it is written as unknown. The
    // other kinds write a real 0.
    if (value == 0 && (def.kind == fkDecimalNz || def.kind == fkCode))
        return unknownField;
    long long n = std::llround(value * tenPower(def.decimals));
    if (item == 67) {
        bool unknown = false;
        n = mappedPregnancyStatus(n, unknown);
        if (unknown)
            return unknownField;
    }
    const QString digits = QString::number(n);
    if (digits.length() > def.length)
        return unknownField; // cutting or widening would move or falsify the fields behind it
    return digits.rightJustified(def.length, u' ');
}

// Eight digits may still name no real day, such as month 13. The result is then an invalid QDate,
// so callers must test it.
QDate dateOfField(QStringView field)
{
    if (field.length() != 8 || !allDigits(field))
        return QDate();
    return QDate(field.left(4).toInt(), field.mid(4, 2).toInt(), field.mid(6, 2).toInt());
}

// Selection bounds may be written "yyyymmdd", "yyyy-mm-dd" or "yymmdd".
QDate selectionDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.length() == 8)
        return dateOfField(t);
    if (t.length() == 10 && t.at(4) == u'-' && t.at(7) == u'-')
        return dateOfField(t.left(4) + t.mid(5, 2) + t.mid(8, 2));
    if (t.length() == 6 && allDigits(t)) {
        int year = t.left(2).toInt();
        // Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950.
        year += year < 50 ? 2000 : 1900;
        return QDate(year, t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    }
    return QDate();
}

// Reads one bound of a selection by the kind of its item. The text kinds fill text, padding
// included, and the others number. On false neither is touched, and the caller leaves its flag
// unset.
bool setBound(const QString &field, int kind, int decimals, QString &text, float &number)
{
    if (IsBlank(field))
        return false;
    switch (kind) {
    case fkText: case fkHerd: case fkIdentity:
        text = field;
        return true;
    case fkDate: {
        const QDate date = selectionDate(field);
        if (!date.isValid())
            return false;
        // A float holds whole numbers exactly up to 16777216, well above the day number of any
        // date with a four-digit year.
        number = static_cast<float>(DateNumber(date));
        return true;
    }
    case fkSex:
        number = static_cast<float>(TDDItems::SexCode(field));
        return true;
    default: {
        bool ok = false;
        const long long n = field.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        number = (kind == fkDecimal || kind == fkDecimalNz) ? static_cast<float>(n / tenPower(decimals))
                                                            : static_cast<float>(n);
        return true;
    }
    }
}

// Codes below 0x80 and from 0xA0 to 0xFF pass by range, others only through the table. Both halves
// of a surrogate pair fail, so such a character becomes two question marks, as wide as the two
// units it took up in the string.
bool inCodePage(QChar c)
{
    static const char16_t upperHalf[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                         0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                         0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    for (char16_t known : upperHalf)
        if (known == u)
            return true;
    return false;
}

} // namespace

// A day that does not exist gives -1, which EncodeValue writes as question marks.
double DateToNumber(int year, int month, int day)
{
    const QDate date(year, month, day);
    return date.isValid() ? DateNumber(date) : -1;
}

double DateNumber(const QDate &date)
{
    return static_cast<double>(kDayZero.daysTo(date));
}

// The floor drops a time of day held in the fraction: 45000.75 gives the same date as 45000.
QDate NumberToDate(double value)
{
    return kDayZero.addDays(static_cast<qint64>(std::floor(value)));
}

QString EntityText(int entity)
{
    return PadLeftZeros(QString::number(entity), 6).left(6);
}

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// ---- Writing --------------------------------------------------------------------------------

QString BuildDefinitionLine(const QString &lineType, int entity, const QList<TSlot> &slotList, int managementSystem,
                            int importDirection)
{
    // Only slots marked write take part, in list order. BuildValueLine must make the same choice,
    // or the groups no longer describe the fields below them.
    QString line = lineType + EntityText(entity);
    for (const TSlot &slot : slotList)
        if (slot.write)
            line += TDDItems::DefinitionText(managementSystem, slot.item, importDirection);
    return line;
}

QString EncodeValue(int item, const TValue &value)
{
    const TItemDef def = TDDItems::Row(item);
    if (def.ddi < 0)
        return QString();
    switch (def.kind) {
    case fkText: case fkHerd: case fkIdentity:
        return value.text.left(def.length).leftJustified(def.length, u' ');
    case fkDate:
        // A number above 0 is a day, exactly -1 is unknown, and 0 or anything else gives blanks.
        // DecodeValue takes blanks and question marks alike as no date.
        if (value.number > 0)
            return DateText(NumberToDate(value.number)).leftJustified(def.length, u' ').left(def.length);
        if (value.number == -1)
            return RepeatChar(u'?', def.length);
        return SpaceString(def.length);
    case fkSex:
        return TDDItems::SexLetter(static_cast<int>(value.number)).leftJustified(def.length, u' ').left(def.length);
    default:
        return numberField(item, def, value.number);
    }
}

QString BuildValueLine(const QString &lineType, int entity, const QList<TSlot> &slotList, const QList<TValue> &values)
{
    QString line = lineType + EntityText(entity);
    // Values are paired with slots by index, so a slot that is not written still needs its place
    // in values. Past the end of a shorter list a default TValue is encoded.
    for (qsizetype i = 0; i < slotList.size(); ++i)
        if (slotList[i].write)
            line += EncodeValue(slotList[i].item, i < values.size() ? values[i] : TValue());
    return line;
}

// Two fields of the item's own length follow the group, so an item of length 8 adds 16 characters.
// An empty bound becomes blanks, which ReadSelectionLine reads as no bound.
QString SelectionGroup(int managementSystem, int item, const QString &lower, const QString &upper, int importDirection)
{
    const QString group = TDDItems::DefinitionText(managementSystem, item, importDirection);
    if (group.isEmpty())
        return QString();
    const int length = TDDItems::Row(item).length;
    return group + lower.left(length).leftJustified(length, u' ') + upper.left(length).leftJustified(length, u' ');
}

QString BuildSelectionLine(int entity, const QStringList &groups)
{
    return QStringLiteral("SN") + EntityText(entity) + groups.join(QString());
}

QStringList RequestFileLines(const QString &headerDefinition, const QString &headerValues, const QString &importPath,
                             const QList<QPair<QString, QString>> &selectionAndRequestLines)
{
    QStringList lines{headerDefinition, headerValues, QStringLiteral("ON") + importPath};
    for (const auto &pair : selectionAndRequestLines)
        lines << pair.first << pair.second;
    lines << QStringLiteral("ZN");
    return lines;
}

QStringList ExportFileLines(const QString &headerDefinition, const QString &headerValues,
                            const QList<QStringList> &definitionAndValueLines)
{
    QStringList lines{headerDefinition, headerValues};
    for (const QStringList &block : definitionAndValueLines)
        lines << block;
    lines << QStringLiteral("ZN");
    return lines;
}

QStringList ErrorFileLines(const QString &headerDefinition, const QString &headerValues, const QStringList &errorLines)
{
    QStringList lines{headerDefinition, headerValues};
    lines << errorLines << QStringLiteral("ZN");
    return lines;
}

// ---- Reading --------------------------------------------------------------------------------

bool IsAllUnknown(const QString &line)
{
    // BodyColumn counts from 1, hence the minus 1. A line that ends before the body holds nothing
    // to the contrary and counts as all unknown.
    for (qsizetype i = BodyColumn - 1; i < line.size(); ++i)
        if (line.at(i) != u'?' && line.at(i) != u'|')
            return false;
    return true;
}

// Adds up the group widths to find where each field starts: with widths 8, 12 and 6 the fields
// start at BodyColumn, BodyColumn + 8 and BodyColumn + 20. Groups that no slot asks for count in
// the sum as well.
bool LocateItems(const QString &definitionLine, QList<TSlot> &slotList, int managementSystem)
{
    struct Group {
        QStringView text;
        int column;
        int length;
    };
    QList<Group> groups;
    bool good = true;
    // The first eight characters are the type and the entity. The division drops a group cut short
    // at the end without turning the result false.
    const qsizetype count = definitionLine.size() > 8 ? (definitionLine.size() - 8) / GroupLength : 0;
    int column = BodyColumn;
    for (qsizetype g = 0; g < count; ++g) {
        const QStringView text = QStringView(definitionLine).mid(8 + g * GroupLength, GroupLength);
        bool ok = false;
        int length = text.mid(8, 2).toInt(&ok);
        if (!ok || length < 0) {
            // A group without a readable width adds nothing to the column, so the positions behind
            // it cannot be relied on; the false result tells the caller.
            good = false;
            length = 0;
        }
        groups.append({text, column, length});
        column += length;
    }
    for (TSlot &slot : slotList) {
        // Column 0 marks an item that the line does not define. Setting it first keeps a position
        // from an earlier definition line from living on.
        slot.column = 0;
        const QString own = TDDItems::DefinitionText(managementSystem, slot.item, 1);
        if (own.isEmpty())
            continue;
        for (const Group &group : groups)
            if (group.text == own) {
                // The whole group must match, width and decimals included, so an item defined with
                // another width counts as not defined. The first of several equal groups wins.
                slot.column = group.column;
                slot.length = group.length;
                slot.decimals = group.text.at(10).digitValue();
                break;
            }
    }
    return good;
}

// Adds the field widths to the eight leading characters, so widths 8 and 12 give 28. An unreadable
// width gives 0, which is distinct from a real length because a line without groups already gives
// 8.
int ValueLineLength(const QString &definitionLine)
{
    int length = 8;
    const qsizetype count = definitionLine.size() > 8 ? (definitionLine.size() - 8) / GroupLength : 0;
    for (qsizetype g = 0; g < count; ++g) {
        bool ok = false;
        const int field = QStringView(definitionLine).mid(8 + g * GroupLength + 8, 2).toInt(&ok);
        if (!ok || field < 0)
            return 0;
        length += field;
    }
    return length;
}

TValue DecodeValue(const QString &line, const TSlot &slot)
{
    TValue value;
    const int kind = TDDItems::FormatKind(slot.item);
    const bool found = slot.column > 0;
    const qsizetype start = slot.column - 1;
    // Without a column, start is -1, so found has to be tested first. Dates and numbers need a
    // complete field, while texts, herd numbers and sex are also read from one that the line end
    // cuts off.
    const bool complete = found && line.size() >= start + slot.length;
    // Read in place: only a text becomes a string of its own.
    const QStringView field = found ? QStringView(line).mid(start, slot.length) : QStringView();
    switch (kind) {
    case fkText: case fkHerd: case fkIdentity: {
        // A cut identity would pass for another, shorter one, so it is dropped.
        QString text = (kind == fkIdentity && !complete) ? QString() : field.toString();
        if (onlyChar(text, u'?') || onlyChar(text, u'|'))
            text.clear();
        // This comes before the herd test below, which is case-sensitive: an item listed in
        // isSeItem with "se1234" becomes "SE1234" and gets no second prefix, whereas a herd number
        // "1234" does get one.
        if (isSeItem(slot.item))
            upperFirstSe(text);
        if (kind == fkHerd && !text.contains(QStringLiteral("SE")) && !IsBlank(text))
            text.prepend(QStringLiteral("SE"));
        // Keeps the leading digits and dashes: "123-4 X" gives "123-4". A text that starts with
        // anything else becomes empty.
        if (kind == fkIdentity) {
            qsizetype n = 0;
            while (n < text.size() && (text.at(n).isDigit() || text.at(n) == u'-'))
                ++n;
            text.truncate(n);
        }
        value.text = text;
        return value;
    }
    case fkDate: {
        if (complete && !IsBlank(field) && !field.contains(u'?') && !field.contains(u'|')) {
            const QDate date = dateOfField(field);
            if (date.isValid())
                value.number = DateNumber(date);
        }
        return value;
    }
    case fkSex:
        value.number = TDDItems::SexCode(field.toString());
        return value;
    default: {
        if (!complete)
            return value;
        const QStringView trimmed = field.trimmed();
        if (trimmed.isEmpty() || trimmed.contains(u'?') || trimmed.contains(u'|'))
            return value;
        bool ok = false;
        const long long n = trimmed.toLongLong(&ok);
        if (!ok)
            return value;
        // The counterpart of numberField, which writes a zero code as question marks: both forms
        // come back as no value.
        if (kind == fkCode && n == 0)
            return value;
        // The decimals come from the matched definition group, so "  125" with one decimal gives
        // 12.5.
        value.number = RoundToDecimals(slot.decimals, n / tenPower(slot.decimals));
        return value;
    }
    }
}

// values gets one entry per slot in slot order on every return, so it can be indexed like
// slotList. The columns in the slots must come from the definition line that belongs to this value
// line.
int ReadValueLine(const QString &line, bool hasDefinition, const QList<TSlot> &slotList, QList<TValue> &values)
{
    values.clear();
    for (const TSlot &slot : slotList) {
        TValue cleared;
        if (TDDItems::FormatKind(slot.item) == fkSex)
            cleared.number = 255;
        values.append(cleared);
    }
    // Tested before the definition, so a line of unknown values gets this status even when no
    // definition is at hand.
    if (IsAllUnknown(line))
        return StatusAllUnknown;
    if (!hasDefinition)
        return StatusRejected;
    for (qsizetype i = 0; i < slotList.size(); ++i)
        values[i] = DecodeValue(line, slotList[i]);
    return 0;
}

bool ReadSelectionLine(const QString &line, const QList<TSlot> &slotList, int managementSystem, QList<TBounds> &bounds,
                       int importDirection)
{
    bounds = QList<TBounds>(slotList.size());
    QStringList own;
    for (const TSlot &slot : slotList)
        own << TDDItems::DefinitionText(managementSystem, slot.item, importDirection);
    bool valid = true;
    const QString body = line.mid(8);
    qsizetype pos = 0;
    // A further group needs more than five remaining characters. pos can run past the end when the
    // line stops inside a bound; the sizes are signed, so the difference turns negative and the
    // loop ends.
    while (body.size() - pos > 5) {
        const QString group = body.mid(pos, GroupLength);
        pos += GroupLength;
        if (IsBlank(group)) {
            // A blank place takes up the group length and six more characters, so both are skipped
            // before the next group is read.
            pos += 6;
            continue;
        }
        const QString wanted = group.trimmed();
        qsizetype match = -1;
        for (qsizetype i = 0; i < own.size() && match < 0; ++i)
            if (!own[i].isEmpty() && own[i] == wanted)
                match = i;
        // Only the group itself is passed over, not its bounds, which the next round takes for
        // group text. The result is false from here on.
        if (match < 0) {
            valid = false;
            continue;
        }
        const TItemDef def = TDDItems::Row(slotList[match].item);
        QString lower = body.mid(pos, def.length);
        pos += def.length;
        QString upper = body.mid(pos, def.length);
        pos += def.length;
        // Without its question marks an unknown bound is blank, and setBound then reports no
        // bound. A bound that cannot be read is left out in the same way, without making the line
        // invalid.
        lower.remove(u'?');
        upper.remove(u'?');
        TBounds &b = bounds[match];
        if (setBound(lower, def.kind, def.decimals, b.lowerText, b.lower))
            b.hasLower = true;
        if (setBound(upper, def.kind, def.decimals, b.upperText, b.upper))
            b.hasUpper = true;
    }
    // Up to five characters can be left over, and they must be blank.
    if (pos < body.size() && !IsBlank(body.mid(pos)))
        valid = false;
    return valid;
}

// ---- Answer files ---------------------------------------------------------------------------

TAnswerScan ScanAnswerLines(const QStringList &lines)
{
    TAnswerScan scan;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Any line starting with F counts, such as the "FH" that RejectedHeaderLine makes. "DF"
        // and "VF" start with other letters and do not set the flag.
        if (line.startsWith(u'F'))
            scan.hasErrorLine = true;
        const QStringView type = QStringView(line).left(2);
        if (type == u"DH")
            scan.headerDefinitions << i;
        else if (type == u"VH")
            scan.headerValues << i;
        else if (type == u"RN")
            scan.hasRequest = true;
        else if (type == u"DN" || type == u"VN") {
            const int eventType = TDDEventItems::EventTypeOf(line.mid(2, 6));
            if (type == u"DN") {
                scan.eventDefinitions << i;
                if (!scan.firstDefinitionOfType.contains(eventType))
                    scan.firstDefinitionOfType.insert(eventType, i);
            } else if (!scan.firstValueOfType.contains(eventType)) {
                scan.firstValueOfType.insert(eventType, i);
            }
        }
    }
    return scan;
}

bool AnswerOrderAccepted(const TAnswerScan &scan)
{
    if (scan.headerDefinitions.isEmpty() || scan.headerValues.isEmpty())
        return false;
    if (scan.headerDefinitions.last() >= scan.headerValues.last())
        return false;
    const int firstVh = scan.headerValues.first();
    if (!scan.eventDefinitions.isEmpty() && scan.eventDefinitions.last() < firstVh)
        return false;
    if (scan.hasErrorLine)
        return false;
    if (firstVh < scan.headerDefinitions.first())
        return false;
    for (auto it = scan.firstDefinitionOfType.cbegin(); it != scan.firstDefinitionOfType.cend(); ++it) {
        const int type = it.key();
        // For these types even the first definition must follow the header values; the test above
        // asks this only of the last definition in the file.
        if (((type >= 1 && type <= 13) || type == 22) && firstVh > it.value())
            return false;
    }
    for (auto it = scan.firstValueOfType.cbegin(); it != scan.firstValueOfType.cend(); ++it) {
        const int type = it.key();
        if (!((type >= 1 && type <= 13) || type == 20 || type == 21 || type == 22))
            continue;
        // A listed type needs a definition that stands before its first value line. Types 20 and
        // 21 are held to this rule but not to the one on the header.
        const auto definition = scan.firstDefinitionOfType.constFind(type);
        if (definition == scan.firstDefinitionOfType.cend() || it.value() < definition.value())
            return false;
    }
    return true;
}

// ---- Error lines ----------------------------------------------------------------------------

QString RejectedHeaderLine(const QString &line)
{
    return QStringLiteral("F") + line.mid(1);
}

QStringList RejectedValueLines(const QString &definitionLine, const QString &valueLine)
{
    // Only the two letters of the type change, so the entity and all fields keep their columns,
    // and the rejected values can still be read against their definition.
    return {QStringLiteral("DF") + definitionLine.mid(2), QStringLiteral("VF") + valueLine.mid(2)};
}

// ---- Files ----------------------------------------------------------------------------------

QStringList DecodeLines(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    const QString text = decoder.decode(bytes);
    // Splitting at the line feed and cutting a carriage return afterwards accepts both forms of
    // line end. Empty input gives a single empty string, which is removed, so the result is an
    // empty list.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// The code page uses one byte per character, so a column in the string is the same column in the
// file.
QByteArray EncodeLines(const QStringList &lines)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString &line : lines) {
        QString safe = line;
        // A character outside the code page becomes one "?", so no field moves.
        for (QChar &c : safe)
            if (!inCodePage(c))
                c = u'?';
        bytes += encoder.encode(safe);
        bytes += "\r\n";
    }
    return bytes;
}

bool ReadFileLines(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = DecodeLines(file.readAll());
    return true;
}

bool WriteFileLines(const QString &fileName, const QStringList &lines)
{
    // QSaveFile writes to a temporary file that commit puts in place, so a failure leaves an
    // existing file of that name as it was. commit also returns false after a failed write, which
    // is why the result of write is not tested.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(EncodeLines(lines));
    return file.commit();
}

} // namespace Ulmora::Adis
