// The animal and the weighing query of the weighing reports on small herds, with the clock
// fixed at 2024-03-20 12:00: the previous weighing and its ties, the latest growth, the
// forecasts of weight and date, the open windows, the row restriction of a plan date and
// the rounding of halves away from zero.
#include "ReportsTestSupport.h"

#include "DataSetQuery.h"
#include "Vagrap.h"

using namespace Flinta;

namespace {

struct Plan {
    QVariant dapland = {}, viplantvxt = {}, viplanv = {};
    bool w200 = false, w365 = false, w550 = false;
};

} // namespace

class WeighingQueries : public FlintaReportsFixture {
protected:
    void weigh(int ear, const QString &date, int weight, const char *occasion = "0", int sex = 2, int kind = 15)
    {
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                            " KDTILLF, VIVAGN, KDMATT) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, ?, ?)"),
             {Herd, ear, sex, ear, date, kind, QString::fromLatin1(occasion), kind == 15 ? QVariant(weight) : QVariant(),
              kind == 20 ? QVariant(weight) : QVariant()});
    }
    // The rows of a query: one map of field values per row.
    QList<QVariantMap> open(bool animals, const Plan &plan = {})
    {
        QueryDataSet query;
        query.setConnection(herd());
        query.setSql(animals ? Vagning1Sql() : Vagning2Sql());
        SetClockParams(query);
        query.setParam(QStringLiteral("dapland"), plan.dapland);
        query.setParam(QStringLiteral("viplantvxt"), plan.viplantvxt);
        query.setParam(QStringLiteral("viplanv"), plan.viplanv);
        SetWindowParams(query, plan.w200, plan.w365, plan.w550);
        query.open();
        QList<QVariantMap> result;
        for (query.first(); !query.eof(); query.next()) {
            QVariantMap row;
            for (const QString &name : query.fieldNames())
                row[name] = query.value(name);
            result << row;
        }
        return result;
    }
    static QVariantMap animalRow(const QList<QVariantMap> &rows, int ear)
    {
        for (const QVariantMap &row : rows)
            if (row.value(QStringLiteral("IDONR")).toInt() == ear)
                return row;
        return {};
    }
    static QString text(const QVariantMap &row, const char *field)
    {
        const QVariant value = row.value(QString::fromLatin1(field));
        if (value.isNull())
            return QStringLiteral("null");
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble());
        return value.toString();
    }
};

TEST_F(WeighingQueries, TheWorkedExampleForecastsTheDateOfThePlannedWeight)
{
    animal(1, 2, "2023-06-01");
    weigh(1, QStringLiteral("2024-03-01"), 250);
    weigh(1, QStringLiteral("2024-05-10"), 310);

    const QList<QVariantMap> own = open(false, {QVariant(), QVariant(), 400});
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(text(own[0], "DABERD"), "null");
    EXPECT_EQ(text(own[1], "VITVXT"), "857");
    EXPECT_EQ(text(own[1], "VITVXTFORST"), "857");
    EXPECT_EQ(text(own[1], "DAHANDSEN"), "2024-05-10");
    EXPECT_EQ(text(own[1], "DABERD"), "2024-08-23");
    // 274 days of age: 9.0 months of 30.44 days, to one decimal.
    EXPECT_EQ(text(own[0], "ANAALDER"), "274");
    EXPECT_EQ(text(own[0], "ANAALDERM"), "9");
    EXPECT_EQ(text(own[1], "ANAALDERM"), "11.3");

    const QList<QVariantMap> planned = open(false, {QVariant(), 900, 400});
    EXPECT_EQ(text(planned[1], "DABERD"), "2024-08-18");

    // The animal query: the latest growth and a forecast weight 30 days on.
    const QVariantMap row = animalRow(open(true, {QStringLiteral("2024-06-09")}), 1);
    EXPECT_EQ(text(row, "VISENTVXT"), "857");
    EXPECT_EQ(text(row, "DAFOREGV"), "2024-03-01");
    EXPECT_EQ(text(row, "VIBERV"), "336"); // 310 + 30 * 0.857 = 335.71
    // A planned weight already reached gives that weighing's date.
    EXPECT_EQ(text(open(false, {QVariant(), QVariant(), 300})[1], "DABERD"), "2024-05-10");
}

