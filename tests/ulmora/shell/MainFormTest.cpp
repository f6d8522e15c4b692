// Ulmora's main window: the menu state per program state, the tool masks, the status
// bar and the settings dialog, driven as the user drives them.
#include "UlmoraTestSupport.h"

#include "UlmMainForm.h"
#include "UlmOvrInstDlg.h"
#include "FdmUlmor.h"

#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "MainChildForm.h"
#include "NewCtrls.h"
#include "Ovrinst.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QMouseEvent>
#include <QTimer>

using namespace Ulmora;

namespace {

// The tests build the main form over the fixture's herd, change the program state, and then work
// the form through its actions and through mouse and key events. The menu and the status bar are
// brought up to date by explicit calls, so a test calls UpdateMenuState or ShowHerdInStatusBar
// after changing what they show. Modal dialogs and message boxes need their answer prepared before
// the event that opens them. The fixture's data module and globals are shared with the form, and
// tests that hook the form or a window into the data module unhook it at the end.
class MainWindow : public UlmoraHerdFixture {
protected:
    QStringList enabledItems(TMainForm &form)
    {
        QStringList on;
        // Names in RuledItems that the form has no item for are skipped, and the result is sorted
        // so that it can be compared with a fixed list.
        for (const QString &name : RuledItems())
            if (form.Item(name) && form.Item(name)->isEnabled())
                on << name;
        on.sort();
        return on;
    }
};

// A window of the work area that closes on a herd change.
class HerdWindow : public TMainChildForm {
public:
    explicit HerdWindow(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Besättningsfönster")) {}
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
};

TEST_F(MainWindow, MenuStateFollowsTheProgramState)
{
    TMainForm form(*globals);
    form.UpdateMenuState();
    // An open herd on a current common database: everything this version has.
    const QStringList openHerd{QStringLiteral("mimFileBackupAll"), QStringLiteral("mimFileBackupCommon"),
                               QStringLiteral("mimFileBackupCurrent"),
                               QStringLiteral("mimFileBesUpp"),    QStringLiteral("mimFileBesVal"),
                               QStringLiteral("mimFileDVImport"),
                               QStringLiteral("mimFileNyBes"),     QStringLiteral("mimFilePrint"),
                               QStringLiteral("mimFileRestoreCurrent"),
                               QStringLiteral("mimFileTabortBes"),
                               QStringLiteral("mimFuncExport"),    QStringLiteral("mimFuncImport"),
                               QStringLiteral("mimFuncManSysInstImport"),
                               QStringLiteral("mimFuncUpdate"),    QStringLiteral("mimFuncUppdManSysFodId"),
                               QStringLiteral("mimRegVardCleanup"),
                               QStringLiteral("mimSetupKomm"),     QStringLiteral("mimSetupProf"),
                               QStringLiteral("mimSetupTjmNr"),
                               QStringLiteral("mimShowError"),     QStringLiteral("mimShowHamtDvUppg"),
                               QStringLiteral("mimShowOkNotTransfered"), QStringLiteral("mimShowStatistics"),
                               QStringLiteral("mimShowTransfered"), QStringLiteral("tbnExport"),
                               QStringLiteral("tbnImport"), QStringLiteral("tbnKorrHand"),
                               QStringLiteral("tbnPrint"),
                               QStringLiteral("tbnStatistics"),    QStringLiteral("tbnUpdate")};
    EXPECT_EQ(enabledItems(form), openHerd);
    // These two are enabled as well but missing from the list above, as RuledItems does not name
    // them; they are therefore checked one by one.
    EXPECT_TRUE(form.Item(QStringLiteral("mimSetupOvrInst"))->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("mimFileRestoreCommon"))->isEnabled());

    // No herd: only the common database's items.
    suite.db->CloseHerdDb();
    // Closing the database and clearing the number go together here; the menu state is then
    // computed for no herd at all.
    globals->Herd = 0;
    form.UpdateMenuState();
    EXPECT_EQ(enabledItems(form), (QStringList{QStringLiteral("mimFileBackupAll"), QStringLiteral("mimFileBackupCommon"),
                                                QStringLiteral("mimFileNyBes"), QStringLiteral("mimFileRestoreCurrent")}));

