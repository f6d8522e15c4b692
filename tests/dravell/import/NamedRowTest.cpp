// Rows of named values held by position: they answer as the QVariantMap they replace, and
// the animals a run keeps read as the table gives them.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"
#include "AnimalValues.h"
#include "Errors.h"
#include "GlobalsSql.h"
#include "NamedRow.h"
#include "SqliteDb.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Dravell;

namespace {

// Every answer of the row against the map built by the same steps.
void ExpectSameAsMap(const TNamedRow &row, const QVariantMap &map)
{
    EXPECT_EQ(row.keys(), map.keys());
    EXPECT_EQ(row.size(), map.size());
    EXPECT_EQ(row.toMap(), map);
    QStringList walked;
    for (auto it = row.begin(); it != row.end(); ++it) {
        walked << it.key();
        EXPECT_EQ(*it, map.value(it.key())) << it.key().toStdString();
        EXPECT_EQ(it->typeId(), map.value(it.key()).typeId()) << it.key().toStdString();
    }
    EXPECT_EQ(walked, map.keys());
    for (const char *name : {"A", "B", "C", "Z", "a"}) {
        EXPECT_EQ(row.contains(name), map.contains(name)) << name;
        EXPECT_EQ(row.value(name), map.value(name)) << name;
        EXPECT_EQ(row.value(name).isValid(), map.value(name).isValid()) << name;
    }
}

TEST(NamedRowTest, AnswersAsTheMapBuiltTheSameWay)
{
    // Built from a brace list, a name given twice, then changed, added to and emptied.
    TNamedRow row = {{"C", 3}, {"A", "x"}, {"C", 4}};
    QVariantMap map = {{"C", 3}, {"A", "x"}, {"C", 4}};
    ExpectSameAsMap(row, map);
    row.insert("B", QVariant());
    map.insert("B", QVariant());
    row.insert("A", 2.5);
    map.insert("A", 2.5);
    ExpectSameAsMap(row, map);
    row.remove("C");
    map.remove("C");
    ExpectSameAsMap(row, map);

    // Assignment from a brace list starts over; a copy is not changed by the original.
    const TNamedRow copy = row;
    row = {{"Z", 1}};
    ExpectSameAsMap(row, QVariantMap{{"Z", 1}});
    ExpectSameAsMap(copy, map);
    ExpectSameAsMap(TNamedRow(map), map);
    ExpectSameAsMap(TNamedRow(), QVariantMap());

    // The rest of a map's ways: subscript (adding an empty value), take, find, clear.
    TNamedRow more = {{"B", 1}};
    QVariantMap same = {{"B", 1}};
    more["A"] = 7;
    same["A"] = 7;
    EXPECT_FALSE(more["C"].isValid());
    EXPECT_FALSE(same["C"].isValid());
    EXPECT_EQ(std::as_const(more)["Z"], QVariant());
    ExpectSameAsMap(more, same);
    EXPECT_EQ(more.take("B"), same.take("B"));
    ExpectSameAsMap(more, same);
    EXPECT_TRUE(more == same);
    EXPECT_EQ(more.values(), same.values());
    EXPECT_EQ(more.constFind("C").key(), QStringLiteral("C"));
    EXPECT_TRUE(more.constFind("B") == more.constEnd());
    more.clear();
    ExpectSameAsMap(more, QVariantMap());
}

TEST(NamedRowTest, RowsOfOneIndexKeepTheirOwnValuesWhenTheIndexGrows)
{
    const auto index = std::make_shared<TColumnIndex>(QStringList{"B", "A", "B"});
    TNamedRow first(index);
    first.setAt(1, 1);
    first.setAt(2, 2); // the last B
    TNamedRow second(index);
    second.insert("A", 10);
    second.insert("NEW", 11); // a name the index lacked
    EXPECT_EQ(index->size(), 4);
    ExpectSameAsMap(first, QVariantMap{{"A", 1}, {"B", 2}});
    ExpectSameAsMap(second, QVariantMap{{"A", 10}, {"NEW", 11}});

    // A copy shares the values until one of them is set.
    TNamedRow copy = first;
    EXPECT_TRUE(copy.isSharedWith(first));
    copy.insert("A", 5);
    EXPECT_FALSE(copy.isSharedWith(first));
    EXPECT_EQ(first.value("A"), 1);
}

TEST(NamedRowTest, ARowOfAReadAndItsCopiesEachAnswerAsTheirOwnMap)
{
    // A read's row, then sets, removals and a subscript, each also on the map; a copy
    // taken before every step must keep what it held, and the read's row all of it.
    const auto index = std::make_shared<TColumnIndex>(QStringList{"A", "B", "C"});
    const TNamedRow read(index, std::vector<QVariant>{1, QStringLiteral("x"), QVariant()});
    const QVariantMap readMap{{"A", 1}, {"B", "x"}, {"C", QVariant()}};
    TNamedRow row = read;
    QVariantMap map = readMap;
    struct Step {
        const char *name;
        QVariant value;
        bool remove;
    };
    const Step steps[] = {
        {"B", "y", false},         // a value of the read replaced
        {"A", {}, true},           // one taken away
        {"A", 2, false},           // and given again
        {"C", {}, true},           // an empty value taken away
        {"D", 4, false},           // a name the index lacked
        {"B", "x", false},         // back to what was read
        {"B", {}, true},           // a set value taken away
        {"C", QVariant(), false},  // an empty value given
    };
    std::vector<std::pair<TNamedRow, QVariantMap>> before;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        before.emplace_back(row, map);
        if (step.remove) {
            row.remove(step.name);
            map.remove(step.name);
        } else {
            row.insert(step.name, step.value);
            map.insert(step.name, step.value);
        }
        ExpectSameAsMap(row, map);
    }
    row["A"] = 9;
    map["A"] = 9;
    ExpectSameAsMap(row, map);
    for (const auto &[copy, itsMap] : before)
        ExpectSameAsMap(copy, itsMap);
    ExpectSameAsMap(read, readMap);

