// Ferbo's main window: menus and tool buttons, the status line and the enabling rules.
#include "FerboMainForm.h"

#include "FerboData.h"
#include "FerboGlobals.h"
#include "ProgramMessageBox.h"
#include "CodeListRoutines.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "MainChildForm.h"
#include "PrinterSetup.h"
#include "TavoMsgh.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace Ferbo {

namespace {
// Builds the main window and keeps its menus, tool buttons and status line in step with the
// program's state. Tool buttons trigger their menu items, so both ways lead to the same command.
// UpdateMenuItems takes a snapshot from CurrentState and turns it into enabled and disabled
// actions, so it has to be called again after a change of herd, connection or windows. Messages
// pass through SetStatusText into panel 0, where two timers and BlinkCount decide when a coloured
// message becomes plain again. The event filter guards the disabled window and handles double
// clicks on the herd panel, and closeEvent hands over to FormClose.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
} // namespace

TMainForm::TMainForm(TGlobals &globals, TDbGlobals &db, QWidget *parent)
    : TMainFrame(parent), m_globals(globals), m_db(db)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Ferbo")
                                                                 : QCoreApplication::applicationName());
    // The menus come before UpdateMenuItems at the end of the constructor, which sets the state of
    // their actions.
    buildMenus();
    AddStatusPanels({{0, QStringLiteral("Information"), QString()}, {250, QStringLiteral("Vald besättning"), QString()}});
    // Gives the shared settings object this window's status bar; the destructor sets the pointer
    // back to null.
    globals.StatusBar = statusBar();

    // The tick keeps the text that stands in the panel and takes away only its colour, 4 seconds
    // after a message such as the one of ShowRegistered.
    m_okTimer = new QTimer(this);
    m_okTimer->setInterval(4000);
    connect(m_okTimer, &QTimer::timeout, this, [this] { SetStatusText(StatusInfoText()->text(), kButtonFace, Qt::black); });
    m_felTimer = new QTimer(this);
    m_felTimer->setInterval(1000);
    connect(m_felTimer, &QTimer::timeout, this, &TMainForm::felTimerTick);
    m_closeAppTimer = new QTimer(this);
    m_closeAllAppTimer = new QTimer(this);
    // The message handler decides both delays; without it they are 200 and 1000 milliseconds.
    m_closeAppTimer->setInterval(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAppTimeout : 200);
    m_closeAllAppTimer->setInterval(ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAllAppTimeout : 1000);
    // A QTimer repeats until it is stopped. It is stopped before close() because FormClose
    // processes events, and a further tick could otherwise arrive in the middle of the shutdown.
    for (QTimer *timer : {m_closeAppTimer, m_closeAllAppTimer})
        connect(timer, &QTimer::timeout, this, [this, timer] {
            timer->stop();
            close();
        });
    OtherModulesRunning =
        ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CountRunningApps(OwnHandle()) : 0;
    // While the window is disabled (a long task runs) a click on it beeps.
    qApp->installEventFilter(this);
    UpdateMenuItems();
}

TMainForm::~TMainForm()
{
    // The filter goes first, so that events sent while the children are destroyed no longer pass
    // through this object.
    qApp->removeEventFilter(this);
    DestroyChildren();
    m_globals.StatusBar = nullptr;
}

// Makes one menu action. Its name becomes the object name, the kind of name that the enabling
// rules and IsCommandAvailable work with. With a null command the caller connects the action
// itself, as is done for commands that take an argument or belong to another object. Hovering
// shows the hint in the status line; an item without a hint shows an empty text there.
QAction *TMainForm::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut,
                            void (TMainForm::*command)(), const QString &hint)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (!hint.isEmpty()) action->setStatusTip(hint);
    if (command) connect(action, &QAction::triggered, this, command);
    connect(action, &QAction::hovered, this, [this, action] { statusHint(action->statusTip()); });
    return action;
}

// Makes a tool button as a separate action that triggers the menu item. Having its own name, it is
// enabled or disabled apart from the item. The mnemonic mark is taken out of the caption, so
// "&Sök..." becomes "Sök...".
QAction *TMainForm::addButton(QAction *item, const QString &name, const QString &hint)
{
    auto *button = new QAction(item->text().remove(u'&'), this);
    button->setObjectName(name);
    button->setToolTip(hint);
    connect(button, &QAction::triggered, item, &QAction::trigger);
    ToolBar()->addAction(button);
    return button;
}

