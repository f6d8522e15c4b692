/*
 * Turns rows of dv_bespmaar and dv_bespm into named figures, texts and finished grid cells,
 * without touching a window. ReadBesPmResults first settles whether the year table belongs to the
 * given test and reads its result types only then; the month initials and the urea are handled in
 * either case. ReadBesPmGrid works on its own and formats one line per test day. A null becomes 0
 * among the figures, while the plainly copied grid columns show it as an empty cell.
 */
#include "BespmData.h"

#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "SwedishFormat.h"

#include <cmath>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// A QVariant that was never filled counts as null too, so a column missing from a result row also
// ends up as 0.
double bespmReal(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The columns of one result type, read by name.
std::map<QString, QVariant> bespmResultRow(const QSqlDatabase &herd, int type, const QStringList &columns)
{
    std::map<QString, QVariant> row;
    // Column names cannot be bound as parameters and are therefore pasted into the statement, so
    // they must come from the code and not from input. The type is bound.
    auto rows = Select(herd, QStringLiteral("SELECT %1 FROM dv_bespmaar WHERE KDRESTYP = ?").arg(columns.join(u',')),
                       {type});
    if (rows.next())
        for (int i = 0; i < columns.size(); ++i)
            row[columns[i]] = rows.value(i);
    // Without a row of this type the map is empty; the callers' row[...] then adds null values,
    // which become 0.
    return row;
}

} // namespace

