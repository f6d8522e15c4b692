// The register row on a known animal while the run keeps its rows: the animal stores what
// a plain apply stores, and a register that repeats the herd leaves the row as read.
#include "DravellTestSupport.h"

#include "AnimalUpdate.h"
#include "SqliteDb.h"

using namespace Dravell;

namespace {

class RegisterRowTest : public DravellHerdFixture {
protected:
    static constexpr int Key = 7123456;
    static inline const QString Cow = QStringLiteral("071234560012202");
    // The columns the register sets on a known cow, each quoted so that 1 and 1.0 differ.
    static inline const QString Stored = QStringLiteral(
        "quote(KDMAN), quote(KDHKAT), quote(DAFOED), quote(KDRAS1), quote(KDRAS2), quote(KDANV), quote(KDMJKIND), "
        "quote(REMJKIND), quote(REKOINDEX), quote(FIDSTAM), quote(FIDFOR), quote(FIDBES), quote(FIDONR), "
        "quote(FKDRAS1), quote(MIDFOR), quote(MIDBES), quote(MIDONR), quote(MIDFAAR), quote(MKDRAS1), "
        "quote(MFIDFOR), quote(MFIDBES), quote(MFIDONR), quote(BENAMN), quote(DAINK), quote(FIDTJC), "
        "quote(FIDKODNR), quote(FBETJUR)");

