// The identity look-ups of the correction window: parents, movement animals, females and
// bulls found in the registers, the journal and complete rows not yet posted.
#include "CorrectionTestSupport.h"

#include "Dateedit.h"
#include "HandKorrKinds.h"

#include <QAction>
#include <QLabel>

using namespace Ulmora;

namespace {

// Seeds the registers, the journal and the import tables, opens the correction window on the tab
// of one event type and checks which animal its fields resolve to. harst and bull fill yr_harst
// and yr_tjur, while importRow adds the rows to be corrected or still waiting to be posted. openOn
// then brings up the tab and triggers the edit action, after which the fields can be read. A test
// that adds rows while the window is open triggers mimEditEdit again before it looks at the
// result.
class CorrectionLookup : public CorrectionFixture {
protected:
    void harst(int ear, const char *state, int sex, int barnNumber, const char *name, int year = 2019)
    {
        // The bound values follow the column order with the literals skipped: ear, sex, year,
        // state, barn number, name. Herd SE 123456 is fixed, so harst(7, ...) is the animal that
        // an import row names as SE-123456-0007.
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, IDBONR, BEDJUR, "
                            "KDRASD1, KDRASD2) VALUES ('SE', 123456, ?, ?, ?, ?, '2019-03-01', ?, ?, 1, 3)"),
             {ear, sex, year, QString::fromLatin1(state), barnNumber, QString::fromUtf8(name)});
    }
    void bull(int id, const QVariant &earNumber, int station, int code, const char *sorted, const char *name)
    {
        // A null ear number also blanks IDFOR and IDBES, so such a bull has no identity at all and
        // can be reached only by its key, semen code or name. With an ear number it belongs to
        // herd 222222, never to the herd 123456 that harst fills.
        exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDRASD1, KDRASD2, IDSTAM, IDTJC, "
                            "IDKODNR, KDKONSSORT, BEDJUR) VALUES (?, ?, ?, ?, 1, 2015, 1, 1, ?, ?, ?, ?, ?)"),
             {id, earNumber.isNull() ? QVariant() : QVariant("SE"), earNumber.isNull() ? QVariant() : QVariant(222222),
              earNumber, 1000 + id, station, code, QString::fromLatin1(sorted), QString::fromUtf8(name)});
    }
    THandKorrForm &openOn(int eventType)
    {
        THandKorrForm &w = openCorrection();
        // The window may already stand on the wanted tab; then neither the switch nor its handler
        // runs.
        if (w.CurrentKind() != KindOfEventType(eventType)) {
            w.SelectTab(w.TabOfEventType(eventType));
            w.tctHandChange();
        }
        trigger("mimEditEdit");
        return w;
    }
};

