-- Creates the tables of the common database "Common".
-- Statements end with ";" (split the way SQLite reads them); the script runs in one transaction.
-- Types, as the data-set layer reads them: SMALLINT, INTEGER, BOOLEAN (0/1), FLOAT,
-- DATE (ISO yyyy-mm-dd text), DATETIME, VARCHAR(n)/TEXT (memo), BLOB.
-- A comment "type guess" marks a column whose type no owner of the table gives; it is
-- chosen from the column's use and from the naming of the suite: DA date, KD code
-- (SMALLINT) or flag (BOOLEAN), AN count, VI/PC/ME/PR amount (FLOAT), BE text.
-- A named sort order becomes the primary key when its rows are unique (PRIMARY), and an
-- index otherwise; case-insensitive fields sort with NOCASE.

-- Herd register: one row per herd of the suite.
CREATE TABLE yr_besreg (
    IDFORNR    SMALLINT,  -- association number
    IDBESNR    FLOAT NOT NULL,  -- herd number, an integer of at most six digits
    BEBESNAMN  VARCHAR(28),  -- farm name
    KDAPPL1    BOOLEAN DEFAULT 0,  -- herd of the main program
    KDAPPL2    BOOLEAN DEFAULT 0,
    KDAPPL3    BOOLEAN DEFAULT 0,  -- changed since the last backup run of several databases
    KDAPPL4    BOOLEAN DEFAULT 0,  -- herd of the herd register and the barn journal
    KDMOTTREG  BOOLEAN DEFAULT 0,  -- type guess: written as 1 or 0
    IDANV      VARCHAR(18),  -- web-service user, scrambled (8 characters give 18 hex digits)
    KDLOESEN   VARCHAR(42),  -- web-service password, scrambled (20 characters give 42 hex digits)
    DAANDRING  DATE,
    DAHAMTNING DATE,  -- last fetch of a result file
    DAPROV     DATE,  -- test date of the last fetched result file
    KDIMPORT   BOOLEAN DEFAULT 0,  -- a fetched result file waits for its update
    PRIMARY KEY (IDBESNR)
);
CREATE INDEX yr_besreg_BESNAMN ON yr_besreg (BEBESNAMN COLLATE NOCASE);
CREATE INDEX yr_besreg_BESNR ON yr_besreg (IDFORNR, IDBESNR);

-- Herd register of fetched herds; only its sort orders are named, so it holds the columns they use
-- (types as in yr_besreg).
CREATE TABLE yr_besreghamt (
    IDFORNR   SMALLINT,
    IDBESNR   FLOAT,
    BEBESNAMN VARCHAR(28)
);
CREATE INDEX yr_besreghamt_BEBESNAMN ON yr_besreghamt (BEBESNAMN COLLATE NOCASE);
CREATE INDEX yr_besreghamt_BESNR ON yr_besreghamt (IDFORNR, IDBESNR);

-- Member register: one row per herd.
CREATE TABLE yr_medreg (
    IDFORNR    SMALLINT NOT NULL,
    IDBESNR    FLOAT NOT NULL,
    SEKTNR     SMALLINT,
    KRETSNR    SMALLINT,
    OMRADE     VARCHAR(10),
    NAMN       VARCHAR(28),
    ADRESS     VARCHAR(28),
    POSTNR     VARCHAR(6),
    POSTADR    VARCHAR(20),
    TELEFON1   VARCHAR(11),
    TELEFON1V  VARCHAR(10),
    TELEFON2   VARCHAR(11),
    TELEFON2V  VARCHAR(10),
    TELEFON3   VARCHAR(11),
    TELEFON3V  VARCHAR(10),
    DASEUPD    DATE,
    KONTROLL   BOOLEAN DEFAULT 0,  -- milk recording
    SEMIN      BOOLEAN DEFAULT 0,  -- insemination service
    KOTTKON    BOOLEAN DEFAULT 0,  -- meat scheme
    DJHALSA    BOOLEAN DEFAULT 0,
    RAM        BOOLEAN DEFAULT 0,
    FODERLISTA BOOLEAN DEFAULT 0,
    SPECAKT1   BOOLEAN DEFAULT 0,
    SPECAKT2   BOOLEAN DEFAULT 0,
    EKOPROD    BOOLEAN DEFAULT 0,
    DAFRIANV   DATE,
    ANTKOR     SMALLINT,
    LEUKOSST   VARCHAR(10),
    BVDSTATUS  VARCHAR(10),
    IBRSTATUS  VARCHAR(10),
    ANTECKN    TEXT,
    VEGBESKR   TEXT,
    PRIMARY KEY (IDFORNR, IDBESNR)
);
CREATE INDEX yr_medreg_IDBESNR ON yr_medreg (IDBESNR);
CREATE INDEX yr_medreg_NAMN ON yr_medreg (NAMN COLLATE NOCASE);