    // An outdated common database: nothing of the herds.
    globals->Herd = Herd;
    // The herd number is set again, yet the outdated flag alone must be enough to switch off all
    // the ruled items.
    suite.db->CommonDbOutdated = true;
    form.UpdateMenuState();
    EXPECT_EQ(enabledItems(form), QStringList{});
    // Restoring the common data is how an outdated one is mended.
    EXPECT_TRUE(form.Item(QStringLiteral("mimFileRestoreCommon"))->isEnabled());
    suite.db->CommonDbOutdated = false;

    // A window open: the window items.
    form.AddChildWindow(new HerdWindow(form));
    form.UpdateMenuState();
    EXPECT_TRUE(form.Item(QStringLiteral("mimFileClose"))->isEnabled());
    EXPECT_TRUE(form.Item(QStringLiteral("mimWindowCascade"))->isEnabled());
    EXPECT_TRUE(form.CloseTaggedChildren());
    // Lets the events left over from closing run before the list of windows is examined.
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    // The window items follow the open windows only when the state is computed again.
    form.UpdateMenuState();
    EXPECT_FALSE(form.Item(QStringLiteral("mimFileClose"))->isEnabled());
}

TEST_F(MainWindow, ShortcutsAreUnambiguous)
{
    TMainForm form(*globals);
    QMap<QString, QStringList> byKey;
    // Qt triggers neither action when two enabled ones share a shortcut in the same window, so
    // each key is collected with the names of all actions that use it. More than one name under a
    // key fails the test and prints them.
    for (QAction *action : form.findChildren<QAction *>())
        if (!action->shortcut().isEmpty())
            byKey[action->shortcut().toString()] << action->objectName();
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(u',').toStdString();
    EXPECT_EQ(form.Item(QStringLiteral("mimFilePrint"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_TRUE(form.Item(QStringLiteral("mimFuncUpdate"))->shortcut().isEmpty());
    EXPECT_EQ(form.Item(QStringLiteral("mimEditEdit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis));
}

// F1 in the running main window opens the contents' context: one F1 in the window.
TEST_F(MainWindow, F1OpensTheHelpOfTheMainWindow)
{
    TMainForm form(*globals);
    form.show();
    // Makes the form the active window so that a widget in it can hold the focus; the key goes to
    // that widget, as a real key press would, or to the form if there is none.
    QApplication::setActiveWindow(&form);
    Help::SetHelpFile(QStringLiteral("Ulmora.chm"));
    // The viewer is shared, so the last call is emptied first; otherwise an earlier one could pass
    // for the answer to this F1.
    Help::Viewer().lastCall = {};
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F1);
    EXPECT_EQ(Help::Viewer().lastCall.command, HH_HELP_CONTEXT);
    EXPECT_EQ(Help::Viewer().lastCall.data, QStringLiteral("1"));
    Help::Viewer().SoftShutDown();
}

TEST_F(MainWindow, ToolMasksAndStatusButtons)
{
    TMainForm form(*globals);
    form.show();
    // Bits 0, 2 and 6 are set, so the loop expects tbnNew, tbnEdit and tbnRefresh to show and the
    // other four to be hidden.
    form.SetEditTools(0b1000101);
    const char *tools[7] = {"tbnNew", "tbnDelete", "tbnEdit", "tbnSave", "tbnCancel", "tbnClear", "tbnRefresh"};
    for (int bit = 0; bit < 7; ++bit)
        EXPECT_EQ(form.Item(QString::fromLatin1(tools[bit]))->isVisible(), bool(0b1000101 & (1 << bit))) << tools[bit];
    // The separator belongs to the tools: it shows while the mask has a bit set and goes when the
    // mask is 0.
    EXPECT_TRUE(form.Item(QStringLiteral("tbnSepShowTools"))->isVisible());
    form.SetEditTools(0);
    EXPECT_FALSE(form.Item(QStringLiteral("tbnSepShowTools"))->isVisible());

    // Bits 1 and 3 are set and bit 2 is clear, so the error and transferred buttons show and the
    // one between them does not.
    form.SetShowTools(0b1010);
    EXPECT_TRUE(form.Item(QStringLiteral("tbnError"))->isVisible());
    EXPECT_FALSE(form.Item(QStringLiteral("tbnOkNotTransfered"))->isVisible());
    EXPECT_TRUE(form.Item(QStringLiteral("tbnTransfered"))->isVisible());

    // The first argument is a record's status and not the button code; the second says whether the
    // menu item is to follow the button.
    form.SyncStatButtons(0, true); // transferred: code 3
    EXPECT_TRUE(form.Item(QStringLiteral("tbnTransfered"))->isChecked());
    EXPECT_TRUE(form.Item(QStringLiteral("mimShowTransfered"))->isChecked());
    EXPECT_FALSE(form.Item(QStringLiteral("tbnError"))->isChecked());
    form.SyncStatButtons(2, false); // erroneous: code 1, the menu left as it was
    EXPECT_TRUE(form.Item(QStringLiteral("tbnError"))->isChecked());
    EXPECT_TRUE(form.Item(QStringLiteral("mimShowTransfered"))->isChecked());
    // A status of -1 stands for no button: the one checked before stays checked, even when the
    // menu is to follow.
    form.SyncStatButtons(-1, true);
    EXPECT_TRUE(form.Item(QStringLiteral("tbnError"))->isChecked());
}

TEST_F(MainWindow, TheToolBarShowsEveryToolInTheDefaultWindowAndOnTheSmallScreen)
{
    TMainForm form(*globals);
    form.show();
    const QSize defaultSize = form.DefaultSize();
    EXPECT_LE(defaultSize.width(), 1366);
    EXPECT_LE(defaultSize.height(), 768);
    const QStringList commands{"tbnClose",  "tbnPrint",  "tbnKorrHand", "tbnStatistics",
                               "tbnImport", "tbnUpdate", "tbnExport"};
    const QStringList recordTools{"tbnDelete", "tbnSave", "tbnCancel", "tbnError", "tbnOkNotTransfered", "tbnTransfered"};
    // Nothing hides behind the tool bars' extension buttons: the default window, and the
    // window maximised on a screen of 1366 by 768 with the correction window's tools.
    for (const QSize size : {defaultSize, QSize(1366, 700)}) {
        form.resize(size);
        // 26 is binary 11010, bits 1, 3 and 4, which are tbnDelete, tbnSave and tbnCancel in the
        // order of the mask test above. 15 sets the four lowest bits of the other mask and brings
        // out the three status buttons.
        form.SetEditTools(26);
        form.SetShowTools(15);
        // The tool bars are laid out when events run; before that the buttons would still have the
        // places of the previous size.
        QApplication::processEvents();
        for (QToolBar *bar : form.findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (commands.contains(action->objectName()) || recordTools.contains(action->objectName())) {
                    // The button is asked and not the action: a tool bar that is too narrow hides
                    // the button behind its extension, while the action still calls itself
                    // visible.
                    EXPECT_TRUE(bar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
                }
            }
        }
        EXPECT_TRUE(form.Navigator()->isVisible());
    }
}

TEST_F(MainWindow, AClickOnTheDisabledWindowBeeps)
{
    TMainForm form(*globals);
    form.show();
    QWidget *bar = form.ToolBar();
    // While a long task runs: each button pressed on the window beeps once.
    form.SetMainEnabled(false);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(bar, button, {}, QPoint(5, 5));
    QTest::mouseClick(form.statusBar(), Qt::LeftButton, {}, QPoint(5, 5));
    // Three buttons on the tool bar and one click on the status bar make four.
    EXPECT_EQ(form.DisabledClickBeeps(), 4);
    // Afterwards clicks do what they do, without a sound.
    form.SetMainEnabled(true);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 5));
    // Still four, so the click on the enabled window added nothing.
    EXPECT_EQ(form.DisabledClickBeeps(), 4);
}

TEST_F(MainWindow, HerdInTheStatusBarAndItsDoubleClick)
{
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET BEBESNAMN = 'Ekgården'"));
    TMainForm form(*globals);
    form.show();
    form.ShowHerdInStatusBar();
    // The panel joins the herd text and the herd's name with a blank.
    EXPECT_EQ(form.StatusPanel(1)->text(), QStringLiteral("SE-123456 Ekgården"));

    bool pickShown = false;
    QTimer user;
    // The double click opens a modal dialog and does not return until it is closed, so a repeating
    // timer has to be running beforehand. It notes whether the dialog is the herd picker and
    // closes it; without it the test would wait for ever.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto *modal = QApplication::activeModalWidget()) {
            pickShown = modal->inherits("TBesPickDlg");
            modal->close();
        }
    });
    user.start(20);
    // A press inside the herd panel, then the double click.
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, form.StatusPanel(1)->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.StatusPanel(1), &press);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, form.StatusPanel(1)->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.StatusPanel(1), &twice);
    // Stopped as soon as the double click has returned, so that it closes no later dialog.
    user.stop();
    EXPECT_TRUE(pickShown);
    // Closing the picker without a choice keeps the current herd.
    EXPECT_EQ(globals->Herd, Herd);

    globals->Herd = 0;
    form.ShowHerdInStatusBar();
    EXPECT_EQ(form.StatusPanel(1)->text(), QString());
}

