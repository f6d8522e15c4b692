// The export selection queries: what rows each selection lets through on a small herd.
#include "UlmoraEventFixture.h"

#include "ManSys.h"

using namespace Ulmora;

namespace {

// Runs the export selection queries against a handful of inserted rows and compares one column of
// the result with an expected list. A test inserts its rows, sets bounds, has a Build method of
// dmu compose the statement and reads it back through column(). The Build call must come before
// column(), which opens whatever statement the query object holds at that moment. The query
// objects belong to dmu and are used again from case to case, so a bound left over from an earlier
// case would show up as a wrong list.
class ExportSelection : public UlmoraEventFixture {
protected:
    // The values of one column of the opened query, in its order.
    QStringList column(QueryDataSet &query, const char *field)
    {
        QStringList out;
        EXPECT_NO_THROW(query.open()) << query.sql().toStdString();
        // EXPECT_NO_THROW records a failure but does not leave the function, so a query that
        // failed to open gets this far. Returning here avoids stepping through a closed data set,
        // and the test fails even where an empty list is expected.
        if (!query.isActive())
            return out;
        for (query.first(); !query.eof(); query.next())
            out << query.value(QString::fromLatin1(field)).toString();
        // The next case builds and opens a statement on the same query object, so it is left
        // closed.
        query.close();
        return out;
    }
    void sin(int barn, const char *date)
    {
        // The animal number is 1000 + barn, so barn 15 belongs to animal 1015 and the two columns
        // cannot be mistaken for each other in a result.
        exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND) "
                            "VALUES ('SE', 123456, ?, 2, 2020, ?, ?)"),
             {1000 + barn, barn, QString::fromLatin1(date)});
    }
    // A departure of animal `ear` (barn number = ear) to a buyer herd, with the register row.
    void departure(int ear, const char *date, int buyerHerd, int sex = 2, int cause = 2)
    {
        // Barn number and ear are the same here, so a barn range can be checked against a list of
        // ears. KVKALV is fixed at 1, which the calving number checks rely on.
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, IDBONR, KVKALV) "
                            "VALUES ('SE', 123456, ?, ?, 2020, 'U', ?, 1)"),
             {ear, sex, ear});
        // Herd, ear, sex and birth year repeat the register row above, so that the two rows
        // describe the same animal.
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN, "
                            "IDFAAR, KDKATJ, IDBONR, IDBESML, KDUTGH) VALUES (?, '-', 1, ?, 'SE', 123456, ?, ?, 2020, "
                            "'UTG', ?, ?, ?)"),
             {ear, QString::fromLatin1(date), ear, sex, ear, buyerHerd, cause});
    }
    void service(int barn, const char *date, const char *bull, int kind = 1)
    {
        // The animal number is 2000 + barn. The bull identity is stored exactly as given, quote
        // characters included.
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, BETJURID) "
                            "VALUES ('SE', 123456, ?, 2020, ?, ?, ?, ?)"),
             {2000 + barn, barn, QString::fromLatin1(date), kind, QString::fromLatin1(bull)});
    }
};

