// The reports of the tab "Avel": which services "Semineringar" and "Betäckningar" list and
// in what order, their cells, the group filter and the criteria line; "Avelstjurar" in
// its orders; and the template's layout on golden dumps: fonts and heading spacing by the
// font size, column widths, the shading of every second row and the blank lines after
// every five lines on the page.
#include "ReportsTestSupport.h"

#include "AvTjrapp.h"
#include "Semrapp.h"

#include <QSet>

using namespace Flinta;

class ServiceReports : public FlintaReportsFixture {
protected:
    // A service of the female with the ear (and barn) number.
    void service(int ear, const char *date, int kind, const char *bullName, int pregnancy = 0, int technician = 7,
                 const char *sexed = "0")
    {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, KDREDRHU,"
                            " IDTJM, BETJURID, KDTYPIDF, BETJURNAMN, KDKONSSORT, KDBRUNST, KDUPPLYS, DASDATBP)"
                            " VALUES ('SE', ?, ?, 20, ?, ?, ?, ?, ?, 'SWE00654321 0123', 'F', ?, ?, 3, 72, ?)"),
             {Herd, ear, ear, QString::fromLatin1(date), kind, pregnancy, technician, QString::fromUtf8(bullName),
              QString::fromLatin1(sexed), QString::fromLatin1(date)});
    }
    void bull(int id, const char *name, int colour, int doses, const QVariant &breed1 = QVariant(),
              const QVariant &breed2 = QVariant())
    {
        exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, BEDJUR, KDFARG, ANTDOSER, KDRASD1, KDRASD2,"
                            " IDTJC, IDKODNR, IDSTAM, KDKONSSORT) VALUES (?, 'SE', 98765, ?, ?, ?, ?, ?, ?, 10, ?, 4711, '1')"),
             {id, id, QString::fromUtf8(name), colour, doses, breed1, breed2, id * 100});
    }
    template <typename Form>
    ReportDocument drawReport(int report)
    {
        params.Group = 8;
        params.Report = report;
        return draw<Form>();
    }
    // The tab stops of a report's columns at a font size.
    template <typename Form>
    QList<ReportTab> tabsAt(int report, int fontSize)
    {
        params.Group = 8;
        params.Report = report;
        params.FontSize = fontSize;
        QList<ReportTab> tabs;
        draw<Form>([&tabs](const Form &, const ReportCanvas &canvas) { tabs = canvas.tabs(); });
        return tabs;
    }
};

TEST_F(ServiceReports, InseminationsAndMatingsKeepApartAndSortByDate)
{
    service(1, "2024-01-10", 6, "Ins1");
    service(2, "2024-01-10", 6, "Ins2");
    service(3, "2024-01-05", 6, "Ins3");
    service(4, "2024-01-10", 2, "Bet4");
    service(5, "2024-01-10", 3, "Bet5");
    service(6, "2024-01-05", 5, "Bet6", 7);
    service(7, "2024-01-12", 1, "Sem7");
    const QStringList names{"Ins1", "Ins2", "Ins3", "Bet4", "Bet5", "Bet6", "Sem7"};
    // "Datum omvänt": the newest first; for one day the highest barn number first among
    // the inseminations, the lowest among the matings.
    params.Values.lbxSort = 1;
    EXPECT_EQ(drawnAmong(drawReport<TSemRappForm>(0), names), QStringList({"Ins2", "Ins1", "Ins3"}));
    const ReportDocument matings = drawReport<TBetRappForm>(1);
    EXPECT_EQ(drawnAmong(matings, names), QStringList({"Bet4", "Bet5", "Bet6"}));
    // The column "Kod": a mating of kind 5 shows its pregnancy code as a number.
    const QStringList texts = DrawnTexts(matings);
    for (const char *cell : {"Enstaka bet", "Fribetäckning", "7", "SE-654321-0123"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cell))) << cell;
    params.Values.lbxSort = 0;
    EXPECT_EQ(drawnAmong(drawReport<TSemRappForm>(0), names), QStringList({"Ins3", "Ins1", "Ins2"}));

    const struct {
        int kind, pregnancy;
        const char *text;
    } kinds[] = {{1, 0, "Semin"}, {4, 2, "ET-inläggning"}, {5, 0, "Beh/stat/spec"}, {5, 2, "Dräktig"},
                 {6, 0, "Djurägarsemin"}, {6, 1, "Ej dräktig"}, {6, 33, "33"}, {9, 0, ""}};
    for (const auto &k : kinds)
        EXPECT_EQ(ServiceKindText(k.kind, k.pregnancy), QString::fromUtf8(k.text)) << k.kind;
}

