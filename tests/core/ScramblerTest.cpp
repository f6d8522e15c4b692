#include "Scrambler.h"
#include "Errors.h"

#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

const QString Key = QString::fromLatin1(ScramblerDefaultKey);

QString scramble(const QString &text) { return ScrambleText(QStringLiteral("E"), text, Key); }
QString unscramble(const QString &text) { return ScrambleText(QStringLiteral("D"), text, Key); }

} // namespace

TEST(Scrambler, DecodesAKnownValue)
{
    // Worked by hand with key characters '7' (0x37), 'k' (0x6B), 'Q' (0x51), start 0x10:
    //   'A' 0x41: (0x10 + 0x41) mod 255 = 0x51, xor 0x37 = 0x66
    //   'b' 0x62: (0x66 + 0x62) mod 255 = 0xC8, xor 0x6B = 0xA3
    //   'ö' 0xF6: (0xA3 + 0xF6) mod 255 = 0x9A, xor 0x51 = 0xCB  (decoding adds 255 back)
    EXPECT_EQ(unscramble(QStringLiteral("1066A3CB")), QStringLiteral("Abö"));
    EXPECT_EQ(unscramble(QStringLiteral("1066a3cb")), QStringLiteral("Abö"));

    // Scrambling gives the same digits whenever the random start byte is 0x10.
    QString out;
    for (int tries = 0; tries < 100000 && !out.startsWith(QLatin1String("10")); ++tries)
        out = scramble(QStringLiteral("Abö"));
    EXPECT_EQ(out, QStringLiteral("1066A3CB"));
}

TEST(Scrambler, RoundTripsEverySingleByteCharacter)
{
    QByteArray all;
    for (int code = 1; code <= 255; ++code) all.append(static_cast<char>(code));
    QStringDecoder decoder("windows-1252");
    const QString text = decoder.decode(all);
    ASSERT_EQ(text.size(), 255);
    // Many start bytes, so that code 255 also meets a previous scrambled value of 255.
    for (int i = 0; i < 300; ++i) {
        const QString scrambled = scramble(text);
        ASSERT_EQ(scrambled.size(), 2 * 255 + 2);
        ASSERT_EQ(unscramble(scrambled), text) << scrambled.toStdString();
    }
    for (int i = 0; i < 2000; ++i) {
        const QString y = QStringLiteral("ÿÿÿ");
        ASSERT_EQ(unscramble(scramble(y)), y);
    }
}

TEST(Scrambler, OutputShapeAndKeyCycle)
{
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const QString scrambled = scramble(twenty);
    EXPECT_EQ(scrambled.size(), 42);
    EXPECT_EQ(scrambled, scrambled.toUpper());
    EXPECT_EQ(unscramble(scrambled), twenty);

    // The 17th character is scrambled with the key's first character again: the same
    // pair before it and the same plain character give the same pair.
    const QString a = unscramble(scrambled.left(2) + scrambled.mid(2, 2));
    const QString b = unscramble(scrambled.mid(32, 2) + scrambled.mid(34, 2));
    EXPECT_EQ(a, QStringLiteral("a"));
    EXPECT_EQ(b, QStringLiteral("q"));

    // Two scrambles of one text differ (random start byte) and both read back.
    QSet<QString> outputs;
    for (int i = 0; i < 20; ++i) outputs.insert(scramble(QStringLiteral("hemligt")));
    EXPECT_GT(outputs.size(), 1);
    for (const QString &o : outputs) EXPECT_EQ(unscramble(o), QStringLiteral("hemligt"));

    // A different key reads something else.
    EXPECT_NE(ScrambleText(QStringLiteral("D"), scramble(QStringLiteral("hemligt")),
                           QStringLiteral("ABCDEFGHIJKLMNOP")),
              QStringLiteral("hemligt"));
}

TEST(Scrambler, ModesAndBadInput)
{
    for (const char *mode : {"X", "e", "d", ""})
        EXPECT_EQ(ScrambleText(QString::fromLatin1(mode), QStringLiteral("abc"), Key), QString())
            << mode;

    EXPECT_THROW(unscramble(QStringLiteral("10ZZ")), ConvertError);
    EXPECT_THROW(unscramble(QStringLiteral("1G66")), ConvertError);
    EXPECT_THROW(unscramble(QStringLiteral("10")), ConvertError);  // scrambled empty text
    EXPECT_THROW(unscramble(QString()), ConvertError);
    EXPECT_THROW(unscramble(QStringLiteral("10 6")), ConvertError);
    EXPECT_EQ(scramble(QString()).size(), 2);
    EXPECT_THROW(ScrambleText(QStringLiteral("E"), QStringLiteral("abc"), QString()), TavoError);

    // An odd length reads its last pair as one digit: 0x10, then 0x6 xor '7' = 0x31,
    // 0x31 - 0x10 = 0x21 ('!').
    EXPECT_EQ(unscramble(QStringLiteral("106")), QStringLiteral("!"));
}
