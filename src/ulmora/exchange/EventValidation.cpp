// What each record checks after it was read, before it is stored, after it is loaded from
// its import table and when a correction is saved: the item states of the checked items,
// the record status (1 rejects the value line, any other non-zero status makes the stored
// row erroneous) and FELTEXT, the one message the user sees for the row.
//
// FELTEXT keeps the first message and the status the first failure state. A check against
// the barn journal or the animal register that cannot be made (a database error) fails with
// status 2 and says so: a record is never stored as complete without its journal checks.
#include "EventRecords.h"

#include "AdisLines.h"
#include "ExchangeCodeLists.h"
#include "ExtUtils.h"
#include "FdmUlmor.h"
#include "UlmGlobals.h"
#include "YnkBer.h"

#include <exception>

namespace Ulmora {

namespace {

// Covers both ways a look-up can fail, no data module and an exception, so the user sees the same
// text for either.
const QString kLookupFailed =
    QStringLiteral("Kontrollen mot ladugårdsjournalen kunde inte göras (databasfel)");
const QString kInHerdAlready = QStringLiteral("Djuret finns redan i ferbon");
const QString kNotActive = QStringLiteral("Djuret ej aktivt i ferbon");
// Said only by the checks that cannot go on without the parts of the identity; the others skip
// their look-ups quietly, since identity() has judged item 30 already.
const QString kBadSeId = QStringLiteral("Ogiltig SE-identitet");

// Zero counts as given: known(0) is true and known(-1) false. That suits check digits and codes,
// while dates get a separate check for a value above zero.
bool known(double value) { return value > -1; }
// T is the code the return from temporarily out looks for, so an animal that is out for a time
// still counts as active.
bool isActiveCode(const QString &code) { return code == QLatin1String("A") || code == QLatin1String("T"); }
// An unknown day number becomes a null date. Qt sorts a null date before the valid ones, so
// callers that compare with < must test known() first.
QDate dayOf(double value) { return known(value) ? Adis::NumberToDate(value) : QDate(); }

// The checks of one validation run over a record. Construction starts the run: FELTEXT
// empty, status 0 and no item flagged.
class ValidationRun {
public:
    // Keeps a reference to the record, which must outlive the run. Build it before the first
    // check, as it wipes the results of the previous validation.
    explicit ValidationRun(TDDHandelsItems &record) : r(record)
    {
        r.FelText.clear();
        r.Status = 0;
        // Goes by slot and not by item number, because one item can sit in two slots, as item 43
        // does in a calving.
        for (int i = 0; i < r.SlotCount(); ++i)
            r.Slot(i).state = 0;
    }

