// The child-window protocol of the main window: binding the navigator to the active
// child, handing the current animal from one child to the next, releasing the frame when
// the last child closes, the activation relays, herd-change closing and the idle-time
// synchronisation of the data sheet.
#include "DravellTestSupport.h"

#include "DataSetTable.h"
#include "Errors.h"
#include "IniFile.h"
#include "MainChildForm.h"
#include "MainForm.h"
#include "NewCtrls.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace Dravell;

namespace {

// A child over the herd's animals in running-number order.
class AnimalChild : public TMainChildForm {
public:
    AnimalChild(TMainForm &main, const QString &caption, const QSqlDatabase &db, bool *openFlag, int mode, int flags,
                int mask)
        : TMainChildForm(main, caption, openFlag), m_mode(mode), m_flags(flags), m_mask(mask)
    {
        table.setConnection(db);
        table.setTableName(QStringLiteral("dv_indakt"));
        // The order decides where a newly opened table stands. With the fixture's rows numbered 1
        // to 3 it starts at SE-1.
        table.setIndexFieldNames(QStringLiteral("IDBONR"));
        table.open();
    }
    DataSet *NavDataSet() const override { return &table; }
    int NavMode() const override { return m_mode; }
    int NavFlags() const override { return m_flags; }
    int ToolMask() const override { return m_mask; }
    // Returning false means that the edits could not be let go, and the main window must then keep
    // the user in this child.
    bool SaveEdits() override { return !refuseSave; }

    // Mutable because NavDataSet() is const but hands out a pointer through which the navigator
    // moves the table.
    mutable TableDataSet table;
    bool refuseSave = false;

private:
    int m_mode, m_flags, m_mask;
};

// A data sheet that cannot follow the first time it is asked.
class FlakySheet : public QWidget, public IDataSheetSync {
public:
    int calls = 0;
    void SyncToCurrentAnimal() override
    {
        // Counted before the throw, so the failed attempt shows in calls as well. From the second
        // call on it succeeds.
        if (++calls == 1)
            throw DbError(QStringLiteral("upptagen"));
    }
};

// Runs the event loop for a while as the program does, blocking whenever nothing is to do;
// a ticking timer makes several idle moments.
void RunIdleMoments(int ms)
{
    // The nested loop sleeps between events, and the program goes idle each time it has handled
    // one. With a tick every 10 ms, 100 ms gives about ten such moments; the single shot ends the
    // loop.
    QEventLoop loop;
    QTimer tick;
    tick.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

namespace mainchildtest {
// A window of the cow calendar's kind: it hides the data sheet when it loses the frame.
class TKoKalForm : public AnimalChild {
    Q_OBJECT
public:
    using AnimalChild::AnimalChild;
    // Just the kind differs from AnimalChild, so a difference in how the main window treats the
    // two comes from the kind and not from the table or the flags.
    int Kind() const override { return int(TActiveChildKind::CowCalendar); }
};
} // namespace mainchildtest

class MainChildProtocolTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, since the rows are inserted into the herd database it
        // prepares.
        DravellHerdFixture::SetUp();
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR) VALUES (?, ?)"),
                 {QStringLiteral("SE-%1").arg(i), i});
    }

    AnimalChild *open(TMainForm &form, const QString &caption, bool *flag, int mode, int flags, int mask)
    {
        auto *child = new AnimalChild(form, caption, herd(), flag, mode, flags, mask);
        QMdiSubWindow *sub = form.AddChildWindow(child);
        sub->show();
        // Activating the window is what binds the navigator to the child. The events are then
        // processed so that the binding is complete when the caller gets the child back.
        form.MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        return child;
    }
};

