#pragma once
// Dravell's main window: the work area that holds the program's windows, the main menu,
// the tool bar with the record navigator, the tab set naming the open windows and the
// status bar with its four panels (information, last fetch, newest test day, herd).
//
// Menu items and tool buttons are actions named as the program names them
// ("FileBesValItem", "CloseBtn", ...). Their enabled state follows MainMenuEnabling; a
// command whose window or dialog the program does not have yet stays disabled in every
// state (IsCommandAvailable).
#include "DataSet.h"
#include "MainMenuRules.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QFrame;
class DataSet;
class QCloseEvent;
class QTimer;
class TDBNavigatorNew;
class TDataSetNavigable;
class TGlobals;
class TMainAppMessageHook;
class TMainChildForm;

// The event number that brings Dravell to the front when it is posted to any of its
// windows (or sent to it over the suite's bus).
constexpr int BringToFrontMessage = 0x1400;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(TGlobals &globals, QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- Fields of the window ---------------------------------------------------------
    bool FirstActivation = true;
    int OtherModulesAtStart = 0;
    bool StatusHerdClick = false;

    // ---- Fields of the child-window protocol -------------------------------------------
    quint16 ToolButtonMask = 0;
    quint8 NavFlags = 0;
    quint8 NavMode = 0;
    QPointer<QWidget> BoundForm;
    QPointer<DataSet> BoundDataSet;
    bool ActivatingChildren = false;
    bool DeactivatingChildren = false;
    bool MemoOpen = false;
    bool DataSheetOpen = false;
    bool CowCardOpen = false;
    bool CowCalendarOpen = false;
    bool YoungStockCalendarOpen = false;
    bool DataSheetNeedsSync = false;
    bool KeepBinding = false;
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
    void UpdateMenuItems();
    void UpdateStatusBar();
    void SetMainEnabled(bool enabled);
    // What the enabling rules are computed from, as the window sees it now.
    TMainMenuState CurrentState() const;
    // False for the commands whose windows this version of the program does not have.
    static bool IsCommandAvailable(const QString &name);

    // Child-window protocol.
    void SetToolButtons(int mask);
    bool CanLeaveActiveChild();
    bool CheckBrowseMode();
    void RefreshNavigatorData();
    void UnbindNavigator();
    void UpdateTabSet(QWidget *form);
    void RemoveTab(QWidget *form);
    void ChildClosing(QWidget *form);
    bool IsMDIChild(QWidget *form) const;
    // Closes the herd notes, the data sheet and the herd's windows (those whose "tag"
    // property is 1); false on an error.
    bool CloseHerdWindows();
    // Adds the child to the work area as an MDI window and its caption to the tab set.
    QMdiSubWindow *AddChildWindow(TMainChildForm *form);
    // The navigator follows the child's data set; the new data set is first positioned on
    // the record of the previously bound one. True when that positioning succeeded.
    bool BindNavigator(QWidget *form, DataSet *dataSet, int mode, int flags);
    // When the form is the only MDI child, its deactivation handler runs with the form
    // itself as sender, so the navigator and tool bar are released.
    void DeactivateLastChild(QWidget *form);
    // The active MDI child's form (the widget inside its sub-window), or nullptr.
    QWidget *ActiveChild() const;
    // The kind of a child window, by its class (TIndFstForm is the cow card, ...).
    static TActiveChildKind KindOfChild(const QWidget *form);
    // An MDI child of that kind exists.
    bool IsCowCardOpen() const;
    bool IsMedLaktOpen() const;
    bool IsBelPlanOpen() const;
    bool IsBelPlanChartOpen() const;
    bool IsCowCalendarOpen() const;
    bool IsYoungStockCalendarOpen() const;
    bool IsPmListOpen() const;
    // Called by the occupancy and lactation windows while they compute; nothing to do.
    void SetChildBusy(bool busy);
    // A click on a tab: that window is maximised, and the side windows it had shown come
    // back. Leaving the active child needs CanLeaveActiveChild.
    void TabSetClick(int index);
    // Relays of the application's activation to the active child.
    void AppActivate();
    bool AppDeactivate();
    // Runs when the program has nothing else to do: moves the data sheet to the current
    // animal when a child asked for it.
    void IdleSync();
    // Restores the program when it is minimised, else brings it to the front.
    void BringToFront();

    // ---- Messages of the other programs (MainMessageHook.cpp) ------------------------------
    // Makes the program answer the other programs of the suite; false when messages are
    // off or another Dravell already answers.
    bool InstallAppMessageHook();
    // Handles a message of another sender that is not one of the suite's requests: true
    // for the bring-to-front message.
    bool AppMessage(int message);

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

    // ---- Parts, for the program and its tests --------------------------------------------
    QAction *Item(const QString &name) const;
    QMdiArea *MdiArea() const { return m_mdiArea; }
    // The room the work area gives its windows, also while the background covers it.
    QSize WorkAreaSize() const;
    TDBNavigatorNew *Navigator() const { return m_navigator; }
    QTabBar *TabSet() const { return m_tabSet; }
    QLabel *StatusPanel(int index) const;
    QFrame *PanelBackground() const { return m_panelBackground; }

    // ---- Commands --------------------------------------------------------------------------
    void FileCloseItemClick();
    void FileCloseAllItemClick();
    void FileExitItemClick();
    void EditNewItemClick();
    void EditDeleteItemClick();
    void EditEditItemClick();
    void InstKommItemClick();
    void ModuleItemClick(int module);
    void FileMemoItemClick();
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
    void RegUdKalItemClick();
    // Opens the herd notes or brings them to the front.
    void OpenHerdNotes();
    // The column order of an active calendar is kept before the herd changes.
    void SaveCalendarColumns();
    void HelpContentsItemClick();
    void HelpAboutItemClick();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openNotesWhenShown();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                     int helpContext, void (TMainForm::*command)() = nullptr);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption, int helpContext);
    QAction *addButton(const QString &name, const QString &hint, void (TMainForm::*command)() = nullptr);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void applyNavigatorButtons(unsigned int enabled);
    void updateModuleItems();
    void layoutStatusPanels();
    void childActivated(QMdiSubWindow *sub);
    bool hasChildOfKind(TActiveChildKind kind) const;
    // The status-line function of the backup routines.
    std::function<void(const QString &)> statusText();
    // The herd choice or new herd after the common data was restored, and the hint.
    void chooseHerdAfterRestore(bool herdOpened);

    TGlobals &m_globals;
    QMdiArea *m_mdiArea = nullptr;
    QStackedWidget *m_client = nullptr;
    QFrame *m_panelBackground = nullptr;
    QTabBar *m_tabSet = nullptr;
    QToolBar *m_toolBar = nullptr;
    TDBNavigatorNew *m_navigator = nullptr;
    QLabel *m_panels[4] = {};
    unsigned int m_navigatorButtons = 0;
    QAction *m_moveItems[4] = {};
    QAction *m_moduleItems[3] = {}; // Ferbo, Flinta, Ulmoran
    std::unique_ptr<TDataSetNavigable> m_navigable;
    std::unique_ptr<TMainAppMessageHook> m_hook;
    QPointer<QWidget> m_activeChild;
    QTimer *m_closeAllAppTimer = nullptr;
    bool m_inIdleSync = false;
    bool m_formClosed = false;
    QObject *m_bringToFrontFilter = nullptr;
};

// What the first activation asks for: nothing, a new herd (none exists) or a choice of
// herd (the current one did not open, or more than one exists and no other program runs).
enum class TFirstHerdStep { None, NewHerd, PickHerd };
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int otherModulesAtStart);

// The window that every part of Dravell reaches as the program's main window.
inline QPointer<TMainForm> MainForm;
