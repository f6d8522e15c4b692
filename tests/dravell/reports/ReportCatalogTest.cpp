// The report catalogue, the caption tables and the value and drawing routines every
// Dravell report form shares.
#include "DataSetMem.h"
#include "ReportCanvas.h"
#include "ReportCatalog.h"
#include "ReportColumns.h"
#include "ReportDrawing.h"
#include "ReportValues.h"
#include "SysHelpers.h"

#include <gtest/gtest.h>

using namespace Dravell;

namespace {

// Tests the shared report routines on in-memory data, from looking up a report's name and columns
// to formatting its values and drawing its lines. Small helpers turn the catalogue into string
// lists that can be compared whole. Value tests read the current record of a MemDataSet, so moving
// the record changes what the routines see. Drawing tests print inside a ReportCanvas callback and
// examine the recorded operations after execute().
QStringList reportNames(int group)
{
    QStringList names;
    for (int i = 0; i < ReportCount(group); ++i)
        names << GetReportName(group, i);
    return names;
}

// The null third argument leaves out optional columns, so the result holds just the fixed numbers:
// 32 for report 0 of group 2, where the chooser with two optional columns offers 34.
QStringList listedNumbers(int group, int report)
{
    TReportColumns columns;
    columns.BuildColumnList(group, report, nullptr);
    QStringList numbers;
    for (const TReportColumns::TColumn &c : columns.ColumnNames)
        numbers << QString::number(c.Number);
    return numbers;
}

} // namespace

TEST(DravellReportCatalog, NamesOfEachGroupInListOrder)
{
    EXPECT_EQ(reportNames(2).size(), 7);
    EXPECT_EQ(reportNames(3).size(), 8);
    EXPECT_EQ(reportNames(4).size(), 9);
    EXPECT_EQ(reportNames(6), QStringList({"Beläggningsplan", "Beläggningsplan - kompakt"}));
    EXPECT_EQ(reportNames(7).last(), QStringLiteral("Kvigor för ins och seminerade kvigor"));
    EXPECT_EQ(GetReportName(2, 5), QStringLiteral("Besättningens provmjölkningsresultat"));
    EXPECT_EQ(GetReportName(4, 8), QStringLiteral("Kor med hög eller låg fett/protein kvot"));
    // A group without reports has a count of zero, and an index just past the end, 7 in a group of
    // 7, gives an empty name.
    EXPECT_TRUE(reportNames(5).isEmpty());
    EXPECT_TRUE(GetReportName(2, 7).isEmpty());
}

