// What the weighing reports decide without a canvas: the plan values of the print
// central, the selection as a data-set condition, the sort orders, the header lines, day
// counts, growth, occasion texts and the averages of the closing lines.
#include "Vagrap.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "PrintCentralRules.h"
#include "SwedishFormat.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace Flinta {

namespace {

using Op = DataSetCondition::Op;

// Spaces alone count as empty, so a field holding only blanks yields no plan value and no part in
// the header lines.
bool vagBlank(const QString &text) { return text.trimmed().isEmpty(); }

// The separator goes in only when the text already holds something, so the first part starts
// without a leading comma. The part itself is appended unchecked; callers decide beforehand
// whether there is anything to say.
void vagAppend(QString &text, const QString &separator, const QString &part)
{
    if (!vagBlank(text))
        text += separator;
    text += part;
}

// The date field of each weighing column that a "Vägn datum" range tests in reports 1 and 3.
const std::pair<int, const char *> VagRangeDateFields[] = {
    {1200, "DAFORSTV"},  {1400, "DAFOREGV"}, {1600, "DASENV"},  {1900, "DAFOEDV"},  {2100, "DA200DV"},
    {2300, "DA365DV"},   {2500, "DA550DV"},  {2900, "DABETESLV"}, {3300, "DAINSTV"}, {3100, "DAAVVV"},
    {3500, "DABETV"},    {3700, "DAKALVNV"}, {3900, "DAFORMV"}, {4100, "DASLUTV"}};

// The window fields of the columns 8800, 8900 and 9000: first day, last day.
const std::tuple<int, const char *, const char *> VagWindowFields[] = {
    {8800, "DAV200L", "DAV200H"}, {8900, "DAV365L", "DAV365H"}, {9000, "DAV550L", "DAV550H"}};

// One piece of the second range: the lower bound on one field, the upper on another.
DataSetCondition vagRangePiece(const char *lowField, const char *highField, const QDate &low, const QDate &high)
{
    // An invalid date adds no test and leaves that side of the range open. WeighingCondition
    // returns before it gets here when both dates are invalid, so a piece holds at least one
    // comparison.
    DataSetCondition piece;
    if (low.isValid())
        piece.And(DataSetCondition::Compare(QString::fromLatin1(lowField), Op::Ge, low));
    if (high.isValid())
        piece.And(DataSetCondition::Compare(QString::fromLatin1(highField), Op::Le, high));
    return piece;
}

// The callers use the value only after a true return; on false they report the text the user
// typed.
bool vagReadWhole(const QString &text, int &value)
{
    return TryParseInt(text.trimmed(), value);
}

} // namespace

// ---- Plan values -----------------------------------------------------------------------------

TWeighingPlan ReadWeighingPlan(int report, const QString &edit1, const QString &edit11)
{
    // BadEdit carries the number of the edit that failed, 1 or 11, and Message the text for the
    // user. The first failure ends the reading, so a bad Edit1 is reported without a look at
    // Edit11. Reports outside 3 to 5 have no plan values and get the untouched plan even when the
    // edits are filled in.
    TWeighingPlan plan;
    if (report < 3 || report > 5)
        return plan;
    if (!vagBlank(edit1)) {
        // Edit1 has two meanings: a whole-number weight in report 5, a date in reports 3 and 4.
        if (report == 5) {
            int weight = 0;
            if (vagReadWhole(edit1, weight)) {
                plan.PlanWeight = weight;
            } else {
                plan.BadEdit = 1;
                plan.Message = QStringLiteral("Plan vikt måste vara ett heltal: %1").arg(edit1.trimmed());
                return plan;
            }
        } else {
            try {
                // SelectionEditDate reports unreadable text by throwing. Catching it here turns
                // the failure into the same BadEdit and Message that a bad number gives, so the
                // caller has one way to check both.
                plan.PlanDate = SelectionEditDate(edit1, QStringLiteral("Plan datum"));
            } catch (const TavoError &error) {
                plan.BadEdit = 1;
                plan.Message = error.message();
                return plan;
            }
        }
    }
    // When this value fails, a plan date or weight read above is still in the plan, so BadEdit has
    // to be checked before the values are used.
    if (!vagBlank(edit11)) {
        int growth = 0;
        if (vagReadWhole(edit11, growth)) {
            plan.PlanGrowth = growth;
        } else {
            plan.BadEdit = 11;
            plan.Message = QStringLiteral("Plan tillväxt måste vara ett heltal: %1").arg(edit11.trimmed());
        }
    }
    return plan;
}

