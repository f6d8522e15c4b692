// The five reports of departed animals: which departures each lists by its reason's
// flags, the animal categories, the recipient of the latest journal entry of the animal
// itself, the group numbers and reasons as cells, the age, the herd of birth and the
// criteria line of "Samtliga utgångna", with a golden dump of one report.
#include "ReportsTestSupport.h"

#include "CodeListRoutines.h"
#include "PRepDef.h"
#include "Utrapp.h"

#include <QRegularExpression>

using namespace Flinta;

namespace {

// The ear numbers of the animals a report lists, in print order.
QList<int> listedAnimals(const ReportDocument &doc)
{
    static const QRegularExpression identity(QStringLiteral("^SE-123456-\\s*(\\d+)-"));
    QList<int> ears;
    for (const QString &text : DrawnTexts(doc))
        if (const QRegularExpressionMatch m = identity.match(text); m.hasMatch())
            ears << m.captured(1).toInt();
    return ears;
}

} // namespace

class DepartureReports : public FlintaReportsFixture {
protected:
    // A departed animal: reason code, departure and birth dates, calvings for a female.
    void departed(int ear, int sex, int reason, const char *departure, const char *birth = "2018-05-01",
                  int calvings = 0, const char *active = "U")
    {
        animal(ear, sex, birth, calvings, active, departure);
        exec(QStringLiteral("UPDATE yr_harst SET KDUTGH = ? WHERE IDONR = ?"), {reason, ear});
    }
    // A journal entry of an animal with its barn number, recipient herd and memos.
    void entry(double handling, int ear, int barn, int sex, const QVariant &recipientHerd, const QString &memo = {},
               const QString &transport = {}, int shown = 1)
    {
        exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRVISA, DAHAND, IDFOR, IDBES, IDONR, IDBONR,"
                            " KDKOEN, IDFAAR, IDBESML, BEMOTTLEV, BETRANSP, KDKATJ)"
                            " VALUES (?, '-', ?, '2023-06-01', 'SE', ?, ?, ?, ?, 20, ?, ?, ?, 'FÖRS')"),
             {handling, shown, Herd, ear, barn, sex, recipientHerd, memo, transport});
    }
    QList<int> listed(int report)
    {
        params.Group = 2;
        params.Report = report;
        switch (report) {
        case 1: return listedAnimals(draw<TSalLivRappForm>());
        case 2: return listedAnimals(draw<TDodaRappForm>());
        case 3: return listedAnimals(draw<TSlaktRappForm>());
        case 4: return listedAnimals(draw<TTURappForm>());
        default: return listedAnimals(draw<TUtRappForm>());
        }
    }
};

TEST_F(DepartureReports, EachReportListsTheDeparturesOfItsReasonFlags)
{
    departed(1, 2, 1, "2023-01-10"); // sold alive
    departed(2, 2, 2, "2023-01-11"); // sold for slaughter
    departed(3, 2, 3, "2023-01-12"); // died: neither flag
    departed(4, 2, 4, "2023-01-13"); // both flags: for slaughter, not alive
    departed(5, 2, 77, "2023-01-14"); // a code the list lacks: died
    departed(6, 2, 1, "2023-01-15", "2018-05-01", 0, "T"); // temporarily out
    animal(7, 2, "2019-01-01");       // present
    const struct {
        int report;
        QList<int> ears;
    } cases[] = {{0, {1, 2, 3, 4, 5}}, {1, {1}}, {2, {3, 5}}, {3, {2, 4}}, {4, {6}}};
    for (const auto &c : cases)
        EXPECT_EQ(listed(c.report), c.ears) << c.report;

    // The same rules as a table.
    EXPECT_TRUE(DepartureSelected(TDepartureKind::ForSlaughter, QStringLiteral("U"), true, true));
    EXPECT_FALSE(DepartureSelected(TDepartureKind::SoldAlive, QStringLiteral("U"), true, true));
    EXPECT_FALSE(DepartureSelected(TDepartureKind::Dead, QStringLiteral("T"), false, false));
    EXPECT_FALSE(DepartureSelected(TDepartureKind::TemporarilyOut, QStringLiteral("U"), false, false));
}

