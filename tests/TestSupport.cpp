/*
 * Resolves paths under folders fixed at build time, reads and writes whole files, turns query
 * results into comparable lines and stands in for the user at message boxes. The recorder puts its
 * handler in place when built and gives the previous one back when destroyed, so nested recorders
 * have to end in reverse order.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace TestSupport {

QString fixture(const QString &relativePath)
{
    return QDir(QStringLiteral(TAVO_FIXTURES_DIR)).filePath(relativePath);
}

QString helperProgram(const QString &name)
{
    return QDir(QStringLiteral(TAVO_HELPERS_DIR)).filePath(name);
}

QString programFile(const QString &name)
{
    return QDir(QStringLiteral(TAVO_PROGRAM_DIR)).filePath(name);
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An empty path tells the caller that the file could not be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

QStringList queryRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &nullText)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? nullText : q.value(i).toString());
        out << cols.join(u'|');
    }
    return out;
}

MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = Host::SetMessageBoxHandler([this](const Host::MessageBoxRequest &r) {
        m_shown << r;
        // Queued answers go out in order, whatever buttons the box has.
        if (!m_answers.isEmpty()) return m_answers.takeFirst();
        // The low four bits select the button set: a yes/no box gives No with MbDefButton2,
        // otherwise Yes.
        switch (r.flags & 0xF) {
        case Host::MbYesNo:
        case Host::MbYesNoCancel: return (r.flags & Host::MbDefButton2) ? int(Host::IdNo) : int(Host::IdYes);
        default: return int(Host::IdOk);
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { Host::SetMessageBoxHandler(std::move(m_previous)); }

QStringList MessageBoxRecorder::texts() const
{
    QStringList t;
    for (const auto &r : m_shown) t << r.text;
    return t;
}

} // namespace TestSupport
