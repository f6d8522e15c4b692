// "Sjukdomar" and "Sinläggningar": which events each lists (animal in the register,
// present animals and current drying offs), the criteria line, the orders, the disease
// texts, the note wrapped in the column that takes the rest of the line with its page
// break and shading, and golden dumps of both.
#include "ReportsTestSupport.h"

#include "Regsjuk.h"
#include "Sinrapp.h"
#include "Sjukrapp.h"

#include <QSet>

using namespace Flinta;

// Puts animals, diseases and drying offs in the herd, draws one of the two event reports and
// checks which events appear, in what order, on which page and at what height. Each event gets a
// note text of its own where its row must be found again, and drawnAmong() and pagesOf() look for
// that text in the drawn document. drawEvents() sets the group and report number, while the tests
// set limits and sort order in params.Values. Those values stay in force for later draws in the
// same test.
class EventReports : public FlintaReportsFixture {
protected:
    // No animal is created here, so a test can store an event for an ear number that the register
    // lacks.
    void disease(int ear, const char *date, const QVariant &code, const QString &note)
    {
        exec(QStringLiteral("INSERT INTO yr_sjuk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, SJUKDOM, ANT)"
                            " VALUES ('SE', ?, ?, 2, 20, ?, ?, ?, ?)"),
             {Herd, ear, ear, QString::fromLatin1(date), code, note});
    }
    void dryingOff(int ear, const char *date, const QString &note)
    {
        exec(QStringLiteral("INSERT INTO yr_sin (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, ANT)"
                            " VALUES ('SE', ?, ?, 2, 20, ?, ?, ?)"),
             {Herd, ear, ear, QString::fromLatin1(date), note});
    }
    // Updates the register only, so the animal must have been added first; otherwise no row
    // matches and nothing changes.
    void calved(int ear, const char *date)
    {
        exec(QStringLiteral("UPDATE yr_harst SET DASENKALVN = ? WHERE IDONR = ?"), {QString::fromLatin1(date), ear});
    }
    // The caller has to pair form and number: 2 goes with TSjukRappForm and 3 with TSinRappForm.
    template <typename Form>
    ReportDocument drawEvents(int report)
    {
        params.Group = 1;
        params.Report = report;
        return draw<Form>();
    }
    // The first page each note text stands on, by text.
    static QHash<QString, int> pagesOf(const ReportDocument &doc, const QStringList &texts)
    {
        // Pages count from 1, so the 0 that value() gives for a missing key means the text was not
        // drawn.
        QHash<QString, int> pages;
        for (int p = 0; p < int(doc.pages.size()); ++p)
            for (const ReportOp &op : doc.pages[p].ops)
                if (op.kind == ReportOp::Text && texts.contains(op.text) && !pages.contains(op.text))
                    pages.insert(op.text, p + 1);
        return pages;
    }
};

TEST_F(EventReports, CriteriaLineLeavesOutTheDefaultBarnNumbers)
{
    // Each case holds the event dates, the barn numbers, the drying-off choice, the report and the
    // expected line. Moving either end of 0 to 9999 prints both ends, as in "1 - 9999" and "0 -
    // 999", and a single date leaves the other side of its dash blank.
    const struct {
        const char *low1, *high1, *low2, *high2;
        // This choice adds its text only for report 3; the case that sets it with report 2 expects
        // an empty line.
        bool sin;
        int report;
        const char *line;
    } cases[] = {
        {"", "", "0", "9999", false, 2, ""},
        {"", "2024-03-20", "0", "9999", false, 2, "Händelsedatum  - 2024-03-20"},
        {"2024-01-01", "2024-03-20", "1", "9999", false, 2, "Händelsedatum 2024-01-01 - 2024-03-20, Löpnummer 1 - 9999"},
        {"", "", "0", "999", false, 2, "Löpnummer 0 - 999"},
        {"", "", "0", "9999", true, 2, ""},
        {"", "", "0", "9999", true, 3, "Endast aktuella sinkor"},
        {"2024-01-01", "", "0", "9999", true, 3, "Händelsedatum 2024-01-01 - , Endast aktuella sinkor"},
    };
    for (const auto &c : cases) {
        TPrintChoices choices;
        choices.EditLow1 = QString::fromLatin1(c.low1);
        choices.EditHigh1 = QString::fromLatin1(c.high1);
        choices.EditLow2 = QString::fromLatin1(c.low2);
        choices.EditHigh2 = QString::fromLatin1(c.high2);
        choices.chbSin = c.sin;
        // The expected lines hold Swedish letters and are read as UTF-8, whereas the limits are
        // plain ASCII, for which fromLatin1 is enough.
        EXPECT_EQ(EventCriteriaLine(EventReport(c.report), choices), QString::fromUtf8(c.line)) << c.line;
    }
    EXPECT_EQ(DiseaseText(73), QStringLiteral("Mastit"));
    EXPECT_EQ(DiseaseText(79), QStringLiteral("Övrig sjukdom/behandling"));
    // A code without a text and a null code both give one space, not an empty string.
    EXPECT_EQ(DiseaseText(80), QStringLiteral(" "));
    EXPECT_EQ(DiseaseText(QVariant()), QStringLiteral(" "));
}

