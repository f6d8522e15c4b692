#include "ResultFileStaging.h"

#include "DataSetFilter.h"
#include "DataSetSql.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Dravell {

namespace ResultFile {

namespace {

// Puts the value in the form a data set keeps for the column's type
// (DataSet::convertValue): the common pairs at once, every other one through the data
// set's own conversion.
void stagingColumnForm(FieldType type, StagingValue &value)
{
    using Kind = StagingValue::Kind;
    const bool integral = type == FieldType::Integer || type == FieldType::SmallInt;
    switch (value.kind) {
    case Kind::Null: return;
    case Kind::Integer:
        if (integral || type == FieldType::Unknown) return;
        if (type == FieldType::Float) {
            value.kind = Kind::Real;
            value.real = double(value.integer);
            return;
        }
        break;
    case Kind::Real:
        if (type == FieldType::Float) return;
        if (integral) {
            value.kind = Kind::Integer;
            value.integer = qRound64(value.real);
            return;
        }
        break;
    case Kind::Boolean:
        if (type == FieldType::Boolean) return;
        break;
    case Kind::Date:
        if (type == FieldType::Date) {
            if (!value.date.isValid()) value.kind = Kind::Null;
            return;
        }
        break;
    case Kind::Text:
        if (type == FieldType::Text) {
            if (value.text.isEmpty()) value.kind = Kind::Null;
            return;
        }
        break;
    case Kind::Other: break;
    }
    value = StagingValue::fromVariant(DataSet::convertValue(type, value.toVariant()));
}

// A date as the ISO text a data set binds (QDate::toString(Qt::ISODate)), written into
// the position's own buffer, which outlives the step.
int stagingBindDate(sqlite3_stmt *st, int position, const QDate &d, std::string &text)
{
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (d.isValid() && year >= 0 && year <= 9999) {
        // yyyy-MM-dd written here: the formatter costs more than the insert.
        text.resize(10);
        auto put = [&text](int at, int value, int digits) {
            for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char('0' + value % 10);
        };
        put(0, year, 4);
        text[4] = '-';
        put(5, month, 2);
        text[7] = '-';
        put(8, day, 2);
        return sqlite3_bind_text(st, position, text.data(), 10, SQLITE_STATIC);
    }
    const QString s = d.toString(Qt::ISODate);
    return sqlite3_bind_text16(st, position, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// Binds a value of the row. Texts go in as UTF-8, the database's own encoding, through
// the position's buffer, which outlives the step: SQLite need neither copy nor convert.
int stagingBindValue(sqlite3_stmt *st, int position, const StagingValue &v, std::string &buffer)
{
    using Kind = StagingValue::Kind;
    switch (v.kind) {
    case Kind::Null: return sqlite3_bind_null(st, position);
    case Kind::Integer: return sqlite3_bind_int64(st, position, v.integer);
    case Kind::Real: return sqlite3_bind_double(st, position, v.real);
    case Kind::Boolean: return sqlite3_bind_int(st, position, v.integer ? 1 : 0);
    case Kind::Text: {
        const qsizetype n = v.text.size();
        const QChar *chars = v.text.constData();
        buffer.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 0x80) {
                const QByteArray utf8 = v.text.toUtf8();
                buffer.assign(utf8.constData(), size_t(utf8.size()));
                break;
            }
            buffer[size_t(i)] = char(c);
        }
        return sqlite3_bind_text(st, position, buffer.data(), int(buffer.size()), SQLITE_STATIC);
    }
    case Kind::Date: return stagingBindDate(st, position, v.date, buffer);
    case Kind::Other: break;
    }
    return SqliteBindVariant(st, position, v.toVariant());
}

qint64 bitsOfReal(double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The value's figure that tells it from another of its kind (a text is told by its bytes).
qint64 boundBits(const StagingValue &v)
{
    using Kind = StagingValue::Kind;
    switch (v.kind) {
    case Kind::Integer: return v.integer;
    case Kind::Boolean: return v.integer ? 1 : 0;
    case Kind::Real: return bitsOfReal(v.real);
    case Kind::Date: return v.date.toJulianDay();
    default: return 0;
    }
}

// Whether a text is plain ASCII and the same as the bytes its parameter was bound to.
bool textBound(const QString &text, const std::string &buffer)
{
    const qsizetype n = text.size();
    if (size_t(n) != buffer.size()) return false;
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80 || char(c) != buffer[size_t(i)]) return false;
    }
    return true;
}

// Whether the parameter is bound to the value already: asked for every column of every
// row, so one test of the kind and one of the figure, the common kinds first. A value of
// another kind is never bound already (the kind of a parameter not known is none of a
// value's).
template <typename Bound>
Q_ALWAYS_INLINE bool boundAlready(const StagingValue &v, const Bound &bound, const std::string &buffer)
{
    using Kind = StagingValue::Kind;
    if (bound.kind != int(v.kind)) return false;
    if (v.kind == Kind::Null) return true;
    if (v.kind == Kind::Integer) return bound.bits == v.integer;
    if (v.kind == Kind::Real) return bound.bits == bitsOfReal(v.real);
    switch (v.kind) {
    case Kind::Boolean: return bound.bits == (v.integer ? 1 : 0);
    case Kind::Date: return bound.bits == v.date.toJulianDay();
    case Kind::Text: return textBound(v.text, buffer);
    default: return false;
    }
}

// The name's letters in lower case when it is plain ASCII; false otherwise.
bool asciiLowerName(QStringView name, std::string &out)
{
    out.resize(size_t(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return false;
        out[size_t(i)] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return true;
}

} // namespace

StagingValue StagingValue::ofInteger(qint64 value)
{
    StagingValue v;
    v.kind = Kind::Integer;
    v.integer = value;
    return v;
}

StagingValue StagingValue::ofReal(double value)
{
    StagingValue v;
    v.kind = Kind::Real;
    v.real = value;
    return v;
}

StagingValue StagingValue::ofDate(const QDate &value)
{
    StagingValue v;
    v.kind = Kind::Date;
    v.date = value;
    return v;
}

StagingValue StagingValue::ofText(QString value)
{
    StagingValue v;
    v.kind = Kind::Text;
    v.text = std::move(value);
    return v;
}

StagingValue StagingValue::fromVariant(const QVariant &value)
{
    StagingValue v;
    if (!value.isValid() || value.isNull()) return v;
    switch (value.typeId()) {
    case QMetaType::LongLong: return ofInteger(value.toLongLong());
    case QMetaType::Double: return ofReal(value.toDouble());
    case QMetaType::Bool:
        v.kind = Kind::Boolean;
        v.integer = value.toBool() ? 1 : 0;
        return v;
    case QMetaType::QDate: return ofDate(value.toDate());
    case QMetaType::QString: return ofText(value.toString());
    default:
        v.kind = Kind::Other;
        v.other = std::make_shared<const QVariant>(value);
        return v;
    }
}

QVariant StagingValue::toVariant() const
{
    switch (kind) {
    case Kind::Null: return QVariant();
    case Kind::Integer: return QVariant(qlonglong(integer));
    case Kind::Real: return QVariant(real);
    case Kind::Boolean: return QVariant(integer != 0);
    case Kind::Date: return QVariant(date);
    case Kind::Text: return QVariant(text);
    case Kind::Other: return other ? *other : QVariant();
    }
    return QVariant();
}

qint64 StagingValue::otherToInteger() const
{
    return kind == Kind::Null ? 0 : toVariant().toLongLong();
}

double StagingValue::toReal() const
{
    switch (kind) {
    case Kind::Null: return 0;
    case Kind::Integer:
    case Kind::Boolean: return double(integer);
    case Kind::Real: return real;
    default: return toVariant().toDouble();
    }
}

StagingTable::StagingTable(const QSqlDatabase &db, const QString &tableName) : m_tableName(tableName)
{
    m_db = SqliteDb::handle(db);
    if (!m_db) throw DbError(QStringLiteral("No database connection."));
    m_quotedName = QuoteSqlIdentifier(tableName);
    sqlite3_stmt *columns = prepare(QStringLiteral("SELECT name, type, dflt_value IS NOT NULL FROM pragma_table_info(?)"));
    const QByteArray name = tableName.toUtf8();
    sqlite3_bind_text(columns, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 0)));
        c.type = FieldTypeFromDeclared(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 1))));
        c.hasDefault = sqlite3_column_int(columns, 2) != 0;
        if (c.hasDefault) m_defaulted.push_back(int(m_columns.size()));
        m_columns.push_back(std::move(c));
    }
    if (rc != SQLITE_DONE) fail(columns);
    sqlite3_reset(columns);
    if (m_columns.empty()) throw DbError(QStringLiteral("no such table: %1").arg(tableName));
    m_row.resize(m_columns.size());
    for (const Column &c : m_columns) {
        using Kind = StagingValue::Kind;
        const bool integral = c.type == FieldType::Integer || c.type == FieldType::SmallInt || c.type == FieldType::Unknown;
        m_native.push_back(integral ? Kind::Integer : c.type == FieldType::Float ? Kind::Real : Kind::Null);
    }
    m_written = QByteArray(qsizetype(m_defaulted.size()), '\0');
    // Looked up by lower-case name only when every column's name is ASCII (SQLite keeps
    // names unique without regard to case; the first column of a name wins all the same).
    std::unordered_map<std::string, int> names;
    std::string key;
    bool ascii = true;
    for (int i = 0; i < int(m_columns.size()) && ascii; ++i) {
        ascii = asciiLowerName(m_columns[size_t(i)].name, key);
        names.emplace(key, i);
    }
    if (ascii) m_asciiColumns = std::move(names);
}

