/*
 * Holds the report names and column captions as tables in which the position is the number, and
 * answers questions about them by group and report. ReportColumnRange tells which numbers a report
 * uses, and FixedColumnCaption picks the caption routine for the same pair, so the two switches
 * must agree on which table belongs to which report. A number with no caption is answered with the
 * "Saknas #" text instead of an error. The two reset functions at the end stand apart and put a
 * form's column and style arrays back to their defaults.
 */
#include "ReportCatalog.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace Dravell {

namespace {

// A caption table: the caption of each number from 0, nullptr where a number has none.
using CaptionTable = std::initializer_list<const char *>;

// An initializer_list only refers to its elements. These lists may be kept and pointed to because
// they are declared at namespace scope, where the array behind them lives as long as the program;
// a list built inside a function and returned would dangle.
const CaptionTable ReportNames2 = {"Kokalender", "Provmjölkningslista", "Anteckningslista kor",
                                   "Utslagsmarkerade djur", "Individuella djuruppgifter",
                                   "Besättningens provmjölkningsresultat", "Besättningens anteckningar"};
// The positions matter beyond the names: ColumnNameObs gives reports 1 and 3 a caption of their
// own for column 39.
const CaptionTable ReportNames3 = {"Alla begärda händelser", "Kor för ins/bet", "Omseminering",
                                   "Dräktighetsundersökning", "Nedtrappning", "Sinläggning",
                                   "Tillvänjningsutfodring", "Kalvning"};
// ColumnNameStr chooses the caption of column 28 by these positions (1, 2, 5, 6 and 8), so a
// report inserted in the middle would move those captions to the wrong lists.
const CaptionTable ReportNames4 = {"Alla begärda störningar", "Celltal", "% celler till mjölken",
                                   "Kor med många ins/bet", "Kor med hög juverhälsoklass",
                                   "Kor med långa kalvningsintervall", "Kor som sjunkit mycket i avkastning",
                                   "Kor med hög eller låg ureahalt", "Kor med hög eller låg fett/protein kvot"};
// Both plans share the BelPlan captions and the same column range.
const CaptionTable ReportNames6 = {"Beläggningsplan", "Beläggningsplan - kompakt"};
// Reports 0 and 2 share the UdKal captions; 1, 3 and 4 each have a table of their own.
const CaptionTable ReportNames7 = {"Ungdjurskalender", "Anteckningslista", "Kvigor för ins/bet", "Slaktlista",
                                   "Kvigor för ins och seminerade kvigor"};

// The group numbers have gaps, 5 among them, so callers must be ready for nullptr.
const CaptionTable *reportNames(int group)
{
    switch (group) {
    case rgCowLists: return &ReportNames2;
    case rgObservations: return &ReportNames3;
    case rgDisturbances: return &ReportNames4;
    case rgOccupancyPlan: return &ReportNames6;
    case rgYoungStock: return &ReportNames7;
    default: return nullptr;
    }
}

// Since column numbers are stored in dv_rappdef, inserting or removing an entry changes what saved
// layouts mean. The nullptr at 3 holds a number open so that the captions after it keep theirs.
// The last number is 32, which puts the optional columns at 33 to 42; lengthening the table moves
// them as well.
const CaptionTable KoKal = {
    "Löpnr", "Plats nr", "Grupp nr", nullptr, "Ras nr", "Vikt", "Hull", "Hulldatum", "Senaste kalvning",
    "Dagar efter kalvning", "Kalvningsnr", "Senaste ins/bet", "Antal ins/bet", "Dräktighetsstatus",
    "Beräknad kalvning", "Senaste brunst", "Trolig brunst", "Brunstcykel", "Sinläggningsdatum",
    "Sintidsbehandlad", "Utslagen", "Utgångsdatum", "Inköpsdatum", "Ålder", "Födelsedatum", "Födelseidentitet",
    "Födelseår", "Index", "NTM", "Mor", "Far", "Morfar", "Namn"};

// Serves reports 1 and 3 of the cow lists. The four "Tom kolumn" entries are ordinary fixed
// columns, 49 to 52, and the optional ones follow at 53 to 62.
const CaptionTable PmList = {
    "Löpnr", "Plats nr", "Grupp nr", nullptr, "Ras nr", "Levande vikt", "Hull", "Hulldatum", "Föregående hull",
    "Senaste hull", "Senaste kalvning", "Dagar efter kalvning", "Kalvningsnr", "Beräknad kalvning",
    "Senaste avk kg Mjölk", "Senaste fett %", "Senaste protein %", "Senaste ureahalt",
    "Senaste korrigerade celler", "Senaste okorrigerade celler", "Senaste juverhälsoklass", "Senaste avk kg ECM",
    "Aktuell utfodr avkastning", "Föregående avk kg Mjölk", "Föregående fett %", "Föregående protein %",
    "Föregående ureahalt", "Föregående korrigerade celler", "Föregående okorrigerade celler",
    "Föregående juverhälsoklass", "Föregående avk kg ECM", "Senaste ins/bet", "Senaste brunst",
    "Dräktighetsstatus", "Utgångsdatum", "Ålder", "Födelsedatum", "Födelseidentitet", "Födelseår", "Index", "NTM",
    "Mor", "Far", "Morfar", "Namn", "Senaste 12 månader kg Mjölk", "Senaste 12 månader fett %",
    "Senaste 12 månader protein %", "Senaste 12 månader kg ECM", "Tom kolumn 1", "Tom kolumn 2", "Tom kolumn 3",
    "Tom kolumn 4"};

// Agrees with KoKal for numbers 0 to 22 and then parts from it: "Ålder" is 23 there but 26 here. A
// column number therefore has meaning only together with its report.
const CaptionTable KoAnt = {
    "Löpnr", "Plats nr", "Grupp nr", nullptr, "Ras nr", "Vikt", "Hull", "Hulldatum", "Senaste kalvning",
    "Dagar efter kalvning", "Kalvningsnr", "Senaste ins/bet", "Antal ins/bet", "Dräktighetsstatus",
    "Beräknad kalvning", "Senaste brunst", "Trolig brunst", "Brunstcykel", "Sinläggningsdatum",
    "Sintidsbehandlad", "Utslagen", "Utgångsdatum", "Inköpsdatum", "Provkoppsnummer", "Morgonmjölk", "Kvällsmjölk",
    "Ålder", "Födelsedatum", "Födelseidentitet", "Födelseår", "Index", "NTM", "Mor", "Far", "Morfar", "Namn",
    "Tom kolumn 1", "Tom kolumn 2", "Tom kolumn 3", "Tom kolumn 4", "Tom kolumn 5", "Tom kolumn 6",
    "Tom kolumn 7", "Tom kolumn 8", "Tom kolumn 9", "Tom kolumn 10", "Tom kolumn 11"};

// Columns 0-38 of the observation lists; 39 depends on the report.
const CaptionTable Obs = {
    "Löpnr", "Plats nr", "Hull", "Hulldatum", "Kalvningsnr", "Senaste kalvning", "Beräknad kalvning",
    "Dagar till kalvning", "Dagar efter kalvning", "Beräknad tillvänjning", "Dagar till tillvänjning",
    "Beräknad nedtrappning", "Dagar till nedtrappning", "Beräknad sinläggning", "Dagar till sinläggning",
    "Sintidsbehandlad", "Senaste brunst", "Trolig brunst", "Brunstcykel", "Senaste ins/bet",
    "Dagar efter senaste ins", "Antal ins/bet", "Dräktighetsstatus", "Senaste avk kg Mjölk", "Senaste fett %",
    "Senaste protein %", "Senaste ureahalt", "Senaste korrigerade celler", "Senaste okorrigerade celler",
    "Senaste juverhälsoklass", "Senaste avk kg ECM", "Föregående avk kg Mjölk", "Föregående fett %",
    "Föregående protein %", "Föregående ureahalt", "Föregående korrigerade celler",
    "Föregående okorrigerade celler", "Föregående juverhälsoklass", "Föregående avk kg ECM"};

// Columns 0-27 of the disturbance lists; 28 depends on the report.
const CaptionTable Str = {
    "Löpnr", "Plats nr", "Hull", "Hulldatum", "Kalvningsnr", "Senaste kalvning", "Dagar efter kalvning",
    "Beräknad kalvning", "Sintidsbehandlad", "Senaste ins/bet", "Antal ins/bet", "Dräktighetsstatus",
    "Senaste avk kg Mjölk", "Senaste fett %", "Senaste protein %", "Senaste ureahalt",
    "Senaste korrigerade celler", "Senaste okorrigerade celler", "Senaste juverhälsoklass", "Senaste avk kg ECM",
    "Föregående avk kg Mjölk", "Föregående fett %", "Föregående protein %", "Föregående ureahalt",
    "Föregående korrigerade celler", "Föregående okorrigerade celler", "Föregående juverhälsoklass",
    "Föregående avk kg ECM"};

// Number 0 is unused and the range starts at 1. StoresRowsOneLower tells that the stored rows lie
// one below these numbers, so column 1 is kept as row 0.
const CaptionTable BelPlan = {
    nullptr, "Summa mjölkande", "Summa sinlagda", "Summa kalvande", "Summa kalvande kor", "Summa kalvande kvigor",
    "Summa dräktiga kvigor", "Summa ins/bet", "Summa ins/bet kvigor", "Summa ej ins/bet kvigor", "Summa utslagna",
    "Platser mjölkande", "Platser sinlagda", "Platser kalvande", "Platser dräktiga kvigor",
    "Platser ins/bet kvigor", "Platser ej ins/bet kvigor", "Överbeläggning mjölkande", "Överbeläggning sinlagda",
    "Överbeläggning kalvande", "Överbeläggning dräktiga kvigor", "Överbeläggning ins/bet kvigor",
    "Överbeläggning ej ins/bet kvigor", "Djurrader"};

// The last number is 24, so the optional columns are 25 to 34.
const CaptionTable UdKal = {
    "Löpnr", "Plats nr", "Grupp nr", "Ålder", "Födelsedatum", "Ras nr", "Användning", "Vikt", "Hull", "Hulldatum",
    "Beräknad första ins", "Senaste brunst", "Trolig brunst", "Brunstcykel", "Utgångsdatum", "Inköpsdatum",
    "Födelseidentitet", "Födelseår", "Kön", "Index", "NTM", "Mor", "Far", "Morfar", "Namn"};

// Numbers 0 to 24 mean the same as in UdKal, but 25 to 35 are "Tom kolumn" entries here, where
// UdKal has its optional columns. The optional columns of this table are 36 to 45.
const CaptionTable UdAnt = {
    "Löpnr", "Plats nr", "Gruppnr", "Ålder", "Födelsedatum", "Ras nr", "Användning", "Vikt", "Hull", "Hulldatum",
    "Beräknad första ins", "Senaste brunst", "Trolig brunst", "Brunstcykel", "Utgångsdatum", "Inköpsdatum",
    "Födelseidentitet", "Födelseår", "Kön", "Index", "NTM", "Mor", "Far", "Morfar", "Namn", "Tom kolumn 1",
    "Tom kolumn 2", "Tom kolumn 3", "Tom kolumn 4", "Tom kolumn 5", "Tom kolumn 6", "Tom kolumn 7",
    "Tom kolumn 8", "Tom kolumn 9", "Tom kolumn 10", "Tom kolumn 11"};

// Leaves out the insemination and heat columns, so from number 10 on it no longer matches UdKal:
// 10 is "Inköpsdatum" here, which is 15 there.
const CaptionTable Slakt = {
    "Löpnr", "Plats nr", "Grupp nr", "Ålder", "Födelsedatum", "Ras nr", "Användning", "Vikt", "Hull", "Hulldatum",
    "Inköpsdatum", "Födelseidentitet", "Födelseår", "Kön", "Index", "NTM", "Mor", "Far", "Morfar", "Namn"};

// Matches UdKal up to number 10; the insemination and calving columns that follow push the rest
// back, so "Namn" is 28 instead of 24.
const CaptionTable KvIns = {
    "Löpnr", "Plats nr", "Grupp nr", "Ålder", "Födelsedatum", "Ras nr", "Användning", "Vikt", "Hull", "Hulldatum",
    "Beräknad första ins", "Senaste ins/bet", "Antal ins/bet", "Dräktighetsstatus", "Beräknad kalvning",
    "Senaste brunst", "Trolig brunst", "Brunstcykel", "Utgångsdatum", "Inköpsdatum", "Födelseidentitet",
    "Födelseår", "Kön", "Index", "NTM", "Mor", "Far", "Morfar", "Namn"};

QString lookUp(const CaptionTable &table, int number)
{
    // The bounds are tested before the element is read, because an initializer_list does not check
    // them. A number inside the table with a nullptr falls through to the same answer as one
    // outside it, so KoKal gives "Saknas #3" for 3.
    if (number >= 0 && number < int(table.size()))
        if (const char *caption = table.begin()[number])
            return QString::fromUtf8(caption);
    return MissingColumnCaption(number);
}

// The highest valid number, not the count: 33 captions give 32.
int lastNumber(const CaptionTable &table) { return int(table.size()) - 1; }

} // namespace

