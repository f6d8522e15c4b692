// The whole update run over staging rows: the outcome, the one herd transaction, what
// happens to the herd row and the staging rows, the refused files and the deviation list.
#include "UpdateRunTestSupport.h"

#include "Deviations.h"
#include "Errors.h"
#include "UpdateRun.h"

#include <QRegularExpression>

using namespace Dravell;

namespace {

class UpdateRunTest : public UpdateRunFixture {
protected:
    // Runs the update; the deviation list is only recorded.
    bool run(std::unique_ptr<TUpdateRun> &update)
    {
        update = std::make_unique<TUpdateRun>(*globals, herd(), common());
        update->ProgressMaximum = [this](int maximum) { progressMaximum = maximum; };
        update->ProgressStep = [this] { ++progressSteps; };
        update->PrintList = [this](QWidget *) { ++printed; };
        const bool done = update->Execute();
        EXPECT_FALSE(SqliteDb::inTransaction(herd()));
        EXPECT_FALSE(SqliteDb::inTransaction(common()));
        return done;
    }
    QString animal(const QString &id, const QString &columns)
    {
        const QStringList found = rows(QStringLiteral("SELECT %1 FROM dv_indakt WHERE IDFODID = ?").arg(columns), {id});
        return found.isEmpty() ? QStringLiteral("none") : found.first();
    }

    int progressMaximum = -1;
    int progressSteps = 0;
    int printed = 0;
    std::unique_ptr<TUpdateRun> update;
};

TEST_F(UpdateRunTest, AFileOfTheHerdIsAppliedAndItsStagingRowsEmptiedAfterTheCommit)
{
    stageTests();
    stageSummary(12);
    stageSummary(14, {{"LAKTNR", 1}, {"DASENKALV", "2025-08-20"}});
    stageRegister(12);
    stageRegister(14);
    stage("dv_b86010", {{"IDFOR", 7}, {"IDBES", 5678.0}, {"IDONR", 1}, {"IDFAAR", 20}, {"IDBONR", 1}}, 7005678);

    ASSERT_TRUE(run(update)) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(update->FileTestNo, 202503);
    EXPECT_EQ(update->FileTestDate, D("2025-11-12"));
    EXPECT_EQ(update->PrevTestDate, D("2025-10-14"));
    EXPECT_TRUE(update->NewTestInFile);

    EXPECT_EQ(animal("071234560012202", "KDMAN, DAKALV, ANLAKT, VIKGMJK, KDHKAT"), "0|2025-09-01|3|30|1");
    EXPECT_EQ(animal("071234560014202", "KDMAN, IDDJGRP, DAKALV, ANLAKT, KDHKAT, DAFOED"), "0|0|2025-08-20|1|1|2020-03-15");
    EXPECT_EQ(rows("SELECT IDFODID, IDPNR, KDAVKAST FROM dv_indpmfod WHERE IDPNR = 202503 ORDER BY IDFODID"),
              (QStringList{"071234560012202|202503|1", "071234560014202|202503|1"}));
    EXPECT_EQ(rows("SELECT IDPNR, DAPROVMJK FROM dv_bespm WHERE IDPNR = 202503"), QStringList{"202503|2025-11-12"});

    // Herd row and staging rows follow the herd's commit; another herd's rows stay.
    EXPECT_EQ(herdRow(), "0|" + QDate::currentDate().toString(Qt::ISODate));
    EXPECT_FALSE(globals->KdImport);
    EXPECT_EQ(stagingRows(), 0);
    EXPECT_EQ(stagingRows(7005678), 1);

    // One step per staging row walked; no deviation, nothing printed.
    EXPECT_EQ(progressMaximum, 2 + 2);
    EXPECT_GE(progressSteps, progressMaximum);
    EXPECT_TRUE(update->Deviations().DeviationLines.isEmpty());
    update->PrintDeviations(nullptr);
    EXPECT_EQ(printed, 0);
}

TEST_F(UpdateRunTest, AFileWithoutTheHerdsResultsIsRefusedAndItsRowsEmptied)
{
    stageSummary(12);
    stageRegister(12);
    stage("dv_b86012", {{"IDPNR", 202503}, {"DAPROVNSEN", "2025-11-12"}}, 7005678);
    const QStringList before = herdDump();

    EXPECT_FALSE(run(update));
    EXPECT_EQ(boxes.texts(), QStringList{"Hämtad/angiven fil innehåller inga resultat för besättningen: " +
                                         globals->GetHerdDisplayId() +
                                         "\nKontrollera besättningsnummer i Arkiv-Välj besättning. Inläsningen avbryts!"});
    EXPECT_EQ(herdDump(), before);
    EXPECT_EQ(stagingRows(), 0);
    EXPECT_EQ(stagingRows(7005678), 1);
    // The import mark goes, the change date stays.
    EXPECT_EQ(herdRow(), "0|2025-01-01");
    update->PrintDeviations(nullptr);
    EXPECT_EQ(printed, 0);
}

// The register rows of an association-52 herd's males are kept under the herd number
// alone; the run empties them with the herd's other staging rows.
TEST_F(UpdateRunTest, TheRunEmptiesTheRegisterRowsOfAnAssociation52HerdsMales)
{
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET IDFORNR = 52 WHERE IDBESNR = 123456"));
    globals->ForNr = 52;
    ASSERT_EQ(globals->GetForBesKey(), 52123456);
    stage("dv_b86007", {{"KDKOEN", 1}, {"IDFOR", 0}, {"IDBONR", 40}}, 123456);
    stage("dv_b86007", {{"KDKOEN", 2}, {"IDBONR", 41}}, 52123456);
    stage("dv_b86007", {{"KDKOEN", 1}, {"IDBONR", 42}}, 7123456);

    EXPECT_FALSE(run(update)); // no test of the herd in the file: refused, its rows emptied
    EXPECT_EQ(stagingRows(123456), 0);
    EXPECT_EQ(stagingRows(52123456), 0);
    EXPECT_EQ(stagingRows(7123456), 1);
}

TEST_F(UpdateRunTest, AnOldTestIsRefusedWithTheOldestTestsDateAndLeavesTheAnimals)
{
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202505, '2026-01-12')");
    globals->LoadLatestTestDay();
    stageTests();
    stageSummary(12, {{"DASENKALV", "2025-10-01"}});
    const QStringList animals = rows("SELECT * FROM dv_indakt");

