// The output step of the print centrals: the name of a PDF beside the report file, and what
// is kept of the report file after a PDF, as each program asks.
#include "ReportDocument.h"
#include "ReportOutputStep.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ReportOutputStep, ThePdfBesideTheReportFileReplacesItsFirstRpt)
{
    const std::pair<const char *, const char *> names[] = {
        {"/data/RPFIL.RPT", "/data/RPFIL.PDF"},
        {"/data/rpfil.rpt", "/data/rpfil.PDF"},
        {"/RPT.rpt/RPFIL.RPT", "/RPT.PDF/RPFIL.RPT"},
        {"/data/RPFIL", "/data/RPFIL.PDF"},
    };
    for (const auto &[file, pdf] : names)
        EXPECT_EQ(PdfNameOfReportFile(QString::fromLatin1(file)), QString::fromLatin1(pdf)) << file;
    // A print job's running number stands before ".PDF".
    EXPECT_EQ(PdfNameOfReportFile(QStringLiteral("/data/RPFIL.RPT"), 2), QStringLiteral("/data/RPFIL2.PDF"));
    EXPECT_EQ(PdfNameOfReportFile(QStringLiteral("/data/RPFIL"), 12), QStringLiteral("/data/RPFIL12.PDF"));
}

TEST(ReportOutputStep, AProgramChoosesWhetherTheReportFileOutlivesItsPdf)
{
    QTemporaryDir dir;
    ReportDocument doc;
    doc.pages.append(ReportPage());
    QStringList opened;
    for (const bool deleteAfter : {false, true}) {
        const QString report = dir.filePath(QStringLiteral("RPFIL.RPT"));
        ASSERT_TRUE(doc.writeFile(report));
        TReportOutputOptions options;
        options.ReportFile = report;
        options.Preview = true;
        options.CreatePdf = true;
        options.DeleteReportFileAfterPdf = deleteAfter;
        options.Opener = [&opened](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        };
        EXPECT_EQ(RunReportOutput(options, nullptr), TReportOutcome::PdfOpened);
        EXPECT_EQ(QFile::exists(report), !deleteAfter);
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("RPFIL.PDF"))));
    }
    EXPECT_EQ(opened.size(), 2);
    // Neither preview nor PDF: the printer had the report and the file is not touched.
    TReportOutputOptions printer;
    printer.ReportFile = dir.filePath(QStringLiteral("RPFIL.RPT"));
    ASSERT_TRUE(doc.writeFile(printer.ReportFile));
    EXPECT_EQ(RunReportOutput(printer, nullptr), TReportOutcome::Printed);
    EXPECT_TRUE(QFile::exists(printer.ReportFile));
}
