// Records written back into the current row of their import table: every item column of
// every updatable record reaches its column, the status and message follow the mode, and a
// failed write leaves the row as it was.
#include "AdisLines.h"
#include "DataSet.h"
#include "EventRecords.h"
#include "ExchangeItems.h"
#include "UlmoraTestSupport.h"

#include <memory>

#include <gtest/gtest.h>

using namespace Ulmora;

namespace {

double storageDay(int y, int m, int d) { return Adis::DateToNumber(y, m, d); }

class EventRecordStorage : public UlmoraHerdFixture {
protected:
    void SetUp() override
    {
        UlmoraHerdFixture::SetUp();
        DMU = dmu.get();
    }

    // One row of the record's table, opened and current.
    DataSet &rowFor(TDDHandelsItems &record, const QString &table)
    {
        exec(QStringLiteral("INSERT INTO %1 (KDHANDTYP, DAIMPORT, KDFELSTAT) VALUES (99, '2020-01-01', 1)").arg(table));
        DataSet *set = record.ImportDataSet();
        EXPECT_NE(set, nullptr);
        set->close();
        set->open();
        set->first();
        return *set;
    }
};

} // namespace

TEST_F(EventRecordStorage, EveryItemColumnOfEveryUpdatableRecord)
{
    std::vector<std::pair<std::unique_ptr<TDDHandelsItems>, const char *>> records;
    records.emplace_back(std::make_unique<TDDFKalvar>(), "um_impfkalv");
    records.emplace_back(std::make_unique<TDDInkop>(), "um_impink");
    records.emplace_back(std::make_unique<TDDUtgang>(), "um_imputg");
    records.emplace_back(std::make_unique<TDDTillfUte>(), "um_imputg");
    records.emplace_back(std::make_unique<TDDReturTUte>(), "um_imputg");
    records.emplace_back(std::make_unique<TDDTillfInne>(), "um_impink");
    records.emplace_back(std::make_unique<TDDReturTInne>(), "um_imputg");
    records.emplace_back(std::make_unique<TDDSeminering>(), "um_impinsbet");
    records.emplace_back(std::make_unique<TDDBeteckning>(), "um_impinsbet");
    records.emplace_back(std::make_unique<TDDDrUndSokn>(), "um_impinsbet");
    records.emplace_back(std::make_unique<TDDSinlaggning>(), "um_impsinsj");
    records.emplace_back(std::make_unique<TDDSjukdom>(), "um_impsinsj");
    records.emplace_back(std::make_unique<TDDKalvningar>(), "um_impkalvn");
    records.emplace_back(std::make_unique<TDDMjk7Dygn>(), "um_impmlk");
    records.emplace_back(std::make_unique<TDDMjkInd>(), "um_impmlk");
    records.emplace_back(std::make_unique<TDDHull>(), "um_imphull");
    for (auto &[recordPtr, tableName] : records) {
        TDDHandelsItems &record = *recordPtr;
        const QString table = QString::fromLatin1(tableName);
        SCOPED_TRACE(record.GetEntityNumberText().toStdString());
        exec(QStringLiteral("DELETE FROM %1").arg(table));
        rowFor(record, table);
        record.SetAnimalId(QStringLiteral("SE-12345-12"));
        record.SetRunningNumber(321);
        QStringList expected;
        QStringList columns;
        for (int s = 2; s < record.SlotCount(); ++s) {
            TItemSlot &slot = record.Slot(s);
            columns << slot.importColumn;
            switch (slot.kind) {
            case fkText: case fkHerd: case fkIdentity:
                slot.text = QStringLiteral("T%1").arg(slot.item);
                expected << slot.text;
                break;
            case fkDate:
                slot.value = storageDay(2024, 1, 1 + s);
                expected << QDate(2024, 1, 1 + s).toString(Qt::ISODate);
                break;
            case fkDecimal: case fkDecimalNz:
                slot.value = 1.5;
                expected << QStringLiteral("1.5");
                break;
            default:
                slot.value = s + 0.4; // rounded
                expected << QString::number(s);
                break;
            }
        }
        // Item 43 of a calving sits twice and both slots name the same column: the last wins.
        for (int s = 0; s < expected.size(); ++s)
            for (int t = s + 1; t < expected.size(); ++t)
                if (columns[t] == columns[s])
                    expected[s] = expected[t];
        // Written without validation, so that every value reaches its column as set.
        ASSERT_TRUE(record.WriteImportRow(*record.ImportDataSet(), 1, false));
        EXPECT_EQ(rows(QStringLiteral("SELECT KDHANDTYP, DAIMPORT, KDFELSTAT, FELTEXT, IDFODID, IDLOPNR FROM %1").arg(table)),
                  QStringList{QStringLiteral("99|2020-01-01|1|NULL|SE-012345-0012|321")});
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table)), QStringList{expected.join(u'|')});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringList{QStringLiteral("1")});
    }
}

