// The herd's test-milking results and the individual animal data sheets: the section
// columns and periods as tables, golden dumps of both reports on the small herd, the
// questions asked on the way and the sheets printed from the print central.
#include "AnimalListsTestSupport.h"

#include "PCntrDlg.h"
#include "PmrRapp.h"
#include "SqliteDb.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

// The latest test is from month 9. The headings start at June, three months before it, run past
// December into January and end with May. Each is the first three letters of a name passed in, so
// "Augusti" gives "Aug".
TEST(PmrRappSections, TheCalvingMonthsFollowTheLatestTestsMonth)
{
    const std::array<QString, 12> names{"Januari", "Februari", "Mars",      "April",   "Maj",      "Juni",
                                        "Juli",    "Augusti",  "September", "Oktober", "November", "December"};
    const TPmSection section = HerdSection(3, 2, 200809, names);
    // One leading column and twelve months; the loop below starts at 1 to pass over the leading
    // one.
    ASSERT_EQ(section.Columns.size(), 13u);
    QStringList months;
    for (size_t i = 1; i < section.Columns.size(); ++i)
        months << section.Columns[i].Headings[0];
    EXPECT_EQ(months.join(u' '), QStringLiteral("Jun Jul Aug Sep Okt Nov Dec Jan Feb Mar Apr Maj"));
    EXPECT_EQ(section.Gap, 5);
}

TEST(PmrRappSections, PeriodsAndMeasuredWidths)
{
    // A month count of 0 stands for no limit, and a setting that is null counts as setting 0, that
    // is 12 months. The first entry names std::tuple and so fixes the type of the braced entries
    // after it.
    for (const auto &[setting, months, line] :
         {std::tuple{QVariant(0), 12, "Senaste 12 månader"}, {QVariant(1), 24, "Senaste 24 månader"},
          {QVariant(3), 48, "Senaste 48 månader"}, {QVariant(4), 0, "Samtliga månader"}, {QVariant(), 12, "Senaste 12 månader"}}) {
        EXPECT_EQ(PeriodMonths(setting), months);
        EXPECT_EQ(PeriodLine(setting), QString::fromUtf8(line));
    }
    // Twelve periods back is outside; a missing period does not stretch the window.
    EXPECT_TRUE(WithinPeriod(202403, 202304, 12));
    // Periods are year * 100 + month, so they cannot simply be subtracted: 202403 - 202304 is 99.
    // Counted in months with both ends included, April 2023 to March 2024 makes twelve, and March
    // 2023 is the thirteenth.
    EXPECT_FALSE(WithinPeriod(202403, 202303, 12));
    EXPECT_TRUE(WithinPeriod(202403, 199901, 0));
    // A heading left out of the measuring, a fixed width and the gap.
    const TTextMeasure measure = [](const QString &text, bool bold) { return text.size() * (bold ? 2.0 : 1.0); };
    const TPmSection days = HerdSection(5, 0, 202403, {});
    EXPECT_EQ(days.Gap, 2);
    // The measure gives bold text 2 per character and plain text 1. "kg" makes 4 and the gap adds
    // 2, so the width is 6; had "Mjölkande" been measured, it would be 18 + 2.
    EXPECT_EQ(PmColumnWidth(days.Columns[4], measure, days.Gap), 2 * 2 + 2); // "kg" bold, not "Mjölkande"
    // Five bold letters make 10, and the plain sample must not be wider than that. The wider of
    // the two decides the column.
    EXPECT_EQ(PmColumnWidth(days.Columns[1], measure, days.Gap), 10 + 2);    // "Datum" bold against the sample
    // The gap is passed as 0 instead of the section's own, so the result is the bare width of the
    // column.
    EXPECT_EQ(PmColumnWidth(HerdSection(1, 2, 202403, {}).Columns[1], measure, 0), 0);
}

