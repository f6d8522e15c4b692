// The checks of departures, temporary moves and returns on a fixture herd: which animals
// may leave, come back, stay in or go back, judged by their latest journal row and their
// register status, with the dates, causes, weights and recipients the checks test.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "FlintaObject.h"
#include "RegChecks.h"
#include "RegIdentity.h"

#include <QGroupBox>
#include <QRadioButton>

#include <functional>

using namespace FerboTest;

namespace {

// SetUp() builds a small herd in which each animal stands for one combination of register status
// and latest journal row. The tests type a move of one of them with typeDeparture(),
// typeTemporary() or a local function, and hand the category's check to run(), which gives the
// messages. Expected results depend on the dates and statuses set here, so changing one animal can
// affect several tests.
class RegCheckMoves : public RegWindow {
protected:
    void SetUp() override
    {
        RegWindow::SetUp();
        const QString se = QStringLiteral("SE");
        // The extra column names and the values in braces go together in order: DAFOED 2020-04-01,
        // KDRASD2 5 and KVKALV 2. The departure test expects them back as birth date, breed and
        // calvings.
        animal(se, 12345, 101, 2, 2020, 1, QStringLiteral("A"), QStringLiteral(", DAFOED, KDRASD2, KVKALV"),
               {QStringLiteral("2020-04-01"), 5, 2});
        journal(QStringLiteral("INK"), se, 12345, 101, 2, 2020, QStringLiteral("2023-01-01"), 1);
        animal(se, 12345, 102, 1, 2021, 2, QStringLiteral("A"));
        journal(QString::fromUtf8("FÖD"), se, 12345, 102, 1, 2021, QStringLiteral("2021-03-01"), 2);
        animal(se, 12345, 103, 2, 2020, 3, QStringLiteral("T"));
        journal(QStringLiteral("INK"), se, 12345, 103, 2, 2020, QStringLiteral("2022-01-01"), 3);
        // Register status T and a latest row T-U agree that 103 is out, so it may depart, move on
        // or return. The date 2024-03-01 is the lower limit for its return.
        journal(QStringLiteral("T-U"), se, 12345, 103, 2, 2020, QStringLiteral("2024-03-01"), 3, 5555, QStringLiteral("Bete"));
        animal(se, 12345, 104, 2, 2019, 4, QStringLiteral("U"));
        journal(QStringLiteral("INK"), se, 12345, 104, 2, 2019, QStringLiteral("2022-01-01"), 4);
        // Status U with a departure as latest row: 104 has left, so it can neither depart again
        // nor go out, but it may come in temporarily.
        journal(QStringLiteral("UTG"), se, 12345, 104, 2, 2019, QStringLiteral("2024-01-01"), 4);
        journal(QStringLiteral("INK"), se, 12345, 105, 2, 2020, QStringLiteral("2023-01-01"), 5); // no register row
        animal(se, 12345, 106, 2, 2020, 6, QStringLiteral("A"));
        journal(QStringLiteral("T-U"), se, 12345, 106, 2, 2020, QStringLiteral("2024-03-01"), 6);
        // Animals 201 and 202 belong to herd 54321 and have journal rows only, with birth year 0.
        // The latest row of 201 is T-I, so it is still in; 202 has an RTI after its T-I, so it has
        // gone back.
        journal(QStringLiteral("T-I"), se, 54321, 201, 2, 0, QStringLiteral("2024-02-01"));
        journal(QStringLiteral("T-I"), se, 54321, 202, 2, 0, QStringLiteral("2024-01-01"));
        journal(QStringLiteral("RTI"), se, 54321, 202, 2, 0, QStringLiteral("2024-02-01"));
    }
    QString run(void (*check)(Ferbo::TRegistreringDlg &))
    {
        // The check is passed in as a function, so every category starts from the same clean
        // state: no boxes, no red captions and the flag true.
        boxes.clear();
        dlg->ResetLabelColours();
        dlg->State().AllOK = true;
        check(*dlg);
        return boxes.texts().join(u'|');
    }
    Ferbo::TFlintaObject &record() { return form->DataModule()->Animal2; }
    // The departure of animal <ear> (SE-012345, the given sex and birth year) on 2024-05-02.
    void typeDeparture(int ear, int barn, const char *sex, int faar)
    {
        // Typed as the identity lists leave them, without their change handlers.
        const QSignalBlocker blockEar(dlg->utg_idonr), blockBarn(dlg->utg_idbonr);
        dlg->utg_handdate->setText(QStringLiteral("2024-05-02"));
        setText(dlg->cboUtgKoen, QString::fromLatin1(sex));
        dlg->utg_for->setText(QStringLiteral("SE"));
        dlg->utg_bes->setText(QStringLiteral("12345"));
        setText(dlg->utg_idonr, QString::number(ear));
        dlg->utg_idfaar->setText(QString::number(faar));
        setText(dlg->utg_idbonr, QString::number(barn));
        // Entering the cause box is what fills its list. It has to come before the selection,
        // since index 0 in an empty combo box selects nothing and the check would then ask for a
        // cause.
        Ferbo::utg_kdutgEnter(*dlg);
        dlg->utg_kdutg->setCurrentIndex(0);
        // A recipient is asked for only while this group box is enabled. It is switched on each
        // time because one of the cases switches it off in the shared window.
        dlg->mlregGB1->setEnabled(true);
        dlg->idbesml->setEnabled(true);
        dlg->idbesml->setEditText(QStringLiteral("4444"));
        // Emptied so that a weight typed by an earlier case does not bring in the weighing test.
        dlg->utg_vikt->clear();
    }
    // A temporary move of animal <ear> as the identity fields leave it.
    void typeTemporary(int ear, int barn, int sex, int faar, const QString &date = QStringLiteral("2024-05-02"))
    {
        const QSignalBlocker blockEar(dlg->tu_idonr), blockBarn(dlg->tu_idbonr);
        dlg->tu_handdate->setText(date);
        setText(dlg->cboTuKoen, sex == 1 ? QStringLiteral("Handjur") : QStringLiteral("Hondjur"));
        dlg->tu_for->setText(QStringLiteral("SE"));
        dlg->tu_bes->setText(QStringLiteral("12345"));
        setText(dlg->tu_idonr, QString::number(ear));
        setText(dlg->tu_idbonr, QString::number(barn));
        dlg->tu_idfaar->setText(QString::number(faar));
        // With the signals of the identity boxes blocked, sex and birth year are put in the record
        // directly. CheckTU takes the sex from there and not from the box.
        record().Sex = sex;
        record().IdFaar = QString::number(faar);
        dlg->idbesml->setEditText(QStringLiteral("4444"));
    }
};

TEST_F(RegCheckMoves, Departure)
{
    open(Ferbo::jcUtg);
    // The message names the barn number when the animal has a register row, as for 104, and the
    // ear number when it has none, as for 105 and 999.
    const QString notIn = QStringLiteral(" är ej aktivt eller tillfälligt ute");
    struct Case {
        const char *name;
        std::function<void()> type;
        QString messages;
    } cases[] = {
        {"active cow", [this] { typeDeparture(101, 1, "Hondjur", 2020); }, QString()},
        {"temporarily out may depart", [this] { typeDeparture(103, 3, "Hondjur", 2020); }, QString()},
        {"departed", [this] { typeDeparture(104, 4, "Hondjur", 2019); }, QStringLiteral("Löpnummer 4") + notIn},
        {"journal rows without register row", [this] { typeDeparture(105, 5, "Hondjur", 2020); },
         QStringLiteral("Individnummer 105 saknas i besättningen")},
        {"never in the herd", [this] { typeDeparture(999, 9, "Hondjur", 2020); },
         QStringLiteral("Individnummer 999 saknas i besättningen")},
        {"same day as the latest event",
         [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             // The latest row of 101 is its purchase on 2023-01-01. An event on that same day is
             // accepted, and the next case, one day earlier, is refused with that date in the
             // message.
             dlg->utg_handdate->setText(QStringLiteral("2023-01-01"));
         },
         QString()},
        {"the day before the latest event",
         [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             dlg->utg_handdate->setText(QStringLiteral("2022-12-31"));
         },
         QStringLiteral("Händelsedatum före föregående händelsedatum (2023-01-01)")},
        {"no sex", [this] { typeDeparture(101, 1, "", 2020); }, QStringLiteral("Kön måste anges")},
        {"ear 0", [this] { typeDeparture(0, 1, "Hondjur", 2020); }, QStringLiteral("Individnummer måste anges (1-9999)")},
        {"no cause",
         [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             // Index -1 is no selection; it undoes the first cause that typeDeparture() has just
             // chosen.
             dlg->utg_kdutg->setCurrentIndex(-1);
         },
         QStringLiteral("Utgångsorsak måste anges")},
        {"no recipient", [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             dlg->idbesml->setEditText(QString());
         },
         QStringLiteral("Mottagare måste anges (1-999999)")},
        {"no recipient asked for",
         [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             dlg->idbesml->setEditText(QString());
             // The same empty recipient as in the case before, but with the group box disabled the
             // test is skipped and the departure passes.
             dlg->mlregGB1->setEnabled(false);
         },
         QString()},
        {"recipient 1000000", [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             dlg->idbesml->setEditText(QStringLiteral("1000000"));
         },
         QStringLiteral("Felaktigt angiven mottagare (1-999999)")},
        {"own herd as recipient", [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             // The recipient is compared as a number: 0012345 is the own herd 12345 in spite of
             // the zeros.
             dlg->idbesml->setEditText(QStringLiteral("0012345"));
         },
         QStringLiteral("Eget SE-nummer är ej giltigt som mottagare")},
        {"weighed already that day",
         [this] {
             typeDeparture(101, 1, "Hondjur", 2020);
             // The row is inserted when the case runs, not when the table is built. It has the
             // same animal and day as the departure, and the typed weight of 510 then collides
             // with it although the stored weight is 500.
             exec(QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, dahand, kdhand, kdtillf, vivagn) "
                                 "VALUES ('SE', 12345, 101, 2, 2020, '2024-05-02', 15, '8', 500)"));
             dlg->utg_vikt->setText(QStringLiteral("510"));
         },
         QStringLiteral("Förmedlingsvikt finns redan detta datum")},
    };
    for (const Case &c : cases) {
        c.type();
        EXPECT_EQ(run(Ferbo::CheckUtg).toStdString(), c.messages.toStdString()) << c.name;
        EXPECT_EQ(dlg->State().AllOK, c.messages.isEmpty()) << c.name;
    }
    // What the writer reads: the code, the sex typed, the register's values.
    typeDeparture(101, 1, "Hondjur", 2020);
    ASSERT_EQ(run(Ferbo::CheckUtg), QString());
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("UTG"));
    EXPECT_EQ(record().Sex, 2);
    // None of these three values was typed. They come from the register row of 101, where breed
    // code 5 is turned into the list text 5 SRB.
    EXPECT_EQ(record().BirthDate, QStringLiteral("2020-04-01"));
    EXPECT_EQ(record().Breed2, QStringLiteral("5 SRB"));
    EXPECT_EQ(record().Calvings, QStringLiteral("2"));
    EXPECT_EQ(dlg->utg_handdate->text(), QStringLiteral("2024-05-02"));
}

