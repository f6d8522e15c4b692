/*
 * Builds the main frame with its menus, tool bar, status panels and child-window area, and keeps
 * its commands in step with the program's state. CurrentState takes a snapshot, MainMenuEnabling
 * turns it into rules keyed by object name, and UpdateMenuItems applies them to the actions. The
 * navigator reports its usable buttons separately, and these drive the four move items. Commands
 * that take the user away from a child window first ask CanLeaveActiveChild. Object names tie
 * actions, rules and the list of available commands together, so renaming an action means changing
 * it everywhere.
 */
#include "MainForm.h"
#include "FailureLog.h"

#include "About.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "KommInst.h"
#include "MainChildForm.h"
#include "MainMessageHook.h"
#include "MainNavigable.h"
#include "LumoHtmlHelp.h"
#include "NewCtrls.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace {

// Entries 1 to 3 are fixed widths in pixels, used both when the panels are built and when the rest
// is worked out. Panel 0 stretches, so its entry is not applied.
constexpr int PanelWidths[4] = {285, 53, 53, 250};
const char *const PanelHints[4] = {"Information", "Senaste hämtningsdatum", "Senaste provmjölkningsdatum",
                                   "Vald besättning"};

// Commands whose windows and dialogs the program has; every other command waits for them.
const std::set<QString> &AvailableCommands()
{
    // Built on the first call and shared afterwards. A menu item and its tool button have separate
    // names and need separate entries. An action missing here stays disabled whatever its rule
    // says; the move items are the exception, as UpdateMenuItems leaves them to the navigator.
    static const std::set<QString> names{
        QStringLiteral("FileCloseItem"),    QStringLiteral("FileCloseAllItem"), QStringLiteral("CloseBtn"),
        QStringLiteral("FileExitItem"),     QStringLiteral("EditNewItem"),      QStringLiteral("NewBtn"),
        QStringLiteral("EditDeleteItem"),   QStringLiteral("DeleteBtn"),        QStringLiteral("EditEditItem"),
        QStringLiteral("EditBtn"),          QStringLiteral("EditFirstItem"),    QStringLiteral("EditPriorItem"),
        QStringLiteral("EditNextItem"),     QStringLiteral("EditLastItem"),     QStringLiteral("InstKommItem"),
        QStringLiteral("ModuleFerboItem"),  QStringLiteral("ModuleFlintaItem"), QStringLiteral("ModuleUlmoratItem"),
        QStringLiteral("HelpContentsItem"), QStringLiteral("HelpAboutItem"),
        QStringLiteral("FileBesValItem"),   QStringLiteral("FileBesUppItem"),   QStringLiteral("FileNyBesItem"),
        QStringLiteral("FileTaBortBesItem"), QStringLiteral("FileExitAllItem"),  QStringLiteral("FileBackupHerdItem"),
        QStringLiteral("FileBackupCommonItem"), QStringLiteral("FileBackupAllItem"),
        QStringLiteral("FileRestoreHerdItem"), QStringLiteral("FileRestoreCommonItem"),
        QStringLiteral("FileMemoItem"),     QStringLiteral("MemoBtn"),          QStringLiteral("FileImportItem"),
        QStringLiteral("FuncDravUppdItem"), QStringLiteral("DravUppdBtn"),      QStringLiteral("RegKoKalItem"),
        QStringLiteral("InstUppdDVItem"),   QStringLiteral("InstOvrItem"),
    };
    return names;
}

// Watches every event of the program for the bring-to-front message, which may be posted
// to any of its windows.
class BringToFrontFilter : public QObject {
public:
    // The form is the filter's parent, so the filter is deleted with it, but only in the base
    // class destructor. The form's own destructor therefore takes it off the application earlier.
    explicit BringToFrontFilter(TMainForm *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Limited to widgets, so that the same message seen by another kind of object is not
        // handled as well. The result of AppMessage decides whether the event goes any further.
        if (event->type() == QEvent::Type(BringToFrontMessage) && watched->isWidgetType())
            return m_form->AppMessage(BringToFrontMessage);
        return false;
    }

private:
    TMainForm *m_form;
};

// Items that only open a submenu or a menu: they are always usable.
bool IsMenuHeader(const QAction *action) { return action->menu() != nullptr; }

} // namespace

