// Fixed columns of the barn-journal reports (group 0) and of the herd-register reports
// (groups 1, 2, 4, 5, 8, 9 and 10): the columns that a report always prints.
//
// Each table lists its rows in the order in which they are appended:
//   IDCOLUMN, NAMN, FORKORT, HEADER1, HEADER2, COLJUST, COLWIDTH[, TABELL, TABCOL[, SORTORDER]]
// In the CDB reconciliation and control reports (0.4 to 0.11) IDCOLUMN is a column code
// shared by the eight reports and SORTORDER is the print order; TABELL/TABCOL there only
// name where the report takes the value from.
#include "PReportColumns.h"

namespace PReport::Columns {
namespace {

// 0.0 "SJV Ferbo" (13 rows)
constexpr Row kJournal_0_0[] = {
    { 0, "Nr",                "Nr",    "+",          "Nr",        "R", 12},
    { 1, "Nr",                "Nr",    "-",          "Nr",        "R", 12},
    { 2, "Kön",               "Kön",   "",           "Kön",       "L", 7},
    { 3, "Identitet",         "ID",    "Identitet",  "",          "L", 30},
    { 4, "Ras",               "Ras",   "Ras",        "",          "L", 16},
    { 5, "Datum",             "Dat",   "Datum",      "",          "L", 18},
    { 6, "Kat",               "Kat",   "Kat",        "",          "L", 10},
    { 7, "Födelsedatum",      "Föd",   "Födelse",    "datum",     "L", 18},
    { 8, "Leverantör",        "Lev",   "Leverantör", "",          "L", 20},
    { 9, "Moderns identitet", "IDMor", "Moderns",    "identitet", "L", 30},
    {10, "Ingångsdatum",      "DaIn",  "Ingångs",    "datum",     "L", 18},
    {11, "Utgångsdatum",      "DaUt",  "Utgångs",    "datum",     "L", 18},
    {12, "Mottagare",         "Mot",   "Mottagare",  "",          "L", 18},
};

// 0.1 "Transporter, övriga noteringar" (5 rows)
constexpr Row kTransport_0_1[] = {
    {0, "Datum",                "Dat",     "Datum",      "",          "L", 18},
    {1, "Identitet",            "ID",      "Identitet",  "",          "L", 30},
    {2, "Löpnummer",            "Löpnr",   "Löp",        "nr",        "R", 12},
    {3, "Leverantör/mottagare", "LevMott", "Leverantör", "mottagare", "L", 18},
    {4, "Notering",             "TrNot",   "Notering",   "",          "L", -1},
};

// 0.2 "Fullständig djurjournal +" (6 rows)
constexpr Row kAnimalJournalIn_0_2[] = {
    {0, "Nr",           "Nr",  "+",         "Nr",    "R", 12},
    {1, "Kön",          "Kön", "",          "Kön",   "L", 7},
    {2, "Identitet",    "ID",  "Identitet", "",      "L", 30},
    {3, "Datum",        "Dat", "Datum",     "",      "L", 18},
    {4, "Kat",          "Kat", "Kat",       "",      "L", 10},
    {5, "Födelsedatum", "Föd", "Födelse",   "datum", "L", 18},
};

// 0.3 "Fullständig djurjournal -" (6 rows)
constexpr Row kAnimalJournalOut_0_3[] = {
    {0, "Nr",           "Nr",  "-",         "Nr",    "R", 12},
    {1, "Kön",          "Kön", "",          "Kön",   "L", 7},
    {2, "Idnummer",     "ID",  "Identitet", "",      "L", 30},
    {3, "Kat",          "Kat", "Kat",       "",      "L", 10},
    {4, "Utgångsdatum", "Dat", "Utgångs",   "datum", "L", 18},
    {5, "Orsak",        "Ors", "Orsak",     "",      "L", 12},
};

// 0.4 "CDB Avstämningsrapport" (10 rows)
constexpr Row kCdbReconciliation_0_4[] = {
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        1},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  5},
    { 3, "Födelsedatum",         "Föd",    "Födelse",    "datum",     "L", 18, "harst",   "dafoed",  2},
    { 4, "Ras",                  "Ras",    "Ras",        "",          "L", 16, "",        "",        3},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 7, "Idsida",               "Sida",   "",           "",          "R",  4, "journal", "idsida",  6},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  7},
    { 9, "Orsak",                "Ors",    "Orsak",      "",          "L", 26, "",        "",        8},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
    {11, "Identitet moder",      "IDMor",  "Identitet",  "moder",     "L", 30, "",        "",        10},
};