-- Breeds.
CREATE TABLE yr_ras (
    IDRAS    SMALLINT NOT NULL,
    BETEXTL  VARCHAR(50),
    BETEXTK  VARCHAR(3),
    ANKODRTI SMALLINT,
    ANKODRTF SMALLINT,
    KDAKTIV  BOOLEAN DEFAULT 1,
    PRIMARY KEY (IDRAS)
);
CREATE INDEX yr_ras_BETEXTK ON yr_ras (BETEXTK);

-- Departure causes.
CREATE TABLE yr_utgorsak (
    IDKOD       SMALLINT NOT NULL,
    BETEXTL     VARCHAR(50),  -- long text (length as in yr_ras)
    BETEXTK     VARCHAR(3),  -- short text (length as in yr_ras)
    KDAKTIV     BOOLEAN DEFAULT 1,  -- may be chosen for new registrations
    KDSALDLIV   BOOLEAN DEFAULT 0,
    KDSALDSLAKT BOOLEAN DEFAULT 0,
    KDREGBIORS  BOOLEAN DEFAULT 0,
    KDREGMOTT   BOOLEAN DEFAULT 0,
    PRIMARY KEY (IDKOD)
);

-- Departure sub-causes.
CREATE TABLE yr_utgbiorsak (
    IDKOD   SMALLINT NOT NULL,
    BETEXTL VARCHAR(50),  -- long text (length as in yr_ras)
    BETEXTK VARCHAR(3),  -- short text (length as in yr_ras)
    KDAKTIV BOOLEAN DEFAULT 1,  -- may be chosen for new registrations
    PRIMARY KEY (IDKOD)
);

-- Calf uses.
CREATE TABLE yr_kalvanv (
    IDKOD     SMALLINT NOT NULL,
    BETEXTL   VARCHAR(50),  -- long text (length as in yr_ras)
    BETEXTK   VARCHAR(3),  -- short text (length as in yr_ras)
    KDAKTIV   BOOLEAN DEFAULT 1,  -- may be chosen for new registrations
    KDLEVANDE BOOLEAN DEFAULT 0,
    PRIMARY KEY (IDKOD)
);

-- Calving courses.
CREATE TABLE yr_floss (
    IDKOD      SMALLINT NOT NULL,
    BETEXTL    VARCHAR(50),  -- long text (length as in yr_ras)
    BETEXTK    VARCHAR(3),  -- short text (length as in yr_ras)
    KDAKTIV    BOOLEAN DEFAULT 1,  -- may be chosen for new registrations
    KDKASTNING BOOLEAN DEFAULT 0,
    KDTIDIGKLV BOOLEAN DEFAULT 0,
    PRIMARY KEY (IDKOD)
);

-- Technician numbers.
CREATE TABLE yr_tjm (
    IDTJM SMALLINT NOT NULL,
    PRIMARY KEY (IDTJM)
);

-- Diagnosis codes of the health journal.
CREATE TABLE yr_koddiag (
    IDDIAGNOS  INTEGER NOT NULL,
    IDDIAGKOD  VARCHAR(7),
    ZTEXTDIAGN VARCHAR(60),
    KDAKTIV    BOOLEAN DEFAULT 1,
    PRIMARY KEY (IDDIAGNOS)
);
CREATE INDEX yr_koddiag_IDDIAGKOD ON yr_koddiag (IDDIAGKOD);
CREATE INDEX yr_koddiag_ZTEXTDIAGN ON yr_koddiag (ZTEXTDIAGN COLLATE NOCASE);

-- Drug codes of the health journal.
CREATE TABLE yr_kodlak (
    IDLAKKOD   VARCHAR(7),
    ZTEXTLMEDE VARCHAR(40)
);
CREATE INDEX yr_kodlak_IDLAKKOD ON yr_kodlak (IDLAKKOD);
CREATE INDEX yr_kodlak_ZTEXTLMEDE ON yr_kodlak (ZTEXTLMEDE COLLATE NOCASE);

