// Imported events stored as rows of their import tables: the duplicate tests and their
// replace rules, the row status, rows that cannot be written, reading a row back and the
// summary lines.
#include "DataSet.h"
#include "DataSetTable.h"
#include "ExchangeItems.h"
#include "UlmoraEventFixture.h"

#include <functional>
#include <memory>

using namespace Ulmora;

namespace {

// Stores events with StoreImport in mode 3 and checks the result twice: in the record's
// StoredCount and DuplicateCount, and in the rows read back with SQL. The helpers fill in the
// animal and the date, and the tests add the codes that tell one event from another. The counters
// add up over calls on the same object, so a test that reuses a record checks totals, while one
// that makes a fresh record per line checks single outcomes. The last tests load a stored row into
// an empty record and turn the counters into summary text.
class EventImport : public UlmoraEventFixture {
protected:
    // The table name and condition are pasted into the SQL, because a table name cannot be bound
    // as a parameter. The default condition 1 is true for every row, so the whole table is
    // counted. Both markers are replaced in one pass, so a %1 inside the condition stays as it is.
    int count(const char *table, const QString &where = QStringLiteral("1"))
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where)).toInt();
    }
    // The ear number also serves as the running number: ear 10 is stored as identity
    // SE-123456-0010 with running number 10.
    template <typename R> void event(R &record, int ear, double date)
    {
        base(record, ear, ear);
        record.SetEventDate(date);
    }
};

// A record class added here must return a TableDataSet from StoreDataSet, since the column test
// asserts that for each entry.
std::vector<std::unique_ptr<TDDHandelsItems>> everyEventRecord()
{
    std::vector<std::unique_ptr<TDDHandelsItems>> all;
    all.emplace_back(std::make_unique<TDDFKalvar>());
    all.emplace_back(std::make_unique<TDDInkop>());
    all.emplace_back(std::make_unique<TDDUtgang>());
    all.emplace_back(std::make_unique<TDDTillfUte>());
    all.emplace_back(std::make_unique<TDDReturTUte>());
    all.emplace_back(std::make_unique<TDDTillfInne>());
    all.emplace_back(std::make_unique<TDDReturTInne>());
    all.emplace_back(std::make_unique<TDDSeminering>());
    all.emplace_back(std::make_unique<TDDBeteckning>());
    all.emplace_back(std::make_unique<TDDDrUndSokn>());
    all.emplace_back(std::make_unique<TDDSinlaggning>());
    all.emplace_back(std::make_unique<TDDSjukdom>());
    all.emplace_back(std::make_unique<TDDKalvningar>());
    all.emplace_back(std::make_unique<TDDMjk7Dygn>());
    all.emplace_back(std::make_unique<TDDMjkInd>());
    all.emplace_back(std::make_unique<TDDHull>());
    all.emplace_back(std::make_unique<TDDAktDjUppDV>());
    all.emplace_back(std::make_unique<TDDIndPrMjUpp>());
    all.emplace_back(std::make_unique<TDDBesMjUpp>());
    all.emplace_back(std::make_unique<TDDUpdFodidMan>());
    return all;
}

TEST_F(EventImport, EveryTableHasTheColumnsItsRecordsWrite)
{
    for (auto &record : everyEventRecord()) {
        SCOPED_TRACE(record->GetEntityNumberText().toStdString());
        // The cast gives null both for a missing data set and for one of another class, so the one
        // assertion below covers both before tableName is called.
        auto *table = dynamic_cast<TableDataSet *>(record->StoreDataSet());
        ASSERT_NE(table, nullptr);
        const QStringList columns = rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table->tableName()});
        QStringList wanted{QStringLiteral("IDNUMMER"), QStringLiteral("KDFELSTAT"), QStringLiteral("FELTEXT"),
                           QStringLiteral("DAIMPORT"), QStringLiteral("DAOVERF")};
        // Type 16 is the herd's own test-milking result. It belongs to no animal, so its key
        // columns are the herd and the test date.
        if (record->EventType() == 16)
            wanted << QStringLiteral("IDBBES") << QStringLiteral("DAPROVN");
        else
            wanted << QStringLiteral("IDFODID") << QStringLiteral("IDLOPNR");
        // Types 1 and 11 are exempt by name, and the bound 14 exempts the fetched data of types 14
        // to 16 as well as types 20, 21 and 22.
        if (record->EventType() != 1 && record->EventType() != 11 && record->EventType() < 14)
            wanted << QStringLiteral("KDHANDTYP");
        // Slots 0 and 1 hold the key items, whose columns were added above.
        for (int s = 2; s < record->SlotCount(); ++s)
            wanted << record->Slot(s).importColumn;
        for (const QString &column : wanted)
            EXPECT_TRUE(columns.contains(column, Qt::CaseInsensitive)) << table->tableName().toStdString() << "." << column.toStdString();
    }
}

