// The main window: its menu tree, the enabling rules in the three herd states, the tool
// buttons of the child-window mask and the status bar.
#include "DravellTestSupport.h"

#include "About.h"
#include "MenuKeys.h"
#include "MainForm.h"
#include "NewCtrls.h"
#include "TavoMsgh.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

using namespace Dravell;

namespace {

// Rules alone: one row per item, the expected state with no herd, a herd without animals
// and a herd with animals.
struct RuleRow {
    // Object name of the menu item, button or panel. It is also the key under which
    // MainMenuEnabling returns its answer, so a spelling that differs from the form's name finds
    // no entry.
    const char *item;
    // One expected value per column, picked by herd state 0, 1 and 2 in that order.
    bool noHerd, emptyHerd, animals;
};

// Builds the input of the rules for herd state 0 (none), 1 (herd without animals) or 2 (herd with
// animals). The thresholds nest: state 1 gives HerdConnected true and HerdHasAnimals false, state
// 2 gives both true. Fields not set here keep the defaults of TMainMenuState, and the tests below
// change them one by one.
TMainMenuState StateFor(int herdState)
{
    TMainMenuState s;
    // True in all three states, so that the herd columns are not hidden behind the rule for an
    // outdated common database.
    s.CommonDbCurrent = true;
    s.HerdConnected = herdState > 0;
    s.HerdChosen = herdState > 0;
    s.HerdHasAnimals = herdState > 1;
    // Follows the herd and not its animals: an empty herd still has the column in its table.
    s.AnimalTableHasId = herdState > 0;
    return s;
}

} // namespace

// Needs no window or database: MainMenuEnabling takes a plain state and returns a map from item
// name to enabled, which is compared with the table for the three states.
TEST(MainMenuRules, TableOfItemsAgainstHerdState)
{
    // RegIndDjurUppItem is false in all columns because it depends on the active child window,
    // which StateFor does not set. The edit items are false because no navigator is bound and no
    // tool mask is given.
    const RuleRow rows[] = {
        {"FileCloseItem", false, false, false},     {"FileCloseAllItem", false, false, false},
        {"FileBesValItem", false, true, true},      {"FileTaBortBesItem", false, true, true},
        {"FileBesUppItem", false, true, true},      {"FileMemoItem", false, true, true},
        {"FileImportItem", false, true, true},      {"FileBackupHerdItem", false, true, true},
        {"FilePrintItem", false, true, true},       {"FileNyBesItem", true, true, true},
        {"FileBackupCommonItem", true, true, true}, {"FileBackupAllItem", true, true, true},
        {"FileRestoreHerdItem", true, true, true},  {"FileRestoreCommonItem", true, true, true},
        {"FuncIndFstItem", false, false, true},     {"FuncMedLaktItem", false, false, true},
        {"FuncBelPlanItem", false, false, true},    {"RegKoKalItem", false, false, true},
        {"RegUdKalItem", false, false, true},       {"RegPmListItem", false, false, true},
        {"RegIndKstSjItem", false, false, true},    {"RegBesPmItem", false, false, true},
        {"RegBesUreaItem", false, false, true},     {"RegIndDjurUppItem", false, false, false},
        {"InstKalItem", false, true, true},         {"InstUppdDVItem", false, true, true},
        {"InstBelPlanItem", false, true, true},     {"InstOvrItem", false, true, true},
        {"InstKommItem", true, true, true},         {"ModuleFerboItem", true, true, true},
        {"ModuleFlintaItem", true, true, true},     {"ModuleUlmoratItem", true, true, true},
        {"EditFindItem", false, false, false},      {"EditNewItem", false, false, false},
        {"PanelBackground", true, true, true},      {"DravUppdBtn", false, false, false},
    };
    for (int state = 0; state < 3; ++state) {
        const auto rules = MainMenuEnabling(StateFor(state));
        for (const RuleRow &row : rows) {
            // State 0 reads the first column, state 1 the second and state 2 the third. For
            // FuncIndFstItem that is false, false, true.
            const bool expected = state == 0 ? row.noHerd : state == 1 ? row.emptyHerd : row.animals;
            // Stops at a missing name, since at() on the next line would throw for it and say less
            // about which row failed.
            ASSERT_TRUE(rules.count(QString::fromLatin1(row.item))) << row.item;
            EXPECT_EQ(rules.at(QString::fromLatin1(row.item)), expected) << row.item << " in state " << state;
        }
    }
}