// The order of construction matters. The menus, tool bar and status bar must exist before
// SetToolButtons and UpdateMenuItems, which look actions up by name and use the result without a
// null check. The signals are connected after that, so no activation reaches a half-built frame.
TMainForm::TMainForm(TGlobals &globals, QWidget *parent)
    : QMainWindow(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Dravell")
                                                                    : QApplication::applicationDisplayName());
    setProperty("helpContext", 1);
    Help::BindF1(this, 1);

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_panelBackground = new QFrame;
    m_panelBackground->setObjectName(QStringLiteral("PanelBackground"));
    m_panelBackground->setFrameShape(QFrame::Box);
    m_panelBackground->setFrameShadow(QFrame::Plain);
    // Both pages share one place: the empty background panel and the child-window area.
    // UpdateMenuItems chooses which one is shown.
    m_client = new QStackedWidget;
    m_client->addWidget(m_panelBackground);
    m_client->addWidget(m_mdiArea);
    m_tabSet = new QTabBar;
    m_tabSet->setObjectName(QStringLiteral("TabSet"));
    m_tabSet->setShape(QTabBar::RoundedSouth);
    m_tabSet->setDrawBase(false);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_client, 1);
    layout->addWidget(m_tabSet);
    setCentralWidget(central);
    m_tabSet->hide();
    connect(m_tabSet, &QTabBar::tabBarClicked, this, &TMainForm::TabSetClick);

    // The menus come before the tool bar, because the navigator created there reports to
    // applyNavigatorButtons, which uses the move items stored by buildMenus.
    buildMenus();
    buildToolBar();
    buildStatusBar();

    // Mask 0 still leaves the memo button visible, since SetToolButtons adds that bit itself.
    SetToolButtons(0);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Ctrl+F4 is the main menu's "Stäng", which closes through ChildClosing; the
        // window's own system menu must not claim the same key.
        if (sub && sub->systemMenu())
            for (QAction *action : sub->systemMenu()->actions())
                if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
                    action->setShortcut(QKeySequence());
        // The child is bound first, because the menu rules depend on the navigator binding and the
        // tool mask that the activation sets.
        childActivated(sub);
        UpdateMenuItems();
    });

    // The program's own events: activation relays, the idle moment and the bring-to-front
    // message posted to any of its windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Other application states, such as hidden or suspended, are ignored.
        if (state == Qt::ApplicationActive)
            AppActivate();
        else if (state == Qt::ApplicationInactive)
            AppDeactivate();
    });
    // The dispatcher sends aboutToBlock just before it waits for new events, which serves as the
    // idle moment. Without a dispatcher the data sheet is not synchronised from here.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainForm::IdleSync);
    m_bringToFrontFilter = new BringToFrontFilter(this);
    qApp->installEventFilter(m_bringToFrontFilter);

    m_closeAllAppTimer = new QTimer(this);
    m_closeAllAppTimer->setObjectName(QStringLiteral("CloseAllAppTimer"));
    m_closeAllAppTimer->setSingleShot(true);
    // Without a message handler the timer falls back to 1000 milliseconds. It is only prepared
    // here, not started.
    m_closeAllAppTimer->setInterval(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAllAppTimeout : 1000);
    connect(m_closeAllAppTimer, &QTimer::timeout, this, &TMainForm::CloseAllAppTimerTimer);

    if (ZelTaVoMsgHandler)
        OtherModulesAtStart = ZelTaVoMsgHandler->CountRunningApps(TZelTaVoMsgHandler::ApplicationHandle());
    MainForm = this;
    // Last step of the construction: every named action exists by now and gets its first enabled
    // state.
    UpdateMenuItems();
}

TMainForm::~TMainForm()
{
    // Goes first, because events sent while the children are destroyed would otherwise still pass
    // through a filter that calls into this form.
    qApp->removeEventFilter(m_bringToFrontFilter);
    // The child windows go while the frame is whole: their destruction clears the frame's
    // open flags, and no activation reaches a frame that is half gone.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(m_navigator, nullptr, this, nullptr);
    // The navigator lets go of the adapter before the adapter is deleted on the next line;
    // otherwise it would hold a dangling pointer.
    m_navigator->SetDataSource(nullptr);
    m_navigable.reset();
    qDeleteAll(m_mdiArea->subWindowList());
    if (ZelTaVoMsgHandler && m_hook)
        ZelTaVoMsgHandler->InstallMessageHook(nullptr);
    // The global pointer is cleared only if it still refers to this frame, so that another frame
    // that has taken its place is left alone. The shared status bar pointer is treated the same
    // way.
    if (MainForm == this)
        MainForm = nullptr;
    if (m_globals.StatusBar == statusBar())
        m_globals.StatusBar = nullptr;
}

// ---- Building ---------------------------------------------------------------------------

QMenu *TMainForm::addMenu(QMenu *parent, const QString &name, const QString &caption, int helpContext)
{
    // A null parent puts the menu on the menu bar. The menu and its action get the same name, so
    // Item can find the action of a submenu, for example to hide it.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    if (helpContext)
        menu->menuAction()->setProperty("helpContext", helpContext);
    return menu;
}

// Creates a named menu action. A null command leaves it unconnected, which suits items whose
// handler is a lambda connected by the caller. A help context of 0 means that no such property is
// set.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                            int helpContext, void (TMainForm::*command)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The shortcut works while the focus is anywhere in the main window, including its child
    // windows.
    action->setShortcutContext(Qt::WindowShortcut);
    if (helpContext)
        action->setProperty("helpContext", helpContext);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

