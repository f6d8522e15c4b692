// The checks of the animals that leave the herd or come and go for a while: departure,
// temporarily out, back from temporarily out, temporarily in and back from temporarily in.
#include "RegChecks.h"

#include "CodeListRoutines.h"
#include "DbDef.h"
#include "Dateedit.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "RegCheckRule.h"
#include "RegDlg.h"
#include "RegIdentity.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// The animal-register row of the record's key (association, herd, ear number, sex, birth
// year), whatever its state.
struct TMoveAnimal {
    // Stays false both when no row matches and when the query fails, so callers treat the two
    // alike.
    bool Found = false;
    QString Active;
    // Kept as QVariant so that a NULL column can be told from a zero when the record is filled.
    QVariant BirthDate, AnimalType, Calvings, Breed1, Breed2;
};

TMoveAnimal moveAnimal(TRegistreringDlg &dlg, const TFlintaObject &r)
{
    TMoveAnimal a;
    QSqlQuery query(dlg.MainForm().Db().HerdConnection());
    // The order of the columns is the order of the value(0) to value(5) reads below; change them
    // together.
    query.prepare(QStringLiteral("SELECT kdaktiv, dafoed, kddjurtyp, kvkalv, kdrasd1, kdrasd2 FROM yr_harst WHERE idfor = ? "
                                 "AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?"));
    query.addBindValue(r.IdFor);
    // The record holds its key as text while the query compares numbers, so herd, ear number and
    // birth year are converted before they are bound.
    query.addBindValue(NumberTextOf(r.IdBes).toLongLong());
    query.addBindValue(NumberTextOf(r.IdOnr).toInt());
    query.addBindValue(r.Sex);
    query.addBindValue(NumberTextOf(r.IdFaar).toInt());
    if (!query.exec() || !query.next()) return a;
    a.Found = true;
    a.Active = query.value(0).toString();
    a.BirthDate = query.value(1);
    a.AnimalType = query.value(2);
    a.Calvings = query.value(3);
    a.Breed1 = query.value(4);
    a.Breed2 = query.value(5);
    return a;
}

// Birth date, animal type, calvings and breeds of the register row into the record, for
// the writer and the journal row.
void moveFillRecord(TFlintaObject &r, const TMoveAnimal &a)
{
    const QString date = a.BirthDate.toString();
    // Ten characters are the date without a time: "2015-03-10T00:00:00" becomes "2015-03-10". A
    // NULL date gives an empty text.
    r.BirthDate = date.left(10);
    r.AnimalType = a.AnimalType.toInt();
    // An unknown number of calvings stays empty, while a registered zero becomes "0".
    r.Calvings = a.Calvings.isNull() ? QString() : QString::number(a.Calvings.toInt());
    // The register stores the breed code but the record carries breeds as list text, so the code
    // is looked up. NULL means no breed and gives an empty text.
    r.Breed1 = a.Breed1.isNull() ? QString() : RasTextWithCode(a.Breed1.toInt());
    r.Breed2 = a.Breed2.isNull() ? QString() : RasTextWithCode(a.Breed2.toInt());
}

// Speaks of the ear number, for an animal that can't be found at all. notInHerdText below uses the
// barn number, for one that is known but not present. Both read the record, so the key fields must
// be set before either is called.
QString missingText(const TFlintaObject &r)
{
    return QStringLiteral("Individnummer ") + r.IdOnr + QStringLiteral(" saknas i besättningen");
}
QString notInHerdText(const TFlintaObject &r)
{
    return QStringLiteral("Löpnummer ") + r.IdBonr + QStringLiteral(" är ej aktivt eller tillfälligt ute");
}

bool earNoInRange(const QString &text)
{
    const int n = RegIntOf(text);
    return n >= 1 && n <= 9999;
}

