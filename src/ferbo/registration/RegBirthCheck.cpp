// The check of a birth: the fields into the registration record, the tests in their
// order (each failure marked, the check running on so that every wrong field is shown),
// and the write when everything passed.
#include "RegBirth.h"

#include "CodeListRoutines.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Dateedit.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "MsgDontShowAgain.h"
#include "ProgramMessageBox.h"
#include "RegCheckRule.h"
#include "RegChecks.h"
#include "RegDlg.h"
#include "SqliteDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

namespace Ferbo {

namespace {

constexpr const char *kWrongYear = "Felaktigt födelseår, tillåtna format är:\råå, åååå";

// A failing test: captions red, the message (when "Visafel" is on), the focus to the
// field when this is the press's first failure, AllOK off; a test that stops the write
// clears WriteJournal as well.
void birthFail(TRegistreringDlg &dlg, QWidget *caption, QWidget *caption2, QWidget *field, const QString &message,
               bool select, bool stopWrite = false)
{
    dlg.MainForm().MarkError(caption, caption2, message);
    if (dlg.State().AllOK && field && field->isVisibleTo(&dlg) && field->isEnabled()) {
        field->setFocus(Qt::OtherFocusReason);
        if (select) {
            if (auto *edit = qobject_cast<QLineEdit *>(field)) edit->selectAll();
            else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
        }
    }
    dlg.State().AllOK = false;
    if (stopWrite) dlg.State().WriteJournal = false;
}

// A whole number from lo to hi, or nothing.
bool birthNumberIn(const QString &text, int lo, int hi, int *value = nullptr)
{
    int n = 0;
    if (!TryParseInt(TrimSpaces(text), n) || n < lo || n > hi) return false;
    if (value) *value = n;
    return true;
}

QVariant birthNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = TrimSpaces(text).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// The date edit's text made a yyyy-mm-dd date when it stands for one.
void birthNormalizeDate(TDateEdit *edit)
{
    const QString text = TrimSpaces(edit->text());
    if (text.isEmpty() || !IsDateText(text)) return;
    const QDate date = TextToDate(text);
    edit->SetDate(date);
    edit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// A parent's birth year as typed: two digits 51 to 99 are the 1900s and 00 to 49 the
// 2000s, so that "50" (either century) is refused as "Fel" rather than guessed.
QString birthYearOfField(const QLineEdit *edit)
{
    const QString text = TrimSpaces(edit->text());
    if (text.isEmpty()) return QString();
    int yy = 0;
    if (text.size() == 2 && text.at(0).isDigit() && text.at(1).isDigit() && TryParseInt(text, yy)) {
        if (yy == 50) return QStringLiteral("Fel");
        return (yy > 50 ? QStringLiteral("19") : QStringLiteral("20")) + text;
    }
    return TFlintaObject::NormalizeDateText(text).left(4);
}

// The calf's breeds when none was given, derived as for a purchase from the father's and
// the mother's pairs (the biological mother's when either of hers is given).
void birthDeriveBreeds(TFlintaObject &r)
{
    if (!r.Breed1.isEmpty() || !r.Breed2.isEmpty()) return;
    const bool bio = !r.BioMotherBreed1.isEmpty() || !r.BioMotherBreed2.isEmpty();
    DeriveBreeds(r.FatherBreed1, r.FatherBreed2, bio ? r.BioMotherBreed1 : r.MotherBreed1,
                 bio ? r.BioMotherBreed2 : r.MotherBreed2, r.Breed1, r.Breed2);
}

// The herd's running number of births without identity, as text.
QString birthNoIdentityNumber(const QSqlDatabase &db)
{
    const QVariant v = SqliteDb::selectValue(db, QStringLiteral("SELECT COALESCE(idnrdodf, 0) FROM yr_besjourn"));
    return QString::number(v.isValid() ? v.toInt() : 0);
}

} // namespace

TBirthMother FindBirthMother(TRegistreringDlg &dlg, const QString &birthDate)
{
    TBirthMother m;
    QSqlQuery q(dlg.MainForm().Db().HerdConnection());
    q.prepare(QStringLiteral(
        "SELECT idfor, idbes, idonr, idfaar, bedjur, dasenkalvn, dafoed, kvkalv, rowid FROM yr_harst "
        "WHERE (IFNULL(kdaktiv, '') <> 'U' OR (kdaktiv = 'U' AND dautgang >= ?)) "
        "AND idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = 2 AND idfaar = ? LIMIT 1"));
    const QString idFor = TrimSpaces(dlg.moder_for->currentText());
    q.addBindValue(birthDate);
    q.addBindValue(idFor.toUpper() == QLatin1String("SE") ? QStringLiteral("SE") : idFor);
    q.addBindValue(birthNumber(dlg.moder_bes->text()));
    q.addBindValue(birthNumber(dlg.moder_idonr->text()));
    q.addBindValue(birthNumber(dlg.moder_faar->text()));
    if (!q.exec()) throw DbError(q.lastError().text());
    if (!q.next()) return m;
    const auto num = [&q](int i) {
        const QVariant v = q.value(i);
        return v.isNull() ? QString() : QString::number(qRound64(v.toDouble()));
    };
    m.Found = true;
    m.IdFor = q.value(0).toString();
    m.IdBes = num(1);
    m.IdOnr = num(2);
    m.IdFaar = num(3);
    m.Name = q.value(4).toString();
    m.LastCalving = q.value(5).toString().left(10);
    m.BirthDate = q.value(6).toString().left(10);
    m.Calvings = q.value(7).toInt();
    m.RowId = q.value(8);
    return m;
}

namespace {

// What the steps of one birth check share: the window, the record it fills and what the
// preparation found out once.
struct BirthCheckRun {
    explicit BirthCheckRun(TRegistreringDlg &window)
        : dlg(window), state(window.State()), birth(window.Birth), r(window.Data().Animal2),
          db(window.MainForm().Db().HerdConnection())
    {
    }
    TRegistreringDlg &dlg;
    TRegState &state;
    TBirthState &birth;
    TFlintaObject &r;
    QSqlDatabase db;
    QString birthText;
    QString sexText;
    bool courseChosen = false;
    bool useChosen = false;
    bool birthOk = false;
};

// An aborted calf has no sex, calf use, ear number or check digit.
void clearWhatAnAbortionLacks(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    dlg.fod_kdkoen->setCurrentIndex(-1);
    dlg.fod_anvandning->setCurrentIndex(-1);
    c.birth.KalvAnvCode = 0;
    c.birth.LivingMark.clear();
    dlg.fod_idonr->clear();
    dlg.fod_kdkont->clear();
    c.r.IdOnr.clear();
    c.r.CheckDigitText.clear();
}

// The fields into the registration record; an abortion empties what no aborted calf has.
void readBirthFields(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    TFlintaObject &r = c.r;
    TBirthState &birth = c.birth;
    r.Clear();
    birth.MultipleBirth = false;
    birth.WeighDate.clear();
    c.state.KatJCode = QStringLiteral("FÖD");
    birthNormalizeDate(dlg.fod_foddate);
    c.birthText = TrimSpaces(dlg.fod_foddate->text());
    r.IdFor = QStringLiteral("SE");
    r.IdBes = TrimSpaces(dlg.fod_bes->text());
    r.IdOnr = TrimSpaces(dlg.fod_idonr->text());
    r.CheckDigitText = TrimSpaces(dlg.fod_kdkont->text());
    r.Breed1 = dlg.fod_rasd1->currentText();
    r.Breed2 = dlg.fod_rasd2->currentText();
    r.FatherBreed1 = dlg.fader_rasd1->currentText();
    r.FatherBreed2 = dlg.fader_rasd2->currentText();
    r.MotherBreed1 = dlg.moder_rasd1->currentText();
    r.MotherBreed2 = dlg.moder_rasd2->currentText();
    r.BioMotherBreed1 = dlg.biomor_rasd1->currentText();
    r.BioMotherBreed2 = dlg.biomor_rasd2->currentText();
    r.FatherIdFaar = birthYearOfField(dlg.fader_faar);
    r.MotherIdFaar = birthYearOfField(dlg.moder_faar);
    r.BioMotherIdFaar = birthYearOfField(dlg.biomor_faar);
    c.courseChosen = dlg.fod_kforloppmor->currentIndex() >= 0 && !dlg.fod_kforloppmor->currentText().isEmpty();
    c.useChosen = dlg.fod_anvandning->currentIndex() >= 0 && !dlg.fod_anvandning->currentText().isEmpty();
    birth.Abortion = c.courseChosen && birth.FlossKind == QLatin1String("K");
    if (birth.Abortion) clearWhatAnAbortionLacks(c);
    c.sexText = dlg.fod_kdkoen->currentText();
    r.Sex = birth.Abortion ? 0 : c.sexText == QLatin1String("Tjur") ? 1 : c.sexText == QLatin1String("Kviga") ? 2 : -1;
    if (c.useChosen && birth.LivingMark == QLatin1String("L")) c.state.NoIdentity = false;
    else if (birth.Abortion) c.state.NoIdentity = true;
    else c.state.NoIdentity = TrimSpaces(dlg.fod_idonr->text()).isEmpty();
}

void checkBirthDate(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (c.birthText.isEmpty()) {
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate, QStringLiteral("Födelsedatum måste anges"),
                  false);
    } else if (!IsDateText(c.birthText) || c.birthText < QLatin1String("1995-01-01")
               || TextToDate(c.birthText) > QDate::currentDate()) {
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate, QStringLiteral("Felaktigt födelsedatum"),
                  true);
    } else {
        c.birthOk = true;
    }
}

void checkCalfSex(BirthCheckRun &c)
{
    if (!c.birth.Abortion && c.sexText.isEmpty())
        birthFail(c.dlg, c.dlg.CaptionOf(c.dlg.fod_kdkoen), nullptr, c.dlg.fod_kdkoen, QStringLiteral("Kön måste anges"),
                  false);
}

void checkCalfEarNumberAndDigit(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (!birthNumberIn(dlg.fod_idonr->text(), 1, 9999))
        birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, dlg.fod_idonr,
                  QStringLiteral("Individnummer måste anges (1-9999)"), true);
    const QString digit = TrimSpaces(dlg.fod_kdkont->text());
    if (digit.isEmpty()) {
        birthFail(dlg, dlg.CaptionOf(dlg.fod_kdkont), nullptr, dlg.fod_kdkont, QStringLiteral("Kontrollsiffra måste anges"),
                  false);
        return;
    }
    QString expected;
    try {
        expected = SeIdentityCheckDigit(TrimSpaces(dlg.fod_bes->text()), TrimSpaces(dlg.fod_idonr->text()));
    } catch (const TavoError &) {
    }
    if (expected != digit)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_kdkont), nullptr, dlg.fod_kdkont,
                  QStringLiteral("Var god kontrollera djurets identitet \rFel kontrollsiffra "), true);
}

