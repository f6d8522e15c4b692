// Variants made, tested and let go in place are those QVariant's own functions give.
#include "NamedRow.h"
#include "VariantForms.h"

#include <QByteArray>
#include <QDate>
#include <QRectF>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Dravell;

namespace {

// Packs what a variant shows its callers into one line: type name, null mark, then its text, int,
// long long and double readings. Comparing these lines catches differences that == on variants can
// miss. The double goes in as the hex of its bytes, so 0.0 and -0.0 differ.
QString Described(const QVariant &v)
{
    const double real = v.toDouble();
    QByteArray bits(reinterpret_cast<const char *>(&real), sizeof real);
    // NaN has many bit patterns, so they are all folded into one word; otherwise two NaN variants
    // could be reported as different.
    if (std::isnan(real))
        bits = "nan";
    return QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" null ") : QStringLiteral(" ")) +
           v.toString() + u'|' + QString::number(v.toInt()) + u'|' + QString::number(v.toLongLong()) + u'|' +
           QString::fromLatin1(bits.toHex());
}

TEST(VariantFormsTest, NullnessAndTypeAreThoseQtGives)
{
    // Only its address is used: it gives the list one void pointer that is not null, beside the
    // null ones.
    int somewhere = 0;
    // Pairs that look alike but differ are listed on purpose. In Qt 6 a variant made from a bare
    // QMetaType is null, while one holding QString() or QDate() is not, even though the held value
    // is itself null. For pointers the address decides.
    const QVariantList values{QVariant(),
                              QVariant(QMetaType::fromType<QString>()),
                              QVariant(QMetaType::fromType<QDate>()),
                              QVariant(QMetaType::fromType<qlonglong>()),
                              QString(),
                              QStringLiteral(""),
                              QStringLiteral("a"),
                              qlonglong(0),
                              std::numeric_limits<double>::quiet_NaN(),
                              0,
                              false,
                              QByteArray(),
                              QByteArray(""),
                              QDate(),
                              QDate(2024, 2, 29),
                              QVariant::fromValue(nullptr),
                              QVariant::fromValue(static_cast<void *>(nullptr)),
                              QVariant::fromValue(static_cast<void *>(&somewhere)),
                              QVariant::fromValue(static_cast<QObject *>(nullptr)),
                              QVariantList(),
                              QVariantMap(),
                              QRectF(1, 2, 3, 4),
                              QUuid()};
    for (const QVariant &v : values) {
        SCOPED_TRACE(testing::Message() << v.typeName() << " " << v.toString().toStdString());
        EXPECT_EQ(IsNullValue(v), v.isNull());
        EXPECT_EQ(TypeIdOf(v), v.typeId());
    }
}

TEST(VariantFormsTest, ValuesMadeInPlaceAreThoseQtMakes)
{
    // The values sit where a narrower route would lose digits: 2147483648 is one above the int
    // maximum, and 2^53 + 1 = 9007199254740993 would come back from a double as 9007199254740992.
    const qlonglong wholes[] = {0,
                                -1,
                                2147483648LL,
                                (qlonglong(1) << 53) + 1,
                                std::numeric_limits<qlonglong>::max(),
                                std::numeric_limits<qlonglong>::min()};
    for (const qlonglong whole : wholes) {
        QVariant made;
        PutWhole(made, whole);
        EXPECT_EQ(Described(made), Described(QVariant(whole)));
        EXPECT_EQ(made, QVariant(whole));
    }
    const double reals[] = {0.0, -0.0, 0.1, 2.5, -2.5, 1e300, 1e-320, 3e10,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    // Compared only through Described: NaN is not equal to itself, so == on the variants would
    // fail for that entry.
    for (const double real : reals) {
        QVariant made;
        PutReal(made, real);
        EXPECT_EQ(Described(made), Described(QVariant(real)));
    }
    // The text with a zero character has length 3, so a copy that stopped at the terminator would
    // lose the b. The last one is 6000 characters long.
    const QString texts[] = {QString(),
                             QStringLiteral(""),
                             QStringLiteral("a"),
                             QStringLiteral("\u00e5r"),
                             QStringLiteral("2024-02-30"),
                             QStringLiteral(" 12 "),
                             QString::fromUtf8("a\0b", 3),
                             QStringLiteral("xyz").repeated(2000)};
    for (const QString &text : texts) {
        QVariant made, moved;
        PutText(made, text);
        // Passes a temporary, where the call above passes a named string that must stay usable;
        // both have to give the same variant.
        PutText(moved, QString(text));
        EXPECT_EQ(Described(made), Described(QVariant(text)));
        EXPECT_EQ(Described(moved), Described(QVariant(text)));
        EXPECT_EQ(made, QVariant(text));
        // A copy of the variant made in place is a variant like any other.
        const QVariant copy = made;
        EXPECT_EQ(Described(copy), Described(QVariant(text)));
    }
    QVariant null;
    PutNullText(null);
    const QVariant qtNull(QMetaType::fromType<QString>());
    EXPECT_EQ(Described(null), Described(qtNull));
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null, qtNull);
}

