/*
 * Builds a small herd in the test database, runs a report form on it without the print dialog and
 * hands back the document the form wrote. A test first writes its animals, test days, options and
 * column choice, then calls params(), which loads the options and the choice, and last run() with
 * the form type. The document is then compared as page texts or with a golden file. The parameters
 * hold plain pointers to objects the fixture owns, so they are good only until the next params()
 * call or the end of the test. Two free helpers supply a single animal and blank selection rows
 * for tests that need no database.
 */
#pragma once
// The herd of the animal-list tests: animals written field by field, two test days with
// their results, the herd's list options and column choices, and a report form run
// straight from plain parameters into the report file.
#include "ReportsTestSupport.h"

#include "DataSetTable.h"
#include "IndData.h"
#include "PrintCentralSource.h"
#include "ReportColumns.h"
#include "ReportDocument.h"
#include "ReportDumpTestSupport.h"
#include "ReportAnimal.h"
#include "ValfriDv.h"

#include <QHash>
#include <QSqlQuery>

#include <memory>
#include <tuple>
#include <utility>

using TFields = std::initializer_list<std::pair<const char *, QVariant>>;

// The day of the list tests and the herd's latest test day.
inline const QDate ListsToday(2024, 3, 20);
// Has to stay equal to the later of the two days twoTestDays() inserts. It lies eight days before
// ListsToday.
inline const QDate ListsLatestTest(2024, 3, 12);

// A female of a number of calvings, born 2019-04-10; a cow calved 2023-11-02 and gave
// 30 kg at the latest test.
inline TReportAnimal ListCow(int calvings)
{
    TReportAnimal a;
    // The same identity as id(12, 2019, 2) gives: herd, number 0012, birth year 19, sex 2.
    a.IDFODID = QStringLiteral("001234560012192");
    a.IDBONR = 12;
    a.ANLAKT = calvings;
    a.DAFOED = QDate(2019, 4, 10);
    // With 0 calvings she is a heifer, so the calving date and the yield keep their defaults.
    if (calvings > 0) {
        a.DAKALV = QDate(2023, 11, 2);
        a.VIKGMJK = 30;
    }
    return a;
}

// The selection rows as the print central leaves them when every edit is blank: numbers
// from 0 to as many nines as the edit is long, dates without bounds.
inline TSelections BlankSelections(int group, int report)
{
    // Both arrays are indexed by the row number, so entry 0 is a filler. A length is the number of
    // digits the edit takes; kind 0 is a number and kind 1 a date.
    std::array<int, SelectionRows + 1> lengths{};
    std::array<quint8, SelectionRows + 1> kinds{};
    if (group == 2)
        lengths = {0, 2, 2, 4, 3, 0};
    else if (group == 3)
        lengths = {0, 2, 2, 0, 0, 0};
    else if (group == 7) {
        // In this group the length of row 4 depends on the report: four digits for reports 0 and
        // 1, two for the others. Row 5 is a date, so its length is not used.
        lengths = {0, 2, 4, 3, report == 0 || report == 1 ? 4 : 2, 0};
        kinds[5] = 1;
    }
    TSelections selections{};
    for (int row = 1; row <= SelectionRows; ++row) {
        TSelectionRange &r = selections[size_t(row)];
        // The kind stands in the range and in both of its bounds; the three have to agree.
        r.Kind = r.Low.Kind = r.High.Kind = kinds[size_t(row)];
        r.Low.Number = 0;
        double nines = 0;
        // Appends one 9 per digit: a length of 3 goes 9, 99, 999.
        for (int i = 0; i < lengths[size_t(row)]; ++i)
            nines = nines * 10 + 9;
        // A date row gets the open bound and a row without a length 999999999, so neither shuts an
        // animal out. Leaving the upper bound at 0 would let through nothing above 0.
        r.High.Number = kinds[size_t(row)] == 1 ? OpenDateBound : lengths[size_t(row)] > 0 ? nines : 999999999.0;
    }
    return selections;
}

