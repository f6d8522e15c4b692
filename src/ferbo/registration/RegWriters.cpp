/*
 * Writes a checked registration to the herd database: the animal's row in yr_harst, numbered rows
 * in the send queue yr_sandcdb and, for purchases and departures, a weighing. Each writer does
 * nothing unless the shared AllOK flag is still set, takes the journal number first and then
 * builds on the small helpers, which find the animal by the key of the record Animal2. Failures
 * leave by exception, so the steps after them are skipped. Nothing here begins or commits a
 * transaction; that belongs to the press that calls the writers.
 */
#include "RegWriters.h"

#include "CodeListRoutines.h"
#include "CodeLists.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegDlg.h"
#include "RegFailure.h"
#include "SqlRoutines.h"
#include "SqliteDb.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// Turns typed text into a whole number for the database. Blank or non-numeric text such as "12a"
// gives a null, not 0, so an unknown number stays apart from a real zero.
QVariant wrNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = TrimSpaces(text).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// For callers that need a plain int: here the null of a blank or non-numeric text becomes 0.
int wrInt(const QString &text) { return wrNumber(text).toInt(); }

// Only the test for blank is trimmed; text that has content is stored with its spaces as typed.
QVariant wrText(const QString &text) { return TrimSpaces(text).isEmpty() ? QVariant() : QVariant(text); }

QVariant wrBreed(const QString &breedText) { return breedText.isEmpty() ? QVariant() : wrNumber(RasCodeOfText(breedText)); }

// The record's key in the order of the animal tables: IDFOR, IDBES, IDONR, KDKOEN, IDFAAR.
QVariantList wrKey(const TFlintaObject &r)
{
    // A part that is not a number becomes null, and in SQL "= NULL" matches no row. Such a record
    // is therefore not found by wrLocate and changes nothing in an update.
    return {r.IdFor, wrNumber(r.IdBes), wrNumber(r.IdOnr), r.Sex, wrNumber(r.IdFaar)};
}

// The placeholders are positional: their order must stay that of wrKey, and statements with values
// of their own must bind those before the key.
const QString kWrKeyCondition =
    QStringLiteral(" WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?");

QSqlDatabase wrHerd(TRegistreringDlg &dlg) { return dlg.MainForm().Db().HerdConnection(); }

// TraceList is null between presses, so a writer called outside one runs without tracing.
void wrTrace(TRegistreringDlg &dlg, const char *line)
{
    if (dlg.State().TraceList) *dlg.State().TraceList << QString::fromLatin1(line);
}

// (L) The animal of the record in the register; not there ends the press after the
// step's message.
void wrLocate(TRegistreringDlg &dlg, TRegStep step, const char *missingTrace = nullptr)
{
    const QVariant found = SqliteDb::selectValue(wrHerd(dlg), QStringLiteral("SELECT COUNT(*) FROM yr_harst") + kWrKeyCondition,
                                                 wrKey(dlg.Data().Animal2));
    if (found.toInt() > 0) return;
    if (missingTrace) wrTrace(dlg, missingTrace);
    ShowMessageBox(ProgramLageMessage(step), mtError, mbOK);
    // The flag tells the code that reads the state afterwards, while the exception stops the
    // writer at once, before it changes any row.
    dlg.State().AllOK = false;
    throw TRegistrationAbort();
}

// The values must come in the order of the placeholders in the assignments. They are taken by copy
// because the key is appended here, for the WHERE part that follows.
void wrUpdateAnimal(TRegistreringDlg &dlg, const QString &assignments, QVariantList values)
{
    values << wrKey(dlg.Data().Animal2);
    SqliteDb::exec(wrHerd(dlg), QStringLiteral("UPDATE yr_harst SET ") + assignments + kWrKeyCondition, values);
}

