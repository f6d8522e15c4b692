// Printing the free reports: the stored condition rows as bound conditions and the rows
// they stop, the orders of the sort texts (those the editor offers under other names
// too), the cells of the computed columns, and golden dumps of one report of each type.
#include "ReportsTestSupport.h"

#include "Errors.h"
#include "FreeReportDef.h"
#include "FreeReportQuery.h"
#include "Frirap.h"
#include "PrintCentralRules.h"
#include "ReportForms.h"

using namespace Flinta;

class FreeReportPrint : public FlintaReportsFixture {
protected:
    // A free report of the type with its sort text, columns and condition rows.
    int report(int type, const char *sort, const QList<int> &columns, const TFreeFilterRows &filters = {},
               const char *name = "Fri rapport")
    {
        TFreeReportDef def;
        def.RapNr = NewFreeReport(herd());
        def.Name = QString::fromUtf8(name);
        def.Type = type;
        def.Sort = QString::fromUtf8(sort);
        def.Filters = filters;
        WriteFreeReportDef(herd(), def, columns);
        params.Group = FreeReportGroup;
        params.Report = def.RapNr;
        return def.RapNr;
    }
    // The lines of a report as it would print them, every row.
    QStringList lines(int rapNr)
    {
        const TFreeReportDef def = ReadFreeReportDef(herd(), rapNr);
        TFreeReportLines printer(herd(), def, FreeReportColumns(herd(), rapNr, def.Type));
        QStringList out;
        for (int row = 0; row < printer.rowCount(); ++row) {
            printer.selectRow(row);
            out << printer.line();
        }
        return out;
    }
    // The animal numbers a one-condition animal report lists.
    QStringList barnNumbersWhere(const char *column, const char *op, const char *value)
    {
        TFreeFilterRows filters;
        filters[0] = {QString::fromLatin1(column), QString::fromLatin1(op), QString::fromUtf8(value), {}, {}};
        QStringList numbers;
        for (const QString &line : lines(report(frtAnimals, "Löpnummer", {102}, filters)))
            numbers << u'\t' + line.section(u'-', 2).trimmed();
        return numbers;
    }
    void service(int ear, const char *date, int kind, const char *bull = "SWEABCDEFGH WXYZ", int status = 0,
                 const char *end = nullptr)
    {
        exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, KDREDRHU,"
                            " BETJURID, KDTYPIDF, DASDATBP) VALUES ('SE', ?, ?, 20, ?, ?, ?, ?, ?, 'F', ?)"),
             {Herd, ear, ear, QString::fromLatin1(date), kind, status, QString::fromLatin1(bull),
              end ? QVariant(QString::fromLatin1(end)) : QVariant()});
    }
    void weighing(int ear, int sex, const char *date, const char *occasion, int weight, int kind = 15)
    {
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND, KDTILLF,"
                            " VIVAGN, KDMATT) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, ?, ?)"),
             {Herd, ear, sex, ear, QString::fromLatin1(date), kind, QString::fromLatin1(occasion), weight, weight});
    }
    static TFreeFilterRow row(const char *column, const char *op, const char *value, const char *op2 = "",
                              const char *value2 = "")
    {
        return {QString::fromLatin1(column), QString::fromLatin1(op), QString::fromUtf8(value), QString::fromLatin1(op2),
                QString::fromUtf8(value2)};
    }
};

