// The service's calvings and services in the calf and service tables and in the event
// history, reconciled with the dates the user entered in the calendars.
#include "EventUpdate.h"

#include "AnimalUpdate.h"
#include "EventUpdateRows.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "StagingIds.h"
#include "YnkBer.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace Dravell {

using namespace GlobalsSql;
using namespace EventUpdateRows;

namespace {

const QString ServiceSource = QStringLiteral("DV");
const QString UserSource = QStringLiteral("User");

constexpr int ServiceKind = 1;
constexpr int CalvingKind = 2;

// The first valid date of the rows (they come in date order; a row without a date cannot
// be written and is passed over).
QDate EarliestDate(const std::vector<TRow> &rows, const char *column)
{
    for (const TRow &row : rows)
        if (row.date(column).isValid())
            return row.date(column);
    return QDate();
}

QVariant Rounded(const QVariant &value)
{
    return value.isNull() ? QVariant() : QVariant(RoundToDecimals(0, value.toDouble()));
}

} // namespace

void TEventUpdate::ClearServiceHistory(int kind, const QString &table, const QDate &from)
{
    // Animals that have left the herd keep their history: the file may no longer report it.
    const QString ofAnimalsInHerd = QStringLiteral(" AND IDFODID IN (SELECT IDFODID FROM dv_indakt WHERE DAUTG IS NULL)");
    Exec(m_herd,
         QStringLiteral("DELETE FROM dv_indhaend WHERE UPPDAV = ? AND KDHAEND = ? AND DAHAEND >= ?") + ofAnimalsInHerd,
         {ServiceSource, kind, from});
    Exec(m_herd, QStringLiteral("DELETE FROM %1 WHERE DAHAEND >= ?").arg(table) + ofAnimalsInHerd, {from});
}

