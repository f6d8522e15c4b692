// The press of "&Registrera" and the common journal part on a fixture herd, with a view
// of the test's own in place of the window: the journal row and the herd's counters, the
// supplier register and the groups, the trace file, the confirmation, the set-up control
// with its failures rolled back, and a second program writing the same journal meanwhile.
#include "FerboTestSupport.h"

#include "CodeLists.h"
#include "Errors.h"
#include "FerboData.h"
#include "FerboOtherSettings.h"
#include "JournalTables.h"
#include "RegFailure.h"
#include "RegPress.h"
#include "RegMott.h"
#include "SeIdentity.h"
#include "TestSupport.h"
#include "UpplaggKontroll.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace FerboTest;
using Ferbo::TRegStep;

namespace {

// Runs the press of a registration against a real herd database, with the input and the screen
// replaced by plain fields. A test sets the fields of FakeView and hands Press a pair of steps:
// Check fills State.KatJCode and the shared record dm->Animal2, and Write takes the journal number
// and adds the category's own rows. The helpers build such steps, leaving out a row when a test
// needs a failure. Afterwards the test reads the tables, the recorded message boxes and the view's
// call list. HamtaJournalID has to run before queue(), which stores State.JournalNo in its row.
const QString kDate = QStringLiteral("2024-05-02");

// Getters answer from fields that a test sets before the press. Of the actions, some add a word to
// calls and some change a field; those with an empty body leave no trace, so a test cannot tell
// from the view whether they ran.
struct FakeView : Ferbo::TRegistrationView {
    // Separate from State.KatJCode, which the Check step sets: a test that registers anything but
    // a departure has to set both so that they agree.
    int category = Ferbo::jcUtg;
    QString date = kDate, calfEarNo, supplier, reporter = QStringLiteral("Anna");
    bool calfBull = false, abroad = false, recipient = false;
    // calls is not emptied between presses, so counts and searches in it cover the whole test so
    // far.
    QStringList note, transport, calls;
    // nextSideNo starts at -1, so a press that never reports the next number cannot pass for one
    // that does: the expected values begin at 2.
    int group = -1, nextSideNo = -1;

