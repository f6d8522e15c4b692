// The report column catalogue: rows per pair, the rows themselves, and the catalogue's
// own behaviour (orders, lookups, rebuilding).
#include "PReport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringEncoder>

#include <set>

using namespace PReport;

namespace {

// Builds into a local catalogue, so no rows, order or current position carry over from one call to
// the next. The two helpers below do the same for the animal and weighing builders, which lets the
// tests add counts up freely.
int fixedCount(int group, int index)
{
    ColumnCatalogue c;
    BuildReportColumns(c, group, index);
    return c.count();
}

int animalCount(int group, int index)
{
    ColumnCatalogue c;
    BuildAnimalColumns(c, group, index);
    return c.count();
}

int weighingCount(int group, int index)
{
    ColumnCatalogue c;
    BuildWeighingColumns(c, group, index);
    return c.count();
}

struct Pair {
    int group;
    int index;
    // Expected number of rows. Zero is a real expectation here: a pair outside the known ranges
    // must give an empty catalogue.
    int rows;
};

// Every pair that has rows, as (group, index) ranges the reports ask for.
std::vector<std::pair<int, int>> pairsToScan()
{
    std::vector<std::pair<int, int>> pairs;
    // The bounds run past the highest group and index with named reports (group 10, and index 11
    // in group 0), so the 168 pairs include empty ones. For those, the scan still checks that the
    // catalogue is open and has its field list, while the loop over the rows does nothing.
    for (int g = 0; g <= 11; ++g)
        for (int i = 0; i <= 13; ++i)
            pairs.emplace_back(g, i);
    return pairs;
}

} // namespace

TEST(ReportColumnCatalogue, FixedRowsPerPair)
{
    // Most groups have a case one past their last index, such as 0.12 or 5.4, which must give 0
    // rows. Group 10 differs: it gives its single row whatever the index, even for 57 and -1.
    const Pair cases[] = {
        {0, 0, 13}, {0, 1, 5},  {0, 2, 6},  {0, 3, 6},  {0, 4, 10}, {0, 5, 9},   {0, 6, 8},
        {0, 7, 8},  {0, 8, 7},  {0, 9, 5},  {0, 10, 8}, {0, 11, 5}, {0, 12, 0},  {0, -1, 0},
        {1, 0, 3},  {1, 1, 5},  {1, 2, 4},  {1, 3, 4},  {1, 4, 2},  {1, 5, 0},   {2, 0, 5},
        {2, 1, 4},  {2, 2, 5},  {2, 3, 3},  {2, 4, 4},  {2, 5, 0},  {3, 0, 0},   {4, 0, 7},
        {4, 1, 6},  {4, 2, 2},  {4, 3, 0},  {5, 0, 13}, {5, 1, 13}, {5, 2, 13},  {5, 3, 13},
        {5, 4, 0},  {6, 0, 0},  {7, 0, 0},  {8, 0, 9},  {8, 1, 7},  {8, 2, 10},  {8, 3, 0},
        {9, 0, 7},  {9, 1, 11}, {9, 2, 11}, {9, 3, 0},  {10, 0, 1}, {10, 5, 1},  {10, 7, 1},
        {10, 57, 1}, {10, -1, 1}, {11, 0, 0}, {-1, 0, 0},
    };
    // EXPECT rather than ASSERT lets one run report every pair whose count is off, and the
    // streamed "group.index" tells which one it was.
    for (const Pair &p : cases)
        EXPECT_EQ(fixedCount(p.group, p.index), p.rows) << p.group << "." << p.index;

    // 233 rows in 34 lists: count each list once (0.7 shares 0.6's, 9.2 shares 9.1's, and
    // group 10 has one list for every index).
    int total = 0;
    // Groups 3, 6 and 7 are left out because they have no fixed rows, and group 10 because it
    // would add its one row for all twelve indexes. Indexes past a group's end add 0, so 0 to 11
    // serves every group.
    for (int g : {0, 1, 2, 4, 5, 8, 9})
        for (int i = 0; i <= 11; ++i)
            if (!(g == 0 && i == 7) && !(g == 9 && i == 2))
                total += fixedCount(g, i);
    // The groups add up to 82 + 18 + 21 + 15 + 52 + 26 + 18 = 232, and the single row of group 10
    // makes 233. A row added to or removed from a list changes both this sum and the table above.
    EXPECT_EQ(total + fixedCount(10, 0), 233);
}

