// The animals' test days, control-year yields and body-condition scores of a result import.
#include "TestDayUpdate.h"

#include "AnimalUpdate.h"

#include "Errors.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "SqliteDb.h"
#include "StagingIds.h"
#include "GlobalsSql.h"
#include "UpdateRunCleanup.h"
#include "UpdateRunSql.h"
#include "YnkBer.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <memory>
#include <utility>

namespace Dravell {

using namespace GlobalsSql;
using UpdateRunSql::WriteRow;

namespace {

const QString TestDays = QStringLiteral("dv_indpmfod");
const QStringList TestDayKey{QStringLiteral("IDFODID"), QStringLiteral("IDPNR")};

} // namespace

TTestDayUpdate::TTestDayUpdate(QSqlDatabase herd, QSqlDatabase common, int forBesKey)
    : m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(forBesKey),
      m_statements(std::make_unique<UpdateRunSql::TStatementCache>(m_herd))
{
}

TTestDayUpdate::~TTestDayUpdate() = default;

bool TTestDayUpdate::OpenTestDay(const QString &animalId, int testNo)
{
    m_openId.clear();
    m_openTestNo = 0;
    if (testNo == 0)
        return false;
    try {
        // One statement whether the row is there or not: a monthly file brings every cow
        // of the summary a test day the herd does not have yet.
        m_statements->Exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP) VALUES (?, ?, 0) "
                                          "ON CONFLICT (IDFODID, IDPNR) DO NOTHING"),
                           {animalId, testNo});
    } catch (const DbError &) {
        return false;
    }
    m_openId = animalId;
    m_openTestNo = testNo;
    return true;
}

void TTestDayUpdate::SetTestDayColumn(const QString &column, const QVariant &value)
{
    WriteRow(m_herd, TestDays, TestDayKey, {m_openId, m_openTestNo}, {{column, value}});
}

QVariant TTestDayUpdate::TestDayColumn(const QString &column) const
{
    auto row = Select(m_herd, QStringLiteral("SELECT %1 FROM dv_indpmfod WHERE IDFODID = ? AND IDPNR = ?").arg(column),
                           {m_openId, m_openTestNo});
    return row.next() ? row.value(0) : QVariant();
}

// The statements that write columns of a test day: the UPDATE and INSERT of a row opened
// before, and the one statement that appends the row or sets its columns.
struct TTestDayWrite {
    QString update;
    QString insert;
    QString upsert;
};

