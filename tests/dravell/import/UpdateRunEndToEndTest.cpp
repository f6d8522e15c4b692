// A result file read by the reader into the staging tables and applied to the herd by
// the update run, in one process.
#include "DravellTestSupport.h"

#include "GlobalsResultContext.h"
#include "HerdDatabases.h"
#include "ResultFileReader.h"
#include "SqliteDb.h"
#include "UpdateRun.h"
#include "UpdateRunFile.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Dravell;

namespace {

// The program's view for the reader, with the header checked and a communication folder
// of the test's own; the reader keeps a copy of the file in the herd's folder.
class ReadContext : public TGlobalsResultContext {
public:
    explicit ReadContext(TGlobals &globals) : TGlobalsResultContext(globals, globals.Db())
    {
        QDir().mkpath(HerdFolder(dataPath(), globals.BesNr));
    }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_comm.path(); }

private:
    QTemporaryDir m_comm;
};

using UpdateRunEndToEndTest = DravellHerdFixture;

TEST_F(UpdateRunEndToEndTest, AReadFileIsAppliedToTheHerd)
{
    ReadContext context(*globals);
    const QString file = QDir(context.commDataPath()).filePath(QStringLiteral("b86ca2.dat"));
    TestSupport::writeFile(file, UpdateRunFile::Generate(40));
    TDravMellRead reader(context);
    reader.FileName = file;
    ASSERT_TRUE(reader.Execute()) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(globals->ReloadHerd());
    EXPECT_TRUE(globals->KdImport);
    boxes.clear();

    TUpdateRun update(*globals, herd(), common());
    ASSERT_TRUE(update.Execute()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(update.FileTestNo, 202503);
    EXPECT_EQ(update.FileTestDate, D("2025-11-12"));
    EXPECT_EQ(update.PrevTestDate, D("2025-10-12"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // Every cow is in the herd with the register's category; cow 20 left after the test. The
    // current yield is the test-day record's of the file's test, which is applied after the summary.
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(KDHKAT = 1), SUM(KDMAN = 0) FROM dv_indakt"), QStringList{"40|40|40"});
    EXPECT_EQ(rows("SELECT DAKALV, ANLAKT, VIKGMJK, KDDRSTAT, DAINSBET FROM dv_indakt WHERE IDFODID = '071234560001202'"),
              QStringList{"2025-09-01|3|28.1|1|2025-10-20"});
    EXPECT_EQ(rows("SELECT DAUTG FROM dv_indakt WHERE IDFODID = '071234560020202'"), QStringList{"2025-11-15"});
    // A year of test days per cow and of the herd.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indpmfod"), QStringList{"480"});
    EXPECT_EQ(rows("SELECT COUNT(*), MAX(IDPNR) FROM dv_bespm"), QStringList{"12|202503"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indsjukd"), QStringList{"10"});

    EXPECT_FALSE(globals->KdImport);
    EXPECT_EQ(globals->DaAndring, QDate::currentDate());
    int staged = 0;
    for (const char *table : {"dv_b86002", "dv_b86007", "dv_b86010", "dv_b86012", "dv_b86503"})
        staged += SqliteDb::selectValue(common(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    EXPECT_EQ(staged, 0);
}

} // namespace