TEST_F(ServiceReports, BarnNumbersDatesTechnicianAndGroupsSelect)
{
    service(1, "2024-01-10", 6, "Ins1", 0, 7);
    service(2, "2024-02-10", 6, "Ins2", 0, 8);
    service(3, "2024-03-10", 6, "Ins3", 0, 7);
    const QStringList names{"Ins1", "Ins2", "Ins3"};
    params.Values.lbxSort = 0;
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    params.Values.EditHigh1 = QStringLiteral("2024-03-20");
    // The print central's defaults: two blanks between "Datum" and the dash.
    EXPECT_EQ(ServiceCriteriaLine(params.Values), QStringLiteral("Löpnummer 0 - 9999, Datum  - 2024-03-20"));
    params.Values.EditLow2 = QStringLiteral("2");
    params.Values.EditLow1 = QStringLiteral("2024-01-01");
    params.Values.Edit1 = QStringLiteral("7");
    EXPECT_EQ(drawnAmong(drawReport<TSemRappForm>(0), names), QStringList({"Ins3"}));
    EXPECT_EQ(ServiceCriteriaLine(params.Values),
              QStringLiteral("Löpnummer 2 - 9999, Datum 2024-01-01 - 2024-03-20, Tjänsteman 7"));
    // A technician that is no number lists nothing.
    params.Values.Edit1 = QStringLiteral("x");
    EXPECT_TRUE(drawnAmong(drawReport<TSemRappForm>(0), names).isEmpty());

    // "Grupper": only the services of the females of the marked groups.
    params.Values.Edit1.clear();
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.chbGrupper = true;
    params.Values.uteGrp = QStringList{"Sinkor"};
    params.Values.lbxSort = 1;
    params.Members = {GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("2"), QStringLiteral("2"),
                                     QStringLiteral("20"))};
    const ReportDocument grouped = drawReport<TSemRappForm>(0);
    EXPECT_EQ(drawnAmong(grouped, names), QStringList({"Ins2"}));
    EXPECT_TRUE(DrawnTexts(grouped).contains(QStringLiteral("Grupp: Sinkor, sorterat på datum omvänt")));
}

TEST_F(ServiceReports, SemineringarAtSize12WithAndWithoutShading)
{
    for (int i = 1; i <= 5; ++i)
        service(i, "2024-01-10", 6, QString(QStringLiteral("Tjur%1")).arg(i).toLatin1().constData(), i == 2 ? 2 : 0,
                7, i == 3 ? "1" : "0");
    params.Values.lbxSort = 2;
    params.FontSize = 12;
    params.Values.DBCheckSkugg = true;
    params.Group = 8;
    params.Report = 0;
    const ReportDocument shaded = draw<TSemRappForm>([](const TSemRappForm &form, const ReportCanvas &canvas) {
        EXPECT_EQ(form.TitleFont.size, 19);
        EXPECT_TRUE(form.TitleFont.style & ReportFontSpec::Bold);
        EXPECT_EQ(form.HeadingFont.size, 12);
        EXPECT_DOUBLE_EQ(form.HeadingSpacing, 1.2);
        ASSERT_EQ(canvas.tabs().size(), 9);
        EXPECT_DOUBLE_EQ(canvas.tabs()[0].left, 15);
        EXPECT_NEAR(canvas.tabs()[0].width, 22.68, 1e-9);
    });
    // Rows 2 and 4 are shaded, each by one band under all nine cells, so that no shade
    // covers the end of a text that reaches into the next cell.
    QSet<double> shadedRows;
    int shadedBands = 0;
    for (const ReportOp &op : shaded.pages.front().ops)
        if (op.kind == ReportOp::Rect && op.brush.isValid()) {
            shadedRows << op.y1;
            ++shadedBands;
        }
    EXPECT_EQ(shadedRows.size(), 2);
    EXPECT_EQ(shadedBands, 2);
    ExpectDumpGolden(QStringLiteral("semineringar-12-shaded.txt"), shaded.dump());
    params.Values.DBCheckSkugg = false;
    ExpectDumpGolden(QStringLiteral("semineringar-12-plain.txt"), drawReport<TSemRappForm>(0).dump());

    // "Datum" of "Betäckningar" is left-justified and not the first column: one unit wider.
    const QList<ReportTab> matings = tabsAt<TBetRappForm>(1, 12);
    EXPECT_NEAR(matings[2].width, 23.94, 1e-9);
    // At 10 points the nine columns end 193 mm right of the margin, at 14 points 293.36 mm.
    for (const auto &[size, end] : {std::pair{10, 15 + 193.0}, std::pair{14, 15 + 293.36}}) {
        const QList<ReportTab> tabs = tabsAt<TSemRappForm>(0, size);
        EXPECT_NEAR(tabs.back().left + tabs.back().width, end, 1e-9) << size;
    }
}

