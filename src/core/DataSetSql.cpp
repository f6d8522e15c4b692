#include "DataSetSql.h"

#include "Errors.h"
#include "SqliteDb.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>

// ---------------------------------------------------------------- SqliteStatement

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql) : m_sql(sql)
{
    m_db = SqliteDb::handle(db);
    if (!m_db) throw DbError(QStringLiteral("No database connection."));
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(msg);
    }
    if (!m_stmt) throw DbError(QStringLiteral("Empty statement"));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

int SqliteBindVariant(sqlite3_stmt *stmt, int position, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, position);
    switch (v.typeId()) {
    case QMetaType::Bool: return sqlite3_bind_int(stmt, position, v.toBool() ? 1 : 0);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return sqlite3_bind_int64(stmt, position, v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return sqlite3_bind_double(stmt, position, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
        // A whole import binds a date or more per row: written without a QString.
        const QDate d = v.toDate();
        if (d.year() >= 1 && d.year() <= 9999) {
            char text[11];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            return sqlite3_bind_text(stmt, position, text, 10, SQLITE_TRANSIENT);
        }
        const QString s = d.toString(Qt::ISODate);
        return sqlite3_bind_text16(stmt, position, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    default: {
        QString s;
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            s = dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else s = v.toString();
        return sqlite3_bind_text16(stmt, position, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

void SqliteStatement::bind(int position, const QVariant &v)
{
    const int rc = SqliteBindVariant(m_stmt, position, v);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void SqliteStatement::bind(const QString &name, const QVariant &value)
{
    const QByteArray key = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    const int pos = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (pos > 0) bind(pos, value);
}

void SqliteStatement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

QString SqliteStatement::parameterName(int position) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, position));
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

qint64 SqliteStatement::lastInsertRowid() const { return sqlite3_last_insert_rowid(m_db); }

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

int SqliteStatement::execute()
{
    while (step()) {}
    return sqlite3_changes(m_db);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

qint64 SqliteStatement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::optional<int> SqliteStatement::optionalInt(int column) const
{
    const QVariant v = value(column, FieldType::Integer);
    return v.isNull() ? std::nullopt : std::optional<int>(int(v.toLongLong()));
}

std::optional<double> SqliteStatement::optionalReal(int column) const
{
    const QVariant v = value(column, FieldType::Float);
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

namespace {

// A column of the current row as one value: each sqlite3_column_* call takes the
// connection's lock, the value calls on it take none. A connection is only used by the
// thread that opened it, so the unlocked reads are safe.
sqlite3_value *columnValue(sqlite3_stmt *st, int c) { return sqlite3_column_value(st, c); }

// Texts are read as SQLite keeps them (UTF-8): asking for UTF-16 would make SQLite
// convert into a buffer of its own first.
QString valueText(sqlite3_value *v)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// An ISO date (yyyy-mm-dd, maybe followed by a time) straight from the stored bytes.
QDate valueIsoDate(sqlite3_value *v)
{
    const unsigned char *p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (n < 10 || p[4] != '-' || p[7] != '-') return {};
    auto num = [p](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return QDate(y, m, d);
}

} // namespace

QVariant SqliteStatement::sharedText(int column, ShortTexts &cache) const
{
    sqlite3_value *v = columnValue(m_stmt, column);
    if (sqlite3_value_type(v) == SQLITE_NULL) return QVariant();
    const unsigned char *p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (n > 7) return QString::fromUtf8(reinterpret_cast<const char *>(p), n);
    // Codes such as 'A', 'T' or 'True' repeat in every row: one shared copy of each.
    quint64 key = quint64(n) << 56;
    for (int i = 0; i < n; ++i) key |= quint64(p[i]) << (8 * i);
    const auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
    if (cache.size() < 512) cache.emplace(key, text);
    return text;
}

QVariant SqliteStatement::value(int c, FieldType type) const
{
    sqlite3_value *v = columnValue(m_stmt, c);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (storage == SQLITE_INTEGER) return qlonglong(sqlite3_value_int64(v));
        if (storage == SQLITE_FLOAT) return qlonglong(qRound64(sqlite3_value_double(v)));
        break;
    case FieldType::Boolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_value_int64(v) != 0;
        break;
    case FieldType::Float:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_value_double(v);
        break;
    case FieldType::Text:
        return valueText(v);
    case FieldType::Blob: {
        const void *p = sqlite3_value_blob(v);
        return QByteArray(static_cast<const char *>(p), sqlite3_value_bytes(v));
    }
    case FieldType::Date:
        if (storage == SQLITE_TEXT) {
            const QDate d = valueIsoDate(v);
            if (d.isValid()) return d;
        }
        break;
    case FieldType::DateTime:
        break;
    case FieldType::Unknown:
        switch (storage) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        case SQLITE_BLOB: return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        default: return valueText(v);
        }
    }
    // Stored in another form than the type says (dates as text, a number as text):
    // converted the way a typed value is; what does not convert stays as it was stored.
    const QVariant raw = storage == SQLITE_TEXT ? QVariant(valueText(v))
                       : storage == SQLITE_INTEGER ? QVariant(qlonglong(sqlite3_value_int64(v)))
                                                  : QVariant(sqlite3_value_double(v));
    try {
        return DataSet::convertValue(type, raw);
    } catch (const ConvertError &) {
        return raw;
    }
}

// ---------------------------------------------------------------- SqlDataSet

SqlDataSet::SqlDataSet(QObject *parent) : DataSet(parent) {}

void SqlDataSet::setConnection(const QSqlDatabase &db)
{
    checkInactive();
    m_db = db;
}

void SqlDataSet::setServerFilter(const QString &expression)
{
    const QString oldExpression = m_serverExpression;
    const SqlCondition oldCondition = m_serverCondition;
    m_serverExpression = expression;
    m_serverCondition = SqlCondition();
    try {
        applyServerFilterChange();
    } catch (...) {
        // A filter that does not parse or run is not kept: the rows stay as they were.
        m_serverExpression = oldExpression;
        m_serverCondition = oldCondition;
        throw;
    }
}

void SqlDataSet::setServerCondition(const SqlCondition &condition)
{
    const QString oldExpression = m_serverExpression;
    const SqlCondition oldCondition = m_serverCondition;
    m_serverExpression.clear();
    m_serverCondition = condition;
    try {
        applyServerFilterChange();
    } catch (...) {
        m_serverExpression = oldExpression;
        m_serverCondition = oldCondition;
        throw;
    }
}

namespace {

// Finds a field of a condition among a statement's columns, by name in any case.
DataSetFilter::Resolver columnResolver(std::vector<FieldDef> columns)
{
    return [columns = std::move(columns)](const QString &name) {
        DataSetFilter::FieldRef ref;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                ref.index = int(i);
                ref.type = columns[i].type;
                ref.name = columns[i].name;
                break;
            }
        return ref;
    };
}

} // namespace

void SqlDataSet::setServerCondition(const DataSetCondition &condition)
{
    if (condition.IsEmpty()) {
        setServerCondition(SqlCondition());
        return;
    }
    setServerCondition(DataSetFilter::fromCondition(condition, columnResolver(columnDefs()))->toSql());
}

QString SqlDataSet::serverFilter() const
{
    return m_serverExpression.isEmpty() ? m_serverCondition.text : m_serverExpression;
}

SqlCondition SqlDataSet::serverCondition() const { return m_serverCondition; }

std::vector<FieldDef> SqlDataSet::columnDefs()
{
    std::vector<FieldDef> defs;
    if (isActive()) {
        for (int i = 0; i < dataFieldCount(); ++i) defs.push_back(fieldDef(i));
        return defs;
    }
    if (!m_db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    SqliteStatement probe(m_db, selectText());
    for (int c = selectsRowid() ? 1 : 0; c < probe.columnCount(); ++c)
        defs.push_back(FieldDef{probe.columnName(c), FieldTypeFromDeclared(probe.declaredType(c)), false});
    return defs;
}

void SqlDataSet::applyServerFilterChange()
{
    if (!isActive()) return;
    refresh();
    first();
}

void SqlDataSet::loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows)
{
    if (!m_db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    QString base = selectText().trimmed();
    while (base.endsWith(QLatin1Char(';'))) base.chop(1); // it may be wrapped below
    const bool withRowid = selectsRowid();
    const int skip = withRowid ? 1 : 0;

    // Field definitions come from the statement itself, so that a server filter
    // expression can be checked against the real columns before it is used.
    std::vector<FieldDef> defs;
    auto probe = std::make_unique<SqliteStatement>(m_db, base);
    for (int c = skip; c < probe->columnCount(); ++c)
        defs.push_back(FieldDef{probe->columnName(c), FieldTypeFromDeclared(probe->declaredType(c)), false});

    SqlCondition where = m_serverCondition;
    if (!m_serverExpression.trimmed().isEmpty()) {
        where = DataSetFilter::parse(m_serverExpression, columnResolver(defs))->toSql();
    }
    // Without a condition the probe is the statement that fetches the rows.
    std::unique_ptr<SqliteStatement> wrapped;
    if (!where.isEmpty()) {
        wrapped = std::make_unique<SqliteStatement>(m_db, QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(base, where.sql));
        probe.reset();
    }
    SqliteStatement &st = wrapped ? *wrapped : *probe;
    // The select's own named parameters (a query's) are bound by name; the condition's
    // '?' placeholders come after all of them.
    bindSelect(st);
    const int first = st.parameterCount() - int(where.values.size());
    for (int i = 0; i < where.values.size(); ++i) st.bind(first + i + 1, where.values[i]);

    const int n = int(defs.size());
    std::vector<DataSetRow> fetched;
    // A refresh expects about the rows it had. Counting the rows first would run the
    // select twice (a grouped or windowed query costs as much again); growing the
    // vector only moves the rows' list handles.
    fetched.reserve(rows.size() + 16);
    std::vector<bool> typed(size_t(n), true);
    std::vector<SqliteStatement::ShortTexts> shortTexts(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) typed[size_t(c)] = defs[size_t(c)].type != FieldType::Unknown;
    const int width = n + calculatedFieldCount();
    while (st.step()) {
        DataSetRow row;
        row.values.reserve(width);
        if (withRowid) row.rowid = st.int64(0);
        for (int c = 0; c < n; ++c) {
            if (defs[size_t(c)].type == FieldType::Text) row.values.append(st.sharedText(c + skip, shortTexts[size_t(c)]));
            else row.values.append(st.value(c + skip, defs[size_t(c)].type));
        }
        fetched.push_back(std::move(row));
    }
    // A computed column has no declared type: it takes the type of its first value.
    for (int c = 0; c < n; ++c) {
        if (typed[size_t(c)]) continue;
        for (const DataSetRow &r : fetched) {
            const QVariant &v = r.values.at(c);
            if (v.isNull()) continue;
            defs[size_t(c)].type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                                 : v.typeId() == QMetaType::Double  ? FieldType::Float
                                 : v.typeId() == QMetaType::QByteArray ? FieldType::Blob
                                                                       : FieldType::Text;
            break;
        }
    }
    if (fields.empty()) fields = defs;
    rows = std::move(fetched);
}