TEST(PmrRappSections, TheCalculatedFieldsOfTheHerdsTestDays)
{
    // Both rows share this map from field name to position, and the values below follow its order.
    // ANCELL and MEVIKGMJDM are not in it: CalcBesPmFields has to supply them.
    auto columns = std::make_shared<QHash<QString, int>>(QHash<QString, int>{{"VIKGCELLMJ", 0}, {"VIKGMJKMCE", 1},
                                                                             {"VIKGMJKDY", 2}, {"ANKORMJ", 3}});
    TPmRow row(columns, {QVariant(251000.0), QVariant(1000.0), QVariant(1234.0), QVariant(41.0)});
    CalcBesPmFields(row);
    // ANCELL is VIKGCELLMJ / VIKGMJKMCE, 251000 / 1000 = 251. MEVIKGMJDM is VIKGMJKDY / ANKORMJ,
    // 1234 / 41 = 30.097..., rounded to 30.1.
    EXPECT_EQ(row("ANCELL").toDouble(), 251);
    EXPECT_DOUBLE_EQ(row("MEVIKGMJDM").toDouble(), 30.1);
    // Both divisors are 0 here. The calculated fields must then be null, neither 0 nor infinite,
    // and the text row shows them as empty cells.
    TPmRow none(columns, {QVariant(251000.0), QVariant(0.0), QVariant(1234.0), QVariant(0.0)});
    CalcBesPmFields(none);
    EXPECT_TRUE(none("ANCELL").isNull());
    EXPECT_TRUE(none("MEVIKGMJDM").isNull());
    const TPmRowText text = HerdTestDayRow(none);
    EXPECT_EQ(text.Cells.size(), 16);
    EXPECT_EQ(text.Cells.at(4), QString());
    EXPECT_EQ(text.Cells.at(12), QString());
}

