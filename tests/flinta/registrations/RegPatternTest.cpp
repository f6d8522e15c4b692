// The registration pattern without a window: the checks in their order, the locate of a
// present cow, the one transaction of event row, running number and queue row, and the
// removal that takes an unsent queue row back with its event.
#include "FlintaTestSupport.h"

#include "Regsin.h"
#include "Regsjuk.h"
#include "RegPattern.h"

using namespace Flinta;

namespace {

// Fixture for the registration pattern run without a window. It seeds four animals that differ in
// presence and sex and a running number of 41, and the tests then build a TRegPattern over the
// same data module and database, so results can be read back with plain SQL.
class RegPatternTest : public FlintaHerdFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the inserts and the update below work on the herd
        // database it prepares.
        FlintaHerdFixture::SetUp();
        // The arguments are animal number, barn number and sex code. They come back as IDONR 301,
        // IDBONR 31 and KDKOEN 2 in the event rows.
        addAnimal(301, 31, 2);                          // present cow
        addAnimal(302, 32, 2, QStringLiteral("U"));     // departed
        addAnimal(303, 33, 1);                          // male
        addAnimal(304, 34, 2, QStringLiteral("T"));     // temporarily out, still present
        // 41 counts as the last number used, so the first queued registration gets 42. The 5 is
        // expected again as IDSANDNR in the queue rows.
        exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 41, IDSANDNR = 5"));
        // Opened after the seeding, so the shared tables start from these animals and the number
        // 41.
        data->OpenTables(0);
    }
    // An invalid date becomes an empty text, the same as a date field left blank. Without a note
    // the text stays a null string, which the event row stores as NULL. Details stays empty; the
    // disease test fills it in itself.
    TRegEntry entry(const QDate &date, const QString &barnNo, const QString &note = QString()) const
    {
        return TRegEntry{date.isValid() ? date.toString(Qt::ISODate) : QString(), barnNo, note, {}};
    }
    // Reads the number from the database and not from the data module's table, so it shows what
    // was really written. With no row, value(0) gives an empty string, and the comparison fails
    // instead of crashing.
    QString runningNo() { return rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).value(0); }

    // Taken once per test, so the registered date and the expected texts agree even if midnight
    // passes while the test runs.
    const QDate today = QDate::currentDate();
};

TEST_F(RegPatternTest, ChecksReportTheFirstFailureInTheirOrder)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    // Some rows break several rules at once to pin the order: the first lacks both date and barn
    // number but reports the date, and tomorrow's date wins over the empty barn number. Departed
    // 32, male 33 and unknown 99 share one message, since the list holds present cows only.
    const struct {
        QString date, barnNo, message;
        TRegReport report;
        QString focus;
    } cases[] = {
        {QString(), QString(), QStringLiteral("Datum måste anges"), TRegReport::Status, RegFieldDate},
        {QStringLiteral("   "), QStringLiteral("31"), QStringLiteral("Datum måste anges"), TRegReport::Status,
         RegFieldDate},
        {today.addDays(1).toString(Qt::ISODate), QString(), QStringLiteral("Felaktigt datum"), TRegReport::Field,
         RegFieldDate},
        {today.toString(Qt::ISODate), QString(), QStringLiteral("Löpnummer måste registreras"), TRegReport::Field,
         RegFieldBarnNo},
        {today.toString(Qt::ISODate), QStringLiteral("32"), QStringLiteral("Löpnummer saknas i listan"),
         TRegReport::Status, RegFieldBarnNo},
        {today.toString(Qt::ISODate), QStringLiteral("33"), QStringLiteral("Löpnummer saknas i listan"),
         TRegReport::Status, RegFieldBarnNo},
        {today.toString(Qt::ISODate), QStringLiteral("99"), QStringLiteral("Löpnummer saknas i listan"),
         TRegReport::Status, RegFieldBarnNo},
    };
    for (const auto &c : cases) {
        const TRegResult result = pattern.Register(TRegEntry{c.date, c.barnNo, QString(), {}}, today);
        EXPECT_EQ(result.Message, c.message) << c.date.toStdString() << "/" << c.barnNo.toStdString();
        EXPECT_EQ(result.Report, c.report) << c.message.toStdString();
        EXPECT_EQ(result.Focus, c.focus) << c.message.toStdString();
        EXPECT_FALSE(result.Finished);
    }
    // A text the date column cannot take is a write error on the barn number.
    const TRegResult noDate = pattern.Register(TRegEntry{QStringLiteral("2024-13-45"), QStringLiteral("31"), {}, {}}, today);
    // Month 13 gets past the date checks and fails only at the write, so the result carries
    // WriteFailed and the focus goes to the barn number, not the date.
    EXPECT_TRUE(noDate.WriteFailed);
    EXPECT_EQ(noDate.Report, TRegReport::Status);
    EXPECT_EQ(noDate.Focus, RegFieldBarnNo);
    // After eight refused attempts there is no event row, and the number is still 41: a refusal
    // uses up no running number.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sin")).isEmpty());
    EXPECT_EQ(runningNo(), QStringLiteral("41"));
}

