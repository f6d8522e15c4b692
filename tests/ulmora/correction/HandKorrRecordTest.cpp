// The record cycle of the correction window: showing a row, correcting it, the question
// before a refresh, the silent save when the user moves on, and what is never written.
#include "CorrectionTestSupport.h"

#include "Dateedit.h"
#include "HandKorrKinds.h"

#include <QAction>
#include <QLabel>

using namespace Ulmora;

namespace {

// Takes import rows through showing, correcting, saving, refreshing, moving on and deleting, and
// reads the tables back to prove what was and was not written. SetUp journals the two animals that
// may be bought, purchase builds a row that fails only for its missing birth date, and rowOf
// returns the stored columns as text joined by bars, with NULL spelled out. In those strings
// KDFELSTAT 2 is an erroneous row, 3 a complete one and 0 a transferred one. Questions are
// answered through answers, where the reply is lined up before the action that asks.
class CorrectionRecord : public CorrectionFixture {
protected:
    void SetUp() override
    {
        CorrectionFixture::SetUp();
        // Ear numbers 7 and 9 came in temporarily: both may be bought.
        journal(1, 7, "+", "T-I", "2024-01-01");
        journal(2, 9, "+", "T-I", "2024-01-01");
    }
    // An erroneous purchase of a cow: complete but for what the test leaves out.
    qlonglong purchase(int ear, int daysBack, QVariantMap extra = {})
    {
        // DAFOD is left out and FELTEXT says so, which makes typing a birth date the one step to a
        // valid row. Ear number 7 becomes SE-123456-0007 with running number 57.
        QVariantMap row{{"KDHANDTYP", ekPurchase},
                        {"KDFELSTAT", isErroneous},
                        {"FELTEXT", "Födelsedatum saknas"},
                        {"DAHAND", isoDaysAgo(daysBack)},
                        {"IDFODID", QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0'))},
                        {"IDLOPNR", 50 + ear},
                        {"KDKOEN", 2},
                        {"KDMODRAS", 1},
                        {"SELJSENR", "SE654321"},
                        {"ANKALVNR", 2}};
        // Inserting under an existing key replaces its value, so extra can blank a default as well
        // as add a column: {"KDKOEN", QVariant()} gives a purchase without a sex.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        return importRow("um_impink", row);
    }
    QString rowOf(const char *table, qlonglong id, const char *columns)
    {
        // Table and column names cannot be bound and are put into the text; only the id is a
        // parameter. If the row is gone, value(0) gives an empty string, which matches none of the
        // expected results.
        return rows(QStringLiteral("SELECT %1 FROM %2 WHERE IDNUMMER = ?").arg(QString::fromLatin1(columns),
                                                                             QString::fromLatin1(table)),
                    {id})
            .value(0);
    }
};

TEST_F(CorrectionRecord, APurchaseCorrectedSoThatItValidatesBecomesCompleteAndLeavesTheGrid)
{
    const qlonglong first = purchase(7, 5); // the newest event comes first
    purchase(9, 6);
    THandKorrForm &w = openCorrection();
    EXPECT_EQ(caption(hkPurchase), "Inköp (2)");
    EXPECT_FALSE(w.pnlDjurEdit->isEnabled()) << "the first activation leaves the edit panel disabled";
    trigger("mimEditEdit");
    ASSERT_TRUE(w.RecordShown);
    EXPECT_TRUE(w.pnlDjurEdit->isEnabled());
    EXPECT_EQ(w.cboOnr->currentText(), "7");
    EXPECT_TRUE(w.LabelMarked(w.wdtFodDatum)) << "an empty birth date is red";
    EXPECT_FALSE(w.wdtHaendDatum->isEnabled());
    EXPECT_TRUE(w.wdtFodDatum->isEnabled());

    // Six digits are read as year, month and day: 200201 is stored as 2020-02-01.
    typeInto(w.wdtFodDatum, "200201");
    trigger("mimEditSave");
    // A save that validates raises the state from 2 to 3 and clears the error text in the same
    // write. The grid lists erroneous rows, so the row drops out and the caption falls from 2 to
    // 1.
    EXPECT_EQ(rowOf("um_impink", first, "KDFELSTAT, FELTEXT, DAFOD"), "3|NULL|2020-02-01");
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 1);
    EXPECT_EQ(caption(hkPurchase), "Inköp (1)");
    EXPECT_EQ(w.cboOnr->currentText(), "9") << "the row now current is shown";
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(CorrectionRecord, ACorrectionThatStillFailsIsWrittenWithItsNewTextAndRedLabels)
{
    // Two values are missing here, sex and birth date. The test fills in only the date, so
    // validation must still fail, but for the other reason.
    const qlonglong id = purchase(7, 6, {{"KDKOEN", QVariant()}});
    THandKorrForm &w = openCorrection();
    trigger("mimEditEdit");
    EXPECT_TRUE(w.LabelMarked(w.wcbKoen));
    typeInto(w.wdtFodDatum, "2020-02-01");
    typeInto(w.edtNamn, "Rosa");
    trigger("mimEditSave");
    // Typed values are written even though the row stays erroneous, and the error text is replaced
    // by the one that now applies.
    EXPECT_EQ(rowOf("um_impink", id, "KDFELSTAT, FELTEXT, DAFOD, BENAMN"), "2|Kön saknas|2020-02-01|Rosa");
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 1);
    EXPECT_TRUE(w.RecordShown) << "the row is shown again";
    EXPECT_EQ(w.edtNamn->text(), "Rosa");
    EXPECT_TRUE(w.LabelMarked(w.wcbKoen));
    // The labels are worked out anew after the save: the date typed in is no longer red, the
    // missing sex still is.
    EXPECT_FALSE(w.LabelMarked(w.wdtFodDatum));
}

TEST_F(CorrectionRecord, RefreshAsksOnlyAfterAnEditAndCancelKeepsEverything)
{
    const qlonglong id = purchase(7, 6, {{"BENAMN", "Ros"}});
    THandKorrForm &w = openCorrection();
    trigger("mimEditEdit");
    // The whole row is compared, so a write to a column that has no field in the window would show
    // as well.
    const QString before = rowOf("um_impink", id, "*");
    int refreshes = 0;
    // Counting the reads tells a refresh that did nothing apart from one that read the same values
    // again.
    dmu->uteImpInk->AfterRefresh = [&refreshes](DataSet &) { ++refreshes; };

    // Untouched: nothing asked, written or read again.
    trigger("mimEditRefresh");
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(rowOf("um_impink", id, "*"), before);

    // Typed and left: the question; Cancel leaves all as it was.
    typeInto(w.edtNamn, "Rosa");
    answers.answer(Host::IdCancel);
    trigger("mimEditRefresh");
    EXPECT_EQ(answers.texts(), QStringList{"Spara ändringar?"});
    EXPECT_EQ(refreshes, 0);
    // After Cancel the typed name must still be in the field, as the next step answers No to the
    // same unsaved edit.
    EXPECT_EQ(w.edtNamn->text(), "Rosa");
    EXPECT_EQ(rowOf("um_impink", id, "*"), before);

    // No: read again without saving.
    answers.clear();
    answers.answer(Host::IdNo);
    trigger("mimEditRefresh");
    // The recorded texts were cleared before this step, so the single entry belongs to this
    // refresh.
    EXPECT_EQ(answers.texts(), QStringList{"Spara ändringar?"});
    // Only that a read took place is checked; how many a refresh needs is left open.
    EXPECT_GT(refreshes, 0);
    EXPECT_EQ(w.edtNamn->text(), "Ros");
    EXPECT_EQ(rowOf("um_impink", id, "*"), before);

    // Yes: saved, then read again.
    answers.clear();
    typeInto(w.edtNamn, "Rut");
    answers.answer(Host::IdYes);
    trigger("mimEditRefresh");
    EXPECT_EQ(rowOf("um_impink", id, "BENAMN"), "Rut");
}

TEST_F(CorrectionRecord, MovingOnSavesAChangedRowSilentlyButNeverATransferredOne)
{
    // Animal 7 has the newer event and is therefore the current row when the window opens.
    const qlonglong first = purchase(7, 5);
    const qlonglong second = purchase(9, 6);
    THandKorrForm &w = openCorrection();
    trigger("mimEditEdit");
    typeInto(w.wdtFodDatum, "2020-02-01");
    nextRow(); // the grid is read again once the move is over
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(rowOf("um_impink", first, "KDFELSTAT, DAFOD"), "3|2020-02-01");
    // The saved row is complete and has left the grid, so the one remaining is also the one the
    // user was moving to.
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 1);
    EXPECT_EQ(w.cboOnr->currentText(), "9");

