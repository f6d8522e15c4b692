/*
 * Holds the fixed rules of the print dialog and the few herd queries behind them. One table, built
 * on first use, maps a group and report number to the rows, edits, boxes and sort entries shown;
 * its rows name their defaults as TDefault values, which DefaultText turns into texts from dates
 * read beforehand out of the herd. ReadSelectionBound goes the other way, from an edit's text to a
 * typed bound. Free reports are listed, created and deleted in the herd's own tables.
 */
#include "PrintCentralRules.h"

#include "BoundQuery.h"
#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "PReport.h"
#include "SqliteDb.h"
#include "SwedishFormat.h"

#include <map>

namespace Flinta {

namespace {

using D = TDefault;

constexpr TRowSetup BarnNumbers{"Löpnr", skInteger, 4, D::Zero, D::Max9999};
constexpr TRowSetup WeighedBirth{"Född", skDate, 10, D::EarliestBirth, D::Today};
// The empty from-date leaves the row open downwards: ReadSelectionBound reads a blank date as day
// number 0 and still reports Ok.
constexpr TRowSetup WeighingDate{"Vägn datum", skDate, 10, D::Empty, D::Today};
constexpr TRowSetup ServiceDate{"Datum", skDate, 10, D::Empty, D::Today};
constexpr TSingleEditSetup BirthHerd{"Födda i SE", TEditKeys::Integer, 6, 75, nullptr};
constexpr TSingleEditSetup PlannedGrowth{"Plan tillväxt", TEditKeys::Integer, 4, 35, "g/dag"};
constexpr TSingleEditSetup Technician{"Tjänsteman", TEditKeys::None, 4, 0, nullptr};

QStringList sortEntries(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

using TSetupTable = std::map<std::pair<int, int>, TReportSetup>;

// Each block fills one setup and stores copies of it under its keys. A block that stores several
// times changes only what differs, so whatever is not assigned again carries over from the report
// before; a line inserted there also affects the later reports of the block.
TSetupTable buildSetups()
{
    TSetupTable t;
    const QStringList animalSort = sortEntries({"Löpnummer", "Födelsedatum", "Djurtyp", "Identitet"});
    {
        TReportSetup s;
        s.Rows = {WeighedBirth, BarnNumbers, {}};
        s.Edit1 = {"Datum", TEditKeys::Date, 10, 75, nullptr};
        s.Edit11 = BirthHerd;
        s.Categories = cbFiveCategories;
        s.Sort = animalSort;
        s.ColumnsButton = s.Groups = true;
        t[{1, 0}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {TRowSetup{"Född", skDate, 10, D::EarliestCalving, D::Today}, BarnNumbers, {}};
        s.Sort = sortEntries({"Löpnummer", "Kalvningsdatum", "Kön kalv"});
        s.ColumnsButton = s.Groups = true;
        t[{1, 1}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {TRowSetup{"Datum", skDate, 10, D::EarliestJournal, D::Today}, BarnNumbers, {}};
        s.Sort = sortEntries({"Löpnummer", "Händelsedatum"});
        s.SortSelected = 1;
        s.Groups = true;
        t[{1, 2}] = s;
        s.Categories = cbSin;
        t[{1, 3}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {TRowSetup{"Född", skDate, 10, D::EarliestBirthOrToday, D::Today}, BarnNumbers,
                  TRowSetup{"Kalvn datum", skDate, 10, D::EarliestBirth, D::Today}};
        s.Sort = sortEntries({"Löpnummer", "Födelsedatum", "Gruppnummer och löpnummer", "Identitet"});
        s.ColumnsButton = s.Groups = true;
        t[{1, 4}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {TRowSetup{"Utgång", skDate, 10, D::EarliestDeparture, D::Today},
                  TRowSetup{"Född", skDate, 10, D::EarliestDatedBirth, D::Today}, {}};
        s.Edit1 = {"Mottagare", TEditKeys::None, 6, 75, nullptr};
        s.Edit11 = BirthHerd;
        s.Categories = cbKor | cbKvigor | cbTjurar;
        s.Sort = sortEntries({"Löpnummer", "Djurtyp", "Utgångsdatum", "Identitet"});
        s.ColumnsButton = s.Groups = true;
        for (int report = 0; report < 5; ++report)
            t[{2, report}] = s;
    }
    {
        // The lists of this group read their animals in a fixed order, so there are no sort
        // entries, and with no rows the selection box is hidden too.
        TReportSetup s;
        s.SelectionBox = false;
        for (int report = 0; report < 3; ++report)
            t[{4, report}] = s;
    }
    {
        TReportSetup s;
        // The third row has the caption "" and not a null one, so it stays visible but disabled,
        // unlike the {} of other reports.
        s.Rows = {TRowSetup{"Period", skDate, 10, D::EarliestJournal, D::Today}, BarnNumbers, TRowSetup{"", skText, 0}};
        s.JournalPanel = true;
        s.Groups = true;
        for (int report = 0; report < 4; ++report)
            t[{5, report}] = s;
    }
    {
        TReportSetup s;
        s.SelectionBox = false;
        s.FreeReport = true;
        s.Groups = true;
        t[{6, 0}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {ServiceDate, BarnNumbers, {}};
        s.Edit1 = Technician;
        s.Sort = sortEntries({"Datum", "Datum omvänt", "Löpnummer", "Använd tjur", "Könssorterad", "Tjänsteman"});
        s.SortSelected = 1;
        s.Groups = true;
        t[{8, 0}] = s;
        // Keeps "Datum", "Datum omvänt", "Löpnummer" and "Använd tjur"; reordering the list above
        // also changes what report 1 offers.
        s.Sort = s.Sort.mid(0, 4);
        t[{8, 1}] = s;
        // The rows and Edit1 of the reports above remain in this copy, but the box that shows them
        // is hidden. SortSelected must be set back, or the 1 of the date lists would follow along.
        s.SelectionBox = false;
        s.Groups = false;
        s.SortSelected = 0;
        s.Sort = sortEntries({"Identitet", "Namn", "Stamboksnummer", "Tjurcentral/kodnummer", "Ras", "Antal doser",
                          "Färg payette", "Kanister"});
        t[{8, 2}] = s;
    }
    {
        TReportSetup s;
        s.Rows = {WeighedBirth, TRowSetup{"Plan vägning", skDate, 10, D::Today, D::Empty}, {}};
        s.Categories = cbFiveCategories;
        s.Sort = sortEntries({"Löpnummer", "Planerad vägning", "Födelsedatum", "Djurtyp", "Identitet"});
        s.ColumnsButton = s.Groups = true;
        t[{10, 0}] = s;
        s.Rows = {WeighedBirth, WeighingDate, {}};
        s.Categories = cbFiveCategories | cbUtg;
        s.Sort = sortEntries({"Löpnummer", "Senaste vägningsdatum", "Senaste vikt", "Senaste tillväxt", "Födelsedatum",
                          "Djurtyp", "Identitet"});
        t[{10, 1}] = s;
        s.Sort = animalSort;
        t[{10, 2}] = s;
        s.Categories = cbFiveCategories;
        s.Edit1 = {"Plan datum", TEditKeys::Date, 10, 75, nullptr};
        s.Edit11 = PlannedGrowth;
        s.Sort = sortEntries({"Löpnummer", "Beräknad vikt", "Senaste vägningsdatum", "Senaste vikt", "Senaste tillväxt",
                          "Födelsedatum", "Djurtyp", "Identitet"});
        t[{10, 3}] = s;
        s.Sort = animalSort;
        t[{10, 4}] = s;
        s.Edit1 = {"Plan vikt", TEditKeys::Integer, 4, 35, "kg"};
        t[{10, 5}] = s;
    }
    return t;
}

// Ten characters are the date without any time part. No row and a null value both give an empty
// text, which DefaultText can test for.
QString firstDateText(const QSqlDatabase &herd, const QString &sql)
{
    const QVariant value = SqliteDb::selectValue(herd, sql);
    return value.isNull() || !value.isValid() ? QString() : value.toString().left(10);
}

} // namespace

// Walks PrintTabGroups and not the group numbers, so tab 5, counted from 0, shows group 10 and tab
// 6 shows group 6.
QStringList PrintTabCaptions()
{
    QStringList captions;
    for (int group : PrintTabGroups)
        captions << PReport::ReportGroups().at(group).chosenIn;
    return captions;
}

QStringList ReportNames(int group)
{
    return group >= 0 && group < PReport::ReportGroups().size() ? PReport::ReportGroups().at(group).reports
                                                                 : QStringList();
}

// The reference points into static data and stays valid while the program runs. Report 7 of group
// 2 falls back to {2, 0}; a group without entries, such as 3, gets the default setup. Free reports
// are numbered by the herd, so they all share entry 0.
const TReportSetup &ReportSetup(int group, int report)
{
    static const TSetupTable table = buildSetups();
    if (group == FreeReportGroup)
        report = 0;
    auto it = table.find({group, report});
    if (it == table.end())
        it = table.find({group, 0});
    static const TReportSetup none;
    return it == table.end() ? none : it->second;
}

// Ok tells a wrong text from a blank one. An unreadable to-date gives 1.7e308 with Ok false, a
// blank one gives 1.7e308 with Ok true; for a from-date the number is 0 in both cases.
TBoundReading ReadSelectionBound(quint8 kind, const QString &text, bool high)
{
    TBoundReading r;
    r.Value.Kind = kind;
    const bool blank = text.trimmed().isEmpty();
    switch (kind) {
    case skFloat: {
        double number = 0;
        if (SwedishFormat::ParseNumber(text, number)) {
            r.Value.Number = number;
        } else {
            r.Value.Number = high ? OpenHighNumber : 0;
            r.Ok = blank;
        }
        break;
    }
    case skDate: {
        QDate date;
        // An exception from TextToDate becomes an invalid date, so a text that throws and one that
        // yields no valid date end in the same branch.
        try {
            if (!blank)
                date = TextToDate(text.trimmed());
        } catch (const std::exception &) {
            date = QDate();
        }
        if (date.isValid()) {
            r.Value.Number = DateToDayNumber(date);
            r.Rewritten = SwedishFormat::Date(date);
        } else {
            r.Value.Number = high ? OpenHighNumber : 0;
            r.Ok = blank;
        }
        break;
    }
    case skText: {
        // Leading blanks go before the cut, so they use up none of the twelve characters; blanks
        // inside the text do count.
        qsizetype i = 0;
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        r.Value.Str = text.mid(i).left(12);
        if (high && text.isEmpty())
            r.Value.Str = OpenHighText();
        break;
    }
    default: break;
    }
    return r;
}

TSelectionDefaults ReadSelectionDefaults(const QSqlDatabase &herd)
{
    TSelectionDefaults d;
    d.HerdEmpty = SqliteDb::selectValue(herd, QStringLiteral("SELECT COUNT(*) FROM yr_harst")).toInt() == 0;
    // SQLite sorts null and empty text before any date, so one animal without a birth date makes
    // this default empty. The MIN below leaves such animals out, since DAFOED <> '' is not true
    // for null either.
    d.EarliestBirth = firstDateText(herd, QStringLiteral("SELECT DAFOED FROM yr_harst ORDER BY DAFOED LIMIT 1"));
    d.EarliestDatedBirth = firstDateText(herd, QStringLiteral("SELECT MIN(DAFOED) FROM yr_harst WHERE DAFOED <> ''"));
    d.EarliestDeparture = firstDateText(herd, QStringLiteral("SELECT MIN(DAUTGANG) FROM yr_harst WHERE DAUTGANG <> ''"));
    const bool calvings = SqliteDb::selectValue(herd, QStringLiteral("SELECT COUNT(*) FROM yr_kalvning")).toInt() > 0;
    d.EarliestCalving = calvings ? firstDateText(herd, QStringLiteral("SELECT DAKALVN FROM yr_kalvning ORDER BY DAKALVN LIMIT 1"))
                                 : QString();
    return d;
}

QString EarliestJournalDate(const QSqlDatabase &herd)
{
    return firstDateText(herd, QStringLiteral("SELECT DAHAND FROM yr_journal ORDER BY DAHAND, IDNRHAND LIMIT 1"));
}

QString DefaultText(TDefault value, const TSelectionDefaults &d, const QDate &today)
{
    const QString todayText = SwedishFormat::Date(today);
    switch (value) {
    case TDefault::Empty: return QString();
    case TDefault::Today: return todayText;
    case TDefault::Zero: return QStringLiteral("0");
    case TDefault::Max9999: return QStringLiteral("9999");
    case TDefault::EarliestBirth: return d.EarliestBirth;
    // Only a herd without animals gives today here. With animals but an empty first birth date the
    // edit stays empty, whereas the calving case falls back on today for any empty date.
    case TDefault::EarliestBirthOrToday: return d.HerdEmpty ? todayText : d.EarliestBirth;
    case TDefault::EarliestCalving: return d.EarliestCalving.isEmpty() ? todayText : d.EarliestCalving;
    case TDefault::EarliestJournal: return d.EarliestJournal;
    case TDefault::EarliestDeparture: return d.EarliestDeparture;
    case TDefault::EarliestDatedBirth: return d.EarliestDatedBirth;
    }
    return QString();
}

// ---- Free reports --------------------------------------------------------------------------

QList<TFreeReport> ReadFreeReports(const QSqlDatabase &herd)
{
    QList<TFreeReport> reports;
    QSqlQuery query = SelectBound(herd, QStringLiteral("SELECT RAPNR, RAPNAMN FROM yr_frirdef ORDER BY RAPNR"));
    while (query.next())
        reports.append({query.value(0).toInt(), query.value(1).toString()});
    return reports;
}

// Takes the highest number plus one: with 0, 1 and 4 stored the new report is 5, and the gap is
// not filled. MAX over an empty table returns a null, hence the test that starts the numbering at
// 0.
int NewFreeReport(const QSqlDatabase &herd)
{
    int number = 0;
    RunInSqlTransaction(herd, [&] {
        const QVariant last = SqliteDb::selectValue(herd, QStringLiteral("SELECT MAX(RAPNR) FROM yr_frirdef"));
        number = last.isNull() || !last.isValid() ? 0 : last.toInt() + 1;
        QSqlQuery query(herd);
        ExecBound(query,
                  QStringLiteral("INSERT INTO yr_frirdef (RAPNR, RAPNAMN, RAPGR, RAPNNR) VALUES (?, 'Ny rapport', ?, ?)"),
                  {number, FreeReportGroup, number});
        // Prepared once and run for filters 1 to 5. OR IGNORE keeps a row that already holds the
        // same unique key instead of failing the whole creation.
        PrepareBound(query, QStringLiteral("INSERT OR IGNORE INTO yr_frifilt (RAPNR, FILTERNR) VALUES (?, ?)"));
        for (int filter = 1; filter <= 5; ++filter)
            RunPrepared(query, {number, filter});
    });
    return number;
}

// Condition rows and column choices must go with the report, because NewFreeReport can hand out
// the number again: when 4 was the highest and 3 remains, the next report is 4.
bool DeleteFreeReport(const QSqlDatabase &herd, int number)
{
    bool found = false;
    RunInSqlTransaction(herd, [&] {
        QSqlQuery query(herd);
        ExecBound(query, QStringLiteral("DELETE FROM yr_frirdef WHERE RAPNR = ?"), {number});
        found = query.numRowsAffected() > 0;
        // Leaves only the lambda; the DELETE matched nothing, so the transaction ends without a
        // change.
        if (!found)
            return;
        ExecBound(query, QStringLiteral("DELETE FROM yr_frifilt WHERE RAPNR = ?"), {number});
        ExecBound(query, QStringLiteral("UPDATE yr_rappdef SET IDSELECTED = -1 WHERE IDGROUP = ? AND IDREPORT = ?"),
                  {FreeReportGroup, number});
    });
    return found;
}

} // namespace Flinta
