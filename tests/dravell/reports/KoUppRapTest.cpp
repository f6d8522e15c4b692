// The cow and young-stock lists printed on the small herd: golden canvas dumps of one
// block, of column blocks with their summary and count lines, of boxed rows with notes, of
// the herd's notes and of a young-stock list with its criteria; and a list printed from the
// print central as the farmer prints it.
#include "AnimalListsTestSupport.h"

#include "KoUppRap.h"
#include "PCntrDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KoUppRapTest : public AnimalListsFixture {
protected:
    void SetUp() override
    {
        AnimalListsFixture::SetUp();
        smallHerd();
    }
    ReportDocument print(TPrintCentralParams &p) { return run<TKoUppRappForm>(p); }
    // The texts of the rows of a page (those drawn after the heading's last line).
    static QStringList textsOf(const ReportDocument &doc) { return PageTexts(doc); }
};

} // namespace

TEST_F(KoUppRapTest, KokalenderInOneBlock)
{
    chooseColumns(2, 0, {0, 1, 10, 8, 11, 12, 13, 14, 16, 17, 23});
    TPrintCentralParams p = params(2, 0);
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("kokalender.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    // Cows and served heifers, the nurse cow with her mark; no young stock, no departed cow.
    const QStringList texts = textsOf(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("A 6")));
    EXPECT_TRUE(texts.contains(QStringLiteral("* 7")));
    EXPECT_FALSE(texts.contains(QStringLiteral(" 11")));
    EXPECT_FALSE(texts.contains(QStringLiteral(" 5")));
    EXPECT_EQ(lastEndLines, QStringList({QStringLiteral("Antal:  13  varav 1 sem kvigor  ")}));
}

TEST_F(KoUppRapTest, ProvmjolkningslistaInTwoBlocksWithSummaryAndCountLines)
{
    chooseColumns(2, 1, {0, 12, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 45, 48});
    TPrintCentralParams p = params(2, 1);
    TKoUppRappForm form(p, nullptr);
    form.Timer1->setInterval(0);
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    const ReportDocument doc = ReportDocument::readFile(reportFile());
    ExpectAnimalListGolden(QStringLiteral("provmjolkningslista.txt"), doc);
    EXPECT_EQ(form.Blocks().Count(), 2);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList texts = PageTexts(doc);
    // Every animal once per block, each block ending with its summary rows.
    EXPECT_EQ(texts.count(QStringLiteral(" 13")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Summa:")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Medel:")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("Senaste provning 24-03-12  Föregående provning 24-02-13")));
    // Counted latest tests: not the first-calver of yield kind 2, not the cow of kind 4.
    EXPECT_EQ(form.EndLines(),
              QStringList({QStringLiteral("Antal i Juverhälsoklass 0-2 = 4     klass 3-5 = 3     klass 6-9 = 1"),
                           QStringLiteral("Antal:  13 varav 1 sem kvigor och 1 amkor  ")}));
    EXPECT_EQ(texts.count(form.EndLines().last()), 1);
}

