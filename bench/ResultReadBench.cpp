// Reading a result file of 1,000 cows into the staging tables, against a bare loop of
// prepared inserts of the same rows through SQLite's own API.

#include "BenchMain.h"
#include "DbDef.h"
#include "ResultFileReader.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "SourceTree.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Dravell;

namespace {

// Generates a fixed-width result file, lets the reader store it once and keeps a copy of the
// stored rows, so that the reader and a bare insert loop can be timed on the same content.
// BenchContext supplies the temporary folders and the database, LineBuilder lays out the lines,
// and Bench joins them and holds the captured rows. The two benchmarks share one Bench, built at
// first use outside the timed loops. The capture happens during that construction, so either
// benchmark can run first or alone.
constexpr int Cows = 1000;
// Two digits of association and six of herd. It must agree with currentHerd, with the herd fields
// in the generated lines and with the keys in the delete of the bare loop, where it appears as the
// number 7001234.
const char *const HerdKeyText = "07001234";

// Gives the reader its surroundings in a temporary folder: fixed herd 1234, header check on, and a
// fetch log that does nothing and so adds no work to the timing.
class BenchContext : public ResultReadContext {
public:
    BenchContext()
    {
        // The folders are made before the database that is opened in one of them. db is filled
        // here in the body because m_root, which supplies its path, is declared after it and
        // constructed later.
        QDir().mkpath(m_root.filePath(QStringLiteral("db")));
        QDir().mkpath(HerdFolder(dataPath(), 1234));
        db = std::make_unique<TDbGlobals>(m_root.filePath(QStringLiteral("db")));
        QSqlDatabase common = db->OpenCommonConnection(true);
        // The default items go in as one transaction, which spares a commit for each statement of
        // the script.
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
        SqliteDb::commit(common);
    }
    TDbGlobals &dbGlobals() override { return *db; }
    bool checkHeader() const override { return true; }
    QString commDataPath() const override { return m_root.path(); }
    QString dataPath() const override { return m_root.filePath(QStringLiteral("data")); }
    int currentHerd() const override { return 1234; }
    void logFetch(int, int, const QDate &, bool, const QDate &) override {}
    QString path(const QString &name) const { return m_root.filePath(name); }

