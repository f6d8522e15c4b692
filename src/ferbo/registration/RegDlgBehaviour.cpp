// The registration window's behaviour: activation, the category switch, clearing with
// the keep settings, the next number, the previous registration, focus, the key that acts
// as Tab, the typing filters, and the press.
#include "RegDlg.h"

#include "CodeListCombos.h"
#include "DataSetRoutines.h"
#include "Data2.h"
#include "DbDef.h"
#include "Dateedit.h"
#include "ExtUtils.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FlintaObject.h"
#include "HerdDatabases.h"
#include "JournalView.h"
#include "ProgramMessageBox.h"
#include "RegDispatch.h"
#include "RegGroup.h"
#include "SqliteDb.h"
#include "StrlistShdlg.h"
#include "TextFit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

namespace Ferbo {

namespace {

// Holds the wait cursor for the length of a scope. Qt keeps override cursors on a stack, so each
// push here is matched by one pop in the destructor, also on an early return as in FormActivate or
// when an exception leaves the scope.
struct RegWaitCursor {
    RegWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RegWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The caption may be null, since CaptionOf gives nullptr for a control without one. Hiding both
// together keeps a caption from standing alone beside a gap.
void regSetShown(QWidget *w, QLabel *caption, bool shown)
{
    w->setVisible(shown);
    if (caption) caption->setVisible(shown);
}

// Empties both the choice and the typed text. A combo that is not editable has no text of its own,
// so there the index alone is reset.
void regClearCombo(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
}

// An empty memo gives an empty list. Without the test, split would give one empty line, and a note
// would seem to exist. Blank lines inside a text are kept: "a", blank, "b" gives three lines.
QStringList regMemoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The code is trimmed before the lookup, so stored padding does not matter. An unknown or empty
// code gives an invalid colour, which showJournalRow tests for and replaces with gray or black.
QColor regCategoryColour(const QString &code)
{
    static const QHash<QString, QColor> colours{
        {QStringLiteral("INK"), Qt::blue},          {QStringLiteral("UTG"), QColor(0x80, 0, 0)},
        {QStringLiteral("T-U"), QColor(0x80, 0, 0x80)}, {QStringLiteral("RET"), QColor(0x80, 0x80, 0)},
        {QStringLiteral("FÖD"), QColor(0, 0x80, 0)},  {QStringLiteral("IB"), QColor(0, 0, 0x80)},
        {QStringLiteral("T-I"), Qt::magenta},       {QStringLiteral("RTI"), QColor(0, 0x80, 0x80)}};
    return colours.value(code.trimmed(), QColor());
}

} // namespace

// ---- Activation -------------------------------------------------------------------------

void TRegistreringDlg::ChildActivate(QObject *sender)
{
    TMainChildForm::ChildActivate(sender);
    // When the main window is the sender and is going through its children, only the base class
    // part runs. Opening the tables and refilling the lists is then skipped.
    if (sender == &Main() && Main().ActivatingChildren()) return;
    FormActivate();
}

// The counterpart of ChildActivate, with the same exception: when the main window is the sender
// and is deactivating its children, the tables stay open. In other cases FormDeactivate closes
// them and the next FormActivate opens them again.
void TRegistreringDlg::ChildDeactivate(QObject *sender)
{
    TMainChildForm::ChildDeactivate(sender);
    if (sender == &Main() && Main().DeactivatingChildren()) return;
    FormDeactivate();
}

// FormDeactivate closes the window's tables, so an activation can meet them either open or closed.
// The connection is fetched anew at each opening instead of being kept from the time before.
void TRegistreringDlg::openOrRefresh(TableDataSet &table)
{
    if (table.isActive()) RefreshTable(table, true);
    else {
        table.setConnection(m_main.Db().HerdConnection());
        table.open();
    }
}

// Key code 13 makes Enter act as Tab. Close and Help then take focus by click only, which keeps
// them out of the walk in moveFocus, and the register button stops being the default button;
// otherwise the same Enter could both move on and register.
void TRegistreringDlg::SetTabKey(int keyCode)
{
    TabKeyCode = keyCode;
    const bool enterMoves = keyCode == 13;
    for (QPushButton *b : {bbnClose, bbnHelp}) b->setFocusPolicy(enterMoves ? Qt::ClickFocus : Qt::StrongFocus);
    bbnRegister->setDefault(!enterMoves);
    bbnRegister->setAutoDefault(!enterMoves);
}

// Refills a group combo and finds the earlier choice by group number, not by position. If group 7
// stood at index 2 and a new group is now listed before it, 7 is found at index 3 and stays
// chosen. A group that is gone leaves the combo without a choice. Signals are blocked so that the
// refill does not count as the user choosing a group.
void TRegistreringDlg::fillGroupCombo(QComboBox *combo, bool withEmpty)
{
    const int previous = combo->currentData().isValid() ? combo->currentData().toInt() : -1;
    combo->blockSignals(true);
    combo->clear();
    // The empty item carries -1, the same value that stands for "nothing chosen" above.
    // AddToGroupNo relies on it being item 0.
    if (withEmpty) combo->addItem(QString(), -1);
    int keep = -1;
    if (uteGrp.isActive()) {
        for (int row = 0; row < uteGrp.recordCount(); ++row) {
            const int number = uteGrp.valueAt(row, uteGrp.fieldIndex(QStringLiteral("IDGRPNR"))).toInt();
            combo->addItem(QString::number(number) + u'\t'
                               + uteGrp.valueAt(row, uteGrp.fieldIndex(QStringLiteral("BEGRP"))).toString(),
                           number);
            if (number == previous) keep = combo->count() - 1;
        }
    }
    combo->setCurrentIndex(keep);
    combo->blockSignals(false);
    combo->setEnabled(uteGrp.isActive() && uteGrp.recordCount() > 0);
    // As wide as the longest group, its number and name.
    for (int i = 0; i < combo->count(); ++i) FitField(combo, combo->itemText(i));
}

// Brings settings, tables and lists up to date at each activation, and sets up the first category
// at the first one. The tables must be open before the combos are filled, since fillGroupCombo
// reads uteGrp and disables the combo when it is closed or has no groups.
void TRegistreringDlg::FormActivate()
{
    RegWaitCursor wait;
    SetTabKey(Settings().TabKeyCode());
    openOrRefresh(uteGrp);
    openOrRefresh(uteGrpDjur);
    openOrRefresh(uteJournal);
    m_main.Db().SetIndex(uteGrp, QStringLiteral("IDGRPNR"));

    fillGroupCombo(dbcAddToGroup, true);
    switch (KatJIndex()) {
    case jcInk: fillGroupCombo(ink_grupp, false); break;
    case jcUtg: fillGroupCombo(utg_grupp, false); break;
    case jcTu:
    case jcRet: fillGroupCombo(tu_grupp, false); break;
    default: break;
    }
    // The switch above refills at most one of these, so the others take their enabled state from
    // dbcAddToGroup, which was just filled from the same table.
    for (QComboBox *combo : {ink_grupp, utg_grupp, tu_grupp}) combo->setEnabled(dbcAddToGroup->isEnabled());
    // A group that stays chosen shows its members as they are now.
    if (QComboBox *group = CategoryGroupCombo(); group && rbnGrupp->isChecked() && group->currentIndex() >= 0)
        dbcGruppChange(group);

    TDataModule1 &dm = Data();
    // These two belong to the shared data module. They are opened here when needed, but
    // FormDeactivate does not close them as it does the window's own tables.
    for (TableDataSet *table : {&dm.uteSandCdb, &dm.uteBesJourn}) {
        if (table->isActive()) RefreshTable(*table, true);
        else {
            table->setConnection(m_main.Db().HerdConnection());
            table->open();
        }
    }
    m_main.Db().SetIndex(dm.uteSandCdb, QStringLiteral("ANDID"));
    dolevppn();

    // On a later activation the fields stay as the user left them. The next number and the
    // previous registration are read again, as the journal may have changed meanwhile.
    if (!FirstActivation) {
        ShowNextSideNo();
        return;
    }
    // A category has to be chosen before the rest: rgpKatJClick returns at once without one. This
    // call counts as a user's click, so it also clears all fields.
    SetKatJIndex(jcFoed);
    FirstActivation = false;
    m_main.UpdateMenuItems();
    doutgfill();
    for (QComboBox *combo : {fader_rasd1, fader_rasd2, moder_rasd1, moder_rasd2}) FillRasCombo(combo, Settings().HRas);
    const bool meat = !dm.uteBesJourn.isEmpty() && dm.uteBesJourn.value(QStringLiteral("KDKOTTPR")).toBool();
    const bool milk = !dm.uteBesJourn.isEmpty() && dm.uteBesJourn.value(QStringLiteral("KDMJOLKPR")).toBool();
    if (meat) rbnKott->setChecked(true);
    if (milk) rbnMjolk->setChecked(true); // milk wins when both are set
    for (QComboBox *combo : {utg_kdutg, utg_biorsak1, utg_biorsak2}) combo->clear();
    uteJournal.last();
    // The sender is the window and not rgpKatJ, so the layout is built a second time without
    // clearing, now with the tables, breed lists and production choice in place.
    rgpKatJClick(this);
    // In the work area the frame around this widget is a QMdiSubWindow, and that is what has to be
    // maximized. With another kind of parent nothing happens.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->showMaximized();
}

// Until the first activation has run to its end there is nothing to close. uteGrpDjur leaves any
// edit state before the closing, while it is still open.
void TRegistreringDlg::FormDeactivate()
{
    if (FirstActivation) return;
    if (uteGrpDjur.isActive()) uteGrpDjur.checkBrowseMode();
    for (TableDataSet *table : {&uteGrp, &uteGrpDjur, &uteJournal}) table->close();
}

void TRegistreringDlg::closeEvent(QCloseEvent *event)
{
    FormDeactivate();
    TMainChildForm::closeEvent(event);
    // The journal views may change the journal again now that no registration runs. Done
    // on closing, while the main window still stands (a window of the work area is also
    // destroyed when the main window goes).
    if (event->isAccepted())
        if (QAction *button = m_main.Item(QStringLiteral("AndraJournalBtn"))) button->setEnabled(true);
}

// ---- Categories ---------------------------------------------------------------------------

int TRegistreringDlg::KatJIndex() const { return katJButtons->checkedId(); }

// setChecked sends no clicked signal, so the handler is called here, with rgpKatJ as sender to
// make it clear the fields as a user's choice does. An index without a button changes nothing.
void TRegistreringDlg::SetKatJIndex(int index)
{
    if (QAbstractButton *button = katJButtons->button(index)) {
        button->setChecked(true);
        rgpKatJClick(rgpKatJ);
    }
}

// The default covers the temporary departure, both returns and also no category at all, so the
// result is always one of the window's date edits. moveFocus uses it as a starting point without a
// test.
TDateEdit *TRegistreringDlg::CategoryDateEdit() const
{
    switch (KatJIndex()) {
    case jcFoed: return fod_foddate;
    case jcUtg: return utg_handdate;
    case jcInk:
    case jcIb:
    case jcTi: return ink_handdate;
    default: return tu_handdate;
    }
}

// Switches the list between five animal types and two sexes and keeps the choice only if its text
// is in the new list. With "Kviga" chosen, a change to the short list gives indexOf -1, which
// leaves the combo without a choice. Signals are blocked so that the refill does not run the
// change handler.
void TRegistreringDlg::setSexItems(bool purchase)
{
    const QString previous = cboInkKoen->currentText();
    const QStringList items = purchase ? QStringList{QStringLiteral("Ko"), QStringLiteral("Kviga"), QStringLiteral("Tjur"),
                                                     QStringLiteral("Stut"), QStringLiteral("Avelstjur")}
                                       : QStringList{QStringLiteral("Handjur"), QStringLiteral("Hondjur")};
    lblInkKoen->setText(purchase ? QStringLiteral("Djurtyp (kön)") : QStringLiteral("Kön"));
    cboInkKoen->blockSignals(true);
    cboInkKoen->clear();
    cboInkKoen->addItems(items);
    cboInkKoen->setCurrentIndex(int(items.indexOf(previous)));
    cboInkKoen->blockSignals(false);
}

// Builds the window for the chosen category: everything back to a common base, then the boxes of
// this category, then date, focus and parent pickers. The sender decides about the contents. With
// rgpKatJ, a real choice, all fields are cleared first; with the window itself, as from
// AfterRegistration, they are left as they are.
void TRegistreringDlg::rgpKatJClick(QObject *sender)
{
    const int index = KatJIndex();
    if (index < 0) return;
    const TRegistrationHooks &hooks = RegistrationHooks();
    // The animal record goes together with the fields. Left behind, it would still hold the animal
    // of the category just left, and AnimalKeyText would build its key from it.
    if (sender == rgpKatJ) {
        Data().Animal2.Clear();
        ClearValues(false);
        uqyGrpDjurData->Close();
    }
    // 2. Single animal, no transport note, the category's single/group layout.
    rbnIndivid->setChecked(true);
    transpmemoCB->setChecked(false);
    transpmemoGB->hide();
    switch (index) {
    case jcUtg: cboUtgIndGrpClick(sender); break;
    case jcTu:
    case jcRet:
    case jcRti: cboTuIndGrpClick(sender); break;
    case jcInk:
    case jcIb:
    case jcTi: cboInkIndGrpClick(sender); break;
    default: break;
    }
    // 3. Every box hidden; the mother box and the purchase's barn number as by default.
    for (QWidget *box : {static_cast<QWidget *>(foddGB1), static_cast<QWidget *>(utgregGB1),
                         static_cast<QWidget *>(inkregGB1), static_cast<QWidget *>(tillfuteGB1),
                         static_cast<QWidget *>(inkregGB2), static_cast<QWidget *>(inkregGB3),
                         static_cast<QWidget *>(mlregGB1), static_cast<QWidget *>(mlregGB2),
                         static_cast<QWidget *>(GroupBoxGrupp)})
        box->hide();
    // The T-I category hides many of the controls shown here, and they are shared with the
    // purchase categories. Each switch therefore starts from the full set, so what one category
    // hides does not stay hidden in the next.
    for (QWidget *w : {static_cast<QWidget *>(moder_bes), static_cast<QWidget *>(moder_idonr),
                       static_cast<QWidget *>(moder_for)})
        regSetShown(w, CaptionOf(w), true);
    regSetShown(moder_idbonr, lblModerLopnr, false);
    lblUtgFoed->hide();
    for (QWidget *w : {static_cast<QWidget *>(ink_kalvningar), static_cast<QWidget *>(ink_bnrgen),
                       static_cast<QWidget *>(ink_ejsve), static_cast<QWidget *>(ink_rasd1),
                       static_cast<QWidget *>(ink_rasd2), static_cast<QWidget *>(ink_idbonr),
                       static_cast<QWidget *>(ink_foddate), static_cast<QWidget *>(ink_namn),
                       static_cast<QWidget *>(ink_namnl), static_cast<QWidget *>(ink_vikt)})
        regSetShown(w, CaptionOf(w), true);
    regSetShown(tu_idbonr, lblTuIdbonr, true);
    regSetShown(cboRtiSeId, lblRtiSeId, index == jcRti);
    edtRtiIdOnr->setVisible(index == jcRti);
    // 4. The animal type of the purchase box.
    setSexItems(index != jcTi);
    // 5. Another category starts without sex, supplier and note.
    if (index != PrevKatJIndex) {
        // PrevKatJIndex starts at -1, so the first category always counts as another one.
        for (QComboBox *combo : {cboInkKoen, cboUtgKoen, cboTuKoen}) combo->setCurrentIndex(-1);
        mlregGB1->setEnabled(true);
        motll->clear();
        idbesml->setEditText(QString());
        namnml->clear();
    }
    // Set only after the comparison above. A repeat for the same category, as after a press, thus
    // leaves sex, supplier and note as ClearValues left them.
    PrevKatJIndex = index;
    // 6.
    IsMovementToOwnDbHerd(m_main.Globals().GetMottReg());
    // Both calls depend on the category now in force: the one above shows the recipient switch
    // only for departures, and this one numbers by the category's side of the journal.
    ShowNextSideNo();
    // The defaults for the parent pickers. Birth replaces the father's with fp3, and INK, IB and
    // T-I replace the mother's with mp2. The hooks get the result in step 8, so the switch has to
    // come first.
    MotherPanel = mp1;
    FatherPanel = fp2;
    idbesml->setEnabled(true);
    // 7. The boxes of the category.
    const auto supplierSet = [this](const QString &caption) {
        mlregGB1->setTitle(caption);
        mlregGB1->show();
        mlregGB2->show();
        transpmemoCB->show();
    };
    pnlIndividGrupp->setVisible(!JournalCategoryAt(index)->SingleOnly);
    pnlAddToGroup->setVisible(index != jcTi && index != jcRti);
    const bool milkHerd = !Data().uteBesJourn.isEmpty() && Data().uteBesJourn.value(QStringLiteral("KDMJOLKPR")).toBool();
    const auto purchaseNumbering = [&] {
        // In a milk herd the box is ticked and locked. Otherwise the BnrGen setting gives the
        // start value and the user may change it. The number field can be used only while the box
        // is ticked: with no milk herd and BnrGen off, the box is free and the field locked.
        ink_bnrgen->setChecked(milkHerd || Settings().BnrGen);
        ink_bnrgen->setEnabled(!milkHerd);
        ink_idbonr->setEnabled(ink_bnrgen->isChecked());
    };
    mp2->setVisible(index != jcFoed);
    switch (index) {
    case jcFoed: {
        foddGB1->show();
        inkregGB2->show();
        inkregGB3->show();
        transpmemoCB->show();
        FatherPanel = fp3;
        fod_bes->setText(m_main.Globals().Herd);
        // The same rule as for the purchase numbers, except that here the Recording flag locks the
        // box instead of the herd's milk production.
        const bool recording = m_main.Globals().Recording;
        fod_bnrgen->setChecked(recording || Settings().BnrGen);
        fod_bnrgen->setEnabled(!recording);
        fod_idbonr->setEnabled(fod_bnrgen->isChecked());
        break;
    }
    case jcUtg:
        utgregGB1->show();
        supplierSet(QStringLiteral("Mottagare"));
        break;
    case jcInk:
    case jcIb:
        MotherPanel = mp2;
        inkregGB1->show();
        inkregGB2->show();
        inkregGB3->show();
        supplierSet(QStringLiteral("Leverantör"));
        purchaseNumbering();
        break;
    case jcTu:
    case jcRet: {
        tillfuteGB1->show();
        supplierSet(index == jcTu ? QStringLiteral("Mottagare") : QStringLiteral("Leverantör"));
        // The barn numbers of the animals that can leave (or come back).
        QSqlQuery query(m_main.Db().HerdConnection());
        // An animal can leave temporarily with status A or T, but only one with status T can come
        // back, so the return list is a part of the departure list.
        query.exec(index == jcTu ? QStringLiteral("SELECT idbonr FROM yr_harst WHERE kdaktiv IN ('A', 'T') ORDER BY idbonr, kdkoen")
                                 : QStringLiteral("SELECT idbonr FROM yr_harst WHERE kdaktiv = 'T' ORDER BY idbonr, kdkoen"));
        // Clearing the list also clears the typed text, so it is saved here and put back after the
        // refill. The blocked signals keep the refill from looking like a new choice of animal.
        const QString text = tu_idbonr->currentText();
        tu_idbonr->blockSignals(true);
        tu_idbonr->clear();
        while (query.next()) tu_idbonr->addItem(query.value(0).toString());
        tu_idbonr->setEditText(text);
        tu_idbonr->blockSignals(false);
        break;
    }
    case jcTi:
        MotherPanel = mp2;
        inkregGB1->show();
        supplierSet(QStringLiteral("Leverantör"));
        // T-I shares the box of the purchases but uses fewer fields. Those hidden here come back
        // through step 3 at the next switch.
        for (QWidget *w : {static_cast<QWidget *>(ink_kalvningar), static_cast<QWidget *>(ink_bnrgen),
                           static_cast<QWidget *>(ink_ejsve), static_cast<QWidget *>(ink_rasd1),
                           static_cast<QWidget *>(ink_rasd2), static_cast<QWidget *>(ink_idbonr),
                           static_cast<QWidget *>(ink_foddate), static_cast<QWidget *>(ink_namn),
                           static_cast<QWidget *>(ink_namnl), static_cast<QWidget *>(ink_vikt)})
            regSetShown(w, CaptionOf(w), false);
        // Hiding alone would leave the tick of an earlier category in place, so the box is
        // unticked and locked as well.
        ink_bnrgen->setChecked(false);
        ink_bnrgen->setEnabled(false);
        ink_idbonr->setEnabled(false);
        break;
    case jcRti:
        tillfuteGB1->show();
        supplierSet(QStringLiteral("Mottagare"));
        regSetShown(tu_idbonr, lblTuIdbonr, false);
        break;
    default: break;
    }
    TDateEdit *date = CategoryDateEdit();
    // Runs after any clearing above, so a date kept by the settings survives even a change of
    // category, provided the new category's own key asks for it.
    if (Settings().KeepFlag(JournalCategoryAt(index)->dateKey())) date->setText(State().LastDate);
    // When AllOK is false the focus is not moved. When it is true, a user's click goes to the date
    // if that can take focus, and other callers go to the first empty field counted from the date.
    if (State().AllOK) {
        if (sender == rgpKatJ && date->isVisibleTo(this) && date->isEnabled()) date->setFocus();
        else FocusFirstEmpty(date);
    }
    // 8. The parent pickers in force.
    if (hooks.FatherPanelClick) hooks.FatherPanelClick(*this, FatherPanel);
    if (hooks.MotherPanelClick) hooks.MotherPanelClick(*this, MotherPanel);
    // 9.
    rgpProduktion->setEnabled(index == jcFoed || index == jcInk || index == jcIb);
}

// A switch between single animal and group empties the window but keeps the date.
// ClearValues(false) clears every date edit, so the date is carried over in State().LastDate and
// put back last, after the layout handlers.
void TRegistreringDlg::rbnIndividGruppClick()
{
    ResetLabelColours();
    uqyGrpDjurData->Close();
    TDateEdit *date = CategoryDateEdit();
    State().LastDate = date->text();
    ClearValues(false);
    switch (KatJIndex()) {
    case jcUtg: cboUtgIndGrpClick(rbnGrupp); break;
    case jcTu:
    case jcRet: cboTuIndGrpClick(rbnGrupp); break;
    case jcInk: cboInkIndGrpClick(rbnGrupp); break;
    default: break;
    }
    date->setText(State().LastDate);
}

// The layout handlers of single animal and group are in RegIdentity.cpp.

// ---- Clearing -----------------------------------------------------------------------------

void TRegistreringDlg::ClearValues(bool keep)
{
    // Has two modes. With keep, only the current category's fields are looked at, and each stays
    // or goes by its own setting. Without keep, the fields of all categories go and no setting is
    // asked. The parts before and after the branch run in both modes.
    const TRegistrationHooks &hooks = RegistrationHooks();
    const TOtherSettings &s = Settings();
    // 1. The marks of the last birth go, every field of the birth box comes back.
    // The box's own captions and fields only: a combo box's drop-down list is a window of
    // its own among the box's descendants, and shown it would open where no one sees it.
    for (QWidget *w : foddGB1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != biomorruta && !w->isWindow()) w->setVisible(true);
    // Without the ET box the mother box is the mother's again, with her breeds and birth year.
    fod_et_kalvnbox->setChecked(false);
    // setChecked does not send clicked, so the handler that restores the mother box is called by
    // hand.
    fod_et_kalvnboxClick(*this);
    Birth.CalfNameTyped = false;
    ink_ejsve->setChecked(false);

    const auto keepFlag = [&s](const char *key) { return s.KeepFlag(QLatin1String(key)); };
    const auto clearSupplier = [this] {
        idbesml->setEditText(QString());
        namnml->clear();
    };
    // Keeping a number means counting on: "41" becomes "42", and "0041" also becomes "42", since
    // leading zeros are lost in the conversion. An empty text, one that is no number, or zero is
    // left unchanged.
    const auto keptNumber = [](QLineEdit *edit, bool on) {
        if (!on) {
            edit->clear();
            return;
        }
        bool ok = false;
        const int n = edit->text().trimmed().toInt(&ok);
        if (ok && n > 0) edit->setText(QString::number(n + 1));
    };
    const int index = KatJIndex();
    if (keep) {
        switch (index) {
        case jcFoed:
            if (!keepFlag("FoedDate")) fod_foddate->clear();
            if (keepFlag("FoedKoen")) {
                // The sex stays, but the hook runs as if it had just been chosen. When the sex
                // goes instead, fod_idonr and fod_kdkont are emptied with it.
                if (hooks.FodKoenChange) hooks.FodKoenChange(*this);
            } else {
                fod_kdkoen->setCurrentIndex(-1);
                fod_idonr->clear();
                fod_kdkont->clear();
            }
            if (!keepFlag("FoedRas")) {
                regClearCombo(fod_rasd1);
                regClearCombo(fod_rasd2);
            }
            if (!keepFlag("FoedAddToGroup")) dbcAddToGroup->setCurrentIndex(-1);
            break;
        case jcUtg:
            if (!keepFlag("UtgDate")) utg_handdate->clear();
            if (!keepFlag("UtgKoen")) cboUtgKoen->setCurrentIndex(-1);
            if (!keepFlag("UtgUtgOrsak")) utg_kdutg->setCurrentIndex(-1);
            if (!keepFlag("UtgBiorsak1")) utg_biorsak1->setCurrentIndex(-1);
            if (!keepFlag("UtgBiorsak2")) utg_biorsak2->setCurrentIndex(-1);
            if (!keepFlag("UtgAddToGroup")) dbcAddToGroup->setCurrentIndex(-1);
            if (!keepFlag("UtgMott")) clearSupplier();
            if (!keepFlag("UtgAnteckn")) motll->clear();
            break;
        case jcInk:
        case jcIb:
        case jcTi: {
            const QString p = index == jcInk ? QStringLiteral("Ink") : index == jcIb ? QStringLiteral("Ib") : QStringLiteral("Ti");
            // The settings key is the category's prefix plus the field's suffix, such as "InkDate"
            // or "IbDate". The animal type is the exception: the purchases ask for "InkDjTyp" and
            // "IbDjTyp", but T-I asks for "TiKoen".
            const auto flag = [&](const char *suffix) { return s.KeepFlag(p + QLatin1String(suffix)); };
            if (!flag("Date")) ink_handdate->clear();
            if (!flag(index == jcTi ? "Koen" : "DjTyp")) {
                cboInkKoen->setCurrentIndex(-1);
                if (hooks.InkKoenChange) hooks.InkKoenChange(*this);
            }
            if (!flag("Bes")) ink_bes->clear();
            keptNumber(ink_idonr, flag("Idonr"));
            // Breed is not asked about for T-I, where the breed fields are hidden, and the same
            // goes for the group below, whose panel is hidden.
            if (index != jcTi && !flag("Ras")) {
                regClearCombo(ink_rasd1);
                regClearCombo(ink_rasd2);
            }
            if (index != jcTi && !flag("AddToGroup")) dbcAddToGroup->setCurrentIndex(-1);
            if (!flag("Lev")) clearSupplier();
            if (!flag("Anteckn")) motll->clear();
            break;
        }
        case jcTu:
        case jcRet:
        case jcRti: {
            const QString p = index == jcTu ? QStringLiteral("Tu") : index == jcRet ? QStringLiteral("Ret") : QStringLiteral("Rti");
            const auto flag = [&](const char *suffix) { return s.KeepFlag(p + QLatin1String(suffix)); };
            if (!flag("Date")) tu_handdate->clear();
            if (!flag("Koen")) cboTuKoen->setCurrentIndex(-1);
            // RTI has no group panel either, so no setting is read for it and the combo is left
            // alone.
            if (index != jcRti && !flag("AddToGroup")) dbcAddToGroup->setCurrentIndex(-1);
            // The returns have no key of their own for the supplier: it stays.
            if (index == jcTu && !flag("Mott")) clearSupplier();
            if (!flag("Anteckn")) motll->clear();
            break;
        }
        default: break;
        }
    } else {
        // All boxes are cleared and not just the visible one, because this branch runs on a change
        // of category, when the filled fields belong to the category just left.
        fod_foddate->clear();
        fod_kdkoen->setCurrentIndex(-1);
        fod_idonr->clear();
        fod_kdkont->clear();
        regClearCombo(fod_rasd1);
        regClearCombo(fod_rasd2);
        utg_handdate->clear();
        cboUtgKoen->setCurrentIndex(-1);
        // Cleared only in this branch. With keep, utg_bes stays from one press to the next, as do
        // ink_for and ink_idbonr below.
        utg_bes->clear();
        for (QComboBox *combo : {utg_kdutg, utg_biorsak1, utg_biorsak2}) combo->setCurrentIndex(-1);
        ink_handdate->clear();
        cboInkKoen->setCurrentIndex(-1);
        if (hooks.InkKoenChange) hooks.InkKoenChange(*this);
        ink_for->setEditText(QStringLiteral("SE"));
        ink_bes->clear();
        ink_idonr->clear();
        ink_idbonr->clear();
        regClearCombo(ink_rasd1);
        regClearCombo(ink_rasd2);
        tu_handdate->clear();
        cboTuKoen->setCurrentIndex(-1);
        dbcAddToGroup->setCurrentIndex(-1);
        clearSupplier();
        motll->clear();
    }
    // 4. What never stays.
    regClearCombo(fod_anvandning);
    regClearCombo(fod_kforloppmor);
    for (QLineEdit *e : {fod_namn, fod_namnl, fod_idbonr, fod_vikt}) e->clear();
    fod_viktdate->clear();
    for (QComboBox *c : {biomor_for, biomor_rasd1, biomor_rasd2}) regClearCombo(c);
    for (QLineEdit *e : {biomor_bes, biomor_idonr, biomor_faar}) e->clear();
    for (QComboBox *c : {moder_for, moder_idonr_v, moder_idbonr, moder_rasd1, moder_rasd2, fader_idfor, fader_idonr_v,
                         fader_idbonr, fader_rasd1, fader_rasd2, cb_tjc, cb_stbnr, cb_namn})
        regClearCombo(c);
    for (QLineEdit *e : {moder_for_v, moder_bes, moder_idonr, moder_faar, moder_namn, moder_namnl, moder_idkontsiff,
                         fader_idfor_v, fader_idbes, fader_idonr, fader_faar, fader_namn})
        e->clear();
    ink_grupp->setCurrentIndex(-1);
    // The number of calvings starts from "0" and not from an empty field, unlike its neighbours
    // here.
    ink_kalvningar->setText(QStringLiteral("0"));
    for (QLineEdit *e : {ink_idkontsiff, ink_namn, ink_namnl, ink_vikt}) e->clear();
    ink_foddate->clear();
    utg_grupp->setCurrentIndex(-1);
    utg_for->clear();
    regClearCombo(utg_idonr);
    for (QLineEdit *e : {utg_idkontsiff, utg_idfaar, utg_vikt}) e->clear();
    regClearCombo(utg_idbonr);
    tu_grupp->setCurrentIndex(-1);
    for (QLineEdit *e : {tu_for, tu_bes, tu_idkontsiff, tu_idfaar, edtRtiIdOnr}) e->clear();
    regClearCombo(tu_idonr);
    regClearCombo(tu_idbonr);
    regClearCombo(cboRtiSeId);
    ResetLabelColours();
    transpmemo->clear();
}

// ---- Numbers, the previous registration, supplier and recipient -------------------------

void TRegistreringDlg::ShowNextSideNo()
{
    // Without a chosen category there is no side to number, and nothing changes. The two sides of
    // the journal have separate number series.
    const TJournalCategory *category = JournalCategoryAt(KatJIndex());
    if (!category) return;
    nrEdit->setText(QString::number(category->minusSide() ? Data().NextMinusSideNo() : Data().NextPlusSideNo()));
    // The number above does not need the journal table, so it is shown even when the table is
    // closed. Only the previous registration is skipped.
    if (!uteJournal.isActive()) return;
    // Leaves the rows of this category's side that have a number other than 0. The last of them is
    // the previous registration, so the fields beside the next number always refer to the same
    // side.
    SetFilterText(uteJournal, QStringLiteral("IDSIDA = '") + category->side() + QStringLiteral("' AND IDNRVISA <> 0"));
    SetFilterActive(uteJournal, true);
    uteJournal.last();
    showJournalRow();
}

void TRegistreringDlg::SetNextSideNo(int number) { nrEdit->setText(QString::number(number)); }

// Shows the current row of uteJournal, so the caller must have placed it first, as ShowNextSideNo
// does. A closed or empty table clears the fields and disables the note button.
void TRegistreringDlg::showJournalRow()
{
    QLineEdit *const fields[] = {forNr, visfor, visbes, visidonr, forDatum, forKategori, ppnrlev};
    const bool row = uteJournal.isActive() && !uteJournal.isEmpty();
    const auto v = [this](const char *name) { return uteJournal.value(QLatin1String(name)); };
    QString code;
    if (!row) {
        for (QLineEdit *e : fields) e->clear();
        SpeedButton1->setEnabled(false);
    } else {
        forNr->setText(StoredNumberText(v("IDNRVISA")));
        // A row with KDID 1 has "Dödfödd" in the herd field, and the country and ear number fields
        // beside it are emptied.
        if (v("KDID").toInt() == 1) {
            visfor->clear();
            visbes->setText(QStringLiteral("Dödfödd"));
            visidonr->clear();
        } else {
            visfor->setText(v("IDFOR").toString());
            visbes->setText(StoredNumberText(v("IDBES")));
            visidonr->setText(StoredNumberText(v("IDONR")));
        }
        forDatum->setText(v("DAHAND").toDate().toString(Qt::ISODate));
        code = v("KDKATJ").toString();
        forKategori->setText(code);
        ppnrlev->setText(v("IDBESML").isNull() ? QString() : QStringLiteral("SE-") + StoredNumberText(v("IDBESML")));
        // The button can be pressed only when the row has a transport text, so SpeedButton1Click
        // does not open an empty window from it.
        SpeedButton1->setEnabled(!v("BETRANSP").toString().isEmpty());
    }
    if (!Settings().Fargareg) return;
    QColor colour = regCategoryColour(code);
    // Reached when the code is unknown or when no row was shown. Gray is for a table standing past
    // its last row and black for the rest, including a closed table.
    if (!colour.isValid()) colour = uteJournal.isActive() && uteJournal.eof() ? Qt::gray : Qt::black;
    for (QLineEdit *e : fields) {
        QPalette palette = e->palette();
        palette.setColor(QPalette::Text, colour);
        e->setPalette(palette);
    }
}

void TRegistreringDlg::SpeedButton1Click()
{
    if (!uteJournal.isActive() || uteJournal.isEmpty()) return;
    TDlgShowStrlist dialog(this);
    dialog.setWindowTitle(QStringLiteral("Transporter, övriga noteringar"));
    dialog.Memo1->setPlainText(uteJournal.value(QStringLiteral("BETRANSP")).toString());
    dialog.exec();
}

// Unticking hides the note box but does not empty it. TransportLines reads the memo whether it is
// shown or not, and ClearValues is what empties it.
void TRegistreringDlg::transpmemoCBClick()
{
    if (transpmemoCB->isChecked()) {
        transpmemoGB->raise();
        transpmemoGB->show();
        transpmemo->setFocus();
    } else {
        transpmemoGB->hide();
    }
}

void TRegistreringDlg::idbesmlChange()
{
    const QString text = idbesml->currentText().trimmed();
    bool ok = false;
    // The lookup is by number, so leading zeros make no difference: "012345" finds 12345. Text
    // that is no number gives an empty name without a query.
    const qlonglong number = text.toLongLong(&ok);
    QString name;
    if (ok)
        name = SqliteDb::selectValue(m_main.Db().HerdConnection(), QStringLiteral("SELECT namn FROM yr_levppn WHERE ppn = ?"),
                                     {number})
                   .toString();
    namnml->setText(name);
    // Whether the recipient switch applies depends on the herd number just changed, so it is
    // judged again at once.
    IsMovementToOwnDbHerd(m_main.Globals().GetMottReg());
}

// Shows the switch for automatic registration in the receiving herd only when three things hold:
// the category is a departure, the number is a registered herd, and that herd is not the current
// one. "on" chooses between "På" and "Av" but does not by itself make the switch visible.
void TRegistreringDlg::IsMovementToOwnDbHerd(bool on)
{
    const int index = KatJIndex();
    const QString text = TrimSpaces(idbesml->currentText());
    bool ok = false;
    int herd = text.toInt(&ok);
    // Text that is no number counts as herd 0, and the same test then decides whether the switch
    // is shown.
    if (!ok) herd = 0;
    bool shown = index == jcUtg || index == jcTu || index == jcRti;
    if (shown) {
        // Leading zeros are removed on both sides before comparing: with the current herd "001234"
        // and 1234 typed, the two are equal and the switch stays hidden. If the lookup throws, the
        // herd counts as not registered and the window goes on working.
        try {
            shown = HerdRegistered(m_main.Db(), herd)
                && TrimLeadingZeros(QString::number(herd)) != TrimLeadingZeros(TrimSpaces(m_main.Globals().Herd));
        } catch (const std::exception &) {
            shown = false;
        }
    }
    lblMottReg->setVisible(shown);
    pnlMottRegBtn->setVisible(shown);
    // Six digits for the tooltip only, so 1234 reads "SE-001234".
    const QString padded = PadLeftZeros(QString::number(herd), 6);
    if (shown && on) {
        pnlMottRegBtn->setText(QStringLiteral("På"));
        pnlMottRegBtn->setStyleSheet(QStringLiteral("color: white; background-color: green; border-style: inset;"));
        pnlMottRegBtn->setToolTip(QStringLiteral("Automatisk registrering i besättning: SE-") + padded);
    } else {
        pnlMottRegBtn->setText(QStringLiteral("Av"));
        pnlMottRegBtn->setStyleSheet(QStringLiteral("color: white; background-color: red; border-style: outset;"));
        pnlMottRegBtn->setToolTip(QStringLiteral("Ingen automatisk registrering i besättning: SE-") + padded);
    }
}

// Rebuilds the supplier list around what is typed. The signals are blocked so that the refill does
// not count as a change of supplier, which leaves the name beside it untouched.
void TRegistreringDlg::dolevppn()
{
    const QString text = idbesml->currentText();
    idbesml->blockSignals(true);
    idbesml->clear();
    QSqlQuery query(m_main.Db().HerdConnection());
    query.exec(QStringLiteral("SELECT ppn FROM yr_levppn ORDER BY ppn"));
    while (query.next()) idbesml->addItem(StoredNumberText(query.value(0)));
    // Qt chooses the first item when items are added to an empty combo. That choice is undone here
    // before the typed text is put back.
    idbesml->setCurrentIndex(-1);
    idbesml->setEditText(text);
    idbesml->blockSignals(false);
}

// Empties the barn number lists of the departure and mother boxes, keeping their typed text, and
// then fills the departure list only.
void TRegistreringDlg::doutgfill()
{
    for (QComboBox *combo : {utg_idbonr, moder_idbonr}) {
        const QString text = combo->currentText();
        combo->clear();
        combo->setEditText(text);
    }
    TableDataSet &harst = Data().uteHarst;
    if (!harst.isActive()) {
        harst.setConnection(m_main.Db().HerdConnection());
        harst.open();
    }
    // An empty filter shows every row, so a filter set elsewhere on this shared table does not
    // shorten the list. The index then puts the rows in barn number order, which becomes the order
    // of the items.
    SetFilterText(harst, QString());
    SetFilterActive(harst, true);
    m_main.Db().SetIndex(harst, QStringLiteral("IDBONR"));
    QStringList numbers;
    const int active = harst.fieldIndex(QStringLiteral("KDAKTIV")), bonr = harst.fieldIndex(QStringLiteral("IDBONR"));
    for (int row = 0; row < harst.recordCount(); ++row) {
        const QString status = harst.valueAt(row, active).toString();
        // Reads by row number and not through the current row. Status A and T are taken, the same
        // two that a temporary departure accepts in rgpKatJClick.
        if (status == QLatin1String("A") || status == QLatin1String("T"))
            numbers << StoredNumberText(harst.valueAt(row, bonr));
    }
    const QString text = utg_idbonr->currentText();
    utg_idbonr->addItems(numbers);
    utg_idbonr->setCurrentIndex(-1);
    utg_idbonr->setEditText(text);
    // Leaves the table past its last row, so that no animal is the current one after the fill.
    harst.last();
    harst.next();
}

void TRegistreringDlg::SetAnimalKeyOfItem(QComboBox *combo, int index, const QString &key)
{
    combo->setItemData(index, key);
}

QString TRegistreringDlg::AnimalKeyOfItem(const QComboBox *combo, int index)
{
    return combo->itemData(index).toString();
}

// Takes away only the keys; the items and the typed text stay. Afterwards AnimalKeyOfItem gives an
// empty string for each item, as it also does for index -1, so a key has to be read before the
// combo is left.
void TRegistreringDlg::ComboBoxFreeObjects(QComboBox *combo)
{
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i) combo->setItemData(i, QVariant());
}

// The parts are joined as they stand, without padding. For example SE, 1234, 56, 2020 and sex 1
// give "SE-1234-56-2020-1". Two keys are equal only if their parts are written in the same way.
QString TRegistreringDlg::AnimalKeyText() const
{
    const TFlintaObject &r = Data().Animal2;
    return r.IdFor + u'-' + r.IdBes + u'-' + r.IdOnr + u'-' + r.IdFaar + u'-' + QString::number(r.Sex);
}

// ---- Focus, keys and captions --------------------------------------------------------

bool TRegistreringDlg::isEmptyForFocus(QWidget *w) const
{
    // Spaces alone count as empty. Controls that are neither a line edit nor a combo fall through
    // to false, so FocusFirstEmpty passes by buttons and check boxes.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) return TrimSpaces(edit->text()).isEmpty();
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // The first breed of a pair is never where the focus stops.
        if (combo->objectName().contains(QLatin1String("rasd1"))) return false;
        return TrimSpaces(combo->currentText()).isEmpty();
    }
    return false;
}

