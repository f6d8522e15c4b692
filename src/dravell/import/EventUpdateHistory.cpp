// The service's calvings and services in the calf and service tables and in the event
// history, reconciled with the dates the user entered in the calendars.
#include "EventUpdate.h"

#include "AnimalUpdate.h"
#include "AnimalValues.h"
#include "EventUpdateRows.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <utility>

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
QDate EarliestDate(const std::vector<TRow> &rows, int column)
{
    for (const TRow &row : rows) {
        const QDate date = DateOf(row.at(column));
        if (date.isValid())
            return date;
    }
    return QDate();
}

QVariant Rounded(const QVariant &value)
{
    return value.isNull() ? QVariant() : QVariant(RoundToDecimals(0, value.toDouble()));
}

// A key value the pass can compare without the table: none, or a whole number (the
// table's whole-number columns hold it as it is).
bool WholeOrEmpty(const QVariant &value)
{
    return value.isNull() || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

// The key of a row a pass appends: the animal, the date and the further key values, each
// none or a whole number (WholeOrEmpty).
struct TRowKey {
    static constexpr int MaxMore = 5;
    QString id;
    qint64 day = 0;
    std::array<qint64, MaxMore> more{};
    unsigned empty = 0; // a bit for each further key without a value
    int count = 0;
    bool operator==(const TRowKey &other) const = default;
};

size_t qHash(const TRowKey &key, size_t seed = 0)
{
    // The identity's characters mixed in straight: the general hash of a text costs more
    // than the look-up it serves, and a pass's keys differ mostly by animal and day.
    size_t h = seed ^ size_t(key.count) ^ (size_t(key.empty) << 8);
    for (const QChar c : key.id)
        h = h * 31 + c.unicode();
    h = qHashMulti(h, key.day, key.more[0], key.more[1], key.more[2], key.more[3], key.more[4]);
    return h;
}

// The rows a pass appends to a table whose rows it has just emptied from a date on for the
// animals in the herd. For such an animal a row of a date from then on is either one the
// pass appended or none, so the pass needs no look-up to find it.
class TAppendedRows {
public:
    // inHerd: the animals in the herd as a pass before read them, where they are still so;
    // none to read them here.
    TAppendedRows(const QSqlDatabase &herd, const TTriggers &triggers, const QDate &from, bool usable,
                  std::shared_ptr<const QSet<QString>> inHerd = nullptr)
        : m_from(from)
    {
        // A trigger could add rows the pass does not see.
        m_usable = usable && from.isValid() && triggers.None();
        if (!m_usable)
            return;
        if (inHerd) {
            m_emptied = std::move(inHerd);
            return;
        }
        auto animals = std::make_shared<QSet<QString>>();
        auto rows = Select(herd, QStringLiteral("SELECT IDFODID FROM dv_indakt WHERE DAUTG IS NULL"));
        while (rows.next())
            animals->insert(rows.value(0).toString());
        m_emptied = std::move(animals);
    }
    // Whether the pass knows the animal's rows of the date.
    bool Knows(const QString &id, const QDate &date) const
    {
        return m_usable && date >= m_from && m_emptied->contains(id);
    }
    // The animals in the herd, as read for the pass; none where it does not use them.
    std::shared_ptr<const QSet<QString>> InHerd() const { return m_usable ? m_emptied : nullptr; }
    // The key of a row: the animal, the date and count further key values (WholeOrEmpty).
    static TRowKey Key(const QString &id, const QDate &date, const QVariant *more, int count)
    {
        TRowKey key;
        key.id = id;
        key.day = date.toJulianDay();
        key.count = count;
        for (int i = 0; i < count; ++i) {
            if (more[i].isNull())
                key.empty |= 1u << i;
            else
                key.more[std::size_t(i)] = more[i].toLongLong();
        }
        return key;
    }
    // The rowid of the row the pass appended with the key, 0 for none.
    // Room for the rows a pass may append, made once.
    void Reserve(std::size_t rows) { m_rows.reserve(qsizetype(rows)); }
    qint64 Find(const TRowKey &key) const { return m_rows.value(key, 0); }
    void Appended(const TRowKey &key, qint64 rowId) { m_rows.insert(key, rowId); }

private:
    QDate m_from;
    bool m_usable = false;
    std::shared_ptr<const QSet<QString>> m_emptied;
    QHash<TRowKey, qint64> m_rows;
};

// Writes the row of the writer's values, without a look-up where the pass knows the row.
// more: the key values after the animal and the date, in the writer's values.
void WriteEventRow(TRowWriter &writer, TAppendedRows &appended, const QString &id, const QDate &date, int more)
{
    if (!appended.Knows(id, date)) {
        writer.Write();
        return;
    }
    const TRowKey key = TAppendedRows::Key(id, date, writer.Values().constData() + 2, more);
    const qint64 known = appended.Find(key);
    qint64 rowId = known;
    if (writer.WriteKnown(rowId) && known == 0 && rowId > 0)
        appended.Appended(key, rowId);
}

} // namespace

