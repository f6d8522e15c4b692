#pragma once
// Row helpers of the calving, service and disease update: staging rows read whole, a
// row's write that can be undone on its own, and the find-or-append of a herd row by
// values that may be empty. Table and column names come only from the callers' constants;
// every value is bound.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

namespace Dravell {

namespace GlobalsSql {
class TStatement;
}

namespace EventUpdateRows {

// The service's staging tables of calvings and of events.
inline const QString Calvings = QStringLiteral("dv_b86003");
inline const QString Events = QStringLiteral("dv_b86050");

// The columns of the calvings that the calving passes read, at these positions (the running
// number for the order).
namespace CalvingColumn {
enum : int { DAKALVN, IDFOR, IDKOEN, IDBES, IDONR, IDFAAR, IDKKOEN, IDKOERA, KDFLOSS, KDKANV, KVKALV, KDRAS1F,
             KDRAS2F, FIDTJCENT, FKDTJUR, FIDSTAM, FBETJUR, IDBESF, IDONRF, IDBONR };
}
inline const char *const CalvingColumns[] = {"DAKALVN",   "IDFOR",   "IDKOEN",  "IDBES",   "IDONR",
                                             "IDFAAR",    "IDKKOEN", "IDKOERA", "KDFLOSS", "KDKANV",
                                             "KVKALV",    "KDRAS1F", "KDRAS2F", "FIDTJCENT", "FKDTJUR",
                                             "FIDSTAM",   "FBETJUR", "IDBESF",  "IDONRF",  "IDBONR"};

// The columns of the reproduction events that the event passes read, at these positions;
// the further keys of a service come in a row, from KDHAETYP to KDTJUR.
namespace EventColumn {
enum : int { DAHAE, IDBES, IDONR, IDFAAR, IDBONR, KDFORST, KDNYUPPG, KDBRUNT, KDRAS1TJ, KDRAS2TJ, IDSTAM, BETJUR,
             IDBESTJ, IDONRTJ, KDHAETYP, KDSEMUPP, KDDRSTAT, IDTJCENT, KDTJUR, IDKOEN };
}
inline const char *const EventColumns[] = {"DAHAE",    "IDBES",    "IDONR",    "IDFAAR",   "IDBONR",
                                           "KDFORST",  "KDNYUPPG", "KDBRUNT",  "KDRAS1TJ", "KDRAS2TJ",
                                           "IDSTAM",   "BETJUR",   "IDBESTJ",  "IDONRTJ",  "KDHAETYP",
                                           "KDSEMUPP", "KDDRSTAT", "IDTJCENT", "KDTJUR",   "IDKOEN"};

// The upper-case column names of a staging select and their positions, resolved once for
// all its rows.
class TRowColumns {
public:
    explicit TRowColumns(const QStringList &upperNames);
    // The position of the column; -1 when the select has none.
    int position(const char *column) const;

private:
    std::vector<std::pair<QByteArray, int>> m_sorted; // by name
};

// One staging row by upper-case column name.
struct TRow {
    std::shared_ptr<const TRowColumns> columns;
    std::vector<QVariant> values;
    QVariant value(const char *column) const;
    // The value at the position of a select of named columns.
    const QVariant &at(int position) const { return values[std::size_t(position)]; }
    int intValue(const char *column) const { return value(column).toInt(); }
    bool isNull(const char *column) const { return value(column).isNull(); }
    QDate date(const char *column) const;
};

// The herd's rows of a staging table in the given order (column list of our own), with
// only the named columns, in their order: a pass that reads a few of many columns reads
// them at their positions (TRow::at) and converts no other value.
std::vector<TRow> StagingRows(const QSqlDatabase &common, const QString &table, int forBesKey, const QString &orderBy,
                              const std::vector<const char *> &columns);
template <std::size_t N>
std::vector<TRow> StagingRows(const QSqlDatabase &common, const QString &table, int forBesKey, const QString &orderBy,
                              const char *const (&columns)[N])
{
    return StagingRows(common, table, forBesKey, orderBy, std::vector<const char *>(columns, columns + N));
}

// StagingRows in the order of an ORDER BY of the columns at the positions sortBy, each
// ascending; rows that tie come in the table's row order, as SQLite's sorter keeps them.
// The rows are read in the table's order and sorted here: SQLite's sorter carries every
// column of every row, which costs far more. Where a sort column compares by a collation
// other than the binary one, SQLite sorts them.
std::vector<TRow> SortedStagingRows(const QSqlDatabase &common, const QString &table, int forBesKey,
                                    const std::vector<const char *> &columns, const std::vector<int> &sortBy);
template <std::size_t N>
std::vector<TRow> SortedStagingRows(const QSqlDatabase &common, const QString &table, int forBesKey,
                                    const char *const (&columns)[N], const std::vector<int> &sortBy)
{
    return SortedStagingRows(common, table, forBesKey, std::vector<const char *>(columns, columns + N), sortBy);
}

// A sort key of TStagingRead: the column's position in the read, and its direction.
struct TSortKey {
    int position = 0;
    bool descending = false;
};

// The herd's rows of a staging table read once, in the table's order, for passes that sort
// them each their own way, as SQLite's ORDER BY would: rows that tie keep the table's row
// order. A later pass takes the rows only while they are Current.
class TStagingRead {
public:
    // Reads the rows with the named columns; keys: the positions the rows may be sorted by.
    // False, with nothing read, where a key column compares by a collation other than the
    // binary one (SQLite must sort them).
    bool Read(const QSqlDatabase &common, const QString &table, int forBesKey, const std::vector<const char *> &columns,
              const std::vector<int> &keys);
    template <std::size_t N>
    bool Read(const QSqlDatabase &common, const QString &table, int forBesKey, const char *const (&columns)[N],
              const std::vector<int> &keys)
    {
        return Read(common, table, forBesKey, std::vector<const char *>(columns, columns + N), keys);
    }
    // Whether the table can hold nothing else than was read: the connection was outside a
    // transaction at the read and is now, and neither it nor another connection has
    // changed a row or the schema since.
    bool Current() const;
    const std::vector<TRow> &Rows() const { return m_rows; }
    // The positions of the rows in the order of the sort keys (keys of the read).
    std::vector<std::size_t> Order(const std::vector<TSortKey> &sortBy) const;
    // The rows in that order, taken out of the read.
    std::vector<TRow> TakeSorted(const std::vector<TSortKey> &sortBy);

private:
    std::vector<TRow> m_rows;
    std::vector<qint64> m_rowIds;
    std::vector<int> m_keys;
    std::vector<bool> m_nulls; // per row, per key: whether it holds NULL
    sqlite3 *m_handle = nullptr;
    bool m_outsideTransaction = false;
    qint64 m_changes = 0, m_dataVersion = -1, m_schemaVersion = -1;
};

// The animal of a staging row from the positions of its identity's parts in a select of
// StagingRows: the identity StagingIds::StagingFodId gives for the table whose columns
// they are, without looking the columns up by name.
QString StagingAnimalId(const TRow &row, int association, int sex, int herd, int number, int birthYear);

// One statement of a pass, prepared at its first run and kept until the pass ends, so a
// row's run looks nothing up. Values are bound as by GlobalsSql's Exec and Select, and a
// failure raises the same DbError.
class TPassStatement {
public:
    TPassStatement(const QSqlDatabase &db, QString sql);
    ~TPassStatement();
    TPassStatement(const TPassStatement &) = delete;
    TPassStatement &operator=(const TPassStatement &) = delete;

