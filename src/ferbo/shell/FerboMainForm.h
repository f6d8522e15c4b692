#pragma once
// Ferbo's main window: the program's MDI frame with its menus, tool buttons, record
// navigator and two-panel status bar (the status line and the current herd). It chooses
// and opens the herd, shows the status line of the registration and removal windows,
// enables the menus, switches to the other programs, answers their requests and backs
// up and restores the databases.
//
// The journal windows of later parts plug in through the factories below; a menu item
// whose window the program does not have yet stays disabled.
#include "FerboMenuRules.h"
#include "FerboOtherSettings.h"
#include "MainFrame.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QCloseEvent;
class QLabel;
class QTimer;
class TDbGlobals;
class TMainChildForm;
class TZelTaVoMsgHandler;

namespace Ferbo {

class TDataModule1;
class TDataModule2;
class TGlobals;

// The kinds of Ferbo's journal windows (TMainChildForm::Kind).
enum TFerboChildKind : int { ckOther = 0, ckRegistrering = 1, ckVisaReg = 2, ckAndraReg = 3, ckBorttag = 4 };

// The main window's side of the registration window's contract: the window implements it
// (besides TMainChildForm, with the kind ckRegistrering).
class IRegistreringDlg {
public:
    virtual ~IRegistreringDlg() = default;
    // The key that moves between the fields (0, 13 or 107), after the settings changed.
    virtual void SetTabKey(int keyCode) = 0;
    // Runs the window's activation again (after the groups dialog).
    virtual void FormActivate() = 0;
    // A registration was removed meanwhile: the window re-reads its journal, group and
    // group-member rows, keeping its current rows.
    virtual void RefreshAfterRemoval() {}
};

class TMainForm : public TMainFrame {
    Q_OBJECT
public:
    TMainForm(TGlobals &globals, TDbGlobals &db, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The data module, made by the program body right after the window.
    void SetDataModule(TDataModule1 *dataModule) { m_data = dataModule; }
    TDataModule1 *DataModule() const { return m_data; }
    // The receiving-herd data module, made by the program body after the data module.
    void SetDataModule2(TDataModule2 *dataModule) { m_data2 = dataModule; }
    TDataModule2 *DataModule2() const { return m_data2; }

    // ---- Windows of later parts --------------------------------------------------------
    // Makes the registration window (a TMainChildForm that is an IRegistreringDlg); while
    // none is set, "Registrera journal" stays disabled.
    std::function<TMainChildForm *(TMainForm &)> CreateRegistreringDlg;

    // ---- Public state ----------------------------------------------------------------
    bool FirstActivation = true;
    int OtherModulesRunning = 0;
    bool JournalViewBound = false;
    bool HerdPanelHit = false;
    int BlinkCount = 0;
    QString Reporter;
    TOtherSettings Settings;
    // The splash of the first activation (the tests leave it out).
    bool ShowSplash = true;

    // ---- Status line ---------------------------------------------------------------------
    void SetStatusText(const QString &text, const QColor &background, const QColor &font);
    void ShowChecking(const QString &text = QString());
    void ShowRegistered();
    void ShowErrors();
    void ShowPreparingRemoval();
    void ShowDeleted();
    void ClearStatus();
    // Labels and radio buttons among the two controls get a red font; the message is shown
    // when it is not empty and the setting Visafel is on.
    void MarkError(QWidget *control1, QWidget *control2, const QString &message);
    // The current herd in the second panel: "SE-012345 Name", empty without a herd.
    void ShowHerdInStatus();
    QLabel *StatusInfoText() const;
    QTimer *OkTimer() const { return m_okTimer; }
    QTimer *FelTimer() const { return m_felTimer; }

    // ---- Menus ------------------------------------------------------------------------------
    void UpdateMenuItems() override;
    TFerboMenuState CurrentState() const;
    // False for the commands whose windows the program does not have yet.
    bool IsCommandAvailable(const QString &name) const;

    // ---- Settings ---------------------------------------------------------------------------
    bool ReadOtherSettings();
    bool ReadJournalFilter();

    // ---- Children ---------------------------------------------------------------------------
    bool IsRegistreringOpen() const { return HasChildOfKind(ckRegistrering); }
    bool IsVisaRegOpen() const { return HasChildOfKind(ckVisaReg); }
    bool IsAndraRegOpen() const { return HasChildOfKind(ckAndraReg); }
    bool IsBorttagOpen() const { return HasChildOfKind(ckBorttag); }
    // Closes every child, the active one first, for at most CloseAllMDITimeout; true when
    // none is left.
    bool CloseAllChildren();
    bool CloseChildWindows() override { return CloseAllChildren(); }
    // The open registration window, or nullptr.
    IRegistreringDlg *RegistreringDlg() const;

    // ---- Herds (FerboMainHerd.cpp) ----------------------------------------------------
    void FormActivate();
    bool SelectHerd(const QString &herd, bool showVersion);
    bool NewHerd(bool cancelAllowed);
    bool PickHerd(bool cancelAllowed);
    void FileBesUppItemClick();
    void FileTabortBesItemClick();

    // ---- Commands (FerboMainCommands.cpp) ---------------------------------------------
    void RegRegJournalItemClick();
    void RegGrpItemClick();
    void InstProgramItemClick();
    void InstKommItemClick();
    void InstOvrItemClick();
    void EditFindItemClick();
    // ---- Journal windows and registers (FerboMainJournal.cpp) ------------------------
    void RegVisaJournalItemClick();
    void RegAndraJournalItemClick();
    void InstJournalFilterItemClick();
    void InstNummerserierItemClick();
    void FileLevMottItemClick();
    void ModuleItemClick(int module);
    void HelpContentsItemClick();
    void HelpAboutItemClick();
    void FormClose();
    void FileExitAllItemClick();
    QTimer *CloseAllAppTimer() const { return m_closeAllAppTimer; }

    // ---- The sending dialog (FerboMainExport.cpp) --------------------------------------
    void FileExportItemClick();

    // ---- The print central (FerboMainPrint.cpp) ------------------------------------------
    void FilePrintItemClick();

    // ---- Backup and restore (FerboMainBackup.cpp) --------------------------------------
    void FileBackupCurrentItemClick();
    void FileBackupCommonItemClick();
    void FileBackupAllItemClick();
    void FileRestoreCurrentItemClick();
    void FileRestoreCommonItemClick();

    // ---- Requests of the other programs (FerboMainShell.cpp) ---------------------------
    bool InstallAppMessageHook();

    TGlobals &Globals() const { return m_globals; }
    // This program's handle on the suite's bus.
    static quint32 OwnHandle();
    TDbGlobals &Db() const { return m_db; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                     void (TMainForm::*command)() = nullptr, const QString &hint = QString());
    QAction *addButton(QAction *item, const QString &name, const QString &hint);
    void buildMenus();
    void statusHint(const QString &hint);
    void felTimerTick();
    std::function<void(const QString &)> statusText();
    friend class TFerboBackupHost;

    TGlobals &m_globals;
    TDbGlobals &m_db;
    TDataModule1 *m_data = nullptr;
    TDataModule2 *m_data2 = nullptr;
    QTimer *m_okTimer = nullptr;
    QTimer *m_felTimer = nullptr;
    QTimer *m_closeAppTimer = nullptr;
    QTimer *m_closeAllAppTimer = nullptr;
    bool m_formClosed = false;
};

} // namespace Ferbo