TEST_F(DepartureReports, AnimalCategoriesSelectCowsHeifersAndBulls)
{
    departed(1, 2, 3, "2023-01-10", "2018-05-01", 2); // cow
    departed(2, 2, 3, "2023-01-10", "2018-05-01", 0); // heifer
    departed(3, 1, 3, "2023-01-10");                  // bull
    exec(QStringLiteral("UPDATE yr_harst SET KVKALV = NULL WHERE IDONR = 2"));
    const struct {
        bool kor, kvigor, tjurar;
        QList<int> ears;
        const char *criteria;
    } cases[] = {
        {true, true, true, {1, 2, 3}, ""},
        {true, false, true, {1, 3}, "Kor, Tjurar"},
        {false, true, false, {2}, "Kvigor"},
        {false, false, true, {3}, "Tjurar"},
        {false, false, false, {}, ""},
    };
    for (const auto &c : cases) {
        params.Values.chbKor = c.kor;
        params.Values.chbKvigor = c.kvigor;
        params.Values.chbTjurar = c.tjurar;
        EXPECT_EQ(listed(0), c.ears) << c.criteria;
        EXPECT_EQ(DepartureCriteriaLine(DepartureMember(0), params.Values), QString::fromUtf8(c.criteria));
    }
}

TEST_F(DepartureReports, TheRecipientIsTheLatestShownEntryOfTheAnimalItself)
{
    departed(1, 2, 1, "2023-06-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDBONR = 5 WHERE IDONR = 1"));
    // The latest entry by handling number, though written first; an entry not shown does
    // not count.
    entry(30, 1, 5, 2, 222, QStringLiteral("Gården Ek\r\nVästra vägen 1"), QStringLiteral("Bil ABC123\nandra raden"));
    entry(10, 1, 5, 2, 111, QStringLiteral("Gamla gården"));
    entry(40, 1, 5, 2, 333, QStringLiteral("Ej visad"), QString(), 0);
    // The barn number used again by a later animal of the same sex, with a later entry.
    animal(2, 2, "2023-01-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDBONR = 5 WHERE IDONR = 2"));
    entry(50, 2, 5, 2, 999, QStringLiteral("Annan mottagare"));
    RappDef::SaveChoice(herd(), 2, 0, {9}, 11); // "Mottagare"

    const struct {
        const char *recipient;
        QList<int> ears;
    } cases[] = {{"", {1}},          {"222", {1}},       {"gården ek", {1}}, {"GÅRDEN EK", {1}},
                 {"999", {}},        {"111", {}},        {"333", {}},        {"Gården", {}},
                 {"ANNAN MOTTAGARE", {}}};
    for (const auto &c : cases) {
        params.Values.Edit1 = QString::fromUtf8(c.recipient);
        EXPECT_EQ(listed(0), c.ears) << c.recipient;
    }
    params.Values.Edit1.clear();
    params.Report = 0;
    EXPECT_TRUE(DrawnTexts(draw<TUtRappForm>()).contains(QStringLiteral("SE-222")));

    // "Tillfälligt ute": the first line of that entry's transport note.
    exec(QStringLiteral("UPDATE yr_harst SET KDAKTIV = 'T' WHERE IDONR = 1"));
    RappDef::SaveChoice(herd(), 2, 4, {7}, 11); // "Transportnotering"
    params.Report = 4;
    EXPECT_TRUE(DrawnTexts(draw<TTURappForm>()).contains(QStringLiteral("Bil ABC123")));

    EXPECT_TRUE(RecipientMatches(QStringLiteral("123"), 123.0, QString()));
    EXPECT_FALSE(RecipientMatches(QStringLiteral("12"), 123.0, QString()));
    EXPECT_TRUE(RecipientMatches(QStringLiteral("åsa"), QVariant(), QStringLiteral("x\nÅSA")));
}