TEST(MainMenuRules, OutdatedCommonDatabaseLeavesOnlyCommonRestoreAndModules)
{
    // Starts from the state that allows the most, so that an item found off here is off because of
    // the common database and not for lack of a herd or animals.
    TMainMenuState s = StateFor(2);
    s.CommonDbCurrent = false;
    for (const auto &[name, enabled] : MainMenuEnabling(s)) {
        // These names are left out of the check, whatever their value. For the rest the loop
        // demands off, and an item added to the rules later is covered without a change here.
        const bool mayStay = name == QLatin1String("FileRestoreCommonItem") || name.startsWith(QLatin1String("Module"))
            || name == QLatin1String("PanelBackground") || name == QLatin1String("RegIndDjurUppItem");
        if (!mayStay) {
            EXPECT_FALSE(enabled) << name.toStdString();
        }
    }
}

TEST(MainMenuRules, NavigatorFlagsMaskAndActiveChild)
{
    TMainMenuState s = StateFor(2);
    s.NavigatorBound = true;
    // The value 5 has two bits set, and two of the four items come on: find and new. Sort and
    // delete belong to bits that are missing and stay off.
    s.NavFlags = 1 | 4;
    auto r = MainMenuEnabling(s);
    EXPECT_TRUE(r.at(QStringLiteral("EditFindItem")));
    EXPECT_FALSE(r.at(QStringLiteral("EditSortItem")));
    EXPECT_TRUE(r.at(QStringLiteral("EditNewItem")));
    EXPECT_FALSE(r.at(QStringLiteral("EditDeleteItem")));
    // Flags without a bound navigator count for nothing; mask bit 0 enables both.
    s.NavigatorBound = false;
    // NavFlags is still 5 from above, yet find goes off because the navigator is unbound. Delete
    // now comes on through the mask, as does edit, while move stays off because its bit is not in
    // the mask.
    s.ToolMask = ToolMaskBit::NewDelete | ToolMaskBit::Edit;
    r = MainMenuEnabling(s);
    EXPECT_FALSE(r.at(QStringLiteral("EditFindItem")));
    EXPECT_TRUE(r.at(QStringLiteral("EditDeleteItem")));
    EXPECT_TRUE(r.at(QStringLiteral("EditEditItem")));
    EXPECT_FALSE(r.at(QStringLiteral("EditMoveItem")));
    // The occupancy plan keeps the new/delete items as they were; the data sheet follows
    // the calendars, the cow card and the test-milking list only.
    s.Active = TActiveChildKind::OccupancyPlan;
    r = MainMenuEnabling(s);
    // A missing key means that the item is to be left as it is, which differs from false. Code
    // that applies the map must therefore accept absent names, and the test asks count() because
    // at() would throw.
    EXPECT_FALSE(r.count(QStringLiteral("EditNewItem")));
    EXPECT_FALSE(r.at(QStringLiteral("RegIndDjurUppItem")));
    s.Active = TActiveChildKind::CowCalendar;
    // The same state with another active child turns the data sheet on, so the kind of child
    // window alone decides between this line and the one for the occupancy plan.
    EXPECT_TRUE(MainMenuEnabling(s).at(QStringLiteral("RegIndDjurUppItem")));
    // The update command of the menu needs the import flag and no parallel run.
    s.KdImport = true;
    // The changes to the state add up from here: the import flag stays set while ParaFlag is
    // switched on below, which shows that ParaFlag outweighs it.
    EXPECT_TRUE(MainMenuEnabling(s).at(QStringLiteral("FuncDravUppdItem")));
    s.ParaFlag = true;
    EXPECT_FALSE(MainMenuEnabling(s).at(QStringLiteral("FuncDravUppdItem")));
    // The default of this field leaves the module items on, as the table test expects in all three
    // states. Turning the messages off takes ModuleFlintaItem away even with a herd and animals.
    s.MessagesOn = false;
    EXPECT_FALSE(MainMenuEnabling(s).at(QStringLiteral("ModuleFlintaItem")));
}

// The fixture supplies an open herd without animals, its globals and the program suite. A test
// that needs animals inserts them itself.
class MainFormTest : public DravellHerdFixture {};