    // Later messages are dropped, so the order of the checks in a Validate method decides what the
    // user reads. Moving a check can change the message without changing the verdict.
    void say(const QString &message)
    {
        if (IsBlank(r.FelText))
            r.FelText = message;
    }
    // Keeps the first non-zero status: a record already rejected with 1 stays at 1 when a later
    // look-up cannot be made.
    void noteStatus(int state)
    {
        if (r.Status == 0)
            r.Status = state;
    }
    // CheckItem with its message; true when it failed.
    bool check(int item, int kind, int state, const QString &message = QString())
    {
        const bool failed = r.CheckItem(item, kind, false, state);
        // The message is optional: the herd result passes none, and its failures then show in the
        // states alone.
        if (failed && !message.isEmpty())
            say(message);
        return failed;
    }
    bool laterThan(int item, double limit, const QString &message)
    {
        const bool failed = r.CheckItemDate(item, dcFailsWhenLater, limit);
        if (failed)
            say(message);
        return failed;
    }
    // The moment is read at the first date check and reused, so two dates in one run are measured
    // against the same now even if the clock passes midnight in between.
    bool laterThanNow(int item, const QString &message)
    {
        // -1 means not read yet.
        if (m_now < 0)
            m_now = r.CheckMomentNumber();
        return laterThan(item, m_now, message);
    }
    // The event's date: given, and not later than today.
    void eventDate(int item, const QString &missing, const QString &tooLate)
    {
        // The check for a missing date comes first, so its message wins should the comparison
        // below complain as well.
        check(item, ckAboveZero, rsMissing, missing);
        laterThanNow(item, tooLate);
    }
    void identity(const QString &message = QStringLiteral("Identitet saknas"))
    {
        // The one item that nearly every record must have: without an animal the line is rejected,
        // not stored as erroneous.
        check(30, ckAnimalId, rsRejected, message);
    }
    void runningNumber(const QString &invalid = QStringLiteral("Ogiltigt löpnummer"),
                       const QString &missing = QStringLiteral("Löpnummer saknas"), int missingState = rsMissing)
    {
        // The form of the number is judged before its presence, and a malformed one rejects the
        // line. The state for a missing number is the caller's choice, by default one that keeps
        // the row.
        check(24, ckRunningNumber, rsRejected, invalid);
        check(24, ckAboveZero, missingState, missing);
    }
    // A seller or recipient herd: given, and not the own herd.
    void otherHerd(int item, const QString &missing, const QString &own)
    {
        // The branch for 0 and below comes first for a reason: ownHerd() is 0 while no globals are
        // loaded, and an unknown herd must then be reported as missing, not as the own herd.
        const int herd = r.ItemHerdNumber(item);
        if (herd <= 0) {
            // Marks the item, while say() leaves the message that finish() turns into status 3 if
            // no other check has set a status.
            r.SetItemState(item, rsCodeMismatch);
            say(missing);
        } else if (herd == ownHerd()) {
            r.SetItemState(item, rsCodeMismatch);
            say(own);
        }
    }
    void seller(int item)
    {
        otherHerd(item, QStringLiteral("Leverantör måste anges"),
                  QStringLiteral("Eget SE-nummer är ej giltigt som leverantör"));
    }
    void recipient(int item)
    {
        otherHerd(item, QStringLiteral("Mottagare måste anges"),
                  QStringLiteral("Eget SE-nummer är ej giltigt som mottagare"));
    }
    // The check digit of a Swedish identity: one that was not given is computed and stored
    // (and then counts as given, so the item stays unflagged); a wrong one is reported.
    void checkDigit(const QString &country, int herd, int number)
    {
        // The digit is defined for Swedish identities; those of other countries pass without one.
        if (country != QLatin1String("SE"))
            return;
        // Remembered because the check below can change the record status, which has to be undone
        // when the digit was merely missing and can be computed.
        const int statusBefore = r.Status;
        if (!r.CheckControlDigit(113, herd, number))
            return;
        // A digit of 0 is known and therefore judged as given; only -1 leads on to the
        // computation.
        if (known(r.ItemValue(113))) {
            say(QStringLiteral("Felaktig kontrollsiffra angiven"));
            return;
        }
        try {
            // Padding gives the ten digits the computation needs: herd 1234 and number 56 become
            // 001234 and 0056, joined as 0012340056.
            r.SetItemValue(113, SeIdCheckDigit(PadLeftZeros(QString::number(herd), 6)
                                               + PadLeftZeros(QString::number(number), 4)));
            // Clears the flag set by the failed check and then puts the earlier status back, so a
            // record that had failed before this point stays failed.
            r.SetItemState(113, 0);
            r.Status = statusBefore;
        } catch (const std::exception &) {
            // Parts that make no ten-digit number have no digit: the item stays flagged.
        }
    }
    // Reports nothing on failure. The parts must not be used unless it returns true.
    bool split(QString &country, int &herd, int &number) const { return r.SplitAnimalId(country, herd, number); }
    // As split, and an identity that does not split is reported.
    bool splitOrSay(QString &country, int &herd, int &number)
    {
        // identity() normally runs first, so this message reaches the user only if nothing was
        // said before it.
        if (split(country, herd, number))
            return true;
        say(kBadSeId);
        return false;
    }
    // Runs a look-up in the barn journal or the animal register. One that cannot be made
    // fails the check: status 2 and a message, never a silent pass.
    template <typename F> void journal(F &&lookup)
    {
        // The look-up runs at once, inside this call, which is why the lambdas may capture local
        // variables by reference.
        if (!DMU) {
            failLookup();
            return;
        }
        try {
            // A look-up that throws halfway keeps what it has done so far: messages already said
            // stay, and variables it did not reach keep their starting values.
            lookup(*DMU);
        } catch (const std::exception &) {
            failLookup();
        }
    }
    // Gives 0 when no globals are loaded, a number that the callers treat as no herd.
    static int ownHerd() { return Globals ? Globals->Herd : 0; }
    bool technicianKnown(const QString &number) const
    {
        // Without globals there is no list to compare with, so a given number counts as unknown.
        if (!Globals)
            return false;
        // Blanks at the ends are ignored on both sides, but the rest must match as text: 007 does
        // not match 7.
        const QString wanted = number.trimmed();
        // Inside this loop the variable hides the function known() declared above.
        for (const QString &known : Globals->TechnicianNumbers)
            if (known.trimmed() == wanted)
                return true;
        return false;
    }
    // A given technician number that the herd does not know makes the record erroneous.
    void technician(int item)
    {
        const QString number = r.ItemText(item);
        // A blank number passes here; whether it may be missing is for the caller to check, as the
        // insemination does.
        if (!IsBlank(number) && !technicianKnown(number)) {
            say(QStringLiteral("Tjänstemannanummer okänt i besättningen"));
            r.Status = rsMissing;
        }
    }
    // Stricter than testing the status alone: a look-up can leave just a message, and the status
    // for it is not set until finish().
    bool clean() const { return r.Status == 0 && IsBlank(r.FelText); }
    // A record with a message but no failed state gets status 3.
    int finish(bool messageMakesStatus3 = true)
    {
        // Callers that pass false leave the status at 0 even if a message was written.
        if (messageMakesStatus3 && r.Status == 0 && !IsBlank(r.FelText))
            r.Status = rsCollision;
        return r.Status;
    }

private:
    void failLookup()
    {
        // Goes through say() and noteStatus(), so an earlier message and an earlier status are
        // kept.
        say(kLookupFailed);
        noteStatus(rsMissing);
    }
    TDDHandelsItems &r;
    double m_now = -1; // read once per run
};

// The animal must stand active in the herd register; its register row comes back.
void requireActive(ValidationRun &run, const QString &country, int herd, int number, bool femalesOnly,
                   TDMU::TRegisterRow *found = nullptr)
{
    // The row is copied out only for an active animal. Otherwise the caller's row keeps its
    // defaults, with an invalid birth date, and callers must allow for that.
    run.journal([&](TDMU &dm) {
        TDMU::TRegisterRow row;
        dm.RegisterRow(country, herd, number, femalesOnly, row);
        // Judges the state alone, so an animal without a usable register row is reported as not
        // active too.
        if (!isActiveCode(row.state))
            run.say(kNotActive);
        else if (found)
            *found = row;
    });
}

} // namespace

int TDDHeader::Validate()
{
    // Identifiers compare in character order, trailing blanks included, so a later program
    // of the partner ("ULMORA23", "ULMORB..") passes as well.
    if (GetProgramId() < QString::fromLatin1(OwnProgramId)) {
        // A message that already stands in FELTEXT is kept. ULMORA21 and an empty identifier both
        // sort below ULMORA22 and end up here.
        if (FelText.trimmed().isEmpty())
            FelText = QStringLiteral("ADED version: ULMORA22 eller högre krävs.");
        // The verdict goes back as the return value; the record's own status is not set.
        return rsCodeMismatch;
    }
    return 0;
}

int TDDFKalvar::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber(QStringLiteral("Kalvens löpnummer är ogiltigt"), QStringLiteral("Kalvens löpnummer saknas"));
    run.check(21, ckAboveZero, rsMissing, QStringLiteral("Kalvens födelsedatum saknas"));
    // Sex is demanded only for the uses that the code list flags. The use code itself is checked
    // further down.
    if (TDDCodeLists::CalfUseFlag(Database(), GetCalfUse()))
        run.check(20, ckCalfSex, rsMissing, QStringLiteral("Kalvens kön saknas"));
    // The same kind of check as for the calf's own identity, but with a milder state: without a
    // dam the row is kept and marked erroneous.
    run.check(32, ckAnimalId, rsMissing, QStringLiteral("Moderns identitet saknas"));
    run.check(69, ckCalfUse, rsMissing, QStringLiteral("Kalvens användningskod saknas"));
    run.check(114, ckBreed, rsMissing, QStringLiteral("Kalvens ras saknas"));
    // Each message above comes with a failed item check, so there is no lone message that would
    // need status 3.
    return run.finish(false);
}

