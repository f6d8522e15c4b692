// Ferbo's small routines: texts, identities, typed dates and breeds, combo boxes, and the
// two file conversions of the sending.
#include "ControlRoutines.h"
#include "Errors.h"
#include "FerboTexts.h"
#include "DbDef.h"
#include "FlintaObject.h"
#include "SeIdentity.h"
#include "TestSupport.h"
#include "Unicode.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace RoutinesTest {
using namespace Ferbo;

TEST(FerboTexts, NumbersDatesAndBlanks)
{
    // A default QDate holds no date, and the answer is then a zero for each letter of the format
    // instead of an empty text.
    EXPECT_EQ(FormatDateOrZeros(QStringLiteral("yymmdd"), QDate()), QStringLiteral("000000"));
    EXPECT_EQ(FormatDateOrZeros(QStringLiteral("yymmdd"), QDate(2007, 3, 9)), QStringLiteral("070309"));
    EXPECT_EQ(FormatDateOrZeros(QStringLiteral("yyyy-mm-dd"), QDate(2007, 3, 9)), QStringLiteral("2007-03-09"));

    // Blanks around the digits are tolerated, blanks between them are not. The empty text counts
    // as 0, while text of blanks alone is an error and gives -1. Negative numbers pass through,
    // "-3" giving -3, so a caller can't take every result below zero for a failure.
    const struct {
        const char *text;
        int value;
    } numbers[] = {{"", 0}, {"007", 7}, {" 12 ", 12}, {"x", -1}, {"   ", -1}, {"1 2", -1}, {"-3", -3}};
    for (const auto &c : numbers) EXPECT_EQ(IntOfText(QString::fromLatin1(c.text)), c.value) << c.text;

    EXPECT_EQ(RemoveSpaces(QStringLiteral(" a b  c ")), QStringLiteral("abc"));
}

TEST(SeIdentity, ParsedInItsParts)
{
    // Each part is read on its own: a part that is missing or not a number becomes -1 without
    // spoiling the others. In "SE-01x345-0123" the herd fails on the x and the check digit is
    // absent, yet association 0 and number 123 still come out.
    const struct {
        const char *text;
        int association, herd, number, check;
    } cases[] = {
        {"SE-012345-0123-4", 0, 12345, 123, 4},
        {"12-012345-0123-4", 12, 12345, 123, 4},
        {"se-012345-0123-4", -1, 12345, 123, 4}, // only SE exactly stands for association 0
        {"SE-01x345-0123", 0, -1, 123, -1},
        {"", -1, -1, -1, -1},
    };
    for (const auto &c : cases) {
        // 99 is expected in none of the cases, so a part that the parser leaves unwritten fails
        // the comparison instead of passing with an old value.
        int association = 99, herd = 99, number = 99, check = 99;
        // The return value is true even for the empty text, so it doesn't tell that the identity
        // is complete; the parts must be looked at for -1.
        EXPECT_TRUE(ParseSeIdText(QString::fromLatin1(c.text), association, herd, number, check));
        EXPECT_EQ(association, c.association) << c.text;
        EXPECT_EQ(herd, c.herd) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(check, c.check) << c.text;
    }
}

TEST(SeIdentity, CheckDigitOfTextsAgreesWithNumbers)
{
    // Steps of 37 give 271 animal numbers for each of the six herds, from 0 to 9990. The texts are
    // made without leading zeros, so a short text such as "1" must give the same digit as the
    // number 1. ASSERT stops at the first disagreement, which spares a flood of messages.
    for (int herd : {0, 1, 12345, 99999, 123456, 987654})
        for (int number = 0; number <= 9999; number += 37)
            ASSERT_EQ(SeIdCheckDigitText(QString::number(herd), QString::number(number)), SeIdCheckDigitOf(herd, number))
                << herd << " " << number;
    // Texts too long for their field keep their first characters.
    EXPECT_EQ(SeIdCheckDigitText(QStringLiteral("1234567"), QStringLiteral("12345")), SeIdCheckDigitOf(123456, 1234));
    // Unlike the parser, which marks an unreadable part with -1, this routine throws when a text
    // holds a letter.
    EXPECT_THROW(SeIdCheckDigitText(QStringLiteral("12a45"), QStringLiteral("1")), ConvertError);
}

