// The date rules of an animal row, driven through the message-box seam: what they refuse,
// what they ask, what they change in the row and what reaches the event history.
#include "DravellTestSupport.h"

#include "DataSetMem.h"
#include "DateRules.h"

#include <QSqlDatabase>
#include <QUuid>
#include <QSqlError>

using namespace Dravell;

namespace {

// A fixed day keeps the limits repeatable: 30 days later is 2024-07-01, the last date the calving
// rule accepts.
const QDate kToday = QDate(2024, 6, 1);

// One animal in a memory row, with its events in the herd's dv_indhaend. A round runs start(),
// then type() for the entries, and ends with postRow(), or with DropPending() and cancel() when
// nothing should be kept. Accepted dates wait in the rules object until then, so the history can
// be compared before and after.
class DateRulesTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        row.addField("IDBONR", FieldType::Integer);
        row.addField("IDFODID", FieldType::Text);
        for (const char *f : {"DAFOED", "DAKALV", "DABRUNST", "DAINSBET", "DAINK", "DAUTG", "DASIN", "DABERKALV"})
            row.addField(f, FieldType::Date);
        for (const char *f : {"ANLAKT", "ANINSBET", "KDDRSTAT"}) row.addField(f, FieldType::SmallInt);
        for (const char *f : {"KDBERDAGFR", "KDDRTILL", "KDSINBEH", "KDDAKALV", "KDDAINS", "KDDASIN", "KDDAINK", "KDDAUTG"})
            row.addField(f, FieldType::Boolean);
        // The fields have to exist before the set is opened. The record is posted here so that
        // start() finds a row it can edit.
        row.open();
        row.append();
        row.setValue("IDBONR", 17);
        row.setValue("IDFODID", "SE-1234-5");
        row.post();
    }

    // Puts values into the row (as stored) and enters edit.
    void start(const QVariantMap &values, const TDateRuleSettings &settings = TDateRuleSettings::CowCalendar(),
               const TDateRules::THerdSettings &herdSettings = {})
    {
        // The first edit and post make the values look stored already; the second edit is the one
        // under test. Fields not named keep what an earlier start() in the same test left in them,
        // so a test that needs one empty has to pass an empty QVariant.
        row.edit();
        for (auto it = values.begin(); it != values.end(); ++it) row.setValue(it.key(), it.value());
        row.post();
        // A new rules object per start, so entries still pending in the previous one are not
        // carried over.
        rules = std::make_unique<TDateRules>(*globals, settings, herdSettings);
        rules->Today = kToday;
        row.edit();
        // Has to come after the values are in the row and before the first entry, since the rules
        // compare new dates with the ones taken here.
        rules->TakePreviousDates(row);
    }
    // The grid's path: the rule first, the value only when accepted.
    bool type(const QString &field, const QDate &date)
    {
        // Validate may ask questions and change other fields of the row, but the typed field
        // itself is set here. A refused date therefore leaves the old one standing.
        if (!rules->Validate(row, field, date)) return false;
        // An invalid QDate means the field was emptied and is stored as an empty QVariant, which
        // the isNull checks rely on.
        row.setValue(field, date.isValid() ? QVariant(date) : QVariant());
        return true;
    }
    void history(int kind, const char *date, const char *source)
    {
        // The event belongs to the fixture's animal. source is "User" for the user's own entries
        // and "DV" for those the rules refuse to correct.
        exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES ('SE-1234-5', ?, ?, ?)",
             {kind, D(date), QString::fromLatin1(source)});
    }
    QStringList historyRows()
    {
        // Reads the events of every animal, ordered by kind and then date, so expected lists have
        // to follow that order.
        return rows("SELECT KDHAEND, DAHAEND, UPPDAV FROM dv_indhaend ORDER BY KDHAEND, DAHAEND");
    }
    // Posting the row writes its history with it.
    void postRow()
    {
        rules->WritePending();
        row.post();
    }
    QDate date(const char *field) const { return row.value(field).toDate(); }

    MemDataSet row;
    std::unique_ptr<TDateRules> rules;
};

} // namespace