TEST_F(ExportSelection, DryOffRangesAreStrictAndOnlyBoundsAboveZeroCount)
{
    // Inserted out of order, with 20 before 11 on the same date, so that the expected order can
    // come from the query alone.
    sin(15, "2024-03-02");
    sin(10, "2024-03-01");
    sin(20, "2024-03-01");
    sin(11, "2024-03-01");
    sin(19, "2024-03-10");
    TManSys driver(herd());
    // A reference into the driver: bounds set on this record are what BuildSinQuery(driver) reads
    // in the loop below.
    TDDHandelsItems &record = *driver.Record(9);

    // No bounds: every row, by date and barn number.
    dmu->BuildSinQuery(driver);
    EXPECT_EQ(column(*dmu->uqySinlaggn, "IDBONR"), (QStringList{"10", "11", "20", "15", "19"}));

    struct Case {
        const char *name;
        double barnFrom, barnTo, dateFrom, dateTo;
        QStringList barns;
    };
    // Barn range 10 to 20 drops 10 and 20 themselves and leaves 11, 15 and 19. An upper bound of
    // -1 counts as no bound, just like 0. In the last case the dates let 10, 11, 20 and 15
    // through, and the barn range then drops 10 and 20.
    const Case cases[] = {
        {"barn numbers 10 to 20", 10, 20, 0, 0, {"11", "15", "19"}},
        {"lower barn bound only", 15, -1, 0, 0, {"20", "19"}},
        {"zero bounds add nothing", 0, 0, 0, 0, {"10", "11", "20", "15", "19"}},
        {"dates strict at both ends", 0, 0, day(2024, 3, 1), day(2024, 3, 10), {"15"}},
        {"barn and date together", 10, 20, day(2024, 2, 1), day(2024, 3, 5), {"11", "15"}},
    };
    for (const Case &c : cases) {
        // The record is reused, so the four bounds are written in each round, zeros included;
        // otherwise a bound from the case before would still apply.
        record.SetSelectionFrom(24, c.barnFrom);
        record.SetSelectionTo(24, c.barnTo);
        record.SetSelectionFrom(18, c.dateFrom);
        record.SetSelectionTo(18, c.dateTo);
        dmu->BuildSinQuery(driver);
        EXPECT_EQ(column(*dmu->uqySinlaggn, "IDBONR"), c.barns) << c.name;
    }
    // The first range of a bare statement opens with "where", the next with "and".
    EXPECT_TRUE(dmu->uqySinlaggn->sql().contains(QStringLiteral(" where IDBONR > :minidbonr")));
    // These checks read the statement left by the last case, which has both a barn and a date
    // range, so that case has to stay last in the table.
    EXPECT_TRUE(dmu->uqySinlaggn->sql().contains(QStringLiteral(" and DAHAND > :mindahand")));
    EXPECT_TRUE(dmu->uqySinlaggn->param(QStringLiteral("mindahand")).isValid());
}

TEST_F(ExportSelection, JournalSelectionsByBarnDateSexHerdAndCause)
{
    // The rows differ so that a selection can single them out: 12 is the one male, 13 the one with
    // cause 5, and 12 and 13 share a buyer herd.
    departure(11, "2024-03-01", 222222);
    departure(12, "2024-03-02", 333333, 1);
    departure(13, "2024-03-03", 333333, 2, 5);
    departure(14, "2024-03-04", 444444);
    // A journal row of another category stays out of every departure selection.
    journal(99, 15, "+", "INK", "2024-03-02");

    struct Case {
        const char *name;
        double barnFrom, barnTo, dateFrom, dateTo;
        int sex;
        const char *herdFrom, *herdTo;
        double causeFrom, causeTo;
        QStringList ears;
    };
    // A single herd bound means equality, whichever side it is on: upper SE333333 gives 12 and 13
    // but not 11, which a "less than" would include. With two bounds the range is strict, so
    // 222222 to 444444 leaves 333333. Causes 4 to 6 let 5 through, which is ear 13.
    const Case cases[] = {
        {"no bounds", 0, 0, 0, 0, 0, "", "", 0, 0, {"11", "12", "13", "14"}},
        {"barn numbers strict", 11, 14, 0, 0, 0, "", "", 0, 0, {"12", "13"}},
        {"dates strict", 0, 0, day(2024, 3, 1), day(2024, 3, 4), 0, "", "", 0, 0, {"12", "13"}},
        {"sex 0 adds nothing", 0, 0, 0, 0, 0, "", "", 0, 0, {"11", "12", "13", "14"}},
        {"males", 0, 0, 0, 0, 1, "", "", 0, 0, {"12"}},
        {"females", 0, 0, 0, 0, 2, "", "", 0, 0, {"11", "13", "14"}},
        {"upper herd alone selects that herd", 0, 0, 0, 0, 0, "", "SE333333", 0, 0, {"12", "13"}},
        {"lower herd alone selects that herd", 0, 0, 0, 0, 0, "SE222222", "", 0, 0, {"11"}},
        {"two herd bounds are strict", 0, 0, 0, 0, 0, "SE222222", "SE444444", 0, 0, {"12", "13"}},
        {"a herd text that is no number adds nothing", 0, 0, 0, 0, 0, "", "ABC", 0, 0, {"11", "12", "13", "14"}},
        {"a herd text with a quote harms nothing", 0, 0, 0, 0, 0, "", "SE1' OR '1'='1", 0, 0, {"11", "12", "13", "14"}},
        {"departure cause", 0, 0, 0, 0, 0, "", "", 4, 6, {"13"}},
    };
    for (const Case &c : cases) {
        dmu->BuildJournalQuery(3, c.barnFrom, c.barnTo, c.dateFrom, c.dateTo, c.sex, QString::fromLatin1(c.herdFrom),
                               QString::fromLatin1(c.herdTo), c.causeFrom, c.causeTo, 0, 0);
        EXPECT_EQ(column(*dmu->uqyJournHarst, "IDONR"), c.ears) << c.name;
    }
    // The calving number is the register's.
    dmu->BuildJournalQuery(3, 0, 0, 0, 0, 0, {}, {}, 0, 0, 1, 0);
    // The register rows have calving number 1, so a strict lower bound of 1 leaves nothing, while
    // an upper bound of 2 lets the four departures through.
    EXPECT_TRUE(column(*dmu->uqyJournHarst, "IDONR").isEmpty());
    dmu->BuildJournalQuery(3, 0, 0, 0, 0, 0, {}, {}, 0, 0, 0, 2);
    EXPECT_EQ(column(*dmu->uqyJournHarst, "IDONR").size(), 4);
    // Four departures and the INK row: the selections above, the one with a quote included, left
    // the table as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 5);
}

