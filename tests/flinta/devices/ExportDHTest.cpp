// The exchange with the handheld recorder: infil.dat, the device profile, the send and
// the fetch of the test-milking window through a fake device, and the fetch dialog's
// options kept in ferbo.ini.
#include "FakeDeviceLink.h"
#include "FlintaHerdProgramFixture.h"

#include "ExportDH.h"
#include "FlintaStartup.h"
#include "Globals.h"
#include "HerdDatabases.h"
#include "IniFile.h"
#include "IsoImport.h"
#include "Main.h"
#include "Ovriga.h"
#include "Regprmdivn.h"
#include "SqliteDb.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Flinta;

namespace {

// Runs the action while a modal dialog of that class is answered by the given steps.
template <typename Dialog>
bool withModal(const std::function<void(Dialog &)> &steps, const std::function<void()> &action)
{
    // The zero timer is queued before the action because a modal dialog blocks inside it; the
    // timer then fires in the dialog's own event loop. The steps must close the dialog, or the
    // action does not return. The result stays false when the active modal widget is missing or of
    // another class.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            seen = true;
            steps(*dialog);
        }
    });
    action();
    return seen;
}

class ExportDHTest : public FlintaHerdProgramFixture {
protected:
    TMainForm &start()
    {
        return startWithHerd();
    }
    TRegPrmDivDlg *openTest(TMainForm &form)
    {
        // The cast gives null when the active child is some other window, so callers assert on the
        // result before they use it.
        form.Item(QStringLiteral("RegRegProvMjkDivKodItem"))->trigger();
        QApplication::processEvents();
        return qobject_cast<TRegPrmDivDlg *>(form.ActiveChild());
    }
    QStringList rows(const QString &sql)
    {
        // Each row comes back as one string with its columns joined by a bar, as in "1|1|777".
        return TestSupport::queryRows(startup->Db()->HerdConnection(), sql, {}, QStringLiteral("-"));
    }
    // A test of five cows of which 7, 12 and 305 (bottles 1, 2, 3) have "Koppnr?".
    void fiveCows(int method, int status)
    {
        // The creation date is today, which keeps the question about an old list away; a test that
        // wants the question sets an older date afterwards. IDBFOR and IDBBES together give the
        // herd text "7-123456" that the device receives.
        exec(QStringLiteral("INSERT INTO yr_prhuvud (IDBFOR, IDBBES, KDMETOD, KDSTATUS, DASKAPAD) VALUES ('7', 123456, ?,"
                            " ?, ?)"),
             {method, status, QDate::currentDate().toString(Qt::ISODate)});
        // The cows are deliberately not in barn number order, while infil.dat is expected to run
        // 7, 12, 305. Cow 9 has a bottle but no sample mark and cow 40 has neither, so both must
        // stay out of the file.
        const struct {
            int barn;
            bool sample;
            QVariant bottle;
        } cows[] = {{305, true, 3}, {12, true, 2}, {9, false, 8}, {7, true, 1}, {40, false, QVariant()}};
        int ansist = 0;
        for (const auto &c : cows) {
            // IDONR is the barn number plus 1000, so cow 7 is 1007 and the two numbers cannot be
            // mistaken for each other. Both tables get the same animal key, which ties the milk
            // row to its cow.
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED, KVKALV)"
                                " VALUES ('SE', 123456, ?, 2, 20, ?, 'A', '2019-01-01', 2)"),
                 {c.barn + 1000, c.barn});
            exec(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDKOPP, IDKOPPNR, ANSIST)"
                                " VALUES ('SE', 123456, ?, 2, 20, ?, ?, ?, ?)"),
                 {c.barn + 1000, c.barn, c.sample, c.bottle, ++ansist});
        }
    }
    QString dataFolder() const { return Globals->DataPath(); }

    // As a member of the derived class it is built after the base fixture and destroyed before it,
    // so the fake is in place when a test calls start() and the earlier link is back before the
    // base is torn down.
    FakeDeviceScope fake;
};