TEST_F(MainWindow, OtherSettingsDialogWritesOnlyOnOk)
{
    const QString ini = globals->IniFileName();
    {
        // The first dialog lives in its own block and is gone before the second one is built,
        // which starts again from the stored settings.
        Ulmora::TOvrInstDlg dialog(*globals);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Övrigt inställningar "));
        EXPECT_TRUE(dialog.chbHints->isChecked());
        QTest::mouseClick(dialog.chbHints, Qt::LeftButton);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        // Cancel must leave the key out of the file altogether; looking only at the value could
        // not tell a missing key from a written default.
        EXPECT_FALSE(IniFile(ini).ValueExists(QStringLiteral("Övrigt"), QStringLiteral("Hints")));
    }
    Ulmora::TOvrInstDlg dialog(*globals);
    // The box is checked again in the new dialog, because the cancelled change was not kept, so
    // one click turns the hints off.
    QTest::mouseClick(dialog.chbHints, Qt::LeftButton);
    QTest::mouseClick(dialog.chbBackupService, Qt::LeftButton);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The default given is true, so a key that was not written would read as true and fail.
    EXPECT_FALSE(IniFile(ini).ReadBool(QStringLiteral("Övrigt"), QStringLiteral("Hints"), true));
    EXPECT_FALSE(ApplicationShowHint());
    EXPECT_TRUE(tavo->GetBackupServiceEnabled());
    // The hint setting belongs to the whole application and not to this dialog, so it is turned on
    // again for the tests that follow.
    SetApplicationShowHint(true);
}

