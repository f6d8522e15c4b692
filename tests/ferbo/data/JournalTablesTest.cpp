// The barn journal's three tables on a fresh herd database: their columns and types, the
// named sort orders and the indexes that serve them, the categories, the number series of
// the journal and an animal's latest event.
#include "FerboTestSupport.h"

#include "DataSetTable.h"
#include "FerboData.h"
#include "JournalTables.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace FerboTest;

namespace {

class JournalTables : public ::testing::Test {
protected:
    void SetUp() override { inst.openHerd(); }
    // name type, name type, ... as the table declares them, in order.
    QStringList declaredColumns(const QString &table)
    {
        QSqlQuery query(inst.herd());
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        QStringList columns;
        // Columns 1 and 2 of table_info are the name and the declared type. Both are raised to
        // upper case, so the letter case used when the table was created makes no difference.
        while (query.next())
            columns << query.value(1).toString().toUpper() + u' ' + query.value(2).toString().toUpper();
        return columns;
    }
    FerboInstallation inst;
    TestSupport::MessageBoxRecorder boxes;
};

// text(n) VARCHAR(n), number FLOAT (whole numbers), small SMALLINT, boolean, date, memo TEXT.
const char *const kHarst =
    "IDFOR VARCHAR(2)|IDBES FLOAT|IDONR SMALLINT|KDKOEN SMALLINT|IDFAAR SMALLINT|IDBONR SMALLINT|IDLAND VARCHAR(3)|"
    "KDURSPR VARCHAR(2)|IDBOSPL SMALLINT|KDSTAMK VARCHAR(1)|IDSTAM FLOAT|BEDJUR VARCHAR(30)|KDHKAT SMALLINT|"
    "KDAKTIV VARCHAR(1)|KDUTGH SMALLINT|KDUTGB1 SMALLINT|KDUTGB2 SMALLINT|DAUTGANG DATE|DAINGANG DATE|"
    "KDDJURTYP SMALLINT|KVKALV SMALLINT|KDMJOLKPR BOOLEAN|KDKOTTPR BOOLEAN|KDRASD1 SMALLINT|KDRASD2 SMALLINT|"
    "DAFOED DATE|DASENKALVN DATE|IDFORM VARCHAR(2)|IDBESM FLOAT|IDONRM SMALLINT|IDFAARM SMALLINT|IDBONRM SMALLINT|"
    "IDLANDM VARCHAR(3)|KDSTAMKM VARCHAR(1)|IDSTAMKM FLOAT|KDRASD1M SMALLINT|KDRASD2M SMALLINT|IDFORF VARCHAR(2)|"
    "IDBESF FLOAT|IDONRF SMALLINT|IDFAARF SMALLINT|IDLANDF VARCHAR(3)|IDSTAMF FLOAT|KDRASD1F SMALLINT|"
    "KDRASD2F SMALLINT|DAUPPDAT DATE|IDFORMF VARCHAR(2)|IDBESMF FLOAT|IDONRMF SMALLINT|KDETAMKO VARCHAR(1)|"
    "IDFAARMF SMALLINT|IDLANDMF VARCHAR(3)|IDSTAMMF FLOAT|KDRAS1MF SMALLINT|KDRAS2MF SMALLINT|IDTJC SMALLINT|"
    "IDKODNR SMALLINT|BETJURNAMN VARCHAR(12)|BEDJURL VARCHAR(40)|DAHORNST DATE|KDHORNST VARCHAR(1)";
// Unlike kHarst, this list has IDBES without a land or name beside it: a journal row holds the
// animal's identity and barn number, not its descriptive data.
const char *const kJournal =
    "IDNRHAND FLOAT|IDSIDA VARCHAR(1)|IDNRSIDA FLOAT|LOPNRSIDA SMALLINT|IDNRVISA FLOAT|DAHAND DATE|"
    "IDFOR VARCHAR(2)|IDBES FLOAT|IDKONTSIFF SMALLINT|KDKATJ VARCHAR(3)|BEMOTTLEV TEXT|BETRANSP TEXT|DABOKF DATE|"
    "DAANDR DATE|IDONR SMALLINT|IDBONR SMALLINT|KDKOEN SMALLINT|IDFAAR SMALLINT|KDID SMALLINT|IDBESML FLOAT|"
    "KDEJSVE BOOLEAN|IDINRAPP VARCHAR(10)|KDUTGH SMALLINT|KDUTGB1 SMALLINT|KDUTGB2 SMALLINT";
// IDBESM and IDONRM are text here, VARCHAR(8) and VARCHAR(4), whereas yr_harst declares them as
// FLOAT and SMALLINT. Code that carries these values between the two tables has to expect both
// forms.
const char *const kKalvning =
    "IDBONRM SMALLINT|DAKALVN DATE|IDKALVNR SMALLINT|IDKOERA SMALLINT|KDKOEN SMALLINT|IDFORM VARCHAR(2)|"
    "IDBESM VARCHAR(8)|IDONRM VARCHAR(4)|IDFAARM SMALLINT|KDFLOSS SMALLINT|KDFLOSSK SMALLINT|KDKANV SMALLINT|"
    "IDFAAR SMALLINT|KDURSPR VARCHAR(2)|DAUPPDAT DATE|IDFORF VARCHAR(2)|IDBESF FLOAT|IDONRF SMALLINT|"
    "IDFAARF SMALLINT|IDLANDF VARCHAR(3)|KDRASD1F SMALLINT|KDRASD2F SMALLINT|KDID SMALLINT";

TEST_F(JournalTables, ColumnsAndTypes)
{
    const std::pair<const char *, const char *> tables[] = {
        {"yr_harst", kHarst}, {"yr_journal", kJournal}, {"yr_kalvning", kKalvning}};
    // The joined text is compared as a whole, so a column that is added, missing, moved or given
    // another type fails the table, not just a wrong name.
    for (const auto &[table, columns] : tables)
        EXPECT_EQ(declaredColumns(QString::fromLatin1(table)).join(u'|'), QString::fromLatin1(columns)) << table;
}

// Every sort order of the three tables: the catalogue gives its fields, and an index of
// the herd database serves the order without a sort of its own.
TEST_F(JournalTables, SortOrdersResolveAndAreServedByAnIndex)
{
    // The fields are written in the data set's notation: separated by semicolons, with DESC for
    // falling order and CIS for a comparison that ignores case.
    struct Order {
        const char *table, *name, *fields;
    };
    // Names can share their fields and still be separate orders: FULLSTID and IND list the same
    // five columns of yr_harst but lead with different ones, and DAFOED and AALDER differ just in
    // direction. Each therefore needs an index that suits its own leading terms.
    const Order orders[] = {
        {"yr_harst", "DAFOED", "DAFOED;IDBONR;KDKOEN"}, {"yr_harst", "AALDER", "DAFOED DESC;IDBONR;KDKOEN"},
        {"yr_harst", "DASENKALVN", "DASENKALVN DESC;IDBONR"}, {"yr_harst", "DAUTGANG", "DAUTGANG;IDBONR;KDKOEN"},
        {"yr_harst", "DAUTGANGB", "DAUTGANG DESC;IDBONR;KDKOEN"},
        {"yr_harst", "FULLSTID", "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"}, {"yr_harst", "IDBONR", "IDBONR;KDKOEN"},
        {"yr_harst", "IDONR", "IDONR;IDBONR;KDKOEN"}, {"yr_harst", "IND", "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
        {"yr_harst", "IND3", "IDBONR;KDKOEN;IDFAAR"}, {"yr_harst", "KDKOEN", "KDKOEN;IDBONR"},
        {"yr_harst", "NAMN", "BEDJUR CIS;IDBONR;KDKOEN"}, {"yr_harst", "DJURTYP", "KDKOEN;KVKALV;KDDJURTYP"},
        {"yr_journal", "PRIMARY_KEY", "IDNRHAND"}, {"yr_journal", "DAHAND", "DAHAND;IDNRHAND"},
        {"yr_journal", "DAHANDB", "DAHAND DESC;IDNRHAND DESC"},
        {"yr_journal", "FULLSTID", "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},
        {"yr_journal", "IDBONR", "IDBONR;IDONR;IDNRHAND"}, {"yr_journal", "IDBONR2", "KDID;IDBONR;IDONR;IDNRHAND"},
        {"yr_journal", "IDNRHAND", "IDNRHAND"}, {"yr_journal", "IDNRHANDB", "IDNRHAND DESC"},
        {"yr_journal", "IDNRSIDA", "IDNRSIDA"}, {"yr_journal", "IDNRSIDAB", "IDNRSIDA DESC"},
        {"yr_journal", "IDONR", "IDONR;IDNRHAND"}, {"yr_journal", "IDONR2", "KDID;IDONR;IDBONR;IDNRHAND"},
        {"yr_journal", "IDSIDA", "IDSIDA"}, {"yr_journal", "IND", "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
        {"yr_journal", "IND2", "KDID;IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
        {"yr_journal", "INDHAND", "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
        {"yr_journal", "KDKATJ", "KDKATJ;IDNRHAND"}, {"yr_journal", "SODAT", "IDNRSIDA;DAHAND"},
        {"yr_kalvning", "DAKALVN", "DAKALVN"}, {"yr_kalvning", "FULLSTID", "IDONRM;IDFORM;IDBESM;IDFAARM"},
        {"yr_kalvning", "IDKOERA", "KDID;IDKOERA"}, {"yr_kalvning", "IDKOERAKOE", "KDID;IDKOERA;KDKOEN"},
        {"yr_kalvning", "INDDA", "IDFORM;IDBESM;IDONRM;IDFAARM;DAKALVN"},
        {"yr_kalvning", "KOENDAT", "KDKOEN;DAKALVN"}, {"yr_kalvning", "SENKALV", "IDBONRM;IDFAARM;DAKALVN DESC"},
    };
    for (const Order &order : orders) {
        const QString table = QString::fromLatin1(order.table), name = QString::fromLatin1(order.name);
        // A new data set for each entry, so the order read back cannot be one left over from the
        // entry before.
        TableDataSet data(inst.herd(), table);
        data.open();
        inst.db->SetIndex(data, name);
        EXPECT_EQ(data.indexFieldNames(), QString::fromLatin1(order.fields)) << order.table << ' ' << order.name;

        QStringList terms;
        for (QString field : QString::fromLatin1(order.fields).split(u';')) {
            // CIS is no SQL and is turned into SQLite's collation. "BEDJUR CIS;IDBONR;KDKOEN" ends
            // up as ORDER BY BEDJUR COLLATE NOCASE,IDBONR,KDKOEN, which an index can serve when
            // its first column has the same collation.
            field.replace(QStringLiteral(" CIS"), QStringLiteral(" COLLATE NOCASE"));
            terms << field;
        }
        QSqlQuery plan(inst.herd());
        ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 ORDER BY %2").arg(table, terms.join(u','))));
        QString detail;
        while (plan.next()) detail += plan.value(3).toString() + u';';
        // SQLite reports a temporary B-tree in the plan when it has to sort rows itself, whether
        // for the whole ORDER BY or for its last terms. Looking for that part of the text catches
        // both. The text is collected from column 3, the detail, of each plan row.
        EXPECT_FALSE(detail.contains(QStringLiteral("TEMP B-TREE"))) << order.table << ' ' << order.name << ": "
                                                                    << detail.toStdString();
    }
    // Checked after the loop, so a box raised while setting any of the orders fails the test.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(JournalTables, CategoriesSidesAndQueueKinds)
{
    // Each row is index, code, side, date field and queue kind. The last two categories have no
    // queue kind, so their rows end in a space that must stay. The loop runs to
    // JournalCategoryCount, so a new category needs a row here as well.
    const char *const rows[] = {"0 FÖD + fod_foddate KA", "1 UTG - utg_handdate UT", "2 INK + ink_handdate IN",
                                "3 T-U - tu_handdate UT", "4 RET + tu_handdate IN", "5 IB + ink_handdate IB",
                                "6 T-I + ink_handdate ", "7 RTI - tu_handdate "};
    for (int i = 0; i < Ferbo::JournalCategoryCount; ++i) {
        const Ferbo::TJournalCategory &c = *Ferbo::JournalCategoryAt(i);
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5").arg(c.Index).arg(c.code(), c.side(), c.dateField(), c.queueKind()),
                  QString::fromUtf8(rows[i]));
        // Pointers are compared, not contents: the lookup must return the very entry of the
        // catalogue. The added space stands for a padded code and has to be ignored.
        EXPECT_EQ(Ferbo::JournalCategoryOf(c.code() + u' '), &c);
        EXPECT_EQ(Ferbo::JournalSideOf(c.code()), c.side());
    }
    // Valid indexes are 0 to 7, so 8 is the first one past the end and gives null, as an unknown
    // code does.
    EXPECT_EQ(Ferbo::JournalCategoryAt(8), nullptr);
    EXPECT_EQ(Ferbo::JournalCategoryOf(QStringLiteral("XYZ")), nullptr);
}

// A removed registration keeps its row with IDNRVISA 0: the side's next number ignores it
// (a removed last number is given again), the handling number never goes back.
TEST_F(JournalTables, RemovedRowsAndTheNumberSeries)
{
    // OpenTables is not called; the number series must work without the module's tables being
    // open.
    Ferbo::TDataModule1 dm(*inst.db, *inst.globals);
    EXPECT_EQ(dm.NextJournalNo(), 1);
    EXPECT_EQ(dm.NextPlusSideNo(), 1);
    // Ear number and numbering vary, the rest is fixed: category INK and the date 2024-05-01,
    // which the later update changes for one row.
    const auto add = [&](int hand, const char *side, int sideNo, int visa, int onr) {
        inst.exec(inst.herd(),
                  QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, idfor, idbes, idonr, "
                                 "kdkoen, idfaar, kdkatj, dahand) VALUES (?, ?, ?, ?, 'SE', 12345, ?, 2, 2020, 'INK', "
                                 "'2024-05-01')"),
                  {hand, QString::fromLatin1(side), sideNo, visa, onr});
    };
    add(1, "+", 1, 1, 10);
    add(2, "+", 2, 2, 11);
    add(3, "-", 1, 1, 10);
    add(4, "+", 3, 0, 12); // removed
    // The removed row holds the highest handling number, 4, and still counts, so 5 is next. On the
    // plus side the highest number not removed is 2, which gives 3 again.
    EXPECT_EQ(dm.NextJournalNo(), 5);
    EXPECT_EQ(dm.NextPlusSideNo(), 3);
    EXPECT_EQ(dm.NextMinusSideNo(), 2);

    // The latest event skips the removed row and orders by handling number, not by date.
    add(5, "+", 3, 3, 10);
    // The older date and the other category make row 5 recognisable. Ordered by date, one of the
    // rows from 2024-05-01 would win and the code would be INK.
    inst.exec(inst.herd(), QStringLiteral("UPDATE yr_journal SET dahand = '2020-01-01', kdkatj = 'RET' WHERE idnrhand = 5"));
    // Has the highest handling number for animal 10 but visa 0. If removed rows counted, the
    // latest event would be 6 instead of 5.
    add(6, "-", 2, 0, 10);
    const auto latest = Ferbo::LatestJournalEvent(inst.herd(), QStringLiteral("SE"), kHerd, 10, 2, 2020);
    // ASSERT, because the lines below read through the optional and must not run when it is empty.
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->IdNrHand, 5);
    EXPECT_EQ(latest->Code, QStringLiteral("RET"));
    EXPECT_EQ(latest->SideNo, 3);
    EXPECT_EQ(latest->Date, QStringLiteral("2020-01-01"));
    // Animal 12 has a single row and it is a removed one, so there is no event at all. The next
    // line changes just the sex, which shows that ear number and year are not enough to identify
    // an animal.
    EXPECT_FALSE(Ferbo::LatestJournalEvent(inst.herd(), QStringLiteral("SE"), kHerd, 12, 2, 2020).has_value());
    EXPECT_FALSE(Ferbo::LatestJournalEvent(inst.herd(), QStringLiteral("SE"), kHerd, 10, 1, 2020).has_value());
}

TEST(JournalTexts, TrimLeadingZeros)
{
    // One zero is kept when there is nothing else, so "000" becomes "0" while an empty text stays
    // empty. Trimming ends at the first character that is not a zero: "0 7" keeps its space, and
    // "100" its trailing zeros.
    const std::pair<const char *, const char *> cases[] = {
        {"012345", "12345"}, {"000", "0"}, {"0", "0"}, {"", ""}, {"100", "100"}, {"0 7", " 7"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Ferbo::TrimLeadingZeros(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

} // namespace
