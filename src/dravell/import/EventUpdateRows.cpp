// Row helpers of the calving, service and disease update.
#include "EventUpdateRows.h"

#include "AnimalValues.h"

#include "Errors.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dravell {

using namespace GlobalsSql;

namespace EventUpdateRows {

namespace {

// The savepoint of one row. A row's work takes no savepoint of its own, so the name is
// never open twice.
const QString RowSavepoint = QStringLiteral("event_row");

} // namespace

TRowColumns::TRowColumns(const QStringList &upperNames)
{
    for (int c = 0; c < int(upperNames.size()); ++c)
        m_sorted.emplace_back(upperNames.at(c).toLatin1(), c);
    // A name given twice keeps its last position, as a row read by name would.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<QByteArray, int>> unique;
    for (std::size_t i = 0; i < m_sorted.size(); ++i)
        if (i + 1 == m_sorted.size() || m_sorted[i].first != m_sorted[i + 1].first)
            unique.push_back(m_sorted[i]);
    m_sorted = std::move(unique);
}

int TRowColumns::position(const char *column) const
{
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), column,
                                     [](const auto &entry, const char *name) { return qstrcmp(entry.first, name) < 0; });
    return it != m_sorted.end() && qstrcmp(it->first, column) == 0 ? it->second : -1;
}

QVariant TRow::value(const char *column) const
{
    const int c = columns ? columns->position(column) : -1;
    return c >= 0 ? values[std::size_t(c)] : QVariant();
}

QDate TRow::date(const char *column) const { return DateOf(value(column)); }

namespace {

// The row the select stands on: its first count columns, named by positions.
TRow RowOf(const TStatement &select, const std::shared_ptr<const TRowColumns> &positions, int count)
{
    TRow row;
    row.columns = positions;
    row.values.reserve(std::size_t(count));
    select.appendValues(row.values, count);
    return row;
}

} // namespace

std::vector<TRow> StagingRows(const QSqlDatabase &common, const QString &table, int forBesKey, const QString &orderBy,
                              const std::vector<const char *> &columns)
{
    QStringList names;
    for (const char *column : columns)
        names << QLatin1String(column);
    std::vector<TRow> rows;
    // Read straight from a statement of its own: a column's text that repeats the one of
    // the row before (a date, a code) shares that one's string instead of being converted
    // again. The select is run once per pass, so a pool would keep it for nothing.
    sqlite3 *handle = SqliteDb::handle(common);
    if (!handle)
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    TStatement select(handle, QStringLiteral("SELECT %1 FROM %2 WHERE IDBFORBES = ? ORDER BY %3")
                                  .arg(names.join(QStringLiteral(", ")), table, orderBy));
    select.bind({forBesKey});
    const auto positions = std::make_shared<const TRowColumns>(names);
    while (select.step())
        rows.push_back(RowOf(select, positions, int(names.size())));
    return rows;
}

namespace {

// Where SQLite's ORDER BY of the columns compares them byte by byte.
bool BinaryCollation(sqlite3 *handle, const QString &table, const std::vector<const char *> &columns)
{
    const QByteArray tableName = table.toUtf8();
    for (const char *column : columns) {
        const char *collation = nullptr;
        if (sqlite3_table_column_metadata(handle, nullptr, tableName.constData(), column, nullptr, &collation, nullptr,
                                          nullptr, nullptr) != SQLITE_OK ||
            !collation || qstricmp(collation, "BINARY") != 0)
            return false;
    }
    return true;
}

// A stored value as SQLite's ORDER BY compares it: its storage class in SQLite's order,
// then the number, the text or the bytes.
struct TSortValue {
    enum Rank : int { Null, Number, Text, Blob };
    Rank rank = Null;
    bool real = false;
    qint64 whole = 0;
    double number = 0;
    const QVariant *value = nullptr; // the text or the blob
};

// The texts among the values (a column's, one in every step of stride) numbered in their
// order (CompareTexts) in place of their whole number: the sort then compares two numbers
// where it would compare two texts, and a column repeats its texts (dates, codes) often.
void RankTexts(std::vector<TSortValue> &values, std::size_t first, std::size_t stride);

// null: whether the value is NULL (one read from a text column cannot tell NULL from an
// empty text).
TSortValue SortValueOf(const QVariant &value, bool null)
{
    TSortValue sort;
    sort.value = &value;
    if (null)
        return sort;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        sort.rank = TSortValue::Number;
        sort.whole = value.toLongLong();
        break;
    case QMetaType::Double:
        sort.rank = TSortValue::Number;
        sort.real = true;
        sort.number = value.toDouble();
        break;
    case QMetaType::QString: sort.rank = TSortValue::Text; break;
    default: sort.rank = TSortValue::Blob; break;
    }
    return sort;
}

