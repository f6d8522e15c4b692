#include "GlobalsSql.h"

#include "Errors.h"
#include "NamedRow.h"
#include "SqlValueFunctions.h"
#include "SqliteDb.h"
#include "VariantForms.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dravell {

namespace GlobalsSql {

// A statement text in the pool, with its hash. The texts are long (a few hundred
// characters) and each is looked up once per run of its statement: sixteen words of four
// characters spread over the text, with its length and its last sixteen characters, tell
// them apart at a fraction of a full hash. Equal texts hash alike; texts that share the
// sample only cost a comparison. Each key keeps its hash, so the table's walks do not
// work it out again.
struct TSqlKey {
    QStringView text;
    size_t hash = 0;

    explicit TSqlKey(QStringView sql) : text(sql), hash(hashOf(sql)) {}

    static size_t hashOf(QStringView sql) noexcept
    {
        const char16_t *units = sql.utf16();
        const qsizetype size = sql.size();
        quint64 hash = 0x9e3779b97f4a7c15ull ^ quint64(size);
        const auto mix = [&hash](quint64 bits) {
            hash = (hash ^ bits) * 0xff51afd7ed558ccdull;
            hash ^= hash >> 32;
        };
        if (size < 4) {
            for (qsizetype i = 0; i < size; ++i)
                mix(units[i]);
        } else {
            const auto word = [units](qsizetype at) {
                quint64 bits;
                std::memcpy(&bits, units + at, sizeof bits);
                return bits;
            };
            const qsizetype last = size - 4;
            const qsizetype step = last / 16 + 1;
            for (qsizetype at = 0; at < last; at += step)
                mix(word(at));
            for (qsizetype at = std::max<qsizetype>(0, size - 16); at < last; at += 4)
                mix(word(at));
            mix(word(last));
        }
        return size_t(hash);
    }
};

struct TPoolText {
    QString text;
    size_t hash = 0;
};

struct TSqlTextHash {
    using is_transparent = void;
    size_t operator()(const TPoolText &key) const noexcept { return key.hash; }
    size_t operator()(const TSqlKey &key) const noexcept { return key.hash; }
};

struct TSqlTextEqual {
    using is_transparent = void;
    bool operator()(const TPoolText &a, const TPoolText &b) const noexcept
    {
        return a.hash == b.hash && a.text == b.text;
    }
    bool operator()(const TPoolText &a, const TSqlKey &b) const noexcept
    {
        return a.hash == b.hash && QStringView(a.text) == b.text;
    }
    bool operator()(const TSqlKey &a, const TPoolText &b) const noexcept { return (*this)(b, a); }
};

// The free prepared statements of one connection by their text. A text's entry, once
// made, stays while the pool lives, so a statement lent goes back to it without a look-up.
struct TStatementPool {
    QString connection;
    std::unordered_map<TPoolText, TFreeStatements, TSqlTextHash, TSqlTextEqual> free;
    // The entries of the texts leased last, each with the text as it was given: a caller
    // that keeps its text (a pass's statement built once) gives the same string again, and
    // its entry is found by that without hashing the text. Only texts with string data of
    // their own are kept here; holding the data keeps it as it is (a change to a string
    // that shares it makes a copy first).
    struct TRecent {
        QString text;
        TFreeStatements *free = nullptr;
    };
    std::array<TRecent, 8> recent;
    size_t nextRecent = 0;
};

namespace {

// The texts QtSql's driver gives a failure, after SQLite's own.
DbError sqliteError(sqlite3 *db, const char *what)
{
    return DbError(QString::fromUtf8(sqlite3_errmsg(db)) + u' ' + QLatin1String(what));
}

// The pools of the connections that have a scope now.
std::vector<std::shared_ptr<TStatementPool>> &activePools()
{
    static std::vector<std::shared_ptr<TStatementPool>> pools;
    return pools;
}

std::shared_ptr<TStatementPool> poolOf(const QSqlDatabase &db)
{
    if (activePools().empty())
        return nullptr;
    const QString name = db.connectionName();
    for (const auto &pool : activePools())
        if (pool->connection == name)
            return pool;
    return nullptr;
}

// A statement of the text, one the pool keeps or else a new one, and the pool's entry of
// the text that it goes back to.
struct TLease {
    std::unique_ptr<TStatement> statement;
    TFreeStatements *free = nullptr;
};

// The block of string data a text holds; null for a literal's (or any text over
// characters it does not own).
const QArrayData *blockOf(const QString &text)
{
    return const_cast<QString &>(text).data_ptr().d_ptr();
}

// The pool's entry of the text.
TFreeStatements &entryOf(TStatementPool &pool, const QString &sql)
{
    const QArrayData *block = blockOf(sql);
    if (block) {
        for (const TStatementPool::TRecent &recent : pool.recent)
            if (blockOf(recent.text) == block && recent.text.constData() == sql.constData()
                && recent.text.size() == sql.size())
                return *recent.free;
    }
    const TSqlKey key(sql);
    auto entry = pool.free.find(key);
    if (entry == pool.free.end())
        entry = pool.free.emplace(TPoolText{sql, key.hash}, TFreeStatements()).first;
    if (block) {
        TStatementPool::TRecent &recent = pool.recent[pool.nextRecent++ % pool.recent.size()];
        recent.text = sql;
        recent.free = &entry->second;
    }
    return entry->second;
}

TLease lease(const QSqlDatabase &db, TStatementPool &pool, const QString &sql)
{
    TFreeStatements &free = entryOf(pool, sql);
    if (!free.empty()) {
        TLease lent{std::move(free.back()), &free};
        free.pop_back();
        return lent;
    }
    sqlite3 *handle = SqliteDb::handle(db);
    if (!handle)
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    return {std::make_unique<TStatement>(handle, sql), &free};
}

void giveBack(TLease lent)
{
    lent.statement->reset();
    lent.free->push_back(std::move(lent.statement));
}

QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw DbError(query.lastError().text());
    return query;
}

// Whether QtSql binds the value as NULL: no value, or a null text, date or byte array.
bool boundAsNull(const QVariant &v, int type)
{
    if (IsNullValue(v))
        return true;
    switch (type) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime *>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime *>(v.constData())->isNull();
    default: return false;
    }
}

