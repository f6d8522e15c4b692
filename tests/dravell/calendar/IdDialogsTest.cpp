// The identity dialogs under the offscreen platform, typed into as a user would, with the
// message boxes answered through the host's seam; the herd's animals are in dv_indakt.
#include "WidgetChecks.h"
#include "DravellTestSupport.h"

#include "ChLopNr.h"
#include "DrStatus.h"
#include "FodIdEdit.h"
#include "NyttDjur.h"
#include "TjurIdEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Dravell;

namespace {

// Checks the rules that these dialogs apply to running numbers, birth identities, breeds and
// pregnancy codes. SetUp seeds the herd and the common database, a test fills in a dialog, and the
// assertions then read its getters, its result and the texts gathered in boxes. Those texts pile
// up within a test, so a step that compares the whole list has to clear it first or count on the
// earlier texts. The expected identities and breed codes come from the seeded rows, so a change to
// one of those rows can move results in several tests.
class IdDialogsTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // Running number 7: an active female; 8: only exited animals; 9: a passive female.
        addAnimal("071234560001152", 7, QVariant(), false);
        // Both bearers of 8 have left and have 1 as the last digit of the identity. This makes the
        // number free for a new animal, while the mother search finds two animals and no female.
        addAnimal("071234560002101", 8, QStringLiteral("2020-01-01"), false);
        addAnimal("071234560003111", 8, QStringLiteral("2021-01-01"), false);
        addAnimal("071234560004122", 9, QStringLiteral("2022-01-01"), true);
        // Breed 5 is inactive and breed 150 is not below 100, so each fails one condition of the
        // breed list and only 1 and 2 are offered.
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_rasins (KDRAS, BERASK, KDAKTIV) VALUES "
                                                "(1, 'SRB', 1), (2, 'SLB', 1), (5, 'JER', 0), (150, 'KORS', 1)"));
    }
    // The identity is read by position: two digits of association, six of herd, four of ear
    // number, two of year and one of sex. 071234560001152 is association 7, herd 123456, ear
    // number 1, year 15, sex 2. A null exit means that the animal is still in the herd.
    void addAnimal(const QString &id, int number, const QVariant &exit, bool passive)
    {
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, DAUTG, KDPAUTG, KDMAN) VALUES (?, ?, ?, ?, 0)"),
             {id, number, exit, passive ? QStringLiteral("True") : QStringLiteral("False")});
    }
    template <typename Dialog> void show(Dialog &dialog)
    {
        dialog.show();
        // Qt gives keyboard focus only within the active window, so the hasFocus checks and the
        // Tab key depend on this call.
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        // With the old text selected, the first key replaces it. Real key events also pass the
        // box's key filter, which setText would go round.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Leaves the box the way Tab does.
    static void leave(QWidget *dialog)
    {
        // The key goes to the widget that has the focus, so a box must have been focused first, as
        // typeInto does. Losing the focus is what starts the box's own check.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    void ok(TIdDialog &dialog)
    {
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(IdDialogsTest, NewAnimalBuildsItsBirthIdentityAndChecksWhatIsTaken)
{
    TNyttDjurDlg dialog(herd(), common());
    dialog.Today = D("2026-06-01");
    // Locking disables the box but keeps its value: GetKoen still gives 2, which ends the identity
    // built below.
    dialog.SetSexLocked(true);
    show(dialog);
    EXPECT_FALSE(dialog.cbKoen->isEnabled());
    EXPECT_EQ(dialog.cbFFor->currentText(), "SE");
    // Only active breeds below 100, by short name.
    EXPECT_EQ(dialog.cbRas1->count(), 3);
    // Three entries are the empty choice and the two breeds. SRB stands before SLB, so the list is
    // not sorted by name.
    EXPECT_EQ(dialog.cbRas1->itemText(2), "SLB");

    typeInto(dialog.edtFBes, QStringLiteral("12a3"));
    EXPECT_EQ(dialog.edtFBes->text(), "123"); // the letter beeps and is dropped
    typeInto(dialog.edtFOnr, QStringLiteral("45"));
    typeInto(dialog.edtFAar, QStringLiteral("07"));
    leave(&dialog);
    EXPECT_EQ(dialog.edtFAar->text(), "2007");
    // The parts are 00 for SE, 000123, 0045, 07 and 2. The year box shows 2007, but only its last
    // two digits go into the identity.
    EXPECT_EQ(dialog.GetFodId(), "000001230045072");
    EXPECT_EQ(dialog.GetKoen(), 2);

    // Running number 7 belongs to an animal in the herd; 8 only to animals that left.
    typeInto(dialog.edtLopNr, QStringLiteral("7"));
    ok(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Accepted);
    EXPECT_EQ(boxes.texts().value(0), "Ett aktivt djur med detta löpnummer finns redan!");
    // Only the number changes after the refusal, so the other boxes must have kept their values
    // for the next OK to succeed.
    typeInto(dialog.edtLopNr, QStringLiteral("8"));
    ok(dialog);
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetLopNr(), 8);
}

TEST_F(IdDialogsTest, NewAnimalRefusals)
{
    // Each row breaks one rule and keeps the other boxes valid, so exactly one message is
    // expected.
    struct Case {
        const char *herd, *ear, *year, *number;
        const char *message;
    } cases[] = {
        {"", "45", "2007", "5", "'' är inte ett giltigt värde för fältet 'Besättning'. Giltigt område är '1' till '999999'"},
        {"123", "0", "2007", "5", "'0' är inte ett giltigt värde för fältet 'Öronnummer'. Giltigt område är '1' till '9999'"},
        {"123", "45", "", "5", "'' är inte ett giltigt värde för fältet 'Födelseår'. Giltigt område är '1951' till '2050'"},
        {"123", "45", "2007", "", "'' är inte ett giltigt värde för fältet 'Löpnummer'. Giltigt område är '1' till '9999'"},
        // The identity of the animal with running number 7.
        {"123456", "1", "2015", "5", "Ett djur med denna födelseidentitet finns redan!"},
    };
    for (const Case &c : cases) {
        boxes.clear();
        TNyttDjurDlg dialog(herd(), common());
        // The last row collides only under association 7; with SE the identity would begin with 00
        // and be free.
        IdDialog::SelectAssociation(dialog.cbFFor, 7);
        show(dialog);
        dialog.edtFBes->setText(QString::fromUtf8(c.herd));
        dialog.edtFOnr->setText(QString::fromUtf8(c.ear));
        dialog.edtFAar->setText(QString::fromUtf8(c.year));
        dialog.edtLopNr->setText(QString::fromUtf8(c.number));
        ok(dialog);
        EXPECT_FALSE(dialog.Accepted) << c.message;
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(IdDialogsTest, YearBoxWidensAndRefuses)
{
    // A null message marks an accepted year. 07 becomes 2007 but 95 becomes 1995, a single digit
    // is not widened, and 1949 and 2027 lie one year outside the limits.
    struct Case {
        const char *typed, *shown, *message;
    } cases[] = {
        {"07", "2007", nullptr},
        {"95", "1995", nullptr},
        {"1", "1", "'1' är inte ett giltigt årtal!"},
        {"1949", "1949", "Felaktigt årtal. Ange ett år mellan 1950 och 2026."},
        {"2027", "2027", "Felaktigt årtal. Ange ett år mellan 1950 och 2026."},
    };
    for (const Case &c : cases) {
        boxes.clear();
        TFodIdEditDlg dialog(herd());
        // The upper limit 2026 in the messages is the year of this date; without it the expected
        // texts would change with the clock.
        dialog.Today = D("2026-06-01");
        show(dialog);
        typeInto(dialog.edtFAar, QString::fromUtf8(c.typed));
        leave(&dialog);
        EXPECT_EQ(dialog.edtFAar->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.typed;
        // A refused year keeps the focus.
        EXPECT_EQ(dialog.edtFAar->hasFocus(), c.message != nullptr) << c.typed;
    }
}

TEST_F(IdDialogsTest, NewAnimalBreeds)
{
    TNyttDjurDlg dialog(herd(), common());
    dialog.cbRas2->setCurrentIndex(2);
    EXPECT_EQ(dialog.GetRas1(), 0);
    EXPECT_EQ(dialog.GetRas2(), 2);
    dialog.cbRas2->setCurrentIndex(0);
    // A lone breed comes back as the second one, whichever box it was chosen in, and the first is
    // then 0. Only with both boxes filled do the getters follow the boxes, here 2 and 1.
    dialog.cbRas1->setCurrentIndex(2);
    EXPECT_EQ(dialog.GetRas1(), 0);
    EXPECT_EQ(dialog.GetRas2(), 2);
    dialog.cbRas2->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetRas1(), 2);
    EXPECT_EQ(dialog.GetRas2(), 1);
}

TEST_F(IdDialogsTest, MotherSearchByRunningNumber)
{
    TFodIdEditDlg dialog(herd());
    // The search refuses this number, as an animal cannot be its own mother. The message differs
    // from the one for a number without a female.
    dialog.OwnLopNr = 3;
    show(dialog);
    EXPECT_TRUE(dialog.edtLopNr->hasFocus());
    EXPECT_EQ(TestSupport::LiteralAmpersands(&dialog), QStringList());

    typeInto(dialog.edtLopNr, QStringLiteral("3"));
    leave(&dialog);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Löpnummer '3' är inte tillåtet!")});
    EXPECT_TRUE(dialog.edtLopNr->text().isEmpty());
    EXPECT_TRUE(dialog.edtLopNr->hasFocus());

    boxes.clear();
    typeInto(dialog.edtLopNr, QStringLiteral("7"));
    leave(&dialog);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(dialog.GetFFor(), 7);
    EXPECT_EQ(dialog.GetFBes(), 123456);
    EXPECT_EQ(dialog.GetFOnr(), 1);
    EXPECT_EQ(dialog.edtFAar->text(), "2015");
    EXPECT_FALSE(dialog.lblUtg->isVisible());
    EXPECT_FALSE(dialog.NextBtn->isVisible());

    // Only a passive female bears 9: the message, but her identity is shown with "Utg".
    typeInto(dialog.edtLopNr, QStringLiteral("9"));
    leave(&dialog);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Det finns inget hondjur med löpnummer '9' !")});
    EXPECT_EQ(dialog.GetFOnr(), 4);
    EXPECT_TRUE(dialog.lblUtg->isVisible());

    // Two animals bear 8, neither a female: the navigator steps between them.
    boxes.clear();
    typeInto(dialog.edtLopNr, QStringLiteral("8"));
    leave(&dialog);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Det finns inget hondjur med löpnummer '8' !")});
    EXPECT_TRUE(dialog.PriorBtn->isVisible());
    // The search stops at ear number 3, the one that left last, and the prior button steps back to
    // ear number 2.
    EXPECT_EQ(dialog.GetFOnr(), 3);
    QTest::mouseClick(dialog.PriorBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.GetFOnr(), 2);
}

TEST_F(IdDialogsTest, MotherChecksOnOkAndDelete)
{
    {
        TFodIdEditDlg dialog(herd());
        show(dialog);
        dialog.SetFFor(0);
        dialog.SetFBes(123);
        dialog.SetFOnr(45);
        // -1 stands for a missing year, while association 0 above is a real choice and passes. The
        // year 7 set later comes back as 7, not 2007.
        dialog.SetFAar(-1);
        ok(dialog);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Födelseår måste anges!")});
        EXPECT_TRUE(dialog.isVisible());
        dialog.SetFAar(7);
        ok(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetFAar(), 7);
        EXPECT_EQ(dialog.GetFFor(), 0);
    }
    boxes.clear();
    TFodIdEditDlg dialog(herd());
    show(dialog);
    // The boxes are empty here, so deleting must skip the checks that OK makes. The result is
    // Accepted in both cases, and only Deleted tells the caller which it was.
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    EXPECT_TRUE(dialog.Deleted);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(IdDialogsTest, SireBreedPairsAndCompletePairs)
{
    // -1 means not given, and a single breed counts as the second. "0/5" is split without a range
    // check here; the range is checked when the box is left, as the refusals further down show.
    struct Breed {
        const char *text;
        int breed1, breed2;
    } breeds[] = {{"12", -1, 12}, {"12/", -1, 12}, {"12/34", 12, 34}, {"", -1, -1}, {"0/5", 0, 5}};
    TTjurIdEditDlg dialog;
    for (const Breed &b : breeds) {
        dialog.edtRas->setText(QString::fromLatin1(b.text));
        int first = 0, second = 0;
        dialog.GetRas(first, second);
        EXPECT_EQ(first, b.breed1) << b.text;
        EXPECT_EQ(second, b.breed2) << b.text;
    }
    // A first breed of 0 is left out together with the slash.
    dialog.SetRas(0, 12);
    EXPECT_EQ(dialog.edtRas->text(), "12");
    dialog.SetRas(12, 34);
    EXPECT_EQ(dialog.edtRas->text(), "12/34");

    show(dialog);
    for (const char *refused : {"0/5", "123"}) {
        boxes.clear();
        typeInto(dialog.edtRas, QString::fromLatin1(refused));
        leave(&dialog);
        EXPECT_EQ(boxes.texts().size(), 1) << refused;
        EXPECT_TRUE(boxes.texts().value(0).contains(QStringLiteral("fältet 'Ras'. Giltigt område är '1' till '99'")));
        EXPECT_TRUE(dialog.edtRas->hasFocus()) << refused;
    }

    // Only a herd-book number: refused at OK; with its breed it closes.
    boxes.clear();
    dialog.edtRas->clear();
    dialog.SetStbNr(4711);
    ok(dialog);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Både Ras och Stamboksnr måste anges!")});
    EXPECT_TRUE(dialog.edtRas->hasFocus());
    dialog.edtRas->setText(QStringLiteral("12"));
    // Each step completes one pair and half fills the next, so every OK meets a single incomplete
    // pair. The texts are not cleared in between, hence last().
    dialog.SetTjc(5);
    ok(dialog);
    EXPECT_EQ(boxes.texts().last(), "Både Tjurcentral och Kodnr måste anges!");
    dialog.SetKodNr(1234);
    dialog.SetFOnr(8);
    ok(dialog);
    EXPECT_EQ(boxes.texts().last(), "Både Besättning och Öronnummer måste anges!");
    dialog.SetFBes(55);
    ok(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(IdDialogsTest, ChangeRunningNumberRefusesANumberInUse)
{
    TChLopNrDlg dialog(herd());
    // The identity is split into the boxes in a shorter form than in the mother dialog: the
    // association as 7, the year as 15. Sex 2 becomes index 1.
    dialog.SetFodId(QStringLiteral("071234560001152"));
    dialog.SetLopNr(7);
    show(dialog);
    EXPECT_EQ(dialog.cbFFor->currentText(), "7");
    EXPECT_EQ(dialog.edtFAar->text(), "15");
    EXPECT_EQ(dialog.cbKoen->currentIndex(), 1);
    // The animal's own number is in use by itself.
    ok(dialog);
    EXPECT_FALSE(dialog.Changed);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ett aktivt djur med detta löpnummer finns redan!")});
    typeInto(dialog.edtLopNr, QStringLiteral("8"));
    ok(dialog);
    EXPECT_TRUE(dialog.Changed);
    EXPECT_EQ(dialog.GetLopNr(), 8);
}

TEST_F(IdDialogsTest, PregnancyStatusKeepsADetailedCode)
{
    {
        TDrStatusDlg dialog;
        // Code 32 is shown by the button for 2 yet is returned whole. It is lost only when another
        // button is clicked, which gives that button's plain code.
        dialog.SetDrStatus(32);
        EXPECT_TRUE(dialog.Buttons.at(2)->isChecked());
        EXPECT_EQ(dialog.GetDrStatus(), 32);
        QTest::mouseClick(dialog.Buttons.at(1), Qt::LeftButton);
        EXPECT_EQ(dialog.GetDrStatus(), 1);
    }
    for (const int code : {4, 5}) {
        TDrStatusDlg dialog;
        // Checking a button first proves that a code without a button clears the old choice, after
        // which the status reads 0.
        dialog.SetDrStatus(2);
        dialog.SetDrStatus(code);
        for (const auto &[buttonCode, radio] : dialog.Buttons)
            EXPECT_FALSE(radio->isChecked()) << code << " " << buttonCode;
        EXPECT_EQ(dialog.GetDrStatus(), 0);
    }
    TDrStatusDlg dialog;
    dialog.SetDrStatus(22);
    EXPECT_EQ(dialog.GetDrStatus(), 22);
}

} // namespace
