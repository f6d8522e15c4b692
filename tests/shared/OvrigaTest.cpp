// The dialog "Program": ferbo.ini [Ovriga] shown, edited with keys and mouse, and written
// back; the main window's copy follows a confirmed dialog.
#include "Ovriga.h"

#include "IniFile.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "core/TavoProtocolTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Follows the program settings from ferbo.ini into the dialog's fields and, after OK, back to the
// file and into the TOvrigaSettings object that stands for the main window's copy. The dialog
// reads the file while it is constructed, so a test writes its starting file first. Edits stay in
// the fields until OK; Cancel or a refused text leaves both file and copy alone. The last fixture
// runs the whole command, where an accepted dialog also hands on the Tab key code and sends a
// refresh message to another running module.
const QStringList Breeds{QStringLiteral("1 SRB"), QStringLiteral("2 SLB"), QStringLiteral("4 SJB"),
                         QStringLiteral("14 HOL")};

// Clicks a check box on its box, whatever the width of its caption.
void clickBox(QCheckBox *check)
{
    // A click without a position lands in the middle of the widget, which on a wide check box can
    // lie beyond the caption and toggle nothing. Six pixels from the left edge, at half height,
    // hits the box itself.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Types the text one character at a time, also characters QTest::keyClicks cannot map
// to a key.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        // Below 0x100 the upper-case character doubles as the Qt key code. Ł (U+0141) has no such
        // code and goes out as an unknown key; the field still gets the character, because the
        // event carries it as text.
        const auto key = upper.unicode() < 0x100 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

// Shows the dialog and waits until it is the active window, so that focus changes reach it.
void showDialogActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    // A failed ASSERT leaves just this helper, not the calling test, which then runs on with an
    // inactive window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The keep flags that are checked, in file order.
QStringList checkedKeeps(const TInstProgramDlg &d)
{
    QStringList on;
    for (const QString &key : Ovriga::KeepKeys())
        if (d.KeepCheck(key)->isChecked()) on << key;
    return on;
}

// GoogleTest builds this fixture anew for each test, so main starts from its default values and no
// message boxes carry over.
class InstProgramDlgTest : public ::testing::Test {
protected:
    QString ini() const { return host.iniFileName(); }
    QString data() const { return host.dataPath(); }
    // File contents are compared as raw bytes, so the path is needed in the local 8-bit encoding
    // rather than as a QString.
    QByteArray data8() const { return data().toLocal8Bit(); }

    TestHost host;
    TestSupport::MessageBoxRecorder boxes;
    TOvrigaSettings main;
};

TEST_F(InstProgramDlgTest, NewInstallationShowsTheDefaultsAndCancelWritesNothing)
{
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Program"));
    EXPECT_TRUE(d.chkVisafel->isChecked());
    EXPECT_FALSE(d.chkKonfirmera->isChecked());
    EXPECT_TRUE(d.chkFargabort->isChecked());
    EXPECT_TRUE(d.chkFargareg->isChecked());
    EXPECT_TRUE(d.chkBnrGen->isChecked());
    EXPECT_TRUE(d.chkBnrGen->isEnabled());
    EXPECT_EQ(d.sedInkalvn->value(), 600);
    EXPECT_EQ(d.cboHRas->currentText(), QString());
    EXPECT_EQ(d.edtSandSokvag->text(), data());
    EXPECT_EQ(d.edtImpSokvag->text(), data() + QStringLiteral("/utfil.dat"));
    EXPECT_EQ(d.edtExpSokvag->text(), data());
    EXPECT_EQ(d.edtIdTjm->text(), QStringLiteral("9999"));
    EXPECT_EQ(d.cboTabKey->currentText(), QStringLiteral("Tab"));
    // Out of 46 keep flags, just the eight date flags start checked.
    EXPECT_EQ(checkedKeeps(d), (QStringList{"FoedDate", "UtgDate", "InkDate", "TuDate", "RetDate", "IbDate",
                                            "TiDate", "RtiDate"}));
    EXPECT_EQ(Ovriga::KeepKeys().size(), 46);

    clickBox(d.chkKonfirmera);
    // One step of the spin box is 10 days or units of the stored value, so the field now holds
    // 610; main must still say 600 after Cancel.
    QTest::keyClick(d.sedInkalvn, Qt::Key_Up);
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The file did not exist before, so even opening the dialog must not create it.
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_FALSE(main.Konfirmera);
    EXPECT_EQ(main.Inkalvn, 600);
}

TEST_F(InstProgramDlgTest, OkWritesEveryKeyAndUpdatesTheMainWindowsCopy)
{
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    d.chkVisafel->setFocus();
    QTest::keyClick(d.chkVisafel, Qt::Key_Space);
    clickBox(d.chkKonfirmera);
    QTest::keyClick(d.sedInkalvn, Qt::Key_Up);
    d.cboHRas->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d.cboHRas, QStringLiteral("2 SLB"));
    d.edtIdTjm->setFocus();
    // The field already holds 9999 and takes four digits at most. Selecting everything lets 123
    // replace the old number; without the selection there would be no room for it.
    QTest::keyClick(d.edtIdTjm, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.edtIdTjm, QStringLiteral("123"));
    // Two steps down from Tab, index 0, reach index 2. The file stores the index, TabKey=2, while
    // TabKeyCode() turns it into the key code 13.
    QTest::keyClick(d.cboTabKey, Qt::Key_Down);
    QTest::keyClick(d.cboTabKey, Qt::Key_Down);
    // InkLev starts off and TiDate starts on, so the two clicks cover both directions: the file
    // gets InkLev=1 and TiDate=0.
    clickBox(d.KeepCheck(QStringLiteral("InkLev")));
    clickBox(d.KeepCheck(QStringLiteral("TiDate")));
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());

    const QByteArray expected = "[Ovriga]\r\n"
                                "Visafel=0\r\nKonfirmera=1\r\nFargabort=1\r\nFargareg=1\r\nBnrGen=1\r\n"
                                "FoedDate=1\r\nFoedKoen=0\r\nFoedRas=0\r\nFoedAddToGroup=0\r\n"
                                "UtgDate=1\r\nUtgKoen=0\r\nUtgUtgOrsak=0\r\nUtgBiorsak1=0\r\nUtgBiorsak2=0\r\n"
                                "UtgAddToGroup=0\r\nUtgMott=0\r\nUtgAnteckn=0\r\n"
                                "InkDate=1\r\nInkDjTyp=0\r\nInkBes=0\r\nInkIdonr=0\r\nInkRas=0\r\nInkAddToGroup=0\r\n"
                                "InkLev=1\r\nInkAnteckn=0\r\n"
                                "TuDate=1\r\nTuKoen=0\r\nTuAddToGroup=0\r\nTuMott=0\r\nTuAnteckn=0\r\n"
                                "RetDate=1\r\nRetKoen=0\r\nRetAddToGroup=0\r\nRetAnteckn=0\r\n"
                                "IbDate=1\r\nIbDjTyp=0\r\nIbBes=0\r\nIbIdonr=0\r\nIbRas=0\r\nIbAddToGroup=0\r\n"
                                "IbLev=0\r\nIbAnteckn=0\r\n"
                                "TiDate=0\r\nTiKoen=0\r\nTiBes=0\r\nTiIdonr=0\r\nTiLev=0\r\nTiAnteckn=0\r\n"
                                "RtiDate=1\r\nRtiKoen=0\r\nRtiAnteckn=0\r\n"
                                "Inkalvn=610\r\nTabKey=2\r\nHRas=2 SLB\r\n"
                                "SandSokvag=" + data8() + "\r\nImpSokvag=" + data8() + "/utfil.dat\r\n"
                                "ExpSokvag=" + data8() + "\r\nTjmnr=123\r\n";
    // Comparing the whole file fixes the order of the keys and the CRLF line ends too: check
    // boxes, keep flags, then number, Tab key, breed, paths and technician.
    EXPECT_EQ(readFile(ini()), expected);

    EXPECT_FALSE(main.Visafel);
    EXPECT_TRUE(main.Konfirmera);
    EXPECT_EQ(main.Inkalvn, 610);
    EXPECT_EQ(main.HRas, QStringLiteral("2 SLB"));
    EXPECT_EQ(main.Tjmnr, QStringLiteral("123"));
    EXPECT_EQ(main.TabKeyCode(), 13);
    EXPECT_TRUE(main.KeepFlag(QStringLiteral("InkLev")));
    EXPECT_FALSE(main.KeepFlag(QStringLiteral("TiDate")));
    EXPECT_EQ(main.SandSokvag, data());
}