    // Only the positions set or taken away since the read count as set, in both rows.
    EXPECT_TRUE(row.sameOrigin(read));
    std::vector<int> set;
    row.appendSetPositions(set);
    EXPECT_EQ(set, (std::vector<int>{1, 0, 2, 3}));
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(row.wasSet(p)) << p;
    set.clear();
    read.appendSetPositions(set);
    before.at(1).first.appendSetPositions(set); // B set, on a copy
    EXPECT_EQ(set, std::vector<int>{1});
    EXPECT_FALSE(read.wasSet(1));

    // A read whose columns repeat a name gives it the last value, as a map would; a read
    // of fewer values than names lacks the rest, one of more ignores what has no name.
    const auto repeats = std::make_shared<TColumnIndex>(QStringList{"B", "A", "B"});
    ExpectSameAsMap(TNamedRow(repeats, std::vector<QVariant>{1, 2, 3}), QVariantMap{{"A", 2}, {"B", 3}});
    ExpectSameAsMap(TNamedRow(index, std::vector<QVariant>{1}), QVariantMap{{"A", 1}});
    ExpectSameAsMap(TNamedRow(index, std::vector<QVariant>{1, 2, 3, 4, 5}),
                    QVariantMap{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
}

class KeptAnimalsTest : public DravellHerdFixture {
protected:
    static constexpr int Key = 7123456;
    static inline const QString Cow = QStringLiteral("071234560012202");
    static inline const QString Other = QStringLiteral("071234560013202");
};

TEST(NamedRowTest, AColumnFindsItsPlaceInEveryIndexAsItsNameDoes)
{
    // Three indexes looked up in turn (more than the column keeps), one that gains the
    // name later, a copy that grows apart from its original, and rows built by hand.
    auto staging = std::make_shared<TColumnIndex>(QStringList{"IDONR", "LAKTNR", "DAINK"});
    auto animal = std::make_shared<TColumnIndex>(QStringList{"IDFODID", "DAINK", "ANLAKT"});
    auto later = std::make_shared<TColumnIndex>(QStringList{"IDFODID"});
    const TColumn &purchase = "DAINK"_col;
    EXPECT_EQ(&purchase, &"DAINK"_col);
    EXPECT_EQ(purchase.name(), QStringLiteral("DAINK"));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(purchase.position(*staging), 2);
        EXPECT_EQ(purchase.position(*animal), 1);
        EXPECT_EQ(purchase.position(*later), round == 0 ? -1 : 4);
        if (round == 0) {
            later->add(QStringLiteral("A"));
            later->add(QStringLiteral("B"));
            later->add(QStringLiteral("C"));
            later->add(QStringLiteral("DAINK"));
        }
    }
    TColumnIndex copy(*animal);
    copy.add(QStringLiteral("KDMAN"));
    animal->add(QStringLiteral("X"));
    animal->add(QStringLiteral("KDMAN"));
    EXPECT_EQ("KDMAN"_col.position(*animal), 4);
    EXPECT_EQ("KDMAN"_col.position(copy), 3);
    EXPECT_EQ("KDMAN"_col.position(*animal), 4);
    TColumnIndex assigned;
    assigned = *staging;
    assigned.add(QStringLiteral("KDMAN"));
    EXPECT_EQ("KDMAN"_col.position(assigned), 3);
    EXPECT_EQ("KDMAN"_col.position(copy), 3);

    for (int i = 0; i < 3; ++i) {
        TNamedRow row{{"B", i}, {"DAINK", QStringLiteral("2025-01-0%1").arg(i + 1)}};
        row.insert("KDMAN"_col, i * 10);
        EXPECT_EQ(row.value("DAINK"_col), row.value(QStringLiteral("DAINK")));
        EXPECT_EQ(row.value("KDMAN"_col).toInt(), i * 10);
        EXPECT_EQ(row.keys(), (QStringList{"B", "DAINK", "KDMAN"}));
        EXPECT_FALSE(row.value("NONE"_col).isValid());
    }
}

TEST_F(KeptAnimalsTest, TheIdentitiesReadAtOnceReachSqliteAsGiven)
{
    const QStringList ids{Cow, QStringLiteral("0712345600??202"), QString(), QStringLiteral("a\"b\\c"),
                          QStringLiteral("tab\there\nnew\x01end"), QStringLiteral("äö€"), QStringLiteral("[1,2]")};
    QStringList got;
    auto rows = GlobalsSql::Select(herd(), QStringLiteral("SELECT value FROM json_each(?) ORDER BY key"),
                                   {AnimalIdsJson(ids)});
    while (rows.next())
        got << rows.value(0).toString();
    EXPECT_EQ(got, ids);
    EXPECT_EQ(AnimalIdsJson({}), QStringLiteral("[]"));
}

TEST_F(KeptAnimalsTest, AnAnimalTheHerdLacksOrGainsReadsAsTheTableGivesIt)
{
    // Read one by one, or all at once beforehand.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        exec("DELETE FROM dv_indakt WHERE IDFODID <> ''");
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR) VALUES (?, 12)", {Cow});
        TAnimalUpdate kept(*globals, herd(), common(), Key);
        kept.KeepRows(true);
        if (atOnce)
            kept.KeepAnimals({Cow, Other, Cow, QString()});
        EXPECT_FALSE(kept.ReadAnimal(Cow).isNew);
        EXPECT_EQ(kept.ReadAnimal(Cow).intValue("IDBONR"), 12);
        EXPECT_TRUE(kept.ReadAnimal(Other).isNew);
        EXPECT_TRUE(kept.ReadAnimal(QString()).isNew);

