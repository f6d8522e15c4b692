// The posters of the events that go into the herd register's event tables: inseminations,
// coverings, pregnancy checks, drying off, diseases and body-condition scores. A failed
// check marks its import row erroneous and lets the run go on; only a failed write stops it.
#include "PostToYr.h"
#include "PostToYrValues.h"

#include "EventRecords.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "ManSys.h"
#include "UlmGlobals.h"

namespace Ulmora {

using namespace PostValues;

namespace {

const QString kInsDrExists = QStringLiteral("Ins/dr finns redan aktuell dag");

// A negative number counts as 0, so an unknown bull number of -1 at width 6 gives 000000 and no
// minus sign gets into an identifier.
QString zeroPadded(int value, int width) { return PadLeftZeros(QString::number(std::max(value, 0)), width); }

} // namespace

// The frame around each poster: startService checks the row and finds the animal, and post runs
// only when that succeeds. Otherwise the value left in result is returned. The cast below is
// unchecked, so R must be the class that Record gives for eventType.
template <typename R, typename Post>
bool TPostToYr::postService(int eventType, Post &&post)
{
    auto &record = static_cast<R &>(*m_manSys->Record(eventType));
    const QDate date = dateOf(record.GetEventDate());
    TServiceAnimal animal;
    bool result = true;
    if (!startService(record, date, animal, result))
        return result;
    return post(record, animal, date);
}

// Puts the event in the send queue before an event table is written. On failure the row has
// already been finished as unsuccessful, so the caller must return false at once and not call
// finishRow again.
bool TPostToYr::queueService(TDDHandelsItems &record, int eventType, const TServiceAnimal &a, const QDate &date,
                             const QString &kind, bool lookForUnsent)
{
    if (QueueSend(eventType, a.country, lookForUnsent, kind, 0, a.sex, a.birthYear, a.ear, a.herd, date))
        return true;
    finishRow(record, false);
    return false;
}

// Inseminations are written as kind 6 and pregnancy checks as 5, so each bars the other on the
// same day. A covering with date kind 1 or 2 is also written as 5 and bars both; the covering
// kinds 2 and 3 do not.
bool TPostToYr::insDrOnDay(const TServiceAnimal &a, const QDate &date)
{
    return firstValue(QStringLiteral("SELECT 1 FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                     "AND IDFAAR = ? AND DAINSBET = ? AND KDINSBET IN (5, 6) LIMIT 1"),
                      {a.country, a.herd, a.ear, a.birthYear, postDate(date)})
        .isValid();
}

// Checks the row and fills animal with the key the posters write. False means that nothing more is
// posted for the row, and result then holds what the poster returns: true after the first two
// exits, the value of rejectRow after the others.
bool TPostToYr::startService(TDDHandelsItems &record, const QDate &eventDate, TServiceAnimal &animal, bool &result)
{
    result = true;
    if (revalidateRejects(record))
        return false;
    if (!record.SplitAnimalId(animal.country, animal.herd, animal.ear))
        return false;
    TDMU::TRegisterRow cow;
    m_dmu.RegisterRow(animal.country, animal.herd, animal.ear, true, cow);
    // Only the states A and T let an event through. The birth year taken from the register is part
    // of the key in the event tables, so a poster must not run without it.
    const bool active = cow.state == QLatin1String("A") || cow.state == QLatin1String("T");
    if (active) {
        animal.sex = cow.sex;
        animal.birthYear = cow.birthYear;
        animal.birthDate = cow.birthDate;
    }
    if (!active) {
        result = rejectRow(record, QStringLiteral("Djuret ej aktivt i ferbon"));
        return false;
    }
    // The test needs both dates, since a covering that only closes a period comes without an event
    // date and must get past here. For an animal born 2020-03-05 an event on 2020-03-04 is
    // rejected, one on the birth date is not.
    if (eventDate.isValid() && animal.birthDate.isValid() && eventDate < animal.birthDate) {
        result = rejectRow(record, QStringLiteral("Datum före födelsedatum"));
        return false;
    }
    animal.barnNumber = record.GetRunningNumber();
    return true;
}

// ---- Inseminations and pregnancy checks --------------------------------------------------------

bool TPostToYr::PostInseminations()
{
    return postService<TDDSeminering>(ekInsemination, [this](TDDSeminering &r, const TServiceAnimal &a,
                                                             const QDate &date) { return postInsemination(r, a, date); });
}

// The dose count and the new row follow only when the queue has taken the event, so a failed queue
// entry leaves both tables as they were. A bull that yr_tjur does not have does not stop the
// insemination; its name is then null.
bool TPostToYr::postInsemination(TDDSeminering &r, const TServiceAnimal &a, const QDate &date)
{
    if (insDrOnDay(a, date))
        return rejectRow(r, kInsDrExists);

    const int bullNumber = r.GetBullNumber();
    // Bull number 6666 alone sets this flag to 1. It serves twice: to pick the yr_tjur row and as
    // KDKONSSORT in the new row.
    const QString mixed = bullNumber == 6666 ? QStringLiteral("1") : QStringLiteral("0");
    int stationCode = 0, codeNumber = 0;
    // If the semen identity does not split into two numbers, the insemination is still posted,
    // with null bull identity and name and no dose taken.
    const bool semenId = TDDHandelsItems::SplitDashPair(r.GetBullSemenId(), stationCode, codeNumber);
    const QVariant bullId = semenId ? QVariant(InseminationBullId(r.GetBullSemenId(), bullNumber)) : QVariant();
    if (!queueService(r, ekInsemination, a, date))
        return false;
    QVariant bullName;
    if (semenId) {
        TRunStatement &bull = run(QStringLiteral("SELECT rowid, BEDJUR, ANTDOSER FROM yr_tjur WHERE IDTJC = ? "
                                             "AND IDKODNR = ? AND KDKONSSORT = ? LIMIT 1"),
                              {stationCode, codeNumber, mixed});
        // The values are copied out before finish ends the read, because the UPDATE below goes to
        // the same table. A null ANTDOSER is left alone.
        QVariant bullRow, doses;
        if (bull.next()) {
            bullRow = bull.value(0);
            bullName = bull.value(1);
            doses = bull.value(2);
        }
        bull.finish();
        // One dose of the bull's stock was used.
        if (!bullRow.isNull() && !doses.isNull())
            run(QStringLiteral("UPDATE yr_tjur SET ANTDOSER = ANTDOSER - 1 WHERE rowid = ?"), {bullRow});
    }
    // Kind 6 is what insDrOnDay finds the next time. The conversions differ at 0: a heat strength
    // of 0 is stored as 0, while a pregnancy status or remark code of 0 becomes null.
    run(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, KDNY, DAUPPDAT, "
                       "KDSTATSP, KDREDRHU, KDPRIORF, KDBRUNST, KDUPPLYS, IDTJM, KDKONSSORT, KDTYPIDF, BETJURID, "
                       "BETJURNAMN) VALUES (?, ?, ?, ?, ?, ?, 6, 0, ?, 0, ?, 0, ?, ?, ?, ?, 'T', ?, ?)"),
        {a.country, a.herd, a.ear, a.birthYear, known(a.barnNumber), postDate(date), changeDay(),
         positive(r.GetPregnancyStatus()), known(r.GetHeatStrength()), positive(r.GetRemarkCode()),
         textOrNull(r.GetTechnicianNumber()), mixed, bullId, bullName});
    return finishRow(r, true);
}

bool TPostToYr::PostPregnancyChecks()
{
    return postService<TDDDrUndSokn>(ekPregnancyTest, [this](TDDDrUndSokn &r, const TServiceAnimal &a, const QDate &date) {
        if (insDrOnDay(a, date))
            return rejectRow(r, kInsDrExists);
        if (!queueService(r, ekPregnancyTest, a, date))
            return false;
        // Here a pregnancy status of 0 is kept, as known drops only negative values, whereas the
        // insemination writes 0 as null in the same column KDREDRHU.
        run(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAINSBET, KDINSBET, DAUPPDAT, "
                           "KDSTATSP, KDREDRHU, KDUPPLYS, KDPRIORF, IDTJM, KDNY) "
                           "VALUES (?, ?, ?, ?, ?, ?, 5, ?, 0, ?, ?, 0, ?, 0)"),
            {a.country, a.herd, a.ear, a.birthYear, known(a.barnNumber), postDate(date), changeDay(),
             known(r.GetPregnancyStatus()), positive(r.GetRemarkCode()), textOrNull(r.GetTechnicianNumber())});
        return finishRow(r, true);
    });
}

