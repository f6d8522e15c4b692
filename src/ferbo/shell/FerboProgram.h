#pragma once
// Ferbo's program body: the start-up steps of the suite with Ferbo's module, help file and
// settings object, then the main window and the data module, in that order. main() runs
// it; the tests run it in their own process on a temporary installation.
#include <QStringList>

#include <memory>

class TProgramStartup;

namespace Ferbo {

class TDataModule1;
class TDataModule2;
class TGlobals;
class TMainForm;

class TFerboProgram {
public:
    // arguments: the command line without the program's own name.
    explicit TFerboProgram(QStringList arguments);
    ~TFerboProgram();
    TFerboProgram(const TFerboProgram &) = delete;
    TFerboProgram &operator=(const TFerboProgram &) = delete;

    // Runs the start-up and makes the main window and the data module. False when the
    // program ends now, with ExitCode (its messages have been shown).
    bool Start();
    int ExitCode() const;
    // Shows the main window, disabled until its first activation has chosen a herd, and
    // schedules that activation.
    void Show();

    TProgramStartup &Startup() const { return *m_startup; }
    TGlobals *Globals() const;
    TMainForm *MainForm() const { return m_mainForm.get(); }
    TDataModule1 *DataModule() const { return m_data.get(); }
    TDataModule2 *DataModule2() const { return m_data2.get(); }

private:
    std::unique_ptr<TProgramStartup> m_startup;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TDataModule1> m_data;
    std::unique_ptr<TDataModule2> m_data2;
};

// The whole program: start, main window, message loop. The exit code.
int RunFerbo(const QStringList &arguments);

} // namespace Ferbo