        // Posted as new: the next read gives the row with the table's defaults.
        TAnimalRow added = kept.ReadAnimal(Other);
        added.set("IDFODID", Other);
        added.set("IDBONR", 13);
        kept.Post(added);
        TAnimalUpdate fresh(*globals, herd(), common(), Key);
        const TAnimalRow again = kept.ReadAnimal(Other);
        ASSERT_FALSE(again.isNew);
        EXPECT_EQ(again.values, fresh.ReadAnimal(Other).values);

        // An animal another statement adds is found, also when it was read as missing.
        const QString third = QStringLiteral("071234560014202");
        EXPECT_TRUE(kept.ReadAnimal(third).isNew);
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR) VALUES (?, 14)", {third});
        EXPECT_EQ(kept.ReadAnimal(third).intValue("IDBONR"), 14);
        // So is one removed.
        exec("DELETE FROM dv_indakt WHERE IDFODID = ?", {Cow});
        EXPECT_TRUE(kept.ReadAnimal(Cow).isNew);
    }
}

} // namespace

namespace {

TEST_F(KeptAnimalsTest, ColumnsNoPassNamesAreReadWhenAskedForAsTheRowWasRead)
{
    const QString third = QStringLiteral("071234560014202");
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, MEMO, VALFRIDV1, VFDATE1, VFBOOL1, VFFLOAT1, VFFLOAT2, PCNEFF) "
         "VALUES (?, 12, 'anteckning', 'gammal', '2025-01-02', 1, 2.5, 7, NULL)",
         {Cow});
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, VALFRIDV1) VALUES (?, 13, 'annan')", {Other});
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, MEMO) VALUES (?, 14, 'tredje')", {third});
    const auto wholeRead = [&](const QString &id) {
        TAnimalUpdate plain(*globals, herd(), common(), Key);
        return plain.ReadAnimal(id).values;
    };
    // Each column with the value, type and nullness a whole read gives.
    const auto expectAsWholeRead = [&](const TNamedRow &row, const TNamedRow &whole) {
        ASSERT_EQ(row.keys(), whole.keys());
        for (const QString &name : whole.keys()) {
            EXPECT_EQ(row.value(name), whole.value(name)) << name.toStdString();
            EXPECT_EQ(row.value(name).typeId(), whole.value(name).typeId()) << name.toStdString();
            EXPECT_EQ(row.value(name).isNull(), whole.value(name).isNull()) << name.toStdString();
        }
    };
    const TNamedRow cowAsRead = wholeRead(Cow), otherAsRead = wholeRead(Other), thirdAsRead = wholeRead(third);

    TAnimalUpdate kept(*globals, herd(), common(), Key);
    kept.KeepRows(true);
    kept.KeepAnimals({Cow, Other, third});
    // A named column first, then one left to the later read, then the whole row.
    const TAnimalRow cow = kept.ReadAnimal(Cow);
    EXPECT_EQ(cow.intValue("IDBONR"_col), 12);
    EXPECT_EQ(cow.value("VFFLOAT1").toDouble(), 2.5);
    expectAsWholeRead(cow.values, cowAsRead);
    expectAsWholeRead(kept.ReadAnimal(Cow).old, cowAsRead);

    // A post of a row of another read sets a column a kept row leaves to a later read:
    // the kept row's copies still give it as read, the next read as written.
    const TAnimalRow inFlight = kept.ReadAnimal(Other);
    TAnimalUpdate elsewhere(*globals, herd(), common(), Key);
    TAnimalRow other = elsewhere.ReadAnimal(Other);
    other.set("VALFRIDV1", QStringLiteral("ny"));
    kept.Post(other);
    EXPECT_EQ(rows("SELECT VALFRIDV1 FROM dv_indakt WHERE IDFODID = ?", {Other}), QStringList{"ny"});
    expectAsWholeRead(inFlight.values, otherAsRead);
    EXPECT_EQ(kept.ReadAnimal(Other).value("VALFRIDV1").toString(), QStringLiteral("ny"));

    // Rows still held when the rows stop being kept keep what was read.
    const TAnimalRow held = kept.ReadAnimal(third);
    kept.KeepRows(false);
    exec("UPDATE dv_indakt SET MEMO = 'ändrad'");
    expectAsWholeRead(held.values, thirdAsRead);

    // Another statement that writes the row before a left column is read makes the read
    // fail rather than give what the row did not hold when it was read.
    kept.KeepRows(true);
    kept.KeepAnimals({third});
    const TAnimalRow before = kept.ReadAnimal(third);
    exec("UPDATE dv_indakt SET MEMO = 'igen' WHERE IDFODID = ?", {third});
    EXPECT_EQ(before.intValue("IDBONR"_col), 14);
    EXPECT_THROW(before.value("MEMO"), DbError);
    EXPECT_EQ(kept.ReadAnimal(third).value("MEMO").toString(), QStringLiteral("igen"));
}

