/*
 * Turns the column numbers of a cow or young-stock report into headings, sample widths, cell
 * styles and tab-separated cell text. The constructor resolves the report's fixed captions against
 * static tables, and entry() then answers for a number, putting an optional slot in use before the
 * fixed tables, so that layout, cells, styles and summary rows agree on what a column is. For each
 * animal AppendCellValue adds a column's text to the row and feeds counted test values into the
 * sums, while CountTests gathers the counts and milk they are divided by. AppendSummary therefore
 * gives true totals only after both have gone through the animals. The free functions hold the
 * value rules and take today's date as an argument, so one run can use one date throughout.
 */
#include "KoUppRapColumns.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "IndData.h"
#include "ReportDrawing.h"
#include "ReportValues.h"
#include "SwedishFormat.h"
#include "ValfriDv.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace {

// What a column's cell shows.
enum class TCowValue : quint8 {
    // Different captions may share a value, as "Vikt" and "Levande vikt" do, and a value may have
    // several table rows that differ only in heading or justification. HeatCycle is the one value
    // that fills two cells; PartCount, DefineColumn and AppendCellValue must agree on that.
    Label, PlaceNo, GroupNo, Breed, LiveWeight, BodyCondition, BodyConditionDate, LastCalving, DaysAfterCalving,
    CalvingNo, LastService, ServiceCount, PregnancyStatus, ExpectedCalving, LastHeat, ProbableHeat, HeatCycle,
    DryOffDate, DryTreated, Culled, ExitDate, PurchaseDate, Age, BirthDate, BirthId, BirthYear, Sex, Index, Ntm,
    Dam, Sire, DamSire, Name, Use, FirstService, Empty, FeedYield, Test, Optional
};

// Where a test column's value comes from.
enum class TTestSource : quint8 { None, Latest, Previous, Year };
// A yearly row supplies only Milk, Fat, Protein and Ecm; yearValue gives no value for the other
// fields, so a Year column with one of them would print empty.
enum class TTestField : quint8 { None, BodyCondition, Milk, Fat, Protein, Urea, CellsCorrected, Cells, Udder, Ecm };
// How a test value prints: one decimal, two decimals above 0, no decimals, a whole number.
enum class TTestFormat : quint8 { None, OneDecimal, Condition, NoDecimals, Whole };
// What a test cell adds to its column's sum: its value, or the animal's milk times it
// (a urea value also adds the milk to U).
enum class TSummed : quint8 { None, Value, TimesMilk };
// The column's parts of the summary rows: "Summa:" S and "Medel:" S / N; "Medel:" S / M;
// "Medel:" S / U without decimals.
enum class TSumRule : quint8 { None, Total, PerMilk, PerUrea };

} // namespace

// One row of the caption tables. The tables fill it by position, so a member added or moved here
// shifts the meaning of the rows; the defaults at the end let columns that are not test columns
// stop after Value.
struct TCowListColumns::TEntry {
    // UTF-8 text that must equal the report's caption exactly, since findCaption compares whole
    // strings.
    const char *Caption;
    // Up to three heading lines from the top. Lines a row leaves out are null, and "Brunstcykel"
    // sets its first to null on purpose so that its text stands on the second line.
    const char *Headings[3];
    // Stands for a typical full cell, such as "99-99-99" for a date; rows with a fixed width leave
    // it empty.
    const char *Sample;
    // MeasuredWidth, or a width of its own for blank columns, which have no sample to take a width
    // from.
    double FixedWidth;
    quint8 Justify;
    // Selects the case in AppendCellValue that makes the cell, and the one in SetCellStyle that
    // may underline or strike it out.
    TCowValue Value;
    // Stays None for "Aktuell utfodr avkastning": it is listed among the test columns but its
    // value is read from the animal, not from a test row.
    TTestSource Source = TTestSource::None;
    TTestField Field = TTestField::None;
    TTestFormat Format = TTestFormat::None;
    // Must fit Sum: Value goes with Total, and TimesMilk with PerMilk or PerUrea. A TimesMilk sum
    // divided by the number of animals would not be a weighted mean.
    TSummed Summed = TSummed::None;
    TSumRule Sum = TSumRule::None;
};

