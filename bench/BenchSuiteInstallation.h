#pragma once
// The suite installed in temporary folders for a benchmark: a home of its own, the program
// folder with tavoinst.ini and every schema script, the data folder with tavo.ini, the
// message handler, the database object and the common database made by the real schema
// script. A benchmark puts its herd and its program's objects on top.
#include "DbDef.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

struct BenchSuiteInstallation {
    QTemporaryDir home, program, data;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;

    // withBackupFolders: tavoinst.ini also names the backup folders below the data folder.
    explicit BenchSuiteInstallation(bool withBackupFolders = false)
    {
        qputenv("HOME", home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(program.path());
        const QByteArray folder = data.path().toLocal8Bit();
        QByteArray paths = "[S\xF6kv\xE4gar]\r\nData=" + folder + "\r\n";
        if (withBackupFolders)
            paths += "Backup=" + folder + "/backup\r\nBackupService=" + folder + "/service\r\nBackupServiceLocal="
                     + folder + "/servicelocal\r\n";
        writeFile(program.filePath(QStringLiteral("tavoinst.ini")), paths);
        writeFile(data.filePath(QStringLiteral("tavo.ini")),
                  "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), program.filePath(script.fileName()));
        handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        DbGlobals = db.get();
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(common);
    }
    ~BenchSuiteInstallation()
    {
        DbGlobals = nullptr;
        db.reset();
        ZelTaVoMsgHandler = nullptr;
        handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
    }
    BenchSuiteInstallation(const BenchSuiteInstallation &) = delete;
    BenchSuiteInstallation &operator=(const BenchSuiteInstallation &) = delete;

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};
