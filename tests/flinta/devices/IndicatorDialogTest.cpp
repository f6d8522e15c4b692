// The weighing window's "S&änd..." and "Hä&mta..." driven through a fake weighing
// indicator: the send dialog's choice, the device's codes, the fetch with and without the
// indicator and the lines of a file that are left out.
#include "FakeDeviceLink.h"
#include "FlintaHerdProgramFixture.h"

#include "ExportWM.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdCodes.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "Main.h"
#include "Regvmh.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>

using namespace Flinta;

namespace {

// Keeps the weighing window, the herd and a fake indicator together for one test. open() gives the
// window, result() the bytes the indicator delivers, and clickWithSendDialog() presses a button
// whose click does not return until the modal dialog is closed. The tests then compare three
// things: the message boxes in their order, the calls the fake recorded and the rows in the herd
// database.
class IndicatorDialogTest : public FlintaHerdProgramFixture {
protected:
    // Returns null when the active child is another window or none, so each test asserts the
    // pointer before using it. The animals are inserted before the menu item is triggered, so the
    // window opens on a herd that already has them.
    TRegVMHDlg *open()
    {
        TMainForm &form = startWithHerd();
        // The brackets only hold each tuple together: mid(1) and chopped(1) strip them, so "(12,
        // 2, 5, 'A')" puts 12, 2, 5, 'A' into IDONR, KDKOEN, IDBONR and KDAKTIV. Animal 13 is the
        // only one of sex 1, and 14 with 'U' is the one a fetch must refuse.
        for (const char *animal : {"(12, 2, 5, 'A')", "(13, 1, 6, 'A')", "(14, 2, 7, 'U')"})
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDBONR, KDAKTIV, IDFAAR, DAFOED)"
                                " VALUES ('SE', 123456, %1, 20, '2020-01-01')")
                     .arg(QString::fromLatin1(animal).mid(1).chopped(1)));
        form.Item(QStringLiteral("RegRegVmhItem"))->trigger();
        QApplication::processEvents();
        return qobject_cast<TRegVMHDlg *>(form.ActiveChild());
    }
    // Counts through the program's own herd connection. A value that is no number would read as 0.
    int count(const QString &sql)
    {
        return SqliteDb::selectValue(startup->Db()->HerdConnection(), sql).toInt();
    }
    // Clicks the button while the send dialog, when it comes, is answered by the steps.
    void clickWithSendDialog(QPushButton *button, const std::function<void(TExportWMDlg &)> &steps)
    {
        // The window turns the event loop before its dialog comes: wait for the dialog.
        QTimer poll;
        poll.setInterval(5);
        // The click blocks in the dialog's own event loop, so the answer has to come from a timer
        // that this loop keeps serving.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TExportWMDlg *>(QApplication::activeModalWidget())) {
                // Stopped before the steps run, since these may turn the event loop themselves and
                // a further tick would answer the same dialog twice.
                poll.stop();
                steps(*dialog);
            }
        });
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton);
        poll.stop();
    }
    QByteArray result() const
    {
        return BuildIsoAnimalNumber(123456, 12).toLatin1() + ",1,20240601,2,455\r\n" +
               BuildIsoAnimalNumber(123456, 13).toLatin1() + ",1,20240601,2,380\r\n" +
               BuildIsoAnimalNumber(123456, 14).toLatin1() + ",1,20240601,2,300\r\n";
    }
    // As a member it is made before SetUp and lives until after TearDown, so it is there for the
    // window's whole life.
    FakeDeviceScope fake;
};

// Three rounds in the same window: a send the device refuses, a cancelled one and one that
// succeeds. The fake's call list is not emptied between them.
TEST_F(IndicatorDialogTest, SendOfTheChosenSexAndTheIndicatorsAnswer)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->bbnExport->isEnabled());
    ASSERT_TRUE(dialog->bbnImport->isEnabled());

    fake.device->Code = 133;
    clickWithSendDialog(dialog->bbnExport, [](TExportWMDlg &d) {
        EXPECT_TRUE(d.chkHandjur->isChecked());
        EXPECT_TRUE(d.chkHondjur->isChecked());
        // Both boxes start ticked, so this click leaves the males alone and the file has to be
        // limited to sex 1.
        d.chkHondjur->click();
        QTest::mouseClick(d.bbnOk, Qt::LeftButton);
    });
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Sändningen misslyckades: Hittar inte vågdator")});
    ASSERT_EQ(fake.device->Calls.size(), 1);
    const QString wmin = Globals->HerdPath() + QStringLiteral("/wmin.txt");
    EXPECT_EQ(fake.device->Calls.first().Name, QStringLiteral("TransmitToIndicator"));
    EXPECT_EQ(fake.device->Calls.first().File, wmin);
    EXPECT_EQ(fake.device->Calls.first().Option, 0);
    // Animal 12 is left out by its sex, 14 by its sex and its 'U'. The line holds the long number,
    // then the plain ear number.
    EXPECT_EQ(fake.device->Calls.first().SentBytes,
              "[ID1]\r\n" + BuildIsoAnimalNumber(123456, 13).toLatin1() + ",13\r\n");

    // The ticks are shown again; Cancel sends nothing.
    boxes.clear();
    // The choice was confirmed with OK although the send then failed, so it must have been kept
    // whatever the device answered.
    clickWithSendDialog(dialog->bbnExport, [](TExportWMDlg &d) {
        EXPECT_TRUE(d.chkHandjur->isChecked());
        EXPECT_FALSE(d.chkHondjur->isChecked());
        QTest::mouseClick(d.bbnCancel, Qt::LeftButton);
    });
    // Still the one call of the first round.
    EXPECT_EQ(fake.device->Calls.size(), 1);
    fake.device->Code = 0;
    clickWithSendDialog(dialog->bbnExport, [](TExportWMDlg &d) { QTest::mouseClick(d.bbnOk, Qt::LeftButton); });
    // The boxes were last cleared before the cancelled round, so this single text also shows that
    // Cancel gave no message.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Sändningen är klar")});
}

