// The current animal inventory: who is in it on a day (arrivals, departures, stays out and
// back, removed journal rows), the cells of the chosen columns, the page head's texts,
// the filter, skips and counts, golden dumps of a two-page inventory, and the status
// window through a stand-in for the print central.
#include "AnalysisTestSupport.h"

#include "AKRapp.h"
#include "DataSetQuery.h"
#include "PRepDef.h"
#include "ReportCanvas.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using namespace Flinta;

namespace {

// The print central as the report sees it.
class TestPrintCentral : public TAKRappSource {
public:
    int GetSelGroup() const override { return 1; }
    int GetSelReport() const override { return 0; }
    bool DBCheckLigg() const override { return Landscape; }
    int GetSelFontSize() const override { return FontSize; }
    bool InGruppdjurTable(const QString &idfor, const QString &idbes, const QString &idonr, const QString &idfaar,
                          const QString &kdkoen) const override
    {
        return Members.contains(idfor + idbes + QLatin1Char('-') + idonr + kdkoen + idfaar);
    }
    TAKRappChoices Choices() const override { return Choices_; }

    TAKRappChoices Choices_;
    int FontSize = 10;
    bool Landscape = false;
    QSet<QString> Members; // "SE123456-" ear number, sex and birth year
};

} // namespace

class FlintaInventory : public FlintaAnalysisFixture {
protected:
    void SetUp() override
    {
        FlintaAnalysisFixture::SetUp();
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES"
                                                " (1, 'Svensk röd', 'SRB'), (2, 'Holstein', 'SLB')"));
        // The breed texts come from the data module's breeds.
        data.reset();
        data = std::make_unique<TDataModule1>(*suite.db, *globals);
        central.Choices_.HerdName = QStringLiteral("Testgården");
        central.Choices_.HerdNumber = QString::number(Herd);
    }

    // The ear numbers in the inventory of a day.
    QStringList inventory(const char *day)
    {
        QueryDataSet query;
        OpenInventory(query, herd(), D(day));
        QStringList ears;
        for (query.first(); !query.eof(); query.next())
            ears << query.value("IDONR").toString();
        return ears;
    }

    void removeLastJournalRow() { exec(QStringLiteral("UPDATE yr_journal SET IDNRVISA = 0 WHERE IDNRHAND = ?"), {m_handling}); }

    void chooseColumns(const QList<int> &ids) { RappDef::SaveChoice(herd(), 1, 0, ids, 18); }

    // Draws the report into memory.
    ReportDocument draw(TAKRappCounts *counts = nullptr)
    {
        ReportCanvas canvas;
        TAKRappInput input;
        input.Source = &central;
        input.Herd = herd();
        input.Today = QDate(2024, 7, 1);
        auto run = PrepareAKRapp(canvas, input);
        EXPECT_TRUE(canvas.execute());
        if (counts)
            *counts = AKRappCounts(*run);
        return canvas.document();
    }

    // The cells of the chosen animal columns of one animal on a day.
    QStringList cells(int ear, const QList<int> &columns, const char *day, bool dateGiven = true)
    {
        QueryDataSet query;
        OpenInventory(query, herd(), D(day));
        EXPECT_TRUE(query.locate("IDONR", ear)) << ear;
        TAKRappContext context;
        context.Date = dateGiven ? D(day) : QDate::currentDate();
        context.DateGiven = dateGiven;
        LoadAKRappContext(context, herd());
        QStringList out;
        for (int column : columns)
            out << AKRappAnimalCell(query, column, context);
        return out;
    }

    TestPrintCentral central;
};

