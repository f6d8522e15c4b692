// The write of a checked birth, inside the press's transaction: the calf into the animal
// register, the mother's calving count, the calving, the foster-mother link of an ET
// calf, the birth weight, and the calving, name and weight in the send queue. The journal
// row and the herd's next ear numbers follow in the common journal part.
#include "RegBirth.h"

#include "CodeListRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "ProgramMessageBox.h"
#include "RegDlg.h"
#include "RegFailure.h"
#include "SqliteDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// Digits come back as a 64-bit number, so "0123" is stored as 123. Text that does not parse as a
// whole number, such as an empty field, "12a" or a value too large for 64 bits, comes back as an
// invalid QVariant, which binds as NULL rather than as 0.
QVariant writeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = TrimSpaces(text).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Text that is empty after trimming becomes NULL, so a blank field and one holding only spaces are
// stored alike.
QVariant writeText(const QString &text)
{
    const QString t = TrimSpaces(text);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// An empty or unknown breed leaves the code field empty.
QVariant writeBreed(const QString &text)
{
    const QString code = text.isEmpty() ? QString() : RasCodeOfText(text);
    // The code passes through writeNumber as well, so a code that is not a whole number also ends
    // as NULL.
    return code.isEmpty() ? QVariant() : writeNumber(code);
}

// Runs one statement with its values bound by position, so the list must follow the order of the
// question marks in the SQL. A failed prepare or exec throws DbError, which ends the whole write
// at that step; callers have no result to check.
void writeExec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (const QVariant &value : values) query.addBindValue(value);
    if (!query.exec()) throw DbError(query.lastError().text());
}

// UPPDLOP + 1 of the herd's journal header, and the queue's sending number.
void writeNextQueueNo(const QSqlDatabase &db, double &lopnr, QVariant &sendNo)
{
    // Raising the counter before reading it back makes the number read the one just taken.
    // COALESCE lets an empty counter start at 1.
    writeExec(db, QStringLiteral("UPDATE yr_besjourn SET uppdlop = COALESCE(uppdlop, 0) + 1"), {});
    QSqlQuery q(db);
    // The UPDATE succeeds even when the table has no row, so a missing journal header first shows
    // here, when next() finds nothing.
    if (!q.exec(QStringLiteral("SELECT uppdlop, idsandnr FROM yr_besjourn")) || !q.next())
        throw DbError(QStringLiteral("yr_besjourn saknar rad"));
    lopnr = q.value(0).toDouble();
    sendNo = q.value(1);
}

// Each call draws its own lopnr, so rows are numbered in the order they are queued. The identity
// must hold exactly five values in the order idfor, idbes, idonr, kdkoen, idfaar, because the list
// is spliced into the bound values as it stands.
void writeQueueRow(const QSqlDatabase &db, const QVariantList &identity, const QString &kind, const QString &date,
                   const QVariant &journalNo)
{
    double lopnr = 0;
    QVariant sendNo;
    writeNextQueueNo(db, lopnr, sendNo);
    writeExec(db,
              QStringLiteral("INSERT INTO yr_sandcdb (idlopnr, idfor, idbes, idonr, kdkoen, idfaar, kdaendr, idsandnr, "
                             "kdtyp, dahand, idjournal) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
              QVariantList{lopnr} + identity + QVariantList{sendNo, kind, date, journalNo});
}

} // namespace

