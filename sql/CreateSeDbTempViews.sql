-- Views of a herd connection that read the attached common database (attached as Common).
-- A view stored in the herd database cannot name a table of another database, so these are
-- TEMP views, created again each time a herd connection is opened and Common is attached.
-- Breed texts are the short texts of Common.yr_ras: the second breed part alone, or the
-- first part, "x" and the second part.

DROP VIEW IF EXISTS temp.yr_view_harst;
CREATE TEMP VIEW yr_view_harst AS
SELECT h.*,
       CASE WHEN h.KDRASD1 > 0 THEN COALESCE(r1.BETEXTK, '') || 'x' || COALESCE(r2.BETEXTK, '')
            WHEN h.KDRASD2 > 0 THEN r2.BETEXTK END AS BERAS,
       CASE WHEN h.KDRASD1M > 0 THEN COALESCE(m1.BETEXTK, '') || 'x' || COALESCE(m2.BETEXTK, '')
            WHEN h.KDRASD2M > 0 THEN m2.BETEXTK END AS BERASM,
       CASE WHEN h.KDRASD1F > 0 THEN COALESCE(f1.BETEXTK, '') || 'x' || COALESCE(f2.BETEXTK, '')
            WHEN h.KDRASD2F > 0 THEN f2.BETEXTK END AS BERASF
FROM main.yr_harst h
LEFT JOIN Common.yr_ras r1 ON r1.IDRAS = h.KDRASD1
LEFT JOIN Common.yr_ras r2 ON r2.IDRAS = h.KDRASD2
LEFT JOIN Common.yr_ras m1 ON m1.IDRAS = h.KDRASD1M
LEFT JOIN Common.yr_ras m2 ON m2.IDRAS = h.KDRASD2M
LEFT JOIN Common.yr_ras f1 ON f1.IDRAS = h.KDRASD1F
LEFT JOIN Common.yr_ras f2 ON f2.IDRAS = h.KDRASD2F;

DROP VIEW IF EXISTS temp.yr_view_journal;
CREATE TEMP VIEW yr_view_journal AS
SELECT j.*,
       CASE WHEN h.KDRASD1 > 0 THEN COALESCE(r1.BETEXTK, '') || 'x' || COALESCE(r2.BETEXTK, '')
            WHEN h.KDRASD2 > 0 THEN r2.BETEXTK END AS BERAS
FROM main.yr_journal j
LEFT JOIN main.yr_harst h ON h.IDFOR = j.IDFOR AND h.IDBES = j.IDBES AND h.IDONR = j.IDONR AND h.KDKOEN = j.KDKOEN
                      AND h.IDFAAR = j.IDFAAR
LEFT JOIN Common.yr_ras r1 ON r1.IDRAS = h.KDRASD1
LEFT JOIN Common.yr_ras r2 ON r2.IDRAS = h.KDRASD2;
