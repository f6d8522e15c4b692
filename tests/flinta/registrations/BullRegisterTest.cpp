// The breeding-bull register: the checks of an entered bull, new IDs, the duplicate
// search with and without sex-sorted semen, the breed rule, the removal, and the window
// driven by keys and clicks.
#include "FlintaHerdProgramFixture.h"
#include "FlintaTestSupport.h"

#include "CodeTexts.h"
#include "FlintaStartup.h"
#include "Main.h"
#include "RegAvTjGr.h"
#include "RegAvTjGrData.h"
#include "SqliteDb.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Flinta;

namespace {

// Registers, changes and removes breeding bulls in yr_tjur through TBullRegister, with a breed
// list of two known codes. An entry is first checked on its own, then compared with the stored
// bulls, and only then written. An entry with an Id changes that bull, and one without gets a new
// number. The register shares the data module's open bull table, so tests also look at that table
// afterwards. The window fixtures further down repeat the same path by keys and clicks.
class BullRegister : public FlintaHerdFixture {
protected:
    // The order matters. The breeds must be stored before the module is made, the tables opened
    // after that, and the register made last because it is given both the module and the database.
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES"
                                                " (1, 'Svensk röd och vit', 'SRB', 1), (2, 'Holstein', 'SLB', 1)"));
        data.reset(); // the breeds are read when the data module is made
        data = std::make_unique<TDataModule1>(*suite.db, *globals);
        data->OpenTables(0);
        reg = std::make_unique<TBullRegister>(*data, *suite.db);
    }
    // The register refers to the module and the database, so it goes before the base class takes
    // those down.
    void TearDown() override
    {
        reg.reset();
        FlintaHerdFixture::TearDown();
    }
    // Builds the shortest entry that passes the checks, a station with a code number. The optional
    // flag marks sex-sorted semen.
    static TBullEntry station(const char *tjc, const char *kodNr, bool konsSort = false)
    {
        TBullEntry entry;
        entry.Tjc = QString::fromLatin1(tjc);
        entry.KodNr = QString::fromLatin1(kodNr);
        entry.KonsSort = konsSort;
        return entry;
    }
    std::unique_ptr<TBullRegister> reg;
};

TEST_F(BullRegister, NewBullsTakeTheHighestIdPlusOne)
{
    ASSERT_TRUE(reg->Register(station("5", "100")).Ok);
    // Doses and colour that were not given are stored as null, while the semen flag is stored as
    // 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, IDTJC, IDKODNR, KDKONSSORT, ANTDOSER, KDFARG FROM yr_tjur")),
              QStringList{QStringLiteral("1|5|100|0|NULL|NULL")});
    // Another program added bull 7 meanwhile: the next one is read under the write lock.
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDTJC, IDKODNR, KDKONSSORT) VALUES (7, 6, 1, '0')"));
    // The highest number is now 7, so this bull must become 8. A number remembered from the first
    // registration would have given 2.
    TBullEntry entry = station("5", "200");
    entry.Doser = QStringLiteral("10");
    entry.Colour = 0; // the colour without text is a choice of its own
    // The blanks around it are removed and the rest is cut to ten characters, which leaves
    // K123456789. The name below keeps its trailing blank.
    entry.Kanister = QStringLiteral("  K12345678901 ");
    entry.Namn = QStringLiteral("Adam ");
    ASSERT_TRUE(reg->Register(entry, D("2024-05-10")).Ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ANTDOSER, KDFARG, BEKANISTER, BEDJUR, DAUPPDAT FROM yr_tjur WHERE ID = 8")),
              QStringList{QStringLiteral("8|10|0|K123456789|Adam |2024-05-10")});
}