TEST_F(EventImport, ASecondImportOfTheSameLinesCountsDuplicates)
{
    animal(10, "A");
    const double date = daysAgo(4);
    // Makers rather than records, because each run needs fresh objects whose counters start at
    // zero.
    std::vector<std::function<std::unique_ptr<TDDHandelsItems>()>> makers{
        [&] { auto r = std::make_unique<TDDInkop>(); event(*r, 11, date); return r; },
        [&] { auto r = std::make_unique<TDDUtgang>(); event(*r, 10, date); r->SetDepartureCause(5); return r; },
        [&] { auto r = std::make_unique<TDDSeminering>(); event(*r, 10, date); r->SetRemarkCode(72); return r; },
        [&] { auto r = std::make_unique<TDDSinlaggning>(); event(*r, 10, date); return r; },
        [&] { auto r = std::make_unique<TDDSjukdom>(); event(*r, 10, date); r->SetDiagnosisCode(73); return r; },
    };
    for (int run = 0; run < 2; ++run) {
        for (auto &make : makers) {
            auto record = make();
            SCOPED_TRACE(record->GetEntityNumberText().toStdString());
            // A duplicate is not a failure: the second run returns true as well and differs only
            // in the counters.
            EXPECT_TRUE(record->StoreImport(3));
            EXPECT_EQ(record->StoredCount, run == 0 ? 1 : 0);
            EXPECT_EQ(record->DuplicateCount, run == 0 ? 0 : 1);
        }
    }
    EXPECT_EQ(count("um_impink"), 1);
    EXPECT_EQ(count("um_imputg"), 1);
    EXPECT_EQ(count("um_impinsbet"), 1);
    // Drying-off and disease events share this table, so five makers leave rows in four tables.
    EXPECT_EQ(count("um_impsinsj"), 2);
    // A row stored without validation is never taken for the same event.
    exec(QStringLiteral("UPDATE um_impsinsj SET KDFELSTAT = 1"));
    // Identical to the disease stored above, yet it is stored again, because the update gave both
    // rows of the table status 1.
    TDDSjukdom again;
    event(again, 10, date);
    again.SetDiagnosisCode(73);
    EXPECT_TRUE(again.StoreImport(3));
    EXPECT_EQ(again.StoredCount, 1);
    // Another diagnosis the same day is another event.
    TDDSjukdom other;
    event(other, 10, date);
    // The row stored just before has the same animal and day and was validated, so the code 74
    // against 73 is what makes this a new event.
    other.SetDiagnosisCode(74);
    EXPECT_TRUE(other.StoreImport(3));
    EXPECT_EQ(other.StoredCount, 1);
}

TEST_F(EventImport, BodyConditionAndSevenDayMilkReplaceOlderRows)
{
    animal(10, "A");
    const double date = daysAgo(3);
    TDDHull hull;
    // The first score is stored, 3.5 replaces the 3.0 of the same day and counts as stored again,
    // and the repeated 3.5 is a duplicate. That gives two stored, one duplicate and a single row.
    for (double score : {3.0, 3.5, 3.5}) {
        base(hull, 10, 10);
        hull.SetItemValue(124, date);
        hull.SetItemValue(125, score);
        EXPECT_TRUE(hull.StoreImport(3));
    }
    EXPECT_EQ(hull.StoredCount, 2);
    EXPECT_EQ(hull.DuplicateCount, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHULL FROM um_imphull")), QStringList{QStringLiteral("3.5")});

    TDDMjk7Dygn milk;
    const struct {
        double date;
        double yield;
    } lines[] = {{date, 20}, {date - 2, 18}, {date + 1, 22}};
    // The 20 is stored first. The line from two days earlier loses to it and counts as a
    // duplicate, and the line from one day later replaces it, so only 22 remains.
    for (const auto &line : lines) {
        event(milk, 10, line.date);
        milk.SetMilkYield7Day(line.yield);
        EXPECT_TRUE(milk.StoreImport(3));
    }
    EXPECT_EQ(milk.StoredCount, 2);
    EXPECT_EQ(milk.DuplicateCount, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT DAMJLKN, VIMLK FROM um_impmlk")),
              QStringList{Adis::NumberToDate(date + 1).toString(Qt::ISODate) + QStringLiteral("|22")});
}

TEST_F(EventImport, StatusOfTheRowAndEventsNotKept)
{
    animal(10, "A");
    TDDDrUndSokn test;
    event(test, 10, daysAgo(2));
    // An event with status 52 is accepted but not kept: the call returns true, while neither the
    // counter nor the table changes.
    test.SetPregnancyStatus(52);
    EXPECT_TRUE(test.StoreImport(3));
    EXPECT_EQ(test.StoredCount, 0);
    EXPECT_EQ(count("um_impinsbet"), 0);

    // A state set without a message: erroneous, without text.
    TDDBesMjUpp herdResult;
    // Set up by hand, since this record has no animal identity or running number for the event
    // helper to fill.
    herdResult.SetDatabase(herd());
    herdResult.SetHerdNumber(Herd);
    herdResult.SetEventDate(daysAgo(2));
    EXPECT_TRUE(herdResult.StoreImport(3));
    EXPECT_EQ(herdResult.StoredCount, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT KDFELSTAT, FELTEXT, IDBBES, DAPROVN FROM um_pmbes")),
              QStringList{QStringLiteral("2|NULL|123456|") + Adis::NumberToDate(daysAgo(2)).toString(Qt::ISODate)});

    // Complete and validated.
    TDDSjukdom disease;
    event(disease, 10, daysAgo(2));
    disease.SetDiagnosisCode(73);
    EXPECT_TRUE(disease.StoreImport(3));
    // The 10 is the record's event type. The 3 is the mode given to StoreImport, which becomes the
    // row status when nothing marks the record as erroneous.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHANDTYP, KDFELSTAT, FELTEXT, IDFODID, IDLOPNR, KDDIAGN FROM um_impsinsj")),
              QStringList{QStringLiteral("10|3|NULL|SE-123456-0010|10|73")});
}

