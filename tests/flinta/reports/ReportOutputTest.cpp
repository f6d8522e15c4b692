// What the print central does with a report once its form has closed: the PDF beside the
// report file, opened, with the report file gone; a PDF whose save dialog was cancelled;
// the printer; and a report stopped with "Avbryt", of which nothing is shown.
#include "FileDialogAnswers.h"
#include "ReportsTestSupport.h"

#include "PCntrDlg.h"
#include "Prmrep3.h"
#include "ReportForms.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

using namespace Flinta;

class PrintOutput : public FlintaReportsFixture {
protected:
    void SetUp() override
    {
        FlintaReportsFixture::SetUp();
        RegisterReportForm(8, 1, ReportFormOf<TTestRappForm>());
        printerFile = QDir(globals->DataPath()).filePath(QStringLiteral("printer.pdf"));
        TRappForm::PrinterOutputFile = printerFile;
    }
    void TearDown() override
    {
        RegisterReportForm(8, 1, {});
        FlintaReportsFixture::TearDown();
    }
    // Prints "Betäckningar" (the test form) with the report's settings as given.
    void print(bool preview, bool pdf)
    {
        exec(QStringLiteral("DELETE FROM yr_rappins"));
        exec(QStringLiteral("INSERT INTO yr_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (8, 1, ?, ?)"),
             {preview, pdf});
        printFromDialog(4, 1, [&](TPrintCentralDlg &dlg) {
            EXPECT_EQ(dlg.DBCheckPrev->isChecked(), preview);
            EXPECT_EQ(dlg.DBCheckPDF->isChecked(), pdf);
        });
    }
    // Opens the print central, chooses the report by its tab and place, and presses "Skriv ut".
    void printFromDialog(int tab, int report, const std::function<void(TPrintCentralDlg &)> &chosen = {})
    {
        TPrintCentralDlg dlg;
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::mouseClick(dlg.tbsGroup, Qt::LeftButton, {}, dlg.tbsGroup->tabRect(tab).center());
        QListWidget *list = dlg.lbxReport;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(report)).center());
        if (chosen)
            chosen(dlg);
        QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    }
    QString pdfBeside() const { return QDir(globals->DataPath()).filePath(QStringLiteral("RPFIL.PDF")); }
    QString printerFile;
};

TEST_F(PrintOutput, APdfWithPreviewLiesBesideTheReportFileAndIsOpened)
{
    print(true, true);
    EXPECT_EQ(TTestRappForm::Made, 1);
    EXPECT_TRUE(QFile::exists(pdfBeside()));
    EXPECT_EQ(opened, QStringList({pdfBeside()}));
    EXPECT_FALSE(QFile::exists(reportFile()));
    EXPECT_FALSE(QFile::exists(printerFile));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PrintOutput, APdfWhoseSaveDialogIsCancelledWritesNothing)
{
    FileDialogAnswers cancel{QString()};
    print(false, true);
    EXPECT_EQ(TTestRappForm::Made, 1);
    ASSERT_EQ(cancel.requests.size(), 1);
    EXPECT_TRUE(cancel.requests.front().defaultSuffix.isEmpty());
    EXPECT_TRUE(cancel.requests.front().filters.isEmpty());
    EXPECT_FALSE(QFile::exists(reportFile()));
    EXPECT_FALSE(QFile::exists(pdfBeside()));
    EXPECT_TRUE(QDir(globals->DataPath()).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}).isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A name given: the PDF under it, and the message that says so.
    const QString chosen = QDir(globals->DataPath()).filePath(QStringLiteral("rapport"));
    FileDialogAnswers answer{chosen};
    print(false, true);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(boxes.texts(), QStringList({"Acrobat reader fil skapad med namnet: " + chosen}));
    EXPECT_FALSE(QFile::exists(reportFile()));
}

TEST_F(PrintOutput, WithoutPreviewOrPdfTheReportGoesToThePrinter)
{
    print(false, false);
    EXPECT_EQ(TTestRappForm::Made, 1);
    EXPECT_TRUE(QFile::exists(printerFile));
    EXPECT_FALSE(QFile::exists(reportFile()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PrintOutput, AStoppedReportGivesNoOutput)
{
    TTestRappForm::StopBeforeRow = 1;
    print(true, true);
    EXPECT_EQ(TTestRappForm::Made, 1);
    EXPECT_FALSE(QFile::exists(pdfBeside()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PrintOutput, ADepartureReportPrintsThroughTheDialogIntoAPdf)
{
    animal(1, 2, "2018-01-01", 1, "U", "2023-05-05");
    exec(QStringLiteral("UPDATE yr_harst SET KDUTGH = 2 WHERE IDONR = 1"));
    exec(QStringLiteral("INSERT INTO yr_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (2, 3, 1, 1)"));
    printFromDialog(1, 3);
    EXPECT_EQ(opened, QStringList({pdfBeside()}));
    EXPECT_GT(QFileInfo(pdfBeside()).size(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PrintOutput, EventJournalAndBarnListsPrintThroughTheDialog)
{
    animal(1, 2, "2018-01-01", 1);
    exec(QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, SJUKDOM, ANT)"
                        " VALUES ('SE', ?, 1, 2, 20, 1, '2024-01-10', 73, 'Behandlad')"),
         {Herd});
    exec(QStringLiteral("INSERT INTO yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KGMJMI) VALUES ('SE', ?, 1, 2, 20, 1, 12)"),
         {Herd});
    // "Sjukdomar", "Kor med avkommor", "Provmjölkningslista 3" and the journal, each into the printer's PDF.
    QPoint listCentre, screenCentre;
    const struct {
        int tab, report;
    } reports[] = {{0, 2}, {0, 1}, {2, 2}, {3, 1}};
    for (const auto &r : reports) {
        QFile::remove(printerFile);
        if (r.tab == 2)
            whenModalShows<TPrmRappForm3>([&](TPrmRappForm3 *form) {
                listCentre = form->frameGeometry().center();
                screenCentre = form->screen()->availableGeometry().center();
            });
        printFromDialog(r.tab, r.report);
        EXPECT_GT(QFileInfo(printerFile).size(), 0) << r.tab << " " << r.report;
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
    // The status window of list 3 stands in the middle of the screen.
    EXPECT_LE((listCentre - screenCentre).manhattanLength(), 4);
}