    std::unique_ptr<TDbGlobals> db;

private:
    QTemporaryDir m_root;
};

// A fixed-width line: type, herd key, then the texts at their columns.
class LineBuilder {
public:
    // The type takes columns 1 to 3 and the herd key 4 to 11, so no line is shorter than 11. A
    // larger width fills the rest with blanks up to the full record length.
    explicit LineBuilder(const char *type, int width = 0) : m_line(qMax(width, 11), ' ')
    {
        put(1, type);
        put(4, HerdKeyText);
    }
    // Columns count from 1 and lengths are in bytes. A line that is too short is padded first: 8
    // bytes at column 20 stretch an 11-byte line to 27. Text already there is overwritten, so the
    // last put on a column wins.
    LineBuilder &put(int pos, const QByteArray &text)
    {
        if (m_line.size() < pos - 1 + text.size()) m_line.append(QByteArray(pos - 1 + text.size() - m_line.size(), ' '));
        m_line.replace(pos - 1, text.size(), text);
        return *this;
    }
    LineBuilder &num(int pos, qint64 value, int len)
    {
        // Pads with zeros on the left: 95 in three columns becomes 095. A number with too many
        // digits is cut to its leading ones, 12345 in three columns to 123. A minus sign would end
        // up behind the zeros, so negative values are written with put.
        return put(pos, QByteArray::number(value).rightJustified(len, '0', true));
    }
    // Leaves the stored line as it is, so a builder can be changed and written out again.
    QByteArray text() const { return m_line + "\r\n"; }

private:
    QByteArray m_line;
};

// Every record type in the numbers of a herd of 1,000 cows: per cow a test result, a
// repeated one for half of them, master data, reproduction state, two events, three
// control years, and calvings, diseases and body scores for some; per herd twelve tests
// with their key figures, a year of weekly and monthly bulk-milk figures.
QByteArray generateFile()
{
    // The fixed seed gives the same yields, and so the same file, in every run.
    QRandomGenerator rnd(4711);
    QByteArray out;
    // The text put at column 4 covers the herd key that the constructor wrote there, so this line
    // carries no herd.
    out += LineBuilder("111").put(4, "PCDRAVELLIAN").put(24, "20050517").text();
    out += LineBuilder("101", 130).text();
    for (int cow = 1; cow <= Cows; ++cow) {
        out += LineBuilder("007", 150).num(12, 2, 1).num(13, cow, 4).num(17, 7, 2).num(19, 1234, 6).num(25, cow, 4).num(29, 20, 2)
                   .put(31, "20200315").num(39, 1, 1).num(42, 1, 2).num(44, 2, 2).put(46, "A").num(47, 105, 3)
                   .num(50, 52, 2).num(52, 123456, 6).num(58, 789, 4).num(62, 1, 2).num(64, 2, 2).num(66, 7, 2)
                   .num(68, 1234, 6).num(74, cow + 1000, 4).num(78, 15, 2).num(80, 1, 2).num(82, 2, 2).num(85, 52, 2)
                   .num(87, 654321, 6).num(93, 456, 4).num(97, 1, 2).num(99, 2, 2).put(101, "J").put(102, "ROSA    ")
                   .put(110, "20210101").put(118, " 105").num(122, 101, 3).num(125, 1234, 4).put(129, "STJÄRNAN").text();
        out += LineBuilder("010", 200).num(12, cow, 4).num(16, 45, 3).num(19, 2, 2).put(21, "20231001").num(29, 3, 2)
                   .put(31, "20231201").put(39, "AB").num(41, 1, 1).num(42, 2, 2).num(44, 1, 2).put(46, "2403").num(50, 1, 2)
                   .num(52, 300 + rnd.bounded(100), 3).num(55, 410, 3).num(58, 340, 3).num(61, 120, 4).num(65, 110, 4).put(69, "B")
                   .num(70, 1, 2).num(72, 290, 3).num(75, 400, 3).num(78, 330, 3).num(81, 200, 4).num(85, 210, 4).put(89, "C")
                   .num(90, 1, 2).num(92, 2, 2).put(99, "20240301").put(107, "2402").num(111, 1, 2).put(113, "1 2 3")
                   .put(127, "20221001").put(135, "20221101").put(143, "20230801").num(151, 24, 2).num(153, 25, 2)
                   .put(155, "20200101").num(163, 7, 2).num(165, 1234, 6).num(171, cow, 4).num(175, 20, 2).num(195, 650, 3).text();
        // Kept in a variable because half of the cows get the line a second time under another
        // type.
        LineBuilder result("002");
        result.num(12, 2, 1).num(13, cow, 4).num(17, 1, 2).num(19, 0, 1).num(20, 300 + rnd.bounded(100), 3).num(23, 412, 3)
            .num(26, 345, 3).num(29, 123, 4).put(33, "A").put(34, "2403").num(38, 100, 4).num(50, 25, 2).num(52, 7, 2)
            .num(54, 1234, 6).num(60, cow, 4).num(64, 20, 2);
        out += result.text();
        if (cow % 2 == 0) {
            // Only the type changes, and for every fourth cow the period too: cow 2 repeats 2403
            // and cow 4 gets 2402. That gives 250 lines of each kind.
            result.put(1, "032");
            if (cow % 4 == 0) result.put(34, "2402");
            out += result.text();
        }
        // The two events differ in date and in the code at column 28: 5 January with 1, then 1
        // February with 2.
        for (int e = 0; e < 2; ++e)
            out += LineBuilder("050", 120).num(12, 2, 1).num(13, cow, 4).num(17, 20, 2).put(20, e ? "20240201" : "20240105")
                       .num(28, e + 1, 1).num(29, 1, 1).num(30, 0, 1).num(31, 1, 2).num(33, 2, 2).num(35, 123456, 8).num(43, 1, 1)
                       .num(44, 789, 4).num(48, 18, 2).num(50, 1, 2).num(54, 123456, 6).put(60, "F").num(61, 101, 3)
                       .num(64, 1234, 4).num(68, 654321, 6).num(74, 105, 3).put(77, "+").put(81, "BULLEN").put(93, "20240301")
                       .num(103, 12, 4).num(107, 1234, 8).num(115, cow, 4).text();
        for (int year = 2022; year <= 2024; ++year)
            out += LineBuilder("502", 96).num(12, 2, 1).num(13, cow, 4).num(17, 7, 2).num(19, 1234, 6).num(26, cow, 4)
                       .num(30, 20, 2).num(32, year, 4).num(36, 305, 5).num(41, 9876, 7).num(48, 400, 7).num(55, 330, 7)
                       .num(62, 10000, 7).num(82, 410, 7).num(89, 340, 7).text();
        // From here the records go to part of the herd only, chosen by divisibility: 333 cows
        // here, then 250, 500, 50 and 200.
        if (cow % 3 == 0)
            out += LineBuilder("003", 102).num(12, 2, 1).num(13, cow, 4).num(17, 0, 1).put(18, "20240115").num(26, 1, 1)
                       .num(27, 1, 2).num(29, 1, 1).num(30, 1, 2).put(32, "2403").put(42, "S").put(89, "BULLEN").text();
        if (cow % 4 == 0)
            out += LineBuilder("006").num(12, 2, 1).num(13, cow, 4).num(17, 0, 1).put(18, "20240210").num(26, 123, 3)
                       .num(29, 1, 1).num(30, 2, 1).num(31, 7, 2).num(33, 1234, 6).num(39, cow, 4).num(43, 20, 2).text();
        if (cow % 2 == 1)
            out += LineBuilder("021").num(12, 1234, 6).num(18, cow, 4).num(22, 20, 2).num(24, 2, 1).put(25, "20240110")
                       .num(33, 325, 3).text();
        if (cow % 20 == 0)
            out += LineBuilder("009").num(12, 2, 1).num(13, cow, 4).num(17, 1, 2).num(19, 2, 2).num(21, 3, 2).put(23, "2405")
                       .put(27, "20240501").num(35, 7, 2).num(37, 1234, 6).num(43, cow, 4).num(47, 19, 2).text();
        // Uses the layout of type 010 with fewer fields. The number is raised by 2000, giving 2005
        // to 3000, so it cannot meet the cow numbers 1 to 1000.
        if (cow % 5 == 0)
            out += LineBuilder("018", 200).num(12, cow + 2000, 4).num(16, 45, 3).num(19, 2, 2).put(21, "20231001")
                       .num(29, 3, 2).put(31, "20231201").put(39, "AB").num(41, 1, 1).num(42, 2, 2).num(44, 1, 2)
                       .put(46, "2403").num(90, 1, 2).num(92, 2, 2).num(163, 7, 2).num(165, 1234, 6).num(171, cow, 4)
                       .num(175, 20, 2).text();
    }
    for (int test = 1; test <= 12; ++test) {
        // The twelfth and last test is written as type 015, the eleven before it as 012.
        out += LineBuilder(test == 12 ? "015" : "012", 340).num(16, 2400 + test, 4).put(20, "20240115").num(28, 95, 3)
                   .num(31, 12345, 7).num(38, 4123, 7).num(45, 3456, 7).num(52, 123456, 9).num(100, 45, 3).num(103, 12345, 7)
                   .num(110, 123456, 9).num(119, 4123, 9).num(128, 3456, 9).put(137, "20231215").put(254, "2403")
                   .num(258, 12345, 7).num(265, 412, 3).num(268, 345, 3).num(271, 12000, 7).num(278, 410, 3).num(281, 340, 3)
                   .num(284, 1234, 5).num(289, 123, 5).num(294, 2345, 5).num(299, 234, 5).num(304, 415, 4).num(328, 1234567, 11)
                   .text();
        for (int type = 1; type <= 3; ++type) {
            LineBuilder key("503", 356);
            key.put(12, "20240115").num(20, 202400 + test, 6).num(26, type, 1);
            // 27 fields of seven columns fill 27 to 215 exactly, the last one starting at 209.
            for (int pos = 27; pos < 216; pos += 7) key.num(pos, 1, pos + 7 <= 216 ? 7 : 216 - pos);
            // Must follow the loop, since it overwrites parts of the filled fields: a negative
            // value at 196 and one with a leading blank at 211.
            key.put(196, "-123").put(211, " 045");
            // 24 fields of five columns follow directly, from 216 to 335.
            for (int pos = 216; pos <= 331; pos += 5) key.num(pos, 12, 5);
            out += key.text();
        }
        out += LineBuilder("296", 186).num(12, 202400 + test, 6).num(18, 123456, 8).num(26, 415, 4).num(30, 348, 4)
                   .num(34, 10, 6).num(40, 200, 6).num(46, 30, 6).num(52, 40, 6).num(58, 50, 3).num(61, 60, 8).num(69, 70, 3)
                   .num(72, 80, 8).num(80, 90, 3).num(83, 100, 8).num(91, 11, 3).num(94, 120, 8).num(102, 13, 3).num(105, 140, 8)
                   .num(113, 15, 3).num(116, 160, 8).put(158, "A").num(159, 170, 6).text();
    }
    for (int week = 1; week <= 52; ++week)
        out += LineBuilder("295", 72).num(12, 202400 + week, 6).num(18, 12345, 6).num(24, 415, 4).num(28, 348, 4).put(32, "A")
                   .num(33, 12, 3).put(36, "B").num(37, 13, 3).put(40, "C").num(41, 14, 3).put(44, "D").num(45, 15, 3).text();
    return out;
}

// The generated file and the rows it led to, kept in memory for both benchmarks. The context comes
// first because the file is written into its folder and the tables live in its database.
struct Bench {
    BenchContext context;
    QString fileName;
    int lines = 0;
    // The rows the reader stored, per table: column names and rows of values.
    std::vector<std::pair<QString, std::pair<QStringList, std::vector<QVariantList>>>> rows;

