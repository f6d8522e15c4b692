/*
 * Takes one registration out of a herd's journal together with what hangs on it: queued rows,
 * weighings, calving rows, group memberships and the animal's register row. Remove runs a
 * RemovalRun inside one transaction and turns whatever it throws into a result. The run chooses a
 * path from the registration's category, and that path first loads the animal key and event date
 * that the later steps share. The journal row is marked as removed, not deleted, once the path is
 * through, and the register is rewritten after that. This order matters, because the counting
 * queries rely on the registration still being unmarked and the rewrite relies on it being marked.
 */
#include "RegistrationRemoval.h"

#include "DataSetRoutines.h"
#include "Errors.h"
#include "SqlRoutines.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// The position in this table is the category number, and kCategoryTexts follows the same order.
// The rc constants must agree with it, as run compares them with the number that RemovalCategoryOf
// returns.
const char *const kCategoryCodes[] = {"INK", "UTG", "T-U", "RET", "FÖD", "IB", "T-I", "RTI"};
const char *const kCategoryTexts[] = {"Inköp",  "Utgång",          "Tillfälligt ute",  "Åter från tillfälligt ute",
                                      "Född",   "Ingående balans", "Tillfälligt inne", "Åter från tillfälligt inne"};

// A step that could not find the row it needs.
struct RemovalStepMissing {
    QString code;
};
// A check that refuses the removal.
struct RemovalRefusal {
    QString message;
    // Passed on as the result's BoxKind: 2 for refusals of a departure, 1 for those of the other
    // categories.
    int boxKind;
};

// Rows not removed: every reader treats IDNRVISA 0 as removed.
const QString kNotRemoved = QStringLiteral("(IDNRVISA IS NULL OR IDNRVISA <> 0)");
// SQLite's IS also matches NULL with NULL, where = would not, so an animal without a birth year is
// still found. The five placeholders must stay in the order of RemovalAnimal::key().
const QString kSameAnimal =
    QStringLiteral("IDFOR IS ? AND IDBES IS ? AND IDONR IS ? AND KDKOEN IS ? AND IDFAAR IS ?");

// The five values that together identify an animal in the journal, register, weighing and queue
// tables.
struct RemovalAnimal {
    QVariant idFor, idBes, idOnr, kdKoen, idFaar;
    QVariantList key() const { return {idFor, idBes, idOnr, kdKoen, idFaar}; }
};

// A number kept as text (the cow's herd and number in yr_kalvning) as a number.
QVariant numberOf(const QVariant &value)
{
    // Text such as " 123 " becomes 123, null stays null, and text that is no number is returned
    // unchanged, so the lookup simply compares it as it is.
    if (value.isNull()) return {};
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(number) : value;
}

// Binds the values by position, so they must be listed in the order of the placeholders. The
// returned query stands before its first row, and the caller has to call next() before reading.
// Errors in preparing and in running both become a DbError.
QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
    if (!query.exec()) throw DbError(query.lastError().text());
    return query;
}

// The state of a single removal; create a new one for each registration. It keeps a reference to
// isAbortion, so the function passed in must outlive the run, as the member of
// TRegistrationRemoval does.
class RemovalRun {
public:
    RemovalRun(const QSqlDatabase &herd, const std::function<bool(int)> &isAbortion, QDate today, double journalNo)
        : db(herd), isAbortion(isAbortion), today(today), journalNo(journalNo)
    {
    }

