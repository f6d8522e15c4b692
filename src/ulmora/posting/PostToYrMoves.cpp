// The posters of the events that change the barn journal: a calving with its calf, a
// purchase, a move to or back from temporarily in or out, and a departure. Each writes its
// journal row, its send-queue rows and, where the event has one, the register row; the
// register row is written last, once its queue row stands.
#include "PostToYr.h"
#include "PostToYrValues.h"

#include "EventRecords.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "HostServices.h"
#include "ManSys.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

namespace Ulmora {

using namespace PostValues;

namespace {

const QString kAlreadyInHerd = QStringLiteral("Djuret finns redan i ferbon");
const QString kBarnNoInUse = QStringLiteral("Löpnumret finns redan registrerat");
const QString kInvalidSeId = QStringLiteral("Ogiltig SE-identitet");

// The columns of a new calf in the register, in the order of calfValues.
const QString kCalfInsert = QStringLiteral(
    "INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, KDDJURTYP, IDBONR, KVKALV, KDAKTIV, KDKOTTPR, KDMJOLKPR, "
    "KDRASD1, KDRASD2, KDRASD1F, KDRASD2F, KDRASD1M, KDRASD2M, DAINGANG, DAFOED, IDFAAR, IDFORF, IDBESF, IDONRF, "
    "IDFAARF, IDFAARM, IDFORM, IDBESM, IDONRM, IDBONRM, BEDJUR) "
    "VALUES (?, ?, ?, ?, ?, ?, 0, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// When ok is false the numbers stay at -1 and the country is empty. Callers test ok before they
// bind the parts, so that an unreadable identity becomes null in the tables.
struct TSplitId {
    bool ok = false;
    QString country;
    int herd = -1;
    int ear = -1;
};

// Splits into locals first, so a failed split cannot leave half an identity in the result.
TSplitId splitBirthId(const QString &identity)
{
    TSplitId id;
    QString country;
    int herd = 0, ear = 0;
    if (TDDItems::SplitIdNumbers(identity, country, herd, ear)) {
        id.ok = true;
        id.country = country;
        id.herd = herd;
        id.ear = ear;
    }
    return id;
}

// The journal row of an event of the animal; the callers add what their kind knows more.
TDMU::TJournalRow journalRow(int kind, const QString &country, int herd, int ear, int sex, int birthYear,
                             const QDate &date)
{
    // Fields not set here, such as barnNumber, checkDigit and otherHerd, keep the defaults of
    // TJournalRow until the caller fills them.
    TDMU::TJournalRow row;
    row.kind = kind;
    row.country = country;
    row.herd = herd;
    row.earNumber = ear;
    row.sex = sex;
    row.birthYear = birthYear;
    row.date = date;
    return row;
}

// The journal row of an event and its send-queue row of the same kind; the journal
// number, or -1 when either could not be written.
int journalAndQueue(TDMU &dmu, TPostToYr &run, const TDMU::TJournalRow &journal)
{
    // The journal row comes first because the queue row carries its number. A result of -1 does
    // not tell which of the two failed, so callers must not go on to the register on it.
    const int journalNo = dmu.AddJournalRow(journal);
    if (journalNo < 0
        || !run.QueueSend(journal.kind, journal.country, false, QString(), journalNo, journal.sex, journal.birthYear,
                          journal.earNumber, journal.herd, journal.date))
        return -1;
    return journalNo;
}

} // namespace

// Common opening of the purchase and move posters. True means the identity is split and the poster
// goes on; false means the record is already dealt with and the poster must return result as it
// stands.
bool TPostToYr::startMove(TDDHandelsItems &record, QString &country, int &herd, int &ear, bool &result)
{
    // This is the answer for a record that revalidateRejects turns down; PostBirths returns true
    // in the same case.
    result = true;
    if (revalidateRejects(record))
        return false;
    if (record.SplitAnimalId(country, herd, ear))
        return true;
    // An identity that does not split cannot be looked up anywhere, so the poster's answer becomes
    // that of rejectRow.
    result = rejectRow(record, kInvalidSeId);
    return false;
}

// ---- Calvings ----------------------------------------------------------------------------------

bool TPostToYr::PostBirths()
{
    // The record's own identity is the dam's, not the calf's. That is why this poster does not
    // open with startMove: a dam whose identity does not split leaves columns null further down
    // but does not reject the calving.
    auto &r = static_cast<TDDKalvningar &>(*m_manSys->Record(ekCalving));
    if (revalidateRejects(r))
        return true;
    const QString se = QStringLiteral("SE");
    // The calf is entered under SE and the own herd number, whatever the dam's identity says.
    const int own = m_globals.Herd;
    // Not const: a calf without an ear number gets a substitute in step 4, after the checks that
    // need the number as imported.
    int calfEar = r.GetCalfEarNumber();
    const int calfSex = r.GetCalfSex();
    const int calfBarn = r.GetCalfRunningNumber();

    // 1. The calf's own checks.
    if (calfEar > 0 && !m_dmu.NotInHerd(se, own, calfEar, true))
        return rejectRow(r, kAlreadyInHerd);
    // Only an active register row stops the calf here; the check above is skipped for a calf
    // without an ear number, this one is not.
    if (m_dmu.HarstActiveCode(se, own, calfEar, false, true) == QLatin1String("A"))
        return rejectRow(r, kAlreadyInHerd);
    if (m_dmu.BarnNoInUse(calfBarn, calfSex))
        return rejectRow(r, kBarnNoInUse);

    // 2.
    const bool withoutIdentity = calfEar < 1;
    // Calving ease 8 means an abortion only together with a missing ear number. Ear -1 with ease 8
    // is one; ear -1 with ease 3 is a calf without identity that still counts as a calving; ear
    // 412 with ease 8 is an ordinary calf.
    const bool abortion = withoutIdentity && r.GetCalvingEase() == 8;
    const QDate calvingDate = dateOf(r.GetEventDate());
    const int birthYear = calvingDate.year();

    // 3. The dam and how many calves she has had today.
    const TSplitId dam = splitBirthId(r.GetAnimalId());
    const int damBarn = r.GetRunningNumber();
    int damYear = -1;
    // The number of calves already on the dam's account today: 0 for the first, which is then
    // stored as calf number 0 + 1 = 1, and 1 for a twin, stored as 2.
    int twinNumber = 0;
    bool damFound = false;
    // The dam counts as found only if her identity splits and her barn number leads to an active
    // cow. The cow's birth year comes from this lookup, not from the record.
    if (dam.ok && m_dmu.FindActiveCowByBarnNo(damBarn, damYear)) {
        damFound = true;
        twinNumber = m_dmu.TwinNumber(dam.country, dam.herd, dam.ear, calvingDate);
    } else {
        // The failed lookup may have written to damYear, and the code below reads -1 as unknown.
        damYear = -1;
    }
    // The queue row takes plain integers, so an unknown dam is given as -1 there, where the tables
    // get null.
    const int damHerd = dam.ok ? dam.herd : -1;
    const int damEar = dam.ok ? dam.ear : -1;

    // 4. A calf without identity takes the herd's running number of such births.
    if (withoutIdentity)
        calfEar = firstValue(QStringLiteral("SELECT COALESCE(IDNRDODF, 0) FROM yr_besjourn ORDER BY rowid LIMIT 1"), {})
                      .toInt();
    QVariant breed1M = positive(r.GetDamBreed());
    QVariant breed2M = positive(r.GetDamDamSideBreed());
    if (r.GetBirthDamSireSideBreed() > 0) {
        if (r.GetBirthDamDamSideBreed() < 1)
            breed1M = r.GetBirthDamSireSideBreed();
        else
            breed2M = r.GetBirthDamSireSideBreed();
    }
    if (r.GetBirthDamDamSideBreed() > 0)
        breed2M = r.GetBirthDamDamSideBreed();
    const TSplitId sire = splitBirthId(r.GetSireId());
    // The values go by position: 27 of them fill the 29 columns of kCalfInsert, whose KVKALV and
    // KDAKTIV are literals. A calf with barn number -1 gets its ear number instead, so ear 412
    // becomes barn number 412. Exactly one of KDKOTTPR and KDMJOLKPR is set. The list is built for
    // a calf without identity too, but is not used for it.
    const QVariantList calfValues{
        se,
        own,
        calfEar,
        calfSex,
        calfSex == 2 ? QVariant() : QVariant(0),
        calfBarn == -1 ? calfEar : calfBarn,
        m_globals.KdKottPr ? QVariant(true) : QVariant(),
        m_globals.KdKottPr ? QVariant() : QVariant(true),
        positive(r.GetBreed()),
        positive(r.GetDamSideBreed()),
        positive(r.GetSireBreed()),
        positive(r.GetDamBreed()),
        breed1M,
        breed2M,
        postDate(calvingDate),
        postDate(calvingDate),
        birthYear,
        sire.ok ? QVariant(sire.country) : QVariant(),
        sire.ok ? QVariant(sire.herd) : QVariant(),
        sire.ok ? QVariant(sire.ear) : QVariant(),
        positive(r.GetSireBirthYear()),
        dam.ok && damFound ? QVariant(damYear) : QVariant(),
        dam.ok ? QVariant(dam.country) : QVariant(),
        dam.ok ? QVariant(dam.herd) : QVariant(),
        dam.ok ? QVariant(dam.ear) : QVariant(),
        dam.ok ? known(damBarn) : QVariant(),
        textOrNull(r.GetCalfName())};

    // 5. The dam's first calf of the day counts as a calving; twins and abortions do not.
    if (damFound && twinNumber == 0 && !abortion)
        m_dmu.IncrementCalvingNo(calvingDate);

    // 6. The calving row (yr_kalvning keeps the dam's herd and ear number as texts). A
    // dam whose barn number finds no cow of the herd is not known for certain: her
    // calving row names no herd and ear number (-1) rather than an identity that may be
    // another animal's.
    const int calvingDamHerd = damFound ? dam.herd : -1;
    const int calvingDamEar = damFound ? dam.ear : -1;
    // Three cases: a found dam 1234/56 gives the texts "1234" and "56", a dam that splits but is
    // not found gives "-1" and "-1", and one that does not split gives null.
    const QVariant damHerdText = dam.ok ? QVariant(QString::number(calvingDamHerd)) : QVariant();
    const QVariant damEarText = dam.ok ? QVariant(QString::number(calvingDamEar)) : QVariant();
    const QVariant damYearValue = damYear >= 0 ? QVariant(damYear) : QVariant();
    const QVariant damCountry = dam.ok ? QVariant(dam.country) : QVariant();
    // A found dam's twin number is one past her every calving row of the day: a row to
    // reuse can only be there when the dam was not found.
    const QVariant calvingRow =
        damFound ? QVariant()
                 : firstValue(QStringLiteral("SELECT rowid FROM yr_kalvning WHERE DAKALVN = ? AND IDKALVNR = ? "
                                             "AND IDFORM IS ? AND CAST(IDBESM AS INTEGER) IS ? "
                                             "AND CAST(IDONRM AS INTEGER) IS ? AND IDFAARM IS ? LIMIT 1"),
                              {postDate(calvingDate), twinNumber + 1, damCountry,
                               dam.ok ? QVariant(calvingDamHerd) : QVariant(),
                               dam.ok ? QVariant(calvingDamEar) : QVariant(), damYearValue});
    // One list serves both statements below, so its order must fit the columns after IDFAARM in
    // the INSERT and the SET list of the UPDATE. KDURSPR is a literal NULL in both and has no
    // value here.
    const QVariantList calvingValues{known(damBarn),
                                     sire.ok ? QVariant(sire.country) : QVariant(),
                                     sire.ok ? QVariant(sire.herd) : QVariant(),
                                     sire.ok ? QVariant(sire.ear) : QVariant(),
                                     positive(r.GetSireBirthYear()),
                                     withoutIdentity ? 1 : 0,
                                     calfEar,
                                     known(calfSex),
                                     known(r.GetCalvingEase()),
                                     known(r.GetCalfUse()),
                                     changeDay(),
                                     birthYear};
    // The search above compares with IS, so a dam stored as null is matched by a dam that is null
    // now; with = such a row would never be found and a repeated posting would add another.
    if (calvingRow.isNull()) {
        run(QStringLiteral("INSERT INTO yr_kalvning (DAKALVN, IDKALVNR, IDFORM, IDBESM, IDONRM, IDFAARM, IDBONRM, "
                           "IDFORF, IDBESF, IDONRF, IDFAARF, KDID, IDKOERA, KDKOEN, KDFLOSS, KDKANV, KDURSPR, DAUPPDAT, "
                           "IDFAAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)"),
            QVariantList{postDate(calvingDate), twinNumber + 1, damCountry, damHerdText, damEarText, damYearValue}
                + calvingValues);
    } else {
        // The sire's columns keep what the row has when the record knows no sire. The other
        // columns are overwritten, also with null.
        run(QStringLiteral("UPDATE yr_kalvning SET IDBONRM = ?, IDFORF = COALESCE(?, IDFORF), "
                           "IDBESF = COALESCE(?, IDBESF), IDONRF = COALESCE(?, IDONRF), IDFAARF = COALESCE(?, IDFAARF), "
                           "KDID = ?, IDKOERA = ?, KDKOEN = ?, KDFLOSS = ?, KDKANV = ?, KDURSPR = NULL, DAUPPDAT = ?, "
                           "IDFAAR = ? WHERE rowid = ?"),
            calvingValues + QVariantList{calvingRow});
    }

    // 7. The journal row of the birth.
    TDMU::TJournalRow journal = journalRow(ekBirth, se, own, calfEar, calfSex, birthYear, calvingDate);
    // The journal gets the barn number as imported, so -1 stays -1 here, unlike in the register
    // row.
    journal.barnNumber = calfBarn;
    journal.withoutIdentity = withoutIdentity;
    // journalAndQueue does not fit: the journal row is a birth and belongs to the calf, while the
    // queue row is a calving and belongs to the dam.
    const int journalNo = m_dmu.AddJournalRow(journal);

    // 8., 9. The calving is queued for the dam; the calf enters the register after it.
    if (journalNo < 0
        || !QueueSend(ekCalving, dam.country, false, QStringLiteral("KA"), journalNo, 2, damYear, damEar, damHerd,
                      calvingDate))
        return false;
    // A calf without identity leaves its trace in the calving and journal rows only; its
    // substitute number never reaches the register.
    if (!withoutIdentity)
        run(kCalfInsert, calfValues);

    // 10. The calf's name goes to the central database on a row of its own.
    if (!IsBlank(r.GetCalfName())
        && !QueueSend(ekCalving, se, false, QStringLiteral("NA"), 0, calfSex, birthYear, calfEar, own, calvingDate))
        return false;

    // 11.
    return finishRow(r, true);
}

// ---- Purchases and temporarily in ------------------------------------------------------------

bool TPostToYr::PostPurchases()
{
    // The order is checks, journal, queue, register. Up to the journal row the poster has only
    // looked things up, so the record can still be rejected without leaving rows behind.
    auto &r = static_cast<TDDInkop &>(*m_manSys->Record(ekPurchase));
    QString country;
    int herd = 0, ear = 0;
    bool result = true;
    if (!startMove(r, country, herd, ear, result))
        return result;
    // Done before the first lookup, so that journal, queue and register all see the country in the
    // same form.
    country = withoutLeadingZeros(country);
    const QDate birthDate = dateOf(r.GetBirthDate());
    // QDate gives year 0 for an invalid date, so a missing birth date travels on as birth year 0.
    const int birthYear = birthDate.year();
    const int sex = r.GetSexCode();
    const QDate eventDate = dateOf(r.GetEventDate());

    if (!m_dmu.NotInHerdOrTempIn(country, herd, ear, true))
        return rejectRow(r, kAlreadyInHerd);
    // An empty state lets the animal in as new and U, which a departure sets, lets it in as
    // returning. Anything else, such as A or T, means the register still holds it.
    const QString state = m_dmu.HarstActiveCode(country, herd, ear, false, true);
    if (!state.isEmpty() && state != QLatin1String("U"))
        return rejectRow(r, kAlreadyInHerd);
    const bool reentry = state == QLatin1String("U");
    if (m_dmu.BarnNoInUse(r.GetRunningNumber(), sex))
        return rejectRow(r, kBarnNoInUse);

    // 8. The journal row.
    TDMU::TJournalRow journal = journalRow(ekPurchase, country, herd, ear, sex, birthYear, eventDate);
    journal.checkDigit = r.GetCheckDigit();
    journal.barnNumber = r.GetRunningNumber();
    journal.otherHerd = r.GetSellerHerdNumber();
    // 9. The queue row, then the register row.
    const int journalNo = journalAndQueue(m_dmu, *this, journal);
    // The register has not been touched yet, so the failure is noted on the import row and the
    // animal keeps its old state.
    if (journalNo < 0) {
        finishRow(r, false);
        return false;
    }
    // 6. An animal that left the herd earlier comes back on its old row.
    QVariant rowid;
    // The state was asked for by identity alone, but the row must also agree in birth year and
    // sex. If it does not, rowid stays null and the animal gets a new row like any other purchase.
    if (reentry) {
        TRunStatement &old = run(QStringLiteral("SELECT rowid FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                            "AND IDFAAR = ? AND KDKOEN = ? LIMIT 1"),
                             {country, herd, ear, birthYear, sex});
        if (old.next())
            rowid = old.value(0);
        old.finish();
    }
    // Inserts only the columns that identify the animal. New and returning animals then share the
    // one UPDATE below, which fills in the rest.
    if (rowid.isNull()) {
        run(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN) VALUES (?, ?, ?, ?, ?)"),
            {country, herd, ear, birthYear, sex});
        // Read at once, before any other insert on the connection can change it.
        rowid = firstValue(QStringLiteral("SELECT last_insert_rowid()"), {});
    }
    // 7. Values that the record does not know leave the row's own.
    const TSplitId sire = splitBirthId(r.GetSireId());
    // A parent whose identity does not split is bound as null in all three columns, and COALESCE
    // then keeps the parent the row already names.
    const TSplitId damId = splitBirthId(r.GetDamId());
    const int lactation = r.GetLactationNumber();
    // Clears the traces of an earlier departure and makes the row active. The second and third
    // values both belong to KVKALV: sex 1 gives 0, sex 2 with lactation 3 gives 3, and sex 2
    // without a known lactation keeps the old figure. DAFOED and IDBONR are overwritten without
    // COALESCE. Mind the order when adding a value: the sire's breeds (F) come before the dam's
    // (M), but IDFAARM comes before IDFAARF.
    run(QStringLiteral("UPDATE yr_harst SET KDUTGH = NULL, KDUTGB1 = NULL, KDUTGB2 = NULL, DAUTGANG = NULL, "
                       "DAFOED = ?, KVKALV = CASE WHEN ? = 1 THEN 0 ELSE COALESCE(?, KVKALV) END, "
                       "KDMJOLKPR = COALESCE(?, KDMJOLKPR), KDKOTTPR = COALESCE(?, KDKOTTPR), "
                       "KDRASD1 = COALESCE(?, KDRASD1), KDRASD2 = COALESCE(?, KDRASD2), "
                       "KDRASD1F = COALESCE(?, KDRASD1F), KDRASD2F = COALESCE(?, KDRASD2F), "
                       "KDRASD1M = COALESCE(?, KDRASD1M), KDRASD2M = COALESCE(?, KDRASD2M), "
                       "IDFAARM = COALESCE(?, IDFAARM), IDFAARF = COALESCE(?, IDFAARF), "
                       "IDFORF = COALESCE(?, IDFORF), IDBESF = COALESCE(?, IDBESF), IDONRF = COALESCE(?, IDONRF), "
                       "IDFORM = COALESCE(?, IDFORM), IDBESM = COALESCE(?, IDBESM), IDONRM = COALESCE(?, IDONRM), "
                       "BEDJUR = COALESCE(?, BEDJUR), IDBONR = ?, KDAKTIV = 'A', DAINGANG = ? WHERE rowid = ?"),
        {postDate(birthDate), sex, known(lactation), m_globals.KdMjolkPr ? QVariant(true) : QVariant(),
         m_globals.KdMjolkPr ? QVariant() : QVariant(true), positive(r.GetBreed()), positive(r.GetDamSideBreed()),
         positive(r.GetSireBreed()), positive(r.GetDamSireSideBreed()), positive(r.GetDamBreed()),
         positive(r.GetDamDamSideBreed()), positive(r.GetDamBirthYear()), positive(r.GetSireBirthYear()),
         sire.ok ? QVariant(sire.country) : QVariant(), sire.ok ? QVariant(sire.herd) : QVariant(),
         sire.ok ? QVariant(sire.ear) : QVariant(), damId.ok ? QVariant(damId.country) : QVariant(),
         damId.ok ? QVariant(damId.herd) : QVariant(), damId.ok ? QVariant(damId.ear) : QVariant(),
         textOrNull(r.GetAnimalName()), known(r.GetRunningNumber()), postDate(eventDate), rowid});

    // 10.
    if (!IsBlank(r.GetAnimalName())
        && !QueueSend(ekPurchase, country, false, QStringLiteral("NA"), journalNo, sex, birthYear, ear, herd, eventDate))
        return false;
    return finishRow(r, true);
}

bool TPostToYr::PostTempIn()
{
    // Uses the same opening and the same journal and queue pair as a purchase, but stops there, so
    // a failure cannot leave a register row half changed.
    auto &r = static_cast<TDDTillfInne &>(*m_manSys->Record(ekTempIn));
    QString country;
    int herd = 0, ear = 0;
    bool result = true;
    if (!startMove(r, country, herd, ear, result))
        return result;
    country = withoutLeadingZeros(country);
    if (!m_dmu.NotInHerdForTempIn(country, herd, ear, true))
        return rejectRow(r, kAlreadyInHerd);
    const QDate eventDate = dateOf(r.GetEventDate());
    const int sex = r.GetSexCode();
    // An animal that is only visiting gets a journal row but no register row.
    TDMU::TJournalRow journal = journalRow(ekTempIn, country, herd, ear, sex, 0, eventDate);
    // These two come from the record because there is no register row to take anything from. The
    // birth year is given as 0, and PostBackFromTempIn gets its year from CheckTempIn instead.
    journal.checkDigit = r.GetCheckDigit();
    journal.otherHerd = r.GetFromHerdNumber();
    const bool queued = journalAndQueue(m_dmu, *this, journal) >= 0;
    // finishRow stands first so that it also runs when queuing failed; with the operands swapped,
    // && would skip it and the import row would not learn of the failure.
    return finishRow(r, queued) && queued;
}

// ---- Departures and returns ----------------------------------------------------------------------

bool TPostToYr::PostDepartures() { return postMovement(ekDeparture); }
// The three movements differ in their checks, texts and register update, and share the rest in
// postMovement.
bool TPostToYr::PostTempOut() { return postMovement(ekTempOut); }
bool TPostToYr::PostBackFromTempOut() { return postMovement(ekBackFromTempOut); }

// Works in a fixed order: the event's own check, the register's state, the register row, journal
// and queue, the register update and last the groups. Rejections come before the first write. The
// first switch gathers what differs by kind, so that the steps in between can be written once.
bool TPostToYr::postMovement(int eventType)
{
    // The static casts below rely on the record list handing out the class that belongs to the
    // event type.
    TDDHandelsItems &r = *m_manSys->Record(eventType);
    QString country;
    int herd = 0, ear = 0;
    bool result = true;
    if (!startMove(r, country, herd, ear, result))
        return result;

    QDate eventDate;
    int otherHerd = 0;
    QString notFoundText;
    QString stateText;
    // Departure and temporarily out accept an animal that is at home (A) or already out (T); a
    // return narrows this to T.
    QStringList allowed{QStringLiteral("A"), QStringLiteral("T")};
    // 2. The animal's journal state.
    QString checkText;
    switch (eventType) {
    case ekDeparture: {
        auto &d = static_cast<TDDUtgang &>(r);
        eventDate = dateOf(d.GetEventDate());
        otherHerd = d.GetBuyerHerdNumber();
        notFoundText = QStringLiteral("Fel vid utgångsmarkering av öronnr: ");
        stateText = QStringLiteral("Djuret ej aktivt i ferbon");
        if (!m_dmu.InHerdOrTempOut(country, herd, ear, true))
            checkText = stateText;
        break;
    }
    case ekTempOut: {
        auto &d = static_cast<TDDTillfUte &>(r);
        eventDate = dateOf(d.GetEventDate());
        otherHerd = d.GetToHerdNumber();
        notFoundText = QStringLiteral("Fel vid markering tillf ute av öronnr: ");
        stateText = QStringLiteral("Djuret ej aktivt eller tillfälligt ute i ferbon");
        if (!m_dmu.InHerdForTempOut(country, herd, ear, true))
            checkText = stateText;
        break;
    }
    // Stands for ekBackFromTempOut, the one remaining type the callers pass.
    default: {
        auto &d = static_cast<TDDReturTUte &>(r);
        eventDate = dateOf(d.GetEventDate());
        otherHerd = d.GetFromHerdNumber();
        notFoundText = QStringLiteral("Fel vid returmarkering av öronnr: ");
        stateText = QStringLiteral("Djuret ej tillf. ute i ferbon");
        allowed = QStringList{QStringLiteral("T")};
        QString text;
        // This check words its own reason, so stateText serves only the register check below for a
        // return.
        if (!m_dmu.CheckTempOut(country, herd, ear, eventDate, true, text))
            checkText = text;
        break;
    }
    }
    if (!checkText.isEmpty())
        return rejectRow(r, checkText);

    // 3. The register's state of the animal.
    QString state;
    int sex = 0, birthYear = 0;
    // Sex and birth year come from the register, since these records are read for identity only.
    // They are then used to find the row, the check digit and the groups.
    m_dmu.HarstState(country, herd, ear, false, true, state, sex, birthYear);
    // An animal the register does not know has an empty state, which is in neither list, so it is
    // rejected here as well.
    if (!allowed.contains(state))
        return rejectRow(r, stateText);

    // 4. The register row itself.
    TRunStatement &row = run(QStringLiteral("SELECT rowid, IDBONR FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                        "AND KDKOEN = ? AND IDFAAR = ? LIMIT 1"),
                         {country, herd, ear, sex, birthYear});
    QVariant rowid, barnNumber;
    if (row.next()) {
        rowid = row.value(0);
        barnNumber = row.value(1);
    }
    row.finish();
    // Nothing has been written at this point; the user is told the ear number, and the poster
    // leaves without calling finishRow.
    if (rowid.isNull()) {
        Host::ShowMessageBox(notFoundText + QString::number(ear), QString(), Host::MbOk | Host::MbIconError);
        return true;
    }

    // 5.-7. The journal row and its queue row.
    const int checkDigit = m_dmu.JournalCheckDigit(country, herd, ear, sex, birthYear);
    bool done = false;
    // A departure goes through even without a check digit and then stores the negative value. For
    // the two other kinds a negative check digit leaves done false, which ends in the failure
    // branch.
    if (eventType == ekDeparture || checkDigit >= 0) {
        TDMU::TJournalRow journal = journalRow(eventType, country, herd, ear, sex, birthYear, eventDate);
        journal.checkDigit = checkDigit;
        // The journal marks a missing barn number with -1, not with null.
        journal.barnNumber = barnNumber.isNull() ? -1 : barnNumber.toInt();
        journal.otherHerd = otherHerd;
        if (eventType == ekDeparture) {
            const auto &d = static_cast<const TDDUtgang &>(r);
            journal.cause = d.GetDepartureCause();
            journal.subCause1 = d.GetDepartureSubCause1();
            journal.subCause2 = d.GetDepartureSubCause2();
        }
        done = journalAndQueue(m_dmu, *this, journal) >= 0;
    }
    // Journal and queue must both stand before the register changes; otherwise the animal would
    // have a new state that was never queued for sending.
    if (!done) {
        finishRow(r, false);
        return false;
    }
    switch (eventType) {
    case ekDeparture: {
        const auto &d = static_cast<const TDDUtgang &>(r);
        // The row is kept and only marked U, which lets PostPurchases find it again if the animal
        // is bought back. Unknown sub-causes leave the old ones, while the main cause is
        // overwritten.
        run(QStringLiteral("UPDATE yr_harst SET KDAKTIV = 'U', DAUTGANG = ?, KDUTGH = ?, "
                           "KDUTGB1 = COALESCE(?, KDUTGB1), KDUTGB2 = COALESCE(?, KDUTGB2) WHERE rowid = ?"),
            {postDate(eventDate), known(d.GetDepartureCause()), positive(d.GetDepartureSubCause1()),
             positive(d.GetDepartureSubCause2()), rowid});
        break;
    }
    case ekTempOut:
        // DAUTGANG holds the date of going out here, and the return below clears it again.
        run(QStringLiteral("UPDATE yr_harst SET KDAKTIV = 'T', DAUTGANG = ? WHERE rowid = ?"), {postDate(eventDate), rowid});
        break;
    default:
        run(QStringLiteral("UPDATE yr_harst SET KDAKTIV = 'A', DAUTGANG = NULL WHERE rowid = ?"), {rowid});
        break;
    }
    // 8. Groups that drop animals on departure or on temporarily out.
    if (eventType == ekDeparture || eventType == ekTempOut) {
        // Runs after the register update, with the sex and birth year read from the register. A
        // return skips this step, so it does not touch the groups.
        if (!RemoveFromGroups(herdDb(), country, herd, ear, birthYear, sex,
                              eventType == ekDeparture ? grkDeparture : grkTempOut))
            return false;
    }
    return finishRow(r, true);
}

bool TPostToYr::PostBackFromTempIn()
{
    auto &r = static_cast<TDDReturTInne &>(*m_manSys->Record(ekBackFromTempIn));
    QString country;
    int herd = 0, ear = 0;
    bool result = true;
    if (!startMove(r, country, herd, ear, result))
        return result;
    const QDate eventDate = dateOf(r.GetEventDate());
    QString text;
    int sex = 0, birthYear = 0;
    // CheckTempIn also supplies sex and birth year: a visiting animal got no register row from
    // PostTempIn, so they cannot be read there as postMovement does.
    if (!m_dmu.CheckTempIn(country, herd, ear, eventDate, true, text, sex, birthYear))
        return rejectRow(r, text);
    const int checkDigit = m_dmu.JournalCheckDigit(country, herd, ear, sex, birthYear);
    // Leaves before the first write, so neither journal nor queue learns of the event.
    if (checkDigit < 0)
        return true;
    TDMU::TJournalRow journal = journalRow(ekBackFromTempIn, country, herd, ear, sex, birthYear, eventDate);
    journal.checkDigit = checkDigit;
    journal.otherHerd = r.GetToHerdNumber();
    const bool queued = journalAndQueue(m_dmu, *this, journal) >= 0;
    // As in PostTempIn, finishRow must run whether or not the rows were queued, and a failed queue
    // still makes the result false. There is no register row to update.
    return finishRow(r, queued) && queued;
}

} // namespace Ulmora
