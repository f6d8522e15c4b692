#include "Scrambler.h"

#include "Errors.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray toSingleByte(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

QString fromSingleByte(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// Value of one pair of hexadecimal digits (a last pair of an odd text has one digit).
int pairValue(QStringView pair)
{
    bool ok = !pair.isEmpty();
    int value = 0;
    for (const QChar c : pair) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            ok = false;
            break;
        }
        value = value * 16 + digit;
    }
    if (!ok) throw NotValidError(pair.toString(), ValueKind::Integer);
    return value;
}

QString scramble(const QByteArray &plain, const QByteArray &key)
{
    int s = static_cast<int>(QRandomGenerator::global()->bounded(256));
    QString out = QStringLiteral("%1").arg(s, 2, 16, QLatin1Char('0'));
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int p = static_cast<unsigned char>(plain[i]);
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        // The modulus is 255, not 256, and the sum is taken before the XOR.
        s = ((s + p) % 255) ^ k;
        out += QStringLiteral("%1").arg(s, 2, 16, QLatin1Char('0'));
    }
    return out.toUpper();
}

QString unscramble(const QString &digits, const QByteArray &key)
{
    const QStringView text(digits);
    int prev = pairValue(text.mid(0, 2));
    QByteArray plain;
    qsizetype pos = 2;
    do {
        const int b = pairValue(text.mid(pos, 2));
        const int k = static_cast<unsigned char>(key[plain.size() % key.size()]);
        const int c = b ^ k;
        int p = prev < c ? c - prev : c - prev + 255;
        // A plain 255 that follows a scrambled 255 comes out of the sum as 0; no stored
        // character has code 0, so it can only have been 255.
        if (p == 0) p = 255;
        plain.append(static_cast<char>(p));
        prev = b;
        pos += 2;
    } while (pos < text.size());
    return fromSingleByte(plain);
}

} // namespace

QString ScrambleText(const QString &mode, const QString &text, const QString &key)
{
    const bool encode = mode == QLatin1String("E");
    if (!encode && mode != QLatin1String("D")) return QString();
    const QByteArray keyBytes = toSingleByte(key);
    if (keyBytes.isEmpty())
        throw TavoError(QStringLiteral("Nyckel för inloggningsuppgifterna saknas."));
    return encode ? scramble(toSingleByte(text), keyBytes) : unscramble(text, keyBytes);
}