// Tests 5 to 9 of a departure and a temporary move out: the animal must be in the herd
// (latest row an entry or a move out, register status "A" or "T"). Fills the record from
// the register when everything passed.
void moveOutTests(TRegistreringDlg &dlg, TDateEdit *date, QWidget *earField, QWidget *barnField, bool checkDigit)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    QWidget *earCaption = dlg.CaptionOf(earField);
    QWidget *barnCaption = dlg.CaptionOf(barnField);
    // Earlier tests may have left a key that can't be looked up, and their message is already
    // given.
    if (!state.AllOK) return;
    const TRegLatestRow latest = RegLatestJournalRow(dlg, r.IdFor, r.IdBes, r.IdOnr);
    if (!latest.Found) {
        RegFail(dlg, earCaption, earField, missingText(r), rfSelect | rfGroup);
        return;
    }
    // An entry row of any category passes, and so does "T-U", because an animal that is
    // temporarily out still belongs to the herd. The date is compared with the latest row when
    // this has passed.
    if (latest.Side != QLatin1String("+") && latest.Category != QLatin1String("T-U"))
        RegFail(dlg, barnCaption, barnField, notInHerdText(r), rfSelect | rfGroup);
    else
        RegNotBeforeLatest(dlg, date, latest);
    if (!state.AllOK) return;
    // The register has the last word, as the journal row may pass while the register status does
    // not. A row with another status than "A" or "T" is reported on the barn number, a missing row
    // on the ear number.
    const TMoveAnimal animal = moveAnimal(dlg, r);
    if (animal.Found && animal.Active != QLatin1String("A") && animal.Active != QLatin1String("T"))
        RegFail(dlg, barnCaption, barnField, notInHerdText(r), rfSelect | rfGroup);
    if (!state.AllOK) return;
    if (!animal.Found) {
        RegFail(dlg, earCaption, earField, missingText(r), rfSelect | rfGroup);
        return;
    }
    // A departure wants the check digit in the record and takes it from the journal; the temporary
    // move leaves CheckDigitText as it is.
    if (checkDigit)
        r.CheckDigitText = JournalCheckDigit(dlg.MainForm().Db().HerdConnection(), r.IdFor, r.IdBes, r.IdOnr, r.Sex,
                                             RegIntOf(r.IdFaar));
    // Reached when both journal and register have accepted the animal. After any failure above,
    // the record keeps the values it came with.
    moveFillRecord(r, animal);
}

// The herd records milk (the member register's recording) or is in H-recording.
bool herdInRecording(TRegistreringDlg &dlg)
{
    TDataModule1 &dm = dlg.Data();
    // A data set that is closed or has no row counts as no recording, so a herd without these rows
    // is not asked for the extra reason at departure.
    const bool medReg = dm.uteMedReg.isActive() && !dm.uteMedReg.isEmpty()
        && dm.uteMedReg.value(QStringLiteral("KONTROLL")).toBool();
    const bool hRecording = dm.uteBesJourn.isActive() && !dm.uteBesJourn.isEmpty()
        && dm.uteBesJourn.value(QStringLiteral("HKONTR")).toBool();
    return medReg || hRecording;
}

} // namespace

