/*
 * Checks the array of index definitions that InitSqlIndexes fills, and the lookups that search it
 * by table, by index name and by field list. Every test fills an array of its own, so the tests
 * share no state and can run in any order. An entry with an empty table name is a free place: the
 * loops skip or reject it, and no lookup may answer with it. The lookups ignore case, while the
 * stored texts are upper case.
 */
#include "SqlIndexCatalog.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TSqlIndexArray catalogue()
{
    TSqlIndexArray indexes;
    InitSqlIndexes(indexes);
    return indexes;
}

// Looks through the whole array and does not stop at the first free place, so entries behind a gap
// are counted too. That there is no gap is checked separately, entry by entry.
int usedEntries(const TSqlIndexArray &indexes)
{
    int n = 0;
    for (const TSqlIndex &e : indexes)
        if (!e.TableName.isEmpty()) ++n;
    return n;
}

} // namespace

TEST(SqlIndexCatalog, HoldsThreeHundredUpperCaseEntriesForNinetySevenNames)
{
    TSqlIndexArray indexes;
    // Place 0 would be overwritten by the filling anyway, but place 300 lies just after the last
    // filled entry. Only a real clearing of the array makes it empty again.
    indexes[0] = TSqlIndex{QStringLiteral("OLD"), QStringLiteral("X"), QStringLiteral("X")};
    indexes[300] = TSqlIndex{QStringLiteral("OLD"), QStringLiteral("Y"), QStringLiteral("Y")};
    InitSqlIndexes(indexes); // starts from an empty array
    EXPECT_EQ(usedEntries(indexes), 300);
    EXPECT_TRUE(indexes[300].TableName.isEmpty()); // the free place stays free
    QSet<QString> tables;
    for (int i = 0; i < 300; ++i) {
        const TSqlIndex &e = indexes[i];
        ASSERT_FALSE(e.TableName.isEmpty()) << i; // no gap before the end
        EXPECT_FALSE(e.IndexName.isEmpty()) << i;
        EXPECT_FALSE(e.Fields.isEmpty()) << i;
        EXPECT_EQ(e.TableName, e.TableName.toUpper()) << i;
        EXPECT_EQ(e.IndexName, e.IndexName.toUpper()) << i;
        EXPECT_EQ(e.Fields, e.Fields.toUpper()) << i;
        EXPECT_TRUE(e.TableName.startsWith(QLatin1String("YR_")) || e.TableName.startsWith(QLatin1String("UM_"))
                    || e.TableName.startsWith(QLatin1String("DV_")))
            << e.TableName.toStdString();
        // Fields are joined by a bare semicolon, as in DAHAND DESC;IDLOPNR. A space may stand only
        // inside a field, before a word such as DESC.
        EXPECT_FALSE(e.Fields.contains(QLatin1String("; "))) << e.Fields.toStdString();
        tables.insert(e.TableName);
    }
    EXPECT_EQ(tables.size(), 97);
}