TEST_F(RegCheckMoves, SubCauseOfFemalesOfRecordedHerds)
{
    open(Ferbo::jcUtg);
    Ferbo::utg_kdutgEnter(*dlg);
    // The cases select index 1, so the list must hold at least two causes; otherwise nothing would
    // be selected and the wrong message would come.
    ASSERT_GT(dlg->utg_kdutg->count(), 1);
    // The sub-cause is demanded when three things hold together: a recorded herd, a female and a
    // cause other than the first. The first row has all three, and each of the others drops one of
    // them.
    struct Case {
        bool recorded;
        const char *sex;
        int ear, barn, faar, cause;
        bool fails;
    } cases[] = {
        {true, "Hondjur", 101, 1, 2020, 1, true},
        {true, "Hondjur", 101, 1, 2020, 0, false}, // the first cause needs no sub-cause
        {true, "Handjur", 102, 2, 2021, 1, false},
        {false, "Hondjur", 101, 1, 2020, 1, false},
    };
    for (const Case &c : cases) {
        // The herd counts as recorded through hkontr here, while kontroll in the common database
        // is held at 0 so that it cannot influence the result. The tables are read again
        // afterwards for the change to be seen.
        exec(QStringLiteral("UPDATE yr_besjourn SET hkontr = ?"), {c.recorded ? 1 : 0});
        SqliteDb::exec(common(), QStringLiteral("UPDATE yr_medreg SET kontroll = 0"));
        form->DataModule()->RefreshTables();
        typeDeparture(c.ear, c.barn, c.sex, c.faar);
        dlg->utg_kdutg->setCurrentIndex(c.cause);
        // The missing sub-cause is the failure under test, so it is emptied after the cause has
        // been chosen.
        dlg->utg_biorsak1->setCurrentIndex(-1);
        // The recipient is restored after the change of cause, so that whatever that change does
        // to these fields, no recipient message is mixed in.
        dlg->mlregGB1->setEnabled(true);
        dlg->idbesml->setEditText(QStringLiteral("4444"));
        EXPECT_EQ(run(Ferbo::CheckUtg).toStdString(), c.fails ? "Biorsak måste anges" : "") << c.sex << c.cause << c.recorded;
    }
}