// The history's statements and the values of a row, kept for a pass.
struct TEventUpdate::THistoryWrites {
    // singleStatements: a refused insert is passed over without an error. An insert that
    // breaks a constraint (the date is in the history already) is passed over either way,
    // but an error costs far more than the row. With a trigger the insert stays plain: its
    // conflict handling would reach the trigger's own statements.
    THistoryWrites(const QSqlDatabase &herd, bool singleStatements)
        : handle(SqliteDb::handle(herd)), singleStatements(singleStatements),
          insert(herd, QStringLiteral("INSERT %1INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) "
                                      "VALUES (?, ?, ?, ?, ?)")
                           .arg(singleStatements ? QStringLiteral("OR IGNORE ") : QString())),
          confirm(herd, QStringLiteral("UPDATE dv_indhaend SET UPPDAV = ?, TSHAEND = ? "
                                       "WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?")),
          remove(herd, QStringLiteral("DELETE FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"))
    {
    }
    sqlite3 *handle = nullptr; // the connection the statements are prepared on
    bool singleStatements = false;
    TPassStatement insert, confirm, remove;
    QVariantList row = QVariantList(5); // the five values of an insert or a confirmation
    QVariantList key = QVariantList(3); // the key of a removal

    // The plain rows of the pass (an animal and a date, no date of the user near it) go in
    // Batch to a statement: a statement's run costs as much again as one small row. They
    // wait in their order and go in before any other write of the history, so every row
    // goes in or is passed over, and takes its rowid, as when written one by one.
    static constexpr int Batch = 64;
    static QString InsertManySql()
    {
        // ?1 the kind, ?2 the source and ?3 the time stamp are the same for every row.
        QStringList rows;
        for (int r = 0; r < Batch; ++r)
            rows << QStringLiteral("(?%1, ?1, ?%2, ?2, ?3)").arg(4 + 2 * r).arg(5 + 2 * r);
        return QStringLiteral("INSERT OR IGNORE INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) VALUES ") +
               rows.join(QStringLiteral(", "));
    }
    std::unique_ptr<TPassStatement> insertMany; // only where the pass writes its rows so
    std::vector<std::pair<QString, QDate>> waiting;
    QVariantList many;
};

// The animals in the herd as the calving pass read them, kept for the service pass.
struct TEventUpdate::THerdAnimals {
    std::shared_ptr<const QSet<QString>> ids;
    sqlite3 *handle = nullptr;
    qint64 changes = 0;
    qint64 schemaVersion = -1;
};

namespace {

// A savepoint of its own marks the time the animals were kept: undoing an outer savepoint,
// or the transaction's end, takes it along, so that its release fails.
const QString HerdAnimalsSavepoint = QStringLiteral("event_herd_animals");

qint64 SchemaVersion(const QSqlDatabase &herd)
{
    auto rows = Select(herd, QStringLiteral("SELECT schema_version FROM pragma_schema_version"));
    return rows.next() ? rows.value(0).toLongLong() : -1;
}

} // namespace

