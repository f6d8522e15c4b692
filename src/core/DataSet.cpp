/*
 * Holds a table's rows in memory and gives them a cursor, a sort order, a filter, calculated
 * fields and an edit buffer, while loadRows, writeInsert, writeUpdate and writeDelete do the
 * storage work. m_rows keeps the rows, m_view the indexes of those that pass the filter, in sort
 * order, and m_cur is a position in m_view, not in m_rows. An edit lives in m_buffer until post
 * writes it and places the row in the view. Moving, locating and changing order or filter first
 * settle a pending edit through checkBrowseMode. Whatever changes the view raises m_viewVersion,
 * which makes the lookup cache of locateIn stale.
 */
#include "DataSet.h"

#include "DataSetFilter.h"
#include "Errors.h"
#include "SwedishCollation.h"

#include <algorithm>
#include <string_view>

// ---------------------------------------------------------------- field types

FieldType FieldTypeFromDeclared(const QString &declaredType)
{
    // The tests look for parts of the name, so lengths and case do not matter: "decimal(10,2)"
    // gives Float and "varchar(20)" gives Text. Their order matters, because a longer name may
    // contain a shorter one.
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty()) return FieldType::Unknown;
    // Must come before the INT test, which "SMALLINT" and "TINYINT" would also pass.
    if (t.contains(QLatin1String("SMALLINT")) || t.contains(QLatin1String("TINYINT"))) return FieldType::SmallInt;
    if (t.startsWith(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL"))) return FieldType::Boolean;
    if (t.contains(QLatin1String("INT"))) return FieldType::Integer;
    // Must come before the DATE test, or a "DATETIME" column would lose its time of day.
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP"))) return FieldType::DateTime;
    if (t.contains(QLatin1String("DATE"))) return FieldType::Date;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("MONEY")))
        return FieldType::Float;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return FieldType::Text;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")) || t.contains(QLatin1String("IMAGE")))
        return FieldType::Blob;
    return FieldType::Unknown;
}

namespace {

// Reads the first ten characters by position and ignores the rest. A null date comes back for a
// wrong shape, and an invalid one for a day that does not exist, such as 2024-02-30, so callers
// test isValid.
QDate parseIsoDate(QStringView s)
{
    // yyyy-mm-dd, optionally followed by a time.
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return {};
    // Gives -1 when a character is not a digit, which no real number here can be; this also keeps
    // signs and spaces out.
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            const char16_t c = s[i].unicode();
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return QDate(y, m, d);
}

// Accepts a blank or a T between date and time. A text that starts with a readable date but has no
// readable time becomes that date at midnight; without a readable date the result is invalid.
QDateTime parseDateTime(const QString &s)
{
    QString t = s.trimmed();
    // Qt's ISO formats are written with a T, so "2024-03-05 14:30:00" is turned into
    // "2024-03-05T14:30:00" before it is parsed.
    if (t.size() > 10 && t[10] == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = parseIsoDate(t);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

} // namespace

// Brings a value into the form the cache holds for a field type: qlonglong for both integer types,
// double, bool, QDate, QDateTime, QString or QByteArray. Null stays Null, and a text that cannot
// be read as the type throws NotValidError with the value and the kind that was expected.
// Comparing, sorting and lookup keys build on these forms.
QVariant DataSet::convertValue(FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return QVariant();
    const int id = value.typeId();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    // An empty text means Null for every type but Blob, where zero bytes are a value of their own.
    if (isText && type != FieldType::Blob) {
        // Calculated fields set a text of every row: its emptiness is seen without a copy.
        const bool empty = id == QMetaType::QString ? static_cast<const QString *>(value.constData())->isEmpty()
                                                    : value.toString().isEmpty();
        if (empty) return QVariant();
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (id == QMetaType::LongLong) return value;
        if (id == QMetaType::Int) return qlonglong(value.toInt());
        if (id == QMetaType::Bool) return qlonglong(value.toBool() ? 1 : 0);
        // A real number is rounded to the nearest whole one, so 2.6 is stored as 3. A text gets no
        // such rounding: "2.6" fails in toLongLong and throws.
        if (id == QMetaType::Double || id == QMetaType::Float) return qlonglong(qRound64(value.toDouble()));
        bool ok = false;
        const qlonglong v = isText ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok) throw NotValidError(value.toString(), ValueKind::Integer);
        return v;
    }
    case FieldType::Boolean: {
        // A value that is not text uses QVariant's own conversion. A text may be True or False in
        // any case, or a number where anything but zero is true, so "-1" gives true and "0" gives
        // false.
        if (!isText) return value.toBool();
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok) throw NotValidError(s, ValueKind::Boolean);
        return d != 0;
    }
    case FieldType::Float: {
        if (!isText) {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok) throw NotValidError(value.toString(), ValueKind::Number);
            return d;
        }
        QString s = value.toString().trimmed();
        // A Swedish decimal comma is taken as a point, so "3,5" gives 3.5. Thousands separators
        // are not handled: "1.234,5" turns into "1.234.5" and throws. The error below carries the
        // text as it was given.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok) throw NotValidError(value.toString(), ValueKind::Number);
        return d;
    }
    case FieldType::Date: {
        if (id == QMetaType::QDate) return value.toDate().isValid() ? value : QVariant();
        // The time of day is dropped here, as it is for a text such as "2024-05-01 13:00".
        if (id == QMetaType::QDateTime) return value.toDateTime().date();
        const QString s = value.toString().trimmed();
        const QDate d = parseIsoDate(s);
        if (!d.isValid()) throw NotValidError(s, ValueKind::Date);
        return d;
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime) return value.toDateTime().isValid() ? value : QVariant();
        if (id == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
        const QDateTime dt = parseDateTime(value.toString());
        if (!dt.isValid()) throw NotValidError(value.toString(), ValueKind::DateTime);
        return dt;
    }
    case FieldType::Text:
        if (id == QMetaType::QString) return value;
        if (id == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would bring out the binary
        // remainder, as in 0.10000000000000001.
        if (id == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
        if (id == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::Unknown:
        // The usual integer types are widened to one, so that equal numbers in an untyped column
        // have the same type when they are compared or made into lookup keys.
        if (id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong) return value.toLongLong();
        return value;
    }
    return value;
}

// Gives a negative number, 0 or a positive number. Two Nulls are equal, and a Null comes before
// any value, except that in a text field a Null counts as the empty text. caseInsensitive matters
// for texts and for the text fallback at the end.
int DataSet::compareValues(FieldType type, const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // An empty text and a missing one are the same to the programs: a text field set to
    // "" reads as Null, so "IDFOR > ''" must leave out both.
    if (type == FieldType::Text && (an || bn)) {
        const QString sa = an ? QString() : a.toString();
        const QString sb = bn ? QString() : b.toString();
        return Swedish::compare(sa, sb, caseInsensitive);
    }
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        // When either side is a double both are compared as doubles, so that 3 against 2.5 is
        // decided on the fraction and not on a rounded value.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) return cmp(a.toDouble(), b.toDouble());
        return cmp(a.toLongLong(), b.toLongLong());
    case FieldType::Boolean: return cmp(int(a.toBool()), int(b.toBool()));
    case FieldType::Float: return cmp(a.toDouble(), b.toDouble());
    case FieldType::Date: return cmp(a.toDate(), b.toDate());
    case FieldType::DateTime: return cmp(a.toDateTime(), b.toDateTime());
    case FieldType::Text:
        // Both sides are normally QString already; they are then read in place, because toString
        // would make a QString object for every comparison. The cast is valid just because the
        // type was tested first.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            const QString &sa = *static_cast<const QString *>(a.constData());
            const QString &sb = *static_cast<const QString *>(b.constData());
            return Swedish::compare(sa, sb, caseInsensitive);
        }
        return Swedish::compare(a.toString(), b.toString(), caseInsensitive);
    case FieldType::Blob: return cmp(a.toByteArray(), b.toByteArray());
    case FieldType::Unknown: break;
    }
    // An untyped column may hold values of different types. When QVariant finds no order between
    // them, their texts decide, so that there is still an answer.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    if (o == QPartialOrdering::Equivalent) return 0;
    return Swedish::compare(a.toString(), b.toString(), caseInsensitive);
}