void checkCalfBreedsGiven(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    TFlintaObject &r = c.r;
    if (!RegBreedTests(dlg,
                       {{dlg.fod_rasd1, &r.Breed1, TBreedOwner::Animal},
                        {dlg.fod_rasd2, &r.Breed2, TBreedOwner::Animal},
                        {dlg.fader_rasd1, &r.FatherBreed1, TBreedOwner::Father},
                        {dlg.fader_rasd2, &r.FatherBreed2, TBreedOwner::Father},
                        {dlg.moder_rasd1, &r.MotherBreed1, TBreedOwner::Mother},
                        {dlg.moder_rasd2, &r.MotherBreed2, TBreedOwner::Mother},
                        {dlg.biomor_rasd1, &r.BioMotherBreed1, TBreedOwner::Mother},
                        {dlg.biomor_rasd2, &r.BioMotherBreed2, TBreedOwner::Mother}},
                       rfNone))
        return;
    switch (r.CheckRas()) {
    case 1:
        birthFail(dlg, dlg.CaptionOf(dlg.fod_rasd1), nullptr, dlg.fod_rasd1,
                  QStringLiteral("Ras måste anges för djuret eller för fader och moder"), false);
        break;
    case 2:
        birthFail(dlg, dlg.CaptionOf(dlg.fader_rasd1), dlg.CaptionOf(dlg.fod_rasd1), dlg.fader_rasd1,
                  QStringLiteral("Ange ras för fader eller för djuret"), false);
        break;
    case 3:
        birthFail(dlg, dlg.CaptionOf(dlg.moder_rasd1), dlg.CaptionOf(dlg.fod_rasd1), dlg.moder_rasd1,
                  QStringLiteral("Ange ras för moder eller för djuret"), false);
        break;
    default: break;
    }
}

