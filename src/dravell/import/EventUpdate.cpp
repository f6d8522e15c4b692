// The service's calvings and reproduction events in the animal rows, the service count
// and the diseases of a result import.
#include "EventUpdate.h"

#include "AnimalUpdate.h"
#include "AnimalValues.h"
#include "EventUpdateRows.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "YnkBer.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace Dravell {

using namespace GlobalsSql;
using namespace EventUpdateRows;

namespace {

const QString Diseases = QStringLiteral("dv_b86006");

// The columns of the reproduction events the scan reads, at their positions of EventColumns.
enum : int {
    E_IDKOEN = EventColumn::IDKOEN,
    E_IDBONR = EventColumn::IDBONR,
    E_DAHAE = EventColumn::DAHAE,
    E_KDHAETYP = EventColumn::KDHAETYP,
    E_KDRAS2TJ = EventColumn::KDRAS2TJ,
    E_KDDRSTAT = EventColumn::KDDRSTAT,
    E_KDFORST = EventColumn::KDFORST,
    E_KDNYUPPG = EventColumn::KDNYUPPG,
    E_KDSEMUPP = EventColumn::KDSEMUPP
};

// What the newest-first scan of one cow's reproduction events keeps.
struct TEventScan {
    QDate service;       // S: the newest service
    int serviceType = 0; // T
    int status = 0;      // P: the newest pregnancy status not older than the service
    QDate statusDate;    // PD
    int matings = 0;     // A: pregnancy checks and natural matings with a bull
    int inseminations = 0; // B
    QDate culling;       // C: the oldest date with the culling mark
};

// rows: one cow's events, newest first. A row with a new-report mark (KDNYUPPG) is the
// last one whose service counts; older rows still give the culling date.
TEventScan ScanEvents(const std::vector<const TRow *> &rows)
{
    TEventScan scan;
    bool servicesEnded = false;
    for (const TRow *row : rows) {
        const QDate date = DateOf(row->at(E_DAHAE));
        if (!servicesEnded) {
            const bool withBull = IntOf(row->at(E_KDRAS2TJ)) > 0;
            const auto takeStatus = [&] {
                if (!scan.service.isValid() && scan.status == 0 && IntOf(row->at(E_KDDRSTAT)) > 0) {
                    scan.status = IntOf(row->at(E_KDDRSTAT));
                    scan.statusDate = date;
                }
            };
            const auto takeService = [&](int type) {
                if (!scan.service.isValid()) {
                    scan.service = date;
                    if (type >= 0)
                        scan.serviceType = type;
                }
            };
            switch (IntOf(row->at(E_KDHAETYP))) {
            case 0:
                takeStatus();
                if (withBull) {
                    takeService(0);
                    ++scan.matings;
                }
                break;
            case 1:
                takeStatus();
                if (withBull) {
                    takeService(1);
                    ++scan.inseminations;
                }
                break;
            case 2:
                if (row->at(E_KDFORST).toString() == u"F" && withBull) {
                    takeService(2);
                    ++scan.matings;
                }
                break;
            case 3:
                if (withBull) {
                    takeService(-1); // the type stays that of an older service
                    ++scan.inseminations;
                }
                break;
            default:
                break;
            }
            servicesEnded = IntOf(row->at(E_KDNYUPPG)) > 0;
        }
        if (IntOf(row->at(E_KDSEMUPP)) == 99)
            scan.culling = date;
    }
    if (scan.matings > 0)
        scan.inseminations = 0;
    return scan;
}

// The columns of a cow's row that the events read and set, with those that SetDrTill and
// SetServiceCount read and set: a column any of them comes to need belongs here, or the
// first look at a cow would judge her by a column it did not read.
const QStringList CowColumns{QStringLiteral("IDFODID"),  QStringLiteral("KDUTSLAG"), QStringLiteral("DAINSBET"),
                             QStringLiteral("DAKALV"),   QStringLiteral("KDDRSTAT"), QStringLiteral("ANBEH"),
                             QStringLiteral("ANINSBET"), QStringLiteral("KDDRTILL")};

// The scan's service, pregnancy status, service count and culling mark on the cow's row
// (those of CowColumns).
void ApplyEventScan(const TAnimalUpdate &animals, TAnimalRow &animal, const TEventScan &scan)
{
    const QString dateOfService = QStringLiteral("DAINSBET");
    const QString dateOfCalving = QStringLiteral("DAKALV");
    const QString status = QStringLiteral("KDDRSTAT");
    const QDate &S = scan.service;
    const QDate &PD = scan.statusDate;
    const QDate &C = scan.culling;
    const int P = scan.status;

    // The culling mark: set by a culling date after the service or the status, taken
    // away by a later service or a later pregnant status.
    if (!animal.value(QStringLiteral("KDUTSLAG")).toBool() && (Later(C, S) || Later(C, PD)))
        animal.set(QStringLiteral("KDUTSLAG"), Flag(true));
    else if (C.isValid() && (Later(S, C) || (Later(PD, C) && IsDrStatus(P))))
        animal.set(QStringLiteral("KDUTSLAG"), Flag(false));

    if (Later(S, animal.date(dateOfService)) && Later(S, animal.date(dateOfCalving))) {
        animal.set(dateOfService, Bound(S));
        animal.set(status, P);
        animals.SetDrTill(animal, animals.HerdDrTill == 1);
    }
    if (!Later(animal.date(dateOfService), S) && Later(S, animal.date(dateOfCalving))) {
        animal.set(QStringLiteral("ANBEH"), P != 0 ? QVariant(scan.inseminations) : QVariant());
        animals.SetServiceCount(animal, scan.serviceType, scan.inseminations);
    }
    if (S.isValid() && Later(PD, animal.date(dateOfCalving))) {
        if (animals.ServiceStatusWins) {
            if (P > 0 || !Later(animal.date(dateOfService), S))
                animal.set(status, P);
        } else if (animal.intValue(status) < 1) {
            animal.set(status, P);
        }
        if (IsEjDrStatus(animal.intValue(status)))
            animals.SetDrTill(animal, false);
    }
}

// Whether writing now would store just the value that was read: the same whole number,
// the same text (a date as its yyyy-MM-dd text), or nothing where nothing was. Anything
// else counts as a change, even where the column would store it the same.
bool StoresSame(const QVariant &now, const QVariant &was)
{
    if (was.isNull() || now.isNull())
        return was.isNull() && now.isNull();
    switch (was.typeId()) {
    case QMetaType::LongLong:
        return (now.typeId() == QMetaType::Int || now.typeId() == QMetaType::LongLong) &&
               now.toLongLong() == was.toLongLong();
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(was.constData());
        if (now.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(now.constData()) == text;
        if (now.typeId() == QMetaType::QDate) {
            const QDate date = now.toDate();
            return date.year() >= 1 && date.year() <= 9999 && date.toString(Qt::ISODate) == text;
        }
        return false;
    }
    default:
        return false;
    }
}

// Whether the cow's row as set would store just what it held when read.
bool StoresWhatItHolds(const TAnimalRow &animal)
{
    const TNamedRow &now = animal.values;
    const TNamedRow &was = animal.old;
    if (now.isSharedWith(was))
        return true;
    const int columns = now.index() ? now.index()->size() : 0;
    if (now.index() != was.index())
        return false;
    for (int p = 0; p < columns; ++p) {
        if (now.has(p) != was.has(p))
            return false;
        if (now.has(p) && !StoresSame(now.at(p), was.at(p)))
            return false;
    }
    return true;
}

// The texts as a JSON array, written straight: a document model of a thousand identities
// costs more than the statement that reads them.
QString JsonTexts(const QStringList &texts)
{
    QString json;
    json.reserve(texts.size() * 18 + 2);
    json += u'[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            json += u',';
        json += u'"';
        const QString &text = texts.at(i);
        // An identity holds nothing to escape: it goes in whole.
        const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c != u'"' && c != u'\\';
        });
        if (plain) {
            json += text;
        } else {
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                if (u == u'"' || u == u'\\') {
                    json += u'\\';
                    json += c;
                } else if (u < 0x20) {
                    json += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
                } else {
                    json += c;
                }
            }
        }
        json += u'"';
    }
    json += u']';
    return json;
}

} // namespace