TEST_F(EventReports, DryingOffsOfPresentAnimalsAndOnlyCurrentOnes)
{
    animal(1, 2, "2018-05-01", 2);
    dryingOff(1, "2023-01-10", QStringLiteral("Ko1")); // calved after it
    calved(1, "2023-03-01");
    animal(2, 2, "2018-05-01", 2);
    dryingOff(2, "2023-05-01", QStringLiteral("Ko2")); // dried off after her latest calving
    calved(2, "2023-03-01");
    animal(3, 2, "2020-05-01");
    dryingOff(3, "2023-02-01", QStringLiteral("Ko3")); // never calved
    animal(4, 2, "2018-05-01", 2, "U", "2023-06-01");
    dryingOff(4, "2023-02-02", QStringLiteral("Ko4")); // departed
    animal(5, 2, "2018-05-01", 2, "T");
    dryingOff(5, "2023-02-03", QStringLiteral("Ko5")); // temporarily out
    dryingOff(6, "2023-02-04", QStringLiteral("Ko6")); // not in the register
    animal(7, 2, "2018-05-01", 2);
    dryingOff(7, "2023-03-01", QStringLiteral("Ko7")); // calved the same day
    calved(7, "2023-03-01");
    // The notes double as row names, so the lists expected below show both selection and order.
    const QStringList cows{"Ko1", "Ko2", "Ko3", "Ko4", "Ko5", "Ko6", "Ko7"};
    params.Values.lbxSort = 0;
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    params.Values.chbSin = true;
    const ReportDocument current = drawEvents<TSinRappForm>(3);
    // Ko1 and Ko7 drop out because their calving is not earlier than the drying off. Ko4, Ko5 and
    // Ko6 are out whatever this choice says, as the second draw shows.
    EXPECT_EQ(drawnAmong(current, cows), QStringList({"Ko2", "Ko3"}));
    // Without the column "Senaste kalvning" at all.
    EXPECT_FALSE(DrawnTexts(current).contains(QStringLiteral("kalvning")));

    // Turning the choice off brings back Ko1 and Ko7 only; departed, temporarily absent and
    // unregistered animals still do not appear.
    params.Values.chbSin = false;
    const ReportDocument all = drawEvents<TSinRappForm>(3);
    EXPECT_EQ(drawnAmong(all, cows), QStringList({"Ko1", "Ko2", "Ko3", "Ko7"}));
    // The latest calving shows only where it came after the drying off.
    const QStringList texts = DrawnTexts(all);
    // Ko2 also calved on 2023-03-01, but before her drying off in May, so her cell adds no third
    // occurrence.
    EXPECT_EQ(texts.count(QStringLiteral("2023-03-01")), 2); // Ko1's calving and Ko7's own date
    // Texts come in drawing order, so a row can be read as a run: date, latest calving, note.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("2023-01-10")), 3),
              QStringList({"2023-01-10", "2023-03-01", "Ko1"}));
    // The blank calving cell draws no text, which is why the note follows straight after the date.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("2023-05-01")), 2), QStringList({"2023-05-01", "Ko2"}));
    ExpectDumpGolden(QStringLiteral("sinlaggningar.txt"), all.dump());

    // An invalid QDate stands for an animal that never calved, and her drying off counts as
    // current.
    EXPECT_TRUE(DryingOffCurrent(QDate(2023, 1, 10), QDate()));
    // The comparison is strict: a calving on the very day of the drying off already ends it.
    EXPECT_FALSE(DryingOffCurrent(QDate(2023, 1, 10), QDate(2023, 1, 10)));
}

