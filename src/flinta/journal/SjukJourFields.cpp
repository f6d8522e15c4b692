// The entry window's code-list fields: the diagnosis code and text, the drug code and
// text with their list edits, the names, the treatment days and the culture, and the
// keys, wheel and focus changes that drive them.
#include "SjukJour.h"

#include "Dateedit.h"
#include "DbDef.h"
#include "Globals.h"
#include "RegDialog.h"
#include "SjukJourWidgets.h"
#include "TextRoutines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace Flinta {

// ---- Diagnosis -------------------------------------------------------------------------------

void TFSjukJourReg::setDiagCodeText(const QString &code)
{
    // The guard is saved and put back rather than simply lowered, so a caller that already holds
    // it still has it afterwards. While it is up, dlcDiagKodChange returns at once and cannot
    // rewrite the text the user is typing.
    const bool guard = m_guard;
    m_guard = true;
    // The old row is deselected first, so the field does not keep pointing at an earlier diagnosis
    // when the new code is empty or absent from the list.
    dlcDiagKod->setCurrentIndex(-1);
    dlcDiagKod->setEditText(code);
    m_guard = guard;
}

// Makes the diagnosis text follow the code. The code must equal an active one exactly, including
// case; an empty, unknown or inactive code, or a failed read, leaves the text blank.
void TFSjukJourReg::dlcDiagKodChange()
{
    if (m_guard)
        return;
    const QString code = dlcDiagKod->currentText().trimmed();
    QString text;
    bool found = false;
    try {
        for (const TDiagnosis &diagnosis : ActiveDiagnoses(m_db.CommonConnection(), false)) {
            if (!code.isEmpty() && diagnosis.Code == code) {
                text = diagnosis.Text;
                found = true;
                break;
            }
        }
    } catch (const std::exception &) {
    }
    // Both changes to the text field run under the guard, otherwise cboDiagTextChange would answer
    // them and set the code again, possibly to another diagnosis with the same text.
    m_guard = true;
    cboDiagText->setCurrentIndex(found ? cboDiagText->findText(text) : -1);
    cboDiagText->setEditText(text);
    m_guard = false;
}

// The reverse direction: finds the typed text in the list without regard to case and takes the
// code from the row of m_diagModel that carries the same id. A text that matches no item empties
// the code.
void TFSjukJourReg::cboDiagTextChange()
{
    if (m_guard)
        return;
    const int item = cboDiagText->findText(cboDiagText->currentText().trimmed(), Qt::MatchFixedString);
    QString code;
    if (item >= 0 && !cboDiagText->currentText().trimmed().isEmpty()) {
        // The two lists are matched by id rather than by row number, so they may be sorted
        // differently.
        const QVariant id = cboDiagText->itemData(item);
        for (int row = 0; row < m_diagModel->rowCount(); ++row)
            if (m_diagModel->item(row, 0)->data(Qt::UserRole) == id)
                code = m_diagModel->item(row, 0)->text();
    }
    setDiagCodeText(code);
}

// With a code present the text must be one from the list: it takes the list's spelling, or becomes
// empty if unknown. Without a code the text is left as typed, which allows a diagnosis in free
// words.
void TFSjukJourReg::cboDiagTextExit()
{
    if (dlcDiagKod->currentText().trimmed().isEmpty())
        return;
    QStringList items;
    for (int i = 0; i < cboDiagText->count(); ++i)
        items << cboDiagText->itemText(i);
    const QString snapped = SnapToListItem(items, cboDiagText->currentText());
    if (snapped != cboDiagText->currentText())
        cboDiagText->setEditText(snapped);
}

void TFSjukJourReg::positionDiagDropDown()
{
    // The list opens on the typed code's entry.
    const QList<QStandardItem *> found =
        m_diagModel->findItems(dlcDiagKod->currentText().trimmed(), Qt::MatchExactly, 0);
    if (found.isEmpty())
        return;
    // Selecting the row also sets the edit text, so the guard keeps this from counting as a change
    // of code.
    const bool guard = m_guard;
    m_guard = true;
    dlcDiagKod->setCurrentIndex(found.first()->row());
    m_guard = guard;
}

