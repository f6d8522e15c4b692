/*
 * Finds an animal from a barn number, ear number or full identity and fills in the rest of its
 * identity in the registration window. Entering a pick list refills it from the herd database; a
 * changed text then looks the animal up and writes the fields and the shared Animal2 record. The
 * barn-number and ear-number handlers fill each other's field, so they block signals and check the
 * focus to keep one lookup from starting the other. In a purchase, leaving a field updates the
 * check digit. The IndGrpClick methods reset the fields and switch between single animal and
 * group.
 */
#include "RegIdentity.h"

#include "CodeListCombos.h"
#include "CodeListRoutines.h"
#include "CodeLists.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboMainForm.h"
#include "FlintaObject.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegCheckRule.h"
#include "RegDlg.h"
#include "SeIdentity.h"
#include "YnkBer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlError>
#include <QTableView>

namespace Ferbo {

namespace {

// KDKOEN of the sex combo: "Handjur" 1, "Hondjur" 2, no choice 0 (which no animal has).
int idSexOf(const QComboBox *combo)
{
    const QString text = combo->currentText();
    if (text == QLatin1String("Handjur")) return 1;
    if (text == QLatin1String("Hondjur")) return 2;
    return 0;
}

// Null gives an empty text, while a stored 0 gives "0".
QString idNumberText(const QVariant &value) { return value.isNull() ? QString() : QString::number(value.toLongLong()); }

// Values are bound by position, so their order must follow the question marks in the SQL. After a
// failed statement next() returns false, and callers then act as if no row was found.
QSqlQuery idQuery(TRegistreringDlg &dlg, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(dlg.MainForm().Db().HerdConnection());
    query.prepare(sql);
    for (const QVariant &value : values) query.addBindValue(value);
    query.exec();
    return query;
}

// Sets a combo's text without running its change handler.
void idSetComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker block(combo);
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    // The index is set before the text, because setCurrentIndex replaces the edit text with that
    // of the item, or with nothing for -1.
    combo->setCurrentIndex(index);
    if (combo->isEditable()) combo->setEditText(text);
}

// Refills a pick list, keeping what the combo shows.
void idFillCombo(QComboBox *combo, const QStringList &texts, const QStringList &keys = {})
{
    const QSignalBlocker block(combo);
    // Read before clear(), which also empties the edit text.
    const QString shown = combo->currentText();
    combo->clear();
    for (int i = 0; i < texts.size(); ++i) {
        combo->addItem(texts.at(i));
        // keys runs parallel to texts. Without keys the items get none, as in the barn-number
        // lists.
        if (i < keys.size()) TRegistreringDlg::SetAnimalKeyOfItem(combo, i, keys.at(i));
    }
    // Adding the first item to an empty combo can select it. Index -1 undoes that, so the kept
    // text is not tied to an item until the user picks one.
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

// The animal that a pick list chose, read from the animal register.
struct TIdAnimal {
    // Stays false when the query fails or has no row; the other members are then just their
    // defaults.
    bool Found = false;
    QString IdFor, IdBes, IdOnr, IdFaar, IdBonr;
    int Sex = 0, AnimalType = 0;
    bool Meat = false;
};

// idAnimal reads these columns by position, so a change of their order or number has to be made
// there too. Callers append the condition that follows WHERE.
const QString kIdAnimalColumns =
    QStringLiteral("SELECT idfor, idbes, idonr, idfaar, idbonr, kdkoen, kddjurtyp, kdkottpr FROM yr_harst WHERE ");

TIdAnimal idAnimal(QSqlQuery query)
{
    TIdAnimal a;
    // Takes the first row only; where several animals can match, the caller's ORDER BY decides
    // which one that is.
    if (!query.isActive() || !query.next()) return a;
    a.Found = true;
    a.IdFor = query.value(0).toString();
    a.IdBes = idNumberText(query.value(1));
    a.IdOnr = idNumberText(query.value(2));
    a.IdFaar = idNumberText(query.value(3));
    a.IdBonr = idNumberText(query.value(4));
    a.Sex = query.value(5).toInt();
    a.AnimalType = query.value(6).toInt();
    a.Meat = query.value(7).toBool();
    return a;
}

// The condition on KDAKTIV of the temporary-move lists: temporarily out takes animals
// in the herd or out, a return from temporarily out only those out.
QString tuActiveCondition(int category)
{
    // The text starts with AND, so it has to be appended to an existing WHERE condition and before
    // any ORDER BY.
    if (category == jcTu) return QStringLiteral(" AND kdaktiv IN ('A', 'T')");
    if (category == jcRet) return QStringLiteral(" AND kdaktiv = 'T'");
    return QString();
}

// The check digit of a picked animal: only a Swedish identity has one.
QString idCheckDigit(const QString &idFor, const QString &herd, const QString &earNo)
{
    if (idFor != QLatin1String("SE")) return QString();
    // A herd or ear number from which no digit can be computed gives an empty text instead of an
    // exception in the middle of a change handler.
    try {
        return QString::number(SeIdCheckDigitText(herd, earNo));
    } catch (...) {
        return QString();
    }
}

// Sets the meat or dairy choice and the parts of the record that both ways of finding an animal
// share. Barn number and check digit are left to the callers.
void idShowAnimal(TRegistreringDlg &dlg, const TIdAnimal &a)
{
    (a.Meat ? dlg.rbnKott : dlg.rbnMjolk)->setChecked(true);
    TFlintaObject &r = dlg.Data().Animal2;
    r.IdFaar = a.IdFaar;
    r.Sex = a.Sex;
    r.AnimalType = a.AnimalType;
}

// The duplicate count of a chosen ear number: IdOnrCount and the warning in the status line.
void idDuplicateCount(TRegistreringDlg &dlg, QComboBox *earCombo, QComboBox *sexCombo)
{
    // Counts the animals of each sex with this ear number, whatever their herd, leaving out those
    // with status U. SQLite evaluates kdkoen = 1 as 1 or 0, so SUM counts the matches, and
    // COALESCE turns the null sum of an empty result into 0.
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT COALESCE(SUM(kdkoen = 1), 0), COALESCE(SUM(kdkoen = 2), 0) FROM yr_harst "
                                             "WHERE COALESCE(kdaktiv, '') <> 'U' AND idonr = ?"),
                              {RegIntOf(earCombo->currentText())});
    int males = 0, females = 0;
    if (query.next()) {
        males = query.value(0).toInt();
        females = query.value(1).toInt();
    }
    // Stored before the early return, so the count is also refreshed when there is nothing to warn
    // about. One male and two females give 3.
    dlg.State().IdOnrCount = males + females;
    const QString warning = IdOnrWarning(sexCombo->currentText(), males, females);
    if (warning.isEmpty()) return;
    QApplication::beep();
    dlg.MainForm().SetStatusText(warning, QColor(255, 255, 0), QColor(0, 0, 0));
}