    EXPECT_FALSE(run(update));
    EXPECT_EQ(boxes.texts(), QStringList{"Hämtad/angiven fil innehåller en gammal provmjölkning (251014) Inläsningen avbryts!"});
    EXPECT_EQ(rows("SELECT * FROM dv_indakt"), animals);
    EXPECT_EQ(stagingRows(), 0);
    EXPECT_EQ(herdRow(), "0|2025-01-01");
}

TEST_F(UpdateRunTest, GapsAndAMissingJulyTestAreReportedAndTheRunGoesOn)
{
    // The herd's latest test is 202410; the file starts at 202502.
    exec("DELETE FROM dv_bespm");
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202410, '2025-06-10')");
    globals->LoadLatestTestDay();
    stageTests();
    stageSummary(12);
    stageRegister(12);

    EXPECT_TRUE(run(update));
    const QString gap = QStringLiteral("Det finns antingen ett glapp i provmjölkningsuppgifterna\neller så saknas datum "
                                       "för provning nr: %1\nFler provmjölkningar bakåt i tiden bör hämtas för att undvika fel!");
    EXPECT_EQ(boxes.texts(), (QStringList{"Provmjölkning för Juli (202411) saknas !", gap.arg(202412), gap.arg(202501)}));
    EXPECT_EQ(rows("SELECT IDPNR, DAPROVMJK FROM dv_bespm ORDER BY IDPNR"),
              (QStringList{"202410|2025-06-10", "202411|NULL", "202502|2025-10-14", "202503|2025-11-12"}));
}

// A step that fails late (here the young-stock flags, step 19) undoes the whole run:
// the herd database is as before, and the staging rows and the import mark stay so that
// the same file can be applied again.
TEST_F(UpdateRunTest, AFailingLateStepLeavesTheHerdAsBeforeAndKeepsTheStagingRows)
{
    stageTests();
    stageSummary(12);
    stageSummary(14);
    stageRegister(12);
    stageRegister(14);
    exec("UPDATE dv_indakt SET KDUD = 1");
    exec("CREATE TRIGGER fail_late BEFORE UPDATE OF KDUD ON dv_indakt WHEN OLD.KDUD = 1 AND NEW.KDUD = 0 "
         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    const QStringList before = herdDump();
    const int staged = stagingRows();
    globals->KdImport = true;

    Host::Services *previous = Host::SetServices(globals.get());
    EXPECT_FALSE(run(update));
    Host::SetServices(previous);
    EXPECT_EQ(herdDump(), before);
    EXPECT_EQ(stagingRows(), staged);
    EXPECT_EQ(herdRow(), "1|2025-01-01");
    // The reason is kept in the data folder's log, with the time and the herd.
    const QString log = QString::fromUtf8(TestSupport::readFile(QDir(globals->GetDataPath()).filePath("fel.log")));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t[^\\t]*\\tSE-123456\\tUppdatering: .*forced failure")
                    .match(log)
                    .hasMatch())
        << log.toStdString();
    EXPECT_TRUE(globals->KdImport); // re-read from the herd row
    EXPECT_EQ(globals->DaAndring, D("2025-01-01"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    exec("DROP TRIGGER fail_late");
    std::unique_ptr<TUpdateRun> again;
    EXPECT_TRUE(run(again));
    EXPECT_EQ(stagingRows(), 0);
    EXPECT_EQ(animal("071234560014202", "DAKALV"), "2025-09-01");
}

// The removal of old animals at the end of the run takes every animal delivered by the
// service (KDMAN 0) that has neither an exit date nor a register category: also a cow the
// file has just delivered in its summary when the register gives her no category.
TEST_F(UpdateRunTest, ServicesAreCountedAgainOnlyForTheAnimalsOfTheSummaryRowsTaken)
{
    // Both cows hold a count their history does not bear out (no insemination at all):
    // only the cow whose summary row the run takes is counted again.
    for (const char *id : {"071234560021202", "071234560022202"})
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT, DAINSBET, "
                            "ANINSBET) VALUES (?, ?, 0, '2020-03-15', '2025-09-01', 3, 1, '2025-10-01', 7)"),
             {QString::fromLatin1(id), QString::fromLatin1(id).mid(11, 2).toInt()});
    stageTests();
    stageSummary(21);                                                          // of the file's test
    stageSummary(22, {{"IDSENPNR", 202502}, {"DASENKALV", QVariant()}});      // an older test, no dates

    ASSERT_TRUE(run(update)) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(animal("071234560021202", "DAINSBET, IFNULL(ANINSBET, 'NULL')"), "2025-10-01|NULL");
    EXPECT_EQ(animal("071234560022202", "DAINSBET, IFNULL(ANINSBET, 'NULL')"), "2025-10-01|7");
}

