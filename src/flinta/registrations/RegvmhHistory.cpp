/*
 * Serves the five history tabs from two tables, yr_vagning for weights and measures and yr_harst
 * for the horn status. The tab value picks everything else: queue kind, KDHAND, columns, order and
 * row condition. HistoryRows sets up a data set for the tab, puts the condition on it, opens it
 * and copies each row into a map with upper-case names. Such a map is what RemoveHistoryRow and
 * HornRowToEntry take back, so the five key fields, the day and the codes must still be in it.
 * Removal changes the value and its queue row inside one transaction.
 */
#include "RegvmhHistory.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>

namespace Flinta {

namespace {

// Both tables are indexed by the integer value of TVmhTab, so their order must follow the enum.
// The horn status has KDHAND 0 because it is held in yr_harst and has no yr_vagning row.
const char *const kHistKinds[] = {"V", "BO", "TM", "KH", "HO"};
const int kHistKdHand[] = {15, 16, 21, 20, 0};

// A day reaches this as a real date or as text, depending on where the row map came from; both end
// as ISO text, the form bound against DAHAND. An invalid date gives an empty text.
QString histIso(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return TRegPattern::DateOf(value.toString()).toString(Qt::ISODate);
}

// The placeholders stand in the order in which histKey lists its values; change both together.
const QString kHistKeyWhere =
    QStringLiteral("IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?");

QVariantList histKey(const QVariantMap &row)
{
    QVariantList key;
    for (const char *field : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"})
        key << row.value(QString::fromLatin1(field));
    return key;
}

} // namespace

QStringList HistoryTabTitles()
{
    return {QStringLiteral("Vikt"), QStringLiteral("Bröstomfång"), QStringLiteral("Testikelomfång"),
            QStringLiteral("Korshöjd"), QStringLiteral("Hornstatus")};
}

QString HistoryQueueKind(TVmhTab tab) { return QString::fromLatin1(kHistKinds[int(tab)]); }
int HistoryKdHand(TVmhTab tab) { return kHistKdHand[int(tab)]; }

// Stops before the fifth entry, since 0 marks the horn status and is no measuring kind: 21 is
// found at index 2 and gives "TM", while 0 or an unknown number gives an empty text.
QString QueueKindOfKdHand(int kdhand)
{
    for (int i = 0; i < 4; ++i)
        if (kHistKdHand[i] == kdhand)
            return QString::fromLatin1(kHistKinds[i]);
    return QString();
}

// IDDJUR, BEKOEN, BETILLF and BEHORNST are no table columns: a tab can list one only if
// MakeHistoryDataSet adds it for that tab's table. Testicle and cross measures are listed without
// sex and occasion.
QVector<THistoryColumn> HistoryColumns(TVmhTab tab)
{
    const THistoryColumn id{QStringLiteral("IDDJUR"), 15, QStringLiteral("Identitet~ ")};
    const THistoryColumn barn{QStringLiteral("IDBONR"), 4, QStringLiteral("Löpnr~ ")};
    const THistoryColumn sex{QStringLiteral("BEKOEN"), 7, QStringLiteral("Kön~ ")};
    const THistoryColumn reported{QStringLiteral("DAUPPDAT"), 9, QStringLiteral("Rapport-~datum")};
    const THistoryColumn measured{QStringLiteral("DAHAND"), 9, QStringLiteral("Mätnings-~datum")};
    const THistoryColumn occasion{QStringLiteral("BETILLF"), 20, QStringLiteral("Tillfälle~ ")};
    switch (tab) {
    case TVmhTab::Weight:
        return {id, barn, sex, reported, {QStringLiteral("DAHAND"), 9, QStringLiteral("Vägnings-~datum")}, occasion,
                {QStringLiteral("VIVAGN"), 4, QStringLiteral("Vikt~kg")}};
    case TVmhTab::Girth:
        return {id, barn, sex, reported, measured, occasion,
                {QStringLiteral("KDMATT"), 8, QStringLiteral("Bröstomfång~cm")}};
    case TVmhTab::Testicle:
        return {id, barn, reported, measured, {QStringLiteral("KDMATT"), 8, QStringLiteral("Testikelmått~cm")}};
    case TVmhTab::Cross:
        return {id, barn, reported, measured, {QStringLiteral("KDMATT"), 8, QStringLiteral("Korshöjd~cm")}};
    case TVmhTab::Horn:
        return {id, barn, {QStringLiteral("DAHORNST"), 9, QStringLiteral("Datum~ ")},
                {QStringLiteral("BEHORNST"), 26, QStringLiteral("Hornstatus~ ")}};
    }
    return {};
}

QString HistoryTable(TVmhTab tab)
{
    return tab == TVmhTab::Horn ? QStringLiteral("yr_harst") : QStringLiteral("yr_vagning");
}

QString HistoryOrder(TVmhTab tab)
{
    return tab == TVmhTab::Horn ? QStringLiteral("DAHORNST DESC;IDBONR;KDKOEN")
                                : QStringLiteral("DAHAND DESC;IDBONR;KDKOEN");
}

// Each piece of SQL is added together with its values, so the values stay in placeholder order.
// For the girth tab with a current animal and only unsent rows they are 16, the five key parts and
// "BO", seven in all.
SqlCondition HistoryCondition(TVmhTab tab, const QVariantList &currentKey, bool onlyUnsent)
{
    const bool horn = tab == TVmhTab::Horn;
    SqlCondition condition;
    if (horn) {
        condition.sql = QStringLiteral("DAHORNST IS NOT NULL");
    } else {
        condition.sql = QStringLiteral("KDHAND = ?");
        condition.values << HistoryKdHand(tab);
    }
    // A key that does not have exactly five parts is ignored, so an empty list gives the rows of
    // all animals.
    if (currentKey.size() == 5) {
        condition.sql += QStringLiteral(" AND IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?");
        condition.values << currentKey;
    }
    if (onlyUnsent) {
        // Only the row's own animal counts: another animal's unsent row of the same day
        // says nothing about this one.
        condition.sql += QStringLiteral(" AND (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, %1) IN (SELECT IDFOR, IDBES, IDONR,"
                                        " KDKOEN, IDFAAR, DAHAND FROM yr_sandcdb WHERE DASAND IS NULL AND KDTYP = ?)")
                             .arg(horn ? QStringLiteral("DAHORNST") : QStringLiteral("DAHAND"));
        condition.values << HistoryQueueKind(tab);
    }
    condition.text = condition.sql;
    return condition;
}

void MakeHistoryDataSet(TableDataSet &dataSet, const QSqlDatabase &herd, TVmhTab tab)
{
    const bool horn = tab == TVmhTab::Horn;
    dataSet.setConnection(herd);
    dataSet.setTableName(HistoryTable(tab));
    dataSet.setReadOnly(true);
    dataSet.addCalculatedField(QStringLiteral("IDDJUR"), FieldType::Text);
    if (horn) {
        dataSet.addCalculatedField(QStringLiteral("BEHORNST"), FieldType::Text);
    } else {
        dataSet.addCalculatedField(QStringLiteral("BEKOEN"), FieldType::Text);
        dataSet.addCalculatedField(QStringLiteral("BETILLF"), FieldType::Text);
    }
    // The flag is captured by value because the callback runs for each row long after this
    // function has returned.
    dataSet.OnCalcFields = [horn](DataSet &row) {
        row.setValue(QStringLiteral("IDDJUR"), AnimalIdText(row.value(QStringLiteral("IDFOR")),
                                                            row.value(QStringLiteral("IDBES")),
                                                            row.value(QStringLiteral("IDONR"))));
        if (horn) {
            row.setValue(QStringLiteral("BEHORNST"), HornStatusText(row.value(QStringLiteral("KDHORNST")).toString()));
        } else {
            row.setValue(QStringLiteral("BEKOEN"), SexText(row.value(QStringLiteral("KDKOEN"))));
            row.setValue(QStringLiteral("BETILLF"), OccasionText(row.value(QStringLiteral("KDTILLF")).toString()));
        }
    };
    dataSet.setIndexFieldNames(HistoryOrder(tab));
}

// Names are upper-cased so that later lookups such as "KDHAND" hit whatever the spelling in the
// table. A closed or empty data set gives an empty map.
QVariantMap HistoryRowOf(const DataSet &dataSet)
{
    QVariantMap row;
    if (!dataSet.isActive() || dataSet.isEmpty())
        return row;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        row.insert(dataSet.fieldDef(i).name.toUpper(), dataSet.value(i));
    return row;
}

QVector<QVariantMap> HistoryRows(const QSqlDatabase &herd, TVmhTab tab, const QVariantList &currentKey,
                                 bool onlyUnsent)
{
    TableDataSet rows;
    MakeHistoryDataSet(rows, herd, tab);
    // The condition is set before the data set is opened, so only the tab's own rows are fetched.
    rows.setServerCondition(HistoryCondition(tab, currentKey, onlyUnsent));
    rows.open();
    QVector<QVariantMap> out;
    for (rows.first(); !rows.eof(); rows.next())
        out.append(HistoryRowOf(rows));
    return out;
}

bool RemoveHistoryRow(const QSqlDatabase &herd, TVmhTab tab, const QVariantMap &row)
{
    const QVariantList key = histKey(row);
    const bool horn = tab == TVmhTab::Horn;
    // The day is taken from the passed row, not read back from the table, so it is still known for
    // the queue row after the UPDATE has emptied DAHORNST.
    const QString dayText = histIso(row.value(horn ? QStringLiteral("DAHORNST") : QStringLiteral("DAHAND")));
    try {
        RunInSqlTransaction(herd, [&] {
            bool othersRemain = false;
            if (horn) {
                SqliteDb::exec(herd,
                               QStringLiteral("UPDATE yr_harst SET DAHORNST = NULL, KDHORNST = NULL WHERE ") +
                                   kHistKeyWhere,
                               key);
            } else {
                QVariantList values = key;
                // A row written without an occasion may hold NULL or an empty text.
                const QString tillf = row.value(QStringLiteral("KDTILLF")).toString();
                // A null text would be bound as NULL, and a comparison with NULL matches no row.
                // An empty text is bound instead, and COALESCE turns a stored NULL into the same
                // empty text.
                values << dayText << row.value(QStringLiteral("KDHAND")) << (tillf.isNull() ? QStringLiteral("") : tillf);
                SqliteDb::exec(herd,
                               QStringLiteral("DELETE FROM yr_vagning WHERE ") + kHistKeyWhere +
                                   QStringLiteral(" AND DAHAND = ? AND KDHAND = ? AND COALESCE(KDTILLF, '') = ?"),
                               values);
                // Without the occasion, the same values ask whether any row of this kind is left
                // that day. With weights under "F" and "0" on one day, deleting "F" still finds
                // "0", and the "V" queue row stays.
                values.removeLast();
                othersRemain = SqliteDb::selectValue(herd,
                                                     QStringLiteral("SELECT 1 FROM yr_vagning WHERE ") +
                                                         kHistKeyWhere +
                                                         QStringLiteral(" AND DAHAND = ? AND KDHAND = ? LIMIT 1"),
                                                     values)
                                   .isValid();
            }
            // A value of the same kind that stays on that day still needs the shared row.
            if (!othersRemain)
                TRegVMH(herd).UppdatSand(HistoryQueueKind(tab), true, key, TRegPattern::DateOf(dayText));
        });
    } catch (const std::exception &) {
        // The caller learns only that the removal failed; the error text is dropped here.
        return false;
    }
    return true;
}

// Starts from the current entry, so fields not set here, such as the weight and girth texts, keep
// what the user had typed. The occasion and both extra-weight ticks are cleared because they do
// not belong to the kind Other.
TVmhEntry HornRowToEntry(const QVariantMap &row, const TVmhEntry &current)
{
    TVmhEntry entry = current;
    entry.EarNo = row.value(QStringLiteral("IDONR")).toString();
    entry.BarnNo = row.value(QStringLiteral("IDBONR")).toString();
    // Any value but 1, a missing one included, becomes 2, so the entry never holds a sex outside
    // the two codes.
    entry.Sex = row.value(QStringLiteral("KDKOEN")).toInt() == 1 ? 1 : 2;
    entry.Kind = TVmhKind::Other;
    entry.HasOccasion = false;
    entry.Occasion.clear();
    entry.AlsoWeaning = entry.Also200 = false;
    entry.DateText = histIso(row.value(QStringLiteral("DAHORNST")));
    entry.Horn = row.value(QStringLiteral("KDHORNST")).toString().trimmed();
    return entry;
}

} // namespace Flinta