// The reads of the animal table run on the connection while it lives.
class TAnimalReads {
public:
    explicit TAnimalReads(const QSqlDatabase &herd) : m_handle(SqliteDb::handle(herd))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &TAnimalReads::onStatement, this);
    }
    ~TAnimalReads() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    TAnimalReads(const TAnimalReads &) = delete;
    TAnimalReads &operator=(const TAnimalReads &) = delete;
    QStringList statements;

private:
    static int onStatement(unsigned, void *self, void *statement, void *)
    {
        const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        if (text.contains(QLatin1String("FROM dv_indakt")))
            static_cast<TAnimalReads *>(self)->statements << text;
        return 0;
    }
    sqlite3 *m_handle;
};

TEST_F(KeptAnimalsTest, TheAnimalsReadAtOnceAreThoseAReadOfEachFindsByAPassOverTheTableOrByIdentity)
{
    // Identities that match only as the same text: a blank more, another case, a blob of
    // an asked identity's bytes.
    const QString third = QStringLiteral("071234560014202"), blobbed = QStringLiteral("071234560019202");
    const QString missing = QStringLiteral("071234560099202"), accented = QStringLiteral("ÄÖ-1");
    int number = 10;
    for (const QString &id : {Cow, Other, third, QStringLiteral("071234560015202 "), QStringLiteral("a071234560016202"),
                              accented})
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, MEMO, VIKGMJK) VALUES (?, ?, 'anteckning', 31.5)",
             {id, ++number});
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR) VALUES (CAST(? AS BLOB), 19)", {blobbed});

    const struct {
        const char *name;
        QStringList asked;
        bool pass; // whether the table is read in one pass
    } cases[] = {
        {"most of the table", {Cow, Other, third, QStringLiteral("071234560015202"), QStringLiteral("A071234560016202"),
                               accented, blobbed, missing, Cow, QString()}, true},
        {"few of the table", {Cow, blobbed, missing}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAnimalUpdate kept(*globals, herd(), common(), Key);
        kept.KeepRows(true);
        TAnimalReads reads(herd());
        kept.KeepAnimals(c.asked);
        ASSERT_FALSE(reads.statements.isEmpty());
        EXPECT_EQ(reads.statements.last().contains(QLatin1String("json_each")), !c.pass) << reads.statements.last().toStdString();
        for (const QString &id : c.asked) {
            if (id.isNull())
                continue;
            SCOPED_TRACE(id.toStdString());
            const qsizetype before = reads.statements.size();
            const TAnimalRow got = kept.ReadAnimal(id);
            // Every animal asked for was read, or found missing, at once.
            EXPECT_EQ(reads.statements.size(), before);
            TAnimalUpdate plain(*globals, herd(), common(), Key);
            const TAnimalRow alone = plain.ReadAnimal(id);
            EXPECT_EQ(got.isNew, alone.isNew);
            ASSERT_EQ(got.values.keys(), alone.values.keys());
            for (const QString &name : alone.values.keys()) {
                EXPECT_EQ(got.value(name), alone.value(name)) << name.toStdString();
                EXPECT_EQ(got.value(name).typeId(), alone.value(name).typeId()) << name.toStdString();
            }
        }
        EXPECT_FALSE(kept.ReadAnimal(Cow).isNew);
        EXPECT_TRUE(kept.ReadAnimal(blobbed).isNew);
        EXPECT_TRUE(kept.ReadAnimal(missing).isNew);
    }
}

