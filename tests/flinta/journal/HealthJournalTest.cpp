// The health and medicine journal: the numbering and the all-or-none group rows, the
// checks of an entry, the treatment days, the code-list edits, and the two windows
// driven as a user does.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "FlintaStartup.h"
#include "Main.h"
#include "SjukJourData.h"
#include "SjukJourGr.h"
#include "SqliteDb.h"

#include "Dateedit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWheelEvent>

using namespace Flinta;

namespace {

// Runs the journal's data functions straight against two databases, with no window. Journal rows
// go into the herd connection, while diagnoses, drug codes and vet names live in the common one. A
// test builds its fields with dated(), passes them to an insert, update or check, and reads the
// table back as text, with columns joined by | and a null shown as NULL. The second fixture,
// further down, reaches the same tables through the list window and its entry window, using keys,
// clicks and message-box answers queued in advance.
class HealthJournalData : public FlintaHerdFixture {
protected:
    // The values are bound, so a text with an apostrophe needs no escaping. The caller picks the
    // id because the lookup test depends on which of two rows with the same code has the lower
    // one.
    void addDiagnosis(int id, const QString &code, const QString &text, bool active)
    {
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_koddiag (IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN, KDAKTIV)"
                                                " VALUES (?, ?, ?, ?)"),
                       {id, code, text, active});
    }
    // IdBonr comes from an integer division: ear 101 gives 10, and ears 201 to 205 all give 20.
    // Only the ear number therefore tells the members of a test group apart.
    static TLsbAnimal animal(int earNo)
    {
        TLsbAnimal a;
        a.IdFor = QStringLiteral("SE");
        a.IdBes = Herd;
        a.IdOnr = earNo;
        a.IdFaar = 20;
        a.IdBonr = earNo / 10;
        return a;
    }
    // The date stays text, so an empty string makes an entry without a date. Fields not set here
    // keep the defaults of TLsbFields, and the tests fill in only what they need.
    static TLsbFields dated(const QString &date)
    {
        TLsbFields f;
        f.DateText = date;
        return f;
    }
};

TEST_F(HealthJournalData, RowsAreNumberedOneAboveTheHighestAndAGroupIsAllOrNone)
{
    // An empty table counts as having zero for its highest number, so the first row becomes 1.
    EXPECT_EQ(InsertLsbRows(herd(), {animal(101)}, LsbObligatory, dated(QStringLiteral("2024-05-10"))),
              QList<qlonglong>{1});
    QList<TLsbAnimal> five;
    for (int ear : {201, 202, 203, 204, 205})
        five << animal(ear);
    // One number comes back per animal, in the order of the list: five animals after row 1 give 2
    // to 6.
    EXPECT_EQ(InsertLsbRows(herd(), five, LsbVoluntary, dated(QStringLiteral("2024-05-11"))),
              (QList<qlonglong>{2, 3, 4, 5, 6}));
    // Row 6 belongs to the last member, ear 205, with 205 / 10 = 20. The obligatory kind is stored
    // as O and the voluntary one as F, and a box that was not ticked as 0 rather than null.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDNRHAND, IDKOD, IDONR, IDBONR, IDJUVFV FROM yr_lsb WHERE IDNRHAND IN (1, 6)"
                                  " ORDER BY IDNRHAND")),
              (QStringList{QStringLiteral("1|O|101|10|0"), QStringLiteral("6|F|205|20|0")}));

    // The fourth member cannot be written: none of the five is.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON yr_lsb WHEN NEW.IDONR = 304"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Three members that can be written stand before 304, so the failure comes in the middle of
    // the group and there is something to undo.
    QList<TLsbAnimal> failing;
    for (int ear : {301, 302, 303, 304, 305})
        failing << animal(ear);
    EXPECT_THROW(InsertLsbRows(herd(), failing, LsbObligatory, dated(QStringLiteral("2024-05-12"))), std::exception);
    // The six rows are those of the two calls above. Had 301 to 303 stayed behind, the result
    // would be 9|9.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MAX(IDNRHAND) FROM yr_lsb")), QStringList{QStringLiteral("6|6")});
}