TEST_F(RegPatternTest, ARegistrationWritesEventRunningNumberAndQueueRow)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    TRegResult result = pattern.Register(entry(today, QStringLiteral("31"), QStringLiteral("lugn")), today);
    ASSERT_TRUE(result.Registered) << result.Message.toStdString();
    EXPECT_FALSE(result.Failed());
    // Registered second but dated ten days earlier. It still gets the higher number 43, because
    // numbers follow the order of registration and not the event date.
    result = pattern.Register(entry(today.addDays(-10), QStringLiteral("34")), today);
    ASSERT_TRUE(result.Registered) << result.Message.toStdString();

    // The second registration had no note, so ANT is NULL there and not an empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, ANT FROM yr_sin"
                                  " ORDER BY IDONR")),
              (QStringList{QStringLiteral("SE|123456|301|2|20|31|%1|lugn").arg(today.toString(Qt::ISODate)),
                           QStringLiteral("SE|123456|304|2|20|34|%1|NULL").arg(today.addDays(-10).toString(Qt::ISODate))}));
    EXPECT_EQ(runningNo(), QStringLiteral("43"));
    // Ordering by ID gives the order of insertion. DASAND is NULL in both rows, which is what
    // marks them as unsent for a later removal.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR, IDSANDNR, DAHAND,"
                                  " KDTYP, DASAND, IDPNR, IDJOURNAL FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("42|SE|123456|301|2|20|1|5|%1|SI|NULL|NULL|NULL").arg(today.toString(Qt::ISODate)),
                           QStringLiteral("43|SE|123456|304|2|20|1|5|%1|SI|NULL|NULL|NULL")
                               .arg(today.addDays(-10).toString(Qt::ISODate))}));
    // The shared tables of the data module show the new state.
    EXPECT_EQ(data->uteBesJourn.value(QStringLiteral("UPPDLOP")).toInt(), 43);
    EXPECT_EQ(data->uteSandCdb.recordCount(), 2);
}

TEST_F(RegPatternTest, TheSameDateTwiceIsRefusedAndWritesNothing)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    ASSERT_TRUE(pattern.Register(entry(today, QStringLiteral("31")), today).Registered);
    // The note differs from the first registration, yet the entry is refused: animal and date make
    // the duplicate here, not the note.
    const TRegResult again = pattern.Register(entry(today, QStringLiteral("31"), QStringLiteral("x")), today);
    // Registered and Finished are separate answers. A duplicate writes nothing but ends the entry,
    // while the failed checks on date and barn number leave Finished false.
    EXPECT_FALSE(again.Registered);
    EXPECT_TRUE(again.Finished); // the dialog empties the note
    EXPECT_EQ(again.Report, TRegReport::Field);
    EXPECT_EQ(again.Message, QStringLiteral("Datum finns redan registrerat"));
    EXPECT_EQ(again.Labels, QStringList{RegFieldDate});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(runningNo(), QStringLiteral("42"));
}

