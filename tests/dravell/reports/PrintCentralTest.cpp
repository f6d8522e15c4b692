// The print central driven as the farmer drives it: tabs by Ctrl+Tab, reports by a click,
// the selection rows by typing, and what each report shows and keeps.
#include "ReportsTestSupport.h"

#include "PCntrDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The helpers send real mouse and key events to the open print central, and the tests compare its
// widgets with the rows it keeps in dv_rappins and dv_besvar. The usual order is open, clickTab,
// clickItem: a report has to be clicked before its rows, sort list and buttons mean anything, and
// a change of tab drops the choice. A test that starts a report registers a form of its own in
// place of the real one.
class PrintCentralTest : public ReportsFixture {
protected:
    void open(TPrintCentralDlg &dlg)
    {
        dlg.show();
        dlg.activateWindow();
        // Key presses and focus checks need an active window, not just a visible one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    static void clickTab(TPrintCentralDlg &dlg, int tab)
    {
        QTest::mouseClick(dlg.TabSetGroup, Qt::LeftButton, {}, dlg.TabSetGroup->tabRect(tab).center());
    }
    static void clickItem(QListWidget *list, int row)
    {
        // An entry outside the visible part has its rectangle outside the viewport, so without
        // scrolling the click would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Clicks 6 pixels in from the left, on the indicator; the centre of a wide box may lie beyond
    // its text and toggle nothing.
    static void clickBox(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QStringList settingsRow(int group, int report)
    {
        // Gives the columns in this order joined by "|", as in "1|0|0|0|10|2|0". An empty list
        // means that the report has no settings row yet.
        return rows(QStringLiteral("SELECT LGRANSKA, LPDF, LSKUGGA, LLIGGANDE, KDTYPSN, KDKOLMARG, KDORD FROM dv_rappins "
                                   "WHERE IDGROUP = ? AND IDREPORT = ?"),
                    {group, report});
    }
};

} // namespace

TEST_F(PrintCentralTest, CtrlTabMovesAroundTheTabs)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // It fits a 1366 x 768 screen with its frame and the task bar.
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 728);
    // The group number is not the tab index: tab 0 is group 2, tab 2 is group 4 and tab 4 is group
    // 7.
    EXPECT_EQ(dlg.GetReportGroup(), 2);
    EXPECT_EQ(items(dlg.ListBoxReport).size(), 7);
    // Going back from the first tab wraps round to the last, and forward from the last to the
    // first. The keys go to the report list, so the shortcut must work while the list has the
    // focus.
    QTest::keyClick(dlg.ListBoxReport, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.TabSetGroup->currentIndex(), 4);
    EXPECT_EQ(dlg.GetReportGroup(), 7);
    EXPECT_EQ(items(dlg.ListBoxReport).first(), QStringLiteral("Ungdjurskalender"));
    QTest::keyClick(dlg.ListBoxReport, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dlg.GetReportGroup(), 2);
    QTest::keyClick(dlg.ListBoxReport, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(dlg.ListBoxReport, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dlg.GetReportGroup(), 4);
    EXPECT_EQ(items(dlg.ListBoxReport).size(), 9);
}

TEST_F(PrintCentralTest, EachReportShowsItsRowsSortCategoriesAndButtons)
{
    // One case of the table: what must be seen after a click on this report of this tab. An empty
    // caption means that the selection row is not in use and its fields are disabled. A null
    // category means that none of the four category boxes is shown.
    struct Row {
        int tab, report;
        QStringList captions;
        QList<int> lengths;
        QStringList sort; // empty: the sort box is hidden
        const char *category;
        bool columns, conditions, rowChooser;
    };
    const QStringList cowRows{"Gruppnr:", "Foderstatsnr:", "Löpnr:", "Platsnr:", ""};
    // 32767 is the length a QLineEdit has by default, so it stands for a field without a limit of
    // its own.
    const QList<int> cowLengths{2, 2, 4, 3, 32767};
    const QStringList groupRows{"Gruppnr:", "Foderstatsnr:", "", "", ""};
    const QList<int> groupLengths{2, 2, 32767, 32767, 32767};
    const QStringList none{"", "", "", "", ""};
    const QList<int> noLengths{32767, 32767, 32767, 32767, 32767};
    const QStringList indexSort{"Löpnr", "Platsnr", "Gruppnr", "Foderstatsnr", "Ålder", "Födelse", "Kalvningsnr",
                                "Senaste kalvning", "Senaste ins/bet", "Senaste brunst", "Sinläggning"};
    const QStringList youngSort{"Löpnr", "Födelse", "Ålder", "Platsnr", "Gruppnr", "Senaste brunst"};
    const QStringList youngRows{"Gruppnr:", "Löpnr:", "Platsnr:", "Ålder (månader):", "Födelse:"};
    // The fourth row has no caption here, yet the cases using it expect a length of 2. Captions
    // and lengths are therefore listed apart and one cannot be worked out from the other.
    const QStringList youngAgeRows{"Gruppnr:", "Löpnr:", "Platsnr:", "", ""};
    const Row table[] = {
        {0, 0, cowRows, cowLengths, indexSort, "GroupBoxDjKatKU", true, false, false},
        {0, 3, cowRows, cowLengths, indexSort, "GroupBoxDjKatKU", true, false, false},
        {0, 4, cowRows, cowLengths, {}, "GroupBoxDjKatKU", false, true, false},
        {0, 5, none, noLengths, {}, nullptr, false, true, false},
        {0, 6, none, noLengths, {}, nullptr, false, false, false},
        {1, 0, groupRows, groupLengths, {}, "GroupBoxDjKatObs", false, true, false},
        {1, 2, groupRows, groupLengths, {"Trolig brunst", "Löpnr", "Platsnr", "Kalvningsnr", "Kalvningsnr-Löpnr"},
         "GroupBoxDjKatObs", true, true, false},
        {1, 5, groupRows, groupLengths, {"Sinläggning", "Löpnr", "Platsnr", "Kalvningsnr", "Kalvningsnr-Löpnr"},
         "GroupBoxDjKatObs", true, true, false},
        {2, 0, groupRows, groupLengths, {}, nullptr, false, true, false},
        {2, 8, groupRows, groupLengths, {}, nullptr, true, true, false},
        {3, 1, none, noLengths, {}, nullptr, false, false, true},
        {4, 0, youngRows, {2, 4, 3, 4, 10}, youngSort, "GroupBoxDjKatUD", true, false, false},
        {4, 2, youngAgeRows, {2, 4, 3, 2, 32767}, youngSort, nullptr, true, true, false},
        {4, 3, youngAgeRows, {2, 4, 3, 2, 32767}, youngSort.mid(0, 5), "GroupBoxDjKatSL", true, true, false},
    };
    TPrintCentralDlg dlg;
    open(dlg);
    for (const Row &r : table) {
        const QString where = QStringLiteral("tab %1 report %2").arg(r.tab).arg(r.report);
        // The cases are sorted by tab and share one dialog, so each also shows that nothing is
        // left over from the report clicked before it.
        if (dlg.TabSetGroup->currentIndex() != r.tab)
            clickTab(dlg, r.tab);
        clickItem(dlg.ListBoxReport, r.report);
        // If the click did not take, the rest would compare the wrong report, so the test ends
        // here.
        ASSERT_EQ(dlg.GetReportIndex(), r.report) << where.toStdString();
        EXPECT_EQ(dlg.GroupBoxSel->isVisible(), r.tab != 3) << where.toStdString();
        // Selection rows count from 1 and the lists of the table from 0, hence row - 1.
        for (int row = 1; row <= SelectionRows; ++row) {
            EXPECT_EQ(dlg.LabelSel[size_t(row)]->text(), r.captions.at(row - 1)) << where.toStdString() << " row " << row;
            EXPECT_EQ(dlg.EditLow[size_t(row)]->maxLength(), r.lengths.at(row - 1)) << where.toStdString() << " row " << row;
            EXPECT_EQ(dlg.EditHigh[size_t(row)]->isEnabled(), !r.captions.at(row - 1).isEmpty()) << where.toStdString();
        }
        EXPECT_EQ(dlg.GroupBoxSort->isVisible(), !r.sort.isEmpty()) << where.toStdString();
        // A hidden sort list is not read; what it holds then does not matter.
        if (!r.sort.isEmpty()) {
            EXPECT_EQ(items(dlg.ListBoxSort), r.sort) << where.toStdString();
        }
        // Object names equal the member names, which lets the table name the single box that may
        // be visible. The other three must be hidden.
        for (QGroupBox *box : {dlg.GroupBoxDjKatKU, dlg.GroupBoxDjKatObs, dlg.GroupBoxDjKatUD, dlg.GroupBoxDjKatSL})
            EXPECT_EQ(box->isVisible(), r.category && box->objectName() == QLatin1String(r.category))
                << where.toStdString() << ' ' << box->objectName().toStdString();
        EXPECT_EQ(dlg.ColDefBtn->isEnabled(), r.columns) << where.toStdString();
        EXPECT_EQ(dlg.VillkDefBtn->isEnabled(), r.conditions) << where.toStdString();
        EXPECT_EQ(dlg.RowDefBtn->isEnabled(), r.rowChooser) << where.toStdString();
    }
    // "Sem kvigor" is no category of the drying-off lists.
    clickTab(dlg, 1);
    // The same category group is used for both lists, so the box must go at report 4 and come back
    // at report 6.
    clickItem(dlg.ListBoxReport, 4);
    EXPECT_FALSE(dlg.CheckBoxObsKviga->isVisible());
    clickItem(dlg.ListBoxReport, 6);
    EXPECT_TRUE(dlg.CheckBoxObsKviga->isVisible());
}

TEST_F(PrintCentralTest, TheFirstClickGivesAReportItsSettingsRow)
{
    // Prepared for the end of the test: position 40 lies beyond a sort list of five entries.
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, KDORD) VALUES (7, 3, 40)"));
    TPrintCentralDlg dlg;
    open(dlg);
    EXPECT_TRUE(settingsRow(2, 3).isEmpty());
    clickItem(dlg.ListBoxReport, 3);
    // The row is created with preview on, no PDF, shading or landscape, font size 10, column gap 2
    // and the first sort entry.
    EXPECT_EQ(settingsRow(2, 3), QStringList({"1|0|0|0|10|2|0"}));
    EXPECT_TRUE(dlg.DBCheckBoxPrev->isChecked());
    EXPECT_FALSE(dlg.DBCheckBoxCreatePDF->isChecked());
    EXPECT_EQ(dlg.DBComboBoxFontSize->currentText(), QStringLiteral("10"));
    EXPECT_EQ(dlg.DBComboBoxColMargin->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dlg.ListBoxSort->currentRow(), 0);

