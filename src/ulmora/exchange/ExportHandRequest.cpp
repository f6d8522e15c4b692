// The request file of an import and the period rule of both directions.
#include "ExportHandDlg.h"

#include "AdisLines.h"
#include "Errors.h"
#include "EventRecords.h"
#include "ExchangeItems.h"
#include "FdmUlmor.h"
#include "IniFile.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "Unicode.h"

#include <QFileInfo>
#include <QProgressBar>

namespace Ulmora {

namespace {

struct TRequestKind {
    // The kind enters the request only when profileFlag finds this flag on.
    const char *flag;
    const char *base;
    int eventType;
};

// Rows are worked from top to bottom, so their order is the order of the selections in the file.
// KDKALV stands twice because one flag and one period serve event types 1 and 11. The bases of
// types 12, 13 and 22 go unread in AddRequestForKind, which computes those periods itself.
constexpr TRequestKind kRequestKinds[] = {
    {"KDKALV", "DAIMPKALV", 1},   {"KDKALV", "DAIMPKALV", 11},  {"KDINKOP", "DAIMPINK", 2},
    {"KDUTG", "DAIMPUTG", 3},     {"KDTFUT", "DAIMPTFUT", 4},   {"KDTFAT", "DAIMPTFAT", 5},
    {"KDTFIN", "DAIMPTFIN", 20},  {"KDTFIA", "DAIMPTFIA", 21},  {"KDSEM", "DAIMPSEM", 6},
    {"KDBET", "DAIMPBET", 7},     {"KDDRUND", "DAIMPDRUN", 8},  {"KDSIN", "DAIMPSIN", 9},
    {"KDSJUK", "DAIMPSJUK", 10},  {"KDMJK7", "DAIMPMJK7", 12},  {"KDMJKA", "DAIMPMJKA", 13},
    {"KDHULL", "DAIMPHULL", 22},
};

QString requestBakName(const QString &path)
{
    const QFileInfo info(path);
    // Cuts the last suffix with its dot: "ask.txt" has 7 characters, less 3 and 1 leaves "ask", so
    // the result is "ask.bak". A path without a suffix just gets ".bak" added.
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".bak");
}

bool saveRequestLines(const QStringList &lines, const QString &path)
{
    TWideStringList file;
    for (const QString &line : lines)
        file.Add(line);
    return file.SaveToFile(path);
}

} // namespace

bool TExportHandDlg::UseYieldFilter() const
{
    // The setting says skip, so its value is turned round; a missing key reads as false and leaves
    // the filter on.
    return !IniFile(m_globals.IniFileName())
                .ReadBool(QStringLiteral("Settings"), QStringLiteral("Event055042SkipFilterOnYield"), false);
}

QDate TExportHandDlg::BodyConditionFromDate() const
{
    int days = IniFile(m_globals.IniFileName()).ReadInteger(QStringLiteral("Settings"), QStringLiteral("BCSDays"), 14);
    // A value out of range falls back to 14 and is not clamped to the nearest end, so 0 and 30
    // both give 14.
    if (days < 1 || days > 14)
        days = 14;
    // Both ends count: 14 days run from today minus 14 to yesterday, and 1 day is yesterday alone.
    return Today.addDays(-1).addDays(-(days - 1));
}

bool TExportHandDlg::WriteRequestFile(int herdNumber)
{
    FormActivate();
    readProfileAndPeriods();
    pbrProgress->setRange(0, 13);
    pbrProgress->setValue(0);
    m_driver->Header().FillHeaderValues(Now, m_globals.FileDescription(), m_globals.FileVersion());
    m_lines = QStringList{m_driver->BuildHeaderDefinition(0, 0), m_driver->BuildValueLines(0),
                          QStringLiteral("ON") + m_driver->ImportFilePath()};
    // The herd group goes onto every selection line when the system filters on the herd.
    m_herdGroup.clear();
    if (m_driver->FilterOnHerd) {
        // Herd 1234 becomes "SE001234". The same text is both lower and upper bound of the group.
        const QString herd = QStringLiteral("SE") + QStringLiteral("%1").arg(herdNumber, 6, 10, QLatin1Char('0'));
        m_herdGroup = Adis::SelectionGroup(m_driver->ManagementSystem, 37, herd, herd, 1);
    }
    for (const TRequestKind &kind : kRequestKinds) {
        const bool requested =
            AddRequestForKind(QString::fromLatin1(kind.flag), QString::fromLatin1(kind.base), kind.eventType);
        // Written for flags that are off as well, so a record does not keep the mark of an earlier
        // run.
        if (TDDHandelsItems *record = m_driver->Record(kind.eventType))
            record->Requested = requested;
        pbrProgress->setValue(pbrProgress->value() + 1);
    }
    m_lines << QStringLiteral("ZN");
    const QString path = m_driver->ExportFilePath();
    // The .bak copy is written first; if that fails, the request file itself is left untouched.
    const bool saved = saveRequestLines(m_lines, requestBakName(path)) && saveRequestLines(m_lines, path);
    m_lines.clear();
    pbrProgress->reset();
    if (!saved)
        Host::ShowMessageBox(QStringLiteral("Beställningsfilen kunde inte skrivas:\n") + path, QString(),
                             Host::MbOk | Host::MbIconError);
    return saved;
}

