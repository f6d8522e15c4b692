/*
 * Builds the main window's menus, toolbars and status panels and keeps their state in step with
 * the active child window. Actions are created here under object names, and the commands kept in
 * the other UlmMain files are connected to them by name, so building must come before wiring.
 * Tools are shown and enabled through bit masks, while UpdateMenuState applies the menu rules to a
 * fresh snapshot of the program's state. Navigator commands from menu and toolbar meet in
 * NavigatorAction, which holds the checks before a delete. The search for the first event type
 * with rows is a free function that gets its row counts through a callback.
 */
#include "UlmMainForm.h"

#include "About.h"
#include "DataSet.h"
#include "DbDef.h"
#include "FdmUlmor.h"
#include "HandKorrForm.h"
#include "LumoHtmlHelp.h"
#include "MainNavigable.h"
#include "NewCtrls.h"
#include "ImpHandForm.h"
#include "ProgramMessageBox.h"
#include "TavoMsgh.h"
#include "UlmGlobals.h"
#include "UlmOvrInstDlg.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QLayout>
#include <QToolBar>

#include <algorithm>

namespace Ulmora {

namespace {

// The index is the tool's bit in the edit masks: 1 is tbnNew, 2 tbnDelete, 4 tbnEdit, 8 tbnSave,
// 16 tbnCancel, 32 tbnClear and 64 tbnRefresh. The three lists here must keep the same order.
const char *const kEditToolNames[7] = {"tbnNew", "tbnDelete", "tbnEdit", "tbnSave", "tbnCancel", "tbnClear", "tbnRefresh"};
// The hints name the tools as the Edit menu names their commands.
const char *const kEditToolHints[7] = {"Ny post",         "Radera post",          "Ändra post",    "Spara ändringar i post",
                                       "Ångra ändringar i post", "Rensa inmatningsfält", "Uppdatera data"};
// The menu item enabled with each edit tool, where there is one.
const char *const kEditToolItems[7] = {nullptr, nullptr, "mimEditEdit", "mimEditSave", "mimEditCancel", nullptr,
                                       "mimEditRefresh"};
// Index i answers to filter code i + 1 and to bit i + 1 of the show mask, so bit 0 of that mask
// selects no tool.
const char *const kShowToolNames[3] = {"tbnError", "tbnOkNotTransfered", "tbnTransfered"};
const char *const kShowItemNames[3] = {"mimShowError", "mimShowOkNotTransfered", "mimShowTransfered"};

} // namespace

// Chooses what to do about the herd at the first activation. No herds leads to a new one, whatever
// the other arguments say. A herd that could not be opened leads to the choice, even if it is the
// only one. With 3 herds, one opened and no other module running, the user also chooses; with a
// module running, the opened herd is kept.
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool opened, int runningModules)
{
    if (herdCount == 0)
        return TFirstHerdStep::NewHerd;
    if (!opened || (runningModules == 0 && herdCount > 1))
        return TFirstHerdStep::PickHerd;
    return TFirstHerdStep::None;
}

// Gives the plural word used in the "no records" message; an unknown status gives an empty string.
QString StatusWord(int status)
{
    switch (status) {
    case isTransferred: return QStringLiteral("överförda");
    case isErroneous: return QStringLiteral("felaktiga");
    case isComplete: return QStringLiteral("kompletta");
    default: return QString();
    }
}

// Joins the words with commas and puts "eller" before the last. Three words give "Det finns inga
// felaktiga, kompletta eller överförda poster!", and a single word stands without a joiner. The
// list should not be empty, or the sentence lacks its word.
QString NoRecordsText(const QStringList &words)
{
    QString joined;
    for (int i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += i == words.size() - 1 ? QStringLiteral(" eller ") : QStringLiteral(", ");
        joined += words.at(i);
    }
    return QStringLiteral("Det finns inga ") + joined + QStringLiteral(" poster!");
}

// The order in which event types are searched: the first one with rows decides where the
// correction window opens. FindCorrectionStart walks exactly these 15 entries, so its loop limit
// must follow the length of this list.
const int CorrectionTabKinds[15] = {ekCalving,   ekPurchase, ekDeparture,     ekTempOut,   ekBackFromTempOut,
                                    ekTempIn,    ekBackFromTempIn, ekInsemination, ekCovering, ekPregnancyTest,
                                    ekDryingOff, ekDisease,  ekBodyCondition, ekMilkAverage, ekIndividualMilking};