namespace {

TTestDayWrite MakeTestDayWrite(const QStringList &columns)
{
    QStringList sets, marks, excluded, changed;
    for (const QString &column : columns) {
        sets << column + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
        excluded << QStringLiteral("%1 = excluded.%1").arg(column);
        changed << QStringLiteral("%1 IS NOT excluded.%1").arg(column);
    }
    const QString names = columns.join(QStringLiteral(", "));
    const QString values = marks.join(QStringLiteral(", ")); // after the key's two
    // A day that holds the values already is left as it is: a monthly file brings the
    // previous test again, and rewriting it would only dirty pages.
    return {QStringLiteral("UPDATE dv_indpmfod SET %1 WHERE IDFODID = ? AND IDPNR = ?").arg(sets.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, %1) VALUES (?, ?, %2)").arg(names, values),
            QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, %1) VALUES (?, ?, 0, %2) "
                           "ON CONFLICT (IDFODID, IDPNR) DO UPDATE SET %3 WHERE %4")
                .arg(names, values, excluded.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR ")))};
}

// The statements that write a test day's values, after the animal's own columns of the
// day when the caller gives them (none, the lactation pair, or that pair and the weight).
const TTestDayWrite &TestDayWrite(qsizetype animalColumns)
{
    static const QStringList values{
        QStringLiteral("KDAVKAST"), QStringLiteral("KDDIVMAS"), QStringLiteral("VIKGMJK"), QStringLiteral("VIKGECM"),
        QStringLiteral("PCFETT"), QStringLiteral("PCPROT"), QStringLiteral("ANCELL"), QStringLiteral("ANCELLKORR"),
        QStringLiteral("KDJUVKLASS"), QStringLiteral("UREA"), QStringLiteral("KDANBES")};
    static const TTestDayWrite plain = MakeTestDayWrite(values);
    static const TTestDayWrite lactation =
        MakeTestDayWrite(QStringList{QStringLiteral("KDAMKO"), QStringLiteral("ANLAKT")} + values);
    static const TTestDayWrite weighed =
        MakeTestDayWrite(QStringList{QStringLiteral("KDAMKO"), QStringLiteral("ANLAKT"), QStringLiteral("VILEVVIKT")} + values);
    return animalColumns == 0 ? plain : animalColumns == 2 ? lactation : weighed;
}

// The statements for the given number of values: a test day's values, after the
// animal's own when the caller gives them.
const TTestDayWrite &TestDayValuesWrite(qsizetype values) { return TestDayWrite(values - 11); }

// The statements that write the yield code of the file's test (one value), after the
// weight (two).
const TTestDayWrite &YieldCodeWrite(qsizetype values)
{
    static const TTestDayWrite code = MakeTestDayWrite({QStringLiteral("KDAVKAST")});
    static const TTestDayWrite weighed = MakeTestDayWrite({QStringLiteral("VILEVVIKT"), QStringLiteral("KDAVKAST")});
    return values == 2 ? weighed : code;
}

// Appends the values UpdateTestDayValues writes, KDAVKAST to KDANBES.
void AppendTestDayValues(QVariantList &values, int yieldCode, const QVariant &miscCode, double milkKg,
                         double fatPercent, double proteinPercent, double cellCount, double correctedCellCount,
                         const QString &udderClass, double urea, bool otherHerd, bool yieldCodeEmpty)
{
    QVariant none; // not const, so that each value below is moved into the list
    values.reserve(values.size() + 11);
    values << (yieldCodeEmpty ? none : QVariant(yieldCode)) << miscCode;
    if (yieldCodeEmpty || yieldCode == 5 || yieldCode == 8) {
        for (int i = 0; i < 8; ++i) // VIKGMJK to UREA
            values << none;
    } else {
        QVariant ecm;
        if (milkKg > 0) {
            try {
                ecm = EcmKg(milkKg, fatPercent, proteinPercent);
            } catch (const TavoError &) {
                ecm = none; // a yield the formula cannot take leaves the ECM empty
            }
        }
        // The udder class is checked before anything of it is appended.
        QVariant udder;
        const QString trimmed = udderClass.trimmed();
        if (!trimmed.isEmpty()) {
            bool ok = false;
            const int value = trimmed.toInt(&ok);
            if (!ok)
                throw NotValidError(trimmed, ValueKind::Integer);
            udder = value;
        }
        values << (milkKg > 0 ? QVariant(milkKg) : none) << ecm << (fatPercent > 0 ? QVariant(fatPercent) : none)
               << (proteinPercent > 0 ? QVariant(proteinPercent) : none) << (cellCount >= 1 ? QVariant(cellCount) : none)
               << (correctedCellCount >= 1 ? QVariant(correctedCellCount) : none) << udder
               << (urea >= 0 && milkKg > 0 ? QVariant(urea) : none);
    }
    values << (otherHerd ? QVariant(1) : none);
}

} // namespace

void TTestDayUpdate::UpdateTestDayValues(int yieldCode, const QVariant &miscCode, double milkKg, double fatPercent,
                                         double proteinPercent, double cellCount, double correctedCellCount,
                                         const QString &udderClass, double urea, bool otherHerd, bool yieldCodeEmpty)
{
    writeTestDayValues({}, yieldCode, miscCode, milkKg, fatPercent, proteinPercent, cellCount, correctedCellCount,
                       udderClass, urea, otherHerd, yieldCodeEmpty);
}

void TTestDayUpdate::writeTestDayValues(const QVariantList &animalValues, int yieldCode, const QVariant &miscCode,
                                        double milkKg, double fatPercent, double proteinPercent, double cellCount,
                                        double correctedCellCount, const QString &udderClass, double urea,
                                        bool otherHerd, bool yieldCodeEmpty)
{
    QVariantList values = animalValues;
    AppendTestDayValues(values, yieldCode, miscCode, milkKg, fatPercent, proteinPercent, cellCount, correctedCellCount,
                        udderClass, urea, otherHerd, yieldCodeEmpty);
    const QVariantList key{m_openId, m_openTestNo};
    // The open row is there, unless something took it away since it was opened.
    const TTestDayWrite &write = TestDayWrite(animalValues.size());
    if (m_statements->Exec(write.update, values + key) == 0)
        m_statements->Exec(write.insert, key + values);
}

