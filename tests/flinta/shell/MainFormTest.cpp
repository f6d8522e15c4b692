// Flinta's main window driven as a user does: tool buttons follow their menu items, a
// double click on the herd panel offers the herd choice, and the module items follow the
// suite's message switch.
#include "FlintaProgramTestSupport.h"

#include "Bespick.h"
#include "Data.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "LumoHtmlHelp.h"
#include "Main.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Flinta;

namespace {

// Starts the program in the fixture's temporary folders and drives the main window with mouse and
// key events. Each test calls start() once, with or without a herd, and then looks at the menu
// items, tool buttons and status panels that result. Dialogs opened on the way are answered by a
// TestUser, whose timer runs inside the dialog's own event loop.
class FlintaMainFormTest : public FlintaProgramFixture {
protected:
    // The order matters: Run() provides the database object that the herd is added to, and the
    // herd is registered before the main window and data module are made. Failures are noted with
    // EXPECT, since a method that returns a reference cannot use ASSERT.
    TMainForm &start(bool withHerd)
    {
        startup = std::make_unique<TFlintaStartup>(QStringList());
        EXPECT_TRUE(startup->Run()) << boxes.texts().join(u'|').toStdString();
        if (withHerd) {
            EXPECT_TRUE(AddBesSQLDatabase(*startup->Db(), 7, 123456, true, false, false, false, false, false, QString(), true));
        }
        TMainForm &form = startup->CreateMainWindow();
        startup->CreateDataModule();
        if (withHerd) {
            EXPECT_TRUE(form.SelectHerd(QStringLiteral("123456"), false));
        }
        // Cleared before the window is shown, so that activating it does not start the herd choice
        // of a first activation.
        form.FirstActivation = false;
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    std::unique_ptr<TFlintaStartup> startup;
};

TEST_F(FlintaMainFormTest, ToolButtonsFollowTheirItemsAndTheHerdPanelOffersTheChoice)
{
    TMainForm &form = start(true);
    const auto button = [&](const char *name) { return form.findChild<QToolButton *>(QString::fromLatin1(name)); };
    ASSERT_NE(button("GrpBtn"), nullptr);
    EXPECT_TRUE(button("GrpBtn")->isEnabled());
    EXPECT_FALSE(button("CloseBtn")->isEnabled()); // no window open
    EXPECT_TRUE(button("VmhBtn")->isEnabled());    // shares its item, enabled with a herd open
    EXPECT_FALSE(button("FindBtn")->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("FileBackupCurrentItem"))->isEnabled());
    // Nine characters are exactly the length of SE-123456; what the panel shows after them is left
    // out of the comparison.
    EXPECT_EQ(form.StatusPanel(1)->text().left(9), QStringLiteral("SE-123456"));
    EXPECT_EQ(form.Item(QStringLiteral("FilePrintItem"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_EQ(form.Item(QStringLiteral("FileExitAllItem"))->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));

    int picks = 0;
    bool cancelEnabled = false;
    TestUser user([&](QWidget *window) {
        if (auto *dialog = qobject_cast<TBesPickDlg *>(window)) {
            ++picks;
            // Read before the click, because the click ends the dialog.
            cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
            QTest::mouseClick(dialog->Buttons.CancelBtn, Qt::LeftButton);
        }
    });
    // The count is checked straight after these calls, so the dialog must open and close within
    // them. One pick in total means that the single click before the double click opens nothing.
    QLabel *herdPanel = form.StatusPanel(1);
    QTest::mousePress(herdPanel, Qt::LeftButton);
    QTest::mouseRelease(herdPanel, Qt::LeftButton);
    QTest::mouseDClick(herdPanel, Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(cancelEnabled);
    // Leaving the choice with cancel keeps the herd that was open.
    EXPECT_EQ(startup->Settings()->Herd, QStringLiteral("123456"));
}

// F1 in the running main window opens the contents' context: one F1 in the window.
TEST_F(FlintaMainFormTest, F1OpensTheHelpOfTheMainWindow)
{
    TMainForm &form = start(true);
    Help::SetHelpFile(QStringLiteral("Flinta.chm"));
    // Emptied so that the values checked below can only come from this key press.
    Help::Viewer().lastCall = {};
    QApplication::setActiveWindow(&form);
    // The key goes to the widget with focus, as it would for a user, or to the form when nothing
    // has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
    EXPECT_EQ(Help::Viewer().lastCall.command, HH_HELP_CONTEXT);
    EXPECT_EQ(Help::Viewer().lastCall.data, QStringLiteral("1"));
    Help::Viewer().SoftShutDown();
}

TEST_F(FlintaMainFormTest, TheModuleItemsFollowTheMessageSwitch)
{
    // Must be written before start(), so that the switch is in place when the program starts.
    TestSupport::writeFile(dataFile(QStringLiteral("tavo.ini")), "[Debug]\r\nDisableMessages=1\r\n");
    TMainForm &form = start(false);
    for (const char *name : {"ModuleFerboItem", "ModuleUlmoratItem", "ModuleDravellItem"})
        EXPECT_FALSE(form.Item(QString::fromLatin1(name))->isEnabled()) << name;
    // No herd is registered in this test, so there is none to choose, while making a new one stays
    // possible.
    EXPECT_FALSE(form.Item(QStringLiteral("FileBesValItem"))->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("FileNyBesItem"))->isEnabled());
    EXPECT_TRUE(form.PanelBackground()->isVisible());
}

} // namespace
