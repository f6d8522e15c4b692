#pragma once
// The filter expressions of the data sets: "KDAKTIV = 'A' AND IDBONR >= 5",
// "(KDKOEN <> 2 OR KVKALV = 0)", "DAUTG = Null", "kdhkat IN (1, 3)", "NOT KDUD = True".
// One parser serves both sides: the client-side filter evaluates the expression on the
// cached rows; the server-side filter turns it into an SQL condition in which every
// literal is a bound value and every field name is a column of the data set, so no text
// of the expression ever becomes SQL of its own.
#include "DataSet.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

// An SQL condition of ours: the text with '?' placeholders, its values in order, and the
// condition as readable text (for display, tests and messages).
struct SqlCondition {
    QString sql;
    QVariantList values;
    QString text;
    bool isEmpty() const { return sql.isEmpty(); }
};

// A condition built in code rather than written as an expression: comparisons of a field
// of ours with a typed value, Null tests, and AND and OR groups of them. Its values stay
// values: the client side compares them with the cached field values (a date as a date),
// the server side binds them as parameters. Input a user typed is parsed into a value
// first and never becomes part of a condition's text.
class DataSetCondition {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    enum class Kind { All, None, Compare, IsNull, NotNull, And, Or, Not };

    // No condition: every row passes.
    DataSetCondition() = default;
    static DataSetCondition Compare(const QString &field, Op op, const QVariant &value);
    static DataSetCondition IsNull(const QString &field);
    static DataSetCondition NotNull(const QString &field);
    // An AND group: every term must hold; without terms every row passes.
    static DataSetCondition AllOf(std::vector<DataSetCondition> terms);
    // An OR group: one term must hold; without terms no row passes.
    static DataSetCondition AnyOf(std::vector<DataSetCondition> terms);
    static DataSetCondition Not(DataSetCondition term);
    // field = one of the values (an OR group of equalities; no values: no row).
    static DataSetCondition In(const QString &field, const QVariantList &values);

    // Adds a term with AND: the condition becomes an AND group holding it and the term.
    DataSetCondition &And(DataSetCondition term);

    // Whether the condition lets every row pass without testing anything.
    bool IsEmpty() const { return m_kind == Kind::All; }
    Kind kind() const { return m_kind; }
    const QString &field() const { return m_field; }
    Op op() const { return m_op; }
    const QVariant &value() const { return m_value; }
    const std::vector<DataSetCondition> &terms() const { return m_terms; }
    // The condition as readable text, for display, tests and messages:
    // "KDAKTIV = 'U' AND (KDKOEN <> 2 OR KVKALV > 0)".
    QString Text() const;

private:
    Kind m_kind = Kind::All;
    QString m_field;
    Op m_op = Op::Eq;
    QVariant m_value;
    std::vector<DataSetCondition> m_terms;
};

class DataSetFilter {
public:
    struct FieldRef {
        int index = -1;
        FieldType type = FieldType::Unknown;
        QString name; // the field's own spelling
    };
    // Finds a field by the name written in the expression; index -1 when unknown.
    using Resolver = std::function<FieldRef(const QString &name)>;
    // Reads the value of a field of the row being tested.
    using ValueReader = std::function<QVariant(int fieldIndex)>;

    // Parses the expression. Throws DbError for a syntax error or an unknown field and
    // ConvertError for a literal that does not fit its field's type.
    static std::shared_ptr<const DataSetFilter> parse(const QString &expression, const Resolver &resolve);
    // The filter of a condition built in code. Throws DbError for an unknown field and
    // ConvertError for a value that does not fit its field's type.
    static std::shared_ptr<const DataSetFilter> fromCondition(const DataSetCondition &condition,
                                                              const Resolver &resolve);

    // Client side: Null equals Null and sorts below every value (so "KDUD <> 'True'"
    // keeps rows where KDUD is Null); text compares in Swedish order, case-sensitively.
    bool matches(const ValueReader &value) const;

    // Server side: the condition with bound values; column names are quoted as the
    // resolver spelled them. Comparisons follow SQL rules (Null matches nothing but
    // IS NULL); text order comparisons use the Swedish collation.
    SqlCondition toSql() const;

    struct Node;
    ~DataSetFilter();

private:
    DataSetFilter() = default;
    std::unique_ptr<Node> m_root;
    QString m_text;
};

// Quotes an SQL identifier of ours ("name", inner quotes doubled); "Common.x" becomes
// "Common"."x".
QString QuoteSqlIdentifier(const QString &name);
