// The small dialogs: text entry, text list with its printing, about box, splash, progress.
#include "About.h"
#include "EditText.h"
#include "GaugeDlg.h"
#include "InfoDlg.h"
#include "StrlistShdlg.h"
#include "TestHost.h"
#include "TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Positions are measured before the first call, so the checks hold for whatever layout the dialog
// starts with. A length of 15 leaves the size alone; 30 makes the dialog 150 pixels wider, moves
// both buttons right by that amount and stretches the edit field to match.
TEST(EditTextDlg, MaxLengthWidensTheDialog)
{
    TEditTextDlg d;
    const QSize size = d.size();
    const int ok = d.OKBtn->x(), cancel = d.CancelBtn->x(), edit = d.Edit1->width();
    EXPECT_EQ(d.Edit1->maxLength(), 8);
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Text:"));
    d.SetMaxLength(15);
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(d.OKBtn->x(), ok);
    d.SetMaxLength(30);
    EXPECT_EQ(d.width(), size.width() + 150);
    EXPECT_EQ(d.OKBtn->x(), ok + 150);
    EXPECT_EQ(d.CancelBtn->x(), cancel + 150);
    EXPECT_EQ(d.Edit1->width(), edit + 150);
    EXPECT_EQ(d.Edit1->maxLength(), 30);
}

