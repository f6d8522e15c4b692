// The animal query and the weighing query of the weighing reports. Both read each table
// once and condense an animal's weighings with window functions; every look-up matches the
// whole animal key. Growth is whole grams per day, (weight 2 - weight 1) * 1000 / days,
// so that a value landing on a half is exact and ROUND takes it away from zero.
#include "Vagrap.h"

#include "Clock.h"

#include <QRegularExpression>

namespace Flinta {

namespace {

// A date moved by a whole number of days (NULL stays NULL).
QString vagPlusDays(const QString &date, const QString &days)
{
    return QStringLiteral("date(%1, CAST(%2 AS INTEGER) || ' days')").arg(date, days);
}

// The window of one planned weighing: its switch, its bounds and the occasion's field.
QString vagWindowCounts(const QString &window, const QString &weighedField, bool femalesOnly)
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

// A weighing (or measurement) as one text that sorts by its date: "yyyy-mm-dd|weight", so
// that MIN and MAX over an animal's rows pick its first or latest row whole, date and
// value together, in one pass over the key's index.
QString vagEncoded(const char *table, const char *value)
{
    return QStringLiteral("substr(%1.DAHAND, 1, 10) || '|' || COALESCE(%1.%2, '')").arg(QLatin1String(table), QLatin1String(value));
}
QString vagDateOf(const QString &code) { return QStringLiteral("substr(%1, 1, 10)").arg(code); }
QString vagValueOf(const QString &code) { return QStringLiteral("CAST(NULLIF(substr(%1, 12), '') AS INTEGER)").arg(code); }

QString vagSameAnimal(const char *a, const char *b)
{
    QStringList terms;
    for (const char *field : {"IDFOR", "IDBES", "IDONR", "KDKOEN", "IDFAAR"})
        terms << QStringLiteral("%1.%3 = %2.%3").arg(QLatin1String(a), QLatin1String(b), QLatin1String(field));
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

QString Vagning1Sql()
{
    const char *const codes[][3] = {{"F", "DAFOEDV", "VIFOEDV"},   {"200", "DA200DV", "VI200DV"},
                                    {"365", "DA365DV", "VI365DV"}, {"550", "DA550DV", "VI550DV"},
                                    {"0", "DAOVRV", "VIOVRV"},     {"1", "DABETESLV", "VIBETESLV"},
                                    {"2", "DAAVVV", "VIAVVV"},     {"3", "DAINSTV", "VIINSTV"},
                                    {"4", "DABETV", "VIBETV"},     {"5", "DAKALVNV", "VIKALVNV"},
                                    {"8", "DAFORMV", "VIFORMV"},   {"9", "DASLUTV", "VISLUTV"}};
    QStringList latestOfOccasion, occasionFields;
    for (const auto &c : codes) {
        const QString code = QStringLiteral("X") + QLatin1String(c[1]);
        latestOfOccasion << QStringLiteral("MAX(CASE WHEN v.KDHAND = 15 AND TRIM(v.KDTILLF) = '%1' THEN {WV} END) AS %2")
                                .arg(QLatin1String(c[0]), code);
        occasionFields << vagDateOf(QStringLiteral("t.") + code) + QStringLiteral(" AS ") + QLatin1String(c[1])
                       << vagValueOf(QStringLiteral("t.") + code) + QStringLiteral(" AS ") + QLatin1String(c[2]);
    }
    QString sql = QStringLiteral(
        // The first and latest weighing, the latest of each occasion and the first
        // measurement of every weighed animal, in one pass over the key's index.
        "WITH s AS (SELECT v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR,"
        " MIN(CASE WHEN v.KDHAND = 15 THEN {WV} END) AS XFORST,"
        " MAX(CASE WHEN v.KDHAND = 15 THEN {WV} END) AS XSEN,"
        " {OCCASIONS},"
        " MIN(CASE WHEN v.KDHAND = 20 THEN {MV} END) AS XMATT"
        " FROM yr_vagning v GROUP BY v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR),"
        // The latest weighing before the latest date, how many weighings share the latest
        // date, and the latest occasion "0" weighing before the latest of that occasion.
        " t AS MATERIALIZED (SELECT s.*,"
        " (SELECT MAX({WP}) FROM yr_vagning p WHERE {PS} AND p.KDHAND = 15 AND p.DAHAND < substr(s.XSEN, 1, 10))"
        " AS XFOREG,"
        " (SELECT COUNT(*) FROM yr_vagning p WHERE {PS} AND p.KDHAND = 15 AND p.DAHAND = substr(s.XSEN, 1, 10))"
        " AS NSEN,"
        " (SELECT MAX({WP}) FROM yr_vagning p WHERE {PS} AND p.KDHAND = 15 AND TRIM(p.KDTILLF) = '0'"
        " AND p.DAHAND < substr(s.XDAOVRV, 1, 10)) AS XFOVR"
        " FROM s),"
        " a AS (SELECT h.IDFOR, h.IDBES, h.IDONR, h.KDKOEN, h.IDFAAR, h.IDBONR, h.BEDJUR, h.KDAKTIV, h.KVKALV,"
        " h.KDDJURTYP, h.DAFOED, h.DAINGANG, h.DASENKALVN, h.KDRASD1, h.KDRASD2, h.KDHORNST,"
        " CASE WHEN COALESCE(h.KVKALV, 0) <> 0 THEN 1 ELSE 0 END AS KDKALV,"
        " {D:t.XFORST} AS DAFORSTV, {V:t.XFORST} AS VIFORSTV, {D:t.XSEN} AS DASENV, {V:t.XSEN} AS VISENV,"
        " CASE WHEN t.NSEN = 1 THEN {D:t.XFOREG} END AS DAFOREGV, CASE WHEN t.NSEN = 1 THEN {V:t.XFOREG} END AS VIFOREGV,"
        " {OCCASIONFIELDS}, {D:t.XFOVR} AS DAFOVRV, {V:t.XFOVR} AS VIFOVRV,"
        " {D:t.XMATT} AS DAMATTKORS, {V:t.XMATT} AS KDMATTKORS"
        " FROM yr_harst h LEFT JOIN t ON {HT}),"
        // The open windows and the latest growth.
        " b AS (SELECT a.*, {W200}, {W365}, {W550},"
        " CASE WHEN DAFOREGV < DASENV AND VIFOREGV <= VISENV"
        " THEN ROUND((VISENV - VIFOREGV) * 1000.0 / (julianday(DASENV) - julianday(DAFOREGV))) END AS VISENTVXT"
        " FROM a),"
        " c AS (SELECT b.*,"
        " NULLIF(MIN(COALESCE(C200L, 999999), COALESCE(C365L, 999999), COALESCE(C550L, 999999)), 999999) AS ANDAGVL,"
        " NULLIF(MIN(COALESCE(C200H, 999999), COALESCE(C365H, 999999), COALESCE(C550H, 999999)), 999999) AS ANDAGVH,"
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
        " {T:C200L} AS DAV200L, {T:C200H} AS DAV200H, {T:C365L} AS DAV365L, {T:C365H} AS DAV365H,"
        " {T:C550L} AS DAV550L, {T:C550H} AS DAV550H,"
        " ANDAGVL, ANDAGVH, {T:ANDAGVL} AS DAPLANVL, {T:ANDAGVH} AS DAPLANVH"
        " FROM c"
        // With a plan date: the weighed animals, or without a planned growth those whose
        // two latest weighings lie on two dates.
        " WHERE :dapland IS NULL OR (:viplantvxt IS NOT NULL AND DASENV IS NOT NULL)"
        " OR (:viplantvxt IS NULL AND DAFOREGV IS NOT NULL)");
    sql.replace(QStringLiteral("{OCCASIONS}"), latestOfOccasion.join(QStringLiteral(", ")));
    sql.replace(QStringLiteral("{OCCASIONFIELDS}"), occasionFields.join(QStringLiteral(", ")));
    sql.replace(QStringLiteral("{WV}"), vagEncoded("v", "VIVAGN"));
    sql.replace(QStringLiteral("{MV}"), vagEncoded("v", "KDMATT"));
    sql.replace(QStringLiteral("{WP}"), vagEncoded("p", "VIVAGN"));
    sql.replace(QStringLiteral("{PS}"), vagSameAnimal("p", "s"));
    sql.replace(QStringLiteral("{HT}"), vagSameAnimal("h", "t"));
    sql.replace(QStringLiteral("{W200}"), vagWindowCounts(QStringLiteral("200"), QStringLiteral("DA200DV"), false));
    sql.replace(QStringLiteral("{W365}"), vagWindowCounts(QStringLiteral("365"), QStringLiteral("DA365DV"), false));
    sql.replace(QStringLiteral("{W550}"), vagWindowCounts(QStringLiteral("550"), QStringLiteral("DA550DV"), true));
    // {D:x} the date and {V:x} the value of an vagEncoded weighing, {T:n} today plus n days.
    static const QRegularExpression token(QStringLiteral("\\{([DVT]):([A-Za-z0-9.]+)\\}"));
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sql).mid(at, m.capturedStart() - at);
        const QString what = m.captured(2);
        const QChar kind = m.captured(1).at(0);
        out += kind == u'D' ? vagDateOf(what) : kind == u'V' ? vagValueOf(what) : vagPlusDays(QStringLiteral(":today"), what);
        at = m.capturedEnd();
    }
    out += QStringView(sql).mid(at);
    return out;
}

QString Vagning2Sql()
{
    const QString key = QStringLiteral("v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR");
    return QStringLiteral(
               "WITH w AS (SELECT v.IDFOR, v.IDBES, v.IDONR, v.KDKOEN, v.IDFAAR, h.IDBONR, h.BEDJUR, h.KDAKTIV,"
               " h.KVKALV, h.KDDJURTYP, h.DASENKALVN, h.DAFOED, h.KDRASD1, h.KDRASD2,"
               " CASE WHEN COALESCE(h.KVKALV, 0) <> 0 THEN 1 ELSE 0 END AS KDKALV,"
               " v.DAHAND, v.KDTILLF, v.VIVAGN, julianday(v.DAHAND) AS JD,"
               // One window in the order of the key's index: the first weighing, the latest
               // date, and the previous weighing from the group of rows of the date before.
               " FIRST_VALUE(v.DAHAND) OVER win AS DAFORST,"
               " FIRST_VALUE(v.VIVAGN) OVER win AS VIFORST,"
               " MAX(v.DAHAND) OVER (win ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS DAHANDSEN,"
               " julianday(MAX(v.DAHAND) OVER (win GROUPS BETWEEN 1 PRECEDING AND 1 PRECEDING)) AS JDPREV,"
               " LAST_VALUE(v.VIVAGN) OVER (win GROUPS BETWEEN 1 PRECEDING AND 1 PRECEDING) AS VIPREV"
               " FROM yr_vagning v JOIN yr_harst h ON %2"
               " WHERE v.KDHAND = 15"
               " WINDOW win AS (PARTITION BY %1 ORDER BY v.DAHAND)),"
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
        .arg(key, vagSameAnimal("h", "v"),
             vagPlusDays(QStringLiteral("DAHAND"), QStringLiteral("ROUND((:viplanv - VIVAGN) * 1000.0 / :viplantvxt)")),
             vagPlusDays(QStringLiteral("DAHAND"), QStringLiteral("ROUND((:viplanv - VIVAGN) * 1000.0 / VITVXT)")));
}

void SetClockParams(QueryDataSet &query)
{
    const QDateTime now = Clock::Now();
    query.setParam(QStringLiteral("today"), now.date().toString(Qt::ISODate));
    query.setParam(QStringLiteral("now"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void SetWindowParams(QueryDataSet &query, bool w200, bool w365, bool w550)
{
    query.setParam(QStringLiteral("vint200"), w200);
    query.setParam(QStringLiteral("vint365"), w365);
    query.setParam(QStringLiteral("vint550"), w550);
    const std::pair<const char *, int> bounds[] = {{"vint200_low", 150}, {"vint200_high", 250},
                                                   {"vint365_low", 325}, {"vint365_high", 425},
                                                   {"vint550_low", 500}, {"vint550_high", 625}};
    for (const auto &[name, days] : bounds)
        query.setParam(QString::fromLatin1(name), double(days));
}

} // namespace Flinta
