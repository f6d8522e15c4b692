// Calvings, reproduction events and diseases of a result import: the animal rows, the
// calf and service tables, the event history against the user's dates, the service count.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"
#include "EventUpdate.h"
#include "EventUpdateRows.h"
#include "SqliteDb.h"
#include "StagingIds.h"
#include "YnkBer.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>

using namespace Dravell;

// Readable failures (the same printer as the other suites of this program).
namespace {

class EventUpdateTest : public DravellHerdFixture {
protected:
    static constexpr int Key = 7123456;

    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        animals = std::make_unique<TAnimalUpdate>(*globals, herd(), common(), Key);
        events = std::make_unique<TEventUpdate>(*globals, *animals, herd(), common(), Key);
        events->Step = [this] { ++steps; };
    }
    void TearDown() override
    {
        events.reset();
        animals.reset();
        DravellHerdFixture::TearDown();
    }

    // Cow number `nr` of the herd, born 2020, running number `nr`.
    static QString cow(int nr, int sex = 2) { return FormatFodId(7, 123456, nr, 20, sex); }
    void addCow(int nr, const QVariantMap &columns = {}, int sex = 2)
    {
        QVariantMap all = columns;
        all.insert("IDFODID", cow(nr, sex));
        all.insert("IDBONR", nr);
        insert(herd(), "dv_indakt", all);
    }
    static void insert(const QSqlDatabase &db, const QString &table, const QVariantMap &columns)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        SqliteDb::exec(db, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.keys().join(','), marks.join(',')),
                       columns.values());
    }
    // A staging row of the herd: the cow's identity parts under the given columns.
    void stage(const QString &table, int nr, const QVariantMap &columns)
    {
        QVariantMap all{{"IDBFORBES", Key}, {"IDBONR", nr}, {"IDONR", nr}, {"IDBES", 123456.0}, {"IDFAAR", 20}};
        if (table != "dv_b86050")
            all.insert("IDFOR", 7);
        else
            all["IDBES"] = 7123456.0; // association and herd in one number
        for (auto it = columns.begin(); it != columns.end(); ++it)
            all.insert(it.key(), it.value());
        insert(common(), table, all);
    }
    void calving(int nr, const char *date, const QVariantMap &columns = {})
    {
        QVariantMap all{{"IDKOEN", 2}, {"DAKALVN", date}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            all.insert(it.key(), it.value());
        stage("dv_b86003", nr, all);
    }
    // A reproduction event; bull: the event names a bull with a second breed code.
    void event(int nr, const char *date, int type, const QVariantMap &columns = {})
    {
        QVariantMap all{{"IDKOEN", 2}, {"DAHAE", date}, {"KDHAETYP", type}, {"KDNYUPPG", 0}, {"KDSEMUPP", 0},
                        {"KDDRSTAT", 0}, {"KDRAS2TJ", 0}, {"IDTJCENT", 0}, {"KDTJUR", 0}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            all.insert(it.key(), it.value());
        stage("dv_b86050", nr, all);
    }
    void clearStaging()
    {
        for (const char *t : {"dv_b86003", "dv_b86050", "dv_b86006", "dv_b86009"})
            SqliteDb::exec(common(), QString("DELETE FROM %1").arg(t));
    }
    void history(int nr, int kind, const char *date, const char *source)
    {
        exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES (?, ?, ?, ?)", {cow(nr), kind, date, source});
    }
    QStringList historyOf(int nr, int kind)
    {
        return rows("SELECT DAHAEND, UPPDAV FROM dv_indhaend WHERE IDFODID = ? AND KDHAEND = ? ORDER BY DAHAEND",
                    {cow(nr), kind});
    }
    QStringList animal(int nr, const QString &columns)
    {
        return rows(QString("SELECT %1 FROM dv_indakt WHERE IDFODID = ?").arg(columns), {cow(nr)});
    }

    std::unique_ptr<TAnimalUpdate> animals;
    std::unique_ptr<TEventUpdate> events;
    int steps = 0;
};

// ---- The newest calving in the animal row -------------------------------------------------

TEST_F(EventUpdateTest, TheNewestCalvingOfACowStartsHerLactation)
{
    const QDate recent = QDate::currentDate().addDays(-40);
    addCow(1, {{"DAKALV", "2024-06-01"}, {"ANLAKT", 2}, {"DAINSBET", "2024-09-01"}, {"ANINSBET", 2}, {"KDDRSTAT", 2},
               {"ANBEH", 1}, {"KDBERDAGFR", 0}});
    // The older calving carries the lower calf number: the newest still wins.
    calving(1, "2024-06-01", {{"IDKOERA", 10}, {"KVKALV", 2}});
    calving(1, recent.toString(Qt::ISODate).toLatin1().constData(), {{"IDKOERA", 55}, {"KVKALV", 3}});
    // A cow whose herd calving is newer keeps it.
    addCow(2, {{"DAKALV", "2025-05-01"}, {"DAINSBET", "2025-07-01"}});
    calving(2, "2025-03-01", {{"KVKALV", 4}});
    // Numbers of a male animal: the sex digit is not 2.
    addCow(3, {{"DAKALV", "2024-01-01"}}, 1);
    calving(3, "2025-03-01", {{"IDKOEN", 1}});
    // A cow that left the herd before the calving the file reports (no milk counts).
    addCow(4, {{"DAKALV", "2024-01-01"}, {"DAUTG", "2025-01-01"}});
    calving(4, "2025-03-01");

    events->UpdateCalvings();

    EXPECT_EQ(animal(1, "DAKALV, ANLAKT, DAINSBET, ANINSBET, KDDRSTAT, ANBEH, KDBERDAGFR"),
              QStringList{recent.toString(Qt::ISODate) + "|3|NULL|NULL|0|NULL|1"});
    EXPECT_EQ(animal(2, "DAKALV, DAINSBET"), QStringList{"2025-05-01|2025-07-01"});
    EXPECT_EQ(rows("SELECT DAKALV FROM dv_indakt WHERE IDFODID = ?", {cow(3, 1)}), QStringList{"2024-01-01"});
    EXPECT_EQ(animal(4, "DAKALV"), QStringList{"2024-01-01"});
    EXPECT_EQ(steps, 5);
}

// ---- The newest-first scan of the reproduction events ------------------------------------

TEST_F(EventUpdateTest, TheScanOfTheEventsSetsServiceStatusCountsAndCullingMark)
{
    struct Ev {
        const char *date;
        int type;
        QVariantMap columns;
    };
    const QVariantMap bull{{"KDRAS2TJ", 1}};
    auto with = [&](QVariantMap m) {
        m.insert("KDRAS2TJ", 1);
        return m;
    };
    struct Case {
        const char *name;
        QVariantMap cowColumns;
        std::vector<Ev> events;
        bool serviceStatusWins;
        const char *expected; // DAINSBET|KDDRSTAT|ANBEH|ANINSBET|KDUTSLAG|KDDRTILL
    };
    const QVariantMap calved{{"DAKALV", "2025-01-01"}, {"KDUTSLAG", 0}};
    const QVariantMap culled{{"DAKALV", "2025-01-01"}, {"KDUTSLAG", 1}};
    const Case cases[] = {
        {"two inseminations, the newest with a pregnant status",
         calved, {{"2025-03-01", 1, bull}, {"2025-04-01", 1, with({{"KDDRSTAT", 2}})}}, false,
         "2025-04-01|2|2|2|0|0"},
        {"culling after the service sets the mark",
         calved, {{"2025-03-01", 1, bull}, {"2025-04-01", 0, {{"KDSEMUPP", 99}}}}, false, "2025-03-01|0|NULL|1|1|0"},
        {"culling before a service sets it too when there is no status",
         calved, {{"2025-02-01", 0, {{"KDSEMUPP", 99}}}, {"2025-03-01", 1, bull}}, false, "2025-03-01|0|NULL|1|1|0"},
        {"a later service takes the mark away",
         culled, {{"2025-02-01", 0, {{"KDSEMUPP", 99}}}, {"2025-03-01", 1, bull}}, false, "2025-03-01|0|NULL|1|0|0"},
        {"a later pregnant status takes the mark away",
         culled, {{"2025-02-01", 0, {{"KDSEMUPP", 99}}}, {"2025-03-01", 0, {{"KDDRSTAT", 2}}}}, false,
         "NULL|NULL|NULL|NULL|0|0"},
        {"a later status that is not pregnant keeps it",
         culled, {{"2025-02-01", 0, {{"KDSEMUPP", 99}}}, {"2025-03-01", 0, {{"KDDRSTAT", 1}}}}, false,
         "NULL|NULL|NULL|NULL|1|0"},
        {"a new report ends the services, not the culling marks",
         calved,
         {{"2025-02-01", 1, with({{"KDSEMUPP", 99}})}, {"2025-03-01", 1, bull}, {"2025-04-01", 1, bull},
          {"2025-05-01", 1, with({{"KDNYUPPG", 1}})}},
         false, "2025-05-01|0|NULL|1|1|0"},
        {"a natural mating as the newest service",
         calved, {{"2025-03-01", 1, bull}, {"2025-04-01", 2, with({{"KDFORST", "F"}})}}, false,
         "2025-04-01|0|NULL|99|0|0"},
        {"a mating without the F mark is no service", calved, {{"2025-04-01", 2, bull}}, false,
         "NULL|NULL|NULL|NULL|0|0"},
        {"the user's pregnant status stays against the service's",
         {{"DAKALV", "2025-01-01"}, {"DAINSBET", "2025-03-01"}, {"KDDRSTAT", 2}, {"KDDRTILL", 0}},
         {{"2025-03-01", 1, bull}, {"2025-04-01", 0, {{"KDDRSTAT", 1}}}}, false, "2025-03-01|2|1|1|0|0"},
        {"the service's status wins when the herd says so",
         {{"DAKALV", "2025-01-01"}, {"DAINSBET", "2025-03-01"}, {"KDDRSTAT", 2}, {"KDDRTILL", 1}},
         {{"2025-03-01", 1, bull}, {"2025-04-01", 0, {{"KDDRSTAT", 1}}}}, true, "2025-03-01|1|1|1|0|0"},
        {"a service before the calving is not taken",
         {{"DAKALV", "2025-05-01"}}, {{"2025-03-01", 1, bull}}, false, "NULL|NULL|NULL|NULL|0|0"},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        clearStaging();
        addCow(5, c.cowColumns);
        for (const Ev &e : c.events)
            event(5, e.date, e.type, e.columns);
        // Events of a bull calf with the same running number are passed over.
        event(5, "2025-06-01", 1, {{"IDKOEN", 1}, {"KDRAS2TJ", 1}});
        animals->ServiceStatusWins = c.serviceStatusWins;
        steps = 0;
        events->UpdateEvents();
        EXPECT_EQ(animal(5, "DAINSBET, KDDRSTAT, ANBEH, ANINSBET, KDUTSLAG, KDDRTILL"), QStringList{c.expected}) << c.name;
        EXPECT_EQ(steps, int(c.events.size()) + 1) << c.name;
    }
}

TEST_F(EventUpdateTest, ANewServiceSetsThePregnancyCheckMarkByTheHerdsSetting)
{
    addCow(6, {{"DAKALV", "2025-01-01"}});
    event(6, "2025-03-01", 1, {{"KDRAS2TJ", 1}});
    animals->HerdDrTill = 1;
    events->UpdateEvents();
    EXPECT_EQ(animal(6, "DAINSBET, KDDRTILL"), QStringList{"2025-03-01|1"});
}

// ---- Calvings in the calf table and the history ------------------------------------------

TEST_F(EventUpdateTest, CalvesAreNumberedPerCalvingAndCarryTheSiresIdentity)
{
    addCow(1);
    addCow(2);
    calving(1, "2025-03-01", {{"IDKOERA", 40}, {"IDKKOEN", 1}, {"IDBESF", 52654321.0}, {"IDONRF", 77}, {"FIDSTAM", 1234.0},
                              {"FBETJUR", "Bullen"}, {"KDRAS1F", 1}, {"KDRAS2F", 2}});
    calving(1, "2025-03-01", {{"IDKOERA", 41}, {"IDKKOEN", 2}, {"IDBESF", 7654321.0}, {"IDONRF", 77}});
    calving(2, "2025-03-01", {{"IDKOERA", 42}, {"IDBESF", 800010.0}, {"IDONRF", 5}});
    // The same cow twice with no other calving between: each calving starts at 1.
    calving(2, "2025-12-01", {{"IDKOERA", 60}, {"IDBESF", 654321.0}, {"IDONRF", 5}});

    events->SaveCalvingEvents();

    EXPECT_EQ(rows("SELECT IDFODID, DAHAEND, IDKALVNR, IDKOERA, IDKKOEN, FODIDF, KDRAS1TJ, KDRAS2TJ, IDSTAMTJ, BETJUR, "
                   "UPPDAV FROM dv_indkalv ORDER BY IDFODID, DAHAEND, IDKALVNR"),
              (QStringList{cow(1) + "|2025-03-01|1|40|1|SE-654321-77|1|2|1234|Bullen|DV",
                           cow(1) + "|2025-03-01|2|41|2|7-654321-77|NULL|NULL|NULL|NULL|DV",
                           cow(2) + "|2025-03-01|1|42|NULL|NULL|NULL|NULL|NULL|NULL|DV",
                           cow(2) + "|2025-12-01|1|60|NULL|SE-654321-5|NULL|NULL|NULL|NULL|DV"}));
    // Twins are one calving in the history.
    EXPECT_EQ(historyOf(1, 2), QStringList{"2025-03-01|DV"});
    EXPECT_EQ(historyOf(2, 2), (QStringList{"2025-03-01|DV", "2025-12-01|DV"}));
    EXPECT_EQ(steps, 4);
}

TEST_F(EventUpdateTest, TheSiresIdentityFromHisHerdNumber)
{
    struct Case {
        double herdNumber;
        const char *expected;
    };
    const Case cases[] = {
        {52123456, "SE-123456-9"}, {12123456, "12-123456-9"}, {123456, "SE-123456-9"},
        {799999, "SE-799999-9"},   {800000, "NULL"},          {800025, "NULL"},
        {800026, "SE-800026-9"},   {0, "NULL"},
    };
    addCow(1);
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indkalv");
        clearStaging();
        calving(1, "2025-03-01", {{"IDBESF", c.herdNumber}, {"IDONRF", 9}});
        events->SaveCalvingEvents();
        EXPECT_EQ(rows("SELECT FODIDF FROM dv_indkalv"), QStringList{c.expected}) << c.herdNumber;
    }
}

