// Moving between the registration windows and closing them, as a user does from the
// menu, the tab set and "Stäng": nothing goes wrong that the failure log would record,
// and no window wears the toolkit's logo for its icon.
#include "FlintaHerdProgramFixture.h"

#include "FailureLog.h"
#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabBar>

using namespace Flinta;

namespace {

class WindowSwitchTest : public FlintaHerdProgramFixture {};

TEST_F(WindowSwitchTest, SwitchingAndClosingRegistrationWindowsLogsNoFailure)
{
    TMainForm &form = startWithHerd();
    const QString log = FailureLogFileName();
    ASSERT_FALSE(log.isEmpty());
    QFile::remove(log);
    const char *const items[] = {"RegRegSinItem", "RegRegSjukItem", "RegRegProvMjkDivKodItem", "RegRegSjukjournalItem",
                                 "RegRegInsBetAvelstjurItem", "RegRegVmhItem", "RegRegOvrUppgItem"};
    for (const char *item : items) {
        form.Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
    }
    form.OpenRegBetGr();
    form.OpenRegAvTjGr();
    QApplication::processEvents();
    // None of them shows the toolkit's logo for an icon.
    const QImage logo = form.style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage();
    for (QMdiSubWindow *sub : form.MdiArea()->subWindowList()) {
        EXPECT_FALSE(sub->windowIcon().isNull());
        EXPECT_NE(sub->windowIcon().pixmap(16, 16).toImage(), logo) << sub->windowTitle().toStdString();
    }
    // Back and forth through the tab set, then every window closed from the menu.
    QTabBar *tabs = form.TabSet();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
    }
    while (!form.MdiArea()->subWindowList().isEmpty()) {
        const auto before = form.MdiArea()->subWindowList().size();
        form.Item(QStringLiteral("FileCloseItem"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_LT(form.MdiArea()->subWindowList().size(), before);
    }
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_FALSE(QFile::exists(log)) << TestSupport::readFile(log).toStdString();
}

} // namespace
