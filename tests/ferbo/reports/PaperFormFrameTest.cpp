// The frame the paper forms share: the shading of the data rows, the page break at a
// form's threshold, and the status window with its cancel button and one-second timer.
#include "PaperFormTestSupport.h"

#include "FerboTestSupport.h"

#include "Clock.h"
#include "ReportStatusWindow.h"
#include "betrap806.h"
#include "rapp815.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Ferbo;
using namespace PaperFormTest;

namespace {

// A form of its own for the frame: a header block of one heading row ("Rubrik"), then
// data rows of two boxes ("rad" and the row's number), each followed by the page-break
// check, which repeats the header block. It keeps the lines left after each row.
class TFrameTestForm : public TPaperForm {
public:
    TFrameTestForm(int rows, int breakLines, bool heading)
        : TPaperForm({QStringLiteral("999"), QStringLiteral("PROV"), QStringLiteral("Underrubrik"), false,
                      QPageLayout::Portrait, 0.2, breakLines},
                     {}),
          m_rows(rows), m_heading(heading)
    {
    }
    QList<int> LinesLeftAfterRow;
    QList<int> BreakAfterRow;

protected:
    void PrintPass() override
    {
        printHeaderBlock();
        for (int i = 1; i <= m_rows; ++i) {
            SetBold(false);
            PrintDataRow({{0.5, QStringLiteral("rad")}, {0.5, QString::number(i)}});
            LinesLeftAfterRow << Canvas().linesLeft();
            if (BreakPageWhenFull()) {
                BreakAfterRow << i;
                printHeaderBlock();
            }
        }
    }

private:
    void printHeaderBlock()
    {
        StartHeaderBlock();
        if (m_heading)
            PrintBoxes({{1.0, QStringLiteral("Rubrik"), TopBottom}});
    }
    int m_rows;
    bool m_heading;
};

QList<const ReportOp *> shadedRects(const ReportDocument &doc)
{
    QList<const ReportOp *> rects;
    for (const ReportPage &page : doc.pages)
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Rect && op.brush.isValid())
                rects << &op;
    return rects;
}

} // namespace

TEST(PaperFormFrame, ShadingFallsOnTheRowPartsOnOddLinesOfTheSection)
{
    Clock::FixedDay today{QDate(2026, 3, 20)};
    for (const bool heading : {false, true}) {
        TFrameTestForm form(3, 4, heading);
        form.Shading = [] { return true; };
        const ReportDocument doc = form.Draw();
        const QList<const ReportOp *> rects = shadedRects(doc);
        // Two boxes shaded per row: one part of each row, 5 % grey.
        ASSERT_EQ(rects.size(), 6) << heading;
        for (const ReportOp *rect : rects)
            EXPECT_EQ(rect->brush, ReportCanvas::shadeColor(5));
        for (int row = 1; row <= 3; ++row) {
            // The section starts with the header block: without a heading the rows start on
            // line 1, so their upper (empty) parts are shaded; after a heading on line 1
            // the rows start on line 2, and their value parts are.
            const ReportOp *value = FindTextOp(doc, QString::number(row));
            ASSERT_TRUE(value);
            const ReportOp *rect = rects.at(2 * (row - 1) + 1);
            const bool valueShaded = value->y1 > rect->y1 && value->y1 < rect->y2;
            EXPECT_EQ(valueShaded, heading) << "row " << row;
        }
        // The heading is never shaded.
        if (heading) {
            const ReportOp *title = FindTextOp(doc, QStringLiteral("Rubrik"));
            for (const ReportOp *rect : rects)
                EXPECT_FALSE(title->y1 > rect->y1 && title->y1 < rect->y2);
        }
    }
    TFrameTestForm plain(3, 4, true);
    plain.Shading = [] { return false; };
    EXPECT_TRUE(shadedRects(plain.Draw()).isEmpty());
    TFrameTestForm none(3, 4, true);
    EXPECT_TRUE(shadedRects(none.Draw()).isEmpty());
}

