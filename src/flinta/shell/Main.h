#pragma once
// Flinta's main window: the work area for the herd register's windows, the menus and tool
// buttons that open them, the herd commands (choose, details, new, remove), the status
// line every registration window writes into, the answers to the other programs of the
// suite, "Avsluta alla", and the backups and restores of the Arkiv menu.
//
// Menu items and tool buttons are actions named as the program names them
// ("FileBesValItem", "VmhBtn", ...). A tool button shares the action of its menu item, so
// it always has that item's state; the enabling rules are MenuRules.h.
#include "Globals.h"
#include "MainFrame.h"
#include "MainFrameShell.h"
#include "MainStatus.h"
#include "MenuRules.h"
#include "Ovriga.h"

#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QTimer;

namespace Flinta {

class TDataModule1;

// The kinds of Flinta's windows in the work area (TMainChildForm::Kind).
enum TChildKind : int {
    ckNone = 0,
    ckRegVMHDlg,
    ckRegSjukDlg,
    ckRegSinDlg,
    ckRegPrmDivDlg,
    ckMjolkRedDlg,
    ckFSjukJourRegGr,
    ckFSjukJourReg,
    ckRegSemGrDlg,
    ckRegBetGrDlg,
    ckRegAvTjGrDlg,
    ckRegOvrDlg,
    ckVisaAktDjurDlg,
    ckVisaUtgDjurDlg,
    ckDjurkalenderDlg,
    ckRegDjeDlg,
    ckAntDeklDlg,
    ckDjurkatDlg,
};

// What the first activation asks for: nothing, a new herd (none exists) or a choice of
// herd (nothing was opened, or several herds exist and no other program runs).
enum class TFirstHerdStep { None, NewHerd, PickHerd };
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool selected, int otherModulesRunning);

// How "Sök..." searches in the active window: captions, key fields, input lengths, by
// locate or by index, and the key it starts with. Empty captions: no search there.
struct TFindSetup {
    QStringList Captions, IndexNames, FieldNames, MaxLengths;
    bool UseLocate = false;
    int StartKey = 0;
};
// sortedByEarNumber: the animal list is sorted by its second option (Individnummer).
TFindSetup FindSetupFor(int childKind, bool sortedByEarNumber);