// 0.5 "SJV Kontrollrapport, aktiva" (9 rows)
constexpr Row kControlActive_0_5[] = {
    { 0, "Nr",                   "Nr",     "Nr",         "",          "R", 12, "",        "",        1},
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        2},
    { 3, "Födelsedatum",         "Föd",    "Födelse",    "datum",     "L", 18, "harst",   "dafoed",  3},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 4, "Ras",                  "Ras",    "Ras",        "",          "L", 16, "",        "",        5},
    {11, "Identitet moder",      "IDMor",  "Identitet",  "moder",     "L", 30, "",        "",        6},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  7},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  8},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
};

// 0.6 "SJV Kontrollrapport, utgångna handjur" and 0.7 "SJV Kontrollrappo
constexpr Row kControlDeparted_0_6_0_7[] = {
    { 0, "Nr",                   "Nr",     "Nr",         "",          "R", 12, "",        "",         1},
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",         2},
    { 3, "Födelsedatum",         "Föd",    "Födelse",    "datum",     "L", 18, "harst",   "dafoed",   3},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",         4},
    { 6, "Ingångsdatum",         "DaIn",   "Ingångs",    "datum",     "L", 18, "harst",   "daingang", 5},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",   6},
    { 9, "Orsak",                "Ors",    "Orsak",      "",          "L", 26, "",        "",         7},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml",  8},
};

// 0.8 "Kontrollrapport, tillfälligt ute" (7 rows)
constexpr Row kTemporarilyOut_0_8[] = {
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        2},
    { 3, "Födelsedatum",         "Föd",    "Födelse",    "datum",     "L", 18, "harst",   "dafoed",  3},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 4, "Ras",                  "Ras",    "Ras",        "",          "L", 16, "",        "",        5},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  7},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  8},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
};

// 0.9 "Kontrollrapport, tillfälligt inne" (5 rows)
constexpr Row kTemporarilyIn_0_9[] = {
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        2},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  7},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  8},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
};

// 0.10 "Tillfälligt ute/retur från tillfälligt ute" (8 rows)
constexpr Row kTemporarilyOutReturn_0_10[] = {
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        2},
    { 3, "Födelsedatum",         "Föd",    "Födelse",    "datum",     "L", 18, "harst",   "dafoed",  3},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 4, "Ras",                  "Ras",    "Ras",        "",          "L", 16, "",        "",        5},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  7},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  8},
    { 9, "Orsak",                "Ors",    "Orsak",      "",          "L", 26, "",        "",        7},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
};

// 0.11 "Tillfälligt inne/retur från tillfälligt inne" (5 rows)
constexpr Row kTemporarilyInReturn_0_11[] = {
    { 1, "Identitet",            "ID",     "Identitet",  "",          "L", 30, "",        "",        2},
    { 5, "Kön",                  "Kön",    "Kön",        "",          "L",  7, "",        "",        4},
    { 2, "Händelsedatum",        "DaHand", "Händelse",   "datum",     "L", 18, "journal", "dahand",  7},
    { 8, "Kategori",             "Kat",    "Kat",        "",          "L", 10, "journal", "kdkatj",  8},
    {10, "Leverantör/mottagare", "LeMo",   "Leverantör", "mottagare", "L", 18, "journal", "idbesml", 9},
};

// 1.0 "Alla djur i besättningen" (3 rows)
constexpr Row kAllAnimals_1_0[] = {
    {0, "Löpnummer",     "Löp",  "Löp",     "nr",    "R", 11},
    {1, "Födelsedatum",  "Föd",  "Födelse", "datum", "L", 18},
    {2, "Djurtyp (kön)", "Dtyp", "Djurtyp", "(kön)", "L", 14},
};

// 1.1 "Kor med avkommor" (5 rows)
constexpr Row kCowsWithOffspring_1_1[] = {
    {0, "Löpnummer moder",   "LöpM",   "Löpnr",    "moder", "R", 13},
    {1, "Kalvningsdatum",    "Dakalv", "Kalvning", "datum", "L", 18},
    {2, "Kalvens individnr", "Kalvid", "Ind nr",   "kalv",  "R", 13},
    {3, "Kön kalv",          "Kkön",   "Kön",      "kalv",  "L", 10},
    {4, "Dödfödd",           "Dföd",   "Död-",     "född",  "R", 8},
};

// 1.2 "Sjukdomar" (4 rows)
constexpr Row kDiseases_1_2[] = {
    {0, "Löpnummer",    "Löp", "Löp",          "nr", "R", 11},
    {1, "Datum",        "Dat", "Datum",        "",   "L", 18},
    {2, "Sjukdom",      "Sju", "Sjukdom",      "",   "L", 45},
    {3, "Anteckningar", "Ant", "Anteckningar", "",   "L", -1},
};