// Checks a departure. The identity is read from the boxes in group mode too, so they must show the
// member being checked. Its sex is then not read from the combo and must already be in the record,
// since moveOutTests looks the animal up by association, herd, ear number, sex and birth year.
void CheckUtg(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    const bool single = !dlg.rbnGrupp->isChecked();
    state.KatJCode = QStringLiteral("UTG");
    r.IdFor = dlg.utg_for->text();
    r.IdBes = dlg.utg_bes->text();
    r.IdOnr = dlg.utg_idonr->currentText();
    r.IdFaar = dlg.utg_idfaar->text();
    r.IdBonr = dlg.utg_idbonr->currentText();
    // Tracing is optional: without a list nothing is written.
    if (state.TraceList) *state.TraceList << QStringLiteral("FodId = ") + dlg.AnimalKeyText();

    RegEventDateTests(dlg, dlg.utg_handdate);
    if (single) {
        const QString sex = dlg.cboUtgKoen->currentText();
        // The sex must be settled before moveOutTests, which uses it in the register key. The
        // AnimalType set here is provisional, as moveFillRecord replaces it with the register's
        // value when the animal is found and accepted.
        if (sex == QLatin1String("Handjur")) {
            r.Sex = 1;
            r.AnimalType = 0;
        } else if (sex == QLatin1String("Hondjur")) {
            r.Sex = 2;
        } else {
            RegFail(dlg, dlg.CaptionOf(dlg.cboUtgKoen), dlg.cboUtgKoen, QStringLiteral("Kön måste anges"), rfNone);
        }
    }
    // In a group no box is handed over for the failure, just the caption.
    if (!earNoInRange(r.IdOnr))
        RegFail(dlg, dlg.CaptionOf(dlg.utg_idonr), single ? dlg.utg_idonr : nullptr,
                QStringLiteral("Individnummer måste anges (1-9999)"), rfGroup);
    moveOutTests(dlg, dlg.utg_handdate, dlg.utg_idonr, dlg.utg_idbonr, true);

    // 10-15
    if (dlg.utg_kdutg->isVisibleTo(&dlg) && dlg.utg_kdutg->currentText().isEmpty())
        RegFail(dlg, dlg.CaptionOf(dlg.utg_kdutg), dlg.utg_kdutg, QStringLiteral("Utgångsorsak måste anges"), rfNone);
    // The secondary reason is demanded when three things meet: a main reason after the first entry
    // of the list is chosen, the animal is female, and the herd is in one of the two recordings.
    if (dlg.utg_kdutg->currentIndex() > 0 && r.Sex == 2 && herdInRecording(dlg) && dlg.utg_biorsak1->currentText().isEmpty())
        RegFail(dlg, dlg.CaptionOf(dlg.utg_biorsak1), dlg.utg_biorsak1, QStringLiteral("Biorsak måste anges"), rfNone);
    // A departure weight can't be entered if the lookup already finds one for this animal and
    // date. An empty box skips the lookup.
    if (!TrimSpaces(dlg.utg_vikt->text()).isEmpty()
        && dlg.Data().VagningExists(r.IdFor, NumberTextOf(r.IdBes).toLongLong(), NumberTextOf(r.IdOnr).toInt(), r.Sex,
                                    NumberTextOf(r.IdFaar).toInt(), dlg.utg_handdate->text(), 15, QStringLiteral("8")))
        RegFail(dlg, dlg.CaptionOf(dlg.utg_vikt), dlg.utg_vikt, QStringLiteral("Förmedlingsvikt finns redan detta datum"),
                rfSelect);
    // The supplier tests apply while their group box is enabled; a disabled box means that its
    // fields are not in use for this departure.
    if (dlg.mlregGB1->isEnabled()) RegSupplierTests(dlg, true, true, false);
}

// Checks a temporary move out. Sex and birth year are not read from the boxes here although the
// register lookup needs both, so the record must have them before the call.
void CheckTU(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    state.KatJCode = QStringLiteral("T-U");
    r.IdFor = dlg.tu_for->text();
    r.IdBes = dlg.tu_bes->text();
    r.IdOnr = dlg.tu_idonr->currentText();
    r.IdBonr = dlg.tu_idbonr->currentText();

    RegEventDateTests(dlg, dlg.tu_handdate);
    // The test is on the record's sex rather than on the combo, which is named just to point the
    // user to the right box.
    if (r.Sex != 1 && r.Sex != 2)
        RegFail(dlg, dlg.CaptionOf(dlg.cboTuKoen), dlg.cboTuKoen, QStringLiteral("Kön måste anges"), rfNone);
    if (!earNoInRange(r.IdOnr))
        RegFail(dlg, dlg.CaptionOf(dlg.tu_idonr), dlg.tu_idonr, QStringLiteral("Individnummer måste anges (1-9999)"),
                rfSelect | rfGroup);
    moveOutTests(dlg, dlg.tu_handdate, dlg.tu_idonr, dlg.tu_idbonr, false);
    // Runs whatever the outcome above, so supplier faults are reported as well. The second
    // argument is true in the checks where the animal leaves and false where it comes in.
    RegSupplierTests(dlg, true, true, false);
}

