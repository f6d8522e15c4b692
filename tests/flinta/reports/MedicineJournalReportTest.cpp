// "Läkemedelsjournal" in its four orders: which records the period, barn numbers, journal
// type and codes select, the lines of a record with its udder-culture lines, a record
// kept whole on one page, the two tab sets, and golden dumps of the four members.
#include "ReportsTestSupport.h"

#include "PRepDef.h"
#include "Sjukdatid.h"
#include "Sjukdidat.h"
#include "Sjukiddat.h"
#include "Sjuklakdat.h"

#include <cmath>

using namespace Flinta;

class MedicineJournal : public FlintaReportsFixture {
protected:
    // Tests fill the fields by position, so their order is part of those calls. Only pointers are
    // held: a temporary from qPrintable() works because record() makes QStrings of them before the
    // calling statement ends.
    struct Record {
        int ear = 1;
        const char *kind = "O";
        const char *date = "2023-04-20";
        const char *diagnosis = "123";
        const char *diagnosisText = "";
        const char *drug = "D1";
        const char *quarters = "0000"; // front left, front right, back left, back right
        const char *vet = "Vet";
    };
    // The ear number goes into both IDONR and IDBONR, so it also steers the barn-number selection.
    // quarters needs four characters, one for each IDJUV column in the order of the INSERT.
    // KARENSSDAG is 2023-04-27 whatever the record's own date; the landscape test looks for it as
    // "23-04-27".
    void record(const Record &r)
    {
        exec(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDKOD, DAHAE, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR,"
                            " IDDIAGKOD, ZTEXTDIAGN, IDLAKKOD, ZTEXTLMEDE, IDBAKT, IDJUVFV, IDJUVFH, IDJUVBV, IDJUVBH,"
                            " IDDOS, IDKARENSM, IDKARENSK, ANTBEDAGAR, KARENSFDAG, KARENSSDAG, NAMNVET, NAMNBEH)"
                            " VALUES (?, ?, ?, 'SE', ?, ?, 2, 20, ?, ?, ?, ?, 'Penicillin', 'Strep', ?, ?, ?, ?,"
                            " '10', 4, 7, 3, ?, '2023-04-27', ?, 'Bonde')"),
             {++m_entry, QString::fromLatin1(r.kind), QString::fromLatin1(r.date), Herd, r.ear, r.ear,
              QString::fromLatin1(r.diagnosis), QString::fromUtf8(r.diagnosisText), QString::fromLatin1(r.drug),
              QString(QLatin1Char(r.quarters[0])), QString(QLatin1Char(r.quarters[1])),
              QString(QLatin1Char(r.quarters[2])), QString(QLatin1Char(r.quarters[3])), QString::fromLatin1(r.date),
              QString::fromUtf8(r.vet)});
    }
    // Form and report number have to go together: 0 TSjukDatIdRappForm, 1 TSjukIdDatRappForm, 2
    // TSjukDiDatRappForm, 3 TSjukLakDatRappForm. The tab set is copied out inside the callback,
    // where the canvas is at hand; with tabs null nothing is read.
    template <typename Form>
    ReportDocument drawJournal(int report, QList<ReportTab> *tabs = nullptr)
    {
        params.Group = 5;
        params.Report = report;
        return draw<Form>([tabs](const Form &, const ReportCanvas &canvas) {
            if (tabs)
                *tabs = canvas.tabs();
        });
    }
    // The lines of a record as cells: the cell of the named column on each line.
    static QStringList cellsOf(const QStringList &lines, int column)
    {
        // A cell stands after its tab, so part 0 of the split is what precedes the first tab and
        // column 0 is part 1. value() gives an empty string for a column the line does not reach.
        QStringList cells;
        for (const QString &line : lines)
            cells << line.split(u'\t').value(column + 1);
        return cells;
    }
    double m_entry = 0;
};

