/*
 * Builds one tree of nodes from either a filter expression or a DataSetCondition, and then uses
 * that tree to test cached rows or to write an SQL condition with bound values. Expression text
 * goes through tokenize and the recursive Parser, while a condition built in code goes through
 * conditionNode. Both ways look up field names and convert compared values to the field's type
 * while the tree is built, so a bad name or value stops the build before any row is read. After
 * that evalNode and toSqlNode just read the tree, and a filter without a root lets every row pass
 * and gives empty SQL.
 */
#include "DataSetFilter.h"

#include "Errors.h"

#include <QLocale>

namespace {

// Keywords have no kind of their own: AND, NULL and the rest arrive as Name, and the parser
// recognises them with isKeyword where the grammar allows them.
enum class Tok { End, Name, Number, String, Op, LParen, RParen, Comma };

// The text of a String or a delimited Name holds the content without its quotes or brackets. The
// position counts from 0, and the error messages add 1 to it.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Splits the whole text before parsing starts. The list ends with an End token placed at the
// length of the text, so the parser can look at the next token without a bounds check, and an
// expression that stops too early is reported just behind its last character.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    auto error = [&](int at) {
        return DbError(QStringLiteral("Filter expression incorrect: %1 (at position %2)").arg(s).arg(at + 1));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('\'')) {
            ++i;
            QString text;
            for (;;) {
                if (i >= n) throw error(t.pos);
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote inside a string stands for one quote: 'it''s' gives the text
                    // it's. This test must come before the one that ends the string, or the string
                    // would stop at the first of the two.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { text += QLatin1Char('\''); i += 2; continue; }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            t.kind = Tok::String;
            t.text = text;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) ++j;
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // The character ^ may stand inside a plain name but cannot begin one.
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('^'))) ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            // Between brackets or double quotes a name may hold spaces and other signs, and it is
            // taken as written up to the first closing sign. There is no way to escape that sign
            // inside the name.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int j = int(s.indexOf(close, i + 1));
            if (j < 0) throw error(i);
            t.kind = Tok::Name;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == QLatin1Char('(')) { t.kind = Tok::LParen; ++i; }
        else if (c == QLatin1Char(')')) { t.kind = Tok::RParen; ++i; }
        else if (c == QLatin1Char(',')) { t.kind = Tok::Comma; ++i; }
        else if (c == QLatin1Char('=')) { t.kind = Tok::Op; t.text = QStringLiteral("="); ++i; }
        else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
            QString op(c);
            // The second character is joined for <=, >=, != and <>. A lone ! is refused below, and
            // != is rewritten to <>, so later code has a single spelling of "not equal" to test
            // for.
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>')))) {
                op += s[i + 1];
                ++i;
            }
            ++i;
            if (op == QLatin1String("!")) throw error(t.pos);
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            t.kind = Tok::Op;
            t.text = op;
        } else {
            throw error(i);
        }
        out << t;
    }
    Token end;
    end.pos = n;
    out << end;
    return out;
}

// Tests the kind as well as the text, so the quoted string 'Null' stays a string while the bare
// word null, in any case, is the keyword.
bool isKeyword(const Token &t, const char *word)
{
    return t.kind == Tok::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// The layout of kids depends on the kind: And, Or and Compare have two, left then right; Not and
// IsNull have one; In has the tested operand first and the list items from index 1. evalNode and
// toSqlNode index kids without checking, so code that creates a node must keep to this and must
// set kind, which has no initial value of its own.
struct DataSetFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull, In, Literal, Field } kind;
    QString op;                              // Compare
    bool negate = false;                     // IsNull (IS NOT NULL), In (NOT IN)
    std::vector<std::unique_ptr<Node>> kids; // operands
    QVariant value;                          // Literal, converted to the field type when compared with one
    FieldRef field;                          // Field
};

