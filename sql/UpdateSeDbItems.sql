-- Updates a herd database to the current version.
-- Statements end with ";" (split the way SQLite reads them); the script runs in one transaction.
-- Brings a database of any earlier version up to the current one; running it twice
-- changes nothing.
-- Every table is declared in full with CREATE TABLE IF NOT EXISTS: before the script runs,
-- the start-up adds to an existing table the declared columns it lacks (a new column must
-- therefore allow NULL or have a default, and cannot be a key).
-- Types, as the data-set layer reads them: SMALLINT, INTEGER, BOOLEAN (0/1), FLOAT,
-- DATE (ISO yyyy-mm-dd text), DATETIME, VARCHAR(n)/TEXT (memo), BLOB.
-- A comment "type guess" marks a column whose type no owner of the table gives; it is
-- chosen from the column's use and from the naming of the suite: DA date, KD code
-- (SMALLINT) or flag (BOOLEAN), AN count, VI/PC/ME/PR amount (FLOAT), BE text.
-- A named sort order becomes the primary key when its rows are unique (PRIMARY), and an
-- index otherwise; case-insensitive fields sort with NOCASE.

-- The herd's journal header and send counters (one row).
CREATE TABLE IF NOT EXISTS yr_besjourn (
    KDMJOLKPR BOOLEAN DEFAULT 0,  -- milk production
    KDKOTTPR  BOOLEAN DEFAULT 0,  -- meat production
    IDSONRT   SMALLINT,
    IDSONRK   SMALLINT,
    KDSONR    BOOLEAN DEFAULT 0,
    IDNRDODF  SMALLINT DEFAULT 0,  -- running number of births without identity
    IDSANDNR  SMALLINT DEFAULT 0,  -- sending now being collected
    UPPDLOP   FLOAT DEFAULT 0,  -- running number of queued rows
    HKONTR    BOOLEAN DEFAULT 0,  -- H-recording
    UPPDLOPC  FLOAT DEFAULT 0,
    IDSANDNRC SMALLINT DEFAULT 0,
    IDPNR     VARCHAR(11)  -- keeper's person or organisation number
);