TEST_F(FlintaInventory, WhoIsInTheInventoryOfADay)
{
    // Bought on 2024-03-01, sold on 2024-06-01.
    animal(1, 2, "2020-01-01", 2);
    journal(1, 2, "+", "INK", "2024-03-01");
    journal(1, 2, "-", "SLA", "2024-06-01");
    // Born here, out for a while ("T-U") and back ("T-I"): present throughout, its stay
    // keeps the date of birth.
    animal(2, 2, "2023-01-01");
    journal(2, 2, "+", "FÖD", "2023-01-01");
    journal(2, 2, "-", "T-U", "2024-02-01");
    journal(2, 2, "+", "T-I", "2024-03-01");
    // A departure removed from the journal does not end the stay; a removed arrival does
    // not start one.
    animal(3, 1, "2023-05-01");
    journal(3, 1, "+", "FÖD", "2023-05-01");
    journal(3, 1, "-", "SLA", "2024-02-01");
    removeLastJournalRow();
    animal(4, 1, "2023-05-01");
    journal(4, 1, "+", "INK", "2024-01-10");
    removeLastJournalRow();
    // Sold, then back as a return: the return is no new arrival.
    animal(5, 2, "2022-01-01");
    journal(5, 2, "+", "FÖD", "2022-01-01");
    journal(5, 2, "-", "FÖRS", "2024-01-15");
    journal(5, 2, "+", "RET", "2024-01-20");

    EXPECT_EQ(inventory("2024-02-29"), QStringList({"2", "3"}));
    EXPECT_EQ(inventory("2024-03-01"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(inventory("2024-05-31"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(inventory("2024-06-01"), QStringList({"2", "3"}));
    EXPECT_EQ(inventory("2024-01-10"), QStringList({"2", "3", "5"}));
    EXPECT_EQ(cells(2, {2, 10}, "2024-02-15"), QStringList({"2023-01-01", "411"}));
}

TEST_F(FlintaInventory, TheCellsOfTheAnimalColumns)
{
    born(1, 2, "2020-02-01", 99);
    exec(QStringLiteral("UPDATE yr_harst SET IDTJC = 10, IDKODNR = 501, BETJURNAMN = 'Egen namnet',"
                        " IDFORM = 'DK', IDBESM = 5555, IDONRM = 7, IDFAARM = 18, KDRASD1 = 1, KDRASD2 = 2,"
                        " DAHORNST = '2021-01-01', KDHORNST = 'K', BEDJUR = 'Rosa', KDAKTIV = 'T' WHERE IDONR = 1"));
    exec(QStringLiteral("INSERT INTO yr_tjur (ID, IDTJC, IDKODNR, BEDJUR) VALUES (1, 10, 501, 'Stjärnfall')"));
    born(2, 2, "2024-01-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDTJC = 11, IDKODNR = 7, BETJURNAMN = 'Egennamn', IDFORM = 'SE',"
                        " IDBESM = 123456, IDONRM = 12, IDFAARM = 20, KDRASD2 = 2, KDHORNST = 'K' WHERE IDONR = 2"));
    born(3, 1, "2023-03-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDSTAMF = 4711, KDRASD1F = 1, KDRASD2F = 9, KDRASD1 = 1 WHERE IDONR = 3"));
    born(4, 1, "2023-03-01");
    exec(QStringLiteral("UPDATE yr_harst SET IDSTAMF = 0, IDFORF = 'SE', IDBESF = 123456, IDONRF = 12, IDFAARF = 19"
                        " WHERE IDONR = 4"));
    for (int group : {1, 12, 123, 4})
        exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                            " (?, 'SE', ?, 3, 1, 20)"),
             {group, Herd});
    exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                        " (7, 'SE', ?, 4, 1, 20)"),
         {Herd});

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(cells(1, all, "2024-03-01"),
              QStringList({"SE-123456-   1-3", "X", "2020-02-01", "", "Okänt", "10-501-Stjärnf", "", "DK-  5555-   7",
                           "", "1490", "1491", "Rosa", "", "SRBxSLB", "", "K", "", "4/01/00"}));
    // Born on the inventory date: no age; without a given date the age counts to today.
    EXPECT_EQ(cells(2, {4, 5, 7, 9, 13, 15, 17}, "2024-01-01"),
              QStringList({"0", "11-7-Egennam", "SE-123456-  12-6", "", "SLB", "", ""}));
    EXPECT_EQ(cells(2, {9}, "2024-01-01", false),
              QStringList({QString::number(QDate(2024, 1, 1).daysTo(QDate::currentDate()))}));
    // A father by breed and stud-book number ("?" for an unknown breed), and by identity.
    EXPECT_EQ(cells(3, {4, 5, 6, 13, 16}, "2024-03-01"), QStringList({"", "SRBx?-4711", "SRBx?", "SRB", "1,12,123.."}));
    EXPECT_EQ(cells(4, {5, 16, 17}, "2024-03-01"), QStringList({"SE-123456-12-6", "7", "12/00"}));
    EXPECT_EQ(AKRappGroupText({1, 12, 123, 4}), "1,12,123..");
    EXPECT_EQ(AKRappGroupText({1234, 5678}), "1234..");
    EXPECT_EQ(AKRappGroupText({}), "");
}

