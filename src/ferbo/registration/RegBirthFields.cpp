// The birth box and the parent boxes as the user fills them in: the proposed ear number,
// check digit and barn number, calving course and calf use, the ET layout, the parent
// pickers and the look-ups of mother, father and breeding bull.
#include "RegBirth.h"

#include "CodeListCombos.h"
#include "CodeListRoutines.h"
#include "CodeLists.h"
#include "ControlRoutines.h"
#include "DbDef.h"
#include "Dateedit.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FerboMainForm.h"
#include "JournalTables.h"
#include "ProgramMessageBox.h"
#include "RegDlg.h"
#include "Serandlg.h"
#include "SqliteDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Ferbo {

namespace {

// Numbers are read back through a double and rounded, so a value stored as 12.0 shows as "12". A
// null value gives an empty text; without the first test it would turn into "0" and look like a
// real number in the box.
QString fieldsNumberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return QString::number(qRound64(v.toDouble()));
}

// Text that is not a whole number, the empty text included, gives a null value. Bound to a query
// it becomes NULL, and since "column = NULL" matches no row in SQL, a look-up on an empty box
// finds nothing rather than the number 0.
QVariant fieldsNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = TrimSpaces(text).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// The query comes back already run and standing before its first row, so the caller has to call
// next() before reading. The values go to the question marks in list order. A failure in prepare
// or exec is thrown as DbError, so callers do not test for it.
QSqlQuery fieldsQuery(TRegistreringDlg &dlg, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(dlg.MainForm().Db().HerdConnection());
    // Forward-only has to be set before the query runs; rows can then be read once, from first to
    // last.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) throw DbError(q.lastError().text());
    return q;
}

// The combo's list replaced, its typed text kept, without change signals.
void fieldsFillCombo(QComboBox *combo, const QStringList &items)
{
    // The text is saved first because clear() also empties the edit line. Adding items to an empty
    // combo can make the first one current, so the index is put back to -1 before the text
    // returns. A combo that is not editable ends with nothing chosen.
    const QString text = combo->currentText();
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(text);
    combo->blockSignals(false);
}

// The list itself stays; just the choice and the typed text go. Signals are blocked so that
// emptying a box does not start the change handlers, which would clear or look up other boxes in
// turn.
void fieldsClearCombo(QComboBox *combo)
{
    combo->blockSignals(true);
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    combo->blockSignals(false);
}

// Shows a text whether or not the list holds it. An editable combo takes it in its edit line with
// index -1, while a fixed combo gets it added as a new item, since it can show nothing else. The
// edit text is set last because setCurrentIndex overwrites it.
void fieldsSetComboText(QComboBox *combo, const QString &text)
{
    combo->blockSignals(true);
    const int index = text.isEmpty() ? -1 : combo->findText(text);
    if (index < 0 && !text.isEmpty() && !combo->isEditable()) combo->addItem(text);
    combo->setCurrentIndex(index >= 0 ? index : combo->findText(text));
    if (combo->isEditable()) combo->setEditText(text);
    combo->blockSignals(false);
}

// A null or zero code leaves the combo as it was, so the caller must have emptied it first or the
// breed of the previous animal stays. A breed that is not in the list is added at the end and
// chosen.
void fieldsSetBreed(QComboBox *combo, const QVariant &code)
{
    if (code.isNull() || code.toInt() == 0) return;
    const QString text = RasTextWithCode(code.toInt());
    int index = combo->findText(text);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->blockSignals(true);
    combo->setCurrentIndex(index);
    combo->blockSignals(false);
}

// The caption is hidden and shown together with its box, so no label is left beside an empty
// place; a box without a caption is accepted.
void fieldsShow(TRegistreringDlg &dlg, QWidget *w, bool shown)
{
    w->setVisible(shown);
    if (QLabel *caption = dlg.CaptionOf(w)) caption->setVisible(shown);
}

// The status line of the main window; a warning on yellow.
void fieldsStatus(TRegistreringDlg &dlg, const QString &text, bool warn)
{
    dlg.MainForm().SetStatusText(text, warn ? QColor(0xFF, 0xFF, 0x00) : QApplication::palette().color(QPalette::Button),
                                 Qt::black);
}

// These filters are pasted into longer WHERE clauses with more AND terms after them. They hold no
// OR at the outer level, and a new condition must keep to that or be put in parentheses. 1 is the
// male and 2 the female value of kdkoen.
const char *const kFemaleFilter = "kdkoen = 2 AND kdaktiv IN ('A', 'T')";
const char *const kMaleFilter = "kdkoen = 1 AND kdaktiv IN ('A', 'T')";

// The mother's ear-number filter: in a birth also the females that departed on or after
// the birth date.
QString fieldsMotherEarFilter(TRegistreringDlg &dlg, QVariantList &values)
{
    // The filter may hold one question mark, and its value is appended to the list at the same
    // time. Callers put the filter first in their WHERE and their own values after these;
    // otherwise the date would be bound to the wrong place.
    QString filter = QString::fromLatin1(kFemaleFilter);
    const QString birth = TrimSpaces(dlg.fod_foddate->text());
    if (dlg.KatJIndex() == jcFoed && IsDateText(birth)) {
        // The outer parentheses keep the OR inside the filter when a caller adds "AND idonr = ?".
        // The date is bound as yyyy-MM-dd, a form in which text order is also date order: a female
        // departed 2020-05-10 is offered for a birth on 2020-05-10 but not for one on 2020-05-11.
        filter = QStringLiteral("kdkoen = 2 AND (kdaktiv IN ('A', 'T') OR (kdaktiv = 'U' AND dautgang >= ?))");
        values << TextToDate(birth).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return filter;
}

// One filter object serves the watched boxes. On focus out it runs the exit routines that compute
// check digits and the barn number, and on key press it stops characters a box does not take. The
// dialog is its parent, so it is destroyed together with the dialog whose reference it holds.
class TBirthFieldFilter : public QObject {
public:
    explicit TBirthFieldFilter(TRegistreringDlg &dlg) : QObject(&dlg), m_dlg(dlg) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the sex box also runs the ear-number routine, because fod_kdkoenChange
            // writes a proposed number without computing its check digit. The mother's three
            // identity boxes share one routine, as the digit depends on them together.
            if (watched == m_dlg.fod_kdkoen || watched == m_dlg.fod_idonr || watched == m_dlg.fod_vikt)
                fod_idonrExit(m_dlg);
            else if (watched == m_dlg.fod_bnrgen) fod_bnrgenExit(m_dlg);
            else if (watched == m_dlg.moder_for || watched == m_dlg.moder_bes || watched == m_dlg.moder_idonr)
                moder_idonrExit(m_dlg);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Keys without text, such as the arrows, and control characters such as backspace pass
            // on untouched; otherwise the checks below would block editing and moving in the
            // restricted boxes.
            if (text.isEmpty() || text.at(0).category() == QChar::Other_Control) return false;
            const QChar c = text.at(0);
            // In an editable combo the keys arrive at its inner line edit, not at the combo. Going
            // up to a parent that is a combo lets the comparisons below work for both cases.
            const QObject *owner = watched->parent() && qobject_cast<QComboBox *>(watched->parent()) ? watched->parent()
                                                                                                     : watched;
            // Returning true swallows the key, so the character does not reach the box. The
            // station box takes digits and the dash of the TT-KKKK form; the herd-book box takes
            // digits, and its "number-breed" texts come from the list.
            if (owner == m_dlg.cb_tjc && !(c.isDigit() || c == u'-')) {
                QApplication::beep();
                return true;
            }
            if (owner == m_dlg.cb_stbnr && !c.isDigit()) {
                QApplication::beep();
                return true;
            }
            if (owner == m_dlg.fod_namn) {
                static const QString allowed = QStringLiteral(" -.ÄÅÖäåö");
                const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
                    || allowed.contains(c);
                if (!ok) {
                    QApplication::beep();
                    return true;
                }
                // Set as soon as an accepted character is typed, even if it is deleted later. From
                // then on motherFill leaves the calf's name alone instead of proposing the
                // mother's.
                m_dlg.Birth.CalfNameTyped = true;
            }
        }
        return false;
    }

