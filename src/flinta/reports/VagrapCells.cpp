// The cells of the weighing reports: the animal columns 100 to 9100 and 10000 to 10600,
// the weighing columns, and the sums behind the averages of the closing lines.
#include "Vagrap.h"

#include "Clock.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GroupFilter.h"
#include "HerdCodes.h"
#include "SwedishFormat.h"
#include "Utrapp.h"

#include <QSet>

namespace Flinta {

namespace {

// The kind decides how many of the fields A to D of a table entry are read and what they mean.
enum class VagCell { Date, Weight, Days, Growth };

// A cell computed from fields of the row: a date, a weight, the days between two dates,
// or the growth between two weighings (weight and date of each).
struct VagSimpleCell {
    // Date and Weight read A alone, and Days reads the dates A and B. Growth reads A and C as
    // weights and B and D as their dates, so a new entry must keep that order. The field names
    // must be ones that the animal query selects.
    int Column;
    VagCell Kind;
    const char *A, *B = nullptr, *C = nullptr, *D = nullptr;
};

// clang-format off
const VagSimpleCell VagSimpleCells[] = {
    {1200, VagCell::Date, "DAFORSTV"},  {1300, VagCell::Weight, "VIFORSTV"},
    {1400, VagCell::Date, "DAFOREGV"},  {1500, VagCell::Weight, "VIFOREGV"},
    {1600, VagCell::Date, "DASENV"},    {1700, VagCell::Weight, "VISENV"},
    {1800, VagCell::Date, "DAFOEDV"},   {1900, VagCell::Weight, "VIFOEDV"},
    {2000, VagCell::Date, "DA200DV"},   {2100, VagCell::Weight, "VI200DV"},
    {2200, VagCell::Date, "DA365DV"},   {2300, VagCell::Weight, "VI365DV"},
    {2400, VagCell::Date, "DA550DV"},   {2500, VagCell::Weight, "VI550DV"},
    {2600, VagCell::Date, "DAOVRV"},    {2700, VagCell::Weight, "VIOVRV"},
    {2800, VagCell::Date, "DABETESLV"}, {2900, VagCell::Weight, "VIBETESLV"},
    {3000, VagCell::Date, "DAAVVV"},    {3100, VagCell::Weight, "VIAVVV"},
    {3200, VagCell::Date, "DAINSTV"},   {3300, VagCell::Weight, "VIINSTV"},
    {3400, VagCell::Date, "DABETV"},    {3500, VagCell::Weight, "VIBETV"},
    {3600, VagCell::Date, "DAKALVNV"},  {3700, VagCell::Weight, "VIKALVNV"},
    {3800, VagCell::Date, "DAFORMV"},   {3900, VagCell::Weight, "VIFORMV"},
    {4000, VagCell::Date, "DASLUTV"},   {4100, VagCell::Weight, "VISLUTV"},
    {4200, VagCell::Days, "DAFOEDV", "DASENV"},
    {4300, VagCell::Days, "DAFOEDV", "DA200DV"},
    {4400, VagCell::Days, "DA200DV", "DA365DV"},
    {4500, VagCell::Days, "DAFOEDV", "DA365DV"},
    {4600, VagCell::Days, "DAFOEDV", "DA550DV"},
    {4700, VagCell::Days, "DAFOEDV", "DAOVRV"},
    {4800, VagCell::Days, "DAFOEDV", "DABETESLV"},
    {4900, VagCell::Days, "DAFOEDV", "DAAVVV"},
    {5000, VagCell::Days, "DAFOEDV", "DAINSTV"},
    {5100, VagCell::Days, "DAFOEDV", "DABETV"},
    {5200, VagCell::Days, "DAFOEDV", "DAKALVNV"},
    {5300, VagCell::Days, "DAFOEDV", "DAFORMV"},
    {5400, VagCell::Days, "DAFOEDV", "DASLUTV"},
    {5500, VagCell::Days, "DAFORSTV", "DASENV"},
    {5600, VagCell::Days, "DAFOREGV", "DASENV"},
    {5700, VagCell::Days, "DABETESLV", "DAINSTV"},
    {5800, VagCell::Days, "DAAVVV", "DASENV"},
    {5900, VagCell::Days, "DAAVVV", "DASLUTV"},
    {6000, VagCell::Days, "DAINSTV", "DABETESLV"},
    {6100, VagCell::Days, "DABETV", "DAKALVNV"},
    {6200, VagCell::Days, "DAFORMV", "DASENV"},
    {6300, VagCell::Days, "DAFORMV", "DASLUTV"},
    {6400, VagCell::Days, "DAFOVRV", "DAOVRV"},
    {6500, VagCell::Growth, "VIFORSTV", "DAFORSTV", "VISENV", "DASENV"},
    {6600, VagCell::Growth, "VIFOREGV", "DAFOREGV", "VISENV", "DASENV"},
    {6700, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VISENV", "DASENV"},
    {6800, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VI200DV", "DA200DV"},
    {6900, VagCell::Growth, "VI200DV", "DA200DV", "VI365DV", "DA365DV"},
    {7000, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VI365DV", "DA365DV"},
    {7100, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VI550DV", "DA550DV"},
    {7200, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIOVRV", "DAOVRV"},
    {7300, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIBETESLV", "DABETESLV"},
    {7400, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIAVVV", "DAAVVV"},
    {7500, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIINSTV", "DAINSTV"},
    {7600, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIBETV", "DABETV"},
    {7700, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIKALVNV", "DAKALVNV"},
    {7800, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VIFORMV", "DAFORMV"},
    {7900, VagCell::Growth, "VIFOEDV", "DAFOEDV", "VISLUTV", "DASLUTV"},
    {8000, VagCell::Growth, "VIBETESLV", "DABETESLV", "VIINSTV", "DAINSTV"},
    {8100, VagCell::Growth, "VIAVVV", "DAAVVV", "VISENV", "DASENV"},
    {8200, VagCell::Growth, "VIAVVV", "DAAVVV", "VISLUTV", "DASLUTV"},
    {8300, VagCell::Growth, "VIINSTV", "DAINSTV", "VIBETESLV", "DABETESLV"},
    {8400, VagCell::Growth, "VIBETV", "DABETV", "VIKALVNV", "DAKALVNV"},
    {8500, VagCell::Growth, "VIFORMV", "DAFORMV", "VISENV", "DASENV"},
    {8600, VagCell::Growth, "VIFORMV", "DAFORMV", "VISLUTV", "DASLUTV"},
    {8700, VagCell::Growth, "VIFOVRV", "DAFOVRV", "VIOVRV", "DAOVRV"},
};
// clang-format on

const VagSimpleCell *vagSimpleCell(int column)
{
    // A null result tells AnimalColumnValue that the column is not in the table and belongs to its
    // switch.
    for (const VagSimpleCell &cell : VagSimpleCells)
        if (cell.Column == column)
            return &cell;
    return nullptr;
}

bool vagAveraged(int column)
{
    // The set is built once, at the first call, from the list that also drives the closing lines.
    // A column added to WeighingAverages() is therefore summed without a change here, provided its
    // cell calls feed.
    static const QSet<int> columns = [] {
        QSet<int> set;
        for (const TWeighingAverage &average : WeighingAverages())
            set.insert(average.Column);
        return set;
    }();
    return columns.contains(column);
}

// Covers both a value that was never set and a database NULL.
bool vagIsNull(const QVariant &value) { return !value.isValid() || value.isNull(); }

// The window fields of a planned weighing: first day, last day, the occasion's date.
struct VagWindow {
    // Code is matched against the window name passed to WeighingWindowText; the other three are
    // field names of the animal query.
    const char *Code, *First, *Last, *Weighed;
};
const VagWindow VagWindows[] = {{"200", "DAV200L", "DAV200H", "DA200DV"},
                                {"365", "DAV365L", "DAV365H", "DA365DV"},
                                {"550", "DAV550L", "DAV550H", "DA550DV"}};

} // namespace

void TVagRappForm::feed(int idColumn, double value)
{
    // Cells may call this for whatever column they print, as those without a closing line are
    // ignored.
    if (!vagAveraged(idColumn))
        return;
    // The first value of a column creates its entry with count and sum at zero. Weights of 310 and
    // 330 leave count 2 and sum 640, from which PrintBody prints the average 320.
    auto &[count, sum] = m_averages[idColumn];
    ++count;
    sum += value;
}

QString TVagRappForm::WeighingWindowText(const char *window) const
{
    for (const VagWindow &w : VagWindows) {
        if (qstrcmp(w.Code, window) != 0)
            continue;
        const QDate first = dateField(w.First);
        const QDate last = dateField(w.Last);
        // The cell stays empty when the birth date or a bound is missing, or when the weighing of
        // that occasion is already done. The query leaves the bounds null for a window whose
        // switch is off.
        if (!dateField("DAFOED").isValid() || !first.isValid() || !last.isValid() || dateField(w.Weighed).isValid())
            return QString();
        // A window that ends before the lower bound of the third selection is left out. For a
        // birth on day 1000 the 200-day window runs from day 1150 to 1250, so a bound of 1250
        // keeps it and 1251 blanks it.
        if (DateToDayNumber(last) < Source().Selections()[2].Low.Number)
            return QString();
        // The 550-day window is for females only, sex code 2, the same condition that the query
        // puts on it.
        if (qstrcmp(window, "550") == 0 && field("KDKOEN").toInt() != 2)
            return QString();
        return first.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" - ") + last.toString(QStringLiteral("yyyyMMdd"));
    }
    return QString();
}

void TVagRappForm::AnimalColumnValue(QString &line, int idColumn, bool identity)
{
    // The tab is added before anything can be left out, so an empty cell still holds its place and
    // the following values stay under their headings.
    line += u'\t';
    if (const VagSimpleCell *cell = vagSimpleCell(idColumn)) {
        switch (cell->Kind) {
        case VagCell::Date: line += DateText(field(cell->A)); break;
        case VagCell::Weight: {
            // A missing weight is neither printed nor averaged, whereas a stored 0 is both.
            const QVariant weight = field(cell->A);
            if (!vagIsNull(weight)) {
                line += IntegerText(weight);
                feed(idColumn, weight.toDouble());
            }
            break;
        }
        case VagCell::Days:
        case VagCell::Growth: {
            // Both helpers return -1 when a date is missing or the two dates are equal. Going from
            // 40 kg to 240 kg in 200 days gives 200 * 1000 / 200 = 1000 g/day.
            const int value = cell->Kind == VagCell::Days
                                  ? DayDifference(dateField(cell->A), dateField(cell->B))
                                  : GrowthPerDay(field(cell->A), dateField(cell->B), field(cell->C), dateField(cell->D));
            // Negative results leave the cell empty and stay out of the average, while a growth of
            // 0 is printed and counted.
            if (value >= 0) {
                line += QString::number(value);
                feed(idColumn, value);
            }
            break;
        }
        }
        return;
    }
    const QDate birth = dateField("DAFOED");
    // Columns 100, 300, 400 and 600 are blanked on the repeated lines of an animal; the other
    // cases print on every line.
    switch (idColumn) {
    case 100:
        if (identity)
            line += ReportIdentityText(field("IDFOR"), field("IDBES"), field("IDONR"));
        break;
    case 200: line += field("BEDJUR").toString(); break;
    case 300:
        if (identity)
            line += DepartureBreedText(field("KDRASD1"), field("KDRASD2"));
        break;
    case 400:
        if (identity)
            line += Groups::AnimalTypeText(field("KDDJURTYP").toInt(), field("KDKOEN").toInt(), field("KVKALV").toInt());
        break;
    case 500:
        // The key needs all five parts of the animal key. An animal in no group gets an empty list
        // from value(), as does every animal when OpenData found no group column and left the map
        // empty.
        line += AKRappGroupText(m_groups.value(GroupMemberKey(KeyText(field("IDFOR")), KeyText(field("IDBES")),
                                                              KeyText(field("IDONR")), KeyText(field("KDKOEN")),
                                                              KeyText(field("IDFAAR")))));
        break;
    case 600:
        if (identity)
            line += DateText(field("DAFOED"));
        break;
    case 700:
        // A given plan date must lie after the birth, otherwise the cell is empty. Against today
        // there is no such test, so an animal born today shows 0.
        if (birth.isValid() && (!m_referenceGiven || m_reference > birth))
            line += QString::number(birth.daysTo(m_reference));
        break;
    case 800:
        if (birth.isValid() && (!m_referenceGiven || m_reference > birth))
            line += field("KVKALV").toInt() < 1 ? AgeMonthsDaysText(0, birth, m_reference)
                                                : AgeYearsMonthsDaysText(0, birth, m_reference);
        break;
    case 900:
        if (const QDate entry = dateField("DAINGANG"); entry.isValid())
            line += QString::number(entry.daysTo(m_reference) + 1);
        break;
    case 1000: line += IntegerText(field("KDMATTKORS")); break;
    case 1100: line += field("KDHORNST").toString(); break;
    // These three cells have text only because OpenData switches on the query's windows from the
    // same chosen ids.
    case 8800: line += WeighingWindowText("200"); break;
    case 8900: line += WeighingWindowText("365"); break;
    case 9000: line += WeighingWindowText("550"); break;
    // The days from today to the earliest start and the earliest end among the open windows. At an
    // age of 170 days with only the 200-day window open they are 150 - 170 = -20 and 250 - 170 =
    // 80.
    case 9100: line += IntegerText(field("ANDAGVL")) + QStringLiteral(" - ") + IntegerText(field("ANDAGVH")); break;
    // Columns 10000 to 10600 read fields that only the weighing query selects, and none of them
    // feeds an average.
    case 10000: line += IntegerText(field("ANAALDER")); break;
    case 10100:
        // The query has already divided the days by 30.44 and rounded to one decimal, so 100 days
        // arrive as 3.3.
        if (const QVariant months = field("ANAALDERM"); !vagIsNull(months))
            line += SwedishFormat::NumberTrimmed(months.toDouble(), 1);
        break;
    case 10200: line += DateText(field("DAHAND")); break;
    case 10300: line += WeighingOccasionText(field("KDTILLF").toString().trimmed()); break;
    case 10400: line += IntegerText(field("VIVAGN")); break;
    // Growth since the first weighing; column 10600 holds the growth since the previous weighing
    // date. The query leaves both null when the weight has fallen.
    case 10500: line += IntegerText(field("VITVXTFORST")); break;
    case 10600: line += IntegerText(field("VITVXT")); break;
    default: break;
    }
}

void TVagRappForm::WeighingColumnValue(QString &line, int idColumn)
{
    // As with the animal cells, the tab comes first so that an empty value keeps its place.
    line += u'\t';
    switch (idColumn) {
    case 9200:
        // Room to write the date and weight in by hand.
        if (!Choices.DBCheckSkugg)
            line += QString(16, u'_');
        break;
    case 9300:
    case 10800:
        // Both columns show the forecast weight but are summed under their own ids. From 300 kg,
        // 50 days at a planned 800 g/day give 300 + 50 * 800 / 1000 = 340. The query leaves it
        // null when the plan date is not after the latest weighing.
        if (const QVariant weight = field("VIBERV"); !vagIsNull(weight)) {
            line += IntegerText(weight);
            feed(idColumn, weight.toDouble());
        }
        break;
    // The date when the planned weight is reached: at 440 kg with 500 planned and 1000 g/day it is
    // 60 days after the weighing. If the weight is already reached, it is the weighing date
    // itself.
    case 10700: line += DateText(field("DABERD")); break;
    default: break;
    }
}

} // namespace Flinta