TEST_F(BullRegister, ChecksInOrder)
{
    // Each identity must be complete, and the focus goes to the part that is missing. Fields
    // holding only blanks count as empty. A stud-book number needs a breed, and a breed that is no
    // item of the list is refused even beside a complete ear-number identity.
    const struct {
        const char *forening, *bes, *onr, *ras1, *stam, *tjc, *kodNr, *namn;
        const char *message;
        TBullField focus;
    } cases[] = {
        {"SE", "", "56", "", "", "", "", "", "Förening, besättning och öronnummer måste anges", TBullField::Bes},
        {"", "1234", "56", "", "", "", "", "", "Förening, besättning och öronnummer måste anges", TBullField::For},
        {"SE", "1234", "", "", "", "", "", "", "Förening, besättning och öronnummer måste anges", TBullField::Onr},
        {"", "", "", "", "4711", "", "", "", "Ras måste anges", TBullField::Ras1},
        {"", "", "", "", "", "5", "", "", "Tjurcentral och kodnummer måste anges", TBullField::KodNr},
        {"", "", "", "", "", "", "100", "", "Tjurcentral och kodnummer måste anges", TBullField::Tjc},
        {"", "", "", "", "", "", "", "Adam", "Något id-begrepp måste anges", TBullField::For},
        {"SE", "1234", "56", "", "", "", "", "", "", TBullField::None},
        {" ", " ", " ", "", "4711", "", "", "", "Ras måste anges", TBullField::Ras1},
        {"", "", "", "1 SRB", "4711", "", "", "", "", TBullField::None},
        {"", "", "", "01 SRB", "4711", "", "", "", "Ras måste anges", TBullField::Ras1}, // no item of the list
        {"", "", "", "?", "4711", "", "", "", "Ras måste anges", TBullField::Ras1}, // a code the list lacks
        {"SE", "1234", "56", "NRF", "", "", "", "", "Ras måste anges", TBullField::Ras1},
    };
    for (const auto &c : cases) {
        TBullEntry entry;
        entry.For = QString::fromLatin1(c.forening);
        entry.Bes = QString::fromLatin1(c.bes);
        entry.Onr = QString::fromLatin1(c.onr);
        entry.Ras1 = QString::fromLatin1(c.ras1);
        entry.Stam = QString::fromLatin1(c.stam);
        entry.Tjc = QString::fromLatin1(c.tjc);
        entry.KodNr = QString::fromLatin1(c.kodNr);
        entry.Namn = QString::fromLatin1(c.namn);
        // This call checks without registering, so the table is still empty when the rows are
        // counted below.
        const TBullResult result = CheckBullEntry(entry);
        EXPECT_EQ(result.Message, QString::fromUtf8(c.message)) << c.forening << c.bes << c.onr << c.stam << c.namn;
        EXPECT_EQ(result.Focus, c.focus) << c.message;
        // Ok and an empty message must go together in each case.
        EXPECT_EQ(result.Ok, *c.message == 0);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_tjur")), QStringList{QStringLiteral("0")});
}

TEST_F(BullRegister, SexSortedSemenIsABullOfItsOwn)
{
    ASSERT_TRUE(reg->Register(station("5", "100", false)).Ok);
    ASSERT_TRUE(reg->Register(station("5", "100", true)).Ok);
    // Both variants are stored by now, so each must find its own twin.
    for (bool konsSort : {false, true}) {
        const TBullResult again = reg->Register(station("5", "100", konsSort));
        EXPECT_FALSE(again.Ok);
        EXPECT_EQ(again.Message, QStringLiteral("Tjuridentitet finns redan"));
    }
    // The same by ear-number identity and by stud-book number with breed.
    TBullEntry own;
    own.For = QStringLiteral("SE");
    own.Bes = QStringLiteral("1234");
    own.Onr = QStringLiteral("56");
    ASSERT_TRUE(reg->Register(own).Ok);
    EXPECT_FALSE(reg->Register(own).Ok);
    TBullEntry stud;
    stud.Stam = QStringLiteral("4711");
    stud.Ras1 = RasTextWithCode(1); // stored as KDRASD2, and found there again
    ASSERT_TRUE(reg->Register(stud).Ok);
    EXPECT_EQ(reg->Register(stud).Message, QStringLiteral("Tjuridentitet finns redan"));
    // The stored bull has breed 1. With the first field empty and breed 2 in the second, the same
    // book number is no longer a duplicate.
    stud.Ras1.clear();
    stud.Ras2 = RasTextWithCode(2);
    EXPECT_TRUE(reg->Register(stud).Ok); // another breed: another bull
    // Two station bulls, one by ear number and two by stud book. The refused ones added nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_tjur")), QStringList{QStringLiteral("5")});
    // A refused bull leaves the shared table as it was: unfiltered, in its order.
    EXPECT_FALSE(data->uteTjur.filtered());
    EXPECT_EQ(data->uteTjur.recordCount(), 5);
}

TEST_F(BullRegister, AFetchedBullIsNoDuplicateOfItself)
{
    ASSERT_TRUE(reg->Register(station("5", "100")).Ok);
    ASSERT_TRUE(reg->Register(station("5", "200")).Ok);
    TBullEntry fetched = station("5", "100");
    // The Id marks the entry as fetched, so Register changes row 1 instead of adding one. The
    // duplicate search meets that very row and has to pass over it.
    fetched.Id = QStringLiteral("1");
    fetched.Doser = QStringLiteral("3");
    ASSERT_TRUE(reg->Register(fetched).Ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, IDKODNR, ANTDOSER FROM yr_tjur ORDER BY ID")),
              (QStringList{QStringLiteral("1|100|3"), QStringLiteral("2|200|NULL")}));
    // Changed into the identity of the other bull: refused.
    fetched.KodNr = QStringLiteral("200");
    EXPECT_EQ(reg->Register(fetched).Message, QStringLiteral("Tjuridentitet finns redan"));
    // A fetched bull that another program removed meanwhile.
    fetched = station("6", "1");
    // The identity 6 and 1 is free, so the entry gets past the duplicate search and fails because
    // there is no row 9 to change.
    fetched.Id = QStringLiteral("9");
    EXPECT_EQ(reg->Register(fetched).Message, QStringLiteral("Programfel - Tjurid saknas"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_tjur")), QStringList{QStringLiteral("2")});
}

TEST_F(BullRegister, BreedRule)
{
    // A 0 leaves the field empty. A lone breed, or the same breed twice, ends up in KDRASD2, and
    // both columns are filled only when the breeds differ.
    const struct {
        int ras1, ras2;
        const char *stored; // KDRASD1|KDRASD2
    } cases[] = {{1, 0, "NULL|1"}, {1, 1, "NULL|1"}, {1, 2, "1|2"}, {0, 2, "NULL|2"}, {0, 0, "NULL|NULL"}};
    int kodNr = 1;
    for (const auto &c : cases) {
        TBullEntry entry = station("5", "1");
        // Each case gets a code number of its own, or the second would be refused as a duplicate.
        // The counter has moved on by the time of the query, hence kodNr - 1 there.
        entry.KodNr = QString::number(kodNr++);
        entry.Ras1 = c.ras1 ? RasTextWithCode(c.ras1) : QString();
        entry.Ras2 = c.ras2 ? RasTextWithCode(c.ras2) : QString();
        ASSERT_TRUE(reg->Register(entry).Ok);
        EXPECT_EQ(rows(QStringLiteral("SELECT KDRASD1, KDRASD2 FROM yr_tjur WHERE IDKODNR = ?"), {kodNr - 1}),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.ras1 << " " << c.ras2;
    }
}

TEST_F(BullRegister, FieldRulesOfAssociationAndBreed)
{
    for (const char *text : {"", "SE", "1", "13", "37"})
        EXPECT_TRUE(BullAssociationAccepted(QString::fromLatin1(text))) << text;
    // S and E can be typed on the way to SE but are not accepted on their own.
    for (const char *text : {"12", "S", "E", "0", "38"})
        EXPECT_FALSE(BullAssociationAccepted(QString::fromLatin1(text))) << text;
    // Leading digits are read as a code: 1 gives its list text and 02 xyz that of breed 2. A code
    // the list lacks becomes ?, letters are turned into capitals, and 00 is left alone.
    EXPECT_EQ(NormalizeBullBreedText(QStringLiteral("1")), RasTextWithCode(1));
    EXPECT_EQ(NormalizeBullBreedText(QStringLiteral("02 xyz")), RasTextWithCode(2));
    EXPECT_EQ(NormalizeBullBreedText(QStringLiteral("55")), QStringLiteral("?"));
    EXPECT_EQ(NormalizeBullBreedText(QStringLiteral("srb")), QStringLiteral("SRB"));
    EXPECT_EQ(NormalizeBullBreedText(QString()), QString());
    EXPECT_EQ(NormalizeBullBreedText(QStringLiteral("00")), QStringLiteral("00"));
}

TEST_F(BullRegister, SortFieldsPutEmptyValuesLast)
{
    // The names spell the expected order. Bull b has a first breed and leads. Bulls c and a lack
    // one and follow by their second breed, 1 before 2. Bull d has none and comes last.
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, KDRASD1, KDRASD2, IDTJC, IDKODNR, BEDJUR) VALUES"
                        " (1, NULL, 2, 5, 1, 'a'), (2, 1, 2, NULL, NULL, 'b'), (3, NULL, 1, 5, 2, 'c'),"
                        " (4, NULL, NULL, 5, 3, 'd')"));
    TableDataSet list(herd(), QStringLiteral("yr_tjur"));
    // The sort fields and the handler that fills them have to be in place before the table is
    // opened.
    AddBullSortFields(list);
    list.OnCalcFields = [](DataSet &set) { CalcBullSortFields(set); };
    list.open();
    ApplyBullSort(*suite.db, list, 4);
    QStringList names;
    for (list.first(); !list.eof(); list.next())
        names << list.value(QStringLiteral("BEDJUR")).toString();
    EXPECT_EQ(names.join(u','), QStringLiteral("b,c,a,d"));
    ApplyBullSort(*suite.db, list, 0);
    list.first();
    // Order 0 starts with bull 4, the one that order 4 put last.
    EXPECT_EQ(list.value(QStringLiteral("ID")).toInt(), 4);
}

TEST_F(BullRegister, DeleteRemovesTheCurrentRowOnly)
{
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDTJC, IDKODNR) VALUES (1, 5, 1), (2, 5, 2)"));
    TableDataSet list(herd(), QStringLiteral("yr_tjur"));
    list.open();
    // Delete works on the row the given table stands on, so the table is first moved to bull 2.
    ASSERT_TRUE(list.locate(QStringLiteral("ID"), 2));
    EXPECT_TRUE(reg->Delete(list));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM yr_tjur")), QStringList{QStringLiteral("1")});
    // The row was removed through another table object, and the module's shared table must show it
    // as well.
    EXPECT_EQ(data->uteTjur.recordCount(), 1);
}

