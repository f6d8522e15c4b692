#pragma once
// Dravell's start: the suite's start-up steps of the program frame with Dravell's module
// name, module number, help file and settings object, the chart library tried first,
// and the two command-line modes "/BES:<herd>" (sets the current herd before the first
// activation) and "/INL:<herd>" (the unattended result import).
//
// While it lives, its TGlobals is the program-wide Globals and the host's services. The
// calendar data module it makes is freed before everything else.
#include "ProgramStartup.h"

#include <memory>

namespace Dravell {

class TGlobals;
class TIndDataDM;

// True when the command line asks for the unattended import ("/INL:" first).
bool ImportRequested(const QStringList &arguments);

// Exit code of an "/INL:" start that imported nothing because Dravell (or another import)
// was running already.
constexpr int ExitImportNotRun = 3;
// Exit code of an "/INL:" start whose herd text is no herd ("/INL:", "/INL:07-"): nothing
// was imported.
constexpr int ExitImportHerdUnreadable = 2;

class DravellStartup : public TProgramStartup {
public:
    enum class Mode { Normal, SetHerd, Import };

    // arguments: the command line without the program's own name.
    explicit DravellStartup(QStringList arguments);
    ~DravellStartup() override;

    Mode CommandMode() const { return m_mode; }
    TGlobals *Settings() const;

    // The calendar data module, made right after the main window: it becomes the
    // program-wide IndDataDM and lives until this object ends (it is freed first).
    // Calling it again gives the module already made.
    TIndDataDM *CreateIndDataDM();
    TIndDataDM *IndData() const { return m_indData.get(); }

    // "/INL:": whether the herd of the argument was understood; the unattended import
    // runs only then. When it was not, a line on standard error has said so and the exit
    // code is ExitImportHerdUnreadable.
    bool ImportHerdParsed() const { return m_importHerdParsed; }

protected:
    void PrepareLibraries() override;
    void ExamineArguments() override;
    void OtherInstanceRuns() override;

private:
    Mode m_mode = Mode::Normal;
    bool m_importHerdParsed = false;
    std::unique_ptr<TIndDataDM> m_indData;
};

} // namespace Dravell