    Bench()
    {
        const QByteArray bytes = generateFile();
        // Each line ends in one line feed, so this counts records: 2 at the top, 9,833 for the
        // cows, 60 for the tests and 52 for the weeks, 9,947 in all.
        lines = int(bytes.count('\n'));
        fileName = context.path(QStringLiteral("b86ca2.dat"));
        QFile f(fileName);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        TDravMellRead reader(context);
        reader.FileName = fileName;
        // Without this first read there would be no rows to compare with, so a failure ends the
        // program.
        if (!reader.Execute()) qFatal("the generated file did not read");
        for (const QString &number : ResultFile::StagingTableNumbers()) {
            const QString table = QStringLiteral("dv_b86") + number;
            QSqlQuery q(context.db->CommonConnection());
            // Ordering by rowid lets the bare loop insert the rows in the order in which they lie
            // in the table.
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            QStringList columns;
            // The column names come from the result itself, so the insert built later fits
            // whatever columns the table has.
            for (int i = 0; i < q.record().count(); ++i) columns << q.record().fieldName(i);
            std::vector<QVariantList> values;
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < columns.size(); ++i) row << q.value(i);
                values.push_back(row);
            }
            rows.push_back({table, {columns, values}});
        }
    }
    size_t rowCount() const
    {
        size_t n = 0;
        for (const auto &t : rows) n += t.second.second.size();
        return n;
    }
};