    // A setting is kept at the next report click, a sort entry at once.
    clickBox(dlg.DBCheckBoxSkugg);
    clickItem(dlg.ListBoxSort, 4);
    // Choosing a sort entry writes the row, and the shading ticked just before goes with it.
    EXPECT_EQ(settingsRow(2, 3), QStringList({"1|0|1|0|10|2|4"}));
    clickBox(dlg.DBCheckBoxLigg);
    clickItem(dlg.ListBoxReport, 0);
    // Landscape was still pending. The click on report 0 stores it in the row of report 3, the one
    // being left, and not in the row of the new report.
    EXPECT_EQ(settingsRow(2, 3), QStringList({"1|0|1|1|10|2|4"}));
    clickItem(dlg.ListBoxReport, 3);
    EXPECT_TRUE(dlg.DBCheckBoxLigg->isChecked());
    EXPECT_EQ(dlg.ListBoxSort->currentRow(), 4);

    // A stored position beyond the sort list starts from its first entry.
    clickTab(dlg, 4);
    clickItem(dlg.ListBoxReport, 3);
    EXPECT_EQ(dlg.ListBoxSort->currentRow(), 0);
}

TEST_F(PrintCentralTest, TheOccupancyPlanHasNeitherLandscapeNorColumnGapNorColumns)
{
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 3);
    // Both reports of the tab are tried. The row chooser takes the place of the column chooser,
    // and the font size stays available.
    for (int report : {0, 1}) {
        clickItem(dlg.ListBoxReport, report);
        EXPECT_FALSE(dlg.DBCheckBoxLigg->isEnabled());
        EXPECT_FALSE(dlg.DBComboBoxColMargin->isEnabled());
        EXPECT_FALSE(dlg.LabelColMargin->isEnabled());
        EXPECT_FALSE(dlg.ColDefBtn->isEnabled());
        EXPECT_TRUE(dlg.RowDefBtn->isEnabled());
        EXPECT_TRUE(dlg.DBComboBoxFontSize->isEnabled());
    }
    // The herd's notes have no column gap and no shading.
    clickTab(dlg, 0);
    clickItem(dlg.ListBoxReport, 6);
    EXPECT_FALSE(dlg.DBComboBoxColMargin->isEnabled());
    EXPECT_FALSE(dlg.DBCheckBoxSkugg->isEnabled());
    EXPECT_TRUE(dlg.DBCheckBoxLigg->isEnabled());
}