    int CategoryIndex() const override { return category; }
    QString DateText() const override { return date; }
    QString CalfEarNoText() const override { return calfEarNo; }
    bool CalfIsBull() const override { return calfBull; }
    QString SupplierHerdText() const override { return supplier; }
    QStringList NoteLines() const override { return note; }
    QStringList TransportLines() const override { return transport; }
    bool BornAbroad() const override { return abroad; }
    // Really clears the field, so the press itself turns the tick off and a test with several
    // presses must set it again before each.
    void ClearBornAbroad() override { abroad = false; }
    int AddToGroupNo() const override { return group; }
    bool RecipientPanelShown() const override { return recipient; }
    QString Reporter() const override { return reporter; }
    void ShowChecking() override { calls << QStringLiteral("checking"); }
    void ShowErrors() override { calls << QStringLiteral("errors"); }
    void ShowRegistered() override { calls << QStringLiteral("registered"); }
    void ClearStatus() override { calls << QStringLiteral("clear status"); }
    void PrepareCheck() override {}
    void FixParents() override { calls << QStringLiteral("parents"); }
    void ClearValues(bool keep) override { calls << (keep ? QStringLiteral("keep") : QStringLiteral("clear")); }
    void FillDepartureList() override {}
    void FillSupplierList() override {}
    void SetNextSideNo(int number) override { nextSideNo = number; }
    void ShowLatestRegistration() override {}
    void ShowGroupMessages(const QStringList &) override {}
    void RefreshTables() override {}
    void AfterRegistration() override { calls << QStringLiteral("after"); }
};

class RegPress : public ::testing::Test {
protected:
    // The order matters: the herd is opened first, then the data module is built on its database
    // and globals, and the registration last, on top of all of them.
    void SetUp() override
    {
        inst.openHerd();
        // Added before OpenTables, so that a pick list filled at opening can hold it; the group
        // test takes its breed from the end of that list.
        inst.exec(inst.common(), QStringLiteral("INSERT INTO yr_ras (idras, betextl, betextk, kdaktiv) VALUES (5, 'Svensk röd', 'SRB', 1)"));
        dm = std::make_unique<Ferbo::TDataModule1>(*inst.db, *inst.globals);
        dm->OpenTables(0);
        reg = std::make_unique<Ferbo::TRegistration>(*inst.db, *inst.globals, *dm, settings, view);
        // A fixed clock makes the trace file the same on each run, so that it can be compared with
        // a stored one.
        reg->Now = [] { return QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)); };
    }
    QSqlDatabase herd() { return inst.herd(); }
    Ferbo::TFlintaObject &record() { return dm->Animal2; }
    // Clears the whole record first, so nothing of the previous animal remains. Mother fields and
    // breeds must therefore be set after this call, not before it. An ear number of 0 becomes the
    // text "0", which birth() uses for a calf without identity.
    void setRecord(const QString &idFor, const QString &idBes, int onr, int sex, int faar = 2020, int bonr = 5)
    {
        Ferbo::TFlintaObject &r = record();
        r.Clear();
        r.IdFor = idFor;
        r.IdBes = idBes;
        r.IdOnr = QString::number(onr);
        r.Sex = sex;
        r.IdFaar = QString::number(faar);
        r.IdBonr = QString::number(bonr);
    }
    // The last value is the journal number held in State at this moment. Called before
    // HamtaJournalID, the row would carry the number of an earlier press.
    void queue(const QString &idFor, int idBes, int onr, int sex, int faar, const QString &kind)
    {
        inst.exec(herd(),
                  QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, "
                                 "dahand, kdtyp, idjournal) VALUES (1, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                  {idFor, idBes, onr, sex, faar, kDate, kind, reg->State.JournalNo});
    }
    // Writes the animal as active ('A'), the state in which the set-up control expects to find a
    // bought or newborn animal.
    void harst(const QString &idFor, int idBes, int onr, int sex, int faar)
    {
        inst.exec(herd(),
                  QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, kdaktiv) VALUES (?, ?, ?, ?, ?, 'A')"),
                  {idFor, idBes, onr, sex, faar});
    }
    // The mother's country SE and birth year 2019 are fixed here, so the record's mother fields
    // must say the same for the calf to be found. Her herd and ear number are texts, which lets a
    // test write them with leading zeros.
    void calf(const QString &motherBes, const QString &motherOnr, int calfNo, int onr, int sex)
    {
        inst.exec(herd(),
                  QStringLiteral("INSERT INTO yr_kalvning (idform, idbesm, idonrm, idfaarm, dakalvn, idkalvnr, idkoera, "
                                 "kdkoen, kdid) VALUES ('SE', ?, ?, 2019, ?, ?, ?, ?, 0)"),
                  {motherBes, motherOnr, kDate, calfNo, onr, sex});
    }
    // A departure as its check and writer leave it: the record filled, the journal number
    // taken, the queue row "UT" written.
    Ferbo::TCategorySteps departure(int onr, const QString &idFor = QStringLiteral("SE"), bool writeQueue = true)
    {
        // The steps run later, inside Press, when the parameters of this function are gone; they
        // are therefore captured by copy.
        return {[=, this] {
                    reg->State.KatJCode = QStringLiteral("UTG");
                    setRecord(idFor, QString::number(kHerd), onr, 2);
                },
                [=, this] {
                    // The number is taken first because the queue row below stores it. With
                    // writeQueue false the number is still taken but the row is missing, which the
                    // set-up control must discover.
                    reg->HamtaJournalID();
                    if (writeQueue) queue(idFor, kHerd, onr, 2, 2020, QStringLiteral("UT"));
                }};
    }
    // A birth as its check leaves it (the check writes the birth itself).
    Ferbo::TCategorySteps birth(int onr, int sex, bool noIdentity, bool writeKa = true, bool writeCalf = true)
    {
        // The calving row "KA" is queued for the mother, ear number 7 born 2019, and not for the
        // calf. A calf without identity gets neither a register row nor a calf row. writeKa and
        // writeCalf each leave out one row to provoke a failure of the control.
        return {[=, this] {
                    Ferbo::TRegState &s = reg->State;
                    s.KatJCode = QStringLiteral("FÖD");
                    s.NoIdentity = noIdentity;
                    setRecord(QStringLiteral("SE"), QString::number(kHerd), noIdentity ? 0 : onr, sex, 2024);
                    Ferbo::TFlintaObject &r = record();
                    r.MotherIdFor = QStringLiteral("SE");
                    r.MotherIdBes = QString::number(kHerd);
                    r.MotherIdOnr = QStringLiteral("7");
                    r.MotherIdFaar = QStringLiteral("2019");
                    // Taken already in the check, since the queue row is written here too and the
                    // Write step of a birth is empty.
                    reg->HamtaJournalID();
                    if (writeKa) queue(QStringLiteral("SE"), kHerd, 7, 2, 2019, QStringLiteral("KA"));
                    if (!noIdentity) harst(QStringLiteral("SE"), kHerd, onr, sex, 2024);
                    if (!noIdentity && writeCalf) calf(QString::number(kHerd), QStringLiteral("7"), 1, onr, sex);
                },
                {}};
    }
    // Every row of the tables a registration writes, as text.
    QString snapshot()
    {
        // Two equal snapshots show that a press left nothing behind. The counters in yr_besjourn
        // are included, so a rollback has to restore the number series as well as the rows. A null
        // and an empty text look alike here.
        QString text;
        for (const char *table : {"yr_journal", "yr_sandcdb", "yr_harst", "yr_kalvning", "yr_besjourn", "yr_grpdjur",
                                  "yr_levppn"}) {
            // Local to the loop, so each statement is finished before the next table is read and
            // none stays open when the caller goes on to write.
            QSqlQuery q(herd());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))));
            while (q.next()) {
                text += QLatin1String(table) + u':';
                for (int i = 0; i < q.record().count(); ++i) text += q.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }
    // A column name cannot be bound as a value, so it is put into the SQL text; the handling
    // number is bound.
    QVariant journal(const char *column, int hand)
    {
        return SqliteDb::selectValue(herd(), QStringLiteral("SELECT %1 FROM yr_journal WHERE idnrhand = ?").arg(QLatin1String(column)),
                                     {hand});
    }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return SqliteDb::selectValue(herd(), sql, values); }
    QString traceFile() const { return QDir(inst.globals->HerdPath()).filePath(QStringLiteral("RegDlg.txt")); }

    // Members are destroyed in reverse order: the registration goes first, then the view, settings
    // and data module it was built on, and the installation with the databases last. Keep this
    // order when adding members.
    FerboInstallation inst;
    TestSupport::MessageBoxRecorder boxes;
    std::unique_ptr<Ferbo::TDataModule1> dm;
    Ferbo::TOtherSettings settings;
    FakeView view;
    std::unique_ptr<Ferbo::TRegistration> reg;
};