TEST(DravellReportCatalog, CaptionTablesWithTheirGapsAndReportColumns)
{
    QString text;
    // Number 3 of the cow tables has no column: it answers "Saknas #3" and is never listed.
    for (auto routine : {&ColumnNameKoKal, &ColumnNamePmList, &ColumnNameKoAnt}) {
        // These three routines share one signature and can be looped over; those for Obs and Str
        // also take a report index and are called separately below.
        routine(3, text);
        EXPECT_EQ(text, QStringLiteral("Saknas #3"));
    }
    for (int report : {0, 1, 2, 3})
        EXPECT_FALSE(listedNumbers(2, report).contains(QStringLiteral("3"))) << report;
    // Fixed columns of each table: how many are listed and the last caption.
    struct Row {
        // The count and the highest number together reveal gaps. With 32 listed and 32 as the
        // last, one number of 0 to 32 is missing, namely 3; with 40 listed and 39 as the last,
        // there is no gap. In group 6 it is number 0 that is missing.
        int group, report, listed, last;
        const char *lastCaption;
    };
    const Row rows[] = {
        {2, 0, 32, 32, "Namn"},          {2, 1, 52, 52, "Tom kolumn 4"},  {2, 2, 46, 46, "Tom kolumn 11"},
        {2, 3, 52, 52, "Tom kolumn 4"},  {3, 0, 39, 38, "Föregående avk kg ECM"},
        {3, 1, 40, 39, "Beräknad första ins/bet"}, {3, 3, 40, 39, "Beräknad dräktighetsundersökning"},
        {4, 0, 28, 27, "Föregående avk kg ECM"},   {4, 2, 29, 28, "% celler i mjölk"},
        {4, 5, 29, 28, "Kalvningsintervall"},      {4, 6, 29, 28, "Avkastningssänkning i %"},
        {4, 8, 29, 28, "Fett/protein kvot"},       {4, 7, 28, 27, "Föregående avk kg ECM"},
        {6, 0, 23, 23, "Djurrader"},     {7, 0, 25, 24, "Namn"},          {7, 1, 36, 35, "Tom kolumn 11"},
        {7, 3, 20, 19, "Namn"},          {7, 4, 29, 28, "Namn"},
    };
    for (const Row &r : rows) {
        const QStringList numbers = listedNumbers(r.group, r.report);
        // Stops on a wrong count, so last() below is not called on an unexpectedly empty list.
        ASSERT_EQ(numbers.size(), r.listed) << r.group << '/' << r.report;
        EXPECT_EQ(numbers.last().toInt(), r.last) << r.group << '/' << r.report;
        EXPECT_EQ(FixedColumnCaption(r.group, r.report, r.last), QString::fromUtf8(r.lastCaption));
    }
    // The highest number depends on the report: 39 has a caption in reports 1 and 3 of group 3,
    // but not in report 0, where the list ends at 38.
    ColumnNameObs(39, 0, text);
    EXPECT_EQ(text, QStringLiteral("Saknas #39"));
    ColumnNameStr(28, 3, text);
    EXPECT_EQ(text, QStringLiteral("Saknas #28"));
    ColumnNameUdAnt(2, text);
    EXPECT_EQ(text, QStringLiteral("Gruppnr"));
    ColumnNameBelPlan(0, text);
    EXPECT_EQ(text, QStringLiteral("Saknas #0"));
    // The reports without columns to choose.
    for (int report : {4, 5, 6})
        EXPECT_FALSE(ReportColumnRange(2, report).HasColumns);
    // Optional numbers follow directly after the fixed ones: the last fixed number is 32 here, so
    // they begin at 33, and for report 4 of group 7 it is 28, so they begin at 29. A report that
    // takes no optional columns answers -1.
    EXPECT_EQ(ReportColumnRange(2, 0).OptionalFirst, 33);
    EXPECT_EQ(ReportColumnRange(2, 1).OptionalLast, 62);
    EXPECT_EQ(ReportColumnRange(7, 4).OptionalFirst, 29);
    EXPECT_EQ(ReportColumnRange(3, 1).OptionalFirst, -1);
}

TEST(DravellReportValues, NumbersRatiosAndShading)
{
    // One decimal below 100 and none from 100 up, with a decimal comma. Zero and negative values
    // give an empty text, but 0.04 is positive and prints as "0,0".
    const std::pair<double, const char *> autos[] = {{100, "100"}, {99.5, "99,5"}, {250.4, "250"},
                                                     {0, ""},      {-3, ""},       {0.04, "0,0"}};
    for (const auto &[value, expected] : autos) {
        // The old content shows that the routine replaces the text, even when the result is empty.
        QString text = QStringLiteral("gammal");
        FormatAutoDecimals(value, text);
        EXPECT_EQ(text, QString::fromUtf8(expected)) << value;
    }
    // Halves round up, so 2.5 gives 3. A true zero prints as "0", while 0.3, which merely rounds
    // to zero, gives an empty text. The request for 7 decimals is cut to 4.
    EXPECT_EQ(FormatDecimals(2.5, 0), QStringLiteral("3"));
    EXPECT_EQ(FormatDecimals(0, 0), QStringLiteral("0"));
    EXPECT_EQ(FormatDecimals(0.3, 0), QString());
    EXPECT_EQ(FormatDecimals(3.14159, 7), QStringLiteral("3,1416"));

    QString text = QStringLiteral("A");
    // The text grows from call to call. A true third argument adds a tab first, even when no value
    // follows, so later columns keep their places. Dividing 5 by 0 leaves the cell empty, 1 by 3
    // gives "0,33" without a tab, and 300 by 2 gives "150". In the last call the true fourth
    // argument leaves the cell blank although 3 by 1 could be shown.
    AppendRatio(1, text, true, false, 5, 0);
    EXPECT_EQ(text, QStringLiteral("A\t"));
    AppendRatio(2, text, false, false, 1, 3);
    EXPECT_EQ(text, QStringLiteral("A\t0,33"));
    AppendRatio(99, text, true, false, 300, 2);
    EXPECT_EQ(text, QStringLiteral("A\t0,33\t150"));
    AppendRatio(0, text, true, true, 3, 1);
    EXPECT_EQ(text, QStringLiteral("A\t0,33\t150\t"));

    EXPECT_EQ(RowShade(0), 5);
    EXPECT_EQ(RowShade(1), 0);
    EXPECT_EQ(RowShade(8), 5);
    // Kind 3 is the exception with 2; the other kinds tested give 1.
    EXPECT_EQ(OptionalColumnJustify(3), 2);
    for (int kind : {1, 2, 4})
        EXPECT_EQ(OptionalColumnJustify(kind), 1);
}

