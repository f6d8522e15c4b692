#pragma once
// A suite installation in temporary folders with one herd, Dravell's settings object and
// main window over it, for the benchmarks of windows that open on a whole herd. The
// benchmark fills the herd (before the main window is made) through the function it gives.
#include "DbDef.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "IndData.h"
#include "MainForm.h"
#include "SourceTree.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct TMainWindowBenchHerd {
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    QTemporaryDir home, program, data;
    std::unique_ptr<TZelTaVoMsgHandler> handler;
    std::unique_ptr<TDbGlobals> db;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Dravell::TGlobals> globals;
    std::unique_ptr<Dravell::TIndDataDM> indData;
    std::unique_ptr<Dravell::TMainForm> main;

    explicit TMainWindowBenchHerd(const std::function<void(QSqlDatabase &herd)> &fill)
    {
        qputenv("HOME", home.path().toLocal8Bit());
        Host::SetMessageBoxHandler([](const Host::MessageBoxRequest &request) {
            qWarning("message: %s", qPrintable(request.text));
            return int(Host::IdOk);
        });
        TZelTaVoMsgHandler::SetProgramFolderOverride(program.path());
        QStringEncoder encoder("windows-1252");
        writeBenchFile(program.filePath(QStringLiteral("tavoinst.ini")),
                       encoder.encode(QStringLiteral("[Sökvägar]\r\nData=")) + data.path().toLocal8Bit() + "\r\n");
        writeBenchFile(data.filePath(QStringLiteral("tavo.ini")), "[Debug]\r\nDisableMessages=1\r\n");
        const QDir scripts(SourceTreePath(QStringLiteral("sql")));
        for (const QFileInfo &script : scripts.entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), program.filePath(script.fileName()));

        handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = handler.get();
        QDir().mkpath(handler->GetDatabaseFolder());
        db = std::make_unique<TDbGlobals>(handler->GetDatabaseFolder());
        DbGlobals = db.get();
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(scripts.filePath(QStringLiteral("CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(common);
        tavo = std::make_unique<TTavoGlobals>(apDravell, handler.get());
        globals = std::make_unique<Dravell::TGlobals>(*db, *tavo);
        Dravell::Globals = globals.get();
        if (!AddBesSQLDatabase(*db, Association, Herd, true, true, false, true, false, false, QString(), true)
            || !globals->OpenHerd(Association, Herd, false))
            qFatal("the herd could not be made");
        QSqlDatabase herd = db->HerdConnection();
        fill(herd);
        indData = std::make_unique<Dravell::TIndDataDM>();
        Dravell::IndDataDM = indData.get();
        main = std::make_unique<Dravell::TMainForm>(*globals);
        main->resize(1280, 900);
        main->show();
        QApplication::processEvents();
    }
    ~TMainWindowBenchHerd()
    {
        main.reset();
        Dravell::IndDataDM = nullptr;
        indData.reset();
        Dravell::Globals = nullptr;
        globals.reset();
        tavo.reset();
        DbGlobals = nullptr;
        db.reset();
        ZelTaVoMsgHandler = nullptr;
        handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
    }
    TMainWindowBenchHerd(const TMainWindowBenchHerd &) = delete;
    TMainWindowBenchHerd &operator=(const TMainWindowBenchHerd &) = delete;

private:
    static void writeBenchFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};