namespace {
// The common test of moveFocus and FocusFirstEmpty for where the focus may stop. Visibility is
// judged relative to the form, so the boxes hidden for the current category are skipped, while the
// form itself need not be on screen.
bool regIsTabStop(const QWidget *form, QWidget *w)
{
    if (!form->isAncestorOf(w) || !w->isVisibleTo(const_cast<QWidget *>(form)) || !w->isEnabled()) return false;
    if (!(w->focusPolicy() & Qt::TabFocus)) return false;
    // The edit inside an editable combo box belongs to the combo box.
    if (qobject_cast<QComboBox *>(w->parentWidget()) && w->focusProxy() == nullptr
        && qobject_cast<QLineEdit *>(w))
        return false;
    // The button of a date edit is no field of its own.
    for (QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<TDateEdit *>(p)) return false;
    return true;
}
} // namespace

// Steps through Qt's focus chain to the next or previous field. The chain is a ring, so the search
// ends at the starting control at the latest, and the focus then stays there.
void TRegistreringDlg::moveFocus(QWidget *from, bool forward)
{
    // Typing in an editable combo happens in its inner line edit. The step starts from the combo
    // itself, so that its own parts do not count as the next field.
    if (from && qobject_cast<QComboBox *>(from->parentWidget())) from = from->parentWidget();
    if (!from || !isAncestorOf(from)) from = CategoryDateEdit();
    QWidget *w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !regIsTabStop(this, w));
    // The Tab reasons make the move look like a real Tab press; a line edit, for one, then selects
    // its text.
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Starts with the given control itself and goes forward from one tab stop to the next until one is
// empty. If the date and ear number are filled and the sex is not, it stops at the sex. When
// nothing is empty the walk comes back to the start, which then gets the focus.
void TRegistreringDlg::FocusFirstEmpty(QWidget *control)
{
    if (!control) return;
    QWidget *w = control;
    while (!isEmptyForFocus(w) || !regIsTabStop(this, w)) {
        QWidget *next = w;
        do {
            next = next->nextInFocusChain();
        } while (next != control && !regIsTabStop(this, next));
        w = next;
        // Without this the outer loop would run forever once every field is filled.
        if (w == control) break;
    }
    w->setFocus(Qt::TabFocusReason);
}

