/*
 * Checks a date entered for an animal and carries out what follows from it: questions to the user,
 * changed counters and marks, and entries for the event history. Validate picks the rule by column
 * name. Events from the rules wait in m_pending until WritePending saves them, and history reads
 * made in between see them through withPending. TakePreviousDates must have loaded the row's old
 * dates first, because corrections and deletions are recorded against them. TBatchDateRules holds
 * a shorter set of checks for one date given to many rows; its ApplyRow saves each event at once
 * instead of queuing it.
 */
#include "DateRules.h"
#include "FailureLog.h"

#include "DataSet.h"
#include "DataSetRoutines.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "GlobalsSql.h"

#include <cmath>

namespace Dravell {

namespace {

// Event source that confirmCorrection treats as fetched from dravell; any other source counts as
// reported by the user.
const QString kDV = QStringLiteral("DV");

// Day number as the former date type counts it; an empty date is day 0.
qint64 dayNumber(const QDate &date)
{
    // 30 December 1899 is day 0, so 1 January 1900 is day 2.
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return date.isValid() ? date.toJulianDay() - base : 0;
}

// An empty date compares as day 0.
bool laterThan(const QDate &a, const QDate &b)
{
    return dayNumber(a) > dayNumber(b);
}

void inform(const QString &text)
{
    ShowMessageBox(text, mtInformation, mbOK);
}

void error(const QString &text)
{
    ShowMessageBox(text, mtError, mbOK);
}

int ask(const QString &text, int buttons = mbYes | mbNo)
{
    return ShowMessageBox(text, mtConfirmation, buttons);
}

} // namespace

// Tells how far a lies from b, in percent of the span from c to b, rounded to a whole number. With
// b 280 days after c, an a 43 days off gives 15.36 and so 15, and 44 days off gives 15.71 and so
// 16.
int DeviationPercent(const QDate &a, const QDate &b, const QDate &c)
{
    const double span = double(dayNumber(b) - dayNumber(c));
    // Equal dates, or two empty ones, would divide by zero. If only b is empty the span is
    // negative, and so is the result, which keeps it below any positive limit.
    if (span == 0)
        return 0;
    const double percent = std::fabs(double(dayNumber(a) - dayNumber(b))) / span * 100.0;
    return std::isfinite(percent) ? int(std::nearbyint(percent)) : 0;
}

// State of one check, handed from Validate to the rule and its helpers. The row is held by
// reference, so set changes the caller's row directly.
struct TDateRules::TRun {
    DataSet &row;
    QString field;
    QDate date;
    QString number;   // IDBONR as text
    QString animalId; // IDFODID
    QString dateText;

