/*
 * Carries out one press of the register button, from the confirmation to the committed journal
 * row. Press opens a transaction and runs the category's Check and Write steps, once for a single
 * animal or through pressGroup for each member of a group. UpdateGemensam then writes what the
 * categories share, commits, and passes the movement on to a receiving herd where that applies.
 * The steps and these methods talk through State, where AllOK, WriteJournal and LastAnimal decide
 * how far a press goes, and through the animal in Record. An exception on the way ends in Press,
 * which rolls back the open transaction.
 */
#include "RegPress.h"

#include "CodeListRoutines.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboOtherSettings.h"
#include "HostServices.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegFailure.h"
#include "RegMott.h"
#include "SeIdentity.h"
#include "SqliteDb.h"
#include "UpplaggKontroll.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// A typed whole number as a bound value; null for an empty text or one that is no number.
QVariant pressNumber(const QString &text)
{
    // Blanks around the number and leading zeros do not matter: " 0123 " gives 123. A number too
    // large for 64 bits becomes null as well.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Only an empty text becomes null; a text of blanks is stored as it is.
QVariant pressText(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// A recognised date is stored in ISO form and a blank one as null. Any other text is bound as
// typed, without its outer blanks, and not dropped.
QVariant pressDate(const QString &text)
{
    if (IsBlank(text)) return QVariant();
    const QString trimmed = text.trimmed();
    return IsDateText(trimmed) ? QVariant(TextToDate(trimmed).toString(Qt::ISODate)) : QVariant(trimmed);
}

// The number is taken from the code that RasCodeOfText finds in the breed text; without a numeric
// code the breed is stored as null.
QVariant pressBreedCode(const QString &breedText)
{
    if (breedText.isEmpty()) return QVariant();
    return pressNumber(RasCodeOfText(breedText));
}

// The hourglass while the members of a group are written.
struct PressWaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on an exception too, and copying is ruled out because a copy would restore twice.
    PressWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PressWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    PressWaitCursor(const PressWaitCursor &) = delete;
    PressWaitCursor &operator=(const PressWaitCursor &) = delete;
};

// Values are bound by position. A failure is thrown as a DbError, which leaves the current step
// and reaches the catch in Press.
void pressExec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (const QVariant &value : values) query.addBindValue(value);
    if (!query.exec()) throw DbError(query.lastError().text());
}

} // namespace

TRegistration::TRegistration(TDbGlobals &db, TGlobals &globals, TDataModule1 &data, const TOtherSettings &settings,
                             TRegistrationView &view)
    : m_db(db), m_globals(globals), m_data(data), m_settings(settings), m_view(view)
{
}

// The record is the data module's Animal2 itself, not a copy, so what is put there is what the
// journal row and the group row are written from.
TFlintaObject &TRegistration::Record() const { return m_data.Animal2; }

QSqlDatabase TRegistration::herd() const { return m_db.HerdConnection(); }

// An index without a category gives an empty name between the quotation marks.
QString TRegistration::NotYetMessage(int categoryIndex)
{
    const TJournalCategory *category = JournalCategoryAt(categoryIndex);
    const QString name = category ? category->caption() : QString();
    return QStringLiteral("Registrering av \"") + name
        + QStringLiteral("\" finns ännu inte i programmet. Ingenting har registrerats.");
}

// The number is kept in State because UpdateGemensam writes the journal row with it and does not
// fetch one itself.
int TRegistration::HamtaJournalID()
{
    State.JournalNo = m_data.NextJournalNo();
    return State.JournalNo;
}

// Without an open transaction this does nothing, so it may be called again after an earlier
// rollback or commit.
void TRegistration::rollback(QStringList &trace)
{
    QSqlDatabase db = herd();
    if (SqliteDb::inTransaction(db)) {
        SqliteDb::rollback(db);
        trace << QStringLiteral("Transaction rolled back");
    }
}

