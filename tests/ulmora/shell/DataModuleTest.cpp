// The data module: its data sets, counts and deletes of imported rows, the number series,
// the journal row, calvings and the display fields.
#include "UlmoraTestSupport.h"

#include "UlmMainForm.h"
#include "UlmRoutines.h"

using namespace Ulmora;

namespace {

// The tests drive the data module through dmu and then read the tables back with rows and value,
// so they check what was stored as well as what was returned. Tests in the later namespaces of
// this document's second half use the same fixture.
class DataModule : public UlmoraHerdFixture {
protected:
    // Adds an import row with just kind, status and date, which is enough for counting and
    // deleting. A table name cannot be a bound parameter, so it is put into the statement text and
    // must be one of the fixed names the tests pass; the values are bound.
    void imported(const char *table, int kind, int status, const char *date = "2024-05-01")
    {
        exec(QStringLiteral("INSERT INTO %1 (KDHANDTYP, KDFELSTAT, DAHAND) VALUES (?, ?, ?)").arg(QString::fromLatin1(table)),
             {kind, status, QString::fromLatin1(date)});
    }
};

TEST_F(DataModule, EveryDataSetOpensOnItsConnection)
{
    // Walks the module's own table list, so a newly added data set is covered without a change
    // here. Each must open on the common or the herd connection as its entry says, and one that
    // names an index must end up with index fields.
    for (const TDMU::TTableInfo &t : dmu->Tables()) {
        ASSERT_NO_THROW(t.dataSet->open()) << t.name.toStdString();
        EXPECT_EQ(t.dataSet->connection().connectionName(),
                  (t.common ? common() : herd()).connectionName())
            << t.name.toStdString();
        if (!t.index.isEmpty()) {
            EXPECT_FALSE(t.dataSet->indexFieldNames().isEmpty()) << t.name.toStdString();
        }
        // Closed again so that the activation calls further down start from closed data sets.
        t.dataSet->close();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The import group opens without the milk tables, which have a switch of their own.
    dmu->SetImportTablesActive(true);
    EXPECT_TRUE(dmu->uteImpKalvn->isActive());
    EXPECT_FALSE(dmu->uteIndMlkUpp->isActive());
    dmu->SetImportFilter(QStringLiteral("KDFELSTAT = 2"));
    EXPECT_TRUE(dmu->uteImpInk->filtered());
    // An empty filter text must switch filtering off, not leave an active filter with nothing in
    // it.
    dmu->SetImportFilter(QString());
    EXPECT_FALSE(dmu->uteImpInk->filtered());
    dmu->SetMilkTablesActive(true);
    // Both groups are open at this point, so the refresh runs over open data sets.
    EXPECT_NO_THROW(dmu->RefreshAllTables());
}

TEST_F(DataModule, NumberSeriesStartAtOneOnEmptyTables)
{
    // With no rows there is no highest number to add to, and each series must then start at 1.
    EXPECT_EQ(dmu->NextIdNummer(QStringLiteral("um_impink")), 1);
    EXPECT_EQ(dmu->NextIdNrHand(), 1);
    EXPECT_EQ(dmu->NextPlusSideNo(), 1);
    EXPECT_EQ(dmu->NextMinusSideNo(), 1);
    // A table name that is no import table never reaches a statement.
    EXPECT_THROW(dmu->NextIdNummer(QStringLiteral("yr_journal; DROP TABLE yr_harst")), DbError);

    journal(5, 10, "+", "INK", "2024-01-01");
    journal(6, 11, "+", "FÖD", "2024-01-02", 0); // removed: its page is given again
    journal(7, 12, "-", "UTG", "2024-01-03");
    // The expected numbers differ because each series looks at its own rows. The highest journal
    // number is 7, giving 8. On the plus side row 6 is removed, so row 5 is the last and 6 comes
    // next; on the minus side row 7 gives 8.
    EXPECT_EQ(dmu->NextIdNrHand(), 8);
    EXPECT_EQ(dmu->NextPlusSideNo(), 6);
    EXPECT_EQ(dmu->NextMinusSideNo(), 8);
    const int before = value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt();
    // This counter lives in yr_besjourn, and asking for a number also stores it, so every call
    // uses one up.
    EXPECT_EQ(dmu->NextUppdLop(), before + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), before + 1);
    // An import row gets the next running number when it is inserted.
    dmu->uteImpInk->open();
    // The number is filled in at append, before any post. The cancel afterwards drops the row, so
    // nothing is left in the table.
    dmu->uteImpInk->append();
    EXPECT_EQ(dmu->uteImpInk->value(QStringLiteral("IDNUMMER")).toInt(), 1);
    dmu->uteImpInk->cancel();
}

// Besides returning the next page, a calving moves the stored next ear number past the one just
// used. IDSONRT and IDSONRK are the two series, and KDSONR says whether females have their own.
TEST_F(DataModule, NextSideNumberMovesTheEarNumberSeries)
{
    struct Case {
        const char *name;
        int sex;
        bool separate;
        int ear, sonrt, sonrk;
        int expectT, expectK;
    };
    // A series only moves forward: ear 17 takes 12 to 18 but leaves 20 alone. A female moves
    // IDSONRK when the series are separate and IDSONRT when they are not. After 9999 the next
    // number is 1, since ear numbers have four digits.
    const Case cases[] = {
        {"male above the series", 1, false, 17, 12, 30, 18, 30},
        {"male below the series", 1, false, 17, 20, 30, 20, 30},
        {"female, separate series", 2, true, 17, 12, 12, 12, 18},
        {"female, one series", 2, false, 17, 12, 12, 18, 12},
        {"last ear number wraps", 1, false, 9999, 12, 12, 1, 12},
    };
    for (const Case &c : cases) {
        // The update has no condition because yr_besjourn is read as a single settings row; each
        // case sets all three columns and so does not depend on the case before.
        exec(QStringLiteral("UPDATE yr_besjourn SET IDSONRT = ?, IDSONRK = ?, KDSONR = ?"), {c.sonrt, c.sonrk, c.separate});
        // The page is 1 in every case: asking for it writes no journal row, so the journal stays
        // empty throughout the loop.
        EXPECT_EQ(dmu->NextSideNumber(ekCalving, false, c.ear, c.sex), 1) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT IDSONRT, IDSONRK FROM yr_besjourn")),
                  QStringList{QStringLiteral("%1|%2").arg(c.expectT).arg(c.expectK)})
            << c.name;
    }
    const int dodf = value(QStringLiteral("SELECT IDNRDODF FROM yr_besjourn")).toInt();
    // With the second argument true there is no ear number, hence the 0, and the IDNRDODF counter
    // goes up by one.
    EXPECT_EQ(dmu->NextSideNumber(ekBirth, true, 0, 2), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT IDNRDODF FROM yr_besjourn")).toInt(), dodf + 1);
    EXPECT_EQ(dmu->NextSideNumber(ekTempOut, false, 5, 2), 1);
    // An insemination has no journal side, so there is no page to give and the answer is -1.
    EXPECT_EQ(dmu->NextSideNumber(ekInsemination, false, 5, 2), -1);
}

// Two purchases from one seller and a departure show which columns the module fills in by itself:
// numbers, side, page, category, check digit and booking date.
TEST_F(DataModule, AddJournalRowWritesTheRowAndTheSellersHerdOnce)
{
    globals->Reporter = QStringLiteral("Anna");
    TDMU::TJournalRow r;
    r.kind = ekPurchase;
    r.country = QStringLiteral("SE");
    r.herd = 54321;
    r.earNumber = 77;
    r.sex = 2;
    r.birthYear = 2021;
    r.barnNumber = 12;
    r.date = D("2024-03-04");
    r.otherHerd = 54321;
    EXPECT_EQ(dmu->AddJournalRow(r), 1);
    r.earNumber = 78;
    // Same struct with another ear: the journal gets a second row, while the seller's herd must
    // not be entered again in yr_levppn.
    EXPECT_EQ(dmu->AddJournalRow(r), 2);
    const QStringList written = rows(QStringLiteral(
        "SELECT IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, LOPNRSIDA, DAHAND, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, "
        "IDKONTSIFF, IDBONR, KDKATJ, KDID, IDBESML, KDEJSVE, IDINRAPP, DABOKF, KDUTGH FROM yr_journal ORDER BY IDNRHAND"));
    ASSERT_EQ(written.size(), 2);
    // The herd number 54321 is padded to six digits and the ear to four before the digit is
    // computed: 054321 and 0077.
    const QString checkDigit = QString::number(SeIdCheckDigit(QStringLiteral("0543210077")));
    // The event date and the booking date are separate columns: DAHAND is the date from the
    // struct, DABOKF the current day. KDUTGH is NULL because a purchase has no cause.
    EXPECT_EQ(written[0], QStringLiteral("1|+|1|1|0|2024-03-04|SE|54321|77|2|2021|%1|12|INK|0|54321|0|Anna|%2|NULL")
                              .arg(checkDigit, QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(rows(QStringLiteral("SELECT PPN FROM yr_levppn")), QStringList{QStringLiteral("54321")});

    // A departure: the minus side, no computed check digit, the causes.
    TDMU::TJournalRow d;
    d.kind = ekDeparture;
    d.country = QStringLiteral("SE");
    d.herd = 123456;
    d.earNumber = 5;
    d.sex = 2;
    d.date = D("2024-03-05");
    d.cause = 3;
    // The journal number runs on across both sides and becomes 3, while the page is counted per
    // side and starts at 1 on the minus side. The birth year was not set and is stored as NULL
    // rather than 0.
    EXPECT_EQ(dmu->AddJournalRow(d), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDSIDA, IDNRSIDA, IDKONTSIFF, KDKATJ, KDUTGH, IDFAAR FROM yr_journal "
                                  "WHERE IDNRHAND = 3")),
              QStringList{QStringLiteral("-|1|NULL|UTG|3|NULL")});
    // A kind without a journal side writes nothing.
    d.kind = ekDisease;
    // The return value -1 and the unchanged count of 3 belong together: no number is given and no
    // row is left behind.
    EXPECT_EQ(dmu->AddJournalRow(d), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 3);
}

// A result of 0 or more is a number of rows, while -1 says that the kind is not counted at all.
// Callers must not add the -1 to a sum.
TEST_F(DataModule, CountImportedPerKindAndStatus)
{
    imported("um_impkalvn", 1, 2);
    imported("um_impkalvn", 11, 2);
    imported("um_impkalvn", 11, 3);
    imported("um_imputg", 3, 2);
    imported("um_imputg", 4, 2);
    imported("um_imputg", 4, 2);
    int kind = 11;
    // Kinds 1 and 11 are counted as one, so asking for 11 finds one row of each. The kind is
    // passed by reference and must come back as 11.
    EXPECT_EQ(dmu->CountImported(kind, 2), 2);
    EXPECT_EQ(kind, 11);
    kind = 1;
    EXPECT_EQ(dmu->CountImported(kind, 3), 1);
    kind = 4;
    // Kinds 3 and 4 share a table but not a count: the kind 3 row is left out here.
    EXPECT_EQ(dmu->CountImported(kind, 2), 2);
    kind = 5;
    EXPECT_EQ(dmu->CountImported(kind, 2), -1);
    kind = 14;
    EXPECT_EQ(dmu->CountImported(kind, 2), -1);
    // A kind the herd's schemes do not count.
    imported("um_impsinsj", 10, 2);
    kind = 10;
    EXPECT_EQ(dmu->CountImported(kind, 2), 1);
    // The row counted just before is still there; the changed settings alone turn the 1 into -1.
    globals->Kontroll = false;
    globals->Semin = true;
    EXPECT_EQ(dmu->CountImported(kind, 2), -1);
}

TEST_F(DataModule, DeleteImported)
{
    imported("um_impkalvn", 11, 1);
    imported("um_impkalvn", 11, 2);
    imported("um_impkalvn", 11, 3);
    imported("um_impinsbet", 6, 2);
    imported("um_impinsbet", 7, 2);
    // The first argument is the status and the second the kind. Status 2 also takes the rows of
    // status 1, and kind 1 also takes kind 11, so two of the three rows go and only status 3
    // remains.
    EXPECT_TRUE(dmu->DeleteImported(2, 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT FROM um_impkalvn")), QStringList{QStringLiteral("3")});
    // False means there was nothing to delete: the call before already removed the matching rows,
    // and the status 3 row is not touched.
    EXPECT_FALSE(dmu->DeleteImported(2, 11));
    // Kinds 6 and 7 share a table without being joined, so the kind 6 row with the same status
    // must survive.
    EXPECT_TRUE(dmu->DeleteImported(2, 7));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHANDTYP FROM um_impinsbet")), QStringList{QStringLiteral("6")});
}

TEST_F(DataModule, CalvingNumbersAndTwins)
{
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, KVKALV) VALUES "
                        "('SE', 123456, 1, 2, 2018, 10, 'A', 3), ('SE', 123456, 2, 2, 2017, 11, 'T', 99), "
                        "('SE', 123456, 3, 2, 2016, 12, 'U', 4), ('SE', 123456, 4, 1, 2016, 13, 'A', 0)"));
    int year = 0;
    // The search also selects the cow that IncrementCalvingNo changes, since that call takes just
    // a date. The order of the two calls therefore matters.
    ASSERT_TRUE(dmu->FindActiveCowByBarnNo(10, year));
    EXPECT_EQ(year, 2018);
    dmu->IncrementCalvingNo(D("2024-02-01"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KVKALV, DASENKALVN FROM yr_harst WHERE IDONR = 1")),
              QStringList{QStringLiteral("4|2024-02-01")});
    ASSERT_TRUE(dmu->FindActiveCowByBarnNo(11, year));
    // 99 stands for calvings that are not counted, so it stays 99 and does not become 100, yet the
    // date of the last calving still moves. The cow was found although she is temporarily out.
    dmu->IncrementCalvingNo(D("2024-02-02"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KVKALV, DASENKALVN FROM yr_harst WHERE IDONR = 2")),
              QStringList{QStringLiteral("99|2024-02-02")});
    EXPECT_FALSE(dmu->FindActiveCowByBarnNo(12, year)); // departed
    EXPECT_FALSE(dmu->FindActiveCowByBarnNo(13, year)); // a bull

    EXPECT_EQ(dmu->TwinNumber(QStringLiteral("SE"), 123456, 1, D("2024-02-01")), 0);
    // The dam is stored as text, once plain and once with leading zeros. Both must match 123456
    // and 1 as numbers; comparing text would miss the second row and not reach 2.
    exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, DAKALVN, IDKALVNR) VALUES "
                        "('SE', '123456', '1', '2024-02-01', 1), ('SE', '00123456', '0001', '2024-02-01', 2)"));
    EXPECT_EQ(dmu->TwinNumber(QStringLiteral("SE"), 123456, 1, D("2024-02-01")), 2);
}