int TDDInkop::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    run.check(20, ckCalfSex, rsMissing, QStringLiteral("Kön saknas"));
    run.check(14, ckAboveZero, rsMissing, QStringLiteral("Inköpsdatum saknas"));
    run.check(21, ckAboveZero, rsMissing, QStringLiteral("Födelsedatum saknas"));
    // Limits the purchase date first, as it becomes the limit of the birth date next.
    run.laterThanNow(14, QStringLiteral("Ogiltigt inköpsdatum, större än dagens datum"));
    // With an unknown purchase date the limit would be -1, and any real birth date would be later
    // than that.
    if (known(GetEventDate()))
        run.laterThan(21, GetEventDate(), QStringLiteral("Ogiltigt födelsedatum, större än inköpsdatum"));

    QString country;
    int herd = 0, number = 0;
    // An identity that does not split skips the digit and the herd look-ups without a message of
    // its own.
    if (run.split(country, herd, number)) {
        run.checkDigit(country, herd, number);
        run.journal([&](TDMU &dm) {
            // An animal found here ends the look-up, as the second question could only repeat the
            // same message.
            if (!dm.NotInHerdOrTempIn(country, herd, number, true)) {
                run.say(kInHerdAlready);
                return;
            }
            // The herd register has the last word: an empty code or U lets the purchase through,
            // and any other code means the animal is still there.
            const QString code = dm.HarstActiveCode(country, herd, number, false, true);
            if (!code.isEmpty() && code != QLatin1String("U"))
                run.say(kInHerdAlready);
        });
    }
    // A lactation number is kept for sex code 2 alone; an unknown sex clears it as well.
    if (GetSexCode() != 2)
        SetLactationNumber(-1);
    const int running = GetRunningNumber();
    // 0 and -1 are left out, since runningNumber() has dealt with a missing number.
    if (running > 0) {
        run.journal([&](TDMU &dm) {
            if (dm.BarnNoInUse(running, GetSexCode())) {
                // Set after the checks of item 24 at the top, because a check made later on the
                // same item would reset this state.
                SetItemState(24, rsCollision);
                run.say(QStringLiteral("Löpnumret finns redan registrerat"));
            }
        });
    }
    // At least one of the two breed items must be above zero; which of them is filled does not
    // matter here.
    if (GetBreed() <= 0 && GetDamSideBreed() <= 0) {
        run.say(QStringLiteral("Ras måste anges på djuret"));
    } else if (GetBreed() > 0 && GetDamSideBreed() <= 0) {
        // Copy first, then clear. Breed 3 with dam side -1 becomes dam side 3 with breed -1, and a
        // second validation finds a dam side breed and changes nothing.
        SetDamSideBreed(GetBreed());
        SetBreed(-1);
    }
    run.seller(51);
    return run.finish();
}

