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

// An SQL condition of ours: the text with '?' placeholders, its values in order, and the
// condition as readable text (for display, tests and messages).
struct SqlCondition {
    QString sql;
    QVariantList values;
    QString text;
    bool isEmpty() const { return sql.isEmpty(); }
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
