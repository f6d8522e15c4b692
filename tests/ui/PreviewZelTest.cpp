// The full preview window, the print-setup dialog and the print-status window, and a
// report run through them.
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReportSystem.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "YnkStaFrm.h"
#include "ZelPreFrm.h"
#include "ZelSetFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Sets the print callback, which runs later in rs.execute(). `pages` is captured by value because
// this function has returned by then. As each break comes before a page other than the first, the
// report has exactly `pages` pages.
void pagesReport(ReportSystem &rs, int pages)
{
    rs.onPrint = [pages](ReportCanvas &c) {
        c.setFont(QStringLiteral("DejaVu Sans"), 10);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) c.newPage();
            c.println(QStringLiteral("Sida nummer %1").arg(p));
        }
    };
}

// Counts the page objects by searching the raw bytes of the PDF. "/Type /Page" has 11 characters,
// so taking 12 from the match shows whether an "s" follows; "/Type /Pages" is the page tree node
// and is not counted. The search resumes one byte after each match.
int pdfPageCount(const QString &file)
{
    const QByteArray pdf = TestSupport::readFile(file);
    int n = 0;
    for (qsizetype i = pdf.indexOf("/Type /Page"); i >= 0; i = pdf.indexOf("/Type /Page", i + 1))
        if (pdf.mid(i, 12) != "/Type /Pages") ++n;
    return n;
}
} // namespace

