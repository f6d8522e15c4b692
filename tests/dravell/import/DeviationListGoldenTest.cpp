// The deviation list of a whole run: a result file read into the staging rows and applied
// to a herd whose own calvings and dryings-off differ from the service's, printed to PDF
// and compared with the golden dump of its canvas.
#include "DravellTestSupport.h"
#include "GoldenSupport.h"
#include "UpdateRunFile.h"

#include "DbDef.h"
#include "DeviationReport.h"
#include "Deviations.h"
#include "GlobalsResultContext.h"
#include "ReportOutput.h"
#include "ResultFileReader.h"
#include "UpdateRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Dravell;

namespace {

using DeviationListGoldenTest = DravellHerdFixture;

TEST_F(DeviationListGoldenTest, TheListOfAFixtureRunMatchesItsGoldenDumpAndPrintsToPdf)
{
    // Sixty cows the user keeps with a calving ten days after the service's; every fifth
    // has also an insemination of the user newer than the service's.
    constexpr int Cows = 60;
    for (int cow = 1; cow <= Cows; ++cow) {
        const bool inseminated = cow % 5 == 0;
        exec("INSERT INTO dv_indakt (IDFODID, IDBONR, KDMAN, DAFOED, DAKALV, ANLAKT, KDHKAT, DAINSBET, ANINSBET) "
             "VALUES (?, ?, 0, '2020-03-15', '2025-09-11', 3, 1, ?, ?)",
             {QStringLiteral("07123456") + QString::number(cow).rightJustified(4, u'0') + QStringLiteral("202"), cow,
              inseminated ? QVariant(QStringLiteral("2025-11-01")) : QVariant(), inseminated ? QVariant(1) : QVariant()});
    }

    QTemporaryDir dir;
    QDir().mkpath(HerdFolder(globals->GetDataPath(), Herd));
    TestSupport::writeFile(dir.filePath(QStringLiteral("b86ca2.dat")), UpdateRunFile::Generate(Cows));
    {
        TGlobalsResultContext context(*globals, *suite.db);
        TDravMellRead reader(context);
        reader.FileName = dir.filePath(QStringLiteral("b86ca2.dat"));
        ASSERT_TRUE(reader.Execute()) << boxes.texts().join(u'|').toStdString();
    }
    ASSERT_TRUE(globals->ReloadHerd());

    TUpdateRun update(*globals, herd(), common());
    ASSERT_TRUE(update.Execute()) << boxes.texts().join(u'|').toStdString();

    // The run's own list, with the page header's date fixed and the output a PDF file.
    const QString pdfFile = dir.filePath(QStringLiteral("avvikelser.pdf"));
    QString dump;
    int pages = 0;
    update.PrintList = [&](QWidget *owner) {
        TDeviationReport report(update.Deviations().DeviationLines, globals->GetHerdDisplayId(), update.FileTestNo,
                                update.FileTestDate);
        report.Today = QDate(2025, 11, 20);
        ReportPdfRenderer pdf;
        ReportSystem &rs = report.System();
        rs.systemSetups = 0;
        rs.overrideStatus = nullptr;
        rs.defaultDest = rdFile;
        rs.renderer = &pdf;
        rs.outputFileName = pdfFile;
        ASSERT_TRUE(report.Print(owner));
        dump = rs.canvas().document().dump();
        pages = rs.canvas().document().pageCount();
    };
    update.PrintDeviations(nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    Golden::expectLines(QStringLiteral("deviation-list.txt"), dump.split(u'\n', Qt::SkipEmptyParts));
    // Longer than a page: the second page starts with the whole header again.
    ASSERT_EQ(pages, 2);
    const QString second = dump.mid(dump.indexOf(QLatin1String("page 2 ")));
    for (const QString &text : {QStringLiteral("|2025-11-20|"), u'|' + globals->GetHerdDisplayId() + u'|',
                                QStringLiteral("|Sida 2|"), QStringLiteral("|") + TDeviationReport::Title + u'|',
                                QStringLiteral("|Löpnr|"), QStringLiteral("|PC-program|")})
        EXPECT_TRUE(second.contains(text)) << text.toStdString();

    const QByteArray pdf = TestSupport::readFile(pdfFile);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 2);
}

} // namespace