void TMainForm::buildMenus()
{
    using K = QKeySequence;
    // The object names given here are the keys for the menu rules, the available commands and
    // Item. A misspelt name gives no error at build time; the command just stays disabled or is
    // not found.
    QMenu *file = addMenu(nullptr, QStringLiteral("FileMenu"), QStringLiteral("&Arkiv"), 3);
    addItem(file, QStringLiteral("FileCloseItem"), QStringLiteral("Stä&ng"), K(Qt::CTRL | Qt::Key_F4), 4,
            &TMainForm::FileCloseItemClick);
    addItem(file, QStringLiteral("FileCloseAllItem"), QStringLiteral("Stän&g alla"), K(), 5,
            &TMainForm::FileCloseAllItemClick);
    addItem(file, QStringLiteral("FileBesValItem"), QStringLiteral("&Välj besättning..."), K(), 50, &TMainForm::FileBesValItemClick);
    addItem(file, QStringLiteral("FileBesUppItem"), QStringLiteral("&Besättningsuppgifter..."), K(), 10, &TMainForm::FileBesUppItemClick);
    addItem(file, QStringLiteral("FileNyBesItem"), QStringLiteral("L&ägg till ny besättning..."), K(), 68, &TMainForm::FileNyBesItemClick);
    addItem(file, QStringLiteral("FileTaBortBesItem"), QStringLiteral("&Ta bort besättning..."), K(), 98, &TMainForm::FileTabortBesItemClick);
    addItem(file, QStringLiteral("FileMemoItem"), QStringLiteral("Ant&eckningar..."), K(Qt::CTRL | Qt::Key_E), 35,
            &TMainForm::FileMemoItemClick);
    addItem(file, QStringLiteral("FileImportItem"), QStringLiteral("&Hämta data..."), K(Qt::CTRL | Qt::Key_H), 8,
            &TMainForm::FileImportItemClick);
    QMenu *regUnd = addMenu(file, QStringLiteral("FileRegUndItem"), QStringLiteral("&Registerunderhåll"), 0);
    addItem(regUnd, QStringLiteral("FileReindexItem"), QStringLiteral("Reinde&xera..."), K(), 0);
    // Hides the whole submenu. UpdateMenuItems skips actions that carry a menu, so it does not
    // bring this one back.
    regUnd->menuAction()->setVisible(false);
    QMenu *backup = addMenu(file, QStringLiteral("FileBackupItem"), QStringLiteral("Sä&kerhetskopiering"), 2510);
    addItem(backup, QStringLiteral("FileBackupHerdItem"), QStringLiteral("&Aktuell besättning..."), K(), 2510,
            &TMainForm::FileBackupCurrentItemClick);
    addItem(backup, QStringLiteral("FileBackupCommonItem"), QStringLiteral("&Gemensam data..."), K(), 2510,
            &TMainForm::FileBackupCommonItemClick);
    addItem(backup, QStringLiteral("FileBackupAllItem"), QStringLiteral("A&lla databaser..."), K(), 2510,
            &TMainForm::FileBackupAllItemClick);
    QMenu *restore = addMenu(file, QStringLiteral("FileRestoreItem"), QStringLiteral("&Återställning"), 2520);
    addItem(restore, QStringLiteral("FileRestoreHerdItem"), QStringLiteral("&Aktuell besättning..."), K(), 2520,
            &TMainForm::FileRestoreCurrentItemClick);
    addItem(restore, QStringLiteral("FileRestoreCommonItem"), QStringLiteral("&Gemensam data..."), K(), 2520,
            &TMainForm::FileRestoreCommonItemClick);
    addItem(file, QStringLiteral("FilePrintSetupItem"), QStringLiteral("Skrivar&inställning..."), K(), 0);
    addItem(file, QStringLiteral("FilePrintItem"), QStringLiteral("&Utskriftscentral..."), K(Qt::CTRL | Qt::Key_U), 11);
    addItem(file, QStringLiteral("FileExitItem"), QStringLiteral("&Avsluta "), K(Qt::ALT | Qt::Key_F4), 211,
            &TMainForm::FileExitItemClick);
    addItem(file, QStringLiteral("FileExitAllItem"), QStringLiteral("Avs&luta  alla"),
            K(Qt::SHIFT | Qt::CTRL | Qt::Key_F4), 0, &TMainForm::FileExitAllItemClick);

    QMenu *edit = addMenu(nullptr, QStringLiteral("EditMenu"), QStringLiteral("&Redigera"), 14);
    addItem(edit, QStringLiteral("EditFindItem"), QStringLiteral("&Sök..."), K(Qt::CTRL | Qt::Key_S), 15);
    addItem(edit, QStringLiteral("EditSortItem"), QStringLiteral("Sorter&a..."), K(Qt::CTRL | Qt::Key_A), 16);
    addItem(edit, QStringLiteral("EditNewItem"), QStringLiteral("&Ny post"), K(Qt::Key_Insert), 298,
            &TMainForm::EditNewItemClick);
    addItem(edit, QStringLiteral("EditDeleteItem"), QStringLiteral("&Radera post"), K(Qt::CTRL | Qt::Key_Delete), 99,
            &TMainForm::EditDeleteItemClick);
    addItem(edit, QStringLiteral("EditEditItem"), QStringLiteral("&Lägg till/ta bort"), K(Qt::CTRL | Qt::Key_L), 0,
            &TMainForm::EditEditItemClick);
    addItem(edit, QStringLiteral("EditMoveItem"), QStringLiteral("&Flytta post"), K(), 0);
    const QString moveNames[4] = {QStringLiteral("EditFirstItem"), QStringLiteral("EditPriorItem"),
                                  QStringLiteral("EditNextItem"), QStringLiteral("EditLastItem")};
    const QString moveCaptions[4] = {QStringLiteral("Första post"), QStringLiteral("Föregående post"),
                                     QStringLiteral("Nästa post"), QStringLiteral("Sista post")};
    const Qt::Key moveKeys[4] = {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    // The index is also the navigator's button number, so the arrays must follow the navigator's
    // order. With i = 2 the item is EditNextItem on F8 with help context 19, and it clicks
    // navigator button 2.
    for (int i = 0; i < 4; ++i) {
        QAction *action = addItem(edit, moveNames[i], moveCaptions[i], K(moveKeys[i]), 17 + i);
        m_moveItems[i] = action;
        connect(action, &QAction::triggered, this, [this, i] {
            if (m_navigator->DataSource())
                m_navigator->BtnClick(i);
        });
    }

    QMenu *func = addMenu(nullptr, QStringLiteral("FuncMenu"), QStringLiteral("&Funktioner"), 21);
    addItem(func, QStringLiteral("FuncIndFstItem"), QStringLiteral("Kobild"), K(Qt::CTRL | Qt::Key_F), 22);
    addItem(func, QStringLiteral("FuncMedLaktItem"), QStringLiteral("Medel&laktationskurvor"), K(), 264);
    addItem(func, QStringLiteral("FuncBelPlanItem"), QStringLiteral("&Beläggningsplan"), K(), 265);
    // Starts hidden. UpdateMenuItems changes only its enabled state, so the tool button and the
    // menu item can differ in visibility.
    addItem(func, QStringLiteral("FuncDravUppdItem"), QStringLiteral("&Uppdatera från dravell..."), K(), 0,
            &TMainForm::FuncDravUppdItemClick)
        ->setVisible(false);

    QMenu *reg = addMenu(nullptr, QStringLiteral("RegMenu"), QStringLiteral("R&egister"), 66);
    addItem(reg, QStringLiteral("RegKoKalItem"), QStringLiteral("&Kokalender"), K(Qt::CTRL | Qt::Key_K), 67,
            &TMainForm::RegKoKalItemClick);
    addItem(reg, QStringLiteral("RegUdKalItem"), QStringLiteral("Ungdjurskalender"), K(Qt::CTRL | Qt::Key_J), 460);
    addItem(reg, QStringLiteral("RegPmListItem"), QStringLiteral("&Provmjölkningslista"), K(Qt::CTRL | Qt::Key_P), 168);
    addItem(reg, QStringLiteral("RegIndDjurUppItem"), QStringLiteral("&Individuella djuruppgifter"),
            K(Qt::CTRL | Qt::Key_I), 0);
    addItem(reg, QStringLiteral("RegIndKstSjItem"), QStringLiteral("&Sjukdomsuppgifter per ko..."), K(), 161);
    addItem(reg, QStringLiteral("RegBesPmItem"), QStringLiteral("P&rovmjölkningsresultat besättning... "), K(), 160);
    addItem(reg, QStringLiteral("RegBesUreaItem"), QStringLiteral("Ureaha&lt besättning..."), K(), 236);

    QMenu *inst = addMenu(nullptr, QStringLiteral("InstMenu"), QStringLiteral("&Inställningar"), 77);
    addItem(inst, QStringLiteral("InstKoKalItem"), QStringLiteral("&Kokalender..."), K(), 0)->setVisible(false);
    addItem(inst, QStringLiteral("InstKalItem"), QStringLiteral("Ka&lendrar..."), K(), 530);
    addItem(inst, QStringLiteral("InstKommItem"), QStringLiteral("K&ommunikation..."), K(), 84,
            &TMainForm::InstKommItemClick);
    addItem(inst, QStringLiteral("InstUppdDVItem"), QStringLiteral("&Uppdatera från dravell..."), K(), 126,
            &TMainForm::InstUppdDVItemClick);
    addItem(inst, QStringLiteral("InstBelPlanItem"), QStringLiteral("&Beläggningsplan..."), K(), 500);
    addItem(inst, QStringLiteral("InstOvrItem"), QStringLiteral("Ö&vriga inställningar..."), K(), 127,
            &TMainForm::InstOvrItemClick);
    addItem(inst, QStringLiteral("InstBackupItem"), QStringLiteral("&Säkerhetskopiering..."), K(), 0)
        ->setVisible(false);

    QMenu *modules = addMenu(nullptr, QStringLiteral("ModuleMenu"), QStringLiteral("&Moduler"), 0);
    const QString moduleNames[3] = {QStringLiteral("ModuleFerboItem"), QStringLiteral("ModuleFlintaItem"),
                                    QStringLiteral("ModuleUlmoratItem")};
    const QString moduleCaptions[3] = {QStringLiteral("&Ferbo"), QStringLiteral("&Flinta"), QStringLiteral("&Ulmoran")};
    // Module numbers start at 1: the second item, ModuleFlintaItem, has i = 1 and activates module
    // 2.
    for (int i = 0; i < 3; ++i) {
        QAction *action = addItem(modules, moduleNames[i], moduleCaptions[i], K(), 0);
        connect(action, &QAction::triggered, this, [this, i] { ModuleItemClick(i + 1); });
    }

    QMenu *help = addMenu(nullptr, QStringLiteral("Help1"), QStringLiteral("&Hjälp"), 0);
    addItem(help, QStringLiteral("HelpContentsItem"), QStringLiteral("&Innehåll"), K(Qt::Key_F1), 0,
            &TMainForm::HelpContentsItemClick);
    addItem(help, QStringLiteral("HelpAboutItem"), QStringLiteral("&Om..."), K(), 0, &TMainForm::HelpAboutItemClick);
}

// One hint serves as the button's text, tool tip and status tip. The status tip comes back to the
// frame as a StatusTip event, which is handled in event().
QAction *TMainForm::addButton(const QString &name, const QString &hint, void (TMainForm::*command)())
{
    QAction *action = m_toolBar->addAction(hint);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

void TMainForm::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButton(QStringLiteral("CloseBtn"), QStringLiteral("Stäng"), &TMainForm::FileCloseItemClick);
    addButton(QStringLiteral("PrintBtn"), QStringLiteral("Skriv ut"));
    addButton(QStringLiteral("DravUppdBtn"), QStringLiteral("Uppdatera från dravell"), &TMainForm::FuncDravUppdItemClick);
    m_toolBar->addSeparator();
    addButton(QStringLiteral("FindBtn"), QStringLiteral("Sök"));
    addButton(QStringLiteral("SortBtn"), QStringLiteral("Sortera"));
    m_toolBar->addSeparator();

    m_navigator = new TDBNavigatorNew;
    m_navigator->setObjectName(QStringLiteral("DBNavigatorNew"));
    // Only the four move buttons are shown. Insert and delete have their own tool buttons and menu
    // items, which reach the navigator through BtnClick.
    m_navigator->SetVisibleButtons(NavBit(nbFirst) | NavBit(nbPrior) | NavBit(nbNext) | NavBit(nbLast));
    m_navigator->SetFlat(true);
    m_navigator->SetConfirmDelete(false);
    m_navigator->SetHints({QStringLiteral("Första"), QStringLiteral("Föregående"), QStringLiteral("Nästa"),
                           QStringLiteral("Sista"), QStringLiteral("Infoga post"), QStringLiteral("Radera post"),
                           QStringLiteral("Ändra post"), QStringLiteral("Spara"), QStringLiteral("Avbryt ändring"),
                           QStringLiteral("Uppdatera data")});
    // Each change of the navigator's buttons is passed on at once, so the move items in the menu
    // follow while the user steps through the records.
    connect(m_navigator, &TDBNavigatorNew::OnButtonChanged, this,
            [this](TButtonSet enabled) { applyNavigatorButtons(enabled); });
    m_toolBar->addWidget(m_navigator);
    m_toolBar->addSeparator();

    addButton(QStringLiteral("NewBtn"), QStringLiteral("Ny"), &TMainForm::EditNewItemClick);
    // Added without a command, because the handler connected below wraps the delete in its own
    // error handling. A command given here would run the delete twice.
    addButton(QStringLiteral("DeleteBtn"), QStringLiteral("Radera"));
    connect(Item(QStringLiteral("DeleteBtn")), &QAction::triggered, this, [this] {
        // The button swallows every error of the delete; the menu item does not.
        try {
            EditDeleteItemClick();
        } catch (...) {
            LogCurrentFailure(QStringLiteral("Radera"));
        }
    });
    addButton(QStringLiteral("EditBtn"), QStringLiteral("Lägg till/ta bort"), &TMainForm::EditEditItemClick);
    addButton(QStringLiteral("MoveBtn"), QStringLiteral("Flytta"));
    addButton(QStringLiteral("MemoBtn"), QStringLiteral("Anteckningar"), &TMainForm::FileMemoItemClick);
    addButton(QStringLiteral("KstSjBtn"), QStringLiteral("Diversekostnader/sjukdomsuppgifter"));
    addButton(QStringLiteral("GraphBtn"), QStringLiteral("Diagram"));
    addButton(QStringLiteral("CalcBtn"), QStringLiteral("Omräkning"));
    m_toolBar->addSeparator();
    addButton(QStringLiteral("InstBtn"), QStringLiteral("Inställningar"));
}

void TMainForm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setToolTip(QString::fromUtf8(PanelHints[i]));
        // The frame filters the panels' mouse events, since a plain label has no click signal.
        // eventFilter turns a double click on the herd panel into the herd choice.
        panel->installEventFilter(this);
        // The first panel takes the free space on the left. The others are permanent widgets, so
        // temporary messages do not cover them.
        if (i == 0) {
            bar->addWidget(panel, 1);
        } else {
            panel->setFixedWidth(PanelWidths[i]);
            bar->addPermanentWidget(panel);
        }
        m_panels[i] = panel;
    }
    // Code that has only the globals can reach the status bar through this pointer. The destructor
    // clears it again, as the bar dies with the frame.
    m_globals.StatusBar = bar;
    layoutStatusPanels();
}