TEST(PaperFormFrame, APageBreaksWhenFewerLinesThanTheThresholdAreLeft)
{
    Clock::FixedDay today{QDate(2026, 3, 20)};
    int rowsOnFirstPage[2] = {};
    const int thresholds[2] = {4, 2};
    for (int t = 0; t < 2; ++t) {
        TFrameTestForm form(60, thresholds[t], true);
        const ReportDocument doc = form.Draw();
        ASSERT_GE(form.BreakAfterRow.size(), 1);
        for (int row = 1; row <= 60; ++row) {
            const bool broke = form.BreakAfterRow.contains(row);
            EXPECT_EQ(broke, form.LinesLeftAfterRow.at(row - 1) < thresholds[t]) << thresholds[t] << " row " << row;
        }
        rowsOnFirstPage[t] = form.BreakAfterRow.first();
        // The next page starts with its page header and the header block again.
        ASSERT_GE(doc.pageCount(), 2);
        const QStringList page2 = PageTexts(doc, 2);
        EXPECT_EQ(page2.mid(0, 6), QStringList({QStringLiteral("2026-03-20"), QStringLiteral("Stansnummer 999"),
                                                QStringLiteral("Sida 2"), QStringLiteral("PROV"),
                                                QStringLiteral("Underrubrik"), QStringLiteral("Rubrik")}));
        EXPECT_EQ(page2.at(7), QString::number(rowsOnFirstPage[t] + 1));
    }
    // A row takes two lines less a tenth of an inch: the lower threshold keeps one row more.
    EXPECT_EQ(rowsOnFirstPage[1], rowsOnFirstPage[0] + 1);
}

namespace {

class PaperFormWindow : public ::testing::Test {
protected:
    void SetUp() override { install.globals->ReportFile = install.dataFile(QStringLiteral("RPFIL.RPT")); }

    FerboTest::FerboInstallation install;
    Clock::FixedDay today{QDate(2026, 3, 20)};
};

} // namespace

TEST_F(PaperFormWindow, AShortJobKeepsTheWindowUpForOneSecond)
{
    QElapsedTimer clock;
    clock.start();
    TBetr806Form form(*install.globals);
    form.SendingText = Sending(QStringLiteral("sending-806.txt"));
    form.ToReportFile = true;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Utskriftstatus"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Avbryt"));
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("Skrivarstatus"));
    EXPECT_EQ(form.exec(), 1);
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("\nRapporten klar!"));
    EXPECT_EQ(ReportDocument::readFile(install.globals->ReportFile).pageCount(), 1);
}

TEST_F(PaperFormWindow, AvbrytAfterTheJobClosesTheWindowAtOnce)
{
    TBetr806Form form(*install.globals);
    form.SendingText = Sending(QStringLiteral("sending-806.txt"));
    form.ToReportFile = true;
    QElapsedTimer sinceClick;
    QTimer::singleShot(300, &form, [&] {
        ASSERT_TRUE(form.Finished());
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        sinceClick.start();
    });
    EXPECT_EQ(form.exec(), 1);
    ASSERT_TRUE(sinceClick.isValid());
    EXPECT_LT(sinceClick.elapsed(), 200);
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("\nRapporten klar!"));
}

TEST_F(PaperFormWindow, AvbrytStopsALongJobAndTheWindowClosesWithinASecond)
{
    // Twenty thousand weighings: seconds of work.
    QStringList sending{Sending(QStringLiteral("sending-815.txt")).first()};
    for (int i = 0; i < 20000; ++i)
        sending << QStringLiteral("C%1215  120260312%20000").arg(i % 9999 + 1, 4, 10, QLatin1Char('0')).arg(i % 900 + 100, 4, 10, QLatin1Char('0'));
    TRapp815Form form(*install.globals);
    form.SendingText = sending;
    form.ToReportFile = true;
    QString labelAfterClick;
    QElapsedTimer sinceClick;
    QTimer::singleShot(100, &form, [&] {
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        labelAfterClick = form.StatusLabel->text();
        sinceClick.start();
    });
    EXPECT_EQ(form.exec(), 1);
    ASSERT_TRUE(sinceClick.isValid());
    EXPECT_LE(sinceClick.elapsed(), 1100);
    EXPECT_EQ(labelAfterClick, QStringLiteral("Rapportutskrift avbruten!"));
    EXPECT_TRUE(form.Aborted());
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("\nRapporten avbruten!"));
    // What was drawn until then is in the report file; the rest of the job is not.
    const ReportDocument doc = ReportDocument::readFile(install.globals->ReportFile);
    EXPECT_LT(Count(doc, QStringLiteral("RAPPORTERING AV VÄGNING/MÄTNING, NAMN MM")), 20000 / 40);
}