TEST(VariantFormsTest, ARowsValuesLetGoOfTheTextsTheyShareAndOnlyThose)
{
    // repeated() allocates a counted buffer of 24 characters. isDetached() is true only while a
    // single QString owns that buffer, which makes it the probe for shares still held. The bare
    // literal would not do, as its static data has no such count.
    const QString text = QStringLiteral("IDFODID-").repeated(3);
    const QString other = QStringLiteral("SE-123");
    ASSERT_TRUE(text.isDetached());
    {
        // Room for two: the rest grows the row, which moves the values made so far.
        TRowValues values(2);
        // Five kinds in turn, eight of each: text is shared by values 0, 5, ... 35. The string
        // list in the default branch puts a type in the row that none of the Put functions makes.
        for (int i = 0; i < 40; ++i) {
            switch (i % 5) {
            case 0: PutText(values.emplace_back(), text); break;
            case 1: PutWhole(values.emplace_back(), i); break;
            case 2: PutNullText(values.emplace_back()); break;
            case 3: PutReal(values.emplace_back(), i / 2.0); break;
            default: values.push_back(QVariant(QStringList{other})); break;
            }
        }
        // Adds five values after the 40 made above; they must be invalid variants, as the check of
        // values[44] shows.
        values.resize(45);
        EXPECT_FALSE(text.isDetached());
        ASSERT_EQ(values.size(), 45u);
        for (size_t i = 0; i < 40; ++i) {
            switch (i % 5) {
            case 0: EXPECT_EQ(values[i], QVariant(text)); break;
            case 1: EXPECT_EQ(values[i], QVariant(qlonglong(i))); break;
            // Described carries the null mark, so this checks nullness along with the type.
            case 2: EXPECT_EQ(Described(values[i]), Described(QVariant(QMetaType::fromType<QString>()))); break;
            case 3: EXPECT_EQ(values[i], QVariant(i / 2.0)); break;
            default: EXPECT_EQ(values[i], QVariant(QStringList{other})); break;
            }
        }
        EXPECT_FALSE(values[44].isValid());
        // Shrinking lets go of the values cut off.
        values.resize(1);
        // Value 0 is left and it holds text, so one share remains after the other seven are
        // released.
        EXPECT_FALSE(text.isDetached());
        values.resize(0);
        // The row itself is still alive here: shrinking to zero has to destroy the values, not
        // just lower the size.
        EXPECT_TRUE(text.isDetached());
        PutText(values.emplace_back(), text);
        // A moved row hands its values over whole.
        TRowValues taken(std::move(values));
        EXPECT_EQ(taken.size(), 1u);
        EXPECT_EQ(values.size(), 0u);
        // The share now belongs to taken, and the end of the block destroys both rows. The check
        // after it shows that the text is let go.
        EXPECT_FALSE(text.isDetached());
    }
    EXPECT_TRUE(text.isDetached());
    {
        // A row made from a vector, and a row of a read over it and its copy.
        std::vector<QVariant> given{QVariant(text), QVariant(qlonglong(5)), QVariant(other)};
        // Names are matched to the values by position: A is the text, B the 5 and C the other
        // text.
        auto index = std::make_shared<TColumnIndex>(QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                                QStringLiteral("C")});
        TNamedRow row(index, std::move(given));
        TNamedRow copy = row;
        // Replaces the text in the copy only. The original row must keep its own A, which is why
        // text is still shared at the end of the block.
        copy.insert(QStringLiteral("A"), 1);
        EXPECT_EQ(row.value(QStringLiteral("A")), QVariant(text));
        EXPECT_EQ(copy.value(QStringLiteral("A")), QVariant(1));
        EXPECT_EQ(copy.value(QStringLiteral("C")), QVariant(other));
        EXPECT_FALSE(text.isDetached());
    }
    EXPECT_TRUE(text.isDetached());
}

} // namespace