// The calving pass empties the service's calvings from the file's earliest on, for the
// animals still in the herd only; the user's dates and earlier ones stay.
TEST_F(EventUpdateTest, TheCalvingPassEmptiesTheServicesCalvingsOfTheHerdsAnimalsFromTheFilesEarliest)
{
    addCow(1);
    addCow(2, {{"DAUTG", "2025-08-01"}});
    for (int nr : {1, 2}) {
        history(nr, 2, "2025-01-01", "DV");  // before the file's earliest
        history(nr, 2, "2025-03-15", "DV");  // from it on
        history(nr, 2, "2025-05-01", "User"); // the user's, not near the file's calving
        history(nr, 1, "2025-03-15", "DV");  // a service of the day
        exec("INSERT INTO dv_indkalv (IDFODID, DAHAEND, IDKALVNR, UPPDAV) VALUES (?, '2025-01-01', 1, 'DV'), "
             "(?, '2025-03-15', 1, 'DV')",
             {cow(nr), cow(nr)});
    }
    calving(1, "2025-03-01");

    events->SaveCalvingEvents();

    EXPECT_EQ(historyOf(1, 2), (QStringList{"2025-01-01|DV", "2025-03-01|DV", "2025-05-01|User"}));
    EXPECT_EQ(historyOf(2, 2), (QStringList{"2025-01-01|DV", "2025-03-15|DV", "2025-05-01|User"}));
    EXPECT_EQ(historyOf(1, 1), QStringList{"2025-03-15|DV"});
    EXPECT_EQ(rows("SELECT IDFODID, DAHAEND FROM dv_indkalv ORDER BY IDFODID, DAHAEND"),
              (QStringList{cow(1) + "|2025-01-01", cow(1) + "|2025-03-01", cow(2) + "|2025-01-01",
                           cow(2) + "|2025-03-15"}));
}

