// Optional animal columns (what the user may add to a report with the column chooser)
// and the computed columns of the weighing reports.
//
// Each table lists its rows in the order in which they are appended:
//   IDCOLUMN, NAMN, FORKORT, HEADER1, HEADER2, COLJUST, COLWIDTH[, TABELL, TABCOL]
// A stored choice (YR_RAPPDEF.IDSELECTED) refers to IDCOLUMN, so the numbers of a pair
// must never change. In group 10 every number is distinct across the fixed, the animal
// and the weighing columns; in group 6 the hundreds are the categories of the
// free-report editor.
#include "PReportColumns.h"

namespace PReport::Columns {
namespace {

// 0.2 "Fullständig djurjournal +" (17 rows)
constexpr Row kAnimalJournalIn_0_2[] = {
    { 0, "Djurtyp (kön)",     "DtKön",  "Djurtyp",    "(kön)",     "L", 14, "harst",   "berkoen"},
    { 1, "Aktivitetsstatus",  "Akt",    "Aktiv",      "",          "R", 10},
    { 2, "Ingångsdatum",      "DaIn",   "Ingångs",    "datum",     "L", 18, "harst",   "daingang"},
    { 3, "Kalvningsnummer",   "#kalv",  "Kalvn",      "nr",        "R", 12},
    { 4, "Mjölkproduktion",   "Mjk",    "Mjölk",      "prod",      "R", 12, "harst",   "bermjprod"},
    { 5, "Köttproduktion",    "Kött",   "Kött",       "prod",      "R", 12, "harst",   "berktprod"},
    { 6, "Djurets ras",       "Ras",    "Ras",        "",          "L", 16, "harst",   "berras"},
    { 7, "Senaste kalvning",  "SKalv",  "Senaste",    "kalvning",  "L", 18, "harst",   "dasenkalvn"},
    { 8, "Moderns identitet", "IDMor",  "Moderns",    "identitet", "L", 30},
    { 9, "Moderns ras",       "RasM",   "Moderns",    "ras",       "L", 16},
    {10, "Faderns identitet", "IDFar",  "Faderns",    "identitet", "L", 30},
    {11, "Faderns ras",       "RasF",   "Faderns",    "ras",       "L", 16},
    {12, "Löpnummer",         "Löp",    "Löp",        "nr",        "R", 11, "harst",   "idbonr"},
    {13, "Bokföringsdatum",   "DaBokf", "Bokförd",    "",          "L", 18, "journal", "dabokf"},
    {14, "Djurets namn",      "KNamn",  "Kort namn",  "",          "L", 25, "harst",   "bedjur"},
    {15, "Kontrollsiffra",    "KSiff",  "Kontr.",     "siffra",    "L", 12, "journal", "idkontsiff"},
    {16, "Leverantör",        "Lev",    "Leverantör", "",          "L", 18, "journal", "idbesml"},
};

// 0.3 "Fullständig djurjournal -" (18 rows)
constexpr Row kAnimalJournalOut_0_3[] = {
    { 0, "Födelsedatum",      "Föd",    "Födelse",   "datum",     "L", 18, "harst",   "dafoed"},
    { 1, "Djurtyp (kön)",     "DtKön",  "Djurtyp",   "(kön)",     "L", 14, "harst",   "berkoen"},
    { 2, "Aktivitetsstatus",  "Akt",    "Aktiv",     "",          "R", 10, "harst",   "kdaktiv"},
    { 3, "Ingångsdatum",      "DaIng",  "Ingångs",   "datum",     "L", 18, "harst",   "daingang"},
    { 4, "Kalvningsnummer",   "#kalv",  "Kalvn",     "nr",        "R", 12},
    { 5, "Mjölkprod",         "Mjk",    "Mjölk",     "prod",      "R", 12, "harst",   "bermjprod"},
    { 6, "Köttprod",          "Kött",   "Kött",      "prod",      "L", 12, "harst",   "berktprod"},
    { 7, "Djurets ras",       "Ras",    "Ras",       "",          "L", 16, "harst",   "berras"},
    { 8, "Senaste kalvning",  "SKalv",  "Senaste",   "kalvning",  "L", 18, "harst",   "dasenkalvn"},
    { 9, "Moderns identitet", "IDMor",  "Moderns",   "identitet", "L", 30},
    {10, "Moderns ras",       "RasM",   "Moderns",   "ras",       "L", 16},
    {11, "Faderns identitet", "IDFar",  "Faderns",   "identitet", "L", 30},
    {12, "Faderns ras",       "RasF",   "Faderns",   "ras",       "L", 16},
    {13, "Löpnummer",         "Löp",    "Löp",       "nr",        "R", 11, "harst",   "idbonr"},
    {14, "Bokföringsdatum",   "DaBokf", "Bokförd",   "",          "L", 18, "journal", "dabokf"},
    {15, "Kort namn",         "KNamn",  "Kort namn", "",          "L", 25, "harst",   "bedjur"},
    {16, "Mottagare",         "Mott",   "Mottagare", "",          "L", 18, "journal", "idbesml"},
    {17, "Kontrollsiffra",    "KSiff",  "Kontr.",    "siffra",    "L", 12, "journal", "idkontsiff"},
};

// 1.0 "Alla djur i besättningen" (18 rows)
constexpr Row kAllAnimals_1_0[] = {
    { 0, "Identitet",          "ID",        "Identitet", "",         "L", 30},
    { 1, "Tillfälligt ute",    "T-U",       "Tillf",     "ute",      "L", 8},
    { 2, "Ingångsdatum",       "DaIng",     "Ingångs",   "datum",    "L", 18},
    { 3, "Senaste kalvning",   "SKalv",     "Senaste",   "kalvning", "L", 18},
    { 4, "Kalvningsnummer",    "#kalv",     "Kalvn",     "nr",       "R", 10},
    { 5, "Faderns identitet",  "IDFar",     "Identitet", "fader",    "L", 30},
    { 6, "Faderns ras",        "RasF",      "Ras",       "fader",    "L", 16},
    { 7, "Moderns identitet",  "IDMor",     "Identitet", "moder",    "L", 30},
    { 8, "Moderns ras",        "RasM",      "Ras",       "moder",    "L", 16},
    { 9, "Ålder dagar",        "Ålder",     "Ålder",     "dagar",    "R", 12},
    {10, "Dagar i besättning", "DiBes",     "Dagar",     "i bes",    "R", 12},
    {11, "Kort namn",          "KNamn",     "Kort namn", "",         "L", 20},
    {12, "Långt namn",         "LångtNamn", "Långt",     "namn",     "L", 98},
    {13, "Ras",                "Ras",       "Ras",       "",         "L", 16},
    {14, "Stamboksnummer",     "Stbnr",     "Stb nr",    "",         "L", 12},
    {15, "Hornstatus",         "Horn",      "Horn",      "",         "L", 8},
    {16, "Gruppnummer",        "GrpNr",     "Grupp nr",  "",         "L", 16},
    {17, "Alder år/månad/dag", "Åld2",      "Ålder",     "år/m/d",   "R", 13},
};

// 1.1 "Kor med avkommor" (11 rows; 3 and 4 are not used)
constexpr Row kCowsWithOffspring_1_1[] = {
    { 0, "Kalvens fars identitet",              "IDFar",    "Identitet",     "kalvens far", "L", 30},
    { 1, "Användningskod",                      "KdAnv",    "Användnings-",  "kod",         "L", 28},
    { 2, "Förlossningskod",                     "KdForlos", "Förlossnings-", "kod",         "L", 22},
    { 5, "Kalvens fars namn",                   "KFarNa",   "Kalvens fars",  "namn",        "L", 30},
    { 6, "ET-utmärkning",                       "EtUt",     "ET",            "",            "R", 8},
    { 7, "Biologisk mor",                       "BioMor",   "Biologisk",     "mor",         "L", 30},
    { 8, "Kalvens födelsevikt",                 "FödV",     "Föd",           "vikt",        "R", 10},
    { 9, "Kalvens 200-dagarsvikt",              "200V",     "200d",          "vikt",        "R", 10},
    {10, "Kalvens avvänjningsvikt",             "AvvV",     "Avv",           "vikt",        "R", 10},
    {11, "Kalvens tillväxt födelse-200 dagar",  "TvF2",     "Tillväxt",      "föd-200",     "R", 14},
    {12, "Kalvens tillväxt födelse-avvänjning", "TvFA",     "Tillväxt",      "föd-avv",     "R", 14},
};

// 1.4 "Djur att betäcka/seminera" (15 rows)
constexpr Row kToInseminate_1_4[] = {
    { 0, "Ras",                   "Ras",     "Ras",               "",            "L", 16},
    { 1, "Kalvningsnummer",       "#kalv",   "Kalvn",             "nr",          "R", 12},
    { 2, "Senaste kalvning",      "SKalv",   "Senaste",           "kalvning",    "L", 18},
    { 3, "Kort namn",             "KNamn",   "Kort namn",         "",            "L", 20},
    { 4, "Dräktighetsstatus",     "Drstat",  "Dräktighetsstatus", "",            "L", 40},
    { 5, "Gruppnr",               "Gruppnr", "Grupp",             "nr",          "R", 12},
    { 6, "Identitet Fader",       "IdFar",   "Identitet",         "fader",       "L", 30},
    { 7, "Ras Fader",             "RasF",    "Ras",               "fader",       "L", 16},
    { 8, "Identitet Moder",       "IdMor",   "Identitet",         "moder",       "L", 30},
    { 9, "Ras Moder",             "RasM",    "Ras",               "moder",       "L", 16},
    {10, "Beräknad kalvning",     "BerKalv", "Beräknad",          "kalvning",    "L", 18},
    {11, "Kön",                   "Kön",     "Kön",               "",            "L", 10},
    {12, "Identitet kalvs fader", "IKF",     "Identitet",         "kalvs fader", "L", 30},
    {13, "Ras kalvs fader",       "RKF",     "Ras",               "kalvs fader", "L", 16},
    {14, "Identitet",             "ID",      "Identitet",         "",            "L", 30},
};

// 2.0 "Samtliga utgångna" (11 rows)
constexpr Row kAllDeparted_2_0[] = {
    { 0, "Ras",             "Ras",   "Ras",       "",      "L", 16},
    { 1, "Identitet fader", "IDFar", "Identitet", "fader", "L", 30},
    { 2, "Ras fader",       "RasF",  "Ras",       "fader", "L", 16},
    { 3, "Identitet moder", "IDMor", "Identitet", "moder", "L", 30},
    { 4, "Ras moder",       "RasM",  "Ras",       "moder", "L", 16},
    { 5, "Djurtyp (kön)",   "DtKön", "Djurtyp",   "(kön)", "L", 14},
    { 6, "Biorsak 1",       "Bior1", "Biorsak 1", "",      "L", 45},
    { 7, "Biorsak 2",       "Bior2", "Biorsak 2", "",      "L", 45},
    { 8, "Ålder",           "Åld",   "Ålder",     "dagar", "R", 12},
    { 9, "Mottagare",       "Mot",   "Mottagare", "",      "L", 18},
    {20, "Gruppnummer",     "GrpNr", "Grupp nr",  "",      "L", 16},
};

// 2.1 "Sålda till liv" (9 rows)
constexpr Row kSoldForLife_2_1[] = {
    { 0, "Ras",             "Ras",   "Ras",       "",      "L", 16},
    { 1, "Identitet fader", "IDFar", "Identitet", "fader", "L", 30},
    { 2, "Ras fader",       "RasF",  "Ras",       "fader", "L", 16},
    { 3, "Identitet moder", "IDMor", "Identitet", "moder", "L", 30},
    { 4, "Ras moder",       "RasM",  "Ras",       "moder", "L", 16},
    { 5, "Ålder",           "Åld",   "Ålder",     "dagar", "R", 12},
    { 6, "Djurtyp (kön)",   "DtKön", "Djurtyp",   "(kön)", "L", 14},
    { 7, "Mottagare",       "Mot",   "Mottagare", "",      "L", 18},
    {20, "Gruppnummer",     "GrpNr", "Grupp nr",  "",      "L", 16},
};

// 2.2 "Döda" (9 rows)
constexpr Row kDead_2_2[] = {
    { 0, "Ras",             "Ras",   "Ras",       "",      "L", 16},
    { 1, "Identitet fader", "IDFar", "Identitet", "fader", "L", 30},
    { 2, "Ras fader",       "RasF",  "Ras",       "fader", "L", 16},
    { 3, "Identitet moder", "IDMor", "Identitet", "moder", "L", 30},
    { 4, "Ras moder",       "RasM",  "Ras",       "moder", "L", 16},
    { 5, "Ålder",           "Åld",   "Ålder",     "dagar", "R", 12},
    { 6, "Djurtyp (kön)",   "DtKön", "Djurtyp",   "(kön)", "L", 14},
    { 7, "Mottagare",       "Mot",   "Mottagare", "",      "L", 18},
    {20, "Gruppnummer",     "GrpNr", "Grupp nr",  "",      "L", 16},
};

// 2.3 "Sålda till slakt" (11 rows)
constexpr Row kSoldForSlaughter_2_3[] = {
    { 0, "Ras",             "Ras",   "Ras",       "",      "L", 16},
    { 1, "Identitet fader", "IDFar", "Identitet", "fader", "L", 30},
    { 2, "Ras fader",       "RasF",  "Ras",       "fader", "L", 16},
    { 3, "Identitet moder", "IdMor", "Identitet", "moder", "L", 30},
    { 4, "Ras moder",       "RasM",  "Ras",       "moder", "L", 16},
    { 5, "Ålder",           "Åld",   "Ålder",     "dagar", "R", 12},
    { 6, "Djurtyp (kön)",   "DtKön", "Djurtyp",   "(kön)", "L", 14},
    { 7, "Födelsedatum",    "Föd",   "Födelse",   "datum", "L", 18},
    { 8, "Ingångsdatum",    "DaIng", "Ingångs",   "datum", "L", 18},
    { 9, "Mottagare",       "Mot",   "Mottagare", "",      "L", 18},
    {20, "Gruppnummer",     "GrpNr", "Grupp nr",  "",      "L", 16},
};

// 2.4 "Tillfälligt ute" (11 rows)
constexpr Row kTemporarilyOut_2_4[] = {
    { 0, "Ras",               "Ras",       "Ras",       "",      "L", 16},
    { 1, "Identitet fader",   "IDFar",     "Identitet", "fader", "L", 30},
    { 2, "Ras fader",         "RasF",      "Ras",       "fader", "L", 16},
    { 3, "Identitet moder",   "IDMor",     "Identitet", "moder", "L", 30},
    { 4, "Ras moder",         "RasM",      "Ras",       "moder", "L", 16},
    { 5, "Ålder",             "Åld",       "Ålder",     "dagar", "R", 12},
    { 6, "Djurtyp (kön)",     "DtKön",     "Djurtyp",   "(kön)", "L", 14},
    { 7, "Transportnotering", "Transport", "Transport", "",      "L", 50},
    { 8, "Kort namn",         "KNamn",     "Kort namn", "",      "L", 20},
    { 9, "Mottagare",         "Mot",       "Mottagare", "",      "L", 18},
    {20, "Gruppnummer",       "GrpNr",     "Grupp nr",  "",      "L", 16},
};

// Group 10, every index (4 rows)
constexpr Row kWeighingEveryIndex[] = {
    {100, "Identitet",     "ID",   "Identitet", "",      "L", 30},
    {300, "Ras",           "Ras",  "Ras",       "",      "L", 16},
    {400, "Djurtyp (kön)", "Dtyp", "Djurtyp",   "(kön)", "L", 14},
    {600, "Födelsedatum",  "Föd",  "Födelse",   "datum", "L", 18},
};

// Group 10, indexes 0, 1 and 3: the summary of an animal's weighings (79 rows)
constexpr Row kWeighingSummary[] = {
    // Age and stay
    {700, "Ålder dagar",        "Ålder", "Ålder", "dagar",  "R", 12},
    {800, "Alder år/månad/dag", "Åld2",  "Ålder", "år/m/d", "R", 13},
    {900, "Dagar i besättning", "DiBes", "Dagar", "i bes",  "R", 12},
    // First, previous and latest weighing
    {1200, "Första vägningsdatum",     "1VDa",  "Första", "vägning", "L", 18},
    {1300, "Första vikt",              "1Vi",   "Första", "vikt",    "R", 11},
    {1400, "Föregående vägningsdatum", "FVDa",  "Föreg",  "vägning", "L", 18},
    {1500, "Föregående vikt",          "FVi",   "Föreg",  "vikt",    "R", 11},
    {1600, "Senaste vägningsdatum",    "SViDa", "Sen",    "vägning", "L", 18},
    {1700, "Senaste vikt",             "SVi",   "Sen",    "vikt",    "R", 10},
    // Weighing kinds: the date row, then 100 higher the weight row
    {1800, "Födelsevikt - datum",                   "FödVda", "Föd vikt",   "datum", "R", 18},
    {1900, "Födelsevikt",                           "FödV",   "Föd",        "vikt",  "R", 10},
    {2000, "200-dagarsvikt - datum",                "200Vda", "200d vikt",  "datum", "R", 18},
    {2100, "200-dagarsvikt",                        "200V",   "200d",       "vikt",  "R", 10},
    {2200, "365-dagarsvikt - datum",                "365Vda", "365d vikt",  "datum", "R", 18},
    {2300, "365-dagarsvikt",                        "365V",   "365d",       "vikt",  "R", 10},
    {2400, "550-dagarsvikt - datum",                "550Vda", "550d vikt",  "datum", "R", 18},
    {2500, "550-dagarsvikt",                        "550V",   "550d",       "vikt",  "R", 10},
    {2600, "Övrig vikt - datum",                    "ÖvrVda", "Övrig vikt", "datum", "R", 18},
    {2700, "Övrig vikt",                            "ÖvrV",   "Övrig",      "vikt",  "R", 10},
    {2800, "Vikt betessläpp - datum",               "BslVda", "Bsl vikt",   "datum", "R", 18},
    {2900, "Vikt betessläpp",                       "BslV",   "Bsl",        "vikt",  "R", 10},
    {3000, "Avvänjningsvikt - datum",               "AvvVda", "Avv vikt",   "datum", "R", 18},
    {3100, "Avvänjningsvikt",                       "AvvV",   "Avv",        "vikt",  "R", 10},
    {3200, "Installningsvikt - datum",              "IstVda", "Inst vikt",  "datum", "R", 18},
    {3300, "Installningsvikt",                      "IstV",   "Inst",       "vikt",  "R", 10},
    {3400, "Insemination-/betäckningsvikt - datum", "BetVda", "Bet vikt",   "datum", "R", 18},
    {3500, "Insemination-/betäckningsvikt",         "BetV",   "Bet",        "vikt",  "R", 10},
    {3600, "Kalvningsvikt - datum",                 "KlvVda", "Kalvn vikt", "datum", "R", 18},
    {3700, "Kalvningsvikt",                         "KlvV",   "Kalvn",      "vikt",  "R", 11},
    {3800, "Förmedlingsvikt - datum",               "ForVda", "Förm vikt",  "datum", "R", 18},
    {3900, "Förmedlingsvikt",                       "ForV",   "Förm",       "vikt",  "R", 10},
    {4000, "Slutvikt - datum",                      "SltVda", "Slutvikt",   "datum", "R", 18},
    {4100, "Slutvikt",                              "SltV",   "Slut",       "vikt",  "R", 10},
    // Days
    {4200, "Dagar från födelse",                     "DagFod", "Dagar fr", "födelse",  "R", 15},
    {4300, "Dagar från födelse till 200-dagarsvikt", "DagF2",  "Dagar fr", "föd-200",  "R", 15},
    {4400, "Dagar från 200 till 365-dagarsvikt",     "Dag23",  "Dagar fr", "200-365",  "R", 15},
    {4500, "Dagar från födelse till 365-dagarsvikt", "DagF3",  "Dagar fr", "föd-365",  "R", 15},
    {4600, "Dagar från födelse till 550-dagarsvikt", "DagF5",  "Dagar fr", "föd-550",  "R", 15},
    {4700, "Dagar från födelse till övrig vikt",     "DagFÖ",  "Dagar fr", "föd-övr",  "R", 15},
    {4800, "Dagar från födelse till betessläpp",     "DagFB",  "Dagar fr", "föd-bsl",  "R", 15},
    {4900, "Dagar från födelse till avvänjning",     "DagFA",  "Dagar fr", "föd-avv",  "R", 15},
    {5000, "Dagar från födelse till installning",    "DagFI",  "Dagar fr", "föd-inst", "R", 15},
    {5100, "Dagar från födelse till ins/bet",        "DagFIB", "Dagar fr", "föd-i/b",  "R", 15},
    {5200, "Dagar från födelse till kalvning",       "DagFK",  "Dagar fr", "föd-klv",  "R", 15},
    {5300, "Dagar från födelse till förmedling",     "DagFFm", "Dagar fr", "föd-förm", "R", 15},
    {5400, "Dagar från födelse till slutvikt",       "DagFS",  "Dagar fr", "föd-slut", "R", 15},
    {5500, "Dagar från första vägning",              "Dag1V",  "Dagar fr", "första v", "R", 15},
    {5600, "Dagar från föregående vägning",          "DagFV",  "Dagar fr", "föreg v",  "R", 15},
    {5700, "Dagar från betessläpp till installning", "DagBI",  "Dagar fr", "bsl-inst", "R", 15},
    {5800, "Dagar från avvänjning",                  "DagASe", "Dagar fr", "avvänjn",  "R", 15},
    {5900, "Dagar från avvänjning till slutvikt",    "DagAS",  "Dagar fr", "avv-slut", "R", 15},
    {6000, "Dagar från installning till betessläpp", "DagIB",  "Dagar fr", "inst-bsl", "R", 15},
    {6100, "Dagar från ins/bet till kalvning",       "DagIBK", "Dagar fr", "i/b-klv",  "R", 15},
    {6200, "Dagar från förmedling",                  "DagFm",  "Dagar fr", "förmedl",  "R", 15},
    {6300, "Dagar från förmedling till slutvikt",    "DagFmS", "Dagar fr", "förm-slv", "R", 15},
    {6400, "Dagar mellan senaste övriga vikter",     "DagSO",  "Dagar m",  "sen övr",  "R", 15},
    // Growth
    {6500, "Tillväxt från första vägning",          "Tv1V",   "Tillv fr", "första v", "R", 14},
    {6600, "Tillväxt från föregående vägning",      "TvFV",   "Tillv fr", "föreg v",  "R", 14},
    {6700, "Tillväxt från födelse",                 "TvFSe",  "Tillv fr", "födelse",  "R", 14},
    {6800, "Tillväxt födelse till 200-dagarsvikt",  "TvF2",   "Tillväxt", "föd-200",  "R", 14},
    {6900, "Tillväxt 200 till 365-dagarsvikt",      "Tv23",   "Tillväxt", "200-365",  "R", 14},
    {7000, "Tillväxt födelse till 365-dagarsvikt",  "TvF3",   "Tillväxt", "föd-365",  "R", 14},
    {7100, "Tillväxt födelse till 550-dagarsvikt",  "TvF5",   "Tillväxt", "föd-550",  "R", 14},
    {7200, "Tillväxt födelse till övrig vikt",      "TvFÖ",   "Tillväxt", "föd-övr",  "R", 14},
    {7300, "Tillväxt födelse till betessläpp",      "TvFBsl", "Tillväxt", "föd-bsl",  "R", 14},
    {7400, "Tillväxt födelse till avvänjning",      "TvFA",   "Tillväxt", "föd-avv",  "R", 14},
    {7500, "Tillväxt födelse till installning",     "TvFI",   "Tillväxt", "föd-inst", "R", 14},
    {7600, "Tillväxt födelse till ins/bet",         "TvFIB",  "Tillväxt", "föd-i/b",  "R", 14},
    {7700, "Tillväxt födelse till kalvning",        "TvFK",   "Tillväxt", "föd-klv",  "R", 14},
    {7800, "Tillväxt födelse till förmedling",      "TvFFm",  "Tillväxt", "föd-för",  "R", 14},
    {7900, "Tillväxt födelse till slutvikt",        "TvFS",   "Tillväxt", "föd-slut", "R", 14},
    {8000, "Tillväxt betessläpp till installning",  "TvBI",   "Tillväxt", "bsl-inst", "R", 14},
    {8100, "Tillväxt från avvänjning",              "TvASe",  "Tillv fr", "avvänjn",  "R", 14},
    {8200, "Tillväxt avvänjning till slutvikt",     "TvAS",   "Tillväxt", "avv-slut", "R", 14},
    {8300, "Tillväxt installning till betessläpp",  "TvIB",   "Tillväxt", "inst-bsl", "R", 14},
    {8400, "Tillväxt ins/bet till kalvning",        "TvIBK",  "Tillväxt", "i/b-klv",  "R", 14},
    {8500, "Tillväxt från förmedling",              "TvFmS",  "Tillv fr", "förmedl",  "R", 14},
    {8600, "Tillväxt förmedling till slutvikt",     "TvFmS",  "Tillväxt", "för-slut", "R", 14},
    {8700, "Tillväxt mellan senaste övriga vikter", "TvSO",   "Tillväxt", "sen övr",  "R", 14},
};

// Group 10, index 0 only: the weighing intervals (4 rows)
constexpr Row kWeighingIntervals[] = {
    {8800, "Vägningsintervall 200-dagarsvikt", "VInt200", "Vägningsintervall", "200-dagarsvikt", "C", 37},
    {8900, "Vägningsintervall 365-dagarsvikt", "VInt365", "Vägningsintervall", "365-dagarsvikt", "C", 37},
    {9000, "Vägningsintervall 550-dagarsvikt", "VInt550", "Vägningsintervall", "550-dagarsvikt", "C", 37},
    {9100, "Dagar till vägning",               "DaTV",    "Dagar till",        "vägning",        "C", 16},
};

// Group 10, indexes 0, 1 and 3 again (4 rows)
constexpr Row kWeighingSummaryTail[] = {
    { 200, "Djurets namn", "KNamn", "Kort namn", "",     "L", 25},
    { 500, "Gruppnummer",  "GrpNr", "Grupp nr",  "",     "L", 16},
    {1000, "Korshöjd",     "Kors",  "Kors",      "höjd", "R", 8},
    {1100, "Hornstatus",   "Horn",  "Horn",      "",     "L", 8},
};

// Group 10, indexes 2, 4 and 5: the values of one weighing (7 rows)
constexpr Row kWeighingSingle[] = {
    {10000, "Ålder i dagar",                 "Aldd",  "Ålder",     "dagar",    "R", 10},
    {10100, "Ålder i månader",               "Aldm",  "Ålder",     "mån",      "R", 10},
    {10200, "Vägningsdatum",                 "ViDa",  "Vägnings",  "datum",    "L", 18},
    {10300, "Tillfälle",                     "TF",    "Tillfälle", "",         "L", 18},
    {10400, "Vikt",                          "Vikt",  "Vikt",      "",         "R", 10},
    {10500, "Tillväxt från första vikt",     "Tv1Vi", "Tillv fr",  "första v", "R", 14},
    {10600, "Tillväxt från föregående vikt", "TvFVi", "Tillv fr",  "föreg v",  "R", 14},
};

// Group 6, every index: the free reports (95 rows), by category
constexpr Row kFreeReport_6_n[] = {
    // Journal page, 0-99
    {0, "Nr",            "Nr",     "Nr",       "",      "R", 12, "journal", "idnrsida"},
    {1, "Händelsedatum", "DaHand", "Händelse", "datum", "L", 18, "journal", "dahand"},
    {2, "Kategori",      "Kat",    "Kat",      "",      "L", 10, "journal", "kdkatj"},
    {3, "Idsida",        "Sida",   "Sida",     "",      "R", 12, "journal", "idsida"},
    // Animal, 100-199
    {100, "Löpnummer",          "Löp",       "Löp",       "nr",     "R", 11, "journal", "idbonr"},
    {101, "Djurtyp (kön)",      "DtKön",     "Djurtyp",   "(kön)",  "L", 14},
    {102, "Identitet",          "ID",        "Identitet", "",       "L", 30},
    {103, "Ras",                "Ras",       "Ras",       "",       "L", 16},
    {104, "Aktivitetsstatus",   "Akt",       "Aktiv",     "",       "R", 10},
    {105, "Kort namn",          "KNamn",     "Kort namn", "",       "L", 20, "harst",   "bedjur"},
    {106, "Identitet fader",    "IDFar",     "Identitet", "fader",  "L", 38},
    {107, "Identitet moder",    "IDMor",     "Identitet", "moder",  "L", 30},
    {108, "Födelseår",          "Födår",     "Född",      "år",     "R", 10, "harst",   "idfaar"},
    {109, "Födelsedatum",       "Föd",       "Födelse",   "datum",  "L", 18, "harst",   "dafoed"},
    {110, "Långt namn",         "LångtNamn", "Långt",     "namn",   "L", 98, "harst",   "bedjurl"},
    {111, "Stamboksnummer",     "Stbnr",     "Stb nr",    "",       "L", 12, "harst",   "idstam"},
    {115, "Mjölkproduktion",    "Mjk",       "Mjk",       "prod",   "R", 10},
    {116, "Köttproduktion",     "Köt",       "Kött",      "prod",   "R", 10},
    {117, "Ras Fader",          "RasF",      "Ras",       "fader",  "L", 16},
    {118, "Ras Moder",          "RasM",      "Ras",       "moder",  "L", 16},
    {130, "Gruppnummer",        "GrpNr",     "Grupp nr",  "",       "L", 16},
    {140, "Ålder dagar",        "Ålder",     "Ålder",     "dagar",  "R", 12},
    {141, "Alder år/månad/dag", "Åld2",      "Ålder",     "år/m/d", "R", 13},
    {150, "Dagar i besättning", "DiBes",     "Dagar",     "i bes",  "R", 12},
    // Inseminations and matings, 200-299
    {200, "Första insemination/betäckning",  "1:bet",    "Första",            "ins/bet",    "L", 18},
    {201, "Senaste insemination/betäckning", "Sisbet",   "Senaste",           "ins/bet",    "L", 18},
    {202, "Senast använda tjur",             "Anvtjur",  "Använd",            "tjur",       "L", 40},
    {203, "Typ av insemination/betäckning",  "Bettyp",   "Ins/bet",           "typ",        "L", 40},
    {204, "Dräktighetsstatus",               "Drstat",   "Dräktighetsstatus", "",           "L", 40},
    {205, "Insemination/betäckning",         "Betdat",   "Ins/bet",           "datum",      "L", 18, "betinsdr", "dainsbet"},
    {206, "Statusspecial",                   "Statspec", "Status",            "special",    "L", 12, "betinsdr", "kdstatsp"},
    {207, "Använd tjur",                     "Anvtjur",  "Använd",            "tjur",       "L", 30},
    {208, "Sista datum i betäckningsperiod", "Sisdat",   "Sista dat",         "bet period", "L", 18, "betinsdr", "dasdatbp"},
    {209, "Brunsttecken",                    "Brunst",   "Brunst",            "tecken",     "L", 22},
    {210, "Tjänsteman",                      "Tjm",      "Tjm",               "nr",         "R", 10, "betinsdr", "idtjm"},
    {211, "Upplysning",                      "Upplys",   "Upplysning",        "",           "L", 35},
    // Calvings, 300-399
    {300, "Kalvningsnummer",       "#kalv",    "Kalvn",           "nr",        "R", 12},
    {301, "Inkalvningsålder",      "Inkdag",   "Inkalvn",         "ålder",     "R", 14},
    {302, "Inkalvningsdatum",      "Inkdat",   "Inkalvn",         "datum",     "L", 18},
    {303, "Kons ålder",            "Koald",    "Kons ålder",      "sen kalvn", "R", 18},
    {304, "Kalvningsintervall",    "KInt",     "Kalvn",           "int",       "R", 12},
    {305, "Beräknad kalvning",     "Berkalv",  "Beräknad",        "kalvning",  "L", 18},
    {306, "Senaste kalvning",      "SKalv",    "Senaste",         "kalvning",  "L", 18, "harst",    "dasenkalvn"},
    {307, "Förlossningskod",       "KdForlos", "Förlossningskod", "",          "L", 42},
    {309, "Kalvens individnummer", "Kalvid",   "Ind nr",          "kalv",      "R", 12, "kalvning", "idkoera"},
    {310, "Kalvens kön",           "Kalvkön",  "Kön",             "kalv",      "L", 10},
    // Weights, 400-499: the weight row, then 1 higher the weight-and-date row
    {401, "Vikt födelse",                         "Fövi",     "Vikt",             "födelse",        "R", 20},
    {402, "Vikt födelse + datum",                 "Fövida",   "Födelse",          "datum     vikt", "R", 30},
    {403, "Vikt 200",                             "200",      "Vikt",             "200 dagar",      "R", 20},
    {404, "Vikt 200 + datum",                     "200da",    "200 dagar",        "datum     vikt", "R", 30},
    {405, "Vikt 365",                             "365",      "Vikt",             "365 dagar",      "R", 20},
    {406, "Vikt 365 + datum",                     "365da",    "365 dagar",        "datum     vikt", "R", 30},
    {407, "Vikt 550",                             "550",      "Vikt",             "550 dagar",      "R", 20},
    {408, "Vikt 550 + datum",                     "550da",    "550 dagar",        "datum     vikt", "R", 30},
    {409, "Vikt övrig",                           "Övrvi",    "Vikt",             "övrig",          "R", 20},
    {410, "Vikt övrig + datum",                   "Övrvida",  "Övrig",            "datum     vikt", "R", 30},
    {411, "Vikt betessläppning",                  "Bevi",     "Vikt",             "betessläpp",     "R", 20},
    {412, "Vikt betessläppning + datum",          "Bevida",   "Betessläpp",       "datum     vikt", "R", 30},
    {413, "Vikt avvänjning",                      "Avvi",     "Vikt",             "avvänjning",     "R", 20},
    {414, "Vikt avvänjning + datum",              "Avvida",   "Avvänjning",       "datum     vikt", "R", 30},
    {415, "Vikt installning",                     "Instvi",   "Vikt",             "installning",    "R", 20},
    {416, "Vikt installning + datum",             "Instvida", "Installning",      "datum     vikt", "R", 30},
    {417, "Vikt insemination/betäckning",         "Betvi",    "Vikt",             "ins/bet",        "R", 20},
    {418, "Vikt insemination/betäckning + datum", "Betvida",  "ins/bet",          "datum     vikt", "R", 30},
    {419, "Vikt kalvning",                        "Klvvi",    "Vikt",             "kalvning",       "R", 20},
    {420, "Vikt kalvning + datum",                "Klvvida",  "Kalvning",         "datum     vikt", "R", 30},
    {421, "Vikt förmedling",                      "Förvi",    "Vikt",             "förmedling",     "R", 20},
    {422, "Vikt förmedling + datum",              "Förvida",  "Förmedling",       "datum     vikt", "R", 30},
    {423, "Slutvikt",                             "Slutvi",   "Vikt",             "slut",           "R", 20},
    {424, "Slutvikt + datum",                     "Slutvida", "Slut",             "datum     vikt", "R", 30},
    {425, "Senaste vikt",                         "S.vi",     "Senaste",          "vikt",           "R", 20},
    {426, "Senaste vikt + datum",                 "S.vida",   "Senaste",          "datum     vikt", "R", 30},
    {427, "Senaste bröstomfång",                  "S.bro",    "Senaste",          "bröstomf",       "R", 20},
    {428, "Senaste bröstomf - datum",             "S.broda",  "Senaste bröstomf", "datum       cm", "R", 30},
    // Growth, 500-599
    {500, "Tillväxt födelse - senaste",       "TiföSvi",  "Tillväxt", "föd - sen",   "R", 20},
    {501, "Tillväxt förmedling - senaste",    "Fsvi",     "Tillväxt", "förm - sen",  "R", 20},
    {502, "Tillväxt avvänjning - senaste",    "Avsvi",    "Tillväxt", "avv - sen",   "R", 20},
    {503, "Tillväxt födelse - avvänjning",    "FöAv",     "Tillväxt", "föd - avv",   "R", 20},
    {504, "Tillväxt 200-dagar - senaste",     "T2sen",    "Tillväxt", "200 - sen",   "R", 20},
    {505, "Tillväxt födelse - förmedling",    "T2ff",     "Tillväxt", "föd - för",   "R", 20},
    {506, "Tillväxt födelse - avvänjning",    "T2fa",     "Tillväxt", "föd - avv",   "R", 20},
    {507, "Tillväxt födelse - slut",          "T2fs",     "Tillväxt", "föd - slut",  "R", 20},
    {508, "Tillväxt förmedling - slut",       "T2ffs",    "Tillväxt", "för - slut",  "R", 20},
    {509, "Tillväxt avvänjning - slut",       "T2as",     "Tillväxt", "avv - slut",  "R", 20},
    {510, "Tillväxt avvänjning - betessläpp", "T2bete",   "Tillväxt", "bete",        "R", 20},
    {511, "Tillväxt födelse - betessläpp",    "T2fbete",  "Tillväxt", "föd - bete",  "R", 20},
    {512, "Tillväxt installning - slut",      "T2is",     "Tillväxt", "inst - slut", "R", 20},
    {513, "Tillväxt födelse - 200-dagar",     "T2f200",   "Tillväxt", "föd - 200",   "R", 20},
    {514, "Tillväxt födelse - 365-dagar",     "T2f365",   "Tillväxt", "föd - 365",   "R", 20},
    {515, "Tillväxt 200-dagar - 365-dagar",   "T2200365", "Tillväxt", "200 - 365",   "R", 20},
    // Arrival and departure, 700-799
    {700, "Ingångsdatum", "DaIng", "Ingångs",   "datum", "L", 18, "harst", "daingang"},
    {702, "Utgångsdatum", "DaUt",  "Utgångs",   "datum", "L", 18, "harst", "dautgang"},
    {704, "Utgångsorsak", "UtOr",  "Utgångs",   "orsak", "L", 20},
    {705, "Biorsak 1",    "Bior1", "Biorsak 1", "",      "L", 45},
    {706, "Biorsak 2",    "Bior2", "Biorsak 2", "",      "L", 45},
};

// The computed columns of the weighing reports. 9200 only leaves room on the printed list
// to write the date and weight at the weighing; the forecast columns set SHOWCOND.
constexpr Row kCurrentWeighing_10_0[] = {
    {9200, "Aktuell vägning", "AktVag", "Aktuell vägning", "Datum            Vikt", "C", 35},
};
// The empty TABELL and TABCOL and NoSortOrder are written out because showCond is the last member
// of Row and the values are given by position. The true reaches the catalogue as SHOWCOND because
// BuildWeighingColumns uses the animal layout; in the fixed layout toColumn would drop it.
// showCondition() then returns true for this column, while rows that leave the flag out read as
// false.
constexpr Row kForecastWeight_10_3[] = {
    {9300, "Beräknad vikt", "ViBe", "Ber", "vikt", "R", 10, "", "", NoSortOrder, true},
};
// Has the same texts, justification and width as the column of index 3 but another number, 10800
// instead of 9300. A number in group 10 stands for one column whatever the index, so the two
// tables cannot be merged without giving up one of the numbers. IDCOLUMN is a short, which holds
// values up to 32767, so numbers in this range still fit.
constexpr Row kForecastWeight_10_4[] = {
    {10800, "Beräknad vikt", "ViBe", "Ber", "vikt", "R", 10, "", "", NoSortOrder, true},
};
constexpr Row kForecastDate_10_5[] = {
    {10700, "Beräknat datum", "DaBe", "Ber", "datum", "L", 18, "", "", NoSortOrder, true},
};

} // namespace

// Picks the tables of a pair and returns views of them; no row is copied here. The tables are
// constants at namespace scope and live as long as the program, so the spans stay valid after the
// vector is gone. A vector is needed because group 10 joins several tables, while the other groups
// return one or none. BuildAnimalColumns walks the lists in the order given, and that becomes the
// appending order. A pair without a table gives an empty vector and no error.
std::vector<RowList> AnimalColumns(int group, int index)
{
    // Each case either returns or ends in a break that leads to the empty return at the bottom. A
    // new case has to keep to this, since a forgotten break would hand a report the columns of the
    // next group.
    switch (group) {
    case 0:
        // 0.2 and 0.3 need separate tables because the same number names different columns in
        // them: 0 is "Djurtyp (kön)" here and "Födelsedatum" in 0.3, and 16 is "Leverantör" here
        // and "Mottagare" there. A stored choice therefore has a meaning only together with its
        // pair. Number and position happen to agree in this table, from 0 to 16, but lookups go by
        // number.
        if (index == 2)
            return {kAnimalJournalIn_0_2};
        // "Födelsedatum" as number 0 puts the incoming journal's columns 0 to 13 one number higher
        // here: "Djurets ras" is 6 there and 7 here. A choice made for one journal and applied to
        // the other would print other columns without any error, because the numbers 0 to 16 exist
        // in both tables.
        if (index == 3)
            return {kAnimalJournalOut_0_3};
        // Reached by the other reports of group 0, such as 0.0 and 0.4 to 0.11. Their animal
        // catalogue stays empty, so ColumnsInPrintOrder finds none of the chosen numbers in it and
        // returns the fixed columns alone.
        break;
    case 1:
        // The widest of these rows is "Långt namn" with COLWIDTH 98. As a left-justified column it
        // takes 99 mm at 10 points and 1.26 * 99 = 124.74 mm at 12, so choosing it uses up much of
        // the line. LayOutColumns neither wraps nor shrinks columns to make them fit the page.
        if (index == 0)
            return {kAllAnimals_1_0};
        // The numbers skip 3 and 4, so a number is not a position: number 5, "Kalvens fars namn",
        // stands at position 3. Code that resolves a stored choice has to go through findById and
        // not through at(). findById(3) returns null here, and ColumnsInPrintOrder passes over
        // such a number.
        if (index == 1)
            return {kCowsWithOffspring_1_1};
        // "Identitet" is 14 here and 0 in 1.0, while "Ras" is 0 here and 13 in 1.0, so not even
        // the reports of one group share their numbering. Indexes 2 and 3 have no test in this
        // case and go on to the break.
        if (index == 4)
            return {kToInseminate_1_4};
        break;
    case 2:
        // The five lists agree on the numbers 0 to 4, from "Ras" to "Ras moder", and on 20,
        // "Gruppnummer"; between these they differ. Number 5 is "Djurtyp (kön)" in 2.0 but "Ålder"
        // in the other four. The jump to 20 leaves 10 to 19 undefined in all five, so findById
        // returns null for those.
        switch (index) {
        // Of the five lists, this one has "Biorsak 1" and "Biorsak 2", each 45 wide and
        // left-justified. Choosing both takes 2 * 46 = 92 mm at 10 points.
        case 0: return {kAllDeparted_2_0};
        // Holds the same rows as the table of 2.2, number for number. With two tables, a column
        // can be added to one report without being offered in the other.
        case 1: return {kSoldForLife_2_1};
        case 2: return {kDead_2_2};
        // Number 7 is "Födelsedatum" here, "Mottagare" in 2.1 and 2.2, and "Transportnotering" in
        // 2.4, so a row cannot be copied between these tables under its old number without
        // checking that the number is free.
        case 3: return {kSoldForSlaughter_2_3};
        // Index 4 is the last name of group 2 in ReportGroups. A further report there needs its
        // own case here before it can have optional columns.
        case 4: return {kTemporarilyOut_2_4};
        }
        // Belongs to the outer switch. The inner one returns for 0 to 4, so this is reached with
        // any other index; without it, control would run on into case 6 and return the free-report
        // columns.
        break;
    case 6:
        // The index is not looked at, so the free reports all choose from the same 95 rows, and a
        // row added to the table is offered to every one of them. Rows 503 and 506 have the same
        // NAMN, so a choice has to be kept and looked up by number, not by name. The numbering has
        // gaps inside its hundreds, for instance 112 to 114, where findById returns null.
        return {kFreeReport_6_n};
    // The braces give lists and summary a scope of their own; without them a case label added
    // further down would jump past their initialisation, which C++ does not allow. Like group 6,
    // this group returns rows for any index: one outside 0 to 5 still gets the four common rows.
    case 10: {
        // Appended in five steps; the reports that show an animal's weighing history
        // (0, 1, 3) get the summary, those that show one weighing (2, 4, 5) its values.
        std::vector<RowList> lists{kWeighingEveryIndex};
        // Indexes 1 and 3 get 4 + 79 + 4 = 87 rows, and index 0 has the four intervals as well,
        // which makes 91. The condition is kept in a variable because it is tested twice, before
        // and after the intervals. Both tests have to agree, or a report would get the summary
        // without its tail of name, group number, "Korshöjd" and "Hornstatus", or the tail alone.
        const bool summary = index == 0 || index == 1 || index == 3;
        // Adds the numbers 700 to 8700, which follow the 100 to 600 already in the list. The rows
        // counting days are 15 wide and the growth rows 14, right-justified and so without an
        // extra unit: five of each take 75 + 70 = 145 mm at 10 points.
        if (summary)
            lists.push_back(kWeighingSummary);
        // The place of this step fixes the positions in appending order for index 0: 0 to 3 are
        // the common rows, 4 to 82 the summary, 83 to 86 the intervals and 87 to 90 the tail. For
        // indexes 1 and 3 the tail starts at 83 instead, so a position found for one report does
        // not carry over to another.
        if (index == 0)
            lists.push_back(kWeighingIntervals);
        // These rows have the low numbers 200, 500, 1000 and 1100 but come last in appending
        // order. Read by IDCOLUMN they move in among the first ones, giving 100, 200, 300, 400,
        // 500, 600 and so on. For indexes 0, 1 and 3 the orders Appended and IdColumn therefore
        // differ, and a caller that shows the list has to set the one it wants.
        if (summary)
            lists.push_back(kWeighingSummaryTail);
        // No index passes both this test and the one for summary, so a report gets either the
        // history or the values of one weighing, here 4 + 7 = 11 rows. A new report in group 10
        // has to be added to one of the two tests; otherwise it offers just the four common rows.
        if (index == 2 || index == 4 || index == 5)
            lists.push_back(kWeighingSingle);
        // Holds four lists for index 0, three for 1 and 3, two for 2, 4 and 5, and one for any
        // other index. No number occurs twice across them, so findById has at most one match
        // whatever the order.
        return lists;
    }
    }
    // Groups without a case, such as 3, 4 or 8, end here together with the cases that break. The
    // loop in BuildAnimalColumns then has nothing to append, and the catalogue is left open in the
    // animal layout with count() 0 and currentIndex() -1. To learn whether a pair has optional
    // columns, a caller has to ask isEmpty() and not isOpen().
    return {};
}

// Returns a single view instead of a vector, as no index needs more than one table. The array
// converts to a span that takes its length from the array type, so a row added to a table is
// picked up with no count to change. As in AnimalColumns, the span refers to constants that live
// as long as the program, and the caller has nothing to free.
RowList WeighingColumns(int group, int index)
{
    // The switch below looks at the index alone, so this test must come first: without it, report
    // 0.0 or 1.0 would get the weighing column 9200. The empty span has size 0, and the loop in
    // appendAll ends at once.
    if (group != 10)
        return {};
    // Indexes 1 and 2, the two "Vägningsresultat" reports, have no case and go on to the empty
    // return, although AnimalColumns gives them rows to choose from.
    switch (index) {
    // This row leaves SHOWCOND unset, so showCondition() is false for it, in contrast to the three
    // forecast columns below. It is centered and gets no extra unit: 35 mm at 10 points and 1.26 *
    // 35 = 44.1 mm at 12.
    case 0: return kCurrentWeighing_10_0;
    // AnimalColumns gives index 3 the summary, so this computed weight goes with an animal's
    // weighing history. The number 9300 lies above all of the summary's numbers, which end at
    // 8700.
    case 3: return kForecastWeight_10_3;
    // Indexes 4 and 5 have the same animal columns, 100 to 600 and 10000 to 10600, and differ in
    // what is computed: a weight under 10800 here, a date under 10700 for index 5. Swapping the
    // two tables would give each report the other's heading, width and number.
    case 4: return kForecastWeight_10_4;
    case 5: return kForecastDate_10_5;
    }
    // Also covers a negative index or one above 5. BuildWeighingColumns can thus be called for any
    // pair; it leaves an open catalogue without rows when there is nothing to compute.
    return {};
}

} // namespace PReport::Columns