-- Animal register: one row per identity.
CREATE TABLE IF NOT EXISTS yr_harst (
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDONR      SMALLINT,
    KDKOEN     SMALLINT,
    IDFAAR     SMALLINT,
    IDBONR     SMALLINT,  -- barn number
    IDLAND     VARCHAR(3),
    KDURSPR    VARCHAR(2),
    IDBOSPL    SMALLINT,
    KDSTAMK    VARCHAR(1),
    IDSTAM     FLOAT,
    BEDJUR     VARCHAR(30),
    KDHKAT     SMALLINT,
    KDAKTIV    VARCHAR(1),  -- A active, T temporarily out, U departed
    KDUTGH     SMALLINT,
    KDUTGB1    SMALLINT,
    KDUTGB2    SMALLINT,
    DAUTGANG   DATE,
    DAINGANG   DATE,
    KDDJURTYP  SMALLINT,
    KVKALV     SMALLINT DEFAULT 0,
    KDMJOLKPR  BOOLEAN,
    KDKOTTPR   BOOLEAN,
    KDRASD1    SMALLINT,
    KDRASD2    SMALLINT,
    DAFOED     DATE,
    DASENKALVN DATE,
    IDFORM     VARCHAR(2),
    IDBESM     FLOAT,
    IDONRM     SMALLINT,
    IDFAARM    SMALLINT,
    IDBONRM    SMALLINT,
    IDLANDM    VARCHAR(3),
    KDSTAMKM   VARCHAR(1),
    IDSTAMKM   FLOAT,
    KDRASD1M   SMALLINT,
    KDRASD2M   SMALLINT,
    IDFORF     VARCHAR(2),
    IDBESF     FLOAT,
    IDONRF     SMALLINT,
    IDFAARF    SMALLINT,
    IDLANDF    VARCHAR(3),
    IDSTAMF    FLOAT,
    KDRASD1F   SMALLINT,
    KDRASD2F   SMALLINT,
    DAUPPDAT   DATE,
    IDFORMF    VARCHAR(2),
    IDBESMF    FLOAT,
    IDONRMF    SMALLINT,
    KDETAMKO   VARCHAR(1),
    IDFAARMF   SMALLINT,
    IDLANDMF   VARCHAR(3),
    IDSTAMMF   FLOAT,
    KDRAS1MF   SMALLINT,
    KDRAS2MF   SMALLINT,
    IDTJC      SMALLINT,
    IDKODNR    SMALLINT,
    BETJURNAMN VARCHAR(12),
    BEDJURL    VARCHAR(40),
    DAHORNST   DATE,
    KDHORNST   VARCHAR(1)
);
CREATE INDEX IF NOT EXISTS yr_harst_DAFOED ON yr_harst (DAFOED, IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_AALDER ON yr_harst (DAFOED DESC, IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_DASENKALVN ON yr_harst (DASENKALVN DESC, IDBONR);
CREATE INDEX IF NOT EXISTS yr_harst_DAUTGANG ON yr_harst (DAUTGANG, IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_DAUTGANGB ON yr_harst (DAUTGANG DESC, IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_FULLSTID ON yr_harst (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_harst_IDBONR ON yr_harst (IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_IDONR ON yr_harst (IDONR, IDBONR, KDKOEN);
CREATE UNIQUE INDEX IF NOT EXISTS yr_harst_IND ON yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_harst_IND3 ON yr_harst (IDBONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_harst_KDKOEN ON yr_harst (KDKOEN, IDBONR);
CREATE INDEX IF NOT EXISTS yr_harst_NAMN ON yr_harst (BEDJUR COLLATE NOCASE, IDBONR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_harst_DJURTYP ON yr_harst (KDKOEN, KVKALV, KDDJURTYP);

-- Barn journal: one row per registered event of one animal.
CREATE TABLE IF NOT EXISTS yr_journal (
    IDNRHAND   FLOAT NOT NULL,  -- handling number, unique and never reused
    IDSIDA     VARCHAR(1),
    IDNRSIDA   FLOAT,
    LOPNRSIDA  SMALLINT DEFAULT 0,
    IDNRVISA   FLOAT,
    DAHAND     DATE,
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDKONTSIFF SMALLINT,
    KDKATJ     VARCHAR(3),
    BEMOTTLEV  TEXT,
    BETRANSP   TEXT,
    DABOKF     DATE,
    DAANDR     DATE,
    IDONR      SMALLINT,
    IDBONR     SMALLINT,
    KDKOEN     SMALLINT,
    IDFAAR     SMALLINT,
    KDID       SMALLINT DEFAULT 0,
    IDBESML    FLOAT,
    KDEJSVE    BOOLEAN DEFAULT 0,
    IDINRAPP   VARCHAR(10),
    KDUTGH     SMALLINT,
    KDUTGB1    SMALLINT,
    KDUTGB2    SMALLINT,
    PRIMARY KEY (IDNRHAND)
);
CREATE INDEX IF NOT EXISTS yr_journal_DAHAND ON yr_journal (DAHAND, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_FULLSTID ON yr_journal (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_journal_IDBONR ON yr_journal (IDBONR, IDONR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_IDBONR2 ON yr_journal (KDID, IDBONR, IDONR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_IDNRSIDA ON yr_journal (IDNRSIDA);
CREATE INDEX IF NOT EXISTS yr_journal_IDONR ON yr_journal (IDONR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_IDONR2 ON yr_journal (KDID, IDONR, IDBONR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_IDSIDA ON yr_journal (IDSIDA);
CREATE INDEX IF NOT EXISTS yr_journal_IND ON yr_journal (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_journal_IND2 ON yr_journal (KDID, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_INDHAND ON yr_journal (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_KDKATJ ON yr_journal (KDKATJ, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_journal_SODAT ON yr_journal (IDNRSIDA, DAHAND);

-- Calvings: one row per calf (and one per abortion).
CREATE TABLE IF NOT EXISTS yr_kalvning (
    IDBONRM  SMALLINT,
    DAKALVN  DATE,
    IDKALVNR SMALLINT,
    IDKOERA  SMALLINT,
    KDKOEN   SMALLINT,
    IDFORM   VARCHAR(2),
    IDBESM   VARCHAR(8),  -- stored as text, unlike yr_harst
    IDONRM   VARCHAR(4),  -- stored as text, unlike yr_harst
    IDFAARM  SMALLINT,
    KDFLOSS  SMALLINT,
    KDFLOSSK SMALLINT,
    KDKANV   SMALLINT,
    IDFAAR   SMALLINT,
    KDURSPR  VARCHAR(2),
    DAUPPDAT DATE,
    IDFORF   VARCHAR(2),
    IDBESF   FLOAT,
    IDONRF   SMALLINT,
    IDFAARF  SMALLINT,
    IDLANDF  VARCHAR(3),
    KDRASD1F SMALLINT,
    KDRASD2F SMALLINT,
    KDID     SMALLINT DEFAULT 0
);
CREATE INDEX IF NOT EXISTS yr_kalvning_DAKALVN ON yr_kalvning (DAKALVN);
CREATE INDEX IF NOT EXISTS yr_kalvning_FULLSTID ON yr_kalvning (IDONRM, IDFORM, IDBESM, IDFAARM);
CREATE INDEX IF NOT EXISTS yr_kalvning_IDKOERA ON yr_kalvning (KDID, IDKOERA);
CREATE INDEX IF NOT EXISTS yr_kalvning_IDKOERAKOE ON yr_kalvning (KDID, IDKOERA, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_kalvning_INDDA ON yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN);
CREATE INDEX IF NOT EXISTS yr_kalvning_KOENDAT ON yr_kalvning (KDKOEN, DAKALVN);
-- Calvings looked up by their mother compare her numbers as numbers: the stored text varies.
CREATE INDEX IF NOT EXISTS yr_kalvning_MODER ON yr_kalvning (CAST(IDONRM AS INTEGER), CAST(IDBESM AS INTEGER), DAKALVN);
CREATE INDEX IF NOT EXISTS yr_kalvning_SENKALV ON yr_kalvning (IDBONRM, IDFAARM, DAKALVN DESC);

-- Services and pregnancy checks of females.
CREATE TABLE IF NOT EXISTS yr_betinsdr (
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDONR      SMALLINT,
    IDFAAR     SMALLINT,
    IDBONR     SMALLINT,
    DAINSBET   DATE,
    KDINSBET   SMALLINT,
    KDREDRHU   SMALLINT,
    DASDATBP   DATE,
    IDTJM      SMALLINT,
    BETJURID   VARCHAR(19),
    KDTYPIDF   VARCHAR(1),
    BETJURNAMN VARCHAR(12),
    KDKONSSORT VARCHAR(1),
    KDBRUNST   SMALLINT,
    KDUPPLYS   SMALLINT,
    KDURSPR    VARCHAR(2),
    DAUPPDAT   DATE,
    KDSTATSP   SMALLINT DEFAULT 0,
    KDPRIORF   SMALLINT DEFAULT 0,
    KDNY       SMALLINT DEFAULT 0,
    KDTYPIDM   VARCHAR(1),
    BEGIVID    VARCHAR(19),
    IDGIVRAS   SMALLINT
);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND ON yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, DAINSBET, KDINSBET);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND4 ON yr_betinsdr (IDBONR, DAINSBET, KDINSBET, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND6 ON yr_betinsdr (DAINSBET, IDBONR, KDINSBET, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND7 ON yr_betinsdr (DAINSBET DESC, IDBONR, KDINSBET, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND8 ON yr_betinsdr (BETJURID, IDBONR, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_betinsdr_BETIND9 ON yr_betinsdr (KDKONSSORT, BETJURID, IDBONR);
CREATE INDEX IF NOT EXISTS yr_betinsdr_IDTJM ON yr_betinsdr (IDTJM);

-- Diverse codes, heart girth and barn place per animal and day.
CREATE TABLE IF NOT EXISTS yr_brfobpl (
    IDFOR   VARCHAR(2),
    IDBES   FLOAT,
    IDONR   SMALLINT,
    KDKOEN  SMALLINT,
    IDFAAR  SMALLINT,
    IDBONR  SMALLINT,
    DAHAND  DATE,
    KDDIV   SMALLINT,
    KDBROMF SMALLINT,  -- type guess: code of the heart girth
    BRCMKG  FLOAT,  -- type guess: cm or kg
    IDBOSPL VARCHAR(3)
);
CREATE INDEX IF NOT EXISTS yr_brfobpl_BFBIND ON yr_brfobpl (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND DESC, KDDIV);
CREATE INDEX IF NOT EXISTS yr_brfobpl_DAHAND ON yr_brfobpl (DAHAND);
CREATE INDEX IF NOT EXISTS yr_brfobpl_IDBONR ON yr_brfobpl (IDBONR);
CREATE INDEX IF NOT EXISTS yr_brfobpl_IND ON yr_brfobpl (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);

-- Animal-unit factors (one row).
CREATE TABLE IF NOT EXISTS yr_dje (
    DAFROM  DATE,
    DATOM   DATE,
    AREAL   FLOAT,
    AALDER  SMALLINT,
    BALDER  SMALLINT,
    AFAKTOR FLOAT,
    BFAKTOR FLOAT,
    CFAKTOR FLOAT
);

-- Foster mothers: one row per animal that has one.
CREATE TABLE IF NOT EXISTS yr_fostmode (
    IDFORM  VARCHAR(2),
    IDBESM  FLOAT,
    IDONRM  SMALLINT,
    IDFAARM SMALLINT,
    DAKALVN DATE,
    IDFOR   VARCHAR(2),
    IDBES   FLOAT,
    IDONR   SMALLINT,
    KDKOEN  SMALLINT,
    IDFAAR  SMALLINT,
    KDID    SMALLINT DEFAULT 0
);
CREATE INDEX IF NOT EXISTS yr_fostmode_DAKALVN ON yr_fostmode (DAKALVN);
CREATE INDEX IF NOT EXISTS yr_fostmode_FMIND ON yr_fostmode (IDFORM, IDBESM, IDONRM, IDFAARM, DAKALVN, KDKOEN, IDONR);
CREATE INDEX IF NOT EXISTS yr_fostmode_IND ON yr_fostmode (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_fostmode_INDM ON yr_fostmode (IDFORM, IDBESM, IDONRM, IDFAARM);

-- Animal groups.
CREATE TABLE IF NOT EXISTS yr_grp (
    IDGRPNR       SMALLINT NOT NULL,
    BEGRP         VARCHAR(30) UNIQUE,
    KDREMFRGRPUTG BOOLEAN DEFAULT 0,
    KDREMFRGRPTFU BOOLEAN DEFAULT 0,
    UTSKRIFT      BOOLEAN DEFAULT 0,
    PRIMARY KEY (IDGRPNR)
);

-- Saved selection criteria of a group.
CREATE TABLE IF NOT EXISTS yr_grpdata (
    IDGRPNR SMALLINT NOT NULL,
    KDHON   BOOLEAN,
    KDHAN   BOOLEAN,
    KDAKT   BOOLEAN,
    KDUT    BOOLEAN,
    KDTILLF BOOLEAN,
    IDONRL  SMALLINT,
    IDONRH  SMALLINT,
    IDBONRL SMALLINT,
    IDBONRH SMALLINT,
    DAFODL  DATE,
    DAFODH  DATE,
    DAINKL  DATE,
    DAINKH  DATE,
    DAUTGL  DATE,
    DAUTGH  DATE,
    KVKALVL SMALLINT,
    KVKALVH SMALLINT,
    KDRASD1 SMALLINT,
    KDRASD2 SMALLINT,
    PRIMARY KEY (IDGRPNR)
);

-- Group members.
CREATE TABLE IF NOT EXISTS yr_grpdjur (
    IDGRPNR    SMALLINT NOT NULL,
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDONR      SMALLINT,
    KDKOEN     SMALLINT,
    IDFAAR     SMALLINT,
    IDKONTSIFF SMALLINT,
    IDBONR     SMALLINT,
    KDDJURTYP  SMALLINT,
    DAFOED     DATE,
    KVKALV     SMALLINT,
    KDRASD1    SMALLINT,
    KDRASD2    SMALLINT
);
CREATE INDEX IF NOT EXISTS yr_grpdjur_FIDGRP ON yr_grpdjur (IDFOR, IDBES, KDKOEN, IDONR, IDFAAR, IDGRPNR);
CREATE INDEX IF NOT EXISTS yr_grpdjur_GRBONR ON yr_grpdjur (IDGRPNR, IDBONR);
CREATE UNIQUE INDEX IF NOT EXISTS yr_grpdjur_GRPDIND ON yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_grpdjur_IDBONR ON yr_grpdjur (IDBONR);
CREATE INDEX IF NOT EXISTS yr_grpdjur_IND ON yr_grpdjur (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN);

-- Suppliers and recipients: one row per production place.
CREATE TABLE IF NOT EXISTS yr_levppn (
    PPN     FLOAT NOT NULL,
    NAMN    VARCHAR(30),
    ADRESS  VARCHAR(30),
    POSTNR  VARCHAR(6),
    POSTADR VARCHAR(17),
    TELNR1  VARCHAR(12),
    TELNR2  VARCHAR(12),
    FAX     VARCHAR(12),
    PRIMARY KEY (PPN)
);
CREATE INDEX IF NOT EXISTS yr_levppn_NAMN ON yr_levppn (NAMN COLLATE NOCASE);

-- Milkability per milking.
CREATE TABLE IF NOT EXISTS yr_mjbarhet (
    IDBONR     SMALLINT,
    DAMJBARHET DATE,
    TISTART    VARCHAR(6),  -- milking start time hhmmss
    TIVARAKT   VARCHAR(6),  -- type guess: milking duration as text hhmmss
    VIKGMJ     FLOAT
);
CREATE UNIQUE INDEX IF NOT EXISTS yr_mjbarhet_PRID ON yr_mjbarhet (IDBONR, DAMJBARHET, TISTART);

-- Daily home consumption of milk.
CREATE TABLE IF NOT EXISTS yr_mjkred (
    DAMJK   DATE NOT NULL,
    KGMEJ   FLOAT,  -- type guess for the KG columns: kilograms
    KGKUND1 FLOAT,
    KGKUND2 FLOAT,
    KGHUSH  FLOAT,
    KGKALV  FLOAT,
    KGOVR   FLOAT,
    SUMMA   FLOAT
);
CREATE INDEX IF NOT EXISTS yr_mjkred_DAMJK ON yr_mjkred (DAMJK);

-- Cow rows of the test milking.
CREATE TABLE IF NOT EXISTS yr_mjolk (
    IDFOR    VARCHAR(2),
    IDBES    FLOAT,
    IDONR    SMALLINT,
    KDKOEN   SMALLINT,
    IDFAAR   SMALLINT,
    IDBONR   SMALLINT,
    KDKOPP   BOOLEAN DEFAULT 0,
    IDKOPPNR FLOAT,
    KGMJMO   FLOAT,
    KGMJMI   FLOAT,
    KGMJKV   FLOAT,
    KDDIV1   SMALLINT,
    KDDIV2   SMALLINT,
    DASIN    DATE,
    ANSIST   SMALLINT DEFAULT 0,
    TIMJMO   FLOAT,
    TIMJKV   FLOAT,
    BEKOMM   VARCHAR(25),
    DAHAEND  DATE
);
CREATE INDEX IF NOT EXISTS yr_mjolk_DAHAEND ON yr_mjolk (DAHAEND);
CREATE INDEX IF NOT EXISTS yr_mjolk_ANSIST ON yr_mjolk (ANSIST);
CREATE INDEX IF NOT EXISTS yr_mjolk_IDBONR ON yr_mjolk (IDBONR);
CREATE INDEX IF NOT EXISTS yr_mjolk_IDKOPPNR ON yr_mjolk (IDKOPPNR);
CREATE INDEX IF NOT EXISTS yr_mjolk_IND ON yr_mjolk (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_mjolk_ORDNLOPNR ON yr_mjolk (ANSIST, IDBONR);
CREATE INDEX IF NOT EXISTS yr_mjolk_ORDNKOPPNR ON yr_mjolk (ANSIST, IDKOPPNR);

-- Test-milking header (one row).
CREATE TABLE IF NOT EXISTS yr_prhuvud (
    IDBFOR     VARCHAR(2),
    IDBBES     FLOAT,
    DAPROVN    DATE,
    KDANKVDAPR BOOLEAN,
    KDANMODAPR BOOLEAN,
    KDSLAG     SMALLINT,
    DARAPP     DATE,
    DASTANS    DATE,
    DAANK      DATE,
    IDINRAPP   VARCHAR(10),
    KDBESUPP   SMALLINT,
    TIMJKV     FLOAT,
    TIMJMO     FLOAT,
    KDANKV     BOOLEAN,
    KDANMO     BOOLEAN,
    HFBRMAN1   SMALLINT,
    HFBRKG1    FLOAT,
    HFBRMAN2   SMALLINT,
    HFBRKG2    FLOAT,
    KDTANK1    SMALLINT,
    KDTANK2    SMALLINT,
    IDKOPPNR1  FLOAT,
    IDKOPPNR2  FLOAT,
    DASKAPAD   DATE,
    KDMETOD    SMALLINT DEFAULT 0,
    KDSTATUS   SMALLINT DEFAULT 0,
    KDMJKFRDH  BOOLEAN,
    KDPROV3GGR BOOLEAN,
    IDTJM      SMALLINT,  -- the columns below are not read or written by the test-milking window
    IDBESNR1   SMALLINT,
    TIKOM1     SMALLINT,
    TIGICK1    SMALLINT,
    IDBESNR2   SMALLINT,
    TIKOM2     SMALLINT,
    TIGICK2    SMALLINT,
    KDARBETE   SMALLINT,
    IDPRISL    SMALLINT,
    KDDEB      SMALLINT,
    KDANALYS   SMALLINT,
    IDARTNR1   SMALLINT,
    IDPRISL1   SMALLINT,
    ANART1     SMALLINT,
    PRART1     FLOAT,
    IDARTNR2   SMALLINT,
    IDPRISL2   SMALLINT,
    ANART2     SMALLINT,
    PRART2     FLOAT,
    KDBESTHBEV BOOLEAN
);
CREATE INDEX IF NOT EXISTS yr_prhuvud_DAPROVN ON yr_prhuvud (DAPROVN);
CREATE INDEX IF NOT EXISTS yr_prhuvud_IDFORBES ON yr_prhuvud (IDBFOR, IDBBES);

-- Send queue to the central cattle database.
CREATE TABLE IF NOT EXISTS yr_sandcdb (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,  -- ascending insertion number
    IDLOPNR   FLOAT,
    IDFOR     VARCHAR(2),
    IDBES     FLOAT,
    IDONR     SMALLINT,
    KDKOEN    SMALLINT,
    IDFAAR    SMALLINT,
    KDAENDR   SMALLINT,
    DASAND    DATE,  -- NULL while unsent
    IDSANDNR  SMALLINT,
    DAHAND    DATE,
    KDTYP     VARCHAR(2),
    IDJOURNAL FLOAT,
    IDPNR     VARCHAR(11),
    KDBORT    BOOLEAN DEFAULT 0,
    DAEXT     DATE,
    IDSANDEXT SMALLINT,
    KDSANDOK  BOOLEAN DEFAULT 0
);
CREATE INDEX IF NOT EXISTS yr_sandcdb_PRIMARY ON yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, ID, IDSANDNR, KDTYP);
CREATE INDEX IF NOT EXISTS yr_sandcdb_ANDID ON yr_sandcdb (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, ID, KDTYP);
CREATE INDEX IF NOT EXISTS yr_sandcdb_ANDID2 ON yr_sandcdb (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDTYP, ID);
CREATE INDEX IF NOT EXISTS yr_sandcdb_IDSANDNR ON yr_sandcdb (IDSANDNR, ID);

-- Texts of the send files, one row per sending.
CREATE TABLE IF NOT EXISTS yr_sandfil (
    IDSANDNR INTEGER NOT NULL,
    DTUPPDAT DATETIME,
    TEXT     TEXT,
    TEXTRET  TEXT,
    PRIMARY KEY (IDSANDNR)
);

-- Drying off.
CREATE TABLE IF NOT EXISTS yr_sin (
    IDFOR  VARCHAR(2),
    IDBES  FLOAT,
    IDONR  SMALLINT,
    KDKOEN SMALLINT,
    IDFAAR SMALLINT,
    IDBONR SMALLINT,
    DAHAND DATE,
    ANT    TEXT
);
CREATE INDEX IF NOT EXISTS yr_sin_DAHAND ON yr_sin (DAHAND);
CREATE INDEX IF NOT EXISTS yr_sin_IDBONR ON yr_sin (IDBONR);
CREATE INDEX IF NOT EXISTS yr_sin_IND ON yr_sin (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_sin_FULLSTID ON yr_sin (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR);

-- Disease reports.
CREATE TABLE IF NOT EXISTS yr_sjuk (
    IDFOR   VARCHAR(2),
    IDBES   FLOAT,
    IDONR   SMALLINT,
    KDKOEN  SMALLINT,
    IDFAAR  SMALLINT,
    IDBONR  SMALLINT,
    DAHAND  DATE,
    SJUKDOM SMALLINT,
    ANT     TEXT
);
CREATE INDEX IF NOT EXISTS yr_sjuk_DAHAND ON yr_sjuk (DAHAND);
CREATE INDEX IF NOT EXISTS yr_sjuk_DAHANDB ON yr_sjuk (DAHAND DESC, DAHAND, SJUKDOM);
CREATE INDEX IF NOT EXISTS yr_sjuk_IDBONR ON yr_sjuk (IDBONR, DAHAND, SJUKDOM);
CREATE INDEX IF NOT EXISTS yr_sjuk_IND ON yr_sjuk (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_sjuk_SJUKDOM ON yr_sjuk (SJUKDOM);
CREATE INDEX IF NOT EXISTS yr_sjuk_FULLSTID ON yr_sjuk (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR);

-- Slaughter data. No program reads or writes a column of it; it keeps only a row key so that the
-- table exists as the herd database always had it.
CREATE TABLE IF NOT EXISTS yr_slaktdat (
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Breeding bulls and semen stock.
CREATE TABLE IF NOT EXISTS yr_tjur (
    ID         FLOAT NOT NULL,  -- row key: highest ID plus one
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDONR      SMALLINT,
    KDKOEN     SMALLINT,
    IDFAAR     SMALLINT,
    KDRASD1    SMALLINT,
    KDRASD2    SMALLINT,
    IDSTAM     FLOAT,
    IDTJC      SMALLINT,
    IDKODNR    SMALLINT,
    KDKONSSORT VARCHAR(1),
    BEDJUR     VARCHAR(20),
    ANTDOSER   SMALLINT,
    KDFARG     SMALLINT,
    BEKANISTER VARCHAR(10),
    BEOVRIGT   VARCHAR(10),
    DAUPPDAT   VARCHAR(10),  -- yyyy-mm-dd text
    PRIMARY KEY (ID)
);
CREATE INDEX IF NOT EXISTS yr_tjur_IDONR ON yr_tjur (IDONR);
CREATE INDEX IF NOT EXISTS yr_tjur_IND ON yr_tjur (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR);
CREATE INDEX IF NOT EXISTS yr_tjur_NAMN ON yr_tjur (BEDJUR COLLATE NOCASE, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_tjur_STBNR ON yr_tjur (IDSTAM, KDRASD2, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_tjur_TJCKOD ON yr_tjur (IDTJC, IDKODNR, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_tjur_IND1 ON yr_tjur (IDFOR, IDBES, IDONR, KDKONSSORT);
CREATE INDEX IF NOT EXISTS yr_tjur_RAS ON yr_tjur (KDRASD1, KDRASD2, ID);
CREATE INDEX IF NOT EXISTS yr_tjur_ANTDOSER ON yr_tjur (ANTDOSER DESC, ID);
CREATE INDEX IF NOT EXISTS yr_tjur_FARG ON yr_tjur (KDFARG, ID);
CREATE INDEX IF NOT EXISTS yr_tjur_KANISTER ON yr_tjur (BEKANISTER, ID);

-- Weighings and measurings.
CREATE TABLE IF NOT EXISTS yr_vagning (
    IDFOR    VARCHAR(2) NOT NULL,
    IDBES    FLOAT NOT NULL,
    IDONR    SMALLINT NOT NULL,
    KDKOEN   SMALLINT NOT NULL,
    IDFAAR   SMALLINT NOT NULL,
    IDBONR   SMALLINT,
    DAHAND   DATE NOT NULL,
    KDHAND   SMALLINT NOT NULL,
    KDTILLF  VARCHAR(3),
    VIVAGN   SMALLINT,
    KDMATT   SMALLINT,
    DAUPPDAT DATE,
    KDURSPR  VARCHAR(2),
    KDDJASVO VARCHAR(1),
    PRIMARY KEY (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND, KDTILLF)
);
CREATE INDEX IF NOT EXISTS yr_vagning_DAHAND ON yr_vagning (DAHAND);

-- Body-condition scores: at most one per animal and day.
CREATE TABLE IF NOT EXISTS yr_hull (
    IDFOR  VARCHAR(2) NOT NULL,
    IDBES  FLOAT NOT NULL,
    IDONR  SMALLINT NOT NULL,
    KDKOEN SMALLINT NOT NULL,
    IDFAAR SMALLINT NOT NULL,
    DAHULL DATE,
    KDHULL FLOAT,
    IDBONR SMALLINT,  -- type guess: named by the sort orders of the table
    DAHAND DATE  -- type guess: named by the sort orders of the table
);
CREATE INDEX IF NOT EXISTS yr_hull_DAHAND ON yr_hull (DAHAND);
CREATE INDEX IF NOT EXISTS yr_hull_IDBONR ON yr_hull (IDBONR);
CREATE INDEX IF NOT EXISTS yr_hull_IND ON yr_hull (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN);
CREATE INDEX IF NOT EXISTS yr_hull_FULLSTID ON yr_hull (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR);

-- Health and medicine journal.
CREATE TABLE IF NOT EXISTS yr_lsb (
    IDNRHAND   FLOAT NOT NULL,
    IDKOD      VARCHAR(1),
    DAHAE      DATE,
    IDFOR      VARCHAR(2),
    IDBES      FLOAT,
    IDONR      SMALLINT,
    KDKOEN     SMALLINT,
    IDFAAR     SMALLINT,
    IDBONR     SMALLINT,
    IDDIAGKOD  VARCHAR(7),
    ZTEXTDIAGN VARCHAR(60),
    IDLAKKOD   VARCHAR(7),
    ZTEXTLMEDE VARCHAR(40),
    IDBAKT     VARCHAR(30),
    IDJUVFV    VARCHAR(1),
    IDJUVFH    VARCHAR(1),
    IDJUVBV    VARCHAR(1),
    IDJUVBH    VARCHAR(1),
    IDDOS      VARCHAR(20),
    IDKARENSM  SMALLINT,
    IDKARENSK  SMALLINT,
    ANTBEDAGAR SMALLINT,
    KARENSFDAG DATE,
    KARENSSDAG DATE,
    NAMNVET    VARCHAR(30),
    NAMNBEH    VARCHAR(30),
    ANTFINNS   VARCHAR(1),
    PRIMARY KEY (IDNRHAND)
);
CREATE INDEX IF NOT EXISTS yr_lsb_DAHAE ON yr_lsb (DAHAE, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_DATID ON yr_lsb (DAHAE, IDONR, IDFOR, IDBES, KDKOEN, IDFAAR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_DIAGDAT ON yr_lsb (IDDIAGKOD, DAHAE, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_FULLSTID ON yr_lsb (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_IDDIAGKOD ON yr_lsb (IDDIAGKOD, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_IDDAT ON yr_lsb (IDONR, IDFOR, IDBES, KDKOEN, IDFAAR, DAHAE, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_IDLAKKOD ON yr_lsb (IDLAKKOD, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_JOURTYP ON yr_lsb (IDKOD, DAHAE, IDNRHAND);
CREATE INDEX IF NOT EXISTS yr_lsb_LAKDAT ON yr_lsb (IDLAKKOD, DAHAE, IDNRHAND);

-- Free-report definitions.
CREATE TABLE IF NOT EXISTS yr_frirdef (
    RAPNR     INTEGER NOT NULL,
    RAPNAMN   VARCHAR(30),  -- the editor takes at most 20 characters
    RAPTYP    INTEGER,
    RAPGR     INTEGER DEFAULT 6,
    RAPNNR    INTEGER,
    SORTERING VARCHAR(30),  -- must hold "Händelsedatum fallande"
    PRIMARY KEY (RAPNR)
);

-- Conditions of the free reports: five rows per report.
CREATE TABLE IF NOT EXISTS yr_frifilt (
    RAPNR     INTEGER NOT NULL,
    FILTERNR  INTEGER NOT NULL,
    FILTERSTR TEXT,
    LTERM     TEXT,
    LVAL      TEXT,
    HTERM     TEXT,
    HVAL      TEXT,
    PRIMARY KEY (RAPNR, FILTERNR)
);

-- Chosen report columns of the herd register and the barn journal.
CREATE TABLE IF NOT EXISTS yr_rappdef (
    IDGROUP    SMALLINT NOT NULL,
    IDREPORT   SMALLINT NOT NULL,
    IDCOLUMN   SMALLINT NOT NULL,
    IDSELECTED SMALLINT,
    PRIMARY KEY (IDGROUP, IDREPORT, IDCOLUMN)
);
CREATE INDEX IF NOT EXISTS yr_rappdef_SECONDARY ON yr_rappdef (IDGROUP, IDREPORT, IDSELECTED);

-- Print settings per report of the herd register and the barn journal.
CREATE TABLE IF NOT EXISTS yr_rappins (
    IDGROUP   SMALLINT NOT NULL,
    IDREPORT  SMALLINT NOT NULL,
    LGRANSKA  BOOLEAN DEFAULT 0,
    LPDF      BOOLEAN DEFAULT 0,
    LLIGGANDE BOOLEAN DEFAULT 0,
    LSKUGGA   BOOLEAN DEFAULT 0,
    KDTYPSN   SMALLINT DEFAULT 10,
    PRIMARY KEY (IDGROUP, IDREPORT)
);

-- Report columns by label; only its sort order is named, so it holds the columns that order uses
-- (types as in yr_rappdef).
CREATE TABLE IF NOT EXISTS yr_rappflbl (
    IDGROUP  SMALLINT NOT NULL,
    IDREPORT SMALLINT NOT NULL,
    IDCOLUMN SMALLINT NOT NULL,
    PRIMARY KEY (IDGROUP, IDREPORT, IDCOLUMN)
);

-- Report labels; only its sort orders are named, so it holds the columns they use (types as in
-- yr_rappdef; NAMN as the column names of the report catalogue).
CREATE TABLE IF NOT EXISTS yr_rapplbl (
    IDGROUP  SMALLINT NOT NULL,
    IDREPORT SMALLINT NOT NULL,
    IDCOLUMN SMALLINT NOT NULL,
    NAMN     VARCHAR(30),
    PRIMARY KEY (IDGROUP, IDREPORT, IDCOLUMN)
);
CREATE INDEX IF NOT EXISTS yr_rapplbl_NAMN ON yr_rapplbl (NAMN COLLATE NOCASE);

-- Imported born calves.
CREATE TABLE IF NOT EXISTS um_impfkalv (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDANV      INTEGER,  -- item 69
    FODIDM     VARCHAR(16),  -- item 32
    KDFADRASF  INTEGER  -- item 114
);
CREATE INDEX IF NOT EXISTS um_impfkalv_IDLOPNR ON um_impfkalv (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impfkalv_IDNUMMER ON um_impfkalv (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impfkalv_DAHAND ON um_impfkalv (DAHAND DESC, IDNUMMER DESC);

-- Imported purchases and temporarily-in animals.
CREATE TABLE IF NOT EXISTS um_impink (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDFADRAS   INTEGER,  -- item 114
    KDMODRAS   INTEGER,  -- item 44
    DAFOD      DATE,  -- item 21
    ANKALVNR   INTEGER,  -- item 15
    BENAMN     VARCHAR(24),  -- item 19
    SELJSENR   VARCHAR(8),  -- item 51
    KDFADRASF  INTEGER,  -- item 42
    KDMODRASF  INTEGER,  -- item 43
    FODIDF     VARCHAR(16),  -- item 31
    IDLOPNRF   INTEGER,  -- item 102
    FODARF     INTEGER,  -- item 103
    KDFADRASM  INTEGER,  -- item 111
    FODIDM     VARCHAR(16),  -- item 32
    IDLOPNRM   INTEGER,  -- item 109
    FODARM     INTEGER,  -- item 110
    KDMODRASM  INTEGER  -- item 112
);
CREATE INDEX IF NOT EXISTS um_impink_IDLOPNR ON um_impink (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impink_IDNUMMER ON um_impink (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impink_DAHAND ON um_impink (DAHAND DESC, IDNUMMER DESC);

-- Imported departures and temporary moves.
CREATE TABLE IF NOT EXISTS um_imputg (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDUTGH     INTEGER,  -- item 55
    KDUTGB1    INTEGER,  -- item 56
    KDUTGB2    INTEGER,  -- item 57
    KOPSENR    VARCHAR(8)  -- item 52
);
CREATE INDEX IF NOT EXISTS um_imputg_IDLOPNR ON um_imputg (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_imputg_IDNUMMER ON um_imputg (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_imputg_DAHAND ON um_imputg (DAHAND DESC, IDNUMMER DESC);

-- Imported inseminations, coverings and pregnancy checks.
CREATE TABLE IF NOT EXISTS um_impinsbet (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDBRUNST   INTEGER,  -- item 68
    FADSEMID   VARCHAR(16),  -- item 45
    BETJM      VARCHAR(5),  -- item 36
    FADDFOPNR  INTEGER,  -- item 65
    KDUPPL     INTEGER,  -- item 66
    KDDRSTAT   INTEGER,  -- item 67
    DABETPSL   DATE,  -- item 64
    FADSEID    VARCHAR(16),  -- item 27
    KDFADRASF  INTEGER,  -- item 42
    FADSTMBNR  INTEGER,  -- item 46
    KDFDATBET  INTEGER,  -- item 117
    BEFADNAMN  TEXT  -- item 123
);
CREATE INDEX IF NOT EXISTS um_impinsbet_IDLOPNR ON um_impinsbet (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impinsbet_IDNUMMER ON um_impinsbet (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impinsbet_DAHAND ON um_impinsbet (DAHAND DESC, IDNUMMER DESC);

-- Imported drying off and diseases.
CREATE TABLE IF NOT EXISTS um_impsinsj (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDDIAGN    INTEGER,  -- item 61
    BETJM      VARCHAR(5)  -- item 62
);
CREATE INDEX IF NOT EXISTS um_impsinsj_IDLOPNR ON um_impsinsj (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impsinsj_IDNUMMER ON um_impsinsj (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impsinsj_DAHAND ON um_impsinsj (DAHAND DESC, IDNUMMER DESC);

-- Imported calvings with the born calf.
CREATE TABLE IF NOT EXISTS um_impkalvn (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    ANKALVNR   INTEGER,  -- item 15
    KDFLOSS    INTEGER,  -- item 39
    KDFADRAS   INTEGER,  -- item 114
    KDMODRAS   INTEGER,  -- item 44
    FODAR      INTEGER,  -- item 105
    IDLOPNRKLV INTEGER,  -- item 115
    KDKOENKALV INTEGER,  -- item 38
    IDONRKALV  INTEGER,  -- item 40
    BENAMNKALV TEXT,  -- item 116
    KDANVKALV  INTEGER,  -- item 69
    FODIDF     VARCHAR(16),  -- item 31
    KDFADRASF  INTEGER,  -- item 42
    KDMODRASF  INTEGER,  -- item 43
    FADSTMBNR  INTEGER,  -- item 46
    FADSEMID   VARCHAR(16),  -- item 45
    IDLOPNRF   INTEGER,  -- item 102
    FODARF     INTEGER,  -- item 103
    FODIDBM    TEXT,  -- item 108
    KDFADRASBM INTEGER,  -- item 112
    KDMODRASBM INTEGER,  -- item 111
    IDLOPNRBM  INTEGER,  -- item 109
    FODARBM    INTEGER,  -- item 110
    KDMODRASM  INTEGER  -- item 107
);
CREATE INDEX IF NOT EXISTS um_impkalvn_IDLOPNR ON um_impkalvn (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impkalvn_IDNUMMER ON um_impkalvn (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impkalvn_DAHAND ON um_impkalvn (DAHAND DESC, IDNUMMER DESC);

-- Imported milk yields (7-day averages and individual milkings).
CREATE TABLE IF NOT EXISTS um_impmlk (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    DAMJLKN    DATE,  -- item 22
    TIMJLKN    VARCHAR(6),  -- item 29
    VIMLK      FLOAT,  -- item 50
    IDUNITNR   INTEGER,  -- item 122
    IDRACKNR   INTEGER,  -- item 8
    IDPROVKNR  INTEGER,  -- item 9
    TIMLKDUR   VARCHAR(6),  -- item 119
    KDSTMJLKN  INTEGER  -- item 48
);
CREATE INDEX IF NOT EXISTS um_impmlk_IDLOPNR ON um_impmlk (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_impmlk_IDNUMMER ON um_impmlk (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_impmlk_PRIMARY ON um_impmlk (KDHANDTYP, IDLOPNR, DAMJLKN, TIMJLKN);

-- Imported body-condition scores.
CREATE TABLE IF NOT EXISTS um_imphull (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    KDHULL     FLOAT  -- item 125
);
CREATE INDEX IF NOT EXISTS um_imphull_IDLOPNR ON um_imphull (IDLOPNR);
CREATE INDEX IF NOT EXISTS um_imphull_IDNUMMER ON um_imphull (IDNUMMER);
CREATE INDEX IF NOT EXISTS um_imphull_DAHAND ON um_imphull (DAHAND DESC, IDNUMMER DESC);

-- Current animal data from the milk-recording service.
CREATE TABLE IF NOT EXISTS um_aktind (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    IDKOEN     INTEGER,  -- item 20
    KDRAS      INTEGER,  -- item 114
    DAFOED     DATE,  -- item 21
    BENAMN     VARCHAR(24),  -- item 19
    IDBBES     INTEGER,  -- item 37
    DAING      DATE,  -- item 14
    STAMBNR    INTEGER,  -- item 41
    MOFODID    VARCHAR(16),  -- item 32
    MOKDRAS    INTEGER,  -- item 43
    FAFODID    VARCHAR(16),  -- item 31
    FAKDRAS    INTEGER,  -- item 42
    MFFODID    VARCHAR(16),  -- item 47
    ANLAKT     INTEGER,  -- item 15
    DAKALV     DATE,  -- item 10
    DASENINS   DATE,  -- item 11
    KDDRSTAT   INTEGER,  -- item 67
    DADRSTAT   DATE,  -- item 23
    ANINS      INTEGER,  -- item 35
    DASIN      DATE,  -- item 18
    DABERKALV  DATE  -- item 70
);
CREATE INDEX IF NOT EXISTS um_aktind_PRIMARY ON um_aktind (IDLOPNR);

-- Test-milking results per animal from the milk-recording service.
CREATE TABLE IF NOT EXISTS um_pmind (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    IDBBES     INTEGER,  -- item 37
    DAPROVN    DATE,  -- item 13
    IDPNR      INTEGER,  -- item 71
    KDAVKAST   INTEGER,  -- item 72
    VIKGMJKDY  FLOAT,  -- item 49
    PCFETT     FLOAT,  -- item 28
    PCPROT     FLOAT,  -- item 12
    VIKGECMDY  FLOAT,  -- item 118
    ANCELL     INTEGER,  -- item 74
    ANKCELL    INTEGER,  -- item 73
    PCUREA     FLOAT,  -- item 75
    KDJUVKL    INTEGER,  -- item 76
    ANFODS12   INTEGER,  -- item 77
    VIMJKGS12  INTEGER,  -- item 78
    VIFETTS12  FLOAT,  -- item 79
    VIPROTS12  FLOAT,  -- item 80
    ANLAKT305  INTEGER,  -- item 100
    DAKALV305  DATE,  -- item 101
    VIMJK305   FLOAT,  -- item 33
    VIFETT305  FLOAT,  -- item 26
    VIPROT305  FLOAT  -- item 25
);
CREATE INDEX IF NOT EXISTS um_pmind_PRIMARY ON um_pmind (DAHAND DESC, IDLOPNR);

-- Test-milking results per herd from the milk-recording service.
CREATE TABLE IF NOT EXISTS um_pmbes (
    IDNUMMER   INTEGER PRIMARY KEY AUTOINCREMENT,  -- unique running number in insertion order
    KDHANDTYP  SMALLINT,  -- event type
    KDFELSTAT  SMALLINT,  -- 0 transferred, 1 stored without validation, 2 erroneous, 3 complete
    FELTEXT    VARCHAR(70),
    DAIMPORT   DATE,
    DAOVERF    DATETIME,  -- date and time of the transfer
    DAHAND     DATE,
    IDFODID    VARCHAR(16),
    IDLOPNR    INTEGER,
    KDKOEN     SMALLINT,
    IDKONTSIFF SMALLINT,
    IDBBES     FLOAT,  -- herd number
    DAPROVN    DATE,  -- test-milking date
    IDPNR      INTEGER,  -- item 71
    ANKOR      INTEGER,  -- item 81
    VIKGMJKDY  FLOAT,  -- item 82
    VIFETTDY   FLOAT,  -- item 83
    VIPROTDY   FLOAT,  -- item 84
    MECELL     INTEGER,  -- item 85
    ANKJVKL0   INTEGER,  -- item 86
    ANKJVKL1   INTEGER,  -- item 87
    ANKJVKL2   INTEGER,  -- item 88
    ANKJVKL3   INTEGER,  -- item 89
    ANKJVKL4   INTEGER,  -- item 90
    ANKJVKL5   INTEGER,  -- item 91
    ANKJVKL6   INTEGER,  -- item 92
    ANKJVKL7   INTEGER,  -- item 93
    ANKJVKL8   INTEGER,  -- item 94
    ANKJVKL9   INTEGER,  -- item 95
    ANFODS12   INTEGER,  -- item 96
    VIMJKS12   FLOAT,  -- item 97
    VIFETTS12  FLOAT,  -- item 98
    VIPROTS12  FLOAT  -- item 99
);
CREATE INDEX IF NOT EXISTS um_pmbes_PRIMARY ON um_pmbes (DAHAND DESC);

-- The herd's exchange settings (one row). Period fields DA + IMP or EXP + kind + F (start of the
-- next period), T (end set by hand) or M (latest scheduled start).
CREATE TABLE IF NOT EXISTS um_besvar (
    KDMANSYS    SMALLINT,  -- the herd's management system (ID of um_mansys)
    KDIEMETOD   INTEGER DEFAULT 0,  -- 0: through the converter program
    KDMJKBARH   BOOLEAN DEFAULT 0,
    KDSTATDATGR SMALLINT,
    DASTATGRANS DATE,
    DAIMPKALVF  DATE,
    DAIMPKALVT  DATE,
    DAIMPKALVM  DATE,
    DAIMPINKF   DATE,
    DAIMPINKT   DATE,
    DAIMPINKM   DATE,
    DAIMPUTGF   DATE,
    DAIMPUTGT   DATE,
    DAIMPUTGM   DATE,
    DAIMPTFUTF  DATE,
    DAIMPTFUTT  DATE,
    DAIMPTFUTM  DATE,
    DAIMPTFATF  DATE,
    DAIMPTFATT  DATE,
    DAIMPTFATM  DATE,
    DAIMPTFINF  DATE,
    DAIMPTFINT  DATE,
    DAIMPTFINM  DATE,
    DAIMPTFIAF  DATE,
    DAIMPTFIAT  DATE,
    DAIMPTFIAM  DATE,
    DAIMPSEMF   DATE,
    DAIMPSEMT   DATE,
    DAIMPSEMM   DATE,
    DAIMPBETF   DATE,
    DAIMPBETT   DATE,
    DAIMPBETM   DATE,
    DAIMPDRUNF  DATE,
    DAIMPDRUNT  DATE,
    DAIMPDRUNM  DATE,
    DAIMPSINF   DATE,
    DAIMPSINT   DATE,
    DAIMPSINM   DATE,
    DAIMPSJUKF  DATE,
    DAIMPSJUKT  DATE,
    DAIMPSJUKM  DATE,
    DAIMPMJK7F  DATE,
    DAIMPMJK7T  DATE,
    DAIMPMJK7M  DATE,
    DAIMPMJKAF  DATE,
    DAIMPMJKAT  DATE,
    DAIMPMJKAM  DATE,
    DAIMPHULLF  DATE,
    DAIMPHULLT  DATE,
    DAIMPHULLM  DATE,
    DAEXPKALVF  DATE,
    DAEXPKALVT  DATE,
    DAEXPKALVM  DATE,
    DAEXPINKF   DATE,
    DAEXPINKT   DATE,
    DAEXPINKM   DATE,
    DAEXPUTGF   DATE,
    DAEXPUTGT   DATE,
    DAEXPUTGM   DATE,
    DAEXPTFUTF  DATE,
    DAEXPTFUTT  DATE,
    DAEXPTFUTM  DATE,
    DAEXPTFATF  DATE,
    DAEXPTFATT  DATE,
    DAEXPTFATM  DATE,
    DAEXPTFINF  DATE,
    DAEXPTFINT  DATE,
    DAEXPTFINM  DATE,
    DAEXPTFIAF  DATE,
    DAEXPTFIAT  DATE,
    DAEXPTFIAM  DATE,
    DAEXPSEMF   DATE,
    DAEXPSEMT   DATE,
    DAEXPSEMM   DATE,
    DAEXPBETF   DATE,
    DAEXPBETT   DATE,
    DAEXPBETM   DATE,
    DAEXPDRUNF  DATE,
    DAEXPDRUNT  DATE,
    DAEXPDRUNM  DATE,
    DAEXPSINF   DATE,
    DAEXPSINT   DATE,
    DAEXPSINM   DATE,
    DAEXPSJUKF  DATE,
    DAEXPSJUKT  DATE,
    DAEXPSJUKM  DATE,
    DAEXPMJK7F  DATE,
    DAEXPMJK7T  DATE,
    DAEXPMJK7M  DATE,
    DAEXPINDAF  DATE,
    DAEXPINDAT  DATE,
    DAEXPINDAM  DATE,
    DAEXPINDPF  DATE,
    DAEXPINDPT  DATE,
    DAEXPINDPM  DATE,
    DAEXPBESPF  DATE,
    DAEXPBESPT  DATE,
    DAEXPBESPM  DATE
);

-- Import and export profiles.
CREATE TABLE IF NOT EXISTS um_profdef (
    BENAMN     VARCHAR(30) NOT NULL,
    KDDEFAULT  BOOLEAN DEFAULT 0,
    KDEXPORT   BOOLEAN NOT NULL DEFAULT 0,
    KDKALV     BOOLEAN DEFAULT 0,
    KDINKOP    BOOLEAN DEFAULT 0,
    KDUTG      BOOLEAN DEFAULT 0,
    KDTFUT     BOOLEAN DEFAULT 0,
    KDTFAT     BOOLEAN DEFAULT 0,
    KDTFIN     BOOLEAN DEFAULT 0,
    KDTFIA     BOOLEAN DEFAULT 0,
    KDSEM      BOOLEAN DEFAULT 0,
    KDBET      BOOLEAN DEFAULT 0,
    KDDRUND    BOOLEAN DEFAULT 0,
    KDSIN      BOOLEAN DEFAULT 0,
    KDSJUK     BOOLEAN DEFAULT 0,
    KDMJK7     BOOLEAN DEFAULT 0,
    KDMJKA     BOOLEAN DEFAULT 0,
    KDHULL     BOOLEAN DEFAULT 0,
    KDINDAK    BOOLEAN DEFAULT 0,
    KDINDPM    BOOLEAN DEFAULT 0,
    KDBESPM    BOOLEAN DEFAULT 0,
    KDPERKALV  SMALLINT,
    KDPERINKOP SMALLINT,
    KDPERUTG   SMALLINT,
    KDPERTFUT  SMALLINT,
    KDPERTFAT  SMALLINT,
    KDPERTFIN  SMALLINT,
    KDPERTFIA  SMALLINT,
    KDPERSEM   SMALLINT,
    KDPERBET   SMALLINT,
    KDPERDRUND SMALLINT,
    KDPERSIN   SMALLINT,
    KDPERSJUK  SMALLINT,
    KDPERMJK7  SMALLINT,
    KDPERMJKA  SMALLINT,
    KDPERINDA  SMALLINT,
    KDPERINDPM SMALLINT,
    KDPERBESPM SMALLINT,
    KDPERHULL  SMALLINT,
    PRIMARY KEY (BENAMN COLLATE NOCASE, KDEXPORT)
);
CREATE INDEX IF NOT EXISTS um_profdef_DEFAULT ON um_profdef (KDDEFAULT, BENAMN COLLATE NOCASE);

-- Chosen report columns of the data-exchange program.
CREATE TABLE IF NOT EXISTS um_rappdef (
    IDGROUP    SMALLINT NOT NULL,
    IDREPORT   SMALLINT NOT NULL,
    IDCOLUMN   SMALLINT NOT NULL,
    IDSELECTED SMALLINT,
    PRIMARY KEY (IDGROUP, IDREPORT, IDCOLUMN)
);

-- Print settings per report of the data-exchange program.
CREATE TABLE IF NOT EXISTS um_rappins (
    IDGROUP   SMALLINT NOT NULL,
    IDREPORT  SMALLINT NOT NULL,
    LGRANSKA  BOOLEAN DEFAULT 0,
    LLIGGANDE BOOLEAN DEFAULT 0,
    LSKUGGA   BOOLEAN DEFAULT 0,
    KDTYPSN   SMALLINT DEFAULT 10,
    KDORD     SMALLINT DEFAULT 0,
    LINFORDA  BOOLEAN DEFAULT 0,
    LKORREKTA BOOLEAN DEFAULT 0,
    LFELMARK  BOOLEAN DEFAULT 0,
    LKOMPMARK BOOLEAN DEFAULT 0,
    LFKALV    BOOLEAN DEFAULT 0,
    LINKOP    BOOLEAN DEFAULT 0,
    LUTGANG   BOOLEAN DEFAULT 0,
    LTFUTG    BOOLEAN DEFAULT 0,
    LTFRETUR  BOOLEAN DEFAULT 0,
    LTFINNE   BOOLEAN DEFAULT 0,
    LTFIRETUR BOOLEAN DEFAULT 0,
    LSEMIN    BOOLEAN DEFAULT 0,
    LBETECKN  BOOLEAN DEFAULT 0,
    LDRUND    BOOLEAN DEFAULT 0,
    LSINL     BOOLEAN DEFAULT 0,
    LSJUKD    BOOLEAN DEFAULT 0,
    LKALVN    BOOLEAN DEFAULT 0,
    LMJ7D     BOOLEAN DEFAULT 0,
    LMJAKT    BOOLEAN DEFAULT 0,
    KDDATGR   SMALLINT,
    DAGRANS   DATE,
    LHULL     BOOLEAN DEFAULT 0,
    PRIMARY KEY (IDGROUP, IDREPORT)
);

-- Send statistics. No program reads or writes a column of it; it keeps only a row key so that the
-- table exists as the herd database always had it.
CREATE TABLE IF NOT EXISTS um_sendstat (
    ID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- The herd's technician numbers.
CREATE TABLE IF NOT EXISTS um_tjmnr (
    IDTJMNR VARCHAR(6) NOT NULL,
    PRIMARY KEY (IDTJMNR)
);

-- The main program's animals: one row per animal (INDAKT).
CREATE TABLE IF NOT EXISTS dv_indakt (
    IDFODID    VARCHAR(15) NOT NULL,  -- birth identity
    IDBONR     SMALLINT,
    KDMAN      SMALLINT,  -- 0 delivered by the service, 2 kept only by the user
    IDDJGRP    SMALLINT,
    IDFSTGRP   SMALLINT,
    PTSNR      SMALLINT,
    DAFOED     DATE,
    KDRAS1     SMALLINT,
    KDRAS2     SMALLINT,
    KDANV      SMALLINT,  -- use of a young animal
    KDUD       BOOLEAN DEFAULT 0,  -- young stock
    KDHKAT     SMALLINT,
    DAKALV     DATE,
    ANLAKT     SMALLINT,
    KDBERDAGFR BOOLEAN DEFAULT 0,
    DAINSBET   DATE,
    ANINSBET   SMALLINT,
    ANBEH      SMALLINT,
    KDDRSTAT   SMALLINT,
    KDDRTILL   BOOLEAN DEFAULT 0,
    KDFKTILL   BOOLEAN DEFAULT 0,
    DABRUNST   DATE,
    ANBRUNSTCY SMALLINT,
    DASIN      DATE,
    KDSINBEH   BOOLEAN DEFAULT 0,
    DAINK      DATE,
    KDUTSLAG   BOOLEAN DEFAULT 0,
    KDAMKO     BOOLEAN DEFAULT 0,
    KDSHOVERI  BOOLEAN DEFAULT 0,
    VILEVVIKT  SMALLINT,
    KDHULL     FLOAT,
    DAHULL     DATE,
    KDHULLMAN  BOOLEAN DEFAULT 0,
    VIKGMJK    FLOAT,
    PCFETT     FLOAT,
    PCPROT     FLOAT,
    VIKGECM    SMALLINT,
    VIKGMJKMAL FLOAT,
    PCFETTMAL  FLOAT,
    PCPROTMAL  FLOAT,
    UTFAVK     SMALLINT,
    DAUTG      DATE,
    KDPAUTG    BOOLEAN DEFAULT 0,
    KDDAKALV   BOOLEAN DEFAULT 0,
    KDDAINS    BOOLEAN DEFAULT 0,
    KDDASIN    BOOLEAN DEFAULT 0,
    KDDAINK    BOOLEAN DEFAULT 0,
    KDDAUTG    BOOLEAN DEFAULT 0,
    MIDFOR     SMALLINT,  -- dam (types as in the staging table dv_b86007)
    MIDBES     FLOAT,
    MIDONR     SMALLINT,
    MIDFAAR    SMALLINT,
    MKDRAS1    SMALLINT,
    MKDRAS2    SMALLINT,
    FIDFOR     SMALLINT,  -- sire
    FIDBES     FLOAT,
    FIDONR     SMALLINT,
    FIDSTAM    FLOAT,
    FKDRAS1    SMALLINT,
    FKDRAS2    SMALLINT,
    FIDTJC     SMALLINT,
    FIDKODNR   SMALLINT,
    FBETJUR    VARCHAR(14),
    MFIDFOR    SMALLINT,  -- dam's sire
    MFIDBES    FLOAT,
    MFIDONR    SMALLINT,
    MFIDSTAM   FLOAT,
    MFKDRAS1   SMALLINT,
    MFKDRAS2   SMALLINT,
    MFIDTJC    SMALLINT,
    MFIDKODNR  SMALLINT,
    KDMJKIND   VARCHAR(1),
    REMJKIND   SMALLINT,
    REKOINDEX  SMALLINT,
    BENAMN     VARCHAR(12),
    BEDJURKAT  VARCHAR(10),  -- type guess: animal category text
    MEMO       VARCHAR(80),
    FSMGRP     SMALLINT,
    MJKPRINDEX SMALLINT,
    PCNEFF     FLOAT,
    VITSTOT    FLOAT,
    VITSKRF    FLOAT,
    VITSGRF    FLOAT,
    VALFRIDV1  VARCHAR(10),
    VALFRIDV2  VARCHAR(10),
    VALFRIDV3  VARCHAR(10),
    VALFRIDV4  VARCHAR(10),
    VALFRIDV5  VARCHAR(10),
    VALFRIDV6  VARCHAR(10),
    VALFRIDV7  VARCHAR(10),
    VALFRIDV8  VARCHAR(10),
    VALFRIDV9  VARCHAR(10),
    VALFRIDV10 VARCHAR(10),
    VFDATE1    DATE,
    VFDATE2    DATE,
    VFDATE3    DATE,
    VFDATE4    DATE,
    VFDATE5    DATE,
    VFDATE6    DATE,
    VFDATE7    DATE,
    VFDATE8    DATE,
    VFDATE9    DATE,
    VFDATE10   DATE,
    VFBOOL1    BOOLEAN,
    VFBOOL2    BOOLEAN,
    VFBOOL3    BOOLEAN,
    VFBOOL4    BOOLEAN,
    VFBOOL5    BOOLEAN,
    VFBOOL6    BOOLEAN,
    VFBOOL7    BOOLEAN,
    VFBOOL8    BOOLEAN,
    VFBOOL9    BOOLEAN,
    VFBOOL10   BOOLEAN,
    VFFLOAT1   FLOAT,
    VFFLOAT2   FLOAT,
    VFFLOAT3   FLOAT,
    VFFLOAT4   FLOAT,
    VFFLOAT5   FLOAT,
    VFFLOAT6   FLOAT,
    VFFLOAT7   FLOAT,
    VFFLOAT8   FLOAT,
    VFFLOAT9   FLOAT,
    VFFLOAT10  FLOAT,
    PRIMARY KEY (IDFODID)
);
CREATE INDEX IF NOT EXISTS dv_indakt_KO ON dv_indakt (IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_PLATS_ ON dv_indakt (PTSNR);
CREATE INDEX IF NOT EXISTS dv_indakt_PLATS ON dv_indakt (PTSNR, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_DJGRP ON dv_indakt (IDDJGRP, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_GRUPP ON dv_indakt (IDFSTGRP, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_AALDER ON dv_indakt (DAFOED, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_FOEDDATUM ON dv_indakt (DAFOED DESC, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_LAKT_NR ON dv_indakt (ANLAKT, DAKALV DESC, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_KALVNING ON dv_indakt (DAKALV DESC, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_INS_BET ON dv_indakt (DAINSBET, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_BRUNST ON dv_indakt (DABRUNST DESC, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_SIN ON dv_indakt (DASIN DESC, IDBONR);
CREATE INDEX IF NOT EXISTS dv_indakt_UTSLAG ON dv_indakt (KDUTSLAG DESC, IDBONR);

-- Test-day results per animal and test.
CREATE TABLE IF NOT EXISTS dv_indpmfod (
    IDFODID    VARCHAR(15) NOT NULL,
    IDPNR      FLOAT NOT NULL,  -- test number: year * 100 + period
    IDDJGRP    SMALLINT,
    KDAVKAST   SMALLINT,
    KDDIVMAS   SMALLINT,
    VIKGMJK    FLOAT,
    VIKGECM    SMALLINT,
    PCFETT     FLOAT,
    PCPROT     FLOAT,
    ANCELL     SMALLINT,
    ANCELLKORR SMALLINT,
    KDJUVKLASS SMALLINT,
    UREA       SMALLINT,
    KDANBES    BOOLEAN,
    KDAMKO     BOOLEAN,
    ANLAKT     SMALLINT,
    VILEVVIKT  SMALLINT,
    KDHULL     FLOAT,
    DAHULL     DATE,
    KDHULLMAN  BOOLEAN,
    UTFAVK     SMALLINT,
    VIFODKGTS  FLOAT,
    VIKRFKGTS  FLOAT,
    PCNEFF     FLOAT,  -- type guess: as in dv_indakt
    PRIMARY KEY (IDFODID, IDPNR)
);
CREATE INDEX IF NOT EXISTS dv_indpmfod_IDPNR ON dv_indpmfod (IDPNR);
CREATE INDEX IF NOT EXISTS dv_indpmfod_PROVMJ_FID ON dv_indpmfod (IDPNR, IDFODID);

-- Yields per animal and control year (9999: the latest 12 months).
CREATE TABLE IF NOT EXISTS dv_indpmaar (
    IDFODID   VARCHAR(15) NOT NULL,
    IDKONAAR  SMALLINT NOT NULL,
    PNRUPD    FLOAT,  -- test number of the update
    KVDAGKAR  SMALLINT,
    VIDKGMJ   FLOAT,
    VIDKGFETT FLOAT,
    VIDKGPROT FLOAT,
    MEKGFETT  FLOAT,
    MEKGPROT  FLOAT,
    VIDKGECM  FLOAT,
    KDAVBE    SMALLINT,
    VIKGAVBE  FLOAT,
    PCFETT    FLOAT,
    PCPROT    FLOAT,
    PRIMARY KEY (IDFODID, IDKONAAR)
);

-- The herd's test days.
CREATE TABLE IF NOT EXISTS dv_bespm (
    IDPNR      FLOAT NOT NULL,
    DAPROVMJK  DATE,  -- test date
    DAPERSTART DATE,  -- start of the period the test stands for
    DAPERSLUT  DATE,  -- end of that period
    ANPRDJUR   SMALLINT,  -- tested cows
    ANKORMJ    FLOAT,  -- as in dv_b86503
    VIKGMJKDY  FLOAT,
    VIKGFETTDY FLOAT,
    VIKGPROTDY FLOAT,
    VIKGMJKS12 FLOAT,
    VIKGFETS12 FLOAT,
    VIKGPROS12 FLOAT,
    ANBESFDAG  SMALLINT,
    ANFDAGS12  FLOAT,
    KDNORFOR   BOOLEAN,
    MEVIKGMJD  FLOAT,
    MEPCFETT   FLOAT,
    MEPCPROT   FLOAT,
    MEVIKGECM  FLOAT,
    UREA       FLOAT,  -- type guess for the urea columns: averages; the AN columns count animals
    ANUREA     SMALLINT,
    VIKGCELLMJ FLOAT,
    VIKGMJKMCE FLOAT,
    ANJUVHKL02 SMALLINT,
    ANJUVHKL35 SMALLINT,
    ANJUVHKL69 SMALLINT,
    UREAFK1    FLOAT,
    ANUREAFK1  SMALLINT,
    UREAFK2    FLOAT,
    ANUREAFK2  SMALLINT,
    UREAFK3    FLOAT,
    ANUREAFK3  SMALLINT,
    UREAFK     FLOAT,
    ANUREAFK   SMALLINT,
    UREAKO1    FLOAT,
    ANUREAKO1  SMALLINT,
    UREAKO2    FLOAT,
    ANUREAKO2  SMALLINT,
    UREAKO3    FLOAT,
    ANUREAKO3  SMALLINT,
    UREAKO     FLOAT,
    ANUREAKO   SMALLINT,
    PRIMARY KEY (IDPNR)
);
CREATE INDEX IF NOT EXISTS dv_bespm_PERSLUT ON dv_bespm (DAPERSLUT);

-- The herd's key figures per result type.
CREATE TABLE IF NOT EXISTS dv_bespmaar (
    KDRESTYP   SMALLINT NOT NULL,  -- 1 current, 2 latest 12 months, 3 year so far, 4 previous year, 5 previous 12 months
    IDPNR      FLOAT,
    VIBSKGM    FLOAT,  -- type guess for the VI, PC, AV and TI columns: amounts
    VIBSKGF    FLOAT,
    VIBSKGP    FLOAT,
    VIBSKGECM  FLOAT,
    PCFETT     FLOAT,
    PCPROT     FLOAT,
    ANCELLPK   FLOAT,  -- the figures have the types of dv_b86503
    ANDAG      FLOAT,  -- type guess for ANDAG, ANMEKO, ANTOT3, ANEJOM3, PCEJOM3, ANINPD12, ANDJUR12: counts as in dv_b86503
    ANKOR      FLOAT,
    ANKORMJ    FLOAT,
    ANMEKO     FLOAT,
    ANTOT3     FLOAT,
    ANEJOM3    FLOAT,
    PCEJOM3    FLOAT,
    PCFEJOML   FLOAT,
    ANINPD12   FLOAT,
    ANDJUR12   FLOAT,
    ANKALVS1   FLOAT,
    ANKALVS2   FLOAT,
    ANKALVS3   FLOAT,
    ANKALVS4   FLOAT,
    ANKALVS5   FLOAT,
    ANKALVS6   FLOAT,
    ANKALVS7   FLOAT,
    ANKALVS8   FLOAT,
    ANKALVS9   FLOAT,
    ANKALVS10  FLOAT,
    ANKALVS11  FLOAT,
    ANKALVS12  FLOAT,
    ANKALVK1   FLOAT,
    ANKALVK2   FLOAT,
    ANKALVK3   FLOAT,
    ANKALVK4   FLOAT,
    ANKALVK5   FLOAT,
    ANKALVK6   FLOAT,
    ANKALVK7   FLOAT,
    ANKALVK8   FLOAT,
    ANKALVK9   FLOAT,
    ANKALVK10  FLOAT,
    ANKALVK11  FLOAT,
    ANKALVK12  FLOAT,
    TIMANMEJJF FLOAT,
    AVIXFECM3  FLOAT,
    AVIXLMLK3  FLOAT,
    AVREAVF3   FLOAT,
    AVIXFECM12 FLOAT,
    AVIXLMLK12 FLOAT,
    AVREAVF12  FLOAT,
    KDMEJ3     SMALLINT,
    KDMEJ12    SMALLINT,
    PRIMARY KEY (KDRESTYP)
);

-- Event history of the animals.
CREATE TABLE IF NOT EXISTS dv_indhaend (
    IDFODID VARCHAR(15) NOT NULL,
    KDHAEND SMALLINT NOT NULL,  -- 0 purchase, 1 service, 2 calving, 3 drying off, 4 exit
    DAHAEND DATE NOT NULL,
    UPPDAV  VARCHAR(5),  -- User or DV
    TSHAEND DATETIME,
    PRIMARY KEY (IDFODID, KDHAEND, DAHAEND)
);
CREATE INDEX IF NOT EXISTS dv_indhaend_DAHAEND ON dv_indhaend (DAHAEND);

-- Calves of the animals: one row per calf.
CREATE TABLE IF NOT EXISTS dv_indkalv (
    IDFODID   VARCHAR(15) NOT NULL,  -- dam
    DAHAEND   DATE NOT NULL,  -- calving date
    IDKALVNR  SMALLINT NOT NULL DEFAULT 1,  -- calf number within the calving
    IDKKOEN   SMALLINT,
    IDKOERA   SMALLINT,
    KDFLOSS   SMALLINT,
    KDKANV    SMALLINT,
    KVKALV    SMALLINT,
    KDRAS1TJ  SMALLINT,
    KDRAS2TJ  SMALLINT,
    FIDTJCENT SMALLINT,
    FKDTJUR   SMALLINT,
    IDSTAMTJ  FLOAT,
    BETJUR    VARCHAR(14),  -- length as FBETJUR of the staging table
    FODIDF    VARCHAR(16),  -- type guess: sire's identity text
    UPPDAV    VARCHAR(5),
    TSHAEND   DATETIME,
    PRIMARY KEY (IDFODID, DAHAEND, IDKALVNR)
);
CREATE INDEX IF NOT EXISTS dv_indkalv_DAHAEND ON dv_indkalv (DAHAEND);
CREATE INDEX IF NOT EXISTS dv_indkalv_PRIMARY ON dv_indkalv (IDFODID, DAHAEND, IDKOERA, IDKKOEN);

-- Services and pregnancy checks of the animals.
CREATE TABLE IF NOT EXISTS dv_indinsbetdr (
    IDFODID   VARCHAR(15) NOT NULL,
    DAHAEND   DATE NOT NULL,
    KDHAETYP  SMALLINT NOT NULL,
    KDFORST   VARCHAR(1),
    KDNYUPPG  SMALLINT,
    KDBRUNT   SMALLINT,
    KDSEMUPP  SMALLINT,
    KDDRSTAT  SMALLINT,
    FIDTJCENT SMALLINT,
    FKDTJUR   SMALLINT,
    KDRAS1TJ  SMALLINT,
    KDRAS2TJ  SMALLINT,
    IDSTAMTJ  FLOAT,
    BETJUR    VARCHAR(12),
    FODIDF    VARCHAR(16),  -- type guess: sire's identity text
    UPPDAV    VARCHAR(5),
    TSHAEND   DATETIME,
    PRIMARY KEY (IDFODID, DAHAEND, KDHAETYP)
);
CREATE INDEX IF NOT EXISTS dv_indinsbetdr_DAHAEND ON dv_indinsbetdr (DAHAEND);

-- Disease and cost records of the animals.
CREATE TABLE IF NOT EXISTS dv_indsjukd (
    IDFODID    VARCHAR(15) NOT NULL,
    DASJUKD    DATE,
    KDUTG      SMALLINT,
    KDDIAGN    SMALLINT,
    KDSTYRA    SMALLINT,
    KDSTYRB    SMALLINT,
    KDURSPR    VARCHAR(2),  -- DV for records of the service
    DAUPPD     DATE,
    PRVETMTOT  FLOAT,
    ANARBTIMSJ FLOAT,
    VIMJKKASSJ FLOAT,
    PROREKGMJK FLOAT,
    PROVRSJTOT FLOAT,
    PRSJUKDTOT FLOAT
);
CREATE INDEX IF NOT EXISTS dv_indsjukd_IDFODID ON dv_indsjukd (IDFODID);
CREATE INDEX IF NOT EXISTS dv_indsjukd_DATUM ON dv_indsjukd (DASJUKD DESC);

-- Miscellaneous costs per animal.
CREATE TABLE IF NOT EXISTS dv_inddiv (
    IDFODID  VARCHAR(15),
    DADIVKST DATE,
    KDUTG    SMALLINT,
    KDDIV    SMALLINT,
    ANENH    FLOAT,
    PRPERENH FLOAT,
    PRDIVTOT FLOAT
);

-- Monthly results per animal.
CREATE TABLE IF NOT EXISTS dv_indresm (
    IDFODID    VARCHAR(15),
    IDMANAD    FLOAT,  -- yyyymm
    KDDJURSLAG SMALLINT,
    ANFODDAG   SMALLINT,
    ANMJKDAG   SMALLINT,
    VIKGMJK    FLOAT,
    MJKINT     FLOAT
);

-- Monthly results of the herd.
CREATE TABLE IF NOT EXISTS dv_besresm (
    IDMANAD    FLOAT,
    KDDJURSLAG SMALLINT,
    VIKGMJK    FLOAT,
    MJKINT     FLOAT
);

-- Prices of a work hour per month.
CREATE TABLE IF NOT EXISTS dv_besman (
    IDMANAD   FLOAT,
    PRARBTIM1 FLOAT,
    PRARBTIM2 FLOAT,
    PRARBTIM3 FLOAT
);

-- Monthly miscellaneous costs of the herd.
CREATE TABLE IF NOT EXISTS dv_besdiv (
    IDMANAD    FLOAT,
    KDDJURSLAG SMALLINT,
    KDDIV      SMALLINT,
    ANENH      FLOAT,
    PRDIVTOT   FLOAT,
    ANENHK     FLOAT,
    PRPERENHK  FLOAT,
    PRDIVTOTK  FLOAT
);

-- Monthly disease figures of the herd.
CREATE TABLE IF NOT EXISTS dv_bessjukd (
    IDMANAD    FLOAT,
    KDDJURSLAG SMALLINT,
    KDDIAGN    SMALLINT,
    ANKOR      SMALLINT,
    ANSJUKD    FLOAT,
    PRVETMTOT  FLOAT,
    ANARBTIMSJ FLOAT,
    VIMJKKASSJ FLOAT,
    PROREKGMJK SMALLINT,
    PROVRSJTOT FLOAT,
    PRSJUKDTOT FLOAT
);

-- The main program's herd settings (BESVAR, one row).
CREATE TABLE IF NOT EXISTS dv_besvar (
    BEFBINDEX  VARCHAR(20),  -- type guess (length): sort orders (index names) of five lists
    BEKKINDEX  VARCHAR(20),
    BEUKINDEX  VARCHAR(20),
    BEPMINDEX  VARCHAR(20),
    BEDSINDEX  VARCHAR(20),
    MEMO       TEXT,  -- the herd's notes
    KINTUTS    FLOAT,
    PRSANKUTS  FLOAT,
    FPKVOTGRUT FLOAT,
    KDFSTFLAG  BOOLEAN,
    KDPARAFLAG BOOLEAN,
    KDSKVIFST  BOOLEAN,
    KDSKVIPML  BOOLEAN,
    KDSKVISJK  BOOLEAN,
    KDSAMIFST  BOOLEAN,
    KDSAMIPML  BOOLEAN,
    KDSAMISJK  BOOLEAN,
    KDUPPDCMVI BOOLEAN,
    KDDVUPPD   BOOLEAN,
    KDUPPDHULL BOOLEAN,
    KDUPPDMEJF BOOLEAN,
    KDFRSINBEH BOOLEAN,
    KDDIVSJUTG BOOLEAN,
    UTKUPKVIG  BOOLEAN,
    UTKUPMJK0  BOOLEAN,
    UTKUPSIKO  BOOLEAN,
    UTKUPAMKO  BOOLEAN,
    UTOBSKVIG  BOOLEAN,
    UTOBSMJK0  BOOLEAN,
    UTOBSSIKO  BOOLEAN,
    UTOBSAMKO  BOOLEAN,
    UTUDREKR1  BOOLEAN,
    UTUDSLAKT1 BOOLEAN,
    UTUDSTUT   BOOLEAN,
    UTUDREKR2  BOOLEAN,
    UTUDSLAKT2 BOOLEAN,
    UTUDSLLSL  BOOLEAN,
    UTUDSLLST  BOOLEAN,
    UTSEMINKO  BOOLEAN,
    UTOMSEMIN  BOOLEAN,
    UTDRUND    BOOLEAN,
    UTNEDTR    BOOLEAN,
    UTSINL     BOOLEAN,
    UTTILLV    BOOLEAN,
    UTKALV     BOOLEAN,
    UTCELL     BOOLEAN,
    UTCELLPR   BOOLEAN,
    UTMANINS   BOOLEAN,
    UTJUVKL    BOOLEAN,
    UTKALVINT  BOOLEAN,
    UTSANK     BOOLEAN,
    UTUREA     BOOLEAN,
    UTFPKVOT   BOOLEAN,
    UTBPMAVK   BOOLEAN,
    UTBPMUREA  BOOLEAN,
    UTBPMINSBE BOOLEAN,
    UTBPMKALV  BOOLEAN,
    UTBPMLEVIX BOOLEAN,
    UTBPMPMUPP BOOLEAN,
    UTIDUDIH   BOOLEAN,
    UTIDUAVK   BOOLEAN,
    UTIDUPMUPP BOOLEAN,
    KDBUURVAL  INTEGER,
    KDBERLEVV  INTEGER,
    KDBERLVUD  INTEGER,
    KDDRTILL   INTEGER,
    KDFKTILL   INTEGER,
    ANBERDAGFR INTEGER,
    KDGRAFCELL INTEGER,
    VIKGGRAFY  INTEGER,
    ANDAHEND   INTEGER,
    ANDAKINSFK INTEGER,
    ANDAKINSKO INTEGER,
    ANDADRUNKV INTEGER,
    ANDADRUNFK INTEGER,
    ANDADRUNKO INTEGER,
    ANDANEDFK  INTEGER,
    ANDANEDKO  INTEGER,
    ANDASINFK  INTEGER,
    ANDASINKO  INTEGER,
    ANDATILLKV INTEGER,
    ANDATILLFK INTEGER,
    ANDATILLKO INTEGER,
    ANCELLUTS  INTEGER,
    PRCELLUTS  INTEGER,
    ANINSUTS   INTEGER,
    JUVKLUTS   INTEGER,
    ANDASANKUT INTEGER,
    FPKVOTMSUT INTEGER,
    FPKVOTLDUT INTEGER,
    ANBPMMAN   INTEGER,
    ANIDUMAN   INTEGER,
    ANDAHENDUD INTEGER,
    FMANINSKV  INTEGER,
    TMANINSKV  INTEGER,
    FMANSLLKV  INTEGER,
    TMANSLLKV  INTEGER,
    FMANSLLTJ  INTEGER,
    TMANSLLTJ  INTEGER,
    FMANSLLST  INTEGER,
    TMANSLLST  INTEGER,
    ANDAKSIFK  INTEGER,
    ANDAKSIKO  INTEGER,
    ANMANFKUKO INTEGER,
    ANMANFKUKV INTEGER,
    ANALDERMKV INTEGER,
    ANALDERDKV INTEGER,
    KDTYPG1    SMALLINT,
    KDTYPG2    SMALLINT,
    KDTYPG3    SMALLINT,
    KDTYPG4    SMALLINT,
    KDTYPG5    SMALLINT,
    KDTYPG6    SMALLINT,
    KDMAEG1    SMALLINT,
    KDMAEG2    SMALLINT,
    KDMAEG3    SMALLINT,
    KDMAEG4    SMALLINT,
    KDMAEG5    SMALLINT,
    KDMAEG6    SMALLINT,
    KDMBLG1    SMALLINT,
    KDMBLG2    SMALLINT,
    KDMBLG3    SMALLINT,
    KDMBLG4    SMALLINT,
    KDMBLG5    SMALLINT,
    KDMBLG6    SMALLINT,
    KDGALG1    SMALLINT,
    KDGALG2    SMALLINT,
    KDGALG3    SMALLINT,
    KDGALG4    SMALLINT,
    KDGALG5    SMALLINT,
    KDGALG6    SMALLINT,
    KDAMMNG1   BOOLEAN,
    KDAMMNG2   BOOLEAN,
    KDAMMNG3   BOOLEAN,
    KDAMMNG4   BOOLEAN,
    KDAMMNG5   BOOLEAN,
    KDAMMNG6   BOOLEAN,
    KDAMMFG1   BOOLEAN,
    KDAMMFG2   BOOLEAN,
    KDAMMFG3   BOOLEAN,
    KDAMMFG4   BOOLEAN,
    KDAMMFG5   BOOLEAN,
    KDAMMFG6   BOOLEAN,
    KDAMFNG1   BOOLEAN,
    KDAMFNG2   BOOLEAN,
    KDAMFNG3   BOOLEAN,
    KDAMFNG4   BOOLEAN,
    KDAMFNG5   BOOLEAN,
    KDAMFNG6   BOOLEAN,
    KDAMFFG1   BOOLEAN,
    KDAMFFG2   BOOLEAN,
    KDAMFFG3   BOOLEAN,
    KDAMFFG4   BOOLEAN,
    KDAMFFG5   BOOLEAN,
    KDAMFFG6   BOOLEAN,
    KDAMPNG1   BOOLEAN,
    KDAMPNG2   BOOLEAN,
    KDAMPNG3   BOOLEAN,
    KDAMPNG4   BOOLEAN,
    KDAMPNG5   BOOLEAN,
    KDAMPNG6   BOOLEAN,
    KDAMPFG1   BOOLEAN,
    KDAMPFG2   BOOLEAN,
    KDAMPFG3   BOOLEAN,
    KDAMPFG4   BOOLEAN,
    KDAMPFG5   BOOLEAN,
    KDAMPFG6   BOOLEAN,
    KDAMCNG1   BOOLEAN,
    KDAMCNG2   BOOLEAN,
    KDAMCNG3   BOOLEAN,
    KDAMCNG4   BOOLEAN,
    KDAMCNG5   BOOLEAN,
    KDAMCNG6   BOOLEAN,
    KDAMCFG1   BOOLEAN,
    KDAMCFG2   BOOLEAN,
    KDAMCFG3   BOOLEAN,
    KDAMCFG4   BOOLEAN,
    KDAMCFG5   BOOLEAN,
    KDAMCFG6   BOOLEAN,
    KDTGUG1    BOOLEAN,
    KDTGUG2    BOOLEAN,
    KDTGUG3    BOOLEAN,
    KDTGUG4    BOOLEAN,
    KDTGUG5    BOOLEAN,
    KDTGUG6    BOOLEAN,
    KDTGHG1    BOOLEAN,
    KDTGHG2    BOOLEAN,
    KDTGHG3    BOOLEAN,
    KDTGHG4    BOOLEAN,
    KDTGHG5    BOOLEAN,
    KDTGHG6    BOOLEAN,
    KDMMFG1    BOOLEAN,
    KDMMFG2    BOOLEAN,
    KDMMFG3    BOOLEAN,
    KDMMFG4    BOOLEAN,
    KDMMFG5    BOOLEAN,
    KDMMFG6    BOOLEAN,
    KDMMFBG1   BOOLEAN,
    KDMMFBG2   BOOLEAN,
    KDMMFBG3   BOOLEAN,
    KDMMFBG4   BOOLEAN,
    KDMMFBG5   BOOLEAN,
    KDMMFBG6   BOOLEAN,
    KDE12G1    BOOLEAN,
    KDE12G2    BOOLEAN,
    KDE12G3    BOOLEAN,
    KDE12G4    BOOLEAN,
    KDE12G5    BOOLEAN,
    KDE12G6    BOOLEAN,
    KDE12BG1   BOOLEAN,
    KDE12BG2   BOOLEAN,
    KDE12BG3   BOOLEAN,
    KDE12BG4   BOOLEAN,
    KDE12BG5   BOOLEAN,
    KDE12BG6   BOOLEAN,
    KDSLBG1    BOOLEAN,
    KDSLBG2    BOOLEAN,
    KDSLBG3    BOOLEAN,
    KDSLBG4    BOOLEAN,
    KDSLBG5    BOOLEAN,
    KDSLBG6    BOOLEAN,
    KDC3DG1    BOOLEAN,
    KDC3DG2    BOOLEAN,
    KDC3DG3    BOOLEAN,
    KDC3DG4    BOOLEAN,
    KDC3DG5    BOOLEAN,
    KDC3DG6    BOOLEAN,
    BUFOM1     FLOAT,  -- type guess: bounds of the urea report groups
    BUFOM2     FLOAT,
    BUFOM3     FLOAT,
    BUFOM4     FLOAT,
    BUFOM5     FLOAT,
    BUFOM6     FLOAT,
    BUFOM7     FLOAT,
    BUFOM8     FLOAT,
    BUFOM9     FLOAT,
    BUFOM10    FLOAT,
    BUTOM1     FLOAT,
    BUTOM2     FLOAT,
    BUTOM3     FLOAT,
    BUTOM4     FLOAT,
    BUTOM5     FLOAT,
    BUTOM6     FLOAT,
    BUTOM7     FLOAT,
    BUTOM8     FLOAT,
    BUTOM9     FLOAT,
    BUTOM10    FLOAT
);

-- The herd's optional calendar columns: one row per slot in use.
CREATE TABLE IF NOT EXISTS dv_besvfdv (
    ID        SMALLINT NOT NULL,  -- slot 1..10
    KDTYP     SMALLINT,  -- 0 none, 1 date, 2 yes/no, 3 number, 4 text
    BERUBRIK1 VARCHAR(10),
    BERUBRIK2 VARCHAR(10),
    ANDEC     SMALLINT,  -- NULL: no decimals given
    ANBREDD   SMALLINT,
    PRIMARY KEY (ID)
);

-- The herd's column order per grid.
CREATE TABLE IF NOT EXISTS dv_besgco (
    BEGRID   VARCHAR(10) NOT NULL,  -- type guess: grid key, for example KOKAL
    BECOLUMN VARCHAR(20) NOT NULL,  -- type guess: field name
    IDINDEX  SMALLINT,
    PRIMARY KEY (BEGRID COLLATE NOCASE, BECOLUMN COLLATE NOCASE)
);
CREATE INDEX IF NOT EXISTS dv_besgco_IDINDEX ON dv_besgco (IDINDEX);

-- The herd's average lactation curves per calving group.
CREATE TABLE IF NOT EXISTS dv_beslaktk (
    KDDJUR     SMALLINT NOT NULL,  -- 0 all cows, 1, 2, 3 third and later calvings
    KDBER      SMALLINT NOT NULL,  -- 0 as calculated, 1 working curve
    KGMLKMAN1  FLOAT,
    KGMLKMAN2  FLOAT,
    KGMLKMAN3  FLOAT,
    KGMLKMAN4  FLOAT,
    KGMLKMAN5  FLOAT,
    KGMLKMAN6  FLOAT,
    KGMLKMAN7  FLOAT,
    KGMLKMAN8  FLOAT,
    KGMLKMAN9  FLOAT,
    KGMLKMAN10 FLOAT,
    KGMLKMAN11 FLOAT,
    KGMLKMAN12 FLOAT,
    KGMLKMAN13 FLOAT,
    KGMLKMAN14 FLOAT,
    KGMLKMAN15 FLOAT,
    PCFETT1    FLOAT,
    PCFETT2    FLOAT,
    PCFETT3    FLOAT,
    PCFETT4    FLOAT,
    PCFETT5    FLOAT,
    PCFETT6    FLOAT,
    PCFETT7    FLOAT,
    PCFETT8    FLOAT,
    PCFETT9    FLOAT,
    PCFETT10   FLOAT,
    PCFETT11   FLOAT,
    PCFETT12   FLOAT,
    PCFETT13   FLOAT,
    PCFETT14   FLOAT,
    PCFETT15   FLOAT,
    PCPROT1    FLOAT,
    PCPROT2    FLOAT,
    PCPROT3    FLOAT,
    PCPROT4    FLOAT,
    PCPROT5    FLOAT,
    PCPROT6    FLOAT,
    PCPROT7    FLOAT,
    PCPROT8    FLOAT,
    PCPROT9    FLOAT,
    PCPROT10   FLOAT,
    PCPROT11   FLOAT,
    PCPROT12   FLOAT,
    PCPROT13   FLOAT,
    PCPROT14   FLOAT,
    PCPROT15   FLOAT,
    ANTDJUR1   FLOAT,
    ANTDJUR2   FLOAT,
    ANTDJUR3   FLOAT,
    ANTDJUR4   FLOAT,
    ANTDJUR5   FLOAT,
    ANTDJUR6   FLOAT,
    ANTDJUR7   FLOAT,
    ANTDJUR8   FLOAT,
    ANTDJUR9   FLOAT,
    ANTDJUR10  FLOAT,
    ANTDJUR11  FLOAT,
    ANTDJUR12  FLOAT,
    ANTDJUR13  FLOAT,
    ANTDJUR14  FLOAT,
    ANTDJUR15  FLOAT,
    PRVIMAN1   FLOAT,
    PRVIMAN2   FLOAT,
    PRVIMAN3   FLOAT,
    PRVIMAN4   FLOAT,
    PRVIMAN5   FLOAT,
    PRVIMAN6   FLOAT,
    PRVIMAN7   FLOAT,
    PRVIMAN8   FLOAT,
    PRVIMAN9   FLOAT,
    PRVIMAN10  FLOAT,
    PRVIMAN11  FLOAT,
    PRVIMAN12  FLOAT,
    PRVIMAN13  FLOAT,
    PRVIMAN14  FLOAT,
    PRVIMAN15  FLOAT,
    UREA1      FLOAT,
    UREA2      FLOAT,
    UREA3      FLOAT,
    UREA4      FLOAT,
    UREA5      FLOAT,
    UREA6      FLOAT,
    UREA7      FLOAT,
    UREA8      FLOAT,
    UREA9      FLOAT,
    UREA10     FLOAT,
    UREA11     FLOAT,
    UREA12     FLOAT,
    UREA13     FLOAT,
    UREA14     FLOAT,
    UREA15     FLOAT,
    PCNEFF1    FLOAT,
    PCNEFF2    FLOAT,
    PCNEFF3    FLOAT,
    PCNEFF4    FLOAT,
    PCNEFF5    FLOAT,
    PCNEFF6    FLOAT,
    PCNEFF7    FLOAT,
    PCNEFF8    FLOAT,
    PCNEFF9    FLOAT,
    PCNEFF10   FLOAT,
    PCNEFF11   FLOAT,
    PCNEFF12   FLOAT,
    PCNEFF13   FLOAT,
    PCNEFF14   FLOAT,
    PCNEFF15   FLOAT,
    ANTSIN     FLOAT,
    DAPRSENBER DATE,
    PCSANKHEL  SMALLINT,
    PCSANK150  FLOAT,
    PCSANKFETT FLOAT,
    KDGRAYED   BOOLEAN DEFAULT 0,
    KDOMR      BOOLEAN,
    PRNRSBER   FLOAT,
    PRIMARY KEY (KDDJUR, KDBER)
);

-- Herd data (one row).
CREATE TABLE IF NOT EXISTS dv_besupp (
    KOPLATSER INTEGER,  -- cow places of the herd
    DAHPROVMJ DATE  -- date of the last fetch of a result file
);

-- Chosen columns of the occupancy-plan reports.
CREATE TABLE IF NOT EXISTS dv_beldef (
    IDGROUP    SMALLINT NOT NULL,
    IDCOLUMN   SMALLINT NOT NULL,
    IDSELECTED SMALLINT,
    PRIMARY KEY (IDGROUP, IDCOLUMN)
);

-- Herd curves; only its sort order is named, so it holds the columns that order uses.
CREATE TABLE IF NOT EXISTS dv_beshukurv (
    KDSORT     SMALLINT,  -- type guess
    KDDJURSORT SMALLINT  -- type guess
);
CREATE INDEX IF NOT EXISTS dv_beshukurv_LNRIDX ON dv_beshukurv (KDSORT, KDDJURSORT);

-- Animal groups of the herd; the programs step from one group to the next in number order.
CREATE TABLE IF NOT EXISTS dv_besdjgrp (
    IDDJGRP    SMALLINT NOT NULL PRIMARY KEY  -- type guess
);

-- Occupancy plan: one row per plan week.
CREATE TABLE IF NOT EXISTS dv_besprog (
    VENR       FLOAT NOT NULL,  -- year * 100 + ISO week
    ANMLK      SMALLINT,
    ANSIN      SMALLINT,
    ANKALV     SMALLINT,
    ANKALVKO   SMALLINT,
    ANKALVKV   SMALLINT,
    ANDRKV     SMALLINT,
    ANINS      SMALLINT,
    ANINSKV    SMALLINT,
    ANEINSKV   SMALLINT,
    ANUTG      SMALLINT,
    ANPLMLK    SMALLINT,
    ANPLSIN    SMALLINT,
    ANPLKALV   SMALLINT,
    ANPLDRKV   SMALLINT,
    ANPLINSKV  SMALLINT,
    ANPLEINSKV SMALLINT,
    ANDRKO     SMALLINT
);
CREATE INDEX IF NOT EXISTS dv_besprog_VENR ON dv_besprog (VENR);

-- Occupancy plan: one row per animal.
CREATE TABLE IF NOT EXISTS dv_indprog (
    IDFODID   VARCHAR(15) NOT NULL,
    IDBONR    SMALLINT,
    KDANDRAD  BOOLEAN DEFAULT 0,
    DAING     DATE,
    KDING     BOOLEAN,
    DAKALV0   DATE,
    KDKALV0   BOOLEAN,
    LAKTNR0   SMALLINT,
    DAINSBET1 DATE,
    KDINSBET1 BOOLEAN,
    DASIN1    DATE,
    KDSIN1    BOOLEAN,
    DAKALV1   DATE,
    KDKALV1   BOOLEAN,
    LAKTNR1   SMALLINT,
    DAINSBET2 DATE,
    KDINSBET2 BOOLEAN,
    DASIN2    DATE,
    KDSIN2    BOOLEAN,
    DAKALV2   DATE,
    KDKALV2   BOOLEAN,
    LAKTNR2   SMALLINT,
    DAUTG     DATE,
    KDUTG     BOOLEAN,
    KDUTSLAG  BOOLEAN,
    KDAMKO    BOOLEAN,
    PRINDEX   FLOAT,
    ANMANPI   SMALLINT,
    ENDMONTH  SMALLINT,
    PRIMARY KEY (IDFODID)
);
CREATE INDEX IF NOT EXISTS dv_indprog_IDBONR ON dv_indprog (IDBONR);

-- The herd's plan and lactation-curve variables (one row).
CREATE TABLE IF NOT EXISTS dv_mjkprvar (
    ARVNSTART  FLOAT,  -- first plan week, year * 100 + ISO week
    ARVNSLUT   FLOAT,
    DASENPROV  DATE,  -- empty: no plan exists
    DABELPLBER DATE,
    LCHBEVUTGD BOOLEAN DEFAULT 0,
    PROJCOLOR  BOOLEAN DEFAULT 0,
    BCHTYP     SMALLINT,
    BCHMJK     BOOLEAN,
    BCHSIN     BOOLEAN,
    BCHDR      BOOLEAN,
    BCHKALV    BOOLEAN,
    BCHINSKV   BOOLEAN,
    BCHEINSKV  BOOLEAN,
    KDRAS      SMALLINT,
    VISTDAVK   FLOAT,
    PCSTDFETT  FLOAT,
    PCSTDPROT  FLOAT,
    HSANKHEL   FLOAT,
    HSANK150   FLOAT,
    HSANKFETT  FLOAT,
    HSANKLAKT1 BOOLEAN,
    HSANKLAKT2 BOOLEAN,
    HSANKLAKT3 BOOLEAN,
    LCHLAKT1   BOOLEAN,  -- type guess: lactation groups shown in the curve chart
    LCHLAKT2   BOOLEAN,
    LCHLAKT3   BOOLEAN,
    LCHTYP     SMALLINT  -- type guess: kind of curve chart
);

-- Chosen report columns of the main program.
CREATE TABLE IF NOT EXISTS dv_rappdef (
    IDGROUP    SMALLINT NOT NULL,
    IDREPORT   SMALLINT NOT NULL,
    IDCOLUMN   SMALLINT NOT NULL,
    IDSELECTED SMALLINT,
    FREE       INTEGER,  -- the column number again for an optional column
    PRIMARY KEY (IDGROUP, IDREPORT, IDCOLUMN)
);

-- Print settings per report of the main program.
CREATE TABLE IF NOT EXISTS dv_rappins (
    IDGROUP   SMALLINT NOT NULL,
    IDREPORT  SMALLINT NOT NULL,
    KDORD     SMALLINT DEFAULT 0,
    LGRANSKA  BOOLEAN DEFAULT 1,
    LPDF      BOOLEAN DEFAULT 0,
    LSKUGGA   BOOLEAN DEFAULT 0,
    LLIGGANDE BOOLEAN DEFAULT 0,
    KDTYPSN   SMALLINT DEFAULT 10,
    KDKOLMARG SMALLINT DEFAULT 2,
    LANTRAD   BOOLEAN,
    PRIMARY KEY (IDGROUP, IDREPORT)
);

-- Test-day list: per animal, its results at a test and at the test one period before
-- (test numbers are year * 100 + period 1..12; period 1 follows period 12 of the year
-- before). Animals without results at a test are listed with empty results.
DROP VIEW IF EXISTS main.dv_view_indpm2;
CREATE VIEW dv_view_indpm2 AS
SELECT a.IDFODID, a.IDBONR, a.PTSNR, a.IDDJGRP, a.IDFSTGRP, a.DAFOED, a.DAKALV, a.ANLAKT,
       a.DAINSBET, a.DABRUNST, a.DASIN, a.KDUTSLAG, a.KDPAUTG, a.KDAMKO, a.KDSHOVERI, a.KDUD,
       t.IDPNR1, t.IDPNR2,
       r2.VIKGMJK AS VIKGMJK2,
       r2.PCFETT AS PCFETT2,
       r2.PCPROT AS PCPROT2,
       r2.VIKGECM AS VIKGECM2,
       r2.UREA AS UREA2,
       r2.ANCELL AS ANCELL2,
       r2.ANCELLKORR AS ANCELLKORR2,
       r2.KDJUVKLASS AS KDJUVKLASS2,
       r1.VIKGMJK AS VIKGMJK1,
       r1.PCFETT AS PCFETT1,
       r1.PCPROT AS PCPROT1,
       r1.VIKGECM AS VIKGECM1,
       r1.UREA AS UREA1,
       r1.ANCELL AS ANCELL1,
       r1.ANCELLKORR AS ANCELLKORR1,
       r1.KDJUVKLASS AS KDJUVKLASS1
FROM dv_indakt a
CROSS JOIN (SELECT CASE WHEN CAST(IDPNR AS INTEGER) % 100 = 1 THEN IDPNR - 89 ELSE IDPNR - 1 END AS IDPNR1,
                   IDPNR AS IDPNR2
            FROM dv_bespm) t
LEFT JOIN dv_indpmfod r1 ON r1.IDFODID = a.IDFODID AND r1.IDPNR = t.IDPNR1
LEFT JOIN dv_indpmfod r2 ON r2.IDFODID = a.IDFODID AND r2.IDPNR = t.IDPNR2;

-- yr_view_harst and yr_view_journal show breed texts from Common.yr_ras, a table of the
-- common database, which a view stored here cannot name; the herd connection creates
-- them as TEMP views from CreateSeDbTempViews.sql after attaching Common.

-- Tables that hold exactly one row get it here, with the defaults of their columns.
INSERT INTO yr_besjourn (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM yr_besjourn);
INSERT INTO yr_dje (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM yr_dje);
-- The animal-unit bands and factors that "Djurenhetsberäkning" shows (no window sets them):
-- up to 6 months 0.0, over 6 up to 24 months 0.6, over 24 months 1.0; values a row already
-- has stay.
UPDATE yr_dje SET AALDER = COALESCE(AALDER, 6), BALDER = COALESCE(BALDER, 24), AFAKTOR = COALESCE(AFAKTOR, 0),
    BFAKTOR = COALESCE(BFAKTOR, 0.6), CFAKTOR = COALESCE(CFAKTOR, 1);
INSERT INTO um_besvar (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM um_besvar);
INSERT INTO dv_besvar (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM dv_besvar);
-- The animal categories of the printed lists start ticked, so that a new herd's cow,
-- observation and young-stock lists take every animal until the farmer narrows them;
-- a category the farmer has set stays as it is.
UPDATE dv_besvar SET
    UTKUPKVIG = COALESCE(UTKUPKVIG, 1), UTKUPMJK0 = COALESCE(UTKUPMJK0, 1), UTKUPSIKO = COALESCE(UTKUPSIKO, 1),
    UTKUPAMKO = COALESCE(UTKUPAMKO, 1), UTOBSKVIG = COALESCE(UTOBSKVIG, 1), UTOBSMJK0 = COALESCE(UTOBSMJK0, 1),
    UTOBSSIKO = COALESCE(UTOBSSIKO, 1), UTOBSAMKO = COALESCE(UTOBSAMKO, 1), UTUDREKR1 = COALESCE(UTUDREKR1, 1),
    UTUDSLAKT1 = COALESCE(UTUDSLAKT1, 1), UTUDSTUT = COALESCE(UTUDSTUT, 1), UTUDREKR2 = COALESCE(UTUDREKR2, 1),
    UTUDSLAKT2 = COALESCE(UTUDSLAKT2, 1), UTUDSLLSL = COALESCE(UTUDSLLSL, 1), UTUDSLLST = COALESCE(UTUDSLLST, 1);
INSERT INTO dv_besupp (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM dv_besupp);
INSERT INTO dv_mjkprvar (rowid) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM dv_mjkprvar);

-- The default exchange profiles (they cannot be deleted): importing every barn-journal and
-- service event, importing milk data with body condition, and exporting the barn-journal
-- and service events.
INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT, KDKALV, KDINKOP, KDUTG, KDTFUT, KDTFAT, KDTFIN, KDTFIA, KDSEM,
    KDBET, KDDRUND, KDSIN, KDSJUK, KDMJK7, KDMJKA, KDHULL, KDINDAK, KDINDPM, KDBESPM, KDPERKALV, KDPERINKOP,
    KDPERUTG, KDPERTFUT, KDPERTFAT, KDPERTFIN, KDPERTFIA, KDPERSEM, KDPERBET, KDPERDRUND, KDPERSIN, KDPERSJUK,
    KDPERMJK7, KDPERMJKA, KDPERINDA, KDPERINDPM, KDPERBESPM, KDPERHULL)
SELECT 'Standard', 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM um_profdef WHERE BENAMN = 'Standard' AND KDEXPORT = 0);
INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT, KDKALV, KDINKOP, KDUTG, KDTFUT, KDTFAT, KDTFIN, KDTFIA, KDSEM,
    KDBET, KDDRUND, KDSIN, KDSJUK, KDMJK7, KDMJKA, KDHULL, KDINDAK, KDINDPM, KDBESPM, KDPERKALV, KDPERINKOP,
    KDPERUTG, KDPERTFUT, KDPERTFAT, KDPERTFIN, KDPERTFIA, KDPERSEM, KDPERBET, KDPERDRUND, KDPERSIN, KDPERSJUK,
    KDPERMJK7, KDPERMJKA, KDPERINDA, KDPERINDPM, KDPERBESPM, KDPERHULL)
SELECT 'Mjölk', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM um_profdef WHERE BENAMN = 'Mjölk' AND KDEXPORT = 0);
INSERT INTO um_profdef (BENAMN, KDDEFAULT, KDEXPORT, KDKALV, KDINKOP, KDUTG, KDTFUT, KDTFAT, KDTFIN, KDTFIA, KDSEM,
    KDBET, KDDRUND, KDSIN, KDSJUK, KDMJK7, KDMJKA, KDHULL, KDINDAK, KDINDPM, KDBESPM, KDPERKALV, KDPERINKOP,
    KDPERUTG, KDPERTFUT, KDPERTFAT, KDPERTFIN, KDPERTFIA, KDPERSEM, KDPERBET, KDPERDRUND, KDPERSIN, KDPERSJUK,
    KDPERMJK7, KDPERMJKA, KDPERINDA, KDPERINDPM, KDPERBESPM, KDPERHULL)
SELECT 'Standard', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM um_profdef WHERE BENAMN = 'Standard' AND KDEXPORT = 1);

-- The column slots of the free reports (group 6): the free-report editor only fills and
-- renumbers existing slots, so every report number that the ten free reports take first
-- (0 to 9) gets 30 empty slots, as many as the report preview shows.
INSERT OR IGNORE INTO yr_rappdef (IDGROUP, IDREPORT, IDCOLUMN, IDSELECTED)
WITH RECURSIVE slot(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM slot WHERE n < 299)
SELECT 6, n / 30, n % 30, -1 FROM slot;

-- The database version that the programs compare with their own. "main.": a herd connection
-- also sees the attached common database, whose view must stay.
DROP VIEW IF EXISTS main.GetDBVersion;
CREATE VIEW GetDBVersion AS SELECT '6.32' AS result;