int TDDUtgang::Validate()
{
    ValidationRun run(*this);
    run.identity();
    // Stays 0 when the identity does not split, the animal is not found or the look-up fails;
    // neither branch for the sub-causes below then applies, and they stay as they came.
    int sex = 0;
    QString country;
    int herd = 0, number = 0;
    if (run.splitOrSay(country, herd, number)) {
        run.journal([&](TDMU &dm) {
            // Covers animals that are temporarily out as well, since those can leave the herd too.
            if (!dm.InHerdOrTempOut(country, herd, number, true)) {
                run.say(kNotActive);
                return;
            }
            TDMU::TRegisterRow row;
            dm.RegisterRow(country, herd, number, false, row);
            // Taken before the state is judged, because the sub-cause rules need the sex even when
            // the animal turns out not to be active.
            sex = row.sex;
            if (!isActiveCode(row.state)) {
                // An animal that is not active may still be a calf waiting to be stored. The call
                // needs these three variables, but they are not used afterwards.
                int running = 0, year = 0, digit = 0;
                if (!dm.FindPendingCalf(GetAnimalId(), row.state, dayOf(GetEventDate()), sex, running, year, digit))
                    run.say(kNotActive);
            }
        });
    }
    run.runningNumber();
    run.eventDate(16, QStringLiteral("Utgångsdatum saknas"),
                  QStringLiteral("Ogiltigt utgångsdatum, större än dagens datum"));

    SetItemState(55, 0);
    // The list check runs only when a cause is given, so a missing cause is not also reported as a
    // wrong one.
    if (!run.check(55, ckAboveZero, rsMissing, QStringLiteral("Utgångsorsak saknas")))
        run.check(55, ckDepartureCause, rsCodeMismatch, QStringLiteral("Felaktig utgångsorsak"));
    // The sub-causes and the buyer herd are the partner's data: only a cause whose row is
    // known and says it needs none of them may empty them.
    const int causeFlags = TDDCodeLists::DepartureCauseFlags(Database(), GetDepartureCause());
    // Must be tested before the flags: a negative value such as -1 has its bits set and would seem
    // to need both a sub-cause and a recipient.
    const bool causeKnown = causeFlags >= 0;
    if (sex == 1) {
        SetDepartureSubCause1(-1);
        SetDepartureSubCause2(-1);
    } else if (sex == 2 && causeKnown) {
        // A cause without the flag clears both sub-causes; with the flag the first one must be
        // given, where 0 counts as given.
        if (!(causeFlags & cfNeedsSubCause)) {
            SetDepartureSubCause1(-1);
            SetDepartureSubCause2(-1);
        } else if (GetDepartureSubCause1() < 0) {
            SetItemState(56, rsCodeMismatch);
            run.say(QStringLiteral("Biorsak ska anges"));
        }
    }
    // The buyer herd is checked when the cause needs a recipient and emptied when it does not;
    // with an unknown cause it is left alone.
    if (causeKnown && (causeFlags & cfNeedsRecipient))
        run.recipient(52);
    else if (causeKnown)
        SetBuyerHerd(QString());
    return run.finish();
}

int TDDTillfUte::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    if (run.splitOrSay(country, herd, number)) {
        run.journal([&](TDMU &dm) {
            const QString code = dm.HarstActiveCode(country, herd, number, false, true);
            // Both sources must agree, the herd look-up and an active code in the register, before
            // the animal counts as present.
            bool ok = dm.InHerdForTempOut(country, herd, number, true) && isActiveCode(code);
            // A calf can be sent out before its own record has been stored, so a pending calf for
            // the same identity is accepted as well.
            if (!ok)
                ok = dm.HasPendingCalf(GetAnimalId(), code, dayOf(GetEventDate()));
            if (!ok)
                run.say(QStringLiteral("Djuret ej aktivt eller tillfälligt ute i ferbon"));
        });
    }
    run.runningNumber();
    run.eventDate(59, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum för tillfälligt ute, större än dagens datum"));
    run.recipient(54);
    return run.finish();
}

