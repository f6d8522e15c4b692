#pragma once
// The main window every program of the suite derives from: an MDI work area (with a
// plain panel shown in its place while nothing can be opened), the tab set naming the
// open windows, a tool bar that holds the record navigator, and the status panels.
//
// It keeps the state of the child-window protocol (MainChildForm.h): which window and
// data set the navigator follows, the active child's tool-button mask and navigator mode
// and flags, and the relays of the program's own activation to the active child.
//
// A program's main window:
//   - builds its menus and tool buttons in its constructor, calling AddNavigator() where
//     the navigator goes in the tool bar and AddStatusPanels() for its status bar;
//   - overrides UpdateMenuItems() (called whenever the active child or the navigator's
//     binding changes), SetToolButtons() to show its buttons for the active child's mask,
//     and where it has them the side-window, idle and deactivation hooks below;
//   - opens each child window with AddChildWindow();
//   - installs its answers to the other programs with InstallProgramShell()
//     (MainFrameShell.h).
#include "DataSet.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStackedWidget;
class QTabBar;
class QToolBar;
class TDBNavigatorNew;
class TDataSetNavigable;
class TMainChildForm;
class TZelTaVoProgramShell;

// The event number that brings the program to the front when it is posted to any of its
// windows (or sent to it over the suite's bus).
constexpr int BringToFrontMessage = 0x1400;

// A panel of the status bar: its fixed width (0: it takes what the others leave), its
// hint, and a text it must show whole, for which it widens where the font needs it.
struct TStatusPanelDef {
    int width = 0;
    QString hint;
    QString widest;
};

class TMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrame(QWidget *parent = nullptr);
    ~TMainFrame() override;

    // ---- Parts ---------------------------------------------------------------------------
    QMdiArea *MdiArea() const { return m_mdiArea; }
    // The room the work area gives its windows, also while the background covers it.
    QSize WorkAreaSize() const;
    QTabBar *TabSet() const { return m_tabSet; }
    QToolBar *ToolBar() const { return m_toolBar; }
    TDBNavigatorNew *Navigator() const { return m_navigator; }
    QFrame *PanelBackground() const { return m_panelBackground; }
    QLabel *StatusPanel(int index) const;
    // A menu item or tool button by its object name.
    QAction *Item(const QString &name) const;
    // F1 of the whole window: the help at the context of the part the focus is in (the
    // active child's own, else this window's context). The contents item of the help menu
    // shows F1 but takes the key only inside its open menu, so that no window holds F1
    // twice, which would make Qt fire neither.
    void BindHelpKey(QAction *contentsItem, int context);
    // From now on a click on this window while it is disabled beeps; the count is for tests.
    void BeepAtClicksWhileDisabled();
    int DisabledClickBeeps() const;
    // The plain panel in place of the work area, or the work area.
    void ShowPanelBackground(bool shown);
    void SetMainEnabled(bool enabled);

    // ---- State of the child-window protocol ---------------------------------------------
    quint16 ToolButtonMask() const { return m_toolButtonMask; }
    int NavFlags() const { return m_navFlags; }
    int NavMode() const { return m_navMode; }
    QWidget *BoundForm() const { return m_boundForm; }
    DataSet *BoundDataSet() const { return m_boundDataSet; }
    // True while the program's own activation (deactivation) is relayed to the active child.
    bool ActivatingChildren() const { return m_activatingChildren; }
    bool DeactivatingChildren() const { return m_deactivatingChildren; }
    // While set, a child that loses the focus keeps the frame (a side window of it shows).
    bool KeepBinding() const { return m_keepBinding; }
    void SetKeepBinding(bool keep) { m_keepBinding = keep; }
    // The frame forgets the form (and its data set) when the navigator follows it.
    void ForgetBoundForm(const QWidget *form);

    // ---- What a program adds ------------------------------------------------------------
    // Enables the menu items and buttons for the present state; the frame calls it.
    virtual void UpdateMenuItems() {}
    // Records the active child's tool-button mask; a program shows its buttons for it.
    virtual void SetToolButtons(int mask);
    // Saves the active child's pending edits before the user leaves it; false keeps the
    // user there. A save that fails with an error has shown it and does not.
    virtual bool CanLeaveActiveChild();
    // Closes the windows that belong to the open herd (those whose "tag" property is 1);
    // false on an error.
    virtual bool CloseChildWindows();
    // The child lost the frame: its side windows are recorded and hidden. The child's
    // tab was clicked: the side windows it had shown come back.
    virtual void HideSideWindows(TMainChildForm &child) { Q_UNUSED(child); }
    virtual void ShowSideWindows(TMainChildForm &child) { Q_UNUSED(child); }
    // After the program's deactivation reached the active child; its result is
    // AppDeactivate's (Dravell saves its settings here).
    virtual bool ProgramDeactivated() { return true; }
    // When the program becomes active, before that reaches the active child (a program
    // reads again here what the other programs may have changed meanwhile).
    virtual void ProgramActivating() {}
    // Runs whenever the program has nothing else to do.
    virtual void IdleSync() {}
    // A message of another sender that is not one of the suite's requests: true for the
    // bring-to-front message, which brings the program to the front.
    virtual bool AppMessage(int message);

    // ---- Child windows --------------------------------------------------------------------
    // Adds the child to the work area as an MDI window and its caption to the tab set.
    QMdiSubWindow *AddChildWindow(TMainChildForm *form);
    // The active MDI child's form (the widget inside its sub-window), or nullptr.
    QWidget *ActiveChild() const;
    bool IsMDIChild(QWidget *form) const;
    // The kind a child window gives itself (TMainChildForm::Kind); 0 for any other widget.
    static int KindOf(const QWidget *form);
    bool HasChildOfKind(int kind) const;
    // Closes the window (a sub-window or the form inside one), forgetting its binding;
    // false when the window refused to close.
    bool ChildClosing(QWidget *form);
    // "Stäng" and "Stäng alla": the active child may refuse; a window that refuses to
    // close ends "Stäng alla".
    void CloseActiveChild();
    void CloseAllChildren();
    // The tab set holds one tab per child window, tied to the window itself; its text
    // follows the window's caption.
    void UpdateTabSet(QWidget *form);
    void RemoveTab(QWidget *form);
    // A click on a tab: that window is maximised, and the side windows it had shown come
    // back. Leaving the active child needs CanLeaveActiveChild.
    void TabSetClick(int index);
    // Called by windows while they compute; nothing to do.
    void SetChildBusy(bool busy);

    // ---- The navigator --------------------------------------------------------------------
    // The navigator follows the child's data set; the new data set is first positioned on
    // the record of the previously bound one. True when that positioning succeeded.
    bool BindNavigator(QWidget *form, DataSet *dataSet, int mode, int flags);
    void UnbindNavigator();
    // Posts the bound data set's pending edit; false when a row is still in edit.
    bool CheckBrowseMode();
    void RefreshNavigatorData();
    // When the form is the only MDI child, its deactivation handler runs with the form
    // itself as sender, so the navigator and tool bar are released.
    void DeactivateLastChild(QWidget *form);

    // ---- The program's activation ---------------------------------------------------------
    // Relays of the application's activation to the active child.
    void AppActivate();
    bool AppDeactivate();
    // Restores the program when it is minimised, else brings it to the front.
    void BringToFront();
    // Installs the program's answers to the other programs of the suite (kept until the
    // window goes); false when messages are off or another copy already answers.
    bool InstallProgramShell(std::unique_ptr<TZelTaVoProgramShell> shell);
    bool HasProgramShell() const { return m_shell != nullptr; }

