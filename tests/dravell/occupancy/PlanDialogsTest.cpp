// Plan creation and the plan settings under the offscreen platform, typed into as a
// farmer would right after they open, with the message boxes answered through the seam.
#include "OccupancyTestSupport.h"

#include "BelInst.h"
#include "SkapBelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Puts keys and clicks through the plan creation dialog and the plan settings dialog, then
// compares the message boxes and the database rows with what was typed. SetUp empties the stored
// plan window, so a test begins without a plan and can tell whether the dialog stored one. A test
// builds a dialog on the fixture's globals, opens it with show and types with retype, which writes
// into the box that has the focus at that moment; the Tab presses between the calls therefore
// decide which field is filled. The window rules are also checked directly through
// CheckPlanWindow.
class PlanDialogsTest : public OccupancyFixture {
protected:
    // The base SetUp has to run first, since exec and globals work on what it prepares.
    void SetUp() override
    {
        OccupancyFixture::SetUp();
        exec(QStringLiteral("UPDATE dv_mjkprvar SET ARVNSTART = NULL, ARVNSLUT = NULL, DASENPROV = NULL"));
        globals->LatestTestDate = D("2024-02-20"); // week 8 of 2024
    }
    // Activates the dialog and runs the pending events, so that the first key meets a dialog that
    // has finished opening and has its starting focus.
    template <typename Dialog> void show(Dialog &dialog)
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }
    // Replaces the text of the box that has the focus, as selecting it all and typing does.
    static void retype(QWidget *dialog, const QString &text)
    {
        QWidget *box = dialog->focusWidget();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // An empty text sends no key at all, so the selected old text would stay; Backspace
        // removes it.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }
    // Joins the four columns with a bar and reads NULL as nothing, so a plan that was never stored
    // gives "|||0".
    std::string stored()
    {
        return text(QStringLiteral("SELECT ARVNSTART, ARVNSLUT, DASENPROV, LCHBEVUTGD FROM dv_mjkprvar"));
    }
};

TEST_F(PlanDialogsTest, TheDefaultWindowRunsFromTheLatestTestWeekTo77WeeksLater)
{
    TSkapaBelPlanDlg dialog(*globals);
    show(dialog);
    EXPECT_EQ(dialog.EditFomAar->text(), "2024");
    EXPECT_EQ(dialog.EditFomVecka->text(), "08");
    EXPECT_TRUE(dialog.EditFomAar->isReadOnly());
    // Week 8 plus 77 is 85, and 2024 has 52 ISO weeks, which leaves week 33 of 2025.
    EXPECT_EQ(dialog.GetToWeek(), 202533);
    QTest::mouseClick(dialog.CheckBoxBevUtgDatum, Qt::LeftButton);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), "202408|202533|2024-02-20|1");
    EXPECT_TRUE(globals->HasOccupancyPlan());
}