TEST_F(RegPatternTest, AFailureBetweenEventAndQueueRowLeavesNothing)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    // Opened before the failure, so that the record count at the end tests a table that was
    // already showing events.
    pattern.OpenEvents();
    // The trigger stops the insert into the queue. In SQLite, RAISE(ABORT) undoes only the failing
    // statement, so an event row written earlier in the transaction disappears only if the pattern
    // rolls back.
    exec(QStringLiteral("CREATE TRIGGER fail_queue BEFORE INSERT ON yr_sandcdb BEGIN"
                        " SELECT RAISE(ABORT, 'kön är full'); END"));
    const TRegResult result = pattern.Register(entry(today, QStringLiteral("31")), today);
    EXPECT_TRUE(result.WriteFailed);
    EXPECT_EQ(result.Report, TRegReport::Status);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("kön är full"))) << result.Message.toStdString();
    EXPECT_EQ(result.Labels, QStringList{RegFieldBarnNo});
    EXPECT_FALSE(result.Finished);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sin")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sandcdb")).isEmpty());
    // The number belongs to the same transaction, so it is back at 41 and the next registration
    // can take 42 without a gap.
    EXPECT_EQ(runningNo(), QStringLiteral("41"));
    // The dialog's table does not go on showing the row that was rolled back.
    EXPECT_EQ(pattern.Events().recordCount(), 0);
}

TEST_F(RegPatternTest, RemovalTakesBackAnUnsentQueueRowAndLeavesASentOne)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    const QDate earlier = today.addDays(-30);
    ASSERT_TRUE(pattern.Register(entry(earlier, QStringLiteral("31")), today).Registered);
    ASSERT_TRUE(pattern.Register(entry(today, QStringLiteral("31")), today).Registered);
    // Setting DASAND marks the earlier event's queue row as sent; today's row keeps NULL.
    exec(QStringLiteral("UPDATE yr_sandcdb SET DASAND = ? WHERE DAHAND = ?"), {today, earlier.toString(Qt::ISODate)});

    // Remove works on the current row of the events shown, so the animal has to be shown first.
    // The oldest event is then current, here the one already sent.
    ASSERT_TRUE(pattern.ShowAnimal(QStringLiteral("31")));
    ASSERT_EQ(pattern.Events().recordCount(), 2);
    EXPECT_EQ(pattern.Events().value(QStringLiteral("DAHAND")).toDate(), earlier); // oldest first

    // The sent one: its event goes, the queue row stays.
    EXPECT_FALSE(pattern.Remove().Failed());
    EXPECT_EQ(rows(QStringLiteral("SELECT DAHAND FROM yr_sin")), QStringList{today.toString(Qt::ISODate)});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(pattern.HasEvents());

    // The last one, unsent: both go.
    EXPECT_FALSE(pattern.Remove().Failed());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sin")).isEmpty());
    // Only the sent row is left, dated 30 days back. The second Remove needed no new ShowAnimal,
    // as the remaining event had become current.
    EXPECT_EQ(rows(QStringLiteral("SELECT DAHAND FROM yr_sandcdb")), QStringList{earlier.toString(Qt::ISODate)});
    EXPECT_FALSE(pattern.HasEvents());
}

TEST_F(RegPatternTest, AFailedRemovalKeepsEventAndQueueRow)
{
    TRegPattern pattern(*data, *suite.db, TRegSinDlg::Definition());
    ASSERT_TRUE(pattern.Register(entry(today, QStringLiteral("31")), today).Registered);
    ASSERT_TRUE(pattern.ShowAnimal(QStringLiteral("31")));
    // Blocks the deletion of the event. The queue row must then survive as well, whichever of the
    // two is deleted first, or the event would stay without its report.
    exec(QStringLiteral("CREATE TRIGGER keep_sin BEFORE DELETE ON yr_sin BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    const TRegResult result = pattern.Remove();
    EXPECT_TRUE(result.WriteFailed);
    EXPECT_EQ(result.Report, TRegReport::Status);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sin")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE DASAND IS NULL")),
              QStringList{QStringLiteral("1")});
    EXPECT_TRUE(pattern.HasEvents());
}

