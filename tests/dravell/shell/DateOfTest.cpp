// A date column's value as a date: the database's texts and everything else give what
// Qt's ISO reading of the first ten characters gives.
#include "GlobalsSql.h"

#include <gtest/gtest.h>

using namespace Dravell;

TEST(DateOfTest, TextsGiveTheDateOfTheirFirstTenCharacters)
{
    for (const char *text : {"2025-08-01", "2024-02-29", "2025-02-29", "2025-13-01", "0000-01-01", "0001-01-01",
                             "9999-12-31", "2025-08-01T10:00:00", "2025-08-011", "2025-8-01", "2025/08/01",
                             " 2025-08-01", "20250801", "", "abcd-ef-gh", "2025-08-0x", "١٢٣٤-05-06"}) {
        const QString value = QString::fromUtf8(text);
        const QDate expected = QDate::fromString(value.left(10), Qt::ISODate);
        const QDate date = GlobalsSql::DateOf(value);
        EXPECT_EQ(date, expected) << text;
        EXPECT_EQ(date.isNull(), expected.isNull()) << text;
    }
    EXPECT_TRUE(GlobalsSql::DateOf(QVariant()).isNull());
    EXPECT_TRUE(GlobalsSql::DateOf(QVariant(QMetaType::fromType<QString>())).isNull());
    EXPECT_EQ(GlobalsSql::DateOf(QDate(2025, 8, 1)), QDate(2025, 8, 1));
}

TEST(DateOfTest, EveryDayOfTheYearsThatTryTheLeapRulesIsReadAsQtReadsIt)
{
    // Months and days one beyond each end; years at the ends of the range and at each leap
    // rule (every fourth year, not every hundredth, yet every four-hundredth).
    for (int year : {1, 4, 100, 1582, 1600, 1700, 1900, 2000, 2023, 2024, 2100, 2400, 9996, 9999}) {
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                const QString text = QStringLiteral("%1-%2-%3")
                                         .arg(year, 4, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                const QDate expected = QDate::fromString(text, Qt::ISODate);
                const QDate date = GlobalsSql::DateOf(text);
                ASSERT_EQ(date, expected) << text.toStdString();
                ASSERT_EQ(date.isNull(), expected.isNull()) << text.toStdString();
                ASSERT_EQ(date, QDate(year, month, day)) << text.toStdString();
            }
        }
    }
}

TEST(DateOfTest, ADateIsWrittenAsQtWritesItAndOnlyForTheYearsOneTo9999)
{
    const auto written = [](const QDate &date) {
        char text[16];
        const char *end = GlobalsSql::PutIsoDate(text, date);
        return end ? QString::fromLatin1(text, end - text) : QString();
    };
    std::vector<qint64> days;
    // Every day of the years at the ends of the range and at each leap rule, then a
    // stride over the whole range that meets every day of the year in turn.
    for (int year : {1, 4, 100, 1582, 1600, 1700, 1900, 2000, 2023, 2024, 2100, 2400, 9996, 9999})
        for (qint64 jd = QDate(year, 1, 1).toJulianDay(); jd <= QDate(year, 12, 31).toJulianDay(); ++jd)
            days.push_back(jd);
    for (qint64 jd = QDate(1, 1, 1).toJulianDay(); jd <= QDate(9999, 12, 31).toJulianDay(); jd += 367)
        days.push_back(jd);
    for (const qint64 jd : days) {
        const QDate date = QDate::fromJulianDay(jd);
        ASSERT_EQ(written(date), date.toString(Qt::ISODate)) << jd;
    }
    // Outside the years of four digits, and no date at all, Qt's own formatting is left
    // to write it.
    for (const QDate &date : {QDate(-1, 12, 31), QDate(10000, 1, 1), QDate::fromJulianDay(QDate(1, 1, 1).toJulianDay() - 1),
                              QDate::fromJulianDay(QDate(9999, 12, 31).toJulianDay() + 1), QDate(), QDate(2025, 2, 30)})
        EXPECT_TRUE(written(date).isNull()) << date.toJulianDay();
}
