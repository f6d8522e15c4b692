#pragma once
// A program's fixture on a suite installation whose programs talk to each other: the
// messages are on, the sockets live in a runtime folder of the test's own, and the other
// programs of the suite are played by helper processes (tests/helpers).
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Runs the event loop until done() or the limit; the result is done().
inline bool RunEventsUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// HerdFixture is the program's own herd fixture (with its `suite` installation); appId the
// program's module number, under which the other programs reach it.
template <class HerdFixture, int appId>
class TSuiteMessagesFixture : public HerdFixture {
protected:
    void SetUp() override
    {
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // The installation switched the messages off; these tests want them on.
        TestSupport::writeFile(this->suite.dataFile(QStringLiteral("tavo.ini")),
                               "[Settings]\r\nBackupService=0\r\n[Aktuell]\r\nBes\xE4ttning=123456\r\n");
        this->suite.handler = std::make_unique<TZelTaVoMsgHandler>();
        ZelTaVoMsgHandler = this->suite.handler.get();
        this->suite.handler->AppId = appId;
        ASSERT_FALSE(this->suite.handler->MessagesDisabled);
        HerdFixture::SetUp();
    }
    void TearDown() override
    {
        for (auto &process : m_processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        m_processes.clear();
        HerdFixture::TearDown();
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    QString programFolder() const
    {
        return QFileInfo(this->suite.programFile(QStringLiteral("tavoinst.ini"))).absolutePath();
    }

    // Starts a helper program with the program folder first.
    QProcess *start(const QString &helper, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(TestSupport::helperProgram(helper), QStringList{programFolder()} + arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // Runs the event loop (the program answers from it) until the process ends; its output lines.
    QStringList finish(QProcess *process, int limitMs = 30000)
    {
        RunEventsUntil([process] { return process->state() == QProcess::NotRunning; }, limitMs);
        return QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Another program of the suite (Ferbo) sends this program the requests; the answers,
    // one line each.
    QStringList ask(const QStringList &commands)
    {
        return finish(start(QStringLiteral("tavo_request_helper"),
                            QStringList{QStringLiteral("1"), QStringLiteral("target=") + QString::number(appId)}
                                + commands));
    }

    // Waits, with the event loop running, until the line has come from the process.
    bool waitForLine(QProcess *process, const QString &line, int limitMs = 10000)
    {
        QByteArray &seen = m_output[process];
        return RunEventsUntil(
            [&] {
                seen += process->readAllStandardOutput();
                return QString::fromUtf8(seen).split(u'\n').contains(line);
            },
            limitMs);
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::map<QProcess *, QByteArray> m_output;
};
