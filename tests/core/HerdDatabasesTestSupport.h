/*
 * Sets up and tears down a complete working environment on disk for a test, and offers helpers
 * that build import files and turn a database into comparable text. Installation first redirects
 * the process to its temporary folders, then makes the message handler, then the database object
 * on the folder that the handler names. The home folder, the program folder override and
 * ZelTaVoMsgHandler belong to the whole process, so a test keeps one Installation alive at a time.
 */
#pragma once
// A suite installation in temporary folders for the herd-database and backup tests: the
// program folder with tavoinst.ini and the schema scripts, the data folder with
// tavo.ini, the database folder with a common database made by the real schema script,
// the message handler of the program and a database object on that folder.
#include "DbDef.h"
#include "Errors.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>

namespace HerdTest {

// Takes the script from the source tree, not from the copies in the program folder, so it works
// without an Installation.
inline QString sqlScript(const char *name)
{
    return SourceTreePath(QStringLiteral("sql/")) + QString::fromLatin1(name);
}

// Not copyable, because it owns the folders and puts the process-wide state back when it ends.
class Installation {
public:
    Installation()
    {
        // Kept before it is overwritten, so that the destructor can put it back.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        const QByteArray data = m_data.path().toLocal8Bit();
        // Windows-1252 bytes; the hex escapes end where they should because k and g are no hex
        // digits. The backup folders lie below the data folder and disappear with it.
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + data + "\r\nBackup=" + data + "/backup\r\nBackupService="
                                   + data + "/service\r\nBackupServiceLocal=" + data + "/servicelocal\r\n");
        TestSupport::writeFile(m_data.filePath(QStringLiteral("tavo.ini")),
                               "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        // The program folder holds every schema script, as an installation does.
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
        handler = std::make_unique<TZelTaVoMsgHandler>();
        // Only a borrowed pointer: the unique_ptr owns the handler, so the destructor clears this
        // one before it frees the object.
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        QSqlDatabase common = db->OpenCommonConnection(true);
        // One transaction around the whole script: if a statement throws, the commit is not
        // reached.
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(sqlScript("CreateCommonDbDefaultItems.sql")));
        SqliteDb::commit(common);
    }
    ~Installation()
    {
        // The database object goes first, while the handler and the folders still exist. The
        // temporary folders are members and are removed only after this body has ended.
        db.reset();
        ZelTaVoMsgHandler = nullptr;
        handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    QString programFile(const QString &name) const { return m_program.filePath(name); }
    QString dataFile(const QString &name) const { return m_data.filePath(name); }
    QString databaseFolder() const { return db->DatabaseFolder(); }
    QString backupFolder() const { return handler->GetBackupFolder(); }
    bool databaseExists(const QString &name) const
    {
        return QFileInfo::exists(SqliteDb::filePath(databaseFolder(), name));
    }

    // Declared before the folders, so without the resets in the destructor the folders would be
    // removed first.
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;

private:
    QTemporaryDir m_home, m_program, m_data;
    QByteArray m_oldHome;
};

// A valid opening-balance record: cow 123 of herd SE-123456, animal 45, born 2003.
inline QString openingBalanceRecord(const QString &individual = QStringLiteral("0045"))
{
    QString record = QStringLiteral("007" "ABCDEFGH" "2" "0123" "52" "123456" "0045" "03" "20030415" " " "02" "01" "00"
                                    "    " "00" "012345" "0000" "01" "00" "00" "123456" "0012" "98" "01" "00" " " "52"
                                    "654321" "0077" "02" "04");
    // Offset 24 is column 25 counted from 1. The text must be four characters long, or the later
    // fields shift and the record is no longer 100 characters.
    return record
        .replace(24, 4, individual);
}

// One byte per character keeps columns and bytes the same; each line, the last one too, ends in
// CRLF.
inline QString writeOpeningBalance(const QString &path, const QStringList &lines)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString &l : lines) bytes += encoder.encode(l) + "\r\n";
    return TestSupport::writeFile(path, bytes);
}

// Every row of every table and the schema, as text, for comparing two states of a database.
inline QStringList dump(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery objects(db);
    // Leaves out SQLite's own tables and attached databases. The fixed order here and by rowid
    // below makes two dumps comparable line by line.
    objects.exec(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList tables;
    while (objects.next()) {
        out << objects.value(0).toString() + QLatin1Char(' ') + objects.value(1).toString() + QLatin1Char(' ')
                   + objects.value(2).toString();
        if (objects.value(0).toString() == QLatin1String("table")) tables << objects.value(1).toString();
    }
    for (const QString &t : tables) {
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("SELECT * FROM main.\"%1\" ORDER BY rowid").arg(t));
        while (rows.next()) {
            QStringList values;
            // NULL gets a word of its own, so that it differs from an empty string.
            for (int i = 0; i < rows.record().count(); ++i)
                values << (rows.value(i).isNull() ? QStringLiteral("NULL") : rows.value(i).toString());
            out << t + QLatin1String(": ") + values.join(QLatin1Char('|'));
        }
    }
    return out;
}

inline QVariant value(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return SqliteDb::selectValue(db, sql, values);
}

} // namespace HerdTest