-- Names of veterinarians and treaters.
CREATE TABLE yr_vetbeh (
    ZTEXTVETB VARCHAR(30)
);
CREATE INDEX yr_vetbeh_ZTEXTVETB ON yr_vetbeh (ZTEXTVETB COLLATE NOCASE);

-- Management systems and what they exchange.
CREATE TABLE um_mansys (
    ID         SMALLINT NOT NULL,
    BENAMN     VARCHAR(25),
    PGMSOKV    VARCHAR(254),
    PARAMS     VARCHAR(254),
    KDVISAPGM  BOOLEAN DEFAULT 0,
    BEEXPFIL   VARCHAR(254),
    BEIMPFIL   VARCHAR(254),
    KDIMPKALV  BOOLEAN DEFAULT 0,
    KDIMPINK   BOOLEAN DEFAULT 0,
    KDIMPUTG   BOOLEAN DEFAULT 0,
    KDIMPTFUT  BOOLEAN DEFAULT 0,
    KDIMPTFAT  BOOLEAN DEFAULT 0,
    KDIMPTFIN  BOOLEAN DEFAULT 0,
    KDIMPTFIA  BOOLEAN DEFAULT 0,
    KDIMPSEM   BOOLEAN DEFAULT 0,
    KDIMPBET   BOOLEAN DEFAULT 0,
    KDIMPDRUN  BOOLEAN DEFAULT 0,
    KDIMPSIN   BOOLEAN DEFAULT 0,
    KDIMPSJUK  BOOLEAN DEFAULT 0,
    KDIMPMJK7  BOOLEAN DEFAULT 0,
    KDIMPMJKA  BOOLEAN DEFAULT 0,
    KDIMPHULL  BOOLEAN DEFAULT 0,
    KDEXPKALV  BOOLEAN DEFAULT 0,
    KDEXPINK   BOOLEAN DEFAULT 0,
    KDEXPUTG   BOOLEAN DEFAULT 0,
    KDEXPTFUT  BOOLEAN DEFAULT 0,
    KDEXPTFAT  BOOLEAN DEFAULT 0,
    KDEXPTFIN  BOOLEAN DEFAULT 0,
    KDEXPTFIA  BOOLEAN DEFAULT 0,
    KDEXPSEM   BOOLEAN DEFAULT 0,
    KDEXPBET   BOOLEAN DEFAULT 0,
    KDEXPDRUN  BOOLEAN DEFAULT 0,
    KDEXPSIN   BOOLEAN DEFAULT 0,
    KDEXPSJUK  BOOLEAN DEFAULT 0,
    KDEXPMJK7  BOOLEAN DEFAULT 0,
    KDEXPMJKA  BOOLEAN DEFAULT 0,
    KDEXPINDA  BOOLEAN DEFAULT 0,
    KDEXPINDP  BOOLEAN DEFAULT 0,
    KDEXPBESP  BOOLEAN DEFAULT 0,
    KDEXPHULL  BOOLEAN DEFAULT 0,
    SENDVEREX1 VARCHAR(8),
    KDFLTBESNR BOOLEAN DEFAULT 0,
    PRIMARY KEY (ID)
);

-- Management systems as read from the management-system list.
CREATE TABLE um_mansysin (
    ID         SMALLINT NOT NULL,
    BENAMN     VARCHAR(25),
    PGMSOKV    VARCHAR(254),
    PARAMS     VARCHAR(254),
    KDVISAPGM  BOOLEAN DEFAULT 0,
    BEEXPFIL   VARCHAR(254),
    BEIMPFIL   VARCHAR(254),
    SENDVEREX1 VARCHAR(8),
    KDFLTBESNR BOOLEAN DEFAULT 0,
    PRIMARY KEY (ID)
);

-- Per-system replacements of data-dictionary numbers.
CREATE TABLE um_specddnr (
    ID    SMALLINT NOT NULL,
    DDNR  INTEGER NOT NULL,  -- type guess: item numbers of six digits
    EXPNR INTEGER,  -- type guess
    IMPNR INTEGER,  -- type guess
    PRIMARY KEY (ID, DDNR)
);

