// The main window's commands that open dialogs and windows, switch to the other programs,
// and end the program or the whole suite.
#include "FerboMainForm.h"

#include "About.h"
#include "Backup.h"
#include "CodeLists.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "ProgramMessageBox.h"
#include "Grpreg.h"
#include "IniFile.h"
#include "Jfind.h"
#include "KommInst.h"
#include "LumoHtmlHelp.h"
#include "MainChildForm.h"
#include "Ovrinst.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "inrapp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace Ferbo {

// Runs the menu commands that open a window or a modal dialog, switch to another program of the
// suite, or end programs. The registration window is looked up among the MDI children at each use,
// through KindOf or RegistreringDlg, so a window closed in the meantime is simply not found.
// FormClose is the shutdown, reached through closeEvent: child windows first, then the saved
// placement, then the tables, and the automatic backup last. FileExitAllItemClick closes this
// window directly when no other program runs, and otherwise leaves the closing to a timer.
void TMainForm::RegRegJournalItemClick()
{
    if (!CreateRegistreringDlg || KindOf(ActiveChild()) == ckRegistrering) return;
    for (QMdiSubWindow *sub : MdiArea()->subWindowList()) {
        if (KindOf(sub->widget()) == ckRegistrering) {
            MdiArea()->setActiveSubWindow(sub);
            return;
        }
    }
    // The dialog is skipped while Reporter holds a name from before; cancelling it opens no
    // window.
    if (Reporter.isEmpty()) {
        TInRappDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        Reporter = dialog.GetReporter();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back also when the window factory throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (TMainChildForm *window = CreateRegistreringDlg(*this)) {
        // The window fills the work area.
        QMdiSubWindow *sub = AddChildWindow(window);
        sub->showMaximized();
        MdiArea()->setActiveSubWindow(sub);
    }
    UpdateMenuItems();
}

void TMainForm::RegGrpItemClick()
{
    // Noted before the dialog opens: FormActivate is run afterwards only for a registration window
    // that was the active child.
    const bool registrationActive = KindOf(ActiveChild()) == ckRegistrering;
    Groups::BreedList breeds;
    if (m_data && m_data->Ras)
        for (const TCodeItem &item : m_data->Ras->PickList) breeds << Groups::BreedEntry{item.value, item.text};
    {
        // The inner block destroys the dialog before FormActivate runs.
        TGruppRegDlg dialog(m_db.HerdConnection(), breeds, this);
        dialog.exec();
    }
    if (registrationActive)
        if (IRegistreringDlg *registration = RegistreringDlg()) registration->FormActivate();
}

void TMainForm::InstProgramItemClick()
{
    QStringList breeds;
    if (m_data && m_data->Ras)
        for (const TCodeItem &item : m_data->Ras->PickList) breeds << item.text;
    TOvrigaSettings &settings = Settings;
    RunInstProgramCommand(
        settings, breeds, m_globals.Recording,
        [this](int tabKeyCode) {
            // Looked up when the callback is called, so it does nothing when no registration
            // window is open.
            if (IRegistreringDlg *registration = RegistreringDlg()) registration->SetTabKey(tabKeyCode);
        },
        ZelTaVoMsgHandler, this);
}

void TMainForm::InstKommItemClick()
{
    if (!TavoGlobals) return;
    TKommInstDlg dialog(this, m_globals, *TavoGlobals);
    dialog.exec();
}

void TMainForm::InstOvrItemClick()
{
    // The callback lets the dialog have ferbo.ini read into m_globals again.
    TOvrInstDlg dialog(TavoGlobals, [this] { m_globals.ReadSettings(); }, this);
    dialog.ChildWindowsOpen = !MdiArea()->subWindowList().isEmpty();
    dialog.exec();
}

void TMainForm::EditFindItemClick()
{
    const int kind = KindOf(ActiveChild());
    if (kind != ckVisaReg && kind != ckAndraReg) return;
    auto *table = qobject_cast<TableDataSet *>(BoundDataSet());
    if (!table) return;
    TFindDlg dialog(m_db, this);
    // The four lists run in parallel and StartKey is an index into them: entry 0 searches IDONR by
    // index IDONR2, entry 1 IDBONR by index IDBONR2.
    dialog.Captions = {QStringLiteral("Individnummer"), QStringLiteral("Löpnummer")};
    dialog.IndexNames = {QStringLiteral("IDONR2"), QStringLiteral("IDBONR2")};
    dialog.FieldNames = {QStringLiteral("IDONR"), QStringLiteral("IDBONR")};
    dialog.MaxLengths = {QStringLiteral("4"), QStringLiteral("4")};
    dialog.UseLocate = false;
    dialog.FindAsYouType = JournalViewBound;
    // The journal views sort by their fifth choice on the running number.
    dialog.StartKey = ActiveChild()->property("sortIndex").toInt() == 4 ? 1 : 0;
    dialog.SetDataSet(*table);
    dialog.exec();
}

void TMainForm::ModuleItemClick(int module)
{
    if (ZelTaVoMsgHandler) ZelTaVoMsgHandler->ActivateApp(OwnHandle(), quint8(module));
}

void TMainForm::HelpContentsItemClick() { Help::Context(1); }

void TMainForm::HelpAboutItemClick()
{
    TAboutBox about(this);
    about.exec();
}

void TMainForm::FormClose()
{
    // A second close event must not run the shutdown and the backup again.
    if (m_formClosed) return;
    m_formClosed = true;
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each pass has to shrink the list or the loop would not end. With 3 windows before and still
    // 3 after ChildClosing and a round of events, the window is deleted outright.
    while (!MdiArea()->subWindowList().isEmpty()) {
        const int before = int(MdiArea()->subWindowList().size());
        QMdiSubWindow *active = MdiArea()->activeSubWindow();
        if (!active) active = MdiArea()->subWindowList().first();
        try {
            ChildClosing(active);
        } catch (...) {
            MarkError(nullptr, nullptr, QStringLiteral("Problem vid stängning"));
        }
        QApplication::processEvents();
        if (int(MdiArea()->subWindowList().size()) >= before) delete active; // the program ends all the same
    }
    try {
        IniFile ini(m_globals.IniFileName());
        const QString section = QStringLiteral("Ferbo");
        const QRect bounds = geometry();
        ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    } catch (...) {
        // The placement is a convenience; closing goes on without it.
    }
    // The tables are closed before the automatic backup starts.
    if (m_data) {
        m_data->Animal.Close();
        m_data->Animal2.Close();
        m_data->CloseTables();
    }
    // While another program of the suite is counted as running, no automatic backup is made;
    // without the message handler none can be counted and the backup goes ahead.
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(OwnHandle()) == 0)
        AutoBackup(m_db, statusText());
    QApplication::restoreOverrideCursor();
}

void TMainForm::FileExitAllItemClick()
{
    SetMainEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Enables the window again on each return, also when the user cancels or another program
    // refuses.
    struct Restore {
        TMainForm *form;
        ~Restore()
        {
            form->SetMainEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{this};
    const quint32 own = OwnHandle();
    if (!ZelTaVoMsgHandler || ZelTaVoMsgHandler->CountRunningApps(own) <= 0) {
        close();
        return;
    }
    // A refusal here ends the command before the user is asked anything.
    if (!ZelTaVoMsgHandler->PrepareCloseApp(own, apAll)) return;
    const QString text = QStringLiteral("Avsluta '") + TGlobals::ProductName() + QStringLiteral("' ?");
    // CloseApp is called only after OK. This window is closed by the timer's tick, not here, so
    // the method and its Restore finish first.
    if (ShowMessageBox(text, mtConfirmation, mbOK | mbCancel) == mrOk && ZelTaVoMsgHandler->CloseApp(own, apAll))
        m_closeAllAppTimer->start();
}

} // namespace Ferbo
