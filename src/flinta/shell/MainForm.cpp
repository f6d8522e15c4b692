/*
 * Builds the main window's menus, tool bar, status panels and timers, keeps the commands enabled
 * to match the program's state, and runs the commands for searching, settings, printing and child
 * windows. State reaches the menus along one path: CurrentState collects the facts, MenuEnabling
 * turns them into pairs of name and flag, and UpdateMenuItems applies them, so a change to the
 * navigator source or the open windows must end in UpdateMenuItems. Find depends on that shared
 * navigator source and on the kind of the active child. Two free functions decide the first herd
 * step and the search fields from their arguments alone, without touching the window.
 */
#include "Main.h"

#include "About.h"
#include "CodeListRoutines.h"
#include "MainChildForm.h"
#include "Data.h"
#include "DbDef.h"
#include "GroupFilter.h"
#include "Grpreg.h"
#include "IniFile.h"
#include "Jfind.h"
#include "LumoHtmlHelp.h"
#include "NewCtrls.h"
#include "Ovrinst.h"
#include "PCntrDlg.h"
#include "PrinterSetup.h"
#include "TavoDef.h"
#include "TavoMsgh.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace Flinta {

namespace {

// Beeps at a click on the main window while it is disabled (a herd change, backup,
// restore or exit-all runs), the way a disabled window answers.
class TDisabledBeep : public QObject {
public:
    // The window is also the QObject parent, so the filter is deleted with it at the latest and
    // m_window cannot dangle while the filter exists.
    explicit TDisabledBeep(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only presses are looked at, so one click gives one beep and not a second one at the
        // release. While the window is enabled, all events pass untouched.
        if (event->type() != QEvent::MouseButtonPress || m_window->isEnabled())
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Qt hands a press to the native window object before the widget; that object is no
        // QWidget and falls through here, so a click is not counted twice. A widget in a dialog
        // has the dialog as its window() and keeps working while the main window is disabled.
        if (!widget || widget->window() != m_window)
            return false;
        QApplication::beep();
        ++Beeps;
        // The press is consumed here and does not reach the widget.
        return true;
    }

public:
    // Counts the beeps given since the filter was created; nothing in this class resets it.
    int Beeps = 0;

private:
    QWidget *m_window;
};

} // namespace

// The handle that goes first in the calls to the message handler, such as CountRunningApps and
// ActivateApp. ApplicationHandle is static, so this works even when ZelTaVoMsgHandler is null.
quint32 OwnHandle()
{
    return TZelTaVoMsgHandler::ApplicationHandle();
}

// Decides what the first activation must ask the user. With no herds the answer is NewHerd
// whatever the other arguments say. With 3 herds, one selected and no other module running, the
// user still picks; with 2 other modules running, the selected herd stands and the answer is None.
// A single selected herd also gives None, since there is nothing to choose between.
TFirstHerdStep FirstActivationHerdStep(int herdCount, bool selected, int otherModulesRunning)
{
    if (herdCount == 0)
        return TFirstHerdStep::NewHerd;
    // The zero case has been dealt with above, so an unselected herd here means that there is at
    // least one to pick from.
    if (!selected || (otherModulesRunning == 0 && herdCount > 1))
        return TFirstHerdStep::PickHerd;
    return TFirstHerdStep::None;
}

