// Ferbo's program on a temporary installation: the start-up, the main window's enabling
// rules, the reporter asked once per run, the status line, the answers to another
// program's requests and exit-all.
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FerboProgram.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "MainChildForm.h"
#include "Bespick.h"
#include "MenuKeys.h"
#include "Besupp.h"
#include "Nybes.h"
#include "ProgramStartup.h"
#include "PCntrDlg.h"
#include "Sandgr.h"
#include "SourceTree.h"
#include "DbDef.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "SysHelpers.h"
#include "TavoMsgh.h"
#include "TestSupport.h"
#include "inrapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QComboBox>
#include <QMdiArea>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Ferbo runs inside the test process, on four temporary folders for home, runtime files, program
// and data. The environment variables are therefore changed for the whole process and have to be
// put back after each test.
class FerboProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values are saved before they are overwritten, because TearDown restores them
        // from these members.
        m_oldHome = qgetenv("HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // The chain of settings starts here: tavoinst.ini in the program folder names the data
        // folder, and tavo.ini lies there. The section name is written in single bytes, 0xF6 for ö
        // and 0xE4 for ä.
        TestSupport::writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                               "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n");
        TestSupport::writeFile(m_data.filePath(QStringLiteral("tavo.ini")), "[Settings]\r\nBackupService=0\r\n");
        for (const QFileInfo &script : QDir(SourceTreePath(QStringLiteral("sql"))).entryInfoList({QStringLiteral("*.sql")}))
            QFile::copy(script.filePath(), m_program.filePath(script.fileName()));
    }
    void TearDown() override
    {
        // A test that stopped early can leave a helper running. It is killed here, with a limit of
        // five seconds on the wait.
        for (QProcess *p : {&m_helper, &m_flinta})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // The program goes first, while the overridden folder and the environment still point to
        // the temporary installation. Left to the member destructors it would outlive the
        // temporary folders, which are declared after it.
        program.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (m_oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Starts Ferbo in this process, with the herd SE-012345 registered and open.
    void start(bool withHerd = true)
    {
        program = std::make_unique<Ferbo::TFerboProgram>(QStringList());
        // A failed start explains itself in message boxes, which the recorder keeps, so their
        // texts are printed with the failure.
        ASSERT_TRUE(program->Start()) << boxes.texts().join(u'|').toStdString();
        form = program->MainForm();
        form->ShowSplash = false;
        program->Startup().Tavo()->ShowTextList = nullptr; // no release notes in the tests
        if (withHerd) {
            // Registering the herd and making it the current one are two steps. Tests that need an
            // installation without herds pass false and skip both.
            ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 12345, true, true, false, false, false, false,
                                          QString(), true));
            ASSERT_TRUE(form->SelectHerd(QStringLiteral("12345"), false));
        }
    }
    // Menu items and tool bar buttons are both found by name here, so one helper serves both.
    QAction *item(const char *name) { return form->Item(QLatin1String(name)); }

    // Runs the event loop until the process ends or the time is up.
    static bool finish(QProcess &p, int limitMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        // Ferbo lives in this process and has to answer the one being waited for. Waiting without
        // running events would leave both sides waiting for each other, so the loop gives each
        // about 20 ms in turn.
        while (p.state() != QProcess::NotRunning && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        // False means that the time ran out. The process is then still running and is left for
        // TearDown to kill.
        return p.state() == QProcess::NotRunning;
    }
    QProcessEnvironment environment() const
    {
        // Child processes get the same home and runtime folders as this process, which lets them
        // find the Ferbo running here, and the offscreen platform, so that they need no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Another program of the suite sends the requests to Ferbo; its answers, one per request.
    QStringList ask(const QStringList &commands)
    {
        m_helper.setProcessEnvironment(environment());
        // The helper gets the program folder and the module number it appears as, then the
        // commands in order. A command such as "new=54321" only sets a value for later requests
        // and gives no answer line.
        m_helper.start(TestSupport::helperProgram(QStringLiteral("tavo_request_helper")),
                       QStringList{m_program.path(), QString::number(apUlmorat), QStringLiteral("target=1")} + commands);
        // An ASSERT cannot be used in a function that returns a value, so a helper that hangs is
        // reported and the output so far is still returned.
        EXPECT_TRUE(finish(m_helper));
        return QString::fromUtf8(m_helper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Declared first and so destroyed last: the recorder is there for as long as the program can
    // show a message.
    TestSupport::MessageBoxRecorder boxes;
    std::unique_ptr<Ferbo::TFerboProgram> program;
    // Not owned: it points to the program's main form and is invalid once program is reset.
    Ferbo::TMainForm *form = nullptr;
    QTemporaryDir m_home, m_runtime, m_program, m_data;
    QByteArray m_oldHome, m_oldRuntime;
    QProcess m_helper, m_flinta;
};

// A registration window of the test's own, standing in for the real one.
class RegistrationDouble : public TMainChildForm, public Ferbo::IRegistreringDlg {
public:
    explicit RegistrationDouble(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Registrering")) {}
    int Kind() const override { return Ferbo::ckRegistrering; }
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    // The key is only recorded, so that a test can compare it with the settings.
    void SetTabKey(int keyCode) override { tabKey = keyCode; }
    void FormActivate() override { ++activations; }
    // Minus one means that SetTabKey has not been called.
    int tabKey = -1;
    int activations = 0;
};

// Answers the next modal dialog of the given class with the action, once it shows: a
// timer looks for it while the code under test runs its own event loops.
template <typename Dialog>
void whenShown(std::function<void(Dialog &)> action, bool *seen = nullptr, int limitMs = 5000)
{
    // The function returns before the dialog opens, so timer and clock live on the heap and are
    // released by the handler itself. What seen points to has to live until the dialog has come or
    // the limit is past.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, seen, limitMs] {
        // The cast gives null both when nothing is modal and when the modal widget is of another
        // class, so a different dialog is left alone. With QDialog as the class, any dialog
        // matches.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < limitMs) return;
        // The timer is stopped before the action runs, since the action may run events and would
        // otherwise be entered again. It is deleted later because its own signal is still being
        // handled.
        timer->stop();
        timer->deleteLater();
        delete clock;
        // The limit passed without the dialog: seen keeps its value and the action is not run.
        if (!dialog) return;
        if (seen) *seen = true;
        action(*dialog);
    });
    timer->start();
}

TEST_F(FerboProgramFixture, MenusWithAnOutdatedCommonDatabase)
{
    start();
    // The states are worked out when this is called, so the test calls it after each change and
    // before it looks at the items.
    form->UpdateMenuItems();
    for (const char *on : {"FileBesUppItem", "FileBackupCurrentItem", "RegGrpItem", "FileNyBesItem", "FileBesValItem",
                           "RegVisaJournalItem", "RegAndraJournalItem", "InstJournalFilterItem", "InstNummerserierItem",
                           "FileLevMottItem", "VisaJournalBtn", "AndraJournalBtn", "FileExportItem", "ExportBtn",
                           "FilePrintItem", "PrintBtn"})
        EXPECT_TRUE(item(on)->isEnabled()) << on;
    EXPECT_TRUE(item("RegRegJournalItem")->isEnabled());

    // The flag is set by hand in place of a really outdated database. The herd stays open, so the
    // items that go off do so because of the flag alone.
    program->Startup().Db()->CommonDbOutdated = true;
    form->UpdateMenuItems();
    for (const char *off : {"FileBesValItem", "FileTabortBesItem", "FileBesUppItem", "FileBackupCurrentItem",
                            "FileBackupCommonItem", "FileBackupAllItem", "FileRestoreCurrentItem", "RegGrpItem",
                            "FileNyBesItem", "FilePrintItem", "GrpBtn", "RegVisaJournalItem", "RegAndraJournalItem",
                            "InstNummerserierItem", "FileLevMottItem"})
        EXPECT_FALSE(item(off)->isEnabled()) << off;
    // Of the backup and restore items checked here, restoring the common database is the only one
    // that stays on.
    EXPECT_TRUE(item("FileRestoreCommonItem")->isEnabled());
    EXPECT_TRUE(item("FileExitItem")->isEnabled());
}

// "Skrivar&inställning..." chosen from the open "&Arkiv" menu: the printer's set-up, or
// where the machine has no printer, a word that says so instead of nothing at all.
TEST_F(FerboProgramFixture, PrinterSetupIsChosenFromTheFileMenu)
{
    start();
    form->show();
    form->UpdateMenuItems();
    ASSERT_TRUE(item("FilePrintSetupItem")->isEnabled());
    bool dialogShown = false;
    // Armed before the menu is used, because a modal dialog keeps the call below from returning
    // until somebody closes it.
    QTimer::singleShot(50, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    // Messages from the start are dropped, so that the list compared below holds only what the
    // menu item said.
    boxes.clear();
    ASSERT_TRUE(TestSupport::chooseMenuItem(form, Qt::Key_A, Qt::Key_I));
    QApplication::processEvents();
    // The outcome depends on the machine the test runs on, so each case has its own expectation.
    if (QPrinterInfo::availablePrinters().isEmpty())
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ingen skrivare är installerad!")});
    else
        EXPECT_TRUE(dialogShown);
}

// F1 in the running main window opens the contents' context: one F1 in the window.
TEST_F(FerboProgramFixture, F1OpensTheHelpOfTheMainWindow)
{
    start();
    form->show();
    QApplication::setActiveWindow(form);
    Help::SetHelpFile(QStringLiteral("Ferbo.chm"));
    // The recorded call is emptied, so that what is found afterwards comes from this key press.
    Help::Viewer().lastCall = {};
    // The key goes to the widget with the focus, as a real one would, and to the form itself when
    // nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F1);
    EXPECT_EQ(Help::Viewer().lastCall.command, HH_HELP_CONTEXT);
    EXPECT_EQ(Help::Viewer().lastCall.data, QStringLiteral("1"));
    Help::Viewer().SoftShutDown();
}

TEST_F(FerboProgramFixture, ReporterIsAskedOncePerRun)
{
    start();
    int made = 0;
    // The main form makes the registration window through this function, so replacing it both
    // avoids the real window and counts how often one is made.
    form->CreateRegistreringDlg = [&made](Ferbo::TMainForm &main) -> TMainChildForm * {
        ++made;
        return new RegistrationDouble(main);
    };
    form->UpdateMenuItems();
    ASSERT_TRUE(item("RegRegJournalItem")->isEnabled());

    // Cancelling the reporter opens nothing.
    bool asked = false;
    // Each answer is armed before the trigger, because trigger does not return while the reporter
    // dialog is open.
    whenShown<TInRappDlg>([](TInRappDlg &d) { QTest::mouseClick(d.bbnCancel, Qt::LeftButton); }, &asked);
    item("RegRegJournalItem")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(made, 0);
    // The name stays empty after a cancel, which is why the next trigger asks again.
    EXPECT_TRUE(form->Reporter.isEmpty());

    asked = false;
    whenShown<TInRappDlg>([](TInRappDlg &d) {
        QTest::keyClicks(d.edtBeInrapp, QStringLiteral("Anna"));
        QTest::mouseClick(d.bbnOk, Qt::LeftButton);
    }, &asked);
    item("RegRegJournalItem")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(form->Reporter, QStringLiteral("Anna"));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(form->IsRegistreringOpen());

    // Open: it comes to the front, no second one.
    item("RegRegJournalItem")->trigger();
    // The count is still 1, so the window that was open has been used again.
    EXPECT_EQ(made, 1);

    // Closed and opened again: no question this time.
    form->CloseAllChildren();
    EXPECT_FALSE(form->IsRegistreringOpen());
    asked = false;
    // The limit is short because no dialog is expected. Should one come all the same, it is
    // rejected and noted, so the test fails instead of hanging.
    whenShown<TInRappDlg>([](TInRappDlg &d) { d.reject(); }, &asked, 300);
    item("RegRegJournalItem")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    // Closing really ended the first window: opening again made a second one, while the reporter's
    // name was kept.
    EXPECT_EQ(made, 2);
    form->CloseAllChildren();
}

TEST_F(FerboProgramFixture, FirstActivationWithoutAnyHerdAsksForANewOneWithoutCancel)
{
    start(false);
    bool newHerdAsked = false, cancelEnabled = true, herdDataShown = false;
    // The answer is queued before the activation, since the question comes in the middle of it.
    boxes.answer(Host::IdNo); // no opening balance
    // FormActivate opens two dialogs one after the other and returns only when both are done. One
    // repeating timer therefore plays the user for both, telling them apart by class.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The flag keeps later ticks from filling in the same dialog again.
        if (auto *dialog = qobject_cast<TNyBesDlg *>(modal); dialog && !newHerdAsked) {
            newHerdAsked = true;
            cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
            // If the dialog accepted this, it would close and the typing below would register no
            // herd.
            dialog->reject(); // Escape: refused while there is no herd at all
            QTest::keyClicks(dialog->edtIdFor, QStringLiteral("07"));
            QTest::keyClicks(dialog->edtIdBes, QStringLiteral("123456"));
            dialog->chkKdMjolkPr->setChecked(true);
            dialog->chkKontroll->setChecked(true);
            QTest::mouseClick(dialog->Buttons.OKBtn, Qt::LeftButton);
        } else if (auto *herdData = qobject_cast<TBesUppDlg *>(modal)) {
            herdDataShown = true;
            herdData->reject();
        }
    });
    user.start(20);
    form->FormActivate();
    user.stop();
    EXPECT_TRUE(newHerdAsked);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(herdDataShown);
    EXPECT_FALSE(form->FirstActivation);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(program->Globals()->Herd, QStringLiteral("123456"));
    EXPECT_TRUE(program->Startup().Db()->HerdDbConnected());
    EXPECT_TRUE(item("RegGrpItem")->isEnabled());
    // The number has six digits already, so it is shown without padding.
    EXPECT_TRUE(form->StatusPanel(1)->text().startsWith(QStringLiteral("SE-123456")));
    EXPECT_TRUE(program->Globals()->Recording);
}

TEST_F(FerboProgramFixture, FirstActivationOpensTheSharedHerd)
{
    start();
    // A second herd is registered beside 12345, which start has opened, so the activation has a
    // real choice to make.
    ASSERT_TRUE(AddBesSQLDatabase(*program->Startup().Db(), 7, 22222, true, true, false, false, false, false, QString(), true));
    // The current herd in tavo.ini lies in the data folder, apart from Ferbo's own ferbo.ini. The
    // two are made to differ from each other here: the open herd is 12345, the shared one 22222.
    IniFile(m_data.filePath(QStringLiteral("tavo.ini"))).WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"),
                                                                      QStringLiteral("22222"));
    // Another program runs, so with two herds there is no question: the shared herd opens.
    form->OtherModulesRunning = 1;
    bool asked = false;
    // Any dialog at all counts as a question here, and it would be closed so that the activation
    // can return.
    whenShown<QDialog>([](QDialog &d) { d.reject(); }, &asked, 300);
    form->FormActivate();
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_EQ(program->Globals()->Herd, QStringLiteral("22222"));
    EXPECT_TRUE(form->StatusPanel(1)->text().startsWith(QStringLiteral("SE-022222")));
    // The herd taken over from the shared file is written to ferbo.ini as well.
    EXPECT_EQ(IniFile(program->Globals()->IniFileName()).ReadString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), QString()),
              QStringLiteral("22222"));
    EXPECT_TRUE(item("RegGrpItem")->isEnabled());
}