Bench &bench()
{
    // A local static, so the file is generated and read once, at the first call, and stays until
    // the program ends.
    static Bench b;
    return b;
}

void ReadResultFile(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        // A new reader for each pass, so none carries state over from the pass before, while the
        // database stays the same.
        TDravMellRead reader(b.context);
        reader.FileName = b.fileName;
        if (!reader.Execute()) state.SkipWithError("read failed");
    }
    // Plain totals, not rates; they show how much one pass handles.
    state.counters["lines"] = b.lines;
    state.counters["rows"] = double(b.rowCount());
}

void BarePreparedInserts(benchmark::State &state)
{
    Bench &b = bench();
    sqlite3 *db = SqliteDb::handle(b.context.db->CommonConnection());
    for (auto _ : state) {
        // As one transaction, the tables share a single commit at the end of the pass.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto &[table, data] : b.rows) {
            // The tables still hold these rows from the first read or an earlier pass. Deleting
            // them first keeps the row count the same for every pass. Both forms of the herd key
            // are covered, with and without the association.
            const QByteArray del = "DELETE FROM " + table.toUtf8() + " WHERE IDBFORBES IN (7001234, 1234)";
            sqlite3_exec(db, del.constData(), nullptr, nullptr, nullptr);
            const QStringList &columns = data.first;
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            // One placeholder for each column, so a table with three columns ends in VALUES
            // (?,?,?). The statement is prepared once per table and reused for its rows.
            const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))).toUtf8();
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
            for (const QVariantList &row : data.second) {
                for (int i = 0; i < row.size(); ++i) {
                    const QVariant &v = row.at(i);
                    // Null is tested before the type, because a null QVariant still has a type and
                    // would otherwise be stored as 0 or as empty text. Parameters count from 1,
                    // hence i + 1.
                    if (v.isNull()) sqlite3_bind_null(st, i + 1);
                    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) sqlite3_bind_int64(st, i + 1, v.toLongLong());
                    else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
                    else {
                        const QByteArray text = v.toString().toUtf8();
                        // The byte array is gone at the end of this branch, before the step, so
                        // SQLite must copy the text.
                        sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    }
                }
                sqlite3_step(st);
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["rows"] = double(b.rowCount());
}

} // namespace

// No iteration count is set, so the library repeats the loop until the time is long enough to
// measure.
BENCHMARK(ReadResultFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePreparedInserts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