QString TPostToYr::InseminationBullId(const QString &semenId, int bullNumber)
{
    // With station 12, code 345 and bull number 6789 the parts 12, 0345 and 006789 give
    // 120345006789. An identity that does not split gives an empty text.
    int stationCode = 0, codeNumber = 0;
    if (!TDDHandelsItems::SplitDashPair(semenId, stationCode, codeNumber))
        return QString();
    // A station of two digits and a code number of four fit the register's 12-character
    // identifier; any other semen identity is kept as the partner wrote it, and its bull
    // number after a blank, so that both go back out unchanged.
    if (stationCode >= 0 && stationCode < 100 && codeNumber >= 0 && codeNumber < 10000)
        return zeroPadded(stationCode, 2) + zeroPadded(codeNumber, 4) + zeroPadded(bullNumber, 6);
    // Station 123 is too wide for the short form, so 123-45 with bull number 6789 gives "123-45
    // 006789". A negative bull number is left out here, though the 12-character form writes it as
    // 000000.
    return bullNumber >= 0 ? semenId.trimmed() + QLatin1Char(' ') + zeroPadded(bullNumber, 6) : semenId.trimmed();
}

// ---- Coverings ----------------------------------------------------------------------------------

void TPostToYr::BullIdFields(const QString &bullIdentity, int sireBreed, QString &kind, QString &identifier)
{
    QString country;
    int herdNumber = 0, earNumber = 0;
    TDDHandelsItems::SplitIdParts(bullIdentity, country, herdNumber, earNumber);
    // Without an ear number no single bull can be named. Breed 2 then gives 02SWE, and an unknown
    // breed gives 00SWE.
    if (earNumber <= 0) {
        // A bull known only by its breed.
        kind = QStringLiteral("S");
        identifier = (sireBreed > 0 ? zeroPadded(sireBreed, 2) : QStringLiteral("00")) + QStringLiteral("SWE");
        return;
    }
    kind = QStringLiteral("F");
    // The comparison is by text: country 07 lies between the bounds, while DK sorts after 99. With
    // herd 1234 and ear 56 they give "SE 0700123410056" and "DK 0000123410056", 16 characters
    // each.
    if (country > QLatin1String("00") && country < QLatin1String("99"))
        identifier = QStringLiteral("SE ") + PadLeftZeros(country, 2);
    else
        identifier = country.leftJustified(3, u' ') + QStringLiteral("00");
    identifier += zeroPadded(herdNumber, 6) + QStringLiteral("1") + zeroPadded(earNumber, 4);
}

