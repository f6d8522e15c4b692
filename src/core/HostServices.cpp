/*
 * Connects the core to message boxes, file dialogs, the cursor and the program's services through
 * slots that are filled at run time. Each slot is a static inside a function and is looked up
 * again at every use, so a replacement takes effect at the next call. For messages and file
 * dialogs a handler goes before the fallback, and with neither the caller gets a default answer.
 * Services and cursor control are held as plain pointers: the installer keeps ownership and must
 * keep the object alive until it is replaced.
 */
#include "HostServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

namespace Host {
namespace {
MessageBoxHandler &handlerSlot()
{
    // Built at the first call, so the slot is ready even when another file's static initialiser
    // uses it.
    static MessageBoxHandler handler;
    return handler;
}

MessageBoxHandler &fallbackSlot()
{
    static MessageBoxHandler fallback;
    return fallback;
}
} // namespace

int DefaultButton(int flags)
{
    // The mask keeps the other bits of flags out of the switch. MbYesNo with MbDefButton2 gives
    // IdNo, without it IdYes; a button set not listed gives IdOk.
    const int buttons = flags & 0xF;
    const bool second = flags & MbDefButton2;
    switch (buttons) {
    case MbOkCancel: return second ? IdCancel : IdOk;
    case MbYesNo: return second ? IdNo : IdYes;
    case MbYesNoCancel: return second ? IdNo : IdYes;
    default: return IdOk;
    }
}

int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    const MessageBoxRequest request{text, caption, flags};
    if (const MessageBoxHandler &h = handlerSlot())
        return h(request);
    if (const MessageBoxHandler &fallback = fallbackSlot())
        return fallback(request);
    // With nobody to ask, the text goes to Qt's warning output and the caller goes on as if the
    // default button had been pressed.
    qWarning().noquote() << caption << text;
    return DefaultButton(flags);
}

QString ApplicationTitle()
{
    // The display name is a property of the GUI application; read by name, so that the
    // core needs no GUI library.
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        // An application object without this property gives an invalid QVariant, and the plain
        // application name is used instead.
        const QVariant title = app->property("applicationDisplayName");
        if (title.isValid()) return title.toString();
    }
    return QCoreApplication::applicationName();
}

void SetMessageBoxFallback(MessageBoxHandler fallback)
{
    fallbackSlot() = std::move(fallback);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Handing back the old handler lets a caller restore it afterwards; setting an empty one
    // brings the fallback into use.
    MessageBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace Host

#include "Errors.h"
#include "VersionInfo.h"

#include <QDir>

namespace Host {

int ProgramSettings::readInteger(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // Surrounding spaces are dropped; text such as "12a" or a number outside the range of int
    // gives the default.
    const int v = readString(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void ProgramSettings::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

QString Services::productVersion() const { return QString::fromUtf8(VersionInfo::ProductVersion); }
QString Services::fileVersion() const { return QString::fromUtf8(VersionInfo::FileVersion); }
QString Services::legalCopyright() const { return QString::fromUtf8(VersionInfo::LegalCopyright); }
QString Services::companyName() const { return QString::fromUtf8(VersionInfo::CompanyName); }
QString Services::databaseVersion() const { return QString::fromUtf8(VersionInfo::DatabaseVersion); }

namespace {
Services *&servicesSlot()
{
    static Services *s = nullptr;
    return s;
}
FileDialogHandler &fileDialogSlot()
{
    static FileDialogHandler h;
    return h;
}
FileDialogFallback &fileDialogFallbackSlot()
{
    static FileDialogFallback f;
    return f;
}
CursorControl *&cursorSlot()
{
    static CursorControl *control = nullptr;
    return control;
}
} // namespace

Services *SetServices(Services *services)
{
    Services *old = servicesSlot();
    // Null uninstalls the services: services() then throws, while ShowStatusText does nothing.
    servicesSlot() = services;
    return old;
}

Services &services()
{
    if (!servicesSlot()) throw TavoError(QStringLiteral("Programmets tjänster är inte installerade."));
    return *servicesSlot();
}

void ShowStatusText(const QString &text)
{
    // Only the text before the first line break is passed on.
    if (Services *s = servicesSlot()) s->setStatusText(text.section(QLatin1Char('\n'), 0, 0));
}

QString GetDataPath()
{
    // Trailing separators are cut, so "/data//" becomes "/data"; the size test keeps the root "/"
    // from becoming empty.
    QString p = services().dataPath();
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
    return p;
}

QString GetIniFileName() { return services().iniFileName(); }

QString GetHerdDatabaseName()
{
    // Six is a minimum width: 1234 gives SE001234, the form IsHerdDbName accepts, but a longer
    // number is not cut. A herd number of 0 is not singled out and gives SE000000.
    return QStringLiteral("SE") + QStringLiteral("%1").arg(services().herdNumber(), 6, 10, QLatin1Char('0'));
}

QString GetHerdDisplayId()
{
    return QStringLiteral("SE-") + QStringLiteral("%1").arg(services().herdNumber(), 6, 10, QLatin1Char('0'));
}

QString ReportFileName() { return QDir(GetDataPath()).filePath(QStringLiteral("RPFIL.RPT")); }

FileDialogAnswer ShowFileDialog(const FileDialogRequest &r, QWidget *parent)
{
    // The handler gets the request alone; the parent window reaches only the fallback.
    if (const FileDialogHandler &h = fileDialogSlot()) return h(r);
    if (const FileDialogFallback &f = fileDialogFallbackSlot()) return f(r, parent);
    return FileDialogAnswer();
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler old = std::move(fileDialogSlot());
    fileDialogSlot() = std::move(handler);
    return old;
}

void SetFileDialogFallback(FileDialogFallback fallback)
{
    fileDialogFallbackSlot() = std::move(fallback);
}

CursorControl *SetCursorControl(CursorControl *control)
{
    CursorControl *old = cursorSlot();
    cursorSlot() = control;
    return old;
}

bool SetOverrideCursor(CursorShape shape)
{
    // False without a cursor control. HourglassCursor remembers this result and restores only
    // after true, which keeps the two calls paired.
    return cursorSlot() && cursorSlot()->setOverride(shape);
}

void ChangeOverrideCursor(CursorShape shape)
{
    if (cursorSlot()) cursorSlot()->changeOverride(shape);
}

void RestoreOverrideCursor()
{
    if (cursorSlot()) cursorSlot()->restoreOverride();
}

void RestoreAllOverrideCursors()
{
    if (cursorSlot()) cursorSlot()->restoreAll();
}

} // namespace Host