TEST_F(WeighingQueries, TwoWeighingsOnTheLatestDateHaveNoPreviousWeighing)
{
    animal(1, 2, "2023-06-01");
    weigh(1, QStringLiteral("2024-01-01"), 200, "0");
    weigh(1, QStringLiteral("2024-02-01"), 240, "0");
    weigh(1, QStringLiteral("2024-02-01"), 241, "3");
    animal(2, 2, "2023-06-01"); // not weighed

    QVariantMap row = animalRow(open(true), 1);
    EXPECT_EQ(text(row, "DAFOREGV"), "null");
    EXPECT_EQ(text(row, "VIFOREGV"), "null");
    EXPECT_EQ(text(row, "VISENTVXT"), "null");
    EXPECT_EQ(text(row, "DAFORSTV"), "2024-01-01");
    EXPECT_EQ(text(row, "DAINSTV"), "2024-02-01");
    EXPECT_EQ(text(row, "DAOVRV"), "2024-02-01");
    EXPECT_EQ(text(row, "DAFOVRV"), "2024-01-01"); // the other weighing before it
    EXPECT_EQ(text(row, "VIFOVRV"), "200");
    EXPECT_EQ(text(animalRow(open(true), 2), "DASENV"), "null");

    // A plan date without a planned growth leaves both animals out; with one, the weighed.
    EXPECT_TRUE(open(true, {QStringLiteral("2024-03-02")}).isEmpty());
    const QList<QVariantMap> planned = open(true, {QStringLiteral("2024-03-02"), 1000});
    ASSERT_EQ(planned.size(), 1);
    EXPECT_TRUE(text(planned[0], "VIBERV") == "270" || text(planned[0], "VIBERV") == "271");

    // In the weighing query both rows of the latest date carry the forecast.
    const QList<QVariantMap> rows = open(false, {QStringLiteral("2024-03-02"), 1000, 300});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(text(rows[0], "VIBERV"), "null");
    EXPECT_EQ(text(rows[0], "DABERD"), "null");
    QStringList growth;
    for (int i : {1, 2}) {
        EXPECT_NE(text(rows[i], "VIBERV"), "null") << i;
        EXPECT_NE(text(rows[i], "DABERD"), "null") << i;
        growth << text(rows[i], "VITVXT");
    }
    growth.sort();
    EXPECT_EQ(growth, QStringList({"1290", "1323"})); // 40 or 41 kg in 31 days
}

TEST_F(WeighingQueries, AWeightDropGivesNoGrowthAndNoForecast)
{
    animal(1, 1, "2023-06-01");
    weigh(1, QStringLiteral("2024-01-01"), 300, "0", 1);
    weigh(1, QStringLiteral("2024-02-01"), 290, "0", 1);
    const QVariantMap row = animalRow(open(true, {QStringLiteral("2024-03-01"), QVariant()}), 1);
    EXPECT_EQ(text(row, "DAFOREGV"), "2024-01-01");
    EXPECT_EQ(text(row, "VISENTVXT"), "null");
    EXPECT_EQ(text(row, "VIBERV"), "null");
    const QList<QVariantMap> rows = open(false, {QStringLiteral("2024-03-01"), QVariant(), 400});
    EXPECT_EQ(text(rows[1], "VITVXT"), "null");
    EXPECT_EQ(text(rows[1], "VITVXTFORST"), "null");
    EXPECT_EQ(text(rows[1], "DABERD"), "null");
    EXPECT_EQ(text(rows[1], "VIBERV"), "null");
    // A planned growth still forecasts: 290 + 29 days * 0.5.
    EXPECT_EQ(text(open(false, {QStringLiteral("2024-03-01"), 500, QVariant()})[1], "VIBERV"), "305");
}

TEST_F(WeighingQueries, APlanDateOnOrBeforeTheLatestWeighingGivesNoForecastWeight)
{
    animal(1, 2, "2023-06-01");
    weigh(1, QStringLiteral("2024-01-01"), 200);
    weigh(1, QStringLiteral("2024-02-01"), 231);
    for (const char *date : {"2024-01-15", "2024-02-01"}) {
        EXPECT_EQ(text(animalRow(open(true, {QString::fromLatin1(date), 800}), 1), "VIBERV"), "null") << date;
        EXPECT_EQ(text(open(false, {QString::fromLatin1(date), 800})[1], "VIBERV"), "null") << date;
    }
    EXPECT_EQ(text(animalRow(open(true, {QStringLiteral("2024-02-02"), 800}), 1), "VIBERV"), "232");
}