namespace {

using Node = DataSetFilter::Node;

// Each level of precedence has its own method, and the one that binds more loosely calls the one
// that binds more tightly: OR, then AND, then NOT, then a single comparison. So "A = 1 OR B = 2
// AND C = 3" is read as A = 1 OR (B = 2 AND C = 3). The resolver is held by reference and must
// outlive the parser.
class Parser {
public:
    Parser(const QString &text, const DataSetFilter::Resolver &resolve)
        : m_text(text), m_toks(tokenize(text)), m_resolve(resolve) {}

    std::unique_ptr<Node> parseAll()
    {
        // A complete condition may be followed by nothing but the end. Without this check the tail
        // of "A = 1 B = 2" would be dropped silently.
        auto n = parseOr();
        if (peek().kind != Tok::End) fail(peek());
        return n;
    }

private:
    [[noreturn]] void fail(const Token &t) const
    {
        throw DbError(QStringLiteral("Filter expression incorrect: %1 (at position %2)").arg(m_text).arg(t.pos + 1));
    }
    // The token list does not change after construction, so a reference from peek stays valid when
    // take moves on.
    const Token &peek() const { return m_toks[m_pos]; }
    Token take() { return m_toks[m_pos++]; }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    // The loop groups from the left: a OR b OR c becomes (a OR b) OR c, which keeps the tests in
    // the order they were written.
    std::unique_ptr<Node> parseOr()
    {
        auto n = parseAnd();
        while (isKeyword(peek(), "OR")) {
            take();
            n = binary(Node::Or, std::move(n), parseAnd());
        }
        return n;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto n = parseNot();
        while (isKeyword(peek(), "AND")) {
            take();
            n = binary(Node::And, std::move(n), parseNot());
        }
        return n;
    }