TEST_F(RegCheckMoves, TemporarilyOutAndBack)
{
    open(Ferbo::jcTu);
    const auto tu = [this] { return run(Ferbo::CheckTU).toStdString(); };
    typeTemporary(101, 1, 2, 2020);
    EXPECT_EQ(tu(), "");
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("T-U"));
    EXPECT_EQ(record().BirthDate, QStringLiteral("2020-04-01"));
    typeTemporary(103, 3, 2, 2020); // out already: moved on to another place
    EXPECT_EQ(tu(), "");
    typeTemporary(104, 4, 2, 2019);
    EXPECT_EQ(tu(), "Löpnummer 4 är ej aktivt eller tillfälligt ute");
    typeTemporary(101, 1, 2, 2020);
    dlg->idbesml->setEditText(QString());
    EXPECT_EQ(tu(), "Mottagare måste anges (1-999999)");
    typeTemporary(101, 1, 2, 2020);
    // The sex box still shows Hondjur. The message appears because the record has no valid sex, so
    // the value has to be spoilt after typeTemporary() has filled it.
    record().Sex = -1;
    EXPECT_EQ(tu(), "Kön måste anges");

    // The window changes category without being opened again. Returns use the same tu_ fields, so
    // typeTemporary() serves both halves of the test.
    click(Ferbo::jcRet);
    const auto ret = [this] { return run(Ferbo::CheckRet).toStdString(); };
    typeTemporary(103, 3, 2, 2020);
    EXPECT_EQ(ret(), "");
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("RET"));
    // Animal 103 went out on 2024-03-01. A return that same day passes; 2024-02-29, the day before
    // in a leap year, is refused.
    typeTemporary(103, 3, 2, 2020, QStringLiteral("2024-03-01"));
    EXPECT_EQ(ret(), "");
    typeTemporary(103, 3, 2, 2020, QStringLiteral("2024-02-29"));
    EXPECT_EQ(ret(), "Händelsedatum före föregående händelsedatum (2024-03-01)");
    typeTemporary(101, 1, 2, 2020);
    EXPECT_EQ(ret(), "Löpnummer 1 är ej tillfälligt ute");
    typeTemporary(106, 6, 2, 2020); // the journal says out, the register says in
    EXPECT_EQ(ret(), "Löpnummer 6 är ej tillfälligt ute");
    typeTemporary(103, 3, 2, 2020);
    dlg->idbesml->setEditText(QString());
    // The same box is named supplier here and recipient when an animal goes out, since in a return
    // the other herd is the one the animal comes from.
    EXPECT_EQ(ret(), "Leverantör måste anges (1-999999)");
}