void TEventUpdate::KeepHerdAnimals(std::shared_ptr<const QSet<QString>> ids)
{
    DropHerdAnimals();
    sqlite3 *handle = SqliteDb::handle(m_herd);
    // Only inside a transaction, where no other connection can change the herd and the
    // savepoint marks what this one undoes.
    if (!ids || !handle || sqlite3_get_autocommit(handle))
        return;
    Exec(m_herd, QStringLiteral("SAVEPOINT ") + HerdAnimalsSavepoint);
    auto kept = std::make_shared<THerdAnimals>();
    kept->ids = std::move(ids);
    kept->handle = handle;
    kept->schemaVersion = SchemaVersion(m_herd);
    kept->changes = sqlite3_total_changes64(handle);
    m_herdAnimals = std::move(kept);
}

std::shared_ptr<const QSet<QString>> TEventUpdate::TakeHerdAnimals()
{
    const std::shared_ptr<THerdAnimals> kept = std::exchange(m_herdAnimals, nullptr);
    sqlite3 *handle = SqliteDb::handle(m_herd);
    if (!kept || !handle || handle != kept->handle)
        return nullptr;
    // Still the animals read: no row written, no table made again, nothing undone since.
    const bool unchanged =
        sqlite3_total_changes64(handle) == kept->changes && SchemaVersion(m_herd) == kept->schemaVersion;
    bool released = true;
    try {
        Exec(m_herd, QStringLiteral("RELEASE ") + HerdAnimalsSavepoint);
    } catch (const TavoError &) {
        released = false;
    }
    return unchanged && released ? kept->ids : nullptr;
}

void TEventUpdate::DropHerdAnimals()
{
    const std::shared_ptr<THerdAnimals> kept = std::exchange(m_herdAnimals, nullptr);
    if (!kept || SqliteDb::handle(m_herd) != kept->handle)
        return;
    try {
        Exec(m_herd, QStringLiteral("RELEASE ") + HerdAnimalsSavepoint);
    } catch (const TavoError &) {
        // gone with an outer savepoint or the transaction already
    }
}

void TEventUpdate::ClearServiceHistory(int kind, const QString &table, const QDate &from)
{
    // Animals that have left the herd keep their history: the file may no longer report it.
    // Both forms below take the same rows. Asked per row, SQLite walks the table's date
    // index from the date on and looks each row's animal up; asked as a list, it looks each
    // animal of the herd up in the table's key. On a monthly import the first is less work
    // for the calvings, whose date index from the earliest calving on holds mostly other
    // kinds of dates, the second for the services.
    const auto ofAnimalsInHerd = [](const QString &alias) {
        return QStringLiteral(" AND EXISTS (SELECT 1 FROM dv_indakt a WHERE a.IDFODID = %1.IDFODID AND a.DAUTG IS NULL)")
            .arg(alias);
    };
    const QString inHerdList = QStringLiteral(" AND IDFODID IN (SELECT IDFODID FROM dv_indakt WHERE DAUTG IS NULL)");
    Exec(m_herd,
         QStringLiteral("DELETE FROM dv_indhaend WHERE UPPDAV = ? AND KDHAEND = ? AND DAHAEND >= ?") +
             (kind == ServiceKind ? inHerdList : ofAnimalsInHerd(QStringLiteral("dv_indhaend"))),
         {ServiceSource, kind, from});
    Exec(m_herd,
         QStringLiteral("DELETE FROM %1 WHERE DAHAEND >= ?").arg(table) +
             (kind == ServiceKind ? inHerdList : ofAnimalsInHerd(table)),
         {from});
}

