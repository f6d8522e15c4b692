// Flinta's print central driven as the farmer drives it: tabs and reports by a click, the
// selection edits by typing, the settings row of a report, the checks of the weighing
// reports, the free reports and the groups to print.
#include "ReportsTestSupport.h"

#include "PRepFDef.h"

#include "ExtUtils.h"
#include "Main.h"
#include "PRepDef.h"
#include "PCntrDlg.h"
#include "ReportForms.h"
#include "prngrp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace Flinta;

namespace {

// Texts in display order, so a comparison checks the sequence as well as the content; an empty
// list widget gives an empty list.
QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The helpers work through real mouse and key events, so key filters, focus changes and clicks
// pass through the dialog's own handlers. Tab positions are not group numbers: tab 0 is group 1,
// tab 3 group 5, tab 4 group 8, tab 5 group 10 and tab 6 group 6. Database checks use the group
// number, clicks the tab.
class PrintCentral : public FlintaReportsFixture {
protected:
    // The form registry outlives a test. Clearing group 10, report 0 here works even when a test
    // ends early on an ASSERT, and for tests that never registered a form it changes nothing they
    // use.
    void TearDown() override
    {
        RegisterReportForm(10, 0, {});
        FlintaReportsFixture::TearDown();
    }
    // Focus checks and typed keys need an active window. A failing ASSERT leaves only this
    // function, not the test that called it.
    void open(TPrintCentralDlg &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    static void clickTab(TPrintCentralDlg &dlg, int tab)
    {
        QTest::mouseClick(dlg.tbsGroup, Qt::LeftButton, {}, dlg.tbsGroup->tabRect(tab).center());
    }
    // visualItemRect is in viewport coordinates, so the row is scrolled into view before it is
    // clicked.
    static void clickItem(QListWidget *list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Typing replaces the selected text and Tab triggers the check on leaving. Events are then
    // processed, so that a focus change queued by that check has happened before the caller looks.
    static void typeAndLeave(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The row reads "LGRANSKA|LPDF|LLIGGANDE|LSKUGGA|KDTYPSN", with "-" for NULL. A report that
    // has no settings row gives an empty list.
    QStringList settingsRow(int group, int report)
    {
        return rows(QStringLiteral("SELECT LGRANSKA, LPDF, LLIGGANDE, LSKUGGA, KDTYPSN FROM yr_rappins"
                                   " WHERE IDGROUP = ? AND IDREPORT = ?"),
                    {group, report}, QStringLiteral("-"));
    }
    // Declaring this overload hides the base class's rows(); the using declaration below brings it
    // back for the calls that pass only the SQL.
    QStringList rows(const QString &sql, const QVariantList &values, const QString &nullText)
    {
        return TestSupport::queryRows(herd(), sql, values, nullText);
    }
    using FlintaReportsFixture::rows;
};

// Goes through ten reports in one open dialog, so whatever an earlier report showed must be gone
// when the next is chosen.
TEST_F(PrintCentral, EachReportShowsItsRowsDefaultsSortEntriesAndButtons)
{
    // The earliest date of each kind becomes a from-date in the table below: birth 2015-04-01,
    // leaving 2020-02-02, calving 2019-06-06 and journal 2018-01-01.
    animal(1, 2, "2015-04-01", 2, "U", "2020-02-02");
    animal(2, 1, "2016-01-01");
    exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN) VALUES"
                        " ('SE', '123456', '1', 20, '2019-06-06')"));
    journal(1, 2, "+", "FÖD", "2018-01-01");
    TPrintCentralDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Utskriftscentral"));
    // The dialog with its frame has to fit a screen 1366 pixels wide with 740 pixels of usable
    // height.
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 740);
    EXPECT_EQ(dlg.tbsGroup->count(), 7);

