/*
 * Counts imported events per type and status on either side of a limit date, and keeps the period
 * that yields this date in a settings row. BuildStatQueries makes two statements for a type, and
 * CountImportStatistics runs them for one type after the other on two queries held by TDMU,
 * gathering the numbers in a map keyed by type. StatisticsLimitDate turns a period choice into the
 * limit, and the label functions turn a type and a status into the name of a count label.
 * ReadStatisticsPeriod falls back to defaults for missing values, and WriteStatisticsPeriod
 * reports a failed write by its result.
 */
#include "ImpStat.h"

#include "DataSetRoutines.h"
#include "ExchangeItems.h"
#include "FdmUlmor.h"
#include "UlmGlobals.h"

namespace Ulmora {

const int StatisticsEventTypes[15] = {ekCalving,   ekPurchase,     ekTempIn,   ekDeparture, ekTempOut,
                                      ekBackFromTempOut, ekBackFromTempIn, ekInsemination, ekCovering,
                                      ekPregnancyTest,   ekDryingOff,      ekDisease,      ekBodyCondition,
                                      ekMilkAverage,     ekIndividualMilking};

// The calving form has neither kdhandtyp nor :KIND. It must stay in step with openCount, which
// sets KIND for the other types only.
TStatQueries BuildStatQueries(int eventType)
{
    QString table;
    ImportTableName(eventType, table);
    const bool calves = eventType == ekCalving;
    const QString select = calves ? QStringLiteral("SELECT kdfelstat, COUNT(*) antal ")
                                  : QStringLiteral("SELECT kdhandtyp, kdfelstat, COUNT(*) antal ");
    const QString from = QStringLiteral("FROM ") + table + QLatin1Char(' ');
    const QString kind = calves ? QString() : QStringLiteral("AND kdhandtyp = :KIND ");
    const QString group = calves ? QStringLiteral("GROUP BY kdfelstat") : QStringLiteral("GROUP BY kdhandtyp, kdfelstat");
    TStatQueries q;
    // The comparisons >= and < split the rows at the limit, so no row is counted by both
    // statements. Transferred rows from before the limit are in neither, since the second
    // statement takes statuses 2 and 3 only.
    q.statistics = select + from + QStringLiteral("WHERE daimport >= :LIMIT ") + kind
                   + QStringLiteral("AND kdfelstat <> 1 ") + group;
    q.older = select + from + QStringLiteral("WHERE daimport < :LIMIT ") + kind
              + QStringLiteral("AND kdfelstat in (2, 3) ") + group;
    return q;
}

int ColumnOfStatus(int status)
{
    switch (status) {
    case isErroneous: return 1;
    case isComplete: return 2;
    case isTransferred: return 3;
    default: return 0;
    }
}

namespace {

void openCount(QueryDataSet &query, const QString &sql, int eventType, const QDate &limit)
{
    query.close();
    query.setSql(sql);
    // The tables hold their dates as ISO texts: the limit is compared in that form, so
    // that the rows of the limit date itself count as imported on or after it.
    query.setParam(QStringLiteral("LIMIT"), limit.toString(Qt::ISODate));
    if (eventType != ekCalving)
        query.setParam(QStringLiteral("KIND"), eventType);
    query.open();
}

} // namespace

TImportStatistics CountImportStatistics(TDMU &dmu, const QDate &limit)
{
    TImportStatistics result;
    QueryDataSet &stat = *dmu.uqyImpStat;
    QueryDataSet &old = *dmu.uqyOldHand;
    for (int eventType : StatisticsEventTypes) {
        const TStatQueries q = BuildStatQueries(eventType);
        TTypeCounts counts;
        try {
            openCount(stat, q.statistics, eventType, limit);
            // The grouping gives one row per status, so a plain assignment is enough. A status
            // without rows keeps the 0 from TTypeCounts.
            for (stat.first(); !stat.eof(); stat.next()) {
                const int count = stat.value(QStringLiteral("antal")).toInt();
                switch (stat.value(QStringLiteral("kdfelstat")).toInt()) {
                case isErroneous: counts.erroneous = count; break;
                case isComplete: counts.complete = count; break;
                case isTransferred: counts.transferred = count; break;
                default: break;
                }
            }
            openCount(old, q.older, eventType, limit);
            for (old.first(); !old.eof(); old.next())
                counts.older += old.value(QStringLiteral("antal")).toInt();
        } catch (...) {
            // Both queries belong to dmu and serve the next count as well, so they are closed on
            // failure too before the exception goes on to the caller.
            stat.close();
            old.close();
            throw;
        }
        stat.close();
        old.close();
        result.insert(eventType, counts);
    }
    return result;
}

// With today the 20th, item 0 gives the 13th, and rows of the 13th are counted. An item other than
// 0 and 1, also the -1 of a button group with nothing checked, gives since.
QDate StatisticsLimitDate(int periodItem, const QDate &since, const QDate &today)
{
    switch (periodItem) {
    case 0: return today.addDays(-7);
    case 1: return today.addDays(-30);
    default: return since;
    }
}

QString TypeLabelStem(int eventType)
{
    switch (eventType) {
    case ekCalving: return QStringLiteral("fodd");
    case ekPurchase: return QStringLiteral("inkop");
    case ekBackFromTempOut: return QStringLiteral("tfat");
    case ekTempIn: return QStringLiteral("tfin");
    case ekDeparture: return QStringLiteral("utg");
    case ekTempOut: return QStringLiteral("tfut");
    case ekBackFromTempIn: return QStringLiteral("tfia");
    case ekInsemination: return QStringLiteral("sem");
    case ekCovering: return QStringLiteral("bet");
    case ekPregnancyTest: return QStringLiteral("drund");
    case ekDryingOff: return QStringLiteral("sin");
    case ekDisease: return QStringLiteral("sjuk");
    case ekIndividualMilking: return QStringLiteral("mjka");
    case ekMilkAverage: return QStringLiteral("mjk7");
    case ekBodyCondition: return QStringLiteral("hull");
    default: return QString();
    }
}

// A complete purchase gives "lblinkop2" and the older purchases, asked for with -1, "lblinkop4". A
// status without a column gives the digit 0, which no count label carries.
QString CountLabelName(int status, int eventType)
{
    const int column = status == -1 ? 4 : ColumnOfStatus(status);
    return QStringLiteral("lbl") + TypeLabelStem(eventType) + QString::number(column);
}

void ReadStatisticsPeriod(TDMU &dmu, int &periodItem, QDate &since)
{
    TableDataSet &settings = *dmu.uteBesvar;
    if (!settings.isActive())
        settings.open();
    else
        RefreshTable(settings, true);
    // The defaults are set before the row is looked at, so a missing row or a null value leaves
    // usable results. An exception from opening or refreshing comes earlier and leaves both
    // arguments as the caller set them.
    periodItem = 0;
    since = QDate::currentDate().addDays(-1);
    if (settings.isEmpty())
        return;
    const QVariant item = settings.value(QStringLiteral("KDSTATDATGR"));
    if (!item.isNull() && item.toInt() >= 0 && item.toInt() <= 2)
        periodItem = item.toInt();
    const QVariant date = settings.value(QStringLiteral("DASTATGRANS"));
    if (!date.isNull() && date.toDate().isValid())
        since = date.toDate();
}

bool WriteStatisticsPeriod(TDMU &dmu, int periodItem, const QDate &since)
{
    TableDataSet &settings = *dmu.uteBesvar;
    try {
        if (!settings.isActive())
            settings.open();
        if (settings.isEmpty())
            settings.append();
        else
            settings.edit();
        // A negative item means that nothing was chosen. It is stored as null, which
        // ReadStatisticsPeriod turns into item 0.
        settings.setValue(QStringLiteral("KDSTATDATGR"), periodItem >= 0 ? QVariant(periodItem) : QVariant());
        settings.setValue(QStringLiteral("DASTATGRANS"), since.isValid() ? QVariant(since) : QVariant());
        settings.post();
        return true;
    } catch (const std::exception &) {
        // Cancelling may raise in its turn; that is swallowed so that the caller still gets its
        // false.
        try {
            settings.cancel();
        } catch (const std::exception &) {
        }
        return false;
    }
}

} // namespace Ulmora
