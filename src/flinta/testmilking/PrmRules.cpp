/*
 * Turns the values of a cow row, the header texts and a list of bottle numbers into answers for
 * the callers: which codes a list offers, which text a code shows, whether an entry passes. The
 * functions hold no state and read no table, so each result follows from its arguments alone. A
 * code travels as the leading digits of its item text: the list builds the texts, the pass check
 * compares their first two characters, and the chosen item is cut back to a number. The bottle
 * check and the home consumption both sort first and then walk the sorted values once, so their
 * results do not depend on input order.
 */
#include "PrmRules.h"

#include "ExtUtils.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Flinta {

namespace {

const QString kNoCode = QStringLiteral("   ");

// The code of a text for comparison: its first two characters, trimmed and padded.
QString codeKeyOf(const QString &text)
{
    // "2 Sinläggning" gives "2 ", then "2", then "02", so a typed "2" or "02" matches that item; a
    // blank text gives "00".
    return PadLeftZeros(text.left(2).trimmed(), 2);
}

double kgOf(const QVariant &value)
{
    // An empty amount counts as 0, and each amount is rounded before it is added: 2.4 and 2.4 give
    // 4, not 5.
    return value.isNull() ? 0.0 : std::round(value.toDouble());
}

} // namespace

QString DivCodeText(const QVariant &code, bool male, bool hasYield)
{
    if (code.isNull())
        return QString();
    const int value = code.toInt();
    // The shown "07 ..." differs from the list's "7 ..." text, but both reduce to the key "07" and
    // the number 7.
    if (male)
        return value == 7 ? QStringLiteral("07 Best H-bevis handjur") : QString();
    switch (value) {
    case 2: return QStringLiteral("2 Sinläggning");
    case 3: return QStringLiteral("3 Provtagningsfel");
    case 4: return QStringLiteral("4 Amko");
    case 5: return hasYield ? QStringLiteral("5 Produktionsstörning") : QStringLiteral("5 Får ej mjölkas");
    case 6: return QStringLiteral("6 Best H-bevis hondjur (mjölk)");
    case 9: return QStringLiteral("9 Best kokort");
    case 10: return QStringLiteral("10 Ej dräktig");
    case 11: return QStringLiteral("11 Avser ej seminera djuret");
    case 19: return QStringLiteral("19 Best kotavla (mjölk)");
    case 20: return QStringLiteral("20 Konstruerade halter");
    case 31: return QStringLiteral("31 PCR-/Mastitanalys");
    default: return QString();
    }
}

QStringList DivCodeItems(const TPrmRowState &row, int list)
{
    QStringList items{kNoCode};
    if (row.Male) {
        items << QStringLiteral("7 Best H-bevis handjur (mjölk)");
        return items;
    }
    if (list == 2) {
        items << QStringLiteral("6 Best H-bevis hondjur (mjölk)") << QStringLiteral("9 Best kokort")
              << QStringLiteral("10 Ej dräktig") << QStringLiteral("11 Avser ej seminera djuret")
              << QStringLiteral("19 Best kotavla (mjölk)");
        return items;
    }
    items << QStringLiteral("2 Sinläggning");
    // Code 3 is offered when two milkings of an accepted pair have a yield, otherwise code 4 takes
    // its place. Morning 12 and evening 10 offer 3; a morning yield alone offers 4. Morning with
    // midday counts only with three milkings, midday with evening only for an ordinary test.
    const bool samplingError = (row.Morning > 0 && row.Evening > 0) ||
                               (row.ThreeMilkings && row.Morning > 0 && row.Midday > 0) ||
                               (row.Midday > 0 && row.Evening > 0 && row.Ordinary);
    items << (samplingError ? QStringLiteral("3 Provtagningsfel") : QStringLiteral("4 Amko"));
    items << (row.AnyYield() ? QStringLiteral("5 Produktionsstörning") : QStringLiteral("5 Får ej mjölkas"));
    if (row.AnyYield() && row.Ordinary)
        items << QStringLiteral("20 Konstruerade halter");
    if (row.SampleFlag && row.Ordinary)
        items << QStringLiteral("31 PCR-/Mastitanalys");
    return items;
}