TEST_F(KeptAnimalsTest, EveryPostWritesWhatChangedSinceTheLastOneAlsoBackToTheOldValue)
{
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR, ANLAKT, KDMAN) VALUES (?, 12, 2, 2)", {Cow});
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TAnimalUpdate update(*globals, herd(), common(), Key);
        update.KeepRows(keep);
        TAnimalRow a = update.ReadAnimal(Cow);
        a.set("ANLAKT", 3);
        update.Post(a);
        TAnimalRow copy = a; // a copy of the posted row, changed on its own
        a.set("ANLAKT", 2);
        a.set("KDMAN", 0);
        update.Post(a);
        EXPECT_EQ(rows("SELECT ANLAKT, KDMAN FROM dv_indakt"), QStringList{"2|0"});
        copy.set("IDBONR", 14);
        update.Post(copy);
        EXPECT_EQ(rows("SELECT IDBONR, ANLAKT, KDMAN FROM dv_indakt"), QStringList{"14|2|0"});
        exec("UPDATE dv_indakt SET IDBONR = 12, KDMAN = 2");
    }
}

} // namespace

namespace {

TEST_F(KeptAnimalsTest, APostWritesOnlyWhatTheColumnWouldStoreAnewAndKeepsWhatTheTableThenGives)
{
    // A value set over one the table holds, in columns of each declared type: the post
    // writes when the column would store something new, the table ends as a plain post
    // leaves it, and the kept row reads as the table does.
    struct Case {
        const char *column;
        const char *held; // as SQL
        QVariant set;
        bool writes;
    };
    const Case cases[] = {
        {"ANLAKT", "2", 2, false},
        {"ANLAKT", "2", 3, true},
        {"ANLAKT", "2", 2.0, false},
        {"ANLAKT", "2", 2.5, true},
        {"ANLAKT", "2", QVariant(), true},
        {"ANLAKT", "NULL", 0, true},
        {"VIKGMJK", "25.5", 25.5, false},
        {"VIKGMJK", "25.5", 26.0, true},
        {"VIKGMJK", "25.0", 25, false},
        {"VIKGMJK", "25", 25.0, false},
        {"VIKGMJK", "NULL", 3.0, true},
        {"VIKGMJK", "'x'", 3.0, true},
        {"VIKGMJK", "25.5", std::numeric_limits<double>::quiet_NaN(), true},
        {"ANLAKT", "2", std::numeric_limits<double>::quiet_NaN(), true},
        {"VIKGMJK", "25.5", std::numeric_limits<double>::infinity(), true},
        {"DAINK", "'2025-03-01'", D("2025-03-01"), false},
        {"DAINK", "'2025-03-01'", D("2025-03-02"), true},
        {"DAINK", "'2025-03-01'", QStringLiteral("2025-03-01"), false},
        {"DAINK", "NULL", D("2025-03-01"), true},
        {"DAINK", "'2025-03-01'", QVariant(QDate()), true},
        {"DAINK", "'0999-01-01'", QDate(999, 1, 1), false},
        {"DAINK", "20250301", D("2025-03-01"), true},
        {"KDAMKO", "1", true, false},
        {"KDAMKO", "1", 0, true},
        {"KDAMKO", "1", false, true},
        {"KDAMKO", "1", 1.0, false},
        {"KDAMKO", "1", 1.5, true},
        {"KDAMKO", "1", 1e16, true},
        {"ANLAKT", "-3", -3.0, false},
        {"KDAMKO", "NULL", false, true},
        {"ANLAKT", "2", QVariant(2u), false},
        {"ANLAKT", "2", qlonglong(-2), true},
        {"ANLAKT", "2.5", 2, true},
        {"BENAMN", "'Rosa'", QStringLiteral("Rosa"), false},
        {"BENAMN", "'Rosa'", QStringLiteral("Rosa "), true},
        {"BENAMN", "'12'", 12, true},
        {"BENAMN", "NULL", QVariant(QString()), false},
        {"BENAMN", "'Rosa'", QVariant(QString()), true},
    };
    exec("INSERT INTO dv_indakt (IDFODID, IDBONR) VALUES (?, 12)", {Cow});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.held << " <- " << c.set.toString().toStdString());
        const QString column = QString::fromLatin1(c.column);
        const QString reset = QStringLiteral("UPDATE dv_indakt SET %1 = %2").arg(column, QLatin1String(c.held));
        const QString stored = QStringLiteral("SELECT typeof(%1), quote(%1) FROM dv_indakt").arg(column);
        exec(reset);
        TAnimalUpdate plain(*globals, herd(), common(), Key);
        TAnimalRow row = plain.ReadAnimal(Cow);
        row.set(column, c.set);
        plain.Post(row);
        const QStringList plainStored = rows(stored);

