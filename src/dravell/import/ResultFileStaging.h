#pragma once
// A staging table as the reader of the result file writes it: one row at a time filled in
// a buffer of the table's columns and stored by an insert that stays prepared for the
// whole read. Nothing of a stored row stays in memory, and no row is read back: the
// staging tables are only appended to while a file is read, and the update run reads them
// from the database afterwards.
//
// Values are held the way a data set holds them (DataSet.h): converted to the column's
// type when set, an empty text as Null, and bound as a data set binds them (Boolean 1/0,
// dates as ISO text), so the stored rows are the same whichever way they were written.
#include "DataSet.h"
#include "Errors.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Dravell {

namespace ResultFile {

// One value of the row being filled, kept in its own type: the reader sets and tests
// tens of thousands of them per file. A value of a type the staging columns never take
// (a time stamp, bytes) is kept as the variant it came as.
struct StagingValue {
    enum class Kind : quint8 { Null, Integer, Real, Boolean, Date, Text, Other };
    Kind kind = Kind::Null;
    qint64 integer = 0; // Integer, Boolean (1/0)
    double real = 0;
    QDate date;
    QString text;
    std::shared_ptr<const QVariant> other; // shared: rare, and the row's cells stay light

    static StagingValue ofInteger(qint64 value);
    static StagingValue ofReal(double value);
    static StagingValue ofDate(const QDate &value);
    static StagingValue ofText(QString value);
    static StagingValue fromVariant(const QVariant &value);
    bool isNull() const { return kind == Kind::Null; }
    QVariant toVariant() const;
    // As the variant of the value converts (QVariant::toLongLong, toDouble). The record
    // conditions ask for the integer of a cell many times a record: an integer at once.
    qint64 toInteger() const { return kind == Kind::Integer || kind == Kind::Boolean ? integer : otherToInteger(); }
    double toReal() const;

private:
    qint64 otherToInteger() const;
};

// The failure of a row stored after its line was read (StagingTable::queueRow): SQLite's
// text, and the tag the row was queued with.
class QueuedRowError : public DbError {
public:
    QueuedRowError(const QString &message, int tag) : DbError(message), tag(tag) {}
    int tag;
};

class StagingTable {
public:
    // The rows queueRow keeps before it stores them with one insert.
    static constexpr int BatchRows = 16;

    // Reads the table's columns; a table the database lacks throws DbError.
    StagingTable(const QSqlDatabase &db, const QString &tableName);
    ~StagingTable();
    StagingTable(const StagingTable &) = delete;
    StagingTable &operator=(const StagingTable &) = delete;

    const QString &tableName() const { return m_tableName; }
    int fieldCount() const { return int(m_columns.size()); }
    // Column position by name (case ignored), -1 when the table has no such column.
    int fieldIndex(const QString &name) const;

    // The row being filled: Null in every column until set.
    const StagingValue &cell(int field) const { return m_row[size_t(field)]; }
    QVariant value(int field) const { return m_row[size_t(field)].toVariant(); }
    // Unknown names throw DbError "Field '<name>' not found."
    QVariant value(const QString &name) const;
    // Converted to the column's type as a data set converts it (ConvertError when it
    // does not convert).
    void setValue(int field, StagingValue &&value);
    void setValue(int field, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);
    // The kinds a record's fields give, set in place with the same conversion: no value
    // is built and moved per field, and a text reuses the cell's buffer from row to row.
    // Inline: a record sets tens of columns, mostly numbers into columns of their kind.
    Q_ALWAYS_INLINE void setInteger(int field, qint64 value)
    {
        StagingValue &cell = cellToSet(field);
        const StagingValue::Kind native = m_native[size_t(field)];
        if (native == StagingValue::Kind::Integer) {
            cell.kind = StagingValue::Kind::Integer;
            cell.integer = value;
        } else if (native == StagingValue::Kind::Real) {
            // A whole number into a float column, as the column's form makes it.
            cell.kind = StagingValue::Kind::Real;
            cell.real = double(value);
        } else {
            cell.kind = StagingValue::Kind::Integer;
            cell.integer = value;
            formCell(field);
        }
    }
    Q_ALWAYS_INLINE void setReal(int field, double value)
    {
        StagingValue &cell = cellToSet(field);
        cell.kind = StagingValue::Kind::Real;
        cell.real = value;
        if (m_native[size_t(field)] != StagingValue::Kind::Real) formCell(field);
    }
    void setDate(int field, const QDate &value);
    void setText(int field, QStringView value);
    // A text of Latin-1 bytes.
    void setLatin1Text(int field, QByteArrayView value);
    void setNull(int field);

    // Stores the row as filled and starts an empty one. A column left empty gets its
    // default. Throws DbError with SQLite's text when the insert fails (the row stays).
    void insertRow();
    // Starts an empty row without storing the one filled.
    void clearRow();