// The herd last worked in has a damaged database: the first activation does not take it
// for open; the choice of herds comes, and choosing the herd names the damage.
TEST_F(FerboProgramFixture, FirstActivationWithADamagedHerdNamesTheDamage)
{
    start();
    TDbGlobals &db = *program->Startup().Db();
    // The connection is closed before the file is emptied, so that the next opening meets the
    // damaged file and not a connection still in use.
    db.CloseHerdDb();
    {
        // Opening with Truncate leaves a file of zero bytes: the database still exists by name but
        // has no tables.
        QFile file(SqliteDb::filePath(db.DatabaseFolder(), QStringLiteral("SE012345")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    IniFile(m_data.filePath(QStringLiteral("tavo.ini"))).WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"),
                                                                      QStringLiteral("12345"));
    int picks = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // All top-level windows are searched, not just the active modal one. A visible dialog
        // whose result is still 0 has not been accepted, so a pick is not clicked twice.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *pick = qobject_cast<TBesPickDlg *>(w); pick && pick->isVisible() && pick->result() == 0) {
                ++picks;
                QTest::mouseClick(pick->Buttons.OKBtn, Qt::LeftButton);
            }
    });
    user.start(20);
    form->FormActivate();
    user.stop();
    EXPECT_EQ(picks, 1);
    // An ASSERT, because first() may not be called on an empty list in the lines below.
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Databasen för besättning SE-012345 är skadad")))
        << boxes.texts().first().toStdString();
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("säkerhetskopia"))) << boxes.texts().first().toStdString();
    EXPECT_FALSE(db.HerdDbConnected());
}