-- Diagnosis codes of the milk-recording service.
CREATE TABLE dv_diagnkod (
    KDDIAGN    SMALLINT NOT NULL,
    BEDIAGNKOD VARCHAR(17),
    PRIMARY KEY (KDDIAGN)
);
CREATE INDEX dv_diagnkod_TEXT ON dv_diagnkod (BEDIAGNKOD COLLATE NOCASE);

-- Breeds of the main program (RASINS).
CREATE TABLE dv_rasins (
    KDRAS      SMALLINT NOT NULL,
    BERASK     VARCHAR(10),  -- type guess: short breed name
    BERASL     VARCHAR(50),  -- type guess: long breed name (length as yr_ras)
    KDAKTIV    BOOLEAN DEFAULT 1,
    BENFFRCRAS VARCHAR(10),  -- type guess: a breed with standard curves has it set
    A1         FLOAT,  -- standard-curve coefficients: a1-d1 first calvers, a2-d2 later calvers
    B1         FLOAT,
    C1         FLOAT,
    D1         FLOAT,
    A2         FLOAT,
    B2         FLOAT,
    C2         FLOAT,
    D2         FLOAT
);
CREATE INDEX dv_rasins_KDRAS ON dv_rasins (KDRAS);

-- Heads of the named grid settings.
CREATE TABLE dv_sgcohuv (
    IDLOPNR SMALLINT NOT NULL,  -- setting number 1..99
    BEGRID  VARCHAR(10) NOT NULL,  -- type guess: grid key, for example KOKAL
    BENAMN  VARCHAR(30),
    PRIMARY KEY (IDLOPNR, BEGRID COLLATE NOCASE)
);

-- Column order of the named grid settings.
CREATE TABLE dv_sgcodef (
    IDLOPNR  SMALLINT NOT NULL,
    BEGRID   VARCHAR(10) NOT NULL,  -- type guess: grid key, for example KOKAL
    BECOLUMN VARCHAR(20) NOT NULL,  -- type guess: field name
    IDINDEX  SMALLINT,  -- column position
    PRIMARY KEY (IDLOPNR, BEGRID COLLATE NOCASE, BECOLUMN COLLATE NOCASE)
);

-- Messages of fetched result files.
CREATE TABLE dv_ynkvar (
    DAUPDATE   DATE,
    KDTYP      SMALLINT,
    MEDDELANDE TEXT
);
CREATE INDEX dv_ynkvar_KDTYP ON dv_ynkvar (KDTYP);
CREATE INDEX dv_ynkvar_DAUPDATE ON dv_ynkvar (DAUPDATE);

-- Heads of the named key-figure groups.
CREATE TABLE dv_srappdhuv (
    IDGROUP  SMALLINT NOT NULL,
    IDREPORT SMALLINT NOT NULL,
    IDLOPNR  SMALLINT NOT NULL,  -- group number 1..99 within one report
    BENAMN   VARCHAR(30),
    PRIMARY KEY (IDGROUP, IDREPORT, IDLOPNR)
);

-- Columns of the named key-figure groups.
CREATE TABLE dv_srappdef (
    IDLOPNR    SMALLINT NOT NULL,
    IDGROUP    SMALLINT NOT NULL,
    IDREPORT   SMALLINT NOT NULL,
    IDCOLUMN   SMALLINT NOT NULL,
    IDSELECTED SMALLINT,
    PRIMARY KEY (IDLOPNR, IDGROUP, IDREPORT, IDCOLUMN)
);

-- Key-figure group rows by sort order; only its sort order is named, so it holds the columns that
-- order uses (types as in dv_srappdef).
CREATE TABLE dv_srappdefnf (
    IDLOPNR   SMALLINT NOT NULL,
    IDGROUP   SMALLINT NOT NULL,
    IDREPORT  SMALLINT NOT NULL,
    SORTORDER SMALLINT NOT NULL,
    PRIMARY KEY (IDLOPNR, IDGROUP, IDREPORT, SORTORDER)
);

-- Names of the calendar settings.
CREATE TABLE dv_svfdvhuv (
    IDLOPNR SMALLINT NOT NULL,
    BENAMN  VARCHAR(30),
    PRIMARY KEY (IDLOPNR)
);