// A pass formats each bull once: the one it kept must be the one of his herd and number.
TEST(EventUpdateRowsTest, ASiresIdentityKeptForThePassIsTheOneOfItsHerdAndNumber)
{
    struct Case {
        QVariant herdNumber;
        QVariant number;
    };
    const Case cases[] = {
        {52123456.0, 9},  {52123456.0, 10}, {12123456.0, 9}, {52123456.0, 9}, {QStringLiteral("52123456"), 9},
        {123456.0, 9},    {QVariant(), 9},  {800010.0, 9},   {0.0, 9},        {123456.5, 9},
        {52123456.0, QVariant()}, {52123456.0, 10},
    };
    EventUpdateRows::TSireIds sires;
    for (const Case &c : cases) {
        const QVariant expected = EventUpdateRows::SireId(c.herdNumber, c.number);
        const QVariant kept = sires.Of(c.herdNumber, c.number);
        EXPECT_EQ(kept.isValid(), expected.isValid()) << c.herdNumber.toString().toStdString();
        EXPECT_EQ(kept.isNull(), expected.isNull()) << c.herdNumber.toString().toStdString();
        EXPECT_EQ(kept.toString(), expected.toString()) << c.herdNumber.toString().toStdString();
    }
}

// A staging row's identity from the positions of its parts is the one its table's
// columns give.
TEST(EventUpdateRowsTest, AnAnimalFromThePositionsOfItsPartsIsTheOneOfItsTable)
{
    struct Case {
        const char *table;
        QVariant association, sex, herd, number, year;
    };
    const Case cases[] = {
        {"dv_b86003", 7, 2, 123456.0, 12, 20},        {"dv_b86006", 7, 2, 123456.4, 12, 20},
        {"dv_b86003", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {"dv_b86006", 52, 1, QStringLiteral("654321"), 3, 99}, {"dv_b86003", 0, 2, 123455.5, 9999, 5},
    };
    static const char *const calvingColumns[] = {"IDFOR", "IDKOEN", "IDBES", "IDONR", "IDFAAR"};
    static const char *const diseaseColumns[] = {"IDFOR", "KDKOEN", "IDBES", "IDONR", "IDFAAR"};
    for (const Case &c : cases) {
        const bool calvings = qstrcmp(c.table, "dv_b86003") == 0;
        QStringList names;
        for (const char *column : calvings ? calvingColumns : diseaseColumns)
            names << QLatin1String(column);
        EventUpdateRows::TRow row;
        row.columns = std::make_shared<const EventUpdateRows::TRowColumns>(names);
        row.values = {c.association, c.sex, c.herd, c.number, c.year};
        const QString ofTable = StagingIds::StagingFodId(QLatin1String(c.table),
                                                         [&row](QLatin1String column) { return row.value(column.data()); });
        EXPECT_EQ(EventUpdateRows::StagingAnimalId(row, 0, 1, 2, 3, 4), ofTable)
            << c.table << ' ' << c.herd.toString().toStdString();
    }
}

// A pass's rows sorted here come in the order of SQLite's ORDER BY of the same columns,
// rows that tie in their order, for values of every storage class, many of them equal,
// whether the table holds other herds' rows or not, and by SQLite where a column compares
// by another collation.
TEST_F(EventUpdateTest, StagingRowsSortedHereComeInTheOrderOfSqlitesOrderBy)
{
    sqlite3 *db = SqliteDb::handle(common());
    const auto run = [db](const char *sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    // Shaped as a staging table: the herd's index on the key and the sort columns.
    const auto bindValue = [](sqlite3_stmt *insert, int parameter, int which) {
        static const char *const texts[] = {"", "1", "a", "B", "ab", "\xc3\xa4", "\xee\x80\x80", "\xf0\x9d\x84\x9e"};
        switch (which) {
        case 0: sqlite3_bind_null(insert, parameter); break;
        case 1: sqlite3_bind_int64(insert, parameter, 1); break;
        case 2: sqlite3_bind_double(insert, parameter, 1.0); break;
        case 3: sqlite3_bind_double(insert, parameter, 1.5); break;
        case 4: sqlite3_bind_int64(insert, parameter, -2); break;
        case 5: sqlite3_bind_int64(insert, parameter, (qint64(1) << 53) + 1); break;
        case 6: sqlite3_bind_double(insert, parameter, double(qint64(1) << 53)); break;
        case 7: sqlite3_bind_blob(insert, parameter, "a", 1, SQLITE_STATIC); break;
        case 8: sqlite3_bind_blob(insert, parameter, "", 0, SQLITE_STATIC); break;
        default: sqlite3_bind_text(insert, parameter, texts[which - 9], -1, SQLITE_STATIC); break;
        }
    };
    struct Case {
        const char *name;
        const char *collation;
        bool otherHerds;
    };
    const Case cases[] = {{"the herd's rows alone", "", false},
                          {"among other herds' rows", "", true},
                          {"a column without case", "COLLATE NOCASE", true}};
    for (const Case &c : cases) {
        run("DROP TABLE IF EXISTS sort_rows");
        run(QStringLiteral("CREATE TABLE sort_rows (IDBFORBES INTEGER, A %1, B, N INTEGER)")
                .arg(QLatin1String(c.collation)).toUtf8().constData());
        run("CREATE INDEX sort_rows_key ON sort_rows (IDBFORBES, B, A DESC)");
        run("BEGIN");
        sqlite3_stmt *insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO sort_rows VALUES (?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
        quint32 random = 12345;
        const auto next = [&random](quint32 below) {
            random = random * 1103515245u + 12345u;
            return (random >> 16) % below;
        };
        for (int n = 0; n < 400; ++n) {
            sqlite3_bind_int(insert, 1, c.otherHerds && next(3) == 0 ? Key + 1 - 2 * int(next(2)) : Key);
            bindValue(insert, 2, int(next(17)));
            bindValue(insert, 3, int(next(6)));
            sqlite3_bind_int(insert, 4, n);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        run("COMMIT");

        const QStringList expected =
            TestSupport::queryRows(common(), QStringLiteral("SELECT N FROM sort_rows WHERE IDBFORBES = ? ORDER BY A, B"), {Key});
        QStringList sorted;
        static const char *const columns[] = {"N", "A", "B"};
        for (const EventUpdateRows::TRow &row :
             EventUpdateRows::SortedStagingRows(common(), QStringLiteral("sort_rows"), Key, columns, {1, 2}))
            sorted << row.at(0).toString();
        EXPECT_EQ(sorted, expected) << c.name;
    }
    run("DROP TABLE sort_rows");
}

TEST_F(EventUpdateTest, TheServicesCalvingsAreReconciledWithTheUsersDates)
{
    struct Case {
        const char *name;
        QVariantMap cowColumns;
        std::vector<std::pair<const char *, const char *>> before; // date, source
        std::vector<std::pair<const char *, const char *>> after;
    };
    const Case cases[] = {
        {"the user's date confirmed", {}, {{"2025-03-09", "User"}}, {{"2025-03-09", "DV"}}},
        {"the user's 5th replaced by the service's 9th", {{"DAKALV", "2025-03-05"}}, {{"2025-03-05", "User"}},
         {{"2025-03-09", "DV"}}},
        {"the user kept the 5th against the service", {{"DAKALV", "2025-03-05"}, {"KDDAKALV", 1}},
         {{"2025-03-05", "User"}}, {{"2025-03-05", "User"}}},
        {"the kept mark without that calving date", {{"DAKALV", "2025-03-01"}, {"KDDAKALV", 1}},
         {{"2025-03-05", "User"}}, {{"2025-03-09", "DV"}}},
        {"a user's calving 40 days earlier stays", {}, {{"2025-01-28", "User"}},
         {{"2025-01-28", "User"}, {"2025-03-09", "DV"}}},
        {"the service's rows are rebuilt from the file's earliest date",
         {},
         {{"2024-03-01", "DV"}, {"2025-02-01", "DV"}, {"2025-02-26", "DV"}, {"2025-06-01", "DV"}},
         {{"2024-03-01", "DV"}, {"2025-02-01", "DV"}, {"2025-03-09", "DV"}}},
        {"a user's date before the file's earliest date stays", {}, {{"2025-02-20", "User"}},
         {{"2025-02-20", "User"}, {"2025-03-09", "DV"}}},
        {"an animal that has left keeps its service rows", {{"DAUTG", "2025-08-01"}}, {{"2025-06-01", "DV"}},
         {{"2025-03-09", "DV"}, {"2025-06-01", "DV"}}},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indkalv");
        clearStaging();
        addCow(1, c.cowColumns);
        for (const auto &[date, source] : c.before)
            history(1, 2, date, source);
        // Another cow's calving gives the file's earliest date.
        addCow(2);
        calving(2, "2025-02-25");
        calving(1, "2025-03-09");
        events->SaveCalvingEvents();
        QStringList expected;
        for (const auto &[date, source] : c.after)
            expected << QString("%1|%2").arg(date, source);
        EXPECT_EQ(historyOf(1, 2), expected) << c.name;
    }
}

// ---- Services in the service table and the history ---------------------------------------

TEST_F(EventUpdateTest, ServicesAreWrittenForTheIdentifiedCow)
{
    addCow(1);
    addCow(2);
    history(1, 1, "2024-05-01", "DV"); // before the file's earliest date: stays
    history(1, 1, "2025-05-01", "DV"); // after it: rebuilt
    exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP) VALUES (?, '2025-05-01', 1)", {cow(1)});
    event(1, "2025-03-01", 1, {{"KDRAS1TJ", 1}, {"KDRAS2TJ", 2}, {"IDBESTJ", 52111222.0}, {"IDONRTJ", 33},
                               {"IDSTAM", 4321.0}, {"BETJUR", "Tjuren"}, {"IDTJCENT", 5}, {"KDTJUR", 77}, {"KDFORST", "F"}});
    // Without identity: the herd's cow with the running number and birth year.
    event(2, "2025-03-02", 0, {{"IDBES", QVariant()}, {"IDONR", QVariant()}, {"KDDRSTAT", 2}});
    // Nobody with that running number: the event is not kept.
    event(9, "2025-03-03", 1, {{"IDBES", QVariant()}, {"IDONR", QVariant()}});

    events->SaveServiceEvents();

    EXPECT_EQ(rows("SELECT IDFODID, DAHAEND, KDHAETYP, KDDRSTAT, FIDTJCENT, FKDTJUR, KDFORST, KDRAS1TJ, KDRAS2TJ, "
                   "IDSTAMTJ, BETJUR, FODIDF, UPPDAV FROM dv_indinsbetdr ORDER BY DAHAEND"),
              (QStringList{cow(1) + "|2025-03-01|1|0|5|77|F|1|2|4321|Tjuren|SE-111222-33|DV",
                           cow(2) + "|2025-03-02|0|2|0|0|NULL|NULL|0|NULL|NULL|NULL|DV"}));
    EXPECT_EQ(historyOf(1, 1), (QStringList{"2024-05-01|DV", "2025-03-01|DV"}));
    EXPECT_EQ(historyOf(2, 1), QStringList{"2025-03-02|DV"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indhaend WHERE IDFODID = '' OR IDFODID IS NULL"), QStringList{"0"});
    EXPECT_EQ(steps, 3);
}

TEST_F(EventUpdateTest, TheServicesDatesAreReconciledWithTheUsersDates)
{
    struct Case {
        const char *name;
        QVariantMap cowColumns;
        QVariantMap eventColumns;
        const char *userDate;
        QStringList after;
    };
    const Case cases[] = {
        {"the user's date confirmed", {}, {}, "2025-04-10", {"2025-04-10|DV"}},
        {"the user's date within 30 days replaced", {}, {}, "2025-03-20", {"2025-04-10|DV"}},
        {"31 days before stays", {}, {}, "2025-03-10", {"2025-03-10|User", "2025-04-10|DV"}},
        {"kept by the user", {{"DAINSBET", "2025-03-20"}, {"KDDAINS", 1}}, {}, "2025-03-20", {"2025-03-20|User"}},
        {"the kept mark for another date", {{"DAINSBET", "2025-03-25"}, {"KDDAINS", 1}}, {}, "2025-03-20",
         {"2025-04-10|DV"}},
        {"a status beside the user's service", {{"DAINSBET", "2025-03-20"}, {"KDDAINS", 1}}, {{"KDDRSTAT", 2}},
         "2025-03-20", {"2025-03-20|User", "2025-04-10|DV"}},
        {"a culling mark beside the user's service", {}, {{"KDSEMUPP", 99}}, "2025-03-20",
         {"2025-03-20|User", "2025-04-10|DV"}},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        clearStaging();
        addCow(1, c.cowColumns);
        history(1, 1, c.userDate, "User");
        event(1, "2025-02-01", 1, {{"IDBONR", 30}, {"IDONR", 30}}); // the file's earliest date
        event(1, "2025-04-10", 1, c.eventColumns);
        events->SaveServiceEvents();
        EXPECT_EQ(historyOf(1, 1), c.after) << c.name;
    }
}

// The reconciliation looks at the user's dates from the file's earliest date on only.
TEST_F(EventUpdateTest, TheUsersDatesAreReconciledFromTheFilesEarliestDateOn)
{
    struct Case {
        const char *name;
        const char *userDate;
        QStringList after;
    };
    const Case cases[] = {
        {"on the earliest date, confirmed", "2025-03-01", {"2025-03-01|DV"}},
        {"after it within 30 days, replaced", "2025-03-05", {"2025-03-01|DV"}},
        {"before it, left beside", "2025-02-25", {"2025-02-25|User", "2025-03-01|DV"}},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        clearStaging();
        addCow(1);
        history(1, 1, c.userDate, "User");
        event(1, "2025-03-01", 1); // the file's only, so its earliest, date
        events->SaveServiceEvents();
        EXPECT_EQ(historyOf(1, 1), c.after) << c.name;
    }
}

TEST_F(EventUpdateTest, ARefusedServiceIsPassedOverInsideTheRunsTransaction)
{
    // Two events of one day and kind that differ in the culling mark: the table's key
    // refuses the second. With a trigger on the table the row runs in a savepoint of its
    // own, without one as a single statement; either way the rest of the run is kept.
    const char *triggers[] = {nullptr, "CREATE TEMP TRIGGER keep_services AFTER INSERT ON dv_indinsbetdr BEGIN "
                                       "SELECT 1; END"};
    for (const char *trigger : triggers) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        exec("DROP TRIGGER IF EXISTS temp.keep_services");
        clearStaging();
        if (trigger)
            exec(trigger);
        addCow(1);
        event(1, "2025-03-01", 1);
        event(1, "2025-03-01", 1, {{"KDSEMUPP", 99}});
        event(1, "2025-03-05", 1);

        exec("BEGIN");
        events->SaveServiceEvents();
        EXPECT_FALSE(sqlite3_get_autocommit(SqliteDb::handle(herd()))) << "the run's transaction is still open";
        exec("COMMIT");

        const QString name = trigger ? "with a trigger" : "without a trigger";
        EXPECT_EQ(rows("SELECT DAHAEND FROM dv_indinsbetdr ORDER BY DAHAEND"),
                  (QStringList{"2025-03-01", "2025-03-05"})) << name.toStdString();
        EXPECT_EQ(historyOf(1, 1), (QStringList{"2025-03-01|DV", "2025-03-05|DV"})) << name.toStdString();
    }
    exec("DROP TRIGGER IF EXISTS temp.keep_services");
}

TEST_F(EventUpdateTest, AServiceRowOfTheSameKeysIsUpdatedNotAddedAgain)
{
    struct Case {
        const char *name;
        QVariantMap cowColumns;
        bool rowBefore;   // the service table holds the row before the import
        QVariant bullCode; // KDTJUR of both events
    };
    const Case cases[] = {
        {"twice in the file", {}, false, 77},
        {"twice in the file with a code that is no whole number", {}, false, 77.5},
        {"a row of an animal that has left", {{"DAUTG", "2025-08-01"}}, true, 77},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        clearStaging();
        addCow(1, c.cowColumns);
        if (c.rowBefore)
            exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP, KDDRSTAT, FIDTJCENT, FKDTJUR, BETJUR) "
                 "VALUES (?, '2025-03-01', 1, 0, 0, 0, ?, 'Gammal')",
                 {cow(1), c.bullCode});
        // One cow under two running numbers: the rows come in that order.
        event(1, "2025-03-01", 1, {{"KDTJUR", c.bullCode}, {"BETJUR", "Forsta"}});
        event(1, "2025-03-01", 1, {{"IDBONR", 2}, {"KDTJUR", c.bullCode}, {"BETJUR", "Andra"}});
        events->SaveServiceEvents();
        EXPECT_EQ(rows("SELECT DAHAEND, BETJUR, UPPDAV FROM dv_indinsbetdr"), QStringList{"2025-03-01|Andra|DV"})
            << c.name;
    }
}

TEST_F(EventUpdateTest, AWriteRunsWithoutASavepointOnlyWhereSQLiteUndoesItAlone)
{
    exec("CREATE TABLE scratch_rows (K INTEGER NOT NULL, A INTEGER NOT NULL DEFAULT 0, B INTEGER)");
    // A set column that must not be empty: the keys alone may be refused where the whole row is not.
    EXPECT_TRUE(EventUpdateRows::SingleStatementUndone(herd(), "scratch_rows", {"B"}));
    EXPECT_FALSE(EventUpdateRows::SingleStatementUndone(herd(), "scratch_rows", {"A", "B"}));
    exec("CREATE TEMP TRIGGER scratch_kept AFTER UPDATE ON scratch_rows BEGIN SELECT 1; END");
    EXPECT_FALSE(EventUpdateRows::SingleStatementUndone(herd(), "scratch_rows", {"B"}));
    EXPECT_FALSE(EventUpdateRows::NoTriggers(herd()));
    exec("DROP TRIGGER temp.scratch_kept");
    EXPECT_TRUE(EventUpdateRows::NoTriggers(herd()));
    exec("DROP TABLE scratch_rows");
}

// ---- The service count --------------------------------------------------------------------

TEST_F(EventUpdateTest, TheServiceCountSinceTheLatestCalving)
{
    struct Service {
        const char *date;
        int type;
        int breed;
        int status;
        const char *source; // history row's source; nullptr: none
    };
    struct Case {
        const char *name;
        std::vector<Service> services;
        const char *expected;
    };
    const Case cases[] = {
        {"two inseminations of the service since the calving",
         {{"2024-12-01", 1, 1, 0, "DV"}, {"2025-03-01", 1, 1, 0, "DV"}, {"2025-04-01", 1, 1, 0, "DV"}}, "2"},
        {"a natural mating as the newest service",
         {{"2025-03-01", 1, 1, 0, "DV"}, {"2025-04-01", 2, 1, 0, "DV"}}, "99"},
        {"a mating followed by a pregnancy check counts as the newest service without status",
         {{"2025-03-01", 2, 1, 0, "DV"}, {"2025-04-01", 0, 0, 2, "DV"}}, "99"},
        {"the user's insemination counts without the bull's breed",
         {{"2025-03-01", 1, 0, 0, "User"}, {"2025-04-01", 1, 0, 0, "DV"}}, "1"},
        {"a service without a history row is not counted", {{"2025-03-01", 1, 1, 0, nullptr}}, "NULL"},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        exec("DELETE FROM dv_indkalv");
        addCow(1, {{"DAINSBET", "2025-04-01"}, {"ANINSBET", 7}});
        addCow(2, {{"ANINSBET", 7}}); // no service date: not counted
        exec("INSERT INTO dv_indkalv (IDFODID, DAHAEND, IDKALVNR) VALUES (?, '2025-01-01', 1)", {cow(1)});
        for (const Service &s : c.services) {
            exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDRAS1TJ, KDDRSTAT) VALUES (?, ?, ?, ?, ?)",
                 {cow(1), s.date, s.type, s.breed, s.status});
            if (s.source)
                history(1, 1, s.date, s.source);
        }
        events->UpdateServiceCount(cow(1));
        events->UpdateServiceCount(cow(2));
        EXPECT_EQ(animal(1, "ANINSBET"), QStringList{c.expected}) << c.name;
        EXPECT_EQ(animal(2, "ANINSBET"), QStringList{"7"}) << c.name;
    }
}

