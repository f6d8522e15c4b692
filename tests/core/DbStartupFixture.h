#pragma once
// A program folder with the schema scripts, a data folder with its database folder, the
// message handler and the database object over them, the message boxes and the
// information window recorded.
#include "DbDef.h"
#include "DbStartup.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class DbStartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid() && m_program.isValid() && m_data.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        writeInstIni();
        const QDir sql(SourceTreePath(QStringLiteral("sql")));
        for (const QString &name : sql.entryList({QStringLiteral("*.sql")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(sql.filePath(name), programFile(name))) << name.toStdString();
        m_handler = std::make_unique<TZelTaVoMsgHandler>();
        ASSERT_TRUE(m_handler->ErrorText.isEmpty()) << m_handler->ErrorText.toStdString();
        ZelTaVoMsgHandler = m_handler.get();
        dbGlobals = std::make_unique<TDbGlobals>();
        m_previousInfo = SetDbInfoWindow(
            {[this](const QString &caption, const QString &text) { info << caption + QLatin1Char('|') + text; },
             [this] { info << QStringLiteral("hide"); }});
    }

    void TearDown() override
    {
        dbGlobals.reset();
        for (const QString &name : m_connections) QSqlDatabase::removeDatabase(name);
        SetDbInfoWindow(m_previousInfo);
        ZelTaVoMsgHandler = nullptr;
        m_handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }

    // tavoinst.ini with the test's data folder and further lines of [Sökvägar].
    void writeInstIni(const QByteArray &pathLines = QByteArray())
    {
        TestSupport::writeFile(programFile(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n" + pathLines);
    }

    QString programFile(const QString &name) const { return m_program.filePath(name); }
    QString dataFolder() const { return m_data.path(); }
    QString databaseFolder() const { return dbGlobals->DatabaseFolder(); }
    QString databaseFile(const QString &name) const { return SqliteDb::filePath(databaseFolder(), name); }

    // Makes a database in the database folder from a script, the way the older releases
    // or the creation scripts left it, and lets go of it again.
    void makeDatabase(const QString &name, const QString &scriptFile)
    {
        QDir().mkpath(databaseFolder());
        {
            QSqlDatabase db = SqliteDb::open(QStringLiteral("fixture.make"), databaseFile(name), true);
            SqliteDb::beginImmediate(db);
            RunSqlScript(db, ReadSqlScriptFile(scriptFile));
            SqliteDb::commit(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture.make"));
    }

    // A connection of the test's own to a database of the database folder.
    QSqlDatabase look(const QString &name)
    {
        const QString connection = QStringLiteral("fixture.look.") + name;
        m_connections << connection;
        return SqliteDb::open(connection, databaseFile(name), false);
    }

    static QString version(const QSqlDatabase &db)
    {
        return SqliteDb::selectValue(db, QStringLiteral("SELECT result FROM main.GetDBVersion")).toString();
    }

    static QString fixtureScript(const char *name)
    {
        return TestSupport::fixture(QStringLiteral("schema/") + QString::fromLatin1(name));
    }

    TestSupport::MessageBoxRecorder boxes;
    QStringList info;
    std::unique_ptr<TDbGlobals> dbGlobals;

private:
    QTemporaryDir m_home, m_program, m_data;
    QByteArray m_oldHome;
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    DbInfoWindow m_previousInfo;
    QStringList m_connections;
};