// 1.3 "Sinläggningar" (4 rows)
constexpr Row kDryingOff_1_3[] = {
    {0, "Löpnummer",        "Löp",   "Löp",          "nr",       "R", 11},
    {1, "Datum",            "Dat",   "Sinläggn",     "datum",    "L", 18},
    {2, "Senaste kalvning", "SKalv", "Senaste",      "kalvning", "L", 18},
    {3, "Anteckningar",     "Ant",   "Anteckningar", "",         "L", -1},
};

// 1.4 "Djur att betäcka/seminera" (2 rows)
constexpr Row kToInseminate_1_4[] = {
    {0, "Löpnummer",    "Löp", "Löp",     "nr",    "R", 11},
    {1, "Födelsedatum", "Föd", "Födelse", "datum", "L", 18},
};

// 2.0 "Samtliga utgångna" (5 rows)
constexpr Row kAllDeparted_2_0[] = {
    {0, "Löpnummer",    "Löp",  "Löp",       "nr",    "R", 11},
    {1, "Identitet",    "ID",   "Identitet", "",      "L", 30},
    {2, "Utgångsdatum", "DaUt", "Utgångs",   "datum", "L", 18},
    {3, "Födelsedatum", "Föd",  "Födelse",   "datum", "L", 18},
    {4, "Orsak",        "Ors",  "Orsak",     "",      "L", 12},
};

// 2.1 "Sålda till liv" (4 rows)
constexpr Row kSoldForLife_2_1[] = {
    {0, "Löpnummer",    "Löp",  "Löp",       "nr",    "R", 11},
    {1, "Identitet",    "ID",   "Identitet", "",      "L", 30},
    {2, "Utgångsdatum", "DaUt", "Utgångs",   "datum", "L", 18},
    {3, "Födelsedatum", "Föd",  "Födelse",   "datum", "L", 18},
};

// 2.2 "Döda" (5 rows)
constexpr Row kDead_2_2[] = {
    {0, "Löpnummer",    "Löp",  "Löp",       "nr",    "R", 11},
    {1, "Identitet",    "ID",   "Identitet", "",      "L", 30},
    {2, "Utgångsdatum", "DaUt", "Utgångs",   "datum", "L", 18},
    {3, "Födelsedatum", "Föd",  "Födelse",   "datum", "L", 18},
    {4, "Orsak",        "Ors",  "Orsak",     "",      "L", 12},
};

// 2.3 "Sålda till slakt" (3 rows)
constexpr Row kSoldForSlaughter_2_3[] = {
    {0, "Löpnummer",    "Löp",  "Löp",       "nr",    "R", 11},
    {1, "Identitet",    "ID",   "Identitet", "",      "L", 30},
    {2, "Utgångsdatum", "DaUt", "Utgångs",   "datum", "L", 18},
};

// 2.4 "Tillfälligt ute" (4 rows)
constexpr Row kTemporarilyOut_2_4[] = {
    {0, "Löpnummer",    "Löp",  "Löp",       "nr",    "R", 11},
    {1, "Identitet",    "ID",   "Identitet", "",      "L", 30},
    {2, "Utgångsdatum", "DaUt", "Utgångs",   "datum", "L", 18},
    {3, "Födelsedatum", "Föd",  "Födelse",   "datum", "L", 18},
};

// 4.0 "Provmjölkningslista 1" (7 rows)
constexpr Row kTestMilking1_4_0[] = {
    {0, "Löpnummer",                    "Löp",    "Löp",      "nr",        "R", 10},
    {1, "Koppnummer",                   "Koppnr", "Kopp",     "nr",        "R", 17},
    {2, "Middagsmjölk",                 "MiMjk",  "Middags-", "mjölk",     "R", 16},
    {3, "Kvällsmjölk",                  "KvMjk",  "Kvälls-",  "mjölk",     "R", 16},
    {4, "Morgonmjölk",                  "MoMjk",  "Morgon-",  "mjölk",     "R", 16},
    {5, "Senaste kalvning/sinläggning", "SKaSin", "Senaste",  "kalvn/sin", "L", 18},
    {6, "Övrigt",                       "Övr",    "Övrigt",   "",          "L", -1},
};