// Moves the code one row up or down in the list and stops at the ends: with 5 rows, a step of 1
// from row 4 gives clamp(5, 0, 4), which is 4 again. An empty or unknown code goes to row 0 in
// either direction.
void TFSjukJourReg::StepDiagCode(int direction)
{
    const int rows = m_diagModel->rowCount();
    // Besides having nothing to show, an empty list would give std::clamp an upper bound of -1,
    // below its lower bound.
    if (rows == 0)
        return;
    const QString code = dlcDiagKod->currentText().trimmed();
    int at = -1;
    for (int row = 0; row < rows && at < 0; ++row)
        if (m_diagModel->item(row, 0)->text() == code)
            at = row;
    const int next = code.isEmpty() || at < 0 ? 0 : std::clamp(at + direction, 0, rows - 1);
    // The guard is not raised here, unlike in positionDiagDropDown, because a step is a real
    // change of code and the diagnosis text has to follow it.
    dlcDiagKod->setEditText(m_diagModel->item(next, 0)->text());
    dlcDiagKod->lineEdit()->selectAll();
}

// ---- Drugs ------------------------------------------------------------------------------------

void TFSjukJourReg::refillFromCommon(QComboBox *combo, QStringList (*read)(const QSqlDatabase &common))
{
    // A failed read leaves this list empty, and the combo is then refilled with no items instead
    // of stopping the user's work.
    QStringList items;
    try {
        items = read(m_db.CommonConnection());
    } catch (const std::exception &) {
    }
    // Refilling can alter the edit text for a moment; the guard keeps the drug code and text from
    // reacting to each other meanwhile. It is lowered unconditionally afterwards, so a caller must
    // not count on still holding it.
    m_guard = true;
    RefillKeepingText(combo, items);
    m_guard = false;
}

void TFSjukJourReg::fillDrugCodes() { refillFromCommon(cboLakKod, DrugCodes); }

void TFSjukJourReg::fillDrugTexts() { refillFromCommon(cboLakText, DrugTexts); }

// The code decides the text, even while chkNyKod is ticked. Changing the code to an unknown one
// therefore empties the text, so for a new drug the code is entered before its text.
void TFSjukJourReg::cboLakKodChange()
{
    if (m_guard)
        return;
    QString text;
    try {
        text = DrugTextOf(m_db.CommonConnection(), cboLakKod->currentText().trimmed());
    } catch (const std::exception &) {
    }
    m_guard = true;
    cboLakText->setEditText(text);
    m_guard = false;
}

void TFSjukJourReg::cboLakTextChange()
{
    // While a new code is being entered the lookup is skipped, since it would replace the typed
    // code with that of an existing drug, or with nothing.
    if (m_guard || chkNyKod->isChecked())
        return;
    QString code;
    try {
        code = DrugCodeOfText(m_db.CommonConnection(), cboLakText->currentText().trimmed());
    } catch (const std::exception &) {
    }
    m_guard = true;
    cboLakKod->setEditText(code);
    m_guard = false;
}

void TFSjukJourReg::cboLakTextExit()
{
    // A new drug's text is not in the list yet, and snapping would empty it.
    if (chkNyKod->isChecked())
        return;
    QStringList texts;
    try {
        texts = DrugTexts(m_db.CommonConnection());
    } catch (const std::exception &) {
    }
    const QString snapped = SnapToListItem(texts, cboLakText->currentText());
    if (snapped != cboLakText->currentText())
        cboLakText->setEditText(snapped);
}

void TFSjukJourReg::LakComboExit() { updateDeleteLakKod(); }

void TFSjukJourReg::updateDeleteLakKod()
{
    bool exists = false;
    try {
        exists = DrugCodeExists(m_db.CommonConnection(), cboLakKod->currentText().trimmed());
    } catch (const std::exception &) {
    }
    // The condition is that chkNyKod is enabled, not that it is ticked. A failed lookup counts as
    // an unknown code and disables the button.
    sbnDeleteLakKod->setEnabled(exists && chkNyKod->isEnabled());
}

void TFSjukJourReg::chkNyKodClick()
{
    const bool complete = !chkNyKod->isChecked();
    journalCompletion(cboLakKod, complete);
    journalCompletion(cboLakText, complete);
}

