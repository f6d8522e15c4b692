// The posting run: its fixed order of stages and posters, the one transaction around it,
// the send-queue rule and the import-row statuses the posters share.
#include "PostToYr.h"
#include "PostToYrValues.h"

#include "DataSetRoutines.h"
#include "DataSetSql.h"
#include "DbDef.h"
#include "Errors.h"
#include "EventRecords.h"
#include "ExchangeCodeLists.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "ManSys.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"

#include <QHash>

namespace Ulmora {

namespace {

// These seven data sets are opened, kept prepared and released together by OpenTables and
// CloseTables. The order here does not decide the posting order: each stage names its own table,
// and PostEvents calls the stages in sequence.
const char *const kPostingTables[] = {"uteImpKalvn", "uteImpInk", "uteImpUtg", "uteImpInsBet",
                                      "uteImpSinSj", "uteImpHull", "uteImpMlk"};

// A negative event type counts the complete rows of the whole table, otherwise only those of that
// type. The table name is joined into the SQL text, since a name cannot be bound as a value, so
// callers pass fixed names.
int countComplete(const QSqlDatabase &db, const QString &table, int eventType = -1)
{
    if (eventType < 0)
        return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + table
                                             + QStringLiteral(" WHERE KDFELSTAT = 3"))
            .toInt();
    return SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + table
                                         + QStringLiteral(" WHERE KDFELSTAT = 3 AND KDHANDTYP = ?"),
                                 {eventType})
        .toInt();
}

// Raised inside the run when a poster answered false: the run stops and is rolled back.
struct PosterFailed {
    // The struct does not derive from std::exception, so PostEvents needs its own handler for it,
    // and the general handler there would not catch it. The reason may be empty, in which case the
    // message consists of the first line alone.
    int eventType;
    bool milkability;
    QString reason;
};

} // namespace

// The step is padded to three digits, so step 5 reads "PostToYr-005". PostEvents passes the last
// value m_step held, which is why stages and posters set it before they start work.
QString PostingStepMessage(int step)
{
    return QStringLiteral("Fel har uppstått vid uppdatering. Programläge \"PostToYr-")
           + PadLeftZeros(QString::number(step), 3)
           + QStringLiteral("\". Kontakta Kundsupport och försök beskriva så noga som möjligt det du gjorde "
                            "omedelbart innan felet uppstod!");
}

// The flag is looked at first because milkability is posted from rows of the individual milking
// type, so the type alone cannot tell the two apart. An unlisted type gives an empty word.
QString PostingErrorWord(int eventType, bool milkability)
{
    if (milkability)
        return QStringLiteral("mjölkbarhet");
    switch (eventType) {
    case 11: return QStringLiteral("födelse");
    case 2: return QStringLiteral("inköp");
    case 20: return QStringLiteral("tillfälligt inne");
    case 3: return QStringLiteral("utgång");
    case 4: return QStringLiteral("tillfälligt ute");
    case 5: return QStringLiteral("åter från tillfälligt ute");
    case 21: return QStringLiteral("åter från tillfälligt inne");
    case 6: return QStringLiteral("seminering");
    case 7: return QStringLiteral("betäckning");
    case 8: return QStringLiteral("dräktighetsundersökning");
    case 9: return QStringLiteral("sinläggning");
    case 10: return QStringLiteral("sjukdom");
    case 22: return QStringLiteral("hullbedömning");
    case 12: return QStringLiteral("7-dygnsmedeltal");
    case 13: return QStringLiteral("individuella mjölkningar");
    default: return QString();
    }
}

TPostToYr::TPostToYr(TDMU &dmu, TGlobals &globals)
    : m_dmu(dmu), m_globals(globals), m_manSys(std::make_unique<TManSys>(globals.Db().HerdConnection()))
{
}

// Defined here and not in the header, where TManSys is only declared: the unique_ptr needs the
// complete type to delete it.
TPostToYr::~TPostToYr() = default;

QSqlDatabase TPostToYr::herdDb() const { return m_globals.Db().HerdConnection(); }