TEST_F(DateRulesTest, CalvingBoundAndServiceAndHeatAgainstCalving)
{
    start({});
    // 31 days ahead is refused, 30 days ahead is still accepted.
    EXPECT_FALSE(type("DAKALV", kToday.addDays(31)));
    EXPECT_EQ(boxes.texts(), QStringList{"Senaste kalvning får inte vara senare än dagens datum + 30 dagar!"});
    boxes.clear();
    boxes.answer(Host::IdYes);
    EXPECT_TRUE(type("DAKALV", kToday.addDays(30)));

    start({{"DAKALV", D("2024-03-01")}});
    // A service on the calving day itself is refused; it has to be later.
    EXPECT_FALSE(type("DAINSBET", D("2024-03-01")));
    EXPECT_EQ(boxes.texts().last(), "Senaste ins/bet måste vara senare än senaste kalvning!");
    boxes.clear();
    boxes.answer(Host::IdYes);
    // 2024-03-30 is 29 days after the calving. That is under 30, so a box mentions it, but unlike
    // the same-day case it does not refuse the date.
    EXPECT_TRUE(type("DAINSBET", D("2024-03-30")));
    EXPECT_EQ(boxes.texts(), (QStringList{"Senaste ins/bet är närmare kalvningen än 30 dagar!", "Ny ins/bet för djur 17 ?"}));
    EXPECT_EQ(row.value("ANINSBET").toInt(), 1);

    boxes.clear();
    EXPECT_FALSE(type("DABRUNST", D("2024-03-01")));
    EXPECT_EQ(boxes.texts(), QStringList{"Brunstdatum måste vara senare än senaste kalvning!"});
    // For a heat, the day after the calving is enough, and no minimum distance is mentioned.
    EXPECT_TRUE(type("DABRUNST", D("2024-03-02")));

    // Outside the date range.
    boxes.clear();
    EXPECT_FALSE(type("DABRUNST", D("2050-01-01")));
    EXPECT_EQ(boxes.texts(), QStringList{"Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31."});
}

TEST_F(DateRulesTest, NewCalvingRaisesLactationAndKeepsThePreviousCalving)
{
    history(2, "2023-02-01", "User");
    // 3 is raised to 4, while 99 is the ceiling and stays 99.
    for (int lactation : {3, 99}) {
        const QStringList before = historyRows();
        start({{"DAKALV", D("2023-02-01")}, {"ANLAKT", lactation}, {"DAINSBET", D("2023-05-01")}, {"ANINSBET", 2},
               {"DABRUNST", D("2023-04-20")}, {"KDDRSTAT", 2}, {"KDDRTILL", true}, {"KDDAKALV", true}});
        // Yes means a new calving, not a correction of the old date. The service, heat and
        // pregnancy values belong to the previous calving and are cleared.
        boxes.answer(Host::IdYes);
        ASSERT_TRUE(type("DAKALV", D("2024-02-10")));
        EXPECT_EQ(row.value("ANLAKT").toInt(), lactation == 3 ? 4 : 99);
        EXPECT_TRUE(row.value("DAINSBET").isNull());
        EXPECT_TRUE(row.value("ANINSBET").isNull());
        EXPECT_TRUE(row.value("DABRUNST").isNull());
        EXPECT_TRUE(row.value("KDDRSTAT").isNull());
        EXPECT_TRUE(row.value("KDBERDAGFR").toBool());
        EXPECT_FALSE(row.value("KDDRTILL").toBool());
        EXPECT_FALSE(row.value("KDDAKALV").toBool());
        // Nothing reaches the history before the post.
        EXPECT_EQ(historyRows(), before);
        if (lactation == 3) {
            postRow();
            // Because the calving is new, the one from 2023 stays in the history beside it.
            EXPECT_EQ(historyRows(), (QStringList{"2|2023-02-01|User", "2|2024-02-10|User"}));
        } else {
            // Both steps are needed: DropPending discards the waiting history entries, and cancel
            // returns the row to its posted values.
            rules->DropPending();
            row.cancel();
        }
    }
}