    void run()
    {
        // The category is read without a step code: a missing row is reported by the
        // category's own first step.
        QSqlQuery head = runQuery(db, QStringLiteral("SELECT KDKATJ FROM yr_journal WHERE IDNRHAND = ?"), {journalNo});
        // A missing row and an unknown category both give -1 and end in the default branch with
        // Borttag-009.
        const int category = head.next() ? RemovalCategoryOf(head.value(0).toString()) : -1;
        switch (category) {
        case rcINK:
        case rcIB: purchase(category); break;
        case rcUTG: departure(); break;
        case rcTU: temporary(QStringLiteral("Borttag-060"), QStringLiteral("Borttag-070"), QStringLiteral("Borttag-080"), QStringLiteral("UT")); break;
        case rcRET: temporary(QStringLiteral("Borttag-090"), QStringLiteral("Borttag-100"), QStringLiteral("Borttag-110"), QStringLiteral("IN")); break;
        case rcFOD: birth(); break;
        case rcTI:
        case rcRTI: temporarilyIn(category); break;
        default: throw RemovalStepMissing{QStringLiteral("Borttag-009")};
        }
        // The common end.
        if (category == rcINK || category == rcFOD || category == rcIB) {
            if (!RemoveFromGroups(db, animal.idFor.toString(), animal.idBes.toInt(), animal.idOnr.toInt(),
                                  animal.idFaar.toInt(), animal.kdKoen.toInt(), grAllGroups))
                throw DbError(QStringLiteral("Djuret kunde inte tas bort ur sina grupper."));
        }
        SqliteDb::exec(db, QStringLiteral("UPDATE yr_journal SET IDNRVISA = 0, DAANDR = ? WHERE IDNRHAND = ?"),
                       {today.toString(Qt::ISODate), journalNo});
        // T-I and RTI come after IB in the category order and are left out: their path does not
        // touch the animal's register row.
        if (category <= rcIB) rewriteRegister();
    }

private:
    // Reads the registration's row; the step code names the step when it is missing.
    void findJournal(const QString &code)
    {
        QSqlQuery q = runQuery(db,
                               QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, KDID, IDBONR "
                                              "FROM yr_journal WHERE IDNRHAND = ?"),
                               {journalNo});
        if (!q.next()) throw RemovalStepMissing{code};
        // The key, date, stillborn flag and barn number are replaced on every call. Each path
        // calls this before anything else, since the other methods read these members.
        animal = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        eventDate = q.value(5);
        stillborn = q.value(6).toInt() == 1;
        barnNo = q.value(7);
    }

    void latestCheck(int category)
    {
        // Only the animal's newest registration that is not removed may go. With 10 and 12 in the
        // journal, 10 is refused until 12 has been removed. A registration that is already removed
        // is not counted by the query, so removing it again is refused too.
        const QVariant latest = SqliteDb::selectValue(
            db, QStringLiteral("SELECT MAX(IDNRHAND) FROM yr_journal WHERE ") + kNotRemoved + QStringLiteral(" AND ") + kSameAnimal,
            animal.key());
        if (latest.isNull() || latest.toDouble() != journalNo)
            throw RemovalRefusal{QStringLiteral("Kan inte ta bort denna registrering eftersom det finns\r"
                                                "andra registreringar för detta djur som gjorts efter\r"
                                                "denna registrering. Ta bort dessa först!"),
                                 category == rcUTG ? 2 : 1};
    }

    bool registerRowExists(const RemovalAnimal &a)
    {
        return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE ") + kSameAnimal, a.key())
                   .toInt()
            > 0;
    }

    // At most one registration of the animal is not removed.
    bool sokAntper()
    {
        // The registration being removed still counts here, because run marks it only after the
        // path has finished. A count of 1 therefore means that nothing else is left for the animal
        // and its register row can go.
        return SqliteDb::selectValue(db,
                                     QStringLiteral("SELECT COUNT(*) FROM yr_journal WHERE ") + kSameAnimal
                                         + QStringLiteral(" AND ") + kNotRemoved,
                                     animal.key())
                   .toInt()
            <= 1;
    }

    // Withdraws the first queued row of the kind for the animal and date: an unsent row is
    // deleted, a sent one marked withdrawn. withJournal ties the lookup to this
    // registration (the name row is looked up without it).
    void withdraw(const RemovalAnimal &a, const QVariant &date, const QString &kind, bool withJournal = true)
    {
        // Rows already marked withdrawn are passed over, and a null KDBORT counts as not
        // withdrawn. The values must follow the placeholders: five for the animal, then date and
        // kind, then the journal number if it is used.
        QString where = kSameAnimal + QStringLiteral(" AND DAHAND IS ? AND KDTYP = ? AND COALESCE(KDBORT, 0) = 0");
        QVariantList values = a.key();
        values << date << kind;
        if (withJournal) {
            where += QStringLiteral(" AND IDJOURNAL = ?");
            values << journalNo;
        }
        // An unsent row is looked for first and ends the search. Only when there is none does a
        // sent row get its mark, so one call changes at most one row; finding neither is no error.
        const QVariant unsent = SqliteDb::selectValue(
            db, QStringLiteral("SELECT ID FROM yr_sandcdb WHERE DASAND IS NULL AND ") + where + QStringLiteral(" ORDER BY ID LIMIT 1"),
            values);
        if (!unsent.isNull()) {
            SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_sandcdb WHERE ID = ?"), {unsent});
            return;
        }
        const QVariant sent = SqliteDb::selectValue(
            db, QStringLiteral("SELECT ID FROM yr_sandcdb WHERE ") + where + QStringLiteral(" ORDER BY ID LIMIT 1"), values);
        if (!sent.isNull()) SqliteDb::exec(db, QStringLiteral("UPDATE yr_sandcdb SET KDBORT = 1 WHERE ID = ?"), {sent});
    }

    // The weighing of a purchase, opening balance or departure on the event date, with
    // the weight row queued with it.
    void deleteEventWeighing()
    {
        QVariantList values = animal.key();
        values << eventDate;
        SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_vagning WHERE ") + kSameAnimal
                               + QStringLiteral(" AND DAHAND IS ? AND KDTILLF = '8'"),
                       values);
        withdraw(animal, eventDate, QStringLiteral("V"));
    }

    void purchase(int category)
    {
        findJournal(QStringLiteral("Borttag-009"));
        findJournal(QStringLiteral("Borttag-010"));
        latestCheck(category);
        findJournal(QStringLiteral("Borttag-020"));
        deleteEventWeighing();
        const bool registered = registerRowExists(animal); // a missing row is no error here
        withdraw(animal, eventDate, category == rcINK ? QStringLiteral("IN") : QStringLiteral("IB"));
        withdraw(animal, eventDate, QStringLiteral("NA"), false);
        // If other registrations remain, the register row stays and rewriteRegister later brings
        // it in line with them.
        if (registered && sokAntper())
            SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_harst WHERE ") + kSameAnimal, animal.key());
    }

    void departure()
    {
        findJournal(QStringLiteral("Borttag-030"));
        latestCheck(rcUTG);
        // Without its departure the animal becomes active again, so its barn number must not be
        // held by an active animal of the same sex. The departed animal normally has KDAKTIV 'U'
        // itself and is not counted. A null barn number matches nothing and passes the check.
        const int holders = SqliteDb::selectValue(db,
                                                  QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE kdaktiv <> 'U' "
                                                                 "AND idbonr = ? AND kdkoen = ?"),
                                                  {barnNo, animal.kdKoen})
                                .toInt();
        if (holders > 0)
            throw RemovalRefusal{QStringLiteral("Aktivt djur med samma kön och löpnummer finns. Ändra först löpnummer\r"
                                                "på aktuellt djur i Flinta (Register-Registrera-Övriga uppgifter)."),
                                 2};
        findJournal(QStringLiteral("Borttag-040"));
        deleteEventWeighing();
        if (!registerRowExists(animal)) throw RemovalStepMissing{QStringLiteral("Borttag-050")};
        withdraw(animal, eventDate, QStringLiteral("UT"));
    }

    // Serves both T-U and RET; the first step code also tells which of them it is. The codes are
    // used in the order they are checked: first read, second read, register row.
    void temporary(const QString &first, const QString &again, const QString &registerCode, const QString &kind)
    {
        findJournal(first);
        latestCheck(first == QLatin1String("Borttag-060") ? rcTU : rcRET);
        findJournal(again);
        if (!registerRowExists(animal)) throw RemovalStepMissing{registerCode};
        withdraw(animal, eventDate, kind);
    }

    void temporarilyIn(int category)
    {
        findJournal(QStringLiteral("Borttag-010"));
        latestCheck(category);
        findJournal(QStringLiteral("Borttag-020"));
        // The queued row of the move itself goes with the registration.
        withdraw(animal, eventDate, category == rcTI ? QStringLiteral("IN") : QStringLiteral("UT"));
    }

    void birth()
    {
        findJournal(QStringLiteral("Borttag-009"));
        findJournal(QStringLiteral("Borttag-120"));
        latestCheck(rcFOD);
        findJournal(QStringLiteral("Borttag-130"));

        // The birth weights, whatever their date, and the weight rows queued with them.
        QVariantList weighingDates{eventDate};
        // The dates must be collected before the DELETE below, which removes the rows they come
        // from. The event date is in the list from the start, so its weight row is withdrawn even
        // when no birth weight is stored.
        QSqlQuery dates = runQuery(db,
                                   QStringLiteral("SELECT DISTINCT DAHAND FROM yr_vagning WHERE ") + kSameAnimal
                                       + QStringLiteral(" AND KDTILLF = 'F'"),
                                   animal.key());
        while (dates.next())
            if (!weighingDates.contains(dates.value(0))) weighingDates << dates.value(0);
        SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_vagning WHERE ") + kSameAnimal + QStringLiteral(" AND KDTILLF = 'F'"),
                       animal.key());
        for (const QVariant &date : weighingDates) withdraw(animal, date, QStringLiteral("V"));

        // Of several calves with the same number, the one born on the event date.
        QSqlQuery calving = runQuery(db,
                                     QStringLiteral("SELECT rowid, IDFORM, IDBESM, IDONRM, IDFAARM, IDKALVNR, KDFLOSS "
                                                    "FROM yr_kalvning WHERE KDID = ? AND IDKOERA IS ? AND KDKOEN IS ? "
                                                    "ORDER BY (DAKALVN IS ?) DESC, rowid LIMIT 1"),
                                     {stillborn ? 1 : 0, animal.idOnr, animal.kdKoen, eventDate});
        if (!calving.next()) throw RemovalStepMissing{QStringLiteral("Borttag-140")};
        // The cow's key is built from the calving row, with sex fixed at 2, so that it can be used
        // in the same lookups as the calf's.
        const RemovalAnimal cow{calving.value(1), numberOf(calving.value(2)), numberOf(calving.value(3)), 2,
                                calving.value(4)};
        const int calfNo = calving.value(5).toInt();
        const QVariant floss = calving.value(6);
        const QVariant calvingRow = calving.value(0);
        // The values have been copied by now; the read is closed before rows of the same table are
        // deleted.
        calving.finish();

        withdraw(cow, eventDate, QStringLiteral("KA"));
        withdraw(animal, eventDate, QStringLiteral("NA"), false);
        SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_kalvning WHERE rowid = ?"), {calvingRow});
        // Only the first calf of a calving counts towards the cow's number of calvings. Removing
        // calf 2 of a pair of twins leaves her count as it is, and a missing calf number is
        // treated as a first calf.
        const bool laterCalf = calfNo > 1;

        bool cowFound = false;
        // The cow must be in the register if the calf was stillborn, or if a live calf's register
        // row is deleted here. If a live calf has other registrations left, its row stays and the
        // cow is not touched.
        if (stillborn) {
            if (!registerRowExists(cow)) throw RemovalStepMissing{QStringLiteral("Borttag-170")};
            cowFound = true;
        } else {
            if (!registerRowExists(animal)) throw RemovalStepMissing{QStringLiteral("Borttag-150")};
            if (sokAntper()) {
                SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_harst WHERE ") + kSameAnimal, animal.key());
                if (!registerRowExists(cow)) throw RemovalStepMissing{QStringLiteral("Borttag-160")};
                cowFound = true;
            }
        }
        // With no KDFLOSS value or no isAbortion function, the calving counts as an ordinary one.
        // An abortion leaves the cow's count and last calving date alone.
        const bool abortion = !floss.isNull() && isAbortion && isAbortion(floss.toInt());
        if (cowFound && !laterCalf && !abortion) {
            // A count kept as unknown (99) stays; a count never goes below zero.
            SqliteDb::exec(db,
                           QStringLiteral("UPDATE yr_harst SET KVKALV = CASE WHEN KVKALV = 99 THEN 99 "
                                          "WHEN KVKALV > 0 THEN KVKALV - 1 ELSE KVKALV END, DASENKALVN = NULL WHERE ")
                               + kSameAnimal,
                           cow.key());
        }
        SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_fostmode WHERE ") + kSameAnimal, animal.key());
    }

    // The animal's state from its remaining registrations, newest first.
    void rewriteRegister()
    {
        QSqlQuery rows = runQuery(db,
                                  QStringLiteral("SELECT KDKATJ, DAHAND, KDUTGH, KDUTGB1, KDUTGB2 FROM yr_journal WHERE ")
                                      + kSameAnimal + QStringLiteral(" AND ") + kNotRemoved
                                      + QStringLiteral(" ORDER BY IDNRHAND DESC"),
                                  animal.key());
        bool any = false, returnSeen = false;
        QString letter;
        QVariant entry, departure, causes[3];
        while (rows.next()) {
            const QString kind = rows.value(0).toString();
            const QVariant date = rows.value(1);
            const bool dated = !date.isNull() && !date.toString().isEmpty();
            // The newest remaining registration alone decides the letter: U after UTG, T after T-U
            // and A after anything else.
            if (!any) {
                letter = kind == QLatin1String("UTG") ? QStringLiteral("U")
                    : kind == QLatin1String("T-U")    ? QStringLiteral("T")
                                                      : QStringLiteral("A");
                any = true;
            }
            // Rows come newest first, so this means that a return later than the rows still to
            // come has been seen. A T-U below it is over and gives no departure date.
            if (kind == QLatin1String("RET")) returnSeen = true;
            if (entry.isNull() && dated
                && (kind == QLatin1String("IB") || kind == QLatin1String("INK") || kind == QString::fromUtf8("FÖD")))
                entry = date;
            // The search stops at the first departure date found. A UTG without a date still
            // supplies its causes, and the search goes on to older rows.
            if (departure.isNull()) {
                if (kind == QLatin1String("UTG")) {
                    if (dated) departure = date;
                    for (int i = 0; i < 3; ++i)
                        if (!rows.value(2 + i).isNull()) causes[i] = rows.value(2 + i);
                } else if (kind == QLatin1String("T-U") && dated && !returnSeen) {
                    departure = date;
                }
            }
        }
        rows.finish();
        // With no registrations left there is nothing to derive a state from, and the register is
        // not updated.
        if (!any) return;
        QVariantList values{entry, departure, causes[0], causes[1], causes[2], letter};
        values << animal.key();
        SqliteDb::exec(db,
                       QStringLiteral("UPDATE yr_harst SET DAINGANG = ?, DAUTGANG = ?, KDUTGH = ?, KDUTGB1 = ?, "
                                      "KDUTGB2 = ?, KDAKTIV = ? WHERE ")
                           + kSameAnimal,
                       values);
    }

    QSqlDatabase db;
    const std::function<bool(int)> &isAbortion;
    QDate today;
    double journalNo;
    RemovalAnimal animal;
    // Kept exactly as read from the journal, so that the DAHAND IS ? comparisons are made against
    // the same stored value.
    QVariant eventDate, barnNo;
    bool stillborn = false;
};

} // namespace

