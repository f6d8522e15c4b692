/*
 * Drives a preview widget from menus, a tool bar, two edits and the keyboard, and takes the window
 * through the stages of a report run. ZelOverridePreview creates the form, gives it the run's
 * stream and zoom, starts it and waits for it to close. Page and zoom changes go to the preview
 * widget, whose signals then refresh the edits, labels and enabled actions, so the widget is where
 * page and zoom are kept. Keys arrive through a filter on the whole application, before the
 * focused widget gets them. Printing works on the form's own copy of the printer settings.
 */
#include "ZelPreFrm.h"

#include "Errors.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "YnkStaFrm.h"
#include "ZelSetFrm.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

namespace {
// The first pair has index 0, which SaveReportAs takes as the report's own format. The text ends
// without a bar because SetSaveFilter puts one before each pair it adds.
const QString OwnSaveFilter = QStringLiteral("Tavo-rapportfil (*.rpt)|*.rpt");
const QString OpenFilter = QStringLiteral("Tavo-rapportfiler (*.rpt)|*.rpt|All Files|*.*");

// Shows the wait cursor for the life of a scope, so it is restored on an early return and on an
// exception too.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// m_filePrinter starts as a copy of the run's printer settings; the page range chosen for a print
// from the preview goes into this copy and not into the run's settings.
TZelPreviewForm::TZelPreviewForm(ReportSystem &rs, QWidget *parent)
    : QDialog(parent), m_rs(rs), m_filePrinter(rs.systemPrinter)
{
    setWindowTitle(QStringLiteral("Förhandsgranska"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *menuBar = new QMenuBar(this);
    top->setMenuBar(menuBar);
    auto *tools = new QToolBar(this);
    top->addWidget(tools);
    m_preview = new ReportPreviewWidget(this);
    top->addWidget(m_preview, 1);
    StatusBar = new QStatusBar(this);
    top->addWidget(StatusBar);

    auto act = [this](const QString &text, const QKeySequence &key = QKeySequence()) {
        auto *a = new QAction(text, this);
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    actOpen = act(QStringLiteral("Ö&ppna"), QKeySequence(Qt::CTRL | Qt::Key_O));
    actSave = act(QStringLiteral("&Spara som"), QKeySequence(Qt::CTRL | Qt::Key_M));
    actPrint = act(QStringLiteral("S&kriv ut"), QKeySequence(Qt::CTRL | Qt::Key_U));
    actClose = act(QStringLiteral("S&täng"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    actFirst = act(QStringLiteral("&Första"), QKeySequence(Qt::Key_F6));
    actPrev = act(QStringLiteral("F&öregående"), QKeySequence(Qt::Key_F7));
    actNext = act(QStringLiteral("&Nästa"), QKeySequence(Qt::Key_F8));
    actLast = act(QStringLiteral("S&ista"), QKeySequence(Qt::Key_F9));
    actGoto = act(QStringLiteral("&Gå till sidan #"), QKeySequence(Qt::CTRL | Qt::Key_G));
    actZoomIn = act(QStringLiteral("Zooma &In"));
    actZoomOut = act(QStringLiteral("Zooma &Ut"));
    actZoomPage = act(QStringLiteral("&Anpassa till Sidan"), QKeySequence(Qt::CTRL | Qt::Key_F));
    actZoomWidth = act(QStringLiteral("Anpassa till Sid&Bredd"), QKeySequence(Qt::CTRL | Qt::Key_W));
    actHelp = act(QStringLiteral("&Förhandsgranska"), QKeySequence(Qt::Key_F1));
    actAbout = act(QStringLiteral("&Om"));

    QMenu *file = menuBar->addMenu(QStringLiteral("&Arkiv"));
    file->addActions({actOpen, actSave, actPrint, actClose});
    QMenu *page = menuBar->addMenu(QStringLiteral("&Sida"));
    page->addActions({actFirst, actPrev, actNext, actLast, actGoto});
    QMenu *zoom = menuBar->addMenu(QStringLiteral("&Zoom"));
    zoom->addActions({actZoomIn, actZoomOut, actZoomPage, actZoomWidth});
    QMenu *help = menuBar->addMenu(QStringLiteral("&Hjälp"));
    help->addActions({actHelp, actAbout});

    tools->addActions({actPrint, actSave, actZoomIn, actZoomOut, actZoomWidth, actZoomPage, actFirst, actPrev,
                       actNext, actLast, actClose});
    tools->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    ZoomEdit = new QLineEdit(this);
    ZoomEdit->setMaximumWidth(60);
    tools->addWidget(ZoomEdit);
    tools->addWidget(new QLabel(QStringLiteral("%"), this));
    tools->addWidget(new QLabel(QStringLiteral("Sidan"), this));
    PageEdit = new QLineEdit(this);
    PageEdit->setMaximumWidth(50);
    tools->addWidget(PageEdit);
    PageCountLabel = new QLabel(this);
    tools->addWidget(PageCountLabel);

    m_preview->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_preview->addActions({actZoomIn, actZoomOut});

    connect(actOpen, &QAction::triggered, this, &TZelPreviewForm::actnFile_OpenExecute);
    connect(actSave, &QAction::triggered, this, &TZelPreviewForm::actnFile_SaveExecute);
    connect(actPrint, &QAction::triggered, this, &TZelPreviewForm::actnFile_PrintExecute);
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    connect(actFirst, &QAction::triggered, this, [this] { m_preview->setPage(1); });
    connect(actPrev, &QAction::triggered, this, [this] { m_preview->setPage(m_preview->currentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { m_preview->setPage(m_preview->currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] { m_preview->setPage(m_preview->pageCount()); });
    connect(actGoto, &QAction::triggered, this, &TZelPreviewForm::GotoPageDialog);
    connect(actZoomIn, &QAction::triggered, m_preview, &ReportPreviewWidget::zoomIn);
    connect(actZoomOut, &QAction::triggered, m_preview, &ReportPreviewWidget::zoomOut);
    connect(actZoomPage, &QAction::triggered, m_preview, &ReportPreviewWidget::zoomPage);
    connect(actZoomWidth, &QAction::triggered, m_preview, &ReportPreviewWidget::zoomPageWidth);
    connect(actHelp, &QAction::triggered, this, [] { Help::Context(0); });
    connect(actAbout, &QAction::triggered, this, [] { Help::Context(0); });
    connect(m_preview, &ReportPreviewWidget::pageChanged, this, &TZelPreviewForm::updateState);
    connect(m_preview, &ReportPreviewWidget::zoomChanged, this, [this] {
        ZoomEdit->setText(QString::number(m_preview->zoom(), 'f', 1));
    });
    // The signal reports later changes only, so the edit gets its first text here. One decimal
    // with a dot is also the form handleChar lets the user type.
    ZoomEdit->setText(QString::number(m_preview->zoom(), 'f', 1));
    // Installed last: the filter reads ZoomEdit, PageEdit and m_preview, which must exist before
    // the first event reaches it.
    qApp->installEventFilter(this);
    updateState();
}

// Undoes the constructor's installEventFilter first, so no application event passes through a
// window that is being torn down.
TZelPreviewForm::~TZelPreviewForm() { qApp->removeEventFilter(this); }

void TZelPreviewForm::StartPreview()
{
    if (!m_preview->running()) m_preview->start();
    if (m_rs.onPreviewShow) m_rs.onPreviewShow(m_preview);
}

void TZelPreviewForm::OpenReportFile(const QString &fileName)
{
    // Stopping first matters: StartPreview leaves a running preview alone, so the new file would
    // not be started.
    m_preview->stop();
    m_preview->openFile(fileName);
    StartPreview();
    setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" - [ ") + QFileInfo(fileName).fileName() +
                   QStringLiteral(" ]"));
}

// With two active renderers the string holds three pairs: 0 is the report file, 1 and 2 are the
// renderers in list order. SaveReportAs fetches the list anew, so both rely on the same order.
QString TZelPreviewForm::SetSaveFilter()
{
    QString filter = OwnSaveFilter;
    for (ReportRenderer *r : ReportRenderer::activeRenderers())
        filter += QLatin1Char('|') + r->description() + QLatin1Char('|') + r->fileMask();
    return filter;
}

void TZelPreviewForm::SaveReportAs(const QString &fileName, int filterIndex)
{
    BusyCursor busy;
    if (filterIndex <= 0) {
        const QByteArray &stream = m_preview->stream();
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed or short write leaves an existing file as it was.
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write(stream) != stream.size() || !f.commit())
            throw TavoError(QStringLiteral("Kan inte skriva filen %1.").arg(fileName));
        return;
    }
    const QList<ReportRenderer *> renderers = ReportRenderer::activeRenderers();
    if (filterIndex - 1 >= renderers.size()) throw TavoError(QStringLiteral("Okänt filformat."));
    renderers.at(filterIndex - 1)->render(m_preview->document(), fileName);
}

void TZelPreviewForm::actnFile_SaveExecute()
{
    Host::FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Spara fil");
    r.filters = QtNameFilters(SetSaveFilter());
    // Preselects the first renderer's format if there is one: three filters give min(1, 2) = 1,
    // while the own filter alone gives min(1, 0) = 0.
    r.filterIndex = qMin(1, int(r.filters.size()) - 1);
    const Host::FileDialogAnswer a = Host::ShowFileDialog(r, this);
    if (a.fileName.isEmpty()) return;
    // The busy cursor inside SaveReportAs is gone by the time an error reaches the handler, so the
    // message box appears with the normal cursor.
    try {
        SaveReportAs(a.fileName, a.filterIndex);
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), windowTitle(), Host::MbOk | Host::MbIconError);
    }
}

void TZelPreviewForm::actnFile_OpenExecute()
{
    Host::FileDialogRequest r;
    r.title = QStringLiteral("Open File");
    r.filters = QtNameFilters(OpenFilter);
    const Host::FileDialogAnswer a = Host::ShowFileDialog(r, this);
    if (a.fileName.isEmpty() || !QFileInfo::exists(a.fileName)) return;
    try {
        OpenReportFile(a.fileName);
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), windowTitle(), Host::MbOk | Host::MbIconError);
    }
}

void TZelPreviewForm::actnFile_PrintExecute()
{
    if (!(m_rs.systemOptions & soAllowPrintFromPreview)) return;
    // Without this right the print goes ahead at once with m_filePrinter as it stands. With it the
    // setup form changes m_filePrinter on OK, and cancelling the form prints nothing.
    if (m_rs.systemSetups & ssAllowPreviewSetup) {
        TZelSetupForm setup(m_rs, TZelSetupForm::Mode::PageRange, &m_filePrinter, m_preview->pageCount(), this);
        if (setup.exec() != QDialog::Accepted) return;
    }
    ReportOutput::PrintOptions o;
    o.firstPage = m_filePrinter.firstPage;
    o.lastPage = m_filePrinter.lastPage;
    o.selection = m_filePrinter.selection;
    o.copies = m_filePrinter.copies;
    printPasses.clear();
    o.onPass = [this](int pass, int total) { printPasses << qMakePair(pass, total); };
    try {
        lastPassCount = ReportOutput::print(m_preview->document(), m_rs.printer(), o);
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), windowTitle(), Host::MbOk | Host::MbIconError);
    }
}

