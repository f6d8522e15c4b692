/*
 * Brings existing tables up to a schema script by adding the columns they lack. AddMissingColumns
 * takes the script statement by statement, DeclaredColumns splits each CREATE TABLE IF NOT EXISTS
 * into a table name and column declarations, and columnsOf lists what the database has. Columns
 * are compared by name alone, so a changed type or default in the script leaves an existing column
 * as it is.
 */
#include "SchemaColumns.h"

#include "Errors.h"
#include "SqliteDb.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Words that open a table constraint instead of a column declaration.
bool isTableConstraint(const QString &segment)
{
    // The word boundary keeps a column such as "unique_id" or "checked" from being taken for a
    // constraint.
    static const QRegularExpression word(QStringLiteral(R"(^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(segment).hasMatch();
}

// The column's name: the first token, without the quotes SQLite accepts around names.
QString columnName(const QString &declaration)
{
    if (declaration.isEmpty()) return QString();
    const QChar open = declaration.front();
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    if (open == QLatin1Char('"') || open == QLatin1Char('`') || open == QLatin1Char('[')) {
        // A quoted name may hold blanks, so it runs to its closing quote; without one the result
        // is empty and AddMissingColumns skips the declaration.
        const qsizetype end = declaration.indexOf(close, 1);
        return end > 0 ? declaration.mid(1, end - 1) : QString();
    }
    qsizetype end = 0;
    while (end < declaration.size() && !declaration.at(end).isSpace()) ++end;
    return declaration.left(end);
}

// Doubles inner quotes, so that a"b becomes "a""b" and stays one identifier in the SQL text.
QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"))) throw DbError(q.lastError().text());
    q.addBindValue(table);
    if (!q.exec()) throw DbError(q.lastError().text());
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return names;
}

} // namespace

QStringList DeclaredColumns(const QString &statement, QString &tableName)
{
    tableName.clear();
    // Skips leading comments and an optional "main." and captures the name in one of four groups,
    // one for each way of quoting. The match ends just after the opening parenthesis, where the
    // column scan begins.
    static const QRegularExpression head(
        QStringLiteral(R"re(^\s*(?:--[^\n]*(?:\n|$)\s*|/\*.*?\*/\s*)*CREATE\s+TABLE\s+IF\s+NOT\s+EXISTS\s+)re"
                       R"re((?:main\s*\.\s*)?(?:"([^"]+)"|\[([^\]]+)\]|`([^`]+)`|(\w+))\s*\()re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = head.match(statement);
    if (!match.hasMatch()) return {};
    QString name;
    for (int group = 1; group <= 4 && name.isEmpty(); ++group) name = match.captured(group);

    // Split the column list at the commas outside parentheses, strings and comments.
    QStringList segments;
    QString current;
    // The opening parenthesis is already consumed, so the list ends when depth falls to 0. In "a
    // NUMERIC(8,2), b TEXT)" the comma inside (8,2) is met at depth 2 and kept; the next one, at
    // depth 1, splits off "a NUMERIC(8,2)".
    int depth = 1;
    const qsizetype n = statement.size();
    qsizetype i = match.capturedEnd(0);
    while (i < n) {
        const QChar c = statement.at(i);
        const QChar next = i + 1 < n ? statement.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = i + 1;
            for (;;) {
                end = statement.indexOf(close, end);
                // An unclosed quote gives up the whole statement; tableName is still empty, which
                // makes AddMissingColumns pass over it.
                if (end < 0) return {};
                // A doubled quote stands for the quote itself.
                if (close != QLatin1Char(']') && end + 1 < n && statement.at(end + 1) == close) {
                    end += 2;
                    continue;
                }
                break;
            }
            // Quoted text is copied whole, so commas, parentheses and comment marks in a default
            // such as 'a,(b' count for nothing.
            current += statement.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            // A comment becomes a blank, so that the words on either side of it do not run
            // together.
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) return {};
            i = end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Table options after the closing parenthesis, such as WITHOUT ROWID, are not read.
            if (--depth == 0) break;
        } else if (c == QLatin1Char(',') && depth == 1) {
            segments << current.trimmed();
            current.clear();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (depth != 0) return {};
    // The last declaration has no comma after it and is added here.
    segments << current.trimmed();

    QStringList columns;
    for (const QString &segment : segments)
        if (!segment.isEmpty() && !isTableConstraint(segment)) columns << segment;
    // The name is handed out only together with columns, so an empty tableName means there is
    // nothing to compare.
    if (!columns.isEmpty()) tableName = name;
    return tableName.isEmpty() ? QStringList() : columns;
}

QStringList AddMissingColumns(const QSqlDatabase &db, const QString &script)
{
    QStringList added;
    for (const QString &statement : SqliteDb::splitStatements(script)) {
        QString table;
        const QStringList declared = DeclaredColumns(statement, table);
        if (table.isEmpty()) continue;
        const QStringList existing = columnsOf(db, table);
        if (existing.isEmpty()) continue; // the script creates the table whole
        for (const QString &declaration : declared) {
            const QString column = columnName(declaration);
            // SQLite ignores case in column names: adding "Name" beside "name" would fail as a
            // duplicate.
            if (column.isEmpty() || existing.contains(column, Qt::CaseInsensitive)) continue;
            try {
                // The declaration goes in as written, with its type, default and constraints.
                // SQLite refuses some of these in ADD COLUMN, PRIMARY KEY and UNIQUE among them,
                // and the call then ends in DbError. No transaction is opened here, so whether
                // columns added earlier remain depends on the caller's.
                SqliteDb::exec(db, QStringLiteral("ALTER TABLE main.") + quotedName(table) + QStringLiteral(" ADD COLUMN ")
                                       + declaration);
            } catch (const DbError &e) {
                // Adds the table and column to the message, since a script may touch many.
                throw DbError(e.message() + QLatin1Char('\n') + table + QLatin1Char('.') + column);
            }
            added << table + QLatin1Char('.') + column;
        }
    }
    return added;
}