void checkCalfBarnNumberGiven(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (dlg.fod_bnrgen->isChecked() && !birthNumberIn(dlg.fod_idbonr->text(), 1, 9999))
        birthFail(dlg, dlg.CaptionOf(dlg.fod_idbonr), nullptr, dlg.fod_idbonr, QStringLiteral("Löpnummer måste anges (1-9999)"),
                  true);
}

// The fields of a calf that gets an identity: ear number, check digit, breeds, barn number.
void checkCalfIdentityFields(BirthCheckRun &c)
{
    if (c.birth.Abortion || c.state.NoIdentity) return;
    checkCalfEarNumberAndDigit(c);
    checkCalfBreedsGiven(c);
    checkCalfBarnNumberGiven(c);
}

void takeBarnNumberAndBirthDate(BirthCheckRun &c)
{
    c.r.IdBonr = c.dlg.fod_bnrgen->isChecked() ? TrimSpaces(c.dlg.fod_idbonr->text()) : QString();
    if (c.state.AllOK) {
        c.r.BirthDate = c.birthText;
        c.r.IdFaar = c.birthText.left(4);
    }
}

// A calving of the mother on the same day is a twin only when the user says so.
void askMultipleBirthOnSameDay(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    QSqlQuery q(c.db);
    q.prepare(QStringLiteral("SELECT dakalvn FROM yr_kalvning WHERE idform = ? AND idbesm = ? AND idonrm = ? "
                             "AND idfaarm = ? AND dakalvn = ? LIMIT 1"));
    q.addBindValue(TrimSpaces(dlg.moder_for->currentText()));
    q.addBindValue(TrimSpaces(dlg.moder_bes->text()));
    q.addBindValue(TrimSpaces(dlg.moder_idonr->text()));
    q.addBindValue(birthNumber(dlg.moder_faar->text()));
    q.addBindValue(c.birthText);
    if (!q.exec()) throw DbError(q.lastError().text());
    if (!q.next()) return;
    const QString date = q.value(0).toString().left(10);
    if (ShowMessageBox(QStringLiteral("Flerfödsel?"), mtConfirmation, mbYes | mbNo) == mrYes) {
        c.birth.MultipleBirth = true;
    } else {
        birthFail(dlg, nullptr, nullptr, nullptr,
                  QStringLiteral("Kan ej registrera kalvning, senaste kalvning på modern var ") + date, false, true);
        dlg.MainForm().ClearStatus();
    }
}