// Fills Figures and Texts by box name. The year part depends on YearShown, the urea part on the
// test's own row in dv_bespm, so one can be present without the other.
TBesPmResults ReadBesPmResults(const QSqlDatabase &herd, int latestTestNo, const std::array<QString, 12> &monthNames)
{
    TBesPmResults r;
    auto set = [&r](const QString &name, int decimals, const QVariant &value) {
        r.Figures[name] = {decimals, bespmReal(value)};
    };
    {
        // The row with the lowest type speaks for the whole table. An empty table, a null test
        // number or another test leaves YearShown false, and old year figures are then not shown
        // as current ones.
        auto first = Select(herd, QStringLiteral("SELECT IDPNR FROM dv_bespmaar ORDER BY KDRESTYP LIMIT 1"));
        r.YearShown = first.next() && !first.value(0).isNull() && std::lround(first.value(0).toDouble()) == latestTestNo;
    }
    if (r.YearShown) {
        const QStringList twelve{QStringLiteral("VIBSKGM"), QStringLiteral("PCFETT"), QStringLiteral("PCPROT"),
                                 QStringLiteral("VIBSKGECM"), QStringLiteral("ANCELLPK")};
        // Types 2 and 5 hold fat and protein as ready percentages, so they are copied without any
        // calculation.
        for (const auto &[type, prefix] : {std::pair{2, "Sen12"}, std::pair{5, "Foreg12"}}) {
            auto row = bespmResultRow(herd, type, twelve);
            const QString p = QString::fromLatin1(prefix) + u'.';
            set(p + QStringLiteral("Mjk"), 0, row[QStringLiteral("VIBSKGM")]);
            set(p + QStringLiteral("Fett"), 1, row[QStringLiteral("PCFETT")]);
            set(p + QStringLiteral("Prot"), 1, row[QStringLiteral("PCPROT")]);
            set(p + QStringLiteral("Ecm"), 0, row[QStringLiteral("VIBSKGECM")]);
            set(p + QStringLiteral("Celler"), 0, row[QStringLiteral("ANCELLPK")]);
        }
        // Types 3 and 4 hold fat and protein as amounts, which is why the percentages are worked
        // out below.
        const QStringList year{QStringLiteral("VIBSKGM"), QStringLiteral("VIBSKGF"), QStringLiteral("VIBSKGP"),
                               QStringLiteral("VIBSKGECM"), QStringLiteral("ANDAG"), QStringLiteral("ANMEKO")};
        for (const auto &[type, prefix] : {std::pair{3, "Hittills"}, std::pair{4, "ForegHittills"}}) {
            auto row = bespmResultRow(herd, type, year);
            const QString p = QString::fromLatin1(prefix) + u'.';
            const double milk = bespmReal(row[QStringLiteral("VIBSKGM")]);
            set(p + QStringLiteral("Mjk"), 0, milk);
            // Avoids dividing by zero. Without milk the two percentages are not entered at all,
            // and their boxes stay blank.
            if (milk > 0) {
                // 378 of fat in 9000 of milk gives 378 / 9000 * 100 = 4.2.
                r.Figures[p + QStringLiteral("Fett")] = {1, bespmReal(row[QStringLiteral("VIBSKGF")]) / milk * 100};
                r.Figures[p + QStringLiteral("Prot")] = {1, bespmReal(row[QStringLiteral("VIBSKGP")]) / milk * 100};
            }
            set(p + QStringLiteral("Ecm"), 0, row[QStringLiteral("VIBSKGECM")]);
            set(p + QStringLiteral("Dagar"), 0, row[QStringLiteral("ANDAG")]);
            // The previous control year has no box for the mean cow number, so the figure is made
            // for type 3 alone.
            if (type == 3)
                set(p + QStringLiteral("Medelko"), 1, row[QStringLiteral("ANMEKO")]);
        }
        QStringList other{QStringLiteral("ANTOT3"),     QStringLiteral("ANEJOM3"),    QStringLiteral("PCEJOM3"),
                          QStringLiteral("PCFEJOML"),   QStringLiteral("ANDJUR12"),   QStringLiteral("ANINPD12"),
                          QStringLiteral("TIMANMEJJF"), QStringLiteral("AVIXFECM3"),  QStringLiteral("AVIXLMLK3"),
                          QStringLiteral("AVREAVF3"),   QStringLiteral("AVIXFECM12"), QStringLiteral("AVIXLMLK12"),
                          QStringLiteral("AVREAVF12")};
        // Adds 24 calving columns to the 13 above, a past and a coming count for each m from 1 to
        // 12.
        for (int m = 1; m <= 12; ++m)
            other << QStringLiteral("ANKALVS%1").arg(m) << QStringLiteral("ANKALVK%1").arg(m);
        auto row = bespmResultRow(herd, 1, other);
        set(QStringLiteral("Ins.Totalt"), 0, row[QStringLiteral("ANTOT3")]);
        set(QStringLiteral("Ins.EjOmAntal"), 0, row[QStringLiteral("ANEJOM3")]);
        set(QStringLiteral("Ins.EjOmPc"), 0, row[QStringLiteral("PCEJOM3")]);
        set(QStringLiteral("Ins.For"), 0, row[QStringLiteral("PCFEJOML")]);
        set(QStringLiteral("Ins.AntDjur"), 0, row[QStringLiteral("ANDJUR12")]);
        set(QStringLiteral("Ins.PerDjur"), 2, row[QStringLiteral("ANINPD12")]);
        for (int m = 1; m <= 12; ++m) {
            set(QStringLiteral("Kalv.Sen%1").arg(m), 0, row[QStringLiteral("ANKALVS%1").arg(m)]);
            set(QStringLiteral("Kalv.Kom%1").arg(m), 0, row[QStringLiteral("ANKALVK%1").arg(m)]);
        }
        const QVariant month = row[QStringLiteral("TIMANMEJJF")];
        // Keeps the last two digits as a plain number: 202509 gives "9", without a leading zero. A
        // null gives an empty text.
        const QString monthText = month.isNull() ? QString() : QString::number(std::lround(month.toDouble()) % 100);
        r.Texts[QStringLiteral("Lev.Man3")] = monthText;
        r.Texts[QStringLiteral("Lev.Man12")] = monthText;
        // The period is appended to both box and column name, so "12" fills "Lev.Ecm12" from
        // AVIXFECM12.
        for (const char *period : {"3", "12"}) {
            const QString p = QString::fromLatin1(period);
            set(QStringLiteral("Lev.Ecm") + p, 1, row[QStringLiteral("AVIXFECM") + p]);
            set(QStringLiteral("Lev.Mjk") + p, 1, row[QStringLiteral("AVIXLMLK") + p]);
            // A deviation can be zero or negative, which a figure box would leave empty. It
            // therefore goes in as text with two decimals, and only a null is blank.
            const QVariant deviation = row[QStringLiteral("AVREAVF") + p];
            r.Texts[QStringLiteral("Lev.AvvFett") + p] =
                deviation.isNull() ? QString() : SwedishFormat::Number(deviation.toDouble(), 2);
        }
    }
    // The calving months: the twelve months after the latest test's month.
    const int latestMonth = PnrToYearMonth(latestTestNo);
    // With a latest test in September, m = 1 is October and shows "O", m = 4 is January, and m =
    // 12 is September again.
    for (int m = 1; m <= 12; ++m) {
        const int month = YearMonthMonth(IncYearMonth(latestMonth, m));
        // The range test keeps the index inside the twelve names. When the year is not shown the
        // entries still exist but are empty, so no month stands above missing counts.
        r.Texts[QStringLiteral("Kalv.Man%1").arg(m)] =
            r.YearShown && month >= 1 && month <= 12 ? monthNames[size_t(month - 1)].left(1) : QString();
    }

    QStringList urea;
    // Builds 2 groups * 4 classes * 2 = 16 columns, value before count. The reading loop below
    // goes by position, so both loops must keep the same order of groups and classes.
    for (const char *group : {"FK", "KO"})
        for (const char *cls : {"", "1", "2", "3"})
            urea << QStringLiteral("UREA%1%2").arg(QString::fromLatin1(group), QString::fromLatin1(cls))
                 << QStringLiteral("ANUREA%1%2").arg(QString::fromLatin1(group), QString::fromLatin1(cls));
    auto latest = Select(herd, QStringLiteral("SELECT %1 FROM dv_bespm WHERE IDPNR = ?").arg(urea.join(u',')),
                         {latestTestNo});
    // A test without a row in dv_bespm leaves UreaShown false and adds no urea figures.
    if (latest.next()) {
        r.UreaShown = true;
        int i = 0;
        for (const char *group : {"Fk", "Ko"})
            for (const char *cls : {"All", "1", "2", "3"}) {
                const QString p = QStringLiteral("Urea.") + QString::fromLatin1(group) + QString::fromLatin1(cls);
                set(p + QStringLiteral(".mmol"), 1, latest.value(i++));
                set(p + QStringLiteral(".antal"), 0, latest.value(i++));
            }
    }
    return r;
}