template <typename Values>
bool TTestDayUpdate::writeTestDay(const QString &animalId, int testNo, TTestDayWriteFor writeFor, Values &&appendValues)
{
    if (testNo == 0) {
        m_openId.clear();
        m_openTestNo = 0;
        return false;
    }
    // A day of the test before the file's is mostly there (and one of the file's test
    // when the herd holds that test): it is set by its key (the values, then the key),
    // which costs less than the append that finds it there and does the same, and
    // appended when it is not there.
    bool valuesFirst = testNo == m_setFirstTests[0] || testNo == m_setFirstTests[1];
    // The key and the values are bound from one list, which keeps its room from day to day.
    QVariantList &bound = m_bound;
    bound.clear();
    if (!valuesFirst)
        bound << animalId << testNo;
    try {
        appendValues(bound);
    } catch (const std::exception &) {
        // As when the row is opened first: a row that cannot be opened is passed over,
        // else what the values raised stops the run.
        if (OpenTestDay(animalId, testNo))
            throw;
        return false;
    }
    const TTestDayWrite &write = writeFor(bound.size() - (valuesFirst ? 0 : 2));
    // The list as the append binds it: the key, then the values.
    const auto keyFirst = [&] {
        if (!std::exchange(valuesFirst, false))
            return;
        bound.remove(bound.size() - 2, 2);
        bound.prepend(testNo);
        bound.prepend(animalId);
    };
    try {
        bool set = false;
        if (valuesFirst) {
            bound << animalId << testNo;
            set = m_statements->Exec(write.update, bound) != 0;
        }
        if (!set) {
            keyFirst();
            m_statements->Exec(write.upsert, bound);
        }
    } catch (const DbError &) {
        // Opened on its own, the row is passed over when it cannot be appended, and a
        // write that fails after the opening stops the run.
        if (!OpenTestDay(animalId, testNo))
            return false;
        keyFirst();
        QVariantList updated = bound.mid(2);
        updated << animalId << testNo;
        if (m_statements->Exec(write.update, updated) == 0)
            m_statements->Exec(write.insert, bound);
        return true;
    }
    m_openId = animalId;
    m_openTestNo = testNo;
    return true;
}

namespace {

double UreaOrNone(const QVariant &urea) { return urea.isNull() ? -1 : urea.toDouble(); }

// Whether an UPDATE of a test day's columns by its key does all that the append which
// finds the day there does: no trigger on the table (the append fires its INSERT
// triggers also then), and no constraint that the append's new row must meet but the
// day's own row need not (CHECK, NOT NULL beyond the key, a foreign key, a unique index
// besides the key).
bool TestDaysSetAsAppended(const QSqlDatabase &herd)
{
    auto triggers = Select(herd, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = "
                                                "'dv_indpmfod' COLLATE NOCASE UNION ALL SELECT 1 FROM "
                                                "sqlite_temp_schema WHERE type = 'trigger' AND tbl_name = "
                                                "'dv_indpmfod' COLLATE NOCASE"));
    if (triggers.next())
        return false;
    auto table = Select(herd, QStringLiteral("SELECT upper(sql) FROM sqlite_schema WHERE type = 'table' AND name = "
                                             "'dv_indpmfod' COLLATE NOCASE"));
    if (!table.next())
        return false;
    const QString created = table.value(0).toString();
    if (created.contains(QLatin1String("CHECK")) || created.contains(QLatin1String("REFERENCES")))
        return false;
    auto refusing = Select(herd, QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info('dv_indpmfod') WHERE "
                                                "\"notnull\" AND upper(name) NOT IN ('IDFODID', 'IDPNR')) + "
                                                "(SELECT count(*) FROM pragma_index_list('dv_indpmfod') WHERE "
                                                "\"unique\" AND origin <> 'pk') + "
                                                "(SELECT count(*) FROM pragma_foreign_key_list('dv_indpmfod'))"));
    return refusing.next() && refusing.value(0).toLongLong() == 0;
}

} // namespace

void TTestDayUpdate::BeginSummaryTestDays(int fileTestNo, bool fileTestHeld)
{
    EndSummaryTestDays();
    if (fileTestNo == 0)
        return;
    try {
        if (!TestDaysSetAsAppended(m_herd))
            return;
    } catch (const DbError &) {
        // The walk's own writes meet what the reads met, as they always did.
        return;
    }
    m_setFirstTests[0] = DecYearMonth(fileTestNo, 1);
    if (fileTestHeld)
        m_setFirstTests[1] = fileTestNo;
}

void TTestDayUpdate::EndSummaryTestDays()
{
    m_setFirstTests[0] = 0;
    m_setFirstTests[1] = 0;
}

void TTestDayUpdate::UpdateSummaryTestDays(const TStagingRow &row, const TAnimalUpdate &animals,
                                           const QDate &prevTestDate)
{
    UpdateSummaryTestDays(row, row.animalId(), animals, prevTestDate);
}

