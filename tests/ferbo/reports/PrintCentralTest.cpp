// Ferbo's print central driven as a farmer drives it: the settings row of a report never
// printed, the tab "Export" and the herd's recording scheme, the paper forms of a kept
// sending with their preview and numbered PDFs, the selection lines with their keys and
// checks, and the recipient line.
#include "PaperFormTestSupport.h"

#include "FarmerInput.h"
#include "FerboTestSupport.h"
#include "FileDialogAnswers.h"

#include "Clock.h"
#include "PCntrDlg.h"
#include "Preview.h"
#include "ReportOutputStep.h"
#include "kalvrap814.h"
#include "prmjrap811.h"
#include "JournalReportFrame.h"
#include "Semrapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Ferbo;
using namespace PaperFormTest;

namespace {

// Drives the print central dialog with real mouse clicks and key presses on a herd opened for each
// test, and checks what ends up in the herd's tables, the message boxes, the desktop opener and
// the report and PDF files. A test first puts its rows and sending texts in the herd, then builds
// and shows the dialog, picks a tab and a report, ticks the output boxes and presses print. That
// press returns only after the modal windows it opens are closed, so a test that expects such a
// window starts a watcher for it beforehand. The clock stands at 2026-03-20, which the preset
// dates depend on.
class PrintCentral : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.openHerd();
        // The tests derive two things from this path: the PDF names, RPFIL.RPT giving RPFIL1.PDF,
        // RPFIL2.PDF and so on, and the check that no report file is left after printing.
        install.globals->ReportFile = install.dataFile(QStringLiteral("RPFIL.RPT"));
        // Nothing is opened on the desktop: the replacement notes the local path and answers true,
        // as for a file that was opened. The former opener is kept for TearDown.
        previousOpener = SetDesktopOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // The opener set in SetUp captures this fixture, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { SetDesktopOpener(previousOpener); }

    // Visibility checks need a shown window, and focus checks and typed keys an active one. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void open(TPrintCentralDlg &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    static void clickItem(QListWidget *list, int row)
    {
        // visualItemRect is in viewport coordinates, so a row scrolled out of view would give a
        // point outside the viewport; the row is brought into view first.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // A check box reacts only on its indicator and label. The point lies 6 pixels from the left
    // edge at half height, because the middle of a box wider than its label could miss both.
    static void clickBox(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    static void clickTab(QTabBar *tabs, int index)
    {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // A sent sending n with its kept text (none when text is empty).
    void keepSending(int n, const QString &text, const char *sent = "2026-03-18")
    {
        // The row alone makes the sending selectable in the dialog; its text is stored separately
        // under the same number. With an empty text only the row exists, which is how the missing
        // file case is set up.
        install.exec(install.herd(), QStringLiteral("INSERT INTO yr_sandcdb (IDSANDNR, DASAND, KDTYP) VALUES (?, ?, 'IN')"),
                     {n, QString::fromLatin1(sent)});
        if (!text.isEmpty()) {
            ASSERT_TRUE(install.globals->StoreSendingFile(n, text));
        }
    }
    // Runs step on every modal window of type T that shows while the test waits.
    template <typename T>
    static void onEveryModal(const std::function<void(T *)> &step, QObject *context)
    {
        // The timer belongs to the context object, here the dialog, and so ends with it. It has to
        // poll, because the test's own code stands still inside the print click while a modal
        // window runs its event loop.
        auto *timer = new QTimer(context);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, context, [step] {
            // The cast gives null for a window of another type, so watchers for different types
            // can run side by side. A window that stays open is handed to step again about every
            // 10 ms, so step must either close it or tolerate repeated calls.
            if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()))
                step(modal);
        });
        timer->start();
    }
    QString dataFile(const QString &name) const { return install.dataFile(name); }

    FerboTest::FerboInstallation install;
    // Collects the message texts of the whole test, so a test that checks a second message clears
    // it first. An empty list after printing shows that no message came up.
    TestSupport::MessageBoxRecorder boxes;
    Clock::FixedDay today{QDate(2026, 3, 20)};
    TDesktopOpener previousOpener;
    // Paths in the order they were opened; the PDF tests compare the order as well as the names.
    QStringList opened;
};

} // namespace

