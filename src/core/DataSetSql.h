#pragma once
// The part the table and the query data set share: a connection, the statement that
// fetches the rows and the server-side filter. Rows are read straight through SQLite's
// own statement interface on the connection's handle (the same library and the same
// connection as QtSql), which keeps a 20,000-row open well inside the time a plain
// QSqlQuery loop takes.
#include "DataSet.h"
#include "DataSetFilter.h"

#include <QSqlDatabase>

#include <optional>
#include <unordered_map>

struct sqlite3_stmt;

// Binds a value to a statement's parameter (1-based) in the form SQLite keeps it:
// Boolean 1/0, dates as ISO text. SQLite's result code.
int SqliteBindVariant(sqlite3_stmt *stmt, int position, const QVariant &value);

// One prepared statement on a connection. Throws DbError with SQLite's text.
class SqliteStatement {
public:
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Binds a value in the form SQLite keeps it: Boolean 1/0, dates as ISO text.
    void bind(int position, const QVariant &value);      // 1-based
    void bind(const QString &name, const QVariant &value); // ":NAME"; unknown names ignored
    void bindAll(const QVariantList &values);
    int parameterCount() const;
    QString parameterName(int position) const;
    // Back to before the first step with no values bound, for the next use.
    void reset();
    // Steps once: true when a row is ready. Throws on error.
    bool step();
    // Runs a statement that returns no rows; the number of rows changed.
    int execute();
    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    // The value of a column converted to the field type's cache form.
    QVariant value(int column, FieldType type) const;
    qint64 int64(int column) const;
    // A number column as value() converts it to a whole number (a code, a count, a
    // number of days) or a real; none for NULL.
    std::optional<int> optionalInt(int column) const;
    std::optional<double> optionalReal(int column) const;
    // The rowid of the connection's last insert.
    qint64 lastInsertRowid() const;
    // A text column's value; texts of up to 7 bytes are shared through the cache, so a
    // code column of 20,000 rows holds a handful of strings.
    using ShortTexts = std::unordered_map<quint64, QVariant>;
    QVariant sharedText(int column, ShortTexts &cache) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    struct sqlite3 *m_db = nullptr;
};

class SqlDataSet : public DataSet {
    Q_OBJECT
public:
    explicit SqlDataSet(QObject *parent = nullptr);

    void setConnection(const QSqlDatabase &db);
    QSqlDatabase connection() const { return m_db; }

    // Server-side filter as an expression of field names and literals ("IDBFORBES =
    // 12003456", "ANLAKT>0", "kdhkat IN (1, 3)"): the rows are selected again with it
    // as a WHERE whose literals are bound values. Replaces a condition set by
    // setServerCondition (a range) and the other way round. On an open data set the
    // rows are fetched again and the first row becomes current.
    void setServerFilter(const QString &expression);
    // Server-side condition in SQL of our own with '?' placeholders and its values
    // (ranges, conditions that name another table).
    void setServerCondition(const SqlCondition &condition);
    // Server-side condition built in code: its fields are columns of the select, its
    // values are bound.
    void setServerCondition(const DataSetCondition &condition);
    // The condition as text ("IDGROUP >= 3 AND IDGROUP <= 3"); empty when none.
    QString serverFilter() const;
    SqlCondition serverCondition() const;
    // The columns of the select with their types, read without fetching a row.
    virtual std::vector<FieldDef> columnDefs();

protected:
    // The SELECT of the rows without the server-side filter, and the binding of its own
    // parameters.
    virtual QString selectText() const = 0;
    virtual void bindSelect(SqliteStatement &) const {}
    // Whether selectText() starts with the rowid as its first column.
    virtual bool selectsRowid() const { return false; }
    void loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows) override;
    void applyServerFilterChange();

    QSqlDatabase m_db;
    QString m_serverExpression;
    SqlCondition m_serverCondition;
};