// Describes the search for one kind of child window. Captions, IndexNames, FieldNames and
// MaxLengths are parallel lists: position i in each belongs to the same key, and StartKey is such
// a position. A kind without a case returns empty captions, which EditFindItemClick takes as "no
// search here".
TFindSetup FindSetupFor(int childKind, bool sortedByEarNumber)
{
    const QString ear = QStringLiteral("Individnummer");
    const QString barn = QStringLiteral("Löpnummer");
    TFindSetup setup;
    switch (childKind) {
    case ckVisaAktDjurDlg:
    case ckVisaUtgDjurDlg:
        setup.Captions = {ear, barn};
        // The lists search by index and key: the view's indexes of the two key fields.
        setup.IndexNames = {QStringLiteral("IDONR"), QStringLiteral("IDBONR")};
        setup.FieldNames = {QStringLiteral("IDONR"), QStringLiteral("IDBONR")};
        setup.MaxLengths = {QStringLiteral("4"), QStringLiteral("4")};
        // The search starts on the key the list is sorted by: position 0 is IDONR when
        // sortedByEarNumber is true, otherwise position 1, IDBONR.
        setup.StartKey = sortedByEarNumber ? 0 : 1;
        break;
    case ckRegPrmDivDlg:
        setup.Captions = {barn, QStringLiteral("Koppnummer")};
        setup.FieldNames = {QStringLiteral("IDBONR"), QStringLiteral("IDKOPPNR")};
        setup.MaxLengths = {QStringLiteral("4"), QStringLiteral("8")};
        // These kinds search with UseLocate and leave IndexNames empty; EditFindItemClick then
        // passes the captions in their place.
        setup.UseLocate = true;
        // Position 1 is Koppnummer here, because Löpnummer comes first for this window, unlike in
        // the cases above and below.
        setup.StartKey = 1;
        break;
    case ckFSjukJourRegGr:
    case ckRegVMHDlg:
        setup.Captions = {ear, barn};
        setup.FieldNames = {QStringLiteral("IDONR"), QStringLiteral("IDBONR")};
        setup.MaxLengths = {QStringLiteral("4"), QStringLiteral("4")};
        setup.UseLocate = true;
        setup.StartKey = 1;
        break;
    case ckRegSemGrDlg:
    case ckRegBetGrDlg:
        setup.Captions = {barn};
        setup.FieldNames = {QStringLiteral("IDBONR")};
        setup.MaxLengths = {QStringLiteral("4")};
        setup.UseLocate = true;
        break;
    default:
        break;
    }
    return setup;
}

// ---- Construction ------------------------------------------------------------------------

TMainForm::TMainForm(TGlobals &globals, QWidget *parent) : TMainFrame(parent), m_globals(globals)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Flinta"));
    // The menus must come before the tool bar, whose buttons are made from the menu actions, and
    // the panels must be added before StatusPanel is asked for them below.
    buildMenus();
    buildToolBar();
    AddStatusPanels({{0, QStringLiteral("Information"), QString()},
                     {220, QStringLiteral("Vald besättning"), QStringLiteral("SE-000000 Besättningens namn")}});
    m_status = new TMainStatus(StatusPanel(0), this);
    // The herd panel sends its mouse events through eventFilter, where a double click opens the
    // choice of herd.
    StatusPanel(1)->installEventFilter(this);
    m_globals.StatusBar = statusBar();

    const TZelTaVoMsgHandler *handler = ZelTaVoMsgHandler;
    m_closeAppTimer = new QTimer(this);
    m_closeAppTimer->setObjectName(QStringLiteral("CloseAppTimer"));
    // The intervals come from the message handler when there is one; otherwise they are 200 ms
    // here and 1000 ms for the timer below. Both timers are only prepared here, not started.
    m_closeAppTimer->setInterval(handler ? handler->CloseAppTimeout : 200);
    connect(m_closeAppTimer, &QTimer::timeout, this, &TMainForm::CloseAppTimerTimer);
    m_closeAllAppTimer = new QTimer(this);
    m_closeAllAppTimer->setObjectName(QStringLiteral("CloseAllAppTimer"));
    m_closeAllAppTimer->setInterval(handler ? handler->CloseAllAppTimeout : 1000);
    connect(m_closeAllAppTimer, &QTimer::timeout, this, &TMainForm::CloseAllAppTimerTimer);

    m_disabledBeep = new TDisabledBeep(this);
    // The filter sits on the application because its events are seen there before any widget gets
    // them. That way a single filter covers every widget in the window, including those in child
    // windows.
    qApp->installEventFilter(m_disabledBeep);

    OtherModulesRunning = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CountRunningApps(OwnHandle()) : 0;
    MainForm = this;
    // Comes last because it looks up the actions by name and reads the work area and the navigator
    // source, which must all be in place.
    UpdateMenuItems();
}

TMainForm::~TMainForm()
{
    // The filter goes first, so that no event is judged against a window that is being taken down.
    qApp->removeEventFilter(m_disabledBeep);
    // The shared pointer is cleared only if it still points to this window's status bar; one set
    // by somebody else is left alone.
    if (m_globals.StatusBar == statusBar())
        m_globals.StatusBar = nullptr;
    // The child windows go while this object is still a whole TMainForm. Left to the QWidget
    // destructor, they would be destroyed after its members are gone and could no longer call back
    // into it.
    DestroyChildren();
}

