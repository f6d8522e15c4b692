// The herd's settings of BESVAR and the herd-wide questions and updates of the animal
// table, all on the herd connection.
#include "Globals.h"

#include "DataSet.h"
#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "DataSetTable.h"
#include "GlobalsSql.h"
#include "SqlConnectionRoutines.h"

namespace Dravell {

using namespace GlobalsSql;

namespace {

const char *const kSortColumns[5] = {"BEFBINDEX", "BEKKINDEX", "BEUKINDEX", "BEPMINDEX", "BEDSINDEX"};

} // namespace

std::vector<QVariant> TGlobals::ReadHerdSettings(const QSqlDatabase &herd, std::initializer_list<const char *> columns)
{
    QStringList names;
    for (const char *column : columns)
        names << QuoteSqlIdentifier(QLatin1String(column));
    // NOT INDEXED walks the table in its own order, the first row being the one the data
    // set over the table shows first.
    SqliteStatement row(herd, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED")
                                  .arg(names.join(QStringLiteral(", ")),
                                       QuoteSqlIdentifier(MakeTableName(2, QStringLiteral("BESVAR")))));
    std::vector<QVariant> values(columns.size());
    if (row.step())
        for (int c = 0; c < int(values.size()); ++c)
            values[size_t(c)] = row.value(c, FieldTypeFromDeclared(row.declaredType(c)));
    return values;
}

bool TGlobals::SettingFlag(const QVariant &value)
{
    return value.isNull() ? false : DataSet::convertValue(FieldType::Boolean, value).toBool();
}

qlonglong TGlobals::SettingInteger(const QVariant &value)
{
    return value.isNull() ? 0 : DataSet::convertValue(FieldType::Integer, value).toLongLong();
}

std::unique_ptr<TableDataSet> TGlobals::openBesvar(bool readOnly) const
{
    auto table = std::make_unique<TableDataSet>(herdDb(), MakeTableName(2, QStringLiteral("BESVAR")));
    table->setReadOnly(readOnly);
    table->open();
    return table;
}

void TGlobals::writeBesvar(const std::function<void(TableDataSet &)> &change)
{
    RunInSqlTransaction(herdDb(), [&] {
        std::unique_ptr<TableDataSet> table = openBesvar(false);
        table->edit();
        change(*table);
        table->post();
    });
}

bool TGlobals::LoadIndexSettings()
{
    try {
        std::unique_ptr<TableDataSet> table = openBesvar(true);
        for (int i = 0; i < 5; ++i) {
            const QVariant value = table->isEmpty() ? QVariant() : table->value(QString::fromLatin1(kSortColumns[i]));
            SortIndexes[size_t(i)] = value.isNull() ? QStringLiteral("KO") : value.toString();
        }
        return true;
    } catch (const std::exception &) {
        SortIndexes.fill(QString());
        return false;
    }
}

bool TGlobals::SaveIndexSettings()
{
    try {
        writeBesvar([this](TableDataSet &table) {
            for (int i = 0; i < 5; ++i)
                if (!SortIndexes[size_t(i)].trimmed().isEmpty())
                    table.setValue(QString::fromLatin1(kSortColumns[i]), SortIndexes[size_t(i)]);
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::LoadFeedFlags()
{
    try {
        std::unique_ptr<TableDataSet> table = openBesvar(true);
        FstFlag = table->fieldByName(QStringLiteral("KDFSTFLAG")).asBoolean();
        ParaFlag = table->fieldByName(QStringLiteral("KDPARAFLAG")).asBoolean();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::SaveFeedFlags()
{
    try {
        writeBesvar([this](TableDataSet &table) {
            table.setValue(QStringLiteral("KDFSTFLAG"), FstFlag);
            table.setValue(QStringLiteral("KDPARAFLAG"), ParaFlag);
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TGlobals::LoadHerdFlags()
{
    try {
        const auto &names = GlobalsSql::ShowFlagColumns;
        const std::vector<QVariant> values =
            ReadHerdSettings(herdDb(), {names[0], names[1], names[2], names[3], names[4], names[5]});
        std::array<bool, 6> flags{};
        for (int i = 0; i < 6; ++i)
            flags[size_t(i)] = SettingFlag(values[size_t(i)]);
        ShowFlags = flags;
    } catch (const std::exception &) {
        // The flags keep their values.
    }
}

qint16 TGlobals::LoadUreaGrouping()
{
    try {
        return qint16(openBesvar(true)->fieldByName(QStringLiteral("KDBUURVAL")).asInteger());
    } catch (const std::exception &) {
        return 0;
    }
}

void TGlobals::SaveUreaGrouping(qint16 value)
{
    try {
        writeBesvar([value](TableDataSet &table) { table.setValue(QStringLiteral("KDBUURVAL"), int(value)); });
    } catch (const std::exception &) {
        // The grouping is a convenience; the report works with any value.
    }
}

bool TGlobals::LoadUpdateCmViFlag()
{
    try {
        return SettingFlag(ReadHerdSettings(herdDb(), {"KDUPPDCMVI"}).front());
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::HasLactationCurves()
{
    try {
        int found = 0;
        return SelectInteger(herdDb(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM dv_beslaktk)"), found) && found;
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::HasOccupancyPlan()
{
    try {
        auto row = Select(herdDb(), QStringLiteral("SELECT DASENPROV FROM dv_mjkprvar ORDER BY rowid LIMIT 1"));
        return row.next() && !row.value(0).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::AnimalTableHasId()
{
    try {
        TableDataSet table(herdDb(), MakeTableName(2, QStringLiteral("INDAKT")));
        return table.hasField(QStringLiteral("IDFODID"));
    } catch (const std::exception &) {
        return false;
    }
}

void TGlobals::UpdateYoungStockFlags()
{
    RunInSqlTransaction(herdDb(), [this] {
        // An animal leaves the young stock at its first calving, service or lactation
        // number; one that just left without a lactation number is marked as a heifer to
        // be fed as such. The mark is set before KDUD changes, while the old value is known.
        // Only the rows whose value changes are written: a herd's animal rows are wide.
        // One statement walks the animals once; its SET sees the old KDUD in both.
        const QString leaves = QStringLiteral("KDUD = 1 AND COALESCE(ANLAKT, 0) = 0 "
                                              "AND NOT (DAKALV IS NULL AND DAINSBET IS NULL) AND KDFKTILL IS NOT 1");
        const QString youngStock = QStringLiteral("CASE WHEN DAKALV IS NULL AND DAINSBET IS NULL "
                                                  "AND COALESCE(ANLAKT, 0) = 0 THEN 1 ELSE 0 END");
        Exec(herdDb(), QStringLiteral("UPDATE dv_indakt SET KDFKTILL = CASE WHEN %1 THEN 1 ELSE KDFKTILL END, KDUD = %2 "
                                      "WHERE (%1) OR KDUD IS NOT %2")
                           .arg(leaves, youngStock));
    });
}

void TGlobals::MarkManualAnimals()
{
    RunInSqlTransaction(herdDb(), [this] {
        // KDMAN is tested first: it lies near the start of the wide row, KDPAUTG far in.
        Exec(herdDb(), QStringLiteral("UPDATE dv_indakt SET KDMAN = 2 "
                                      "WHERE (KDMAN IS NULL OR KDMAN = 1) AND COALESCE(KDPAUTG, 0) <> 1"));
    });
}

void TGlobals::PurgeOccupancyPlan(const QDate &planStart)
{
    if (!planStart.isValid())
        return;
    // An animal that left on the plan start is no part of the plan, as the projection
    // has it: it leaves with those that left before.
    RunInSqlTransaction(herdDb(), [&] {
        Exec(herdDb(),
             QStringLiteral("DELETE FROM dv_indprog WHERE IDFODID IN (SELECT IDFODID FROM dv_indakt "
                            "WHERE KDHKAT IS NULL OR KDHKAT IN (6, 7) OR DAUTG <= ?)"),
             {planStart});
        Exec(herdDb(),
             QStringLiteral("DELETE FROM dv_indprog WHERE IDFODID NOT IN (SELECT IDFODID FROM dv_indakt) "
                            "AND DAUTG IS NOT NULL AND DAUTG <= ?"),
             {planStart});
    });
}

bool TGlobals::IsRegisterAnimal(const QString &animalId)
{
    int one = 0;
    return SelectInteger(herdDb(),
                         QStringLiteral("SELECT 1 FROM dv_indakt WHERE EXISTS (SELECT 1 FROM dv_indakt WHERE KDHKAT IS NOT NULL) "
                                        "AND KDMAN = 0 AND KDHKAT IS NOT NULL AND IDFODID = ?"),
                         one, {animalId})
           && one == 1;
}

bool TGlobals::FindNeighbourGroup(int group, int direction, int &neighbour)
{
    TableDataSet table(herdDb(), MakeTableName(2, QStringLiteral("BESDJGRP")));
    table.setReadOnly(true);
    table.setIndexFieldNames(QStringLiteral("IDDJGRP"));
    table.open();
    if (!LocateRecord(table, QStringLiteral("IDDJGRP"), {group}))
        return false;
    if (direction == 1) {
        table.next();
        if (table.eof())
            return false;
    } else if (direction == 2) {
        table.prior();
        if (table.bof())
            return false;
    } else {
        return true;
    }
    neighbour = table.fieldByName(QStringLiteral("IDDJGRP")).asInteger();
    return true;
}

} // namespace Dravell
