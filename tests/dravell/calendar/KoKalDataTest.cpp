// The cow calendar's data on a fixture herd: which cows it shows and in what order, the
// calculated columns, how typed text is taken or refused (with its message), the cell
// colours, and the date rules with the history written with the row's post.
#include "DravellTestSupport.h"

#include "IndData.h"
#include "KoKalData.h"
#include "SqliteDb.h"
#include "YnkBer.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>

using namespace Dravell;

namespace {

// A fixed day keeps ages, date limits and the date given to typed scores the same whenever the
// tests run.
const QDate kToday(2024, 6, 1);

// Birth identities: association 07, herd 123456, number, two-digit year, sex digit.
QString fodId(int number, int year, int sex)
{
    // Zero padding keeps each part in its place: fodId(1, 20, 2) gives "071234560001202".
    return QStringLiteral("07123456%1%2%3").arg(number, 4, 10, QLatin1Char('0')).arg(year, 2, 10, QLatin1Char('0')).arg(sex);
}

// Fixture working on the data class without a form. A test inserts its cows, calls open(), types
// into cells by running number, and compares both the displayed text and the stored row. The two
// differ until the edit is posted.
class KoKalDataTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // The herd's sort choice for this calendar; "KO" orders by running number.
        globals->SortIndexes[1] = QStringLiteral("KO");
    }

    // A cow of the herd; KDANV 1 (a female in milk) unless given.
    void cow(int number, int sex, const QVariantMap &values = {})
    {
        // The birth year in the identity is fixed at 20 for these cows, whatever DAFOED a test
        // gives.
        QVariantMap all{{"IDFODID", fodId(number, 20, sex)}, {"IDBONR", number}, {"KDANV", 1}};
        // Inserting an existing key replaces its value, so a test can override a default such as
        // KDANV.
        for (auto it = values.begin(); it != values.end(); ++it) all.insert(it.key(), it.value());
        QStringList names, marks;
        QVariantList bound;
        // Names, marks and values are gathered in one pass so the n-th mark is bound to the n-th
        // column.
        for (auto it = all.begin(); it != all.end(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            bound << it.value();
        }
        exec(QStringLiteral("INSERT INTO dv_indakt (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), bound);
    }

    void open()
    {
        // Each call builds a new data object, so calling open() again rereads settings and rows
        // that a test changed in between.
        data = std::make_unique<TKoKalData>(*globals, *suite.db, &module);
        // Set before Open so that nothing is calculated from the real date.
        data->Today = kToday;
        data->Open();
    }
    // The position depends on the sort order and on which cows are shown, so tests address cows by
    // number. Gives -1 for a cow that is not shown.
    int rowOf(int number) const
    {
        for (int r = 0; r < data->RowCount(); ++r)
            if (data->Value(r, "IDBONR").toInt() == number) return r;
        return -1;
    }
    QString text(int number, const char *field) const { return data->DisplayText(rowOf(number), field); }
    // Goes through the same checks as typing in the grid. False means the text was refused, and
    // the reason is then in boxes.
    bool type(int number, const char *field, const QString &typed)
    {
        return data->SetFieldText(rowOf(number), QString::fromLatin1(field), typed);
    }
    // Reads the database and not the open data, so an edit shows up here once it has been posted.
    QStringList stored(int number, const QString &fields)
    {
        return rows(QStringLiteral("SELECT %1 FROM dv_indakt WHERE IDBONR = ?").arg(fields), {number});
    }
    // Sorted by kind and date so that comparisons do not depend on the order of insertion.
    QStringList history()
    {
        return rows("SELECT KDHAEND, DAHAEND, UPPDAV FROM dv_indhaend ORDER BY KDHAEND, DAHAEND");
    }

    // Declared before data because data is given a pointer to it; members are destroyed in reverse
    // order, so the module outlives its user.
    TIndDataDM module;
    std::unique_ptr<TKoKalData> data;
};

} // namespace

TEST_F(KoKalDataTest, ShowsCowsNotExitedNorYoungStockInTheHerdsOrder)
{
    // Inserted out of number order, so the sorted result cannot come from the insertion order.
    cow(3, 2, {{"PTSNR", 7}});
    cow(1, 2, {{"KDUD", QVariant()}, {"KDPAUTG", QVariant()}}); // NULL marks pass
    // Cows 2 and 4 each carry one exclusion mark, so either mark alone must be enough to hide a
    // cow.
    cow(2, 2, {{"KDUD", true}});
    cow(4, 2, {{"KDPAUTG", true}});
    cow(5, 2, {{"PTSNR", 2}});
    open();
    QList<int> numbers;
    for (int r = 0; r < data->RowCount(); ++r) numbers << data->Value(r, "IDBONR").toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 3, 5}));

    // By barn place: an empty place goes last.
    globals->SortIndexes[1] = QStringLiteral("PLATS");
    open();
    numbers.clear();
    for (int r = 0; r < data->RowCount(); ++r) numbers << data->Value(r, "IDBONR").toInt();
    // Places are 2 for cow 5, 7 for cow 3 and none for cow 1.
    EXPECT_EQ(numbers, (QList<int>{5, 3, 1}));
}