StagingTable::~StagingTable()
{
    for (sqlite3_stmt *st : m_statements) sqlite3_finalize(st);
}

sqlite3_stmt *StagingTable::prepare(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        throw DbError(message);
    }
    m_statements.push_back(st);
    return st;
}

void StagingTable::fail(sqlite3_stmt *st) const
{
    // The message first: the reset that readies the statement for its next use may
    // replace it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(st);
    throw DbError(message);
}

int StagingTable::fieldIndex(const QString &name) const
{
    // The layouts resolve hundreds of names a read. Between ASCII names the case-blind
    // compare is one of lower-case letters; any other name is compared column by column.
    std::string key;
    if (!m_asciiColumns.empty() && asciiLowerName(name, key)) {
        const auto found = m_asciiColumns.find(key);
        return found == m_asciiColumns.end() ? -1 : found->second;
    }
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant StagingTable::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    return m_row[size_t(i)].toVariant();
}

const QString &StagingTable::quotedColumn(int field)
{
    Column &column = m_columns[size_t(field)];
    if (column.quoted.isNull()) column.quoted = QuoteSqlIdentifier(column.name);
    return column.quoted;
}

void StagingTable::outOfRange()
{
    throw DbError(QStringLiteral("Field index out of range"));
}

void StagingTable::formCell(int field)
{
    StagingValue &cell = m_row[size_t(field)];
    stagingColumnForm(m_columns[size_t(field)].type, cell);
    if (cell.other) m_heldOther = true;
}

