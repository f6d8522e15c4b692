/*
 * Supplies the row source of the weights report: a select joining the herd register to each
 * animal's two latest weighings, and the column names and types that go with it.
 * FreeReportRowSource takes all three together, so a column added to the select must also be added
 * to the name list and, unless it is an INTEGER, to the type function.
 */
#include "FreeWeighingRows.h"

namespace Flinta {

// N is 1 for the latest weighing and 2 for the one before. The left joins keep animals without
// weighings, with Null in those fields. From 250 to 280 in 30 days gives 30 * 1000 / 30 = 1000.
// Growth is Null with one weighing or two on the same date, which also avoids dividing by zero.
QString FreeWeighingRowsSql()
{
    // The two latest weighings (KDHAND 15) of each animal; the growth between them in
    // grams a day, whole grams, over the days between their dates.
    return QStringLiteral(
        "WITH w AS (SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, VIVAGN, ROW_NUMBER() OVER ("
        "PARTITION BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR ORDER BY DAHAND DESC) AS N FROM yr_vagning "
        "WHERE KDHAND = 15) "
        "SELECT h.IDFOR AS IDFOR, h.IDBES AS IDBES, h.IDONR AS IDONR, h.KDKOEN AS KDKOEN, h.IDFAAR AS IDFAAR, "
        "h.IDBONR AS IDBONR, CASE WHEN IFNULL(h.KVKALV, 0) <> 0 THEN 1 ELSE 0 END AS KDKALV, "
        "h.KDDJURTYP AS KDDJURTYP, h.DAFOED AS DAFOED, l.DAHAND AS DASENV, l.VIVAGN AS VISENV, "
        "CASE WHEN p.DAHAND IS NOT NULL AND julianday(l.DAHAND) > julianday(p.DAHAND) THEN "
        "CAST((l.VIVAGN - p.VIVAGN) * 1000 / (julianday(l.DAHAND) - julianday(p.DAHAND)) AS INTEGER) END "
        "AS VISENTVXT "
        "FROM yr_harst h "
        "LEFT JOIN w l ON l.N = 1 AND l.IDFOR = h.IDFOR AND l.IDBES = h.IDBES AND l.IDONR = h.IDONR "
        "AND l.KDKOEN = h.KDKOEN AND l.IDFAAR = h.IDFAAR "
        "LEFT JOIN w p ON p.N = 2 AND p.IDFOR = h.IDFOR AND p.IDBES = h.IDBES AND p.IDONR = h.IDONR "
        "AND p.KDKOEN = h.KDKOEN AND p.IDFAAR = h.IDFAAR");
}

// Spelling and order follow the AS names of the select; conditions and sort fields are checked
// against this list.
const QStringList &FreeWeighingRowsColumns()
{
    static const QStringList columns = {
        QStringLiteral("IDFOR"),  QStringLiteral("IDBES"),     QStringLiteral("IDONR"),  QStringLiteral("KDKOEN"),
        QStringLiteral("IDFAAR"), QStringLiteral("IDBONR"),    QStringLiteral("KDKALV"), QStringLiteral("KDDJURTYP"),
        QStringLiteral("DAFOED"), QStringLiteral("DASENV"),    QStringLiteral("VISENV"), QStringLiteral("VISENTVXT")};
    return columns;
}

// The type steers how freeConditionValue reads a typed value. IDFOR as VARCHAR keeps "05" as text
// with its zero; as INTEGER it would be bound as 5.
QString FreeWeighingRowsColumnType(const QString &column)
{
    const QString name = column.toUpper();
    if (name == QLatin1String("IDFOR"))
        return QStringLiteral("VARCHAR(2)");
    if (name == QLatin1String("IDBES"))
        return QStringLiteral("FLOAT");
    if (name == QLatin1String("DAFOED") || name == QLatin1String("DASENV"))
        return QStringLiteral("DATE");
    return QStringLiteral("INTEGER");
}

} // namespace Flinta
