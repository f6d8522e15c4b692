// Path placeholders and the small text routines.
#include "ExchangeItems.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include "Errors.h"
#include "SysHelpers.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Ulmora;

namespace {

class PathPlaceholders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is set before RegistryFileName() is asked for, so the value store is
        // written with the temporary folder already in force.
        SetProgramFolderForTesting(m_program.path());
        // The installation's value store: key paths as sections, value names as keys.
        TestSupport::writeFile(RegistryFileName(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Tool]\r\n"
                                                   "Folder=C:\\Demo\\Tool\r\n"
                                                   "[HKEY_CURRENT_USER\\Software\\Demo]\r\n"
                                                   "Data=/srv/demo\r\n");
    }
    // The setting lives outside the fixture object, while the directory is removed together with
    // m_program. Without the reset, later tests would run with a program folder that no longer
    // exists.
    void TearDown() override { SetProgramFolderForTesting(QString()); }

    QString expand(const QString &setting, QString *error = nullptr)
    {
        // The error text starts out filled, so a test that finds it empty knows that
        // ExpandPathPlaceholders cleared it and did not just leave it alone.
        QString errorText = QStringLiteral("not cleared"), expanded;
        ExpandPathPlaceholders(setting, errorText, expanded);
        if (error) *error = errorText;
        return expanded;
    }

    QTemporaryDir m_program;
};

TEST_F(PathPlaceholders, RegistryValueWithFileName)
{
    QString error;
    // The last part has a full stop and is taken as a file name. The part before it, Folder, is
    // the value name, and the rest is the section. The value C:\Demo\Tool then gets \tool.exe
    // after it.
    EXPECT_EQ(expand(QStringLiteral("%HKEY_LOCAL_MACHINE%\\SOFTWARE\\Demo\\Tool\\Folder\\tool.exe"), &error),
              QStringLiteral("C:\\Demo\\Tool\\tool.exe"));
    EXPECT_TRUE(error.isEmpty());
    // A value in the local style gets the file name after a slash.
    EXPECT_EQ(expand(QStringLiteral("%HKEY_CURRENT_USER%\\Software\\Demo\\Data\\in.dat")), QStringLiteral("/srv/demo/in.dat"));
}

TEST_F(PathPlaceholders, MissingKeyGivesEmptyPathAndNamesTheKey)
{
    QString error;
    EXPECT_EQ(expand(QStringLiteral("%HKEY_LOCAL_MACHINE%\\SOFTWARE\\Other\\Tool\\Folder\\tool.exe"), &error), QString());
    // The message names the key without percent signs and without the file name, and the path
    // comes back empty instead of half expanded.
    EXPECT_EQ(error, QStringLiteral("Registernyckeln: HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Tool\\Folder saknas!"));
}

TEST_F(PathPlaceholders, KeyPathWithoutFullStopIsReadWhole)
{
    QString error;
    // Without a full stop the last part, Folder, is itself the value name, so the value comes back
    // with nothing added.
    EXPECT_EQ(expand(QStringLiteral("%HKEY_LOCAL_MACHINE%\\SOFTWARE\\Demo\\Tool\\Folder"), &error),
              QStringLiteral("C:\\Demo\\Tool"));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(PathPlaceholders, OnlyTheFirstPlaceholderIsExpanded)
{
    const QString expanded = expand(QStringLiteral("%COMMON_APPDATA%/x/%PROGRAM_FILES%/y"));
    // %PROGRAM_FILES% comes first in the order, whatever its place in the text.
    QDir parent(m_program.path());
    // The placeholder stands for the folder above the program folder. With a program folder
    // /tmp/abc the result is %COMMON_APPDATA%/x//tmp/y: the text is put in place and the slashes
    // around it stay.
    parent.cdUp();
    EXPECT_EQ(expanded, QStringLiteral("%COMMON_APPDATA%/x/") + parent.absolutePath() + QStringLiteral("/y"));
}

TEST_F(PathPlaceholders, LowerCaseAndUnknownRootsAreLeftAlone)
{
    QString error;
    // The match depends on case. A text without a known placeholder comes back unchanged, and that
    // is not an error.
    EXPECT_EQ(expand(QStringLiteral("%hkey_local_machine%\\SOFTWARE\\Demo\\Tool\\Folder"), &error),
              QStringLiteral("%hkey_local_machine%\\SOFTWARE\\Demo\\Tool\\Folder"));
    EXPECT_TRUE(error.isEmpty());
    // Filled beforehand, so the last check shows that a failed read empties the value.
    QString value = QStringLiteral("x");
    EXPECT_FALSE(ReadRegistryPathValue(QStringLiteral("HKEY_CLASSES_ROOT\\SOFTWARE\\Demo\\Tool\\"),
                                       QStringLiteral("Folder"), value));
    EXPECT_TRUE(value.isEmpty());
}

// Five characters mean an hour of one digit, so 93015 is 9:30:15. From a longer text only the
// first six count: 2359591 loses its last 1. Shorter texts give an invalid time without an
// exception, but six characters that are no time, such as hour 25 or a letter, throw ConvertError.
TEST(CompactTime, TextsOfFiveAndSixCharacters)
{
    EXPECT_EQ(CompactTextToTime(QStringLiteral("93015")), QTime(9, 30, 15));
    EXPECT_EQ(CompactTextToTime(QStringLiteral("093015")), QTime(9, 30, 15));
    EXPECT_EQ(CompactTextToTime(QStringLiteral("2359591")), QTime(23, 59, 59));
    EXPECT_FALSE(CompactTextToTime(QStringLiteral("0930")).isValid());
    EXPECT_FALSE(CompactTextToTime(QString()).isValid());
    EXPECT_THROW(CompactTextToTime(QStringLiteral("256000")), ConvertError);
    EXPECT_THROW(CompactTextToTime(QStringLiteral("09x015")), ConvertError);
}

TEST(TextRoutines, NumbersFromTexts)
{
    // One row holds the text and the results of ParseIntOrMinus1, NormalizeIntText and
    // DigitsTextToInt, in that order.
    struct Case {
        const char *text;
        int parsed;
        const char *normalized;
        int digits;
    };
    // The routines differ at the edges. Blanks around 42 are accepted by the first two but give -1
    // from DigitsTextToInt, as does the minus sign of -3. Empty text parses as 0, and a 0
    // normalizes to empty text. The unreadable 4x becomes -1 and is then written as "-1".
    const Case cases[] = {
        {"", 0, "", -1},      {" 42 ", 42, "42", -1}, {"42", 42, "42", 42}, {"4x", -1, "-1", -1},
        {"007", 7, "7", 7},   {"0", 0, "", 0},        {"-3", -3, "-3", -1},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ParseIntOrMinus1(text), c.parsed) << c.text;
        EXPECT_EQ(NormalizeIntText(text), QString::fromLatin1(c.normalized)) << c.text;
        EXPECT_EQ(DigitsTextToInt(text), c.digits) << c.text;
    }
    // All digits, but beyond the range of a 32-bit int: this throws, where a text with other
    // characters gives -1.
    EXPECT_THROW(DigitsTextToInt(QStringLiteral("99999999999")), ConvertError);
    // Empty text passes, as it has no character that differs.
    EXPECT_TRUE(IsAllChar(QString(), QLatin1Char('0')));
    EXPECT_TRUE(IsAllChar(QStringLiteral("000"), QLatin1Char('0')));
    EXPECT_FALSE(IsAllChar(QStringLiteral("010"), QLatin1Char('0')));
}

