// Animal changes held in the kept rows and written once: reads give them, the animal's
// next post writes them with its own, the rest go in one write at the end, and a write of
// the table past them stops the run.
#include "DravellTestSupport.h"
#include "UpdateRunTestSupport.h"

#include "AnimalUpdate.h"
#include "Errors.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "UpdateRun.h"
#include "YnkBer.h"

#include <QDir>

#include <sqlite3.h>

#include <limits>
#include <map>
#include <random>

using namespace Dravell;

namespace {

// The UPDATEs of the animal table run on the connection while it lives, with their values.
class TAnimalUpdates {
public:
    explicit TAnimalUpdates(const QSqlDatabase &herd) : m_handle(SqliteDb::handle(herd))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &TAnimalUpdates::onStatement, this);
    }
    ~TAnimalUpdates() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    TAnimalUpdates(const TAnimalUpdates &) = delete;
    TAnimalUpdates &operator=(const TAnimalUpdates &) = delete;

    const QStringList &statements() const { return m_statements; }
    // The animal an UPDATE ... WHERE IDFODID = '...' writes.
    static QString animalOf(const QString &statement) { return statement.section(u'\'', -2, -2); }

private:
    static int onStatement(unsigned, void *self, void *statement, void *)
    {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        const QString text = QString::fromUtf8(sql);
        sqlite3_free(sql);
        if (text.startsWith(QLatin1String("UPDATE dv_indakt")))
            static_cast<TAnimalUpdates *>(self)->m_statements << text;
        return 0;
    }
    sqlite3 *m_handle;
    QStringList m_statements;
};

class HeldAnimalsTest : public DravellHerdFixture {
protected:
    static constexpr int Key = 7123456;

    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, ANLAKT, VIKGMJK, DAKALV, KDAMKO, FBETJUR) VALUES "
             "('071234560011202', 11, 2, 25.5, '2025-03-01', 0, 'ABC'), "
             "('071234560012202', 12, NULL, NULL, NULL, 1, NULL), "
             "('071234560013202', 13, 4, 30, '2024-11-30', NULL, ''), "
             "('071234560014202', 14, 1, 12.25, '2025-01-31', 1, 'X')");
    }
    static QString id(int number) { return QStringLiteral("0712345600%1").arg(number) + QStringLiteral("202"); }
    // The animals' columns with their storage classes, by rowid.
    QStringList table()
    {
        return rows("SELECT rowid, IDFODID, IDBONR, typeof(ANLAKT), quote(ANLAKT), typeof(VIKGMJK), quote(VIKGMJK), "
                    "typeof(DAKALV), quote(DAKALV), typeof(KDAMKO), quote(KDAMKO), typeof(FBETJUR), quote(FBETJUR) "
                    "FROM dv_indakt ORDER BY rowid");
    }
    // A read's values with their types, as code that uses them sees them.
    static QString seen(const TAnimalRow &animal)
    {
        QStringList out;
        for (const char *column : {"IDBONR", "ANLAKT", "VIKGMJK", "DAKALV", "KDAMKO", "FBETJUR"}) {
            const QVariant v = animal.value(QLatin1String(column));
            out << QStringLiteral("%1:%2:%3").arg(QLatin1String(v.metaType().name() ? v.metaType().name() : "none"),
                                                 v.isNull() ? QStringLiteral("null") : v.toString())
                       .arg(column);
        }
        return out.join(u' ');
    }
    int changes() { return sqlite3_total_changes(SqliteDb::handle(herd())); }
};

