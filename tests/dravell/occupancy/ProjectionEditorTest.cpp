// The animal projection editor: its order rules and derived dates as functions, then the
// dialog typed into as a farmer would, in both modes, with the row it writes.
#include "OccupancyTestSupport.h"

#include "Djuppg.h"
#include "YnkBer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Both bounds go to the rule functions as arguments and into the dialog through open(), and the
// expected dates rest on them. An entry on the start day already counts as a conflict, and a
// calving worked out to 2025-11-18 is left out because the plan ends on 2025-07-27. Moving a bound
// means working out the derived dates again.
const QDate PlanStart(2023, 10, 2); // Monday of week 40 of 2023
const QDate PlanEnd(2025, 7, 27);   // Sunday of week 30 of 2025

// The texts are stored as given, without parsing, so a test can hand LeaveDateField the short form
// "240110" or the impossible "24-13-45". Tags not listed keep their default, and the entry number
// stays empty, which the rules take for a heifer.
TDjurUppFields withDates(std::initializer_list<std::pair<int, const char *>> dates)
{
    TDjurUppFields f;
    for (const auto &[tag, text] : dates)
        f.Dates[tag] = QString::fromLatin1(text);
    return f;
}

TEST(DjurUppRules, OrderConflictsAgainstEarlierAndLaterFields)
{
    // The fields stay the same through the whole table: the date under test is passed as an
    // argument and not stored. Moving the entry to 2024-02-01 is thus compared with insemination 1
    // on 2024-01-10, not with the entry's own 2023-11-01.
    TDjurUppFields f = withDates({{dtIng, "2023-11-01"}, {dtInsBet1, "2024-01-10"}, {dtKalv1, "2024-10-19"},
                                  {dtInsBet2, "2025-02-08"}});
    // The expected values are tags of the field in conflict; 0 means no conflict. In the column
    // for later fields, -1 means that FindLaterConflict is not asked for that case.
    const struct {
        int tag;
        const char *date;
        int earlier, later;
    } cases[] = {
        {dtIng, "2023-10-02", dtPlanStart, -1},    // on the plan start
        {dtIng, "2024-02-01", 0, dtInsBet1},       // after a later date
        {dtKalv1, "2025-03-01", 0, dtInsBet2},     // calving 1 after insemination 2
        {dtKalv1, "2024-01-10", dtInsBet1, -1},    // on the insemination before it
        {dtInsBet2, "2025-08-01", 0, dtPlanEnd},   // after the plan end
        {dtUtg, "2026-01-01", 0, -1},              // the exit may lie after the plan end
        {dtUtg, "2024-06-01", 0, -1},              // ... and before dates still open
        {dtUtg, "2023-11-01", dtIng, -1},          // but not on the entry
    };
    for (const auto &c : cases) {
        const QDate v = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        EXPECT_EQ(FindEarlierConflict(f, c.tag, v, PlanStart), c.earlier) << c.tag << " " << c.date;
        if (c.later >= 0) {
            EXPECT_EQ(FindLaterConflict(f, c.tag, v, PlanEnd), c.later) << c.tag << " " << c.date;
        }
    }
    // A registered date (a disabled field) stops the exit; the entry wins over it.
    f.Enabled[dtInsBet1] = false;
    // Insemination 1 on 2024-01-10 did not stop an exit while it was open, but now that it is
    // disabled, an exit on 2024-01-05 runs into it.
    EXPECT_EQ(FindEarlierConflict(f, dtUtg, QDate(2024, 1, 5), PlanStart), dtInsBet1);
    // 2023-10-20 lies before both the entry (2023-11-01) and the registered insemination, so this
    // fixes which of the two is reported.
    EXPECT_EQ(FindEarlierConflict(f, dtUtg, QDate(2023, 10, 20), PlanStart), dtIng);
    EXPECT_EQ(FindLaterConflict(f, dtUtg, QDate(2030, 1, 1), PlanEnd), 0);
}