    // NOT covers the whole comparison after it, because parsePrimary reads operand, operator and
    // operand together: "NOT KDUD = True" negates the comparison, not the field. Calling itself
    // lets NOT be repeated.
    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword(peek(), "NOT")) {
            take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->kids.push_back(parseNot());
            return n;
        }
        return parsePrimary();
    }

    // Reads a parenthesised condition or one test: IS NULL, IN or a comparison. A field or literal
    // alone is not accepted as a condition, so "KDUD" must be written "KDUD = True".
    std::unique_ptr<Node> parsePrimary()
    {
        if (peek().kind == Tok::LParen) {
            // A parenthesis opens a sub-expression.
            take();
            auto n = parseOr();
            if (peek().kind != Tok::RParen) fail(peek());
            take();
            return n;
        }
        auto left = parseOperand();
        const Token &t = peek();
        if (isKeyword(t, "IS")) {
            take();
            auto n = std::make_unique<Node>();
            n->kind = Node::IsNull;
            if (isKeyword(peek(), "NOT")) { take(); n->negate = true; }
            if (!isKeyword(peek(), "NULL")) fail(peek());
            take();
            n->kids.push_back(std::move(left));
            return n;
        }
        bool notIn = false;
        // NOT is consumed here just when IN follows; otherwise it stays the current token and
        // fails the operator check below. Looking one token further is within the list, since the
        // End token comes after every name.
        if (isKeyword(t, "NOT") && isKeyword(m_toks[m_pos + 1], "IN")) { take(); notIn = true; }
        if (isKeyword(peek(), "IN")) {
            take();
            if (peek().kind != Tok::LParen) fail(peek());
            take();
            auto n = std::make_unique<Node>();
            n->kind = Node::In;
            n->negate = notIn;
            n->kids.push_back(std::move(left));
            for (;;) {
                // At least one item is needed, because parseOperand refuses a closing parenthesis.
                // Fields are refused as items, so the list holds constants.
                auto item = parseOperand();
                if (item->kind != Node::Literal) fail(peek());
                n->kids.push_back(std::move(item));
                if (peek().kind == Tok::Comma) { take(); continue; }
                if (peek().kind != Tok::RParen) fail(peek());
                take();
                break;
            }
            convertLiterals(*n);
            return n;
        }
        if (t.kind != Tok::Op) fail(t);
        const QString op = take().text;
        auto right = parseOperand();
        // The keyword NULL gives an invalid QVariant, and that is what marks a Null literal here.
        // Strings, numbers and Booleans are valid variants.
        const bool leftNull = left->kind == Node::Literal && left->value.isNull() && !left->value.isValid();
        const bool rightNull = right->kind == Node::Literal && !right->value.isValid();
        if ((leftNull || rightNull) && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
            // "X = Null" is how the programs ask for an empty field.
            auto n = std::make_unique<Node>();
            n->kind = Node::IsNull;
            n->negate = op == QLatin1String("<>");
            // Keeps the side that is not the Null literal, so "Null = DAUTG" and "DAUTG = Null"
            // give the same node. An ordering such as < with Null is not rewritten and stays a
            // Compare.
            n->kids.push_back(rightNull ? std::move(left) : std::move(right));
            return n;
        }
        auto n = binary(Node::Compare, std::move(left), std::move(right));
        n->op = op;
        convertLiterals(*n);
        return n;
    }

    // Takes the token before looking at its kind. At the end of the text this moves past the End
    // token, which does no harm because fail throws at once.
    std::unique_ptr<Node> parseOperand()
    {
        const Token t = take();
        auto n = std::make_unique<Node>();
        n->kind = Node::Literal;
        switch (t.kind) {
        case Tok::String: n->value = t.text; return n;
        case Tok::Number: {
            bool ok = false;
            // The point decides the type: 5 becomes a 64-bit integer and 5.0 a double. An integer
            // too large for 64 bits leaves ok false and is reported as an error at its position.
            if (t.text.contains(QLatin1Char('.'))) n->value = t.text.toDouble(&ok);
            else n->value = t.text.toLongLong(&ok);
            if (!ok) fail(t);
            return n;
        }
        case Tok::Name:
            if (isKeyword(t, "NULL")) { n->value = QVariant(); return n; }
            if (isKeyword(t, "TRUE")) { n->value = true; return n; }
            if (isKeyword(t, "FALSE")) { n->value = false; return n; }
            if (isKeyword(t, "AND") || isKeyword(t, "OR") || isKeyword(t, "NOT") || isKeyword(t, "IN") || isKeyword(t, "IS"))
                fail(t);
            n->kind = Node::Field;
            // The name is looked up once, while parsing. Each row test then uses the stored index,
            // and the SQL uses the spelling the resolver returned.
            n->field = m_resolve(t.text);
            if (n->field.index < 0)
                throw DbError(QStringLiteral("Field '%1' not found.").arg(t.text));
            return n;
        default: fail(t);
        }
    }

    // A literal compared with a field takes the field's type, so 'True' means true for a
    // Boolean field and '2024-05-01' a date for a date field.
    static void convertLiterals(Node &n)
    {
        // The field may stand on either side, so "5 <= IDBONR" is converted like "IDBONR >= 5".
        // Without a field the literals keep the types they were read with, and between two fields
        // there is nothing to convert.
        const Node *fieldNode = nullptr;
        for (auto &k : n.kids)
            if (k->kind == Node::Field) { fieldNode = k.get(); break; }
        if (!fieldNode) return;
        for (auto &k : n.kids)
            if (k->kind == Node::Literal) k->value = DataSet::convertValue(fieldNode->field.type, k->value);
    }

    QString m_text;
    QList<Token> m_toks;
    int m_pos = 0;
    const DataSetFilter::Resolver &m_resolve;
};

// A field has its declared type; a literal's type is read from the variant it holds. Anything not
// listed, a Null literal included, counts as Text.
FieldType operandType(const Node &n)
{
    if (n.kind == Node::Field) return n.field.type;
    switch (n.value.typeId()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::LongLong: case QMetaType::Int: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::Text;
    }
}

QVariant evalOperand(const Node &n, const DataSetFilter::ValueReader &read)
{
    return n.kind == Node::Field ? read(n.field.index) : n.value;
}