bool TPostToYr::PostCoverings()
{
    return postService<TDDBeteckning>(ekCovering, [this](TDDBeteckning &r, const TServiceAnimal &a,
                                                         const QDate &start) { return postCovering(r, a, start); });
}

// The dates choose the path: an end date alone closes an open period, a start date makes a new
// row, and a record with no date is rejected. A new row is also refused when yr_betinsdr has a row
// of whatever kind for the animal on the start day.
bool TPostToYr::postCovering(TDDBeteckning &r, const TServiceAnimal &a, const QDate &start)
{
    const QDate end = dateOf(r.GetCoveringEndDate());
    const int dateKind = r.GetCoveringDateKind();
    if (!start.isValid() && end.isValid()) {
        // Closing the animal's latest free-mating period.
        TRunStatement &period = run(QStringLiteral("SELECT rowid, DAINSBET, DASDATBP FROM yr_betinsdr WHERE IDFOR = ? "
                                               "AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDINSBET = 3 "
                                               "ORDER BY DAINSBET DESC LIMIT 1"),
                                {a.country, a.herd, a.ear, a.birthYear});
        // Only the latest period is looked at. If it already has an end date the row is rejected,
        // even when an earlier period is still open.
        QVariant rowid, closed;
        QDate periodStart;
        if (period.next()) {
            rowid = period.value(0);
            periodStart = QDate::fromString(period.value(1).toString().left(10), Qt::ISODate);
            closed = period.value(2);
        }
        period.finish();
        if (rowid.isNull())
            return rejectRow(r, QStringLiteral("Fribetäckningsperiod saknas för djuret"));
        if (!closed.isNull() && !closed.toString().isEmpty())
            return rejectRow(r, QStringLiteral("Senaste fribetäckningsperiod har slutdatum"));
        if (periodStart.isValid() && end < periodStart)
            return rejectRow(r, QStringLiteral("T.o.m. datum före fr.o.m. datum"));
        // The period's "FB" row still waiting to be sent carries the closing as well.
        if (!queueService(r, ekCovering, a, periodStart, QStringLiteral("FB"), true))
            return false;
        run(QStringLiteral("UPDATE yr_betinsdr SET DASDATBP = ? WHERE rowid = ?"), {postDate(end), rowid});
        return finishRow(r, true);
    }
    if (!start.isValid())
        return rejectRow(r, QStringLiteral("Datum måste anges"));

    // A new covering or free-mating period.
    if (firstValue(QStringLiteral("SELECT 1 FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                  "AND IDFAAR = ? AND DAINSBET = ? LIMIT 1"),
                   {a.country, a.herd, a.ear, a.birthYear, postDate(start)})
            .isValid())
        return rejectRow(r, QStringLiteral("Betäckningsperiod redan registrerad"));

    // KDINSBET, the kind in the send queue and the stored end date or result are settled together.
    // Date kinds 0 and 4 upward match no branch and are rejected before anything is queued.
    int serviceKind = 0;
    QString queueKind;
    QVariant pregnancyResult;
    QVariant periodEnd = postDate(end);
    // This must be tested first, because the free-mating branch also takes a negative date kind.
    // Start and end both on 2024-05-01 give kind 2 and no end date; the start alone gives kind 3
    // with a null DASDATBP, the open period that a later end date closes.
    if (dateKind < 0 && start == end) {
        serviceKind = 2;
        queueKind = QStringLiteral("EB");
        periodEnd = QVariant();
    } else if (dateKind == 1 || dateKind == 2) {
        serviceKind = 5;
        queueKind = QStringLiteral("DR");
        pregnancyResult = dateKind;
    } else if (dateKind < 0 || dateKind == 3) {
        serviceKind = 3;
        queueKind = QStringLiteral("FB");
    } else {
        return rejectRow(r, QStringLiteral("Okänd typ av betäckningsdatum"));
    }

    QString idKind, bullId;
    BullIdFields(r.GetCoveringBullId(), r.GetSireBreed(), idKind, bullId);
    QVariant bullName;
    if (idKind == QLatin1String("F")) {
        // The bull's name by the bull's own identity.
        QString country, name;
        int herdNumber = 0, earNumber = 0;
        TDDHandelsItems::SplitIdParts(r.GetCoveringBullId(), country, herdNumber, earNumber);
        m_dmu.BullName(country, herdNumber, earNumber, name);
        bullName = textOrNull(name);
    }
    if (!queueService(r, ekCovering, a, start, queueKind))
        return false;
    run(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR, DAUPPDAT, DAINSBET, KDSTATSP, "
                       "KDPRIORF, KDTYPIDF, BETJURID, BETJURNAMN, DASDATBP, KDINSBET, KDREDRHU) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?)"),
        {a.country, a.herd, a.ear, a.birthYear, known(a.barnNumber), changeDay(), postDate(start),
         idKind.isEmpty() || bullId.isEmpty() ? QVariant() : QVariant(idKind),
         idKind.isEmpty() || bullId.isEmpty() ? QVariant() : QVariant(bullId), bullName, periodEnd, serviceKind,
         pregnancyResult});
    return finishRow(r, true);
}