int Sign(bool less, bool greater) { return less ? -1 : (greater ? 1 : 0); }

// A whole number against a real compares exactly, as SQLite compares them, through the
// wider floating type.
int CompareNumbers(const TSortValue &a, const TSortValue &b)
{
    if (!a.real && !b.real)
        return Sign(a.whole < b.whole, a.whole > b.whole);
    const long double x = a.real ? static_cast<long double>(a.number) : static_cast<long double>(a.whole);
    const long double y = b.real ? static_cast<long double>(b.number) : static_cast<long double>(b.whole);
    return Sign(x < y, x > y);
}

// Texts in the order of their UTF-8 bytes, which is that of their code points: a UTF-16
// surrogate (of a character above U+FFFF) comes after the units from U+E000 up.
int CompareTexts(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        const auto inCodePointOrder = [](char16_t u) -> char16_t {
            if (u >= 0xD800 && u <= 0xDFFF)
                return char16_t(u + 0x2000);
            if (u >= 0xE000)
                return char16_t(u - 0x800);
            return u;
        };
        x = inCodePointOrder(x);
        y = inCodePointOrder(y);
        return x < y ? -1 : 1;
    }
    return Sign(a.size() < b.size(), a.size() > b.size());
}

// How SQLite's ORDER BY places two stored values under the binary collation: NULL first,
// then numbers by value (whole and real alike), then texts by their characters' code
// points, then blobs by their bytes.
int CompareSortValues(const TSortValue &a, const TSortValue &b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case TSortValue::Null: return 0;
    case TSortValue::Number: return CompareNumbers(a, b);
    case TSortValue::Text: return Sign(a.whole < b.whole, a.whole > b.whole); // ranked by RankTexts
    case TSortValue::Blob: break;
    }
    const QByteArray x = a.value->toByteArray(), y = b.value->toByteArray();
    const int bytes = std::memcmp(x.constData(), y.constData(), std::size_t(std::min(x.size(), y.size())));
    return bytes != 0 ? Sign(bytes < 0, bytes > 0) : Sign(x.size() < y.size(), x.size() > y.size());
}

// A text as a key of RankTexts' table, hashed by its characters mixed in straight: the
// general hash of a text costs more than the look-up it serves.
struct TRankedText {
    QStringView text;
    bool operator==(const TRankedText &other) const { return text == other.text; }
};
size_t qHash(const TRankedText &key, size_t seed = 0)
{
    size_t h = seed;
    for (const QChar c : key.text)
        h = h * 31 + c.unicode();
    return h;
}

void RankTexts(std::vector<TSortValue> &values, std::size_t first, std::size_t stride)
{
    QHash<TRankedText, qint64> ranks;
    for (std::size_t i = first; i < values.size(); i += stride)
        if (values[i].rank == TSortValue::Text)
            ranks.insert({*static_cast<const QString *>(values[i].value->constData())}, 0);
    std::vector<QStringView> distinct;
    distinct.reserve(std::size_t(ranks.size()));
    for (auto it = ranks.cbegin(); it != ranks.cend(); ++it)
        distinct.push_back(it.key().text);
    std::sort(distinct.begin(), distinct.end(), [](QStringView a, QStringView b) { return CompareTexts(a, b) < 0; });
    for (std::size_t r = 0; r < distinct.size(); ++r)
        ranks[{distinct[r]}] = qint64(r);
    for (std::size_t i = first; i < values.size(); i += stride)
        if (values[i].rank == TSortValue::Text)
            values[i].whole = ranks.value({*static_cast<const QString *>(values[i].value->constData())});
}

} // namespace