// Taken from the name table, so adding a name also widens the report numbers that
// ReportColumnRange accepts for observations and disturbances.
int ReportCount(int group)
{
    const CaptionTable *names = reportNames(group);
    return names ? int(names->size()) : 0;
}

QString GetReportName(int group, int index)
{
    const CaptionTable *names = reportNames(group);
    // An unknown pair gives an empty text, unlike a missing column, whose caption is never empty.
    if (!names || index < 0 || index >= int(names->size()))
        return QString();
    // The captions contain å, ä and ö and are decoded as UTF-8, so the source text has to be
    // compiled with that encoding.
    return QString::fromUtf8(names->begin()[index]);
}

// IsMissingCaption recognises the result by this same prefix, so the two texts must be changed
// together.
QString MissingColumnCaption(int number) { return QStringLiteral("Saknas #") + QString::number(number); }

void ColumnNameKoKal(int number, QString &text) { text = lookUp(KoKal, number); }
void ColumnNamePmList(int number, QString &text) { text = lookUp(PmList, number); }
void ColumnNameKoAnt(int number, QString &text) { text = lookUp(KoAnt, number); }

void ColumnNameObs(int number, int report, QString &text)
{
    // Column 39 lies just past the end of Obs. For reports other than 1 and 3 the lookup therefore
    // fails and gives "Saknas #39", which marks it as no column.
    if (number == 39 && report == 1)
        text = QStringLiteral("Beräknad första ins/bet");
    else if (number == 39 && report == 3)
        text = QStringLiteral("Beräknad dräktighetsundersökning");
    else
        text = lookUp(Obs, number);
}