// The journal row of a departure, with the check digit of each kind of identity: the one
// stored on the animal's incoming rows, else the computed one for SE, else none.
TEST_F(RegPress, JournalRowOfTheCommonPart)
{
    // This row is on the "+" side with side number 1. The departures below go to the "-" side and
    // still begin at 1, so the test also shows that each side is numbered by itself.
    inst.exec(herd(), QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, idfor, idbes, idonr, "
                                     "kdkoen, idfaar, idkontsiff, kdkatj) VALUES (1, '+', 1, 1, 'SE', 12345, 18, 2, 2020, 3, 'INK')"));
    struct Case {
        const char *idFor;
        int onr;
        QVariant checkDigit;
    };
    const Case cases[] = {{"SE", 17, Ferbo::SeIdCheckDigitOf(kHerd, 17)}, {"SE", 18, 3}, {"5", 19, QVariant()}};
    int sideNo = 0;
    for (const Case &c : cases) {
        view.note = QStringList{QStringLiteral("Köpare Ågren"), QStringLiteral("rad 2")};
        view.abroad = true;
        reg->Press(departure(c.onr, QString::fromLatin1(c.idFor)));
        // The handling number that the press took; the assertions use it to find exactly the row
        // of this pass.
        const int hand = reg->State.JournalNo;
        ++sideNo;
        // Null is compared separately because toInt() turns a null into 0, which would look like a
        // check digit of 0.
        EXPECT_EQ(journal("idkontsiff", hand).isNull(), c.checkDigit.isNull()) << c.idFor << c.onr;
        EXPECT_EQ(journal("idkontsiff", hand).toInt(), c.checkDigit.toInt()) << c.idFor << c.onr;
        EXPECT_EQ(journal("idsida", hand).toString(), QStringLiteral("-"));
        EXPECT_EQ(journal("idnrsida", hand).toInt(), sideNo);
        EXPECT_EQ(journal("idnrvisa", hand).toInt(), sideNo);
        EXPECT_EQ(journal("lopnrsida", hand).toInt(), 0);
        EXPECT_EQ(journal("kdkatj", hand).toString(), QStringLiteral("UTG"));
        EXPECT_EQ(journal("idfor", hand).toString(), QString::fromLatin1(c.idFor));
        EXPECT_EQ(journal("idonr", hand).toInt(), c.onr);
        EXPECT_EQ(journal("idbonr", hand).toInt(), 5);
        EXPECT_EQ(journal("dahand", hand).toString(), kDate);
        // The booking date is today's date from the system clock and does not follow the fixed
        // reg->Now.
        EXPECT_EQ(journal("dabokf", hand).toString(), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_TRUE(journal("idbesml", hand).isNull()); // no supplier typed
        // The note's lines are joined with a carriage return and line feed in one column.
        EXPECT_EQ(journal("bemottlev", hand).toString(), QStringLiteral("Köpare Ågren\r\nrad 2"));
        EXPECT_TRUE(journal("betransp", hand).isNull());
        EXPECT_EQ(journal("kdejsve", hand).toInt(), 1);
        EXPECT_FALSE(view.abroad);
        EXPECT_EQ(journal("idinrapp", hand).toString(), QStringLiteral("Anna"));
        EXPECT_EQ(journal("kdid", hand).toInt(), 0);
        EXPECT_EQ(view.nextSideNo, sideNo + 1);
    }
    // One box for each of the three presses. An error message from any of them would make this
    // list differ.
    EXPECT_EQ(boxes.texts(), QStringList(3, QStringLiteral("Fler djur?")));
    EXPECT_EQ(view.calls.count(QStringLiteral("after")), 3);
}