TEventUpdate::TEventUpdate(TGlobals &globals, TAnimalUpdate &animals, QSqlDatabase herd, QSqlDatabase common,
                           int forBesKey)
    : m_globals(globals), m_animals(animals), m_herd(std::move(herd)), m_common(std::move(common)),
      m_forBesKey(forBesKey)
{
}

TEventUpdate::~TEventUpdate()
{
    // A savepoint still marking animals kept for a service pass that did not come.
    try {
        DropHerdAnimals();
    } catch (...) {
    }
}

void TEventUpdate::NextStep() const
{
    if (Step)
        Step();
}

void TEventUpdate::UpdateCalvings()
{
    // Newest calving of each cow first; twins by calf number. The rows are read with the
    // columns of the calving pass that writes the calves, which takes them in its own order
    // unless the table has changed by then.
    using namespace CalvingColumn;
    auto read = std::make_shared<TStagingRead>();
    std::vector<TRow> own;
    std::vector<const TRow *> rows;
    if (read->Read(m_common, Calvings, m_forBesKey, CalvingColumns, {IDBONR, DAKALVN, IDKOERA})) {
        for (const std::size_t r : read->Order({{IDBONR, false}, {DAKALVN, true}, {IDKOERA, false}}))
            rows.push_back(&read->Rows()[r]);
        m_calvingRows = read;
    } else {
        m_calvingRows.reset();
        own = StagingRows(m_common, Calvings, m_forBesKey, QStringLiteral("IDBONR, DAKALVN DESC, IDKOERA"),
                          CalvingColumns);
        for (const TRow &row : own)
            rows.push_back(&row);
    }
    // Taken once for the pass: asking the clock costs a look at the time zone each time.
    const QDate today = QDate::currentDate();
    // The cow's calving as the herd has it, asked before her whole row is read: a file
    // brings mostly calvings that the herd has already.
    TPassStatement herdCalving(m_herd, QStringLiteral("SELECT DAKALV FROM dv_indakt WHERE IDFODID = ?"));
    QVariantList cow(1);
    QString previousId;
    bool first = true;
    for (const TRow *calvingRow : rows) {
        const TRow &row = *calvingRow;
        NextStep();
        const QString id = StagingAnimalId(row, IDFOR, IDKOEN, IDBES, IDONR, IDFAAR);
        if (!first && id == previousId)
            continue; // an older calving (or a further calf) of the same cow
        first = false;
        previousId = id;
        if (FodIdSex(id) != 2)
            continue;
        const QDate calving = DateOf(row.at(DAKALVN));
        cow[0] = id;
        QVariant herdDate;
        // Not in the herd, or her calving is as new: the row would be read for nothing.
        if (!herdCalving.First(cow, herdDate) || !Later(calving, DateOf(herdDate)))
            continue;
        TAnimalRow animal = m_animals.ReadAnimal(id);
        if (animal.isNew)
            continue;
        if (!Later(calving, animal.date(QStringLiteral("DAKALV"))) || !m_animals.CalvingAccepted(animal, calving, 0))
            continue;
        // A row that cannot be written is left as it was; the pass goes on.
        TryRow(m_herd, [&] {
            animal.set(QStringLiteral("DAKALV"), Bound(calving));
            if (row.at(KVKALV).toInt() > 0)
                animal.set(QStringLiteral("ANLAKT"), row.at(KVKALV).toInt());
            if (calving.daysTo(today) <= 100)
                animal.set(QStringLiteral("KDBERDAGFR"), Flag(true));
            TAnimalUpdate::ClearServiceState(animal);
            m_animals.Post(animal);
        });
    }
}