void TMainForm::layoutStatusPanels()
{
    // Panel 0 takes what the other three leave.
    const int rest = statusBar()->contentsRect().width() - PanelWidths[1] - PanelWidths[2] - PanelWidths[3];
    m_panels[0]->setMinimumWidth(0);
    // The three fixed panels take 53 + 53 + 250 = 356 pixels. A bar 900 wide leaves 544 for the
    // first panel; one 300 wide would give -56, which is raised to 0.
    m_panels[0]->resize(qMax(0, rest), m_panels[0]->height());
}

// ---- Parts ------------------------------------------------------------------------------

QAction *TMainForm::Item(const QString &name) const
{
    // Searches all descendants, so it finds menu items and tool buttons alike. An unknown name
    // gives null, and the callers in this class rely on the names they pass being present.
    return findChild<QAction *>(name);
}

QLabel *TMainForm::StatusPanel(int index) const
{
    // An index outside 0 to 3 gives null rather than reading past the array.
    return index >= 0 && index < 4 ? m_panels[index] : nullptr;
}

bool TMainForm::IsCommandAvailable(const QString &name)
{
    return AvailableCommands().count(name) > 0;
}

// ---- Enabling and status ----------------------------------------------------------------

TMainMenuState TMainForm::CurrentState() const
{
    // Gathers everything the menu rules depend on in one place, so that a single pass of
    // UpdateMenuItems works from one consistent picture.
    TMainMenuState s;
    TDbGlobals &db = m_globals.Db();
    s.CommonDbCurrent = !db.CommonDbOutdated;
    s.HerdConnected = db.HerdDbConnected();
    s.HerdChosen = m_globals.BesNr > 0;
    // The herd's tables are asked only while its database is connected, and the identity check
    // only when there are animals. Otherwise both fields keep the defaults of the state structure.
    if (s.HerdConnected) {
        s.HerdHasAnimals = m_globals.HerdHasAnimals();
        s.AnimalTableHasId = s.HerdHasAnimals && m_globals.AnimalTableHasId();
    }
    s.ChildOpen = !m_mdiArea->subWindowList().isEmpty();
    // With no message handler at all, messages count as on.
    s.MessagesOn = !(ZelTaVoMsgHandler && ZelTaVoMsgHandler->MessagesDisabled);
    s.NavigatorBound = m_navigator->DataSource() != nullptr;
    s.NavFlags = NavFlags;
    s.ToolMask = ToolButtonMask;
    s.KdImport = m_globals.KdImport;
    s.ParaFlag = m_globals.ParaFlag;
    s.Active = m_mdiArea->activeSubWindow() ? KindOfChild(m_mdiArea->activeSubWindow()->widget())
                                            : TActiveChildKind::None;
    return s;
}