// Does nothing without an open transaction; the trace may be null, and the commit is then made
// without a line.
void TRegistration::commit(QStringList *trace)
{
    QSqlDatabase db = herd();
    if (SqliteDb::inTransaction(db)) {
        SqliteDb::commit(db);
        if (trace) *trace << QStringLiteral("Transaction committed");
    }
}

void TRegistration::Press(const TCategorySteps &steps, const TGroupSteps *group)
{
    TRegTrace trace;
    trace.Start(Now());
    // The pointer leads to a local object, so it has to be set back to null before Press returns,
    // as is done after the catch.
    State.TraceList = &trace.Lines;
    const int categoryIndex = m_view.CategoryIndex();
    try {
        SetFilterText(m_data.uteHarst, QString());
        SetFilterActive(m_data.uteHarst, true);

        // A transaction left open by an earlier failure holds nothing that belongs to this
        // press: it goes, and the press gets a transaction of its own, so that none of its
        // writes can stand without the others.
        QSqlDatabase db = herd();
        if (SqliteDb::inTransaction(db)) SqliteDb::rollback(db);
        SqliteDb::beginImmediate(db);
        trace.Add(QStringLiteral("Transaction started"));

        State.GroupMsg.clear();
        // The press starts out as a successful one for a single animal; the steps switch off what
        // does not hold, and pressGroup takes over LastAnimal.
        State.WriteJournal = State.AllOK = State.LastAnimal = true;
        State.RePurchase = false;

        // More than one animal with the same ear number forces the question even when the setting
        // is off: a count of 2 asks, a count of 1 leaves it to Konfirmera. The count is read
        // before it is reset on the next line, so it holds for one press.
        const bool ask = m_settings.Konfirmera || State.IdOnrCount > 1;
        State.IdOnrCount = 0;
        if (ask
            && ShowMessageBox(QStringLiteral("Är uppgifterna korrekta?"), mtConfirmation, mbYes | mbNo) != mrYes) {
            State.AllOK = false;
            rollback(trace.Lines);
            m_view.ClearStatus();
        } else {
            // A check digit left from the animal before must not end up in this one's journal row.
            Record().CheckDigitText.clear();
            m_view.ShowChecking();
            m_view.PrepareCheck();
            if (categoryIndex == jcFoed || categoryIndex == jcInk || categoryIndex == jcIb) m_view.FixParents();
            // The date is kept now because the fields may be cleared before the last use; every
            // member of a group gets this same date.
            State.LastDate = m_view.DateText();
            if (!steps.Check) {
                // Saying nothing here would look like a registration that went through.
                State.AllOK = false;
                rollback(trace.Lines);
                m_view.ClearStatus();
                ShowMessageBox(NotYetMessage(categoryIndex), mtInformation, mbOK);
            } else if (group) {
                pressGroup(steps, *group, trace);
            } else {
                steps.Check();
                if (categoryIndex == jcUtg && !State.AllOK) trace.Add(QStringLiteral("CheckUtg: AllOK = False"));
                // Write is called whatever Check found, so a Write step has to look at AllOK
                // itself. UpdateGemensam follows in either case and only shows the errors when
                // AllOK is off.
                if (steps.Write) steps.Write();
                UpdateGemensam(State.LastDate, categoryIndex == jcUtg ? &trace.Lines : nullptr);
            }
        }
        // After a failed check UpdateGemensam has shown the errors but not ended the transaction;
        // it is rolled back here, so that the database is not left locked.
        if (!State.AllOK && SqliteDb::inTransaction(herd())) {
            rollback(trace.Lines);
            m_view.ClearStatus();
        }
    } catch (...) {
        // A failure leaves the fields as typed: nothing of the registration stays.
        State.AllOK = false;
        // A rollback that fails must not keep the user from the message below.
        try {
            rollback(trace.Lines);
        } catch (const std::exception &) {
        }
        m_view.ClearStatus();
        ShowMessageBox(UpdateFailureMessage(Host::ApplicationTitle()), mtError, mbOK);
        trace.Add(QStringLiteral("Fel har uppstått vid uppdatering"));
    }
    trace.Add(QStringLiteral("End: RegDlg.bbnRegisterClick"));
    State.TraceList = nullptr;
    trace.AppendTo(m_globals.HerdPath());

    // The tables are read again after every outcome, since a rollback too can leave rows on the
    // screen that are no longer in the database.
    m_view.RefreshTables();
    m_data.RefreshTables();
    SetFilterText(m_data.uteHarst, QString());
    SetFilterActive(m_data.uteHarst, true);

    if (State.AllOK && State.WriteJournal) m_view.AfterRegistration();
}

