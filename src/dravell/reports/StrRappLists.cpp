#include "StrRappLists.h"

#include "DataSet.h"
#include "ExtUtils.h"
#include "FStat.h"
#include "Globals.h"
#include "KoUppRapColumns.h"
#include "ReportDrawing.h"
#include "SwedishFormat.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace {

// A number of the settings row; an empty field or text is unset.
std::optional<double> strSettingNumber(DataSet *besvar, const char *name)
{
    const QVariant v = SettingValue(besvar, name);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    double number = v.toDouble(&ok);
    if (!ok && !SwedishFormat::ParseNumber(v.toString(), number))
        return std::nullopt;
    return number;
}

// A threshold as its field's plain text.
QString strPlainText(const std::optional<double> &v) { return v ? SwedishFormat::NumberTrimmed(*v, 10) : QString(); }

double strValue(const std::optional<double> &v) { return v.value_or(0.0); }

} // namespace

TStrOptions ReadStrOptions(DataSet *besvar)
{
    TStrOptions o;
    if (!besvar || !besvar->isActive() || besvar->isEmpty())
        return o;
    o.UTCELL = SettingFlagOf(besvar, "UTCELL");
    o.UTCELLPR = SettingFlagOf(besvar, "UTCELLPR");
    o.UTMANINS = SettingFlagOf(besvar, "UTMANINS");
    o.UTJUVKL = SettingFlagOf(besvar, "UTJUVKL");
    o.UTKALVINT = SettingFlagOf(besvar, "UTKALVINT");
    o.UTSANK = SettingFlagOf(besvar, "UTSANK");
    o.UTUREA = SettingFlagOf(besvar, "UTUREA");
    o.UTFPKVOT = SettingFlagOf(besvar, "UTFPKVOT");
    o.ANCELLUTS = strSettingNumber(besvar, "ANCELLUTS");
    o.PRCELLUTS = strSettingNumber(besvar, "PRCELLUTS");
    o.ANINSUTS = strSettingNumber(besvar, "ANINSUTS");
    o.JUVKLUTS = strSettingNumber(besvar, "JUVKLUTS");
    o.KINTUTS = strSettingNumber(besvar, "KINTUTS");
    o.PRSANKUTS = strSettingNumber(besvar, "PRSANKUTS");
    o.ANDASANKUT = strSettingNumber(besvar, "ANDASANKUT");
    o.FPKVOTGRUT = strSettingNumber(besvar, "FPKVOTGRUT");
    o.FPKVOTMSUT = strSettingNumber(besvar, "FPKVOTMSUT");
    o.FPKVOTLDUT = strSettingNumber(besvar, "FPKVOTLDUT");
    return o;
}

TStrWorkRow MakeStrWorkRow(const TReportAnimal &cow, const TTestRow *latest, const TTestRow *previous,
                           const QDate &expectedCalving, const QDate &latestTestDate)
{
    TStrWorkRow r;
    r.IDFODID = cow.IDFODID;
    r.IDBONR = cow.IDBONR;
    r.PTSNR = cow.PTSNR;
    if (expectedCalving.isValid()) {
        r.BERKALV = expectedCalving;
        if (cow.DAKALV.isValid())
            r.KALVINT = double(cow.DAKALV.daysTo(expectedCalving)) / 30.44;
    }
    if (cow.DAKALV.isValid() && latestTestDate.isValid())
        r.ANLAKTDAG = int(cow.DAKALV.daysTo(latestTestDate));
    r.KDSINBEH = cow.KDSINBEH;
    r.DAINSBET = cow.DAINSBET;
    r.KDDRSTAT = cow.KDDRSTAT;
    r.ANINS = cow.ANINSBET;
    r.KDUTSLAG = cow.KDUTSLAG;
    if (latest) {
        r.JUVHKL = Int(latest->KDJUVKLASS);
        r.CELLTAL = Int(latest->ANCELL);
        r.CELLBIDR = Num(latest->VIKGMJK) * Num(latest->ANCELL);
    }
    if (latest && previous) {
        // The drop is reckoned from the yields in whole kilograms.
        const double before = RoundToDecimals(0, Num(previous->VIKGMJK));
        const double now = RoundToDecimals(0, Num(latest->VIKGMJK));
        if (before > 0 && now > 0)
            r.PCSANK = (before - now) / before * 100;
    }
    if (latest && Num(latest->VIKGMJK) > 0 && latest->UREA)
        r.UREA = *latest->UREA;
    if (latest && Num(latest->PCFETT) > 0 && Num(latest->PCPROT) > 0)
        r.FPKVOT = RoundToDecimals(2, Num(latest->PCFETT) / Num(latest->PCPROT));
    return r;
}

