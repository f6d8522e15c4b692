// The store of sent files yr_sandfil: the text of each of the newest sendings with the
// service's reply, so that a sending can be shown, printed or sent again.
#include "FerboGlobals.h"

#include "DbDef.h"
#include "Errors.h"
#include "SqlRoutines.h"
#include "SqliteDb.h"

#include <QFile>
#include <QStringDecoder>

namespace Ferbo {

namespace {
// Runs the work in a transaction of its own, or in a savepoint of the caller's, so that
// either all of it stays or none of it.
template <typename Work>
void atomically(QSqlDatabase db, Work &&work)
{
    const bool own = !SqliteDb::inTransaction(db);
    if (own)
        SqliteDb::beginImmediate(db);
    else
        SqliteDb::exec(db, QStringLiteral("SAVEPOINT sending_file"));
    try {
        work();
        if (own)
            SqliteDb::commit(db);
        else
            SqliteDb::exec(db, QStringLiteral("RELEASE sending_file"));
    } catch (...) {
        try {
            if (own && SqliteDb::inTransaction(db))
                SqliteDb::rollback(db);
            else if (!own && SqliteDb::inTransaction(db)) {
                SqliteDb::exec(db, QStringLiteral("ROLLBACK TO sending_file"));
                SqliteDb::exec(db, QStringLiteral("RELEASE sending_file"));
            }
        } catch (const TavoError &) {
        }
        throw;
    }
}

bool readOldSendingFile(const QString &fileName, QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    text = QStringDecoder("windows-1252").decode(bytes);
    return true;
}
} // namespace

bool TGlobals::StoreSendingFile(int n, const QString &text)
{
    try {
        atomically(herdDb(), [&] {
            SqliteDb::exec(herdDb(),
                           QStringLiteral("INSERT INTO yr_sandfil (idsandnr, dtuppdat, text) VALUES (?, datetime('now'), ?) "
                                          "ON CONFLICT (idsandnr) DO UPDATE SET dtuppdat = datetime('now'), "
                                          "text = excluded.text"),
                           {n, text});
            // The sending just stored stays, also when it is older than the newest ones: a
            // rebuilt old sending must not vanish the moment it is stored.
            SqliteDb::exec(herdDb(),
                           QStringLiteral("DELETE FROM yr_sandfil WHERE idsandnr <> ? AND idsandnr NOT IN "
                                          "(SELECT idsandnr FROM yr_sandfil ORDER BY idsandnr DESC LIMIT ?)"),
                           {n, KeptSendings});
        });
        return true;
    } catch (const TavoError &) {
        return false;
    }
}

QString TGlobals::SendingFileText(int n) const
{
    return SqliteDb::selectValue(herdDb(), QStringLiteral("SELECT text FROM yr_sandfil WHERE idsandnr = ?"), {n})
        .toString();
}

void TGlobals::StoreSendingReply(int n, const QString &reply)
{
    SqliteDb::exec(herdDb(), QStringLiteral("UPDATE yr_sandfil SET textret = ? WHERE idsandnr = ?"), {reply, n});
}

QString TGlobals::OldSendingFileName(int n) const
{
    return HerdPath() + QLatin1Char('/') + Herd + QStringLiteral("%1.cdb").arg(n, 4, 10, QLatin1Char('0'));
}

bool TGlobals::MoveSendingFilesToDb()
{
    QSqlDatabase db = herdDb();
    if (!TableIsEmpty(db, QStringLiteral("yr_sandfil"))) {
        for (int n = 1; n <= KeptSendings; ++n) QFile::remove(OldSendingFileName(n));
        return true;
    }
    QStringList stored;
    try {
        SqliteDb::beginImmediate(db);
        for (int n = 1; n <= KeptSendings; ++n) {
            const QString fileName = OldSendingFileName(n);
            QString text;
            if (!QFile::exists(fileName) || !readOldSendingFile(fileName, text)) continue;
            if (StoreSendingFile(n, text)) stored << fileName;
            // A failure that ended the whole transaction must not let later files be
            // stored one by one outside it.
            if (!SqliteDb::inTransaction(db)) throw DbError(QStringLiteral("Transaktionen avbröts"));
        }
        SqliteDb::commit(db);
    } catch (const TavoError &) {
        if (SqliteDb::inTransaction(db)) {
            try {
                SqliteDb::rollback(db);
            } catch (const TavoError &) {
            }
        }
        return false;
    }
    for (const QString &fileName : stored) QFile::remove(fileName);
    return true;
}

} // namespace Ferbo
