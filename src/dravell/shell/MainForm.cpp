/*
 * Builds Dravell's main window with its menus, tool bar and status bar, and keeps them in step
 * with the open herd and the active child window. Commands are known by object name: the builders
 * set the names, and UpdateMenuItems and SetToolButtons find the actions again through them.
 * UpdateMenuItems passes the snapshot from CurrentState to the menu rules and combines their
 * answer with the list of available commands, while the four move items follow the navigator's
 * signal. The constructor must build the items before it sets their state, and the destructor must
 * remove the child windows while the window is still whole.
 */
#include "MainForm.h"
#include "Belplan.h"
#include "IndFst.h"

#include "About.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "Globals.h"
#include "KommInst.h"
#include "MainChildForm.h"
#include "MainMessageHook.h"
#include "MainNavigable.h"
#include "LumoHtmlHelp.h"
#include "NewCtrls.h"
#include "PrinterSetup.h"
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
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace Dravell {

namespace {

constexpr int PanelWidths[4] = {285, 53, 53, 250};
const char *const PanelHints[4] = {"Information", "Senaste hämtningsdatum", "Senaste provmjölkningsdatum",
                                   "Vald besättning"};

// Commands whose windows and dialogs the program has; every other command waits for them.
const std::set<QString> &AvailableCommands()
{
    // Built once, at the first call. The names must match the object names given in buildMenus and
    // buildToolBar exactly: an item missing here stays disabled whatever the menu rules say, as
    // FileReindexItem does.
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
        QStringLiteral("EditMoveItem"),     QStringLiteral("MoveBtn"),          QStringLiteral("InstKalItem"),
        QStringLiteral("InstBtn"),          QStringLiteral("RegUdKalItem"),     QStringLiteral("RegPmListItem"),
        QStringLiteral("RegIndKstSjItem"),  QStringLiteral("KstSjBtn"),         QStringLiteral("FuncIndFstItem"),
        QStringLiteral("RegIndDjurUppItem"), QStringLiteral("FilePrintItem"),  QStringLiteral("PrintBtn"),
        QStringLiteral("EditFindItem"),     QStringLiteral("EditSortItem"),     QStringLiteral("FindBtn"),
        QStringLiteral("SortBtn"),          QStringLiteral("FilePrintSetupItem"), QStringLiteral("FuncBelPlanItem"),
        QStringLiteral("InstBelPlanItem"),  QStringLiteral("GraphBtn"),         QStringLiteral("CalcBtn"),
        QStringLiteral("FuncMedLaktItem"),  QStringLiteral("RegBesPmItem"),     QStringLiteral("RegBesUreaItem"),
    };
    return names;
}

// Items that only open a submenu or a menu: they are always usable.
bool IsMenuHeader(const QAction *action) { return action->menu() != nullptr; }

// The main window's menu keys come before a text box's own use of the same key, as they
// did in the program's Windows forms: Ctrl+A in a box of the cow card is "Sorter&a...",
// not "select all". A key the window has no enabled command for stays the box's.
class DravellMenuKeyFilter : public QObject {
public:
    // The window is also the parent, so Qt deletes the filter with it and m_window never outlives
    // its target.
    explicit DravellMenuKeyFilter(QMainWindow *window) : QObject(window), m_window(window) {}

protected:
    // Qt first sends a key that might be a shortcut to the focused widget as ShortcutOverride, and
    // a widget that accepts it keeps the key. Returning true here stops the event before the box
    // can accept it, so the shortcut system gets the key. Returning false leaves the choice to the
    // box.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
        // Dialogs and other top-level windows are left alone, since the menu keys belong to the
        // main window.
        if (static_cast<QWidget *>(watched)->window() != m_window) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys without Ctrl or Alt stay with the box. Insert and F6 to F9 are menu keys too, but
        // are not forced past it here.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        const QKeySequence pressed(key->keyCombination());
        // Deleting a record without a question never comes from a key typed in a box.
        if (key->key() == Qt::Key_Delete) return false;
        // The actions are searched at each key press, so the answer follows their present state.
        // With Ctrl+A in a box, EditSortItem has that shortcut: if it is enabled the menu gets the
        // key, and if it is disabled the loop finds no match and the box selects its text.
        for (const QAction *action : m_window->findChildren<QAction *>())
            if (action->isEnabled() && action->shortcutContext() == Qt::WindowShortcut && action->shortcut() == pressed)
                return true; // not taken by the box: the shortcut goes to the menu
        return false;
    }

private:
    QMainWindow *m_window;
};

} // namespace