// ---------------------------------------------------------------- DataSetField

const QString &DataSetField::name() const { return m_dataSet->fieldDef(m_index).name; }
FieldType DataSetField::type() const { return m_dataSet->fieldDef(m_index).type; }
bool DataSetField::isCalculated() const { return m_dataSet->fieldDef(m_index).calculated; }
// The field holds no value of its own: each call reads the record that is active at that moment,
// so one DataSetField can be kept through a loop while the data set moves.
QVariant DataSetField::value() const { return m_dataSet->value(m_index); }
void DataSetField::setValue(const QVariant &value) const { m_dataSet->setValue(m_index, value); }
bool DataSetField::isNull() const { return value().isNull(); }
// Gives a fixed text form whatever the locale: ISO dates, a blank between date and time, True or
// False, and up to fifteen digits for a real number. Null gives an empty text.
QString DataSetField::asString() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}
int DataSetField::asInteger() const { return int(asLargeInt()); }
// Null reads as 0. Other values go through convertValue, so a text field holding "12" gives 12 and
// one holding "abc" throws NotValidError. The readers below follow the same pattern, each with its
// own empty value.
qlonglong DataSetField::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    return DataSet::convertValue(FieldType::Integer, v).toLongLong();
}
double DataSetField::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : DataSet::convertValue(FieldType::Float, v).toDouble();
}
bool DataSetField::asBoolean() const
{
    const QVariant v = value();
    return v.isNull() ? false : DataSet::convertValue(FieldType::Boolean, v).toBool();
}
QDate DataSetField::asDate() const
{
    const QVariant v = value();
    return v.isNull() ? QDate() : DataSet::convertValue(FieldType::Date, v).toDate();
}
QDateTime DataSetField::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : DataSet::convertValue(FieldType::DateTime, v).toDateTime();
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject *parent) : QObject(parent) {}
DataSet::~DataSet() = default;

// Names the data set in error messages: by its object name, or by its class name when none was
// set.
QString DataSet::displayName() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void DataSet::checkActive() const
{
    if (!isActive()) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(displayName()));
}

void DataSet::checkInactive() const
{
    if (isActive()) throw DbError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(displayName()));
}

// Does nothing when already open. The steps depend on each other: the columns are loaded before
// names can be resolved, names are resolved before the order and filter are compiled, and
// calculated values are in place before the filter and the sort read them.
void DataSet::open()
{
    if (isActive()) return;
    fire(BeforeOpen);
    m_fields.clear();
    m_rows.clear();
    loadRows(m_fields, m_rows);
    m_dataFieldCount = int(m_fields.size());
    // Calculated fields come after the loaded ones, so an index from m_dataFieldCount upward is a
    // calculated field; calculateRow relies on this when it clears them.
    for (const FieldDef &f : m_calcFields) m_fields.push_back(f);
    buildFieldIndex();
    const int width = int(m_fields.size());
    // Loaded rows hold the data columns; they are widened so that every field index is valid in
    // every row, with Null in the calculated places.
    for (DataSetRow &r : m_rows) r.values.resize(width);
    try {
        // An unknown field in the order or a filter that does not compile ends the opening here.
        // The state has not been changed yet, so the data set stays closed and the loaded rows are
        // dropped.
        parseIndexFields();
        compileFilter();
    } catch (...) {
        m_fields.clear();
        m_rows.clear();
        throw;
    }
    // The state must change before calculateAll, because an OnCalcFields handler reads through
    // value(), which throws on a closed data set.
    m_state = DataSetState::Browse;
    calculateAll();
    rebuildView(-1);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyLayout();
    notifyCurrent();
    emit stateChanged();
    fire(AfterOpen);
    fire(AfterScroll);
}

// A pending edit is dropped, not posted. The order text, the filter text or condition and the
// calculated field definitions are kept, so the next open builds the same view again.
void DataSet::close()
{
    if (!isActive()) return;
    fire(BeforeClose);
    m_state = DataSetState::Inactive;
    m_modified = false;
    m_editRow = -1;
    ++m_viewVersion;
    m_rows.clear();
    m_view.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_fieldIndexExact.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_filter.reset();
    m_sortKeys.clear();
    notifyLayout();
    emit stateChanged();
    fire(AfterClose);
}

// Reads the rows again but keeps the columns, the sort keys and the compiled filter, whose field
// indexes therefore stay valid. A pending edit is settled first and, if changed, posted.
void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    fire(BeforeRefresh);
    const int keep = m_cur;
    // The reload gets a copy of the data columns without the calculated ones; m_fields itself is
    // left as it was.
    std::vector<FieldDef> fields(m_fields.begin(), m_fields.begin() + m_dataFieldCount);
    loadRows(fields, m_rows);
    const int width = int(m_fields.size());
    for (DataSetRow &r : m_rows) r.values.resize(width);
    calculateAll();
    rebuildView(-1);
    // The position is kept, not the row: at position 7, a reload that leaves 5 rows ends on
    // position 4, the last one.
    m_cur = m_view.empty() ? -1 : qBound(0, keep, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    notifyLayout();
    notifyCurrent();
    fire(AfterRefresh);
}

// Makes two maps from name to index: one by lower-case name and one by the name as declared, for
// the quick path in fieldIndex.
void DataSet::buildFieldIndex()
{
    m_fieldIndex.clear();
    m_fieldIndexExact.clear();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const QString key = m_fields[size_t(i)].name.toLower();
        // With a repeated name the first field wins: if columns 0 and 3 are both called ID, the
        // name leads to 0 and column 3 is reached by its index. A calculated field with the name
        // of a data field is hidden in the same way.
        if (!m_fieldIndex.contains(key)) m_fieldIndex.insert(key, i);
    }
    // Only names whose lower-case form leads to the same field, so both lookups agree.
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const QString &name = m_fields[size_t(i)].name;
        if (m_fieldIndex.value(name.toLower()) == i && !m_fieldIndexExact.contains(name)) m_fieldIndexExact.insert(name, i);
    }
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    if (isActive()) {
        for (const FieldDef &f : m_fields) names << f.name;
    }
    return names;
}

