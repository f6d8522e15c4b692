// The animal query and the weighing query of the weighing reports. Both read each table
// once and condense an animal's weighings with window functions; every look-up matches the
// whole animal key. Growth is whole grams per day, (weight 2 - weight 1) * 1000 / days,
// so that a value landing on a half is exact and ROUND takes it away from zero.
#include "Vagrap.h"

#include "Clock.h"

namespace Flinta {

namespace {

// A date moved by a whole number of days (NULL stays NULL).
QString plusDays(const QString &date, const QString &days)
{
    return QStringLiteral("date(%1, CAST(%2 AS INTEGER) || ' days')").arg(date, days);
}

// The window of one planned weighing: its switch, its bounds and the occasion's field.
QString windowCounts(const QString &window, const QString &weighedField, bool femalesOnly)
{
    const QString open = QStringLiteral("COALESCE(:vint%1, 0) <> 0 AND %2 IS NULL AND julianday(DAFOED) + :vint%1_high"
                                        " >= julianday(:now)%3")
                             .arg(window, weighedField, femalesOnly ? QStringLiteral(" AND KDKOEN = 2") : QString());
    return QStringLiteral("CASE WHEN %1 THEN CAST(ROUND(julianday(DAFOED) + :vint%2_low - julianday(:today)) AS INTEGER)"
                          " END AS C%2L,"
                          " CASE WHEN %1 THEN CAST(ROUND(julianday(DAFOED) + :vint%2_high - julianday(:today)) AS INTEGER)"
                          " END AS C%2H")
        .arg(open, window);
}

// The latest weighing of an occasion as a date and a weight column.
QString occasion(const char *code, const char *date, const char *weight)
{
    return QStringLiteral("MAX(CASE WHEN RN_OCC = 1 AND OCC = '%1' THEN DAHAND END) AS %2,"
                          " MAX(CASE WHEN RN_OCC = 1 AND OCC = '%1' THEN VIVAGN END) AS %3")
        .arg(QLatin1String(code), QLatin1String(date), QLatin1String(weight));
}

const char *const AnimalKey = "IDFOR, IDBES, IDONR, KDKOEN, IDFAAR";

QString sameAnimal(const char *a, const char *b)
{
    QStringList terms;
    for (const char *field : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"})
        terms << QStringLiteral("%1.%3 = %2.%3").arg(QLatin1String(a), QLatin1String(b), QLatin1String(field));
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

QString Vagning1Sql()
{
    const QString key = QLatin1String(AnimalKey);
    QStringList occasions;
    const char *const codes[][3] = {{"F", "DAFOEDV", "VIFOEDV"},   {"200", "DA200DV", "VI200DV"},
                                    {"365", "DA365DV", "VI365DV"}, {"550", "DA550DV", "VI550DV"},
                                    {"0", "DAOVRV", "VIOVRV"},     {"1", "DABETESLV", "VIBETESLV"},
                                    {"2", "DAAVVV", "VIAVVV"},     {"3", "DAINSTV", "VIINSTV"},
                                    {"4", "DABETV", "VIBETV"},     {"5", "DAKALVNV", "VIKALVNV"},
                                    {"8", "DAFORMV", "VIFORMV"},   {"9", "DASLUTV", "VISLUTV"}};
    for (const auto &c : codes)
        occasions << occasion(c[0], c[1], c[2]);
    return QStringLiteral(
               "WITH w AS (SELECT %1, DAHAND, VIVAGN, TRIM(KDTILLF) AS OCC,"
               " ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY DAHAND, rowid) AS RN_FIRST,"
               " ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY DAHAND DESC, rowid) AS RN_LAST,"
               " ROW_NUMBER() OVER (PARTITION BY %1, TRIM(KDTILLF) ORDER BY DAHAND DESC, rowid) AS RN_OCC,"
               " DENSE_RANK() OVER (PARTITION BY %1, TRIM(KDTILLF) ORDER BY DAHAND DESC) AS DR_OCC,"
               " ROW_NUMBER() OVER (PARTITION BY %1, TRIM(KDTILLF), DAHAND ORDER BY rowid) AS RN_DAY"
               " FROM yr_vagning WHERE KDHAND = 15),"
               // The weighing summary of every weighed animal.
               " s AS (SELECT %1,"
               " MAX(CASE WHEN RN_FIRST = 1 THEN DAHAND END) AS DAFORSTV,"
               " MAX(CASE WHEN RN_FIRST = 1 THEN VIVAGN END) AS VIFORSTV,"
               " MAX(CASE WHEN RN_LAST = 1 THEN DAHAND END) AS DASENV,"
               " MAX(CASE WHEN RN_LAST = 1 THEN VIVAGN END) AS VISENV,"
               " MAX(CASE WHEN RN_LAST = 2 THEN DAHAND END) AS DA2,"
               " MAX(CASE WHEN RN_LAST = 2 THEN VIVAGN END) AS VI2,"
               " %2,"
               " MAX(CASE WHEN OCC = '0' AND DR_OCC = 2 AND RN_DAY = 1 THEN DAHAND END) AS DAFOVRV,"
               " MAX(CASE WHEN OCC = '0' AND DR_OCC = 2 AND RN_DAY = 1 THEN VIVAGN END) AS VIFOVRV"
               " FROM w GROUP BY %1),"
               // The earliest measurement.
               " m AS (SELECT %1, DAHAND, KDMATT,"
               " ROW_NUMBER() OVER (PARTITION BY %1 ORDER BY DAHAND, rowid) AS RN"
               " FROM yr_vagning WHERE KDHAND = 20),"
               " a AS (SELECT h.IDFOR, h.IDBES, h.IDONR, h.KDKOEN, h.IDFAAR, h.IDBONR, h.BEDJUR, h.KDAKTIV, h.KVKALV,"
               " h.KDDJURTYP, h.DAFOED, h.DAINGANG, h.DASENKALVN, h.KDRASD1, h.KDRASD2, h.KDHORNST,"
               " CASE WHEN COALESCE(h.KVKALV, 0) <> 0 THEN 1 ELSE 0 END AS KDKALV,"
               " s.DAFORSTV, s.VIFORSTV, s.DASENV, s.VISENV,"
               " CASE WHEN s.DA2 < s.DASENV THEN s.DA2 END AS DAFOREGV,"
               " CASE WHEN s.DA2 < s.DASENV THEN s.VI2 END AS VIFOREGV,"
               " s.DAFOEDV, s.VIFOEDV, s.DA200DV, s.VI200DV, s.DA365DV, s.VI365DV, s.DA550DV, s.VI550DV,"
               " s.DAOVRV, s.VIOVRV, s.DAFOVRV, s.VIFOVRV, s.DABETESLV, s.VIBETESLV, s.DAAVVV, s.VIAVVV,"
               " s.DAINSTV, s.VIINSTV, s.DABETV, s.VIBETV, s.DAKALVNV, s.VIKALVNV, s.DAFORMV, s.VIFORMV,"
               " s.DASLUTV, s.VISLUTV, m.DAHAND AS DAMATTKORS, m.KDMATT AS KDMATTKORS"
               " FROM yr_harst h LEFT JOIN s ON %3 LEFT JOIN m ON %4 AND m.RN = 1),"
               // The open windows and the latest growth.
               " b AS (SELECT a.*, %5, %6, %7,"
               " CASE WHEN DAFOREGV < DASENV AND VIFOREGV <= VISENV"
               " THEN ROUND((VISENV - VIFOREGV) * 1000.0 / (julianday(DASENV) - julianday(DAFOREGV))) END AS VISENTVXT"
               " FROM a),"
               " c AS (SELECT b.*,"
               " NULLIF(MIN(COALESCE(C200L, 999999), COALESCE(C365L, 999999), COALESCE(C550L, 999999)), 999999)"
               " AS ANDAGVL,"
               " NULLIF(MIN(COALESCE(C200H, 999999), COALESCE(C365H, 999999), COALESCE(C550H, 999999)), 999999)"
               " AS ANDAGVH,"
               " julianday(date(:dapland)) - julianday(DASENV) AS DPLAN"
               " FROM b)"
               " SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, BEDJUR, KDAKTIV, KVKALV, KDDJURTYP, DAFOED,"
               " DAINGANG, DASENKALVN, KDRASD1, KDRASD2, KDHORNST, KDKALV, DAFORSTV, VIFORSTV, DASENV, VISENV,"
               " DAFOREGV, VIFOREGV, DAFOEDV, VIFOEDV, DA200DV, VI200DV, DA365DV, VI365DV, DA550DV, VI550DV,"
               " DAOVRV, VIOVRV, DAFOVRV, VIFOVRV, DABETESLV, VIBETESLV, DAAVVV, VIAVVV, DAINSTV, VIINSTV,"
               " DABETV, VIBETV, DAKALVNV, VIKALVNV, DAFORMV, VIFORMV, DASLUTV, VISLUTV, DAMATTKORS, KDMATTKORS,"
               " VISENTVXT,"
               " CASE WHEN DPLAN IS NULL OR DPLAN <= 0 THEN NULL"
               " WHEN :viplantvxt > 0 THEN ROUND(VISENV + DPLAN * :viplantvxt / 1000.0)"
               " ELSE ROUND(VISENV + DPLAN * VISENTVXT / 1000.0) END AS VIBERV,"
               " %8, %9, %10, %11, %12, %13,"
               " ANDAGVL, ANDAGVH, %14 AS DAPLANVL, %15 AS DAPLANVH"
               " FROM c"
               // With a plan date: the weighed animals, or without a planned growth those
               // whose two latest weighings lie on two dates.
               " WHERE :dapland IS NULL OR (:viplantvxt IS NOT NULL AND DASENV IS NOT NULL)"
               " OR (:viplantvxt IS NULL AND DAFOREGV IS NOT NULL)")
        .arg(key, occasions.join(QStringLiteral(", ")), sameAnimal("h", "s"), sameAnimal("h", "m"),
             windowCounts(QStringLiteral("200"), QStringLiteral("DA200DV"), false),
             windowCounts(QStringLiteral("365"), QStringLiteral("DA365DV"), false),
             windowCounts(QStringLiteral("550"), QStringLiteral("DA550DV"), true),
             plusDays(QStringLiteral(":today"), QStringLiteral("C200L")) + QStringLiteral(" AS DAV200L"),
             plusDays(QStringLiteral(":today"), QStringLiteral("C200H")) + QStringLiteral(" AS DAV200H"))
        .arg(plusDays(QStringLiteral(":today"), QStringLiteral("C365L")) + QStringLiteral(" AS DAV365L"),
             plusDays(QStringLiteral(":today"), QStringLiteral("C365H")) + QStringLiteral(" AS DAV365H"),
             plusDays(QStringLiteral(":today"), QStringLiteral("C550L")) + QStringLiteral(" AS DAV550L"),
             plusDays(QStringLiteral(":today"), QStringLiteral("C550H")) + QStringLiteral(" AS DAV550H"),
             plusDays(QStringLiteral(":today"), QStringLiteral("ANDAGVL")),
             plusDays(QStringLiteral(":today"), QStringLiteral("ANDAGVH")));
}

QString Vagning2Sql()
{
    const QString key = QStringLiteral("v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR");
    return QStringLiteral(
               "WITH w AS (SELECT v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR, h.IDBONR, h.BEDJUR, h.KDAKTIV,"
               " h.KVKALV, h.KDDJURTYP, h.DASENKALVN, h.DAFOED, h.KDRASD1, h.KDRASD2,"
               " CASE WHEN COALESCE(h.KVKALV, 0) <> 0 THEN 1 ELSE 0 END AS KDKALV,"
               " v.DAHAND, v.KDTILLF, v.VIVAGN, julianday(v.DAHAND) AS JD,"
               " FIRST_VALUE(v.DAHAND) OVER (PARTITION BY %1 ORDER BY v.DAHAND, v.rowid) AS DAFORST,"
               " FIRST_VALUE(v.VIVAGN) OVER (PARTITION BY %1 ORDER BY v.DAHAND, v.rowid) AS VIFORST,"
               " MAX(v.DAHAND) OVER (PARTITION BY %1) AS DAHANDSEN,"
               // The previous weighing: the latest one dated before this one.
               " MAX(julianday(v.DAHAND)) OVER prev AS JDPREV,"
               " LAST_VALUE(v.VIVAGN) OVER prev AS VIPREV"
               " FROM yr_vagning v JOIN yr_harst h ON %2"
               " WHERE v.KDHAND = 15"
               " WINDOW prev AS (PARTITION BY %1 ORDER BY julianday(v.DAHAND)"
               " RANGE BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)),"
               " g AS (SELECT w.*,"
               " CASE WHEN VIVAGN >= VIFORST AND DAHAND > DAFORST"
               " THEN ROUND((VIVAGN - VIFORST) * 1000.0 / (JD - julianday(DAFORST))) END AS VITVXTFORST,"
               " CASE WHEN JDPREV IS NOT NULL AND VIVAGN >= VIPREV"
               " THEN ROUND((VIVAGN - VIPREV) * 1000.0 / (JD - JDPREV)) END AS VITVXT,"
               " julianday(date(:dapland)) - JD AS DPLAN"
               " FROM w)"
               " SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, BEDJUR, KDAKTIV, KVKALV, KDDJURTYP, DASENKALVN,"
               " DAFOED, KDRASD1, KDRASD2, KDKALV, DAHAND, KDTILLF, VIVAGN, DAHANDSEN,"
               " JD - julianday(DAFOED) AS ANAALDER, ROUND((JD - julianday(DAFOED)) / 30.44, 1) AS ANAALDERM,"
               " VITVXTFORST, VITVXT,"
               // Forecasts only on the latest weighing date.
               " CASE WHEN DAHAND <> DAHANDSEN THEN NULL"
               " WHEN :viplanv <= VIVAGN THEN DAHAND"
               " WHEN :viplantvxt > 0 THEN %3"
               " WHEN VITVXT IS NULL OR VITVXT = 0 OR VIPREV = VIVAGN THEN NULL"
               " ELSE %4 END AS DABERD,"
               " CASE WHEN DAHAND <> DAHANDSEN OR DPLAN IS NULL OR DPLAN <= 0 THEN NULL"
               " WHEN :viplantvxt > 0 THEN ROUND(VIVAGN + DPLAN * :viplantvxt / 1000.0)"
               " ELSE ROUND(VIVAGN + DPLAN * VITVXT / 1000.0) END AS VIBERV"
               " FROM g ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND")
        .arg(key, sameAnimal("h", "v"),
             plusDays(QStringLiteral("DAHAND"), QStringLiteral("ROUND((:viplanv - VIVAGN) * 1000.0 / :viplantvxt)")),
             plusDays(QStringLiteral("DAHAND"), QStringLiteral("ROUND((:viplanv - VIVAGN) * 1000.0 / VITVXT)")));
}

void SetClockParams(QueryDataSet &query)
{
    const QDateTime now = Clock::Now();
    query.setParam(QStringLiteral("today"), now.date().toString(Qt::ISODate));
    query.setParam(QStringLiteral("now"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace Flinta