TEST_F(HealthJournalData, TheFieldsAreWrittenAsTheyStandAndEmptyNumbersAsNull)
{
    TLsbFields f = dated(QStringLiteral("2024-05-10"));
    f.DiagCode = QStringLiteral("MAST");
    f.DiagText = QStringLiteral("Mastit");
    // Only these two of the four boxes are ticked. The query below joins the columns in the order
    // FV, FH, BV, BH, which gives 1001, so JuvHB is the field that lands in IDJUVBH.
    f.JuvVF = f.JuvHB = true;
    f.Culture = QStringLiteral("Listeria");
    f.DrugCode = QStringLiteral("PC1");
    f.DrugText = QStringLiteral("Penicillin");
    f.Dose = QStringLiteral("20 ml");
    f.WithdrawalMilk = QStringLiteral("6");
    f.TreatmentDays = QStringLiteral("3");
    f.FirstDay = QStringLiteral("2024-05-10");
    f.LastDay = QStringLiteral("2024-05-12");
    f.Vet = QStringLiteral("Anna Ek");
    // The group insert also serves a single animal. Its one number is the key for the update and
    // the delete further down.
    const qlonglong id = InsertLsbRows(herd(), {animal(101)}, LsbObligatory, f).first();
    // IDKARENSK is the one NULL here, as no field was filled for it. The dose keeps its unit
    // because it is stored as text.
    EXPECT_EQ(rows(QStringLiteral("SELECT DAHAE, IDDIAGKOD, IDJUVFV || IDJUVFH || IDJUVBV || IDJUVBH, IDBAKT, IDLAKKOD,"
                                  " IDDOS, IDKARENSM, IDKARENSK, ANTBEDAGAR, KARENSFDAG, KARENSSDAG, NAMNVET FROM yr_lsb")),
              QStringList{QStringLiteral("2024-05-10|MAST|1001|Listeria|PC1|20 ml|6|NULL|3|2024-05-10|2024-05-12|Anna Ek")});

    // Both fields held a value in the stored row, so the update has to replace them with null.
    // Leaving emptied fields out of the statement would keep the old 6 and the old date.
    f.WithdrawalMilk.clear();
    f.FirstDay.clear();
    f.Vet = QStringLiteral("Bo Ek");
    // An update gets no animal and no kind, only the row number and the fields. That is why O and
    // 101 are unchanged in the row read back.
    UpdateLsbRow(herd(), id, f);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDKOD, IDONR, IDKARENSM, KARENSFDAG, NAMNVET FROM yr_lsb")),
              QStringList{QStringLiteral("O|101|NULL|NULL|Bo Ek")});
    DeleteLsbRow(herd(), id);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_lsb")).isEmpty());
}