TEST(FlintaInventoryTexts, CriteriaGroupsSortAndTheMaleLabel)
{
    TAKRappChoices c;
    EXPECT_EQ(AKRappCriteriaText(c), ""); // everything at its default: no criteria line
    EXPECT_EQ(AKRappGroupSortText(c), "Sorterat på löpnummer");
    EXPECT_EQ(AKRappMaleLabel(c), "tjurar + stutar + avelstjurar");

    c.Edit1 = "2024-03-01";
    c.chbTjurar = false;
    c.EditLow1 = "2020-01-01";
    c.EditHigh1 = "2022-12-31";
    c.Edit11 = "654321";
    c.EditHigh2 = "500";
    EXPECT_EQ(AKRappCriteriaText(c), "Aktuellt djurinnehav 2024-03-01, , Kor, Kvigor, Stutar, Avelstjurar, "
                                     "Födda 2020-01-01 - 2022-12-31  i SE-654321, Löpnummer 0 - 500");
    c = TAKRappChoices();
    c.chbKor = c.chbKvigor = c.chbTjurar = false;
    c.Edit11 = "654321";
    EXPECT_EQ(AKRappCriteriaText(c), "Stutar, Avelstjurar, Födda i SE-654321");
    EXPECT_EQ(AKRappMaleLabel(c), "stutar+ avelstjurar");
    c.chbAvelstjurar = false;
    EXPECT_EQ(AKRappMaleLabel(c), "stutar");
    c.chbTjurar = true;
    EXPECT_EQ(AKRappMaleLabel(c), "tjurar + stutar ");

    c.chbGrupper = true;
    c.uteGrp = QStringList{"Kalvar", "Sinkor"};
    c.lbxSort = 2;
    EXPECT_EQ(AKRappGroupSortText(c), "Grupp: Kalvar, Sinkor, sorterat på djurtyp");
}

TEST_F(FlintaInventory, FilterSkipsAndCounts)
{
    born(1, 2, "2020-01-01", 2);          // a cow
    born(2, 2, "2022-01-01", 0);          // a heifer
    born(3, 2, "2021-06-01", 1);          // a first-calver, calved on the inventory date
    exec(QStringLiteral("UPDATE yr_harst SET DASENKALVN = '2024-03-01' WHERE IDONR = 3"));
    born(4, 1, "2023-01-01", 0, 0);       // a bull
    born(5, 1, "2023-01-01", 0, 4);       // a steer
    born(6, 1, "2023-01-01", 0, 5);       // a breeding bull
    central.Choices_.Edit1 = "2024-03-01";

    // The first-calver is typed "Ko" and counted among the cows.
    TAKRappCounts counts;
    QStringList texts = DrawnTexts(draw(&counts));
    EXPECT_EQ(counts.Cows, 2);
    EXPECT_EQ(counts.Heifers, 1);
    EXPECT_EQ(counts.Males, 3);
    EXPECT_EQ(texts.count("Ko"), 2);
    EXPECT_TRUE(texts.contains("Antal tjurar + stutar + avelstjurar: "));
    EXPECT_TRUE(texts.contains("Antal kor: "));

    // Only cows and steers and breeding bulls, barn numbers from 2.
    central.Choices_.chbKvigor = false;
    central.Choices_.chbTjurar = false;
    central.Choices_.EditLow2 = "2";
    texts = DrawnTexts(draw(&counts));
    EXPECT_EQ(counts.Cows, 1);
    EXPECT_EQ(counts.Heifers, 0);
    EXPECT_EQ(counts.Males, 2);
    EXPECT_TRUE(texts.contains("Antal stutar+ avelstjurar: "));
    EXPECT_FALSE(texts.contains("Antal kvigor: "));
    EXPECT_TRUE(texts.contains("Aktuellt djurinnehav 2024-03-01, , Kor, Stutar, Avelstjurar, Löpnummer 2 - 9999"));

    // Chosen groups: only their members are printed; a birth-date range narrows further.
    central.Choices_ = TAKRappChoices();
    central.Choices_.chbGrupper = true;
    central.Choices_.uteGrp = QStringList{"Mjölkande"};
    central.Members = {"SE123456-1220", "SE123456-2220", "SE123456-5120"};
    draw(&counts);
    EXPECT_EQ(counts.Cows + counts.Heifers + counts.Males, 3);
    central.Choices_.EditLow1 = "2021-01-01";
    central.Choices_.Edit11 = "123456";
    draw(&counts);
    EXPECT_EQ(counts.Cows + counts.Heifers + counts.Males, 2);
    central.Choices_.Edit11 = "654321";
    draw(&counts);
    EXPECT_EQ(counts.Cows + counts.Heifers + counts.Males, 0);
}

