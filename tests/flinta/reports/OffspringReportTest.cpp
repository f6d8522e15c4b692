// "Kor med avkommor": the fixed cells of a calving (a stillborn calf and an unknown sex),
// the chosen calf columns (the sire's identity and name through the bulls and the
// register, calf use, biological mother, weights and growth), the criteria and sort
// lines, the orders, the group test by the mother, and a golden dump.
#include "ReportsTestSupport.h"

#include "Avkrap.h"
#include "CodeListRoutines.h"
#include "PRepDef.h"

#include <QRegularExpression>

using namespace Flinta;

// Builds calvings, register rows and weighings in the herd database, draws the offspring report
// and compares the cells of single body lines. calving() alone is enough for a line with its fixed
// cells; calf() and weighing() add what the chosen columns read. The three belong together by the
// calf's number, the herd and the year 23, so a test has to pass the same number and sex to each.
// choose() stores the columns and must come before drawOffspring().
class OffspringReport : public FlintaReportsFixture {
protected:
    // Filled by position. Sex 1 prints "Tjur", 2 "Kviga" and 3 "?". The defaults describe a live
    // calf with code 1 for both use and ease.
    struct Calving {
        int mother;
        const char *date;
        int calf;
        int sex;
        int stillborn = 0;
        int use = 1;
        int ease = 1;
    };
    // The mother's number is both her barn number and her ear number, with birth year 18.
    // stillborn is stored in KDID, ease in KDFLOSS and use in KDKANV; the values list ease before
    // use, the reverse of the struct.
    void calving(const Calving &c)
    {
        exec(QStringLiteral("INSERT INTO yr_kalvning (IDBONRM, DAKALVN, IDKALVNR, IDKOERA, KDKOEN, IDFORM, IDBESM, IDONRM,"
                            " IDFAARM, KDFLOSS, KDKANV, IDFAAR, KDID) VALUES (?, ?, 1, ?, ?, 'SE', ?, ?, 18, ?, ?, 23, ?)"),
             {c.mother, QString::fromLatin1(c.date), c.calf, c.sex, QString::number(Herd), QString::number(c.mother),
              c.ease, c.use, c.stillborn});
    }
    // The calf's register row with its sire's fields.
    void calf(int number, int sex, const QVariantMap &fields = {})
    {
        // The register names ear 7 as mother whatever calving() says. That is how the biological
        // mother's column can be told from the cow that calved: calf 41 has cow 1 on its line and
        // mother 7 in that column.
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, IDFORM, IDBESM,"
                            " IDONRM, IDFAARM, KDETAMKO) VALUES ('SE', ?, ?, ?, 23, ?, 'A', 'SE', ?, 7, 18, 'E')"),
             {Herd, number, sex, number, Herd});
        // A column name cannot be bound as a value, so it is put into the SQL text. The row must
        // already exist, and year 23 keeps other animals with the same ear number untouched.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            exec(QStringLiteral("UPDATE yr_harst SET %1 = ? WHERE IDONR = ? AND IDFAAR = 23").arg(it.key()),
                 {it.value(), number});
    }
    // The occasion is a code: "F" is read as the birth weight, "200" as the 200-day weight and "2"
    // as the weaning weight.
    void weighing(int calfNumber, int sex, const char *occasion, const char *date, int kg)
    {
        exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND, KDTILLF, VIVAGN)"
                            " VALUES ('SE', ?, ?, ?, 23, ?, 15, ?, ?)"),
             {Herd, calfNumber, sex, QString::fromLatin1(date), QString::fromLatin1(occasion), kg});
    }
    // Group 1 and report 1 are the pair that drawOffspring() sets; the choice is stored under
    // them.
    void choose(const QList<int> &columns) { RappDef::SaveChoice(herd(), 1, 1, columns, 13); }
    ReportDocument drawOffspring()
    {
        params.Group = 1;
        params.Report = 1;
        return draw<TAvkRappForm>();
    }
    // The texts of the body line that holds `first` as its first cell, in order.
    static QStringList lineOf(const ReportDocument &doc, const QString &date)
    {
        const ReportOp *anchor = FindTextOp(doc, date);
        // Stays empty when the date was not drawn, so the comparison fails with a readable
        // difference instead of a crash.
        QStringList texts;
        if (!anchor)
            return texts;
        // Cells of a line share their y1 exactly. Pages are not told apart, so the report should
        // fit on one page. Style 0 leaves out text in other styles, and an empty cell adds no
        // entry, so later cells move forward in the list.
        for (const ReportPage &page : doc.pages)
            for (const ReportOp &op : page.ops)
                if (op.kind == ReportOp::Text && op.y1 == anchor->y1 && op.font.style == 0)
                    texts << op.text;
        return texts;
    }
};

