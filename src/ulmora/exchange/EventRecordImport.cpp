// An imported event stored as a new row of its import table (unless a row already
// describes it), read back from a row, and counted for the import summary.
#include "EventRecord.h"

#include "AdisLines.h"
#include "DataSet.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "Errors.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "KeptQuery.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace Ulmora {

namespace {

QVariant isoDay(double value)
{
    return value <= -1 ? QVariant() : QVariant(Adis::NumberToDate(value).toString(Qt::ISODate));
}

// Where the column holds a date as text, the day number it stands for.
double dayNumberOf(const QVariant &value)
{
    const QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                          : QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? Adis::DateNumber(date) : -1;
}

struct TSummaryNouns {
    int eventType;
    const char *singular;
    const char *plural;
};

// The nouns of the summary lines, by event type. Born calves are counted with the calvings.
constexpr TSummaryNouns kSummaryNouns[] = {
    {11, "född kalv", "födda kalvar"},
    {2, "inköp", "inköp"},
    {3, "utgång", "utgångar"},
    {4, "tillfälligt ute", "tillfälligt ute"},
    {5, "åter från tillfälligt ute", "åter från tillfälligt ute"},
    {20, "tillfälligt inne", "tillfälligt inne"},
    {21, "åter från tillfälligt inne", "åter från tillfälligt inne"},
    {6, "insemination", "inseminationer"},
    {7, "betäckning", "betäckningar"},
    {8, "dräktighetsundersökning", "dräktighetsundersökningar"},
    {9, "sinläggning", "sinläggningar"},
    {10, "sjukdom", "sjukdomar"},
    {22, "hullbedömning", "hullbedömningar"},
    {12, "mjölkat djur", "mjölkande djur"},
    {13, "mjölkning", "mjölkningar"},
    {14, "aktuell djuruppgift", "aktuella djuruppgifter"},
    {15, "provmjölkningsresultat ", "provmjölkningsresultat "},
    {16, "provmjölkningsresultat besättning", "provmjölkningsresultat besättning"},
};

bool importValueKnown(double value) { return value > -1; }

// A herd number kept in a numeric column reads back as its "SE" text.
QString herdText(const TItemSlot &slot, const QVariant &value)
{
    if (slot.kind == fkHerd && value.typeId() != QMetaType::QString)
        return TDDItems::NumberToSeText(value.toInt());
    return value.toString();
}

} // namespace

DataSet *TDDHandelsItems::StoreDataSet() const
{
    if (!DMU)
        return nullptr;
    switch (m_eventType) {
    case 14: case 17: return DMU->uteAktDvUpp;
    case 15: return DMU->uteIndPmRes;
    case 16: return DMU->uteBesPmRes;
    default: return ImportDataSet();
    }
}