TEST_F(DepartureReports, CellsOfTheChosenColumnsAndTheHerdOfBirth)
{
    departed(1, 2, 2, "2023-01-10", "2023-01-10", 1);
    exec(QStringLiteral("UPDATE yr_harst SET KDRASD1 = 1, KDRASD2 = 2, KDRASD2F = 2, KDUTGB1 = 11, BEDJUR = 'Rosa',"
                        " IDFORM = 'SE', IDBESM = 12, IDONRM = 7 WHERE IDONR = 1"));
    for (int group : {10, 20, 30, 40})
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                            " (?, 'SE', ?, 1, 2, 20)"),
             {group, Herd});
    // Ras, Identitet moder, Djurtyp, Biorsak 1, Ålder, Gruppnummer, Ras fader.
    RappDef::SaveChoice(herd(), 2, 0, {0, 3, 5, 6, 8, 20, 2}, 11);
    params.Report = 0;
    const QStringList texts = DrawnTexts(draw<TUtRappForm>());
    for (const char *cell : {"SRBxSLB", "SE-    12-   7-", "Ko", "Klövsjukdom med en myck", "0", "10,20,30..", "SLB",
                             "Slakt", "2023-01-10"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cell)) || texts.filter(QString::fromUtf8(cell)).size() > 0)
            << cell;
    EXPECT_FALSE(texts.contains(QStringLiteral("Klövsjukdom med en mycke")));

    // The herd of birth "012" is herd 12; the other reports leave it alone.
    departed(2, 2, 3, "2023-02-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDBES = 12 WHERE IDONR = 2"));
    params.Values.Edit11 = QStringLiteral("012");
    EXPECT_TRUE(DepartureCondition(DepartureMember(0), params.Values).Text().contains(QStringLiteral("IDBES = 12")));
    EXPECT_FALSE(DepartureCondition(DepartureMember(2), params.Values).Text().contains(QStringLiteral("IDBES")));
    params.Group = 2;
    params.Report = 0;
    const ReportDocument herd12 = draw<TUtRappForm>();
    EXPECT_EQ(DrawnTexts(herd12).filter(QRegularExpression(QStringLiteral("^SE-    12-   2"))).size(), 1);
    EXPECT_TRUE(listedAnimals(herd12).isEmpty());

    EXPECT_EQ(DepartureAgeText(QDate(2023, 1, 10), QDate(2023, 1, 10)), QStringLiteral("0"));
    EXPECT_EQ(DepartureAgeText(QVariant(), QDate(2023, 1, 10)), QString());
    EXPECT_EQ(DepartureAgeText(QDate(2023, 1, 10), QVariant()), QString());
    EXPECT_EQ(DepartureAgeText(QDate(2020, 1, 1), QDate(2021, 1, 1)), QStringLiteral("366"));
}

TEST_F(DepartureReports, SamtligaUtgangnaOnAPageWithItsCriteriaLine)
{
    departed(1, 2, 1, "2010-03-01", "2006-04-01", 3);
    departed(2, 2, 2, "2010-07-15", "2008-02-11", 0);
    departed(3, 1, 2, "2010-05-20", "2009-01-01");
    departed(4, 2, 3, "2011-01-02", "2007-01-01", 1);
    for (int ear : {1, 2})
        entry(ear, ear, ear, 2, 123, QStringLiteral("Mottagaren"));
    RappDef::SaveChoice(herd(), 2, 0, {0, 9, 8}, 11);
    params.Report = 0;
    params.Values.chbTjurar = false;
    params.Values.EditLow1 = QStringLiteral("2010-01-01");
    params.Values.EditHigh1 = QStringLiteral("2010-12-31");
    params.Values.Edit1 = QStringLiteral("123");
    params.Values.lbxSort = 2; // "Utgångsdatum": the latest first
    const QString criteria = DepartureCriteriaLine(DepartureMember(0), params.Values);
    EXPECT_EQ(criteria, QStringLiteral("Kor, Kvigor, Utgångna 2010-01-01 - 2010-12-31 till prod plats 123"));
    const ReportDocument doc = draw<TUtRappForm>();
    EXPECT_EQ(listedAnimals(doc), QList<int>({2, 1}));
    EXPECT_TRUE(DrawnTexts(doc).contains(criteria));
    ExpectDumpGolden(QStringLiteral("departures-all.txt"), doc.dump());

    // Without a departure range the recipient follows "Utgångna"; "Sålda till liv" names
    // it alone.
    params.Values.EditLow1.clear();
    params.Values.EditHigh1.clear();
    params.Values.chbKor = params.Values.chbKvigor = params.Values.chbTjurar = true;
    EXPECT_EQ(DepartureCriteriaLine(DepartureMember(0), params.Values), QStringLiteral("Utgångna till prod plats 123"));
    EXPECT_EQ(DepartureCriteriaLine(DepartureMember(1), params.Values), QStringLiteral("till prod plats 123"));
    params.Values.EditLow2 = QStringLiteral("2000-01-01");
    params.Values.EditHigh2.clear();
    params.Values.Edit11 = QStringLiteral("654321");
    EXPECT_EQ(DepartureCriteriaLine(DepartureMember(0), params.Values),
              QStringLiteral("Utgångna till prod plats 123, Födda 2000-01-01 -  i SE-654321"));
}