void utgShowCauses(TRegistreringDlg &dlg)
{
    for (QComboBox *combo : {dlg.utg_kdutg, dlg.utg_biorsak1, dlg.utg_biorsak2})
        if (QLabel *caption = dlg.CaptionOf(combo)) caption->show();
    dlg.utg_kdutg->setEnabled(true);
    // Without a cause there can be no sub-cause. With a cause chosen, the sub-causes stay as
    // utg_kdutgChange left them.
    if (dlg.utg_kdutg->currentIndex() < 0) {
        dlg.utg_biorsak1->setEnabled(false);
        dlg.utg_biorsak2->setEnabled(false);
    }
}

// The supplier of a return: the herd and note of the animal's latest move out.
void tuProposeSupplier(TRegistreringDlg &dlg)
{
    if (dlg.KatJIndex() != jcRet) return;
    // tuShow empties the birth year when it finds no animal, so a blank year here means there is
    // no animal to propose a supplier for.
    if (TrimSpaces(dlg.tu_idfaar->text()).isEmpty()) {
        dlg.idbesml->setEditText(QString());
        dlg.namnml->clear();
        dlg.motll->clear();
        return;
    }
    // Matches the full identity as shown in the fields. Among moves on the same day, the highest
    // idnrhand counts as the latest.
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT idbesml, bemottlev FROM yr_journal WHERE idfor = ? AND idbes = ? "
                                             "AND idonr = ? AND idfaar = ? AND kdkoen = ? AND idnrvisa <> 0 "
                                             "AND kdkatj = 'T-U' ORDER BY dahand DESC, idnrhand DESC LIMIT 1"),
                              {dlg.tu_for->text(), NumberTextOf(dlg.tu_bes->text()).toLongLong(),
                               NumberTextOf(dlg.tu_idonr->currentText()).toInt(),
                               NumberTextOf(dlg.tu_idfaar->text()).toInt(), idSexOf(dlg.cboTuKoen)});
    if (!query.next()) return;
    dlg.idbesml->setEditText(idNumberText(query.value(0)));
    dlg.motll->setPlainText(query.value(1).toString());
}

// Enter and leave of the identity controls.
class TIdentityEvents : public QObject {
public:
    // The dialog is the parent and deletes the filter, so the reference kept here does not outlive
    // it.
    explicit TIdentityEvents(TRegistreringDlg &dlg) : QObject(&dlg), m_dlg(dlg) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        TRegistreringDlg &d = m_dlg;
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        // A drop-down list, a message box or another window taking the focus for a while
        // neither enters nor leaves a control: a question asked on leaving would else be
        // asked again while it is shown.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        if (event->type() == QEvent::FocusOut) {
            if (watched == d.ink_for) ink_forExit(d);
            else if (watched == d.ink_bes) ink_besExit(d);
            else if (watched == d.ink_idonr) ink_idonrExit(d);
            else if (watched == d.ink_bnrgen) ink_bnrgenExit(d);
        }
        // False lets the control handle the event as usual; the filter only adds work to a focus
        // change and swallows nothing.
        return false;
    }

private:
    TRegistreringDlg &m_dlg;
};

} // namespace

// Builds the warning text, or an empty one if there is nothing to warn about. With "Hondjur", 1
// male and 2 females it returns "2 hondjur och 1 handjur med samma individnr."
QString IdOnrWarning(const QString &sexText, int males, int females)
{
    int same = 0, other = 0;
    QString sameWord, otherWord;
    if (sexText == QLatin1String("Handjur")) {
        same = males, other = females;
        sameWord = QStringLiteral(" handjur"), otherWord = QStringLiteral(" hondjur");
    } else if (sexText == QLatin1String("Hondjur")) {
        same = females, other = males;
        sameWord = QStringLiteral(" hondjur"), otherWord = QStringLiteral(" handjur");
    } else {
        return QString();
    }
    QString text;
    // The chosen animal is itself among the counted ones of its sex, so only a count above 1 is a
    // duplicate. Of the other sex, a single animal is already one.
    if (same > 1) text = QString::number(same) + sameWord;
    if (other > 0) text += (text.isEmpty() ? QString() : QStringLiteral(" och ")) + QString::number(other) + otherWord;
    if (!text.isEmpty()) text += QStringLiteral(" med samma individnr.");
    return text;
}