// There is one cell per line, so comparing the whole list also fixes the number of lines: five
// with both diagnosis text and culture, four with culture alone, three without culture. The page
// test at the end builds on these lengths.
TEST_F(MedicineJournal, RecordLinesWithAndWithoutUdderCulture)
{
    PReport::ColumnCatalogue catalogue;
    PReport::BuildReportColumns(catalogue, 5, 0);
    // The cell numbers 2, 4 and 12 used below count the columns in this id order.
    catalogue.setOrder(PReport::CatalogueOrder::IdColumn);
    const std::vector<PReport::ReportColumn> columns = catalogue.rows();
    const struct {
        const char *text;
        const char *quarters;
        QStringList diagnosisCells;
    } cases[] = {
        {"Mastit akut", "1001", {"M1", "Mastit akut", "Juver, odlingsprov;", "VF, HB, Strep", ""}},
        {"", "1001", {"M1", "Juver, odlingsprov;", "VF, HB, Strep", ""}},
        {"  ", "0110", {"M1", "Juver, odlingsprov;", "HF, VB, Strep", ""}},
        {"Mastit akut", "0000", {"M1", "Mastit akut", ""}},
        {"", "0000", {"M1", "", ""}},
    };
    for (const auto &c : cases) {
        const QString quarters = QString::fromLatin1(c.quarters);
        // Stands in for the database row. A column not named here gives an invalid QVariant, so
        // the lines must also be built when most values are absent.
        const auto field = [&](const char *name) -> QVariant {
            const QString n = QString::fromLatin1(name);
            if (n == QLatin1String("IDDIAGKOD")) return QStringLiteral("M1");
            if (n == QLatin1String("ZTEXTDIAGN")) return QString::fromUtf8(c.text);
            if (n == QLatin1String("IDBAKT")) return QStringLiteral("Strep");
            if (n == QLatin1String("ZTEXTLMEDE")) return QStringLiteral("Penicillin");
            if (n == QLatin1String("NAMNBEH")) return QStringLiteral("Bonde");
            // indexOf gives -1 for other names; otherwise the place in this list is the place in
            // quarters. "1001" thus marks IDJUVFV and IDJUVBH, which are written "VF, HB".
            const int quarter = QStringList{"IDJUVFV", "IDJUVFH", "IDJUVBV", "IDJUVBH"}.indexOf(n);
            if (quarter >= 0) return QString(quarters[quarter]);
            return QVariant();
        };
        const QStringList lines = JournalRecordLines(columns, field);
        EXPECT_EQ(cellsOf(lines, 2), c.diagnosisCells) << c.text << c.quarters;
        // The drug text and the person who treated stand on line 2 only; the last line is empty.
        EXPECT_EQ(cellsOf(lines, 4).value(1), QStringLiteral("Penicillin"));
        EXPECT_EQ(cellsOf(lines, 12).value(1), QStringLiteral("Bonde"));
        // Thirteen tabs for thirteen columns: the empty line still has all its cells.
        EXPECT_EQ(lines.last(), QString(13, u'\t'));
    }
    EXPECT_EQ(JournalShortDate(QDate(2023, 4, 20)), QStringLiteral("23-04-20"));
    EXPECT_EQ(JournalShortDate(QVariant()), QString());
}

// The conditions work together. Record 3 falls on its code A3 although its date fits, and record 4
// falls on its June date although it has A1.
TEST_F(MedicineJournal, PeriodBarnNumbersJournalTypeAndCodesSelect)
{
    record({1, "O", "2023-04-20", "A1", "", "L1", "0000", "Vet1"});
    record({2, "F", "2023-04-21", "A2", "", "L2", "0000", "Vet2"});
    record({3, "O", "2023-04-22", "A3", "", "L1", "0000", "Vet3"});
    record({4, "O", "2023-06-01", "A1", "", "L3", "0000", "Vet4"}); // outside the period
    record({5, "F", "2023-04-23", "A2", "", "L2", "0000", "Vet5"});
    const QStringList vets{"Vet1", "Vet2", "Vet3", "Vet4", "Vet5"};
    params.Values.EditLow1 = QStringLiteral("2023-04-01");
    params.Values.EditHigh1 = QStringLiteral("2023-04-30");
    // Codes count without the blanks around them, so " A1 " finds record 1. Entries that are empty
    // or only blanks are passed over and do not narrow the selection.
    params.Values.CodeEdits = QStringList{" A1 ", "", "A2", "   ", "", "", "", "", ""};
    params.Values.RadioGroupJournal = 2; // "Båda"
    // Either code within the period, whatever the type.
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet1", "Vet2", "Vet5"}));
    // 0 keeps kind "O" and 1 keeps kind "F". With A1 and A2 still set, that leaves record 1 here
    // and records 2 and 5 below.
    params.Values.RadioGroupJournal = 0;
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet1"}));
    params.Values.RadioGroupJournal = 1;
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet2", "Vet5"}));
    // Drug codes instead, and barn numbers.
    params.Values.RadioGroupJournal = 2;
    // The same edits are now compared with IDLAKKOD instead of IDDIAGKOD. L1 is on records 1 and
    // 3, and a list of a single entry will do.
    params.Values.rbnDiagKod = false;
    params.Values.CodeEdits = QStringList{"L1"};
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet1", "Vet3"}));
    // Barn numbers from 2 drop record 1, while record 3 stays.
    params.Values.EditLow2 = QStringLiteral("2");
    params.Values.EditHigh2 = QStringLiteral("9999");
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet3"}));
    // No code at all: every record of the period.
    params.Values.CodeEdits.clear();
    params.Values.EditLow2 = QStringLiteral("0");
    EXPECT_EQ(drawnAmong(drawJournal<TSjukDatIdRappForm>(0), vets), QStringList({"Vet1", "Vet2", "Vet3", "Vet5"}));

    // The default barn numbers stay in the criteria line; journal type and codes do not show.
    EXPECT_EQ(JournalCriteriaLine(params.Values), QStringLiteral("Datum 2023-04-01 - 2023-04-30, Löpnummer 0 - 9999"));
    // A blank low number and an empty high one make no criterion, and no dates are set here, so
    // the line is empty.
    TPrintChoices none;
    none.EditLow2 = QStringLiteral(" ");
    none.EditHigh2.clear();
    EXPECT_EQ(JournalCriteriaLine(none), QString());
}