void TMainForm::UpdateMenuItems()
{
    const auto rules = MainMenuEnabling(CurrentState());
    // The search covers menu items and tool buttons in one go. Actions without a name, such as
    // separators, and menu headers are left as they are.
    for (QAction *action : findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || IsMenuHeader(action))
            continue;
        const auto rule = rules.find(name);
        if (name == QLatin1String("RegIndDjurUppItem"))
            action->setVisible(rule->second);
        // A name without a rule is allowed by default, so only the list of available commands can
        // hold it back.
        const bool allowed = rule == rules.end() ? true : rule->second;
        // The four move items follow the navigator's move buttons.
        if (name == QLatin1String("EditFirstItem") || name == QLatin1String("EditPriorItem")
            || name == QLatin1String("EditNextItem") || name == QLatin1String("EditLastItem"))
            continue;
        action->setEnabled(allowed && IsCommandAvailable(name));
    }
    const auto panel = rules.find(QStringLiteral("PanelBackground"));
    m_client->setCurrentWidget(panel->second ? static_cast<QWidget *>(m_panelBackground) : m_mdiArea);
    // The last button set reported is applied again, because the data source may have been bound
    // or released since then and the move items depend on both.
    applyNavigatorButtons(m_navigatorButtons);
}

void TMainForm::applyNavigatorButtons(unsigned int enabled)
{
    // Remembered so that UpdateMenuItems can apply the same set later without asking the
    // navigator.
    m_navigatorButtons = enabled;
    // A move item needs both its own button enabled and a bound data source, so a set left over
    // from an earlier binding cannot enable it.
    for (int i = 0; i < 4; ++i)
        m_moveItems[i]->setEnabled((enabled & NavBit(i)) && m_navigator->DataSource());
}