// A window size kept in ferbo.ini from a larger screen: the window opens inside this one.
TEST_F(FerboProgramFixture, StoredSizeLargerThanTheScreenIsNotUsed)
{
    start();
    IniFile ini(program->Globals()->IniFileName());
    // Not maximized, so that the stored place and size are the ones to be judged. They would reach
    // to 200 + 2600 = 2800 across and 100 + 1215 = 1315 down.
    ini.WriteBool(QStringLiteral("Ferbo"), QStringLiteral("Maximized"), false);
    ini.WriteInteger(QStringLiteral("Ferbo"), QStringLiteral("Left"), 200);
    ini.WriteInteger(QStringLiteral("Ferbo"), QStringLiteral("Top"), 100);
    ini.WriteInteger(QStringLiteral("Ferbo"), QStringLiteral("Width"), 2600);
    ini.WriteInteger(QStringLiteral("Ferbo"), QStringLiteral("Height"), 1215);
    IniFile(m_data.filePath(QStringLiteral("tavo.ini"))).WriteString(QStringLiteral("Aktuell"), QStringLiteral("Besättning"),
                                                                      QStringLiteral("12345"));
    form->FormActivate();
    QApplication::processEvents();
    const QRect screen = form->screen()->availableGeometry();
    // The frame is measured too, so the title bar and borders also have to lie within the free
    // area of the screen.
    EXPECT_TRUE(screen.contains(form->frameGeometry()));
    // Fitting must not be reached by opening a very small window.
    EXPECT_GT(form->height(), 600);
}