const TTgUreaPoint *UreaBandOf(const TTgUrea &bands, int lactationDay)
{
    for (int i = std::min(bands.Count, TTgUrea::MaxPoints) - 1; i >= 0; --i) {
        const TTgUreaPoint &point = bands.Points[size_t(i)];
        if ((point.Day > 0 || (i == 0 && point.Day == 0)) && point.Day < lactationDay)
            return &point;
    }
    return nullptr;
}

bool IsAnimalListed(int list, const TReportAnimal &cow, const TStrWorkRow &row, const TSelections &selections,
                    const TStrOptions &o, const TStrListContext &context)
{
    if (list < slCells || list > slFatProtein)
        return false;
    if (!InSelection(selections[1], Num(cow.IDDJGRP)) || !InSelection(selections[2], Num(cow.IDFSTGRP)))
        return false;
    if (cow.DAUTG.isValid())
        return false;
    const double today = DateDayNumber(context.Today);
    switch (list) {
    case slCells: return row.CELLTAL > strValue(o.ANCELLUTS);
    case slCellShare:
        return context.CellTotal > 0
               && RoundToDecimals(0, row.CELLBIDR * 100 / context.CellTotal) > strValue(o.PRCELLUTS);
    case slServices: return Num(row.ANINS) > strValue(o.ANINSUTS);
    case slUdder: return row.JUVHKL >= strValue(o.JUVKLUTS);
    case slCalvingInterval: return row.KALVINT.value_or(0) > strValue(o.KINTUTS);
    case slYieldDrop:
        return row.PCSANK.value_or(0) > strValue(o.PRSANKUTS)
               && today < DateDayNumber(cow.DAKALV) + strValue(o.ANDASANKUT);
    case slUrea: {
        if (!row.ANLAKTDAG || !row.UREA || !context.Bands)
            return false;
        const TTgUreaPoint *band = UreaBandOf(*context.Bands, *row.ANLAKTDAG);
        return band && (*row.UREA > band->Max || *row.UREA < band->Min);
    }
    case slFatProtein: {
        if (!row.ANLAKTDAG)
            return false;
        const double limit = strValue(o.FPKVOTGRUT);
        const double mode = strValue(o.FPKVOTMSUT);
        bool outside = false;
        if (mode == 0)
            outside = row.FPKVOT.value_or(0) > limit;
        else if (mode == 1)
            outside = row.FPKVOT && *row.FPKVOT < limit;
        if (outside && o.FPKVOTLDUT)
            outside = today < DateDayNumber(cow.DAKALV) + *o.FPKVOTLDUT;
        return outside;
    }
    default: return false;
    }
}

QString StrListTitle(int list)
{
    switch (list) {
    case slCells: return QStringLiteral("Kor med högt celltal");
    case slCellShare: return QStringLiteral("Kor som bidrar med mycket celler i mjölken");
    case slServices: return QStringLiteral("Kor med många ins/bet");
    case slUdder: return QStringLiteral("Kor med hög juverhälsoklass");
    case slCalvingInterval: return QStringLiteral("Kor med långa kalvningsintervall");
    case slYieldDrop: return QStringLiteral("Kor som sjunkit mycket i avkastning");
    case slUrea: return QStringLiteral("Kor med hög eller låg ureahalt");
    case slFatProtein: return QStringLiteral("Kor med hög eller låg fett/protein kvot");
    default: return QString();
    }
}