// ---- Cell values -----------------------------------------------------------------------------

int DayDifference(const QDate &first, const QDate &second)
{
    // A missing date and two equal dates both give -1, so a difference of 0 days is never
    // returned. Otherwise the count runs from first to second, 30 for a second date 30 days later,
    // and is negative when second is the earlier one.
    if (!first.isValid() || !second.isValid() || first == second)
        return -1;
    return int(first.daysTo(second));
}

// The weight difference times 1000 is divided by the days between: from 200 to 230 kg in 40 days
// is 30 * 1000 / 40 = 750 g per day. The test for equal dates also keeps the division from having
// a zero divisor. A loss of weight gives a negative result.
int GrowthPerDay(const QVariant &w1, const QDate &d1, const QVariant &w2, const QDate &d2)
{
    if (!d1.isValid() || !d2.isValid() || d1 == d2)
        return -1;
    // A missing weight counts as 0, as a number field without a value reads.
    const double growth = (w2.toDouble() - w1.toDouble()) * 1000.0 / double(d1.daysTo(d2));
    // nearbyint follows the thread's current rounding mode, so the mode is set to nearest for this
    // one call and then put back for the caller. Halves go to the even number: 812.5 becomes 812
    // and 813.5 becomes 814.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(growth);
    std::fesetround(mode);
    return int(rounded);
}

QString WeighingAverageText(double value)
{
    // One decimal, or fewer where five significant digits end before it; halves away
    // from zero.
    if (value != 0 && std::isfinite(value)) {
        // digits counts the places before the decimal point. 123.46 has 3, so the scale is 10 and
        // the result 123.5; 12345.6 has 5, so the scale is 1 and the result 12346; 123456 has 6,
        // so the scale is 0.1 and the result 123460. Zero and non-finite values skip this because
        // their logarithm gives no usable count.
        const int digits = int(std::floor(std::log10(std::abs(value)))) + 1;
        const double scale = std::pow(10.0, std::min(1, 5 - digits));
        value = std::round(value * scale) / scale;
    }
    return SwedishFormat::Number(value, 1);
}

