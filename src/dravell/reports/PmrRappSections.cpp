/*
 * Builds the layout and the cell texts of two milk-recording reports, one for a herd and one for a
 * single animal, without drawing anything. HerdSection and AnimalSection give the columns of a
 * numbered section, and PmColumnWidth turns a column into a width. ReadPmRows loads query results
 * as TPmRow values, the Calc functions write derived fields into them, and the row builders turn
 * them into TPmRowText. Derived fields must be set before the rows are built, since an unset field
 * prints blank. Cells meet columns by position alone, so a change to a section's columns must be
 * matched in the builder of its rows.
 */
#include "PmrRappSections.h"

#include "DataSet.h"
#include "DataSetSql.h"
#include "ExtUtils.h"
#include "IndDjUppTexts.h"
#include "SwedishFormat.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace {

// The default -1 for fixed means no fixed width, while 0 is a real width: the column takes no room
// of its own and its heading runs over the columns after it. A null heading leaves that line
// blank.
TPmColumn pmColumn(const char *h1, const char *h2, const char *h3, const char *sample, quint8 justify,
                   double fixed = -1, int unmeasured = -1)
{
    const char *const headings[3] = {h1, h2, h3};
    return {ColumnPartOf(headings, sample, justify, fixed), unmeasured};
}

constexpr quint8 PmLeft = 1, PmRight = 2;

double sectionGap(int columnGap) { return columnGap < 1 ? 2 : columnGap; }

// Null counts as 0, and so does text that is not a number, so a caller's "> 0" test covers missing
// and zero values together.
double pmNumber(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The test-day columns of a section, as the herd's test days and the animal's tests share
// their first two.
void testNoAndDate(std::vector<TPmColumn> &c)
{
    c.push_back(pmColumn("Provn", "nr", nullptr, "999999", PmRight));
    c.push_back(pmColumn("Datum", nullptr, nullptr, "99-99-99", PmLeft));
}

} // namespace

