#pragma once
// Small statement helpers of Dravell's settings object: every value is bound, every
// failure raises DbError with the database's text.
//
// While a TStatementScope of a connection lives (the update run holds one for each of
// its connections), Select and Exec on that connection keep their statements prepared
// from call to call and run them straight on SQLite's own interface, binding and reading
// values the way QtSql does; outside a scope they run through QSqlQuery.
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace Dravell {

class TColumnIndex;
class TNamedRow;
class TRowValues;

namespace GlobalsSql {

// The six display flags of BESVAR, in the order of TGlobals::ShowFlags.
inline constexpr const char *ShowFlagColumns[6] = {"KDSKVIFST", "KDSKVIPML", "KDSKVISJK",
                                                   "KDSAMIFST", "KDSAMIPML", "KDSAMISJK"};

struct TStatementPool;

// One statement prepared on a connection's SQLite handle. Values are bound and read in the
// forms QtSql's SQLite driver uses, so that code reading them sees no difference.
class TStatement {
public:
    TStatement(sqlite3 *db, const QString &sql);
    ~TStatement();
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    void bind(const QVariantList &values);
    // True when a row is ready; throws DbError on failure.
    bool step();
    void reset();
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const;
    QVariant value(int column) const;
    // The values of the first count columns appended in order, as value gives each.
    void appendValues(std::vector<QVariant> &values, int count) const;
    void appendValues(TRowValues &values, int count) const;
    bool isNull(int column) const;
    int changes() const;

private:
    // A column's last text of appendValues, as read and as given.
    struct TLastText {
        std::string bytes;
        QString text;
        bool read = false;
    };
    // What a parameter holds. Its value stays from run to run (a reset leaves it), and
    // most runs bind much of what the last one bound (the herd, the test, an animal's
    // identity over its rows): a value that binds as the one held is not bound again.
    struct TParameter {
        enum Kind { Unknown, Null, Whole, Real, Text, Date };
        Kind kind = Unknown;
        quint64 bits = 0; // a whole number, a real's bits or a date's Julian day
        QString text;     // of Text, holding its own characters
        // The UTF-8 bytes of the parameter's text, bound in place: they live until the
        // parameter is bound again or the statement is finalized.
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        char *room(size_t size);
    };

    // A text column's text as readValue gives it, shared with the column's last text
    // when the bytes are the same.
    const QString &sharedText(int column, sqlite3_value *value) const;
    template <class Values>
    void appendTo(Values &values, int count) const;
    int bindText(int parameter, QStringView text);
    int bindUtf8(int parameter, const char *bytes, size_t size);
    int bindNull(TParameter &held, int parameter);
    int bindWhole(TParameter &held, int parameter, qint64 whole);
    int bindWholeAnew(TParameter &held, int parameter, qint64 whole);
    int bindReal(TParameter &held, int parameter, double real);
    int bindString(TParameter &held, int parameter, const QString &text);
    int bindStringAnew(TParameter &held, int parameter, const QString &text);
    int bindDate(TParameter &held, int parameter, const QDate &date, const QVariant &value);
    int bindOther(TParameter &held, int parameter, const QVariant &v, int type);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    // The columns' names as read for the statement's current preparation (SQLite prepares
    // it anew when the schema changes), and the position each name asked for was found at.
    mutable QHash<QString, int> m_foldedColumns; // case-folded name: its first column
    mutable QHash<QString, int> m_askedColumns;
    mutable int m_namesPreparation = -1;
    mutable std::vector<TLastText> m_lastTexts;
    std::vector<TParameter> m_parameters;
};

// A connection's free statements of one text.
using TFreeStatements = std::vector<std::unique_ptr<TStatement>>;

// The rows of a select, positioned before the first. A statement lent by a scope goes
// back to it, reset, when the rows end their life.
class TRows {
public:
    explicit TRows(QSqlQuery query);
    TRows(std::unique_ptr<TStatement> statement, std::weak_ptr<TStatementPool> pool, TFreeStatements *free,
          QString sql, QSqlDatabase db, QVariantList values);
    ~TRows();
    TRows(TRows &&other) noexcept;
    TRows &operator=(TRows &&other) noexcept;
    TRows(const TRows &) = delete;
    TRows &operator=(const TRows &) = delete;

    bool next();
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    bool isNull(int column) const;
    QSqlRecord record() const;
    // The names of the columns, in upper case: the keys of rows read by name.
    QStringList upperColumnNames() const;
    // The columns by their upper-case names, for the rows of this select to share.
    std::shared_ptr<TColumnIndex> columnIndex() const;
    // The current row over the index of columnIndex (or one of the same columns): each
    // column goes to its position.
    TNamedRow namedRow(const std::shared_ptr<TColumnIndex> &index) const;
    // The current row's values of the first count columns appended in order, as namedRow
    // reads them.
    void appendValues(TRowValues &values, int count) const;
    // Lets go of the statement's read before the rows end their life.
    void finish();
    // Hands the rows over as a query of their own (run again when they came from a scope).
    operator QSqlQuery() &&;

private:
    void giveBack();

    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<TStatement> m_statement;
    std::weak_ptr<TStatementPool> m_pool;
    // The pool's entry of the text, which the statement goes back to while the pool lives.
    TFreeStatements *m_free = nullptr;
    QString m_sql;
    QSqlDatabase m_db;
    QVariantList m_values;
    bool m_onRow = false;
};

// Keeps Select's and Exec's statements of one connection prepared while it lives.
// Scopes of the same connection nest; the outermost one frees the statements.
class TStatementScope {
public:
    explicit TStatementScope(const QSqlDatabase &db);
    ~TStatementScope();
    TStatementScope(const TStatementScope &) = delete;
    TStatementScope &operator=(const TStatementScope &) = delete;

private:
    std::shared_ptr<TStatementPool> m_pool;
    bool m_owner = false;
};

// Runs the select and returns its rows positioned before the first.
TRows Select(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs a statement that returns no rows; the number of rows it changed.
int Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// A date column's value; a null date for NULL, an empty text or anything that is no date.
QDate DateOf(const QVariant &value);
// A date as the value bound to SQL: NULL for a null date.
QVariant Bound(const QDate &date);
// Writes the date as a kept statement binds it and a date column stores it (yyyy-MM-dd) at
// out, which has room for ten bytes; the place after it, or nullptr for a year outside
// 1-9999, which Qt's own formatting is left to write.
char *PutIsoDate(char *out, const QDate &date);
// Bound value of a Boolean column.
inline QVariant Flag(bool on) { return on ? 1 : 0; }
// a later than b, a null date counting as the earliest of all.
inline bool Later(const QDate &a, const QDate &b)
{
    return a.isValid() && (!b.isValid() || a > b);
}

} // namespace GlobalsSql

} // namespace Dravell