TEST(SqlIndexCatalog, OnlyUmPmindRepeatsAnIndexName)
{
    const TSqlIndexArray indexes = catalogue();
    QSet<QString> seen;
    QStringList repeated;
    for (const TSqlIndex &e : indexes) {
        if (e.TableName.isEmpty()) continue;
        // The table is part of the key, so PRIMARY under two different tables is no repeat. The
        // first sighting only goes into the set and each later one is listed, so a list with one
        // element means that exactly one pair occurs twice.
        const QString key = e.TableName + QLatin1Char('.') + e.IndexName;
        if (seen.contains(key)) repeated << key;
        seen.insert(key);
    }
    EXPECT_EQ(repeated, QStringList{QStringLiteral("UM_PMIND.PRIMARY")});
    EXPECT_EQ(SqlIndexNames(indexes, QStringLiteral("um_pmind")),
              (QStringList{QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY")}));
    // The two entries stand around the one of UM_PMBES.
    int first = -1;
    for (int i = 0; i < SqlIndexCapacity && first < 0; ++i)
        if (indexes[i].TableName == QLatin1String("UM_PMIND")) first = i;
    // If the table is not found, first is still -1, and the test must stop here before it is used
    // as a position.
    ASSERT_GE(first, 0);
    EXPECT_EQ(indexes[first + 1].TableName, QStringLiteral("UM_PMBES"));
    EXPECT_EQ(indexes[first + 2].TableName, QStringLiteral("UM_PMIND"));
    EXPECT_EQ(indexes[first + 2].Fields, QStringLiteral("DAHAND DESC;IDLOPNR"));
}

TEST(SqlIndexCatalog, EntriesPerTable)
{
    const TSqlIndexArray indexes = catalogue();
    // DV_SRAPPHUV lacks one D of DV_SRAPPDHUV and must give no names, so a table name has to match
    // as a whole.
    const struct { const char *table; int count; } cases[] = {
        {"YR_BESREG", 3}, {"YR_HARST", 13}, {"YR_JOURNAL", 18}, {"YR_LSB", 12}, {"YR_TJUR", 11},
        {"YR_BETINSDR", 7}, {"DV_INDAKT", 14}, {"UM_PMIND", 2}, {"UM_PMBES", 1}, {"DV_B86009", 3},
        {"DV_SRAPPDHUV", 1}, {"DV_SRAPPHUV", 0}, {"NO_SUCH_TABLE", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlIndexNames(indexes, QString::fromLatin1(c.table)).size(), c.count) << c.table;
}

TEST(SqlIndexCatalog, ViewsCarryTheEntriesOfTheirTables)
{
    const TSqlIndexArray indexes = catalogue();
    const struct { const char *view, *table; } pairs[] = {
        {"YR_VIEW_HARST", "YR_HARST"}, {"YR_VIEW_JOURNAL", "YR_JOURNAL"}, {"DV_VIEW_INDPM2", "DV_INDAKT"}};
    for (const auto &p : pairs) {
        const QString view = QString::fromLatin1(p.view), table = QString::fromLatin1(p.table);
        const QStringList names = SqlIndexNames(indexes, table);
        // Two empty lists would compare equal, so without this check a table that lost its entries
        // would still pass.
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(SqlIndexNames(indexes, view), names) << p.view;
        EXPECT_EQ(SqlIndexFieldsList(indexes, view, names), SqlIndexFieldsList(indexes, table, names)) << p.view;
    }
}

TEST(SqlIndexCatalog, EveryEntryResolvesForItsTableInAnyCase)
{
    const TSqlIndexArray indexes = catalogue();
    for (const TSqlIndex &e : indexes) {
        if (e.TableName.isEmpty()) continue;
        // UM_PMIND.PRIMARY stands twice in the array, but a lookup by name gives one answer. The
        // comparison holds for both entries only because they carry the same fields.
        EXPECT_EQ(SqlIndexFields(indexes, e.TableName.toLower(), e.IndexName.toLower()), e.Fields)
            << e.TableName.toStdString() << "." << e.IndexName.toStdString();
        // By fields the first entry of the table with that list answers; its list is the same.
        const QString name = SqlIndexNameByFields(indexes, e.TableName.toLower(), e.Fields.toLower());
        EXPECT_EQ(SqlIndexFields(indexes, e.TableName, name), e.Fields) << e.Fields.toStdString();
    }
}

TEST(SqlIndexCatalog, FreeEntriesNeverMatch)
{
    const TSqlIndexArray indexes = catalogue();
    // A free place has an empty table name, which equals an empty search text. The lookups must
    // therefore rule out free places themselves, or these calls would find them.
    EXPECT_TRUE(SqlIndexNames(indexes, QString()).isEmpty());
    EXPECT_TRUE(SqlSingleFieldIndexNames(indexes, QString()).isEmpty());
    EXPECT_TRUE(SqlIndexFields(indexes, QString(), QString()).isEmpty());
    EXPECT_TRUE(SqlIndexNameByFields(indexes, QString(), QString()).isEmpty());
}

TEST(SqlIndexCatalog, NamesWithSpecialCharacters)
{
    const TSqlIndexArray indexes = catalogue();
    // Characters such as ~, ^, / and - are ordinary parts of an index name, and the lookup must
    // compare them as they stand.
    const struct { const char *table, *index, *fields; } cases[] = {
        {"dv_indakt", "plats~", "PTSNR"},
        {"dv_indakt", "idfodid^", "IDFODID"},
        {"dv_indakt", "ins/bet", "DAINSBET;IDBONR"},
        {"dv_indpmaar", "fid-konaar", "IDFODID;IDKONAAR"},
        {"um_profdef", "default", "KDDEFAULT;BENAMN CIS"},
        {"yr_journal", "primary_key", "IDNRHAND"},
        {"yr_rappdef", "secondary", "IDGROUP;IDREPORT;IDSELECTED"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlIndexFields(indexes, QString::fromLatin1(c.table), QString::fromLatin1(c.index)),
                  QString::fromLatin1(c.fields))
            << c.table << "." << c.index;
}