namespace {

// SetUp fills the small herd with known figures for the latest two tests, the yearly results and
// the section flags; a test then changes flags or adds rows. After that print runs the report form
// to its end and reads the written file back, and the test checks the texts, the questions in
// boxes and the golden dump. Parameters must be made for report 5, the herd's results, or report
// 4, the animal data sheets.
class PmrRappTest : public AnimalListsFixture {
protected:
    void SetUp() override
    {
        // GoogleTest does not chain an overridden SetUp, so the base must be called here, before
        // the herd's data is written.
        AnimalListsFixture::SetUp();
        smallHerd();
        // An UPDATE without a matching row changes nothing and reports no error, so smallHerd must
        // already have made the tests 202403 and 202402. The cell figures give 251300 / 1250 =
        // 201.04, printed as "201".
        exec(QStringLiteral("UPDATE dv_bespm SET ANPRDJUR = 52, ANKORMJ = 45, VIKGMJKDY = 1312.5, MEVIKGMJD = 29.2, "
                            "MEPCFETT = 4.21, MEPCPROT = 3.45, MEVIKGECM = 30.4, UREA = 4.6, ANUREA = 44, "
                            "VIKGCELLMJ = 251300, VIKGMJKMCE = 1250, ANJUVHKL02 = 30, ANJUVHKL35 = 10, ANJUVHKL69 = 4, "
                            "UREAFK1 = 4.1, ANUREAFK1 = 3, UREAFK2 = 4.4, ANUREAFK2 = 5, UREAFK3 = 0, ANUREAFK3 = 0, "
                            "UREAFK = 4.3, ANUREAFK = 8, UREAKO1 = 4.8, ANUREAKO1 = 6, UREAKO2 = 5.0, ANUREAKO2 = 12, "
                            "UREAKO3 = 4.7, ANUREAKO3 = 18, UREAKO = 4.8, ANUREAKO = 36 WHERE IDPNR = 202403"));
        // ANKORMJ and VIKGMJKMCE are 0 for this older test, which puts the case of the zero
        // divisors into the golden dump as well.
        exec(QStringLiteral("UPDATE dv_bespm SET ANPRDJUR = 50, ANKORMJ = 0, VIKGMJKDY = 1290, MEVIKGMJD = 28.9, "
                            "MEPCFETT = 4.18, MEPCPROT = 3.41, MEVIKGECM = 29.8, UREA = 4.4, ANUREA = 41, "
                            "VIKGCELLMJ = 240000, VIKGMJKMCE = 0 WHERE IDPNR = 202402"));
        // Type 5 belongs to test 202312 while the others belong to the latest test, 202403. The
        // herd report must therefore print its label without its figures, among them 9880.
        const struct {
            int type, testNo;
            double milk, fat, protein, ecm, fatPc, protPc, cells, days, cows;
        } years[] = {{2, 202403, 10120, 425, 349, 10350, 4.2, 3.45, 195, 0, 0},
                     {3, 202403, 6210, 261, 214, 6330, 0, 0, 0, 202, 44.6},
                     {4, 202403, 5980, 248, 205, 6080, 0, 0, 0, 202, 0},
                     {5, 202312, 9880, 410, 340, 10050, 4.15, 3.44, 210, 0, 0}};
        for (const auto &y : years)
            insert("dv_bespmaar", {{"KDRESTYP", y.type}, {"IDPNR", y.testNo}, {"VIBSKGM", y.milk}, {"VIBSKGF", y.fat},
                                   {"VIBSKGP", y.protein}, {"VIBSKGECM", y.ecm}, {"PCFETT", y.fatPc},
                                   {"PCPROT", y.protPc}, {"ANCELLPK", y.cells}, {"ANDAG", y.days}, {"ANMEKO", y.cows}});
        // Type 1 carries the insemination, calving and delivery index figures. The negative
        // AVREAVF3 tests the sign together with the decimal comma: "-0,12".
        insert("dv_bespmaar", {{"KDRESTYP", 1}, {"IDPNR", 202403}, {"ANTOT3", 31}, {"ANEJOM3", 17}, {"PCEJOM3", 55},
                               {"PCFEJOML", 0}, {"ANINPD12", 1.84}, {"ANDJUR12", 48}, {"ANKALVS1", 4}, {"ANKALVS2", 0},
                               {"ANKALVS7", 6}, {"ANKALVK1", 3}, {"ANKALVK12", 5}, {"TIMANMEJJF", 202402},
                               {"AVIXFECM3", 101.5}, {"AVIXLMLK3", 99.8}, {"AVREAVF3", -0.12}, {"AVIXFECM12", 100.2},
                               {"AVIXLMLK12", 100.9}, {"AVREAVF12", 0}});
        // Every section starts switched on, and tests clear what they do not want. Period setting
        // 0 gives the herd report 12 months, and setting 1 gives the animal sheets 24.
        besvar({{"UTBPMAVK", 1}, {"UTBPMUREA", 1}, {"UTBPMINSBE", 1}, {"UTBPMKALV", 1}, {"UTBPMLEVIX", 1},
                {"UTBPMPMUPP", 1}, {"ANBPMMAN", 0}, {"UTIDUDIH", 1}, {"UTIDUAVK", 1}, {"UTIDUPMUPP", 1},
                {"ANIDUMAN", 1}});
    }

