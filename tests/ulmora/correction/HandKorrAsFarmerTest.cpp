// The correction window as the farmer meets it: rows opened with the mouse, saved with the
// keyboard, and what a row that was only looked at keeps.
#include "CorrectionTestSupport.h"

#include "Dateedit.h"
#include "HandKorrKinds.h"

#include <QAbstractItemView>
#include <QTableView>

using namespace Ulmora;

namespace {

class CorrectionAsFarmer : public CorrectionFixture {
protected:
    void SetUp() override
    {
        CorrectionFixture::SetUp();
        QApplication::setActiveWindow(main.get());
    }
    // Clicks the tab of the event type, then double-clicks the first row of its grid.
    THandKorrForm &openRowOf(int eventType)
    {
        THandKorrForm &w = openCorrection();
        QApplication::processEvents();
        const int tab = w.TabOfEventType(eventType);
        EXPECT_GE(tab, 0);
        QTest::mouseClick(w.tctHand, Qt::LeftButton, {}, w.tctHand->tabRect(tab).center());
        QTableView *grid = w.KindGrid(w.CurrentKind());
        EXPECT_NE(grid, nullptr);
        if (grid && grid->model()->rowCount() > 0) {
            const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }
        return w;
    }
    void pressSave() { QTest::keyClick(form(), Qt::Key_S, Qt::ControlModifier); }
    QString row(const char *table, const char *columns)
    {
        return rows(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(columns), QString::fromLatin1(table)))
            .value(0);
    }
};

TEST_F(CorrectionAsFarmer, AnInseminationOnlyLookedAtKeepsItsTechnicianAndBullAsStored)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('00456')"));
    globals->LoadTechnicianNumbers();
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous},
                               {"FELTEXT", "Tjänstemannanummer okänt i besättningen"}, {"DAHAND", isoDaysAgo(2)},
                               {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70}, {"FADSEMID", "42160-6"},
                               {"FADDFOPNR", 1234}, {"BETJM", "00456"}, {"KDBRUNST", 1}});
    THandKorrForm &w = openRowOf(ekInsemination);
    ASSERT_TRUE(w.RecordShown);
    EXPECT_EQ(w.cboTjmInsDrund->currentText(), "00456") << "the box holds the item's five characters";
    pressSave();
    // Saved as stored, and checked again against today's technician list.
    EXPECT_EQ(row("um_impinsbet", "BETJM, FADSEMID, FADDFOPNR, KDFELSTAT, FELTEXT"), "00456|42160-6|1234|3|NULL");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

TEST_F(CorrectionAsFarmer, ABullCodeTypedIsSavedAsTyped)
{
    animal(7, "A", 2, "INK", 70);
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('123')"));
    importRow("um_impinsbet", {{"KDHANDTYP", ekInsemination}, {"KDFELSTAT", isErroneous}, {"FELTEXT", "Tjurid saknas"},
                               {"DAHAND", isoDaysAgo(2)}, {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 70},
                               {"FADDFOPNR", 1234}, {"BETJM", "123"}, {"KDBRUNST", 1}});
    THandKorrForm &w = openRowOf(ekInsemination);
    ASSERT_TRUE(w.RecordShown);
    typeInto(w.cboKodNrIns, "59531-3");
    pressSave();
    EXPECT_EQ(row("um_impinsbet", "FADSEMID, KDFELSTAT, FELTEXT"), "59531-3|3|NULL");
}

TEST_F(CorrectionAsFarmer, APurchaseRefusedForAFutureDateHasItsDateCorrected)
{
    journal(1, 7, "+", "T-I", "2024-01-01");
    const QString future = QDate::currentDate().addDays(20).toString(Qt::ISODate);
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous},
                            {"FELTEXT", "Ogiltigt inköpsdatum, större än dagens datum"}, {"DAHAND", future},
                            {"IDFODID", "SE-123456-0007"}, {"IDLOPNR", 57}, {"KDKOEN", 2}, {"KDMODRAS", 1},
                            {"SELJSENR", "SE654321"}, {"ANKALVNR", 2}, {"DAFOD", "2020-02-01"}});
    THandKorrForm &w = openRowOf(ekPurchase);
    ASSERT_TRUE(w.RecordShown);
    ASSERT_TRUE(w.wdtHaendDatum->isEnabled()) << "a refused date can be put right";
    typeInto(w.wdtHaendDatum, isoDaysAgo(3));
    pressSave();
    EXPECT_EQ(row("um_impink", "DAHAND, KDFELSTAT"), isoDaysAgo(3) + QStringLiteral("|3"));
}

} // namespace
