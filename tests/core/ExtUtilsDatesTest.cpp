// Date helpers: parsing with the century window, the accepted range, year-month numbers,
// the test periods of a recording year that begins in September, and ISO weeks.
#include "Errors.h"
#include "ExtUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// CheckDateRangeAcceptsOnly1950To2049 compares the whole text, so a new wording or new limits in
// the checked function have to be repeated here.
const QString RangeMessage = QStringLiteral("Felaktigt datum. Ange ett datum mellan 1950-01-01 och 2049-12-31.");
}

// Every text goes through both TextToDate and IsDateText, so that the converter and the yes-or-no
// check cannot drift apart on accepted input.
TEST(ExtUtilsDates, TextToDateAcceptsShortLongAndDashedForms)
{
    struct Case { const char *text; QDate expected; };
    // Dashes mark the parts, so month, day and even year may be a single digit: 4-3-15 has the
    // year 4, which the century window makes 2004. The undashed texts have six or eight digits.
    const Case cases[] = {
        {"040315", QDate(2004, 3, 15)},
        {"20040315", QDate(2004, 3, 15)},
        {"04-03-15", QDate(2004, 3, 15)},
        {"2004-03-15", QDate(2004, 3, 15)},
        {"2004-3-5", QDate(2004, 3, 5)},
        {"490101", QDate(2049, 1, 1)}, // below 50: 20yy
        {"500101", QDate(1950, 1, 1)}, // 50 and above: 19yy
        {"991231", QDate(1999, 12, 31)},
        {"000229", QDate(2000, 2, 29)},
        {"19491231", QDate(1949, 12, 31)}, // four digits are kept
        {"4-3-15", QDate(2004, 3, 15)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextToDate(QString::fromLatin1(c.text)), c.expected) << c.text;
        EXPECT_TRUE(IsDateText(QString::fromLatin1(c.text))) << c.text;
    }
}

TEST(ExtUtilsDates, TextToDateRejectsWhatIsNoDate)
{
    // In order: month 13, 30 February, 29 February in 2001 (no leap year), five digits, nothing at
    // all, a missing day, and a letter in the last place.
    for (const char *text : {"20041301", "040230", "010229", "12345", "", "2004-03", "04031a"}) {
        EXPECT_THROW(TextToDate(QString::fromLatin1(text)), ConvertError) << text;
        EXPECT_FALSE(IsDateText(QString::fromLatin1(text))) << text;
    }
    // EXPECT_THROW cannot look at the message, so the error is caught by hand, and FAIL() covers
    // the case where nothing is thrown. The message quotes the first four characters only:
    // abcdefgh is reported as 'abcd', the place where the year should stand.
    try {
        TextToDate(QStringLiteral("abcdefgh"));
        FAIL() << "no error for letters";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abcd' är ej ett giltigt datum")) << e.what();
    }
}

TEST(ExtUtilsDates, CompactTextToDate)
{
    EXPECT_EQ(CompactTextToDate(QStringLiteral("20040315")), QDate(2004, 3, 15));
    // Letters in the month place raise ConvertError; the caller does not get a null date back.
    EXPECT_THROW(CompactTextToDate(QStringLiteral("2004xx15")), ConvertError);
}

TEST(ExtUtilsDates, CheckDateRangeAcceptsOnly1950To2049)
{
    struct Case { QDate date; bool ok; };
    // Both end days belong to the range. The day before, the day after and a null date are
    // refused.
    const Case cases[] = {
        {QDate(1949, 12, 31), false}, {QDate(1950, 1, 1), true}, {QDate(2049, 12, 31), true},
        {QDate(2050, 1, 1), false}, {QDate(), false},
    };
    for (const Case &c : cases) {
        // A new recorder for each date, so that the counts below concern this one call and not the
        // boxes of earlier rows.
        TestSupport::MessageBoxRecorder boxes;
        EXPECT_EQ(CheckDateRange(c.date), c.ok) << c.date.toString(Qt::ISODate).toStdString();
        if (c.ok) {
            EXPECT_TRUE(boxes.shown().isEmpty());
        } else {
            // ASSERT, because at(0) on an empty list must not be reached.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().at(0).text, RangeMessage);
            EXPECT_EQ(boxes.shown().at(0).flags, Host::MbOk | Host::MbIconError);
        }
    }
}

