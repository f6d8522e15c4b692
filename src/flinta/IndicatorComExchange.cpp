/*
 * Exchanges animals and weighings with a weighing indicator through text. One function writes the
 * active animals as a numbered list; another reads a file of weighings, finds each animal by its
 * ISO number and stores the weight in yr_vagning. The reading prepares its statements once and
 * works through all lines in a single transaction, queueing each stored weighing through TRegVMH.
 * LookupAnimalState offers the same animal search for a single call.
 */
#include "IndicatorComExchange.h"

#include "DataSetRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HerdCodes.h"
#include "IniFile.h"
#include "RegvmhData.h"
#include "Unicode.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Flinta {

namespace {

void indicatorPrepare(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
}

// Binding by position overwrites the values of the previous execution, so one prepared query can
// serve line after line. The list must follow the order of the placeholders.
void indicatorExec(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DbError(query.lastError().text());
}

// A part of the identity text as a number; a part that is no number counts as 0.
qlonglong wmIdentityPart(const QString &identity, int from, int length)
{
    bool ok = false;
    const qlonglong value = identity.mid(from, length).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QByteArray IndicatorInFileBytes(const QSqlDatabase &herd, int sex)
{
    QSqlQuery rows(herd);
    rows.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT IDBES, IDONR FROM yr_harst WHERE (KDAKTIV = 'A' OR KDAKTIV = 'T')");
    // A sex of 0 or less leaves the condition out and lists all sexes. The bound list in the call
    // below must make the same choice, or the count of values and placeholders would differ.
    if (sex > 0)
        sql += QStringLiteral(" AND KDKOEN = ?");
    indicatorPrepare(rows, sql + QStringLiteral(" ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR"));
    indicatorExec(rows, sex > 0 ? QVariantList{sex} : QVariantList{});
    QByteArray bytes = "[ID1]\r\n";
    while (rows.next()) {
        const int earNo = rows.value(1).toInt();
        // Each line is the full ISO number, a comma and the plain ear number, so ear number 123
        // ends its line with ",123". A herd without matching animals gives just the header line.
        bytes += BuildIsoAnimalNumber(int(rows.value(0).toLongLong()), earNo).toLatin1() + ',' +
                 QByteArray::number(earNo) + "\r\n";
    }
    return bytes;
}

// The answer is true unless the setting can be read and says otherwise: missing globals, a missing
// key and a failure to read the file all give true.
bool ReadFromIndicatorEnabled()
{
    if (!Globals)
        return true;
    try {
        return IniFile(Globals->IniFileName())
            .ReadBoolNonZero(QStringLiteral("Debug"), QStringLiteral("ReadFromIndicator"), true);
    } catch (const std::exception &) {
        return true;
    }
}

namespace {

// uqyIsAktivHarst of the weighing window, prepared once for a whole file.
void prepareAnimalState(QSqlQuery &query)
{
    // An ear number can come back in another birth year. The descending order puts the youngest
    // animal first, and that is the row lookupAnimalState takes.
    indicatorPrepare(query, QStringLiteral("SELECT DISTINCT idfor, idbes, idonr, kdkoen, idfaar, kdaktiv, idbonr  "
                                           "FROM yr_harst "
                                           "WHERE (idfor = :aktfor) AND (idbes = :aktbes) AND (idonr = :aktonr)"
                                           "ORDER BY idfaar DESC"));
}

// When no animal matches, just kdaktiv is cleared; kdkoen and idfaar keep what they held. Callers
// must therefore test kdaktiv before they use the other two.
void lookupAnimalState(QSqlQuery &query, const QString &association, qlonglong herdNo, int earNo, QString &kdaktiv,
                       int &kdkoen, int &idfaar)
{
    query.bindValue(QStringLiteral(":aktfor"), association);
    query.bindValue(QStringLiteral(":aktbes"), herdNo);
    query.bindValue(QStringLiteral(":aktonr"), earNo);
    if (!query.exec())
        throw DbError(query.lastError().text());
    if (query.next()) {
        kdaktiv = query.value(5).toString();
        kdkoen = query.value(3).toInt();
        idfaar = query.value(4).toInt();
    } else {
        kdaktiv.clear();
    }
    // Releases the result so that the prepared query can be bound and executed again for the next
    // line.
    query.finish();
}

} // namespace

void LookupAnimalState(const QSqlDatabase &herd, const QString &association, qlonglong herdNo, int earNo,
                       QString &kdaktiv, int &kdkoen, int &idfaar)
{
    QSqlQuery query(herd);
    prepareAnimalState(query);
    lookupAnimalState(query, association, herdNo, earNo, kdaktiv, kdkoen, idfaar);
}

int ReadIndicatorWeighings(const QSqlDatabase &herd, const QString &fileName, const QDate &today)
{
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextFileLines(fileName, lines))
        throw TavoError(QStringLiteral("Hittar inte filen: \n") + fileName);
    int count = 0;
    TRegVMH queue(herd);
    RunInSqlTransaction(herd, [&] {
        QSqlQuery state(herd), animal(herd), existing(herd), update(herd), insert(herd);
        prepareAnimalState(state);
        indicatorPrepare(animal, QStringLiteral("SELECT IDBONR FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ?"
                                                " AND IDFAAR = ? AND KDKOEN = ?"));
        // The handling code 15 and the '0' match what the insert below writes. Reading the same
        // file twice therefore finds the earlier rows and updates them instead of adding
        // duplicates.
        indicatorPrepare(existing, QStringLiteral("SELECT rowid FROM yr_vagning WHERE IDFOR = ? AND IDBES = ? AND"
                                                  " IDONR = ? AND KDKOEN = ? AND IDFAAR = ? AND DAHAND = ? AND"
                                                  " KDHAND = 15 AND KDTILLF = '0'"));
        indicatorPrepare(update, QStringLiteral("UPDATE yr_vagning SET KDURSPR = ' ', DAUPPDAT = ?, VIVAGN = ?"
                                                " WHERE rowid = ?"));
        indicatorPrepare(insert, QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR,"
                                                " KDURSPR, DAUPPDAT, DAHAND, KDHAND, KDTILLF, VIVAGN)"
                                                " VALUES (?, ?, ?, ?, ?, ?, ' ', ?, ?, 15, '0', ?)"));
        const QString todayText = today.toString(Qt::ISODate);
        for (const QString &line : lines) {
            const QString number = GetDelimitedPart(line, QLatin1Char(','), 1).trimmed();
            const QString dateField = GetDelimitedPart(line, QLatin1Char(','), 3).trimmed();
            const QString weightField = GetDelimitedPart(line, QLatin1Char(','), 5).trimmed();
            // The identity is cut at fixed positions: "SE 012345 0678" gives association "SE",
            // herd 12345 from position 3 and ear number 678 from position 10.
            const QString identity = IsoNumberToSeIdentity(number);
            const QString association = identity.left(2);
            const qlonglong herdNo = wmIdentityPart(identity, 3, 6);
            const int earNo = int(wmIdentityPart(identity, 10, 4));
            QString kdaktiv;
            int kdkoen = 0, idfaar = 0;
            lookupAnimalState(state, association, herdNo, earNo, kdaktiv, kdkoen, idfaar);
            // Lines for unknown or departed animals are passed over without an error and are not
            // counted.
            if (kdaktiv != QLatin1String("A") && kdaktiv != QLatin1String("T"))
                continue;
            indicatorExec(animal, {association, herdNo, earNo, idfaar, kdkoen});
            if (!animal.next())
                continue;
            const QVariant barnNo = animal.value(0);
            animal.finish();
            // Rebuilds a compact date with dashes: "20240315" becomes "2024-03-15".
            const QDate date = TextToDate(dateField.left(4) + u'-' + dateField.mid(4, 2) + u'-' + dateField.mid(6));
            int weight = 0;
            // A weight that is no whole number throws out of the transaction, so it ends the
            // reading of the file and not just of this line. Lines skipped above never get this
            // far.
            if (!TryParseInt(weightField, weight))
                throw ConvertError(QStringLiteral("'%1' är inte en giltig vikt").arg(weightField));
            const QString dateText = date.toString(Qt::ISODate);
            // Sex comes before birth year here, as the existing-row query expects. The animal
            // query and the insert take the year first, so this list cannot be reused for them.
            const QVariantList key{association, herdNo, earNo, kdkoen, idfaar};
            indicatorExec(existing, key + QVariantList{dateText});
            if (existing.next()) {
                const QVariant row = existing.value(0);
                // The row id is copied out before the result is released, and the result is
                // released before the same table is written.
                existing.finish();
                indicatorExec(update, {todayText, weight, row});
            } else {
                existing.finish();
                indicatorExec(insert, {association, herdNo, earNo, idfaar, kdkoen, barnNo, todayText, dateText, weight});
            }
            queue.UppdatSand(QStringLiteral("V"), false, key, date);
            ++count;
        }
    });
    // Counts lines stored, not animals. Two lines for one animal and date count as 2, and the
    // later weight replaces the earlier one.
    return count;
}

} // namespace Flinta
