/*
 * Decides which animals the cow and young-stock lists print and words the criteria line for the
 * same options. For a cow, IsCowSelected checks four selection rows and then the categories; for
 * young stock, IsYoungStockSelected goes through a gate, the report's own test, the selection
 * rows, the age and the birth date. Neither of them calls PassesListFilter, so a caller that also
 * needs the table filter must apply it itself. The functions keep no state: the result depends on
 * the animal, the options and the dates passed in.
 */
#include "KoUppRapSelection.h"

#include "ReportCatalog.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

// Both bounds belong to the range: 10 to 20 takes 10 and 20. A low bound above the high one takes
// nothing.
bool InSelection(const TSelectionRange &range, double value)
{
    return range.Low.Number <= value && value <= range.High.Number;
}

bool PassesListFilter(int group, int report, bool exitDateChosen, const TReportAnimal &animal)
{
    if (group == rgCowLists && report == 3)
        return exitDateChosen ? animal.KDUTSLAG && !animal.KDPAUTG : animal.KDUTSLAG && !animal.DAUTG.isValid();
    return !animal.KDPAUTG;
}

bool IsDryCow(const TReportAnimal &animal, const QDate &latestTestDate)
{
    const double test = DateDayNumber(latestTestDate);
    // With the latest test on 10 March, a cow with milk that dried off on 10 or 12 March is dry,
    // while 9 March leaves her milking. Without milk the calving date decides: calved on 12 March
    // she is milking, calved on 1 March she is dry.
    if (Num(animal.VIKGMJK) > 0)
        return DateDayNumber(animal.DASIN) >= test;
    return !(DateDayNumber(animal.DAKALV) >= test);
}

bool PassesCowCategories(const TReportAnimal &animal, const TCowCategories &categories, const QDate &latestTestDate)
{
    // No calving counted (ANLAKT below 1) makes a heifer. One that is also a nurse cow must pass
    // both this test and the next, so she needs both categories chosen.
    const bool heifer = Num(animal.ANLAKT) < 1;
    if (heifer && !(categories.Heifers && (animal.DAKALV.isValid() || animal.DAINSBET.isValid())))
        return false;
    if (animal.KDAMKO && !categories.NurseCows)
        return false;
    // Heifers and nurse cows are settled here, so the choice between dry and milking below never
    // touches them.
    if (heifer || animal.KDAMKO)
        return true;
    return IsDryCow(animal, latestTestDate) ? categories.Dry : categories.Milking;
}

bool IsCowSelected(const TReportAnimal &animal, const TSelections &selections, const TListOptions &options,
                   const QDate &latestTestDate)
{
    // Row 2 is the feeding group here, whereas the young stock has the number there; the two sets
    // of indexes are not interchangeable.
    if (!InSelection(selections[1], Num(animal.IDDJGRP)) || !InSelection(selections[2], Num(animal.IDFSTGRP))
        || !InSelection(selections[3], Num(animal.IDBONR)) || !InSelection(selections[4], Num(animal.PTSNR)))
        return false;
    // The braces fill TCowCategories by position: heifers, milking, dry, nurse cows. All four are
    // bool, so a swapped pair would still compile and select the wrong cows.
    return PassesCowCategories(animal, {options.UTKUPKVIG, options.UTKUPMJK0, options.UTKUPSIKO, options.UTKUPAMKO},
                               latestTestDate);
}