TEST_F(RegCheckMoves, TemporarilyInAndBack)
{
    open(Ferbo::jcTi);
    // Without a digit argument the right digit is computed. A null pointer and an empty text
    // therefore differ: the empty text leaves the box empty and gives the message that a digit is
    // needed.
    const auto ti = [this](const QString &idFor, int herd, int ear, const char *digit = nullptr) {
        dlg->ink_handdate->setText(QStringLiteral("2024-05-02"));
        setText(dlg->cboInkKoen, QStringLiteral("Hondjur"));
        setText(dlg->ink_for, idFor);
        dlg->ink_bes->setText(QString::number(herd));
        dlg->ink_idonr->setText(QString::number(ear));
        dlg->ink_idkontsiff->setText(digit ? QString::fromLatin1(digit)
                                           : SeIdentityCheckDigit(QString::number(herd), QString::number(ear)));
        dlg->idbesml->setEditText(QStringLiteral("4444"));
        return run(Ferbo::CheckTI).toStdString();
    };
    const QString se = QStringLiteral("SE");
    EXPECT_EQ(ti(se, 54321, 300), "");
    // No birth year is typed for an animal that comes in temporarily, and the record gets 0, the
    // same year as in the T-I rows of the fixture herd.
    EXPECT_EQ(record().IdFaar, QStringLiteral("0"));
    EXPECT_EQ(record().Sex, 2);
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("T-I"));
    EXPECT_EQ(ti(se, 12345, 104), ""); // left this herd for good
    EXPECT_EQ(ti(se, 54321, 201), "Identitet finns redan registrerad");
    EXPECT_EQ(ti(se, 12345, 101), "Identitet finns redan registrerad");
    // An animal that is only temporarily out is still registered here and is refused just like an
    // active one; 104, which has departed, was accepted above.
    EXPECT_EQ(ti(se, 12345, 103), "Identitet finns redan registrerad");
    EXPECT_EQ(ti(QStringLiteral("7"), 54321, 300, "3"), "");
    // The typed digit 3 is removed for association 7 and no message is given.
    EXPECT_EQ(dlg->ink_idkontsiff->text(), QString());
    EXPECT_EQ(ti(se, 54321, 300, ""), "Kontrollsiffra måste anges");
    setText(dlg->cboInkKoen, QString());
    // CheckTI is run directly, because ti() would type the sex and the supplier again and so hide
    // the failures wanted here and below.
    EXPECT_EQ(run(Ferbo::CheckTI).toStdString(), "Kön måste anges");
    dlg->idbesml->setEditText(QString());
    setText(dlg->cboInkKoen, QStringLiteral("Hondjur"));
    EXPECT_EQ(run(Ferbo::CheckTI).toStdString(), "Leverantör måste anges (1-999999)");

    click(Ferbo::jcRti);
    const auto rti = [this](int ear) {
        dlg->tu_handdate->setText(QStringLiteral("2024-05-02"));
        setText(dlg->cboTuKoen, QStringLiteral("Hondjur"));
        dlg->tu_for->setText(QStringLiteral("SE"));
        dlg->tu_bes->setText(QStringLiteral("54321"));
        // The ear number goes into edtRtiIdOnr for this category and not into tu_idonr. The birth
        // year 0 typed below matches the journal rows of 201 and 202.
        dlg->edtRtiIdOnr->setText(QString::number(ear));
        dlg->tu_idfaar->setText(QStringLiteral("0"));
        dlg->idbesml->setEditText(QStringLiteral("4444"));
        return run(Ferbo::CheckRTI).toStdString();
    };
    EXPECT_EQ(rti(201), "");
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("RTI"));
    // 202 has journal rows but its latest one is the return, so it is not in. 299 has no rows at
    // all and gets the other message.
    EXPECT_EQ(rti(202), "Individnummer 202 är ej tillfälligt inne");
    EXPECT_EQ(rti(299), "Individnummer 299 saknas i besättningen");
    // Called only to fill the fields; its result is not used. The recipient is then emptied and
    // the check run once more.
    rti(201);
    dlg->idbesml->setEditText(QString());
    EXPECT_EQ(run(Ferbo::CheckRTI).toStdString(), "Mottagare måste anges (1-999999)");
}

} // namespace