// Builds the menus in the order they are shown and then the tool bar. Actions that also get a
// button are kept in local variables until the end, because addButton needs the finished menu
// action.
void TMainForm::buildMenus()
{
    using K = QKeySequence;
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    QAction *close = addItem(file, QStringLiteral("FileCloseItem"), QStringLiteral("&Stäng"), K(), nullptr);
    connect(close, &QAction::triggered, this, [this] { CloseActiveChild(); });
    QAction *closeAll = addItem(file, QStringLiteral("FileCloseAllItem"), QStringLiteral("Stän&g alla"), K());
    connect(closeAll, &QAction::triggered, this, [this] { CloseAllChildren(); });
    file->addSeparator();
    QAction *pick = addItem(file, QStringLiteral("FileBesValItem"), QStringLiteral("&Välj besättning..."), K());
    // The lambda passes true on purpose: connected directly, the bool parameter would receive the
    // checked flag of triggered, which is false for an action that cannot be checked. The same
    // holds for NewHerd below.
    connect(pick, &QAction::triggered, this, [this] { PickHerd(true); });
    addItem(file, QStringLiteral("FileBesUppItem"), QStringLiteral("&Besättningsuppgifter..."), K(),
            &TMainForm::FileBesUppItemClick);
    QAction *newHerd = addItem(file, QStringLiteral("FileNyBesItem"), QStringLiteral("L&ägg till ny besättning..."), K());
    connect(newHerd, &QAction::triggered, this, [this] { NewHerd(true); });
    addItem(file, QStringLiteral("FileTabortBesItem"), QStringLiteral("&Ta bort besättning..."), K(),
            &TMainForm::FileTabortBesItemClick);
    file->addSeparator();
    addItem(file, QStringLiteral("FileLevMottItem"), QStringLiteral("&Leverantör/mottagare..."), K(),
            &TMainForm::FileLevMottItemClick);
    QAction *exportItem = addItem(file, QStringLiteral("FileExportItem"), QStringLiteral("&Export..."), K(),
                                  &TMainForm::FileExportItemClick);
    QMenu *backup = file->addMenu(QStringLiteral("Sä&kerhetskopiering"));
    addItem(backup, QStringLiteral("FileBackupCurrentItem"), QStringLiteral("&Aktuell besättning..."), K(),
            &TMainForm::FileBackupCurrentItemClick);
    addItem(backup, QStringLiteral("FileBackupCommonItem"), QStringLiteral("&Gemensam data..."), K(),
            &TMainForm::FileBackupCommonItemClick);
    addItem(backup, QStringLiteral("FileBackupAllItem"), QStringLiteral("A&lla databaser..."), K(),
            &TMainForm::FileBackupAllItemClick);
    QMenu *restore = file->addMenu(QStringLiteral("&Återställning"));
    addItem(restore, QStringLiteral("FileRestoreCurrentItem"), QStringLiteral("&Aktuell besättning..."), K(),
            &TMainForm::FileRestoreCurrentItemClick);
    addItem(restore, QStringLiteral("FileRestoreCommonItem"), QStringLiteral("&Gemensam data..."), K(),
            &TMainForm::FileRestoreCommonItemClick);
    file->addSeparator();
    QAction *printSetup = addItem(file, QStringLiteral("FilePrintSetupItem"), QStringLiteral("Skrivar&inställning..."), K());
    connect(printSetup, &QAction::triggered, this, [this] { ShowPrinterSetup(this); });
    QAction *print = addItem(file, QStringLiteral("FilePrintItem"), QStringLiteral("&Utskriftscentral..."), K(Qt::CTRL | Qt::Key_U),
                             &TMainForm::FilePrintItemClick);
    file->addSeparator();
    QAction *exit = addItem(file, QStringLiteral("FileExitItem"), QStringLiteral("&Avsluta "), K(Qt::ALT | Qt::Key_F4));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addItem(file, QStringLiteral("FileExitAllItem"), QStringLiteral("Avs&luta  alla"), K(Qt::CTRL | Qt::SHIFT | Qt::Key_F4),
            &TMainForm::FileExitAllItemClick);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Redigera"));
    QAction *find = addItem(edit, QStringLiteral("EditFindItem"), QStringLiteral("&Sök..."), K(Qt::CTRL | Qt::Key_S),
                            &TMainForm::EditFindItemClick);
    edit->addSeparator();
    const struct {
        const char *name, *caption;
        Qt::Key key;
    } moves[] = {{"EditFirstItem", "Första post", Qt::Key_F6},
                 {"EditPriorItem", "Föregående post", Qt::Key_F7},
                 {"EditNextItem", "Nästa post", Qt::Key_F8},
                 {"EditLastItem", "Sista post", Qt::Key_F9}};
    // Each action captures its own i, so F8 at index 2 calls next(). The data set is looked up at
    // the key press and not here, since the bound set can change while the menu lives on.
    for (int i = 0; i < 4; ++i) {
        QAction *move = addItem(edit, QLatin1String(moves[i].name), QString::fromUtf8(moves[i].caption), K(moves[i].key));
        connect(move, &QAction::triggered, this, [this, i] {
            DataSet *data = BoundDataSet();
            if (!data) return;
            // A move that fails (the set is closing, a row will not post) is simply not made.
            try {
                switch (i) {
                case 0: data->first(); break;
                case 1: data->prior(); break;
                case 2: data->next(); break;
                default: data->last(); break;
                }
            } catch (...) {
            }
        });
    }

    QMenu *reg = menuBar()->addMenu(QStringLiteral("R&egistrera"));
    QAction *regJournal = addItem(reg, QStringLiteral("RegRegJournalItem"), QStringLiteral("&Registrera journal"), K(),
                                  &TMainForm::RegRegJournalItemClick);
    QAction *visa = addItem(reg, QStringLiteral("RegVisaJournalItem"), QStringLiteral("&Visa journal"), K(),
                            &TMainForm::RegVisaJournalItemClick);
    QAction *andra = addItem(reg, QStringLiteral("RegAndraJournalItem"), QStringLiteral("Ä&ndra journal"), K(),
                             &TMainForm::RegAndraJournalItemClick);
    reg->addSeparator();
    QAction *groups = addItem(reg, QStringLiteral("RegGrpItem"), QStringLiteral("&Grupper..."), K(), &TMainForm::RegGrpItemClick);

    QMenu *inst = menuBar()->addMenu(QStringLiteral("&Inställningar"));
    addItem(inst, QStringLiteral("InstProgramItem"), QStringLiteral("&Program..."), K(), &TMainForm::InstProgramItemClick);
    addItem(inst, QStringLiteral("InstJournalFilterItem"), QStringLiteral("&Journalfilter..."), K(),
            &TMainForm::InstJournalFilterItemClick);
    addItem(inst, QStringLiteral("InstNummerserierItem"), QStringLiteral("&Nummerserier..."), K(),
            &TMainForm::InstNummerserierItemClick);
    addItem(inst, QStringLiteral("InstKommItem"), QStringLiteral("Kommunikation..."), K(), &TMainForm::InstKommItemClick);
    addItem(inst, QStringLiteral("InstOvrItem"), QStringLiteral("Ö&vriga inställningar..."), K(), &TMainForm::InstOvrItemClick);

    QMenu *modules = menuBar()->addMenu(QStringLiteral("&Moduler"));
    const struct {
        const char *name, *caption, *hint;
        int module;
    } programs[] = {{"ModuleFlintaItem", "&Flinta", "Startar Flinta", apFlinta},
                    {"ModuleUlmoratItem", "&Ulmoran", "Startar Ulmoran", apUlmorat},
                    {"ModuleDravellItem", "D&ravell", "Startar Dravell", apDravell}};
    for (const auto &p : programs) {
        QAction *item = addItem(modules, QLatin1String(p.name), QString::fromUtf8(p.caption), K(), nullptr,
                                QString::fromUtf8(p.hint));
        // Copied because the table is local to this method, while the lambda is called long after
        // it has returned.
        const int module = p.module;
        connect(item, &QAction::triggered, this, [this, module] { ModuleItemClick(module); });
    }

    QMenu *window = menuBar()->addMenu(QStringLiteral("&Fönster"));
    QAction *cascade = addItem(window, QStringLiteral("WindowCascadeItem"), QStringLiteral("Ö&verlappande"), K(Qt::SHIFT | Qt::Key_F5));
    connect(cascade, &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
    QAction *tileH = addItem(window, QStringLiteral("WindowTileHorizontalItem"), QStringLiteral("&Under varandra"), K(Qt::SHIFT | Qt::Key_F4));
    connect(tileH, &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    QAction *tileV = addItem(window, QStringLiteral("WindowTileVerticalItem"), QStringLiteral("&Sida vid sida"), K(Qt::SHIFT | Qt::Key_F3));
    connect(tileV, &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    QAction *arrange = addItem(window, QStringLiteral("WindowArrangeItem"), QStringLiteral("&Ordna minimerade"), K());
    connect(arrange, &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);
    QAction *minimize = addItem(window, QStringLiteral("WindowMinimizeItem"), QStringLiteral("&Minimera alla"), K());
    connect(minimize, &QAction::triggered, this, [this] {
        // Works on a copy of the list, from its end to its start, so changes in the MDI area
        // during minimizing do not disturb the walk.
        const QList<QMdiSubWindow *> children = MdiArea()->subWindowList();
        for (auto it = children.crbegin(); it != children.crend(); ++it) (*it)->showMinimized();
    });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Hjälp"));
    BindHelpKey(addItem(help, QStringLiteral("HelpContentsItem"), QStringLiteral("&Innehåll "), K(Qt::Key_F1),
                        &TMainForm::HelpContentsItemClick),
                1);
    addItem(help, QStringLiteral("HelpAboutItem"), QStringLiteral("&Om..."), K(), &TMainForm::HelpAboutItemClick);

    addButton(close, QStringLiteral("CloseBtn"), QStringLiteral("Stäng"));
    addButton(print, QStringLiteral("PrintBtn"), QStringLiteral("Utskriftscentral"));
    addButton(exportItem, QStringLiteral("ExportBtn"), QStringLiteral("Export"));
    addButton(find, QStringLiteral("FindBtn"), QStringLiteral("Sök"));
    addButton(regJournal, QStringLiteral("RegJournalBtn"), QStringLiteral("Registrera journal"));
    addButton(visa, QStringLiteral("VisaJournalBtn"), QStringLiteral("Visa journal"));
    addButton(andra, QStringLiteral("AndraJournalBtn"), QStringLiteral("Ändra journal"));
    addButton(groups, QStringLiteral("GrpBtn"), QStringLiteral("Grupper"));
    AddNavigator();
}

quint32 TMainForm::OwnHandle() { return TZelTaVoMsgHandler::ApplicationHandle(); }

// ---- Status line ------------------------------------------------------------------------

QLabel *TMainForm::StatusInfoText() const { return StatusPanel(0); }

// Sets text and both colours together, so nothing of an earlier message's look remains.
// felTimerTick reads the colours back from the label's palette, which makes the palette part of
// the blinking state. Without a panel nothing happens.
void TMainForm::SetStatusText(const QString &text, const QColor &background, const QColor &font)
{
    QLabel *label = StatusInfoText();
    if (!label) return;
    label->setText(text);
    // A label does not fill its background by itself; without this the background colour would not
    // show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, font);
    label->setPalette(palette);
}

void TMainForm::ShowChecking(const QString &text)
{
    QString status = QStringLiteral("Kontrollerar uppgifter ");
    if (!text.isEmpty()) status += QStringLiteral("- ") + text;
    SetStatusText(status, kYellow, Qt::black);
    // Paints the text now, since the caller goes on working without returning to the event loop.
    // Other waiting events are handled as well, so a caller must expect user input to be acted on
    // here.
    QApplication::processEvents();
}

void TMainForm::ShowRegistered()
{
    // Waiting events are handled first, so a status text they set is replaced by this message and
    // not the other way round.
    QApplication::processEvents();
    SetStatusText(QStringLiteral("Uppgifterna har registrerats"), kLime, Qt::black);
    QApplication::processEvents();
    // Starting a timer that already runs restarts it, so a new message gets its full 4 seconds.
    m_okTimer->start();
}

void TMainForm::ShowErrors()
{
    // Starts the blinking afresh, also when an earlier error is still blinking; the first tick
    // comes after one second.
    BlinkCount = 0;
    SetStatusText(QStringLiteral("Fel i uppgifter"), kRed, Qt::black);
    QApplication::processEvents();
    m_felTimer->start();
}

void TMainForm::ShowPreparingRemoval()
{
    SetStatusText(QStringLiteral("Förbereder borttagning"), kYellow, Qt::black);
    QApplication::processEvents();
}

void TMainForm::ShowDeleted()
{
    SetStatusText(QStringLiteral("Registreringen borttagen"), kLime, Qt::black);
    QApplication::processEvents();
    m_okTimer->start();
}

void TMainForm::ClearStatus()
{
    SetStatusText(QString(), kButtonFace, Qt::black);
    QApplication::processEvents();
    // The timers are stopped before BlinkCount is cleared: a tick handled in processEvents above
    // can still have raised it, and a count left over would keep statusHint from showing hints.
    m_okTimer->stop();
    m_felTimer->stop();
    BlinkCount = 0;
}

// Blinks the error text once a second by switching its colour between red and black on the
// background that is there. After ShowErrors the text is black on red: tick 1 makes it red on red,
// which hides it, tick 2 black, tick 3 red and tick 4 black. Tick 5 stops the timer and leaves the
// text in plain colours.
void TMainForm::felTimerTick()
{
    ++BlinkCount;
    QLabel *label = StatusInfoText();
    // The present colour tells which half of the blink comes next: text that is not red now turns
    // red.
    const bool red = label && label->palette().color(QPalette::WindowText) != kRed;
    const QColor background = label ? label->palette().color(QPalette::Window) : kRed;
    if (BlinkCount >= 5) {
        m_felTimer->stop();
        SetStatusText(label ? label->text() : QString(), kButtonFace, Qt::black);
        // Back to 0, so that statusHint accepts hints again.
        BlinkCount = 0;
        return;
    }
    SetStatusText(label ? label->text() : QString(), background, red ? kRed : QColor(Qt::black));
}

// Shows the hint of the menu item under the pointer. The timer is tested along with BlinkCount
// because the count is still 0 during the first second after ShowErrors.
void TMainForm::statusHint(const QString &hint)
{
    // The blinking error text stays until it has blinked its five ticks.
    if (BlinkCount != 0 || m_felTimer->isActive()) return;
    SetStatusText(hint, kButtonFace, Qt::black);
}

// Turns the given labels and radio buttons red and shows the message if the settings ask for it.
// Either control may be null: the casts then give null and it is passed over, as is a widget of
// another kind. With Visafel off or an empty message no box appears, so the red colour is the only
// sign.
void TMainForm::MarkError(QWidget *control1, QWidget *control2, const QString &message)
{
    for (QWidget *control : {control1, control2}) {
        if (!qobject_cast<QLabel *>(control) && !qobject_cast<QRadioButton *>(control)) continue;
        QPalette palette = control->palette();
        // Both text roles are set, since the role a control draws its text with depends on its
        // kind and on the style.
        palette.setColor(QPalette::WindowText, kRed);
        palette.setColor(QPalette::ButtonText, kRed);
        control->setPalette(palette);
    }
    if (!message.isEmpty() && Settings.Visafel) ShowMessageBox(message, mtError, mbOK);
}

// Fills the herd panel with number and name, for example "SE-001234" and the farm name for herd
// 1234. The name is read from the register; if that fails the number is shown alone. Without a
// herd the panel is emptied.
void TMainForm::ShowHerdInStatus()
{
    QLabel *panel = StatusPanel(1);
    if (!panel) return;
    const QString herd = m_globals.HerdText();
    QString name;
    if (!herd.isEmpty()) {
        try {
            name = m_globals.HerdName();
        } catch (...) {
        }
    }
    panel->setText(herd.isEmpty() ? QString() : herd + u' ' + name);
}

// The returned function holds a pointer to this window and must not be called after the window is
// gone. Only the text before the first line break is shown, as the panel has one line.
std::function<void(const QString &)> TMainForm::statusText()
{
    return [this](const QString &text) { SetStatusText(text.section(u'\n', 0, 0), kButtonFace, Qt::black); };
}

// ---- Menus -------------------------------------------------------------------------------

bool TMainForm::IsCommandAvailable(const QString &name) const
{
    // Without a factory for the registration window, both the item and its button stay disabled
    // whatever the rules say; RegRegJournalItemClick tests the same factory.
    if (name == QLatin1String("RegRegJournalItem") || name == QLatin1String("RegJournalBtn"))
        return bool(CreateRegistreringDlg);
    return true;
}

// Takes the values anew at each call and keeps none. HerdSet and HerdOpen are separate because a
// herd can be chosen while its database is not connected.
TFerboMenuState TMainForm::CurrentState() const
{
    TFerboMenuState s;
    s.CommonDbCurrent = !m_db.CommonDbOutdated;
    s.HerdSet = !m_globals.Herd.isEmpty();
    s.HerdOpen = m_db.HerdDbConnected();
    s.ChildOpen = !MdiArea()->subWindowList().isEmpty();
    s.NavigatorBound = BoundDataSet() != nullptr;
    s.MessagesOn = ZelTaVoMsgHandler && !ZelTaVoMsgHandler->MessagesDisabled;
    return s;
}

void TMainForm::UpdateMenuItems()
{
    const std::map<QString, bool> enabling = FerboMenuEnabling(CurrentState());
    for (const auto &[name, on] : enabling) {
        // This entry of the rules stands for the panel background and not for an action, so it is
        // taken out before the lookup by name.
        if (name == QLatin1String("PanelBackground")) {
            ShowPanelBackground(on);
            continue;
        }
        // A name without an action is passed over; an action is enabled only when both the rules
        // and IsCommandAvailable agree.
        if (QAction *item = Item(name)) item->setEnabled(on && IsCommandAvailable(name));
    }
}

// ---- Settings ----------------------------------------------------------------------------

bool TMainForm::ReadOtherSettings()
{
    // If reading throws, the assignment is not reached: Settings keeps its former values and false
    // is returned.
    try {
        const QSqlDatabase common = m_db.CommonConnection();
        // The namespace must be written out, since the method's own name hides the free function.
        // The lambda takes a copy of the connection object, which refers to the same connection. A
        // breed lookup that fails gives an empty text and does not stop the reading of the other
        // settings.
        Settings = Ferbo::ReadOtherSettings(m_globals.IniFileName(), m_globals.DataPath(), m_globals.Recording,
                                            [common](const QString &stored) {
                                                try {
                                                    return LookupRasEntry(common, stored);
                                                } catch (...) {
                                                    return QString();
                                                }
                                            });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TMainForm::ReadJournalFilter()
{
    if (!m_data) return true;
    // Emptied before the reading, so a file that cannot be read leaves no filter instead of the
    // former one; the result is true in both cases.
    m_data->JournalFilter.clear();
    try {
        m_data->JournalFilter = Ferbo::ReadJournalFilter(m_globals.IniFileName());
    } catch (const std::exception &) {
    }
    return true;
}

// ---- Children ----------------------------------------------------------------------------

IRegistreringDlg *TMainForm::RegistreringDlg() const
{
    // Returns the first child that implements the registration interface. Callers must test for
    // null, which means that no such window is open.
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        if (auto *dlg = dynamic_cast<IRegistreringDlg *>(sub->widget())) return dlg;
    return nullptr;
}

// Asks the child windows to close, one per pass, until none is left or the time is up. Unlike
// FormClose it deletes no window by force, so a window that refuses stays open and the result is
// false. Callers must then give up what they were about to do, as the restore does.
bool TMainForm::CloseAllChildren()
{
    if (MdiArea()->subWindowList().isEmpty()) return true;
    const int timeout = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->CloseAllMDITimeout : 1000;
    QElapsedTimer clock;
    clock.start();
    // The time is tested only between passes. With a limit of 1000 milliseconds, a window that
    // takes 1500 to answer is still allowed to finish, but no further attempt follows.
    while (!MdiArea()->subWindowList().isEmpty() && clock.elapsed() < timeout) {
        QMdiSubWindow *active = MdiArea()->activeSubWindow();
        // The MDI area can have windows without an active one; the first in the list is then
        // taken.
        if (!active) active = MdiArea()->subWindowList().first();
        try {
            ChildClosing(active);
        } catch (...) {
            MarkError(nullptr, nullptr, QStringLiteral("Problem vid stängning"));
        }
        // Lets the closing take effect, so that the list is up to date for the next test.
        QApplication::processEvents();
    }
    // Tabs and menus are brought up to date also when some windows remained.
    UpdateTabSet(nullptr);
    UpdateMenuItems();
    return MdiArea()->subWindowList().isEmpty();
}

// ---- Events ------------------------------------------------------------------------------

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of its other windows too. The test of
    // window() limits the beep to clicks in this window, so a dialog opened above it still gets
    // its own. Returning true keeps the click from going further.
    if (!isEnabled() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            QApplication::beep();
            return true;
        }
    }
    if (watched == StatusPanel(1)) {
        // A double click is preceded by an ordinary press, which sets the mark here; the double
        // click below is acted on only with the mark set, and a press on the information panel
        // clears it.
        if (event->type() == QEvent::MouseButtonPress) HerdPanelHit = true;
        if (event->type() == QEvent::MouseButtonDblClick && HerdPanelHit) {
            HerdPanelHit = false;
            // Goes through the menu item, so a double click cannot open the herd choice while the
            // item is disabled.
            if (QAction *pick = Item(QStringLiteral("FileBesValItem")); pick && pick->isEnabled()) pick->trigger();
            return true;
        }
    } else if (watched == StatusPanel(0) && event->type() == QEvent::MouseButtonPress) {
        HerdPanelHit = false;
    }
    return TMainFrame::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The shutdown work is done before the event is accepted. The event is accepted in any case,
    // and FormClose returns at once if it has already run.
    FormClose();
    event->accept();
}

} // namespace Ferbo