void StagingTable::formText(int field, StagingValue &cell)
{
    // A text into a text column, the common case, is kept unless it is empty.
    if (m_columns[size_t(field)].type == FieldType::Text) {
        if (cell.text.isEmpty()) cell.kind = StagingValue::Kind::Null;
        return;
    }
    stagingColumnForm(m_columns[size_t(field)].type, cell);
    if (cell.other) m_heldOther = true;
}

void StagingTable::setValue(int field, StagingValue &&value)
{
    StagingValue &cell = cellToSet(field);
    cell = std::move(value);
    stagingColumnForm(m_columns[size_t(field)].type, cell);
    if (cell.other) m_heldOther = true;
}

void StagingTable::setDate(int field, const QDate &value)
{
    StagingValue &cell = cellToSet(field);
    cell.kind = StagingValue::Kind::Date;
    cell.date = value;
    // A date into a date column, the common case, is kept unless it is no date.
    if (m_columns[size_t(field)].type == FieldType::Date) {
        if (!value.isValid()) cell.kind = StagingValue::Kind::Null;
        return;
    }
    stagingColumnForm(m_columns[size_t(field)].type, cell);
    if (cell.other) m_heldOther = true;
}

void StagingTable::setText(int field, QStringView value)
{
    StagingValue &cell = cellToSet(field);
    cell.kind = StagingValue::Kind::Text;
    // resize keeps the buffer's room when the text is the cell's own. A null view stays
    // a null text, as QStringView::toString gives it.
    if (value.isNull()) {
        cell.text = QString();
    } else {
        cell.text.resize(value.size());
        if (!value.isEmpty()) std::memcpy(cell.text.data(), value.data(), size_t(value.size()) * sizeof(QChar));
    }
    formText(field, cell);
}

void StagingTable::setLatin1Text(int field, QByteArrayView value)
{
    StagingValue &cell = cellToSet(field);
    cell.kind = StagingValue::Kind::Text;
    cell.text.resize(value.size());
    QChar *out = cell.text.data();
    for (const char c : value) *out++ = QChar(static_cast<unsigned char>(c));
    formText(field, cell);
}