// Two calvings differ only in date, sire and calf. The one two days old comes first, so the sire
// from the own herd is shown before nextRow moves on to the foreign one.
TEST_F(CorrectionLookup, ACalfsSireIsFoundAmongTheOwnBullsOrShownAsNotInTheHerd)
{
    harst(7, "A", 2, 70, "Rosa");
    harst(40, "A", 1, 400, "Kalle");
    auto birth = [this](int daysBack, const char *sire, int calf) {
        importRow("um_impkalvn", {{"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(daysBack)},
                                  {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70}, {"IDONRKALV", calf},
                                  {"KDKOENKALV", 2}, {"FODIDF", sire}, {"KDFADRASF", 1}, {"KDMODRASF", 3}});
    };
    birth(2, "SE-123456-0040", 81);
    birth(3, "SE-999999-0041", 82);
    THandKorrForm &w = openOn(ekCalving);
    // SE-123456-0040 matches the register animal with ear number 40, which supplies the name Kalle
    // and the running number 400; the import row holds neither.
    EXPECT_EQ(w.tbsFader->tabText(w.tbsFader->currentIndex()), "Eget djur");
    EXPECT_EQ(w.cboNamnF->currentText(), "Kalle");
    EXPECT_EQ(w.cboLopNrF->currentText(), "400");
    EXPECT_EQ(w.cboOnrF->currentText(), "40");
    // The dam of the calving is the herd's active cow.
    EXPECT_EQ(w.cboLopNrM->currentText(), "70");
    // The import row carries running number 70 itself, but the name stands only in the register,
    // so this is the check that proves the dam was looked up.
    EXPECT_EQ(w.edtNamnM->text(), "Rosa");

    nextRow();
    ASSERT_EQ(w.cboOnr->currentText(), "82");
    // Herd 999999 has no match, so the identity is split into its parts, with 0041 shown as 41,
    // and the breeds come from KDFADRASF and KDMODRASF of the row.
    EXPECT_EQ(w.tbsFader->tabText(w.tbsFader->currentIndex()), "Ej i besättning");
    EXPECT_EQ(w.edtBesF->text(), "999999");
    EXPECT_EQ(w.cboOnrF->currentText(), "41");
    EXPECT_EQ(w.wcbFaderRasDel1->currentText(), "1");
    EXPECT_EQ(w.wcbFaderRasDel2->currentText(), "3");
    // The name must be emptied on the move, or Kalle from the row before would stand beside a
    // foreign identity.
    EXPECT_TRUE(w.cboNamnF->currentText().isEmpty());
}

TEST_F(CorrectionLookup, BullNumber6666TakesTheSexSortedSemen)
{
    harst(7, "A", 2, 70, "Rosa");
    // Both bulls share station 11 and code 234 and have no identity, so only the sorting flag can
    // tell them apart.
    bull(1, QVariant(), 11, 234, "0", "Vanlig");
    bull(2, QVariant(), 11, 234, "1", "Sorterad");
    auto insemination = [this](int daysBack, int bullNumber) {
        importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous},
                                   {"DAHAND", isoDaysAgo(daysBack)}, {"IDFODID", "SE-123456-0007"},
                                   {"FADSEMID", "11-0234"}, {"FADDFOPNR", bullNumber}});
    };
    insemination(2, 6666);
    insemination(3, 1234);
    THandKorrForm &w = openOn(ekInsemination);
    // FADSEMID 11-0234 is matched as station 11 and code 234, which is why the code shows without
    // its leading zero. Number 6666 then picks the bull with flag 1; the second row's 1234 gets
    // the one with flag 0.
    EXPECT_EQ(w.cboNamnIns->currentText(), "Sorterad");
    EXPECT_EQ(w.cboKodNrIns->currentText(), "11-234");
    EXPECT_EQ(w.lblFodIdInsDrund->text(), "SE-123456-0007");
    EXPECT_EQ(w.cboLopNrInsDrund->currentText(), "70");
    nextRow();
    EXPECT_EQ(w.cboNamnIns->currentText(), "Vanlig");
    // The code list holds each code text once.
    EXPECT_EQ(w.cboKodNrIns->count(), 1);
}

TEST_F(CorrectionLookup, ADepartureOfACalfNotYetPostedTakesItFromTheCalvingRow)
{
    // Calf 50 is in no register here, so this complete row is the only source for it. IDFODID
    // names the dam; the calf itself is given by IDONRKALV and IDLOPNRKLV.
    importRow("um_impkalvn", {{"KDFELSTAT", isComplete}, {"DAHAND", "2024-04-02"}, {"IDFODID", "SE-123456-0007"},
                              {"IDONRKALV", 50}, {"IDLOPNRKLV", 500}, {"KDKOENKALV", 2}});
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(1)},
                            {"IDFODID", "SE-123456-0050"}, {"KDUTGH", 2}});
    THandKorrForm &w = openOn(ekDeparture);
    // Running number 500 is IDLOPNRKLV, the birth year 2024 comes from the calving date
    // 2024-04-02, and sex 2 selects the tab for females.
    EXPECT_EQ(w.cboLopNr->currentText(), "500");
    EXPECT_EQ(w.edtFodAr->text(), "2024");
    EXPECT_EQ(w.tbsDjur->currentIndex(), 1); // Hondjur
    // An unmarked ear number label is how the window shows that the animal was found.
    EXPECT_FALSE(w.LabelMarked(w.cboOnr));
    EXPECT_EQ(w.wcbUtgOrsak->currentText(), "2");
    EXPECT_EQ(w.wcbUtgOrsak->toolTip(), "Såld");
}

