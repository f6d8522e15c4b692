// The windows "Djurkategorier" and "Antalsdeklaration" opened from the analyses menu and
// driven with keys and clicks: presets, the selection they stand for, the calculation,
// the counts per day and the texts of the printout.
#include "AnalysisTestSupport.h"
#include "FlintaTestSupport.h"

#include "AnalysRapp.h"
#include "Antdekl.h"
#include "DataSetMem.h"
#include "Dateedit.h"
#include "Djurkat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace Flinta;

namespace {

// Chooses a preset as the user does: the list opened from the keyboard, moved to the item.
void choosePreset(QComboBox *list, int index)
{
    // Home first brings the list to item 0, so index presses of Down end on the wanted item
    // wherever it stood. The assertion leaves this helper but not the calling test.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
}

void typeDate(TDateEdit *edit, const char *date)
{
    // The old text is deleted so that the typed date replaces it, and ApplyText() takes the date
    // in without the focus having to leave the field.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(date));
    edit->ApplyText();
}

QStringList column(DataSet &ds, const char *field)
{
    QStringList out;
    const int f = ds.fieldIndex(QString::fromLatin1(field));
    // A data set that is not active gives an empty list, the same as one with no rows. Dates are
    // turned into ISO text so that they compare with plain literals.
    for (int r = 0; ds.isActive() && r < ds.recordCount(); ++r) {
        const QVariant v = ds.valueAt(r, f);
        out << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
    }
    return out;
}

} // namespace

class FlintaDjurkat : public FlintaAnalysisFixture {};

TEST_F(FlintaDjurkat, DepartedPresetListsOnlyDeparturesInsideTheAgeWindow)
{
    // Left within the range and inside the window; window over before the range; left on the end day.
    animal(1, 1, "2010-09-10", 0, "U", "2011-02-01");
    animal(2, 1, "2010-05-01", 0, "U", "2011-02-01");
    animal(3, 1, "2010-09-10", 0, "U", "2011-03-31");
    // The journal repeats the register's birth and departure dates, since the snapshot builds the
    // stays from the journal.
    for (int ear : {1, 2, 3}) {
        journal(ear, 1, "+", "FÖD", ear == 2 ? "2010-05-01" : "2010-09-10");
        journal(ear, 1, "-", "UTG", ear == 3 ? "2011-03-31" : "2011-02-01");
    }
    TDjurkatDlg *form = openFromMenu<TDjurkatDlg>("AnalysDjurKatItem");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rbnMjolkkor->isChecked());
    EXPECT_FALSE(form->daeEndDate->isVisible());

    choosePreset(form->cboUrval, 6);
    EXPECT_TRUE(form->rbnUtg->isChecked());
    EXPECT_FALSE(form->rbnOvr->isEnabled());
    EXPECT_TRUE(form->daeEndDate->isVisible());
    typeDate(form->daeStartDate, "2011-01-01");
    typeDate(form->daeEndDate, "2011-03-31");
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    // Animal 2 was born more than four months before animal 1, so an equally long window closes in
    // late November 2010, before the range starts. Animal 3 falls out because a departure on the
    // end day is not counted.
    EXPECT_EQ(column(*form->cdsDjur, "IDONR"), QStringList({"1"}));
    // The window of animal 1 runs to 2011-04-08, so its departure on 2011-02-01 lies inside it.
    EXPECT_EQ(column(*form->cdsDjur, "DASDJUR"), QStringList({"2011-04-08"}));
    // The footer spreads over two columns: the word stands under IDFOR and the number under IDBES.
    EXPECT_EQ(form->Footer->Text(QStringLiteral("IDFOR")), QStringLiteral("Antal"));
    EXPECT_EQ(form->Footer->Text(QStringLiteral("IDBES")), QStringLiteral("1"));
    EXPECT_TRUE(form->bbnPrint->isEnabled());
    EXPECT_EQ(form->DateLine(), QStringLiteral("Datum: 2011-01-01 - 2011-03-31"));

    // A changed date empties the list and takes the print away.
    typeDate(form->daeStartDate, "2011-01-02");
    EXPECT_EQ(form->cdsDjur->recordCount(), 0);
    EXPECT_FALSE(form->bbnPrint->isEnabled());
}