// Connects each control in up to three ways: FillOnEntry refills a list when it is entered, the
// change signals look the animal up, and the event filter handles leaving the purchase fields. The
// dialog is the context of the connections, so they end with it.
void InstallIdentityHandlers(TRegistreringDlg &dlg)
{
    auto *events = new TIdentityEvents(dlg);
    for (QWidget *w : {static_cast<QWidget *>(dlg.utg_idbonr), static_cast<QWidget *>(dlg.utg_idonr),
                       static_cast<QWidget *>(dlg.utg_kdutg), static_cast<QWidget *>(dlg.utg_biorsak1),
                       static_cast<QWidget *>(dlg.utg_biorsak2), static_cast<QWidget *>(dlg.tu_idbonr),
                       static_cast<QWidget *>(dlg.tu_idonr), static_cast<QWidget *>(dlg.cboRtiSeId),
                       static_cast<QWidget *>(dlg.ink_for), static_cast<QWidget *>(dlg.ink_bes),
                       static_cast<QWidget *>(dlg.ink_idonr), static_cast<QWidget *>(dlg.ink_bnrgen)})
        w->installEventFilter(events);
    TRegistreringDlg *d = &dlg;
    FillOnEntry(dlg.utg_idbonr, [d] { utg_idbonrEnter(*d); });
    FillOnEntry(dlg.utg_idonr, [d] { utg_idonrEnter(*d); });
    FillOnEntry(dlg.utg_kdutg, [d] { utg_kdutgEnter(*d); });
    // combo is captured by value, since both sub-cause combos share one handler that must know
    // which of them was entered.
    for (QComboBox *combo : {dlg.utg_biorsak1, dlg.utg_biorsak2})
        FillOnEntry(combo, [d, combo] { utg_biorsakEnter(*d, combo); });
    FillOnEntry(dlg.tu_idbonr, [d] { tu_idbonrEnter(*d); });
    FillOnEntry(dlg.tu_idonr, [d] { tu_idonrEnter(*d); });
    FillOnEntry(dlg.cboRtiSeId, [d] { cboRtiSeIdEnter(*d); });
    // The text signal also fires while the user types, so a number can be found without being
    // picked from the list.
    QObject::connect(dlg.utg_idbonr, &QComboBox::currentTextChanged, &dlg, [d] { utg_idbonrChange(*d); });
    QObject::connect(dlg.utg_idonr, &QComboBox::currentTextChanged, &dlg, [d] { utg_idonrChange(*d); });
    QObject::connect(dlg.utg_kdutg, &QComboBox::currentIndexChanged, &dlg, [d] { utg_kdutgChange(*d); });
    QObject::connect(dlg.tu_idbonr, &QComboBox::currentTextChanged, &dlg, [d] { tu_idbonrChange(*d); });
    QObject::connect(dlg.tu_idonr, &QComboBox::currentTextChanged, &dlg, [d] { tu_idonrChange(*d); });
    QObject::connect(dlg.cboRtiSeId, &QComboBox::currentTextChanged, &dlg, [d] { cboRtiSeIdChange(*d); });
    QObject::connect(dlg.cboInkKoen, &QComboBox::currentIndexChanged, &dlg, [d] { cboInkKoenChange(*d); });
    // activated is sent for the user's own choice only, so setting the sex from code does not
    // reset the fields.
    QObject::connect(dlg.cboUtgKoen, &QComboBox::activated, &dlg, [d] { d->cboUtgIndGrpClick(d->cboUtgKoen); });
    QObject::connect(dlg.cboTuKoen, &QComboBox::activated, &dlg, [d] { d->cboTuIndGrpClick(d->cboTuKoen); });
}

// ---- Departure ------------------------------------------------------------------------------

void utg_idbonrEnter(TRegistreringDlg &dlg)
{
    // Lists animals of the chosen sex whose status is not U and that have at least one journal
    // row. COALESCE keeps animals with a null status, which a plain comparison would drop. Without
    // a chosen sex the code is 0 and the list is empty.
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT h.idbonr FROM yr_harst h WHERE h.kdkoen = ? AND COALESCE(h.kdaktiv, '') <> 'U' "
                                             "AND EXISTS (SELECT 1 FROM yr_journal j WHERE j.idfor = h.idfor AND j.idbes = h.idbes "
                                             "AND j.idonr = h.idonr AND j.kdkoen = h.kdkoen AND j.idfaar = h.idfaar) "
                                             "ORDER BY h.idbonr, h.kdkoen"),
                              {idSexOf(dlg.cboUtgKoen)});
    QStringList numbers;
    while (query.next()) numbers << idNumberText(query.value(0));
    idFillCombo(dlg.utg_idbonr, numbers);
}

void utg_idbonrChange(TRegistreringDlg &dlg)
{
    // While the ear number has the focus, that field is the one searched by, and its handler fills
    // this one. A second lookup from here would overwrite what the user is entering.
    if (dlg.utg_idonr->hasFocus()) return;
    TFlintaObject &r = dlg.Data().Animal2;
    r.IdBonr = dlg.utg_idbonr->currentText();
    // If several animals share the barn number, LIMIT 1 takes one of them.
    const TIdAnimal a = idAnimal(idQuery(dlg, kIdAnimalColumns + QStringLiteral("kdkoen = ? AND COALESCE(kdaktiv, '') <> 'U' "
                                                                              "AND idbonr = ? ORDER BY idbonr, kdkoen LIMIT 1"),
                                         {idSexOf(dlg.cboUtgKoen), RegIntOf(r.IdBonr)}));
    // The blank test keeps an emptied field from showing an animal, whatever number RegIntOf makes
    // of a blank text.
    if (a.Found && !TrimSpaces(r.IdBonr).isEmpty()) {
        idShowAnimal(dlg, a);
        dlg.utg_for->setText(a.IdFor);
        dlg.utg_bes->setText(a.IdBes);
        // Set with signals blocked; otherwise utg_idonrChange could run and clear the fields being
        // filled here.
        idSetComboText(dlg.utg_idonr, a.IdOnr);
        dlg.utg_idfaar->setText(a.IdFaar);
        r.CheckDigitText = idCheckDigit(a.IdFor, a.IdBes, a.IdOnr);
        dlg.utg_idkontsiff->setText(r.CheckDigitText);
    } else {
        // No animal found: the old identity must not stay next to the new barn number.
        for (QLineEdit *e : {dlg.utg_for, dlg.utg_bes, dlg.utg_idfaar, dlg.utg_idkontsiff}) e->clear();
        idSetComboText(dlg.utg_idonr, QString());
    }
    // The cause can be chosen as soon as something is entered, whether or not an animal was found.
    if (!dlg.utg_idbonr->currentText().isEmpty()) utgShowCauses(dlg);
}