TEST(ReportColumnCatalogue, AnimalAndWeighingRowsPerPair)
{
    // Group 6 gives the same 95 rows for whatever index is tried. Group 10 has its own lists for 0
    // to 5 and falls back to 4 rows for the other indexes tried, including -1.
    const Pair animal[] = {
        {0, 0, 0},   {0, 1, 0},   {0, 2, 17},  {0, 3, 18},  {0, 4, 0},   {1, 0, 18},
        {1, 1, 11},  {1, 2, 0},   {1, 3, 0},   {1, 4, 15},  {1, 5, 0},   {2, 0, 11},
        {2, 1, 9},   {2, 2, 9},   {2, 3, 11},  {2, 4, 11},  {2, 5, 0},   {3, 0, 0},
        {4, 0, 0},   {5, 0, 0},   {6, 0, 95},  {6, 57, 95}, {6, -1, 95}, {7, 0, 0},
        {8, 0, 0},   {9, 1, 0},   {10, 0, 91}, {10, 1, 87}, {10, 2, 11}, {10, 3, 87},
        {10, 4, 11}, {10, 5, 11}, {10, 6, 4},  {10, 7, 4},  {10, -1, 4}, {11, 0, 0},
    };
    for (const Pair &p : animal)
        EXPECT_EQ(animalCount(p.group, p.index), p.rows) << p.group << "." << p.index;

    // Only group 10 has weighing rows, one at most for each index. 0.2 and 6.0 have animal rows
    // but must stay empty here, which shows that the builders answer independently for the same
    // pair.
    const Pair weighing[] = {
        {10, 0, 1}, {10, 1, 0}, {10, 2, 0}, {10, 3, 1}, {10, 4, 1},
        {10, 5, 1}, {10, 6, 0}, {10, 7, 0}, {0, 2, 0},  {6, 0, 0},
    };
    for (const Pair &p : weighing)
        EXPECT_EQ(weighingCount(p.group, p.index), p.rows) << p.group << "." << p.index;

    // 323 animal rows in all: the ten report lists, the distinct rows of group 10 and
    // the 95 of group 6.
    int total = animalCount(0, 2) + animalCount(0, 3) + animalCount(1, 0) + animalCount(1, 1)
                + animalCount(1, 4);
    for (int i = 0; i <= 4; ++i)
        total += animalCount(2, i);
    // The lists of group 10 overlap, so adding their counts (91 + 87 + 11 and so on) would count
    // the same column several times. Collecting the numbers in a set keeps one of each.
    std::set<int> group10;
    for (int i = 0; i <= 5; ++i) {
        ColumnCatalogue c;
        BuildAnimalColumns(c, 10, i);
        for (const ReportColumn &r : c.rows())
            group10.insert(r.idColumn);
    }
    // The report lists give 79 for groups 0 and 1 and 51 for group 2. With the 95 of group 6 that
    // is 225, so the set must hold 98 different numbers to reach 323.
    EXPECT_EQ(total + int(group10.size()) + animalCount(6, 0), 323);
}

// One row compared field by field against the list it belongs to.
struct ExpectedRow {
    int group;
    int index;
    char builder;  // 'F' fixed, 'A' animal, 'W' weighing
    // The number is unique only within one builder's list for one pair. In 0.2, for example,
    // number 1 is "Kön" among the fixed rows and "Aktivitetsstatus" among the animal rows, so a
    // lookup needs group, index and builder as well.
    int id;
    // The texts are stored as UTF-8 bytes and must be decoded with fromUtf8 before comparing,
    // since many hold å, ä or ö.
    const char *namn;
    const char *forkort;
    const char *header1;
    const char *header2;
    const char *just;
    // -1 marks a free text column without a width of its own; the layout gives it what is left of
    // the line.
    int width;
    const char *tabell;
    // Filled in together with tabell or left empty together with it: the two name the source of
    // the column as a pair.
    const char *tabcol;
    int sortOrder;  // -1: unset
};