// Walks the tree for one row and reads field values through the reader as they are needed. AND and
// OR stop as soon as the left side decides, so fields on the right may not be read at all.
bool evalNode(const Node &n, const DataSetFilter::ValueReader &read)
{
    switch (n.kind) {
    case Node::And: return evalNode(*n.kids[0], read) && evalNode(*n.kids[1], read);
    case Node::Or: return evalNode(*n.kids[0], read) || evalNode(*n.kids[1], read);
    case Node::Not: return !evalNode(*n.kids[0], read);
    // The comparison with negate turns the result round for IS NOT NULL: a Null value gives true
    // != true, which is false.
    case Node::IsNull: return evalOperand(*n.kids[0], read).isNull() != n.negate;
    case Node::In: {
        const QVariant v = evalOperand(*n.kids[0], read);
        const FieldType type = operandType(*n.kids[0]);
        // The list starts at index 1, since index 0 is the tested operand. The first equal item
        // decides: true for IN, false for NOT IN.
        for (size_t i = 1; i < n.kids.size(); ++i)
            if (DataSet::compareValues(type, v, n.kids[i]->value, false) == 0) return !n.negate;
        return n.negate;
    }
    case Node::Compare: {
        // The left field's type rules if there is one, otherwise the type of the right side. For
        // "5 < IDBONR" that is the type of IDBONR, and for two literals the type of the right one.
        const FieldType type = n.kids[0]->kind == Node::Field ? operandType(*n.kids[0]) : operandType(*n.kids[1]);
        const int c = DataSet::compareValues(type, evalOperand(*n.kids[0], read), evalOperand(*n.kids[1], read), false);
        const QString &op = n.op;
        if (op == QLatin1String("=")) return c == 0;
        if (op == QLatin1String("<>")) return c != 0;
        if (op == QLatin1String("<")) return c < 0;
        if (op == QLatin1String("<=")) return c <= 0;
        if (op == QLatin1String(">")) return c > 0;
        // What remains is >=. Both tokenize and conditionOpText yield just the six operators
        // handled here, so a new operator needs its own line above or it would act as >=.
        return c >= 0;
    }
    // A literal stands as a condition of its own when it comes from constantNode: true passes
    // every row, false none.
    case Node::Literal: return n.value.toBool();
    case Node::Field: return read(n.field.index).toBool();
    }
    return false;
}

// The value as SQLite stores it for the field type: Booleans as 1/0, dates as ISO text.
QVariant storageValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    // Date and time are separated by a space, where Qt::ISODate would put a T, and fractions of a
    // second are left out. SQLite compares such values as text, so the format matters for both
    // equality and order.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return v;
    }
}

