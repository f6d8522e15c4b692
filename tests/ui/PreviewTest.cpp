// The simple preview window: pages, zoom by buttons and the zoom box, the [Utskrift]
// settings, printing.
#include "Preview.h"
#include "ReportCanvas.h"
#include "ReportPreview.h"
#include "TestHost.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Writes a report of `pages` pages to the report file of the host's data folder.
void writeReportFile(int pages, const QString &fileName = Host::ReportFileName())
{
    ReportCanvas c;
    c.setMargins(15, 10, 10, 10);
    c.setFont(QStringLiteral("DejaVu Sans"), 10);
    // The callback runs inside execute(), which is called before this helper returns, so capturing
    // `pages` by reference is enough.
    c.onPrint = [&] {
        for (int p = 1; p <= pages; ++p) {
            // The break comes before each page but the first, so `pages` = 3 gives three pages and
            // no blank one at the end.
            if (p > 1) c.newPage();
            c.println(QStringLiteral("Sida nummer %1").arg(p));
        }
    };
    c.setDestination(ReportCanvas::Destination::ReportFile);
    c.setFileName(fileName);
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    ASSERT_TRUE(c.execute());
}
} // namespace

TEST(PreviewForm, PagesZoomAndStoredSettings)
{
    TestHost host;
    // The form is given no file name, so the report has to be in the host's data folder before the
    // form is built.
    writeReportFile(3);
    {
        // The inner block destroys this form before the stored settings are read and a second form
        // is built from them.
        TPreviewForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized); // first start: maximized
        EXPECT_DOUBLE_EQ(form.preview()->zoom(), 100.0);
        EXPECT_EQ(form.zoomCombo()->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(form.pageLabel()->text(), QStringLiteral("Sidan 1 av 3"));
        EXPECT_FALSE(form.prevButton()->isEnabled());
        QTest::mouseClick(form.nextButton(), Qt::LeftButton);
        QTest::mouseClick(form.nextButton(), Qt::LeftButton);
        EXPECT_EQ(form.pageLabel()->text(), QStringLiteral("Sidan 3 av 3"));
        EXPECT_FALSE(form.nextButton()->isEnabled());
        EXPECT_TRUE(form.prevButton()->isEnabled());

        QLineEdit *edit = form.zoomCombo()->lineEdit();
        // With the old text selected, the typed "75" replaces "100%" instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("75"));
        QTest::keyClick(edit, Qt::Key_Return);
        // A number typed without the percent sign gets one when Enter applies it, and the text is
        // left selected for the next entry.
        EXPECT_EQ(form.zoomCombo()->currentText(), QStringLiteral("75%"));
        EXPECT_DOUBLE_EQ(form.preview()->zoom(), 75.0);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("75%"));

        // The buttons add or subtract ten percentage points: 75 becomes 85.
        QTest::mouseClick(form.zoomInButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(form.preview()->zoom(), 85.0);
        form.preview()->setZoom(10);
        QTest::mouseClick(form.zoomOutButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(form.preview()->zoom(), 10.0); // at 10 % "Förminska" does nothing
        // Neither the default 100 nor a zoom left by the steps above, so the "60" read back below
        // can only come from this call.
        form.preview()->setZoom(60);

        // The window must leave the maximized state first: only then does closing store
        // "Maximized" 0 together with a position and size for the next window.
        form.showNormal();
        form.setGeometry(70, 80, 900, 420);
        form.close();
    }
    EXPECT_EQ(host.readString(QStringLiteral("Utskrift"), QStringLiteral("ZoomFaktor"), {}), QStringLiteral("60"));
    EXPECT_EQ(host.readString(QStringLiteral("Utskrift"), QStringLiteral("Maximized"), {}), QStringLiteral("0"));
    TPreviewForm again;
    // The second form has not been shown yet, so its state, geometry and zoom must already be
    // restored in the constructor.
    EXPECT_FALSE(again.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(again.geometry(), QRect(70, 80, 900, 420));
    EXPECT_DOUBLE_EQ(again.preview()->zoom(), 60.0);
    // Closing maximized writes "Maximized" 1 and leaves the position alone.
    host.writeString(QStringLiteral("Utskrift"), QStringLiteral("Top"), QStringLiteral("5"));
    // The window itself stands at top 80, so a stored 5 survives only if closing writes no
    // position.
    again.showMaximized();
    again.close();
    EXPECT_EQ(host.readString(QStringLiteral("Utskrift"), QStringLiteral("Maximized"), {}), QStringLiteral("1"));
    EXPECT_EQ(host.readString(QStringLiteral("Utskrift"), QStringLiteral("Top"), {}), QStringLiteral("5"));
}

TEST(PreviewForm, ZoomTextWithoutPercentAndInvalidText)
{
    TestHost host;
    writeReportFile(1);
    TPreviewForm form;
    form.show();
    QLineEdit *edit = form.zoomCombo()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 100.0); // ignored
    edit->selectAll();
    // The percent sign may be typed as well: "150%" gives 150, just as "75" gave 75 in the test
    // above.
    QTest::keyClicks(edit, QStringLiteral("150%"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 150.0);
    // QComboBox emits activated() only for a choice made by the user, so the test emits it after
    // setting the index in code. Entry 0 of the list is 200 %.
    form.zoomCombo()->setCurrentIndex(0);
    emit form.zoomCombo()->activated(0);
    EXPECT_DOUBLE_EQ(form.preview()->zoom(), 200.0);
}

TEST(PreviewForm, PrintsTheReportFileToThePrinter)
{
    TestHost host;
    writeReportFile(2);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("ut.pdf")));
    TPreviewForm form;
    // The form gets a pointer to a printer owned by the test. The printer is declared before the
    // form and so outlives it.
    form.setPrinter(&printer);
    QTest::mouseClick(form.printButton(), Qt::LeftButton);
    // The file is read straight after the click, so printing has to be finished when the click
    // handler returns.
    const QByteArray pdf = TestSupport::readFile(dir.filePath(QStringLiteral("ut.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // "/Type /Page" is also the start of "/Type /Pages", the page tree node. Each pattern
    // therefore includes the character that follows the name, and the three counts together give
    // the two pages.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}