bool TStagingRead::Read(const QSqlDatabase &common, const QString &table, int forBesKey,
                        const std::vector<const char *> &columns, const std::vector<int> &keys)
{
    m_rows.clear();
    m_rowIds.clear();
    m_nulls.clear();
    m_keys = keys;
    m_outsideTransaction = false;
    m_handle = SqliteDb::handle(common);
    if (!m_handle)
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    std::vector<const char *> keyColumns;
    for (int position : keys)
        keyColumns.push_back(columns[std::size_t(position)]);
    if (!BinaryCollation(m_handle, table, keyColumns))
        return false;

    QStringList names;
    for (const char *column : columns)
        names << QLatin1String(column);
    // Rows that tie come into SQLite's sorter in rowid order (the herd's index keeps rows
    // of the same keys so): the rowid settles ties here. Where the table holds no other
    // herd's rows, they are read in the table's order, which needs no look-up of each row
    // from the index (the plus keeps SQLite from the index, the comparison inside it keeps
    // the column's affinity). The lowest and highest key are a step into the index each.
    // The marks of the database's state are taken before the rows: a change after them
    // shows.
    TStatement onlyHerd(m_handle, QStringLiteral("SELECT (SELECT MIN(IDBFORBES) FROM %1) = ?1 "
                                                 "AND (SELECT MAX(IDBFORBES) FROM %1) = ?1, "
                                                 "d.data_version, s.schema_version "
                                                 "FROM pragma_data_version d, pragma_schema_version s")
                                      .arg(table));
    onlyHerd.bind({forBesKey});
    const bool stepped = onlyHerd.step();
    const bool scan = stepped && onlyHerd.value(0).toLongLong() == 1;
    m_outsideTransaction = sqlite3_get_autocommit(m_handle) != 0;
    m_changes = sqlite3_total_changes64(m_handle);
    m_dataVersion = stepped ? onlyHerd.value(1).toLongLong() : -1;
    m_schemaVersion = stepped ? onlyHerd.value(2).toLongLong() : -1;
    onlyHerd.reset();
    TStatement select(m_handle, QStringLiteral("SELECT %1, rowid FROM %2 WHERE %3")
                                    .arg(names.join(QStringLiteral(", ")), table,
                                         scan ? QStringLiteral("+(IDBFORBES = ?)") : QStringLiteral("IDBFORBES = ?")));
    select.bind({forBesKey});
    const auto positions = std::make_shared<const TRowColumns>(names);
    const int count = int(names.size());
    while (select.step()) {
        TRow row = RowOf(select, positions, count);
        m_rowIds.push_back(select.value(count).toLongLong());
        for (int position : keys)
            m_nulls.push_back(select.isNull(position));
        m_rows.push_back(std::move(row));
    }
    return true;
}

bool TStagingRead::Current() const
{
    // Outside a transaction at the read and now, the connection's own changes count in its
    // total (a change it undid counts too), and another connection's count as a new data
    // version; a table made again counts in the schema's version.
    if (!m_handle || !m_outsideTransaction || !sqlite3_get_autocommit(m_handle) ||
        sqlite3_total_changes64(m_handle) != m_changes)
        return false;
    TStatement marks(m_handle, QStringLiteral("SELECT d.data_version, s.schema_version "
                                              "FROM pragma_data_version d, pragma_schema_version s"));
    return marks.step() && marks.value(0).toLongLong() == m_dataVersion &&
           marks.value(1).toLongLong() == m_schemaVersion && sqlite3_total_changes64(m_handle) == m_changes;
}