// ---- Diseases -----------------------------------------------------------------------------

TEST_F(EventUpdateTest, DiseasesAreWrittenOnceAndAFailingRowIsUndoneAfterItsMessage)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR, KDUTG) VALUES (?, '2025-03-01', 12, 'DV', 1)",
         {cow(1)});
    exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR, KDUTG) VALUES (?, '2025-03-01', 12, 'Us', 1)",
         {cow(1)});
    stage("dv_b86006", 1, {{"KDKOEN", 2}, {"DASJUKD", "2025-03-01"}, {"KDDIAGN", 12}, {"KDUTG", 3}, {"KDSTYRA", 1}});
    stage("dv_b86006", 1, {{"KDKOEN", 2}, {"DASJUKD", "2025-02-01"}, {"KDDIAGN", 99}, {"KDUTG", 3}});
    stage("dv_b86006", 2, {{"KDKOEN", 2}, {"DASJUKD", QVariant()}, {"KDDIAGN", 14}, {"KDUTG", 0}});
    // The database refuses diagnosis 99 once the row is appended.
    exec("CREATE TEMP TRIGGER refuse_99 BEFORE UPDATE ON dv_indsjukd WHEN NEW.KDDIAGN = 99 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    for (int run = 0; run < 2; ++run)
        events->UpdateDiseases();

    EXPECT_EQ(rows("SELECT IDFODID, DASJUKD, KDDIAGN, KDURSPR, KDUTG, KDSTYRA, DAUPPD FROM dv_indsjukd "
                   "ORDER BY IDFODID, KDURSPR"),
              (QStringList{cow(1) + "|2025-03-01|12|DV|3|1|" + today, cow(1) + "|2025-03-01|12|Us|1|NULL|NULL",
                           cow(2) + "|NULL|14|DV|0|NULL|" + today}));
    EXPECT_EQ(boxes.texts(), (QStringList{cow(1) + " 2025-02-01 99", cow(1) + " 2025-02-01 99"}));
    EXPECT_EQ(steps, 6);
}

} // namespace

