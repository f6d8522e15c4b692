/*
 * Binds the seven read-only herd tables behind the calendar, narrows them to a month or a day, and
 * works out which icons each day gets. Filters and searches skip closed tables, so OpenOrRefresh
 * has to come first. FilterMonth and FilterDay both build date ranges that applyFilter installs as
 * a row test, and the filters stay on the tables for the grids to show. DrawMonth filters first
 * and then reads the rows that are left, setting one bit per icon and day. FollowJournal ignores
 * dates and narrows the animal table to the animal of the current journal row.
 */
#include "DjurkalenderData.h"

#include "DataSetRoutines.h"

namespace Flinta {

namespace {

QStringList calendarTexts(std::initializer_list<const char *> texts)
{
    // The literals are read as UTF-8, which keeps the å, ä and ö in the names.
    QStringList out;
    for (const char *text : texts)
        out << QString::fromUtf8(text);
    return out;
}

// Keeps the grids of a source still while it changes, and lets them redraw once after.
class TControlsPause {
public:
    explicit TControlsPause(std::vector<TableDataSet *> sources) : m_sources(std::move(sources))
    {
        for (TableDataSet *source : m_sources)
            source->disableControls();
    }
    // Releasing in the destructor pairs each disable with an enable even when an exception leaves
    // the scope.
    ~TControlsPause()
    {
        for (TableDataSet *source : m_sources)
            source->enableControls();
    }

private:
    std::vector<TableDataSet *> m_sources;
};

} // namespace

QStringList CalendarMonthNames()
{
    return calendarTexts({"Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September",
                          "Oktober", "November", "December"});
}

QStringList CalendarWeekdayNames()
{
    return calendarTexts({"Måndag", "Tisdag", "Onsdag", "Torsdag", "Fredag", "Lördag", "Söndag"});
}

QStringList CalendarLegendTexts()
{
    // The order is that of the icon numbers, since the legend uses the number as index.
    return calendarTexts({"= Inköp", "= Utgång", "= Kalvning", "= Sjukdom/behandling", "= Seminering/Betäckning",
                          "= Dräktighetsundersökning", "= Sinläggning", "= Provmjölkning"});
}

// Returns -1 for a category without an icon; DrawMonth skips those rows.
int JournalCategoryIcon(const QString &category)
{
    const QString c = category.trimmed();
    if (c == QLatin1String("INK") || c == QLatin1String("RET") || c == QLatin1String("IB") || c == QLatin1String("T-I"))
        return ciPurchase;
    if (c == QLatin1String("UTG") || c == QLatin1String("T-U") || c == QLatin1String("RTI"))
        return ciDeparture;
    // Not a QLatin1String like the others: Ö takes two bytes in UTF-8, which would be read as two
    // Latin-1 characters and never match.
    if (c == QStringLiteral("FÖD"))
        return ciCalving;
    return -1;
}

QColor JournalRowColour(const QString &category, bool changed, bool removed)
{
    // The order is the precedence: a row both removed and changed is red, and the category counts
    // only when neither applies.
    if (removed)
        return QColor(Qt::red);
    if (changed)
        return QColor(0xC0, 0xC0, 0xC0);
    const QString c = category.trimmed();
    struct Colour {
        const char *category;
        QRgb rgb;
    };
    // The values have no alpha part; QColor built from a QRgb ignores it and is opaque.
    static const Colour colours[] = {{"INK", 0x0000FF}, {"UTG", 0x800000}, {"T-U", 0x800080}, {"RET", 0x808000},
                                     {"FÖD", 0x008000}, {"IB", 0x000080},  {"T-I", 0xFF00FF}, {"RTI", 0x008080}};
    for (const Colour &colour : colours)
        if (c == QString::fromUtf8(colour.category))
            return QColor(colour.rgb);
    return QColor(Qt::black);
}

int TMonthLayout::DayAt(int row, int column) const
{
    // In a month starting on a Wednesday, FirstColumn is 3: row 1, column 3 gives 0 + 3 - 3 + 1 =
    // 1, and row 2, column 1 gives 7 + 1 - 3 + 1 = 6. Row 1, column 1 gives -1, which becomes 0
    // for no day.
    const int day = (row - 1) * 7 + column - FirstColumn + 1;
    return day >= 1 && day <= Days ? day : 0;
}

// Blank cells before the first day plus the days, rounded up to whole weeks. The longest case, 31
// days from a Sunday, is (6 + 31 + 6) / 7 = 6, so six rows are enough.
int TMonthLayout::RowsUsed() const { return (FirstColumn - 1 + Days + 6) / 7; }

TMonthLayout MonthLayout(int year, int month)
{
    TMonthLayout layout;
    layout.Year = year;
    layout.Month = month;
    const QDate first(year, month, 1);
    // Counting to the first of the next month takes care of leap years: February 2024 gives 29.
    layout.Days = int(first.daysTo(first.addMonths(1)));
    layout.FirstColumn = first.dayOfWeek();
    return layout;
}

void StepMonth(int &year, int &month, int delta)
{
    // Loops instead of a single correction, so delta may span years: February 2024 with -14 goes
    // to -12, then 0, then 12, which is December 2022.
    month += delta;
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
}

// ---- The sources ------------------------------------------------------------------------------

TDjurkalenderData::TDjurkalenderData(const QSqlDatabase &herd)
{
    // Table, database name, object name and sort order belong together on each line. Nothing is
    // opened here.
    struct Source {
        TableDataSet *table;
        const char *name, *objectName, *order;
    } list[] = {{&Journal, "yr_journal", "uteJournal", "DAHAND;IDNRHAND"},
                {&Animal, "yr_view_harst", "uteViewHarst", "IDFOR;IDBES;IDONR;KDKOEN"},
                {&Services, "yr_betinsdr", "uteBetInsDr", "IDFOR;IDBES;IDONR;IDFAAR;DAINSBET;KDINSBET"},
                {&DryingOff, "yr_sin", "uteSin", "DAHAND"},
                {&Disease, "yr_sjuk", "uteSjuk", "DAHAND"},
                {&HealthJournal, "yr_lsb", "uteLSB", "DAHAE;IDNRHAND"},
                {&TestMilkings, "yr_prhuvud", "utePrHuvud", "DAPROVN"}};
    for (const Source &source : list) {
        source.table->setObjectName(QString::fromLatin1(source.objectName));
        source.table->setConnection(herd);
        source.table->setTableName(QString::fromLatin1(source.name));
        source.table->setReadOnly(true);
        source.table->setIndexFieldNames(QString::fromLatin1(source.order));
    }
    Journal.addCalculatedField(QStringLiteral("LEVMOT"), FieldType::Text);
    Journal.OnCalcFields = [](DataSet &journal) {
        // A null or zero herd number gives an empty text; 12345 gives "SE-12345".
        const QVariant herdNo = journal.value(QStringLiteral("IDBESML"));
        journal.setValue(QStringLiteral("LEVMOT"), herdNo.isNull() || herdNo.toLongLong() == 0
                                                       ? QString()
                                                       : QStringLiteral("SE-") + QString::number(herdNo.toLongLong()));
    };
    for (const char *name : {"kdtinsbet", "bettjurid", "kdkod"})
        Services.addCalculatedField(QString::fromLatin1(name), FieldType::Text);
    // ServiceTexts is looked up at each call, so the window can set it after construction. Until
    // then the three fields stay unset. The captured this ties the handler to this object's
    // address.
    Services.OnCalcFields = [this](DataSet &services) {
        if (ServiceTexts)
            ServiceTexts(services);
    };
}

std::vector<TableDataSet *> TDjurkalenderData::sources()
{
    return {&Journal, &Animal, &Services, &DryingOff, &Disease, &HealthJournal, &TestMilkings};
}

void TDjurkalenderData::OpenOrRefresh()
{
    for (TableDataSet *source : sources()) {
        if (source->isActive())
            RefreshTable(*source, true);
        else
            source->open();
    }
}

void TDjurkalenderData::Close()
{
    for (TableDataSet *source : sources())
        source->close();
}

TDjurkalenderData::TDateFilter TDjurkalenderData::dateFilter(TableDataSet &table, const char *field, const QDate &from,
                                                             const QDate &to) const
{
    TDateFilter filter;
    // The field is looked up by name once, so the test run for each row can use the index.
    filter.Field = table.fieldIndex(QString::fromLatin1(field));
    filter.From = from;
    filter.To = to;
    return filter;
}

void TDjurkalenderData::applyFilter(TableDataSet &table, const TDateFilter &filter)
{
    // A closed table keeps whatever filter it had.
    if (!table.isActive())
        return;
    // The filter is captured by copy, because the table calls the test long after the caller's
    // object is gone.
    table.OnFilterRecord = [filter](DataSet &row) {
        const QDate date = row.value(filter.Field).toDate();
        // The range includes From and excludes To: April is from 1 April up to but not including 1
        // May. Rows without a valid date drop out.
        if (!date.isValid() || date < filter.From || date >= filter.To)
            return false;
        if (filter.KindField >= 0 && filter.Kind != 0) {
            // Kind 1 keeps everything but code 5, kind 2 keeps only code 5, and 0 skips the test.
            // With kind 1 and code 5, check is true and differs from false, so the row goes.
            const bool check = row.value(filter.KindField).toInt() == 5;
            if (check != (filter.Kind == 2))
                return false;
        }
        if (filter.RemovedField >= 0 && !filter.ShowRemoved) {
            const QVariant shown = row.value(filter.RemovedField);
            if (!shown.isNull() && shown.toDouble() == 0)
                return false;
        }
        return true;
    };
    // A text filter left behind would narrow the rows further, so it is cleared before filtering
    // is switched on.
    table.setFilterText(QString());
    table.setFiltered(true);
}

void TDjurkalenderData::filterJournal(const QDate &from, const QDate &to, bool showRemoved)
{
    TDateFilter filter = dateFilter(Journal, "DAHAND", from, to);
    filter.RemovedField = Journal.fieldIndex(QStringLiteral("IDNRVISA"));
    filter.ShowRemoved = showRemoved;
    applyFilter(Journal, filter);
    // Starts at the first remaining row, which FollowJournal then takes as the current one.
    if (Journal.isActive())
        Journal.first();
}

// Tells whether the day has rows, but also leaves the table filtered to that day. FilterDay uses
// it for that effect and ignores the answer.
bool TDjurkalenderData::searchDay(TableDataSet &table, const char *field, const QDate &day, int kind)
{
    if (!table.isActive())
        return false;
    TDateFilter filter = dateFilter(table, field, day, day.addDays(1));
    if (kind != 0) {
        filter.KindField = table.fieldIndex(QStringLiteral("KDINSBET"));
        filter.Kind = kind;
    }
    applyFilter(table, filter);
    return !table.isEmpty();
}

bool TDjurkalenderData::SokSjuk(const QDate &day) { return searchDay(Disease, "DAHAND", day); }
bool TDjurkalenderData::SokLSB(const QDate &day) { return searchDay(HealthJournal, "DAHAE", day); }
// This search and the two below share the Services table, so each replaces the filter of the one
// before.
bool TDjurkalenderData::SokIns(const QDate &day) { return searchDay(Services, "DAINSBET", day, 1); }
bool TDjurkalenderData::SokDr(const QDate &day) { return searchDay(Services, "DAINSBET", day, 2); }
bool TDjurkalenderData::SokInsDr(const QDate &day) { return searchDay(Services, "DAINSBET", day); }
bool TDjurkalenderData::SokSin(const QDate &day) { return searchDay(DryingOff, "DAHAND", day); }
bool TDjurkalenderData::SokPrm(const QDate &day) { return searchDay(TestMilkings, "DAPROVN", day); }

void TDjurkalenderData::FilterMonth(int year, int month, bool showRemoved)
{
    const QDate from(year, month, 1);
    // Goes over the year end by itself: December 2024 ends at 1 January 2025.
    const QDate to = from.addMonths(1);
    filterJournal(from, to, showRemoved);
    applyFilter(TestMilkings, dateFilter(TestMilkings, "DAPROVN", from, to));
    applyFilter(DryingOff, dateFilter(DryingOff, "DAHAND", from, to));
    applyFilter(Services, dateFilter(Services, "DAINSBET", from, to));
    applyFilter(Disease, dateFilter(Disease, "DAHAND", from, to));
    applyFilter(HealthJournal, dateFilter(HealthJournal, "DAHAE", from, to));
}

void TDjurkalenderData::FilterDay(const QDate &day, bool showRemoved)
{
    filterJournal(day, day.addDays(1), showRemoved);
    SokSjuk(day);
    SokLSB(day);
    SokInsDr(day);
    SokSin(day);
    SokPrm(day);
}

TMonthSheet TDjurkalenderData::DrawMonth(int year, int month, bool showRemoved)
{
    TMonthSheet sheet;
    sheet.Layout = MonthLayout(year, month);
    // Made before the filters are set and held until the function returns, so the grids do not
    // redraw for each step.
    const TControlsPause pause(sources());
    // The grids' month filters hold exactly the rows of the month: the days light from
    // them in one pass per source.
    FilterMonth(year, month, showRemoved);
    // Indexed directly by day of the month, 1 to 31; element 0 is unused.
    std::array<unsigned, 32> days{};
    auto light = [&days](TableDataSet &table, const char *field, const std::function<int(int row)> &iconOf) {
        if (!table.isActive())
            return;
        const int dateField = table.fieldIndex(QString::fromLatin1(field));
        // Reads by row number, so the current record does not have to be moved.
        for (int row = 0, rows = table.recordCount(); row < rows; ++row) {
            const QDate date = table.valueAt(row, dateField).toDate();
            const int icon = iconOf(row);
            // One bit per icon, so several rows of the same sort light it once. Icons 3 and 5 on a
            // day give 8 + 32 = 40.
            if (date.isValid() && icon >= 0)
                days[size_t(date.day())] |= 1u << icon;
        }
    };
    const int category = Journal.fieldIndex(QStringLiteral("KDKATJ"));
    light(Journal, "DAHAND", [&](int row) { return JournalCategoryIcon(Journal.valueAt(row, category).toString()); });
    light(Disease, "DAHAND", [](int) { return int(ciDisease); });
    // Shares its icon with Disease; a day with rows in both still shows one.
    light(HealthJournal, "DAHAE", [](int) { return int(ciDisease); });
    const int kind = Services.fieldIndex(QStringLiteral("KDINSBET"));
    // Code 5 separates the two icons, the same test applyFilter uses for its kinds.
    light(Services, "DAINSBET",
          [&](int row) { return Services.valueAt(row, kind).toInt() == 5 ? int(ciPregnancy) : int(ciInsemination); });
    light(DryingOff, "DAHAND", [](int) { return int(ciDryingOff); });
    light(TestMilkings, "DAPROVN", [](int) { return int(ciTestMilking); });
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            // Row by row with seven columns, the same index formula the window uses for its cells.
            TMonthCell &cell = sheet.Cells[size_t((row - 1) * 7 + column - 1)];
            cell.Day = sheet.Layout.DayAt(row, column);
            cell.Icons = cell.Day > 0 ? days[size_t(cell.Day)] : 0;
        }
    }
    return sheet;
}