std::vector<std::size_t> TStagingRead::Order(const std::vector<TSortKey> &sortBy) const
{
    // Each sort key's place among the keys read, for its NULLs.
    std::vector<std::size_t> at;
    for (const TSortKey &key : sortBy) {
        const auto it = std::find(m_keys.begin(), m_keys.end(), key.position);
        if (it == m_keys.end())
            throw DbError(QStringLiteral("Sorteringen saknar sin kolumn."));
        at.push_back(std::size_t(it - m_keys.begin()));
    }
    const std::size_t keys = sortBy.size();
    // The sort values point into the rows, which stay where they are.
    std::vector<TSortValue> sortValues;
    sortValues.reserve(m_rows.size() * keys);
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (std::size_t k = 0; k < keys; ++k)
            sortValues.push_back(SortValueOf(m_rows[r].at(sortBy[k].position), m_nulls[r * m_keys.size() + at[k]]));
    for (std::size_t k = 0; k < keys; ++k)
        RankTexts(sortValues, k, keys);
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < keys; ++k)
            if (const int c = CompareSortValues(sortValues[i * keys + k], sortValues[j * keys + k]))
                return sortBy[k].descending ? c > 0 : c < 0;
        return m_rowIds[i] < m_rowIds[j];
    });
    return order;
}

std::vector<TRow> TStagingRead::TakeSorted(const std::vector<TSortKey> &sortBy)
{
    const std::vector<std::size_t> order = Order(sortBy);
    std::vector<TRow> rows;
    rows.reserve(m_rows.size());
    for (std::size_t i : order)
        rows.push_back(std::move(m_rows[i]));
    m_rows.clear();
    m_rowIds.clear();
    m_nulls.clear();
    m_handle = nullptr; // the rows are gone: nothing is current any more
    return rows;
}

std::vector<TRow> SortedStagingRows(const QSqlDatabase &common, const QString &table, int forBesKey,
                                    const std::vector<const char *> &columns, const std::vector<int> &sortBy)
{
    TStagingRead read;
    if (!read.Read(common, table, forBesKey, columns, sortBy)) {
        QStringList orderBy;
        for (int position : sortBy)
            orderBy << QLatin1String(columns[std::size_t(position)]);
        return StagingRows(common, table, forBesKey, orderBy.join(QStringLiteral(", ")), columns);
    }
    std::vector<TSortKey> keys;
    for (int position : sortBy)
        keys.push_back({position, false});
    return read.TakeSorted(keys);
}

QString StagingAnimalId(const TRow &row, int association, int sex, int herd, int number, int birthYear)
{
    // A part that is empty counts as 0; a herd stored as a float is rounded.
    const auto part = [&row](int position) { return qRound(NumberOf(row.at(position))); };
    return FormatFodId(part(association), part(herd), part(number), part(birthYear), part(sex));
}

TPassStatement::TPassStatement(const QSqlDatabase &db, QString sql) : m_db(db), m_sql(std::move(sql)) {}

TPassStatement::~TPassStatement() = default;

TStatement &TPassStatement::prepared()
{
    // Prepared at the first run, inside the row's own undo: a statement the database
    // refuses fails the row as its run would.
    if (!m_statement) {
        sqlite3 *handle = SqliteDb::handle(m_db);
        if (!handle || !m_db.isOpen())
            throw DbError(QStringLiteral("Databasen är inte ansluten."));
        m_statement = std::make_unique<TStatement>(handle, m_sql);
    }
    return *m_statement;
}

