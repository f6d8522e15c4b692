// Ulmora's communication settings: the system list, the page checks and what OK stores.
#include "UlmoraTestSupport.h"

#include "KommInstDlg.h"
#include "UlmRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Ulmora;

namespace {

// Drives the communication settings dialog and checks what accept() leaves in the herd database,
// the common database and the globals. SetUp puts two known systems in the common list, and a test
// changes further rows before it creates the dialog, which shows them once it is open. Message
// boxes get their answers through boxes before the call that raises them, and their texts are read
// afterwards by position. A refused accept() leaves the dialog usable, so one test can correct a
// field and try again.
class KommInst : public UlmoraHerdFixture {
protected:
    void SetUp() override
    {
        UlmoraHerdFixture::SetUp();
        // IDs with gaps: the list position and the ID differ from the second system on.
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM um_mansys"));
        // Emptied so that rows found here later were stored by the dialog; the row counts in the
        // tests depend on it.
        SqliteDb::exec(common(), QStringLiteral("DELETE FROM um_mansysin"));
        // Alfa is at list position 1 with ID 2, Beta at position 2 with ID 5. Beta alone has
        // KDVISAPGM and KDFLTBESNR set, which the dialog shows as ticked boxes.
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO um_mansys (ID, BENAMN, PGMSOKV, PARAMS, KDVISAPGM, BEIMPFIL, BEEXPFIL, "
                                      "SENDVEREX1, KDFLTBESNR) VALUES "
                                      "(2, 'Alfa', '/bin/true', '%INFILE% %OUTFILE%', 0, 'in.dat', 'out.dat', 'V1', 0), "
                                      "(5, 'Beta', '/bin/sh', '-c x %INFILE% %OUTFILE%', 1, 'bin.dat', 'bout.dat', '', 1)"));
    }
    QVariant commonValue(const QString &sql) { return SqliteDb::selectValue(common(), sql); }
    // A login the direct page accepts.
    void fillLogin(TKommInstDlg &dlg)
    {
        // This just fills the fields, nothing is stored until accept(). A test can then spoil a
        // single field and know which check answered.
        dlg.edtUrlWS->setText(QStringLiteral("http://127.0.0.1/ws"));
        dlg.edtFunkNr->setText(QStringLiteral("117"));
        dlg.edtUserId->setText(QStringLiteral("anna"));
        dlg.edtPassword->setText(QStringLiteral("hemligt"));
    }
};