TEST(ReportColumnCatalogue, SpotChecksOfEveryList)
{
    // Rows that look alike are listed on purpose where lists differ in a detail. "Koppnummer" is
    // 17 wide in 4.0 but 16 in 4.2, "Förskrivande vet" is 45 in 5.2 but 40 in 5.3, and the short
    // name is "IdMor" in 2.3 but "IDMor" in 2.4. Merging such lists would break these
    // expectations.
    const ExpectedRow rows[] = {
        {0, 0, 'F', 0, "Nr", "Nr", "+", "Nr", "R", 12, "", "", -1},
        {0, 0, 'F', 9, "Moderns identitet", "IDMor", "Moderns", "identitet", "L", 30, "", "", -1},
        {0, 1, 'F', 4, "Notering", "TrNot", "Notering", "", "L", -1, "", "", -1},
        {0, 2, 'F', 1, "Kön", "Kön", "", "Kön", "L", 7, "", "", -1},
        {0, 3, 'F', 2, "Idnummer", "ID", "Identitet", "", "L", 30, "", "", -1},
        {0, 4, 'F', 2, "Händelsedatum", "DaHand", "Händelse", "datum", "L", 18, "journal", "dahand", 5},
        {0, 4, 'F', 7, "Idsida", "Sida", "", "", "R", 4, "journal", "idsida", 6},
        {0, 5, 'F', 0, "Nr", "Nr", "Nr", "", "R", 12, "", "", 1},
        {0, 5, 'F', 11, "Identitet moder", "IDMor", "Identitet", "moder", "L", 30, "", "", 6},
        {0, 7, 'F', 6, "Ingångsdatum", "DaIn", "Ingångs", "datum", "L", 18, "harst", "daingang", 5},
        {0, 8, 'F', 8, "Kategori", "Kat", "Kat", "", "L", 10, "journal", "kdkatj", 8},
        {0, 9, 'F', 10, "Leverantör/mottagare", "LeMo", "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
        {0, 10, 'F', 9, "Orsak", "Ors", "Orsak", "", "L", 26, "", "", 7},
        {0, 11, 'F', 5, "Kön", "Kön", "Kön", "", "L", 7, "", "", 4},
        {1, 0, 'F', 2, "Djurtyp (kön)", "Dtyp", "Djurtyp", "(kön)", "L", 14, "", "", -1},
        {1, 1, 'F', 4, "Dödfödd", "Dföd", "Död-", "född", "R", 8, "", "", -1},
        {1, 2, 'F', 3, "Anteckningar", "Ant", "Anteckningar", "", "L", -1, "", "", -1},
        {1, 3, 'F', 1, "Datum", "Dat", "Sinläggn", "datum", "L", 18, "", "", -1},
        {1, 4, 'F', 1, "Födelsedatum", "Föd", "Födelse", "datum", "L", 18, "", "", -1},
        {2, 0, 'F', 4, "Orsak", "Ors", "Orsak", "", "L", 12, "", "", -1},
        {2, 1, 'F', 3, "Födelsedatum", "Föd", "Födelse", "datum", "L", 18, "", "", -1},
        {2, 2, 'F', 0, "Löpnummer", "Löp", "Löp", "nr", "R", 11, "", "", -1},
        {2, 3, 'F', 2, "Utgångsdatum", "DaUt", "Utgångs", "datum", "L", 18, "", "", -1},
        {2, 4, 'F', 1, "Identitet", "ID", "Identitet", "", "L", 30, "", "", -1},
        {4, 0, 'F', 1, "Koppnummer", "Koppnr", "Kopp", "nr", "R", 17, "", "", -1},
        {4, 0, 'F', 6, "Övrigt", "Övr", "Övrigt", "", "L", -1, "", "", -1},
        {4, 1, 'F', 5, "Senaste kalvning/sinläggning", "SKaSin", "Senaste", "kalvn/sin", "L", 18, "", "", -1},
        {4, 2, 'F', 1, "Koppnummer", "Koppnr", "Kopp", "nr", "R", 16, "", "", -1},
        {5, 0, 'F', 7, "Karenstid kött", "KaKott", "Karenstid", "Kött", "LR", 9, "", "", -1},
        {5, 1, 'F', 3, "Diagnos klartext", "DiaKl", "", "", "L", 50, "", "", -1},
        {5, 2, 'F', 12, "Förskrivande vet", "FVet", "Förskrivande vet./", "Behandlad av", "L", 45, "", "", -1},
        {5, 3, 'F', 4, "Dos", "Dos", "Dos ml/", "dygn", "R", 13, "", "", -1},
        {5, 3, 'F', 12, "Förskrivande vet", "FVet", "Förskrivande vet./", "Behandlad av", "L", 40, "", "", -1},
        {8, 0, 'F', 3, "Könssorterad", "KS", "KS", "", "R", 3, "", "", -1},
        {8, 1, 'F', 5, "Sista betäckningsdag", "SiDag", "Sista", "dag", "L", 18, "", "", -1},
        {8, 2, 'F', 4, "Könssorterad", "KS", "KS", "", "L", 6, "", "", -1},
        {8, 2, 'F', 9, "Övrigt", "Ovr", "Övrigt", "", "L", 18, "", "", -1},
        {9, 0, 'F', 2, "Am-/dikor", "AmDi", "Am-/dikor", "", "R", 20, "", "", -1},
        {9, 2, 'F', 6, "Kalvningsnummer", "#kalv", "Kalvn", "nr", "R", 10, "", "", -1},
        {9, 1, 'F', 9, "Första plusdag", "F+", "Första +", "", "L", 18, "", "", -1},
        {10, 3, 'F', 0, "Löpnummer", "Löp", "Löp", "nr", "R", 11, "", "", -1},

        {0, 2, 'A', 1, "Aktivitetsstatus", "Akt", "Aktiv", "", "R", 10, "", "", -1},
        {0, 2, 'A', 14, "Djurets namn", "KNamn", "Kort namn", "", "L", 25, "harst", "bedjur", -1},
        {0, 3, 'A', 2, "Aktivitetsstatus", "Akt", "Aktiv", "", "R", 10, "harst", "kdaktiv", -1},
        {0, 3, 'A', 6, "Köttprod", "Kött", "Kött", "prod", "L", 12, "harst", "berktprod", -1},
        {0, 3, 'A', 17, "Kontrollsiffra", "KSiff", "Kontr.", "siffra", "L", 12, "journal", "idkontsiff", -1},
        {1, 0, 'A', 12, "Långt namn", "LångtNamn", "Långt", "namn", "L", 98, "", "", -1},
        {1, 0, 'A', 17, "Alder år/månad/dag", "Åld2", "Ålder", "år/m/d", "R", 13, "", "", -1},
        {1, 1, 'A', 11, "Kalvens tillväxt födelse-200 dagar", "TvF2", "Tillväxt", "föd-200", "R", 14, "", "", -1},
        {1, 4, 'A', 12, "Identitet kalvs fader", "IKF", "Identitet", "kalvs fader", "L", 30, "", "", -1},
        {2, 0, 'A', 6, "Biorsak 1", "Bior1", "Biorsak 1", "", "L", 45, "", "", -1},
        {2, 1, 'A', 5, "Ålder", "Åld", "Ålder", "dagar", "R", 12, "", "", -1},
        {2, 2, 'A', 7, "Mottagare", "Mot", "Mottagare", "", "L", 18, "", "", -1},
        {2, 3, 'A', 3, "Identitet moder", "IdMor", "Identitet", "moder", "L", 30, "", "", -1},
        {2, 3, 'A', 8, "Ingångsdatum", "DaIng", "Ingångs", "datum", "L", 18, "", "", -1},
        {2, 4, 'A', 3, "Identitet moder", "IDMor", "Identitet", "moder", "L", 30, "", "", -1},
        {2, 4, 'A', 7, "Transportnotering", "Transport", "Transport", "", "L", 50, "", "", -1},
        {2, 4, 'A', 20, "Gruppnummer", "GrpNr", "Grupp nr", "", "L", 16, "", "", -1},
        {10, 7, 'A', 400, "Djurtyp (kön)", "Dtyp", "Djurtyp", "(kön)", "L", 14, "", "", -1},
        {10, 1, 'A', 800, "Alder år/månad/dag", "Åld2", "Ålder", "år/m/d", "R", 13, "", "", -1},
        {10, 3, 'A', 1700, "Senaste vikt", "SVi", "Sen", "vikt", "R", 10, "", "", -1},
        {10, 0, 'A', 1800, "Födelsevikt - datum", "FödVda", "Föd vikt", "datum", "R", 18, "", "", -1},
        {10, 0, 'A', 3500, "Insemination-/betäckningsvikt", "BetV", "Bet", "vikt", "R", 10, "", "", -1},
        {10, 0, 'A', 3700, "Kalvningsvikt", "KlvV", "Kalvn", "vikt", "R", 11, "", "", -1},
        {10, 0, 'A', 4000, "Slutvikt - datum", "SltVda", "Slutvikt", "datum", "R", 18, "", "", -1},
        {10, 0, 'A', 4300, "Dagar från födelse till 200-dagarsvikt", "DagF2", "Dagar fr", "föd-200", "R", 15, "", "", -1},
        {10, 0, 'A', 6400, "Dagar mellan senaste övriga vikter", "DagSO", "Dagar m", "sen övr", "R", 15, "", "", -1},
        {10, 0, 'A', 6500, "Tillväxt från första vägning", "Tv1V", "Tillv fr", "första v", "R", 14, "", "", -1},
        {10, 0, 'A', 6800, "Tillväxt födelse till 200-dagarsvikt", "TvF2", "Tillväxt", "föd-200", "R", 14, "", "", -1},
        {10, 1, 'A', 8600, "Tillväxt förmedling till slutvikt", "TvFmS", "Tillväxt", "för-slut", "R", 14, "", "", -1},
        {10, 0, 'A', 8800, "Vägningsintervall 200-dagarsvikt", "VInt200", "Vägningsintervall", "200-dagarsvikt", "C", 37, "", "", -1},
        {10, 3, 'A', 1000, "Korshöjd", "Kors", "Kors", "höjd", "R", 8, "", "", -1},
        {10, 5, 'A', 10300, "Tillfälle", "TF", "Tillfälle", "", "L", 18, "", "", -1},
        {6, 0, 'A', 0, "Nr", "Nr", "Nr", "", "R", 12, "journal", "idnrsida", -1},
        {6, 0, 'A', 110, "Långt namn", "LångtNamn", "Långt", "namn", "L", 98, "harst", "bedjurl", -1},
        {6, 0, 'A', 208, "Sista datum i betäckningsperiod", "Sisdat", "Sista dat", "bet period", "L", 18, "betinsdr", "dasdatbp", -1},
        {6, 0, 'A', 309, "Kalvens individnummer", "Kalvid", "Ind nr", "kalv", "R", 12, "kalvning", "idkoera", -1},
        {6, 0, 'A', 402, "Vikt födelse + datum", "Fövida", "Födelse", "datum     vikt", "R", 30, "", "", -1},
        {6, 0, 'A', 417, "Vikt insemination/betäckning", "Betvi", "Vikt", "ins/bet", "R", 20, "", "", -1},
        {6, 0, 'A', 428, "Senaste bröstomf - datum", "S.broda", "Senaste bröstomf", "datum       cm", "R", 30, "", "", -1},
        {6, 0, 'A', 515, "Tillväxt 200-dagar - 365-dagar", "T2200365", "Tillväxt", "200 - 365", "R", 20, "", "", -1},
        {6, 0, 'A', 702, "Utgångsdatum", "DaUt", "Utgångs", "datum", "L", 18, "harst", "dautgang", -1},

        {10, 0, 'W', 9200, "Aktuell vägning", "AktVag", "Aktuell vägning", "Datum            Vikt", "C", 35, "", "", -1},
        {10, 5, 'W', 10700, "Beräknat datum", "DaBe", "Ber", "datum", "L", 18, "", "", -1},
    };
    for (const ExpectedRow &e : rows) {
        // A new catalogue for each expected row keeps the lookup from finding a row left by the
        // previous builder. It must also outlive r, which points to a row the catalogue holds.
        ColumnCatalogue c;
        if (e.builder == 'F')
            BuildReportColumns(c, e.group, e.index);
        else if (e.builder == 'A')
            BuildAnimalColumns(c, e.group, e.index);
        else
            BuildWeighingColumns(c, e.group, e.index);
        const ReportColumn *r = c.findById(e.id);
        // This has to be an ASSERT, because the lines below dereference r. A missing row therefore
        // ends the whole test, and the rows after it in the table are not compared.
        ASSERT_NE(r, nullptr) << e.group << "." << e.index << " " << e.id;
        // Must come after the null check, since the trace text reads r->namn. It names the row in
        // any failure reported further down in this pass.
        SCOPED_TRACE(QStringLiteral("%1.%2 %3 %4").arg(e.group).arg(e.index).arg(e.id).arg(r->namn).toStdString());
        EXPECT_EQ(r->namn, QString::fromUtf8(e.namn));
        EXPECT_EQ(r->forkort, QString::fromUtf8(e.forkort));
        EXPECT_EQ(r->header1, QString::fromUtf8(e.header1));
        EXPECT_EQ(r->header2, QString::fromUtf8(e.header2));
        EXPECT_EQ(r->colJust, QString::fromUtf8(e.just));
        EXPECT_EQ(r->colWidth, e.width);
        EXPECT_EQ(r->tabell, QString::fromUtf8(e.tabell));
        EXPECT_EQ(r->tabcol, QString::fromUtf8(e.tabcol));
        // An unset order is mapped to -1 to match the table, so a row that really stored -1 would
        // pass as unset.
        EXPECT_EQ(r->sortOrder.value_or(-1), e.sortOrder);
    }
}

// Rules every row of every pair keeps: unique numbers, texts that fit their fields in
// Windows-1252, known justifications, "LR" only in group 5, -1 only for free text.
TEST(ReportColumnCatalogue, EveryRowFitsItsLayout)
{
    // These names may have width -1 but need not: "Övrigt" is -1 in 4.0 and 18 in 8.2. The check
    // below therefore goes one way only, from the width to the name.
    const QSet<QString> freeText = {QStringLiteral("Notering"), QStringLiteral("Anteckningar"),
                                    QStringLiteral("Övrigt")};
    int longestName = 0;
    for (auto [group, index] : pairsToScan()) {
        // Declared outside the builder loop so that it gathers the numbers of all three builders
        // for one pair. In group 10 they must not collide: 10.0 has 0 from the fixed rows, 100 to
        // 9100 from the animal rows and 9200 from the weighing row.
        std::set<int> group10Ids;
        for (char builder : {'F', 'A', 'W'}) {
            ColumnCatalogue c;
            if (builder == 'F')
                BuildReportColumns(c, group, index);
            else if (builder == 'A')
                BuildAnimalColumns(c, group, index);
            else
                BuildWeighingColumns(c, group, index);
            ASSERT_TRUE(c.isOpen());
            // The fixed layout has one field more, SORTORDER, placed last. The assertion also
            // guards the indexing of fields() further down, which reaches index 8.
            ASSERT_EQ(c.fields().size(), builder == 'F' ? 11 : 10);
            std::set<int> ids;
            QSet<QString> names;
            for (const ReportColumn &r : c.rows()) {
                SCOPED_TRACE(QStringLiteral("%1.%2 %3 %4").arg(group).arg(index).arg(QChar(builder)).arg(r.idColumn).toStdString());
                EXPECT_TRUE(ids.insert(r.idColumn).second);
                if (group == 10) {
                    EXPECT_TRUE(group10Ids.insert(r.idColumn).second) << "shared across builders";
                }
                // The chooser finds an animal column by name: unique but for 503/506 of group 6.
                if (builder == 'A') {
                    // Only 506 is excused, so 503 has to be appended before it. If the two changed
                    // places, 503 would be the repeated name and the check would fail.
                    const bool sameNameAllowed = group == 6 && r.idColumn == 506;
                    EXPECT_TRUE(!names.contains(r.namn) || sameNameAllowed) << r.namn.toStdString();
                    names.insert(r.namn);
                }
                const QString texts[] = {r.namn, r.forkort, r.header1, r.header2, r.colJust, r.tabell, r.tabcol};
                for (int f = 0; f < 7; ++f) {
                    // Maps the seven texts to their field definitions: 0 to 4 go to fields 1 to 5,
                    // and 5 and 6 go to fields 7 and 8. Fields 0 and 6 are passed over because
                    // none of these texts belongs to them. A change in the field order must be
                    // followed here.
                    const FieldDef &def = c.fields()[f < 5 ? f + 1 : f + 2];
                    EXPECT_LE(texts[f].size(), def.size) << def.name.toStdString() << " " << texts[f].toStdString();
                    QStringEncoder cp1252("windows-1252");
                    (void)cp1252.encode(texts[f]);
                    EXPECT_FALSE(cp1252.hasError()) << texts[f].toStdString();
                }
                longestName = std::max(longestName, int(r.namn.size()));
                EXPECT_TRUE(QStringList({"L", "R", "C", "LR"}).contains(r.colJust));
                // Comparing two booleans checks both directions: "LR" may not turn up elsewhere,
                // and the two named columns of group 5 may not lose it. The animal layout could
                // not hold it anyway, as its justification field is one character long.
                EXPECT_EQ(r.colJust == QLatin1String("LR"), group == 5 && builder == 'F' && (r.namn == "Karenstid kött" || r.namn == "Antal dagar"));
                if (r.colWidth == -1) {
                    EXPECT_TRUE(builder == 'F' && freeText.contains(r.namn));
                }
                // Rules out 0 and negative widths other than -1.
                EXPECT_TRUE(r.colWidth == -1 || r.colWidth > 0);
                if (builder == 'F') {
                    EXPECT_FALSE(r.showCond.has_value());
                    // Within group 0 the reports 0.4 to 0.11 must set an order on every row, and
                    // no other fixed row may have one. A single row without it in those lists
                    // fails here.
                    EXPECT_EQ(r.sortOrder.has_value(), group == 0 && index >= 4 && index <= 11);
                    EXPECT_EQ(!r.tabell.isEmpty(), !r.tabcol.isEmpty());
                    if (!r.tabell.isEmpty()) {
                        // A fixed row may name a source only in a report printed by sort order.
                        // The reverse is not required: 0.5 has rows with an order and empty source
                        // texts.
                        EXPECT_TRUE(PrintsBySortOrder(group, index));
                    }
                } else {
                    EXPECT_FALSE(r.sortOrder.has_value());
                    // 9200 is the one weighing row that is not a forecast. The others must carry a
                    // show condition that is on, while for every animal row it is unset and
                    // showCondition() reads as false.
                    const bool forecast = builder == 'W' && r.idColumn != 9200;
                    EXPECT_EQ(r.showCond.has_value(), forecast);
                    EXPECT_EQ(r.showCondition(), forecast);
                    // Only groups 0 and 6 name a source.
                    if (group != 0 && group != 6) {
                        EXPECT_TRUE(r.tabell.isEmpty() && r.tabcol.isEmpty());
                    }
                }
            }
        }
    }
    // Reached by "Dagar från födelse till 200-dagarsvikt" (10.0, number 4300), two characters
    // short of the 40 that the animal layout allows for a name.
    EXPECT_EQ(longestName, 38);
}

TEST(ReportColumnCatalogue, SharedListsAndEmptyPairs)
{
    // Flattens each row into one string so that whole lists can be compared, in order, with a
    // single EXPECT_EQ. An unset order becomes -99, which keeps it apart from a stored -1.
    // showCond is not part of the string.
    auto rowsOf = [](void (*build)(ColumnCatalogue &, int, int), int g, int i) {
        ColumnCatalogue c;
        build(c, g, i);
        QStringList out;
        for (const ReportColumn &r : c.rows())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                       .arg(r.idColumn).arg(r.namn, r.forkort, r.header1, r.header2, r.colJust)
                       .arg(r.colWidth).arg(r.tabell, r.tabcol).arg(r.sortOrder.value_or(-99));
        return out;
    };
    EXPECT_EQ(rowsOf(BuildReportColumns, 0, 6), rowsOf(BuildReportColumns, 0, 7));
    EXPECT_EQ(rowsOf(BuildReportColumns, 9, 1), rowsOf(BuildReportColumns, 9, 2));
    EXPECT_EQ(rowsOf(BuildAnimalColumns, 6, 0), rowsOf(BuildAnimalColumns, 6, 57));
    EXPECT_EQ(rowsOf(BuildReportColumns, 10, 0), rowsOf(BuildReportColumns, 10, 9));
    // 9300 and 10800 are alike in every field but the number.
    QStringList w3 = rowsOf(BuildWeighingColumns, 10, 3), w4 = rowsOf(BuildWeighingColumns, 10, 4);
    // Both sizes are asserted first because the next comparison indexes element 0 of each list.
    ASSERT_EQ(w3.size(), 1);
    ASSERT_EQ(w4.size(), 1);
    // Cuts each string at its first separator, which removes the number in front and leaves the
    // other nine values to compare.
    EXPECT_EQ(w3[0].mid(w3[0].indexOf('|')), w4[0].mid(w4[0].indexOf('|')));

    // A pair without rows still gives an open catalogue with the layout's fields.
    ColumnCatalogue c;
    BuildAnimalColumns(c, 3, 0);
    EXPECT_TRUE(c.isOpen());
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.layout(), CatalogueLayout::Animal);
    // With no rows there is no current one: the index is -1 and current() is null, so callers must
    // test before dereferencing.
    EXPECT_EQ(c.currentIndex(), -1);
    EXPECT_EQ(c.current(), nullptr);
}