void TZelPreviewForm::GotoPageDialog()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Gå till sida"), QStringLiteral("Ange sidnummer:"),
                                               QLineEdit::Normal, QString::number(m_preview->currentPage()), &ok);
    if (!ok) return;
    const int page = text.trimmed().toInt(&ok);
    if (ok && page >= 0 && page != m_preview->currentPage()) m_preview->setPage(page);
}

// Runs after each page change and once from the constructor. On page 1 of 3 first and previous are
// off, next and last on; on a single page all four are off. Disabling an action also switches off
// its shortcut.
void TZelPreviewForm::updateState()
{
    const bool running = m_preview->running();
    const int page = m_preview->currentPage(), count = m_preview->pageCount();
    for (QAction *a : {actPrint, actSave, actZoomIn, actZoomOut, actZoomPage, actZoomWidth}) a->setEnabled(running);
    actFirst->setEnabled(running && page > 1);
    actPrev->setEnabled(running && page > 1);
    actNext->setEnabled(running && page < count);
    actLast->setEnabled(running && page < count);
    PageEdit->setText(QString::number(page));
    PageCountLabel->setText(QStringLiteral("av ") + QString::number(count));
    PageCountLabel->setFixedWidth(PageCountLabel->fontMetrics().horizontalAdvance(PageCountLabel->text()) + 8);
    StatusBar->showMessage(QStringLiteral("Sidan %1 av %2").arg(page).arg(count));
}