int TDDReturTUte::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    run.eventDate(58, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum för åter tillfälligt ute, större än dagens datum"));
    // Number, date and herd are checked before the journal is asked, so their messages win over
    // those about the animal.
    run.seller(53);
    QString country;
    int herd = 0, number = 0;
    if (run.splitOrSay(country, herd, number)) {
        run.journal([&](TDMU &dm) {
            const QDate date = dayOf(GetEventDate());
            QString text;
            // The look-up supplies the reason in text, and that reason becomes the user's message.
            if (!dm.CheckTempOut(country, herd, number, date, true, text)) {
                run.say(text);
                return;
            }
            // Either the register says T, or a temporary-out record that is still pending explains
            // why it does not say so yet.
            if (dm.HarstActiveCode(country, herd, number, false, true) != QLatin1String("T")
                && !dm.HasPendingTempOut(GetAnimalId(), date))
                run.say(QStringLiteral("Djuret ej tillfälligt ute i ferbon"));
        });
    }
    return run.finish();
}

int TDDTillfInne::Validate()
{
    ValidationRun run(*this);
    run.identity();
    // The running number is not checked for an animal that is only visiting; the sex is.
    run.check(20, ckCalfSex, rsMissing, QStringLiteral("Kön saknas"));
    run.eventDate(120, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum för tillfälligt inne, större än dagens datum"));
    run.seller(53);
    QString country;
    int herd = 0, number = 0;
    if (run.splitOrSay(country, herd, number)) {
        // May write the missing digit into item 113, so the record can leave validation with a
        // value it did not have.
        run.checkDigit(country, herd, number);
        run.journal([&](TDMU &dm) {
            // An animal that already belongs to the herd cannot come in temporarily; this is a
            // narrower question than the one a purchase asks.
            if (!dm.NotInHerd(country, herd, number, true))
                run.say(kInHerdAlready);
        });
    }
    return run.finish();
}

int TDDReturTInne::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.eventDate(121, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum för åter tillfälligt inne, större än dagens datum"));
    run.recipient(54);
    QString country;
    int herd = 0, number = 0;
    if (run.splitOrSay(country, herd, number)) {
        run.journal([&](TDMU &dm) {
            const QDate date = dayOf(GetEventDate());
            QString text;
            // A true answer ends the check. Otherwise text holds the reason, which decides what
            // happens next.
            if (dm.IsTempIn(country, herd, number, date, true, text))
                return;
            // Compares with the exact sentence the look-up returns. If the wording changes there
            // and not here, a pending temporary-in is no longer considered and the return is
            // reported as wrong.
            if (text == QStringLiteral("Djuret ej tillfälligt inne i ferbon") && dm.HasPendingTempIn(GetAnimalId(), date))
                return;
            run.say(text);
        });
    }
    return run.finish();
}

int TDDSeminering::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    // Kept for the look-ups further down, which need the same parts.
    const bool splits = run.split(country, herd, number);
    TDMU::TRegisterRow animal;
    if (splits) {
        requireActive(run, country, herd, number, true, &animal);
        // Both guards are needed: the birth date is invalid unless the animal was found active,
        // and an unknown event date would sort before any birth date.
        if (animal.birthDate.isValid() && known(GetEventDate()) && dayOf(GetEventDate()) < animal.birthDate)
            run.say(QStringLiteral("Datum före födelsedatum"));
    }
    run.runningNumber();
    run.check(11, ckAboveZero, rsMissing, QStringLiteral("Semineringsdatum saknas"));
    // A remark or a pregnancy status says that no bull was used.
    if (GetRemarkCode() < 0 && GetPregnancyStatus() < 0) {
        run.check(45, ckNotBlank, rsMissing, QStringLiteral("Tjurid saknas"));
        // The bull number and the heat code fail with a milder state than the missing semen
        // identity above.
        run.check(65, ckAboveZero, rsCollision, QStringLiteral("DF-opnr saknas"));
        run.check(68, ckHeatStrength, rsCollision, QStringLiteral("Felaktig brunstkod"));
    }
    run.laterThanNow(11, QStringLiteral("Ogiltigt semineringsdatum, större än dagens datum"));
    // Unlike at a pregnancy test the number is required here, and technician() then checks that
    // the herd knows it.
    run.check(36, ckNotBlank, rsMissing, QStringLiteral("Tjänstemannanummer saknas"));
    run.technician(36);
    const QDate date = dayOf(GetEventDate());
    // Asked when no check has set a status; a message alone does not stop this look-up.
    if (splits && Status == 0) {
        run.journal([&](TDMU &dm) {
            if (!dm.NoInsBetOnDay(country, herd, number, 6, date))
                run.say(QStringLiteral("Seminering finns redan i ferbon aktuell dag"));
        });
    }
    // The second look-up also needs an empty message, so it is skipped when the first one has
    // already found an insemination on that day.
    if (splits && run.clean()) {
        run.journal([&](TDMU &dm) {
            if (dm.HasServiceOnDay(country, herd, number, animal.birthYear, date))
                run.say(QStringLiteral("Ins/bet/dr finns redan aktuell dag"));
        });
    }
    return run.finish();
}