void utg_idonrEnter(TRegistreringDlg &dlg)
{
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT idfor, idbes, idonr, idfaar, kdkoen FROM yr_harst WHERE kdkoen = ? "
                                             "AND COALESCE(kdaktiv, '') <> 'U' ORDER BY idonr, idfor, idbes, kdkoen, idfaar"),
                              {idSexOf(dlg.cboUtgKoen)});
    QStringList texts, keys;
    while (query.next()) {
        const QString idFor = query.value(0).toString();
        texts << idNumberText(query.value(2));
        // The list shows just the ear number, which several animals can share, so each item
        // carries the full identity as a key. The key is numeric: SE is stored as 0, and another
        // idfor by its number.
        keys << FormatFodId(idFor == QLatin1String("SE") ? 0 : idFor.toInt(), query.value(1).toInt(), query.value(2).toInt(),
                            query.value(3).toInt(), query.value(4).toInt());
    }
    idFillCombo(dlg.utg_idonr, texts, keys);
}

namespace {
// The animal of the chosen item of an ear-number list: its key when the text is that item's.
TIdAnimal idAnimalOfEarCombo(TRegistreringDlg &dlg, QComboBox *combo, const QString &activeCondition)
{
    // The item's key counts only while the edit text is still that item's text. After the user has
    // typed something else the key is left empty, so the previously picked animal is not returned.
    const int index = combo->currentIndex();
    const QString key = index >= 0 && combo->itemText(index) == combo->currentText()
        ? TRegistreringDlg::AnimalKeyOfItem(combo, index)
        : QString();
    int idFor, idBes, idOnr, idFaar, sex;
    // A key that cannot be split into its five parts gives an animal with Found false.
    if (!ParseAnimalKey(key, idFor, idBes, idOnr, idFaar, sex)) return TIdAnimal();
    // Turns 0 back into SE, the reverse of what the list did when it built the key. The values
    // follow the SQL, with sex before birth year, while ParseAnimalKey delivers them the other way
    // round.
    return idAnimal(idQuery(dlg,
                            kIdAnimalColumns + QStringLiteral("idfor = ? AND idbes = ? AND idonr = ? AND kdkoen = ? AND idfaar = ?")
                                + activeCondition,
                            {idFor == 0 ? QStringLiteral("SE") : QString::number(idFor), idBes, idOnr, sex, idFaar}));
}
} // namespace

void utg_idonrChange(TRegistreringDlg &dlg)
{
    // The counterpart of the test in utg_idbonrChange: with the focus in the barn number, that
    // field leads and this one follows.
    if (dlg.utg_idbonr->hasFocus()) return;
    const TIdAnimal a = idAnimalOfEarCombo(dlg, dlg.utg_idonr, QString());
    TFlintaObject &r = dlg.Data().Animal2;
    if (a.Found) {
        // The status line is cleared before the count, so that an old warning goes away and a new
        // one stays.
        dlg.MainForm().ClearStatus();
        idDuplicateCount(dlg, dlg.utg_idonr, dlg.cboUtgKoen);
        idShowAnimal(dlg, a);
        dlg.utg_for->setText(a.IdFor);
        dlg.utg_bes->setText(a.IdBes);
        // Blocked signals keep utg_idbonrChange from searching again by barn number, which could
        // land on another animal with the same one.
        idSetComboText(dlg.utg_idbonr, a.IdBonr);
        dlg.utg_idfaar->setText(a.IdFaar);
        r.CheckDigitText = idCheckDigit(a.IdFor, a.IdBes, a.IdOnr);
        dlg.utg_idkontsiff->setText(r.CheckDigitText);
    } else {
        for (QLineEdit *e : {dlg.utg_for, dlg.utg_bes, dlg.utg_idfaar, dlg.utg_idkontsiff}) e->clear();
        idSetComboText(dlg.utg_idbonr, QString());
    }
    utgShowCauses(dlg);
}

void utg_kdutgEnter(TRegistreringDlg &dlg)
{
    // Refilling the list changes the index for a moment. Unblocked, that would run utg_kdutgChange
    // and empty the sub-causes and the recipient.
    const QSignalBlocker block(dlg.utg_kdutg);
    SetComboItemsKeepText(dlg.utg_kdutg, dlg.Data().UtgOrsak->OrsakActive);
}

void utg_biorsakEnter(TRegistreringDlg &dlg, QComboBox *combo)
{
    SetComboItemsKeepText(combo, dlg.Data().UtgOrsak->BiorsakActive);
}

void utg_kdutgChange(TRegistreringDlg &dlg)
{
    // The cause's rules are a departure's: emptied in another category, it leaves that
    // category's supplier or recipient as the category switch set it.
    if (dlg.KatJIndex() != jcUtg) return;
    // The combo index is used directly as index into the causes, so the list must be in the same
    // order as that table.
    const int index = dlg.utg_kdutg->currentIndex();
    const TUtgOrsak &causes = *dlg.Data().UtgOrsak;
    // Sub-causes are open for a group, and for a single animal unless it is a male, provided that
    // the cause asks for them.
    const bool subCauses = index >= 0 && causes.NeedsBiorsak(index)
        && (dlg.rbnGrupp->isChecked() || dlg.cboUtgKoen->currentText() != QLatin1String("Handjur"));
    for (QComboBox *combo : {dlg.utg_biorsak1, dlg.utg_biorsak2}) {
        // Emptied as well as disabled, so that a sub-cause of the former cause is not left behind
        // in a closed field.
        if (!subCauses) combo->setCurrentIndex(-1);
        combo->setEnabled(subCauses);
    }
    const bool recipient = index >= 0 && causes.NeedsRecipient(index);
    // A cause without a recipient also drops the one already entered, before the fields are closed
    // below.
    if (!recipient) {
        dlg.idbesml->setEditText(QString());
        dlg.namnml->clear();
    }
    dlg.idbesml->setEnabled(recipient);
    dlg.mlregGB1->setEnabled(recipient);
}

