/*
 * Holds the fixed list of named sort orders per table and answers questions about it.
 * InitSqlIndexes copies the list into the caller's array through AddSqlIndex and has to run before
 * the lookups, which read that array alone and not the built-in list. A lookup folds the table
 * name it is given with asciiUpper and walks the slots from the first, so catalogue order decides
 * which of several matches wins and in what order names are returned. A lookup that finds nothing
 * gives empty texts or an empty list and throws nothing itself.
 */
#include "SqlIndexCatalog.h"

#include "DataSetRoutines.h"

#include <iterator>

namespace {

// Pointers to string literals keep the table constant at compile time, which lets the
// static_assert below check its size; the QString copies are made when InitSqlIndexes fills the
// array.
struct CatalogEntry {
    // Written in upper-case ASCII, as are the index and the fields: the lookups fold only what
    // they are asked for, so a lower-case letter here would keep them from matching the entry.
    const char *table;
    // Has a meaning only together with the table: PRIMARY stands under UM_RAPPINS as well as under
    // DV_RAPPINS. It is compared as plain text and need not be a valid SQL identifier, as
    // "LAKT.NR" and "INS/BET" show.
    const char *index;
    // The fields in sort order, parted by ';' with no blank around it. The form matters:
    // SqlIndexNameByFields compares the whole text, and SqlSingleFieldIndexNames takes a ';' as
    // the sign of a second field. A suffix follows its own field after one blank, as in "DAHAND
    // DESC;IDNUMMER DESC".
    const char *fields;
};

// The catalogue, in order. The views YR_VIEW_HARST, YR_VIEW_JOURNAL and DV_VIEW_INDPM2
// carry the entries of YR_HARST, YR_JOURNAL and DV_INDAKT. UM_PMIND has its PRIMARY
// twice, before and after UM_PMBES; lookups find the first.
constexpr CatalogEntry Catalogue[] = {
    {"YR_BESREG",        "IDBESNR",      "IDBESNR"},
    {"YR_BESREG",        "BESNAMN",      "BEBESNAMN CIS"},
    {"YR_BESREG",        "BESNR",        "IDFORNR;IDBESNR"},

    {"YR_KODLAK",        "IDLAKKOD",     "IDLAKKOD"},
    {"YR_KODLAK",        "ZTEXTLMEDE",   "ZTEXTLMEDE CIS"},

    {"YR_KODDIAG",       "IDDIAGKOD",    "IDDIAGKOD"},
    {"YR_KODDIAG",       "ZTEXTDIAGN",   "ZTEXTDIAGN CIS"},

    {"YR_MEDREG",        "BESNR",        "IDFORNR;IDBESNR"},
    {"YR_MEDREG",        "IDBESNR",      "IDBESNR"},
    {"YR_MEDREG",        "IDFORNR",      "IDFORNR"},
    {"YR_MEDREG",        "NAMN",         "NAMN CIS"},

    {"YR_RAS",           "IDRAS",        "IDRAS"},
    {"YR_RAS",           "BETEXTK",      "BETEXTK"},

    {"YR_TJM",           "IDTJM",        "IDTJM"},

    {"YR_VETBEH",        "ZTEXTVETB",    "ZTEXTVETB CIS"},

    {"YR_BESREGHAMT",    "BEBESNAMN",    "BEBESNAMN CIS"},
    {"YR_BESREGHAMT",    "BESNR",        "IDFORNR;IDBESNR"},

    {"YR_BETINSDR",      "BETIND",       "IDFOR;IDBES;IDONR;IDFAAR;DAINSBET;KDINSBET"},
    {"YR_BETINSDR",      "BETIND4",      "IDBONR;DAINSBET;KDINSBET;KDKONSSORT"},
    {"YR_BETINSDR",      "BETIND6",      "DAINSBET;IDBONR;KDINSBET;KDKONSSORT"},
    {"YR_BETINSDR",      "BETIND7",      "DAINSBET DESC;IDBONR;KDINSBET;KDKONSSORT"},
    {"YR_BETINSDR",      "BETIND8",      "BETJURID;IDBONR;KDKONSSORT"},
    {"YR_BETINSDR",      "BETIND9",      "KDKONSSORT;BETJURID;IDBONR"},
    {"YR_BETINSDR",      "IDTJM",        "IDTJM"},

    {"YR_BRFOBPL",       "BFBIND",       "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;DAHAND DESC;KDDIV"},
    {"YR_BRFOBPL",       "DAHAND",       "DAHAND"},
    {"YR_BRFOBPL",       "IDBONR",       "IDBONR"},
    {"YR_BRFOBPL",       "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},

    {"YR_FOSTMODE",      "DAKALVN",      "DAKALVN"},
    {"YR_FOSTMODE",      "FMIND",        "IDFORM;IDBESM;IDONRM;IDFAARM;DAKALVN;KDKOEN;IDONR"},
    {"YR_FOSTMODE",      "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_FOSTMODE",      "INDM",         "IDFORM;IDBESM;IDONRM;IDFAARM"},

    {"YR_GRP",           "IDGRPNR",      "IDGRPNR"},

    {"YR_GRPDATA",       "IDGRPNR",      "IDGRPNR"},

    {"YR_GRPDJUR",       "FIDGRP",       "IDFOR;IDBES;KDKOEN;IDONR;IDFAAR;IDGRPNR"},
    {"YR_GRPDJUR",       "GRBONR",       "IDGRPNR;IDBONR"},
    {"YR_GRPDJUR",       "GRPDIND",      "IDGRPNR;IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_GRPDJUR",       "IDBONR",       "IDBONR"},
    {"YR_GRPDJUR",       "IND",          "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},

    {"YR_HARST",         "DAFOED",       "DAFOED;IDBONR;KDKOEN"},
    {"YR_HARST",         "AALDER",       "DAFOED DESC;IDBONR;KDKOEN"},
    {"YR_HARST",         "DASENKALVN",   "DASENKALVN DESC;IDBONR"},
    {"YR_HARST",         "DAUTGANG",     "DAUTGANG;IDBONR;KDKOEN"},
    {"YR_HARST",         "DAUTGANGB",    "DAUTGANG DESC;IDBONR;KDKOEN"},
    {"YR_HARST",         "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},
    {"YR_HARST",         "IDBONR",       "IDBONR;KDKOEN"},
    {"YR_HARST",         "IDONR",        "IDONR;IDBONR;KDKOEN"},
    {"YR_HARST",         "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_HARST",         "IND3",         "IDBONR;KDKOEN;IDFAAR"},
    {"YR_HARST",         "KDKOEN",       "KDKOEN;IDBONR"},
    {"YR_HARST",         "NAMN",         "BEDJUR CIS;IDBONR;KDKOEN"},
    {"YR_HARST",         "DJURTYP",      "KDKOEN;KVKALV;KDDJURTYP"},

    {"YR_VIEW_HARST",    "DAFOED",       "DAFOED;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "AALDER",       "DAFOED DESC;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "DASENKALVN",   "DASENKALVN DESC;IDBONR"},
    {"YR_VIEW_HARST",    "DAUTGANG",     "DAUTGANG;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "DAUTGANGB",    "DAUTGANG DESC;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},
    {"YR_VIEW_HARST",    "IDBONR",       "IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "IDONR",        "IDONR;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_VIEW_HARST",    "IND3",         "IDBONR;KDKOEN;IDFAAR"},
    {"YR_VIEW_HARST",    "KDKOEN",       "KDKOEN;IDBONR"},
    {"YR_VIEW_HARST",    "NAMN",         "BEDJUR CIS;IDBONR;KDKOEN"},
    {"YR_VIEW_HARST",    "DJURTYP",      "KDKOEN;KVKALV;KDDJURTYP"},

    {"YR_KALVNING",      "DAKALVN",      "DAKALVN"},
    {"YR_KALVNING",      "FULLSTID",     "IDONRM;IDFORM;IDBESM;IDFAARM"},
    {"YR_KALVNING",      "IDKOERA",      "KDID;IDKOERA"},
    {"YR_KALVNING",      "IDKOERAKOE",   "KDID;IDKOERA;KDKOEN"},
    {"YR_KALVNING",      "INDDA",        "IDFORM;IDBESM;IDONRM;IDFAARM;DAKALVN"},
    {"YR_KALVNING",      "KOENDAT",      "KDKOEN;DAKALVN"},
    {"YR_KALVNING",      "SENKALV",      "IDBONRM;IDFAARM;DAKALVN DESC"},

    {"YR_LEVPPN",        "NAMN",         "NAMN CIS"},
    {"YR_LEVPPN",        "PPN",          "PPN"},

    {"YR_MJKRED",        "DAMJK",        "DAMJK"},

    {"YR_MJOLK",         "DAHAEND",      "DAHAEND"},
    {"YR_MJOLK",         "ANSIST",       "ANSIST"},
    {"YR_MJOLK",         "IDBONR",       "IDBONR"},
    {"YR_MJOLK",         "IDKOPPNR",     "IDKOPPNR"},
    {"YR_MJOLK",         "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_MJOLK",         "ORDNLOPNR",    "ANSIST;IDBONR"},
    {"YR_MJOLK",         "ORDNKOPPNR",   "ANSIST;IDKOPPNR"},

    {"YR_PRHUVUD",       "DAPROVN",      "DAPROVN"},
    {"YR_PRHUVUD",       "IDFORBES",     "IDBFOR;IDBBES"},

    {"YR_SIN",           "DAHAND",       "DAHAND"},
    {"YR_SIN",           "DAHANDB",      "DAHAND DESC"},
    {"YR_SIN",           "IDBONR",       "IDBONR"},
    {"YR_SIN",           "IND",          "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"YR_SIN",           "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},

    {"YR_SJUK",          "DAHAND",       "DAHAND"},
    {"YR_SJUK",          "DAHANDB",      "DAHAND DESC;DAHAND;SJUKDOM"},
    {"YR_SJUK",          "IDBONR",       "IDBONR;DAHAND;SJUKDOM"},
    {"YR_SJUK",          "IND",          "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"YR_SJUK",          "SJUKDOM",      "SJUKDOM"},
    {"YR_SJUK",          "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},

    {"YR_TJUR",          "IDONR",        "IDONR"},
    {"YR_TJUR",          "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_TJUR",          "NAMN",         "BEDJUR CIS;KDKONSSORT"},
    {"YR_TJUR",          "STBNR",        "IDSTAM;KDRASD2;KDKONSSORT"},
    {"YR_TJUR",          "TJCKOD",       "IDTJC;IDKODNR;KDKONSSORT"},
    {"YR_TJUR",          "IND1",         "IDFOR;IDBES;IDONR;KDKONSSORT"},
    {"YR_TJUR",          "RAS",          "KDRASD1;KDRASD2;ID"},
    {"YR_TJUR",          "ANTDOSER",     "ANTDOSER DESC;ID"},
    {"YR_TJUR",          "FARG",         "KDFARG;ID"},
    {"YR_TJUR",          "KANISTER",     "BEKANISTER;ID"},
    {"YR_TJUR",          "ID",           "ID DESC"},

    {"YR_VAGNING",       "DAHAND",       "DAHAND"},
    {"YR_VAGNING",       "VIND",         "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;DAHAND;KDHAND"},
    {"YR_VAGNING",       "PRIMARY",      "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;DAHAND;KDHAND;KDTILLF"},

    {"YR_HULL",          "DAHAND",       "DAHAND"},
    {"YR_HULL",          "DAHANDB",      "DAHAND DESC"},
    {"YR_HULL",          "IDBONR",       "IDBONR"},
    {"YR_HULL",          "IND",          "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN"},
    {"YR_HULL",          "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},

    {"YR_JOURNAL",       "PRIMARY_KEY",  "IDNRHAND"},
    {"YR_JOURNAL",       "DAHAND",       "DAHAND;IDNRHAND"},
    {"YR_JOURNAL",       "DAHANDB",      "DAHAND DESC;IDNRHAND DESC"},
    {"YR_JOURNAL",       "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},
    {"YR_JOURNAL",       "IDBONR",       "IDBONR;IDONR;IDNRHAND"},
    {"YR_JOURNAL",       "IDBONR2",      "KDID;IDBONR;IDONR;IDNRHAND"},
    {"YR_JOURNAL",       "IDNRHAND",     "IDNRHAND"},
    {"YR_JOURNAL",       "IDNRHANDB",    "IDNRHAND DESC"},
    {"YR_JOURNAL",       "IDNRSIDA",     "IDNRSIDA"},
    {"YR_JOURNAL",       "IDNRSIDAB",    "IDNRSIDA DESC"},
    {"YR_JOURNAL",       "IDONR",        "IDONR;IDNRHAND"},
    {"YR_JOURNAL",       "IDONR2",       "KDID;IDONR;IDBONR;IDNRHAND"},
    {"YR_JOURNAL",       "IDSIDA",       "IDSIDA"},
    {"YR_JOURNAL",       "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_JOURNAL",       "IND2",         "KDID;IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_JOURNAL",       "INDHAND",      "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_JOURNAL",       "KDKATJ",       "KDKATJ;IDNRHAND"},
    {"YR_JOURNAL",       "SODAT",        "IDNRSIDA;DAHAND"},

    {"YR_VIEW_JOURNAL",  "PRIMARY_KEY",  "IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "DAHAND",       "DAHAND;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "DAHANDB",      "DAHAND DESC;IDNRHAND DESC"},
    {"YR_VIEW_JOURNAL",  "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR"},
    {"YR_VIEW_JOURNAL",  "IDBONR",       "IDBONR;IDONR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "IDBONR2",      "KDID;IDBONR;IDONR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "IDNRHAND",     "IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "IDNRHANDB",    "IDNRHAND DESC"},
    {"YR_VIEW_JOURNAL",  "IDNRSIDA",     "IDNRSIDA"},
    {"YR_VIEW_JOURNAL",  "IDNRSIDAB",    "IDNRSIDA DESC"},
    {"YR_VIEW_JOURNAL",  "IDONR",        "IDONR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "IDONR2",       "KDID;IDONR;IDBONR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "IDSIDA",       "IDSIDA"},
    {"YR_VIEW_JOURNAL",  "IND",          "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR"},
    {"YR_VIEW_JOURNAL",  "IND2",         "KDID;IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "INDHAND",      "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "KDKATJ",       "KDKATJ;IDNRHAND"},
    {"YR_VIEW_JOURNAL",  "SODAT",        "IDNRSIDA;DAHAND"},

    {"YR_SANDCDB",       "PRIMARY",      "IDLOPNR;IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;DAHAND;ID;IDSANDNR;KDTYP"},
    {"YR_SANDCDB",       "ANDID",        "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;DAHAND;ID;KDTYP"},
    {"YR_SANDCDB",       "ANDID2",       "IDFOR;IDBES;IDONR;KDKOEN;IDFAAR;KDTYP;ID"},
    {"YR_SANDCDB",       "IDSANDNR",     "IDSANDNR;ID"},

    {"YR_MJBARHET",      "PRID",         "IDBONR;DAMJBARHET;TISTART"},

    {"YR_FRIRDEF",       "RAPNR",        "RAPNR"},

    {"YR_LSB",           "DAHAE",        "DAHAE;IDNRHAND"},
    {"YR_LSB",           "DAHAEB",       "DAHAE DESC;IDNRHAND DESC"},
    {"YR_LSB",           "DATID",        "DAHAE;IDONR;IDFOR;IDBES;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_LSB",           "DIAGDAT",      "IDDIAGKOD;DAHAE;IDNRHAND"},
    {"YR_LSB",           "FULLSTID",     "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR;IDNRHAND"},
    {"YR_LSB",           "IDDIAGKOD",    "IDDIAGKOD;IDNRHAND"},
    {"YR_LSB",           "IDDAT",        "IDONR;IDFOR;IDBES;KDKOEN;IDFAAR;DAHAE;IDNRHAND"},
    {"YR_LSB",           "IDLAKKOD",     "IDLAKKOD;IDNRHAND"},
    {"YR_LSB",           "IDNRHAND",     "IDNRHAND"},
    {"YR_LSB",           "IDNRHANDB",    "IDNRHAND DESC"},
    {"YR_LSB",           "JOURTYP",      "IDKOD;DAHAE;IDNRHAND"},
    {"YR_LSB",           "LAKDAT",       "IDLAKKOD;DAHAE;IDNRHAND"},

    {"YR_RAPPDEF",       "PRIMARY",      "IDGROUP;IDREPORT;IDCOLUMN"},
    {"YR_RAPPDEF",       "SECONDARY",    "IDGROUP;IDREPORT;IDSELECTED"},

    {"YR_RAPPFLBL",      "PRIMARY",      "IDGROUP;IDREPORT;IDCOLUMN"},

    {"YR_RAPPINS",       "PRIMARY",      "IDGROUP;IDREPORT"},

    {"YR_RAPPLBL",       "NAMN",         "NAMN CIS"},
    {"YR_RAPPLBL",       "PRIMARY",      "IDGROUP;IDREPORT;IDCOLUMN"},

    {"YR_FRIFILT",       "PRIMARY",      "RAPNR;FILTERNR"},

    {"UM_MANSYS",        "ID",           "ID"},

    {"UM_MANSYSIN",      "ID",           "ID"},

    {"UM_SPECDDNR",      "PRIMARY",      "ID;DDNR"},

    {"UM_IMPFKALV",      "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPFKALV",      "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPFKALV",      "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPINK",        "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPINK",        "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPINK",        "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPINSBET",     "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPINSBET",     "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPINSBET",     "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPKALVN",      "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPKALVN",      "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPKALVN",      "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPMLK",        "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPMLK",        "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPMLK",        "PRIMARY",      "KDHANDTYP;IDLOPNR;DAMJLKN;TIMJLKN"},

    {"UM_IMPSINSJ",      "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPSINSJ",      "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPSINSJ",      "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPUTG",        "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPUTG",        "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPUTG",        "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_IMPHULL",       "IDLOPNR",      "IDLOPNR"},
    {"UM_IMPHULL",       "IDNUMMER",     "IDNUMMER"},
    {"UM_IMPHULL",       "DAHAND",       "DAHAND DESC;IDNUMMER DESC"},

    {"UM_PMIND",         "PRIMARY",      "DAHAND DESC;IDLOPNR"},

    {"UM_PMBES",         "PRIMARY",      "DAHAND DESC"},

    {"UM_PMIND",         "PRIMARY",      "DAHAND DESC;IDLOPNR"},

    {"UM_AKTIND",        "PRIMARY",      "IDLOPNR"},

    {"UM_PROFDEF",       "DEFAULT",      "KDDEFAULT;BENAMN CIS"},
    {"UM_PROFDEF",       "PRIMARY",      "BENAMN CIS;KDEXPORT"},

    {"UM_RAPPDEF",       "PRIMARY",      "IDGROUP;IDREPORT;IDCOLUMN"},

    {"UM_RAPPINS",       "PRIMARY",      "IDGROUP;IDREPORT"},

    {"UM_TJMNR",         "TJMNR",        "IDTJMNR"},

    {"DV_DIAGNKOD",      "KOD",          "KDDIAGN"},
    {"DV_DIAGNKOD",      "TEXT",         "BEDIAGNKOD CIS"},

    {"DV_RASINS",        "KDRAS",        "KDRAS"},

    {"DV_SGCOHUV",       "PRIMARY",      "IDLOPNR;BEGRID CIS"},

    {"DV_SGCODEF",       "PRIMARY",      "IDLOPNR;BEGRID CIS;BECOLUMN CIS"},

    {"DV_YNKVAR",        "KDTYP",        "KDTYP"},
    {"DV_YNKVAR",        "DAUPDATE",     "DAUPDATE"},

    {"DV_SRAPPDEF",      "PRIMARY",      "IDLOPNR;IDGROUP;IDREPORT;IDCOLUMN"},

    {"DV_SRAPPDEFNF",    "PRIMARY",      "IDLOPNR;IDGROUP;IDREPORT;SORTORDER"},

    // The head table of the saved column choices is dv_srappdhuv in every program and
    // database; this entry names it so that its sort order is found.
    {"DV_SRAPPDHUV",     "PRIMARY",      "IDGROUP;IDREPORT;IDLOPNR"},

    {"DV_SVFDVDEF",      "PRIMARY",      "IDLOPNR;ID"},

    {"DV_SVFDVHUV",      "IDLOPNR",      "IDLOPNR"},

    {"DV_TGUREA",        "ANDAG",        "ANDAG"},

    {"DV_B86002",        "PRIMARY",      "IDBFORBES;IDBONR;IDPNR DESC"},

    {"DV_B86003",        "PRIMARY",      "IDBFORBES;IDBONR;DAKALVN DESC"},

    {"DV_B86006",        "PRIMARY",      "IDBFORBES;IDBONR;DASJUKD DESC"},

    {"DV_B86007",        "PRIMARY",      "IDBFORBES;IDBONR;DAFOED DESC"},
    {"DV_B86007",        "IDBONR",       "IDBONR;DAFOED"},

    {"DV_B86009",        "PRIMARY",      "IDBFORBES;IDBONR;DAUTGANG DESC"},
    {"DV_B86009",        "IDBONR",       "IDBONR;DAUTGANG"},
    {"DV_B86009",        "IDFODID",      "IDFOR;IDBES;IDONR;IDFAAR;KDKOEN;DAUTGANG"},

    {"DV_B86010",        "PRIMARY",      "IDBFORBES;IDBONR"},
    {"DV_B86010",        "IDBONR",       "IDBONR"},

    {"DV_B86012",        "PRIMARY",      "IDBFORBES;IDPNR DESC"},

    {"DV_B86021",        "PRIMARY",      "IDBFORBES;IDBES;IDONR;IDFAAR;KDKOEN;DAHULL DESC"},

    {"DV_B86050",        "PRIMARY",      "IDBFORBES;IDBONR;DAHAE DESC"},

    {"DV_B86060",        "PRIMARY",      "IDBFORBES;IDBONR;IDKONTAAR DESC"},

    {"DV_B86295",        "PRIMARY",      "IDBFORBES;DAWEEK"},

    {"DV_B86296",        "PRIMARY",      "IDBFORBES;DAMANAD"},

    {"DV_B86503",        "PRIMARY",      "IDBFORBES;IDPNR;KDRESTYP"},

    {"DV_BESGCO",        "PRIMARY",      "BEGRID CIS;BECOLUMN CIS"},
    {"DV_BESGCO",        "IDINDEX",      "IDINDEX"},

    {"DV_BESLAKTK",      "LNRIDX",       "KDDJUR;KDBER"},

    {"DV_INDSJUKD",      "IDFODID",      "IDFODID"},
    {"DV_INDSJUKD",      "DATUM",        "DASJUKD DESC"},

    {"DV_BELDEF",        "PRIMARY",      "IDGROUP;IDCOLUMN"},

    {"DV_BESHUKURV",     "LNRIDX",       "KDSORT;KDDJURSORT"},

    {"DV_BESPM",         "PERSLUT",      "DAPERSLUT"},
    {"DV_BESPM",         "PNR",          "IDPNR DESC"},
    {"DV_BESPM",         "IDPNR",        "IDPNR"},

    {"DV_BESPMAAR",      "PRIMARY",      "KDRESTYP"},

    {"DV_BESPROG",       "VENR",         "VENR"},

    {"DV_INDAKT",        "IDFODID^",     "IDFODID"},
    {"DV_INDAKT",        "KO",           "IDBONR"},
    {"DV_INDAKT",        "PLATS~",       "PTSNR"},
    {"DV_INDAKT",        "PLATS",        "PTSNR;IDBONR"},
    {"DV_INDAKT",        "DJGRP",        "IDDJGRP;IDBONR"},
    {"DV_INDAKT",        "GRUPP",        "IDFSTGRP;IDBONR"},
    {"DV_INDAKT",        "AALDER",       "DAFOED;IDBONR"},
    {"DV_INDAKT",        "FOEDDATUM",    "DAFOED DESC;IDBONR"},
    {"DV_INDAKT",        "LAKT.NR",      "ANLAKT;DAKALV DESC;IDBONR"},
    {"DV_INDAKT",        "KALVNING",     "DAKALV DESC;IDBONR"},
    {"DV_INDAKT",        "INS/BET",      "DAINSBET;IDBONR"},
    {"DV_INDAKT",        "BRUNST",       "DABRUNST DESC;IDBONR"},
    {"DV_INDAKT",        "SIN",          "DASIN DESC;IDBONR"},
    {"DV_INDAKT",        "UTSLAG",       "KDUTSLAG DESC;IDBONR"},

    {"DV_VIEW_INDPM2",   "IDFODID^",     "IDFODID"},
    {"DV_VIEW_INDPM2",   "KO",           "IDBONR"},
    {"DV_VIEW_INDPM2",   "PLATS~",       "PTSNR"},
    {"DV_VIEW_INDPM2",   "PLATS",        "PTSNR;IDBONR"},
    {"DV_VIEW_INDPM2",   "DJGRP",        "IDDJGRP;IDBONR"},
    {"DV_VIEW_INDPM2",   "GRUPP",        "IDFSTGRP;IDBONR"},
    {"DV_VIEW_INDPM2",   "AALDER",       "DAFOED;IDBONR"},
    {"DV_VIEW_INDPM2",   "FOEDDATUM",    "DAFOED DESC;IDBONR"},
    {"DV_VIEW_INDPM2",   "LAKT.NR",      "ANLAKT;DAKALV DESC;IDBONR"},
    {"DV_VIEW_INDPM2",   "KALVNING",     "DAKALV DESC;IDBONR"},
    {"DV_VIEW_INDPM2",   "INS/BET",      "DAINSBET;IDBONR"},
    {"DV_VIEW_INDPM2",   "BRUNST",       "DABRUNST DESC;IDBONR"},
    {"DV_VIEW_INDPM2",   "SIN",          "DASIN DESC;IDBONR"},
    {"DV_VIEW_INDPM2",   "UTSLAG",       "KDUTSLAG DESC;IDBONR"},

    {"DV_INDHAEND",      "DAHAEND",      "DAHAEND"},
    {"DV_INDHAEND",      "HAEND",        "DAHAEND DESC"},
    {"DV_INDHAEND",      "PRIMARY",      "IDFODID;KDHAEND;DAHAEND"},

    {"DV_INDINSBETDR",   "DAHAEND",      "DAHAEND"},
    {"DV_INDINSBETDR",   "HAEND",        "DAHAEND DESC"},
    {"DV_INDINSBETDR",   "PRIMARY",      "IDFODID;DAHAEND;KDHAETYP"},

    {"DV_INDKALV",       "DAHAEND",      "DAHAEND"},
    {"DV_INDKALV",       "HAEND",        "DAHAEND DESC"},
    {"DV_INDKALV",       "PRIMARY",      "IDFODID;DAHAEND;IDKOERA;IDKKOEN"},

    {"DV_INDPMAAR",      "IDFODID",      "IDFODID"},
    {"DV_INDPMAAR",      "FID-KONAAR",   "IDFODID;IDKONAAR"},

    {"DV_INDPMFOD",      "IDFODID",      "IDFODID"},
    {"DV_INDPMFOD",      "FID-PROVMJ",   "IDFODID;IDPNR"},
    {"DV_INDPMFOD",      "IDPNR",        "IDPNR"},
    {"DV_INDPMFOD",      "PROVMJ-FID",   "IDPNR;IDFODID"},

    {"DV_INDPROG",       "IDFODID",      "IDFODID"},
    {"DV_INDPROG",       "IDBONR",       "IDBONR"},

    {"DV_RAPPDEF",       "PRIMARY",      "IDGROUP;IDREPORT;IDCOLUMN"},

    {"DV_RAPPINS",       "PRIMARY",      "IDGROUP;IDREPORT"},
};

// Strictly less, so AddSqlIndex cannot run out of slots while InitSqlIndexes fills the array, and
// at least one slot is still free afterwards. A catalogue of 300 entries passes; one of 301 fails,
// although it would just fit. To go beyond that, raise SqlIndexCapacity: the array type and the
// loops over it take their size from there.
static_assert(std::size(Catalogue) < SqlIndexCapacity, "the index array must be larger than the catalogue");

// Upper case of the letters A to Z only; the catalogue holds no other letters.
QString asciiUpper(const QString &text)
{
    // A copy, so the caller's text stays as it is; the loop's writes detach it from the shared
    // data.
    QString result = text;
    // Works character by character, so the length stays the same: "Lakt.nr" becomes "LAKT.NR",
    // while digits, signs and a letter such as å pass through untouched. QString::toUpper would
    // also map characters outside a to z, for example the dotless ı to I, and could make a foreign
    // name equal to a catalogue name.
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

} // namespace

// Brings the array to the catalogue's content whatever it held before; entries that were added
// with AddSqlIndex since the last call are lost. Until this has run, an array of free slots
// answers every lookup as if the table were unknown.
void InitSqlIndexes(TSqlIndexArray &indexes)
{
    // Without this a second call would put the catalogue behind its first copy, and as the
    // catalogue takes more than half of the 301 slots, AddSqlIndex would throw part-way.
    ClearSqlIndexes(indexes);
    // With every slot free at the start, AddSqlIndex takes slots 0, 1, 2 and so on, so an entry's
    // slot equals its place in the catalogue: IDBESNR of YR_BESREG lands in slot 0, BESNAMN in
    // slot 1. Lookups that stop at the first match rely on this order. The search for a free slot
    // starts at 0 each time, so filling costs at most 300 * 301 / 2 = 45150 slot checks.
    for (const CatalogEntry &e : Catalogue)
        AddSqlIndex(indexes, QString::fromLatin1(e.table), QString::fromLatin1(e.index),
                    QString::fromLatin1(e.fields));
}

// Gives the sort fields of one named index, for example "DAFOED DESC;IDBONR;KDKOEN" for "yr_harst"
// and "aalder". Both names have to match in full, apart from the case of A to Z. A schema prefix
// is not taken off, so "Common.YR_HARST" finds nothing. An unknown table and an unknown index give
// the same empty text.
QString SqlIndexFields(const TSqlIndexArray &indexes, const QString &tableName, const QString &indexName)
{
    // Folded once before the loop, so each slot costs only plain comparisons. The stored side is
    // not folded: an entry that was put in by AddSqlIndex with lower-case letters would not be
    // found.
    const QString table = asciiUpper(tableName);
    // Signs in an index name count: "plats~" and "plats" lead to two different entries of
    // DV_INDAKT, with the fields "PTSNR" and "PTSNR;IDBONR".
    const QString index = asciiUpper(indexName);
    // The scan goes on past free slots, so a gap in the array hides nothing behind it. The first
    // match wins: UM_PMIND has PRIMARY twice, both with "DAHAND DESC;IDLOPNR", and the earlier one
    // answers. A change to the later one alone would have no effect here.
    for (const TSqlIndex &e : indexes)
        if (!e.TableName.isEmpty() && e.TableName == table && e.IndexName == index) return e.Fields;
    // No entry of the catalogue has an empty field list, so with an array filled from it an empty
    // answer can only mean that nothing matched.
    return QString();
}

// Answers several index names of one table through SqlIndexFields, in the order asked. For YR_RAS
// with the names "BETEXTK", "X" and "IDRAS" the result is "BETEXTK", an empty text and "IDRAS".
QStringList SqlIndexFieldsList(const TSqlIndexArray &indexes, const QString &tableName,
                               const QStringList &indexNames)
{
    QStringList result;
    // A name that is not found adds an empty text instead of being left out. The result is thus as
    // long as indexNames and result[i] belongs to indexNames[i]; skipping a miss would shift all
    // later answers. A name given twice is answered twice.
    for (const QString &name : indexNames) result << SqlIndexFields(indexes, tableName, name);
    return result;
}

// Lists the names of a table's indexes in slot order, which after InitSqlIndexes is catalogue
// order: "yr_kodlak" gives IDLAKKOD and then ZTEXTLMEDE. Names are not made unique, so UM_PMIND
// yields PRIMARY twice. An unknown table gives an empty list.
QStringList SqlIndexNames(const TSqlIndexArray &indexes, const QString &tableName)
{
    // A view is known only under its own name: nothing leads from YR_VIEW_HARST to the entries of
    // YR_HARST, which is why the catalogue holds them twice. A change to one set has to be made in
    // the other as well if the two are to stay alike.
    const QString table = asciiUpper(tableName);
    QStringList result;
    // The test for a free slot matters when tableName is empty: the empty TableName of a free slot
    // would equal it, and an empty name would be added for each such slot. The loop cannot stop
    // where a table's run of entries ends, because the entries need not be adjacent: UM_PMBES
    // stands between the two of UM_PMIND.
    for (const TSqlIndex &e : indexes)
        if (!e.TableName.isEmpty() && e.TableName == table) result << e.IndexName;
    return result;
}

// Lists the indexes that sort by one field alone. For YR_SIN these are DAHAND, DAHANDB and IDBONR,
// while IND and FULLSTID, with five fields each, fall out. A suffix does not count against an
// index, so DAHANDB with "DAHAND DESC" is kept, and two of the names returned may sort by the same
// field in opposite directions.
QStringList SqlSingleFieldIndexNames(const TSqlIndexArray &indexes, const QString &tableName)
{
    // Folded as in SqlIndexNames, so both accept the same table names, and this result is a part
    // of that one in the same order.
    const QString table = asciiUpper(tableName);
    QStringList result;
    // Fields are not counted; the absence of ';' decides. A list stored with a trailing ';' would
    // pass for one of several fields, so field lists have to end without it. A free slot has no
    // ';' either, and the TableName test keeps it out when tableName is empty.
    for (const TSqlIndex &e : indexes)
        if (!e.TableName.isEmpty() && e.TableName == table && !e.Fields.contains(QLatin1Char(';')))
            result << e.IndexName;
    return result;
}

// The reverse of SqlIndexFields: from a field list to the name of the index that has it. The way
// there and back need not end at the same name, because several indexes of a table may share one
// list. In YR_JOURNAL both PRIMARY_KEY and IDNRHAND have the fields "IDNRHAND", and PRIMARY_KEY,
// the earlier entry, is the one returned.
QString SqlIndexNameByFields(const TSqlIndexArray &indexes, const QString &tableName, const QString &fields)
{
    const QString table = asciiUpper(tableName);
    // A field list given with the sort fields of a table finds its index again.
    QString wanted = asciiUpper(fields);
    // Has to come before the loop: only the wanted list passes through this step, and the stored
    // lists are compared just as the catalogue has them.
    RemoveSortFieldSuffix(wanted);
    // The whole text has to be equal, since the order of the fields is part of the sort order. For
    // YR_BESREG a wanted list of "IDFORNR;IDBESNR" finds BESNR; "IDBESNR;IDFORNR" finds nothing,
    // and neither does a list with a blank after the ';'. Direction counts as well: in YR_HARST
    // "DAUTGANG;IDBONR;KDKOEN" leads to DAUTGANG, and "DAUTGANG DESC;IDBONR;KDKOEN" to DAUTGANGB.
    for (const TSqlIndex &e : indexes)
        if (!e.TableName.isEmpty() && e.TableName == table && e.Fields == wanted) return e.IndexName;
    // Also the answer when the wanted list is empty, as no catalogue entry has empty fields. The
    // caller gets no exception for a sort order that has no name and has to test for the empty
    // text.
    return QString();
}
