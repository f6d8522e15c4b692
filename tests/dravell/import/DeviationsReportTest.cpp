// The printed deviation list: page header, columns, page breaks, PDF output and the
// report windows.
#include "DeviationReport.h"

#include "ReportOutput.h"
#include "ZelPreFrm.h"
#include "ZelSetFrm.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Dravell;

namespace {

// The texts of the dump with their page, alignment, font and position.
QStringList texts(const ReportDocument &doc)
{
    // Each entry reads "page x text", with pages counted from 1 and x to one decimal. The order is
    // that of drawing, and lines and other non-text operations are left out.
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportOp &op : doc.pages[p].ops)
            if (op.kind == ReportOp::Text)
                out << QStringLiteral("%1 %2 %3").arg(p + 1).arg(op.x1, 0, 'f', 1).arg(op.text);
    return out;
}

// Prints lists made from ready tab-separated lines and checks the operations recorded on the
// canvas rather than the look of the PDF. A line holds an empty field, the running number, the
// event, the user's date and the service's date. The first two tests call toPdf() before Print()
// so that no window opens; the last one leaves set-up and preview on and answers them from a
// timer.
class DeviationsReportTest : public ::testing::Test {
protected:
    // Straight to a PDF file, without set-up or status window.
    void toPdf(TDeviationReport &report, const QString &fileName)
    {
        // These settings only take effect for a later Print(). File destination, renderer and file
        // name belong together.
        ReportSystem &rs = report.System();
        rs.systemSetups = 0;
        rs.overrideStatus = nullptr;
        rs.defaultDest = rdFile;
        rs.renderer = &pdf;
        rs.outputFileName = fileName;
    }
    // The report system only gets its address, so it has to outlive the report. It does, as the
    // reports are locals of the test bodies.
    ReportPdfRenderer pdf;
    QTemporaryDir dir;
};

TEST_F(DeviationsReportTest, HeaderAndColumnsOfAShortList)
{
    // The second line has an empty running number, as for a further deviation of the same animal.
    TDeviationReport report({"\t12\tKalvning\t2025-03-11\t2025-03-01", "\t\tSinläggning\t2025-10-01\t2025-10-05"},
                            QStringLiteral("SE-123456"), 202511, QDate(2025, 11, 12));
    // Pinned, because the page header prints this date.
    report.Today = QDate(2025, 11, 20);
    toPdf(report, dir.filePath("list.pdf"));
    ASSERT_TRUE(report.Print(nullptr));
    const ReportDocument &doc = report.System().canvas().document();
    ASSERT_EQ(doc.pageCount(), 1);
    // The heads take two rows: "Datum" stands at both 62 and 92, with "PC-program" and "Dravellen"
    // at the same positions beneath. The empty running number of the second line leaves no text,
    // so that line gives three entries instead of four.
    EXPECT_EQ(texts(doc), (QStringList{
                              "1 210.0 2025-11-20",
                              "1 15.0 SE-123456",
                              "1 210.0 Sida 1",
                              "1 105.0 Avvikelser mellan PC-programmet och dravellen",
                              "1 105.0 Provning: 202511 Provmjölkningsdatum: 2025-11-12",
                              "1 23.0 Löpnr",
                              "1 37.0 Händelse",
                              "1 62.0 Datum",
                              "1 92.0 Datum",
                              "1 62.0 PC-program",
                              "1 92.0 Dravellen",
                              "1 23.0 12",
                              "1 37.0 Kalvning",
                              "1 62.0 2025-03-11",
                              "1 92.0 2025-03-01",
                              "1 37.0 Sinläggning",
                              "1 62.0 2025-10-01",
                              "1 92.0 2025-10-05",
                          }))
        << doc.dump().toStdString();
    // The title in Arial 14, the test line and the column heads bold, the lines plain.
    QStringList fonts;
    for (const ReportOp &op : doc.pages[0].ops)
        if (op.kind == ReportOp::Text)
            fonts << QStringLiteral("%1 %2%3").arg(op.font.name).arg(op.font.size).arg(op.font.style & ReportFontSpec::Bold ? " bold" : "");
    // Same order as the 18 texts above: three header texts, the title, seven bold ones (the test
    // line and six heads), then seven for the two lines.
    EXPECT_EQ(fonts, (QStringList{"Arial 10", "Arial 10", "Arial 10", "Arial 14", "Arial 10 bold", "Arial 10 bold",
                                  "Arial 10 bold", "Arial 10 bold", "Arial 10 bold", "Arial 10 bold", "Arial 10 bold",
                                  "Arial 10", "Arial 10", "Arial 10", "Arial 10", "Arial 10", "Arial 10", "Arial 10"}));
    QFile file(dir.filePath("list.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST_F(DeviationsReportTest, ALongListRepeatsTheHeaderOnTheNextPage)
{
    QStringList lines;
    // Eighty lines are more than one page holds. The last field is empty, as for an exit the
    // service does not know.
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("\t%1\tUtgång\t2025-09-30\t").arg(i);
    TDeviationReport report(lines, QStringLiteral("SE-123456"), 202511, QDate(2025, 11, 12));
    toPdf(report, dir.filePath("long.pdf"));
    ASSERT_TRUE(report.Print(nullptr));
    const ReportDocument &doc = report.System().canvas().document();
    ASSERT_GE(doc.pageCount(), 2);
    const QStringList all = texts(doc);
    for (int page = 1; page <= doc.pageCount(); ++page) {
        // One arg() fills both places of %1, so page 2 must carry "Sida 2".
        EXPECT_TRUE(all.contains(QStringLiteral("%1 210.0 Sida %1").arg(page))) << page;
        EXPECT_TRUE(all.contains(QStringLiteral("%1 105.0 ").arg(page) + TDeviationReport::Title)) << page;
        EXPECT_TRUE(all.contains(QStringLiteral("%1 23.0 Löpnr").arg(page))) << page;
    }
    // Every line printed once, and nothing below the bottom margin.
    EXPECT_EQ(all.filter(QRegularExpression(" Utgång$")).size(), 80);
    // 297 is the height of an A4 page in millimetres, so no operation may start below 285.
    for (const ReportPage &page : doc.pages)
        for (const ReportOp &op : page.ops)
            EXPECT_LE(op.y1, 297.0 - 12.0);
}

TEST_F(DeviationsReportTest, PrintingGoesThroughSetupAndAPreviewOwnedByTheDialog)
{
    TDeviationReport report({"\t12\tKalvning\t2025-03-11\t2025-03-01"}, QStringLiteral("SE-123456"), 202511,
                            QDate(2025, 11, 12));
    // Only the status window is turned off; set-up and preview keep their defaults and must
    // appear.
    report.System().overrideStatus = nullptr;
    QWidget owner;
    QStringList seen;
    QWidget *previewParent = nullptr;
    // Print() blocks inside its modal windows, so they have to be answered by a timer running in
    // their event loops.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Between two windows there is nothing to answer; the next tick tries again.
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto *setup = qobject_cast<TZelSetupForm *>(w)) {
            seen << setup->windowTitle();
            setup->accept();
        } else if (auto *preview = qobject_cast<TZelPreviewForm *>(w)) {
            seen << QStringLiteral("preview");
            // Read while the preview is still open, since the window may be gone once Print()
            // returns.
            previewParent = preview->parentWidget();
            preview->close();
        }
    });
    answer.start(20);
    EXPECT_TRUE(report.Print(&owner));
    // The exact list also fixes the order and shows that each window was met once.
    EXPECT_EQ(seen, (QStringList{"Utskriftsalternativ", "preview"}));
    EXPECT_EQ(previewParent, &owner);
}

} // namespace
