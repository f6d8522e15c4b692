/*
 * Checks a mating entry and writes it as event rows for one female or for the females of a group.
 * Register first tests the entry as a whole, then opens one transaction in which uppdatDjur looks
 * up a female by number and uppdatBet edits or inserts her row. Failures gather in the shared
 * TBetInsWork, and its AllOk decides at the end between commit and rollback, so a group is
 * registered whole or not at all. The event data set is shared too: uppdatBet filters and reorders
 * it, and it must be restored afterwards.
 */
#include "RegBetGrData.h"

#include "CodeTexts.h"
#include "Data.h"
#include "DbDef.h"
#include "RegPattern.h"
#include "SqliteDb.h"

#include <QSqlQuery>

namespace Flinta {

namespace {

// Field names that go with a message to Fail, so that a failure also tells which input it
// concerns.
const QString kBetDate = QStringLiteral("DateEdit1");
const QString kBetLastDay = QStringLiteral("DateEdit2");
const QString kBetBarnNo = QStringLiteral("ComboBoxIdbonr");

bool blankText(const QString &text) { return text.trimmed().isEmpty(); }

// A date field's text: an empty text is no date; a text that is none is reported.
bool matingDateOf(const QString &text, QDate &date)
{
    // Reset first, so a blank text gives true with an invalid date while an unreadable one gives
    // false. Callers therefore need both the return value and isValid.
    date = QDate();
    if (blankText(text))
        return true;
    date = TRegPattern::DateOf(text);
    return date.isValid();
}

} // namespace

TBetResult TMatingRegistrar::Register(const TMatingEntry &entry, const QString &traceFolder, const QDate &today)
{
    TBetInsTrace trace(TraceName, QStringLiteral("bbnRegisterClick"));
    trace.Start();
    TBetInsWork work(m_data, m_db, trace);
    TBetResult result;
    // Only the first character counts, and a space stands for no code. uppdatBet repeats this line
    // and must stay in step with it.
    const QString code = entry.Code.isEmpty() ? QStringLiteral(" ") : entry.Code.left(1);
    QDate date, lastDay;
    const bool dateOk = matingDateOf(entry.DateText, date);
    const bool lastDayOk = matingDateOf(entry.LastDayText, lastDay);

    // M2: the checks in order; the first failing one ends the registration.
    const QString noBarnNo = QString(entry.BarnNo).remove(u' ');
    const bool hasAssociation = !blankText(entry.Association), hasHerd = !blankText(entry.Herd),
               hasEarNo = !blankText(entry.EarNo);
    if (noBarnNo.isEmpty() && entry.GroupFemales == 0) {
        work.Fail(QStringLiteral("Löpnr eller en grupp med minst ett hondjur måste anges"), kBetBarnNo);
    } else if (!dateOk || !lastDayOk) {
        // With both dates unreadable the first date gets the focus.
        work.Fail(QStringLiteral("Felaktigt datum"), dateOk ? kBetLastDay : kBetDate);
    } else if (!date.isValid() && (code != QLatin1String("3") || !lastDay.isValid())) {
        // The first day may be missing only when a free-mating period is being closed: code 3 with
        // a last day passes, while code 3 with both dates blank, or code 1 with only a last day,
        // stops here.
        work.Fail(QStringLiteral("Datum måste anges"), kBetDate);
    } else if ((hasAssociation || hasHerd || hasEarNo) && !(hasAssociation && hasHerd && hasEarNo)) {
        // The bull's identity is all three parts or none; the focus goes to the first one missing.
        work.Fail(QStringLiteral("Både förening, besättning och öronnummer måste anges"),
                  !hasAssociation ? QStringLiteral("ComboBoxFor")
                                  : (!hasHerd ? QStringLiteral("EditBes") : QStringLiteral("ComboBoxIdonr")));
    } else if (!(!date.isValid() && code == QLatin1String("3") && lastDay.isValid()) && code != QLatin1String("1") &&
               code != QLatin1String("2") && blankText(entry.Breed) && !hasEarNo) {
        // Closing a period and codes 1 and 2 need neither breed nor bull. The ear number alone can
        // stand for the bull here, since the check before has already refused a partial identity.
        work.Fail(QStringLiteral("Ras eller använd tjur måste anges"), QStringLiteral("ComboBoxRas"));
    }
    // No transaction is open yet, so this way out needs no rollback.
    if (!work.AllOk) {
        result.Failures = work.Failures;
        trace.Finish(traceFolder);
        return result;
    }

    // M3 to M8 under one transaction; an error rolls everything back and is reported.
    try {
        work.Begin();
        trace << QStringLiteral("Transaction started");
        // A group takes precedence: when both are filled in, the single number is not used.
        if (!blankText(entry.Group)) {
            trace << QStringLiteral("Grupp nr: ") + entry.Group;
            QSqlQuery members(m_db.HerdConnection());
            members.setForwardOnly(true);
            members.prepare(QStringLiteral("SELECT IDBONR FROM yr_grpdjur WHERE IDGRPNR = ? AND KDKOEN = 2"
                                           " ORDER BY IDGRPNR, IDBONR"));
            members.addBindValue(entry.Group.trimmed().toInt());
            QStringList barnNos;
            if (members.exec())
                while (members.next())
                    barnNos << members.value(0).toString();
            // The loop goes on after a failing female, so the messages of the later ones are
            // collected as well before everything is rolled back.
            for (const QString &barnNo : barnNos)
                uppdatDjur(work, entry, barnNo, true, today);
        } else if (!entry.BarnNo.isEmpty()) {
            trace << QStringLiteral("Löpnr: ") + entry.BarnNo;
            uppdatDjur(work, entry, blankText(entry.BarnNo) ? QStringLiteral("0") : entry.BarnNo, false, today);
        }
        if (work.AllOk) {
            if (!blankText(entry.Technician))
                work.UppdatTjm(entry.Technician);
            work.Commit();
            // Set after the commit, so that an error thrown by the commit itself leaves it false.
            result.Registered = true;
        } else {
            work.Rollback();
        }
    } catch (const std::exception &error) {
        work.Rollback();
        // The error may have left uppdatBet before its own restore, with the filter and order
        // still changed.
        work.RestoreEvents();
        work.Failures.append({QString::fromUtf8(error.what()), kBetBarnNo});
        // Tells an error during writing from an entry that was refused by a check.
        result.WriteFailed = true;
        trace << QStringLiteral("ALLOK = False");
    }
    result.Failures = work.Failures;
    trace.Finish(traceFolder);
    return result;
}

// A number that is not found fails a single registration, but in a group that female is skipped
// and the others continue.
void TMatingRegistrar::uppdatDjur(TBetInsWork &work, const TMatingEntry &entry, const QString &barnNo, bool group,
                                  const QDate &today)
{
    const std::optional<TFemale> female = work.LocateFemale(barnNo, entry.Departed);
    if (!female) {
        if (!group)
            work.Fail(QStringLiteral("Löpnummer saknas"), kBetBarnNo);
        return;
    }
    uppdatBet(work, entry, *female, today);
    work.Trace() << QStringLiteral("Insbet updated ALLOK = ") +
                        (work.AllOk ? QStringLiteral("True") : QStringLiteral("False"));
}

void TMatingRegistrar::uppdatBet(TBetInsWork &work, const TMatingEntry &entry, const TFemale &female,
                                 const QDate &today)
{
    TBetInsTrace &trace = work.Trace();
    trace << QStringLiteral("Start: UppdatBet");
    const QString code = entry.Code.isEmpty() ? QStringLiteral(" ") : entry.Code.left(1);
    QDate date, lastDay;
    // The results can be ignored, as Register has already refused unreadable texts.
    matingDateOf(entry.DateText, date);
    matingDateOf(entry.LastDayText, lastDay);

    // a: the dates against the female's life; the last failing check is reported.
    QString dateError = EventDateError(date, female.Dates, today);
    // The first day is invalid here when a period is being closed, so EventDateError has to give
    // an empty text for such a date or no period could be closed.
    QString focus = dateError.isEmpty() ? QString() : kBetDate;
    if (lastDay.isValid()) {
        const QString lastError = EventDateError(lastDay, female.Dates, today);
        if (!lastError.isEmpty()) {
            dateError = lastError;
            focus = kBetLastDay;
        }
        // The same day is refused too: first day 1 June needs a last day of 2 June or later.
        if (date.isValid() && lastDay <= date) {
            dateError = QStringLiteral("Sista dag måste vara senare än första dag");
            focus = kBetLastDay;
        }
    }
    if (!dateError.isEmpty()) {
        work.Fail(dateError, focus);
        trace << QStringLiteral("End: UppdatBet");
        return;
    }

    // b: the bull and the kind of event.
    const TBullIdentity bull =
        MatingBullIdentity(entry.Association, entry.Herd, entry.EarNo, RasCodeOfText(entry.Breed.trimmed()), entry.HerdBook);
    const int kind = MatingEventKind(code);
    const bool closesPeriod = code == QLatin1String("3") && !date.isValid();

    // From here on each path must reach RestoreEvents; the return above comes before the data set
    // is touched.
    work.ShowAllEvents();
    TableDataSet &events = m_data.uteBetInsDr;
    if (closesPeriod) {
        // c: the female's latest free-mating period gets its last day.
        m_db.SetIndexFields(events, QStringLiteral("DAINSBET DESC"));
        // The quotes in the text part are doubled to keep the filter well formed: a'b becomes
        // 'a''b'.
        events.setFilterText(QStringLiteral("IDFOR = ") + QStringLiteral("'%1'").arg(female.IdFor.toString().replace(u'\'', QStringLiteral("''"))) +
                             QStringLiteral(" AND IDBES = ") + QString::number(female.IdBes.toLongLong()) +
                             QStringLiteral(" AND IDONR = ") + QString::number(female.IdOnr.toLongLong()) +
                             QStringLiteral(" AND IDFAAR = ") + QString::number(female.IdFaar.toLongLong()) +
                             QStringLiteral(" AND KDINSBET = 3"));
        events.setFiltered(true);
        // With the descending date order the first row is the latest period. Only that one is
        // considered: if it already has a last day the entry is refused, even if an older period
        // is still open.
        events.first();
        if (events.isEmpty()) {
            work.Fail(QStringLiteral("Fribetäckningsperiod saknas"), kBetLastDay);
        } else if (!events.value(QStringLiteral("DASDATBP")).isNull()) {
            work.Fail(QStringLiteral("Senaste fribetäckningsperiod har redan sista dag"), kBetLastDay);
        } else if (lastDay > events.value(QStringLiteral("DAINSBET")).toDate()) {
            trace << QStringLiteral("DataModule1.uteBetInsDr.Edit");
            events.edit();
            trace << QStringLiteral("dainsbet = ") + lastDay.toString(Qt::ISODate) << QStringLiteral("kdinsbet = 3");
        } else {
            work.Fail(QStringLiteral("Sista dag måste vara senare än första dag"), kBetLastDay);
        }
    } else if (work.LocateEvent(female, date)) {
        // d: one event per female and day; a fetched row is changed instead.
        if (entry.DateEnabled) {
            work.Fail(QStringLiteral("Händelse finns redan denna dag"), kBetDate);
        } else {
            trace << QStringLiteral("DataModule1.uteBetInsDr.Edit ") + date.toString(Qt::ISODate);
            events.edit();
            trace << QStringLiteral("dainsbet = ") + date.toString(Qt::ISODate)
                  << QStringLiteral("kdinsbet = ") + QString::number(kind);
        }
    } else {
        trace << QStringLiteral("DataModule1.uteBetInsDr.Insert");
        work.InsertEvent(female, date, kind);
        trace << QStringLiteral("dainsbet = ") + date.toString(Qt::ISODate)
              << QStringLiteral("kdinsbet = ") + QString::number(kind);
    }

    // The state tells whether a branch above opened a row; those that failed did not, and so
    // nothing is written for them.
    if (events.state() == DataSetState::Edit || events.state() == DataSetState::Insert) {
        // e: the written values.
        events.setValue(QStringLiteral("DAUPPDAT"), today);
        events.setValue(QStringLiteral("KDSTATSP"), 0);
        // Only codes 1 and 2 are stored here: "2" gives 2, while "3" or a space gives null.
        events.setValue(QStringLiteral("KDREDRHU"),
                        code == QLatin1String("1") || code == QLatin1String("2") ? QVariant(code.toInt()) : QVariant());
        events.setValue(QStringLiteral("KDPRIORF"), 0);
        events.setValue(QStringLiteral("KDBRUNST"), QVariant());
        events.setValue(QStringLiteral("KDUPPLYS"), QVariant());
        events.setValue(QStringLiteral("IDTJM"),
                        (blankText(entry.Technician) ? DefaultTechnician : entry.Technician).trimmed().toInt());
        // A blank last day writes null, so changing a fetched row with the field emptied removes
        // the day stored before.
        events.setValue(QStringLiteral("DASDATBP"), lastDay.isValid() ? QVariant(lastDay) : QVariant());
        // When a period is closed, the bull columns keep what the row already holds, whatever the
        // entry says.
        if (!closesPeriod) {
            events.setValue(QStringLiteral("KDTYPIDF"), bull.Kind.isEmpty() ? QVariant() : QVariant(bull.Kind));
            events.setValue(QStringLiteral("BETJURID"), bull.Id.isEmpty() ? QVariant() : QVariant(bull.Id));
            events.setValue(QStringLiteral("BETJURNAMN"), blankText(entry.Name) ? QVariant() : QVariant(entry.Name));
        }
        events.post();
        trace << QStringLiteral("DataModule1.uteBetInsDr.Post");
        // Taken while the written row is still current, before RestoreEvents. In a group each post
        // overwrites it, leaving the key of the last row written.
        LastKey = TBetInsWork::EventKey(events);

        // f: the written row, the current one, is queued.
        if (work.AllOk) {
            // After a failure by an earlier female in the group AllOk is already false, and this
            // row is not queued since it will be rolled back.
            m_data.UppdatSand(QString(), trace.Lines);
            trace << QStringLiteral("Sandcdb updated sandnr = ") + work.SendNumber() + QStringLiteral(" ALLOK = True");
        }
    }
    work.RestoreEvents();
    trace << QStringLiteral("End: UppdatBet");
}

// The confirm callback is passed on, not called here, so the shared removal routine decides when
// to ask.
TBetResult TMatingRegistrar::Remove(const QVariantList &key, const QString &traceFolder,
                                    const std::function<bool()> &confirm)
{
    return RemoveBetInsEvent(m_data, m_db, TraceName, key, traceFolder, confirm);
}

} // namespace Flinta
