// The column chooser driven by clicks, double-clicks and drags: what it stores in
// dv_rappdef for the print central, its row mode for the occupancy plan, and the named
// key-figure groups it saves and fetches.
#include "ReportsTestSupport.h"

#include "PCntrDlg.h"

#include "EditText.h"
#include "KeyFigureGroups.h"
#include "NyckGrpPick.h"
#include "PRepDef.h"
#include "ValfriDv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the chooser with synthetic mouse and key events, then reads the database tables to see
// what was kept. Apart from the last test, each goes through the print central: it picks a report,
// clicks a definition button, and a callback registered beforehand works inside the modal chooser.
// That callback must be in place before the click, and it must close the dialog, because the click
// does not return until then. Results captured inside are compared afterwards. The last test runs
// the chooser directly, to read its choice after it closes.
class PrintDefDlgTest : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // Two optional columns on top of the fixed ones, listed under their joined captions "Foder
        // kg" and "Box nr". The ID decides the column number: for report 0 of group 2 the optional
        // numbers begin at 33, so ID 1 becomes 33 and ID 5 becomes 33 + 5 - 1 = 37. Numbers 34 to
        // 36 stay unused, which shows that the number does not depend on the position in the list.
        exec(QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) VALUES "
                            "(1, 3, 'Foder', 'kg', 1, 5), (5, 4, 'Box', 'nr', NULL, 6)"));
    }
    // Returns void because ASSERT_TRUE may only stand in a void function. The wait matters since
    // the clicks and keys that follow need a shown, active window.
    void open(TPrintCentralDlg &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // The point is in viewport coordinates and holds only for the current scroll position and row
    // order. The row must exist: a -1 from rowOf would give a null item.
    static QPoint centreOf(QListWidget *list, int row) { return list->visualItemRect(list->item(row)).center(); }
    static void clickItem(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        // Scrolls first, since the centre is worked out from the row's place after scrolling; a
        // row outside the viewport would otherwise be clicked outside the widget.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, centreOf(list, row));
    }
    // A double-click as the mouse makes it: a click, then the second press.
    static void doubleClick(QListWidget *list, const QPoint &at)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Compares the whole caption and gives the first match, or -1 when no row has it.
    static int rowOf(QListWidget *list, const QString &text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return i;
        return -1;
    }
    // Keeps the list's order, so comparing the result checks sequence as well as content.
    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Drags with the left button from a point of one list's viewport to a point of another's.
    static void drag(QListWidget *from, const QPoint &start, QListWidget *to, const QPoint &end)
    {
        QWidget *viewport = from->viewport();
        // Each event goes to the viewport where the drag began, just as Qt keeps sending mouse
        // events to the pressed widget while the button is down. The buttons argument is what is
        // still held: left during the moves, none at the release.
        const auto send = [viewport](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // A step of 12 pixels exceeds Qt's default start-drag distance of 10, so the movement
        // counts as a drag before the pointer jumps to the target.
        send(QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton);
        // The target point is carried through screen coordinates into the source's own, since the
        // source receives the event. When both lists are the same, the point comes out unchanged.
        const QPoint endInFrom = viewport->mapFromGlobal(to->viewport()->mapToGlobal(end));
        send(QEvent::MouseMove, endInFrom, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, endInFrom, Qt::NoButton);
    }
    // Gives one "column|selected|free" string per chosen column, in column order, with NULL
    // spelled out. Rows with a negative IDSELECTED are left out.
    QStringList stored(int group, int report)
    {
        return rows(QStringLiteral("SELECT IDCOLUMN, IDSELECTED, FREE FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ? "
                                   "AND IDSELECTED >= 0 ORDER BY IDCOLUMN"),
                    {group, report});
    }
};

} // namespace