TEST_F(HealthJournalData, ChecksRunInOrderFromTheDate)
{
    // One active and one inactive code. OLD exists in the table and must still be refused, just
    // like the unknown XX.
    addDiagnosis(1, QStringLiteral("MAST"), QStringLiteral("Mastit"), true);
    addDiagnosis(2, QStringLiteral("OLD"), QStringLiteral("Gammal"), false);
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_kodlak VALUES ('PC1', 'Penicillin')"));
    // The checks take the current day as an argument, so the expected messages do not depend on
    // the clock.
    const QDate today = D("2024-05-10");
    // An empty message means that the entry passes. The texts go through fromUtf8 because the
    // messages hold Swedish letters.
    struct Case {
        const char *date, *diag, *drugCode, *drugText;
        bool newCode;
        const char *message;
    } cases[] = {
        {"", "", "", "", false, "Datum måste anges"},
        {"2024-05-10", "", "", "", false, ""},
        {"2024-05-11", "", "", "", false, "Datum efter dagens datum"},
        {"2024-05-09", "OLD", "", "", false, "Felaktig diagnoskod"},
        {"2024-05-09", "MAST", "PC1", "", false, ""},
        {"2024-05-09", "XX", "", "", false, "Felaktig diagnoskod"},
        {"2024-05-09", "", "NY1", "", false, "Felaktig läkemedelskod"},
        {"2024-05-09", "", "NY1", "", true, "Klartext måste anges"},
    };
    // The day itself passes and the day after, 2024-05-11, is refused. PC1 passes without a drug
    // text because the code exists. NY1 is unknown: without newCode the code is refused, and with
    // newCode the missing text is what stops it.
    for (const Case &c : cases) {
        TLsbFields f = dated(QString::fromUtf8(c.date));
        f.DiagCode = QString::fromUtf8(c.diag);
        f.DrugCode = QString::fromUtf8(c.drugCode);
        f.DrugText = QString::fromUtf8(c.drugText);
        // The callback stands for the user's answer about making the new code. It says yes
        // throughout this table, so a message comes from the checks and not from a refusal.
        const TLsbCheck check = CheckLsbFields(common(), f, today, c.newCode, [] { return true; });
        EXPECT_EQ(check.Message, QString::fromUtf8(c.message)) << c.date << " " << c.diag << " " << c.drugCode;
    }

    // "Ny kod": a cancelled new code ends without a message; a code made on the way passes.
    TLsbFields f = dated(QStringLiteral("2024-05-09"));
    f.DrugCode = QStringLiteral("NY1");
    f.DrugText = QStringLiteral("Nytt medel");
    // The entry itself is complete this time, with both code and text, so the callback's false is
    // the only thing that ends it.
    EXPECT_TRUE(CheckLsbFields(common(), f, today, true, [] { return false; }).Cancelled);
    // Storing the code is the callback's task, not the check's. It inserts NY1 into the common
    // list before it returns true, and the check then accepts the entry.
    const TLsbCheck made = CheckLsbFields(common(), f, today, true, [&] {
        InsertDrugCode(common(), f.DrugCode, f.DrugText);
        return true;
    });
    EXPECT_TRUE(made.Ok()) << made.Message.toStdString();
}

TEST_F(HealthJournalData, TreatmentDaysAndTheCultureList)
{
    // The first day counts as a treatment day: three days from 10 May end on the 12th, not the
    // 13th. The two empty arguments are the first and last day already filled in.
    const auto three = LsbTreatmentDays(QStringLiteral("2024-05-10"), QStringLiteral("3"), QString(), QString());
    ASSERT_TRUE(three);
    EXPECT_EQ(three->First, QStringLiteral("2024-05-10"));
    EXPECT_EQ(three->Last, QStringLiteral("2024-05-12"));
    // With a single day, first and last are the same date.
    EXPECT_EQ(LsbTreatmentDays(QStringLiteral("2024-05-10"), QStringLiteral("1"), QString(), QString())->Last,
              QStringLiteral("2024-05-10"));
    // Zero days or a missing date gives no result at all, so a caller must test the optional
    // before reading it.
    EXPECT_FALSE(LsbTreatmentDays(QStringLiteral("2024-05-10"), QStringLiteral("0"), QString(), QString()));
    EXPECT_FALSE(LsbTreatmentDays(QString(), QStringLiteral("3"), QString(), QString()));
    // A first day that is already filled in also gives no result, which keeps a date the user
    // typed from being overwritten.
    EXPECT_FALSE(LsbTreatmentDays(QStringLiteral("2024-05-10"), QStringLiteral("3"), QStringLiteral("2024-05-01"),
                                  QString()));

    const QStringList cultures = LsbCultureTexts();
    EXPECT_EQ(cultures.size(), 18);
    // The comparison ignores case and returns the spelling of the list. A text without a match
    // gives an empty string, which the entry window shows as an emptied field.
    EXPECT_EQ(SnapToListItem(cultures, QStringLiteral("escherichia COLI")), QStringLiteral("Escherichia coli"));
    EXPECT_EQ(SnapToListItem(cultures, QStringLiteral("Salmonella")), QString());
}