// ---- Temporary moves --------------------------------------------------------------------

void tu_idbonrEnter(TRegistreringDlg &dlg)
{
    // The category's own condition narrows the list further. An animal with a null status passes
    // the COALESCE test but not the test for A or T, so it is missing from the lists of jcTu and
    // jcRet.
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT idbonr FROM yr_harst WHERE kdkoen = ? AND COALESCE(kdaktiv, '') <> 'U'")
                                  + tuActiveCondition(dlg.KatJIndex()) + QStringLiteral(" ORDER BY idbonr, kdkoen"),
                              {idSexOf(dlg.cboTuKoen)});
    QStringList numbers;
    while (query.next()) numbers << idNumberText(query.value(0));
    idFillCombo(dlg.tu_idbonr, numbers);
}

void tu_idonrEnter(TRegistreringDlg &dlg)
{
    // Same ordering and keys as the departure's ear-number list, with the category's status
    // condition put in before ORDER BY.
    QSqlQuery query = idQuery(dlg,
                              QStringLiteral("SELECT idfor, idbes, idonr, idfaar, kdkoen FROM yr_harst WHERE kdkoen = ? "
                                             "AND COALESCE(kdaktiv, '') <> 'U'")
                                  + tuActiveCondition(dlg.KatJIndex())
                                  + QStringLiteral(" ORDER BY idonr, idfor, idbes, kdkoen, idfaar"),
                              {idSexOf(dlg.cboTuKoen)});
    QStringList texts, keys;
    while (query.next()) {
        const QString idFor = query.value(0).toString();
        texts << idNumberText(query.value(2));
        // The key tells apart animals that share an ear number; idAnimalOfEarCombo reads it back
        // when an item is picked.
        keys << FormatFodId(idFor == QLatin1String("SE") ? 0 : idFor.toInt(), query.value(1).toInt(), query.value(2).toInt(),
                            query.value(3).toInt(), query.value(4).toInt());
    }
    idFillCombo(dlg.tu_idonr, texts, keys);
}

namespace {
// Shows the animal found by either field. byBarnNo says which one was used, and just the other
// combo is written: after a search by barn number the ear number is filled in, and the barn number
// stays as typed.
void tuShow(TRegistreringDlg &dlg, const TIdAnimal &a, bool byBarnNo)
{
    TFlintaObject &r = dlg.Data().Animal2;
    if (a.Found) {
        idShowAnimal(dlg, a);
        dlg.tu_for->setText(a.IdFor);
        dlg.tu_bes->setText(a.IdBes);
        if (byBarnNo) idSetComboText(dlg.tu_idonr, a.IdOnr);
        else idSetComboText(dlg.tu_idbonr, a.IdBonr);
        dlg.tu_idfaar->setText(a.IdFaar);
        r.CheckDigitText = idCheckDigit(a.IdFor, a.IdBes, a.IdOnr);
        dlg.tu_idkontsiff->setText(r.CheckDigitText);
    } else {
        for (QLineEdit *e : {dlg.tu_for, dlg.tu_bes, dlg.tu_idfaar, dlg.tu_idkontsiff}) e->clear();
        idSetComboText(byBarnNo ? dlg.tu_idonr : dlg.tu_idbonr, QString());
    }
    // Runs last, because it reads the identity from the fields set or emptied above.
    tuProposeSupplier(dlg);
}
} // namespace

void tu_idbonrChange(TRegistreringDlg &dlg)
{
    if (dlg.tu_idonr->hasFocus()) return;
    TFlintaObject &r = dlg.Data().Animal2;
    r.IdBonr = dlg.tu_idbonr->currentText();
    TIdAnimal a;
    // A blank number is not searched for; the default animal then empties the fields in tuShow.
    if (!TrimSpaces(r.IdBonr).isEmpty())
        a = idAnimal(idQuery(dlg,
                             kIdAnimalColumns + QStringLiteral("kdkoen = ? AND COALESCE(kdaktiv, '') <> 'U'")
                                 + tuActiveCondition(dlg.KatJIndex())
                                 + QStringLiteral(" AND idbonr = ? ORDER BY idbonr, kdkoen LIMIT 1"),
                             {idSexOf(dlg.cboTuKoen), RegIntOf(r.IdBonr)}));
    tuShow(dlg, a, true);
}

void tu_idonrChange(TRegistreringDlg &dlg)
{
    if (dlg.tu_idbonr->hasFocus()) return;
    // No status condition is needed here: the keys come from a list that tu_idonrEnter has already
    // limited to the category.
    const TIdAnimal a = idAnimalOfEarCombo(dlg, dlg.tu_idonr, QString());
    if (a.Found) {
        // Cleared only when an animal is found, and before the count puts up a new warning.
        dlg.MainForm().ClearStatus();
        idDuplicateCount(dlg, dlg.tu_idonr, dlg.cboTuKoen);
    }
    tuShow(dlg, a, false);
}