TEST(DravellReportValues, FieldValuesByKindAndTheAnimalLabel)
{
    MemDataSet animals;
    animals.addField(QStringLiteral("IDBONR"), FieldType::Integer);
    animals.addField(QStringLiteral("ANLAKT"), FieldType::Integer);
    animals.addField(QStringLiteral("KDUTSLAG"), FieldType::Boolean);
    animals.addField(QStringLiteral("KDAMKO"), FieldType::Boolean);
    animals.addField(QStringLiteral("DAKALV"), FieldType::Date);
    animals.addField(QStringLiteral("VIKGMJK"), FieldType::Float);
    animals.open();
    // QVariant parameters let a record be added with null values, as the second animal's calving
    // date is. Each record is posted before the next one is appended.
    const auto add = [&](int number, QVariant lactation, bool culled, bool nurse, QVariant calving, QVariant milk) {
        animals.append();
        animals.setValue(QStringLiteral("IDBONR"), number);
        animals.setValue(QStringLiteral("ANLAKT"), lactation);
        animals.setValue(QStringLiteral("KDUTSLAG"), culled);
        animals.setValue(QStringLiteral("KDAMKO"), nurse);
        animals.setValue(QStringLiteral("DAKALV"), calving);
        animals.setValue(QStringLiteral("VIKGMJK"), milk);
        animals.post();
    };
    // The first animal has every field filled and both flags set. The second has zeros, a null
    // date and no flags, to test what prints as blank.
    add(12, 3, true, true, QDate(2023, 11, 2), 31.25);
    add(7, 0, false, false, QVariant(), 0.0);

    // Starts from an empty text and asks for no tab, so the answer is exactly what the field adds.
    const auto value = [&](const char *field, int kind, int decimals = 1, bool showZero = false) {
        QString text;
        AppendFieldValue(animals.fieldByName(QString::fromLatin1(field)), text, kind, false, decimals, showZero);
        return text;
    };
    // Goes back to the first animal, since the dataset stands on the last one added.
    animals.first();
    EXPECT_EQ(value("KDUTSLAG", fvYes), QStringLiteral("Ja"));
    EXPECT_EQ(value("ANLAKT", fvHeiferKv), QStringLiteral("3"));
    EXPECT_EQ(value("DAKALV", fvShortDate), QStringLiteral("23-11-02"));
    EXPECT_EQ(value("DAKALV", fvDate), QStringLiteral("2023-11-02"));
    // 31.25 with one decimal rounds up to "31,3". The next check asks for 9 decimals and gets 4.
    EXPECT_EQ(value("VIKGMJK", fvPositive, 1), QStringLiteral("31,3"));
    EXPECT_EQ(value("VIKGMJK", fvNumber, 9), QStringLiteral("31,2500"));
    QString label = QStringLiteral("x");
    bool marked = false;
    AnimalLabel(animals, label, marked);
    // The label is appended after the "x". With both flags set, "A" and "*" come before the space
    // and the number, and marked becomes true.
    EXPECT_EQ(label, QStringLiteral("xA* 12"));
    EXPECT_TRUE(marked);

    animals.next();
    EXPECT_EQ(value("KDUTSLAG", fvYes), QString());
    // Lactation 0 prints as "kv" in this kind, whereas fvText leaves the same zero blank unless
    // showZero is set.
    EXPECT_EQ(value("ANLAKT", fvHeiferKv), QStringLiteral("kv"));
    EXPECT_EQ(value("DAKALV", fvShortDate), QString());
    EXPECT_EQ(value("VIKGMJK", fvPositive), QString());
    EXPECT_EQ(value("VIKGMJK", fvNumber), QString());
    EXPECT_EQ(value("VIKGMJK", fvNumber, 0, true), QStringLiteral("0"));
    EXPECT_EQ(value("ANLAKT", fvText), QString());
    EXPECT_EQ(value("ANLAKT", fvText, 0, true), QStringLiteral("0"));
    QString tabbed = QStringLiteral("a");
    AppendFieldValue(animals.fieldByName(QStringLiteral("IDBONR")), tabbed, fvText, true, 0, false);
    EXPECT_EQ(tabbed, QStringLiteral("a\t7"));
    // Cleared because AnimalLabel appends; marked is left as it is on purpose for the check below.
    label.clear();
    AnimalLabel(animals, label, marked);
    EXPECT_EQ(label, QStringLiteral(" 7"));
    // A mark found once stays for the page.
    EXPECT_TRUE(marked);
}