// Any whole number but 0 reads as on; OK changes only the line that was edited (and
// writes the Booleans as 1 and 0); the rest of the file stays byte for byte.
TEST_F(InstProgramDlgTest, ExistingFileReadsNonZeroAsOnAndKeepsWhatWasNotChanged)
{
    // The bytes D6 and E4 are Ö and ä in the 8-bit encoding of the file. [Övrigt] is a section of
    // its own beside [Ovriga] and must come through unchanged. A hex escape runs on over following
    // hex digits; here v and n end it.
    const QByteArray before = "; delad av Ferbo och Flinta\r\n"
                              "[\xD6vrigt]\r\nHints=0\r\n"
                              "[Ovriga]\r\nVisafel=0\r\nKonfirmera=2\r\nFargabort=-1\r\nFargareg=ja\r\nBnrGen=0\r\n"
                              "Inkalvn=450\r\nHRas=14 HOL\r\nSandSokvag=/srv/s\xE4nd\r\nImpSokvag=/srv/in.dat\r\n"
                              "ExpSokvag=/srv/ut\r\nTjmnr=0815\r\nTabKey=1\r\nFoedDate=0\r\nUtgMott=5\r\n"
                              "[Scaler]\r\nActive=1\r\n";
    writeFile(ini(), before);
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    EXPECT_FALSE(d.chkVisafel->isChecked());
    EXPECT_TRUE(d.chkKonfirmera->isChecked());
    EXPECT_TRUE(d.chkFargabort->isChecked());
    EXPECT_TRUE(d.chkFargareg->isChecked()); // no number: the default
    EXPECT_FALSE(d.chkBnrGen->isChecked());
    EXPECT_EQ(d.sedInkalvn->value(), 450);
    EXPECT_EQ(d.cboHRas->currentText(), QStringLiteral("14 HOL"));
    EXPECT_EQ(d.edtSandSokvag->text(), QStringLiteral("/srv/sänd"));
    // The leading zero survives because the number is handled as text.
    EXPECT_EQ(d.edtIdTjm->text(), QStringLiteral("0815"));
    EXPECT_EQ(d.cboTabKey->currentText(), QStringLiteral("Num +"));
    // FoedDate is off through its 0 and UtgMott on through its 5. The other seven date flags are
    // missing from the file and take their default, on.
    EXPECT_EQ(checkedKeeps(d), (QStringList{"UtgDate", "UtgMott", "InkDate", "TuDate", "RetDate", "IbDate",
                                            "TiDate", "RtiDate"}));

    QTest::keyClick(d.sedInkalvn, Qt::Key_Down);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const QByteArray after = readFile(ini());
    QByteArray expected = before;
    expected.replace("Inkalvn=450", "Inkalvn=440")
        .replace("Konfirmera=2", "Konfirmera=1")
        .replace("Fargabort=-1", "Fargabort=1")
        .replace("Fargareg=ja", "Fargareg=1")
        .replace("UtgMott=5", "UtgMott=1");
    // The keys the file did not hold come at the end of the section, before [Scaler].
    const qsizetype scaler = expected.indexOf("[Scaler]");
    // The added keys are copied from the result itself, so the comparison below proves where they
    // stand and that the rest is intact; the two checks after it look at the first and last added
    // lines. The offset fits both texts because the edited lines before [Scaler] are already
    // replaced in expected.
    expected.insert(scaler, after.mid(scaler, after.indexOf("[Scaler]") - scaler));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(after.mid(scaler).startsWith("FoedKoen=0\r\nFoedRas=0\r\n"));
    EXPECT_TRUE(after.endsWith("RtiAnteckn=0\r\n[Scaler]\r\nActive=1\r\n"));
    EXPECT_EQ(main.TabKeyCode(), 107);
}