TEST_F(MainFormTest, MenuTreeCaptionsShortcutsAndHelpContexts)
{
    TMainForm form(*globals);
    // Key is an empty sequence for an item without a shortcut, and help is the number kept in the
    // action's helpContext property.
    struct Row { const char *name; const char *caption; QKeySequence key; int help; };
    // Captions are compared to the character, so the ampersand that marks the access key, the
    // trailing space of "&Avsluta " and the double space in "Avs&luta  alla" belong to the
    // expected text.
    const Row rows[] = {
        {"FileCloseItem", "Stä&ng", QKeySequence(Qt::CTRL | Qt::Key_F4), 4},
        {"FileBesValItem", "&Välj besättning...", {}, 50},
        {"FileMemoItem", "Ant&eckningar...", QKeySequence(Qt::CTRL | Qt::Key_E), 35},
        {"FileExitItem", "&Avsluta ", QKeySequence(Qt::ALT | Qt::Key_F4), 211},
        {"FileExitAllItem", "Avs&luta  alla", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4), 0},
        {"EditNewItem", "&Ny post", QKeySequence(Qt::Key_Insert), 298},
        {"EditLastItem", "Sista post", QKeySequence(Qt::Key_F9), 20},
        {"RegBesPmItem", "P&rovmjölkningsresultat besättning... ", {}, 160},
        {"RegUdKalItem", "Ungdjurskalender", QKeySequence(Qt::CTRL | Qt::Key_J), 460},
        {"InstOvrItem", "Ö&vriga inställningar...", {}, 127},
        {"ModuleUlmoratItem", "&Ulmoran", {}, 0},
        {"HelpContentsItem", "&Innehåll", QKeySequence(Qt::Key_F1), 0},
    };
    for (const Row &row : rows) {
        QAction *a = form.Item(QString::fromLatin1(row.name));
        // Item gives the action for a name. A null result ends the test here, before the lines
        // below dereference it.
        ASSERT_NE(a, nullptr) << row.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(row.caption)) << row.name;
        EXPECT_EQ(a->shortcut(), row.key) << row.name;
        // An action without the property also reads as 0, so a row with 0 passes both for a stored
        // zero and for no help context at all.
        EXPECT_EQ(a->property("helpContext").toInt(), row.help) << row.name;
    }
    // These actions exist and can be looked up, but are hidden. Visibility of an action does not
    // need the window to be shown, so no show() is called.
    for (const char *hidden : {"FileRegUndItem", "FuncDravUppdItem", "InstKoKalItem", "InstBackupItem"})
        EXPECT_FALSE(form.Item(QString::fromLatin1(hidden))->isVisible()) << hidden;
    // With no maximised child the title is the bare display name.
    EXPECT_EQ(form.windowTitle(), QApplication::applicationDisplayName());
    // The label's object name counts from 1 while StatusPanel counts from 0: StatusPanel1 is panel
    // 0.
    EXPECT_EQ(form.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")), form.StatusPanel(0));
}

TEST_F(MainFormTest, EnablingFollowsTheHerdStateAndCommandsNotYetBuiltStayDisabled)
{
    TMainForm form(*globals);
    // Looks the action up again at each call, so the same helper reads the new state after
    // UpdateMenuItems.
    auto enabled = [&](const char *name) { return form.Item(QString::fromLatin1(name))->isEnabled(); };
    // A herd without animals.
    EXPECT_TRUE(enabled("InstKommItem"));
    // The expected value is worked out from the handler as it stands in this run: no handler gives
    // true, a handler with messages disabled gives false.
    EXPECT_EQ(enabled("ModuleFerboItem"), !(ZelTaVoMsgHandler && ZelTaVoMsgHandler->MessagesDisabled));
    EXPECT_FALSE(enabled("FileCloseItem"));
    EXPECT_FALSE(enabled("RegKoKalItem"));
    // The form is not shown, so isVisible() would be false whatever the rule says. isVisibleTo
    // asks whether the panel would appear if the form did.
    EXPECT_TRUE(form.PanelBackground()->isVisibleTo(&form));
    // With animals the rule allows the cow calendar, the cow card and the mean lactation
    // curves.
    exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID) VALUES ('SE-1')"));
    // The row was written straight to the database, behind the form's back. The items change once
    // UpdateMenuItems reads the herd's state again.
    form.UpdateMenuItems();
    EXPECT_TRUE(enabled("RegKoKalItem"));
    EXPECT_TRUE(enabled("FuncIndFstItem"));
    EXPECT_TRUE(enabled("FuncMedLaktItem"));
    // Asks for the command without a form instance, apart from the enabling rule: an item must
    // both be allowed by the rule and have a command behind it.
    EXPECT_TRUE(TMainForm::IsCommandAvailable(QStringLiteral("FuncMedLaktItem")));
    // No herd: the herd connection is gone.
    globals->Db().CloseHerdDb();
    // Both the connection and the herd number have to go, since the state distinguishes a
    // connected herd from a chosen one.
    globals->BesNr = 0;
    form.UpdateMenuItems();
    EXPECT_TRUE(enabled("InstKommItem"));
    EXPECT_TRUE(enabled("HelpAboutItem"));
}