namespace {

// The age window of the young stock: from `from` months, taken `daysAhead` days early, and
// below `to` months when that is set.
bool inAgeWindow(const TReportAnimal &animal, const QDate &today, int daysAhead, const std::optional<int> &from,
                 const std::optional<int> &to)
{
    // Without a birth date the age is 0 days. Both callers in this file demand a valid birth date
    // first.
    const qint64 age = animal.DAFOED.isValid() ? animal.DAFOED.daysTo(today) : 0;
    // Only the lower bound is moved forward: from 15 months with 30 days ahead, an animal enters
    // 30 days before it reaches 15 months. An unset bound counts as 0 months.
    if (age < MonthsDaysToDays(from.value_or(0), 0, animal.DAFOED) - daysAhead)
        return false;
    // The upper bound is exclusive and not shifted: with 18 months set, the animal drops out on
    // the day it reaches that age.
    return !to || age < MonthsDaysToDays(*to, 0, animal.DAFOED);
}

bool inYoungStockCategory(const TReportAnimal &animal, const TListOptions &o)
{
    // The options pair sex and KDANV: 1 is recruitment, 2 slaughter and 3 steers. KDANV 3 is
    // accepted for sex 1 only, and an animal of any other sex code is never listed.
    const int sex = FodIdSex(animal.IDFODID);
    const int use = Int(animal.KDANV);
    if (sex == 1)
        return (use == 1 && o.UTUDREKR1) || (use == 2 && o.UTUDSLAKT1) || (use == 3 && o.UTUDSTUT);
    if (sex == 2)
        return (use == 1 && o.UTUDREKR2) || (use == 2 && o.UTUDSLAKT2);
    return false;
}

bool isSlaughterAnimal(const TReportAnimal &animal, const TListOptions &o, const QDate &today)
{
    const int use = Int(animal.KDANV);
    // UTUDSLLSL opens the list for KDANV 2 and UTUDSLLST for KDANV 3; an animal with an exit date
    // is left out whatever its age.
    if (animal.DAUTG.isValid() || !((use == 2 && o.UTUDSLLSL) || (use == 3 && o.UTUDSLLST))
        || !animal.DAFOED.isValid())
        return false;
    const int sex = FodIdSex(animal.IDFODID);
    // The starting window, from 0 months with no upper limit, stays in force for an animal whose
    // sex is neither 1 nor 2.
    std::optional<int> from = 0, to;
    if (sex == 1 && use == 2) {
        from = o.FMANSLLTJ;
        to = o.TMANSLLTJ;
    } else if (sex == 1 && use == 3) {
        from = o.FMANSLLST;
        to = o.TMANSLLST;
    } else if (sex == 2) {
        from = o.FMANSLLKV;
        to = o.TMANSLLKV;
    }
    return inAgeWindow(animal, today, o.ANDAHENDUD, from, to);
}

bool isHeiferForService(const TReportAnimal &animal, const TListOptions &o, const QDate &today, bool upperAge)
{
    // With upperAge false the window is open above, so a heifer past TMANINSKV still counts.
    return !animal.DAUTG.isValid() && FodIdSex(animal.IDFODID) == 2 && Int(animal.KDANV) == 1
           && animal.DAFOED.isValid()
           && inAgeWindow(animal, today, o.ANDAHENDUD, o.FMANINSKV, upperAge ? o.TMANINSKV : std::nullopt);
}

} // namespace

bool IsYoungStockSelected(int report, const TReportAnimal &animal, const TSelections &selections,
                          const TListOptions &options, const QDate &today)
{
    if (animal.DAKALV.isValid())
        return false;
    // Report 4 lets a heifer with a service date through, as long as she has no calvings counted;
    // the other reports drop her as soon as DAINSBET is set.
    if (report == 4 ? Int(animal.ANLAKT) != 0 : animal.DAINSBET.isValid())
        return false;
    bool passes = false;
    switch (report) {
    case 0:
    case 1: passes = inYoungStockCategory(animal, options); break;
    // Reports 2 and 4 share the heifer test and differ in the upper age limit, which only report 2
    // applies.
    case 2: passes = isHeiferForService(animal, options, today, true); break;
    case 3: passes = isSlaughterAnimal(animal, options, today); break;
    case 4: passes = isHeiferForService(animal, options, today, false); break;
    default: break;
    }
    if (!passes)
        return false;
    if (!InSelection(selections[1], Num(animal.IDDJGRP)) || !InSelection(selections[2], Num(animal.IDBONR))
        || !InSelection(selections[3], Num(animal.PTSNR)))
        return false;
    // The age row is tested in addition to the report's own window, and here the upper bound is
    // inclusive: with 6 to 12 months, the day the animal reaches 12 months still passes and the
    // next does not. Fractions are rounded to whole months, 6.5 to 7.
    const qint64 age = animal.DAFOED.isValid() ? animal.DAFOED.daysTo(today) : 0;
    const TSelectionRange &months = selections[4];
    if (age < MonthsDaysToDays(int(std::lround(months.Low.Number)), 0, animal.DAFOED)
        || age > MonthsDaysToDays(int(std::lround(months.High.Number)), 0, animal.DAFOED))
        return false;
    // The birth date is compared as a day number, so the bounds of row 5 must be day numbers of
    // the same kind.
    return InSelection(selections[5], DateDayNumber(animal.DAFOED));
}