class BullRegisterWindow : public FlintaHerdProgramFixture {
protected:
    // The breeds are replaced inside the callback, so that the program starts with the test's list
    // and not the installed one.
    TMainForm &start()
    {
        return startWithHerd([this] {
            // The test's own breeds in place of the ones the installation brings.
            SqliteDb::exec(startup->Db()->CommonConnection(), QStringLiteral("DELETE FROM yr_ras"));
            SqliteDb::exec(startup->Db()->CommonConnection(),
                           QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES"
                                          " (1, 'Svensk röd och vit', 'SRB', 1), (2, 'Holstein', 'SLB', 1)"));
        });
    }
    QStringList rows(const QString &sql) { return TestSupport::queryRows(startup->Db()->HerdConnection(), sql); }
    // Adds to what the field already holds. A test that wants to replace a value has to clear the
    // field first.
    static void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
};

// The window fixture with what a shared test step needs in reach.
class BullRegisterWindowTest : public BullRegisterWindow {
public:
    using BullRegisterWindow::rows;
    using BullRegisterWindow::type;
    // Makes the recorded box texts public, because the shared step below is a free function and
    // cannot reach protected members.
    QStringList texts() const { return boxes.texts(); }
    // The cast gives null when the active window is of another kind, so callers assert the result.
    static TRegAvTjGrDlg *openWindow(TMainForm &form)
    {
        form.OpenRegAvTjGr();
        QApplication::processEvents();
        return qobject_cast<TRegAvTjGrDlg *>(form.ActiveChild());
    }
};