namespace {

using TCowEntry = TCowListColumns::TEntry;
// Kept in the Justify member of a row and handed on unchanged to the column part.
constexpr quint8 ColLeft = 1, ColRight = 2;
// Negative, so it cannot be mistaken for a real width; CycleNumberPart uses the same -1.
constexpr double MeasuredWidth = -1;
const char *const DateSample = "99-99-99";
const char *const IdentitySample = "SE-999999-9999-9";

// The master column table: one row per caption of the reports' caption tables.
const TCowEntry MasterColumns[] = {
    {"Löpnr", {"Löpnr"}, "9999", MeasuredWidth, ColRight, TCowValue::Label},
    {"Plats nr", {"Pts", "nr"}, "999", MeasuredWidth, ColRight, TCowValue::PlaceNo},
    {"Grupp nr", {"Grp", "nr"}, "99", MeasuredWidth, ColRight, TCowValue::GroupNo},
    {"Gruppnr", {"Grp", "nr"}, "99", MeasuredWidth, ColRight, TCowValue::GroupNo},
    {"Ras nr", {"Ras", "nr"}, "99/99", MeasuredWidth, ColRight, TCowValue::Breed},
    {"Vikt", {"Lev", "vikt"}, "999", MeasuredWidth, ColRight, TCowValue::LiveWeight},
    {"Levande vikt", {"Lev", "vikt"}, "999", MeasuredWidth, ColRight, TCowValue::LiveWeight},
    {"Hull", {"Hull"}, "9.99", MeasuredWidth, ColRight, TCowValue::BodyCondition},
    {"Hulldatum", {"Hull-", "datum"}, DateSample, MeasuredWidth, ColLeft, TCowValue::BodyConditionDate},
    {"Senaste kalvning", {"Senaste", "kalvning"}, DateSample, MeasuredWidth, ColLeft, TCowValue::LastCalving},
    {"Dagar efter kalvning", {"Dagar", "e klv"}, "999", MeasuredWidth, ColRight, TCowValue::DaysAfterCalving},
    {"Kalvningsnr", {"Kalvn", "nr"}, "99", MeasuredWidth, ColRight, TCowValue::CalvingNo},
    {"Senaste ins/bet", {"Senaste", "ins/bet"}, DateSample, MeasuredWidth, ColLeft, TCowValue::LastService},
    {"Antal ins/bet", {"Ins", "nr"}, "99", MeasuredWidth, ColRight, TCowValue::ServiceCount},
    {"Dräktighetsstatus", {"Dräkt", "status"}, "xXX xX", MeasuredWidth, ColLeft, TCowValue::PregnancyStatus},
    {"Beräknad kalvning", {"Beräknad", "kalvning"}, DateSample, MeasuredWidth, ColLeft, TCowValue::ExpectedCalving},
    {"Senaste brunst", {"Senaste", "brunst"}, DateSample, MeasuredWidth, ColLeft, TCowValue::LastHeat},
    {"Trolig brunst", {"Trolig", "brunst"}, DateSample, MeasuredWidth, ColLeft, TCowValue::ProbableHeat},
    {"Brunstcykel", {nullptr, "  dagar"}, "999", MeasuredWidth, ColRight, TCowValue::HeatCycle},
    {"Sinläggningsdatum", {"Sinläggn", "datum"}, DateSample, MeasuredWidth, ColLeft, TCowValue::DryOffDate},
    {"Sintidsbehandlad", {"Sint", "beh"}, "Ja", MeasuredWidth, ColLeft, TCowValue::DryTreated},
    {"Utslagen", {"Utsl"}, "Ja", MeasuredWidth, ColLeft, TCowValue::Culled},
    {"Utgångsdatum", {"Utgångs", "datum"}, DateSample, MeasuredWidth, ColLeft, TCowValue::ExitDate},
    {"Inköpsdatum", {"Inköps", "datum"}, DateSample, MeasuredWidth, ColLeft, TCowValue::PurchaseDate},
    {"Födelsedatum", {"Födelse", "datum"}, DateSample, MeasuredWidth, ColLeft, TCowValue::BirthDate},
    {"Födelseidentitet", {"Födelseidentitet"}, IdentitySample, MeasuredWidth, ColLeft, TCowValue::BirthId},
    {"Födelseår", {"Föd", "år"}, "99", MeasuredWidth, ColRight, TCowValue::BirthYear},
    {"Kön", {"Kön"}, "9", MeasuredWidth, ColRight, TCowValue::Sex},
    {"Index", {"Index"}, "H 999", MeasuredWidth, ColRight, TCowValue::Index},
    {"NTM", {"NTM"}, "999", MeasuredWidth, ColRight, TCowValue::Ntm},
    {"Mor", {"Mor"}, IdentitySample, MeasuredWidth, ColLeft, TCowValue::Dam},
    {"Far", {"Far"}, IdentitySample, MeasuredWidth, ColLeft, TCowValue::Sire},
    {"Morfar", {"Morfar"}, IdentitySample, MeasuredWidth, ColLeft, TCowValue::DamSire},
    {"Namn", {"Namn"}, "AbCdEfGhIjKl", MeasuredWidth, ColLeft, TCowValue::Name},
    {"Användning", {"Anv"}, "Slakt", MeasuredWidth, ColLeft, TCowValue::Use},
    {"Beräknad första ins", {"Beräknad", "1:a ins"}, DateSample, MeasuredWidth, ColLeft, TCowValue::FirstService},
    {"Provkoppsnummer", {"Prov", "kopp"}, "", 16, ColRight, TCowValue::Empty},
    {"Morgonmjölk", {"Morgon", "mjölk"}, "", 16, ColRight, TCowValue::Empty},
    {"Kvällsmjölk", {"Kvälls", "mjölk"}, "", 16, ColRight, TCowValue::Empty},
};

// "Ålder" by group: years, months and days in the cow lists, months and days for young stock.
const TCowEntry AgeOfCows{"Ålder", {"Ålder", "år/mån/d"}, "99/99/99", MeasuredWidth, ColRight, TCowValue::Age};
// Only the heading and the sample depend on the group. The form of the age itself is chosen for
// each animal in AgeText.
const TCowEntry AgeOfYoungStock{"Ålder", {"Ålder", "mån/d"}, "9999/99", MeasuredWidth, ColRight, TCowValue::Age};
// "Tom kolumn" n: narrow in the test-milking lists, wide in the notes lists.
const TCowEntry NarrowBlank{"Tom kolumn", {}, "", 8, ColRight, TCowValue::Empty};
// Twice the width of the narrow one, and equal to the other fixed-width blank columns of the
// master table.
const TCowEntry WideBlank{"Tom kolumn", {}, "", 16, ColRight, TCowValue::Empty};
// A shared marker without headings or sample of its own: entry() returns it for a slot in use, and
// DefineColumn then takes the headings, width and justification from that slot.
const TCowEntry OptionalColumn{"", {}, "", MeasuredWidth, ColLeft, TCowValue::Optional};

// The test columns of the test-milking lists and what their dates and days differ in.
const TCowEntry TestColumns[] = {
    {"Föregående hull", {"Föreg", "hull"}, "9.99", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::BodyCondition, TTestFormat::Condition},
    {"Senaste hull", {"Sen", "hull"}, "9.99", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::BodyCondition, TTestFormat::Condition},
    {"Senaste avk kg Mjölk", {"Sen", "avk", "kg"}, "99.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Milk, TTestFormat::OneDecimal, TSummed::Value, TSumRule::Total},
    {"Senaste fett %", {"Sen", "fett", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Fat, TTestFormat::OneDecimal, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Senaste protein %", {"Sen", "prot", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Protein, TTestFormat::OneDecimal, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Senaste ureahalt", {"Sen", "urea", "mmol/l"}, "9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Urea, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerUrea},
    {"Senaste korrigerade celler", {"Sen", "korr", "celler"}, "9999", MeasuredWidth, ColRight, TCowValue::Test,
     TTestSource::Latest, TTestField::CellsCorrected, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Senaste okorrigerade celler", {"Sen", "okorr", "celler"}, "9999", MeasuredWidth, ColRight, TCowValue::Test,
     TTestSource::Latest, TTestField::Cells, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Senaste juverhälsoklass", {"Sen", "juverh", "klass"}, "9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Udder, TTestFormat::Whole},
    {"Senaste avk kg ECM", {"Sen", "ECM", "kg"}, "99", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Latest,
     TTestField::Ecm, TTestFormat::NoDecimals, TSummed::Value, TSumRule::Total},
    {"Aktuell utfodr avkastning", {"UtfAvk", "ECM", "kg"}, "99.9", MeasuredWidth, ColRight, TCowValue::FeedYield},
    {"Föregående avk kg Mjölk", {"Föreg", "avk", "kg"}, "99.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::Milk, TTestFormat::OneDecimal, TSummed::Value, TSumRule::Total},
    {"Föregående fett %", {"Föreg", "fett", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::Fat, TTestFormat::OneDecimal, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Föregående protein %", {"Föreg", "prot", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::Protein, TTestFormat::OneDecimal, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Föregående ureahalt", {"Föreg", "urea", "mmol/l"}, "99", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::Urea, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerUrea},
    {"Föregående korrigerade celler", {"Föreg", "korr", "celler"}, "9999", MeasuredWidth, ColRight, TCowValue::Test,
     TTestSource::Previous, TTestField::CellsCorrected, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Föregående okorrigerade celler", {"Föreg", "okorr", "celler"}, "9999", MeasuredWidth, ColRight, TCowValue::Test,
     TTestSource::Previous, TTestField::Cells, TTestFormat::Whole, TSummed::TimesMilk, TSumRule::PerMilk},
    {"Föregående juverhälsoklass", {"Föreg", "juverh", "klass"}, "9", MeasuredWidth, ColRight, TCowValue::Test,
     TTestSource::Previous, TTestField::Udder, TTestFormat::Whole},
    {"Föregående avk kg ECM", {"Föreg", "ECM", "kg"}, "99", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Previous,
     TTestField::Ecm, TTestFormat::NoDecimals, TSummed::Value, TSumRule::Total},
    {"Senaste 12 månader kg Mjölk", {"S12", "Mjölk", "kg"}, "99999", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Year,
     TTestField::Milk, TTestFormat::NoDecimals},
    {"Senaste 12 månader fett %", {"S12", "fett", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Year,
     TTestField::Fat, TTestFormat::OneDecimal},
    {"Senaste 12 månader protein %", {"S12", "prot", "%"}, "9.9", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Year,
     TTestField::Protein, TTestFormat::OneDecimal},
    {"Senaste 12 månader kg ECM", {"S12", "ECM", "kg"}, "99999", MeasuredWidth, ColRight, TCowValue::Test, TTestSource::Year,
     TTestField::Ecm, TTestFormat::NoDecimals},
};

// In the test-milking lists the dates of these columns stand to the right and the days
// after calving have three heading lines.
const TCowEntry DaysAfterCalvingThreeLines{"Dagar efter kalvning", {"Dagar", "efter", "kalvn"}, "999", MeasuredWidth, ColRight,
                                        TCowValue::DaysAfterCalving};
// These captions are also in MasterColumns with left justification, so this table has to be
// searched before that one.
const TCowEntry RightDates[] = {
    {"Senaste kalvning", {"Senaste", "kalvning"}, DateSample, MeasuredWidth, ColRight, TCowValue::LastCalving},
    {"Senaste ins/bet", {"Senaste", "ins/bet"}, DateSample, MeasuredWidth, ColRight, TCowValue::LastService},
    {"Beräknad kalvning", {"Beräknad", "kalvning"}, DateSample, MeasuredWidth, ColRight, TCowValue::ExpectedCalving},
    {"Utgångsdatum", {"Utgångs", "datum"}, DateSample, MeasuredWidth, ColRight, TCowValue::ExitDate},
};

// Takes the array by reference so that its length comes from the type; a table can grow without a
// count to keep up to date.
template <size_t N>
const TCowEntry *findCaption(const TCowEntry (&table)[N], const QString &caption)
{
    // The first match wins, so a second row with the same caption in one table would never be
    // reached.
    for (const TCowEntry &entry : table)
        if (caption == QString::fromUtf8(entry.Caption))
            return &entry;
    // A caption not found is no error here; the caller may go on to the next table.
    return nullptr;
}

// The entry of a caption in a report.
const TCowEntry *entryOfCaption(int group, int report, const QString &caption)
{
    // Reports 1 and 3 of the cow lists are the test-milking lists; the other reports skip the
    // special tables below.
    const bool testMilking = group == rgCowLists && (report == 1 || report == 3);
    // The age and blank columns are settled first because they depend on the report and have no
    // row in the tables searched below.
    if (caption == QStringLiteral("Ålder"))
        return group == rgYoungStock ? &AgeOfYoungStock : &AgeOfCows;
    // Compared by its start because the caption ends with a number, so that "Tom kolumn 1" and
    // "Tom kolumn 2" share one entry.
    if (caption.startsWith(QStringLiteral("Tom kolumn")))
        return testMilking ? &NarrowBlank : &WideBlank;
    // The special forms go before the master table, which holds "Dagar efter kalvning" and the
    // date columns under the same captions. In the other lists a test caption finds nothing and
    // its column stays undefined.
    if (testMilking) {
        if (caption == QString::fromUtf8(DaysAfterCalvingThreeLines.Caption))
            return &DaysAfterCalvingThreeLines;
        if (const TCowEntry *entry = findCaption(RightDates, caption))
            return entry;
        if (const TCowEntry *entry = findCaption(TestColumns, caption))
            return entry;
    }
    // May be null for an unknown caption; the column then has no parts and adds nothing to a row.
    return findCaption(MasterColumns, caption);
}

// A whole number, 0 printed.
QString shownWithZero(const TNumber &n) { return n ? QString::number(Int(n)) : QString(); }
// A whole number, 0 left empty.
QString zeroLeftEmpty(const TNumber &n) { return n && Int(n) != 0 ? QString::number(Int(n)) : QString(); }

// Passes a missing number on as missing, so that the caller can tell "not measured" from a
// measured 0.
TNumber testValue(const TTestRow &row, TTestField field)
{
    switch (field) {
    case TTestField::BodyCondition: return row.KDHULL;
    case TTestField::Milk: return row.VIKGMJK;
    case TTestField::Fat: return row.PCFETT;
    case TTestField::Protein: return row.PCPROT;
    case TTestField::Urea: return row.UREA;
    case TTestField::CellsCorrected: return row.ANCELLKORR;
    case TTestField::Cells: return row.ANCELL;
    case TTestField::Udder: return row.KDJUVKLASS;
    case TTestField::Ecm: return row.VIKGECM;
    default: return std::nullopt;
    }
}

// The yearly row names its milk and ECM fields differently from a test row, which is why it needs
// its own mapping.
TNumber yearValue(const TYearRow &row, TTestField field)
{
    switch (field) {
    case TTestField::Milk: return row.VIDKGMJ;
    case TTestField::Fat: return row.PCFETT;
    case TTestField::Protein: return row.PCPROT;
    case TTestField::Ecm: return row.VIDKGECM;
    default: return std::nullopt;
    }
}

// Expects a value that is present; AppendCellValue leaves the cell empty before it gets here when
// there is none.
QString testText(double value, TTestFormat format)
{
    switch (format) {
    case TTestFormat::OneDecimal: return SwedishFormat::Number(value, 1);
    // A score of 0 or below leaves the cell empty, whereas the other numeric formats print a 0.
    case TTestFormat::Condition: return value > 0 ? SwedishFormat::Number(value, 2) : QString();
    case TTestFormat::NoDecimals: return SwedishFormat::Number(value, 0);
    // Rounds halves away from zero, so 2.5 becomes 3.
    case TTestFormat::Whole: return QString::number(std::lround(value));
    default: return QString();
    }
}

// The value of an optional column: a date, "Ja", a number by the slot's decimals or the text.
QString optionalText(const TValfriSlot &slot, const QString &stored)
{
    // Blank text gives an empty cell whatever the kind, so the cases below need not deal with it.
    if (stored.trimmed().isEmpty())
        return QString();
    // Kind 1 is a date, 2 a yes mark, 3 a number; other kinds print the stored text as it is,
    // untrimmed.
    switch (slot.Kind) {
    case 1:
        try {
            // A stored text that cannot be read as a date costs only this cell and does not stop
            // the list.
            return DateToShortText(TextToDate(stored.trimmed()));
        } catch (const std::exception &) {
            return QString();
        }
    // Only exactly "T" gives "Ja"; other text, even "T" with a space after it, leaves the cell
    // empty.
    case 2: return stored == QStringLiteral("T") ? QStringLiteral("Ja") : QString();
    case 3: {
        double value = 0;
        // Text that is not a number is dropped, not printed as it stands.
        if (!SwedishFormat::ParseNumber(stored, value))
            return QString();
        // Negative decimals mean that the slot sets no fixed number of them, so the value decides,
        // up to the limit of 10.
        if (slot.Decimals < 0)
            return SwedishFormat::NumberTrimmed(value, 10);
        // At most three decimals are printed: a slot set to 5 prints 3.
        return slot.Decimals == 0 ? FormatDecimals(value, 0) : SwedishFormat::Number(value, qMin<int>(slot.Decimals, 3));
    }
    default: return stored;
    }
}

} // namespace

// ---- Value rules ----------------------------------------------------------------------------

const TColumnPart &CycleNumberPart()
{
    // Built at the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const TColumnPart part{{QStringLiteral("Brunstcykel"), QStringLiteral("nr"), QString()},
                                  QStringLiteral("99"), -1, ColRight};
    return part;
}

QString BodyConditionText(const TNumber &score)
{
    // A missing score and a score of 0 look the same in the list: both leave the cell empty.
    return Num(score) > 0 ? SwedishFormat::Number(*score, 2) : QString();
}

// Only the previous date may be missing, and is then given as "saknas"; the latest is formatted
// without a check, so the caller should have one.
QString TestDatesLine(const QDate &latest, const QDate &previous)
{
    return QStringLiteral("Senaste provning ") + DateToShortText(latest) + QStringLiteral("  Föregående provning ")
           + (previous.isValid() ? DateToShortText(previous) : QStringLiteral("saknas"));
}

QString CalvingNumberText(const TReportAnimal &animal)
{
    // An animal without calvings shows "kv" where others show their calving number.
    return Int(animal.ANLAKT) != 0 ? NumberText(animal.ANLAKT) : QStringLiteral("kv");
}

// Gathers the animal's fields into a basis and leaves the date to the shared calving rule. The
// result may be invalid, meaning that no calving is expected. DABERKALV is not read, so a stored
// date does not affect the answer.
QDate ExpectedCalvingOf(const TReportAnimal &animal, const TIndDataDM *indData, const QDate &today, QDate *usedService)
{
    TCalvingBasis basis;
    basis.AnimalId = animal.IDFODID;
    // The second breed number serves as fallback when the first is 0 or missing.
    basis.Breed = NonZeroOr(Int(animal.KDRAS1), Int(animal.KDRAS2));
    basis.ServiceDate = animal.DAINSBET;
    // No calving yet, the same limit that AgeText uses to choose its form.
    basis.Heifer = Num(animal.ANLAKT) < 1;
    basis.CalvingDate = animal.DAKALV;
    basis.Status = Int(animal.KDDRSTAT);
    basis.ServiceCount = Int(animal.ANINSBET);
    QDate used;
    // Without the data module the rule works from the basis alone, with an empty date in place of
    // what the module would supply.
    const QDate expected = indData ? indData->GetExpectedCalvingEx(basis, used, today)
                                   : ExpectedCalvingFromBasis(basis, QDate(), used, today);
    // Written even when no calving is expected, so callers should look at the returned date before
    // they rely on the service date.
    if (usedService)
        *usedService = used;
    return expected;
}

QDate PregnancyServiceOf(const TReportAnimal &animal, const TIndDataDM *indData, const QDate &today)
{
    QDate used;
    // The condition runs before the result is chosen, so used is already filled in when it is
    // read.
    return ExpectedCalvingOf(animal, indData, today, &used).isValid() ? used : QDate();
}

// Changes the animal passed in. The service date it stores in DADRGIVINS is what
// IsServiceStruckOut later compares with the last service, so the strike-out depends on this
// having run.
QDate SetExpectedCalvingFields(TReportAnimal &animal, const TIndDataDM *indData, const QDate &today)
{
    QDate service;
    const QDate expected = ExpectedCalvingOf(animal, indData, today, &service);
    // Without an expected calving both fields keep the values they had; they are not cleared.
    if (expected.isValid()) {
        animal.DABERKALV = expected;
        animal.DADRGIVINS = service;
    }
    return expected;
}

QString ProbableHeatText(const TReportAnimal &animal, int cycle, const QDate &today)
{
    // A pregnant animal has no next heat to foresee, and a cycle below 1 must stop here because it
    // is the divisor further down.
    if (IsDrStatus(Int(animal.KDDRSTAT)) || cycle < 1)
        return QString();
    QDate base;
    // Counts from the later of last service and last heat; on the same day the service is taken.
    if (DateDayNumber(animal.DAINSBET) >= DateDayNumber(animal.DABRUNST))
        base = animal.DAINSBET;
    else
        base = animal.DABRUNST;
    // Reached with an invalid date when the animal has neither a service nor a heat on record.
    if (!base.isValid())
        return QString();
    // Whole cycles passed, plus one, gives the first heat after today. With a base of 10 January,
    // a cycle of 21 and today 15 February, 36 / 21 + 1 = 2, so the heat falls 42 days after the
    // base, on 21 February. When today is itself a cycle day the next one is shown: 42 / 21 + 1 =
    // 3.
    const qint64 n = base.daysTo(today) / cycle + 1;
    return DateToShortText(base.addDays(n * cycle));
}

// Gives the cycle length and the number of the cycle the animal is in, counted from 1. The two
// belong to the two parts of the "Brunstcykel" column.
std::array<QString, 2> HeatCycleTexts(const TReportAnimal &animal, int cycle, const QDate &today)
{
    // Two empty cells, not fewer, so that the columns after this one keep their places.
    if (FodIdSex(animal.IDFODID) != 2 || cycle < 1)
        return {};
    // The length is shown for a pregnant animal too; only the running number is left out.
    std::array<QString, 2> cells{QString::number(cycle), QString()};
    const bool pregnant = IsDrStatus(Int(animal.KDDRSTAT));
    if (DateDayNumber(animal.DAINSBET) >= DateDayNumber(animal.DABRUNST)) {
        // The date must be tested because an animal with neither date also lands here, the two day
        // numbers being equal. A service 30 days ago with a cycle of 21 gives 30 / 21 + 1 = 2.
        if (animal.DAINSBET.isValid() && !pregnant)
            cells[1] = QString::number(animal.DAINSBET.daysTo(today) / cycle + 1);
    } else if (!pregnant) {
        // Reached only when the last heat is later than the last service, so the heat starts the
        // count.
        cells[1] = QString::number(animal.DABRUNST.daysTo(today) / cycle + 1);
    }
    return cells;
}

// True when the pregnancy was reckoned from another service than the last one, which then did not
// lead to it.
bool IsServiceStruckOut(const TReportAnimal &animal)
{
    return animal.DADRGIVINS.isValid() && animal.DADRGIVINS != animal.DAINSBET;
}

quint8 LastServiceStyle(const TReportAnimal &animal)
{
    // The underline wins: a marked service date is not struck out even if the pregnancy comes from
    // an earlier service.
    if (animal.KDDAINS)
        return csUnderline;
    return IsServiceStruckOut(animal) ? csStrikeOut : 0;
}

// For lists whose columns are not defined by this table: the number of the service column comes
// from the caller, while the calving date is taken to be column 5.
quint8 EventListCellStyle(int number, const TReportAnimal &animal, int serviceColumn)
{
    // Tested first, so an animal with this code is in italics throughout and its dates get no
    // underline or strike-out.
    if (Int(animal.KDMAN) == 2)
        return csItalic;
    if (number == 5)
        return animal.KDDAKALV ? csUnderline : 0;
    return number == serviceColumn ? LastServiceStyle(animal) : 0;
}

// Tries three identities in order and uses the first with a number: IDSTAM with the breed, then
// IDTJC with IDKODNR, then the SE identity. A sire with none of them gives an empty text.
QString SireText(const TReportAnimal::TSire &sire)
{
    if (Num(sire.IDSTAM) >= 1) {
        // With KDRAS1 1, KDRAS2 2 and IDSTAM 345 the text is "1/2-345"; without KDRAS1 it is
        // "2-345".
        const QString breed = sire.KDRAS1 ? NumberText(sire.KDRAS1) + u'/' + NumberText(sire.KDRAS2) : NumberText(sire.KDRAS2);
        return breed + u'-' + NumberText(sire.IDSTAM);
    }
    if (Num(sire.IDTJC) >= 1)
        return NumberText(sire.IDTJC) + u'-' + NumberText(sire.IDKODNR);
    if (Num(sire.IDBES) > 0) {
        try {
            // Numbers that do not form a valid identity raise an exception, which is turned into
            // an empty cell so that the list goes on.
            return FormatSeId(Int(sire.IDFOR), Int(sire.IDBES), Int(sire.IDONR), true);
        } catch (const std::exception &) {
            return QString();
        }
    }
    return QString();
}

QString DamText(const TReportAnimal &animal)
{
    // Written as a negated comparison, so that whatever is not above 0 gives an empty text.
    if (!(Num(animal.MIDBES) > 0))
        return QString();
    return FodIdToSeId(FormatFodId(Int(animal.MIDFOR), Int(animal.MIDBES), Int(animal.MIDONR), Int(animal.MIDFAAR),
                                   FodIdSex(animal.IDFODID)));
}

QString AgeText(const TReportAnimal &animal, const QDate &today)
{
    // The age stops at the exit date for an animal that has left, and does not grow with each new
    // printing.
    const QDate end = animal.DAUTG.isValid() ? animal.DAUTG : today;
    // Chosen by calvings and not by report: an animal that has not calved gets months and days,
    // also in a cow list.
    return Num(animal.ANLAKT) < 1 ? AgeMonthsDaysText(0, animal.DAFOED, end)
                                  : AgeYearsMonthsDaysText(0, animal.DAFOED, end);
}

QString AnimalLabelText(const TReportAnimal &animal)
{
    // The space is there even when the animal has no marks, ahead of the number.
    return AnimalMarks(animal.KDAMKO, animal.KDUTSLAG) + u' ' + NumberText(animal.IDBONR);
}

// Decides whether a test enters the counts and the sums. CountTests and AppendCellValue both ask
// here, which keeps numerators and denominators over the same animals.
bool IsCountedTest(const TTestRow &row, const TReportAnimal &animal)
{
    // The code must be present and below 4 and the animal must not have KDAMKO set. Code 2 is also
    // left out at calving number 1, but counts from calving number 2 on.
    return row.KDAVKAST && Num(row.KDAVKAST) < 4 && !animal.KDAMKO
           && !(Int(animal.ANLAKT) == 1 && Int(row.KDAVKAST) == 2);
}

// To be called once per animal: a second call, for instance for another column block, would count
// the same tests again. Either test may be null.
void CountTests(const TReportAnimal &animal, const TTestRow *latest, const TTestRow *previous, TTestCounts &counts)
{
    if (latest && IsCountedTest(*latest, animal)) {
        ++counts.N;
        // The milk total is the divisor of the milk-weighted means in AppendSummary.
        counts.M += Num(latest->VIKGMJK);
        // Classes 0 to 2, 3 to 5 and 6 to 9 form three groups. A test with no class, or one
        // outside 0 to 9, still counts in N, so the groups may add up to less than N.
        if (latest->KDJUVKLASS) {
            const int udder = Int(latest->KDJUVKLASS);
            if (udder >= 0 && udder <= 2)
                ++counts.Udder[0];
            else if (udder >= 3 && udder <= 5)
                ++counts.Udder[1];
            else if (udder >= 6 && udder <= 9)
                ++counts.Udder[2];
        }
    }
    // Judged by the animal's present calving number, like the latest test; no udder groups are
    // kept for the previous one.
    if (previous && IsCountedTest(*previous, animal)) {
        ++counts.NPrevious;
        counts.MPrevious += Num(previous->VIKGMJK);
    }
}

// ---- The columns of a report ------------------------------------------------------------------

TCowListColumns::TCowListColumns(int group, int report, const TValfriDv *optional)
    : m_group(group), m_report(report), m_optional(optional), m_range(ReportColumnRange(group, report)),
      m_entries(MaxReportColumns, nullptr)
{
    // The entries are then all null, and each number behaves as a column that does not exist.
    if (!m_range.HasColumns)
        return;
    // The upper limit keeps a range that is too long from writing past the vector.
    for (int number = m_range.FixedFirst; number <= m_range.FixedLast && number < MaxReportColumns; ++number) {
        const QString caption = FixedColumnCaption(group, report, number);
        // A number without a caption stays null, so the numbering may have gaps.
        if (!IsMissingCaption(caption))
            m_entries[size_t(number)] = entryOfCaption(group, report, caption);
    }
}

// Gives the slot from 1, or 0 when the number is not an optional column in use, so the result also
// serves as a yes or no. With the first optional column at 40, number 42 is slot 3.
int TCowListColumns::optionalSlot(int number) const
{
    // A negative first number means that the report has no optional columns.
    if (!m_optional || m_range.OptionalFirst < 0 || number < m_range.OptionalFirst || number > m_range.OptionalLast)
        return 0;
    const int slot = number - m_range.OptionalFirst + 1;
    return m_optional->Slot(slot).InUse ? slot : 0;
}

// The single lookup behind the public methods; they all have to handle null, which means that the
// column is not defined.
const TCowListColumns::TEntry *TCowListColumns::entry(int number) const
{
    // Guards the index, so callers may pass a number out of range and get an undefined column.
    if (number < 0 || number >= MaxReportColumns)
        return nullptr;
    // Asked at each call and not stored by the constructor, so a slot's present state decides.
    if (optionalSlot(number))
        return &OptionalColumn;
    return m_entries[size_t(number)];
}

// Gives what the layout needs to place a column. An undefined number returns the default column
// without setting any part.
TListColumn TCowListColumns::DefineColumn(int number) const
{
    TListColumn listColumn;
    const TCowEntry *e = entry(number);
    if (!e)
        return listColumn;
    TColumnPart &part = listColumn.Parts[0];
    listColumn.PartCount = 1;
    if (e->Value == TCowValue::Optional) {
        // The slot cannot be 0 here, since entry() returns the optional entry only for a slot in
        // use; the same check proves that m_optional is not null.
        const TValfriSlot &slot = m_optional->Slot(optionalSlot(number));
        part.Headings = {slot.Heading1, slot.Heading2, QString()};
        // A run of the wide letter M reserves room for as many characters as the slot allows.
        part.Sample = RepeatChar(u'M', slot.Width);
        part.Justify = quint8(OptionalColumnJustify(slot.Kind));
        return listColumn;
    }
    part = ColumnPartOf(e->Headings, e->Sample, e->Justify, e->FixedWidth);
    // The second part gives the running number its own place beside the cycle length.
    if (e->Value == TCowValue::HeatCycle) {
        listColumn.Parts[1] = CycleNumberPart();
        listColumn.PartCount = 2;
    }
    return listColumn;
}

// The number of tab-led cells the column takes in a row. It must match what AppendCellValue
// writes, or the cells after it move to the wrong columns.
int TCowListColumns::PartCount(int number) const
{
    const TCowEntry *e = entry(number);
    return !e ? 0 : e->Value == TCowValue::HeatCycle ? 2 : 1;
}

// Adds a tab and the text for each part of the column. Sums may be null, and the row is then
// printed without being summed; a caller that prints a column again should pass null to avoid
// adding its values twice. The marked flag is only ever set, so the caller clears it.
void TCowListColumns::AppendCellValue(int number, const TCowRowData &data, QString &row, TColumnSums *sums,
                                      bool &marked) const
{
    const TCowEntry *e = entry(number);
    // Not even a tab is added, in step with a PartCount of 0.
    if (!e)
        return;
    // The animal must be there; the three test rows may be null.
    const TReportAnimal &a = *data.Animal;
    const int cycle = CycleLength(a);
    QString cell;
    switch (e->Value) {
    case TCowValue::Label:
        // This report shows the bare number, so marks are neither printed nor reported through the
        // flag.
        if (m_group == rgCowLists && m_report == 3) {
            cell = NumberText(a.IDBONR);
        } else {
            cell = AnimalLabelText(a);
            marked = marked || a.KDAMKO || a.KDUTSLAG;
        }
        break;
    case TCowValue::PlaceNo: cell = shownWithZero(a.PTSNR); break;
    case TCowValue::GroupNo: cell = zeroLeftEmpty(a.IDDJGRP); break;
    case TCowValue::Breed: cell = RasCrossText(Int(a.KDRAS1), Int(a.KDRAS2)); break;
    case TCowValue::LiveWeight: cell = shownWithZero(a.VILEVVIKT); break;
    case TCowValue::BodyCondition: cell = BodyConditionText(a.KDHULL); break;
    case TCowValue::BodyConditionDate: cell = DateToShortText(a.DAHULL); break;
    case TCowValue::LastCalving: cell = DateToShortText(a.DAKALV); break;
    case TCowValue::DaysAfterCalving:
        // Empty on the calving day itself and for a calving date in the future.
        if (a.DAKALV.isValid() && a.DAKALV.daysTo(data.Today) > 0)
            cell = QString::number(a.DAKALV.daysTo(data.Today));
        break;
    case TCowValue::CalvingNo: cell = CalvingNumberText(a); break;
    case TCowValue::LastService: cell = DateToShortText(a.DAINSBET); break;
    case TCowValue::ServiceCount: cell = NumberText(a.ANINSBET); break;
    case TCowValue::PregnancyStatus: cell = DrStatusText(Int(a.KDDRSTAT)); break;
    // Worked out anew for each row and not read from DABERKALV.
    case TCowValue::ExpectedCalving: cell = DateToShortText(ExpectedCalvingOf(a, data.IndData, data.Today)); break;
    case TCowValue::LastHeat: cell = DateToShortText(a.DABRUNST); break;
    case TCowValue::ProbableHeat: cell = ProbableHeatText(a, cycle, data.Today); break;
    case TCowValue::HeatCycle: {
        const std::array<QString, 2> cells = HeatCycleTexts(a, cycle, data.Today);
        // Writes both cells with their tabs and returns, since the common line at the end would
        // add a third cell.
        row += u'\t' + cells[0] + u'\t' + cells[1];
        return;
    }
    case TCowValue::DryOffDate: cell = DateToShortText(a.DASIN); break;
    case TCowValue::DryTreated: cell = YesText(a.KDSINBEH); break;
    case TCowValue::Culled: cell = YesText(a.KDUTSLAG); break;
    case TCowValue::ExitDate: cell = DateToShortText(a.DAUTG); break;
    case TCowValue::PurchaseDate: cell = DateToShortText(a.DAINK); break;
    case TCowValue::Age: cell = AgeText(a, data.Today); break;
    case TCowValue::BirthDate: cell = DateToShortText(a.DAFOED); break;
    case TCowValue::BirthId: cell = FodIdToSeId(a.IDFODID); break;
    case TCowValue::BirthYear:
        // Two digits with a leading zero, so year 7 prints as "07"; a negative year means that the
        // identity holds none.
        if (FodIdBirthYear(a.IDFODID) >= 0)
            cell = QStringLiteral("%1").arg(FodIdBirthYear(a.IDFODID), 2, 10, QLatin1Char('0'));
        break;
    case TCowValue::Sex:
        if (FodIdSex(a.IDFODID) >= 0)
            cell = QString::number(FodIdSex(a.IDFODID));
        break;
    case TCowValue::Index: cell = MjIndexText(a.KDMJKIND, Int(a.REMJKIND)); break;
    case TCowValue::Ntm: cell = shownWithZero(a.REKOINDEX); break;
    case TCowValue::Dam: cell = DamText(a); break;
    case TCowValue::Sire: cell = SireText(a.Sire); break;
    case TCowValue::DamSire: cell = SireText(a.DamSire); break;
    case TCowValue::Name: cell = a.BENAMN; break;
    case TCowValue::Use: cell = KalvAnvShortText(Int(a.KDANV)); break;
    case TCowValue::FirstService:
        // The age in months is turned into days from this animal's own birth date, because months
        // differ in length.
        if (FodIdSex(a.IDFODID) == 2 && a.KDUD && a.DAFOED.isValid())
            cell = DateToShortText(a.DAFOED.addDays(MonthsDaysToDays(data.ServiceAgeMonths, 0, a.DAFOED)));
        break;
    // Adds no text, but the tab at the end still holds the column's place.
    case TCowValue::Empty: break;
    case TCowValue::FeedYield: cell = QString::number(Int(a.UTFAVK)); break;
    case TCowValue::Test: {
        TNumber value;
        const TTestRow *testRow = e->Source == TTestSource::Latest     ? data.Latest
                                  : e->Source == TTestSource::Previous ? data.Previous
                                                                       : nullptr;
        if (testRow)
            value = testValue(*testRow, e->Field);
        else if (e->Source == TTestSource::Year && data.Year)
            value = yearValue(*data.Year, e->Field);
        // Leaves only the switch, so the missing value gives an empty cell and takes no part in
        // the sums.
        if (!value)
            break;
        cell = testText(*value, e->Format);
        // Only counted tests are summed, so that the sums agree with the counts and
        // milk the means are taken over.
        if (sums && e->Summed != TSummed::None && testRow && IsCountedTest(*testRow, a)) {
            // A yearly value never gets this far, since testRow is null for it.
            const double milk = Num(testRow ? testRow->VIKGMJK : TNumber());
            // Weighting by milk makes the mean that of the milk, not of the animals. With 30 kg at
            // 4.0 % and 20 kg at 5.0 % the sum is 120 + 100 = 220, which over 50 kg gives 4.4 and
            // not 4.5.
            sums->S[size_t(number)] += e->Summed == TSummed::Value ? *value : milk * *value;
            // Urea keeps its own milk total, holding only tests that have a urea value; M takes in
            // the milk of every counted test.
            if (e->Field == TTestField::Urea)
                (e->Source == TTestSource::Previous ? sums->UPrevious : sums->U) += milk;
        }
        break;
    }
    case TCowValue::Optional: {
        const int slot = optionalSlot(number);
        // Slots are numbered from 1 and the stored values from 0.
        cell = optionalText(m_optional->Slot(slot), a.VALFRIDV[size_t(slot - 1)]);
        break;
    }
    }
    // The tab goes before the text, so a row starts with one and an empty cell still takes its
    // place.
    row += u'\t' + cell;
}

// Returns one style and never a combination. It looks only at the animal, so the style is the same
// whatever text the cell holds.
quint8 TCowListColumns::SetCellStyle(int number, const TReportAnimal &animal) const
{
    const TCowEntry *e = entry(number);
    if (!e)
        return 0;
    // Comes before the column rules, so the whole row is in italics and no date in it is
    // underlined.
    if (Int(animal.KDMAN) == 2)
        return csItalic;
    switch (e->Value) {
    // The dates below are underlined when the code that belongs to each date is set.
    case TCowValue::LastCalving: return animal.KDDAKALV ? csUnderline : 0;
    case TCowValue::DryOffDate: return animal.KDDASIN ? csUnderline : 0;
    case TCowValue::ExitDate: return animal.KDDAUTG ? csUnderline : 0;
    case TCowValue::PurchaseDate: return animal.KDDAINK ? csUnderline : 0;
    case TCowValue::LastService: return LastServiceStyle(animal);
    default: return 0;
    }
}

// Lets a caller find out whether a column has anything to show in the summary rows before they are
// built.
bool TCowListColumns::HasSummaryRule(int number) const
{
    const TCowEntry *e = entry(number);
    return e && e->Sum != TSumRule::None;
}

// Adds this column's cells to both summary rows at once, so that they stay in step with each other
// and with the animal rows.
void TCowListColumns::AppendSummary(int number, const TColumnSums &sums, const TTestCounts &counts, QString &summa,
                                    QString &medel) const
{
    const TCowEntry *e = entry(number);
    const int parts = PartCount(number);
    // A column without a rule still needs a tab for each part: "Brunstcykel" takes two, or the
    // sums after it would stand one column too far left.
    if (!e || e->Sum == TSumRule::None) {
        for (int p = 0; p < parts; ++p) {
            summa += u'\t';
            medel += u'\t';
        }
        return;
    }
    // Chooses the divisors, so that sums of the previous test are never divided by counts of the
    // latest.
    const bool previous = e->Source == TTestSource::Previous;
    const double s = sums.S[size_t(number)];
    switch (e->Sum) {
    case TSumRule::Total:
        // Divided by 1 the ratio is the total itself, which gives it the same number format as the
        // mean below.
        AppendRatio(99, summa, true, false, s, 1);
        AppendRatio(99, medel, true, false, s, previous ? counts.NPrevious : counts.N);
        break;
    case TSumRule::PerMilk:
        // A sum of milk times percent means nothing by itself, so the "Summa:" cell is left empty.
        summa += u'\t';
        AppendRatio(99, medel, true, false, s, previous ? counts.MPrevious : counts.M);
        break;
    case TSumRule::PerUrea:
        summa += u'\t';
        // With 30 kg at 4 and 20 kg at 5, 220 / 50 = 4.4, which is shown as 4.
        AppendRatio(0, medel, true, false, s, previous ? sums.UPrevious : sums.U);
        break;
    case TSumRule::None: break;
    }
}

} // namespace Dravell