void TEventUpdate::UpdateEvents()
{
    // Newest first by cow. The rows are read with the columns of the service pass as well,
    // which takes them in its own order unless the table has changed by then.
    auto read = std::make_shared<TStagingRead>();
    std::vector<TRow> own;
    std::vector<const TRow *> rows;
    if (read->Read(m_common, Events, m_forBesKey, EventColumns, {E_IDBONR, E_DAHAE})) {
        for (const std::size_t r : read->Order({{E_IDBONR, false}, {E_DAHAE, true}}))
            rows.push_back(&read->Rows()[r]);
        m_eventRows = read;
    } else {
        m_eventRows.reset();
        own = StagingRows(m_common, Events, m_forBesKey, QStringLiteral("IDBONR, DAHAE DESC"), EventColumns);
        for (const TRow &row : own)
            rows.push_back(&row);
    }

    // Most cows of a file have had their events applied before: the columns the scan reads
    // and sets are read first, and a cow whose row would store just what it holds is not
    // read whole nor written. A trigger could see such a write, so with one every cow is.
    const auto cowColumns = std::make_shared<TColumnIndex>(CowColumns);
    const bool askColumnsFirst = NoTriggers(m_herd);
    TPassStatement columnsOfCow(m_herd, QStringLiteral("SELECT %1 FROM dv_indakt WHERE IDFODID = ?")
                                            .arg(CowColumns.join(QStringLiteral(", "))));
    QVariantList cow(1);
    std::vector<QVariant> values;

    TAnimalsByRunningNo animalsByNo(m_herd);
    std::size_t i = 0;
    while (i < rows.size()) {
        if (IntOf(rows[i]->at(E_IDKOEN)) != 2) {
            NextStep();
            ++i;
            continue;
        }
        // One cow's rows, newest first.
        const QVariant runningNo = rows[i]->at(E_IDBONR);
        std::vector<const TRow *> cowRows;
        for (; i < rows.size() && rows[i]->at(E_IDBONR) == runningNo; ++i) {
            NextStep();
            if (IntOf(rows[i]->at(E_IDKOEN)) == 2)
                cowRows.push_back(rows[i]);
        }
        const TEventScan scan = ScanEvents(cowRows);

        const QString id = animalsByNo.First(runningNo, [](const QString &candidate) { return FodIdSex(candidate) == 2; });
        if (id.isEmpty())
            continue;
        cow[0] = id;
        if (askColumnsFirst && columnsOfCow.FirstRow(cow, values)) {
            TAnimalRow columns;
            columns.values = TNamedRow(cowColumns, std::move(values));
            columns.old = columns.values;
            columns.isNew = false;
            ApplyEventScan(m_animals, columns, scan);
            if (StoresWhatItHolds(columns))
                continue;
        }
        TAnimalRow animal = m_animals.ReadAnimal(id);
        ApplyEventScan(m_animals, animal, scan);
        m_animals.Post(animal);
    }
}