// Selects both texts so that the next digit typed into either edit replaces the old number.
void TZelPreviewForm::selectEdits()
{
    PageEdit->selectAll();
    ZoomEdit->selectAll();
}

void TZelPreviewForm::applyZoomEdit()
{
    bool ok = false;
    const double zoom = ZoomEdit->text().trimmed().toDouble(&ok);
    if (ok && zoom > 0 && !qFuzzyCompare(zoom, m_preview->zoom())) m_preview->setZoom(zoom);
}

void TZelPreviewForm::applyPageEdit()
{
    bool ok = false;
    const int page = PageEdit->text().trimmed().toInt(&ok);
    if (ok && page != m_preview->currentPage()) m_preview->setPage(page);
}

bool TZelPreviewForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::event(e);
}

void TZelPreviewForm::closeEvent(QCloseEvent *e)
{
    // close() and the title-bar button both come through here, so the preview is stopped before
    // the base class ends the dialog.
    m_preview->stop();
    closed = true;
    QDialog::closeEvent(e);
}

// Handles the scrolling keys and returns true when a key has been used up. Home and End scroll the
// page even while an edit has the focus; with Shift they are left to the edit.
bool TZelPreviewForm::handleKeyDown(QKeyEvent *k)
{
    // Masks out other flags such as the keypad modifier, so that arrow and paging keys of the
    // numeric pad count as unmodified.
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool noneOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    QScrollBar *v = m_preview->verticalScrollBar();
    QScrollBar *h = m_preview->horizontalScrollBar();
    const int range = v->maximum() + v->pageStep(); // the bar's range
    switch (k->key()) {
    case Qt::Key_PageUp:
        if (!noneOrCtrl) return false;
        v->setValue(qMax(0, v->value() - m_preview->viewport()->height()));
        return true;
    case Qt::Key_PageDown:
        if (!noneOrCtrl) return false;
        v->setValue(qMin(range - 1, v->value() + m_preview->viewport()->height()));
        return true;
    case Qt::Key_Home:
        if (!noneOrCtrl) return false;
        v->setValue(0);
        return true;
    case Qt::Key_End:
        if (!noneOrCtrl) return false;
        // range - 1 may lie beyond the bar's maximum, and setValue clamps it. With maximum 400 and
        // page step 200 the range is 600, so End asks for 599 and lands on 400.
        v->setValue(range - 1);
        return true;
    case Qt::Key_Up:
        if (!noneOrCtrl) return false;
        // At the top edge Up moves to the end of the previous page. maximum() is read only after
        // setPage, as the new page may have another height.
        if (v->value() <= 0 && m_preview->currentPage() >= 2) {
            m_preview->setPage(m_preview->currentPage() - 1);
            v->setValue(v->maximum());
        } else {
            v->setValue(qMax(0, v->value() - v->singleStep()));
        }
        return true;
    case Qt::Key_Down:
        if (!noneOrCtrl) return false;
        if (v->value() >= v->maximum() && m_preview->currentPage() < m_preview->pageCount()) {
            m_preview->setPage(m_preview->currentPage() + 1);
            v->setValue(0);
        } else {
            v->setValue(qMin(range - 1, v->value() + v->singleStep()));
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = k->key() == Qt::Key_Left ? -1 : 1;
        // Plain Left and Right are not taken, so they still move the caret in an edit; Ctrl
        // scrolls one step and Ctrl+Shift one viewport width.
        if (mods == Qt::ControlModifier) h->setValue(h->value() + sign * h->singleStep());
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) h->setValue(h->value() + sign * m_preview->viewport()->width());
        else return false;
        return true;
    }
    default: return false;
    }
}

