/*
 * Prepares a herd whose stored state differs from what the staged file delivers, so that a test
 * can tell an applied run from a refused or failed one. SetUp fills the herd database and marks
 * the herd row in the common database; a test then stages rows, runs the update and compares
 * herdRow, stagingRows and herdDump with what it expects. Staging rows live in the common database
 * and are tied to a herd by IDBFORBES.
 */
#pragma once
// A herd (07-123456) with a cow and two tests, and staging rows of a small result file
// for it, for the tests of the whole update run.
#include "DravellTestSupport.h"

#include "SqliteDb.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Dravell;

class UpdateRunFixture : public DravellHerdFixture {
protected:
    // Association 7 times 1000000 plus herd number 123456.
    static constexpr int Key = 7123456;

    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // A fatal failure ends only the base's own SetUp, so without this check the statements
        // below would run on an unfinished herd.
        if (HasFatalFailure())
            return;
        // Both are older than 202503, which makes that the new test in the staged file.
        exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202501, '2025-09-15'), (202502, '2025-10-14')");
        // The calving of 2024 and lactation 2 give way to 2025-09-01 and 3 when stageSummary(12)
        // is applied.
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT, KDUD) "
             "VALUES ('071234560012202', 12, 0, '2020-03-15', '2024-09-01', 2, 1, 0)");
        // Mark and date tell the outcomes apart: a finished run leaves 0 and today, a refused one
        // 0 and the old date, a failed one 1 and the old date.
        SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET KDIMPORT = 1, DAANDRING = '2025-01-01' "
                                                "WHERE IDFORNR = 7 AND IDBESNR = 123456"));
        // The rows above were written past globals, which must read them again.
        globals->ReloadHerd();
        globals->LoadLatestTestDay();
    }

    // A staging row of the herd (or of another herd key).
    void stage(const QString &table, QVariantMap columns, int key = Key)
    {
        columns.insert(QStringLiteral("IDBFORBES"), key);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // keys and values of the map come in the same key order, so each value meets its own
        // column.
        SqliteDb::exec(common(),
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.keys().join(u','), marks.join(u',')),
                       columns.values());
    }
    // The file's tests: 202503 (newest) and 202502.
    void stageTests(int newest = 202503)
    {
        stage(QStringLiteral("dv_b86012"), {{"IDPNR", newest}, {"DAPROVNSEN", "2025-11-12"}, {"DAPROVNF", "2025-10-14"}});
        stage(QStringLiteral("dv_b86012"), {{"IDPNR", 202502}, {"DAPROVNSEN", "2025-10-14"}});
    }
    // A summary row of cow `number` born 2020 at the file's test, with a yield.
    void stageSummary(int number, const QVariantMap &extra = {})
    {
        QVariantMap row{{"IDFOR", 7},      {"IDBES", 123456.0}, {"IDONR", number},  {"IDFAAR", 20},
                        {"IDBONR", number}, {"IDSENPNR", 202503}, {"LAKTNR", 3},     {"DASENKALV", "2025-09-01"},
                        {"KDAVKASTS", 1},  {"VIKGMJS", 30.0},    {"PCFETTS", 4.1},  {"PCPROTS", 3.4}};
        // An extra column replaces the default of the same name, so a test names only what
        // differs.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        stage(QStringLiteral("dv_b86010"), row);
    }
    // Category 0 stands for a cow without a register category, which the run removes at its end.
    void stageRegister(int number, int category = 1)
    {
        stage(QStringLiteral("dv_b86007"), {{"KDKOEN", 2}, {"IDFOR", 7}, {"IDBES", 123456.0}, {"IDONR", number},
                                            {"IDFAAR", 20}, {"IDBONR", number}, {"DAFOED", "2020-03-15"},
                                            {"KDHKAT", category}});
    }

    int stagingRows(int key = Key)
    {
        // Rows in a table outside this list would go unnoticed by the tests that expect 0.
        int total = 0;
        for (const char *table : {"dv_b86002", "dv_b86003", "dv_b86006", "dv_b86007", "dv_b86009", "dv_b86010",
                                  "dv_b86012", "dv_b86021", "dv_b86050", "dv_b86060", "dv_b86295", "dv_b86296",
                                  "dv_b86503"})
            total += SqliteDb::selectValue(common(),
                                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDBFORBES = ?").arg(QLatin1String(table)),
                                           {key})
                         .toInt();
        return total;
    }
    QString herdRow()
    {
        QSqlQuery q(common());
        q.exec(QStringLiteral("SELECT KDIMPORT, DAANDRING FROM yr_besreg WHERE IDFORNR = 7 AND IDBESNR = 123456"));
        q.next();
        return q.value(0).toString() + u'|' + q.value(1).toString();
    }
    // Every row of every table of the herd database, in storing order.
    QStringList herdDump()
    {
        QStringList out;
        for (const QString &table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
            for (const QString &row : rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
                out << table + u':' + row;
        return out;
    }
};