// The result tells eventFilter whether the Delete key is used up. It is true as soon as the code
// exists in the list, even if the user answers no; false lets the key edit the text as usual.
bool TFSjukJourReg::TaBortLakKodClick()
{
    const QString code = cboLakKod->currentText().trimmed();
    const QSqlDatabase common = m_db.CommonConnection();
    if (code.isEmpty() || !DrugCodeExists(common, code))
        return false;
    if (ShowMessageBox(QStringLiteral("Ska koden tas bort från listan?"), mtConfirmation, mbYesNo) == mrYes &&
        TaBortLakKod(common, code)) {
        clearJournalCombo(cboLakKod); // the plain text follows and empties
        // A drug row holds both code and text, so both lists are read again.
        fillDrugCodes();
        fillDrugTexts();
    }
    updateDeleteLakKod();
    return true;
}

// Works like TaBortLakKodClick but looks the drug up by its text, which is passed untrimmed;
// trimming serves only to detect an empty field.
bool TFSjukJourReg::TaBortLakTextClick()
{
    const QString text = cboLakText->currentText();
    const QSqlDatabase common = m_db.CommonConnection();
    if (text.trimmed().isEmpty() || !DrugTextExists(common, text))
        return false;
    if (ShowMessageBox(QStringLiteral("Ska koden tas bort från listan?"), mtConfirmation, mbYesNo) == mrYes &&
        TaBortLakText(common, text)) {
        clearJournalCombo(cboLakText);
        // Called directly so that the code is looked up again for the emptied text. With chkNyKod
        // ticked it returns at once and the code stays.
        cboLakTextChange();
        fillDrugTexts();
        fillDrugCodes();
    }
    updateDeleteLakKod();
    return true;
}