    QDate dateOf(const QString &name) const
    {
        // The column being edited answers with the entered date, since the row may still hold the
        // old one. A rule can therefore ask for any date without knowing which column is being
        // edited.
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return date;
        return row.hasField(name) ? GlobalsSql::DateOf(row.value(name)) : QDate();
    }
    int intOf(const QString &name) const { return row.hasField(name) ? row.value(name).toInt() : 0; }
    // Columns the row lacks are skipped without an error, so the same rules work on rows with
    // different sets of columns.
    void set(const QString &name, const QVariant &value)
    {
        if (row.hasField(name))
            row.setValue(name, value);
    }
};

TDateRules::TDateRules(TGlobals &globals, const TDateRuleSettings &settings, const THerdSettings &herd)
    : m_globals(globals), m_settings(settings), m_herd(herd)
{
}

// Call this for a row before Validate, while it still holds the stored dates: the rules record
// these as the old date of a correction. A missing column gives an empty date.
void TDateRules::TakePreviousDates(const DataSet &row)
{
    auto date = [&](const char *name) {
        const QString field = QString::fromLatin1(name);
        return row.hasField(field) ? GlobalsSql::DateOf(row.value(field)) : QDate();
    };
    m_prevPurchase = date("DAINK");
    m_prevService = date("DAINSBET");
    m_prevCalving = date("DAKALV");
    m_prevDryOff = date("DASIN");
    m_prevExit = date("DAUTG");
}

// True accepts the date. The rules change other columns of the row but do not store the entered
// date itself; that is left to the caller.
bool TDateRules::Validate(DataSet &row, const QString &field, const QDate &newDate)
{
    TRun run{row, field.toUpper(), newDate, row.value(QStringLiteral("IDBONR")).toString(),
             row.value(QStringLiteral("IDFODID")).toString(), newDate.toString(Qt::ISODate)};
    try {
        // A rule that is switched off accepts every date and has none of its effects either: no
        // question, no event, no changed mark. The same holds for the other switches below.
        if (run.field == QLatin1String("DAFOED"))
            return !m_settings.BirthRule || birth(run);
        if (run.field == QLatin1String("DAKALV"))
            return !m_settings.CalvingRule || calving(run);
        if (run.field == QLatin1String("DABRUNST"))
            return heat(run);
        if (run.field == QLatin1String("DAINSBET"))
            return !m_settings.ServiceRule || service(run);
        if (run.field == QLatin1String("DAINK"))
            return !m_settings.PurchaseRule || purchase(run);
        if (run.field == QLatin1String("DAUTG"))
            return !m_settings.ExitRule || exit(run);
        if (run.field == QLatin1String("DASIN"))
            return !m_settings.DryOffRule || dryOff(run);
        return true;
    } catch (...) {
        // A failure inside a rule, such as a database error while reading the history, is logged
        // and refuses the date.
        LogCurrentFailure(QStringLiteral("Datumkontroll"));
        return false;
    }
}

// Kinds are 0 purchase, 1 service, 2 calving, 3 dry-off and 4 exit. The rules pass an empty old
// date for a new event, both dates for a correction, and an empty new date for a deletion.
void TDateRules::record(quint8 kind, const QString &animalId, const QDate &oldDate, const QDate &newDate)
{
    m_pending.append({kind, animalId, oldDate, newDate});
}

void TDateRules::WritePending()
{
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    // The events are saved in the order they were recorded, and in one transaction, because a
    // later one may correct an earlier one.
    RunInSqlTransaction(herd, [&] {
        for (const TPendingEvent &event : std::as_const(m_pending))
            m_globals.SaveUserEvent(event.Kind, event.AnimalId, event.OldDate, event.NewDate);
    });
    // Cleared only after the transaction has returned; an exception from it leaves the events
    // queued.
    m_pending.clear();
}

// Reads the history as it will be once the pending writes are made: they are written in
// a short transaction that is rolled back after the read.
template <typename Read>
auto TDateRules::withPending(Read read)
{
    // Without queued events the stored history is already the right one, and no transaction is
    // needed.
    if (m_pending.isEmpty())
        return read();
    TSqlTransaction transaction;
    BeginSqlTransaction(m_globals.Db().HerdConnection(), transaction);
    try {
        for (const TPendingEvent &event : std::as_const(m_pending))
            m_globals.SaveUserEvent(event.Kind, event.AnimalId, event.OldDate, event.NewDate);
        // The result must be taken before the rollback, as the queued events are gone from the
        // database after it. They stay in m_pending for WritePending.
        auto result = read();
        RollbackSqlTransaction(transaction);
        return result;
    } catch (...) {
        // A failed read must not leave the trial writes in an open transaction, so they are rolled
        // back before the exception goes on to Validate.
        RollbackSqlTransaction(transaction);
        throw;
    }
}

QString TDateRules::eventSource(quint8 kind, const QString &animalId, const QDate &date)
{
    return withPending([&] {
        QString source;
        m_globals.GetEventSource(kind, animalId, date, source);
        return source;
    });
}

QDate TDateRules::latestEventDate(quint8 kind, const QString &animalId)
{
    return withPending([&] {
        QDate date;
        // No event found is reported as an empty date.
        return m_globals.GetLatestEventDate(kind, animalId, date) ? date : QDate();
    });
}

// Asks whether the latest event is to be moved to the entered date. An event fetched from dravell
// may be changed only under CardRules; otherwise the user is told so and the date is refused
// without a question.
bool TDateRules::confirmCorrection(TRun &run, quint8 kind, const QDate &previous, const QString &what)
{
    const bool fromService = eventSource(kind, run.animalId, previous) == kDV;
    QString origin = QStringLiteral("rapporterad av användare");
    if (fromService) {
        if (!m_settings.CardRules) {
            inform(QStringLiteral("De är inte tillåtet att ändra senaste ") + what
                   + QStringLiteral(" hämtad från dravell !"));
            return false;
        }
        origin = QStringLiteral("hämtad från dravell");
    }
    return ask(QStringLiteral("Ändra senaste ") + what + u' ' + origin + QStringLiteral(" för djur ") + run.number
               + QStringLiteral(" till ") + run.dateText + QStringLiteral(" ?"))
        == mrYes;
}

// Last step of an accepted date. The reference is the m_prev field of the rule's own column, and
// the mark is the flag column that belongs to it.
void TDateRules::tail(TRun &run, QDate &previous, const QString &mark)
{
    // The accepted date becomes the old one, so a second edit of the same row is recorded against
    // this date and not against the one first loaded.
    previous = run.date;
    run.set(mark, false);
    if (OnDatesChanged) {
        try {
            OnDatesChanged();
        } catch (...) {
            // The data sheet is a view only; its refresh must not stop the edit.
            LogCurrentFailure(QStringLiteral("Djuruppgifter"));
        }
    }
}

// Leaves no event and no mark behind, so there is no call to tail. Birth and exit on the same day
// are allowed.
bool TDateRules::birth(TRun &run)
{
    if (!run.date.isValid())
        return ask(QStringLiteral("Radera födelsedatum för djur ") + run.number + QStringLiteral(" ?")) == mrYes;
    if (!CheckDateRange(run.date))
        return false;
    const QDate exitDate = run.dateOf(QStringLiteral("DAUTG"));
    if (exitDate.isValid() && exitDate < run.date) {
        inform(QStringLiteral("Födelsedatum får inte vara senare än utgångsdatum!"));
        return false;
    }
    if (run.date > Today) {
        inform(QStringLiteral("Födelsedatum får inte vara senare än dagens datum!"));
        return false;
    }
    return true;
}

// An empty date deletes the calving. Otherwise the user chooses: yes adds a new calving, no
// corrects the latest one, and cancel refuses the date.
bool TDateRules::calving(TRun &run)
{
    const QString mark = QStringLiteral("KDDAKALV");
    if (!run.date.isValid()) {
        if (ask(QStringLiteral("Radera kalvning för djur ") + run.number + QStringLiteral(" ?")) != mrYes)
            return false;
        run.set(QStringLiteral("ANLAKT"), QVariant());
        tail(run, m_prevCalving, mark);
        return true;
    }
    if (!CheckDateRange(run.date))
        return false;
    const QDate exitDate = run.dateOf(QStringLiteral("DAUTG"));
    if (exitDate.isValid() && run.date > exitDate) {
        inform(m_settings.CardRules ? QStringLiteral("Ny kalvning kan ej läggas in efter angivet utgångsdatum!")
                                    : QStringLiteral("Ny kalvning kan inte läggas in efter angivet utgångsdatum!"));
        return false;
    }
    // A calving may be entered up to 30 days ahead; exactly 30 days still passes.
    if (run.date > Today.addDays(30)) {
        inform(m_settings.CardRules ? QStringLiteral("Senaste kalvning är senare än dagens datum + 30 dagar!")
                                    : QStringLiteral("Senaste kalvning får inte vara senare än dagens datum + 30 dagar!"));
        return false;
    }
    // Compares the calving with the expected one, measured against the time from service to
    // expected calving. With 280 days between those, a calving 44 days off gives 16 and is
    // questioned, while 43 days gives 15 and is not. If the expected date is missing, the result
    // is not above the limit and no question comes.
    if (DeviationPercent(run.date, run.dateOf(QStringLiteral("DABERKALV")), run.dateOf(QStringLiteral("DAINSBET"))) > 15
        && ask(QStringLiteral("Har kalvning för djur ") + run.number + QStringLiteral(" verkligen skett ") + run.dateText
               + QStringLiteral(" ?"))
               != mrYes)
        return false;
    const int answer = ask(QStringLiteral("Ny kalvning för djur ") + run.number + QStringLiteral(" ?"), mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        record(2, run.animalId, QDate(), run.date);
        const int lactation = run.intOf(QStringLiteral("ANLAKT"));
        // The counter stops at 99; a further calving is still recorded as an event.
        if (lactation < 99)
            run.set(QStringLiteral("ANLAKT"), lactation + 1);
        if (!m_settings.CardRules)
            run.set(QStringLiteral("KDBERDAGFR"), true);
        // The new calving ends the former service: its clearing asks and records nothing.
        m_serviceQuestionOff = true;
        // Runs the service rule on the same row with an empty date, which clears the service count
        // and its mark and empties m_prevService, so the next service does not refer to the one
        // before this calving.
        TRun clearing{run.row, QStringLiteral("DAINSBET"), QDate(), run.number, run.animalId, QString()};
        const bool cleared = service(clearing);
        m_serviceQuestionOff = false;
        if (!cleared)
            return false;
        // The service rule does not touch its own date column, so it is emptied here.
        run.set(QStringLiteral("DAINSBET"), QVariant());
        run.set(QStringLiteral("DABRUNST"), QVariant());
        run.set(QStringLiteral("KDDRSTAT"), QVariant());
        if (!m_settings.CardRules)
            run.set(QStringLiteral("KDDRTILL"), false);
    } else if (answer == mrNo) {
        // A correction moves the date only: the lactation number and the service columns keep
        // their values.
        if (!confirmCorrection(run, 2, m_prevCalving, QStringLiteral("kalvning")))
            return false;
        record(2, run.animalId, m_prevCalving, run.date);
    } else {
        return false;
    }
    tail(run, m_prevCalving, mark);
    return true;
}

// The only effect of this rule is to accept or refuse: it asks nothing and records nothing. An
// empty date is always accepted.
bool TDateRules::heat(TRun &run)
{
    if (m_settings.HeatRule == TDateRuleSettings::HeatNone || !run.date.isValid())
        return true;
    if (!CheckDateRange(run.date))
        return false;
    // Only the full rule looks at the calving. Heat on the day of calving is refused too, and a
    // missing calving sets no limit.
    if (m_settings.HeatRule == TDateRuleSettings::HeatFull && !laterThan(run.date, run.dateOf(QStringLiteral("DAKALV")))
        && run.dateOf(QStringLiteral("DAKALV")).isValid()) {
        error(QStringLiteral("Brunstdatum måste vara senare än senaste kalvning!"));
        return false;
    }
    return true;
}

// Works like the calving rule: an empty date deletes, yes adds, no corrects. It is also called by
// calving, with an empty date and m_serviceQuestionOff set.
bool TDateRules::service(TRun &run)
{
    const QString mark = QStringLiteral("KDDAINS");
    if (!run.date.isValid()) {
        // When a new calving clears the service, the service did take place and must stay in the
        // history, so no deletion is recorded.
        if (!m_serviceQuestionOff) {
            if (ask(QStringLiteral("Radera ins/bet för djur ") + run.number + QStringLiteral(" ?")) != mrYes)
                return false;
            record(1, run.animalId, m_prevService, QDate());
        }
        run.set(QStringLiteral("ANINSBET"), QVariant());
        run.set(QStringLiteral("KDDRSTAT"), QVariant());
        tail(run, m_prevService, mark);
        return true;
    }
    if (!CheckDateRange(run.date))
        return false;
    const QDate calvingDate = run.dateOf(QStringLiteral("DAKALV"));
    if (m_settings.ServiceCalvingChecks && calvingDate.isValid()) {
        // For a calving on 1 March, a service that day or earlier is refused. Up to 30 March the
        // user is only told that it is close, and from 31 March nothing is said.
        if (calvingDate >= run.date) {
            inform(QStringLiteral("Senaste ins/bet måste vara senare än senaste kalvning!"));
            return false;
        }
        if (run.date < calvingDate.addDays(30))
            inform(QStringLiteral("Senaste ins/bet är närmare kalvningen än 30 dagar!"));
    }
    const int answer = ask(QStringLiteral("Ny ins/bet för djur ") + run.number + QStringLiteral(" ?"), mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        record(1, run.animalId, QDate(), run.date);
        const int count = run.intOf(QStringLiteral("ANINSBET"));
        if (count < 99)
            run.set(QStringLiteral("ANINSBET"), count + 1);
    } else if (answer == mrNo) {
        if (!confirmCorrection(run, 1, m_prevService, QStringLiteral("ins/bet")))
            return false;
        record(1, run.animalId, m_prevService, run.date);
    } else {
        return false;
    }
    tail(run, m_prevService, mark);
    return true;
}

bool TDateRules::purchase(TRun &run)
{
    const QString mark = QStringLiteral("KDDAINK");
    if (!run.date.isValid()) {
        // The deletion is queued first, so the history read that follows already takes it into
        // account.
        record(0, run.animalId, m_prevPurchase, QDate());
        // The exit date comes back from the history; the exit rule does not run for it.
        const QDate exitDate = latestEventDate(4, run.animalId);
        if (exitDate.isValid())
            run.set(QStringLiteral("DAUTG"), exitDate);
        tail(run, m_prevPurchase, mark);
        return true;
    }
    if (!CheckDateRange(run.date))
        return false;
    if (run.date > Today.addDays(30)) {
        error(QStringLiteral("Inköpsdatum får inte vara senare än dagens datum + 30 dagar!"));
        return false;
    }
    // An exit on the day of purchase is kept; only an earlier one is cleared, since the animal is
    // then back in the herd.
    const QDate exitDate = run.dateOf(QStringLiteral("DAUTG"));
    if (exitDate.isValid() && exitDate < run.date) {
        // Bought back after an exit.
        record(0, run.animalId, m_prevPurchase, run.date);
        run.set(QStringLiteral("DAUTG"), QVariant());
    }
    tail(run, m_prevPurchase, mark);
    return true;
}

// Asks no question. An empty date skips the checks and is recorded as the deletion of the former
// exit.
bool TDateRules::exit(TRun &run)
{
    if (run.date.isValid()) {
        if (!CheckDateRange(run.date))
            return false;
        if (run.date > Today.addDays(30)) {
            inform(QStringLiteral("Utgångsdatum får inte vara senare än dagens datum + 30 dagar!"));
            return false;
        }
        // Missing birth and purchase dates count as day 0 and so set no limit.
        if (laterThan(run.dateOf(QStringLiteral("DAFOED")), run.date)) {
            error(QStringLiteral("Utgångsdatum får inte vara tidigare än födelsedatum!"));
            return false;
        }
        if (laterThan(run.dateOf(QStringLiteral("DAINK")), run.date)) {
            error(QStringLiteral("Utgångsdatum får inte vara tidigare än inköpsdatum!"));
            return false;
        }
        // The test date is looked up only for an animal that has calved and is in the register. An
        // exit on the day of the last test is allowed.
        if (m_settings.ExitLastTestCheck && run.intOf(QStringLiteral("ANLAKT")) > 0
            && m_globals.IsRegisterAnimal(run.animalId)) {
            const QDate lastTest = m_globals.GetLastTestDateOfAnimal(run.animalId);
            if (lastTest.isValid() && run.date < lastTest) {
                error(QStringLiteral("Utgångsdatum får inte vara tidigare än senaste provmjölkningsdatum!"));
                return false;
            }
        }
    }
    record(4, run.animalId, m_prevExit, run.date);
    tail(run, m_prevExit, QStringLiteral("KDDAUTG"));
    return true;
}

// An empty date deletes after a question. Otherwise yes adds a dry-off, no corrects the latest
// one, and cancel refuses. Only a new one is measured against the planned dry period.
bool TDateRules::dryOff(TRun &run)
{
    const QString mark = QStringLiteral("KDDASIN");
    if (!run.date.isValid()) {
        if (ask(QStringLiteral("Radera sinläggning?")) != mrYes)
            return false;
        tail(run, m_prevDryOff, mark);
        return true;
    }
    if (!CheckDateRange(run.date))
        return false;
    const int answer = ask(QStringLiteral("Ny sinläggning?"), mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        const QDate expected = run.dateOf(QStringLiteral("DABERKALV"));
        if (!expected.isValid()) {
            // Without an expected calving the length of the dry period cannot be checked; OK goes
            // on without that check.
            if (ShowMessageBox(QStringLiteral("Beräknad kalvning saknas!"), mtConfirmation, mbOK | mbCancel) != mrOk)
                return false;
        } else {
            const int lactation = run.intOf(QStringLiteral("ANLAKT"));
            // The first lactation has its own planned length and later ones share another.
            // Lactation 0, or a plan of 0 days, skips the check and also avoids a division by
            // zero.
            const int planned = lactation == 1 ? m_herd.DryDaysFirstCalver : lactation >= 2 ? m_herd.DryDaysCow : 0;
            if (planned > 0) {
                // With 60 planned days, a dry-off 51 days before the expected calving is 9 days
                // off, which is 15 percent and passes. At 50 days it is 16.7, rounded to 17, and
                // the user is asked.
                const double percent =
                    std::fabs(double(dayNumber(expected) - dayNumber(run.date) - planned)) / planned * 100.0;
                if (int(std::nearbyint(percent)) > 15
                    && ask(QStringLiteral("Har sinläggning verkligen skett ") + run.dateText + QStringLiteral("?")) != mrYes)
                    return false;
            }
        }
        if (m_herd.AskDryTreatment) {
            const int treated = ask(QStringLiteral("Är kon sintidsbehandlad?"));
            // Leaving the question unanswered refuses the whole date, before any event is queued.
            if (treated != mrYes && treated != mrNo)
                return false;
            run.set(QStringLiteral("KDSINBEH"), treated == mrYes);
        }
        // Queued after the last question, so a refusal above leaves nothing in m_pending.
        record(3, run.animalId, QDate(), run.date);
    } else if (answer == mrNo) {
        if (!confirmCorrection(run, 3, m_prevDryOff, QStringLiteral("sinläggning")))
            return false;
        record(3, run.animalId, m_prevDryOff, run.date);
    } else {
        return false;
    }
    tail(run, m_prevDryOff, mark);
    return true;
}

namespace TBatchDateRules {

namespace {

QDate rowDate(const DataSet &row, const char *name)
{
    const QString field = QString::fromLatin1(name);
    return row.hasField(field) ? GlobalsSql::DateOf(row.value(field)) : QDate();
}

void setIfPresent(DataSet &row, const char *name, const QVariant &value)
{
    const QString field = QString::fromLatin1(name);
    if (row.hasField(field))
        row.setValue(field, value);
}

// Raises a counter by one up to its maximum 99.
void raise(DataSet &row, const char *name)
{
    const int count = row.value(QString::fromLatin1(name)).toInt();
    if (count < 99)
        setIfPresent(row, name, count + 1);
}

} // namespace

// Checks the typed text once, before any row is involved. The parsed date is returned through the
// parameter even when the answer is false.
bool ValidateValue(const QString &field, const QString &text, QDate &date, const QDate &today)
{
    date = TextToDate(text);
    const QString name = field.toUpper();
    // An empty QDate sorts before every valid one, so an empty text never counts as too late.
    // Columns other than the three below have no upper limit here.
    if (date > today.addDays(30)) {
        if (name == QLatin1String("DAKALV")) {
            inform(QStringLiteral("Senaste kalvning får inte vara senare än dagens datum + 30 dagar!"));
            return false;
        }
        if (name == QLatin1String("DAINK")) {
            error(QStringLiteral("Inköpsdatum får inte vara senare än dagens datum + 30 dagar!"));
            return false;
        }
        if (name == QLatin1String("DAUTG")) {
            inform(QStringLiteral("Utgångsdatum får inte vara senare än dagens datum + 30 dagar!"));
            return false;
        }
    }
    return true;
}

// Asked once for the whole batch. Columns without a question answer mrNo, and anything but yes or
// no comes back as mrCancel.
int CloseCheck(const QString &field)
{
    const QString name = field.toUpper();
    QString question;
    if (name == QLatin1String("DAKALV"))
        question = QStringLiteral("Ny kalvning?");
    else if (name == QLatin1String("DAINSBET"))
        question = QStringLiteral("Ny ins/bet?");
    else if (name == QLatin1String("DASIN"))
        question = QStringLiteral("Ny sinläggning?");
    else
        return mrNo;
    const int answer = ask(question, mbYes | mbNo | mbCancel);
    return answer == mrYes || answer == mrNo ? answer : mrCancel;
}

// Gives the old date to hand to ApplyRow: empty for a new event, otherwise the row's own. It must
// be read before the new value is put into the row.
QDate PreviousDate(const DataSet &row, const QString &field, bool newEvent)
{
    if (newEvent || !row.hasField(field))
        return QDate();
    return GlobalsSql::DateOf(row.value(field));
}

// Expects the row to hold the new date already. Shows no message and changes nothing; it only
// tells whether this animal can take the date.
bool RowAccepted(TGlobals &globals, const DataSet &row, const QString &field, const QDate &today)
{
    const QString name = field.toUpper();
    const QDate calving = rowDate(row, "DAKALV");
    if (name == QLatin1String("DAKALV")) {
        const QDate exitDate = rowDate(row, "DAUTG");
        // An animal without an exit date has no limit but the 30 days; calving on the day of exit
        // is accepted.
        return (!exitDate.isValid() || calving <= exitDate) && calving <= today.addDays(30);
    }
    // The service must come after the calving, so the same day is refused, as is an empty service
    // date on a row with a calving.
    if (name == QLatin1String("DAINSBET"))
        return !calving.isValid() || rowDate(row, "DAINSBET") > calving;
    if (name == QLatin1String("DABRUNST"))
        return !calving.isValid() || rowDate(row, "DABRUNST") > calving;
    if (name == QLatin1String("DAINK"))
        return rowDate(row, "DAINK") <= today.addDays(30);
    if (name == QLatin1String("DAUTG")) {
        const QDate exitDate = rowDate(row, "DAUTG");
        if (exitDate > today.addDays(30))
            return false;
        const QDate lastTest = globals.GetLastTestDateOfAnimal(row.value(QStringLiteral("IDFODID")).toString());
        // An exit on the day of the last test is accepted, and so is an empty exit date.
        return !lastTest.isValid() || !exitDate.isValid() || exitDate >= lastTest;
    }
    return true;
}

// Makes the changes that go with the new date, which the row must already hold, and saves the
// event. The columns are set first, so they have their new values even when saving fails and the
// answer is false.
bool ApplyRow(TGlobals &globals, DataSet &row, const QString &field, const QDate &previous)
{
    const QString name = field.toUpper();
    const QString animalId = row.value(QStringLiteral("IDFODID")).toString();
    int kind = -1;
    if (name == QLatin1String("DAKALV")) {
        kind = 2;
        raise(row, "ANLAKT");
        // A calving starts a new lactation, so the service that led to it is removed from the row.
        // No service event is saved for this.
        setIfPresent(row, "DAINSBET", QVariant());
        setIfPresent(row, "KDDRSTAT", QVariant());
        setIfPresent(row, "KDDAKALV", false);
    } else if (name == QLatin1String("DAINSBET")) {
        kind = 1;
        raise(row, "ANINSBET");
        setIfPresent(row, "KDDAINS", false);
    } else if (name == QLatin1String("DASIN")) {
        kind = 3;
        setIfPresent(row, "KDDASIN", false);
    } else if (name == QLatin1String("DAINK")) {
        kind = 0;
        const QDate exitDate = rowDate(row, "DAUTG");
        // Bought back after an exit: the old exit date no longer applies. An exit on the purchase
        // day stays.
        if (exitDate.isValid() && exitDate < rowDate(row, "DAINK"))
            setIfPresent(row, "DAUTG", QVariant());
        setIfPresent(row, "KDDAINK", false);
    } else if (name == QLatin1String("DAUTG")) {
        kind = 4;
        setIfPresent(row, "KDDAUTG", false);
    }
    // Columns that have no event kind, such as DABRUNST, need no history entry.
    if (kind < 0)
        return true;
    // Saving is the only step whose failure is caught here: it is logged, shown to the user and
    // turned into false.
    try {
        globals.SaveUserEvent(quint8(kind), animalId, previous, GlobalsSql::DateOf(row.value(name)));
        return true;
    } catch (const std::exception &failure) {
        LogFailure(QStringLiteral("Händelsehistorik"), failure);
        error(TDateRules::RecordError);
        return false;
    }
}

} // namespace TBatchDateRules

} // namespace Dravell