TEST_F(HealthJournalData, CodesAndNamesWithQuotesAreBoundValues)
{
    // Three rows for three outcomes: A'1 is removed by its code, O'Brien's salva by its text, and
    // A must survive both. A quote pasted into the statement would end the literal early.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_kodlak VALUES (?, ?), (?, ?), (?, ?)"),
                   {QStringLiteral("A'1"), QStringLiteral("Medel"), QStringLiteral("A"), QStringLiteral("Annat"),
                    QStringLiteral("B"), QStringLiteral("O'Brien's salva")});
    EXPECT_TRUE(TaBortLakKod(common(), QStringLiteral("A'1")));
    EXPECT_TRUE(TaBortLakText(common(), QStringLiteral("O'Brien's salva")));
    EXPECT_EQ(DrugCodes(common()), QStringList{QStringLiteral("A")});

    // The doubled quotes are SQL escapes. What is stored is karin o'hara, Per Ek and x' OR '1'='1.
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_vetbeh VALUES ('karin o''hara'), ('Per Ek'), ('x'' OR ''1''=''1')"));
    // Names come back capitalised, and are stored so.
    EXPECT_EQ(VetNames(common()), (QStringList{QStringLiteral("Karin O'hara"), QStringLiteral("Per Ek"),
                                               QStringLiteral("X' Or '1'='1")}));
    // This capitalised spelling finds its row only because the names were stored anew in that form
    // when the list was read above.
    EXPECT_TRUE(TaBortVetNamn(common(), QStringLiteral("Karin O'hara")));
    // No stored name has this spelling any longer, since its row now reads X' Or '1'='1. The call
    // still returns true, and both remaining names must be left, which shows that the whole text
    // is compared as one value.
    EXPECT_TRUE(TaBortVetNamn(common(), QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(VetNames(common()), (QStringList{QStringLiteral("Per Ek"), QStringLiteral("X' Or '1'='1")}));
}

TEST_F(HealthJournalData, AStoredDiagnosisIsFoundByCodeAndTextThenCodeThenText)
{
    // Id 5 is inserted before id 3 with the same code, so an answer of 3 below cannot come from
    // insertion order.
    addDiagnosis(5, QStringLiteral("MAST"), QStringLiteral("Mastit klinisk"), true);
    addDiagnosis(3, QStringLiteral("MAST"), QStringLiteral("Mastit"), true);
    addDiagnosis(9, QStringLiteral("KLÖV"), QStringLiteral("Klöv'röta"), false);
    // Code and text both match row 5, which wins over row 3 although that has the same code and a
    // lower id.
    EXPECT_EQ(HittaDiagnosId(common(), QStringLiteral("MAST"), QStringLiteral("Mastit klinisk"))->Id, 5);
    // No row has this text, so the code alone decides, and of 5 and 3 the lower id is taken.
    EXPECT_EQ(HittaDiagnosId(common(), QStringLiteral("MAST"), QStringLiteral("annat"))->Id, 3);
    // The code is unknown here and the text alone finds the row. An inactive diagnosis is found as
    // well, since an old entry may still refer to it.
    const auto byText = HittaDiagnosId(common(), QStringLiteral("GONE"), QStringLiteral("Klöv'röta"));
    ASSERT_TRUE(byText);
    EXPECT_EQ(byText->Code, QStringLiteral("KLÖV"));
    // When neither code nor text matches, the optional is empty.
    EXPECT_FALSE(HittaDiagnosId(common(), QStringLiteral("GONE"), QStringLiteral("inget")));
    EXPECT_FALSE(IsActiveDiagCode(common(), QStringLiteral("KLÖV")));
}

// ---- The windows ----------------------------------------------------------------------------

class HealthJournalWindows : public FlintaHerdProgramFixture {
protected:
    // Starts the program, fills in one cow and two diagnoses, and only then opens the list window
    // from the menu. The cow's IDBONR 31 and ear number 301 differ, so a test can see that one was
    // looked up from the other. It also sets form, which tests use afterwards. The result can be
    // null, so callers assert it first.
    TFSjukJourRegGr *openList()
    {
        form = &startWithHerd();
        herd(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED, KVKALV)"
                            " VALUES ('SE', 123456, 301, 2, 20, 31, 'A', '2020-01-01', 1)"));
        // The test's own diagnoses in place of the ones the installation brings.
        SqliteDb::exec(startup->Db()->CommonConnection(), QStringLiteral("DELETE FROM yr_koddiag"));
        // MAST is active and OLD is not. The window tests use the pair to tell a code that may be
        // registered from one that is merely stored.
        SqliteDb::exec(startup->Db()->CommonConnection(),
                       QStringLiteral("INSERT INTO yr_koddiag (IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN, KDAKTIV) VALUES"
                                      " (1, 'MAST', 'Mastit', 1), (2, 'OLD', 'Gammal diagnos', 0)"));
        return openFromMenu<TFSjukJourRegGr>(*form, "RegRegSjukjournalItem");
    }
    // Serves the New, Edit and Delete buttons alike, since they all open the same kind of window.
    // Pending events are run before the list is asked for it, and a null result means that no
    // entry window is open.
    TFSjukJourReg *entry(TFSjukJourRegGr *list, QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return list->EntryWindow();
    }
    // Runs a statement in the herd database, unlike herd() in the data fixture, which is the
    // connection itself.
    void herd(const QString &sql) { SqliteDb::exec(startup->Db()->HerdConnection(), sql); }
    // Gives the first column only, so queries for several values join them in SQL. One null among
    // the joined values would make the whole text null.
    QStringList rows(const QString &sql) { return firstColumn(sql); }
    TMainForm *form = nullptr;
};

