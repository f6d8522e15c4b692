// The insemination window driven as a user does: the semen stock in step with each
// registration, change and removal, the sex-sorted operation number, the code lists'
// leaving checks, the kept date and technician, and the trace of a registration.
#include "BetInsTestSupport.h"

#include "Dateedit.h"
#include "IniFile.h"
#include "RegSemGr.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Flinta;

namespace {

// The fixture fills yr_tjur, opens the window from its menu item and types the bull's three
// fields. The tests then compare what the window shows with what the tables hold; doses() reads
// the stock by SQL, so an expected count cannot come from a stale field on the screen.
class InseminationWindowTest : public BetInsWindowTest {
protected:
    // The form comes from start(), which has to run first. The result is null when the active
    // child is not the insemination window: a function that returns a value cannot use ASSERT_NE,
    // so each test repeats the check with ASSERT_NE before it touches the dialog.
    TRegSemGrDlg *open(TMainForm &form)
    {
        // Bulls 5-100 with 10 doses, 5-200 with 5, 6-300 without a stock.
        exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDTJC, IDKODNR, KDKONSSORT, ANTDOSER, BEDJUR) VALUES"
                            " (1, 5, 100, '0', 10, 'Adam'), (2, 5, 200, '0', 5, 'Bertil'), (3, 6, 300, '0', NULL, 'Cesar')"));
        // The tables are opened after the bulls are inserted and before the window exists, so both
        // start from the three rows above.
        DataModule1->OpenTables(0);
        QAction *item = form.Item(QStringLiteral("RegRegInsBetAvelstjurItem"));
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        // Pending events are handled before the form is asked for its active child.
        QApplication::processEvents();
        auto *dialog = qobject_cast<TRegSemGrDlg *>(form.ActiveChild());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Types the bull without registering anything. Empty strings are allowed, which
    // EntryChecksInOrder uses to leave parts out. Station 5, code number 100 and operation number
    // 12 end up in BETJURID as the twelve digits 050100000012.
    void bull(TRegSemGrDlg &dialog, const char *station, const char *codeNo, const char *operationNo)
    {
        type(dialog.EditTjc, QString::fromLatin1(station));
        type(dialog.ComboBoxKodnr, QString::fromLatin1(codeNo));
        type(dialog.EditOpnr, QString::fromLatin1(operationNo));
    }
    // The id is the ID column of yr_tjur, not the code number: 1 is bull 5-100. The result is
    // text, so a missing stock reads "NULL" and is told apart from "0".
    QString doses(int id) { return value(QStringLiteral("SELECT ANTDOSER FROM yr_tjur WHERE ID = %1").arg(id)); }
};

