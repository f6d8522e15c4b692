/*
 * Reads the plan weeks for the occupancy reports and works out cell texts and column layouts.
 * ReadBelRapWeekTable gives each week 16 stored counts and six derived ones, and the row code
 * indexes both these values and BelRapRows. The column functions number weeks from 1, while the
 * arrays of the table start at 0. For the compact layout BelRapCompactColumns counts the columns
 * that fit and BelRapBandColumns deals the weeks out to them.
 */
#include "BelPlRapData.h"

#include "BelplberBlipps.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "ReportValues.h"

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

struct TBelRapRow {
    const char *label;
    TBelRapBlockKind kind;
};

// The position in this table is the row code, so the order must match BelRapColumns for rows 0 to
// 15 and BelRapOver for the six after them. The kind says how the weeks of a compact block become
// one figure.
const TBelRapRow BelRapRows[BelRapCountRows] = {
    {"Summa mjölkande", TBelRapBlockKind::Average},       {"Summa sinlagda", TBelRapBlockKind::Average},
    {"Summa kalvande", TBelRapBlockKind::Sum},            {"Summa kalvande kor", TBelRapBlockKind::Sum},
    {"Summa kalvande kv", TBelRapBlockKind::Sum},         {"Summa dräktiga kv", TBelRapBlockKind::Average},
    {"Summa ins/bet", TBelRapBlockKind::Sum},             {"Summa ins/bet kv", TBelRapBlockKind::Sum},
    {"Summa ej ins/bet kv", TBelRapBlockKind::Sum},       {"Summa utslagna", TBelRapBlockKind::Average},
    {"Platser mjölkande", TBelRapBlockKind::Average},     {"Platser sinlagda", TBelRapBlockKind::Average},
    {"Platser kalvande", TBelRapBlockKind::Average},      {"Platser dräktiga kv", TBelRapBlockKind::Average},
    {"Platser ins/bet kv", TBelRapBlockKind::Sum},        {"Platser ej ins/bet kv", TBelRapBlockKind::Sum},
    {"Överbel mjölkande", TBelRapBlockKind::Average},     {"Överbel sinlagda", TBelRapBlockKind::Average},
    {"Överbel kalvande", TBelRapBlockKind::Running},      {"Överbel dräktiga kv", TBelRapBlockKind::Average},
    {"Överbel ins/bet kv", TBelRapBlockKind::Sum},        {"Överbel ej ins/bet kv", TBelRapBlockKind::Sum},
};

// The dv_besprog columns of rows 0..15; rows 16..21 are differences of them.
const char *const BelRapColumns[16] = {"ANMLK",   "ANSIN",   "ANKALV",   "ANKALVKO", "ANKALVKV",  "ANDRKV",
                                       "ANINS",   "ANINSKV", "ANEINSKV", "ANUTG",    "ANPLMLK",   "ANPLSIN",
                                       "ANPLKALV", "ANPLDRKV", "ANPLINSKV", "ANPLEINSKV"};
// Överbel rows: (counted row, place row).
const int BelRapOver[6][2] = {{0, 10}, {1, 11}, {2, 12}, {5, 13}, {7, 14}, {8, 15}};

// NULL counts as 0; halves round away from zero, so 2.5 becomes 3.
int storedInt(const QVariant &v) { return v.isNull() ? 0 : int(std::lround(v.toDouble())); }

} // namespace

const QString &BelRapRowLabel(int code)
{
    // Built on the first call and kept, so the returned reference stays valid. The code must be a
    // count row.
    static const QStringList labels = [] {
        QStringList list;
        for (const TBelRapRow &row : BelRapRows)
            list << QString::fromUtf8(row.label);
        return list;
    }();
    return labels.at(code);
}

TBelRapBlockKind BelRapBlockKind(int code) { return BelRapRows[code].kind; }

TBelRapWeekTable ReadBelRapWeekTable(const QSqlDatabase &herd)
{
    TBelRapWeekTable table;
    {
        auto plan = Select(herd, QStringLiteral("SELECT ARVNSTART, ARVNSLUT FROM dv_mjkprvar ORDER BY rowid LIMIT 1"));
        if (plan.next()) {
            table.StartWeek = storedInt(plan.value(0));
            table.EndWeek = storedInt(plan.value(1));
        }
    }
    // VENR comes first, so the count columns start at result column 1.
    QStringList columns{QStringLiteral("VENR")};
    for (const char *c : BelRapColumns)
        columns << QString::fromLatin1(c);
    auto rows = Select(herd,
                       QStringLiteral("SELECT %1 FROM dv_besprog WHERE VENR >= ? AND VENR <= ? ORDER BY VENR")
                           .arg(columns.join(u',')),
                       {table.StartWeek, table.EndWeek});
    int j = 0;
    while (rows.next()) {
        // Rows beyond BelRapMaxWeeks are counted but not stored; the count is cut to the table
        // size after the loop.
        ++table.Weeks;
        if (j >= BelRapMaxWeeks)
            continue;
        table.Venr[j] = storedInt(rows.value(0));
        auto &values = table.Values[j];
        for (int c = 0; c < 16; ++c)
            values[c] = storedInt(rows.value(1 + c));
        // Animals minus places: 50 animals on 45 places give 5, while 40 give -5, which BelRapCell
        // prints as blank.
        for (int o = 0; o < 6; ++o)
            values[16 + o] = values[BelRapOver[o][0]] - values[BelRapOver[o][1]];
        ++j;
    }
    table.Weeks = std::min(table.Weeks, BelRapMaxWeeks);
    return table;
}

