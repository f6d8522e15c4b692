/*
 * Backs the host services with Qt windows: message boxes, file and folder dialogs, the override
 * cursor, and the windows for database start, backup, text lists and web service messages.
 * InstallWidgetHost hands each of them to its setter and shows nothing itself. Several handlers
 * check the kind of application object at the time they are called, and without widgets they do
 * nothing or return an empty, null or default answer.
 */
#include "WidgetHost.h"

#include "Backup.h"
#include "DbStartup.h"
#include "GaugeDlg.h"
#include "HostServices.h"
#include "InfoDlg.h"
#include "StrlistShdlg.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "WebService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

// Also false when no application object exists yet, since qobject_cast passes null through.
bool widgetsRun() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// ---- The plain message box, for a program that has bound no box of its own -----------------

using namespace Host;

int showWithQt(const MessageBoxRequest &r)
{
    QMessageBox box;
    box.setText(r.text);
    box.setWindowTitle(r.caption.isEmpty() ? QCoreApplication::applicationName() : r.caption);
    // The masked bits form one number, not separate flags, so they are compared as a whole; an
    // unlisted value leaves the box without an icon.
    switch (r.flags & 0xF0) {
    case MbIconError: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { int id; QMessageBox::StandardButton qt; };
    QList<B> buttons;
    switch (r.flags & 0xF) {
    case MbOkCancel: buttons = {{IdOk, QMessageBox::Ok}, {IdCancel, QMessageBox::Cancel}}; break;
    case MbYesNo: buttons = {{IdYes, QMessageBox::Yes}, {IdNo, QMessageBox::No}}; break;
    case MbYesNoCancel:
        buttons = {{IdYes, QMessageBox::Yes}, {IdNo, QMessageBox::No}, {IdCancel, QMessageBox::Cancel}};
        break;
    default: buttons = {{IdOk, QMessageBox::Ok}}; break;
    }
    const int def = Host::DefaultButton(r.flags);
    for (const B &b : buttons) {
        QPushButton *button = box.addButton(b.qt);
        if (b.qt == QMessageBox::Yes) button->setText(QStringLiteral("&Ja"));
        if (b.qt == QMessageBox::No) button->setText(QStringLiteral("&Nej"));
        if (b.qt == QMessageBox::Cancel) button->setText(QStringLiteral("Avbryt"));
        if (b.id == def) box.setDefaultButton(button);
    }
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const B &b : buttons)
        if (b.qt == clicked) return b.id;
    // Reached when the result is none of the listed buttons: a yes-or-no question then counts as
    // No and the other sets as Cancel, even where no such button was shown.
    return (r.flags & 0xF) == MbYesNo ? IdNo : IdCancel;
}

int showFallbackBox(const MessageBoxRequest &request)
{
    if (widgetsRun()) return showWithQt(request);
    // With no window to ask in, the text goes to the log and the default button counts as the
    // answer, so the caller carries on without waiting.
    qWarning().noquote() << request.caption << request.text;
    return DefaultButton(request.flags);
}

FileDialogAnswer showFileDialog(const FileDialogRequest &r, QWidget *parent)
{
    if (!widgetsRun()) return FileDialogAnswer();
    QFileDialog dialog(parent, r.title);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    // An index outside the list leaves the dialog's own choice of filter.
    if (r.filterIndex >= 0 && r.filterIndex < r.filters.size()) dialog.selectNameFilter(r.filters.at(r.filterIndex));
    if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
    if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.fileName = dialog.selectedFiles().first();
    answer.filterIndex = int(r.filters.indexOf(dialog.selectedNameFilter()));
    // indexOf gives -1 for a filter that is not in the list; the caller gets index 0 instead.
    if (answer.filterIndex < 0) answer.filterIndex = 0;
    return answer;
}