TEST_F(KoKalDataTest, CalculatedColumns)
{
    // A heifer, a cow after her first calving, a bull calf.
    cow(1, 2, {{"DAFOED", D("2023-01-15")}, {"ANLAKT", 0}, {"KDRAS1", 0}, {"KDRAS2", 3},
               {"KDMJKIND", "H"}, {"REMJKIND", 104}, {"MIDFOR", 7}, {"MIDBES", 123456.0}, {"MIDONR", 5},
               {"MIDFAAR", 15}, {"FIDTJC", 12}, {"FIDKODNR", 345}, {"FBETJUR", "Bamse"}, {"MFIDSTAM", 4567.0},
               {"MFKDRAS2", 12}, {"MFIDTJC", 0}});
    // Her latest insemination is 2024-03-01, while the history row below dates the service behind
    // the pregnancy to 2024-02-10. The calculated columns must keep the two apart.
    cow(2, 2, {{"DAFOED", D("2020-03-10")}, {"ANLAKT", 1}, {"KDRAS1", 12}, {"KDRAS2", 5}, {"KDMJKIND", "O"},
               {"REMJKIND", 98}, {"FIDSTAM", 2222.0}, {"FKDRAS1", 1}, {"FKDRAS2", 12}, {"MFIDBES", 654321.0},
               {"MFIDONR", 42}, {"KDDRSTAT", 2}, {"DAKALV", D("2023-12-01")}, {"DAINSBET", D("2024-03-01")},
               {"ANINSBET", 1}});
    // A sire with herd and number but a NULL association, to test how the missing part is shown.
    cow(3, 1, {{"DAFOED", D("2024-05-01")}, {"FIDBES", 111111.0}, {"FIDONR", 9}, {"FIDFOR", QVariant()}});
    exec("INSERT INTO dv_indinsbetdr (IDFODID, DAHAEND, KDHAETYP, KDSEMUPP) VALUES (?, ?, 1, 55)",
         {fodId(2, 20, 2), D("2024-02-10")});
    open();

    EXPECT_EQ(text(1, "ANLAKT"), "kv");
    EXPECT_EQ(text(1, "AALDER"), AgeMonthsDaysText(0, D("2023-01-15"), kToday));
    // From 2023-01-15, sixteen whole months reach 2024-05-15, and 17 days remain to 2024-06-01.
    EXPECT_EQ(text(1, "AALDER"), "16/17");
    EXPECT_EQ(text(2, "ANLAKT"), "1");
    // After the first calving the age changes from months and days to years, months and days.
    EXPECT_EQ(text(2, "AALDER"), AgeYearsMonthsDaysText(0, D("2020-03-10"), kToday));
    EXPECT_EQ(text(3, "ANLAKT"), "");

    // A first breed of 0 counts as none, so "3" is shown and not "0x3".
    EXPECT_EQ(text(1, "RASSTR"), "3");
    EXPECT_EQ(text(2, "RASSTR"), "12x5");
    EXPECT_EQ(text(1, "SEID"), FodIdToSeId(fodId(1, 20, 2)));
    // The year comes from the birth identity, not from DAFOED, which is 2023 for this cow.
    EXPECT_EQ(text(1, "IDFAAR"), "2020");
    // The letter H is put before the index, while cow 2's O is left out and her index stands
    // alone.
    EXPECT_EQ(text(1, "MJKINDEX"), "H 104");
    EXPECT_EQ(text(2, "MJKINDEX"), "98");
    EXPECT_EQ(text(1, "MSEID"), FodIdToSeId(FormatFodId(7, 123456, 5, 15, 2)));
    EXPECT_EQ(text(2, "MSEID"), "");

    // Sire and maternal grandsire, each by the first identity it has.
    EXPECT_EQ(text(1, "FIDSTR"), "12-345  Bamse");
    EXPECT_EQ(data->CellHint(rowOf(1), "FIDSTR"), "Tjurcentral-Kodnr");
    // MFIDTJC is 0, which does not count as an identity, so the grandsire falls through to breed
    // and herdbook number.
    EXPECT_EQ(text(1, "MFIDSTR"), "12-4567");
    EXPECT_EQ(data->CellHint(rowOf(1), "MFIDSTR"), "Ras-Stamboksnr");
    EXPECT_EQ(text(2, "FIDSTR"), "1/12-2222");
    EXPECT_EQ(text(2, "MFIDSTR"), FormatSeId(0, 654321, 42, true));
    EXPECT_EQ(data->CellHint(rowOf(2), "MFIDSTR"), "SE-identitet");
    // No association: shown as association 0, never as a huge number.
    EXPECT_EQ(text(3, "FIDSTR"), FormatSeId(0, 111111, 9, true));
    // 4294967295 is what -1 becomes as an unsigned 32-bit number, the form a missing association
    // would take if it were converted carelessly.
    EXPECT_FALSE(text(3, "FIDSTR").contains("4294967295"));

    // Expected calving from the pregnancy-giving service, which differs from the latest one.
    EXPECT_EQ(data->Value(rowOf(2), "DADRGIVINS").toDate(), D("2024-02-10"));
    EXPECT_EQ(data->Value(rowOf(2), "DABERKALV").toDate(),
              ExpectedCalvingDate(12, 1, 2, D("2024-02-10"), false));
    EXPECT_EQ(data->CellHint(rowOf(2), "DAINSBET"), "Dräktighetsgivande seminering: 24-02-10");
    // Red tells the user that the date in the cell is not the one the expected calving is counted
    // from.
    EXPECT_EQ(data->CellColor(rowOf(2), "DAINSBET", false), TKoKalData::Red);
    EXPECT_EQ(text(2, "DRSTATSTR"), DrStatusText(2));
    // Without an insemination there is nothing to count from, so the column is NULL and not a date
    // based on zero.
    EXPECT_TRUE(data->Value(rowOf(1), "DABERKALV").isNull());
}