void TMainForm::UpdateStatusBar()
{
    // A key below 1 means that no herd is chosen, and the herd panel is then left empty.
    if (m_globals.GetForBesKey() < 1)
        m_panels[3]->clear();
    else
        m_panels[3]->setText(m_globals.GetHerdDisplayId() + u' ' + m_globals.BesNamn);
    if (m_globals.Db().HerdDbConnected()) {
        // The test day is loaded before LatestTestDate is read below; without this the panel could
        // show an outdated date.
        m_globals.LoadLatestTestDay();
        m_panels[1]->setText(DateToShortText(m_globals.DaHamtning));
        m_panels[2]->setText(DateToShortText(m_globals.LatestTestDate));
    } else {
        // Without a connection the dates are cleared, so that those of the previous herd do not
        // remain on display.
        m_panels[1]->clear();
        m_panels[2]->clear();
    }
}

void TMainForm::SetMainEnabled(bool enabled)
{
    // Skips the call when nothing changes, which spares the child widgets needless enable events.
    if (isEnabled() != enabled)
        setEnabled(enabled);
}

// ---- Child-window protocol -------------------------------------------------------------

void TMainForm::SetToolButtons(int mask)
{
    // Each button is tied to a bit number. A mask of 258, which is 2 + 256, has bits 1 and 8 set
    // and shows EditBtn and GraphBtn, together with the memo button that is added for every
    // window. Buttons whose bits are clear are hidden, so the mask replaces the previous window's
    // set completely.
    ToolButtonMask = quint16(mask | ToolMaskBit::Memo);
    const std::pair<const char *, int> buttons[] = {
        {"EditBtn", 1}, {"MoveBtn", 2}, {"MemoBtn", 3}, {"KstSjBtn", 6}, {"GraphBtn", 8}, {"CalcBtn", 9},
    };
    for (const auto &[name, bit] : buttons)
        Item(QString::fromLatin1(name))->setVisible(ToolButtonMask & (1 << bit));
    Item(QStringLiteral("InstBtn"))->setVisible(true);
    // The two menu items follow the same mask as their tool buttons, so menu and tool bar offer
    // the same editing commands.
    Item(QStringLiteral("EditEditItem"))->setVisible(ToolButtonMask & ToolMaskBit::Edit);
    Item(QStringLiteral("EditMoveItem"))->setVisible(ToolButtonMask & ToolMaskBit::Move);
    m_toolBar->updateGeometry();
}