QString browseWithQt(QWidget *owner, const QString &title, const QString &startFolder, bool allowNewFolder)
{
    // Qt's own dialog, so that the new-folder button can be left out on every desktop.
    QFileDialog dialog(owner, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // In Qt's dialog ReadOnly also takes away renaming and deleting, not just the new folder.
    dialog.setOption(QFileDialog::ReadOnly, !allowNewFolder);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

// ---- The mouse cursor -------------------------------------------------------------------

Qt::CursorShape qtShape(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Wait: return Qt::WaitCursor;
    case CursorShape::Busy: return Qt::BusyCursor;
    case CursorShape::Arrow: return Qt::ArrowCursor;
    }
    // Reached only by a value that has no case above; a new shape needs its own case, or it shows
    // as an arrow.
    return Qt::ArrowCursor;
}

// Works on Qt's stack of override cursors: setOverride pushes one, restoreOverride pops one, and
// changeOverride swaps the top. Each push that returned true needs its own restore, or the cursor
// stays. Changing or restoring does nothing when the stack is empty.
class GuiCursor : public CursorControl {
public:
    bool setOverride(CursorShape shape) override
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return false;
        QGuiApplication::setOverrideCursor(qtShape(shape));
        return true;
    }
    void changeOverride(CursorShape shape) override
    {
        if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(qtShape(shape));
    }
    void restoreOverride() override
    {
        if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    void restoreAll() override
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
};

// ---- The windows of the database start, the backup and the web service ------------------

// The suite's information window: shown without a modal loop and painted at once, since
// the script runs on this thread right afterwards.
DbInfoWindow infoMsgDlgWindow()
{
    // Both functions share this one pointer, so the second closes the window that the first
    // opened. The QPointer turns null once the closed window is deleted, whether code or the user
    // closed it.
    auto dialog = std::make_shared<QPointer<TInfoMsgDlg>>();
    return DbInfoWindow{
        [dialog](const QString &caption, const QString &text) {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
            if (*dialog) (*dialog)->close();
            // The window leaves the focus with the window the user works in.
            const QPointer<QWidget> foreground = QApplication::activeWindow();
            *dialog = new TInfoMsgDlg(foreground);
            (*dialog)->setAttribute(Qt::WA_DeleteOnClose);
            (*dialog)->setWindowTitle(caption);
            (*dialog)->LabelInfo->setText(text);
            (*dialog)->show();
            (*dialog)->repaint();
            if (foreground) foreground->activateWindow();
            // Lets the new window paint while clicks and keys stay queued, so the user cannot
            // start anything before the caller goes on.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [dialog] {
            if (*dialog) (*dialog)->close();
        }};
}

// The suite's progress window, shown while several databases are backed up.
class GaugeBackupProgress : public BackupProgressWindow {
public:
    void SetMax(int max) override { m_dialog.SetMax(max); }
    void Show(const QString &caption, const QString &info) override
    {
        m_dialog.setWindowTitle(caption);
        m_dialog.LabelInfo->setText(info);
        CenterOnMainWindow(&m_dialog);
        m_dialog.show();
        // Handles pending events now, so that the window is painted even when the caller goes on
        // working on this thread.
        QCoreApplication::processEvents();
    }
    void SetGaugeText(const QString &text) override
    {
        m_dialog.LabelGauge->setText(text);
        QCoreApplication::processEvents();
    }
    void StepIt() override { m_dialog.StepIt(); }
    void Close() override { m_dialog.close(); }

private:
    // The parent is the window active at construction. A widget needs a QApplication, which the
    // factory in InstallWidgetHost checks first.
    TGaugeProgressDlg m_dialog{QApplication::activeWindow()};
};

// The suite's message window: the lines in a read-only, fixed-width text box, shown
// modally over the owner.
void showMessageWindow(const TZelWS::MessageWindow &window)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    QDialog dialog(window.owner ? window.owner : QApplication::activeWindow());
    dialog.setWindowTitle(window.caption);
    dialog.resize(window.width, window.height);
    auto *text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    QFont font(window.fontFamily);
    // If the named family is not installed, the hint makes Qt look for another fixed-width one.
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(window.fontPointSize);
    text->setFont(font);
    // Unwrapped lines bring a horizontal scroll bar when they are too long; wrapped ones need just
    // the vertical one.
    text->setLineWrapMode(window.bothScrollBars ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    text->setPlainText(window.lines.join(QLatin1Char('\n')));
    auto *close = new QPushButton(QStringLiteral("&Stäng"), &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.exec();
}

} // namespace

void InstallWidgetHost()
{
    // Static because its address is handed on and must stay valid after this function returns.
    static GuiCursor cursor;
    SetMessageBoxFallback(showFallbackBox);
    SetFileDialogFallback(showFileDialog);
    SetCursorControl(&cursor);
    SetBrowseForFolderHandler(browseWithQt);
    SetDbInfoWindow(infoMsgDlgWindow());
    // Each call makes a new window, owned by the caller; null means that there are no widgets to
    // show one with.
    SetBackupProgressFactory([]() -> std::unique_ptr<BackupProgressWindow> {
        if (!widgetsRun()) return nullptr;
        return std::make_unique<GaugeBackupProgress>();
    });
    TTavoGlobals::SetDefaultShowTextList(ShowTextListWindow);
    TZelWS::SetMessageWindowHandler(showMessageWindow);
}