// Gives -1 for an unknown name. The second lookup ignores case and surrounding blanks.
int DataSet::fieldIndex(const QString &name) const
{
    // Names are nearly always written as declared: that lookup allocates nothing.
    const auto exact = m_fieldIndexExact.constFind(name);
    if (exact != m_fieldIndexExact.constEnd()) return exact.value();
    return m_fieldIndex.value(name.trimmed().toLower(), -1);
}

DataSetField DataSet::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    return DataSetField(this, i);
}

// Unlike fieldByName, an unknown name does not throw but gives a default DataSetField, for columns
// that may be absent.
DataSetField DataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? DataSetField() : DataSetField(this, i);
}

// Must be called while the data set is closed, since open is what appends these fields to the
// columns. Definitions stay through close, so they are added once.
void DataSet::addCalculatedField(const QString &name, FieldType type)
{
    checkInactive();
    m_calcFields.push_back(FieldDef{name, type, true});
}

// Turns the cursor's view position into an index in m_rows, or -1 when there is no current row.
// Both kinds of index are plain ints and must not be mixed.
int DataSet::currentRowIndex() const
{
    return (m_cur >= 0 && m_cur < int(m_view.size())) ? m_view[size_t(m_cur)] : -1;
}

// Chooses the record that reads come from. A row being filtered or calculated comes first, so
// handlers see that row even in the middle of an edit; then the edit buffer; then the current row.
// Null when there is none.
const DataSetRow *DataSet::activeRecord() const
{
    if (m_context) return m_context;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return &m_buffer;
    const int r = currentRowIndex();
    return r < 0 ? nullptr : &m_rows[size_t(r)];
}

// On an open but empty data set this gives Null instead of throwing; a closed one or an index out
// of range throws.
QVariant DataSet::value(int index) const
{
    checkActive();
    if (index < 0 || index >= int(m_fields.size())) throw DbError(QStringLiteral("Field index out of range"));
    const DataSetRow *r = activeRecord();
    return r ? r->values.at(index) : QVariant();
}

QVariant DataSet::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    return value(i);
}

// Reads any row by view position without moving the cursor, as a grid needs. Out of range gives
// Null.
QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size())) return {};
    // The row being edited shows its unsaved values. An insert has no place in the view yet, so
    // there the stored row is shown.
    if (row == m_cur && (m_state == DataSetState::Edit)) return m_buffer.values.at(fieldIndex);
    return m_rows[size_t(m_view[size_t(row)])].values.at(fieldIndex);
}

// Chooses where a write goes. During OnCalcFields a calculated field is written to the row being
// calculated, which works in browse state too; all other writes need an edit or insert and go to
// the buffer.
DataSetRow *DataSet::activeRecordForWrite(int field)
{
    const bool calc = m_fields[size_t(field)].calculated;
    if (m_calcTarget && calc) return m_calcTarget;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return &m_buffer;
    throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
}

void DataSet::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    setValue(i, value);
}

void DataSet::setValue(int index, const QVariant &value)
{
    checkActive();
    if (index < 0 || index >= int(m_fields.size())) throw DbError(QStringLiteral("Field index out of range"));
    if (storeValue(index, value)) bufferEdited();
}

// Sets several fields but calculates and notifies once, where a setValue for each would do so
// every time. All names are resolved first, so an unknown one throws before anything is stored.
// Names without a matching value are set to Null.
void DataSet::setValues(const QStringList &names, const QVariantList &values)
{
    checkActive();
    std::vector<int> indexes;
    indexes.reserve(size_t(names.size()));
    for (const QString &name : names) {
        const int i = fieldIndex(name);
        if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
        indexes.push_back(i);
    }
    bool edited = false;
    for (size_t k = 0; k < indexes.size(); ++k)
        edited = storeValue(indexes[k], values.value(qsizetype(k))) || edited;
    if (edited) bufferEdited();
}

// Returns true when a data field of the edit buffer was set, which is when the caller must call
// bufferEdited.
bool DataSet::storeValue(int index, const QVariant &value)
{
    DataSetRow *r = activeRecordForWrite(index);
    r->values[index] = convertValue(m_fields[size_t(index)].type, value);
    // A write to a calculated field is no edit. Without this test OnCalcFields, run from
    // bufferEdited, would call bufferEdited again through setValue and never end.
    if (r != &m_buffer || m_fields[size_t(index)].calculated) return false;
    // Marks the field for writeUpdate, which post hands these flags together with the old and the
    // new row.
    m_changed[size_t(index)] = true;
    return true;
}

void DataSet::bufferEdited()
{
    m_modified = true;
    if (AutoCalcFields) calculateRow(m_buffer);
    // During an insert the buffer has no view position, and m_cur still points at another row, so
    // no row is reported.
    if (m_state == DataSetState::Edit) notifyRow(m_cur);
}

// ---------------------------------------------------------------- order and filter

void DataSet::parseIndexFields()
{
    m_sortKeys.clear();
    const QStringList items = m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false, ci = false;
        for (int w = 1; w < words.size(); ++w) {
            if (words[w].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) desc = true;
            else if (words[w].compare(QLatin1String("CIS"), Qt::CaseInsensitive) == 0) ci = true;
        }
        // A DESC standing alone between semicolons belongs to the key before it, so "NAME;DESC"
        // means the same as "NAME DESC".
        if (words.size() == 1 && words[0].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            if (!m_sortKeys.empty()) m_sortKeys.back().descending = true;
            continue;
        }
        const int f = fieldIndex(words[0]);
        if (f < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(words[0]));
        m_sortKeys.push_back(SortKey{f, desc, ci});
    }
}

// Builds m_filter from the condition if one is set, otherwise from the text. An empty condition or
// text gives no filter, which lets every row through. Field names are bound to indexes here, so
// this needs an open data set.
void DataSet::compileFilter()
{
    const DataSetFilter::Resolver resolve = [this](const QString &name) {
        DataSetFilter::FieldRef ref;
        ref.index = fieldIndex(name);
        if (ref.index >= 0) {
            ref.type = m_fields[size_t(ref.index)].type;
            ref.name = m_fields[size_t(ref.index)].name;
        }
        return ref;
    };
    if (m_filterCondition) {
        m_filter = m_filterCondition->IsEmpty() ? nullptr : DataSetFilter::fromCondition(*m_filterCondition, resolve);
        return;
    }
    if (m_filterText.trimmed().isEmpty()) {
        m_filter.reset();
        return;
    }
    m_filter = DataSetFilter::parse(m_filterText, resolve);
}

// Takes indexes in m_rows, not view positions. The first key that differs decides; with no sort
// keys all rows are equal.
int DataSet::compareRows(int a, int b) const
{
    const QVariantList &va = m_rows[size_t(a)].values;
    const QVariantList &vb = m_rows[size_t(b)].values;
    for (const SortKey &k : m_sortKeys) {
        int c = compareValues(m_fields[size_t(k.field)].type, va.at(k.field), vb.at(k.field), k.caseInsensitive);
        if (c != 0) return k.descending ? -c : c;
    }
    return 0;
}