void TEventUpdate::UpdateServiceCount(const QString &idFodId) { UpdateServiceCounts({idFodId}); }

void TEventUpdate::UpdateServiceCounts(const QStringList &idFodIds)
{
    // ANINSBET of an animal with a service date: 99 when the newest service without a
    // pregnancy status since the latest calving is a natural mating, else the number of
    // inseminations in the history since that calving (those of the service that name the
    // bull's breed, and the user's), empty for none. One statement for all the animals:
    // each animal's count depends on its own history only.
    static const QString counts = QStringLiteral(
        "WITH animal(id) AS (SELECT DISTINCT value FROM json_each(?)), "
        "calving(id, date) AS (SELECT a.id, (SELECT MAX(k.DAHAEND) FROM dv_indkalv k WHERE k.IDFODID = a.id) "
        "  FROM animal a), "
        "counted(id, n) AS (SELECT calving.id, CASE WHEN "
        "  (SELECT s.KDHAETYP FROM dv_indinsbetdr s WHERE s.IDFODID = calving.id AND COALESCE(s.KDDRSTAT, 0) = 0 "
        "    AND (calving.date IS NULL OR s.DAHAEND >= calving.date) "
        "    ORDER BY s.DAHAEND DESC, s.KDHAETYP DESC LIMIT 1) = 2 THEN 99 "
        "  ELSE (SELECT NULLIF(COUNT(*), 0) FROM dv_indhaend h WHERE h.IDFODID = calving.id AND h.KDHAEND = 1 "
        "    AND (calving.date IS NULL OR h.DAHAEND >= calving.date) "
        "    AND EXISTS (SELECT 1 FROM dv_indinsbetdr s WHERE s.IDFODID = calving.id AND s.DAHAEND = h.DAHAEND "
        "      AND s.KDHAETYP = 1 AND (s.KDRAS1TJ > 0 OR s.KDRAS2TJ > 0 OR h.UPPDAV = 'User'))) END FROM calving) "
        "UPDATE dv_indakt SET ANINSBET = counted.n "
        "FROM counted WHERE dv_indakt.IDFODID = counted.id AND dv_indakt.DAINSBET IS NOT NULL");
    // Most counts stay as they were: a row that would get the value it holds (the same under
    // the column's comparison) is not written again, unless a trigger could see the write.
    static const QString changedCounts = counts + QStringLiteral(" AND dv_indakt.ANINSBET IS NOT counted.n");
    if (idFodIds.isEmpty())
        return;
    Exec(m_herd, NoTriggers(m_herd) ? changedCounts : counts, {JsonTexts(idFodIds)});
}