void StagingTable::setNull(int field)
{
    cellToSet(field).kind = StagingValue::Kind::Null;
}

void StagingTable::setValue(int field, const QVariant &value)
{
    setValue(field, StagingValue::fromVariant(value));
}

void StagingTable::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    setValue(i, value);
}

void StagingTable::clearRow()
{
    // Every cell at once: cheaper than keeping count of the ones a record sets. A text
    // keeps its buffer for the next row's; the kind alone says what is held.
    for (StagingValue &cell : m_row) cell.kind = StagingValue::Kind::Null;
    // A variant is let go of only when the row held one: rare, and tested for once.
    if (m_heldOther) {
        for (StagingValue &cell : m_row) cell.other.reset();
        m_heldOther = false;
    }
}

StagingTable::Statement &StagingTable::insertStatement()
{
    // A column with a default is named only when it holds a value, so that an empty one
    // gets the default; every other column is named always and bound Null when empty.
    // A table without defaults, as the staging tables are, has the one insert.
    if (m_defaulted.empty() && m_onlyInsert) return *m_onlyInsert;
    for (size_t i = 0; i < m_defaulted.size(); ++i) m_written[qsizetype(i)] = m_row[size_t(m_defaulted[i])].isNull() ? 0 : 1;
    Statement &statement = m_inserts[m_written];
    if (m_defaulted.empty()) m_onlyInsert = &statement;
    if (statement.handle) return statement;
    QString columns, marks;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const auto defaulted = std::find(m_defaulted.begin(), m_defaulted.end(), i);
        if (defaulted != m_defaulted.end() && !m_written[qsizetype(defaulted - m_defaulted.begin())]) continue;
        if (!columns.isEmpty()) {
            columns += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        columns += quotedColumn(i);
        marks += QLatin1Char('?');
        statement.fields.push_back(i);
    }
    statement.everyField = statement.fields.size() == m_columns.size();
    statement.bound.assign(statement.fields.size(), Bound());
    statement.buffers.assign(statement.fields.size(), std::string());
    statement.handle = prepare(columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_quotedName)
                                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_quotedName, columns, marks));
    return statement;
}

bool StagingTable::bindRow(Statement &statement, const std::vector<StagingValue> &row, size_t first)
{
    return statement.everyField ? bindValues<true>(statement, row, first) : bindValues<false>(statement, row, first);
}

template <bool EveryField>
bool StagingTable::bindValues(Statement &statement, const std::vector<StagingValue> &row, size_t first)
{
    // Parameter first + i + 1 binds from the statement's buffer first + i, which outlives
    // the step.
    sqlite3_stmt *st = statement.handle;
    const size_t count = statement.fields.size();
    const int *const fields = statement.fields.data();
    const StagingValue *const values = row.data();
    Bound *const bound = statement.bound.data() + first;
    std::string *const buffers = statement.buffers.data() + first;
    for (size_t i = 0; i < count; ++i) {
        const StagingValue &value = values[EveryField ? i : size_t(fields[i])];
        if (boundAlready(value, bound[i], buffers[i])) continue;
        bound[i].kind = Bound::Unknown;
        if (stagingBindValue(st, int(first + i + 1), value, buffers[i]) != SQLITE_OK) return false;
        // A value kept as a variant is bound again every time.
        if (value.kind != StagingValue::Kind::Other) {
            bound[i].kind = int(value.kind);
            bound[i].bits = boundBits(value);
        }
    }
    return true;
}

void StagingTable::insertRow()
{
    Statement &statement = insertStatement();
    sqlite3_stmt *st = statement.handle;
    if (!bindRow(statement, m_row, 0)) fail(st);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) fail(st);
    sqlite3_reset(st);
    clearRow();
}

StagingTable::Statement *StagingTable::batchStatement()
{
    if (m_batch || m_batchRefused) return m_batch.get();
    // Every column named, as in the insert of a table without defaults.
    QString columns, marks;
    auto statement = std::make_unique<Statement>();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (i > 0) {
            columns += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        columns += quotedColumn(i);
        marks += QLatin1Char('?');
        statement->fields.push_back(i);
    }
    QString rows;
    for (int k = 0; k < BatchRows; ++k) rows += (k > 0 ? QLatin1String(", (") : QLatin1String("(")) + marks + QLatin1Char(')');
    try {
        statement->handle = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_quotedName, columns, rows));
    } catch (const DbError &) {
        // Too many parameters for this database, say: the rows go one by one.
        m_batchRefused = true;
        return nullptr;
    }
    statement->everyField = true;
    statement->bound.assign(statement->fields.size() * BatchRows, Bound());
    statement->buffers.assign(statement->fields.size() * BatchRows, std::string());
    m_batch = std::move(statement);
    return m_batch.get();
}