TEST_F(HealthJournalWindows, ANewEntryForOneAnimalIsWrittenAndListed)
{
    TFSjukJourRegGr *list = openList();
    ASSERT_NE(list, nullptr);
    // With no row in the list there is nothing to change or remove.
    EXPECT_FALSE(list->bbnEdit->isEnabled());
    EXPECT_FALSE(list->bbnDelete->isEnabled());
    TFSjukJourReg *dialog = entry(list, list->bbnNew);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera sjuk-/läkemedelsjournal - Ny"));
    EXPECT_TRUE(dialog->bbnRegister->isEnabled());
    EXPECT_FALSE(dialog->bbnEdit->isEnabled());

    dialog->cboIdBOnr->setFocus();
    // Typing the IDBONR is enough: the ear number and the association are filled in from the cow's
    // row.
    QTest::keyClicks(dialog->cboIdBOnr->lineEdit(), QStringLiteral("31"));
    EXPECT_EQ(dialog->cboIdOnr->currentText(), QStringLiteral("301"));
    EXPECT_EQ(dialog->edtIdFor->text(), QStringLiteral("SE"));

    // Tomorrow is refused and nothing is written.
    dialog->daeDatum->SetDate(QDate::currentDate().addDays(1));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_lsb")).isEmpty());
    // A refused entry keeps the window open with its contents and puts the focus on the field to
    // correct.
    EXPECT_TRUE(dialog->daeDatum->hasFocus());

    dialog->daeDatum->clear();
    dialog->daeDatum->SetDate(QDate::currentDate());
    dialog->dlcDiagKod->setFocus();
    QTest::keyClick(dialog->dlcDiagKod, Qt::Key_Down); // empty: the first code
    EXPECT_EQ(dialog->dlcDiagKod->currentText(), QStringLiteral("MAST"));
    EXPECT_EQ(dialog->cboDiagText->currentText(), QStringLiteral("Mastit"));
    QTest::keyClick(dialog->dlcDiagKod, Qt::Key_Down);
    EXPECT_EQ(dialog->dlcDiagKod->currentText(), QStringLiteral("OLD"));
    EXPECT_EQ(dialog->cboDiagText->currentText(), QString()); // not an active code
    QTest::keyClick(dialog->dlcDiagKod, Qt::Key_Up);
    EXPECT_EQ(dialog->dlcDiagKod->currentText(), QStringLiteral("MAST"));
    // Over the window the wheel turned up steps to the next code, turned down to the previous.
    auto wheel = [dialog](int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(dialog->daeDatum, &event);
    };
    wheel(120);
    EXPECT_EQ(dialog->dlcDiagKod->currentText(), QStringLiteral("OLD"));
    wheel(-120);
    EXPECT_EQ(dialog->dlcDiagKod->currentText(), QStringLiteral("MAST"));

    // A culture that is not in the list is emptied on leaving.
    dialog->cboBakt->setFocus();
    dialog->cboBakt->setEditText(QStringLiteral("Salmonella"));
    // The culture is checked when its field loses the focus, so moving on to the next field is
    // what triggers it.
    dialog->edtBeDagar->setFocus();
    EXPECT_EQ(dialog->cboBakt->currentText(), QString());
    QTest::keyClicks(dialog->edtBeDagar, QStringLiteral("2x"));
    // The field takes digits only, so the x never gets in.
    EXPECT_EQ(dialog->edtBeDagar->text(), QStringLiteral("2"));
    // Leaving the day count works out the treatment period. The entry is dated today, so 2 days
    // run from today to tomorrow.
    dialog->cboNamnVet->setFocus();
    EXPECT_EQ(dialog->daeBehFirst->text(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(dialog->daeBehLast->text(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
    QTest::keyClicks(dialog->cboNamnVet->lineEdit(), QStringLiteral("anna ek"));
    dialog->chkJuvHB->setChecked(true);

    // The answers are queued before the click because the boxes come up while the click is still
    // being handled. They are used in the order given.
    boxes.answer(mrNo); // more for the same animal?
    boxes.answer(mrNo); // more animals?
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    QApplication::processEvents();
    // Joined in SQL, the number reads 1.0 because it is stored as a floating-point value. The name
    // typed as anna ek has been capitalised on the way.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDNRHAND || '|' || IDKOD || '|' || IDONR || '|' || DAHAE || '|' || IDDIAGKOD"
                                  " || '|' || IDJUVBH || '|' || ANTBEDAGAR || '|' || NAMNVET FROM yr_lsb")),
              QStringList{QStringLiteral("1.0|O|301|%1|MAST|1|2|Anna Ek").arg(QDate::currentDate().toString(Qt::ISODate))});
    // Two answers of No end the registration and close the window. The new row is then current in
    // the list, and the buttons for it come alive.
    EXPECT_EQ(list->EntryWindow(), nullptr);
    EXPECT_TRUE(list->bbnEdit->isEnabled());
    EXPECT_EQ(list->dbgLSB->model()->rowCount(), 1);
}

// The connection warnings Qt gives while the test runs.
QStringList &connectionWarnings()
{
    // A Qt message handler is a plain function pointer, so the lambda installed below cannot
    // capture anything. The static list is how the texts reach the test.
    static QStringList warnings;
    return warnings;
}

TEST_F(HealthJournalWindows, AClosedEntryWindowTakesItsTabAlongAndLeavesNoQueryBehind)
{
    // The list outlives a test, so it is emptied first.
    connectionWarnings().clear();
    // Qt gives this warning when a database connection is removed while queries on it still exist.
    // Other messages are dropped while the handler is installed, and the previous handler is kept
    // to be put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QLatin1String("still in use")))
            connectionWarnings() << text;
    });
    TFSjukJourRegGr *list = openList();
    ASSERT_NE(list, nullptr);
    const auto tabs = [this] {
        QStringList texts;
        for (int i = 0; i < form->TabSet()->count(); ++i)
            texts << form->TabSet()->tabText(i);
        return texts;
    };
    const QString listCaption = QStringLiteral("Registrera sjuk-/läkemedelsjournal");
    TFSjukJourReg *dialog = entry(list, list->bbnNew);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(tabs(), (QStringList{listCaption, listCaption + QStringLiteral(" - Ny")}));
    dialog->cboIdBOnr->setFocus();
    QTest::keyClicks(dialog->cboIdBOnr, QStringLiteral("31"));
    dialog->daeDatum->SetDate(QDate::currentDate());
    dialog->dlcDiagKod->setFocus();
    QTest::keyClick(dialog->dlcDiagKod, Qt::Key_Down);
    boxes.answer(mrNo); // more for the same animal?
    boxes.answer(mrNo); // more animals?
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // processEvents() does not by itself carry out a deleteLater() made at this level. Sending the
    // deferred deletes by hand ensures that the closed window is gone before its tab and queries
    // are judged.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(list->EntryWindow(), nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_lsb")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(tabs(), QStringList{listCaption});

    // "Stäng alla" takes every window and every tab.
    ASSERT_NE(entry(list, list->bbnEdit), nullptr);
    EXPECT_EQ(tabs(), (QStringList{listCaption, listCaption + QStringLiteral(" - Ändra")}));
    form->Item(QStringLiteral("FileCloseAllItem"))->trigger();
    // The list window is closed along with the rest, so the list is opened anew below and the old
    // pointer is not used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(tabs(), QStringList());
    EXPECT_FALSE(form->TabSet()->isVisible());

    // At exit, with the list and an entry open, no window holds the herd's connection
    // any longer.
    list = openFromMenu<TFSjukJourRegGr>(*form, "RegRegSjukjournalItem");
    ASSERT_NE(entry(list, list->bbnNew), nullptr);
    form->close();
    QApplication::processEvents();
    // Taking the program down removes its database connections, and a query left open would give
    // its warning here. The handler must therefore stay in place until this is done.
    startup.reset();
    qInstallMessageHandler(previous);
    EXPECT_EQ(connectionWarnings(), QStringList());
}

