#pragma once
// Helpers shared by the test suites: temporary folders, fixture paths and a message-box
// recorder that answers questions from a queue.
#include "HostServices.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QList>

namespace TestSupport {

// Path of a file under tests/fixtures.
QString fixture(const QString &relativePath);

// Path of a helper program built under tests/helpers.
QString helperProgram(const QString &name);

// Writes bytes to a file, creating its folder; returns the full path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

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