// The rows go in as 2, 1, 3, which is none of the expected orders, so unsorted output cannot pass.
// Records 1 and 3 share 20 April, leaving the id to decide between them in date order. Diagnosis
// codes A1, B7, C5 give 3, 2, 1 and drug codes L1, L5, L9 give 1, 3, 2.
TEST_F(MedicineJournal, FourOrdersWithTheirColumnsInLandscape)
{
    record({2, "O", "2023-04-21", "B7", "Mastit", "L9", "1001", "Vet2"});
    record({1, "F", "2023-04-20", "C5", "", "L1", "0100", "Vet1"});
    record({3, "O", "2023-04-20", "A1", "Klövsjukdom", "L5", "0000", "Vet3"});
    params.Values.EditLow1 = QStringLiteral("2023-01-01");
    params.Values.EditHigh1 = QStringLiteral("2024-03-20");
    params.Values.EditLow2 = QStringLiteral("0");
    params.Values.EditHigh2 = QStringLiteral("9999");
    params.Values.RadioGroupJournal = 2;
    // On for the first dump and off for the other three, so the golden files cover both settings.
    params.Values.DBCheckSkugg = true;
    const QStringList vets{"Vet1", "Vet2", "Vet3"};

    QList<ReportTab> tabs;
    const ReportDocument byDate = drawJournal<TSjukDatIdRappForm>(0, &tabs);
    EXPECT_EQ(drawnAmong(byDate, vets), QStringList({"Vet1", "Vet3", "Vet2"}));
    // Ends the test on a wrong count, because the lines below index into tabs.
    ASSERT_EQ(tabs.size(), 13);
    EXPECT_DOUBLE_EQ(tabs[6].width, 8);
    // "Karenstid kött" is "LR": its heading line 1 left, its records right.
    EXPECT_EQ(tabs[7].align, ReportAlign::Right);
    ExpectDumpGolden(QStringLiteral("lakemedelsjournal-datum-id.txt"), byDate.dump());
    const QStringList texts = DrawnTexts(byDate);
    EXPECT_TRUE(texts.contains(QStringLiteral("Sorterat på datum och id")));
    EXPECT_TRUE(texts.contains(QStringLiteral("23-04-27")));
    // 297 is the long side of A4 in millimetres, so the page is in landscape.
    EXPECT_DOUBLE_EQ(byDate.pages.front().size.width(), 297);

    params.Values.DBCheckSkugg = false;
    const ReportDocument byId = drawJournal<TSjukIdDatRappForm>(1);
    EXPECT_EQ(drawnAmong(byId, vets), QStringList({"Vet1", "Vet2", "Vet3"}));
    ExpectDumpGolden(QStringLiteral("lakemedelsjournal-id-datum.txt"), byId.dump());
    const ReportDocument byDiagnosis = drawJournal<TSjukDiDatRappForm>(2);
    EXPECT_EQ(drawnAmong(byDiagnosis, vets), QStringList({"Vet3", "Vet2", "Vet1"}));
    ExpectDumpGolden(QStringLiteral("lakemedelsjournal-diagnos-datum.txt"), byDiagnosis.dump());
    // tabs is filled anew here; the widths checked below belong to the drug order.
    const ReportDocument byDrug = drawJournal<TSjukLakDatRappForm>(3, &tabs);
    EXPECT_EQ(drawnAmong(byDrug, vets), QStringList({"Vet1", "Vet3", "Vet2"}));
    EXPECT_DOUBLE_EQ(tabs[4].width, 13);
    EXPECT_DOUBLE_EQ(tabs[12].width, 41); // 40, and one unit more as a left-justified column
    ExpectDumpGolden(QStringLiteral("lakemedelsjournal-lakemedel-datum.txt"), byDrug.dump());
}