TEST_F(EventReports, DiseasesOfDepartedAnimalsNewestFirst)
{
    animal(1, 2, "2018-05-01", 2);
    disease(1, "2023-01-10", 73, QStringLiteral("Sjuk1"));
    animal(2, 2, "2018-05-01", 2, "U", "2023-06-01");
    disease(2, "2023-02-10", 75, QStringLiteral("Sjuk2"));
    disease(3, "2023-03-10", 71, QStringLiteral("Sjuk3")); // not in the register
    // Code 80 has no disease text, yet the event must still be listed.
    disease(1, "2023-04-10", 80, QStringLiteral("Sjuk4"));
    const QStringList notes{"Sjuk1", "Sjuk2", "Sjuk3", "Sjuk4"};
    // Sort 1 orders by event date with the latest first, as the April, February, January sequence
    // below shows.
    params.Values.lbxSort = 1;
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    const ReportDocument doc = drawEvents<TSjukRappForm>(2);
    // Sjuk3 is missing because animal 3 is not in the register. Departed animal 2 stays, unlike in
    // the drying-off report.
    EXPECT_EQ(drawnAmong(doc, notes), QStringList({"Sjuk4", "Sjuk2", "Sjuk1"}));
    const QStringList texts = DrawnTexts(doc);
    // This text can only come from code 75 of Sjuk2: 73 is "Mastit", 80 has no text, and Sjuk3 is
    // not drawn.
    EXPECT_TRUE(texts.contains(QStringLiteral("Klövsjukdom")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Sorterat på händelsedatum")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Löpnummer 0 - 9999")));
    ExpectDumpGolden(QStringLiteral("sjukdomar.txt"), doc.dump());

    // Barn numbers and period select; the groups too.
    params.Values.lbxSort = 0;
    // Barn number 2 and up leaves out animal 1, and animal 3 has no register row, so only Sjuk2
    // remains.
    params.Values.EditLow2 = QStringLiteral("2");
    params.Values.EditLow1 = QStringLiteral("2023-01-01");
    params.Values.EditHigh1 = QStringLiteral("2023-03-31");
    EXPECT_EQ(drawnAmong(drawEvents<TSjukRappForm>(2), notes), QStringList({"Sjuk2"}));
    // The barn numbers open up again but the period still ends on 2023-03-31, which is what keeps
    // out Sjuk4 of April.
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.chbGrupper = true;
    params.Values.uteGrp = QStringList{"Mastit"};
    // The key repeats the country, herd, ear number, sex and year of animal 1, making her the only
    // member. The name in uteGrp is what the heading prints.
    params.Members = {GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("20"))};
    const ReportDocument grouped = drawEvents<TSjukRappForm>(2);
    EXPECT_EQ(drawnAmong(grouped, notes), QStringList({"Sjuk1"}));
    EXPECT_TRUE(DrawnTexts(grouped).contains(QStringLiteral("Grupp: Mastit, sorterat på löpnummer")));
}

TEST_F(EventReports, NoteWrapsInTheRestOfTheLineAndKeepsTogether)
{
    // How many one-line rows the first page holds.
    for (int ear = 1; ear <= 90; ++ear) {
        animal(ear, 2, "2018-05-01", 2);
        disease(ear, "2023-01-10", 73, QStringLiteral("N%1").arg(ear));
    }
    params.Values.lbxSort = 0;
    QStringList all;
    for (int ear = 1; ear <= 90; ++ear)
        all << QStringLiteral("N%1").arg(ear);
    // Measured from a real draw rather than fixed, so the page-break checks below follow the
    // layout if the row height changes.
    int firstPage = 0;
    {
        const ReportDocument doc = drawEvents<TSjukRappForm>(2);
        // With a single page, the count would give the number of animals instead of the page's
        // capacity.
        ASSERT_GE(doc.pages.size(), 2u);
        const QHash<QString, int> pages = pagesOf(doc, all);
        for (const QString &note : all)
            firstPage += pages.value(note) == 1 ? 1 : 0;
        // The headings stand on every page.
        int headings = 0;
        for (const QString &text : DrawnTexts(doc))
            headings += text == QStringLiteral("Anteckningar") ? 1 : 0;
        EXPECT_EQ(headings, int(doc.pages.size()));
    }
    // Two lines left before a note of three lines: it starts the next page; a note of two
    // lines still fits.
    exec(QStringLiteral("DELETE FROM yr_sjuk WHERE IDBONR > ?"), {firstPage - 1});
    // Say the page holds 40 rows. Animals 1 to 39 remain, 38 of them take a line each, and the
    // last one finds two lines free for its three.
    exec(QStringLiteral("UPDATE yr_sjuk SET ANT = ? WHERE IDBONR = ?"),
         {QStringLiteral("Rad1\nRad2\nRad3"), firstPage - 1});
    // An empty note must still take a full line. If it took none, three lines would be free and
    // the long note would stay on page 1.
    exec(QStringLiteral("UPDATE yr_sjuk SET ANT = '' WHERE IDBONR = 1"));
    QHash<QString, int> pages = pagesOf(drawEvents<TSjukRappForm>(2), {"Rad1", "Rad3", QStringLiteral("N%1").arg(firstPage - 2)});
    EXPECT_EQ(pages.value(QStringLiteral("N%1").arg(firstPage - 2)), 1);
    // The first and the last line are both on page 2, so the note moved as a whole instead of
    // being split.
    EXPECT_EQ(pages.value(QStringLiteral("Rad1")), 2);
    EXPECT_EQ(pages.value(QStringLiteral("Rad3")), 2);
    // Two lines fill the two that are free exactly, which is the limit case that must not break.
    exec(QStringLiteral("UPDATE yr_sjuk SET ANT = ? WHERE IDBONR = ?"), {QStringLiteral("Rad1\nRad2"), firstPage - 1});
    pages = pagesOf(drawEvents<TSjukRappForm>(2), {"Rad1", "Rad2"});
    EXPECT_EQ(pages.value(QStringLiteral("Rad1")), 1);
    EXPECT_EQ(pages.value(QStringLiteral("Rad2")), 1);
}