// Runs in two rounds, first Check for all members and then Write for all. The members are
// committed one by one, so when the writing of one fails, those written before it stay registered.
void TRegistration::pressGroup(const TCategorySteps &steps, const TGroupSteps &group, TRegTrace &trace)
{
    const bool departure = m_view.CategoryIndex() == jcUtg;
    State.LastAnimal = false;
    // A negative count means that no group is chosen, 0 that the chosen one has no valid animals.
    // In both cases AllOK goes off and neither round runs.
    int count = group.OpenGroup();
    if (count < 0) {
        group.GroupError(QStringLiteral("Grupp måste väljas"));
        State.AllOK = false;
        count = 0;
    } else if (count == 0) {
        State.LastAnimal = true;
        group.GroupError(QStringLiteral("Gruppen saknar giltiga djur"));
        State.AllOK = false;
    }
    if (departure && State.AllOK) trace.Add(QStringLiteral("rbnGrupp.Checked"));

    // Every member is checked before any is written: a member that fails leaves its
    // values in the fields, and nothing of the group is registered.
    for (int member = 0; State.AllOK && !State.LastAnimal;) {
        group.PutMember(member, false);
        steps.Check();
        if (departure && !State.AllOK) trace.Add(QStringLiteral("CheckUtg: AllOK = False"));
        // LastAnimal ends the loop here and is set only after the last Check. With three members,
        // 0, 1 and 2 are all checked while it is still false.
        if (++member >= count) State.LastAnimal = true;
    }
    if (!State.AllOK) return;

    PressWaitCursor wait;
    // The checking round has left it true; without this reset each member would be treated as the
    // last one by UpdateGemensam.
    State.LastAnimal = false;
    for (int member = 0; member < count; ++member) {
        // Set before the writing, because UpdateGemensam asks for more animals and clears the
        // fields only for the last one. With three members, 0 and 1 pass silently and the question
        // comes once, after 2.
        if (member + 1 == count) State.LastAnimal = true;
        group.PutMember(member, true);
        if (steps.Write) steps.Write();
        UpdateGemensam(State.LastDate, departure ? &trace.Lines : nullptr);
        // The first member uses the transaction that Press began. Leaving here after the last one
        // avoids opening a transaction that nobody would close.
        if (!State.AllOK || State.LastAnimal) break;
        // Each member is a transaction of its own; one left open by the member before
        // holds nothing that may stand, so it goes.
        QSqlDatabase db = herd();
        if (SqliteDb::inTransaction(db)) SqliteDb::rollback(db);
        SqliteDb::beginImmediate(db);
        if (departure) trace.Add(QStringLiteral("Transaction started"));
    }
}

