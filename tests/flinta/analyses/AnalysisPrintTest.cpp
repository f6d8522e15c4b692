// The printout of the analyses: golden dumps of reports 0, 1 and 2 drawn from fixed rows,
// the stored print settings per report, the PDF written through the print dialog and the
// cancel button of the report window.
#include "AnalysisTestSupport.h"

#include "AnalysRapp.h"
#include "Antdekl.h"
#include "Analys.h"
#include "DataSetMem.h"
#include "HostServices.h"
#include "PRepDlg.h"
#include "ReportCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace Flinta;

namespace {

// Snapshot rows of fixed animals: barn numbers count down so that the report's own
// order shows; each second animal has a calving.
void fillAnimals(MemDataSet &rows, int count, const QList<QDate> &days)
{
    // Rows go in day by day, so 7 animals over two days give 14 rows, with the same animal once
    // under each day.
    DefineSnapshotFields(rows);
    rows.open();
    for (const QDate &day : days)
        for (int i = 0; i < count; ++i) {
            rows.append();
            rows.setValue(QStringLiteral("DAAKT"), day);
            rows.setValue(QStringLiteral("IDFOR"), QStringLiteral("SE"));
            rows.setValue(QStringLiteral("IDBES"), 123456);
            rows.setValue(QStringLiteral("IDONR"), 100 + i);
            // Ear number and check digit both follow i, which makes the identities predictable: 6
            // gives 106 and 6, the SE-123456-0106-6 measured in the width check below.
            rows.setValue(QStringLiteral("IDKONTSIFF"), i % 10);
            rows.setValue(QStringLiteral("IDBONR"), count - i);
            rows.setValue(QStringLiteral("KDKOEN"), 2);
            rows.setValue(QStringLiteral("BEDJURTYP"), i % 2 ? QStringLiteral("Ko") : QStringLiteral("Kviga"));
            rows.setValue(QStringLiteral("BERAS"), QStringLiteral("SRBxSLB"));
            rows.setValue(QStringLiteral("DAFOED"), QDate(2008, 1, 1).addDays(i * 31));
            // Odd animals get a calving that moves with i: 1 gives 2010-03-02 and number 1, 3
            // gives 2010-03-04 and number 2. Even ones leave both fields null.
            if (i % 2) {
                rows.setValue(QStringLiteral("DASENKALVN"), QDate(2010, 3, 1).addDays(i));
                rows.setValue(QStringLiteral("KVKALV"), 1 + i / 2);
            }
            // Age is in days up to the row's own day, so animal 0 is 1185 on 2011-03-31 and 1154
            // on 2011-02-28.
            rows.setValue(QStringLiteral("ANAALDER"), QDate(2008, 1, 1).addDays(i * 31).daysTo(day));
            rows.setValue(QStringLiteral("DABOKF"), QDate(2008, 1, 2).addDays(i * 31));
            rows.setValue(QStringLiteral("DAFPLUS"), QDate(2008, 1, 1).addDays(i * 31));
            rows.post();
        }
}

TAnalysReportInput reportInput(int report, DataSet *rows)
{
    // Today is a fixed date, because a golden dump with the real date would change daily. Just the
    // pointer to the rows is stored, so the data set has to outlive the drawing.
    TAnalysReportInput in;
    in.ReportNo = report;
    in.HerdName = QStringLiteral("Testgården");
    in.Herd = QStringLiteral("123456");
    in.Today = QDate(2011, 4, 1);
    in.DateLine = QStringLiteral("Datum: 2011-03-31");
    in.SelectionLine = QStringLiteral("Mjölkkor - ålder fr o m 10 dagar, yngre än 2 år");
    in.Rows = rows;
    return in;
}

// The canvas comes from the caller so that a test can still read its tabs after the run. A failed
// execute() marks the test, but the document is returned all the same.
ReportDocument draw(const TAnalysReportInput &in, ReportCanvas &canvas)
{
    PrepareAnalysReport(canvas, in);
    EXPECT_TRUE(canvas.execute());
    return canvas.document();
}

// The last "-" sends the text to standard output. Form KC folds ligatures into plain letters, so
// that the words compare equal to the drawn ones. If the tool does not start, the result is empty.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Sorting makes the comparison independent of the order in which texts are drawn or extracted.
// Repeats are kept: "b a b" becomes a, b, b, so a word printed once too often still shows.
QStringList words(const QString &text)
{
    QStringList list = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

QString dumpedText(const ReportDocument &doc) { return DrawnTexts(doc).join(u' '); }

} // namespace

TEST(FlintaAnalysisReport, AnimalListsWithShadingOrABlankLineEveryFiveRows)
{
    MemDataSet rows;
    fillAnimals(rows, 7, {QDate(2011, 3, 31), QDate(2011, 2, 28)});
    MemDataSet categories;
    fillAnimals(categories, 7, {QDate(2011, 3, 31)});

    // The categories' list, shaded, in font size 12.
    TAnalysReportInput shaded = reportInput(2, &categories);
    shaded.Shading = true;
    shaded.FontSize = 12;
    ReportCanvas canvas;
    const ReportDocument doc = draw(shaded, canvas);
    ExpectDumpGolden(QStringLiteral("analysis-report2-shaded-12.txt"), doc.dump());
    // "Identitet" is 30 units of 1.2 mm, widened to hold the identities at 12 points.
    ASSERT_FALSE(canvas.tabs().isEmpty());
    // A second canvas measures the identity in the same font without touching the drawn one.
    ReportCanvas ruler;
    ruler.setFont(QStringLiteral("Arial"), 12);
    EXPECT_GE(canvas.tabs().first().width, 36.0);
    EXPECT_GE(canvas.tabs().first().width, ruler.textWidth(QStringLiteral("SE-123456-0106-6")) + 4);
    bool title = false;
    for (const ReportOp &op : doc.pages.first().ops)
        if (op.text == QLatin1String("Djurkategorier")) {
            // The flag makes a missing title fail, since the checks in this branch would otherwise
            // be skipped. The title keeps 19 points although the rows use 12.
            title = true;
            EXPECT_EQ(op.font.size, 19);
            EXPECT_TRUE(op.font.style & ReportFontSpec::Bold);
        }
    EXPECT_TRUE(title);

    // The declaration's animals of every day, unshaded.
    ReportCanvas plain;
    ExpectDumpGolden(QStringLiteral("analysis-report1-plain.txt"), draw(reportInput(1, &rows), plain).dump());

    // One chosen day; a list of one animal has no count line.
    TAnalysReportInput oneDay = reportInput(1, &rows);
    // The set still holds both days, so it is this date that removes the rows of 2011-03-31. The
    // date line changes with it, or its text could bring in the very date the count looks for.
    oneDay.ReportDate = QDate(2011, 2, 28);
    oneDay.DateLine = QStringLiteral("Datum: 2011-02-28");
    ReportCanvas day;
    const QString dayDump = draw(oneDay, day).dump();
    EXPECT_EQ(dayDump.count(QStringLiteral("2011-03-31|")), 0);
    EXPECT_TRUE(dayDump.contains(QStringLiteral("|Antal:|")));
    MemDataSet single;
    fillAnimals(single, 1, {QDate(2011, 3, 31)});
    ReportCanvas one;
    const QString oneDump = draw(reportInput(2, &single), one).dump();
    EXPECT_TRUE(oneDump.contains(QStringLiteral("|SE-123456-0100-0|")));
    EXPECT_FALSE(oneDump.contains(QStringLiteral("Antal:")));
}

TEST(FlintaAnalysisReport, CountsPerDayWithTheChosenGroupsOnly)
{
    MemDataSet snapshot;
    fillAnimals(snapshot, 3, {QDate(2011, 3, 31), QDate(2011, 2, 28), QDate(2011, 1, 31)});
    MemDataSet counts;
    DefineDeclarationFields(counts);
    // Four periods are asked for but the snapshot has three days; the fourth counts as zero and
    // still weighs in the average.
    FillDeclarationCounts(counts, snapshot, QDate(2011, 3, 31), 4);
    TAnalysReportInput in = reportInput(0, &counts);
    // Heifers are not among the chosen groups, yet the total covers them: the cow alone would
    // average 3 / 4 = 0,75.
    in.Groups = dgMjolkkor | dgHandjur;
    in.DateLine.clear();
    ReportCanvas canvas;
    const ReportDocument doc = draw(in, canvas);
    ExpectDumpGolden(QStringLiteral("analysis-report0-mjolkkor-handjur.txt"), doc.dump());
    // Two heifers and a cow on three of the four days: the average of all is 3 × 3 / 4.
    EXPECT_TRUE(doc.dump().contains(QStringLiteral("|2,25|")));
    // Ten twelfths round to two decimals behind a decimal comma; a divisor of zero gives 0,00.
    EXPECT_EQ(AverageText(10, 12), QStringLiteral("0,83"));
    EXPECT_EQ(AverageText(0, 0), QStringLiteral("0,00"));
}

// The left and right end of a drawn text, in millimetres.
std::pair<double, double> textExtent(const ReportOp &op)
{
    ReportCanvas ruler;
    ruler.setFont(op.font);
    const double width = ruler.textWidth(op.text);
    // The anchor x1 means another point for each alignment: a text 20 wide at x1 = 100 covers 80
    // to 100 when right-aligned, 90 to 110 when centred and 100 to 120 otherwise.
    switch (op.align) {
    case ReportAlign::Right: return {op.x1 - width, op.x1};
    case ReportAlign::Center: return {op.x1 - width / 2, op.x1 + width / 2};
    default: return {op.x1, op.x1 + width};
    }
}

TEST(FlintaAnalysisReport, NoTextRunsIntoItsNeighbourAndShadingLiesUnderTheText)
{
    // Four-digit barn numbers beside the widest identities, dates in every date column.
    MemDataSet rows;
    DefineSnapshotFields(rows);
    rows.open();
    for (int i = 0; i < 6; ++i) {
        rows.append();
        rows.setValue(QStringLiteral("DAAKT"), QDate(2018, 4, 30));
        rows.setValue(QStringLiteral("IDFOR"), QStringLiteral("SE"));
        rows.setValue(QStringLiteral("IDBES"), 654321);
        rows.setValue(QStringLiteral("IDONR"), 3585 + i);
        rows.setValue(QStringLiteral("IDKONTSIFF"), 8);
        rows.setValue(QStringLiteral("IDBONR"), 1023 + i);
        rows.setValue(QStringLiteral("BEDJURTYP"), QStringLiteral("Am-/diko"));
        rows.setValue(QStringLiteral("BERAS"), QStringLiteral("SRBxSLB"));
        for (const char *day : {"DAFOED", "DASENKALVN", "DABOKF", "DAFPLUS", "DASPLUS"})
            rows.setValue(QString::fromLatin1(day), QDate(2018, 4, 8));
        rows.setValue(QStringLiteral("KVKALV"), 12);
        rows.setValue(QStringLiteral("ANAALDER"), 12345);
        rows.post();
    }
    for (const int size : {10, 12, 14}) {
        SCOPED_TRACE(size);
        TAnalysReportInput in = reportInput(2, &rows);
        in.FontSize = size;
        in.Shading = true;
        ReportCanvas canvas;
        const ReportDocument doc = draw(in, canvas);
        const ReportPage &page = doc.pages.first();
        int shades = 0;
        for (qsizetype i = 0; i < page.ops.size(); ++i) {
            const ReportOp &op = page.ops.at(i);
            // A rectangle is taken as the shading of a line. Later ops cover earlier ones, so a
            // text listed before it with y1 between its edges would be painted over.
            if (op.kind == ReportOp::Rect) {
                ++shades;
                // No text of the shaded line was drawn before its shading.
                for (qsizetype j = 0; j < i; ++j) {
                    if (page.ops.at(j).kind == ReportOp::Text) {
                        EXPECT_FALSE(page.ops.at(j).y1 > op.y1 && page.ops.at(j).y1 < op.y2) << page.ops.at(j).text.toStdString();
                    }
                }
                continue;
            }
            // Texts in another size or in italics are left aside, such as the title.
            if (op.kind != ReportOp::Text || op.font.size != size || (op.font.style & ReportFontSpec::Italic))
                continue;
            // Every two texts of one line keep a gap between them.
            for (qsizetype j = i + 1; j < page.ops.size(); ++j) {
                const ReportOp &other = page.ops.at(j);
                if (other.kind != ReportOp::Text || qAbs(other.y1 - op.y1) > 0.01 || other.font.size != size)
                    continue;
                const auto [left, right] = textExtent(op);
                const auto [otherLeft, otherRight] = textExtent(other);
                // Drawing order does not matter here: whichever text is further left must end at
                // least 1 mm before the other begins, so an end at 50 passes with a start at 51
                // but not at 50.5.
                EXPECT_TRUE(right + 1 <= otherLeft || otherRight + 1 <= left)
                    << op.text.toStdString() << " and " << other.text.toStdString();
            }
        }
        // Six rows give three shaded lines; without this count the check of the painting order
        // would pass on a page with no shading at all.
        EXPECT_EQ(shades, 3);
    }
}

TEST(FlintaAnalysisReport, ATableWiderThanAnUprightPagePrintsOnItsSide)
{
    ReportCanvas canvas;
    canvas.setMargins(15, 10, 10, 10);
    // The limit follows from the margins: 210 mm of an upright A4 page less 15 and 10 leaves 185,
    // which still fits, while 185.5 turns the page. A landscape setting holds even for a table of
    // 100.
    const struct {
        bool landscape;
        double table;
        QPageLayout::Orientation chosen;
    } cases[] = {{false, 185, QPageLayout::Portrait},
                 {false, 185.5, QPageLayout::Landscape},
                 {true, 100, QPageLayout::Landscape},
                 {true, 400, QPageLayout::Landscape}};
    for (const auto &c : cases) {
        ChooseAnalysOrientation(canvas, c.landscape, c.table);
        EXPECT_EQ(canvas.orientation(), c.chosen) << c.landscape << " " << c.table;
    }
}

class FlintaPrintDialog : public FlintaAnalysisFixture {
protected:
    void SetUp() override
    {
        FlintaAnalysisFixture::SetUp();
        TPrintReportDlg::ReportCloseInterval = 20;
        // The handler reads saveAs when it is asked, so a test can set the path after SetUp. It
        // outlives the dialog it answers and captures this fixture, which is why TearDown must put
        // the previous one back.
        previous = Host::SetFileDialogHandler([this](const Host::FileDialogRequest &) {
            Host::FileDialogAnswer answer;
            answer.fileName = saveAs;
            return answer;
        });
    }
    void TearDown() override
    {
        Host::SetFileDialogHandler(previous);
        TPrintReportDlg::ReportCloseInterval = 1000;
        // A test's own OpenDocument may refer to one of its locals, so it must not survive into
        // the next test.
        TPrintReportDlg::OpenDocument = nullptr;
        FlintaAnalysisFixture::TearDown();
    }
    Host::FileDialogHandler previous;
    QString saveAs;
    QTemporaryDir dir;
};

TEST_F(FlintaPrintDialog, EachReportKeepsItsOwnSettings)
{
    {
        TPrintReportDlg dialog;
        dialog.Setup(9, 7, {});
        // The stored row is there as soon as Setup has run, with the three switches off and font
        // size 10.
        EXPECT_EQ(rows(QStringLiteral("SELECT LGRANSKA, LLIGGANDE, LSKUGGA, KDTYPSN FROM yr_rappins"
                                      " WHERE IDGROUP = 9 AND IDREPORT = 7")),
                  QStringList({"0|0|0|10"}));
        EXPECT_EQ(dialog.FontSize(), 10);
        EXPECT_EQ(dialog.cboReportDate->count(), 0);
        // The click goes 5 pixels from the left edge, onto the indicator, because the middle of a
        // wide check box may lie outside the area that reacts.
        QTest::mouseClick(dialog.chbShading, Qt::LeftButton, {}, QPoint(5, dialog.chbShading->height() / 2));
        dialog.cboFontSize->setCurrentIndex(1);
        // Leaving by reject still keeps the settings; the next dialog reads them back for the same
        // group and report.
        dialog.reject();
    }
    TPrintReportDlg again;
    again.Setup(9, 7, {});
    EXPECT_TRUE(again.chbShading->isChecked());
    EXPECT_FALSE(again.chbPreview->isChecked());
    EXPECT_EQ(again.FontSize(), 12);

    TPrintReportDlg counts;
    counts.Setup(9, 0, {});
    EXPECT_EQ(counts.cboReportDate->currentText(), QStringLiteral("Alla"));
    EXPECT_FALSE(counts.cboReportDate->isEnabled());
    TPrintReportDlg days;
    // With days to choose from, the list is enabled and stands on the first one handed in.
    days.Setup(9, 1, {QStringLiteral("2011-03-31"), QStringLiteral("2011-02-28")});
    EXPECT_TRUE(days.cboReportDate->isEnabled());
    EXPECT_EQ(days.cboReportDate->currentText(), QStringLiteral("2011-03-31"));
}

TEST_F(FlintaPrintDialog, APdfOfTheCategoriesHoldsTheReportsText)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    MemDataSet list;
    fillAnimals(list, 6, {QDate(2011, 3, 31)});
    saveAs = dir.filePath(QStringLiteral("kategorier.pdf"));
    TPrintReportDlg dialog;
    dialog.DateLine = QStringLiteral("Datum: 2011-03-31");
    dialog.SelectionLine = QStringLiteral("Mjölkkor");
    dialog.Rows = &list;
    dialog.Setup(9, 2, {});
    dialog.chbPDF->setChecked(true);
    dialog.bbnOkClick();
    ASSERT_TRUE(dialog.LastRunCompleted());
    ASSERT_TRUE(QFile::exists(saveAs));
    EXPECT_FALSE(QFile::exists(globals->ReportFileName));
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Acrobat reader fil skapad med namnet: ") + saveAs}));