TEST_F(FerboProgramFixture, StatusLineBlinksFiveTicksAndHintsWait)
{
    start();
    // The ticks are shortened to 20 ms, so the five of them take about a tenth of a second.
    form->FelTimer()->setInterval(20);
    form->ShowErrors();
    QLabel *status = form->StatusInfoText();
    EXPECT_EQ(status->text(), QStringLiteral("Fel i uppgifter"));
    // Pointing at an item normally shows its hint in the status line. While the error is blinking,
    // the error text has to stay.
    emit item("FileBesUppItem")->hovered();
    EXPECT_EQ(status->text(), QStringLiteral("Fel i uppgifter"));
    // The timer stops itself after the last tick. The count is then back at 0 and the text is left
    // standing in black, whichever colour the last tick had.
    QTRY_VERIFY_WITH_TIMEOUT(!form->FelTimer()->isActive(), 2000);
    EXPECT_EQ(form->BlinkCount, 0);
    EXPECT_EQ(status->text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::black));

    form->ShowChecking(QStringLiteral("Födelse"));
    EXPECT_EQ(status->text(), QStringLiteral("Kontrollerar uppgifter - Födelse"));
    form->ShowRegistered();
    EXPECT_EQ(status->text(), QStringLiteral("Uppgifterna har registrerats"));
    EXPECT_TRUE(form->OkTimer()->isActive());
    // Clearing also stops the timer that ShowRegistered started.
    form->ClearStatus();
    EXPECT_FALSE(form->OkTimer()->isActive());
    EXPECT_EQ(status->text(), QString());
    // The first nine characters are the herd number. Clearing the message leaves this panel as it
    // was.
    EXPECT_EQ(form->StatusPanel(1)->text().left(9), QStringLiteral("SE-012345"));
}