void cboRtiSeIdEnter(TRegistreringDlg &dlg)
{
    QStringList texts;
    // In the other categories the list ends up empty, but the shown text is kept.
    if (dlg.KatJIndex() == jcRti) {
        // Only an animal whose latest shown row (by date) is its stay in can go back.
        QSqlQuery query = idQuery(
            dlg,
            QStringLiteral("SELECT j.idfor, j.idbes, j.idonr, j.idkontsiff FROM yr_journal j WHERE j.kdkoen = ? "
                           "AND j.kdkatj = 'T-I' AND j.idnrvisa <> 0 AND j.idnrhand = (SELECT k.idnrhand FROM yr_journal k "
                           "WHERE k.idfor = j.idfor AND k.idbes = j.idbes AND k.idonr = j.idonr AND k.kdkoen = j.kdkoen "
                           "AND k.idnrvisa <> 0 ORDER BY k.dahand DESC, k.idnrhand DESC LIMIT 1) "
                           "ORDER BY j.idonr, j.idfor, j.idbes, j.kdkoen, j.idfaar"),
            {idSexOf(dlg.cboTuKoen)});
        while (query.next()) {
            // Builds the text that ParseSeIdText takes apart in cboRtiSeIdChange. Herd 12345, ear
            // number 12 and check digit 3 under SE give SE-012345-0012-3; a null check digit
            // leaves out the last part.
            QString text = PadLeftZeros(query.value(0).toString(), 2) + u'-' + PadLeftZeros(idNumberText(query.value(1)), 6)
                + u'-' + PadLeftZeros(idNumberText(query.value(2)), 4);
            if (!query.value(3).isNull()) text += u'-' + idNumberText(query.value(3));
            texts << text;
        }
    }
    // Without the blocker, clear() would empty the text and cboRtiSeIdChange would wipe the fields
    // just by entering the list.
    const QSignalBlocker block(dlg.cboRtiSeId);
    const QString shown = dlg.cboRtiSeId->currentText();
    dlg.cboRtiSeId->clear();
    dlg.cboRtiSeId->addItems(texts);
    // Selects the shown identity again if it is still in the list; otherwise indexOf gives -1 and
    // only the text is put back.
    dlg.cboRtiSeId->setCurrentIndex(texts.indexOf(shown));
    dlg.cboRtiSeId->setEditText(shown);
}

void cboRtiSeIdChange(TRegistreringDlg &dlg)
{
    if (dlg.KatJIndex() != jcRti) return;
    TFlintaObject &r = dlg.Data().Animal2;
    // -1 marks a part that the text does not give. The check below requires the first three parts
    // but not the check digit, so an identity without its digit is still looked up.
    int association = -1, herdNo = -1, number = -1, digit = -1;
    bool found = false;
    if (ParseSeIdText(dlg.cboRtiSeId->currentText(), association, herdNo, number, digit) && association >= 0 && herdNo >= 0
        && number >= 0) {
        // Takes the latest stay in, by date and then by idnrhand, and proposes its herd and note
        // for the move back.
        QSqlQuery query = idQuery(dlg,
                                  QStringLiteral("SELECT idfor, idbes, idonr, kdkoen, idfaar, idbesml, bemottlev FROM yr_journal "
                                                 "WHERE idfor = ? AND idbes = ? AND idonr = ? AND idnrvisa <> 0 AND kdkatj = 'T-I' "
                                                 "ORDER BY dahand DESC, idnrhand DESC LIMIT 1"),
                                  {association == 0 ? QStringLiteral("SE") : QString::number(association), herdNo, number});
        if (query.next()) {
            found = true;
            dlg.tu_for->setText(query.value(0).toString());
            dlg.tu_bes->setText(idNumberText(query.value(1)));
            dlg.edtRtiIdOnr->setText(idNumberText(query.value(2)));
            r.Sex = query.value(3).toInt();
            // Computed from the fields filled just above, so it has to come after them.
            r.CheckDigitText = idCheckDigit(dlg.tu_for->text(), dlg.tu_bes->text(), dlg.edtRtiIdOnr->text());
            dlg.tu_idkontsiff->setText(r.CheckDigitText);
            r.IdFaar = idNumberText(query.value(4));
            dlg.tu_idfaar->setText(r.IdFaar);
            dlg.idbesml->setEditText(idNumberText(query.value(5)));
            dlg.motll->setPlainText(query.value(6).toString());
        }
    }
    // Covers both a text that is not a complete identity and an identity without a stay in. While
    // the user is typing, the fields therefore stay empty until the identity is complete and
    // known.
    if (!found) {
        for (QLineEdit *e : {dlg.tu_for, dlg.tu_bes, dlg.edtRtiIdOnr, dlg.tu_idfaar, dlg.tu_idkontsiff, dlg.namnml}) e->clear();
        dlg.idbesml->setEditText(QString());
        dlg.motll->clear();
    }
}

// ---- Purchase -----------------------------------------------------------------------------

void cboInkKoenChange(TRegistreringDlg &dlg)
{
    // jcTi leaves the calvings field as it is.
    if (dlg.KatJIndex() == jcTi) return;
    const bool cow = dlg.cboInkKoen->currentText() == QLatin1String("Ko");
    dlg.ink_kalvningar->setVisible(cow);
    if (QLabel *caption = dlg.CaptionOf(dlg.ink_kalvningar)) caption->setVisible(cow);
}

namespace {
void inkCheckDigit(TRegistreringDlg &dlg)
{
    const QString herd = dlg.ink_bes->text(), earNo = dlg.ink_idonr->text();
    // Stays empty unless the identity is SE and both numbers are filled in, so an old digit is
    // removed as soon as one part no longer fits.
    QString digit;
    if (dlg.ink_for->currentText() == QLatin1String("SE") && !IsBlank(herd) && !IsBlank(earNo)) {
        try {
            digit = SeIdentityCheckDigit(TrimSpaces(herd), TrimSpaces(earNo));
        } catch (...) {
            digit.clear();
        }
    }
    dlg.ink_idkontsiff->setText(digit);
}
} // namespace

void ink_forExit(TRegistreringDlg &dlg)
{
    // The question comes first, because a yes changes the text to SE, and the check digit depends
    // on that.
    SE_Fraga(dlg, dlg.ink_for);
    inkCheckDigit(dlg);
}