private:
    TRegistreringDlg &m_dlg;
};

} // namespace

// Turns the chosen father picker into a number for the case tests: 1 takes a male from the herd, 2
// has the identity typed by hand, 3 takes a bull from yr_tjur. 0 means that none of the three is
// set.
int FatherTag(const TRegistreringDlg &dlg)
{
    return dlg.FatherPanel == dlg.fp1 ? 1 : dlg.FatherPanel == dlg.fp2 ? 2 : dlg.FatherPanel == dlg.fp3 ? 3 : 0;
}

// 1 means that the mother is picked from the herd lists, 2 that her identity is typed, and 0 that
// neither picker is set.
int MotherTag(const TRegistreringDlg &dlg)
{
    return dlg.MotherPanel == dlg.mp1 ? 1 : dlg.MotherPanel == dlg.mp2 ? 2 : 0;
}

// Meant to run once for a dialog, after its widgets exist: a second call would add a second filter
// and double the connections, so each choice would be handled twice.
void InstallBirthHandlers(TRegistreringDlg &dlg)
{
    auto *filter = new TBirthFieldFilter(dlg);
    for (QWidget *w : std::initializer_list<QWidget *>{
             dlg.fod_kforloppmor, dlg.fod_anvandning, dlg.moder_idbonr, dlg.moder_idonr_v, dlg.fader_idbonr,
             dlg.fader_idonr_v, dlg.cb_tjc, dlg.cb_stbnr, dlg.cb_namn, dlg.fod_kdkoen, dlg.fod_idonr, dlg.fod_vikt,
             dlg.fod_bnrgen, dlg.moder_for, dlg.moder_bes, dlg.moder_idonr, dlg.fod_namn})
        w->installEventFilter(filter);
    // The inner line edits need the filter too, because that is where typed characters go when the
    // combo is editable. A combo that is not editable has no line edit, hence the test.
    for (QComboBox *c : {dlg.cb_tjc, dlg.cb_stbnr})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(filter);
    TRegistreringDlg *d = &dlg;
    FillOnEntry(dlg.fod_kforloppmor, [d] { fod_kforloppmorEnter(*d); });
    FillOnEntry(dlg.fod_anvandning, [d] { fod_anvandningEnter(*d); });
    FillOnEntry(dlg.moder_idbonr, [d] { moder_idbonrEnter(*d); });
    FillOnEntry(dlg.moder_idonr_v, [d] { moder_idonr_vEnter(*d); });
    FillOnEntry(dlg.fader_idbonr, [d] { fader_idbonrEnter(*d); });
    FillOnEntry(dlg.fader_idonr_v, [d] { fader_idonr_vEnter(*d); });
    FillOnEntry(dlg.cb_tjc, [d] { BullComboEnter(*d, 1); });
    FillOnEntry(dlg.cb_stbnr, [d] { BullComboEnter(*d, 3); });
    FillOnEntry(dlg.cb_namn, [d] { BullComboEnter(*d, 4); });
    // These three react to currentIndexChanged, so a choice set by code runs the handlers as well
    // unless the signals are blocked. The dependent state in Birth therefore follows the box
    // however it was changed.
    QObject::connect(dlg.fod_kdkoen, &QComboBox::currentIndexChanged, &dlg, [d] { fod_kdkoenChange(*d); });
    QObject::connect(dlg.fod_kforloppmor, &QComboBox::currentIndexChanged, &dlg, [d] { fod_kforloppmorChange(*d); });
    QObject::connect(dlg.fod_anvandning, &QComboBox::currentIndexChanged, &dlg, [d] { fod_anvandningChange(*d); });
    QObject::connect(dlg.fod_et_kalvnbox, &QCheckBox::clicked, &dlg, [d] { fod_et_kalvnboxClick(*d); });
    QObject::connect(dlg.fod_bnrgen, &QCheckBox::clicked, &dlg, [d] { fod_bnrgenExit(*d); });
    for (QRadioButton *b : {dlg.mp1, dlg.mp2})
        QObject::connect(b, &QRadioButton::clicked, &dlg, [d, b] { MotherPanelClick(*d, b); });
    for (QRadioButton *b : {dlg.fp1, dlg.fp2, dlg.fp3})
        QObject::connect(b, &QRadioButton::clicked, &dlg, [d, b] { FatherPanelClick(*d, b); });
    // The look-ups use activated, which is sent when the user picks an entry and not when code
    // sets one. The fill routines can thus write into the same combos without starting a new
    // look-up, which would clear what they have just filled in.
    QObject::connect(dlg.moder_idbonr, &QComboBox::activated, &dlg, [d] { moder_idbonrChange(*d); });
    QObject::connect(dlg.moder_idonr_v, &QComboBox::activated, &dlg, [d] { moder_idonr_vChange(*d); });
    QObject::connect(dlg.fader_idbonr, &QComboBox::activated, &dlg, [d] { fader_idbonrChange(*d); });
    QObject::connect(dlg.fader_idonr_v, &QComboBox::activated, &dlg, [d] { fader_idonrChange(*d); });
    QObject::connect(dlg.cb_tjc, &QComboBox::activated, &dlg, [d] { BullComboChange(*d, 1); });
    QObject::connect(dlg.cb_stbnr, &QComboBox::activated, &dlg, [d] { BullComboChange(*d, 3); });
    QObject::connect(dlg.cb_namn, &QComboBox::activated, &dlg, [d] { BullComboChange(*d, 4); });
}

// ---- A: sex and proposed ear number ------------------------------------------------------