// Decides whether a row belongs in the view: both the compiled filter and OnFilterRecord must
// accept it, and neither is asked while filtering is off.
bool DataSet::passes(const DataSetRow &row)
{
    if (!m_filtered) return true;
    if (m_filter) {
        const QVariantList &vals = row.values;
        if (!m_filter->matches([&vals](int i) { return vals.at(i); })) return false;
    }
    if (OnFilterRecord) {
        const DataSetRow *saved = m_context;
        // Makes value() read the row under test while the handler runs. The earlier context is put
        // back even when the handler throws, or later reads would stay on this row.
        m_context = &row;
        bool ok = false;
        try {
            ok = OnFilterRecord(*this);
        } catch (...) {
            m_context = saved;
            throw;
        }
        m_context = saved;
        if (!ok) return false;
    }
    return true;
}

// Builds m_view again from all rows. keepRow is an index in m_rows: the cursor follows that row to
// its new position, or goes to the first row if the filter now leaves it out. With -1 the cursor
// is not touched and the caller must set it.
void DataSet::rebuildView(int keepRow)
{
    ++m_viewVersion;
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (passes(m_rows[size_t(i)])) m_view.push_back(i);
    if (!m_sortKeys.empty()) sortView();
    if (keepRow >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepRow);
        m_cur = it == m_view.end() ? (m_view.empty() ? -1 : 0) : int(it - m_view.begin());
    }
}

namespace {

// Sort keys that order texts exactly as Swedish::compare does, built from it: each
// character gets the rank of its letter (from comparing single characters without
// case), then a 0, then (when case counts) the rank of the character within its letter.
// Compared as plain sequences, the keys need no collation work during the sort.
class SwedishSortKeys {
public:
    // texts is indexed by row number and may hold null pointers, which get no key; rows lists the
    // rows that take part. First every distinct character is ranked, then each text is written as
    // its ranks.
    void build(const std::vector<const QString *> &texts, const std::vector<int> &rows, bool caseInsensitive)
    {
        std::vector<bool> seen(65536, false);
        std::vector<char16_t> chars;
        size_t total = 0;
        for (int r : rows) {
            const QString *t = texts[size_t(r)];
            if (!t) continue;
            total += size_t(t->size());
            for (const QChar c : *t)
                if (!seen[c.unicode()]) {
                    seen[c.unicode()] = true;
                    chars.push_back(c.unicode());
                }
        }
        auto cmp = [](char16_t a, char16_t b, bool ci) {
            return Swedish::compare(QStringView(&a, 1), QStringView(&b, 1), ci);
        };
        // Sorts by letter first and by case within a letter, so that characters differing just in
        // case become neighbours and can share a letter rank below.
        std::sort(chars.begin(), chars.end(), [&](char16_t a, char16_t b) {
            const int p = cmp(a, b, true);
            return p != 0 ? p < 0 : cmp(a, b, false) < 0;
        });
        // Ranks by character: the few characters a column holds, in a small table.
        QHash<char16_t, std::pair<char16_t, char16_t>> ranks;
        ranks.reserve(qsizetype(chars.size()));
        char16_t p = 0, t = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            // A new letter begins where the neighbour differs without case. Ranks start at 1,
            // which keeps 0 free as the end mark. If the characters are a, b, B in that order,
            // they get (1,1), (2,1) and (2,2).
            if (i == 0 || cmp(chars[i - 1], chars[i], true) != 0) {
                ++p;
                t = 0;
            }
            ranks.insert(chars[i], {p, ++t});
        }
        // When the letter ranks fit in a byte, prefix packs eight of them instead of four. Case
        // ranks need no check, as prefix stops before them.
        m_smallRanks = p < 256;
        std::pair<char16_t, char16_t> ascii[128] = {};
        for (char16_t c = 0; c < 128; ++c) ascii[c] = ranks.value(c);
        auto rankOf = [&](char16_t c) { return c < 128 ? ascii[c] : ranks.value(c); };
        // Each text takes its letters and one 0, and with case its letters once more: "ab" takes 3
        // places without case and 5 with it.
        m_pool.reserve(caseInsensitive ? total + rows.size() : 2 * total + rows.size());
        m_spans.assign(texts.size(), {0, 0});
        for (int r : rows) {
            const QString *text = texts[size_t(r)];
            if (!text) continue;
            const size_t start = m_pool.size();
            for (const QChar c : *text) m_pool.push_back(rankOf(c.unicode()).first);
            // The 0 is lower than any rank, so a text sorts before a longer one that begins with
            // it, and letters are decided before any case rank is reached.
            m_pool.push_back(0);
            if (!caseInsensitive)
                for (const QChar c : *text) m_pool.push_back(rankOf(c.unicode()).second);
            m_spans[size_t(r)] = {uint32_t(start), uint32_t(m_pool.size() - start)};
        }
    }
    // The view points into m_pool, so it is valid as long as this object keeps its pool unchanged.
    // A row without a text has an empty key.
    std::u16string_view key(int row) const
    {
        const auto &[start, size] = m_spans[size_t(row)];
        return std::u16string_view(m_pool.data() + start, size);
    }
    // The first letters' ranks packed into one number that orders like the key: when
    // two prefixes differ they decide, otherwise the whole keys do.
    quint64 prefix(int row) const
    {
        const std::u16string_view k = key(row);
        const int count = m_smallRanks ? 8 : 4;
        // Both layouts fill 64 bits: 8 ranks of 8 bits or 4 of 16. With small ranks a text of
        // ranks 1 and 2 gives 0x0102000000000000, so an earlier letter weighs more than all later
        // ones.
        const int bits = m_smallRanks ? 8 : 16;
        quint64 v = 0;
        bool ended = false;
        for (int i = 0; i < count; ++i) {
            const char16_t r = ended || size_t(i) >= k.size() ? 0 : k[size_t(i)];
            if (r == 0) ended = true; // the letters end here; what follows is case
            v = (v << bits) | r;
        }
        return v;
    }

private:
    bool m_smallRanks = true;
    std::vector<char16_t> m_pool;
    // Start and length in m_pool for each row. Offsets are used because the pool may move while it
    // grows.
    std::vector<std::pair<uint32_t, uint32_t>> m_spans;
};

// One sort field's values pulled out of the rows once, so that the sort compares plain
// numbers and strings instead of variants.
struct SortColumn {
    FieldType type;
    bool descending;
    bool caseInsensitive;
    int field;
    // This and the vectors below are indexed by row number in m_rows. One of the value vectors is
    // filled, depending on the type; for an untyped or Blob field all stay empty.
    std::vector<char> isNull;
    std::vector<qint64> ints;
    std::vector<double> doubles;
    std::vector<const QString *> texts;
    SwedishSortKeys keys;
};

} // namespace

