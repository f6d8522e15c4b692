// Where an animal stands in the barn journal and the animal register, and whether an
// event imported but not yet posted will bring it into the herd. Nothing here writes.
#include "FdmUlmor.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "DataSetSql.h"
#include "KeptQuery.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "YnkBer.h"

#include <QSqlError>

namespace Ulmora {

namespace {

// Written as yyyy-MM-dd, the text sorts in date order, which the DAHAND <= ? conditions below
// depend on. An invalid date becomes an empty text.
QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }

// Cuts the value to its first ten characters, so 2024-03-05T00:00:00 reads as 2024-03-05. A null
// or a text that is no date gives an invalid QDate, so test isValid() where that matters.
QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Compared with KDKATJ of the last journal row. The side alone cannot tell a temporary move from a
// lasting one.
const QString kTempIn = QStringLiteral("T-I");
const QString kTempOut = QStringLiteral("T-U");

} // namespace

// ---- The last journal row ------------------------------------------------------------------

bool TDMU::openLastJournalRow(const QString &country, int herd, int ear)
{
    // Closed first so that open() runs with the new key. The data set stays open afterwards, even
    // when it is empty, and closing it is left to the caller.
    uqyLastYr->close();
    uqyLastYr->setParam(QStringLiteral("IDFOR"), country);
    uqyLastYr->setParam(QStringLiteral("IDBES"), herd);
    uqyLastYr->setParam(QStringLiteral("IDONR"), ear);
    uqyLastYr->open();
    return !uqyLastYr->isEmpty();
}

