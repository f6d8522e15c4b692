#pragma once
// What every window inside a program's work area does towards the main window, so that
// the navigator, the tool bar and the tab set always follow the active one:
//
// 1. It is made with the main window as owner and handed to TMainFrame::AddChildWindow,
//    which adds it to the work area and its caption to the tab set. Its "tag" is 1 unless
//    it says otherwise: such windows close on every herd change.
// 2. Its activation binds the navigator to its data set (TMainFrame::BindNavigator) with
//    its mode and flags, shows its tool buttons and selects its tab. A relayed activation
//    of the whole program (sender the main window, ActivatingChildren set) changes nothing.
// 3. Its deactivation releases the frame (pending edits posted, navigator unbound, side
//    windows recorded and hidden), unless KeepBinding is set, or the window is not
//    closing and is still the active child (the focus went outside the frame), or it is a
//    relayed deactivation of the whole program.
// 4. Its closing removes its tab and, when it was the only window, releases the frame.
// 5. Its destruction clears its open flag in the main window.
//
// A window derives from it and gives NavDataSet, NavFlags and ToolMask; Kind tells the
// program which of its windows it is (the program's own numbering, 0 for "any other").
#include <QWidget>

class DataSet;
class TDataSetNavigable;
class TMainFrame;

class TMainChildForm : public QWidget {
    Q_OBJECT
public:
    // openFlag: the main window's flag that tells this window exists, or nullptr.
    TMainChildForm(TMainFrame &mainForm, const QString &caption, bool *openFlag = nullptr, int tag = 1);
    ~TMainChildForm() override;

    // Which of the program's windows this is; 0 for a window no rule of the program names.
    virtual int Kind() const { return 0; }

    // What the window hands the frame while it is active.
    virtual DataSet *NavDataSet() const = 0;
    virtual int NavMode() const { return 0; }
    virtual int NavFlags() const = 0;
    virtual int ToolMask() const = 0;
    // Called when the navigator is bound to the window's data set: a window that writes
    // its rows itself hands the navigator its post, cancel and refresh here.
    virtual void PrepareNavigable(TDataSetNavigable &) {}

    // The activation and deactivation handlers; sender is the window itself, the window
    // that took over, or the main window for a relay of the program's own activation.
    virtual void ChildActivate(QObject *sender);
    virtual void ChildDeactivate(QObject *sender);
    // Saves the window's pending edits before the user leaves it; false keeps the user in
    // the window.
    virtual bool SaveEdits() { return true; }

    bool Closing() const { return m_closing; }
    TMainFrame &Main() const { return m_main; }

protected:
    // Whether a deactivation from sender releases the frame: not for a relayed
    // deactivation of the whole program, not while KeepBinding is set, and not while the
    // window is still the active child and not closing.
    bool ReleasesFrame(QObject *sender) const;
    // Records which side windows are shown and hides them (TMainFrame::HideSideWindows).
    virtual void HideSideWindows();
    void closeEvent(QCloseEvent *event) override;

private:
    TMainFrame &m_main;
    bool *m_openFlag;
    bool m_closing = false;
};