TEST_F(PrintDefDlgTest, ColumnsMovedAndReorderedAreSavedWithTheirSlots)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // A report must be selected before its columns can be defined. No group tab is clicked here,
    // so the row belongs to group 2, as the stored key (2, 0) confirms.
    QTest::mouseClick(dlg.ListBoxReport->viewport(), Qt::LeftButton, {}, centreOf(dlg.ListBoxReport, 0));
    QString caption;
    QStringList offered;
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *chooser) {
        caption = chooser->windowTitle();
        offered = items(chooser->SrcListBox);
        EXPECT_TRUE(chooser->GroupBoxExtras->isVisible());
        EXPECT_FALSE(chooser->ExcludeBtn->isEnabled());
        // The plain click starts a new selection and the two Ctrl clicks extend it, so IncludeBtn
        // moves three entries at once.
        clickItem(chooser->SrcListBox, rowOf(chooser->SrcListBox, QStringLiteral("Löpnr")));
        clickItem(chooser->SrcListBox, rowOf(chooser->SrcListBox, QStringLiteral("Kalvningsnr")), Qt::ControlModifier);
        clickItem(chooser->SrcListBox, rowOf(chooser->SrcListBox, QStringLiteral("Box nr")), Qt::ControlModifier);
        QTest::mouseClick(chooser->IncludeBtn, Qt::LeftButton);
        EXPECT_EQ(items(chooser->DstListBox), QStringList({"Löpnr", "Kalvningsnr", "Box nr"}));
        // "Box nr" dragged onto "Löpnr" takes the first place; "Foder kg" dragged from the
        // other list below the last entry goes last.
        clickItem(chooser->DstListBox, 2);
        // Row 2 dropped on row 0 turns Löpnr, Kalvningsnr, Box nr into Box nr, Löpnr, Kalvningsnr.
        drag(chooser->DstListBox, centreOf(chooser->DstListBox, 2), chooser->DstListBox, centreOf(chooser->DstListBox, 0));
        // Looked up afresh because chosen entries leave the source list and the rows below them
        // move up.
        const int feed = rowOf(chooser->SrcListBox, QStringLiteral("Foder kg"));
        clickItem(chooser->SrcListBox, feed);
        drag(chooser->SrcListBox, centreOf(chooser->SrcListBox, feed), chooser->DstListBox,
             QPoint(20, chooser->DstListBox->viewport()->height() - 5));
        EXPECT_EQ(items(chooser->DstListBox), QStringList({"Box nr", "Löpnr", "Kalvningsnr", "Foder kg"}));
        // A double-click takes an entry back out of the chosen ones.
        const QPoint second = centreOf(chooser->DstListBox, 2);
        // Row 2 is "Kalvningsnr" after the two drags, and the point was taken before the first
        // click could change the list.
        doubleClick(chooser->DstListBox, second);
        EXPECT_EQ(items(chooser->DstListBox), QStringList({"Box nr", "Löpnr", "Foder kg"}));
        EXPECT_TRUE(items(chooser->SrcListBox).contains(QStringLiteral("Kalvningsnr")));
        // A point near the left edge lands on the tick box itself; the default centre of a wide
        // check box can lie beyond its clickable label.
        QTest::mouseClick(chooser->CheckBoxShowMemo, Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(chooser->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.ColDefBtn, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Definiera kolumner [Kokalender]"));
    // 32 fixed columns plus the two optional ones from SetUp.
    EXPECT_EQ(offered.size(), 34);
    // The first field is the place in the chosen order. Optional columns repeat their number in
    // FREE, as 37 for "Box nr" and 33 for "Foder kg", while the fixed "Löpnr" has number 0 and
    // NULL there.
    EXPECT_EQ(stored(2, 0), QStringList({"0|37|37", "1|0|NULL", "2|33|33"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT LANTRAD FROM dv_rappins WHERE IDGROUP = 2 AND IDREPORT = 0")),
              QStringList({"1"}));

    // Opened again it shows the choice in order.
    QStringList chosen;
    // Cancelled this time, as it is only opened to see that columns and memo tick are loaded from
    // what OK stored.
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *chooser) {
        chosen = items(chooser->DstListBox);
        EXPECT_TRUE(chooser->CheckBoxShowMemo->isChecked());
        QTest::mouseClick(chooser->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.ColDefBtn, Qt::LeftButton);
    EXPECT_EQ(chosen, QStringList({"Box nr", "Löpnr", "Foder kg"}));
}

TEST_F(PrintDefDlgTest, TheOccupancyPlansRowsAreChosenInRowMode)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // The tab's position is not the group number: tab 3 holds group 6, the key used when the
    // stored rows are read below.
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(3).center());
    QTest::mouseClick(dlg.ListBoxReport->viewport(), Qt::LeftButton, {}, centreOf(dlg.ListBoxReport, 0));
    QString caption, box;
    // Starts as true so that the test fails if the callback is not run; inside, both named-group
    // buttons must be hidden for it to become false.
    bool named = true;
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *chooser) {
        caption = chooser->windowTitle();
        box = chooser->GroupBoxColumns->title();
        named = chooser->SaveBtn->isVisible() || chooser->GetBtn->isVisible();
        const int animals = rowOf(chooser->SrcListBox, QStringLiteral("Djurrader"));
        doubleClick(chooser->SrcListBox, centreOf(chooser->SrcListBox, animals));
        QTest::mouseClick(chooser->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.RowDefBtn, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Definiera rader [Beläggningsplan]"));
    EXPECT_EQ(box, QStringLiteral("Rader"));
    EXPECT_FALSE(named);
    // The stored value is 22, one below the number 23 that the catalogue gives "Djurrader",
    // because the plan's numbers begin at 1. It is a fixed row, so FREE is NULL.
    EXPECT_EQ(stored(6, 0), QStringList({"0|22|NULL"}));
}

TEST_F(PrintDefDlgTest, ANamedGroupSavesAndFetchesBackInOrder)
{
    TPrintCentralDlg dlg;
    open(dlg);
    QTest::mouseClick(dlg.ListBoxReport->viewport(), Qt::LeftButton, {}, centreOf(dlg.ListBoxReport, 1));
    QStringList fetched;
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *chooser) {
        // Picked in an order that differs from the column numbers 44, 0 and 15, so a fetch that
        // sorted the columns would be noticed. The row is looked up on each turn because the
        // previous pick shortened the list.
        for (const char *caption : {"Namn", "Löpnr", "Senaste fett %"}) {
            const int row = rowOf(chooser->SrcListBox, QString::fromUtf8(caption));
            doubleClick(chooser->SrcListBox, centreOf(chooser->SrcListBox, row));
        }
        // Saving asks for a name in a second modal dialog, so its callback is registered inside
        // the first one, right before the click that opens it. Return accepts the name.
        whenModalShows<TEditTextDlg>([](TEditTextDlg *ask) {
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Ange unikt namn för gruppen"));
            QTest::keyClicks(ask->Edit1, QStringLiteral("Fett och namn"));
            QTest::keyClick(ask->Edit1, Qt::Key_Return);
        });
        QTest::mouseClick(chooser->SaveBtn, Qt::LeftButton);
        // Empties the choice, so whatever appears after the fetch must come from the saved group.
        QTest::mouseClick(chooser->ExAllBtn, Qt::LeftButton);
        EXPECT_EQ(chooser->DstListBox->count(), 0);
        whenModalShows<TNyckGrpPickDlg>([](TNyckGrpPickDlg *picker) {
            EXPECT_EQ(picker->NameCombo->currentText(), QStringLiteral("Fett och namn"));
            QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(chooser->GetBtn, Qt::LeftButton);
        fetched = items(chooser->DstListBox);
        // Fetching also takes the columns out of the source list, as choosing them by hand does.
        EXPECT_FALSE(items(chooser->SrcListBox).contains(QStringLiteral("Namn")));
        QTest::mouseClick(chooser->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.ColDefBtn, Qt::LeftButton);
    EXPECT_EQ(fetched, QStringList({"Namn", "Löpnr", "Senaste fett %"}));
    // One header row: running number 1, group 2, report 1 and the name. The columns themselves are
    // stored apart, in dv_srappdef.
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT IDLOPNR, IDGROUP, IDREPORT, BENAMN FROM dv_srappdhuv")),
              QStringList({"1|2|1|Fett och namn"}));
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT IDCOLUMN, IDSELECTED FROM dv_srappdef "
                                                              "ORDER BY IDCOLUMN")),
              QStringList({"0|44", "1|0", "2|15"}));
    // The choice fetched but cancelled is not stored.
    EXPECT_TRUE(stored(2, 1).isEmpty());
}

TEST_F(PrintDefDlgTest, ABaseSettingNameWritesNothing)
{
    TPrintCentralDlg dlg;
    open(dlg);
    QTest::mouseClick(dlg.ListBoxReport->viewport(), Qt::LeftButton, {}, centreOf(dlg.ListBoxReport, 0));
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *chooser) {
        // With every column chosen there is something to save, so the refusal comes from the name
        // and not from an empty choice.
        QTest::mouseClick(chooser->IncAllBtn, Qt::LeftButton);
        whenModalShows<TEditTextDlg>([](TEditTextDlg *ask) {
            QTest::keyClicks(ask->Edit1, QStringLiteral("Min Grundinst"));
            // The letter ä is sent as a key event carrying its own text; the ASCII parts around it
            // can be typed with keyClicks.
            QTest::sendKeyEvent(QTest::Click, ask->Edit1, Qt::Key_Adiaeresis, QStringLiteral("ä"), Qt::NoModifier);
            QTest::keyClicks(ask->Edit1, QStringLiteral("llning"));
            QTest::keyClick(ask->Edit1, Qt::Key_Return);
        });
        QTest::mouseClick(chooser->SaveBtn, Qt::LeftButton);
        QTest::mouseClick(chooser->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.ColDefBtn, Qt::LeftButton);
    // Must stop the test on a wrong count, since the next line reads the second text by index. The
    // first message is counted but its wording is not checked.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().at(1).startsWith(QStringLiteral("Kan inte spara nyckeltalsgrupp 'Min Grundinställning'")));
    // Neither a header nor column rows may remain, so both tables are counted.
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT COUNT(*) FROM dv_srappdhuv")), QStringList({"0"}));
    EXPECT_EQ(TestSupport::queryRows(common(), QStringLiteral("SELECT COUNT(*) FROM dv_srappdef")), QStringList({"0"}));
}

TEST_F(PrintDefDlgTest, AFetchedGroupKeepsListedOptionalColumnsAndMarksMissingOnes)
{
    // Slot 5 (number 37) lies above the 34 listed columns; number 3 is no column.
    SaveKeyFigureGroup(common(), 1, 2, 0, QStringLiteral("Gamla"), {37, 3, 0});
    // Built without the print central, so the chooser still exists after exec() and ChosenCaptions
    // can be read from it.
    TPrintDefDlg chooser(nullptr, suite.db.get());
    TReportColumns columns;
    TValfriDv optional(nullptr, suite.db.get());
    // The list must be built with the optional columns before SetColumns receives it. The same
    // object later turns the captions back into numbers.
    columns.BuildColumnList(2, 0, &optional);
    chooser.SetColumns(columns.ColumnNames);
    chooser.ReportName = QStringLiteral("Kokalender");
    // Group and report must match the 2 and 0 under which the group was saved, or it would not
    // belong to this report.
    chooser.ReportGroup = 2;
    chooser.ReportIndex = 0;
    QStringList fetched;
    whenModalShows<TPrintDefDlg>([&](TPrintDefDlg *shown) {
        whenModalShows<TNyckGrpPickDlg>([](TNyckGrpPickDlg *picker) { QTest::mouseClick(picker->OKBtn, Qt::LeftButton); });
        QTest::mouseClick(shown->GetBtn, Qt::LeftButton);
        fetched = items(shown->DstListBox);
        QTest::mouseClick(shown->OKBtn, Qt::LeftButton);
    });
    ASSERT_EQ(chooser.exec(), int(QDialog::Accepted));
    // The saved numbers 37, 3 and 0 return in their saved order. Number 3 has no column but keeps
    // its place under a substitute caption.
    EXPECT_EQ(fetched, QStringList({"Box nr", "Saknas #3", "Löpnr"}));
    // The missing column does not become a chosen column.
    QList<int> numbers;
    // "Saknas #3" matches no listed column and gives -1, which lets a caller tell it from the real
    // numbers 37 and 0.
    for (const QString &text : chooser.ChosenCaptions())
        numbers << columns.NumberOfCaption(text);
    EXPECT_EQ(numbers, QList<int>({37, -1, 0}));
}