int TDDBeteckning::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    const bool splits = run.split(country, herd, number);
    if (splits)
        requireActive(run, country, herd, number, true);
    run.runningNumber();

    const double first = GetEventDate();
    const double last = GetCoveringEndDate();
    // One known date is enough: a first day alone is a covering or an open period, a last day
    // alone ends a period.
    if (known(first) || known(last)) {
        // Equal dates mean a single day, so a stated kind is dropped. Otherwise a later last day
        // implies a period, also when the first is unknown: first -1 and last 45000 give kind 3.
        if (first == last)
            SetCoveringDateKind(-1);
        else if (GetCoveringDateKind() < 0 && last > first)
            SetCoveringDateKind(3);
        const bool firstTooLate =
            run.laterThanNow(63, QStringLiteral("Ogiltigt datum för första dag, större än dagens datum"));
        if (GetCoveringDateKind() == 3) {
            // Skipped when the last day is unknown, since any first day would be later than -1,
            // and when the first day has already failed against today.
            if (known(last) && !firstTooLate)
                run.laterThan(63, last, QStringLiteral("Ogiltigt datum för första dag, större än periodens sista dag"));
            run.laterThanNow(64, QStringLiteral("Ogiltigt datum för sista dag, större än dagens datum"));
        }
    } else {
        run.say(GetCoveringDateKind() == 3 ? QStringLiteral("Första eller sista dag i perioden måste anges")
                                           : QStringLiteral("Datum måste anges"));
    }

    if (splits) {
        run.journal([&](TDMU &dm) {
            TDMU::TRegisterRow animal;
            // Read again without the females-only limit. If the animal was reported above, its
            // message is already in place and this one is dropped.
            dm.RegisterRow(country, herd, number, false, animal);
            if (!isActiveCode(animal.state)) {
                run.say(kNotActive);
                return;
            }
            // With a first day the record opens something new, so that day must not precede the
            // birth and must be free of other services.
            if (known(first)) {
                const QDate day = dayOf(first);
                if (animal.birthDate.isValid() && day < animal.birthDate)
                    run.say(QStringLiteral("Datum före födelsedatum"));
                if (dm.HasServiceOnDay(country, herd, number, animal.birthYear, day))
                    run.say(QStringLiteral("Betäckningsperiod redan registrerad"));
            } else if (known(last)) {
                // Only the last day is given, so it must end a period already in the journal: one
                // has to exist, have no last day yet and not begin after this date. A period begun
                // on 10 March can end on 10 March but not on 9 March.
                QDate periodFirst, periodLast;
                if (!dm.LastCoveringPeriod(country, herd, number, animal.birthYear, periodFirst, periodLast))
                    run.say(QStringLiteral("Fribetäckningsperiod saknas"));
                else if (periodLast.isValid())
                    run.say(QStringLiteral("Senaste fribetäckningsperiod har sista dag"));
                else if (dayOf(last) < periodFirst)
                    run.say(QStringLiteral("T.o.m. datum före fr.o.m. datum"));
            }
        });
    }

    // Read again because the date rules above may have changed it.
    const int kind = GetCoveringDateKind();
    // A bull is asked for only if the status is still 0 and the record does more than end a
    // period: with an unknown first day and a known last day the bull is already in the journal's
    // period.
    if (Status == 0 && (kind < 0 || kind == 3) && (known(first) || !known(last))) {
        // The bull is named by its breed, or failing that by its identity.
        if (GetSireBreed() > 0)
            run.check(42, ckBreed, rsMissing, QStringLiteral("Tjurens ras är felaktig"));
        else
            run.check(27, ckNotBlank, rsMissing, QStringLiteral("Tjurens identitet eller ras saknas"));
    }
    return run.finish();
}

int TDDDrUndSokn::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    const bool splits = run.split(country, herd, number);
    TDMU::TRegisterRow animal;
    if (splits)
        requireActive(run, country, herd, number, true, &animal);
    run.runningNumber();
    run.check(23, ckAboveZero, rsMissing, QStringLiteral("Undersökningsdatum saknas"));
    // Only the results accepted by this check count as a status, and a missing one fails in the
    // same way.
    run.check(67, ckPregnancyResult, rsMissing, QStringLiteral("Dräktighetsstatus saknas"));
    run.laterThanNow(23, QStringLiteral("Ogiltigt undersökningsdatum, större än dagens datum"));
    // Optional here: a blank number passes without a message.
    run.technician(34);
    // A clean run also means that requireActive found the animal, so the birth year used below
    // comes from its register row.
    if (splits && run.clean()) {
        run.journal([&](TDMU &dm) {
            if (dm.HasServiceOnDay(country, herd, number, animal.birthYear, dayOf(GetEventDate())))
                run.say(QStringLiteral("Ins/bet/dr finns redan aktuell dag"));
        });
    }
    return run.finish();
}