TEST(ZelPreview, KeysEditsAndStatusBar)
{
    TestHost host;
    ReportSystem rs;
    // The run writes a report file in the suite's own format (nativeOutput off), the same bytes
    // that reportStream() hands to the preview. No setup flags are set, as nobody is here to
    // answer a setup dialog.
    rs.defaultDest = rdFile;
    rs.systemSetups = 0;
    rs.nativeOutput = false;
    QTemporaryDir dir;
    rs.outputFileName = dir.filePath(QStringLiteral("r.rpt"));
    pagesReport(rs, 5);
    ASSERT_TRUE(rs.execute());

    TZelPreviewForm form(rs);
    // The preview needs its stream before StartPreview(), which brings up page 1 with "first"
    // disabled and "last" enabled.
    form.preview()->setStream(rs.reportStream());
    form.StartPreview();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.preview()->setFocus();
    EXPECT_FALSE(form.actFirst->isEnabled());
    EXPECT_TRUE(form.actLast->isEnabled());

    // The letter keys move through the pages: N from 1 to 2, E to the last page 5, P back to 4, B
    // to page 1. The status bar, the page edit and the actions have to follow each move.
    QTest::keyClick(form.preview(), Qt::Key_N);
    EXPECT_EQ(form.preview()->currentPage(), 2);
    EXPECT_EQ(form.StatusBar->currentMessage(), QStringLiteral("Sidan 2 av 5"));
    EXPECT_EQ(form.PageEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(form.PageCountLabel->text(), QStringLiteral("av 5"));
    QTest::keyClick(form.preview(), Qt::Key_E);
    EXPECT_EQ(form.preview()->currentPage(), 5);
    EXPECT_FALSE(form.actNext->isEnabled());
    QTest::keyClick(form.preview(), Qt::Key_P);
    EXPECT_EQ(form.preview()->currentPage(), 4);
    QTest::keyClick(form.preview(), Qt::Key_B);
    EXPECT_EQ(form.preview()->currentPage(), 1);
    // Plus and minus step by ten percentage points, 100 to 110 and back. The zoom edit shows the
    // value with one decimal and selects it.
    QTest::keyClick(form.preview(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 110.0);
    EXPECT_EQ(form.ZoomEdit->text(), QStringLiteral("110.0"));
    EXPECT_EQ(form.ZoomEdit->selectedText(), QStringLiteral("110.0"));
    QTest::keyClick(form.preview(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 100.0);
    QTest::keyClick(form.preview(), Qt::Key_Q); // dropped
    EXPECT_EQ(form.preview()->currentPage(), 1);

    // Zoom edit: one decimal at most, Enter applies and selects the text.
    form.ZoomEdit->setFocus();
    form.ZoomEdit->selectAll();
    // The edit refuses characters one by one as they are typed: the second "5" would be a second
    // decimal and "a" is no digit, so "75.5" remains.
    QTest::keyClicks(form.ZoomEdit, QStringLiteral("75.55a"));
    EXPECT_EQ(form.ZoomEdit->text(), QStringLiteral("75.5"));
    QTest::keyClick(form.ZoomEdit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 75.5);
    EXPECT_EQ(form.ZoomEdit->selectedText(), QStringLiteral("75.5"));

    // Page edit: "." refused, Enter goes to the page.
    form.PageEdit->setFocus();
    form.PageEdit->selectAll();
    QTest::keyClicks(form.PageEdit, QStringLiteral("3."));
    EXPECT_EQ(form.PageEdit->text(), QStringLiteral("3"));
    QTest::keyClick(form.PageEdit, Qt::Key_Return);
    EXPECT_EQ(form.preview()->currentPage(), 3);

    // The key goes straight to the preview, although the page edit was used last. Escape has to
    // mark the form closed and also stop the running preview.
    QTest::keyClick(form.preview(), Qt::Key_Escape);
    EXPECT_TRUE(form.closed);
    EXPECT_FALSE(form.preview()->running());
}

TEST(ZelPreview, SaveCopiesTheReportFileAndPrintsCopiesAsPasses)
{
    TestHost host;
    QTemporaryDir dir;
    ReportSystem rs;
    rs.defaultDest = rdFile;
    rs.systemSetups = 0;
    rs.nativeOutput = false;
    rs.outputFileName = dir.filePath(QStringLiteral("r.rpt"));
    pagesReport(rs, 2);
    ASSERT_TRUE(rs.execute());
    // The file on disk and the stream in memory are the same bytes, so the saved copy can be
    // compared with the stream further down.
    EXPECT_EQ(TestSupport::readFile(rs.outputFileName), rs.reportStream());

    ReportPdfRenderer pdf;
    TZelPreviewForm form(rs);
    form.preview()->setStream(rs.reportStream());
    form.StartPreview();
    // Leaves page 1 so that the check after saving can show that writing a file does not move the
    // preview to another page.
    form.preview()->setPage(2);
    // The filter has two entries: index 0 is the report file, index 1 is PDF. The queued dialog
    // answers below choose the format by this index.
    EXPECT_EQ(form.SetSaveFilter(), QStringLiteral("Tavo-rapportfil (*.rpt)|*.rpt|Adobe Acrobat (PDF)|*.pdf"));

    // The answer must be queued before the action is triggered, because the action asks for the
    // file name while trigger() runs.
    host.fileAnswers << Host::FileDialogAnswer{dir.filePath(QStringLiteral("kopia.rpt")), 0};
    form.actSave->trigger();
    ASSERT_EQ(host.fileRequests.size(), 1);
    EXPECT_EQ(host.fileRequests[0].title, QStringLiteral("Spara fil"));
    EXPECT_EQ(host.fileRequests[0].filterIndex, 1); // the first renderer preselected
    // Saving as a report file is a plain copy, byte for byte, whereas the PDF answer below makes
    // the report be rendered anew.
    EXPECT_EQ(TestSupport::readFile(dir.filePath(QStringLiteral("kopia.rpt"))), rs.reportStream());
    EXPECT_EQ(form.preview()->currentPage(), 2);
    host.fileAnswers << Host::FileDialogAnswer{dir.filePath(QStringLiteral("kopia.pdf")), 1};
    form.actSave->trigger();
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("kopia.pdf"))), 2);

    // Three copies on a printer that makes no copies itself: three passes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("tryck.pdf")));
    // The premise of the pass count: with a printer that makes copies itself, three passes would
    // not be the expected result.
    ASSERT_FALSE(printer.supportsMultipleCopies());
    rs.setPrinter(&printer);
    // The copies are set on the preview's own print settings, not on rs.systemPrinter.
    form.filePrinter().copies = 3;
    form.actPrint->trigger();
    EXPECT_EQ(form.lastPassCount, 3);
    // Each pair holds the number of the pass and the total. With 2 pages in the report, three
    // passes put 6 pages in the PDF.
    EXPECT_EQ(form.printPasses, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("tryck.pdf"))), 6);

    // Without soAllowPrintFromPreview nothing is printed.
    rs.systemOptions &= ~soAllowPrintFromPreview;
    // The print above left 3 here, so the counter is cleared first; it stays at 0 only if the
    // action starts no pass.
    form.lastPassCount = 0;
    form.actPrint->trigger();
    EXPECT_EQ(form.lastPassCount, 0);
}