-- Optional columns of the named calendar settings.
CREATE TABLE dv_svfdvdef (
    IDLOPNR   SMALLINT NOT NULL,
    ID        SMALLINT NOT NULL,  -- slot 1..10
    KDTYP     SMALLINT,  -- 0 none, 1 date, 2 yes/no, 3 number, 4 text
    BERUBRIK1 VARCHAR(10),
    BERUBRIK2 VARCHAR(10),
    ANDEC     SMALLINT,  -- NULL: no decimals given
    ANBREDD   SMALLINT,
    PRIMARY KEY (IDLOPNR, ID)
);

-- Urea target band: up to 15 points by day of lactation.
CREATE TABLE dv_tgurea (
    ANDAG   SMALLINT NOT NULL,  -- day of lactation
    UREAMIN SMALLINT,
    UREAMAX SMALLINT
);
CREATE INDEX dv_tgurea_ANDAG ON dv_tgurea (ANDAG);

-- Test-day results of animals (records 002 and 032).
CREATE TABLE dv_b86002 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    KDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    KDAVKAST  SMALLINT,
    KDUTG     SMALLINT,
    VIKGMJ    FLOAT,
    PCFETT    FLOAT,
    PCPROT    FLOAT,
    ANCELL    SMALLINT,
    KDJUVKL   VARCHAR(1),
    IDPNR     FLOAT,
    ANCELLK   SMALLINT,
    KDDIVMAS  SMALLINT,
    KDDIV1    SMALLINT,
    KDDIV2    SMALLINT,
    KDDIV3    SMALLINT,
    UREA      SMALLINT,
    IDFOR     SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR    SMALLINT,
    KDANBES   BOOLEAN
);
CREATE INDEX dv_b86002_PRIMARY ON dv_b86002 (IDBFORBES, IDBONR, IDPNR DESC);

-- Calvings (record 003).
CREATE TABLE dv_b86003 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    IDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    KDUTG     SMALLINT,
    DAKALVN   DATE,
    IDKKOEN   SMALLINT,
    KDFLOSS   SMALLINT,
    KDKANV    SMALLINT,
    KVKALV    SMALLINT,
    IDPNR     SMALLINT,
    IDKOERA   SMALLINT,
    IDFAAR    SMALLINT,
    KDTYPIDF  VARCHAR(1),
    IDBESF    FLOAT,
    IDKOENF   SMALLINT,
    IDONRF    SMALLINT,
    IDFAARF   SMALLINT,
    KDRAS1F   SMALLINT,
    KDRAS2F   SMALLINT,
    IDFOR     SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR2   SMALLINT,
    FIDSTAM   FLOAT,
    FIDTJCENT SMALLINT,
    FKDTJUR   SMALLINT,
    FBETJUR   VARCHAR(14)
);
CREATE INDEX dv_b86003_PRIMARY ON dv_b86003 (IDBFORBES, IDBONR, DAKALVN DESC);

-- Diseases (record 006).
CREATE TABLE dv_b86006 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    KDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    KDUTG     SMALLINT,
    DASJUKD   DATE,
    KDDIAGN   SMALLINT,
    KDSTYRA   SMALLINT,
    KDSTYRB   SMALLINT,
    IDFOR     SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR    SMALLINT
);
CREATE INDEX dv_b86006_PRIMARY ON dv_b86006 (IDBFORBES, IDBONR, DASJUKD DESC);

-- Animal master data (record 007).
CREATE TABLE dv_b86007 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    KDKOEN     SMALLINT,
    IDBONR     SMALLINT,
    IDFOR      SMALLINT,
    IDBES      FLOAT,
    IDONR      SMALLINT,
    IDFAAR     SMALLINT,
    DAFOED     DATE,
    KDHKAT     SMALLINT,
    KVKALV     SMALLINT,
    KDRAS1     SMALLINT,
    KDRAS2     SMALLINT,
    KDMJKIND   VARCHAR(1),
    REMJKIND   SMALLINT,
    FIDFOR     SMALLINT,
    FIDSTAM    FLOAT,
    FIDONR     SMALLINT,
    FKDRAS1    SMALLINT,
    FKDRAS2    SMALLINT,
    MIDFOR     SMALLINT,
    MIDBES     FLOAT,
    MIDONR     SMALLINT,
    MIDFAAR    SMALLINT,
    MKDRAS1    SMALLINT,
    MKDRAS2    SMALLINT,
    MFIDFOR    SMALLINT,
    MFIDSTAM   FLOAT,
    MFIDONR    SMALLINT,
    MFKDRAS1   SMALLINT,
    MFKDRAS2   SMALLINT,
    KDUT       VARCHAR(1),
    BEDJUR     VARCHAR(8),
    DAINGANG   DATE,
    REKOINDEX  SMALLINT,
    FIDTJCENT  SMALLINT,
    FKDTJUR    SMALLINT,
    BETJURF    VARCHAR(14),
    MFIDTJCENT SMALLINT,
    MFKDTJUR   SMALLINT
);
CREATE INDEX dv_b86007_PRIMARY ON dv_b86007 (IDBFORBES, IDBONR, DAFOED DESC);
CREATE INDEX dv_b86007_IDBONR ON dv_b86007 (IDBONR, DAFOED);