// Fills the first page until exactly four lines are free. A record of five lines must then move to
// page two as a whole, while the same record cut to four lines must still fit on page one.
TEST_F(MedicineJournal, ARecordIsNeverSplitOverTwoPages)
{
    // The lines left where the first record begins.
    record({1, "O", "2023-01-01", "A0", "", "L0", "0000", "Forst"});
    params.Values.RadioGroupJournal = 2;
    const ReportDocument probe = drawJournal<TSjukDatIdRappForm>(0);
    const ReportOp *first = FindTextOp(probe, QStringLiteral("Forst"));
    ASSERT_TRUE(first);
    ReportCanvas measure;
    measure.setFont(ReportFontSpec{QStringLiteral("Arial"), 10, 0});
    const double lineHeight = measure.lineHeight();
    // y1 less the ascent is the top of the text line. Whole lines are counted from there down to
    // 200, the page height of 210 less 10 at the bottom. The 1e-6 keeps a quotient just under a
    // whole number from losing a line.
    const int available = int(std::floor((210 - 10 - (first->y1 - measure.fontAscent())) / lineHeight + 1e-6));
    // 12 lines would give fours = 2 and threes = -1 below; from 13 upwards threes cannot be
    // negative.
    ASSERT_GT(available, 12);
    // Records of three and four lines up to four lines before the page's end.
    const int fours = (available - 4 - 3) % 3;
    // With 30 lines available, 23 are to be filled after the first record: fours = 23 % 3 = 2,
    // threes = (23 - 8) / 3 = 5, and 3 + 8 + 15 = 26 leaves four free. The division is always
    // even, since 4 * fours has the same remainder by three as the total.
    const int threes = (available - 4 - 3 - 4 * fours) / 3;
    // Each filling record is a day later than the one before, starting on 3 January, so the date
    // order keeps them between the first record and the last one of 1 March.
    int day = 2;
    for (int i = 0; i < fours; ++i)
        record({1, "O", qPrintable(QDate(2023, 1, 1).addDays(day++).toString(Qt::ISODate)), "A0", "", "L0", "1000", "Fyra"});
    for (int i = 0; i < threes; ++i)
        record({1, "O", qPrintable(QDate(2023, 1, 1).addDays(day++).toString(Qt::ISODate)), "A0", "", "L0", "0000", "Tre"});
    // Diagnosis text together with a marked quarter makes five lines, one more than is free.
    record({1, "O", "2023-03-01", "A0", "Sista", "L0", "1000", "Fem"});
    const ReportDocument doc = drawJournal<TSjukDatIdRappForm>(0);
    // Has to end the test on failure, as pages[1] is read below.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindTextOp(doc, QStringLiteral("Fem")));
    // FindTextOp is given the whole document, so the ops of page two are gone through here to show
    // where the record landed.
    bool fiveOnSecond = false;
    for (const ReportOp &op : doc.pages[1].ops)
        fiveOnSecond = fiveOnSecond || (op.kind == ReportOp::Text && op.text == QStringLiteral("Fem"));
    EXPECT_TRUE(fiveOnSecond);
    // Four lines of a record still fit in those four lines.
    exec(QStringLiteral("UPDATE yr_lsb SET ZTEXTDIAGN = '' WHERE NAMNVET = 'Fem'"));
    EXPECT_EQ(drawJournal<TSjukDatIdRappForm>(0).pages.size(), 1u);
}
