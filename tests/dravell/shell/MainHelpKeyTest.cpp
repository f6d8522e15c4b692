// F1 in the running main window and in each work-area window it opens: one key per
// window, the help at the context of the window the focus is in.
#include "CalendarTestSupport.h"

#include "LumoHtmlHelp.h"

#include <QTest>

using namespace Dravell;

namespace {

class MainHelpKeyTest : public CalendarFixture {};

TEST_F(MainHelpKeyTest, F1OpensTheHelpOfTheWindowTheFocusIsIn)
{
    addAnimal(QStringLiteral("SE1"), 1);
    Help::SetHelpFile(QStringLiteral("Dravell.chm"));
    openMain();
    main->UpdateMenuItems();
    const auto pressF1 = [&] {
        Help::Viewer().lastCall = {};
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
        QTest::keyClick(focus, Qt::Key_F1);
        QApplication::processEvents();
        const int shown = Help::Viewer().lastCall.command == HH_HELP_CONTEXT ? Help::Viewer().lastCall.data.toInt() : -1;
        // The help window came to the front: the farmer closes it and is back in Dravell.
        Help::Viewer().SoftShutDown();
        QApplication::setActiveWindow(main.get());
        QApplication::processEvents();
        return shown;
    };
    EXPECT_EQ(pressF1(), 1);

    const std::pair<Qt::Key, int> windows[] = {{Qt::Key_K, 67}, {Qt::Key_J, 460}, {Qt::Key_F, 121}, {Qt::Key_P, 168}};
    for (const auto &[key, context] : windows) {
        SCOPED_TRACE(context);
        QTest::keyClick(main.get(), key, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(main->ActiveChild(), nullptr);
        EXPECT_EQ(pressF1(), context);
    }
    // The contents item still opens the contents' context from its menu.
    Help::Viewer().lastCall = {};
    main->Item(QStringLiteral("HelpContentsItem"))->trigger();
    EXPECT_EQ(Help::Viewer().lastCall.data, QStringLiteral("1"));
    Help::Viewer().SoftShutDown();
}

} // namespace
