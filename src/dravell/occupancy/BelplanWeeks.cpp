/*
 * Reads and writes the plan window's stored data: weekly counts in dv_besprog and chosen rows in
 * dv_beldef. ReadPlanWeeks copies a range of weeks into a TBelPlanWeeks, EditPlannedCount changes
 * one row of planned counts in memory, and the two save functions write the copy back through
 * saveWeekColumns, keyed by the VENR read with each week. An edit therefore reaches the table only
 * when SavePlannedCounts runs. The chosen rows take a separate path: storedSelection reads the
 * numbers of a group, and ReadChosenRows and LoadSelColumns filter them differently.
 */
#include "BelplanWeeks.h"

#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"

#include <cmath>
#include <functional>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// Builds one UPDATE for the given columns and runs it once per week read, asking the callback for
// each number by column and week index. It only updates: a week whose row has gone from the table
// matches nothing and is not inserted again.
void saveWeekColumns(const QSqlDatabase &herd, const TBelPlanWeeks &weeks, const char *const *columns, int count,
                     const std::function<int(int column, int week)> &value)
{
    QStringList sets;
    for (int i = 0; i < count; ++i)
        sets << QString::fromLatin1(columns[i]) + QStringLiteral(" = ?");
    // Column names are spliced into the text because they cannot be bound; they come from the
    // constant arrays. Two columns A and B would give "SET A = ?, B = ? WHERE VENR = ?".
    const QString sql = QStringLiteral("UPDATE dv_besprog SET %1 WHERE VENR = ?").arg(sets.join(QStringLiteral(", ")));
    RunInSqlTransaction(herd, [&] {
        TStatementScope keep(herd);
        for (int k = 0; k < weeks.Count; ++k) {
            QVariantList values;
            for (int i = 0; i < count; ++i)
                values << value(i, k);
            // The key goes in last, since its mark stands after those of the SET list.
            values << weeks.Venr[k];
            Exec(herd, sql, values);
        }
    });
}

// Gives the numbers in position order. An empty IDSELECTED becomes -1, so both callers treat it
// like a position without a choice.
std::vector<int> storedSelection(const QSqlDatabase &herd, int group)
{
    std::vector<int> numbers;
    auto rows = Select(herd,
                       QStringLiteral("SELECT IDSELECTED FROM dv_beldef WHERE IDGROUP = ? AND IDCOLUMN BETWEEN 0 AND 99 "
                                      "ORDER BY IDCOLUMN"),
                       {group});
    while (rows.next())
        numbers.push_back(rows.isNull(0) ? -1 : rows.value(0).toInt());
    return numbers;
}

} // namespace

const QStringList &BelSumCaptions()
{
    static const QStringList captions{
        QStringLiteral("Mjölkande"),      QStringLiteral("Sinlagda"),          QStringLiteral("Kalvande"),
        QStringLiteral("Kalvande kor"),   QStringLiteral("Kalvande kvigor"),   QStringLiteral("Dräktiga kvigor"),
        QStringLiteral("Ins/bet"),        QStringLiteral("Ins/bet kvigor"),    QStringLiteral("Ej ins/bet kvigor"),
        QStringLiteral("Utslagna")};
    return captions;
}

const QStringList &BelPlaceCaptions()
{
    // Must keep the order of BelPlannedColumns: caption 1, for example, labels the counts of
    // ANPLSIN.
    static const QStringList captions{QStringLiteral("Mjölkande"),       QStringLiteral("Sinlagda"),
                                      QStringLiteral("Kalvande"),        QStringLiteral("Dräktiga kvigor"),
                                      QStringLiteral("Ins/bet kvigor"),  QStringLiteral("Ej ins/bet kvigor")};
    return captions;
}