TEST(FlintaObject, NormalizeDateText)
{
    // A lone year becomes 1 January of that year. Two-digit years up to 49 belong to 2000 and
    // those from 50 to 1900, so "49" gives 2049 and "50" gives 1950. Days are checked against the
    // calendar: "100230" would be 30 February 2010 and is refused. Failure is reported as the text
    // "Fel", which a caller must test for before using the result as a date.
    const struct {
        const char *typed, *expected;
    } cases[] = {
        {"07", "2007-01-01"},       {"49", "2049-01-01"},     {"50", "1950-01-01"},
        {"1999", "1999-01-01"},     {"100315", "2010-03-15"}, {"990228", "1999-02-28"},
        {"20100315", "2010-03-15"}, {"10-03-15", "2010-03-15"}, {"62-12-01", "1962-12-01"},
        {"2010-03-15", "2010-03-15"}, {"ab", "Fel"},          {"100230", "Fel"},
        {"", "Fel"},                {"1a0315", "Fel"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFlintaObject::NormalizeDateText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.expected))
            << c.typed;
}

TEST(FlintaObject, CheckRasTidiesAndTellsWhatIsMissing)
{
    TDbGlobals db;
    TFlintaObject animal(db);
    // The results are 0 for enough breeds, 1 for none at all, 2 when the father's is missing and 3
    // when the mother's is. The animal's own breed is enough by itself; otherwise both parents are
    // needed. A biological mother alone gives 2, just as a mother alone does.
    const struct {
        const char *own, *father, *mother, *bioMother;
        int result;
    } cases[] = {
        {"", "", "", "", 1}, {"", "", "12", "", 2}, {"", "", "", "21", 2}, {"", "21", "", "", 3},
        {"", "21", "12", "", 0}, {"12", "", "", "", 0},
    };
    for (const auto &c : cases) {
        // CheckRas moves breeds into part 2, while the lines below set part 1 only. Without
        // clearing, a breed moved in one case could count in the next.
        animal.Clear();
        // Each breed is typed as part 1 alone: it must end up in part 2.
        animal.Breed1 = QString::fromLatin1(c.own);
        animal.FatherBreed1 = QString::fromLatin1(c.father);
        animal.MotherBreed1 = QString::fromLatin1(c.mother);
        animal.BioMotherBreed1 = QString::fromLatin1(c.bioMother);
        EXPECT_EQ(animal.CheckRas(), c.result) << c.own << "/" << c.father << "/" << c.mother << "/" << c.bioMother;
        EXPECT_TRUE(animal.Breed1.isEmpty());
        EXPECT_EQ(animal.Breed2, QString::fromLatin1(c.own));
    }
    // A cross keeps both parts; the same breed twice is one breed.
    animal.Clear();
    animal.Breed1 = QStringLiteral("12");
    animal.Breed2 = QStringLiteral("21");
    animal.MotherBreed1 = animal.MotherBreed2 = QStringLiteral("12");
    // The animal's own cross is enough, so the father's missing breed isn't reported here.
    EXPECT_EQ(animal.CheckRas(), 0);
    EXPECT_EQ(animal.Breed1, QStringLiteral("12"));
    EXPECT_TRUE(animal.MotherBreed1.isEmpty());
    EXPECT_EQ(animal.MotherBreed2, QStringLiteral("12"));
}