TEST_F(InstProgramDlgTest, RecordingSchemeAlwaysGeneratesRunningNumbers)
{
    writeFile(ini(), "[Ovriga]\r\nBnrGen=0\r\n");
    // File and main window both say off, so the checked box can come from nothing but the third
    // constructor argument, true.
    main.BnrGen = false;
    TInstProgramDlg d(main, Breeds, true);
    showDialogActive(d);
    EXPECT_TRUE(d.chkBnrGen->isChecked());
    EXPECT_FALSE(d.chkBnrGen->isEnabled());
    // The box is disabled, so this click must have no effect.
    clickBox(d.chkBnrGen);
    EXPECT_TRUE(d.chkBnrGen->isChecked());
    // Restoring the defaults sets the fields anew and must not unlock the box.
    QTest::mouseClick(d.bbnDefault, Qt::LeftButton);
    EXPECT_FALSE(d.chkBnrGen->isEnabled());
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    // The fallback is false, so this passes only if OK really wrote the key as on.
    EXPECT_TRUE(IniFile(ini()).ReadBool(QStringLiteral("Ovriga"), QStringLiteral("BnrGen"), false));
    EXPECT_TRUE(main.BnrGen);
}

TEST_F(InstProgramDlgTest, StandardSettingsWriteNothingUntilConfirmed)
{
    const QByteArray before = "[Ovriga]\r\nVisafel=0\r\nKonfirmera=1\r\nInkalvn=300\r\nHRas=1 SRB\r\n"
                              "SandSokvag=/x\r\nTjmnr=12\r\nTabKey=2\r\nFoedDate=0\r\nTiLev=1\r\n";
    writeFile(ini(), before);
    {
        TInstProgramDlg d(main, Breeds, false);
        showDialogActive(d);
        EXPECT_EQ(d.cboHRas->currentText(), QStringLiteral("1 SRB"));
        // Fills the fields with the defaults and leaves the file alone, as the byte comparison
        // after Cancel shows.
        QTest::mouseClick(d.bbnDefault, Qt::LeftButton);
        EXPECT_TRUE(d.chkVisafel->isChecked());
        EXPECT_FALSE(d.chkKonfirmera->isChecked());
        EXPECT_EQ(d.sedInkalvn->value(), 600);
        EXPECT_EQ(d.cboHRas->currentText(), QString());
        EXPECT_EQ(d.edtSandSokvag->text(), data());
        EXPECT_EQ(d.edtIdTjm->text(), QStringLiteral("9999"));
        EXPECT_EQ(d.cboTabKey->currentIndex(), 0);
        EXPECT_TRUE(d.KeepCheck(QStringLiteral("FoedDate"))->isChecked());
        EXPECT_FALSE(d.KeepCheck(QStringLiteral("TiLev"))->isChecked());
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        EXPECT_EQ(readFile(ini()), before);
    }
    // A second dialog reads the untouched file again, so the defaults confirmed here do not come
    // from the first one.
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    QTest::mouseClick(d.bbnDefault, Qt::LeftButton);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    const TOvrigaSettings written = ReadOvrigaSettings(ini(), data());
    EXPECT_TRUE(written.Visafel);
    EXPECT_EQ(written.Inkalvn, 600);
    EXPECT_EQ(written.HRas, QString());
    EXPECT_EQ(written.SandSokvag, data());
    EXPECT_EQ(written.TabKey, 0);
    EXPECT_TRUE(written.KeepFlag(QStringLiteral("FoedDate")));
    EXPECT_FALSE(written.KeepFlag(QStringLiteral("TiLev")));
    // An empty HRas reads the same whether the key is missing or blank; this tells that it was
    // written blank.
    EXPECT_TRUE(IniFile(ini()).ValueExists(QStringLiteral("Ovriga"), QStringLiteral("HRas")));
}

