// A second program built on the frame alone: its child window binds the navigator and the
// tab set, closes through the frame's commands, and the program answers the other
// programs of the suite.
#include "MiniProgram.h"

#include "NewCtrls.h"
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the condition before the clock, so one that already holds gives true even with a limit of
// 0. Between checks it runs the event loop for 5 ms, which lets deferred deletions and messages
// from other processes go through. False means the limit passed first.
bool RunEventsUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Null both when no child is active and when the active child is of another class, so callers
// assert the result before using it.
Mini::TAnimalList *ActiveList(Mini::TMainForm &form)
{
    return qobject_cast<Mini::TAnimalList *>(form.ActiveChild());
}

} // namespace

TEST(MiniProgram, ListOpensFromTheMenuBindsTheNavigatorAndClosesWithCtrlF4)
{
    Mini::TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.Item(QStringLiteral("FileCloseItem"))->isEnabled());

    QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
    Mini::TAnimalList *list = ActiveList(form);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(form.ListOpen);
    EXPECT_EQ(TMainFrame::KindOf(list), Mini::TAnimalList::ListKind);
    EXPECT_TRUE(form.HasChildOfKind(Mini::TAnimalList::ListKind));
    EXPECT_TRUE(form.TabSet()->isVisible());
    EXPECT_EQ(form.TabSet()->tabText(form.TabSet()->currentIndex()), QStringLiteral("Djurlista"));
    EXPECT_EQ(form.BoundForm(), list);
    EXPECT_EQ(form.BoundDataSet(), &list->animals);
    // The list answers 1 | 2, which is 3.
    EXPECT_EQ(form.NavFlags(), 3);
    EXPECT_EQ(form.ToolButtonMask(), 0x0004);
    EXPECT_TRUE(form.Item(QStringLiteral("FileCloseItem"))->isEnabled());

    // The navigator moves the child's rows.
    ASSERT_NE(form.Navigator()->DataSource(), nullptr);
    // The list's constructor ends with first(), so one step forward goes from animal 1 to animal
    // 2.
    form.Navigator()->BtnClick(nbNext);
    EXPECT_EQ(list->animals.value(QStringLiteral("IDBONR")).toInt(), 2);

    // The pointer turns null when the list is deleted, which happens from the event loop some time
    // after the key press. From here on the raw pointer may dangle, so only the guard is asked.
    QPointer<Mini::TAnimalList> guard(list);
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(RunEventsUntil([&] { return guard.isNull(); }, 5000));
    EXPECT_FALSE(form.ListOpen);
    EXPECT_EQ(form.TabSet()->count(), 0);
    EXPECT_FALSE(form.TabSet()->isVisible());
    EXPECT_EQ(form.Navigator()->DataSource(), nullptr);
    EXPECT_EQ(form.BoundForm(), nullptr);
    EXPECT_EQ(form.NavFlags(), 0);
    EXPECT_FALSE(form.Item(QStringLiteral("FileCloseItem"))->isEnabled());
}

TEST(MiniProgram, ChildThatKeepsTheUserStaysOpenAndTheStatusTipShowsInTheFirstPanel)
{
    Mini::TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OpenList();
    Mini::TAnimalList *list = ActiveList(form);
    ASSERT_NE(list, nullptr);
    // Makes SaveEdits return false, which is how a child refuses to be closed.
    list->keepsUser = true;
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    // Gives a deferred deletion time to run. Without the wait, a window that had wrongly closed
    // could still be found below.
    QTest::qWait(20);
    EXPECT_EQ(ActiveList(form), list);
    EXPECT_TRUE(form.ListOpen);

    // Only the text before the line break is expected in the panel.
    QStatusTipEvent tip(QStringLiteral("Öppnar djurlistan\nandra raden"));
    QApplication::sendEvent(&form, &tip);
    EXPECT_EQ(form.StatusPanel(0)->text(), QStringLiteral("Öppnar djurlistan"));
    EXPECT_EQ(form.StatusPanel(1)->toolTip(), QStringLiteral("Vald besättning"));
    // The main window adds two panels, so index 2 is past the end and gives null.
    EXPECT_EQ(form.StatusPanel(2), nullptr);
}

