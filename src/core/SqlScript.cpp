/*
 * Turns a UTF-8 file into script text and, separately, runs such text through one reused query
 * object, reporting failures as exceptions.
 */
#include "SqlScript.h"

#include "Errors.h"
#include "SqliteDb.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString ReadSqlScriptFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TavoError(QStringLiteral("Kan inte läsa skriptfilen ") + fileName);
    return QString::fromUtf8(f.readAll());
}

void RunSqlScript(const QSqlDatabase &db, const QString &script)
{
    if (!db.isOpen()) throw DbError(QStringLiteral("No database connection."));
    const QStringList statements = SqliteDb::splitStatements(script);
    QSqlQuery q(db);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            QString text = q.lastError().databaseText();
            if (text.isEmpty()) text = q.lastError().text();
            throw DbError(text + QLatin1Char('\n') + statement.left(200));
        }
        // Resets the statement before the next one: a SELECT with unread rows would stay active
        // and could make a later DROP TABLE fail as locked.
        q.finish();
    }
}