// The order of the steps matters. SetToolButtons looks up menu items and buttons by name, and
// UpdateMenuItems writes to the move and module items, so the three build calls must come first.
// UpdateMenuItems comes last, when the window is complete.
TMainForm::TMainForm(TGlobals &globals, QWidget *parent)
    : TMainFrame(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Dravell")
                                                                    : QApplication::applicationDisplayName());
    buildMenus();
    buildToolBar();
    buildStatusBar();
    // Installed on the application because key events go to the focused box, not to the window.
    // The filter itself checks that the box belongs to this window.
    qApp->installEventFilter(new DravellMenuKeyFilter(this));
    BeepAtClicksWhileDisabled();

    // No child window is open yet, so none of the window-specific buttons shows. The notes button
    // does, because SetToolButtons adds its bit itself.
    SetToolButtons(0);

    // Started by FileExitAllItemClick after the other programs have been asked to close. Its
    // handler then closes this window.
    m_closeAllAppTimer = new QTimer(this);
    m_closeAllAppTimer->setObjectName(QStringLiteral("CloseAllAppTimer"));
    m_closeAllAppTimer->setSingleShot(true);
    // Without the message handler there is no configured time, and 1000 milliseconds is used.
    m_closeAllAppTimer->setInterval(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAllAppTimeout : 1000);
    connect(m_closeAllAppTimer, &QTimer::timeout, this, &TMainForm::CloseAllAppTimerTimer);

    // Counts the programs running at this moment, apart from this one. The number is not updated
    // here later.
    if (ZelTaVoMsgHandler)
        OtherModulesAtStart = ZelTaVoMsgHandler->CountRunningApps(TZelTaVoMsgHandler::ApplicationHandle());
    MainForm = this;
    UpdateMenuItems();
}

TMainForm::~TMainForm()
{
    // The child windows go while this window is whole: their destruction clears its open
    // flags. The data sheet is a window of its own, not one of the work area's.
    delete DataSheetForm.data();
    // Called here and not left to the base class: by the time a base destructor runs, the members
    // of TMainForm that the children clear are already gone.
    DestroyChildren();
    // Cleared only if it still points here, so that another main window that has taken the pointer
    // keeps it.
    if (MainForm == this)
        MainForm = nullptr;
    // The globals outlive this window and would otherwise keep a pointer to a deleted status bar.
    if (m_globals.StatusBar == statusBar())
        m_globals.StatusBar = nullptr;
}

// ---- Building ---------------------------------------------------------------------------

QMenu *TMainForm::addMenu(QMenu *parent, const QString &name, const QString &caption, int helpContext)
{
    // Without a parent the menu goes on the menu bar, otherwise it becomes a submenu.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The action that opens the menu carries the same name as the menu. UpdateMenuItems recognises
    // it by its menu and leaves its enabling alone.
    menu->menuAction()->setObjectName(name);
    // Zero stands for no help context, and the property is then not set.
    if (helpContext)
        menu->menuAction()->setProperty("helpContext", helpContext);
    return menu;
}

// Makes one menu item and ties it to its command. The object name is the key by which the rules,
// the list of available commands and Item() find it. Without a command nothing is connected, and a
// caller with its own handler, such as the move and module items, connects it to the returned
// action.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                            int helpContext, void (TMainForm::*command)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (helpContext)
        action->setProperty("helpContext", helpContext);
    if (command) {
        // The cow card's focused box is taken and its cow posted before any command.
        connect(action, &QAction::triggered, this, [this] {
            if (auto *card = qobject_cast<TIndFstForm *>(ActiveChild()))
                card->FlushActiveEdit();
        });
        // Must be connected after the lambda above: Qt calls slots in the order they were
        // connected, so the open edit is posted before the command reads or leaves the record.
        connect(action, &QAction::triggered, this, command);
    }
    return action;
}