void TTestDayUpdate::UpdateSummaryTestDays(const TStagingRow &row, const QString &id, const TAnimalUpdate &animals,
                                           const QDate &prevTestDate)
{
    const int fileTestNo = animals.FileTestNo;
    const int latest = qRound(row.number("IDSENPNR"_col));
    // One statement per test day: it appends the day or sets its values.
    if (latest == fileTestNo && writeTestDay(id, DecYearMonth(fileTestNo, 1), TestDayValuesWrite, [&](QVariantList &values) {
            AppendTestDayValues(values, row.intValue("KDAVKASTF"_col), row.value("KDDIVMASF"_col),
                                row.number("VIKGMJF"_col), row.number("PCFETTF"_col), row.number("PCPROTF"_col),
                                row.number("ANCELLF"_col), row.number("ANCELLKF"_col),
                                row.value("KDJUVKLF"_col).toString(), UreaOrNone(row.value("UREAF"_col)),
                                Later(row.date("DAINK"_col), prevTestDate), row.isEmpty("KDAVKASTF"_col));
        })) {
        // The animal's lactation (and weight) go in with the day's values, in one write.
        const TAnimalRow animal = animals.ReadAnimal(id);
        const QVariant weight = animals.LiveWeight(animal, row);
        writeTestDay(id, latest, TestDayValuesWrite, [&](QVariantList &values) {
            values << animal.value("KDAMKO"_col) << animal.value("ANLAKT"_col);
            if (weight.isValid())
                values << weight;
            AppendTestDayValues(values, row.intValue("KDAVKASTS"_col), row.value("KDDIVMASS"_col),
                                row.number("VIKGMJS"_col), row.number("PCFETTS"_col), row.number("PCPROTS"_col),
                                row.number("ANCELLS"_col), row.number("ANCELLKS"_col),
                                row.value("KDJUVKLS"_col).toString(), UreaOrNone(row.value("UREAS"_col)), false,
                                row.isEmpty("KDAVKASTS"_col));
        });
        return;
    }
    // Every animal of the summary gets a row for the file's test.
    writeTestDay(id, fileTestNo, YieldCodeWrite, [&](QVariantList &values) {
        if (animals.UpdWeightFromGirth) {
            if (row.intValue("LAKTNRBROM"_col) != row.intValue("LAKTNR"_col)) {
                values << QVariant();
            } else {
                const QVariant weight = animals.LiveWeight(animals.ReadAnimal(id), row);
                if (weight.isValid())
                    values << weight;
            }
        }
        values << (row.isEmpty("KDAVKASTS"_col) ? QVariant() : QVariant(row.intValue("KDAVKASTS"_col)));
    });
}