// Clears row first, so a false answer leaves default values and nothing from an earlier animal.
// With closeAfterwards false the answer comes through uqyLastYr, which stays open; with true it
// comes through a look-up statement and uqyLastYr ends closed.
bool TDMU::lastJournalRow(const QString &country, int herd, int ear, bool closeAfterwards, TLastJournalRow &row)
{
    row = TLastJournalRow();
    if (!closeAfterwards) {
        // Left open for the caller, who reads the row from uqyLastYr.
        if (!openLastJournalRow(country, herd, ear))
            return false;
        row.side = uqyLastYr->value(QStringLiteral("IDSIDA")).toString();
        row.category = uqyLastYr->value(QStringLiteral("KDKATJ")).toString();
        // Kept as a QVariant so that a missing digit stays distinct from 0; LastJournalEntry turns
        // the null into -1.
        row.checkDigit = uqyLastYr->value(QStringLiteral("IDKONTSIFF"));
        row.sex = uqyLastYr->value(QStringLiteral("KDKOEN")).toInt();
        row.birthYear = uqyLastYr->value(QStringLiteral("IDFAAR")).toInt();
        row.date = uqyLastYr->value(QStringLiteral("DAHAND")).toDate();
        return true;
    }
    // The highest IDNRHAND makes a row the last one, not the latest DAHAND. Rows with IDNRVISA 0
    // are passed over, and NULL needs its own test because NULL <> 0 is not true in SQL. The
    // values below are read by position, so the column list and the indexes must change together.
    uqyLastYr->close();
    // uqyLastYr's own selection.
    TLookup q = runCheckLookup(QStringLiteral("SELECT IDSIDA, KDKATJ, IDKONTSIFF, KDKOEN, IDFAAR, DAHAND FROM yr_journal "
                                                 "WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                                 "AND (IDNRVISA IS NULL OR IDNRVISA <> 0) ORDER BY IDNRHAND DESC LIMIT 1"),
                                  {country, herd, ear});
    const bool found = q.next();
    if (found) {
        row.side = q.value(0).toString();
        row.category = q.value(1).toString();
        row.checkDigit = q.value(2);
        row.sex = q.value(3).toInt();
        row.birthYear = q.value(4).toInt();
        row.date = storedDate(q.value(5));
    }
    // Resets the statement once the values are copied out. A kept statement left in the middle of
    // its rows would hold its read of the database open.
    q.finish();
    return found;
}

// Not in the herd: no row, or out ("-") other than temporarily out; for a purchase also
// when the animal stands temporarily in.
bool TDMU::lastRowRule(const QString &country, int herd, int ear, bool closeAfterwards, bool forPurchase)
{
    // With a "-" row, T-U gives false and other categories give true. With a "+" row the answer is
    // true only for T-I and forPurchase. For sides "+" and "-" the purchase form is the exact
    // opposite of inHerdRule; keep the two in step.
    TLastJournalRow row;
    if (!lastJournalRow(country, herd, ear, closeAfterwards, row))
        return true;
    if (row.side == QLatin1String("-"))
        return row.category != kTempOut;
    return forPurchase && row.category == kTempIn;
}

// In the herd: in ("+") other than temporarily in, or out only temporarily.
bool TDMU::inHerdRule(const QString &country, int herd, int ear, bool closeAfterwards)
{
    // An animal without a journal row is not in the herd, so the missing row answers false here
    // and true in lastRowRule.
    TLastJournalRow row;
    if (!lastJournalRow(country, herd, ear, closeAfterwards, row))
        return false;
    // "+" with T-I gives false, and "+" with another category gives true. A row that is not "+"
    // counts only with T-U.
    return row.side == QLatin1String("+") ? row.category != kTempIn : row.category == kTempOut;
}

bool TDMU::NotInHerd(const QString &country, int herd, int ear, bool closeAfterwards)
{
    return lastRowRule(country, herd, ear, closeAfterwards, false);
}

// Gives the same answer as NotInHerd: a "+" row with T-I is false, so an animal already standing
// temporarily in does not count as outside.
bool TDMU::NotInHerdForTempIn(const QString &country, int herd, int ear, bool closeAfterwards)
{
    return lastRowRule(country, herd, ear, closeAfterwards, false);
}

// The purchase form: a "+" row with T-I answers true here, where NotInHerd answers false.
bool TDMU::NotInHerdOrTempIn(const QString &country, int herd, int ear, bool closeAfterwards)
{
    return lastRowRule(country, herd, ear, closeAfterwards, true);
}

bool TDMU::InHerdOrTempOut(const QString &country, int herd, int ear, bool closeAfterwards)
{
    return inHerdRule(country, herd, ear, closeAfterwards);
}

bool TDMU::InHerdForTempOut(const QString &country, int herd, int ear, bool closeAfterwards)
{
    return inHerdRule(country, herd, ear, closeAfterwards);
}

bool TDMU::checkTempCategory(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                             const QString &category, const QString &notText, const QString &beforeText,
                             QString &text, int &sex, int &birthYear)
{
    // The outputs are set before the look-up, so that a missing row leaves sex and birthYear at 0
    // and text at notText. Once a row is found, both numbers are filled even if the category or
    // the date then fails.
    sex = 0;
    birthYear = 0;
    text = notText;
    TLastJournalRow row;
    if (!lastJournalRow(country, herd, ear, closeAfterwards, row))
        return false;
    sex = row.sex;
    birthYear = row.birthYear;
    if (row.category != category)
        return false;
    // The same day passes. With a last row of 2024-05-10, the date 2024-05-09 gives beforeText and
    // 2024-05-10 gives true with an empty text.
    if (row.date > date) {
        text = beforeText;
        return false;
    }
    text.clear();
    return true;
}

bool TDMU::CheckTempIn(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                       QString &text, int &sex, int &birthYear)
{
    return checkTempCategory(country, herd, ear, date, closeAfterwards, kTempIn,
                             QStringLiteral("Djuret ej tillfälligt inne i ferbon"),
                             QStringLiteral("Datum före tillfälligt inne i ferbon"), text, sex, birthYear);
}

// For callers that need only the answer and its text; sex and birth year are dropped.
bool TDMU::IsTempIn(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards, QString &text)
{
    int sex = 0, birthYear = 0;
    return CheckTempIn(country, herd, ear, date, closeAfterwards, text, sex, birthYear);
}

bool TDMU::CheckTempOut(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                        QString &text)
{
    int sex = 0, birthYear = 0;
    return checkTempCategory(country, herd, ear, date, closeAfterwards, kTempOut,
                             QStringLiteral("Djuret ej tillfälligt ute i ferbon"),
                             QStringLiteral("Datum före tillfälligt ute i ferbon"), text, sex, birthYear);
}

void TDMU::LastJournalEntry(const QString &identity, bool closeAfterwards, QString &category, int &checkDigit,
                            int &sex, int &birthYear)
{
    // An empty category and -1 in the numbers mean that the identity could not be split or that
    // the journal has no row. The numbers differ here from checkTempCategory, which uses 0 for a
    // missing row.
    category.clear();
    checkDigit = sex = birthYear = -1;
    QString country;
    int herd = 0, ear = 0;
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return;
    TLastJournalRow row;
    if (lastJournalRow(country, herd, ear, closeAfterwards, row)) {
        category = row.category;
        checkDigit = row.checkDigit.isNull() ? -1 : row.checkDigit.toInt();
        sex = row.sex;
        birthYear = row.birthYear;
    }
}

// ---- The animal register -----------------------------------------------------------------------

void TDMU::HarstState(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards,
                      QString &state, int &sex, int &birthYear)
{
    // An empty state covers both an animal missing from the register and a row without KDAKTIV.
    // Sex and birth year are 0 when there is no row.
    state.clear();
    sex = birthYear = 0;
    // Closed on both paths: the short one must not leave an older animal's row open, and the other
    // one sets new parameters before it opens again.
    uqyIsAktivHarst->close();
    if (closeAfterwards) {
        // Nobody reads the row from uqyIsAktivHarst: its selection through a kept statement.
        TRegisterRow row;
        if (RegisterRow(country, herd, ear, femalesOnly, row)) {
            state = row.state;
            sex = row.sex;
            birthYear = row.birthYear;
        }
        return;
    }
    uqyIsAktivHarst->setParam(QStringLiteral("IDFOR"), country);
    uqyIsAktivHarst->setParam(QStringLiteral("IDBES"), herd);
    uqyIsAktivHarst->setParam(QStringLiteral("IDONR"), ear);
    // KOEN1 and KOEN2 are 2 and 2 for females only, otherwise 1 and 2. RegisterRow sets the same
    // limits with KDKOEN >= ? and KDKOEN <= 2, so a change here belongs there too.
    uqyIsAktivHarst->setParam(QStringLiteral("KOEN1"), femalesOnly ? 2 : 1);
    uqyIsAktivHarst->setParam(QStringLiteral("KOEN2"), 2);
    // Stays open on this row. FindPendingCalf depends on that when it reads IDFOR, IDBES and IDONR
    // from the data set after the call.
    uqyIsAktivHarst->open();
    if (!uqyIsAktivHarst->isEmpty()) {
        state = uqyIsAktivHarst->value(QStringLiteral("KDAKTIV")).toString();
        sex = uqyIsAktivHarst->value(QStringLiteral("KDKOEN")).toInt();
        birthYear = uqyIsAktivHarst->value(QStringLiteral("IDFAAR")).toInt();
    }
}

QString TDMU::HarstActiveCode(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards)
{
    QString state;
    int sex = 0, birthYear = 0;
    HarstState(country, herd, ear, femalesOnly, closeAfterwards, state, sex, birthYear);
    return state;
}

bool TDMU::IsActive(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards)
{
    int sex = 0, birthYear = 0;
    return IsActiveWithKey(country, herd, ear, femalesOnly, closeAfterwards, sex, birthYear);
}

bool TDMU::IsActiveWithKey(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards,
                           int &sex, int &birthYear)
{
    QString state;
    HarstState(country, herd, ear, femalesOnly, closeAfterwards, state, sex, birthYear);
    // Both A and T count as active. Sex and birth year come from the row found whatever its state,
    // so they may be filled when the answer is false.
    return state == QLatin1String("A") || state == QLatin1String("T");
}

// Only KDAKTIV 'U' frees a barn number. A row without a code still holds it, and is tested apart
// because NULL <> 'U' is not true in SQL. Sex is part of the question, so a male and a female may
// carry the same number.
bool TDMU::BarnNoInUse(int barnNumber, int sex)
{
    // uqyIdBOnrHarst's selection, kept prepared: every imported purchase and calf asks it.
    uqyIdBOnrHarst->close();
    TLookup q = runCheckLookup(QStringLiteral("SELECT 1 FROM yr_harst WHERE IDBONR = ? AND KDKOEN = ? "
                                                 "AND (KDAKTIV IS NULL OR KDAKTIV <> 'U') LIMIT 1"),
                                  {barnNumber, sex});
    const bool used = q.next();
    q.finish();
    return used;
}

int TDMU::JournalCheckDigit(const QString &country, int herd, int ear, int sex, int birthYear)
{
    // The index fields come separated by semicolons, and the replace below turns A;B into A, B for
    // ORDER BY. The index must have fields, since the text follows ORDER BY directly; IDNRHAND
    // then settles rows that are equal in them.
    const QString order = m_db.GetIndexFields(QStringLiteral("yr_journal"), QStringLiteral("FULLSTID"));
    // The values follow the question marks, so ear stands before herd here, unlike in most
    // look-ups of this class.
    const QVariant digit = keptValue(
        QStringLiteral("SELECT IDKONTSIFF, 1 FROM yr_journal WHERE IDFOR = ? AND IDONR = ? AND IDBES = ? "
                       "AND KDKOEN = ? AND IDFAAR = ? ORDER BY ")
            + QString(order).replace(QLatin1Char(';'), QLatin1String(", ")) + QStringLiteral(", IDNRHAND LIMIT 1"),
        {country, ear, herd, sex, birthYear});
    // No matching row and a row without a digit both end as -1.
    return digit.isNull() ? -1 : digit.toInt();
}

// Answers with KVKALV only if the cow's last calving, DASENKALVN, fell on the given day. With
// KVKALV 3 and DASENKALVN 2024-02-01, that date gives 3 and other dates give -1. A cow not in the
// register gives -1 as well.
int TDMU::CalvingNoOnDate(const QString &country, int herd, int ear, int birthYear, const QDate &calvingDate)
{
    QSqlQuery cow(herdDb());
    cow.setForwardOnly(true);
    cow.prepare(QStringLiteral("SELECT KVKALV, DASENKALVN FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                               "AND KDKOEN = 2 AND IDFAAR = ? LIMIT 1"));
    for (const QVariant &v : QVariantList{country, herd, ear, birthYear})
        cow.addBindValue(v);
    if (!cow.exec())
        throw DbError(cow.lastError().text());
    if (!cow.next())
        return -1;
    const int calvings = cow.value(0).toInt();
    const QDate last = QDate::fromString(cow.value(1).toString().left(10), Qt::ISODate);
    // A KVKALV of 99 is not returned as a calving number, even when the date agrees.
    return calvings != 99 && last == calvingDate ? calvings : -1;
}

// True means that no such row exists, the reverse of HasServiceOnDay. It asks for one kind code
// and leaves the birth year out. The day is compared as equal text, so isoDate must match the form
// in which DAINSBET is stored.
bool TDMU::NoInsBetOnDay(const QString &country, int herd, int ear, int kindCode, const QDate &date)
{
    // Runs for every imported service: kept prepared rather than opened as a data set.
    TLookup q = runCheckLookup(QStringLiteral("SELECT 1 FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                                 "AND KDINSBET = ? AND DAINSBET = ? LIMIT 1"),
                                  {country, herd, ear, kindCode, isoDate(date)});
    const bool none = !q.next();
    q.finish();
    return none;
}

bool TDMU::CalfHasCalving(int calfNumber)
{
    // Closed before the new parameter is set, and left open after the answer, so uqyKalvning then
    // stands on the calving found.
    uqyKalvning->close();
    uqyKalvning->setParam(QStringLiteral("KalvOnr"), calfNumber);
    uqyKalvning->open();
    return !uqyKalvning->isEmpty();
}

// ---- Pending events of the import tables -------------------------------------------------------------

bool TDMU::scanImport(const QString &table, const QString &condition, const QVariantList &values,
                      const std::function<void(const QSqlQuery &)> &take)
{
    // The rows in the table's DAHAND order; the first that passes is taken.
    const QString order =
        QString(m_db.GetIndexFields(table, QStringLiteral("DAHAND"))).replace(QLatin1Char(';'), QLatin1String(", "));
    // The table and condition go into the SQL as text, so they must be constants of the code; what
    // varies between animals is bound through values, in the order of the question marks.
    QSqlQuery query(herdDb());
    query.setForwardOnly(true);
    // With no DAHAND index fields the ORDER BY is left out, and which of several matching rows
    // comes first is then undetermined.
    query.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + condition
                  + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order) + QStringLiteral(" LIMIT 1"));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw DbError(query.lastError().text());
    if (!query.next())
        return false;
    // Called at most once, while the query stands on the row, so take must copy what it needs.
    // When nothing matches it is not called, and the caller's outputs keep their start values.
    take(query);
    return true;
}

// Tries three sources in turn and stops at the first hit: a calving in um_impkalvn, a row with
// KDHANDTYP 2 in um_impink, then a row with KDHANDTYP 5 in um_imputg backed by the register. Each
// must have KDFELSTAT 3 and a DAHAND no later than date. The outputs are -1 until a source fills
// them.
bool TDMU::FindPendingCalf(const QString &identity, const QString &registerState, const QDate &date, int &sex,
                           int &runningNumber, int &birthYear, int &checkDigit)
{
    sex = runningNumber = birthYear = checkDigit = -1;
    QString country;
    int herd = 0, ear = 0;
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return false;
    auto field = [](const QSqlQuery &q, const char *name) { return q.value(QString::fromLatin1(name)); };
    // The calving is found by the calf's ear number, IDONRKALV, and its own date serves as the
    // birth date, hence the year from DAHAND.
    if (scanImport(QStringLiteral("um_impkalvn"), QStringLiteral("DAHAND <= ? AND IDONRKALV = ? AND KDFELSTAT = 3"),
                   {isoDate(date), ear}, [&](const QSqlQuery &q) {
                       birthYear = QDate::fromString(field(q, "DAHAND").toString().left(10), Qt::ISODate).year();
                       runningNumber = field(q, "IDLOPNRKLV").toInt();
                       sex = field(q, "KDKOENKALV").toInt();
                   })) {
        // The digit is computed here for SE identities only. Herd 1234 and ear 56 are padded to 6
        // and 4 digits and joined as 0012340056.
        if (country == QLatin1String("SE")) {
            try {
                checkDigit = SeIdCheckDigit(PadLeftZeros(QString::number(herd), 6) + PadLeftZeros(QString::number(ear), 4));
            } catch (const std::exception &) {
                // A number that yields no digit does not undo the match: the calf is still
                // reported, with -1 for the digit.
                checkDigit = -1;
            }
        }
        return true;
    }
    if (scanImport(QStringLiteral("um_impink"),
                   QStringLiteral("DAHAND <= ? AND KDHANDTYP = 2 AND IDFODID = ? AND KDFELSTAT = 3"),
                   {isoDate(date), identity}, [&](const QSqlQuery &q) {
                       // Here the birth year comes from DAFOD and not from the event date. Without
                       // a readable DAFOD it becomes 0, the year of an invalid QDate, and not -1.
                       birthYear = QDate::fromString(field(q, "DAFOD").toString().left(10), Qt::ISODate).year();
                       runningNumber = field(q, "IDLOPNR").toInt();
                       sex = field(q, "KDKOEN").toInt();
                       const QVariant digit = field(q, "IDKONTSIFF");
                       checkDigit = digit.isNull() ? -1 : digit.toInt();
                   }))
        return true;
    // The third source needs a T in the caller's state. This spares the two look-ups below for
    // other animals; the register itself is asked again before the answer is given.
    if (registerState == QLatin1String("A") || !registerState.contains(QLatin1Char('T')))
        return false;
    // Held aside so that runningNumber stays -1 if the register does not confirm the animal.
    int pendingNumber = -1;
    if (!scanImport(QStringLiteral("um_imputg"),
                    QStringLiteral("DAHAND <= ? AND KDHANDTYP = 5 AND IDFODID = ? AND KDFELSTAT = 3"),
                    {isoDate(date), identity}, [&](const QSqlQuery &q) { pendingNumber = field(q, "IDLOPNR").toInt(); }))
        return false;
    QString state;
    int harstSex = 0, harstYear = 0;
    // closeAfterwards must be false: the journal look-up below takes its key from the row still
    // open in uqyIsAktivHarst. With true that data set would be closed and the row read elsewhere.
    HarstState(country, herd, ear, false, false, state, harstSex, harstYear);
    bool found = false;
    // The fresh state must be exactly T, a stricter test than the one on registerState above.
    if (state == QLatin1String("T")) {
        birthYear = harstYear;
        sex = harstSex;
        runningNumber = pendingNumber;
        checkDigit = JournalCheckDigit(uqyIsAktivHarst->value(QStringLiteral("IDFOR")).toString(),
                                       uqyIsAktivHarst->value(QStringLiteral("IDBES")).toInt(),
                                       uqyIsAktivHarst->value(QStringLiteral("IDONR")).toInt(), harstSex, harstYear);
        found = true;
    }
    // Ends what the open call above began, whether or not the state was T.
    uqyIsAktivHarst->close();
    return found;
}

bool TDMU::HasPendingCalf(const QString &identity, const QString &registerState, const QDate &date)
{
    int sex = 0, running = 0, year = 0, digit = 0;
    return FindPendingCalf(identity, registerState, date, sex, running, year, digit);
}

bool TDMU::HasPendingTempOut(const QString &identity, const QDate &date)
{
    QString country;
    int herd = 0, ear = 0;
    // Only tests that the identity has a valid form; the parts go unused, as the import row is
    // matched on the whole identity in IDFODID.
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return false;
    // Finding a row is the whole answer, so the callback takes nothing from it.
    return scanImport(QStringLiteral("um_imputg"),
                      QStringLiteral("DAHAND <= ? AND KDHANDTYP = 4 AND IDFODID = ? AND KDFELSTAT = 3"),
                      {isoDate(date), identity}, [](const QSqlQuery &) {});
}

bool TDMU::FindPendingTempIn(const QString &identity, const QDate &date, int &checkDigit, int &sex)
{
    // Both stay -1 unless a row is found. A found row without a digit also gives -1, while one
    // without a sex gives 0.
    checkDigit = sex = -1;
    QString country;
    int herd = 0, ear = 0;
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return false;
    return scanImport(QStringLiteral("um_impink"),
                      QStringLiteral("DAHAND <= ? AND KDHANDTYP = 20 AND IDFODID = ? AND KDFELSTAT = 3"),
                      {isoDate(date), identity}, [&](const QSqlQuery &q) {
                          const QVariant digit = q.value(QStringLiteral("IDKONTSIFF"));
                          checkDigit = digit.isNull() ? -1 : digit.toInt();
                          sex = q.value(QStringLiteral("KDKOEN")).toInt();
                      });
}

bool TDMU::HasPendingTempIn(const QString &identity, const QDate &date)
{
    int digit = 0, sex = 0;
    return FindPendingTempIn(identity, date, digit, sex);
}

} // namespace Ulmora

// ---- Rows the event checks compare with ---------------------------------------------------------------

namespace Ulmora {

namespace {

// -1 marks a missing code, so that a stored 0 keeps its own meaning.
int nullableCode(const QVariant &value) { return value.isNull() ? -1 : value.toInt(); }

} // namespace

// The first column of the first row. No row and a null in that column look alike to the caller.
QVariant TDMU::keptValue(const QString &sql, const QVariantList &values)
{
    TLookup query = runCheckLookup(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void TDMU::keptExec(const QString &sql, const QVariantList &values)
{
    // Enough for a statement without result columns, since TRunStatement::run executes it at once.
    // A SELECT passed here would be bound but never stepped.
    runCheckLookup(sql, values);
}

// While m_lookupRuns is 0, each look-up gets a statement of its own, which goes with the TLookup.
// Otherwise one statement is kept per SQL text, and a second look-up with the same text resets the
// first, so finish reading one before starting the next. Put varying values in the list and not in
// the text, or each would add a kept statement.
TLookup TDMU::runCheckLookup(const QString &sql, const QVariantList &values)
{
    if (m_lookupRuns == 0) {
        auto own = std::make_unique<TRunStatement>(herdDb(), sql);
        own->run(values);
        return TLookup(std::move(own));
    }
    // The first use of a text puts an empty pointer in the map, which is filled below; later uses
    // only reset and bind.
    std::unique_ptr<TRunStatement> &kept = m_checkLookups[sql];
    if (!kept)
        kept = std::make_unique<TRunStatement>(herdDb(), sql);
    kept->run(values);
    return TLookup(*kept);
}

TRunInsert &TDMU::runInsert(const QString &table, const QStringList &columns)
{
    // Outside a run each call drops the kept inserts, including the one handed out before. A
    // returned reference must therefore not be held across another call.
    if (m_lookupRuns == 0)
        m_runInserts.clear();
    // The column list is part of the key, order included: the same columns in another order make
    // another insert.
    std::unique_ptr<TRunInsert> &kept = m_runInserts[{table, columns}];
    if (!kept)
        kept = std::make_unique<TRunInsert>(herdDb(), table, columns);
    return *kept;
}

// ---- Statements of a run -------------------------------------------------------------------------

TRunStatement::TRunStatement(const QSqlDatabase &db, const QString &sql)
    : m_statement(std::make_unique<SqliteStatement>(db, sql))
{
}

// Defined here, where SqliteStatement is a complete type, as the unique_ptr needs in order to
// delete it.
TRunStatement::~TRunStatement() = default;

TRunStatement &TRunStatement::run(const QVariantList &values)
{
    // The reset must come before the binding, because SQLite refuses new values for a statement
    // that is in the middle of its rows.
    m_statement->reset();
    m_statement->bindAll(values);
    // No result columns means a statement that only changes data; it runs now, as there is nothing
    // to fetch. A SELECT waits for next(), which steps to its first row.
    if (m_statement->columnCount() == 0)
        m_statement->execute();
    return *this;
}

bool TRunStatement::next() { return m_statement->step(); }

// Read without a column type, so the callers convert the value themselves, as lastJournalRow does
// with storedDate for DAHAND.
QVariant TRunStatement::value(int column) const { return m_statement->value(column, FieldType::Unknown); }

// Gives up the rows but keeps the statement prepared for the next run().
void TRunStatement::finish() { m_statement->reset(); }

namespace {

// Columns A and B of table t give INSERT INTO t (A, B) VALUES (?, ?). The names go in unquoted.
QString insertSql(const QString &table, const QStringList &columns)
{
    QString marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks + u')';
}

} // namespace

TRunInsert::TRunInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_statement(db, insertSql(table, columns))
{
    // The declared types of the columns, as a data set of the table reads them.
    const SqliteStatement probe(db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                        + QStringLiteral(" FROM ") + table);
    // The probe is only prepared, not stepped, so no row is read. Its columns stand in the order
    // of the list, so m_types[c] belongs to the value at position c.
    for (int c = 0; c < probe.columnCount(); ++c)
        m_types.push_back(FieldTypeFromDeclared(probe.declaredType(c)));
}

// The values must match the constructor's columns in number and order. Each is converted to the
// declared type of its column before it is bound.
void TRunInsert::run(const QVariantList &values)
{
    SqliteStatement &insert = m_statement.statement();
    insert.reset();
    // SQLite counts parameters from 1 while the values and types count from 0, hence the + 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        insert.bind(int(i) + 1, DataSet::convertValue(type(int(i)), values[i]));
    insert.execute();
}

bool TDMU::RegisterRow(const QString &country, int herd, int ear, bool femalesOnly, TRegisterRow &row)
{
    // The same row as HarstState: the newest birth year of the animal (females, or either sex).
    // The animal's few rows are compared here: an IN list or a sort would have SQLite make
    // a temporary table for every look-up.
    row = TRegisterRow();
    // A lower limit of 2 leaves the females, 1 takes both sexes. A row without KDKOEN fails both
    // comparisons and is left out.
    TLookup q = runCheckLookup(QStringLiteral("SELECT KDAKTIV, KDKOEN, IDFAAR, DAFOED, KDRASD1, KDRASD2 FROM yr_harst "
                                                 "WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN >= ? "
                                                 "AND KDKOEN <= 2"),
                                  {country, herd, ear, femalesOnly ? 2 : 1});
    bool found = false;
    QVariant newest;
    // Years 2019, NULL, 2021 in that order: 2019 is taken, NULL is skipped, 2021 replaces it. A
    // NULL that comes first gives way to a known year after it. Of two equal years the first row
    // read stays, so the whole row belongs to one animal record.
    while (q.next()) {
        const QVariant year = q.value(2);
        // Unknown birth years come last, as in a descending order.
        if (found && (year.isNull() || (!newest.isNull() && year.toInt() <= newest.toInt())))
            continue;
        found = true;
        newest = year;
        row.state = q.value(0).toString();
        row.sex = q.value(1).toInt();
        // An unknown year ends as 0, which is also what HarstState then passes on.
        row.birthYear = year.toInt();
        row.birthDate = storedDate(q.value(3));
        row.breed1 = nullableCode(q.value(4));
        row.breed2 = nullableCode(q.value(5));
    }
    q.finish();
    return found;
}

// Matches the animal with its birth year and accepts every KDINSBET, where NoInsBetOnDay asks for
// one kind.
bool TDMU::HasServiceOnDay(const QString &country, int herd, int ear, int birthYear, const QDate &date)
{
    TLookup q = runCheckLookup(
                            QStringLiteral("SELECT 1 FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                           "AND IDFAAR = ? AND DAINSBET = ? LIMIT 1"),
                            {country, herd, ear, birthYear, isoDate(date)});
    const bool found = q.next();
    q.finish();
    return found;
}

// Takes the row with the latest DAINSBET among those with KDINSBET 3. True says that such a row
// exists, not that both days are known: without DASDATBP, lastDay is invalid.
bool TDMU::LastCoveringPeriod(const QString &country, int herd, int ear, int birthYear, QDate &firstDay,
                              QDate &lastDay)
{
    firstDay = lastDay = QDate();
    TLookup q = runCheckLookup(
                            QStringLiteral("SELECT DAINSBET, DASDATBP FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? "
                                           "AND IDONR = ? AND IDFAAR = ? AND KDINSBET = 3 "
                                           "ORDER BY DAINSBET DESC LIMIT 1"),
                            {country, herd, ear, birthYear});
    if (!q.next()) {
        q.finish();
        return false;
    }
    // Both days are copied before finish(), which gives up the row.
    firstDay = storedDate(q.value(0));
    lastDay = storedDate(q.value(1));
    q.finish();
    return true;
}

// Sex and birth year are part of the key, so a row for the same numbers with another birth year
// does not count.
bool TDMU::HasDryOffOnDay(const QString &country, int herd, int ear, int sex, int birthYear, const QDate &date)
{
    TLookup q = runCheckLookup(
                            QStringLiteral("SELECT 1 FROM yr_sin WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                           "AND KDKOEN = ? AND IDFAAR = ? AND DAHAND = ? LIMIT 1"),
                            {country, herd, ear, sex, birthYear, isoDate(date)});
    const bool found = q.next();
    q.finish();
    return found;
}

} // namespace Ulmora