TEST_F(InstProgramDlgTest, TechnicianNumberTakesAtMostFourDigits)
{
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    d.edtIdTjm->setFocus();
    QTest::keyClick(d.edtIdTjm, Qt::Key_End);
    // Empties the field of the default 9999, one digit per key press.
    for (int i = 0; i < 4; ++i) QTest::keyClick(d.edtIdTjm, Qt::Key_Backspace);
    EXPECT_EQ(d.edtIdTjm->text(), QString());
    // The letters, the hyphen, the blank and the full stop are refused. That leaves five digits, 1
    // to 5, of which the fifth no longer fits.
    typeText(d.edtIdTjm, QStringLiteral("1a-2 Ö3.45"));
    EXPECT_EQ(d.edtIdTjm->text(), QStringLiteral("1234"));
}

TEST_F(InstProgramDlgTest, MainBreedIsShownWhenActiveAndWrittenAsTyped)
{
    struct Case {
        const char *stored;
        const char *shown;
    };
    // The name is matched without regard to case. A number in front must belong to that name: "3
    // SLB" finds nothing, since SLB is 2. A prefix that is no number is ignored, so "x SLB" finds
    // "2 SLB", and a number alone finds nothing.
    const Case cases[] = {
        {"2 SLB", "2 SLB"}, {"slb", "2 SLB"},  {"14 hol", "14 HOL"}, {"3 SLB", ""},
        {"7 NRF", ""},      {"", ""},          {"2", ""},           {"x SLB", "2 SLB"},
    };
    for (const Case &c : cases) {
        writeFile(ini(), QByteArray("[Ovriga]\r\nHRas=") + c.stored + "\r\n");
        TInstProgramDlg d(main, Breeds, false);
        // The dialog has not been shown yet: the breed is looked up during construction.
        EXPECT_EQ(d.cboHRas->currentText(), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(LookupBreedEntry(QString::fromUtf8(c.stored), Breeds), QString::fromUtf8(c.shown)) << c.stored;
    }

    // Entering the field fills it: the empty item, the main window's main breed, the rest.
    writeFile(ini(), "[Ovriga]\r\nHRas=1 SRB\r\n");
    // Differs from the breed in the file on purpose of the list check: 4 SJB moves up behind the
    // empty item, while 1 SRB from the file stays the selected text, at index 2.
    main.HRas = QStringLiteral("4 SJB");
    // This list brings an empty entry of its own, yet the filled field must show a single empty
    // item and 4 SJB once.
    TInstProgramDlg d(main, QStringList{QString()} + Breeds, false);
    showDialogActive(d);
    // Until the field is entered it shows its text without having any items.
    EXPECT_EQ(d.cboHRas->count(), 0);
    QTest::mouseClick(d.cboHRas->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(d.cboHRas->hasFocus());
    QStringList items;
    for (int i = 0; i < d.cboHRas->count(); ++i) items << d.cboHRas->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "4 SJB", "1 SRB", "2 SLB", "14 HOL"}));
    EXPECT_EQ(d.cboHRas->currentIndex(), 2);
    EXPECT_EQ(d.cboHRas->currentText(), QStringLiteral("1 SRB"));

    QTest::keyClick(d.cboHRas, Qt::Key_A, Qt::ControlModifier);
    typeText(d.cboHRas, QStringLiteral("Fjällko"));
    d.edtIdTjm->setFocus(Qt::TabFocusReason);
    d.cboHRas->setFocus(Qt::BacktabFocusReason); // entered again: the typed text stays
    EXPECT_EQ(d.cboHRas->currentText(), QStringLiteral("Fjällko"));
    // Entering a second time must neither double the items nor add the typed text to them.
    EXPECT_EQ(d.cboHRas->count(), 5);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    EXPECT_EQ(main.HRas, QStringLiteral("Fjällko"));
    // A breed outside the list is stored as typed, with ä as the single byte E4. The line ends on
    // both sides make sure the whole line matches.
    EXPECT_TRUE(readFile(ini()).contains("\r\nHRas=Fj\xE4llko\r\n"));
}