TEST_F(BullRegisterWindow, RegisterFetchChangeAndDeleteByKeysAndClicks)
{
    TMainForm &form = start();
    form.Ovriga.Visafel = true;
    TRegAvTjGrDlg *dialog = BullRegisterWindowTest::openWindow(form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrera avelstjurar"));
    // The main window's navigator and its search work on this window's list while it is active.
    EXPECT_EQ(form.NavigatorSource, &dialog->List());
    EXPECT_TRUE(form.FindIncremental);
    EXPECT_EQ(dialog->cboFarg->count(), 14);
    EXPECT_FALSE(dialog->bbnAvTj->isEnabled());

    // Digits only in the number fields; the association takes "S" and "E" besides digits.
    type(dialog->cboFor->lineEdit(), QStringLiteral("sXSE"));
    // The lower-case s and the X are dropped, and the capitals S and E remain.
    EXPECT_EQ(dialog->cboFor->currentText(), QStringLiteral("SE"));
    type(dialog->edtBes, QStringLiteral("12a34"));
    EXPECT_EQ(dialog->edtBes->text(), QStringLiteral("1234"));
    type(dialog->edtOnr, QStringLiteral("56"));
    type(dialog->edtDoser, QStringLiteral("10"));
    type(dialog->cboRas1->lineEdit(), QStringLiteral("1"));
    dialog->edtNamn->setFocus(); // leaving the breed makes it the breed text with code
    EXPECT_EQ(dialog->cboRas1->currentText(), RasTextWithCode(1));
    type(dialog->edtNamn, QStringLiteral("Adam"));
    ChooseInOpenList(dialog->cboFarg, dialog->cboFarg->findText(QStringLiteral("Röd")));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // The breed was typed into the first field and is stored in KDRASD2, as the breed rule says.
    // The colour is stored as its code, 12 for this item.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, IDFOR, IDBES, IDONR, KDRASD1, KDRASD2, BEDJUR, ANTDOSER, KDFARG,"
                                  " KDKONSSORT FROM yr_tjur")),
              QStringList{QStringLiteral("1|SE|1234|56|NULL|1|Adam|10|12|0")});
    // A successful registration empties the fields.
    EXPECT_TRUE(dialog->edtBes->text().isEmpty());
    EXPECT_TRUE(dialog->cboFor->currentText().isEmpty());
    ASSERT_EQ(dialog->List().recordCount(), 1);

    // A failed check shows its message and writes nothing.
    boxes.clear();
    type(dialog->edtNamn, QStringLiteral("Bertil"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Något id-begrepp måste anges")});
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));

    // Fetch the row, change the doses, register: the same bull changes.
    QTest::mouseClick(dialog->bbnGetRow, Qt::LeftButton);
    // The fetched number sits in this field and is what turns the next registration into a change.
    EXPECT_EQ(dialog->EditId->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->cboFor->currentText(), QStringLiteral("SE"));
    // The single breed was stored as the second one, so it comes back in the second field.
    EXPECT_EQ(dialog->cboRas2->currentText(), RasTextWithCode(1));
    EXPECT_TRUE(dialog->cboRas1->currentText().isEmpty());
    EXPECT_EQ(dialog->cboFarg->currentText(), QStringLiteral("Röd"));
    // Without this the typed 9 would be added to the fetched 10.
    dialog->edtDoser->clear();
    type(dialog->edtDoser, QStringLiteral("9"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ANTDOSER, KDRASD2 FROM yr_tjur")), QStringList{QStringLiteral("1|9|1")});
    // The number must be gone after a registration, or the next new bull would overwrite this one.
    EXPECT_TRUE(dialog->EditId->text().isEmpty());

    // An association that is no item: "Felaktigt värde" on leaving, the focus stays.
    boxes.clear();
    type(dialog->cboFor->lineEdit(), QStringLiteral("12"));
    // The move away triggers the check, and the events have to run before the focus is back where
    // it was.
    dialog->edtBes->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Felaktigt värde")});
    EXPECT_TRUE(dialog->cboFor->hasFocus());
    // Clearing works even while the field holds a refused value, so the user is not stuck in it.
    QTest::mouseClick(dialog->bbnClear, Qt::LeftButton);
    EXPECT_TRUE(dialog->cboFor->currentText().isEmpty());

    // Removal after confirmation only.
    boxes.clear();
    // The question is answered with No first, and the row must still be there before the Yes below
    // removes it.
    boxes.answer(mrNo);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_tjur")), QStringList{QStringLiteral("1")});
    boxes.answer(mrYes);
    QTest::mouseClick(dialog->bbnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Ska aktuell rad tas bort?"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_tjur")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(dialog->List().recordCount(), 0);
}

// A breed typed into Ras 1 that the list lacks shows as "?" and is refused; breed 2 typed
// into Ras 2 beside a station identity is refused as well, unless the list knows it.
void refuseUnknownBreed(BullRegisterWindowTest &t, TMainForm &form, bool breeds)
{
    form.Ovriga.Visafel = true;
    TRegAvTjGrDlg *dialog = BullRegisterWindowTest::openWindow(form);
    ASSERT_NE(dialog, nullptr);
    // A stud-book number makes a breed compulsory.
    BullRegisterWindowTest::type(dialog->edtStam, QStringLiteral("4711"));
    // With the list in place an unknown code is needed, 55. With the list emptied even 1 is
    // unknown.
    BullRegisterWindowTest::type(dialog->cboRas1, breeds ? QStringLiteral("55") : QStringLiteral("1"));
    dialog->edtNamn->setFocus(); // leaving the breed
    EXPECT_EQ(dialog->cboRas1->currentText(), QStringLiteral("?"));
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    EXPECT_EQ(t.texts(), QStringList{QStringLiteral("Ras måste anges")});
    EXPECT_EQ(form.Status().Text(), QStringLiteral("Fel i uppgifter"));
    EXPECT_TRUE(dialog->cboRas1->hasFocus());

    // The first attempt is taken back, so that only the station identity and the second breed are
    // judged next.
    dialog->cboRas1->setEditText(QString());
    dialog->edtStam->clear();
    BullRegisterWindowTest::type(dialog->edtTjc, QStringLiteral("5"));
    BullRegisterWindowTest::type(dialog->edtKodNr, QStringLiteral("100"));
    BullRegisterWindowTest::type(dialog->cboRas2, QStringLiteral("2"));
    dialog->edtNamn->setFocus();
    QTest::mouseClick(dialog->bbnRegister, Qt::LeftButton);
    // The box refused above is text 0. A second one comes only with the emptied list, and value(1)
    // gives an empty text when there is none.
    EXPECT_EQ(t.texts().value(1), breeds ? QString() : QStringLiteral("Ras måste anges"));
    // With the list in place one bull is stored, from the second attempt. With the emptied list
    // neither attempt writes anything.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT IDTJC, IDKODNR, KDRASD2 FROM yr_tjur")),
              breeds ? QStringList{QStringLiteral("5|100|2")} : QStringList());
}