// A removed last registration gives its side number to the next one; the handling number
// goes on.
TEST_F(RegPress, ARemovedLastNumberIsGivenAgain)
{
    reg->Press(departure(60));
    reg->Press(departure(61));
    // Handling numbers 1 and 2 had side numbers 1 and 2. With idnrvisa 0 the second row counts as
    // removed but remains in the table, so the third press gets handling number 3 and side number
    // 2, and the table holds three rows.
    inst.exec(herd(), QStringLiteral("UPDATE yr_journal SET idnrvisa = 0, daandr = ? WHERE idnrhand = 2"), {kDate});
    reg->Press(departure(62));
    EXPECT_EQ(reg->State.JournalNo, 3);
    EXPECT_EQ(journal("idnrsida", 3).toInt(), 2);
    EXPECT_EQ(journal("idnrvisa", 3).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 3);
}

// The reminder of a receiving herd comes once per herd while the window stays open, and
// again after another herd was reminded of; a registration that fails registers nothing
// in the receiving herd.
TEST_F(RegPress, ReceivingHerdReminder)
{
    inst.globals->SetMottReg(true);
    view.recipient = true;
    QStringList registeredIn;
    // Stands in for the write to the other herd's database: it notes the herd and reports success.
    // The list thus shows how often the press came that far, whether or not a reminder followed.
    reg->InsertMottInk = [&](const Ferbo::TMottMovement &movement) {
        EXPECT_EQ(movement.Date, kDate);
        registeredIn << view.supplier;
        return true;
    };
    const auto reminder = [](const char *herd) {
        return QStringLiteral("Uppgifter har registrerats för besättning: SE-%1. Kom ihåg att sända dessa uppgifter!")
            .arg(QLatin1String(herd));
    };
    // Typed number and the number the reminder shows, null for no reminder. "22222" is the same
    // herd as "022222" before it, so it stays silent; "33333" is shown padded to six digits. The
    // last press reminds again, because only the herd most recently reminded of is remembered.
    const std::pair<const char *, const char *> presses[] = {
        {"022222", "022222"}, {"22222", nullptr}, {"33333", "033333"}, {"022222", "022222"}};
    int onr = 70;
    for (const auto &[typed, shown] : presses) {
        boxes.clear();
        view.supplier = QString::fromLatin1(typed);
        reg->Press(departure(++onr));
        QStringList expected;
        if (shown) expected << reminder(shown);
        expected << QStringLiteral("Fler djur?");
        EXPECT_EQ(boxes.texts(), expected) << typed;
    }
    // Four registrations against three reminders: leaving out the reminder does not leave out the
    // registration.
    EXPECT_EQ(registeredIn.size(), 4);

    boxes.clear();
    view.supplier = QStringLiteral("44444");
    // Without its queue row the departure fails the set-up control. The count stays at 4, so the
    // other herd is written to only after the own herd's registration has succeeded.
    reg->Press(departure(80, QStringLiteral("SE"), false));
    EXPECT_EQ(registeredIn.size(), 4);
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Fler djur?")));
}