TEST_F(DataModule, DisplayFields)
{
    // The bull's text is the number joined with the second value when there is one. The third
    // value alone adds nothing, and the full identity in the fourth is used when there is no
    // number.
    EXPECT_EQ(dmu->AnvTjur(QStringLiteral("12345"), 3, QVariant(), QVariant()), QStringLiteral("12345-3"));
    EXPECT_EQ(dmu->AnvTjur(QStringLiteral("12345"), QVariant(), 1, QVariant()), QStringLiteral("12345"));
    EXPECT_EQ(dmu->AnvTjur(QVariant(), QVariant(), QVariant(), QStringLiteral("SE-1-2")), QStringLiteral("SE-1-2"));
    exec(QStringLiteral("INSERT INTO um_impinsbet (KDHANDTYP, KDFELSTAT, FADSEMID, FADDFOPNR) VALUES (6, 2, '12345', 3)"));
    dmu->uteImpInsBet->open();
    // The same text must appear as a field of the open data set, built from FADSEMID and FADDFOPNR
    // in the row.
    EXPECT_EQ(dmu->uteImpInsBet->value(QStringLiteral("ANVTJUR")).toString(), QStringLiteral("12345-3"));

    EXPECT_EQ(TDMU::SixDigitTimeText(QStringLiteral("063015")), QStringLiteral("06:30:15"));
    EXPECT_EQ(TDMU::SixDigitTimeText(QVariant()), QString());

    // The second argument selects the layout. For F, three letters are followed by eight herd
    // characters, one character that is left out, and the ear: 00123456, 0, 0012 becomes
    // SE-123456-0012. The German identity loses its A in the same way, but keeps its three-letter
    // country and a different spacing.
    EXPECT_EQ(TDMU::DecodeBetJurId(QStringLiteral("SWE0012345600012"), QStringLiteral("F")).tfodid,
              QStringLiteral("SE-123456-0012"));
    EXPECT_EQ(TDMU::DecodeBetJurId(QStringLiteral("DEU12345678ABCD"), QStringLiteral("F")).tfodid,
              QStringLiteral("DEU 12345678-BCD"));
    // Layout S has the breed first, then the country, then the number: 01, SWE and 012345 give 1
    // and 12345.
    const TDMU::TBullIdTexts s = TDMU::DecodeBetJurId(QStringLiteral("01SWE012345"), QStringLiteral("S"));
    EXPECT_EQ(s.tkdras.toInt(), 1);
    EXPECT_EQ(s.tstambnr.toInt(), 12345);
    // Layout T is cut in two ways from the same twelve digits: two and four for tseminid, but two,
    // six and four for tfodid.
    const TDMU::TBullIdTexts t = TDMU::DecodeBetJurId(QStringLiteral("120345678901"), QStringLiteral("T"));
    EXPECT_EQ(t.tseminid, QStringLiteral("12-0345"));
    EXPECT_EQ(t.tfodid, QStringLiteral("12-034567-8901"));
}