// Adds the animal data module and the report's data sources to the reports fixture. It owns them
// all; the forms and parameters only borrow them.
class AnimalListsFixture : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        indData = std::make_unique<TIndDataDM>();
        // The global pointer borrows the module for the length of one test.
        IndDataDM = indData.get();
    }
    void TearDown() override
    {
        // The global is cleared before the module is deleted, so it never points at a dead object.
        // The option table goes before the base class takes down what it was opened on.
        IndDataDM = nullptr;
        indData.reset();
        besvarTable.reset();
        ReportsFixture::TearDown();
    }

    // Inserts a row of the named fields into a table.
    void insert(const char *table, TFields fields)
    {
        // Names, marks and values grow in step, so the nth mark belongs to the nth field. The
        // names go into the statement as text while the values are bound, which lets dates,
        // numbers and nulls pass unchanged. At least one field is needed for a valid statement.
        QStringList names, marks;
        QVariantList values;
        for (const auto &[name, value] : fields) {
            names << QString::fromLatin1(name);
            marks << QStringLiteral("?");
            values << value;
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QString::fromLatin1(table), names.join(u','), marks.join(u',')),
             values);
    }
    void animal(TFields fields) { insert("dv_indakt", fields); }
    // Sets fields of the herd's BESVAR row.
    void besvar(TFields fields)
    {
        // The update has no WHERE, as it counts on a single row that already exists; on an empty
        // table it would change nothing.
        QStringList sets;
        QVariantList values;
        for (const auto &[name, value] : fields) {
            sets << QString::fromLatin1(name) + QStringLiteral(" = ?");
            values << value;
        }
        exec(QStringLiteral("UPDATE dv_besvar SET ") + sets.join(u','), values);
    }
    // Test days 2024-02 (2024-02-13) and 2024-03 (2024-03-12), the newest loaded.
    void twoTestDays()
    {
        insert("dv_bespm", {{"IDPNR", 202402}, {"DAPROVMJK", QStringLiteral("2024-02-13")}});
        insert("dv_bespm", {{"IDPNR", 202403}, {"DAPROVMJK", QStringLiteral("2024-03-12")}});
        // Has to follow the inserts, because the globals keep the test day as it was when loaded.
        globals->LoadLatestTestDay();
    }
    // The chosen columns of a report in print order.
    void chooseColumns(int group, int report, const QList<int> &numbers)
    {
        // The old choice goes first, so a second call replaces it instead of adding to it. The
        // position in the list becomes IDCOLUMN, and an empty list leaves the report without
        // chosen columns.
        exec(QStringLiteral("DELETE FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ?"), {group, report});
        for (int i = 0; i < numbers.size(); ++i)
            insert("dv_rappdef", {{"IDGROUP", group}, {"IDREPORT", report}, {"IDCOLUMN", i}, {"IDSELECTED", numbers[i]}});
    }

    // The identity of animal n of the herd 123456: born in the year, sex 1 or 2.
    static QString id(int number, int year, int sex)
    {
        // Number padded to four digits, year to two: id(7, 2016, 2) gives 001234560007162.
        return QStringLiteral("00123456%1%2%3").arg(number, 4, 10, QLatin1Char('0')).arg(year % 100, 2, 10, QLatin1Char('0')).arg(sex);
    }
    // Writes one animal's result at one test day: the key first, then the named fields, so the
    // others keep the table's defaults. The identity is built with sex 2, so this serves females
    // only, and the year must be the animal's birth year or the row belongs to nobody.
    void testRow(int number, int year, int testNo, TFields fields)
    {
        exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR) VALUES (?, ?)"), {id(number, year, 2), testNo});
        QStringList sets;
        QVariantList values;
        for (const auto &[name, value] : fields) {
            sets << QString::fromLatin1(name) + QStringLiteral(" = ?");
            values << value;
        }
        // The key comes last because its marks stand in the WHERE clause, behind those of the
        // fields.
        values << id(number, year, 2) << testNo;
        exec(QStringLiteral("UPDATE dv_indpmfod SET ") + sets.join(u',') + QStringLiteral(" WHERE IDFODID = ? AND IDPNR = ?"),
             values);
    }

    // The small herd of the golden reports (today 2024-03-20, test days 2024-02-13 and
    // 2024-03-12): cows milking and dry, a first-calver entered by hand, heifers served
    // and not, a nurse cow, a cow marked for culling with a planned exit, a cow whose dates
    // deviate from the milk recording, a cow whose last service did not give her
    // pregnancy, a departed cow, young stock for recruitment and slaughter, and the
    // herd's list options.
    void smallHerd()
    {
        twoTestDays();
        // The fullest record of the herd, so that columns the others leave blank have something to
        // print.
        animal({{"IDFODID", id(1, 2019, 2)}, {"IDBONR", 1}, {"PTSNR", 1}, {"IDDJGRP", 1}, {"IDFSTGRP", 1},
                {"ANLAKT", 3}, {"DAFOED", "2019-04-10"}, {"DAKALV", "2023-11-02"}, {"DAINSBET", "2024-01-20"},
                {"ANINSBET", 1}, {"KDDRSTAT", 0}, {"VIKGMJK", 32.5}, {"KDRAS1", 1}, {"FIDTJC", 12},
                {"FIDKODNR", 345}, {"MIDBES", 123456}, {"MIDONR", 3}, {"MIDFAAR", 14}, {"REKOINDEX", 105},
                {"KDMJKIND", "H"}, {"REMJKIND", 104}, {"VILEVVIKT", 620}, {"KDHULL", 3.25}, {"DAHULL", "2024-03-12"},
                {"BENAMN", "Stjärna"}, {"MEMO", "Klövverkning vecka 14"}, {"UTFAVK", 34}});
        // Dry: her drying off on 2024-03-12 is later than her calving. Cow 8 below has one too,
        // but from before her calving, so she is milking.
        animal({{"IDFODID", id(2, 2020, 2)}, {"IDBONR", 2}, {"PTSNR", 2}, {"IDDJGRP", 2}, {"IDFSTGRP", 2},
                {"ANLAKT", 2}, {"DAFOED", "2020-02-15"}, {"DAKALV", "2022-10-10"}, {"DAINSBET", "2023-08-01"},
                {"ANINSBET", 2}, {"KDDRSTAT", 2}, {"DASIN", "2024-03-12"}, {"KDSINBEH", 1}, {"VIKGMJK", 18.0},
                {"KDRAS1", 2}, {"FIDBES", 654321}, {"FIDONR", 88}, {"BENAMN", "Rosa"}});
        animal({{"IDFODID", id(3, 2021, 2)}, {"IDBONR", 3}, {"PTSNR", 3}, {"IDDJGRP", 1}, {"IDFSTGRP", 1},
                {"ANLAKT", 1}, {"DAFOED", "2021-09-01"}, {"DAKALV", "2024-01-05"}, {"DABRUNST", "2024-02-25"},
                {"KDMAN", 2}, {"VIKGMJK", 25.0}, {"MEMO", "Kontrollera juver"}});
        animal({{"IDFODID", id(4, 2022, 2)}, {"IDBONR", 4}, {"PTSNR", 40}, {"IDDJGRP", 5}, {"ANLAKT", 0},
                {"DAFOED", "2022-11-15"}, {"DAINSBET", "2024-02-28"}, {"ANINSBET", 1}, {"KDDRSTAT", 0},
                {"KDUD", 1}, {"KDANV", 1}});
        // 14 full months old on 2024-03-20, while heifer 18 is 15. Moving a birth date or the day
        // of the tests moves an animal across the age limits set at the end.
        animal({{"IDFODID", id(5, 2023, 2)}, {"IDBONR", 5}, {"PTSNR", 41}, {"IDDJGRP", 5}, {"ANLAKT", 0},
                {"DAFOED", "2023-01-10"}, {"KDUD", 1}, {"KDANV", 1}});
        animal({{"IDFODID", id(6, 2017, 2)}, {"IDBONR", 6}, {"PTSNR", 6}, {"IDDJGRP", 3}, {"ANLAKT", 4},
                {"KDAMKO", 1}, {"DAFOED", "2017-05-05"}, {"DAKALV", "2024-02-01"}});
        animal({{"IDFODID", id(7, 2016, 2)}, {"IDBONR", 7}, {"PTSNR", 7}, {"IDDJGRP", 2}, {"ANLAKT", 5},
                {"KDUTSLAG", 1}, {"DAUTG", "2024-04-15"}, {"KDDAUTG", 1}, {"DAFOED", "2016-03-03"},
                {"DAKALV", "2023-06-20"}, {"DAINSBET", "2023-09-15"}, {"ANINSBET", 3}, {"KDDRSTAT", 1},
                {"VIKGMJK", 15.2}});
        // Four of her dates carry a code of 1 beside them; these are the deviating dates.
        animal({{"IDFODID", id(8, 2020, 2)}, {"IDBONR", 8}, {"PTSNR", 8}, {"IDDJGRP", 1}, {"ANLAKT", 2},
                {"DAFOED", "2020-06-06"}, {"DAKALV", "2023-12-12"}, {"KDDAKALV", 1}, {"DAINSBET", "2024-03-01"},
                {"KDDAINS", 1}, {"ANINSBET", 1}, {"DASIN", "2022-10-01"}, {"KDDASIN", 1}, {"VIKGMJK", 28.4},
                {"DAINK", "2021-05-05"}, {"KDDAINK", 1}});
        animal({{"IDFODID", id(9, 2019, 2)}, {"IDBONR", 9}, {"PTSNR", 9}, {"IDDJGRP", 2}, {"ANLAKT", 3},
                {"DAFOED", "2019-01-20"}, {"DAKALV", "2023-10-01"}, {"DAINSBET", "2024-02-10"}, {"ANINSBET", 2},
                {"KDDRSTAT", 2}, {"VIKGMJK", 30.1}});
        // The earlier service behind her pregnancy. Counted to 2024-03-20 it is 75 days old, the
        // one in her own record of 2024-02-10 only 39, so a list shows which of the two it used.
        insert("dv_indinsbetdr", {{"IDFODID", id(9, 2019, 2)}, {"DAHAEND", "2024-01-05"}, {"KDHAETYP", 1},
                                  {"KDSEMUPP", 55}});
        animal({{"IDFODID", id(10, 2020, 2)}, {"IDBONR", 10}, {"PTSNR", 10}, {"IDDJGRP", 1}, {"ANLAKT", 2},
                {"DAFOED", "2020-03-03"}, {"DAKALV", "2023-12-20"}, {"DABRUNST", "2024-02-04"}, {"VIKGMJK", 35.0}});
        // The one animal with KDPAUTG set. She has no test rows either.
        animal({{"IDFODID", id(11, 2018, 2)}, {"IDBONR", 11}, {"PTSNR", 11}, {"ANLAKT", 3}, {"KDPAUTG", 1},
                {"DAFOED", "2018-08-08"}, {"DAKALV", "2023-09-01"}, {"VIKGMJK", 20.0}});
        animal({{"IDFODID", id(12, 2021, 2)}, {"IDBONR", 12}, {"PTSNR", 12}, {"IDDJGRP", 2}, {"ANLAKT", 1},
                {"DAFOED", "2021-07-07"}, {"DAKALV", "2023-09-09"}, {"VIKGMJK", 22.0}});
        animal({{"IDFODID", id(13, 2020, 2)}, {"IDBONR", 13}, {"PTSNR", 13}, {"IDDJGRP", 1}, {"ANLAKT", 2},
                {"DAFOED", "2020-09-19"}, {"DAKALV", "2023-08-15"}, {"DAINSBET", "2023-11-20"}, {"ANINSBET", 1},
                {"KDDRSTAT", 2}, {"VIKGMJK", 20.5}});
        animal({{"IDFODID", id(14, 2015, 2)}, {"IDBONR", 14}, {"PTSNR", 14}, {"IDDJGRP", 2}, {"ANLAKT", 6},
                {"DAFOED", "2015-04-04"}, {"DAKALV", "2023-05-05"}, {"DAINSBET", "2023-06-20"}, {"ANINSBET", 1},
                {"KDDRSTAT", 4}, {"VIKGMJK", 12.0}});
        // From here to animal 19 both sexes occur, with KDANV 1 to 3 and ages from 2 to 23 months.
        // The last digit of the identity carries the sex.
        animal({{"IDFODID", id(15, 2023, 1)}, {"IDBONR", 15}, {"PTSNR", 50}, {"IDDJGRP", 6}, {"ANLAKT", 0},
                {"DAFOED", "2023-03-01"}, {"KDUD", 1}, {"KDANV", 2}});
        animal({{"IDFODID", id(16, 2022, 1)}, {"IDBONR", 16}, {"PTSNR", 51}, {"IDDJGRP", 6}, {"ANLAKT", 0},
                {"DAFOED", "2022-04-01"}, {"KDUD", 1}, {"KDANV", 3}, {"VILEVVIKT", 480}});
        animal({{"IDFODID", id(17, 2022, 2)}, {"IDBONR", 17}, {"PTSNR", 52}, {"IDDJGRP", 6}, {"ANLAKT", 0},
                {"DAFOED", "2022-09-10"}, {"KDUD", 1}, {"KDANV", 2}});
        animal({{"IDFODID", id(18, 2022, 2)}, {"IDBONR", 18}, {"PTSNR", 42}, {"IDDJGRP", 5}, {"ANLAKT", 0},
                {"DAFOED", "2022-12-01"}, {"KDUD", 1}, {"KDANV", 1}, {"MEMO", "Brunst 12/3"}});
        animal({{"IDFODID", id(19, 2024, 1)}, {"IDBONR", 19}, {"PTSNR", 53}, {"IDDJGRP", 6}, {"ANLAKT", 0},
                {"DAFOED", "2024-01-15"}, {"KDUD", 1}, {"KDANV", 1}});
        // Calved three days after the latest test, so she has neither a yield nor test rows.
        animal({{"IDFODID", id(20, 2020, 2)}, {"IDBONR", 20}, {"PTSNR", 20}, {"IDDJGRP", 1}, {"ANLAKT", 2},
                {"DAFOED", "2020-01-30"}, {"DAKALV", "2024-03-15"}});

        // The latest test: yields, contents, cells, udder classes; cow 12 a first-calver of
        // yield kind 2 and cow 14 of kind 4, neither counted; cow 13 has no previous test.
        const struct {
            // The values below follow the order of these fields. Number and year must match the
            // animal above, as testRow() builds the identity from them, and the milk repeats her
            // VIKGMJK.
            int number, year;
            double milk, fat, protein;
            int urea, cells, corrected, udder, ecm, kind;
        } latest[] = {{1, 2019, 32.5, 4.1, 3.4, 5, 120, 110, 1, 33, 1},  {2, 2020, 18.0, 4.8, 3.9, 4, 310, 290, 4, 21, 1},
                      {3, 2021, 25.0, 4.0, 3.3, 6, 80, 85, 0, 25, 1},    {7, 2016, 15.2, 4.4, 3.6, 3, 640, 600, 7, 16, 1},
                      {8, 2020, 28.4, 3.9, 3.2, 5, 150, 140, 2, 27, 1},  {9, 2019, 30.1, 4.2, 3.5, 4, 200, 190, 3, 31, 1},
                      {10, 2020, 35.0, 3.8, 3.1, 6, 60, 55, 0, 33, 1},   {12, 2021, 22.0, 4.3, 3.4, 4, 90, 95, 1, 23, 2},
                      {13, 2020, 20.5, 4.6, 3.7, 5, 400, 380, 5, 22, 1}, {14, 2015, 12.0, 5.0, 3.9, 3, 900, 850, 8, 14, 4}};
        // Cow 1 alone has a KDHULL, the others get null. Both branches have to be QVariant for the
        // expression to compile.
        for (const auto &t : latest)
            testRow(t.number, t.year, 202403,
                    {{"VIKGMJK", t.milk}, {"PCFETT", t.fat}, {"PCPROT", t.protein}, {"UREA", t.urea},
                     {"ANCELL", t.cells}, {"ANCELLKORR", t.corrected}, {"KDJUVKLASS", t.udder}, {"VIKGECM", t.ecm},
                     {"KDAVKAST", t.kind}, {"KDHULL", t.number == 1 ? QVariant(3.25) : QVariant()}});
        // The previous test is derived from the latest by fixed steps, so the changes are known
        // beforehand: cow 1 had 34.0 kg, 4.0 fat and 140 cells, and her KDHULL rose from 3.0 to
        // 3.25.
        for (const auto &t : latest)
            if (t.number != 13)
                testRow(t.number, t.year, 202402,
                        {{"VIKGMJK", t.milk + 1.5}, {"PCFETT", t.fat - 0.1}, {"PCPROT", t.protein}, {"UREA", t.urea + 1},
                         {"ANCELL", t.cells + 20}, {"ANCELLKORR", t.corrected + 20}, {"KDJUVKLASS", t.udder},
                         {"VIKGECM", t.ecm + 1}, {"KDAVKAST", t.kind}, {"KDHULL", t.number == 1 ? QVariant(3.0) : QVariant()}});
        // Only three cows get a yearly row. VIDKGECM is 2 percent above the milk: 10250 gives
        // 10455. The first entry names std::tuple so that the type of the list can be deduced.
        for (const auto &[number, year, milk] : {std::tuple{1, 2019, 10250.0}, {2, 2020, 8120.0}, {9, 2019, 9630.0}})
            insert("dv_indpmaar", {{"IDFODID", id(number, year, 2)}, {"IDKONAAR", 9999}, {"PNRUPD", 202403},
                                   {"VIDKGMJ", milk}, {"PCFETT", 4.12}, {"PCPROT", 3.41}, {"VIDKGECM", milk * 1.02}});

        // Every UT field named here is set to 1; the other fields are the day and month limits the
        // lists work with.
        besvar({{"UTKUPKVIG", 1}, {"UTKUPMJK0", 1}, {"UTKUPSIKO", 1}, {"UTKUPAMKO", 1},
                {"UTOBSKVIG", 1}, {"UTOBSMJK0", 1}, {"UTOBSSIKO", 1}, {"UTOBSAMKO", 1},
                {"UTUDREKR1", 1}, {"UTUDSLAKT1", 1}, {"UTUDSTUT", 1}, {"UTUDREKR2", 1}, {"UTUDSLAKT2", 1},
                {"UTUDSLLSL", 1}, {"UTUDSLLST", 1}, {"ANDAHENDUD", 30}, {"FMANINSKV", 15}, {"TMANINSKV", 24},
                {"FMANSLLKV", 12}, {"TMANSLLKV", 24}, {"FMANSLLTJ", 10}, {"TMANSLLTJ", 20}, {"FMANSLLST", 18},
                {"TMANSLLST", 30}, {"UTSEMINKO", 1}, {"UTDRUND", 1}, {"UTKALV", 1}, {"ANDAHEND", 14},
                {"ANDAKINSFK", 60}, {"ANDAKINSKO", 50}, {"ANDADRUNKV", 35}, {"ANDADRUNFK", 40}, {"ANDADRUNKO", 42},
                {"ANDASINFK", 60}, {"ANDASINKO", 56}, {"ANDANEDFK", 14}, {"ANDANEDKO", 10}, {"ANDATILLKV", 21},
                {"ANDATILLFK", 21}, {"ANDATILLKO", 21}});
    }

    // The parameters of a report as the print central gives them with blank selection rows.
    TPrintCentralParams params(int group, int report)
    {
        TPrintCentralParams p;
        p.Group = group;
        p.Report = report;
        p.Preview = true;
        p.Ranges = BlankSelections(group, report);
        p.SortFields = QStringLiteral("IDBONR");
        // A new table on each call, opened now, so options have to be written before params(). The
        // table of an earlier call is deleted here, and parameters still pointing to it must not
        // be used again.
        besvarTable = std::make_unique<TableDataSet>(herd(), QStringLiteral("dv_besvar"));
        besvarTable->open();
        p.BesVarRow = besvarTable.get();
        optional = std::make_unique<TValfriDv>(nullptr, suite.db.get());
        p.Optional = optional.get();
        // The columns on offer are built first, the optional ones included, then the stored choice
        // is loaded. A chooseColumns() call after this point does not reach these parameters.
        p.ReportColumns.BuildColumnList(group, report, optional.get());
        p.ReportColumns.LoadColumns(herd(), group, report);
        return p;
    }

    // Runs a form to the report file and reads it back.
    template <typename TForm>
    ReportDocument run(TPrintCentralParams &p)
    {
        TForm form(p, nullptr);
        // With no delay the form starts its work as soon as exec() runs the event loop.
        form.Timer1->setInterval(0);
        const int result = form.exec();
        // An expectation and not an assertion, since an assertion cannot leave a function that
        // returns a value. The file is read even after a failed run.
        EXPECT_EQ(result, QDialog::Accepted);
        lastEndLines = endLinesOf(form);
        // Decided at compile time. A form without these counts leaves the values of the previous
        // run in place, whereas lastEndLines is emptied for a form without end lines.
        if constexpr (requires { form.ListedCounts(); })
            lastListedCounts = form.ListedCounts();
        return ReportDocument::readFile(reportFile());
    }

    template <typename TForm>
    static QStringList endLinesOf(const TForm &form)
    {
        // The form is const here, so only a const EndLines() is found; any other form yields an
        // empty list.
        if constexpr (requires { form.EndLines(); })
            return form.EndLines();
        else
            return {};
    }

    std::unique_ptr<TIndDataDM> indData;
    // Kept as members because the parameters returned by params() point to them after that call
    // has ended.
    std::unique_ptr<TableDataSet> besvarTable;
    std::unique_ptr<TValfriDv> optional;
    QStringList lastEndLines;
    // The animals each list of the last column-list form counted, by list.
    QHash<int, int> lastListedCounts;
};

// The texts of a document page by page ("page n:" lines between).
inline QStringList PageTexts(const ReportDocument &doc)
{
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The heading is written for a page without texts as well, so a blank page still shows in
        // a comparison. Lines and other drawing are left out and the texts keep their drawing
        // order.
        texts << QStringLiteral("page %1:").arg(p + 1);
        for (const ReportOp &op : doc.pages[p].ops)
            if (op.kind == ReportOp::Text)
                texts << op.text;
    }
    return texts;
}

// Compares a report's dump with its golden file under tests/dravell/reports/golden.
inline void ExpectAnimalListGolden(const QString &name, const ReportDocument &doc)
{
    // The path starts from the helper's own golden directory, hence the step up.
    ExpectReportDumpGolden(QStringLiteral("../dravell/reports/golden"), name, doc.dump());
}