TEST_F(BullRegisterWindowTest, WithAnEmptiedBreedListNoBreedIsTaken)
{
    TMainForm &form = startWithHerd(
        [this] { SqliteDb::exec(startup->Db()->CommonConnection(), QStringLiteral("DELETE FROM yr_ras")); });
    refuseUnknownBreed(*this, form, false);
}

TEST_F(BullRegisterWindowTest, ABreedChosenFromItsListStays)
{
    TRegAvTjGrDlg *dialog = openWindow(start());
    ASSERT_NE(dialog, nullptr);
    dialog->cboRas2->setFocus();
    QApplication::processEvents();
    // Alt and Down open the list of a combo box, where Down alone would change its value.
    QTest::keyClick(dialog->cboRas2, Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(dialog->cboRas2->view()->isVisible());
    QTest::keyClick(dialog->cboRas2->view(), Qt::Key_Down); // past the empty first item
    QTest::keyClick(dialog->cboRas2->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialog->cboRas2->currentText(), RasTextWithCode(1));
}

// The ink of a label's text as drawn at its present size: the alpha summed over a
// transparent picture of it, without its background.
qint64 textInk(QLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out the flag for the window background keeps it out of the picture, so the pixels
    // that are not transparent come from the text.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    return ink;
}

// The ink of the dots of the label's leading Ö: its text against the same with an O.
qint64 dotsInk(QLabel &label)
{
    // The rest of the text is drawn both times and cancels out in the difference. What remains is
    // about the ink of the dots.
    const QString text = label.text();
    const qint64 withDots = textInk(label);
    label.setText(QStringLiteral("O") + text.mid(1));
    const qint64 withoutDots = textInk(label);
    // The label belongs to an open window, so its own text is put back.
    label.setText(text);
    return withDots - withoutDots;
}

TEST_F(BullRegisterWindowTest, TheDotsOverACapitalStayInsideTheirLabel)
{
    TRegAvTjGrDlg *dialog = openWindow(start());
    ASSERT_NE(dialog, nullptr);
    int checked = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->text().startsWith(QStringLiteral("Ö")))
            continue;
        // The same text with ample room above it shows the whole dots.
        QLabel roomy(label->text());
        roomy.setFont(label->font());
        // Room above the text keeps the dots of this copy from being cut off at the top edge.
        roomy.setContentsMargins(0, 20, 0, 0);
        roomy.resize(roomy.sizeHint());
        // Up to a tenth of the ink may differ. The product comes before the division because these
        // are integers, and 9 / 10 alone would be 0.
        EXPECT_GE(dotsInk(*label), dotsInk(roomy) * 9 / 10) << label->text().toStdString();
        ++checked;
    }
    // Guards against a loop that found no label and so proved nothing.
    EXPECT_EQ(checked, 2); // "Öronnr" and "Övrigt"
}

TEST_F(BullRegisterWindowTest, ABreedCodeTheListLacksIsRefused)
{
    // Here the list holds breeds 1 and 2, so 55 is refused and breed 2 is then accepted.
    refuseUnknownBreed(*this, start(), true);
}

} // namespace
