#pragma once
// A Ferbo installation in temporary folders: the suite's installation of the shared
// tests, Ferbo's settings objects over it, and one herd (SE-012345 of association 7) with
// its database made by the real schema scripts and its rows in the herd and member
// registers.
#include "core/HerdDatabasesTestSupport.h"
#include "TestSupport.h"

#include "FerboGlobals.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "TavoDef.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace FerboTest {

inline constexpr int kAssociation = 7;
inline constexpr int kHerd = 12345;

class FerboInstallation : public HerdTest::Installation {
public:
    FerboInstallation()
    {
        tavo = std::make_unique<TTavoGlobals>(apFerbo, handler.get(), QStringLiteral("6.36"));
        tavo->ShowTextList = nullptr;
        TavoGlobals = tavo.get();
        globals = std::make_unique<Ferbo::TGlobals>(*db, *tavo);
        m_previousServices = Host::SetServices(globals.get());
    }
    ~FerboInstallation()
    {
        Host::SetServices(m_previousServices);
        globals.reset();
        TavoGlobals = nullptr;
        tavo.reset();
    }

    // Registers a herd for the programs and makes its database; true on success.
    bool addHerd(int association = kAssociation, int herd = kHerd)
    {
        return AddBesSQLDatabase(*db, association, herd, true, true, false, false, false, false, QString(), true);
    }
    // Registers the fixture herd and makes it current in Ferbo's settings object.
    void openHerd()
    {
        ASSERT_TRUE(addHerd());
        ASSERT_TRUE(globals->SelectHerd(QString::number(kHerd), false));
    }
    QSqlDatabase common() const { return db->CommonConnection(); }
    QSqlDatabase herd() const { return db->HerdConnection(); }
    void exec(const QSqlDatabase &connection, const QString &sql, const QVariantList &values = {})
    {
        SqliteDb::exec(connection, sql, values);
    }

    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Ferbo::TGlobals> globals;

private:
    Host::Services *m_previousServices = nullptr;
};

// The rows of a query, each as its values joined by "|" (null as empty); a statement that
// fails fails the test.
inline QStringList QueryRows(const QSqlDatabase &db, const QString &sql)
{
    return TestSupport::queryRows(db, sql, {}, QString());
}

} // namespace FerboTest