QVariant DivCodeOfItem(const QString &item)
{
    const QString code = item.left(2).trimmed();
    if (code.isEmpty())
        return QVariant();
    bool ok = false;
    const int value = code.toInt(&ok);
    // Text that does not start with a number gives the same empty code as a blank, so callers
    // should run DivCodePasses first to tell the two apart.
    return ok ? QVariant(value) : QVariant();
}

bool DivCodePasses(const QString &text, const QStringList &items)
{
    const QString key = codeKeyOf(text);
    if (key == QLatin1String("00"))
        return true;
    return std::any_of(items.cbegin(), items.cend(), [&](const QString &item) { return codeKeyOf(item) == key; });
}

bool CodesClearSampleFlag(const QVariant &div1, const QVariant &div2, bool noYield)
{
    const int d1 = div1.isNull() ? 0 : div1.toInt();
    const int d2 = div2.isNull() ? 0 : div2.toInt();
    // Code 5 in the second column clears the flag whatever the yields are, while in the first
    // column it does so only for a row without yield.
    return d1 == 2 || d1 == 4 || d2 == 4 || d2 == 5 || (d1 == 5 && noYield);
}

bool TidKoll(const QString &text)
{
    if (text.trimmed().size() > 4)
        return false;
    const QString padded = PadLeftZeros(text.trimmed(), 4);
    if (!std::all_of(padded.cbegin(), padded.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    const int value = padded.toInt();
    // "930" is padded to "0930" and passes; "0960" fails because its third digit is 6, and "2401"
    // fails on the upper limit.
    return value >= 0 && value <= 2400 && padded.at(2).digitValue() <= 5;
}

QString MissingAnalysisTime(bool eveningAnalysis, bool morningAnalysis, const QString &eveningTime,
                            const QString &morningTime)
{
    if (eveningAnalysis == morningAnalysis)
        return QString();
    if (PadLeftZeros(eveningTime.trimmed(), 4) == QLatin1String("0000"))
        return QStringLiteral("EveningTime");
    if (PadLeftZeros(morningTime.trimmed(), 4) == QLatin1String("0000"))
        return QStringLiteral("MorningTime");
    return QString();
}

bool Numtest(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

bool YieldTooHigh(double morning, double midday, double evening)
{
    // Rounding to whole tenths keeps the binary error of the sum from pushing an exact 99.9 over
    // the limit.
    return std::llround((morning + midday + evening) * 10.0) > 999;
}

QStringList TankKindItems()
{
    return {QString(), QStringLiteral("Fett/Prot/Cell 1 mål"), QStringLiteral("Fett/Prot/Cell 2 mål"),
            QStringLiteral("Fett/Prot/Cell 3 mål"), QStringLiteral("Fett/Prot/Cell 4 mål"),
            QStringLiteral("PCR/Mastit")};
}

QVariant TankKindCode(int position, int tank)
{
    // Tank 1 gets 41 to 44 and tank 2 gets 45 to 48, so position 3 is 43 or 47; position 5 gives
    // 31 for either tank. TankPositionOf must be changed together with these offsets.
    if (position >= 1 && position <= 4)
        return position + (tank == 1 ? 40 : 44);
    if (position == 5)
        return 31;
    return QVariant();
}

int TankPositionOf(const QVariant &code, int tank)
{
    if (code.isNull())
        return 0;
    const int value = code.toInt();
    const int high = tank == 1 ? 40 : 44;
    // Reverses TankKindCode: 47 for tank 2 is 47 - 44 = 3, and 31 is 31 - 26 = 5 below. The clamp
    // keeps an unexpected code inside the list positions.
    if (value > high)
        return std::clamp(value - high, 0, 5);
    if (value >= 31)
        return std::clamp(value - 26, 0, 5);
    return 0;
}

QString PlainNumber(double value)
{
    // The limit keeps the value well within the range of the integer cast; larger or fractional
    // values are written with up to 15 significant digits.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qlonglong(value));
    return QString::number(value, 'g', 15);
}

TBottleCheck CheckBottleNumbers(int method, const std::vector<double> &numbers, bool tank1Kind,
                                const QString &tank1Bottle, bool tank2Kind, const QString &tank2Bottle)
{
    const bool strict = method == pmCreate || method == pmReadWrite;
    std::vector<int> order(numbers.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes instead of the numbers, so that a failure can name the caller's own row. Equal
    // numbers keep their given order, and the later one is reported as the duplicate.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });

    TBottleCheck result;
    const auto fail = [&](const QString &message, int row, int tank) {
        result.Ok = false;
        result.Message = message;
        result.Row = row;
        result.Tank = tank;
        return result;
    };
    // Seeds the walk so the first row cannot look like a duplicate: a lowest number of 5 gives
    // previous 4 and expected 5. If the lowest is not above 0, previous becomes -1, so a 0 reaches
    // the test for a missing number.
    double previous = 0;
    double expected = 1;
    if (!order.empty()) {
        const double first = numbers[size_t(order.front())];
        if (first > 0) {
            previous = first - 1;
            expected = first;
            if (strict && first != 1)
                return fail(QStringLiteral("Koppnummer 1 saknas"), order.front(), 0);
        } else {
            previous = -1;
            expected = 0;
        }
    }
    for (const int row : order) {
        const double number = numbers[size_t(row)];
        if (number == 0)
            return fail(QStringLiteral("Koppnummer saknas"), row, 0);
        if (number == previous)
            return fail(QStringLiteral("Dubblett av koppnummer ") + PlainNumber(number), row, 0);
        // With 1, 2, 4 the strict methods stop at the row holding 4 and report 3 as missing; the
        // barcode method accepts gaps.
        if (strict && number != expected)
            return fail(QStringLiteral("Koppnummer ") + PlainNumber(expected) + QStringLiteral(" saknas"), row, 0);
        previous = number;
        expected += 1;
    }
    const struct {
        bool kind;
        const QString &bottle;
        int tank;
    } tanks[] = {{tank1Kind, tank1Bottle, 1}, {tank2Kind, tank2Bottle, 2}};
    for (const auto &tank : tanks) {
        // A skipped tank does not advance the expected number. With cows 1 to 30 in a strict
        // method, the first tank that counts must have 31.
        if (!tank.kind || tank.bottle.trimmed().isEmpty())
            continue;
        // Text that is not a number converts to 0 and so gets the message for a missing number.
        const double number = tank.bottle.trimmed().toDouble();
        if (number == 0)
            return fail(QStringLiteral("Koppnummer saknas"), -1, tank.tank);
        if (number == previous)
            return fail(QStringLiteral("Dubblett av koppnummer ") + PlainNumber(number), -1, tank.tank);
        if (strict && number != expected)
            return fail(QStringLiteral("Koppnummer ") + PlainNumber(expected) + QStringLiteral(" saknas"), -1,
                        tank.tank);
        expected += 1;
    }
    return result;
}

THomeConsumption BerHemfbr(std::vector<THomeDay> days, const QDate &today)
{
    std::stable_sort(days.begin(), days.end(), [](const THomeDay &a, const THomeDay &b) { return a.Day < b.Day; });
    THomeConsumption result;
    const int current = DateToYearMonth(today);
    int i = int(days.size()) - 1;
    // Sums the month of row i, moving i before it; the month and the sum.
    const auto sumMonth = [&](int &row) {
        const int month = DateToYearMonth(days[size_t(row)].Day);
        double sum = 0;
        while (row >= 0 && DateToYearMonth(days[size_t(row)].Day) == month) {
            const THomeDay &d = days[size_t(row)];
            sum += kgOf(d.Kund1) + kgOf(d.Kund2) + kgOf(d.Hush) + kgOf(d.Kalv) + kgOf(d.Ovr);
            --row;
        }
        return std::make_pair(month, sum);
    };
    // Rows of the current month or later are left out. With today in May and rows in April, March
    // and May, the first slot gets April, and the second search then starts before April.
    while (i >= 0 && DateToYearMonth(days[size_t(i)].Day) >= current)
        --i;
    if (i < 0)
        return result;
    const auto [monthA, sumA] = sumMonth(i);
    // A month below 1 kg still uses up its slot; the next month found goes to the second slot and
    // does not move up.
    if (sumA >= 1) {
        result.Month1 = monthA % 100;
        result.Kg1 = sumA;
    }
    const int previousMonth = DecYearMonth(current, 1);
    while (i >= 0 && DateToYearMonth(days[size_t(i)].Day) >= previousMonth)
        --i;
    if (i < 0)
        return result;
    const auto [monthB, sumB] = sumMonth(i);
    if (sumB >= 1) {
        result.Month2 = monthB % 100;
        result.Kg2 = sumB;
    }
    return result;
}

} // namespace Flinta