TEST_F(PrintCentralTest, PrintDoesNothingAfterATabChangeUntilAReportIsClicked)
{
    TestFormRegistration form(2, 0, {QStringLiteral("1\t2\t3")});
    // Report 4 without its form for a while.
    struct WithoutForm {
        // The entry is copied before the constructor's body removes it, because members are
        // initialised first. The destructor puts it back however the test ends, so later tests
        // find the real form again. The entry must exist at this point, as the pointer is read
        // without a check.
        TReportFormEntry saved = *FindReportForm(2, 4);
        WithoutForm() { UnregisterReportForm(2, 4); }
        ~WithoutForm() { RegisterReportForm(2, 4, saved); }
    } withoutForm;
    TPrintCentralDlg dlg;
    open(dlg);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    clickItem(dlg.ListBoxReport, 4);
    // A report whose form is not there yet cannot be printed.
    EXPECT_EQ(dlg.GetReportIndex(), 4);
    EXPECT_FALSE(FindReportForm(2, 4));
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    clickItem(dlg.ListBoxReport, 0);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    // Going away and back lands on the same tab but must not bring back the report that was chosen
    // there.
    clickTab(dlg, 1);
    clickTab(dlg, 0);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.GetReportIndex(), -1);
    // Return would start printing if the default button still worked. The form's counter, the
    // report file and the still open dialog together show that nothing happened.
    QTest::keyClick(&dlg, Qt::Key_Return);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(form.made, 0);
    EXPECT_FALSE(QFile::exists(reportFile()));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(PrintCentralTest, CategoryBoxesWriteTheHerdsFlagsAtOnce)
{
    TPrintCentralDlg dlg;
    open(dlg);
    // The boxes carry "CheckBox" and the name of their column in dv_besvar as object name, which
    // is how the tests find them.
    auto *milking = dlg.GroupBoxDjKatKU->findChild<QCheckBox *>(QStringLiteral("CheckBoxUTKUPMJK0"));
    ASSERT_TRUE(milking);
    // A new herd's categories start ticked: the click clears one.
    clickBox(milking);
    // The flag is in the database straight after the click, before any report has been chosen and
    // without OK.
    EXPECT_EQ(rows(QStringLiteral("SELECT UTKUPMJK0 FROM dv_besvar")), QStringList({"0"}));
    clickTab(dlg, 4);
    clickItem(dlg.ListBoxReport, 3);
    auto *steers = dlg.GroupBoxDjKatSL->findChild<QCheckBox *>(QStringLiteral("CheckBoxUTUDSLLST"));
    clickBox(steers);
    // Clearing one box leaves its neighbour's flag at 1, so a click does not disturb the other.
    EXPECT_EQ(rows(QStringLiteral("SELECT UTUDSLLST, UTUDSTUT FROM dv_besvar")), QStringList({"0|1"}));
}