TEST_F(WeighingQueries, WindowsOpenUntilTheirLastDayAndNeverForMalesAt550)
{
    animal(1, 2, "2023-07-14"); // the 200-day window ends today
    animal(2, 2, "2023-09-01"); // the 200-day window began 51 days ago
    animal(3, 1, "2023-09-01"); // a male
    animal(4, 2, "2023-09-01");
    weigh(4, QStringLiteral("2024-03-01"), 400, "550"); // weighed at "550" already
    weigh(4, QStringLiteral("2024-03-01"), 400, "200");
    const QList<QVariantMap> rows = open(true, {QVariant(), QVariant(), QVariant(), true, true, true});

    const QVariantMap endsToday = animalRow(rows, 1);
    EXPECT_EQ(text(endsToday, "DAV200L"), "null");
    EXPECT_EQ(text(endsToday, "DAV365L"), "2024-06-03");
    EXPECT_EQ(text(endsToday, "ANDAGVL"), "75");

    const QVariantMap begun = animalRow(rows, 2);
    EXPECT_EQ(text(begun, "DAV200L"), "2024-01-29");
    EXPECT_EQ(text(begun, "DAV200H"), "2024-05-08");
    EXPECT_EQ(text(begun, "ANDAGVL"), "-51");
    EXPECT_EQ(text(begun, "ANDAGVH"), "49");
    EXPECT_EQ(text(begun, "DAPLANVL"), "2024-01-29");
    EXPECT_EQ(text(begun, "DAPLANVH"), "2024-05-08");
    EXPECT_EQ(text(begun, "DAV550L"), "2025-01-13");

    EXPECT_EQ(text(animalRow(rows, 3), "DAV550L"), "null");
    EXPECT_EQ(text(animalRow(rows, 3), "DAV200L"), "2024-01-29");
    EXPECT_EQ(text(animalRow(rows, 4), "DAV550L"), "null");
    EXPECT_EQ(text(animalRow(rows, 4), "DAV200L"), "null");
    EXPECT_EQ(text(animalRow(rows, 4), "DAV365L"), "2024-07-22");

    // Windows not asked for are not computed.
    const QVariantMap none = animalRow(open(true), 2);
    EXPECT_EQ(text(none, "DAV200L"), "null");
    EXPECT_EQ(text(none, "ANDAGVL"), "null");
    EXPECT_EQ(text(none, "DAPLANVL"), "null");
}

TEST_F(WeighingQueries, HalvesRoundAwayFromZero)
{
    animal(1, 2, "2015-01-01");
    const QDate first(2018, 1, 1);
    weigh(1, first.toString(Qt::ISODate), 100);
    weigh(1, first.addDays(2000).toString(Qt::ISODate), 101); // 0.5 g/day
    EXPECT_EQ(text(animalRow(open(true), 1), "VISENTVXT"), "1");
    // 101 + 1 day * 0.5 kg, and 1 kg more at 2000 g/day in half a day.
    const QString next = first.addDays(2001).toString(Qt::ISODate);
    EXPECT_EQ(text(animalRow(open(true, {next, 500}), 1), "VIBERV"), "102");
    EXPECT_EQ(text(open(false, {QVariant(), 2000, 102})[1], "DABERD"), next);
}

TEST_F(WeighingQueries, MeasurementsAndOtherAnimalsStayApart)
{
    animal(1, 2, "2023-06-01");
    animal(2, 2, "2023-06-01");
    weigh(1, QStringLiteral("2024-01-10"), 120, "", 2, 20);
    weigh(1, QStringLiteral("2024-01-05"), 118, "", 2, 20);
    weigh(1, QStringLiteral("2024-01-20"), 300);
    // The same ear number of another sex is another animal.
    weigh(1, QStringLiteral("2024-02-20"), 900, "0", 1);
    weigh(2, QStringLiteral("2024-01-01"), 200);
    const QList<QVariantMap> rows = open(true);
    EXPECT_EQ(text(animalRow(rows, 1), "DAMATTKORS"), "2024-01-05");
    EXPECT_EQ(text(animalRow(rows, 1), "KDMATTKORS"), "118");
    EXPECT_EQ(text(animalRow(rows, 1), "DASENV"), "2024-01-20");
    EXPECT_EQ(text(animalRow(rows, 1), "VISENV"), "300");
    EXPECT_EQ(text(animalRow(rows, 2), "DAMATTKORS"), "null");
    // Weighings of an animal missing from the register are left out.
    EXPECT_EQ(open(false).size(), 2);
}
