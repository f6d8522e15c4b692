// The weighing reports on a small herd with the clock at 2024-03-20: golden dumps of the
// animals due for weighing, the weighing results per animal and per weighing and the date
// forecast; the closing count and averages; the selection by categories, departed animals,
// columns and plan values; day counts and growth as tables; and the print central refusing
// plan values that do not read.
#include "ReportsTestSupport.h"

#include "ExtUtils.h"
#include "PCntrDlg.h"
#include "PRepDef.h"
#include "Vagrap.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Flinta;

namespace {

// The lines of a page, each its texts joined by "|".
QStringList pageLines(const ReportPage &page)
{
    QStringList lines;
    double y = -1;
    for (const ReportOp &op : page.ops) {
        if (op.kind != ReportOp::Text)
            continue;
        if (op.y1 != y)
            lines << QString();
        y = op.y1;
        lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral("|")) + op.text;
    }
    return lines;
}

// The lines a report drew, page after page.
QStringList drawnLines(const ReportDocument &doc)
{
    QStringList lines;
    for (const ReportPage &page : doc.pages)
        lines += pageLines(page);
    return lines;
}

} // namespace

class WeighingReports : public FlintaReportsFixture {
protected:
    void SetUp() override
    {
        FlintaReportsFixture::SetUp();
        params.Group = 10;
    }
    void weigh(int ear, const char *date, int weight, const char *occasion = "0", int sex = 2)
    {
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                            " KDTILLF, VIVAGN) VALUES ('SE', ?, ?, ?, 20, ?, ?, 15, ?, ?)"),
             {Herd, ear, sex, ear, QString::fromLatin1(date), QString::fromLatin1(occasion), weight});
    }
    void choose(int report, const QList<int> &columns)
    {
        PReport::ColumnCatalogue catalogue;
        PReport::BuildAnimalColumns(catalogue, 10, report);
        RappDef::SaveChoice(herd(), 10, report, columns, catalogue.count());
    }
    ReportDocument print(int report)
    {
        params.Report = report;
        return draw<TVagRappForm>();
    }
    // The barn numbers of the printed lines (the first cell, where it is filled).
    QStringList listedBarns(int report)
    {
        QStringList barns;
        for (const QString &line : drawnLines(print(report)))
            if (const QString first = line.section(u'|', 0, 0); first.toInt() > 0 && first.size() <= 4)
                barns << first;
        return barns;
    }
};

TEST_F(WeighingReports, DueForWeighingShowsTheOpenWindowsOverlappingThePlannedRange)
{
    animal(1, 2, "2023-09-01");            // 200-day window 2024-01-29 - 2024-05-08
    animal(2, 1, "2023-07-14");            // 200-day window closed today
    animal(3, 2, "2023-09-01");
    weigh(3, "2024-03-01", 230, "200");    // weighed at 200 days already
    animal(4, 1, "2023-10-01", 0, "A", nullptr, nullptr, 4); // steer
    choose(0, {100, 400, 8800, 8900, 9000, 9100});
    params.Values.EditLow2 = QStringLiteral("2024-05-01");
    params.Values.EditHigh2 = QStringLiteral("2024-05-31");
    params.Ranges[2].Low.Number = DateToDayNumber(QDate(2024, 5, 1));
    params.Values.lbxSort = 1; // "Planerad vägning"
    const ReportDocument doc = print(0);
    ExpectDumpGolden(QStringLiteral("weighing-due.txt"), doc.dump());
    const QStringList lines = drawnLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("1|SE-123456-   1-9|Kviga|20240129 - 20240508|20240722 - 20241030|"
                                              "20250113 - 20250518|-51 - 49|________________")))
        << lines.join(u'\n').toStdString();

    // Without a range every animal of the categories is listed; a window that ended before
    // the planned date has no cell; with none of the window columns chosen the range
    // selects nothing away.
    params.Values.EditLow2.clear();
    params.Values.EditHigh2.clear();
    EXPECT_EQ(listedBarns(0).size(), 4);
    params.Ranges[2].Low.Number = DateToDayNumber(QDate(2024, 6, 1));
    EXPECT_TRUE(drawnLines(print(0)).contains(QStringLiteral("1|SE-123456-   1-9|Kviga|20240722 - 20241030|"
                                                             "20250113 - 20250518|-51 - 49|________________")));
    choose(0, {100});
    params.Values.EditLow2 = QStringLiteral("2024-05-01");
    EXPECT_EQ(listedBarns(0).size(), 4);
}