void TRegistreringDlg::ResetLabelColours()
{
    // Labels, edits and buttons draw their text with different palette roles, so all three are
    // set. That lets one helper serve the captions as well as the boxes and fields listed below.
    const auto black = [](QWidget *w) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        w->setPalette(palette);
    };
    for (QLabel *label : m_captions) black(label);
    // These can be coloured too but are not among the captions, so they are named one by one.
    for (QWidget *w : {static_cast<QWidget *>(rbnGrupp), static_cast<QWidget *>(mlregGB1),
                       static_cast<QWidget *>(mlregGB2), static_cast<QWidget *>(idbesml), static_cast<QWidget *>(motll)})
        black(w);
}

bool TRegistreringDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // An open drop-down list is a window of its own: its keys choose an item there, they
    // neither move on nor register.
    if (widget && widget->window() != window()) return TMainChildForm::eventFilter(watched, event);
    // A key typed in an editable combo arrives at its inner edit. From here on it is treated as
    // the combo's key, so that the comparisons and field lists below match.
    QWidget *control = widget && qobject_cast<QComboBox *>(widget->parentWidget()) ? widget->parentWidget() : widget;
    // A drop-down list that opens takes the focus for a moment: the combo is not left.
    if (event->type() == QEvent::FocusOut && (control == utg_idonr || control == tu_idonr) && control == watched
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
        ComboBoxFreeObjects(static_cast<QComboBox *>(control));
    // Below this point only key presses are handled. The order of the tests matters: first the key
    // acting as Tab, then Enter as register, then Backspace, and last the character filters.
    if (event->type() != QEvent::KeyPress || !control) return TMainChildForm::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in the member grid ends the cell's edit: it neither moves on nor registers.
    const bool inGrid = control == GrpDjurGrid || GrpDjurGrid->isAncestorOf(control);
    // Code 13 means either Enter key, and 107 the plus on the numeric keypad. The plus of the main
    // keyboard has no keypad modifier and goes on to the filters as an ordinary character.
    const bool tabKey = (TabKeyCode == 13 && enter && !inGrid)
        || (TabKeyCode == 107 && key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier));
    if (tabKey) {
        if (key->modifiers() & Qt::ShiftModifier) {
            // Back one and forward again: the focus stays where it is.
            moveFocus(control, false);
            moveFocus(window()->focusWidget(), true);
        } else {
            moveFocus(control, true);
        }
        return true;
    }
    // Enter registers only when it is not the Tab key. In a note it must still make a new line,
    // and on a button it must not start a registration instead of that button's own action.
    if (enter && TabKeyCode != 13 && !inGrid && !qobject_cast<QPlainTextEdit *>(control)
        && !qobject_cast<QPushButton *>(control) && !qobject_cast<QAbstractButton *>(control)) {
        // "&Registrera" is the window's default button.
        bbnRegister->click();
        return true;
    }
    // Backspace is the way to take back a chosen secondary reason. The index goes to -1, and the
    // key goes no further.
    if ((control == utg_biorsak1 || control == utg_biorsak2) && key->key() == Qt::Key_Backspace) {
        static_cast<QComboBox *>(control)->setCurrentIndex(-1);
        return true;
    }
    const QString text = key->text();
    // Keys without text, such as the arrows, and control characters, such as Backspace or Ctrl
    // combinations, pass here. The digit filter below would otherwise refuse them and make the
    // field impossible to edit.
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control) return TMainChildForm::eventFilter(watched, event);
    const QChar c = text.at(0);
    bool refused = false;
    if (m_numberFields.contains(control) || control == idbesml) {
        refused = !(c >= u'0' && c <= u'9');
    } else if (m_nameFields.contains(control)) {
        // Besides letters and digits, names may hold space, hyphen, full stop and the Swedish
        // letters. A field in neither list accepts any character.
        static const QString allowed = QStringLiteral(" -.ÄÅÖäåö");
        refused = !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || allowed.contains(c));
    }
    if (refused) {
        QApplication::beep();
        // Returning true ends the key here, so the refused character does not reach the field.
        return true;
    }
    return TMainChildForm::eventFilter(watched, event);
}