namespace {

TEST_F(EventUpdateTest, ADiseaseOfADayManyShareUpdatesTheFirstRowOfItsKeys)
{
    // Other cows' diseases of the same day, and the cow's row of the keys twice: the first
    // one written takes the file's values, the later one stays as it was.
    for (int nr = 2; nr < 40; ++nr)
        exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR, KDUTG) VALUES (?, '2025-03-01', 12, 'DV', 1)",
             {cow(nr)});
    for (int copy = 0; copy < 2; ++copy)
        exec("INSERT INTO dv_indsjukd (IDFODID, DASJUKD, KDDIAGN, KDURSPR, KDUTG) VALUES (?, '2025-03-01', 12, 'DV', ?)",
             {cow(1), 5 + copy});
    stage("dv_b86006", 1, {{"KDKOEN", 2}, {"DASJUKD", "2025-03-01"}, {"KDDIAGN", 12}, {"KDUTG", 3}});

    events->UpdateDiseases();

    EXPECT_EQ(rows("SELECT KDUTG FROM dv_indsjukd WHERE IDFODID = ? ORDER BY rowid", {cow(1)}),
              (QStringList{"3", "6"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indsjukd WHERE KDUTG = 1"), QStringList{"38"});
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace

namespace {

TEST_F(EventUpdateTest, ACalvingIsComparedWithTheHerdsOwnCalvingDate)
{
    struct Case {
        const char *name;
        QVariant herdCalving; // the cow's DAKALV; none: she is not in the herd
        const char *expected; // her DAKALV and ANLAKT afterwards
        bool inHerd;
    };
    const Case cases[] = {
        {"no calving in the herd yet", QVariant(), "2025-03-01|2", true},
        {"the same calving", "2025-03-01", "2025-03-01|1", true},
        {"a newer one in the file", "2024-03-01", "2025-03-01|2", true},
        {"not in the herd", QVariant(), nullptr, false},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        clearStaging();
        if (c.inHerd)
            addCow(1, {{"DAKALV", c.herdCalving}, {"ANLAKT", 1}});
        calving(1, "2025-03-01", {{"KVKALV", 2}});
        events->UpdateCalvings();
        if (c.inHerd)
            EXPECT_EQ(animal(1, "DAKALV, ANLAKT"), QStringList{c.expected}) << c.name;
        else
            EXPECT_EQ(rows("SELECT COUNT(*) FROM dv_indakt"), QStringList{"0"}) << c.name;
    }
}

} // namespace

namespace {

TEST_F(EventUpdateTest, EventsAppliedAgainRewriteOnlyTheColumnsTheCowDoesNotHoldYet)
{
    // The file: an insemination on the day the cow's service date names, a pregnancy check
    // after it and a culling mark after both. Each case holds all the events give but one column.
    struct Case {
        const char *name;
        QVariantMap held; // the column that differs from what the events give
        const char *expected; // KDUTSLAG|DAINSBET|KDDRSTAT|ANBEH|ANINSBET afterwards
    };
    const char *const given = "1|2025-03-10|2|1|1";
    const Case cases[] = {
        {"all held already", {}, given},
        {"another treatment count", {{"ANBEH", 3}}, given},
        {"no service count", {{"ANINSBET", QVariant()}}, given},
        {"no pregnancy status", {{"KDDRSTAT", 0}}, given},
        {"no culling mark", {{"KDUTSLAG", 0}}, given},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        clearStaging();
        QVariantMap columns{{"DAKALV", "2024-12-01"}, {"DAINSBET", "2025-03-10"}, {"KDDRSTAT", 2},
                            {"ANBEH", 1},           {"ANINSBET", 1},            {"KDUTSLAG", 1}};
        for (auto it = c.held.begin(); it != c.held.end(); ++it)
            columns[it.key()] = it.value();
        addCow(1, columns);
        event(1, "2025-03-10", 1, {{"KDRAS2TJ", 1}});
        event(1, "2025-04-10", 0, {{"KDDRSTAT", 2}});
        event(1, "2025-05-01", 0, {{"KDSEMUPP", 99}});
        events->UpdateEvents();
        EXPECT_EQ(animal(1, "KDUTSLAG, DAINSBET, KDDRSTAT, ANBEH, ANINSBET"), QStringList{c.expected}) << c.name;
    }
}

} // namespace

namespace {

TEST_F(EventUpdateTest, TheServicesDatesGivenAgainAreRestampedAndOthersOfTheDayLeftAsTheyWere)
{
    const char *old = "2000-01-01T00:00:00.000";
    addCow(1);
    exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) VALUES (?, 1, '2025-03-01', NULL, ?)",
         {cow(1), old});
    for (const char *date : {"2025-03-20", "2025-03-25"})
        exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV, TSHAEND) VALUES (?, 1, ?, 'DV', ?)",
             {cow(1), date, old});
    event(1, "2025-03-01", 1);
    event(1, "2025-03-20", 1);

    events->SaveServiceEvents();

    // The row of no source keeps its day; the service's date given again takes the pass's
    // time, the one not given again is gone.
    EXPECT_EQ(rows("SELECT DAHAEND, UPPDAV, TSHAEND = ? FROM dv_indhaend WHERE IDFODID = ? ORDER BY DAHAEND",
                   {old, cow(1)}),
              (QStringList{"2025-03-01|NULL|1", "2025-03-20|DV|0"}));
}

