/*
 * Finds the date an animal's pregnancy began and works out its expected calving from it. Callers
 * open the query; its signals only mark the look-up table stale, and the next serviceOf call
 * rebuilds the table in a single pass. GetExpectedCalvingEx feeds the date found into
 * ExpectedCalvingFromBasis, which falls back on the caller's own service date. With the query
 * closed the table is empty, so that fallback applies to every animal.
 */
#include "IndData.h"

#include "DataSetQuery.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "YnkBer.h"

namespace Dravell {

namespace {

// Code 55 marks the insemination that gave the pregnancy. An animal without a calving
// keeps all its rows; ROW_NUMBER keeps the newest per animal.
const QString kDrGivInsSql = QStringLiteral(
    "WITH drgivins AS ("
    " SELECT a.idfodid, a.dahaend,"
    " ROW_NUMBER() OVER(PARTITION BY a.idfodid ORDER BY a.dahaend DESC) AS radnr"
    " FROM dv_indinsbetdr a"
    " WHERE a.kdsemupp = 55"
    " AND a.dahaend >= COALESCE((SELECT dahaend FROM dv_indkalv WHERE idfodid = a.idfodid"
    " ORDER BY dahaend DESC LIMIT 1), a.dahaend))"
    " SELECT idfodid, dahaend FROM drgivins WHERE radnr = 1");

} // namespace

TIndDataDM::TIndDataDM(QObject *parent) : QObject(parent), m_query(new QueryDataSet(this))
{
    m_query->setSql(kDrGivInsSql);
    m_query->setReadOnly(true);
    m_query->setIndexFieldNames(QStringLiteral("idfodid"));
    // Runs at each open, so after a change of herd a reopen is what moves the query to the new
    // connection.
    m_query->BeforeOpen = &TIndDataDM::uqyCurBesBeforeOpen;
    // Any open, close, refresh or change of the rows makes the look-up read them again.
    const auto stale = [this] { m_servicesRead = false; };
    // The handlers only lower a flag, so a burst of signals costs one rebuild at the next look-up.
    connect(m_query, &DataSet::layoutChanged, this, stale);
    connect(m_query, &DataSet::stateChanged, this, stale);
    connect(m_query, &DataSet::rowChanged, this, stale);
}

TIndDataDM::~TIndDataDM() = default;

void TIndDataDM::uqyCurBesBeforeOpen(DataSet &dataSet)
{
    // Without DbGlobals, or for a data set that is not an SqlDataSet, the connection is left as it
    // is.
    if (auto *query = qobject_cast<SqlDataSet *>(&dataSet); query && DbGlobals)
        query->setConnection(DbGlobals->HerdConnection());
}

void TIndDataDM::ReopenDrGivIns()
{
    m_servicesRead = false;
    m_query->close();
    m_query->open();
}

void TIndDataDM::RefreshDrGivIns()
{
    // Each disableControls needs its enableControls, hence the catch that enables and then passes
    // the error on.
    m_query->disableControls();
    try {
        ReopenDrGivIns();
    } catch (...) {
        m_query->enableControls();
        throw;
    }
    m_query->enableControls();
}

void TIndDataDM::CloseDrGivIns()
{
    m_servicesRead = false;
    m_query->close();
}

QDate ExpectedCalvingFromBasis(const TCalvingBasis &basis, const QDate &pregnancyService, QDate &usedService,
                               const QDate &today)
{
    // Set even when no calving date results, so the caller can still show the insemination.
    usedService = pregnancyService.isValid() ? pregnancyService : basis.ServiceDate;
    // The comparison is strict: with a calving on 10 March, a service the same day gives no date,
    // one on 11 March does. Without a calving any valid service counts.
    const bool later =
        usedService.isValid() && (!basis.CalvingDate.isValid() || usedService > basis.CalvingDate);
    return later ? ExpectedCalvingDate(basis.Breed, basis.ServiceCount, basis.Status, usedService, basis.Heifer, today)
                 : QDate();
}

QDate TIndDataDM::GetExpectedCalvingEx(const TCalvingBasis &basis, QDate &usedService, const QDate &today) const
{
    const QVariant *service = serviceOf(basis.AnimalId);
    // No row for the animal becomes a null date, which selects the basis's own service date.
    return ExpectedCalvingFromBasis(basis, service ? GlobalsSql::DateOf(*service) : QDate(), usedService, today);
}

QDate TIndDataDM::GetExpectedCalvingEx(const QString &animalId, int breed, int serviceCount, int status,
                                       const QDate &limitDate, const QDate &defaultService, bool heifer,
                                       QDate &usedService, const QDate &today) const
{
    // Filled by name because the argument order differs from the struct's: limitDate is the
    // calving date and defaultService the service date.
    TCalvingBasis basis;
    basis.AnimalId = animalId;
    basis.Breed = breed;
    basis.ServiceDate = defaultService;
    basis.Heifer = heifer;
    basis.CalvingDate = limitDate;
    basis.Status = status;
    basis.ServiceCount = serviceCount;
    return GetExpectedCalvingEx(basis, usedService, today);
}

// The pointer leads into m_services and holds only until the table is next rebuilt, so use it at
// once and do not store it.
const QVariant *TIndDataDM::serviceOf(const QString &animalId) const
{
    if (!m_servicesRead) {
        m_services.clear();
        if (m_query->isActive()) {
            const int id = m_query->fieldIndex(QStringLiteral("idfodid"));
            const int date = m_query->fieldIndex(QStringLiteral("dahaend"));
            m_services.reserve(m_query->recordCount());
            // The first row of an animal in the query's order, as a locate finds it.
            for (int row = 0; row < m_query->recordCount(); ++row) {
                const QVariant key = m_query->valueAt(row, id);
                // A null key is skipped; as text it would be an empty string, which the look-up
                // below refuses anyway.
                if (!key.isNull() && !m_services.contains(key.toString()))
                    m_services.insert(key.toString(), m_query->valueAt(row, date));
            }
        }
        // Raised for a closed query too; opening it changes its state, and that lowers the flag
        // again.
        m_servicesRead = true;
    }
    if (animalId.isEmpty()) return nullptr;
    const auto found = m_services.constFind(animalId);
    return found == m_services.constEnd() ? nullptr : &found.value();
}

QDate TIndDataDM::GetExpectedCalving(const QString &animalId, int breed, int serviceCount, int status,
                                     const QDate &limitDate, const QDate &defaultService, bool heifer) const
{
    // The insemination used is dropped, and today is taken from the clock at each call.
    QDate used;
    return GetExpectedCalvingEx(animalId, breed, serviceCount, status, limitDate, defaultService, heifer, used);
}

} // namespace Dravell