// ---- The press ----------------------------------------------------------------------------

void TRegistreringDlg::bbnRegisterClick()
{
    // Puts together what the press needs from the tables of the category and hands it to
    // Registration. A category without a check or a writer leaves that step unset.
    const TCategoryHandlers &handlers = CategoryHandlers(KatJIndex());
    TCategorySteps steps;
    if (handlers.Check) steps.Check = [this, &handlers] { handlers.Check(*this); };
    if (handlers.Write) steps.Write = [this, &handlers] { handlers.Write(*this); };
    // The group button alone is not enough: the single/group choice must be in use for this
    // category, and the category must have a group combo. Otherwise the press is for a single
    // animal.
    const bool group = rbnGrupp->isChecked() && !pnlIndividGrupp->isHidden() && CategoryGroupCombo();
    const TGroupSteps groupSteps = group ? GroupSteps(*this) : TGroupSteps();
    const TRegistrationHooks &hooks = RegistrationHooks();
    // These functions stay in Registration after the press and refer to the window and the hooks
    // by reference, so both have to live as long as they can be called.
    if (hooks.InsertMottInk)
        Registration->InsertMottInk = [this, &hooks](const TMottMovement &m) { return hooks.InsertMottInk(*this, m); };
    if (hooks.InsertMottTI)
        Registration->InsertMottTI = [this, &hooks](const TMottMovement &m) { return hooks.InsertMottTI(*this, m); };
    if (hooks.InsertMottRet)
        Registration->InsertMottRet = [this, &hooks](const TMottMovement &m) { return hooks.InsertMottRet(*this, m); };
    // The group steps are passed by address from a local variable, which lasts for the duration of
    // this call. A null pointer means a single animal.
    Registration->Press(steps, group ? &groupSteps : nullptr);
}

