// The update options "Uppdatera från dravell" in BESVAR, and the update command's order of
// steps: options, update run, lactation curves.
#include "DravellTestSupport.h"

#include "UppdDV.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

// Operates the options dialog with mouse clicks and checks what reaches dv_besvar, then runs the
// update command with steps that only record their names. Stored options become radio choices when
// the dialog opens, and OK writes them back, including the dairy option that is never shown. The
// BeforeUpdate flag decides whether the body condition group depends on rows in the common
// database. The command tests open the dialog modally, so a timer has to be armed beforehand to
// answer it.
class UppdDVTest : public DravellHerdFixture {
protected:
    std::unique_ptr<TUppdDVDlg> makeDialog(bool beforeUpdate)
    {
        // BeforeUpdate is set between construction and show, so the window already knows its mode
        // when it appears.
        auto d = std::make_unique<TUppdDVDlg>(*globals);
        d->BeforeUpdate = beforeUpdate;
        d->show();
        return d;
    }
    // The arguments follow the column order of stored(), so setStored(1, 0, 1, 1) reads back as
    // "1|0|1|1". Being an UPDATE, it needs the row in dv_besvar to exist already.
    void setStored(int drStatus, int levVikt, int hull, int mejf)
    {
        exec(QStringLiteral("UPDATE dv_besvar SET KDDVUPPD = ?, KDUPPDCMVI = ?, KDUPPDHULL = ?, KDUPPDMEJF = ?"),
             {drStatus, levVikt, hull, mejf});
    }
    QStringList stored()
    {
        return rows(QStringLiteral("SELECT KDDVUPPD, KDUPPDCMVI, KDUPPDHULL, KDUPPDMEJF FROM dv_besvar"));
    }
    void addBodyConditionRow(int herdKey)
    {
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86021 (IDBFORBES, KDHULL) VALUES (?, 3.5)"), {herdKey});
    }
    // Clicks near the left edge, on the indicator. The default position is the middle of the
    // widget, which in a wide button with a short text can lie outside the area that reacts.
    static void click(QRadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }
};

TEST_F(UppdDVTest, FromTheSettingsMenuShowsStoredOptionsAndOkStoresTheChoice)
{
    setStored(1, 0, 1, 1);
    auto d = makeDialog(false);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Uppdatera från dravell"));
    // Index 0 is the yes button and 1 the no button, the reverse of the stored values: a stored 1
    // shows as index 0.
    EXPECT_EQ(d->rgpDrStatus->itemIndex(), 0);
    EXPECT_EQ(d->rgpLevVikt->itemIndex(), 1);
    EXPECT_EQ(d->rgpHull->itemIndex(), 0);
    EXPECT_TRUE(d->rgpHull->isEnabled()); // no rows, but not before an update
    EXPECT_FALSE(d->rgpMejFettProt->isVisible());
    // The window ends below the third group.
    EXPECT_LT(d->rgpHull->geometry().bottom(), d->height());
    // Less than one group's height may remain under the third group, so the hidden fourth leaves
    // no gap.
    EXPECT_LT(d->height() - d->rgpHull->geometry().bottom(), d->rgpHull->height());

    click(d->rgpDrStatus->No);
    click(d->rgpLevVikt->Yes);
    click(d->rgpHull->No);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("0|1|0|1")}); // the hidden option kept
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(UppdDVTest, HiddenDairyOptionKeepsItsValueThroughEverySave)
{
    // Both values are tried, since a save that always wrote the same constant would pass with one
    // of them.
    for (int mejf : {0, 1}) {
        setStored(0, 0, 0, mejf);
        auto d = makeDialog(true);
        click(d->rgpDrStatus->Yes);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        EXPECT_EQ(stored(), QStringList{QStringLiteral("1|0|0|%1").arg(mejf)});
    }
}