TEST_F(EventReports, ShadingAlternatesByRowWhateverItsNoteLines)
{
    for (int ear = 1; ear <= 3; ++ear)
        animal(ear, 2, "2018-05-01", 2);
    disease(1, "2023-01-10", 73, QStringLiteral("Ett"));
    // A long note wraps within its column: several lines, each under the row's tabs.
    disease(2, "2023-01-11", 74, QString(QStringLiteral("ord ")).repeated(60).trimmed());
    disease(3, "2023-01-12", 75, QStringLiteral("Tre"));
    params.Values.lbxSort = 0;
    params.Values.DBCheckSkugg = true;
    int noteTab = 0;
    QList<ReportTab> tabs;
    params.Group = 1;
    params.Report = 2;
    // The callback gives access to the form and canvas of this draw; the values are copied out for
    // the checks that follow.
    const ReportDocument doc = draw<TSjukRappForm>([&](const TSjukRappForm &form, const ReportCanvas &canvas) {
        noteTab = form.NoteTab();
        tabs = canvas.tabs();
    });
    // NoteTab() counts from 1, so tab 4 is tabs[3], the last of the row.
    ASSERT_EQ(noteTab, 4);
    ASSERT_EQ(tabs.size(), 4);
    // The note column ends twice the column-width factor inside the printable edge.
    EXPECT_NEAR(tabs[3].left + tabs[3].width, 210 - DefaultPrinterPage(false).unprintableRight - 2, 1e-6);
    QList<double> wordLines, shaded;
    double first = 0, third = 0;
    for (const ReportOp &op : doc.pages.front().ops) {
        if (op.kind == ReportOp::Text && op.text.startsWith(QStringLiteral("ord")))
            wordLines << op.y1;
        if (op.kind == ReportOp::Text && op.text == QStringLiteral("Ett"))
            first = op.y1;
        if (op.kind == ReportOp::Text && op.text == QStringLiteral("Tre"))
            third = op.y1;
        // Rectangles on the same line share their lower edge, so collecting distinct y2 values
        // counts shaded lines, not cells.
        if (op.kind == ReportOp::Rect && op.brush.isValid() && !shaded.contains(op.y2))
            shaded << op.y2;
    }
    // Without a wrapped note, wordLines[1] below would not exist and there would be no line height
    // to measure.
    ASSERT_GE(wordLines.size(), 2);
    // Only the second row is shaded, on each of its lines; the rows follow without gaps.
    EXPECT_EQ(shaded.size(), wordLines.size());
    // The distance between two wrapped lines is the line height. The rows before and after the
    // long note must lie exactly one step away, so a row is as tall as its number of lines.
    const double step = wordLines[1] - wordLines[0];
    EXPECT_NEAR(wordLines.front() - first, step, 1e-6);
    EXPECT_NEAR(third - wordLines.back(), step, 1e-6);
}
