// The service's calvings and services in the calf and service tables and in the event
// history, reconciled with the dates the user entered in the calendars.
#include "EventUpdate.h"

#include "AnimalUpdate.h"
#include "EventUpdateRows.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "YnkBer.h"

#include <QDateTime>
#include <QHash>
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

// A key value the pass can compare without the table: none, or a whole number (the
// table's whole-number columns hold it as it is).
bool WholeOrEmpty(const QVariant &value)
{
    return value.isNull() || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

// The rows a pass appends to a table whose rows it has just emptied from a date on for the
// animals in the herd. For such an animal a row of a date from then on is either one the
// pass appended or none, so the pass needs no look-up to find it.
class TAppendedRows {
public:
    TAppendedRows(const QSqlDatabase &herd, const QDate &from, bool usable) : m_from(from)
    {
        // A trigger could add rows the pass does not see.
        m_usable = usable && from.isValid() && NoTriggers(herd);
        if (!m_usable)
            return;
        auto rows = Select(herd, QStringLiteral("SELECT IDFODID FROM dv_indakt WHERE DAUTG IS NULL"));
        while (rows.next())
            m_emptied.insert(rows.value(0).toString());
    }
    // The key of a row: the animal, the date and the further key values (WholeOrEmpty).
    static QString Key(const QString &id, const QDate &date, const QVariantList &more)
    {
        QString key = id + u'|' + date.toString(Qt::ISODate);
        for (const QVariant &value : more)
            key += value.isNull() ? QStringLiteral("|-") : u'|' + QString::number(value.toLongLong());
        return key;
    }
    // The rowid of the row of the key, 0 for none; -1 when only the table can tell.
    qint64 Find(const QString &id, const QDate &date, const QString &key) const
    {
        if (!m_usable || date < m_from || !m_emptied.contains(id))
            return -1;
        return m_rows.value(key, 0);
    }
    void Appended(const QString &key, qint64 rowId) { m_rows.insert(key, rowId); }

private:
    QDate m_from;
    bool m_usable = false;
    QSet<QString> m_emptied;
    QHash<QString, qint64> m_rows;
};

// Writes the row through the writer, without a look-up where the pass knows the row.
void WriteEventRow(TRowWriter &writer, TAppendedRows &appended, const QString &id, const QDate &date,
                   const QVariantList &keys, const QVariantList &moreKeys, const QVariantList &columns)
{
    const QString key = TAppendedRows::Key(id, date, moreKeys);
    const qint64 known = appended.Find(id, date, key);
    if (known < 0) {
        writer.Write(keys, columns);
        return;
    }
    qint64 rowId = known;
    if (writer.WriteKnown(keys, columns, rowId) && known == 0 && rowId > 0)
        appended.Appended(key, rowId);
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

TEventUpdate::THistoryPass TEventUpdate::BeginHistoryPass(int kind, const QDate &earliest) const
{
    THistoryPass pass;
    pass.kind = kind;
    pass.earliest = earliest;
    // The rows of the pass are stamped with the time it began: asking the clock for
    // every row costs a look at the time zone each time.
    pass.now = QDateTime::currentDateTime();
    // Its writes are single statements of their own: only a trigger could keep part of one.
    pass.singleStatements = SingleStatementUndone(m_herd, QStringLiteral("dv_indhaend"), {});
    auto rows = Select(m_herd, QStringLiteral("SELECT DISTINCT IDFODID FROM dv_indhaend WHERE KDHAEND = ? AND UPPDAV = ?"),
                       {kind, UserSource});
    while (rows.next())
        pass.withUserDates.insert(rows.value(0).toString());
    return pass;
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
    std::vector<QDate> userDates;
    if (pass.withUserDates.contains(animalId)) {
        const QDate from = std::max(IncDatePart(u'd', -30, date), pass.earliest);
        const QDate to = IncDatePart(u'd', 30, date);
        auto rows = Select(m_herd,
                                QStringLiteral("SELECT DAHAEND FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? "
                                               "AND UPPDAV = ? AND DAHAEND >= ? AND DAHAEND <= ? ORDER BY DAHAEND"),
                                {animalId, kind, UserSource, from, to});
        while (rows.next())
            userDates.push_back(DateOf(rows.value(0)));
    }
    const auto insertServiceRow = [&] {
        // A row of the same date that is already the service's stays as it is.
        TryHistoryWrite(pass, [&] {
            Exec(m_herd,
                 QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {animalId, kind, date, ServiceSource, pass.now});
        });
    };

    if (std::find(userDates.begin(), userDates.end(), date) != userDates.end()) {
        // The service confirms the user's date.
        TryHistoryWrite(pass, [&] {
            Exec(m_herd,
                 QStringLiteral("UPDATE dv_indhaend SET UPPDAV = ?, TSHAEND = ? "
                                "WHERE IDFODID = ? AND KDHAEND = ? AND DAHAEND = ?"),
                 {ServiceSource, pass.now, animalId, kind, date});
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

    const THistoryPass pass = BeginHistoryPass(CalvingKind, earliest);
    const QStringList keys{QStringLiteral("IDFODID"), QStringLiteral("DAHAEND"), QStringLiteral("IDKALVNR")};
    QStringList names{QStringLiteral("IDKKOEN"), QStringLiteral("IDKOERA"),  QStringLiteral("KDFLOSS"),
                      QStringLiteral("KDKANV"),  QStringLiteral("KVKALV"),   QStringLiteral("KDRAS1TJ"),
                      QStringLiteral("KDRAS2TJ"), QStringLiteral("FIDTJCENT"), QStringLiteral("FKDTJUR"),
                      QStringLiteral("IDSTAMTJ"), QStringLiteral("BETJUR")};
    const QStringList stamp{QStringLiteral("UPPDAV"), QStringLiteral("TSHAEND")};
    // The sire's identity is written only where the file gives one.
    TRowWriter withSire(m_herd, QStringLiteral("dv_indkalv"), keys, names + QStringList{QStringLiteral("FODIDF")} + stamp);
    TRowWriter withoutSire(m_herd, QStringLiteral("dv_indkalv"), keys, names + stamp);
    TAppendedRows appended(m_herd, earliest, withSire.TakesKnownRows() && withoutSire.TakesKnownRows());

    int calfNo = 1;
    QString previousId;
    QDate previousDate;
    for (const TRow &row : rows) {
        NextStep();
        const QString id = row.animalId(Calvings);
        const QDate calving = row.date("DAKALVN");
        // Calves of one calving are numbered from 1; any other calving starts at 1 again.
        calfNo = (id == previousId && calving == previousDate) ? calfNo + 1 : 1;
        previousId = id;
        previousDate = calving;
        if (!calving.isValid())
            continue;

        QVariantList columns{row.value("IDKKOEN"), row.value("IDKOERA"), row.value("KDFLOSS"),
                             row.value("KDKANV"),  row.value("KVKALV"),  row.value("KDRAS1F"),
                             row.value("KDRAS2F"), row.value("FIDTJCENT"), row.value("FKDTJUR"),
                             Rounded(row.value("FIDSTAM")), row.value("FBETJUR")};
        const QVariant sire = SireId(row.value("IDBESF"), row.value("IDONRF"));
        if (sire.isValid())
            columns << sire;
        columns << ServiceSource << pass.now;
        WriteEventRow(sire.isValid() ? withSire : withoutSire, appended, id, calving, {id, calving, calfNo},
                      {calfNo}, columns);

        ReconcileHistory(pass, id, calving, TNearUserRow::KeepWhenHeld, [&](const QDate &userDate) {
            const TAnimalRow animal = m_animals.ReadAnimal(id);
            return !animal.isNew && animal.date(QStringLiteral("DAKALV")) == userDate &&
                   animal.value(QStringLiteral("KDDAKALV")).toBool();
        });
    }
}

void TEventUpdate::SaveServiceEvents()
{
    const std::vector<TRow> rows = StagingRows(m_common, Events, m_forBesKey, QStringLiteral("DAHAE, IDBONR"));
    const QDate earliest = EarliestDate(rows, "DAHAE");
    if (earliest.isValid())
        ClearServiceHistory(ServiceKind, QStringLiteral("dv_indinsbetdr"), earliest);

    const THistoryPass pass = BeginHistoryPass(ServiceKind, earliest);
    const QStringList keys{QStringLiteral("IDFODID"), QStringLiteral("DAHAEND"),   QStringLiteral("KDHAETYP"),
                           QStringLiteral("KDSEMUPP"), QStringLiteral("KDDRSTAT"), QStringLiteral("FIDTJCENT"),
                           QStringLiteral("FKDTJUR")};
    const QStringList names{QStringLiteral("KDFORST"),  QStringLiteral("KDNYUPPG"), QStringLiteral("KDBRUNT"),
                            QStringLiteral("KDRAS1TJ"), QStringLiteral("KDRAS2TJ"), QStringLiteral("IDSTAMTJ"),
                            QStringLiteral("BETJUR")};
    const QStringList stamp{QStringLiteral("UPPDAV"), QStringLiteral("TSHAEND")};
    TRowWriter withSire(m_herd, QStringLiteral("dv_indinsbetdr"), keys,
                        names + QStringList{QStringLiteral("FODIDF")} + stamp);
    TRowWriter withoutSire(m_herd, QStringLiteral("dv_indinsbetdr"), keys, names + stamp);
    const char *const moreKeyColumns[] = {"KDHAETYP", "KDSEMUPP", "KDDRSTAT", "IDTJCENT", "KDTJUR"};
    const auto moreKeys = [&](const TRow &row) {
        QVariantList values;
        for (const char *column : moreKeyColumns)
            values << row.value(column);
        return values;
    };
    // The pass can tell its rows apart only when every key value is one it can compare.
    const bool comparable = std::all_of(rows.begin(), rows.end(), [&](const TRow &row) {
        const QVariantList values = moreKeys(row);
        return std::all_of(values.begin(), values.end(), WholeOrEmpty);
    });
    TAppendedRows appended(m_herd, earliest,
                           comparable && withSire.TakesKnownRows() && withoutSire.TakesKnownRows());

    TAnimalsByRunningNo animalsByNo(m_herd);
    for (const TRow &row : rows) {
        NextStep();
        const QDate date = row.date("DAHAE");
        if (!date.isValid())
            continue;
        // The cow: by her running number and birth year when the row lacks her identity.
        QString id;
        if (row.isNull("IDBES") || row.isNull("IDONR")) {
            const int birthYear = row.intValue("IDFAAR");
            id = animalsByNo.First(row.value("IDBONR"),
                                   [birthYear](const QString &candidate) { return FodIdBirthYear(candidate) == birthYear; });
        } else {
            id = FormatFodIdLong(qRound(row.value("IDBES").toDouble()), row.intValue("IDONR"), row.intValue("IDFAAR"), 2);
        }
        if (id.isEmpty())
            continue; // an event of no known animal is not kept

        QVariantList columns{row.value("KDFORST"),  row.value("KDNYUPPG"),         row.value("KDBRUNT"),
                             row.value("KDRAS1TJ"), row.value("KDRAS2TJ"),         Rounded(row.value("IDSTAM")),
                             row.value("BETJUR")};
        const QVariant sire = SireId(row.value("IDBESTJ"), row.value("IDONRTJ"));
        if (sire.isValid())
            columns << sire;
        columns << ServiceSource << pass.now;
        const QVariantList more = moreKeys(row);
        WriteEventRow(sire.isValid() ? withSire : withoutSire, appended, id, date, QVariantList{id, date} << more, more,
                      columns);

        // A plain service may replace the user's date near it; a culling mark or a
        // pregnancy status is a fact of its own beside the user's service date.
        const bool plainService = row.intValue("KDSEMUPP") == 0 && row.intValue("KDDRSTAT") == 0;
        ReconcileHistory(pass, id, date, plainService ? TNearUserRow::KeepWhenHeld : TNearUserRow::AddBeside,
                         [&](const QDate &userDate) {
                             const TAnimalRow animal = m_animals.ReadAnimal(id);
                             return !animal.isNew && animal.date(QStringLiteral("DAINSBET")) == userDate &&
                                    animal.value(QStringLiteral("KDDAINS")).toBool();
                         });
    }
}

} // namespace Dravell
