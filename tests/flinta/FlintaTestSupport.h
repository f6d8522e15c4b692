#pragma once
// A suite installation in temporary folders with Flinta's settings object and data module
// over it, and one herd (SE-123456 of association 7) whose database is open.
#include "core/HerdDatabasesTestSupport.h"

#include "Data.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "TavoDef.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

// Chooses an entry of a combo box as a farmer does: the list opened with F4, the entry
// reached with the arrow keys from the top and taken with Enter.
inline void ChooseInOpenList(QComboBox *combo, int row)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView *list = combo->view();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // The offscreen platform leaves the closed list the active window; a desktop gives the
    // activation back to the window, and the next step needs it there.
    combo->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(combo->window()))
        ADD_FAILURE() << "the window did not come back from the list";
}

class FlintaHerdFixture : public ::testing::Test {
protected:
    static constexpr int Association = 7;
    static constexpr int Herd = 123456;

    void SetUp() override
    {
        tavo = std::make_unique<TTavoGlobals>(apFlinta, suite.handler.get());
        globals = std::make_unique<Flinta::TGlobals>(*suite.db, *tavo);
        Flinta::Globals = globals.get();
        ASSERT_TRUE(AddBesSQLDatabase(*suite.db, Association, Herd, true, false, false, false, false, false,
                                      QString(), true))
            << boxes.texts().join(u'|').toStdString();
        ASSERT_TRUE(globals->SelectHerd(QString::number(Herd), false));
        data = std::make_unique<Flinta::TDataModule1>(*suite.db, *globals);
    }
    void TearDown() override
    {
        data.reset();
        Flinta::Globals = nullptr;
        globals.reset();
        tavo.reset();
    }

    QSqlDatabase herd() const { return suite.db->HerdConnection(); }
    QSqlDatabase common() const { return suite.db->CommonConnection(); }
    void exec(const QString &sql, const QVariantList &values = {}) { SqliteDb::exec(herd(), sql, values); }
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        return TestSupport::queryRows(herd(), sql, values);
    }
    // One animal of the herd register (association "SE", this herd).
    void addAnimal(int earNo, int barnNo, int sex, const QString &active = QStringLiteral("A"),
                   const QString &birth = QStringLiteral("2020-01-01"), const QString &name = QString())
    {
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                            " BEDJUR, KVKALV) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, 0)"),
             {Herd, earNo, sex, barnNo, active, birth, name});
    }

    TestSupport::MessageBoxRecorder boxes;
    HerdTest::Installation suite;
    std::unique_ptr<TTavoGlobals> tavo;
    std::unique_ptr<Flinta::TGlobals> globals;
    std::unique_ptr<Flinta::TDataModule1> data;
};

inline QDate D(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
