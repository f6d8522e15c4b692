// Ulmora's main window on a suite whose programs talk to each other: requests from a
// second real process, the first activation beside other programs, and "Avsluta alla".
#include "SuiteMessagesFixture.h"
#include "UlmoraTestSupport.h"

#include "UlmMainForm.h"

#include "About.h"
#include "Bespick.h"
#include "Besupp.h"
#include "DbDef.h"
#include "IniFile.h"
#include "MainChildForm.h"
#include "Nybes.h"
#include "TavoMsgh.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QTimer>

using namespace Ulmora;

namespace {

// Bare window for the work area: no data set and zero flags and tools, so a test learns nothing
// from it but whether it is still in the subwindow list.
class TaggedWindow : public TMainChildForm {
public:
    explicit TaggedWindow(TMainFrame &frame) : TMainChildForm(frame, QStringLiteral("Besättningsfönster")) {}
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
};

class Messages : public TSuiteMessagesFixture<UlmoraHerdFixture, apUlmorat> {
protected:
    // Another program of the suite that answers by the suite's rules.
    QProcess *otherModule(int module)
    {
        QProcess *p = start(QStringLiteral("tavo_module_helper"), {QString::number(module)});
        // The wait matters to callers that build a main form next:
        // FirstActivationBesideAnotherProgram expects RunningModules to be 1 straight after the
        // constructor, so the helper must be up by then.
        RunEventsUntil([p] { return p->canReadLine(); }, 10000);
        // EXPECT and not ASSERT, because ASSERT macros only compile in functions that return void.
        // After a timeout the line read is empty, the check fails and the caller still gets its
        // pointer.
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("READY"));
        return p;
    }
};

TEST_F(Messages, RequestsFromAnotherProgramGetTheirAnswers)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    form.AddChildWindow(new TaggedWindow(form));

    // An answer line holds the request number and then the result. Arguments with an equals sign,
    // such as new=999, get no line of their own; they set a value for the requests that follow
    // them.
    EXPECT_EQ(ask({QStringLiteral("1")}), QStringList{QStringLiteral("ANSWER 1 1")});
    // A herd the barn-journal programs do not have.
    EXPECT_EQ(ask({QStringLiteral("new=999"), QStringLiteral("8")}), QStringList{QStringLiteral("ANSWER 8 4")});
    // The refused change of herd must leave the work area as it was, so the one window is still
    // there.
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    // The same while a modal dialog is open: the dialog's answer first.
    QStringList modalAnswers;
    {
        QDialog modal(&form);
        // The zero timer fires once exec() runs its event loop, so the request arrives while the
        // dialog is really open. The reject() ends exec(); without it the test would hang here.
        // The answers are kept outside the block because they are compared after the dialog is
        // gone.
        QTimer::singleShot(0, &modal, [&] {
            modalAnswers = ask({QStringLiteral("new=999"), QStringLiteral("8")});
            modal.reject();
        });
        modal.exec();
    }
    // The same request for the same unknown herd gave 4 above, so the 2 shows that the open dialog
    // counts before the herd is looked at.
    EXPECT_EQ(modalAnswers, QStringList{QStringLiteral("ANSWER 8 2")});
    // Prepare to close: the herd's windows close at once.
    EXPECT_EQ(ask({QStringLiteral("3")}), QStringList{QStringLiteral("ANSWER 3 1")});
    // Lets pending events from the closing windows run before the list is read.
    QApplication::processEvents();
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    // Refresh, close all windows and a herd change to the registered herd.
    EXPECT_EQ(ask({QStringLiteral("7"), QStringLiteral("13"), QStringLiteral("current=123456"), QStringLiteral("11")}),
              (QStringList{QStringLiteral("ANSWER 7 1"), QStringLiteral("ANSWER 13 1"), QStringLiteral("ANSWER 11 1")}));
    // The other requests that only need a yes.
    EXPECT_EQ(ask({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("new=123456"),
                   QStringLiteral("10"), QStringLiteral("12")}),
              (QStringList{QStringLiteral("ANSWER 2 1"), QStringLiteral("ANSWER 5 1"), QStringLiteral("ANSWER 9 1"),
                           QStringLiteral("ANSWER 10 1"), QStringLiteral("ANSWER 12 1")}));
    // Disconnect: both connections go.
    EXPECT_EQ(ask({QStringLiteral("6")}), QStringList{QStringLiteral("ANSWER 6 1")});
    // Request 6 stands last because it leaves the herd database disconnected for whatever would
    // follow.
    EXPECT_FALSE(suite.db->HerdDbConnected());
}