TEST_F(RegPatternTest, DiseaseReportsKeyTheirDuplicateByDisease)
{
    TRegPattern pattern(*data, *suite.db, TRegSjukDlg::Definition());
    // An invalid disease leaves the key out of Details altogether, which stands for a dialog where
    // nothing was chosen.
    auto report = [&](const QString &barnNo, QVariant disease) {
        TRegEntry e = entry(today, barnNo);
        if (disease.isValid())
            e.Details.insert(QStringLiteral("SJUKDOM"), disease);
        return pattern.Register(e, today);
    };
    // The disease is checked after the barn number and before the locate.
    EXPECT_EQ(report(QString(), QVariant()).Message, QStringLiteral("Löpnummer måste registreras"));
    // Barn number 99 is unknown too, so getting the disease message proves that the locate comes
    // later.
    const TRegResult none = report(QStringLiteral("99"), QVariant());
    EXPECT_EQ(none.Message, QStringLiteral("Sjukdom måste registreras"));
    EXPECT_EQ(none.Focus, RegFieldDisease);

    ASSERT_TRUE(report(QStringLiteral("31"), 73).Registered);
    ASSERT_TRUE(report(QStringLiteral("31"), 75).Registered); // another disease on the same date
    const TRegResult twice = report(QStringLiteral("31"), 73);
    EXPECT_FALSE(twice.Registered);
    EXPECT_EQ(twice.Message, QStringLiteral("Denna sjukdom finns redan registrerat på detta datum"));
    EXPECT_EQ(twice.Labels, (QStringList{RegFieldDate, RegFieldDisease}));
    // Both fields are marked, but the focus goes to the disease, since another disease on the same
    // date would be accepted.
    EXPECT_EQ(twice.Focus, RegFieldDisease);
    EXPECT_EQ(rows(QStringLiteral("SELECT SJUKDOM FROM yr_sjuk ORDER BY SJUKDOM")),
              (QStringList{QStringLiteral("73"), QStringLiteral("75")}));
    // The refused third report took no number: 73 got 42 and 75 got 43.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, IDLOPNR FROM yr_sandcdb ORDER BY ID")),
              (QStringList{QStringLiteral("SJ|42"), QStringLiteral("SJ|43")}));

    // Removing one of the two reports of that day leaves exactly one unsent row.
    ASSERT_TRUE(pattern.ShowAnimal(QStringLiteral("31"), QStringLiteral("IND")));
    EXPECT_FALSE(pattern.Remove().Failed());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_sjuk")), QStringList{QStringLiteral("1")});
    // Both queue rows had the same type and date, so these columns cannot tell which one went. The
    // test requires just that one is left for the one remaining event.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDTYP, DAHAND FROM yr_sandcdb WHERE DASAND IS NULL")),
              QStringList{QStringLiteral("SJ|") + today.toString(Qt::ISODate)});
}

TEST_F(RegPatternTest, ADialogOfEitherSexWithoutQueueRows)
{
    // Built by hand instead of taken from a dialog. No queue type is set, so registering writes
    // the event alone and leaves the running number at 41.
    TRegDefinition definition;
    definition.Table = QStringLiteral("yr_sin");
    // Sex 0 accepts either sex: male 33, refused by the cow definition above, is registered here.
    // Departed 32 is still refused, so presence is checked regardless of sex.
    definition.Sex = 0;
    definition.Duplicate = TRegResult::FieldError(QStringLiteral("finns"), {RegFieldDate}, RegFieldDate);
    TRegPattern pattern(*data, *suite.db, definition);
    ASSERT_TRUE(pattern.Register(entry(today, QStringLiteral("33")), today).Registered); // the male
    EXPECT_EQ(pattern.Register(entry(today, QStringLiteral("32")), today).Message,
              QStringLiteral("Löpnummer saknas i listan"));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDONR, KDKOEN FROM yr_sin")), QStringList{QStringLiteral("303|1")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sandcdb")).isEmpty());
    EXPECT_EQ(runningNo(), QStringLiteral("41"));
    ASSERT_TRUE(pattern.ShowAnimal(QStringLiteral("33")));
    // Removal must also succeed when there is no queue row to take back.
    EXPECT_FALSE(pattern.Remove().Failed());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_sin")).isEmpty());
}

TEST(DiseaseTexts, CodesOutsideTheListShowABlank)
{
    // 71 and 79 are the ends of the list, 70 and 80 the nearest codes outside it. The blank is a
    // single space, not an empty string, and a missing value gives the same. The codes 71 to 79
    // make the nine texts.
    EXPECT_EQ(DiseaseText(71), QStringLiteral("Föreb. mot k. förl"));
    EXPECT_EQ(DiseaseText(79), QStringLiteral("Övrig sjukdom/behandling"));
    EXPECT_EQ(DiseaseText(70), QStringLiteral(" "));
    EXPECT_EQ(DiseaseText(80), QStringLiteral(" "));
    EXPECT_EQ(DiseaseText(QVariant()), QStringLiteral(" "));
    EXPECT_EQ(DiseaseTexts().size(), 9);
}

} // namespace