protected:
    // Puts the navigator at the present end of the tool bar, or of another bar of the
    // program's.
    void AddNavigator(QToolBar *bar = nullptr);
    // The status bar's panels, named "StatusPanel1" and on; the window watches their events.
    void AddStatusPanels(const QList<TStatusPanelDef> &panels);
    // Closes every child window now, while the window is whole (a program's destructor
    // calls it first, so that no child reaches a half-destroyed window).
    void DestroyChildren();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void childActivated(QMdiSubWindow *sub);
    // The tab of the window; -1 when it has none.
    int tabOf(const QObject *form) const;
    void layoutStatusPanels();

    QMdiArea *m_mdiArea = nullptr;
    QStackedWidget *m_client = nullptr;
    QFrame *m_panelBackground = nullptr;
    QTabBar *m_tabSet = nullptr;
    QToolBar *m_toolBar = nullptr;
    TDBNavigatorNew *m_navigator = nullptr;
    QList<QLabel *> m_panels;
    QList<int> m_panelWidths;
    std::unique_ptr<TDataSetNavigable> m_navigable;
    std::unique_ptr<TZelTaVoProgramShell> m_shell;
    QPointer<QWidget> m_activeChild;
    QObject *m_bringToFrontFilter = nullptr;
    QObject *m_disabledBeep = nullptr;

    quint16 m_toolButtonMask = 0;
    quint8 m_navFlags = 0;
    quint8 m_navMode = 0;
    QPointer<QWidget> m_boundForm;
    QPointer<DataSet> m_boundDataSet;
    bool m_activatingChildren = false;
    bool m_deactivatingChildren = false;
    bool m_keepBinding = false;
};