    // Keeps the row as filled for a later store and starts an empty one. Every BatchRows
    // rows go in with one insert of that many rows: an insert's own work (its cursors, its
    // record buffer, its halt) costs about as much as a row's, so this saves most of it.
    // A table with defaults or a row holding a variant is stored at once, after the rows
    // kept before it. The rows of a table are stored in the order they were queued, and a
    // failure throws QueuedRowError with the tag of the first row that fails (later rows
    // are let go of).
    void queueRow(int tag);
    // Stores the rows kept; the same failure.
    void storeQueued();
    // Lets go of the rows kept without storing them.
    void dropQueued() { m_queuedCount = 0; }
    bool hasQueued() const { return m_queuedCount > 0; }

    // Deletes the rows of the herd key, only the males' (KDKOEN 1) when malesOnly; false
    // when the delete fails.
    bool deleteHerdRows(qint64 herdKey, bool malesOnly);
    // Whether a row holds these values in these columns (all given columns equal).
    bool holdsRow(const std::vector<int> &fields, const std::vector<qint64> &values);

private:
    struct Column {
        QString name;
        QString quoted; // the name as SQL writes it, once asked for
        FieldType type = FieldType::Text;
        bool hasDefault = false;
    };
    // What a parameter was last bound to. A binding outlives the statement's reset, so a
    // column that holds the value of the row before (the herd key, a test's date, an empty
    // column) is not bound again.
    struct Bound {
        static constexpr int Unknown = -1;
        int kind = Unknown; // the StagingValue::Kind bound, Unknown before the first bind
        qint64 bits = 0;    // the integer, the double's bits or the date's day
    };
    // A prepared statement and the fields bound to its parameters, in order.
    struct Statement {
        sqlite3_stmt *handle = nullptr;
        std::vector<int> fields;
        bool everyField = false; // fields are all the row's, in order
        std::vector<Bound> bound;
        // Per parameter: the text it is bound to, which outlives the step and stays as it
        // is while the binding stands.
        std::vector<std::string> buffers;
    };
    // The cell of a field about to be set; DbError when out of range.
    Q_ALWAYS_INLINE StagingValue &cellToSet(int field)
    {
        if (size_t(unsigned(field)) >= m_row.size()) outOfRange(); // a negative field too
        return m_row[size_t(field)];
    }
    [[noreturn]] static void outOfRange();
    // Puts the cell's value in the form its column keeps; formText for a text just set.
    void formCell(int field);
    void formText(int field, StagingValue &cell);
    const QString &quotedColumn(int field);
    Statement &insertStatement();
    // The insert of BatchRows rows of every column; null when the database refused it.
    Statement *batchStatement();
    // Binds a row's values to the statement's parameters first + 1 on (in its fields'
    // order); false when a bind fails.
    bool bindRow(Statement &statement, const std::vector<StagingValue> &row, size_t first);
    template <bool EveryField>
    bool bindValues(Statement &statement, const std::vector<StagingValue> &row, size_t first);
    // Stores the queued rows from the first one by one; throws the first failure.
    void storeQueuedOneByOne(int count);
    sqlite3_stmt *prepare(const QString &sql);
    // Throws SQLite's message of the statement's failure and resets the statement.
    [[noreturn]] void fail(sqlite3_stmt *st) const;

    sqlite3 *m_db = nullptr;
    QString m_tableName;
    QString m_quotedName;
    std::vector<Column> m_columns;
    std::unordered_map<std::string, int> m_asciiColumns; // by lower-case name; empty: ask each column
    // Per column: the kind of number it keeps as set (Integer for an integer column or
    // one of no declared type, Real for a float), Null when it converts every number.
    std::vector<StagingValue::Kind> m_native;
    std::vector<int> m_defaulted; // columns with a default: written only when they hold a value
    std::vector<StagingValue> m_row;
    bool m_heldOther = false; // whether a cell of the row may hold a variant
    // The inserts by the set of defaulted columns written (one byte per such column);
    // a table without defaults has one.
    std::unordered_map<QByteArray, Statement> m_inserts;
    QByteArray m_written;
    Statement *m_onlyInsert = nullptr; // the insert of a table without defaults
    std::vector<sqlite3_stmt *> m_statements; // every statement prepared, finalized at the end
    // queueRow's rows (whole rows, swapped with the one being filled) and their tags.
    std::vector<std::vector<StagingValue>> m_queued;
    std::vector<int> m_queuedTags;
    int m_queuedCount = 0;
    std::unique_ptr<Statement> m_batch;
    bool m_batchRefused = false;
    sqlite3_stmt *m_deleteHerd = nullptr;
    sqlite3_stmt *m_deleteMales = nullptr;
    std::unordered_map<QByteArray, sqlite3_stmt *> m_lookups; // holdsRow's by its columns
    std::vector<int> m_lastLookupFields; // the columns of the last look-up, and its statement
    sqlite3_stmt **m_lastLookup = nullptr;
};

} // namespace ResultFile

} // namespace Dravell