TEST_F(MainFormTest, ChildWindowsDriveCloseItemsTabsAndBackground)
{
    TMainForm form(*globals);
    // The checks below use isVisible(), which stays false for all children of a window that is not
    // shown.
    form.show();
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("Kokalender"));
    QMdiSubWindow *sub = form.MdiArea()->addSubWindow(child);
    // Closing then deletes the sub-window together with the child inside it. Neither pointer may
    // be used after the Ctrl+F4 below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The child was put into the work area directly, so its tab is added by hand. UpdateTabSet and
    // UpdateMenuItems are then called to bring the tabs, the close item and the background in
    // line.
    form.TabSet()->addTab(QStringLiteral("Kokalender"));
    sub->show();
    form.MdiArea()->setActiveSubWindow(sub);
    form.UpdateTabSet(sub);
    form.UpdateMenuItems();
    EXPECT_TRUE(form.Item(QStringLiteral("FileCloseItem"))->isEnabled());
    EXPECT_FALSE(form.PanelBackground()->isVisible());
    EXPECT_TRUE(form.TabSet()->isVisible());

    // The child's own closing removes its tab; the tab set hides once it is empty.
    form.RemoveTab(child);
    form.UpdateTabSet(nullptr);
    EXPECT_FALSE(form.TabSet()->isVisible());

    QApplication::setActiveWindow(&form);
    // Shortcuts reach a window that is active. Without this wait the key press could be lost and
    // the sub-window would stay open.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    // Lets the work queued by the close run before the list of sub-windows is read.
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    form.UpdateMenuItems();
    EXPECT_FALSE(form.Item(QStringLiteral("FileCloseItem"))->isEnabled());
    EXPECT_TRUE(form.PanelBackground()->isVisible());
}

TEST_F(MainFormTest, ToolButtonMaskShowsButtonsAndMenuItems)
{
    TMainForm form(*globals);
    // 8 is bit 3, the memo button, which is present before a child window has asked for anything.
    EXPECT_EQ(form.ToolButtonMask(), 8);
    EXPECT_FALSE(form.Item(QStringLiteral("EditBtn"))->isVisible());
    form.SetToolButtons(2132); // the calendars' mask
    // 2132 is 2048 + 64 + 16 + 4, so bits 11, 6, 4 and 2. Bit 3 is not among them and is added by
    // the form, giving 2140. Bit 2 shows MoveBtn and bit 6 KstSjBtn; bit 1 is missing, so EditBtn
    // stays hidden.
    EXPECT_EQ(form.ToolButtonMask(), 2132 | 8);
    EXPECT_TRUE(form.Item(QStringLiteral("MoveBtn"))->isVisible());
    EXPECT_TRUE(form.Item(QStringLiteral("KstSjBtn"))->isVisible());
    EXPECT_FALSE(form.Item(QStringLiteral("EditBtn"))->isVisible());
    // The edit menu follows the same bits as the tool bar, so a mask changes both places in one
    // call.
    EXPECT_TRUE(form.Item(QStringLiteral("EditMoveItem"))->isVisible());
    EXPECT_FALSE(form.Item(QStringLiteral("EditEditItem"))->isVisible());
    EXPECT_TRUE(form.Item(QStringLiteral("InstBtn"))->isVisible());
}

