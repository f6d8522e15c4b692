// The reading dialog shown modally: it reads once, right after it shows, and closes
// itself with the read's result.
#include "DravMell.h"
#include "ResultFileTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Dravell;

using ResultTest::line;

TEST(DravMellDialogTest, ReadsOnceAndClosesWithOk)
{
    ResultTest::Context context;
    TestSupport::MessageBoxRecorder boxes;
    // The 8 digits at position 4 hold the herd: 07001234 splits into 07 and 001234, which the
    // label shows without leading zeros as 7-1234.
    const QByteArray bytes = line({{1, "101"}, {4, "07001234"}}, 130) + "\r\n"
        + line({{1, "021"}, {4, "07001234"}, {12, "001234"}, {18, "0012"}, {22, "20"}, {24, "2"}, {25, "20240110"}, {33, "325"}}) + "\r\n";
    context.writeFile(QStringLiteral("b86ca2.dat"), bytes);
    TDravMellDlg dialog(context);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data från dravell"));
    EXPECT_EQ(dialog.LabelInfo->text(), QStringLiteral("Vänta..."));
    EXPECT_EQ(dialog.LabelGauge->text(), QStringLiteral("Läser in data..."));
    // isHidden() reports an explicit hide; isVisible() would be false for every child until the
    // dialog shows, so it would prove nothing here.
    EXPECT_TRUE(dialog.OKBtn->isHidden());
    // No button is clicked, so a dialog that failed to close itself would hang the test here.
    EXPECT_EQ(dialog.exec(), TDravMellDlg::mrOk);
    EXPECT_TRUE(dialog.ReadSucceeded());
    EXPECT_EQ(dialog.LabelInfo->text(), QStringLiteral("Besättning: 7-1234"));
    // The bar ends at 2 for a file of two lines, though only the 021 line gives a row in
    // dv_b86021.
    EXPECT_EQ(dialog.ProgressBar->value(), 2);
    EXPECT_EQ(SqliteDb::selectValue(context.common(), QStringLiteral("SELECT count(*) FROM dv_b86021")).toInt(), 1);
    EXPECT_EQ(context.fetches.size(), 1u);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(DravMellDialogTest, FailedReadClosesWithCancel)
{
    ResultTest::Context context;
    TestSupport::MessageBoxRecorder boxes;
    // The X among the herd's digits makes the read fail, with a single message.
    context.writeFile(QStringLiteral("b86ca2.dat"), line({{1, "002"}, {4, "0700X234"}}) + "\r\n");
    TDravMellDlg dialog(context);
    EXPECT_EQ(dialog.exec(), TDravMellDlg::mrCancel);
    EXPECT_EQ(dialog.LabelInfo->text(), QStringLiteral("Inläsningen avbruten!"));
    EXPECT_FALSE(dialog.OKBtn->isHidden());
    EXPECT_TRUE(dialog.ProgressBar->isHidden());
    EXPECT_EQ(boxes.texts().size(), 1);

    // A missing file: its message, then mrCancel.
    TestSupport::MessageBoxRecorder missing;
    TDravMellDlg second(context);
    // Set before exec(), since the read starts on showing; otherwise the b86ca2.dat written above
    // would still be there to read.
    second.FileName = context.commDataPath() + QStringLiteral("/saknas.dat");
    EXPECT_EQ(second.exec(), TDravMellDlg::mrCancel);
    EXPECT_EQ(missing.texts(), QStringList{QStringLiteral("Filen: ") + second.FileName + QStringLiteral(" saknas")});
}