-- Exits (record 009).
CREATE TABLE dv_b86009 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    KDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    KDUTGH    SMALLINT,
    KDUTGB1   SMALLINT,
    KDUTGB2   SMALLINT,
    IDPNRUTG  FLOAT,
    DAUTGANG  DATE,
    IDFOR     SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR    SMALLINT
);
CREATE INDEX dv_b86009_PRIMARY ON dv_b86009 (IDBFORBES, IDBONR, DAUTGANG DESC);
CREATE INDEX dv_b86009_IDBONR ON dv_b86009 (IDBONR, DAUTGANG);
CREATE INDEX dv_b86009_IDFODID ON dv_b86009 (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, DAUTGANG);

-- Reproduction state and latest results (records 010 and 018).
CREATE TABLE dv_b86010 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    IDBONR     SMALLINT,
    KVBROMFS   SMALLINT,
    LAKTNRBROM SMALLINT,
    DASENKALV  DATE,
    LAKTNR     SMALLINT,
    DASENINS   DATE,
    KDHAETYP   VARCHAR(2),
    KDSEMBEH   SMALLINT,
    ANINSBET   SMALLINT,
    ANBEH      SMALLINT,
    IDSENPNR   FLOAT,
    KDAVKASTF  SMALLINT,
    VIKGMJF    FLOAT,
    PCFETTF    FLOAT,
    PCPROTF    FLOAT,
    ANCELLF    SMALLINT,
    ANCELLKF   SMALLINT,
    KDJUVKLF   VARCHAR(1),
    KDAVKASTS  SMALLINT,
    VIKGMJS    FLOAT,
    PCFETTS    FLOAT,
    PCPROTS    FLOAT,
    ANCELLS    SMALLINT,
    ANCELLKS   SMALLINT,
    KDJUVKLS   VARCHAR(1),
    KDRAS1     SMALLINT,
    KDRAS2     SMALLINT,
    DASINDAT   DATE,
    IDPNRSIN   FLOAT,
    KDDIVMASF  SMALLINT,
    KDDIV1F    SMALLINT,
    KDDIV2F    SMALLINT,
    KDDIV3F    SMALLINT,
    KDDIVMASS  SMALLINT,
    KDDIV1S    SMALLINT,
    KDDIV2S    SMALLINT,
    KDDIV3S    SMALLINT,
    DAPREVKALV DATE,
    DAPREVINS  DATE,
    DAPREVSIN  DATE,
    UREAF      SMALLINT,
    UREAS      SMALLINT,
    DAINK      DATE,
    IDFOR      SMALLINT,
    IDBES      FLOAT,
    IDONR      SMALLINT,
    IDFAAR     SMALLINT,
    VILEVVIKT  SMALLINT,
    IXMLK      SMALLINT   -- never filled by the result file
);
CREATE INDEX dv_b86010_PRIMARY ON dv_b86010 (IDBFORBES, IDBONR);
CREATE INDEX dv_b86010_IDBONR ON dv_b86010 (IDBONR);