// Creates a menu item and gives it the object name by which Item, addButton and UpdateMenuItems
// refer to it. Changing a name means changing it in all those places. Without a command the item
// is created unconnected, and the caller connects it.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                            void (TMainForm::*command)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // With application scope the key works whichever of the program's windows is active, not
        // just when the main window has the focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

QMenu *TMainForm::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // A submenu is enabled and disabled through its menuAction, and UpdateMenuItems works on
    // QAction objects, so the action carries the name as well as the menu.
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Fills the menu bar from left to right. Most items go straight to a TMainForm command; those
// given nullptr or no command are connected separately, because their target belongs to another
// class, returns a value or needs an extra argument.
void TMainForm::buildMenus()
{
    using K = QKeySequence;
    QMenu *file = addMenu(nullptr, QStringLiteral("FileMenu"), QStringLiteral("&Arkiv"));
    addItem(file, QStringLiteral("FileCloseItem"), QStringLiteral("&Stäng"), K(), nullptr);
    connect(Item(QStringLiteral("FileCloseItem")), &QAction::triggered, this, &TMainFrame::CloseActiveChild);
    addItem(file, QStringLiteral("FileCloseAllItem"), QStringLiteral("Stän&g alla"), K(), nullptr);
    // CloseAllChildren returns a bool and so does not fit the void command type of addItem; the
    // lambda drops the result.
    connect(Item(QStringLiteral("FileCloseAllItem")), &QAction::triggered, this, [this] { CloseAllChildren(); });
    file->addSeparator();
    addItem(file, QStringLiteral("FileBesValItem"), QStringLiteral("&Välj besättning..."), K(),
            &TMainForm::FileBesValItemClick);
    addItem(file, QStringLiteral("FileBesUppItem"), QStringLiteral("&Besättningsuppgifter..."), K(),
            &TMainForm::FileBesUppItemClick);
    addItem(file, QStringLiteral("FileNyBesItem"), QStringLiteral("L&ägg till ny besättning..."), K(),
            &TMainForm::FileNyBesItemClick);
    addItem(file, QStringLiteral("FileTabortBesItem"), QStringLiteral("&Ta bort besättning..."), K(),
            &TMainForm::FileTabortBesItemClick);
    file->addSeparator();
    QMenu *backup = addMenu(file, QStringLiteral("FileBackupMenu"), QStringLiteral("Sä&kerhetskopiering"));
    addItem(backup, QStringLiteral("FileBackupCurrentItem"), QStringLiteral("&Aktuell besättning..."), K(),
            &TMainForm::FileBackupCurrentItemClick);
    addItem(backup, QStringLiteral("FileBackupCommon"), QStringLiteral("&Gemensam data..."), K(),
            &TMainForm::FileBackupCommonClick);
    addItem(backup, QStringLiteral("FileBackupAllItem"), QStringLiteral("A&lla databaser..."), K(),
            &TMainForm::FileBackupAllItemClick);
    QMenu *restore = addMenu(file, QStringLiteral("FileRestoreMenu"), QStringLiteral("&Återställning"));
    addItem(restore, QStringLiteral("FileRestoreCurrentItem"), QStringLiteral("&Aktuell besättning..."), K(),
            &TMainForm::FileRestoreCurrentItemClick);
    addItem(restore, QStringLiteral("FileRestoreCommonItem"), QStringLiteral("&Gemensam data..."), K(),
            &TMainForm::FileRestoreCommonItemClick);
    file->addSeparator();
    addItem(file, QStringLiteral("FilePrintSetupItem"), QStringLiteral("Skrivar&inställning..."), K(),
            &TMainForm::FilePrintSetupItemClick);
    addItem(file, QStringLiteral("FilePrintItem"), QStringLiteral("&Utskriftscentral..."), K(Qt::CTRL | Qt::Key_U),
            &TMainForm::FilePrintItemClick);
    file->addSeparator();
    addItem(file, QStringLiteral("FileExitItem"), QStringLiteral("&Avsluta "), K(Qt::ALT | Qt::Key_F4));
    // Exit goes through QWidget::close, so the window's close event can still refuse it.
    connect(Item(QStringLiteral("FileExitItem")), &QAction::triggered, this, &QWidget::close);
    addItem(file, QStringLiteral("FileExitAllItem"), QStringLiteral("Avs&luta  alla"),
            K(Qt::CTRL | Qt::SHIFT | Qt::Key_F4), &TMainForm::FileExitAllItemClick);

    QMenu *edit = addMenu(nullptr, QStringLiteral("EditMenu"), QStringLiteral("&Redigera"));
    addItem(edit, QStringLiteral("EditFindItem"), QStringLiteral("&Sök..."), K(Qt::CTRL | Qt::Key_S),
            &TMainForm::EditFindItemClick);
    edit->addSeparator();
    // The four moves differ only in name, caption, key and navigator button, so a table drives
    // them. The names are plain ASCII, while the captions hold Swedish letters and must be read as
    // UTF-8.
    const struct {
        const char *name, *caption;
        Qt::Key key;
        int button;
    } moves[] = {{"EditFirstItem", "&Första", Qt::Key_F6, nbFirst},
                 {"EditPriorItem", "Fö&regående", Qt::Key_F7, nbPrior},
                 {"EditNextItem", "&Nästa", Qt::Key_F8, nbNext},
                 {"EditLastItem", "S&ista", Qt::Key_F9, nbLast}};
    for (const auto &move : moves) {
        QAction *action = addItem(edit, QString::fromLatin1(move.name), QString::fromUtf8(move.caption), K(move.key));
        // The button is copied because the lambda runs long after the loop variable and the table
        // are gone. The programs further down copy their app value for the same reason.
        const int button = move.button;
        connect(action, &QAction::triggered, this, [this, button] {
            // The navigator's move; a failing move of the window's data changes nothing.
            try {
                Navigator()->BtnClick(TNavigateBtn(button));
            } catch (const std::exception &) {
            }
        });
    }

    QMenu *reg = addMenu(nullptr, QStringLiteral("RegMenu"), QStringLiteral("R&egister"));
    QMenu *regReg = addMenu(reg, QStringLiteral("RegRegItem"), QStringLiteral("&Registrera"));
    addItem(regReg, QStringLiteral("RegRegVmhItem"), QStringLiteral("&Vägning/mätning, hornstatus"), K(),
            &TMainForm::RegRegVmhItemClick);
    addItem(regReg, QStringLiteral("RegRegSjukItem"), QStringLiteral("&Sjukrapport"), K(),
            &TMainForm::RegRegSjukItemClick);
    addItem(regReg, QStringLiteral("RegRegSinItem"), QStringLiteral("Sin&läggning"), K(),
            &TMainForm::RegRegSinItemClick);
    addItem(regReg, QStringLiteral("RegRegProvMjkDivKodItem"), QStringLiteral("&Provmjölkning/diversekoder"), K(),
            &TMainForm::RegRegProvMjkDivKodItemClick);
    addItem(regReg, QStringLiteral("RegRegMjkLevHemmaForbrItem"), QStringLiteral("&Hemmaförbrukning"), K(),
            &TMainForm::RegRegMjkLevHemmaForbrItemClick);
    addItem(regReg, QStringLiteral("RegRegSjukjournalItem"), QStringLiteral("&Sjuk-/läkemedelsjournal"), K(),
            &TMainForm::RegRegSjukjournalItemClick);
    addItem(regReg, QStringLiteral("RegRegInsBetAvelstjurItem"), QStringLiteral("S&eminering/betäckning/avelstjurar"), K(),
            &TMainForm::RegRegInsBetAvelstjurItemClick);
    addItem(regReg, QStringLiteral("RegRegOvrUppgItem"), QStringLiteral("Ö&vriga uppgifter"), K(),
            &TMainForm::RegRegOvrUppgItemClick);
    addItem(reg, QStringLiteral("RegVisaAktDjurItem"), QStringLiteral("Visa &aktiva djur"), K(),
            &TMainForm::RegVisaAktDjurItemClick);
    addItem(reg, QStringLiteral("RegVisaUtgDjurItem"), QStringLiteral("Visa &utgångna djur"), K(),
            &TMainForm::RegVisaUtgDjurItemClick);
    addItem(reg, QStringLiteral("RegDjurKalenderItem"), QStringLiteral("&Djurkalendern"), K(),
            &TMainForm::RegDjurKalenderItemClick);
    reg->addSeparator();
    addItem(reg, QStringLiteral("RegGrpItem"), QStringLiteral("G&rupper..."), K(), &TMainForm::RegGrpItemClick);

    QMenu *analys = addMenu(nullptr, QStringLiteral("AnalysMenu"), QStringLiteral("A&nalyser"));
    addItem(analys, QStringLiteral("AnalysDjurenhetsberItem"), QStringLiteral("&Djurenhetsberäkning"), K(),
            &TMainForm::AnalysDjurenhetsberItemClick);
    addItem(analys, QStringLiteral("AnalysAntDeklItem"), QStringLiteral("&Antalsdeklaration"), K(),
            &TMainForm::AnalysAntDeklItemClick);
    addItem(analys, QStringLiteral("AnalysDjurKatItem"), QStringLiteral("&Djurkategorier"), K(),
            &TMainForm::AnalysDjurKatItemClick);

    QMenu *inst = addMenu(nullptr, QStringLiteral("InstMenu"), QStringLiteral("&Inställningar"));
    addItem(inst, QStringLiteral("InstProgramItem"), QStringLiteral("&Program..."), K(), &TMainForm::InstProgramItemClick);
    addItem(inst, QStringLiteral("InstOvrItem"), QStringLiteral("Ö&vriga inställningar..."), K(),
            &TMainForm::InstOvrItemClick);

    QMenu *modules = addMenu(nullptr, QStringLiteral("ModuleMenu"), QStringLiteral("&Moduler"));
    const struct {
        const char *name, *caption;
        quint8 app;
    } programs[] = {{"ModuleFerboItem", "&Ferbo", apFerbo},
                    {"ModuleUlmoratItem", "&Ulmoran", apUlmorat},
                    {"ModuleDravellItem", "D&ravell", apDravell}};
    for (const auto &program : programs) {
        QAction *action = addItem(modules, QString::fromLatin1(program.name), QString::fromUtf8(program.caption));
        const quint8 app = program.app;
        // The handler is looked up at the click and not when the menu is built, so the item does
        // nothing if there is none at that time.
        connect(action, &QAction::triggered, this, [app] {
            if (ZelTaVoMsgHandler)
                ZelTaVoMsgHandler->ActivateApp(OwnHandle(), app);
        });
    }

    QMenu *window = addMenu(nullptr, QStringLiteral("WindowMenu"), QStringLiteral("F&önster"));
    addItem(window, QStringLiteral("WindowCascadeItem"), QStringLiteral("&Överlappande"), K(Qt::SHIFT | Qt::Key_F5));
    connect(Item(QStringLiteral("WindowCascadeItem")), &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
    addItem(window, QStringLiteral("WindowTileHorizontalItem"), QStringLiteral("Sida vid sida &horisontellt"),
            K(Qt::SHIFT | Qt::Key_F4));
    connect(Item(QStringLiteral("WindowTileHorizontalItem")), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    addItem(window, QStringLiteral("WindowTileVerticalItem"), QStringLiteral("Sida vid sida &vertikalt"),
            K(Qt::SHIFT | Qt::Key_F3));
    connect(Item(QStringLiteral("WindowTileVerticalItem")), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    addItem(window, QStringLiteral("WindowArrangeItem"), QStringLiteral("&Ordna ikoner"));
    connect(Item(QStringLiteral("WindowArrangeItem")), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    addItem(window, QStringLiteral("WindowMinimizeItem"), QStringLiteral("&Minimera alla"), K(),
            &TMainForm::WindowMinimizeItemClick);

    QMenu *help = addMenu(nullptr, QStringLiteral("HelpItemMenu"), QStringLiteral("&Hjälp"));
    BindHelpKey(addItem(help, QStringLiteral("HelpContentsItem"), QStringLiteral("&Innehåll "), K(Qt::Key_F1),
                        &TMainForm::HelpContentsItemClick),
                1);
    addItem(help, QStringLiteral("HelpAboutItem"), QStringLiteral("&Om..."), K(), &TMainForm::HelpAboutItemClick);
}

// Puts an existing menu action on the tool bar. Button and menu item share one QAction, so
// enabling, disabling or triggering it applies to both and UpdateMenuItems needs no separate list
// of buttons. The menu item must exist already.
void TMainForm::addButton(const QString &name, const QString &itemName, const QString &hint)
{
    QAction *action = Item(itemName);
    ToolBar()->addAction(action);
    if (QWidget *button = ToolBar()->widgetForAction(action)) {
        button->setObjectName(name);
        button->setToolTip(hint);
    }
}

void TMainForm::buildToolBar()
{
    addButton(QStringLiteral("CloseBtn"), QStringLiteral("FileCloseItem"), QStringLiteral("Stäng"));
    addButton(QStringLiteral("PrintBtn"), QStringLiteral("FilePrintItem"), QStringLiteral("Skriv ut"));
    addButton(QStringLiteral("FindBtn"), QStringLiteral("EditFindItem"), QStringLiteral("Sök"));
    ToolBar()->addSeparator();
    addButton(QStringLiteral("VisaAktDjurBtn"), QStringLiteral("RegVisaAktDjurItem"), QStringLiteral("Visa aktiva djur"));
    addButton(QStringLiteral("VisaUtgDjurBtn"), QStringLiteral("RegVisaUtgDjurItem"), QStringLiteral("Visa utgångna djur"));
    addButton(QStringLiteral("DjurKalenderBtn"), QStringLiteral("RegDjurKalenderItem"), QStringLiteral("Djurkalendern"));
    addButton(QStringLiteral("GrpBtn"), QStringLiteral("RegGrpItem"), QStringLiteral("Grupper"));
    ToolBar()->addSeparator();
    addButton(QStringLiteral("VmhBtn"), QStringLiteral("RegRegVmhItem"), QStringLiteral("Vägning/mätning, hornstatus"));
    addButton(QStringLiteral("SinBtn"), QStringLiteral("RegRegSinItem"), QStringLiteral("Sinläggning"));
    addButton(QStringLiteral("ProvMjkDivKodBtn"), QStringLiteral("RegRegProvMjkDivKodItem"),
              QStringLiteral("Provmjölkning/diversekoder"));
    addButton(QStringLiteral("SjukjournalBtn"), QStringLiteral("RegRegSjukjournalItem"),
              QStringLiteral("Sjuk-/läkemedelsjournal"));
    addButton(QStringLiteral("InsBetAvelstjuBtn"), QStringLiteral("RegRegInsBetAvelstjurItem"),
              QStringLiteral("Seminering/betäckning/avelstjurar"));
    ToolBar()->addSeparator();
    AddNavigator();
}

// ---- State and enabling --------------------------------------------------------------------

TMenuState TMainForm::CurrentState() const
{
    TMenuState s;
    const TDbGlobals &db = m_globals.Db();
    s.CommonOutdated = db.CommonDbOutdated;
    s.HerdConnected = db.HerdDbConnected();
    // Apart from HerdConnected, since a herd can be set without its database being open. A herd of
    // blanks counts as not set.
    s.HerdSet = !m_globals.Herd.trimmed().isEmpty();
    s.ChildOpen = !MdiArea()->subWindowList().isEmpty();
    s.NavigatorSet = NavigatorSource != nullptr;
    s.FindEnabled = FindEnabled;
    // Messages count as on when there is no handler at all; only a handler with MessagesDisabled
    // set turns them off.
    s.MessagesOn = !(ZelTaVoMsgHandler && ZelTaVoMsgHandler->MessagesDisabled);
    return s;
}

// Applies the enabling rules to the window. Names without an action are skipped, so the rules may
// mention items that this window does not have.
void TMainForm::UpdateMenuItems()
{
    for (const auto &[name, enabled] : MenuEnabling(CurrentState())) {
        // This entry is no menu item: its flag shows or hides the panel background.
        if (name == QLatin1String("pnlBackground"))
            ShowPanelBackground(enabled);
        else if (QAction *action = Item(name))
            action->setEnabled(enabled);
    }
}

// Makes a data set the one that the navigator and Find work on; null releases it. The source is
// stored before the menus are updated, because CurrentState reads NavigatorSource.
void TMainForm::SetNavigatorSource(DataSet *dataSet)
{
    NavigatorSource = dataSet;
    if (dataSet)
        BindNavigator(ActiveChild(), dataSet, 0, 0);
    else
        UnbindNavigator();
    UpdateMenuItems();
}

// ---- The status line ------------------------------------------------------------------------

void TMainForm::ShowStatus(const QString &text, const QColor &background, const QColor &textColour)
{
    m_status->ShowStatus(text, background, textColour);
}

// Colours the controls of a faulty entry red and then shows the message, if there is one and
// Ovriga.Visafel allows it. The colouring does not depend on that setting. Either control may be
// null, and controls other than labels and radio buttons are left as they are.
void TMainForm::MarkError(QWidget *control1, QWidget *control2, const QString &message)
{
    for (QWidget *control : {control1, control2}) {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QRadioButton *>(control)) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            // Which of the two colour roles a style uses for the text differs between labels and
            // buttons, so both are set.
            palette.setColor(QPalette::ButtonText, Qt::red);
            control->setPalette(palette);
        }
    }
    if (!message.isEmpty() && Ovriga.Visafel) {
        // "Fel i uppgifter" blinks for the user to see: not behind the box, but once it
        // has been closed.
        const bool blinking = m_status->FelTimer()->isActive();
        ShowMessageBox(message, mtError, mbOK);
        if (blinking)
            m_status->ShowErrors();
    }
}

void TMainForm::ShowChecking(const QString &text) { m_status->ShowChecking(text); }
void TMainForm::ShowRegistered() { m_status->ShowRegistered(); }
void TMainForm::ShowErrors() { m_status->ShowErrors(); }
void TMainForm::ShowDeleted() { m_status->ShowDeleted(); }
void TMainForm::ClearStatus() { m_status->ClearStatus(); }

std::function<void(const QString &)> TMainForm::StatusText()
{
    // The function keeps a pointer to this window and must not be called once the window is gone.
    return [this](const QString &text) { ShowStatusText(statusBar(), text); };
}

// ---- The work area ---------------------------------------------------------------------------

int TMainForm::ChildAreaHeight() const
{
    // The largest height a child window's content can have without scrolling: the visible area
    // less a frame above and below. A viewport of 600 with a frame width of 4 gives 600 - 4 * 2 =
    // 592.
    return MdiArea()->viewport()->height() - style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) * 2;
}

int TMainForm::ChildAreaWidth() const
{
    return MdiArea()->viewport()->width() - style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) * 2;
}

