#include "MainFrame.h"

#include "LumoHtmlHelp.h"

#include "MainChildForm.h"
#include "MainNavigable.h"
#include "NewCtrls.h"
#include "StatusLine.h"
#include "TavoMsgShell.h"
#include "TavoMsgh.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Watches every event of the program for the bring-to-front message, which may be posted
// to any of its windows.
class BringToFrontFilter : public QObject {
public:
    explicit BringToFrontFilter(TMainFrame *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Type(BringToFrontMessage) && watched->isWidgetType())
            return m_form->AppMessage(BringToFrontMessage);
        return false;
    }

private:
    TMainFrame *m_form;
};

// A click on the main window while it is disabled (a herd change, closing or a backup
// runs) beeps, as a disabled window answers; the click goes no further.
class DisabledClickBeep : public QObject {
public:
    explicit DisabledClickBeep(QWidget *window) : QObject(window), m_window(window) {}
    int beeps = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || m_window->isEnabled() || !watched->isWidgetType()) return false;
        if (static_cast<QWidget *>(watched)->window() != m_window) return false;
        QApplication::beep();
        ++beeps;
        return true;
    }

private:
    QWidget *m_window;
};

} // namespace

TMainFrame::TMainFrame(QWidget *parent) : QMainWindow(parent)
{
    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_panelBackground = new QFrame;
    m_panelBackground->setObjectName(QStringLiteral("PanelBackground"));
    m_panelBackground->setFrameShape(QFrame::Box);
    m_panelBackground->setFrameShadow(QFrame::Plain);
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
    connect(m_tabSet, &QTabBar::tabBarClicked, this, &TMainFrame::TabSetClick);

    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_navigator = new TDBNavigatorNew;
    m_navigator->setObjectName(QStringLiteral("DBNavigatorNew"));

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Ctrl+F4 is the main menu's "Stäng", which closes through ChildClosing; the
        // window's own system menu must not claim the same key.
        if (sub && sub->systemMenu())
            for (QAction *action : sub->systemMenu()->actions())
                if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
                    action->setShortcut(QKeySequence());
        childActivated(sub);
        UpdateMenuItems();
    });

    // The program's own events: activation relays, the idle moment and the bring-to-front
    // message posted to any of its windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppActivate();
        else if (state == Qt::ApplicationInactive)
            AppDeactivate();
    });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdleSync(); });
    m_bringToFrontFilter = new BringToFrontFilter(this);
    qApp->installEventFilter(m_bringToFrontFilter);
}

TMainFrame::~TMainFrame()
{
    DestroyChildren();
    if (ZelTaVoMsgHandler && m_shell)
        ZelTaVoMsgHandler->InstallMessageHook(nullptr);
}

void TMainFrame::DestroyChildren()
{
    if (m_bringToFrontFilter) {
        qApp->removeEventFilter(m_bringToFrontFilter);
        delete m_bringToFrontFilter;
        m_bringToFrontFilter = nullptr;
    }
    // The child windows go while the frame is whole: their destruction clears the
    // program's open flags, and no activation reaches a frame that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator->SetDataSource(nullptr);
    m_navigable.reset();
    // A window closed a moment ago has already left the work area's list, but it waits in
    // the area for a deferred deletion that no event loop may run any more: it goes now too.
    qDeleteAll(m_mdiArea->viewport()->findChildren<QMdiSubWindow *>(Qt::FindDirectChildrenOnly));
}

// ---- Parts ------------------------------------------------------------------------------

void TMainFrame::AddNavigator(QToolBar *bar)
{
    (bar ? bar : m_toolBar)->addWidget(m_navigator);
}

void TMainFrame::AddStatusPanels(const QList<TStatusPanelDef> &panels)
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (const TStatusPanelDef &def : panels) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(m_panels.size() + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setToolTip(def.hint);
        panel->installEventFilter(this);
        int width = def.width;
        if (width > 0 && !def.widest.isEmpty()) {
            // A framed label indents its text by half an "x" on each side.
            const QFontMetrics metrics = panel->fontMetrics();
            width = std::max(width, metrics.horizontalAdvance(def.widest) + 2 * panel->frameWidth()
                                        + metrics.horizontalAdvance(QLatin1Char('x')) + 4);
        }
        if (width <= 0) {
            bar->addWidget(panel, 1);
        } else {
            panel->setFixedWidth(width);
            bar->addPermanentWidget(panel);
        }
        m_panels.append(panel);
        m_panelWidths.append(width);
    }
    layoutStatusPanels();
}

void TMainFrame::layoutStatusPanels()
{
    // A panel without a width of its own takes what the others leave.
    int rest = statusBar()->contentsRect().width();
    for (int width : m_panelWidths)
        rest -= qMax(0, width);
    for (qsizetype i = 0; i < m_panels.size(); ++i)
        if (m_panelWidths[i] <= 0) {
            m_panels[i]->setMinimumWidth(0);
            m_panels[i]->resize(qMax(0, rest), m_panels[i]->height());
        }
}

QSize TMainFrame::WorkAreaSize() const
{
    // The background and the work area share one place; a hidden work area's own size
    // is only brought up to date when it is shown.
    const int frame = 2 * m_mdiArea->frameWidth();
    return m_client->contentsRect().size() - QSize(frame, frame);
}

QLabel *TMainFrame::StatusPanel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

QAction *TMainFrame::Item(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TMainFrame::BeepAtClicksWhileDisabled()
{
    if (m_disabledBeep) return;
    auto *beep = new DisabledClickBeep(this);
    m_disabledBeep = beep;
    qApp->installEventFilter(beep);
}

int TMainFrame::DisabledClickBeeps() const
{
    return m_disabledBeep ? static_cast<const DisabledClickBeep *>(m_disabledBeep)->beeps : 0;
}

void TMainFrame::BindHelpKey(QAction *contentsItem, int context)
{
    setProperty("helpContext", context);
    Help::BindF1(this, context);
    if (contentsItem) contentsItem->setShortcutContext(Qt::WidgetShortcut);
}

void TMainFrame::ShowPanelBackground(bool shown)
{
    m_client->setCurrentWidget(shown ? static_cast<QWidget *>(m_panelBackground) : m_mdiArea);
}

void TMainFrame::SetMainEnabled(bool enabled)
{
    if (isEnabled() != enabled)
        setEnabled(enabled);
}

void TMainFrame::SetToolButtons(int mask)
{
    m_toolButtonMask = quint16(mask);
}

void TMainFrame::ForgetBoundForm(const QWidget *form)
{
    if (form && m_boundForm == form) {
        m_boundForm = nullptr;
        m_boundDataSet = nullptr;
    }
}

// ---- Events -----------------------------------------------------------------------------

bool TMainFrame::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowStatusText(statusBar(), static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutStatusPanels();
}

bool TMainFrame::AppMessage(int message)
{
    if (message != BringToFrontMessage)
        return false;
    BringToFront();
    return true;
}

void TMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TMainFrame::InstallProgramShell(std::unique_ptr<TZelTaVoProgramShell> shell)
{
    if (!ZelTaVoMsgHandler)
        return false;
    if (!m_shell)
        m_shell = std::move(shell);
    return ZelTaVoMsgHandler->InstallMessageHook(m_shell.get());
}