// A file of many services: each date goes into the history once, in the file's order, and
// a user's date the pass replaces on the way frees its rowid only after the rows before it
// took theirs, as when every row is written on its own.
TEST_F(EventUpdateTest, ManyServicesGoIntoTheHistoryInTheFilesOrder)
{
    constexpr int cows = 140; // more than one statement's worth of rows, and some over
    const QDate first(2025, 1, 1);
    const auto dateOf = [&](int nr) { return first.addDays(nr).toString(Qt::ISODate); };
    history(1, 1, "2024-06-01", "DV"); // before the file's earliest date: stays
    for (int nr = 1; nr <= cows; ++nr) {
        addCow(nr);
        event(nr, dateOf(nr).toLatin1().constData(), 1, {{"KDRAS2TJ", 1}});
    }
    event(5, dateOf(5).toLatin1().constData(), 3); // a second event of the day adds no date
    // Cow 3's own date within 30 days after hers, the history's highest rowid.
    history(3, 1, dateOf(13).toLatin1().constData(), "User");

    events->SaveServiceEvents();

    QStringList expected{QStringLiteral("1|%1|2024-06-01|DV").arg(cow(1))};
    for (int nr = 1; nr <= cows; ++nr)
        expected << QStringLiteral("%1|%2|%3|DV").arg(nr + 2).arg(cow(nr), dateOf(nr));
    EXPECT_EQ(rows("SELECT rowid, IDFODID, DAHAEND, UPPDAV FROM dv_indhaend WHERE KDHAEND = 1 ORDER BY rowid"), expected);
}

TEST_F(EventUpdateTest, ServicesAndCalvesImportedAgainGetTheRowidsOfAnEmptyingAndAppendingAgain)
{
    // An import empties the service table's rows of the herd's animals from the file's
    // earliest date on and appends the file's rows again, each with the rowid one above
    // the table's highest then: the same file again, a changed one, and tables changed
    // between the imports, by a user's row, a row taken away or a cow that has left.
    struct Case {
        const char *name;
        std::function<void()> between; // what happens to the tables after the first import
        std::function<void()> file;     // the second file's events
        QStringList expected;           // rowid|DAHAEND|KDHAETYP|KDSEMUPP|FODIDF|BETJUR|UPPDAV
    };
    const auto first = [this] {
        event(1, "2025-03-01", 1, {{"IDBESTJ", 7654321.0}, {"IDONRTJ", 77}, {"BETJUR", "A"}});
        event(2, "2025-03-05", 1, {{"BETJUR", "B"}});
        event(3, "2025-03-09", 1, {{"BETJUR", "C"}});
    };
    const QStringList firstRows{"1|2025-03-01|1|0|7-654321-77|A|DV", "2|2025-03-05|1|0|NULL|B|DV",
                                "3|2025-03-09|1|0|NULL|C|DV"};
    const auto userRow = [this](const char *date) {
        exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, UPPDAV) VALUES (?, ?, 1, 'User')", {cow(1), date});
    };
    const Case cases[] = {
        {"the same again", [] {}, first, firstRows},
        {"the sire gone, another kind, a date moved", [] {},
         [this] {
             event(1, "2025-03-01", 1, {{"BETJUR", "A"}});
             event(2, "2025-03-05", 3, {{"BETJUR", "B"}});
             event(3, "2025-03-20", 1, {{"BETJUR", "C"}});
         },
         {"1|2025-03-01|1|0|NULL|A|DV", "2|2025-03-05|3|0|NULL|B|DV", "3|2025-03-20|1|0|NULL|C|DV"}},
        {"fewer", [] {}, [this] { event(1, "2025-03-01", 1, {{"BETJUR", "A"}}); }, {"1|2025-03-01|1|0|NULL|A|DV"}},
        {"more", [] {},
         [&] {
             first();
             event(1, "2025-04-01", 1, {{"BETJUR", "D"}});
         },
         firstRows + QStringList{"4|2025-04-01|1|0|NULL|D|DV"}},
        {"a row the table refuses", [] {},
         [this] {
             event(1, "2025-03-01", 1, {{"IDBESTJ", 7654321.0}, {"IDONRTJ", 77}, {"BETJUR", "A"}});
             event(2, "2025-03-05", 1, {{"BETJUR", "B"}});
             event(2, "2025-03-05", 1, {{"KDSEMUPP", 99}, {"BETJUR", "X"}}); // the same key of the table
             event(3, "2025-03-09", 1, {{"BETJUR", "C"}});
         },
         firstRows},
        {"a user's row after them", [&] { userRow("2025-02-01"); }, first,
         {"4|2025-02-01|1|NULL|NULL|NULL|User", "5|2025-03-01|1|0|7-654321-77|A|DV", "6|2025-03-05|1|0|NULL|B|DV",
          "7|2025-03-09|1|0|NULL|C|DV"}},
        {"the row below them gone", [this] { exec("DELETE FROM dv_indinsbetdr WHERE rowid = 1"); }, first, firstRows},
        {"a cow that has left between them", [this] { exec("UPDATE dv_indakt SET DAUTG = '2025-04-01' WHERE IDBONR = 2"); },
         first, {"2|2025-03-05|1|0|NULL|B|DV", "3|2025-03-01|1|0|7-654321-77|A|DV", "4|2025-03-09|1|0|NULL|C|DV"}},
    };
    const char *stamp = "2000-01-01T00:00:00.000";
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indhaend");
        exec("DELETE FROM dv_indinsbetdr");
        clearStaging();
        for (int nr = 1; nr <= 3; ++nr)
            addCow(nr);
        first();
        events->SaveServiceEvents();
        ASSERT_EQ(rows("SELECT rowid, DAHAEND, KDHAETYP, KDSEMUPP, FODIDF, BETJUR, UPPDAV FROM dv_indinsbetdr ORDER BY rowid"),
                  firstRows)
            << c.name;
        exec("UPDATE dv_indinsbetdr SET TSHAEND = ?", {stamp});
        c.between();
        clearStaging();
        c.file();
        exec("BEGIN");
        events->SaveServiceEvents();
        exec("COMMIT");
        EXPECT_EQ(rows("SELECT rowid, DAHAEND, KDHAETYP, KDSEMUPP, FODIDF, BETJUR, UPPDAV FROM dv_indinsbetdr ORDER BY rowid"),
                  c.expected)
            << c.name;
        // Every row of the file is stamped by the pass, and stored as a new row would be.
        EXPECT_EQ(rows("SELECT DISTINCT typeof(IDFODID), typeof(DAHAEND), typeof(KDHAETYP), TSHAEND = ? FROM dv_indinsbetdr "
                       "WHERE UPPDAV = 'DV'",
                       {stamp}),
                  QStringList{"text|text|integer|0"})
            << c.name;
    }

    // The calves the same way: the second twin no longer in the file, so the next calf
    // takes its rowid.
    exec("DELETE FROM dv_indakt");
    exec("DELETE FROM dv_indkalv");
    addCow(1);
    addCow(2);
    clearStaging();
    calving(1, "2025-03-01", {{"IDKOERA", 1}});
    calving(1, "2025-03-01", {{"IDKOERA", 2}});
    calving(2, "2025-03-10", {{"IDKOERA", 3}});
    events->SaveCalvingEvents();
    clearStaging();
    calving(1, "2025-03-01", {{"IDKOERA", 1}});
    calving(2, "2025-03-10", {{"IDKOERA", 3}});
    events->SaveCalvingEvents();
    EXPECT_EQ(rows("SELECT rowid, IDFODID = ?, DAHAEND, IDKALVNR, IDKOERA FROM dv_indkalv ORDER BY rowid", {cow(1)}),
              (QStringList{"1|1|2025-03-01|1|1", "2|0|2025-03-10|1|3"}));
}

} // namespace