TEST_F(EventImport, ARowThatCannotBeWrittenIsNotCountedAndTheCallerLearnsIt)
{
    // The trigger makes each insert into this table fail while lookups still work, so an otherwise
    // valid event fails at the write itself. Being temporary, it goes away with the connection.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON um_impsinsj BEGIN SELECT RAISE(ABORT, 'full'); END"));
    TDDSjukdom disease;
    event(disease, 10, daysAgo(2));
    disease.SetDiagnosisCode(73);
    EXPECT_FALSE(disease.StoreImport(3));
    EXPECT_EQ(disease.StoredCount, 0);
    EXPECT_EQ(count("um_impsinsj"), 0);
}

TEST_F(EventImport, AMilkingTimeWithAQuoteOrNoTimeIsStoredAndFoundAgain)
{
    // The overlap days bring the same milkings again: each is stored once.
    for (const QString &time : {QStringLiteral("06'3\"0"), QString()}) {
        // The quotes would break a time pasted unescaped into SQL, and an equality test against
        // NULL is never true, so a plain comparison would store the second run again in either
        // case.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(time.toStdString());
            TDDMjkInd milking;
            base(milking, 10, 10);
            milking.SetItemValue(22, daysAgo(1));
            milking.SetItemText(29, time);
            EXPECT_TRUE(milking.StoreImport(3));
            EXPECT_EQ(milking.StoredCount, run == 0 ? 1 : 0);
            EXPECT_EQ(milking.DuplicateCount, run == 0 ? 0 : 1);
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT TIMJLKN FROM um_impmlk ORDER BY IDNUMMER")),
              (QStringList{QStringLiteral("06'3\"0"), QStringLiteral("NULL")}));
}

TEST_F(EventImport, ARowReadsBackIntoItsRecord)
{
    animal(10, "A");
    TDDBeteckning stored;
    event(stored, 10, daysAgo(20));
    stored.SetCoveringEndDate(daysAgo(10));
    stored.SetCoveringBullId(QStringLiteral("SE-1"));
    stored.SetSireName(QStringLiteral("Bamse"));
    ASSERT_TRUE(stored.StoreImport(3));

    TDDBeteckning loaded;
    // Only the database is set here, so whatever the comparison below finds equal must have come
    // from the row.
    loaded.SetDatabase(herd());
    DataSet *table = loaded.StoreDataSet();
    // Reopening makes the data set read the stored row, and first() makes it the current one,
    // which LoadFromImportTable reads.
    table->close();
    table->open();
    table->first();
    ASSERT_TRUE(loaded.LoadFromImportTable());
    EXPECT_FALSE(loaded.Differs(stored));
    EXPECT_EQ(loaded.GetSireName(), QStringLiteral("Bamse"));
    EXPECT_EQ(loaded.GetCoveringEndDate(), stored.GetCoveringEndDate());
    EXPECT_EQ(loaded.Status, stored.Status);

    table->next();
    EXPECT_FALSE(loaded.LoadFromImportTable()); // past the last row
}

TEST_F(EventImport, SummaryLines)
{
    struct Case {
        int stored, duplicates;
        const char *line;
    };
    // A null line means that no summary is added. Without duplicates the text keeps its trailing
    // blank, and with none stored the count becomes the word Inga.
    const Case cases[] = {
        {3, 1, "3 inseminationer inlästa 1 dubblett avvisad"},
        {1, 0, "1 insemination inläst "},
        {0, 2, "Inga inseminationer inlästa 2 dubbletter avvisade"},
        {0, 0, nullptr},
    };
    for (const Case &c : cases) {
        TDDSeminering s;
        s.StoredCount = c.stored;
        s.DuplicateCount = c.duplicates;
        QStringList lines;
        s.AddImportSummary(lines);
        EXPECT_EQ(lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
    }
    TDDIndPrMjUpp result;
    result.StoredCount = 2;
    QStringList lines;
    result.AddImportSummary(lines);
    // The comparison is exact, including the double blank before the verb.
    EXPECT_EQ(lines, QStringList{QStringLiteral("2 provmjölkningsresultat  inlästa ")});
}

} // namespace