// Sorts m_view by the sort keys. The values are first pulled out into columns, then small items
// holding the first key are sorted, and their row numbers are written back. At least one sort key
// is required, since the first column is read without a test.
void DataSet::sortView()
{
    // The columns are sized by all rows, not by the view, so a row number can index them directly;
    // places of rows outside the view are left at their defaults and not read.
    const size_t n = m_rows.size();
    std::vector<SortColumn> cols;
    for (const SortKey &k : m_sortKeys) {
        SortColumn c{m_fields[size_t(k.field)].type, k.descending, k.caseInsensitive, k.field, {}, {}, {}, {}, {}};
        c.isNull.resize(n);
        switch (c.type) {
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::Boolean:
        case FieldType::Date: case FieldType::DateTime: c.ints.resize(n); break;
        case FieldType::Float: c.doubles.resize(n); break;
        case FieldType::Text: c.texts.resize(n); break;
        default: break;
        }
        for (int r : m_view) {
            const QVariant &v = m_rows[size_t(r)].values.at(k.field);
            const bool null = !v.isValid() || v.isNull();
            c.isNull[size_t(r)] = null;
            if (null) continue;
            switch (c.type) {
            case FieldType::SmallInt: case FieldType::Integer: c.ints[size_t(r)] = v.toLongLong(); break;
            case FieldType::Boolean: c.ints[size_t(r)] = v.toBool() ? 1 : 0; break;
            // Dates become day numbers and times milliseconds, so they are compared as whole
            // numbers.
            case FieldType::Date: c.ints[size_t(r)] = v.toDate().toJulianDay(); break;
            case FieldType::DateTime: c.ints[size_t(r)] = v.toDateTime().toMSecsSinceEpoch(); break;
            case FieldType::Float: c.doubles[size_t(r)] = v.toDouble(); break;
            case FieldType::Text:
                // Values are held as QString in the cache; anything else compares slowly.
                c.texts[size_t(r)] = v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
                break;
            default: break;
            }
        }
        if (!c.texts.empty()) c.keys.build(c.texts, m_view, c.caseInsensitive);
        cols.push_back(std::move(c));
    }
    auto compareColumn = [&](const SortColumn &c, int a, int b) {
        const bool na = c.isNull[size_t(a)], nb = c.isNull[size_t(b)];
        // A Null sorts before any value. The caller turns the result round for a descending key,
        // which puts Nulls last there.
        if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
        if (!c.ints.empty()) {
            const qint64 x = c.ints[size_t(a)], y = c.ints[size_t(b)];
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        if (!c.doubles.empty()) {
            const double x = c.doubles[size_t(a)], y = c.doubles[size_t(b)];
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        if (!c.texts.empty() && c.texts[size_t(a)] && c.texts[size_t(b)]) {
            const int k = c.keys.key(a).compare(c.keys.key(b));
            return k < 0 ? -1 : (k > 0 ? 1 : 0);
        }
        // Reached by untyped and Blob fields, and by a text field when a value is not held as
        // QString.
        return compareValues(c.type, m_rows[size_t(a)].values.at(c.field), m_rows[size_t(b)].values.at(c.field),
                             c.caseInsensitive);
    };
    // The first field, which decides most comparisons, travels inside the sorted items,
    // so the sort reads it without going through the rows.
    struct Item {
        qint64 number;
        double real;
        std::u16string_view text;
        int row;
        int kind; // 0 null, 1 number, 2 real, 3 text, 4 other
    };
    // Taken after the loop above has ended: a later push_back could move the columns and leave
    // this reference dangling.
    const SortColumn &lead = cols.front();
    std::vector<Item> items;
    items.reserve(m_view.size());
    for (int r : m_view) {
        Item it{0, 0.0, {}, r, 4};
        if (lead.isNull[size_t(r)]) it.kind = 0;
        else if (!lead.ints.empty()) { it.kind = 1; it.number = lead.ints[size_t(r)]; }
        else if (!lead.doubles.empty()) { it.kind = 2; it.real = lead.doubles[size_t(r)]; }
        else if (!lead.texts.empty() && lead.texts[size_t(r)]) {
            it.kind = 3;
            it.text = lead.keys.key(r);
            // The packed prefix shares the number field; it is stored signed but must be compared
            // as unsigned, as the comparison below does, or a prefix with its top bit set would
            // come first.
            it.number = qint64(lead.keys.prefix(r));
        }
        items.push_back(it);
    }
    auto less = [&](const Item &a, const Item &b) {
        int r;
        if (a.kind == 0 || b.kind == 0) r = a.kind == b.kind ? 0 : (a.kind == 0 ? -1 : 1);
        else if (a.kind == 1 && b.kind == 1) r = a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        else if (a.kind == 2 && b.kind == 2) r = a.real < b.real ? -1 : (b.real < a.real ? 1 : 0);
        else if (a.kind == 3 && b.kind == 3) {
            const quint64 pa = quint64(a.number), pb = quint64(b.number);
            // Different prefixes settle the order with one number comparison; the full keys are
            // read when the first letters agree.
            if (pa != pb) {
                r = pa < pb ? -1 : 1;
            } else {
                const int k = a.text.compare(b.text);
                r = k < 0 ? -1 : (k > 0 ? 1 : 0);
            }
        }
        else r = compareColumn(lead, a.row, b.row);
        if (r != 0) return lead.descending ? r > 0 : r < 0;
        // Later keys are looked at when the first one is equal, each with its own direction.
        for (size_t i = 1; i < cols.size(); ++i) {
            r = compareColumn(cols[i], a.row, b.row);
            if (r != 0) return cols[i].descending ? r > 0 : r < 0;
        }
        return false;
    };
    // A stable sort leaves rows with equal keys in the order of m_rows, since rebuildView fills
    // the view in that order.
    std::stable_sort(items.begin(), items.end(), less);
    for (size_t i = 0; i < items.size(); ++i) m_view[i] = items[i].row;
}

// Puts one row into its sorted place and returns its view position. The view must already be
// sorted and must not contain the row. Without sort keys every comparison is equal, so the row
// goes last.
int DataSet::insertIntoView(int rowIndex)
{
    // After every row that sorts before or equal to it, as a stable sort would put it.
    const auto it = std::upper_bound(m_view.begin(), m_view.end(), rowIndex,
                                     [this](int a, int b) { return compareRows(a, b) < 0; });
    ++m_viewVersion;
    const auto at = m_view.insert(it, rowIndex);
    return int(at - m_view.begin());
}

// On a closed data set the text is just stored and open parses it. On an open one the rows are
// sorted again and the current row stays current at its new position.
void DataSet::setIndexFieldNames(const QString &fields)
{
    if (!isActive()) {
        m_indexFieldNames = fields;
        return;
    }
    checkBrowseMode();
    const QString previous = m_indexFieldNames;
    m_indexFieldNames = fields;
    // An order naming an unknown field is not kept: the old text is parsed again, so sort keys and
    // view still belong together when the error goes on to the caller.
    try {
        parseIndexFields();
    } catch (...) {
        m_indexFieldNames = previous;
        parseIndexFields();
        throw;
    }
    rebuildView(currentRowIndex());
    m_eof = m_view.empty();
    m_bof = m_cur <= 0;
    notifyLayout();
    notifyCurrent();
}

void DataSet::setFilterText(const QString &text) { replaceFilter(text, nullptr); }

// The condition's text is stored beside it, but compileFilter works from the condition itself as
// long as one is set.
void DataSet::setFilterCondition(const DataSetCondition &condition)
{
    replaceFilter(condition.Text(), std::make_shared<const DataSetCondition>(condition));
}

// Sets text and condition together, so a plain text filter also clears an earlier condition, which
// would otherwise win in compileFilter.
void DataSet::replaceFilter(const QString &text, std::shared_ptr<const DataSetCondition> condition)
{
    if (!isActive()) {
        m_filterText = text;
        m_filterCondition = std::move(condition);
        return;
    }
    checkBrowseMode();
    const QString previous = m_filterText;
    std::shared_ptr<const DataSetCondition> previousCondition = std::move(m_filterCondition);
    m_filterText = text;
    m_filterCondition = std::move(condition);
    try {
        compileFilter();
    } catch (...) {
        // A filter that does not compile is not kept: the rows stay as they were.
        m_filterText = previous;
        m_filterCondition = std::move(previousCondition);
        compileFilter();
        throw;
    }
    applyFilterChange();
}

void DataSet::applyFilterChange()
{
    // While filtering is off the new filter is merely kept compiled; setFiltered(true) puts it to
    // use. When it is on, the cursor goes to the first matching row.
    if (m_filtered) {
        rebuildView(-1);
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
        notifyLayout();
        notifyCurrent();
    }
}

void DataSet::setFiltered(bool on)
{
    if (!isActive()) {
        m_filtered = on;
        return;
    }
    checkBrowseMode();
    m_filtered = on;
    rebuildView(-1);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyLayout();
    notifyCurrent();
}

// ---------------------------------------------------------------- calculated fields

void DataSet::calculateRow(DataSetRow &row)
{
    if (!OnCalcFields || m_calcFields.empty()) return;
    // Cleared first, so a field the handler does not set reads as Null and not as its earlier
    // result.
    for (int i = m_dataFieldCount; i < int(m_fields.size()); ++i) row.values[i] = QVariant();
    // Both pointers are saved and not just reset, because a calculation may start while another
    // row is already the context.
    const DataSetRow *savedContext = m_context;
    DataSetRow *savedTarget = m_calcTarget;
    m_context = &row;
    m_calcTarget = &row;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_context = savedContext;
        m_calcTarget = savedTarget;
        throw;
    }
    m_context = savedContext;
    m_calcTarget = savedTarget;
}

void DataSet::calculateAll()
{
    if (!OnCalcFields || m_calcFields.empty()) return;
    for (DataSetRow &r : m_rows) calculateRow(r);
}

// ---------------------------------------------------------------- navigation

int DataSet::recNo() const
{
    if (!isActive() || m_state == DataSetState::Insert) return 0;
    return m_cur < 0 ? 0 : m_cur + 1;
}

void DataSet::setCurrent(int pos, bool scrollEvents)
{
    if (scrollEvents) fire(BeforeScroll);
    m_cur = pos;
    notifyCurrent();
    if (scrollEvents) fire(AfterScroll);
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    fire(BeforeScroll);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyCurrent();
    fire(AfterScroll);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    fire(BeforeScroll);
    // On an empty view this gives -1, the value that means no current row.
    m_cur = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    notifyCurrent();
    fire(AfterScroll);
}

// Moves by view positions and returns how far it really went. At position 8 of 10 rows, moveBy(5)
// stops at position 9, returns 1 and sets m_eof.
int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (distance == 0 || m_view.empty()) {
        if (m_view.empty()) m_eof = m_bof = true;
        return 0;
    }
    fire(BeforeScroll);
    const int target = m_cur + distance;
    const int last = int(m_view.size()) - 1;
    int moved;
    if (target > last) {
        moved = last - m_cur;
        m_cur = last;
        // The end is set when a move tries to go past the last row, not on arriving there. A loop
        // that calls next() until the end therefore handles the last row too: the next() from it
        // moves 0 rows and sets m_eof.
        m_eof = true;
        m_bof = false;
    } else if (target < 0) {
        moved = -m_cur;
        m_cur = 0;
        m_bof = true;
        m_eof = false;
    } else {
        moved = distance;
        m_cur = target;
        m_eof = m_bof = false;
    }
    // A move that went nowhere changes m_eof or m_bof but sends no current-row signal and no
    // AfterScroll.
    if (moved != 0) {
        notifyCurrent();
        fire(AfterScroll);
    }
    return moved;
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) return;
    // Numbers outside the range go to the nearest end: with 50 rows, 80 gives position 49 and 0
    // gives position 0.
    const int pos = qBound(1, recNo, int(m_view.size())) - 1;
    if (pos == m_cur) return;
    m_bof = m_eof = false;
    setCurrent(pos, true);
}