TEST_F(UpdateRunTest, ASummaryTableWithoutAColumnThePassesReadIsTakenAsItStands)
{
    // A column no row of this file fills, gone from the table: its rows are read whole,
    // and the column reads as empty.
    SqliteDb::exec(common(), QStringLiteral("ALTER TABLE dv_b86010 DROP COLUMN DAPREVSIN"));
    stageTests();
    stageSummary(12, {{"VIKGMJS", 31.5}});
    stageRegister(12);

    ASSERT_TRUE(run(update)) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(animal("071234560012202", "KDMAN, DAKALV, ANLAKT, VIKGMJK"), "0|2025-09-01|3|31.5");
    EXPECT_EQ(rows("SELECT IDPNR, KDAVKAST, VIKGMJK FROM dv_indpmfod WHERE IDFODID = '071234560012202' AND IDPNR = 202503"),
              QStringList{"202503|1|31.5"});
}

TEST_F(UpdateRunTest, OldAnimalRemovalTakesDeliveredCowsWithoutARegisterCategory)
{
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN) VALUES ('071234560030202', 30, NULL)");
    stageTests();
    stageSummary(12);      // known cow, register row with category 1
    stageSummary(14);      // new cow, register row with category 1
    stageSummary(15);      // new cow, register row without category
    stageSummary(16);      // new cow, no register row
    stageRegister(12);
    stageRegister(14);
    stageRegister(15, 0);

    ASSERT_TRUE(run(update));
    EXPECT_EQ(rows("SELECT IDFODID, KDMAN FROM dv_indakt ORDER BY IDFODID"),
              (QStringList{"071234560012202|0", "071234560014202|0", "071234560030202|2"}));
    EXPECT_TRUE(rows("SELECT IDFODID FROM dv_indpmfod WHERE IDFODID IN ('071234560015202', '071234560016202')").isEmpty());
}

TEST_F(UpdateRunTest, DeviationsArePrintedAndAFailedPrintTellsHowManyThereAre)
{
    struct Case {
        int cows;          // cows whose own calving is 10 days newer than the service's
        bool printFails;
        QStringList boxes;
    };
    const Case cases[] = {
        {1, false, {}},
        {1, true, {"Det finns 1 avvikelse, men avvikelselistan kunde inte visas!"}},
        {2, true, {"Det finns 2 avvikelser, men avvikelselistan kunde inte visas!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cows);
        for (const char *table : {"dv_b86007", "dv_b86010", "dv_b86012"})
            SqliteDb::exec(common(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        exec("DELETE FROM dv_indakt WHERE IDFODID <> '071234560012202'");
        exec("UPDATE dv_indakt SET DAKALV = '2025-09-11', ANLAKT = 3");
        stageTests();
        stageSummary(12);
        stageRegister(12);
        if (c.cows == 2) {
            exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT) "
                 "VALUES ('071234560013202', 13, 0, '2020-03-15', '2025-09-11', 3, 1)");
            stageSummary(13);
            stageRegister(13);
        }
        boxes.clear();
        printed = 0;
        ASSERT_TRUE(run(update));
        EXPECT_EQ(update->Deviations().DeviationLines.size(), c.cows);
        EXPECT_EQ(animal("071234560012202", "DAKALV, KDDAKALV"), "2025-09-11|1");
        if (c.printFails)
            update->PrintList = [](QWidget *) { throw TavoError(QStringLiteral("no printer")); };
        update->PrintDeviations(nullptr);
        EXPECT_EQ(printed, c.printFails ? 0 : 1);
        EXPECT_EQ(boxes.texts(), c.boxes);
    }
}

} // namespace