TEST_F(PlanDialogsTest, SeventySevenWeeksAfterTheStartAreTheLongestPlan)
{
    TSkapaBelPlanDlg dialog(*globals);
    show(dialog);
    // The focus starts in the end year; Tab takes it to the end week, which retype then fills.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    // Week 34 of 2025 lies 78 weeks after week 8 of 2024, one more than allowed. The message
    // speaks of 78 weeks because it counts the first week too.
    retype(&dialog, QStringLiteral("34"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Beläggningsplan kan längst vara 78 veckor från senaste provningsdatum"});
    EXPECT_EQ(boxes.shown().value(0).flags & 0xF0, int(Host::MbIconError));
    EXPECT_TRUE(dialog.isVisible());
    // The refusal leaves the focus in the week box, and the next retype relies on that.
    EXPECT_EQ(dialog.focusWidget(), dialog.EditTomVecka);
    EXPECT_FALSE(globals->HasOccupancyPlan());

    // One week less, and equal weeks, are windows.
    retype(&dialog, QStringLiteral("33"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A plan of a single week passes: no value means no refusal.
    EXPECT_EQ(CheckPlanWindow(202408, 202408), std::nullopt);
}

TEST_F(PlanDialogsTest, ATwoDigitYearIsWidenedAndLettersAreNotTaken)
{
    TSkapaBelPlanDlg dialog(*globals);
    show(dialog);
    // The x is dropped while typing and leaves "11"; the widening to 2011 comes when the box is
    // left.
    retype(&dialog, QStringLiteral("1x1"));
    EXPECT_EQ(dialog.EditTomAar->text(), "11");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog.EditTomAar->text(), "2011");
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A year of one digit is no year: the box keeps the focus.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    retype(&dialog, QStringLiteral("7"));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    // Pending events run first, so that the focus read below is the settled one.
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{"'7' är inte ett giltigt årtal!"});
    EXPECT_EQ(dialog.focusWidget(), dialog.EditTomAar);
}

TEST_F(PlanDialogsTest, AnEmptyOrWrongWindowIsRefusedInTheOrderOfTheChecks)
{
    TSkapaBelPlanDlg dialog(*globals);
    show(dialog);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    retype(&dialog, QString());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    // Return brings up two messages: the box first rejects its empty text as a week number, then
    // the window check misses the end week. Nothing is written in between.
    EXPECT_EQ(boxes.texts(), QStringList({"'' är inte ett giltigt veckonummer!", "T o m-vecka måste anges!"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(stored(), "|||0");

    // The rows also fix the order of the checks. An end of 33 has no year part and 202400 no week
    // part, yet both are smaller than the start 202408, so the missing year and week must be found
    // before the comparison with the start.
    const struct {
        int from, to;
        const char *message;
    } refusals[] = {
        {0, 202533, "Senaste provmjölkningsdatum saknas!"},
        {202408, 33, "T o m-år måste anges!"},
        {202408, 202400, "T o m-vecka måste anges!"},
        {202408, 202407, "Beläggningsplanens slut måste ligga efter start!"},
        {202408, 202534, "Beläggningsplan kan längst vara 78 veckor från senaste provningsdatum"},
    };
    // An accepted window becomes a default refusal here, so a refusal that fails to come shows as
    // a wrong message instead of an exception.
    for (const auto &r : refusals)
        EXPECT_EQ(CheckPlanWindow(r.from, r.to).value_or(TPlanWindowRefusal{}).Message, QString::fromUtf8(r.message));

    // A week 53 left standing when only the year changed is not stored: 2026 has 53 ISO
    // weeks, 2025 has 52.
    boxes.clear();
    // This date lies in week 30 of 2025. The end 202653 is 75 weeks later and so within the
    // longest plan, which leaves the missing week 53 of 2025 as the reason for the refusal.
    globals->LatestTestDate = D("2025-07-22");
    TSkapaBelPlanDlg again(*globals);
    again.SetToWeek(202653);
    show(again);
    retype(&again, QStringLiteral("2025"));
    QTest::keyClick(again.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList{"'53' är inte ett giltigt veckonummer!"});
}

TEST_F(PlanDialogsTest, AHerdWithoutTestMilkingsStartsAtTheCurrentWeekAndCountsAsCreated)
{
    globals->LatestTestDate = QDate();
    TSkapaBelPlanDlg dialog(*globals);
    show(dialog);
    EXPECT_EQ(dialog.GetFromWeek(), 202409); // today is 2024-03-01
    // Week 9 plus 77 is 86, less the 52 weeks of 2024 gives week 34.
    EXPECT_EQ(dialog.GetToWeek(), 202534);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    // A missing test date is stored as 1899-12-30, day zero of the OLE date scale, not as NULL,
    // and the plan still counts as created.
    EXPECT_EQ(stored(), "202409|202534|1899-12-30|0");
    EXPECT_TRUE(globals->HasOccupancyPlan());
}

TEST_F(PlanDialogsTest, SettingsAreWrittenTogetherOnOkAndNotAtAllOnCancel)
{
    settings({{"ANDAKSIKO", 100}, {"ANDASINFK", QVariant()}});
    // Taken before the dialog opens, with one column NULL, so that a cancel that wrote anything,
    // even a zero for an empty value, would show.
    const std::string before = text(QStringLiteral("SELECT ANDAKSIKO, ANDAKSIFK, ANDASINKO, ANDASINFK FROM dv_besvar"));
    {
        TBelPlanInstDlg dialog(*globals);
        show(dialog);
        EXPECT_EQ(dialog.Edits[0]->text(), "100");
        EXPECT_TRUE(dialog.BlackWhiteButton->isChecked());
        dialog.Edits[0]->setFocus();
        retype(&dialog, QStringLiteral("95"));
        // The colour mode lives in another table than the edited numbers, so Cancel has to hold
        // back changes to both.
        QTest::mouseClick(dialog.ColorButton, Qt::LeftButton);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT ANDAKSIKO, ANDAKSIFK, ANDASINKO, ANDASINFK FROM dv_besvar")), before);
    EXPECT_EQ(text(QStringLiteral("SELECT PROJCOLOR FROM dv_mjkprvar")), "0");

    TBelPlanInstDlg dialog(*globals);
    show(dialog);
    dialog.Edits[0]->setFocus();
    retype(&dialog, QStringLiteral("95"));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    // The letter is not taken, so 90 is stored in the second column; the two boxes left empty stay
    // empty in the database.
    retype(&dialog, QStringLiteral("9x0"));
    QTest::mouseClick(dialog.ColorButton, Qt::LeftButton);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(text(QStringLiteral("SELECT ANDAKSIKO, ANDAKSIFK, ANDASINKO, ANDASINFK FROM dv_besvar")), "95|90||");
    EXPECT_EQ(text(QStringLiteral("SELECT PROJCOLOR FROM dv_mjkprvar")), "1");
}

} // namespace