TEST_F(FreeReportPrint, ConditionRowsBecomeBoundConditionsOnTheRowSourcesColumns)
{
    const TFreeRowSource animals = FreeReportRowSource(herd(), frtAnimals);
    TFreeFilterRows rows;
    rows[0] = row("KDKOEN", "=", "2");
    QList<TFreeCondition> conditions = FreeReportConditions(rows, animals);
    ASSERT_EQ(conditions.size(), 1);
    EXPECT_EQ(conditions[0].Text(), QStringLiteral("KDKOEN = 2"));

    rows[0] = row("IDBONR", ">=", "1", "<=", "10");
    rows[1] = row("BEDJUR", "", "");
    rows[2] = row("dafoed", ">", "'2020-01-01'", "<", "2024-12-31");
    conditions = FreeReportConditions(rows, animals);
    QStringList texts;
    for (const TFreeCondition &c : conditions)
        texts << c.Text();
    EXPECT_EQ(texts, QStringList({"IDBONR >= 1", "IDBONR <= 10", "DAFOED > '2020-01-01'", "DAFOED < '2024-12-31'"}));

    // A column the rows lack, an operator outside the six: the print stops, naming the row.
    const struct {
        int type;
        TFreeFilterRow row;
        const char *message;
    } refused[] = {
        {frtAnimals, row("NOSUCH", "=", "1"), "Villkorsrad 2: kolumnen NOSUCH"},
        {frtAnimals, row("BEDJUR", "LIKE", "%a%"), "Villkorsrad 2: jämförelsen LIKE"},
        {frtAnimals, row("KDKOEN", "= 2 OR 1 =", "1"), "Villkorsrad 2: jämförelsen"},
        // The weights report's rows are the weighing query's, which has no single weight.
        {frtWeights, row("VIVAGN", ">", "100"), "Villkorsrad 2: kolumnen VIVAGN"},
    };
    for (const auto &c : refused) {
        TFreeFilterRows one;
        one[1] = c.row;
        try {
            FreeReportConditions(one, FreeReportRowSource(herd(), c.type));
            ADD_FAILURE() << c.message;
        } catch (const TavoError &error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
    }
}

TEST_F(FreeReportPrint, TypedValuesAreBoundAndSelectNothingBeyondThemselves)
{
    animal(1, 2, "2020-01-01", 1);
    animal(2, 1, "2021-01-01");
    animal(3, 2, "2019-01-01", 2);
    EXPECT_EQ(barnNumbersWhere("KDKOEN", "=", "2"), QStringList({"\t1", "\t3"}));
    EXPECT_TRUE(barnNumbersWhere("KDKOEN", "=", "2 OR 1=1").isEmpty());
    EXPECT_TRUE(barnNumbersWhere("IDFOR", "=", "SE' OR '1'='1").isEmpty());
    EXPECT_TRUE(barnNumbersWhere("BEDJUR", "<>", "O'Brien\"; DROP TABLE yr_harst; --").size() == 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM yr_harst")), QStringList({"3"}));
    // A value typed with its quotes keeps working.
    EXPECT_EQ(barnNumbersWhere("IDFOR", "=", "'SE'"), QStringList({"\t1", "\t2", "\t3"}));
    EXPECT_EQ(barnNumbersWhere("DAFOED", ">=", "'2020-01-01'"), QStringList({"\t1", "\t2"}));
}

TEST_F(FreeReportPrint, SortTextsTheEditorOffersOrderTheRows)
{
    for (int ear : {3, 1, 2})
        animal(ear, 2, "2020-01-01");
    // Services: barn 3 on the first day, 1 on the second, 2 on the third.
    service(3, "2024-01-01", 1);
    service(1, "2024-01-02", 1);
    service(2, "2024-01-03", 1);
    const auto type2 = [&](const char *sort) { return lines(report(frtServices, sort, {100, 205})); };
    EXPECT_EQ(type2("Löpnummer"), type2("Bruksid"));
    EXPECT_EQ(type2("Identitet"), type2("Födelseid"));
    EXPECT_EQ(type2("Löpnummer").first(), QStringLiteral("\t\t2024-01-02"));
    EXPECT_EQ(type2("Händelsedatum fallande").first(), QStringLiteral("\t\t2024-01-03"));

    weighing(1, 2, "2024-02-01", "0", 300);
    weighing(2, 2, "2024-03-01", "0", 310);
    weighing(3, 2, "2024-01-01", "0", 320);
    const auto type3 = [&](const char *sort) { return lines(report(frtWeights, sort, {425})); };
    EXPECT_EQ(type3("Händelsedatum"), type3("Senaste vägningsdatum"));
    EXPECT_EQ(type3("Händelsedatum"), QStringList({"\t320", "\t300", "\t310"}));
    EXPECT_EQ(type3("Händelsedatum fallande"), QStringList({"\t310", "\t300", "\t320"}));
}

TEST_F(FreeReportPrint, ComputedCells)
{
    animal(1, 2, "2000-01-01", 2);  // cow with two calvings
    animal(2, 2, "2000-01-01", 3);  // cow recorded with three calvings, one in the register
    animal(3, 2, "2001-01-01", 99); // calvings unknown
    animal(4, 1, "2001-01-01");     // bull
    animal(5, 2, nullptr, 0);       // no birth or entry date
    calving(1, "2005-01-01");
    calving(1, "2007-01-01");
    calving(2, "2006-06-01");
    for (int group : {1, 12, 123, 7})
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) "
                            "VALUES (?, 'SE', ?, 1, 2, 20)"),
             {group, Herd});
    // Departed by a journal row that is not a departure.
    exec(QStringLiteral("UPDATE yr_harst SET DAUTGANG = '2023-05-01', KDAKTIV = 'U' WHERE IDBONR = 3"));
    journal(3, 2, "-", "SLK", "2023-05-01");

    // "#kalv", "KInt", "GrpNr", "Ålder", "DiBes", "Inkdag" then "Löp", "UtOr".
    const int rapNr = report(frtAnimals, "Löpnummer", {300, 304, 130, 140, 150, 301, 100, 704});
    const QStringList printed = lines(rapNr);
    ASSERT_EQ(printed.size(), 5);
    EXPECT_EQ(printed[0].split(u'\t').mid(1, 3), QStringList({"2", "24,0", "1,12,123.."}));
    EXPECT_EQ(printed[1].split(u'\t').mid(1, 2), QStringList({"3", "0,0"}));
    EXPECT_EQ(printed[2].split(u'\t').value(1), QStringLiteral("Okänt"));
    EXPECT_EQ(printed[2].split(u'\t').value(8), QStringLiteral("T-U"));
    EXPECT_EQ(printed[3].split(u'\t').value(1), QString());
    // No birth or entry date: no age and no days in the herd, rather than days from day zero.
    EXPECT_EQ(printed[4].split(u'\t').mid(4, 2), QStringList({"", ""}));
    // "Inkdag" is an empty cell: "Löp" stays the seventh.
    for (const QString &line : printed)
        EXPECT_EQ(line.count(u'\t'), 8) << line.toStdString();
    EXPECT_EQ(printed[0].split(u'\t').value(6), QString());
}