// Call this before PostEvents and pair it with CloseTables. Only tables opened here are remembered
// in m_opened; one that was already active is refreshed and left out of that list.
void TPostToYr::OpenTables()
{
    for (const char *name : kPostingTables) {
        auto *table = static_cast<TableDataSet *>(m_dmu.ByName(QString::fromLatin1(name)));
        // A table another window holds open is read again: the run needs today's rows.
        if (table->isActive()) {
            RefreshTable(*table, true);
        } else {
            table->open();
            m_opened.push_back(table);
        }
        // Every row the run walks is written back: its statements stay prepared meanwhile.
        table->setKeepStatements(true);
    }
}

// The keep-statements setting is taken off the seven tables whoever opened them, but only those in
// m_opened are closed. Clearing that list makes a second call close nothing.
void TPostToYr::CloseTables()
{
    m_statements.clear();
    for (const char *name : kPostingTables)
        static_cast<TableDataSet *>(m_dmu.ByName(QString::fromLatin1(name)))->setKeepStatements(false);
    // Tables another window held open stay open for it.
    for (DataSet *table : m_opened)
        table->close();
    m_opened.clear();
}

// One prepared statement is kept per SQL text until m_statements is cleared. Values must therefore
// be bound, not written into the text, or each value would add an entry. Two users of the same
// text share one object, so a query must be read to its end or finished before the same text is
// run again.
TRunStatement &TPostToYr::statement(const QString &sql)
{
    // The lookup inserts an empty slot for a new text. If preparing raises, the slot stays empty
    // and the next call tries again.
    auto &slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<TRunStatement>(herdDb(), sql);
    return *slot;
}

TRunStatement &TPostToYr::run(const QString &sql, const QVariantList &values)
{
    return statement(sql).run(values);
}