TEST(HandheldProfile, ChosenByMethodAndYieldFlag)
{
    // Without yields, "No Yield" takes the place of "Normal" for methods 0 and 2, but is added
    // after "Autoglas" for method 1.
    const struct {
        int method;
        bool yields;
        const char *name;
    } cases[] = {
        {0, true, "Sverige Handheld Normal.ini"},         {0, false, "Sverige Handheld No Yield.ini"},
        {1, true, "Sverige Handheld Autoglas.ini"},       {1, false, "Sverige Handheld Autoglas No Yield.ini"},
        {2, true, "Sverige EZI Normal.ini"},              {2, false, "Sverige EZI No Yield.ini"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HandheldProfileName(c.method, c.yields), QString::fromLatin1(c.name)) << c.method << c.yields;
}

TEST_F(ExportDHTest, SendWritesInfilAndReportsTheDevicesCode)
{
    TMainForm &form = start();
    fiveCows(2, 0);
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->bbnExport->isEnabled());

    // Code 128: its lowest 7 bits are 0, a success.
    fake.device->Code = 128;
    boxes.answer(mrYes); // "All data i handdatorn kommer att raderas!"
    EXPECT_TRUE(withModal<TExportDHDlg>(
        [](TExportDHDlg &d) {
            // fiveCows leaves KDMJKFRDH unset, so the box opens unticked and the profile expected
            // below is the "No Yield" one.
            EXPECT_FALSE(d.chkMjkFrDh->isChecked());
            QTest::mouseClick(d.bbnOk, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(dialog->bbnExport, Qt::LeftButton); }));
    // The order matters: the warning has to come before anything is sent, and the result after it.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("All data i handdatorn kommer att raderas!\n\nÄr du säker?"),
                                          QStringLiteral("Sändningen är klar")}));
    const QString infil = dataFolder() + QStringLiteral("/infil.dat");
    EXPECT_EQ(TestSupport::readFile(infil), TestSupport::readFile(TestSupport::fixture(QStringLiteral("flinta/infil-7-12-305.golden"))));
    ASSERT_EQ(fake.device->Calls.size(), 1);
    const FakeDeviceLink::Call &call = fake.device->Calls.first();
    EXPECT_EQ(call.Name, QStringLiteral("TransmitToDH"));
    EXPECT_EQ(call.File, infil);
    EXPECT_EQ(call.Profile, dataFolder() + QStringLiteral("/Sverige EZI No Yield.ini"));
    // The herd is sent as country code and herd number with a hyphen, taken from the test's own
    // row.
    EXPECT_EQ(call.Herd, QStringLiteral("7-123456"));
    EXPECT_TRUE(call.ThirdIsNull);
    EXPECT_EQ(call.Option, 0);

    // Code 137, with the yield flag ticked in the dialog: the flag is kept with the test.
    boxes.clear();
    // 137 is 128 + 9, and the lowest 7 bits, 9, select the handheld's text for a broken transfer.
    fake.device->Code = 137;
    boxes.answer(mrYes);
    withModal<TExportDHDlg>(
        [](TExportDHDlg &d) {
            d.chkMjkFrDh->click();
            QTest::mouseClick(d.bbnOk, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(dialog->bbnExport, Qt::LeftButton); });
    // Index 0 is the warning, so the result is at 1. value() gives an empty string when there is
    // no such box, so the check fails instead of reading past the list.
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Sändningen misslyckades: Överföringen avbruten"));
    EXPECT_EQ(fake.device->Calls.last().Profile, dataFolder() + QStringLiteral("/Sverige EZI Normal.ini"));
    // The flag is stored although this transfer failed, so it does not depend on the device's
    // answer.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDMJKFRDH FROM yr_prhuvud")), QStringList{"1"});
    EXPECT_TRUE(dialog->chkMjkFrDh->isChecked());

    // A device call that fails reads "Okänt fel"; a cow with "Koppnr?" and no bottle ends
    // in "0000".
    exec(QStringLiteral("UPDATE yr_mjolk SET IDKOPPNR = NULL WHERE IDBONR = 12"));
    boxes.clear();
    // The fake records the call and then throws. The exception has to be turned into a message
    // before it leaves the click, as the check on the text shows.
    fake.device->Throw = true;
    boxes.answer(mrYes);
    withModal<TExportDHDlg>([](TExportDHDlg &d) { QTest::mouseClick(d.bbnOk, Qt::LeftButton); },
                            [&] { QTest::mouseClick(dialog->bbnExport, Qt::LeftButton); });
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Sändningen misslyckades: Okänt fel"));
    // The file is written before the device is called, so it is complete even after a failed call.
    // Each line is the barn number and the bottle in four digits each: cow 12 without a bottle
    // becomes "0012" + "0000".
    EXPECT_EQ(TestSupport::readFile(infil), QByteArray("00070001\r\n00120000\r\n03050003\r\n"));
}