// A calf without identity takes the herd's next number of such births.
void giveCalfNoIdentity(BirthCheckRun &c)
{
    c.r.IdFor = QStringLiteral("0");
    c.r.IdBes = QStringLiteral("0");
    c.r.IdBonr.clear();
    c.r.IdOnr = birthNoIdentityNumber(c.db);
}

// The journal's last visible registration of the identity is a birth, a purchase or a
// return from a temporary stay: it is in the herd already.
void checkIdentityNotInJournal(BirthCheckRun &c)
{
    if (!c.state.AllOK) return;
    QSqlQuery q(c.db);
    q.prepare(QStringLiteral("SELECT idsida, kdkatj FROM yr_journal WHERE idfor = 'SE' AND idbes = ? AND idonr = ? "
                             "AND IFNULL(idnrvisa, 1) <> 0 ORDER BY idnrhand DESC LIMIT 1"));
    q.addBindValue(birthNumber(c.r.IdBes));
    q.addBindValue(birthNumber(c.r.IdOnr));
    if (!q.exec()) throw DbError(q.lastError().text());
    if (q.next() && (q.value(0).toString() == QLatin1String("+") || q.value(1).toString().trimmed() == QLatin1String("T-U")))
        birthFail(c.dlg, c.dlg.CaptionOf(c.dlg.fod_idonr), nullptr, c.dlg.fod_idonr,
                  QStringLiteral("Identitet finns redan registrerad"), true);
}