TEST_F(FerboProgramFixture, AnswersTheRequestsOfAnotherProgram)
{
    start();
    // The order matters: "new=" applies to the request 8 that follows it. The unknown herd 54321
    // gives 4 and the registered 12345 gives 1. Of the 17 commands three only set values, which
    // leaves 14 answers.
    const QStringList answers =
        ask({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("new=54321"), QStringLiteral("8"),
             QStringLiteral("new=12345"), QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("5"),
             QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"),
             QStringLiteral("current=12345"), QStringLiteral("11"), QStringLiteral("6"), QStringLiteral("4")});
    EXPECT_EQ(answers, QStringList({"ANSWER 1 1", "ANSWER 2 1", "ANSWER 8 4", "ANSWER 8 1", "ANSWER 3 1", "ANSWER 5 1",
                                    "ANSWER 7 1", "ANSWER 9 1", "ANSWER 10 1", "ANSWER 12 1", "ANSWER 13 1",
                                    "ANSWER 11 1", "ANSWER 6 1", "ANSWER 4 1"}));
    EXPECT_FALSE(program->Startup().Db()->HerdDbConnected()); // request 6 let go of the databases
    // Request 4 closes the window once its answer is out.
    form->show();
    // The window was shown after the answers were read, so its disappearing can only come from a
    // close that was still waiting then.
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
}