// The calf's number series: 9999 starts over at 1; a heifer's next number goes to the
// heifer series only when the herd keeps separate series; a calf without identity counts.
TEST_F(RegPress, CountersOfABirth)
{
    struct Case {
        bool bull, separate, noIdentity;
        int earNo;
        int idsonrt, idsonrk, idnrdodf;
    };
    // Each pass starts from idsonrt 10, idsonrk 5 and idnrdodf 3. Bull 9999 gives idsonrt 1.
    // Heifer 41 gives idsonrk 42 with separate series, but idsonrt 42 without them. The calf
    // without identity leaves both series alone and only raises idnrdodf from 3 to 4.
    const Case cases[] = {{true, false, false, 9999, 1, 5, 3},
                          {false, true, false, 41, 10, 42, 3},
                          {false, false, false, 41, 42, 5, 3},
                          {true, true, true, 0, 10, 5, 4}};
    int onr = 100;
    for (const Case &c : cases) {
        // Reset for each case, since the press before has moved one of the counters.
        inst.exec(herd(), QStringLiteral("UPDATE yr_besjourn SET idsonrt = 10, idsonrk = 5, idnrdodf = 3, kdsonr = ?"),
                  {c.separate});
        view.category = Ferbo::jcFoed;
        // The series follow the number typed in the view, such as 41, while the record gets its
        // own ear number from 101 upwards. That keeps the calves of the earlier passes from
        // colliding with this one.
        view.calfEarNo = c.noIdentity ? QString() : QString::number(c.earNo);
        view.calfBull = c.bull;
        reg->Press(birth(++onr, c.bull ? 1 : 2, c.noIdentity));
        EXPECT_TRUE(reg->State.AllOK) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT idsonrt FROM yr_besjourn")).toInt(), c.idsonrt) << c.earNo;
        EXPECT_EQ(value(QStringLiteral("SELECT idsonrk FROM yr_besjourn")).toInt(), c.idsonrk) << c.earNo;
        EXPECT_EQ(value(QStringLiteral("SELECT idnrdodf FROM yr_besjourn")).toInt(), c.idnrdodf) << c.earNo;
        EXPECT_EQ(journal("kdid", reg->State.JournalNo).toInt(), c.noIdentity ? 1 : 0);
        EXPECT_EQ(journal("idsida", reg->State.JournalNo).toString(), QStringLiteral("+"));
    }
    EXPECT_EQ(view.calls.count(QStringLiteral("parents")), 4);
}

// A known supplier number is not added again; the group gets the animal once, with the
// breed codes of its breed texts.
TEST_F(RegPress, SupplierRegisterAndGroupTakeEachEntryOnce)
{
    inst.exec(herd(), QStringLiteral("INSERT INTO yr_levppn (ppn, namn) VALUES (54321, 'Känd')"));
    inst.exec(herd(), QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp) VALUES (3, 'Kvigor')"));
    // Guards last() below and makes sure that the breed added in SetUp was loaded.
    ASSERT_EQ(dm->Ras->PickList.size(), 2);
    const QString breed = dm->Ras->PickList.last().text;
    view.group = 3;
    // The leading zero is deliberate: the number must be recognised as the registered 54321, and
    // it is stored in the journal without the zero.
    view.supplier = QStringLiteral("054321");
    Ferbo::TCategorySteps steps = departure(20);
    // Copied before steps.Check is replaced, as the new step calls the old one. The breed is set
    // after that call, because setRecord clears the record.
    const auto check = steps.Check;
    steps.Check = [&, check] {
        check();
        record().Breed2 = breed;
    };
    reg->Press(steps);
    // The press has already put the animal in the group; this second call works on the same record
    // and must add no row.
    reg->AddToGroup(); // chosen again
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_levppn")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT namn FROM yr_levppn")).toString(), QStringLiteral("Känd"));
    EXPECT_EQ(journal("idbesml", reg->State.JournalNo).toInt(), 54321);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_grpdjur")).toInt(), 1);
    // The record's first breed was left empty, which gives a null and not a code of 0.
    EXPECT_TRUE(value(QStringLiteral("SELECT kdrasd1 FROM yr_grpdjur")).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT kdrasd2 FROM yr_grpdjur")).toString(), QString::number(dm->Ras->PickList.last().value));

    view.supplier = QStringLiteral("777");
    reg->Press(departure(21));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_levppn")).toInt(), 2);
}

