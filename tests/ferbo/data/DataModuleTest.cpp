// Ferbo's data module and SQL routines on a fixture herd: herd counts, opening the tables
// with the recording flag, the locators, the number series and the group removal.
#include "FerboTestSupport.h"

#include "FerboData.h"
#include "SqlRoutines.h"

#include <gtest/gtest.h>

using namespace FerboTest;
using HerdTest::value;

namespace {

// Puts Ferbo's data module and its free SQL routines to work on a herd database made anew for each
// test. SetUp opens the herd and builds the module on it; the tests then write rows with plain SQL
// and compare what the module answers. Herd rows go to inst.herd(), the herd and member registers
// to inst.common(), and a change in either reaches the module's open tables through a following
// OpenTables call. The number series, the register lookups and the group removal are asked without
// opening the tables first. Message boxes are collected by the recorder, so a test can also demand
// that none came.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The herd is opened before the module is built on inst.db, so the module meets a database
        // that already has its herd tables.
        inst.openHerd();
        dm = std::make_unique<Ferbo::TDataModule1>(*inst.db, g);
    }
    // The defaults give an active animal of sex 2 born in 2020 with barn number 0. The last two
    // parameters are bound in the opposite order, because idbonr stands before kdaktiv in the
    // column list.
    void addAnimal(int onr, int sex = 2, int faar = 2020, const char *active = "A", int bonr = 0)
    {
        inst.exec(inst.herd(),
                  QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, idbonr, kdaktiv) "
                                 "VALUES ('SE', ?, ?, ?, ?, ?, ?)"),
                  {kHerd, onr, sex, faar, bonr, QString::fromLatin1(active)});
    }
    // Fills just the four numbering columns; the animal, category and date stay unset, which is
    // enough for the number series. A visa of 0 makes the row a removed entry.
    void addJournal(int hand, const char *side, int sideNo, int visa)
    {
        inst.exec(inst.herd(),
                  QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa) VALUES (?, ?, ?, ?)"),
                  {hand, QString::fromLatin1(side), sideNo, visa});
    }

    // Declared first because g refers into it and dm is built on its database. Members are
    // destroyed in reverse order, so dm goes before the installation.
    FerboInstallation inst;
    Ferbo::TGlobals &g = *inst.globals;
    std::unique_ptr<Ferbo::TDataModule1> dm;
    TestSupport::MessageBoxRecorder boxes;
};

TEST_F(DataModule, HerdCountAndRegistration)
{
    EXPECT_EQ(dm->HerdCount(), 1);
    EXPECT_TRUE(dm->HerdRegistered(QStringLiteral("12345")));
    // Covers an empty text, an unknown number, a text that is no number and a number followed by
    // SQL. The last one would match every row if it were pasted into the WHERE clause.
    for (const char *text : {"", "54321", "x", "12345 OR 1=1"}) EXPECT_FALSE(dm->HerdRegistered(QString::fromLatin1(text))) << text;

    // A herd that is not the barn journal's does not count.
    ASSERT_TRUE(inst.addHerd(3, 22222));
    // The row stays in the register and just loses its kdappl4 mark, so an unchanged count of 1
    // shows that the mark decides, not the presence of the row.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_besreg SET kdappl4 = 0 WHERE idbesnr = 22222"));
    EXPECT_EQ(dm->HerdCount(), 1);
    EXPECT_FALSE(dm->HerdRegistered(QStringLiteral("22222")));

    // A register of an older version could list a herd number under two associations:
    // such a herd is not registered unambiguously.
    inst.exec(inst.common(), QStringLiteral("CREATE TABLE besreg_old AS SELECT * FROM yr_besreg"));
    // CREATE TABLE AS SELECT copies the columns and rows but no primary key or unique constraint.
    // Putting the copy in place of yr_besreg lets the register take a second row for the same
    // herd.
    inst.exec(inst.common(), QStringLiteral("DROP TABLE yr_besreg"));
    inst.exec(inst.common(), QStringLiteral("ALTER TABLE besreg_old RENAME TO yr_besreg"));
    // Now 12345 has two rows with kdappl4 = 1, under different associations, and the lookup has to
    // answer false although each row alone would do.
    inst.exec(inst.common(), QStringLiteral("INSERT INTO yr_besreg (idfornr, idbesnr, kdappl4) VALUES (9, ?, 1)"), {kHerd});
    EXPECT_FALSE(dm->HerdRegistered(QStringLiteral("12345")));
}