TEST_F(KoUppRapTest, AnteckningslistaKorInTwoBoxedBlocksWithNoteRows)
{
    chooseColumns(2, 2, {0, 1, 10, 8, 11, 13, 23, 24, 25, 28, 32, 33, 36, 37, 38});
    TPrintCentralParams p = params(2, 2);
    p.MemoRow = true;
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("anteckningslista-kor.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 2);
    // The notes stand under their animals in block 1 only; block 2 keeps the rows level.
    const auto baseline = [&doc](int page, const QString &text) {
        for (const ReportOp &op : doc.pages[page].ops)
            if (op.kind == ReportOp::Text && op.text == text)
                return op.y1;
        return -1.0;
    };
    const double line = baseline(0, QStringLiteral(" 2")) - baseline(0, QStringLiteral(" 1")) - 3.65;
    EXPECT_NEAR(baseline(0, QStringLiteral("Klövverkning vecka 14")), baseline(0, QStringLiteral(" 1")) + line, 0.01);
    EXPECT_FALSE(PageTexts(doc).mid(PageTexts(doc).indexOf(QStringLiteral("page 2:"))).contains(
        QStringLiteral("Klövverkning vecka 14")));
    for (const char *label : {" 2", " 4", " 20"})
        EXPECT_DOUBLE_EQ(baseline(0, QString::fromLatin1(label)), baseline(1, QString::fromLatin1(label))) << label;
    // Boxed rows: each cell of a row is ruled.
    int lines = 0;
    for (const ReportOp &op : doc.pages[0].ops)
        lines += op.kind == ReportOp::Line ? 1 : 0;
    EXPECT_GT(lines, 13 * 4 * 8);
    EXPECT_EQ(lastEndLines, QStringList({QStringLiteral("Antal:  13  varav 1 sem kvigor  ")}));
}

TEST_F(KoUppRapTest, BesattningensAnteckningarOfAHerdWithoutNotes)
{
    TPrintCentralParams p = params(2, 6);
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("besattningens-anteckningar.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    const ReportOp &frame = doc.pages[0].ops.last();
    ASSERT_EQ(frame.kind, ReportOp::Rect);
    EXPECT_DOUBLE_EQ(frame.x1, 10);
    EXPECT_DOUBLE_EQ(frame.x2, 200);
    EXPECT_DOUBLE_EQ(frame.y2 - frame.y1, 5);
    EXPECT_TRUE(lastEndLines.isEmpty());

    // Notes are wrapped inside the frame.
    besvar({{"MEMO", QStringLiteral("Vaccinera kalvarna mot ringorm i april. ").repeated(6)}});
    const ReportDocument noted = print(p);
    QStringList lines;
    for (const ReportOp &op : noted.pages[0].ops)
        if (op.kind == ReportOp::Text && op.x1 == 15 && op.y1 > 30)
            lines << op.text;
    EXPECT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Vaccinera kalvarna")));

    // Notes longer than a page go on over the next, each page's part framed, no line below
    // the printable area.
    QStringList paragraphs;
    for (int i = 1; i <= 90; ++i)
        paragraphs << QStringLiteral("Punkt %1 av de långa anteckningarna.").arg(i);
    besvar({{"MEMO", paragraphs.join(u'\n')}});
    const ReportDocument longNotes = print(p);
    ASSERT_EQ(longNotes.pageCount(), 2);
    for (const ReportPage &page : longNotes.pages) {
        int frames = 0;
        for (const ReportOp &op : page.ops) {
            frames += op.kind == ReportOp::Rect ? 1 : 0;
            if (op.kind == ReportOp::Text) {
                EXPECT_LT(op.y1, 287.0) << op.text.toStdString();
            }
        }
        EXPECT_EQ(frames, 1);
    }
    EXPECT_EQ(PageTexts(longNotes).count(QStringLiteral("Besättningens anteckningar")), 2);
    EXPECT_TRUE(PageTexts(longNotes).contains(QStringLiteral("Punkt 90 av de långa anteckningarna.")));
}

TEST_F(KoUppRapTest, SlaktlistaWithItsCriteriaAndValidUntilLines)
{
    chooseColumns(7, 3, {0, 3, 4, 6, 7, 11, 13});
    TPrintCentralParams p = params(7, 3);
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("slaktlista.txt"), doc);
    const QStringList texts = PageTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("Gäller t o m 2024-04-19")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Kvigor: 12 - 24 månaders ålder, Tjurar: 10 - 20 månaders ålder, Stutar: 18 - 30 månaders ålder")));
    // The bull of 12 months, the steer of 23 and the heifer of 18; not the recruitment animals.
    EXPECT_TRUE(texts.contains(QStringLiteral(" 15")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" 16")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" 17")));
    EXPECT_FALSE(texts.contains(QStringLiteral(" 18")));
    EXPECT_EQ(lastEndLines, QStringList({QStringLiteral("Antal:  3")}));
}