void TEventUpdate::UpdateDiseases()
{
    // The columns the pass reads (those of the animal's identity among them), at these positions.
    enum : int { DASJUKD, KDDIAGN, KDUTG, KDSTYRA, KDSTYRB, IDFOR, KDKOEN, IDBES, IDONR, IDFAAR };
    static const char *const columns[] = {"DASJUKD", "KDDIAGN", "KDUTG", "KDSTYRA", "KDSTYRB",
                                          "IDFOR",   "KDKOEN",  "IDBES", "IDONR",   "IDFAAR"};
    const std::vector<TRow> rows =
        StagingRows(m_common, Diseases, m_forBesKey, QStringLiteral("IDBONR, DASJUKD DESC"), columns);
    const QString source = QStringLiteral("DV");
    const QDate today = QDate::currentDate(); // once for the pass, as in UpdateCalvings
    TRowWriter diseases(m_herd, QStringLiteral("dv_indsjukd"),
                        {QStringLiteral("IDFODID"), QStringLiteral("DASJUKD"), QStringLiteral("KDDIAGN"),
                         QStringLiteral("KDURSPR")},
                        {QStringLiteral("KDUTG"), QStringLiteral("DAUPPD"), QStringLiteral("KDSTYRA"),
                         QStringLiteral("KDSTYRB")},
                        // By the animal's index: a file's diseases often share their day.
                        1);
    for (const TRow &row : rows) {
        NextStep();
        const QString id = StagingAnimalId(row, IDFOR, KDKOEN, IDBES, IDONR, IDFAAR);
        const QDate date = DateOf(row.at(DASJUKD));
        QVariantList &values = diseases.Values();
        qsizetype at = 0;
        for (const QVariant &value : {QVariant(id), Bound(date), row.at(KDDIAGN), QVariant(source), row.at(KDUTG),
                                      QVariant(today), row.at(KDSTYRA), row.at(KDSTYRB)})
            values[at++] = value;
        if (!diseases.Write())
            ShowMessageBox(id + u' ' + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString()) +
                               u' ' + row.at(KDDIAGN).toString(),
                           mtCustom, mbOK);
    }
}

} // namespace Dravell