TEST(ControlRoutines, ComboItemOccurrence)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("12"),
                    QStringLiteral("13")});
    // The occurrence counts entries with the same text from the top down to the selected one: row
    // 3 is the third "12" and gives 3, row 4 is the first "13" and gives 1. No selection gives 1
    // as well.
    const struct {
        int selected, occurrence;
    } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}};
    for (const auto &c : cases) {
        combo.setCurrentIndex(c.selected);
        EXPECT_EQ(ComboItemOccurrence(&combo), c.occurrence) << c.selected;
    }
    QLineEdit edit;
    // A widget that isn't a combo box, or none at all, gives 1, the same answer as for an entry
    // that occurs once.
    EXPECT_EQ(ComboItemOccurrence(&edit), 1);
    EXPECT_EQ(ComboItemOccurrence(nullptr), 1);
}

// A combo box that fills its list when it drops down, as the registration window's do.
class FillingCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // Filling only an empty list keeps a second drop-down from doubling the entries.
        if (count() == 0) addItems({QStringLiteral("1 Ko"), QStringLiteral("2 Kviga")});
        // Noted before the list opens, so the test sees where the box stood at that moment and not
        // where it was put back afterwards.
        seenAt = pos();
        QComboBox::showPopup();
    }
    QPoint seenAt;
};

TEST(ControlRoutines, PlaceComboOverEditFillsOutOfSight)
{
    QWidget form;
    auto *combo = new FillingCombo(&form);
    auto *edit = new QLineEdit(&form);
    combo->move(40, 10);
    form.show();
    // Hidden and disabled at the start, so that the checks at the end show both states restored
    // after the box has been opened.
    combo->setVisible(false);
    combo->setEnabled(false);
    PlaceComboOverEdit(combo, edit);
    EXPECT_EQ(combo->count(), 2);
    // The right edge must lie left of the form's own edge: a box 100 wide needs an x below -100.
    // Had the list never opened, seenAt would still be 0,0 and this would fail too.
    EXPECT_LT(combo->seenAt.x() + combo->width(), 0) << "the list dropped down where it could be seen";
    EXPECT_EQ(combo->pos(), QPoint(40, 10));
    EXPECT_FALSE(combo->isVisible());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(combo->view()->isVisible());
}

TEST(TextFiles, ConvertFileToUtf8MatchesGolden)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pcinvit_utf8.txt"));
    ConvertFileToUtf8(TestSupport::fixture(QStringLiteral("ferbo/pcinvit.txt")), target);
    EXPECT_EQ(TestSupport::readFile(target), TestSupport::readFile(TestSupport::fixture(QStringLiteral("ferbo/pcinvit_utf8.txt"))));
    EXPECT_THROW(ConvertFileToUtf8(dir.filePath(QStringLiteral("saknas.txt")), target), TavoError);
}

TEST(TextFiles, JoinListLinesByByteOrderMark)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("Rad ett åäö\r\nRad två");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // The two byte orders are built by hand from the same text: å is U+00E5, so it becomes E5 00
    // in the first and 00 E5 in the second.
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // Each line ends with the given separator, the last one too, whether or not the file ends with
    // a line break. The UTF-16 texts lack that final break and the ANSI one has it, yet all three
    // must give this.
    const QString expected = QStringLiteral("Rad ett åäö\nRad två\n");
    EXPECT_EQ(JoinListLines(TestSupport::writeFile(dir.filePath(QStringLiteral("le.txt")), le), QStringLiteral("\n")), expected);
    EXPECT_EQ(JoinListLines(TestSupport::writeFile(dir.filePath(QStringLiteral("be.txt")), be), QStringLiteral("\n")), expected);
    EXPECT_EQ(JoinListLines(TestSupport::writeFile(dir.filePath(QStringLiteral("ansi.txt")), "Rad ett \xE5\xE4\xF6\r\nRad tv\xE5\r\n"),
                            QStringLiteral("\n")),
              expected);
    // A missing file gives an empty text here, whereas ConvertFileToUtf8 throws.
    EXPECT_EQ(JoinListLines(dir.filePath(QStringLiteral("saknas.txt")), QStringLiteral("\n")), QString());
}

} // namespace RoutinesTest
