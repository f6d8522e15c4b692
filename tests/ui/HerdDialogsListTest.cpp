// Choosing and removing a herd: the list of the programs' herds in herd-number order on
// the current herd, choosing by keys and double click, and the removal's refusal of the
// current herd and its confirmation.
#include "Besbort.h"
#include "Bespick.h"
#include "HerdDialogsTestSupport.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace HerdDialogTest;

namespace {

// The rows of a grid as "id name" lines.
QStringList gridRows(QTableView *grid)
{
    // The text is the model's display data, so it is what the user reads, with the herd number
    // already formatted as in "SE-000555 Åby".
    QStringList rows;
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, 0).data().toString() + QLatin1Char(' ') + m->index(r, 1).data().toString();
    return rows;
}

// The rows are added in neither herd-number nor association order, so a sorted list must come from
// the dialog. By herd number the listed ones are 555, 1234, 77777; by association 77777 comes
// first, with 5. No herd databases are created.
void registerHerds(Suite &suite)
{
    suite.registerHerd(7, 1234, true, false, QStringLiteral("Norrgården"));
    suite.registerHerd(7, 555, false, true, QStringLiteral("Åby"));
    suite.registerHerd(8, 99, false, false, QStringLiteral("Ej listad"));
    suite.registerHerd(5, 77777, true, true, QStringLiteral("Backa"));
}

} // namespace

TEST(HerdDialogsList, PickListsTheProgramsHerdsOnTheCurrentOne)
{
    Suite suite;
    registerHerds(suite);
    suite.host.association = 7;
    suite.host.herd = 1234;
    TBesPickDlg d(suite.db());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Välj besättning"));
    d.OpenHerdList();
    d.show();
    // A herd with neither KDAPPL1 nor KDAPPL4 is not listed.
    EXPECT_EQ(gridRows(d.dbgBesReg), (QStringList{QStringLiteral("SE-000555 Åby"), QStringLiteral("SE-001234 Norrgården"),
                                                  QStringLiteral("SE-077777 Backa")}));
    EXPECT_EQ(d.dbgBesReg->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Nr"));
    EXPECT_EQ(d.dbgBesReg->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" Gårdsnamn"));
    // Herd 1234 was registered first but is second by herd number, after 555, hence row 1.
    EXPECT_EQ(d.dbgBesReg->currentIndex().row(), 1);
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("1234"));
    EXPECT_EQ(d.GetIdForNr(), QStringLiteral("7"));

    // Down and Enter choose the next herd.
    d.dbgBesReg->setFocus();
    // The step goes from row 1 to row 2. Both getters follow the grid's current row, so the
    // association changes from 7 to 5 together with the herd number.
    QTest::keyClick(d.dbgBesReg, Qt::Key_Down);
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("77777"));
    EXPECT_EQ(d.GetIdForNr(), QStringLiteral("5"));
    QTest::keyClick(d.dbgBesReg, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    // The choice must still be readable once the dialog is hidden, because a caller asks for it
    // after OK.
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("77777"));
    EXPECT_TRUE(suite.boxes.shown().isEmpty());
}

TEST(HerdDialogsList, PickByDoubleClickAndWithoutCancel)
{
    Suite suite;
    registerHerds(suite);
    suite.host.herd = 4711; // not listed: the first row in association order stays selected
    TBesPickDlg d(suite.db());
    d.SetCancelEnabled(false);
    d.OpenHerdList();
    d.show();
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("77777"));
    // Association 5 is the lowest, yet its herd has the highest number and stands last in the
    // grid. Row 2 shows that the display order and the order that decides the initial selection
    // differ.
    EXPECT_EQ(d.dbgBesReg->currentIndex().row(), 2);
    EXPECT_FALSE(d.Buttons.CancelBtn->isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // The helper clicks the row once before the double click, so row 0 (555) is current when the
    // dialog accepts.
    doubleClickRow(d.dbgBesReg, 0);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("555"));
}