TEST(DjurUppRules, AServiceProposesTheCycleThatFollowsWithinThePlan)
{
    TDjurUppFields cow = withDates({{dtInsBet1, "240110"}});
    cow.LaktNr0 = QStringLiteral("2");
    // The default days show in the dates below: 283 from service to calving (2024-01-10 to
    // 2024-10-19), 56 dry days before it (2024-08-24) and 112 from calving to the next service
    // (2025-02-08).
    const TDjurUppDays days;
    ASSERT_EQ(LeaveDateField(cow, dtInsBet1, days, PlanStart, PlanEnd).Result, TDjurUppExit::Accepted);
    EXPECT_EQ(cow.Dates[dtInsBet1], "2024-01-10");
    EXPECT_EQ(cow.Dates[dtKalv1], "2024-10-19");
    EXPECT_EQ(cow.Dates[dtSin1], "2024-08-24");
    EXPECT_EQ(cow.Dates[dtInsBet2], "2025-02-08");
    // Calving 2 (2025-11-18) falls after the plan end: it is not proposed, nor its drying off.
    EXPECT_EQ(cow.Dates[dtKalv2], "");
    EXPECT_EQ(cow.Dates[dtSin2], "");
    // The number follows from the entry number alone, 2 + 2, and is filled in although calving 2
    // itself has no date.
    EXPECT_EQ(cow.LaktNr2, "4");

    // A heifer has no drying off before her first calving and the first calvers' days after.
    TDjurUppFields heifer = withDates({{dtInsBet1, "2024-01-10"}});
    TDjurUppDays firstCalvers;
    firstCalvers.AndaksiFk = 100;
    // The later plan end lets the second cycle fit. 100 days after the calving on 2024-10-19 is
    // 2025-01-27, 283 more give calving 2 on 2025-11-06, and 56 days back from there is
    // 2025-09-11.
    LeaveDateField(heifer, dtInsBet1, firstCalvers, PlanStart, QDate(2026, 12, 31));
    EXPECT_EQ(heifer.Dates[dtSin1], "");
    EXPECT_FALSE(heifer.Enabled[dtSin1]);
    EXPECT_EQ(heifer.Dates[dtInsBet2], "2025-01-27");
    EXPECT_EQ(heifer.Dates[dtKalv2], "2025-11-06");
    EXPECT_EQ(heifer.Dates[dtSin2], "2025-09-11");

    // A service whose calving falls after the plan end leaves calving 1 empty, and with it
    // the second cycle.
    TDjurUppFields late = withDates({{dtInsBet1, "2025-06-01"}, {dtInsBet2, "2025-06-20"}});
    // 283 days after 2025-06-01 is 2026-03-11, past the plan end. The date already given for
    // insemination 2 is removed and its field closed, although 2025-06-20 itself lies within the
    // plan.
    LeaveDateField(late, dtInsBet1, days, PlanStart, PlanEnd);
    EXPECT_EQ(late.Dates[dtKalv1], "");
    EXPECT_EQ(late.Dates[dtInsBet2], "");
    EXPECT_FALSE(late.Enabled[dtInsBet2]);

    TDjurUppFields bad = withDates({{dtIng, "24-13-45"}});
    EXPECT_EQ(LeaveDateField(bad, dtIng, days, PlanStart, PlanEnd).Message, "24-13-45 är inte ett giltigt datum!");
}

TEST(DjurUppRules, LactationNumbersAfterTheCalvings)
{
    // The two derived numbers stop at 99: 98 still gives 99 but no second number, and 99 gives
    // neither. An empty entry is valid and counts from 1. Zero is refused in either spelling, and
    // the derived numbers are then empty.
    const struct {
        const char *entry;
        bool valid;
        const char *after1, *after2;
    } cases[] = {{"", true, "1", "2"}, {"3", true, "4", "5"}, {"98", true, "99", ""},
                 {"99", true, "", ""}, {"0", false, "", ""}, {"00", false, "", ""}};
    for (const auto &c : cases) {
        TDjurUppFields f;
        f.LaktNr0 = QString::fromLatin1(c.entry);
        QString message;
        EXPECT_EQ(LeaveEntryNumber(f, message), c.valid) << c.entry;
        EXPECT_EQ(f.LaktNr1, c.after1) << c.entry;
        EXPECT_EQ(f.LaktNr2, c.after2) << c.entry;
        if (c.valid) {
            // The first character is the terminating null just when the entry is empty, so this
            // expects drying off 1 to be open for cows and closed for heifers.
            EXPECT_EQ(f.Enabled[dtSin1], *c.entry != 0) << c.entry;
        } else {
            EXPECT_EQ(message, QStringLiteral("'%1' är inte ett giltigt värde för fältet 'Kalvn nr'. Giltigt område är "
                                              "'1' till '99'\rLämna fältet blankt för kvigor!")
                                   .arg(QString::fromLatin1(c.entry)));
        }
    }
}