TEST_F(FreeReportPrint, BullIdentitiesAndServicesPerAnimal)
{
    animal(1, 2, "2020-01-01");
    animal(2, 2, "2020-01-01");
    service(1, "2024-01-05", 1, "SWEABCDEFGH WXYZ");
    service(1, "2024-02-05", 1, "NLDABCDEFGH WXYZ");
    weighing(1, 2, "2024-03-01", "0", 400);
    weighing(2, 2, "2024-03-01", "0", 410);
    // Services report: each row its own bull.
    EXPECT_EQ(lines(report(frtServices, "Händelsedatum", {202, 201})),
              QStringList({"\tSE ABCDEFGH-WXYZ\t2024-01-05", "\tNLD ABCDEFGH-WXYZ\t2024-02-05"}));
    // Weights report: the services of each row's own animal, none for the second.
    EXPECT_EQ(lines(report(frtWeights, "Löpnummer", {100, 201, 202})),
              QStringList({"\t\t2024-02-05\tNLD ABCDEFGH-WXYZ", "\t\t\t"}));
}

TEST_F(FreeReportPrint, GrowthOfALossStaysEmpty)
{
    animal(1, 1, "2023-01-01");
    animal(2, 1, "2023-01-01");
    weighing(1, 1, "2023-01-01", "F", 40);
    weighing(1, 1, "2023-01-11", "8", 30);
    weighing(2, 1, "2023-01-01", "F", 40);
    weighing(2, 1, "2023-01-11", "8", 55);
    EXPECT_EQ(lines(report(frtAnimals, "Löpnummer", {505, 401, 422})),
              QStringList({"\t\t40\t2023-01-11 -   30", "\t1500\t40\t2023-01-11 -   55"}));
}

TEST_F(FreeReportPrint, AServiceOfAnAnimalMissingFromTheRegisterFindsItsOwnJournal)
{
    animal(1, 2, "2020-01-01");
    journal(1, 2, "+", "FÖD", "2020-01-01");
    // Barn number 9 is not in the register, but has a journal row of its own.
    journal(9, 2, "-", "SLK", "2023-05-01");
    service(9, "2024-01-05", 1);
    service(1, "2024-01-06", 1);
    // "Kat" (journal), "Identitet", "Ras" (register).
    EXPECT_EQ(lines(report(frtServices, "Händelsedatum", {2, 102, 103})),
              QStringList({"\tSLK\tSE-123456-   9-3\t", "\tFÖD\tSE-123456-   1-3\t"}));
}

