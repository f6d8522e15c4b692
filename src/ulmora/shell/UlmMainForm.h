#pragma once
// Ulmora's main window "Ulmoran": the work area for the correction window and the
// fetched-data view, the menus and tool bar of the data-exchange program with the record
// navigator, the edit tools and the three status-filter buttons, and the status bar with
// the information panel and the current herd. It chooses and switches the herd, answers
// the other programs of the suite and closes the program alone or with the others.
//
// Menu items and tool buttons are actions named as the program names them ("mimFileBesVal",
// "tbnKorrHand", ...); their enabled state follows UlmMenuRules.
#include "MainFrame.h"
#include "UlmMenuRules.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QTimer;

class QToolBar;

namespace Ulmora {

class TGlobals;
class TDMU;
class THandKorrForm;
class TImpHandForm;

// What the first activation asks for: nothing, a new herd (none is counted) or a choice
// of herd (the shared herd did not open, or no other program runs and there are several).
enum class TFirstHerdStep { None, NewHerd, PickHerd };
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int runningModules);

// The status words of the correction window's message, by import status.
QString StatusWord(int status);
// "Det finns inga felaktiga eller kompletta poster!": the words joined by ", " and the
// last by " eller ".
QString NoRecordsText(const QStringList &words);

// Where the correction window starts: the first tab position (in the fixed order of event
// kinds) that has imported events of the wanted status, trying complete events after
// erroneous ones and transferred after complete ones when asked. count gives the number
// of events of a kind and status (-1 or 0 for none). The words of the statuses that had
// none are kept for the message, also when a later status was found.
struct TCorrectionStart {
    int position = -1;
    int kind = -1;
    int status = -1;
    QStringList missingWords;
};
// The event kind shown at each tab position of the correction window.
extern const int CorrectionTabKinds[15];
// hasTab (when given) tells whether the herd's correction window has a tab for a kind:
// a kind that counts but has no tab is passed over.
TCorrectionStart FindCorrectionStart(const std::function<int(int &kind, int status)> &count, int status,
                                     bool thenTransferred, bool thenComplete,
                                     const std::function<bool(int kind)> &hasTab = {});