TEST_F(DataModule, SettingsAndTestMilking)
{
    // The settings table is emptied first so that it holds exactly one row with known values;
    // method 0 makes the later 2 a real change.
    exec(QStringLiteral("DELETE FROM um_besvar"));
    exec(QStringLiteral("INSERT INTO um_besvar (KDIEMETOD, KDMJKBARH) VALUES (0, 1)"));
    dmu->SetIeMethod(2);
    EXPECT_EQ(dmu->GetIeMethod(), 2);
    EXPECT_TRUE(dmu->MilkabilityEnabled());
    // This mapping is on the common connection, so it cannot go through the exec helper used for
    // the herd's tables.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO um_specddnr (ID, DDNR, EXPNR, IMPNR) VALUES (4, 100, 200, NULL)"));
    int dd = 100;
    // True reads IMPNR, which is NULL here, and the number passes through unchanged. False reads
    // EXPNR and turns 100 into 200.
    dmu->MapSpecDDNr(4, dd, true);
    EXPECT_EQ(dd, 100);
    dmu->MapSpecDDNr(4, dd, false);
    EXPECT_EQ(dd, 200);
    // A column name that carries more than a name must be refused with an error and not become
    // part of the statement.
    EXPECT_THROW(dmu->ManSysFlag(1, QStringLiteral("x = 1 OR 1")), DbError);

    exec(QStringLiteral("DELETE FROM yr_prhuvud"));
    QString text;
    dmu->CheckTestMilkingList(text);
    EXPECT_EQ(text, QStringLiteral("Provmjölkningslista är inte skapad"));
    EXPECT_EQ(dmu->LastTestMilkingNo(), 0);
    QString name = QStringLiteral("x");
    // An unknown bull must empty the name; the preset "x" shows that it is cleared and not just
    // left alone.
    dmu->BullName(QStringLiteral("SE"), 1, 2, name);
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(DataModule, RemoveFromGroupsOnlyFromFlaggedGroupsAndInsideTheCallersTransaction)
{
    // Each group has one flag per reason: group 1 gives up its animals on a departure, group 2
    // when they go out temporarily.
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP, KDREMFRGRPUTG, KDREMFRGRPTFU) VALUES "
                        "(1, 'Utgång', 1, 0), (2, 'Behåll', 0, 1)"));
    exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES "
                        "(1, 'SE', 123456, 5, 2, 2020), (2, 'SE', 123456, 5, 2, 2020), (1, 'SE', 123456, 6, 2, 2020)"));
    // The birth year comes before the sex here, the reverse of the column order above. Only ear 5
    // in group 1 goes; group 2 lacks the departure flag and ear 6 is another animal.
    EXPECT_TRUE(RemoveFromGroups(herd(), QStringLiteral("SE"), 123456, 5, 2020, 2, grkDeparture));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGRPNR, IDONR FROM yr_grpdjur ORDER BY IDGRPNR, IDONR")),
              (QStringList{QStringLiteral("1|6"), QStringLiteral("2|5")}));

    QSqlDatabase db = herd();
    // The caller's transaction must still be open after the call, and the rollback must bring the
    // row back. A commit inside RemoveFromGroups would make both checks fail, with one row left
    // instead of two.
    SqliteDb::beginImmediate(db);
    EXPECT_TRUE(RemoveFromGroups(herd(), QStringLiteral("SE"), 123456, 5, 2020, 2, grkTempOut));
    EXPECT_TRUE(SqliteDb::inTransaction(db));
    SqliteDb::rollback(db);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_grpdjur")).toInt(), 2);
    // 3 is no known reason, so the call answers false.
    EXPECT_FALSE(RemoveFromGroups(herd(), QStringLiteral("SE"), 123456, 5, 2020, 2, 3));
}

} // namespace

