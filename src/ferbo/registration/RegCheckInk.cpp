/*
 * Checks the registration of an animal that enters the herd and fills the Animal2 record from the
 * dialog's boxes on the way, reporting broken rules through RegFail. The field tests carry on
 * after a failure, while the lookups of barn number, journal row and identity wait for
 * state.AllOK, since they need a usable key. The order counts: the birth date is normalised before
 * it is compared with the event date and the parents' years, and it then gives the birth year of
 * the key. In a group the identity and breeds are not read from the boxes, so the record must
 * already hold the member.
 */
#include "RegChecks.h"

#include "CodeListRoutines.h"
#include "CodeLists.h"
#include "DDItems.h"
#include "Dateedit.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegCheckRule.h"
#include "RegDlg.h"
#include "RegIdentity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace Ferbo {

namespace {

// The crossbred breed as the breed lists hold it ("99 KRS"); the short text alone when the
// list has no such breed. The writers store a breed by the code of its list text, so a
// bare "KRS" would reach the register as no breed at all.
QString inkCrossbredText()
{
    // The part before the first blank is the breed code and is skipped, so "99 KRS" matches on
    // "KRS" in either case. The first match is returned as the whole list text, code included.
    for (const TCodeItem &item : DataModuleRas().PickList)
        if (TextAfterFirstBlank(item.text).compare(QLatin1String("KRS"), Qt::CaseInsensitive) == 0) return item.text;
    return QStringLiteral("KRS");
}

// A parent's birth year: before the animal's birth date, as 1 January of that year.
bool inkYoungerThanParent(const QString &birthDate, const QString &parentYear)
{
    // This compares text, which gives date order as long as both sides are yyyy-MM-dd. The test is
    // strict, so an animal born on the parent's assumed 1 January does not count as younger.
    return birthDate > TFlintaObject::NormalizeDateText(parentYear);
}

} // namespace

// Each parent gives one breed. A parent with just its second breed filled is taken as pure and
// passes that breed on; a filled first breed, or none at all, gives the crossbred text. Father
// ("", "X") and mother ("", "Y") give "X" and "Y"; father ("W", "X") and mother ("", "Y") give
// crossbred and "Y". The results must not be the same strings as the mother's arguments, because
// breed1 is written before those are read.
void DeriveBreeds(const QString &father1, const QString &father2, const QString &mother1, const QString &mother2,
                  QString &breed1, QString &breed2)
{
    const QString crossbred = inkCrossbredText();
    breed1 = !father1.isEmpty() || father2.isEmpty() ? crossbred : father2;
    breed2 = !mother1.isEmpty() || mother2.isEmpty() ? crossbred : mother2;
    // Two equal halves make a pure animal, which is held in the second breed with the first one
    // empty, the same form that is read as pure for a parent above. Two "X" parents thus give ""
    // and "X".
    if (breed1 == breed2) breed1.clear();
}