    // A null edit1 means that Edit1 must be hidden, while a null edit11 leaves Label4 unchecked.
    // An empty sort list means the sort box is hidden, and sortSelected is then not looked at.
    struct Case {
        int tab, report;
        QStringList rows;   // caption, from, to per row shown; "" for a row hidden
        const char *edit1, *edit11;
        QStringList sort;
        int sortSelected;
        bool columns, groups, print;
        QList<QCheckBox *> boxes;
    };
    const QString today = QStringLiteral("2024-03-20");
    // A row of "||" is shown with empty caption and edits, which differs from "" for a hidden row.
    // "Datum||" has no from-date, as no insemination was entered.
    const Case cases[] = {
        {0, 0, {"Född|2015-04-01|" + today, "Löpnr|0|9999", ""}, "Datum", "Födda i SE",
         {"Löpnummer", "Födelsedatum", "Djurtyp", "Identitet"}, 0, true, true, true,
         {dlg.chbKor, dlg.chbKvigor, dlg.chbTjurar, dlg.chbStutar, dlg.chbAvelstjurar}},
        {0, 1, {"Född|2019-06-06|" + today, "Löpnr|0|9999", ""}, nullptr, nullptr,
         {"Löpnummer", "Kalvningsdatum", "Kön kalv"}, 0, true, true, true, {}},
        {0, 3, {"Datum|2018-01-01|" + today, "Löpnr|0|9999", ""}, nullptr, nullptr,
         {"Löpnummer", "Händelsedatum"}, 1, false, true, true, {dlg.chbSin}},
        {1, 3, {"Utgång|2020-02-02|" + today, "Född|2015-04-01|" + today, ""}, "Mottagare", "Födda i SE",
         {"Löpnummer", "Djurtyp", "Utgångsdatum", "Identitet"}, 0, true, true, true,
         {dlg.chbKor, dlg.chbKvigor, dlg.chbTjurar}},
        {2, 0, {"", "", ""}, nullptr, nullptr, {}, 0, false, false, true, {}},
        {3, 2, {"Period|2018-01-01|" + today, "Löpnr|0|9999", "||"}, nullptr, nullptr, {}, 0, false, true, true, {}},
        {4, 0, {"Datum||" + today, "Löpnr|0|9999", ""}, "Tjänsteman", nullptr,
         {"Datum", "Datum omvänt", "Löpnummer", "Använd tjur", "Könssorterad", "Tjänsteman"}, 1, false, true, true, {}},
        {4, 2, {"", "", ""}, nullptr, nullptr,
         {"Identitet", "Namn", "Stamboksnummer", "Tjurcentral/kodnummer", "Ras", "Antal doser", "Färg payette",
          "Kanister"},
         0, false, false, true, {}},
        {5, 0, {"Född|2015-04-01|" + today, "Plan vägning|" + today + "|", ""}, nullptr, nullptr,
         {"Löpnummer", "Planerad vägning", "Födelsedatum", "Djurtyp", "Identitet"}, 0, true, true, true,
         {dlg.chbKor, dlg.chbKvigor, dlg.chbTjurar, dlg.chbStutar, dlg.chbAvelstjurar}},
        {5, 5, {"Född|2015-04-01|" + today, "Vägn datum||" + today, ""}, "Plan vikt", "Plan tillväxt",
         {"Löpnummer", "Födelsedatum", "Djurtyp", "Identitet"}, 0, true, true, true,
         {dlg.chbKor, dlg.chbKvigor, dlg.chbTjurar, dlg.chbStutar, dlg.chbAvelstjurar}},
    };
    // Boxes outside a case's own list must be hidden, so chbUtg is checked too although no case
    // expects it.
    QList<QCheckBox *> allBoxes{dlg.chbKor,       dlg.chbKvigor, dlg.chbTjurar, dlg.chbStutar,
                                dlg.chbAvelstjurar, dlg.chbSin,  dlg.chbUtg};
    for (const Case &c : cases) {
        const QString where = QStringLiteral("tab %1 report %2").arg(c.tab).arg(c.report);
        clickTab(dlg, c.tab);
        clickItem(dlg.lbxReport, c.report);
        EXPECT_EQ(dlg.GetSelReport(), c.report) << where.toStdString();
        // The dialog counts its rows from 1, the expected list from 0.
        for (int row = 1; row <= 3; ++row) {
            const QString expected = c.rows[row - 1];
            // An edit counts as shown only when its surrounding selection box is shown as well.
            const bool shown = dlg.EditLow[size_t(row)]->isVisibleTo(&dlg) && dlg.GroupBoxUrval->isVisibleTo(&dlg);
            const QString actual = shown ? dlg.LabelSel[size_t(row)]->text() + u'|' + dlg.EditLow[size_t(row)]->text()
                                               + u'|' + dlg.EditHigh[size_t(row)]->text()
                                         : QString();
            EXPECT_EQ(actual, expected) << where.toStdString() << " row " << row;
        }
        EXPECT_EQ(dlg.Edit1->isVisibleTo(&dlg) && dlg.GroupBoxUrval->isVisibleTo(&dlg), c.edit1 != nullptr);
        if (c.edit1) {
            EXPECT_EQ(dlg.Label2->text(), QString::fromUtf8(c.edit1)) << where.toStdString();
        }
        if (c.edit11) {
            EXPECT_EQ(dlg.Label4->text(), QString::fromUtf8(c.edit11)) << where.toStdString();
        }
        EXPECT_EQ(dlg.GroupBoxSort->isVisibleTo(&dlg), !c.sort.isEmpty()) << where.toStdString();
        EXPECT_EQ(items(dlg.lbxSort), c.sort) << where.toStdString();
        if (!c.sort.isEmpty()) {
            EXPECT_EQ(dlg.lbxSort->currentRow(), c.sortSelected) << where.toStdString();
        }
        EXPECT_EQ(dlg.bbnPrintDef->isEnabled(), c.columns) << where.toStdString();
        EXPECT_EQ(dlg.chbGrupper->isEnabled() && dlg.GroupBoxGrupper->isVisibleTo(&dlg), c.groups) << where.toStdString();
        EXPECT_EQ(dlg.bbnPrint->isEnabled(), c.print) << where.toStdString();
        // Checked both ways: listed boxes must show and the others must not.
        for (QCheckBox *box : allBoxes)
            EXPECT_EQ(box->isVisibleTo(&dlg) && dlg.GroupBoxUrval->isVisibleTo(&dlg), c.boxes.contains(box))
                << where.toStdString() << " " << box->objectName().toStdString();
    }
    // Only the sinkor box of "Sinläggningar" starts checked; the weighing prognoses name
    // their planned growth's unit.
    clickTab(dlg, 0);
    clickItem(dlg.lbxReport, 3);
    EXPECT_TRUE(dlg.chbSin->isChecked());
    clickTab(dlg, 5);
    clickItem(dlg.lbxReport, 3);
    EXPECT_EQ(dlg.Label6->text(), QStringLiteral("g/dag"));
    EXPECT_EQ(dlg.Label2->text(), QStringLiteral("Plan datum"));