void AppendCriteriaRange(QString &text, const QString &name, const QString &unit, const std::optional<int> &from,
                         const std::optional<int> &to)
{
    // The separator depends on what is already in the text, so a caller can append ranges one
    // after another without knowing which one came first.
    if (!text.trimmed().isEmpty())
        text += QStringLiteral(", ");
    text += name + QStringLiteral(": ");
    // "Ålder" with 15 and 18 gives "Ålder: 15 - 18 månader". With only the upper bound the dash is
    // still written, so 18 reads as a limit and not as a starting age.
    if (from)
        text += QString::number(*from) + QStringLiteral(" - ");
    else if (to)
        text += QStringLiteral(" - ");
    if (to)
        text += QString::number(*to);
    text += u' ' + unit;
}

namespace {

// "Djurkategorier:" and the names of the categories set; empty when all are set.
QString categoryText(std::initializer_list<std::pair<bool, const char *>> flags)
{
    // With every category set nothing is restricted, so there is nothing to print. With none set
    // the bare "Djurkategorier:" remains.
    bool all = true;
    for (const auto &flag : flags)
        all = all && flag.first;
    if (all)
        return QString();
    QString text = QStringLiteral("Djurkategorier:");
    for (const auto &[set, name] : flags)
        if (set)
            text += QString::fromUtf8(name);
    return text;
}

} // namespace

QString CowCategoryText(const TCowCategories &c)
{
    return categoryText(
        {{c.Heifers, " Sem kvigor,"}, {c.Milking, " Mjölkande kor,"}, {c.Dry, " Sinkor,"}, {c.NurseCows, " Amkor,"}});
}

QString ListCriteriaText(int group, int report, const TListOptions &o)
{
    QString text;
    // Report 6 of the cow lists falls through all branches and gets an empty text.
    if (group == rgCowLists && report != 6) {
        text = CowCategoryText({o.UTKUPKVIG, o.UTKUPMJK0, o.UTKUPSIKO, o.UTKUPAMKO});
    } else if (group == rgYoungStock && (report == 0 || report == 1)) {
        text = categoryText({{o.UTUDREKR1, " Handjur för rekrytering,"},
                             {o.UTUDSLAKT1, " Handjur för slakt,"},
                             {o.UTUDSTUT, " Stutar,"},
                             {o.UTUDREKR2, " Hondjur för rekrytering,"},
                             {o.UTUDSLAKT2, " Hondjur för slakt,"}});
    } else if (group == rgYoungStock && report == 2) {
        AppendCriteriaRange(text, QStringLiteral("Ålder"), QStringLiteral("månader"), o.FMANINSKV, o.TMANINSKV);
    } else if (group == rgYoungStock && report == 3) {
        const QString unit = QStringLiteral("månaders ålder");
        // One option covers two windows, heifers and bulls, since both belong to KDANV 2 in
        // isSlaughterAnimal; steers have an option and a window of their own.
        if (o.UTUDSLLSL) {
            AppendCriteriaRange(text, QStringLiteral("Kvigor"), unit, o.FMANSLLKV, o.TMANSLLKV);
            AppendCriteriaRange(text, QStringLiteral("Tjurar"), unit, o.FMANSLLTJ, o.TMANSLLTJ);
        }
        if (o.UTUDSLLST)
            AppendCriteriaRange(text, QStringLiteral("Stutar"), unit, o.FMANSLLST, o.TMANSLLST);
    }
    return text;
}

QString ListCriteriaLine(int group, int report, const TListOptions &options)
{
    QString line = ListCriteriaText(group, report, options);
    // Each category name brings its own comma, so "Djurkategorier: Sinkor, Amkor," loses just the
    // last one. Age windows end in their unit and pass unchanged.
    if (line.endsWith(u','))
        line.chop(1);
    return line;
}

} // namespace Dravell