TEST_F(Messages, CloseRequestAnswersThenClosesAndKeepsThePlacement)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    // The size is set after show(), and the same 700 by 500 is expected back from the ini file
    // once the window has closed.
    form.setGeometry(40, 50, 700, 500);
    EXPECT_EQ(ask({QStringLiteral("4")}), QStringList{QStringLiteral("ANSWER 4 1")});
    // The answer reaches the other process before the window is known to be gone, so events are
    // run until it is hidden, for at most five seconds.
    EXPECT_TRUE(RunEventsUntil([&] { return !form.isVisible(); }, 5000));
    // Opened only after the window has closed, so that it reads what closing wrote.
    const IniFile ini(globals->IniFileName());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Fönster"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Fönster"), QStringLiteral("Height"), 0), 500);
    // The default is the opposite of the expected value, so a missing entry fails too. The zero
    // defaults of the numbers work the same way.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Fönster"), QStringLiteral("Maximized"), true));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), 0), Herd);
}

// With no other program started there is nobody to ask about: the window is already hidden when
// the click returns, and no box has been shown.
TEST_F(Messages, ExitAllAloneJustCloses)
{
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    form.FileExitAllClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Messages, ExitAllWithOthersRunningAndCancelClosesNothing)
{
    QProcess *ferbo = otherModule(apFerbo);
    TMainForm form(*globals);
    ASSERT_TRUE(form.InstallAppMessageHook());
    form.show();
    // The answer is given in advance, since the box opens inside FileExitAllClick and the test
    // gets no turn before that call returns.
    boxes.answer(Host::IdCancel);
    form.FileExitAllClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Avsluta 'Dravellen på PC' ?")});
    // Runs events for a while, so that a close that was merely delayed would show up in the checks
    // below.
    QTest::qWait(300);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ferbo->state(), QProcess::Running);
    // Cancel must also leave no timer running that could still act after the test has looked.
    EXPECT_FALSE(form.CloseAppTimer()->isActive());
}

// The first activation beside another program that has the shared herd open: that herd,
// no splash and no herd choice, even with two herds.
TEST_F(Messages, FirstActivationBesideAnotherProgramOpensTheSharedHerd)
{
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, 7, 222222, true, false, false, false, false, false, QString(), true));
    // The current herd is cleared, so the 123456 expected at the end has to be set by the
    // activation and cannot be left over from the fixture.
    globals->Herd = 0;
    otherModule(apFerbo);
    TMainForm form(*globals);
    // One helper gives 1, so Ulmora's own program is not part of the count.
    EXPECT_EQ(form.RunningModules, 1);
    bool splash = false, dialog = false;
    QTimer user;
    // A modal dialog would keep FormActivate from returning, so the timer plays the user from
    // inside the dialog's own event loop. Windows that should not appear are noted and closed,
    // which turns a hang into a failed check.
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            // Asked before the general QDialog case, so a splash window is never counted as a herd
            // choice.
            if (qobject_cast<TSplashDlg *>(w)) {
                splash = true;
                w->close();
            } else if (qobject_cast<QDialog *>(w)) {
                dialog = true;
                w->close();
            }
        }
    });
    user.start(20);
    form.show();
    form.FormActivate();
    user.stop();
    EXPECT_FALSE(splash);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(globals->Herd, 123456);
    EXPECT_FALSE(form.FirstActivation);
}