// Appends to m_lines and needs m_herdGroup already set by WriteRequestFile. The result tells that
// the flag is on, not that lines were added: a driver without the record adds none and still gives
// true.
bool TExportHandDlg::AddRequestForKind(const QString &flag, const QString &base, int eventType)
{
    if (!profileFlag(flag))
        return false;
    const int system = m_driver->ManagementSystem;
    const auto add = [&](int type, const QDate &from, const QDate &to, QStringList groups) {
        TDDHandelsItems *record = m_driver->Record(type);
        if (!record)
            return;
        if (!m_herdGroup.isEmpty())
            groups << m_herdGroup;
        const auto lines = record->BuildRequestLines(system, from, to, groups);
        m_lines << lines.first << lines.second;
    };
    const QDate yesterday = Today.addDays(-1);
    switch (eventType) {
    case 22:
        add(22, BodyConditionFromDate(), yesterday, {});
        break;
    case 13:
        add(13, yesterday, Today, {});
        break;
    case 12: {
        // Single milkings of the last two days always travel with the 7-day averages.
        if (!profileFlag(QStringLiteral("KDMJKA")))
            add(13, yesterday, Today, {});
        QStringList groups;
        if (UseYieldFilter())
            groups << Adis::SelectionGroup(system, 50, QStringLiteral("001"), QStringLiteral("999"), 1);
        add(12, Today, Today, groups);
        break;
    }
    default: {
        const QDate setFrom = besvarDate(base + u'F');
        const QDate setTo = besvarDate(base + u'T');
        // Without a valid start the period opens 31 days back. An end that is missing or lies
        // before the start is replaced by today.
        const QDate from = setFrom.isValid() ? setFrom : Today.addDays(-31);
        const QDate to = setTo.isValid() && setTo >= from ? setTo : Today;
        add(eventType, from, to, {});
        break;
    }
    }
    return true;
}

// Turns the stored period into the next one. Example with 7 overlap days and data seen: from 1
// March, to 20 March, latest 10 March gives from 13 March, and latest is raised to 13 March.
// Without data the same dates give from 3 March and leave latest alone.
void TExportHandDlg::NextPeriod(QDate &from, QDate &to, QDate &latest, int overlapDays, bool dataSeen,
                                const QDate &today)
{
    // Empty dates compare as the smallest of all.
    const auto value = [](const QDate &d) { return d.isValid() ? d.toJulianDay() : qint64(0); };
    if (dataSeen && !to.isValid())
        from = today.addDays(-overlapDays);
    else if (dataSeen && value(latest) < value(to))
        from = to.addDays(-overlapDays);
    else if (value(from) >= value(latest))
        from = today.addDays(-overlapDays);
    else
        from = latest.addDays(-overlapDays);
    if (dataSeen && value(latest) < value(from))
        latest = from;
    // The end applies to one run; empty, it lets the next request reach up to today.
    to = QDate();
}

void TExportHandDlg::StorePeriodDates(const QString &base, int overlapDays, bool dataSeen, bool requested)
{
    if (!dataSeen && !requested)
        return;
    const QSqlDatabase herd = m_dmu.HerdConnection();
    QSqlQuery row(herd);
    // The field names are our own kind bases.
    if (!row.exec(QStringLiteral("SELECT %1F, %1T, %1M FROM um_besvar ORDER BY rowid LIMIT 1").arg(base)) || !row.next())
        throw DbError(QStringLiteral("Perioden för %1 kunde inte läsas.").arg(base));
    // The first ten characters are the ISO date, so a time behind it is ignored.
    const auto date = [&row](int i) {
        return row.value(i).isNull() ? QDate() : QDate::fromString(row.value(i).toString().left(10), Qt::ISODate);
    };
    QDate from = date(0), to = date(1), latest = date(2);
    NextPeriod(from, to, latest, overlapDays, dataSeen, Today);
    // Field names cannot be bound as parameters, so the base goes into the text and the dates are
    // bound. MIN(rowid) hits the same row that the SELECT read.
    SqliteDb::exec(herd,
                   QStringLiteral("UPDATE um_besvar SET %1F = ?, %1T = NULL, %1M = ? "
                                  "WHERE rowid = (SELECT MIN(rowid) FROM um_besvar)")
                       .arg(base),
                   {from, latest.isValid() ? QVariant(latest) : QVariant()});
    // Once true it stays true, so a later kind without data does not wipe it out.
    if (!DataImported)
        DataImported = dataSeen;
}

} // namespace Ulmora