// Each seed plays a summary pass (a change of each of some animals, twice for some) and
// a walk (a change of some of them, often back to what the table holds) once posting at
// once and once holding the summary's changes. Every read and the final table must be
// the same, with no more writes. The values cover each column's storage: whole numbers
// over reals, texts that SQLite takes for numbers, dates over their text, empty values.
// (Not a null QString over an empty text: a post takes the two for the same value and
// writes nothing, though the null would be stored as NULL. The passes set no such value.)
TEST_F(HeldAnimalsTest, HeldChangesReadAndEndAsChangesPostedAtOnce)
{
    const std::vector<std::pair<const char *, std::vector<QVariant>>> pool{
        {"ANLAKT", {2, 3, qlonglong(2), 2.0, 2.5, QVariant(), QStringLiteral("7"), QStringLiteral("x"), 4}},
        {"VIKGMJK", {25.5, 26.0, 25, 30, QVariant(), QStringLiteral("12"), QStringLiteral("y"), 12.25,
                     std::numeric_limits<double>::quiet_NaN()}},
        {"DAKALV", {QDate(2025, 3, 1), QDate(2025, 3, 2), QStringLiteral("2025-03-01"), QVariant(), QVariant(QDate()),
                    QDate(2024, 11, 30)}},
        {"KDAMKO", {0, 1, true, false, QVariant(), 1.0}},
        {"FBETJUR", {QStringLiteral("ABC"), QStringLiteral(""), 12, QStringLiteral("X"), 3.5}},
    };
    const QStringList before = table();
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        QStringList reads[2], ends[2];
        int writes[2] = {0, 0};
        for (const bool hold : {false, true}) {
            std::mt19937 random(seed);
            const auto below = [&random](int n) { return int(random() % unsigned(n)); };
            exec("BEGIN");
            const int start = changes();
            TAnimalUpdate animals(*globals, herd(), common(), Key);
            animals.KeepRows(true);
            animals.KeepAnimals({id(11), id(12), id(13), id(14)});
            const auto change = [&](TAnimalRow &animal, const TAnimalRow &read) {
                for (int n = 1 + below(3); n > 0; --n) {
                    const auto &[column, values] = pool[size_t(below(int(pool.size())))];
                    // A third of the changes put back what the animal had when first read.
                    const QVariant value = below(3) == 0 ? read.value(QLatin1String(column))
                                                         : values[size_t(below(int(values.size())))];
                    animal.set(QLatin1String(column), value);
                }
            };
            std::vector<TAnimalRow> first;
            for (int number = 11; number <= 14; ++number)
                first.push_back(animals.ReadAnimal(id(number)));
            // The summary pass: some animals twice, as duplicate rows give them.
            for (int number = 11; number <= 14; ++number)
                for (int pass = below(3) == 0 ? 2 : 1; pass > 0; --pass) {
                    TAnimalRow animal = animals.ReadAnimal(id(number));
                    if (below(5) > 0)
                        change(animal, first[size_t(number - 11)]);
                    hold ? animals.Hold(animal) : animals.Post(animal);
                    reads[hold] << seen(animals.ReadAnimal(id(number)));
                }
            // The walk, in another order, of some of the animals.
            for (const int number : {13, 11, 14, 12}) {
                if (below(4) == 0)
                    continue;
                TAnimalRow animal = animals.ReadAnimal(id(number));
                change(animal, first[size_t(number - 11)]);
                animals.Post(animal);
                reads[hold] << seen(animals.ReadAnimal(id(number)));
            }
            animals.PostHeld();
            for (int number = 11; number <= 14; ++number)
                reads[hold] << seen(animals.ReadAnimal(id(number)));
            writes[hold] = changes() - start;
            ends[hold] = table();
            // What the kept rows give is what the table holds.
            TAnimalUpdate fresh(*globals, herd(), common(), Key);
            for (int number = 11; number <= 14; ++number)
                EXPECT_EQ(seen(animals.ReadAnimal(id(number))), seen(fresh.ReadAnimal(id(number)))) << number;
            exec("ROLLBACK");
            ASSERT_EQ(table(), before);
        }
        EXPECT_EQ(reads[1].join(u'\n').toStdString(), reads[0].join(u'\n').toStdString());
        EXPECT_EQ(ends[1].join(u'\n').toStdString(), ends[0].join(u'\n').toStdString());
        EXPECT_LE(writes[1], writes[0]);
    }
}