// Closes the child windows one by one and returns true only when none is left. A window may refuse
// to close, so the attempts stop at a time limit. Callers that change herd depend on the result:
// on false they must not go on, since a window still open may be working on the old herd.
bool TMainForm::CloseAllChildren()
{
    if (MdiArea()->subWindowList().isEmpty())
        return true;
    const int limit = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAllMDITimeout : 1000;
    QElapsedTimer clock;
    clock.start();
    // The limit is real time and is tested only between attempts. If an error box stays open for 3
    // s with a limit of 1000 ms, the loop ends after it and the function reports the windows that
    // remain.
    while (!MdiArea()->subWindowList().isEmpty() && clock.elapsed() < limit) {
        QMdiSubWindow *active = MdiArea()->activeSubWindow();
        // There may be open windows with none of them active; the first in the list is then taken,
        // so that the loop still gets on.
        if (!active)
            active = MdiArea()->subWindowList().first();
        try {
            ChildClosing(active);
        } catch (const std::exception &) {
            // Without controls to colour, MarkError only shows the message. The loop goes on and
            // tries again while time remains.
            MarkError(nullptr, nullptr, QStringLiteral("Problem vid stängning"));
        }
        // Lets pending events run, so that a close which finishes through the event loop can do so
        // before the list is read again.
        QApplication::processEvents();
    }
    UpdateTabSet(nullptr);
    UpdateMenuItems();
    return MdiArea()->subWindowList().isEmpty();
}