namespace {

// The rows read once and sorted here by keys of either direction come as SQLite's ORDER BY
// gives them, with ties in the table's row order, whether read by a scan or by the index.
TEST_F(EventUpdateTest, StagingRowsReadOnceSortInTheOrderOfSqlitesOrderByInEitherDirection)
{
    sqlite3 *db = SqliteDb::handle(common());
    const auto run = [db](const char *sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    for (const bool otherHerds : {false, true}) {
        run("DROP TABLE IF EXISTS sort_rows");
        run("CREATE TABLE sort_rows (IDBFORBES INTEGER, A, B, N INTEGER)");
        run("CREATE INDEX sort_rows_key ON sort_rows (IDBFORBES, B, A DESC)");
        run("BEGIN");
        sqlite3_stmt *insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO sort_rows VALUES (?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
        quint32 random = 4711;
        const auto next = [&random](quint32 below) {
            random = random * 1103515245u + 12345u;
            return (random >> 16) % below;
        };
        // NULLs, whole and real numbers that tie, texts and a blob, few of each: many ties.
        const auto bindValue = [&](int parameter) {
            switch (next(7)) {
            case 0: sqlite3_bind_null(insert, parameter); break;
            case 1: sqlite3_bind_int64(insert, parameter, 2); break;
            case 2: sqlite3_bind_double(insert, parameter, 2.0); break;
            case 3: sqlite3_bind_double(insert, parameter, -0.5); break;
            case 4: sqlite3_bind_text(insert, parameter, "", -1, SQLITE_STATIC); break;
            case 5: sqlite3_bind_text(insert, parameter, "2025-03-01", -1, SQLITE_STATIC); break;
            default: sqlite3_bind_blob(insert, parameter, "b", 1, SQLITE_STATIC); break;
            }
        };
        for (int n = 0; n < 300; ++n) {
            sqlite3_bind_int(insert, 1, otherHerds && next(3) == 0 ? Key + 1 : Key);
            bindValue(2);
            bindValue(3);
            sqlite3_bind_int(insert, 4, n);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        run("COMMIT");

        static const char *const columns[] = {"N", "A", "B"};
        EventUpdateRows::TStagingRead read;
        ASSERT_TRUE(read.Read(common(), QStringLiteral("sort_rows"), Key, columns, {1, 2}));
        const std::vector<std::pair<const char *, std::vector<EventUpdateRows::TSortKey>>> orders = {
            {"B, A DESC", {{2, false}, {1, true}}},
            {"A DESC, B", {{1, true}, {2, false}}},
            {"A, B DESC", {{1, false}, {2, true}}}};
        for (const auto &[orderBy, keys] : orders) {
            QStringList sorted;
            for (const std::size_t r : read.Order(keys))
                sorted << read.Rows()[r].at(0).toString();
            EXPECT_EQ(sorted, TestSupport::queryRows(
                                  common(), QStringLiteral("SELECT N FROM sort_rows WHERE IDBFORBES = ? ORDER BY %1")
                                                .arg(QLatin1String(orderBy)),
                                  {Key}))
                << orderBy << (otherHerds ? " among other herds' rows" : "");
        }
    }
    run("DROP TABLE sort_rows");
}

// Rows read once stay usable only while the table can hold nothing else: any change by the
// connection itself (even one it took back), a commit of another connection, a table made
// again, or a read inside a transaction that could still be undone makes them stale.
TEST_F(EventUpdateTest, StagingRowsReadOnceAreCurrentOnlyWhileNothingCouldHaveChangedThem)
{
    sqlite3 *db = SqliteDb::handle(common());
    const auto run = [](sqlite3 *on, const char *sql) {
        ASSERT_EQ(sqlite3_exec(on, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(sqlite3_db_filename(db, "main"), &other), SQLITE_OK);
    struct Case {
        const char *name;
        std::function<void()> before, after; // around the read
        bool current;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, [] {}, true},
        {"a read of the table meanwhile", [] {}, [&] { run(db, "SELECT COUNT(*) FROM cur_rows"); }, true},
        {"a row added", [] {}, [&] { run(db, "INSERT INTO cur_rows VALUES (7123456, 9)"); }, false},
        {"a row changed and changed back",
         [] {},
         [&] {
             run(db, "UPDATE cur_rows SET N = 5 WHERE N = 1");
             run(db, "UPDATE cur_rows SET N = 1 WHERE N = 5");
         },
         false},
        {"a row deleted and taken back",
         [] {},
         [&] {
             run(db, "BEGIN");
             run(db, "DELETE FROM cur_rows WHERE N = 1");
             run(db, "ROLLBACK");
         },
         false},
        {"another connection's commit", [] {}, [&] { run(other, "UPDATE cur_rows SET N = 5 WHERE N = 1"); }, false},
        {"the table made again",
         [] {},
         [&] {
             run(db, "DROP TABLE cur_rows");
             run(db, "CREATE TABLE cur_rows (IDBFORBES INTEGER, N INTEGER)");
         },
         false},
        {"read inside a transaction", [&] { run(db, "BEGIN"); }, [&] { run(db, "COMMIT"); }, false},
    };
    for (const Case &c : cases) {
        run(db, "DROP TABLE IF EXISTS cur_rows");
        run(db, "CREATE TABLE cur_rows (IDBFORBES INTEGER, N INTEGER)");
        run(db, "INSERT INTO cur_rows VALUES (7123456, 1), (7123456, 2)");
        static const char *const columns[] = {"N"};
        EventUpdateRows::TStagingRead read;
        c.before();
        ASSERT_TRUE(read.Read(common(), QStringLiteral("cur_rows"), Key, columns, {0})) << c.name;
        c.after();
        EXPECT_EQ(read.Current(), c.current) << c.name;
        EXPECT_EQ(read.Rows().size(), 2u) << c.name;
    }
    sqlite3_close(other);
    run(db, "DROP TABLE IF EXISTS cur_rows");
}

// The service pass takes the events as the event pass read them only while the staging
// table is unchanged; otherwise it reads the table again.
TEST_F(EventUpdateTest, TheServicePassReadsTheEventsAgainWhenTheyChangedAfterTheEventPass)
{
    for (const bool changed : {false, true}) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indinsbetdr");
        exec("DELETE FROM dv_indhaend");
        clearStaging();
        addCow(1);
        addCow(2);
        event(2, "2025-03-02", 1, {{"KDRAS2TJ", 1}});
        event(1, "2025-03-01", 1, {{"KDRAS2TJ", 1}});
        event(1, "2025-03-20", 0, {{"KDDRSTAT", 2}});
        events->UpdateEvents();
        if (changed) {
            SqliteDb::exec(common(), "UPDATE dv_b86050 SET KDHAETYP = 3 WHERE DAHAE = '2025-03-01'");
            stage("dv_b86050", 2, {{"IDKOEN", 2}, {"DAHAE", "2025-03-25"}, {"KDHAETYP", 1}, {"KDDRSTAT", 0}});
        }
        events->SaveServiceEvents();
        QStringList expected{cow(1) + "|2025-03-01|" + (changed ? "3" : "1"), cow(2) + "|2025-03-02|1",
                             cow(1) + "|2025-03-20|0"};
        if (changed)
            expected << cow(2) + "|2025-03-25|1";
        EXPECT_EQ(rows("SELECT IDFODID, DAHAEND, KDHAETYP FROM dv_indinsbetdr ORDER BY rowid"), expected)
            << (changed ? "changed" : "unchanged");
    }
}

} // namespace

namespace {

// The calf pass takes the calvings as the first calving pass read them only while the
// staging table is unchanged; otherwise it reads the table again. Either way the first
// pass takes each cow's newest calving.
TEST_F(EventUpdateTest, TheCalfPassReadsTheCalvingsAgainWhenTheyChangedAfterTheFirstCalvingPass)
{
    for (const bool changed : {false, true}) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indkalv");
        exec("DELETE FROM dv_indhaend");
        clearStaging();
        addCow(1, {{"DAKALV", "2024-01-01"}});
        addCow(2, {{"DAKALV", "2024-01-01"}});
        calving(1, "2025-03-01", {{"IDKOERA", 41}});
        calving(1, "2025-03-01", {{"IDKOERA", 40}});
        calving(2, "2025-02-01", {{"IDKOERA", 50}});
        calving(2, "2025-04-01", {{"IDKOERA", 51}});
        events->UpdateCalvings();
        if (changed) {
            SqliteDb::exec(common(), "UPDATE dv_b86003 SET IDKOERA = 45 WHERE IDKOERA = 41");
            calving(2, "2025-05-01", {{"IDKOERA", 52}});
        }
        events->SaveCalvingEvents();
        EXPECT_EQ(rows("SELECT DAKALV FROM dv_indakt ORDER BY IDFODID"), (QStringList{"2025-03-01", "2025-04-01"}));
        QStringList expected{cow(2) + "|2025-02-01|1|50", cow(1) + "|2025-03-01|1|40",
                             cow(1) + "|2025-03-01|2|" + (changed ? "45" : "41"), cow(2) + "|2025-04-01|1|51"};
        if (changed)
            expected << cow(2) + "|2025-05-01|1|52";
        EXPECT_EQ(rows("SELECT IDFODID, DAHAEND, IDKALVNR, IDKOERA FROM dv_indkalv ORDER BY rowid"), expected)
            << (changed ? "changed" : "unchanged");
    }
}

} // namespace

namespace {

// The triggers read once for a pass answer as the database's own look-up does: a trigger
// of the database or a temporary one, on the table by its name under NOCASE, and any at all.
TEST_F(EventUpdateTest, TriggersReadOnceForAPassAnswerAsTheDatabaseDoes)
{
    exec("CREATE TABLE scratch_a (K INTEGER, B INTEGER)");
    exec("CREATE TABLE scratch_b (K INTEGER, B INTEGER)");
    struct Case {
        const char *name;
        const char *trigger; // none for no trigger
    };
    const Case cases[] = {
        {"no trigger", nullptr},
        {"on the table", "CREATE TRIGGER scratch_t AFTER UPDATE ON scratch_a BEGIN SELECT 1; END"},
        {"on the table by another case", "CREATE TRIGGER scratch_t AFTER UPDATE ON SCRATCH_A BEGIN SELECT 1; END"},
        {"a temporary one", "CREATE TEMP TRIGGER scratch_t AFTER INSERT ON scratch_a BEGIN SELECT 1; END"},
        {"on another table", "CREATE TRIGGER scratch_t AFTER UPDATE ON scratch_b BEGIN SELECT 1; END"},
    };
    for (const Case &c : cases) {
        if (c.trigger)
            exec(c.trigger);
        const EventUpdateRows::TTriggers triggers(herd());
        EXPECT_EQ(triggers.None(), EventUpdateRows::NoTriggers(herd())) << c.name;
        for (const char *table : {"scratch_a", "Scratch_A", "scratch_b", "scratch_c"})
            EXPECT_EQ(EventUpdateRows::SingleStatementUndone(herd(), table, {"B"}, &triggers),
                      EventUpdateRows::SingleStatementUndone(herd(), table, {"B"}))
                << c.name << ' ' << table;
        EXPECT_EQ(triggers.On("scratch_a"), c.trigger && std::strstr(c.trigger, "scratch_b") == nullptr) << c.name;
        if (c.trigger)
            exec(std::strstr(c.trigger, "TEMP") ? "DROP TRIGGER temp.scratch_t" : "DROP TRIGGER scratch_t");
    }
    exec("DROP TABLE scratch_a");
    exec("DROP TABLE scratch_b");
}

// The service pass knows the rows of an animal in the herd without looking them up, by the
// animals the calving pass found in the herd, only while they still are: a cow that has
// left keeps her service rows, which the service pass must find and update, also when she
// left between the passes or her coming back was undone between them.
TEST_F(EventUpdateTest, TheServicePassTakesTheCalvingPassesAnimalsInTheHerdOnlyWhileTheyStillAre)
{
    struct Case {
        const char *name;
        const char *leftBefore;                     // the cow's DAUTG before the passes
        std::function<void()> beforeCalvings, between;
    };
    const Case cases[] = {
        {"she had left before", "2025-06-01", [] {}, [] {}},
        {"she is in the herd", nullptr, [] {}, [] {}},
        {"she leaves between the passes",
         nullptr,
         [] {},
         [this] { exec("UPDATE dv_indakt SET DAUTG = '2025-06-01' WHERE IDFODID = ?", {cow(1)}); }},
        {"her coming back is undone between the passes",
         "2025-06-01",
         [this] {
             exec("SAVEPOINT back");
             exec("UPDATE dv_indakt SET DAUTG = NULL WHERE IDFODID = ?", {cow(1)});
         },
         [this] {
             exec("ROLLBACK TO back");
             exec("RELEASE back");
         }},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM dv_indakt");
        exec("DELETE FROM dv_indinsbetdr");
        exec("DELETE FROM dv_indkalv");
        exec("DELETE FROM dv_indhaend");
        clearStaging();
        addCow(1, c.leftBefore ? QVariantMap{{"DAUTG", c.leftBefore}} : QVariantMap{});
        addCow(2);
        exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP, KDDRSTAT, FIDTJCENT, FKDTJUR, KDFORST) "
             "VALUES (?, '2025-03-01', 1, 0, 0, 0, 0, 'X')",
             {cow(1)});
        calving(2, "2025-02-01");
        event(1, "2025-03-01", 1, {{"KDFORST", "F"}});
        exec("BEGIN");
        c.beforeCalvings();
        events->SaveCalvingEvents();
        c.between();
        events->SaveServiceEvents();
        exec("COMMIT");
        EXPECT_EQ(rows("SELECT IDFODID, DAHAEND, KDHAETYP, KDFORST FROM dv_indinsbetdr"),
                  QStringList{cow(1) + "|2025-03-01|1|F"})
            << c.name;
    }
}

} // namespace