bool TDjurkalenderData::FollowJournal()
{
    // Without a journal row there is no key to look for; the animal table keeps its earlier
    // filter.
    if (!Journal.isActive() || Journal.isEmpty())
        return false;
    if (!Animal.isActive())
        Animal.open();
    const QVariantList key{Journal.value(QStringLiteral("IDFOR")), Journal.value(QStringLiteral("IDBES")),
                           Journal.value(QStringLiteral("IDONR")), Journal.value(QStringLiteral("KDKOEN")),
                           Journal.value(QStringLiteral("IDFAAR"))};
    const QString fields = QStringLiteral("IDFOR;IDBES;IDONR;KDKOEN;IDFAAR");
    // Looked up only after the table is known to be open, then copied into the filter together
    // with the key.
    const int idFor = Animal.fieldIndex(QStringLiteral("IDFOR")), idBes = Animal.fieldIndex(QStringLiteral("IDBES")),
              idOnr = Animal.fieldIndex(QStringLiteral("IDONR")), kdKoen = Animal.fieldIndex(QStringLiteral("KDKOEN")),
              idFaar = Animal.fieldIndex(QStringLiteral("IDFAAR"));
    // The copied key keeps the filter on this animal when the journal moves on, until the next
    // call replaces it. Numbers are compared after conversion, so a null counts as 0.
    Animal.OnFilterRecord = [=](DataSet &row) {
        return row.value(idFor).toString() == key.at(0).toString() &&
               row.value(idBes).toLongLong() == key.at(1).toLongLong() &&
               row.value(idOnr).toInt() == key.at(2).toInt() && row.value(kdKoen).toInt() == key.at(3).toInt() &&
               row.value(idFaar).toInt() == key.at(4).toInt();
    };
    Animal.setFilterText(QString());
    Animal.setFiltered(true);
    // Moves to the matching row and reports whether there is one, which decides if the window
    // shows the animal.
    return Animal.locate(fields, key);
}

} // namespace Flinta
