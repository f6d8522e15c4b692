/*
 * Builds the objects in order of dependence, creates and opens the herd, and takes them down in
 * reverse, so that each test starts from a fresh installation; a derived fixture that overrides
 * SetUp must call this one first.
 */
#pragma once
// A suite installation in temporary folders with Dravell's settings object over it, and
// one herd (07-123456) whose database is open on the herd connection.
#include "core/HerdDatabasesTestSupport.h"

#include "Globals.h"
#include "HerdDatabases.h"
#include "TavoDef.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QSqlError>

using namespace Dravell;

class DravellHerdFixture : public ::testing::Test {
protected:
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    void SetUp() override
    {
        tavo = std::make_unique<TTavoGlobals>(apDravell, suite.handler.get());
        DbGlobals = suite.db.get();
        globals = std::make_unique<TGlobals>(*suite.db, *tavo);
        // A refusal may show itself as a message box, so the recorded texts go into the failure
        // message.
        ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, Herd, true, true, false, true, false, false, QString(), true))
            << boxes.texts().join(u'|').toStdString();
        ASSERT_TRUE(globals->OpenHerd(Association, Herd, true));
    }
    void TearDown() override
    {
        // The settings object was built on tavo and suite.db, so it goes first; DbGlobals is a
        // plain pointer into suite and is cleared before suite is destroyed.
        globals.reset();
        DbGlobals = nullptr;
        tavo.reset();
    }

    QSqlDatabase herd() const { return suite.db->HerdConnection(); }
    QSqlDatabase common() const { return suite.db->CommonConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        return TestSupport::queryRows(herd(), sql, values);
    }

    TestSupport::MessageBoxRecorder boxes;
    HerdTest::Installation suite;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<TGlobals> globals;
};

inline QDate D(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