-- Herd figures of one test (records 012 and 015).
CREATE TABLE dv_b86012 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    IDPNR      FLOAT,
    DAPROVNSEN DATE,
    ANKOR      SMALLINT,
    VIBSKGMD   FLOAT,
    VIBSKGFD   FLOAT,
    VIBSKGPD   FLOAT,
    VIBKGMJC   FLOAT,
    ANJUVHKL0  SMALLINT,
    ANJUVHKL1  SMALLINT,
    ANJUVHKL2  SMALLINT,
    ANJUVHKL3  SMALLINT,
    ANJUVHKL4  SMALLINT,
    ANJUVHKL5  SMALLINT,
    ANJUVHKL6  SMALLINT,
    ANJUVHKL7  SMALLINT,
    ANJUVHKL8  SMALLINT,
    ANJUVHKL9  SMALLINT,
    ANBFD12    SMALLINT,
    SUFDAGS12  FLOAT,
    VIBSKGMS12 FLOAT,
    VIBSKGFS12 FLOAT,
    VIBSKGPS12 FLOAT,
    DAPROVNF   DATE,
    MANMEJ     FLOAT,
    VIKGMJMEJS FLOAT,
    PCFETTMEJS FLOAT,
    PCPROTMEJS FLOAT,
    VIKGMJMEJF FLOAT,
    PCFETTMEJF FLOAT,
    PCPROTMEJF FLOAT,
    VIHFBRS    FLOAT,
    VIHFBRKS   FLOAT,
    VIHFBRF    FLOAT,
    VIHFBRKF   FLOAT,
    VIBSKGC    FLOAT
);
CREATE INDEX dv_b86012_PRIMARY ON dv_b86012 (IDBFORBES, IDPNR DESC);

-- Body condition (record 021).
CREATE TABLE dv_b86021 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR    SMALLINT,
    KDKOEN    SMALLINT,
    DAHULL    DATE,
    KDHULL    FLOAT
);
CREATE INDEX dv_b86021_PRIMARY ON dv_b86021 (IDBFORBES, IDBES, IDONR, IDFAAR, KDKOEN, DAHULL DESC);

-- Heat, insemination and pregnancy events (record 050).
CREATE TABLE dv_b86050 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    IDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    IDFAAR    SMALLINT,
    KDUTG     SMALLINT,
    DAHAE     DATE,
    KDHAETYP  SMALLINT,
    KDNYUPPG  SMALLINT,
    KDBRUNT   SMALLINT,
    KDSEMUPP  SMALLINT,
    KDDRSTAT  SMALLINT,
    IDBESTJ   FLOAT,
    IDKOENTJ  SMALLINT,
    IDONRTJ   SMALLINT,
    IDFAARTJ  SMALLINT,
    KDRAS1TJ  SMALLINT,
    KDRAS2TJ  SMALLINT,
    IDDFNR    FLOAT,
    KDFORST   VARCHAR(1),
    IDTJCENT  SMALLINT,
    KDTJUR    SMALLINT,
    IDSTAM    FLOAT,
    REMIPUB   SMALLINT,
    TECKEN    VARCHAR(1),
    RETJURIX  SMALLINT,
    BETJUR    VARCHAR(12),
    DADRAKT   FLOAT,  -- day number of the pregnancy date
    DRAKSTAT  SMALLINT,  -- never filled by the result file
    IDOERAT   SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT
);
CREATE INDEX dv_b86050_PRIMARY ON dv_b86050 (IDBFORBES, IDBONR, DAHAE DESC);

-- Yields per control year (record 502).
CREATE TABLE dv_b86060 (
    IDBFORBES INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    KDKOEN    SMALLINT,
    IDBONR    SMALLINT,
    IDFOR     SMALLINT,
    IDBES     FLOAT,
    IDONR     SMALLINT,
    IDFAAR    SMALLINT,
    IDKONTAAR SMALLINT,
    KVDAGKAR  SMALLINT,
    VIDKGMJ   FLOAT,
    VIDKGFETT FLOAT,
    VIDKGPROT FLOAT,
    VIDSKGECM FLOAT,
    MEKGFETT  FLOAT,
    MEKGPROT  FLOAT,
    KDPOST2   SMALLINT  -- never filled by the result file
);
CREATE INDEX dv_b86060_PRIMARY ON dv_b86060 (IDBFORBES, IDBONR, IDKONTAAR DESC);

-- Weekly bulk-milk quality (record 295).
CREATE TABLE dv_b86295 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    DAWEEK     FLOAT,
    VIMEJLEV   FLOAT,
    PCFETT     FLOAT,
    PCPROT     FLOAT,
    KDAVCELL   VARCHAR(1),
    PCAVCELL   SMALLINT,
    KDAVBAKT   VARCHAR(1),
    PCAVBAKT   SMALLINT,
    KDAVSPOR   VARCHAR(1),
    PCAVSPOR   SMALLINT,
    KDAVOVR    VARCHAR(1),
    PCAVOVR    SMALLINT,
    KDAVBAKTTO VARCHAR(1),
    PRBAKTTOT  FLOAT,
    KDAVCELLTO VARCHAR(1),
    PRCELLTOT  FLOAT,
    KDAVSPORTO VARCHAR(1),
    PRSPORTOT  FLOAT,
    KDAVOVRTO  VARCHAR(1),
    PROVRTOT   FLOAT
);
CREATE INDEX dv_b86295_PRIMARY ON dv_b86295 (IDBFORBES, DAWEEK);