TEST_F(DataModule, OpenTablesAndTheRecordingFlag)
{
    int recordingCalls = 0;
    // Set before OpenTables, since the one expected call comes from within it.
    dm->OnRecording = [&] { ++recordingCalls; };
    // The fixture herd has milk recording in the member register.
    dm->OpenTables(1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_TRUE(dm->uteJournal.isActive());
    EXPECT_TRUE(dm->uteMedReg.isActive());
    EXPECT_TRUE(dm->Animal.Table.isActive());
    EXPECT_TRUE(g.Recording);
    EXPECT_EQ(recordingCalls, 1);

    // All three member columns are cleared so that none of them can raise the flag. With the
    // journal header off as well the next opening gives false.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_medreg SET kontroll = 0, semin = 0, kottkon = 0"));
    dm->OpenTables(2);
    EXPECT_FALSE(g.Recording);
    // The member row still says 0, so the header's hkontr is enough by itself to set the flag. The
    // tables are opened again to take in the change.
    inst.exec(inst.herd(), QStringLiteral("UPDATE yr_besjourn SET hkontr = 1"));
    dm->OpenTables(2);
    EXPECT_TRUE(g.Recording);

    // Without its member row the flag follows the journal header alone.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_medreg SET kontroll = 1"));
    // kontroll was just set back to 1 before the row is moved to herd 99999. Were another herd's
    // row taken by mistake, Recording would come out true instead of false.
    inst.exec(inst.common(), QStringLiteral("UPDATE yr_medreg SET idbesnr = 99999"));
    inst.exec(inst.herd(), QStringLiteral("UPDATE yr_besjourn SET hkontr = 0"));
    dm->OpenTables(2);
    // The whole list is compared, so the three earlier openings must have been silent and the last
    // one must report exactly once.
    EXPECT_EQ(boxes.texts(), QStringList({"Besättningen saknas i medlemsregistret!"}));
    EXPECT_FALSE(g.Recording);

    dm->CloseTables();
    EXPECT_FALSE(dm->uteJournal.isActive());
    EXPECT_FALSE(dm->uteMedReg.isActive());
}

TEST_F(DataModule, NumberSeries)
{
    // An empty journal starts each of the three series at 1.
    EXPECT_EQ(dm->NextJournalNo(), 1);
    EXPECT_EQ(dm->NextPlusSideNo(), 1);
    EXPECT_EQ(dm->NextMinusSideNo(), 1);
    // Writes plus side 1 to 5 with handling numbers 1 to 5, the fifth with visa 0. The minus row
    // that follows takes handling number 6, so the highest numbers are 6 overall, 4 among live
    // plus rows and 1 on the minus side.
    for (int i = 1; i <= 5; ++i) addJournal(i, "+", i, i == 5 ? 0 : i);
    addJournal(6, "-", 1, 6);
    EXPECT_EQ(dm->NextJournalNo(), 7);
    EXPECT_EQ(dm->NextPlusSideNo(), 5); // the removed fifth entry does not count
    EXPECT_EQ(dm->NextMinusSideNo(), 2);
}

TEST_F(DataModule, Locators)
{
    // Three animals share ear number 12 and differ in sex or year, so a search by ear number alone
    // has several hits to step through. The rows are written before OpenTables so that the opened
    // table holds them.
    addAnimal(12, 2, 2018);
    addAnimal(12, 2, 2019);
    addAnimal(12, 1, 2020);
    addAnimal(15, 2, 2020, "A", 7);
    addAnimal(16, 2, 2020, "U", 8);
    dm->OpenTables(1);

    // The second argument is which hit is wanted, counted from 1.
    EXPECT_TRUE(dm->SeekEarNo(QStringLiteral("12"), 2));
    EXPECT_EQ(dm->uteHarst.value(QStringLiteral("IDONR")).toInt(), 12);
    EXPECT_TRUE(dm->SeekEarNo(QStringLiteral(" 12 "), 3));
    EXPECT_FALSE(dm->SeekEarNo(QStringLiteral("12"), 4));
    // The failed search for a fourth 12 does not restore the position: the table is left on the
    // row after the third one, ear number 15.
    EXPECT_EQ(dm->uteHarst.value(QStringLiteral("IDONR")).toInt(), 15);
    EXPECT_FALSE(dm->SeekEarNo(QString(), 1));
    EXPECT_FALSE(dm->SeekEarNo(QStringLiteral("16"), 2)); // past the last row there is no second one

    // A key of 16 characters is too short and leaves the table where it stands.
    dm->uteHarst.first();
    // Taken before the short key so that an unmoved table can be told from one moved and left
    // elsewhere.
    const int before = dm->uteHarst.recNo();
    EXPECT_FALSE(dm->LocateAnimalKey(QStringLiteral("0001234500152020")));
    EXPECT_EQ(dm->uteHarst.recNo(), before);
    EXPECT_FALSE(dm->LocateAnimalKey(QStringLiteral("00012345001520x02")));
    // The 17 digits split as 00, 012345, 0015, 2020 and 2: association, herd, ear number, birth
    // year, sex. The leading 00 finds the row stored with SE. The key before it has an x inside
    // the year and is refused.
    EXPECT_TRUE(dm->LocateAnimalKey(QStringLiteral("00012345001520202")));
    EXPECT_EQ(dm->uteHarst.value(QStringLiteral("IDONR")).toInt(), 15);

    EXPECT_TRUE(dm->LocateBarnNo(QStringLiteral("7"), QStringLiteral("2")));
    EXPECT_FALSE(dm->LocateBarnNo(QStringLiteral("8"), QStringLiteral("2"))); // departed
    // Here sex comes before ear number, unlike in the key. Of the three animals numbered 12 just
    // one has sex 1.
    EXPECT_TRUE(dm->LocateAnimal(QStringLiteral("SE"), QStringLiteral("12345"), QStringLiteral("1"), QStringLiteral("12"),
                                 QStringLiteral("2020")));

    int idFor, idBes, idOnr, idFaar, kdKoen;
    EXPECT_TRUE(Ferbo::ParseAnimalKey(QStringLiteral("07012345001520202"), idFor, idBes, idOnr, idFaar, kdKoen));
    EXPECT_EQ(QList<int>({idFor, idBes, idOnr, idFaar, kdKoen}), QList<int>({7, 12345, 15, 2020, 2}));
    EXPECT_FALSE(Ferbo::ParseAnimalKey(QStringLiteral("0701234500152020"), idFor, idBes, idOnr, idFaar, kdKoen));
    // A failed parse overwrites its outputs: idFor held 7 from the call before and is now -1, so a
    // caller cannot go on with an old value.
    EXPECT_EQ(idFor, -1);
}

TEST_F(DataModule, SeekBull)
{
    const auto bull = [&](int id, int station, int code, int onr, const char *name) {
        inst.exec(inst.herd(),
                  QStringLiteral("INSERT INTO yr_tjur (id, idtjc, idkodnr, idonr, bedjur) VALUES (?, ?, ?, ?, ?)"),
                  {id, station, code, onr, QString::fromLatin1(name)});
    };
    bull(1, 0, 0, 0, "Utan");
    bull(2, 3, 101, 5, "Adam");
    bull(3, 3, 101, 6, "Bertil");
    dm->OpenTables(1);
    // The n-th hit is counted in the current sort order. By ID the two bulls with 3-101 come as 2
    // and 3, so the second hit is ID 3 and a third does not exist.
    dm->uteTjur.setIndexFieldNames(QStringLiteral("ID"));
    EXPECT_FALSE(dm->SeekBull(1, QStringLiteral("-"), 1)); // even though station 0 code 0 exists
    EXPECT_TRUE(dm->SeekBull(1, QStringLiteral("3-101"), 2));
    EXPECT_EQ(dm->uteTjur.value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_FALSE(dm->SeekBull(1, QStringLiteral("3-101"), 3));
    dm->uteTjur.setIndexFieldNames(QStringLiteral("BEDJUR"));
    // Search kind 4 compares the name, while kind 1 above took the text as station and code. An
    // unknown kind such as 7 finds nothing, even with a name that exists.
    EXPECT_TRUE(dm->SeekBull(4, QStringLiteral("Bertil"), 1));
    EXPECT_FALSE(dm->SeekBull(4, QStringLiteral(" "), 1));
    EXPECT_FALSE(dm->SeekBull(7, QStringLiteral("Bertil"), 1));
}

TEST_F(DataModule, FindInTableBindsItsValues)
{
    addAnimal(12);
    // Pasted into the statement, this value would make the condition true for the one row there
    // is; bound, it is merely an association no animal has.
    const Ferbo::FieldCondition quote{{QStringLiteral("IDFOR"), QStringLiteral("SE' OR '1'='1")}};
    EXPECT_FALSE(dm->FindInTable(QStringLiteral("yr_harst"), quote));
    EXPECT_TRUE(dm->FindInTable(QStringLiteral("yr_harst"), {{QStringLiteral("IDFOR"), QStringLiteral("SE")},
                                                              {QStringLiteral("IDONR"), 12}}));
    EXPECT_EQ(value(inst.herd(), QStringLiteral("SELECT COUNT(*) FROM yr_harst")).toInt(), 1);
    // Names of tables and fields cannot be bound as values, so they are checked before the
    // statement is run and refused with TavoError. A well-formed name without a table, yr_saknas,
    // gets past that check and fails in the database with DbError.
    EXPECT_THROW(dm->FindInTable(QStringLiteral("yr_harst; DROP TABLE yr_harst"), {}), TavoError);
    EXPECT_THROW(dm->FindInTable(QStringLiteral("yr_harst"), {{QStringLiteral("1=1 OR IDONR"), 1}}), TavoError);
    EXPECT_THROW(dm->FindInTable(QStringLiteral("yr_saknas"), {}), DbError);

    EXPECT_TRUE(Ferbo::TableIsEmpty(inst.herd(), QStringLiteral("yr_sandfil")));
    EXPECT_FALSE(Ferbo::TableIsEmpty(inst.herd(), QStringLiteral("yr_harst")));
    // sqlite_master exists and could be counted, yet it is refused by name like the malformed ones
    // above.
    EXPECT_THROW(Ferbo::TableIsEmpty(inst.herd(), QStringLiteral("sqlite_master")), TavoError);
    EXPECT_THROW(Ferbo::TableIsEmpty(inst.herd(), QStringLiteral("yr_saknas")), DbError);
}

TEST_F(DataModule, VagningExists)
{
    addAnimal(12);
    inst.exec(inst.herd(), QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, dahand, kdhand, "
                                          "kdtillf) VALUES ('SE', ?, 12, 2, 2020, '2024-05-02', 15, '8')"),
              {kHerd});
    EXPECT_TRUE(dm->VagningExists(QStringLiteral("SE"), kHerd, 12, 2, 2020, QDate(2024, 5, 2), 15, QStringLiteral("8")));
    // Everything but the day equals the stored row, so the date must be part of the comparison.
    EXPECT_FALSE(dm->VagningExists(QStringLiteral("SE"), kHerd, 12, 2, 2020, QDate(2024, 5, 3), 15, QStringLiteral("8")));
}

TEST_F(DataModule, RemoveFromGroupsByMode)
{
    for (int group : {1, 2, 3})
        inst.exec(inst.herd(), QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp, kdremfrgrputg, kdremfrgrptfu) "
                                              "VALUES (?, ?, ?, ?)"),
                  {group, QStringLiteral("Grupp %1").arg(group), group == 1, group == 2});
    const auto member = [&](int group, int onr) {
        inst.exec(inst.herd(), QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar) "
                                              "VALUES (?, 'SE', ?, ?, 2, 2020)"),
                  {group, kHerd, onr});
    };
    // Reads the groups back in number order, so the expected lists can be compared directly.
    const auto groupsOf = [&](int onr) {
        QSqlQuery q(inst.herd());
        q.prepare(QStringLiteral("SELECT idgrpnr FROM yr_grpdjur WHERE idonr = ? ORDER BY idgrpnr"));
        q.addBindValue(onr);
        q.exec();
        QList<int> groups;
        while (q.next()) groups << q.value(0).toInt();
        return groups;
    };
    // Group 1 is marked for departures, group 2 for temporary exits and group 3 for neither.
    // Animal 12 thus goes from 1, 2, 3 to 2, 3 and then to 3, while animal 13 loses all its groups
    // in one call.
    for (int group : {1, 2, 3}) {
        member(group, 12);
        member(group, 13);
    }
    const QSqlDatabase herd = inst.herd();
    EXPECT_TRUE(Ferbo::RemoveFromGroups(herd, QStringLiteral("SE"), kHerd, 12, 2020, 2, Ferbo::grDepartureGroups));
    EXPECT_EQ(groupsOf(12), QList<int>({2, 3}));
    EXPECT_TRUE(Ferbo::RemoveFromGroups(herd, QStringLiteral("SE"), kHerd, 12, 2020, 2, Ferbo::grTempOutGroups));
    EXPECT_EQ(groupsOf(12), QList<int>({3}));
    EXPECT_TRUE(Ferbo::RemoveFromGroups(herd, QStringLiteral("SE"), kHerd, 13, 2020, 2, Ferbo::grAllGroups));
    EXPECT_EQ(groupsOf(13), QList<int>());
    EXPECT_EQ(groupsOf(12), QList<int>({3}));
    // 3 is none of the modes used above; the call answers false and removes nothing.
    EXPECT_FALSE(Ferbo::RemoveFromGroups(herd, QStringLiteral("SE"), kHerd, 12, 2020, 2, 3));
    EXPECT_EQ(groupsOf(12), QList<int>({3}));

    // Inside the caller's transaction the removal is the caller's to keep or undo.
    QSqlDatabase db = herd;
    // db and herd are handles to the same connection, as copies of a QSqlDatabase are, so the
    // transaction begun here also covers the call made through herd.
    SqliteDb::beginImmediate(db);
    EXPECT_TRUE(Ferbo::RemoveFromGroups(herd, QStringLiteral("SE"), kHerd, 12, 2020, 2, Ferbo::grAllGroups));
    // The removal must neither commit nor end a transaction it did not begin; otherwise the
    // rollback below could not bring group 3 back.
    EXPECT_TRUE(SqliteDb::inTransaction(db));
    SqliteDb::rollback(db);
    EXPECT_EQ(groupsOf(12), QList<int>({3}));
}

} // namespace