TEST(DravellReportDrawing, TitleLineAndCellsInTheirStyles)
{
    // The title takes its text from this description, so it must be set before printing.
    SetFileDescription(QStringLiteral("Dravell"));
    ReportCanvas canvas;
    canvas.setMargins(15, 10, 10, 10);
    // Runs during execute(), so the operations can be examined only after that call.
    canvas.onPrint = [&] {
        PrintReportTitle(canvas, 9);
        // The title itself is printed at size 12, but afterwards the font is left at the requested
        // size 9, still bold.
        EXPECT_EQ(canvas.font().size, 9);
        EXPECT_TRUE(canvas.font().style & ReportFontSpec::Bold);
        canvas.clearTabs();
        // The first cell has a fixed start at 15 and is 20 wide. NA places a cell right after the
        // one before it, so the others span 35 to 55 and 55 to 75.
        canvas.setTab(15, ReportAlign::Left, 20);
        canvas.setTab(ReportCanvas::NA, ReportAlign::Right, 20);
        canvas.setTab(ReportCanvas::NA, ReportAlign::Left, 20);
        // The first part prints where the line starts, each part after it in the next cell.
        const std::array<quint8, 4> styles{0, csBold, csItalic | csUnderline, csStrikeOut};
        // The leading tab makes the first part empty, so it draws nothing but still uses up style
        // 0. "12" therefore takes the second style, bold, and the other two parts follow in step.
        PrintTabbedLine(canvas, QStringLiteral("\t12\t3,5\tkv"), styles);
        PrintTabbedLine(canvas, QStringLiteral("13"), {});
    };
    canvas.execute();
    const QList<ReportOp> &ops = canvas.document().pages.first().ops;
    // One title, three filled cells and the "13" of the second line. Anything else must stop the
    // test before the list is indexed.
    ASSERT_EQ(ops.size(), 5);
    EXPECT_EQ(ops[0].text, QStringLiteral("Dravell"));
    EXPECT_EQ(ops[0].font.size, 12);
    EXPECT_EQ(ops[0].font.style, ReportFontSpec::Bold);
    EXPECT_DOUBLE_EQ(ops[0].x1, 15);
    EXPECT_EQ(ops[1].text, QStringLiteral("12"));
    EXPECT_EQ(ops[1].font.style, ReportFontSpec::Bold);
    EXPECT_DOUBLE_EQ(ops[1].x1, 15);
    EXPECT_EQ(ops[2].text, QStringLiteral("3,5"));
    EXPECT_EQ(ops[2].align, ReportAlign::Right);
    // A right-aligned cell is recorded by its right edge, 35 + 20 = 55. The left-aligned cell
    // after it starts at the same 55.
    EXPECT_DOUBLE_EQ(ops[2].x1, 55);
    EXPECT_EQ(ops[2].font.style, ReportFontSpec::Italic | ReportFontSpec::Underline);
    EXPECT_EQ(ops[3].font.style, ReportFontSpec::StrikeOut);
    EXPECT_DOUBLE_EQ(ops[3].x1, 55);
    // A part without a style byte is plain, and the next line starts lower.
    EXPECT_EQ(ops[4].font.style, 0);
    EXPECT_GT(ops[4].y1, ops[3].y1);
}

TEST(DravellReportDrawing, TheObservationListsWorkTable)
{
    MemDataSet table;
    // Creating the table also opens it, so records can be appended without a separate open().
    ASSERT_TRUE(CreateEventTable(table));
    EXPECT_EQ(table.fieldNames(),
              QStringList({"IDFODID", "PTSNR", "IDBONR", "ANLAKT", "ANTCYK", "FINS", "TROBRU", "DRUND", "NEDTR", "SINL",
                           "TILLV", "KALVN", "SENKALVN"}));
    EXPECT_EQ(table.fieldByName(QStringLiteral("SINL")).type(), FieldType::Date);
    EXPECT_TRUE(table.isActive());
    // Made again it starts empty.
    table.append();
    table.setValue(QStringLiteral("IDBONR"), 5);
    table.post();
    // Called while the table is open and holds a record, which is the case that a second run of
    // the list meets.
    ASSERT_TRUE(CreateEventTable(table));
    EXPECT_TRUE(table.isEmpty());
}