    // Transferred rows: a changed field is never written.
    exec(QStringLiteral("UPDATE um_impink SET KDFELSTAT = 0"));
    trigger("tbnTransfered");
    // Both rows were set to state 0 directly in the table, so the transferred view has to list the
    // two of them, including the one corrected above.
    ASSERT_EQ(dmu->uteImpInk->recordCount(), 2);
    dmu->uteImpInk->first();
    EXPECT_FALSE(w.edtNamn->isEnabled());
    // Text can be set from code although the field is disabled. That gives a real difference on a
    // transferred row and shows that the save itself refuses it, not just the locked field.
    w.edtNamn->setText("Ändrad");
    nextRow();
    EXPECT_EQ(rowOf("um_impink", first, "BENAMN"), "NULL");
    EXPECT_EQ(rowOf("um_impink", second, "BENAMN"), "NULL");
    // The current row is now animal 9, whose birth date is still empty; as an erroneous row it
    // would have a red label here.
    EXPECT_FALSE(w.LabelMarked(w.wdtFodDatum)) << "labels are never red for transferred rows";
}

TEST_F(CorrectionRecord, AWriteThatFailsIsReportedAndKeepsTheTypedValues)
{
    const qlonglong id = purchase(7, 6);
    THandKorrForm &w = openCorrection();
    trigger("mimEditEdit");
    // The trigger makes each update of the table fail while reading still works. Being TEMP, it
    // belongs to one connection, so it takes effect only because the window writes through the
    // same one.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON um_impink BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    typeInto(w.wdtFodDatum, "2020-02-01");
    typeInto(w.edtNamn, "Rosa");
    trigger("mimEditSave");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith("Raden kunde inte sparas."));
    EXPECT_EQ(w.edtNamn->text(), "Rosa");
    EXPECT_EQ(w.wdtFodDatum->text(), "2020-02-01");
    // Neither the state nor one of the two typed values may have reached the table, while the
    // fields above keep them for another attempt.
    EXPECT_EQ(rowOf("um_impink", id, "KDFELSTAT, DAFOD, BENAMN"), "2|NULL|NULL");
    exec(QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(CorrectionRecord, ATemporarilyInSaveRefreshesThePurchaseTable)
{
    const qlonglong id = importRow("um_impink", {{"KDHANDTYP", ekTempIn},
                                                 {"KDFELSTAT", isErroneous},
                                                 {"FELTEXT", "Leverantör måste anges"},
                                                 {"DAHAND", isoDaysAgo(3)},
                                                 {"IDFODID", "SE-123456-0030"},
                                                 {"KDKOEN", 2}});
    THandKorrForm &w = openCorrection();
    // The only row is a temporary arrival, and the window opens on its tab without being told to.
    ASSERT_EQ(w.CurrentKind(), hkTempIn);
    trigger("mimEditEdit");
    EXPECT_TRUE(w.LabelMarked(w.cboLevMottNr));
    typeInto(w.cboLevMottNr, "654321");
    trigger("mimEditSave");
    // The digits typed as supplier are stored with the country prefix: 654321 becomes SE654321.
    EXPECT_EQ(rowOf("um_impink", id, "KDFELSTAT, SELJSENR"), "3|SE654321");
    // Temporary arrivals share um_impink with purchases, so saving on this tab has to read the
    // purchase data set again. With no rows left the caption loses its number altogether instead
    // of showing 0.
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 0);
    EXPECT_EQ(caption(hkTempIn), "Tillfälligt inne");
}