TEST(MiniProgram, AWindowClosedJustBeforeTheProgramEndsGoesWhileTheFrameIsWhole)
{
    // Declared outside the block because the lambda writes to it while the form is being destroyed
    // at the block's end.
    bool frameWhole = false;
    {
        auto form = std::make_unique<Mini::TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        Mini::TAnimalList *list = ActiveList(*form);
        ASSERT_NE(list, nullptr);
        QWidget *frame = form.get();
        QObject::connect(list, &QObject::destroyed, [&frameWhole, frame] {
            // The cast follows the object's type at that moment. Once the TMainFrame destructor
            // has finished, only a QWidget is left and the cast gives null, so true means the list
            // went before that.
            frameWhole = qobject_cast<TMainFrame *>(frame) != nullptr;
        });
        // Closed, the window waits for its deletion; the program ends before an event
        // loop runs it.
        QTest::keyClick(form.get(), Qt::Key_F4, Qt::ControlModifier);
        // The flag falls when the window is deleted, not when it is closed.
        EXPECT_TRUE(form->ListOpen) << "the closed window still waits for its deletion";
    }
    EXPECT_TRUE(frameWhole) << "the window cleared its open flag in a frame already half gone";
}

// A suite installation whose programs talk to each other, in folders of the test's own.
class MiniProgramBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_oldHome = qgetenv("HOME");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // Each hex escape is one Latin-1 byte, for ö and ä. It ends where it does because the next
        // letter, k or g, is no hex digit; a letter from a to f there would be read as part of the
        // escape.
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        TestSupport::writeFile(m_data.filePath(QStringLiteral("tavo.ini")), "[Settings]\r\nBackupService=0\r\n");
        m_handler = std::make_unique<TZelTaVoMsgHandler>();
        ASSERT_TRUE(m_handler->ErrorText.isEmpty()) << m_handler->ErrorText.toStdString();
        ASSERT_FALSE(m_handler->MessagesDisabled);
        // The request helper asks the module in Dravell's place.
        m_handler->AppId = apDravell;
        // The global only borrows the handler; m_handler owns it.
        ZelTaVoMsgHandler = m_handler.get();
    }
    // GoogleTest also runs this after a failed assertion in SetUp, so every step must work when
    // the handler or the global was never set.
    void TearDown() override
    {
        // Cleared before the handler is deleted, so that the global never points to a dead object.
        ZelTaVoMsgHandler = nullptr;
        // Must happen here: members are destroyed in reverse order, so the temporary folders would
        // otherwise disappear before the handler.
        m_handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed again.
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Another program sends these requests; the answers, one line each.
    QStringList ask(const QStringList &commands)
    {
        // The helper inherits this process's environment, and with it the temporary runtime and
        // home folders.
        QProcess process;
        process.start(TestSupport::helperProgram(QStringLiteral("tavo_request_helper")),
                      QStringList{m_program.path(), QStringLiteral("1")} + commands);
        // An ASSERT cannot be used in a function that returns a value. If the start fails, the
        // process is not running, the wait below ends at once and the answer list is empty.
        EXPECT_TRUE(process.waitForStarted(5000));
        // This process is the one that answers, so its event loop must keep running; a blocking
        // wait would leave the helper without replies. After a timeout the list is short and the
        // caller's comparison fails.
        RunEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<TZelTaVoMsgHandler> m_handler;

private:
    QTemporaryDir m_runtime, m_home, m_program, m_data;
    QByteArray m_oldRuntime, m_oldHome;
};

TEST_F(MiniProgramBus, AnswersTheOtherProgramsThroughTheFrame)
{
    Mini::TMainForm form;
    ASSERT_TRUE(form.InstallProgramShell(std::make_unique<Mini::TShell>(form)));
    form.show();
    form.OpenList();
    ASSERT_TRUE(form.ListOpen);
    // The field is static and outlives each shell, so an earlier value could otherwise pass for
    // this test's result.
    Mini::TShell::openedHerd = 0;

    const QStringList answers =
        ask({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("new=654321"), QStringLiteral("8"),
             QStringLiteral("new=123456"), QStringLiteral("8"), QStringLiteral("current=123456"), QStringLiteral("11"),
             QStringLiteral("raw=5120")});
    // Nine arguments give six lines, since new= and current= only set the herd for the request
    // after them. Request 8 gives 4 for herd 654321, which ClientExists denies, and 1 for 123456,
    // which it knows.
    EXPECT_EQ(answers, (QStringList{QStringLiteral("ANSWER 1 1"), QStringLiteral("ANSWER 3 1"),
                                    QStringLiteral("ANSWER 8 4"), QStringLiteral("ANSWER 8 1"),
                                    QStringLiteral("ANSWER 11 1"), QStringLiteral("RAW 5120 1")}));
    // "May the windows close" closed the herd's list; the herd was opened on request.
    EXPECT_FALSE(form.ListOpen);
    EXPECT_EQ(Mini::TShell::openedHerd, 123456);
}