// Handles typed characters: numbers go to the edits, letters are commands. True swallows the key,
// false lets it travel on to its receiver.
bool TZelPreviewForm::handleChar(QKeyEvent *k, QObject *receiver)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int key = k->key();
    if (key == Qt::Key_Escape) {
        // Uses close() so that closeEvent runs and stops the preview.
        close();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter || key == Qt::Key_Backspace) {
        if (enter && receiver == ZoomEdit) { applyZoomEdit(); ZoomEdit->selectAll(); return true; }
        if (enter && receiver == PageEdit) { applyPageEdit(); PageEdit->selectAll(); return true; }
        return false;
    }
    const QString text = k->text();
    if (text.size() != 1 || !text.at(0).isPrint()) return false; // not a character key
    const QChar c = text.at(0);
    if (c.isDigit() || c == QLatin1Char('.')) {
        if (receiver == PageEdit && c == QLatin1Char('.')) return true;
        // A selection is replaced by the key, so the checks apply only without one. For "83." the
        // dot is the last character and a digit passes; for "83.3" the dot is at 2 and the last
        // index is 3, so the digit is dropped.
        if (receiver == ZoomEdit && c.isDigit() && !ZoomEdit->hasSelectedText()) {
            const QString t = ZoomEdit->text();
            const int dot = t.indexOf(QLatin1Char('.'));
            if (dot >= 0 && dot != t.size() - 1) return true; // one decimal at most
        }
        if (receiver == ZoomEdit && c == QLatin1Char('.') && ZoomEdit->text().contains(QLatin1Char('.')) &&
            !ZoomEdit->hasSelectedText())
            return true;
        return false; // goes on to the edit
    }
    // These letters work even with the focus in an edit, since the edits take only digits and the
    // dot.
    switch (c.toLower().unicode()) {
    case 'x': close(); break;
    case '+': m_preview->setZoom(m_preview->zoom() + m_preview->zoomInc()); break;
    case '-': m_preview->setZoom(m_preview->zoom() - m_preview->zoomInc()); break;
    case 'b': m_preview->setPage(1); break;
    case 'e': m_preview->setPage(m_preview->pageCount()); break;
    case 'n': m_preview->setPage(m_preview->currentPage() + 1); break;
    case 'p': m_preview->setPage(m_preview->currentPage() - 1); break;
    case 'f': m_preview->zoomPage(); break;
    case 'w': m_preview->zoomPageWidth(); break;
    default: break; // every other key is dropped
    }
    selectEdits();
    return true;
}