TEST(MainWindowTexts, NoRecordsMessage)
{
    // The words stand in the order given, with "eller" before the last and commas between the
    // earlier ones. Two words need no comma and a single word stands alone.
    EXPECT_EQ(NoRecordsText({StatusWord(2), StatusWord(3)}), QStringLiteral("Det finns inga felaktiga eller kompletta poster!"));
    EXPECT_EQ(NoRecordsText({StatusWord(2), StatusWord(3), StatusWord(0)}),
              QStringLiteral("Det finns inga felaktiga, kompletta eller överförda poster!"));
    EXPECT_EQ(NoRecordsText({StatusWord(0)}), QStringLiteral("Det finns inga överförda poster!"));
}

TEST(MainWindowTexts, FirstActivationHerdStep)
{
    // In these cases a first argument of 0 asks for a new herd whatever the rest says. Otherwise a
    // false second argument leads to the picker, even with a single herd. When it is true, the
    // third argument decides: with 2 and 0 the picker opens, with 2 and 1 nothing happens, and
    // with 1 and 0 nothing is needed either.
    EXPECT_EQ(FirstActivationHerdStep(0, false, 0), TFirstHerdStep::NewHerd);
    EXPECT_EQ(FirstActivationHerdStep(2, true, 1), TFirstHerdStep::None);
    EXPECT_EQ(FirstActivationHerdStep(2, true, 0), TFirstHerdStep::PickHerd);
    EXPECT_EQ(FirstActivationHerdStep(1, true, 0), TFirstHerdStep::None);
    EXPECT_EQ(FirstActivationHerdStep(1, false, 1), TFirstHerdStep::PickHerd);
}

} // namespace