void ColumnNameStr(int number, int report, QString &text)
{
    // Numbers other than 28 mean the same in all disturbance lists; only 28, one past the end of
    // Str, depends on the report.
    if (number != 28) {
        text = lookUp(Str, number);
        return;
    }
    switch (report) {
    case 1:
    case 2: text = QStringLiteral("% celler i mjölk"); break;
    case 5: text = QStringLiteral("Kalvningsintervall"); break;
    case 6: text = QStringLiteral("Avkastningssänkning i %"); break;
    case 8: text = QStringLiteral("Fett/protein kvot"); break;
    // Covers the combined list 0 and the lists 3, 4 and 7, which have no extra column.
    default: text = MissingColumnCaption(number); break;
    }
}

void ColumnNameBelPlan(int number, QString &text) { text = lookUp(BelPlan, number); }
void ColumnNameUdKal(int number, QString &text) { text = lookUp(UdKal, number); }
void ColumnNameUdAnt(int number, QString &text) { text = lookUp(UdAnt, number); }
void ColumnNameSlakt(int number, QString &text) { text = lookUp(Slakt, number); }
void ColumnNameKvIns(int number, QString &text) { text = lookUp(KvIns, number); }

TReportColumnRange ReportColumnRange(int group, int report)
{
    // Fixed columns to the last number of the report's table; its optional columns follow.
    const auto range = [](int first, int last, bool optional) {
        // Starts from the defaults, so a range without optional columns keeps -1 in both optional
        // fields.
        TReportColumnRange r;
        r.HasColumns = true;
        r.FixedFirst = first;
        r.FixedLast = last;
        if (optional) {
            // The optional columns follow directly after the fixed ones: with a last number of 19,
            // as for Slakt, they are 20 to 29.
            r.OptionalFirst = last + 1;
            r.OptionalLast = last + 10;
        }
        return r;
    };
    switch (group) {
    case rgCowLists:
        switch (report) {
        case 0: return range(0, lastNumber(KoKal), true);
        case 1:
        case 3: return range(0, lastNumber(PmList), true);
        case 2: return range(0, lastNumber(KoAnt), true);
        default: return {};
        }
    case rgObservations:
        // The range reaches 39 for all the observation lists although only two of them have a
        // caption there; code that walks the range has to skip numbers whose caption is missing.
        // Column 28 of the disturbances works the same way.
        return report >= 0 && report < ReportCount(group) ? range(0, 39, false) : TReportColumnRange{};
    case rgDisturbances:
        return report >= 0 && report < ReportCount(group) ? range(0, 28, false) : TReportColumnRange{};
    case rgOccupancyPlan:
        // Starts at 1 because number 0 of BelPlan has no caption.
        return report == 0 || report == 1 ? range(1, lastNumber(BelPlan), false) : TReportColumnRange{};
    case rgYoungStock:
        switch (report) {
        case 0:
        case 2: return range(0, lastNumber(UdKal), true);
        case 1: return range(0, lastNumber(UdAnt), true);
        case 3: return range(0, lastNumber(Slakt), true);
        case 4: return range(0, lastNumber(KvIns), true);
        default: return {};
        }
    // The default range has HasColumns off and runs from 0 to -1, so a loop over it does nothing.
    default: return {};
    }
}