// Writes the value's last n digits at out; the place after them.
char *putDigits(char *out, int value, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + n;
}

} // namespace

namespace {
// The Julian days of 0001-01-01 and 9999-12-31.
constexpr qint64 FirstIsoJulianDay = 1721426;
constexpr qint64 LastIsoJulianDay = 5373484;
// The two digits of a value from 0 to 99 at out; the place after them.
inline char *putTwoDigits(char *out, int value)
{
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    std::memcpy(out, Pairs + 2 * value, 2);
    return out + 2;
}

} // namespace

// A date as QtSql binds it (yyyy-MM-dd), written without Qt's general formatting; nullptr
// for a year that form does not hold.
char *PutIsoDate(char *out, const QDate &date)
{
    // The proleptic Gregorian date of the Julian day, as QDate's own calendar gives it,
    // worked out in place: the days of years 1 to 9999 only (an invalid date has none).
    // Days are counted from 1 March of year 0, so that a leap day ends its year.
    const qint64 jd = date.toJulianDay();
    if (jd < FirstIsoJulianDay || jd > LastIsoJulianDay)
        return nullptr;
    const qint64 days = jd - 1721120; // 0000-03-01
    const int era = int(days / 146097);
    const int dayOfEra = int(days - qint64(era) * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = putTwoDigits(out, year / 100);
    out = putTwoDigits(out, year % 100);
    *out++ = '-';
    out = putTwoDigits(out, month);
    *out++ = '-';
    return putTwoDigits(out, day);
}

namespace {

// A local or UTC time stamp as QtSql binds it (yyyy-MM-ddTHH:mm:ss.zzz, Z for UTC);
// nullptr where Qt's own formatting is left to write it.
char *putIsoDateTime(char *out, const QDateTime &stamp)
{
    const Qt::TimeSpec spec = stamp.timeSpec();
    if (spec != Qt::LocalTime && spec != Qt::UTC)
        return nullptr;
    const QTime time = stamp.time();
    if (!time.isValid())
        return nullptr;
    out = PutIsoDate(out, stamp.date());
    if (!out)
        return nullptr;
    *out++ = 'T';
    out = putDigits(out, time.hour(), 2);
    *out++ = ':';
    out = putDigits(out, time.minute(), 2);
    *out++ = ':';
    out = putDigits(out, time.second(), 2);
    *out++ = '.';
    out = putDigits(out, time.msec(), 3);
    if (spec == Qt::UTC)
        *out++ = 'Z';
    return out;
}

} // namespace

// ---------------------------------------------------------------- TStatement

namespace {
char *putUtf8(char *out, QStringView text);
} // namespace

TStatement::TStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    // The text as SQLite reads it, UTF-8 ending in NUL (which spares SQLite a copy of it);
    // a text putUtf8 leaves to SQLite is given as UTF-16.
    std::unique_ptr<char[]> utf8(new char[size_t(sql.size()) * 3 + 1]);
    char *end = putUtf8(utf8.get(), sql);
    int rc;
    if (end) {
        *end = '\0';
        rc = sqlite3_prepare_v3(m_db, utf8.get(), int(end - utf8.get()) + 1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    } else {
        rc = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    }
    if (rc != SQLITE_OK) {
        const DbError error = sqliteError(m_db, "Unable to execute statement");
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw error;
    }
    if (!m_stmt)
        throw DbError(QStringLiteral("Unable to execute statement"));
}

TStatement::~TStatement() { sqlite3_finalize(m_stmt); }

namespace {

// The UTF-8 of a text at out, which has room for three bytes per UTF-16 unit; the end
// of the bytes written, or nullptr for a text that SQLite's own reading of UTF-16 may
// store otherwise: one that holds a surrogate (SQLite pairs them without checking them)
// or starts with a byte order mark (SQLite drops it, or reads the text the other way
// round).
char *putUtf8(char *out, QStringView text)
{
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    if (unit != end && (*unit == 0xFEFF || *unit == 0xFFFE))
        return nullptr;
    while (unit != end) {
        // Most bound texts are ASCII (identities, codes, names with a letter or two
        // beyond): eight or four units at a time while all of them are below 0x80.
#ifdef __SSE2__
        while (end - unit >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit));
            const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(eight, eight));
            out += 8;
            unit += 8;
        }
#endif
        while (end - unit >= 4) {
            quint64 four;
            std::memcpy(&four, unit, sizeof four);
            if (four & 0xFF80FF80FF80FF80ull)
                break;
            out[0] = char(four);
            out[1] = char(four >> 16);
            out[2] = char(four >> 32);
            out[3] = char(four >> 48);
            out += 4;
            unit += 4;
        }
        if (unit == end)
            break;
        const char16_t c = *unit++;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
            return nullptr;
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

char *TStatement::TParameter::room(size_t size)
{
    if (size > capacity || !bytes) {
        capacity = std::max<size_t>(size, 64);
        bytes = std::make_unique<char[]>(capacity);
    }
    return bytes.get();
}

// A text parameter as the database stores its texts, UTF-8, so that SQLite neither copies
// nor converts it: QtSql binds UTF-16, which SQLite turns into the same bytes (where
// putUtf8 can write them) at the cost of two allocations.
int TStatement::bindText(int parameter, QStringView text)
{
    char *bytes = m_parameters[size_t(parameter - 1)].room(size_t(text.size()) * 3 + 1);
    if (const char *end = putUtf8(bytes, text))
        return sqlite3_bind_text(m_stmt, parameter, bytes, int(end - bytes), SQLITE_STATIC);
    return sqlite3_bind_text16(m_stmt, parameter, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

int TStatement::bindUtf8(int parameter, const char *bytes, size_t size)
{
    char *kept = m_parameters[size_t(parameter - 1)].room(size + 1);
    std::memcpy(kept, bytes, size);
    return sqlite3_bind_text(m_stmt, parameter, kept, int(size), SQLITE_STATIC);
}

// The binds below leave a parameter that holds the value already as it is (tested
// inline; binding anew is a call of its own). While a bind runs the parameter's value is
// not known: a failure leaves it to be bound anew.

Q_ALWAYS_INLINE int TStatement::bindNull(TParameter &held, int parameter)
{
    if (held.kind == TParameter::Null)
        return SQLITE_OK;
    held.kind = TParameter::Unknown;
    const int rc = sqlite3_bind_null(m_stmt, parameter);
    if (rc == SQLITE_OK)
        held.kind = TParameter::Null;
    return rc;
}

Q_ALWAYS_INLINE int TStatement::bindWhole(TParameter &held, int parameter, qint64 whole)
{
    if (held.kind == TParameter::Whole && held.bits == quint64(whole))
        return SQLITE_OK;
    return bindWholeAnew(held, parameter, whole);
}

int TStatement::bindWholeAnew(TParameter &held, int parameter, qint64 whole)
{
    held.kind = TParameter::Unknown;
    const int rc = sqlite3_bind_int64(m_stmt, parameter, whole);
    if (rc == SQLITE_OK) {
        held.kind = TParameter::Whole;
        held.bits = quint64(whole);
    }
    return rc;
}

Q_ALWAYS_INLINE int TStatement::bindReal(TParameter &held, int parameter, double real)
{
    // By its bits, so that -0.0 and 0.0 stay apart.
    quint64 bits;
    std::memcpy(&bits, &real, sizeof bits);
    if (held.kind == TParameter::Real && held.bits == bits)
        return SQLITE_OK;
    held.kind = TParameter::Unknown;
    const int rc = sqlite3_bind_double(m_stmt, parameter, real);
    if (rc == SQLITE_OK) {
        held.kind = TParameter::Real;
        held.bits = bits;
    }
    return rc;
}

Q_ALWAYS_INLINE int TStatement::bindString(TParameter &held, int parameter, const QString &text)
{
    if (held.kind == TParameter::Text && held.text.size() == text.size()
        && (held.text.constData() == text.constData()
            || std::memcmp(held.text.constData(), text.constData(), size_t(text.size()) * sizeof(QChar)) == 0))
        return SQLITE_OK;
    return bindStringAnew(held, parameter, text);
}

int TStatement::bindStringAnew(TParameter &held, int parameter, const QString &text)
{
    held.kind = TParameter::Unknown;
    const int rc = bindText(parameter, text);
    if (rc == SQLITE_OK) {
        held.text = text;
        // A text over characters it does not own (a literal's) is copied: those could
        // change under a kept copy.
        if (!held.text.data_ptr().d_ptr())
            held.text.detach();
        held.kind = TParameter::Text;
    }
    return rc;
}

int TStatement::bindDate(TParameter &held, int parameter, const QDate &date, const QVariant &value)
{
    const quint64 day = quint64(date.toJulianDay());
    if (held.kind == TParameter::Date && held.bits == day)
        return SQLITE_OK;
    held.kind = TParameter::Unknown;
    char text[16];
    int rc;
    if (const char *end = PutIsoDate(text, date))
        rc = bindUtf8(parameter, text, size_t(end - text));
    else
        rc = bindText(parameter, value.toString());
    if (rc == SQLITE_OK) {
        held.kind = TParameter::Date;
        held.bits = day;
    }
    return rc;
}

// A value of a type bound through a conversion of its own, bound each time; as QtSql binds
// it, NULL for a null one.
int TStatement::bindOther(TParameter &held, int parameter, const QVariant &v, int type)
{
    if (boundAsNull(v, type))
        return bindNull(held, parameter);
    held.kind = TParameter::Unknown;
    const void *data = v.constData();
    switch (type) {
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(data);
        return sqlite3_bind_blob(m_stmt, parameter, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        char text[32];
        if (const char *end = putIsoDateTime(text, *static_cast<const QDateTime *>(data)))
            return bindUtf8(parameter, text, size_t(end - text));
        return bindText(parameter, v.toDateTime().toString(Qt::ISODateWithMs));
    }
    case QMetaType::QTime: return bindText(parameter, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default: return bindText(parameter, v.toString());
    }
}

void TStatement::bind(const QVariantList &values)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (count != values.size())
        throw DbError(QStringLiteral("Parameter count mismatch"));
    if (m_parameters.size() < size_t(count))
        m_parameters.resize(size_t(count));
    TParameter *held = m_parameters.data();
    const QVariant *value = values.constData();
    for (int parameter = 1; parameter <= count; ++parameter, ++held, ++value) {
        const QVariant &v = *value;
        const int type = TypeIdOf(v);
        const void *data = v.constData();
        int rc;
        // Each type as QtSql binds it, read in place; NULL for no value and for a null
        // text or date. Int, Bool, UInt and LongLong all bind as SQLite's one whole-number
        // form.
        if (IsNullValue(v)) {
            rc = bindNull(*held, parameter);
        } else {
            switch (type) {
            case QMetaType::Int: rc = bindWhole(*held, parameter, *static_cast<const int *>(data)); break;
            case QMetaType::Bool: rc = bindWhole(*held, parameter, *static_cast<const bool *>(data) ? 1 : 0); break;
            case QMetaType::Double: rc = bindReal(*held, parameter, *static_cast<const double *>(data)); break;
            case QMetaType::UInt: rc = bindWhole(*held, parameter, qint64(*static_cast<const uint *>(data))); break;
            case QMetaType::LongLong: rc = bindWhole(*held, parameter, *static_cast<const qlonglong *>(data)); break;
            case QMetaType::QString: {
                const QString &text = *static_cast<const QString *>(data);
                rc = text.isNull() ? bindNull(*held, parameter) : bindString(*held, parameter, text);
                break;
            }
            case QMetaType::QDate: {
                const QDate &date = *static_cast<const QDate *>(data);
                rc = date.isNull() ? bindNull(*held, parameter) : bindDate(*held, parameter, date, v);
                break;
            }
            default: rc = bindOther(*held, parameter, v, type); break;
            }
        }
        if (rc != SQLITE_OK)
            throw sqliteError(m_db, "Unable to bind parameters");
    }
}

bool TStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const DbError error = sqliteError(m_db, "Unable to fetch row");
    sqlite3_reset(m_stmt);
    throw error;
}

void TStatement::reset()
{
    // The bindings stay: every run binds its values before it steps, and bind leaves a
    // parameter that holds its value already.
    sqlite3_reset(m_stmt);
}

int TStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString TStatement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

int TStatement::columnIndex(const QString &name) const
{
    // Code that reads a row by name asks the same few names row after row: the names
    // are read once, each by its case-folded form (as a comparison without case takes
    // them; the first of a repeated name wins), and each name asked is found once.
    const int preparation = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (preparation != m_namesPreparation) {
        m_foldedColumns.clear();
        for (int c = columnCount() - 1; c >= 0; --c) // from the last, so that the first stays
            m_foldedColumns.insert(columnName(c).toCaseFolded(), c);
        m_askedColumns.clear();
        m_namesPreparation = preparation;
    }
    const auto asked = m_askedColumns.constFind(name);
    if (asked != m_askedColumns.cend())
        return *asked;
    const int found = m_foldedColumns.value(name.toCaseFolded(), -1);
    m_askedColumns.insert(name, found);
    return found;
}

namespace {

// The text of UTF-8 bytes as QString::fromUtf8 gives it. Most texts a read gives are short
// and ASCII (identities, codes, dates): those are widened in place, without the general
// decoder.
QString textOf(const char *bytes, qsizetype size)
{
    if (size > 0 && size <= 64) {
        // Whether any byte has its high bit, eight bytes at a time, before the text is
        // made; then each byte is widened (sixteen at a time where the processor can).
        quint64 high = 0;
        qsizetype i = 0;
        for (; i + 8 <= size; i += 8) {
            quint64 eight;
            std::memcpy(&eight, bytes + i, sizeof eight);
            high |= eight;
        }
        for (; i < size; ++i)
            high |= static_cast<unsigned char>(bytes[i]);
        if (high & 0x8080808080808080ull)
            return QString::fromUtf8(bytes, size);
        QString text(size, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        i = 0;
#ifdef __SSE2__
        for (; i + 16 <= size; i += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(sixteen, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(sixteen, _mm_setzero_si128()));
        }
        if (i + 8 <= size) {
            const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
            i += 8;
        }
#endif
        for (; i < size; ++i)
            out[i] = static_cast<unsigned char>(bytes[i]);
        return text;
    }
    return QString::fromUtf8(bytes, size);
}

} // namespace

namespace {

// Whether the n bytes at a and b are the same; most texts read are a few to sixteen bytes
// (codes, dates, identities), compared in two words without a call.
Q_ALWAYS_INLINE bool sameBytes(const char *a, const char *b, size_t n)
{
    if (n >= 8 && n <= 16) {
        quint64 a0, b0, a1, b1;
        std::memcpy(&a0, a, sizeof a0);
        std::memcpy(&b0, b, sizeof b0);
        std::memcpy(&a1, a + n - 8, sizeof a1);
        std::memcpy(&b1, b + n - 8, sizeof b1);
        return a0 == b0 && a1 == b1;
    }
    return std::memcmp(a, b, n) == 0;
}

} // namespace

const QString &TStatement::sharedText(int column, sqlite3_value *value) const
{
    // A column's texts repeat from row to row (codes, the dates of a test): a text equal
    // to the column's last shares that one's string instead of converting and allocating
    // its own.
    if (m_lastTexts.size() <= size_t(column))
        m_lastTexts.resize(size_t(std::max(column + 1, columnCount())));
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const size_t bytes = size_t(sqlite3_value_bytes(value));
    TLastText &last = m_lastTexts[size_t(column)];
    if (last.read && last.bytes.size() == bytes && sameBytes(last.bytes.data(), text, bytes))
        return last.text;
    last.bytes.assign(text, bytes);
    last.text = textOf(text, qsizetype(bytes));
    last.read = true;
    return last.text;
}

namespace {

// readValue's value of a type (as sqlite3_value_type gives it) made in the empty slot.
Q_ALWAYS_INLINE void readInto(QVariant &slot, sqlite3_value *value, int type)
{
    switch (type) {
    case SQLITE_INTEGER: PutWhole(slot, sqlite3_value_int64(value)); break;
    case SQLITE_FLOAT: PutReal(slot, sqlite3_value_double(value)); break;
    case SQLITE_NULL: PutNullText(slot); break;
    case SQLITE_TEXT:
        PutText(slot, textOf(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
        break;
    default: slot = SqliteDb::readValue(value); break;
    }
}

} // namespace

QVariant TStatement::value(int column) const
{
    // One column call of SQLite's for the value; reading the value itself costs less. A
    // column read alone does not share its texts: those are mostly each row's own (an
    // animal's id), where the comparison only adds to the conversion.
    QVariant out;
    if (column >= 0 && column < sqlite3_column_count(m_stmt)) {
        sqlite3_value *v = sqlite3_column_value(m_stmt, column);
        readInto(out, v, sqlite3_value_type(v));
    }
    return out;
}

template <class Values>
void TStatement::appendTo(Values &values, int count) const
{
    // Room for the whole row at once when the values start here (growing a longer list
    // stays the container's own).
    if (values.empty())
        values.reserve(size_t(std::max(count, 0)));
    const int columns = std::min(count, columnCount());
    for (int c = 0; c < columns; ++c) {
        sqlite3_value *v = sqlite3_column_value(m_stmt, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: {
            const qlonglong whole = sqlite3_value_int64(v);
            PutWhole(values.emplace_back(), whole);
            break;
        }
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(v);
            PutReal(values.emplace_back(), real);
            break;
        }
        case SQLITE_NULL: PutNullText(values.emplace_back()); break;
        case SQLITE_TEXT: PutText(values.emplace_back(), sharedText(c, v)); break;
        default: values.emplace_back() = SqliteDb::readValue(v); break;
        }
    }
    for (int c = std::max(columns, 0); c < count; ++c)
        values.emplace_back();
}

void TStatement::appendValues(std::vector<QVariant> &values, int count) const { appendTo(values, count); }

void TStatement::appendValues(TRowValues &values, int count) const { appendTo(values, count); }

bool TStatement::isNull(int column) const
{
    return column < 0 || column >= columnCount() || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int TStatement::changes() const { return sqlite3_changes(m_db); }

// ---------------------------------------------------------------- TRows

TRows::TRows(QSqlQuery query) : m_query(std::make_unique<QSqlQuery>(std::move(query))) {}

TRows::TRows(std::unique_ptr<TStatement> statement, std::weak_ptr<TStatementPool> pool, TFreeStatements *free,
             QString sql, QSqlDatabase db, QVariantList values)
    : m_statement(std::move(statement)), m_pool(std::move(pool)), m_free(free), m_sql(std::move(sql)), m_db(std::move(db)),
      m_values(std::move(values))
{
}

TRows::~TRows() { giveBack(); }

TRows::TRows(TRows &&other) noexcept
    : m_query(std::move(other.m_query)), m_statement(std::move(other.m_statement)), m_pool(std::move(other.m_pool)),
      m_free(other.m_free), m_sql(std::move(other.m_sql)), m_db(std::move(other.m_db)), m_values(std::move(other.m_values)),
      m_onRow(other.m_onRow)
{
}

TRows &TRows::operator=(TRows &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_query = std::move(other.m_query);
        m_statement = std::move(other.m_statement);
        m_pool = std::move(other.m_pool);
        m_free = other.m_free;
        m_sql = std::move(other.m_sql);
        m_db = std::move(other.m_db);
        m_values = std::move(other.m_values);
        m_onRow = other.m_onRow;
    }
    return *this;
}

void TRows::giveBack()
{
    if (!m_statement)
        return;
    if (const std::shared_ptr<TStatementPool> pool = m_pool.lock())
        GlobalsSql::giveBack({std::move(m_statement), m_free});
    m_statement.reset();
}

bool TRows::next()
{
    if (m_query)
        return m_query->next();
    if (!m_statement)
        return false;
    m_onRow = m_statement->step();
    if (!m_onRow)
        m_statement->reset();
    return m_onRow;
}

QVariant TRows::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    return m_statement && m_onRow ? m_statement->value(column) : QVariant();
}

QVariant TRows::value(const QString &name) const
{
    if (m_query)
        return m_query->value(name);
    return m_statement && m_onRow ? m_statement->value(m_statement->columnIndex(name)) : QVariant();
}

bool TRows::isNull(int column) const
{
    if (m_query)
        return m_query->isNull(column);
    return !m_statement || !m_onRow || m_statement->isNull(column);
}

QSqlRecord TRows::record() const
{
    if (m_query)
        return m_query->record();
    QSqlRecord record;
    if (!m_statement)
        return record;
    for (int c = 0; c < m_statement->columnCount(); ++c) {
        const QVariant v = m_onRow ? m_statement->value(c) : QVariant();
        record.append(QSqlField(m_statement->columnName(c), v.metaType()));
        if (m_onRow)
            record.setValue(c, v);
    }
    return record;
}

QStringList TRows::upperColumnNames() const
{
    QStringList names;
    if (m_query) {
        const QSqlRecord fields = m_query->record();
        for (int i = 0; i < fields.count(); ++i)
            names << fields.fieldName(i).toUpper();
    } else if (m_statement) {
        for (int c = 0; c < m_statement->columnCount(); ++c)
            names << m_statement->columnName(c).toUpper();
    }
    return names;
}

std::shared_ptr<TColumnIndex> TRows::columnIndex() const
{
    return std::make_shared<TColumnIndex>(upperColumnNames());
}

TNamedRow TRows::namedRow(const std::shared_ptr<TColumnIndex> &index) const
{
    const int columns = index->initialSize();
    auto values = std::make_shared<TRowValues>(size_t(index->size()));
    if (m_statement && m_onRow) {
        m_statement->appendValues(*values, columns);
    } else {
        for (int c = 0; c < columns; ++c)
            values->push_back(value(c));
    }
    return TNamedRow(index, std::move(values));
}

void TRows::appendValues(TRowValues &values, int count) const
{
    if (m_statement && m_onRow) {
        m_statement->appendValues(values, count);
    } else {
        for (int c = 0; c < count; ++c)
            values.push_back(value(c));
    }
}

void TRows::finish()
{
    if (m_query)
        m_query->finish();
    else if (m_statement)
        m_statement->reset();
    m_onRow = false;
}

TRows::operator QSqlQuery() &&
{
    if (m_query) {
        QSqlQuery out = std::move(*m_query);
        m_query.reset();
        return out;
    }
    // A select of a kept statement is run again as a query of its own; it has read
    // nothing yet.
    giveBack();
    return runQuery(m_db, m_sql, m_values);
}

// ---------------------------------------------------------------- TStatementScope

TStatementScope::TStatementScope(const QSqlDatabase &db)
{
    m_pool = poolOf(db);
    if (m_pool)
        return;
    m_pool = std::make_shared<TStatementPool>();
    m_pool->connection = db.connectionName();
    activePools().push_back(m_pool);
    m_owner = true;
}

TStatementScope::~TStatementScope()
{
    if (!m_owner)
        return;
    auto &pools = activePools();
    for (auto it = pools.begin(); it != pools.end(); ++it)
        if (*it == m_pool) {
            pools.erase(it);
            break;
        }
}

// ---------------------------------------------------------------- Select, Exec

TRows Select(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<TStatementPool> pool = poolOf(db);
    if (!pool)
        return TRows(runQuery(db, sql, values));
    if (!db.isOpen())
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    TLease lent = lease(db, *pool, sql);
    try {
        lent.statement->bind(values);
    } catch (...) {
        giveBack(std::move(lent));
        throw;
    }
    return TRows(std::move(lent.statement), pool, lent.free, sql, db, values);
}

int Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<TStatementPool> pool = poolOf(db);
    if (!pool)
        return runQuery(db, sql, values).numRowsAffected();
    if (!db.isOpen())
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    TLease lent = lease(db, *pool, sql);
    try {
        lent.statement->bind(values);
        while (lent.statement->step()) {
        }
    } catch (...) {
        giveBack(std::move(lent));
        throw;
    }
    const int changed = lent.statement->changes();
    giveBack(std::move(lent));
    return changed;
}

namespace {

// The date of a year from 1 to 9999, month and day, as QDate(year, month, day) gives it
// (a null date for a day the month does not have), worked out without the calendar's
// general look-ups.
QDate GregorianDate(int year, int month, int day)
{
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (unsigned(month - 1) > 11u || day < 1)
        return {};
    // The leap rule is asked only for a 29 February.
    if (day > MonthDays[month - 1]
        && !(month == 2 && day == 29 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return {};
    // The Julian day number of the proleptic Gregorian date, counted from March.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

} // namespace

QDate DateOf(const QVariant &value)
{
    const int type = TypeIdOf(value);
    if (type == QMetaType::QString) {
        // The dates the database holds, yyyy-MM-dd, are read in place; anything else goes
        // the general way, which gives the same date for these (and a null date for the
        // empty text that NULL is read as).
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.size() >= 10) {
            const auto *units = reinterpret_cast<const char16_t *>(text.constData());
            // Each digit's value; one that is no digit wraps round to a large number.
            const auto digit = [units](int at) { return unsigned(units[at]) - unsigned(u'0'); };
            const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
            const unsigned m0 = digit(5), m1 = digit(6), d0 = digit(8), d1 = digit(9);
            const bool digits = (y0 < 10) & (y1 < 10) & (y2 < 10) & (y3 < 10) & (m0 < 10) & (m1 < 10) & (d0 < 10)
                                & (d1 < 10);
            if (digits && units[4] == u'-' && units[7] == u'-') {
                const int year = int(y0 * 1000 + y1 * 100 + y2 * 10 + y3);
                return year > 0 ? GregorianDate(year, int(m0 * 10 + m1), int(d0 * 10 + d1)) : QDate();
            }
        }
        if (text.isEmpty())
            return {};
    }
    if (IsNullValue(value))
        return {};
    if (type == QMetaType::QDate)
        return value.toDate();
    if (type == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QVariant Bound(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace GlobalsSql

} // namespace Dravell