TEventUpdate::THistoryPass TEventUpdate::BeginHistoryPass(int kind, const QDate &earliest,
                                                          const TTriggers &triggers) const
{
    THistoryPass pass;
    pass.kind = kind;
    pass.earliest = earliest;
    // The rows of the pass are stamped with the time it began: asking the clock for
    // every row costs a look at the time zone each time.
    pass.now = QDateTime::currentDateTime();
    // Its writes are single statements of their own: only a trigger could keep part of one.
    pass.singleStatements = SingleStatementUndone(m_herd, QStringLiteral("dv_indhaend"), {}, &triggers);
    // The set takes each animal once: the select need not sort them apart first. Only the
    // user's dates from the file's earliest on can be near a date of the service that the
    // pass reconciles, so the select walks the date index over the recent history alone.
    auto rows = Select(m_herd,
                       QStringLiteral("SELECT IDFODID FROM dv_indhaend WHERE KDHAEND = ? AND UPPDAV = ? AND DAHAEND >= ?"),
                       {kind, UserSource, earliest});
    while (rows.next())
        pass.withUserDates.insert(rows.value(0).toString());
    // Rows wait only where nothing but the pass writes the history meanwhile: a trigger on
    // the pass's other tables could.
    const bool many = pass.singleStatements && triggers.None();
    // The statements of the pass before serve again on the same connection: preparing the
    // insert of many rows costs as much as a good many of its rows.
    const std::shared_ptr<THistoryWrites> &kept = m_historyWrites;
    if (kept && kept->handle == SqliteDb::handle(m_herd) && kept->singleStatements == pass.singleStatements &&
        bool(kept->insertMany) == many) {
        kept->waiting.clear();
        pass.writes = kept;
        return pass;
    }
    pass.writes = std::make_shared<THistoryWrites>(m_herd, pass.singleStatements);
    if (many)
        pass.writes->insertMany = std::make_unique<TPassStatement>(m_herd, THistoryWrites::InsertManySql());
    m_historyWrites = pass.writes;
    return pass;
}

void TEventUpdate::WriteHistoryRow(const THistoryPass &pass, const QString &animalId, const QDate &date)
{
    THistoryWrites &writes = *pass.writes;
    QVariantList &row = writes.row;
    // A row of the same date that is already the service's stays as it is.
    row[0] = animalId;
    row[1] = pass.kind;
    row[2] = date;
    row[3] = ServiceSource;
    row[4] = pass.now;
    TryHistoryWrite(pass, [&writes] { writes.insert.Exec(writes.row); });
}

void TEventUpdate::WriteWaitingHistory(const THistoryPass &pass, bool all)
{
    THistoryWrites &writes = *pass.writes;
    auto &waiting = writes.waiting;
    if (waiting.size() >= std::size_t(THistoryWrites::Batch)) {
        QVariantList &many = writes.many;
        many.resize(3 + 2 * THistoryWrites::Batch);
        many[0] = pass.kind;
        many[1] = ServiceSource;
        many[2] = pass.now;
        for (int r = 0; r < THistoryWrites::Batch; ++r) {
            many[3 + 2 * r] = waiting[std::size_t(r)].first;
            many[4 + 2 * r] = waiting[std::size_t(r)].second;
        }
        // SQLite undoes a statement that fails as a whole: its rows then go one by one,
        // so only the row the database refuses is passed over.
        if (!TryStatement(m_herd, [&writes] { writes.insertMany->Exec(writes.many); }))
            for (int r = 0; r < THistoryWrites::Batch; ++r)
                WriteHistoryRow(pass, waiting[std::size_t(r)].first, waiting[std::size_t(r)].second);
        waiting.erase(waiting.begin(), waiting.begin() + THistoryWrites::Batch);
    }
    if (!all)
        return;
    for (const auto &[animalId, date] : waiting)
        WriteHistoryRow(pass, animalId, date);
    waiting.clear();
}

void TEventUpdate::TryHistoryWrite(const THistoryPass &pass, const std::function<void()> &work)
{
    if (pass.singleStatements)
        TryStatement(m_herd, work);
    else
        TryRow(m_herd, work);
}

