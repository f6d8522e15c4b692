/*
 * Builds the animal list for the weighing indicator from the herd register, and reads the
 * indicator's weighings back into the database. On the way in, a line is split into fields, its
 * animal number is checked and looked up in a map of the register, and IndicatorValueFault tests
 * the date and weight. Only then are the weight and its queue row written. A bad line is noted
 * with its number and reason and the reading goes on, whereas an exception ends the whole
 * transaction.
 */
#include "IndicatorComExchange.h"

#include "BoundQuery.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "HerdCodes.h"
#include "IniFile.h"
#include "QueueNumbers.h"
#include "SqliteDb.h"
#include "Unicode.h"

#include <QFileInfo>
#include <QList>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Flinta {

namespace {

// A part of the identity text as a number; a part that is no number counts as 0.
qlonglong wmIdentityPart(const QString &identity, int from, int length)
{
    // The callers cut by fixed positions: in "SE 012345 0678", position 3 with length 6 gives
    // 12345 and position 10 with length 4 gives 678. Leading zeros vanish, so the results compare
    // equal to the register's numeric columns.
    bool ok = false;
    const qlonglong value = identity.mid(from, length).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QByteArray IndicatorInFileBytes(const QSqlDatabase &herd, int sex)
{
    // The status test is bracketed because AND binds tighter than OR; without the brackets the sex
    // filter added below would apply to status 'T' alone.
    QString sql = QStringLiteral("SELECT IDBES, IDONR FROM yr_harst WHERE (KDAKTIV = 'A' OR KDAKTIV = 'T')");
    if (sex > 0)
        sql += QStringLiteral(" AND KDKOEN = ?");
    QSqlQuery rows = SelectBound(herd, sql + QStringLiteral(" ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR"),
                                 sex > 0 ? QVariantList{sex} : QVariantList{});
    // The header goes out even when no animal matches, so an empty selection still gives a file of
    // one line.
    QByteArray bytes = "[ID1]\r\n";
    while (rows.next()) {
        const int earNo = rows.value(1).toInt();
        bytes += BuildIsoAnimalNumber(int(rows.value(0).toLongLong()), earNo).toLatin1() + ',' +
                 QByteArray::number(earNo) + "\r\n";
    }
    return bytes;
}

bool ReadFromIndicatorEnabled()
{
    if (!Globals)
        return true;
    try {
        return IniFile(Globals->IniFileName())
            .ReadBoolNonZero(QStringLiteral("Debug"), QStringLiteral("ReadFromIndicator"), true);
    } catch (const std::exception &) {
        // A setting that cannot be read counts as on, so the indicator is still asked for its
        // weighings.
        return true;
    }
}

namespace {

// uqyIsAktivHarst of the weighing window, prepared once for a whole file.
void prepareAnimalState(QSqlQuery &query)
{
    // One identity can have rows for several birth years. Sorting the years downwards puts the
    // youngest animal first, and that is the only row lookupAnimalState reads.
    PrepareBound(query, QStringLiteral("SELECT DISTINCT idfor, idbes, idonr, kdkoen, idfaar, kdaktiv, idbonr  "
                                        "FROM yr_harst "
                                        "WHERE (idfor = :aktfor) AND (idbes = :aktbes) AND (idonr = :aktonr)"
                                        "ORDER BY idfaar DESC"));
}

void lookupAnimalState(QSqlQuery &query, const QString &association, qlonglong herdNo, int earNo, QString &kdaktiv,
                       int &kdkoen, int &idfaar)
{
    query.bindValue(QStringLiteral(":aktfor"), association);
    query.bindValue(QStringLiteral(":aktbes"), herdNo);
    query.bindValue(QStringLiteral(":aktonr"), earNo);
    if (!query.exec())
        throw DbError(query.lastError().text());
    if (query.next()) {
        // The column positions follow the SELECT list in prepareAnimalState, so a change of order
        // there must be made here too.
        kdaktiv = query.value(5).toString();
        kdkoen = query.value(3).toInt();
        idfaar = query.value(4).toInt();
    } else {
        // Only the status is cleared, so a caller must test it before using the sex or birth year,
        // which may still belong to an earlier lookup.
        kdaktiv.clear();
    }
    // Releases the result set, since only the first row was fetched, and leaves the statement
    // ready for new values.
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

QString IndicatorValueFault(const QString &dateField, const QString &weightField, const QDate &today,
                            const QDate &birth, const QDate &entry, QDate &date, int &weight)
{
    // Signs, blanks and decimal points are refused here, because toInt on its own would accept a
    // text such as "+650".
    const auto digitsOnly = [](const QString &text) {
        return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    // "20240315" is cut into 2024, 03 and 15. "20240230" has the right form but names no real day,
    // so QDate is invalid and the next test catches it.
    date = digitsOnly(dateField) && dateField.size() == 8
               ? QDate(dateField.left(4).toInt(), dateField.mid(4, 2).toInt(), dateField.mid(6, 2).toInt())
               : QDate();
    if (!date.isValid() || date < QDate(1950, 1, 1) || date > QDate(2049, 12, 31))
        return QStringLiteral("'%1' är inget giltigt datum").arg(dateField);
    if (date > today)
        return QStringLiteral("Datum efter dagens datum: ") + date.toString(Qt::ISODate);
    // A missing birth or entry date arrives as an invalid QDate and simply switches its own test
    // off.
    if (birth.isValid() && date < birth)
        return QStringLiteral("Datum före födelsedatum: ") + birth.toString(Qt::ISODate);
    if (entry.isValid() && date < entry)
        return QStringLiteral("Datum före ingångsdatum: ") + entry.toString(Qt::ISODate);
    // Four digits, as the weight field of the window takes them; 0 kg is no weighing.
    weight = digitsOnly(weightField) && weightField.size() <= 9 ? weightField.toInt() : 0;
    // The limit of nine digits keeps the conversion within an int. "0650" gives 650, while "65.5"
    // or an empty field has become 0 and is refused here. When a date test returned earlier,
    // weight has not been touched.
    if (weight < 1 || weight > 9999)
        return QStringLiteral("Vikten '%1' ligger inte mellan 1 och 9999 kg").arg(weightField);
    return QString();
}

TIndicatorFetch ReadIndicatorWeighings(const QSqlDatabase &herd, const QString &fileName, const QDate &today)
{
    QStringList lines;
    // The file is read in full before the transaction starts, so a missing file throws without the
    // database being involved.
    if (!QFileInfo(fileName).isFile() || !ReadTextFileLines(fileName, lines))
        throw TavoError(QStringLiteral("Hittar inte filen: \n") + fileName);
    TIndicatorFetch fetch;
    RunInSqlTransaction(herd, [&] {
        // The count and the skipped lines start afresh with the body, so they describe only the
        // run that was committed.
        fetch = TIndicatorFetch();
        QSqlQuery weighing(herd), queue(herd);
        // Each animal of the register read once: per identity the row with the highest
        // birth year, as the weighing window's state query gives it.
        struct TWmAnimal {
            QString KdAktiv;
            int KdKoen = 0, IdFaar = 0;
            QVariant IdBonr;
            QDate Birth, Entry;
        };
        QHash<QString, TWmAnimal> animals;
        {
            QSqlQuery all = SelectBound(herd, QStringLiteral("SELECT idfor, idbes, idonr, kdkoen, idfaar, kdaktiv, idbonr,"
                                                             " dafoed, daingang FROM yr_harst"
                                                             " ORDER BY idfor, idbes, idonr, idfaar DESC"));
            const auto dayOf = [](const QVariant &value) {
                return QDate::fromString(value.toString().left(10), Qt::ISODate);
            };
            while (all.next()) {
                // The key joins association, herd and ear number, as in "SE|12345|678". The lookup
                // further down must build it in exactly the same way, with plain numbers and no
                // leading zeros.
                const QString key = all.value(0).toString() + u'|' + QString::number(all.value(1).toLongLong()) + u'|' +
                                    QString::number(all.value(2).toInt());
                // Rows of one identity come with the highest birth year first, so the first one is
                // kept and older animals with the same ear number are passed over.
                if (!animals.contains(key))
                    animals.insert(key, {all.value(5).toString(), all.value(3).toInt(), all.value(4).toInt(),
                                         all.value(6), dayOf(all.value(7)), dayOf(all.value(8))});
            }
        }
        // The "V" rows as the weighing window queues them: one unsent row per animal, day
        // and sending number, numbered on from the journal header's running number, which
        // is written back once at the end.
        const auto [headerRow, sendNo, nextRunningNo] = NextQueueNumbers(herd);
        // NextQueueNumbers gives the next free number, but the loop counts from the last used one.
        // With 51 as next, counting starts at 50, two new queue rows get 51 and 52, and 52 is
        // written back.
        const double firstRunningNo = nextRunningNo - 1;
        double runningNo = firstRunningNo;
        // Only a row that is not queued yet is added.
        PrepareBound(queue, QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR,"
                                           " KDAENDR, IDSANDNR, DAHAND, KDTYP) SELECT ?, ?, ?, ?, ?, ?, 1, ?, ?, 'V'"
                                           " WHERE NOT EXISTS (SELECT 1 FROM yr_sandcdb WHERE DASAND IS NULL AND"
                                           " IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ? AND"
                                           " DAHAND = ? AND IDSANDNR IS ? AND KDTYP = 'V')"));
        // The weight of occasion "0" that day: a row that exists gets the new weight.
        PrepareBound(weighing, QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDBONR,"
                                              " KDURSPR, DAUPPDAT, DAHAND, KDHAND, KDTILLF, VIVAGN)"
                                              " VALUES (?, ?, ?, ?, ?, ?, ' ', ?, ?, 15, '0', ?)"
                                              " ON CONFLICT (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDHAND,"
                                              " KDTILLF) DO UPDATE SET KDURSPR = ' ', DAUPPDAT = excluded.DAUPPDAT,"
                                              " VIVAGN = excluded.VIVAGN"));
        const QString todayText = today.toString(Qt::ISODate);
        // Lines are counted from 1, and blank ones are counted too, so the number in a skip report
        // matches what a text editor shows.
        for (int lineNo = 1; lineNo <= lines.size(); ++lineNo) {
            const QString &line = lines.at(lineNo - 1);
            if (line.trimmed().isEmpty())
                continue;
            const auto skip = [&](const QString &reason) { fetch.Skipped.append({lineNo, reason}); };
            const QString number = GetDelimitedPart(line, QLatin1Char(','), 1).trimmed();
            const QString dateField = GetDelimitedPart(line, QLatin1Char(','), 3).trimmed();
            const QString weightField = GetDelimitedPart(line, QLatin1Char(','), 5).trimmed();
            const QString identity = IsoNumberToSeIdentity(number);
            const QString association = identity.left(2);
            const qlonglong herdNo = wmIdentityPart(identity, 3, 6);
            const int earNo = int(wmIdentityPart(identity, 10, 4));
            if (association != QLatin1String("SE")) {
                skip(QStringLiteral("'%1' är inget svenskt djurnummer").arg(number));
                continue;
            }
            // A misread digit could name another animal of the herd.
            if (number != BuildIsoAnimalNumber(int(herdNo), earNo)) {
                skip(QStringLiteral("Kontrollsiffran i djurnumret %1 stämmer inte").arg(number));
                continue;
            }
            const auto found = animals.constFind(association + u'|' + QString::number(herdNo) + u'|' +
                                                 QString::number(earNo));
            if (found == animals.constEnd()) {
                skip(QStringLiteral("Djuret %1 finns inte i besättningen").arg(identity));
                continue;
            }
            // The same two statuses that IndicatorInFileBytes sends are accepted back. An animal
            // that has left the herd since the list was sent is therefore skipped.
            if (found->KdAktiv != QLatin1String("A") && found->KdAktiv != QLatin1String("T")) {
                skip(QStringLiteral("Djuret %1 finns inte bland de aktiva djuren").arg(identity));
                continue;
            }
            QDate date;
            int weight = 0;
            const QString fault =
                IndicatorValueFault(dateField, weightField, today, found->Birth, found->Entry, date, weight);
            if (!fault.isEmpty()) {
                skip(identity + QStringLiteral(": ") + fault);
                continue;
            }
            // Sex, birth year and IDBONR come from the register, since the file's line is used
            // only for number, date and weight.
            const int kdkoen = found->KdKoen, idfaar = found->IdFaar;
            const QVariant barnNo = found->IdBonr;
            const QString dateText = date.toString(Qt::ISODate);
            // The values follow the INSERT's column order, where birth year comes before sex; the
            // queue key below has them the other way round.
            RunPrepared(weighing, {association, herdNo, earNo, idfaar, kdkoen, barnNo, todayText, dateText, weight});
            const QVariantList key{association, herdNo, earNo, kdkoen, idfaar};
            // The key is bound twice, first for the new row and then for the NOT EXISTS test. The
            // new row takes sending number before date, the test date before sending number. The
            // test uses IS for the sending number, so that a null equals a null, which = would not
            // give.
            RunPrepared(queue, QVariantList{runningNo + 1} + key + QVariantList{sendNo, dateText} + key +
                                   QVariantList{dateText, sendNo});
            // When the row was already queued nothing is inserted, and the number stays free for
            // the next animal, which keeps the series without gaps.
            if (queue.numRowsAffected() > 0)
                ++runningNo;
            // Lines are counted, not rows: two lines for the same animal and day count as 2, and
            // the later weight replaces the earlier.
            ++fetch.Stored;
        }
        // The journal header is left alone when no queue row was added. Otherwise it is updated in
        // the same transaction, so the number and the rows stand or fall together.
        if (runningNo != firstRunningNo)
            SqliteDb::exec(herd, QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = ? WHERE rowid = ?"),
                           {runningNo, headerRow});
    });
    return fetch;
}

} // namespace Flinta
