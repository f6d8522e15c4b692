// Dravell's settings object as the result reader's context: a file in the communication
// folder is read for the open herd, logged in the herd register and copied to its folder.
#include "DravellTestSupport.h"

#include "GlobalsResultContext.h"
#include "ResultFileReader.h"

#include <QDir>

using namespace Dravell;

namespace {

QByteArray field(std::initializer_list<std::pair<int, const char *>> fields, int length = 0)
{
    QByteArray bytes(length, ' ');
    for (const auto &[pos, text] : fields) {
        const int end = pos - 1 + int(qstrlen(text));
        if (bytes.size() < end) bytes.append(QByteArray(end - bytes.size(), ' '));
        bytes.replace(pos - 1, int(qstrlen(text)), text);
    }
    return bytes + "\r\n";
}

using GlobalsResultContext = DravellHerdFixture;

TEST_F(GlobalsResultContext, ReadsTheOpenHerdsFileThroughTheSettingsObject)
{
    TGlobalsResultContext context(*globals, *suite.db);
    EXPECT_EQ(context.currentHerd(), Herd);
    EXPECT_TRUE(context.checkHeader());
    globals->CheckHeader = false;
    EXPECT_FALSE(context.checkHeader());

    const QByteArray bytes = field({{1, "101"}, {4, "07123456"}}, 130)
                             + field({{1, "012"}, {4, "07123456"}, {16, "2403"}, {20, "20240115"}, {28, "050"}, {254, "0000"}});
    TestSupport::writeFile(QDir(context.commDataPath()).filePath(QStringLiteral("b86ca2.dat")), bytes);

    // Opening a herd in the main window makes its folder; the copy of the file goes there.
    QDir().mkpath(HerdFolder(context.dataPath(), Herd));
    TDravMellRead reader(context);
    ASSERT_TRUE(reader.Execute()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(SqliteDb::selectValue(common(), QStringLiteral("SELECT count(*) FROM dv_b86012 WHERE IDBFORBES = 7123456")).toInt(), 1);
    EXPECT_EQ(SqliteDb::selectValue(common(), QStringLiteral("SELECT DAPROV FROM yr_besreg WHERE IDBESNR = ?"), {Herd}).toString(),
              QStringLiteral("2024-01-15"));
    EXPECT_EQ(QDir(HerdFolder(context.dataPath(), Herd)).entryList(QDir::Files).size(), 1);
}

} // namespace