// Sections 1 and 2 leave Gap at 0, so their fixed widths are the exact column widths. An unknown
// section number gives an empty title and no columns.
TPmSection HerdSection(int section, int columnGap, int latestTestNo, const std::array<QString, 12> &monthNames)
{
    TPmSection s;
    std::vector<TPmColumn> &c = s.Columns;
    switch (section) {
    case 0:
        s.Title = QStringLiteral("Årsavkastning");
        s.Gap = 3;
        // The sample is the longest row label plus two underscores, which leaves some room to
        // spare, as samples are measured plain and the labels are bold.
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "Hittills under föreg kontr år:__", PmLeft));
        c.push_back(pmColumn("Mjölk", "kg", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Fett", nullptr, nullptr, "999 kg", PmRight));
        c.push_back(pmColumn("Protein", nullptr, nullptr, "999 kg", PmRight));
        c.push_back(pmColumn("ECM", "kg", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Okorr", "celler", nullptr, "999", PmRight));
        c.push_back(pmColumn("Dagar", nullptr, nullptr, "999", PmRight));
        c.push_back(pmColumn("Medel-", "koantal", nullptr, "999", PmRight));
        break;
    case 1:
        s.Title = QStringLiteral("Ureahalt");
        c.push_back(pmColumn(nullptr, nullptr, nullptr, nullptr, PmLeft, 32));
        // A group heading of width 0 standing above the three day ranges. It is still a column, so
        // the rows must give it an empty cell.
        c.push_back(pmColumn("Dagar efter kalvning", nullptr, nullptr, nullptr, PmLeft, 0));
        c.push_back(pmColumn(nullptr, "1-50", "mmol/l", "9,9", PmRight));
        c.push_back(pmColumn(nullptr, nullptr, "antal", nullptr, PmRight, 12));
        c.push_back(pmColumn(nullptr, "51-110", "mmol/l", nullptr, PmRight, 18));
        c.push_back(pmColumn(nullptr, nullptr, "antal", nullptr, PmRight, 12));
        c.push_back(pmColumn(nullptr, "111-", "mmol/l", nullptr, PmRight, 18));
        c.push_back(pmColumn(nullptr, nullptr, "antal", nullptr, PmRight, 12));
        // An empty column that only sets the "Alla" group apart from the day ranges; it too needs
        // an empty cell in the rows.
        c.push_back(pmColumn(nullptr, nullptr, nullptr, nullptr, PmLeft, 18));
        c.push_back(pmColumn("Alla", nullptr, nullptr, nullptr, PmLeft, 0));
        c.push_back(pmColumn(nullptr, nullptr, "mmol/l", "9,9", PmRight));
        c.push_back(pmColumn(nullptr, nullptr, "antal", nullptr, PmRight, 12));
        break;
    case 2:
        s.Title = QStringLiteral("Antal ins/bet");
        c.push_back(pmColumn("Senaste 3 månader", nullptr, nullptr, nullptr, PmLeft, 0));
        c.push_back(pmColumn(nullptr, "Totalt", "antal", "9999", PmRight));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, nullptr, PmLeft, 6));
        // This long heading has a fixed width of 1 so that it does not widen the table; it runs on
        // over the three figure columns to its right, whose second heading line is blank.
        c.push_back(pmColumn(nullptr, "Därav icke omlöpare inom 28 d", nullptr, nullptr, PmLeft, 1));
        c.push_back(pmColumn(nullptr, nullptr, "antal", nullptr, PmRight, 10));
        c.push_back(pmColumn(nullptr, nullptr, "%", nullptr, PmRight, 15));
        c.push_back(pmColumn(nullptr, nullptr, "fören %", nullptr, PmRight, 20));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, nullptr, PmLeft, 25));
        c.push_back(pmColumn("Senaste 12 månader", nullptr, nullptr, nullptr, PmLeft, 0));
        c.push_back(pmColumn(nullptr, nullptr, "Per djur", "9,99", PmRight));
        c.push_back(pmColumn(nullptr, nullptr, "Antal djur", nullptr, PmRight, 20));
        break;
    case 3: {
        s.Title = QStringLiteral("Antal kalvningar");
        s.Gap = 5;
        c.push_back(pmColumn("Månad:", nullptr, nullptr, "Senaste året:", PmLeft));
        const int yearMonth = PnrToYearMonth(latestTestNo);
        // Starts one month after the latest test and ends on that test's own month a year on: with
        // a latest test in March, k = 1 heads April and k = 12 heads March. The year is dropped,
        // so the same headings serve both calving rows.
        for (int k = 1; k <= 12; ++k) {
            const int month = YearMonthMonth(IncYearMonth(yearMonth, k));
            TPmColumn column = pmColumn(nullptr, nullptr, nullptr, "999", PmRight);
            // Guards the index into the twelve names, where month 4 reads element 3. A month out
            // of range leaves the heading blank but keeps the column, so the later figures stay in
            // place.
            if (month >= 1 && month <= 12)
                column.Headings[0] = CutToLength(monthNames[size_t(month - 1)], 3);
            c.push_back(column);
        }
        break;
    }
    case 4:
        s.Title = QStringLiteral("Leveransindex");
        s.Gap = 5;
        c.push_back(pmColumn("Mån", nullptr, nullptr, "12M", PmRight));
        c.push_back(pmColumn("Tom", nullptr, nullptr, "99", PmRight));
        c.push_back(pmColumn("ECM, kg", nullptr, nullptr, "99,9", PmRight));
        c.push_back(pmColumn("Mjölk, kg", nullptr, nullptr, "99,9", PmRight));
        c.push_back(pmColumn("Avv Fett%", nullptr, nullptr, "-9,99", PmRight));
        break;
    case 5:
        s.Title = QStringLiteral("Provmjölkningsuppgifter");
        s.Gap = sectionGap(columnGap);
        // These two columns and the fourteen below make 16, which is exactly MaxSectionColumns.
        testNoAndDate(c);
        c.push_back(pmColumn("Kor", "totalt", nullptr, "9999", PmRight));
        c.push_back(pmColumn(nullptr, "  antal", nullptr, "9999", PmRight));
        c.push_back(pmColumn("Mjölkande", "kg", nullptr, "9999", PmRight, -1, 0));
        c.push_back(pmColumn("Dygnsmjölk", "summa kg", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Mjölk", "kg", nullptr, "99,9", PmRight));
        c.push_back(pmColumn("Fett", "%", nullptr, "9,9", PmRight));
        c.push_back(pmColumn("Prot", "%", nullptr, "9,9", PmRight));
        c.push_back(pmColumn("ECM", "kg", nullptr, "99,9", PmRight));
        c.push_back(pmColumn(nullptr, "mmol/l", nullptr, "9,9", PmRight));
        c.push_back(pmColumn("Ureahalt", "antal", nullptr, "999", PmRight, -1, 0));
        c.push_back(pmColumn("Celler", "okorr", nullptr, "999", PmRight));
        c.push_back(pmColumn(nullptr, "0-2", nullptr, "99", PmRight));
        c.push_back(pmColumn(nullptr, "3-5", nullptr, "99", PmRight));
        c.push_back(pmColumn("Juvh klass", "6-9", nullptr, "99", PmRight, -1, 0));
        break;
    default: break;
    }
    return s;
}