TEST_F(CorrectionLookup, AReturnOfAnAnimalStillActiveIsFoundOnlyWhileItsTemporarilyOutRowWaits)
{
    // The register still says active because the row that takes the animal out has not been
    // posted. On its own that state makes a return impossible.
    harst(60, "A", 2, 600, "Stina");
    importRow("um_imputg", {{"KDHANDTYP", ekBackFromTempOut}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(1)},
                            {"IDFODID", "SE-123456-0060"}});
    THandKorrForm &w = openOn(ekBackFromTempOut);
    EXPECT_TRUE(w.LabelMarked(w.cboOnr));
    EXPECT_TRUE(w.cboLopNr->currentText().isEmpty());

    // The departure is dated five days ago, before the return of yesterday. The window stays open,
    // so the edit action has to be triggered again for the look-up to see the new row.
    importRow("um_imputg", {{"KDHANDTYP", ekTempOut}, {"KDFELSTAT", isComplete}, {"DAHAND", isoDaysAgo(5)},
                            {"IDFODID", "SE-123456-0060"}});
    trigger("mimEditEdit");
    EXPECT_FALSE(w.LabelMarked(w.cboOnr));
    EXPECT_EQ(w.cboLopNr->currentText(), "600");
    EXPECT_EQ(w.edtFodAr->text(), "2019");
}

TEST_F(CorrectionLookup, TheCoveringSireFields)
{
    harst(7, "A", 2, 70, "Rosa");
    // Bruno has key 1 and identity SE-222222-17, Adam has key 2 and only a semen code. FADSEID "1"
    // in the covering row therefore means Bruno's key, not an ear number.
    bull(1, 17, 0, 0, "0", "Bruno");
    bull(2, QVariant(), 12, 5, "0", "Adam");
    importRow("um_impinsbet", {{"KDHANDTYP", ekCovering}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(4)},
                               {"IDFODID", "SE-123456-0007"}, {"KDFDATBET", 3}, {"DABETPSL", isoDaysAgo(2)},
                               {"FADSEID", "1"}, {"BEFADNAMN", "Bruno"}});
    THandKorrForm &w = openOn(ekCovering);
    // The sire's identity is the bull's key in the register: a bull with an identity
    // shows as not in the herd.
    EXPECT_EQ(w.cboSeForBet->currentText(), "SE");
    EXPECT_EQ(w.edtBesBet->text(), "222222");
    EXPECT_EQ(w.cboOnrBet->currentText(), "17");
    EXPECT_EQ(w.cboNamnBet->currentText(), "Bruno");
    EXPECT_FALSE(w.OwnAnimal);
    EXPECT_TRUE(w.wdtHaendDatum2Bet->isEnabled());

    // Only digits, E and S go into the prefix; a prefix the list lacks is refused.
    typeInto(w.cboSeForBet, "SXE");
    // The X is dropped while typing and what remains is in the list, so no message appears. "99"
    // passes the digit filter but is not in the list, hence the message further down.
    EXPECT_EQ(w.cboSeForBet->currentText(), "SE");
    EXPECT_TRUE(answers.texts().isEmpty());
    typeInto(w.cboSeForBet, "99");
    EXPECT_EQ(answers.texts(), QStringList{"Felaktigt värde"});

    // A sire breed stands in for the identity.
    typeInto(w.wcbFadRasBet, "1");
    // Breed and identity exclude each other: typing the breed has to clear prefix, herd, ear
    // number and name together, or the row would hold parts of both.
    EXPECT_TRUE(w.cboSeForBet->currentText().isEmpty());
    EXPECT_TRUE(w.edtBesBet->text().isEmpty());
    EXPECT_TRUE(w.cboOnrBet->currentText().isEmpty());
    EXPECT_TRUE(w.cboNamnBet->currentText().isEmpty());
    EXPECT_EQ(w.wcbFadRasBet->toolTip(), "Svensk röd");

    // Showing the tab again lists each bull once.
    w.SelectTab(w.TabOfEventType(ekInsemination));
    w.tctHandChange();
    w.SelectTab(w.TabOfEventType(ekCovering));
    w.tctHandChange();
    QStringList names;
    for (int i = 0; i < w.cboNamnBet->count(); ++i)
        names << w.cboNamnBet->itemText(i);
    // Leaving the tab and coming back fills the list again; without clearing it first, each name
    // would stand there twice. The names are also sorted, as Bruno was inserted before Adam.
    EXPECT_EQ(names, (QStringList{"Adam", "Bruno"}));
}

