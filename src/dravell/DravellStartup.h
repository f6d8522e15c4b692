#pragma once
// Dravell's start: the fixed sequence that runs before the main window, the single
// instance, and the two command-line modes "/BES:<herd>" (sets the current herd before
// the first activation) and "/INL:<herd>" (the unattended result import).
//
// The object owns the shared objects it creates and frees them in the order TGlobals,
// TTavoGlobals, TDbGlobals (then the message handler) when it is destroyed, whatever way
// the start ended. While they live they are the program-wide references
// (ZelTaVoMsgHandler, DbGlobals, TavoGlobals, Globals) and TGlobals is the host's services.
#include <QString>
#include <QStringList>

#include <memory>

class TDbGlobals;
class TGlobals;
class TIndDataDM;
class TTavoGlobals;
class TZelTaVoMsgHandler;

// The single-instance name of the database rebuild tool.
QString RebuildToolMutexName();

// True when the command line asks for the unattended import ("/INL:" first).
bool ImportRequested(const QStringList &arguments);

// Exit code of an "/INL:" start that imported nothing because Dravell (or another import)
// was running already.
constexpr int ExitImportNotRun = 3;

class DravellStartup {
public:
    enum class Mode { Normal, SetHerd, Import };

    // arguments: the command line without the program's own name.
    explicit DravellStartup(QStringList arguments);
    ~DravellStartup();
    DravellStartup(const DravellStartup &) = delete;
    DravellStartup &operator=(const DravellStartup &) = delete;

    // Runs the start-up steps. True when the program goes on to its main window; false
    // when it ends now, with ExitCode (every message has been shown by then).
    bool Run();
    int ExitCode() const { return m_exitCode; }
    Mode CommandMode() const { return m_mode; }
    // True when another copy of Dravell ran and was asked to come to the front.
    bool OtherInstanceActivated() const { return m_otherInstance; }

    TZelTaVoMsgHandler *Handler() const { return m_handler.get(); }
    TDbGlobals *Db() const { return m_db.get(); }
    TTavoGlobals *Tavo() const { return m_tavo.get(); }
    TGlobals *Settings() const { return m_globals.get(); }

    // The calendar data module, made right after the main window: it becomes the
    // program-wide IndDataDM and lives until this object ends (it is freed first).
    // Calling it again gives the module already made.
    TIndDataDM *CreateIndDataDM();
    TIndDataDM *IndData() const { return m_indData.get(); }

    // "/INL:": whether the herd of the argument was understood; the unattended import
    // runs only then.
    bool ImportHerdParsed() const { return m_importHerdParsed; }

private:
    bool runSteps();
    bool fail(const QString &text, int kind);
    void examineArguments();

    QStringList m_arguments;
    Mode m_mode = Mode::Normal;
    int m_exitCode = 0;
    bool m_otherInstance = false;
    bool m_importHerdParsed = false;
    bool m_cursorSet = false;
    bool m_servicesInstalled = false;
    void *m_previousServices = nullptr;
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    std::unique_ptr<TDbGlobals> m_db;
    std::unique_ptr<TTavoGlobals> m_tavo;
    std::unique_ptr<TGlobals> m_globals;
    std::unique_ptr<TIndDataDM> m_indData;
};