TEST_F(ExportSelection, HerdNumberCondition)
{
    // Starts at a value that the call must overwrite, so a number that was never written would be
    // noticed.
    int herd = -1;
    // The country letters and the leading zero fall away: SE012345 becomes 12345. The parameter
    // name follows the operator, idbesml for "=" and minidbesml for ">".
    EXPECT_EQ(TDMU::HerdNumberCondition(QStringLiteral("SE012345"), QStringLiteral("="), &herd),
              QStringLiteral(" and idbesml = :idbesml "));
    EXPECT_EQ(herd, 12345);
    EXPECT_EQ(TDMU::HerdNumberCondition(QStringLiteral("SE5"), QStringLiteral(">")), QStringLiteral(" and idbesml > :minidbesml "));
    // No number, a zero number, an empty text and a sign after the letters each give an empty
    // condition, so nothing is added to the statement.
    for (const char *text : {"ABC", "SE000000", "", "SE-12"})
        EXPECT_TRUE(TDMU::HerdNumberCondition(QString::fromLatin1(text), QStringLiteral("=")).isEmpty()) << text;
}

TEST_F(ExportSelection, ServiceSelectionsCompareBullIdentitiesAsText)
{
    // The identities are chosen so that text order and number order disagree: SE-125 sorts before
    // SE-20, and SE-3 after it.
    service(1, "2024-03-01", "SE-11");
    service(2, "2024-03-02", "SE-12");
    service(3, "2024-03-03", "SE-125");
    service(4, "2024-03-04", "SE-19-9");
    service(5, "2024-03-05", "SE-20");
    service(6, "2024-03-06", "SE-3");
    service(7, "2024-03-07", "O'Hara");
    service(8, "2024-03-08", "SE-15", 2); // a covering: not an insemination

    struct Case {
        const char *name;
        const char *bullFrom, *bullTo;
        QStringList barns;
    };
    // Between SE-12 and SE-20 lie SE-125 and SE-19-9, barns 3 and 4. If the padding were kept,
    // SE-20 would sort before "SE-20   " and barn 5 would slip in. In the last case the lower text
    // sorts after the upper one, so nothing can lie between them.
    const Case cases[] = {
        {"text order between SE-12 and SE-20", "SE-12", "SE-20", {"3", "4"}},
        {"bounds padded with blanks", "SE-12   ", "SE-20   ", {"3", "4"}},
        {"blank bounds add nothing", "   ", "", {"1", "2", "3", "4", "5", "6", "7"}},
        {"a quote character selects by its text", "O'Hara", "", {"1", "2", "3", "4", "5", "6"}},
        {"a quote character cannot open the query up", "' OR 1=1 --", "'", {}},
    };
    for (const Case &c : cases) {
        dmu->BuildInsBetQuery(6, 0, 0, QString::fromLatin1(c.bullFrom), QString::fromLatin1(c.bullTo), 0, 0, 0, 0);
        EXPECT_EQ(column(*dmu->uqyBetInsDr, "IDBONR"), c.barns) << c.name;
    }
    // Barn numbers, dates and kind together; coverings are kind 7.
    dmu->BuildInsBetQuery(6, 1, 7, QString(), QString(), 0, 0, day(2024, 3, 2), day(2024, 3, 6));
    // Barn numbers 1 to 7 leave 2 to 6, and the dates then drop 2 and 6, which fall on the bounds.
    EXPECT_EQ(column(*dmu->uqyBetInsDr, "IDBONR"), (QStringList{"3", "4", "5"}));
    dmu->BuildInsBetQuery(7, 0, 0, QString(), QString(), 0, 0, 0, 0);
    EXPECT_EQ(column(*dmu->uqyBetInsDr, "IDBONR"), QStringList{"8"});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")).toInt(), 8);
}