void ink_besExit(TRegistreringDlg &dlg) { inkCheckDigit(dlg); }

void ink_idonrExit(TRegistreringDlg &dlg)
{
    inkCheckDigit(dlg);
    // With the box checked, the barn number follows the ear number and replaces what was in the
    // field.
    if (dlg.ink_bnrgen->isChecked()) dlg.ink_idbonr->setText(dlg.ink_idonr->text());
}

// Checked, the barn number is opened and proposed from the ear number, and can then be edited.
// Unchecked, it is emptied and closed.
void ink_bnrgenExit(TRegistreringDlg &dlg)
{
    if (dlg.ink_bnrgen->isChecked()) {
        dlg.ink_idbonr->setEnabled(true);
        dlg.ink_idbonr->setText(dlg.ink_idonr->text());
    } else {
        dlg.ink_idbonr->clear();
        dlg.ink_idbonr->setEnabled(false);
    }
}

void SE_Fraga(TRegistreringDlg &dlg, QComboBox *combo)
{
    // Only a number other than 0 raises the question. SE and a blank text do not parse, so leaving
    // the combo with them asks nothing.
    int association = 0;
    if (!TryParseInt(TrimSpaces(combo->currentText()), association) || association == 0) return;
    // Leaving the combo while the question is shown does not ask again.
    static bool asking = false;
    if (asking) return;
    asking = true;
    // The box runs its own event loop, and the combo can lose the focus again meanwhile; the flag
    // has to be set before it and reset after it.
    const int answer = ShowMessageBox(QStringLiteral("Har individen SE-nummer?"), mtConfirmation, mbYes | mbNo);
    asking = false;
    if (answer == mrYes) {
        combo->setEditText(QStringLiteral("SE"));
        // Focus goes back to the combo so that the user sees the changed value; a hidden or
        // disabled combo could not take it.
        if (combo->isVisibleTo(&dlg) && combo->isEnabled()) combo->setFocus();
        return;
    }
    // Looks for the next control that Tab would reach: visible, enabled and inside this dialog.
    // The focus chain is a ring, so coming back to the combo means there is none, and the focus is
    // then left alone.
    QWidget *next = combo->nextInFocusChain();
    while (next && next != combo
           && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(&dlg) || !next->isEnabled()
               || !dlg.isAncestorOf(next)))
        next = next->nextInFocusChain();
    if (next && next != combo) dlg.FocusFirstEmpty(next);
}

// Compares the entered check digit with the computed one, and on a mismatch marks the caption that
// captionName selects. Label7 is the purchase, Label22 the dam's identity, and another name falls
// to the caption of fod_kdkont.
bool kontsiffkoll(TRegistreringDlg &dlg, const QString &herd, const QString &earNo, const QString &captionName,
                  const QString &checkDigit)
{
    QString computed;
    try {
        computed = SeIdentityCheckDigit(TrimSpaces(herd), TrimSpaces(earNo));
    } catch (...) {
        computed.clear();
    }
    // An identity without a computable digit fails, even if the entered digit is empty too.
    if (!computed.isEmpty() && computed == checkDigit) return true;
    const QString animal = QStringLiteral("Var god kontrollera djurets identitet \rFel kontrollsiffra ");
    if (captionName == QLatin1String("Label7"))
        dlg.MainForm().MarkError(dlg.CaptionOf(dlg.ink_idkontsiff), nullptr, animal);
    else if (captionName == QLatin1String("Label22"))
        dlg.MainForm().MarkError(dlg.CaptionOf(dlg.moder_idonr), nullptr,
                                 QStringLiteral("Var god kontrollera moders identitet \rFel kontrollsiffra "));
    else
        dlg.MainForm().MarkError(dlg.CaptionOf(dlg.fod_kdkont), nullptr, animal);
    return false;
}

// ---- Single animal or group ---------------------------------------------------------------

void TRegistreringDlg::cboUtgIndGrpClick(QObject *sender)
{
    // The sender tells why the fields are reset. Coming from rgpKatJ, the category was switched
    // and the sex goes back to Hondjur; otherwise the chosen sex is kept.
    const bool fromCategory = sender == rgpKatJ;
    if (fromCategory) idSetComboText(cboUtgKoen, QStringLiteral("Hondjur"));
    idSetComboText(utg_idbonr, QString());
    idSetComboText(utg_idonr, QString());
    for (QLineEdit *e : {utg_for, utg_bes, utg_idfaar, utg_idkontsiff}) e->clear();
    // Index -1 is no cause and 0 the first in the list; with either, the sub-causes are emptied
    // and closed.
    if (utg_kdutg->currentIndex() < 1) {
        for (QComboBox *combo : {utg_biorsak1, utg_biorsak2}) {
            combo->setCurrentIndex(-1);
            combo->setEnabled(false);
        }
    }
    // A new category or sex drops the cause, while a switch between single animal and group keeps
    // it. Signals are not blocked, so utg_kdutgChange runs if the cause changes and closes what
    // depended on it.
    if (fromCategory || sender == cboUtgKoen) utg_kdutg->setCurrentIndex(-1);
    // Emptying a combo with a chosen group sends index -1, and the handler from
    // InstallGroupHandlers then closes the grid and resets its caption.
    utg_grupp->clear();
    utg_grupp->setEditText(QString());
    const bool group = rbnGrupp->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(cboUtgKoen), static_cast<QWidget *>(utg_idbonr),
                       static_cast<QWidget *>(utg_for), static_cast<QWidget *>(utg_bes), static_cast<QWidget *>(utg_idonr),
                       static_cast<QWidget *>(utg_idfaar), static_cast<QWidget *>(utg_idkontsiff),
                       static_cast<QWidget *>(utg_kdutg), static_cast<QWidget *>(utg_biorsak1),
                       static_cast<QWidget *>(utg_biorsak2)}) {
        // The cause fields are hidden for a group too, until dbcGruppChange shows them for the
        // chosen one.
        w->setVisible(!group);
        if (QLabel *caption = CaptionOf(w)) caption->setVisible(!group);
    }
    pnlAddToGroup->setVisible(!group);
    utg_grupp->setVisible(group);
    if (QLabel *caption = CaptionOf(utg_grupp)) caption->setVisible(group);
    if (group) {
        // Filled before the count is read; a herd without groups leaves the combo visible but
        // disabled.
        fillGroupCombo(utg_grupp, false);
        utg_grupp->setEnabled(utg_grupp->count() > 0);
    }
    GroupBoxGrupp->setVisible(group);
}

