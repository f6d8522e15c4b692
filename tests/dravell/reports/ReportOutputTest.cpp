// A report form on the frame, run from the print central: what it draws (a golden canvas
// dump), its fonts, orientation and legend footer, its abort, and the output step through
// the seams (preview window, PDF beside the report file, PDF under a chosen name).
#include "GoldenSupport.h"
#include "ReportsTestSupport.h"

#include "PCntrDlg.h"

#include "DataSetQuery.h"
#include "IndData.h"
#include "Preview.h"
#include "ReportDocument.h"
#include "ReportDumpTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first character of each row picks its mark in the test form: "*" the legend mark, "/" italic
// for the second cell, "_" underline and "-" strike-out for the third. The first row has none, so
// the dump covers plain and marked rows together. Changing a row or its mark changes the golden
// file.
const QStringList TestRows{QStringLiteral("12\t31,5\t3"), QStringLiteral("*15\t28,0\t2"), QStringLiteral("/21\t30,1\t1"),
                           QStringLiteral("_22\t29,9\t4"), QStringLiteral("-23\t33,0\t2")};

class ReportOutputTest : public ReportsFixture {
protected:
    // ASSERT in a helper leaves only the helper: if the window never becomes active, the failure
    // is recorded but the calling test runs on.
    void open(TPrintCentralDlg &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    // Mouse events of an item view go to its viewport, and the item's rectangle is given in
    // viewport coordinates, so the click is sent there and not to the list itself.
    static void clickItem(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Clicks 6 pixels from the left edge, on the indicator. A check box ignores clicks beyond its
    // box and text, so the centre of a wide one could miss.
    static void clickBox(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // The print central on the cow calendar with the report's settings row as given.
    void settings(bool preview, bool pdf, int fontChoice = 10, bool landscape = false)
    {
        // The row is keyed to group 2, report 0, the same pair the tests register their form
        // under. It is an insert, so call it once per test; the tests do so before they make the
        // dialog.
        exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF, KDTYPSN, LLIGGANDE) "
                            "VALUES (2, 0, ?, ?, ?, ?)"),
             {preview, pdf, fontChoice, landscape});
    }
    // The click on OK runs the form and the output step before it returns, which is why callers
    // can check files, boxes and opened documents on the next line. A hook or a file dialog answer
    // must therefore be in place before this call.
    void print(TPrintCentralDlg &dlg)
    {
        clickItem(dlg.ListBoxReport, 0);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    }
    // Both spellings are asked for because the report's own PDF is RPFIL.PDF while a chosen name
    // ends in .pdf.
    QStringList pdfsInDataFolder() const
    {
        return QDir(globals->GetDataPath()).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files);
    }
};

} // namespace