// Serves the readable text, not the SQL. Quotes are doubled the way tokenize reads them, and 15
// digits keep a double such as 0.1 from showing as 0.10000000000000001.
QString literalText(const QVariant &v)
{
    if (!v.isValid()) return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong: case QMetaType::Int: return QString::number(v.toLongLong());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

// Appends to the SQL, the values and the readable text side by side. With IDBONR as a number
// field, "KDAKTIV = 'A' AND IDBONR >= 5" gives ("KDAKTIV" = ? AND "IDBONR" >= ?) with the values A
// and 5.
void toSqlNode(const Node &n, SqlCondition &c)
{
    auto operand = [&](const Node &o) {
        if (o.kind == Node::Field) {
            c.sql += QuoteSqlIdentifier(o.field.name);
            c.text += o.field.name;
        } else {
            // The placeholder and its value are added together, and operands are visited from left
            // to right. This keeps the first value with the first question mark, and so on; adding
            // one without the other would shift every later value.
            c.sql += QLatin1Char('?');
            c.values << storageValue(o.value);
            c.text += literalText(o.value);
        }
    };
    // The parentheses are written for every AND and OR, needed or not, so the grouping of the tree
    // holds whatever SQL's own precedence is.
    auto both = [&](const QString &word) {
        c.sql += QLatin1Char('(');
        c.text += QLatin1Char('(');
        toSqlNode(*n.kids[0], c);
        c.sql += QLatin1Char(' ') + word + QLatin1Char(' ');
        c.text += QLatin1Char(' ') + word + QLatin1Char(' ');
        toSqlNode(*n.kids[1], c);
        c.sql += QLatin1Char(')');
        c.text += QLatin1Char(')');
    };
    switch (n.kind) {
    case Node::And: both(QStringLiteral("AND")); break;
    case Node::Or: both(QStringLiteral("OR")); break;
    case Node::Not:
        c.sql += QLatin1String("NOT (");
        c.text += QLatin1String("NOT (");
        toSqlNode(*n.kids[0], c);
        c.sql += QLatin1Char(')');
        c.text += QLatin1Char(')');
        break;
    case Node::IsNull:
        operand(*n.kids[0]);
        c.sql += n.negate ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
        c.text += n.negate ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
        break;
    case Node::In:
        operand(*n.kids[0]);
        c.sql += n.negate ? QLatin1String(" NOT IN (") : QLatin1String(" IN (");
        c.text += n.negate ? QLatin1String(" NOT IN (") : QLatin1String(" IN (");
        for (size_t i = 1; i < n.kids.size(); ++i) {
            if (i > 1) { c.sql += QLatin1String(", "); c.text += QLatin1String(", "); }
            operand(*n.kids[i]);
        }
        c.sql += QLatin1Char(')');
        c.text += QLatin1Char(')');
        break;
    case Node::Compare: {
        operand(*n.kids[0]);
        c.sql += QLatin1Char(' ') + n.op + QLatin1Char(' ');
        c.text += QLatin1Char(' ') + n.op + QLatin1Char(' ');
        operand(*n.kids[1]);
        // Equality is left to the column's own collation. For an ordering, a COLLATE after the
        // right operand governs the whole comparison in SQLite. SV is not built into SQLite, so
        // the connection must have it registered before the statement runs.
        const bool ordering = n.op != QLatin1String("=") && n.op != QLatin1String("<>");
        if (ordering && (operandType(*n.kids[0]) == FieldType::Text || operandType(*n.kids[1]) == FieldType::Text))
            c.sql += QLatin1String(" COLLATE SV"); // the same order as the index order
        break;
    }
    // A constant condition becomes a single placeholder bound to 1 or 0, which SQLite takes as
    // true or false.
    case Node::Literal:
    case Node::Field:
        operand(n);
        break;
    }
}

// The result is stored as the node's op as well as shown in texts, so the spellings must be the
// ones evalNode compares with.
const char *conditionOpText(DataSetCondition::Op op)
{
    switch (op) {
    case DataSetCondition::Op::Eq: return "=";
    case DataSetCondition::Op::Ne: return "<>";
    case DataSetCondition::Op::Lt: return "<";
    case DataSetCondition::Op::Le: return "<=";
    case DataSetCondition::Op::Gt: return ">";
    case DataSetCondition::Op::Ge: return ">=";
    }
    return "=";
}

std::unique_ptr<Node> constantNode(bool value)
{
    auto n = std::make_unique<Node>();
    n->kind = Node::Literal;
    n->value = value;
    return n;
}

// Checks the index as the parser does, so an unknown field gives the same message whether it came
// from text or from code.
std::unique_ptr<Node> fieldNode(const QString &name, const DataSetFilter::Resolver &resolve)
{
    auto n = std::make_unique<Node>();
    n->kind = Node::Field;
    n->field = resolve(name);
    if (n->field.index < 0)
        throw DbError(QStringLiteral("Field '%1' not found.").arg(name));
    return n;
}

// Copies the condition, term by term, into the node form the parser makes, so both kinds of filter
// share evalNode and toSqlNode.
std::unique_ptr<Node> conditionNode(const DataSetCondition &c, const DataSetFilter::Resolver &resolve)
{
    using Kind = DataSetCondition::Kind;
    switch (c.kind()) {
    case Kind::All: return constantNode(true);
    case Kind::None: return constantNode(false);
    case Kind::IsNull:
    case Kind::NotNull: {
        auto n = std::make_unique<Node>();
        n->kind = Node::IsNull;
        n->negate = c.kind() == Kind::NotNull;
        n->kids.push_back(fieldNode(c.field(), resolve));
        return n;
    }
    // Equality with Null does not arrive here, because DataSetCondition::Compare has already
    // turned it into IsNull or NotNull.
    case Kind::Compare: {
        auto field = fieldNode(c.field(), resolve);
        auto literal = std::make_unique<Node>();
        literal->kind = Node::Literal;
        // The value takes the field's type: a date is compared as a date, a number as a number.
        literal->value = DataSet::convertValue(field->field.type, c.value());
        auto n = std::make_unique<Node>();
        n->kind = Node::Compare;
        n->op = QString::fromLatin1(conditionOpText(c.op()));
        n->kids.push_back(std::move(field));
        n->kids.push_back(std::move(literal));
        return n;
    }
    case Kind::Not: {
        auto n = std::make_unique<Node>();
        n->kind = Node::Not;
        // DataSetCondition::Not is what creates this kind, and it stores exactly one term, so
        // front is there to read.
        n->kids.push_back(conditionNode(c.terms().front(), resolve));
        return n;
    }
    case Kind::And:
    case Kind::Or: {
        // A group without terms gets its neutral value: true for AND, false for OR.
        const bool all = c.kind() == Kind::And;
        if (c.terms().empty())
            return constantNode(all);
        std::unique_ptr<Node> n = conditionNode(c.terms().front(), resolve);
        // An And or Or node has two operands, so longer groups are nested from the left: terms a,
        // b, c become (a AND b) AND c.
        for (size_t i = 1; i < c.terms().size(); ++i) {
            auto joined = std::make_unique<Node>();
            joined->kind = all ? Node::And : Node::Or;
            joined->kids.push_back(std::move(n));
            joined->kids.push_back(conditionNode(c.terms()[i], resolve));
            n = std::move(joined);
        }
        return n;
    }
    }
    return constantNode(true);
}

} // namespace