TEST_F(PrintCentralTest, SelectionEditsCheckWhatIsTypedWhenLeft)
{
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 4);
    clickItem(dlg.ListBoxReport, 0);
    // Row 5 is the date of birth in this report, so it takes dates and not numbers.
    QLineEdit *fromDate = dlg.EditLow[5];
    QLineEdit *toDate = dlg.EditHigh[5];
    fromDate->setFocus();
    QTest::keyClicks(fromDate, QStringLiteral("240315"));
    QTest::keyClick(fromDate, Qt::Key_Tab);
    // Lets pending focus events run before the text and the focus are checked.
    QApplication::processEvents();
    EXPECT_EQ(fromDate->text(), QStringLiteral("2024-03-15"));
    EXPECT_TRUE(toDate->hasFocus());
    // A date is kept as a day number, so that the five rows can all hold their bounds as numbers.
    EXPECT_DOUBLE_EQ(dlg.Selections()[5].Low.Number, SelectionDayNumber(QDate(2024, 3, 15)));

    // A text that is no date keeps the focus, selected.
    QTest::keyClicks(toDate, QStringLiteral("24-13-45"));
    QTest::keyClick(toDate, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(toDate->hasFocus());
    // The whole text is selected, so the next keys would replace it.
    EXPECT_EQ(toDate->selectedText(), QStringLiteral("24-13-45"));
    // 24-13-45 has no valid month, so it sets no bound and the upper side stays open.
    EXPECT_EQ(dlg.Selections()[5].High.Number, OpenDateBound);

    // Entries are upper case; a number row reads a decimal comma.
    QLineEdit *fromNumber = dlg.EditLow[1];
    fromNumber->setFocus();
    QTest::keyClicks(fromNumber, QStringLiteral("a"));
    EXPECT_EQ(fromNumber->text(), QStringLiteral("A"));
    fromNumber->clear();
    QTest::keyClicks(fromNumber, QStringLiteral("7"));
    QTest::keyClick(fromNumber, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dlg.Selections()[1].Low.Number, 7);
}

