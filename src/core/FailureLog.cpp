/*
 * Turns a caught failure into one UTF-8 line appended to a log file. The overloads for exceptions
 * reduce their argument to a text and end in the two-string LogFailure, the one place that writes.
 * Program and herd are asked from the installed Host services at each call, so without installed
 * services nothing is written.
 */
#include "FailureLog.h"

#include "Errors.h"
#include "HostServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString FailureLogName = QStringLiteral("fel.log");
// A log that grows past this is moved aside once (fel.log.1), so that years of use never
// fill the disk.
constexpr qint64 FailureLogMaxSize = 1024 * 1024;

QString failureLogHerd(const Host::Services &services)
{
    // Herd 1234 gives SE-001234; zero or a negative number counts as no open herd.
    const int herd = services.herdNumber();
    return herd > 0 ? QStringLiteral("SE-%1").arg(herd, 6, 10, QLatin1Char('0')) : QStringLiteral("-");
}

} // namespace

QString FailureLogFileName()
{
    try {
        const QString folder = Host::services().dataPath();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(FailureLogName);
    } catch (...) {
        return QString();
    }
}

void LogFailure(const QString &where, const QString &text)
{
    try {
        const Host::Services &services = Host::services();
        const QString fileName = FailureLogFileName();
        if (fileName.isEmpty() || !QFileInfo(QFileInfo(fileName).path()).isDir()) return;
        if (QFileInfo(fileName).size() > FailureLogMaxSize) {
            // QFile::rename does not overwrite an existing file, so the earlier fel.log.1 must go
            // first.
            QFile::remove(fileName + QStringLiteral(".1"));
            QFile::rename(fileName, fileName + QStringLiteral(".1"));
        }
        QString message = text;
        // The pair goes before the single characters, or one Windows line break would leave two
        // separators.
        message.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        message.replace(QLatin1Char('\r'), QStringLiteral(" | "));
        message.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\t')
                             + services.fileDescription() + QLatin1Char('\t') + failureLogHerd(services) + QLatin1Char('\t')
                             + where + QStringLiteral(": ") + message + QLatin1Char('\n');
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(line.toUtf8());
    } catch (...) {
        // The log is a help afterwards; it never stops the program.
    }
}

void LogFailure(const QString &where, const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const TavoError *>(&error))
        LogFailure(where, ours->message());
    else
        LogFailure(where, QString::fromUtf8(error.what()));
}

void LogCurrentFailure(const QString &where)
{
    try {
        // Rethrowing lets the handlers below see the exception's type; with no exception in flight
        // a bare throw ends the program through std::terminate.
        throw;
    } catch (const std::exception &error) {
        LogFailure(where, error);
    } catch (...) {
        LogFailure(where, QStringLiteral("okänt fel"));
    }
}
