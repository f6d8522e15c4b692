#pragma once
// The folders of a Ferbo started by a test: a home and a runtime folder of the test's own
// (the program's single-instance lock lies there, so tests running side by side do not
// take each other for a copy), a program folder with tavoinst.ini and the schema scripts,
// and a data folder with tavo.ini. The environment is put back when it goes.
#include "SourceTree.h"
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace FerboTest {

class OwnProgramFolders {
public:
    OwnProgramFolders()
    {
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        TestSupport::writeFile(m_data.filePath(QStringLiteral("tavo.ini")),
                               "[Debug]\r\nDisableMessages=1\r\n[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
    }
    ~OwnProgramFolders()
    {
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        if (m_oldRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    OwnProgramFolders(const OwnProgramFolders &) = delete;
    OwnProgramFolders &operator=(const OwnProgramFolders &) = delete;

private:
    QTemporaryDir m_home, m_runtime, m_program, m_data;
    QByteArray m_oldHome, m_oldRuntime;
};

} // namespace FerboTest