TEST(ReportColumnCatalogue, AppendingOrderAndIndexOrders)
{
    ColumnCatalogue c;
    BuildAnimalColumns(c, 10, 0);
    ASSERT_EQ(c.count(), 91);
    // Stands on the last row appended, with no order set.
    EXPECT_EQ(c.order(), CatalogueOrder::Appended);
    EXPECT_EQ(c.currentIndex(), 90);
    EXPECT_EQ(c.current()->idColumn, 1100);

    QList<int> appended;
    for (int i = 0; i < c.count(); ++i)
        appended << c.at(i).idColumn;
    // Built up as 4 leading numbers, then 79 from the loop (81 steps from 700 to 8700 less the two
    // skipped), then 8 at the end, which makes the 91 rows. 200, 500, 1000 and 1100 come last
    // although their numbers are low, so appending order differs from number order.
    QList<int> expected{100, 300, 400, 600};
    for (int id = 700; id <= 8700; id += 100)
        if (id != 1000 && id != 1100)
            expected << id;
    expected << 8800 << 8900 << 9000 << 9100 << 200 << 500 << 1000 << 1100;
    EXPECT_EQ(appended, expected);

    c.setOrder(CatalogueOrder::IdColumn);
    QList<int> byId;
    for (int i = 0; i < 12; ++i)
        byId << c.at(i).idColumn;
    EXPECT_EQ(byId, (QList<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}));
    // The catalogue follows the row and not its position: 1100 was at position 90 and is at
    // position 10 once sorted by number.
    EXPECT_EQ(c.current()->idColumn, 1100) << "the current row stays when the order changes";

    // 0.4 appends "Händelsedatum" second but prints it fifth; in 0.10 "Händelsedatum" and
    // "Orsak" share 7 and keep their appending order.
    ColumnCatalogue cdb;
    BuildReportColumns(cdb, 0, 4);
    EXPECT_EQ(cdb.at(1).namn, QStringLiteral("Händelsedatum"));
    cdb.setOrder(CatalogueOrder::SortOrder);
    EXPECT_EQ(cdb.at(4).namn, QStringLiteral("Händelsedatum"));
    EXPECT_EQ(cdb.at(0).namn, QStringLiteral("Identitet"));
    BuildReportColumns(cdb, 0, 10);
    // Has to be set again, since building resets the catalogue to appending order. The equal 7s
    // then test that the sort is stable: an unstable one could put "Orsak" before "Händelsedatum".
    cdb.setOrder(CatalogueOrder::SortOrder);
    QStringList names;
    for (const ReportColumn &r : cdb.rows())
        names << r.namn;
    EXPECT_EQ(names, (QStringList{"Identitet", "Födelsedatum", "Kön", "Ras", "Händelsedatum", "Orsak",
                                  "Kategori", "Leverantör/mottagare"}));

    // By name in Swedish order, and found again by name.
    ColumnCatalogue free;
    BuildAnimalColumns(free, 6, 0);
    free.setOrder(CatalogueOrder::Namn);
    EXPECT_EQ(free.at(0).namn, QStringLiteral("Aktivitetsstatus"));
    // "Å" has to sort after "Z" and not together with "A", so this name belongs at the very end.
    EXPECT_EQ(free.at(free.count() - 1).namn, QStringLiteral("Ålder dagar"));
    const ReportColumn *found = free.findByName(QStringLiteral("Tjänsteman"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->idColumn, 210);
    // A successful lookup also moves the current row to the match, so findByName is not a pure
    // query.
    EXPECT_EQ(free.current(), found);
    // The name must match in case too; a miss gives null.
    EXPECT_EQ(free.findByName(QStringLiteral("tjänsteman")), nullptr);
    EXPECT_EQ(free.findById(12345), nullptr);
}