    // The tab of the free reports without any: nothing chosen, only "&Ny..." to press.
    clickTab(dlg, 6);
    EXPECT_EQ(dlg.lbxReport->count(), 0);
    EXPECT_FALSE(dlg.bbnPrint->isEnabled());
    EXPECT_FALSE(dlg.bbnPrintDef->isEnabled());
    EXPECT_FALSE(dlg.bbnDelete->isEnabled());
    EXPECT_TRUE(dlg.bbnNew->isEnabled() && dlg.bbnNew->isVisibleTo(&dlg));
}

// Settings rows come into being when a report is first shown, one at a time, with zeros and size
// 10. Changes are held in the dialog until another report is chosen.
TEST_F(PrintCentral, TheFirstClickGivesAReportItsSettingsRowAndTheJournalPrintsInLandscape)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // The dialog opens on the first report of the first tab.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGROUP, IDREPORT FROM yr_rappins")), QStringList({"1|0"}));
    clickTab(dlg, 4);
    // Clicking the tab also chooses its first report, so group 8 has a row before any report is
    // clicked.
    EXPECT_EQ(settingsRow(8, 0), QStringList({"0|0|0|0|10"}));
    clickItem(dlg.lbxReport, 1);
    EXPECT_EQ(settingsRow(8, 1), QStringList({"0|0|0|0|10"}));
    EXPECT_EQ(dlg.DBComboBoxTypsn->currentText(), QStringLiteral("10"));
    // A box changes the report's row, written when another report is chosen.
    QTest::mouseClick(dlg.DBCheckSkugg, Qt::LeftButton, {}, QPoint(6, dlg.DBCheckSkugg->height() / 2));
    // One step down goes from size 10 to 12; GetSelFontSize() gives the new value before it is
    // stored.
    dlg.DBComboBoxTypsn->setFocus();
    QTest::keyClick(dlg.DBComboBoxTypsn, Qt::Key_Down);
    EXPECT_EQ(dlg.GetSelFontSize(), 12);
    // Leaving the report is what writes its row; the check just below would otherwise still read 0
    // and 10.
    clickItem(dlg.lbxReport, 0);
    EXPECT_EQ(settingsRow(8, 1), QStringList({"0|0|0|1|12"}));
    // Report 0 shows its own stored setting, not the one just made for report 1.
    EXPECT_FALSE(dlg.DBCheckSkugg->isChecked());

    // On the journal tab "&Liggande utskrift" shows checked and cannot be changed; the
    // stored setting stays as it was.
    clickTab(dlg, 3);
    EXPECT_TRUE(dlg.DBCheckLiggBox->isChecked());
    EXPECT_FALSE(dlg.DBCheckLiggBox->isEnabled());
    // The value used for printing is true even though LLIGGANDE of group 5 is stored as 0, as the
    // row read below shows.
    EXPECT_TRUE(dlg.DBCheckLigg());
    clickTab(dlg, 4);
    EXPECT_EQ(settingsRow(5, 0), QStringList({"0|0|0|0|10"}));
    // The forced landscape must not follow along to other tabs.
    EXPECT_FALSE(dlg.DBCheckLiggBox->isChecked());
    EXPECT_TRUE(dlg.DBCheckLiggBox->isEnabled());
}