QString BelRapWeekDigits(int venr)
{
    // 202507 gives 07.
    return venr == 0 ? QString() : QStringLiteral("%1").arg(venr % 100, 2, 10, QLatin1Char('0'));
}

int BelRapBlockValue(TBelRapBlockKind kind, const std::vector<int> &values)
{
    long long sum = 0;
    switch (kind) {
    case TBelRapBlockKind::Sum:
        for (int v : values)
            sum += v;
        return int(sum);
    case TBelRapBlockKind::Average:
        if (values.empty())
            return 0;
        for (int v : values)
            sum += v;
        // 3, 4, 4 and 6 make 17 / 4 = 4.25, shown as 4.
        return int(RoundToDecimals(0, (long double)sum / values.size()));
    // A week larger than the figure so far replaces it, otherwise it is added: 3, 2, -1 run 3, 5,
    // 4, and a following 6 gives 6.
    case TBelRapBlockKind::Running: {
        int running = 0;
        for (int v : values)
            running = running < v ? v : running + v;
        return running;
    }
    }
    return 0;
}

QString BelRapCell(int value) { return value >= 1 ? QString::number(value) : QString(); }

int BelRapWeekColumns(int fs, double pageWidth, double marginLeft, double marginRight)
{
    const double room = pageWidth - marginLeft - marginRight;
    int k = 0;
    // Tests whether one more column still fits beside the label, up to 26. At size 9 and a room of
    // 230 the result is 22, as 32 + 22 * 9 = 230; the small tolerance keeps such an exact fit from
    // failing on rounding. The result is 0 when no column fits.
    while (k < 26 && 32.0 * fs / 9 + (k + 1) * double(fs) <= room + 1e-9)
        ++k;
    return k;
}

int BelRapCompactColumns(int fs, double pageWidth, double marginLeft, double marginRight)
{
    const double room = pageWidth - marginLeft - marginRight;
    // The width runs one column ahead of the count, so the loop tests the next column. At size 9
    // and a room of 231 this gives 23 columns: 32 + 22 * 9 + 1 for the separator.
    double width = 32.0 * fs / 9 + fs;
    int count = 0;
    while (width <= room + 1e-9 && count < 26) {
        width += count == BelRapSingleWeeks ? fs / 9.0 : double(fs);
        ++count;
    }
    return count;
}

// From week 1 the columns are seven single weeks, the separator and then blocks of four. With
// lastWeek 14 the blocks are 8 to 11 and 12 to 14, and the list ends there even if more columns
// are allowed. A band starting after week 8 has blocks only.
std::vector<TBelRapColumn> BelRapBandColumns(int columns, int firstWeek, int lastWeek)
{
    std::vector<TBelRapColumn> result;
    int week = firstWeek;
    for (int c = 0; c < columns; ++c) {
        const int a = c + firstWeek;
        int covers = a < 8 ? 1 : a == 8 ? 0 : 4;
        covers = std::min(covers, BelRapMaxWeeks - week + 1);
        covers = std::min(covers, std::max(0, lastWeek - week + 1));
        // Handled before the test for covers, because the separator covers 0 weeks and would
        // otherwise end the list.
        if (a == 8) {
            result.push_back({week, 0, false});
            continue;
        }
        if (covers <= 0)
            break;
        result.push_back({week, covers, a > 8});
        week += covers;
    }
    return result;
}

// Counts the weeks a page can take, bounded by the table size and not by the plan: 23 columns from
// week 1 hold 7 + 15 * 4 = 67 weeks if the table is that long.
int BelRapBandWeeks(int columns, int firstWeek)
{
    int total = 0;
    for (const TBelRapColumn &column : BelRapBandColumns(columns, firstWeek, BelRapMaxWeeks))
        total += column.Weeks;
    return total;
}

QString BelRapWeekSymbol(const TBelpBlipps &events, int venr, bool block)
{
    static const char *const full[11] = {"", ">>", "<i>", "<s>", "<k>", "(i)", "(s)", "(k)", "<<", ">", "<"};
    static const char *const compact[11] = {"", ">", "i", "s", "k", "i", "s", "k", "<", ">", "<"};
    // An event mark goes before the state of the animal, which is looked up only when the mark is
    // 0. A mark above 10 or below 0 gives an empty cell.
    const int mark = events.WeekMark(venr);
    if (mark >= 1 && mark <= 10)
        return QString::fromLatin1(block ? compact[mark] : full[mark]);
    if (mark != 0)
        return QString();
    switch (events.WeekStatus(venr)) {
    case TBelpStatus::Heifer: return block ? QStringLiteral("··") : QStringLiteral("····");
    case TBelpStatus::Dry: return block ? QStringLiteral("~") : QStringLiteral("~~");
    case TBelpStatus::None: return block ? QStringLiteral("-") : QStringLiteral("--");
    case TBelpStatus::Milking: return QString();
    }
    return QString();
}

QString BelRapPrefix(bool inHerd, bool nurseCow, bool culled)
{
    // An animal outside the herd gets the plus sign alone, whatever its other marks.
    if (!inHerd)
        return QStringLiteral("+");
    const QString marks = AnimalMarks(nurseCow, culled);
    // A lone A is followed by a space, so number 123 reads A 123.
    return marks == QLatin1String("A") ? QStringLiteral("A ") : marks;
}

} // namespace Dravell