TEST(TextRoutines, CodeLists)
{
    // The code is the number before the first space. The list has trailing blanks, an entry
    // without a number and a code that occurs twice, for the checks below.
    const QStringList list{QStringLiteral("1 Ko"), QStringLiteral("12 Kviga  "), QStringLiteral("x Utan kod"),
                           QStringLiteral("12 Dubblett")};
    EXPECT_EQ(ItemCodeAt(list, 1), 12);
    // An entry without a number gives the same -1 as an index outside the list, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(ItemCodeAt(list, 2), -1);
    EXPECT_EQ(ItemCodeAt(list, -1), -1);
    EXPECT_EQ(ItemCodeAt(list, 9), -1);
    // Code 12 stands at 1 and 3; the first one wins, here and in FindCodeListText, which also
    // drops the trailing blanks.
    EXPECT_EQ(IndexOfItemCode(list, 12), 1);
    EXPECT_EQ(IndexOfItemCode(list, 5), -1);
    EXPECT_EQ(FindCodeListText(list, 12), QStringLiteral("Kviga"));
    EXPECT_EQ(FindCodeListText(list, 5), QString());
    EXPECT_EQ(TextAfterFirstSpace(QStringLiteral(" ensam ")), QStringLiteral("ensam"));
}

TEST(TextRoutines, IdentitiesAndNumbers)
{
    // The herd is filled with zeros to six digits and the animal number to four.
    EXPECT_EQ(FormatIdentity(QStringLiteral("SE"), QStringLiteral("12345"), QStringLiteral("123")),
              QStringLiteral("SE-012345-0123"));
    struct Case {
        const char *text;
        const char *expected;
    };
    // Two digits before the dash and four after it: shorter parts are filled with zeros, and
    // 345678 is cut to 3456. Without a dash, or with nothing before it, the result is empty.
    for (const Case &c : {Case{"12-345", "12-0345"}, Case{"1-2", "01-0002"}, Case{"12-345678", "12-3456"},
                          Case{"12345", ""}, Case{"-345", ""}, Case{"", ""}})
        EXPECT_EQ(TGlobals::NormalizeDashedNumber(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;
    EXPECT_EQ(FirstPositive(3, 5), 3);
    EXPECT_EQ(FirstPositive(0, 5), 5);
    // Zero does not count as positive, and when neither number is, the result is 0 and not the
    // second number.
    EXPECT_EQ(FirstPositive(-1, -2), 0);
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" a b  c ")), QStringLiteral("abc"));
}

TEST(ExchangeIdentity, SplitIdNumbers)
{
    QString country;
    // Both start at -1, a value the texts below cannot give, so the numbers checked after the
    // first call were written by it.
    int herd = -1, ear = -1;
    EXPECT_TRUE(TDDItems::SplitIdNumbers(QStringLiteral("SE-012345-0123"), country, herd, ear));
    EXPECT_EQ(country, QStringLiteral("SE"));
    EXPECT_EQ(herd, 12345);
    EXPECT_EQ(ear, 123);
    // One bad part makes the whole split fail, yet the outputs are still set: the herd becomes 0
    // while the ear number stays readable.
    EXPECT_FALSE(TDDItems::SplitIdNumbers(QStringLiteral("SE-0123XX-0123"), country, herd, ear));
    EXPECT_EQ(herd, 0);
    EXPECT_EQ(ear, 123);
    // The form is right, but an ear number of 0 is refused.
    EXPECT_FALSE(TDDItems::SplitIdNumbers(QStringLiteral("SE-012345-0000"), country, herd, ear));
    EXPECT_FALSE(TDDItems::SplitIdNumbers(QStringLiteral("   "), country, herd, ear));
    // The first call filled the country, so the blank text must have emptied it.
    EXPECT_TRUE(country.isEmpty());
}

} // namespace
