#pragma once
// Dravell's main window, on the program frame (MainFrame.h): its main menu, the buttons
// of its tool bar around the record navigator, the four status panels (information, last
// fetch, newest test day, herd), its commands and its own windows.
//
// Menu items and tool buttons are actions named as the program names them
// ("FileBesValItem", "CloseBtn", ...). Their enabled state follows MainMenuEnabling; a
// command whose window or dialog the program does not have yet stays disabled in every
// state (IsCommandAvailable).
#include "MainFrame.h"
#include "MainMenuRules.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QCloseEvent;
class QTimer;
class TMainChildForm;

namespace Dravell {

class TBelPlanForm;
class TGlobals;

class TMainForm : public TMainFrame {
    Q_OBJECT
public:
    explicit TMainForm(TGlobals &globals, QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- Fields of the window ---------------------------------------------------------
    bool FirstActivation = true;
    int OtherModulesAtStart = 0;

    // ---- Dravell's own windows -------------------------------------------------------------
    // Which of them exist (the windows set and clear these through their open flag).
    bool MemoOpen = false;
    bool DataSheetOpen = false;
    bool CowCardOpen = false;
    bool CowCalendarOpen = false;
    bool YoungStockCalendarOpen = false;
    bool PmListOpen = false;
    // A child moved to another animal: the data sheet follows at the next idle moment.
    bool DataSheetNeedsSync = false;
    // The side windows a child had shown when it lost the frame.
    bool ChartWindow1Shown = false;
    bool ChartWindow2Shown = false;
    bool DataSheetShown = false;
    // The herd notes and the individual animal data sheet while they exist; the commands
    // that create them set these, and the frame closes them on a herd change and at exit.
    QPointer<QWidget> MemoForm;
    QPointer<QWidget> DataSheetForm;
    // The cow card's two detached chart windows while they exist.
    QPointer<QWidget> ChartWindow1Form;
    QPointer<QWidget> ChartWindow2Form;

    // ---- Operations ----------------------------------------------------------------------
    void UpdateMenuItems() override;
    void UpdateStatusBar();
    // What the enabling rules are computed from, as the window sees it now.
    TMainMenuState CurrentState() const;
    // False for the commands whose windows this version of the program does not have.
    static bool IsCommandAvailable(const QString &name);

    // Child-window protocol: Dravell's tool buttons, the windows that hold edits, and the
    // side windows (the cow card's charts, the data sheet) of the windows that have them.
    void SetToolButtons(int mask) override;
    bool CanLeaveActiveChild() override;
    void HideSideWindows(TMainChildForm &child) override;
    void ShowSideWindows(TMainChildForm &child) override;
    // Saves the settings when the program loses the focus.
    bool ProgramDeactivated() override;
    // Closes the herd notes, the data sheet and the herd's windows (those whose "tag"
    // property is 1); false on an error.
    bool CloseHerdWindows();
    bool CloseChildWindows() override { return CloseHerdWindows(); }
    // The kind of a child window (TMainChildForm::Kind): the cow card, a calendar ...;
    // Other for any window no rule names, None for no window.
    static TActiveChildKind KindOfChild(const QWidget *form);
    // An MDI child of that kind exists.
    bool IsCowCardOpen() const;
    bool IsMedLaktOpen() const;
    bool IsBelPlanOpen() const;
    bool IsBelPlanChartOpen() const;
    bool IsCowCalendarOpen() const;
    bool IsYoungStockCalendarOpen() const;
    bool IsPmListOpen() const;
    // Runs when the program has nothing else to do: moves the data sheet to the current
    // animal when a child asked for it.
    void IdleSync() override;

    // ---- Messages of the other programs (MainMessageHook.cpp) ------------------------------
    // Makes the program answer the other programs of the suite; false when messages are
    // off or another Dravell already answers.
    bool InstallAppMessageHook();

    // ---- Closing (MainClosing.cpp) ------------------------------------------------------
    bool FormCloseQuery();
    void FormClose();
    void FileExitAllItemClick();
    void CloseAppTimerTimer();
    void CloseAllAppTimerTimer();
    QTimer *CloseAllAppTimer() const { return m_closeAllAppTimer; }

    // ---- Backups and restores (MainBackup.cpp) ---------------------------------------------
    void FileBackupCurrentItemClick();
    void FileBackupCommonItemClick();
    void FileBackupAllItemClick();
    void FileRestoreCurrentItemClick();
    void FileRestoreCommonItemClick();

    // ---- Herds (MainHerd.cpp) ----------------------------------------------------------
    // The herd becomes the current herd; true when its database is connected and its row
    // was reloaded.
    bool OpenHerd(int association, int herd, bool showErrors);
    // The herd-choice and new-herd sequences; true when a herd was opened.
    bool PickHerd(bool cancelAllowed);
    bool NewHerd(bool cancelAllowed);
    // Offers the first fetch of results for a herd without animals (once the program has
    // the fetch command).
    void FirstFetchHint();
    // The first activation: placement from dravell.ini, the splash when no other program
    // of the suite runs, the release notes, the herd choice, then the window is enabled.
    void FormActivate();
    void FileBesValItemClick();
    void FileBesUppItemClick();
    void FileNyBesItemClick();
    void FileTabortBesItemClick();

    // ---- Commands --------------------------------------------------------------------------
    void FileCloseItemClick();
    void FileCloseAllItemClick();
    void FileExitItemClick();
    void EditNewItemClick();
    void EditDeleteItemClick();
    void EditEditItemClick();
    void InstKommItemClick();
    // "Skrivar&inställning...": the page set-up of the report printer.
    void FilePrintSetupItemClick();
    void ModuleItemClick(int module);
    void FileMemoItemClick();
    // The print central, with the group and report of the active window chosen.
    void FilePrintItemClick();
    void FileImportItemClick();
    void FuncDravUppdItemClick();
    void RegKoKalItemClick();
    void InstUppdDVItemClick();
    void InstOvrItemClick();
    // The calendar settings, the settings of the active child and the running number of
    // the active calendar (MainCommands.cpp).
    void InstKalItemClick();
    void InstBtnClick();
    void EditMoveItemClick();
    // "&Sök..." and "Sorter&a..." on the active window's data set; the order chosen becomes
    // the window's sort order in the herd's settings.
    void EditFindItemClick();
    void EditSortItemClick();
    void RegUdKalItemClick();
    void RegIndKstSjItemClick();
    void RegPmListItemClick();
    // "Kobild": the cow card, opened or brought forward.
    void FuncIndFstItemClick();
    // "&Individuella djuruppgifter": the data sheet of the current animal, opened or
    // brought to the front.
    void RegIndDjurUppItemClick();
    // Opens the herd notes or brings them to the front.
    void OpenHerdNotes();
    // The column order of an active calendar is kept before the herd changes.
    void SaveCalendarColumns();
    void HelpContentsItemClick();
    void HelpAboutItemClick();

    // ---- The occupancy plan (MainOccupancy.cpp) --------------------------------------------
    // "&Beläggningsplan": the plan window, after plan creation when the herd has no plan.
    void FuncBelPlanItemClick();
    // "&Beläggningsplan...": the plan settings; the open plan window shows the colour mode.
    void InstBelPlanItemClick();
    // "Diagram" while the plan is active: the occupancy chart.
    void GraphBtnClick();
    // "Omräkning" while the plan is active: plan creation and a new calculation.
    void CalcBtnClick();
    // "Medel&laktationskurvor": the average lactation curves window.
    void FuncMedLaktItemClick();
    // The herd's test-milking results and its urea distribution, modal and read only.
    void RegBesPmItemClick();
    void RegBesUreaItemClick();
    // Runs the command on the occupancy plan when it is the active window; false otherwise.
    bool OccupancyPlanCommand(void (TBelPlanForm::*command)());
    // The commands whose state the active occupancy plan sets itself: "&Ny post",
    // "&Radera post" and their buttons.
    bool KeepsOwnState(const QString &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openNotesWhenShown();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                     int helpContext, void (TMainForm::*command)() = nullptr);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption, int helpContext);
    QAction *addButton(const QString &name, const QString &hint, void (TMainForm::*command)() = nullptr,
                       const QString &caption = QString());
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void applyNavigatorButtons(unsigned int enabled);
    void updateModuleItems();
    // The status-line function of the backup routines.
    std::function<void(const QString &)> statusText();
    friend class TDravellBackupHost;

    TGlobals &m_globals;
    unsigned int m_navigatorButtons = 0;
    QAction *m_moveItems[4] = {};
    QAction *m_moduleItems[3] = {}; // Ferbo, Flinta, Ulmoran
    QTimer *m_closeAllAppTimer = nullptr;
    bool m_inIdleSync = false;
    bool m_formClosed = false;
    bool m_statusHerdClick = false;
};

// What the first activation asks for: nothing, a new herd (none exists) or a choice of
// herd (the current one did not open, or more than one exists and no other program runs).
enum class TFirstHerdStep { None, NewHerd, PickHerd };
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int otherModulesAtStart);

// The individual animal data sheet: moved to the animal of the bound child when a child
// has marked DataSheetNeedsSync; the main window calls it when the program is idle.
class IDataSheetSync {
public:
    virtual ~IDataSheetSync() = default;
    // Throws when the sheet cannot follow now; the frame tries again at the next idle moment.
    virtual void SyncToCurrentAnimal() = 0;
};

// The window that every part of Dravell reaches as the program's main window.
inline QPointer<TMainForm> MainForm;

} // namespace Dravell