// The return value is 1 when a date was stored and 0 otherwise. The field is null after every 0
// here, so an old date never survives a text that could not be used.
TEST(ExtUtilsDates, SetDateFieldFromText)
{
    TestSupport::MessageBoxRecorder boxes;
    // The field starts with a valid date and gets one again before the second call; otherwise
    // isNull() would prove nothing about clearing.
    QVariant field = QDate(2001, 1, 1);
    // Eight zeros, and a text whose year is blank, count as no date given: the field is emptied
    // and no box is shown. Compare the wrong date further down, which is reported.
    EXPECT_EQ(SetDateFieldFromText(QStringLiteral("00000000"), QStringLiteral("Kalvning"), field), 0);
    EXPECT_TRUE(field.isNull());
    field = QDate(2001, 1, 1);
    EXPECT_EQ(SetDateFieldFromText(QStringLiteral("    0315"), QStringLiteral("Kalvning"), field), 0);
    EXPECT_TRUE(field.isNull());
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(SetDateFieldFromText(QStringLiteral("20040315"), QStringLiteral("Kalvning"), field), 1);
    EXPECT_EQ(field.toDate(), QDate(2004, 3, 15));

    // Month 13 is an error and not an empty date, so the user is told: the label, then " :", then
    // the text with dashes put in, 20041301 becoming 2004-13-01.
    EXPECT_EQ(SetDateFieldFromText(QStringLiteral("20041301"), QStringLiteral("Kalvning 123"), field), 0);
    EXPECT_TRUE(field.isNull());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Kalvning 123 :2004-13-01"));
    EXPECT_EQ(boxes.shown().at(0).flags, Host::MbOk | Host::MbIconInformation);
}

// Plain eight-digit dates take a shorter way than the others: both give the same dates.
TEST(ExtUtilsDates, SetDateFieldFromTextWidensShortYearsAndChecksTheDay)
{
    TestSupport::MessageBoxRecorder boxes;
    struct Case { const char *text; QDate date; };
    // Only years below 100 are widened: 0049 gives 2049 and 0099 gives 1999, while 0100 stays the
    // year 100. Of 202403151234 the first eight digits count and the rest is ignored. The dashed
    // 2024-3-1 is refused here, although TextToDate takes such forms.
    const Case cases[] = {
        {"00490315", QDate(2049, 3, 15)}, {"00990315", QDate(1999, 3, 15)}, {"01000315", QDate(100, 3, 15)},
        {"20240229", QDate(2024, 2, 29)}, {"202403151234", QDate(2024, 3, 15)}, {"2024-3-1", QDate()},
        {"20230229", QDate()},
    };
    for (const Case &c : cases) {
        QVariant field;
        const int taken = SetDateFieldFromText(QString::fromLatin1(c.text), QStringLiteral("Datum"), field);
        EXPECT_EQ(taken, c.date.isValid() ? 1 : 0) << c.text;
        // A null field turns into a null QDate, so the rows without a date can be compared in the
        // same way as the others.
        EXPECT_EQ(field.toDate(), c.date) << c.text;
    }
    // The recorder lives through all seven rows, so the boxes add up. The two refused rows give
    // one each, and index 1 belongs to the last row, 29 February of 2023, which is no leap year.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(1).text, QStringLiteral("Datum :2023-02-29"));
}

TEST(ExtUtilsDates, ExpandYearTextAndShortText)
{
    // ExpandYearText changes its argument, so each row also holds the text expected after the
    // call. A refused text must come back untouched, as "4" and "xx" do.
    struct Case { const char *text; bool ok; const char *after; };
    const Case cases[] = {
        {"04", true, "2004"}, {"49", true, "2049"}, {"50", true, "1950"}, {"99", true, "1999"},
        {"2004", true, "2004"}, {"4", false, "4"}, {"xx", false, "xx"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ExpandYearText(text), c.ok) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after));
    }
    EXPECT_EQ(DateToShortText(QDate(2004, 3, 5)), QStringLiteral("04-03-05"));
    EXPECT_EQ(DateToShortText(QDate()), QString());
}