    // The animal data sheets' own data: the father's name, older tests, a control-year
    // row and a disease beside the latest test.
    void animalData()
    {
        exec(QStringLiteral("UPDATE dv_indakt SET FBETJUR = 'Rex', KDHKAT = 1 WHERE IDBONR = 1"));
        // With 24 months back from 202403 the window starts at 202204. This test falls inside it,
        // and the next one, 202202, falls outside, so one must be printed and the other left out.
        testRow(1, 2019, 202301, {{"VIKGMJK", 38.2}, {"PCFETT", 4.0}, {"UREA", 5}, {"KDAVKAST", 1}});
        testRow(1, 2019, 202202, {{"VIKGMJK", 35.0}, {"KDAVKAST", 1}});
        insert("dv_bespm", {{"IDPNR", 202301}, {"DAPROVMJK", QStringLiteral("2023-01-17")}});
        insert("dv_indpmaar", {{"IDFODID", id(1, 2019, 2)}, {"IDKONAAR", 2024}, {"VIDKGMJ", 4310.0}, {"VIDKGFETT", 180.0},
                               {"VIDKGPROT", 147.0}, {"VIDKGECM", 4402.0}, {"KVDAGKAR", 139}});
        // This changes an existing row and adds none, so the row for IDKONAAR 9999 must be there
        // before.
        exec(QStringLiteral("UPDATE dv_indpmaar SET KVDAGKAR = 305, KDAVBE = 0, VIKGAVBE = 412 WHERE IDKONAAR = 9999"));
        // The name of the diagnosis goes into the common database, while the disease itself goes
        // into the herd's and refers to it by code 91. OR REPLACE keeps the insert from failing if
        // the code is already there.
        SqliteDb::exec(common(), QStringLiteral("INSERT OR REPLACE INTO dv_diagnkod (KDDIAGN, BEDIAGNKOD) VALUES (?, ?)"),
                       {91, QStringLiteral("Juverinflammation")});
        insert("dv_indsjukd", {{"IDFODID", id(1, 2019, 2)}, {"DASJUKD", QStringLiteral("2024-03-10")}, {"KDDIAGN", 91},
                               {"KDURSPR", "DV"}});
    }

    // Fills row 3, the running number, by hand in place of the print central: both bounds, the
    // active mark and the text of the criterion. 1 and 2 give "Löpnr: 1 - 2".
    static void selectNumbers(TPrintCentralParams &p, double low, double high)
    {
        TSelectionRange &row = p.Ranges[3];
        row.Low.Number = low;
        row.High.Number = high;
        row.Active = true;
        row.Text = QStringLiteral("Löpnr: %1 - %2").arg(low).arg(high);
    }

    // The old report file is removed first, so a run that writes nothing cannot be taken for a
    // success because of an earlier one. The timer interval is set to 0 before exec, so that the
    // form does not wait. A test in which the report is stopped passes Rejected as the expected
    // result.
    ReportDocument print(TPrintCentralParams &p, int expected = QDialog::Accepted, QStringList *animals = nullptr)
    {
        QFile::remove(reportFile());
        TPmResRappForm form(p, nullptr);
        form.Timer1->setInterval(0);
        EXPECT_EQ(form.exec(), expected);
        if (animals)
            *animals = form.PrintedAnimals();
        return ReportDocument::readFile(reportFile());
    }
};

} // namespace

