// The send-queue writer of the data module: one queue row per service, animal and day
// while that row is unsent.
#include "Data.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "SqliteDb.h"

#include <QSqlQuery>
#include <QSqlError>

namespace Flinta {

namespace {

// The queue kind of a service type; empty for the types that are not sent.
QString queueKindOf(int serviceType)
{
    // Any other type, such as 1 or 4, gives an empty kind, which UppdatSand handles separately in
    // its search and its insert.
    switch (serviceType) {
    case 2: return QStringLiteral("EB");
    case 3: return QStringLiteral("FB");
    case 5: return QStringLiteral("DR");
    case 6: return QStringLiteral("SE");
    default: return QString();
    }
}

QString dateText(const QVariant &value)
{
    // The ISO form, such as 2024-03-05, is used both to search DAHAND and to store it, so a queued
    // row is found again by the same text.
    return value.isNull() ? QString() : DataSet::convertValue(FieldType::Date, value).toDate().toString(Qt::ISODate);
}

} // namespace

// Looks for an unsent queue row of the service, then takes one of three ways: with a row, mode "B"
// deletes it and any other mode leaves it; without a row, any mode but "B" queues a new one. It
// writes by SQL on the herd connection, not through the shared tables, and refreshes those at the
// end. The service must be the current row of uteBetInsDr.
void TDataModule1::UppdatSand(const QString &mode, QStringList &trace)
{
    const QSqlDatabase herd = m_db.HerdConnection();
    trace << QStringLiteral("Start: Data.UppdatSand");
    if (uteBetInsDr.isEmpty())
        throw DbError(QStringLiteral("yr_betinsdr: no current record"));

    const QVariant idfor = uteBetInsDr.value(QStringLiteral("IDFOR"));
    const QVariant idbes = uteBetInsDr.value(QStringLiteral("IDBES"));
    const QVariant idonr = uteBetInsDr.value(QStringLiteral("IDONR"));
    const QVariant idfaar = uteBetInsDr.value(QStringLiteral("IDFAAR"));
    const QString dahand = dateText(uteBetInsDr.value(QStringLiteral("DAINSBET")));
    const QString kind = queueKindOf(uteBetInsDr.value(QStringLiteral("KDINSBET")).toInt());

    // A null DASAND marks a row as unsent. The placeholders and the values list must keep the same
    // order.
    QString where = QStringLiteral("DASAND IS NULL AND IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ?"
                                   " AND KDKOEN = 2 AND DAHAND = ?");
    QVariantList values{idfor, idbes, idonr, idfaar, dahand};
    // The condition and its value are added together, so their numbers stay equal. Without a kind
    // the search accepts any KDTYP.
    if (!kind.isEmpty()) {
        where += QStringLiteral(" AND KDTYP = ?");
        values << kind;
    }
    // If several rows match, the one with the lowest ID is taken, and withdrawing deletes that one
    // only.
    const QVariant unsent =
        SqliteDb::selectValue(herd, QStringLiteral("SELECT ID FROM yr_sandcdb WHERE ") + where +
                                        QStringLiteral(" ORDER BY ID LIMIT 1"), values);
    if (unsent.isValid()) {
        if (mode == QLatin1String("B")) {
            trace << QStringLiteral("uteSandCdb.Delete");
            SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_sandcdb WHERE ID = ?"), {unsent});
        }
    } else if (mode != QLatin1String("B")) {
        // Withdrawing never queues: without an unsent row there is nothing to take back.
        QSqlQuery header(herd);
        header.setForwardOnly(true);
        if (!header.exec(QStringLiteral("SELECT rowid, IDSANDNR, UPPDLOP FROM yr_besjourn ORDER BY rowid LIMIT 1")))
            throw DbError(header.lastError().text());
        // Checked before the first write, so a missing header row leaves the queue and the counter
        // unchanged.
        if (!header.next())
            throw DbError(QStringLiteral("yr_besjourn saknar rad"));
        const qlonglong headerRow = header.value(0).toLongLong();
        const QVariant sendNo = header.value(1);
        // A stored UPPDLOP of 41 gives 42; a null one reads as 0 and gives 1.
        const double runningNo = header.value(2).toDouble() + 1;
        // Ends the select before the same table is updated below.
        header.finish();

        trace << QStringLiteral("uteSandCdb.Insert") << QStringLiteral("SandCdbIDFOR = ") + idfor.toString()
              << QStringLiteral("SandCdbIDBES = ") + idbes.toString()
              << QStringLiteral("SandCdbIDONR = ") + idonr.toString()
              << QStringLiteral("SandCdbIDFAAR = ") + idfaar.toString() << QStringLiteral("SandCdbKDKOEN = 2")
              << QStringLiteral("SandCdbIDSANDNR = ") + sendNo.toString()
              << QStringLiteral("SandCdbDAHAND = ") + dahand << QStringLiteral("SandCdbKDTYP = ") + kind;
        trace << QStringLiteral("uteBesJourn.Edit") << QStringLiteral("BesJournUPPDLOP = ") + QString::number(runningNo);
        // The counter is moved on before the queue row is inserted. Both belong to the caller's
        // transaction: if the insert fails, only its rollback takes the number back.
        SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"),
                       {runningNo, headerRow});
        trace << QStringLiteral("uteBesJourn.Post");
        trace << QStringLiteral("SandCdbIDLOPNR = ") + QString::number(runningNo) << QStringLiteral("SandCdbKDAENDR = 1");
        // KDKOEN 2 and KDAENDR 1 stand in the text, so ten columns need eight bound values. An
        // empty kind is stored as NULL.
        SqliteDb::exec(herd,
                       QStringLiteral("INSERT INTO yr_sandcdb (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDSANDNR, DAHAND,"
                                      " KDTYP, IDLOPNR, KDAENDR) VALUES (?, ?, ?, 2, ?, ?, ?, ?, ?, 1)"),
                       {idfor, idbes, idonr, idfaar, sendNo, dahand, kind.isEmpty() ? QVariant() : QVariant(kind),
                        runningNo});
        trace << QStringLiteral("uteSandCdb.Post");
    }
    // The shared tables show the queue as it now stands.
    if (uteSandCdb.isActive())
        RefreshTable(uteSandCdb, true);
    // UPPDLOP changed behind this table's back, so an open one must be read again to show the new
    // number; a closed one stays closed.
    if (uteBesJourn.isActive())
        RefreshTable(uteBesJourn, true);
    trace << QStringLiteral("End: Data.UppdatSand");
}

} // namespace Flinta