const std::vector<TWeighingAverage> &WeighingAverages()
{
    // Each entry is a caption, a column number and a unit. The numbers are those of the report
    // columns: 2100 is the 200-day weight here and the column with the date field DA200DV in
    // VagRangeDateFields. The list is built on the first call and lives until the program ends, so
    // the returned reference stays valid.
    static const std::vector<TWeighingAverage> averages{
        {"Medelvärde senaste vikt:", 1700, "kg"},
        {"Medelvärde dagar från föregående vägning:", 5600, "dagar"},
        {"Medelvärde tillväxt från föregående vägning:", 6600, "g/dag"},
        {"Medelvärde dagar från födelse:", 4200, "dagar"},
        {"Medelvärde tillväxt från födelse:", 6700, "g/dag"},
        {"Medelvärde dagar från avvänjning:", 5800, "dagar"},
        {"Medelvärde tillväxt från avvänjning:", 8100, "g/dag"},
        {"Medelvärde dagar från förmedling:", 6200, "dagar"},
        {"Medelvärde tillväxt från förmedling:", 8500, "g/dag"},
        {"Medelvärde första vikt:", 1300, "kg"},
        {"Medelvärde dagar från första vägning:", 5500, "dagar"},
        {"Medelvärde tillväxt från första vägning:", 6500, "g/dag"},
        {"Medelvärde födelsevikt:", 1900, "kg"},
        {"Medelvärde 200-dagars vikt:", 2100, "kg"},
        {"Medelvärde dagar från födelse till 200-dagarsvikt:", 4300, "dagar"},
        {"Medelvärde tillväxt födelse till 200-dagarsvikt:", 6800, "g/dag"},
        {"Medelvärde dagar från 200 till 365-dagarsvikt:", 4400, "dagar"},
        {"Medelvärde tillväxt 200 till 365-dagarsvikt:", 6900, "g/dag"},
        {"Medelvärde 365-dagars vikt:", 2300, "kg"},
        {"Medelvärde dagar från födelse till 365-dagarsvikt:", 4500, "dagar"},
        {"Medelvärde tillväxt födelse till 365-dagarsvikt:", 7000, "g/dag"},
        {"Medelvärde 550-dagars vikt:", 2500, "kg"},
        {"Medelvärde dagar från födelse till 550-dagarsvikt:", 4600, "dagar"},
        {"Medelvärde tillväxt födelse till 550-dagarsvikt:", 7100, "g/dag"},
        {"Medelvärde övrig vikt:", 2700, "kg"},
        {"Medelvärde vikt vid betesläpp:", 2900, "kg"},
        {"Medelvärde dagar från födelse till betessläpp:", 4800, "dagar"},
        {"Medelvärde tillväxt födelse till betesläpp:", 7300, "g/dag"},
        {"Medelvärde dagar från installning till betessläpp:", 6000, "dagar"},
        {"Medelvärde tillväxt installning till betesläpp:", 8300, "g/dag"},
        {"Medelvärde avvänjningsvikt:", 3100, "kg"},
        {"Medelvärde dagar från födelse till avvänjning:", 4900, "dagar"},
        {"Medelvärde tillväxt födelse till avvänjning:", 7400, "g/dag"},
        {"Medelvärde installningsvikt:", 3300, "kg"},
        {"Medelvärde dagar från födelse till installning:", 5000, "dagar"},
        {"Medelvärde tillväxt födelse till installning:", 7500, "g/dag"},
        {"Medelvärde dagar från betessläpp till installning:", 5700, "dagar"},
        {"Medelvärde tillväxt betessläpp till installning:", 8000, "g/dag"},
        {"Medelvärde vikt vid betäckning:", 3500, "kg"},
        {"Medelvärde dagar från födelse till ins/bet:", 5100, "dagar"},
        {"Medelvärde tillväxt födelse till ins/bet:", 7600, "g/dag"},
        {"Medelvärde kalvningvikt (moderns uppgift):", 3700, "kg"},
        {"Medelvärde dagar från födelse till kalvning:", 5200, "dagar"},
        {"Medelvärde tillväxt födelse till kalvning:", 7700, "g/dag"},
        {"Medelvärde dagar från ins/bet till kalvning:", 6100, "dagar"},
        {"Medelvärde tillväxt ins/bet till kalvning:", 8400, "g/dag"},
        {"Medelvärde förmedlingsvikt:", 3900, "kg"},
        {"Medelvärde dagar från födelse till förmedling:", 5300, "dagar"},
        {"Medelvärde tillväxt födelse till förmedling:", 7800, "g/dag"},
        {"Medelvärde slutvikt:", 4100, "kg"},
        {"Medelvärde dagar från födelse till slutvikt:", 5400, "dagar"},
        {"Medelvärde tillväxt födelse till slutvikt:", 7900, "g/dag"},
        {"Medelvärde dagar från avvänjning till slutvikt:", 5900, "dagar"},
        {"Medelvärde tillväxt avvänjning till slutvikt:", 8200, "g/dag"},
        {"Medelvärde dagar från förmedling till slutvikt:", 6300, "dagar"},
        {"Medelvärde tillväxt förmedling till slutvikt:", 8600, "g/dag"},
        {"Medelvärde beräknad vikt:", 9300, "kg"},
    };
    return averages;
}

// ---- Selection -------------------------------------------------------------------------------