namespace {

// The correction window as the data module sees it.
class FakeCorrectionWindow : public ICorrectionWindow {
public:
    void ShowCurrentRecord() override { ++shown; }
    // Keeps the atEnd value of every call in order, so a test can check both how often a record
    // was left and from where.
    void BeforeLeaveRecord(bool atEnd) override { leaves << atEnd; }
    void ClearEditFields() override { ++cleared; }
    int shown = 0, cleared = 0;
    QList<bool> leaves;
};

TEST_F(DataModule, ImportTableEventsServeTheBoundCorrectionWindow)
{
    exec(QStringLiteral("INSERT INTO um_impink (KDHANDTYP, KDFELSTAT, DAHAND) VALUES (2, 2, '2024-01-01'), "
                        "(2, 2, '2024-01-02')"));
    FakeCorrectionWindow window;
    DataSet *bound = nullptr;
    // The lambda reads the variable at each call, so assigning bound later rebinds the navigator
    // without setting the source again.
    dmu->NavigatorSource = [&bound] { return bound; };
    dmu->CorrectionWindow = &window;
    dmu->uteImpInk->open();
    dmu->uteImpUtg->open();

    // A table the navigator is not bound to moves on its own.
    dmu->uteImpInk->next();
    EXPECT_EQ(window.shown, 0);

    bound = dmu->uteImpInk;
    dmu->uteImpInk->first();
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(window.leaves, QList<bool>{true}); // it stood on its last row

    // Cancel keeps the row without a further word; OK deletes it and empties the fields.
    boxes.answer(Host::IdCancel);
    // Cancelling is reported as SilentAbort, so the caller's code after the delete does not run.
    // The row and the edit fields must both be untouched.
    EXPECT_THROW(dmu->uteImpInk->remove(), SilentAbort);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Radera post?")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impink")).toInt(), 2);
    EXPECT_EQ(window.cleared, 0);
    boxes.answer(Host::IdOk);
    dmu->uteImpInk->remove();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impink")).toInt(), 1);
    EXPECT_EQ(window.cleared, 1);
    // The window is a local of this test while dmu belongs to the fixture, so the pointer is taken
    // back before the window is destroyed.
    dmu->CorrectionWindow = nullptr;
}

} // namespace