TEST_F(ReportOutputTest, APdfWithPreviewLiesBesideTheReportFileAndMatchesTheDump)
{
    // The words of the PDF are compared further down with the help of this program; stopping here
    // names the cause when it is not installed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    TestFormRegistration form(2, 0, TestRows);
    settings(true, true);
    TPrintCentralDlg dlg;
    open(dlg);
    clickItem(dlg.ListBoxReport, 0);
    // Index 1 is the group number range: 1 and 5 typed here come back as " Urval: Gruppnr: 1 - 5"
    // in the printed criteria.
    dlg.EditLow[1]->setFocus();
    QTest::keyClicks(dlg.EditLow[1], QStringLiteral("1"));
    QTest::keyClicks(dlg.EditHigh[1], QStringLiteral("5"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(form.made, 1);

    const QString pdf = dataFile(QStringLiteral("RPFIL.PDF"));
    // With preview and PDF both on, the PDF is handed to the desktop opener, which the fixture
    // replaces by a recorder. No file name is asked for and no message is shown.
    EXPECT_EQ(opened, QStringList({pdf}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Dravell keeps its report file after a PDF.
    ASSERT_TRUE(QFile::exists(reportFile()));
    const ReportDocument doc = ReportDocument::readFile(reportFile());
    EXPECT_EQ(doc.title, QStringLiteral("Velkora Rapport"));
    Golden::expectLines(QStringLiteral("report-frame-test-form.txt"), doc.dump().split(u'\n', Qt::SkipEmptyParts));
    // Text extracted from a PDF need not come in drawing order, so both sides are sorted into
    // words before they are compared.
    EXPECT_EQ(SortedWords(PdfToText(pdf)), SortedWords(DrawnTexts(doc).join(u' ')));

    // Font choice 10: a 12-point title line, 9-point rows, a 16-point report title 15 mm
    // below the top margin of 10 mm.
    const ReportOp *title = FindTextOp(doc, QStringLiteral("Dravell"));
    // The lookup returns a pointer; ASSERT leaves the test before a null one is dereferenced.
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.size, 12);
    const ReportOp *reportTitle = FindTextOp(doc, QStringLiteral("Testrapport"));
    ASSERT_TRUE(reportTitle);
    EXPECT_EQ(reportTitle->font.size, 16);
    EXPECT_DOUBLE_EQ(reportTitle->y1, 25.0);
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("31,5"))->font.size, 9);
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral(" Urval: Gruppnr: 1 - 5")));
    // The day comes from the fixed clock of the fixture, and the farm name below from its settings
    // object, so neither depends on the machine.
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("2024-03-20")));
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("Sida 1")));
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("SE-123456")));
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("Provgården")));
}

TEST_F(ReportOutputTest, FontChoiceZeroPrintsAtNinePointsAndLandscapeTurnsReportAndPrinter)
{
    // Starts as the opposite of what the first run must give, so the landscape check cannot pass
    // unless the handler ran. The second run then has to turn it back.
    QPageLayout::Orientation printerOrientation = QPageLayout::Portrait;
    TestFormRegistration form(2, 0, {QStringLiteral("12\t31,5\t3")}, [&](TTestReportForm &f) {
        // The printer belongs to the form, so it is read when the dialog finishes, while the form
        // still exists.
        QObject::connect(&f, &QDialog::finished,
                         [&] { printerOrientation = f.Printer()->pageLayout().orientation(); });
    });
    settings(true, true, 0, true);
    TPrintCentralDlg dlg;
    open(dlg);
    print(dlg);
    ReportDocument doc = ReportDocument::readFile(reportFile());
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages.first().size, QSizeF(297, 210));
    EXPECT_EQ(printerOrientation, QPageLayout::Landscape);
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("Dravell"))->font.size, 12);
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("31,5"))->font.size, 9);

    // Unchecked, both turn back to portrait.
    clickBox(dlg.DBCheckBoxLigg);
    // The report is still selected in the list, so OK alone runs it again. The registration makes
    // a second form and connects its handler anew, and the report file is written over.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    doc = ReportDocument::readFile(reportFile());
    EXPECT_EQ(doc.pages.first().size, QSizeF(210, 297));
    EXPECT_EQ(printerOrientation, QPageLayout::Portrait);
}

TEST_F(ReportOutputTest, APageWithoutMarksEndsWithTwoEmptyFooterLines)
{
    QList<QStringList> footers;
    // One row without a mark sets none of the legend flags.
    TestFormRegistration form(2, 0, {QStringLiteral("12\t31,5\t3")}, [&](TTestReportForm &f) {
        QObject::connect(&f, &QDialog::finished, [&] { footers << f.LastFooterLines; });
    });
    settings(true, true);
    TPrintCentralDlg dlg;
    open(dlg);
    print(dlg);
    // One entry per finished form; this also guards the call to first() below.
    ASSERT_EQ(footers.size(), 1);
    EXPECT_EQ(footers.first(), QStringList({QString(), QString()}));
    const QString dump = ReportDocument::readFile(reportFile()).dump();
    EXPECT_FALSE(dump.contains(QStringLiteral("Amko")));
}

