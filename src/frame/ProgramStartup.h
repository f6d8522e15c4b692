#pragma once
// The start of a program of the suite: the fixed sequence that runs before its main
// window. A program derives from TProgramStartup, hands the constructor its module
// name, module number, help file and a factory for its own settings object, and may
// override the hooks:
//
//   PrepareLibraries()    before anything else is made (Dravell tries its chart library)
//   ExamineArguments()    after the settings object exists (Dravell's "/BES:", "/INL:")
//   OtherInstanceRuns()   when the start ends because another copy runs
//
// The steps, in order: the operating-system check; the message handler of the suite
// (its error text stops the start) and the module number; the single instance (another
// copy is asked to come to the front and this one ends); the rebuild tool's mutex; the
// start cursor, the application title and the help file; the database object and the
// suite settings (in the order the program asks for); the database folder, the rebuild
// of the former herd register and the common database; the program's settings object,
// installed as the host's services; the arguments.
//
// The object owns what it makes and frees it, whatever way the start ended, in the order
// settings object, suite settings, database object, message handler. While they live they
// are the program-wide references (ZelTaVoMsgHandler, DbGlobals, TavoGlobals).
#include "HostServices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDbGlobals;
class TTavoGlobals;
class TZelTaVoMsgHandler;

// The single-instance name of the database rebuild tool.
QString RebuildToolMutexName();

struct TProgramStartupParams {
    QString moduleName;  // "Dravell": the application title and the texts of the start
    quint8 appId = 0;    // the module number (apDravell ...)
    QString helpFile;    // the help file's name in the program folder ("Dravell.chm")
    // Dravell makes its database object first, the other programs their suite settings.
    bool databaseFirst = false;
    // Makes the program's own settings object (TGlobals) over the two shared objects.
    std::function<std::unique_ptr<Host::Services>(TDbGlobals &, TTavoGlobals &)> createSettings;
};

class TProgramStartup {
public:
    // arguments: the command line without the program's own name.
    TProgramStartup(TProgramStartupParams params, QStringList arguments);
    virtual ~TProgramStartup();
    TProgramStartup(const TProgramStartup &) = delete;
    TProgramStartup &operator=(const TProgramStartup &) = delete;

    // Runs the start-up steps. True when the program goes on to its main window; false
    // when it ends now, with ExitCode (every message has been shown by then).
    bool Run();
    int ExitCode() const { return m_exitCode; }
    // True when another copy of the program ran and was asked to come to the front.
    bool OtherInstanceActivated() const { return m_otherInstance; }

    TZelTaVoMsgHandler *Handler() const { return m_handler.get(); }
    TDbGlobals *Db() const { return m_db.get(); }
    TTavoGlobals *Tavo() const { return m_tavo.get(); }
    Host::Services *ProgramSettings() const { return m_settings.get(); }
    const QStringList &Arguments() const { return m_arguments; }
    const TProgramStartupParams &Params() const { return m_params; }

protected:
    // Before the message handler: a library the program cannot run without is tried
    // here; an exception stops the start with its text.
    virtual void PrepareLibraries() {}
    // After the settings object is installed, with the start cursor still set.
    virtual void ExamineArguments() {}
    // Another copy of the program runs and was asked to come to the front; this start
    // ends with exit code 0 unless the hook sets another.
    virtual void OtherInstanceRuns() {}
    void SetExitCode(int code) { m_exitCode = code; }
    // Ends the start with a message of that kind (TMsgDlgType) and exit code 1.
    bool Fail(const QString &text, int kind);

private:
    bool runSteps();

    TProgramStartupParams m_params;
    QStringList m_arguments;
    int m_exitCode = 0;
    bool m_otherInstance = false;
    bool m_cursorSet = false;
    bool m_servicesInstalled = false;
    Host::Services *m_previousServices = nullptr;
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    std::unique_ptr<TDbGlobals> m_db;
    std::unique_ptr<TTavoGlobals> m_tavo;
    std::unique_ptr<Host::Services> m_settings;
};