// The register holds the identity already, or an active animal of the sex has the barn number.
void checkIdentityNotInRegister(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    TFlintaObject &r = c.r;
    const bool earGiven = !TrimSpaces(dlg.fod_idonr->text()).isEmpty();
    if (!earGiven) return;
    if (c.state.AllOK) {
        const QVariant exact = SqliteDb::selectValue(
            c.db, QStringLiteral("SELECT 1 FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?"),
            {r.IdFor, birthNumber(r.IdBes), birthNumber(r.IdOnr), r.Sex, birthNumber(r.IdFaar)});
        if (exact.isValid())
            birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, dlg.fod_idonr,
                      QStringLiteral("Identitet finns redan registrerad"), true);
    }
    if (!c.state.AllOK) return;
    const QVariant active = SqliteDb::selectValue(
        c.db, QStringLiteral("SELECT 1 FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? AND IFNULL(kdaktiv, '') <> 'U'"),
        {r.IdFor, birthNumber(r.IdBes), birthNumber(r.IdOnr)});
    if (active.isValid())
        birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, nullptr, QStringLiteral("Identitet finns redan registrerad"),
                  false);
    const QString barn = TrimSpaces(dlg.fod_idbonr->text());
    if (!barn.isEmpty() && barn != QLatin1String("0")
        && SqliteDb::selectValue(c.db,
                                 QStringLiteral("SELECT 1 FROM yr_harst WHERE idbonr = ? AND kdkoen = ? "
                                                "AND IFNULL(kdaktiv, '') <> 'U'"),
                                 {birthNumber(barn), r.Sex})
               .isValid())
        birthFail(dlg, dlg.CaptionOf(dlg.fod_idbonr), nullptr, dlg.fod_idbonr, QStringLiteral("Löpnumret finns redan registrerat"),
                  true);
}

// The calf's breeds derived where none was given, and every breed box shown as the record holds it.
void writeDerivedBreedsToFields(BirthCheckRun &c)
{
    if (!c.state.AllOK) return;
    TRegistreringDlg &dlg = c.dlg;
    TFlintaObject &r = c.r;
    birthDeriveBreeds(r);
    RegShowBreed(dlg.fod_rasd1, r.Breed1);
    RegShowBreed(dlg.fod_rasd2, r.Breed2);
    RegShowBreed(dlg.fader_rasd1, r.FatherBreed1);
    RegShowBreed(dlg.fader_rasd2, r.FatherBreed2);
    RegShowBreed(dlg.moder_rasd1, r.MotherBreed1);
    RegShowBreed(dlg.moder_rasd2, r.MotherBreed2);
    RegShowBreed(dlg.biomor_rasd1, r.BioMotherBreed1);
    RegShowBreed(dlg.biomor_rasd2, r.BioMotherBreed2);
}

// A dead or malformed calf need not keep the ear number typed for it; blanked, it is
// registered as a calf without identity.
void offerBlankingDeadCalfsEarNumber(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (TrimSpaces(dlg.fod_idonr->text()).isEmpty() || !c.useChosen || c.birth.LivingMark == QLatin1String("L")) return;
    if (ShowMessageBox(QStringLiteral("Du har angett individnummer för ett djur som är missbildat eller dött! "
                                      "Ska individnumret blankas?"),
                       mtConfirmation, mbYes | mbNo)
        != mrYes)
        return;
    for (QLineEdit *e : {dlg.fod_idonr, dlg.fod_kdkont, dlg.fod_idbonr, dlg.fod_vikt}) e->clear();
    dlg.fod_viktdate->clear();
    c.r.CheckDigitText.clear();
    c.state.NoIdentity = true;
    giveCalfNoIdentity(c);
}