        exec(reset);
        TAnimalUpdate kept(*globals, herd(), common(), Key);
        kept.KeepRows(true);
        TAnimalRow animal = kept.ReadAnimal(Cow);
        animal.set(column, c.set);
        const QStringList before = rows("SELECT total_changes()");
        kept.Post(animal);
        EXPECT_EQ(rows("SELECT total_changes()") != before, c.writes);
        EXPECT_EQ(rows(stored), plainStored);
        const QVariant keptValue = kept.ReadAnimal(Cow).value(column);
        const QVariant tableValue = TAnimalUpdate(*globals, herd(), common(), Key).ReadAnimal(Cow).value(column);
        EXPECT_EQ(keptValue, tableValue);
        EXPECT_EQ(keptValue.typeId(), tableValue.typeId());
        EXPECT_EQ(keptValue.isNull(), tableValue.isNull());
    }
}

} // namespace

// The value tests the animal passes share read values in place exactly as Qt's general
// conversions and comparisons would.
namespace {

// Values of every kind a read, a staging row or a pass gives, with the edges of int.
QVariantList EdgeValues()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {qlonglong(0),
            qlonglong(7),
            qlonglong(-1),
            qlonglong(2147483647),
            qlonglong(2147483648LL),
            qlonglong(-2147483649LL),
            (qlonglong(1) << 33) + 5,
            (qlonglong(1) << 60) + 1,
            std::numeric_limits<qlonglong>::min(),
            0,
            -12,
            2.0,
            2.5,
            -2.5,
            2.7,
            -0.0,
            3e10,
            nan,
            true,
            false,
            7u,
            QStringLiteral("12"),
            QStringLiteral(" 12 "),
            QStringLiteral("1,5"),
            QStringLiteral("abc"),
            QString(),
            QVariant(QMetaType::fromType<QString>()),
            QVariant(QMetaType::fromType<qlonglong>()),
            QVariant(QMetaType::fromType<double>()),
            QVariant(),
            QDate(2025, 3, 1)};
}

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST(AnimalValuesTest, NumbersReadInPlaceAreThoseQtConvertsTo)
{
    for (const QVariant &v : EdgeValues()) {
        SCOPED_TRACE(testing::Message() << v.typeName() << " " << v.toString().toStdString());
        EXPECT_EQ(IntOf(v), v.toInt());
        EXPECT_TRUE(SameNumber(NumberOf(v), v.toDouble())) << NumberOf(v) << " " << v.toDouble();
    }
}