// ---- TRegistrationView ----------------------------------------------------------------------

QString TRegistreringDlg::DateText() const { return CategoryDateEdit()->text(); }
QString TRegistreringDlg::CalfEarNoText() const { return fod_idonr->text(); }
// Compares with the text shown in the list, so the item text "Tjur" must stay as it is written
// here.
bool TRegistreringDlg::CalfIsBull() const { return fod_kdkoen->currentText() == QLatin1String("Tjur"); }
QString TRegistreringDlg::SupplierHerdText() const { return idbesml->currentText(); }
QStringList TRegistreringDlg::NoteLines() const { return regMemoLines(motll); }
QStringList TRegistreringDlg::TransportLines() const { return regMemoLines(transpmemo); }
bool TRegistreringDlg::BornAbroad() const { return ink_ejsve->isChecked(); }
void TRegistreringDlg::ClearBornAbroad() { ink_ejsve->setChecked(false); }
int TRegistreringDlg::AddToGroupNo() const
{
    // Index 0 is the empty item and -1 is no choice at all; both give -1, meaning no group. Real
    // groups start at index 1.
    return dbcAddToGroup->currentIndex() > 0 ? dbcAddToGroup->currentData().toInt() : -1;
}
bool TRegistreringDlg::RecipientPanelShown() const { return pnlMottRegBtn->isVisibleTo(this); }
QString TRegistreringDlg::Reporter() const { return m_main.Reporter; }
void TRegistreringDlg::ShowChecking() { m_main.ShowChecking(); }
void TRegistreringDlg::ShowErrors() { m_main.ShowErrors(); }
void TRegistreringDlg::ShowRegistered() { m_main.ShowRegistered(); }
void TRegistreringDlg::ClearStatus() { m_main.ClearStatus(); }