// Two stages are checked: keys that do not suit the kind of row are dropped while typing, and the
// value is read and checked when the edit is left.
TEST_F(PrintCentral, SelectionEditsTakeTheirKeysAndCheckWhatIsTypedWhenLeft)
{
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 4); // "Semineringar": a date row and a barn-number row
    QLineEdit *from = dlg.EditLow[1];
    from->setFocus();
    from->clear();
    // A date edit takes digits and "-", so the letters drop out. What remains need not be a date
    // until the edit is left.
    QTest::keyClicks(from, QStringLiteral("2a0-x3"));
    EXPECT_EQ(from->text(), QStringLiteral("20-3"));
    QLineEdit *barn = dlg.EditLow[2];
    barn->setFocus();
    barn->clear();
    // A barn number takes digits only; "." and "-" are dropped.
    QTest::keyClicks(barn, QStringLiteral("1.2-3"));
    EXPECT_EQ(barn->text(), QStringLiteral("123"));
    // A row of decimal numbers takes "." but no "-".
    dlg.SetSelection(3, QStringLiteral("Vikt"), 10, skFloat);
    QLineEdit *weight = dlg.EditLow[3];
    // The row is hidden for this report, and a hidden edit cannot take focus or keys.
    weight->show();
    weight->setFocus();
    QTest::keyClicks(weight, QStringLiteral("-12.5-"));
    EXPECT_EQ(weight->text(), QStringLiteral("12.5"));
    QTest::keyClick(weight, Qt::Key_Tab);
    // The number is read on leaving, which is why Tab is sent first.
    EXPECT_DOUBLE_EQ(dlg.Selections()[3].Low.Number, 12.5);

    // 30 February keeps the focus, its text selected; a day that exists is rewritten.
    typeAndLeave(from, QStringLiteral("20240230"));
    EXPECT_TRUE(from->hasFocus());
    EXPECT_EQ(from->selectedText(), QStringLiteral("20240230"));
    // The refused date does not reach the selection: the lower bound is 0.
    EXPECT_EQ(dlg.Selections()[1].Low.Number, 0);
    typeAndLeave(from, QStringLiteral("20240315"));
    EXPECT_EQ(from->text(), QStringLiteral("2024-03-15"));
    // Once the date is valid, Tab moves on as usual.
    EXPECT_FALSE(from->hasFocus());
    EXPECT_DOUBLE_EQ(dlg.Selections()[1].Low.Number, DateToDayNumber(QDate(2024, 3, 15)));
    // An empty to-date has no upper bound.
    QLineEdit *to = dlg.EditHigh[1];
    // Backspace on the selected text empties the edit. typeAndLeave() with an empty text would
    // send no key for it and leave the old date in place.
    to->setFocus();
    to->selectAll();
    QTest::keyClick(to, Qt::Key_Backspace);
    QTest::keyClick(to, Qt::Key_Tab);
    // An empty upper edit becomes OpenHighNumber, not 0, since 0 would shut out every date.
    EXPECT_EQ(dlg.Selections()[1].High.Number, OpenHighNumber);
}