TEST_F(WeighingReports, ResultsPerAnimalSortOnTheLatestWeighingAndCloseWithAverages)
{
    animal(1, 2, "2023-01-01");
    weigh(1, "2024-01-01", 200);
    weigh(1, "2024-02-01", 200);           // growth 0: printed and averaged
    animal(2, 2, "2023-01-01", 1);
    weigh(2, "2023-12-01", 300);
    weigh(2, "2023-12-31", 290);           // a loss: empty, not averaged
    animal(3, 2, "2023-01-01");
    weigh(3, "2024-01-10", 100);
    weigh(3, "2024-02-09", 115);           // 500 g/day
    animal(5, 2, "2023-01-01");            // barn number 3 as well, printed after animal 3
    exec(QStringLiteral("UPDATE yr_harst SET IDBONR = 3 WHERE IDONR = 5"));
    weigh(5, "2024-02-10", 120);
    choose(1, {100, 1600, 1700, 6600, 2100});
    params.Values.chbStutar = false;
    params.Values.lbxSort = 1; // "Senaste vägningsdatum"
    int animals = 0;
    params.Report = 1;
    const ReportDocument doc =
        draw<TVagRappForm>([&](const TVagRappForm &form, const ReportCanvas &) { animals = form.AnimalCount(); });
    ExpectDumpGolden(QStringLiteral("weighing-results1.txt"), doc.dump());
    EXPECT_EQ(animals, 3);
    const QStringList lines = drawnLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("Kor, Kvigor, Tjurar, Avelstjurar, sorterat på senaste vägningsdatum")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Antal djur: 3")));
    // (200 + 290 + 115 + 120) / 4 and (0 + 500) / 2; no 200-day weight, no line.
    EXPECT_TRUE(lines.contains(QStringLiteral("Medelvärde senaste vikt:|181,3|kg")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Medelvärde tillväxt från föregående vägning:|250,0|g/dag")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("200-dagars")));
    // Sorted on the latest weighing date: animal 2, 1, 3, 5.
    EXPECT_EQ(listedBarns(1), QStringList({"2", "1", "3", "3"}));
}

TEST_F(WeighingReports, ResultsPerWeighingShowTheIdentityOnceAndSeparateTheAnimals)
{
    animal(1, 2, "2023-06-01");
    weigh(1, "2024-01-01", 200, "F");
    weigh(1, "2024-02-01", 230, "2");
    animal(2, 1, "2023-06-01");
    weigh(2, "2024-01-05", 210, "0", 1);
    weigh(2, "2024-02-04", 250, "3", 1);
    weigh(2, "2024-03-05", 290, "9", 1);
    choose(2, {100, 600, 10000, 10100, 10200, 10300, 10400, 10500, 10600});
    params.Values.DBCheckSkugg = true;
    const ReportDocument doc = print(2);
    ExpectDumpGolden(QStringLiteral("weighing-results2.txt"), doc.dump());
    const QStringList lines = drawnLines(doc);
    const qsizetype first = lines.indexOf(QStringLiteral("1|SE-123456-   1-9|2023-06-01|214|7|2024-01-01|Födelse|200"));
    ASSERT_GE(first, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(first + 1), QStringLiteral("245|8|2024-02-01|Avvänjning|230|968|968"));
    EXPECT_TRUE(lines.at(first + 2).startsWith(QStringLiteral("2|SE-123456-   2-")));

    // A page begins with the identity, and the animals on it stay apart.
    for (int day = 0; day < 70; ++day)
        weigh(2, QDate(2022, 1, 1).addDays(day).toString(Qt::ISODate).toLatin1().constData(), 100 + day, "0", 1);
    const ReportDocument many = print(2);
    ASSERT_GE(many.pageCount(), 2);
    const QStringList pageTwo = pageLines(many.pages.at(1));
    const qsizetype heading = pageTwo.indexOf(QStringLiteral("Löp|Identitet|Födelse|Ålder|Ålder|Vägnings|Tillfälle|Vikt|Tillv fr|Tillv fr"));
    ASSERT_GE(heading, 0) << pageTwo.join(u'\n').toStdString();
    EXPECT_TRUE(pageTwo.at(heading + 2).startsWith(QStringLiteral("2|SE-123456-   2-"))) << pageTwo.join(u'\n').toStdString();
}

TEST_F(WeighingReports, TheDateForecastStandsOnTheLatestWeighingOnly)
{
    animal(1, 2, "2023-06-01");
    weigh(1, "2024-03-01", 250);
    weigh(1, "2024-05-10", 310);
    animal(2, 2, "2023-06-01");
    weigh(2, "2024-04-01", 380);
    weigh(2, "2024-05-01", 410); // the planned weight reached
    choose(5, {10200, 10400});
    params.Values.Edit1 = QStringLiteral("400");
    params.Values.EditLow2 = QStringLiteral("2024-03-15"); // the weighing date limits the weighings
    const ReportDocument doc = print(5);
    ExpectDumpGolden(QStringLiteral("weighing-forecast-date.txt"), doc.dump());
    const QStringList lines = drawnLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("Vägningsdatum 2024-03-15 - , Plan vikt 400 kg, Beräknat datum från"
                                              " senaste tillväxt")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1|2024-05-10|310|2024-08-23")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|2024-04-01|380")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2024-05-01|410|2024-05-01")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("2024-03-01")));

    // The weight forecast at a plan date, on the latest weighing too.
    choose(4, {10200, 10400});
    params.Values.Edit1 = QStringLiteral("2024-06-09");
    params.Values.EditLow2.clear();
    const QStringList weights = drawnLines(print(4));
    EXPECT_TRUE(weights.contains(QStringLiteral("SE - 123456|Sida 1|Prognos 2")));
    EXPECT_TRUE(weights.contains(QStringLiteral("1|2024-03-01|250")));
    EXPECT_TRUE(weights.contains(QStringLiteral("2024-05-10|310|336")));
    EXPECT_TRUE(weights.contains(QStringLiteral("2024-05-01|410|449")));
}

TEST_F(WeighingReports, CategoriesDepartedAnimalsAndColumnsSelectAsTheReportSays)
{
    animal(1, 2, "2023-01-01", 2);                                 // cow
    animal(2, 2, "2023-01-01");                                    // heifer
    animal(3, 1, "2023-01-01", 0, "A", nullptr, nullptr, 0);       // bull
    animal(4, 1, "2023-01-01", 0, "A", nullptr, nullptr, 8);       // a male of another type
    animal(5, 2, "2023-01-01", 0, "U", "2024-01-01");              // departed
    for (int ear = 1; ear <= 5; ++ear)
        weigh(ear, "2024-01-01", 100 + ear, "0", ear == 3 || ear == 4 ? 1 : 2);
    choose(1, {100});
    const struct {
        int report;
        bool kor, kvigor, males, departed;
        QStringList barns;
    } cases[] = {
        {1, true, true, true, false, {"1", "2", "3", "4"}},
        {1, true, true, true, true, {"1", "2", "3", "4", "5"}},
        {2, true, true, true, true, {"1", "2", "3", "4", "5"}},
        {3, true, true, true, true, {"1", "2", "3", "4"}},
        {0, true, true, true, true, {"1", "2", "3", "4"}},
        {1, false, false, true, false, {"3", "4"}},
        {1, true, false, false, false, {"1", "4"}},
        {1, false, true, false, false, {"2", "4"}},
    };
    for (const auto &c : cases) {
        params.Values.chbKor = c.kor;
        params.Values.chbKvigor = c.kvigor;
        params.Values.chbTjurar = params.Values.chbStutar = params.Values.chbAvelstjurar = c.males;
        params.Values.chbUtg = c.departed;
        params.Values.lbxSort = 0;
        EXPECT_EQ(listedBarns(c.report), c.barns) << c.report << c.kor << c.kvigor << c.males << c.departed;
    }

    // A stored column the report's catalogue lacks adds neither heading nor cell.
    RappDef::SaveChoice(herd(), 10, 1, {10400, 1700}, 90);
    params.Values.chbKor = params.Values.chbKvigor = true;
    QStringList lines = drawnLines(print(1));
    EXPECT_TRUE(lines.contains(QStringLiteral("Löp|Sen"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1|101")));

    // Reports 3 to 5 have their weighing column only with a plan value.
    choose(3, {1700});
    choose(4, {10400});
    const std::pair<int, const char *> headings[] = {{3, "Löp|Sen"}, {4, "Löp|Vikt"}};
    for (const auto &[report, heading] : headings) {
        params.Values.Edit1.clear();
        EXPECT_TRUE(drawnLines(print(report)).contains(QString::fromUtf8(heading))) << report;
        params.Values.Edit1 = QStringLiteral("2024-02-01");
        lines = drawnLines(print(report));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(heading) + QStringLiteral("|Ber"))) << report;
        // One weighing each: the animal query keeps none of them for a forecast from the
        // latest growth, the weighing query lists them without a forecast; no average.
        EXPECT_EQ(lines.last(), report == 3 ? QStringLiteral("Antal djur: 0") : QStringLiteral("Antal djur: 3"))
            << report;
    }
}

TEST_F(WeighingReports, DayCountsAndGrowthAsTables)
{
    const QDate a(2024, 1, 1), b(2024, 1, 31);
    const struct {
        QDate first, second;
        int days;
    } days[] = {{a, b, 30}, {b, a, -30}, {a, a, -1}, {QDate(), b, -1}, {a, QDate(), -1}};
    for (const auto &c : days)
        EXPECT_EQ(DayDifference(c.first, c.second), c.days) << c.first.toString().toStdString();

    const QDate c0(2018, 1, 1);
    const struct {
        QVariant w1;
        QDate d1;
        QVariant w2;
        QDate d2;
        int growth;
    } growth[] = {
        {250, QDate(2024, 3, 1), 310, QDate(2024, 5, 10), 857},
        {310, QDate(2024, 5, 10), 250, QDate(2024, 3, 1), 857}, // the other order
        {200, a, 200, b, 0},
        {300, a, 290, b, -333},
        {100, c0, 101, c0.addDays(2000), 0},                     // 0.5: to the even 0
        {100, c0, 103, c0.addDays(2000), 2},                     // 1.5: to the even 2
        {100, c0, 105, c0.addDays(2000), 2},                     // 2.5: to the even 2
        {100, a, 120, a, -1},
        {100, QDate(), 120, b, -1},
    };
    for (const auto &c : growth)
        EXPECT_EQ(GrowthPerDay(c.w1, c.d1, c.w2, c.d2), c.growth) << c.w1.toInt() << " " << c.w2.toInt();

    EXPECT_EQ(WeighingAverageText(181.25), QStringLiteral("181,3"));
    EXPECT_EQ(WeighingAverageText(0), QStringLiteral("0,0"));
    EXPECT_EQ(WeighingAverageText(12345.67), QStringLiteral("12346,0"));
    EXPECT_EQ(WeighingAverageText(857.14), QStringLiteral("857,1"));
}

TEST_F(WeighingReports, ThePrintCentralRefusesAPlanValueThatDoesNotRead)
{
    animal(1, 2, "2023-06-01");
    TRappForm::PrinterOutputFile = QDir(globals->DataPath()).filePath(QStringLiteral("printer.pdf"));
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.tbsGroup, Qt::LeftButton, {}, dlg.tbsGroup->tabRect(5).center());
    ASSERT_EQ(dlg.GetSelGroup(), 10);
    QListWidget *list = dlg.lbxReport;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
    ASSERT_EQ(dlg.GetSelReport(), 5);
    // Clicked into, its text selected and replaced by what is typed.
    const auto typeInto = [](QLineEdit *edit, const QString &text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };

    const struct {
        QLineEdit *edit;
        const char *pasted;
        const char *message;
    } cases[] = {
        {dlg.Edit1, "4O0", "Plan vikt måste vara ett heltal: 4O0"},
        {dlg.Edit11, "9OO", "Plan tillväxt måste vara ett heltal: 9OO"},
    };
    for (const auto &c : cases) {
        typeInto(dlg.Edit1, QStringLiteral("400"));
        typeInto(dlg.Edit11, QString());
        // Pasted, past the key filter of digits.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        c.edit->setFocus();
        c.edit->selectAll();
        QTest::keyClick(c.edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(c.edit->text(), QString::fromLatin1(c.pasted));
        boxes.clear();
        QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_TRUE(c.edit->hasFocus());
    }
    EXPECT_FALSE(QFile::exists(TRappForm::PrinterOutputFile));

    // A plan date that is no date, in "Prognos 1" (the growth edit, hidden there, emptied
    // first).
    typeInto(dlg.Edit11, QString());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    typeInto(dlg.Edit1, QStringLiteral("2024-13-45"));
    boxes.clear();
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("2024-13-45"))) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(TRappForm::PrinterOutputFile));

    // A plan value that reads prints.
    typeInto(dlg.Edit1, QStringLiteral("2024-06-01"));
    boxes.clear();
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(TRappForm::PrinterOutputFile));
}
