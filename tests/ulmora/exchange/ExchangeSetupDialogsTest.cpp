// The small exchange dialogs: technician numbers, overlap days and the birth-identity export.
#include "UlmoraTestSupport.h"

#include "InstOverlDlg.h"
#include "ManSys.h"
#include "TjmnrDlg.h"
#include "Unicode.h"
#include "UpdFodidManDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Ulmora;

namespace {

// Drives three small dialogs with simulated clicks and key strokes and checks what reaches the
// lists, the settings, the database and the disk. The tests build their dialog on the globals
// object of the herd fixture and read message texts from boxes, which is cleared where a later
// check may see only new messages. The birth-identity tests add a shell script as converter that
// creates a marker file, so the marker tells whether the converter ran. They also replace the file
// dialog handler, which has to be put back afterwards.
class ExchangeSetup : public UlmoraHerdFixture {};

TEST_F(ExchangeSetup, TechnicianNumbersKeepTheOwnNumberFirst)
{
    // The own number comes from the settings object and is not a row of um_tjmnr. That is why one
    // inserted row gives two entries, and why the table count further down is 2 while three
    // numbers are listed.
    globals->OwnStaffNumber = QStringLiteral("9999");
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('0123')"));
    TdlgTjmnr dlg(*globals);
    EXPECT_EQ(dlg.lbxProfiles->count(), 2);
    EXPECT_EQ(dlg.lbxProfiles->item(0)->text(), QStringLiteral("9999"));
    EXPECT_FALSE(dlg.bbnDelete->isEnabled());
    // Item views take mouse events on their viewport, so the click goes there, at the centre of
    // the row. The current row is checked next; otherwise a click that missed would leave the
    // button disabled and the test would still pass.
    QTest::mouseClick(dlg.lbxProfiles->viewport(), Qt::LeftButton, {},
                      dlg.lbxProfiles->visualItemRect(dlg.lbxProfiles->item(0)).center());
    ASSERT_EQ(dlg.lbxProfiles->currentRow(), 0);
    EXPECT_FALSE(dlg.bbnDelete->isEnabled());

    // Duplicates, the own number among them, are refused.
    for (const char *number : {"9999", "0123"}) {
        boxes.clear();
        dlg.AskNumber = [number] { return QString::fromLatin1(number); };
        QTest::mouseClick(dlg.NewBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{"Numret finns redan angivet"}) << number;
    }
    dlg.AskNumber = [] { return QStringLiteral("456"); };
    QTest::mouseClick(dlg.NewBtn, Qt::LeftButton);
    EXPECT_EQ(globals->TechnicianNumbers, (QStringList{"9999", "0123", "456"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_tjmnr")).toInt(), 2);

    // The delete takes the number as written: "00456" stays when "456" goes.
    exec(QStringLiteral("INSERT INTO um_tjmnr (IDTJMNR) VALUES ('00456')"));
    // The row was written past the dialog, so the list must be read again. The order is then the
    // own number followed by the others compared as text: 9999, 00456, 0123, 456, which puts 456
    // at index 3.
    dlg.RefreshList();
    ASSERT_EQ(dlg.lbxProfiles->item(3)->text(), QStringLiteral("456"));
    QTest::mouseClick(dlg.lbxProfiles->viewport(), Qt::LeftButton, {},
                      dlg.lbxProfiles->visualItemRect(dlg.lbxProfiles->item(3)).center());
    ASSERT_TRUE(dlg.bbnDelete->isEnabled());
    boxes.clear();
    // The answer must be ready before the click, because the question is asked while the click is
    // handled.
    boxes.answer(Host::IdYes);
    QTest::mouseClick(dlg.bbnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Vill du radera tjänstemannanr: 456"});
    EXPECT_EQ(globals->TechnicianNumbers, (QStringList{"9999", "00456", "0123"}));
}

TEST_F(ExchangeSetup, OverlapDaysTakeTypedValuesBeyondTheSteps)
{
    TInstOverlDlg dlg(*globals);
    dlg.show();
    EXPECT_EQ(dlg.EdImpoverl->text(), QStringLiteral("1"));
    dlg.EdImpoverl->clear();
    dlg.EdImpoverl->setFocus();
    // The field drops the letter as it is typed, so 4x5 leaves 45.
    QTest::keyClicks(dlg.EdImpoverl, QStringLiteral("4x5"));
    EXPECT_EQ(dlg.EdImpoverl->text(), QStringLiteral("45"));
    // An export field that is no number: the import value is taken, the dialog stays.
    dlg.EdExpoverl->setText(QStringLiteral("x"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts(), QStringList{"Ange korrekta antal dagar !"});
    EXPECT_EQ(globals->ImportOverlap, 45);
    dlg.EdExpoverl->setText(QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Zeroing both values in memory forces ReadSettings to bring 45 and 3 back from where the
    // dialog stored them.
    globals->ImportOverlap = globals->ExportOverlap = 0;
    globals->ReadSettings();
    EXPECT_EQ(globals->ImportOverlap, 45);
    EXPECT_EQ(globals->ExportOverlap, 3);
}

// Adds converter number 3 and a scripted file dialog to the herd fixture. SetUp runs the base
// first, since globals comes from it, and TearDown undoes its own changes before the base is taken
// down.
class BirthIdentities : public ExchangeSetup {
protected:
    void SetUp() override
    {
        ExchangeSetup::SetUp();
        // The converter runs in the data folder of the program's settings.
        Ulmora::Globals = globals.get();
        ASSERT_TRUE(folder.isValid());
        marker = folder.filePath(QStringLiteral("converter-ran"));
        // The script touches its first argument. PARAMS holds the marker path, so that is the file
        // it creates.
        const QString script = TestSupport::writeFile(folder.filePath(QStringLiteral("konv.sh")),
                                                      "#!/bin/sh\ntouch \"$1\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM um_mansysin"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO um_mansysin (ID, PGMSOKV, PARAMS, BEEXPFIL, BEIMPFIL) "
                                                "VALUES (3, ?, ?, 'fodid.dat', 'svar.dat')"),
                       {script, marker});
        exec(QStringLiteral("UPDATE um_besvar SET KDMANSYS = 3, KDIEMETOD = 1"));
        // The handler reads chosen only when a dialog is requested, so a test can set it after
        // SetUp. It captures this and must therefore not outlive the fixture.
        previous = Host::SetFileDialogHandler([this](const Host::FileDialogRequest &request) {
            proposed = request.fileName;
            return Host::FileDialogAnswer{chosen, 0};
        });
    }
    void TearDown() override
    {
        Host::SetFileDialogHandler(previous);
        // This is a plain pointer into the fixture's own object, so it is cleared before the base
        // TearDown.
        Ulmora::Globals = nullptr;
        ExchangeSetup::TearDown();
    }
    QTemporaryDir folder;
    QString marker, chosen, proposed;
    Host::FileDialogHandler previous;
};

TEST_F(BirthIdentities, NoAnimalDataWritesNothingAndStartsNoConverter)
{
    TUpdFodidManDlg dlg(*globals, *dmu);
    dlg.show();
    // SetUp stored KDIEMETOD = 1, yet the list opens on entry 0, and accept() then stores that 0.
    EXPECT_EQ(dlg.cboMetod->currentIndex(), 0);
    QTest::mouseClick(dlg.bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{" Inget data att exportera från ferbon = kommunikation startas ej"});
    EXPECT_FALSE(QFile::exists(dlg.Driver()->ExportFilePath())) << dlg.Driver()->ExportFilePath().toStdString();
    EXPECT_FALSE(QFile::exists(marker));
    dlg.accept();
    // The method shown is stored on close.
    EXPECT_EQ(dmu->GetIeMethod(), 0);
}

TEST_F(BirthIdentities, TheChosenFileGetsOneLinePerAnimalAndNoConverterRuns)
{
    exec(QStringLiteral("INSERT INTO um_aktind (IDLOPNR, IDFODID, IDKOEN) VALUES (12, 'SE-123456-0012', 2), "
                        "(13, 'SE-123456-0013', 1)"));
    TUpdFodidManDlg dlg(*globals, *dmu);
    dlg.show();
    dlg.cboMetod->setCurrentIndex(1);
    chosen = folder.filePath(QStringLiteral("valda.dat"));
    QTest::mouseClick(dlg.bbnStart, Qt::LeftButton);
    // The farmer is told what was written, and where.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("2 födelseidentiteter har skrivits till filen\n")
                                         + QDir::toNativeSeparators(chosen)});
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("fodid.dat")));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(chosen, lines));
    // Two animals give six lines: the header pair DH and VH, one definition line DN, two value
    // lines VN and the end mark ZN.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("DH")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("VH")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DN055504")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("VN055504")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("SE-123456-0012"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].contains(QStringLiteral("SE-123456-0013"))) << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("ZN"));
    EXPECT_FALSE(QFile::exists(marker));
    dlg.accept();
    EXPECT_EQ(dmu->GetIeMethod(), 1);

    // Through the converter: the driver's export file, then the program.
    TUpdFodidManDlg converter(*globals, *dmu);
    // The method list is left alone, so the start uses the entry it opens with and not the 1
    // stored just before.
    converter.show();
    boxes.clear();
    QTest::mouseClick(converter.bbnStart, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(converter.Driver()->ExportFilePath()));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("2 födelseidentiteter har lämnats till managementsystemets program.")});
}

} // namespace