-- Monthly bulk-milk delivery (record 296).
CREATE TABLE dv_b86296 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    DAMANAD    FLOAT,
    VIMEJLEV   FLOAT,
    PCFETT     FLOAT,
    PCPROT     FLOAT,
    ANBAKT     FLOAT,
    ANCELL     FLOAT,
    ANCLOST    FLOAT,
    ANBACILLU  FLOAT,
    PRAVCELL   SMALLINT,
    VIAVCELL   FLOAT,
    PRAVBAKT   SMALLINT,
    VIAVBAKT   FLOAT,
    PRAVSPOR1  SMALLINT,
    VIAVSPOR1  FLOAT,
    PRAVSPOR2  SMALLINT,
    VIAVSPOR2  FLOAT,
    PRAVLSMAK  SMALLINT,
    VIAVLSMAK  FLOAT,
    PRAVOVR    SMALLINT,
    VIAVOVR    FLOAT,
    KDAVBAKTTO VARCHAR(1),
    PRBAKTTOT  FLOAT,
    KDAVCELLTO VARCHAR(1),
    PRCELLTOT  FLOAT,
    KDAVSPORTO VARCHAR(1),
    PRSPORTOT  FLOAT,
    KDAVOVRTO  VARCHAR(1),
    PROVRTOT   FLOAT,
    -- never filled by the result file:
    KDKONTR    VARCHAR(1),
    VIMLKBPRIS FLOAT,
    PRTIMJBON  SMALLINT,
    VITIMJBON  FLOAT,
    PRTIKVAL   SMALLINT,
    VITIKVAL   FLOAT
);
CREATE INDEX dv_b86296_PRIMARY ON dv_b86296 (IDBFORBES, DAMANAD);

-- Herd key figures per test and result type (record 503).
CREATE TABLE dv_b86503 (
    IDBFORBES  INTEGER NOT NULL,  -- herd key: association * 1000000 + herd
    DAPROVMJ   DATE,
    IDPNR      FLOAT,
    KDRESTYP   SMALLINT,
    ANBFD      FLOAT,
    ANKOR      FLOAT,
    ANKORMJ    FLOAT,
    SUFDAG     FLOAT,
    VIBSKGMD   FLOAT,
    VIBSKGFD   FLOAT,
    VIBSKGPD   FLOAT,
    VIBSKGC    FLOAT,
    VIBSKGMJC  FLOAT,
    VIBSKGECM  FLOAT,
    SUECMKG    FLOAT,
    ANCELLPK   FLOAT,
    ANRESKV3   SMALLINT,
    ANINSKV3   SMALLINT,
    ANEJOMKV   SMALLINT,
    ANINKV12   SMALLINT,
    ANDJURKV   SMALLINT,
    ANRESKA3   SMALLINT,
    ANINSKA3   SMALLINT,
    ANEJOMKA   SMALLINT,
    ANINKA12   SMALLINT,
    ANDJURKA   SMALLINT,
    ANRESKO3   SMALLINT,
    ANINSKO3   SMALLINT,
    ANEJOMKO   SMALLINT,
    ANINKO12   SMALLINT,
    ANDJURKO   SMALLINT,
    PCFEJOML   FLOAT,
    TIMANMEJJF FLOAT,
    AVIXLMLK3  FLOAT,
    AVIXFECM3  FLOAT,
    AVREAVF3   FLOAT,
    KDMEJ3     SMALLINT,
    AVIXLMLK12 FLOAT,
    AVIXFECM12 FLOAT,
    AVREAVF12  FLOAT,
    KDMEJ12    SMALLINT,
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
    ANKALVK12  FLOAT
);
CREATE INDEX dv_b86503_PRIMARY ON dv_b86503 (IDBFORBES, IDPNR, KDRESTYP);

-- The database version that the programs compare with their own.
CREATE VIEW GetDBVersion AS SELECT '6.32' AS result;