TEST_F(HeldAnimalsTest, AHeldAnimalIsWrittenOnceByItsNextPostOrAtTheEndInTheOrderHeld)
{
    const TAnimalUpdates updates(herd());
    const QStringList before = table();
    {
        TAnimalUpdate animals(*globals, herd(), common(), Key);
        animals.KeepRows(true);
        for (const int number : {14, 11, 13}) {
            TAnimalRow animal = animals.ReadAnimal(id(number));
            animal.set("VIKGMJK", 31.5);
            animal.set("ANLAKT", 3);
            animals.Hold(animal);
        }
        // Nothing written yet; a read gives the held values as the table will store them.
        EXPECT_EQ(table(), before);
        const TAnimalRow held = animals.ReadAnimal(id(11));
        EXPECT_EQ(held.value("ANLAKT").typeId(), QMetaType::LongLong);
        EXPECT_EQ(held.value("VIKGMJK").toDouble(), 31.5);

        // The walk puts one animal's values back: it is not written at all.
        TAnimalRow back = animals.ReadAnimal(id(13));
        back.set("VIKGMJK", 30);
        back.set("ANLAKT", 4);
        animals.Post(back);
        EXPECT_TRUE(updates.statements().isEmpty());
        EXPECT_EQ(seen(animals.ReadAnimal(id(13))), seen(TAnimalUpdate(*globals, herd(), common(), Key).ReadAnimal(id(13))));
        // Another's walk writes its own change with the held one, in one statement.
        TAnimalRow walked = animals.ReadAnimal(id(11));
        walked.set("VIKGMJK", 28.0);
        animals.Post(walked);
        ASSERT_EQ(updates.statements().size(), 1);
        EXPECT_EQ(TAnimalUpdates::animalOf(updates.statements()[0]), id(11));
        EXPECT_EQ(updates.statements()[0].section(QLatin1String(" WHERE"), 0, 0),
                  QStringLiteral("UPDATE dv_indakt SET ANLAKT = 3, VIKGMJK = 28.0"));
        // The rest at the end; a second end writes nothing more.
        animals.PostHeld();
        animals.PostHeld();
    }
    const QStringList written = updates.statements();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(TAnimalUpdates::animalOf(written[1]), id(14));
    EXPECT_EQ(rows("SELECT IDBONR, ANLAKT, VIKGMJK FROM dv_indakt ORDER BY rowid"),
              (QStringList{"11|3|28", "12|NULL|NULL", "13|4|30", "14|3|31.5"}));
}

TEST_F(HeldAnimalsTest, AWriteOfTheTablePastHeldChangesStopsEveryLaterCallButOnlyThen)
{
    TAnimalUpdate animals(*globals, herd(), common(), Key);
    animals.KeepRows(true);
    // Nothing held: the kept rows let go, and the next read gives the table's value.
    EXPECT_EQ(animals.ReadAnimal(id(11)).intValue("ANLAKT"), 2);
    exec("UPDATE dv_indakt SET ANLAKT = 5 WHERE IDFODID = ?", {id(11)});
    EXPECT_EQ(animals.ReadAnimal(id(11)).intValue("ANLAKT"), 5);

    TAnimalRow animal = animals.ReadAnimal(id(12));
    animal.set("ANLAKT", 3);
    animals.Hold(animal);
    exec("UPDATE dv_indakt SET IDBONR = 99 WHERE IDFODID = ?", {id(14)});
    EXPECT_THROW(animals.ReadAnimal(id(12)), DbError);
    EXPECT_THROW(animals.KeepAnimals({id(13)}), DbError);
    EXPECT_THROW(animals.Post(animal), DbError);
    EXPECT_THROW(animals.Hold(animal), DbError);
    EXPECT_THROW(animals.PostHeld(), DbError);
    EXPECT_EQ(rows("SELECT ANLAKT FROM dv_indakt WHERE IDFODID = ?", {id(12)}), QStringList{"NULL"});

    // Nothing held survives the kept rows.
    animals.KeepRows(false);
    animals.KeepRows(true);
    animals.PostHeld();
    EXPECT_TRUE(animals.ReadAnimal(id(12)).value("ANLAKT").isNull());
}

class HeldRunTest : public UpdateRunFixture {};