TEST_F(CorrectionLookup, ACoveringBullIdentityThatIsNoNumberFallsBackToTheHerd)
{
    harst(7, "A", 2, 70, "Rosa");
    // Tore is not active: the fall-back to the herd must find a bull in state T as well.
    harst(45, "T", 1, 450, "Tore");
    importRow("um_impinsbet", {{"KDHANDTYP", ekCovering}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(4)},
                               {"IDFODID", "SE-123456-0007"}, {"KDFDATBET", 3}, {"FADSEID", "SE-123456-0045"},
                               {"BEFADNAMN", "Tore"}});
    THandKorrForm &w = openOn(ekCovering);
    // SE-123456-0045 cannot be a register key, so it is taken apart as an identity and looked up
    // in the herd, which sets OwnAnimal.
    EXPECT_TRUE(w.OwnAnimal);
    EXPECT_EQ(w.cboOnrBet->currentText(), "45");
    EXPECT_EQ(w.edtBesBet->text(), "123456");
    EXPECT_EQ(w.cboNamnBet->currentText(), "Tore");
    // Fields filled by the look-up must not count as edits, because moving on saves a changed row
    // without asking.
    EXPECT_FALSE(w.HasChanges()) << "an untouched covering row shows what it holds";
}

TEST_F(CorrectionLookup, NumberFieldsTakeDigitsOnlyAndTheCalfsEarNumberGivesItsCheckDigit)
{
    harst(7, "A", 2, 70, "Rosa");
    importRow("um_impkalvn", {{"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(2)}, {"IDFODID", "SE-123456-0007"},
                              {"KDKOENKALV", 2}});
    THandKorrForm &w = openOn(ekCalving);
    typeInto(w.cboOnr, "12a");
    EXPECT_EQ(w.cboOnr->currentText(), "12");
    // The check digit is computed over the herd number followed by the ear number padded to four
    // places: 123456 and 12 give 1234560012.
    EXPECT_EQ(w.edtK->text(), QString::number(SeIdCheckDigit(QStringLiteral("1234560012"))));
    EXPECT_EQ(w.cboLopNr->currentText(), "12") << "an empty running number takes the ear number";
    EXPECT_TRUE(w.FieldEdited);
    const QString digit = w.edtK->text();
    // Ear number 0 gives no new digit, so the one worked out for 12 has to stay.
    typeInto(w.cboOnr, "0");
    EXPECT_EQ(w.edtK->text(), digit) << "ear number 0 leaves the check digit";
}

TEST_F(CorrectionLookup, SexAndDepartureCauseSwitchTheirFields)
{
    journal(1, 7, "+", "T-I", "2024-01-01");
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(2)},
                            {"IDFODID", "SE-123456-0007"}, {"KDKOEN", 2}, {"ANKALVNR", 2}});
    THandKorrForm &w = openOn(ekPurchase);
    EXPECT_TRUE(w.edtKalvNr->isEnabled());
    w.wcbKoen->setCurrentIndex(0); // "1 Handjur (även stut)"
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it to run the handler.
    emit w.wcbKoen->activated(0);
    // The handler cuts the chosen line down to its code, leaving "1" in the field. The calf number
    // is open only for females, so it closes here and opens again with the second entry.
    EXPECT_EQ(w.wcbKoen->currentText(), "1");
    EXPECT_FALSE(w.edtKalvNr->isEnabled());
    w.wcbKoen->setCurrentIndex(1);
    emit w.wcbKoen->activated(1);
    EXPECT_TRUE(w.edtKalvNr->isEnabled());

    // A male's departure with a cause that asks for sub-causes keeps them empty and disabled.
    harst(8, "A", 1, 80, "Tjuren");
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(1)},
                            {"IDFODID", "SE-123456-0008"}, {"KDUTGH", 2}});
    w.SelectTab(w.TabOfEventType(ekDeparture));
    w.tctHandChange();
    trigger("mimEditEdit");
    // The rest depends on animal 8 having been found as a male; with the tab for females current,
    // the sub-cause checks would prove nothing about males.
    ASSERT_EQ(w.tbsDjur->currentIndex(), 0); // Handjur
    typeInto(w.wcbUtgOrsak, "5");
    EXPECT_EQ(w.wcbUtgOrsak->toolTip(), "Död");
    EXPECT_FALSE(w.wcbBiorsak1->isEnabled());
    EXPECT_FALSE(w.wcbBiorsak2->isEnabled());
    EXPECT_TRUE(w.wcbBiorsak1->currentText().isEmpty());
}

} // namespace
