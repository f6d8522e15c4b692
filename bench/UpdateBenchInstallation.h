#pragma once
// An installation in temporary folders with herd 07-123456 open, like the program's, and
// a generated result file of the given number of cows: what the import benchmarks read
// and apply.
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "ResultFileReader.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "UpdateRun.h"

#include "../tests/dravell/UpdateRunFile.h"
#include "SourceTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Dravell;

inline void WriteBenchFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

class UpdateBenchInstallation : public ResultReadContext {
public:
    explicit UpdateBenchInstallation(int cows)
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        const QByteArray data = m_data.path().toLocal8Bit();
        WriteBenchFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                       "[S\xF6kv\xE4gar]\r\nData=" + data + "\r\nBackup=" + data + "/backup\r\nBackupService=" + data +
                           "/service\r\nBackupServiceLocal=" + data + "/servicelocal\r\n");
        WriteBenchFile(m_data.filePath(QStringLiteral("tavo.ini")),
                       "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
        // A message would wait for an answer: the benchmark counts them instead.
        Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &) {
            ++messages;
            return 1;
        });
        handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        DbGlobals = db.get();
        globals = std::make_unique<TGlobals>(*db, *tavo);
        if (!AddBesSQLDatabase(*db, UpdateRunFile::Association, UpdateRunFile::Herd, true, true, false, true, false,
                               false, QString(), true) ||
            !globals->OpenHerd(UpdateRunFile::Association, UpdateRunFile::Herd, true))
            qFatal("the herd could not be made");
        QDir().mkpath(HerdFolder(dataPath(), UpdateRunFile::Herd));
        fileName = m_comm.filePath(QStringLiteral("b86ca2.dat"));
        WriteBenchFile(fileName, UpdateRunFile::Generate(cows));
    }

    TDbGlobals &dbGlobals() override { return *db; }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_comm.path(); }
    QString dataPath() const override { return globals->GetDataPath(); }
    int currentHerd() const override { return UpdateRunFile::Herd; }
    void logFetch(int association, int herd, const QDate &fetchDate, bool imported, const QDate &testDate) override
    {
        globals->LogFetch(association, herd, fetchDate, imported, testDate);
    }

    // The reader over the file into the staging tables; the herd row read again after it.
    bool read()
    {
        TDravMellRead reader(*this);
        reader.FileName = fileName;
        const bool ok = reader.Execute();
        globals->ReloadHerd();
        return ok;
    }
    // The update run over the staging rows, without printing the deviation list.
    bool update()
    {
        TUpdateRun run(*globals, db->HerdConnection(), db->CommonConnection());
        run.PrintList = [](QWidget *) {};
        return run.Execute();
    }

    int messages = 0;
    QString fileName;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;

private:
    QTemporaryDir m_home, m_program, m_data, m_comm;
};