// Defined here because the unique_ptr to Node needs the complete type to delete it, and the header
// just declares Node.
DataSetFilter::~DataSetFilter() = default;

std::shared_ptr<const DataSetFilter> DataSetFilter::parse(const QString &expression, const Resolver &resolve)
{
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<DataSetFilter> f(new DataSetFilter);
    f->m_text = expression;
    // A blank expression leaves the root unset, which means no filter. The parser is a temporary
    // that ends with this statement, so the filter does not hold on to the resolver.
    if (!expression.trimmed().isEmpty()) f->m_root = Parser(expression, resolve).parseAll();
    return f;
}

bool DataSetFilter::matches(const ValueReader &value) const
{
    return !m_root || evalNode(*m_root, value);
}

std::shared_ptr<const DataSetFilter> DataSetFilter::fromCondition(const DataSetCondition &condition,
                                                                  const Resolver &resolve)
{
    std::shared_ptr<DataSetFilter> f(new DataSetFilter);
    f->m_text = condition.Text();
    // IsEmpty is true for the kind All alone. An AND group without terms still gets a root, a
    // constant true, so its SQL is a bound 1 rather than empty.
    if (!condition.IsEmpty())
        f->m_root = conditionNode(condition, resolve);
    return f;
}

SqlCondition DataSetFilter::toSql() const
{
    SqlCondition c;
    if (m_root) toSqlNode(*m_root, c);
    return c;
}

QString QuoteSqlIdentifier(const QString &name)
{
    // A plain column name, the common case of every statement a data set writes.
    if (!name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char('"')))
        return QLatin1Char('"') + name + QLatin1Char('"');
    // Each point separates two parts, so a column whose own name contains a point cannot be quoted
    // as one name. Quotes are doubled within each part: a"b becomes "a""b".
    const QStringList parts = name.split(QLatin1Char('.'));
    QStringList quoted;
    for (QString p : parts) {
        p.replace(QLatin1Char('"'), QLatin1String("\"\""));
        quoted << QLatin1Char('"') + p + QLatin1Char('"');
    }
    return quoted.join(QLatin1Char('.'));
}

// ---- DataSetCondition ----------------------------------------------------------------------

