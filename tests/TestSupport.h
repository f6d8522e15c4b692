#pragma once
// Helpers shared by the test suites: temporary folders, fixture paths and a message-box
// recorder that answers questions from a queue.
#include "HostServices.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <ostream>

// A list of texts in an assertion's message, joined by "|".
inline void PrintTo(const QStringList &list, std::ostream *os) { *os << '[' << list.join(u'|').toStdString() << ']'; }

namespace TestSupport {

// Path of a file under tests/fixtures.
QString fixture(const QString &relativePath);

// Path of a helper program built under tests/helpers.
QString helperProgram(const QString &name);
// Path of one of the suite's programs ("dravell", "flinta", ...) in the build's program
// folder, where all four lie beside their schema scripts and help pages.
QString programFile(const QString &name);

// Writes bytes to a file, creating its folder; returns the full path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// The rows of a select with these bound values, each as its columns joined by "|" (a null
// as nullText); a statement that fails fails the test.
QStringList queryRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                      const QString &nullText = QStringLiteral("NULL"));

// Records every message box shown while it lives and answers from a queue (IdOk, or
// the default button, when the queue is empty). Restores the previous handler.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void answer(int button) { m_answers << button; }
    const QList<Host::MessageBoxRequest> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    Host::MessageBoxHandler m_previous;
    QList<int> m_answers;
    QList<Host::MessageBoxRequest> m_shown;
};

} // namespace TestSupport