// The calendar's text must match the two library functions applied in turn, also for parts that
// overflow their places. The places are two digits for association, six for herd, four for number
// and two for year.
TEST_F(KoKalDataTest, DamIdentityIsTheTextOfHerBirthIdentityWhateverItsParts)
{
    // Parts that fill their places and parts that do not: a negative one, one too wide.
    const struct {
        int association, number, year;
        double herd;
    } dams[] = {
        {7, 5, 15, 123456.0}, {0, 1, 0, 1.0},      {99, 9999, 99, 999999.0}, {-1, 5, 15, 123456.0},
        {100, 5, 15, 123456.0}, {7, 10000, 15, 123456.0}, {7, -3, 15, 123456.0}, {7, 5, 100, 123456.0},
        {7, 5, -1, 123456.0},  {7, 5, 15, 1000000.0},
    };
    int number = 0;
    for (const auto &dam : dams)
        cow(++number, 2, {{"MIDFOR", dam.association}, {"MIDBES", dam.herd}, {"MIDONR", dam.number},
                          {"MIDFAAR", dam.year}});
    open();
    // Restarted so that the second loop meets the cows under the same numbers as the first loop
    // gave them.
    number = 0;
    for (const auto &dam : dams)
        EXPECT_EQ(text(++number, "MSEID"),
                  FodIdToSeId(FormatFodId(dam.association, int(dam.herd), dam.number, dam.year, 2)))
            << dam.association << " " << dam.herd << " " << dam.number << " " << dam.year;
}

