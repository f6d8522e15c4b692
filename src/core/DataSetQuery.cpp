/*
 * Turns SQL text with macros and named parameters into a statement, used either as the select of a
 * read-only data set or run directly by execute. Both ways replace the macros first and then bind
 * the parameters, so macro text becomes part of the SQL while parameter values stay outside it.
 * Names are kept in lower case, which makes lookups ignore case.
 */
#include "DataSetQuery.h"

#include "Errors.h"

QueryDataSet::QueryDataSet(QObject *parent) : SqlDataSet(parent) {}

QueryDataSet::QueryDataSet(const QSqlDatabase &db, const QString &sql, QObject *parent) : SqlDataSet(parent)
{
    setConnection(db);
    setSql(sql);
}

void QueryDataSet::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void QueryDataSet::setParam(const QString &name, const QVariant &value)
{
    QString key = name.toLower();
    // ":Id" and "Id" both end up under the key "id".
    if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant QueryDataSet::param(const QString &name) const
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
    return m_params.value(key);
}

void QueryDataSet::setMacro(const QString &name, const QString &sqlText)
{
    m_macros.insert(name.toLower(), sqlText);
}

QString QueryDataSet::macro(const QString &name) const { return m_macros.value(name.toLower()); }

QString QueryDataSet::expandedSql() const
{
    // '&' followed by a name, outside quoted strings and identifiers.
    QString out;
    out.reserve(m_sql.size());
    // The quote character that opened the current quoted part, null outside one. A doubled quote
    // closes and reopens it at once, so 'it''s' is copied unchanged.
    QChar quote;
    for (int i = 0; i < m_sql.size(); ++i) {
        const QChar c = m_sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char('&') && i + 1 < m_sql.size() && (m_sql[i + 1].isLetter() || m_sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < m_sql.size() && (m_sql[j].isLetterOrNumber() || m_sql[j] == QLatin1Char('_'))) ++j;
            // The inserted text is not scanned again, so a macro name inside it stays as written.
            out += m_macros.value(m_sql.mid(i + 1, j - i - 1).toLower());
            // Stops on the last character of the name, because the loop steps past it.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

void QueryDataSet::bindSelect(SqliteStatement &st) const
{
    for (int p = 1; p <= st.parameterCount(); ++p) {
        const QString name = st.parameterName(p);
        if (name.size() < 2 || name[0] == QLatin1Char('?')) continue;
        st.bind(p, m_params.value(name.mid(1).toLower()));
    }
}

int QueryDataSet::execute()
{
    if (!m_db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    SqliteStatement st(m_db, expandedSql());
    bindSelect(st);
    return st.execute();
}
