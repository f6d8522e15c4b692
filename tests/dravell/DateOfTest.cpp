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