TEST_F(ExportSelection, MilkRecordingSelectionsOverDecimalsTextsAndDates)
{
    exec(QStringLiteral("INSERT INTO um_pmind (IDLOPNR, PCFETT, DAKALV305) VALUES (1, 3.1, '2024-01-01'), "
                        "(2, 3.2, '2024-01-02'), (3, 3.3, '2024-01-03'), (4, 4.5, NULL)"));
    TDDIndPrMjUpp pm;
    // A decimal bound kept in single precision still excludes its own value.
    pm.SetSelectionFrom(28, 3.1);
    pm.SetSelectionTo(28, 3.3);
    dmu->BuildPmIndQuery(pm);
    EXPECT_EQ(column(*dmu->uqyIndPMUpp, "IDLOPNR"), QStringList{"2"});
    pm.SetSelectionFrom(28, 0);
    // 3.2 rounds the other way, to about 3.20000005, so here a direct comparison would let row 2
    // through below the upper bound.
    pm.SetSelectionTo(28, 3.2);
    dmu->BuildPmIndQuery(pm);
    EXPECT_EQ(column(*dmu->uqyIndPMUpp, "IDLOPNR"), QStringList{"1"});

    exec(QStringLiteral("INSERT INTO um_aktind (IDLOPNR, MOFODID, DAFOED) VALUES (3, 'SE-1-3', '2020-01-03'), "
                        "(1, 'SE-1-1', '2020-01-01'), (2, 'SE-1-2', '2020-01-02')"));
    TDDAktDjUppDV akt;
    dmu->BuildAktIndQuery(akt);
    EXPECT_EQ(column(*dmu->uqyIndAktUpp, "IDLOPNR"), (QStringList{"1", "2", "3"}));
    // A text bound is written straight into its slot, unlike the numeric ones. It is strict too:
    // SE-1-1 itself drops out.
    akt.Slot(akt.SlotOf(32)).lowerText = QStringLiteral("SE-1-1");
    dmu->BuildAktIndQuery(akt);
    EXPECT_EQ(column(*dmu->uqyIndAktUpp, "IDLOPNR"), (QStringList{"2", "3"}));
    // The text bound is still set, so both apply: it removes row 1, and the strict upper date
    // removes row 3.
    akt.SetSelectionTo(21, day(2020, 1, 3));
    dmu->BuildAktIndQuery(akt);
    EXPECT_EQ(column(*dmu->uqyIndAktUpp, "IDLOPNR"), QStringList{"2"});

    exec(QStringLiteral("INSERT INTO um_pmbes (IDBBES, ANKOR, VIKGMJKDY) VALUES (123456, 40, 30.5), (123456, 60, 31.5)"));
    TDDBesMjUpp bes;
    bes.SetSelectionFrom(81, 50);
    dmu->BuildPmBesQuery(bes);
    EXPECT_EQ(column(*dmu->uqyBesPMUpp, "ANKOR"), QStringList{"60"});
}

} // namespace