void TMainForm::WindowMinimizeItemClick()
{
    // The list is fetched once, before minimizing starts to move the activation between the
    // windows.
    const QList<QMdiSubWindow *> children = MdiArea()->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->showMinimized();
}

// ---- Settings ----------------------------------------------------------------------------

bool TMainForm::ReadOtherSettings()
{
    const QString iniName = m_globals.IniFileName();
    try {
        Ovriga = ReadOvrigaSettings(iniName, m_globals.DataPath());
        IniFile ini(iniName);
        // Without a stored value MjkOverMo is on and the other two are off.
        MjkOverMo = ini.ReadBoolNonZero(Ovriga::Section, QStringLiteral("MjkOverMo"), true);
        MjkOverDygn = ini.ReadBoolNonZero(Ovriga::Section, QStringLiteral("MjkOverDygn"), false);
        MjkOverHand = ini.ReadBoolNonZero(Ovriga::Section, QStringLiteral("MjkOverHand"), false);
        // The key is removed if found, so later reads of this file no longer meet it.
        if (ini.ValueExists(Ovriga::Section, QStringLiteral("Foresla")))
            ini.DeleteKey(Ovriga::Section, QStringLiteral("Foresla"));
    } catch (const std::exception &) {
        // The settings keep their defaults.
    }
    // In a recording scheme the barn numbers are always generated.
    if (m_globals.Recording)
        Ovriga.BnrGen = true;
    try {
        // The stored value is replaced by what the common database gives for it. If the lookup
        // fails, it is cleared instead of keeping a value that was not confirmed.
        Ovriga.HRas = Ovriga.HRas.isEmpty() ? QString() : LookupRasEntry(m_globals.Db().CommonConnection(), Ovriga.HRas);
    } catch (const std::exception &) {
        Ovriga.HRas.clear();
    }
    return true;
}