void StagingTable::queueRow(int tag)
{
    if (!m_defaulted.empty() || m_heldOther) {
        storeQueued();
        try {
            insertRow();
        } catch (const TavoError &error) {
            throw QueuedRowError(error.message(), tag);
        }
        return;
    }
    if (m_queued.empty()) {
        m_queued.assign(BatchRows, std::vector<StagingValue>(m_columns.size()));
        m_queuedTags.assign(BatchRows, 0);
    }
    // The filled row goes to the queue whole; the slot's old row, emptied, is filled next.
    std::swap(m_row, m_queued[size_t(m_queuedCount)]);
    m_queuedTags[size_t(m_queuedCount)] = tag;
    ++m_queuedCount;
    clearRow();
    if (m_queuedCount == BatchRows) storeQueued();
}

void StagingTable::storeQueued()
{
    const int count = m_queuedCount;
    if (count == 0) return;
    // Whatever happens below, these rows are done with.
    m_queuedCount = 0;
    Statement *batch = count == BatchRows ? batchStatement() : nullptr;
    if (!batch) return storeQueuedOneByOne(count);
    sqlite3_stmt *st = batch->handle;
    const size_t columns = batch->fields.size();
    for (int k = 0; k < count; ++k)
        if (!bindRow(*batch, m_queued[size_t(k)], size_t(k) * columns)) return storeQueuedOneByOne(count);
    const bool inTransaction = !sqlite3_get_autocommit(m_db);
    if (sqlite3_step(st) == SQLITE_DONE) {
        sqlite3_reset(st);
        return;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(st);
    // A refused insert is undone whole, so the rows go again one by one and the first that
    // fails tells its own failure; unless the failure ended the transaction, which leaves
    // nothing to store into.
    if (inTransaction && sqlite3_get_autocommit(m_db)) throw QueuedRowError(message, m_queuedTags[0]);
    storeQueuedOneByOne(count);
    throw QueuedRowError(message, m_queuedTags[0]);
}

void StagingTable::storeQueuedOneByOne(int count)
{
    for (int k = 0; k < count; ++k) {
        try {
            Statement &single = insertStatement();
            if (!bindRow(single, m_queued[size_t(k)], 0)) fail(single.handle);
            if (sqlite3_step(single.handle) != SQLITE_DONE) fail(single.handle);
            sqlite3_reset(single.handle);
        } catch (const TavoError &error) {
            throw QueuedRowError(error.message(), m_queuedTags[size_t(k)]);
        }
    }
}

bool StagingTable::deleteHerdRows(qint64 herdKey, bool malesOnly)
{
    try {
        sqlite3_stmt *&st = malesOnly ? m_deleteMales : m_deleteHerd;
        if (!st)
            st = prepare(QStringLiteral("DELETE FROM %1 WHERE IDBFORBES = ?%2")
                             .arg(m_quotedName, malesOnly ? QStringLiteral(" AND KDKOEN = 1") : QString()));
        sqlite3_bind_int64(st, 1, herdKey);
        if (sqlite3_step(st) != SQLITE_DONE) fail(st);
        sqlite3_reset(st);
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

bool StagingTable::holdsRow(const std::vector<int> &fields, const std::vector<qint64> &values)
{
    // The reader asks with the same columns row after row: their statement is kept at hand.
    if (fields != m_lastLookupFields || !m_lastLookup) {
        QByteArray key;
        for (const int f : fields) key += QByteArray::number(f) + ',';
        m_lastLookup = &m_lookups[key];
        m_lastLookupFields = fields;
    }
    sqlite3_stmt *&st = *m_lastLookup;
    if (!st) {
        QString where;
        for (const int f : fields) {
            if (!where.isEmpty()) where += QLatin1String(" AND ");
            where += quotedColumn(f) + QLatin1String(" = ?");
        }
        st = prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(m_quotedName, where));
    }
    for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(st, int(i + 1), values[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(st);
    sqlite3_reset(st);
    return rc == SQLITE_ROW;
}

} // namespace ResultFile

} // namespace Dravell