TEST(EditTextDlg, DigitsOnlyAndBlankTextIsRefused)
{
    TestHost host;
    TestSupport::MessageBoxRecorder boxes;
    TEditTextDlg d;
    d.SetPrompt(QStringLiteral("Nr:"));
    d.SetMaxLength(6);
    d.DigitsOnly = true;
    d.show();
    // Letters are dropped one by one instead of the whole input being refused: "1a2b3" leaves
    // "123". Backspace must still get through the digit filter.
    QTest::keyClicks(d.Edit1, QStringLiteral("1a2b3"));
    EXPECT_EQ(d.GetValue(), QStringLiteral("123"));
    QTest::keyClick(d.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(d.GetValue(), QStringLiteral("12"));

    // This dialog leaves DigitsOnly untouched, so spaces can be typed and the check for blank text
    // is reached on OK.
    TEditTextDlg named;
    named.SetPrompt(QStringLiteral("Namn:"));
    named.show();
    QTest::keyClicks(named.Edit1, QStringLiteral("   "));
    QTest::mouseClick(named.OKBtn, Qt::LeftButton);
    // The message starts with the prompt, colon included. ASSERT is needed because the next line
    // reads the first recorded box.
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Namn: måste anges!")});
    // The mask 0xF0 keeps the icon bits of the message box flags, so the choice of buttons does
    // not affect the comparison.
    EXPECT_EQ(boxes.shown()[0].flags & 0xF0, int(Host::MbIconInformation));
    EXPECT_TRUE(named.isVisible());
    // The refused dialog stays open with its three spaces, and the new text lands behind them.
    // GetValue returns the text untrimmed, although three spaces alone counted as blank.
    QTest::keyClicks(named.Edit1, QStringLiteral("Vår"));
    QTest::mouseClick(named.OKBtn, Qt::LeftButton);
    EXPECT_EQ(named.result(), QDialog::Accepted);
    EXPECT_EQ(named.GetValue(), QStringLiteral("   Vår"));
}

TEST(DlgShowStrlist, PrintsEveryLineWithTheMargins)
{
    TestHost host;
    QTemporaryDir dir;
    // The dialog's report gets a pointer to this printer. Declared before the dialog, the printer
    // is also destroyed after it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("lista.pdf")));
    TDlgShowStrlist d;
    d.setWindowTitle(QStringLiteral("Meddelande"));
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("Rad %1 i listan").arg(i);
    d.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    d.ReportSystem1.setPrinter(&printer);
    d.show();
    QTest::mouseClick(d.PrintBtn, Qt::LeftButton);

    const ReportDocument &doc = d.ReportSystem1.canvas().document();
    ASSERT_GE(doc.pageCount(), 2);
    QStringList printed;
    for (const ReportPage &page : doc.pages) {
        ASSERT_FALSE(page.ops.isEmpty());
        // The start values lie outside the page on purpose, so the first text on each page
        // replaces both.
        double top = 1e9, bottom = 0;
        for (const ReportOp &op : page.ops) {
            ASSERT_EQ(op.kind, ReportOp::Text);
            EXPECT_DOUBLE_EQ(op.x1, 15.0);
            top = qMin(top, op.y1);
            bottom = qMax(bottom, op.y1);
            printed << op.text;
        }
        // Positions are in millimetres on an A4 page, 297 high. The first line must start between
        // 8 and 14, and the last must start above 285, which keeps the bottom margin of 12 free.
        EXPECT_GT(top, 8.0);
        EXPECT_LT(top, 8.0 + 6.0);
        EXPECT_LT(bottom, 297.0 - 12.0);
    }
    // The texts are collected across the pages in order, so a line lost, repeated or moved at a
    // page break makes the lists differ.
    EXPECT_EQ(printed, lines);
    EXPECT_TRUE(TestSupport::readFile(dir.filePath(QStringLiteral("lista.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(d.CloseBtn->text(), QStringLiteral("&Stäng"));
    QTest::mouseClick(d.CloseBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(DlgShowStrlist, TheWindowOpensLargeEnoughForItsLines)
{
    // Release notes as they are shown at the first start of a new version.
    QStringList lines{QStringLiteral("Nyheter i version 6.36 av Dravellen på PC"), QString()};
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("- Punkt %1: kokalendern visar nu fler kolumner och ett längre förklarande stycke text").arg(i);
    bool fits = false;
    QString shownWidth;
    // ShowTextListWindow blocks in its own modal loop, so the checks are queued beforehand and run
    // inside that loop. Capturing locals by reference works because the call returns after the
    // timer has fired.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TDlgShowStrlist *>(QApplication::activeModalWidget());
        if (!window)
            return;
        // Pending layout and resize events are handled first; before that the scroll bar ranges
        // may not be final.
        QApplication::processEvents();
        // A scroll bar maximum of 0 means there is nothing to scroll to, so the text fits in that
        // direction.
        fits = window->Memo1->horizontalScrollBar()->maximum() == 0 && window->Memo1->verticalScrollBar()->maximum() == 0;
        shownWidth = QStringLiteral("%1x%2 h%3 v%4").arg(window->width()).arg(window->height())
                         .arg(window->Memo1->horizontalScrollBar()->maximum()).arg(window->Memo1->verticalScrollBar()->maximum());
        // Closing the window ends the modal loop and lets ShowTextListWindow return.
        QTest::mouseClick(window->CloseBtn, Qt::LeftButton);
    });
    ShowTextListWindow(QStringLiteral("Information"), lines);
    EXPECT_TRUE(fits) << shownWidth.toStdString();
}

TEST(AboutBox, VersionTextsAndLogo)
{
    TestHost host;
    // The source is shared by the whole class, so it is cleared again as soon as the box exists.
    // The tooltip still shows the text later, which means that the constructor has already read
    // it.
    TAboutBox::ServerVersionSource() = [] { return QStringLiteral("SQLite 3.40.1"); };
    TAboutBox box;
    TAboutBox::ServerVersionSource() = nullptr;
    // The logo is chosen after construction and before show, and must still take effect.
    box.LogoIndex = 3;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Om Dravellen på PC"));
    EXPECT_EQ(box.lblAppVersion->text(), QStringLiteral("Version 6.36 (6.36.0.0)"));
    EXPECT_EQ(box.lblAppDBVersion->text(), QStringLiteral("Databasversion 6.32"));
    EXPECT_EQ(box.lblAppDBVersion->toolTip(), QStringLiteral("SQLite 3.40.1"));
    EXPECT_EQ(box.lblLegalCopyright->text(), QStringLiteral("Copyright © 1995-2026 "));
    EXPECT_EQ(box.lblCompanyName->text(), QStringLiteral("Tornlid AB"));
    EXPECT_TRUE(box.logos[3]->isVisible());
    EXPECT_FALSE(box.logos[0]->isVisible());
    EXPECT_TRUE(box.logoSuite->isVisible());

    // Two cases give an empty text: the company name does not occur, or it stands first so that
    // nothing precedes it. What follows the name is not returned.
    EXPECT_EQ(CopyrightWithoutCompany(QStringLiteral("Copyright 2026 Annan AB"), QStringLiteral("Tornlid AB")), QString());
    EXPECT_EQ(CopyrightWithoutCompany(QStringLiteral("Tornlid AB 2026"), QStringLiteral("Tornlid AB")), QString());
}

TEST(SplashDlg, ClickClosesAtOnceAndTimerAfterThreeSeconds)
{
    TestHost host;
    // The splash deletes itself after closing. QPointer turns null when that happens, where a
    // plain pointer would dangle.
    QPointer<TSplashDlg> splash = new TSplashDlg;
    EXPECT_EQ(splash->size(), QSize(443, 313));
    // The three seconds are checked through the interval and the running state, without waiting
    // for them.
    EXPECT_EQ(splash->Timer1->interval(), 3000);
    EXPECT_TRUE(splash->Timer1->isActive());
    splash->LogoIndex = 1;
    splash->show();
    EXPECT_TRUE(splash->logos[1]->isVisible());
    QTest::mouseClick(splash->imgClick, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_FALSE(splash->isVisible());
    // Deletion is deferred to the event loop, which does not run here, so the pending delete
    // events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(GaugeProgressDlg, StepsAndReset)
{
    TGaugeProgressDlg d;
    EXPECT_EQ(d.size(), QSize(273, 143));
    d.LabelInfo->setText(QStringLiteral("Säkerhetskopierar"));
    d.SetMax(3);
    EXPECT_EQ(d.GetMax(), 3);
    // Five steps against a maximum of 3 leave the position at 3: it stops at the end and does not
    // wrap.
    for (int i = 0; i < 5; ++i) d.StepIt();
    EXPECT_EQ(d.GetPosition(), 3);
    d.ResetPosition();
    EXPECT_EQ(d.GetPosition(), 0);
    // ResetLayout does more than resize: it also clears the info text and puts the maximum back to
    // 100.
    d.ResetLayout(300, 160);
    EXPECT_EQ(d.size(), QSize(300, 160));
    EXPECT_TRUE(d.LabelInfo->text().isEmpty());
    EXPECT_EQ(d.GetMax(), 100);
    TInfoMsgDlg info;
    EXPECT_EQ(info.size(), QSize(257, 65));
}

TEST(GaugeProgressDlg, PartsFollowTheWidthBeforeAndAfterShowing)
{
    TGaugeProgressDlg d;
    // Qt does not show an explicitly hidden child together with its parent, so the bar being
    // visible later proves that the dialog brings it back.
    d.ProgressBar->hide();
    d.ResetLayout(400, 200);
    // With a width of 400 the parts keep 8 pixels free on each side: 400 - 16 = 384. The info
    // label is the frame size less 4 on each side: 384 - 8 = 376 and 49 - 8 = 41.
    const auto expectPlaces = [&](const char *when) {
        EXPECT_EQ(d.BevelInfo->geometry(), QRect(8, 8, 384, 49)) << when;
        EXPECT_EQ(d.LabelInfo->geometry(), QRect(4, 4, 376, 41)) << when;
        EXPECT_EQ(d.LabelGauge->geometry(), QRect(8, 66, 384, 17)) << when;
        EXPECT_EQ(d.ProgressBar->geometry(), QRect(8, 88, 384, 18)) << when;
    };
    expectPlaces("hidden");
    d.show();
    EXPECT_TRUE(d.ProgressBar->isVisible());
    expectPlaces("shown");
    d.ResetLayout(300, 160);
    EXPECT_EQ(d.ProgressBar->geometry(), QRect(8, 88, 284, 18));
}