TEST_F(InseminationWindowTest, StockFollowsRegistrationChangeAndRemoval)
{
    TMainForm &form = start();
    TRegSemGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera semineringar"));
    EXPECT_FALSE(dialog->bbnSeminering->isEnabled());
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    bull(*dialog, "5", "100", "12");
    type(dialog->DBComboBoxBrunst, QStringLiteral("3"));
    type(dialog->ComboBoxTjm, QStringLiteral("17"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // The message boxes are printed on failure, since a refused registration gives its reason
    // there and the status line just says "Fel i uppgifter".
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Uppgifterna har registrerats")) << boxes.texts().join(u'|').toStdString();
    // The remark and KDREDRHU were never filled in and must be stored as NULL, not as empty text.
    // KDKONSSORT is 0 because the sex-sorted box was left unticked.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDBONR, DAINSBET, KDINSBET, KDTYPIDF, BETJURID, KDKONSSORT, KDBRUNST,"
                                  " KDUPPLYS, KDREDRHU, IDTJM, KDNY FROM yr_betinsdr")),
              QStringList{QStringLiteral("31|2024-05-10|6|T|050100000012|0|3|NULL|NULL|17|0")});
    // One registration takes one dose: 10 - 1 = 9.
    EXPECT_EQ(doses(1), QStringLiteral("9"));
    EXPECT_EQ(value(QStringLiteral("SELECT KDTYP FROM yr_sandcdb")), QStringLiteral("SE"));
    // Registering also puts the typed technician number in yr_tjm, which is read through the
    // common connection and not with value().
    EXPECT_EQ(SqliteDb::selectValue(startup->Db()->CommonConnection(), QStringLiteral("SELECT COUNT(*) FROM yr_tjm WHERE IDTJM = 17")).toInt(), 1);
    // Compared here, while the trace holds a single registration; the change and the removal below
    // come after it.
    ExpectTraceGolden(QStringLiteral("regsemgr-new-insemination.txt"),
                      traceLines(herdPath() + QStringLiteral("/RegSemGrDlg.txt")));

    // Fetched and changed to another bull: the first gets its dose back, the second loses one.
    ASSERT_TRUE(dialog->Events().locate(QStringLiteral("IDBONR"), 31));
    // The button takes the current row of Events(), so the row must be located first.
    QTest::mouseClick(dialog->bbnGetRow, Qt::LeftButton);
    EXPECT_EQ(dialog->EditTjc->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog->ComboBoxKodnr->currentText(), QStringLiteral("100"));
    EXPECT_EQ(dialog->EditOpnr->text(), QStringLiteral("12"));
    // The date is locked while a fetched row is being changed.
    EXPECT_FALSE(dialog->DateEdit1->isEnabled());
    // Only the code number is retyped; station 5 and operation number 12 stay as fetched, which
    // makes the bull 5-200.
    type(dialog->ComboBoxKodnr, QStringLiteral("200"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // The first bull goes from 9 back to 10, the second from 5 to 4.
    EXPECT_EQ(doses(1), QStringLiteral("10"));
    EXPECT_EQ(doses(2), QStringLiteral("4"));
    // The change must neither add a second event nor a second queue row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("1"));

    // The removal gives the dose back and withdraws the unsent queue row.
    ASSERT_TRUE(dialog->Events().locate(QStringLiteral("IDBONR"), 31));
    // The answer is set before the click because the question comes up during it.
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(doses(2), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")), QStringLiteral("0"));
}

TEST_F(InseminationWindowTest, BullWithoutStockAndRegistrationsWithoutBull)
{
    TMainForm &form = start();
    TRegSemGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    // The kept date and technician further down depend on the keep boxes being ticked from the
    // start.
    EXPECT_TRUE(dialog->chkKeepDate->isChecked());
    // An empty stock stays empty.
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    bull(*dialog, "6", "300", "1");
    type(dialog->DBComboBoxBrunst, QStringLiteral("2"));
    type(dialog->ComboBoxTjm, QStringLiteral("17"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // NULL means that no stock is recorded; counting it down must not turn it into 0 or -1.
    EXPECT_EQ(doses(3), QStringLiteral("NULL"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")), QStringLiteral("1"));

    // The kept date and technician start the next registration; a remark alone needs no bull.
    EXPECT_EQ(dialog->DateEdit1->text(), QStringLiteral("2024-05-10"));
    EXPECT_EQ(dialog->ComboBoxTjm->currentText(), QStringLiteral("17"));
    EXPECT_TRUE(dialog->ComboBoxIdbonr->currentText().isEmpty());
    EXPECT_TRUE(dialog->EditTjc->text().isEmpty());
    type(dialog->ComboBoxIdbonr, QStringLiteral("32"));
    type(dialog->DBComboBoxUpplys, QStringLiteral("92"));
    // The argument is the field the focus moves to. Leaving the remark field this way runs its
    // check before the registration.
    leave(dialog->ComboBoxTjm);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDUPPLYS, KDTYPIDF, BETJURID, KDKONSSORT FROM yr_betinsdr WHERE IDBONR = 32")),
              QStringList{QStringLiteral("92|NULL|NULL|0")});

    // Any event of that day, here the insemination of the day, refuses another.
    boxes.clear();
    // The date is not typed again: the kept 2024-05-10 makes this the same female and day as the
    // row just written.
    type(dialog->ComboBoxIdbonr, QStringLiteral("32"));
    type(dialog->DBComboBoxUpplys, QStringLiteral("91"));
    leave(dialog->ComboBoxTjm);
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Händelse finns redan denna dag")});
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));

    // The Delete key takes a used technician number off the list after a question.
    const auto technicians = [this] {
        return SqliteDb::selectValue(startup->Db()->CommonConnection(), QStringLiteral("SELECT COUNT(*) FROM yr_tjm")).toInt();
    };
    // Two registrations with number 17 have left one row, so a used number is not added twice.
    ASSERT_EQ(technicians(), 1);
    type(dialog->ComboBoxTjm, QStringLiteral("17"));
    EXPECT_EQ(dialog->ComboBoxTjm->count(), 1);
    boxes.clear();
    boxes.answer(mrNo);
    // The key goes to the line edit inside the combo box, where the typing takes place.
    QTest::keyClick(dialog->ComboBoxTjm->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ska tjänstemannen tas bort från listan?")});
    EXPECT_EQ(technicians(), 1);
    boxes.answer(mrYes);
    QTest::keyClick(dialog->ComboBoxTjm->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(technicians(), 0);
    EXPECT_TRUE(dialog->ComboBoxTjm->currentText().isEmpty());
    EXPECT_EQ(dialog->ComboBoxTjm->count(), 0);
}

TEST_F(InseminationWindowTest, SexSortedOperationNumberAndCodeListChecks)
{
    TMainForm &form = start();
    TRegSemGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    dialog->chkKdKonsSort->click();
    EXPECT_EQ(dialog->EditOpnr->text(), QStringLiteral("6666"));
    EXPECT_FALSE(dialog->EditOpnr->isEnabled());
    dialog->chkKdKonsSort->click();
    // Unticking empties the field, so 6666 cannot stay behind as an ordinary operation number.
    EXPECT_TRUE(dialog->EditOpnr->text().isEmpty());
    EXPECT_TRUE(dialog->EditOpnr->isEnabled());

    // Leaving a code field: the kept characters, "Felaktigt värde" for no entry.
    const struct {
        QComboBox *field;
        const char *typed, *kept;
        bool refused;
    } cases[] = {
        {dialog->DBComboBoxUpplys, "7", "7", true},
        {dialog->DBComboBoxUpplys, "92", "92", false},
        {dialog->DBComboBoxDrkt, "1", "1", false},
        {dialog->DBComboBoxDrkt, "22", "22", false},
        {dialog->DBComboBoxDrkt, "5", "5", true},
        {dialog->DBComboBoxBrunst, "6", "6", true},
        {dialog->DBComboBoxBrunst, "4", "4", false},
    };
    for (const auto &c : cases) {
        boxes.clear();
        type(c.field, QString::fromLatin1(c.typed));
        leave(dialog->ComboBoxTjm);
        // A refused text stays in the field: "5" in DBComboBoxDrkt gives the box and still reads
        // "5".
        EXPECT_EQ(c.field->currentText(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(boxes.texts(), c.refused ? QStringList{QStringLiteral("Felaktigt värde")} : QStringList()) << c.typed;
        // Emptied so that a refused value is not met again when the next case moves the focus.
        c.field->setEditText(QString());
    }
    // A refusal on leaving a field shows its box but does not set the error status that a refused
    // registration sets.
    EXPECT_NE(form.Status().Text(), QStringLiteral("Fel i uppgifter"));

    // The keep boxes are kept at closing; the second key in its own spelling.
    dialog->chkKeepDate->click();
    QTest::mouseClick(dialog->bbnClose, Qt::LeftButton);
    QApplication::processEvents();
    const IniFile ini(Globals->IniFileName());
    EXPECT_FALSE(ini.ReadBool(RegSemSettingsSection, QStringLiteral("KeepDate"), true));
    EXPECT_TRUE(ini.ReadSection(RegSemSettingsSection).contains(QStringLiteral("Keeptjm")));
}

TEST_F(InseminationWindowTest, WriteErrorsLeaveTheStockAsItWas)
{
    TMainForm &form = start();
    TRegSemGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    // Without the row in yr_besjourn the registration fails, though all the entries are valid.
    exec(QStringLiteral("DELETE FROM yr_besjourn"));
    type(dialog->DateEdit1, QStringLiteral("2024-05-10"));
    type(dialog->ComboBoxIdbonr, QStringLiteral("31"));
    bull(*dialog, "5", "100", "12");
    type(dialog->DBComboBoxBrunst, QStringLiteral("3"));
    type(dialog->ComboBoxTjm, QStringLiteral("17"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("yr_besjourn saknar rad")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")), QStringLiteral("0"));
    EXPECT_EQ(doses(1), QStringLiteral("10"));
    // The open table must show 10 as well as the database. The -1 makes the test fail when the
    // table is closed or the bull is not found.
    EXPECT_EQ(DataModule1->uteTjur.isActive() && DataModule1->uteTjur.locate(QStringLiteral("ID"), 1)
                  ? DataModule1->uteTjur.value(QStringLiteral("ANTDOSER")).toInt()
                  : -1,
              10);
    EXPECT_TRUE(traceLines(herdPath() + QStringLiteral("/RegSemGrDlg.txt")).contains(QStringLiteral("Transaction rolled back")));
}

TEST_F(InseminationWindowTest, EntryChecksInOrder)
{
    TMainForm &form = start();
    TRegSemGrDlg *dialog = open(form);
    ASSERT_NE(dialog, nullptr);
    // Heat is demanded once a bull is given: the fourth case has a bull and no heat, while the
    // fifth has neither and is asked for a bull or a code instead.
    const struct {
        const char *date, *barnNo, *station, *codeNo, *operationNo, *heat, *remark, *technician, *message;
    } cases[] = {
        {"", "31", "5", "100", "1", "3", "", "17", "Datum måste anges"},
        {"2024-05-10", "", "5", "100", "1", "3", "", "17", "Id måste anges"},
        {"2024-05-10", "31", "5", "", "1", "3", "", "17", "Tjurcentral, kodnummer och djupfrysningsnr måste anges"},
        {"2024-05-10", "31", "5", "100", "1", "", "", "17", "Brunst måste anges"},
        {"2024-05-10", "31", "", "", "", "", "", "17", "Använd tjur, dräktighetskod eller upplysningskod måste anges"},
        {"2024-05-10", "31", "5", "100", "1", "3", "", "", "Tjänstemannanummer måste anges"},
        {"2024-05-10", "35", "5", "100", "1", "3", "", "17", "Löpnummer saknas"},
        {"2049-05-10", "31", "5", "100", "1", "3", "", "17", "Datum efter dagens datum"},
    };
    for (const auto &c : cases) {
        boxes.clear();
        // Clearing first and then typing each field, also the empty ones, keeps a value from the
        // previous case from filling the gap under test.
        QTest::mouseClick(dialog->bbnClear, Qt::LeftButton);
        type(dialog->DateEdit1, QString::fromLatin1(c.date));
        type(dialog->ComboBoxIdbonr, QString::fromLatin1(c.barnNo));
        bull(*dialog, c.station, c.codeNo, c.operationNo);
        type(dialog->DBComboBoxBrunst, QString::fromLatin1(c.heat));
        type(dialog->ComboBoxTjm, QString::fromLatin1(c.technician));
        QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
        // Exactly one box is expected, so a refusal must not be followed by further messages. The
        // texts hold Swedish letters and are read as UTF-8.
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter")) << c.message;
    }
    // Checked after the whole loop: none of the refused entries may have written an event or taken
    // a dose.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_betinsdr")), QStringLiteral("0"));
    EXPECT_EQ(doses(1), QStringLiteral("10"));
}

} // namespace