void fod_kdkoenChange(TRegistreringDlg &dlg)
{
    const QString sex = dlg.fod_kdkoen->currentText();
    if (sex.isEmpty()) return;
    // A lambda because the series are read twice, before and after the dialog that can add them.
    // With no row in yr_besjourn, separate is false and both numbers are null.
    const auto readSeries = [&dlg](bool &separate, QVariant &bulls, QVariant &heifers) {
        QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT kdsonr, idsonrt, idsonrk FROM yr_besjourn"));
        separate = false;
        bulls = heifers = QVariant();
        if (q.next()) {
            separate = q.value(0).toBool();
            bulls = q.value(1);
            heifers = q.value(2);
        }
    };
    bool separate = false;
    QVariant bulls, heifers;
    readSeries(separate, bulls, heifers);
    // The mode tells the dialog which number is missing: 2 for the heifer series, 1 for the bull
    // series, 0 when nothing has to be asked. With separate series both are checked whichever sex
    // was chosen; for example heifers null and bulls 501 gives 2 even for a bull calf.
    int mode = 0;
    if (separate) mode = heifers.isNull() ? 2 : bulls.isNull() ? 1 : 0;
    else if (sex == QLatin1String("Tjur") && (bulls.isNull() || bulls.toInt() == 0)) mode = 1;
    if (mode != 0) {
        TSerieDlg series(dlg.MainForm().Db(), &dlg.Data(), &dlg);
        series.setWindowTitle(QStringLiteral("Nummerserier saknas"));
        series.FocusHint = mode;
        series.exec();
        // The dialog's result is not looked at; the table is read again instead. If the number is
        // still missing, the proposal below becomes an empty text.
        readSeries(separate, bulls, heifers);
    }
    // Without separate series both sexes count on from the bull column. With bulls 501 and heifers
    // 800, a heifer gets 800 when the series are separate and 501 when they are shared.
    const QVariant next = sex == QLatin1String("Tjur") ? bulls : separate ? heifers : bulls;
    dlg.fod_idonr->setText(fieldsNumberText(next));
}

// ---- B: check digit and barn number --------------------------------------------------------

void fod_idonrExit(TRegistreringDlg &dlg)
{
    // An empty ear number empties the check digit and the barn number as well, since both are
    // derived from it here.
    const QString earNo = TrimSpaces(dlg.fod_idonr->text());
    if (earNo.isEmpty()) {
        dlg.fod_kdkont->clear();
        dlg.fod_idbonr->clear();
        return;
    }
    // The digit is computed from the herd's own number and the ear number. If the two cannot form
    // an identity, the routine throws and the digit is left blank, so the user can leave the box
    // and correct it later.
    try {
        dlg.fod_kdkont->setText(SeIdentityCheckDigit(TrimSpaces(dlg.MainForm().Globals().Herd), earNo));
    } catch (const TavoError &) {
        dlg.fod_kdkont->clear();
    }
    // While the box is ticked the barn number follows the ear number and replaces what stood
    // there.
    if (dlg.fod_bnrgen->isChecked()) dlg.fod_idbonr->setText(earNo);
}

// Ticking copies the present ear number and opens the barn number for editing; unticking empties
// and locks it. It runs both on click and on focus out, so a barn number edited by hand is
// replaced again when the focus leaves the tick box.
void fod_bnrgenExit(TRegistreringDlg &dlg)
{
    const bool on = dlg.fod_bnrgen->isChecked();
    dlg.fod_idbonr->setEnabled(on);
    dlg.fod_idbonr->setText(on ? TrimSpaces(dlg.fod_idonr->text()) : QString());
}

// ---- C, D, E: calving course, calf use, ET -------------------------------------------------

void fod_kforloppmorEnter(TRegistreringDlg &dlg)
{
    if (dlg.Data().Floss) SetComboItemsKeepText(dlg.fod_kforloppmor, dlg.Data().Floss->ActiveItems);
}

// Turns the chosen calving course into the code and kind kept in Birth. The combo row is used
// directly as index into the code list, so the combo must hold the list's items in their own
// order. Without a choice or a loaded list the code is 0 and the kind empty.
void fod_kforloppmorChange(TRegistreringDlg &dlg)
{
    TBirthState &b = dlg.Birth;
    const int index = dlg.fod_kforloppmor->currentIndex();
    const TFloss *floss = dlg.Data().Floss.get();
    const bool chosen = index >= 0 && floss && !dlg.fod_kforloppmor->currentText().isEmpty();
    b.FlossCode = chosen ? floss->CodeAt(index) : 0;
    // The abortion test comes first, so a course that met both tests would count as "K". "T"
    // stands for an early calving, and other courses give an empty kind.
    b.FlossKind = !chosen ? QString() : floss->IsAbortion(index) ? QStringLiteral("K")
        : floss->IsEarlyCalving(index)                           ? QStringLiteral("T")
                                                                 : QString();
    const bool abortion = b.FlossKind == QLatin1String("K");
    // An abortion has no calf to register, so the calf's boxes are hidden; with another course
    // they come back. Their contents are not cleared here.
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.fod_kdkoen, dlg.fod_idonr, dlg.fod_kdkont, dlg.fod_rasd1,
                                                       dlg.fod_rasd2, dlg.fod_namn, dlg.fod_namnl, dlg.fod_anvandning,
                                                       dlg.fod_bnrgen, dlg.fod_idbonr, dlg.fod_vikt, dlg.fod_viktdate})
        fieldsShow(dlg, w, !abortion);
    // The ET box comes back only with the next birth, as after clearing.
    if (abortion) {
        dlg.fod_et_kalvnbox->setChecked(false);
        dlg.fod_et_kalvnbox->hide();
        // Called by hand because setChecked does not send clicked. Without it the biological
        // mother's box and the foster-mother heading would stay after the tick is gone.
        fod_et_kalvnboxClick(dlg);
    }
}

void fod_anvandningEnter(TRegistreringDlg &dlg)
{
    if (dlg.Data().KalvAnv) SetComboItemsKeepText(dlg.fod_anvandning, dlg.Data().KalvAnv->ActiveItems);
}

// Stores the code of the chosen use and the mark "L" when the code list calls it living. As with
// the calving course, the combo row is the index into the code list.
void fod_anvandningChange(TRegistreringDlg &dlg)
{
    TBirthState &b = dlg.Birth;
    const int index = dlg.fod_anvandning->currentIndex();
    const TKalvAnv *uses = dlg.Data().KalvAnv.get();
    const bool chosen = index >= 0 && uses && !dlg.fod_anvandning->currentText().isEmpty();
    b.KalvAnvCode = chosen ? uses->CodeAt(index) : 0;
    b.LivingMark = chosen && uses->IsLiving(index) ? QStringLiteral("L") : QString();
    // The question comes when an ear number stands in the box but the chosen use is not a living
    // one. Yes empties the ear number, the check digit and the barn number together; any other
    // answer keeps them.
    if (chosen && !TrimSpaces(dlg.fod_idonr->text()).isEmpty() && b.LivingMark.isEmpty()
        && ShowMessageBox(QStringLiteral("Du har angett individnummer för ett djur som är missbildat eller dött! "
                                         "Ska individnumret blankas?"),
                          mtConfirmation, mbYes | mbNo)
            == mrYes) {
        dlg.fod_idonr->clear();
        dlg.fod_kdkont->clear();
        dlg.fod_idbonr->clear();
    }
}

// With an ET calf the mother boxes describe the foster mother, so her breeds and year are hidden
// and the box for the biological mother appears. Unticking restores the plain layout.
void fod_et_kalvnboxClick(TRegistreringDlg &dlg)
{
    const bool et = dlg.fod_et_kalvnbox->isChecked();
    dlg.biomorruta->setVisible(et);
    dlg.inkregGB3->setTitle(et ? QStringLiteral("Djurets fostermor") : QStringLiteral("Djurets moder"));
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.moder_rasd1, dlg.moder_rasd2, dlg.moder_faar})
        fieldsShow(dlg, w, !et);
}

// ---- G: pickers ------------------------------------------------------------------------------