void CheckInk(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TFlintaObject &r = dlg.Data().Animal2;
    const bool group = dlg.rbnGrupp->isChecked();
    const auto caption = [&dlg](QWidget *field) -> QWidget * { return dlg.CaptionOf(field); };

    // The flag is raised further down when an earlier identity is found, so it has to be lowered
    // here or the answer for the previous animal would stick.
    state.RePurchase = false;
    state.KatJCode = dlg.KatJIndex() == jcInk ? QStringLiteral("INK") : QStringLiteral("IB");
    // A single animal is described by the boxes. For a group member these fields keep what the
    // record already holds, and the tests below then judge those values.
    if (!group) {
        r.IdFor = dlg.ink_for->currentText();
        r.IdBes = dlg.ink_bes->text();
        r.IdOnr = dlg.ink_idonr->text();
        r.CheckDigitText = dlg.ink_idkontsiff->text();
        r.Breed1 = dlg.ink_rasd1->currentText();
        r.Breed2 = dlg.ink_rasd2->currentText();
        r.FatherBreed1 = dlg.fader_rasd1->currentText();
        r.FatherBreed2 = dlg.fader_rasd2->currentText();
        r.MotherBreed1 = dlg.moder_rasd1->currentText();
        r.MotherBreed2 = dlg.moder_rasd2->currentText();
    }
    // The first four characters of the normalised date are the year. The error text "Fel" has
    // three and survives the cut, which is how parentTests can still recognise it. An empty box
    // clears the year of a single animal but leaves a group member's year alone.
    const auto parentYear = [group](QLineEdit *field, QString &year) {
        if (!TrimSpaces(field->text()).isEmpty())
            year = TFlintaObject::NormalizeDateText(TrimSpaces(field->text())).left(4);
        else if (!group)
            year.clear();
    };
    parentYear(dlg.fader_faar, r.FatherIdFaar);
    parentYear(dlg.moder_faar, r.MotherIdFaar);
    // A typed barn number goes before the check box that copies the ear number, and the copy is
    // also put in the box so that the user sees it. With neither, a single animal gets no number
    // and a group member keeps its own.
    if (!TrimSpaces(dlg.ink_idbonr->text()).isEmpty()) {
        r.IdBonr = TrimSpaces(dlg.ink_idbonr->text());
    } else if (dlg.ink_bnrgen->isChecked()) {
        r.IdBonr = r.IdOnr;
        dlg.ink_idbonr->setText(r.IdBonr);
    } else if (!group) {
        r.IdBonr.clear();
    }
    r.BirthDate = dlg.ink_foddate->text();

    // 1-2
    RegEventDateTests(dlg, dlg.ink_handdate);
    // 3
    const QString type = dlg.cboInkKoen->currentText();
    if (type.isEmpty()) {
        RegFail(dlg, dlg.lblInkKoen, dlg.cboInkKoen, QStringLiteral("Djurtyp (kön) måste anges"), rfGroup);
    } else {
        // "Ko" and "Kviga" are the female types and give sex 2; any other non-empty type gives 1.
        // AnimalType is set for "Stut" and "Avelstjur" alone, the rest leave it as it was.
        r.Sex = type == QLatin1String("Ko") || type == QLatin1String("Kviga") ? 2 : 1;
        if (type == QLatin1String("Stut")) r.AnimalType = 4;
        else if (type == QLatin1String("Avelstjur")) r.AnimalType = 5;
    }
    // 4
    if (type == QLatin1String("Ko") && RegIntOf(dlg.ink_kalvningar->text()) < 1)
        RegFail(dlg, caption(dlg.ink_kalvningar), dlg.ink_kalvningar, QStringLiteral("Antal kalvningar ska vara > 0"),
                rfSelect | rfGroup);
    r.Calvings = dlg.ink_kalvningar->text();
    // 5-7
    if (!IsValidIdFor(r.IdFor))
        RegFail(dlg, caption(dlg.ink_for), dlg.ink_for, QStringLiteral("SE/Förening måste anges"), rfGroup);
    const int herdNo = RegIntOf(r.IdBes);
    if (herdNo < 1 || herdNo > 999999)
        RegFail(dlg, caption(dlg.ink_bes), dlg.ink_bes, QStringLiteral("Produktionsplats måste anges (1-999999)"),
                rfGroup);
    const int earNo = RegIntOf(r.IdOnr);
    if (earNo < 1 || earNo > 9999)
        RegFail(dlg, caption(dlg.ink_idonr), dlg.ink_idonr, QStringLiteral("Individnummer måste anges (1-9999)"),
                rfSelect | rfGroup);
    // 8-9: only a Swedish identity has a check digit.
    if (r.IdFor != QLatin1String("SE")) {
        // A digit left over from an earlier Swedish identity must not follow a foreign one into
        // the record. That is also why CheckDigitText is read from the box again after these
        // tests.
        if (!dlg.ink_idkontsiff->text().isEmpty()) dlg.ink_idkontsiff->clear();
    } else if (!TrimSpaces(dlg.ink_idkontsiff->text()).isEmpty()) {
        // The failure is passed on with neither caption nor text, just the box to select.
        if (!kontsiffkoll(dlg, r.IdBes, r.IdOnr, QStringLiteral("Label7"), TrimSpaces(dlg.ink_idkontsiff->text())))
            RegFail(dlg, nullptr, dlg.ink_idkontsiff, QString(), rfSelect);
    } else {
        RegFail(dlg, caption(dlg.ink_idkontsiff), dlg.ink_idkontsiff, QStringLiteral("Kontrollsiffra måste anges"),
                rfGroup);
    }
    r.CheckDigitText = dlg.ink_idkontsiff->text();
    // 10-12; in a group the members' breeds come from the register, not from the boxes.
    const bool breedsKnown = group
        || RegBreedTests(dlg,
                         {{dlg.ink_rasd1, &r.Breed1, TBreedOwner::Animal},
                          {dlg.ink_rasd2, &r.Breed2, TBreedOwner::Animal},
                          {dlg.fader_rasd1, &r.FatherBreed1, TBreedOwner::Father},
                          {dlg.fader_rasd2, &r.FatherBreed2, TBreedOwner::Father},
                          {dlg.moder_rasd1, &r.MotherBreed1, TBreedOwner::Mother},
                          {dlg.moder_rasd2, &r.MotherBreed2, TBreedOwner::Mother}},
                         rfGroup);
    // CheckRas looks at how the breeds of animal and parents fit together, so for a single animal
    // it waits until the separate breed texts have passed. The 0 used otherwise falls to the
    // default branch and adds no second message.
    switch (breedsKnown ? r.CheckRas() : 0) {
    case 1:
        RegFail(dlg, caption(dlg.ink_rasd1), dlg.ink_rasd1, QStringLiteral("Ras måste anges för djuret eller för fader och moder"),
                rfGroup);
        break;
    // Breeds on the animal itself would also satisfy the rule, so the animal's breed caption is
    // handed over together with the father's. The mother's case does the same.
    case 2:
        RegFail(dlg, caption(dlg.fader_rasd1), dlg.fader_rasd1, QStringLiteral("Ange ras för fader eller för djuret"),
                rfGroup, caption(dlg.ink_rasd1));
        break;
    case 3:
        RegFail(dlg, caption(dlg.moder_rasd1), dlg.moder_rasd1, QStringLiteral("Ange ras för moder eller för djuret"),
                rfGroup, caption(dlg.ink_rasd1));
        break;
    default: break;
    }
    // 13-14
    if (!r.IdBonr.isEmpty()) {
        const int barnNo = RegIntOf(r.IdBonr);
        if (barnNo < 1 || barnNo > 9999) {
            RegFail(dlg, caption(dlg.ink_idbonr), dlg.ink_idbonr, QStringLiteral("Löpnummer måste anges (1-9999)"),
                    rfSelect | rfGroup);
        } else if (state.AllOK && r.LocateActiveBarnNo()) {
            // The status is read from the row that LocateActiveBarnNo found, so it must be fetched
            // before ClearFilter. "A" and "T" both keep the number occupied, "T" being an animal
            // that is temporarily out.
            const QString active = r.Table.value(QStringLiteral("KDAKTIV")).toString();
            if (active == QLatin1String("A") || active == QLatin1String("T"))
                RegFail(dlg, caption(dlg.ink_idbonr), dlg.ink_idbonr, QStringLiteral("Löpnumret finns redan registrerat"),
                        rfSelect | rfGroup);
        }
        r.ClearFilter();
    }
    // 15-17
    QWidget *birthCaption = caption(dlg.ink_foddate);
    const QString birthText = TrimSpaces(r.BirthDate);
    // NormalizeDateText answers "Fel" for a date it can't read. That word would sort after any
    // date in the range test, so it is caught first and gets the message about formats.
    const QString birthDate = birthText.isEmpty() ? QString() : TFlintaObject::NormalizeDateText(birthText);
    if (birthText.isEmpty()) {
        RegFail(dlg, birthCaption, dlg.ink_foddate, QStringLiteral("Födelsedatum måste anges"), rfGroup);
    } else if (birthDate == QLatin1String("Fel")) {
        RegFail(dlg, birthCaption, dlg.ink_foddate,
                QStringLiteral("Felaktigt födelsedatum, tillåtna format är:\rååmmdd, ååååmmdd, åå-mm-dd, åååå-mm-dd"),
                rfSelect | rfGroup);
    } else if (birthDate < QLatin1String("1950-01-01")
               || birthDate > QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) {
        RegFail(dlg, birthCaption, dlg.ink_foddate, QStringLiteral("Felaktigt födelsedatum"), rfSelect);
    }
    // From here on the record holds the normalised text instead of what was typed; the comparisons
    // and the year taken from it below depend on that.
    r.BirthDate = birthDate;
    // 18-19
    if (state.AllOK && r.BirthDate.size() != 8 && r.BirthDate.size() != 10)
        RegFail(dlg, birthCaption, dlg.ink_foddate, QStringLiteral("Alla djur måste ha fullständigt födelsedatum"),
                rfSelect | rfGroup);
    // Both sides are compared as text. An animal born on the event date itself passes.
    if (state.AllOK && r.BirthDate > dlg.ink_handdate->text())
        RegFail(dlg, birthCaption, dlg.ink_foddate, QStringLiteral("Felaktigt födelsedatum;"), rfSelect | rfGroup);
    // 20-21: the mother's identity, as the animal's.
    const QString motherFor = dlg.moder_for->currentText();
    const QString motherDigit = TrimSpaces(dlg.moder_idkontsiff->text());
    QWidget *motherCaption = caption(dlg.moder_idonr);
    // The country box alone decides whether the mother needs a check digit: "SE" demands one,
    // anything else empties the digit box.
    if (motherFor != QLatin1String("SE")) {
        if (!dlg.moder_idkontsiff->text().isEmpty()) dlg.moder_idkontsiff->clear();
    } else if (!motherDigit.isEmpty()) {
        if (!kontsiffkoll(dlg, dlg.moder_bes->text(), dlg.moder_idonr->text(), QStringLiteral("Label22"), motherDigit))
            RegFail(dlg, nullptr, dlg.moder_idkontsiff, QString(), rfSelect);
    } else {
        RegFail(dlg, motherCaption, dlg.moder_idkontsiff, QStringLiteral("Moders Kontrollsiffra måste anges"), rfGroup);
    }
    // 22-25
    const auto parentTests = [&](const QString &year, QLineEdit *field, const QString &tooOld) {
        if (year == QLatin1String("Fel"))
            RegFail(dlg, caption(field), field, QStringLiteral("Felaktigt födelseår, tillåtna format är:\råå, åååå"),
                    rfSelect);
        // The message goes to the animal's birth date, not to the parent's year. With a parent
        // from 2015, a birth on 2015-03-10 passes because it is later than 2015-01-01; with a
        // parent from 2016 it fails. AllOK keeps a year of "Fel" out of the comparison.
        if (state.AllOK && !year.isEmpty() && !inkYoungerThanParent(r.BirthDate, year))
            RegFail(dlg, birthCaption, dlg.ink_foddate, tooOld, rfSelect | rfGroup);
    };
    parentTests(r.MotherIdFaar, dlg.moder_faar, QStringLiteral("Djuret kan ej vara äldre än modern"));
    parentTests(r.FatherIdFaar, dlg.fader_faar, QStringLiteral("Djuret kan ej vara äldre än fadern"));
    // The birth year is part of the animal's key and is needed by the weight lookup at the end.
    if (state.AllOK) r.IdFaar = r.BirthDate.left(4);
    // 26-27
    if (state.AllOK) {
        // An entry row or a temporary move out means that the animal still belongs to the herd.
        // "T-I" is the exception among the entries: an animal that is here for a while may be
        // bought. Where the identity is free, the event must still not come before the latest row.
        const TRegLatestRow latest = RegLatestJournalRow(dlg, r.IdFor, r.IdBes, r.IdOnr);
        if (latest.Found
            && ((latest.Side == QLatin1String("+") && latest.Category != QLatin1String("T-I"))
                || latest.Category == QLatin1String("T-U")))
            RegFail(dlg, caption(dlg.ink_idonr), dlg.ink_idonr, QStringLiteral("Identitet finns redan registrerad"),
                    rfSelect | rfGroup);
        else
            RegNotBeforeLatest(dlg, dlg.ink_handdate, latest);
    }
    // 28-29: an animal that once left the herd may be bought back.
    if (state.AllOK) {
        // The journal has been asked already; this asks the register. An active identity stops the
        // registration, while one that is found but not active can be a repurchase. A group takes
        // that for granted so that the user isn't asked for each member; a single animal needs a
        // yes, and a no fails without further text.
        if (r.ActiveIdentityExists()) {
            RegFail(dlg, caption(dlg.ink_idonr), dlg.ink_idonr, QStringLiteral("Identitet finns redan registrerad"),
                    rfSelect | rfGroup);
        } else if (r.LocateIdentity()) {
            if (group) {
                state.RePurchase = true;
            } else if (ShowMessageBox(QStringLiteral("Identitet finns redan registrerad på utgånget djur.\r\rÄr detta ett återköp?"),
                                      mtConfirmation, mbYes | mbNo)
                       == mrYes) {
                state.RePurchase = true;
            } else {
                RegFail(dlg, nullptr, dlg.ink_idonr, QString(), rfSelect);
            }
        }
        r.ClearFilter();
    }
    // The breeds of an animal without any, then every breed combo shows what will be stored.
    if (state.AllOK) {
        // Derivation needs both of the animal's breeds to be empty. One given breed is left as the
        // user entered it.
        if (r.Breed1.isEmpty() && r.Breed2.isEmpty())
            DeriveBreeds(r.FatherBreed1, r.FatherBreed2, r.MotherBreed1, r.MotherBreed2, r.Breed1, r.Breed2);
        const std::pair<QComboBox *, QString> breeds[] = {
            {dlg.ink_rasd1, r.Breed1},         {dlg.ink_rasd2, r.Breed2},         {dlg.fader_rasd1, r.FatherBreed1},
            {dlg.fader_rasd2, r.FatherBreed2}, {dlg.moder_rasd1, r.MotherBreed1}, {dlg.moder_rasd2, r.MotherBreed2},
        };
        for (const auto &[combo, text] : breeds) RegShowBreed(combo, text);
    }
    // 30
    if (!TrimSpaces(dlg.ink_vikt->text()).isEmpty()
        && dlg.Data().VagningExists(r.IdFor, r.IdBes.toLongLong(), r.IdOnr.toInt(), r.Sex, r.IdFaar.toInt(),
                                    dlg.ink_handdate->text(), 15, QStringLiteral("8")))
        RegFail(dlg, caption(dlg.ink_vikt), dlg.ink_vikt, QStringLiteral("Förmedlingsvikt finns redan detta datum"),
                rfSelect);
    // 31-33
    RegSupplierTests(dlg, false, dlg.KatJIndex() == jcInk, true);
}

} // namespace Ferbo