TEST(ReportColumnCatalogue, RebuildingDiscardsTheFirstPairAndLayout)
{
    ColumnCatalogue c;
    BuildReportColumns(c, 0, 0);
    ASSERT_EQ(c.count(), 13);
    // Set only so that the rebuild has something to discard; the order is expected to be back at
    // Appended below.
    c.setOrder(CatalogueOrder::SortOrder);
    BuildAnimalColumns(c, 0, 3);
    EXPECT_EQ(c.layout(), CatalogueLayout::Animal);
    EXPECT_EQ(c.fields().size(), 10);
    EXPECT_EQ(c.fields()[1].size, 40);
    EXPECT_EQ(c.fields()[5].size, 1);
    EXPECT_EQ(c.count(), 18);
    EXPECT_EQ(c.order(), CatalogueOrder::Appended);
    EXPECT_EQ(c.at(0).namn, QStringLiteral("Födelsedatum"));
    // 3.0 has no rows, yet the build must still clear the 18 animal rows and switch the layout
    // back to the fixed one.
    BuildReportColumns(c, 3, 0);
    EXPECT_EQ(c.layout(), CatalogueLayout::Fixed);
    EXPECT_EQ(c.fields().last().name, QStringLiteral("SORTORDER"));
    EXPECT_EQ(c.count(), 0);
}