// Edit1 is no from-to row, yet it follows the same rule for dates: a valid one is rewritten in
// full, an invalid one takes the focus back with its text selected.
TEST_F(PrintCentral, ASingleDateEditIsReadWhenLeftAndTheColumnChooserGetsItsTitle)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // "Datum" of the inventory: a date when left, or the focus back.
    typeAndLeave(dlg.Edit1, QStringLiteral("240315"));
    // Six digits are enough; the year 24 becomes 2024.
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("2024-03-15"));
    typeAndLeave(dlg.Edit1, QStringLiteral("240230"));
    EXPECT_TRUE(dlg.Edit1->hasFocus());
    EXPECT_EQ(dlg.Edit1->selectedText(), QStringLiteral("240230"));

    QStringList titles;
    // The handler is set before the click, because the click does not return until the modal
    // chooser has closed. "Avbryt" closes it with no choice made.
    const auto chooserTitle = [&] {
        whenModalShows<TPrintDefDlg>([&titles](TPrintDefDlg *chooser) {
            titles << chooser->lblHeaderTitle()->text() + u'|' + chooser->lblHeaderNo()->text();
            QTest::mouseClick(chooser->bbnCancel(), Qt::LeftButton);
        });
        QTest::mouseClick(dlg.bbnPrintDef, Qt::LeftButton);
    };
    // The second title must come from the newly chosen report: report 5 is "Prognos 2" and report
    // 3 "Prognos 1".
    clickTab(dlg, 5);
    clickItem(dlg.lbxReport, 5);
    chooserTitle();
    clickItem(dlg.lbxReport, 3);
    chooserTitle();
    EXPECT_EQ(titles, QStringList({"Prognos 2|SE - 123456", "Prognos 1|SE - 123456"}));
}