TEST_F(PrintCentralTest, BlankSelectionRowsSelectEverythingWithoutCriteria)
{
    struct Seen {
        TSelections ranges;
        QString criteria;
        // Starts as true, so the later check for false passes only if the form has reported it.
        bool any = true;
    } seen;
    TestFormRegistration form(7, 0, {QStringLiteral("1")}, [&seen](TTestReportForm &f) {
        seen.ranges = f.Source().Selections();
        // The ranges can be read as soon as the form is made, but the criteria are read when it
        // finishes, after the run has built them.
        QObject::connect(&f, &QDialog::finished, [&seen, &f] {
            seen.criteria = f.Criteria;
            seen.any = f.AnySelection;
        });
    });
    // Preview is off and PDF is on for this report, and the row is there before the first click
    // would make one.
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (7, 0, 0, 1)"));
    FileDialogAnswers cancelled{QString()};
    TPrintCentralDlg dlg;
    open(dlg);
    clickTab(dlg, 4);
    clickItem(dlg.ListBoxReport, 0);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(form.made, 1);
    // A blank number row spans from 0 to the largest number its field can take: 2 characters give
    // 99, 3 give 999 and 4 give 9999. The date row ends at OpenDateBound.
    const std::pair<int, double> spans[] = {{1, 99}, {2, 9999}, {3, 999}, {4, 9999}, {5, OpenDateBound}};
    for (const auto &[row, high] : spans) {
        EXPECT_EQ(seen.ranges[size_t(row)].Low.Number, 0) << row;
        EXPECT_EQ(seen.ranges[size_t(row)].High.Number, high) << row;
        EXPECT_FALSE(seen.ranges[size_t(row)].Active) << row;
    }
    EXPECT_FALSE(seen.any);
    // Without an active row just the heading is left.
    EXPECT_EQ(seen.criteria, QStringLiteral(" Urval:"));

    // Filled rows print their criteria; a blank bound still spans its side.
    dlg.EditLow[1]->setFocus();
    QTest::keyClicks(dlg.EditLow[1], QStringLiteral("3"));
    QTest::keyClicks(dlg.EditHigh[4], QStringLiteral("18"));
    // The second run starts from the same dialog without a new click on the report. The form
    // counter goes to 2, and seen is filled again.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(form.made, 2);
    // The low bound is 3 and the high one blank, so the row spans 3 to 99. Row 4 is the opposite
    // case, from 0 to 18.
    EXPECT_EQ(seen.ranges[1].High.Number, 99);
    EXPECT_EQ(seen.ranges[4].Low.Number, 0);
    EXPECT_EQ(seen.ranges[4].High.Number, 18);
    EXPECT_TRUE(seen.any);
    // A blank side leaves its place empty around the dash and does not print 0 or 99, which is why
    // two spaces follow each other.
    EXPECT_EQ(seen.criteria, QStringLiteral(" Urval: Gruppnr: 3 -  Ålder (månader):  - 18"));
}