TEST_F(CorrectionRecord, BodyConditionAndMilkRowsAreNeverWritten)
{
    const qlonglong hull = importRow("um_imphull", {{"KDHANDTYP", ekBodyCondition}, {"KDFELSTAT", isErroneous},
                                                    {"DAHAND", isoDaysAgo(2)}, {"IDFODID", "SE-123456-0007"},
                                                    {"KDHULL", 3.5}});
    const qlonglong milk = importRow("um_impmlk", {{"KDHANDTYP", ekIndividualMilking}, {"KDFELSTAT", isErroneous},
                                                   {"DAHAND", isoDaysAgo(2)}, {"DAMJLKN", isoDaysAgo(2)},
                                                   {"IDFODID", "SE-123456-0007"}, {"TIMJLKN", "063015"},
                                                   {"TIMLKDUR", "000730"}, {"VIMLK", 12.25}});
    THandKorrForm &w = openCorrection();
    ASSERT_EQ(w.CurrentKind(), hkBodyCondition);
    const QString hullBefore = rowOf("um_imphull", hull, "*");
    trigger("mimEditEdit");
    EXPECT_EQ(w.edtHullKod->text(), "3,50");
    // SaveRecord is called directly and must return false, with the full row compared before and
    // after.
    EXPECT_FALSE(w.SaveRecord(true));
    EXPECT_EQ(rowOf("um_imphull", hull, "*"), hullBefore);

    w.SelectTab(w.TabOfEventType(ekIndividualMilking));
    w.tctHandChange();
    const QString milkBefore = rowOf("um_impmlk", milk, "*");
    trigger("mimEditEdit");
    // Stored times have no separators: 063015 shows as 06:30:15. The amount is shown with one
    // decimal and a comma, so 12.25 becomes 12,3.
    EXPECT_EQ(w.edtStarttid->text(), "06:30:15");
    EXPECT_EQ(w.edtMjolktid->text(), "00:07:30");
    EXPECT_EQ(w.edtMjolkmangd->text(), "12,3");
    // The field says 12,3 while the table holds 12.25. Such rounding for display must not count as
    // an edit.
    EXPECT_FALSE(w.HasChanges());
    EXPECT_FALSE(w.SaveRecord(true));
    EXPECT_EQ(rowOf("um_impmlk", milk, "*"), milkBefore);
}