void MotherPanelClick(TRegistreringDlg &dlg, QWidget *panel)
{
    // Besides the mother's own layout this decides whether the father pickers show at all: the
    // category must be one that records parents and the matching setting must be on. In a birth
    // the second mother picker is hidden whatever the setting says.
    const int category = dlg.KatJIndex();
    const bool parents = category == jcFoed || category == jcInk || category == jcIb;
    for (QRadioButton *b : {dlg.fp1, dlg.fp2, dlg.fp3}) b->setVisible(parents && dlg.Settings().Faderval);
    for (QRadioButton *b : {dlg.mp1, dlg.mp2}) b->setVisible(parents && dlg.Settings().Moderval);
    if (category == jcFoed) dlg.mp2->hide();
    dlg.MotherPanel = panel;
    if (auto *b = qobject_cast<QRadioButton *>(panel)) b->setChecked(true);
    // Both the shown and the typed versions of the boxes are emptied, so that parts of one
    // mother's identity cannot mix with those of the next one.
    for (QLineEdit *e : {dlg.moder_for_v, dlg.moder_bes, dlg.moder_idonr, dlg.moder_faar, dlg.moder_namn, dlg.moder_namnl,
                         dlg.moder_idkontsiff})
        e->clear();
    for (QComboBox *c : {dlg.moder_for, dlg.moder_idonr_v, dlg.moder_idbonr, dlg.moder_rasd1, dlg.moder_rasd2})
        fieldsClearCombo(c);
    // The first picker shows the "_v" boxes and the barn number list, the second the boxes for
    // typing. With the first, herd number, breeds and year are locked because they come from the
    // herd table.
    const bool own = panel == dlg.mp1;
    dlg.moder_for_v->setVisible(own);
    dlg.moder_idonr_v->setVisible(own);
    fieldsShow(dlg, dlg.moder_idbonr, own);
    dlg.moder_for->setVisible(!own);
    dlg.moder_idonr->setVisible(!own);
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.moder_bes, dlg.moder_rasd1, dlg.moder_rasd2, dlg.moder_faar})
        w->setEnabled(!own);
    // Locked under both pickers, as the digit is computed and not typed.
    dlg.moder_idkontsiff->setEnabled(false);
    if (own) {
        moder_idonr_vEnter(dlg);
        moder_idbonrEnter(dlg);
    }
}

// Changes the father boxes to the layout of the picker and empties them. FatherPanel has to be set
// before anything else, since FatherTag and the list routines called below read it to choose their
// table.
void FatherPanelClick(TRegistreringDlg &dlg, QWidget *panel)
{
    dlg.FatherPanel = panel;
    if (auto *b = qobject_cast<QRadioButton *>(panel)) b->setChecked(true);
    // Puts captions back to black, because an error found under the previous picker may have
    // coloured them.
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.fader_idfor, dlg.fader_idbes, dlg.fader_idonr, dlg.fader_faar,
                                                       dlg.cb_tjc, dlg.cb_stbnr})
        if (QLabel *l = dlg.CaptionOf(w)) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(p);
        }
    RensaAnvTjur(dlg);
    const int tag = FatherTag(dlg);
    QLabel *label62 = dlg.CaptionOf(dlg.cb_tjc);
    label62->setVisible(tag != 2);
    label62->setText(tag == 1 ? QStringLiteral("Löpnr") : QStringLiteral("Tjc/Kodnr"));
    if (QLabel *label68 = dlg.CaptionOf(dlg.cb_stbnr)) label68->setVisible(tag == 3);
    // Typing is open under picker 2. Picker 1 shows the read-only country, the herd's ear-number
    // list and the barn number; picker 3 shows the three bull lists in place of the name box.
    dlg.fader_idfor->setVisible(tag == 2);
    dlg.fader_idfor_v->setVisible(tag != 2);
    dlg.fader_idfor_v->setEnabled(tag != 3);
    dlg.fader_idbes->setEnabled(tag == 2);
    dlg.fader_idonr->setVisible(tag == 2);
    dlg.fader_idonr_v->setVisible(tag != 2);
    dlg.fader_rasd1->setEnabled(tag != 1);
    dlg.fader_rasd2->setEnabled(tag != 1);
    dlg.fader_faar->setEnabled(tag == 2);
    dlg.fader_idbonr->setVisible(tag == 1);
    for (QComboBox *c : {dlg.cb_tjc, dlg.cb_stbnr, dlg.cb_namn}) c->setVisible(tag == 3);
    dlg.fader_namn->setVisible(tag != 3);
    dlg.fader_namn->setEnabled(tag == 2);
    if (tag == 1) {
        QStringList ears, barns;
        QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT idonr FROM yr_harst WHERE ") + QLatin1String(kMaleFilter)
                                           + QStringLiteral(" ORDER BY idonr, idfor, idbes, kdkoen, idfaar"));
        while (q.next()) ears << fieldsNumberText(q.value(0));
        fieldsFillCombo(dlg.fader_idonr_v, ears);
        fader_idbonrEnter(dlg);
    }
    // A picker clicked while the farmer is in a father's list (the pickers take no focus
    // from the mouse): that list is the new picker's now.
    QWidget *focus = QApplication::focusWidget();
    // When the user stands in an editable combo the focus belongs to its inner line edit, so the
    // combo is its parent. Without this step the comparisons below would miss it, and the open
    // list would keep the entries of the old picker.
    if (focus && qobject_cast<QComboBox *>(focus->parentWidget())) focus = focus->parentWidget();
    if (focus == dlg.fader_idonr_v) fader_idonr_vEnter(dlg);
    else if (focus == dlg.fader_idbonr) fader_idbonrEnter(dlg);
    else if (focus == dlg.cb_stbnr) BullComboEnter(dlg, 3);
}

// ---- H: mother look-up ---------------------------------------------------------------------

void moder_idbonrEnter(TRegistreringDlg &dlg)
{
    // Unlike the ear-number list, this one leaves out departed females also in a birth; they can
    // be reached by ear number.
    QStringList items;
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT idbonr FROM yr_harst WHERE ") + QLatin1String(kFemaleFilter)
                                       + QStringLiteral(" AND idbonr IS NOT NULL ORDER BY idbonr, kdkoen"));
    while (q.next()) items << fieldsNumberText(q.value(0));
    fieldsFillCombo(dlg.moder_idbonr, items);
}

// Equal ear numbers are kept as separate entries, and filter and sort order are the same as in
// moder_idonr_vChange. That lets the position among equal entries point out the row, so the two
// queries must be changed together.
void moder_idonr_vEnter(TRegistreringDlg &dlg)
{
    QVariantList values;
    const QString filter = fieldsMotherEarFilter(dlg, values);
    QStringList items;
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT idonr FROM yr_harst WHERE ") + filter
                                       + QStringLiteral(" ORDER BY idonr, idfor, idbes, kdkoen, idfaar"),
                              values);
    while (q.next()) items << fieldsNumberText(q.value(0));
    fieldsFillCombo(dlg.moder_idonr_v, items);
}