bool IsStrListFlagged(int list, const TStrOptions &o)
{
    switch (list) {
    case slCells: return o.UTCELL;
    case slCellShare: return o.UTCELLPR;
    case slServices: return o.UTMANINS;
    case slUdder: return o.UTJUVKL;
    case slCalvingInterval: return o.UTKALVINT;
    case slYieldDrop: return o.UTSANK;
    case slUrea: return o.UTUREA;
    case slFatProtein: return o.UTFPKVOT;
    default: return false;
    }
}

QString StrSortFields(int list)
{
    static const char *const keys[] = {"", "CELLTAL", "CELLBIDR", "ANINS", "JUVHKL", "KALVINT", "PCSANK", "UREA", "FPKVOT"};
    if (list < slCells || list > slFatProtein)
        return QStringLiteral("IDBONR");
    return QString::fromLatin1(keys[list]) + QStringLiteral(" DESC;IDBONR");
}

QString StrCriterionLine(int list, const TStrOptions &o)
{
    // A later part of a line opens it with a capital when the line is still empty.
    const auto daysPart = [](QString &line, const std::optional<double> &days) {
        if (days)
            line += (line.isEmpty() ? QStringLiteral("T o m ") : QStringLiteral(" t o m ")) + strPlainText(days)
                    + QStringLiteral(" laktationsdagar");
    };
    switch (list) {
    case slCells:
        return o.ANCELLUTS ? QStringLiteral("Celltal över ") + strPlainText(o.ANCELLUTS) + QStringLiteral(" tusen celler")
                           : QString();
    case slCellShare:
        return o.PRCELLUTS ? QStringLiteral("Mer än ") + strPlainText(o.PRCELLUTS) + QStringLiteral(" procent av mjölkens celler")
                           : QString();
    case slServices:
        return o.ANINSUTS ? QStringLiteral("Fler än ") + strPlainText(o.ANINSUTS) + QStringLiteral(" ins/bet") : QString();
    case slUdder:
        return o.JUVKLUTS ? QStringLiteral("Juverhälsoklass ") + strPlainText(o.JUVKLUTS) + QStringLiteral(" eller högre")
                          : QString();
    case slCalvingInterval:
        return o.KINTUTS ? QStringLiteral("Längre kalvningsintervall än ") + SwedishFormat::Number(*o.KINTUTS, 1)
                               + QStringLiteral(" månader")
                         : QString();
    case slYieldDrop: {
        QString line;
        if (o.PRSANKUTS)
            line = QStringLiteral("Avkastningssänkning mer än ") + strPlainText(o.PRSANKUTS) + QStringLiteral(" %");
        daysPart(line, o.ANDASANKUT);
        return line;
    }
    case slUrea: return QStringLiteral("Värden under eller över tolkningsguidens gränser");
    case slFatProtein: {
        QString line;
        if (o.FPKVOTGRUT) {
            const double mode = strValue(o.FPKVOTMSUT);
            if (mode == 0)
                line = QStringLiteral("Kvot större än ");
            else if (mode == 1)
                line = QStringLiteral("Kvot mindre än ");
            line += strPlainText(o.FPKVOTGRUT);
        }
        daysPart(line, o.FPKVOTLDUT);
        return line;
    }
    default: return QString();
    }
}

// ---- Columns ------------------------------------------------------------------------------------