// Calf 31 has a register row and a birth weight of 38 kg, yet none of its chosen columns is filled
// because it is stillborn: "X" is printed and its number left out.
TEST_F(OffspringReport, FixedCellsAndEmptyCalfColumnsOfAStillbornCalf)
{
    calving({5, "2023-02-01", 31, 2, 1});
    calf(31, 2);
    weighing(31, 2, "F", "2023-02-01", 38);
    calving({6, "2023-02-02", 32, 3});
    calving({7, "2023-02-03", 33, 1});
    choose({0, 1, 6, 7, 8});
    const ReportDocument doc = drawOffspring();
    EXPECT_EQ(lineOf(doc, QStringLiteral("2023-02-01")), QStringList({"5", "2023-02-01", "Kviga", "X"}));
    EXPECT_EQ(lineOf(doc, QStringLiteral("2023-02-02")), QStringList({"6", "2023-02-02", "32", "?"}));
    // A calf that is not in the register: fixed cells only.
    EXPECT_EQ(lineOf(doc, QStringLiteral("2023-02-03")), QStringList({"7", "2023-02-03", "33", "Tjur"}));

    // Prepare() is called directly, without drawing, because only the status text for output to a
    // file is wanted.
    TAvkRappForm form(params);
    form.UseFiler = true;
    ReportCanvas canvas;
    form.Prepare(canvas);
    EXPECT_EQ(canvas.statusFormat(), QStringLiteral("Skriver sida %p"));
}

// Each calf finds its sire by another route: 41 by centre and code number in the bull table, 42 by
// its own name of the sire, 43 by breed and herd-book number, 44 by the sire's identity in the
// register.
TEST_F(OffspringReport, SireWeightsAndGrowthOfTheChosenColumns)
{
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDFOR, IDBES, IDONR, BEDJUR, IDTJC, IDKODNR, KDRASD2, IDSTAM)"
                         " VALUES (1, 'SE', 11111, 1, 'Bertilsson', 10, 20, NULL, NULL),"
                         " (2, 'SE', 22222, 2, 'Stamtjur', NULL, NULL, 2, 555),"
                         " (3, 'SE', 33333, 3, '', 10, 22, NULL, NULL)"));
    calving({1, "2008-03-01", 41, 1});
    calf(41, 1, {{"IDTJC", 10}, {"IDKODNR", 20}});
    weighing(41, 1, "F", "2008-03-01", 40);
    weighing(41, 1, "200", "2008-09-17", 240);
    weighing(41, 1, "2", "2008-06-09", 140);
    calving({2, "2008-03-02", 42, 2, 0, 2, 3});
    calf(42, 2, {{"IDTJC", 10}, {"IDKODNR", 22}, {"BETJURNAMN", "Kallekula"}});
    calving({3, "2008-03-03", 43, 1});
    // The second breed, 2, and number 555 match the bull "Stamtjur"; both breeds appear in the
    // identity "SRBxSLB-555".
    calf(43, 1, {{"IDSTAMF", 555}, {"KDRASD1F", 1}, {"KDRASD2F", 2}});
    calving({4, "2008-03-04", 44, 2});
    calf(44, 2, {{"IDFORF", "SE"}, {"IDBESF", 98765}, {"IDONRF", 12}, {"IDFAARF", 15}});
    exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, BEDJUR)"
                         " VALUES ('SE', 98765, 12, 1, 15, 900, 'U', 'Farsan')"));
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_kalvanv (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE)"
                                            " VALUES (1, 'Rekrytering', 'REK', 1, 1)"));
    SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDKASTNING,"
                                            " KDTIDIGKLV) VALUES (1, 'Normal', 'NOR', 1, 0, 0)"));
    // These eleven columns give the eleven cells after the four fixed ones, in this order and not
    // in id order.
    choose({0, 5, 1, 2, 8, 9, 10, 11, 12, 7, 6});
    params.Values.EditLow1 = QStringLiteral("2008-01-01");
    params.Values.EditHigh1 = QStringLiteral("2008-12-31");
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    const ReportDocument doc = drawOffspring();
    const QSqlDatabase common = globals->Db().CommonConnection();
    // The expected list below has its empty texts filtered out, so an empty code text would vanish
    // from both sides unnoticed.
    ASSERT_FALSE(KalvAnvText(common, 1).isEmpty());
    // 200 kg over 200 days: 1000 g a day; to weaning 100 kg over 100 days.
    EXPECT_EQ(lineOf(doc, QStringLiteral("2008-03-01")),
              QStringList({"1", "2008-03-01", "41", "Tjur", "10-20-Bertils", "Bertils", KalvAnvText(common, 1),
                           FlossText(common, 1), "40", "240", "140", "1000", "1000",
                           "SE-123456-   7" + SeCheckDigitText("SE", QString::number(Herd), "7", "18", "2", true), "E"})
                  .filter(QRegularExpression(QStringLiteral(".+"))));
    // A bull without a name is not found: the calf's own name of its sire.
    const QStringList second = lineOf(doc, QStringLiteral("2008-03-02"));
    // Inside the identity the name is cut to seven letters, "Kalleku", while the name column has
    // all of "Kallekula".
    EXPECT_EQ(second.mid(4, 2), QStringList({"10-22-Kalleku", "Kallekula"}));
    EXPECT_EQ(lineOf(doc, QStringLiteral("2008-03-03")).mid(4, 2), QStringList({"SRBxSLB-555", "Stamtjur"}));
    // The herd number is padded to six places and the sire's ear number is not padded, unlike the
    // mother's "   7" above.
    EXPECT_EQ(lineOf(doc, QStringLiteral("2008-03-04")).mid(4, 2),
              QStringList({"SE- 98765-12" + SeCheckDigitText("SE", "98765", "12", "15", "1", true), "Farsan"}));
    EXPECT_TRUE(DrawnTexts(doc).contains(QStringLiteral("Kalvningsdatum 2008-01-01 - 2008-12-31")));
    ExpectDumpGolden(QStringLiteral("kor-med-avkommor.txt"), doc.dump());

    // (240 - 40) kg over 200 days is 1000 g a day. No days between the weighings, or no valid
    // date, gives an empty text, and 1 kg over 3 days gives 333.
    EXPECT_EQ(CalfGrowthText(QDate(2008, 3, 1), 40, QDate(2008, 9, 17), 240), QStringLiteral("1000"));
    EXPECT_EQ(CalfGrowthText(QDate(2008, 3, 1), 40, QDate(2008, 3, 1), 240), QString());
    EXPECT_EQ(CalfGrowthText(QDate(), 40, QDate(2008, 9, 17), 240), QString());
    EXPECT_EQ(CalfGrowthText(QDate(2008, 3, 1), 40, QDate(2008, 3, 4), 41), QStringLiteral("333"));
}