namespace {

// Has no data and no tools, so the tiling test deals with nothing but the windows' places.
class PlainWindow : public TMainChildForm {
public:
    explicit PlainWindow(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Fönster")) {}
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
};

TEST_F(MainWindow, WindowsTileStackedAndSideBySide)
{
    TMainForm form(*globals);
    form.resize(800, 600);
    form.show();
    QMdiSubWindow *a = form.AddChildWindow(new PlainWindow(form));
    QMdiSubWindow *b = form.AddChildWindow(new PlainWindow(form));
    // Must come after the windows are added: the window items are enabled only when a window is
    // open, and a disabled action would ignore the trigger.
    form.UpdateMenuState();
    form.Item(QStringLiteral("mimWindowTileVertical"))->trigger();
    EXPECT_EQ(a->geometry().top(), b->geometry().top());
    // QRect::right() is the last column inside the window. Windows that touch, one covering
    // columns 0 to 399 and the next starting at 400, give 399 < 401. The window added first has to
    // be the left one.
    EXPECT_LT(a->geometry().right(), b->geometry().left() + 1);
    form.Item(QStringLiteral("mimWindowTileHorizontal"))->trigger();
    EXPECT_EQ(a->geometry().left(), b->geometry().left());
    // The same rule turned on its side, with bottom() as the last row inside the upper window.
    EXPECT_LT(a->geometry().bottom(), b->geometry().top() + 1);
}

} // namespace

namespace {

TEST_F(MainWindow, ComingBackReadsTheHerdTablesAgainOnceStarted)
{
    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    // Opened before the insert, so the data set holds no animal until something makes it read the
    // table again.
    dmu->uteHarst->open();
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV) VALUES ('SE', 123456, 1, 2, 2020, 'A')"));
    form.AppActivate(); // still starting: nothing is read
    EXPECT_EQ(dmu->uteHarst->recordCount(), 0);
    // Stands for the end of the start-up; from here on, activating the application reads the
    // tables again.
    form.FirstActivation = false;
    form.AppActivate(); // another program added an animal meanwhile
    EXPECT_EQ(dmu->uteHarst->recordCount(), 1);
    form.SetDataModule(nullptr);
}

} // namespace

namespace {

// Both a child window and the correction window. It passes the data set it was given to the
// navigator and counts how often its edit fields are cleared. It does not own the data set and
// only keeps the pointer.
class ImportRowsWindow : public TMainChildForm, public ICorrectionWindow {
public:
    ImportRowsWindow(TMainFrame &frame, DataSet *rows) : TMainChildForm(frame, QStringLiteral("Korrigering")), m_rows(rows) {}
    DataSet *NavDataSet() const override { return m_rows; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0b11; }
    void ShowCurrentRecord() override {}
    void BeforeLeaveRecord(bool) override {}
    void ClearEditFields() override { ++cleared; }
    int cleared = 0;

private:
    DataSet *m_rows;
};

TEST_F(MainWindow, DeletingAnImportRowAsksOnce)
{
    // Two rows, so that deleting one can be told from emptying the table.
    exec(QStringLiteral("INSERT INTO um_impink (KDHANDTYP, KDFELSTAT, DAHAND) VALUES (2, 2, '2024-01-01'), (2, 2, '2024-01-02')"));
    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    // The data module asks the form which data set the navigator is working on.
    dmu->NavigatorSource = [&form] { return form.NavigatorSource(); };
    form.show();
    dmu->uteImpInk->open();
    auto *window = new ImportRowsWindow(form, dmu->uteImpInk);
    dmu->CorrectionWindow = window;
    form.AddChildWindow(window);
    // Activation is called directly and does not depend on the window system giving the focus; the
    // form then takes the window's rows as its navigator source, and the assertion below makes
    // sure of it.
    window->ChildActivate(window);
    ASSERT_EQ(form.NavigatorSource(), dmu->uteImpInk);

    // The answer is laid ready before the trigger, since the question comes up while the trigger
    // is still running.
    boxes.answer(Host::IdCancel);
    form.Item(QStringLiteral("mimEditDelete"))->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Radera post?")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impink")).toInt(), 2);
    // Empties the recorded texts, so the next comparison sees only the questions of the second
    // try. Two questions for one deletion would give a list of two and fail.
    boxes.clear();
    boxes.answer(Host::IdOk);
    form.Item(QStringLiteral("mimEditDelete"))->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Radera post?")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_impink")).toInt(), 1);
    // One clearing over both tries: the confirmed deletion emptied the edit fields and the
    // cancelled one left them alone.
    EXPECT_EQ(window->cleared, 1);
    // The data module belongs to the fixture and outlives the form and its window, so both
    // pointers are taken back before the form is destroyed.
    dmu->CorrectionWindow = nullptr;
    form.SetDataModule(nullptr);
}

} // namespace