TEST_F(PrintCentral, AReportNeverPrintedGetsItsSettingsRow)
{
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    EXPECT_EQ(dlg.GetSelGroup(), 0);
    EXPECT_EQ(dlg.lbxReport->count(), 12);
    // The window fits a small screen.
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 740);
    clickItem(dlg.lbxReport, 3);
    EXPECT_EQ(dlg.GetSelReport(), 3);
    // Report 0 has a row without being clicked, since it is selected when the window opens, and
    // report 3 gets its row from the click. Reports 1 and 2 have none: a row is made on selection,
    // not for the whole list. Both rows start with all flags 0 and font size 10.
    EXPECT_EQ(FerboTest::QueryRows(install.herd(), QStringLiteral("SELECT IDGROUP, IDREPORT, LGRANSKA, LPDF, LLIGGANDE, "
                                                                  "LSKUGGA, KDTYPSN FROM yr_rappins ORDER BY IDREPORT")),
              QStringList({QStringLiteral("0|0|0|0|0|0|10"), QStringLiteral("0|3|0|0|0|0|10")}));
    EXPECT_EQ(dlg.DBComboTypsn->currentText(), QStringLiteral("10"));
    EXPECT_EQ(dlg.GetSelFontSize(), 10);
    // A ticked box is kept for the report when the window closes.
    clickBox(dlg.DBCheckGranska);
    // The tick is looked up in the table only after the window has closed, since closing is the
    // point by which it must be stored.
    QTest::mouseClick(dlg.bbnClose, Qt::LeftButton);
    EXPECT_EQ(FerboTest::QueryRows(install.herd(), QStringLiteral("SELECT LGRANSKA FROM yr_rappins WHERE IDREPORT = 3")),
              QStringList({QStringLiteral("1")}));
}

TEST_F(PrintCentral, TheExportTabChoosesTheFormsOfTheHerdsScheme)
{
    install.globals->Recording = true;
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    EXPECT_TRUE(dlg.bbnPrint->isEnabled());
    clickTab(dlg.TabSetGroup, 1);
    // The tab position is not the group number: the tab at index 1 is group 3.
    EXPECT_EQ(dlg.GetSelGroup(), 3);
    EXPECT_EQ(dlg.lbxReport->count(), 3);
    // Entry 2 comes preselected because Recording is true; below, the same tab starts on entry 1
    // when it is false.
    EXPECT_EQ(dlg.GetSelReport(), 2);
    EXPECT_TRUE(dlg.bbnPrint->isEnabled());
    EXPECT_TRUE(dlg.grpSand->isVisible());
    EXPECT_FALSE(dlg.grpUrval->isVisible());
    EXPECT_FALSE(dlg.DBCheckSkugg->isEnabled());
    EXPECT_FALSE(dlg.DefBtn->isEnabled());
    clickItem(dlg.lbxReport, 0);
    EXPECT_TRUE(dlg.bbnPrint->isEnabled());
    // The entry that does not suit the herd can still be chosen, and its print button works; the
    // refusal comes as a message when print is pressed.
    clickItem(dlg.lbxReport, 1);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral(
                                 "Besättningen är ansluten till en kontrollform. Välj inrapportering till Dravell/Lom istället!")}));

    // A herd outside the schemes starts on entry 1 and is sent back from entry 2.
    install.globals->Recording = false;
    // Recording was changed while the dialog is open. Leaving the tab and entering it again makes
    // the dialog choose its entry anew.
    clickTab(dlg.TabSetGroup, 0);
    clickTab(dlg.TabSetGroup, 1);
    EXPECT_EQ(dlg.GetSelReport(), 1);
    boxes.clear();
    clickItem(dlg.lbxReport, 2);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Besättningen är inte ansluten till någon kontrollform. "
                                                         "Välj inrapportering till CDB istället!")}));
}

TEST_F(PrintCentral, ASendingWithoutKeptTextIsNotPrinted)
{
    keepSending(4, QString());
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    // If another sending or none were selected, the message below would not prove anything about
    // sending 4.
    ASSERT_EQ(dlg.SelectedSending(), 4);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Sändningsfil saknas!")}));
    // The refusal comes before any report file is left on disk.
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
}