TEST_F(HealthJournalWindows, ChangingAnEntryWhoseCodeIsInactiveShowsTheStoredCode)
{
    TFSjukJourRegGr *list = openList();
    ASSERT_NE(list, nullptr);
    // The row is written past the window, with an inactive code, the voluntary kind and a null in
    // the last of the four boxes.
    herd(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDKOD, DAHAE, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR,"
                        " IDDIAGKOD, ZTEXTDIAGN, IDJUVFV, IDJUVFH, IDJUVBV, IDJUVBH) VALUES (7, 'F', '2024-05-10', 'SE',"
                        " 123456, 301, 2, 20, 31, 'OLD', 'Gammal diagnos', '1', '0', '0', NULL)"));
    // Tells the open list about row 7, which it could not know of, so that the edit button has a
    // row to open.
    list->JournalWritten(7);
    TFSjukJourReg *dialog = entry(list, list->bbnEdit);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera sjuk-/läkemedelsjournal - Ändra"));
    EXPECT_TRUE(dialog->rbnFrivillig->isChecked());
    // In a change the animal is fixed, while the date can still be corrected.
    EXPECT_FALSE(dialog->cboIdBOnr->isEnabled());
    EXPECT_TRUE(dialog->daeDatum->isEnabled());
    // These labels show because the stored code is no longer an active one. The code is shown in a
    // field of its own, beside the one where a new code is chosen.
    EXPECT_TRUE(dialog->lblRegistrerad->isVisible());
    EXPECT_TRUE(dialog->lblSaknas->isVisible());
    EXPECT_EQ(dialog->edtRegDiagKod->text(), QStringLiteral("OLD"));
    EXPECT_EQ(dialog->cboDiagText->currentText(), QStringLiteral("Gammal diagnos"));
    EXPECT_TRUE(dialog->chkJuvVF->isChecked());
    // A null reads as an unticked box, just as 0 does.
    EXPECT_FALSE(dialog->chkJuvHB->isChecked());

    // Kept as it is, the inactive code is refused; an active one is written.
    QTest::mouseClick(dialog->bbnEdit, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDDIAGKOD FROM yr_lsb")), QStringList{QStringLiteral("OLD")});
    dialog->dlcDiagKod->setEditText(QStringLiteral("MAST"));
    QTest::mouseClick(dialog->bbnEdit, Qt::LeftButton);
    QApplication::processEvents();
    // Only the code was set. The text Mastit followed from it, and the kind stayed F.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDDIAGKOD || '|' || ZTEXTDIAGN || '|' || IDKOD FROM yr_lsb")),
              QStringList{QStringLiteral("MAST|Mastit|F")});
    EXPECT_EQ(list->EntryWindow(), nullptr);

    TFSjukJourReg *removal = entry(list, list->bbnDelete);
    ASSERT_NE(removal, nullptr);
    // The window opened for removal shows the entry but lets nothing in it be changed.
    EXPECT_FALSE(removal->dlcDiagKod->isEnabled());
    QTest::mouseClick(removal->bbnDelete, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_lsb")).isEmpty());
    EXPECT_FALSE(list->bbnEdit->isEnabled());
}

