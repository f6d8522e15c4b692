// The correction window's tabs per herd scheme and how the main window opens it.
#include "CorrectionTestSupport.h"

#include "HandKorrKinds.h"

#include <QAction>

using namespace Ulmora;

namespace {

// Drives the correction window from the main window and checks what a user would see. Most tests
// store imported rows in the um_imp tables, trigger a named action, then read the window's kind
// and status, the navigator's source, the table's record count and the tool states. The scheme
// flags in globals are shared state that decides which tabs exist, so they must be set before a
// window is created. Messages collect in answers until they are cleared, so a test that opens
// twice clears them in between.
class CorrectionOpening : public CorrectionFixture {
protected:
    // Kontroll and KdMjolkPr move together, and the three other scheme flags are switched off, so
    // that a tab can only come from the two arguments. Call it before the window is made.
    void schemes(bool recording, bool insemination)
    {
        globals->Kontroll = recording;
        globals->KdMjolkPr = recording;
        globals->Semin = insemination;
        globals->HKontr = globals->KottKon = globals->KdKottPr = false;
    }
};

TEST_F(CorrectionOpening, TabsFollowTheHerdsSchemes)
{
    // Captions are listed in tab order. Insemination alone adds three tabs to the seven basic
    // ones; recording alone brings the same three plus five more, giving 7, 10 and 15 tabs.
    const struct {
        bool recording, insemination;
        QStringList captions;
    } herds[] = {
        {false, false,
         {"Födelse", "Inköp", "Utgång", "Tillfälligt ute", "Åter från tillfälligt ute", "Tillfälligt inne",
          "Åter från tillfälligt inne"}},
        {false, true,
         {"Födelse", "Inköp", "Utgång", "Tillfälligt ute", "Åter från tillfälligt ute", "Tillfälligt inne",
          "Åter från tillfälligt inne", "Seminering", "Betäckning", "Dräktighetsundersökning"}},
        {true, false,
         {"Födelse", "Inköp", "Utgång", "Tillfälligt ute", "Åter från tillfälligt ute", "Tillfälligt inne",
          "Åter från tillfälligt inne", "Seminering", "Betäckning", "Dräktighetsundersökning", "Sinläggning",
          "Sjukdom", "Hullbedömning", "7-dygnsmedeltal", "Individuella mjölkningar"}},
    };
    for (const auto &herd : herds) {
        schemes(herd.recording, herd.insemination);
        // A new window for each herd, because the tabs are expected to follow the flags set just
        // before it is constructed. No rows are imported here, so the captions carry no count.
        THandKorrForm window(*main, *dmu, *globals);
        QStringList shown;
        for (int i = 0; i < window.tctHand->count(); ++i)
            shown << window.tctHand->tabText(i);
        // Comparing whole lists catches a missing tab, an extra one and a changed order alike.
        EXPECT_EQ(shown, herd.captions);
        // Each tab carries its kind; positions never stand in for kinds.
        EXPECT_EQ(window.KindOfTab(0), hkBirth);
        EXPECT_EQ(window.KindOfTab(1), hkPurchase);
        EXPECT_EQ(window.TabOfEventType(ekCalving), 0);
        EXPECT_EQ(window.TabOfEventType(ekPurchase), 1);
        // Seven basic tabs and three insemination tabs take positions 0 to 9, so drying off lands
        // on 10, and only with recording. An event type without a tab gives -1.
        EXPECT_EQ(window.TabOfEventType(ekDryingOff), herd.recording ? 10 : -1);
        // The condition groups as (recording or insemination) ? 9 : -1, since || binds tighter
        // than the conditional operator.
        EXPECT_EQ(window.TabOfEventType(ekPregnancyTest), herd.recording || herd.insemination ? 9 : -1);
        EXPECT_EQ(window.TabOfEventType(ekFileHeader), -1);
    }
}

TEST_F(CorrectionOpening, OnlyTransferredRowsOpenThemAndSaySo)
{
    // The only row is a transferred one, so opening has to pass over the erroneous and complete
    // statuses before it finds something to show.
    importRow("um_imputg", {{"KDHANDTYP", ekDeparture}, {"KDFELSTAT", isTransferred}, {"DAHAND", isoDaysAgo(3)},
                            {"IDFODID", "SE-123456-0007"}});
    trigger("tbnKorrHand");
    // Has to be an ASSERT: the lines below dereference form() and would crash on null.
    ASSERT_NE(form(), nullptr);
    // The message names only the two statuses that were empty. When transferred rows are missing
    // too, the text is another one and no window opens.
    EXPECT_EQ(answers.texts(), QStringList{"Det finns inga felaktiga eller kompletta poster!"});
    EXPECT_EQ(form()->ShownStatus, isTransferred);
    EXPECT_EQ(form()->CurrentKind(), hkDeparture);
    EXPECT_EQ(main->NavigatorSource(), dmu->uteImpUtg);
    EXPECT_EQ(dmu->uteImpUtg->recordCount(), 1);
    EXPECT_TRUE(main->Item("tbnTransfered")->isChecked());
    // Transferred rows: the only edit tool that works is "Radera post".
    EXPECT_TRUE(main->Item("tbnDelete")->isEnabled());
    for (const char *tool : {"tbnEdit", "tbnSave", "tbnClear", "tbnRefresh"})
        EXPECT_FALSE(main->Item(tool)->isEnabled()) << tool;

    // With the window open the command does nothing and says nothing.
    answers.clear();
    Ulmora::THandKorrForm *first = form();
    // Asks for erroneous rows while the window shows transferred ones. The -1 and the unchanged
    // pointer show that the open window is neither replaced nor switched.
    EXPECT_EQ(main->ShowCorrectionForm(isErroneous, true, true), -1);
    EXPECT_EQ(form(), first);
    EXPECT_TRUE(answers.texts().isEmpty());

    // Switching to another program and back keeps the navigator on the window's rows.
    main->AppDeactivate();
    main->AppActivate();
    EXPECT_EQ(main->NavigatorSource(), dmu->uteImpUtg);
}

TEST_F(CorrectionOpening, AKindWithoutATabIsPassedOverAndTheTabIsFoundByItsKind)
{
    schemes(false, true); // insemination only: drying off counts but has no tab
    // An erroneous row exists, yet this herd has no tab to show it in, so it must not make the
    // window open.
    importRow("um_impsinsj", {{"KDHANDTYP", ekDryingOff}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(2)}});
    trigger("tbnKorrHand");
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(answers.texts(), QStringList{"Det finns inga felaktiga, kompletta eller överförda poster!"});