TEST(AnimalValuesTest, TwoValuesDifferAsTheirVariantsDoAndNullsOnlyFromValues)
{
    // Within a type, and across types (a type of its own differs), as QVariant compares
    // them; a null differs from any value and from no other null.
    const QVariantList values = EdgeValues();
    for (const QVariant &a : values)
        for (const QVariant &b : values) {
            SCOPED_TRACE(testing::Message() << a.typeName() << " " << a.toString().toStdString() << " / "
                                            << b.typeName() << " " << b.toString().toStdString());
            bool expected;
            if (a.isNull() || b.isNull())
                expected = a.isNull() != b.isNull();
            else
                expected = a.typeId() != b.typeId() || a != b;
            EXPECT_EQ(AnimalValueDiffers(a, b), expected);
        }
}

TEST(AnimalValuesTest, ADateTextIsKnownWithoutFormattingTheDate)
{
    struct Case {
        QDate date;
        const char *text;
        bool stored;
    };
    const Case cases[] = {
        {QDate(2025, 3, 1), "2025-03-01", true},   {QDate(2025, 3, 1), "2025-03-02", false},
        {QDate(2025, 12, 31), "2025-12-31", true}, {QDate(2025, 3, 1), "2025-3-01", false},
        {QDate(2025, 3, 1), "2025-03-01 ", false}, {QDate(2025, 3, 1), "2025/03/01", false},
        {QDate(1000, 1, 1), "1000-01-01", true},   {QDate(999, 1, 1), "0999-01-01", false},
        {QDate(9999, 12, 31), "9999-12-31", true}, {QDate(), "0000-00-00", false},
        {QDate(2025, 3, 1), "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsStoredDateText(c.date, QString::fromLatin1(c.text)), c.stored);
        if (c.date.year() >= 1000 && c.date.year() <= 9999) {
            EXPECT_EQ(c.stored, c.date.toString(Qt::ISODate) == QString::fromLatin1(c.text));
        }
    }
}

} // namespace
