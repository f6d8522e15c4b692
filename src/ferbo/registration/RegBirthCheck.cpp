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

void birthSetComboText(QComboBox *combo, const QString &text)
{
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable()) combo->setEditText(QString());
}

// The calf's breeds when none was given: from the father's and the mother's second
// breeds, "KRS" (crossbreed) where a parent gives none.
void birthDeriveBreeds(TFlintaObject &r)
{
    QString m1 = r.MotherBreed1, m2 = r.MotherBreed2;
    if (!r.BioMotherBreed1.isEmpty() || !r.BioMotherBreed2.isEmpty()) {
        m1 = r.BioMotherBreed1;
        m2 = r.BioMotherBreed2;
    }
    if (!r.Breed1.isEmpty() || !r.Breed2.isEmpty()) return;
    r.Breed1 = !r.FatherBreed2.isEmpty() && r.FatherBreed1.isEmpty() ? r.FatherBreed2 : QStringLiteral("KRS");
    r.Breed2 = !m2.isEmpty() && m1.isEmpty() ? m2 : QStringLiteral("KRS");
    if (r.Breed1 == r.Breed2) r.Breed1.clear();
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

void CheckFoed(TRegistreringDlg &dlg)
{
    TRegState &state = dlg.State();
    TBirthState &birth = dlg.Birth;
    TFlintaObject &r = dlg.Data().Animal2;
    const TOtherSettings &settings = dlg.Settings();
    const QSqlDatabase db = dlg.MainForm().Db().HerdConnection();
    TGlobals &globals = dlg.MainForm().Globals();
    struct FilterReset {
        TDataModule1 &data;
        ~FilterReset()
        {
            for (TableDataSet *t : {&data.uteHarst, &data.uteJournal, &data.uteKalvning}) {
                SetFilterText(*t, QString());
                SetFilterActive(*t, true);
            }
        }
    } reset{dlg.Data()};

    // Preparation.
    r.Clear();
    birth.MultipleBirth = false;
    birth.WeighDate.clear();
    state.KatJCode = QStringLiteral("FÖD");
    birthNormalizeDate(dlg.fod_foddate);
    const QString birthText = TrimSpaces(dlg.fod_foddate->text());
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
    const bool courseChosen = dlg.fod_kforloppmor->currentIndex() >= 0 && !dlg.fod_kforloppmor->currentText().isEmpty();
    const bool useChosen = dlg.fod_anvandning->currentIndex() >= 0 && !dlg.fod_anvandning->currentText().isEmpty();
    birth.Abortion = courseChosen && birth.FlossKind == QLatin1String("K");
    if (birth.Abortion) {
        dlg.fod_kdkoen->setCurrentIndex(-1);
        dlg.fod_anvandning->setCurrentIndex(-1);
        birth.KalvAnvCode = 0;
        birth.LivingMark.clear();
        dlg.fod_idonr->clear();
        dlg.fod_kdkont->clear();
        r.IdOnr.clear();
        r.CheckDigitText.clear();
    }
    const QString sexText = dlg.fod_kdkoen->currentText();
    r.Sex = birth.Abortion ? 0 : sexText == QLatin1String("Tjur") ? 1 : sexText == QLatin1String("Kviga") ? 2 : -1;
    if (useChosen && birth.LivingMark == QLatin1String("L")) state.NoIdentity = false;
    else if (birth.Abortion) state.NoIdentity = true;
    else state.NoIdentity = TrimSpaces(dlg.fod_idonr->text()).isEmpty();
    const bool neither = !birth.Abortion && !state.NoIdentity;

    // 1, 2: the birth date.
    bool birthOk = false;
    if (birthText.isEmpty()) {
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate, QStringLiteral("Födelsedatum måste anges"),
                  false);
    } else if (!IsDateText(birthText) || birthText < QLatin1String("1995-01-01")
               || TextToDate(birthText) > QDate::currentDate()) {
        birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate, QStringLiteral("Felaktigt födelsedatum"),
                  true);
    } else {
        birthOk = true;
    }
    // 3: sex.
    if (!birth.Abortion && sexText.isEmpty())
        birthFail(dlg, dlg.CaptionOf(dlg.fod_kdkoen), nullptr, dlg.fod_kdkoen, QStringLiteral("Kön måste anges"), false);
    if (neither) {
        // 4, 5, 6: ear number and check digit.
        if (!birthNumberIn(dlg.fod_idonr->text(), 1, 9999))
            birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, dlg.fod_idonr,
                      QStringLiteral("Individnummer måste anges (1-9999)"), true);
        const QString digit = TrimSpaces(dlg.fod_kdkont->text());
        if (digit.isEmpty()) {
            birthFail(dlg, dlg.CaptionOf(dlg.fod_kdkont), nullptr, dlg.fod_kdkont,
                      QStringLiteral("Kontrollsiffra måste anges"), false);
        } else {
            QString expected;
            try {
                expected = SeIdentityCheckDigit(TrimSpaces(dlg.fod_bes->text()), TrimSpaces(dlg.fod_idonr->text()));
            } catch (const TavoError &) {
            }
            if (expected != digit)
                birthFail(dlg, dlg.CaptionOf(dlg.fod_kdkont), nullptr, dlg.fod_kdkont,
                          QStringLiteral("Var god kontrollera djurets identitet \rFel kontrollsiffra "), true);
        }
        // 7, 8, 9: breeds.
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
        // 10: barn number.
        if (dlg.fod_bnrgen->isChecked() && !birthNumberIn(dlg.fod_idbonr->text(), 1, 9999))
            birthFail(dlg, dlg.CaptionOf(dlg.fod_idbonr), nullptr, dlg.fod_idbonr,
                      QStringLiteral("Löpnummer måste anges (1-9999)"), true);
    }
    r.IdBonr = dlg.fod_bnrgen->isChecked() ? TrimSpaces(dlg.fod_idbonr->text()) : QString();
    if (state.AllOK) {
        r.BirthDate = birthText;
        r.IdFaar = birthText.left(4);
    }

    // 11: a calving of the mother on the same day.
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT dakalvn FROM yr_kalvning WHERE idform = ? AND idbesm = ? AND idonrm = ? "
                                 "AND idfaarm = ? AND dakalvn = ? LIMIT 1"));
        q.addBindValue(TrimSpaces(dlg.moder_for->currentText()));
        q.addBindValue(TrimSpaces(dlg.moder_bes->text()));
        q.addBindValue(TrimSpaces(dlg.moder_idonr->text()));
        q.addBindValue(birthNumber(dlg.moder_faar->text()));
        q.addBindValue(birthText);
        if (!q.exec()) throw DbError(q.lastError().text());
        if (q.next()) {
            const QString date = q.value(0).toString().left(10);
            if (ShowMessageBox(QStringLiteral("Flerfödsel?"), mtConfirmation, mbYes | mbNo) == mrYes) {
                birth.MultipleBirth = true;
            } else {
                birthFail(dlg, nullptr, nullptr, nullptr,
                          QStringLiteral("Kan ej registrera kalvning, senaste kalvning på modern var ") + date, false, true);
                dlg.MainForm().ClearStatus();
            }
        }
    }

    // 12 to 15: the calf's identity is new.
    if (state.NoIdentity) {
        r.IdFor = QStringLiteral("0");
        r.IdBes = QStringLiteral("0");
        r.IdBonr.clear();
        r.IdOnr = birthNoIdentityNumber(db);
    } else {
        if (state.AllOK) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT idsida, kdkatj FROM yr_journal WHERE idfor = 'SE' AND idbes = ? AND idonr = ? "
                                     "AND IFNULL(idnrvisa, 1) <> 0 ORDER BY idnrhand DESC LIMIT 1"));
            q.addBindValue(birthNumber(r.IdBes));
            q.addBindValue(birthNumber(r.IdOnr));
            if (!q.exec()) throw DbError(q.lastError().text());
            if (q.next()
                && (q.value(0).toString() == QLatin1String("+") || q.value(1).toString().trimmed() == QLatin1String("T-U")))
                birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, dlg.fod_idonr,
                          QStringLiteral("Identitet finns redan registrerad"), true);
        }
        const bool earGiven = !TrimSpaces(dlg.fod_idonr->text()).isEmpty();
        if (earGiven && state.AllOK) {
            const QVariant exact = SqliteDb::selectValue(
                db,
                QStringLiteral("SELECT 1 FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?"),
                {r.IdFor, birthNumber(r.IdBes), birthNumber(r.IdOnr), r.Sex, birthNumber(r.IdFaar)});
            if (exact.isValid())
                birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, dlg.fod_idonr,
                          QStringLiteral("Identitet finns redan registrerad"), true);
        }
        if (earGiven && state.AllOK) {
            const QVariant active = SqliteDb::selectValue(
                db, QStringLiteral("SELECT 1 FROM yr_harst WHERE idfor = ? AND idbes = ? AND idonr = ? AND IFNULL(kdaktiv, '') <> 'U'"),
                {r.IdFor, birthNumber(r.IdBes), birthNumber(r.IdOnr)});
            if (active.isValid())
                birthFail(dlg, dlg.CaptionOf(dlg.fod_idonr), nullptr, nullptr,
                          QStringLiteral("Identitet finns redan registrerad"), false);
            // 15: the barn number is free among the animals of the sex.
            const QString barn = TrimSpaces(dlg.fod_idbonr->text());
            if (!barn.isEmpty() && barn != QLatin1String("0")
                && SqliteDb::selectValue(db,
                                         QStringLiteral("SELECT 1 FROM yr_harst WHERE idbonr = ? AND kdkoen = ? "
                                                        "AND IFNULL(kdaktiv, '') <> 'U'"),
                                         {birthNumber(barn), r.Sex})
                       .isValid())
                birthFail(dlg, dlg.CaptionOf(dlg.fod_idbonr), nullptr, dlg.fod_idbonr,
                          QStringLiteral("Löpnumret finns redan registrerat"), true);
        }
        r.EmbryoTransfer = dlg.fod_et_kalvnbox->isChecked();
        if (state.AllOK) {
            birthDeriveBreeds(r);
            birthSetComboText(dlg.fod_rasd1, r.Breed1);
            birthSetComboText(dlg.fod_rasd2, r.Breed2);
            birthSetComboText(dlg.fader_rasd1, r.FatherBreed1);
            birthSetComboText(dlg.fader_rasd2, r.FatherBreed2);
            birthSetComboText(dlg.moder_rasd1, r.MotherBreed1);
            birthSetComboText(dlg.moder_rasd2, r.MotherBreed2);
            birthSetComboText(dlg.biomor_rasd1, r.BioMotherBreed1);
            birthSetComboText(dlg.biomor_rasd2, r.BioMotherBreed2);
        }
        // A dead or malformed calf need not keep the ear number typed for it; blanked, it
        // is registered as a calf without identity.
        if (!TrimSpaces(dlg.fod_idonr->text()).isEmpty() && useChosen && birth.LivingMark != QLatin1String("L")
            && ShowMessageBox(QStringLiteral("Du har angett individnummer för ett djur som är missbildat eller dött! "
                                             "Ska individnumret blankas?"),
                              mtConfirmation, mbYes | mbNo)
                == mrYes) {
            for (QLineEdit *e : {dlg.fod_idonr, dlg.fod_kdkont, dlg.fod_idbonr, dlg.fod_vikt}) e->clear();
            dlg.fod_viktdate->clear();
            r.CheckDigitText.clear();
            state.NoIdentity = true;
            r.IdFor = QStringLiteral("0");
            r.IdBes = QStringLiteral("0");
            r.IdBonr.clear();
            r.IdOnr = birthNoIdentityNumber(db);
        }
    }

    // 16, 17: calving course and calf use.
    if (!courseChosen)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_kforloppmor), nullptr, dlg.fod_kforloppmor,
                  QStringLiteral("Förlossningskod måste anges"), false, true);
    if (!birth.Abortion && !useChosen)
        birthFail(dlg, dlg.CaptionOf(dlg.fod_anvandning), nullptr, dlg.fod_anvandning,
                  QStringLiteral("Användningskod måste anges"), false, true);

    // 18 to 21: the mother.
    if (TrimSpaces(dlg.moder_idonr->text()).isEmpty())
        birthFail(dlg, dlg.CaptionOf(dlg.moder_idonr), nullptr, dlg.moder_idonr_v,
                  QStringLiteral("Moderns identitet saknas, individnummer måste anges"), false);
    if (state.AllOK) {
        const TBirthMother mother = FindBirthMother(dlg, birthText);
        if (!mother.Found) {
            birthFail(dlg, dlg.CaptionOf(dlg.moder_for), nullptr, dlg.moder_idonr,
                      QStringLiteral("Moder saknas i besättningen"), true);
        } else {
            r.MotherIdFor = mother.IdFor;
            r.MotherIdBes = mother.IdBes;
            r.MotherIdOnr = mother.IdOnr;
            r.MotherIdFaar = mother.IdFaar;
            if (r.Sex == 2 && dlg.fod_namn->text().isEmpty()) dlg.fod_namn->setText(mother.Name);
            const QDate born = TextToDate(birthText);
            if (!mother.LastCalving.isEmpty() && mother.LastCalving != birthText && IsDateText(mother.LastCalving)
                && born < TextToDate(mother.LastCalving).addDays(270) && courseChosen
                && birth.FlossKind != QLatin1String("K") && birth.FlossKind != QLatin1String("T"))
                birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.fod_foddate,
                          QStringLiteral("Felaktigt kalvningsdatum.\r + Senaste kalvning var ") + mother.LastCalving, true);
            // The mother's age at the birth being registered, so that a backdated birth
            // by a heifer too young then is refused.
            if (!mother.BirthDate.isEmpty() && IsDateText(mother.BirthDate)
                && settings.Inkalvn > TextToDate(mother.BirthDate).daysTo(born))
                birthFail(dlg, dlg.CaptionOf(dlg.fod_foddate), nullptr, dlg.moder_idonr,
                          QStringLiteral("Kvigan är för ung!\r\rOm löpnumret är korrekt ändra inkalvningsålder (dagar)\r"
                                         "under Inställningar/Program."),
                          true);
        }
    }
    // 22.
    if (r.MotherIdFaar == QLatin1String("Fel"))
        birthFail(dlg, dlg.CaptionOf(dlg.moder_faar), nullptr, dlg.moder_faar, QString::fromUtf8(kWrongYear), true);

    // 23 to 27: the biological mother of an ET calf.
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
    if (r.BioMotherIdFaar == QLatin1String("Fel"))
        birthFail(dlg, dlg.CaptionOf(dlg.biomor_faar), nullptr, dlg.biomor_faar, QString::fromUtf8(kWrongYear), true);

    // 28: the birth weight of a meat-recording herd.
    if (state.AllOK && dlg.rbnKott->isChecked() && TrimSpaces(dlg.fod_vikt->text()).isEmpty()) {
        int herd = 0;
        TryParseInt(globals.Herd, herd);
        const bool meatRecording =
            SqliteDb::selectValue(dlg.MainForm().Db().CommonConnection(),
                                  QStringLiteral("SELECT kottkon FROM yr_medreg WHERE idbesnr = ?"), {herd})
                .toBool();
        if (meatRecording
            && ShowMessageBox(QStringLiteral("Ska födelsevikt anges?"), mtConfirmation, mbYes | mbNo) == mrYes)
            birthFail(dlg, dlg.CaptionOf(dlg.fod_vikt), nullptr, dlg.fod_vikt, QString(), false, true);
    }

    // 29: the weighing date lies within four days of the birth, never after today.
    birthNormalizeDate(dlg.fod_viktdate);
    const QString weighText = TrimSpaces(dlg.fod_viktdate->text());
    birth.WeighDate = weighText.isEmpty() ? birthText : weighText;
    if (birthOk && !weighText.isEmpty()) {
        const QDate today = QDate::currentDate();
        QDate limit = TextToDate(birthText).addDays(4);
        if (today < limit) limit = today;
        const QString limitText = limit.toString(QStringLiteral("yyyy-MM-dd"));
        if (!IsDateText(weighText) || weighText < birthText || weighText > limitText
            || weighText > today.toString(QStringLiteral("yyyy-MM-dd")))
            birthFail(dlg, dlg.CaptionOf(dlg.fod_viktdate), nullptr, dlg.fod_viktdate,
                      QStringLiteral("Tillåtet vägningsdatum: ") + birthText + QStringLiteral(" - ") + limitText, true);
    }

    // 30.
    if (state.AllOK && r.FatherIdFaar == QLatin1String("Fel"))
        birthFail(dlg, dlg.CaptionOf(dlg.fader_faar), nullptr, dlg.fader_faar, QString::fromUtf8(kWrongYear), true);

    // 31: the father is missing. The note shows whatever "Visafel" says.
    if (state.AllOK) {
        const auto blank = [](const QString &t) { return TrimSpaces(t).isEmpty(); };
        const int tag = FatherTag(dlg);
        const bool missing = tag == 1 ? blank(dlg.fader_idonr->text())
            : tag == 2 ? blank(dlg.fader_idfor->currentText()) || blank(dlg.fader_idbes->text())
                    || blank(dlg.fader_idonr->text()) || blank(dlg.fader_faar->text())
            : tag == 3 ? blank(dlg.fader_idonr->text()) && blank(dlg.cb_tjc->currentText()) && blank(dlg.cb_stbnr->currentText())
                       : false;
        const QString section = QStringLiteral("Registrera"), key = QStringLiteral("VisaFaderSaknasDlg");
        if (missing && globals.ReadIniBool(section, key, true)) {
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
    }

    if (state.AllOK && state.WriteJournal) WriteFoed(dlg);
}

} // namespace Ferbo