TEST_F(FerboProgramFixture, RequestsWhileAModalDialogIsOpen)
{
    start();
    QStringList answers;
    // The outer call opens the dialog, and the inner one runs only once the dialog's own event
    // loop is going. The requests therefore arrive while it is modal.
    QTimer::singleShot(0, [&] {
        QDialog dialog(form);
        QTimer::singleShot(0, [&] {
            answers = ask({QStringLiteral("new=12345"), QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("13"),
                           QStringLiteral("10")});
            dialog.reject();
        });
        dialog.exec();
    });
    // The wait runs the event loop that starts all this, and its limit is longer than the 20
    // seconds ask may take.
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty(), 30000);
    // Requests 8, 3 and 13 are answered 2 while the dialog is open, though the same ones give 1
    // without it. Request 10 gives 1 in both cases.
    EXPECT_EQ(answers, QStringList({"ANSWER 8 2", "ANSWER 3 2", "ANSWER 13 2", "ANSWER 10 1"}));
}

TEST_F(FerboProgramFixture, ExitAllWithNoOtherProgramClosesAtOnce)
{
    start();
    form->show();
    item("FileExitAllItem")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // With nobody else to close there is nothing to ask or report, so no message may have come.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FerboProgramFixture, ProgramSettingsMakeFlintaReadThemAgain)
{
    m_flinta.setProcessEnvironment(environment());
    // The helper takes the part of Flinta and is started first. Its READY is awaited, so that it
    // is listening before Ferbo changes any setting.
    m_flinta.start(TestSupport::helperProgram(QStringLiteral("tavo_module_helper")),
                   {m_program.path(), QString::number(apFlinta)});
    ASSERT_TRUE(m_flinta.waitForReadyRead(10000));
    ASSERT_TRUE(QString::fromUtf8(m_flinta.readAll()).contains(QStringLiteral("READY")));
    start();
    auto *registration = new RegistrationDouble(*form);
    // An open registration window is added because the settings have to reach it too, not only the
    // other program.
    form->AddChildWindow(registration);
    bool shown = false;
    whenShown<QDialog>([](QDialog &d) {
        auto *tabKey = d.findChild<QComboBox *>();
        Q_UNUSED(tabKey);
        d.accept();
    }, &shown);
    item("InstProgramItem")->trigger();
    EXPECT_TRUE(shown);
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    // The output can come in pieces, so it is collected until the word is complete. Events are run
    // in between because Ferbo works in this same process.
    while (!said.contains("REFRESH") && clock.elapsed() < 10000) {
        m_flinta.waitForReadyRead(50);
        said += m_flinta.readAll();
        QApplication::processEvents();
    }
    EXPECT_TRUE(said.contains("REFRESH")) << said.toStdString();
    // The key is no longer -1: the open window was told in the same round as the other program.
    EXPECT_EQ(registration->tabKey, form->Settings.TabKeyCode());
}

TEST_F(FerboProgramFixture, ASecondCopyActivatesTheFirstAndEnds)
{
    // The second copy is the real program file in a process of its own, while the first one runs
    // here.
    const QString ferbo = TestSupport::programFile(QStringLiteral("ferbo"));
    ASSERT_TRUE(QFileInfo::exists(ferbo)) << "build the program ferbo first";
    start(false);
    form->show();
    // Minimized first, so that being activated by the second copy leaves a visible difference.
    form->showMinimized();
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(ferbo, {});
    // The wait has to run events, since the first copy must take the second one's call while that
    // one is ending.
    ASSERT_TRUE(finish(second)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isMinimized(), 5000);
}

TEST_F(FerboProgramFixture, RebuildToolStopsTheStart)
{
    const QString lockName = MutexLockFileName(RebuildToolMutexName());
    // The runtime folder is new and empty for each test, so the folder for the lock file may have
    // to be made.
    QDir().mkpath(QFileInfo(lockName).path());
    QLockFile rebuild(lockName);
    // Holding the lock file makes the rebuild tool look as if it were running. Zero means that the
    // attempt does not wait.
    ASSERT_TRUE(rebuild.tryLock(0));
    // A program object of its own is used, because start() takes a failed start as a test failure.
    // It is declared after the lock and so destroyed before the lock is let go.
    Ferbo::TFerboProgram blocked({});
    EXPECT_FALSE(blocked.Start());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), QStringLiteral("Modulen 'Ferbo' kan inte startas då 'Rekonstruera databas' körs.\n\n"
                                                     "Avsluta 'Rekonstruera databas' och försök igen!\n"));
}

} // namespace