TEST(HerdDialogsList, RemoveRefusesTheCurrentHerdAndAsksForTheOthers)
{
    Suite suite;
    registerHerds(suite);
    suite.host.association = 7;
    suite.host.herd = 1234;
    TBesBortDlg d(suite.db());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ta bort besättning"));
    EXPECT_EQ(d.dbgBesReg->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr"));
    EXPECT_EQ(d.dbgBesReg->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Gårdsnamn"));
    EXPECT_EQ(gridRows(d.dbgBesReg).size(), 3);
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("1234"));

    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    ASSERT_EQ(suite.boxes.shown().size(), 1);
    EXPECT_EQ(suite.boxes.shown()[0].text, QStringLiteral("Aktuell besättning kan inte tas bort!"));
    EXPECT_EQ(suite.boxes.shown()[0].flags, Host::MbOk | Host::MbIconInformation);
    EXPECT_TRUE(d.isVisible());

    // Another herd: No to "Är du säker?" closes the dialog as cancelled.
    suite.boxes.clear();
    // The question is shown while the double click is being handled, so its answer has to be
    // queued first.
    suite.boxes.answer(Host::IdNo);
    doubleClickRow(d.dbgBesReg, 0);
    ASSERT_EQ(suite.boxes.texts(), QStringList{QStringLiteral("Är du säker?")});
    EXPECT_EQ(suite.boxes.shown()[0].flags, Host::MbYesNo | Host::MbIconQuestion);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(HerdDialogsList, RemoveComparesAssociationAndHerd)
{
    Suite suite;
    registerHerds(suite);
    // Same herd number, other association: not the current herd.
    suite.host.association = 3;
    suite.host.herd = 1234;
    TBesBortDlg d(suite.db());
    d.show();
    suite.boxes.answer(Host::IdYes);
    // No row is chosen in this test, yet 1234 is selected although its association is 7 and the
    // current one is 3: the start row is found by herd number, while the refusal needs both
    // numbers to match.
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_EQ(suite.boxes.texts(), QStringList{QStringLiteral("Är du säker?")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("1234"));
    EXPECT_EQ(d.GetIdForNr(), QStringLiteral("7"));
}

TEST(HerdDialogsList, RemovingTheChosenHerdTakesItAway)
{
    // The whole removal as the main window runs it after OK.
    Suite suite;
    suite.addHerd(7, 1234, {true, true, false, false, false, false});
    // Each addHerd makes its herd the current one, so 4321 must come last: the dialog then opens
    // on it, and Up leads to 1234, which may be removed.
    suite.addHerd(6, 4321, {false, false, false, false, true, true});
    TBesBortDlg d(suite.db());
    d.show();
    EXPECT_EQ(d.GetIdBesNr(), QStringLiteral("4321"));
    d.dbgBesReg->setFocus();
    QTest::keyClick(d.dbgBesReg, Qt::Key_Up);
    suite.boxes.answer(Host::IdYes);
    QTest::keyClick(d.dbgBesReg, Qt::Key_Return);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(DeleteHerd(suite.db(), d.GetIdForNr().toInt(), d.GetIdBesNr().toInt()));
    EXPECT_FALSE(suite.db().DatabaseExists(1234));
    EXPECT_TRUE(suite.db().DatabaseExists(4321));
    // group_concat folds the remaining rows into one value, so a leftover row would show up as a
    // second number and fail the comparison.
    EXPECT_EQ(suite.commonValue(QStringLiteral("SELECT group_concat(CAST(idbesnr AS INTEGER)) FROM yr_besreg")).toString(),
              QStringLiteral("4321"));
}

TEST(HerdDialogsList, EmptyListHasNothingToRemove)
{
    Suite suite;
    TBesBortDlg d(suite.db());
    d.show();
    EXPECT_EQ(d.GetIdBesNr(), QString());
    // With no row there is no herd number to check or confirm: OK shows no box and leaves the
    // dialog open.
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(suite.boxes.shown().isEmpty());
    EXPECT_TRUE(d.isVisible());
}