bool TZelPreviewForm::eventFilter(QObject *o, QEvent *e)
{
    // Leaving an edit applies it like Enter does; the event itself is not held back.
    if (e->type() == QEvent::FocusOut && (o == ZoomEdit || o == PageEdit)) {
        if (o == ZoomEdit) applyZoomEdit();
        else applyPageEdit();
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto *w = qobject_cast<QWidget *>(o);
    // Keys for other windows pass through. isAncestorOf is also false for widgets in a child
    // dialog, so the page prompt and the setup form get their own keys.
    if (!w || (w != this && !isAncestorOf(w)) || !isVisible()) return QDialog::eventFilter(o, e);
    // The window sees every key first (the application filter). A key it leaves to a
    // widget may travel on to the widget's parents; such a key is left alone there too.
    auto *k = static_cast<QKeyEvent *>(e);
    if (handleKeyDown(k)) return true;
    return handleChar(k, o);
}

void ZelOverridePreview(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window)
{
    auto *form = qobject_cast<TZelPreviewForm *>(window.data());
    switch (mode) {
    case omCreate:
        form = new TZelPreviewForm(rs);
        form->resize(rs.systemPreview.formWidth, rs.systemPreview.formHeight);
        if (rs.systemPreview.formMaximized) form->setWindowState(Qt::WindowMaximized);
        window = form;
        break;
    case omShow:
        if (!form) return;
        form->preview()->setStream(rs.reportStream());
        form->preview()->setZoomInc(rs.systemPreview.zoomInc);
        form->preview()->setZoom(rs.systemPreview.zoom);
        // Runs after the run's own zoom values and before the start, so the hook can override
        // them.
        if (rs.onPreviewSetup) rs.onPreviewSetup(form->preview());
        form->StartPreview();
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        // A modal window blocks here in exec() until it is closed; a modeless one returns at once
        // and is waited for in omWait.
        if (rs.systemOptions & soPreviewModal) form->exec();
        else form->show();
        break;
    case omWait: {
        if (!form || (rs.systemOptions & soPreviewModal)) return;
        form->closed = false;
        QEventLoop loop;
        QObject::connect(form, &QDialog::finished, &loop, &QEventLoop::quit);
        // A window already closed will not emit finished again, so a loop entered then would never
        // end.
        if (form->isVisible()) loop.exec();
        break;
    }
    case omFree:
        delete form;
        window = nullptr;
        break;
    }
}

// A false argument clears the handler, which also takes away one connected earlier.
void ConnectReportWindows(ReportSystem &rs, bool preview, bool setup, bool status)
{
    rs.overridePreview = preview ? ReportSystem::OverrideHandler(ZelOverridePreview) : nullptr;
    rs.overrideSetup = setup ? ReportSystem::OverrideHandler(ZelOverrideSetup) : nullptr;
    rs.overrideStatus = status ? ReportSystem::OverrideHandler(YnkOverrideStatus) : nullptr;
}