// Writes the part that all categories share: counters, journal row, supplier number and group,
// followed by the commit, the receiving herd and the window. The steps before the commit stand or
// fall together. With a null trace the lines are simply not written.
void TRegistration::UpdateGemensam(const QString &dateText, QStringList *trace)
{
    const auto traceLine = [trace](const char *line) {
        if (trace) *trace << QString::fromLatin1(line);
    };
    QSqlDatabase db = herd();
    // Without a journal row there are no counters, group row or receiving herd to handle either;
    // what the Write step did is committed and the method ends.
    if (!State.WriteJournal) {
        commit(trace);
        if (!State.AllOK) m_view.ShowErrors();
        return;
    }
    const int categoryIndex = m_view.CategoryIndex();
    TFlintaObject &record = Record();
    if (!State.AllOK) {
        m_view.ShowErrors();
    } else {
        // The herd's counters: the next ear number of a calf's series, or one more calf
        // without identity. Updated in place, so that another program's numbers stay.
        if (categoryIndex == jcFoed && !State.NoIdentity) {
            const int earNo = m_view.CalfEarNoText().trimmed().toInt();
            // The series runs from 1 to 9999 and then starts again: 412 gives 413, 9999 gives 1.
            // An empty or unreadable ear number counts as 0 and gives 1.
            const int next = earNo >= 9999 ? 1 : earNo + 1;
            // A bull calf moves idsonrt on. For another calf kdsonr decides: when it is true
            // idsonrk moves on, otherwise idsonrt does, as the one series for both. The same
            // number is bound twice, but only one of the two columns changes.
            if (m_view.CalfIsBull())
                pressExec(db, QStringLiteral("UPDATE yr_besjourn SET idsonrt = ?"), {next});
            else
                pressExec(db,
                          QStringLiteral("UPDATE yr_besjourn SET idsonrk = CASE WHEN kdsonr THEN ? ELSE idsonrk END, "
                                         "idsonrt = CASE WHEN kdsonr THEN idsonrt ELSE ? END"),
                          {next, next});
        } else if (categoryIndex == jcFoed) {
            // A counter that has never been set is null, and null plus 1 would stay null; COALESCE
            // makes the first such calf number 1.
            pressExec(db, QStringLiteral("UPDATE yr_besjourn SET idnrdodf = COALESCE(idnrdodf, 0) + 1"), {});
        }
        traceLine("DataModule1.uteBesJourn.Post");

        const QString code = State.KatJCode.trimmed();
        if (code == QLatin1String("UTG") || code == QLatin1String("T-U") || code == QLatin1String("RET")
            || code == QLatin1String("RTI")) {
            // These movements concern an animal that the herd already knows, so its check digit is
            // looked up by the full identity first. It is calculated only when none is found and
            // the association is "SE"; for another association it stays empty and is stored as
            // null.
            record.CheckDigitText = JournalCheckDigit(db, record.IdFor, record.IdBes, record.IdOnr, record.Sex,
                                                      record.IdFaar.trimmed().toInt());
            if (record.CheckDigitText.isEmpty() && record.IdFor == QLatin1String("SE"))
                record.CheckDigitText = QString::number(SeIdCheckDigitText(record.IdBes, record.IdOnr));
        }

        const QString side = JournalSideOf(code);
        // The plus and minus sides are numbered separately, so the side must be known before the
        // number is fetched. The same number goes into both idnrsida and idnrvisa.
        const int sideNo = side == QLatin1String("-") ? m_data.NextMinusSideNo() : m_data.NextPlusSideNo();
        const QStringList note = m_view.NoteLines(), transport = m_view.TransportLines();
        const bool noIdentityBirth = categoryIndex == jcFoed && State.NoIdentity;
        // Read once and kept, because the view's mark is cleared right after the insert while the
        // receiving herd still needs the value.
        const bool bornAbroad = m_view.BornAbroad();
        // The values follow the column list by position, except that lopnrsida is the literal 0
        // and has no value in the list: 24 columns, 23 values. An unknown sex, held as a negative
        // number, is stored as null. The event date goes into dahand and today's date into dabokf.
        pressExec(db,
                  QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idkontsiff, lopnrsida, idnrvisa, "
                                 "dahand, idfor, idbes, kdkoen, idfaar, idonr, idbonr, kdid, kdkatj, idbesml, bemottlev, "
                                 "betransp, dabokf, kdejsve, idinrapp, kdutgh, kdutgb1, kdutgb2) "
                                 "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {State.JournalNo, side, sideNo, pressNumber(record.CheckDigitText), sideNo, pressDate(dateText),
                   pressText(record.IdFor), pressNumber(record.IdBes), record.Sex < 0 ? QVariant() : QVariant(record.Sex),
                   pressNumber(record.IdFaar), pressNumber(record.IdOnr), pressNumber(record.IdBonr),
                   noIdentityBirth ? 1 : 0, code, pressNumber(m_view.SupplierHerdText()),
                   pressText(note.join(QStringLiteral("\r\n"))), pressText(transport.join(QStringLiteral("\r\n"))),
                   QDate::currentDate().toString(Qt::ISODate), bornAbroad,
                   pressText(m_view.Reporter().left(10)), pressNumber(record.DepartureCause),
                   pressNumber(record.DepartureCause1), pressNumber(record.DepartureCause2)});
        m_view.ClearBornAbroad();
        traceLine("DataModule1.uteJournal.Post");

        WriteLevPpn();
        traceLine("writelevppn");
        AddToGroup();
        traceLine("AddToGroup");

        // Read back before the commit, so that a registration that did not land whole is
        // rolled back with the press.
        const TJournalCategory *category = JournalCategoryOf(code);
        if (category && category->Controlled)
            UpplaggKontroll(db, State, record, State.JournalNo, sideNo, dateText, QStringLiteral("N"));

        // What the receiving herd gets is read here, inside the transaction that wrote it.
        const std::function<bool(const TMottMovement &)> *receiving = receivingHerdOperation();
        TMottMovement movement;
        if (receiving) {
            movement.Date = pressDate(dateText).toString();
            movement.Journal = {pressText(record.IdFor), pressNumber(record.IdBes), pressNumber(record.IdOnr),
                                record.Sex < 0 ? QVariant() : QVariant(record.Sex), pressNumber(record.IdFaar)};
            movement.JournalBarnNo = pressNumber(record.IdBonr);
            movement.KdEjSve = bornAbroad;
            // Only a departure needs more than the key: the purchase in the other herd is built
            // from the whole register row and the weighings.
            if (code == QLatin1String("UTG")) {
                movement.Animal = ReadMottAnimal(db, movement.Journal);
                movement.Weighings = ReadMottWeighings(db, movement.Journal);
            }
        }

        // The own herd is committed before the other one is touched, so a refusal or failure there
        // cannot undo this registration.
        commit(trace);
        if (receiving) registerInReceivingHerd(*receiving, movement);

        if (State.LastAnimal) {
            // The receiving herd's refusals for a group have been collected here member by member
            // and are shown together, before the user is asked about more animals.
            if (!State.GroupMsg.isEmpty()) {
                traceLine("sltGroupMsg.Count > 0");
                m_view.ClearStatus();
                m_view.ShowGroupMessages(State.GroupMsg);
            }
            m_view.ShowRegistered();
            const bool more = ShowMessageBox(QStringLiteral("Fler djur?"), mtConfirmation, mbYes | mbNo) == mrYes;
            m_view.ClearValues(more);
            m_view.FillDepartureList();
        }
        // Fetched after the insert, so that the window shows the number following the one just
        // used on the side of the chosen category.
        const TJournalCategory *shown = JournalCategoryAt(categoryIndex);
        m_view.SetNextSideNo(shown && shown->minusSide() ? m_data.NextMinusSideNo() : m_data.NextPlusSideNo());
    }
    if (State.LastAnimal) m_view.ShowLatestRegistration();
    m_view.FillSupplierList();
}