// The value is taken before finish() ends the query, and finish() is called whether or not a row
// was found, so the shared statement is free for its next use.
QVariant TPostToYr::firstValue(const QString &sql, const QVariantList &values)
{
    TRunStatement &query = run(sql, values);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

// ---- The poster contract ---------------------------------------------------------------------

bool TPostToYr::revalidateRejects(TDDHandelsItems &record)
{
    // m_validatedNow holds for one call only. callPoster sets it just before the poster starts,
    // and a second call within the same poster, or a call from elsewhere, goes through the full
    // check and write of UpdateImportRow.
    if (!m_validatedNow) {
        record.UpdateImportRow(isComplete);
    } else {
        // The run's load validated the record a moment ago and nothing was written since:
        // the checks would decide the same again.
        m_validatedNow = false;
        if (record.Status == 0 && IsBlank(record.FelText)) {
            // Every poster that goes on writes the row again itself; the write is left
            // for the end of the poster, and made only when the poster did not.
            m_unwrittenRow = &record;
            // The record is left pending in m_unwrittenRow. finishRow and rejectRow clear it
            // because they write the row themselves; otherwise callPoster writes it after the
            // poster returns.
            return false;
        }
        writeBack(record);
    }
    if (record.Status == 0 && IsBlank(record.FelText))
        return false;
    // A rejected row does not stop the run: the poster returns true, the loop moves to the next
    // row, and this flag is what tells the caller that something was left unposted.
    RejectedEvents = true;
    return true;
}

// A record without an import data set has no row to write and is passed over silently.
void TPostToYr::writeBack(TDDHandelsItems &record)
{
    if (DataSet *table = record.ImportDataSet())
        record.WriteImportRow(*table, isComplete, false);
}

bool TPostToYr::rejectRow(TDDHandelsItems &record, const QString &text)
{
    // The pending write must be dropped first. Left in place, callPoster would later write the row
    // as complete over the erroneous status set here.
    m_unwrittenRow = nullptr;
    record.FelText = text;
    RejectedEvents = true;
    DataSet *table = record.ImportDataSet();
    // Any mode but 1 with a text writes the row as erroneous, without validating again.
    return table && record.WriteImportRow(*table, isErroneous, false);
}

// During a run this is the day read at its start, so a run that passes midnight stamps one and the
// same day. Outside a run m_changeDay is empty and the current day is used.
QString TPostToYr::changeDay() const
{
    return m_changeDay.isEmpty() ? PostValues::todayText() : m_changeDay;
}

bool TPostToYr::finishRow(TDDHandelsItems &record, bool posted)
{
    // The row is written just below, so the pending write would only repeat it with the status
    // complete.
    m_unwrittenRow = nullptr;
    const bool written = record.UpdateImportRow(posted ? isTransferred : isComplete);
    if (!IsBlank(record.FelText))
        RejectedEvents = true;
    // The answer tells whether the row was written, not whether the event was posted.
    return written;
}

// ---- The send queue ----------------------------------------------------------------------------

bool TPostToYr::QueueSend(int eventType, const QString &country, bool lookForUnsent, const QString &kind, int journalNo,
                          int sex, int birthYear, int earNumber, int herd, const QDate &eventDate)
{
    const QString queueKind = kind.isEmpty() ? TDDEventItems::JournalEventCode(eventType) : kind;
    const QVariant date = eventDate.isValid() ? QVariant(eventDate.toString(Qt::ISODate)) : QVariant();
    // The date needs two forms of the query because comparing DAHAND with a null value matches
    // nothing in SQL. Without a valid date, an unsent row of the same animal and kind is enough,
    // whatever its own date.
    if (lookForUnsent) {
        const QVariant waiting =
            eventDate.isValid()
                ? firstValue(QStringLiteral("SELECT 1 FROM yr_sandcdb WHERE DASAND IS NULL AND IDFOR = ? AND IDBES = ? "
                                            "AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND KDTYP = ? AND DAHAND = ? "
                                            "LIMIT 1"),
                             {country, herd, earNumber, birthYear, sex, queueKind, date})
                : firstValue(QStringLiteral("SELECT 1 FROM yr_sandcdb WHERE DASAND IS NULL AND IDFOR = ? AND IDBES = ? "
                                            "AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND KDTYP = ? LIMIT 1"),
                             {country, herd, earNumber, birthYear, sex, queueKind});
        // The search comes before the numbering, so a row that is already waiting uses up no new
        // number.
        if (waiting.isValid())
            return true;
    }
    const int number = m_dmu.NextUppdLop();
    if (number <= 0) {
        // callPoster prefers this text over the row's own when the poster goes on to answer false,
        // since the row itself has nothing wrong with it.
        m_failureReason = QStringLiteral("Nästa löpnummer för sändning kunde inte tas fram ur besättningens journal.");
        return false;
    }
    // A row that cannot be written stops the run with the step and the database's reason.
    run(QStringLiteral("INSERT INTO yr_sandcdb (IDLOPNR, IDFOR, IDBES, IDONR, IDFAAR, KDKOEN, IDJOURNAL, KDAENDR, "
                       "IDSANDNR, DAHAND, KDTYP) VALUES (?, ?, ?, ?, ?, ?, ?, 1, "
                       "(SELECT IDSANDNR FROM yr_besjourn ORDER BY rowid LIMIT 1), ?, ?)"),
        {number, country, herd, earNumber, birthYear, sex, journalNo > 0 ? QVariant(journalNo) : QVariant(), date,
         queueKind});
    return true;
}

// ---- The run -----------------------------------------------------------------------------------

int TPostToYr::runLoop(const QString &tableName, const std::function<bool(int eventType)> &post)
{
    // Posters work on the row the data set stands on, so the walk and the posting share one
    // cursor. A poster must not move it, or rows would be skipped or met twice.
    DataSet &table = *m_dmu.ByName(tableName);
    int walked = 0;
    for (table.first(); !table.eof(); table.next()) {
        // The status is read as the walk arrives, so rows already transferred or found erroneous
        // by an earlier stage are passed over.
        if (table.value(QStringLiteral("KDFELSTAT")).toInt() != isComplete)
            continue;
        ++walked;
        // The stages here answer true throughout; a failed poster leaves the loop by the
        // PosterFailed exception instead.
        if (!post(table.value(QStringLiteral("KDHANDTYP")).toInt()))
            break;
    }
    return walked;
}

void TPostToYr::stepProgress()
{
    // The callback is optional, and calling an empty std::function would raise and end the run.
    if (Progress.Step)
        Progress.Step();
}

void TPostToYr::callPoster(int posterStep, int eventType, const std::function<bool()> &poster, bool milkability)
{
    // Set before the record is loaded, so that an error raised while loading is also reported
    // under the poster's step.
    m_step = posterStep;
    // Another answer than the requested type means that the row is not handed to the poster. It is
    // passed over without an error and does not count as posted work.
    if (m_manSys->LoadRecord(eventType) != eventType)
        return;
    m_anyPoster = true;
    m_failureReason.clear();
    m_validatedNow = true;
    m_unwrittenRow = nullptr;
    m_lastResult = poster();
    // Cleared again for a poster that never called revalidateRejects; otherwise the mark would
    // outlive the record it was set for.
    m_validatedNow = false;
    if (m_unwrittenRow) {
        writeBack(*m_unwrittenRow);
        m_unwrittenRow = nullptr;
    }
    if (!m_lastResult) {
        QString reason = m_failureReason;
        // The poster's own reason comes first, then the text of the record. Both may be empty.
        if (reason.isEmpty())
            if (const TDDHandelsItems *record = m_manSys->Record(eventType))
                reason = record->FelText.trimmed();
        throw PosterFailed{eventType, milkability, reason};
    }
}

// An erroneous row may have become right since it was last checked: the move out its
// return waits for was posted, the animal it names arrived. Each is checked again against
// the journal and register as they now stand, so that the run posts what is now complete.
void TPostToYr::recheckErroneousRows()
{
    // Runs before setProgressRange, so rows that become complete here are part of the progress
    // maximum. Milk rows are not checked again.
    m_step = 5;
    const struct {
        const char *table;
        int fixedType; // the type of a table whose rows are all of one kind; 0 reads KDHANDTYP
    } tables[] = {{"uteImpKalvn", ekCalving}, {"uteImpInk", 0},    {"uteImpUtg", 0},
                  {"uteImpInsBet", 0},        {"uteImpSinSj", 0}, {"uteImpHull", ekBodyCondition}};
    for (const auto &t : tables) {
        DataSet &table = *m_dmu.ByName(QString::fromLatin1(t.table));
        for (table.first(); !table.eof(); table.next()) {
            if (table.value(QStringLiteral("KDFELSTAT")).toInt() != isErroneous)
                continue;
            const int type = t.fixedType ? t.fixedType : table.value(QStringLiteral("KDHANDTYP")).toInt();
            // UpdateImportRow validates the loaded record and writes the result back, so a row
            // that is still wrong stays out of the stages that follow.
            if (m_manSys->LoadRecord(type) == type)
                m_manSys->Record(type)->UpdateImportRow(isComplete);
        }
    }
}

void TPostToYr::setProgressRange(const QSqlDatabase &db)
{
    int maximum = 0;
    try {
        for (const char *table : {"um_impkalvn", "um_impink", "um_imputg", "um_impinsbet", "um_impsinsj"})
            maximum += countComplete(db, QString::fromLatin1(table));
        // When both kinds are chosen, the seven-day averages are the ones counted here.
        if (SevenDayChosen || IndividualChosen) {
            maximum += countComplete(db, QStringLiteral("um_impmlk"), SevenDayChosen ? ekMilkAverage
                                                                                     : ekIndividualMilking);
            // Milkability walks the individual milkings in a pass of its own, so they count once
            // more. With 40 complete individual milkings chosen and milkability enabled, the milk
            // part of the maximum is 40 + 40 = 80.
            if (m_dmu.MilkabilityEnabled())
                maximum += countComplete(db, QStringLiteral("um_impmlk"), ekIndividualMilking);
        }
    } catch (...) {
        // The rethrown error skips the same call below, so the filter is reset here too.
        m_dmu.SetImportFilter(QString());
        throw;
    }
    m_dmu.SetImportFilter(QString());
    if (Progress.SetMaximum)
        Progress.SetMaximum(maximum);
}

void TPostToYr::postCalvingStage()
{
    m_step = 10;
    // The type is not looked at, because the rows of this table are all calvings;
    // recheckErroneousRows relies on the same.
    runLoop(QStringLiteral("uteImpKalvn"), [&](int) {
        stepProgress();
        callPoster(11, ekCalving, [this] { return PostBirths(); });
        return true;
    });
}

void TPostToYr::postArrivalStage()
{
    m_step = 20;
    // A type other than these two still advances the progress, since setProgressRange counted the
    // table's complete rows without regard to type.
    runLoop(QStringLiteral("uteImpInk"), [&](int type) {
        stepProgress();
        if (type == ekPurchase)
            callPoster(21, type, [this] { return PostPurchases(); });
        else if (type == ekTempIn)
            callPoster(22, type, [this] { return PostTempIn(); });
        return true;
    });
}

void TPostToYr::postDepartureStage()
{
    m_step = 30;
    runLoop(QStringLiteral("uteImpUtg"), [&](int type) {
        stepProgress();
        switch (type) {
        case ekDeparture: callPoster(31, type, [this] { return PostDepartures(); }); break;
        case ekTempOut: callPoster(32, type, [this] { return PostTempOut(); }); break;
        case ekBackFromTempOut: callPoster(33, type, [this] { return PostBackFromTempOut(); }); break;
        case ekBackFromTempIn: callPoster(34, type, [this] { return PostBackFromTempIn(); }); break;
        default: break;
        }
        return true;
    });
}

// A cow that leaves in this run is no longer active once her departure is posted: her
// services dated up to the departure are posted before it, so that her history stays whole.
void TPostToYr::postServicesOfDepartingAnimals()
{
    QHash<QString, QDate> departures;
    // Only final departures count, not temporary moves out. An animal with several complete
    // departures gets the latest date.
    TRunStatement &query = run(QStringLiteral("SELECT IDFODID, MAX(DAHAND) FROM um_imputg WHERE KDFELSTAT = 3 "
                                              "AND KDHANDTYP = ? AND IDFODID IS NOT NULL GROUP BY IDFODID"),
                               {ekDeparture});
    while (query.next())
        departures.insert(query.value(0).toString().trimmed(),
                          QDate::fromString(query.value(1).toString().left(10), Qt::ISODate));
    query.finish();
    if (departures.isEmpty())
        return;
    DataSet &services = *m_dmu.ByName(QStringLiteral("uteImpInsBet"));
    postServiceRows([&] {
        // Both sides of the lookup are trimmed, so padding around the identity does not hide a
        // match. Services of animals that are not leaving wait for postServiceStage.
        const auto departure = departures.constFind(services.value(QStringLiteral("IDFODID")).toString().trimmed());
        if (departure == departures.constEnd())
            return false;
        const QDate date = QDate::fromString(services.value(QStringLiteral("DAHAND")).toString().left(10), Qt::ISODate);
        // A service on the departure day itself is included, and so is one where either date
        // cannot be read. Only a service clearly later than the departure is left for the ordinary
        // service stage.
        return !date.isValid() || !departure->isValid() || date <= *departure;
    });
}

void TPostToYr::postServiceStage()
{
    postServiceRows([] { return true; });
}

void TPostToYr::postServiceRows(const std::function<bool()> &wanted)
{
    m_step = 40;
    runLoop(QStringLiteral("uteImpInsBet"), [&](int type) {
        // Asked before the progress step, so that a row set aside for the later service stage does
        // not advance the progress twice.
        if (!wanted())
            return true;
        stepProgress();
        switch (type) {
        case ekInsemination: callPoster(41, type, [this] { return PostInseminations(); }); break;
        case ekCovering: callPoster(42, type, [this] { return PostCoverings(); }); break;
        case ekPregnancyTest: callPoster(43, type, [this] { return PostPregnancyChecks(); }); break;
        default: break;
        }
        return true;
    });
}

void TPostToYr::postDryOffAndDiseaseStage()
{
    m_step = 50;
    runLoop(QStringLiteral("uteImpSinSj"), [&](int type) {
        stepProgress();
        if (type == ekDryingOff)
            callPoster(51, type, [this] { return PostDryOffs(); });
        else if (type == ekDisease)
            callPoster(52, type, [this] { return PostDiseases(); });
        return true;
    });
}

// Not part of the progress maximum.
void TPostToYr::postBodyConditionStage()
{
    m_step = 60;
    runLoop(QStringLiteral("uteImpHull"), [&](int) {
        stepProgress();
        callPoster(61, ekBodyCondition, [this] { return PostBodyCondition(); });
        return true;
    });
}

// Reads the row the milk table stands on, so it is meaningful only inside a walk over uteImpMlk.
QDate TPostToYr::currentMilkingDate() const
{
    return m_dmu.uteImpMlk->value(QStringLiteral("DAMJLKN")).toDate();
}

// Milkability is figured from yesterday's and today's milkings alone; the old figures go.
void TPostToYr::postMilkabilityStage(const QSqlDatabase &db, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    m_step = 70;
    try {
        SqliteDb::exec(db, QStringLiteral("DELETE FROM yr_mjbarhet"));
    } catch (const DbError &) {
        // The old figures stay; the new ones replace them row by row.
    }
    m_step = 71;
    // The old figures are deleted above even when milkability is switched off; only the new
    // figuring is skipped.
    if (!m_dmu.MilkabilityEnabled())
        return;
    runLoop(QStringLiteral("uteImpMlk"), [&](int type) {
        if (type != ekIndividualMilking)
            return true;
        // Stepped before the date is tested, because the maximum also counts milkings from other
        // days.
        stepProgress();
        const QDate date = currentMilkingDate();
        if (date == yesterday || date == today)
            callPoster(72, type, [this] { return PostMilkability(); }, true);
        return true;
    });
}

// The longest run of one animal's milkings yesterday: three a day or two.
int TPostToYr::longestMilkingRunYesterday(const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    int longestRun = 0;
    m_step = 80;
    QString previous;
    int current = 0;
    runLoop(QStringLiteral("uteImpMlk"), [&](int type) {
        if (type != ekIndividualMilking || currentMilkingDate() != yesterday)
            return true;
        if (m_manSys->LoadRecord(type) != type)
            return true;
        const QString identity = m_manSys->Record(type)->GetAnimalId();
        // Counts rows that follow each other with the same identity. Rows for A, A, A, B, B give
        // 1, 2, 3, 1, 2, so the longest run is 3. The result depends on an animal's rows standing
        // together: A, B, A would give only 1.
        current = identity == previous ? current + 1 : 1;
        previous = identity;
        longestRun = std::max(longestRun, current);
        return true;
    });
    // Two or fewer leaves the setting as it was; nothing here switches it off.
    if (longestRun > 2)
        m_dmu.SetTestMilking3Times(true);
    return longestRun;
}

void TPostToYr::postChosenMilkStage(const QDate &today, int longestRun)
{
    const QDate yesterday = today.addDays(-1);
    m_step = 81;
    // These three values live outside the callbacks because a milking's position depends on the
    // row posted before it.
    QString previousId;
    double previousDate = 0;
    int position = 0;
    runLoop(QStringLiteral("uteImpMlk"), [&](int type) {
        if (type == ekMilkAverage && SevenDayChosen) {
            stepProgress();
            callPoster(82, type, [this] { return PostMilk7Day(); });
        } else if (type == ekIndividualMilking && IndividualChosen) {
            stepProgress();
            const QDate date = currentMilkingDate();
            if (date != yesterday && date != today)
                return true;
            callPoster(83, type, [&] {
                // The record can be read here because callPoster loads it before it calls this
                // function. A row that fails to load therefore leaves the position and the
                // previous identity unchanged.
                auto &milking = static_cast<TDDMjkInd &>(*m_manSys->Record(ekIndividualMilking));
                const QString identity = milking.GetAnimalId();
                const double eventDate = milking.GetEventDate();
                bool newDay = false;
                // For one animal with event dates 100, 100 and 101 the positions are 1, 2 and 1,
                // and newDay is true only for the third. The first milking of another animal
                // starts at 1 with newDay false, whatever its date.
                if (identity != previousId) {
                    position = 1;
                } else if (eventDate > previousDate) {
                    newDay = true;
                    position = 1;
                } else {
                    ++position;
                }
                previousId = identity;
                previousDate = eventDate;
                return PostMilkings(position, longestRun, AfterEvening, newDay);
            });
        }
        return true;
    });
    // A failed poster has already left by exception, so false here means that no poster was called
    // in the whole run. The test-milking status and both milk kinds are then left alone.
    if (!m_lastResult)
        return;
    m_step = 90;
    m_dmu.SetTestMilkingStatus(0);
    // The milk kind not chosen is discarded.
    if (SevenDayChosen) {
        m_step = 91;
        m_dmu.DeleteIndividualMilkings();
    } else {
        m_step = 92;
        m_dmu.DeleteMilkAverages();
    }
}

void TPostToYr::endRun()
{
    // An exception thrown inside a poster skips the clean-up in callPoster, so the validation mark
    // and the pending row are cleared here as well. A stale pointer must not reach the next run.
    m_validatedNow = false;
    m_unwrittenRow = nullptr;
    m_changeDay.clear();
    m_dmu.SetPostingRun(false);
    // The data sets show the rows as the database now holds them.
    m_statements.clear();
    // The transaction has been settled by now, so a failed refresh does not change what PostEvents
    // reports.
    try {
        m_dmu.RefreshAllTables();
    } catch (const std::exception &) {
    }
}

bool TPostToYr::PostEvents(QString &errorText)
{
    errorText.clear();
    m_lastResult = false;
    m_anyPoster = false;
    m_step = 0;
    m_failureReason.clear();
    const QSqlDatabase db = herdDb();
    // Declared outside the try block so that the handlers can still ask whether it is active and
    // roll it back.
    TSqlTransaction transaction;
    try {
        // One write transaction for the whole run.
        BeginSqlTransaction(db, transaction);
        const TCodeListScope codeLists;
        const TDMU::TLookupRun lookups(m_dmu);
        m_dmu.SetPostingRun(true);
        m_changeDay = PostValues::todayText();
        recheckErroneousRows();
        setProgressRange(db);

        postCalvingStage();
        // Purchases and animals temporarily in, before departures of the same animals.
        postArrivalStage();
        postServicesOfDepartingAnimals();
        postDepartureStage();
        postServiceStage();
        postDryOffAndDiseaseStage();
        postBodyConditionStage();

        // Read once, so that the milk stages agree on which days are today and yesterday even if
        // midnight passes between them.
        const QDate today = Today();
        const bool milkChosen = SevenDayChosen || IndividualChosen;
        if (milkChosen)
            postMilkabilityStage(db, today);
        // Measured before the individual milkings are posted, because runLoop sees only complete
        // rows and posting changes their status.
        const int longestRun = IndividualChosen ? longestMilkingRunYesterday(today) : 0;
        if (milkChosen)
            postChosenMilkStage(today, longestRun);
        CommitSqlTransaction(transaction);
    } catch (const PosterFailed &failed) {
        // The step's name alone does not help the farmer: the reason goes on a line of its own.
        errorText = QStringLiteral("Fel vid uppdatering av ") + PostingErrorWord(failed.eventType, failed.milkability);
        if (!failed.reason.isEmpty())
            errorText += QLatin1Char('\n') + failed.reason;
        if (SqlTransactionActive(transaction))
            RollbackSqlTransaction(transaction);
        m_lastResult = false;
    } catch (const std::exception &e) {
        // m_step still holds the last stage or poster reached, which places the error in the run.
        errorText = PostingStepMessage(m_step);
        const QString reason = QString::fromUtf8(e.what()).trimmed();
        if (!reason.isEmpty())
            errorText += QLatin1Char('\n') + reason;
        // An error from the rollback is swallowed so that the text about the original failure is
        // what the caller gets.
        try {
            if (SqlTransactionActive(transaction))
                RollbackSqlTransaction(transaction);
        } catch (const std::exception &) {
        }
        m_lastResult = false;
    }
    endRun();
    // A run that commits without having called a poster answers false with an empty text, which
    // the caller can tell from a failure by the missing text.
    return m_anyPoster && m_lastResult;
}

} // namespace Ulmora