TEST_F(FlintaInventory, TwoPagesShadedAndWithABlankLineEveryFifthLine)
{
    // 64 animals, barn numbers counting down against the ear numbers, each third a bull.
    for (int i = 1; i <= 64; ++i) {
        const QDate birth = QDate(2018, 1, 15).addDays(i * 23);
        const QByteArray birthText = birth.toString(Qt::ISODate).toLatin1();
        born(i, i % 3 == 0 ? 1 : 2, birthText.constData(), i % 3 == 0 ? 0 : i % 4);
        exec(QStringLiteral("UPDATE yr_harst SET IDBONR = ?, BEDJUR = ?, KDRASD2 = 1 WHERE IDONR = ?"),
             {100 - i, QStringLiteral("Djur %1").arg(i), i});
        if (i % 4 == 1)
            exec(QStringLiteral("UPDATE yr_harst SET DASENKALVN = '2023-09-01' WHERE IDONR = ?"), {i});
    }
    chooseColumns({0, 11, 13, 9});
    central.Choices_.Edit1 = "2024-06-30";
    central.Choices_.lbxSort = 1;
    central.Choices_.DBCheckSkugg = true;
    const ReportDocument shaded = draw();
    ASSERT_EQ(shaded.pages.size(), 2);
    ExpectDumpGolden(QStringLiteral("inventory-shaded.txt"), shaded.dump());

    central.Choices_.DBCheckSkugg = false;
    central.Choices_.lbxSort = 0;
    central.FontSize = 12;
    const ReportDocument plain = draw();
    ASSERT_EQ(plain.pages.size(), 2);
    ExpectDumpGolden(QStringLiteral("inventory-plain-12.txt"), plain.dump());
}

TEST_F(FlintaInventory, TheStatusWindowRunsTheReportAndCloses)
{
    born(1, 2, "2020-01-01", 2);
    QTemporaryDir dir;
    {
        TAKRappForm form(central, herd());
        form.UseFiler = true;
        form.ReportFileName = dir.filePath("RPFIL.RPT");
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo::exists(form.ReportFileName));
        EXPECT_TRUE(form.lblStatus->text().endsWith("Rapporten klar!")) << form.lblStatus->text().toStdString();
        EXPECT_EQ(form.Counts().Cows, 1);
    }
    {
        // "Avbryt" before the run: a cancelled dialog.
        TAKRappForm form(central, herd());
        form.UseFiler = true;
        form.ReportFileName = dir.filePath("RPFIL2.RPT");
        QTimer::singleShot(0, &form, [&form] { form.BitBtn1->click(); });
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_TRUE(form.Aborted());
    }
    {
        // A date that does not read stops the report with a message in the window.
        central.Choices_.Edit1 = "2024-13-45";
        TAKRappForm form(central, herd());
        form.UseFiler = true;
        form.ReportFileName = dir.filePath("RPFIL3.RPT");
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_TRUE(form.lblStatus->text().contains("Felaktigt datum")) << form.lblStatus->text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(form.ReportFileName));
    }
}