void TRegistreringDlg::cboTuIndGrpClick(QObject *sender)
{
    if (sender == rgpKatJ) idSetComboText(cboTuKoen, QStringLiteral("Hondjur"));
    for (QComboBox *combo : {tu_idbonr, tu_idonr, cboRtiSeId}) idSetComboText(combo, QString());
    for (QLineEdit *e : {tu_for, tu_bes, edtRtiIdOnr, tu_idfaar, tu_idkontsiff}) e->clear();
    tu_grupp->clear();
    tu_grupp->setEditText(QString());
    const int index = KatJIndex();
    // Of the categories on this page, only jcTu and jcRet take a group. In the others a checked
    // rbnGrupp has no effect here.
    const bool group = rbnGrupp->isChecked() && (index == jcTu || index == jcRet);
    const auto shown = [this](QWidget *w, bool on) {
        w->setVisible(on);
        if (QLabel *caption = CaptionOf(w)) caption->setVisible(on);
    };
    for (QWidget *w : {static_cast<QWidget *>(cboTuKoen), static_cast<QWidget *>(tu_for), static_cast<QWidget *>(tu_bes),
                       static_cast<QWidget *>(tu_idkontsiff)})
        shown(w, !group);
    // jcRti picks the animal by its full identity in cboRtiSeId, so that combo and edtRtiIdOnr
    // replace the separate ear-number, birth-year and barn-number fields.
    const bool rti = index == jcRti && !group;
    for (QWidget *w : {static_cast<QWidget *>(cboRtiSeId), static_cast<QWidget *>(edtRtiIdOnr)}) shown(w, rti);
    for (QWidget *w : {static_cast<QWidget *>(tu_idonr), static_cast<QWidget *>(tu_idfaar), static_cast<QWidget *>(tu_idbonr)})
        shown(w, !group && !rti);
    pnlAddToGroup->setVisible(!group && !rti);
    shown(tu_grupp, group);
    if (group) {
        fillGroupCombo(tu_grupp, false);
        // Read after the fill, so that the combo is open just when there is a group to choose.
        tu_grupp->setEnabled(tu_grupp->count() > 0);
    }
    GroupBoxGrupp->setVisible(group);
}

void TRegistreringDlg::cboInkIndGrpClick(QObject *sender)
{
    const int index = KatJIndex();
    // With the dialog itself as sender, just the visibility is worked out again and the entered
    // values stay.
    if (sender != this) {
        // When the sex combo is the sender, clearing it would undo the choice that led here.
        if (sender != cboInkKoen) cboInkKoen->setCurrentIndex(-1);
        ink_kalvningar->setText(QStringLiteral("0"));
        ink_for->setEditText(QStringLiteral("SE"));
        for (QLineEdit *e : {ink_bes, ink_idonr, ink_idkontsiff, ink_idbonr}) e->clear();
        ink_foddate->clear();
        ink_ejsve->setChecked(false);
        for (QComboBox *combo : {ink_rasd1, ink_rasd2}) idSetComboText(combo, QString());
        ink_grupp->clear();
        ink_grupp->setEditText(QString());
    }
    // Group mode holds for jcInk alone; in other categories the single-animal fields are shown
    // even with rbnGrupp checked.
    const bool group = rbnGrupp->isChecked() && index == jcInk;
    const auto shown = [this](QWidget *w, bool on) {
        w->setVisible(on);
        if (QLabel *caption = CaptionOf(w)) caption->setVisible(on);
    };
    for (QWidget *w : {static_cast<QWidget *>(cboInkKoen), static_cast<QWidget *>(ink_kalvningar),
                       static_cast<QWidget *>(ink_for), static_cast<QWidget *>(ink_bes), static_cast<QWidget *>(ink_idonr),
                       static_cast<QWidget *>(ink_idkontsiff), static_cast<QWidget *>(ink_rasd1),
                       static_cast<QWidget *>(ink_rasd2), static_cast<QWidget *>(ink_foddate),
                       static_cast<QWidget *>(ink_idbonr), static_cast<QWidget *>(ink_bnrgen),
                       static_cast<QWidget *>(ink_namn), static_cast<QWidget *>(ink_namnl),
                       static_cast<QWidget *>(ink_ejsve), static_cast<QWidget *>(ink_vikt)})
        shown(w, !group);
    pnlAddToGroup->setVisible(!group && index != jcTi);
    shown(ink_grupp, group);
    if (group) {
        // The group grid takes the place of both single-animal boxes.
        inkregGB2->hide();
        inkregGB3->hide();
        fillGroupCombo(ink_grupp, false);
        ink_grupp->setEnabled(ink_grupp->count() > 0);
        GroupBoxGrupp->show();
    } else {
        // In jcTi the two boxes keep whatever visibility they have.
        if (index != jcTi) {
            inkregGB2->show();
            inkregGB3->show();
        }
        GroupBoxGrupp->hide();
        // Has to come last: the loop above has shown the calvings field along with the others, and
        // this hides it again unless the chosen type is Ko.
        cboInkKoenChange(*this);
    }
}

} // namespace Ferbo
