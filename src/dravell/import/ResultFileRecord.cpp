#include "ResultFileRecord.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "ResultFileFormat.h"

namespace Dravell {

namespace ResultFile {

namespace {

// The association of sires and dams kept by the national breeding association: such an
// identity of a male animal is stored without it.
constexpr int BreedingAssociation = 52;
constexpr qint64 BreedingKeyLow = 52000000;
constexpr qint64 BreedingKeyHigh = 53000000;

QVariant dateValue(const QString &text, const QString &message)
{
    QVariant value;
    SetDateFieldFromText(text, message, value);
    return value;
}

// DAFOED: year, month and day each an integer; a month or day of 0 counts as 1.
template <typename Message>
QVariant birthDate(const QString &line, int pos, const Message &message, const std::function<void()> &beforeMessage)
{
    const QString yearText = Field(line, pos, 4);
    const qint64 year = ToInt(yearText);
    const qint64 month = ToInt(Field(line, pos + 4, 2));
    const qint64 day = ToInt(Field(line, pos + 6, 2));
    if (year <= 1900) {
        if (beforeMessage) beforeMessage();
        Host::ShowMessageBox(message() + QStringLiteral(" :") + yearText, QString(), Host::MbOk | Host::MbIconInformation);
        return QVariant();
    }
    const QDate date{int(year), month == 0 ? 1 : int(month), day == 0 ? 1 : int(day)};
    return date.isValid() ? QVariant(date) : QVariant();
}

// DAINGANG: only a valid date after 1900; a year that is no number is a format error.
QVariant entryDate(const QString &line, int pos)
{
    const QString yearText = Field(line, pos, 4);
    if (IsBlank(yearText)) return QVariant();
    const qint64 year = ToInt(yearText);
    qint64 month = 0, day = 0;
    if (year <= 1900 || !TryToInt(Field(line, pos + 4, 2), month) || !TryToInt(Field(line, pos + 6, 2), day))
        return QVariant();
    const QDate date{int(year), int(month), int(day)};
    return date.isValid() && year <= 9999 ? QVariant(date) : QVariant();
}

// DAPROVMJ: year "0000" is no date, anything else must be a valid date.
QVariant strictDate(const QString &line, int pos)
{
    const QString yearText = Field(line, pos, 4);
    if (yearText == QLatin1String("0000")) return QVariant();
    const qint64 year = ToInt(yearText);
    const qint64 month = ToInt(Field(line, pos + 4, 2));
    const qint64 day = ToInt(Field(line, pos + 6, 2));
    const QDate date{int(year), int(month), int(day)};
    if (year < 1 || year > 9999 || !date.isValid())
        throw ResultFormatError(QStringLiteral("Ogiltigt datum: ") + Field(line, pos, 8));
    return date;
}

// A sign column followed by the digits; digits blank: no value.
QVariant signedValue(const QString &line, int pos, int len, int decimals)
{
    const QString digits = Field(line, pos + 1, len - 1);
    if (IsBlank(digits)) return QVariant();
    double value = decimals ? ToDec(digits.trimmed(), decimals) : double(ToInt(digits.trimmed()));
    if (Field(line, pos, 1) == QLatin1String("-")) value = -value;
    return decimals ? QVariant(value) : QVariant(qlonglong(value));
}

} // namespace

void SetIntIfNotBlank(const QString &text, const DataSetField &field)
{
    if (IsBlank(text)) return;
    field.setValue(qlonglong(ToInt(text)));
}

RecordWriter::RecordWriter(StagingTable &table, const RecordLayout &layout) : m_table(table)
{
    auto resolve = [&](const char *column) {
        if (!column) return -1;
        const int index = table.fieldIndex(QString::fromLatin1(column));
        if (index < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(QString::fromLatin1(column)));
        return index;
    };
    // The rules that look at the value once it is read: the byte readers apply them to
    // integers; a conversion that keeps them goes the general way.
    constexpr unsigned valueRules = ZeroEmpty | Positive | Assoc52;
    for (const FieldSpec &spec : layout) {
        Fast fast = Fast::None;
        double scale = 1.0;
        switch (spec.conv) {
        case Conv::Int:
        case Conv::IntOpt: fast = Fast::Int; break;
        case Conv::Dec1:
        case Conv::Dec2:
            fast = spec.rules & Assoc52 ? Fast::None : Fast::Dec;
            scale = spec.conv == Conv::Dec1 ? 10.0 : 100.0;
            break;
        case Conv::Test: fast = spec.rules & valueRules ? Fast::None : Fast::Test; break;
        case Conv::Date: fast = spec.rules & valueRules ? Fast::None : Fast::Date; break;
        case Conv::DayNumber: fast = spec.rules & valueRules ? Fast::None : Fast::DayNumber; break;
        case Conv::Text:
            fast = spec.rules & valueRules ? Fast::None : spec.rules & Name ? Fast::Name : Fast::Text;
            break;
        case Conv::BirthDate: fast = spec.rules & valueRules ? Fast::None : Fast::BirthDate; break;
        case Conv::EntryDate: fast = spec.rules & valueRules ? Fast::None : Fast::EntryDate; break;
        case Conv::SignedInt: fast = spec.rules & valueRules ? Fast::None : Fast::SignedInt; break;
        default: break;
        }
        m_entries.push_back({&spec, resolve(spec.column), resolve(spec.when.column), resolve(spec.numberColumn), spec.pos - 1,
                             spec.len, spec.rules, spec.when.kind, spec.conv, fast, scale});
    }
    for (const Entry &entry : m_entries) {
        if (entry.spec->rules & HerdKey52) m_herdKeyEntries.push_back(entry);
        m_end = std::max(m_end, entry.offset + std::max(entry.len, 0));
    }
    m_sexField = table.fieldIndex(QStringLiteral("KDKOEN"));
}

void RecordWriter::read(const QString &line, bool primary) const
{
    readLine(line, primary);
}

void RecordWriter::read(const FileLine &line, bool primary) const
{
    // The common fields inline: a record of tens of fields, a file of thousands of records.
    const QByteArrayView bytes = line.bytes();
    const char *const data = bytes.data();
    const int size = int(bytes.size());
    const bool whole = size >= m_end;
    for (const Entry &entry : m_entries) {
        bool read = true;
        switch (entry.when) {
        case When::Always: break;
        case When::ColumnsFilled: {
            const Condition &when = entry.spec->when;
            read = !BytesBlank(FieldBytes(bytes, when.pos, when.len));
            break;
        }
        default: read = applies(entry, primary); break;
        }
        if (read) {
            const char *const text = data + entry.offset;
            const int n = whole ? entry.len : entry.offset < size ? std::min(entry.len, size - entry.offset) : 0;
            qint64 number = 0;
            switch (entry.fast) {
            case Fast::Int:
                switch (ScanInt(text, n, number)) {
                case IntScan::Number:
                    if (!(entry.rules & (ZeroEmpty | Positive | Assoc52)) || integerRules(entry, number))
                        m_table.setInteger(entry.field, number);
                    break;
                case IntScan::Blank:
                    // int? leaves the column empty, int is a format error; nb and ignored
                    // bad values leave it as it is.
                    if (entry.rules & NotBlank) break;
                    if (entry.conv == Conv::IntOpt) m_table.setNull(entry.field);
                    else if (!(entry.rules & IgnoreBad)) readField(entry, line.text());
                    break;
                case IntScan::Other:
                    if (!(entry.rules & IgnoreBad)) readField(entry, line.text()); // the format error
                    break;
                }
                break;
            case Fast::Dec:
                switch (ScanInt(text, n, number)) {
                case IntScan::Number: {
                    const double value = double(number) / entry.scale;
                    if (((entry.rules & ZeroEmpty) && value == 0) || ((entry.rules & Positive) && value <= 0))
                        m_table.setNull(entry.field);
                    else
                        m_table.setReal(entry.field, value);
                    break;
                }
                case IntScan::Blank:
                    if (!(entry.rules & NotBlank)) readField(entry, line.text()); // the format error
                    break;
                case IntScan::Other: readField(entry, line.text()); break;
                }
                break;
            default: readFromBytes(entry, line, QByteArrayView(text, n)); break;
            }
        }
        if ((entry.rules & DefaultZero) && m_table.cell(entry.field).isNull()) m_table.setInteger(entry.field, 0);
    }
    applyHerdKeyRule();
}

bool RecordWriter::integerRules(const Entry &entry, qint64 &number) const
{
    if (((entry.rules & ZeroEmpty) && number == 0) || ((entry.rules & Positive) && number <= 0)) {
        m_table.setNull(entry.field);
        return false;
    }
    if ((entry.rules & Assoc52) && number == BreedingAssociation && m_sexField >= 0 && m_table.cell(m_sexField).toInteger() == 1)
        number = 0;
    return true;
}

void RecordWriter::readLine(const QString &line, bool primary) const
{
    for (const Entry &entry : m_entries) {
        const Condition &when = entry.spec->when;
        if (when.kind != When::ColumnsFilled ? applies(entry, primary) : !FieldBlank(line, when.pos, when.len))
            readField(entry, line);
        if ((entry.spec->rules & DefaultZero) && m_table.cell(entry.field).isNull()) m_table.setInteger(entry.field, 0);
    }
    applyHerdKeyRule();
}

void RecordWriter::applyHerdKeyRule() const
{
    // The key of a bull of the breeding association needs the sex code read after it.
    if (m_sexField < 0) return;
    for (const Entry &entry : m_herdKeyEntries) {
        const qint64 key = m_table.cell(entry.field).toInteger();
        if (m_table.cell(m_sexField).toInteger() == 1 && key > BreedingKeyLow && key < BreedingKeyHigh)
            m_table.setValue(entry.field, StagingValue::ofInteger(key - BreedingKeyLow));
    }
}

qint64 MaleRegisterKey(qint64 herdKey)
{
    return herdKey > BreedingKeyLow && herdKey < BreedingKeyHigh ? herdKey - BreedingKeyLow : 0;
}

void RecordWriter::readFromBytes(const Entry &entry, const FileLine &line, QByteArrayView text) const
{
    // Each case gives the value readField gives for the same text, or leaves the field
    // to it untouched.
    const FieldSpec &spec = *entry.spec;
    const bool blank = BytesBlank(text);
    if ((spec.rules & NotBlank) && blank) return;
    switch (entry.fast) {
    case Fast::Test: {
        if ((spec.rules & DairyMonth) && (blank || text == QByteArrayView("0000"))) return;
        qint64 number = 0;
        if (!TryBytesToInt(text, number) || number < 0 || number > 9999) break; // the format error
        m_table.setInteger(entry.field, ExpandYearMonth(int(number)));
        return;
    }
    case Fast::Date:
    case Fast::DayNumber: {
        const QDate plain = PlainDateOfBytes(text);
        if (plain.isValid()) {
            if (entry.fast == Fast::Date) m_table.setDate(entry.field, plain);
            else m_table.setReal(entry.field, DayNumber(plain));
            return;
        }
        // A blank year or year 0000 is no date, without a message.
        const QByteArrayView year = text.first(std::min<qsizetype>(4, text.size()));
        if (BytesBlank(year) || year == QByteArrayView("0000")) {
            m_table.setNull(entry.field);
            return;
        }
        break; // the general parse, which may show the field's message
    }
    case Fast::Text:
        // A text of the file's bytes outside 0x80-0x9F is its Latin-1; a field past the
        // end of the line is a null text, as FieldView gives it.
        if (text.isEmpty()) m_table.setText(entry.field, QStringView());
        else if (line.ownBytes() && !BeyondLatin1(text)) m_table.setLatin1Text(entry.field, text);
        else m_table.setText(entry.field, FieldView(line.text(), spec.pos, spec.len));
        return;
    case Fast::Name: {
        // A name of ASCII bytes: blanks trimmed, in lower case with a capital first, as
        // CapitalizeFirst does it; any other byte, or nothing left, the general way.
        // (The ASCII blanks QByteArrayView::trimmed takes off are those QChar::isSpace sees.)
        const QByteArrayView trimmed = text.trimmed();
        if (trimmed.isEmpty()) break;
        char name[128];
        if (trimmed.size() > qsizetype(sizeof name)) break;
        bool ascii = true;
        for (qsizetype i = 0; i < trimmed.size(); ++i) {
            const char c = trimmed[i];
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            name[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        if (!ascii) break;
        if (name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - ('a' - 'A'));
        m_table.setLatin1Text(entry.field, QByteArrayView(name, trimmed.size()));
        return;
    }
    case Fast::BirthDate: {
        // Year, month and day numbers and a year after 1900 (an earlier one has its box):
        // a month or day of 0 counts as 1, and a date that does not exist is none.
        const QByteArrayView bytes = line.bytes();
        qint64 year = 0, month = 0, day = 0;
        if (!TryBytesToInt(FieldBytes(bytes, spec.pos, 4), year) || !TryBytesToInt(FieldBytes(bytes, spec.pos + 4, 2), month)
            || !TryBytesToInt(FieldBytes(bytes, spec.pos + 6, 2), day) || year <= 1900)
            break;
        const QDate date{int(year), month == 0 ? 1 : int(month), day == 0 ? 1 : int(day)};
        if (date.isValid()) m_table.setDate(entry.field, date);
        else m_table.setNull(entry.field);
        return;
    }
    case Fast::EntryDate: {
        // A blank year is no date, a year that is no number the general error; a year up
        // to 1900, a month or day that is no number or a date that does not exist is none.
        const QByteArrayView bytes = line.bytes();
        qint64 year = 0, month = 0, day = 0;
        const QByteArrayView yearBytes = FieldBytes(bytes, spec.pos, 4);
        const IntScan scan = ScanInt(yearBytes.data(), yearBytes.size(), year);
        if (scan == IntScan::Other) break;
        if (scan == IntScan::Blank || year <= 1900 || !TryBytesToInt(FieldBytes(bytes, spec.pos + 4, 2), month)
            || !TryBytesToInt(FieldBytes(bytes, spec.pos + 6, 2), day)) {
            m_table.setNull(entry.field);
            return;
        }
        const QDate date{int(year), int(month), int(day)};
        if (date.isValid() && year <= 9999) m_table.setDate(entry.field, date);
        else m_table.setNull(entry.field);
        return;
    }
    case Fast::SignedInt: {
        // A sign column and the digits after it; blank digits are no value. The digits are
        // trimmed of ASCII blanks: any other byte left (0xA0 is a blank in the text) makes
        // them no number here, and the general way decides.
        const QByteArrayView bytes = line.bytes();
        const QByteArrayView digits = FieldBytes(bytes, spec.pos + 1, spec.len - 1);
        if (BytesBlank(digits)) {
            m_table.setNull(entry.field);
            return;
        }
        qint64 number = 0;
        if (!TryBytesToInt(digits.trimmed(), number)) break;
        double value = double(number);
        if (FieldBytes(bytes, spec.pos, 1) == QByteArrayView("-")) value = -value;
        m_table.setInteger(entry.field, qint64(value));
        return;
    }
    case Fast::Int: // read by read itself
    case Fast::Dec:
    case Fast::None: break;
    }
    readField(entry, line.text());
}

void RecordWriter::readField(const Entry &entry, const QString &line) const
{
    const FieldSpec &spec = *entry.spec;
    const QStringView text = FieldView(line, spec.pos, spec.len);
    const bool blank = IsBlank(text);
    if ((spec.rules & NotBlank) && blank) return;
    StagingValue value;
    switch (spec.conv) {
    case Conv::Int:
    case Conv::IntOpt: {
        if (spec.conv == Conv::IntOpt && blank) {
            if (!(spec.rules & NotBlank)) m_table.setValue(entry.field, StagingValue());
            return;
        }
        qint64 number = 0;
        if (!TryToInt(text, number)) {
            if (spec.rules & IgnoreBad) return;
            ToInt(text); // throws the format error
        }
        value = StagingValue::ofInteger(number);
        break;
    }
    case Conv::Dec1: value = StagingValue::ofReal(ToDec(text, 1)); break;
    case Conv::Dec2: value = StagingValue::ofReal(ToDec(text, 2)); break;
    case Conv::Num: value = StagingValue::ofReal(ToNum(text.toString())); break;
    case Conv::Test: {
        if ((spec.rules & DairyMonth) && (blank || text == QLatin1String("0000"))) return;
        value = StagingValue::ofInteger(ToTest(text));
        break;
    }
    case Conv::Date:
    case Conv::DayNumber: {
        // The plain date that SetDateFieldFromText takes first; the message is built
        // only for the others, which may need it.
        const QDate plain = PlainEightDigitDate(text);
        if (plain.isValid()) {
            value = StagingValue::ofDate(plain);
        } else {
            QString message = QString::fromUtf8(spec.message);
            if (entry.numberField >= 0) message += QString::number(m_table.cell(entry.numberField).toInteger());
            if (BeforeMessage) BeforeMessage();
            value = StagingValue::fromVariant(dateValue(text.toString(), message));
        }
        if (spec.conv == Conv::DayNumber && !value.isNull()) value = StagingValue::ofReal(DayNumber(value.toVariant().toDate()));
        break;
    }
    case Conv::Text:
        value = StagingValue::ofText((spec.rules & Name) ? CapitalizeFirst(text.trimmed().toString()) : text.toString());
        break;
    case Conv::BirthDate: {
        // The message is built only for a box that shows.
        const auto message = [&] {
            QString text = QString::fromUtf8(spec.message);
            if (entry.numberField >= 0) text += QString::number(m_table.cell(entry.numberField).toInteger());
            return text;
        };
        value = StagingValue::fromVariant(birthDate(line, spec.pos, message, BeforeMessage));
        break;
    }
    case Conv::EntryDate: value = StagingValue::fromVariant(entryDate(line, spec.pos)); break;
    case Conv::StrictDate: value = StagingValue::fromVariant(strictDate(line, spec.pos)); break;
    case Conv::SignedInt: value = StagingValue::fromVariant(signedValue(line, spec.pos, spec.len, 0)); break;
    case Conv::SignedDec2: value = StagingValue::fromVariant(signedValue(line, spec.pos, spec.len, 2)); break;
    }

    if ((spec.rules & ZeroEmpty) && !value.isNull() && value.toReal() == 0) value = StagingValue();
    if ((spec.rules & Positive) && !value.isNull() && value.toReal() <= 0) value = StagingValue();
    if ((spec.rules & Assoc52) && m_sexField >= 0 && value.toInteger() == BreedingAssociation
        && m_table.cell(m_sexField).toInteger() == 1)
        value = StagingValue::ofInteger(0);
    m_table.setValue(entry.field, std::move(value));
}

} // namespace ResultFile

} // namespace Dravell