TEST_F(DateRulesTest, CorrectionOfAServiceCalvingIsRefused)
{
    history(2, "2024-01-05", "DV");
    start({{"DAKALV", D("2024-01-05")}});
    // No to a new calving makes the entry a correction of the stored date, which is refused for an
    // event with source DV.
    boxes.answer(Host::IdNo);
    EXPECT_FALSE(type("DAKALV", D("2024-01-07")));
    EXPECT_EQ(boxes.texts().last(), "De är inte tillåtet att ändra senaste kalvning hämtad från dravell !");
    EXPECT_EQ(date("DAKALV"), D("2024-01-05"));
    // Posting after the refusal shows that no history change was left waiting.
    postRow();
    EXPECT_EQ(historyRows(), QStringList{"2|2024-01-05|DV"});

    // A date of the user's own is corrected in the history.
    exec("UPDATE dv_indhaend SET UPPDAV = 'User'");
    start({{"DAKALV", D("2024-01-05")}});
    boxes.clear();
    // The first answer chooses the correction, the second confirms it. The event is then moved to
    // the new date instead of a second one being added.
    boxes.answer(Host::IdNo);
    boxes.answer(Host::IdYes);
    ASSERT_TRUE(type("DAKALV", D("2024-01-07")));
    EXPECT_EQ(boxes.texts().last(), "Ändra senaste kalvning rapporterad av användare för djur 17 till 2024-01-07 ?");
    postRow();
    EXPECT_EQ(historyRows(), QStringList{"2|2024-01-07|User"});
}

TEST_F(DateRulesTest, CalvingFarFromTheExpectedDateIsQuestioned)
{
    const struct {
        const char *calving;
        bool asked;
    } cases[] = {{"2024-08-19", true}, {"2024-08-20", false}};
    // From the service on 2024-01-01 to the expected calving on 2024-10-01 is 274 days. A calving
    // on 08-19 is 43 days early, 15.7 percent, rounded to 16 and questioned. On 08-20 it is 42
    // days, 15.3 percent, rounded to 15 and accepted without that question.
    for (const auto &c : cases) {
        start({{"DABERKALV", D("2024-10-01")}, {"DAINSBET", D("2024-01-01")}});
        // With the usual day the August dates would be more than 30 days ahead and refused before
        // this rule could show.
        rules->Today = D("2024-09-01");
        boxes.clear();
        boxes.answer(Host::IdYes);
        boxes.answer(Host::IdYes);
        ASSERT_TRUE(type("DAKALV", D(c.calving)));
        // The doubt comes before the other boxes, so looking at the first text is enough to tell
        // whether it was raised.
        EXPECT_EQ(boxes.texts().first() == QStringLiteral("Har kalvning för djur 17 verkligen skett %1 ?").arg(c.calving),
                  c.asked)
            << c.calving;
        rules->DropPending();
        row.cancel();
    }
    EXPECT_EQ(DeviationPercent(D("2024-08-19"), D("2024-10-01"), D("2024-01-01")), 16);
    EXPECT_EQ(DeviationPercent(D("2024-08-20"), D("2024-10-01"), D("2024-01-01")), 15);
    // Without an expected date and a service there is nothing to measure against, and the
    // deviation counts as 0.
    EXPECT_EQ(DeviationPercent(D("2024-08-20"), QDate(), QDate()), 0);
}