class TMainForm : public TMainFrame {
    Q_OBJECT
public:
    TMainForm(TGlobals &globals, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The data module, once the program body has made it.
    void SetDataModule(TDMU *dmu) { m_dmu = dmu; }

    // ---- State ----------------------------------------------------------------------------
    bool FirstActivation = true;
    int RunningModules = 0;
    bool CorrectionRefreshPending = false;
    quint8 EditToolMask = 0;
    quint8 ShowToolMask = 0;
    quint8 EditToolEnabledMask = 0;
    bool HerdPanelClick = false;

    // ---- Tools and menus -------------------------------------------------------------------
    // The size of a window without stored placement: 800 by 600, wider where the command
    // row or the record row with the correction window's tools needs it.
    QSize DefaultSize();
    void SetEditTools(int mask);
    void SetShowTools(int mask);
    void EnableEditTools(int mask);
    void SetToolButtons(int mask) override;
    // Records nothing beyond the binding; false, as the children expect.
    bool BindNavigatorTo(QWidget *form, DataSet *dataSet, int mode, int flags);
    DataSet *NavigatorSource() const;
    void ShowStatButtons(int code, bool setMenuChecks);
    void SyncStatButtons(int status, bool correctionActive);
    int ChildAreaHeight() const;
    int ChildAreaWidth() const;
    TMenuState CurrentState() const;
    void UpdateMenuState();
    void UpdateMenuItems() override { UpdateMenuState(); }

    // ---- Herds ------------------------------------------------------------------------------
    bool CloseTaggedChildren() { return CloseChildWindows(); }
    bool SelectHerd(int herd, bool showMessages);
    bool NewHerd(bool cancelAllowed);
    bool PickHerd(bool cancelAllowed);
    void ShowHerdInStatusBar();
    void FormActivate();
    void FileBesValClick();
    void FileBesUppClick();
    void FileNyBesClick();
    void FileTabortBesClick();

    // ---- Backup and restore (UlmMainBackup.cpp) ---------------------------------------------
    void FileBackupCurrentClick();
    void FileBackupCommonClick();
    void FileBackupAllClick();
    void FileRestoreCurrentClick();
    void FileRestoreCommonClick();

    // ---- Activation, closing ---------------------------------------------------------------
    // The data module's herd tables are read again once the first activation is over.
    void ProgramActivating() override;
    void FileExitAllClick();
    void CloseAppTimerTick();
    QTimer *CloseAppTimer() const { return m_closeAppTimer; }
    // Installs the answers to the other programs; false when messages are off.
    bool InstallAppMessageHook();

    // ---- Other commands ---------------------------------------------------------------------
    // "&Uppdatera Ferbo/Flinta...": the milk choice, the reporter and the posting.
    void FuncUpdateClick();
    void NavigatorAction(int button);
    void SetupOvrInstClick();
    // The exchange commands: import, export, profiles, technician numbers, overlap days,
    // birth identities and communication (UlmMainExchange.cpp).
    void ConnectExchangeCommands();
    // "&Hämta data..." and "&Hämta inställningar för managementsystem..." (UlmMainFetch.cpp).
    void ConnectFetchCommands();
    void FileDVImportClick();
    void FuncManSysInstImportClick();
    void PrintSetupClick();
    // "&Utskriftscentral..." and its tool button (UlmMainPrint.cpp).
    void ConnectPrintCommands();
    void FilePrintClick();
    void ModuleClick(int module);
    void HelpContentsClick();
    void HelpAboutClick();
    // "Under varandra" (stacked) and "Sida vid sida" (side by side); minimised windows
    // stay where they are.
    void TileWindows(bool sideBySide);
    void ArrangeMinimized();

    // ---- The correction window, statistics and clean-up (UlmMainCorrection.cpp) -----------
    // The open correction window (nullptr when none), and whether it is the active child.
    THandKorrForm *CorrectionForm() const;
    bool CorrectionActive() const;
    // Opens the correction window on the first event type with rows of the status (then
    // complete, then transferred ones when asked); the status shown, or -1.
    int ShowCorrectionForm(int status, bool thenTransferred, bool thenComplete);
    // The last step of the import and of the posting: the correction window opens when
    // they stored or left events to correct.
    void OpenCorrectionWhenPending();
    void KorrHandClick();
    void StatusFilterClick(int code, bool menuItemWasChecked);
    void ShowStatisticsClick();
    void CleanupClick();

    // ---- The fetched milk-recording data (UlmMainFetched.cpp) ---------------------------------
    // The open fetched-data window (nullptr when none).
    TImpHandForm *FetchedDataForm() const;
    // Opens the fetched-data window on complete rows; the status given, or -1 when one is
    // open already.
    int ShowFetchedDataForm(int status);
    // "&Hämtade dravelluppgifter".
    void FetchedDataClick();
    // False while the fetched-data window is the active child and its rows may not be
    // deleted (transferred rows, or none shown): the delete command then does nothing.
    bool FetchedDataDeletable() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *addMenu(const QString &name, const QString &caption, QMenu *parent = nullptr);
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = {},
                     int helpContext = 0);
    // A text button at the end of the bar (the command bar when none is named).
    QAction *addButton(const QString &name, const QString &hint, bool checkable = false, QToolBar *bar = nullptr);
    void buildMenus();
    void buildToolBar();
    void formClose();
    void applyNavigatorButtons(unsigned int enabled);
    void wireCorrectionCommands();
    void wireFetchedDataCommands();

    TGlobals &m_globals;
    TDMU *m_dmu = nullptr;
    QTimer *m_closeAppTimer = nullptr;
    QAction *m_editTools[7] = {};
    QAction *m_sepEditTools = nullptr;
    // The second row of the tool bar: the navigator, the edit tools and the status filters,
    // so that the commands above keep their room in a window of the default size.
    QToolBar *m_recordBar = nullptr;
    QAction *m_sepShowTools = nullptr;
    QAction *m_showTools[3] = {};
    bool m_formClosed = false;
};

// The program's main window while it exists.
inline QPointer<TMainForm> MainForm;

} // namespace Ulmora