TEST_F(PmrRappTest, TheHerdsResultsInAllSections)
{
    TPrintCentralParams p = params(2, 5);
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("besattningens-provmjolkningsresultat.txt"), doc);
    EXPECT_TRUE(boxes.shown().isEmpty());
    const QStringList texts = PageTexts(doc);
    // contains compares whole texts and finds no parts of them, so "201" must stand alone as a
    // printed text and is not met by "202301" or the like.
    for (const char *text : {"Årsavkastning", "Ureahalt", "Antal ins/bet", "Antal kalvningar", "Leveransindex",
                             "Provmjölkningsuppgifter", "Senaste 12 månader", "Apr", "Mar", "201", "29,2", "-0,12"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // The previous 12 months belong to an older test: the label alone.
    EXPECT_TRUE(texts.contains(QStringLiteral("Föregående 12 månader:")));
    EXPECT_FALSE(texts.contains(QStringLiteral("9880")));
}

TEST_F(PmrRappTest, EverySectionClearedPrintsThePageHeaderAlone)
{
    // With all six flags at 0 no section has anything to print, yet the report still ends normally
    // and gives one page.
    besvar({{"UTBPMAVK", 0}, {"UTBPMUREA", 0}, {"UTBPMINSBE", 0}, {"UTBPMKALV", 0}, {"UTBPMLEVIX", 0}, {"UTBPMPMUPP", 0}});
    TPrintCentralParams p = params(2, 5);
    const ReportDocument doc = print(p);
    ExpectAnimalListGolden(QStringLiteral("besattningens-provmjolkningsresultat-tom.txt"), doc);
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(PmrRappTest, TheTestDaysOfAPeriodEndBeforeTheFirstTwelvePeriodsBack)
{
    // Test days back to 2023-03 without 2024-01.
    for (int testNo : {202312, 202311, 202310, 202309, 202308, 202307, 202306, 202305, 202304, 202303, 202302})
        insert("dv_bespm", {{"IDPNR", testNo}, {"DAPROVMJK", QDate(testNo / 100, testNo % 100, 10).toString(Qt::ISODate)},
                            {"ANPRDJUR", testNo % 100 + 40}});
    // The other sections are cleared so that a period found among the texts can come from the test
    // days alone.
    besvar({{"UTBPMAVK", 0}, {"UTBPMUREA", 0}, {"UTBPMINSBE", 0}, {"UTBPMKALV", 0}, {"UTBPMLEVIX", 0}});
    TPrintCentralParams p = params(2, 5);
    QStringList texts = PageTexts(print(p));
    EXPECT_TRUE(texts.contains(QStringLiteral("Senaste 12 månader")));
    // The window counts calendar months and not test days: although January 2024 is missing, it
    // still ends at 202304 and does not reach back to 202303 to make up twelve rows.
    EXPECT_TRUE(texts.contains(QStringLiteral("202304")));
    EXPECT_FALSE(texts.contains(QStringLiteral("202303")));
    EXPECT_EQ(texts.indexOf(QStringLiteral("202403")) < texts.indexOf(QStringLiteral("202402")), true);

    besvar({{"ANBPMMAN", 4}});
    p = params(2, 5);
    texts = PageTexts(print(p));
    EXPECT_TRUE(texts.contains(QStringLiteral("Samtliga månader")));
    // Setting 4 has no limit, so even the test thirteen months before the latest is printed.
    EXPECT_TRUE(texts.contains(QStringLiteral("202302")));
}

TEST_F(PmrRappTest, AReportWiderThanThePageAsksOnceAndYesStopsIt)
{
    TPrintCentralParams p = params(2, 5);
    p.FontSizeChoice = 20;
    // Answers are queued before the run, since the box comes up inside exec. The question is
    // whether to stop, so No carries on to Accepted and Yes ends with Rejected.
    boxes.answer(Host::IdNo);
    print(p);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Rapporten bredare än sidan. Ska utskriften avbrytas?")}));
    // Without this the first run's question would still be in the list, and the next check would
    // find two.
    boxes.clear();
    boxes.answer(Host::IdYes);
    const ReportDocument doc = print(p, QDialog::Rejected);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Rapporten bredare än sidan. Ska utskriften avbrytas?")}));
    EXPECT_FALSE(PageTexts(doc).contains(QStringLiteral("202402")));
}

TEST_F(PmrRappTest, TheAnimalCountIsAskedForOnlyWithMoreThanOneAnimal)
{
    TPrintCentralParams p = params(2, 4);
    selectNumbers(p, 1, 2);
    {
        TPmResRappForm form(p, nullptr);
        boxes.answer(Host::IdNo);
        EXPECT_FALSE(form.CheckAnimalCount());
    }
    // The number in the question is the count of animals found, here 1 and 2. No makes
    // CheckAnimalCount return false.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Utskrift är beställd för 2 djur! Vill du fortsätta utskriften?")}));
    boxes.clear();
    selectNumbers(p, 1, 1);
    TPmResRappForm one(p, nullptr);
    EXPECT_TRUE(one.CheckAnimalCount());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Nobody in the range: the form says so and ends with Cancel.
    selectNumbers(p, 30, 40);
    TPmResRappForm none(p, nullptr);
    // An empty selection passes the count without a question. The message about it comes later,
    // from the print run, which then ends with Rejected.
    EXPECT_TRUE(none.CheckAnimalCount());
    print(p, QDialog::Rejected);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Inga djur inom villkorsgränserna. Rapporten avbryts !")}));
}

TEST_F(PmrRappTest, TwoAnimalDataSheets)
{
    animalData();
    TPrintCentralParams p = params(2, 4);
    selectNumbers(p, 1, 2);
    QStringList animals;
    const ReportDocument doc = print(p, QDialog::Accepted, &animals);
    ExpectAnimalListGolden(QStringLiteral("individuella-djuruppgifter.txt"), doc);
    // PrintedAnimals gives the running numbers in the order of the sheets, one page for each of
    // the two.
    EXPECT_EQ(animals, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList texts = PageTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("Löpnr: 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Löpnr: 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12-345 Rex")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Senaste 24 månader")));
    EXPECT_TRUE(texts.contains(QStringLiteral("202301")));
    EXPECT_FALSE(texts.contains(QStringLiteral("202202")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Juverinflammation")));
    // Section 0's values stand on the lines of their labels.
    const ReportOp *label = FindTextOp(doc, QStringLiteral("Löpnr:"));
    const ReportOp *name = FindTextOp(doc, QStringLiteral("Stjärna"));
    // The pointers must be checked with ASSERT, because the next line reads through both.
    ASSERT_TRUE(label && name);
    EXPECT_NEAR(label->y1, name->y1, 0.01);
}

TEST_F(PmrRappTest, ARunningNumberRowLimitsTheSheets)
{
    TPrintCentralParams p = params(2, 4);
    selectNumbers(p, 10, 20);
    besvar({{"UTIDUAVK", 0}, {"UTIDUPMUPP", 0}});
    QStringList animals;
    print(p, QDialog::Accepted, &animals);
    // Without this an empty list would pass the loop below without a single check.
    ASSERT_FALSE(animals.isEmpty());
    for (const QString &number : animals)
        EXPECT_TRUE(number.toInt() >= 10 && number.toInt() <= 20) << number.toStdString();
    // The animal on its way out is left out.
    EXPECT_FALSE(animals.contains(QStringLiteral("11")));
    // The lower bound itself belongs to the range.
    EXPECT_TRUE(animals.contains(QStringLiteral("10")));
}

TEST_F(PmrRappTest, TheFarmerPrintsTheSheetsFromThePrintCentralAfterTheQuestion)
{
    // Sets both preview and PDF for this report in advance, so that the second run below makes
    // RPFIL.PDF and opens it.
    exec(QStringLiteral("INSERT INTO dv_rappins (IDGROUP, IDREPORT, LGRANSKA, LPDF) VALUES (2, 4, 1, 1)"));
    TPrintCentralDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QListWidget *reports = dlg.ListBoxReport;
    QTest::mouseClick(reports->viewport(), Qt::LeftButton, {}, reports->visualItemRect(reports->item(4)).center());
    ASSERT_TRUE(dlg.OKBtn->isEnabled());
    // "No" to the number of animals: nothing is printed.
    boxes.answer(Host::IdNo);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    // Just the beginning is compared, as the number that follows depends on how many animals the
    // herd has.
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Utskrift är beställd för ")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(reportFile()));
    // "Yes": the sheets are printed and shown.
    boxes.answer(Host::IdYes);
    // The refusal left the report selected and the print central open, so a second click is enough
    // to start again.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({dataFile(QStringLiteral("RPFIL.PDF"))}));
    EXPECT_TRUE(PageTexts(ReportDocument::readFile(reportFile())).contains(QStringLiteral("Löpnr: 1")));
}