// Checks the return from a temporary move out, using the same boxes as CheckTU. The rule is
// narrower than moveOutTests: the latest journal row must be "T-U" and the register status "T". As
// in CheckTU, sex and birth year must already be in the record.
void CheckRet(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    state.KatJCode = QStringLiteral("RET");
    r.IdFor = dlg.tu_for->text();
    r.IdBes = dlg.tu_bes->text();
    r.IdOnr = dlg.tu_idonr->currentText();
    r.IdBonr = dlg.tu_idbonr->currentText();
    // Built after IdBonr is read, and shared by the journal test and the register test, which
    // report the same fault.
    const QString notOut = QStringLiteral("Löpnummer ") + r.IdBonr + QStringLiteral(" är ej tillfälligt ute");

    RegEventDateTests(dlg, dlg.tu_handdate);
    if (r.Sex != 1 && r.Sex != 2)
        RegFail(dlg, dlg.CaptionOf(dlg.cboTuKoen), dlg.cboTuKoen, QStringLiteral("Kön måste anges"), rfNone);
    if (!earNoInRange(r.IdOnr))
        RegFail(dlg, dlg.CaptionOf(dlg.tu_idonr), dlg.tu_idonr, QStringLiteral("Individnummer måste anges (1-9999)"),
                rfSelect | rfGroup);
    // An animal whose latest row is an ordinary entry is at home already and can't return, so the
    // entry side is not enough here.
    if (state.AllOK) {
        const TRegLatestRow latest = RegLatestJournalRow(dlg, r.IdFor, r.IdBes, r.IdOnr);
        if (!latest.Found)
            RegFail(dlg, dlg.CaptionOf(dlg.tu_idonr), dlg.tu_idonr, missingText(r), rfSelect | rfGroup);
        else if (latest.Category != QLatin1String("T-U"))
            RegFail(dlg, dlg.CaptionOf(dlg.tu_idbonr), dlg.tu_idbonr, notOut, rfSelect | rfGroup);
        else
            RegNotBeforeLatest(dlg, dlg.tu_handdate, latest);
    }
    if (state.AllOK) {
        const TMoveAnimal animal = moveAnimal(dlg, r);
        // Status "A" fails here, unlike in moveOutTests: an animal that the register holds as
        // present has nothing to come back from. Once accepted, the record gets its birth date,
        // type, calvings and breeds from the register for the writer.
        if (animal.Found && animal.Active != QLatin1String("T"))
            RegFail(dlg, dlg.CaptionOf(dlg.tu_idbonr), dlg.tu_idbonr, notOut, rfSelect | rfGroup);
        else if (!animal.Found)
            RegFail(dlg, dlg.CaptionOf(dlg.tu_idonr), dlg.tu_idonr, missingText(r), rfSelect | rfGroup);
        else
            moveFillRecord(r, animal);
    }
    RegSupplierTests(dlg, false, true, false);
}

