// The record cycle of the hand-correction window: the current import row into the event
// record and the panel (with the wrong items' labels red), the panel back into the record,
// the comparison with the row as loaded, the question before a refresh, the save that
// validates and writes the row with its new status, and what happens when the user leaves
// a row or a tab.
#include "HandKorrForm.h"

#include "AdisLines.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "EventRecords.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "ManSys.h"
#include "ProgramMessageBox.h"
#include "UlmGlobals.h"
#include "UlmMainForm.h"
#include "UlmRoutines.h"
#include "YnkBer.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTabBar>

namespace Ulmora {

namespace {

// A blank text is -1 ("nothing given"), as is a text that is no whole number.
int numberOf(const QString &text)
{
    int value = -1;
    if (IsBlank(text) || !TryParseInt(text.trimmed(), value))
        return -1;
    return value;
}

// Counterpart of numberOf for display. Every negative value becomes an empty text, while 0 is a
// real value and shows as "0".
QString numberText(int value) { return value < 0 ? QString() : QString::number(value); }

// Reads the field back as an Adis date number. A short form is expanded first, then the text must
// be a real date written yyyy-MM-dd. An empty field, unreadable text and an impossible day such as
// 2023-02-30 all give -1, so the caller cannot tell them apart.
double dateNumberOf(const TDateEdit *edit)
{
    const QString text = TDateEdit::ExpandShortForm(edit->text().trimmed());
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return -1;
    return Adis::DateNumber(date);
}

// Shows a date number, or an empty field when it is negative. The field's own signals are blocked
// meanwhile, so that showing a row does not look like typing to the slots connected to it. The
// text is set last, in the yyyy-MM-dd form that dateNumberOf expects when the field is read back.
void showDate(TDateEdit *edit, double value)
{
    const QSignalBlocker block(edit);
    if (value < 0) {
        edit->setText(QString());
        edit->SetDate(QDate());
        return;
    }
    edit->SetDate(Adis::NumberToDate(value));
    edit->setText(Adis::NumberToDate(value).toString(QStringLiteral("yyyy-MM-dd")));
}

// Puts any text in an editable box, whether or not its list holds it. The index must be cleared
// first: in Qt, setCurrentIndex(-1) also empties the edit text, so the reverse order would wipe
// what was just shown. Signals are blocked as in showDate.
void setBoxText(QComboBox *box, const QString &text)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// The chosen code of an enabled box; -1 otherwise.
int enabledCode(const TCodeBox *box) { return box->isEnabled() ? box->ChosenCode() : -1; }

// The locale is fixed to Swedish instead of following the system, so the decimal sign is a comma
// everywhere: 3.5 with two decimals gives "3,50".
QString decimalText(double value, int decimals)
{
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(value, 'f', decimals);
}

// Turns a compact time of exactly six characters into HH:mm:ss. Any other length, an invalid time
// or an exception from the parser gives an empty text, so one bad time in an import row does not
// stop the rest of the row from being shown.
QString timeText(const QString &compact)
{
    if (compact.trimmed().length() != 6)
        return QString();
    try {
        const QTime time = CompactTextToTime(compact.trimmed());
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

// ---- Identity fields --------------------------------------------------------------------------------

void THandKorrForm::showAnimalId(const QString &identity)
{
    // The identity is stored as one text but shown in three fields. Only the ear number box is
    // filled with its signals blocked; the two line edits are set directly, so slots connected to
    // them do run.
    QString country, herd, number;
    TDDItems::SplitIdText(identity, country, herd, number);
    edtSeFor->setText(country);
    edtBes->setText(NormalizeIntText(herd));
    setBoxText(cboOnr, NormalizeIntText(number));
}

// The way back from showAnimalId: joins the three fields and returns the result only if it is a
// valid identity. A half-typed one comes back as an empty text and so never reaches the record as
// it stands.
QString THandKorrForm::animalIdFromFields() const
{
    QString identity = TDDItems::BuildIdText(edtSeFor->text().trimmed(), edtBes->text().trimmed(),
                                             cboOnr->currentText().trimmed());
    return TDDHandelsItems::IsValidAnimalId(identity) ? identity : QString();
}

// Shows the number only if it is one of the known technicians. An unknown one leaves the box
// untouched, but the record still holds it: fillKindRecord skips a blank technician box, so the
// hidden number is not erased by a save.
void THandKorrForm::showTechnician(const QString &technician)
{
    const QString trimmed = technician.trimmed();
    if (m_globals.TechnicianNumbers.contains(trimmed))
        setBoxText(cboTjmInsDrund, trimmed);
}

void THandKorrForm::markLabels(const QList<QWidget *> &controls, bool on)
{
    for (QWidget *control : controls)
        MarkLabel(control, on);
}

// ---- Showing a row ------------------------------------------------------------------------------------

void THandKorrForm::ClearPanels()
{
    ClearDjurPanel();
    ClearFaderPanel();
    ClearModerPanel();
    ClearBModerPanel();
    ClearInsDrundPanel();
    ClearBetPanel();
    ClearSinSjHuMlkPanel();
    DisablePanelControls(pnlEdit);
    // With the panels emptied there is nothing to save. SaveRecord and BeforeRowScroll both return
    // early on this flag, which keeps the blank fields from being taken as the user's input.
    RecordShown = false;
}

// Rebuilds the whole panel from the current row: clear, load, fill the controls, open or lock
// them, then take the snapshot that later edits are measured against. The order matters, since
// each step builds on the state left by the one before. It is also how typed values are dropped,
// because the record is loaded afresh from the row.
void THandKorrForm::ShowRecord()
{
    ClearPanels();
    EnablePanelControls(pnlEdit);
    DataSet *data = m_mainForm.NavigatorSource();
    // An open data set may still be empty or stand on no row; recNo() above 0 makes sure that
    // there is a current row to load and later write.
    RecordShown = data && data->isActive() && !data->isEmpty() && data->recNo() > 0;
    const int kind = CurrentKind();
    if (kind < 0)
        return;
    const int type = HandKindInfo(kind).loadType;
    // LoadRecord answers with the type it loaded, so anything but the type asked for is treated as
    // not loaded and leads to the locked, empty panel below.
    const bool loaded = RecordShown && m_work->LoadRecord(type) == type;
    const bool statusEditable = ShownStatus != isTransferred;
    if (loaded) {
        // A second, independent copy of the same row. The panel is only ever written into m_work,
        // so m_reference keeps the loaded values and HasChanges can compare the two.
        m_reference->LoadRecord(type);
        showKindRecord(kind);
        // The fields are opened after the row is shown, because the last argument depends on the
        // bull code that showKindRecord has just put in the box.
        if (kind == hkInsemination || kind == hkPregnancyTest)
            EnableInsDrundFields(statusEditable, kind == hkInsemination, IsBlank(cboKodNrIns->currentText()));
        if (kind == hkCovering)
            EnableBetFields(statusEditable, true);
        // Showing the row may itself have looked up its bull. The flag is cleared afterwards so
        // that it stands only for a look-up made later; otherwise fillKindRecord would rewrite a
        // covering's bull items on a row nobody has touched.
        if (kind == hkInsemination || kind == hkCovering)
            BullFound = false;
        // These range tests rely on the order of the hk constants. Disease and body condition are
        // caught first, so the second branch is left with the other kinds from hkDryingOff on,
        // whose fields stay locked.
        if (kind == hkDisease || kind == hkBodyCondition)
            EnableSinSjFields(statusEditable);
        else if (kind >= hkDryingOff)
            EnableSinSjFields(false);
        // Runs after the Enable calls above, so its decision about the date field is the one that
        // stands.
        enableRefusedDate(kind, *m_work->Record(type));
    } else {
        // No row could be loaded: the field groups are closed, and for the animal kinds the panel
        // is still laid out for the current tab.
        EnableInsDrundFields(false, kind == hkInsemination, false);
        EnableBetFields(false, false);
        EnableSinSjFields(false);
        if (kind <= hkBackFromTempIn)
            tbsDjurClick();
    }
    // The snapshot is taken once everything is in place, so texts that were looked up or computed
    // during the display count as shown and not as edited. FieldEdited is cleared last for the
    // same reason: filling the controls may have raised it.
    rememberShownTexts();
    FieldEdited = false;
}

// Picks the display method for the kind. The casts are unchecked: they hold only as long as the
// load type in HandKindInfo names the record class used here, so a new kind must be added in both
// places, and in fillKindRecord if it is to be saved.
void THandKorrForm::showKindRecord(int kind)
{
    const int type = HandKindInfo(kind).loadType;
    TDDHandelsItems &record = *m_work->Record(type);
    switch (kind) {
    case hkPurchase: showPurchaseRecord(static_cast<TDDInkop &>(record)); break;
    case hkBirth: showBirthRecord(static_cast<TDDKalvningar &>(record)); break;
    case hkDeparture:
    case hkTempOut:
    case hkBackFromTempOut:
    case hkBackFromTempIn: showDepartureOrReturnRecord(kind, record); break;
    case hkTempIn: showTempInRecord(static_cast<TDDTillfInne &>(record)); break;
    case hkInsemination: showInseminationRecord(static_cast<TDDSeminering &>(record)); break;
    case hkPregnancyTest: showPregnancyCheckRecord(static_cast<TDDDrUndSokn &>(record)); break;
    case hkCovering: showCoveringRecord(static_cast<TDDBeteckning &>(record)); break;
    default: showDryOffDiseaseOrMilkRecord(kind, record); break;
    }
}

bool THandKorrForm::itemWrong(const TDDHandelsItems &record, int item)
{
    // Any state other than 0 counts as wrong, whatever the reason, so a red label tells that an
    // item was refused but not why.
    return record.GetItemState(item) != 0;
}

// The event date of a row stays as imported, unless it is missing or the checks refused
// it (a day still to come, typed by mistake in the management system): then it can be put
// right. Body-condition and milk rows are never written, so their date never opens.
void THandKorrForm::enableRefusedDate(int kind, const TDDHandelsItems &record)
{
    TDateEdit *field = nullptr;
    if (kind >= hkPurchase && kind <= hkBackFromTempIn)
        field = wdtHaendDatum;
    else if (kind == hkInsemination || kind == hkPregnancyTest)
        field = wdtHaendDatumInsDrund;
    else if (kind == hkCovering)
        field = wdtHaendDatum1Bet;
    else if (kind == hkDryingOff || kind == hkDisease)
        field = wdtHaendDatumSinSjMlk;
    // A record type without a date item answers with a negative number, and its field is left as
    // it was.
    const int item = record.DateItem();
    if (!field || item < 0)
        return;
    // This closes the field as well as opening it. A date number of 0 or -1 counts as missing and
    // opens it, a positive one with item state 0 locks it, and a positive one with another state
    // opens it again. Nothing opens unless Editable() agrees.
    field->setEnabled(Editable() && (record.ItemValue(item) <= 0 || itemWrong(record, item)));
}

// A bought or temporarily arriving animal: its date, sex, identity and check digit.
void THandKorrForm::showArrivingAnimal(const TDDHandelsItems &record, double eventDate, int checkDigit)
{
    // The panel is laid out before any value goes in, since a new layout afterwards could disturb
    // what has been shown.
    tbsDjurClick();
    showDate(wdtHaendDatum, eventDate);
    // Sex code 0 is treated like a missing one and passed on as -1, the value used throughout for
    // nothing given.
    wcbKoen->ShowCode(record.GetSexCode() > 0 ? record.GetSexCode() : -1);
    MarkLabel(wcbKoen, itemWrong(record, 20));
    showAnimalId(record.GetAnimalId());
    edtK->setText(numberText(checkDigit));
    MarkLabel(edtK, itemWrong(record, 113));
}

// The sire's and the dam's identity items of a purchase or a birth.
void THandKorrForm::markParentLabels(const TDDHandelsItems &record)
{
    // The three fields of a parent show one item of the record, so they turn red together even if
    // only one part of the identity is at fault.
    markLabels({cboSeForF, edtBesF, cboOnrF}, itemWrong(record, 31));
    MarkLabel(cboStbNrF, itemWrong(record, 46));
    MarkLabel(cboKodNrF, itemWrong(record, 45));
    MarkLabel(cboLopNrF, itemWrong(record, 102));
    markLabels({cboSeForM, edtBesM, cboOnrM}, itemWrong(record, 32));
    MarkLabel(cboLopNrM, itemWrong(record, 104));
}

void THandKorrForm::showPurchaseRecord(TDDInkop &r)
{
    showArrivingAnimal(r, r.GetEventDate(), r.GetCheckDigit());
    wcbFadRas->ShowCode(r.GetBreed());
    wcbModRas->ShowCode(r.GetDamSideBreed());
    // One breed is enough: the label turns red only when both boxes are empty.
    MarkLabel(wcbFadRas, wcbFadRas->currentText().isEmpty() && wcbModRas->currentText().isEmpty());
    setBoxText(cboLopNr, numberText(r.GetRunningNumber()));
    MarkLabel(cboLopNr, itemWrong(r, 24));
    showDate(wdtFodDatum, r.GetBirthDate());
    MarkLabel(wdtFodDatum, wdtFodDatum->text().isEmpty());
    edtNamn->setText(r.GetAnimalName());
    edtKalvNr->setText(numberText(r.GetLactationNumber()));
    MarkLabel(edtKalvNr, itemWrong(r, 15));
    setBoxText(cboLevMottNr, numberText(r.GetSellerHerdNumber()));
    MarkLabel(cboLevMottNr, itemWrong(r, 51));
    wcbKoenChange();
    // The parents' fields are filled before markParentLabels runs, so the marks are set on the
    // final contents and are the last word on these labels.
    ShowParents(hkPurchase);
    markParentLabels(r);
    MarkLabel(wcbFaderRasDel1, wcbFadRas->currentText().isEmpty() && wcbModRas->currentText().isEmpty());
}

void THandKorrForm::showBirthRecord(TDDKalvningar &r)
{
    tbsDjurClick();
    showDate(wdtHaendDatum, r.GetEventDate());
    MarkLabel(wdtHaendDatum, itemWrong(r, 10));
    wcbKoen->ShowCode(r.GetCalfSex() > 0 ? r.GetCalfSex() : -1);
    MarkLabel(wcbKoen, itemWrong(r, 38));
    const int ear = r.GetCalfEarNumber();
    // An ear number of 0 or less is shown as an empty box, and no check digit is worked out for
    // it.
    setBoxText(cboOnr, ear > 0 ? QString::number(ear) : QString());
    MarkLabel(cboOnr, itemWrong(r, 40));
    if (ear > 0) {
        // The check digit is computed here and not read from the record, and fillKindRecord does
        // not write it back for a birth. Herd 12345 and ear number 678 are padded to "012345" and
        // "0678", so the digit is taken over "0123450678". If that throws, the field is left
        // empty.
        try {
            edtK->setText(QString::number(SeIdCheckDigit(PadLeftZeros(QString::number(m_globals.Herd), 6)
                                                         + PadLeftZeros(QString::number(ear), 4))));
        } catch (const std::exception &) {
            edtK->clear();
        }
    }
    // The missing digit is marked only when there was something to compute it from: an ear number
    // and a filled herd field.
    MarkLabel(edtK, ear > 0 && !IsBlank(edtBes->text()) && edtK->text().isEmpty());
    setBoxText(cboLopNr, numberText(r.GetCalfRunningNumber()));
    MarkLabel(cboLopNr, itemWrong(r, 115));
    edtNamn->setText(r.GetCalfName());
    wcbFadRas->ShowCode(r.GetBreed());
    wcbModRas->ShowCode(r.GetDamSideBreed());
    MarkLabel(wcbFadRas, wcbFadRas->currentText().isEmpty() && wcbModRas->currentText().isEmpty());
    wcbAnv->ShowCode(r.GetCalfUse());
    MarkLabel(wcbAnv, itemWrong(r, 69));
    wcbForlKod->ShowCode(r.GetCalvingEase());
    MarkLabel(wcbForlKod, itemWrong(r, 39));
    ShowParents(hkBirth);
    markParentLabels(r);
    MarkLabel(wcbFaderRasDel1, itemWrong(r, 42));
    MarkLabel(wcbFaderRasDel1, itemWrong(r, 43));
    MarkLabel(wcbModerRasDel1, itemWrong(r, 106));
    MarkLabel(wcbModerRasDel1, itemWrong(r, 107));
    markLabels({cboSeForBM, edtBesBM, cboOnrBM}, itemWrong(r, 108));
    MarkLabel(cboLopNrBM, itemWrong(r, 109));
    MarkLabel(wcbBModerRasDel1, itemWrong(r, 111));
    MarkLabel(wcbBModerRasDel1, itemWrong(r, 112));
}

// Shared by the four kinds that concern an animal already known to the herd. The animal is looked
// up by its identity and the look-up fills the panel; the record itself supplies only the date,
// the other herd and, for a departure, the causes.
void THandKorrForm::showDepartureOrReturnRecord(int kind, TDDHandelsItems &record)
{
    const int type = HandKindInfo(kind).loadType;
    const double date = record.GetEventDateOf(type);
    {
        // Hondjur first; the look-up sets the animal's sex, and every change of the
        // tab lays the panel out again.
        tbsDjur->setCurrentIndex(1);
        tbsDjurClick();
    }
    if (kind == hkDeparture)
        showAnimalId(record.GetAnimalId());
    // The look-up needs a day, so a row without a date is looked up as of today. The missing date
    // itself is still shown as an empty field.
    const bool found =
        FillAnimalFromId(record.GetAnimalId(), kind, date < 0 ? QDate::currentDate() : Adis::NumberToDate(date));
    MarkLabel(cboOnr, !found);
    showDate(wdtHaendDatum, date);
    if (kind == hkDeparture) {
        auto &r = static_cast<TDDUtgang &>(record);
        wcbUtgOrsak->ShowCode(r.GetDepartureCause());
        wcbBiorsak1->ShowCode(r.GetDepartureSubCause1());
        wcbBiorsak2->ShowCode(r.GetDepartureSubCause2());
        setBoxText(cboLevMottNr, numberText(r.GetBuyerHerdNumber()));
        MarkLabel(wcbUtgOrsak, itemWrong(r, 55));
        MarkLabel(wcbBiorsak1, itemWrong(r, 56));
        MarkLabel(wcbBiorsak2, itemWrong(r, 57));
        MarkLabel(cboLevMottNr, itemWrong(r, 52));
        // The rule that ties the cause fields together is applied only when the user can change
        // them; a locked row shows its causes just as stored.
        if (Editable())
            DepartureCauseRule();
        return;
    }
    int herd = -1;
    // The item whose state marks the herd box follows the direction: 54 when the record names a
    // to-herd, 53 when it names a from-herd. The two returns differ here, so they cannot share a
    // branch.
    int item = 54;
    if (kind == hkTempOut)
        herd = static_cast<TDDTillfUte &>(record).GetToHerdNumber();
    else if (kind == hkBackFromTempOut) {
        herd = static_cast<TDDReturTUte &>(record).GetFromHerdNumber();
        item = 53;
    } else
        herd = static_cast<TDDReturTInne &>(record).GetToHerdNumber();
    setBoxText(cboLevMottNr, numberText(herd));
    MarkLabel(edtK, edtK->text().isEmpty());
    MarkLabel(cboLevMottNr, itemWrong(record, item));
}

// Uses the same arrival display as a purchase and adds only the running number and the other herd.
// The hkTempIn case in fillKindRecord writes back the same set of items.
void THandKorrForm::showTempInRecord(TDDTillfInne &r)
{
    showArrivingAnimal(r, r.GetEventDate(), r.GetCheckDigit());
    setBoxText(cboLopNr, numberText(r.GetRunningNumber()));
    MarkLabel(cboLopNr, itemWrong(r, 24));
    setBoxText(cboLevMottNr, numberText(r.GetFromHerdNumber()));
    MarkLabel(cboLevMottNr, itemWrong(r, 53));
}

void THandKorrForm::showInseminationRecord(TDDSeminering &r)
{
    // ShowFemaleId fills the animal's fields and answers whether it succeeded; a false answer
    // turns the running number's label red.
    MarkLabel(cboLopNrInsDrund, !ShowFemaleId(r.GetAnimalId(), lblFodIdInsDrund, cboLopNrInsDrund));
    showDate(wdtHaendDatumInsDrund, r.GetEventDate());
    const QString semenId = r.GetBullSemenId();
    if (IsBlank(semenId)) {
        // A row without a bull code is accepted when it carries a remark code or a pregnancy
        // status. Only when both are -1 as well is the missing code marked.
        MarkLabel(cboKodNrIns, r.GetRemarkCode() == -1 && r.GetPregnancyStatus() == -1);
    } else if (!LookupBullByCode(semenId, r.GetBullNumber())) {
        // A code that the look-up does not find is shown as it came, so the user can see and
        // correct it.
        setBoxText(cboKodNrIns, semenId);
    }
    // Set after the look-up, so the field ends up with the number the row holds, whatever the
    // look-up may have put there.
    edtDFOpNrIns->setText(numberText(r.GetBullNumber()));
    wcbBrunstIns->ShowCode(r.GetHeatStrength());
    wcbUpplIns->ShowCode(r.GetRemarkCode());
    wcbDrStatDrund->ShowCode(r.GetPregnancyStatus());
    showTechnician(r.GetTechnicianNumber());
    MarkLabel(wcbBrunstIns, itemWrong(r, 68));
    MarkLabel(edtDFOpNrIns, itemWrong(r, 65));
    MarkLabel(cboTjmInsDrund, cboTjmInsDrund->currentText().isEmpty());
}

void THandKorrForm::showPregnancyCheckRecord(TDDDrUndSokn &r)
{
    MarkLabel(cboLopNrInsDrund, !ShowFemaleId(r.GetAnimalId(), lblFodIdInsDrund, cboLopNrInsDrund));
    showDate(wdtHaendDatumInsDrund, r.GetEventDate());
    wcbDrStatDrund->ShowCode(r.GetPregnancyStatus());
    wcbUpplIns->ShowCode(r.GetRemarkCode());
    showTechnician(r.GetTechnicianNumber());
    MarkLabel(wcbDrStatDrund, itemWrong(r, 67));
}

void THandKorrForm::showCoveringRecord(TDDBeteckning &r)
{
    MarkLabel(cboLopNrBet, !ShowFemaleId(r.GetAnimalId(), lblFodIdBet, cboLopNrBet));
    if (r.GetCoveringDateKind() >= 0)
        wcbDatumKodBet->ShowCode(r.GetCoveringDateKind());
    showDate(wdtHaendDatum1Bet, r.GetEventDate());
    // The sire: a breed stands in for an identity.
    if (r.GetSireBreed() < 0)
        showCoveringSireId(r.GetCoveringBullId());
    else
        wcbFadRasBet->ShowCode(r.GetSireBreed());
    showDate(wdtHaendDatum2Bet, r.GetCoveringEndDate());
    // Only date kind 3 has an end date to fill in; with any other kind this closes the second
    // field, even if the row holds a value for it.
    wdtHaendDatum2Bet->setEnabled(r.GetCoveringDateKind() == 3);
    // The name comes after the sire look-up, so the row's own sire name replaces one found in the
    // register and the blank that showCoveringSireId leaves for a foreign animal.
    setBoxText(cboNamnBet, r.GetSireName());
    // Identity and breed can stand in for each other, so the sire is wrong only when both items
    // are refused; then all four controls are marked.
    const bool sireWrong = itemWrong(r, 27) && itemWrong(r, 42);
    markLabels({cboSeForBet, edtBesBet, cboOnrBet, wcbFadRasBet}, sireWrong);
}

// A covering sire found in the bull register by identity or ear number, or else shown as
// a foreign animal by its identity's parts.
void THandKorrForm::showCoveringSireId(const QString &bullId)
{
    // First try: the whole identity. When the look-up succeeds it has already filled the sire's
    // fields and nothing more is needed.
    if (LookupBetFather(bullId.trimmed(), QStringLiteral("ID"), true))
        return;
    QString identity = bullId;
    QString country;
    int herd = 0, ear = 0;
    // The second look-up sits inside the condition and is made for its effect too: if the ear
    // number is found, the fields are filled and the block is skipped. The country test must stay
    // after it, or an identity without a country would never be tried by ear number. An invalid
    // identity leaves the fields cleared.
    if (TDDHandelsItems::IsValidAnimalId(identity) && TDDItems::SplitIdNumbers(identity, country, herd, ear)
        && !LookupBetFather(QString::number(ear), QStringLiteral("IDONR"), false) && !country.isEmpty()) {
        SetBetOwnAnimal(false, false);
        setBoxText(cboSeForBet, country);
        edtBesBet->setText(QString::number(herd));
        setBoxText(cboOnrBet, QString::number(ear));
        setBoxText(cboNamnBet, QString());
    }
}

void THandKorrForm::showDryOffDiseaseOrMilkRecord(int kind, TDDHandelsItems &record)
{
    const int type = HandKindInfo(kind).loadType;
    QLabel *label = lblFodIdSinSjMlk;
    MarkLabel(cboLopNrSinSjMlk, !ShowFemaleId(record.GetAnimalId(), label, cboLopNrSinSjMlk));
    showDate(wdtHaendDatumSinSjMlk, record.GetEventDateOf(type));
    if (kind == hkDisease)
        wcbSjukdom->ShowCode(static_cast<TDDSjukdom &>(record).GetDiagnosisCode());
    else if (kind == hkBodyCondition) {
        const double score = static_cast<TDDHull &>(record).GetBodyConditionScore();
        // A score of 0 means none was given and shows as blank, unlike the milk yields below,
        // where 0 is a real amount and shows as "0,0".
        edtHullKod->setText(score > 0 ? decimalText(score, 2) : QString());
    } else if (kind == hkMilkAverage) {
        auto &r = static_cast<TDDMjk7Dygn &>(record);
        edtStarttid->setText(timeText(r.GetMilkingTime()));
        edtMjolkmangd->setText(r.GetMilkYield7Day() >= 0 ? decimalText(r.GetMilkYield7Day(), 1) : QString());
    } else if (kind == hkIndividualMilking) {
        auto &r = static_cast<TDDMjkInd &>(record);
        edtStarttid->setText(timeText(r.GetMilkingTime()));
        edtMjolktid->setText(timeText(r.GetMilkingDuration()));
        edtMjolkmangd->setText(r.GetMilkYield() >= 0 ? decimalText(r.GetMilkYield(), 1) : QString());
    }
}

// ---- Filling the record -------------------------------------------------------------------------------

void THandKorrForm::FillRecord()
{
    const int kind = CurrentKind();
    if (kind >= 0)
        fillKindRecord(kind);
}

// The one way of reading a control for both the snapshot and the later comparison, so the two can
// never differ merely by how they were read. A control that is neither a combo box nor a line edit
// gives an empty text.
QString THandKorrForm::controlText(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    return QString();
}

// Takes in every combo box and line edit below pnlEdit at any depth. The texts are keyed by
// control, and the old ones are dropped first so that nothing from the previous row lingers.
void THandKorrForm::rememberShownTexts()
{
    m_shownTexts.clear();
    for (QWidget *control : pnlEdit->findChildren<QWidget *>())
        if (qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control))
            m_shownTexts.insert(control, controlText(control));
}

// True if at least one of the controls differs from the snapshot. It compares texts, not events: a
// value changed and then typed back is untouched. A control with no remembered text counts as
// touched, so its value is written and not silently ignored.
bool THandKorrForm::touched(std::initializer_list<const QWidget *> controls) const
{
    for (const QWidget *control : controls) {
        const auto shown = m_shownTexts.constFind(control);
        if (shown == m_shownTexts.constEnd() || *shown != controlText(control))
            return true;
    }
    return false;
}

// Only the items whose fields the user changed take the fields' values: every other item
// keeps the value the row holds, so that showing a row never reshapes what it stores.
void THandKorrForm::fillKindRecord(int kind)
{
    const int type = HandKindInfo(kind).loadType;
    TDDHandelsItems *record = m_work->Record(type);
    if (!record)
        return;
    // As animalIdFromFields, but for identities whose country is a box. An incomplete identity
    // becomes an empty text, which the setter then stores in place of the old one.
    auto idOf = [](QComboBox *seFor, QLineEdit *bes, QComboBox *onr) {
        QString identity = TDDItems::BuildIdText(seFor->currentText().trimmed(), bes->text().trimmed(),
                                                 onr->currentText().trimmed());
        return TDDHandelsItems::IsValidAnimalId(identity) ? identity : QString();
    };
    auto allEmpty = [](QComboBox *seFor, QLineEdit *bes, QComboBox *onr) {
        return IsBlank(seFor->currentText()) && IsBlank(bes->text()) && IsBlank(onr->currentText());
    };
    // The identity is a single item, so a change in any of its three fields rebuilds it from all
    // of them.
    const bool animalIdTouched = touched({edtSeFor, edtBes, cboOnr});
    // The date, sex and identity of an animal that comes into the herd.
    const auto fillArrival = [&](auto &r) {
        if (touched({wdtHaendDatum}))
            r.SetEventDate(dateNumberOf(wdtHaendDatum));
        if (touched({wcbKoen}))
            r.SetSexCode(wcbKoen->ChosenCode());
        if (animalIdTouched)
            r.SetAnimalId(animalIdFromFields());
        if (touched({edtK}))
            r.SetCheckDigit(numberOf(edtK->text()));
    };
    // The date of a move out or back and the herd on its other side.
    const auto fillMove = [&](auto &r, auto setHerd) {
        if (touched({wdtHaendDatum}))
            r.SetEventDate(dateNumberOf(wdtHaendDatum));
        if (touched({cboLevMottNr}))
            (r.*setHerd)(numberOf(cboLevMottNr->currentText()));
    };
    switch (kind) {
    case hkPurchase: {
        auto &r = static_cast<TDDInkop &>(*record);
        fillArrival(r);
        if (touched({wcbFadRas}))
            r.SetBreed(wcbFadRas->ChosenCode());
        if (touched({wcbModRas}))
            r.SetDamSideBreed(wcbModRas->ChosenCode());
        if (touched({cboLopNr}))
            r.SetRunningNumber(numberOf(cboLopNr->currentText()));
        if (touched({wdtFodDatum}))
            r.SetBirthDate(dateNumberOf(wdtFodDatum));
        if (touched({edtNamn}))
            r.SetAnimalName(edtNamn->text().trimmed());
        if (touched({edtKalvNr}))
            r.SetLactationNumber(numberOf(edtKalvNr->text()));
        if (touched({cboLevMottNr}))
            r.SetSellerHerdNumber(numberOf(cboLevMottNr->currentText()));
        if (touched({cboSeForF, edtBesF, cboOnrF}))
            r.SetSireId(idOf(cboSeForF, edtBesF, cboOnrF));
        if (touched({wcbFaderRasDel1}))
            r.SetSireBreed(wcbFaderRasDel1->ChosenCode());
        if (touched({wcbFaderRasDel2}))
            r.SetDamSireSideBreed(wcbFaderRasDel2->ChosenCode());
        if (touched({cboSeForM, edtBesM, cboOnrM}))
            r.SetDamId(idOf(cboSeForM, edtBesM, cboOnrM));
        if (touched({wcbModerRasDel1}))
            r.SetDamBreed(wcbModerRasDel1->ChosenCode());
        if (touched({wcbModerRasDel2}))
            r.SetDamDamSideBreed(wcbModerRasDel2->ChosenCode());
        break;
    }
    case hkBirth: {
        auto &r = static_cast<TDDKalvningar &>(*record);
        if (touched({wdtHaendDatum}))
            r.SetEventDate(dateNumberOf(wdtHaendDatum));
        if (touched({wcbKoen}))
            r.SetCalfSex(wcbKoen->ChosenCode());
        if (touched({cboOnr}))
            r.SetCalfEarNumber(numberOf(cboOnr->currentText()));
        if (touched({cboLopNr}))
            r.SetCalfRunningNumber(numberOf(cboLopNr->currentText()));
        if (touched({edtNamn}))
            r.SetCalfName(edtNamn->text().trimmed());
        if (touched({wcbFadRas}))
            r.SetBreed(wcbFadRas->ChosenCode());
        if (touched({wcbModRas}))
            r.SetDamSideBreed(wcbModRas->ChosenCode());
        if (touched({wcbAnv}))
            r.SetCalfUse(wcbAnv->ChosenCode());
        if (touched({wcbForlKod}))
            r.SetCalvingEase(wcbForlKod->ChosenCode());
        // If all three identity fields of a parent are empty, none of that parent's items are
        // written and the record keeps what it had. A purchase has no such guard: there, emptied
        // fields store an empty identity.
        if (!allEmpty(cboSeForF, edtBesF, cboOnrF)) {
            if (touched({cboSeForF, edtBesF, cboOnrF}))
                r.SetSireId(idOf(cboSeForF, edtBesF, cboOnrF));
            if (touched({cboLopNrF}))
                r.SetSireRunningNumber(numberOf(cboLopNrF->currentText()));
            if (touched({wcbFaderRasDel1}))
                r.SetSireBreed(wcbFaderRasDel1->ChosenCode());
            if (touched({wcbFaderRasDel2}))
                r.SetDamBreed(wcbFaderRasDel2->ChosenCode());
        }
        if (!allEmpty(cboSeForM, edtBesM, cboOnrM)) {
            // In a birth record the animal is the dam: her identity and running number go through
            // SetAnimalId and SetRunningNumber, while the calf has setters of its own.
            if (touched({cboSeForM, edtBesM, cboOnrM}))
                r.SetAnimalId(idOf(cboSeForM, edtBesM, cboOnrM));
            if (touched({cboLopNrM}))
                r.SetRunningNumber(numberOf(cboLopNrM->currentText()));
            if (touched({wcbModerRasDel1}))
                r.SetDamBreedValue(wcbModerRasDel1->ChosenCode());
            if (touched({wcbModerRasDel2}))
                r.SetDamDamSideBreed(wcbModerRasDel2->ChosenCode());
        }
        if (!allEmpty(cboSeForBM, edtBesBM, cboOnrBM)) {
            if (touched({cboSeForBM, edtBesBM, cboOnrBM}))
                r.SetBirthDamId(idOf(cboSeForBM, edtBesBM, cboOnrBM));
            if (touched({cboLopNrBM}))
                r.SetBirthDamRunningNumber(numberOf(cboLopNrBM->currentText()));
            if (touched({wcbBModerRasDel1}))
                r.SetBirthDamSireSideBreed(wcbBModerRasDel1->ChosenCode());
            if (touched({wcbBModerRasDel2}))
                r.SetBirthDamDamSideBreed(wcbBModerRasDel2->ChosenCode());
        }
        break;
    }
    // For departures and the three moves below, the identity fields only show the animal. Nothing
    // here writes them back, unlike fillArrival.
    case hkDeparture: {
        auto &r = static_cast<TDDUtgang &>(*record);
        if (touched({wdtHaendDatum}))
            r.SetEventDate(dateNumberOf(wdtHaendDatum));
        if (touched({wcbUtgOrsak}))
            r.SetDepartureCause(wcbUtgOrsak->ChosenCode());
        if (touched({wcbBiorsak1}))
            r.SetDepartureSubCause1(wcbBiorsak1->ChosenCode());
        if (touched({wcbBiorsak2}))
            r.SetDepartureSubCause2(wcbBiorsak2->ChosenCode());
        if (touched({cboLevMottNr}))
            r.SetBuyerHerdNumber(numberOf(cboLevMottNr->currentText()));
        break;
    }
    case hkTempOut:
        fillMove(static_cast<TDDTillfUte &>(*record), &TDDTillfUte::SetToHerdNumber);
        break;
    case hkBackFromTempOut:
        fillMove(static_cast<TDDReturTUte &>(*record), &TDDReturTUte::SetFromHerdNumber);
        break;
    case hkBackFromTempIn:
        fillMove(static_cast<TDDReturTInne &>(*record), &TDDReturTInne::SetToHerdNumber);
        break;
    case hkTempIn: {
        auto &r = static_cast<TDDTillfInne &>(*record);
        fillArrival(r);
        if (touched({cboLopNr}))
            r.SetRunningNumber(numberOf(cboLopNr->currentText()));
        if (touched({cboLevMottNr}))
            r.SetFromHerdNumber(numberOf(cboLevMottNr->currentText()));
        break;
    }
    case hkInsemination: {
        auto &r = static_cast<TDDSeminering &>(*record);
        if (touched({wdtHaendDatumInsDrund}))
            r.SetEventDate(dateNumberOf(wdtHaendDatumInsDrund));
        // The bull code as typed or chosen: the register's codes and the partner's differ
        // in their zeros, and either must go back out as it was given.
        if (touched({cboKodNrIns}))
            r.SetBullSemenId(cboKodNrIns->currentText().trimmed());
        if (touched({edtDFOpNrIns}))
            r.SetBullNumber(numberOf(edtDFOpNrIns->text()));
        // A box that was changed and has since been disabled stores -1, so a code that no longer
        // applies does not stay in the record.
        if (touched({wcbBrunstIns}))
            r.SetHeatStrength(enabledCode(wcbBrunstIns));
        if (touched({wcbUpplIns}))
            r.SetRemarkCode(enabledCode(wcbUpplIns));
        // A blank box is not taken as a wish to remove the technician, because showTechnician also
        // leaves it blank when the row's number is unknown.
        if (touched({cboTjmInsDrund}) && !IsBlank(cboTjmInsDrund->currentText()))
            r.SetTechnicianNumber(cboTjmInsDrund->currentText().trimmed());
        if (touched({wcbDrStatDrund}))
            r.SetPregnancyStatus(wcbDrStatDrund->ChosenCode());
        break;
    }
    case hkCovering: {
        auto &r = static_cast<TDDBeteckning &>(*record);
        if (touched({wcbDatumKodBet}))
            r.SetCoveringDateKind(enabledCode(wcbDatumKodBet));
        if (touched({wdtHaendDatum1Bet}))
            r.SetEventDate(dateNumberOf(wdtHaendDatum1Bet));
        if (touched({wdtHaendDatum2Bet}))
            r.SetCoveringEndDate(dateNumberOf(wdtHaendDatum2Bet));
        // Once a bull has been found by look-up, the sire is identified by the fields it filled,
        // so the herdbook number of the earlier sire must not remain beside it.
        if (BullFound)
            r.SetBullHerdbookNumber(-1);
        // A look-up counts as a change even if the texts happen to be the same. A valid identity
        // is stored; an invalid one empties the item after a look-up, since the old identity
        // belongs to another bull, but leaves it alone when it was merely typed.
        if (BullFound || touched({cboSeForBet, edtBesBet, cboOnrBet})) {
            QString identity = TDDItems::BuildIdText(cboSeForBet->currentText().trimmed(),
                                                     edtBesBet->text().trimmed(), cboOnrBet->currentText().trimmed());
            if (TDDHandelsItems::IsValidAnimalId(identity))
                r.SetCoveringBullId(identity);
            else if (BullFound)
                r.SetCoveringBullId(QString());
        }
        if (touched({cboNamnBet}))
            r.SetSireName(IsBlank(cboNamnBet->currentText()) ? QString() : cboNamnBet->currentText().trimmed());
        if (touched({wcbFadRasBet}))
            r.SetSireBreed(wcbFadRasBet->ChosenCode());
        break;
    }
    case hkPregnancyTest: {
        auto &r = static_cast<TDDDrUndSokn &>(*record);
        if (touched({wdtHaendDatumInsDrund}))
            r.SetEventDate(dateNumberOf(wdtHaendDatumInsDrund));
        // A disabled box leaves the stored value alone here, whereas an insemination stores -1 for
        // a disabled remark box.
        if (wcbDrStatDrund->isEnabled() && touched({wcbDrStatDrund}))
            r.SetPregnancyStatus(wcbDrStatDrund->ChosenCode());
        if (wcbUpplIns->isEnabled() && touched({wcbUpplIns}))
            r.SetRemarkCode(wcbUpplIns->ChosenCode());
        if (touched({cboTjmInsDrund}) && !IsBlank(cboTjmInsDrund->currentText()))
            r.SetTechnicianNumber(cboTjmInsDrund->currentText().trimmed());
        break;
    }
    case hkDryingOff:
        if (touched({wdtHaendDatumSinSjMlk}))
            static_cast<TDDSinlaggning &>(*record).SetEventDate(dateNumberOf(wdtHaendDatumSinSjMlk));
        break;
    case hkDisease: {
        auto &r = static_cast<TDDSjukdom &>(*record);
        if (touched({wdtHaendDatumSinSjMlk}))
            r.SetEventDate(dateNumberOf(wdtHaendDatumSinSjMlk));
        if (touched({wcbSjukdom}))
            r.SetDiagnosisCode(enabledCode(wcbSjukdom));
        break;
    }
    default: break; // body condition and milk rows are never written here
    }
}

// Asking is not free of effects: the panel is first written into m_work, which is then compared
// with m_reference. The two milk kinds are never saved and answer false at once. For body
// condition nothing is filled in, so only the two loaded copies are compared.
bool THandKorrForm::HasChanges()
{
    const int kind = CurrentKind();
    if (kind < 0 || kind == hkMilkAverage || kind == hkIndividualMilking)
        return false;
    FillRecord();
    const int type = HandKindInfo(kind).loadType;
    const TDDHandelsItems *work = m_work->Record(type);
    const TDDHandelsItems *reference = m_reference->Record(type);
    return work && reference && work->Differs(*reference);
}

// Settles pending edits if asked to, then reads the table again and shows the row anew. With ask
// false, as SaveRecord and refreshAfterRowSave call it, anything still unsaved in the panel is
// replaced by the stored row.
void THandKorrForm::ConfirmSave(bool ask)
{
    if (ask && RecordShown) {
        const bool changed = HasChanges();
        int answer;
        // The question comes only if the user has edited a field. Otherwise a record that differs
        // is saved as if the answer were yes, and an unchanged one takes the cancel path and
        // leaves through SilentAbort. The refresh below is therefore reached only after yes or no,
        // or when nothing was asked.
        if (FieldEdited)
            answer = ShowMessageBox(QStringLiteral("Spara ändringar?"), mtConfirmation, mbYes | mbNo | mbCancel);
        else
            answer = changed ? mrYes : mrCancel;
        // Kept for AfterRowScroll, which must not load another row over the panel after a cancel.
        LastAnswer = answer;
        if (answer == mrYes) {
            // A row that could not be written keeps the typed values: nothing is refreshed.
            if (!SaveRecord(false) && m_writeFailed)
                throw SilentAbort();
        } else if (answer == mrCancel) {
            throw SilentAbort();
        }
    }
    const int kind = CurrentKind();
    // The milk kinds are never changed here, so their table is not read again; the row is still
    // shown anew below.
    if (kind >= 0 && kind != hkMilkAverage && kind != hkIndividualMilking)
        RefreshTable(*KindDataSet(kind), true);
    ShowRecord();
    UpdateTabCaptions();
    if (KindGrid(kind))
        ShowKindGrid(kind);
}

// Returns true only if the row was written and came out with status 0 and no error text. False
// covers three other outcomes: nothing to save, a failed write, and a row written with errors;
// m_writeFailed singles out the second.
bool THandKorrForm::SaveRecord(bool refresh)
{
    // Cleared before any return, so the flag speaks of this call and not of an earlier one.
    m_writeFailed = false;
    if (!RecordShown)
        return false;
    FillRecord();
    const int kind = CurrentKind();
    // Relies on the order of the hk constants: the kinds after hkDisease are body condition and
    // milk, which are not written from this window.
    if (kind > hkDisease) {
        UpdateTabCaptions();
        return false;
    }
    TDDHandelsItems &record = *m_work->Record(HandKindInfo(kind).loadType);
    if (!record.UpdateImportRow(3)) {
        m_writeFailed = true;
        // Nothing was written: the user keeps what was typed and is told so.
        ShowMessageBox(QStringLiteral("Raden kunde inte sparas. Dina ändringar finns kvar i fälten; "
                                      "försök igen eller uppdatera data."),
                       mtError, mbOK);
        return false;
    }
    // The row is stored but still has errors. It is loaded and shown again so that the labels
    // reflect the new check, and the caller is told that it is not finished.
    if (record.Status != 0 || !IsBlank(record.FelText)) {
        RecordShown = false;
        ShowRecord();
        UpdateTabCaptions();
        return false;
    }
    // This does not loop back here: with ask false, ConfirmSave never calls SaveRecord.
    if (refresh)
        ConfirmSave(false);
    UpdateTabCaptions();
    return true;
}

// ---- Leaving and arriving at rows ------------------------------------------------------------------------------

void THandKorrForm::BeforeRowScroll(bool atEnd)
{
    // Rows already transferred are never written again, and without a shown record the panel holds
    // nothing that belongs to the row being left.
    if (ShownStatus == isTransferred || atEnd || !RecordShown)
        return;
    if (!HasChanges())
        return;
    // The data set is in the middle of a move: the row is written now, and the table is
    // read again (the saved row may leave the grid) once the move is over.
    if (SaveRecord(false) && !m_refreshQueued) {
        m_refreshQueued = true;
        QMetaObject::invokeMethod(this, &THandKorrForm::refreshAfterRowSave, Qt::QueuedConnection);
    }
}

void THandKorrForm::refreshAfterRowSave()
{
    // Cleared before the work starts, so a row saved while the refresh is running can queue a new
    // one.
    m_refreshQueued = false;
    try {
        // Called from the event loop, through which Qt does not support throwing, so standard
        // exceptions end here.
        ConfirmSave(false);
    } catch (const std::exception &) {
    }
}

void THandKorrForm::AfterRowScroll()
{
    // During a tab change or after a cancel the panel is left as it is. RecordShown goes false
    // because the panel may no longer match the current row, and this keeps its contents from
    // being saved into the wrong one until ShowRecord has run.
    if (TabChanging || LastAnswer == mrCancel)
        RecordShown = false;
    else
        ShowRecord();
    // An answer holds for one move only; if it stayed at mrCancel, later rows would not be shown.
    LastAnswer = 0;
}

} // namespace Ulmora
