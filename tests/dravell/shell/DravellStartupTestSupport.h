#pragma once
// Dravell's start on temporary folders: home, runtime, program (with the schema scripts
// and a tavoinst.ini naming the data folder) and data folders of the test's own.
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Dravell;

class DravellStartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldAppName = QCoreApplication::applicationName();
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
    }
    void TearDown() override
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        QCoreApplication::setApplicationName(m_oldAppName); // the start names the program
        qputenv("HOME", m_oldHome);
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    QString dataFile(const QString &name) const { return m_data.filePath(name); }
    // The environment of a copy of the real program started by the test: the test's home
    // and runtime folders, no screen.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    TestSupport::MessageBoxRecorder boxes;
    QTemporaryDir m_home, m_runtime, m_program, m_data;
    QByteArray m_oldHome, m_oldRuntime;
    QString m_oldAppName;
};