// The calf's identity is new to the herd, or the calf has none.
void checkCalfIdentityIsNew(BirthCheckRun &c)
{
    if (c.state.NoIdentity) {
        giveCalfNoIdentity(c);
        return;
    }
    checkIdentityNotInJournal(c);
    checkIdentityNotInRegister(c);
    c.r.EmbryoTransfer = c.dlg.fod_et_kalvnbox->isChecked();
    writeDerivedBreedsToFields(c);
    offerBlankingDeadCalfsEarNumber(c);
}

void checkCourseAndUseChosen(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (!c.courseChosen)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_kforloppmor), nullptr, dlg.fod_kforloppmor,
                  QStringLiteral("Förlossningskod måste anges"), false, true);
    if (!c.birth.Abortion && !c.useChosen)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_anvandning), nullptr, dlg.fod_anvandning,
                  QStringLiteral("Användningskod måste anges"), false, true);
}

// The mother found in the herd: her identity into the record, her name to a heifer calf
// without one, and her last calving and age at this birth tested.
void takeFoundMother(BirthCheckRun &c, const TBirthMother &mother)
{
    TRegistreringDlg &dlg = c.dlg;
    TFlintaObject &r = c.r;
    r.MotherIdFor = mother.IdFor;
    r.MotherIdBes = mother.IdBes;
    r.MotherIdOnr = mother.IdOnr;
    r.MotherIdFaar = mother.IdFaar;
    if (r.Sex == 2 && dlg.fod_namn->text().isEmpty()) dlg.fod_namn->setText(mother.Name);
    const QDate born = TextToDate(c.birthText);
    if (!mother.LastCalving.isEmpty() && mother.LastCalving != c.birthText && IsDateText(mother.LastCalving)
        && born < TextToDate(mother.LastCalving).addDays(270) && c.courseChosen
        && c.birth.FlossKind != QLatin1String("K") && c.birth.FlossKind != QLatin1String("T"))
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate,
                  QStringLiteral("Felaktigt kalvningsdatum.\r + Senaste kalvning var ") + mother.LastCalving, true);
    // The mother's age at the birth being registered, so that a backdated birth by a
    // heifer too young then is refused.
    if (!mother.BirthDate.isEmpty() && IsDateText(mother.BirthDate)
        && c.dlg.Settings().Inkalvn > TextToDate(mother.BirthDate).daysTo(born))
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.moder_idonr,
                  QStringLiteral("Kvigan är för ung!\r\rOm löpnumret är korrekt ändra inkalvningsålder (dagar)\r"
                                 "under Inställningar/Program."),
                  true);
}

void checkMother(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (TrimSpaces(dlg.moder_idonr->text()).isEmpty())
        birthFail(dlg, dlg.CaptionOf(dlg.moder_idonr), nullptr, dlg.moder_idonr_v,
                  QStringLiteral("Moderns identitet saknas, individnummer måste anges"), false);
    if (c.state.AllOK) {
        const TBirthMother mother = FindBirthMother(dlg, c.birthText);
        if (!mother.Found)
            birthFail(dlg, dlg.CaptionOf(dlg.moder_for), nullptr, dlg.moder_idonr, QStringLiteral("Moder saknas i besättningen"),
                      true);
        else
            takeFoundMother(c, mother);
    }
    if (c.r.MotherIdFaar == QLatin1String("Fel"))
        birthFail(dlg, dlg.CaptionOf(dlg.moder_faar), nullptr, dlg.moder_faar, QString::fromUtf8(kWrongYear), true);
}