TEST(ZelSetup, DestinationRulesAndFileNames)
{
    TestHost host;
    ReportSystem rs;
    // A printer is present, with its name and port; the label joins the two as "Kontor på USB1".
    rs.setPrinterInfo({true, QStringLiteral("Kontor"), QStringLiteral("USB1")});
    rs.defaultDest = rdFile;

    struct Case { int format; const char *typed; const char *expected; bool native; };
    // Format 0 is the report file and adds ".rpt"; format 1 is native printer output and adds
    // ".prn". A typed extension is kept, whatever the format, and blanks around the name are
    // dropped: " ut.dat " gives "ut.dat" with native output still on.
    const QList<Case> cases = {
        {0, "rapport", "rapport.rpt", false},
        {1, "rapport", "rapport.prn", true},
        {0, "rapport.txt", "rapport.txt", false},
        {1, " ut.dat ", "ut.dat", true},
    };
    for (const Case &c : cases) {
        // Each case gets a new form on the same report system. Its name edit starts empty even
        // though rs.outputFileName still holds the previous case's name, which is why OK starts
        // disabled.
        TZelSetupForm form(rs, TZelSetupForm::Mode::Destination);
        EXPECT_EQ(form.PrinterLabel->text(), QStringLiteral("Kontor på USB1"));
        ASSERT_TRUE(form.FileRadio->isChecked());
        EXPECT_FALSE(form.OKBtn->isEnabled()); // empty name
        EXPECT_FALSE(form.PrinterSetupBtn->isEnabled());
        form.FormatCombo->setCurrentIndex(c.format);
        QTest::keyClicks(form.FileNameEdit, QString::fromLatin1(c.typed));
        EXPECT_TRUE(form.OKBtn->isEnabled());
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(rs.reportDest, rdFile);
        EXPECT_EQ(rs.outputFileName, QString::fromLatin1(c.expected));
        EXPECT_EQ(rs.nativeOutput, c.native);
    }
    {
        TZelSetupForm form(rs, TZelSetupForm::Mode::Destination);
        // A name of blanks only counts as empty, so OK stays disabled until a destination that
        // needs no file is chosen.
        QTest::keyClicks(form.FileNameEdit, QStringLiteral("   "));
        EXPECT_FALSE(form.OKBtn->isEnabled());
        QTest::mouseClick(form.PreviewRadio, Qt::LeftButton);
        EXPECT_TRUE(form.OKBtn->isEnabled());
        EXPECT_FALSE(form.FileNameEdit->isEnabled());
        EXPECT_FALSE(form.CopiesEdit->isEnabled()); // copies only for the printer
        QTest::mouseClick(form.PrinterRadio, Qt::LeftButton);
        EXPECT_TRUE(form.CopiesEdit->isEnabled());
        form.CopiesEdit->selectAll();
        // The copies edit takes digits only: "x" is refused and 2 copies remain.
        QTest::keyClicks(form.CopiesEdit, QStringLiteral("2x"));
        EXPECT_EQ(form.CopiesEdit->text(), QStringLiteral("2"));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_EQ(rs.reportDest, rdPrinter);
        // The last case left "ut.dat" in the report system; choosing the printer has to clear it.
        EXPECT_TRUE(rs.outputFileName.isEmpty());
        EXPECT_EQ(rs.systemPrinter.copies, 2);
    }
    // Destinations follow their setup flags.
    rs.systemSetups = ssAllowDestPreview | ssAllowCopies;
    // A printer is still installed here, so the disabled printer and file choices and the setup
    // button come from the missing flags alone.
    rs.defaultDest = rdPreview;
    {
        TZelSetupForm form(rs, TZelSetupForm::Mode::Destination);
        EXPECT_FALSE(form.PrinterRadio->isEnabled());
        EXPECT_FALSE(form.FileRadio->isEnabled());
        EXPECT_TRUE(form.PreviewRadio->isChecked());
        EXPECT_FALSE(form.PrinterSetupBtn->isEnabled());
    }
    // No printer: printer and file disabled, preview chosen when allowed, else disabled.
    rs.setPrinterInfo({});
    rs.systemSetups = ssAllowDestPrinter | ssAllowDestFile | ssAllowDestPreview;
    // The default asks for the printer and its flag is set, so it is the missing printer that
    // makes the form fall back to the preview.
    rs.defaultDest = rdPrinter;
    {
        TZelSetupForm form(rs, TZelSetupForm::Mode::Destination);
        EXPECT_EQ(form.PrinterLabel->text(), QStringLiteral("Ingen skrivare är installerad!"));
        EXPECT_FALSE(form.PrinterRadio->isEnabled());
        EXPECT_FALSE(form.FileRadio->isEnabled());
        EXPECT_TRUE(form.PreviewRadio->isChecked());
        EXPECT_FALSE(form.CopiesEdit->isEnabled());
    }
    // With the preview flag gone too there is nothing to fall back to, and the preview choice is
    // disabled like the others.
    rs.systemSetups = ssAllowDestPrinter | ssAllowDestFile;
    {
        TZelSetupForm form(rs, TZelSetupForm::Mode::Destination);
        EXPECT_FALSE(form.PreviewRadio->isEnabled());
    }
}