// The steps depend on their order: the journal number is taken first because the calving's queue
// row carries it, and the calf number is read before the calving is inserted. Failures leave by
// exception, with earlier rows already written, so the caller must roll its transaction back when
// one passes through.
void WriteFoed(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    const TBirthState &birth = dlg.Birth;
    const TFlintaObject &r = dlg.Data().Animal2;
    const QSqlDatabase db = dlg.MainForm().Db().HerdConnection();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Only the exact text "Kviga" gives sex 2; anything else in the box, even nothing, is written
    // as sex 1.
    const bool heifer = dlg.fod_kdkoen->currentText() == QLatin1String("Kviga");

    // 1.
    state.JournalNo = dlg.Data().NextJournalNo();

    // 2. The calf.
    if (!state.NoIdentity) {
        const bool et = r.EmbryoTransfer;
        const bool meat = dlg.rbnKott->isChecked();
        // For an ET calf the mother columns and the mother's breeds take the biological mother,
        // kdetamko becomes 'E' and idbonrm stays NULL; otherwise they describe the mother who
        // calved. The birth date fills both daingang and dafoed. Exactly one of kdkottpr and
        // kdmjolkpr is set, the other is NULL.
        writeExec(db,
                  QStringLiteral(
                      "INSERT INTO yr_harst (idfor, idbes, idonr, idfaar, kdkoen, kddjurtyp, idbonr, kvkalv, kdaktiv, "
                      "kdkottpr, kdmjolkpr, kdrasd1, kdrasd2, kdrasd1m, kdrasd2m, kdrasd1f, kdrasd2f, daingang, dafoed, "
                      "idforf, idbesf, idonrf, idfaarf, idform, idbesm, idonrm, idfaarm, kdetamko, idbonrm, bedjur, "
                      "bedjurl, betjurnamn, idstamf, idtjc, idkodnr) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'A', ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {writeText(r.IdFor), writeNumber(r.IdBes), writeNumber(r.IdOnr), writeNumber(r.IdFaar),
                   heifer ? 2 : 1, heifer ? QVariant() : QVariant(0), writeNumber(r.IdBonr),
                   meat ? QVariant(true) : QVariant(), meat ? QVariant() : QVariant(true), writeBreed(r.Breed1),
                   writeBreed(r.Breed2), writeBreed(et ? r.BioMotherBreed1 : r.MotherBreed1),
                   writeBreed(et ? r.BioMotherBreed2 : r.MotherBreed2), writeBreed(r.FatherBreed1),
                   writeBreed(r.FatherBreed2), r.BirthDate, r.BirthDate, writeText(dlg.fader_idfor->currentText()),
                   writeNumber(dlg.fader_idbes->text()), writeNumber(dlg.fader_idonr->text()),
                   writeNumber(r.FatherIdFaar),
                   et ? writeText(dlg.biomor_for->currentText()) : writeText(r.MotherIdFor),
                   et ? writeNumber(dlg.biomor_bes->text()) : writeNumber(r.MotherIdBes),
                   et ? writeNumber(dlg.biomor_idonr->text()) : writeNumber(r.MotherIdOnr),
                   et ? writeNumber(dlg.biomor_faar->text()) : writeNumber(r.MotherIdFaar),
                   et ? QVariant(QStringLiteral("E")) : QVariant(),
                   et ? QVariant() : writeNumber(dlg.moder_idbonr->currentText()), writeText(dlg.fod_namn->text()),
                   writeText(dlg.fod_namnl->text()), writeText(dlg.fader_namn->text()), writeNumber(birth.FatherStamNo),
                   writeNumber(birth.FatherTjc), writeNumber(birth.FatherKodNr)});
    }

    // 3. The mother, found again in this transaction.
    const TBirthMother mother = FindBirthMother(dlg, r.BirthDate);
    // The calf row may already be inserted here, so the step must throw rather than return; a
    // plain return would let the caller go on with a calf but no calving.
    if (!mother.Found) {
        ShowMessageBox(ProgramLageMessage(TRegStep::Regdlg020), mtError, mbOK);
        state.AllOK = false;
        throw TRegistrationAbort();
    }
    // A count of 99 is left standing, and neither a multiple birth nor an abortion raises it.
    // Otherwise 3 becomes 4, and an empty count becomes 1.
    const bool raise = mother.Calvings != 99 && !birth.MultipleBirth && !birth.Abortion;
    // The last calving date moves even when the count does not, as for a multiple birth; only an
    // abortion keeps the old date. The rowid limits the update to the row just found.
    writeExec(db,
              QStringLiteral("UPDATE yr_harst SET kvkalv = CASE WHEN ? THEN COALESCE(kvkalv, 0) + 1 ELSE kvkalv END, "
                             "dasenkalvn = CASE WHEN ? THEN dasenkalvn ELSE ? END WHERE rowid = ?"),
              {raise, birth.Abortion, r.BirthDate, mother.RowId});

    // 4. The calf number among the calves of this calving.
    int calfNo = 0;
    // Without a multiple birth calfNo stays 0 and the calving gets number 1. With one, the highest
    // number stored for this mother and date is continued: none gives 1, a stored 1 gives 2.
    if (birth.MultipleBirth)
        calfNo = SqliteDb::selectValue(db,
                                       QStringLiteral("SELECT COALESCE(MAX(idkalvnr), 0) FROM yr_kalvning WHERE idform = ? "
                                                      "AND idbesm = ? AND idonrm = ? AND idfaarm = ? AND dakalvn = ?"),
                                       {TrimSpaces(dlg.moder_for->currentText()), TrimSpaces(dlg.moder_bes->text()),
                                        TrimSpaces(dlg.moder_idonr->text()), writeNumber(dlg.moder_faar->text()),
                                        r.BirthDate})
                     .toInt();

    // 5. The calving.
    const int calvingSex = birth.Abortion ? 0 : heifer ? 2 : 1;
    // Set to 1 when the calf has no identity, the same case in which step 2 wrote no register row.
    const int kdId = state.NoIdentity ? 1 : 0;
    writeExec(db,
              QStringLiteral("INSERT INTO yr_kalvning (idbonrm, idform, idbesm, idonrm, idfaarm, idforf, idbesf, idonrf, "
                             "idfaarf, dakalvn, idkalvnr, kdid, idkoera, kdkoen, kdfloss, kdflossk, kdkanv, kdurspr, "
                             "dauppdat, idfaar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, NULL, ?, ?)"),
              {writeNumber(dlg.moder_idbonr->currentText()), writeText(r.MotherIdFor), writeText(r.MotherIdBes),
               writeText(r.MotherIdOnr), writeNumber(r.MotherIdFaar), writeText(dlg.fader_idfor->currentText()),
               writeNumber(dlg.fader_idbes->text()), writeNumber(dlg.fader_idonr->text()), writeNumber(r.FatherIdFaar),
               r.BirthDate, calfNo + 1, kdId, writeNumber(r.IdOnr), calvingSex,
               birth.FlossCode == 0 ? QVariant() : QVariant(birth.FlossCode),
               dlg.fod_anvandning->currentText().isEmpty() ? QVariant() : QVariant(birth.KalvAnvCode), today,
               writeNumber(r.IdFaar)});

    // 6. The foster mother of an ET calf, linked once.
    if (dlg.fod_et_kalvnbox->isChecked()) {
        // The same five values open both the search and the insert, so their order must fit both
        // statements.
        const QVariantList motherKey{writeText(mother.IdFor), writeNumber(mother.IdBes), writeNumber(mother.IdOnr),
                                     writeNumber(mother.IdFaar), r.BirthDate};
        const bool linked = SqliteDb::selectValue(db,
                                                  QStringLiteral("SELECT 1 FROM yr_fostmode WHERE idform = ? AND idbesm = ? "
                                                                 "AND idonrm = ? AND idfaarm = ? AND dakalvn = ? AND idonr = ?"),
                                                  motherKey + QVariantList{writeNumber(r.IdOnr)})
                                .isValid();
        // An existing link is left untouched, so the calf does not get a second row for the same
        // calving.
        if (!linked)
            writeExec(db,
                      QStringLiteral("INSERT INTO yr_fostmode (idform, idbesm, idonrm, idfaarm, dakalvn, idfor, idbes, idonr, "
                                     "idfaar, kdkoen, kdid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      motherKey
                          + QVariantList{writeText(r.IdFor), writeNumber(r.IdBes), writeNumber(r.IdOnr),
                                         writeNumber(r.IdFaar), calvingSex, kdId});
    }

    // 7. The calving is sent under the mother's identity.
    writeQueueRow(db, {writeText(r.MotherIdFor), writeNumber(r.MotherIdBes), writeNumber(r.MotherIdOnr), 2,
                       writeNumber(r.MotherIdFaar)},
                  QStringLiteral("KA"), r.BirthDate, state.JournalNo);
    // Sex stands before idfaar here, as the queue and the weighing insert expect, unlike in the
    // register insert. A negative sex is unknown and goes in as NULL.
    const QVariantList calf{writeText(r.IdFor), writeNumber(r.IdBes), writeNumber(r.IdOnr),
                            r.Sex < 0 ? QVariant() : QVariant(r.Sex), writeNumber(r.IdFaar)};
    // 8. The name.
    if (!TrimSpaces(dlg.fod_namn->text()).isEmpty() || !TrimSpaces(dlg.fod_namnl->text()).isEmpty())
        writeQueueRow(db, calf, QStringLiteral("NA"), r.BirthDate, QVariant());
    // 9. The birth weight.
    if (!TrimSpaces(dlg.fod_idonr->text()).isEmpty() && !TrimSpaces(dlg.fod_vikt->text()).isEmpty()) {
        // Without a weighing date of its own, the weight counts as taken on the day of birth.
        const QString weighDate = birth.WeighDate.isEmpty() ? r.BirthDate : birth.WeighDate;
        // The 15 and 'F' looked for here are the same values the insert writes, and must be
        // changed together. A weighing already present skips both the insert and its queue row, so
        // nothing is sent twice.
        if (!dlg.Data().VagningExists(calf[0], calf[1], calf[2], calf[3], calf[4], weighDate, 15, QStringLiteral("F"))) {
            writeExec(db,
                      QStringLiteral("INSERT INTO yr_vagning (idfor, idbes, idonr, kdkoen, idfaar, idbonr, dauppdat, dahand, "
                                     "kdhand, kdtillf, vivagn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 15, 'F', ?)"),
                      calf + QVariantList{writeNumber(r.IdBonr), today, weighDate, writeNumber(dlg.fod_vikt->text())});
            // Queued under the weighing date, not the birth date, so it agrees with the dahand of
            // the row just stored.
            writeQueueRow(db, calf, QStringLiteral("V"), weighDate, QVariant());
        }
    }
}

} // namespace Ferbo