// An index the list does not have selects nothing; OK writes what the list shows (no
// item) and leaves the main window's key as it was.
TEST_F(InstProgramDlgTest, TabKeyOutsideTheListLeavesTheMainWindowsKey)
{
    writeFile(ini(), "[Ovriga]\r\nTabKey=5\r\n");
    // Index 1 stands for key code 107. It differs from the default 0, so a reset of the main
    // window's key would show.
    main.TabKey = 1;
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    EXPECT_EQ(d.cboTabKey->currentIndex(), -1);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    EXPECT_EQ(IniFile(ini()).ReadString(QStringLiteral("Ovriga"), QStringLiteral("TabKey"), QString()),
              QStringLiteral("-1"));
    EXPECT_EQ(main.TabKeyCode(), 107);
    EXPECT_EQ(Ovriga::TabKeyCodeOf(5), 0);
}

TEST_F(InstProgramDlgTest, TextTheFileCannotHoldIsRefusedAndNothingIsWritten)
{
    const QByteArray before = "[Ovriga]\r\nVisafel=1\r\n";
    writeFile(ini(), before);
    TInstProgramDlg d(main, Breeds, false);
    showDialogActive(d);
    // A valid change beside the bad path: it must not reach the file or main either, since OK
    // saves all or nothing.
    clickBox(d.chkVisafel);
    d.edtExpSokvag->setFocus();
    QTest::keyClick(d.edtExpSokvag, Qt::Key_End);
    // Ł and ź have no place in the file's 8-bit encoding, while ó would have one.
    typeText(d.edtExpSokvag, QStringLiteral("/Łódź"));
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Inställningarna kunde inte sparas.\nTexten \"")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(readFile(ini()), before);
    EXPECT_TRUE(main.Visafel);
}