// The trace of three presses (a No to the confirmation, a departure, a category that
// cannot be registered yet) appended to a file whose last line had no line end.
TEST_F(RegPress, TraceFileConfirmationAndCategoriesNotBuiltYet)
{
    // The final comparison covers the whole file, so it must contain nothing from before this
    // test.
    ASSERT_FALSE(QFile::exists(traceFile()));
    const QString before = snapshot();
    settings.Konfirmera = true;
    boxes.answer(Host::IdNo);
    reg->Press(departure(30));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Är uppgifterna korrekta?")});
    EXPECT_TRUE(QFile::exists(traceFile()));
    EXPECT_FALSE(view.calls.contains(QStringLiteral("after")));

    // Another ear number shared by two animals asks even with the setting off, once.
    TestSupport::writeFile(traceFile(), TestSupport::readFile(traceFile()) + "gammal rad");
    settings.Konfirmera = false;
    // A count above 1 forces the question. The press sets it back to 0, so the next animal is not
    // asked about for this one's sake.
    reg->State.IdOnrCount = 2;
    boxes.clear();
    // Answers are used in the order the boxes appear: Yes to the confirmation, then No to "Fler
    // djur?".
    boxes.answer(Host::IdYes);
    boxes.answer(Host::IdNo);
    reg->Press(departure(31));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Är uppgifterna korrekta?"), QStringLiteral("Fler djur?")}));
    EXPECT_EQ(reg->State.IdOnrCount, 0);
    // This matches the whole entry, so "clear status" does not satisfy it; ClearValues must have
    // been called with keep false.
    EXPECT_TRUE(view.calls.contains(QStringLiteral("clear")));

    boxes.clear();
    view.category = Ferbo::jcTi;
    const QString afterDeparture = snapshot();
    // Both steps are empty: the press has to stop at the category with its message and leave the
    // tables as they are.
    reg->Press({});
    EXPECT_EQ(boxes.texts(), QStringList{Ferbo::TRegistration::NotYetMessage(Ferbo::jcTi)});
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Tillfälligt inne")));
    EXPECT_EQ(snapshot(), afterDeparture);
    EXPECT_FALSE(reg->State.AllOK);

    // Depends on the fixed clock, the old line and the exact order of the three presses. A change
    // to any of them, or to the trace texts, needs a new fixture file.
    EXPECT_EQ(TestSupport::readFile(traceFile()), TestSupport::readFile(TestSupport::fixture(QStringLiteral("ferbo/RegDlg.txt"))));
}

// Each failure of the set-up control, met in a real press: its message, the general
// failure message, and a database as it was before the press.
TEST_F(RegPress, FailedControlRollsTheAnimalBack)
{
    // The steps are kept as a function and built when their case runs, inside the loop. Each case
    // leaves out one row, and step names the control that must notice it.
    struct Case {
        const char *name;
        std::function<Ferbo::TCategorySteps()> steps;
        int category;
        TRegStep step;
    };
    const Case cases[] = {
        {"queue row missing", [this] { return departure(40, QStringLiteral("SE"), false); }, Ferbo::jcUtg, TRegStep::Upplagg040},
        {"calving queue row missing", [this] { return birth(41, 2, false, false); }, Ferbo::jcFoed, TRegStep::Upplagg030},
        {"calf missing", [this] { return birth(42, 2, false, true, false); }, Ferbo::jcFoed, TRegStep::Upplagg070},
        {"register row missing",
         [this] {
             // A purchase from herd 22222 with its queue row but without a register row, so the
             // register row is what the control finds missing.
             return Ferbo::TCategorySteps{[this] {
                                              reg->State.KatJCode = QStringLiteral("INK");
                                              setRecord(QStringLiteral("SE"), QStringLiteral("22222"), 43, 2);
                                          },
                                          [this] {
                                              reg->HamtaJournalID();
                                              queue(QStringLiteral("SE"), 22222, 43, 2, 2020, QStringLiteral("IN"));
                                          }};
         },
         Ferbo::jcInk, TRegStep::Upplagg050},
    };
    for (const Case &c : cases) {
        view.category = c.category;
        boxes.clear();
        const QString before = snapshot();
        // The check and writer rows are part of the press's transaction and go with it.
        reg->Press(c.steps());
        EXPECT_EQ(snapshot(), before) << c.name;
        // The control's own message comes first and the general one after it; the order is part of
        // the check.
        EXPECT_EQ(boxes.texts(), (QStringList{Ferbo::ProgramLageMessage(c.step), Ferbo::UpdateFailureMessage(Host::ApplicationTitle())}))
            << c.name;
        EXPECT_FALSE(reg->State.AllOK);
    }
    const QString trace = QString::fromLatin1(TestSupport::readFile(traceFile()));
    // One rolled-back ending for each of the four cases, counted before the fifth press below adds
    // to the file.
    EXPECT_EQ(trace.count(QStringLiteral("Transaction rolled back\r\nFel har uppstått vid uppdatering\r\nEnd: RegDlg")), 4);

    // Any other failure of a writer is rolled back the same way.
    boxes.clear();
    view.category = Ferbo::jcUtg;
    const QString before = snapshot();
    Ferbo::TCategorySteps failing = departure(44);
    // Throws only after the queue row is written, so there is something to roll back. The control
    // is not what failed, and the user therefore gets the general message alone.
    failing.Write = [this] {
        reg->HamtaJournalID();
        queue(QStringLiteral("SE"), kHerd, 44, 2, 2020, QStringLiteral("UT"));
        throw DbError(QStringLiteral("disk full"));
    };
    reg->Press(failing);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(boxes.texts(), QStringList{Ferbo::UpdateFailureMessage(Host::ApplicationTitle())});
    // The call list has not been emptied, so this holds for all the presses of the test.
    EXPECT_FALSE(view.calls.contains(QStringLiteral("after")));
}