bool TDDHandelsItems::isDuplicate(DataSet &table)
{
    auto *sqlTable = dynamic_cast<SqlDataSet *>(&table);
    auto *named = dynamic_cast<TableDataSet *>(&table);
    if (!sqlTable || !named)
        throw DbError(QStringLiteral("Importtabellen saknar databaskoppling."));
    QString identity = GetAnimalId();
    const QVariant id = IsValidAnimalId(identity) ? QVariant(identity) : QVariant();
    const int running = GetRunningNumber();
    const QVariant eventDay = isoDay(GetEventDateOf(m_eventType));

    // Every value is bound; only the shape of the condition depends on the record.
    // An event is looked up among the rows of its animal where its running number is
    // known: an animal has a few rows, a day can have hundreds (a season's file, a whole
    // herd treated on one day), and the day's index would otherwise serve the search
    // because it also serves the order. The unary plus keeps the day a plain comparison.
    const char *const dayCondition = running >= 0 ? "+DAHAND = ?" : "DAHAND = ?";
    QStringList where;
    QVariantList values;
    auto add = [&](const char *condition, const QVariant &value) {
        where << QString::fromLatin1(condition);
        values << value;
    };
    switch (m_eventType) {
    case 1: case 2:
        add("IDLOPNR = ?", running < 0 ? QVariant() : QVariant(running));
        add("IDFODID = ?", id);
        add(dayCondition, eventDay);
        break;
    case 11: {
        add("IDFODID = ?", id);
        add(dayCondition, eventDay);
        if (running >= 0)
            add("IDLOPNR = ?", running);
        const int ear = ItemInt(40);
        if (ear >= 0)
            add("IDONRKALV = ?", ear);
        else
            where << QStringLiteral("IDLOPNRKLV IS NULL");
        break;
    }
    case 13:
        add("KDHANDTYP = ?", m_eventType);
        add("IDFODID = ?", id);
        add("DAMJLKN = ?", isoDay(ItemValue(22)));
        // A milking of unknown time is stored without one: NULL must match NULL.
        add("TIMJLKN IS ?", IsBlank(ItemText(29)) ? QVariant() : QVariant(ItemText(29)));
        if (running >= 0)
            add("IDLOPNR = ?", running);
        break;
    case 12:
        add("KDHANDTYP = ?", m_eventType);
        add("IDFODID = ?", id);
        if (running >= 0)
            add("IDLOPNR = ?", running);
        break;
    default:
        add("KDHANDTYP = ?", m_eventType);
        add("IDFODID = ?", id);
        add(dayCondition, eventDay);
        if (running >= 0)
            add("IDLOPNR = ?", running);
        break;
    }
    where << QStringLiteral("KDFELSTAT <> 1");
    // The column the kind compares with the stored row, besides the row's number.
    const char *compared = nullptr;
    switch (m_eventType) {
    case 7: compared = "DABETPSL"; break;
    case 8: compared = "KDDRSTAT"; break;
    case 10: compared = "KDDIAGN"; break;
    case 22: compared = "KDHULL"; break;
    case 12: compared = "DAMJLKN"; break;
    default: break;
    }
    const QString sql = QStringLiteral("SELECT IDNUMMER") + (compared ? QStringLiteral(", ") + QLatin1String(compared) : QString())
                        + QStringLiteral(" FROM ") + named->tableName() + QStringLiteral(" WHERE ")
                        + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY IDNUMMER LIMIT 2");
    if (!DMU)
        throw DbError(QStringLiteral("Importtabellen saknar databaskoppling."));
    TLookup q = DMU->runCheckLookup(sql, values);
    if (!q.next())
        return false;
    const qlonglong rowId = q.value(0).toLongLong();
    const QVariant stored = compared ? q.value(1) : QVariant();
    bool duplicate = true;
    bool replace = false;
    switch (m_eventType) {
    case 11:
        if (ItemInt(40) < 0 && ItemInt(69) == 6) {
            const bool onlyOne = !q.next();
            // A stillborn calf without ear number repeats only as the newest row.
            duplicate = !(onlyOne && rowId + 1 == DMU->NextIdNummer(QStringLiteral("um_impkalvn")));
        }
        break;
    case 7: {
        const double last = ItemValue(64);
        duplicate = !(importValueKnown(last) && dayNumberOf(stored) != last);
        break;
    }
    case 8:
        duplicate = !stored.isNull() && stored.toInt() == ItemInt(67);
        break;
    case 10:
        duplicate = !stored.isNull() && stored.toInt() == ItemInt(61);
        break;
    case 22:
        replace = stored.isNull() || stored.toDouble() != ItemValue(125);
        break;
    case 12:
        replace = ItemValue(22) >= dayNumberOf(stored);
        break;
    default:
        break;
    }
    q.finish();
    const QSqlDatabase db = sqlTable->connection();
    if (replace) {
        // The newer line replaces the row: gone from the table and from the data set.
        if (table.isActive() && table.locate(QStringLiteral("IDNUMMER"), rowId))
            table.remove();
        else
            SqliteDb::exec(db, QStringLiteral("DELETE FROM ") + named->tableName() + QStringLiteral(" WHERE IDNUMMER = ?"),
                           {rowId});
        duplicate = false;
    }
    return duplicate;
}

bool TDDHandelsItems::StoreImport(int mode)
{
    if (mode > 1)
        Validate();
    return StoreValidated(mode);
}

bool TDDHandelsItems::StoreValidated(int mode)
{
    if (Status == rsRejected || m_eventType == 0)
        return true;
    DataSet *table = StoreDataSet();
    if (!table)
        return false;
    switch (m_eventType) {
    case 14: case 15: case 16: case 17: {
        // No run reads these rows back: a closed table takes them by the run's insert, an
        // open one (a window shows it) is written through so that it holds them.
        auto *closed = table->isActive() ? nullptr : qobject_cast<TableDataSet *>(table);
        if (!(closed ? InsertImportRow(*closed, mode) : WriteImportRow(*table, mode, true)))
            return false;
        ++StoredCount;
        return true;
    }
    default:
        break;
    }
    if (!table->isActive())
        table->open();
    if (mode != 1) {
        if (isDuplicate(*table)) {
            ++DuplicateCount;
            return true;
        }
        ++StoredCount;
        // Pregnancy statuses 51-53 are not kept.
        if (m_eventType == 8) {
            const int status = ItemInt(67);
            if (status >= 51 && status <= 53) {
                --StoredCount;
                return true;
            }
        }
    }
    if (WriteImportRow(*table, mode, true))
        return true;
    if (mode != 1)
        --StoredCount;
    return false;
}

const TDDHandelsItems::TImportRead &TDDHandelsItems::importRead(const TableDataSet &table)
{
    if (m_importRead.table == &table)
        return m_importRead;
    TImportRead read;
    read.table = &table;
    auto take = [&](const QString &name) {
        if (!name.isEmpty() && table.hasField(name) && !read.names.contains(name))
            read.names << name;
    };
    if (m_entity == 55503) {
        for (int i = 0; i < 2 && i < m_slotCount; ++i)
            take(m_slots[static_cast<size_t>(i)].importColumn);
    } else {
        take(QStringLiteral("IDLOPNR"));
        take(QStringLiteral("IDFODID"));
    }
    take(QStringLiteral("KDFELSTAT"));
    take(QStringLiteral("FELTEXT"));
    for (int i = 2; i < m_slotCount; ++i)
        take(m_slots[static_cast<size_t>(i)].importColumn);
    read.sql = QStringLiteral("SELECT ") + read.names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
               + table.tableName() + QStringLiteral(" WHERE IDNUMMER = ?");
    m_importRead = std::move(read);
    return m_importRead;
}