    TAnalysReportInput in = reportInput(2, &list);
    // The expected text is drawn anew from the same rows. Herd name and date come from the running
    // program, as the fixed ones in reportInput would not match the dialog's PDF.
    in.HerdName = globals->HerdName();
    in.Today = QDate::currentDate();
    in.DateLine = dialog.DateLine;
    in.SelectionLine = dialog.SelectionLine;
    ReportCanvas canvas;
    EXPECT_EQ(words(pdfText(saveAs)), words(dumpedText(draw(in, canvas))));

    // With the preview on, the PDF lands beside the report file and is opened.
    QUrl opened;
    // Takes the place of the desktop's viewer: it notes the URL and reports success, so nothing is
    // opened.
    TPrintReportDlg::OpenDocument = [&opened](const QUrl &url) {
        opened = url;
        return true;
    };
    dialog.chbPreview->setChecked(true);
    dialog.bbnOkClick();
    EXPECT_EQ(opened.toLocalFile(), globals->DataPath() + QStringLiteral("/RPFIL.PDF"));
    EXPECT_FALSE(QFile::exists(globals->ReportFileName));
}

TEST_F(FlintaPrintDialog, CancelEndsTheRunAndClosesTheWindow)
{
    MemDataSet list;
    fillAnimals(list, 40, {QDate(2011, 3, 31)});
    TAnalysRappForm report;
    report.Timer1->setInterval(20);
    report.UseFiler = true;
    report.ReportFileName = dir.filePath(QStringLiteral("RPFIL.RPT"));
    report.Input = reportInput(2, &list);
    int printed = 0;
    // exec() blocks until the window closes, so the click has to come from inside the run. Testing
    // for exactly 3 presses the button once.
    report.Input.OnRow = [&] {
        if (++printed == 3)
            QTest::mouseClick(report.BitBtn1, Qt::LeftButton);
    };
    EXPECT_EQ(report.exec(), int(QDialog::Rejected));
    EXPECT_TRUE(report.Aborted());
    // The run need not stop on the very row of the click; fewer than 10 of 40 shows that the list
    // was cut short.
    EXPECT_LT(printed, 10);
    EXPECT_TRUE(report.lblStatus->text().contains(QStringLiteral("Rapporten avbruten!")));
}