// Made counts the forms that were created, which shows whether a print was carried out or stopped
// by the check before it.
TEST_F(PrintCentral, WeighingDatesBeforeTodayAreRefusedUntilTheEditsReadAgain)
{
    RegisterReportForm(10, 0, ReportFormOf<TTestRappForm>());
    // Output goes to a file in the data folder, so the test needs no printer and can check that
    // something was written.
    TRappForm::PrinterOutputFile = QDir(globals->DataPath()).filePath(QStringLiteral("printer.pdf"));
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 5);
    ASSERT_EQ(dlg.GetSelGroup(), 10);
    ASSERT_TRUE(dlg.bbnPrint->isEnabled());
    QLineEdit *planned = dlg.EditLow[2];
    // Today is 2024-03-20 in these tests, which makes 19 March the nearest date to be refused.
    EXPECT_EQ(planned->text(), QStringLiteral("2024-03-20"));

    // The edit itself accepts the earlier date, since it is a valid one. It is the print button
    // that refuses it, shows the message and puts the focus back.
    typeAndLeave(planned, QStringLiteral("2024-03-19"));
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Datum äldre än dagens datum får inte anges!"}));
    EXPECT_TRUE(planned->hasFocus());
    EXPECT_EQ(TTestRappForm::Made, 0);

    // Today prints.
    boxes.clear();
    typeAndLeave(planned, QStringLiteral("2024-03-20"));
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(TTestRappForm::Made, 1);
    EXPECT_TRUE(QFile::exists(TRappForm::PrinterOutputFile));

    // Yesterday left in the edit, then the report chosen again: its default of today is
    // what counts.
    typeAndLeave(planned, QStringLiteral("2024-03-19"));
    // Clicking the report already chosen resets its edits as well.
    clickItem(dlg.lbxReport, 0);
    EXPECT_EQ(planned->text(), QStringLiteral("2024-03-20"));
    // No message may remain from the refused date, and a second form is made.
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(TTestRappForm::Made, 2);

    // A planned growth needs a planned date or weight.
    RegisterReportForm(10, 3, ReportFormOf<TTestRappForm>());
    clickItem(dlg.lbxReport, 3);
    dlg.Edit11->setFocus();
    // The planned growth takes digits only, so "8x50" becomes 850.
    QTest::keyClicks(dlg.Edit11, QStringLiteral("8x50"));
    EXPECT_EQ(dlg.Edit11->text(), QStringLiteral("850"));
    QTest::mouseClick(dlg.bbnPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({"Om planerad tillväxt anges måste planerat datum också anges!"}));
    // Still two: the report was stopped before its form was made.
    EXPECT_EQ(TTestRappForm::Made, 2);
    // TearDown() clears only report 0, so this registration is taken out here. No ASSERT stands
    // between the two calls.
    RegisterReportForm(10, 3, {});
}

