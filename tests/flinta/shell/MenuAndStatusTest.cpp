// The main window's enabling rules over its states, and the status line tick by tick.
#include "MenuRules.h"
#include "MainStatus.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Flinta;

// Checks the menu rules and the status line without building a main window. The first test hands
// hand-made TMenuState values to MenuEnabling and compares the item names each case lists with the
// returned map, so unlisted items are not checked. The status tests give TMainStatus a bare label
// and call its tick handlers directly, so no test waits for a timer; the timers are only asked for
// their interval and whether they run.
TEST(FlintaMenuRules, EnablingFollowsTheState)
{
    // The herd is set and connected here as well, so the disabled herd items show that
    // CommonOutdated outweighs an open herd.
    TMenuState outdated;
    outdated.CommonOutdated = true;
    outdated.HerdSet = outdated.HerdConnected = true;
    TMenuState noHerd;
    TMenuState herdOpen;
    herdOpen.HerdSet = herdOpen.HerdConnected = true;
    // The states build on each other by copying: a field changed in herdOpen above this line also
    // reaches children, navigatorOnly, findable and messagesOff.
    TMenuState children = herdOpen;
    children.ChildOpen = true;
    children.NavigatorSet = true;
    TMenuState navigatorOnly = children;
    navigatorOnly.FindEnabled = false;
    TMenuState findable = children;
    findable.FindEnabled = true;
    TMenuState messagesOff = herdOpen;
    messagesOff.MessagesOn = false;

    const struct {
        const char *name;
        TMenuState state;
        // The keys are pointers, so this map is sorted by address and not by text; the order in
        // which items are checked means nothing.
        std::map<const char *, bool> expected;
    } cases[] = {
        {"outdated", outdated,
         {{"FileBesValItem", false}, {"FileTabortBesItem", false}, {"FileBesUppItem", false},
          {"FileNyBesItem", false}, {"FileRestoreCurrentItem", false}, {"FileBackupAllItem", false},
          {"RegGrpItem", false}, {"FileCloseItem", false}, {"pnlBackground", true}}},
        {"no herd", noHerd,
         {{"FileBesValItem", false}, {"FileTabortBesItem", false}, {"FileBesUppItem", false},
          {"FileNyBesItem", true}, {"FileRestoreCurrentItem", true}, {"FileBackupCurrentItem", false},
          {"RegGrpItem", false}, {"ModuleFerboItem", true}}},
        {"herd open", herdOpen,
         {{"FileBesValItem", true}, {"FileTabortBesItem", true}, {"FileBesUppItem", true},
          {"FileBackupCurrentItem", true}, {"FileBackupCommon", true}, {"FileBackupAllItem", true},
          {"RegGrpItem", true}, {"FileCloseItem", false}, {"WindowCascadeItem", false},
          {"EditFirstItem", false}, {"EditFindItem", false}, {"pnlBackground", true},
          {"AnalysDjurKatItem", true}, {"AnalysAntDeklItem", true}, {"AnalysDjurenhetsberItem", true},
          {"RegVisaAktDjurItem", true}, {"RegVisaUtgDjurItem", true}, {"FilePrintItem", true}}},
        {"children", navigatorOnly,
         {{"FileCloseItem", true}, {"FileCloseAllItem", true}, {"WindowMinimizeItem", true},
          {"EditFirstItem", true}, {"EditLastItem", true}, {"EditFindItem", false}, {"pnlBackground", false}}},
        {"findable", findable, {{"EditFindItem", true}}},
        {"messages off", messagesOff,
         {{"ModuleFerboItem", false}, {"ModuleUlmoratItem", false}, {"ModuleDravellItem", false}}},
    };
    for (const auto &c : cases) {
        const std::map<QString, bool> on = MenuEnabling(c.state);
        for (const auto &[name, expected] : c.expected) {
            const auto it = on.find(QString::fromLatin1(name));
            // A name missing from the map ends the test here, before the end iterator could be
            // dereferenced below.
            ASSERT_NE(it, on.end()) << c.name << " " << name;
            EXPECT_EQ(it->second, expected) << c.name << " " << name;
        }
    }
}

TEST(FlintaMainStatus, AnErrorBlinksFiveTicksThenStaysReadable)
{
    QLabel label;
    TMainStatus status(&label);
    status.ShowErrors();
    EXPECT_EQ(label.text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(status.Background(), TMainStatus::Red());
    EXPECT_TRUE(status.FelTimer()->isActive());
    EXPECT_EQ(status.FelTimer()->interval(), 1000);
    QList<QColor> colours;
    // Odd ticks give red text on the red background, which hides it, and even ticks give black:
    // that alternation is the blink.
    for (int tick = 1; tick <= 4; ++tick) {
        status.FelTimerTimer();
        colours << status.TextColour();
        EXPECT_EQ(status.Background(), TMainStatus::Red()) << tick;
    }
    EXPECT_EQ(colours, (QList<QColor>{TMainStatus::Red(), Qt::black, TMainStatus::Red(), Qt::black}));
    // The fifth tick breaks the pattern: instead of red text it stops the timer and leaves black
    // on the neutral background, with the message still there.
    status.FelTimerTimer();
    EXPECT_FALSE(status.FelTimer()->isActive());
    EXPECT_EQ(status.Background(), TMainStatus::ButtonFace());
    EXPECT_EQ(status.TextColour(), QColor(Qt::black));
    EXPECT_EQ(label.text(), QStringLiteral("Fel i uppgifter"));
    // A second error blinks five ticks again.
    status.ShowErrors();
    // One tick short of the end: a count left over from the first error would show as a timer
    // stopped too early.
    for (int tick = 0; tick < 4; ++tick)
        status.FelTimerTimer();
    EXPECT_TRUE(status.FelTimer()->isActive());
}

TEST(FlintaMainStatus, ASuccessTurnsNeutralAtTheFirstOkTick)
{
    QLabel label;
    TMainStatus status(&label);
    status.ShowChecking(QStringLiteral("Ko 12"));
    EXPECT_EQ(label.text(), QStringLiteral("Kontrollerar uppgifter - Ko 12"));
    EXPECT_EQ(status.Background(), TMainStatus::Yellow());
    status.ShowChecking();
    // Without a name the dash is dropped but the trailing space stays.
    EXPECT_EQ(label.text(), QStringLiteral("Kontrollerar uppgifter "));
    status.ShowRegistered();
    EXPECT_EQ(label.text(), QStringLiteral("Uppgifterna har registrerats"));
    EXPECT_EQ(status.Background(), TMainStatus::Lime());
    EXPECT_EQ(status.OkTimer()->interval(), 4000);
    EXPECT_TRUE(status.OkTimer()->isActive());
    // One tick is enough after a success; it changes the background and leaves the text.
    status.OkTimerTimer();
    EXPECT_EQ(status.Background(), TMainStatus::ButtonFace());
    EXPECT_EQ(label.text(), QStringLiteral("Uppgifterna har registrerats"));
    status.ShowDeleted();
    EXPECT_EQ(label.text(), QStringLiteral("Registreringen borttagen"));
    status.ClearStatus();
    EXPECT_EQ(label.text(), QString());
    EXPECT_FALSE(status.OkTimer()->isActive());
    EXPECT_FALSE(status.FelTimer()->isActive());
}