TEST_F(PrintCentral, ASendingOfAnotherSchemeSaysWhichReportToUse)
{
    // Recording is not set here, so the tab starts on the entry for herds outside the schemes,
    // while the kept text is a form 811 sending.
    keepSending(4, SendingText(QStringLiteral("sending-811-default.txt")));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral(
                                 "Sändningsfilen är skapad med besättningen ansluten till en kontrollform.  "
                                 "Ändra inställningar och välj inrapportering till Dravell/Lom istället!")}));
    boxes.clear();
    install.globals->Recording = true;
    // The first line of the text is enough to tell which kind of sending it is. Sending returns
    // lines without their ends, so CR LF is added back.
    keepSending(5, Sending(QStringLiteral("sending-883.txt")).first() + QStringLiteral("\r\n"));
    // Entering the tab again picks up both the changed scheme and sending 5. The sendings share
    // the date 2026-03-18, and the message expected below can only come from number 5, as 4 holds
    // a text that suits a recording herd.
    clickTab(dlg.TabSetGroup, 0);
    clickTab(dlg.TabSetGroup, 1);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Sändningsfilen är skapad utan anslutning till någon kontrollform. "
                                                         "Ändra inställningar och välj inrapportering till CDB istället!")}));
}

TEST_F(PrintCentral, FormsOfASendingEachGetTheirPreview)
{
    install.globals->Recording = true;
    // An older sending, and the newest with calvings and a test milking only.
    keepSending(3, SendingText(QStringLiteral("sending-422.txt")), "2026-03-01");
    // The two texts can be put together directly because SendingText ends its last line with CR LF
    // too.
    keepSending(4, SendingText(QStringLiteral("sending-814.txt")) + SendingText(QStringLiteral("sending-811-default.txt")));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    ASSERT_EQ(dlg.SelectedSending(), 4);
    EXPECT_EQ(dlg.dbgSand->model()->index(0, 0).data().toString(), QStringLiteral("2026-03-18"));
    clickBox(dlg.DBCheckGranska);
    QStringList previewed;
    onEveryModal<TPreviewForm>(
        [&](TPreviewForm *preview) {
            // The report file is read while the preview is open, as it is gone once printing is
            // over.
            const ReportDocument doc = ReportDocument::readFile(install.globals->ReportFile);
            // The second text of a page names the form: page 1 begins with "2026-03-20",
            // "Stansnummer 814", "Sida 1". value gives an empty string for a shorter page where at
            // would assert.
            previewed << PageTexts(doc, 1).value(1);
            // Closing the preview lets the dialog go on to the next form; without it the print
            // click would never return.
            preview->reject();
        },
        &dlg);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    // One preview for each form that has something in sending 4. Form 422 has rows only in the
    // older sending 3, so its absence shows that the older text was not used.
    EXPECT_EQ(previewed, QStringList({QStringLiteral("Stansnummer 814"), QStringLiteral("Stansnummer 811")}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
}

// A new herd's first sending has number 0: its kept text prints like any other's.
TEST_F(PrintCentral, TheFirstSendingOfANewHerdIsPrinted)
{
    install.globals->Recording = true;
    keepSending(0, SendingText(QStringLiteral("sending-811-default.txt")));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    // Here 0 is a real sending number, so it must not be taken to mean that nothing is selected.
    ASSERT_EQ(dlg.SelectedSending(), 0);
    clickBox(dlg.DBCheckGranska);
    QStringList previewed;
    onEveryModal<TPreviewForm>(
        [&](TPreviewForm *preview) {
            previewed << PageTexts(ReportDocument::readFile(install.globals->ReportFile), 1).value(1);
            preview->reject();
        },
        &dlg);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(previewed, QStringList({QStringLiteral("Stansnummer 811")}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PrintCentral, PdfsWithPreviewAreNumberedAndEachIsOpened)
{
    // The PDF texts are read with this external tool, so its absence is reported at once instead
    // of as wrong texts later.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    install.globals->Recording = true;
    // The texts are joined in the order 814, 811, 422, while the PDFs are expected as 422, 814,
    // 811: the dialog's order of forms decides, not the order in the text.
    const QStringList sending = Sending(QStringLiteral("sending-814.txt")) + Sending(QStringLiteral("sending-811.txt"))
                                + Sending(QStringLiteral("sending-422.txt"));
    keepSending(7, sending.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    clickBox(dlg.DBCheckGranska);
    clickBox(dlg.DBCheckPDF);
    // No preview watcher is started: with both boxes ticked each PDF goes to the desktop opener
    // instead of a preview window.
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const QStringList pdfs{dataFile(QStringLiteral("RPFIL1.PDF")), dataFile(QStringLiteral("RPFIL2.PDF")),
                           dataFile(QStringLiteral("RPFIL3.PDF"))};
    ASSERT_EQ(opened, pdfs);
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
    // In the order 422, 814, 811; each PDF holds the pages and texts its form draws.
    const ReportDocument forms[] = {TForm422(sending).Draw(), TForm814(sending).Draw(), TForm811(sending).Draw()};
    for (int i = 0; i < 3; ++i) {
        const QString text = PdfToText(pdfs.at(i), true);
        // pdftotext ends each page with a form feed, so their number is the page count.
        EXPECT_EQ(text.count(u'\f'), forms[i].pageCount()) << i;
        // Text extraction follows the layout of the page and not the drawing order, so both sides
        // are compared as sorted words.
        EXPECT_EQ(SortedWords(text), SortedWords(DrawnTexts(forms[i]).join(u' '))) << i;
    }
}

TEST_F(PrintCentral, APdfWithoutPreviewGoesWhereTheUserSays)
{
    install.globals->Recording = true;
    keepSending(4, SendingText(QStringLiteral("sending-811-default.txt")));
    const QString chosen = dataFile(QStringLiteral("provmjolkning.pdf"));
    // Answers the save dialog with the chosen path; the request it records is checked after
    // printing.
    FileDialogAnswers answers(chosen);
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    clickBox(dlg.DBCheckPDF);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    ASSERT_EQ(answers.requests.size(), 1);
    EXPECT_TRUE(answers.requests.first().save);
    EXPECT_TRUE(QFile::exists(chosen));
    // Without the preview box the PDF is only saved, and a message with its name takes the place
    // of opening it.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Acrobat reader fil skapad med namnet: ") + chosen}));
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
}

TEST_F(PrintCentral, WithoutPreviewOrPdfTheFormGoesToThePrinter)
{
    install.globals->Recording = true;
    keepSending(4, SendingText(QStringLiteral("sending-811-default.txt")));
    const QString printed = dataFile(QStringLiteral("skrivare.pdf"));
    // Sends the printer output to a file. The member is static, so it is cleared right after the
    // print click, before an assertion can end the test and leave it set for the next one.
    TPaperFormWindow::PrinterOutputFile = printed;
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    TPaperFormWindow::PrinterOutputFile.clear();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_TRUE(PdfToText(printed).contains(QStringLiteral("Stansnummer 811")));
}

TEST_F(PrintCentral, TheActiveAnimalsControlReportAsksForOneDayPresetToToday)
{
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickItem(dlg.lbxReport, 5);
    EXPECT_EQ(dlg.LabelSel[1]->text(), QStringLiteral("Datum"));
    EXPECT_TRUE(dlg.EditLow[1]->isVisible());
    EXPECT_EQ(dlg.EditLow[1]->text(), QStringLiteral("2026-03-20"));
    // isVisible is false for any child of a window that is not shown, so these checks mean
    // something only together with the visible EditLow[1] above.
    for (QWidget *hidden : std::initializer_list<QWidget *>{dlg.EditHigh[1], dlg.lblFrom, dlg.lblTo, dlg.EditLow[2],
                                                            dlg.CheckBox[1]})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(dlg.LowValue(1).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(dlg.GetSelIndexName(), QStringLiteral("Individnummer"));
    EXPECT_FALSE(dlg.CheckBox[1]->isChecked());
}

TEST_F(PrintCentral, SelectionFieldsTakeTheKeysOfTheirKindAndAreCheckedWhenLeft)
{
    // The event with the higher number has the earlier date, so the preset start, 2023-11-02, must
    // come from the smallest date and not from the first entry.
    install.exec(install.herd(), QStringLiteral("INSERT INTO yr_journal (IDNRHAND, DAHAND) VALUES (1, '2024-05-06'), "
                                                "(2, '2023-11-02')"));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickItem(dlg.lbxReport, 0);
    // The journal pages: the dates from the first event to today, numbers 1 to 99999.
    EXPECT_EQ(dlg.EditLow[1]->text(), QStringLiteral("2023-11-02"));
    EXPECT_EQ(dlg.EditHigh[1]->text(), QStringLiteral("2026-03-20"));
    EXPECT_EQ(dlg.LabelSel[2]->text(), QStringLiteral("Nr"));
    EXPECT_EQ(dlg.EditHigh[2]->text(), QStringLiteral("99999"));
    EXPECT_EQ(dlg.JournalOrder(), QStringLiteral("IDNRHAND"));
    // A whole number takes digits only; a date digits and dashes.
    FerboTest::Type(dlg.EditLow[2], QStringLiteral("1x2.-"));
    EXPECT_EQ(dlg.EditLow[2]->text(), QStringLiteral("12"));
    FerboTest::Type(dlg.EditLow[1], QStringLiteral("25a0301"));
    // The letter is dropped as it is typed: "25a0301" becomes "250301", which on leaving the field
    // reads as year 25, month 03, day 01.
    EXPECT_EQ(dlg.EditLow[1]->text(), QStringLiteral("250301"));
    // Leaving the field writes the date back in its short form.
    QTest::keyClick(dlg.EditLow[1], Qt::Key_Tab);
    EXPECT_EQ(dlg.EditLow[1]->text(), QStringLiteral("2025-03-01"));
    EXPECT_EQ(dlg.LowValue(1).toDate(), QDate(2025, 3, 1));
    // A date that does not read keeps the focus, its text selected, and the widest bound.
    FerboTest::Type(dlg.EditHigh[1], QStringLiteral("2025-13-45"));
    QTest::keyClick(dlg.EditHigh[1], Qt::Key_Tab);
    // Gives events queued by the Tab key time to run, so that focus and selection are checked in
    // their final state.
    QTest::qWait(20);
    EXPECT_TRUE(dlg.EditHigh[1]->hasFocus());
    EXPECT_EQ(dlg.EditHigh[1]->selectedText(), QStringLiteral("2025-13-45"));
    // An unreadable upper date counts as the latest possible one, so it does not narrow the
    // selection.
    EXPECT_EQ(dlg.HighValue(1).toDate(), QDate(9999, 12, 31));
    // "Transporter": the eight event kinds, all ticked.
    clickItem(dlg.lbxReport, 1);
    EXPECT_EQ(dlg.CheckBox[6]->text(), QStringLiteral("Ingående balans"));
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(dlg.CheckBox[size_t(i)]->isVisible() && dlg.CheckBox[size_t(i)]->isChecked()) << i;
    EXPECT_EQ(dlg.LabelSel[2]->text(), QStringLiteral("Löpnr"));
    EXPECT_EQ(dlg.lbxSort->count(), 3);
}

TEST_F(PrintCentral, TheRecipientLineNamesTheRegisteredRecipient)
{
    install.exec(install.herd(), QStringLiteral("INSERT INTO yr_levppn (PPN, NAMN) VALUES (123456, 'Norrgården'), "
                                                "(234567, 'Södergården')"));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickItem(dlg.lbxReport, 8);
    EXPECT_TRUE(dlg.cboIdBesML->isVisible());
    EXPECT_EQ(dlg.lblBesML->text(), QStringLiteral("Mottagare"));
    EXPECT_EQ(dlg.cboIdBesML->count(), 2);
    FerboTest::Type(dlg.cboIdBesML, QStringLiteral("234567"));
    // The name follows the text as it is typed; the box has not been left yet.
    EXPECT_EQ(dlg.edtNamnML->text(), QStringLiteral("Södergården"));
    // A PPN the register lacks shows no name and is emptied when the box is left.
    FerboTest::Type(dlg.cboIdBesML, QStringLiteral("999"));
    EXPECT_EQ(dlg.edtNamnML->text(), QString());
    QTest::keyClick(dlg.cboIdBesML, Qt::Key_Tab);
    EXPECT_EQ(dlg.cboIdBesML->currentText(), QString());
    // Report 11 uses the same line as report 8, under another label.
    clickItem(dlg.lbxReport, 11);
    EXPECT_EQ(dlg.lblBesML->text(), QStringLiteral("Leverantör"));
}

TEST_F(PrintCentral, JournalPagesPrintBothSidesEachAsItsPdf)
{
    // One entry on each side of the journal, both on page 1, since each side has its own page
    // numbers.
    install.exec(install.herd(), QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, "
                                                "KDKATJ, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDID) VALUES "
                                                "(1, '+', 1, 1, '2026-01-05', 'INK', 'SE', 12345, 101, 2, 2024, 0), "
                                                "(2, '-', 1, 1, '2026-02-05', 'UTG', 'SE', 12345, 101, 2, 2024, 0)"));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickItem(dlg.lbxReport, 0);
    // Both sides are ticked from the start, which is what makes a single print press give two
    // passes.
    ASSERT_TRUE(dlg.CheckBox[1]->isChecked() && dlg.CheckBox[2]->isChecked());
    clickBox(dlg.DBCheckGranska);
    clickBox(dlg.DBCheckPDF);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The PDF number runs on over the two passes, so the minus side does not overwrite the plus
    // side's file.
    const QStringList pdfs{dataFile(QStringLiteral("RPFIL1.PDF")), dataFile(QStringLiteral("RPFIL2.PDF"))};
    ASSERT_EQ(opened, pdfs);
    const QString plus = PdfToText(pdfs.at(0)), minus = PdfToText(pdfs.at(1));
    // The animal number is put together from IDFOR SE, IDBES 12345 filled to six digits and IDONR
    // 101 filled to four: SE-012345-0101.
    EXPECT_TRUE(plus.contains(QStringLiteral("Ferbo +")) && plus.contains(QStringLiteral("SE-012345-0101")));
    EXPECT_TRUE(minus.contains(QStringLiteral("Ferbo -")) && minus.contains(QStringLiteral("2026-02-05")));
    EXPECT_FALSE(QFile::exists(install.globals->ReportFile));
}

TEST_F(PrintCentral, ACancelledPlusPassStartsNoMinusPass)
{
    // Enough entries that the job is still running when "Avbryt" is pressed.
    install.exec(install.herd(), QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        "INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, KDKATJ, IDFOR, IDBES, IDONR, KDKOEN, "
        "IDFAAR, KDID) SELECT i, CASE WHEN i % 2 = 0 THEN '+' ELSE '-' END, i, i, '2026-01-05', 'INK', 'SE', 12345, i, 2, "
        "2024, 0 FROM n"));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickItem(dlg.lbxReport, 0);
    clickBox(dlg.DBCheckGranska);
    int windows = 0, previews = 0;
    // A QPointer turns null when its window is destroyed, so a second window at the same address
    // would still be counted as a new one.
    QPointer<TJournalReportWindow> last;
    onEveryModal<TJournalReportWindow>(
        [&](TJournalReportWindow *window) {
            // The watcher meets the same window on many ticks; it is counted only the first time.
            if (window != last) {
                last = window;
                ++windows;
            }
            // The button is pressed only while the job runs; later ticks leave a finished or
            // aborted window alone.
            if (!window->Finished() && !window->ReportAborted())
                QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        },
        &dlg);
    onEveryModal<TPreviewForm>(
        [&](TPreviewForm *preview) {
            ++previews;
            preview->reject();
        },
        &dlg);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    // One window is the plus pass alone; a minus pass would have opened a second. The cancelled
    // pass must not lead to a preview or use up a PDF number either.
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(dlg.PdfNumber, 0);
}

TEST_F(PrintCentral, TheTransactionListOfASendingIsPreviewed)
{
    keepSending(4, SendingText(QStringLiteral("sending-814.txt")));
    TPrintCentralDlg dlg(*install.globals);
    open(dlg);
    clickTab(dlg.TabSetGroup, 1);
    // Entry 0, the transaction list, takes this sending without a message about the scheme, though
    // Recording is not set.
    clickItem(dlg.lbxReport, 0);
    clickBox(dlg.DBCheckGranska);
    QStringList previewed;
    onEveryModal<TPreviewForm>(
        [&](TPreviewForm *preview) {
            const ReportDocument doc = ReportDocument::readFile(install.globals->ReportFile);
            // Adds the first five texts of page 1 one by one, so the heading and the sending's
            // first line can be looked for without fixing their places.
            previewed << PageTexts(doc, 1).mid(0, 5);
            preview->reject();
        },
        &dlg);
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(previewed.contains(QStringLiteral("Transaktionslista"))) << previewed.join(u'|').toStdString();
    // The first line of the sending is drawn whole as one text, not split into fields as on the
    // paper forms.
    EXPECT_TRUE(previewed.contains(Sending(QStringLiteral("sending-814.txt")).first()));
}
