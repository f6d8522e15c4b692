/*
 * Gives each test a private environment by pointing two environment variables and the handler's
 * program folder at temporary folders, then writes the tavoinst.ini that leads to the data folder.
 * Handlers are made inside the test process, other modules run as child processes that report
 * through lines on standard output. Those variables and the folder override apply to the whole
 * process, so TearDown puts them back after stopping the children.
 */
#pragma once
// A fixture for the protocol tests: home, runtime, program and data folders of the test's
// own (the runtime folder holds the sockets and locks, so parallel test runs never meet),
// and modules of the suite played by the helper program tavo_module_helper.
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

class TavoProtocolFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        writeInstIni();
    }
    void TearDown() override
    {
        // The children are stopped before the environment is restored. The map holds plain
        // pointers; the process objects stay alive in m_owned until the fixture is destroyed.
        for (auto &[process, lines] : m_modules) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        m_modules.clear();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed again.
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    QString programFolder() const { return m_program.path(); }
    QString dataFolder() const { return m_data.path(); }
    QString commonIni() const { return m_data.filePath(QStringLiteral("tavo.ini")); }
    // The extra text lands inside the section just opened, so "Ferbo=..." becomes an entry beside
    // Data. The section name is written in Latin-1 bytes.
    void writeInstIni(const QByteArray &extra = QByteArray())
    {
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + dataFolder().toLocal8Bit() + "\r\n" + extra);
    }
    void writeCommonIni(const QByteArray &bytes) { TestSupport::writeFile(commonIni(), bytes); }

    std::unique_ptr<TZelTaVoMsgHandler> makeHandler(quint8 appId)
    {
        auto handler = std::make_unique<TZelTaVoMsgHandler>();
        EXPECT_EQ(handler->ErrorText, QString());
        handler->AppId = appId;
        return handler;
    }

    static QString helper() { return TestSupport::helperProgram(QStringLiteral("tavo_module_helper")); }

    // Starts the helper as the module; with waitReady, returns once it listens.
    QProcess *startModule(quint8 appId, const QStringList &options = {}, bool waitReady = true)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(helper(), QStringList{programFolder(), QString::number(appId)} + options);
        // The plain pointer is taken before ownership moves to m_owned; it is also the key of both
        // maps.
        QProcess *p = process.get();
        m_modules[p] = {};
        m_owned.push_back(std::move(process));
        if (waitReady) {
            EXPECT_TRUE(waitForLine(p, QStringLiteral("READY"))) << lines(p).join(u'|').toStdString();
        }
        return p;
    }

    // The lines the module has written so far.
    QStringList lines(QProcess *p)
    {
        QStringList &seen = m_modules[p];
        // Output arrives in arbitrary pieces: "REA" followed by "DY\n" must give one line READY.
        // Decoding only whole lines also keeps a multi-byte UTF-8 character from being split.
        m_partial[p] += p->readAllStandardOutput();
        qsizetype end;
        while ((end = m_partial[p].indexOf('\n')) >= 0) {
            seen << QString::fromUtf8(m_partial[p].left(end));
            m_partial[p].remove(0, end + 1);
        }
        return seen;
    }

    // Lines stay in the list, so one that was written before the call counts as found at once.
    bool waitForLine(QProcess *p, const QString &line, int limitMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!lines(p).contains(line)) {
            if (clock.elapsed() > limitMs)
                return false;
            if (p->state() == QProcess::NotRunning) {
                // The module may have written its last lines just before it ended, so the output
                // is read once more.
                return lines(p).contains(line);
            }
            // Waits in short steps and runs the event loop between them, so handlers in this
            // process can answer the module meanwhile.
            p->waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
        return true;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QByteArray m_oldHome;
    QByteArray m_oldRuntime;
    std::vector<std::unique_ptr<QProcess>> m_owned;
    std::map<QProcess *, QStringList> m_modules;
    std::map<QProcess *, QByteArray> m_partial;
};