// The control on rows written by hand: the two failures a press cannot produce, and the
// cases that pass.
TEST_F(RegPress, SetUpControlCases)
{
    // Writes a row for a female born 2024 on the "+" side and uses sideNo for both idnrsida and
    // idnrvisa. A case that needs another sex must update the row afterwards.
    const auto addJournal = [this](int hand, int sideNo, const char *idBes, int onr, const char *code, int kdid = 0) {
        inst.exec(herd(),
                  QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, idfor, idbes, idonr, kdkoen, "
                                 "idfaar, kdkatj, kdid, dahand) VALUES (?, '+', ?, ?, 'SE', ?, ?, 2, 2024, ?, ?, ?)"),
                  {hand, sideNo, sideNo, QString::fromLatin1(idBes).toInt(), onr, QString::fromUtf8(code), kdid, kDate});
    };
    // Calls the control directly, outside a press, on whatever rows and record the test has
    // prepared. No value means that the control passed; otherwise it is the step that failed.
    const auto control = [this](const char *code, int hand, int sideNo) {
        return Ferbo::UpplaggKontrollFailure(herd(), QString::fromUtf8(code), record(), hand, sideNo, kDate, QStringLiteral("N"));
    };
    // A purchase written normally; the record's herd with leading zeros is the same herd.
    setRecord(QStringLiteral("SE"), QStringLiteral("012345"), 50, 2, 2024);
    addJournal(1, 1, "12345", 50, "INK");
    queue(QStringLiteral("SE"), kHerd, 50, 2, 2024, QStringLiteral("IN"));
    harst(QStringLiteral("SE"), kHerd, 50, 2, 2024);
    EXPECT_EQ(control("INK", 1, 1), std::nullopt);
    // Handling number 9 does not exist, which is another failure than a row whose code or sex
    // differs from the record's, as in the next cases.
    EXPECT_EQ(control("INK", 9, 1), TRegStep::Upplagg020);
    EXPECT_EQ(control("RET", 1, 1), TRegStep::Upplagg010);
    record().Sex = 1;
    EXPECT_EQ(control("INK", 1, 1), TRegStep::Upplagg010);
    record().Sex = 2;
    // The row agrees with the record and with the numbers asked for, but its side number is 0, and
    // the control refuses that.
    addJournal(2, 0, "12345", 50, "INK");
    EXPECT_EQ(control("INK", 2, 0), TRegStep::Upplagg010);

    // Twins of one mother: the walk passes the first calf and finds the second.
    Ferbo::TFlintaObject &r = record();
    // Clears the record that r refers to, so the mother's fields have to be filled in again after
    // it.
    setRecord(QStringLiteral("SE"), QString::number(kHerd), 52, 1, 2024);
    r.MotherIdFor = QStringLiteral("SE");
    r.MotherIdBes = QString::number(kHerd);
    r.MotherIdOnr = QStringLiteral("7");
    r.MotherIdFaar = QStringLiteral("2019");
    addJournal(3, 2, "12345", 52, "FÖD");
    // addJournal wrote a female, but calf 52 is a bull; without this the control would stop at the
    // journal row and never reach the calves.
    inst.exec(herd(), QStringLiteral("UPDATE yr_journal SET kdkoen = 1 WHERE idnrhand = 3"));
    queue(QStringLiteral("SE"), kHerd, 7, 2, 2019, QStringLiteral("KA"));
    harst(QStringLiteral("SE"), kHerd, 52, 1, 2024);
    // Only calf 51 exists so far, so the search for 52 fails. The mother is written as 012345 and
    // 0007 where the record has 12345 and 7, and the two must be taken as the same cow.
    calf(QStringLiteral("012345"), QStringLiteral("0007"), 1, 51, 2);
    EXPECT_EQ(control("FÖD", 3, 2), TRegStep::Upplagg070);
    calf(QStringLiteral("012345"), QStringLiteral("0007"), 2, 52, 1);
    EXPECT_EQ(control("FÖD", 3, 2), std::nullopt);

    // A calf without identity: the journal row and the mother's calving row only.
    setRecord(QStringLiteral("SE"), QString::number(kHerd), 0, 2, 2024);
    r.MotherIdFor = QStringLiteral("SE");
    r.MotherIdBes = QStringLiteral("12345");
    r.MotherIdOnr = QStringLiteral("7");
    r.MotherIdFaar = QStringLiteral("2019");
    // Ear number 0 with kdid 1 marks the calf without identity. The mother's "KA" row from the
    // twins above is still there and serves this case too; no register or calf row exists for
    // number 0.
    addJournal(4, 3, "12345", 0, "FÖD", 1);
    EXPECT_EQ(control("FÖD", 4, 3), std::nullopt);
}