// Hides the note box but leaves its text for the press, and removes the caption colours of an
// earlier check so that only new ones show.
void TRegistreringDlg::PrepareCheck()
{
    transpmemoGB->hide();
    ResetLabelColours();
}

void TRegistreringDlg::FixParents()
{
    if (RegistrationHooks().FixFadMod) RegistrationHooks().FixFadMod(*this);
}

// Moves only the table's position. The fields of the previous registration are written when
// ShowNextSideNo runs, which AfterRegistration brings about.
void TRegistreringDlg::ShowLatestRegistration()
{
    if (uteJournal.isActive()) uteJournal.last();
    transpmemoCB->setChecked(false);
}

void TRegistreringDlg::ShowGroupMessages(const QStringList &lines)
{
    TDlgShowStrlist dialog(this);
    dialog.setWindowTitle(QStringLiteral("Gruppregistrering"));
    dialog.Memo1->setPlainText(lines.join(u'\n'));
    dialog.exec();
}

// Refreshes only what is open, so a call while the window is inactive does not reopen the tables
// that FormDeactivate closed.
void TRegistreringDlg::RefreshTables()
{
    RegWaitCursor wait;
    for (TableDataSet *table : {&uteJournal, &uteGrp, &uteGrpDjur})
        if (table->isActive()) RefreshTable(*table, true);
    // If the chosen group's members can no longer be read, the grid is closed and the remaining
    // refreshes still run.
    try {
        uqyGrpDjurData->Refresh();
    } catch (const std::exception &) {
        uqyGrpDjurData->Close();
    }
    // The journal views show what was just registered.
    for (QMdiSubWindow *sub : m_main.MdiArea()->subWindowList()) {
        // The work area also holds windows of other types, for which the cast gives null. Of the
        // journal views, only the two kinds that show or change registrations are refreshed.
        auto *view = qobject_cast<TJournalView *>(sub->widget());
        if (!view || (view->Kind() != ckVisaReg && view->Kind() != ckAndraReg)) continue;
        if (view->uteJournal.isActive()) RefreshTable(view->uteJournal, true);
        if (view->uteHarst.isActive()) view->uteHarst.refresh();
    }
}

// Sets the window up for the next animal in the same category. With the window as sender nothing
// is cleared, but the choice goes back to a single animal, the next number is read and the focus
// is placed. The hook runs last, on the finished layout.
void TRegistreringDlg::AfterRegistration()
{
    rgpKatJClick(this);
    if (RegistrationHooks().FodAnvandningChange) RegistrationHooks().FodAnvandningChange(*this);
}

} // namespace Ferbo