DataSetCondition WeighingCondition(int report, const TPrintChoices &c, const QList<int> &chosenIds)
{
    // The parts are joined with And: activity, female category, birth dates, then the second date
    // range. An unreadable date makes SelectionEditDate throw, and nothing here catches it, so the
    // caller must be ready for a TavoError.
    DataSetCondition condition;
    // The IsNull alternative keeps animals without a KDAKTIV value, whatever the comparison makes
    // of a null. Ticking chbUtg lifts the restriction in reports 1 and 2 only.
    if (!((report == 1 || report == 2) && c.chbUtg))
        condition.And(DataSetCondition::AnyOf({DataSetCondition::Compare(QStringLiteral("KDAKTIV"), Op::Ne,
                                                                         QStringLiteral("U")),
                                               DataSetCondition::IsNull(QStringLiteral("KDAKTIV"))}));
    // Only the boxes for females enter the condition; those for males are answered animal by
    // animal in WeighingMalePasses.
    condition.And(FemaleCategoryCondition(c.chbKor, c.chbKvigor));

    // Both ends are inclusive, and either may be left out.
    const QDate bornFrom = SelectionEditDate(c.EditLow1, QStringLiteral("Född från"));
    const QDate bornTo = SelectionEditDate(c.EditHigh1, QStringLiteral("Född till"));
    if (bornFrom.isValid())
        condition.And(DataSetCondition::Compare(QStringLiteral("DAFOED"), Op::Ge, bornFrom));
    if (bornTo.isValid())
        condition.And(DataSetCondition::Compare(QStringLiteral("DAFOED"), Op::Le, bornTo));

    const QString caption = report == 0 ? QStringLiteral("Plan vägning") : QStringLiteral("Vägn datum");
    const QDate low = SelectionEditDate(c.EditLow2, caption + QStringLiteral(" från"));
    const QDate high = SelectionEditDate(c.EditHigh2, caption + QStringLiteral(" till"));
    if (!low.isValid() && !high.isValid())
        return condition;
    std::vector<DataSetCondition> pieces;
    // The window's last day is tested against the lower bound and its first day against the upper,
    // hence the swapped arguments. A window from day 10 to day 30 passes a range from day 25 to
    // day 50, since 30 >= 25 and 10 <= 50, although it starts before the range.
    if (report == 0) {
        // Planned weighing: a chosen window that overlaps the range.
        for (const auto &[column, first, last] : VagWindowFields)
            if (chosenIds.contains(column))
                pieces.push_back(vagRangePiece(last, first, low, high));
    } else if (report == 2 || report == 4 || report == 5) {
        // These reports test the one field DAHAND, whichever columns are chosen.
        pieces.push_back(vagRangePiece("DAHAND", "DAHAND", low, high));
    } else {
        // One chosen column with its date inside the range is enough for a row to pass, but that
        // single date must meet both bounds. Columns that are not chosen do not count.
        for (const auto &[column, field] : VagRangeDateFields)
            if (chosenIds.contains(column))
                pieces.push_back(vagRangePiece(field, field, low, high));
    }
    // Without a chosen column that has a date field there is no piece, and the range then adds no
    // restriction.
    if (!pieces.empty())
        condition.And(DataSetCondition::AnyOf(std::move(pieces)));
    return condition;
}

// Sex codes other than 1 pass untested, as females are handled by the condition. Among males only
// the types 0, 4 and 5 depend on a box; a male of another type always passes.
bool WeighingMalePasses(int sex, int animalType, const TPrintChoices &c)
{
    if (sex != 1)
        return true;
    switch (animalType) {
    case 0: return c.chbTjurar;
    case 4: return c.chbStutar;
    case 5: return c.chbAvelstjurar;
    default: return true;
    }
}

// sortEntry is the position in the list for the report, so reordering a list changes what an entry
// sorts by. WeighingSelectionText takes the entry's name from ReportSetup(10, report).Sort by
// position too, and the two lists must keep the same order. An index outside the list, such as -1
// for no choice, gives an empty string.
QString WeighingSortFields(int report, int sortEntry)
{
    const QString type = QStringLiteral("KDKOEN;KDKALV;KDDJURTYP;IDBONR");
    const QString identity = QStringLiteral("IDONR;IDFOR;IDBES;KDKOEN;IDFAAR");
    QStringList fields;
    switch (report) {
    case 0:
        fields = {QStringLiteral("IDBONR"), QStringLiteral("DAPLANVL;IDBONR"), QStringLiteral("DAFOED;IDBONR"), type,
                  identity};
        break;
    case 1:
    case 3:
        fields = {QStringLiteral("IDBONR"),        QStringLiteral("DASENV;IDBONR"), QStringLiteral("VISENV;IDBONR"),
                  QStringLiteral("VISENTVXT;IDBONR"), QStringLiteral("DAFOED;IDBONR"), type, identity};
        // Report 3 has one more entry, put in at position 1, which moves the later ones down:
        // DASENV is entry 1 in report 1 but entry 2 in report 3.
        if (report == 3)
            fields.insert(1, QStringLiteral("VIBERV;IDBONR"));
        break;
    // DAHAND comes last in each order, so rows that agree in all the other fields follow each
    // other by that date.
    default:
        fields = {QStringLiteral("IDBONR;DAHAND"), QStringLiteral("DAFOED;IDBONR;DAHAND"), type + QStringLiteral(";DAHAND"),
                  identity + QStringLiteral(";DAHAND")};
    }
    return sortEntry >= 0 && sortEntry < fields.size() ? fields.at(sortEntry) : QString();
}

