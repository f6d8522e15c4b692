/*
 * Projects an animal's coming events from its own dates and the herd's day limits, decides which
 * lists it belongs on, and supplies the lists' titles, sort orders, columns and cell texts.
 * ProjectEventDates comes first: its TEventDates is what IsAnimalListed tests and what
 * AppendObsCellValue prints. Layout and cell text both look a column up through obsColumn, so they
 * agree on which numbers exist in a list. Nothing is kept between calls. Today's date is passed
 * in, and the same date must be used throughout a run for the list choice and the printed day
 * counts to match.
 */
#include "ObsRappLists.h"

#include "ExtUtils.h"
#include "KoUppRapColumns.h"
#include "ReportDrawing.h"
#include "SwedishFormat.h"
#include "YnkBer.h"

namespace Dravell {

// The class picks which set of day limits applies, so an animal with one calving is measured by
// the FK limits and from its second calving on by the KO limits.
TAnimalClass AnimalClassOf(const TReportAnimal &animal)
{
    const int calvings = Int(animal.ANLAKT);
    return calvings <= 0 ? TAnimalClass::Heifer : calvings == 1 ? TAnimalClass::FirstCalver : TAnimalClass::Cow;
}

// Each date is set only when the date it is counted from exists; otherwise it stays a null QDate.
// A heifer therefore never gets FINS, SINL, NEDTR or SENKALVN, whatever the options say.
TEventDates ProjectEventDates(const TReportAnimal &a, const TListOptions &o, const QDate &expected, const QDate &today)
{
    TEventDates d;
    if (expected.isValid())
        d.KALVN = expected;
    const TAnimalClass kind = AnimalClassOf(a);
    if (kind == TAnimalClass::Heifer) {
        if (a.DAINSBET.isValid())
            d.DRUND = a.DAINSBET.addDays(o.ANDADRUNKV);
        // Counted backwards from the expected calving, while the pregnancy check above is counted
        // forwards from the insemination. Either can be present without the other.
        if (expected.isValid())
            d.TILLV = expected.addDays(-o.ANDATILLKV);
    } else {
        const bool firstCalver = kind == TAnimalClass::FirstCalver;
        if (a.DAKALV.isValid()) {
            d.SENKALVN = a.DAKALV;
            // A first insemination is projected only while no insemination date is recorded; once
            // there is one, DRUND takes over as the next event.
            if (!a.DAINSBET.isValid())
                d.FINS = a.DAKALV.addDays(firstCalver ? o.ANDAKINSFK : o.ANDAKINSKO);
        }
        if (a.DAINSBET.isValid())
            d.DRUND = a.DAINSBET.addDays(firstCalver ? o.ANDADRUNFK : o.ANDADRUNKO);
        if (expected.isValid()) {
            d.SINL = expected.addDays(-(firstCalver ? o.ANDASINFK : o.ANDASINKO));
            d.TILLV = expected.addDays(-(firstCalver ? o.ANDATILLFK : o.ANDATILLKO));
            // Step-down is counted back from SINL, not from the calving, so SINL must be set
            // first. With calving expected on 30 June, ANDASINKO 60 and ANDANEDKO 7, a cow gets
            // SINL on 1 May and NEDTR on 24 April.
            d.NEDTR = d.SINL.addDays(-(firstCalver ? o.ANDANEDFK : o.ANDANEDKO));
        }
    }
    const int cycle = CycleLength(a);
    // The heat cycle runs from the later of the last insemination and the last heat. Equal dates
    // count as an insemination, and so does the case where both are missing, which the validity
    // test inside then leaves without a cycle.
    if (DateDayNumber(a.DAINSBET) >= DateDayNumber(a.DABRUNST)) {
        if (a.DAINSBET.isValid()) {
            // Whole cycles passed plus one, so TROBRU falls after today even when a cycle ends
            // today. With a 21-day cycle, 50 days since the insemination gives 50 / 21 + 1 = 3 and
            // a heat on day 63; 42 days also gives 3 and day 63.
            const qint64 n = a.DAINSBET.daysTo(today) / cycle + 1;
            // An insemination 99 cycles or more ago counts no more.
            if (n >= 0 && n <= 99) {
                d.ANTCYK = int(n);
                d.TROBRU = a.DAINSBET.addDays(n * cycle);
            }
        }
    } else {
        // Reached only when the heat has the higher day number. The count is the same as for an
        // insemination but has no upper limit of 99.
        const int n = int(a.DABRUNST.daysTo(today) / cycle + 1);
        d.ANTCYK = n;
        d.TROBRU = a.DABRUNST.addDays(qint64(n) * cycle);
    }
    return d;
}

// The shared conditions come first and apply to all lists; the switch then holds just the rule of
// each list. The dates must come from ProjectEventDates for the same animal and the same today.
bool IsAnimalListed(int list, const TReportAnimal &a, const TEventDates &d, const TSelections &selections,
                    const TListOptions &o, const QDate &latestTestDate, const QDate &today)
{
    if (list < olFirstService || list > olCalving)
        return false;
    if (!InSelection(selections[1], Num(a.IDDJGRP)) || !InSelection(selections[2], Num(a.IDFSTGRP)))
        return false;
    if (a.DAUTG.isValid() || (a.KDUTSLAG && list != olCalving))
        return false;
    // The four category options go in by position, in the same order as in ObsCategoryLine. If the
    // two orders differ, the printed category line no longer describes the animals listed.
    if (!PassesCowCategories(a, {o.UTOBSKVIG, o.UTOBSMJK0, o.UTOBSSIKO, o.UTOBSAMKO}, latestTestDate))
        return false;
    const double T = DateDayNumber(today);
    // With today as day 1000 and ANDAHEND 14, H is 1014. A rule of the form date + 1 < H then
    // admits dates up to day 1012, and the calving rule, date < H, up to day 1013.
    const double H = T + o.ANDAHEND;
    const int status = Int(a.KDDRSTAT);
    const auto dn = [](const QDate &date) { return DateDayNumber(date); };
    // Shared by step-down and drying off: status 0 is accepted as well as the codes the two
    // predicates recognise. Habituation and calving do not look at the status.
    const bool stepDownStatus = status == 0 || IsDrStatus(status) || IsOsakerDrStatus(status);
    switch (list) {
    // There is no lower bound, so an overdue animal stays listed until an insemination is
    // recorded. With ANDAHEND 14 it appears from 14 days before FINS.
    case olFirstService: return d.FINS.isValid() && Int(a.ANINSBET) == 0 && dn(d.FINS) - o.ANDAHEND <= T;
    case olReService: return !IsDrStatus(status) && T < dn(d.TROBRU) && dn(d.TROBRU) + 1 < H;
    case olPregnancyCheck:
        // As with first service, an overdue check stays on the list; it leaves when the status
        // becomes one that either predicate recognises.
        return !IsDrStatus(status) && !IsEjDrStatus(status) && d.DRUND.isValid() && dn(d.DRUND) - o.ANDAHEND <= T;
    case olStepDown:
        // An insemination no later than DASIN rules the animal out. An overdue date is kept for 29
        // days and dropped on the 30th, because the comparison with T - 30 is strict; the next
        // three lists use the same limit.
        return dn(a.DAINSBET) > dn(a.DASIN) && stepDownStatus && dn(d.NEDTR) > T - 30 && dn(d.NEDTR) + 1 < H;
    case olDryOff:
        return dn(a.DAINSBET) > dn(a.DASIN) && stepDownStatus && dn(d.SINL) > T - 30 && dn(d.SINL) + 1 < H;
    case olHabituation: return dn(d.TILLV) > T - 30 && dn(d.TILLV) + 1 < H;
    case olCalving: return dn(d.KALVN) > T - 30 && dn(d.KALVN) < H;
    default: return false;
    }
}

// Lists without a separate short form return the same title either way. A number outside 1-7,
// olAll included, gives a null string.
QString ObsListTitle(int list, bool shortTitle)
{
    switch (list) {
    case olFirstService:
        return shortTitle ? QStringLiteral("Första ins/bet") : QStringLiteral("Första inseminering/betäckning");
    case olReService: return QStringLiteral("Omseminering");
    case olPregnancyCheck:
        return shortTitle ? QStringLiteral("Dräkt.undersökn.") : QStringLiteral("Dräktighetsundersökning");
    case olStepDown: return QStringLiteral("Nedtrappning");
    case olDryOff: return QStringLiteral("Sinläggning");
    case olHabituation:
        return shortTitle ? QStringLiteral("Tillv.utfodring") : QStringLiteral("Tillvänjningsutfodring");
    case olCalving: return QStringLiteral("Kalvning");
    default: return QString();
    }
}

// olAll has no flag of its own and returns false, so a caller printing all lists has to ask for
// each number from 1 to 7.
bool IsObsListFlagged(int list, const TListOptions &o)
{
    switch (list) {
    case olFirstService: return o.UTSEMINKO;
    case olReService: return o.UTOMSEMIN;
    case olPregnancyCheck: return o.UTDRUND;
    case olStepDown: return o.UTNEDTR;
    case olDryOff: return o.UTSINL;
    case olHabituation: return o.UTTILLV;
    case olCalving: return o.UTKALV;
    default: return false;
    }
}

// Builds a semicolon-separated field list that ends in IDBONR, so animals equal on the earlier
// fields still come in a fixed order. List 3 at position 2 gives "PTSNR;DRUND;IDBONR".
QString ObsSortFields(int list, int sortPosition)
{
    // Indexed directly by list number; the first entry only fills slot 0. A new list needs its
    // entry here as well as a higher ObsListCount.
    static const char *const dates[] = {"", "SENKALVN", "TROBRU", "DRUND", "SINL", "SINL", "TILLV", "KALVN"};
    const QString date = list >= 1 && list <= ObsListCount ? QString::fromLatin1(dates[list]) : QStringLiteral("KALVN");
    switch (sortPosition) {
    case 1: return QStringLiteral("IDBONR");
    case 2: return QStringLiteral("PTSNR;") + date + QStringLiteral(";IDBONR");
    case 3: return QStringLiteral("ANLAKT;") + date + QStringLiteral(";IDBONR");
    case 4: return QStringLiteral("ANLAKT;IDBONR");
    // Position 0 and any unknown stored position end up here, sorting by the list's date.
    default: return date + QStringLiteral(";IDBONR");
    }
}

QString ObsCategoryLine(const TListOptions &o)
{
    // Printed without its last character, whatever that is.
    QString line = CowCategoryText({o.UTOBSKVIG, o.UTOBSMJK0, o.UTOBSSIKO, o.UTOBSAMKO});
    // QString::chop leaves an empty string as it is, so the case without a category line needs no
    // test.
    line.chop(1);
    return line;
}

// ---- Columns ------------------------------------------------------------------------------------

namespace {

// What an observation column's cell shows.
enum class TObsValue : quint8 {
    // The values from Milk to Ecm serve both the latest and the previous test;
    // TObsColumn::Previous tells them apart.
    Label, PlaceNo, BodyCondition, BodyConditionDate, CalvingNo, LastCalving, ExpectedCalving, DaysToCalving,
    DaysAfterCalving, Habituation, DaysToHabituation, StepDown, DaysToStepDown, DryOff, DaysToDryOff, DryTreated,
    LastHeat, ProbableHeat, HeatCycle, LastService, DaysAfterService, ServiceCount, PregnancyStatus, Milk, Fat,
    Protein, Urea, CellsCorrected, Cells, Udder, Ecm, ListDate
};

// One column as laid out in a table row. Heading lines left out of an initializer are null
// pointers, and Previous matters only for the test values.
struct TObsColumn {
    const char *Headings[3];
    const char *Sample;
    quint8 Justify;
    TObsValue Value;
    bool Previous = false; // a test column of the previous test
};

constexpr quint8 ObsLeft = 1, ObsRight = 2;
const char *const ObsDate = "99-99-99";

// Columns 0-38 by number; "-" of the heading table is an empty heading line here.
const TObsColumn ObsColumns[] = {
    {{"Löpnr"}, "9999", ObsRight, TObsValue::Label},
    {{"Pts", "nr"}, "999", ObsRight, TObsValue::PlaceNo},
    {{"Hull"}, "9.99", ObsRight, TObsValue::BodyCondition},
    {{"Hull-", "datum"}, ObsDate, ObsLeft, TObsValue::BodyConditionDate},
    {{"Kalvn", "nr"}, "99", ObsRight, TObsValue::CalvingNo},
    {{"Senaste", "kalvning"}, ObsDate, ObsLeft, TObsValue::LastCalving},
    {{"Beräknad", "kalvning"}, ObsDate, ObsLeft, TObsValue::ExpectedCalving},
    {{"Dagar t", "kalvning"}, "999", ObsRight, TObsValue::DaysToCalving},
    {{"Dagar e", "kalvning"}, "999", ObsRight, TObsValue::DaysAfterCalving},
    {{"Ber start", "tillv utf"}, ObsDate, ObsLeft, TObsValue::Habituation},
    {{"Dagar t", "tillv utf"}, "999", ObsRight, TObsValue::DaysToHabituation},
    {{"Beräknad", "nedtrappn"}, ObsDate, ObsLeft, TObsValue::StepDown},
    {{"Dagar t", "nedtrappn"}, "999", ObsRight, TObsValue::DaysToStepDown},
    {{"Beräknad", "sinläggn"}, ObsDate, ObsLeft, TObsValue::DryOff},
    {{"Dagar t", "sinläggn"}, "999", ObsRight, TObsValue::DaysToDryOff},
    {{"Sint", "beh"}, "Ja", ObsLeft, TObsValue::DryTreated},
    {{"Senaste", "brunst"}, ObsDate, ObsLeft, TObsValue::LastHeat},
    {{"Trolig", "brunst"}, ObsDate, ObsLeft, TObsValue::ProbableHeat},
    {{nullptr, "  dagar"}, "999", ObsRight, TObsValue::HeatCycle},
    {{"Senaste", "ins/bet"}, ObsDate, ObsLeft, TObsValue::LastService},
    {{"Dagar e", "ins/bet"}, "999", ObsRight, TObsValue::DaysAfterService},
    {{"Ins", "nr"}, "99", ObsRight, TObsValue::ServiceCount},
    {{"Dräkt", "status"}, "xXX xX", ObsLeft, TObsValue::PregnancyStatus},
    {{"Sen", "avk kg"}, "99.9", ObsRight, TObsValue::Milk},
    {{"Sen", "fett", "%"}, "9.9", ObsRight, TObsValue::Fat},
    {{"Sen", "prot", "%"}, "9.9", ObsRight, TObsValue::Protein},
    {{"Sen", "urea", "mmol/l"}, "9", ObsRight, TObsValue::Urea},
    {{"Sen", "korr", "celler"}, "9999", ObsRight, TObsValue::CellsCorrected},
    {{"Sen", "okorr", "celler"}, "9999", ObsRight, TObsValue::Cells},
    {{"Sen", "juverh", "klass"}, "99.9", ObsRight, TObsValue::Udder},
    {{"Sen", "ECM", "kg"}, "99", ObsRight, TObsValue::Ecm},
    {{"Föreg", "avk kg"}, "99.9", ObsRight, TObsValue::Milk, true},
    {{"Föreg", "fett", "%"}, "9.9", ObsRight, TObsValue::Fat, true},
    {{"Föreg", "prot", "%"}, "9.9", ObsRight, TObsValue::Protein, true},
    {{"Föreg", "urea", "mmol/l"}, "99", ObsRight, TObsValue::Urea, true},
    {{"Föreg", "korr", "celler"}, "9999", ObsRight, TObsValue::CellsCorrected, true},
    {{"Föreg", "okorr", "celler"}, "9999", ObsRight, TObsValue::Cells, true},
    {{"Föreg", "juverh", "klass"}, "9", ObsRight, TObsValue::Udder, true},
    {{"Föreg", "ECM", "kg"}, "99", ObsRight, TObsValue::Ecm, true},
};
// Also the number of the extra column: the table holds 0-38, so this is 39. A column's number is
// its place in the table, so a row inserted in the middle renumbers those after it, including 18
// and 19, which are written out further down.
constexpr int ObsFixedColumns = int(std::size(ObsColumns));
// Column 39: the list's own projected date.
const TObsColumn FirstServiceColumn{{"Beräknad", "1:a", "ins/bet"}, ObsDate, ObsLeft, TObsValue::ListDate};
const TObsColumn PregnancyCheckColumn{{"Beräknad", "dräkt", "undersökn"}, ObsDate, ObsLeft, TObsValue::ListDate};

// The single place that decides whether a number exists in a list. Number 39 exists for first
// service and pregnancy check; any other combination gives nullptr, which callers must test for.
const TObsColumn *obsColumn(int number, int list)
{
    if (number >= 0 && number < ObsFixedColumns)
        return &ObsColumns[number];
    if (number == ObsFixedColumns && list == olFirstService)
        return &FirstServiceColumn;
    if (number == ObsFixedColumns && list == olPregnancyCheck)
        return &PregnancyCheckColumn;
    return nullptr;
}

// Days from one date to another when above 0.
QString positiveDays(qint64 days) { return days > 0 ? QString::number(days) : QString(); }

} // namespace

TListColumn DefineObsColumn(int number, int list)
{
    TListColumn listColumn;
    const TObsColumn *column = obsColumn(number, list);
    if (!column)
        return listColumn;
    listColumn.PartCount = 1;
    listColumn.Parts[0] = ColumnPartOf(column->Headings, column->Sample, column->Justify);
    // The heat cycle is one column with two cells, the cycle length and the running cycle number.
    // The part count must match the two tabs AppendObsCellValue writes for it and the 2 from
    // ObsColumnPartCount.
    if (column->Value == TObsValue::HeatCycle) {
        listColumn.PartCount = 2;
        listColumn.Parts[1] = CycleNumberPart();
    }
    return listColumn;
}

// 18 is the place of the HeatCycle row in ObsColumns. The list is not known here, so a number
// without a column also gives 1.
int ObsColumnPartCount(int number) { return number == 18 ? 2 : 1; }

// An empty value still adds its tab, which keeps the following cells in their own columns; a
// number without a column adds nothing. Animal and Dates must be set, while Latest and Previous
// may be null. marked is only ever raised, so the caller has to clear it before a new row.
void AppendObsCellValue(int number, const TObsRowData &data, QString &row, bool &marked)
{
    const TObsColumn *column = obsColumn(number, data.List);
    if (!column)
        return;
    const TReportAnimal &a = *data.Animal;
    const TEventDates &d = *data.Dates;
    const QDate &today = data.Today;
    const int cycle = CycleLength(a);
    const TTestRow *test = column->Previous ? data.Previous : data.Latest;
    const bool pregnant = IsDrStatus(Int(a.KDDRSTAT));
    // Must be the same comparison as in ProjectEventDates, because ANTCYK was counted from the
    // date chosen there.
    const bool serviceIsLater = DateDayNumber(a.DAINSBET) >= DateDayNumber(a.DABRUNST);
    QString cell;
    switch (column->Value) {
    case TObsValue::Label:
        cell = AnimalLabelText(a);
        marked = marked || a.KDAMKO || a.KDUTSLAG;
        break;
    case TObsValue::PlaceNo: cell = NumberText(a.PTSNR); break;
    case TObsValue::BodyCondition: cell = BodyConditionText(a.KDHULL); break;
    case TObsValue::BodyConditionDate: cell = DateToShortText(a.DAHULL); break;
    case TObsValue::CalvingNo: cell = CalvingNumberText(a); break;
    case TObsValue::LastCalving: cell = DateToShortText(a.DAKALV); break;
    case TObsValue::ExpectedCalving: cell = DateToShortText(d.KALVN); break;
    case TObsValue::DaysToCalving:
        // positiveDays leaves the cell blank on the day itself and afterwards, unlike the days
        // after calving, which show 0 on the day.
        if (d.KALVN.isValid())
            cell = positiveDays(today.daysTo(d.KALVN));
        break;
    case TObsValue::DaysAfterCalving:
        if (a.DAKALV.isValid())
            cell = QString::number(a.DAKALV.daysTo(today));
        break;
    case TObsValue::Habituation: cell = DateToShortText(d.TILLV); break;
    case TObsValue::DaysToHabituation:
        if (d.TILLV.isValid())
            cell = positiveDays(today.daysTo(d.TILLV));
        break;
    case TObsValue::StepDown: cell = DateToShortText(d.NEDTR); break;
    case TObsValue::DaysToStepDown:
        // A step-down due in 5 days shows 5; one due today or earlier shows the reminder instead
        // of a zero or negative number.
        if (d.NEDTR.isValid())
            cell = today.daysTo(d.NEDTR) > 0 ? QString::number(today.daysTo(d.NEDTR)) : QStringLiteral("Nedtr!");
        break;
    case TObsValue::DryOff: cell = DateToShortText(d.SINL); break;
    case TObsValue::DaysToDryOff:
        if (d.SINL.isValid())
            cell = today.daysTo(d.SINL) > 0 ? QString::number(today.daysTo(d.SINL)) : QStringLiteral("Sinlagd?");
        break;
    case TObsValue::DryTreated: cell = YesText(a.KDSINBEH); break;
    case TObsValue::LastHeat: cell = DateToShortText(a.DABRUNST); break;
    case TObsValue::ProbableHeat:
        // No running cycle (an insemination 99 cycles or more ago) gives no probable heat.
        if (!pregnant && d.ANTCYK) {
            // Gives the same day as TROBRU: with ANTCYK 3 and a 21-day cycle, the base date plus
            // 63 days. It is left blank for a pregnant animal, although TROBRU itself may be set.
            if (serviceIsLater) {
                if (DateDayNumber(a.DAINSBET) > 1)
                    cell = DateToShortText(a.DAINSBET.addDays(qint64(*d.ANTCYK) * cycle));
            } else {
                cell = DateToShortText(a.DABRUNST.addDays(qint64(*d.ANTCYK) * cycle));
            }
        }
        break;
    case TObsValue::HeatCycle: {
        QString length, running;
        // Without a calving or insemination date both cells stay blank, even if a heat is
        // recorded. A pregnant animal shows its cycle length but no running number.
        if (a.DAKALV.isValid() || a.DAINSBET.isValid()) {
            length = QString::number(cycle);
            if (!pregnant && d.ANTCYK && !(serviceIsLater && !a.DAINSBET.isValid()))
                running = QString::number(*d.ANTCYK);
        }
        // Writes both cells itself and returns, since the common line after the switch would add a
        // third.
        row += u'\t' + length + u'\t' + running;
        return;
    }
    case TObsValue::LastService: cell = DateToShortText(a.DAINSBET); break;
    case TObsValue::DaysAfterService:
        if (a.DAINSBET.isValid())
            cell = QString::number(a.DAINSBET.daysTo(today));
        break;
    case TObsValue::ServiceCount: cell = NumberText(a.ANINSBET); break;
    case TObsValue::PregnancyStatus: cell = DrStatusText(Int(a.KDDRSTAT)); break;
    case TObsValue::Milk:
        if (test && test->VIKGMJK)
            cell = SwedishFormat::Number(*test->VIKGMJK, 1);
        break;
    case TObsValue::Fat:
        if (test && test->PCFETT)
            cell = SwedishFormat::Number(*test->PCFETT, 1);
        break;
    case TObsValue::Protein:
        if (test && test->PCPROT)
            cell = SwedishFormat::Number(*test->PCPROT, 1);
        break;
    case TObsValue::Urea:
        if (test && test->UREA)
            cell = QString::number(Int(test->UREA));
        break;
    case TObsValue::CellsCorrected:
        if (test)
            cell = NumberText(test->ANCELLKORR);
        break;
    case TObsValue::Cells:
        if (test)
            cell = NumberText(test->ANCELL);
        break;
    case TObsValue::Udder:
        if (test)
            cell = NumberText(test->KDJUVKLASS);
        break;
    case TObsValue::Ecm:
        if (test)
            cell = NumberText(test->VIKGECM);
        break;
    case TObsValue::ListDate:
        // obsColumn offers column 39 to these two lists alone, so no other list needs a branch.
        if (data.List == olFirstService && DateDayNumber(d.FINS) > 1)
            cell = DateToShortText(d.FINS);
        else if (data.List == olPregnancyCheck)
            cell = DateToShortText(d.DRUND);
        break;
    }
    row += u'\t' + cell;
}

// 19 is the number of the last insemination column in ObsColumns and has to follow it if the table
// is reordered.
quint8 ObsCellStyle(int number, const TReportAnimal &animal) { return EventListCellStyle(number, animal, 19); }

} // namespace Dravell
