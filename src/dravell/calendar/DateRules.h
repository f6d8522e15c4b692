#pragma once
// The rules for the reproduction and movement dates of an animal row of dv_indakt (birth,
// calving, heat, insemination, purchase, exit, drying off), written once for every grid
// and form that edits them. A rule runs before a typed date is accepted: it may ask,
// change other fields of the row, or refuse, and the field then keeps its previous
// value while the row stays in edit.
//
// The event-history writes of a row are kept with the row and written with its post in
// the same transaction (WritePending), so no transaction stays open while the user types
// and a cancelled row leaves the history as it was. The rules' own reads of the history
// see the pending writes.
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class DataSet;

namespace Dravell {

class TGlobals;

// Which rule each date field has in a calendar or form.
struct TDateRuleSettings {
    enum THeatRule { HeatNone, HeatRangeOnly, HeatFull };
    bool BirthRule = true;            // DAFOED
    bool CalvingRule = true;          // DAKALV
    THeatRule HeatRule = HeatFull;    // DABRUNST
    bool ServiceRule = true;          // DAINSBET
    bool ServiceCalvingChecks = true; // DAINSBET compared with DAKALV
    bool PurchaseRule = true;         // DAINK
    bool ExitRule = true;             // DAUTG
    bool ExitLastTestCheck = true;    // DAUTG not before the animal's last test day
    bool DryOffRule = true;           // DASIN
    // The cow card: its own refusal texts for a calving, a correction of a date that came
    // from the milk-recording service allowed (the question names the date's origin), and
    // a new calving leaves KDBERDAGFR and KDDRTILL alone (the card does not show them).
    bool CardRules = false;

    static TDateRuleSettings CowCalendar() { return {}; }
    static TDateRuleSettings CowCard()
    {
        TDateRuleSettings s;
        s.BirthRule = false;
        s.PurchaseRule = false;
        s.CardRules = true;
        return s;
    }
    static TDateRuleSettings YoungStockCalendar()
    {
        TDateRuleSettings s;
        s.CalvingRule = false;
        s.HeatRule = HeatRangeOnly;
        s.ServiceCalvingChecks = false;
        s.ExitLastTestCheck = false;
        s.DryOffRule = false;
        return s;
    }
};

// One history write waiting for the row's post: kind 0 purchase, 1 service, 2 calving,
// 3 drying off, 4 exit; a null date stands for none.
struct TPendingEvent {
    quint8 Kind = 0;
    QString AnimalId;
    QDate OldDate;
    QDate NewDate;
};

class TDateRules {
public:
    // The herd's planned dry periods and whether to ask about dry-cow treatment.
    struct THerdSettings {
        int DryDaysCow = 0;        // ANDASINKO
        int DryDaysFirstCalver = 0; // ANDASINFK
        bool AskDryTreatment = false; // KDFRSINBEH
    };

    TDateRules(TGlobals &globals, const TDateRuleSettings &settings, const THerdSettings &herd);

    // Takes the previous dates from the row; called whenever the row enters edit.
    void TakePreviousDates(const DataSet &row);
    // Runs the field's rule for the new date (null: emptied) on a row in edit. True
    // accepts: the caller then sets the value. False refuses; the message has been shown.
    // Fields without a rule are accepted.
    bool Validate(DataSet &row, const QString &field, const QDate &newDate);

    const QList<TPendingEvent> &Pending() const { return m_pending; }
    // Writes the pending history in a transaction (a savepoint inside the caller's post);
    // errors rise and the writes stay pending.
    void WritePending();
    // The row was cancelled: its history writes are dropped.
    void DropPending() { m_pending.clear(); }

    // Run after an accepted change of a recorded date (the data sheet refresh); its
    // errors are ignored.
    std::function<void()> OnDatesChanged;
    // Today, settable so that a check can be repeated on a given day.
    QDate Today = QDate::currentDate();

    static inline const QString RecordError = QStringLiteral("Fel vid uppdatering av individuella djuruppgifter!");

private:
    struct TRun;
    bool birth(TRun &run);
    bool calving(TRun &run);
    bool heat(TRun &run);
    bool service(TRun &run);
    bool purchase(TRun &run);
    bool exit(TRun &run);
    bool dryOff(TRun &run);
    void record(quint8 kind, const QString &animalId, const QDate &oldDate, const QDate &newDate);
    void tail(TRun &run, QDate &previous, const QString &mark);
    QString eventSource(quint8 kind, const QString &animalId, const QDate &date);
    QDate latestEventDate(quint8 kind, const QString &animalId);
    // The correction question of a calving, service or drying off (what: "kalvning",
    // "ins/bet" or "sinläggning"); false refuses the new date. The calendars refuse a
    // date from the service outright, the card names the origin in its question.
    bool confirmCorrection(TRun &run, quint8 kind, const QDate &previous, const QString &what);
    template <typename Read> auto withPending(Read read);

    TGlobals &m_globals;
    TDateRuleSettings m_settings;
    THerdSettings m_herd;
    QList<TPendingEvent> m_pending;
    QDate m_prevPurchase, m_prevService, m_prevCalving, m_prevDryOff, m_prevExit;
    bool m_serviceQuestionOff = false;
};

// Day deviation in percent, rounded half to even: |a - b| / (b - c) * 100 on day numbers
// where an empty date is day 0; a failed computation gives 0.
int DeviationPercent(const QDate &a, const QDate &b, const QDate &c);

// The same dates typed into many rows at once (batch entry): the dialog calls these in
// place of the per-row rules.
namespace TBatchDateRules {

// When the typed text is left: DAKALV, DAINK and DAUTG turn the text into a date and
// refuse one later than today + 30 days (with the field's message); other fields pass
// the text through as a date. A text that is no date raises ConvertError.
bool ValidateValue(const QString &field, const QString &text, QDate &date, const QDate &today = QDate::currentDate());
// On OK, once: the question of DAKALV, DAINSBET or DASIN; mrYes (new events), mrNo
// (corrections) or mrCancel (the dialog stays open). Other fields: mrNo without a question.
int CloseCheck(const QString &field);
// Before the value is set in a row: the previous date of the field, none after Yes on OK.
QDate PreviousDate(const DataSet &row, const QString &field, bool newEvent);
// After the value is set: whether the row may be saved (a refused row is cancelled
// without a message).
bool RowAccepted(TGlobals &globals, const DataSet &row, const QString &field, const QDate &today = QDate::currentDate());
// For a saved row: the row's other fields and its event history. A failed recording shows
// the error box and gives false, which ends the batch.
bool ApplyRow(TGlobals &globals, DataSet &row, const QString &field, const QDate &previous);

} // namespace TBatchDateRules

} // namespace Dravell