namespace {

// Blanks as QString::trimmed takes them.
const QLatin1String TestDayBlanks("' ' || char(9, 10, 11, 12, 13)");

// The yield code (NULL when empty) and the udder class (NULL when blank) of a test-day
// record as the udder check takes them, the same as the test-day functions the records
// are formed with. The values are stored as numbers by the reader; the text forms are
// for a value that is not. A code is the whole number it casts to; only a number passes
// the first test (a text or blob never compares as at most the largest integer, NULL
// never compares), and a number is never blank, so the blank test is left to the rest.
QString TestDayCode()
{
    return QStringLiteral("CASE WHEN KDAVKAST <= 9223372036854775807 THEN CAST(KDAVKAST AS INTEGER) "
                          "WHEN TRIM(CAST(KDAVKAST AS TEXT), %1) <> '' THEN CAST(KDAVKAST AS INTEGER) END")
        .arg(TestDayBlanks);
}

// The udder class as text, NULL when blank.
QString TestDayUdderText()
{
    return QStringLiteral("NULLIF(TRIM(CAST(KDJUVKL AS TEXT), %1), '')").arg(TestDayBlanks);
}

// The test number of a record: CAST(ROUND(COALESCE(IDPNR, 0)) AS INTEGER), in one call.
const QLatin1String TestDayNumber("ROUNDEDINT(IDPNR)");

// The test-day records of the herd in the file in the order they are applied (animal,
// test descending, then as stored), each with the values UpdateTestDayValues gives one
// record: without a yield (no code, 5 or 8) only the code, the misc code and the
// other-herd mark. Test 0 opens no test day: records of test 0 are passed over, a test the
// caller leaves out when it knows there is no such record (the test is worked out for
// every record of the herd). The staging table is read over its own index, which gives
// that order without a sort. Each value is one call of a test-day function on the
// record's columns (the code, blank test, yield test and limits are worked out inside
// it): a CASE for each would cost the statement several steps per value and record. With
// checksUdder, a record whose udder class the udder check refuses ends the statement with
// an error (TESTDAYUDDERCLASS). One bound value: the herd key.
QString TestDayRecordsSql(bool withTestZero, bool checksUdder)
{
    return QStringLiteral(
               "SELECT %1, %2, 0, TESTDAYCODE(KDAVKAST), KDDIVMAS, TESTDAYYIELD(KDAVKAST, VIKGMJ),"
               " TESTDAYECM(KDAVKAST, VIKGMJ, PCFETT, PCPROT), TESTDAYYIELD(KDAVKAST, PCFETT),"
               " TESTDAYYIELD(KDAVKAST, PCPROT), TESTDAYCOUNT(KDAVKAST, ANCELL), TESTDAYCOUNT(KDAVKAST, ANCELLK),"
               " %5(KDAVKAST, KDJUVKL), TESTDAYUREA(KDAVKAST, UREA, VIKGMJ), TESTDAYMARK(KDANBES)"
               " FROM %3.dv_b86002 WHERE IDBFORBES = ?%4 ORDER BY IDBONR, IDPNR DESC, rowid")
        .arg(StagingIds::StagingFodIdSql(QStringLiteral("dv_b86002")), TestDayNumber, TDbGlobals::CommonSchema,
             withTestZero ? QStringLiteral(" AND %1 <> 0").arg(TestDayNumber) : QString(),
             checksUdder ? QStringLiteral("TESTDAYUDDERCLASS") : QStringLiteral("TESTDAYUDDER"));
}

// The statement that writes every record of the file in order: a test day the herd lacks
// is appended (animal group 0), one it has takes the values, and of two records of the
// same test the later one's stay. A test day that holds the values already is left as it
// is: a monthly file repeats the year's tests, and rewriting them would only dirty pages.
QString TestDayRecordsUpsert(bool withTestZero, bool checksUdder)
{
    return QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, IDDJGRP, KDAVKAST, KDDIVMAS, VIKGMJK, VIKGECM, "
                          "PCFETT, PCPROT, ANCELL, ANCELLKORR, KDJUVKLASS, UREA, KDANBES) "
                          "%1 ON CONFLICT (IDFODID, IDPNR) DO UPDATE SET KDAVKAST = excluded.KDAVKAST, "
                          "KDDIVMAS = excluded.KDDIVMAS, VIKGMJK = excluded.VIKGMJK, VIKGECM = excluded.VIKGECM, "
                          "PCFETT = excluded.PCFETT, PCPROT = excluded.PCPROT, ANCELL = excluded.ANCELL, "
                          "ANCELLKORR = excluded.ANCELLKORR, KDJUVKLASS = excluded.KDJUVKLASS, UREA = excluded.UREA, "
                          "KDANBES = excluded.KDANBES "
                          "WHERE KDAVKAST IS NOT excluded.KDAVKAST OR KDDIVMAS IS NOT excluded.KDDIVMAS "
                          "OR VIKGMJK IS NOT excluded.VIKGMJK OR VIKGECM IS NOT excluded.VIKGECM "
                          "OR PCFETT IS NOT excluded.PCFETT OR PCPROT IS NOT excluded.PCPROT "
                          "OR ANCELL IS NOT excluded.ANCELL OR ANCELLKORR IS NOT excluded.ANCELLKORR "
                          "OR KDJUVKLASS IS NOT excluded.KDJUVKLASS OR UREA IS NOT excluded.UREA "
                          "OR KDANBES IS NOT excluded.KDANBES")
        .arg(TestDayRecordsSql(withTestZero, checksUdder));
}

// True when the tests TESTRECORDS lists (its first list, "[[t1,t2,...],[...]]") hold test 0.
bool ListsTestZero(QStringView records)
{
    const qsizetype end = records.indexOf(u']');
    if (!records.startsWith(u"[[") || end < 0)
        return true; // not a list of ours: assume the worst
    for (QStringView test : records.sliced(2, end - 2).tokenize(u','))
        if (test == u"0")
            return true;
    return false;
}

} // namespace