// ---------------------------------------------------------------- locate

bool DataSet::locateIn(const std::vector<int> &fields, const QVariantList &values, LocateOptions options,
                       int *nearest) const
{
    // Searches in one of three ways: binary search when the fields lead the sort order, a hash for
    // repeated exact lookups, otherwise a scan. The result is a view position. On a miss it holds
    // the nearest row for a caller that asked for it; the return value tells whether the row
    // really matches.
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const int n = int(fields.size());

    // Exact test of one row against the wanted values.
    auto matchesRow = [&](int rowIndex) {
        const QVariantList &v = m_rows[size_t(rowIndex)].values;
        for (int i = 0; i < n; ++i) {
            const FieldType t = m_fields[size_t(fields[size_t(i)])].type;
            const QVariant &have = v.at(fields[size_t(i)]);
            // For a partial key the stored text must begin with the wanted one: "An" finds
            // "Andersson". Fields of other types in the same locate must still be equal.
            if (partial && t == FieldType::Text && !values[i].isNull() && !have.isNull()) {
                const QString h = have.toString(), w = values[i].toString();
                if (!h.startsWith(w, ci ? Qt::CaseInsensitive : Qt::CaseSensitive)) return false;
                continue;
            }
            // A case-sensitive locate wants identical texts, not just texts that the collation
            // ranks as equal.
            if (t == FieldType::Text && !ci && !have.isNull() && !values[i].isNull()) {
                if (have.toString() != values[i].toString()) return false;
                continue;
            }
            if (compareValues(t, have, values[i], ci) != 0) return false;
        }
        return true;
    };

    // The fields lead the index order: binary search on the order's own comparison,
    // coarsened to case-insensitive where the locate or the index ignores case (Swedish
    // case-sensitive order refines the case-insensitive one, so the block of candidates
    // stays contiguous), then an exact test inside the block.
    bool prefix = n > 0 && n <= int(m_sortKeys.size());
    // The wanted fields must be the first sort keys in the same order; their directions do not
    // matter, as keyCompare allows for them.
    for (int i = 0; prefix && i < n; ++i) prefix = m_sortKeys[size_t(i)].field == fields[size_t(i)];
    if (prefix) {
        // Tells whether a row lies before (negative), inside (0) or after the block of candidates
        // in view order. The sign is turned for a descending key, so the negative rows always come
        // first, as partition_point requires.
        auto keyCompare = [&](int rowIndex) {
            const QVariantList &v = m_rows[size_t(rowIndex)].values;
            for (int i = 0; i < n; ++i) {
                const SortKey &k = m_sortKeys[size_t(i)];
                const FieldType t = m_fields[size_t(k.field)].type;
                const QVariant &stored = v.at(k.field);
                const bool coarse = ci || k.caseInsensitive;
                int c;
                if (partial && t == FieldType::Text && !stored.isNull() && !values[i].isNull())
                    c = compareValues(t, stored.toString().left(values[i].toString().size()), values[i], true);
                else
                    c = compareValues(t, stored, values[i], coarse);
                if (c != 0) return k.descending ? -c : c;
            }
            return 0;
        };
        // Finds the first row not before the wanted values. With keys 10, 20 and 30 and the value
        // 25 this is position 2; it does not match, so position 2 becomes the nearest. Past the
        // end, the last row is taken.
        const auto lo = std::partition_point(m_view.begin(), m_view.end(), [&](int r) { return keyCompare(r) < 0; });
        for (auto it = lo; it != m_view.end() && keyCompare(*it) == 0; ++it) {
            if (matchesRow(*it)) {
                *nearest = int(it - m_view.begin());
                return true;
            }
        }
        *nearest = lo == m_view.end() ? int(m_view.size()) - 1 : int(lo - m_view.begin());
        return false;
    }

    // Exact locates by fields outside the order, repeated over the same rows (a lookup
    // per row of another table): from the second one on, a hash of the key values.
    const bool hashable = !ci && !partial;
    if (hashable) {
        LookupCache &cache = m_lookup;
        // Another view version or other fields make the cached positions worthless, so counting
        // starts over.
        if (cache.version != m_viewVersion || cache.fields != fields) {
            cache.version = m_viewVersion;
            cache.fields = fields;
            cache.uses = 0;
            cache.first.clear();
        }
        // The first lookup scans, since building the hash costs a pass over the whole view and
        // pays off when more lookups follow.
        if (++cache.uses >= 2) {
            if (cache.first.isEmpty() && !m_view.empty()) {
                cache.first.reserve(qsizetype(m_view.size()));
                for (int pos = int(m_view.size()) - 1; pos >= 0; --pos) {
                    const QVariantList &v = m_rows[size_t(m_view[size_t(pos)])].values;
                    QString key;
                    for (int f : fields) appendLookupKey(key, v.at(f));
                    cache.first.insert(key, pos); // from the end: the first row wins
                }
            }
            QString key;
            for (const QVariant &w : values) appendLookupKey(key, w);
            const auto hit = cache.first.constFind(key);
            if (hit != cache.first.constEnd()) {
                *nearest = hit.value();
                return true;
            }
            // The hash covers the whole view, so a missing key proves there is no match. If the
            // nearest row is wanted, the search goes on below.
            if (!options.testFlag(LocateOption::Nearest)) {
                *nearest = -1;
                return false;
            }
        }
    }
    // Skipped when the hash has already shown that no row matches.
    if (!hashable || m_lookup.uses < 2) {
        for (int pos = 0; pos < int(m_view.size()); ++pos) {
            if (matchesRow(m_view[size_t(pos)])) {
                *nearest = pos;
                return true;
            }
        }
    }
    // Nearest without an order to follow: the first row at or after the values.
    *nearest = -1;
    int best = -1;
    for (int pos = 0; pos < int(m_view.size()); ++pos) {
        const QVariantList &v = m_rows[size_t(m_view[size_t(pos)])].values;
        int c = 0;
        for (int i = 0; i < n && c == 0; ++i)
            c = compareValues(m_fields[size_t(fields[size_t(i)])].type, v.at(fields[size_t(i)]), values[i], ci);
        // Rows at or after the wanted values are candidates, and the smallest of them wins. With
        // an unsorted 40, 10, 30 and the value 25, 40 is taken first and then replaced by 30. If
        // no row qualifies, the last one is used.
        if (c >= 0) {
            if (best < 0) best = pos;
            else {
                const QVariantList &bv = m_rows[size_t(m_view[size_t(best)])].values;
                int d = 0;
                for (int i = 0; i < n && d == 0; ++i)
                    d = compareValues(m_fields[size_t(fields[size_t(i)])].type, v.at(fields[size_t(i)]), bv.at(fields[size_t(i)]), ci);
                if (d < 0) best = pos;
            }
        }
    }
    *nearest = best < 0 ? int(m_view.size()) - 1 : best;
    return false;
}