// 4.1 "Provmjölkningslista 2" (6 rows)
constexpr Row kTestMilking2_4_1[] = {
    {0, "Löpnummer",                    "Löp",    "Löp",      "nr",        "R", 10},
    {1, "Koppnummer",                   "Koppnr", "Kopp",     "nr",        "R", 16},
    {2, "Middagsmjölk",                 "MiMjk",  "Middags-", "mjölk",     "R", 16},
    {3, "Kvällsmjölk",                  "KvMjk",  "Kvälls-",  "mjölk",     "R", 16},
    {4, "Morgonmjölk",                  "MoMjk",  "Morgon-",  "mjölk",     "R", 16},
    {5, "Senaste kalvning/sinläggning", "SKaSin", "Senaste",  "kalvn/sin", "L", 18},
};

// 4.2 "Provmjölkningslista 3" (2 rows)
constexpr Row kTestMilking3_4_2[] = {
    {0, "Löpnummer",  "Löp",    "Löp",  "nr", "R", 10},
    {1, "Koppnummer", "Koppnr", "Kopp", "nr", "R", 16},
};

// 5.0 "Datum + id" (13 rows)
constexpr Row kHealthByDate_5_0[] = {
    { 0, "Datum",              "Dat",     "Datum",              "",             "L",  19},
    { 1, "Identitet",          "FId",     "Identitet",          "",             "L",  30},
    { 2, "Diagnoskod",         "DiaKo",   "Diagnos kod",        "Klartext",     "L",  13},
    { 3, "Diagnos klartext",   "DiaKl",   "",                   "",             "L",  50},
    { 4, "Läkemedelskod",      "LmKo",    "Läkemedel kod",      "Klartext",     "L",  13},
    { 5, "Läkemedel klartext", "LmKl",    "",                   "",             "L",  30},
    { 6, "Dos",                "Dos",     "Dos ml/",            "dygn",         "R",  8},
    { 7, "Karenstid kött",     "KaKott",  "Karenstid",          "Kött",         "LR", 9},
    { 8, "Karenstid mjölk",    "KaMjolk", "",                   "Mjölk",        "R",  10},
    { 9, "Antal dagar",        "AntDag",  "Behandlingstid",     "Dagar",        "LR", 12},
    {10, "Första dag",         "FDag",    "",                   "Första",       "L",  14},
    {11, "Sista dag",          "SDag",    "",                   "Sista",        "L",  14},
    {12, "Förskrivande vet",   "FVet",    "Förskrivande vet./", "Behandlad av", "L",  45},
};

// 5.1 "Id + datum" (13 rows)
constexpr Row kHealthById_5_1[] = {
    { 0, "Identitet",          "FId",     "Identitet",          "",             "L",  30},
    { 1, "Datum",              "Dat",     "Datum",              "",             "L",  19},
    { 2, "Diagnoskod",         "DiaKo",   "Diagnos kod",        "Klartext",     "L",  13},
    { 3, "Diagnos klartext",   "DiaKl",   "",                   "",             "L",  50},
    { 4, "Läkemedelskod",      "LmKo",    "Läkemedel kod",      "Klartext",     "L",  13},
    { 5, "Läkemedel klartext", "LmKl",    "",                   "",             "L",  30},
    { 6, "Dos",                "Dos",     "Dos ml/",            "dygn",         "R",  8},
    { 7, "Karenstid kött",     "KaKott",  "Karenstid",          "Kött",         "LR", 9},
    { 8, "Karenstid mjölk",    "KaMjolk", "",                   "Mjölk",        "R",  10},
    { 9, "Antal dagar",        "AntDag",  "Behandlingstid",     "Dagar",        "LR", 12},
    {10, "Första dag",         "FDag",    "",                   "Första",       "L",  14},
    {11, "Sista dag",          "SDag",    "",                   "Sista",        "L",  14},
    {12, "Förskrivande vet",   "FVet",    "Förskrivande vet./", "Behandlad av", "L",  45},
};

// 5.2 "Diagnos + datum" (13 rows)
constexpr Row kHealthByDiagnosis_5_2[] = {
    { 0, "Diagnoskod",         "DiaKo",   "Diagnos kod",        "Klartext",     "L",  13},
    { 1, "Diagnos klartext",   "DiaKl",   "",                   "",             "L",  50},
    { 2, "Datum",              "Dat",     "Datum",              "",             "L",  19},
    { 3, "Identitet",          "FId",     "Identitet",          "",             "L",  30},
    { 4, "Läkemedelskod",      "LmKo",    "Läkemedel kod",      "Klartext",     "L",  13},
    { 5, "Läkemedel klartext", "LmKl",    "",                   "",             "L",  30},
    { 6, "Dos",                "Dos",     "Dos ml/",            "dygn",         "R",  8},
    { 7, "Karenstid kött",     "KaKott",  "Karenstid",          "Kött",         "LR", 9},
    { 8, "Karenstid mjölk",    "KaMjolk", "",                   "Mjölk",        "R",  10},
    { 9, "Antal dagar",        "AntDag",  "Behandlingstid",     "Dagar",        "LR", 12},
    {10, "Första dag",         "FDag",    "",                   "Första",       "L",  14},
    {11, "Sista dag",          "SDag",    "",                   "Sista",        "L",  14},
    {12, "Förskrivande vet",   "FVet",    "Förskrivande vet./", "Behandlad av", "L",  45},
};