TBelPlanWeeks ReadPlanWeeks(const QSqlDatabase &herd, int startWeek, int endWeek)
{
    TBelPlanWeeks weeks;
    QStringList columns;
    for (const char *c : BelpCategoryColumns)
        columns << QString::fromLatin1(c);
    for (const char *c : BelPlannedColumns)
        columns << QString::fromLatin1(c);
    // The LIMIT keeps Count within the fixed arrays, so the loop below needs no bounds check of
    // its own.
    auto rows = Select(herd,
                       QStringLiteral("SELECT VENR, %1 FROM dv_besprog WHERE VENR >= ? AND VENR <= ? ORDER BY VENR LIMIT ?")
                           .arg(columns.join(QStringLiteral(", "))),
                       {startWeek, endWeek, BelpMaxWeeks});
    while (rows.next()) {
        const int k = weeks.Count++;
        weeks.Venr[k] = int(std::lround(rows.value(0).toDouble()));
        for (int c = 0; c < BelpCategoryCount; ++c)
            weeks.Totals[c][k] = rows.value(1 + c).toInt();
        // Planned counts follow the key and the categories in the SELECT: with ten categories,
        // planned count 0 is result column 11.
        for (int p = 0; p < BelPlannedCount; ++p)
            weeks.Planned[p][k] = rows.value(1 + BelpCategoryCount + p).toInt();
    }
    return weeks;
}

void SavePlannedCounts(const QSqlDatabase &herd, const TBelPlanWeeks &weeks)
{
    saveWeekColumns(herd, weeks, BelPlannedColumns, BelPlannedCount,
                    [&](int column, int week) { return weeks.Planned[column][week]; });
}

void SaveWeeklyTotals(const QSqlDatabase &herd, const TBelPlanWeeks &weeks)
{
    saveWeekColumns(herd, weeks, BelpCategoryColumns, BelpCategoryCount,
                    [&](int column, int week) { return weeks.Totals[column][week]; });
}

std::vector<int> ReadChosenRows(const QSqlDatabase &herd, int group, int captionCount)
{
    std::vector<int> chosen;
    for (int number : storedSelection(herd, group)) {
        // The first -1 ends the list even if numbers follow. Stored 2, 7, -1, 4 with six captions
        // gives just 2: 7 has no caption and 4 comes after the end.
        if (number == -1)
            break;
        if (number >= 0 && number < captionCount)
            chosen.push_back(number);
    }
    return chosen;
}

std::vector<int> LoadSelColumns(const QSqlDatabase &herd, int group, int captionCount)
{
    std::vector<int> chosen;
    try {
        RunInSqlTransaction(herd, [&] {
            Exec(herd, QStringLiteral("UPDATE dv_beldef SET IDSELECTED = -1 WHERE IDGROUP = ? AND IDSELECTED > ?"),
                 {group, captionCount});
        });
        // A -1 is passed over here and does not end the list as it does in ReadChosenRows: stored
        // 2, -1, 4 gives 2 and 4.
        for (int number : storedSelection(herd, group))
            if (number >= 0)
                chosen.push_back(number);
    } catch (const std::exception &) {
        // A table that cannot be read offers no rows chosen.
        chosen.clear();
    }
    return chosen;
}

void SaveSelColumns(const QSqlDatabase &herd, int group, const std::vector<int> &chosen, int positions)
{
    RunInSqlTransaction(herd, [&] {
        TStatementScope keep(herd);
        for (int position = 0; position < positions; ++position) {
            // Unused positions are written as -1 so that nothing of an earlier, longer choice
            // survives. Choosing 3 and 0 with four positions stores 3, 0, -1, -1; choices beyond
            // the last position are not stored.
            const int number = position < int(chosen.size()) ? chosen[size_t(position)] : -1;
            Exec(herd,
                 QStringLiteral("INSERT INTO dv_beldef (IDGROUP, IDCOLUMN, IDSELECTED) VALUES (?, ?, ?) "
                                "ON CONFLICT (IDGROUP, IDCOLUMN) DO UPDATE SET IDSELECTED = excluded.IDSELECTED"),
                 {group, position, number});
        }
    });
}

TPlannedEdit EditPlannedCount(TBelpWeekCounts &row, int weekCount, int week, const QString &text)
{
    int value = 0;
    if (text.trimmed().isEmpty() || !TryParseInt(text.trimmed(), value) || week < 0 || week >= weekCount)
        return TPlannedEdit::Ignored;
    if (value >= 10000)
        return TPlannedEdit::Refused;
    // Typing the value already there changes nothing, so later weeks keep their own numbers: in
    // 40, 45, 50, typing 45 in the second week leaves the 50.
    if (value == row[size_t(week)])
        return TPlannedEdit::Ignored;
    // Overwrites every later week, whatever it held: 40, 40, 42, 50 with 45 typed in the second
    // week becomes 45 from there to the end. The caller's weekCount must not exceed the size of
    // the row.
    for (int k = week; k < weekCount; ++k)
        row[size_t(k)] = value;
    return TPlannedEdit::Stored;
}

} // namespace Dravell