TEST_F(DateRulesTest, PurchaseAndExitInterplay)
{
    history(4, "2024-02-01", "User");
    start({{"DAUTG", D("2024-02-01")}, {"DAINK", D("2023-01-01")}});
    // A purchase later than the exit means the animal is back, so the exit date is cleared in the
    // row. Its event stays in the history, which is what allows it to be restored below.
    ASSERT_TRUE(type("DAINK", D("2024-03-01")));
    EXPECT_TRUE(row.value("DAUTG").isNull());
    // Emptying the purchase brings back the history's latest exit.
    ASSERT_TRUE(type("DAINK", QDate()));
    EXPECT_EQ(date("DAUTG"), D("2024-02-01"));
    postRow();
    EXPECT_EQ(historyRows(), QStringList{"4|2024-02-01|User"});

    start({{"DAINK", D("2024-03-01")}, {"DAFOED", D("2022-01-01")}, {"DAUTG", QVariant()}});
    boxes.clear();
    EXPECT_FALSE(type("DAUTG", D("2024-02-15")));
    // This date lies before both the purchase and the birth, yet the message names the birth: that
    // check comes first.
    EXPECT_FALSE(type("DAUTG", D("2021-02-15")));
    EXPECT_FALSE(type("DAUTG", kToday.addDays(31)));
    EXPECT_EQ(boxes.texts(), (QStringList{"Utgångsdatum får inte vara tidigare än inköpsdatum!",
                                          "Utgångsdatum får inte vara tidigare än födelsedatum!",
                                          "Utgångsdatum får inte vara senare än dagens datum + 30 dagar!"}));
    ASSERT_TRUE(type("DAUTG", D("2024-05-01")));
    ASSERT_TRUE(type("DAUTG", QDate()));
    postRow();
    // The exit was typed and emptied again before the post, so the two cancel out and just the
    // older event remains.
    EXPECT_EQ(historyRows(), QStringList{"4|2024-02-01|User"});
}

TEST_F(DateRulesTest, EmptyingDatesAndTheHistory)
{
    history(1, "2024-04-01", "User");
    history(2, "2024-01-01", "User");
    start({{"DAKALV", D("2024-01-01")}, {"ANLAKT", 2}, {"DAINSBET", D("2024-04-01")}, {"ANINSBET", 1},
           {"DASIN", D("2024-05-01")}, {"DAFOED", D("2020-01-01")}});
    // One Yes for each of the four emptied dates.
    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    ASSERT_TRUE(type("DAKALV", QDate()));
    // Emptying the calving clears the lactation number too, and emptying the service clears the
    // service count.
    EXPECT_TRUE(row.value("ANLAKT").isNull());
    ASSERT_TRUE(type("DASIN", QDate()));
    ASSERT_TRUE(type("DAINSBET", QDate()));
    EXPECT_TRUE(row.value("ANINSBET").isNull());
    ASSERT_TRUE(type("DAFOED", QDate()));
    EXPECT_EQ(boxes.texts(), (QStringList{"Radera kalvning för djur 17 ?", "Radera sinläggning?", "Radera ins/bet för djur 17 ?",
                                          "Radera födelsedatum för djur 17 ?"}));
    postRow();
    // The emptied service is deleted from the history, but the calving event stays although the
    // row no longer shows it.
    EXPECT_EQ(historyRows(), QStringList{"2|2024-01-01|User"});

    // No to the question keeps the date.
    start({{"DAFOED", D("2020-01-01")}});
    boxes.answer(Host::IdNo);
    EXPECT_FALSE(type("DAFOED", QDate()));
}

TEST_F(DateRulesTest, EmptiedDateKeepsOrRemovesItsEventInTheHistory)
{
    // Emptying a calving or dry-off clears the row but keeps its event; for a service, purchase or
    // exit the event with that date is deleted as well.
    const struct {
        const char *field;
        int kind;
        bool kept;
    } cases[] = {
        {"DAKALV", 2, true}, {"DASIN", 3, true}, {"DAINSBET", 1, false}, {"DAINK", 0, false}, {"DAUTG", 4, false},
    };
    for (const auto &c : cases) {
        exec("DELETE FROM dv_indhaend");
        history(c.kind, "2024-03-01", "User");
        history(c.kind, "2023-03-01", "User"); // an older event of the kind stays in any case
        // A recorder of its own for each case: not every field asks equally often, and unused
        // answers must not reach the next case.
        TestSupport::MessageBoxRecorder questions;
        for (int i = 0; i < 3; ++i) questions.answer(Host::IdYes);
        // The dates are emptied first because the row still holds those of the previous case. The
        // field under test is named last, and in a QVariantMap the later entry for the same key
        // wins.
        start({{"DAKALV", QVariant()}, {"DASIN", QVariant()}, {"DAINSBET", QVariant()}, {"DAINK", QVariant()},
               {"DAUTG", QVariant()}, {"ANLAKT", 2}, {c.field, D("2024-03-01")}});
        ASSERT_TRUE(type(c.field, QDate())) << c.field;
        EXPECT_TRUE(row.value(c.field).isNull()) << c.field;
        postRow();
        QStringList expected{QStringLiteral("%1|2023-03-01|User").arg(c.kind)};
        if (c.kept) expected << QStringLiteral("%1|2024-03-01|User").arg(c.kind);
        EXPECT_EQ(historyRows(), expected)
            << c.field << ": " << questions.texts().join(u'|').toStdString();
    }
}