namespace {

TEST_F(DataModule, CorrectionStartsAtTheFirstKindWithEventsOfTheStatus)
{
    // The search gets its counts through this function, so it needs no data module of its own. A
    // -1 for a kind that is not counted reaches it unchanged.
    auto count = [this](int &kind, int status) { return dmu->CountImported(kind, status); };
    // Nothing erroneous or complete, a transferred departure: the transferred ones, and
    // the message names the two statuses that had none.
    imported("um_imputg", 3, 0);
    // Status 2 is wanted, and with both flags set the search goes on to complete and then
    // transferred events. The departure is third in the order of kinds, hence position 2.
    TCorrectionStart start = FindCorrectionStart(count, 2, true, true);
    EXPECT_EQ(start.position, 2);
    EXPECT_EQ(start.kind, 3);
    EXPECT_EQ(start.status, 0);
    EXPECT_EQ(NoRecordsText(start.missingWords), QStringLiteral("Det finns inga felaktiga eller kompletta poster!"));
    // Only the wanted status: nothing found, one word.
    start = FindCorrectionStart(count, 2, false, false);
    EXPECT_EQ(start.position, -1);
    EXPECT_EQ(start.missingWords, QStringList{QStringLiteral("felaktiga")});
    // A calving comes first in the order, a purchase second.
    imported("um_impink", 2, 2);
    imported("um_impkalvn", 11, 2);
    // The purchase was inserted first, but the order of kinds decides, so the calving at position
    // 0 wins. The wanted status had events, so no missing word is collected.
    start = FindCorrectionStart(count, 2, false, true);
    EXPECT_EQ(start.position, 0);
    EXPECT_TRUE(start.missingWords.isEmpty());
}

} // namespace