void TTestDayUpdate::UpdateTestDayRecords(const TAnimalUpdate &animals)
{
    // One read of the herd's records lists the file's tests and the records of the file's
    // test (rowids), so that neither the walk below nor the herd's tests need a pass over
    // every record of their own. It goes over the staging index (INDEXED BY: the order
    // of the lists is the index's, the order the records are applied in). A database that
    // lost the index gets the same order from a sort.
    QString fileRecords;
    const auto readRecords = [&](const QString &sql) {
        auto scan = Select(m_common, sql, {animals.FileTestNo, m_forBesKey});
        if (scan.next())
            fileRecords = scan.value(0).toString();
    };
    try {
        readRecords(QStringLiteral("SELECT TESTRECORDS(IDPNR, rowid, ?) FROM dv_b86002 "
                                   "INDEXED BY dv_b86002_PRIMARY WHERE IDBFORBES = ?"));
    } catch (const DbError &error) {
        if (!error.message().contains(QLatin1String("no such index")))
            throw;
        readRecords(QStringLiteral("SELECT TESTRECORDS(IDPNR, id, ?) FROM (SELECT IDPNR, rowid AS id FROM dv_b86002 "
                                   "WHERE IDBFORBES = ? ORDER BY IDBONR, IDPNR DESC, rowid)"));
    }

    // The current yield of the animals tested at the file's test: the one part of the
    // pass that decides per animal, over the run's animal rows, in the order of the records.
    int walked = 0;
    {
        auto row = Select(m_common,
                          QStringLiteral("SELECT d.IDFOR, d.IDBES, d.IDONR, d.IDFAAR, d.KDKOEN, d.KDAVKAST, d.PCPROT, "
                                         "d.PCFETT, d.VIKGMJ, d.KDDIVMAS FROM json_each(?, '$[1]') AS j "
                                         "CROSS JOIN dv_b86002 AS d WHERE d.rowid = j.value"),
                          {fileRecords});
        while (row.next()) {
            if (Step)
                Step();
            ++walked;
            const QString id = FormatFodId(row.value(0).toInt(), qRound(row.value(1).toDouble()), row.value(2).toInt(),
                                           row.value(3).toInt(), row.value(4).toInt());
            TAnimalRow animal = animals.ReadAnimal(id);
            if (animal.isNew)
                continue;
            // A number is never blank: only a text (or blob) is looked at as text.
            const QVariant code = row.value(5);
            const int codeType = code.typeId();
            const bool codeEmpty = code.isNull() || (codeType != QMetaType::LongLong && codeType != QMetaType::Double
                                                     && code.toString().trimmed().isEmpty());
            animals.UpdateYieldTargets(animal, codeEmpty ? QVariant() : QVariant(code.toInt()), 1,
                                       row.value(6).toDouble(), row.value(7).toDouble(), row.value(8).toDouble(),
                                       row.value(9));
            animals.Post(animal);
        }
    }
    const int total = CountStaging(m_common, QStringLiteral("dv_b86002"), m_forBesKey);
    for (; walked < total; ++walked)
        if (Step)
            Step();

    // The records are written with the udder check inside them: a class the check refuses
    // ends the statement, and so the check needs no pass of its own over every record. The
    // herd's tests and the records are written under a savepoint; when either write fails,
    // both are undone and the check and the writes run one after the other, as on their
    // own, which tells the same error (the check's first refused class, else the write's).
    // The records are told apart from test 0 only where the read above met that test.
    const bool withTestZero = ListsTestZero(fileRecords);
    std::exception_ptr failed;
    Exec(m_herd, QStringLiteral("SAVEPOINT testdayrecords"));
    try {
        insertFileTests(fileRecords);
        Exec(m_herd, TestDayRecordsUpsert(withTestZero, true), {m_forBesKey});
    } catch (const std::exception &) {
        failed = std::current_exception();
    }
    if (!failed) {
        Exec(m_herd, QStringLiteral("RELEASE testdayrecords"));
        return;
    }
    try {
        Exec(m_herd, QStringLiteral("ROLLBACK TO testdayrecords"));
        Exec(m_herd, QStringLiteral("RELEASE testdayrecords"));
    } catch (const DbError &) {
        // The failure took the transaction with it (a full disk, a lost file): nothing is
        // left to undo or to write again, and a refused class is still told first.
        checkUdderClasses();
        std::rethrow_exception(failed);
    }
    checkUdderClasses();
    insertFileTests(fileRecords);
    Exec(m_herd, TestDayRecordsUpsert(withTestZero, false), {m_forBesKey});
}

void TTestDayUpdate::checkUdderClasses()
{
    // An udder class that is no number stops the run, as it stops the record that has it.
    // The staging table is read straight through (+IDBFORBES keeps its index out): looking
    // up every record through the index costs more than the scan, and only the few records
    // that fail the quick digit test are sorted into the order the records are applied.
    // The digit test comes first, as it alone turns nearly every record away: a text whose
    // length (up to a NUL) is one and that starts with 0 to 9 is a digit; NULL fails it.
    // One call tells it (NOTONEDIGIT), at a fraction of what its three comparisons cost.
    auto udder = Select(m_common,
                        QStringLiteral("SELECT udder FROM (SELECT %1 AS code, %2 AS udder FROM dv_b86002 "
                                       "WHERE NOTONEDIGIT(KDJUVKL) "
                                       "AND +IDBFORBES = ? AND %3 <> 0 ORDER BY IDBONR, IDPNR DESC, rowid) "
                                       "WHERE udder IS NOT NULL AND code IS NOT NULL AND code NOT IN (5, 8)")
                            .arg(TestDayCode(), TestDayUdderText(), TestDayNumber),
                        {m_forBesKey});
    while (udder.next()) {
        bool ok = false;
        const QString trimmed = udder.value(0).toString().trimmed();
        trimmed.toInt(&ok);
        if (!ok)
            throw NotValidError(trimmed, ValueKind::Integer);
    }
}