    // Cow 12 as the herd has her after an earlier import of her register row.
    void storeHerdCow(const QVariantMap &changes)
    {
        QVariantMap cow{{"KDMAN", 0},         {"KDHKAT", 3},        {"DAFOED", "2020-03-15"}, {"KDRAS1", 1},
                        {"KDRAS2", 2},        {"KDANV", 1},         {"KDMJKIND", "A"},        {"REMJKIND", 105},
                        {"REKOINDEX", 98},    {"FIDFOR", 7},        {"FIDBES", 234567.0},     {"FIDONR", 321},
                        {"FKDRAS1", 1},       {"MIDFOR", 7},        {"MIDBES", 123456.0},     {"MIDONR", 5},
                        {"MIDFAAR", 15},      {"MKDRAS1", 1},       {"MFIDFOR", 0},           {"MFIDBES", 654321.0},
                        {"MFIDONR", 456},     {"BENAMN", "Stjärna"}, {"DAINK", "2021-01-01"}, {"FIDTJC", 101},
                        {"FIDKODNR", 1234},   {"FBETJUR", "Kalle"}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            cow.insert(it.key(), it.value());
        QStringList marks;
        QVariantList values{Cow};
        for (auto it = cow.begin(); it != cow.end(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        exec("DELETE FROM dv_indakt");
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, %1) VALUES (?, %2)")
                 .arg(cow.keys().join(u','), marks.join(u',')),
             values);
    }
    // Her register row as a staging read gives it: whole numbers as qlonglong, the
    // herd-book numbers as reals, dates as texts.
    static TStagingRow registerRow(const QVariantMap &changes)
    {
        QVariantMap columns{{"KDKOEN", 2LL},         {"IDFOR", 7LL},         {"IDBES", 123456.0},     {"IDONR", 12LL},
                            {"IDFAAR", 20LL},        {"IDBONR", 12LL},       {"DAFOED", "2020-03-15"}, {"KDHKAT", 3LL},
                            {"KDRAS1", 1LL},         {"KDRAS2", 2LL},        {"KDMJKIND", "A"},        {"REMJKIND", 105LL},
                            {"REKOINDEX", 98LL},     {"FIDSTAM", 234567.0},  {"FIDFOR", 7LL},          {"FIDONR", 321LL},
                            {"FKDRAS1", 1LL},        {"MIDFOR", 7LL},        {"MIDBES", 123456.0},     {"MIDONR", 5LL},
                            {"MIDFAAR", 15LL},       {"MKDRAS1", 1LL},       {"MFIDFOR", 52LL},        {"MFIDSTAM", 654321.0},
                            {"MFIDONR", 456LL},      {"BEDJUR", "Stjärna"},  {"DAINGANG", "2021-01-01"}, {"FIDTJCENT", 101LL},
                            {"FKDTJUR", 1234LL},     {"BETJURF", "Kalle"}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            columns.insert(it.key(), it.value());
        TStagingRow row;
        row.values = columns;
        return row;
    }
};

TEST_F(RegisterRowTest, AKnownAnimalStoresTheSameWhetherTheRunKeepsItsRowOrNot)
{
    struct Case {
        const char *name;
        QVariantMap herd;          // over the herd's cow
        QVariantMap row;           // over her register row
        bool untouched;            // the kept row is left as read
        const char *changed;       // the stored columns the register changes
    };
    const Case cases[] = {
        {"the register repeats the herd", {}, {}, true, ""},
        {"whole reals and an integer for a real column", {},
         {{"KDRAS1", 1.0}, {"MIDONR", 5.0}, {"MIDBES", 123456LL}}, true, ""},
        {"the user's manual mark goes", {{"KDMAN", 2}}, {}, false, "KDMAN"},
        {"a half is no whole number", {}, {{"KDRAS1", 1.5}}, false, "KDRAS1"},
        {"a birth date a day later", {}, {{"DAFOED", "2020-03-16"}}, false, "DAFOED"},
        // The register's date replaces a stored text of the same day in another form.
        {"a stored date in another form", {{"DAFOED", "2020-3-15"}}, {}, false, "DAFOED"},
        {"a stored time stamp", {{"DAINK", "2021-01-01T00:00:00"}}, {}, false, "DAINK"},
        {"a purchase date that is no date", {}, {{"DAINGANG", "2021-02-30"}}, true, ""},
        {"the category falls to 0", {}, {{"KDHKAT", 0LL}}, false, "KDHKAT"},
        {"a name with a blank", {}, {{"BEDJUR", "Stjärna "}}, false, "BENAMN"},
        {"the bull code loses its station", {}, {{"FIDTJCENT", 0LL}}, false, "FIDTJC|FIDKODNR"},
        {"the sire known by the herd book only", {}, {{"FIDONR", 0LL}}, false, "FIDSTAM"},
    };
    const QStringList names = QString(Stored).remove(QStringLiteral("quote(")).remove(u')').split(QStringLiteral(", "));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString stored[2];
        QString before;
        for (const bool kept : {false, true}) {
            storeHerdCow(c.herd);
            before = rows(QStringLiteral("SELECT %1 FROM dv_indakt").arg(Stored)).value(0);
            TAnimalUpdate u(*globals, herd(), common(), Key);
            u.KeepRows(kept);
            TAnimalRow a = u.ReadAnimal(Cow);
            ASSERT_FALSE(a.isNew);
            ASSERT_TRUE(u.ApplyRegisterRow(a, registerRow(c.row)));
            if (kept) {
                EXPECT_EQ(a.values.isSharedWith(a.old), c.untouched);
            }
            u.Post(a);
            stored[kept] = rows(QStringLiteral("SELECT %1 FROM dv_indakt").arg(Stored)).value(0);
            if (kept) {
                // The kept row reads as the table gives it.
                const TAnimalRow again = u.ReadAnimal(Cow);
                const TAnimalRow fresh = TAnimalUpdate(*globals, herd(), common(), Key).ReadAnimal(Cow);
                EXPECT_EQ(again.values, fresh.values);
            }
        }
        EXPECT_EQ(stored[true], stored[false]);
        const QStringList now = stored[true].split(u'|');
        const QStringList was = before.split(u'|');
        QStringList changed;
        for (int i = 0; i < names.size(); ++i)
            if (now.value(i) != was.value(i))
                changed << names.at(i);
        EXPECT_EQ(changed.join(u'|'), QLatin1String(c.changed));
    }
}

// A walk over several cows with one update: what the checks of one cow learn of a column
// (an int or a whole real over the same whole number, a date over its own text) must not
// decide for the next cow, whose values differ.
TEST_F(RegisterRowTest, AWalkOverSeveralCowsStoresWhatAPlainApplyOfEachStores)
{
    struct Walked {
        const char *id;
        QVariantMap herd;
        QVariantMap row;
    };
    const Walked cows[] = {
        {"071234560012202", {}, {{"KDRAS1", 1.0}, {"REMJKIND", 105.0}}},
        {"071234560013202", {{"KDMAN", 2}, {"KDRAS1", 3}}, {{"KDRAS1", 1.0}, {"REMJKIND", 104.0}}},
        {"071234560014202", {{"DAFOED", "2020-3-15"}}, {{"KDRAS1", 2.0}}},
        {"071234560015202", {{"DAINK", "2021-01-02"}}, {{"DAFOED", "2020-03-16"}}},
    };
    const QString ordered = QStringLiteral("SELECT IDFODID, %1 FROM dv_indakt ORDER BY IDFODID").arg(Stored);
    QStringList stored[2];
    QStringList before;
    for (const bool kept : {false, true}) {
        // The herd's cows, each made as the one cow of storeHerdCow and set aside.
        for (const Walked &cow : cows) {
            storeHerdCow(cow.herd);
            exec("UPDATE dv_indakt SET IDFODID = ?", {QString::fromLatin1(cow.id)});
            exec("CREATE TEMP TABLE IF NOT EXISTS walked AS SELECT * FROM dv_indakt WHERE 0");
            exec("INSERT INTO walked SELECT * FROM dv_indakt");
        }
        exec("DELETE FROM dv_indakt");
        exec("INSERT INTO dv_indakt SELECT * FROM walked");
        exec("DROP TABLE walked");
        before = rows(ordered);
        TAnimalUpdate u(*globals, herd(), common(), Key);
        u.KeepRows(kept);
        // The rows share one index of their columns, as the rows of a staging read do.
        const std::shared_ptr<TColumnIndex> index = registerRow({}).values.index();
        for (const Walked &cow : cows) {
            TAnimalRow a = u.ReadAnimal(QString::fromLatin1(cow.id));
            ASSERT_FALSE(a.isNew);
            TStagingRow row;
            row.values = TNamedRow(index);
            const TNamedRow values = registerRow(cow.row).values;
            for (auto it = values.begin(); it != values.end(); ++it)
                row.values.insert(it.key(), it.value());
            ASSERT_EQ(row.values.index(), index);
            ASSERT_TRUE(u.ApplyRegisterRow(a, row));
            u.Post(a);
        }
        stored[kept] = rows(ordered);
    }
    EXPECT_EQ(stored[true].join(u'\n'), stored[false].join(u'\n'));
    EXPECT_NE(stored[true], before);
}

} // namespace