// (Q) One send-queue row numbered from the herd's counter.
void wrQueue(TRegistreringDlg &dlg, const QString &kind, const QString &date, bool withJournal,
             const char *counterTrace = nullptr, const char *queueTrace = nullptr)
{
    QSqlDatabase db = wrHerd(dlg);
    // An UPDATE of an empty table succeeds without changing anything, so a missing counter row has
    // to be caught here, before a queue row is made without a proper number.
    if (SqliteDb::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM yr_besjourn")).toInt() == 0)
        throw DbError(QStringLiteral("yr_besjourn: no row"));
    // The counter is raised first and then read back: with 41 stored, the queue row gets 42, and
    // an empty counter gives 1. Both steps rely on the caller's transaction to keep other writers
    // out between them.
    SqliteDb::exec(db, QStringLiteral("UPDATE yr_besjourn SET uppdlop = COALESCE(uppdlop, 0) + 1"));
    if (counterTrace) wrTrace(dlg, counterTrace);
    const qlonglong number = SqliteDb::selectValue(db, QStringLiteral("SELECT uppdlop FROM yr_besjourn LIMIT 1")).toLongLong();
    const QVariant sendNo = SqliteDb::selectValue(db, QStringLiteral("SELECT idsandnr FROM yr_besjourn LIMIT 1"));
    QVariantList values{number};
    values << wrKey(dlg.Data().Animal2);
    // Rows without a journal number get a null there. The others use State.JournalNo, so
    // HamtaJournalID must have run earlier in the same writer.
    values << 1 << sendNo << kind << date << (withJournal ? QVariant(dlg.State().JournalNo) : QVariant());
    SqliteDb::exec(db,
                   QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, idsandnr, "
                                  "kdtyp, dahand, idjournal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    if (queueTrace) wrTrace(dlg, queueTrace);
}

// (W) The transfer weight of a purchase or departure, once per animal and day.
void wrWeighing(TRegistreringDlg &dlg, const QString &earNo, const QString &weight, const QString &date, bool traced)
{
    if (TrimSpaces(earNo).isEmpty() || TrimSpaces(weight).isEmpty()) return;
    const TFlintaObject &r = dlg.Data().Animal2;
    // The 15 and "8" looked up here must be the same as those inserted below, or the repeat would
    // go unnoticed. When the weighing exists, no queue row is made either.
    if (dlg.Data().VagningExists(r.IdFor, wrNumber(r.IdBes), wrNumber(r.IdOnr), r.Sex, wrNumber(r.IdFaar), date, 15,
                                 QStringLiteral("8")))
        return;
    QVariantList values = wrKey(r);
    const QVariant kg = wrNumber(weight);
    values << wrNumber(r.IdBonr) << QDate::currentDate().toString(Qt::ISODate) << date << 15 << QStringLiteral("8")
           << (kg.isNull() ? QVariant(TrimSpaces(weight)) : kg);
    SqliteDb::exec(wrHerd(dlg),
                   QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, idbonr, dauppdat, dahand, "
                                  "kdhand, kdtillf, vivagn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    if (traced) wrTrace(dlg, "DataModule1.uteVagning.Post");
    wrQueue(dlg, QStringLiteral("V"), date, false, traced ? "DataModule1.uteBesJourn.Post" : nullptr,
            traced ? "DataModule1.uteSandCdb.Post" : nullptr);
}

void wrRemoveFromGroups(TRegistreringDlg &dlg, int mode)
{
    const TFlintaObject &r = dlg.Data().Animal2;
    // Whether the animal stays in a group does not decide the movement.
    RemoveFromGroups(wrHerd(dlg), r.IdFor, wrInt(r.IdBes), wrInt(r.IdOnr), wrInt(r.IdFaar),
                     r.Sex, mode);
}

} // namespace

// Registers a purchased animal, either by reopening the row it left behind or by inserting a new
// one. Up to three queue rows follow, each with its own number: from a counter at 41, the movement
// takes 42, the names 43 and the weighing 44.
void UpdateInk(TRegistreringDlg &dlg, bool rePurchase)
{
    if (!dlg.State().AllOK) return;
    TFlintaObject &r = dlg.Data().Animal2;
    dlg.HamtaJournalID();
    const QString type = dlg.cboInkKoen->currentText();
    const QString date = dlg.ink_handdate->text();
    // The calvings field counts only for "Ko", where a blank gives 0; other types get 0 whatever
    // the field holds.
    const QVariant calvings = type == QLatin1String("Ko") ? QVariant(wrInt(dlg.ink_kalvningar->text())) : QVariant(0);
    if (rePurchase) {
        // The animal comes back: its history (breeds, parents, names) stays with it.
        wrLocate(dlg, TRegStep::Regdlg010);
        // Clearing the departure causes and date together with setting 'A' keeps the row from
        // being active and departed at once.
        wrUpdateAnimal(dlg,
                       QStringLiteral("kdutgh = NULL, kdutgb1 = NULL, kdutgb2 = NULL, dautgang = NULL, idbonr = ?, "
                                      "kdaktiv = 'A', daingang = ?, kvkalv = ?"),
                       {wrNumber(r.IdBonr), date, calvings});
    } else {
        // Stays null for types not listed below, "Ko" among them.
        QVariant animalType;
        if (type == QLatin1String("Tjur")) animalType = 0;
        else if (type == QLatin1String("Stut")) animalType = 4;
        else if (type == QLatin1String("Avelstjur")) animalType = 5;
        const bool meat = dlg.rbnKott->isChecked();
        const TRegState &s = dlg.State();
        QVariantList values = wrKey(r);
        // The order must follow the column list of the INSERT. The mother's year comes before the
        // father's, but the father's herd and ear number come before the mother's. The list has no
        // value for kdaktiv, which is the literal 'A' between idbonr and daingang.
        values << animalType << (meat ? QVariant(true) : QVariant()) << (meat ? QVariant() : QVariant(true))
               << wrBreed(r.Breed1) << wrBreed(r.Breed2) << wrBreed(r.MotherBreed1) << wrBreed(r.MotherBreed2)
               << wrBreed(r.FatherBreed1) << wrBreed(r.FatherBreed2) << wrNumber(r.MotherIdFaar) << wrNumber(r.FatherIdFaar)
               << wrText(r.BirthDate) << wrText(dlg.fader_idfor->currentText()) << wrNumber(dlg.fader_idbes->text())
               << wrNumber(dlg.fader_idonr->text()) << wrText(dlg.moder_for->currentText())
               << wrNumber(dlg.moder_bes->text()) << wrNumber(dlg.moder_idonr->text()) << wrText(dlg.ink_namn->text())
               << wrText(dlg.ink_namnl->text()) << wrText(dlg.fader_namn->text()) << wrNumber(s.FatherStamNo)
               << wrText(s.FatherTjc) << wrText(s.FatherKodNr) << wrNumber(r.IdBonr) << date << calvings;
        SqliteDb::exec(wrHerd(dlg),
                       QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, kddjurtyp, kdkottpr, "
                                      "kdmjolkpr, kdrasd1, kdrasd2, kdrasd1m, kdrasd2m, kdrasd1f, kdrasd2f, idfaarm, idfaarf, "
                                      "dafoed, idforf, idbesf, idonrf, idform, idbesm, idonrm, bedjur, bedjurl, betjurnamn, "
                                      "idstamf, idtjc, idkodnr, idbonr, kdaktiv, daingang, kvkalv) VALUES (?, ?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?)"),
                       values);
    }
    wrQueue(dlg, dlg.KatJIndex() == jcInk ? QStringLiteral("IN") : QStringLiteral("IB"), date, true);
    if (!TrimSpaces(dlg.ink_namn->text()).isEmpty() || !TrimSpaces(dlg.ink_namnl->text()).isEmpty())
        wrQueue(dlg, QStringLiteral("NA"), date, false);
    wrWeighing(dlg, dlg.ink_idonr->text(), dlg.ink_vikt->text(), date, false);
}

// Registers a departure: marks the row 'U', reads the stored causes back into the record, queues
// the movement, adds the weighing and takes the animal out of its groups. AllOK is set again only
// at the end, so an exception from any step leaves it false.
void UpdateUtg(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    if (!state.AllOK) return;
    TFlintaObject &r = dlg.Data().Animal2;
    const QString date = dlg.utg_handdate->text();
    wrTrace(dlg, "Start: RegistreringDlg.UpdateUtg");
    // Off until every step is written: a failure on the way leaves the press failed.
    state.AllOK = false;
    dlg.HamtaJournalID();
    wrLocate(dlg, TRegStep::Regdlg030, "Saknas i yr_harst");
    const TUtgOrsak &causes = *dlg.Data().UtgOrsak;
    // A list with nothing chosen has index -1 and gives null, which also avoids asking the code
    // list for a position that does not exist.
    const auto codeAt = [](QComboBox *combo, auto code) {
        return combo->currentIndex() >= 0 ? QVariant(code(combo->currentIndex())) : QVariant();
    };
    const QVariant cause = codeAt(dlg.utg_kdutg, [&causes](int i) { return causes.OrsakCodeAt(i); });
    if (r.Sex == 2) {
        // Additional causes left unchosen are written as null and so replace what the row held.
        wrUpdateAnimal(dlg, QStringLiteral("kdaktiv = 'U', kdutgh = ?, kdutgb1 = ?, kdutgb2 = ?, dautgang = ?, idbonr = ?"),
                       {cause, codeAt(dlg.utg_biorsak1, [&causes](int i) { return causes.BiorsakCodeAt(i); }),
                        codeAt(dlg.utg_biorsak2, [&causes](int i) { return causes.BiorsakCodeAt(i); }), date,
                        wrNumber(r.IdBonr)});
    } else {
        // A male's additional causes are not asked for; what his row holds stays.
        wrUpdateAnimal(dlg, QStringLiteral("kdaktiv = 'U', kdutgh = ?, dautgang = ?, idbonr = ?"),
                       {cause, date, wrNumber(r.IdBonr)});
    }
    // The causes are read from the row, not from the lists, so that the record also gets the
    // additional causes a male's row kept. A null becomes an empty text, while a stored 0 becomes
    // "0".
    QSqlQuery causesQuery(wrHerd(dlg));
    causesQuery.prepare(QStringLiteral("SELECT kdutgh, kdutgb1, kdutgb2 FROM yr_harst") + kWrKeyCondition);
    for (const QVariant &v : wrKey(r)) causesQuery.addBindValue(v);
    if (!causesQuery.exec()) throw DbError(causesQuery.lastError().text());
    if (causesQuery.next()) {
        const auto text = [&causesQuery](int i) {
            return causesQuery.value(i).isNull() ? QString() : QString::number(causesQuery.value(i).toInt());
        };
        r.DepartureCause = text(0);
        r.DepartureCause1 = text(1);
        r.DepartureCause2 = text(2);
    }
    wrTrace(dlg, "DataModule1.uteHarst.Post");
    wrQueue(dlg, QStringLiteral("UT"), date, true, "DataModule1.uteBesJourn.Post", "DataModule1.uteSandCdb.Post");
    wrWeighing(dlg, dlg.utg_idonr->currentText(), dlg.utg_vikt->text(), date, true);
    wrRemoveFromGroups(dlg, grDepartureGroups);
    wrTrace(dlg, "TavoGlobals.RemoveFromGroups");
    state.AllOK = true;
    wrTrace(dlg, "End: RegistreringDlg.UpdateUtg");
}

// Marks the animal 'T' with the date it went out, leaving the departure causes in the row alone.
// As in UpdateUtg, AllOK stays off until the groups are dealt with.
void UpdateTU(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    if (!state.AllOK) return;
    const QString date = dlg.tu_handdate->text();
    state.AllOK = false;
    dlg.HamtaJournalID();
    wrLocate(dlg, TRegStep::Regdlg040);
    wrUpdateAnimal(dlg, QStringLiteral("kdaktiv = 'T', dautgang = ?"), {date});
    wrQueue(dlg, QStringLiteral("UT"), date, true);
    wrRemoveFromGroups(dlg, grTempOutGroups);
    state.AllOK = true;
}

// Undoes the row changes of UpdateTU: the animal is active again and the out date is emptied. Its
// groups are not restored here.
void UpdateRet(TRegistreringDlg &dlg)
{
    if (!dlg.State().AllOK) return;
    const QString date = dlg.tu_handdate->text();
    dlg.HamtaJournalID();
    wrLocate(dlg, TRegStep::Regdlg050);
    wrUpdateAnimal(dlg, QStringLiteral("kdaktiv = 'A', dautgang = NULL"), {});
    wrQueue(dlg, QStringLiteral("IN"), date, true);
}

// Leaves yr_harst untouched and does not look the animal up; the arrival exists only as an "IN"
// queue row tied to the journal number.
void UpdateTI(TRegistreringDlg &dlg)
{
    if (!dlg.State().AllOK) return;
    dlg.HamtaJournalID();
    wrQueue(dlg, QStringLiteral("IN"), dlg.ink_handdate->text(), true);
}

// The counterpart of UpdateTI, with "UT" and the date from the tu_handdate field; the animal
// register is again neither searched nor changed.
void UpdateRTI(TRegistreringDlg &dlg)
{
    if (!dlg.State().AllOK) return;
    dlg.HamtaJournalID();
    wrQueue(dlg, QStringLiteral("UT"), dlg.tu_handdate->text(), true);
}

} // namespace Ferbo
