// The "/INL:" import end to end in one process: a herd with the user's own registrations,
// the fixture b86ca2.dat in a temporary data folder, the reader and the update dialog
// answered through the test's seams, and the herd database afterwards compared with its
// golden dump.
#include "DravellTestSupport.h"
#include "GoldenSupport.h"

#include "DravUppd.h"
#include "ImportUnattended.h"
#include "SqliteDb.h"
#include "ZelSetFrm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

class ImportUnattendedGoldenTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Cow 2 calved by the user ten days after the service's calving (a deviation);
        // cow 4 has a service of the user before the file's earliest event, which stays; a
        // heifer the user keeps alone (KDMAN 2) and a delivered cow the file no longer
        // holds, gone long ago.
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT) VALUES "
             "('071234560002202', 2, 0, '2020-03-15', '2025-09-11', 3, 1), "
             "('071234560004202', 4, 0, '2020-03-15', '2024-09-01', 2, 1), "
             "('071234560077232', 77, 2, '2023-05-01', NULL, 0, 3)");
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT, DAUTG) VALUES "
             "('071234560050192', 50, 0, '2019-02-01', '2023-01-10', 2, 1, '2024-06-01')");
        exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES "
             "('071234560004202', 1, '2024-11-20', 'User'), ('071234560004202', 2, '2024-09-01', 'User')");
        exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202502, '2025-10-14')");
        // As the start-up leaves it: the herd's identity only, no herd database open.
        ASSERT_TRUE(suite.db->CloseHerdDb());
        ASSERT_TRUE(globals->SetHerd(Association, Herd, QString(), QString(), QDate(), QDate(), false));

        QObject::connect(&m_answer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *d = qobject_cast<TDravUppdDlg *>(w)) {
                if (d->Finished() && d->OKBtn->isVisible()) {
                    m_seen << QStringLiteral("update");
                    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                }
            } else if (auto *setup = qobject_cast<TZelSetupForm *>(w)) {
                // The deviation list's print set-up: nobody is there to print it.
                m_seen << QStringLiteral("setup");
                setup->reject();
            }
        });
        m_answer.start(20);
    }

    QStringList m_seen;

private:
    QTimer m_answer;
};

TEST_F(ImportUnattendedGoldenTest, TheFixtureFileLeavesTheHerdAsTheGoldenDump)
{
    const QString file = UnattendedImportFile(*globals);
    ASSERT_TRUE(QFile::copy(Golden::path(QStringLiteral("b86ca2.dat")), file));

    ASSERT_EQ(RunUnattendedImport(*globals, file), 0) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(m_seen, (QStringList{"setup", "update"}));

    const QStringList tables{"dv_indakt",  "dv_indpmfod", "dv_indpmaar",    "dv_bespm",    "dv_bespmaar", "dv_indhaend",
                             "dv_indkalv", "dv_indsjukd", "dv_indinsbetdr", "dv_besvar",   "dv_besupp"};
    QStringList dump = Golden::tableDump(suite.db->HerdConnection(), tables);
    // The herd's row of the common database: the change date and the import mark.
    QSqlQuery q(suite.db->CommonConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DAANDRING, KDIMPORT FROM yr_besreg WHERE IDFORNR = 7 AND IDBESNR = 123456")));
    ASSERT_TRUE(q.next());
    dump << QStringLiteral("yr_besreg: DAANDRING=%1|KDIMPORT=%2")
                .arg(q.value(0).toDate() == QDate::currentDate() ? QStringLiteral("<nu>") : q.value(0).toString(),
                     q.value(1).toString());
    Golden::expectLines(QStringLiteral("unattended-import-herd.txt"), dump);

    // Nothing of the file waits in the staging tables.
    for (const char *table : {"dv_b86002", "dv_b86003", "dv_b86006", "dv_b86007", "dv_b86009", "dv_b86010",
                              "dv_b86012", "dv_b86021", "dv_b86050", "dv_b86503"})
        EXPECT_EQ(SqliteDb::selectValue(suite.db->CommonConnection(),
                                        QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                      .toInt(),
                  0)
            << table;
}

} // namespace