namespace {

// Empties the mother before a new look-up but keeps the list the user has just chosen from: the
// barn number when keepBarnNo is true, otherwise the ear number. The father goes too, since he may
// have been proposed from the former mother's service.
void motherClear(TRegistreringDlg &dlg, bool keepBarnNo)
{
    for (QLineEdit *e : {dlg.moder_for_v, dlg.moder_bes, dlg.moder_idonr, dlg.moder_faar, dlg.moder_namn, dlg.moder_namnl,
                         dlg.moder_idkontsiff})
        e->clear();
    for (QComboBox *c : {dlg.moder_rasd1, dlg.moder_rasd2}) fieldsClearCombo(c);
    if (keepBarnNo) fieldsClearCombo(dlg.moder_idonr_v);
    else fieldsClearCombo(dlg.moder_idbonr);
    dlg.lblUtgFoed->hide();
    dlg.Data().Animal2.MotherIdFaar.clear();
    RensaAnvTjur(dlg);
}

// Writes one herd row into the mother boxes. Country and ear number go into both the shown and the
// typed boxes, because other routines read the typed ones. byBarnNo tells which list the user
// chose from; the other list is set to match.
void motherFill(TRegistreringDlg &dlg, const QSqlQuery &q, bool byBarnNo)
{
    const auto v = [&q](const char *f) { return q.record().value(QLatin1String(f)); };
    const QString idFor = v("idfor").toString();
    dlg.moder_for_v->setText(idFor);
    fieldsSetComboText(dlg.moder_for, idFor);
    dlg.moder_bes->setText(fieldsNumberText(v("idbes")));
    const QString earNo = fieldsNumberText(v("idonr"));
    dlg.moder_idonr->setText(earNo);
    if (byBarnNo) fieldsSetComboText(dlg.moder_idonr_v, earNo);
    else fieldsSetComboText(dlg.moder_idbonr, fieldsNumberText(v("idbonr")));
    dlg.moder_namn->setText(v("bedjur").toString());
    dlg.moder_namnl->setText(v("bedjurl").toString());
    // A heifer calf is given the mother's name as a proposal, as long as the user has not typed a
    // name.
    if (dlg.KatJIndex() == jcFoed && dlg.fod_kdkoen->currentText() == QLatin1String("Kviga") && !dlg.Birth.CalfNameTyped)
        dlg.fod_namn->setText(v("bedjur").toString());
    fieldsSetBreed(dlg.moder_rasd1, v("kdrasd1"));
    fieldsSetBreed(dlg.moder_rasd2, v("kdrasd2"));
    const QString year = fieldsNumberText(v("idfaar"));
    dlg.moder_faar->setText(year);
    dlg.Data().Animal2.MotherIdFaar = year;
    dlg.moder_idkontsiff->setText(JournalCheckDigit(dlg.MainForm().Db().HerdConnection(), idFor,
                                                    fieldsNumberText(v("idbes")), earNo, 2, year.toInt()));
    // Must come last: the search for the service reads country, herd number, ear number and year
    // back from the boxes filled above.
    if (dlg.KatJIndex() == jcFoed) HamtaAnvTjur(dlg);
}

void motherLastCalving(TRegistreringDlg &dlg, const QSqlQuery &q)
{
    // The first ten characters keep the date and drop a time part. An empty date clears the status
    // line, which removes a message about the previous mother.
    const QString last = q.record().value(QStringLiteral("dasenkalvn")).toString().left(10);
    fieldsStatus(dlg, last.isEmpty() ? QString() : QStringLiteral("Senaste kalvning ") + last, false);
}

} // namespace

void moder_idbonrChange(TRegistreringDlg &dlg)
{
    // The barn number survives this clearing, so it can still be read on the next line. An empty
    // choice or a number without a match leaves the mother cleared.
    motherClear(dlg, true);
    const QString barn = TrimSpaces(dlg.moder_idbonr->currentText());
    if (barn.isEmpty()) return;
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT * FROM yr_harst WHERE idbonr = ? AND ") + QLatin1String(kFemaleFilter)
                                       + QStringLiteral(" LIMIT 1"),
                              {fieldsNumber(barn)});
    if (!q.next()) return;
    motherLastCalving(dlg, q);
    motherFill(dlg, q, true);
}

void moder_idonr_vChange(TRegistreringDlg &dlg)
{
    motherClear(dlg, false);
    const QString earNo = TrimSpaces(dlg.moder_idonr_v->currentText());
    if (earNo.isEmpty()) return;
    // Several females can share an ear number. The occurrence of the chosen entry among equal
    // texts becomes the offset: with the list 12, 12, 15 and the second 12 chosen, n is 2 and
    // OFFSET 1 skips the first.
    const int n = ComboItemOccurrence(dlg.moder_idonr_v);
    QVariantList values;
    const QString filter = fieldsMotherEarFilter(dlg, values);
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT * FROM yr_harst WHERE ") + filter
                                       + QStringLiteral(" AND idonr = ? ORDER BY idonr, idfor, idbes, kdkoen, idfaar "
                                                        "LIMIT 1 OFFSET ?"),
                              values + QVariantList{fieldsNumber(earNo), n - 1});
    if (!q.next()) return;
    // Counts with the same filter as the search, so departed females offered in a birth are
    // included. With more than one match the yellow warning takes the place of the last calving
    // date in the status line.
    QSqlQuery count = fieldsQuery(dlg, QStringLiteral("SELECT COUNT(*) AS andjur FROM yr_harst WHERE ") + filter
                                           + QStringLiteral(" AND idonr = ?"),
                                  values + QVariantList{fieldsNumber(earNo)});
    const int same = count.next() ? count.value(0).toInt() : 0;
    if (same > 1) {
        QApplication::beep();
        fieldsStatus(dlg, QString::number(same) + QStringLiteral(" hondjur med samma individnr."), true);
    } else {
        motherLastCalving(dlg, q);
    }
    const bool departed = q.record().value(QStringLiteral("kdaktiv")).toString() == QLatin1String("U");
    motherFill(dlg, q, false);
    // motherClear has hidden this label, so it appears just for a departed mother in a birth.
    if (dlg.KatJIndex() == jcFoed) dlg.lblUtgFoed->setVisible(departed);
}

void moder_idonrExit(TRegistreringDlg &dlg)
{
    // For a mother from the herd motherFill has already set the digit, which must not be replaced
    // here.
    if (MotherTag(dlg) != 2) return;
    const QString idFor = TrimSpaces(dlg.moder_for->currentText()), bes = TrimSpaces(dlg.moder_bes->text()),
                  earNo = TrimSpaces(dlg.moder_idonr->text());
    QString digit;
    // A digit is computed for Swedish identities with both numbers present. In other cases, or
    // when the numbers are refused, it is blanked so that no digit from an earlier identity
    // remains.
    if (idFor == QLatin1String("SE") && !bes.isEmpty() && !earNo.isEmpty()) {
        try {
            digit = SeIdentityCheckDigit(bes, earNo);
        } catch (const TavoError &) {
        }
    }
    dlg.moder_idkontsiff->setText(digit);
}

// ---- I: father look-up ---------------------------------------------------------------------