TEST_F(DateRulesTest, ExitBeforeTheLastTestOnlyForRegisterAnimals)
{
    // The check reads the database, not the memory row: the animal, a test day on 2024-04-10 and
    // the link between the two have to be there.
    exec("INSERT INTO dv_indakt (IDFODID, KDMAN, KDHKAT) VALUES ('SE-1234-5', 0, 1)");
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202404, '2024-04-10')");
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST) VALUES ('SE-1234-5', 202404, 1)");
    start({{"ANLAKT", 1}});
    EXPECT_FALSE(type("DAUTG", D("2024-04-09")));
    EXPECT_EQ(boxes.texts(), QStringList{"Utgångsdatum får inte vara tidigare än senaste provmjölkningsdatum!"});
    // The test day itself is allowed; the day before was refused.
    EXPECT_TRUE(type("DAUTG", D("2024-04-10")));
    rules->DropPending();
    row.cancel();

    // With lactation number 0 the same early exit passes, so the check needs an animal that has
    // calved.
    start({{"ANLAKT", 0}});
    EXPECT_TRUE(type("DAUTG", D("2024-04-09")));
    rules->DropPending();
    row.cancel();
    // The young-stock calendar has no test-day check.
    start({{"ANLAKT", 1}}, TDateRuleSettings::YoungStockCalendar());
    EXPECT_TRUE(type("DAUTG", D("2024-04-09")));
}

TEST_F(DateRulesTest, DryOffAgainstThePlannedDryPeriod)
{
    TDateRules::THerdSettings herdSettings{60, 70, true};
    start({{"DABERKALV", D("2024-09-01")}, {"ANLAKT", 2}}, TDateRuleSettings::CowCalendar(), herdSettings);
    // 60 planned, 80 days before: 33 % off.
    boxes.answer(Host::IdYes);
    // Yes confirms the new dry-off, No denies the doubt about the length of the dry period, and
    // the date is refused.
    boxes.answer(Host::IdNo);
    EXPECT_FALSE(type("DASIN", D("2024-06-13")));
    EXPECT_EQ(boxes.texts().last(), "Har sinläggning verkligen skett 2024-06-13?");
    boxes.clear();
    boxes.answer(Host::IdYes);
    boxes.answer(Host::IdYes);
    // 2024-07-03 is exactly 60 days before the expected calving, so the doubt does not come up and
    // the second Yes answers the treatment question. The date is 32 days after kToday and still
    // accepted: the 30-day bound of calvings is not applied here.
    ASSERT_TRUE(type("DASIN", D("2024-07-03")));
    EXPECT_EQ(boxes.texts(), (QStringList{"Ny sinläggning?", "Är kon sintidsbehandlad?"}));
    EXPECT_TRUE(row.value("KDSINBEH").toBool());
    postRow();
    EXPECT_EQ(historyRows(), QStringList{"3|2024-07-03|User"});
}