// The cases run in order on one cow without posting, so each starts from what the previous one
// left. A refused text must show the earlier value again: after "ja" is taken, "nej" leaves "Ja".
// Moving a case can therefore change what later ones should expect.
TEST_F(KoKalDataTest, TypedTextIsTakenOrRefusedWithItsMessage)
{
    cow(1, 2, {{"KDRAS1", 0}, {"KDRAS2", 1}, {"IDDJGRP", 4}, {"KDUTSLAG", true}, {"VILEVVIKT", 600}});
    open();
    // Slot 1: a number of width 4 with one decimal.
    TValfriSlot &slot = data->ValfriDv().Slot(1);
    // Width 4 counts the sign and the decimal comma, which gives the range in the refusal message:
    // "-9,9" and "99,9" are the widest values that fit.
    slot = TValfriSlot{true, 3, QStringLiteral("Mått"), QString(), 1, 4};
    // Kind 1 is a date and kind 2 a yes/no value, edited through the matching VFDATE and VFBOOL
    // columns of the slot.
    data->ValfriDv().Slot(2) = TValfriSlot{true, 1, QStringLiteral("Vacc"), QStringLiteral("datum"), -1, 8};
    data->ValfriDv().Slot(3) = TValfriSlot{true, 2, QStringLiteral("Horn"), QString(), -1, 4};

    const QString yesRefused = "'nej' är inte ett godkänt värde för fältet 'Utsl'. Tillåtet värde är 'j' eller 'Ja'.";
    const QString breedRefused = "'%1' är inte ett godkänt värde för fältet 'Ras nr'. Tillåtet värde är '1-99/1-99'.";
    // The weight case for 180 comes before the breed cases because the conversion depends on the
    // breed: it expects breed 1, and the row ends as 12x5.
    const struct {
        const char *field;
        QString typed;
        bool taken;
        QString shown;   // the cell afterwards
        QString message; // empty: none
    } cases[] = {
        {"KDUTSLAG", "", true, "", ""},
        {"KDUTSLAG", "ja", true, "Ja", ""},
        {"KDAMKO", "J", true, "Ja", ""},
        {"KDSHOVERI", "JA", true, "Ja", ""},
        {"KDUTSLAG", "nej", false, "Ja", yesRefused},
        {"KDSINBEH", "j", true, "Ja", ""},
        {"KDSINBEH", "x", false, "Ja", "'x' är inte ett giltigt värde (sant/falskt) för fältet 'Sintidsbehandlad'"},
        {"KDSINBEH", "", true, "", ""},
        {"VILEVVIKT", "2000", false, "600",
         "2000 är inte ett godkänt värde för fältet 'Lev vikt'. Tillåtet område är 1 till 1999"},
        {"VILEVVIKT", "180", true, QString::number(GirthToWeight(180, 2, 1)), ""},
        {"IDDJGRP", "100", false, "4", "100 är inte ett godkänt värde för fältet 'Grp nr'."},
        {"IDDJGRP", "", true, "", ""},
        {"IDDJGRP", "12", true, "12", ""},
        {"RASSTR", "3", true, "3", ""},
        {"RASSTR", "3x3", true, "3", ""},
        {"RASSTR", "12x5", true, "12x5", ""},
        {"RASSTR", "150x5", false, "12x5", breedRefused.arg("150x5")},
        {"RASSTR", "x5", false, "12x5", breedRefused.arg("x5")},
        {"RASSTR", "0", false, "12x5", breedRefused.arg("0")},
        {"RASSTR", "100", false, "12x5", breedRefused.arg("100")},
        {"VFFLOAT1", "99.9", true, "99,9", ""},
        {"VFFLOAT1", "-9,9", true, "-9,9", ""}, // a decimal point or a decimal comma
        {"VFFLOAT1", "100", false, "-9,9", "100 är inte ett giltigt värde för fältet 'Mått'. Giltigt område är -9,9 till 99,9"},
        {"VFFLOAT1", "5", true, "5,0", ""},
        {"VFFLOAT1", "abc", false, "5,0", "'abc' är inte ett giltigt tal"},
        {"PTSNR", "1000", false, "", "1000 är inte ett giltigt värde för fältet 'Pts nr'. Giltigt område är 1 till 999"},
        {"PTSNR", "12", true, "12", ""},
        {"KDHULL", "7", false, "", "7 är inte ett giltigt värde för fältet 'Hull'. Giltigt område är 1 till 5"},
        {"DAFOED", "24-13-45", false, "", "'2024-13-45' är ej ett giltigt datum"},
        {"BENAMN", "Rosa", true, "Rosa", ""},
        {"VFDATE2", "240301", true, "24-03-01", ""},
        {"VFBOOL3", "nej", false, "", "'nej' är inte ett godkänt värde för fältet 'Horn'. Tillåtet värde är 'j' eller 'Ja'."},
        {"VFBOOL3", "j", true, "Ja", ""},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so a text that is taken without comment is also proved to show no
        // message.
        boxes.clear();
        EXPECT_EQ(type(1, c.field, c.typed), c.taken) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(text(1, c.field), c.shown) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.field << " " << c.typed.toStdString() << ": " << boxes.texts().join('|').toStdString();
    }
    ASSERT_TRUE(data->PostEdits());
    // What is stored differs from what is shown: the date is in ISO form, the slot's yes is "T",
    // and the weight is the converted one.
    EXPECT_EQ(stored(1, "KDRAS1, KDRAS2, IDDJGRP, KDUTSLAG, KDAMKO, VALFRIDV1, PTSNR, BENAMN, VILEVVIKT, VALFRIDV2, VALFRIDV3"),
              QStringList{QStringLiteral("12|5|12|1|1|5|12|Rosa|%1|2024-03-01|T").arg(GirthToWeight(180, 2, 1))});

    // A single breed goes to KDRAS2; a cross of a breed with itself keeps one breed.
    ASSERT_TRUE(type(1, "RASSTR", "3"));
    ASSERT_TRUE(data->PostEdits());
    // "3" and "3x3" look the same in the cell but are stored differently: here 0 and 3, below 3
    // and NULL.
    EXPECT_EQ(stored(1, "KDRAS1, KDRAS2"), QStringList{"0|3"});
    ASSERT_TRUE(type(1, "RASSTR", "3x3"));
    ASSERT_TRUE(data->PostEdits());
    EXPECT_EQ(stored(1, "KDRAS1, KDRAS2"), QStringList{"3|NULL"});
}

TEST_F(KoKalDataTest, WeightIsStoredAsTypedWhenTheHerdWeighs)
{
    // With KDBERLEVV 1 a typed 180 is already a weight and must skip the girth conversion.
    exec("UPDATE dv_besvar SET KDBERLEVV = 1");
    cow(1, 2, {{"KDRAS2", 1}});
    open();
    ASSERT_TRUE(type(1, "VILEVVIKT", "180"));
    EXPECT_EQ(text(1, "VILEVVIKT"), "180");
}