void TPassStatement::Exec(const QVariantList &values)
{
    TStatement &statement = prepared();
    try {
        statement.bind(values);
        while (statement.step()) {
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
}

bool TPassStatement::First(const QVariantList &values, QVariant &value)
{
    TStatement &statement = prepared();
    bool found = false;
    try {
        statement.bind(values);
        found = statement.step();
        if (found)
            value = statement.value(0);
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return found;
}

bool TPassStatement::FirstRow(const QVariantList &values, std::vector<QVariant> &row)
{
    TStatement &statement = prepared();
    bool found = false;
    try {
        statement.bind(values);
        found = statement.step();
        if (found) {
            const int columns = statement.columnCount();
            row.clear();
            row.reserve(std::size_t(columns));
            for (int c = 0; c < columns; ++c)
                row.push_back(statement.value(c));
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return found;
}

bool TPassStatement::FirstInteger(const QVariantList &values, qint64 &value)
{
    QVariant first;
    if (!First(values, first))
        return false;
    value = first.toLongLong();
    return true;
}

bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work, QString &error)
{
    Exec(herd, QStringLiteral("SAVEPOINT ") + RowSavepoint);
    try {
        work();
    } catch (const TavoError &e) {
        error = e.message();
        // Undo the row and give the savepoint up; the caller's transaction goes on.
        Exec(herd, QStringLiteral("ROLLBACK TO ") + RowSavepoint);
        Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
        return false;
    } catch (...) {
        try {
            Exec(herd, QStringLiteral("ROLLBACK TO ") + RowSavepoint);
            Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
        } catch (const TavoError &) {
        }
        throw;
    }
    // Released rather than kept: thousands of open savepoints would slow every later write.
    Exec(herd, QStringLiteral("RELEASE ") + RowSavepoint);
    return true;
}

bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work)
{
    QString error;
    return TryRow(herd, work, error);
}

TTriggers::TTriggers(const QSqlDatabase &herd)
{
    auto rows = Select(herd, QStringLiteral("SELECT tbl_name FROM main.sqlite_master WHERE type = 'trigger' "
                                            "UNION ALL SELECT tbl_name FROM temp.sqlite_master WHERE type = 'trigger'"));
    while (rows.next())
        m_tables << rows.value(0).toString();
}

bool TTriggers::On(const QString &table) const
{
    // NOCASE folds the ASCII letters alone.
    const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + 32) : c.unicode(); };
    return std::any_of(m_tables.cbegin(), m_tables.cend(), [&](const QString &name) {
        if (name.size() != table.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (fold(name[i]) != fold(table[i]))
                return false;
        return true;
    });
}

bool SingleStatementUndone(const QSqlDatabase &herd, const QString &table, const QStringList &setColumns,
                           const TTriggers *known)
{
    if (known) {
        if (known->On(table))
            return false;
    } else {
        auto triggers = Select(herd,
                               QStringLiteral("SELECT (SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger' "
                                              "AND tbl_name = ? COLLATE NOCASE) + (SELECT COUNT(*) FROM temp.sqlite_master "
                                              "WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE)"),
                               {table, table});
        if (!triggers.next() || triggers.value(0).toInt() != 0)
            return false;
        triggers.finish();
    }
    // The connection's own record of the table: no statement needed.
    sqlite3 *handle = SqliteDb::handle(herd);
    if (!handle)
        return false;
    const QByteArray tableName = table.toUtf8();
    for (const QString &column : setColumns) {
        int notNull = 0;
        if (sqlite3_table_column_metadata(handle, "main", tableName.constData(), column.toUtf8().constData(), nullptr,
                                          nullptr, &notNull, nullptr, nullptr) != SQLITE_OK ||
            notNull)
            return false;
    }
    return true;
}

bool TryStatement(const QSqlDatabase &herd, const std::function<void()> &work, QString &error)
{
    sqlite3 *handle = SqliteDb::handle(herd);
    const bool inTransaction = handle && !sqlite3_get_autocommit(handle);
    try {
        work();
    } catch (const TavoError &e) {
        if (inTransaction && sqlite3_get_autocommit(handle))
            throw;
        error = e.message();
        return false;
    }
    return true;
}

bool NoTriggers(const QSqlDatabase &herd)
{
    auto triggers = Select(herd, QStringLiteral("SELECT (SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'trigger') + "
                                                "(SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'trigger')"));
    return triggers.next() && triggers.value(0).toInt() == 0;
}

bool TryStatement(const QSqlDatabase &herd, const std::function<void()> &work)
{
    QString error;
    return TryStatement(herd, work, error);
}

namespace {

QString Marks(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

TRowWriter::TRowWriter(const QSqlDatabase &herd, const QString &table, const QStringList &keyNames,
                       const QStringList &columnNames, int searchedKeys, const TTriggers *triggers)
    : m_herd(herd), m_singleStatements(SingleStatementUndone(herd, table, columnNames, triggers)),
      m_keyCount(int(keyNames.size()))
{
    QStringList where, sets;
    for (int k = 0; k < int(keyNames.size()); ++k) {
        const QString test = keyNames.at(k) + QStringLiteral(" IS ?");
        // A unary plus on the test keeps SQLite from searching an index by the key, and
        // the comparison inside keeps the column's affinity. The first row of the keys is
        // the same either way: an index keeps the rows of equal keys in rowid order.
        where << (searchedKeys >= 0 && k >= searchedKeys ? QStringLiteral("+(") + test + u')' : test);
    }
    for (const QString &name : columnNames)
        sets << name + QStringLiteral(" = ?");
    m_find = std::make_unique<TPassStatement>(
        herd, QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 1").arg(table, where.join(QStringLiteral(" AND "))));
    m_appendKeys = std::make_unique<TPassStatement>(
        herd, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, keyNames.join(u','), Marks(keyNames.size())));
    m_appendWhole = std::make_unique<TPassStatement>(
        herd, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, (keyNames + columnNames).join(u','), Marks(keyNames.size() + columnNames.size())));
    if (!columnNames.isEmpty())
        m_set = std::make_unique<TPassStatement>(
            herd, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", "))));
    m_values.resize(keyNames.size() + columnNames.size());
    m_keys.resize(keyNames.size());
    m_setValues.resize(columnNames.size() + 1);
}