// 5.3 "Läkemedel + datum" (13 rows)
constexpr Row kHealthByDrug_5_3[] = {
    { 0, "Läkemedelskod",      "LmKo",    "Läkemedel kod",      "Klartext",     "L",  13},
    { 1, "Läkemedel klartext", "LmKl",    "",                   "",             "L",  30},
    { 2, "Datum",              "Dat",     "Datum",              "",             "L",  19},
    { 3, "Identitet",          "FId",     "Identitet",          "",             "L",  30},
    { 4, "Dos",                "Dos",     "Dos ml/",            "dygn",         "R",  13},
    { 5, "Karenstid kött",     "KaKott",  "Karenstid",          "Kött",         "LR", 9},
    { 6, "Karenstid mjölk",    "KaMjolk", "",                   "Mjölk",        "R",  10},
    { 7, "Antal dagar",        "AntDag",  "Behandlingstid",     "Dagar",        "LR", 12},
    { 8, "Första dag",         "FDag",    "",                   "Första",       "L",  14},
    { 9, "Sista dag",          "SDag",    "",                   "Sista",        "L",  14},
    {10, "Diagnoskod",         "DiaKo",   "Diagnos kod",        "Klartext",     "L",  13},
    {11, "Diagnos klartext",   "DiaKl",   "",                   "",             "L",  50},
    {12, "Förskrivande vet",   "FVet",    "Förskrivande vet./", "Behandlad av", "L",  40},
};

// 8.0 "Semineringar" (9 rows)
constexpr Row kInseminations_8_0[] = {
    {0, "Datum",             "Dat",     "Datum",             "",       "L", 18},
    {1, "Löpnummer",         "Löp",     "Löp",               "nr",     "R", 11},
    {2, "Använd tjur",       "Anvtjur", "Använd",            "tjur",   "L", 27},
    {3, "Könssorterad",      "KS",      "KS",                "",       "R", 3},
    {4, "Tjurnamn",          "TjNamn",  "Tjur",              "namn",   "L", 24},
    {5, "Brunsttecken",      "Brunst",  "Brunst",            "tecken", "L", 22},
    {6, "Upplysning",        "Upplys",  "Upplysning",        "",       "L", 35},
    {7, "Dräktighetsstatus", "Drstat",  "Dräktighetsstatus", "",       "L", 38},
    {8, "Tjänsteman",        "Tjm",     "Tjm",               "nr",     "R", 10},
};

// 8.1 "Betäckningar" (7 rows)
constexpr Row kMatings_8_1[] = {
    {0, "Löpnummer",            "Löp",     "Löp",    "nr",   "R", 11},
    {1, "Kod",                  "Kod",     "Kod",    "",     "L", 30},
    {2, "Datum",                "Dat",     "Datum",  "",     "L", 18},
    {3, "Använd tjur",          "Anvtjur", "Använd", "tjur", "L", 25},
    {4, "Tjurens namn",         "TjNamn",  "Tjur",   "namn", "L", 24},
    {5, "Sista betäckningsdag", "SiDag",   "Sista",  "dag",  "L", 18},
    {6, "Tjänsteman",           "Tjm",     "Tjm",    "nr",   "R", 10},
};

// 8.2 "Avelstjurar" (10 rows)
constexpr Row kBreedingBulls_8_2[] = {
    {0, "Identitet",             "ID",     "Identitet", "",        "L", 30},
    {1, "Ras",                   "Ras",    "Ras",       "",        "L", 16},
    {2, "Stamboksnummer",        "Stbnr",  "Stb nr",    "",        "L", 12},
    {3, "Tjurcentral/kodnummer", "TjcKd",  "Tjc/kodnr", "",        "L", 16},
    {4, "Könssorterad",          "KS",     "KS",        "",        "L", 6},
    {5, "Tjurens namn",          "TjNamn", "Tjur",      "namn",    "L", 24},
    {6, "Antal doser",           "AntDos", "Antal",     "doser",   "R", 12},
    {7, "Färg payette",          "Farg",   "Färg",      "payette", "L", 16},
    {8, "Kanister",              "Kanis",  "Kanister",  "",        "L", 18},
    {9, "Övrigt",                "Ovr",    "Övrigt",    "",        "L", 18},
};