// A failed fetch, a good one and one with mostly bad lines follow each other on the same database,
// so the later counts build on the earlier rows.
TEST_F(IndicatorDialogTest, FetchStoresThePresentAnimalsWeighings)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    fake.device->Code = 2;
    QTest::mouseClick(dialog->bbnImport, Qt::LeftButton);
    // The exact list matters: after a device error no message about weighings read may follow.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hämtningen misslyckades: Timeout")});

    boxes.clear();
    fake.device->Code = 0;
    fake.device->ResultBytes = result();
    QTest::mouseClick(dialog->bbnImport, Qt::LeftButton);
    const QString departed = QStringLiteral("Följande rader lästes inte in:\n"
                                            "Rad 3: Djuret SE-123456-0014 finns inte bland de aktiva djuren");
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Hämtningen är klar"), QStringLiteral("2 vägningar inlästa!"),
                                          departed}));
    EXPECT_EQ(fake.device->Calls.last().File, Globals->HerdPath() + QStringLiteral("/wmout.txt"));
    // Both stored rows carry the same fixed codes, and each has a "V" queue row not yet sent.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM yr_vagning WHERE KDHAND = 15 AND KDTILLF = '0'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDTYP = 'V' AND DASAND IS NULL")), 2);

    // Implausible lines are left out and named; the good line of the file is stored.
    boxes.clear();
    // Only the first line can be stored. The others fail on the date's form, on the weight and on
    // a date that must lie after the day the window takes as today, which is why it is so far
    // ahead.
    fake.device->ResultBytes = BuildIsoAnimalNumber(123456, 12).toLatin1() + ",1,20240602,2,460\r\n" +
                               BuildIsoAnimalNumber(123456, 13).toLatin1() + ",1,2024XX02,2,390\r\n" +
                               BuildIsoAnimalNumber(123456, 13).toLatin1() + ",1,20240603,2,0\r\n" +
                               BuildIsoAnimalNumber(123456, 13).toLatin1() + ",1,20390603,2,390\r\n";
    QTest::mouseClick(dialog->bbnImport, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Hämtningen är klar"), QStringLiteral("1 vägningar inlästa!"),
                           QStringLiteral("Följande rader lästes inte in:\n"
                                          "Rad 2: SE-123456-0013: '2024XX02' är inget giltigt datum\n"
                                          "Rad 3: SE-123456-0013: Vikten '0' ligger inte mellan 1 och 9999 kg\n"
                                          "Rad 4: SE-123456-0013: Datum efter dagens datum: 2039-06-03")}));
    // Two rows from the fetch before plus animal 12 on its new day.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM yr_vagning")), 3);
    // Animal 13 keeps the one queue row of its good weighing; its three refused lines add none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDTYP = 'V' AND IDONR = 13")), 1);
}

TEST_F(IndicatorDialogTest, WithoutTheIndicatorAPreparedFileIsRead)
{
    TRegVMHDlg *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Written while the window is already open, so the setting has to be looked up when the button
    // is pressed.
    IniFile(Globals->IniFileName()).WriteString(QStringLiteral("Debug"), QStringLiteral("ReadFromIndicator"), QStringLiteral("0"));
    fake.device->Code = 5; // would fail if it were asked
    // Placed where the device's file would have been put, since the fetch reads the same path
    // either way.
    TestSupport::writeFile(Globals->HerdPath() + QStringLiteral("/wmout.txt"), result());
    QTest::mouseClick(dialog->bbnImport, Qt::LeftButton);
    EXPECT_TRUE(fake.device->Calls.isEmpty());
    // Only the first two boxes are compared, because the line of animal 14 brings a third one,
    // which the fetch test covers.
    EXPECT_EQ(boxes.texts().mid(0, 2),
              (QStringList{QStringLiteral("Hämtningen är klar"), QStringLiteral("2 vägningar inlästa!")}));
    // Nothing readable: "Inga vägningar inlästa!".
    boxes.clear();
    // The number begins with 0208 where the herd's own begin with 0752, so the only line is
    // refused and the count is zero.
    TestSupport::writeFile(Globals->HerdPath() + QStringLiteral("/wmout.txt"), "0208000000000000,1,20240601,2,300\r\n");
    QTest::mouseClick(dialog->bbnImport, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Hämtningen är klar"), QStringLiteral("Inga vägningar inlästa!"),
                                          QStringLiteral("Följande rader lästes inte in:\n"
                                                         "Rad 1: '0208000000000000' är inget svenskt djurnummer")}));
}

} // namespace