DataSetCondition DataSetCondition::Compare(const QString &field, Op op, const QVariant &value)
{
    // "= Null" asks for an empty field, "<> Null" for a filled one.
    if ((!value.isValid() || value.isNull()) && (op == Op::Eq || op == Op::Ne))
        return op == Op::Eq ? IsNull(field) : NotNull(field);
    // An ordering with a Null value also gets here and stays a comparison, since only = and <>
    // have a Null test to stand for them.
    DataSetCondition c;
    c.m_kind = Kind::Compare;
    c.m_field = field;
    c.m_op = op;
    c.m_value = value;
    return c;
}

DataSetCondition DataSetCondition::IsNull(const QString &field)
{
    DataSetCondition c;
    c.m_kind = Kind::IsNull;
    c.m_field = field;
    return c;
}

DataSetCondition DataSetCondition::NotNull(const QString &field)
{
    DataSetCondition c = IsNull(field);
    c.m_kind = Kind::NotNull;
    return c;
}

DataSetCondition DataSetCondition::AllOf(std::vector<DataSetCondition> terms)
{
    DataSetCondition c;
    c.m_kind = Kind::And;
    c.m_terms = std::move(terms);
    return c;
}

DataSetCondition DataSetCondition::AnyOf(std::vector<DataSetCondition> terms)
{
    DataSetCondition c;
    c.m_kind = Kind::Or;
    c.m_terms = std::move(terms);
    return c;
}

DataSetCondition DataSetCondition::Not(DataSetCondition term)
{
    DataSetCondition c;
    c.m_kind = Kind::Not;
    c.m_terms.push_back(std::move(term));
    return c;
}

// Each value goes through Compare, so a Null in the list becomes an IS NULL test: the values 1 and
// Null give "field = 1 OR field IS NULL".
DataSetCondition DataSetCondition::In(const QString &field, const QVariantList &values)
{
    std::vector<DataSetCondition> terms;
    for (const QVariant &value : values)
        terms.push_back(Compare(field, Op::Eq, value));
    return AnyOf(std::move(terms));
}

DataSetCondition &DataSetCondition::And(DataSetCondition term)
{
    // A condition that passes every row adds nothing to an AND, so the group is not made longer by
    // it.
    if (term.IsEmpty())
        return *this;
    if (IsEmpty()) {
        *this = std::move(term);
        return *this;
    }
    // Anything but an AND group is first wrapped in one: adding C to "A OR B" gives (A OR B) AND
    // C. An existing AND group is extended in place, so repeated calls give one flat list of
    // terms.
    if (m_kind != Kind::And)
        *this = AllOf({std::move(*this)});
    m_terms.push_back(std::move(term));
    return *this;
}

// Needs no resolver, so it shows field names and values as the caller gave them, before conversion
// to the field's type.
QString DataSetCondition::Text() const
{
    switch (m_kind) {
    case Kind::All: return QString();
    case Kind::None: return QStringLiteral("False");
    case Kind::IsNull: return m_field + QStringLiteral(" IS NULL");
    case Kind::NotNull: return m_field + QStringLiteral(" IS NOT NULL");
    case Kind::Compare:
        return m_field + QLatin1Char(' ') + QString::fromLatin1(conditionOpText(m_op)) + QLatin1Char(' ') + literalText(m_value);
    case Kind::Not: return QStringLiteral("NOT (") + m_terms.front().Text() + QLatin1Char(')');
    case Kind::And:
    case Kind::Or: {
        if (m_terms.empty())
            return m_kind == Kind::And ? QString() : QStringLiteral("False");
        QStringList parts;
        for (const DataSetCondition &term : m_terms) {
            // Only a nested group of two or more terms needs parentheses to keep its meaning; a
            // group of one reads like its single term.
            const bool group = (term.m_kind == Kind::And || term.m_kind == Kind::Or) && term.m_terms.size() > 1;
            parts << (group ? QLatin1Char('(') + term.Text() + QLatin1Char(')') : term.Text());
        }
        return parts.join(m_kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    }
    return QString();
}