TEST_F(KoUppRapTest, TheCullingListTakesPlannedExitsOnlyWithItsExitColumn)
{
    chooseColumns(2, 3, {0, 12, 14});
    TPrintCentralParams p = params(2, 3);
    QStringList texts = PageTexts(print(p));
    // Cow 7 is marked for culling with a planned exit date: not without the exit column.
    EXPECT_FALSE(texts.contains(QStringLiteral("7")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Summa:")));
    EXPECT_TRUE(lastEndLines.isEmpty());

    chooseColumns(2, 3, {0, 12, 14, 34});
    p = params(2, 3);
    texts = PageTexts(print(p));
    EXPECT_TRUE(texts.contains(QStringLiteral("7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("24-04-15")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Summa:")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Antal:  1")));
}

TEST_F(KoUppRapTest, AFirstColumnWiderThanThePagePrintsOnlyTheHeadingAndTheCount)
{
    exec(QStringLiteral("INSERT INTO dv_besvfdv (ID, KDTYP, BERUBRIK1, BERUBRIK2, ANDEC, ANBREDD) "
                        "VALUES (1, 4, 'Anteckning', NULL, NULL, 120)"));
    chooseColumns(2, 0, {33, 0, 10});
    TPrintCentralParams p = params(2, 0);
    const QStringList texts = PageTexts(print(p));
    EXPECT_FALSE(texts.contains(QStringLiteral(" 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kokalender")));
    EXPECT_EQ(lastEndLines, QStringList({QStringLiteral("Antal:  0  varav 0 sem kvigor  ")}));
}

TEST_F(KoUppRapTest, ShadedRowsStandWithoutEmptyLinesAndEveryOtherRowIsGrey)
{
    chooseColumns(2, 0, {0, 10});
    TPrintCentralParams p = params(2, 0);
    p.Shading = true;
    const ReportDocument doc = print(p);
    double labelX = -1;
    for (const ReportOp &op : doc.pages[0].ops)
        if (op.kind == ReportOp::Text && op.text == QStringLiteral(" 1"))
            labelX = op.x1;
    QList<double> rows;
    int shaded = 0;
    for (const ReportOp &op : doc.pages[0].ops) {
        if (op.kind == ReportOp::Rect && op.brush.isValid())
            ++shaded;
        if (op.kind == ReportOp::Text && op.x1 == labelX && op.font.style != ReportFontSpec::Bold)
            rows << op.y1;
    }
    // 13 rows, the 1st, 3rd, ... shaded in both their cells, one line after the other.
    EXPECT_EQ(shaded, 7 * 2);
    ASSERT_EQ(rows.size(), 13);
    for (int i = 2; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i] - rows[i - 1], rows[1] - rows[0], 0.01) << i;
}

TEST_F(KoUppRapTest, TheFarmerPrintsKokalenderForOneGroupFromThePrintCentral)
{
    chooseColumns(2, 0, {0, 10, 8});
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (2, 0, 1, 1)"));
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QListWidget *reports = dlg.ListBoxReport;
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(0)).center());
    dlg.EditLow[1]->setFocus();
    QTest::keyClicks(dlg.EditLow[1], QStringLiteral("2"));
    QTest::keyClick(dlg.EditLow[1], Qt::Key_Tab);
    QTest::keyClicks(dlg.EditHigh[1], QStringLiteral("2"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);

    EXPECT_EQ(opened, QStringList({dataFile(QStringLiteral("RPFIL.PDF"))}));
    const QStringList texts = PageTexts(ReportDocument::readFile(reportFile()));
    EXPECT_TRUE(texts.contains(QStringLiteral(" Urval: Gruppnr: 2 - 2")));
    // Group 2: cows 2, 9, 12 and 14, and the culled cow 7 with her mark.
    for (const char *label : {" 2", "* 7", " 9", " 12", " 14"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label;
    EXPECT_FALSE(texts.contains(QStringLiteral(" 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Antal:  5  varav 0 sem kvigor  ")));
}

TEST_F(KoUppRapTest, AWideListOverSeveralPagesPrintsEachBandOncePerBlock)
{
    for (int i = 100; i < 180; ++i)
        animal({{"IDFODID", id(i, 2019, 2)}, {"IDBONR", i}, {"PTSNR", i}, {"ANLAKT", 2}, {"DAFOED", "2019-05-05"},
                {"DAKALV", "2023-12-01"}, {"VIKGMJK", 20.0}, {"BENAMN", QStringLiteral("Ko %1").arg(i)}});
    chooseColumns(2, 0, {0, 1, 2, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 29, 30, 31, 32});
    TPrintCentralParams p = params(2, 0);
    TKoUppRappForm form(p, nullptr);
    form.Timer1->setInterval(0);
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    const ReportDocument doc = ReportDocument::readFile(reportFile());
    ASSERT_EQ(form.Blocks().Count(), 2);
    ASSERT_EQ(doc.pageCount(), 4);
    const auto labelsOf = [&doc](int page) {
        QStringList labels;
        for (const ReportOp &op : doc.pages[page].ops)
            if (op.kind == ReportOp::Text && op.y1 > 40 && op.x1 < 30 && op.align == ReportAlign::Right
                && !op.text.startsWith(QStringLiteral("  ")) && op.font.style != ReportFontSpec::Bold)
                labels << op.text;
        return labels;
    };
    EXPECT_EQ(labelsOf(0), labelsOf(1));
    EXPECT_EQ(labelsOf(2), labelsOf(3));
    EXPECT_EQ(labelsOf(0).size() + labelsOf(2).size(), 13 + 80);
    EXPECT_EQ(form.AnimalsPrinted(), 93);
    EXPECT_EQ(PageTexts(doc).count(QStringLiteral("Antal:  93  varav 1 sem kvigor  ")), 1);
}

// A new herd's lists take every animal: each category of the cow, observation, young-stock
// and slaughter lists starts ticked.
TEST_F(AnimalListsFixture, ANewHerdStartsWithEveryAnimalCategoryTicked)
{
    TableDataSet row(herd(), QStringLiteral("dv_besvar"));
    row.open();
    const TListOptions o = ReadListOptions(&row);
    for (const bool flag : {o.UTKUPKVIG, o.UTKUPMJK0, o.UTKUPSIKO, o.UTKUPAMKO, o.UTOBSKVIG, o.UTOBSMJK0, o.UTOBSSIKO,
                            o.UTOBSAMKO, o.UTUDREKR1, o.UTUDSLAKT1, o.UTUDSTUT, o.UTUDREKR2, o.UTUDSLAKT2, o.UTUDSLLSL,
                            o.UTUDSLLST}) {
        EXPECT_TRUE(flag);
    }
}