bool TMainForm::CanLeaveActiveChild()
{
    // Only the cow card and the calendars hold edits that must be saved before the user
    // leaves them; none of them is open while their flags are clear. A save that fails
    // with an error has shown it and does not keep the user in the window.
    if (!(CowCardOpen || CowCalendarOpen || YoungStockCalendarOpen))
        return true;
    // An active widget of another class has no edits to save here, and neither does an empty area;
    // in both cases the user may leave.
    auto *child = qobject_cast<TMainChildForm *>(ActiveChild());
    if (!child)
        return true;
    try {
        // A false result means that the child wants to keep the user, and the calling command then
        // stops.
        return child->SaveEdits();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Spara ändringar i fönstret"));
        return true;
    }
}

// Saves the row being edited, if there is one. True means that nothing is left in edit mode, which
// includes the case of no bound data.
bool TMainForm::CheckBrowseMode()
{
    INavigable *data = m_navigator->DataSource();
    if (!data)
        return true;
    try {
        // The frame's own adapter gives access to the data set, whose checkBrowseMode settles the
        // pending edit. A source of another kind, or one without a data set, is posted through the
        // general interface, and only if it is editing.
        if (m_navigable && data == m_navigable.get() && m_navigable->Data())
            m_navigable->Data()->checkBrowseMode();
        else if (data->Editing())
            data->Post();
        // Asks the source again instead of assuming success, since the row may still be in edit
        // mode.
        return !data->Editing();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Spara raden"));
        // Unlike in CanLeaveActiveChild, an error here counts as a refusal, so InstKommItemClick
        // does not open its dialog.
        return false;
    }
}

void TMainForm::RefreshNavigatorData()
{
    if (INavigable *data = m_navigator->DataSource())
        data->Refresh();
}

// Leaves BoundForm and BoundDataSet untouched. The next BindNavigator uses the old data set to
// place the new one on the same record; a closing window clears both fields itself.
void TMainForm::UnbindNavigator()
{
    m_navigator->SetDataSource(nullptr);
    NavFlags = 0;
    NavMode = 0;
    UpdateMenuItems();
}

// Selects the form's tab and shows the bar only while it has tabs. A null form changes no
// selection and just updates the visibility, which is what the close commands need.
void TMainForm::UpdateTabSet(QWidget *form)
{
    if (form && m_tabSet->count() > 0) {
        int found = -1;
        // Counting down and overwriting the result leaves the lowest match. With the title on tabs
        // 1 and 3, found becomes 3 and then 1.
        for (int i = m_tabSet->count() - 1; i >= 0; --i)
            if (m_tabSet->tabText(i) == form->windowTitle())
                found = i;
        if (found >= 0)
            m_tabSet->setCurrentIndex(found);
    }
    m_tabSet->setVisible(m_tabSet->count() > 0);
}

void TMainForm::RemoveTab(QWidget *form)
{
    // No current tab means that the bar is empty, so there is nothing to remove.
    if (m_tabSet->currentIndex() < 0)
        return;
    for (int i = 0; i < m_tabSet->count(); ++i)
        if (m_tabSet->tabText(i) == form->windowTitle()) {
            // Only the first match is removed, even if several tabs share the title. Leaving the
            // loop at once also avoids going on with indexes that have shifted.
            m_tabSet->removeTab(i);
            break;
        }
}

// Accepts either the subwindow or the form inside it, and null does nothing. That lets
// FileCloseItemClick pass the active subwindow without checking that there is one.
void TMainForm::ChildClosing(QWidget *form)
{
    if (!form)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(form);
    // BoundForm holds the inner form while callers here usually pass the subwindow, so both are
    // compared.
    if (BoundForm == form || (sub && BoundForm == sub->widget())) {
        BoundForm = nullptr;
        BoundDataSet = nullptr;
    }
    try {
        form->close();
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Stäng fönster"));
    }
}