// Goes through the event types for one status, then moves to the next status allowed. With status
// isErroneous and both flags set, rows only among complete inseminations give the insemination
// position, status isComplete and missingWords holding "felaktiga". If nothing is found, position
// keeps its initial value and missingWords names each status tried.
TCorrectionStart FindCorrectionStart(const std::function<int(int &kind, int status)> &count, int status,
                                     bool thenTransferred, bool thenComplete,
                                     const std::function<bool(int kind)> &hasTab)
{
    TCorrectionStart start;
    for (;;) {
        for (int position = 0; position < 15; ++position) {
            // The callback takes the kind by reference and may change it, so it gets a copy, and
            // the result below is taken from the table.
            int kind = CorrectionTabKinds[position];
            // An event type without a tab is passed over before its rows are counted. An empty
            // hasTab lets all types through.
            if (hasTab && !hasTab(CorrectionTabKinds[position]))
                continue;
            if (count(kind, status) > 0) {
                start.position = position;
                start.kind = CorrectionTabKinds[position];
                start.status = status;
                return start;
            }
        }
        start.missingWords << StatusWord(status);
        // The statuses are tried only in the order erroneous, complete, transferred, so the loop
        // ends after three rounds at most. Transferred is reached only through complete: from
        // isErroneous, thenTransferred has no effect unless thenComplete is set too.
        if (status == isErroneous && thenComplete)
            status = isComplete;
        else if (status == isComplete && thenTransferred)
            status = isTransferred;
        else
            return start;
    }
}

// The order matters: menus and toolbars first, then the steps that look actions up by name or use
// the tool arrays, and UpdateMenuState last, when all that it reads exists.
TMainForm::TMainForm(TGlobals &globals, QWidget *parent) : TMainFrame(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ulmoran"));
    BeepAtClicksWhileDisabled();
    buildMenus();
    buildToolBar();
    ConnectExchangeCommands();
    ConnectFetchCommands();
    ConnectPrintCommands();
    AddStatusPanels({{0, QStringLiteral("Information"), QString()}, {250, QStringLiteral("Vald besättning"), QString()}});
    // Lends the status bar to the globals; the destructor takes the pointer back.
    m_globals.StatusBar = statusBar();
    // Lets eventFilter see the mouse on the herd panel, where a double click opens the choice of
    // herd.
    StatusPanel(1)->installEventFilter(this);

    CorrectionRefreshPending = false;
    // No edit or filter tools are shown until a child window asks for them.
    SetEditTools(0);
    SetShowTools(0);
    m_closeAppTimer = new QTimer(this);
    m_closeAppTimer->setObjectName(QStringLiteral("tmrCloseApp"));
    // Single shot: FileExitAllClick starts the timer once the other programs have been asked to
    // close, and its tick closes this window.
    m_closeAppTimer->setSingleShot(true);
    // Without a message handler there is no configured delay, and 200 ms is used.
    m_closeAppTimer->setInterval(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAppTimeout : 200);
    connect(m_closeAppTimer, &QTimer::timeout, this, &TMainForm::CloseAppTimerTick);
    // The data module asks "Radera post?" itself before an import row goes: the
    // navigator's own question would come twice.
    Navigator()->SetConfirmDelete(false);
    // The navigator reports which of its buttons are enabled, and the matching items of the Edit
    // menu follow.
    connect(Navigator(), &TDBNavigatorNew::OnButtonChanged, this,
            [this](TButtonSet enabled) { applyNavigatorButtons(enabled); });
    if (ZelTaVoMsgHandler)
        RunningModules = ZelTaVoMsgHandler->CountRunningApps(TZelTaVoMsgHandler::ApplicationHandle());
    wireCorrectionCommands();
    wireFetchedDataCommands();
    MainForm = this;
    UpdateMenuState();
}

// The child windows go first, while the members they may still use exist. Left to the base class,
// they would be destroyed after this class's own members.
TMainForm::~TMainForm()
{
    DestroyChildren();
    // The global pointers are cleared only if they still point to this window and its status bar,
    // so another window's values are not wiped.
    if (MainForm == this)
        MainForm = nullptr;
    if (m_globals.StatusBar == statusBar())
        m_globals.StatusBar = nullptr;
}

// ---- Building -----------------------------------------------------------------------------

QMenu *TMainForm::addMenu(const QString &name, const QString &caption, QMenu *parent)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The menu's own action gets the name as well, so a lookup of actions by name finds submenus
    // and not only plain items.
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Creates a named item without connecting it; the caller does that, or one of the wiring methods
// later by name. An empty shortcut sets none, and help context 0 means that no property is set.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                            int helpContext)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (helpContext)
        action->setProperty("helpContext", helpContext);
    return action;
}

