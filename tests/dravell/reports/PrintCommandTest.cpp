// The main window's print command opens the print central on the report of the window the
// farmer works in.
#include "CalendarTestSupport.h"

#include "PCntrDlg.h"

#include <QAction>
#include <QListWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

class PrintCommandTest : public CalendarFixture {
protected:
    // Opens the print central by the action and gives back its group and report.
    std::pair<int, int> openedOn(QAction *action)
    {
        std::pair<int, int> seen{-1, -2};
        whenShown<TPrintCentralDlg>([&seen](TPrintCentralDlg &dlg) {
            seen = {dlg.GetReportGroup(), dlg.GetReportIndex()};
            dlg.reject();
        });
        action->trigger();
        return seen;
    }
};

} // namespace

TEST_F(PrintCommandTest, TheActiveWindowChoosesTheReport)
{
    addAnimal(QStringLiteral("SE000000000001"), 1);
    openMain();
    main->UpdateMenuItems();
    QAction *item = main->Item(QStringLiteral("FilePrintItem"));
    QAction *button = main->Item(QStringLiteral("PrintBtn"));
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(openedOn(item), std::make_pair(2, -1));
    main->RegKoKalItemClick();
    QApplication::processEvents();
    EXPECT_EQ(openedOn(button), std::make_pair(2, 0));
    main->RegPmListItemClick();
    QApplication::processEvents();
    EXPECT_EQ(openedOn(item), std::make_pair(2, 1));
    // Without a herd there is nothing to print.
    globals->Db().CloseHerdDb();
    main->UpdateMenuItems();
    EXPECT_FALSE(item->isEnabled());
}