// Picks the hook by journal code: a departure "UTG" goes to the purchase, "T-U" to the
// temporarily-in and "RTI" to the return. Other codes, "RET" among them, have none. Null also
// comes back when the hook is not set, the recipient panel is not shown or the setting is off. The
// pointer leads to the hook itself, not to a copy.
const std::function<bool(const TMottMovement &)> *TRegistration::receivingHerdOperation() const
{
    const QString code = State.KatJCode.trimmed();
    const std::function<bool(const TMottMovement &)> *operation = code == QLatin1String("UTG") ? &InsertMottInk
        : code == QLatin1String("T-U")                                                         ? &InsertMottTI
        : code == QLatin1String("RTI")                                                         ? &InsertMottRet
                                                                                               : nullptr;
    if (!operation || !*operation || !m_view.RecipientPanelShown()) return nullptr;
    try {
        if (!m_globals.GetMottReg()) return nullptr;
    } catch (const TavoError &) {
        // Without the setting the movement stays in this herd; its registration is not at stake.
        return nullptr;
    }
    return operation;
}

void TRegistration::registerInReceivingHerd(const std::function<bool(const TMottMovement &)> &operation,
                                            const TMottMovement &movement)
{
    if (!operation(movement)) return;
    const QString herdText = m_view.SupplierHerdText().trimmed();
    const QString herdNumber = TrimLeadingZeros(herdText);
    // The reminder comes once for a run of movements to the same herd. Leading zeros are left out,
    // so "001234" after "1234" stays silent, while going to another herd and back tells it again
    // each time.
    if (State.AnnouncedHerd.isEmpty() || State.AnnouncedHerd != herdNumber)
        ShowMessageBox(QStringLiteral("Uppgifter har registrerats för besättning: SE-") + PadLeftZeros(herdText, 6)
                           + QStringLiteral(". Kom ihåg att sända dessa uppgifter!"),
                       mtInformation, mbOK);
    State.AnnouncedHerd = herdNumber;
}