// Creates a named button on the given bar, or on the main toolbar when bar is null. The hint
// serves as caption, tool tip and status text.
QAction *TMainForm::addButton(const QString &name, const QString &hint, bool checkable, QToolBar *bar)
{
    QAction *action = (bar ? bar : ToolBar())->addAction(hint);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setCheckable(checkable);
    return action;
}

// Items not connected here get their commands from the Connect and wire methods, which find them
// by object name. Changing a name here therefore means changing it there too, as well as in the
// name lists at the top of the file.
void TMainForm::buildMenus()
{
    using K = QKeySequence;
    QMenu *file = addMenu(QStringLiteral("mimFile"), QStringLiteral("&Arkiv"));
    connect(addItem(file, QStringLiteral("mimFileClose"), QStringLiteral("Stä&ng"), K(Qt::CTRL | Qt::Key_F4)),
            &QAction::triggered, this, &TMainFrame::CloseActiveChild);
    connect(addItem(file, QStringLiteral("mimFileCloseAll"), QStringLiteral("Stän&g alla")), &QAction::triggered, this,
            &TMainFrame::CloseAllChildren);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mimFileBesVal"), QStringLiteral("&Välj besättning..."), K(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, &TMainForm::FileBesValClick);
    connect(addItem(file, QStringLiteral("mimFileBesUpp"), QStringLiteral("&Besättningsuppgifter...")),
            &QAction::triggered, this, &TMainForm::FileBesUppClick);
    connect(addItem(file, QStringLiteral("mimFileNyBes"), QStringLiteral("L&ägg till ny besättning...")),
            &QAction::triggered, this, &TMainForm::FileNyBesClick);
    connect(addItem(file, QStringLiteral("mimFileTabortBes"), QStringLiteral("&Ta bort besättning...")),
            &QAction::triggered, this, &TMainForm::FileTabortBesClick);
    file->addSeparator();
    addItem(file, QStringLiteral("mimFileDVImport"), QStringLiteral("&Hämta data..."), K(Qt::CTRL | Qt::Key_H));
    file->addSeparator();
    QMenu *backup = addMenu(QStringLiteral("mimFileBackup"), QStringLiteral("Sä&kerhetskopiering"), file);
    backup->menuAction()->setProperty("helpContext", 2510);
    connect(addItem(backup, QStringLiteral("mimFileBackupCurrent"), QStringLiteral("&Aktuell besättning...")),
            &QAction::triggered, this, &TMainForm::FileBackupCurrentClick);
    connect(addItem(backup, QStringLiteral("mimFileBackupCommon"), QStringLiteral("&Gemensam data...")),
            &QAction::triggered, this, &TMainForm::FileBackupCommonClick);
    connect(addItem(backup, QStringLiteral("mimFileBackupAll"), QStringLiteral("A&lla databaser...")),
            &QAction::triggered, this, &TMainForm::FileBackupAllClick);
    QMenu *restore = addMenu(QStringLiteral("mimFileRestore"), QStringLiteral("&Återställning"), file);
    restore->menuAction()->setProperty("helpContext", 2520);
    connect(addItem(restore, QStringLiteral("mimFileRestoreCurrent"), QStringLiteral("&Aktuell besättning...")),
            &QAction::triggered, this, &TMainForm::FileRestoreCurrentClick);
    connect(addItem(restore, QStringLiteral("mimFileRestoreCommon"), QStringLiteral("&Gemensam data...")),
            &QAction::triggered, this, &TMainForm::FileRestoreCommonClick);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mimFilePrintSetup"), QStringLiteral("Skrivar&inställning...")),
            &QAction::triggered, this, &TMainForm::PrintSetupClick);
    // Ctrl+U belongs to the print central, the first item that has it.
    addItem(file, QStringLiteral("mimFilePrint"), QStringLiteral("&Utskriftscentral..."), K(Qt::CTRL | Qt::Key_U));
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mimFileExit"), QStringLiteral("&Avsluta "), K(Qt::ALT | Qt::Key_F4)),
            &QAction::triggered, this, &QWidget::close);
    connect(addItem(file, QStringLiteral("mimFileExitAll"), QStringLiteral("Avs&luta  alla"),
                    K(Qt::CTRL | Qt::SHIFT | Qt::Key_F4)),
            &QAction::triggered, this, &TMainForm::FileExitAllClick);

    QMenu *edit = addMenu(QStringLiteral("mimEdit"), QStringLiteral("&Redigera"));
    // The captions are UTF-8 and must go through fromUtf8, while the object names are plain ASCII.
    const struct {
        const char *name;
        const char *caption;
        QKeySequence key;
        int button;
    } navItems[] = {
        {"mimEditNew", "&Ny post", K(Qt::Key_Insert), nbInsert},
        {"mimEditDelete", "Ra&dera post", K(Qt::CTRL | Qt::Key_Delete), nbDelete},
        {"mimEditFirst", "Första post", K(Qt::Key_F6), nbFirst},
        {"mimEditPrior", "Föregående post", K(Qt::Key_F7), nbPrior},
        {"mimEditNext", "Nästa post", K(Qt::Key_F8), nbNext},
        {"mimEditLast", "Sista post", K(Qt::Key_F9), nbLast},
    };
    for (const auto &item : navItems) {
        QAction *action = addItem(edit, QString::fromLatin1(item.name), QString::fromUtf8(item.caption), item.key);
        // Copied so that the lambda holds the number itself; the table and the loop variable are
        // gone when the item is clicked.
        const int button = item.button;
        connect(action, &QAction::triggered, this, [this, button] { NavigatorAction(button); });
        if (item.button == nbDelete)
            edit->addSeparator();
    }
    edit->addSeparator();
    addItem(edit, QStringLiteral("mimEditEdit"), QStringLiteral("Ändr&a post"), K(Qt::CTRL | Qt::Key_Adiaeresis));
    addItem(edit, QStringLiteral("mimEditCancel"), QStringLiteral("Ång&ra ändringar i post"), K(Qt::CTRL | Qt::Key_Aring));
    addItem(edit, QStringLiteral("mimEditSave"), QStringLiteral("&Spara ändringar i post"), K(Qt::CTRL | Qt::Key_S));
    addItem(edit, QStringLiteral("mimEditClear"), QStringLiteral("R&ensa inmatningsfält"), K(Qt::CTRL | Qt::Key_R));
    addItem(edit, QStringLiteral("mimEditRefresh"), QStringLiteral("&Uppdatera data"), K(Qt::Key_F5));

    QMenu *show = addMenu(QStringLiteral("mimShow"), QStringLiteral("&Visa"));
    // These items are checkable, so a click toggles the mark before the handler runs;
    // StatusFilterClick allows for that and sets the marks afterwards.
    for (const char *name : {"mimShowError", "mimShowOkNotTransfered", "mimShowTransfered"})
        addItem(show, QString::fromLatin1(name),
                QString::fromUtf8(QByteArray(name) == "mimShowError"             ? "&Felaktiga poster"
                                  : QByteArray(name) == "mimShowOkNotTransfered" ? "&Kompletta poster"
                                                                                 : "&Överförda poster"))
            ->setCheckable(true);
    show->addSeparator();
    addItem(show, QStringLiteral("mimShowStatistics"), QStringLiteral("Överförings&statistik..."));
    addItem(show, QStringLiteral("mimShowHamtDvUppg"), QStringLiteral("&Hämtade dravelluppgifter"));

    QMenu *func = addMenu(QStringLiteral("mimFunc"), QStringLiteral("&Funktioner"));
    addItem(func, QStringLiteral("mimFuncImport"), QStringLiteral("&Importera till Ulmoran..."), K(Qt::CTRL | Qt::Key_I));
    // Without a shortcut of its own: Ctrl+U is the print central's.
    connect(addItem(func, QStringLiteral("mimFuncUpdate"), QStringLiteral("&Uppdatera Ferbo/Flinta...")),
            &QAction::triggered, this, &TMainForm::FuncUpdateClick);
    addItem(func, QStringLiteral("mimFuncExport"), QStringLiteral("&Exportera från Ulmoran..."), K(Qt::CTRL | Qt::Key_E));
    func->addSeparator();
    addItem(func, QStringLiteral("mimFuncUppdManSysFodId"),
            QStringLiteral("U&ppdatera managementsystem med födelseidentiteter..."));
    addItem(func, QStringLiteral("mimFuncManSysInstImport"), QStringLiteral("&Hämta inställningar för managementsystem..."));

    QMenu *reg = addMenu(QStringLiteral("mimReg"), QStringLiteral("R&egistervård"));
    addItem(reg, QStringLiteral("mimRegVardCleanup"), QStringLiteral("&Rensa..."));

    QMenu *setup = addMenu(QStringLiteral("mimSetup"), QStringLiteral("&Inställningar"));
    addItem(setup, QStringLiteral("mimSetupProf"), QStringLiteral("&Profiler..."));
    addItem(setup, QStringLiteral("mimSetupOverlDag"), QStringLiteral("Öv&erlappande dagar..."));
    addItem(setup, QStringLiteral("mimSetupKomm"), QStringLiteral("&Kommunikation..."));
    addItem(setup, QStringLiteral("mimSetupTjmNr"), QStringLiteral("&Tjänstemannanummer..."));
    connect(addItem(setup, QStringLiteral("mimSetupOvrInst"), QStringLiteral("Ö&vriga inställningar...")),
            &QAction::triggered, this, &TMainForm::SetupOvrInstClick);

    QMenu *modules = addMenu(QStringLiteral("mimModule"), QStringLiteral("&Moduler"));
    const struct {
        const char *name;
        const char *caption;
        int module;
    } moduleItems[] = {{"mimModuleFerbo", "&Ferbo", apFerbo},
                       {"mimModuleFlinta", "F&linta", apFlinta},
                       {"mimModuleDravell", "&Dravell", apDravell}};
    for (const auto &m : moduleItems) {
        // Captured by value for the same reason as the navigator button above.
        const int module = m.module;
        connect(addItem(modules, QString::fromLatin1(m.name), QString::fromUtf8(m.caption)), &QAction::triggered, this,
                [this, module] { ModuleClick(module); });
    }

    QMenu *window = addMenu(QStringLiteral("mimWindow"), QStringLiteral("F&önster"));
    connect(addItem(window, QStringLiteral("mimWindowCascade"), QStringLiteral("Ö&verlappande"), K(Qt::SHIFT | Qt::Key_F5)),
            &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
    connect(addItem(window, QStringLiteral("mimWindowTileHorizontal"), QStringLiteral("&Under varandra"),
                    K(Qt::SHIFT | Qt::Key_F4)),
            &QAction::triggered, this, [this] { TileWindows(false); });
    connect(addItem(window, QStringLiteral("mimWindowTileVertical"), QStringLiteral("&Sida vid sida"),
                    K(Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, [this] { TileWindows(true); });
    connect(addItem(window, QStringLiteral("mimWindowArrange"), QStringLiteral("&Ordna minimerade")), &QAction::triggered,
            this, &TMainForm::ArrangeMinimized);
    connect(addItem(window, QStringLiteral("mimWindowMinimize"), QStringLiteral("&Minimera alla")), &QAction::triggered,
            this, [this] {
                // Works on a copy of the window list, so changes that minimising causes in the MDI
                // area do not disturb the loop.
                const auto windows = MdiArea()->subWindowList();
                for (auto it = windows.crbegin(); it != windows.crend(); ++it)
                    (*it)->showMinimized();
            });

    QMenu *help = addMenu(QStringLiteral("mimHelp"), QStringLiteral("&Hjälp"));
    QAction *contents = addItem(help, QStringLiteral("mimHelpContents"), QStringLiteral("&Innehåll"), K(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, &TMainForm::HelpContentsClick);
    BindHelpKey(contents, 1);
    connect(addItem(help, QStringLiteral("mimHelpAbout"), QStringLiteral("&Om...")), &QAction::triggered, this,
            &TMainForm::HelpAboutClick);
}

// Builds two rows: the general commands on the main toolbar, and below them the record row with
// navigator, edit tools and status filters. As in the menus, buttons without a connection here are
// wired later by name.
void TMainForm::buildToolBar()
{
    connect(addButton(QStringLiteral("tbnClose"), QStringLiteral("Stäng")), &QAction::triggered, this,
            &TMainFrame::CloseActiveChild);
    addButton(QStringLiteral("tbnPrint"), QStringLiteral("Utskriftscentral"));
    addButton(QStringLiteral("tbnKorrHand"), QStringLiteral("Korrigera händelser"));
    addButton(QStringLiteral("tbnStatistics"), QStringLiteral("Överföringsstatistik"));
    addButton(QStringLiteral("tbnImport"), QStringLiteral("Importera till Ulmoran"));
    connect(addButton(QStringLiteral("tbnUpdate"), QStringLiteral("Uppdatera Ferbo/Flinta")), &QAction::triggered, this,
            &TMainForm::FuncUpdateClick);
    addButton(QStringLiteral("tbnExport"), QStringLiteral("Exportera från Ulmoran"));
    // The break puts the record bar on a row of its own.
    addToolBarBreak();
    m_recordBar = addToolBar(QStringLiteral("Poster"));
    m_recordBar->setObjectName(QStringLiteral("tbrRecordTools"));
    m_recordBar->setMovable(false);
    m_recordBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddNavigator(m_recordBar);
    m_sepEditTools = m_recordBar->addSeparator();
    m_sepEditTools->setObjectName(QStringLiteral("tbnSepEditTools"));
    // The buttons are added in bit order, so m_editTools[bit] is the tool for 1 << bit in each
    // mask.
    for (int bit = 0; bit < 7; ++bit)
        m_editTools[bit] = addButton(QString::fromLatin1(kEditToolNames[bit]), QString::fromUtf8(kEditToolHints[bit]),
                                     false, m_recordBar);
    // New and Delete go through NavigatorAction like their menu items, and so meet the same
    // checks. The other five edit tools are connected in wireCorrectionCommands.
    connect(m_editTools[0], &QAction::triggered, this, [this] { NavigatorAction(nbInsert); });
    connect(m_editTools[1], &QAction::triggered, this, [this] { NavigatorAction(nbDelete); });
    // Stands between edit tools and filters; SetEditTools hides it when no edit tool is shown.
    m_sepShowTools = m_recordBar->addSeparator();
    m_sepShowTools->setObjectName(QStringLiteral("tbnSepShowTools"));
    const char *hints[3] = {"Felaktiga poster", "Kompletta poster", "Överförda poster"};
    for (int i = 0; i < 3; ++i)
        m_showTools[i] =
            addButton(QString::fromLatin1(kShowToolNames[i]), QString::fromUtf8(hints[i]), true, m_recordBar);
    m_showTools[2]->setProperty("tag", 2);
}

// Shares the work area equally among the windows that are not minimised, side by side or one under
// another.
void TMainForm::TileWindows(bool sideBySide)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        if (!sub->isMinimized())
            windows << sub;
    // Also keeps the divisions below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea()->viewport()->rect();
    const int n = int(windows.size());
    // Multiplying before dividing spreads the rounding over the positions. An area 1000 wide with
    // 3 windows gives left edges 0, 333 and 666 and a width of 333, so one pixel is left over at
    // the right.
    for (int i = 0; i < n; ++i) {
        // A maximised window must return to its normal state before the geometry set below can
        // apply to it.
        windows[i]->showNormal();
        if (sideBySide)
            windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        else
            windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
    }
}

void TMainForm::ArrangeMinimized()
{
    // Minimised windows in a row along the bottom of the work area.
    const QRect area = MdiArea()->viewport()->rect();
    int left = 0;
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        if (sub->isMinimized()) {
            // QRect::bottom() is the last row inside the area, hence the + 1. In an area 600 high,
            // bottom is 599, and a window 30 high goes to 570 and ends exactly at the edge.
            sub->move(left, area.bottom() - sub->height() + 1);
            left += sub->width();
        }
}

// ---- Tools --------------------------------------------------------------------------------------

QSize TMainForm::DefaultSize()
{
    // The record row as the correction window fills it: its three edit tools and the
    // three status filters beside the navigator.
    const quint8 editTools = EditToolMask, showTools = ShowToolMask;
    // 26 is 2 + 8 + 16: Delete, Save and Cancel.
    SetEditTools(26);
    // 15 covers bits 1 to 3, the three filters; bit 0 has no tool.
    SetShowTools(15);
    // Drops the layout's cached size, so that the hint below is worked out with the tools just
    // shown.
    m_recordBar->layout()->invalidate();
    const int recordRow = m_recordBar->sizeHint().width();
    // Puts the former tools back, so that measuring leaves the bar as it was.
    SetEditTools(editTools);
    SetShowTools(showTools);
    ToolBar()->layout()->invalidate();
    // The rows' own margins and the window's frame.
    const int slack = 16;
    // The wider of the two toolbar rows decides, but the window is at least 800 wide; the height
    // is fixed at 600.
    return {std::max({800, ToolBar()->sizeHint().width() + slack, recordRow + slack}), 600};
}

// Shows exactly the tools whose bits are set and remembers the mask, which DefaultSize relies on
// to restore the bar. Visibility is separate from EnableEditTools: a tool can be enabled while
// hidden.
void TMainForm::SetEditTools(int mask)
{
    EditToolMask = quint8(mask);
    // The toolbar holds the tools in bit order after tbnSepEditTools: showing exactly
    // the masked ones places them side by side.
    for (int bit = 0; bit < 7; ++bit)
        m_editTools[bit]->setVisible(mask & (1 << bit));
    // Without edit tools there is nothing to separate from the filters.
    m_sepShowTools->setVisible(mask != 0);
}

// The filter bits start at 1, not 0: mask 2 shows tbnError, 4 tbnOkNotTransfered and 8
// tbnTransfered.
void TMainForm::SetShowTools(int mask)
{
    ShowToolMask = quint8(mask);
    for (int i = 0; i < 3; ++i)
        m_showTools[i]->setVisible(mask & (1 << (i + 1)));
}

// Enables the tools by mask, and with them the menu items that kEditToolItems pairs with them.
// Mask 12 (4 + 8) enables Edit and Save with their items and disables the rest. Tools without a
// paired item leave the menu untouched. The mask is kept because CurrentState consults it while
// the Edit tool is hidden.
void TMainForm::EnableEditTools(int mask)
{
    EditToolEnabledMask = quint8(mask);
    for (int bit = 0; bit < 7; ++bit) {
        const bool on = mask & (1 << bit);
        m_editTools[bit]->setEnabled(on);
        if (kEditToolItems[bit])
            if (QAction *item = Item(QString::fromLatin1(kEditToolItems[bit])))
                item->setEnabled(on);
    }
}

// The frame handles its own part of the mask first; the same bits then choose the edit tools here.
void TMainForm::SetToolButtons(int mask)
{
    TMainFrame::SetToolButtons(mask);
    SetEditTools(mask);
}

// The menu state is worked out after the binding, so that it sees the new data set. The result is
// false in each case.
bool TMainForm::BindNavigatorTo(QWidget *form, DataSet *dataSet, int mode, int flags)
{
    BindNavigator(form, dataSet, mode, flags);
    UpdateMenuState();
    return false;
}

// For callers that only want to know whether there is a source: a failure in BoundDataSet becomes
// null instead of an exception.
DataSet *TMainForm::NavigatorSource() const
{
    try {
        return BoundDataSet();
    } catch (...) {
        return nullptr;
    }
}

// Presses the button for the filter code and releases the other two; code 0 releases all three.
// The menu marks follow only when setMenuChecks is true. setChecked does not emit triggered, so
// this does not start StatusFilterClick again.
void TMainForm::ShowStatButtons(int code, bool setMenuChecks)
{
    for (int i = 0; i < 3; ++i) {
        const bool down = code == i + 1;
        if (setMenuChecks)
            if (QAction *item = Item(QString::fromLatin1(kShowItemNames[i])))
                item->setChecked(down);
        m_showTools[i]->setChecked(down);
    }
}

// Turns the result of ShowCorrectionForm into a filter code. A negative status means that no
// window was opened, and the buttons stay as they are. Menu marks are set only when the correction
// window is active.
void TMainForm::SyncStatButtons(int status, bool correctionActive)
{
    if (status < 0)
        return;
    // The starting value holds only for a status other than the three tested below; isComplete,
    // for example, gives code 2 whether the window is active or not.
    int code = correctionActive ? 1 : 0;
    if (status == isTransferred)
        code = 3;
    else if (status == isErroneous)
        code = 1;
    else if (status == isComplete)
        code = 2;
    ShowStatButtons(code, correctionActive);
}

// The height a child window has for its contents: the work area less the MDI frame at top and
// bottom. ChildAreaWidth does the same for left and right.
int TMainForm::ChildAreaHeight() const
{
    return PanelBackground()->height() - 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

int TMainForm::ChildAreaWidth() const
{
    return PanelBackground()->width() - 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

// ---- Menu state --------------------------------------------------------------------------------

TMenuState TMainForm::CurrentState() const
{
    // A snapshot of all that the menu rules depend on, so that MenuItemEnabled can decide from its
    // arguments without reaching into the window. A new rule that needs other facts must have them
    // filled in here.
    TMenuState s;
    s.children = !MdiArea()->subWindowList().isEmpty();
    s.commonOutdated = m_globals.Db().CommonDbOutdated;
    s.herd = m_globals.Herd;
    s.herdDbConnected = m_globals.Db().HerdDbConnected();
    s.messages = ZelTaVoMsgHandler && !ZelTaVoMsgHandler->MessagesDisabled;
    // The correction window shows a row again through "Ändr&a post" while its tool is
    // enabled, though the tool itself is not on the bar.
    s.editToolUsable = m_editTools[2]->isVisible() ? m_editTools[2]->isEnabled()
                                                    : (EditToolEnabledMask & 4) && CorrectionActive();
    // Unlike the Edit tool above, Clear counts only while it is both on the bar and enabled.
    s.clearToolUsable = m_editTools[5]->isVisible() && m_editTools[5]->isEnabled();
    return s;
}

// Must be called after anything that changes the child windows, the herd or the edit tools, since
// nothing here watches for such changes. Only the items named by RuledItems are touched; the
// background panel shows while no child window is open.
void TMainForm::UpdateMenuState()
{
    ShowPanelBackground(MdiArea()->subWindowList().isEmpty());
    const TMenuState state = CurrentState();
    for (const QString &name : RuledItems())
        if (QAction *item = Item(name))
            item->setEnabled(MenuItemEnabled(name, state));
}

// Bits 0 to 3 stand for first, prior, next and last, in the order of the names. On the first of
// several rows, a set of 12 (4 + 8) enables next and last and disables the other two.
void TMainForm::applyNavigatorButtons(unsigned int enabled)
{
    const char *names[4] = {"mimEditFirst", "mimEditPrior", "mimEditNext", "mimEditLast"};
    for (int i = 0; i < 4; ++i)
        if (QAction *item = Item(QString::fromLatin1(names[i])))
            item->setEnabled(enabled & (1u << i));
}

// The common way for the navigator commands of the Edit menu and for the New and Delete tools. A
// delete passes three gates in order: there must be a row, the fetched-data window must allow it,
// and for that window the user must confirm. The order spares the user a question about a delete
// that is not allowed.
void TMainForm::NavigatorAction(int button)
{
    // Nothing to move through, nothing to delete: the action is dropped without a word.
    DataSet *data = BoundDataSet();
    // Insert is let through, since an empty set is just where a first row may be added.
    if (data && data->isEmpty() && button != nbInsert)
        return;
    if (button == nbDelete && !FetchedDataDeletable())
        return;
    // The import rows of the correction window are asked for by the data module; a row of
    // the fetched data is asked for here, so that Ctrl+Del never deletes without a question.
    const TImpHandForm *fetched = FetchedDataForm();
    // Asked only when the fetched-data window is the active child; any answer but OK leaves the
    // row in place.
    if (button == nbDelete && fetched && ActiveChild() == fetched
        && Host::ShowMessageBox(QStringLiteral("Radera post?"), QString(), Host::MbOkCancel | Host::MbIconQuestion)
               != Host::IdOk)
        return;
    try {
        Navigator()->BtnClick(button);
    } catch (const SilentAbort &) {
        // The operation was broken off, so the captions need no update.
        return;
    }
    // After a delete that went through, the active correction window brings its tab captions up to
    // date with the rows that remain.
    if (button == nbDelete)
        if (THandKorrForm *form = CorrectionForm(); form && CorrectionActive())
            form->UpdateTabCaptions();
}

// ---- Other commands ------------------------------------------------------------------------------

void TMainForm::SetupOvrInstClick()
{
    TOvrInstDlg dialog(m_globals, this);
    dialog.exec();
}

void TMainForm::PrintSetupClick()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void TMainForm::ModuleClick(int module)
{
    // Without the message handler the other programs cannot be reached, and the command does
    // nothing.
    if (ZelTaVoMsgHandler)
        ZelTaVoMsgHandler->ActivateApp(TZelTaVoMsgHandler::ApplicationHandle(), quint8(module));
}

void TMainForm::HelpContentsClick() { Help::Context(1); }

void TMainForm::HelpAboutClick()
{
    TAboutBox about(this);
    about.LogoIndex = 2;
    about.exec();
}

// Watches the herd panel of the status bar and passes other objects' events on to the frame.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StatusPanel(1)) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Qt sends the second press of a double click as MouseButtonDblClick, not as another
            // press. The flag set here therefore shows that the first press also fell on the
            // panel.
            HerdPanelClick = true;
        } else if (event->type() == QEvent::MouseButtonDblClick && HerdPanelClick) {
            // Cleared before the dialog opens, so that the next double click must begin with a new
            // press on the panel.
            HerdPanelClick = false;
            FileBesValClick();
            // The double click is used up here and goes no further; the plain press above still
            // reaches the frame.
            return true;
        }
    }
    return TMainFrame::eventFilter(watched, event);
}

} // namespace Ulmora
