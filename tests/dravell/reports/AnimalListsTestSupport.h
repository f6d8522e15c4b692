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

#include <QSqlQuery>

#include <memory>
#include <utility>

using TFields = std::initializer_list<std::pair<const char *, QVariant>>;

// The day of the list tests and the herd's latest test day.
inline const QDate ListsToday(2024, 3, 20);
inline const QDate ListsLatestTest(2024, 3, 12);

// A female of a number of calvings, born 2019-04-10; a cow calved 2023-11-02 and gave
// 30 kg at the latest test.
inline TReportAnimal ListCow(int calvings)
{
    TReportAnimal a;
    a.IDFODID = QStringLiteral("001234560012192");
    a.IDBONR = 12;
    a.ANLAKT = calvings;
    a.DAFOED = QDate(2019, 4, 10);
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
    std::array<int, SelectionRows + 1> lengths{};
    std::array<quint8, SelectionRows + 1> kinds{};
    if (group == 2)
        lengths = {0, 2, 2, 4, 3, 0};
    else if (group == 3)
        lengths = {0, 2, 2, 0, 0, 0};
    else if (group == 7) {
        lengths = {0, 2, 4, 3, report == 0 || report == 1 ? 4 : 2, 0};
        kinds[5] = 1;
    }
    TSelections selections{};
    for (int row = 1; row <= SelectionRows; ++row) {
        TSelectionRange &r = selections[size_t(row)];
        r.Kind = r.Low.Kind = r.High.Kind = kinds[size_t(row)];
        r.Low.Number = 0;
        double nines = 0;
        for (int i = 0; i < lengths[size_t(row)]; ++i)
            nines = nines * 10 + 9;
        r.High.Number = kinds[size_t(row)] == 1 ? OpenDateBound : lengths[size_t(row)] > 0 ? nines : 999999999.0;
    }
    return selections;
}

class AnimalListsFixture : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        indData = std::make_unique<TIndDataDM>();
        IndDataDM = indData.get();
    }
    void TearDown() override
    {
        IndDataDM = nullptr;
        indData.reset();
        besvarTable.reset();
        ReportsFixture::TearDown();
    }

    // Inserts a row of the named fields into a table.
    void insert(const char *table, TFields fields)
    {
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
        globals->LoadLatestTestDay();
    }
    // The chosen columns of a report in print order.
    void chooseColumns(int group, int report, const QList<int> &numbers)
    {
        exec(QStringLiteral("DELETE FROM dv_rappdef WHERE IDGROUP = ? AND IDREPORT = ?"), {group, report});
        for (int i = 0; i < numbers.size(); ++i)
            insert("dv_rappdef", {{"IDGROUP", group}, {"IDREPORT", report}, {"IDCOLUMN", i}, {"IDSELECTED", numbers[i]}});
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
        besvarTable = std::make_unique<TableDataSet>(herd(), QStringLiteral("dv_besvar"));
        besvarTable->open();
        p.BesVarRow = besvarTable.get();
        optional = std::make_unique<TValfriDv>(nullptr, suite.db.get());
        p.Optional = optional.get();
        p.ReportColumns.BuildColumnList(group, report, optional.get());
        p.ReportColumns.LoadColumns(herd(), group, report);
        return p;
    }

    // Runs a form to the report file and reads it back.
    template <typename TForm>
    ReportDocument run(TPrintCentralParams &p)
    {
        TForm form(p, nullptr);
        form.Timer1->setInterval(0);
        const int result = form.exec();
        EXPECT_EQ(result, QDialog::Accepted);
        lastEndLines = endLinesOf(form);
        return ReportDocument::readFile(reportFile());
    }

    template <typename TForm>
    static QStringList endLinesOf(const TForm &form)
    {
        if constexpr (requires { form.EndLines(); })
            return form.EndLines();
        else
            return {};
    }

    std::unique_ptr<TIndDataDM> indData;
    std::unique_ptr<TableDataSet> besvarTable;
    std::unique_ptr<TValfriDv> optional;
    QStringList lastEndLines;
};

// The texts of a document page by page ("page n:" lines between).
inline QStringList PageTexts(const ReportDocument &doc)
{
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p) {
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
    ExpectReportDumpGolden(QStringLiteral("../dravell/reports/golden"), name, doc.dump());
}