// The biological mother of an ET calf: association, herd, ear number and a birth year
// (two digits written out as four) no later than this year.
void checkBiologicalMother(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (dlg.fod_et_kalvnbox->isChecked()) {
        if (TrimSpaces(dlg.biomor_for->currentText()).isEmpty())
            birthFail(dlg, dlg.CaptionOf(dlg.biomor_for), nullptr, dlg.biomor_for,
                      QStringLiteral("Den biologiska moderns förening måste anges"), false);
        if (!birthNumberIn(dlg.biomor_bes->text(), 0, 999999))
            birthFail(dlg, dlg.CaptionOf(dlg.biomor_bes), nullptr, dlg.biomor_bes,
                      QStringLiteral("Den biologiska moderns produktionsplats måste anges"), false);
        if (!birthNumberIn(dlg.biomor_idonr->text(), 0, 9999))
            birthFail(dlg, dlg.CaptionOf(dlg.biomor_idonr), nullptr, dlg.biomor_idonr,
                      QStringLiteral("Den biologiska moderns idnummer måste anges"), false);
        QString year = TrimSpaces(dlg.biomor_faar->text());
        int y = 0;
        if (TryParseInt(year, y) && year.size() <= 2) {
            if (y >= 51 && y <= 99) year = QStringLiteral("19") + year;
            else if (y >= 0 && y <= 49) year = QStringLiteral("20") + year.rightJustified(2, u'0');
            dlg.biomor_faar->setText(year);
        }
        const QString thisYear = QString::number(QDate::currentDate().year());
        if (year.isEmpty() || (TryParseInt(year, y) && y < 0) || year.startsWith(u'-') || year > thisYear)
            birthFail(dlg, dlg.CaptionOf(dlg.biomor_faar), nullptr, dlg.biomor_faar,
                      QStringLiteral("Den biologiska moderns födelseår måste anges"), false);
    }
    if (c.r.BioMotherIdFaar == QLatin1String("Fel"))
        birthFail(dlg, dlg.CaptionOf(dlg.biomor_faar), nullptr, dlg.biomor_faar, QString::fromUtf8(kWrongYear), true);
}

// A meat-recording herd is asked for the birth weight of a beef calf left without one.
void askBirthWeightOfMeatHerd(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    if (!c.state.AllOK || !dlg.rbnKott->isChecked() || !TrimSpaces(dlg.fod_vikt->text()).isEmpty()) return;
    int herd = 0;
    TryParseInt(dlg.MainForm().Globals().Herd, herd);
    const bool meatRecording = SqliteDb::selectValue(dlg.MainForm().Db().CommonConnection(),
                                                     QStringLiteral("SELECT kottkon FROM yr_medreg WHERE idbesnr = ?"), {herd})
                                   .toBool();
    if (meatRecording && ShowMessageBox(QStringLiteral("Ska födelsevikt anges?"), mtConfirmation, mbYes | mbNo) == mrYes)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_vikt), nullptr, dlg.fod_vikt, QString(), false, true);
}

// The weighing date lies within four days of the birth, never after today.
void checkWeighDate(BirthCheckRun &c)
{
    TRegistreringDlg &dlg = c.dlg;
    birthNormalizeDate(dlg.fod_viktdate);
    const QString weighText = TrimSpaces(dlg.fod_viktdate->text());
    c.birth.WeighDate = weighText.isEmpty() ? c.birthText : weighText;
    if (!c.birthOk || weighText.isEmpty()) return;
    const QDate today = QDate::currentDate();
    QDate limit = TextToDate(c.birthText).addDays(4);
    if (today < limit) limit = today;
    const QString limitText = limit.toString(QStringLiteral("yyyy-MM-dd"));
    if (!IsDateText(weighText) || weighText < c.birthText || weighText > limitText
        || weighText > today.toString(QStringLiteral("yyyy-MM-dd")))
        birthFail(dlg, dlg.CaptionOf(dlg.fod_viktdate), nullptr, dlg.fod_viktdate,
                  QStringLiteral("Tillåtet vägningsdatum: ") + c.birthText + QStringLiteral(" - ") + limitText, true);
}

void checkFatherYear(BirthCheckRun &c)
{
    if (c.state.AllOK && c.r.FatherIdFaar == QLatin1String("Fel"))
        birthFail(c.dlg, c.dlg.CaptionOf(c.dlg.fader_faar), nullptr, c.dlg.fader_faar, QString::fromUtf8(kWrongYear), true);
}