// Creates the menus in the order in which they appear on the bar. Items that lead to no command
// here are hidden or stay disabled, but are still created so that lookups by name find them.
void TMainForm::buildMenus()
{
    using K = QKeySequence;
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
    // The submenu is hidden as a whole, and its one item with it.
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
    addItem(file, QStringLiteral("FilePrintSetupItem"), QStringLiteral("Skrivar&inställning..."), K(), 0,
            &TMainForm::FilePrintSetupItemClick);
    addItem(file, QStringLiteral("FilePrintItem"), QStringLiteral("&Utskriftscentral..."), K(Qt::CTRL | Qt::Key_U), 11,
            &TMainForm::FilePrintItemClick);
    addItem(file, QStringLiteral("FileExitItem"), QStringLiteral("&Avsluta "), K(Qt::ALT | Qt::Key_F4), 211,
            &TMainForm::FileExitItemClick);
    addItem(file, QStringLiteral("FileExitAllItem"), QStringLiteral("Avs&luta  alla"),
            K(Qt::SHIFT | Qt::CTRL | Qt::Key_F4), 0, &TMainForm::FileExitAllItemClick);

    QMenu *edit = addMenu(nullptr, QStringLiteral("EditMenu"), QStringLiteral("&Redigera"), 14);
    addItem(edit, QStringLiteral("EditFindItem"), QStringLiteral("&Sök..."), K(Qt::CTRL | Qt::Key_S), 15,
            &TMainForm::EditFindItemClick);
    addItem(edit, QStringLiteral("EditSortItem"), QStringLiteral("Sorter&a..."), K(Qt::CTRL | Qt::Key_A), 16,
            &TMainForm::EditSortItemClick);
    addItem(edit, QStringLiteral("EditNewItem"), QStringLiteral("&Ny post"), K(Qt::Key_Insert), 298,
            &TMainForm::EditNewItemClick);
    addItem(edit, QStringLiteral("EditDeleteItem"), QStringLiteral("&Radera post"), K(Qt::CTRL | Qt::Key_Delete), 99,
            &TMainForm::EditDeleteItemClick);
    addItem(edit, QStringLiteral("EditEditItem"), QStringLiteral("&Lägg till/ta bort"), K(Qt::CTRL | Qt::Key_L), 0,
            &TMainForm::EditEditItemClick);
    addItem(edit, QStringLiteral("EditMoveItem"), QStringLiteral("&Flytta post"), K(), 0, &TMainForm::EditMoveItemClick);
    const QString moveNames[4] = {QStringLiteral("EditFirstItem"), QStringLiteral("EditPriorItem"),
                                  QStringLiteral("EditNextItem"), QStringLiteral("EditLastItem")};
    const QString moveCaptions[4] = {QStringLiteral("Första post"), QStringLiteral("Föregående post"),
                                     QStringLiteral("Nästa post"), QStringLiteral("Sista post")};
    const Qt::Key moveKeys[4] = {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    // The index serves three purposes: the place in m_moveItems, the navigator button to press and
    // the help context. For i = 2 this is EditNextItem with F8, navigator button 2 and help
    // context 19.
    for (int i = 0; i < 4; ++i) {
        QAction *action = addItem(edit, moveNames[i], moveCaptions[i], K(moveKeys[i]), 17 + i);
        m_moveItems[i] = action;
        connect(action, &QAction::triggered, this, [this, i] {
            // The source is tested again when the item is used, because it can have been unbound
            // after the item was enabled.
            if (Navigator()->DataSource())
                Navigator()->BtnClick(i);
        });
    }

    QMenu *func = addMenu(nullptr, QStringLiteral("FuncMenu"), QStringLiteral("&Funktioner"), 21);
    addItem(func, QStringLiteral("FuncIndFstItem"), QStringLiteral("Kobild"), K(Qt::CTRL | Qt::Key_F), 22,
            &TMainForm::FuncIndFstItemClick);
    addItem(func, QStringLiteral("FuncMedLaktItem"), QStringLiteral("Medel&laktationskurvor"), K(), 264,
            &TMainForm::FuncMedLaktItemClick);
    addItem(func, QStringLiteral("FuncBelPlanItem"), QStringLiteral("&Beläggningsplan"), K(), 265,
            &TMainForm::FuncBelPlanItemClick);
    // Created but hidden: the user reaches the same command from the tool bar's DravUppdBtn.
    addItem(func, QStringLiteral("FuncDravUppdItem"), QStringLiteral("&Uppdatera från dravell..."), K(), 0,
            &TMainForm::FuncDravUppdItemClick)
        ->setVisible(false);

    QMenu *reg = addMenu(nullptr, QStringLiteral("RegMenu"), QStringLiteral("R&egister"), 66);
    addItem(reg, QStringLiteral("RegKoKalItem"), QStringLiteral("&Kokalender"), K(Qt::CTRL | Qt::Key_K), 67,
            &TMainForm::RegKoKalItemClick);
    addItem(reg, QStringLiteral("RegUdKalItem"), QStringLiteral("Ungdjurskalender"), K(Qt::CTRL | Qt::Key_J), 460,
            &TMainForm::RegUdKalItemClick);
    addItem(reg, QStringLiteral("RegPmListItem"), QStringLiteral("&Provmjölkningslista"), K(Qt::CTRL | Qt::Key_P), 168,
            &TMainForm::RegPmListItemClick);
    addItem(reg, QStringLiteral("RegIndDjurUppItem"), QStringLiteral("&Individuella djuruppgifter"),
            K(Qt::CTRL | Qt::Key_I), 0, &TMainForm::RegIndDjurUppItemClick);
    addItem(reg, QStringLiteral("RegIndKstSjItem"), QStringLiteral("&Sjukdomsuppgifter per ko..."), K(), 161,
            &TMainForm::RegIndKstSjItemClick);
    addItem(reg, QStringLiteral("RegBesPmItem"), QStringLiteral("P&rovmjölkningsresultat besättning... "), K(), 160,
            &TMainForm::RegBesPmItemClick);
    addItem(reg, QStringLiteral("RegBesUreaItem"), QStringLiteral("Ureaha&lt besättning..."), K(), 236,
            &TMainForm::RegBesUreaItemClick);

    QMenu *inst = addMenu(nullptr, QStringLiteral("InstMenu"), QStringLiteral("&Inställningar"), 77);
    addItem(inst, QStringLiteral("InstKoKalItem"), QStringLiteral("&Kokalender..."), K(), 0)->setVisible(false);
    addItem(inst, QStringLiteral("InstKalItem"), QStringLiteral("Ka&lendrar..."), K(), 530, &TMainForm::InstKalItemClick);
    addItem(inst, QStringLiteral("InstKommItem"), QStringLiteral("K&ommunikation..."), K(), 84,
            &TMainForm::InstKommItemClick);
    addItem(inst, QStringLiteral("InstUppdDVItem"), QStringLiteral("&Uppdatera från dravell..."), K(), 126,
            &TMainForm::InstUppdDVItemClick);
    addItem(inst, QStringLiteral("InstBelPlanItem"), QStringLiteral("&Beläggningsplan..."), K(), 500,
            &TMainForm::InstBelPlanItemClick);
    addItem(inst, QStringLiteral("InstOvrItem"), QStringLiteral("Ö&vriga inställningar..."), K(), 127,
            &TMainForm::InstOvrItemClick);
    addItem(inst, QStringLiteral("InstBackupItem"), QStringLiteral("&Säkerhetskopiering..."), K(), 0)
        ->setVisible(false);

    QMenu *modules = addMenu(nullptr, QStringLiteral("ModuleMenu"), QStringLiteral("&Moduler"), 0);
    const QString moduleNames[3] = {QStringLiteral("ModuleFerboItem"), QStringLiteral("ModuleFlintaItem"),
                                    QStringLiteral("ModuleUlmoratItem")};
    const QString moduleCaptions[3] = {QStringLiteral("&Ferbo"), QStringLiteral("&Flinta"), QStringLiteral("&Ulmoran")};
    for (int i = 0; i < 3; ++i) {
        QAction *action = addItem(modules, moduleNames[i], moduleCaptions[i], K(), 0);
        // The items pass 1, 2 and 3 as program numbers to ModuleItemClick. updateModuleItems uses
        // the same array from apFerbo upwards, so the order of the names must follow the program
        // numbers.
        connect(action, &QAction::triggered, this, [this, i] { ModuleItemClick(i + 1); });
        m_moduleItems[i] = action;
    }
    // A program installed while Dravell runs becomes usable the next time the menu opens.
    connect(modules, &QMenu::aboutToShow, this, &TMainForm::updateModuleItems);
    // Why an item is disabled shows as its tooltip: Qt shows no status tip of a disabled item.
    modules->setToolTipsVisible(true);

    QMenu *help = addMenu(nullptr, QStringLiteral("Help1"), QStringLiteral("&Hjälp"), 0);
    BindHelpKey(addItem(help, QStringLiteral("HelpContentsItem"), QStringLiteral("&Innehåll"), K(Qt::Key_F1), 0,
                        &TMainForm::HelpContentsItemClick),
                1);
    addItem(help, QStringLiteral("HelpAboutItem"), QStringLiteral("&Om..."), K(), 0, &TMainForm::HelpAboutItemClick);
}

// The hint serves as text, tooltip and status text, and a caption replaces it on the button alone.
// Without a command the action is created unconnected, either for a handler of its own or as a
// button that does nothing here.
QAction *TMainForm::addButton(const QString &name, const QString &hint, void (TMainForm::*command)(),
                               const QString &caption)
{
    QAction *action = ToolBar()->addAction(hint);
    action->setObjectName(name);
    // The button shows a short caption where the hint is long, so that every button fits
    // the tool bar of a 1366-pixel screen; the hint stays the tooltip and status text.
    if (!caption.isEmpty()) action->setIconText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

// The calls follow the order on the bar from left to right, with the navigator between the second
// and third separators. Visibility is not set here but by SetToolButtons, from the mask of the
// active window.
void TMainForm::buildToolBar()
{
    addButton(QStringLiteral("CloseBtn"), QStringLiteral("Stäng"), &TMainForm::FileCloseItemClick);
    addButton(QStringLiteral("PrintBtn"), QStringLiteral("Skriv ut"), &TMainForm::FilePrintItemClick);
    addButton(QStringLiteral("DravUppdBtn"), QStringLiteral("Uppdatera från dravell"), &TMainForm::FuncDravUppdItemClick,
              QStringLiteral("Uppdatera"));
    ToolBar()->addSeparator();
    addButton(QStringLiteral("FindBtn"), QStringLiteral("Sök"), &TMainForm::EditFindItemClick);
    addButton(QStringLiteral("SortBtn"), QStringLiteral("Sortera"), &TMainForm::EditSortItemClick);
    ToolBar()->addSeparator();

    TDBNavigatorNew *navigator = Navigator();
    // The navigator shows its four move buttons only. Insert and delete are reached through
    // NewBtn, DeleteBtn and the Redigera menu, which press the navigator's buttons from code.
    navigator->SetVisibleButtons(NavBit(nbFirst) | NavBit(nbPrior) | NavBit(nbNext) | NavBit(nbLast));
    navigator->SetFlat(true);
    // With this off the navigator asks no question of its own before a delete, so
    // EditDeleteItemClick removes the record directly.
    navigator->SetConfirmDelete(false);
    // The texts go by position and cover the hidden buttons as well, so none may be left out.
    navigator->SetHints({QStringLiteral("Första"), QStringLiteral("Föregående"), QStringLiteral("Nästa"),
                           QStringLiteral("Sista"), QStringLiteral("Infoga post"), QStringLiteral("Radera post"),
                           QStringLiteral("Ändra post"), QStringLiteral("Spara"), QStringLiteral("Avbryt ändring"),
                           QStringLiteral("Uppdatera data")});
    // Passes each change on to the move items in the menu. Those must exist already, which is why
    // buildMenus runs before this method.
    connect(navigator, &TDBNavigatorNew::OnButtonChanged, this,
            [this](TButtonSet enabled) { applyNavigatorButtons(enabled); });
    AddNavigator();
    ToolBar()->addSeparator();

    addButton(QStringLiteral("NewBtn"), QStringLiteral("Ny"), &TMainForm::EditNewItemClick);
    addButton(QStringLiteral("DeleteBtn"), QStringLiteral("Radera"));
    // Connected by hand, since addButton ties a button straight to a method and leaves no room for
    // the error handling.
    connect(Item(QStringLiteral("DeleteBtn")), &QAction::triggered, this, [this] {
        // The button swallows every error of the delete; the menu item does not.
        try {
            EditDeleteItemClick();
        } catch (...) {
            // Logged and not thrown on, so the error does not leave the slot and pass through Qt's
            // event handling.
            LogCurrentFailure(QStringLiteral("Radera"));
        }
    });
    addButton(QStringLiteral("EditBtn"), QStringLiteral("Lägg till/ta bort"), &TMainForm::EditEditItemClick);
    addButton(QStringLiteral("MoveBtn"), QStringLiteral("Flytta"), &TMainForm::EditMoveItemClick);
    addButton(QStringLiteral("MemoBtn"), QStringLiteral("Anteckningar"), &TMainForm::FileMemoItemClick);
    // The feeding buttons belong to windows of the feeding program and carry no command
    // here: they are shown by their mask bits and stay disabled.
    addButton(QStringLiteral("IndUtfUtrBtn"), QStringLiteral("Utfodringsutrustningens foderuppgifter"), nullptr,
              QStringLiteral("Utrustning"));
    addButton(QStringLiteral("FormBtn"), QStringLiteral("Fodermedelsuppgifter"), nullptr, QStringLiteral("Fodermedel"));
    addButton(QStringLiteral("KstSjBtn"), QStringLiteral("Diversekostnader/sjukdomsuppgifter"),
              &TMainForm::RegIndKstSjItemClick, QStringLiteral("Kostn/sjukd"));
    addButton(QStringLiteral("FsmBtn"), QStringLiteral("Skapa foderblandning"), nullptr, QStringLiteral("Foderblandning"));
    addButton(QStringLiteral("GraphBtn"), QStringLiteral("Diagram"), &TMainForm::GraphBtnClick);
    addButton(QStringLiteral("CalcBtn"), QStringLiteral("Omräkning"), &TMainForm::CalcBtnClick);
    addButton(QStringLiteral("CalcManyBtn"), QStringLiteral("Omräkning flera"));
    ToolBar()->addSeparator();
    addButton(QStringLiteral("InstBtn"), QStringLiteral("Inställningar"), &TMainForm::InstBtnClick);
    addButton(QStringLiteral("HideBtn"), QStringLiteral("Visa urval"));
    addButton(QStringLiteral("SelectionBtn"), QStringLiteral("Inställning av urval"), nullptr, QStringLiteral("Urval"));
    addButton(QStringLiteral("CrFeedMixBtn"), QStringLiteral("Skapa foderblandning"), nullptr, QStringLiteral("Foderblandning"));
}

// Adds four panels: 0 for information, 1 and 2 for the fetch and test milking dates, 3 for the
// chosen herd. UpdateStatusBar and eventFilter use the same numbers.
void TMainForm::buildStatusBar()
{
    QList<TStatusPanelDef> panels;
    // Panel 0 is given width 0, the other three 53, 53 and 250. Panels 1 and 2 also get a sample
    // date, which sets how much text must fit.
    for (int i = 0; i < 4; ++i)
        // The two date panels widen where the font needs it for a whole date.
        panels.append({i == 0 ? 0 : PanelWidths[i], QString::fromUtf8(PanelHints[i]),
                       i == 1 || i == 2 ? QStringLiteral("00-00-00") : QString()});
    AddStatusPanels(panels);
    // Other code reaches the status bar through the globals. The destructor clears this pointer
    // again.
    m_globals.StatusBar = statusBar();
}

// ---- Enabling and status ----------------------------------------------------------------

bool TMainForm::IsCommandAvailable(const QString &name)
{
    return AvailableCommands().count(name) > 0;
}

// Gathers what the menu rules depend on into one value, so the rules themselves need neither the
// window nor the database. It is read afresh at each call and nothing is cached here.
TMainMenuState TMainForm::CurrentState() const
{
    TMainMenuState s;
    TDbGlobals &db = m_globals.Db();
    s.CommonDbCurrent = !db.CommonDbOutdated;
    s.HerdConnected = db.HerdDbConnected();
    s.HerdChosen = m_globals.BesNr > 0;
    // The animal table is asked about only with a herd database connected. Otherwise both flags
    // keep their initial values.
    if (s.HerdConnected) {
        s.HerdHasAnimals = m_globals.HerdHasAnimals();
        // The id column is looked for only when the herd has animals, because && stops at the
        // first false.
        s.AnimalTableHasId = s.HerdHasAnimals && m_globals.AnimalTableHasId();
    }
    s.ChildOpen = !MdiArea()->subWindowList().isEmpty();
    // Messages count as on unless a handler exists and says they are disabled, so a missing
    // handler gives true.
    s.MessagesOn = !(ZelTaVoMsgHandler && ZelTaVoMsgHandler->MessagesDisabled);
    s.NavigatorBound = Navigator()->DataSource() != nullptr;
    s.NavFlags = NavFlags();
    s.ToolMask = ToolButtonMask();
    s.KdImport = m_globals.KdImport;
    s.ParaFlag = m_globals.ParaFlag;
    // There may be child windows without an active one, and then the kind is None. An active
    // window without a kind number of its own gives Other.
    s.Active = MdiArea()->activeSubWindow() ? KindOfChild(MdiArea()->activeSubWindow()->widget())
                                            : TActiveChildKind::None;
    return s;
}

// Call this after anything that changes the herd, the active window or the data, since the states
// do not update themselves. An item is enabled if the rules allow it and its name is in
// AvailableCommands. One without a rule counts as allowed, unless KeepsOwnState leaves it to the
// occupancy plan.
void TMainForm::UpdateMenuItems()
{
    const auto rules = MainMenuEnabling(CurrentState());
    // The search goes through all levels below the window, so tool bar buttons and submenu items
    // are covered in the same pass.
    for (QAction *action : findChildren<QAction *>()) {
        const QString name = action->objectName();
        // Separators and other actions without a name are passed over, as are the headers of
        // menus.
        if (name.isEmpty() || IsMenuHeader(action))
            continue;
        const auto rule = rules.find(name);
        // This item is hidden as well as disabled. The rules must hold an entry for it, because
        // the iterator is used before it is compared with the end.
        if (name == QLatin1String("RegIndDjurUppItem"))
            action->setVisible(rule->second);
        // The rules leave out what the active occupancy plan enables itself.
        if (rule == rules.end() && KeepsOwnState(name))
            continue;
        const bool allowed = rule == rules.end() ? true : rule->second;
        // The four move items follow the navigator's move buttons.
        if (name == QLatin1String("EditFirstItem") || name == QLatin1String("EditPriorItem")
            || name == QLatin1String("EditNextItem") || name == QLatin1String("EditLastItem"))
            continue;
        // Both conditions must hold. FileReindexItem stays disabled even where the rules would
        // allow it, as its name is not in the list.
        action->setEnabled(allowed && IsCommandAvailable(name));
    }
    // Must follow the loop, which has just enabled the module items by the general rule. This call
    // replaces that with whether each program is installed.
    updateModuleItems();
    const auto panel = rules.find(QStringLiteral("PanelBackground"));
    // PanelBackground is not an action but a further answer from the rules, and must be present in
    // them.
    ShowPanelBackground(panel->second);
    // Applies the last known navigator state again, because the data source may have come or gone
    // without a new signal.
    applyNavigatorButtons(m_navigatorButtons);
}

// Runs from UpdateMenuItems and again each time the Moduler menu is about to open. Each item needs
// both working messages and an installed program. The explanation covers the second case only, so
// with messages off an installed program's item is disabled without one.
void TMainForm::updateModuleItems()
{
    // A program of the suite that is not installed here cannot be started: its item is
    // disabled and says why, rather than failing with the path it looked for.
    const bool messagesOn = !(ZelTaVoMsgHandler && ZelTaVoMsgHandler->MessagesDisabled);
    for (int module = apFerbo; module <= apUlmorat; ++module) {
        // The array starts at 0 and the program numbers at apFerbo, hence the subtraction.
        QAction *item = m_moduleItems[module - apFerbo];
        // Without the message handler no program can be looked up, and all three count as not
        // installed.
        const bool installed = ZelTaVoMsgHandler && ZelTaVoMsgHandler->IsAppInstalled(quint8(module));
        item->setEnabled(messagesOn && installed);
        const QString why = installed ? QString()
                                      : QStringLiteral("Programmet ") + QString(ModuleNames[module])
                                            + QStringLiteral(" är inte installerat på den här datorn.");
        // Set on every pass, also when empty, so that an old explanation disappears once the
        // program is installed.
        item->setStatusTip(why);
        // An empty tooltip would show the item's caption; one that only repeats it is none.
        item->setToolTip(why.isEmpty() ? item->text().remove(u'&') : why);
    }
}

// Called by the navigator's signal and by UpdateMenuItems. The argument holds one bit for each
// navigator button.
void TMainForm::applyNavigatorButtons(unsigned int enabled)
{
    // Kept so that UpdateMenuItems can apply the same state later, when no signal has come.
    m_navigatorButtons = enabled;
    // With only NavBit(2) and NavBit(3) set and a data source bound, the next and last items are
    // enabled and the first and prior items are disabled. Without a data source all four are
    // disabled, whatever the bits say.
    for (int i = 0; i < 4; ++i)
        m_moveItems[i]->setEnabled((enabled & NavBit(i)) && Navigator()->DataSource());
}

void TMainForm::UpdateStatusBar()
{
    // A key below 1 means that no herd is chosen, and the panel is then empty. Otherwise it shows
    // the herd's id, a space and its name.
    if (m_globals.GetForBesKey() < 1)
        StatusPanel(3)->clear();
    else
        StatusPanel(3)->setText(m_globals.GetHerdDisplayId() + u' ' + m_globals.BesNamn);
    if (m_globals.Db().HerdDbConnected()) {
        // Must come before LatestTestDate is read below, so that panel 2 shows the date of the
        // herd now open.
        m_globals.LoadLatestTestDay();
        StatusPanel(1)->setText(DateToShortText(m_globals.DaHamtning));
        StatusPanel(2)->setText(DateToShortText(m_globals.LatestTestDate));
    } else {
        // Emptied so that the dates of a herd that was open before do not stay on show.
        StatusPanel(1)->clear();
        StatusPanel(2)->clear();
    }
}

// ---- Child-window protocol -------------------------------------------------------------

void TMainForm::SetToolButtons(int mask)
{
    // The notes belong to the herd and not to a window, so their bit is added to every mask. The
    // base class stores the result, and the lines below must read it back through ToolButtonMask,
    // not from the argument.
    TMainFrame::SetToolButtons(mask | ToolMaskBit::Memo);
    // The number is a bit position, not a mask value. A mask of 6 has bits 1 and 2 set, so EditBtn
    // and MoveBtn show, together with the notes button that was added above. Position 11 has no
    // button in this table.
    const std::pair<const char *, int> buttons[] = {
        {"EditBtn", 1},      {"MoveBtn", 2},      {"MemoBtn", 3},      {"IndUtfUtrBtn", 4},
        {"FormBtn", 5},      {"KstSjBtn", 6},     {"FsmBtn", 7},       {"GraphBtn", 8},
        {"CalcBtn", 9},      {"CalcManyBtn", 10}, {"HideBtn", 12},     {"SelectionBtn", 13},
        {"CrFeedMixBtn", 14},
    };
    for (const auto &[name, bit] : buttons)
        Item(QString::fromLatin1(name))->setVisible(ToolButtonMask() & (1 << bit));
    Item(QStringLiteral("InstBtn"))->setVisible(true);
    // These two menu items show and hide with their tool bar buttons. Only visibility is set here,
    // and enabling remains with UpdateMenuItems.
    Item(QStringLiteral("EditEditItem"))->setVisible(ToolButtonMask() & ToolMaskBit::Edit);
    Item(QStringLiteral("EditMoveItem"))->setVisible(ToolButtonMask() & ToolMaskBit::Move);
    // Buttons have come or gone, so the layout must ask the bar for its size again.
    ToolBar()->updateGeometry();
}

// The commands ask this before they open something else or move away, and stop when it returns
// false. With one of the three flags set, the base class decides.
bool TMainForm::CanLeaveActiveChild()
{
    // Only the cow card and the calendars hold edits that must be saved before the user
    // leaves them; none of them is open while their flags are clear.
    if (!(CowCardOpen || CowCalendarOpen || YoungStockCalendarOpen))
        return true;
    return TMainFrame::CanLeaveActiveChild();
}

// Closes the notes and the data sheet before the child windows. Returns false if closing one of
// the first two throws; otherwise the base class's answer is the result. A caller that is to
// replace or remove the herd's database must stop on false.
bool TMainForm::CloseHerdWindows()
{
    try {
        if (MemoOpen) {
            if (MemoForm)
                MemoForm->close();
            // The flag is cleared here too, so it is right even where no form was left to clear
            // it.
            MemoOpen = false;
            // Lets what the closing has queued run now, while the herd's data is still open.
            QApplication::processEvents();
        }
        if (DataSheetOpen) {
            if (DataSheetForm)
                DataSheetForm->close();
            DataSheetOpen = false;
            QApplication::processEvents();
        }
    } catch (...) {
        LogCurrentFailure(QStringLiteral("Stäng besättningens fönster"));
        // The child windows have not been closed at this point, so the tabs are brought up to date
        // before the command gives up.
        UpdateTabSet(nullptr);
        return false;
    }
    return TMainFrame::CloseChildWindows();
}

// ---- Commands ---------------------------------------------------------------------------

void TMainForm::FileCloseItemClick()
{
    CloseActiveChild();
}

void TMainForm::FileCloseAllItemClick()
{
    CloseAllChildren();
}

void TMainForm::FileExitItemClick()
{
    // Goes through closeEvent like the window's own close button, so the active child can still
    // refuse.
    close();
}

// The occupancy plan gets the first chance and returns true when it has taken the command.
// Otherwise a new record is inserted in the bound data set, and without one nothing happens.
void TMainForm::EditNewItemClick()
{
    if (OccupancyPlanCommand(&TBelPlanForm::NewAnimalProjection))
        return;
    if (Navigator()->DataSource())
        Navigator()->BtnClick(nbInsert);
}

// Takes the same route as EditNewItemClick. Errors are not caught here: DeleteBtn catches and logs
// them around this call, while the menu item lets them through.
void TMainForm::EditDeleteItemClick()
{
    if (OccupancyPlanCommand(&TBelPlanForm::DeleteAnimalProjection))
        return;
    if (Navigator()->DataSource())
        Navigator()->BtnClick(nbDelete);
}

void TMainForm::EditEditItemClick()
{
    CheckBrowseMode();
}

void TMainForm::InstKommItemClick()
{
    // The checks run from left to right, so TavoGlobals is known to be set before the dialog
    // receives it by reference.
    if (!CanLeaveActiveChild() || !CheckBrowseMode() || !TavoGlobals)
        return;
    TKommInstDlg dialog(this, m_globals, *TavoGlobals);
    dialog.exec();
}

void TMainForm::FilePrintSetupItemClick()
{
    if (CanLeaveActiveChild())
        ShowPrinterSetup(this);
}

// The number is the program's own, counted from 1, and not the index of its menu item.
void TMainForm::ModuleItemClick(int module)
{
    if (ZelTaVoMsgHandler)
        ZelTaVoMsgHandler->ActivateApp(TZelTaVoMsgHandler::ApplicationHandle(), quint8(module));
}

void TMainForm::HelpContentsItemClick()
{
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

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the herd panel opens the choice of herd. Qt sends the first press before
    // the double click, so the press records whether it fell inside the panel and the double click
    // acts only if it did.
    if (watched == StatusPanel(3)) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Leaves out one pixel on each side. In a panel of 250 by 20 pixels the x positions 1
            // to 248 count, and a press at 0 or 249 does not.
            const QRect inside = StatusPanel(3)->rect().adjusted(1, 1, -1, -1);
            m_statusHerdClick = inside.contains(pos);
        } else if (event->type() == QEvent::MouseButtonDblClick && m_statusHerdClick) {
            // Reset before the command runs, so that each double click needs a new press inside
            // the panel.
            m_statusHerdClick = false;
            // Triggers the menu item instead of calling its method, so the cow card's open edit is
            // posted first and a disabled item stays without effect.
            QAction *choose = Item(QStringLiteral("FileBesValItem"));
            if (choose->isEnabled())
                choose->trigger();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A press on one of the other three panels cancels an earlier press on the herd panel.
        for (int i = 0; i < 3; ++i)
            if (watched == StatusPanel(i))
                m_statusHerdClick = false;
    }
    // The event is passed on in all cases, so the panels and the base class still see the clicks
    // handled above.
    return TMainFrame::eventFilter(watched, event);
}

} // namespace Dravell