TEST(ExtUtilsDates, YearMonthNumbers)
{
    // A year-month is year * 100 + month. 401 reads as 0401 and goes through the century window to
    // 200401; a number with a four-digit year, and 0, pass unchanged.
    EXPECT_EQ(ExpandYearMonth(401), 200401);
    EXPECT_EQ(ExpandYearMonth(4912), 204912);
    EXPECT_EQ(ExpandYearMonth(5001), 195001);
    EXPECT_EQ(ExpandYearMonth(200409), 200409);
    EXPECT_EQ(ExpandYearMonth(0), 0);

    EXPECT_EQ(IncYearMonth(200412, 1), 200501);
    // 25 months are two years and one month: January 2004 becomes February 2006.
    EXPECT_EQ(IncYearMonth(200401, 25), 200602);
    EXPECT_EQ(IncYearMonth(200401, 0), 200401);
    // A negative step does not count backwards, it leaves the number as it is. DecYearMonth is the
    // way back.
    EXPECT_EQ(IncYearMonth(200401, -3), 200401);
    EXPECT_EQ(DecYearMonth(200501, 1), 200412);
    // Month 0 is tolerated here: one step back from 200500 gives December 2004, the same as from
    // 200501.
    EXPECT_EQ(DecYearMonth(200500, 1), 200412);
    // Three months back from March 2006 is December 2005, and twelve more is December 2004.
    EXPECT_EQ(DecYearMonth(200603, 15), 200412);
    // The result is the first month minus the second and keeps its sign, unlike DaysBetweenDates.
    EXPECT_EQ(YearMonthsBetween(200501, 200412), 1);
    EXPECT_EQ(YearMonthsBetween(200412, 200601), -13);
    EXPECT_EQ(YearMonthMonth(200409), 9);

    EXPECT_EQ(DaysInYearMonth(200402), 29);
    // 1900 is divisible by 100 but not by 400, so it is no leap year.
    EXPECT_EQ(DaysInYearMonth(190002), 28);
    EXPECT_EQ(DaysInYearMonth(200412), 31);
    // An impossible month gives 0 days without an error, while YearMonthToDate below throws for
    // the same number.
    EXPECT_EQ(DaysInYearMonth(200413), 0);

    EXPECT_EQ(YearMonthToDate(200409), QDate(2004, 9, 1));
    EXPECT_THROW(YearMonthToDate(200413), ConvertError);
    EXPECT_THROW(YearMonthToDate(200400), ConvertError);
    EXPECT_EQ(DateToYearMonth(QDate(2004, 9, 30)), 200409);
    EXPECT_EQ(DateToYear(QDate(2004, 9, 30)), 2004);
}

TEST(ExtUtilsDates, IncDatePartAndDaysBetween)
{
    // The letter picks the unit. When the target month is shorter, the day moves back to its last
    // day: 31 January plus a month is 29 February 2004, and 29 February 2004 plus a year is 28
    // February 2005.
    EXPECT_EQ(IncDatePart(QLatin1Char('d'), -1, QDate(2004, 3, 1)), QDate(2004, 2, 29));
    EXPECT_EQ(IncDatePart(QLatin1Char('m'), 1, QDate(2004, 1, 31)), QDate(2004, 2, 29));
    EXPECT_EQ(IncDatePart(QLatin1Char('y'), 1, QDate(2004, 2, 29)), QDate(2005, 2, 28));
    EXPECT_EQ(IncDatePart(QLatin1Char('y'), -2, QDate(2004, 6, 15)), QDate(2002, 6, 15));
    // An unknown unit changes nothing and raises no error, so a mistyped letter goes unnoticed by
    // the caller.
    EXPECT_EQ(IncDatePart(QLatin1Char('w'), 1, QDate(2004, 6, 15)), QDate(2004, 6, 15));
    // 2004 + 9000 would be the year 11004; the date comes back unchanged.
    EXPECT_EQ(IncDatePart(QLatin1Char('y'), 9000, QDate(2004, 6, 15)), QDate(2004, 6, 15));
    // The distance has no sign, so the order of the two dates does not matter.
    EXPECT_EQ(DaysBetweenDates(QDate(2004, 3, 1), QDate(2004, 2, 1)), 29);
    EXPECT_EQ(DaysBetweenDates(QDate(2004, 2, 1), QDate(2004, 3, 1)), 29);
}