int TDDSinlaggning::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    const bool splits = run.split(country, herd, number);
    TDMU::TRegisterRow animal;
    if (splits)
        requireActive(run, country, herd, number, true, &animal);
    run.runningNumber();
    run.eventDate(18, QStringLiteral("Sinläggningsdatum saknas"),
                  QStringLiteral("Ogiltigt sinläggningsdatum, större än dagens datum"));
    // The duplicate look-up waits for a clean run, because it uses the sex and the birth year that
    // requireActive filled in.
    if (splits && run.clean()) {
        run.journal([&](TDMU &dm) {
            if (dm.HasDryOffOnDay(country, herd, number, animal.sex, animal.birthYear, dayOf(GetEventDate())))
                run.say(QStringLiteral("Sinläggning finns redan aktuell dag"));
        });
    }
    return run.finish();
}

int TDDSjukdom::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    // Both sexes are allowed, unlike for the pregnancy test and the drying off.
    if (run.split(country, herd, number))
        requireActive(run, country, herd, number, false);
    run.runningNumber();
    run.check(60, ckAboveZero, rsMissing, QStringLiteral("Sjukdomsdatum saknas"));
    // Covers a missing code as well as a wrong one; both get this message.
    run.check(61, ckDiseaseCode, rsCodeMismatch, QStringLiteral("Felaktig sjukdomskod"));
    run.laterThanNow(60, QStringLiteral("Ogiltigt sjukdomsdatum, större än dagens datum"));
    return run.finish();
}

namespace {

// The calf (own herd, its ear number) must be new to the herd; the dam must be in it, and
// lends her breed parts to the birth dam's unknown ones.
void checkCalfAndDam(ValidationRun &run, TDDKalvningar &r)
{
    // Runs twice in one validation, so repeating it must do no harm: it marks the same states
    // again, and breed parts filled in the first time are no longer unknown.
    const int ear = r.GetCalfEarNumber();
    const int ownHerd = ValidationRun::ownHerd();
    const QString se = QStringLiteral("SE");
    run.journal([&](TDMU &dm) {
        // Without an ear number the calf cannot be looked up, and the dam is checked directly.
        if (ear > 0) {
            if (!dm.NotInHerd(se, ownHerd, ear, true)) {
                r.SetItemState(40, rsCollision);
                run.say(kInHerdAlready);
                return;
            }
            TDMU::TRegisterRow calf;
            const bool found = dm.RegisterRow(se, ownHerd, ear, false, calf);
            // An unknown calving date gives the year 0.
            const int calvingYear = dayOf(r.GetEventDate()).year();
            // A calf that is no longer active still collides if its register row has the same
            // birth year and sex, as it is then taken for the same calf.
            if (isActiveCode(calf.state) || (found && calf.birthYear == calvingYear && calf.sex == r.GetCalfSex())) {
                r.SetItemState(40, rsCollision);
                run.say(kInHerdAlready);
                return;
            }
        }
        QString country;
        int herd = 0, number = 0;
        // Ends without a message, as the dam's identity has been judged at the start of the
        // validation.
        if (!r.SplitAnimalId(country, herd, number))
            return;
        TDMU::TRegisterRow dam;
        dm.RegisterRow(country, herd, number, true, dam);
        // Only a missing state or U fails. This is wider than isActiveCode: a dam with another
        // state passes.
        if (dam.state.isEmpty() || dam.state == QLatin1String("U")) {
            run.say(QStringLiteral("Moder saknas i besättningen"));
            return;
        }
        // Fills gaps only: a part of 0 or more that came with the record is kept, and an unknown
        // register breed is not copied.
        if (r.GetBirthDamSireSideBreed() < 0 && dam.breed1 >= 0)
            r.SetBirthDamSireSideBreed(dam.breed1);
        if (r.GetBirthDamDamSideBreed() < 0 && dam.breed2 >= 0)
            r.SetBirthDamDamSideBreed(dam.breed2);
    });
}

void checkCalfRunningNumber(ValidationRun &run, TDDKalvningar &r)
{
    const int sex = r.GetCalfSex();
    const int running = r.GetCalfRunningNumber();
    // Both sex and number are needed for the look-up; whether they may be missing is decided by
    // the item checks.
    if (sex <= 0 || running <= 0)
        return;
    run.journal([&](TDMU &dm) {
        if (dm.BarnNoInUse(running, sex)) {
            r.SetItemState(115, rsCollision);
            run.say(QStringLiteral("Löpnumret finns redan registrerat"));
        }
    });
}

} // namespace