TEST_F(MainFormTest, EveryToolButtonInItsPlaceWithItsHintAndMaskBit)
{
    TMainForm form(*globals);
    struct Button { const char *name; const char *hint; int bit; }; // bit -1: always shown
    // The rows stand in the order of the buttons on the bar, because the expected order is built
    // from them. Bits 1 to 10 and 12 to 14 have a button of their own here; 0 and 11 have none.
    const Button buttons[] = {
        {"CloseBtn", "Stäng", -1}, {"PrintBtn", "Skriv ut", -1}, {"DravUppdBtn", "Uppdatera från dravell", -1},
        {"FindBtn", "Sök", -1}, {"SortBtn", "Sortera", -1}, {"NewBtn", "Ny", -1}, {"DeleteBtn", "Radera", -1},
        {"EditBtn", "Lägg till/ta bort", 1}, {"MoveBtn", "Flytta", 2}, {"MemoBtn", "Anteckningar", 3},
        {"IndUtfUtrBtn", "Utfodringsutrustningens foderuppgifter", 4}, {"FormBtn", "Fodermedelsuppgifter", 5},
        {"KstSjBtn", "Diversekostnader/sjukdomsuppgifter", 6}, {"FsmBtn", "Skapa foderblandning", 7},
        {"GraphBtn", "Diagram", 8}, {"CalcBtn", "Omräkning", 9}, {"CalcManyBtn", "Omräkning flera", 10},
        {"InstBtn", "Inställningar", -1}, {"HideBtn", "Visa urval", 12},
        {"SelectionBtn", "Inställning av urval", 13}, {"CrFeedMixBtn", "Skapa foderblandning", 14},
    };
    auto *toolBar = form.findChild<QToolBar *>(QStringLiteral("ToolBar"));
    ASSERT_NE(toolBar, nullptr);
    QStringList order;
    // Separators have no object name and are skipped, as is any action whose name does not end in
    // Btn.
    for (QAction *a : toolBar->actions())
        if (!a->objectName().isEmpty() && a->objectName().endsWith(QLatin1String("Btn")))
            order << a->objectName();
    QStringList expected;
    for (const Button &b : buttons)
        expected << QString::fromLatin1(b.name);
    // Compares the whole lists, so a missing, extra or swapped button fails here before the masks
    // are tried.
    EXPECT_EQ(order, expected);

    // The two extremes: no bit, and bits 0 to 14 all set. The full mask comes last and stays in
    // force for the check after the loop, where buttons that are shown must still be disabled.
    for (int mask : {0, 0x7fff}) {
        form.SetToolButtons(mask);
        form.UpdateMenuItems();
        for (const Button &b : buttons) {
            QAction *a = form.Item(QString::fromLatin1(b.name));
            ASSERT_NE(a, nullptr) << b.name;
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.hint)) << b.name;
            EXPECT_EQ(a->statusTip(), QString::fromUtf8(b.hint)) << b.name;
            // With mask 0 the memo bit makes it 8: bit 3 gives 8 & 8, so MemoBtn is shown, while
            // bit 2 gives 8 & 4, which is 0, so MoveBtn is hidden. A negative bit is tested first
            // because shifting by it is undefined.
            const bool shown = b.bit < 0 || ((mask | ToolMaskBit::Memo) & (1 << b.bit));
            EXPECT_EQ(a->isVisible(), shown) << b.name << " mask " << mask;
        }
    }
    // The buttons without a command in this program never become usable.
    for (const char *name : {"IndUtfUtrBtn", "FormBtn", "FsmBtn", "CalcManyBtn", "HideBtn", "SelectionBtn", "CrFeedMixBtn"})
        EXPECT_FALSE(form.Item(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(MainFormTest, ModuleItemsOfProgramsNotInstalledAreDisabledAndSaySo)
{
    // Ferbo is installed in the program folder; Flinta's file cannot be started; Ulmora
    // is not there.
    const QString ferbo = TestSupport::writeFile(suite.programFile(QStringLiteral("ferbo")), "#!/bin/sh\n");
    // Adds the owner's execute right to the rights the file already has. This is what sets Ferbo
    // apart from Flinta below, whose file exists but may not be run.
    QFile::setPermissions(ferbo, QFile::permissions(ferbo) | QFileDevice::ExeOwner);
    TestSupport::writeFile(suite.programFile(QStringLiteral("flinta")), "no program");
    TMainForm form(*globals);
    // With the messages on, whether the program is installed is what decides about each of the
    // three items.
    suite.handler->MessagesDisabled = false;
    form.UpdateMenuItems();
    auto item = [&](const char *name) { return form.Item(QString::fromLatin1(name)); };
    EXPECT_TRUE(item("ModuleFerboItem")->isEnabled());
    EXPECT_FALSE(item("ModuleFlintaItem")->isEnabled());
    EXPECT_FALSE(item("ModuleUlmoratItem")->isEnabled());
    EXPECT_EQ(item("ModuleFlintaItem")->statusTip(), QStringLiteral("Programmet Flinta är inte installerat på den här datorn."));
    EXPECT_EQ(item("ModuleUlmoratItem")->statusTip(), QStringLiteral("Programmet Ulmoran är inte installerat på den här datorn."));
    // The farmer who rests the pointer on the disabled item in the open menu reads why.
    form.show();
    QApplication::setActiveWindow(&form);
    // Alt+M opens the module menu through its access key, and the open menu is then the active
    // popup.
    QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QPoint at = menu->actionGeometry(item("ModuleFlintaItem")).center();
    // Sent by hand in place of a resting pointer, so the test need not wait for the tooltip delay.
    // The event carries the point twice, in the menu's own coordinates and on the screen.
    QHelpEvent hover(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Programmet Flinta är inte installerat på den här datorn."));
    menu->close();
    // Installed while Dravell runs: usable when the menu opens next.
    const QString ulmora = TestSupport::writeFile(suite.programFile(QStringLiteral("ulmora")), "#!/bin/sh\n");
    QFile::setPermissions(ulmora, QFile::permissions(ulmora) | QFileDevice::ExeOwner);
    // QMenu sends this signal just before it opens. UpdateMenuItems is not called here, so the
    // item can change only if the form looks for the programs again on the signal.
    emit form.findChild<QMenu *>(QStringLiteral("ModuleMenu"))->aboutToShow();
    EXPECT_TRUE(item("ModuleUlmoratItem")->isEnabled());
    // The explanation must go when the item becomes usable, or it would contradict the enabled
    // item.
    EXPECT_TRUE(item("ModuleUlmoratItem")->statusTip().isEmpty());
    // With the messages between the programs off, none is usable.
    suite.handler->MessagesDisabled = true;
    form.UpdateMenuItems();
    EXPECT_FALSE(item("ModuleFerboItem")->isEnabled());
}

TEST_F(MainFormTest, AboutBoxShowsDravellsLogo)
{
    TavoGlobals = tavo.get();
    // SetServices returns the services that were in force. They are put back after the box has
    // closed, and TavoGlobals is cleared, so that later tests do not reach objects belonging to
    // this fixture.
    Host::Services *services = Host::SetServices(globals.get());
    TMainForm form(*globals);
    // Both start at the opposite of what is expected, so the test fails if the timer finds no
    // about box.
    bool dravell = false, ferbo = true;
    // Queued before the item is triggered, because the trigger does not return while the modal box
    // is open. The timer fires inside the box's own event loop and its click on OK ends that loop.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
        if (!about)
            return;
        dravell = about->logos[3]->isVisible();
        ferbo = about->logos[0]->isVisible();
        QTest::mouseClick(about->OKBtn, Qt::LeftButton);
    });
    form.Item(QStringLiteral("HelpAboutItem"))->trigger();
    Host::SetServices(services);
    TavoGlobals = nullptr;
    EXPECT_TRUE(dravell);
    EXPECT_FALSE(ferbo);
}

TEST_F(MainFormTest, StatusBarShowsHerdAndDates)
{
    globals->BesNamn = QStringLiteral("Lillgården");
    globals->DaHamtning = D("2024-03-05");
    TMainForm form(*globals);
    form.UpdateStatusBar();
    // The text is the herd's display number, a space and its name.
    EXPECT_EQ(form.StatusPanel(3)->text(), globals->GetHerdDisplayId() + QStringLiteral(" Lillgården"));
    EXPECT_FALSE(form.StatusPanel(1)->text().isEmpty());
    EXPECT_EQ(form.StatusPanel(2)->text(), QString());
    // A whole date fits each date panel, in the font the panels have.
    form.show();
    // Lets the layout give the panels their real widths before they are measured.
    QApplication::processEvents();
    for (int panel : {1, 2}) {
        QLabel *label = form.StatusPanel(panel);
        // The width of an x is set aside for the label's indent. If an x took 6 pixels and the
        // date 48, the panel's contents would have to be at least 54 wide.
        const int indent = label->fontMetrics().horizontalAdvance(u'x');
        EXPECT_GE(label->contentsRect().width() - indent, label->fontMetrics().horizontalAdvance(QStringLiteral("24-03-05")))
            << panel;
    }
    EXPECT_EQ(form.StatusPanel(3)->toolTip(), QStringLiteral("Vald besättning"));
    ShowStatusText(form.statusBar(), QStringLiteral("Hej\nrad två"));
    // The panel holds one line, so the text is cut at the line break.
    EXPECT_EQ(form.StatusPanel(0)->text(), QStringLiteral("Hej"));
    globals->Db().CloseHerdDb();
    globals->ForNr = 0;
    globals->BesNr = 0;
    // With the connection closed and both numbers at 0 the panels must be emptied and not keep the
    // last herd's values.
    form.UpdateStatusBar();
    EXPECT_TRUE(form.StatusPanel(1)->text().isEmpty());
    EXPECT_TRUE(form.StatusPanel(3)->text().isEmpty());
}

// "Skrivar&inställning..." chosen from the open "&Arkiv" menu: the printer's set-up, or
// where the machine has no printer, a word that says so instead of nothing at all.
TEST_F(MainFormTest, PrinterSetupIsChosenFromTheFileMenu)
{
    TMainForm form(*globals);
    form.show();
    form.UpdateMenuItems();
    ASSERT_TRUE(form.Item(QStringLiteral("FilePrintSetupItem"))->isEnabled());
    bool dialogShown = false;
    // Set before the menu is used, since a printer dialog would hold up the code below until it is
    // closed. Where no dialog opens, the cast yields null and dialogShown stays false.
    QTimer::singleShot(50, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    ASSERT_TRUE(TestSupport::chooseMenuItem(&form, Qt::Key_A, Qt::Key_I));
    QApplication::processEvents();
    // The outcome depends on the machine, so the test asks Qt for the printers and checks the
    // matching branch: the message word for word, or the dialog.
    if (QPrinterInfo::availablePrinters().isEmpty())
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ingen skrivare är installerad!")});
    else
        EXPECT_TRUE(dialogShown);
}

// While the window is disabled (a herd change, closing or a backup runs), a click on it
// beeps and reaches nothing.
TEST_F(MainFormTest, AClickOnTheDisabledWindowBeeps)
{
    TMainForm form(*globals);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.PanelBackground(), Qt::LeftButton);
    // A click on the enabled window is not counted, so the 2 below comes from the disabled clicks
    // alone.
    EXPECT_EQ(form.DisabledClickBeeps(), 0);
    form.SetMainEnabled(false);
    QTest::mouseClick(form.PanelBackground(), Qt::LeftButton);
    // A second widget in another part of the window shows that the beep covers the status bar as
    // well as the background.
    QTest::mouseClick(form.StatusPanel(3), Qt::LeftButton);
    EXPECT_EQ(form.DisabledClickBeeps(), 2);
    form.SetMainEnabled(true);
}

// On a 1366-pixel screen every button the calendars show fits the tool bar: "Inställningar"
// is not pushed behind the tool bar's extension button.
TEST_F(MainFormTest, TheCalendarsButtonsFitTheToolBarOfASmallScreen)
{
    TMainForm form(*globals);
    form.resize(1366, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // No bits, the calendars' mask with bits 2, 4, 6 and 11, and bit 6 alone. The form adds the
    // memo button to each.
    for (int mask : {0, 2132, 64}) {
        SCOPED_TRACE(mask);
        form.SetToolButtons(mask);
        form.UpdateMenuItems();
        // The bar is laid out anew when buttons appear or go, and the positions below are valid
        // after that has run.
        QApplication::processEvents();
        // This is the name Qt itself gives the button that opens the overflow of a tool bar. It
        // may be absent or hidden, and both mean that the buttons fit.
        auto *extension = form.ToolBar()->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!extension || !extension->isVisible());
        QWidget *settings = form.ToolBar()->widgetForAction(form.Item(QStringLiteral("InstBtn")));
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isVisible());
        // Guards against a button that counts as visible but is cut off. One that starts at 1300
        // and is 60 wide ends at 1359, inside a bar 1366 wide.
        EXPECT_LE(settings->geometry().right(), form.ToolBar()->width());
    }
    // The short captions keep the whole hint as tooltip.
    EXPECT_EQ(form.Item(QStringLiteral("KstSjBtn"))->toolTip(), QStringLiteral("Diversekostnader/sjukdomsuppgifter"));
}