void TEventUpdate::ReconcileHistory(const QString &animalId, int kind, const QDate &date, const QDate &earliest,
                                    TNearUserRow rule, const std::function<bool(const QDate &)> &held,
                                    const QDateTime &now)
{
    const QDate from = std::max(IncDatePart(u'd', -30, date), earliest);
    const QDate to = IncDatePart(u'd', 30, date);
    std::vector<QDate> userDates;
    {
        auto rows = Select(m_herd,
                                QStringLiteral("SELECT DAHAEND FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                               "AND UPPDAV = ? AND DAHAEND >= ? AND DAHAEND <= ? ORDER BY DAHAEND"),
                                {animalId, kind, UserSource, from, to});
        while (rows.next())
            userDates.push_back(DateOf(rows.value(0)));
    }
    const auto insertServiceRow = [&] {
        // A row of the same date that is already the service's stays as it is.
        TryRow(m_herd, [&] {
            Exec(m_herd,
                 QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {animalId, kind, date, ServiceSource, now});
        });
    };

    if (std::find(userDates.begin(), userDates.end(), date) != userDates.end()) {
        // The service confirms the user's date.
        TryRow(m_herd, [&] {
            Exec(m_herd,
                 QStringLiteral("UPDATE dv_indhaend SET UPPDAV = ?, TSHAEND = ? "
                                "WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                 {ServiceSource, now, animalId, kind, date});
        });
        return;
    }
    if (userDates.empty() || rule == TNearUserRow::AddBeside) {
        insertServiceRow();
        return;
    }
    const QDate userDate = userDates.front();
    if (rule == TNearUserRow::KeepWhenHeld && held(userDate))
        return; // the user keeps the date against the service's
    Exec(m_herd, QStringLiteral("DELETE FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
         {animalId, kind, userDate});
    insertServiceRow();
}

void TEventUpdate::SaveCalvingEvents()
{
    const std::vector<TRow> rows =
        StagingRows(m_common, Calvings, m_forBesKey, QStringLiteral("DAKALVN, IDBONR, IDKOERA"));
    const QDate earliest = EarliestDate(rows, "DAKALVN");
    if (earliest.isValid())
        ClearServiceHistory(CalvingKind, QStringLiteral("dv_indkalv"), earliest);

    // The rows of the pass are stamped with the time it began: asking the clock for
    // every row costs a look at the time zone each time.
    const QDateTime now = QDateTime::currentDateTime();
    int calfNo = 1;
    QString previousId;
    QDate previousDate;
    for (const TRow &row : rows) {
        NextStep();
        const QString id = StagingIds::StagingFodId(Calvings, row.values);
        const QDate calving = row.date("DAKALVN");
        // Calves of one calving are numbered from 1; any other calving starts at 1 again.
        calfNo = (id == previousId && calving == previousDate) ? calfNo + 1 : 1;
        previousId = id;
        previousDate = calving;
        if (!calving.isValid())
            continue;

        Columns columns{{QStringLiteral("IDKKOEN"), row.value("IDKKOEN")},
                        {QStringLiteral("IDKOERA"), row.value("IDKOERA")},
                        {QStringLiteral("KDFLOSS"), row.value("KDFLOSS")},
                        {QStringLiteral("KDKANV"), row.value("KDKANV")},
                        {QStringLiteral("KVKALV"), row.value("KVKALV")},
                        {QStringLiteral("KDRAS1TJ"), row.value("KDRAS1F")},
                        {QStringLiteral("KDRAS2TJ"), row.value("KDRAS2F")},
                        {QStringLiteral("FIDTJCENT"), row.value("FIDTJCENT")},
                        {QStringLiteral("FKDTJUR"), row.value("FKDTJUR")},
                        {QStringLiteral("IDSTAMTJ"), Rounded(row.value("FIDSTAM"))},
                        {QStringLiteral("BETJUR"), row.value("FBETJUR")}};
        const QVariant sire = SireId(row.value("IDBESF"), row.value("IDONRF"));
        if (sire.isValid())
            columns.emplace_back(QStringLiteral("FODIDF"), sire);
        columns.emplace_back(QStringLiteral("UPPDAV"), ServiceSource);
        columns.emplace_back(QStringLiteral("TSHAEND"), now);
        TryRow(m_herd, [&] {
            WriteRow(m_herd, QStringLiteral("dv_indkalv"),
                     {{QStringLiteral("IDFODID"), id},
                      {QStringLiteral("DAHAEND"), calving},
                      {QStringLiteral("IDKALVNR"), calfNo}},
                     columns);
        });

        ReconcileHistory(id, CalvingKind, calving, earliest, TNearUserRow::KeepWhenHeld, [&](const QDate &userDate) {
            const TAnimalRow animal = m_animals.ReadAnimal(id);
            return !animal.isNew && animal.date(QStringLiteral("DAKALV")) == userDate &&
                   animal.value(QStringLiteral("KDDAKALV")).toBool();
        }, now);
    }
}

void TEventUpdate::SaveServiceEvents()
{
    const std::vector<TRow> rows = StagingRows(m_common, Events, m_forBesKey, QStringLiteral("DAHAE, IDBONR"));
    const QDate earliest = EarliestDate(rows, "DAHAE");
    if (earliest.isValid())
        ClearServiceHistory(ServiceKind, QStringLiteral("dv_indinsbetdr"), earliest);

    const QDateTime now = QDateTime::currentDateTime(); // the pass's time stamp, as above
    for (const TRow &row : rows) {
        NextStep();
        const QDate date = row.date("DAHAE");
        if (!date.isValid())
            continue;
        // The cow: by her running number and birth year when the row lacks her identity.
        QString id;
        if (row.isNull("IDBES") || row.isNull("IDONR")) {
            const int birthYear = row.intValue("IDFAAR");
            id = AnimalByRunningNo(row.value("IDBONR"),
                                   [birthYear](const QString &candidate) { return FodIdBirthYear(candidate) == birthYear; });
        } else {
            id = FormatFodIdLong(qRound(row.value("IDBES").toDouble()), row.intValue("IDONR"), row.intValue("IDFAAR"), 2);
        }
        if (id.isEmpty())
            continue; // an event of no known animal is not kept

        Columns columns{{QStringLiteral("KDFORST"), row.value("KDFORST")},
                        {QStringLiteral("KDNYUPPG"), row.value("KDNYUPPG")},
                        {QStringLiteral("KDBRUNT"), row.value("KDBRUNT")},
                        {QStringLiteral("KDRAS1TJ"), row.value("KDRAS1TJ")},
                        {QStringLiteral("KDRAS2TJ"), row.value("KDRAS2TJ")},
                        {QStringLiteral("IDSTAMTJ"), Rounded(row.value("IDSTAM"))},
                        {QStringLiteral("BETJUR"), row.value("BETJUR")}};
        const QVariant sire = SireId(row.value("IDBESTJ"), row.value("IDONRTJ"));
        if (sire.isValid())
            columns.emplace_back(QStringLiteral("FODIDF"), sire);
        columns.emplace_back(QStringLiteral("UPPDAV"), ServiceSource);
        columns.emplace_back(QStringLiteral("TSHAEND"), now);
        TryRow(m_herd, [&] {
            WriteRow(m_herd, QStringLiteral("dv_indinsbetdr"),
                     {{QStringLiteral("IDFODID"), id},
                      {QStringLiteral("DAHAEND"), date},
                      {QStringLiteral("KDHAETYP"), row.value("KDHAETYP")},
                      {QStringLiteral("KDSEMUPP"), row.value("KDSEMUPP")},
                      {QStringLiteral("KDDRSTAT"), row.value("KDDRSTAT")},
                      {QStringLiteral("FIDTJCENT"), row.value("IDTJCENT")},
                      {QStringLiteral("FKDTJUR"), row.value("KDTJUR")}},
                     columns);
        });

        // A plain service may replace the user's date near it; a culling mark or a
        // pregnancy status is a fact of its own beside the user's service date.
        const bool plainService = row.intValue("KDSEMUPP") == 0 && row.intValue("KDDRSTAT") == 0;
        ReconcileHistory(id, ServiceKind, date, earliest,
                         plainService ? TNearUserRow::KeepWhenHeld : TNearUserRow::AddBeside,
                         [&](const QDate &userDate) {
                             const TAnimalRow animal = m_animals.ReadAnimal(id);
                             return !animal.isNew && animal.date(QStringLiteral("DAINSBET")) == userDate &&
                                    animal.value(QStringLiteral("KDDAINS")).toBool();
                         }, now);
    }
}

} // namespace Dravell