class ProjectionEditorTest : public OccupancyFixture {
protected:
    // The mode, plan bounds and selected animal have to be set before show(), since nothing later
    // in this helper passes them on. Mode 0 adds an animal and leaves the selection empty; mode 1
    // edits the animal given.
    void open(TDjurUppDlg &dialog, int mode, const QString &selected = QString())
    {
        dialog.FMode = mode;
        dialog.FPlanStart = PlanStart;
        dialog.FPlanEnd = PlanEnd;
        dialog.SelectedFodId = selected;
        dialog.show();
        // Without an active window the fields get no real focus changes, and the checks made on
        // leaving a field depend on those.
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }
    // Types into the field that has the focus, replacing its text, and leaves it with Tab.
    static void enter(QWidget *dialog, const QString &text)
    {
        // The target is whatever field has the focus, so consecutive calls walk along the tab
        // order. When a value is refused and the focus stays, the next call corrects that same
        // field.
        QWidget *box = dialog->focusWidget();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void focus(QLineEdit *box)
    {
        box->setFocus();
        QApplication::processEvents();
    }
    static const QString Dates;
};
// The order fixes the positions in the strings expected from prog(): values are joined with '|'
// and a NULL shows as nothing. Adding or moving a column shifts each of those strings.
const QString ProjectionEditorTest::Dates =
    QStringLiteral("IDBONR, DAING, DAINSBET1, DASIN1, DAKALV1, DAINSBET2, DASIN2, DAKALV2, DAUTG, LAKTNR0, LAKTNR1, LAKTNR2");

TEST_F(ProjectionEditorTest, ANewCowIsTypedInAndWrittenWithItsProposedCycle)
{
    TDjurUppDlg dialog(*globals);
    open(dialog, 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.EditLopNr);
    enter(&dialog, QStringLiteral("45"));
    // An identity is made up for the new animal and held in FFodId, while the visible identity
    // field stays empty.
    EXPECT_EQ(dialog.FFodId, "071234560045__2"); // no animal 45 in the herd
    EXPECT_EQ(dialog.EditFodId->text(), "");
    enter(&dialog, QStringLiteral("2"));
    enter(&dialog, QStringLiteral("231015"));
    EXPECT_EQ(dialog.EditLaktNr1->text(), "3");
    enter(&dialog, QStringLiteral("240110"));
    EXPECT_EQ(dialog.DateEdits[dtInsBet1]->text(), "2024-01-10");
    EXPECT_EQ(dialog.DateEdits[dtKalv1]->text(), "2024-10-19");
    EXPECT_EQ(dialog.DateEdits[dtSin1]->text(), "2024-08-24");
    EXPECT_EQ(dialog.DateEdits[dtInsBet2]->text(), "2025-02-08");
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    // A refusal shows up as a message box, so the collected texts are printed to tell why the
    // dialog did not close.
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(dialog.GetFodId(), "071234560045__2");
    EXPECT_EQ(prog(dialog.GetFodId(), Dates), "45|2023-10-15|2024-01-10|2024-08-24|2024-10-19|2025-02-08||||2|3|4");
}

TEST_F(ProjectionEditorTest, AHeiferHasNoDryingOffBeforeHerFirstCalving)
{
    const QString herdAnimal = animal(12, {{"ANLAKT", 0}});
    TDjurUppDlg dialog(*globals);
    open(dialog, 0);
    enter(&dialog, QStringLiteral("12"));
    EXPECT_EQ(dialog.FFodId, herdAnimal);
    EXPECT_EQ(dialog.EditFodId->text(), FodIdToSeId(herdAnimal));
    // All dates start open; the heifer rule holds from the first accepted value on.
    EXPECT_TRUE(dialog.DateEdits[dtSin1]->isEnabled());
    // Tab passes over the entry number and leaves it blank, which marks a heifer; the next enter()
    // then lands in the entry date.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    enter(&dialog, QStringLiteral("2023-11-20"));
    EXPECT_FALSE(dialog.DateEdits[dtSin1]->isEnabled());
    EXPECT_EQ(dialog.EditLaktNr1->text(), "1");
    EXPECT_EQ(dialog.EditLaktNr2->text(), "2");

    focus(dialog.EditLaktNr0);
    // With a number given she is a cow, so drying off 1 opens again. 98 + 1 is 99, and the number
    // after that would pass the limit.
    enter(&dialog, QStringLiteral("98"));
    EXPECT_EQ(dialog.EditLaktNr1->text(), "99");
    EXPECT_EQ(dialog.EditLaktNr2->text(), "");
    EXPECT_TRUE(dialog.DateEdits[dtSin1]->isEnabled());
    focus(dialog.EditLaktNr0);
    enter(&dialog, QStringLiteral("0"));
    EXPECT_EQ(dialog.focusWidget(), dialog.EditLaktNr0);
    // One message in all also shows that the steps before the "0" were accepted without any.
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(ProjectionEditorTest, AnEntryOnThePlanStartIsRefusedAndAvbrytWaitsForTheCorrection)
{
    TDjurUppDlg dialog(*globals);
    open(dialog, 0);
    enter(&dialog, QStringLiteral("45"));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    enter(&dialog, QStringLiteral("231002"));
    EXPECT_EQ(boxes.texts(), QStringList{"Ingångsdatum måste vara senare än Startdatum: 2023-10-02"});
    EXPECT_EQ(dialog.focusWidget(), dialog.DateEdits[dtIng]);
    // The refused text is still rewritten from 231002 to the long form, so the user corrects a
    // date shown in full.
    EXPECT_EQ(dialog.DateEdits[dtIng]->text(), "2023-10-02");
    EXPECT_TRUE(dialog.FOrderError);

    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    // The button and the Escape key are both held back while the order error stands. The two
    // attempts add two messages to the first one, hence three.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.texts().size(), 3);

    // Corrected, the dialog closes with "Avbryt" and writes nothing.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // The correction is not left with Tab: "Avbryt" itself has to take in the new text. 2023-10-03
    // is one day after the plan start and so the first date that passes.
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("231003"));
    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_indprog")), "0");

    // Emptying the refused date frees the dialog as well: an empty date breaks no order.
    TDjurUppDlg again(*globals);
    open(again, 0);
    enter(&again, QStringLiteral("45"));
    QTest::keyClick(again.focusWidget(), Qt::Key_Tab);
    enter(&again, QStringLiteral("230901"));
    // The rest proves something just if the dialog is really blocked first, so the test stops here
    // otherwise.
    ASSERT_TRUE(again.FOrderError);
    QTest::keyClick(again.focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(again.focusWidget(), Qt::Key_Delete);
    QTest::keyClick(again.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(ProjectionEditorTest, AnEmptyEarNumberWritesNothingAndAnEntryDateIsNeeded)
{
    progRow(id(7), {{"IDBONR", 7}, {"DAING", "2023-12-01"}});
    {
        TDjurUppDlg dialog(*globals);
        open(dialog, 0);
        enter(&dialog, QStringLiteral("7"));
        EXPECT_EQ(boxes.texts(), QStringList{"Ett djur med löpnummer 7 finns redan!"});
        EXPECT_EQ(dialog.EditLopNr->text(), "");
        // The refused number has been emptied, and Return accepts the dialog in that state. The
        // caller learns from the empty GetFodId() that no row was written.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetFodId(), "");
    }
    boxes.clear();
    TDjurUppDlg dialog(*globals);
    open(dialog, 0);
    enter(&dialog, QStringLiteral("8"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Ingångsdatum måste anges!"});
    EXPECT_EQ(dialog.focusWidget(), dialog.DateEdits[dtIng]);
    EXPECT_TRUE(dialog.isVisible());
    // The one row is that of animal 7 from the start of the test; neither dialog added another.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM dv_indprog")), "1");
}

TEST_F(ProjectionEditorTest, EditingKeepsRegisteredDatesAndClearsWhatFollowsTheExit)
{
    const QString cow = animal(3, {{"ANLAKT", 2}});
    // The row closes fields for three different reasons: no entry date at all, an insemination
    // before the plan although its flag is 0, and a drying off whose flag is 1. Calving 1 has
    // neither a flag nor an early date and stays open.
    progRow(cow, {{"IDBONR", 3},         {"DAING", QVariant()},     {"LAKTNR0", 2},
                  {"LAKTNR1", 3},        {"LAKTNR2", 4},            {"DAINSBET1", "2023-09-20"},
                  {"KDINSBET1", 0},      {"DASIN1", "2024-04-20"},  {"KDSIN1", 1},
                  {"DAKALV1", "2024-06-28"}, {"DAINSBET2", "2024-10-18"}, {"DAKALV2", "2025-07-28"}});
    TDjurUppDlg dialog(*globals);
    open(dialog, 1, cow);
    EXPECT_FALSE(dialog.EditLopNr->isEnabled());
    EXPECT_FALSE(dialog.DateEdits[dtIng]->isEnabled());     // no entry date to give
    EXPECT_FALSE(dialog.DateEdits[dtInsBet1]->isEnabled()); // before the plan
    EXPECT_FALSE(dialog.DateEdits[dtSin1]->isEnabled());    // registered
    EXPECT_TRUE(dialog.DateEdits[dtKalv1]->isEnabled());
    EXPECT_EQ(dialog.EditLaktNr2->text(), "4");

    // Calving 1 after insemination 2 is refused.
    focus(dialog.DateEdits[dtKalv1]);
    enter(&dialog, QStringLiteral("2024-11-01"));
    EXPECT_EQ(boxes.texts().value(0), "Kalvning 1 måste vara tidigare än Ins/Betäckning 2");
    // The refusal left the focus in calving 1, so this replaces the refused date. 112 days after
    // 2024-07-01 is 2024-10-21, which moves insemination 2 from 2024-10-18.
    enter(&dialog, QStringLiteral("2024-07-01"));
    // The second cycle follows; the registered drying off stays closed.
    EXPECT_EQ(dialog.DateEdits[dtInsBet2]->text(), "2024-10-21");
    EXPECT_FALSE(dialog.DateEdits[dtSin1]->isEnabled());

    // An exit before the registered drying off is refused; after it, the open dates that
    // follow it are cleared on saving.
    focus(dialog.DateEdits[dtUtg]);
    enter(&dialog, QStringLiteral("2024-04-01"));
    EXPECT_EQ(boxes.texts().value(1), "Utgångdatum måste vara senare än Sinläggning 1");
    // The new exit lies after calving 1 (2024-07-01) but before insemination 2 (2024-10-21), so
    // the first cycle is kept and the second goes.
    enter(&dialog, QStringLiteral("2024-09-01"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    // Drying off 1 is still the registered 2024-04-20. Counted back 56 days from the new calving
    // it would have been 2024-05-06.
    EXPECT_EQ(prog(cow, Dates), "3||2023-09-20|2024-04-20|2024-07-01||||2024-09-01|2|3|4");
}

TEST_F(ProjectionEditorTest, EditingAnAnimalThatLeftThePlanWritesNothing)
{
    // The row of another animal is there to show that saving animal 4, which has no row, neither
    // adds one nor changes a neighbour's.
    progRow(id(5), {{"IDBONR", 5}, {"DAING", "2023-12-01"}});
    TDjurUppDlg dialog(*globals);
    open(dialog, 1, id(4));
    QTest::keyClicks(dialog.DateEdits[dtUtg], QStringLiteral("2024-05-01"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(text(QStringLiteral("SELECT IDFODID, DAUTG FROM dv_indprog")), id(5).toStdString() + "|");
}

} // namespace