TEST_F(CorrectionRecord, ABirthRowNeverTakesTheBiologicalMotherOfTheRowBefore)
{
    auto birth = [this](int calf, int daysBack, const QVariant &birthDam) {
        return importRow("um_impkalvn", {{"KDFELSTAT", isErroneous},
                                         {"FELTEXT", "Förlossningskod saknas"},
                                         {"DAHAND", isoDaysAgo(daysBack)},
                                         {"IDFODID", "SE-123456-0007"},
                                         {"IDLOPNR", 57},
                                         {"IDONRKALV", calf},
                                         {"IDLOPNRKLV", calf},
                                         {"KDKOENKALV", 2},
                                         {"KDMODRAS", 1},
                                         {"KDANVKALV", 1},
                                         {"FODIDBM", birthDam}});
    };
    // Calf 31 is the newer birth and has a biological mother; calf 32, shown next, has none. This
    // order is what could carry the value over.
    birth(31, 3, "SE-123456-0020");
    const qlonglong second = birth(32, 4, QVariant());
    THandKorrForm &w = openCorrection();
    ASSERT_EQ(w.CurrentKind(), hkBirth);
    trigger("mimEditEdit");
    EXPECT_EQ(w.cboOnrBM->currentText(), "20");
    nextRow();
    ASSERT_EQ(w.cboOnr->currentText(), "32");
    EXPECT_TRUE(w.cboOnrBM->currentText().isEmpty());
    // Without an edit nothing would be written. The name makes the save go through, so a mother
    // left in the field from calf 31 would end up in FODIDBM.
    typeInto(w.edtNamn, "Stjarna");
    trigger("mimEditSave");
    EXPECT_EQ(rowOf("um_impkalvn", second, "BENAMNKALV, FODIDBM"), "Stjarna|NULL");
}

TEST_F(CorrectionRecord, ChangingTheTabSavesTheShownRowFirst)
{
    const qlonglong id = purchase(7, 5);
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(1)},
                            {"IDFODID", "SE-123456-0007"}});
    THandKorrForm &w = openCorrection();
    ASSERT_EQ(w.CurrentKind(), hkPurchase);
    trigger("mimEditEdit");
    typeInto(w.wdtFodDatum, "2020-02-01");
    w.tctHand->setCurrentIndex(w.TabOfEventType(ekDeparture)); // as a click on the tab
    // Anything the switch has put on the event queue must run before the tab and the table are
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(w.CurrentKind(), hkDeparture);
    // The birth date was typed but never saved by hand, so state 3 and the stored date can only
    // come from the tab change.
    EXPECT_EQ(rowOf("um_impink", id, "KDFELSTAT, DAFOD"), "3|2020-02-01");
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(caption(hkPurchase), "Inköp");
}

TEST_F(CorrectionRecord, DeletingARowAsksAndCountsTheTabAgain)
{
    purchase(7, 5);
    purchase(9, 6);
    THandKorrForm &w = openCorrection();
    trigger("mimEditEdit");
    answers.answer(Host::IdCancel);
    trigger("mimEditDelete");
    EXPECT_EQ(answers.texts(), QStringList{"Radera post?"});
    // Cancel must leave both the row and its display alone; the second attempt below starts from
    // the same shown record.
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 2);
    EXPECT_TRUE(w.RecordShown);

    answers.answer(Host::IdOk);
    trigger("mimEditDelete");
    // The count is taken from the table itself, so a row merely dropped from the grid would not
    // pass.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impink")).toInt(), 1);
    EXPECT_EQ(caption(hkPurchase), "Inköp (1)");
}

} // namespace
