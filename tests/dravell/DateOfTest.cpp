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