TEST_F(DateRulesTest, CancelledRowLeavesHistoryAndNoWriteLockIsHeld)
{
    history(2, "2023-02-01", "User");
    start({{"DAKALV", D("2023-02-01")}, {"ANLAKT", 1}});
    boxes.answer(Host::IdYes);
    ASSERT_TRUE(type("DAKALV", D("2024-02-10")));

    // Another program writes the herd database while the row is in edit.
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
            other.setDatabaseName(herd().databaseName());
            // Without a wait, the insert fails at once if the rules hold a lock on the database,
            // instead of hiding it behind a delay.
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            EXPECT_TRUE(q.exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES ('X', 0, '2024-01-01', 'User')"))
                << q.lastError().text().toStdString();
        }
        // The query and the connection object have to be gone before the connection is removed,
        // hence the inner block.
        QSqlDatabase::removeDatabase(name);
    }
    rules->DropPending();
    row.cancel();
    // Filtered by animal, because the row 'X' written by the other connection is in the table as
    // well.
    EXPECT_EQ(rows("SELECT KDHAEND, DAHAEND FROM dv_indhaend WHERE IDFODID = 'SE-1234-5'"), QStringList{"2|2023-02-01"});
}

TEST_F(DateRulesTest, BatchEntryChecksAndRecords)
{
    using namespace TBatchDateRules;
    QDate typed;
    EXPECT_FALSE(ValidateValue("DAKALV", "2024-07-02", typed, kToday));
    // Six digits are read as year, month and day: "240701" becomes 2024-07-01, exactly 30 days
    // ahead.
    EXPECT_TRUE(ValidateValue("DAKALV", "240701", typed, kToday));
    EXPECT_EQ(typed, D("2024-07-01"));
    EXPECT_FALSE(ValidateValue("DAINK", "2024-07-02", typed, kToday));
    // A service is not held to the 30-day bound, so this later date passes without a box.
    EXPECT_TRUE(ValidateValue("DAINSBET", "2024-09-02", typed, kToday));
    EXPECT_EQ(boxes.texts(), (QStringList{"Senaste kalvning får inte vara senare än dagens datum + 30 dagar!",
                                          "Inköpsdatum får inte vara senare än dagens datum + 30 dagar!"}));

    boxes.clear();
    boxes.answer(Host::IdYes);
    EXPECT_EQ(CloseCheck("DAKALV"), mrYes);
    boxes.answer(Host::IdCancel);
    EXPECT_EQ(CloseCheck("DASIN"), mrCancel);
    // A heat has no question of its own and gives mrNo directly, which is why two texts are
    // recorded for three calls.
    EXPECT_EQ(CloseCheck("DABRUNST"), mrNo);
    EXPECT_EQ(boxes.texts(), (QStringList{"Ny kalvning?", "Ny sinläggning?"}));

    // A new calving after Yes: the previous calving stays in the history.
    history(2, "2023-02-01", "User");
    start({{"DAKALV", D("2023-02-01")}, {"ANLAKT", 2}, {"DAINSBET", D("2023-05-01")}, {"DAUTG", D("2024-03-01")}});
    // true stands for a new event: there is no previous date to correct, and the result is an
    // invalid QDate.
    const QDate previous = PreviousDate(row, "DAKALV", true);
    EXPECT_FALSE(previous.isValid());
    row.setValue("DAKALV", D("2024-04-01"));
    boxes.clear();
    EXPECT_FALSE(RowAccepted(*globals, row, "DAKALV", kToday)); // after the exit
    EXPECT_EQ(boxes.texts(), QStringList()); // passed over without a word
    row.setValue("DAUTG", QVariant());
    ASSERT_TRUE(RowAccepted(*globals, row, "DAKALV", kToday));
    // An invalid previous date makes ApplyRow add an event and raise the lactation from 2 to 3.
    // Unlike the row rules above, it writes the history itself, without WritePending.
    ASSERT_TRUE(ApplyRow(*globals, row, "DAKALV", previous));
    EXPECT_EQ(row.value("ANLAKT").toInt(), 3);
    EXPECT_TRUE(row.value("DAINSBET").isNull());
    EXPECT_EQ(historyRows(), (QStringList{"2|2023-02-01|User", "2|2024-04-01|User"}));
    // With false the entry is a correction, and the date now in the row is returned as the one to
    // be replaced.
    EXPECT_EQ(PreviousDate(row, "DAKALV", false), D("2024-04-01"));
}