void TTestDayUpdate::insertFileTests(const QString &fileRecords)
{
    // Every test of the file is a test of the herd: each test the herd lacks is appended
    // once, in the order the file first brings it (TESTRECORDS listed each once), and
    // the herd is asked by the test's own number.
    Exec(m_herd,
         QStringLiteral("INSERT INTO dv_bespm (IDPNR) SELECT value FROM json_each(?, '$[0]') WHERE NOT EXISTS "
                        "(SELECT 1 FROM dv_bespm b WHERE b.IDPNR = value)"),
         {fileRecords});
}

namespace {

// Every control-year row of the herd in the file by one statement, in the file's order
// (animal, year descending, then as stored): a year the animal lacks is appended, one it
// has takes the values; a row without a year or days is passed over. The staging values
// are taken as the row-by-row code took them (VALUEINT, VALUEFODID) and rounded as it did
// (VALUEROUND, ROUNDHALFEVEN), inside the statement, so that no value passes through the
// code. The inner select hands its rows on in order, each worked out once (its OFFSET keeps
// SQLite from folding it into the outer one, which would work a value out again for every
// use). The running period (year 9999) also gets its deviation from the herd's ECM and its
// percentages, when the herd has days: an existing row keeps what it had in a column the
// row does not give (the conditions on excluded say which), a new one leaves it empty.
// Bound: ?1 the herd key, ?2 the file's test, ?3 the herd's days, ?4 the herd's ECM.
QString YearYieldUpsert()
{
    return QStringLiteral(
               "INSERT INTO dv_indpmaar (IDFODID, IDKONAAR, PNRUPD, KVDAGKAR, VIDKGMJ, VIDKGFETT, VIDKGPROT, "
               "MEKGFETT, MEKGPROT, VIDKGECM, KDAVBE, VIKGAVBE, PCFETT, PCPROT) "
               "SELECT id, year, ?2, days, milk, fat, protein, fatMean, proteinMean, ecm,"
               " CASE WHEN year = 9999 AND ?3 > 0 THEN"
               "  CASE WHEN days = ?3 AND ?4 > 0 THEN CASE WHEN ecm - ?4 > -9999 AND ecm - ?4 < 99999 THEN 0 END"
               "  ELSE 1 END END,"
               " CASE WHEN year = 9999 AND ?3 > 0 THEN"
               "  CASE WHEN days = ?3 AND ?4 > 0 THEN CASE WHEN ecm - ?4 > -9999 AND ecm - ?4 < 99999 THEN ecm - ?4 END"
               "  WHEN days <= 365 THEN days END END,"
               " CASE WHEN year = 9999 AND ?3 > 0 AND milk > 0 THEN ROUNDHALFEVEN(fat / milk * 100, 1) END,"
               " CASE WHEN year = 9999 AND ?3 > 0 AND milk > 0 THEN ROUNDHALFEVEN(protein / milk * 100, 1) END"
               " FROM (SELECT VALUEINT(IDKONTAAR) AS year, VALUEINT(KVDAGKAR) AS days,"
               "  VALUEFODID(IDFOR, IDBES, IDONR, IDFAAR, KDKOEN) AS id,"
               "  VALUEROUND(VIDKGMJ) AS milk, VALUEROUND(VIDKGFETT) AS fat,"
               "  VALUEROUND(VIDKGPROT) AS protein, VALUEROUND(MEKGFETT) AS fatMean,"
               "  VALUEROUND(MEKGPROT) AS proteinMean, VALUEROUND(VIDSKGECM) AS ecm"
               "  FROM %1.dv_b86060 WHERE IDBFORBES = ?1 ORDER BY IDBONR, IDKONTAAR DESC, rowid LIMIT -1 OFFSET 0)"
               " WHERE year > 0 AND days > 0 "
               "ON CONFLICT (IDFODID, IDKONAAR) DO UPDATE SET PNRUPD = excluded.PNRUPD, KVDAGKAR = excluded.KVDAGKAR, "
               "VIDKGMJ = excluded.VIDKGMJ, VIDKGFETT = excluded.VIDKGFETT, VIDKGPROT = excluded.VIDKGPROT, "
               "MEKGFETT = excluded.MEKGFETT, MEKGPROT = excluded.MEKGPROT, VIDKGECM = excluded.VIDKGECM, "
               "KDAVBE = CASE WHEN excluded.IDKONAAR = 9999 AND ?3 > 0 THEN excluded.KDAVBE ELSE KDAVBE END, "
               "VIKGAVBE = CASE WHEN excluded.IDKONAAR = 9999 AND ?3 > 0 AND ((excluded.KVDAGKAR = ?3 AND ?4 > 0) "
               "OR excluded.KVDAGKAR <= 365) THEN excluded.VIKGAVBE ELSE VIKGAVBE END, "
               "PCFETT = CASE WHEN excluded.IDKONAAR = 9999 AND ?3 > 0 AND excluded.VIDKGMJ > 0 "
               "THEN excluded.PCFETT ELSE PCFETT END, "
               "PCPROT = CASE WHEN excluded.IDKONAAR = 9999 AND ?3 > 0 AND excluded.VIDKGMJ > 0 "
               "THEN excluded.PCPROT ELSE PCPROT END")
        .arg(TDbGlobals::CommonSchema);
}

} // namespace