TPmSection AnimalSection(int section, int columnGap)
{
    TPmSection s;
    std::vector<TPmColumn> &c = s.Columns;
    switch (section) {
    case 0:
        s.Title = QStringLiteral("Djuridentitet/härstamning");
        s.Gap = 3;
        c.push_back(pmColumn("Löpnr:", "Ras:", "Kön:", nullptr, PmLeft));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "9999 ", PmLeft));
        c.push_back(pmColumn("Namn:", nullptr, "Djurtyp:", nullptr, PmLeft));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "NNNNNNNNNNNN ", PmLeft));
        c.push_back(pmColumn("Födelseidentitet:", "Födelsedatum:", "Födelseår:", nullptr, PmLeft));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "SE-999999-9999-9 ", PmLeft));
        c.push_back(pmColumn("Mor:", "Far:", "Morfar:", nullptr, PmLeft));
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "SE-999999-9999-9 ", PmLeft));
        break;
    case 1:
        s.Title = QStringLiteral("Årsavkastning");
        s.Gap = 3;
        c.push_back(pmColumn(nullptr, nullptr, nullptr, "Hittills under kontrollåret:__", PmLeft));
        c.push_back(pmColumn("Mjölk", "kg", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Fett", nullptr, nullptr, "999 kg", PmRight));
        c.push_back(pmColumn("Protein", nullptr, nullptr, "999 kg", PmRight));
        c.push_back(pmColumn("ECM", "kg", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Avv bes", "kg ECM", nullptr, "99999", PmRight));
        c.push_back(pmColumn("Dagar", nullptr, nullptr, "999", PmRight));
        c.push_back(pmColumn("Index", nullptr, nullptr, "H 999", PmRight));
        c.push_back(pmColumn("NTM", nullptr, nullptr, "+ 99", PmRight));
        break;
    case 2:
        s.Title = QStringLiteral("Provmjölkningsuppgifter");
        s.Gap = sectionGap(columnGap);
        testNoAndDate(c);
        c.push_back(pmColumn("Avk", "kod", nullptr, "9", PmRight));
        c.push_back(pmColumn("Div", "kod", nullptr, "9", PmRight));
        c.push_back(pmColumn("Mjölk", "kg", nullptr, "99,9", PmRight));
        c.push_back(pmColumn("Fett", "%", nullptr, "9,9", PmRight));
        c.push_back(pmColumn("Prot", "%", nullptr, "9,9", PmRight));
        c.push_back(pmColumn("ECM", "kg", nullptr, "99,9", PmRight));
        c.push_back(pmColumn("Urea", "mmol/l", nullptr, "9", PmRight));
        c.push_back(pmColumn("Celler", "okorr", nullptr, "999", PmRight));
        c.push_back(pmColumn("Celler", "korr", nullptr, "999", PmRight));
        c.push_back(pmColumn("Juvh", "klass", nullptr, "9", PmRight));
        c.push_back(pmColumn("Lev", "vikt", nullptr, "9999", PmRight));
        c.push_back(pmColumn("Hull", nullptr, nullptr, "9,99", PmRight));
        c.push_back(pmColumn("Sjukdom", nullptr, nullptr, "Kalvningsförlamn.", PmLeft));
        break;
    default: break;
    }
    return s;
}

// The gap is added to fixed widths as well, so a column of width 0 takes no room only in a section
// whose Gap is 0.
double PmColumnWidth(const TPmColumn &column, const TTextMeasure &measure, double gap)
{
    return PartTextWidth(column, measure, column.Unmeasured) + gap;
}

// Codes 0 to 3 give 12 * (code + 1), so code 2 is 36 months. An unset setting counts as code 0 and
// gives 12; a code outside the range gives 0, which WithinPeriod takes as no limit.
int PeriodMonths(const QVariant &setting)
{
    const int code = setting.isNull() ? 0 : setting.toInt();
    return code >= 0 && code <= 3 ? 12 * (code + 1) : 0;
}

// Goes through PeriodMonths so that the printed line and the filter cannot disagree on what a
// setting means.
QString PeriodLine(const QVariant &setting)
{
    const int months = PeriodMonths(setting);
    return months > 0 ? QStringLiteral("Senaste %1 månader").arg(months) : QStringLiteral("Samtliga månader");
}

// The comparison is strict because the latest test's own month, at distance 0, counts as the
// first: with a period of 12, a distance of 11 is inside and 12 is outside.
bool WithinPeriod(int latestTestNo, int testNo, int periodMonths)
{
    return periodMonths <= 0 || YearMonthsBetween(latestTestNo, testNo) < periodMonths;
}

// ---- Rows of the herd tables ------------------------------------------------------------------------

QVariant TPmRow::operator()(const char *name) const
{
    // A default-constructed row has no column map; every read from it gives a null value, so
    // callers need not test isEmpty first.
    if (!m_columns)
        return QVariant();
    // The name must match exactly, and ReadPmRows stores column names in upper case. An unknown
    // name gives a null value and no error, so a misspelt field shows up only as a blank cell.
    const int index = m_columns->value(QString::fromLatin1(name), -1);
    return index < 0 ? QVariant() : m_values[size_t(index)];
}

// Setting a field of an empty row does nothing, so the Calc functions may be called on one and it
// stays empty.
void TPmRow::set(const char *name, const QVariant &value)
{
    if (!m_columns)
        return;
    const QString key = QString::fromLatin1(name);
    int index = m_columns->value(key, -1);
    if (index < 0) {
        // The map is shared by all rows of a query, so a new name goes into a copy; inserting into
        // the shared map would give the other rows an index beyond the end of their values. Naming
        // the field as calculated in ReadPmRows avoids this copy for each row.
        auto columns = std::make_shared<QHash<QString, int>>(*m_columns);
        index = int(m_values.size());
        columns->insert(key, index);
        m_columns = std::move(columns);
        m_values.emplace_back();
    }
    m_values[size_t(index)] = value;
}

// The rows come in the order of the statement, and a result without rows gives an empty vector.
std::vector<TPmRow> ReadPmRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                               std::initializer_list<const char *> calculated)
{
    SqliteStatement st(db, sql);
    st.bindAll(values);
    std::vector<TPmRow> rows;
    std::shared_ptr<QHash<QString, int>> columns;
    std::vector<FieldType> types;
    while (st.step()) {
        // The names and types are worked out once, on the first row, and every later row points to
        // the same map.
        if (!columns) {
            columns = std::make_shared<QHash<QString, int>>();
            for (int i = 0; i < st.columnCount(); ++i) {
                columns->insert(st.columnName(i).toUpper(), i);
                const FieldType type = FieldTypeFromDeclared(st.declaredType(i));
                // A column whose declared type is not recognised is read as a float. In SQLite
                // this concerns computed expressions, which have no declared type.
                types.push_back(type == FieldType::Unknown ? FieldType::Float : type);
            }
            // Calculated fields take the places after the query's own columns: with 10 columns,
            // the first gets index 10 and the second 11. Their names are stored as given, so they
            // should be written in upper case like the rest.
            for (const char *name : calculated)
                columns->insert(QString::fromLatin1(name), int(columns->size()));
        }
        std::vector<QVariant> row(size_t(columns->size()));
        // Runs over the query's columns only, which leaves the calculated places null until a Calc
        // function sets them.
        for (size_t i = 0; i < types.size(); ++i)
            row[i] = st.value(int(i), types[i]);
        rows.emplace_back(columns, std::move(row));
    }
    return rows;
}

// Must run before HerdTestDayRow, which prints both fields. ANCELL is a quotient rounded to a
// whole number: 50000 / 250 gives 200. Without positive figures on both sides it is null, not 0,
// so the cell stays blank.
void CalcBesPmFields(TPmRow &row)
{
    const double cellMilk = pmNumber(row("VIKGCELLMJ"));
    const double milk = pmNumber(row("VIKGMJKMCE"));
    row.set("ANCELL", cellMilk > 0 && milk > 0 ? QVariant(RoundToDecimals(0, cellMilk / milk)) : QVariant());
    const double cows = pmNumber(row("ANKORMJ"));
    // Total milk over the number of cows, to one decimal: 1234 / 50 = 24.68 gives 24.7. Below one
    // cow the field is null, which also keeps the division from meeting 0.
    row.set("MEVIKGMJDM", cows >= 1 ? QVariant(RoundToDecimals(1, pmNumber(row("VIKGMJKDY")) / cows)) : QVariant());
}

// Keeps the last two digits of TIMANMEJJF, so 202403 gives 3. It must run on the rows given to
// HerdFixedRows, whose section 4 prints the field under "Tom".
void CalcBesPmAarFields(TPmRow &row)
{
    const QVariant through = row("TIMANMEJJF");
    row.set("TIMMMEJJF", through.isNull() ? QVariant() : QVariant(qlonglong(std::llround(through.toDouble())) % 100));
}

// ---- Value forms -------------------------------------------------------------------------------------

QString PmText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    // Text is returned as it stands, before the number format at the end can reach it; there a
    // code with letters would become 0 and leading zeros would be lost.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::QDate)
        return SwedishFormat::Date(v.toDate());
    // Without this case a flag would fall through to the number format and print as 1 or 0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return SwedishFormat::NumberTrimmed(v.toDouble(), 10);
}