TEST_F(HealthJournalWindows, AGroupGetsOneRowPerMemberAndNewCodesAndNamesAreOffered)
{
    TFSjukJourRegGr *list = openList();
    ASSERT_NE(list, nullptr);
    // The group is added before the entry window is opened, so that the window can offer it. Two
    // members are enough to show one row for each.
    herd(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP) VALUES (4, 'Kvigor')"));
    herd(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, KDKOEN, IDONR, IDFAAR, IDBONR) VALUES"
                        " (4, 'SE', 123456, 2, 401, 21, 41), (4, 'SE', 123456, 2, 402, 21, 42)"));
    TFSjukJourReg *dialog = entry(list, list->bbnNew);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->rbnGrupp, Qt::LeftButton);
    EXPECT_FALSE(dialog->cboIdOnr->isVisible());
    EXPECT_TRUE(dialog->cboGrupp->isVisible());
    dialog->daeDatum->SetDate(QDate::currentDate());
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_lsb")).isEmpty()); // "Grupp måste väljas"

    // Items of the group list are written as number, hyphen and name.
    ChooseInOpenList(dialog->cboGrupp, dialog->cboGrupp->findText(QStringLiteral("4-Kvigor")));
    // The box has to be ticked before an unknown drug code is accepted. Without it NY1 would be
    // refused as a wrong code.
    QTest::mouseClick(dialog->chkNyKod, Qt::LeftButton);
    dialog->cboLakKod->setEditText(QStringLiteral("NY1"));
    dialog->cboLakText->setEditText(QStringLiteral("Nytt medel"));
    dialog->cboNamnBeh->setEditText(QStringLiteral("per ek"));
    // The question about the code comes before the one about the name, and the answers are used in
    // that order.
    boxes.answer(mrYes); // the new drug code
    boxes.answer(mrYes); // the new name
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().join(u'|').contains(QStringLiteral("Nytt namn \"Per Ek\". Ska det läggas upp?")));
    // Both members carry the same drug code and are numbered in turn, 401 as row 1 and 402 as row
    // 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDNRHAND || ':' || IDONR || ':' || IDLAKKOD FROM yr_lsb ORDER BY IDNRHAND")),
              (QStringList{QStringLiteral("1.0:401:NY1"), QStringLiteral("2.0:402:NY1")}));
    // The code and the name go into the common lists, not into the herd's database.
    EXPECT_EQ(DrugTextOf(startup->Db()->CommonConnection(), QStringLiteral("NY1")), QStringLiteral("Nytt medel"));
    EXPECT_TRUE(VetNameExists(startup->Db()->CommonConnection(), QStringLiteral("Per Ek")));
    EXPECT_EQ(dialog->cboLakKod->currentText(), QString()); // everything cleared
}