// Ferbo's command: after OK the registration window gets the new key and a running Flinta
// is asked to refresh; Cancel does neither.
class InstProgramCommandTest : public TavoProtocolFixture {
protected:
    // Changes the Tab key in the modal dialog once it shows, then presses the button.
    static void answerDialog(bool ok)
    {
        // The command blocks in the dialog's own event loop, so the answer has to be queued before
        // the command is called. The lambda runs after this function has returned and therefore
        // captures ok by value.
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<TInstProgramDlg *>(QApplication::activeModalWidget());
            // With no such dialog active yet, the timer is set again, and this repeats until the
            // dialog shows.
            if (!d) return answerDialog(ok);
            QTest::keyClick(d->cboTabKey, Qt::Key_Down);
            QTest::mouseClick(ok ? d->OKBtn : d->CancelBtn, Qt::LeftButton);
        });
    }
};

TEST_F(InstProgramCommandTest, OkPassesTheTabKeyAndAsksFlintaToRefresh)
{
    TestHost host;
    QProcess *flinta = startModule(apFlinta);
    // A second module runs as a control: it must not receive the message meant for the first.
    QProcess *ulmora = startModule(apUlmorat);
    auto ferbo = makeHandler(apFerbo);
    TOvrigaSettings main;
    QList<int> keys;
    const auto setTabKey = [&keys](int code) { keys << code; };

    // Cancel comes first because the key list and the modules' output lines accumulate; after an
    // accepted dialog their emptiness could not be checked.
    answerDialog(false);
    EXPECT_FALSE(RunInstProgramCommand(main, Breeds, false, setTabKey, ferbo.get()));
    EXPECT_EQ(keys, QList<int>());
    EXPECT_FALSE(lines(flinta).contains(QStringLiteral("REFRESH")));

    answerDialog(true);
    EXPECT_TRUE(RunInstProgramCommand(main, Breeds, false, setTabKey, ferbo.get()));
    // Cancel stored nothing, so the second dialog starts at Tab again and one step down gives
    // index 1, code 107.
    EXPECT_EQ(keys, QList<int>{107});
    EXPECT_TRUE(waitForLine(flinta, QStringLiteral("REFRESH")));
    // Checked after the first module has its message, so that a message sent to both has had time
    // to arrive.
    EXPECT_FALSE(lines(ulmora).contains(QStringLiteral("REFRESH")));
}

} // namespace