// Meant for numeric fields only: text that is not a number also counts as 0 and would be blanked.
QString PmTextNo0(const QVariant &v) { return v.isNull() || pmNumber(v) == 0 ? QString() : PmText(v); }

QString PmPositive(const QVariant &v, int decimals)
{
    return pmNumber(v) > 0 ? SwedishFormat::Number(pmNumber(v), decimals) : QString();
}

// Unlike PmPositive this lets negative values through, which a deviation needs.
QString PmNonZero(const QVariant &v, int decimals)
{
    return v.isNull() || pmNumber(v) == 0 ? QString() : SwedishFormat::Number(pmNumber(v), decimals);
}

QString PmShortDate(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // A value that is not a date is read from its first ten characters as yyyy-MM-dd, so
    // "2024-03-05T00:00:00" loses its time part and gives 5 March 2024.
    const QDate date = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return DateToShortText(date);
}

QString TPmRowText::Text() const
{
    // An empty cell still adds its tab, so the cells after it keep their columns: "a", "" and "b"
    // give one tab before a and two before b.
    QString text;
    for (const QString &cell : Cells)
        text += u'\t' + cell;
    return text;
}

// ---- Report 5 ---------------------------------------------------------------------------------------

namespace {

// The key-figure row of a result type when it belongs to the latest test; else empty.
TPmRow currentYearRow(const QHash<int, TPmRow> &rows, int type, int latestTestNo)
{
    const TPmRow row = rows.value(type);
    // Figures from an earlier test are treated as missing, so old key figures are not printed as
    // current. The null check comes first because a null IDPNR would read as 0 and match a
    // latestTestNo of 0. Rounding allows for numbers held as floating point.
    if (row.isEmpty() || row("IDPNR").isNull() || std::llround(row("IDPNR").toDouble()) != latestTestNo)
        return TPmRow();
    return row;
}

QString percent(const QString &value) { return value + QStringLiteral(" %"); }

// Gives the part as a percentage of the whole with one decimal: 410 of 10000 gives 4.1. A missing
// or zero whole gives an empty text instead of a division by 0.
QString ratioOf(const QVariant &part, const QVariant &whole)
{
    return pmNumber(whole) > 0 ? SwedishFormat::Number(pmNumber(part) * 100 / pmNumber(whole), 1) : QString();
}

} // namespace