TRowWriter::~TRowWriter() = default;

bool TRowWriter::find(qint64 &rowId)
{
    for (int k = 0; k < m_keyCount; ++k)
        m_keys[k] = m_values.at(k);
    return m_find->FirstInteger(m_keys, rowId);
}

void TRowWriter::appendKeys()
{
    for (int k = 0; k < m_keyCount; ++k)
        m_keys[k] = m_values.at(k);
    m_appendKeys->Exec(m_keys);
}

void TRowWriter::appendWhole() { m_appendWhole->Exec(m_values); }

void TRowWriter::set(qint64 rowId)
{
    if (!m_set)
        return;
    const qsizetype columns = m_values.size() - m_keyCount;
    for (qsizetype c = 0; c < columns; ++c)
        m_setValues[c] = m_values.at(m_keyCount + c);
    m_setValues[columns] = rowId;
    m_set->Exec(m_setValues);
}

qint64 TRowWriter::lastRowId() const
{
    sqlite3 *handle = SqliteDb::handle(m_herd);
    return handle ? sqlite3_last_insert_rowid(handle) : 0;
}

void TRowWriter::findOrAppendThenSet()
{
    qint64 rowId = 0;
    if (!find(rowId)) {
        appendKeys();
        rowId = lastRowId();
    }
    set(rowId);
}

void TRowWriter::findThenSetOrAppendWhole()
{
    qint64 rowId = 0;
    if (find(rowId))
        set(rowId);
    else
        // The same row as the append of the keys and the setting of the columns after it.
        appendWhole();
}

bool TRowWriter::Write(QString &error)
{
    // A row found takes one statement (the setting of its columns), a new one its append:
    // either is undone by SQLite itself when it fails, so the row needs no savepoint.
    if (m_singleStatements)
        return TryStatement(m_herd, [this] { findThenSetOrAppendWhole(); }, error);
    return TryRow(m_herd, [this] { findOrAppendThenSet(); }, error);
}

bool TRowWriter::Write()
{
    QString error;
    return Write(error);
}