TEST_F(FlintaDjurkat, PresetsSetTheSelectionAndKeepAHiddenHoldingTime)
{
    TDjurkatDlg *form = openFromMenu<TDjurkatDlg>("AnalysDjurKatItem");
    ASSERT_NE(form, nullptr);
    int count = 0;
    DjurkatPresets(&count);
    EXPECT_EQ(form->cboUrval->count(), 19);

    choosePreset(form->cboUrval, 10);
    EXPECT_EQ(form->SelectionLine(),
              QStringLiteral("Tjurar/stutar, hållandetid: 2 månader - ålder fr o m 9 månader, yngre än 22 månader"));
    EXPECT_TRUE(form->edtHtMan->isVisible());
    // The text and the selection must say the same: "fr o m 9" is amount 9 with offset 0, and
    // "yngre än 22" is offset -1. Sex mode 1 stands for males, and calving mode 0 sets no
    // condition.
    TAnimalSelection s = form->Selection();
    EXPECT_EQ(s.SexMode, 1);
    EXPECT_EQ(s.CalvingMode, 0);
    EXPECT_EQ(s.LowerAge.Unit, QLatin1Char('m'));
    EXPECT_EQ(s.LowerAge.Amount, 9);
    EXPECT_EQ(s.UpperAge.Offset, -1);

    // This preset hides the holding time, but the value 2 from the preset before stays in the
    // field and still goes into the selection and its text.
    choosePreset(form->cboUrval, 2);
    EXPECT_FALSE(form->edtHtMan->isVisible());
    EXPECT_EQ(form->edtHtMan->text(), QStringLiteral("2"));
    s = form->Selection();
    EXPECT_EQ(s.HoldingMonths, 2);
    EXPECT_EQ(s.SexMode, 0);
    // Calving mode 1 picks heifers, while sex mode 0 keeps the males in. "Äldre än 2 år" becomes
    // unit y with offset 1, and the missing upper limit stays blank.
    EXPECT_EQ(s.CalvingMode, 1);
    EXPECT_EQ(s.LowerAge.Unit, QLatin1Char('y'));
    EXPECT_EQ(s.LowerAge.Offset, 1);
    EXPECT_TRUE(s.UpperAge.IsBlank());
    EXPECT_TRUE(form->SelectionLine().startsWith(QStringLiteral("Kvigor, tjurar/stutar, hållandetid: 2 månader - äldre än 2 år")));

    // An own definition: unchecking the one box left checks the other again.
    choosePreset(form->cboUrval, 0);
    QTest::mouseClick(form->rbnOvr, Qt::LeftButton);
    ASSERT_TRUE(form->chbKvigor->isVisible());
    QTest::mouseClick(form->chbHandjur, Qt::LeftButton);
    EXPECT_FALSE(form->chbHandjur->isChecked());
    // Heifers are the one box left at this point. Clearing it would leave nothing selected, so the
    // males come back in the same click.
    QTest::mouseClick(form->chbKvigor, Qt::LeftButton);
    EXPECT_TRUE(form->chbHandjur->isChecked());
    EXPECT_FALSE(form->chbKvigor->isChecked());
    // The offset list opens the number and the unit.
    ChooseInOpenList(form->AgeL->Offset, 1);
    ASSERT_EQ(form->AgeL->Offset->currentIndex(), 1);
    EXPECT_TRUE(form->AgeL->Amount->isEnabled());
    EXPECT_EQ(form->AgeL->Unit->currentText(), QStringLiteral("dagar"));
    form->AgeL->Amount->setFocus();
    // The letter is refused while the digits around it go in, so 1x2 leaves 12.
    QTest::keyClicks(form->AgeL->Amount, QStringLiteral("1x2"));
    EXPECT_EQ(form->AgeL->Amount->text(), QStringLiteral("12"));
}