TEST_F(UppdDVTest, BodyConditionBeforeAnUpdateOnlyWithRowsOfThisHerd)
{
    setStored(0, 0, 1, 0);
    addBodyConditionRow(globals->GetForBesKey() + 1); // another herd's row does not count
    {
        auto d = makeDialog(true);
        EXPECT_FALSE(d->rgpHull->isEnabled());
        // Without rows no button is chosen, although 1 is stored; OK then replaces that 1 by 0.
        EXPECT_EQ(d->rgpHull->itemIndex(), -1);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        EXPECT_EQ(stored(), QStringList{QStringLiteral("0|0|0|0")}); // stored as "Nej"
    }
    // The first dialog has just stored 0, so the option must be set again before the second part
    // can show it as chosen.
    setStored(0, 0, 1, 0);
    addBodyConditionRow(globals->GetForBesKey());
    auto d = makeDialog(true);
    EXPECT_TRUE(d->rgpHull->isEnabled());
    EXPECT_EQ(d->rgpHull->itemIndex(), 0);
}

TEST_F(UppdDVTest, CancelStoresNothing)
{
    setStored(1, 1, 1, 1);
    auto d = makeDialog(false);
    click(d->rgpDrStatus->No);
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|1|1|1")});
}

TEST_F(UppdDVTest, AFailedSaveIsShownRolledBackAndKeepsTheDialogOpen)
{
    setStored(1, 1, 1, 1);
    // The trigger makes every UPDATE of the table fail, so it has to come after setStored and be
    // dropped before the save is tried again.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON dv_besvar BEGIN SELECT RAISE(ABORT, 'låst'); END"));
    auto d = makeDialog(false);
    click(d->rgpDrStatus->No);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Inställningarna för uppdateringen kunde inte sparas.")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|1|1|1")});
    // Saving works once the table can be written again.
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    // The same dialog still holds the click on No, so the second OK stores 0 without a new choice.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("0|1|1|1")});
}

// Answers the next modal dialog by clicking its OK or Cancel button.
void answerNextDialog(bool ok)
{
    // A zero timer fires once an event loop runs, here the modal dialog's own, so this must be
    // called before the command. ok is captured by value because the function has returned by
    // then.
    QTimer::singleShot(0, [ok] {
        auto *dialog = qobject_cast<TUppdDVDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(ok ? dialog->OKBtn : dialog->CancelBtn, Qt::LeftButton);
    });
}

TEST_F(UppdDVTest, UpdateCommandStopsAtTheFirstStepNotEndingWithOkAndRefreshesAfterEveryRun)
{
    struct Case {
        bool optionsOk, updateOk, curvesOk;
        const char *expected;
    };
    // Each step needs the one before it to end with OK, except the refresh, which follows a run
    // whatever its result.
    const Case cases[] = {
        {false, true, true, ""},
        {true, false, true, "run,refresh"}, // an aborted run may have stored the import mark
        {true, true, false, "run,refresh,curves"},
        {true, true, true, "run,refresh,curves,curvesRefresh"},
    };
    for (const Case &c : cases) {
        QStringList steps;
        TDravUppdSteps uppd;
        uppd.runUpdate = [&] { steps << QStringLiteral("run"); return c.updateOk; };
        uppd.afterUpdate = [&] { steps << QStringLiteral("refresh"); };
        uppd.computeCurves = [&] { steps << QStringLiteral("curves"); return c.curvesOk; };
        uppd.afterCurves = [&] { steps << QStringLiteral("curvesRefresh"); };
        answerNextDialog(c.optionsOk);
        // The result ignores the curves: in the third case they fail and the command still returns
        // true.
        EXPECT_EQ(FuncDravUppdCommand(nullptr, *globals, uppd), c.optionsOk && c.updateOk);
        EXPECT_EQ(steps.join(u','), QString::fromLatin1(c.expected));
    }
}

TEST_F(UppdDVTest, UpdateCommandShowsTheOptionsAsBeforeAnUpdate)
{
    setStored(0, 0, 1, 0);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TUppdDVDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->BeforeUpdate);
        EXPECT_FALSE(dialog->rgpHull->isEnabled()); // the file brought no body condition
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    bool ran = false;
    TDravUppdSteps uppd;
    uppd.runUpdate = [&] {
        ran = true;
        // False ends the command before the curves, for which this test sets no step.
        return false;
    };
    EXPECT_FALSE(FuncDravUppdCommand(nullptr, *globals, uppd));
    EXPECT_TRUE(ran);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("0|0|0|0")});
}

} // namespace