// The 16 titles stand in the order in which ReadBesPmGrid appends its cells; a column added to one
// must be added to the other at the same place. The list is built once and returned by reference.
const QStringList &BesPmGridTitles()
{
    static const QStringList titles{
        QStringLiteral("Provn~nr"),           QStringLiteral("Datum~ "),           QStringLiteral("Kor~totalt"),
        QStringLiteral("Mjölkande kor~antal"), QStringLiteral("Mjölkande kor~mjölk kg"),
        QStringLiteral("Dygnsmjölk~summa kg"), QStringLiteral("Mjölk~kg"),         QStringLiteral("Fett~%"),
        QStringLiteral("Prot~%"),             QStringLiteral("ECM~kg"),           QStringLiteral("Ureahalt~mmol/l"),
        QStringLiteral("Ureahalt~antal"),     QStringLiteral("Celler~okorr"),     QStringLiteral("Juverhälsoklass~0 - 2"),
        QStringLiteral("Juverhälsoklass~3 - 5"), QStringLiteral("Juverhälsoklass~6 - 9")};
    return titles;
}

std::vector<QStringList> ReadBesPmGrid(const QSqlDatabase &herd)
{
    std::vector<QStringList> lines;
    // The cells below are taken by position, so a change in this column order shifts the numbers
    // used there.
    auto rows = Select(herd, QStringLiteral("SELECT IDPNR, DAPROVMJK, ANPRDJUR, ANKORMJ, VIKGMJKDY, MEVIKGMJD, MEPCFETT, "
                                            "MEPCPROT, MEVIKGECM, UREA, ANUREA, VIKGCELLMJ, VIKGMJKMCE, ANJUVHKL02, "
                                            "ANJUVHKL35, ANJUVHKL69 FROM dv_bespm ORDER BY IDPNR DESC"));
    // Reads from the row the query stands on at the time of the call, and keeps a null apart from
    // a real 0.
    auto number = [&rows](int column, int decimals) {
        return rows.isNull(column) ? QString() : SwedishFormat::Number(rows.value(column).toDouble(), decimals);
    };
    while (rows.next()) {
        QStringList line;
        line << number(0, 0);
        const QDate date = DateOf(rows.value(1));
        line << (date.isValid() ? date.toString(QStringLiteral("yy-MM-dd")) : QString());
        line << number(2, 0) << number(3, 0);
        // Milk per milking cow, and the uncorrected cell count.
        const double cows = bespmReal(rows.value(3));
        // Total milk over milking cows: 1200 kg from 40 cows gives 30.0. Fewer than one cow leaves
        // the cell empty, which also avoids dividing by zero.
        line << (cows >= 1 ? SwedishFormat::Number(RoundToDecimals(1, bespmReal(rows.value(4)) / cows), 1) : QString());
        // Column 4 is used a second time here, now as the day's total instead of per cow.
        line << number(4, 0) << number(5, 1) << number(6, 1) << number(7, 1) << number(8, 1) << number(9, 1)
             << number(10, 0);
        const double cells = bespmReal(rows.value(11)), cellMilk = bespmReal(rows.value(12));
        // The cell sum is divided by its own milk weight, column 12, and not by the day's total:
        // 180000 over 1200 gives 150. Both must be above 0, otherwise the cell is empty.
        line << (cells > 0 && cellMilk > 0 ? QString::number(qint64(RoundToDecimals(0, cells / cellMilk))) : QString());
        line << number(13, 0) << number(14, 0) << number(15, 0);
        lines.push_back(line);
    }
    return lines;
}

} // namespace Dravell