TEST_F(ReportOutputTest, ThePreviewShowsTheReportAndTheReportFileGoes)
{
    TestFormRegistration form(2, 0, TestRows);
    settings(true, false);
    TPrintCentralDlg dlg;
    open(dlg);
    // Three outcomes stay apart: -1 when no preview appeared, 0 when its page label ended
    // otherwise, 1 for a single page.
    int shownPages = -1;
    // Set up before printing, since the modal preview holds up the click on OK until it is closed.
    // Without the reject() the test would hang there.
    whenModalShows<TPreviewForm>([&](TPreviewForm *preview) {
        shownPages = preview->pageLabel()->text().endsWith(QStringLiteral("av 1")) ? 1 : 0;
        preview->reject();
    });
    print(dlg);
    EXPECT_EQ(shownPages, 1);
    // Only the PDF runs leave the report file behind; after a plain preview it is removed.
    EXPECT_FALSE(QFile::exists(reportFile()));
    EXPECT_TRUE(pdfsInDataFolder().isEmpty());
}

TEST_F(ReportOutputTest, APdfWithoutPreviewGoesUnderTheChosenNameAndIsNotOpened)
{
    TestFormRegistration form(2, 0, TestRows);
    settings(false, true);
    TPrintCentralDlg dlg;
    open(dlg);
    {
        // Cancelled: nothing is written, nothing said.
        FileDialogAnswers cancelled{QString()};
        print(dlg);
        // The file dialog was asked exactly once, and the empty answer counts as a cancel. The
        // answers hold for the enclosing block, so the next run can be given another name.
        ASSERT_EQ(cancelled.requests.size(), 1);
        EXPECT_TRUE(cancelled.requests.first().save);
        EXPECT_EQ(cancelled.requests.first().title, QStringLiteral("Spara PDF-fil som"));
        EXPECT_EQ(cancelled.requests.first().defaultSuffix, QStringLiteral("pdf"));
        EXPECT_TRUE(pdfsInDataFolder().isEmpty());
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    const QString chosen = dataFile(QStringLiteral("kokalender.pdf"));
    {
        FileDialogAnswers named(chosen);
        print(dlg);
    }
    EXPECT_TRUE(QFile::exists(chosen));
    // The message carries the full path, not just the file name. Unlike the run with preview, the
    // PDF is announced and not opened.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Acrobat reader fil skapad med namnet: ") + chosen}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QFile::exists(reportFile()));

    // A PDF that cannot be written is an error, never a file made.
    boxes.clear();
    {
        // The folders in this path do not exist, so the name is accepted but writing fails.
        FileDialogAnswers nowhere(dataFile(QStringLiteral("saknas/mapp/x.pdf")));
        print(dlg);
    }
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(boxes.texts().first().startsWith(QStringLiteral("Acrobat reader")));
    // The icon is tested as a bit because the flags can hold others, such as the buttons.
    EXPECT_TRUE(boxes.shown().first().flags & Host::MbIconError);
}

TEST_F(ReportOutputTest, AMissingReportFileGivesNoPdfAndNoSuccess)
{
    // The handler runs as the dialog closes, before the output step looks for the file.
    TestFormRegistration form(2, 0, TestRows, [this](TTestReportForm &f) {
        // The report file vanishes between the form and the output.
        QObject::connect(&f, &QDialog::finished, [this] { QFile::remove(reportFile()); });
    });
    settings(false, true);
    TPrintCentralDlg dlg;
    open(dlg);
    FileDialogAnswers answers(dataFile(QStringLiteral("x.pdf")));
    print(dlg);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Rapportfil saknas!")}));
    // A name was ready, yet nobody asked for it: the missing file is noticed before the file
    // dialog opens.
    EXPECT_TRUE(answers.requests.isEmpty());
    EXPECT_TRUE(pdfsInDataFolder().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportOutputTest, AnAbortedReportClosesWithCancelAndNoOutput)
{
    QStringList rows;
    for (int i = 0; i < 400; ++i)
        rows << QStringLiteral("%1\t30,0\t2").arg(i);
    // Neither Accepted (1) nor Rejected (0), so a form that never finished is not taken for a
    // cancelled one.
    int result = -1;
    int printedRows = 0;
    QString status;
    TestFormRegistration form(2, 0, rows, [&](TTestReportForm &f) {
        // Rows count from 0, so 60 rows have gone to the printer when the button is pressed from
        // inside the print loop. The handler is stored in the form it refers to and cannot outlive
        // it.
        f.BeforeRow = [&f](int row) {
            if (row == 60)
                QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        };
        // The form is gone once the click on OK returns, so its result, row count and status text
        // are copied out here.
        QObject::connect(&f, &QDialog::finished, [&](int code) {
            result = code;
            printedRows = f.PrintedRows;
            status = f.StatusLabel->text();
        });
    });
    settings(true, true);
    TPrintCentralDlg dlg;
    open(dlg);
    print(dlg);
    EXPECT_EQ(result, int(QDialog::Rejected));
    // Only a bound is checked, not 60, so the test does not fix at which row the abort takes hold.
    EXPECT_LT(printedRows, 400);
    EXPECT_TRUE(status.contains(QStringLiteral("Rapporten avbryten!"))) << status.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(pdfsInDataFolder().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(ReportOutputTest, AnOccupancyPlanReportNeedsAPlan)
{
    // The empty braces stand for no adjustment, needed to reach the last argument, which makes the
    // form require an occupancy plan.
    TestFormRegistration form(6, 0, TestRows, {}, true);
    TPrintCentralDlg dlg;
    open(dlg);
    QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(3).center());
    print(dlg);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Beläggningsplan saknas, rapporten avbryts !")}));
    // The plan is checked before the form is created, so the count stays at 0.
    EXPECT_EQ(form.made, 0);
}

TEST_F(ReportOutputTest, AFormRunsFromPlainParametersAndHoldsTheInseminationsWhileItLives)
{
    TIndDataDM indData;
    // The program's global points at a local object here and must be cleared before the test ends,
    // or later tests would use a dead one. The checks in between are EXPECT, which lets a failure
    // still reach that reset.
    IndDataDM = &indData;
    TPrintCentralParams params;
    // Choice 12 gives 11-point rows, as choice 10 gives 9-point ones.
    params.FontSizeChoice = 12;
    params.Ranges[2] = {0, {0, 5}, {0, 9}, QStringLiteral("Foderstatsnr: 5 - 9"), true};
    {
        TTestReportForm form(params, nullptr, {QStringLiteral("12\t31,5\t3")});
        // The query is open from the constructor on, before the form runs, and closed again by the
        // end of the form's scope.
        EXPECT_TRUE(indData.uqyDrGivIns().isActive());
        EXPECT_EQ(form.exec(), int(QDialog::Accepted));
        EXPECT_EQ(form.F, 11);
        EXPECT_EQ(form.LargeFont.Size, 19);
        EXPECT_TRUE(form.AnySelection);
        EXPECT_EQ(form.Criteria, QStringLiteral(" Urval: Foderstatsnr: 5 - 9"));
        EXPECT_TRUE(form.StatusLabel->text().endsWith(QStringLiteral("Rapporten klar!")));
    }
    EXPECT_FALSE(indData.uqyDrGivIns().isActive());
    IndDataDM = nullptr;
    const ReportDocument doc = ReportDocument::readFile(reportFile());
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("31,5"))->font.size, 11);
    // The 15 mm above the title belong to 9-point rows and grow with the row size: 11 * 15 / 9 is
    // about 18.33, so the title lies at 28.33 mm. The comparison is exact, so the form has to
    // arrive at the same double.
    EXPECT_EQ(FindTextOp(doc, QStringLiteral("Testrapport"))->y1, 10 + 11 * 15.0 / 9);
}