void CheckTI(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    const auto caption = [&dlg](QWidget *field) -> QWidget * { return dlg.CaptionOf(field); };
    state.KatJCode = QStringLiteral("T-I");
    // The animal comes from outside and nothing from an earlier one may stay in the record. It
    // must come before the assignments below, or it would wipe them.
    r.Clear();
    r.IdFor = dlg.ink_for->currentText();
    r.IdBes = dlg.ink_bes->text();
    r.IdOnr = dlg.ink_idonr->text();
    r.CheckDigitText = dlg.ink_idkontsiff->text();
    // No birth year is asked for on a temporary stay, so the key carries "0" in its place.
    r.IdFaar = QStringLiteral("0");

    RegEventDateTests(dlg, dlg.ink_handdate);
    // The sex follows the position in the list: index 1 is female, any other non-empty choice
    // male. Reordering the list would change the sex stored, whereas CheckInk goes by the text.
    const int sexIndex = dlg.cboInkKoen->currentIndex();
    if (dlg.cboInkKoen->currentText().isEmpty())
        RegFail(dlg, dlg.lblInkKoen, dlg.cboInkKoen, QStringLiteral("Kön måste anges"), rfNone);
    else
        r.Sex = sexIndex == 1 ? 2 : 1;
    if (!IsValidIdFor(r.IdFor))
        RegFail(dlg, caption(dlg.ink_for), dlg.ink_for, QStringLiteral("SE/Förening måste anges"), rfNone);
    const int herdNo = RegIntOf(r.IdBes);
    if (herdNo < 1 || herdNo > 999999)
        RegFail(dlg, caption(dlg.ink_bes), dlg.ink_bes, QStringLiteral("Produktionsplats måste anges (1-999999)"), rfNone);
    if (!earNoInRange(r.IdOnr))
        RegFail(dlg, caption(dlg.ink_idonr), dlg.ink_idonr, QStringLiteral("Individnummer måste anges (1-9999)"), rfSelect);
    // Same rule as at a purchase: a foreign identity has its digit box emptied and a Swedish one
    // needs a digit that passes the control. The record's digit is therefore read again below.
    if (r.IdFor != QLatin1String("SE")) {
        if (!dlg.ink_idkontsiff->text().isEmpty()) dlg.ink_idkontsiff->clear();
    } else if (!TrimSpaces(dlg.ink_idkontsiff->text()).isEmpty()) {
        if (!kontsiffkoll(dlg, r.IdBes, r.IdOnr, QStringLiteral("Label7"), TrimSpaces(dlg.ink_idkontsiff->text())))
            RegFail(dlg, nullptr, dlg.ink_idkontsiff, QString(), rfSelect);
    } else {
        RegFail(dlg, caption(dlg.ink_idkontsiff), dlg.ink_idkontsiff, QStringLiteral("Kontrollsiffra måste anges"), rfNone);
    }
    r.CheckDigitText = dlg.ink_idkontsiff->text();
    // An animal the herd never had, or one that left it for good, may stay here a while.
    if (state.AllOK) {
        const TRegLatestRow latest = RegLatestJournalRow(dlg, r.IdFor, r.IdBes, r.IdOnr);
        // Unlike the purchase check there is no exception for "T-I": an animal that is already
        // here for a while can't come in a second time. "T-U" is refused because that animal still
        // belongs to this herd.
        if (latest.Found && (latest.Side == QLatin1String("+") || latest.Category == QLatin1String("T-U")))
            RegFail(dlg, caption(dlg.ink_idonr), dlg.ink_idonr, QStringLiteral("Identitet finns redan registrerad"), rfSelect);
        else
            RegNotBeforeLatest(dlg, dlg.ink_handdate, latest);
    }
    RegSupplierTests(dlg, false, true, false);
}

// Checks that an animal on a temporary stay goes back. The journal alone decides, with "T-I" as
// the latest row; no register row is looked up, so this check does not fill in birth date or
// breeds.
void CheckRTI(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    state.KatJCode = QStringLiteral("RTI");
    r.IdFor = dlg.tu_for->text();
    r.IdBes = dlg.tu_bes->text();
    // The ear number has its own edit box here, while the other fields share the boxes of CheckTU
    // and CheckRet.
    r.IdOnr = dlg.edtRtiIdOnr->text();
    r.IdFaar = dlg.tu_idfaar->text();
    r.IdBonr = dlg.tu_idbonr->currentText();
    // The caption is that of the ordinary ear number combo, though the box handed to RegFail is
    // the separate edit.
    QWidget *earCaption = dlg.CaptionOf(dlg.tu_idonr);

    RegEventDateTests(dlg, dlg.tu_handdate);
    if (dlg.cboTuKoen->currentText().isEmpty())
        RegFail(dlg, dlg.CaptionOf(dlg.cboTuKoen), dlg.cboTuKoen, QStringLiteral("Kön måste anges"), rfNone);
    else
        r.Sex = dlg.cboTuKoen->currentIndex() == 1 ? 2 : 1;
    if (!earNoInRange(r.IdOnr))
        RegFail(dlg, earCaption, dlg.edtRtiIdOnr, QStringLiteral("Individnummer måste anges (1-9999)"), rfSelect);
    if (state.AllOK) {
        const TRegLatestRow latest = RegLatestJournalRow(dlg, r.IdFor, r.IdBes, r.IdOnr);
        if (!latest.Found)
            RegFail(dlg, earCaption, dlg.edtRtiIdOnr, missingText(r), rfSelect);
        else if (latest.Category != QLatin1String("T-I"))
            RegFail(dlg, earCaption, dlg.edtRtiIdOnr,
                    QStringLiteral("Individnummer ") + r.IdOnr + QStringLiteral(" är ej tillfälligt inne"), rfSelect);
        else
            RegNotBeforeLatest(dlg, dlg.tu_handdate, latest);
    }
    RegSupplierTests(dlg, true, true, false);
}

} // namespace Ferbo