int RemovalCategoryOf(const QString &kdKatj)
{
    // Spaces around the code are ignored but upper and lower case matter. The table is read as
    // UTF-8 because of the Ö in FÖD.
    for (int i = 0; i < 8; ++i)
        if (kdKatj.trimmed() == QString::fromUtf8(kCategoryCodes[i])) return i;
    return -1;
}

QString RemovalCategoryText(int category)
{
    // Accepts the -1 that RemovalCategoryOf gives for an unknown code and returns an empty text
    // for it.
    return category >= 0 && category < 8 ? QString::fromUtf8(kCategoryTexts[category]) : QString();
}

QString RemovalStepMessage(const QString &stepCode)
{
    return QStringLiteral("Fel har uppstått vid uppdatering. Programläge \"") + stepCode
        + QStringLiteral("\". Kontakta Kundsupport och försök beskriva så noga som möjligt det du gjorde omedelbart "
                         "innan felet uppstod!");
}

QString RemovalBusyMessage()
{
    return QStringLiteral("Registreringen kan inte tas bort nu: en annan ändring i besättningens databas är inte "
                          "avslutad. Ingenting har tagits bort.\r\rStäng programmet och försök igen.");
}

QString RemovalFailedMessage()
{
    return QStringLiteral("Fel har uppstått vid borttag. Stäng programmet. Gör omstart av datorn och försök igen. "
                          "Om felet kvarstår kontakta Kundsupport!");
}