namespace {

enum class TStrValue : quint8 {
    Label, PlaceNo, BodyCondition, BodyConditionDate, CalvingNo, LastCalving, DaysAfterCalving, ExpectedCalving,
    DryTreated, LastService, ServiceCount, PregnancyStatus, Milk, Fat, Protein, Urea, CellsCorrected, Cells, Udder,
    Ecm, ListValue
};

struct TStrColumn {
    const char *Headings[3];
    const char *Sample;
    quint8 Justify;
    TStrValue Value;
    bool Previous = false;
};

constexpr quint8 StrLeft = 1, StrRight = 2;
const char *const StrDate = "99-99-99";

const TStrColumn StrColumns[] = {
    {{"Löpnr"}, "9999", StrRight, TStrValue::Label},
    {{"Pts", "nr"}, "999", StrRight, TStrValue::PlaceNo},
    {{"Hull"}, "9.99", StrRight, TStrValue::BodyCondition},
    {{"Hull-", "datum"}, StrDate, StrLeft, TStrValue::BodyConditionDate},
    {{"Kalvn", "nr"}, "99", StrRight, TStrValue::CalvingNo},
    {{"Senaste", "kalvning"}, StrDate, StrLeft, TStrValue::LastCalving},
    {{"Dagar", "e klv"}, "999", StrRight, TStrValue::DaysAfterCalving},
    {{"Beräknad", "kalvning"}, StrDate, StrLeft, TStrValue::ExpectedCalving},
    {{"Sint", "beh"}, "Ja", StrLeft, TStrValue::DryTreated},
    {{"Senaste", "ins/bet"}, StrDate, StrLeft, TStrValue::LastService},
    {{"Ins", "nr"}, "99", StrRight, TStrValue::ServiceCount},
    {{"Dräkt", "status"}, "xXX xX", StrLeft, TStrValue::PregnancyStatus},
    {{"Sen", "avk", "kg"}, "99.9", StrRight, TStrValue::Milk},
    {{"Sen", "fett", "%"}, "9.9", StrRight, TStrValue::Fat},
    {{"Sen", "prot", "%"}, "9.9", StrRight, TStrValue::Protein},
    {{"Sen", "urea", "mmol/l"}, "99", StrRight, TStrValue::Urea},
    {{"Sen", "korr", "celler"}, "9999", StrRight, TStrValue::CellsCorrected},
    {{"Sen", "okorr", "celler"}, "9999", StrRight, TStrValue::Cells},
    {{"Sen", "juverh", "klass"}, "9", StrRight, TStrValue::Udder},
    {{"Sen", "ECM", "kg"}, "99", StrRight, TStrValue::Ecm},
    {{"Föreg", "avk", "kg"}, "99.9", StrRight, TStrValue::Milk, true},
    {{"Föreg", "fett", "%"}, "9.9", StrRight, TStrValue::Fat, true},
    {{"Föreg", "prot", "%"}, "9.9", StrRight, TStrValue::Protein, true},
    {{"Föreg", "urea", "mmol/l"}, "99", StrRight, TStrValue::Urea, true},
    {{"Föreg", "korr", "celler"}, "9999", StrRight, TStrValue::CellsCorrected, true},
    {{"Föreg", "okorr", "celler"}, "9999", StrRight, TStrValue::Cells, true},
    {{"Föreg", "juverh", "klass"}, "9999", StrRight, TStrValue::Udder, true},
    {{"Föreg", "ECM", "kg"}, "99", StrRight, TStrValue::Ecm, true},
};
constexpr int StrFixedColumns = int(std::size(StrColumns));
// Column 28: the list's own value.
const TStrColumn CellShareColumn{{"% celler", "i mjölk"}, "999", StrRight, TStrValue::ListValue};
const TStrColumn CalvingIntervalColumn{{"Kalv int", "mån"}, "99", StrRight, TStrValue::ListValue};
const TStrColumn YieldDropColumn{{"Avk sänk", "i % "}, "999", StrRight, TStrValue::ListValue};
const TStrColumn FatProteinColumn{{"Fett/protein", "kvot"}, "999", StrRight, TStrValue::ListValue};

const TStrColumn *strColumn(int number, int list)
{
    if (number >= 0 && number < StrFixedColumns)
        return &StrColumns[number];
    if (number != StrFixedColumns)
        return nullptr;
    switch (list) {
    case slCells:
    case slCellShare: return &CellShareColumn;
    case slCalvingInterval: return &CalvingIntervalColumn;
    case slYieldDrop: return &YieldDropColumn;
    case slFatProtein: return &FatProteinColumn;
    default: return nullptr;
    }
}

QString strWhole(const TNumber &n) { return n ? QString::number(Int(n)) : QString(); }
QString strDecimals(const TNumber &n, int decimals) { return n ? SwedishFormat::Number(*n, decimals) : QString(); }

} // namespace