TEST_F(ExportDHTest, TheFirstSendOfANewInstallationMakesTheDeviceFolder)
{
    TMainForm &form = start();
    fiveCows(2, 0);
    // The link of a real installation, whose device folder does not exist yet.
    const std::unique_ptr<TDeviceLink> fakeLink = InstallDeviceLink(nullptr);
    // Installing null handed the fake over to fakeLink, which keeps it alive to the end of the
    // test. The folder is checked before the send because the first exchange is what creates it.
    const QString folder = dataFolder() + QStringLiteral("/enheter");
    ASSERT_FALSE(QFileInfo::exists(folder));
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    boxes.answer(mrYes);
    withModal<TExportDHDlg>([](TExportDHDlg &d) { QTest::mouseClick(d.bbnOk, Qt::LeftButton); },
                            [&] { QTest::mouseClick(dialog->bbnExport, Qt::LeftButton); });
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Sändningen är klar"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/infil.dat")));
}

TEST_F(ExportDHTest, SendAsksWhenTheListWasNotMadeTodayAndCancelSendsNothing)
{
    TMainForm &form = start();
    fiveCows(0, 0);
    exec(QStringLiteral("UPDATE yr_prhuvud SET DASKAPAD = '2024-01-01'"));
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    // Yes means stop here, so the send ends after this one question and the dialog does not open.
    boxes.answer(mrYes); // "Vill du avbryta?"
    QTest::mouseClick(dialog->bbnExport, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Underlag är inte skapat idag!\n\nVill du avbryta?")});
    // No goes on to the dialog; answering No to its question keeps it open until Cancel.
    boxes.clear();
    // The answers are used in order: the first No goes past the question about the old list, the
    // second refuses the warning that the handheld's data will be erased.
    boxes.answer(mrNo);
    boxes.answer(mrNo);
    EXPECT_TRUE(withModal<TExportDHDlg>(
        [](TExportDHDlg &d) {
            QTest::mouseClick(d.bbnOk, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.bbnCancel, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(dialog->bbnExport, Qt::LeftButton); }));
    EXPECT_TRUE(fake.device->Calls.isEmpty());
    // Just the two questions were shown; a third text would mean that a result was reported for a
    // send that did not happen.
    EXPECT_EQ(boxes.texts().size(), 2);
}

TEST_F(ExportDHTest, FetchDialogShowsTheGroupsItsChoicesNeedAndKeepsThem)
{
    TMainForm &form = start();
    // This is set before the dialog is built, since the dialog takes its first choice from it.
    form.MjkOverHand = true;
    TIsoImportDlg dialog;
    // The dialog is really shown because isVisible() is false for every child of a hidden window,
    // which would make the checks on the groups meaningless.
    dialog.show();
    EXPECT_TRUE(dialog.rbnHandheld->isChecked());
    EXPECT_FALSE(dialog.rgpYield->isVisible());
    EXPECT_FALSE(dialog.rgpTime->isVisible());
    QTest::mouseClick(dialog.rbnEquipment, Qt::LeftButton);
    EXPECT_TRUE(dialog.rgpYield->isVisible());
    EXPECT_TRUE(dialog.rbnIndividual->isChecked());
    // The time group needs two choices at once: the equipment as source and individual yields.
    // Choosing the mean hides it again while the source stays the same.
    EXPECT_TRUE(dialog.rgpTime->isVisible());
    QTest::mouseClick(dialog.rbnMean, Qt::LeftButton);
    EXPECT_FALSE(dialog.rgpTime->isVisible());
    // OK has not been clicked and the dialog is still open, so the choices are saved as they are
    // clicked and closing with Cancel would not undo them.
    IniFile ini(Globals->IniFileName());
    EXPECT_EQ(ini.ReadString(Ovriga::Section, QStringLiteral("MjkOverHand"), QString()), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(Ovriga::Section, QStringLiteral("MjkOverDygn"), QString()), QStringLiteral("0"));
    EXPECT_FALSE(form.MjkOverHand);
    // The next dialog opens on the choices kept.
    TIsoImportDlg again;
    EXPECT_TRUE(again.rbnEquipment->isChecked());
    EXPECT_TRUE(again.rbnMean->isChecked());
}

TEST_F(ExportDHTest, FetchFromTheHandheldFillsTheTestAndMovesItToReporting)
{
    TMainForm &form = start();
    fiveCows(0, 0);
    form.MjkOverHand = true;
    form.Ovriga.ImpSokvag = dataFolder() + QStringLiteral("/utfil.dat");
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->rbnStatusPrepare->isChecked());

    // A failing device keeps the dialog open with its message; Cancel ends the fetch.
    fake.device->Code = 3;
    // Code 3 is the handheld's "Timeout". The fake writes no result file for a code whose lowest 7
    // bits are not 0, so there is nothing to read in.
    EXPECT_TRUE(withModal<TIsoImportDlg>(
        [](TIsoImportDlg &d) {
            QTest::mouseClick(d.bbnOk, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.bbnCancel, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(dialog->bbnImport, Qt::LeftButton); }));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hämtningen misslyckades: Timeout")});
    EXPECT_TRUE(dialog->rbnStatusPrepare->isChecked());

    // The handheld records three milkings of cow 7, and a tank bottle.
    boxes.clear();
    fake.device->Code = 0;
    // After "VN000001" come the barn number in four digits and three yields of five digits in
    // tenths of a kg: cow 7 gave 9.0, 5.0 and 8.0 kg. Barn number 0000 on the second line belongs
    // to no cow; its bottle, 777, goes to the tank.
    fake.device->ResultBytes = "VN0000010007000900005000080000000000000000000000000000000000000000000021\r\n"
                               "VN0000010000000000000000000000000000000777000000000000000000000000000000\r\n";
    EXPECT_TRUE(withModal<TIsoImportDlg>([](TIsoImportDlg &d) { QTest::mouseClick(d.bbnOk, Qt::LeftButton); },
                                         [&] { QTest::mouseClick(dialog->bbnImport, Qt::LeftButton); }));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hämtningen är avslutad!")});
    EXPECT_EQ(fake.device->Calls.last().Name, QStringLiteral("ReceiveFromDH"));
    EXPECT_EQ(fake.device->Calls.last().Number, 0);
    // A finished fetch leaves the device's file behind under the name utfil.old.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/utfil.old")));
    // Without the yield flag only the bottle is taken; the milkings still count.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKOPPNR, IFNULL(KGMJMO, '-') FROM yr_mjolk WHERE IDBONR = 7")),
              QStringList{"21|-"});
    // The status goes from 0 to 1, three milkings are noted because cow 7 has a yield in all three
    // fields, and the tank bottle is stored with the test. The open dialog must show the same
    // values without being reopened.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDSTATUS, KDPROV3GGR, IDKOPPNR1 FROM yr_prhuvud")), QStringList{"1|1|777"});
    EXPECT_TRUE(dialog->rbnStatusReport->isChecked());
    EXPECT_TRUE(dialog->chkKdProv3ggr->isChecked());
    EXPECT_FALSE(dialog->chkKdProv3ggr->isEnabled());
    EXPECT_EQ(dialog->edtTank1->text(), QStringLiteral("777"));
}

TEST_F(ExportDHTest, FetchLeavesImpossibleYieldsOutAndNamesTheirLines)
{
    TMainForm &form = start();
    fiveCows(0, 1);
    // With the yield flag on, the yields are stored as well as the bottles, which is what makes
    // the bad figures matter here.
    exec(QStringLiteral("UPDATE yr_prhuvud SET KDMJKFRDH = 1"));
    // These cows get an evening yield beforehand, so that a line that is refused but still partly
    // stored would show as a changed 20.
    exec(QStringLiteral("UPDATE yr_mjolk SET KGMJKV = 20 WHERE IDBONR IN (9, 12, 305)"));
    form.MjkOverHand = true;
    form.Ovriga.ImpSokvag = dataFolder() + QStringLiteral("/utfil.dat");
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    // Morning, midday and evening in tenths of a kg, then bottles A, B and C.
    const auto line = [](const char *barn, const char *yields, const char *bottleC) {
        // The parts add up to 72 characters: 8 + 4 + 15 + 30 + 15. Bottle C fills its 15 places
        // from the right, so "21" is preceded by thirteen zeros.
        return "VN000001" + QByteArray(barn) + yields + QByteArray(30, '0') + QByteArray(bottleC).rightJustified(15, '0') +
               "\r\n";
    };
    // Cow 7 is the good line: 00120, 00000 and 00100 are 12, 0 and 10 kg. 99999 is well formed but
    // means 9999.9 kg. "-0010" and "1e+03" would pass an ordinary number conversion, so the text
    // has to be checked before its value.
    fake.device->ResultBytes = line("0007", "001200000000100", "21") + line("0012", "999990000000000", "22") +
                               line("0305", "-00100000000000", "23") + line("0009", "1e+030000000000", "24");
    EXPECT_TRUE(withModal<TIsoImportDlg>([](TIsoImportDlg &d) { QTest::mouseClick(d.bbnOk, Qt::LeftButton); },
                                         [&] { QTest::mouseClick(dialog->bbnImport, Qt::LeftButton); }));
    // Lines are counted from 1 and the good one counts too, so the first refused line is 2. One
    // bad line does not stop the fetch: the message that it is finished still comes first, then a
    // single list of the refused lines.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Hämtningen är avslutad!"),
                                          QStringLiteral("Följande rader lästes inte in:\n"
                                                         "Rad 2: Löpnr 12: För hög total mjölkmängd (9999,9 kg)\n"
                                                         "Rad 3: Löpnr 305: '-0010' är ingen mjölkmängd\n"
                                                         "Rad 4: Löpnr 9: '1e+03' är ingen mjölkmängd")}));
    // The cows of the bad lines keep what they had, bottle and all.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, IFNULL(KGMJMO, '-'), IFNULL(KGMJKV, '-'), IDKOPPNR FROM yr_mjolk"
                                  " WHERE IDBONR IN (7, 9, 12, 305) ORDER BY IDBONR")),
              (QStringList{"7|12|10|21", "9|-|20|8", "12|-|20|2", "305|-|20|3"}));
}

TEST_F(ExportDHTest, FetchOfAMissingEquipmentFileLeavesTheDialogOpen)
{
    TMainForm &form = start();
    fiveCows(1, 1);
    // With this off the source is the equipment's file, read from ImpSokvag, so the fake device
    // must not be called at all.
    form.MjkOverHand = false;
    form.Ovriga.ImpSokvag = dataFolder() + QStringLiteral("/saknas.dat");
    TRegPrmDivDlg *dialog = openTest(form);
    ASSERT_NE(dialog, nullptr);
    withModal<TIsoImportDlg>(
        [](TIsoImportDlg &d) {
            QTest::mouseClick(d.bbnOk, Qt::LeftButton);
            // The missing file is reported while the dialog stays open, so another choice can be
            // made; the test then closes it itself, or the modal loop would not end.
            EXPECT_TRUE(d.isVisible());
            d.reject();
        },
        [&] { QTest::mouseClick(dialog->bbnImport, Qt::LeftButton); });
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Hittar inte filen: \n") + dataFolder() + QStringLiteral("/saknas.dat")});
    EXPECT_TRUE(fake.device->Calls.isEmpty());
}

} // namespace
