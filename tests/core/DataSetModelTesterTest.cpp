// Qt's model checker over the grid face of a data set while the data set goes through
// what a grid sees in use: rows appended, inserted and removed, edits through the grid,
// a new index order, a filter, a refresh, a close and an open.
#include "DataSetMem.h"
#include "DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Collects the checker's failures, which it reports as warnings of its own category.
QStringList &Failures()
{
    static QStringList failures;
    return failures;
}

void RecordFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && QLatin1String(context.category ? context.category : "") == QLatin1String("qt.modeltest"))
        Failures() << message;
}

class ModelTesterScope {
public:
    ModelTesterScope() : m_previous(qInstallMessageHandler(RecordFailure)) { Failures().clear(); }
    ~ModelTesterScope() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

void AddCow(MemDataSet &cows, int number, const char *name)
{
    cows.append();
    cows.setValue(QStringLiteral("IDBONR"), number);
    cows.setValue(QStringLiteral("NAMN"), QString::fromUtf8(name));
    cows.post();
}

} // namespace

TEST(DataSetModelTester, GridFaceStaysConsistentThroughEveryChangeOfItsDataSet)
{
    ModelTesterScope scope;
    MemDataSet cows;
    cows.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    cows.addField(QStringLiteral("NAMN"), FieldType::Text);
    cows.setIndexFieldNames(QStringLiteral("IDBONR"));
    DataSetModel model(&cows);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    cows.open();
    for (const auto &[number, name] : {std::pair{3, "Rosa"}, {1, "Stjärna"}, {2, "Åsa"}})
        AddCow(cows, number, name);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Stjärna"));

    // An edit through the grid, then an insert in the middle and a removal.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Majros")));
    cows.setRecNo(2);
    cows.insert();
    cows.setValue(QStringLiteral("IDBONR"), 0);
    cows.setValue(QStringLiteral("NAMN"), QStringLiteral("Kviga"));
    cows.post();
    cows.first();
    cows.remove();

    // Another order, a filter that hides rows and one that hides all, a refresh, a close.
    cows.setIndexFieldNames(QStringLiteral("NAMN DESC"));
    cows.setFilterText(QStringLiteral("IDBONR > 1"));
    cows.setFiltered(true);
    cows.setFilterText(QStringLiteral("IDBONR > 100"));
    EXPECT_EQ(model.rowCount(), 0);
    cows.setFiltered(false);
    cows.refresh();
    cows.close();
    EXPECT_EQ(model.rowCount(), 0);
    cows.open();
    model.setColumns({QStringLiteral("NAMN")});
    EXPECT_EQ(model.columnCount(), 1);
    model.setDataSet(nullptr);
    EXPECT_EQ(model.rowCount(), 0);

    EXPECT_TRUE(Failures().isEmpty()) << Failures().join(u'\n').toStdString();
}

// A grid shows decimal numbers with a comma whatever the machine's locale, and takes a
// typed number with a comma or a point.
TEST(DataSetModelTester, DecimalNumbersShowAndTakeADecimalComma)
{
    MemDataSet yields;
    yields.addField(QStringLiteral("VIKGMJK"), FieldType::Float);
    DataSetModel model(&yields);
    yields.open();
    for (const double kg : {25.5, 3.0, 0.25}) {
        yields.append();
        yields.setValue(QStringLiteral("VIKGMJK"), kg);
        yields.post();
    }
    const auto shown = [&] {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, 0).data().toString();
        texts.sort();
        return texts;
    };
    EXPECT_EQ(shown(), (QStringList{"0,25", "25,5", "3"}));
    ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("31,7")));
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("4.1")));
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(shown().contains(QStringLiteral("31,7"))) << shown().join(u' ').toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("4,1"))) << shown().join(u' ').toStdString();
}