// 9.0 "Antalsdeklaration", counts by date (7 rows)
constexpr Row kCountsByDate_9_0[] = {
    {0, "Datum",     "Dat",  "Datum",     "", "L", 18},
    {1, "Mjölkkor",  "Mjk",  "Mjölkkor",  "", "R", 20},
    {2, "Am-/dikor", "AmDi", "Am-/dikor", "", "R", 20},
    {3, "Kvigor",    "Kvi",  "Kvigor",    "", "R", 20},
    {4, "Hondjur",   "Hon",  "Hondjur",   "", "R", 20},
    {5, "Handjur",   "Han",  "Handjur",   "", "R", 20},
    {6, "Samtliga",  "Sam",  "Samtliga",  "", "R", 20},
};

// 9.1 "Antalsdeklaration", list of animals, and 9.2 "Djurkategorier" (11
constexpr Row kAnimalList_9_1_9_2[] = {
    { 0, "Identitet",        "ID",     "Identitet", "",         "L", 30},
    { 1, "Löpnummer",        "Löp",    "Löp",       "nr",       "R", 11},
    { 2, "Djurtyp (kön)",    "DtKön",  "Djurtyp",   "(kön)",    "L", 14},
    { 3, "Ras",              "Ras",    "Ras",       "",         "L", 16},
    { 4, "Födelsedatum",     "Föd",    "Födelse",   "datum",    "L", 18},
    { 5, "Senaste kalvning", "SKalv",  "Senaste",   "kalvning", "L", 18},
    { 6, "Kalvningsnummer",  "#kalv",  "Kalvn",     "nr",       "R", 10},
    { 7, "Ålder",            "Ålder",  "Ålder",     "dagar",    "R", 12},
    { 8, "Bokföringsdatum",  "DaBokf", "Bokförd",   "",         "L", 18},
    { 9, "Första plusdag",   "F+",     "Första +",  "",         "L", 18},
    {10, "Sista plusdag",    "S+",     "Sista +",   "",         "L", 18},
};

// 10.0 and every other index of group 10 (1 row)
constexpr Row kWeighing_10_n[] = {
    {0, "Löpnummer", "Löp", "Löp", "nr", "R", 11},
};

} // namespace