TEST_F(FlintaDjurkat, DateChecksComeBeforeTheCalculation)
{
    TDjurkatDlg *form = openFromMenu<TDjurkatDlg>("AnalysDjurKatItem");
    ASSERT_NE(form, nullptr);
    form->daeStartDate->clear();
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    // The first click failed on the empty start date. This preset works with a range, so the next
    // one can fail on an end date a month before the start.
    choosePreset(form->cboUrval, 8);
    typeDate(form->daeStartDate, "2011-03-01");
    typeDate(form->daeEndDate, "2011-02-01");
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    // The messages of both clicks are collected in order, one for each, so a second complaint in
    // the same click would show here.
    EXPECT_EQ(boxes.texts(), QStringList({"Datum måste anges!",
                                          "T.o.m. datum måste vara lika med eller senare än Fr.o.m. datum!"}));
    EXPECT_FALSE(form->cdsDjur->isActive());
}

class FlintaAntDekl : public FlintaAnalysisFixture {
protected:
    // One animal for each of the four groups. Type 8 is what makes animal 2 a suckler cow; both
    // cows had calved well before the periods the tests count.
    void SetUp() override
    {
        FlintaAnalysisFixture::SetUp();
        born(1, 2, "2005-01-01", 3); // milk cow
        calving(1, "2008-01-01");
        calving(1, "2009-01-01");
        calving(1, "2010-12-01");
        born(2, 2, "2005-01-01", 2, 8); // suckler cow
        calving(2, "2007-01-01");
        calving(2, "2008-01-01");
        born(3, 2, "2010-01-01"); // heifer
        born(4, 1, "2010-06-01"); // bull calf
    }
};

TEST_F(FlintaAntDekl, TwelveMonthsGiveOneRowPerMonthEndAndAveragesOverTwelve)
{
    TAntDeklDlg *form = openFromMenu<TAntDeklDlg>("AnalysAntDeklItem");
    ASSERT_NE(form, nullptr);
    typeDate(form->daeStartDate, "2011-03-31");
    QTest::mouseClick(form->rbn12man, Qt::LeftButton);
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    // The rows run backwards from the chosen day, and each earlier one falls on the last day of
    // its month, whether that is the 28th, 30th or 31st.
    EXPECT_EQ(column(*form->cdsAntal, "DAAKT"),
              QStringList({"2011-03-31", "2011-02-28", "2011-01-31", "2010-12-31", "2010-11-30", "2010-10-31",
                           "2010-09-30", "2010-08-31", "2010-07-31", "2010-06-30", "2010-05-31", "2010-04-30"}));
    EXPECT_EQ(column(*form->cdsAntal, "IDX").first(), QStringLiteral("1"));
    // The heifer is present all year, the calf from 2010-06-30: 12 and 10 rows.
    EXPECT_EQ(column(*form->cdsAntal, "ANHANDJUR").join(u','), QStringLiteral("1,1,1,1,1,1,1,1,1,1,0,0"));
    EXPECT_EQ(column(*form->cdsAntal, "ANDJUR").first(), QStringLiteral("4"));
    // The divisor is the number of periods and not the rows that have animals: the calf gives 10 /
    // 12 = 0,83 and the heifer 12 / 12 = 1,00.
    EXPECT_EQ(form->FooterAntal->Text(QStringLiteral("ANHANDJUR")), QStringLiteral("0,83"));
    EXPECT_EQ(form->FooterAntal->Text(QStringLiteral("ANKVIGOR")), QStringLiteral("1,00"));
    EXPECT_EQ(form->FooterAntal->Text(QStringLiteral("DAAKT")), QStringLiteral("Medel"));
    EXPECT_TRUE(form->bbnPrint->isEnabled());
    // Changing the period length keeps the results.
    QTest::mouseClick(form->rbnEnskildDag, Qt::LeftButton);
    EXPECT_EQ(form->cdsAntal->recordCount(), 12);
}