void TTestDayUpdate::UpdateYearYields(int fileTestNo, int herdDays, int herdEcm)
{
    // Run on SQLite's own interface, which takes the statement's numbered parameters.
    sqlite3 *handle = SqliteDb::handle(m_herd);
    if (!handle)
        throw DbError(QStringLiteral("Databasen är inte ansluten."));
    {
        TStatement upsert(handle, YearYieldUpsert());
        upsert.bind({m_forBesKey, fileTestNo, herdDays, herdEcm});
        while (upsert.step()) {
        }
    }
    // The progress goes by the file's control-year rows, as when they were written one by one.
    if (Step) {
        const int rows = CountStaging(m_common, QStringLiteral("dv_b86060"), m_forBesKey);
        for (int i = 0; i < rows; ++i)
            Step();
    }
}

int TTestDayUpdate::FindTestNoByDate(const QDate &date) const
{
    auto row = Select(m_herd,
                           QStringLiteral("SELECT idpnr FROM dv_bespm "
                                          "WHERE julianday(?) - julianday(daprovmjk) <= 14 "
                                          "ORDER BY idpnr LIMIT 1"),
                           {Bound(date)});
    return row.next() && !row.value(0).isNull() ? qRound(row.value(0).toDouble()) : 0;
}

void TTestDayUpdate::UpdateBodyCondition()
{
    auto setting = Select(m_herd, QStringLiteral("SELECT KDUPPDHULL FROM dv_besvar"));
    if (!setting.next() || !setting.value(0).toBool())
        return;
    auto row = Select(m_common,
                           QStringLiteral("SELECT IDBES, IDONR, IDFAAR, KDKOEN, DAHULL, KDHULL FROM dv_b86021 "
                                          "WHERE IDBFORBES = ? ORDER BY IDBES, IDONR, IDFAAR, KDKOEN, DAHULL DESC"),
                           {m_forBesKey});
    QString lastWritten;
    while (row.next()) {
        // The scores carry no association: the identity is built with 0.
        const QString id = FormatFodId(0, qRound(row.value(0).toDouble()), row.value(1).toInt(), row.value(2).toInt(),
                                       row.value(3).toInt());
        const QDate scored = DateOf(row.value(4));
        const QVariant score = row.value(5);
        const int testNo = FindTestNoByDate(scored);
        if (!score.isNull()) {
            // A failed write of one score is passed over; the other scores still go in.
            try {
                auto animal = Select(m_herd, QStringLiteral("SELECT DAHULL FROM dv_indakt WHERE IDFODID = ?"), {id});
                if (animal.next() && !Later(DateOf(animal.value(0)), scored))
                    Exec(m_herd, QStringLiteral("UPDATE dv_indakt SET KDHULL = ?, DAHULL = ?, KDHULLMAN = 0 "
                                                "WHERE IDFODID = ?"),
                         {score, Bound(scored), id});
            } catch (const DbError &) {
            }
            if (id != lastWritten && testNo > 0 && OpenTestDay(id, testNo)) {
                try {
                    if (!Later(DateOf(TestDayColumn(QStringLiteral("DAHULL"))), scored))
                        WriteRow(m_herd, TestDays, TestDayKey, {id, testNo},
                                 {{QStringLiteral("KDHULL"), score},
                                  {QStringLiteral("DAHULL"), Bound(scored)},
                                  {QStringLiteral("KDHULLMAN"), 0}});
                } catch (const DbError &) {
                }
                lastWritten = id;
            }
        }
        if (Step)
            Step();
    }
}

} // namespace Dravell