int TDDKalvningar::Validate()
{
    ValidationRun run(*this);
    // The record's own identity and number are the dam's, hence the different messages.
    run.identity(QStringLiteral("Moderidentitet saknas"));
    run.runningNumber(QStringLiteral("Moderns löpnummer är ogiltigt"), QStringLiteral("Moderns löpnummer saknas"));
    run.check(10, ckAboveZero, rsMissing, QStringLiteral("Kalvningsdatum saknas"));
    // This early run puts a collision or a missing dam ahead of the messages below, which would
    // otherwise be said first.
    checkCalfAndDam(run, *this);
    checkCalfRunningNumber(run, *this);
    // Has to come before the check of item 44, which would otherwise report a missing breed
    // although one was given in item 114.
    if (GetBreed() > 0 && GetDamSideBreed() <= 0) {
        SetDamSideBreed(GetBreed());
        SetBreed(-1);
    }
    run.check(38, ckCalfSex, rsMissing, QStringLiteral("Kalvens kön saknas"));
    run.check(44, ckBreed, rsMissing, QStringLiteral("Kalvens ras saknas"));
    run.check(39, ckCalvingEase, rsMissing, QStringLiteral("Förlossningskod saknas"));
    run.check(69, ckCalfUse, rsMissing, QStringLiteral("Kalvens användningskod saknas"));
    run.laterThanNow(10, QStringLiteral("Ogiltigt kalvningsdatum, större än dagens datum"));
    // Only a calf whose use is flagged needs an ear number and a running number of its own.
    if (TDDCodeLists::CalfUseFlag(Database(), GetCalfUse())) {
        // Presence first, then form: a missing number gets one message and is not also called
        // invalid.
        if (!run.check(40, ckAboveZero, rsMissing, QStringLiteral("Kalvens öronnummer saknas")))
            run.check(40, ckRunningNumber, rsCollision, QStringLiteral("Kalvens öronnummer är ogiltigt"));
        if (!run.check(115, ckAboveZero, rsMissing, QStringLiteral("Kalvens löpnummer saknas")))
            run.check(115, ckRunningNumber, rsCollision, QStringLiteral("Kalvens löpnummer är ogiltigt"));
    }
    // The checks above reset the states of items 40 and 115: the collisions are marked again.
    checkCalfAndDam(run, *this);
    // Depends on the sex as well as the number, and does nothing if either is still missing.
    checkCalfRunningNumber(run, *this);
    return run.finish();
}

int TDDMjk7Dygn::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    run.eventDate(22, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum, större än dagens datum"));
    // No journal look-up is made for a milk average, so it is judged on its own items alone.
    return run.finish();
}

int TDDMjkInd::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    run.eventDate(22, QStringLiteral("Datum saknas"),
                  QStringLiteral("Ogiltigt datum, större än dagens datum"));
    // A single milking is not complete without its time; the 7-day average does without one.
    run.check(29, ckNotBlank, rsMissing, QStringLiteral("Tid saknas"));
    return run.finish(false);
}

int TDDHull::Validate()
{
    ValidationRun run(*this);
    run.identity();
    QString country;
    int herd = 0, number = 0;
    if (run.split(country, herd, number))
        requireActive(run, country, herd, number, true);
    run.runningNumber();
    run.check(124, ckAboveZero, rsMissing, QStringLiteral("Hulldatum saknas"));
    // A score of 0 is not accepted and is reported as missing.
    run.check(125, ckAboveZero, rsMissing, QStringLiteral("Hullkod saknas"));
    run.laterThanNow(124, QStringLiteral("Ogiltigt hulldatum, större än dagens datum"));
    return run.finish();
}

int TDDAktDjUppDV::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    // Only 0 is replaced; an unknown sex of -1 stays as it is.
    if (GetSexCode() == 0)
        SetSexCode(2);
    run.check(21, ckAboveZero, rsMissing, QStringLiteral("Födelsedatum saknas"));
    return run.finish(false);
}

int TDDIndPrMjUpp::Validate()
{
    ValidationRun run(*this);
    run.identity();
    run.runningNumber();
    return run.finish(false);
}

int TDDBesMjUpp::Validate()
{
    ValidationRun run(*this);
    // These three checks carry no messages: a failure shows in the item state, and FELTEXT stays
    // empty.
    run.check(37, ckAboveZero, rsMissing);
    run.check(13, ckAboveZero, rsMissing);
    run.check(71, ckAboveZero, rsMissing);
    return run.finish(false);
}

int TDDUpdFodidMan::Validate()
{
    ValidationRun run(*this);
    run.identity();
    // Passes the rejecting state for a missing number too, since an identity update without one is
    // not to be stored.
    run.runningNumber(QStringLiteral("Ogiltigt löpnummer"), QStringLiteral("Löpnummer saknas"), rsRejected);
    // Any sex code above zero passes here, whereas a purchase checks the code itself.
    run.check(20, ckAboveZero, rsMissing, QStringLiteral("Kön saknas"));
    return run.finish(false);
}

} // namespace Ulmora