// A row without data is still returned with its first cell alone, so a section has the same number
// of rows whatever was found. An unknown section gives no rows.
std::vector<TPmRowText> HerdFixedRows(int section, const QHash<int, TPmRow> &yearRows, const TPmRow &latestTestDay,
                                      int latestTestNo)
{
    std::vector<TPmRowText> rows;
    switch (section) {
    case 0: {
        const struct {
            const char *label;
            int type;
        } yields[] = {{"Senaste 12 månader:", 2}, {"Föregående 12 månader:", 5}, {"Hittills under kontrollåret:", 3},
                      {"Hittills under föreg kontr år:", 4}};
        for (const auto &y : yields) {
            TPmRowText row{{QString::fromUtf8(y.label)}, true};
            const TPmRow r = currentYearRow(yearRows, y.type, latestTestNo);
            // Types 2 and 5 carry ready percentages and a cell count but fill no days column.
            // Types 3 and 4 hold kilograms, from which the percentages are worked out below.
            if (!r.isEmpty() && (y.type == 2 || y.type == 5)) {
                row.Cells << PmText(r("VIBSKGM")) << percent(PmPositive(r("PCFETT"), 1))
                          << percent(PmPositive(r("PCPROT"), 1)) << PmText(r("VIBSKGECM")) << PmText(r("ANCELLPK"));
            } else if (!r.isEmpty()) {
                // The empty cell stands under the cell count, so that ANDAG lands under "Dagar".
                row.Cells << PmText(r("VIBSKGM")) << percent(ratioOf(r("VIBSKGF"), r("VIBSKGM")))
                          << percent(ratioOf(r("VIBSKGP"), r("VIBSKGM"))) << PmText(r("VIBSKGECM")) << QString()
                          << PmText(r("ANDAG"));
                // Only the current control year fills the last column; the row for the year before
                // simply ends one cell earlier.
                if (y.type == 3)
                    row.Cells << PmText(r("ANMEKO"));
            }
            rows.push_back(row);
        }
        break;
    }
    case 1: {
        // Unlike the other sections, this one does not compare the row with latestTestNo, so the
        // caller must pass the test day that belongs to the latest test.
        const bool has = !latestTestDay.isEmpty();
        // Builds the field names from parts: kind "FK" with suffix "1" reads UREAFK1 and
        // ANUREAFK1. Suffixes 1 to 3 follow the day ranges 1-50, 51-110 and 111- of HerdSection,
        // and the name without a suffix fills the "Alla" group.
        const auto urea = [&](const char *label, const char *kind) {
            TPmRowText row{{QString::fromUtf8(label)}, true};
            if (has) {
                const QString k = QString::fromLatin1(kind);
                const auto v = [&](const QString &name) { return latestTestDay(name.toLatin1().constData()); };
                // Fills the zero-width heading column "Dagar efter kalvning".
                row.Cells << QString();
                for (const QString &suffix : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
                    row.Cells << PmPositive(v(QStringLiteral("UREA") + k + suffix), 1)
                              << PmTextNo0(v(QStringLiteral("ANUREA") + k + suffix));
                // The two empty cells cover the spacing column and the "Alla" heading column.
                row.Cells << QString() << QString() << PmPositive(v(QStringLiteral("UREA") + k), 1)
                          << PmTextNo0(v(QStringLiteral("ANUREA") + k));
            }
            rows.push_back(row);
        };
        urea("Förstakalvare:", "FK");
        urea("Äldre kor:", "KO");
        break;
    }
    case 2: {
        TPmRowText row{{QString()}, false};
        // The row of type 1 feeds sections 2, 3 and 4. The empty cells below fall on the columns
        // that hold only a group heading or spacing.
        const TPmRow r = currentYearRow(yearRows, 1, latestTestNo);
        if (!r.isEmpty())
            row.Cells << PmTextNo0(r("ANTOT3")) << QString() << QString() << PmTextNo0(r("ANEJOM3"))
                      << PmTextNo0(r("PCEJOM3")) << PmTextNo0(r("PCFEJOML")) << QString() << QString()
                      << PmPositive(r("ANINPD12"), 2) << PmTextNo0(r("ANDJUR12"));
        rows.push_back(row);
        break;
    }
    case 3: {
        const TPmRow r = currentYearRow(yearRows, 1, latestTestNo);
        // The number in the field name is the column's place, not a calendar month: after a latest
        // test in March, ANKALVS1 is printed under April.
        for (const auto &[label, prefix] : {std::pair{"Senaste året:", "ANKALVS"}, std::pair{"Kommande:", "ANKALVK"}}) {
            TPmRowText row{{QString::fromUtf8(label)}, true};
            if (!r.isEmpty())
                for (int month = 1; month <= 12; ++month)
                    row.Cells << PmTextNo0(r((QString::fromLatin1(prefix) + QString::number(month)).toLatin1().constData()));
            rows.push_back(row);
        }
        break;
    }
    case 4: {
        const TPmRow r = currentYearRow(yearRows, 1, latestTestNo);
        // The suffix completes the field names, so "3" reads AVIXFECM3 and "12" reads AVIXFECM12.
        // TIMMMEJJF has no suffix and is the same in both rows.
        for (const auto &[label, suffix] : {std::pair{"3M", "3"}, std::pair{"12M", "12"}}) {
            TPmRowText row{{QString::fromLatin1(label)}, false};
            if (!r.isEmpty()) {
                const auto v = [&](const char *name) {
                    return r((QString::fromLatin1(name) + QString::fromLatin1(suffix)).toLatin1().constData());
                };
                row.Cells << PmText(r("TIMMMEJJF")) << PmPositive(v("AVIXFECM"), 1) << PmPositive(v("AVIXLMLK"), 1)
                          << PmNonZero(v("AVREAVF"), 2);
            }
            rows.push_back(row);
        }
        break;
    }
    default: break;
    }
    return rows;
}

// Gives 16 cells in the column order of herd section 5. The counts use PmText and show a 0, while
// the averages, percentages and urea value are blank at 0.
TPmRowText HerdTestDayRow(const TPmRow &d)
{
    TPmRowText row;
    row.Cells << PmText(d("IDPNR")) << PmShortDate(d("DAPROVMJK")) << PmText(d("ANPRDJUR")) << PmText(d("ANKORMJ"))
              << PmPositive(d("MEVIKGMJDM"), 1) << PmText(d("VIKGMJKDY")) << PmPositive(d("MEVIKGMJD"), 1)
              << PmPositive(d("MEPCFETT"), 1) << PmPositive(d("MEPCPROT"), 1) << PmPositive(d("MEVIKGECM"), 1)
              << PmPositive(d("UREA"), 1) << PmText(d("ANUREA")) << PmText(d("ANCELL")) << PmText(d("ANJUVHKL02"))
              << PmText(d("ANJUVHKL35")) << PmText(d("ANJUVHKL69"));
    return row;
}

// ---- Report 4 ---------------------------------------------------------------------------------------

TAnimalTexts AnimalTexts(const TPmRow &a)
{
    TAnimalTexts t;
    // A missing code converts to 0, so the text routines here get 0 and not null for an empty
    // field.
    t.BEDJURKAT = AnimalCategoryText(a("KDHKAT").toInt());
    t.RASSTR = RasCrossText(a("KDRAS1").toInt(), a("KDRAS2").toInt());
    // The identity routines read fields through a callable, which lets them work on a plain row by
    // column name.
    const IndDjUpp::IdentityTexts identity = IndDjUpp::IdentityOf([&](const char *name) { return a(name); });
    t.SEID = identity.SEID;
    t.KDKOEN = identity.KDKOEN;
    t.FAARSTR = identity.FAARSTR;
    t.MSEID = identity.MSEID;
    t.MJKINDEX = MjIndexText(a("KDMJKIND").toString(), a("REMJKIND").toInt());
    const auto value = [&](const char *name) { return a(name); };
    // The flag chooses which sire is read: false gives the text printed under "Far:", true the one
    // under "Morfar:".
    t.FIDSTR = IndDjUpp::SireOf(value, false).Text;
    t.MFIDSTR = IndDjUpp::SireOf(value, true).Text;
    return t;
}

// Empty cells fall on the label columns, whose text comes from the headings of animal section 0.
// In the second row the fourth cell is empty too, as "Namn:" and "Djurtyp:" have no label between
// them.
std::vector<TPmRowText> AnimalIdentityRows(const TPmRow &a, const TAnimalTexts &t)
{
    const QString born = a("DAFOED").isNull() ? QString() : SwedishFormat::Date(a("DAFOED").toDate());
    return {{{QString(), PmText(a("IDBONR")), QString(), PmText(a("BENAMN")), QString(), t.SEID, QString(), t.MSEID}},
            {{QString(), t.RASSTR, QString(), QString(), QString(), born, QString(), t.FIDSTR}},
            {{QString(), t.KDKOEN, QString(), t.BEDJURKAT, QString(), t.FAARSTR, QString(), t.MFIDSTR}}};
}

std::vector<TPmRowText> AnimalYieldRows(const TPmRow &twelve, const TPmRow &year, const TAnimalTexts &t,
                                        const TPmRow &animal)
{
    TPmRowText first{{QStringLiteral("Senaste 12 månader:")}, true};
    // When KDAVBE is 1 the deviation is blanked, not left out, so that the days and the two index
    // cells stay under their headings. REKOINDEX is read from the animal's own row, not from the
    // yield row.
    if (!twelve.isEmpty())
        first.Cells << PmText(twelve("VIDKGMJ")) << percent(PmPositive(twelve("PCFETT"), 1))
                    << percent(PmPositive(twelve("PCPROT"), 1)) << PmText(twelve("VIDKGECM"))
                    << (twelve("KDAVBE").toInt() == 1 ? QString() : PmText(twelve("VIKGAVBE")))
                    << PmText(twelve("KVDAGKAR")) << t.MJKINDEX << PmText(animal("REKOINDEX"));
    TPmRowText second{{QStringLiteral("Hittills under kontrollåret:")}, true};
    // Fat and protein are given in kilograms here, though the row above shows percentages in the
    // same columns. The empty cell holds the place of the deviation, and the two index columns get
    // no cells.
    if (!year.isEmpty())
        second.Cells << PmText(year("VIDKGMJ")) << PmText(year("VIDKGFETT")) + QStringLiteral(" kg")
                     << PmText(year("VIDKGPROT")) + QStringLiteral(" kg") << PmText(year("VIDKGECM")) << QString()
                     << PmText(year("KVDAGKAR"));
    return {first, second};
}

// Run this before AnimalTestRow, which prints both fields. It does not set BEDIAGNKOD, which the
// caller must fill separately.
void CalcIndPmFodFields(TPmRow &test, const QHash<int, QDate> &testDates)
{
    const QVariant kind = test("KDAVKAST");
    // Without a KDAVKAST the field BEDIVKOD keeps what it had, which is null on a freshly read
    // row.
    if (!kind.isNull())
        test.set("BEDIVKOD", DivKodText(kind.toInt(), test("KDDIVMAS").toInt(), pmNumber(test("VIKGMJK"))));
    const int testNo = int(std::llround(pmNumber(test("IDPNR"))));
    // A test number missing from the table gives an invalid date, which the check below turns into
    // a null field.
    const QDate date = testDates.value(testNo);
    // An unset or false KDANBES lets the herd's date through. When it is true the date is blanked,
    // even if the table has one for that test number.
    const bool byHerd = test("KDANBES").isNull() || !test("KDANBES").toBool();
    test.set("PROVMJKDATUM", byHerd && date.isValid() ? QVariant(date) : QVariant());
}

// Gives 15 cells in the column order of animal section 2. Milk, the percentages, ECM and KDHULL
// are blank at 0, while the numeric fields that go through PmText, such as KDAVKAST and UREA,
// print their 0.
TPmRowText AnimalTestRow(const TPmRow &d)
{
    TPmRowText row;
    row.Cells << PmText(d("IDPNR")) << PmShortDate(d("PROVMJKDATUM")) << PmText(d("KDAVKAST")) << PmText(d("BEDIVKOD"))
              << PmPositive(d("VIKGMJK"), 1) << PmPositive(d("PCFETT"), 1) << PmPositive(d("PCPROT"), 1)
              << PmPositive(d("VIKGECM"), 1) << PmText(d("UREA")) << PmText(d("ANCELL")) << PmText(d("ANCELLKORR"))
              << PmText(d("KDJUVKLASS")) << PmText(d("VILEVVIKT")) << PmPositive(d("KDHULL"), 2)
              << PmText(d("BEDIAGNKOD"));
    return row;
}

} // namespace Dravell