bool TDDHandelsItems::ReadImportRow(DataSet &table)
{
    try {
        if (!table.isActive() || table.isEmpty() || table.eof())
            return false;
        // The current row as the database holds it now. An import table re-reads that row
        // alone by its number, and only the columns the record takes: reloading the whole
        // table for every row would make a walk over a table of thousands of rows quadratic.
        const bool herdResult = m_entity == 55503;
        const QStringList *names = nullptr;
        QVariantList fresh;
        bool reread = false;
        auto *sqlTable = qobject_cast<TableDataSet *>(&table);
        if (sqlTable && DMU && table.hasField(QStringLiteral("IDNUMMER"))) {
            const TImportRead &read = importRead(*sqlTable);
            names = &read.names;
            // Kept for the run: a posting reads thousands of rows this way.
            TLookup row = DMU->runCheckLookup(read.sql, {table.value(QStringLiteral("IDNUMMER"))});
            if (!row.next())
                return false;
            for (int c = 0; c < names->size(); ++c)
                fresh << row.value(c);
            reread = true;
        } else {
            table.refresh();
            if (table.isEmpty())
                return false;
        }
        auto column = [&](const QString &name) {
            if (!reread)
                return table.value(name);
            const qsizetype at = names->indexOf(name);
            return at < 0 ? QVariant() : fresh.at(at);
        };
        if (herdResult) {
            for (int i = 0; i < 2 && i < m_slotCount; ++i) {
                TItemSlot &slot = m_slots[static_cast<size_t>(i)];
                const QVariant value = column(slot.importColumn);
                if (value.isNull())
                    continue;
                if (slot.kind == fkDate)
                    slot.value = dayNumberOf(value);
                else
                    slot.text = herdText(slot, value);
            }
        } else {
            const QVariant running = column(QStringLiteral("IDLOPNR"));
            SetItemValue(24, running.isNull() ? -1 : running.toInt());
            SetAnimalId(column(QStringLiteral("IDFODID")).toString());
        }
        if (column(QStringLiteral("KDFELSTAT")).toInt() == isErroneous)
            FelText = column(QStringLiteral("FELTEXT")).toString();
        for (int i = 2; i < m_slotCount; ++i) {
            TItemSlot &slot = m_slots[static_cast<size_t>(i)];
            if (slot.importColumn.isEmpty())
                continue;
            const QVariant value = column(slot.importColumn);
            if (value.isNull())
                continue;
            if (slot.kind == fkText || slot.kind == fkHerd || slot.kind == fkIdentity)
                slot.text = herdText(slot, value);
            else if (slot.kind == fkDate)
                slot.value = dayNumberOf(value);
            else if (slot.kind == fkDecimal || slot.kind == fkDecimalNz)
                slot.value = value.toDouble();
            else
                slot.value = static_cast<double>(value.toLongLong());
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDDHandelsItems::LoadFromImportTable()
{
    if (m_eventType == 0 || m_eventType == 17) {
        Validate();
        return true;
    }
    ClearValues();
    FelText.clear();
    DataSet *table = StoreDataSet();
    const bool read = table && ReadImportRow(*table);
    // The checks decide anew, also on what a failed read left.
    Validate();
    return read;
}

QString TDDHandelsItems::EventCountText(int eventType, int count)
{
    const int type = eventType == 1 ? 11 : eventType;
    for (const TSummaryNouns &n : kSummaryNouns)
        if (n.eventType == type)
            return QString::number(count) + u' '
                   + QString::fromUtf8(count == 1 ? n.singular : n.plural).trimmed();
    return QString::number(count);
}

void TDDHandelsItems::AddImportSummary(QStringList &lines) const
{
    if (StoredCount <= 0 && DuplicateCount <= 0)
        return;
    const TSummaryNouns *nouns = nullptr;
    for (const TSummaryNouns &n : kSummaryNouns)
        if (n.eventType == m_eventType)
            nouns = &n;
    if (!nouns)
        return;
    const int n = StoredCount;
    QString text = n == 1   ? QStringLiteral("1 %? inläst ")
                   : n <= 0 ? QStringLiteral("Inga %? inlästa ")
                            : QString::number(n) + QStringLiteral(" %? inlästa ");
    if (DuplicateCount == 1)
        text += QStringLiteral("1 dubblett avvisad");
    else if (DuplicateCount > 1)
        text += QString::number(DuplicateCount) + QStringLiteral(" dubbletter avvisade");
    text.replace(QStringLiteral("%?"), QString::fromUtf8(n == 1 ? nouns->singular : nouns->plural));
    lines << text;
}

} // namespace Ulmora
