// "Definiera rapport", driven as a farmer drives it: a new report as it opens, choosing
// columns with the buttons and double clicks, changing the report type with and without
// confirming, the page preview's red box, Cancel undoing the column moves, and OK storing
// the conditions as typed and more columns than the report had slots.
#include "ReportsTestSupport.h"

#include "FreeReportDef.h"
#include "PRepFDef.h"
#include "PrintCentralRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using namespace Flinta;

// Operates the report editor through simulated clicks and key presses, then compares its widgets
// with what the herd database holds. SetUp creates a new free report, and its number in
// params.Report ties the dialog, stored() and the SQL checks together. Rows that a test prepares
// must be in place before open(), which builds the dialog from them. Column moves reach the
// database at once, so they can be checked while the dialog is still open; the report type and the
// conditions are checked after OK.
class FreeReportEditor : public FlintaReportsFixture {
protected:
    void SetUp() override
    {
        FlintaReportsFixture::SetUp();
        params.Group = FreeReportGroup;
        // NewFreeReport() both creates the report and returns its number, so each test starts with
        // a report without columns.
        params.Report = NewFreeReport(herd());
    }

    // The page size comes from the lambda, whatever its argument, so the preview does not depend
    // on the printers of the machine.
    std::unique_ptr<TPrintFriDefDlg> open(double pageWidth = 210)
    {
        auto dlg = std::make_unique<TPrintFriDefDlg>(params, nullptr, [pageWidth](bool) {
            return PrinterPageMetrics{pageWidth, 0, 0};
        });
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        // Keyboard focus goes only to the active window, so typing before the window is active
        // could be lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }

    static void clickTab(QTabBar *bar, int index)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Tabs are found by their text, as their number and order change with the report type. A
    // missing name fails the test but does not end it.
    static void clickSourceTab(TPrintFriDefDlg &dlg, const QString &name)
    {
        for (int i = 0; i < dlg.tbsSrc()->count(); ++i)
            if (dlg.tbsSrc()->tabText(i) == name)
                return clickTab(dlg.tbsSrc(), i);
        ADD_FAILURE() << "no tab " << name.toStdString();
    }
    // Returns the first entry with exactly this text, or -1 after recording a failure.
    static int row(QListWidget *list, const QString &name)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name)
                return i;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return -1;
    }
    // Scrolling comes first, because the centre of an entry outside the visible part would lie
    // outside the viewport and the click would miss it. Passing the Control key adds the entry to
    // the selection.
    static void clickEntry(QListWidget *list, const QString &name, Qt::KeyboardModifiers keys = {})
    {
        const int i = row(list, name);
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(i)).center());
    }
    // The plain click before the double click selects the entry, as a user's first press would.
    // The position is taken once, before either click.
    static void doubleClickEntry(QListWidget *list, const QString &name)
    {
        const int i = row(list, name);
        list->scrollToItem(list->item(i));
        const QPoint at = list->visualItemRect(list->item(i)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList entries(QListWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Reads the database and not the dialog, so it shows what has really been saved.
    QList<int> stored() { return ReadFreeReportColumns(herd(), params.Report); }
};

TEST_F(FreeReportEditor, ANewReportOpensAsMadeAndEntriesMovedTogetherArriveReversed)
{
    auto dlg = open();
    EXPECT_EQ(dlg->edtTitle()->text(), QStringLiteral("Ny rapport"));
    EXPECT_EQ(dlg->tbsReportType()->tabText(dlg->tbsReportType()->currentIndex()), QStringLiteral("Djuruppgifter"));
    EXPECT_EQ(dlg->cboSort1()->currentText(), QStringLiteral("Löpnummer"));
    EXPECT_EQ(dlg->tbsSrc()->tabText(dlg->tbsSrc()->currentIndex()), QStringLiteral("Identitet"));
    EXPECT_TRUE(dlg->lbxDst()->count() == 0 && !dlg->sbnExclude()->isEnabled());

    clickEntry(dlg->lbxSrc(), QStringLiteral("Identitet"));
    clickEntry(dlg->lbxSrc(), QStringLiteral("Ras"), Qt::ControlModifier);
    clickEntry(dlg->lbxSrc(), QStringLiteral("Långt namn"), Qt::ControlModifier);
    // Must be collected before the button is clicked, since that takes the entries out of the
    // list. Walking down the list and prepending reverses the order: A, B, C becomes C, B, A.
    const QStringList chosenOrder = [&] {
        QStringList names;
        for (int i = 0; i < dlg->lbxSrc()->count(); ++i)
            if (dlg->lbxSrc()->item(i)->isSelected())
                names.prepend(dlg->lbxSrc()->item(i)->text());
        return names;
    }();
    // Confirms that the Control clicks extended the selection instead of replacing it.
    ASSERT_EQ(chosenOrder.size(), 3);
    QTest::mouseClick(dlg->sbnInclude(), Qt::LeftButton);
    EXPECT_EQ(entries(dlg->lbxDst()), chosenOrder);
    // "<" stores at once, in the list's order.
    EXPECT_EQ(stored().size(), 3);
    EXPECT_FALSE(entries(dlg->lbxSrc()).contains(QStringLiteral("Ras")));
    // ">" on a chosen entry files it under its own tab again.
    doubleClickEntry(dlg->lbxDst(), QStringLiteral("Ras"));
    // One of the three chosen entries goes back, and the stored columns shrink to two without OK
    // being pressed.
    EXPECT_EQ(dlg->lbxDst()->count(), 2);
    EXPECT_TRUE(entries(dlg->lbxSrc()).contains(QStringLiteral("Ras")));
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(FreeReportEditor, ChangingTheTypeAsksKeepsTheColumnsAndOffersTheNewSortList)
{
    auto dlg = open();
    // Both columns come from tabs that type 3 does not have, which makes it a real test that they
    // survive the change.
    clickSourceTab(*dlg, QStringLiteral("Ins/bet"));
    doubleClickEntry(dlg->lbxSrc(), QStringLiteral("Senaste insemination/betäckning"));
    clickSourceTab(*dlg, QStringLiteral("Kalvning"));
    doubleClickEntry(dlg->lbxSrc(), QStringLiteral("Kalvningsnummer"));
    const QStringList chosen = entries(dlg->lbxDst());
    ASSERT_EQ(chosen.size(), 2);

    // Declined: the type stays.
    boxes.answer(mrCancel);
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    clickTab(dlg->tbsReportType(), 3);
    // The tab bar has already reacted to the click, so both the visible tab and the dialog's own
    // type must be back at 0.
    EXPECT_EQ(dlg->tbsReportType()->currentIndex(), 0);
    EXPECT_EQ(dlg->FRapTyp(), 0);
    ASSERT_EQ(boxes.texts(), QStringList({QStringLiteral("Skapa ny rapportdefinition?")}));

    boxes.answer(mrOk);
    clickTab(dlg->tbsReportType(), 3);
    EXPECT_EQ(dlg->FRapTyp(), 3);
    // The chosen columns remain although none of the new type's tabs, listed below, is the one
    // they came from.
    EXPECT_EQ(entries(dlg->lbxDst()), chosen);
    QStringList sorts;
    for (int i = 0; i < dlg->cboSort1()->count(); ++i)
        sorts << dlg->cboSort1()->itemText(i);
    EXPECT_EQ(sorts, FreeSortChoices(3));
    QStringList tabs;
    for (int i = 0; i < dlg->tbsSrc()->count(); ++i)
        tabs << dlg->tbsSrc()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Identitet", "Vikter", "Tillväxter"}));
    // The conditions offer the columns of the weighings.
    EXPECT_GE(dlg->filter(1)->findText(QStringLiteral("VIVAGN")), 0);
    QTest::mouseClick(dlg->bbnOk(), Qt::LeftButton);
    // The type and the sort text are read from the table, which shows that OK saved the new type
    // together with a sort choice.
    EXPECT_EQ(rows(QStringLiteral("SELECT RAPTYP, SORTERING FROM yr_frirdef WHERE RAPNR = ?"), {params.Report}),
              QStringList({"3|Löpnummer"}));
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(FreeReportEditor, ASavedSortTextTheNewTypeLacksLeavesItsFirstChoice)
{
    // Written before open(), so that the dialog starts with this sort text.
    exec(QStringLiteral("UPDATE yr_frirdef SET SORTERING = 'Kön' WHERE RAPNR = ?"), {params.Report});
    auto dlg = open();
    EXPECT_EQ(dlg->cboSort1()->currentText(), QStringLiteral("Kön"));
    boxes.answer(mrOk);
    clickTab(dlg->tbsReportType(), 1);
    // Type 1 does not offer "Kön", so the box falls back to its first choice and does not keep a
    // text that the type lacks.
    EXPECT_EQ(dlg->cboSort1()->currentText(), QStringLiteral("Nr"));
    EXPECT_EQ(dlg->tbsSrc()->tabText(dlg->tbsSrc()->currentIndex()), QStringLiteral("Journal"));
}

TEST_F(FreeReportEditor, AColumnPastThePageWidthShowsRed)
{
    // A page 100 wide instead of the usual 210 lets one long column pass the edge.
    auto dlg = open(100);
    EXPECT_EQ(dlg->FPageWidth(), 100);
    doubleClickEntry(dlg->lbxSrc(), QStringLiteral("Långt namn"));
    QFrame *panel = dlg->columnPanel(1);
    EXPECT_TRUE(panel->isVisibleTo(dlg.get()));
    EXPECT_EQ(panel->x(), 20);
    EXPECT_EQ(panel->width(), 188);
    // The panel starts at 20 and is 188 wide, so it ends at 208, which is past the edge of this
    // narrow page.
    EXPECT_EQ(panel->x() + panel->width(), 208);
    EXPECT_TRUE(dlg->columnRed(1));
    EXPECT_EQ(dlg->columnLabel(1)->text(), QStringLiteral("LångtNamn"));
    // Panels count from 1, and only as many show as there are chosen columns, here one.
    EXPECT_FALSE(dlg->columnPanel(2)->isVisibleTo(dlg.get()));
}

TEST_F(FreeReportEditor, CancelPutsTheColumnsBackAndKeepsTheOldName)
{
    // Column 102 is "Identitet". Storing it before the dialog opens gives Cancel a known state to
    // return to.
    WriteFreeReportColumns(herd(), params.Report, {102});
    auto dlg = open();
    ASSERT_EQ(entries(dlg->lbxDst()), QStringList({"Identitet"}));
    doubleClickEntry(dlg->lbxSrc(), QStringLiteral("Ras"));
    QTest::mouseClick(dlg->sbnExcAll(), Qt::LeftButton);
    // Removing all columns has already emptied the stored list, so Cancel must write the old
    // columns back; merely closing would lose them.
    EXPECT_TRUE(stored().isEmpty());
    dlg->edtTitle()->setFocus();
    // With the old title selected, the typed text replaces it instead of being added to it.
    dlg->edtTitle()->selectAll();
    QTest::keyClicks(dlg->edtTitle(), QStringLiteral("Kor i år"));
    EXPECT_EQ(dlg->lblHeaderTitle()->text(), QStringLiteral("Kor i år"));
    QTest::mouseClick(dlg->bbnCancel(), Qt::LeftButton);
    EXPECT_EQ(stored(), QList<int>({102}));
    // The new title was shown in the preview heading but did not reach the table.
    EXPECT_EQ(rows(QStringLiteral("SELECT RAPNAMN FROM yr_frirdef WHERE RAPNR = ?"), {params.Report}),
              QStringList({"Ny rapport"}));
}

TEST_F(FreeReportEditor, OkStoresConditionsAsTypedAndEveryChosenColumn)
{
    // A report with ten slot rows gets twelve columns: the missing slots are added.
    exec(QStringLiteral("DELETE FROM yr_rappdef WHERE IDGROUP = 6 AND IDREPORT = ? AND IDCOLUMN >= 10"),
         {params.Report});
    auto dlg = open();
    // Counted before the button moves everything away, as the list of offered entries changes
    // then.
    const int offered = dlg->lbxSrc()->count();
    // The report has slots 0 to 9 left, so at least twelve columns make sure that the save needs
    // more slots than exist.
    ASSERT_GE(offered, 12);
    QTest::mouseClick(dlg->sbnIncAll(), Qt::LeftButton);
    EXPECT_EQ(dlg->lbxDst()->count(), offered);

    // The conditions are on the second page, which must be showing before their fields can take
    // focus.
    QTest::mouseClick(dlg->pclDef()->tabBar(), Qt::LeftButton, {}, dlg->pclDef()->tabBar()->tabRect(1).center());
    dlg->filter(2)->setFocus();
    QTest::keyClicks(dlg->filter(2), QStringLiteral("KDKOEN"));
    // The value is typed before the operator and the column, to show that the order of entry does
    // not matter.
    dlg->filterLVal(3)->setFocus();
    QTest::keyClicks(dlg->filterLVal(3), QStringLiteral("'SE'"));
    dlg->lterm(3)->setFocus();
    QTest::keyClicks(dlg->lterm(3), QStringLiteral("="));
    dlg->filter(3)->setFocus();
    QTest::keyClicks(dlg->filter(3), QStringLiteral("IDFOR"));
    QTest::mouseClick(dlg->bbnOk(), Qt::LeftButton);

    EXPECT_EQ(stored().size(), offered);
    // All five conditions get a row, even when empty. Number 2 has only a column and is kept that
    // way, and the quotes around 'SE' are stored as typed.
    EXPECT_EQ(rows(QStringLiteral("SELECT FILTERNR, FILTERSTR, LTERM, LVAL, HTERM, HVAL FROM yr_frifilt "
                                  "WHERE RAPNR = ? ORDER BY FILTERNR"),
                   {params.Report}),
              QStringList({"1|||||", "2|KDKOEN||||", "3|IDFOR|=|'SE'||", "4|||||", "5|||||"}));
    // The editor opened again shows them as stored.
    auto again = open();
    EXPECT_EQ(again->filter(3)->currentText(), QStringLiteral("IDFOR"));
    EXPECT_EQ(again->filterLVal(3)->text(), QStringLiteral("'SE'"));
    EXPECT_EQ(again->lbxDst()->count(), offered);
}