// Keeps the list of supplier numbers without duplicates: the number is bound twice, once to insert
// and once to test that it is not there. A blank text or one that is no number is passed over.
void TRegistration::WriteLevPpn()
{
    const QString text = m_view.SupplierHerdText();
    if (IsBlank(text)) return;
    const QVariant ppn = pressNumber(text);
    if (ppn.isNull()) return;
    pressExec(herd(),
              QStringLiteral("INSERT INTO yr_levppn (ppn) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM yr_levppn WHERE ppn = ?)"),
              {ppn, ppn});
}

// A negative group number means that the animal is not to join a group, and a calf without
// identity cannot join one because it has no key to be found by.
void TRegistration::AddToGroup()
{
    const int group = m_view.AddToGroupNo();
    if (!State.AllOK || group < 0 || State.NoIdentity) return;
    const TFlintaObject &r = Record();
    const QVariant sex = r.Sex < 0 ? QVariant() : QVariant(r.Sex);
    // The test uses IS and not "=", since null IS null holds: an animal with a null in its key is
    // still recognised and not added twice. The first 13 values fill the new row, the last 6
    // repeat the group and the identity for the test. The barn number is not part of it, so a
    // changed one does not give a second row.
    pressExec(herd(),
              QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idbonr, idkontsiff, "
                             "dafoed, kddjurtyp, kvkalv, kdrasd1, kdrasd2) "
                             "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM yr_grpdjur "
                             "WHERE idgrpnr = ? AND idfor IS ? AND idbes IS ? AND idonr IS ? AND kdkoen IS ? AND idfaar IS ?)"),
              {group, pressText(r.IdFor), pressNumber(r.IdBes), pressNumber(r.IdOnr), sex, pressNumber(r.IdFaar),
               pressNumber(r.IdBonr), pressNumber(r.CheckDigitText), pressDate(r.BirthDate), r.AnimalType,
               pressNumber(r.Calvings), pressBreedCode(r.Breed1), pressBreedCode(r.Breed2), group,
               pressText(r.IdFor), pressNumber(r.IdBes), pressNumber(r.IdOnr), sex, pressNumber(r.IdFaar)});
}

} // namespace Ferbo