TEST_F(KoKalDataTest, CellColoursInTheirOrder)
{
    // KDMAN 2 colours this cow's cells red, including fields that have no colour rule of their own
    // in this test.
    cow(1, 2, {{"KDMAN", 2}, {"DAKALV", D("2024-01-01")}});
    // The score and the drying-off both lie before the calving of 2024-02-01, and the manual marks
    // are set too, so several rules apply at once and their order decides.
    cow(2, 2, {{"DAKALV", D("2024-02-01")}, {"DAHULL", D("2024-01-15")}, {"KDHULL", 3.0}, {"KDHULLMAN", true},
               {"DASIN", D("2023-12-01")}, {"KDDASIN", true}, {"KDDAINK", true}, {"DAINK", D("2022-01-01")}});
    // The same marks with dates after the calving: the score turns blue and the unmarked
    // drying-off gets no colour.
    cow(3, 2, {{"DAKALV", D("2024-02-01")}, {"DAHULL", D("2024-03-15")}, {"KDHULL", 3.0}, {"KDHULLMAN", true},
               {"DASIN", D("2024-04-01")}});
    open();
    // An invalid QColor means that the cell has no colour of its own and the view's default
    // applies.
    const struct {
        int cow;
        const char *field;
        QColor color, highlighted;
    } cases[] = {
        {1, "IDBONR", TKoKalData::Red, TKoKalData::WindowColor},
        {1, "BENAMN", TKoKalData::Red, TKoKalData::WindowColor},
        {2, "KDHULL", TKoKalData::Red, TKoKalData::WindowColor}, // scored before the latest calving
        {2, "DAHULL", TKoKalData::Red, TKoKalData::WindowColor},
        {2, "DASIN", TKoKalData::Blue, TKoKalData::WindowColor}, // the mark wins over grey
        {2, "DAINK", TKoKalData::Blue, TKoKalData::WindowColor},
        {2, "PTSNR", QColor(), QColor()},
        {3, "KDHULL", TKoKalData::Blue, TKoKalData::WindowColor},
        {3, "DASIN", QColor(), QColor()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(data->CellColor(rowOf(c.cow), c.field, false), c.color) << c.cow << c.field;
        EXPECT_EQ(data->CellColor(rowOf(c.cow), c.field, true), c.highlighted) << c.cow << c.field;
    }
    // Grey for a drying-off before the latest calving, also when highlighted.
    exec("UPDATE dv_indakt SET KDDASIN = 0");
    // Reopened so that the cleared mark is read; the cow's other values are unchanged, so grey can
    // only have been hidden by the mark.
    open();
    EXPECT_EQ(data->CellColor(rowOf(2), "DASIN", false), TKoKalData::Gray);
    EXPECT_EQ(data->CellColor(rowOf(2), "DASIN", true), TKoKalData::Gray);
}

TEST_F(KoKalDataTest, BodyConditionEmptiedComesBackFromTheLatestTest)
{
    cow(1, 2, {{"KDHULL", 2.5}, {"DAHULL", D("2024-05-01")}, {"KDHULLMAN", true}});
    cow(2, 2, {{"KDHULL", 2.5}, {"DAHULL", D("2024-05-01")}, {"KDHULLMAN", true}});
    // Has to equal the IDPNR of the result row below, since that is how the latest test is found.
    globals->LatestTestNo = 202405;
    // Cow 2 gets no result row, which makes her the case with nothing to fall back on.
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDHULL, DAHULL) VALUES (?, 202405, 3.5, ?)",
         {fodId(1, 20, 2), D("2024-05-20")});
    open();

    ASSERT_TRUE(type(1, "KDHULL", ""));
    EXPECT_EQ(text(1, "KDHULL"), "3,50");
    EXPECT_EQ(text(1, "DAHULL"), "24-05-20");
    // No colour any more: a score brought back from the test is not a manual one, so the mark has
    // gone with the typed value.
    EXPECT_FALSE(data->CellColor(rowOf(1), "KDHULL", false).isValid());
    // No score at the latest test: the date goes and nothing comes back.
    ASSERT_TRUE(type(2, "KDHULL", ""));
    EXPECT_EQ(text(2, "KDHULL"), "");
    EXPECT_EQ(text(2, "DAHULL"), "");

    // A typed score takes today's date and sets the manual mark, which is what colours both cells
    // blue.
    ASSERT_TRUE(type(1, "KDHULL", "3.25"));
    EXPECT_EQ(text(1, "DAHULL"), "24-06-01");
    EXPECT_EQ(data->CellColor(rowOf(1), "KDHULL", false), TKoKalData::Blue);
    EXPECT_EQ(data->CellColor(rowOf(1), "DAHULL", false), TKoKalData::Blue);
    ASSERT_TRUE(data->PostEdits());
    EXPECT_EQ(stored(1, "KDHULL, DAHULL, KDHULLMAN"), QStringList{"3.25|2024-06-01|1"});
    // Cow 2's emptied score was stored as well, although the last typing was on cow 1; the mark is
    // 0 and not left at 1.
    EXPECT_EQ(stored(2, "KDHULL, DAHULL, KDHULLMAN"), QStringList{"NULL|NULL|0"});
}