TListColumn DefineStrColumn(int number, int list)
{
    TListColumn listColumn;
    const TStrColumn *column = strColumn(number, list);
    if (!column)
        return listColumn;
    listColumn.PartCount = 1;
    listColumn.Parts[0] = ColumnPartOf(column->Headings, column->Sample, column->Justify);
    return listColumn;
}

void AppendStrCellValue(int number, const TStrRowData &data, QString &row, bool &marked)
{
    const TStrColumn *column = strColumn(number, data.List);
    if (!column)
        return;
    const TReportAnimal &a = *data.Animal;
    const TStrWorkRow &w = *data.Row;
    const TTestRow *test = column->Previous ? data.Previous : data.Latest;
    QString cell;
    switch (column->Value) {
    case TStrValue::Label:
        cell = AnimalLabelText(a);
        marked = marked || a.KDAMKO || a.KDUTSLAG;
        break;
    case TStrValue::PlaceNo: cell = NumberText(a.PTSNR); break;
    case TStrValue::BodyCondition: cell = BodyConditionText(a.KDHULL); break;
    case TStrValue::BodyConditionDate: cell = DateToShortText(a.DAHULL); break;
    case TStrValue::CalvingNo: cell = CalvingNumberText(a); break;
    case TStrValue::LastCalving: cell = DateToShortText(a.DAKALV); break;
    case TStrValue::DaysAfterCalving:
        if (a.DAKALV.isValid() && a.DAKALV.daysTo(data.Today) > 0)
            cell = QString::number(a.DAKALV.daysTo(data.Today));
        break;
    case TStrValue::ExpectedCalving: cell = DateToShortText(w.BERKALV); break;
    case TStrValue::DryTreated: cell = YesText(w.KDSINBEH); break;
    case TStrValue::LastService: cell = DateToShortText(w.DAINSBET); break;
    case TStrValue::ServiceCount: cell = NumberText(w.ANINS); break;
    case TStrValue::PregnancyStatus: cell = DrStatusText(Int(w.KDDRSTAT)); break;
    case TStrValue::Milk:
        if (test)
            cell = strDecimals(test->VIKGMJK, 1);
        break;
    case TStrValue::Fat:
        if (test)
            cell = strDecimals(test->PCFETT, 1);
        break;
    case TStrValue::Protein:
        if (test)
            cell = strDecimals(test->PCPROT, 1);
        break;
    case TStrValue::Urea:
        if (test)
            cell = strDecimals(test->UREA, 0);
        break;
    case TStrValue::CellsCorrected:
        if (test)
            cell = strWhole(test->ANCELLKORR);
        break;
    case TStrValue::Cells:
        if (test)
            cell = strWhole(test->ANCELL);
        break;
    case TStrValue::Udder:
        if (test)
            cell = NumberText(test->KDJUVKLASS);
        break;
    case TStrValue::Ecm:
        if (test)
            cell = NumberText(test->VIKGECM);
        break;
    case TStrValue::ListValue:
        switch (data.List) {
        case slCells:
        case slCellShare:
            if (data.CellTotal > 0)
                cell = SwedishFormat::Number(w.CELLBIDR * 100 / data.CellTotal, 0);
            break;
        case slCalvingInterval:
            if (w.KALVINT)
                cell = SwedishFormat::Number(*w.KALVINT, 1);
            break;
        case slYieldDrop:
            if (w.PCSANK)
                cell = SwedishFormat::Number(*w.PCSANK, 0);
            break;
        case slFatProtein:
            if (w.FPKVOT)
                cell = SwedishFormat::Number(*w.FPKVOT, 2);
            break;
        default: break;
        }
        break;
    }
    row += u'\t' + cell;
}

quint8 StrCellStyle(int number, const TReportAnimal &cow) { return EventListCellStyle(number, cow, 9); }

} // namespace Dravell