namespace {

// Leaves the ear-number and barn number lists to the caller, because the choice being looked up
// may stand in one of them. bullCombos decides whether the station, herd-book and name lists are
// emptied as well.
void fatherClear(TRegistreringDlg &dlg, bool bullCombos)
{
    for (QLineEdit *e : {dlg.fader_idfor_v, dlg.fader_idbes, dlg.fader_idonr, dlg.fader_faar, dlg.fader_namn}) e->clear();
    for (QComboBox *c : {dlg.fader_idfor, dlg.fader_rasd1, dlg.fader_rasd2}) fieldsClearCombo(c);
    if (bullCombos)
        for (QComboBox *c : {dlg.cb_tjc, dlg.cb_stbnr, dlg.cb_namn}) fieldsClearCombo(c);
    dlg.Data().Animal2.FatherIdFaar.clear();
}

// Fills the father from a row of the herd table. byBarnNo says that the choice was made in the
// barn number list, so the ear-number list is set to match; otherwise it is the other way round.
// The boxes should be cleared first, as missing breeds are skipped.
void fatherFillFromHerd(TRegistreringDlg &dlg, const QSqlQuery &q, bool byBarnNo)
{
    const auto v = [&q](const char *f) { return q.record().value(QLatin1String(f)); };
    const QString idFor = v("idfor").toString();
    dlg.fader_idfor_v->setText(idFor);
    fieldsSetComboText(dlg.fader_idfor, idFor);
    dlg.fader_idbes->setText(fieldsNumberText(v("idbes")));
    dlg.fader_idonr->setText(fieldsNumberText(v("idonr")));
    if (byBarnNo) fieldsSetComboText(dlg.fader_idonr_v, fieldsNumberText(v("idonr")));
    else fieldsSetComboText(dlg.fader_idbonr, fieldsNumberText(v("idbonr")));
    dlg.fader_namn->setText(v("bedjur").toString());
    fieldsSetBreed(dlg.fader_rasd1, v("kdrasd1"));
    fieldsSetBreed(dlg.fader_rasd2, v("kdrasd2"));
    dlg.fader_faar->setText(fieldsNumberText(v("idfaar")));
    dlg.Data().Animal2.FatherIdFaar = dlg.fader_faar->text();
}

// Fills the father from a row of yr_tjur. kind names the list the user chose from, numbered as in
// bullListSql, and that list is left alone while the others are set to the same bull.
void fatherFillFromBull(TRegistreringDlg &dlg, const QSqlQuery &q, int kind)
{
    const auto v = [&q](const char *f) { return q.record().value(QLatin1String(f)); };
    // Written in the same form as the list entries: station 12 and code 345 become "12-345". A
    // null or zero station gives an empty text instead of "0-".
    if (kind != 1)
        fieldsSetComboText(dlg.cb_tjc, v("idtjc").isNull() || v("idtjc").toInt() == 0
                                           ? QString()
                                           : fieldsNumberText(v("idtjc")) + u'-' + fieldsNumberText(v("idkodnr")));
    if (kind != 3)
        fieldsSetComboText(dlg.cb_stbnr, v("idstam").isNull() || qRound64(v("idstam").toDouble()) == 0
                                             ? QString()
                                             : fieldsNumberText(v("idstam")) + u'-' + RasText(v("kdrasd2").toInt()));
    if (kind != 4) fieldsSetComboText(dlg.cb_namn, v("bedjur").toString());
    const QString idFor = v("idfor").toString();
    dlg.fader_idfor_v->setText(idFor);
    fieldsSetComboText(dlg.fader_idfor, idFor);
    dlg.fader_idbes->setText(fieldsNumberText(v("idbes")));
    dlg.fader_idonr->setText(fieldsNumberText(v("idonr")));
    if (kind != 2) fieldsSetComboText(dlg.fader_idonr_v, fieldsNumberText(v("idonr")));
    fieldsSetBreed(dlg.fader_rasd1, v("kdrasd1"));
    fieldsSetBreed(dlg.fader_rasd2, v("kdrasd2"));
    dlg.fader_faar->setText(fieldsNumberText(v("idfaar")));
    dlg.Data().Animal2.FatherIdFaar = dlg.fader_faar->text();
}

// The bull list of a kind and the n-th bull of a chosen text: kind 1 station-code,
// 2 ear number, 3 herd-book number and breed, 4 name.
QString bullListSql(int kind)
{
    // A bull can have several rows, so the lists are made distinct. Rows whose key is null, zero
    // or blank are left out. Kind 3 returns two columns, since the breed code is turned into text
    // outside SQL.
    switch (kind) {
    case 1: return QStringLiteral("SELECT DISTINCT idtjc || '-' || idkodnr FROM yr_tjur WHERE IFNULL(idtjc, 0) <> 0 "
                                  "AND IFNULL(idkodnr, 0) <> 0 ORDER BY idtjc, idkodnr");
    case 2: return QStringLiteral("SELECT DISTINCT idonr FROM yr_tjur WHERE IFNULL(idonr, 0) <> 0 ORDER BY idonr");
    case 3: return QStringLiteral("SELECT DISTINCT CAST(idstam AS INTEGER), kdrasd2 FROM yr_tjur WHERE IFNULL(idstam, 0) <> 0 "
                                  "AND IFNULL(kdrasd2, 0) <> 0 ORDER BY idstam, kdrasd2");
    default: return QStringLiteral("SELECT DISTINCT bedjur FROM yr_tjur WHERE TRIM(IFNULL(bedjur, '')) <> '' "
                                   "ORDER BY bedjur COLLATE NOCASE");
    }
}

// Finds the n-th bull, counted from 1, for a text as it stands in the list of that kind, and
// leaves out on its row. False means that no row matches or that the text lacks the dash that
// kinds 1 and 3 need; in the latter case out is not touched.
bool bullSeek(TRegistreringDlg &dlg, int kind, const QString &text, int n, QSqlQuery &out)
{
    QString where;
    QVariantList values;
    // The text is split at the first dash: "12-345" searches idtjc 12 and idkodnr 345. For kind 3
    // the part after the dash is a breed text and is turned back into its code, the reverse of
    // what BullComboEnter does.
    const qsizetype dash = text.indexOf(u'-');
    switch (kind) {
    case 1:
        if (dash < 0) return false;
        where = QStringLiteral("idtjc = ? AND idkodnr = ? ORDER BY idtjc, idkodnr, kdkonssort");
        values << fieldsNumber(text.left(dash)) << fieldsNumber(text.mid(dash + 1));
        break;
    case 2:
        where = QStringLiteral("idonr = ? ORDER BY idonr");
        values << fieldsNumber(text);
        break;
    case 3:
        if (dash < 0) return false;
        where = QStringLiteral("CAST(idstam AS INTEGER) = ? AND kdrasd2 = ? ORDER BY idstam, kdrasd2, kdkonssort");
        values << fieldsNumber(text.left(dash)) << fieldsNumber(RasCodeOfText(text.mid(dash + 1)));
        break;
    default:
        where = QStringLiteral("bedjur = ? COLLATE NOCASE ORDER BY bedjur COLLATE NOCASE, kdkonssort");
        values << text;
        break;
    }
    // An occurrence of 0 or less is raised to offset 0, so the first matching bull is taken; a
    // negative offset is never sent.
    out = fieldsQuery(dlg, QStringLiteral("SELECT * FROM yr_tjur WHERE ") + where + QStringLiteral(" LIMIT 1 OFFSET ?"),
                      values + QVariantList{qMax(0, n - 1)});
    return out.next();
}

} // namespace

void fader_idbonrEnter(TRegistreringDlg &dlg)
{
    QStringList items;
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT idbonr FROM yr_harst WHERE ") + QLatin1String(kMaleFilter)
                                       + QStringLiteral(" AND idbonr IS NOT NULL ORDER BY idbonr, kdkoen"));
    while (q.next()) items << fieldsNumberText(q.value(0));
    fieldsFillCombo(dlg.fader_idbonr, items);
}