// Adds one value to a key made of several. The closing separator keeps fields apart, so "a" and
// "bc" do not give the same key as "ab" and "c".
void DataSet::appendLookupKey(QString &key, const QVariant &v)
{
    // Values are already in the cache form of their field, so equal values give equal
    // texts; the type tag keeps 1 and '1' apart.
    if (!v.isValid() || v.isNull()) {
        key += QLatin1String("\x1e\x1f");
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: key += QLatin1Char('s') + v.toString(); break;
    // Seventeen significant digits tell any two different doubles apart, which the fifteen used
    // for display do not.
    case QMetaType::Double: key += QLatin1Char('d') + QString::number(v.toDouble(), 'g', 17); break;
    case QMetaType::QDate: key += QLatin1Char('D') + QString::number(v.toDate().toJulianDay()); break;
    case QMetaType::QDateTime: key += QLatin1Char('T') + QString::number(v.toDateTime().toMSecsSinceEpoch()); break;
    case QMetaType::Bool: key += v.toBool() ? QLatin1String("b1") : QLatin1String("b0"); break;
    case QMetaType::QByteArray: key += QLatin1Char('x') + QString::fromLatin1(v.toByteArray().toHex()); break;
    default: key += QLatin1Char('n') + v.toString(); break;
    }
    key += QLatin1Char('\x1f');
}

// Moves to the first row, in view order, that matches the values of the fields separated by
// semicolons. On a miss the cursor stays, unless Nearest is asked for; the return value is false
// either way. A changed pending edit is posted first.
bool DataSet::locate(const QString &fieldList, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    std::vector<int> fields;
    for (const QString &item : fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Just the first word counts, so an order text with DESC or CIS in it can be given as the
        // field list.
        const QString name = item.simplified().section(QLatin1Char(' '), 0, 0);
        if (name.isEmpty()) continue;
        const int f = fieldIndex(name);
        if (f < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
        fields.push_back(f);
    }
    if (fields.size() != size_t(values.size()))
        throw DbError(QStringLiteral("%1: Number of key fields and key values differ").arg(displayName()));
    QVariantList wanted;
    // The wanted values get the same form as stored ones, so the text "12" finds 12 in an integer
    // field. A value that does not fit the type throws, even when there are no rows.
    for (int i = 0; i < values.size(); ++i) wanted << convertValue(m_fields[size_t(fields[size_t(i)])].type, values[i]);
    if (m_view.empty()) return false;
    int pos = -1;
    const bool found = locateIn(fields, wanted, options, &pos);
    if (found || (options.testFlag(LocateOption::Nearest) && pos >= 0)) {
        m_bof = m_eof = false;
        setCurrent(pos, true);
    }
    return found;
}

// ---------------------------------------------------------------- editing

bool DataSet::canModify() const { return !m_readOnly && supportsWrites(); }

void DataSet::checkCanModify() const
{
    checkActive();
    if (!canModify()) throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state) return;
    m_state = state;
    emit stateChanged();
}