TEST_F(MainChildProtocolTest, NextChildTakesOverTheAnimalAndTheLastOneReleasesTheFrame)
{
    TMainForm form(*globals);
    form.show();
    AnimalChild *calendar = open(form, QStringLiteral("Kokalender"), &form.CowCalendarOpen, 0, 15, 2132);
    EXPECT_TRUE(form.CowCalendarOpen);
    EXPECT_EQ(form.BoundForm(), calendar);
    EXPECT_NE(form.Navigator()->DataSource(), nullptr);
    EXPECT_EQ(form.NavFlags(), 15);
    // The frame adds 8 to the child's own mask: 2132 is 2048 + 64 + 16 + 4, which lacks that bit,
    // so the result is 2140.
    EXPECT_EQ(form.ToolButtonMask(), 2132 | 8);
    // Find has to be enabled only where the command is available at all; otherwise its state is
    // not judged.
    EXPECT_TRUE(form.Item(QStringLiteral("EditFindItem"))->isEnabled() || !TMainForm::IsCommandAvailable(QStringLiteral("EditFindItem")));
    // The last animal is chosen on purpose. A newly opened card would stand on SE-1 by itself, so
    // finding it on SE-3 proves that the animal was handed over.
    calendar->table.locate(QStringLiteral("IDFODID"), QStringLiteral("SE-3"));

    AnimalChild *card = open(form, QStringLiteral("Kobild"), &form.CowCardOpen, 1, 3, 64);
    EXPECT_EQ(card->table.value(QStringLiteral("IDFODID")).toString(), QStringLiteral("SE-3"));
    EXPECT_EQ(form.BoundForm(), card);
    EXPECT_EQ(form.NavMode(), 1);
    EXPECT_EQ(form.NavFlags(), 3);
    EXPECT_EQ(form.TabSet()->tabText(form.TabSet()->currentIndex()), QStringLiteral("Kobild"));
    // The navigator moves the bound child's table.
    form.Item(QStringLiteral("EditFirstItem"))->trigger();
    EXPECT_EQ(card->table.value(QStringLiteral("IDFODID")).toString(), QStringLiteral("SE-1"));

    // The calendar closed by its own close box; then the card, the last child.
    calendar->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(form.TabSet()->count(), 1);
    form.FileCloseItemClick();
    // Closed children are deleted later, through the event queue; they have to be gone before the
    // empty frame is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(form.Navigator()->DataSource(), nullptr);
    EXPECT_EQ(form.NavFlags(), 0);
    EXPECT_EQ(form.BoundForm(), nullptr);
    EXPECT_EQ(form.BoundDataSet(), nullptr);
    EXPECT_FALSE(form.CowCardOpen);
    EXPECT_FALSE(form.CowCalendarOpen);
    EXPECT_FALSE(form.Item(QStringLiteral("EditFirstItem"))->isEnabled());
    EXPECT_FALSE(form.Item(QStringLiteral("EditFindItem"))->isEnabled());
}

TEST_F(MainChildProtocolTest, SwitchingToAnotherProgramAndBackKeepsTheBinding)
{
    TMainForm form(*globals);
    form.show();
    AnimalChild *calendar = open(form, QStringLiteral("Kokalender"), &form.CowCalendarOpen, 0, 15, 2132);
    // Removed first, so that its existence after AppDeactivate() proves that the settings were
    // written just now.
    QFile::remove(globals->GetIniFileName());
    EXPECT_TRUE(form.AppDeactivate());
    // The flag is up only during the relay to the children. If it stayed up, later activations
    // would be mistaken for part of the program switch.
    EXPECT_FALSE(form.DeactivatingChildren());
    EXPECT_EQ(form.BoundForm(), calendar);
    EXPECT_NE(form.Navigator()->DataSource(), nullptr);
    EXPECT_TRUE(QFile::exists(globals->GetIniFileName())); // the settings were saved
    // The focus went to a window outside the frame: the calendar stays bound.
    calendar->ChildDeactivate(calendar);
    EXPECT_NE(form.Navigator()->DataSource(), nullptr);
    form.AppActivate();
    EXPECT_FALSE(form.ActivatingChildren());
    EXPECT_EQ(form.BoundForm(), calendar);
    EXPECT_EQ(form.ToolButtonMask(), 2132 | 8);
}

TEST_F(MainChildProtocolTest, HerdChangeClosesHerdWindowsNotesAndDataSheet)
{
    TMainForm form(*globals);
    form.show();
    open(form, QStringLiteral("Kokalender"), &form.CowCalendarOpen, 0, 15, 2132);
    // It has no open flag and its tag is 0. Of the two children it is the one that must survive
    // the herd change, while the calendar goes.
    auto *keeper = new AnimalChild(form, QStringLiteral("Egen"), herd(), nullptr, 0, 0, 0);
    keeper->setProperty("tag", 0);
    form.AddChildWindow(keeper)->show();
    // Both live on the stack, so the main window may close them but must not delete them.
    QWidget notes, sheet;
    notes.show();
    sheet.show();
    form.MemoForm = &notes;
    form.MemoOpen = true;
    form.DataSheetForm = &sheet;
    form.DataSheetOpen = true;
    EXPECT_TRUE(form.CloseHerdWindows());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notes.isVisible());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(form.MemoOpen);
    EXPECT_FALSE(form.DataSheetOpen);
    EXPECT_FALSE(form.CowCalendarOpen);
    // An ASSERT because the next line takes the first subwindow of the list.
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(form.MdiArea()->subWindowList().first()->widget(), keeper);
}