void fader_idonr_vEnter(TRegistreringDlg &dlg)
{
    QStringList items;
    // The same combo serves two pickers: under picker 3 it lists the bulls of yr_tjur, otherwise
    // the active males of the herd.
    QSqlQuery q = FatherTag(dlg) == 3
        ? fieldsQuery(dlg, bullListSql(2))
        : fieldsQuery(dlg, QStringLiteral("SELECT DISTINCT idonr FROM yr_harst WHERE ") + QLatin1String(kMaleFilter)
                               + QStringLiteral(" ORDER BY idonr"));
    while (q.next()) items << fieldsNumberText(q.value(0));
    fieldsFillCombo(dlg.fader_idonr_v, items);
}

void fader_idbonrChange(TRegistreringDlg &dlg)
{
    fatherClear(dlg, false);
    const QString barn = TrimSpaces(dlg.fader_idbonr->currentText());
    if (barn.isEmpty()) return;
    // IFNULL lets a male without a status through; a plain comparison with NULL would drop him.
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT * FROM yr_harst WHERE idbonr = ? AND kdkoen = 1 AND "
                                                  "IFNULL(kdaktiv, '') <> 'U' LIMIT 1"),
                              {fieldsNumber(barn)});
    if (q.next()) fatherFillFromHerd(dlg, q, true);
}

void fader_idonrChange(TRegistreringDlg &dlg)
{
    // Read before the clearing, because it decides both which table is searched and whether the
    // bull lists, used under picker 3, have to be emptied.
    const bool bull = FatherTag(dlg) == 3;
    fatherClear(dlg, bull);
    const QString earNo = TrimSpaces(dlg.fader_idonr_v->currentText());
    if (earNo.isEmpty()) return;
    const int n = ComboItemOccurrence(dlg.fader_idonr_v);
    if (bull) {
        QSqlQuery q(dlg.MainForm().Db().HerdConnection());
        if (bullSeek(dlg, 2, earNo, n, q)) fatherFillFromBull(dlg, q, 2);
        return;
    }
    QSqlQuery q = fieldsQuery(dlg, QStringLiteral("SELECT * FROM yr_harst WHERE ") + QLatin1String(kMaleFilter)
                                       + QStringLiteral(" AND idonr = ? ORDER BY idonr, idfor, idbes, kdkoen, idfaar "
                                                        "LIMIT 1 OFFSET ?"),
                              {fieldsNumber(earNo), n - 1});
    if (q.next()) fatherFillFromHerd(dlg, q, false);
}

// Takes kinds 1, 3 and 4; the ear numbers of kind 2 are filled by fader_idonr_vEnter. The text
// built here is what bullSeek later takes apart, so the form of the entries must be changed in
// both places.
void BullComboEnter(TRegistreringDlg &dlg, int kind)
{
    QComboBox *combo = kind == 1 ? dlg.cb_tjc : kind == 3 ? dlg.cb_stbnr : dlg.cb_namn;
    QStringList items;
    QSqlQuery q = fieldsQuery(dlg, bullListSql(kind));
    while (q.next())
        items << (kind == 3 ? fieldsNumberText(q.value(0)) + u'-' + RasText(q.value(1).toInt()) : q.value(0).toString());
    fieldsFillCombo(combo, items);
}

void BullComboChange(TRegistreringDlg &dlg, int kind)
{
    QComboBox *combo = kind == 1 ? dlg.cb_tjc : kind == 3 ? dlg.cb_stbnr : dlg.cb_namn;
    const QString text = combo->currentText();
    // The chosen list must keep its text and position, so the bull lists are left out here and the
    // two others are emptied one by one below. If nothing is found, no part of the former bull
    // remains beside the new text.
    fatherClear(dlg, false);
    for (QComboBox *c : {dlg.cb_tjc, dlg.cb_stbnr, dlg.cb_namn})
        if (c != combo) fieldsClearCombo(c);
    fieldsClearCombo(dlg.fader_idonr_v);
    if (TrimSpaces(text).isEmpty()) return;
    QSqlQuery q(dlg.MainForm().Db().HerdConnection());
    if (bullSeek(dlg, kind, TrimSpaces(text), ComboItemOccurrence(combo), q)) fatherFillFromBull(dlg, q, kind);
}

// ---- J: the used bull ----------------------------------------------------------------------

TServiceBullId SplitServiceBullId(const QString &betjurid)
{
    // Cuts the stored identity by fixed positions. "SE000123450067807" gives country SE, because
    // positions 3 and 4 hold "00", then herd number 12345 and, from position 12 on, ear number and
    // year. Positions past the end of a short text give empty parts, not an error.
    TServiceBullId id;
    const QString s = betjurid;
    id.IdFor = TrimLeadingZeros(s.mid(3, 2) == QLatin1String("00") ? s.mid(0, 2) : s.mid(3, 2));
    // Reached when the text is too short to hold positions 3 and 4 but still starts with SE.
    if (id.IdFor.isEmpty() && (s.mid(0, 2) == QLatin1String("SE"))) id.IdFor = QStringLiteral("SE");
    id.IdBes = TrimLeadingZeros(s.mid(5, 6));
    id.IdOnr = TrimLeadingZeros(s.mid(12, 4));
    const QString yy = s.mid(16, 2);
    // Two-digit years below 50 belong to the 2000s and the rest to the 1900s: "07" becomes 2007
    // and "50" becomes 1950. Comparing as text works because both sides have two characters.
    // Without two characters the year stays empty.
    if (yy.size() == 2) id.IdFaar = (yy < QLatin1String("50") ? QStringLiteral("20") : QStringLiteral("19")) + yy;
    return id;
}

// Empties the father completely, the two herd lists included, which fatherClear leaves to its
// callers.
void RensaAnvTjur(TRegistreringDlg &dlg)
{
    fatherClear(dlg, true);
    fieldsClearCombo(dlg.fader_idonr_v);
    fieldsClearCombo(dlg.fader_idbonr);
}