// ---- Commands ------------------------------------------------------------------------------

void TMainForm::EditFindItemClick()
{
    // Find needs a table data set; with no navigator source, or one of another type, the cast
    // gives null and the command does nothing.
    auto *table = qobject_cast<TableDataSet *>(NavigatorSource);
    if (!table)
        return;
    const TFindSetup setup = FindSetupFor(KindOf(ActiveChild()), ActiveChild() && ActiveChild()->property("sortedByEarNumber").toBool());
    if (setup.Captions.isEmpty())
        return;
    TFindDlg dialog(m_globals.Db(), this);
    dialog.Captions = setup.Captions;
    dialog.IndexNames = setup.IndexNames.isEmpty() ? setup.Captions : setup.IndexNames;
    dialog.FieldNames = setup.FieldNames;
    dialog.MaxLengths = setup.MaxLengths;
    dialog.UseLocate = setup.UseLocate;
    dialog.SetDataSet(*table);
    dialog.FindAsYouType = FindIncremental;
    dialog.StartKey = setup.StartKey;
    dialog.exec();
}

void TMainForm::RegGrpItemClick()
{
    // The kind is noted before the dialog runs, since it tells which window the groups were opened
    // from.
    const int before = KindOf(ActiveChild());
    Groups::BreedList breeds;
    if (DataModule1) {
        for (const TCodeItem &item : DataModule1->Ras().PickList)
            breeds.append({item.value, item.text});
    }
    TGruppRegDlg dialog(m_globals.Db().HerdConnection(), breeds, this);
    dialog.exec();
    // The registration windows that show groups read them again.
    if (before == ckRegBetGrDlg || before == ckFSjukJourReg || before == ckRegVMHDlg) {
        // ChildActivate is called directly because closing the dialog need not activate the child
        // anew.
        if (auto *child = qobject_cast<TMainChildForm *>(ActiveChild()))
            child->ChildActivate(child);
    }
}