// Looks up the fixed column table of one report by its group and its index within the group. The
// outer switch picks the group, an inner switch picks the report, and the chosen array is
// converted to a RowList on return. No row count is passed along, so a row can be added to a table
// without touching this function. The arrays have static storage duration, so their rows stay in
// place for the whole run. The function changes no state, and the same pair gives the same table
// each time.
RowList FixedColumns(int group, int index)
{
    // Groups 3, 6 and 7 have no case here, so a pair such as (3, 0) skips the whole switch and
    // ends at the final return. A new group needs its own case, closed by a break or a return.
    switch (group) {
    case 0:
        // Within group 0 the meaning of IDCOLUMN changes with the index. For 0 to 3 it equals the
        // position of the row in its table, while for 4 to 11 it is the shared code, so code that
        // handles both kinds must not use IDCOLUMN as an array position.
        switch (index) {
        // Rows 0 and 1 share NAMN, FORKORT and HEADER2, all "Nr". Only IDCOLUMN and the "+" or "-"
        // in HEADER1 tell them apart, so a search for "Nr" by short name cannot decide between
        // them.
        case 0: return kJournal_0_0;
        // The last row, "TrNot", has COLWIDTH -1, which cannot be added up as a width. The four
        // rows before it take 18 + 30 + 12 + 18 = 78.
        case 1: return kTransport_0_1;
        // This half of the full journal has a date in row 3 and the birth date in row 5. The other
        // half, index 3, also has six rows, but its positions from 3 on hold other columns, so the
        // two tables cannot be swapped or indexed alike.
        case 2: return kAnimalJournalIn_0_2;
        // The short name "Dat" stands for the departure date here, whereas in the table for index
        // 2 it is the plain "Datum" column. The 0.0 table calls its departure date "DaUt", so a
        // short name has to be read together with its report.
        case 3: return kAnimalJournalOut_0_3;
        // Row order and print order differ in this table. The event date is the second row but has
        // SORTORDER 5, so sorting gives identity, birth date, breed, sex and then event date.
        // Codes 0 and 6 are absent, and code 7, "Idsida", occurs in this report alone.
        case 4: return kCdbReconciliation_0_4;
        // The rows already stand in print order, with SORTORDER running from 1 to 9, while the
        // codes run 0, 1, 3, 5, 4, 11, 2, 8, 10. Sorting by code instead of SORTORDER would move
        // the event date, code 2, from seventh place to third.
        case 5: return kControlActive_0_5;
        // Shares the table of the next label by falling through. A column that only one of the two
        // reports should have therefore needs a separate array and a return of its own here.
        case 6:
        // Of the control reports, only this pair has code 6, the entry date, and it leaves out
        // breed, category and the mother's identity. SORTORDER is numbered afresh from 1 to 8, so
        // the event date has 6 here but 7 in the table for index 5. A print position cannot be
        // carried from one report to another.
        case 7: return kControlDeparted_0_6_0_7;
        // These are the rows of index 5 without the running number and the mother's identity, and
        // the others keep their SORTORDER from there. The values are therefore 2, 3, 4, 5, 7, 8
        // and 9. They are good for comparing rows, but not for use as a position or to count
        // columns.
        case 8: return kTemporarilyOut_0_8;
        // Leaves out birth date and breed compared with index 8, and the remaining five rows keep
        // the same codes and SORTORDER values. Sex still has 4 although it is the second column to
        // print, after the identity with 2.
        case 9: return kTemporarilyIn_0_9;
        // Has the seven columns of index 8 plus code 9, "Orsak", with width 26. That raises the
        // sum of the widths from 117 to 143.
        case 10: return kTemporarilyOutReturn_0_10;
        // This table matches the one for index 9 row for row but is a separate array. A change to
        // one does not reach the other, so a column meant for both reports has to be edited twice.
        case 11: return kTemporarilyInReturn_0_11;
        }
        // Reached when the index is outside 0 to 11, since each inner case returns. The break
        // leaves the outer switch, so that an unmatched index of group 0 is not tried against the
        // reports of group 1.
        break;
    // From this group on, the tables give no TABELL, TABCOL or SORTORDER. The order of the rows in
    // the array is the only order they carry, so moving a row moves the column.
    case 1:
        switch (index) {
        // The register number has width 11 here and in indexes 2 to 4 of the group. In index 1 the
        // first column is the mother's number instead, with width 13.
        case 0: return kAllAnimals_1_0;
        // Two animals share each line of this report: row 0 is the mother's number and row 2 the
        // calf's. Their short names, "LöpM" and "Kalvid", differ from the "Löp" of the
        // neighbouring reports, so a search for "Löp" finds nothing here.
        case 1: return kCowsWithOffspring_1_1;
        // The notes column comes last and has COLWIDTH -1, so a total may only include the first
        // three rows: 11 + 18 + 45 = 74.
        case 2: return kDiseases_1_2;
        // NAMN of row 1 is just "Datum", and it is the header pair "Sinläggn" and "datum" that
        // says which date is meant. The last row again has COLWIDTH -1, which leaves 11 + 18 + 18
        // = 47 for the others.
        case 3: return kDryingOff_1_3;
        // With two rows this is the shortest table of the group, and its widths add up to 29. Both
        // rows also open the table for index 0 with the same content, but they are stored
        // separately.
        case 4: return kToInseminate_1_4;
        }
        // Indexes below 0 or above 4 come here and go on to the final return. Without the break
        // they would run into the switch for group 2, and a report added there under a higher
        // number would then answer for group 1 as well.
        break;
    // The five tables of this group begin with the same three rows: register number, identity and
    // departure date. Those rows are repeated in each array, so a new width or header for one of
    // them has to be entered five times to keep the reports alike.
    case 2:
        switch (index) {
        // Adds birth date and reason to the three common rows, which brings the widths to 11 + 30
        // + 18 + 18 + 12 = 89.
        case 0: return kAllDeparted_2_0;
        // Has the birth date but no reason column, so position 4, which holds "Orsak" for indexes
        // 0 and 2, does not exist here. Code that wants the reason should look for the column
        // rather than assume the position.
        case 1: return kSoldForLife_2_1;
        // Holds the same five rows as index 0 in an array of its own, so the two can be changed
        // independently.
        case 2: return kDead_2_2;
        // Stops after the three common rows, with a total width of 59. Position 3, the birth date
        // in the other reports of the group, is already past the end of this table.
        case 3: return kSoldForSlaughter_2_3;
        // Same rows as index 1, kept in a separate array. This is not the table for group 0, index
        // 8, whose constant has a similar name but which uses the shared column codes and a
        // SORTORDER.
        case 4: return kTemporarilyOut_2_4;
        }
        // Takes an unmatched index of group 2 to the final return. There is no case for group 3,
        // so the next label in line is group 4, and leaving out the break would continue there.
        break;
    case 4:
        switch (index) {
        // The cup number has width 17 here against 16 in the other two lists of the group. The
        // closing "Övrigt" row has COLWIDTH -1, and the six rows before it add up to 93.
        case 0: return kTestMilking1_4_0;
        // Has the first six columns of index 0 but no "Övrigt" row, so all its widths are positive
        // and add up to 10 + 16 + 16 + 16 + 16 + 18 = 92.
        case 1: return kTestMilking2_4_1;
        // Only the register number and the cup number are fixed here. The milk columns at
        // positions 2 to 4 of the other two lists are absent, so those positions must not be read
        // from this table.
        case 2: return kTestMilking3_4_2;
        }
        // This break matters for the pair (4, 3). Group 4 has no report 3, but group 5 does, so
        // falling through would return the drug table for a test-milking report instead of going
        // to the final return.
        break;
    // The four tables contain the same 13 columns in different orders, and their widths add up to
    // 267 in each. IDCOLUMN follows the position, so one number means different columns: 0 is the
    // date in report 0, the identity in 1, the diagnosis code in 2 and the drug code in 3. The
    // short names stay the same and identify a column across the group.
    case 5:
        switch (index) {
        // Some headings cover neighbouring columns. "Karenstid" stands over the meat column, and
        // the milk column after it has an empty HEADER1. "Behandlingstid" stands likewise over the
        // number of days, followed by the first and last day. These rows have to stay next to each
        // other, in this order, or the heading ends up over the wrong columns.
        case 0: return kHealthByDate_5_0;
        // Only the first two rows trade places compared with index 0, identity before date. From
        // position 2 on the two tables are equal, so a change there normally belongs in both.
        case 1: return kHealthById_5_1;
        // The diagnosis code and its plain text move to the front together, since the text column
        // has both headers empty and depends on the "Klartext" heading of the code beside it. Date
        // and identity follow at positions 2 and 3.
        case 2: return kHealthByDiagnosis_5_2;
        // Here the drug pair leads and the diagnosis pair moves back to positions 10 and 11, so
        // the dose is at position 4 instead of 6. Two widths also differ from the other three
        // tables: the dose has 13 instead of 8, and the last column 40 instead of 45. The five
        // units cancel out, which keeps the total at 267.
        case 3: return kHealthByDrug_5_3;
        }
        // An index outside 0 to 3 leaves the outer switch here. The next label in line is group 8,
        // because groups 6 and 7 have no cases.
        break;
    case 8:
        switch (index) {
        // The date comes first and the register number second, the reverse of most register
        // reports above, so the number has IDCOLUMN 1 here. The nine widths add up to 188.
        case 0: return kInseminations_8_0;
        // Shares several short names with index 0, but positions and some widths differ. "Anvtjur"
        // is row 2 with width 27 there and row 3 with width 25 here, so settings stored by column
        // number do not carry over between the two.
        case 1: return kMatings_8_1;
        // Lists bulls rather than events, so it has neither a register number nor a date. The "KS"
        // column is 6 wide here and 3 in index 0, and the short names "Farg" and "Ovr" are spelt
        // without dots, which matters when comparing with the "Övr" of group 4.
        case 2: return kBreedingBulls_8_2;
        }
        // Indexes other than 0 to 2 go from here to the final return instead of on into group 9,
        // which has cases for the same three numbers.
        break;
    case 9:
        switch (index) {
        // A table of counts, with one date column of 18 and six count columns of 20, together 138.
        // Its rows have nothing in common with the animal list that indexes 1 and 2 return,
        // although index 1 bears the same report title.
        case 0: return kCountsByDate_9_0;
        // Falls through to the label below, so both reports get the same 11 rows. An edit made for
        // one of them also shows in the other.
        case 1:
        // The animal type has the short name "DtKön" here but "Dtyp" in report 1.0, although NAMN
        // is the same in both. The 11 widths add up to 183.
        case 2: return kAnimalList_9_1_9_2;
        }
        // Without this break the pair (9, 3) would run on into group 10, which does not look at
        // the index, and would come back with the one-row weighing table.
        break;
    // There is no inner switch, so a caller cannot recognise an unknown index of this group by a
    // missing table: (10, 0) and (10, 99) give the same row. A weighing report with fixed columns
    // of its own needs a test on the index ahead of this return.
    case 10:
        // Every weighing report, and any other index of the group, starts with the barn number.
        return kWeighing_10_n;
    }
    // Pairs without a table end here, for example (0, 12), (3, 0) or a negative index in group 1.
    // The caller gets a RowList made from empty braces, with no error or exception raised here, so
    // it has to allow for a report without fixed columns.
    return {};
}

} // namespace PReport::Columns
