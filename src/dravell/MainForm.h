#pragma once
// Dravell's main window: the work area that holds the program's windows, the main menu,
// the tool bar with the record navigator, the tab set naming the open windows and the
// status bar with its four panels (information, last fetch, newest test day, herd).
//
// Menu items and tool buttons are actions named as the program names them
// ("FileBesValItem", "CloseBtn", ...). Their enabled state follows MainMenuEnabling; a
// command whose window or dialog the program does not have yet stays disabled in every
// state (IsCommandAvailable).
#include "MainMenuRules.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QFrame;
class INavigable;
class TDBNavigatorNew;
class TGlobals;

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
    INavigable *BoundDataSet = nullptr;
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
    // Closes the herd's windows (those whose "tag" property is 1); false on an error.
    bool CloseHerdWindows();

    // ---- Herds (MainHerd.cpp) ----------------------------------------------------------
    // The herd becomes the current herd; true when its database is connected and its row
    // was reloaded.
    bool OpenHerd(int association, int herd, bool showErrors);
    // The herd-choice and new-herd sequences; true when a herd was opened.
    bool PickHerd(bool cancelAllowed);
    bool NewHerd(bool cancelAllowed);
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
    void HelpContentsItemClick();
    void HelpAboutItemClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                     int helpContext, void (TMainForm::*command)() = nullptr);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption, int helpContext);
    QAction *addButton(const QString &name, const QString &hint, void (TMainForm::*command)() = nullptr);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void applyNavigatorButtons(unsigned int enabled);
    void layoutStatusPanels();

    TGlobals &m_globals;
    QMdiArea *m_mdiArea = nullptr;
    QStackedWidget *m_client = nullptr;
    QFrame *m_panelBackground = nullptr;
    QTabBar *m_tabSet = nullptr;
    QToolBar *m_toolBar = nullptr;
    TDBNavigatorNew *m_navigator = nullptr;
    QLabel *m_panels[4] = {};
    unsigned int m_navigatorButtons = 0;
};

// What the first activation asks for: nothing, a new herd (none exists) or a choice of
// herd (the current one did not open, or more than one exists and no other program runs).
enum class TFirstHerdStep { None, NewHerd, PickHerd };
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int otherModulesAtStart);

// The window that every part of Dravell reaches as the program's main window.
inline QPointer<TMainForm> MainForm;