    // Runs the statement with the values to its end.
    void Exec(const QVariantList &values);
    // Runs a select with the values: the first column of its first row, or false for no row.
    bool First(const QVariantList &values, QVariant &value);
    // The same as a whole number.
    bool FirstInteger(const QVariantList &values, qint64 &value);
    // Runs a select with the values: every column of its first row, or false for no row.
    bool FirstRow(const QVariantList &values, std::vector<QVariant> &row);

private:
    GlobalsSql::TStatement &prepared();

    QSqlDatabase m_db;
    QString m_sql;
    std::unique_ptr<GlobalsSql::TStatement> m_statement;
};

// Runs one row's write in a savepoint of the caller's transaction. A database or
// conversion error undoes the row's write and gives false; the pass goes on.
bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work);
// The same, with the error's text for a message.
bool TryRow(const QSqlDatabase &herd, const std::function<void()> &work, QString &error);

// The triggers of the herd's database (its own and temporary ones) by their tables, read
// once for a pass that asks about them often: the pass itself makes none.
class TTriggers {
public:
    explicit TTriggers(const QSqlDatabase &herd);
    // Whether the database has no trigger at all.
    bool None() const { return m_tables.empty(); }
    // Whether a trigger is on the table, its name compared as SQLite's NOCASE compares it.
    bool On(const QString &table) const;

private:
    QStringList m_tables;
};

// Whether a single statement on the table is undone by SQLite itself when it fails: the
// table has no trigger (a trigger's RAISE(FAIL) keeps what the statement did so far).
// setColumns: the columns a row's write sets after its keys; one of them NOT NULL could
// make an append of the keys alone fail where the append of the whole row would not.
// triggers: the database's triggers as read for the pass; none to ask the database.
bool SingleStatementUndone(const QSqlDatabase &herd, const QString &table, const QStringList &setColumns,
                           const TTriggers *triggers = nullptr);

// Runs one statement of a row that SQLite undoes by itself when it fails, without a
// savepoint. A database error gives false with its text; one that has cost the caller's
// transaction is raised, since nothing after it could be undone any more.
bool TryStatement(const QSqlDatabase &herd, const std::function<void()> &work, QString &error);
bool TryStatement(const QSqlDatabase &herd, const std::function<void()> &work);
// Whether the herd's database has no trigger at all (its own or a temporary one).
bool NoTriggers(const QSqlDatabase &herd);

// Writes the rows of one table with the same key and column names for every row of a
// pass: the first row whose key columns hold the values (an empty value matches an empty
// column), or a new row holding just the keys, takes the columns. Each row runs as a row
// of its own (TryRow); the statements are prepared once for the pass. Where the table
// lets a single statement be undone by SQLite (SingleStatementUndone), a new row is
// appended whole in one statement and no savepoint is taken.
class TRowWriter {
public:
    // searchedKeys: how many of the first keys the look-up may search an index by (all when
    // -1); the others are compared on the rows found. For a table whose index on a later key
    // holds many rows of one value, such as the diseases of one day of the whole herd.
    // triggers: as for SingleStatementUndone.
    TRowWriter(const QSqlDatabase &herd, const QString &table, const QStringList &keyNames,
               const QStringList &columnNames, int searchedKeys = -1, const TTriggers *triggers = nullptr);
    ~TRowWriter();
    // The values of the next row to write: its keys, then its columns, in the order of the
    // names. Set them in place (the list keeps its size) and call Write or WriteKnown.
    QVariantList &Values() { return m_values; }
    // Writes the row of Values(). False when the database refused it; nothing of it is kept.
    bool Write(QString &error);
    bool Write();
    // keys and columns in the order of the names.
    bool Write(const QVariantList &keys, const QVariantList &columns, QString &error);
    bool Write(const QVariantList &keys, const QVariantList &columns);
    // Whether WriteKnown may be used: the writer runs single statements.
    bool TakesKnownRows() const { return m_singleStatements; }
    // Write of the row of Values() for a caller that knows where the row is without
    // looking: rowId is the row's rowid, or 0 when the table has no row of the keys; on
    // return it is the rowid of the row written (0 when a new row was refused).
    bool WriteKnown(qint64 &rowId);

private:
    void findOrAppendThenSet();
    void findThenSetOrAppendWhole();
    bool find(qint64 &rowId);
    void appendKeys();
    void appendWhole();
    void set(qint64 rowId);
    qint64 lastRowId() const;