TEST_F(FreeReportPrint, GoldenDumpsOfEachType)
{
    animal(1, 2, "2019-04-01", 2, "A", nullptr, "2019-04-01");
    animal(2, 1, "2023-02-10", 0, "A", nullptr, "2023-02-10");
    animal(3, 2, "2021-06-15", 1, "A", nullptr, "2022-01-01");
    animal(4, 2, "2018-03-03", 3, "U", "2023-09-30", "2018-03-03");
    journal(1, 2, "+", "FÖD", "2019-04-01");
    journal(2, 1, "+", "FÖD", "2023-02-10");
    journal(3, 2, "+", "INK", "2022-01-01");
    journal(4, 2, "-", "UTG", "2023-09-30");
    exec(QStringLiteral("UPDATE yr_journal SET IDNRVISA = 0 WHERE IDBONR = 3"));
    calving(1, "2021-05-01");
    calving(1, "2022-07-01");
    calving(3, "2023-08-01");
    service(1, "2022-09-10", 1);
    service(1, "2022-10-01", 5, "", 2);
    service(3, "2023-10-20", 2, "NLDABCDEFGH WXYZ");
    weighing(2, 1, "2023-02-10", "F", 42);
    weighing(2, 1, "2023-06-01", "2", 180);
    weighing(3, 2, "2021-06-15", "F", 38);
    weighing(3, 2, "2022-01-10", "0", 260);
    exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES "
                        "(5, 'SE', ?, 2, 1, 20), (5, 'SE', ?, 3, 2, 20)"),
         {Herd, Herd});

    report(frtAnimals, "Senaste kalvning", {100, 101, 102, 109, 130, 201, 203, 204, 300, 304, 305, 704});
    ExpectDumpGolden(QStringLiteral("free-report-animals.txt"), draw<TFriRappForm>().dump());
    const ReportDocument journalDoc = [&] {
        report(frtJournal, "Händelsedatum", {0, 1, 2, 100, 101, 102}, {}, "Journalen");
        return draw<TFriRappForm>();
    }();
    ExpectDumpGolden(QStringLiteral("free-report-journal.txt"), journalDoc.dump());
    // The journal row with IDNRVISA 0 is struck through, the others not.
    bool struck = false, plain = false;
    for (const ReportPage &page : journalDoc.pages)
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text && op.text == QStringLiteral("INK"))
                struck = op.font.style & ReportFontSpec::StrikeOut;
            else if (op.kind == ReportOp::Text && op.text == QStringLiteral("UTG"))
                plain = !(op.font.style & ReportFontSpec::StrikeOut);
    EXPECT_TRUE(struck && plain);
    report(frtServices, "Identitet", {100, 202, 203, 205, 305}, {}, "Semineringar");
    ExpectDumpGolden(QStringLiteral("free-report-services.txt"), draw<TFriRappForm>().dump());

    // Weights of the animals of the marked groups only, by their full identity.
    report(frtWeights, "Löpnummer", {100, 102, 401, 425, 426, 503}, {}, "Vikter");
    params.Values.chbGrupper = true;
    params.Values.uteGrp = QStringList({QStringLiteral("Kalvar")});
    params.Members = {GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("2"),
                                     QStringLiteral("1"), QStringLiteral("20")),
                      GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("3"),
                                     QStringLiteral("2"), QStringLiteral("20"))};
    const ReportDocument weights = draw<TFriRappForm>();
    ExpectDumpGolden(QStringLiteral("free-report-weights-groups.txt"), weights.dump());
    EXPECT_TRUE(FindTextOp(weights, QStringLiteral("180")) && FindTextOp(weights, QStringLiteral("260")));
    EXPECT_FALSE(FindTextOp(weights, QStringLiteral("SE-123456-   1-3")));
}

TEST_F(FreeReportPrint, ARefusedConditionStopsThePrintWithItsMessage)
{
    // The print central finds the form for every free report.
    for (int rapNr : {0, 9})
        EXPECT_TRUE(FindReportForm(FreeReportGroup, rapNr)) << rapNr;

    animal(1, 2, "2020-01-01");
    TFreeFilterRows filters;
    filters[2] = row("KDKOEN", "LIKE", "2");
    report(frtAnimals, "Löpnummer", {100}, filters);
    TFriRappForm form(params);
    EXPECT_TRUE(form.HasColumns());
    ReportCanvas canvas;
    EXPECT_THROW(form.Prepare(canvas), TavoError);
    // Without columns the print central refuses the report before it prints.
    report(frtAnimals, "Löpnummer", {});
    EXPECT_FALSE(TFriRappForm(params).HasColumns());
}