// ---- Drying off, diseases, body condition ----------------------------------------------------------

bool TPostToYr::PostDryOffs()
{
    // One drying off per animal and day, tested before the queue so that a duplicate is not sent.
    return postService<TDDSinlaggning>(ekDryingOff, [this](TDDSinlaggning &r, const TServiceAnimal &a, const QDate &date) {
        if (firstValue(QStringLiteral("SELECT 1 FROM yr_sin WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? "
                                      "AND IDFAAR = ? AND DAHAND = ? LIMIT 1"),
                       {a.country, a.herd, a.ear, a.birthYear, postDate(date)})
                .isValid())
            return rejectRow(r, QStringLiteral("Sinläggning finns redan aktuell dag"));
        if (!queueService(r, ekDryingOff, a, date))
            return false;
        run(QStringLiteral("INSERT INTO yr_sin (IDBONR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {known(a.barnNumber), a.country, a.herd, a.ear, a.sex, a.birthYear, postDate(date)});
        return finishRow(r, true);
    });
}

bool TPostToYr::PostDiseases()
{
    // There is no day check here, so several diseases on one day become a row each.
    return postService<TDDSjukdom>(ekDisease, [this](TDDSjukdom &r, const TServiceAnimal &a, const QDate &date) {
        if (!queueService(r, ekDisease, a, date))
            return false;
        run(QStringLiteral("INSERT INTO yr_sjuk (IDBONR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, SJUKDOM, DAHAND) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {known(a.barnNumber), a.country, a.herd, a.ear, a.sex, a.birthYear, known(r.GetDiagnosisCode()),
             postDate(date)});
        return finishRow(r, true);
    });
}

bool TPostToYr::PostBodyCondition()
{
    return postService<TDDHull>(ekBodyCondition, [this](TDDHull &r, const TServiceAnimal &a, const QDate &date) {
        if (!queueService(r, ekBodyCondition, a, date))
            return false;
        const double score = r.GetBodyConditionScore();
        // An unknown score, -1 or less, is stored as null, while 0 is stored as 0.
        const QVariant scoreValue = score <= -1 ? QVariant() : QVariant(score);
        // At most one score per animal and day: a second score of the day replaces the first.
        const QVariant rowid = firstValue(QStringLiteral("SELECT rowid FROM yr_hull WHERE IDFOR = ? AND IDBES = ? "
                                                         "AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHULL = ? "
                                                         "LIMIT 1"),
                                          {a.country, a.herd, a.ear, a.birthYear, a.sex, postDate(date)});
        if (rowid.isNull())
            run(QStringLiteral("INSERT INTO yr_hull (IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, DAHULL, KDHULL) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {a.country, a.herd, a.ear, a.birthYear, a.sex, postDate(date), scoreValue});
        else
            run(QStringLiteral("UPDATE yr_hull SET KDHULL = ? WHERE rowid = ?"), {scoreValue, rowid});
        return finishRow(r, true);
    });
}

} // namespace Ulmora