TEST(ExtUtilsDates, TestPeriodsOfARecordingYearBeginningInSeptember)
{
    struct Case { int yearMonth; int pnr; };
    // The period number runs four months ahead of the calendar: September 2003 + 4 is 200401, the
    // first period of 2004, and August 2004 + 4 is 200412, its last.
    const Case cases[] = {
        {200309, 200401}, {200312, 200404}, {200401, 200405}, {200308, 200312}, {200408, 200412},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(YearMonthToPnr(c.yearMonth), c.pnr) << c.yearMonth;
        EXPECT_EQ(PnrToYearMonth(c.pnr), c.yearMonth) << c.pnr;
        EXPECT_EQ(PnrToMonth(c.pnr), c.yearMonth % 100) << c.pnr;
        // The year and month are one number without leading zeros: period 200401 is September
        // 2003, hence 309.
        EXPECT_EQ(PnrToYyMm(c.pnr), c.yearMonth % 10000) << c.pnr;
    }
    EXPECT_EQ(PnrToYearMonth(401), 200309); // two-digit form 0401
    // 9905 is widened to 199905, and four months back from there is January 1999.
    EXPECT_EQ(PnrToYearMonth(9905), 199901);
    EXPECT_EQ(PnrToYearMonth(5001), 194909); // the first period of 1950 lies in 1949
    EXPECT_EQ(PnrToYearMonth(12), 0);        // year part 0
    EXPECT_EQ(PnrToYearMonth(200400), 0);    // period 0
    EXPECT_EQ(PnrToMonth(200413), 0);

    // Every month of several years survives the round trip.
    for (int ym = 199001; ym <= 203012; ym = IncYearMonth(ym, 1))
        ASSERT_EQ(PnrToYearMonth(YearMonthToPnr(ym)), ym) << ym;
}

TEST(ExtUtilsDates, IsoWeeks)
{
    struct Case { QDate date; int yearWeek; };
    // A week belongs to the year in which its Thursday lies. Monday 29 December 2008 has its
    // Thursday on 1 January 2009 and so is in week 1 of 2009; Friday 1 January 2010 has its
    // Thursday on 31 December 2009 and is in week 53 of 2009.
    const Case cases[] = {
        {QDate(2008, 12, 29), 200901}, {QDate(2010, 1, 1), 200953}, {QDate(2004, 12, 31), 200453},
        {QDate(2005, 1, 2), 200453},   {QDate(2005, 1, 3), 200501}, {QDate(2007, 12, 31), 200801},
        {QDate(2021, 1, 3), 202053},   {QDate(2016, 1, 1), 201553},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateToYearWeek(c.date), c.yearWeek) << c.date.toString(Qt::ISODate).toStdString();

    // Week 1 may begin in the old year, as in 2009, or as late as 4 January, as in 2010.
    EXPECT_EQ(FirstWeekStart(2009), QDate(2008, 12, 29));
    EXPECT_EQ(FirstWeekStart(2010), QDate(2010, 1, 4));
    EXPECT_EQ(YearWeekToDate(200953), QDate(2009, 12, 28));
    EXPECT_EQ(YearWeekToDate(200501), QDate(2005, 1, 3));

    struct Valid { int yearWeek; bool valid; };
    // The other rows: 2005 ends with week 52, weeks 0 and 54 do not exist, and 52 alone has no
    // year part.
    const Valid valid[] = {
        {200453, true},  // 1 January 2004 is a Thursday
        {199253, true},  // 1992: leap year beginning on a Wednesday
        {200353, false}, // 2003: a Wednesday but no leap year
        {200553, false}, {200552, true}, {200500, false}, {200954, false}, {52, false},
    };
    for (const Valid &v : valid) EXPECT_EQ(IsValidYearWeek(v.yearWeek), v.valid) << v.yearWeek;

    // Every day maps to its week's Monday and back, and every week found is valid.
    for (QDate d(1999, 12, 1); d <= QDate(2031, 1, 31); d = d.addDays(1)) {
        const int yw = DateToYearWeek(d);
        // ASSERT stops at the first bad day; EXPECT could fill the output with thousands of lines.
        ASSERT_TRUE(IsValidYearWeek(yw)) << yw;
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so 1 - dayOfWeek() steps back to
        // Monday: 0 days from a Monday, 6 from a Sunday.
        ASSERT_EQ(YearWeekToDate(yw), d.addDays(1 - d.dayOfWeek())) << yw;
    }
}