// The edits are quoted as typed, without being parsed. A range with one end filled in still shows
// the dash, with nothing on the open side.
QString WeighingCriteriaText(int report, const TPrintChoices &c)
{
    QString text;
    if (!vagBlank(c.EditLow1) || !vagBlank(c.EditHigh1))
        vagAppend(text, QStringLiteral(", "), QStringLiteral("Födelsedatum ") + c.EditLow1 + QStringLiteral(" - ") + c.EditHigh1);
    if (!vagBlank(c.EditLow2) || !vagBlank(c.EditHigh2))
        vagAppend(text, QStringLiteral(", "),
                     (report == 0 ? QStringLiteral("Planerat vägningsdatum ") : QStringLiteral("Vägningsdatum ")) + c.EditLow2
                         + QStringLiteral(" - ") + c.EditHigh2);
    const bool plan = !vagBlank(c.Edit1);
    const bool growth = !vagBlank(c.Edit11);
    // The growth is mentioned only together with Edit1; a filled Edit11 alone adds nothing. The
    // two-argument arg replaces both markers in one pass, so a percent sign typed in Edit1 cannot
    // be taken for a marker.
    if ((report == 3 || report == 4) && plan) {
        vagAppend(text, QStringLiteral(", "),
                     growth ? QStringLiteral("Beräknad vikt %1 från tillväxt %2 g/dag").arg(c.Edit1, c.Edit11)
                            : QStringLiteral("Beräknad vikt %1 från senaste tillväxt").arg(c.Edit1));
    } else if (report == 5 && plan) {
        // Report 5 adds two parts, the planned weight and then the growth from which the date is
        // calculated.
        vagAppend(text, QStringLiteral(", "), QStringLiteral("Plan vikt %1 kg").arg(c.Edit1));
        vagAppend(text, QStringLiteral(", "),
                     growth ? QStringLiteral("Beräknat datum från tillväxt %1 g/dag").arg(c.Edit11)
                            : QStringLiteral("Beräknat datum från senaste tillväxt"));
    }
    return text;
}

QString WeighingSelectionText(int report, const TPrintChoices &c)
{
    QString text;
    const std::pair<bool, const char *> boxes[] = {
        {c.chbKor, "Kor"}, {c.chbKvigor, "Kvigor"}, {c.chbTjurar, "Tjurar"}, {c.chbStutar, "Stutar"},
        {c.chbAvelstjurar, "Avelstjurar"}};
    // With all five boxes ticked there is no restriction to tell of, so none is listed. Ticking
    // only Kor and Stutar gives "Kor, Stutar".
    if (!(c.chbKor && c.chbKvigor && c.chbTjurar && c.chbStutar && c.chbAvelstjurar))
        for (const auto &[ticked, caption] : boxes)
            if (ticked)
                vagAppend(text, QStringLiteral(", "), QString::fromLatin1(caption));
    // "Även utgångna djur" is a box of reports 1 and 2 only; elsewhere it selects nothing.
    if (c.chbUtg && (report == 1 || report == 2))
        text += vagBlank(text) ? QStringLiteral("Även utgångna djur") : QStringLiteral(", även utgångna");
    // The groups follow after a space, not a comma, as in "Kor Grupp: A, B".
    if (c.chbGrupper) {
        if (!vagBlank(text))
            text += u' ';
        text += QStringLiteral("Grupp: ") + c.uteGrp.join(QStringLiteral(", "));
    }
    // The capital letter is used only when the sort order opens the line.
    text += vagBlank(text) ? QStringLiteral("Sorterat på ") : QStringLiteral(", sorterat på ");
    const QStringList entries = ReportSetup(10, report).Sort;
    if (c.lbxSort >= 0 && c.lbxSort < entries.size()) {
        // The name now stands inside a sentence, so its first letter is made small, on a copy that
        // leaves the list alone. The test for an empty entry guards the access to its first
        // character.
        QString entry = entries.at(c.lbxSort);
        if (!entry.isEmpty())
            entry[0] = entry.at(0).toLower();
        text += entry;
    }
    return text;
}

} // namespace Flinta