TEST_F(HealthJournalWindows, EverySortOrderOrdersTheList)
{
    TFSjukJourRegGr *list = openList();
    ASSERT_NE(list, nullptr);
    // The rows are laid out so that the orders start differently. Row 1 has the lowest number, row
    // 3 the earliest date and the first diagnosis code, and row 2 the latest date, the lowest ear
    // number and the first drug code.
    herd(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDKOD, DAHAE, IDONR, IDDIAGKOD, IDLAKKOD) VALUES"
                        " (1, 'O', '2024-05-02', 300, 'B', 'Z'), (2, 'F', '2024-05-03', 100, 'C', 'X'),"
                        " (3, 'O', '2024-05-01', 200, 'A', 'Y')"));
    list->JournalWritten(0);
    // The list opens newest event first.
    EXPECT_EQ(list->Journal().value(QStringLiteral("IDNRHAND")).toInt(), 2);
    // The index is the id of the button in the sort group, and the value is the row expected on
    // top.
    const int firstBySort[] = {1, 3, 3, 2, 2, 3, 2, 2};
    for (int sort = 0; sort < 8; ++sort) {
        QTest::mouseClick(list->m_sortGroup->button(sort), Qt::LeftButton);
        // Goes to the top of the new order, whichever row was current after the click.
        list->Journal().first();
        EXPECT_EQ(list->Journal().value(QStringLiteral("IDNRHAND")).toInt(), firstBySort[sort])
            << list->m_sortGroup->button(sort)->text().toStdString();
    }
}

} // namespace