TRegistrationRemoval::TRegistrationRemoval(const QSqlDatabase &herd, std::function<bool(int)> isAbortion, QDate today)
    : m_herd(herd), m_isAbortion(std::move(isAbortion)), m_today(today)
{
}

TRemovalResult TRegistrationRemoval::Remove(double journalNo)
{
    TRemovalResult result;
    // Checked before anything is read or written: the removal needs a transaction of its own and
    // must not become part of a change that someone else has open.
    if (SqliteDb::inTransaction(m_herd)) {
        result.Outcome = TRemovalOutcome::Refused;
        result.Message = RemovalBusyMessage();
        return result;
    }
    try {
        RunInSqlTransaction(m_herd, [&] {
            RemovalRun run(m_herd, m_isAbortion, m_today, journalNo);
            run.run();
        });
        result.Outcome = TRemovalOutcome::Removed;
    } catch (const RemovalRefusal &refusal) {
        result.Outcome = TRemovalOutcome::Refused;
        result.Message = refusal.message;
        result.BoxKind = refusal.boxKind;
    } catch (const RemovalStepMissing &missing) {
        result.Outcome = TRemovalOutcome::Failed;
        result.StepCode = missing.code;
        result.Message = RemovalStepMessage(missing.code);
    } catch (const std::exception &error) {
        result.Outcome = TRemovalOutcome::Failed;
        result.Message = QString::fromUtf8(error.what());
    }
    return result;
}

} // namespace Ferbo
