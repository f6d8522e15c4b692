// One Flinta installation for the benchmarks of whole-herd registrations: program and data
// folders of their own, the common database, herd SE-123456 chosen and the data module open.
// Each benchmark fills the herd with its own animals after construction.
#pragma once

#include "Data.h"
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct FlintaBenchInstallation {
    QTemporaryDir home, program, data;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Flinta::TGlobals> globals;
    std::unique_ptr<Flinta::TDataModule1> module;
    int messages = 0;

    FlintaBenchInstallation()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(program.path());
        writeText(program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + data.path().toLocal8Bit() + "\r\n");
        writeText(data.filePath(QStringLiteral("tavo.ini")),
                  "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), program.filePath(script.fileName()));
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
        tavo = std::make_unique<TTavoGlobals>(apFlinta, handler.get());
        globals = std::make_unique<Flinta::TGlobals>(*db, *tavo);
        Flinta::Globals = globals.get();
        if (!AddBesSQLDatabase(*db, 7, 123456, true, false, false, false, false, false, QString(), true) ||
            !globals->SelectHerd(QStringLiteral("123456"), false))
            qFatal("the herd could not be made");
        module = std::make_unique<Flinta::TDataModule1>(*db, *globals);
        module->OpenTables(0);
    }

    static void writeText(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};