// Cow 12's test record gives another yield than her summary row: the run writes her once.
// Cow 15 has no record and no register row: her summary's changes go in at the end of the
// test-day pass. Cow 16's record puts back what the herd holds: the summary changed
// nothing else of hers, so she is not written.
TEST_F(HeldRunTest, EachAnimalOfTheSummaryAndTheTestRecordsIsWrittenOnce)
{
    exec("UPDATE dv_indakt SET DAKALV = '2025-09-01', ANLAKT = 3, KDAMKO = 0, VIKGMJK = 20, PCPROT = 3.4, "
         "PCFETT = 4.1, VIKGMJKMAL = 20");
    for (const int number : {15, 16})
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT, KDUD, KDAMKO, VIKGMJK, "
             "VIKGECM, PCPROT, PCFETT, VIKGMJKMAL, KDDRTILL) "
             "SELECT ?, ?, 0, DAFOED, DAKALV, ANLAKT, KDHKAT, KDUD, 0, 20, ?, 3.4, 4.1, 20, 0 FROM dv_indakt "
             "WHERE IDFODID = '071234560012202'",
             {QStringLiteral("0712345600%1").arg(number) + QStringLiteral("202"), number, EcmKg(20, 4.1, 3.4)});
    stageTests();
    for (const int number : {12, 15, 16})
        stageSummary(number, {{"VIKGMJS", number == 16 ? 20.0 : 30.0}, {"KDDIVMASS", 0}});
    stageRegister(12);
    stageRegister(16);
    for (const auto &[number, milk] : {std::pair{12, 28.0}, std::pair{16, 20.0}})
        stage(QStringLiteral("dv_b86002"), {{"IDFOR", 7}, {"IDBES", 123456}, {"IDONR", number}, {"IDFAAR", 20},
                                            {"KDKOEN", 2}, {"IDBONR", number}, {"IDPNR", 202503}, {"KDAVKAST", 1},
                                            {"VIKGMJ", milk}, {"PCPROT", 3.4}, {"PCFETT", 4.1}, {"KDDIVMAS", 0}});

    const TAnimalUpdates updates(herd());
    TUpdateRun run(*globals, herd(), common());
    run.PrintList = [](QWidget *) {};
    const bool done = run.Execute();
    std::map<std::string, int> yieldWrites;
    for (const QString &statement : updates.statements())
        if (statement.contains(QLatin1String("VIKGMJK")))
            ++yieldWrites[TAnimalUpdates::animalOf(statement).toStdString()];
    ASSERT_TRUE(done);
    EXPECT_EQ(yieldWrites, (std::map<std::string, int>{{"071234560012202", 1}, {"071234560015202", 1}}));
    EXPECT_EQ(rows("SELECT IDFODID, VIKGMJK FROM dv_indakt ORDER BY rowid"),
              (QStringList{"071234560012202|28", "071234560015202|30", "071234560016202|20"}));
}

// A failure after the summary pass held its changes leaves the herd as it was: an udder
// class that is no number in the test-day pass, or a statement beside the passes that
// writes an animal's row (here a trigger of the test days), which would otherwise lose
// what is held.
TEST_F(HeldRunTest, AFailureWhileChangesAreHeldLeavesTheHerdAsItWas)
{
    stageTests();
    stageSummary(12); // known: her changes are held
    stageSummary(14); // new: written at once
    stageRegister(12);
    const QStringList before = herdDump();
    const auto failedRun = [&](const char *logged) {
        Host::Services *previous = Host::SetServices(globals.get());
        TUpdateRun run(*globals, herd(), common());
        run.PrintList = [](QWidget *) {};
        EXPECT_FALSE(run.Execute());
        Host::SetServices(previous);
        EXPECT_EQ(herdDump(), before);
        const QString log = QString::fromUtf8(TestSupport::readFile(QDir(globals->GetDataPath()).filePath("fel.log")));
        EXPECT_TRUE(log.contains(QString::fromUtf8(logged))) << log.toStdString();
    };
    stage(QStringLiteral("dv_b86002"), {{"IDFOR", 7}, {"IDBES", 123456}, {"IDONR", 12}, {"IDFAAR", 20}, {"KDKOEN", 2},
                                        {"IDBONR", 12}, {"IDPNR", 202503}, {"KDAVKAST", 1}, {"VIKGMJ", 28.0},
                                        {"KDJUVKL", "x"}});
    failedRun("'x' är inte ett giltigt heltal");
    SqliteDb::exec(common(), QStringLiteral("UPDATE dv_b86002 SET KDJUVKL = '2'"));
    exec("CREATE TEMP TRIGGER touch AFTER INSERT ON dv_indpmfod BEGIN "
         "UPDATE dv_indakt SET KDUD = KDUD WHERE IDFODID = NEW.IDFODID; END");
    failedRun("Djurtabellen skrevs av en annan sats");
    exec("DROP TRIGGER touch");

    TUpdateRun run(*globals, herd(), common());
    run.PrintList = [](QWidget *) {};
    ASSERT_TRUE(run.Execute());
    // Cow 14, without a register category, is removed at the end of the run.
    EXPECT_EQ(rows("SELECT IDFODID, DAKALV, ANLAKT, VIKGMJK FROM dv_indakt"),
              QStringList{"071234560012202|2025-09-01|3|28"});
}

} // namespace