// Fits the createDrugCode step of CheckLsbFields: false means that the user cancelled. Answering
// no returns true, so the entry goes on with a code that is not added to the list.
bool TFSjukJourReg::SkapaLakKod()
{
    const QSqlDatabase common = m_db.CommonConnection();
    const QString code = cboLakKod->currentText().trimmed();
    if (code.isEmpty())
        return true;
    if (!DrugCodeExists(common, code)) {
        const int answer = ShowMessageBox(QStringLiteral("Ny läkemedelskod. Ska den läggas upp?"), mtConfirmation,
                                          mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            return false;
        if (answer == mrYes)
            InsertDrugCode(common, code, cboLakText->currentText().trimmed());
    }
    // The names are offered for known drug codes too, but not when the code is empty, because of
    // the early return above. If both fields hold the same new name and the first question is
    // answered yes, the second call finds it stored and does not ask.
    SkapaVetNamn(cboNamnVet->currentText());
    SkapaVetNamn(cboNamnBeh->currentText());
    return true;
}

// ---- Names ------------------------------------------------------------------------------------

void TFSjukJourReg::SkapaVetNamn(const QString &name)
{
    // The name is capitalised before the lookup, because the list keeps names in that form.
    const QString capitalised = CapitalizeWords(name.trimmed());
    if (capitalised.isEmpty())
        return;
    const QSqlDatabase common = m_db.CommonConnection();
    if (VetNameExists(common, capitalised))
        return;
    if (ShowMessageBox(QStringLiteral("Nytt namn \"%1\". Ska det läggas upp?").arg(capitalised), mtConfirmation,
                       mbYesNo) == mrYes)
        InsertVetName(common, capitalised);
}

void TFSjukJourReg::FillNameCombo(QComboBox *combo)
{
    QStringList names;
    try {
        // Reading the names can also write: VetNames corrects the capitals of stored names, so
        // merely entering a name field may update the common database.
        names = VetNames(m_db.CommonConnection());
    } catch (const std::exception &) {
    }
    RefillKeepingText(combo, names);
}

void TFSjukJourReg::NameComboExit(QComboBox *combo)
{
    const QString capitalised = CapitalizeWords(combo->currentText());
    if (capitalised != combo->currentText())
        combo->setEditText(capitalised);
}

bool TFSjukJourReg::TaBortVetNamnClick(QComboBox *combo)
{
    const QString typed = combo->currentText().trimmed();
    if (typed.isEmpty())
        return false;
    const QSqlDatabase common = m_db.CommonConnection();
    // The name is tried as typed first and then in capitalised form, so one typed in lower case is
    // still found.
    const QString name = VetNameExists(common, typed) ? typed : CapitalizeWords(typed);
    if (!VetNameExists(common, name))
        return false;
    if (ShowMessageBox(QStringLiteral("Ska namnet tas bort från listan?"), mtConfirmation, mbYesNo) == mrYes &&
        TaBortVetNamn(common, name)) {
        clearJournalCombo(combo);
        // Only this combo is refilled; the other name field reads its list again when it next gets
        // focus.
        FillNameCombo(combo);
    }
    return true;
}

// ---- Days and culture -------------------------------------------------------------------------

void TFSjukJourReg::edtBeDagarExit()
{
    const auto days = LsbTreatmentDays(journalDateText(daeDatum), edtBeDagar->text(), daeBehFirst->text(),
                                       daeBehLast->text());
    // There is a result only while both treatment days are empty, so dates already entered survive
    // a later change of the number of days.
    if (!days)
        return;
    daeBehFirst->SetDate(QDate::fromString(days->First, Qt::ISODate));
    daeBehLast->SetDate(QDate::fromString(days->Last, Qt::ISODate));
}

void TFSjukJourReg::cboBaktExit()
{
    const QString snapped = SnapToListItem(LsbCultureTexts(), cboBakt->currentText());
    if (snapped != cboBakt->currentText()) {
        // The row is chosen before the text is set, so index and text agree; an unknown culture
        // ends as an empty field.
        cboBakt->setCurrentIndex(cboBakt->findText(snapped));
        cboBakt->setEditText(snapped);
    }
}

// ---- Events -----------------------------------------------------------------------------------

bool TFSjukJourReg::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == cboIdOnr || watched == cboIdBOnr)
            fillIdentityLists();
        else if (watched == cboLakKod)
            fillDrugCodes();
        else if (watched == cboLakText)
            fillDrugTexts();
        else if (watched == cboNamnVet || watched == cboNamnBeh)
            FillNameCombo(static_cast<QComboBox *>(watched));
        break;
    case QEvent::FocusOut:
        // Opening a drop-down also takes focus from the field. Without this test the exit handling
        // could change or empty the text before the user has chosen.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            break;
        if (watched == dlcDiagKod) {
            // A code the list does not hold is answered with a beep.
            const QString code = dlcDiagKod->currentText().trimmed();
            if (!code.isEmpty() && m_diagModel->findItems(code, Qt::MatchExactly, 0).isEmpty())
                QApplication::beep();
        } else if (watched == cboDiagText) {
            cboDiagTextExit();
        } else if (watched == cboLakText) {
            // The text is snapped first, since that may change the code on which the state of the
            // delete button depends.
            cboLakTextExit();
            LakComboExit();
        } else if (watched == cboLakKod) {
            LakComboExit();
        } else if (watched == cboNamnVet || watched == cboNamnBeh) {
            NameComboExit(static_cast<QComboBox *>(watched));
        } else if (watched == edtBeDagar) {
            edtBeDagarExit();
        } else if (watched == cboBakt) {
            cboBaktExit();
        }
        break;
    case QEvent::MouseButtonPress:
        // The filter sees the press before the combo does, so the row is already selected when the
        // list opens.
        if (watched == dlcDiagKod)
            positionDiagDropDown();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool opens = key == Qt::Key_F4 ||
                           (key == Qt::Key_Down && static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier);
        if (watched == dlcDiagKod && opens)
            positionDiagDropDown();
        const bool alt = static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier;
        // Arrows with Alt and arrows in an open list are left to the combo. Returning true keeps
        // it from taking a second step of its own.
        if (watched == dlcDiagKod && !alt && (key == Qt::Key_Up || key == Qt::Key_Down) &&
            !dlcDiagKod->view()->isVisible()) {
            StepDiagCode(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (watched == cboLakKod && TaBortLakKodClick())
                return true;
            if (watched == cboLakText && TaBortLakTextClick())
                return true;
            if ((watched == cboNamnVet || watched == cboNamnBeh) &&
                TaBortVetNamnClick(static_cast<QComboBox *>(watched)))
                return true;
        }
        break;
    }
    case QEvent::Wheel:
        // Over the window the wheel steps the focused diagnosis code: down is the previous.
        if (dlcDiagKod->hasFocus() && !dlcDiagKod->view()->isVisible()) {
            // The size of the movement does not matter: a delta of -240 moves one row back, just
            // like -120. Zero, as from sideways scrolling, steps nothing but is still consumed.
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                StepDiagCode(delta < 0 ? -1 : 1);
            return true;
        }
        break;
    default:
        break;
    }
    return TMainChildForm::eventFilter(watched, event);
}

} // namespace Flinta
