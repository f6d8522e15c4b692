/*
 * Builds a complete installation around each test and takes it down again. SetUp goes from the
 * general to the particular: the suite's settings, Ulmora's settings on top of them, the dialog
 * services, the herd database, and last the data module, which needs the herd selected. TearDown
 * goes the opposite way. In between, tests write and read the herd's database with plain SQL
 * through the helpers, all of which use the one herd connection.
 */
#pragma once
// A suite installation in temporary folders with Ulmora's settings object and data module
// over it, and one herd (07-123456) whose database is open on the herd connection.
#include "common/HerdDatabasesTestSupport.h"

#include "FdmUlmor.h"
#include "HerdDatabases.h"
#include "TavoDef.h"
#include "TestSupport.h"
#include "UlmGlobals.h"
#include "YnkBer.h"

#include <QSqlError>

#include <gtest/gtest.h>

class UlmoraHerdFixture : public ::testing::Test {
protected:
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    // The herd's schemes: milk production, recording, H-recording, insemination, meat
    // production, meat scheme.
    virtual std::array<bool, 6> schemes() const { return {true, true, false, false, false, false}; }

    void SetUp() override
    {
        // The settings objects are given references to one another and to the suite's database, so
        // this order of creation cannot be changed.
        tavo = std::make_unique<TTavoGlobals>(apUlmorat, suite.handler.get());
        globals = std::make_unique<Ulmora::TGlobals>(*suite.db, *tavo);
        // The shared dialogs reach the program through its services.
        m_previousServices = Host::SetServices(globals.get());
        const auto s = schemes();
        // When the herd cannot be created, the recorded message boxes tell why, so their texts are
        // added to the failure.
        ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, Herd, s[0], s[1], s[2], s[3], s[4], s[5], QString(), true))
            << boxes.texts().join(u'|').toStdString();
        ASSERT_TRUE(globals->SelectHerd(Herd, true));
        dmu = std::make_unique<Ulmora::TDMU>(*suite.db, *globals);
    }
    void TearDown() override
    {
        dmu.reset();
        // The services point at the globals object, so the earlier services are put back before
        // that object is destroyed.
        Host::SetServices(m_previousServices);
        globals.reset();
        tavo.reset();
    }

    QSqlDatabase herd() const { return suite.db->HerdConnection(); }
    QSqlDatabase common() const { return suite.db->CommonConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return SqliteDb::selectValue(herd(), sql, values); }
    // Gives one string per row with the columns joined by "|", as in "3|NULL". A null is written
    // as NULL, which keeps it apart from an empty text.
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(herd());
        q.prepare(sql);
        for (const QVariant &v : values) q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cols.join(u'|');
        }
        return out;
    }
    // A journal row of an animal of country SE, herd 123456.
    void journal(int number, int ear, const char *side, const char *category, const char *date, int visible = 1,
                 int sex = 2, int year = 2020)
    {
        // The number serves both as the event's number and as its number on the page.
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, "
                            "KDKOEN, IDFAAR, KDKATJ, IDKONTSIFF) VALUES (?, ?, ?, ?, ?, 'SE', 123456, ?, ?, ?, ?, 4)"),
             {number, QString::fromLatin1(side), number, visible, QString::fromLatin1(date), ear, sex, year,
              QString::fromUtf8(category)});
    }

    TestSupport::MessageBoxRecorder boxes;
    HerdTest::Installation suite;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Ulmora::TGlobals> globals;
    std::unique_ptr<Ulmora::TDMU> dmu;
    Host::Services *m_previousServices = nullptr;
};

// A text that is not an ISO date gives an invalid QDate.
inline QDate D(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