TEST_F(Messages, FirstActivationWithADamagedHerdDatabaseNamesItAndOffersTheBackup)
{
    otherModule(apFerbo);
    // The connection is closed first, so the file is not emptied underneath an open database.
    suite.db->CloseHerdDb();
    {
        // Opening with Truncate leaves a file of zero bytes: the herd database exists but holds
        // nothing. The block closes the file before the form gets to it.
        QFile file(SqliteDb::filePath(suite.databaseFolder(), QStringLiteral("SE123456")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    TMainForm form(*globals);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The herd choice that follows takes the only herd again.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *pick = qobject_cast<TBesPickDlg *>(w); pick && pick->isVisible())
                QTest::mouseClick(pick->Buttons.OKBtn, Qt::LeftButton);
    });
    user.start(20);
    form.show();
    form.FormActivate();
    user.stop();
    // ASSERT, because first() may not be called on an empty list.
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("besättning SE-123456"))) << boxes.texts().first().toStdString();
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("säkerhetskopia"))) << boxes.texts().first().toStdString();
    // Picking the same herd again does not get the emptied database open.
    EXPECT_FALSE(globals->Db().HerdDbConnected());
}

TEST_F(Messages, FirstActivationAloneWithTwoHerdsOffersTheChoice)
{
    ASSERT_TRUE(AddBesSQLDatabase(*suite.db, 7, 222222, true, false, false, false, false, false, QString(), true));
    TMainForm form(*globals);
    EXPECT_EQ(form.RunningModules, 0);
    // cancelEnabled starts as true, so the check for false only passes if the herd choice was seen
    // and its button read.
    bool splash = false, choice = false, cancelEnabled = true;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<TSplashDlg *>(w)) {
                splash = true;
                w->close();
            } else if (auto *pick = qobject_cast<TBesPickDlg *>(w)) {
                choice = true;
                // Read before OK is clicked, since the click ends the dialog.
                cancelEnabled = pick->Buttons.CancelBtn->isEnabled();
                QTest::mouseClick(pick->Buttons.OKBtn, Qt::LeftButton);
            }
        }
    });
    user.start(20);
    form.show();
    form.FormActivate();
    user.stop();
    EXPECT_TRUE(splash);
    EXPECT_TRUE(choice);
    EXPECT_FALSE(cancelEnabled);
    // Either herd will do: the test presses OK on whatever row the dialog has selected.
    EXPECT_TRUE(globals->Herd == 123456 || globals->Herd == 222222);
}

TEST_F(Messages, FirstActivationWithoutHerdsAsksForANewOneWithoutCancel)
{
    // The rows stay in the register; with KDAPPL1 at 0 in all of them, the activation finds no
    // herd to offer.
    SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET KDAPPL1 = 0"));
    TMainForm form(*globals);
    bool newHerd = false, cancelEnabled = true, herdData = false;
    boxes.answer(Host::IdNo); // no opening balance
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<TSplashDlg *>(w)) {
                w->close();
            } else if (auto *dialog = qobject_cast<TNyBesDlg *>(w)) {
                // Later ticks can still find this dialog visible. Without the guard they would
                // type the numbers a second time into fields that are already filled.
                if (newHerd)
                    continue;
                newHerd = true;
                cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
                QTest::keyClicks(dialog->edtIdFor, QStringLiteral("07"));
                QTest::keyClicks(dialog->edtIdBes, QStringLiteral("333333"));
                dialog->chkKdMjolkPr->setChecked(true);
                dialog->chkKontroll->setChecked(true);
                QTest::mouseClick(dialog->Buttons.OKBtn, Qt::LeftButton);
            } else if (auto *details = qobject_cast<TBesUppDlg *>(w)) {
                herdData = true;
                // Rejecting the details does not undo the new herd: it is still the current one
                // below, and its folder exists.
                details->reject();
            }
        }
    });
    user.start(20);
    form.show();
    form.FormActivate();
    user.stop();
    EXPECT_TRUE(newHerd);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(herdData); // the new herd's details follow
    EXPECT_EQ(globals->Herd, 333333);
    EXPECT_TRUE(QFileInfo::exists(HerdFolder(globals->DataPath(), 333333)));
}

} // namespace