    QSqlDatabase m_herd;
    bool m_singleStatements = false;
    int m_keyCount = 0;
    std::unique_ptr<TPassStatement> m_find;        // SELECT rowid ... WHERE key IS ? ...
    std::unique_ptr<TPassStatement> m_appendKeys;  // INSERT of the keys alone
    std::unique_ptr<TPassStatement> m_appendWhole; // INSERT of the keys and the columns
    std::unique_ptr<TPassStatement> m_set;         // UPDATE ... WHERE rowid = ?; none without columns
    QVariantList m_values;                         // the row: keys, then columns
    QVariantList m_keys, m_setValues;              // its keys; its columns and then a rowid
};

// The herd's animals by running number for a pass that looks many up, read at the first
// look-up. The pass must not change running numbers or identities meanwhile.
class TAnimalsByRunningNo {
public:
    explicit TAnimalsByRunningNo(const QSqlDatabase &herd) : m_herd(herd) {}
    // The first animal with the running number that the test accepts, in identity order;
    // empty when there is none. The table's own comparison decides which animals have the
    // number: a whole number is found among the whole numbers read, any other value (and
    // no value) is asked of the table.
    QString First(const QVariant &runningNo, const std::function<bool(const QString &)> &accept);

private:
    QSqlDatabase m_herd;
    bool m_read = false;
    std::unordered_map<qint64, std::vector<QString>> m_ids; // in identity order
};

// The sire's national identity of a calf or a service from the sire's herd number (the
// association in front of it when it has eight digits) and number. Nothing to write
// (an invalid QVariant) when the herd number is empty, 0 or below, or one of the
// service's codes 800000-800025; an empty value (NULL) when the number does not convert.
QVariant SireId(const QVariant &herdNumber, const QVariant &number);

// SireId for the rows of a pass: a file names few bulls, each on many rows, so each
// herd number and number is formatted once.
class TSireIds {
public:
    QVariant Of(const QVariant &herdNumber, const QVariant &number);

private:
    // SireId reads the herd number as a double and the number as an int, nothing else.
    QHash<std::pair<double, int>, QVariant> m_ids;
};

} // namespace EventUpdateRows

} // namespace Dravell