// Another program posting into the same herd file meanwhile: both go on without a busy
// error and every handling number is given once.
TEST_F(RegPress, ASecondProgramWritingTheJournalMeanwhile)
{
    const QString file = SqliteDb::filePath(inst.db->DatabaseFolder(), inst.globals->HerdDbName());
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    QProcess writer;
    writer.start(TestSupport::helperProgram(QStringLiteral("journal_writer")), {file, QStringLiteral("1000")});
    ASSERT_TRUE(writer.waitForStarted());
    int presses = 0;
    QElapsedTimer clock;
    clock.start();
    // Goes on until the other program has ended and at least ten presses are made, so there are
    // presses even if it finishes early. The clock stops the loop after a minute.
    while ((writer.state() != QProcess::NotRunning || presses < 10) && clock.elapsed() < 60000) {
        reg->Press(departure(200 + presses));
        ASSERT_TRUE(reg->State.AllOK) << boxes.texts().join(u'|').toStdString();
        ++presses;
        // No event loop runs here, so this short wait is also what lets QProcess notice that the
        // program has ended.
        writer.waitForFinished(1);
    }
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended.
    ASSERT_TRUE(writer.state() == QProcess::NotRunning || writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(writer.readAllStandardOutput()).trimmed(), QStringLiteral("1000"));
    // Row count, distinct numbers and highest number must all agree. With 12 presses each is 1012:
    // a number given twice would lower the second, and a skipped one would raise the third.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 1000 + presses);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT idnrhand) FROM yr_journal")).toInt(), 1000 + presses);
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(idnrhand) FROM yr_journal")).toInt(), 1000 + presses);
    // The two programs took turns: presses came before and after the other's rows.
    EXPECT_LT(value(QStringLiteral("SELECT MIN(idnrhand) FROM yr_journal WHERE kdkatj = 'UTG'")).toInt(),
              value(QStringLiteral("SELECT MAX(idnrhand) FROM yr_journal WHERE kdkatj = 'INK'")).toInt());
    // Each press's own side numbers stayed in step too.
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(idnrsida) FROM yr_journal WHERE idsida = '-'")).toInt(), presses);
}

} // namespace

namespace {

// A group press writes its members one by one, each committed on its own: a writer that
// fails at the third member leaves the first two registered and rolls back only the third.
TEST_F(RegPress, GroupMembersAreCommittedOneByOne)
{
    const int ears[] = {91, 92, 93};
    int checked = 0;
    Ferbo::TGroupSteps group;
    // The number of members; PutMember is then called with the indexes 0 to 2, which pick the ear
    // numbers from the array.
    group.OpenGroup = [] { return 3; };
    // Fills the record that a single press fills in its check, which is why the Check step below
    // sets only the category code.
    group.PutMember = [&](int member, bool) { setRecord(QStringLiteral("SE"), QString::number(kHerd), ears[member], 2); };
    group.GroupError = [](const QString &) { ADD_FAILURE(); };
    const Ferbo::TCategorySteps steps{[&] {
                                          ++checked;
                                          reg->State.KatJCode = QStringLiteral("UTG");
                                      },
                                      [&] {
                                          reg->HamtaJournalID();
                                          queue(QStringLiteral("SE"), kHerd, record().IdOnr.toInt(), 2, 2020, QStringLiteral("UT"));
                                          // Thrown after the third queue row is written: that row
                                          // must vanish while those of 91 and 92 stay.
                                          if (record().IdOnr == QLatin1String("93")) throw DbError(QStringLiteral("disk full"));
                                      }};
    reg->Press(steps, &group);
    EXPECT_EQ(checked, 3);
    // The inner query fixes the order before the values are joined, so the text can be compared
    // directly.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(idonr) FROM (SELECT idonr FROM yr_journal ORDER BY idnrhand)")).toString(),
              QStringLiteral("91,92"));
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(idonr) FROM (SELECT idonr FROM yr_sandcdb ORDER BY id)")).toString(),
              QStringLiteral("91,92"));
    // The failed member's transaction must be closed too, or the next write to the herd would end
    // up inside it.
    EXPECT_FALSE(SqliteDb::inTransaction(herd()));
    // Only the failure message: after a failed member the press does not ask "Fler djur?".
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("Fel har uppstått vid uppdatering")));
}

} // namespace