// Closes the memo window, then the data sheet, then the child windows tagged 1, which belong to
// the herd. Windows with another tag stay open. The result tells only whether an error was thrown;
// a caller that needs the windows gone must check for that itself.
bool TMainForm::CloseHerdWindows()
{
    try {
        if (MemoOpen) {
            if (MemoForm)
                MemoForm->close();
            MemoOpen = false;
            // Lets the events that follow from the close be handled before the next window is
            // closed.
            QApplication::processEvents();
        }
        if (DataSheetOpen) {
            if (DataSheetForm)
                DataSheetForm->close();
            DataSheetOpen = false;
            QApplication::processEvents();
        }
        const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
        // Works on a copy of the list, because closing a window changes the area's own list. Going
        // backwards closes the most recently created window first.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            QWidget *form = (*it)->widget();
            // The tag is set in the child form's constructor. A widget without the property gives
            // 0 and is left open.
            if (form && form->property("tag").toInt() == 1) {
                ChildClosing(*it);
                QApplication::processEvents();
            }
        }
        return true;
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Stäng besättningens fönster"));
        UpdateTabSet(nullptr);
        return false;
    }
}

// True for a subwindow as well as for the form inside it, so callers need not know which of the
// two they hold.
bool TMainForm::IsMDIChild(QWidget *form) const
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (sub == form || sub->widget() == form)
            return true;
    return false;
}

// ---- Commands ---------------------------------------------------------------------------

void TMainForm::FileCloseItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    // With no active window this passes null, and ChildClosing returns at once.
    ChildClosing(m_mdiArea->activeSubWindow());
    UpdateTabSet(nullptr);
}

void TMainForm::FileCloseAllItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    while (!m_mdiArea->subWindowList().isEmpty()) {
        // There can be open windows without an active one, for instance while the focus moves; the
        // first in the list is then taken.
        QMdiSubWindow *active = m_mdiArea->activeSubWindow();
        if (!active)
            active = m_mdiArea->subWindowList().first();
        // The count is compared after the close. If it has not gone down, the loop ends, as it
        // would otherwise try the same window for ever.
        const int before = int(m_mdiArea->subWindowList().size());
        ChildClosing(active);
        QApplication::processEvents();
        if (int(m_mdiArea->subWindowList().size()) >= before)
            break; // the window refused to close
    }
    UpdateTabSet(nullptr);
}

void TMainForm::FileExitItemClick()
{
    close();
}

void TMainForm::EditNewItemClick()
{
    // Insert and delete do nothing without bound data, so the commands may be triggered before a
    // child window is open.
    if (m_navigator->DataSource())
        m_navigator->BtnClick(nbInsert);
}

void TMainForm::EditDeleteItemClick()
{
    if (m_navigator->DataSource())
        m_navigator->BtnClick(nbDelete);
}

void TMainForm::EditEditItemClick()
{
    CheckBrowseMode();
}

void TMainForm::InstKommItemClick()
{
    // The checks run from left to right: first the child's edits are saved, then the navigator's
    // row, and the dialog opens only if both succeed and the communication settings it works on
    // exist.
    if (!CanLeaveActiveChild() || !CheckBrowseMode() || !TavoGlobals)
        return;
    TKommInstDlg dialog(this, m_globals, *TavoGlobals);
    dialog.exec();
}

void TMainForm::ModuleItemClick(int module)
{
    if (ZelTaVoMsgHandler)
        ZelTaVoMsgHandler->ActivateApp(TZelTaVoMsgHandler::ApplicationHandle(), quint8(module));
}

void TMainForm::HelpContentsItemClick()
{
    // Help is a command like the others here: a child that refuses to save keeps the user in its
    // window and no help opens.
    if (CanLeaveActiveChild())
        Help::Context(1);
}

void TMainForm::HelpAboutItemClick()
{
    if (!CanLeaveActiveChild())
        return;
    TAboutBox about(this);
    about.exec();
}

// ---- Events -----------------------------------------------------------------------------

bool TMainForm::event(QEvent *event)
{
    // Hints from menus and buttons arrive as StatusTip events. Returning true keeps QMainWindow
    // from also showing the text in its own way.
    if (event->type() == QEvent::StatusTip) {
        ShowStatusText(statusBar(), static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panels[3]) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The border of one pixel does not count as a click. In a panel 250 wide the accepted
            // x positions are 1 to 248.
            const QRect inside = m_panels[3]->rect().adjusted(1, 1, -1, -1);
            StatusHerdClick = inside.contains(pos);
        } else if (event->type() == QEvent::MouseButtonDblClick && StatusHerdClick) {
            StatusHerdClick = false;
            QAction *choose = Item(QStringLiteral("FileBesValItem"));
            // Goes through the menu action, so the double click works only when the menu item
            // does.
            if (choose->isEnabled())
                choose->trigger();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A press on another panel cancels a first press on the herd panel, so the two do not
        // combine.
        for (int i = 0; i < 3; ++i)
            if (watched == m_panels[i])
                StatusHerdClick = false;
    }
    // The event is passed on rather than consumed, so the labels still get their normal mouse
    // handling.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The other panels keep their widths, so only the first has to be fitted to the new size.
    layoutStatusPanels();
}