// Whether a cell is locked depends on the row as well as the column: DAKALV is open for cow 1 but
// closed for animal 2, which has sex 1.
TEST_F(KoKalDataTest, ReadOnlyCellsFollowTheRow)
{
    // She has a calving date but no insemination date; ANLAKT is open and ANINSBET is locked.
    cow(1, 2, {{"DAKALV", D("2024-01-01")}});
    cow(2, 1);
    cow(3, 2, {{"KDANV", 2}});
    open();
    const struct {
        int cow;
        const char *field;
        bool readOnly;
    } cases[] = {
        {1, "DAKALV", false}, {1, "ANLAKT", false}, {1, "ANINSBET", true}, {1, "KDAMKO", false},
        {2, "DAKALV", true},  {2, "KDSHOVERI", true}, {2, "PTSNR", false},  {3, "DASIN", true},
        {1, "DAHULL", true},  {1, "IDBONR", true},  {1, "AALDER", true},   {1, "RASSTR", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data->IsReadOnly(rowOf(c.cow), c.field), c.readOnly) << c.cow << c.field;
    // Emptying the calving date closes the lactation number.
    ASSERT_TRUE(type(1, "DAKALV", ""));
    // Checked before any post, so the lock follows the edited value and not the stored one.
    EXPECT_TRUE(data->IsReadOnly(rowOf(1), "ANLAKT"));
}

TEST_F(KoKalDataTest, RefusedDateKeepsTheValueAndTheRowInEdit)
{
    cow(1, 2, {{"DAKALV", D("2024-01-01")}, {"ANLAKT", 2}});
    cow(2, 2);
    open();
    // The date rules keep their own day, separate from the calendar's, so it has to be fixed as
    // well.
    data->DateRules().Today = kToday;
    // The last allowed day is 2024-07-01, so this is the first one refused.
    EXPECT_FALSE(type(1, "DAKALV", "240702")); // 31 days ahead
    EXPECT_EQ(boxes.texts(), QStringList{"Senaste kalvning får inte vara senare än dagens datum + 30 dagar!"});
    EXPECT_EQ(text(1, "DAKALV"), "24-01-01");
    // The refusal rejects the text but does not cancel the edit, so other changes to the row are
    // not lost.
    EXPECT_TRUE(data->Editing());
    EXPECT_EQ(data->CurrentRow(), rowOf(1));
}

TEST_F(KoKalDataTest, HistoryIsWrittenWithThePostAndDroppedOnCancel)
{
    cow(1, 2, {{"DAKALV", D("2023-05-01")}, {"ANLAKT", 3}});
    cow(2, 2);
    // An entry for the current calving already exists, so the test can see that a new calving adds
    // a row instead of replacing it.
    exec("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES (?, 2, ?, 'User')",
         {fodId(1, 20, 2), D("2023-05-01")});
    const QStringList before = history();
    open();
    data->DateRules().Today = kToday;

    // A new calving, cancelled: neither the row nor the history changes.
    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    ASSERT_TRUE(type(1, "DAKALV", "2024-05-20"));
    // The lactation number follows the new calving at once, before anything is stored.
    EXPECT_EQ(text(1, "ANLAKT"), "4");
    // Cancelling has to undo the derived lactation number as well as the typed date, and drop the
    // history waiting for the post.
    data->CancelEdits();
    EXPECT_EQ(history(), before);
    EXPECT_EQ(stored(1, "DAKALV, ANLAKT"), QStringList{"2023-05-01|3"});
    EXPECT_EQ(text(1, "ANLAKT"), "3");

    // Typed again, the row is in edit while another program writes the herd database.
    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    ASSERT_TRUE(type(1, "DAKALV", "2024-05-20"));
    {
        // A second connection to the same file stands in for the other program. It is closed and
        // goes out of scope before removeDatabase, because Qt requires that no connection object
        // is still in use then.
        QSqlDatabase other = SqliteDb::open(QStringLiteral("kokal-other"), herd().databaseName(), false);
        // SQLite would refuse this write if the pending edit held a write transaction, so success
        // shows that an open edit does not lock the herd.
        EXPECT_NO_THROW(SqliteDb::exec(other, "UPDATE dv_indakt SET BENAMN = 'Annan' WHERE IDBONR = 2"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kokal-other"));
    // Nothing has been written yet: the history waits in memory until the row is posted.
    EXPECT_EQ(history(), before);

    // Moving to another row posts the row with its history.
    ASSERT_TRUE(data->SetCurrentRow(rowOf(2)));
    EXPECT_FALSE(data->Editing());
    EXPECT_EQ(stored(1, "DAKALV, ANLAKT"), QStringList{"2024-05-20|4"});
    // The earlier calving keeps its own entry and the new one is added beside it.
    EXPECT_EQ(history(), (QStringList{"2|2023-05-01|User", "2|2024-05-20|User"}));
}

TEST_F(KoKalDataTest, AFailedHistoryWriteShowsTheCalendarsMessageAndKeepsTheRow)
{
    cow(1, 2, {{"DAKALV", D("2023-05-01")}, {"ANLAKT", 3}});
    open();
    data->DateRules().Today = kToday;
    // The trigger makes the history insert fail while the update of the animal itself would
    // succeed, so the test shows whether the two are stored together.
    exec("CREATE TRIGGER no_history BEFORE INSERT ON dv_indhaend BEGIN SELECT RAISE(ABORT, 'disk I/O'); END");

    for (int i = 0; i < 4; ++i) boxes.answer(Host::IdYes);
    ASSERT_TRUE(type(1, "DAKALV", "2024-05-20"));
    // The questions asked while typing are dropped, leaving the post's error as the single message
    // to count.
    boxes.clear();
    EXPECT_FALSE(data->PostEdits());
    ASSERT_EQ(boxes.texts().size(), 1);
    // The calendar's own sentence comes first and the database's text follows, so the user sees
    // what failed as well as why.
    const QStringList lines = boxes.texts().first().split(u'\n');
    EXPECT_EQ(lines.first(), "Fel vid uppdatering av individuella djuruppgifter!");
    EXPECT_TRUE(boxes.texts().first().contains("disk I/O")) << boxes.texts().first().toStdString();
    // The row must not be stored without its history; the old date and lactation number are still
    // there.
    EXPECT_EQ(stored(1, "DAKALV, ANLAKT"), QStringList{"2023-05-01|3"});
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(KoKalDataTest, ShowFlagsStayOnlyOnSucklerCowsThatHaveNotCalved)
{
    // Cow 1 meets both conditions. Cow 2 has calved and cow 3 is not a suckler cow, so each fails
    // one of them.
    cow(1, 2, {{"KDSHOVERI", true}, {"KDAMKO", true}, {"ANLAKT", 0}});
    cow(2, 2, {{"KDSHOVERI", true}, {"KDAMKO", true}, {"ANLAKT", 1}});
    cow(3, 2, {{"KDSHOVERI", true}, {"KDAMKO", false}, {"ANLAKT", 0}});
    open();
    // Read from the database without any post in the test: opening the calendar is what clears the
    // flags there.
    EXPECT_EQ(rows("SELECT IDBONR, KDSHOVERI FROM dv_indakt ORDER BY IDBONR"),
              (QStringList{"1|1", "2|0", "3|0"}));
}

TEST_F(KoKalDataTest, ModelShowsTwoLineTitlesAndWritesThroughTheHandlers)
{
    cow(1, 2, {{"KDMAN", 2}});
    open();
    TKoKalModel model(*data);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 33 + 40);
    const int pts = model.ColumnOf("PTSNR");
    EXPECT_EQ(model.headerData(pts, Qt::Horizontal).toString(), "Pts\nnr");
    // A one-line title is padded with an empty second line, so that all headers have the same
    // height.
    EXPECT_EQ(model.headerData(model.ColumnOf("SEID"), Qt::Horizontal).toString(), "Födelseidentitet\n ");
    EXPECT_EQ(model.fieldIndexOfColumn(pts), data->Table().fieldIndex("PTSNR"));
    // The model passes on the data's cell colour; it is red because of KDMAN 2.
    EXPECT_EQ(model.data(model.index(0, pts), Qt::ForegroundRole).value<QColor>(), TKoKalData::Red);
    EXPECT_FALSE(model.flags(model.index(0, model.ColumnOf("AALDER"))) & Qt::ItemIsEditable);

    EXPECT_TRUE(model.setData(model.index(0, pts), "17"));
    EXPECT_EQ(model.data(model.index(0, pts)).toString(), "17");
    // 0 lies outside 1 to 999. setData must report the refusal and the earlier 17 must remain.
    EXPECT_FALSE(model.setData(model.index(0, pts), "0"));
    EXPECT_EQ(model.data(model.index(0, pts)).toString(), "17");
    ASSERT_TRUE(data->PostEdits());
    EXPECT_EQ(stored(1, "PTSNR"), QStringList{"17"});
}

TEST_F(KoKalDataTest, DateRulesFollowReloadedHerdSettings)
{
    exec("UPDATE dv_besvar SET KDFRSINBEH = 0");
    cow(1, 2, {{"DAKALV", D("2023-09-01")}, {"ANLAKT", 2}});
    open();
    // The herd now asks about dry-cow treatment; the calendar reloads its settings.
    exec("UPDATE dv_besvar SET KDFRSINBEH = 1");
    // The settings are reloaded in the open calendar, without a new open(). The date rules must
    // see the new value and not a copy taken when the calendar was opened.
    ASSERT_TRUE(data->BesFst().Load());
    // Answers are used in the order they are queued, so these three must match the order of the
    // questions.
    boxes.answer(Host::IdYes); // a new drying-off
    boxes.answer(Host::IdOk);  // no expected calving
    boxes.answer(Host::IdYes); // treated
    ASSERT_TRUE(type(1, "DASIN", "2024-05-15"));
    EXPECT_EQ(boxes.texts().last(), "Är kon sintidsbehandlad?");
    EXPECT_EQ(text(1, "KDSINBEH"), "Ja");
    ASSERT_TRUE(data->PostEdits());
    // Kind 3 is the drying-off, written together with the row's post.
    EXPECT_EQ(history(), QStringList{"3|2024-05-15|User"});
}

TEST_F(KoKalDataTest, ExitOfARegisterAnimalIsLimitedOnlyByItsOwnLastTest)
{
    cow(1, 2, {{"KDMAN", 0}, {"KDHKAT", 1}, {"ANLAKT", 2}});
    cow(2, 2, {{"KDMAN", 0}, {"KDHKAT", 1}, {"ANLAKT", 2}}); // never tested
    // The test days belong to the herd; a cow is tied to one through her own result row, and cow 1
    // alone gets one.
    exec("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (202404, ?), (202301, ?)", {D("2024-04-15"), D("2023-01-10")});
    exec("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST) VALUES (?, 202404, 0)", {fodId(1, 20, 2)});
    open();
    // Two weeks before her test of 2024-04-15, so refused. The test day itself is accepted below,
    // which makes the limit inclusive.
    EXPECT_FALSE(type(1, "DAUTG", "2024-04-01"));
    EXPECT_EQ(boxes.texts(), QStringList{"Utgångsdatum får inte vara tidigare än senaste provmjölkningsdatum!"});
    EXPECT_TRUE(type(1, "DAUTG", "2024-04-15"));
    boxes.clear();
    // Earlier than both of the herd's test days, yet taken without a message, because this cow was
    // never tested herself.
    EXPECT_TRUE(type(2, "DAUTG", "2022-06-01"));
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_TRUE(data->PostEdits());
    EXPECT_EQ(stored(1, "DAUTG"), QStringList{"2024-04-15"});
    EXPECT_EQ(stored(2, "DAUTG"), QStringList{"2022-06-01"});
}

TEST_F(KoKalDataTest, CalendarModelStaysConsistentThroughEditsAndRefreshes)
{
    // Qt's model checker reports its failures as warnings of its own category.
    static QStringList failures;
    // The list is static because the message handler must be a plain function and cannot capture a
    // local one. Being static it survives a repeated run, so it is emptied first.
    failures.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                                                 const QString &message) {
        // Messages of other categories are ignored, so an unrelated Qt warning cannot fail the
        // test.
        if (type != QtDebugMsg && QLatin1String(context.category ? context.category : "") == QLatin1String("qt.modeltest"))
            failures << message;
    });
    cow(1, 2, {{"DAFOED", D("2021-01-15")}, {"ANLAKT", 1}});
    cow(2, 2, {{"DAFOED", D("2020-03-10")}, {"ANLAKT", 2}});
    open();
    {
        // The block ends the life of the model and its checker before the old message handler is
        // put back, so failures reported up to their destruction are still caught.
        TKoKalModel model(*data);
        // In warning mode the checker logs a failure and carries on, so one run can gather several
        // of them.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_EQ(model.rowCount(), 2);
        const int name = model.ColumnOf(QStringLiteral("BENAMN"));
        ASSERT_GE(name, 0);
        EXPECT_TRUE(model.setData(model.index(rowOf(1), name), QStringLiteral("Rosa")));
        EXPECT_TRUE(data->PostEdits());
        // Inserted behind the calendar's back; the model must announce the extra row correctly
        // when Refresh finds it.
        cow(3, 2, {{"DAFOED", D("2022-04-01")}});
        data->Refresh();
        EXPECT_EQ(model.rowCount(), 3);
        // The mark takes cow 2 out of the calendar's selection, so this refresh removes a row
        // where the previous one added one.
        exec("UPDATE dv_indakt SET KDPAUTG = 1 WHERE IDBONR = 2");
        data->Refresh();
        EXPECT_EQ(model.rowCount(), 2);
        model.TitlesChanged();
        // Closing while the model is still attached must empty it in an orderly way, not leave it
        // with rows that no longer exist.
        data->Close();
        EXPECT_EQ(model.rowCount(), 0);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}