TEST_F(KommInst, NoSystemStoresIdZeroAndAnEmptyConverterRow)
{
    TKommInstDlg dlg(*globals);
    dlg.show();
    // The prompt takes position 0, ahead of the two systems.
    EXPECT_EQ(dlg.cboManSys->count(), 3);
    EXPECT_EQ(dlg.cboManSys->itemText(0), QStringLiteral("Välj managementsystem"));
    EXPECT_FALSE(dlg.bbnDefault->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(value(QStringLiteral("SELECT KDMANSYS FROM um_besvar")).toInt(), 0);
    // "No system" is stored as a row of its own with ID 0 and an empty path, not as a missing row.
    EXPECT_EQ(commonValue(QStringLiteral("SELECT COUNT(*) FROM um_mansysin WHERE ID = 0 AND PGMSOKV = ''")).toInt(), 1);
}

TEST_F(KommInst, ChosenSystemStoresItsIdAndExtendedSettings)
{
    // Has to be in place before the dialog is created, since the selection checked below comes
    // from this value.
    exec(QStringLiteral("UPDATE um_besvar SET KDMANSYS = 5"));
    TKommInstDlg dlg(*globals);
    dlg.show();
    // The herd's system is selected by its ID, not by its place in the list.
    EXPECT_EQ(dlg.cboManSys->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(dlg.edtAppPath->text(), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(dlg.chbShowExecution->isChecked());

    // Takes the place of running the extended dialog modally: the function gets the dialog, edits
    // it and returns the result a user's OK would give. It must be set before the button handler
    // runs.
    dlg.ExecExtended = [](TExtFuncDlg &ext) {
        EXPECT_TRUE(ext.chbFilterOnHerdID->isChecked());
        ext.edtEx1->setText(QStringLiteral("ULM2.10"));
        return int(QDialog::Accepted);
    };
    dlg.btnExtendedFunctionalityClick();
    dlg.chbExpMjbarhet->setChecked(true);
    dlg.cboMetod->setCurrentIndex(1);
    // With method 1 chosen the path field is disabled, yet the path is still stored, as the check
    // on PGMSOKV below shows.
    EXPECT_FALSE(dlg.edtAppPath->isEnabled());
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    // System ID 5, method index 1 and the ticked chbExpMjbarhet box, in that order.
    EXPECT_EQ(value(QStringLiteral("SELECT KDMANSYS || '|' || KDIEMETOD || '|' || KDMJKBARH FROM um_besvar")).toString(),
              QStringLiteral("5|1|1"));
    EXPECT_EQ(commonValue(QStringLiteral("SELECT PGMSOKV || '|' || SENDVEREX1 || '|' || KDFLTBESNR || '|' || BEIMPFIL "
                                         "FROM um_mansysin WHERE ID = 5"))
                  .toString(),
              QStringLiteral("/bin/sh|ULM2.10|1|bin.dat"));
    // One row: accepting Beta copies nothing for Alfa.
    EXPECT_EQ(commonValue(QStringLiteral("SELECT COUNT(*) FROM um_mansysin")).toInt(), 1);

    // A stored row is read over the defaults the next time.
    TKommInstDlg again(*globals);
    again.show();
    // The list has an empty SENDVEREX1 for Beta, so this text can only come from the stored row.
    EXPECT_EQ(again.MinimumVersion, QStringLiteral("ULM2.10"));
    EXPECT_EQ(again.cboMetod->currentIndex(), 1);
}

TEST_F(KommInst, SwitchingSystemsKeepsOnlyTheShowBoxAndTheFileRead)
{
    TKommInstDlg dlg(*globals);
    dlg.show();
    dlg.cboManSys->setCurrentIndex(1);
    // The index was set from code, so the change handler is called by hand to load the fields of
    // the new system.
    dlg.cboManSysChange();
    // A real mouse click near the left edge, where the box itself is drawn, so the dialog sees it
    // as the user's own choice.
    QTest::mouseClick(dlg.chbShowExecution, Qt::LeftButton, {}, QPoint(5, dlg.chbShowExecution->height() / 2));
    ASSERT_TRUE(dlg.chbShowExecution->isChecked());
    dlg.edtInFile->setFocus();
    // The typed text has to replace in.dat, not be added to it.
    dlg.edtInFile->selectAll();
    QTest::keyClicks(dlg.edtInFile, QStringLiteral("eget.dat"));
    // Set like a typed path, but not kept: after going to Beta and back the field shows Alfa's
    // /bin/true again, while the box and the file name survive.
    dlg.edtAppPath->setText(QStringLiteral("/annat"));
    dlg.cboManSys->setCurrentIndex(2);
    dlg.cboManSysChange();
    dlg.cboManSys->setCurrentIndex(1);
    dlg.cboManSysChange();
    EXPECT_TRUE(dlg.chbShowExecution->isChecked());
    EXPECT_EQ(dlg.edtInFile->text(), QStringLiteral("eget.dat"));
    EXPECT_EQ(dlg.edtAppPath->text(), QStringLiteral("/bin/true"));
}

TEST_F(KommInst, ConverterChecksKeepTheDialogOpen)
{
    TKommInstDlg dlg(*globals);
    dlg.show();
    dlg.cboManSys->setCurrentIndex(1);
    dlg.cboManSysChange();

    // Parameters without %OUTFILE%: No keeps the dialog open, Yes stores them as typed.
    dlg.edtAppParams->setText(QStringLiteral("%INFILE%"));
    // The answer is queued first, because the question comes up inside accept().
    boxes.answer(Host::IdNo);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts().value(0),
              QStringLiteral("Parameterinställningarna verkar felaktiga, är du säker på att de är korrekta?"));

    // A folder below an expanded placeholder that does not exist.
    const QString setting = QStringLiteral("%PROGRAM_FILES%/SaknasHelt/konv");
    QString error, expanded;
    // The test expands the placeholder itself, so the expected message fits whatever folder the
    // platform gives.
    ExpandPathPlaceholders(setting, error, expanded);
    dlg.edtAppPath->setText(setting);
    boxes.clear();
    // The parameters still lack %OUTFILE%, so the question comes first again and needs a Yes. The
    // folder message is therefore the second text, at index 1.
    boxes.answer(Host::IdYes);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Katalogen: ") + expanded.left(expanded.lastIndexOf(u'/'))
                                          + QStringLiteral(" finns inte!"));

    // A valid path again, so that the checks get as far as the file name.
    dlg.edtAppPath->setText(QStringLiteral("/bin/true"));
    dlg.edtInFile->clear();
    boxes.clear();
    boxes.answer(Host::IdYes);
    dlg.accept();
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Filnamn måste anges!"));

    dlg.edtInFile->setText(QStringLiteral("svar.dat"));
    boxes.clear();
    boxes.answer(Host::IdYes);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    // The Yes let the parameters through unchanged, without %OUTFILE%.
    EXPECT_EQ(commonValue(QStringLiteral("SELECT PARAMS FROM um_mansysin WHERE ID = 2")).toString(),
              QStringLiteral("%INFILE%"));
}

TEST_F(KommInst, DirectPageChecksTheLoginAndStoresItThroughTheSettings)
{
    TKommInstDlg dlg(*globals);
    dlg.show();
    dlg.ShowPage(TKommInstDlg::pgDirect);
    ASSERT_EQ(dlg.pctPages->currentIndex(), int(TKommInstDlg::pgDirect));
    fillLogin(dlg);
    // The other fields stay valid, so the blank in the user identity is the one thing to refuse.
    dlg.edtUserId->setText(QStringLiteral("an na"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Användaridentitet får inte innehålla blanktecken!"));
    // Leaving the page is refused the same way.
    dlg.ShowPage(TKommInstDlg::pgWebsida);
    EXPECT_EQ(dlg.pctPages->currentIndex(), int(TKommInstDlg::pgDirect));

    // Both methods ".NET": no address needed.
    dlg.cboSendMethod->setCurrentIndex(1);
    // The address is needed as long as one of the two methods is not ".NET": setting the fetch
    // method back to 0 enables the field again.
    dlg.cboFetchMethod->setCurrentIndex(1);
    EXPECT_FALSE(dlg.edtUrlWS->isEnabled());
    dlg.cboFetchMethod->setCurrentIndex(0);
    EXPECT_TRUE(dlg.edtUrlWS->isEnabled());

    // The function number takes digits only.
    dlg.edtFunkNr->clear();
    dlg.edtFunkNr->setFocus();
    // Typed key by key, since setText would bypass a validator. The "a" is dropped and 12 remains.
    QTest::keyClicks(dlg.edtFunkNr, QStringLiteral("1a2"));
    EXPECT_EQ(dlg.edtFunkNr->text(), QStringLiteral("12"));

    dlg.edtUserId->setText(QStringLiteral("anna"));
    boxes.clear();
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(globals->FunctionNumber, 12);
    // The values in memory are cleared before reading back, so that what is compared comes from
    // the store and not from the dialog's own assignment.
    globals->WsUserId.clear();
    globals->ReadWsLogin();
    EXPECT_EQ(globals->WsUserId, QStringLiteral("anna"));
    EXPECT_EQ(globals->WsPassword, QStringLiteral("hemligt"));
    globals->FunctionNumber = 0;
    globals->ReadSettings();
    EXPECT_EQ(globals->FunctionNumber, 12);
}

} // namespace