bool TRowWriter::Write(const QVariantList &keys, const QVariantList &columns, QString &error)
{
    qsizetype at = 0;
    for (const QVariant &value : keys)
        m_values[at++] = value;
    for (const QVariant &value : columns)
        m_values[at++] = value;
    return Write(error);
}

bool TRowWriter::Write(const QVariantList &keys, const QVariantList &columns)
{
    QString error;
    return Write(keys, columns, error);
}

bool TRowWriter::WriteKnown(qint64 &rowId)
{
    QString error;
    return TryStatement(m_herd, [&] {
        if (rowId > 0) {
            set(rowId);
            return;
        }
        appendWhole();
        rowId = lastRowId();
    }, error);
}

namespace {

bool WholeNumber(const QVariant &value)
{
    const int type = value.typeId();
    return !value.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
}

} // namespace

QString TAnimalsByRunningNo::First(const QVariant &runningNo, const std::function<bool(const QString &)> &accept)
{
    if (!WholeNumber(runningNo)) {
        auto rows = Select(m_herd, QStringLiteral("SELECT IDFODID FROM dv_indakt WHERE IDBONR = ? ORDER BY IDFODID"),
                           {runningNo});
        while (rows.next()) {
            const QString id = rows.value(0).toString();
            if (accept(id))
                return id;
        }
        return QString();
    }
    if (!m_read) {
        // Only numbers of whole value equal a whole number in the table's comparison.
        auto rows = Select(m_herd, QStringLiteral("SELECT IDBONR, IDFODID FROM dv_indakt WHERE typeof(IDBONR) "
                                                  "IN ('integer', 'real') ORDER BY IDFODID"));
        while (rows.next()) {
            const QVariant number = rows.value(0);
            if (number.typeId() == QMetaType::Double) {
                const double value = number.toDouble();
                if (value != std::floor(value) || std::fabs(value) > 9e15)
                    continue;
            }
            m_ids[number.toLongLong()].push_back(rows.value(1).toString());
        }
        m_read = true;
    }
    const auto it = m_ids.find(runningNo.toLongLong());
    if (it == m_ids.end())
        return QString();
    for (const QString &id : it->second)
        if (accept(id))
            return id;
    return QString();
}

QVariant SireId(const QVariant &herdNumber, const QVariant &number)
{
    if (herdNumber.isNull())
        return {};
    const double value = herdNumber.toDouble();
    // 800000 to 800025 are codes of the service, not herds.
    if (value <= 0 || (value > 799999 && value < 800026))
        return {};
    // A whole number of fewer than 16 digits reads the same as the shortest form with 15
    // significant digits, which costs far more to write.
    const QString text = value < 1e15 && value == std::floor(value) ? QString::number(qint64(value))
                                                                    : QString::number(value, 'g', 15).trimmed();
    bool associationOk = true, herdOk = true;
    int association = 0, herd = 0;
    if (text.size() == 8 || text.size() == 7) {
        // Association and herd as one number; the association's leading zero is lost
        // when the number has seven digits.
        const int associationDigits = text.size() - 6;
        association = text.left(associationDigits).toInt(&associationOk);
        herd = text.mid(associationDigits, 6).toInt(&herdOk);
        if (association == 52)
            association = 0;
    } else {
        herd = text.left(6).toInt(&herdOk);
    }
    if (!associationOk || !herdOk)
        return QVariant(QMetaType::fromType<QString>());
    return FormatSeId(association, herd, number.toInt(), false);
}

QVariant TSireIds::Of(const QVariant &herdNumber, const QVariant &number)
{
    if (herdNumber.isNull())
        return {};
    const std::pair<double, int> key(NumberOf(herdNumber), IntOf(number));
    const auto known = m_ids.constFind(key);
    if (known != m_ids.cend())
        return *known;
    const QVariant id = SireId(herdNumber, number);
    m_ids.insert(key, id);
    return id;
}

} // namespace EventUpdateRows

} // namespace Dravell