// Copies the current row into the buffer; the stored row is untouched until post. Calling it
// during an edit or insert changes nothing, and on an empty view it starts an insert.
void DataSet::edit()
{
    checkCanModify();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
    if (m_view.empty()) {
        insert();
        return;
    }
    fire(BeforeEdit);
    m_editRow = currentRowIndex();
    m_buffer = m_rows[size_t(m_editRow)];
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
    setState(DataSetState::Edit);
    fire(AfterEdit);
}

// Starts with an empty buffer. m_cur keeps its old position, so cancel returns to the row that was
// current before.
void DataSet::insert()
{
    checkCanModify();
    checkBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    m_buffer = DataSetRow();
    m_buffer.values.resize(int(m_fields.size()));
    m_changed.assign(m_fields.size(), false);
    m_modified = false;
    m_editRow = -1;
    setState(DataSetState::Insert);
    // Fired after the state has changed, so that a handler can set default values through
    // setValue.
    fire(OnNewRecord);
    fire(AfterInsert);
    fire(AfterScroll);
}

// The place of a new row comes from the sort order when it is posted, so appending and inserting
// are the same.
void DataSet::append() { insert(); }

// For adding many rows: while on, post stores rows without filtering or placing them. Switching it
// off builds the view once and makes the last stored row current if the filter lets it through.
// Until then the new rows are not in the view.
void DataSet::setAppendOnly(bool on)
{
    if (m_appendOnly == on) return;
    m_appendOnly = on;
    if (on || !isActive()) return;
    checkBrowseMode();
    rebuildView(m_rows.empty() ? -1 : int(m_rows.size()) - 1);
    m_bof = m_eof = m_view.empty();
    ++m_viewVersion;
    notifyLayout();
}

// Writes the buffer to storage first and changes the cache after that. If writeInsert or
// writeUpdate throws, the rows, the view and the edit state are still there, so the user can
// correct the values or cancel.
void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
    fire(BeforePost);
    calculateRow(m_buffer);
    bool samePlace = false;
    ++m_viewVersion;
    if (m_state == DataSetState::Insert) {
        writeInsert(m_buffer);
        // The buffer is filled afresh by the next insert or edit: its values move over.
        m_rows.push_back(std::move(m_buffer));
        m_buffer = DataSetRow();
        const int rowIndex = int(m_rows.size()) - 1;
        calculateRow(m_rows.back());
        m_state = DataSetState::Browse;
        if (m_appendOnly) {
            // placed by setAppendOnly(false)
        } else if (passes(m_rows.back())) {
            m_cur = insertIntoView(rowIndex);
        } else if (m_cur >= int(m_view.size())) {
            m_cur = int(m_view.size()) - 1;
        }
    } else {
        const DataSetRow &old = m_rows[size_t(m_editRow)];
        // An edit that changed no data field is not written to storage, though the events and the
        // placing below still run.
        if (m_modified) writeUpdate(old, m_buffer, m_changed);
        m_rows[size_t(m_editRow)] = m_buffer;
        calculateRow(m_rows[size_t(m_editRow)]);
        m_state = DataSetState::Browse;
        const int before = m_cur;
        const auto it = std::find(m_view.begin(), m_view.end(), m_editRow);
        // Taken out before it is placed again, because its new values may no longer fit the old
        // position and insertIntoView needs a view that is sorted without it.
        if (it != m_view.end()) m_view.erase(it);
        if (passes(m_rows[size_t(m_editRow)])) m_cur = insertIntoView(m_editRow);
        else m_cur = qMin(m_cur, int(m_view.size()) - 1);
        // A row that kept its place only changed its values: a grid keeps its editors.
        samePlace = it != m_view.end() && m_cur == before && m_view[size_t(m_cur)] == m_editRow;
    }
    m_modified = false;
    m_editRow = -1;
    m_bof = m_eof = m_view.empty();
    // The state was set directly and not through setState, so that listeners hear of it when rows,
    // view and cursor agree again.
    emit stateChanged();
    if (samePlace) notifyRow(m_cur);
    else notifyLayout();
    notifyCurrent();
    fire(AfterPost);
}

// Outside an edit or insert this does nothing. The stored row was never changed, so leaving the
// buffer unused is enough to undo the edit.
void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    fire(BeforeCancel);
    const bool wasInsert = m_state == DataSetState::Insert;
    m_modified = false;
    m_editRow = -1;
    setState(DataSetState::Browse);
    if (wasInsert) notifyCurrent();
    else notifyRow(m_cur);
    fire(AfterCancel);
}

// During an insert this merely drops the new row, and during an edit the changes are dropped
// before the stored row is deleted. An empty view throws.
void DataSet::remove()
{
    checkCanModify();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit) cancel();
    if (m_view.empty()) throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(displayName()));
    fire(BeforeDelete);
    fire(BeforeScroll);
    const int rowIndex = currentRowIndex();
    const bool wasLast = m_cur == int(m_view.size()) - 1;
    // Storage comes first: if writeDelete throws, the cached row is still in place.
    writeDelete(m_rows[size_t(rowIndex)]);
    m_rows.erase(m_rows.begin() + rowIndex);
    ++m_viewVersion;
    m_view.erase(m_view.begin() + m_cur);
    // The rows after the erased one have moved down by one. Deleting row 3 from the view 5, 3, 1
    // leaves 5, 1, which must become 4, 1.
    for (int &v : m_view)
        if (v > rowIndex) --v;
    if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
    // Deleting the last row leaves the data set at its end, as a loop over it expects.
    m_eof = wasLast || m_view.empty();
    m_bof = m_view.empty();
    notifyLayout();
    notifyCurrent();
    fire(AfterDelete);
    fire(AfterScroll);
}

// Empties just the cache: writeDelete is not called, so nothing is deleted from storage. A pending
// edit is cancelled.
void DataSet::removeAllRows()
{
    if (!isActive()) return;
    cancel();
    ++m_viewVersion;
    m_rows.clear();
    m_view.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    notifyLayout();
    notifyCurrent();
}

// Called before anything that moves the cursor or rebuilds the view. A changed edit is posted and
// an unchanged one cancelled; if post throws, the error stops the caller before it has moved.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    if (m_modified) post();
    else cancel();
}

// ---------------------------------------------------------------- controls and signals

void DataSet::disableControls() { ++m_disableCount; }

// Calls may be nested; signals start again when the last disableControls has been matched.
// Whatever was held back is sent as one layout change and one current-row change. An extra call is
// ignored.
void DataSet::enableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0 && m_pendingLayout) {
        m_pendingLayout = false;
        emit layoutChanged();
        emit currentChanged(m_cur);
    }
}

// While controls are disabled, this and the two functions below just note that something changed,
// so a long loop does not redraw a grid for every row.
void DataSet::notifyLayout()
{
    if (m_disableCount > 0) m_pendingLayout = true;
    else emit layoutChanged();
}

void DataSet::notifyRow(int pos)
{
    if (pos < 0) return;
    if (m_disableCount > 0) m_pendingLayout = true;
    else emit rowChanged(pos);
}

void DataSet::notifyCurrent()
{
    if (m_disableCount > 0) m_pendingLayout = true;
    else emit currentChanged(m_cur);
}