    // The drying off row is still stored. Opening now has to skip it and settle on the kind that
    // does have a tab.
    importRow("um_impinsbet", {{"KDHANDTYP", ekPregnancyTest}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(2)},
                               {"IDFODID", "SE-123456-0007"}});
    // Without this the message from the first attempt would still be in the list and the check for
    // silence would fail.
    answers.clear();
    trigger("tbnKorrHand");
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(form()->CurrentKind(), hkPregnancyTest);
    // The count covers this kind only: the erroneous drying off row is not added to it.
    EXPECT_EQ(form()->tctHand->tabText(form()->tctHand->currentIndex()), "Dräktighetsundersökning (1)");
    EXPECT_EQ(main->NavigatorSource(), dmu->uteImpInsBet);
    EXPECT_EQ(dmu->uteImpInsBet->recordCount(), 1);
    EXPECT_TRUE(main->Item("tbnError")->isChecked());
}

TEST_F(CorrectionOpening, StatusFiltersSwitchTheShownRowsAndCaptionsKeepCountingErrors)
{
    // One erroneous and two complete purchases give each status its own record count, 1, 2 and 0,
    // so a filter that did not change would show up.
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isErroneous}, {"DAHAND", isoDaysAgo(3)}});
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isComplete}, {"DAHAND", isoDaysAgo(3)}});
    importRow("um_impink", {{"KDHANDTYP", ekPurchase}, {"KDFELSTAT", isComplete}, {"DAHAND", isoDaysAgo(4)}});
    trigger("tbnKorrHand");
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->CurrentKind(), hkPurchase);
    EXPECT_EQ(caption(hkPurchase), "Inköp (1)");
    // Erroneous rows are shown first when there are any, so one of the three stored rows passes
    // the filter.
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 1);

    trigger("tbnOkNotTransfered");
    EXPECT_EQ(form()->ShownStatus, isComplete);
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 2);
    EXPECT_EQ(caption(hkPurchase), "Inköp (1)"); // erroneous rows, whatever is shown
    // The status was chosen with the toolbar button, and the menu item has to follow. Further down
    // the choice is made in the menu and the button is checked instead.
    EXPECT_TRUE(main->Item("mimShowOkNotTransfered")->isChecked());
    EXPECT_FALSE(main->Item("mimShowError")->isChecked());

    trigger("mimShowTransfered");
    EXPECT_EQ(form()->ShownStatus, isTransferred);
    // A status without rows is still accepted once the window is open: the table is empty, but the
    // shown status changes.
    EXPECT_EQ(dmu->uteImpInk->recordCount(), 0);
    EXPECT_TRUE(main->Item("tbnTransfered")->isChecked());

    // Closing lets go of the tools, the filters and the tables.
    form()->close();
    // Lets queued events run before the result of closing is examined.
    QApplication::processEvents();
    EXPECT_EQ(form(), nullptr);
    EXPECT_FALSE(main->Item("tbnError")->isVisible());
    EXPECT_FALSE(main->Item("mimShowTransfered")->isChecked());
    EXPECT_FALSE(dmu->uteImpInk->isActive());
    // A filter left on the shared table would hide rows from whatever opens it next.
    EXPECT_TRUE(dmu->uteImpInk->filterText().isEmpty());
}

TEST_F(CorrectionOpening, KindFiltersAndCaptionsAreThoseOfTheKind)
{
    // The birth and body condition filters test the status alone. The temporary-in filter also
    // names its event type, 20. Status values here are 2 for erroneous, 3 for complete and 0 for
    // transferred.
    EXPECT_EQ(KindFilterText(hkBirth, isErroneous), "KDFELSTAT = 2");
    EXPECT_EQ(KindFilterText(hkBodyCondition, isTransferred), "KDFELSTAT = 0");
    EXPECT_EQ(KindFilterText(hkTempIn, isComplete), "KDHANDTYP = 20 AND KDFELSTAT = 3");
    EXPECT_EQ(CountedCaption(hkBackFromTempIn, 4), "Åter från tillfälligt inne (4)");
    // A negative count means the caption is written without parentheses.
    EXPECT_EQ(CountedCaption(hkPurchase, -1), "Inköp");
    // Body condition and the milk kinds keep their plain captions.
    for (const TCountedCaption &counted : CountedCaptions())
        EXPECT_LT(counted.kind, hkBodyCondition);
}

} // namespace