void TMainForm::InstProgramItemClick()
{
    QStringList breeds;
    if (DataModule1)
        breeds = ItemTexts(DataModule1->Ras().PickList);
    TInstProgramDlg dialog(Ovriga, breeds, m_globals.Recording, this);
    if (dialog.exec() == QDialog::Accepted && ZelTaVoMsgHandler)
        ZelTaVoMsgHandler->RefreshClient(OwnHandle(), apFerbo); // the barn journal reads [Ovriga] too
}

void TMainForm::InstOvrItemClick()
{
    // The dialog gets a callback with which it can have the settings read again, and is told
    // before it opens whether child windows are open.
    TOvrInstDlg dialog(TavoGlobals, [this] { m_globals.ReadSettings(); }, this);
    dialog.ChildWindowsOpen = !MdiArea()->subWindowList().isEmpty();
    dialog.exec();
}

void TMainForm::FilePrintSetupItemClick() { ShowPrinterSetup(this); }

void TMainForm::FilePrintItemClick()
{
    TPrintCentralDlg dialog(this);
    dialog.exec();
}

void TMainForm::HelpContentsItemClick()
{
    Help::Context(1);
}

void TMainForm::HelpAboutItemClick()
{
    TAboutBox about(this);
    about.exec();
}

// ---- Events ----------------------------------------------------------------------------------

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Opens the choice of herd at a double click on the herd panel. Qt sends a press before the
    // double click, and m_herdPanelPressed makes sure that it was seen on this panel.
    if (watched == StatusPanel(1)) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_herdPanelPressed = true;
        } else if (event->type() == QEvent::MouseButtonDblClick && m_herdPanelPressed) {
            m_herdPanelPressed = false;
            // Triggering the menu action instead of calling the command means that the double
            // click is refused whenever the menu item is disabled.
            if (QAction *choose = Item(QStringLiteral("FileBesValItem")); choose && choose->isEnabled())
                choose->trigger();
            return true;
        }
    }
    return TMainFrame::eventFilter(watched, event);
}

} // namespace Flinta
