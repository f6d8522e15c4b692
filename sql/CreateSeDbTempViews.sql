-- Views of a herd connection that read the attached common database (attached as Common).
-- A view stored in the herd database cannot name a table of another database, so these are
-- TEMP views, created again each time a herd connection is opened and Common is attached.
-- Breed texts are the short texts of Common.yr_ras: the second breed part alone, or the
-- first part, "x" and the second part.

DROP VIEW IF EXISTS temp.yr_view_harst;
CREATE TEMP VIEW yr_view_harst AS
SELECT h.*,
       CASE WHEN COALESCE(h.KDRASD1, 0) > 0 THEN COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD1), '') || 'x' || COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2), '')
            WHEN COALESCE(h.KDRASD2, 0) > 0 THEN (SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2) END AS BERAS,
       CASE WHEN COALESCE(h.KDRASD1M, 0) > 0 THEN COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD1M), '') || 'x' || COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2M), '')
            WHEN COALESCE(h.KDRASD2M, 0) > 0 THEN (SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2M) END AS BERASM,
       CASE WHEN COALESCE(h.KDRASD1F, 0) > 0 THEN COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD1F), '') || 'x' || COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2F), '')
            WHEN COALESCE(h.KDRASD2F, 0) > 0 THEN (SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2F) END AS BERASF
FROM main.yr_harst h;

DROP VIEW IF EXISTS temp.yr_view_journal;
CREATE TEMP VIEW yr_view_journal AS
SELECT j.*,
       CASE WHEN COALESCE(h.KDRASD1, 0) > 0 THEN COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD1), '') || 'x' || COALESCE((SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2), '')
            WHEN COALESCE(h.KDRASD2, 0) > 0 THEN (SELECT BETEXTK FROM Common.yr_ras WHERE IDRAS = h.KDRASD2) END AS BERAS
FROM main.yr_journal j
LEFT JOIN main.yr_harst h ON h.IDFOR = j.IDFOR AND h.IDBES = j.IDBES AND h.IDONR = j.IDONR AND h.KDKOEN = j.KDKOEN AND h.IDFAAR = j.IDFAAR;
