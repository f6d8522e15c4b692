#pragma once
// Flinta's start and main window on temporary folders: home, runtime, program (with the
// schema scripts and a tavoinst.ini naming the data folder) and data folders of the
// test's own, and a "user" that answers the dialogs the program opens.
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include "About.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

class FlintaProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        // The child windows of a request give up quickly.
        TestSupport::writeFile(m_data.filePath(QStringLiteral("tavo.ini")),
                               "[Settings]\r\nCloseAllMDITimeout=300\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
    }
    void TearDown() override
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // The environment of a second process of the suite: the same home and runtime folders.
    QProcessEnvironment processEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs the process to its end with the event loop turning, so this program answers
    // what it is asked meanwhile; its standard output.
    QStringList runToEnd(QProcess &process, int limitMs = 30000)
    {
        process.setProcessEnvironment(processEnvironment());
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(10);
        }
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString dataFile(const QString &name) const { return m_data.filePath(name); }
    QString programFolder() const { return m_program.path(); }

    TestSupport::MessageBoxRecorder boxes;
    QTemporaryDir m_home, m_runtime, m_program, m_data;
    QByteArray m_oldHome, m_oldRuntime;
};

// Plays the user while it lives: the splash is clicked away and each visible top-level
// window is offered to the handler (which closes what it has seen).
class TestUser {
public:
    explicit TestUser(std::function<void(QWidget *)> handler) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                if (auto *splash = qobject_cast<TSplashDlg *>(window)) {
                    ++splashes;
                    splash->close();
                } else {
                    m_handler(window);
                }
            }
        });
        m_timer.start(20);
    }
    int splashes = 0;

private:
    std::function<void(QWidget *)> m_handler;
    QTimer m_timer;
};

inline QString HelperProgram(const char *name)
{
    return TestSupport::helperProgram(QString::fromLatin1(name));
}