void TEventUpdate::ReconcileHistory(const THistoryPass &pass, const QString &animalId, const QDate &date,
                                    TNearUserRow rule, const std::function<bool(const QDate &)> &held)
{
    const int kind = pass.kind;
    THistoryWrites &writes = *pass.writes;
    const bool withUserDates = pass.withUserDates.contains(animalId);
    if (!withUserDates && writes.insertMany) {
        writes.waiting.emplace_back(animalId, date);
        WriteWaitingHistory(pass, false);
        return;
    }
    // The rows that wait go in first: a removal below could change the rowid they take.
    if (writes.insertMany)
        WriteWaitingHistory(pass, true);
    std::vector<QDate> userDates;
    if (withUserDates) {
        const QDate from = std::max(IncDatePart(u'd', -30, date), pass.earliest);
        const QDate to = IncDatePart(u'd', 30, date);
        auto rows = Select(m_herd,
                                QStringLiteral("SELECT DAHAEND FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                               "AND UPPDAV = ? AND DAHAEND >= ? AND DAHAEND <= ? ORDER BY DAHAEND"),
                                {animalId, kind, UserSource, from, to});
        while (rows.next())
            userDates.push_back(DateOf(rows.value(0)));
    }
    QVariantList &row = writes.row;
    const auto insertServiceRow = [&] { WriteHistoryRow(pass, animalId, date); };

    if (std::find(userDates.begin(), userDates.end(), date) != userDates.end()) {
        // The service confirms the user's date.
        row[0] = ServiceSource;
        row[1] = pass.now;
        row[2] = animalId;
        row[3] = kind;
        row[4] = date;
        TryHistoryWrite(pass, [&writes] { writes.confirm.Exec(writes.row); });
        return;
    }
    if (userDates.empty() || rule == TNearUserRow::AddBeside) {
        insertServiceRow();
        return;
    }
    const QDate userDate = userDates.front();
    if (rule == TNearUserRow::KeepWhenHeld && held(userDate))
        return; // the user keeps the date against the service's
    writes.key[0] = animalId;
    writes.key[1] = kind;
    writes.key[2] = userDate;
    writes.remove.Exec(writes.key);
    insertServiceRow();
}

void TEventUpdate::SaveCalvingEvents()
{
    // The columns the pass reads, at their positions of CalvingColumns (the running number
    // for the order).
    using namespace CalvingColumn;
    // The rows as the first calving pass read them where the table still holds just those.
    const std::shared_ptr<TStagingRead> kept = std::exchange(m_calvingRows, nullptr);
    const std::vector<TRow> rows =
        kept && kept->Current()
            ? kept->TakeSorted({{DAKALVN, false}, {IDBONR, false}, {IDKOERA, false}})
            : SortedStagingRows(m_common, Calvings, m_forBesKey, CalvingColumns, {DAKALVN, IDBONR, IDKOERA});
    const QDate earliest = EarliestDate(rows, DAKALVN);
    if (earliest.isValid())
        ClearServiceHistory(CalvingKind, QStringLiteral("dv_indkalv"), earliest);

    const TTriggers triggers(m_herd); // the pass makes none
    const THistoryPass pass = BeginHistoryPass(CalvingKind, earliest, triggers);
    const QStringList keys{QStringLiteral("IDFODID"), QStringLiteral("DAHAEND"), QStringLiteral("IDKALVNR")};
    QStringList names{QStringLiteral("IDKKOEN"), QStringLiteral("IDKOERA"),  QStringLiteral("KDFLOSS"),
                      QStringLiteral("KDKANV"),  QStringLiteral("KVKALV"),   QStringLiteral("KDRAS1TJ"),
                      QStringLiteral("KDRAS2TJ"), QStringLiteral("FIDTJCENT"), QStringLiteral("FKDTJUR"),
                      QStringLiteral("IDSTAMTJ"), QStringLiteral("BETJUR")};
    const QStringList stamp{QStringLiteral("UPPDAV"), QStringLiteral("TSHAEND")};
    // The sire's identity is written only where the file gives one.
    TRowWriter withSire(m_herd, QStringLiteral("dv_indkalv"), keys, names + QStringList{QStringLiteral("FODIDF")} + stamp,
                        -1, &triggers);
    TRowWriter withoutSire(m_herd, QStringLiteral("dv_indkalv"), keys, names + stamp, -1, &triggers);
    TAppendedRows appended(m_herd, triggers, earliest, withSire.TakesKnownRows() && withoutSire.TakesKnownRows());
    appended.Reserve(rows.size());
    const auto held = [this](const QString &id, const QDate &userDate) {
        const TAnimalRow animal = m_animals.ReadAnimal(id);
        return !animal.isNew && animal.date(QStringLiteral("DAKALV")) == userDate &&
               animal.value(QStringLiteral("KDDAKALV")).toBool();
    };

    TSireIds sires;
    int calfNo = 1;
    QString previousId;
    QDate previousDate;
    for (const TRow &row : rows) {
        NextStep();
        const QString id = StagingAnimalId(row, IDFOR, IDKOEN, IDBES, IDONR, IDFAAR);
        const QDate calving = DateOf(row.at(DAKALVN));
        // Calves of one calving are numbered from 1; any other calving starts at 1 again.
        calfNo = (id == previousId && calving == previousDate) ? calfNo + 1 : 1;
        previousId = id;
        previousDate = calving;
        if (!calving.isValid())
            continue;

        const QVariant sire = sires.Of(row.at(IDBESF), row.at(IDONRF));
        TRowWriter &writer = sire.isValid() ? withSire : withoutSire;
        QVariantList &values = writer.Values();
        qsizetype at = 0;
        for (const QVariant &value :
             {QVariant(id), QVariant(calving), QVariant(calfNo), row.at(IDKKOEN), row.at(IDKOERA), row.at(KDFLOSS),
              row.at(KDKANV), row.at(KVKALV), row.at(KDRAS1F), row.at(KDRAS2F), row.at(FIDTJCENT), row.at(FKDTJUR),
              Rounded(row.at(FIDSTAM)), row.at(FBETJUR)})
            values[at++] = value;
        if (sire.isValid())
            values[at++] = sire;
        values[at++] = ServiceSource;
        values[at++] = pass.now;
        WriteEventRow(writer, appended, id, calving, 1);

        ReconcileHistory(pass, id, calving, TNearUserRow::KeepWhenHeld,
                         [&](const QDate &userDate) { return held(id, userDate); });
    }
    WriteWaitingHistory(pass, true);
    // The service pass that follows asks the same of the same animals.
    KeepHerdAnimals(appended.InHerd());
}

void TEventUpdate::SaveServiceEvents()
{
    // The columns the pass reads, at their positions of EventColumns; the further keys come
    // in a row.
    using namespace EventColumn;
    constexpr int moreKeys = KDTJUR - KDHAETYP + 1;
    // The last pass of the history: its statements are not kept past it.
    const auto releaseHistoryWrites = qScopeGuard([this] { m_historyWrites.reset(); });
    // The animals in the herd as the calving pass read them, taken before any write of this
    // pass, while they still tell whether nothing has changed.
    std::shared_ptr<const QSet<QString>> inHerd = TakeHerdAnimals();
    // The rows as the event pass read them where the table still holds just those.
    const std::shared_ptr<TStagingRead> kept = std::exchange(m_eventRows, nullptr);
    const std::vector<TRow> rows = kept && kept->Current()
                                       ? kept->TakeSorted({{DAHAE, false}, {IDBONR, false}})
                                       : SortedStagingRows(m_common, Events, m_forBesKey, EventColumns, {DAHAE, IDBONR});
    const QDate earliest = EarliestDate(rows, DAHAE);
    if (earliest.isValid())
        ClearServiceHistory(ServiceKind, QStringLiteral("dv_indinsbetdr"), earliest);

    const TTriggers triggers(m_herd); // the pass makes none
    const THistoryPass pass = BeginHistoryPass(ServiceKind, earliest, triggers);
    const QStringList keys{QStringLiteral("IDFODID"), QStringLiteral("DAHAEND"),   QStringLiteral("KDHAETYP"),
                           QStringLiteral("KDSEMUPP"), QStringLiteral("KDDRSTAT"), QStringLiteral("FIDTJCENT"),
                           QStringLiteral("FKDTJUR")};
    const QStringList names{QStringLiteral("KDFORST"),  QStringLiteral("KDNYUPPG"), QStringLiteral("KDBRUNT"),
                            QStringLiteral("KDRAS1TJ"), QStringLiteral("KDRAS2TJ"), QStringLiteral("IDSTAMTJ"),
                            QStringLiteral("BETJUR")};
    const QStringList stamp{QStringLiteral("UPPDAV"), QStringLiteral("TSHAEND")};
    TRowWriter withSire(m_herd, QStringLiteral("dv_indinsbetdr"), keys,
                        names + QStringList{QStringLiteral("FODIDF")} + stamp, -1, &triggers);
    TRowWriter withoutSire(m_herd, QStringLiteral("dv_indinsbetdr"), keys, names + stamp, -1, &triggers);
    // The pass can tell its rows apart only when every key value is one it can compare.
    const bool comparable = std::all_of(rows.begin(), rows.end(), [&](const TRow &row) {
        for (int c = KDHAETYP; c <= KDTJUR; ++c)
            if (!WholeOrEmpty(row.at(c)))
                return false;
        return true;
    });
    TAppendedRows appended(m_herd, triggers, earliest,
                           comparable && withSire.TakesKnownRows() && withoutSire.TakesKnownRows(), std::move(inHerd));
    appended.Reserve(rows.size());
    const auto held = [this](const QString &id, const QDate &userDate) {
        const TAnimalRow animal = m_animals.ReadAnimal(id);
        return !animal.isNew && animal.date(QStringLiteral("DAINSBET")) == userDate &&
               animal.value(QStringLiteral("KDDAINS")).toBool();
    };

    TAnimalsByRunningNo animalsByNo(m_herd);
    TSireIds sires;
    for (const TRow &row : rows) {
        NextStep();
        const QDate date = DateOf(row.at(DAHAE));
        if (!date.isValid())
            continue;
        // The cow: by her running number and birth year when the row lacks her identity.
        QString id;
        if (row.at(IDBES).isNull() || row.at(IDONR).isNull()) {
            const int birthYear = IntOf(row.at(IDFAAR));
            id = animalsByNo.First(row.at(IDBONR),
                                   [birthYear](const QString &candidate) { return FodIdBirthYear(candidate) == birthYear; });
        } else {
            id = FormatFodIdLong(qRound(NumberOf(row.at(IDBES))), IntOf(row.at(IDONR)), IntOf(row.at(IDFAAR)), 2);
        }
        if (id.isEmpty())
            continue; // an event of no known animal is not kept

        const QVariant sire = sires.Of(row.at(IDBESTJ), row.at(IDONRTJ));
        TRowWriter &writer = sire.isValid() ? withSire : withoutSire;
        QVariantList &values = writer.Values();
        qsizetype at = 0;
        values[at++] = id;
        values[at++] = date;
        for (int c = KDHAETYP; c <= KDTJUR; ++c)
            values[at++] = row.at(c);
        for (const QVariant &value : {row.at(KDFORST), row.at(KDNYUPPG), row.at(KDBRUNT), row.at(KDRAS1TJ),
                                      row.at(KDRAS2TJ), Rounded(row.at(IDSTAM)), row.at(BETJUR)})
            values[at++] = value;
        if (sire.isValid())
            values[at++] = sire;
        values[at++] = ServiceSource;
        values[at++] = pass.now;
        WriteEventRow(writer, appended, id, date, moreKeys);

        // A plain service may replace the user's date near it; a culling mark or a
        // pregnancy status is a fact of its own beside the user's service date.
        const bool plainService = IntOf(row.at(KDSEMUPP)) == 0 && IntOf(row.at(KDDRSTAT)) == 0;
        ReconcileHistory(pass, id, date, plainService ? TNearUserRow::KeepWhenHeld : TNearUserRow::AddBeside,
                         [&](const QDate &userDate) { return held(id, userDate); });
    }
    WriteWaitingHistory(pass, true);
}

} // namespace Dravell