// Follows free reports from the first to the limit of ten and back to none, with the database
// checked beside the list.
TEST_F(PrintCentral, FreeReportsAreMadeAndDeletedWithTheirConditionsAndColumns)
{
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 6);
    // "&Ny..." opens the new report's editor; here it is closed with "Avbryt".
    QStringList edited;
    const auto newReport = [&] {
        whenModalShows<TPrintFriDefDlg>([&edited](TPrintFriDefDlg *editor) {
            edited << editor->edtTitle()->text();
            QTest::mouseClick(editor->bbnCancel(), Qt::LeftButton);
        });
        QTest::mouseClick(dlg.bbnNew, Qt::LeftButton);
    };
    // "Avbryt" closes the editor only. The report and its five condition rows are already stored
    // and stay, as the queries below show.
    newReport();
    EXPECT_EQ(edited, QStringList({"Ny rapport"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT RAPNR, RAPNAMN, RAPGR, RAPNNR FROM yr_frirdef")), QStringList({"0|Ny rapport|6|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT RAPNR, FILTERNR FROM yr_frifilt ORDER BY FILTERNR")),
              QStringList({"0|1", "0|2", "0|3", "0|4", "0|5"}));
    EXPECT_EQ(items(dlg.lbxReport), QStringList({"Ny rapport"}));
    EXPECT_EQ(dlg.lbxReport->currentRow(), 0);
    EXPECT_EQ(dlg.GetSelReport(), 0);
    EXPECT_TRUE(dlg.bbnDelete->isEnabled());

    // At most ten.
    for (int i = 0; i < 9; ++i)
        newReport();
    // Numbers start at 0, so the tenth report is number 9 and "&Ny..." is switched off.
    EXPECT_EQ(dlg.lbxReport->count(), 10);
    EXPECT_EQ(dlg.GetSelReport(), 9);
    EXPECT_FALSE(dlg.bbnNew->isEnabled());

    // Deleting asks first; the report's columns are emptied.
    RappDef::SaveChoice(herd(), 6, 9, {3, 4}, 5);
    // The answer is laid ready before the click, because the question is modal and is answered
    // while the click is still running.
    boxes.answer(mrNo);
    QTest::mouseClick(dlg.bbnDelete, Qt::LeftButton);
    EXPECT_EQ(dlg.lbxReport->count(), 10);
    boxes.answer(mrYes);
    QTest::mouseClick(dlg.bbnDelete, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Vill du ta bort rapporten?"));
    EXPECT_EQ(dlg.lbxReport->count(), 9);
    // The selection moves to the new last row, so the next delete has a report to work on.
    EXPECT_EQ(dlg.lbxReport->currentRow(), 8);
    EXPECT_TRUE(dlg.bbnNew->isEnabled());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_frifilt WHERE RAPNR = 9")).isEmpty());
    // Condition rows are removed, but the column rows remain with IDSELECTED set to -1, so a later
    // report with number 9 does not inherit the old columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT IDSELECTED FROM yr_rappdef WHERE IDGROUP = 6 AND IDREPORT = 9")),
              QStringList({"-1"}));
    // Nine reports are left, and each delete asks anew and needs its own answer.
    for (int i = 0; i < 9; ++i) {
        boxes.answer(mrYes);
        QTest::mouseClick(dlg.bbnDelete, Qt::LeftButton);
    }
    EXPECT_EQ(dlg.lbxReport->count(), 0);
    EXPECT_FALSE(dlg.bbnDelete->isEnabled());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_frirdef")).isEmpty());
}

// A free report is spread over yr_frirdef, yr_frifilt and yr_rappdef. If one step fails, the
// others must be undone, or a report would be left with only part of its rows.
TEST_F(PrintCentral, ADeleteThatFailsHalfwayLeavesTheFreeReportWhole)
{
    const int number = NewFreeReport(herd());
    RappDef::SaveChoice(herd(), 6, number, {1}, 3);
    // All three tables are read whole, so a change in any row shows, whichever report it belongs
    // to.
    const auto snapshot = [this] {
        return rows(QStringLiteral("SELECT * FROM yr_frirdef")) + rows(QStringLiteral("SELECT * FROM yr_frifilt"))
               + rows(QStringLiteral("SELECT * FROM yr_rappdef"));
    };
    const QStringList before = snapshot();
    // The trigger aborts the delete of the condition rows and so forces a failure inside the
    // operation. Being temporary, it exists only on this connection.
    exec(QStringLiteral("CREATE TEMP TRIGGER stop_frifilt BEFORE DELETE ON yr_frifilt"
                        " BEGIN SELECT RAISE(ABORT, 'stoppad'); END"));
    EXPECT_ANY_THROW(DeleteFreeReport(herd(), number));
    EXPECT_EQ(snapshot(), before);
    exec(QStringLiteral("DROP TRIGGER stop_frifilt"));
    // A number that is not there gives false and does not throw, and the existing report is still
    // left to be deleted by the next call.
    EXPECT_FALSE(DeleteFreeReport(herd(), number + 1));
    EXPECT_TRUE(DeleteFreeReport(herd(), number));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM yr_frirdef")).isEmpty());
}

// Which animals pass depends on both the "Grupper" box and the UTSKRIFT mark of each group.
TEST_F(PrintCentral, TheGroupsMarkedForPrintingLimitTheAnimals)
{
    exec(QStringLiteral("INSERT INTO yr_grp (IDGRPNR, BEGRP, UTSKRIFT) VALUES (1, 'Kalvar', 0), (2, 'Sinkor', 0)"));
    // Ears 11 and 12 go into "Kalvar" and ear 21 into "Sinkor", so marking one group shows both an
    // animal let in and one kept out.
    for (const auto &[group, ear] : {std::pair{1, 11}, std::pair{1, 12}, std::pair{2, 21}})
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                            " (?, 'SE', ?, ?, 2, 20)"),
             {group, Herd, ear});
    TPrintCentralDlg dlg;
    open(dlg);
    // The year comes before the sex here, and both must equal the inserted 20 and 2 for an animal
    // to be found.
    const auto member = [&dlg](int ear) {
        return dlg.InGruppdjurTable(QStringLiteral("SE"), QStringLiteral("123456"), QString::number(ear),
                                    QStringLiteral("20"), QStringLiteral("2"));
    };
    // "Grupper" with no group marked: no animal passes and the header names none.
    QTest::mouseClick(dlg.chbGrupper, Qt::LeftButton, {}, QPoint(6, dlg.chbGrupper->height() / 2));
    ASSERT_TRUE(dlg.chbGrupper->isChecked());
    EXPECT_FALSE(member(11));
    EXPECT_FALSE(member(21));
    EXPECT_TRUE(dlg.PrintChoices().uteGrp.isEmpty());

    // "Kalvar" marked in the group dialog by the keyboard, written by OK.
    whenModalShows<TPrnGrpDlg>([](TPrnGrpDlg *groups) {
        groups->grid->setFocus();
        QTest::keyClick(groups->grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(groups->grid, Qt::Key_Space);
        QTest::mouseClick(groups->bbnOk, Qt::LeftButton);
    });
    // The click returns once the group dialog has closed, so the marks can be read from the table
    // at once.
    QTest::mouseClick(dlg.bbnGrupper, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGRPNR, UTSKRIFT FROM yr_grp ORDER BY IDGRPNR")), QStringList({"1|1", "2|0"}));
    EXPECT_TRUE(member(11));
    EXPECT_TRUE(member(12));
    EXPECT_FALSE(member(21));
    // The names for the report header follow the same marks as the membership test.
    EXPECT_EQ(dlg.PrintChoices().uteGrp, QStringList({"Kalvar"}));

    // A change of the row left is written; "Avbryt" drops the change of the row it is on.
    whenModalShows<TPrnGrpDlg>([](TPrnGrpDlg *groups) {
        groups->grid->setFocus();
        QTest::keyClick(groups->grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(groups->grid, Qt::Key_Space); // "Kalvar" off
        QTest::keyClick(groups->grid, Qt::Key_Down);
        QTest::keyClick(groups->grid, Qt::Key_Space); // "Sinkor" on, then dropped
        QTest::mouseClick(groups->bbnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.bbnGrupper, Qt::LeftButton);
    // Leaving the "Kalvar" row had already stored its change, so "Avbryt" does not bring the mark
    // back; only the pending change of "Sinkor" is lost.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDGRPNR, UTSKRIFT FROM yr_grp ORDER BY IDGRPNR")), QStringList({"1|0", "2|0"}));
    // The dialog's own list of animals follows the table after "Avbryt" as well, not just after
    // OK.
    EXPECT_FALSE(member(11));
}

// The print central is opened modally from the main window, so its checks have to run inside the
// handler while the dialog is up.
TEST_F(PrintCentral, TheMainWindowOpensItFromTheMenuAndTheToolButton)
{
    // The global data module is pointed at the fixture's own before the main window is created.
    Flinta::DataModule1 = data.get();
    main = std::make_unique<TMainForm>(*globals);
    main->FirstActivation = false;
    main->show();
    QAction *item = main->Item(QStringLiteral("FilePrintItem"));
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    int opened = 0;
    // The counter shows that the handler really ran; without it the checks inside could be skipped
    // unnoticed.
    whenModalShows<TPrintCentralDlg>([&opened](TPrintCentralDlg *dlg) {
        ++opened;
        EXPECT_EQ(dlg->GetSelGroup(), 1);
        EXPECT_EQ(PrintCentralDlg, dlg);
        QTest::mouseClick(dlg->bbnClose, Qt::LeftButton);
    });
    item->trigger();
    EXPECT_EQ(opened, 1);
    // The global pointer is valid only while the dialog is open and must be null again afterwards,
    // so that nothing uses a closed dialog.
    EXPECT_EQ(PrintCentralDlg, nullptr);
    QWidget *button = main->findChild<QWidget *>(QStringLiteral("PrintBtn"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Skriv ut"));
}