// The father fields of the picker in force are blank.
bool fatherMissing(TRegistreringDlg &dlg, int tag)
{
    const auto blank = [](const QString &t) { return TrimSpaces(t).isEmpty(); };
    if (tag == 1) return blank(dlg.fader_idonr->text());
    if (tag == 2)
        return blank(dlg.fader_idfor->currentText()) || blank(dlg.fader_idbes->text()) || blank(dlg.fader_idonr->text())
            || blank(dlg.fader_faar->text());
    if (tag == 3)
        return blank(dlg.fader_idonr->text()) && blank(dlg.cb_tjc->currentText()) && blank(dlg.cb_stbnr->currentText());
    return false;
}

// A missing father stops the press with a note on why he matters; the note shows
// whatever "Visafel" says, until the user turns it off.
void noteMissingFather(BirthCheckRun &c)
{
    if (!c.state.AllOK) return;
    TRegistreringDlg &dlg = c.dlg;
    TGlobals &globals = dlg.MainForm().Globals();
    const int tag = FatherTag(dlg);
    const QString section = QStringLiteral("Registrera"), key = QStringLiteral("VisaFaderSaknasDlg");
    if (!fatherMissing(dlg, tag) || !globals.ReadIniBool(section, key, true)) return;
    TMainForm &main = dlg.MainForm();
    QWidget *focus = nullptr;
    if (tag == 1) {
        main.MarkError(dlg.CaptionOf(dlg.fader_idonr), dlg.CaptionOf(dlg.cb_tjc), QString());
        focus = dlg.fader_idonr_v;
    } else if (tag == 2) {
        main.MarkError(dlg.CaptionOf(dlg.fader_idfor), dlg.CaptionOf(dlg.fader_idbes), QString());
        main.MarkError(dlg.CaptionOf(dlg.fader_idonr), dlg.CaptionOf(dlg.fader_faar), QString());
        focus = dlg.fader_idfor;
    } else {
        main.MarkError(dlg.CaptionOf(dlg.fader_idonr), dlg.CaptionOf(dlg.cb_tjc), QString());
        main.MarkError(dlg.CaptionOf(dlg.cb_stbnr), nullptr, QString());
        focus = dlg.cb_tjc;
    }
    birthFail(dlg, nullptr, nullptr, focus, QString(), false);
    TMsgDontShowAgainDlg note(&dlg);
    note.SetMessage(QStringLiteral("För att se djurets fader i Dravellen på PC måste fader registreras. Fader kan "
                                   "även kompletteras efter registrering i Flinta (Register-Registrera-Övriga "
                                   "uppgifter)."));
    note.exec();
    globals.WriteIniBool(section, key, note.ShowAgain());
}

// The checks leave the data module's tables without the filters they set.
struct BirthFilterReset {
    TDataModule1 &data;
    ~BirthFilterReset()
    {
        for (TableDataSet *t : {&data.uteHarst, &data.uteJournal, &data.uteKalvning}) {
            SetFilterText(*t, QString());
            SetFilterActive(*t, true);
        }
    }
};

} // namespace

// The tests run in their order and each marks its failure, so that the user sees every
// wrong field at once; the birth is written only when all passed.
void CheckFoed(TRegistreringDlg &dlg)
{
    BirthFilterReset reset{dlg.Data()};
    BirthCheckRun c(dlg);
    readBirthFields(c);
    checkBirthDate(c);
    checkCalfSex(c);
    checkCalfIdentityFields(c);
    takeBarnNumberAndBirthDate(c);
    askMultipleBirthOnSameDay(c);
    checkCalfIdentityIsNew(c);
    checkCourseAndUseChosen(c);
    checkMother(c);
    checkBiologicalMother(c);
    askBirthWeightOfMeatHerd(c);
    checkWeighDate(c);
    checkFatherYear(c);
    noteMissingFather(c);
    if (c.state.AllOK && c.state.WriteJournal) WriteFoed(dlg);
}

} // namespace Ferbo