TEST_F(FlintaAntDekl, PresetsAndBoxesDecideWhatIsCountedAndShown)
{
    TAntDeklDlg *form = openFromMenu<TAntDeklDlg>("AnalysAntDeklItem");
    ASSERT_NE(form, nullptr);
    typeDate(form->daeStartDate, "2011-01-15");

    choosePreset(form->cboUrval, 5); // cows that had calved
    // The preset fixes the groups, so the box cannot be changed by hand.
    EXPECT_FALSE(form->chbKvigor->isEnabled());
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(column(*form->cdsAntal, "ANMJKKOR"), QStringList({"1"}));
    EXPECT_EQ(column(*form->cdsAntal, "ANAMDIKOR"), QStringList({"1"}));
    EXPECT_EQ(column(*form->cdsAntal, "ANKVIGOR"), QStringList({"0"}));
    // The heifers' column is hidden, although its count of 0 is still in the data set.
    EXPECT_TRUE(form->dbgAntal->isColumnHidden(3));
    EXPECT_FALSE(form->dbgAntal->isColumnHidden(1));

    choosePreset(form->cboUrval, 0);
    // All four boxes are checked under preset 0, so three clicks leave just the males.
    for (QCheckBox *box : {form->chbMjolkkor, form->chbAmDikor, form->chbKvigor})
        QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(form->CheckedGroups(), int(dgHandjur));
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    // The females are not merely hidden: with males alone selected they are not counted either, so
    // the total for females is 0.
    EXPECT_EQ(column(*form->cdsAntal, "ANHONDJUR"), QStringList({"0"}));
    EXPECT_EQ(column(*form->cdsAntal, "ANHANDJUR"), QStringList({"1"}));
    EXPECT_TRUE(form->dbgAntal->isColumnHidden(4));
    EXPECT_FALSE(form->dbgAntal->isColumnHidden(5));
    EXPECT_EQ(form->SelectionLine(), QStringLiteral("Tjurar/stutar"));

    // With no box, the boxes are named before the date is looked at.
    QTest::mouseClick(form->chbHandjur, Qt::LeftButton);
    // Boxes and date are both wrong now, and the single message shows which check comes first.
    form->daeStartDate->clear();
    QTest::mouseClick(form->bbnCalc, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Djur måste väljas!"}));
}

TEST(FlintaDeclarationMapping, BoxesToSelection)
{
    // Sex 0 takes both, 1 males and 2 females; calving 1 takes heifers, 2 cows and 0 sets no
    // condition. Suckler mode 1 keeps suckler cows out and 0 lets them in. Milk and suckler cows
    // together need no filter, as nothing is left to tell apart.
    const struct {
        int boxes;
        bool suckler;
        int sucklerMode, sex, calving;
    } cases[] = {
        {dgAll, false, 0, 0, 0},
        {dgMjolkkor, true, 1, 2, 2},
        {dgAmDikor, true, 0, 2, 2},
        {dgAmDikor | dgHandjur, true, 0, 0, 2},
        {dgKvigor, true, 1, 2, 1},
        {dgHandjur, true, 1, 1, 0},
        {dgKvigor | dgHandjur, true, 1, 0, 1},
        {dgMjolkkor | dgAmDikor, false, 0, 2, 2},
    };
    for (const auto &c : cases) {
        const TAnimalSelection s = DeclarationSelection(c.boxes);
        EXPECT_EQ(s.SucklerFilter, c.suckler) << c.boxes;
        // The mode means nothing while the filter is off, so it is compared just for the rows that
        // switch it on.
        if (c.suckler) {
            EXPECT_EQ(s.SucklerMode, c.sucklerMode) << c.boxes;
        }
        EXPECT_EQ(s.SexMode, c.sex) << c.boxes;
        EXPECT_EQ(s.CalvingMode, c.calving) << c.boxes;
    }
}