TEST_F(ServiceReports, BlankLinesFollowTheLineNumberOnThePage)
{
    for (int i = 1; i <= 70; ++i)
        service(i, "2024-01-10", 6, "Tjur");
    params.Values.lbxSort = 2;
    const ReportDocument doc = drawReport<TSemRappForm>(0);
    ASSERT_EQ(doc.pages.size(), 2);
    // A blank line stands before every fifth line number of a page, the first row of the
    // report excepted: five rows, then blocks of four, and on the next page the count of
    // lines starts again, with a blank line before its first row.
    QList<QList<double>> rows;
    QList<QList<int>> blanks;
    for (const ReportPage &page : doc.pages) {
        QList<double> ys;
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text && op.text == QStringLiteral("Tjur") && op.font.style == 0)
                ys << op.y1;
        ASSERT_GT(ys.size(), 10);
        const double step = ys[2] - ys[1];
        QList<int> before;
        for (int i = 1; i < ys.size(); ++i)
            if (ys[i] - ys[i - 1] > 1.5 * step)
                before << i;
        rows << ys;
        blanks << before;
    }
    const double step = rows[0][2] - rows[0][1];
    EXPECT_EQ(blanks[0].mid(0, 3), QList<int>({5, 9, 13}));
    EXPECT_NEAR(rows[1][0] - rows[0][0], step, 1e-6);
    EXPECT_EQ(blanks[1].mid(0, 3), QList<int>({4, 8, 12}));
}

TEST_F(ServiceReports, AvelstjurarInTheirOrdersWithBreedsAndColours)
{
    bull(1, "bertil", 14, 5, 1, 2);
    bull(2, "Adam", -1, 30, QVariant(), 2);
    bull(3, "Cesar", 0, 12, 1);
    bull(4, "Åke", 5, 1);
    const QStringList names{"Adam", "bertil", "Cesar", "Åke"};
    params.Values.lbxSort = 1; // "Namn", without regard to case
    const ReportDocument byName = drawReport<TAvelsTjurRappForm>(2);
    EXPECT_EQ(drawnAmong(byName, names), QStringList({"Adam", "bertil", "Cesar", "Åke"}));
    const QStringList texts = DrawnTexts(byName);
    EXPECT_TRUE(texts.contains(QStringLiteral("Sorterat på namn")));
    EXPECT_TRUE(texts.contains(QStringLiteral("SRBxSLB")));
    EXPECT_TRUE(texts.contains(QStringLiteral("SLB")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Gul")));
    EXPECT_TRUE(texts.contains(QStringLiteral("SE- 98765-   1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10-300")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Grupp: ")));
    ExpectDumpGolden(QStringLiteral("avelstjurar-namn.txt"), byName.dump());
    params.Values.lbxSort = 5; // "Antal doser": the most first
    EXPECT_EQ(drawnAmong(drawReport<TAvelsTjurRappForm>(2), names), QStringList({"Adam", "Cesar", "bertil", "Åke"}));
    for (const auto &[code, colour] : {std::pair{14, ""}, std::pair{-1, ""}, std::pair{0, ""}, std::pair{13, "Turkos"}})
        EXPECT_EQ(StrawColourText(code), QString::fromUtf8(colour)) << code;
}