TEST(ReportColumnCatalogue, ReportGroupTable)
{
    ASSERT_EQ(ReportGroups().size(), 11);
    EXPECT_EQ(ReportName(0, 11), QStringLiteral("Tillfälligt inne/retur från tillfälligt inne"));
    EXPECT_EQ(ReportName(10, 5), QStringLiteral("Prognos 2 (beräknat datum)"));
    EXPECT_EQ(ReportName(2, 1), QStringLiteral("Sålda till liv"));
    EXPECT_EQ(ReportName(9, 2), QStringLiteral("Djurkategorier"));
    // Indexes past the list, groups without reports and groups out of range on either side all
    // give an empty string, so a caller can ask without checking the range first.
    EXPECT_EQ(ReportName(0, 12), QString());
    EXPECT_EQ(ReportName(6, 0), QString());
    EXPECT_EQ(ReportName(11, 0), QString());
    EXPECT_EQ(ReportName(-1, 0), QString());
    // Every named report has fixed columns; none past the end of the list (but group 10).
    for (const ReportGroup &g : ReportGroups()) {
        // Ties the names to the columns: adding a report name without a fixed list fails here. A
        // group without names skips this loop, and the check below then asks for its index 0.
        for (int i = 0; i < g.reports.size(); ++i)
            EXPECT_GT(fixedCount(g.group, i), 0) << g.group << "." << i;
        // Group 10 returns its one row for any index, so it has no end to test.
        if (g.group != 10) {
            EXPECT_EQ(fixedCount(g.group, int(g.reports.size())), 0) << g.group;
        }
    }
}