TEST_F(MainChildProtocolTest, DataSheetSyncIsRetriedAtTheNextIdleMomentUntilItSucceeds)
{
    TMainForm form(*globals);
    FlakySheet sheet;
    form.DataSheetForm = &sheet;
    form.DataSheetOpen = true;
    // The request is only a flag; nothing happens until the event loop gets idle, which
    // RunIdleMoments() provides.
    form.DataSheetNeedsSync = true;
    RunIdleMoments(100);
    // The first call throws, so at least one more is needed. The exception must stay inside the
    // idle handling and leave the flag set, or there would be no second try.
    EXPECT_GE(sheet.calls, 2);
    EXPECT_FALSE(form.DataSheetNeedsSync);
    // Without an open data sheet the request is simply dropped.
    form.DataSheetOpen = false;
    form.DataSheetNeedsSync = true;
    // The counter keeps its value from the first half, so the check is for no increase, not for
    // zero.
    const int before = sheet.calls;
    RunIdleMoments(50);
    EXPECT_EQ(sheet.calls, before);
    EXPECT_FALSE(form.DataSheetNeedsSync);
}

TEST_F(MainChildProtocolTest, TabClickMaximisesTheChildUnlessTheActiveOneKeepsTheUser)
{
    TMainForm form(*globals);
    form.show();
    AnimalChild *calendar = open(form, QStringLiteral("Kokalender"), &form.CowCalendarOpen, 0, 15, 2132);
    AnimalChild *list = open(form, QStringLiteral("Provmjölkningslista"), nullptr, 0, 3, 16);
    ASSERT_EQ(form.ActiveChild(), list);

    // Looks the tab up by its caption at each click, since positions depend on which children are
    // open. Gives -1 when there is no such tab.
    const auto tabOf = [&](const QString &caption) {
        for (int i = 0; i < form.TabSet()->count(); ++i)
            if (form.TabSet()->tabText(i) == caption)
                return i;
        return -1;
    };
    const auto click = [&](const QString &caption) {
        // A real click in the middle of the tab, so the tab bar's own handling runs along with the
        // main window's.
        QTest::mouseClick(form.TabSet(), Qt::LeftButton, {}, form.TabSet()->tabRect(tabOf(caption)).center());
        QApplication::processEvents();
    };
    click(QStringLiteral("Kokalender"));
    EXPECT_EQ(form.ActiveChild(), calendar);
    EXPECT_TRUE(calendar->parentWidget()->isMaximized());
    EXPECT_EQ(form.TabSet()->currentIndex(), tabOf(QStringLiteral("Kokalender")));

    // The calendar does not let go of its edits: the user stays there.
    calendar->refuseSave = true;
    click(QStringLiteral("Provmjölkningslista"));
    EXPECT_EQ(form.ActiveChild(), calendar);
    EXPECT_EQ(form.TabSet()->currentIndex(), tabOf(QStringLiteral("Kokalender")));
    calendar->refuseSave = false;
    click(QStringLiteral("Provmjölkningslista"));
    EXPECT_EQ(form.ActiveChild(), list);
}

TEST_F(MainChildProtocolTest, CalendarHidesTheDataSheetWhenLeftAndItsTabBringsItBack)
{
    TMainForm form(*globals);
    form.show();
    // Built here by hand, since open() makes a plain AnimalChild, which is not of the calendar's
    // kind.
    auto *calendar = new mainchildtest::TKoKalForm(form, QStringLiteral("Kokalender"), herd(), &form.CowCalendarOpen,
                                                   0, 15, 2132);
    QMdiSubWindow *sub = form.AddChildWindow(calendar);
    sub->show();
    form.MdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(TMainForm::KindOfChild(calendar), TActiveChildKind::CowCalendar);
    EXPECT_TRUE(form.IsCowCalendarOpen());
    QWidget sheet;
    sheet.show();
    form.DataSheetForm = &sheet;
    form.DataSheetOpen = true;

    // The list takes the frame from the calendar, which hides the sheet. DataSheetShown stays true
    // and keeps the knowledge that the sheet was visible, for the calendar's return.
    open(form, QStringLiteral("Provmjölkningslista"), nullptr, 0, 3, 16);
    EXPECT_TRUE(form.DataSheetShown);
    EXPECT_FALSE(sheet.isVisible());

    int tab = -1;
    for (int i = 0; i < form.TabSet()->count(); ++i)
        if (form.TabSet()->tabText(i) == QStringLiteral("Kokalender"))
            tab = i;
    // The handler is called directly with the index found above. It must show the sheet again and
    // still leave the calendar, not the sheet, as the active child.
    form.TabSetClick(tab);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(form.KeepBinding());
    EXPECT_EQ(form.ActiveChild(), calendar);
}

#include "MainChildProtocolTest.moc"