// Proposes the father from the mother's latest service in yr_betinsdr. It reads the mother boxes,
// so they must be filled first, and it may change the father picker. Without a service the father
// is left empty.
void HamtaAnvTjur(TRegistreringDlg &dlg)
{
    RensaAnvTjur(dlg);
    QSqlQuery q = fieldsQuery(
        dlg,
        QStringLiteral("SELECT dainsbet, kdtypidf, betjurid, betjurnamn FROM yr_betinsdr WHERE idfor = ? AND idbes = ? "
                       "AND idonr = ? AND idfaar = ? AND IFNULL(kdinsbet, 0) <> 5 AND kdtypidf IS NOT NULL "
                       "ORDER BY dainsbet DESC, kdinsbet DESC LIMIT 1"),
        {TrimSpaces(dlg.moder_for_v->text()).isEmpty() ? TrimSpaces(dlg.moder_for->currentText())
                                                       : TrimSpaces(dlg.moder_for_v->text()),
         fieldsNumber(dlg.moder_bes->text()), fieldsNumber(dlg.moder_idonr->text()), fieldsNumber(dlg.moder_faar->text())});
    // SQLite sorts null dates last in descending order, so a null date here means that the mother
    // has no dated service among the matching rows.
    if (!q.next() || q.value(0).isNull()) return;
    const QString kind = q.value(1).toString().trimmed();
    const QString id = q.value(2).toString();
    const QString name = q.value(3).toString();
    if (kind == QLatin1String("F")) {
        const TServiceBullId bull = SplitServiceBullId(id);
        // Tries to find the identified bull under one picker. The click clears what an earlier try
        // left behind, and the identity is then looked up in that picker's table. It succeeds when
        // a row is found and the second breed got a text; otherwise the caller goes on to the next
        // picker.
        const auto tryPicker = [&](QRadioButton *picker) {
            FatherPanelClick(dlg, picker);
            fader_idonr_vEnter(dlg);
            fieldsSetComboText(dlg.fader_idfor, bull.IdFor);
            dlg.fader_idbes->setText(bull.IdBes);
            fieldsSetComboText(dlg.fader_idonr_v, bull.IdOnr);
            dlg.fader_faar->setText(bull.IdFaar);
            // The identity decides which bull or male it is, not the first with the ear number.
            const bool herd = picker == dlg.fp1;
            // The year is part of the condition when the identity has one, and its value is added
            // under the same test, so that question marks and values stay equal in number.
            QSqlQuery f = fieldsQuery(dlg,
                                      QStringLiteral("SELECT * FROM ") + (herd ? QStringLiteral("yr_harst") : QStringLiteral("yr_tjur"))
                                          + QStringLiteral(" WHERE idfor = ? AND idbes = ? AND idonr = ?")
                                          + (bull.IdFaar.isEmpty() ? QString() : QStringLiteral(" AND idfaar = ?"))
                                          + (herd ? QStringLiteral(" AND kdkoen = 1 AND kdaktiv IN ('A', 'T')") : QString())
                                          + QStringLiteral(" LIMIT 1"),
                                      QVariantList{bull.IdFor, fieldsNumber(bull.IdBes), fieldsNumber(bull.IdOnr)}
                                          + (bull.IdFaar.isEmpty() ? QVariantList{} : QVariantList{fieldsNumber(bull.IdFaar)}));
            if (!f.next()) return false;
            if (herd) fatherFillFromHerd(dlg, f, false);
            else fatherFillFromBull(dlg, f, 2);
            return !dlg.fader_rasd2->currentText().isEmpty();
        };
        // The order is bull table, then own herd, then typing by hand. The && stops at the first
        // success, which leaves that picker and its boxes in place. If both fail, the parts of the
        // identity are entered as if typed.
        if (!tryPicker(dlg.fp3) && !tryPicker(dlg.fp1)) {
            FatherPanelClick(dlg, dlg.fp2);
            fieldsSetComboText(dlg.fader_idfor, bull.IdFor);
            dlg.fader_idbes->setText(bull.IdBes);
            dlg.fader_idonr->setText(bull.IdOnr);
            dlg.fader_faar->setText(bull.IdFaar);
        }
    } else if (kind == QLatin1String("S")) {
        FatherPanelClick(dlg, dlg.fp2);
        // This kind names no single bull: the first two characters are read as a breed code, and
        // just the second breed is set.
        const QString breed = TrimSpaces(id.left(2));
        if (!breed.isEmpty()) fieldsSetBreed(dlg.fader_rasd2, fieldsNumber(breed));
    } else if (kind == QLatin1String("T")) {
        FatherPanelClick(dlg, dlg.fp3);
        BullComboEnter(dlg, 1);
        // The first two characters are the station and the next four the code: "120345" shows as
        // "12-0345". The search compares numbers, so the leading zero does not matter. If the bull
        // is unknown the text still stays in the box.
        fieldsSetComboText(dlg.cb_tjc, id.mid(0, 2) + u'-' + id.mid(2, 4));
        QSqlQuery f(dlg.MainForm().Db().HerdConnection());
        if (bullSeek(dlg, 1, dlg.cb_tjc->currentText(), 1, f)) fatherFillFromBull(dlg, f, 1);
    }
    // Comes after the look-ups on purpose: the name noted with the service replaces the one a
    // look-up put in this box, even when it is empty.
    dlg.fader_namn->setText(name);
}

// ---- K: the parents into the checked fields -----------------------------------------------

void FixFadMod(TRegistreringDlg &dlg)
{
    // Gathers the chosen parents in the boxes for typing, so that the later steps can read one set
    // of boxes whichever picker was used. The three bull numbers are emptied first, so nothing
    // from an earlier run remains under another picker.
    TBirthState &b = dlg.Birth;
    b.FatherStamNo.clear();
    b.FatherTjc.clear();
    b.FatherKodNr.clear();
    const int tag = FatherTag(dlg);
    if (tag == 1 || tag == 3) {
        fieldsSetComboText(dlg.fader_idfor, dlg.fader_idfor_v->text());
        dlg.fader_idonr->setText(dlg.fader_idonr_v->currentText());
    }
    if (tag == 3) {
        dlg.fader_namn->setText(dlg.cb_namn->currentText());
        const QString stam = TrimLeadingZeros(TrimSpaces(dlg.cb_stbnr->currentText()));
        if (!stam.isEmpty()) {
            const qsizetype dash = stam.indexOf(u'-');
            // Keeps the number in front of the dash: "01234-X" gives 1234. Without a dash the
            // first six characters are taken.
            b.FatherStamNo = TrimLeadingZeros(TrimSpaces(dash < 0 ? stam.left(6) : stam.left(dash)));
        }
        const QString tjc = TrimLeadingZeros(TrimSpaces(dlg.cb_tjc->currentText()));
        // A lone dash counts as nothing entered and gives no error.
        if (!tjc.isEmpty() && tjc != QLatin1String("-")) {
            const qsizetype dash = tjc.indexOf(u'-');
            int station = 0, code = 0;
            // The text must have a dash, a station from 1 to 99 and a code from 1 to 9999.
            // "12-0345" gives 12 and 345. "12" fails for lack of a dash, and "0-345" fails because
            // the zero is trimmed away and the station becomes empty.
            bool ok = dash >= 0;
            if (ok) {
                b.FatherTjc = TrimLeadingZeros(TrimSpaces(tjc.left(dash)));
                b.FatherKodNr = TrimLeadingZeros(TrimSpaces(tjc.mid(dash + 1, 7)));
                ok = !b.FatherTjc.isEmpty() && !b.FatherKodNr.isEmpty() && TryParseInt(b.FatherTjc, station)
                    && TryParseInt(b.FatherKodNr, code) && station >= 1 && station <= 99 && code >= 1 && code <= 9999;
            }
            if (!ok) {
                dlg.MainForm().MarkError(dlg.CaptionOf(dlg.cb_tjc), nullptr,
                                         QStringLiteral("Ange Tjurcentral och Kodnr på formen TT-KKKK"));
                // The focus moves just for the first error found: AllOK must still be true here,
                // so it has to be set to false after this test and not before.
                if (dlg.State().AllOK && dlg.cb_tjc->isVisibleTo(&dlg) && dlg.cb_tjc->isEnabled()) {
                    dlg.cb_tjc->setFocus();
                    if (dlg.cb_tjc->lineEdit()) dlg.cb_tjc->lineEdit()->selectAll();
                }
                dlg.State().AllOK = false;
            }
        }
    }
    // The same copying for a mother picked from the herd; a typed mother already stands in these
    // boxes.
    if (MotherTag(dlg) == 1) {
        fieldsSetComboText(dlg.moder_for, dlg.moder_for_v->text());
        dlg.moder_idonr->setText(dlg.moder_idonr_v->currentText());
    }
}

} // namespace Ferbo