TEST_F(OffspringReport, CriteriaSortsAndGroups)
{
    const struct {
        // The full range 0 - 9999 is left out, but 1 - 9999 is written. An open from-date leaves
        // its place empty, hence the two blanks in "Kalvningsdatum  - ".
        const char *low1, *high1, *low2, *high2, *line;
    } lines[] = {
        {"2008-01-01", "2024-03-20", "0", "9999", "Kalvningsdatum 2008-01-01 - 2024-03-20"},
        {"", "", "0", "9999", ""},
        {"", "", "1", "9999", "Löpnummer 1 - 9999"},
        {"", "2024-03-20", "1", "50", "Kalvningsdatum  - 2024-03-20, Löpnummer 1 - 50"},
    };
    for (const auto &l : lines) {
        TPrintChoices choices;
        choices.EditLow1 = QString::fromLatin1(l.low1);
        choices.EditHigh1 = QString::fromLatin1(l.high1);
        choices.EditLow2 = QString::fromLatin1(l.low2);
        choices.EditHigh2 = QString::fromLatin1(l.high2);
        EXPECT_EQ(OffspringCriteriaLine(choices), QString::fromUtf8(l.line)) << l.line;
    }

    // Mother, date and calf numbers run differently, so each sort gives an order of its own.
    calving({3, "2023-01-01", 60, 2});
    calving({1, "2023-01-02", 62, 1});
    calving({2, "2023-01-03", 61, 1});
    calving({4, "2023-01-04", 59, 2});
    const QStringList calves{"59", "60", "61", "62"};
    // By sex: bull calves 61 and 62 before heifer calves 59 and 60.
    params.Values.lbxSort = 2;
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    const ReportDocument bySex = drawOffspring();
    EXPECT_EQ(drawnAmong(bySex, calves), QStringList({"61", "62", "59", "60"}));
    // Neither the default barn numbers nor empty dates make a criteria line.
    EXPECT_EQ(DrawnTexts(bySex).indexOf(QStringLiteral("Sorterat på kön")) - DrawnTexts(bySex).indexOf(QStringLiteral("Kor med avkommor")), 1);
    // By calving date with the latest first, from 4 January back to 1 January.
    params.Values.lbxSort = 1;
    EXPECT_EQ(drawnAmong(drawOffspring(), calves), QStringList({"59", "61", "62", "60"}));
    // By the mother's barn number, 1 to 4.
    params.Values.lbxSort = 0;
    EXPECT_EQ(drawnAmong(drawOffspring(), calves), QStringList({"62", "61", "60", "59"}));

    // uteGrp only supplies the names for the heading; which calvings are drawn is decided by
    // Members.
    params.Values.chbGrupper = true;
    params.Values.uteGrp = QStringList{"Kvigor", "Kor"};
    // The key is country, herd, ear, sex, year. Cow 2 matches and brings calf 61. The key for ear
    // 4 has sex 1, so cow 4 does not match and calf 59 stays out.
    params.Members = {GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("2"), QStringLiteral("2"),
                                     QStringLiteral("18")),
                      GroupMemberKey(QStringLiteral("SE"), QString::number(Herd), QStringLiteral("4"), QStringLiteral("1"),
                                     QStringLiteral("18"))};
    const ReportDocument grouped = drawOffspring();
    EXPECT_EQ(drawnAmong(grouped, calves), QStringList({"61"}));
    EXPECT_TRUE(DrawnTexts(grouped).contains(QStringLiteral("Grupp: Kvigor, Kor, sorterat på löpnummer")));
}
