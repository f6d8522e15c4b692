/*
 * Compares what a registration has just written with the record it came from.
 * UpplaggKontrollFailure reads the rows and returns the first failed step without showing
 * anything; UpplaggKontroll turns that step into a message, the flag and the exception. The
 * journal row is read first, because its kdid decides whether a birth needs a register row and a
 * calving row. The connection must be the one that holds the open transaction, since another would
 * not see the uncommitted rows.
 */
#include "UpplaggKontroll.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegState.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// A stored value as the text it stands for: whole numbers without decimals.
QString controlStoredText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        // A whole number held as a double, such as 12345.0, becomes 12345 and can then equal a
        // typed 012345 once the zeros are off.
        if (d == double(qRound64(d))) return QString::number(qRound64(d));
    }
    return value.toString();
}

// Trimmed and without leading zeros: 012345 and 12345 are the same herd.
QString controlIdPart(const QString &text) { return TrimLeadingZeros(TrimSpaces(text)); }
bool controlSameIdPart(const QVariant &stored, const QString &record)
{
    return controlIdPart(controlStoredText(stored)) == controlIdPart(record);
}

// A typed number as the number a key search would seek; the text itself when it is none.
QVariant controlKeyNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Text that is no number goes into the search as text; the 0 that toLongLong gives for it
    // could match a real row.
    return ok ? QVariant(n) : QVariant(text);
}

QString controlKeyDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    return IsDateText(trimmed) ? TextToDate(trimmed).toString(Qt::ISODate) : trimmed;
}

// Runs a statement with its values bound in the order of the question marks. The query comes back
// standing before its first row, so the caller must call next() before reading a value.
QSqlQuery controlQuery(const QSqlDatabase &herd, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(herd);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (const QVariant &value : values) query.addBindValue(value);
    if (!query.exec()) throw DbError(query.lastError().text());
    return query;
}

bool controlQueueRowExists(const QSqlDatabase &herd, const QString &idFor, const QString &idBes, const QString &idOnr,
                    int sex, const QString &idFaar, const QString &date, const QString &kind)
{
    QSqlQuery query = controlQuery(herd,
                          QStringLiteral("SELECT 1 FROM yr_sandcdb WHERE idfor = ? AND idbes = ? AND idonr = ? AND "
                                         "kdkoen = ? AND idfaar = ? AND dahand = ? AND kdtyp = ? LIMIT 1"),
                          {idFor, controlKeyNumber(idBes), controlKeyNumber(idOnr), sex, controlKeyNumber(idFaar), controlKeyDate(date), kind});
    return query.next();
}

} // namespace

std::optional<TRegStep> UpplaggKontrollFailure(const QSqlDatabase &herd, const QString &katJCode,
                                               const TFlintaObject &record, int journalNo, int sideNo,
                                               const QString &dateText, const QString &mode)
{
    QSqlQuery journal = controlQuery(herd,
                            QStringLiteral("SELECT kdkatj, idnrsida, idfor, idbes, idonr, kdkoen, idfaar, kdid "
                                           "FROM yr_journal WHERE idnrhand = ?"),
                            {journalNo});
    if (!journal.next()) return TRegStep::Upplagg020;
    const qint64 storedSideNo = qRound64(journal.value(1).toDouble());
    // A side number of 0 fails even when both sides agree on it, and a null sex fails because
    // toInt would read it as 0. The herd and animal numbers are compared without blanks and
    // leading zeros, so formatting alone makes no difference.
    const bool same = journal.value(0).toString().trimmed() == katJCode.trimmed() && storedSideNo == sideNo
        && storedSideNo != 0 && controlSameIdPart(journal.value(2), record.IdFor)
        && controlSameIdPart(journal.value(3), record.IdBes) && controlSameIdPart(journal.value(4), record.IdOnr)
        && !journal.value(5).isNull() && journal.value(5).toInt() == record.Sex
        && TrimSpaces(controlStoredText(journal.value(6))) == controlIdPart(record.IdFaar);
    if (!same) return TRegStep::Upplagg010;
    const int kdId = journal.value(7).toInt();

    const TJournalCategory *category = JournalCategoryOf(katJCode);
    const QString kind = category ? category->queueKind() : QString();
    const QString code = katJCode.trimmed();
    const bool birth = code == QStringLiteral("FÖD");
    // The queue is looked up when mode is "N" and the category has a queue kind; a code without a
    // category gets an empty kind and skips this. A birth is sought under the mother's identity
    // with sex 2, not under the calf's.
    if (mode == QLatin1String("N") && !kind.isEmpty()) {
        if (!birth) {
            if (!controlQueueRowExists(herd, record.IdFor, record.IdBes, record.IdOnr, record.Sex, record.IdFaar, dateText,
                                kind))
                return TRegStep::Upplagg040;
        } else if (!controlQueueRowExists(herd, record.MotherIdFor, record.MotherIdBes, record.MotherIdOnr, 2,
                                   record.MotherIdFaar, dateText, kind)) {
            return TRegStep::Upplagg030;
        }
    }

    // These entries need the animal in the register. A birth whose stored kdid is not 0 skips this
    // and the calving check below.
    if (code == QLatin1String("INK") || code == QLatin1String("IB") || (birth && kdId == 0)) {
        QSqlQuery animal = controlQuery(herd,
                               QStringLiteral("SELECT 1 FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? AND "
                                              "kdkoen = ? AND idfaar = ? LIMIT 1"),
                               {record.IdFor, controlKeyNumber(record.IdBes), controlKeyNumber(record.IdOnr), record.Sex,
                                controlKeyNumber(record.IdFaar)});
        if (!animal.next()) return TRegStep::Upplagg050;
    }

    if (birth && kdId == 0) {
        // The mother's calvings of the day, in the order of the index INDDA; the calf must
        // be among them with its ear number and sex.
        QSqlQuery calves = controlQuery(herd,
                               QStringLiteral("SELECT idbesm, idonrm, idkoera, kdkoen FROM yr_kalvning WHERE idform = ? "
                                              "AND idfaarm = ? AND dakalvn = ? ORDER BY idbesm, idonrm"),
                               {record.MotherIdFor, controlKeyNumber(record.MotherIdFaar), controlKeyDate(dateText)});
        bool found = false;
        while (!found && calves.next()) {
            // The mother's herd and number are compared here and not in the statement, so that
            // leading zeros do not matter. Several calves of one day are told apart by ear number
            // and sex, and the loop ends at the first match.
            found = controlSameIdPart(calves.value(0), record.MotherIdBes)
                && controlSameIdPart(calves.value(1), record.MotherIdOnr)
                && controlSameIdPart(calves.value(2), record.IdOnr) && !calves.value(3).isNull()
                && calves.value(3).toInt() == record.Sex;
        }
        if (!found) return TRegStep::Upplagg070;
    }
    return std::nullopt;
}

void UpplaggKontroll(const QSqlDatabase &herd, TRegState &state, const TFlintaObject &record, int journalNo,
                     int sideNo, const QString &dateText, const QString &mode)
{
    const std::optional<TRegStep> failure =
        UpplaggKontrollFailure(herd, state.KatJCode, record, journalNo, sideNo, dateText, mode);
    if (!failure) return;
    ShowMessageBox(ProgramLageMessage(*failure), mtError, mbOK);
    // The flag goes off before the throw, since nothing after the throw runs here; without a
    // failure the state is left untouched.
    state.AllOK = false;
    throw TRegistrationAbort();
}

} // namespace Ferbo