TEST(ZelSetup, PageRangeModeSetsThePreviewsPrinter)
{
    TestHost host;
    ReportSystem rs;
    // An empty port leaves the label as the bare name, without "på".
    rs.setPrinterInfo({true, QStringLiteral("Kontor"), QString()});
    // Declared outside the block because the form writes into it through a pointer and the values
    // are read after the form is gone.
    ReportPrintSettings fp;
    fp.copies = 1;
    {
        // The page count 7 fills both the suggested selection "1-7" and the upper limit of the
        // range.
        TZelSetupForm form(rs, TZelSetupForm::Mode::PageRange, &fp, 7);
        EXPECT_EQ(form.PrinterLabel->text(), QStringLiteral("Kontor"));
        EXPECT_TRUE(form.AllRadio->isChecked());
        EXPECT_EQ(form.SelectionEdit->text(), QStringLiteral("1-7"));
        EXPECT_EQ(form.ToEdit->text(), QStringLiteral("7"));
        // isHidden() tells a control's own state. The form is never shown here, so isVisible()
        // would be false for the controls in either mode.
        EXPECT_TRUE(form.FromEdit->isHidden());
        form.PagesRadio->setChecked(true);
        EXPECT_FALSE(form.FromEdit->isHidden());
        EXPECT_TRUE(form.SelectionEdit->isHidden());
        form.FromEdit->setText(QStringLiteral("2"));
        form.ToEdit->setText(QStringLiteral("4"));
        form.CopiesEdit->setText(QStringLiteral("3"));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    }
    // OK stores the range and the copies in the settings passed in; the copies also go to the
    // report system's printer.
    EXPECT_EQ(fp.firstPage, 2);
    EXPECT_EQ(fp.lastPage, 4);
    EXPECT_EQ(fp.copies, 3);
    EXPECT_EQ(rs.systemPrinter.copies, 3);
}

TEST(YnkStatus, ShownOnlyWithShowStatusAndWaitsForOk)
{
    TestHost host;
    ReportSystem rs;
    rs.systemOptions = 0;
    // A QPointer turns null by itself when the window is destroyed, which is how the check after
    // omFree can see that the window is gone.
    QPointer<QWidget> window;
    // Each call carries out one step of the window's life: create, show, wait, free. Without
    // soShowStatus the create step leaves the pointer null.
    YnkOverrideStatus(rs, omCreate, window);
    EXPECT_TRUE(window.isNull());

    rs.systemOptions = soShowStatus | soWaitForOK;
    rs.titleStatus = QStringLiteral("Utskriftstatus");
    YnkOverrideStatus(rs, omCreate, window);
    auto *form = qobject_cast<TYnkStatusForm *>(window.data());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Utskriftstatus"));
    YnkOverrideStatus(rs, omShow, window);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CancelButton->text(), QStringLiteral("Avbryt"));
    bool waited = false;
    // The timer has to be started before omWait, because that call returns only after the button
    // is clicked. By the time the timer fires, the button has changed from "Avbryt" to "OK". With
    // the form as context, the callback is dropped if the form is destroyed first.
    QTimer::singleShot(50, form, [&] {
        waited = true;
        EXPECT_EQ(form->CancelButton->text(), QStringLiteral("OK"));
        QTest::mouseClick(form->CancelButton, Qt::LeftButton);
    });
    YnkOverrideStatus(rs, omWait, window);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(form->done);
    YnkOverrideStatus(rs, omFree, window);
    EXPECT_TRUE(window.isNull());
}

TEST(ReportSystem, CancelInTheStatusWindowAbortsTheRun)
{
    TestHost host;
    ReportSystem rs;
    ConnectReportWindows(rs, false, false, true);
    rs.systemSetups = 0;
    rs.defaultDest = rdFile;
    rs.nativeOutput = false;
    QTemporaryDir dir;
    rs.outputFileName = dir.filePath(QStringLiteral("r.rpt"));
    QStringList statuses;
    rs.onPrint = [&](ReportCanvas &c) {
        for (int p = 1; p <= 10; ++p) {
            if (p > 1) c.newPage();
            // Brings the label up to the current page before it is read below.
            c.updateStatus();
            // The window belongs to the run and the test holds no pointer to it, so it is found by
            // its type among the top-level widgets.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *f = qobject_cast<TYnkStatusForm *>(w)) {
                    statuses << f->StatusLabel->text();
                    // The click comes on page 3 of 10. The loop has no exit of its own: the canvas
                    // has to end the run, so that no fourth status is collected and execute()
                    // returns false.
                    if (p == 3) QTest::mouseClick(f->CancelButton, Qt::LeftButton);
                }
            }
            c.println(QStringLiteral("rad"));
        }
    };
    EXPECT_FALSE(rs.execute());
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Skapar sidan 1"), QStringLiteral("Skapar sidan 2"),
                                     QStringLiteral("Skapar sidan 3")}));
    // A cancelled run still leaves a readable report file with the three pages begun so far.
    EXPECT_EQ(ReportDocument::readFile(rs.outputFileName).pageCount(), 3);
}