class TMainForm : public TMainFrame {
    Q_OBJECT
public:
    TMainForm(TGlobals &globals, QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- Fields the windows read and write ---------------------------------------------
    DataSet *NavigatorSource = nullptr;
    bool FindEnabled = false;
    bool FindIncremental = false;
    int OtherModulesRunning = 0;
    bool FirstActivation = true;
    // [Ovriga] of ferbo.ini: Visafel, Fargabort, Fargareg, Konfirmera, Inkalvn, BnrGen,
    // HRas, the three paths, Tjmnr, TabKey and the keep flags.
    TOvrigaSettings Ovriga;
    bool MjkOverMo = true;
    bool MjkOverDygn = false;
    bool MjkOverHand = false;

    TGlobals &Settings() const { return m_globals; }
    TMainStatus &Status() { return *m_status; }

    // ---- Operations of the windows -------------------------------------------------------
    void SetNavigatorSource(DataSet *dataSet);
    void UpdateMenuItems() override;
    TMenuState CurrentState() const;
    void ShowStatus(const QString &text, const QColor &background, const QColor &textColour);
    // Each control that is a label or radio button gets a red font; a message is shown
    // only while Visafel is on.
    void MarkError(QWidget *control1, QWidget *control2, const QString &message);
    void ShowChecking(const QString &text = QString());
    void ShowRegistered();
    void ShowErrors();
    void ShowDeleted();
    void ClearStatus();
    int ChildAreaHeight() const;
    int ChildAreaWidth() const;
    // Closes the windows of the work area until none is left or CloseAllMDITimeout has
    // passed; true when none is left.
    bool CloseAllChildren();
    bool CloseChildWindows() override { return CloseAllChildren(); }
    bool IsChildOpen(TChildKind kind) const { return HasChildOfKind(kind); }
    bool ReadOtherSettings();

    // ---- Herds (MainHerd.cpp) -------------------------------------------------------------
    void FormActivate();
    bool SelectHerd(const QString &herd, bool showVersionMessage);
    bool NewHerd(bool cancelAllowed);
    bool PickHerd(bool cancelAllowed);
    void ShowHerdInStatus();
    void FileBesValItemClick();
    void FileBesUppItemClick();
    void FileNyBesItemClick();
    void FileTabortBesItemClick();

    // ---- Closing and the other programs (MainClosing.cpp) -------------------------------
    void FormClose();
    void FileExitAllItemClick();
    void CloseAppTimerTimer();
    void CloseAllAppTimerTimer();
    QTimer *CloseAppTimer() const { return m_closeAppTimer; }
    QTimer *CloseAllAppTimer() const { return m_closeAllAppTimer; }
    // Makes the program answer the other programs of the suite.
    bool InstallAppMessageHook();

    // ---- Backups and restores (MainBackup.cpp) -------------------------------------------
    void FileBackupCurrentItemClick();
    void FileBackupCommonClick();
    void FileBackupAllItemClick();
    void FileRestoreCurrentItemClick();
    void FileRestoreCommonItemClick();

    // ---- Other commands -------------------------------------------------------------------
    void EditFindItemClick();
    void RegGrpItemClick();
    // The registration windows (MainRegister.cpp).
    void RegRegSinItemClick();
    void RegRegVmhItemClick();
    void RegRegOvrUppgItemClick();
    void RegRegSjukItemClick();
    void RegRegProvMjkDivKodItemClick();
    void RegRegMjkLevHemmaForbrItemClick();
    // The health and medicine journal (MainSjukJour.cpp) and the animal calendar.
    void RegRegSjukjournalItemClick();
    void RegDjurKalenderItemClick();
    // The lists of active and departed animals (VisaDjur.cpp).
    void RegVisaAktDjurItemClick();
    void RegVisaUtgDjurItemClick();
    // The breeding-bull register, opened from the bull buttons of the service windows.
    void OpenRegAvTjGr();
    // The mating window (MainRegBet.cpp), and the insemination window of the menu.
    void OpenRegBetGr();
    void RegRegInsBetAvelstjurItemClick();
    void InstProgramItemClick();
    void InstOvrItemClick();
    void FilePrintSetupItemClick();
    void FilePrintItemClick();
    void HelpContentsItemClick();
    void HelpAboutItemClick();
    void WindowMinimizeItemClick();

    // ---- The analyses (MainAnalyses.cpp) ---------------------------------------------------
    void AnalysDjurenhetsberItemClick();
    void AnalysAntDeklItemClick();
    void AnalysDjurKatItemClick();

    // The status-line function of the backup routines.
    std::function<void(const QString &)> StatusText();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = {},
                     void (TMainForm::*command)() = nullptr);
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    void addButton(const QString &name, const QString &itemName, const QString &hint);
    void buildMenus();
    void buildToolBar();
    // A menu command's opening of a window: a failure shows as an error box instead of
    // leaving the command.
    void openWindow(const std::function<void()> &open);
    friend class TFlintaBackupHost;

    TGlobals &m_globals;
    TMainStatus *m_status = nullptr;
    QTimer *m_closeAppTimer = nullptr;
    QTimer *m_closeAllAppTimer = nullptr;
    QObject *m_disabledBeep = nullptr;
    bool m_formClosed = false;
    bool m_herdPanelPressed = false;
};

// Flinta's answers to the requests of the other programs of the suite.
class TFlintaShell : public TMainFrameShell {
public:
    explicit TFlintaShell(TMainForm &form) : TMainFrameShell(form), m_form(form) {}
    bool CloseChildWindows() override;
    bool DisconnectDatabase() override;
    bool RefreshClient() override;
    bool ClientExists(int herd) override;
    bool OpenClient(int herd) override;

private:
    // After another program's restore the connections come back with the next request
    // that needs them.
    void reconnect();
    TMainForm &m_form;
};

// This program's handle on the suite's bus.
quint32 OwnHandle();

// The program's main window while it lives.
inline QPointer<TMainForm> MainForm;

} // namespace Flinta
