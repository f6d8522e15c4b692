/*
 * Carries out the failing of a registration test and the tests several category checks share. Each
 * failure colours its caption, shows its message through the main window and turns AllOK off.
 * AllOK doubles as memory: while it is still on, the failure at hand is the first of the press and
 * may take the focus. The event-date test rewrites its field as yyyy-mm-dd, which the comparison
 * with the latest journal row relies on, so it has to run first.
 */
#include "RegCheckRule.h"

#include "CodeListRoutines.h"
#include "Dateedit.h"
#include "ExtUtils.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "DbDef.h"
#include "JournalTables.h"
#include "RegDlg.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

namespace Ferbo {

namespace {

// Sets three roles because widgets draw their text with different ones: labels with WindowText,
// buttons with ButtonText, edits with Text.
void ruleColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

void ruleFocus(TRegistreringDlg &dlg, QWidget *field, bool select)
{
    // AllOK still on means no earlier test has failed, so callers must call this before they turn
    // it off.
    if (!dlg.State().AllOK || !field) return;
    if (!field->isVisibleTo(&dlg) || !field->isEnabled()) return;
    field->setFocus(Qt::OtherFocusReason);
    if (!select) return;
    // An editable combo box is no QLineEdit itself; its inner edit holds the text to select.
    if (auto *edit = qobject_cast<QLineEdit *>(field)) edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
}

} // namespace

void RegFail(TRegistreringDlg &dlg, QWidget *caption, QWidget *field, const QString &message, unsigned flags,
             QWidget *caption2)
{
    if ((flags & rfGroup) && dlg.rbnGrupp->isChecked()) ruleColour(dlg.rbnGrupp, QColor(255, 0, 0));
    dlg.MainForm().MarkError(caption, caption2, message);
    // Must stand before AllOK goes off, or not even the first failure would get the focus.
    ruleFocus(dlg, field, flags & rfSelect);
    dlg.State().AllOK = false;
}

void RegFailSupplier(TRegistreringDlg &dlg, const QString &message, bool select)
{
    ruleColour(dlg.mlregGB1, QColor(255, 0, 0));
    // Child widgets inherit the palette of the box, so without this the number would turn red
    // together with the title.
    ruleColour(dlg.idbesml, QColor(0, 0, 0));
    dlg.MainForm().MarkError(nullptr, nullptr, message);
    ruleFocus(dlg, dlg.idbesml, select);
    dlg.State().AllOK = false;
}

void RegShowBreed(QComboBox *combo, const QString &text)
{
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    combo->setCurrentIndex(index);
    // setCurrentIndex(-1) empties the edit of an editable box, so the text is put in afterwards.
    // The index stays -1; readers must use the text.
    if (index < 0 && combo->isEditable()) combo->setEditText(text);
}

bool RegBreedTests(TRegistreringDlg &dlg, std::initializer_list<TRegBreedBox> boxes, unsigned flags)
{
    const QSqlDatabase common = dlg.MainForm().Db().CommonConnection();
    bool known = true;
    for (const TRegBreedBox &box : boxes) {
        const QString typed = TrimSpaces(*box.Value);
        // An empty box passes here; whether a breed is required is not decided by this loop.
        if (typed.isEmpty()) continue;
        const QString listed = LookupRasEntry(common, typed);
        if (!listed.isEmpty()) {
            *box.Value = listed;
            if (box.Combo->currentText() != listed) RegShowBreed(box.Combo, listed);
            continue;
        }
        const QString message = box.Owner == TBreedOwner::Animal
            ? QStringLiteral("Ras måste anges för djuret eller för fader och moder")
            : box.Owner == TBreedOwner::Father ? QStringLiteral("Ange ras för fader eller för djuret")
                                               : QStringLiteral("Ange ras för moder eller för djuret");
        RegFail(dlg, dlg.CaptionOf(box.Combo), box.Combo, message, flags | rfSelect);
        // The loop goes on after a failure, so that two unknown breeds are both marked in one
        // press.
        known = false;
    }
    return known;
}

// A typed "0" and a text that is no number both give 0, so a caller cannot tell them apart.
int RegIntOf(const QString &text)
{
    int value = 0;
    return TryParseInt(TrimSpaces(text), value) ? value : 0;
}

bool RegEventDateTests(TRegistreringDlg &dlg, TDateEdit *date)
{
    QWidget *caption = dlg.CaptionOf(date);
    const QString text = TrimSpaces(date->text());
    if (text.isEmpty()) {
        RegFail(dlg, caption, date, QStringLiteral("Händelsedatum måste anges"), rfNone);
        return false;
    }
    // A text that stands for no date cannot be compared; it is as wrong as a date out of range.
    if (!IsDateText(text)) {
        RegFail(dlg, caption, date, QStringLiteral("Felaktigt händelsedatum"), rfSelect);
        return false;
    }
    const QDate value = TextToDate(text);
    date->SetDate(value);
    date->setText(value.toString(QStringLiteral("yyyy-MM-dd")));
    // Texts in yyyy-mm-dd sort as their dates do: "1994-12-31" is less than "1995-01-01" and
    // fails, while 1995-01-01 itself and today pass.
    if (date->text() < QLatin1String("1995-01-01") || value > QDate::currentDate()) {
        RegFail(dlg, caption, date, QStringLiteral("Felaktigt händelsedatum"), rfSelect);
        return false;
    }
    return true;
}

void RegSupplierTests(TRegistreringDlg &dlg, bool recipient, bool required, bool onlyWhileOk)
{
    const QString text = TrimSpaces(dlg.idbesml->currentText());
    if (text.isEmpty()) {
        if (required)
            RegFailSupplier(dlg, recipient ? QStringLiteral("Mottagare måste anges (1-999999)")
                                           : QStringLiteral("Leverantör måste anges (1-999999)"),
                            false);
        return;
    }
    // Stands after the test for an empty text, so a missing required number is reported even when
    // the press has already failed.
    if (onlyWhileOk && !dlg.State().AllOK) return;
    int number = 0;
    if (!TryParseInt(text, number) || number < 1 || number > 999999) {
        RegFailSupplier(dlg, recipient ? QStringLiteral("Felaktigt angiven mottagare (1-999999)")
                                       : QStringLiteral("Felaktigt angiven leverantör (1-999999)"),
                        true);
        return;
    }
    // Leading zeros are dropped on both sides, so "012345" is recognised as herd "12345".
    if (TrimLeadingZeros(text) == TrimLeadingZeros(dlg.MainForm().Globals().Herd))
        RegFailSupplier(dlg, recipient ? QStringLiteral("Eget SE-nummer är ej giltigt som mottagare")
                                       : QStringLiteral("Eget SE-nummer är ej giltigt som leverantör"),
                        true);
}

TRegLatestRow RegLatestJournalRow(TRegistreringDlg &dlg, const QString &idFor, const QString &idBes,
                                  const QString &idOnr)
{
    TRegLatestRow row;
    QSqlQuery query(dlg.MainForm().Db().HerdConnection());
    query.prepare(QStringLiteral("SELECT idsida, kdkatj, dahand FROM yr_journal WHERE idfor = ? AND idbes = ? "
                                 "AND idonr = ? AND idnrvisa <> 0 ORDER BY idnrhand DESC LIMIT 1"));
    query.addBindValue(TrimSpaces(idFor).toUpper() == QLatin1String("SE") ? QStringLiteral("SE") : NumberTextOf(idFor));
    query.addBindValue(NumberTextOf(idBes).toLongLong());
    query.addBindValue(NumberTextOf(idOnr).toInt());
    // A query that fails and an animal without rows both leave Found false.
    if (query.exec() && query.next()) {
        row.Found = true;
        row.Side = query.value(0).toString();
        row.Category = query.value(1).toString();
        // Ten characters keep the date alone: "2024-03-05 00:00:00" becomes "2024-03-05".
        row.Date = query.value(2).toString().left(10);
    }
    return row;
}

bool RegNotBeforeLatest(TRegistreringDlg &dlg, TDateEdit *date, const TRegLatestRow &row)
{
    // An event on the same day as the latest row passes, and so does an animal with no row.
    if (!row.Found || date->text() >= row.Date) return true;
    RegFail(dlg, dlg.CaptionOf(date), date,
            QStringLiteral("Händelsedatum före föregående händelsedatum (") + row.Date + u')', rfSelect);
    return false;
}

} // namespace Ferbo
