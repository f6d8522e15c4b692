-- The code lists of the common database "Common" that a new installation needs before
-- its first registration: departure causes and sub-causes, breeds, calf uses, calving
-- courses and the diagnosis codes that the disease windows pick from.
--
-- The programs run this script when they create the common database, and again whenever
-- they find one of these tables empty. Each table's rows go in only while that table is
-- empty (the WHERE NOT EXISTS at the end of each statement), so a list that a farmer or
-- an adviser keeps is never mixed with these rows. To ship a list of your own, replace
-- this file and keep that form for every table it fills.
--
-- Flags are 1 (on) or 0 (off). KDAKTIV: the code may be chosen for a new registration.

-- Departure causes. KDSALDLIV: a sale for life; KDSALDSLAKT: a sale for slaughter (a cause
-- with neither counts as a death); KDREGBIORS: the sub-cause lists open (for a female);
-- KDREGMOTT: a recipient herd must be given.
-- In a herd in milk recording every female departure except the first cause of the list
-- needs "Biorsak 1"; the first cause (42) takes one when the farmer has it. For a male the
-- send file reports 61, 62, 66, 67 and 68 as 1, 42, 46, 47 and 48; a female's 42 goes with
-- its sub-cause as the cause, or as 50 when she has none, so 50 is kept only for reading.
INSERT INTO yr_utgorsak (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDSALDLIV, KDSALDSLAKT, KDREGBIORS, KDREGMOTT)
SELECT * FROM (VALUES
    (42, 'Utslagen till slakt, orsaken som biorsak', 'UTS', 1, 0, 1, 1, 0),
    (50, 'Slaktad, ingen orsak angiven', 'SLO', 0, 0, 1, 0, 0),
    (61, 'Såld till livdjur', 'LIV', 1, 1, 0, 1, 1),
    (62, 'Såld till slakt', 'SLA', 1, 0, 1, 1, 0),
    (66, 'Självdöd', 'DÖD', 1, 0, 0, 1, 0),
    (67, 'Avlivad', 'AVL', 1, 0, 0, 1, 0),
    (68, 'Död genom olycka', 'OLY', 1, 0, 0, 1, 0)
) WHERE NOT EXISTS (SELECT 1 FROM yr_utgorsak);

-- Departure sub-causes: why a female left. The send file may report one as the cause
-- itself, so their codes lie apart from the causes above.
INSERT INTO yr_utgbiorsak (IDKOD, BETEXTL, BETEXTK, KDAKTIV)
SELECT * FROM (VALUES
    (51, 'Juverhälsa', 'JUV', 1),
    (52, 'Fruktsamhet', 'FRU', 1),
    (53, 'Klövar och ben', 'KLÖ', 1),
    (54, 'Låg avkastning', 'AVK', 1),
    (55, 'Annan sjukdom eller skada', 'SJU', 1),
    (59, 'Övrig orsak', 'ÖVR', 1)
) WHERE NOT EXISTS (SELECT 1 FROM yr_utgbiorsak);

-- Breeds. The breed lists show the code and the short text ("1 SRB"). ANKODRTF is the
-- breed's gestation in days, from which the expected calving is counted. 99 KRS is a
-- crossbreed: a calf whose parents' breeds differ, or whose parent is itself crossbred.
INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK, ANKODRTI, ANKODRTF, KDAKTIV)
SELECT * FROM (VALUES
    (1, 'Svensk röd och vit boskap', 'SRB', NULL, 280, 1),
    (2, 'Svensk jerseyboskap', 'SJB', NULL, 278, 1),
    (4, 'Svensk låglandsboskap', 'SLB', NULL, 280, 1),
    (5, 'Svensk kullig boskap', 'SKB', NULL, 280, 1),
    (10, 'Hereford', 'HER', NULL, 283, 1),
    (11, 'Charolais', 'CHA', NULL, 283, 1),
    (12, 'Aberdeen Angus', 'ABD', NULL, 283, 1),
    (13, 'Limousin', 'LIM', NULL, 283, 1),
    (14, 'Simmental', 'SIM', NULL, 283, 1),
    (99, 'Korsning', 'KRS', NULL, 283, 1)
) WHERE NOT EXISTS (SELECT 1 FROM yr_ras);

-- Calf uses. KDLEVANDE: the calf lives and must have an ear number; a calf without it is
-- registered without identity. The send file writes the code as one digit.
INSERT INTO yr_kalvanv (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE)
SELECT * FROM (VALUES
    (1, 'Rekrytering', 'REK', 1, 1),
    (2, 'Slakt', 'SLA', 1, 1),
    (3, 'Stut', 'STU', 1, 1),
    (4, 'Dödfödd', 'DÖD', 1, 0),
    (5, 'Missbildad', 'MIS', 1, 0)
) WHERE NOT EXISTS (SELECT 1 FROM yr_kalvanv);

-- Calving courses, listed by the last digit of the code. KDKASTNING: an abortion (no sex,
-- ear number or calf use; the mother's calving count stays); KDTIDIGKLV: an early calving,
-- allowed sooner than 270 days after the mother's last one.
INSERT INTO yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDKASTNING, KDTIDIGKLV)
SELECT * FROM (VALUES
    (1, 'Normal', 'NOR', 1, 0, 0),
    (2, 'Lätt hjälp', 'LÄT', 1, 0, 0),
    (3, 'Svår kalvning', 'SVÅ', 1, 0, 0),
    (8, 'Kastning', 'KAS', 1, 1, 0),
    (9, 'Tidig kalvning', 'TID', 1, 0, 1)
) WHERE NOT EXISTS (SELECT 1 FROM yr_floss);

-- The diseases a farmer records himself, 71 to 79: the list of the exchange files, from
-- which Dravell's disease records pick (texts of at most 17 characters there) and the
-- diagnoses of Flinta's health journal.
INSERT INTO dv_diagnkod (KDDIAGN, BEDIAGNKOD)
SELECT * FROM (VALUES
    (71, 'Kalvningsförlamn.'),
    (72, 'Kvarbl. efterbörd'),
    (73, 'Mastit'),
    (74, 'Foderleda'),
    (75, 'Klövsjukdom'),
    (76, 'Benlidande'),
    (77, 'Spenskada'),
    (78, 'Sintidsbehandling'),
    (79, 'Övrig sjukd./beh.')
) WHERE NOT EXISTS (SELECT 1 FROM dv_diagnkod);

INSERT INTO yr_koddiag (IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN, KDAKTIV)
SELECT * FROM (VALUES
    (71, '71', 'Kalvningsförlamning', 1),
    (72, '72', 'Kvarbliven efterbörd', 1),
    (73, '73', 'Mastit', 1),
    (74, '74', 'Foderleda', 1),
    (75, '75', 'Klövsjukdom', 1),
    (76, '76', 'Benlidande', 1),
    (77, '77', 'Spenskada', 1),
    (78, '78', 'Sintidsbehandling', 1),
    (79, '79', 'Övrig sjukdom/behandling', 1)
) WHERE NOT EXISTS (SELECT 1 FROM yr_koddiag);
