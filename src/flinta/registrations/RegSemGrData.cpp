/*
 * Registers or removes one insemination together with its effect on the semen stock and the send
 * queue. Register checks the entry first and opens the transaction only when the checks have
 * passed; it then finds the female and lets uppdatInsBet write the event row, move the doses and
 * queue the row. A failure during that work clears AllOk, and Register answers it, like an
 * exception, with a rollback. Remove leaves the deletion to RemoveBetInsEvent and adds the
 * returned dose. The event table in m_data is shared, so its current row and its view decide the
 * order of the steps.
 */
#include "RegSemGrData.h"

#include "Data.h"
#include "DbDef.h"
#include "RegPattern.h"

namespace Flinta {

namespace {

// A failure carries the name of the entry field it concerns; these two belong to more than one
// message.
const QString kSemDate = QStringLiteral("DateEdit1");
const QString kSemBarnNo = QStringLiteral("ComboBoxIdbonr");

bool blankEntry(const QString &text) { return text.trimmed().isEmpty(); }

// A blank code is stored as NULL, not as 0. The text must be the bare number: " 2 " gives 2, while
// toInt turns anything that is not a number into 0.
QVariant codeValue(const QString &text)
{
    return blankEntry(text) ? QVariant() : QVariant(text.trimmed().toInt());
}

// The bull of a stored identity gets a dose back; nothing for a row without a bull.
void giveDoseBack(TBetInsWork &work, const QString &bullId, const QString &sexSorted)
{
    if (bullId.trimmed().isEmpty())
        return;
    // The stock is kept per station, code number and sex-sorting, so the operation number in the
    // stored identity plays no part here.
    const TInseminationBullFields bull = ReadInseminationBullIdentity(bullId);
    work.ChangeDoses(bull.Station.toInt(), bull.CodeNo.toInt(), sexSorted, +1);
}

} // namespace

TBetResult TInseminationRegistrar::Register(const TInseminationEntry &entry, const QString &traceFolder,
                                            const QDate &today)
{
    TBetInsTrace trace(TraceName, QStringLiteral("bbnRegisterClick"));
    trace.Start();
    TBetInsWork work(m_data, m_db, trace);
    TBetResult result;
    const QDate date = TRegPattern::DateOf(entry.DateText);

    // S2: the checks in order; the first failing one ends the registration.
    const bool hasStation = !blankEntry(entry.Station), hasCode = !blankEntry(entry.CodeNo),
               hasOperation = !blankEntry(entry.OperationNo);
    // A blank date is caught before an unreadable one, so that each gets its own message.
    if (blankEntry(entry.DateText)) {
        work.Fail(QStringLiteral("Datum måste anges"), kSemDate);
    } else if (!date.isValid()) {
        work.Fail(QStringLiteral("Felaktigt datum"), kSemDate);
    } else if (blankEntry(entry.BarnNo)) {
        work.Fail(QStringLiteral("Id måste anges"), kSemBarnNo);
    } else if ((hasStation || hasCode || hasOperation) && !(hasStation && hasCode && hasOperation)) {
        // The bull is given in full or not at all. The failure points at the first empty part:
        // with station and operation number filled but no code number it names ComboBoxKodnr.
        work.Fail(QStringLiteral("Tjurcentral, kodnummer och djupfrysningsnr måste anges"),
                  !hasStation ? QStringLiteral("EditTjc")
                              : (!hasCode ? QStringLiteral("ComboBoxKodnr") : QStringLiteral("EditOpnr")));
    } else if (hasCode && blankEntry(entry.Heat)) {
        // Heat is required only together with a bull. Without a bull the row must carry a
        // pregnancy or remark code instead, which the next check sees to.
        work.Fail(QStringLiteral("Brunst måste anges"), QStringLiteral("DBComboBoxBrunst"));
    } else if (!hasCode && blankEntry(entry.Pregnancy) && blankEntry(entry.Remark)) {
        work.Fail(QStringLiteral("Använd tjur, dräktighetskod eller upplysningskod måste anges"),
                  QStringLiteral("EditTjc"));
    } else if (blankEntry(entry.Technician)) {
        work.Fail(QStringLiteral("Tjänstemannanummer måste anges"), QStringLiteral("ComboBoxTjm"));
    }
    // Nothing has been opened yet, so this return needs no rollback.
    if (!work.AllOk) {
        result.Failures = work.Failures;
        trace.Finish(traceFolder);
        return result;
    }

    // S3 to S7 under one transaction; an error rolls everything back and is reported.
    try {
        work.Begin();
        trace << QStringLiteral("Transaction started");
        trace << QStringLiteral("Löpnr: ") + entry.BarnNo;
        const std::optional<TFemale> female =
            work.LocateFemale(blankEntry(entry.BarnNo) ? QStringLiteral("0") : entry.BarnNo, entry.Departed);
        if (!female) {
            work.Fail(QStringLiteral("Löpnummer saknas"), kSemBarnNo, false);
        } else {
            uppdatInsBet(work, entry, *female, date, today);
            trace << QStringLiteral("Insbet updated ALLOK = ") +
                         (work.AllOk ? QStringLiteral("True") : QStringLiteral("False"));
        }
        // uppdatInsBet returns nothing; AllOk is how its refusals reach this point and choose
        // between commit and rollback.
        if (work.AllOk) {
            trace << QStringLiteral("ALLOK = True");
            if (!blankEntry(entry.Technician))
                work.UppdatTjm(entry.Technician);
            work.Commit();
            trace << QStringLiteral("Transaction committed");
            // Set after Commit has returned, so a commit that throws goes to the catch without
            // reporting a registration.
            result.Registered = true;
        } else {
            trace << QStringLiteral("ALLOK = False");
            work.Rollback();
            trace << QStringLiteral("Transaction rolled back");
        }
    } catch (const std::exception &error) {
        // The exception may have left uppdatInsBet before its own RestoreEvents, so the event
        // table is put back here too. WriteFailed tells the caller that this was an error in the
        // work and not a refused entry.
        work.Rollback();
        work.RestoreEvents();
        trace << QStringLiteral("Transaction rolled back");
        work.Failures.append({QString::fromUtf8(error.what()), kSemBarnNo});
        result.WriteFailed = true;
    }
    result.Failures = work.Failures;
    trace.Finish(traceFolder);
    return result;
}

// Writes the event row, the stock change and the queue row inside the transaction Register has
// opened. It neither commits nor rolls back; it only reports through work.
void TInseminationRegistrar::uppdatInsBet(TBetInsWork &work, const TInseminationEntry &entry, const TFemale &female,
                                          const QDate &date, const QDate &today)
{
    TBetInsTrace &trace = work.Trace();
    trace << QStringLiteral("Start: UppdatInsBet");
    // a: the date against the female's life, reported without a trace line.
    const QString dateError = EventDateError(date, female.Dates, today);
    // This return comes before ShowAllEvents, so there is no view to restore.
    if (!dateError.isEmpty()) {
        work.Fail(dateError, kSemDate, false);
        trace << QStringLiteral("End: UppdatInsBet");
        return;
    }

    // b: one event per female and day; a fetched row is changed instead.
    work.ShowAllEvents();
    TableDataSet &events = m_data.uteBetInsDr;
    QString oldBull, oldSexSorted;
    if (work.LocateEvent(female, date)) {
        // DateEnabled means a new entry, and a second event on the same day is then refused. With
        // a fetched row the same find is the row to change.
        if (entry.DateEnabled) {
            work.Fail(QStringLiteral("Händelse finns redan denna dag"), kSemDate);
            work.RestoreEvents();
            trace << QStringLiteral("End: UppdatInsBet");
            return;
        }
        trace << QStringLiteral("DataModule1.uteBetInsDr.Edit");
        // The bull the row had gets its dose back below; it is the bull of the row's own
        // sex-sorting, whatever the changed row says.
        oldBull = events.value(QStringLiteral("BETJURID")).toString();
        oldSexSorted = events.value(QStringLiteral("KDKONSSORT")).toString();
        events.edit();
    } else {
        trace << QStringLiteral("DataModule1.uteBetInsDr.Insert");
        work.InsertEvent(female, date, 6);
    }
    trace << QStringLiteral("dainsbet = ") + date.toString(Qt::ISODate) << QStringLiteral("kdinsbet = 6");

    // c: the written values.
    const QString sexSorted = entry.SexSorted ? QStringLiteral("1") : QStringLiteral("0");
    const TBullIdentity bull = InseminationBullIdentity(entry.Station, entry.CodeNo, entry.OperationNo);
    events.setValue(QStringLiteral("KDNY"), 0);
    events.setValue(QStringLiteral("DAUPPDAT"), today);
    events.setValue(QStringLiteral("KDSTATSP"), 0);
    events.setValue(QStringLiteral("KDREDRHU"), codeValue(entry.Pregnancy));
    events.setValue(QStringLiteral("KDPRIORF"), 0);
    events.setValue(QStringLiteral("KDBRUNST"), codeValue(entry.Heat));
    events.setValue(QStringLiteral("KDUPPLYS"), codeValue(entry.Remark));
    events.setValue(QStringLiteral("IDTJM"),
                    (blankEntry(entry.Technician) ? DefaultTechnician : entry.Technician).trimmed().toInt());
    events.setValue(QStringLiteral("KDKONSSORT"), sexSorted);
    // An entry without a bull leaves the three bull columns NULL, also when it changes a row that
    // had one.
    events.setValue(QStringLiteral("KDTYPIDF"), bull.Kind.isEmpty() ? QVariant() : QVariant(bull.Kind));
    events.setValue(QStringLiteral("BETJURID"), bull.Id.isEmpty() ? QVariant() : QVariant(bull.Id));
    events.setValue(QStringLiteral("BETJURNAMN"), blankEntry(entry.Name) ? QVariant() : QVariant(entry.Name));
    events.post();
    trace << QStringLiteral("DataModule1.uteBetInsDr.Post");
    // The key is taken from the row just posted; it is needed below to find the row again.
    const QVariantList written = TBetInsWork::EventKey(events);
    LastKey = written;

    // d: the semen stock: the earlier bull gets its dose back, the bull used loses one.
    giveDoseBack(work, oldBull, oldSexSorted);
    if (!blankEntry(entry.CodeNo))
        work.ChangeDoses(entry.Station.trimmed().toInt(), entry.CodeNo.trimmed().toInt(), sexSorted, -1);

    // e: the written row, the current one, is queued.
    if (work.AllOk) {
        // UppdatSand is given no key, so the event table must stand on the written row when it is
        // called.
        work.LocateEventRow(written);
        // "N" queues a new event, "AE" a changed one.
        const QString mode = entry.DateEnabled ? QStringLiteral("N") : QStringLiteral("AE");
        m_data.UppdatSand(mode, trace.Lines);
        trace << QStringLiteral("Sandcdb updated ") + mode + QStringLiteral(" sandnr = ") + work.SendNumber() +
                     QStringLiteral(" ALLOK = True");
    }
    work.RestoreEvents();
    trace << QStringLiteral("End: UppdatInsBet");
}

TBetResult TInseminationRegistrar::Remove(const QVariantList &key, const QString &traceFolder,
                                          const std::function<bool()> &confirm)
{
    // The callback reads the bull from the current row of the event table, so it has to run while
    // the row to be removed is still there and current.
    return RemoveBetInsEvent(m_data, m_db, TraceName, key, traceFolder, confirm, [this](TBetInsWork &work) {
        const TableDataSet &events = m_data.uteBetInsDr;
        giveDoseBack(work, events.value(QStringLiteral("BETJURID")).toString(),
                     events.value(QStringLiteral("KDKONSSORT")).toString());
    });
}

} // namespace Flinta
