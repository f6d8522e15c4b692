// The animal identity of the staging rows, per table, in code and as an SQL expression.
#include "DravellTestSupport.h"

#include "SqliteDb.h"
#include "StagingIds.h"

using namespace Dravell;

namespace {

using UpdateRunStagingIdsTest = DravellHerdFixture;

TEST_F(UpdateRunStagingIdsTest, EachTableNamesItsPartsAndTheSqlGivesTheSameIdentity)
{
    struct Case {
        const char *table;
        const char *expected;
    };
    // One row with every part column: association 7, herd 123456, number 12, birth year
    // 20, KDKOEN 1 and IDKOEN 2.
    const Case cases[] = {
        {"dv_b86002", "071234560012201"}, {"dv_b86006", "071234560012201"}, {"dv_b86007", "071234560012201"},
        {"dv_b86009", "071234560012201"}, {"dv_b86060", "071234560012201"},
        {"dv_b86003", "071234560012202"},  // sex from IDKOEN
        {"dv_b86010", "071234560012202"},  // always a female
        {"dv_b86021", "001234560012201"},  // no association
        {"dv_b86012", ""}, {"dv_b86050", ""}, {"dv_b86295", ""}, {"dv_b86296", ""}, {"dv_b86503", ""},
    };
    const QVariantMap row{{"IDFOR", 7}, {"idbes", 123456.0}, {"IDONR", 12}, {"IDFAAR", 20}, {"KDKOEN", 1}, {"IDKOEN", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        EXPECT_EQ(StagingIds::StagingFodId(table, row), QString::fromLatin1(c.expected));
        EXPECT_EQ(StagingIds::HasStagingFodId(table), *c.expected != 0);
        const QString sql = StagingIds::StagingFodIdSql(table);
        if (sql.isEmpty())
            continue;
        // The same parts stored in the table give the same identity through SQL.
        QStringList columns{"IDBFORBES", "IDBES", "IDONR", "IDFAAR"};
        QVariantList values{7123456, 123456.0, 12, 20};
        if (table != u"dv_b86021") {
            columns << "IDFOR";
            values << 7;
        }
        if (table == u"dv_b86003") {
            columns << "IDKOEN";
            values << 2;
        } else if (table != u"dv_b86010") {
            columns << "KDKOEN";
            values << 1;
        }
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM %1").arg(table));
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                           .arg(table, columns.join(u','), QStringLiteral(", ?").repeated(columns.size() - 1)),
                       values);
        EXPECT_EQ(SqliteDb::selectValue(common(), QStringLiteral("SELECT %1 FROM %2").arg(sql, table)).toString(),
                  QString::fromLatin1(c.expected));
    }
    // Missing parts count as zeros.
    EXPECT_EQ(StagingIds::StagingFodId(QStringLiteral("dv_b86010"), QVariantMap{{"IDONR", 5}}), "000000000005002");
}

} // namespace