QString FixedColumnCaption(int group, int report, int number)
{
    // Set first so that a group or report none of the branches handles still returns the missing
    // caption.
    QString text = MissingColumnCaption(number);
    switch (group) {
    case rgCowLists:
        if (report == 0)
            ColumnNameKoKal(number, text);
        else if (report == 1 || report == 3)
            ColumnNamePmList(number, text);
        else if (report == 2)
            ColumnNameKoAnt(number, text);
        break;
    case rgObservations: ColumnNameObs(number, report, text); break;
    case rgDisturbances: ColumnNameStr(number, report, text); break;
    case rgOccupancyPlan: ColumnNameBelPlan(number, text); break;
    case rgYoungStock:
        if (report == 0 || report == 2)
            ColumnNameUdKal(number, text);
        else if (report == 1)
            ColumnNameUdAnt(number, text);
        else if (report == 3)
            ColumnNameSlakt(number, text);
        else if (report == 4)
            ColumnNameKvIns(number, text);
        break;
    default: break;
    }
    return text;
}

bool IsOptionalColumnNumber(int group, int report, int number)
{
    const TReportColumnRange r = ReportColumnRange(group, report);
    // The test against 0 is needed: without it, a report that has no optional columns (-1 to -1)
    // would accept number -1.
    return r.OptionalFirst >= 0 && number >= r.OptionalFirst && number <= r.OptionalLast;
}

void ResetColumnDefs(std::span<TColumnDef> defs, int highest)
{
    // The limit is inclusive, hence the + 1, and is capped at the length of the span: highest 60
    // on 50 entries resets 0 to 49. A highest of -1 resets nothing.
    const int end = std::min<int>(highest + 1, int(defs.size()));
    for (int i = 0; i < end; ++i)
        defs[size_t(i)] = TColumnDef{};
}

void ClearStyleBytes(std::span<quint8> styles, int highest)
{
    // Same inclusive and capped limit as ResetColumnDefs; entries above highest keep their style.
    const int end = std::min<int>(highest + 1, int(styles.size()));
    for (int i = 0; i < end; ++i)
        styles[size_t(i)] = 0;
}

} // namespace Dravell