namespace {
// "Export" in the menu and on the tool bar opens the sending dialog modally.
TEST_F(FerboProgramFixture, ExportOpensTheSendingDialog)
{
    start();
    for (const char *command : {"FileExportItem", "ExportBtn"}) {
        // Fresh variables in each round, so the second command cannot pass on what the first one
        // left.
        bool seen = false;
        QString title;
        whenShown<Ferbo::TSandGrDlg>(
            [&title](Ferbo::TSandGrDlg &dialog) {
                title = dialog.windowTitle();
                dialog.reject();
            },
            &seen);
        item(command)->trigger();
        EXPECT_TRUE(seen) << command;
        EXPECT_EQ(title, QStringLiteral("Sändning till CDB/Dravell")) << command;
    }
}

// "Utskriftscentral..." in the menu and the print button of the tool bar open the print
// central modally.
TEST_F(FerboProgramFixture, PrintOpensThePrintCentral)
{
    start();
    // The window is shown so that the tool bar button can take a real mouse click.
    form->show();
    for (const char *command : {"FilePrintItem", "PrintBtn"}) {
        bool seen = false;
        QString title;
        // It starts at -1, so the 0 expected below has to come from the dialog.
        int group = -1;
        whenShown<Ferbo::TPrintCentralDlg>(
            [&](Ferbo::TPrintCentralDlg &dialog) {
                title = dialog.windowTitle();
                group = dialog.GetSelGroup();
                dialog.reject();
            },
            &seen);
        // widgetForAction gives null for an action that is not on the tool bar. Such an action is
        // triggered directly, while one with a button there is clicked.
        if (QWidget *button = form->ToolBar()->widgetForAction(item(command)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            item(command)->trigger();
        EXPECT_TRUE(seen) << command;
        EXPECT_EQ(title, QStringLiteral("Utskriftscentral")) << command;
        EXPECT_EQ(group, 0) << command;
    }
}
} // namespace