TEST_F(EventRecordStorage, StatusMessageAndUnknownValuesByTheMode)
{
    TDDSjukdom disease;
    DataSet &set = rowFor(disease, QStringLiteral("um_impsinsj"));
    disease.SetAnimalId(QStringLiteral("no identity"));
    disease.SetEventDate(0);     // the date of day number 0, not null
    disease.SetDiagnosisCode(-1); // unknown: null
    ASSERT_TRUE(disease.UpdateImportRow(0));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT, FELTEXT, IDFODID, IDLOPNR, DAHAND, KDDIAGN, DAOVERF IS NOT NULL "
                                  "FROM um_impsinsj")),
              QStringList{QStringLiteral("0|NULL|NULL|NULL|1899-12-30|NULL|1")});

    // A message makes the row erroneous whatever the mode asks; a state without a message too.
    set.refresh();
    disease.FelText = QStringLiteral("Sjukdomskod saknas");
    EXPECT_TRUE(disease.WriteImportRow(set, 3, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT, FELTEXT FROM um_impsinsj")),
              QStringList{QStringLiteral("2|Sjukdomskod saknas")});
    disease.FelText.clear();
    disease.Status = rsMissing;
    EXPECT_TRUE(disease.WriteImportRow(set, 3, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT, FELTEXT FROM um_impsinsj")), QStringList{QStringLiteral("2|NULL")});
    // Mode 1 stores unvalidated rows as they are.
    EXPECT_TRUE(disease.WriteImportRow(set, 1, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT FROM um_impsinsj")), QStringList{QStringLiteral("1")});
    // Adding writes the type and today's date.
    EXPECT_TRUE(disease.WriteImportRow(set, 3, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHANDTYP, DAIMPORT FROM um_impsinsj ORDER BY IDNUMMER DESC LIMIT 1")),
              QStringList{QStringLiteral("10|") + QDate::currentDate().toString(Qt::ISODate)});
}

TEST_F(EventRecordStorage, RecordsWithoutAnUpdatableRowAndFailedWrites)
{
    TDDHeader header;
    TDDAktDjUppDV current;
    TDDIndPrMjUpp animalResult;
    TDDBesMjUpp herdResult;
    TDDUpdFodidMan identityUpdate;
    for (TDDHandelsItems *record : std::initializer_list<TDDHandelsItems *>{&header, &current, &animalResult, &herdResult,
                                                                            &identityUpdate})
        EXPECT_FALSE(record->UpdateImportRow(3)) << record->GetEntityNumberText().toStdString();

    // An empty table has no current row.
    TDDHull score;
    DataSet *set = score.ImportDataSet();
    ASSERT_NE(set, nullptr);
    set->close();
    set->open();
    EXPECT_FALSE(score.UpdateImportRow(3));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM um_imphull")), QStringList{QStringLiteral("0")});
    // A column the table lacks fails the whole write and leaves the row untouched.
    DataSet &row = rowFor(score, QStringLiteral("um_imphull"));
    score.SetItemValue(125, 3.5);
    score.Slot(3).importColumn = QStringLiteral("NOSUCHCOLUMN");
    EXPECT_FALSE(score.UpdateImportRow(3));
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT, KDHULL FROM um_imphull")), QStringList{QStringLiteral("1|NULL")});
    EXPECT_NE(row.state(), DataSetState::Edit);
}

// Current animal data and test-milking results are appended by the run's own insert while
// their table is closed, and through the data set while a window shows it: both store the
// same row, each value converted to its column's type (a herd number into a numeric
// column, a decimal into a whole-number one, an empty text as null).
TEST_F(EventRecordStorage, FetchedRowsAreTheSameByTheRunsInsertAndThroughAnOpenTable)
{
    std::vector<std::pair<std::unique_ptr<TDDHandelsItems>, const char *>> records;
    records.emplace_back(std::make_unique<TDDAktDjUppDV>(), "um_aktind");
    records.emplace_back(std::make_unique<TDDIndPrMjUpp>(), "um_pmind");
    records.emplace_back(std::make_unique<TDDBesMjUpp>(), "um_pmbes");
    const struct {
        int mode;
        const char *message;
    } kCases[] = {{1, ""}, {3, ""}, {3, "Okänt djur"}};
    for (auto &[recordPtr, tableName] : records) {
        TDDHandelsItems &record = *recordPtr;
        const QString table = QString::fromLatin1(tableName);
        QStringList columns;
        for (const QString &column : rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
            if (column != QLatin1String("IDNUMMER"))
                columns << QStringLiteral("quote(%1)").arg(column);
        const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY IDNUMMER").arg(columns.join(u','), table);
        for (const auto &c : kCases) {
            SCOPED_TRACE(record.GetEntityNumberText().toStdString() + " mode " + std::to_string(c.mode) + " "
                         + c.message);
            record.ClearValues();
            record.SetAnimalId(QStringLiteral("SE-12345-12"));
            record.SetRunningNumber(321);
            for (int s = 2; s < record.SlotCount(); ++s) {
                TItemSlot &slot = record.Slot(s);
                switch (slot.kind) {
                case fkText: case fkIdentity: slot.text = s % 3 ? QStringLiteral("T%1").arg(slot.item) : QString(); break;
                case fkHerd: slot.text = QString(); break;
                case fkDate: slot.value = storageDay(2024, 1, 1 + s); break;
                case fkDecimal: case fkDecimalNz: slot.value = s % 4 ? 1.5 : -1; break;
                default: slot.value = s + 0.4; break;
                }
            }
            record.SetItemHerdNumber(37, 123456);
            record.FelText = QString::fromUtf8(c.message);
            record.Status = 0;
            exec(QStringLiteral("DELETE FROM %1").arg(table));
            DataSet &set = *record.StoreDataSet();
            set.close();
            {
                const TDMU::TLookupRun run(*dmu);
                ASSERT_TRUE(record.StoreValidated(c.mode));
            }
            EXPECT_FALSE(set.isActive());
            set.open();
            ASSERT_TRUE(record.StoreValidated(c.mode));
            EXPECT_EQ(set.recordCount(), 2);
            const QStringList stored = rows(select);
            ASSERT_EQ(stored.size(), 2);
            EXPECT_EQ(stored[0].toStdString(), stored[1].toStdString());
            // The herd number as a number, not as "SE" text.
            EXPECT_TRUE(stored[0].contains(QStringLiteral("|123456"))) << stored[0].toStdString();
            set.close();
        }
    }
}
