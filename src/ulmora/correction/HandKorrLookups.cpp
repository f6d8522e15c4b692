// The identity look-ups of the hand-correction window: the parents of a bought animal or a
// calf from the bull register and the herd register, the animal of a movement from the
// register, the journal or complete rows not yet posted, the female of a service or a
// disease, and the bull of an insemination or a covering.
#include "HandKorrForm.h"

#include "CodeListCombos.h"
#include "DataSetRoutines.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "EventRecords.h"
#include "ExchangeCodeLists.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "ManSys.h"
#include "ProgramMessageBox.h"
#include "RegisterLookups.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <functional>

namespace Ulmora {

namespace {

// The list in cboOnrBetEnter and the search in LookupBetFather share this filter, so that the
// numbers offered are those the search can find. Change it here and both follow.
const QString kCoveringSires = QStringLiteral("KDKOEN = 1 AND (KDAKTIV = 'A' OR KDAKTIV = 'T')");

// A null number would otherwise convert to "0" and look like a real value.
QString textOf(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// A box that never got the property reads as false, so its change handler treats the content as
// typed text and looks nothing up.
bool isDropDown(const QComboBox *box) { return box->property("dropDown").toBool(); }

void emptyTexts(std::initializer_list<QWidget *> fields)
{
    for (QWidget *w : fields)
        ShowLookupText(w, QString());
}

// Locates the value in the field; a value the field cannot hold finds nothing.
bool locateIn(DataSet &dataSet, const QString &field, const QString &value)
{
    try {
        return LocateRecord(dataSet, field, {value.trimmed()});
    } catch (const std::exception &) {
        return false;
    }
}

// A search field is open only while it is blank. Once a parent is shown its number is locked, so
// that it cannot drift away from the name, year and breed that were filled in with it. A widget
// that is neither a combo box nor a line edit counts as blank.
void setEnabledWhileEmpty(QWidget *w, bool editable)
{
    QString text;
    if (auto *box = qobject_cast<QComboBox *>(w))
        text = box->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        text = edit->text();
    w->setEnabled(editable && IsBlank(text));
}

} // namespace

// ---- Register access ----------------------------------------------------------------------------------

bool THandKorrForm::locateBull(const QString &field, const QString &value)
{
    return LocateBull(m_dmu, field, value);
}

bool THandKorrForm::overOwnAnimals(const QString &filter, const std::function<bool(TableDataSet &)> &body)
{
    TableDataSet &harst = *m_dmu.uteHarst;
    // The guard needs a name although nothing reads it: an unnamed temporary would be destroyed at
    // the end of this statement, and the body would then run over the unfiltered register. The
    // body has to copy out what it needs, since the filter is gone once it returns.
    const TRegisterFilter filtered(harst, filter);
    return body(harst);
}

// Reads the register's current row, so call it while the register still stands on the animal. Null
// number columns go in as 0.
int THandKorrForm::checkDigitOf(const TableDataSet &animal)
{
    return m_dmu.JournalCheckDigit(textOf(animal.value(QStringLiteral("IDFOR"))),
                                   animal.value(QStringLiteral("IDBES")).toInt(),
                                   animal.value(QStringLiteral("IDONR")).toInt(),
                                   animal.value(QStringLiteral("KDKOEN")).toInt(),
                                   animal.value(QStringLiteral("IDFAAR")).toInt());
}

void THandKorrForm::putParentParts(const QString &identity, QComboBox *seFor, QLineEdit *bes, QComboBox *onr)
{
    ShowParentIdentity(identity, seFor, bes, onr);
}

void THandKorrForm::fillFromHarstRow(TableDataSet &harst, QComboBox *seFor, QLineEdit *bes, QComboBox *onr,
                                     QLineEdit *fodAr, QComboBox *lopNr, QWidget *namn, TCodeBox *ras1, TCodeBox *ras2)
{
    // Designated initializers must follow the order in which the struct declares its fields. A
    // herd animal has no herdbook or station code box here, so those two are left out.
    ShowParentRow(OwnAnimalRow(harst), {.country = seFor, .herd = bes, .earNumber = onr, .birthYear = fodAr,
                                        .runningNumber = lopNr, .name = namn, .breed1 = ras1, .breed2 = ras2});
}

// ---- Father --------------------------------------------------------------------------------------------

void THandKorrForm::emptyFaderFields()
{
    emptyTexts({cboSeForF, edtBesF, cboOnrF, cboStbNrF, edtFodArF, cboKodNrF, cboLopNrF, cboNamnF});
    // The old choices go as well, because each tab offers numbers from another register. Signals
    // are blocked since clearing a combo box reports a change, which could start a look-up in the
    // middle of the emptying. The country box keeps its list, as tbsFaderClick does not refill it.
    for (QComboBox *box : {cboOnrF, cboStbNrF, cboKodNrF, cboLopNrF, cboNamnF}) {
        const QSignalBlocker block(box);
        box->clear();
    }
    wcbFaderRasDel1->ShowCode(-1);
    wcbFaderRasDel2->ShowCode(-1);
}

void THandKorrForm::tbsFaderClick(bool fromTabSet)
{
    // ShowParents steps through the tabs while it searches for the sire. The lock keeps those
    // steps from emptying the identity it has just put in; it calls this method itself once the
    // final tab is known.
    if (FaderLock)
        return;
    // Only a change of tab by the user starts with an empty father. A call with false lays out and
    // locks the fields around the values already shown.
    if (fromTabSet)
        emptyFaderFields();
    const int tab = tbsFader->currentIndex();
    const bool editable = Editable();
    QList<QWidget *> row{cboSeForF, edtBesF, cboOnrF};
    // Tab 2 is for a father outside the herd, where there is no list to choose from. Without the
    // drop-down, cboOnrFChange also leaves the typed ear number alone.
    setDropDown(cboOnrF, tab != 2, 4);
    if (tab == 0)
        row << cboStbNrF << edtFodArF << cboKodNrF << cboNamnF;
    else if (tab == 1)
        row << edtFodArF << cboLopNrF << cboNamnF;
    else
        row << edtFodArF;
    // The "x" between the breeds has no member of its own, so it is fetched by its object name;
    // renaming the widget breaks this line.
    row << wcbFaderRasDel1 << pnlFaderEdit->findChild<QWidget *>(QStringLiteral("wcbFaderRasDelX"))
        << wcbFaderRasDel2;
    layoutRow(pnlFaderEdit, row);
    if (tab == 0) {
        // Herdbook numbers, station codes and names come with a parallel list of bull ids, because
        // cboBullIdFChange searches by ID. Ear numbers have none and are searched by IDONR.
        const TBullLists lists = BullLists(m_dmu, m_globals.Db());
        FillLookupList(cboOnrF, lists.earNumbers);
        FillLookupList(cboStbNrF, lists.herdbooks, lists.herdbookIds);
        FillLookupList(cboKodNrF, lists.stationCodes, lists.stationCodeIds);
        FillLookupList(cboNamnF, lists.names, lists.nameIds);
        // The fields that start a search stay open while blank. Country, herd, birth year and
        // breeds are closed on this tab, since they come from the bull that was found.
        setEnabledWhileEmpty(cboOnrF, editable);
        setEnabledWhileEmpty(cboStbNrF, editable);
        setEnabledWhileEmpty(cboNamnF, editable);
        SetControlsEnabled({cboSeForF, edtBesF, cboLopNrF, edtFodArF, wcbFaderRasDel1, wcbFaderRasDel2}, false);
    } else if (tab == 1) {
        // The list and LookupFader use the same OwnActiveMales filter, so a number picked here can
        // be found again.
        const TOwnAnimalLists lists = OwnAnimalLists(m_dmu, OwnActiveMales);
        FillLookupList(cboOnrF, lists.earNumbers);
        FillLookupList(cboLopNrF, lists.runningNumbers);
        setEnabledWhileEmpty(cboOnrF, editable);
        setEnabledWhileEmpty(cboLopNrF, editable);
        SetControlsEnabled(
            {cboSeForF, edtBesF, edtFodArF, cboNamnF, cboStbNrF, cboKodNrF, wcbFaderRasDel1, wcbFaderRasDel2}, false);
    } else {
        SetControlsEnabled({cboSeForF, edtBesF, cboOnrF, edtFodArF, wcbFaderRasDel1, wcbFaderRasDel2}, editable);
    }
    // The source can be changed only while the ear number is open. With a father shown or a row
    // that is not editable, the tabs are locked too.
    tbsFader->setEnabled(cboOnrF->isEnabled());
}

// The current tab decides which register is searched, so callers must set the tab first. Tab 2 has
// no register and gives false, which ShowParents and the change handlers treat as not found.
bool THandKorrForm::LookupFader(const QString &value, const QString &field)
{
    const int tab = tbsFader->currentIndex();
    if (tab == 0) {
        if (!locateBull(field, value))
            return false;
        fillFaderFromBull();
        return true;
    }
    if (tab == 1)
        return overOwnAnimals(OwnActiveMales, [&](TableDataSet &harst) {
            if (!locateIn(harst, field, value))
                return false;
            fillFromHarstRow(harst, cboSeForF, edtBesF, cboOnrF, edtFodArF, cboLopNrF, cboNamnF, wcbFaderRasDel1,
                             wcbFaderRasDel2);
            return true;
        });
    return false;
}

void THandKorrForm::fillFaderFromBull()
{
    ShowParentRow(BullRow(m_dmu), {.country = cboSeForF, .herd = edtBesF, .earNumber = cboOnrF,
                                   .birthYear = edtFodArF, .herdbook = cboStbNrF, .stationCode = cboKodNrF,
                                   .name = cboNamnF, .breed1 = wcbFaderRasDel1, .breed2 = wcbFaderRasDel2});
}

void THandKorrForm::cboOnrFChange()
{
    if (!isDropDown(cboOnrF))
        return;
    // After a miss the panel is cleared, and the ear box is then opened again if the row may be
    // edited, so that another number can be tried. The enabling has to come after the clearing to
    // have the last word.
    if (!LookupFader(cboOnrF->currentText(), QStringLiteral("IDONR"))) {
        ClearFaderPanel();
        cboOnrF->setEnabled(Editable());
    }
}

void THandKorrForm::cboLopNrFChange()
{
    if (!LookupFader(cboLopNrF->currentText(), QStringLiteral("IDBONR"))) {
        ClearFaderPanel();
        cboOnrF->setEnabled(Editable());
    }
}

void THandKorrForm::cboBullIdFChange(QComboBox *box)
{
    if (!LookupFader(ChosenLookupId(box).toString(), QStringLiteral("ID"))) {
        ClearFaderPanel();
        cboOnrF->setEnabled(Editable());
    }
}

// ---- Mother and biological mother ------------------------------------------------------------------------

void THandKorrForm::emptyModerFields()
{
    emptyTexts({cboSeForM, edtBesM, cboOnrM, edtKM, edtFodArM, cboLopNrM, edtNamnM});
    wcbModerRasDel1->ShowCode(-1);
    wcbModerRasDel2->ShowCode(-1);
}

void THandKorrForm::tbsModerClick(bool fromTabSet)
{
    if (ModerLock)
        return;
    if (fromTabSet)
        emptyModerFields();
    // Tab 0 is a cow of the herd, looked up by ear or running number. The other tab takes a typed
    // identity and therefore has no check digit, running number or name field.
    const bool own = tbsModer->currentIndex() == 0 && tbsModer->count() > 0;
    const bool editable = Editable();
    QList<QWidget *> row{cboSeForM, edtBesM, cboOnrM};
    if (own)
        row << edtKM << edtFodArM << cboLopNrM << edtNamnM;
    else
        row << edtFodArM;
    row << wcbModerRasDel1 << pnlModerEdit->findChild<QWidget *>(QStringLiteral("wcbModerRasDelX")) << wcbModerRasDel2;
    setDropDown(cboOnrM, own, 4);
    layoutRow(pnlModerEdit, row);
    if (own) {
        const TOwnAnimalLists lists = OwnAnimalLists(m_dmu, OwnActiveFemales);
        FillLookupList(cboOnrM, lists.earNumbers);
        FillLookupList(cboLopNrM, lists.runningNumbers);
        setEnabledWhileEmpty(cboOnrM, editable);
        setEnabledWhileEmpty(cboLopNrM, editable);
        SetControlsEnabled({cboSeForM, edtBesM, edtKM, edtFodArM, edtNamnM, wcbModerRasDel1, wcbModerRasDel2}, false);
    } else {
        // Without a register to fill them, the identity, birth year and breeds of an outside
        // mother are all typed by hand, so they follow the row's editability and do not lock once
        // filled.
        SetControlsEnabled({cboSeForM, edtBesM, cboOnrM, edtFodArM, wcbModerRasDel1, wcbModerRasDel2}, editable);
    }
    tbsModer->setEnabled(cboOnrM->isEnabled());
}

void THandKorrForm::tbsBModerClick(bool /*fromTabSet*/)
{
    // The biological mother's tab set empties nothing: her fields are only shown.
    if (BModerLock)
        return;
    // Unlike the mother's tabs, this neither fills lists nor enables or disables the fields; it
    // only chooses which are laid out and lets the tab bar follow the ear box.
    const bool own = tbsBModer->currentIndex() == 0 && tbsBModer->count() > 0;
    setDropDown(cboOnrBM, own, 4);
    QList<QWidget *> row{cboSeForBM, edtBesBM, cboOnrBM};
    if (own)
        row << edtKBM << edtFodArBM << cboLopNrBM << edtNamnBM;
    else
        row << edtFodArBM;
    row << wcbBModerRasDel1 << pnlBModerEdit->findChild<QWidget *>(QStringLiteral("wcbBModerRasDelX"))
        << wcbBModerRasDel2;
    layoutRow(pnlBModerEdit, row);
    tbsBModer->setEnabled(cboOnrBM->isEnabled());
}

bool THandKorrForm::LookupModer(const QString &value, const QString &field)
{
    if (tbsModer->currentIndex() != 0 || tbsModer->count() == 0)
        return false;
    return overOwnAnimals(OwnActiveFemales, [&](TableDataSet &harst) {
        if (!locateIn(harst, field, value))
            return false;
        const int digit = checkDigitOf(harst);
        fillFromHarstRow(harst, cboSeForM, edtBesM, cboOnrM, edtFodArM, cboLopNrM, edtNamnM, wcbModerRasDel1,
                         wcbModerRasDel2);
        // A mother without a check digit in the journal is still accepted; her check digit field
        // is just not written. LookupBModer is stricter on this point.
        if (digit >= 0)
            ShowLookupText(edtKM, QString::number(digit));
        return true;
    });
}

bool THandKorrForm::LookupBModer(const QString &value, const QString &field)
{
    if (tbsBModer->currentIndex() != 0 || tbsBModer->count() == 0)
        return false;
    // A biological mother without a check digit is not taken.
    return overOwnAnimals(OwnActiveFemales, [&](TableDataSet &harst) {
        if (!locateIn(harst, field, value))
            return false;
        // The digit is tested before anything is written, so a refused animal leaves the fields as
        // they were and ShowParents can go on to show the identity from the record.
        const int digit = checkDigitOf(harst);
        if (digit < 0)
            return false;
        fillFromHarstRow(harst, cboSeForBM, edtBesBM, cboOnrBM, edtFodArBM, cboLopNrBM, edtNamnBM, wcbBModerRasDel1,
                         wcbBModerRasDel2);
        ShowLookupText(edtKBM, QString::number(digit));
        return true;
    });
}

void THandKorrForm::cboOnrMChange()
{
    // On the tab for a mother outside the herd the box has no drop-down, the condition stops at
    // its first part, and the typed number stays.
    if (isDropDown(cboOnrM) && !LookupModer(cboOnrM->currentText(), QStringLiteral("IDONR")))
        ClearModerPanel();
}

void THandKorrForm::cboLopNrMChange()
{
    if (!LookupModer(cboLopNrM->currentText(), QStringLiteral("IDBONR")))
        ClearModerPanel();
}

void THandKorrForm::cboOnrBMChange()
{
    if (isDropDown(cboOnrBM) && !LookupBModer(cboOnrBM->currentText(), QStringLiteral("IDONR")))
        ClearBModerPanel();
}

void THandKorrForm::cboLopNrBMChange()
{
    if (!LookupBModer(cboLopNrBM->currentText(), QStringLiteral("IDBONR")))
        ClearBModerPanel();
}

// ---- Parents of a purchase or birth row -----------------------------------------------------------------

void THandKorrForm::ShowParents(int kind)
{
    // Purchases and calvings keep their parents in the same items: sire 31 (breed 42),
    // dam 32, and a calving's biological mother 108.
    TDDHandelsItems &record = *m_work->Record(HandKindInfo(kind).loadType);
    const bool purchase = kind == hkPurchase;

    // Father: the bull register, then the own bulls, then not in the herd.
    const QString sireId = record.ItemText(31);
    QString country, herd, number;
    // Locked until the right tab is settled. An exception-free run reaches the release below,
    // after which tbsFaderClick does the layout once for the tab that won.
    FaderLock = true;
    if (TDDItems::SplitIdText(sireId, country, herd, number)) {
        const QString ear = NormalizeIntText(number);
        // LookupFader goes by the current tab, so each attempt sets the tab before it searches.
        // The identity is put in again for each attempt, which leaves the record's own parts on
        // the screen when both registers fail.
        tbsFader->setCurrentIndex(0);
        putParentParts(sireId, cboSeForF, edtBesF, cboOnrF);
        if (!LookupFader(ear, QStringLiteral("IDONR"))) {
            tbsFader->setCurrentIndex(1);
            putParentParts(sireId, cboSeForF, edtBesF, cboOnrF);
            if (!LookupFader(ear, QStringLiteral("IDONR"))) {
                tbsFader->setCurrentIndex(2);
                putParentParts(sireId, cboSeForF, edtBesF, cboOnrF);
                const int b1 = record.ItemInt(42);
                // The second sire breed sits in item 111 for a purchase and in 43 for a birth. The
                // two must not be mixed up: in a purchase item 43 is the dam's first breed.
                const int b2 = record.ItemInt(purchase ? 111 : 43);
                // A negative value means that the item holds no breed, and the box is then left
                // alone.
                if (b1 >= 0)
                    wcbFaderRasDel1->ShowCode(b1);
                if (b2 >= 0)
                    wcbFaderRasDel2->ShowCode(b2);
            }
        }
    } else {
        // Without a usable sire identity a purchase opens on the outside tab, where the father can
        // be typed, and a birth on the bull register.
        tbsFader->setCurrentIndex(purchase ? 2 : 0);
    }
    FaderLock = false;
    // False keeps the values just shown; true would empty them. The call must follow the release
    // of the lock, or it would return at once.
    tbsFaderClick(false);

    // Mother.
    if (purchase) {
        // The dam of a bought animal is not searched for in the herd. Her identity and breeds come
        // straight from items 32, 43 and 112, on the tab for outside animals.
        ModerLock = true;
        tbsModer->setCurrentIndex(1);
        const QString damId = record.ItemText(32);
        if (TDDItems::SplitIdText(damId, country, herd, number)) {
            putParentParts(damId, cboSeForM, edtBesM, cboOnrM);
            wcbModerRasDel1->ShowCode(record.ItemInt(43));
            wcbModerRasDel2->ShowCode(record.ItemInt(112));
        }
        ModerLock = false;
        tbsModerClick(false);
    } else {
        // The layout and the lists come first and the dam is filled in afterwards. Since she
        // arrives after the tab bar was set, its state is taken from the ear box once more below.
        tbsModerClick(false);
        ShowDamOfCalving();
        tbsModer->setEnabled(cboOnrM->isEnabled());
    }

    // Biological mother of a birth.
    if (!purchase) {
        const QString birthDamId = record.ItemText(108);
        BModerLock = true;
        if (TDDItems::SplitIdText(birthDamId, country, herd, number)) {
            putParentParts(birthDamId, cboSeForBM, edtBesBM, cboOnrBM);
            tbsBModer->setCurrentIndex(0);
            // A miss also covers a cow that is found but has no check digit. She is then shown on
            // the outside tab with the breeds from the record, where item 112 is the first breed
            // and 111 the second.
            if (!LookupBModer(NormalizeIntText(number), QStringLiteral("IDONR"))) {
                tbsBModer->setCurrentIndex(1);
                putParentParts(birthDamId, cboSeForBM, edtBesBM, cboOnrBM);
                wcbBModerRasDel1->ShowCode(record.ItemInt(112));
                wcbBModerRasDel2->ShowCode(record.ItemInt(111));
            }
        } else {
            tbsBModer->setCurrentIndex(0);
        }
        BModerLock = false;
        tbsBModerClick(false);
    }
}

void THandKorrForm::ShowDamOfCalving()
{
    const QString identity = m_work->Record(ekCalving)->GetAnimalId();
    QString country;
    int herd = 0, ear = 0;
    // A calving without a readable identity leaves the mother's panel untouched; the lock is not
    // yet set, so leaving here is harmless to it.
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return;
    ModerLock = true;
    try {
        putParentParts(identity, cboSeForM, edtBesM, cboOnrM);
        // Leaves uqyIsAktivHarst standing on the cow, and the fields below are read from it. The
        // query is shared with ShowFemaleId and FillAnimalFromId, so nothing may run it again
        // before these reads are done.
        const QString state = m_dmu.HarstActiveCode(country, herd, ear, true, false);
        // Only an active cow is shown as the dam. Any other state clears the panel, including the
        // identity parts put in above.
        if (state == QLatin1String("A")) {
            QueryDataSet &cow = *m_dmu.uqyIsAktivHarst;
            const int digit = m_dmu.JournalCheckDigit(textOf(cow.value(QStringLiteral("IDFOR"))), herd, ear,
                                                      cow.value(QStringLiteral("KDKOEN")).toInt(),
                                                      cow.value(QStringLiteral("IDFAAR")).toInt());
            ShowLookupText(cboSeForM, textOf(cow.value(QStringLiteral("IDFOR"))));
            ShowLookupText(edtBesM, RegisterNumberText(cow.value(QStringLiteral("IDBES"))));
            ShowLookupText(cboOnrM, RegisterNumberText(cow.value(QStringLiteral("IDONR"))));
            if (digit >= 0)
                ShowLookupText(edtKM, QString::number(digit));
            ShowLookupText(edtFodArM, RegisterNumberText(cow.value(QStringLiteral("IDFAAR"))));
            ShowLookupText(cboLopNrM, RegisterNumberText(cow.value(QStringLiteral("IDBONR"))));
            ShowLookupText(edtNamnM, textOf(cow.value(QStringLiteral("BEDJUR"))));
            const QVariant r1 = cow.value(QStringLiteral("KDRASD1"));
            const QVariant r2 = cow.value(QStringLiteral("KDRASD2"));
            // A null breed must become -1 for no breed, since toInt would turn it into code 0.
            wcbModerRasDel1->ShowCode(r1.isNull() ? -1 : r1.toInt());
            wcbModerRasDel2->ShowCode(r2.isNull() ? -1 : r2.toInt());
        } else {
            ClearModerPanel();
        }
    } catch (...) {
        // The query is closed and the lock released before the exception goes on. A lock left set
        // would make tbsModerClick return at once from then on.
        m_dmu.uqyIsAktivHarst->close();
        ModerLock = false;
        throw;
    }
    m_dmu.uqyIsAktivHarst->close();
    ModerLock = false;
}

// ---- The animal of a movement -------------------------------------------------------------------------------

bool THandKorrForm::FillAnimalFromId(const QString &identity, int kind, const QDate &eventDate)
{
    QString country;
    int herd = 0, ear = 0;
    if (!TDDItems::SplitIdNumbers(identity, country, herd, ear))
        return false;
    ShowLookupText(edtSeFor, country);
    ShowLookupText(edtBes, QString::number(herd));
    ShowLookupText(cboOnr, QString::number(ear));
    // Sex 1 selects tab 0 and sex 2 tab 1; any other value leaves the tab as it is.
    auto setSex = [this](int sex) {
        if (sex == 1 || sex == 2)
            tbsDjur->setCurrentIndex(sex - 1);
    };
    bool result = false;
    try {
        if (kind == hkDeparture || kind == hkTempOut || kind == hkBackFromTempOut) {
            // An animal can leave or go out from state A or T, but can come back only from T.
            const QString wanted = kind == hkBackFromTempOut ? QStringLiteral("T") : QStringLiteral("AT");
            QString state;
            int sex = 0, birthYear = 0;
            m_dmu.HarstState(country, herd, ear, false, false, state, sex, birthYear);
            QueryDataSet &row = *m_dmu.uqyIsAktivHarst;
            auto fillFromRegister = [&] {
                const int digit = m_dmu.JournalCheckDigit(textOf(row.value(QStringLiteral("IDFOR"))), herd, ear, sex,
                                                          birthYear);
                ShowLookupText(edtSeFor, textOf(row.value(QStringLiteral("IDFOR"))));
                ShowLookupText(edtBes, RegisterNumberText(row.value(QStringLiteral("IDBES"))));
                ShowLookupText(cboOnr, RegisterNumberText(row.value(QStringLiteral("IDONR"))));
                ShowLookupText(edtK, digit >= 0 ? QString::number(digit) : QString());
                ShowLookupText(edtFodAr, QString::number(birthYear));
                ShowLookupText(cboLopNr, RegisterNumberText(row.value(QStringLiteral("IDBONR"))));
                setSex(sex);
            };
            // The test for an empty state is needed because a string contains the empty string, so
            // an animal missing from the register would otherwise pass as found.
            if (!state.isEmpty() && wanted.contains(state)) {
                fillFromRegister();
                result = true;
            } else if (kind == hkBackFromTempOut && state == QLatin1String("A")) {
                // The register may still call the animal active while its temporary-out row waits
                // to be posted. Such a pending row makes the return acceptable; without one the
                // result stays false, and no calf is searched for.
                if (m_dmu.HasPendingTempOut(identity, eventDate)) {
                    fillFromRegister();
                    result = true;
                }
            } else {
                // An animal not in a wanted state may be a calf whose birth is still pending. A
                // year or running number of 0 means unknown and is shown as empty.
                int calfSex = 0, running = 0, year = 0, digit = 0;
                if (m_dmu.FindPendingCalf(identity, wanted, eventDate, calfSex, running, year, digit)) {
                    ShowLookupText(edtK, digit >= 0 ? QString::number(digit) : QString());
                    ShowLookupText(edtFodAr, year > 0 ? QString::number(year) : QString());
                    ShowLookupText(cboLopNr, running > 0 ? QString::number(running) : QString());
                    setSex(calfSex);
                    result = true;
                }
            }
        } else if (kind == hkBackFromTempIn) {
            QString category;
            int digit = -1, sex = 0, birthYear = 0;
            // An animal that was in the herd temporarily is sought in the journal first and among
            // pending temporary-in rows second. Both give just the check digit and the sex, so
            // birth year and running number are not touched.
            m_dmu.LastJournalEntry(identity, true, category, digit, sex, birthYear);
            if (!category.isEmpty()) {
                ShowLookupText(edtK, digit >= 0 ? QString::number(digit) : QString());
                setSex(sex);
                result = true;
            } else if (m_dmu.FindPendingTempIn(identity, QDate::currentDate(), digit, sex)) {
                ShowLookupText(edtK, digit >= 0 ? QString::number(digit) : QString());
                setSex(sex);
                result = true;
            }
        }
    } catch (...) {
        // The shared query is closed on this path as well as on the normal one, so that it does
        // not stay open on an old animal.
        m_dmu.uqyIsAktivHarst->close();
        throw;
    }
    m_dmu.uqyIsAktivHarst->close();
    return result;
}

bool THandKorrForm::ShowFemaleId(const QString &identity, QLabel *label, QComboBox *runningNumberBox)
{
    QString country;
    int herd = 0, ear = 0;
    bool found = false;
    // The numbers are split first, and IsActive is asked only when that worked. On success it
    // leaves the query on the cow, from which the label and the running number are read before the
    // close below.
    if (TDDItems::SplitIdNumbers(identity, country, herd, ear) && m_dmu.IsActive(country, herd, ear, true, false)) {
        QueryDataSet &cow = *m_dmu.uqyIsAktivHarst;
        MarkLabel(label, false);
        // The text is rebuilt from the register's columns instead of echoing the input, so the
        // label shows the identity as the herd register has it.
        label->setText(TDDItems::BuildIdText(textOf(cow.value(QStringLiteral("IDFOR"))),
                                             RegisterNumberText(cow.value(QStringLiteral("IDBES"))),
                                             RegisterNumberText(cow.value(QStringLiteral("IDONR")))));
        ShowLookupText(runningNumberBox, RegisterNumberText(cow.value(QStringLiteral("IDBONR"))));
        found = true;
    } else {
        // The identity still shows, in red, so the user sees which animal is meant.
        label->setText(identity);
        MarkLabel(label, true);
    }
    m_dmu.uqyIsAktivHarst->close();
    return found;
}

// ---- The bull of an insemination ----------------------------------------------------------------------------

bool THandKorrForm::LookupBullByCode(const QString &semenId, int bullNumber)
{
    // The part before the dash is the station and up to four characters after it are the bull's
    // code: "12-3456A" gives station 12 and code 3456, and the rest is ignored. A missing dash
    // (-1) or one in first place (0) is refused, as there is no station to read.
    const int dash = semenId.indexOf(QLatin1Char('-'));
    if (dash <= 0)
        return false;
    int station = 0, code = 0;
    if (!TryParseInt(semenId.left(dash).trimmed(), station) || !TryParseInt(semenId.mid(dash + 1, 4).trimmed(), code))
        return false;
    TableDataSet &bulls = *m_dmu.uteTjur;
    if (!bulls.isActive())
        bulls.open();
    m_globals.Db().SetIndex(bulls, QStringLiteral("TJCKOD"));
    // Bull number 6666 stands for sex-sorted semen of the bull.
    const QString sorted = bullNumber == 6666 ? QStringLiteral("1") : QStringLiteral("0");
    bool found = false;
    try {
        found = LocateRecord(bulls, QStringLiteral("IDTJC;IDKODNR;KDKONSSORT"), {station, code, sorted});
    } catch (const std::exception &) {
        found = false;
    }
    if (!found)
        return false;
    showInseminationBull();
    return true;
}

bool THandKorrForm::LookupBull(const QString &value, const QString &field)
{
    if (!locateBull(field, value))
        return false;
    showInseminationBull();
    return true;
}

void THandKorrForm::showInseminationBull()
{
    const TParentRow bull = BullRow(m_dmu);
    ShowLookupText(cboKodNrIns, bull.stationCode);
    ShowLookupText(cboNamnIns, bull.name);
}

// The answer is not used: a code that finds no bull leaves both fields alone, whereas
// cboNamnInsChange empties them.
void THandKorrForm::cboKodNrInsChange() { LookupBull(ChosenLookupId(cboKodNrIns).toString(), QStringLiteral("ID")); }

void THandKorrForm::cboNamnInsChange()
{
    if (!LookupBull(ChosenLookupId(cboNamnIns).toString(), QStringLiteral("ID"))) {
        ShowLookupText(cboKodNrIns, QString());
        ShowLookupText(cboNamnIns, QString());
    }
}

// ---- The covering sire ---------------------------------------------------------------------------------------

void THandKorrForm::SetBetOwnAnimal(bool own, bool withFocus)
{
    // Switches the covering fields between a sire of the herd and one from outside. The sunken
    // frame marks the chosen side, and only the chosen mode's box gets a drop-down: the ear number
    // for an own sire, the country for another.
    OwnAnimal = own;
    pnlEget->setFrameShadow(own ? QFrame::Sunken : QFrame::Raised);
    pnlEjBes->setFrameShadow(own ? QFrame::Raised : QFrame::Sunken);
    setDropDown(cboSeForBet, !own, 2);
    edtBesBet->setReadOnly(own);
    setDropDown(cboOnrBet, own, 4);
    // The switch empties the whole sire identity, so a caller that has a sire to show must write
    // the texts after this call. An outside sire starts with country SE; an own one gets its
    // country from the register.
    ShowLookupText(edtBesBet, QString());
    ShowLookupText(cboOnrBet, QString());
    ShowLookupText(cboNamnBet, QString());
    ShowLookupText(cboSeForBet, own ? QString() : QStringLiteral("SE"));
    if (!withFocus)
        return;
    if (own) {
        // A box that already has the focus gets no new focus event from setFocus, so the ear list
        // is filled by a direct call.
        if (cboOnrBet->hasFocus())
            cboOnrBetEnter();
        else if (cboOnrBet->isEnabled() && cboOnrBet->isVisible())
            cboOnrBet->setFocus();
    } else if (edtBesBet->isEnabled() && edtBesBet->isVisible()) {
        edtBesBet->setFocus();
    }
}

void THandKorrForm::cboOnrBetEnter()
{
    // For an outside sire the list stays empty, and filling the box with it removes the own
    // numbers left from before. The IDONR index puts the numbers in ear order.
    QStringList ears;
    if (OwnAnimal)
        overOwnAnimals(kCoveringSires, [&](TableDataSet &harst) {
            m_globals.Db().SetIndex(harst, QStringLiteral("IDONR"));
            for (harst.first(); !harst.eof(); harst.next())
                ears << RegisterNumberText(harst.value(QStringLiteral("IDONR")));
            return true;
        });
    FillLookupList(cboOnrBet, ears);
    FitComboDropDownWidth(cboOnrBet);
}

bool THandKorrForm::LookupBetFather(const QString &value, const QString &field, bool fromBulls)
{
    // Nothing to search by counts as success: no field changes and BullFound is not set.
    if (field.isEmpty())
        return true;
    bool found = false;
    if (fromBulls) {
        if (locateBull(field, value)) {
            const TParentRow sire = BullRow(m_dmu);
            // Only a bull with a complete identity switches to the outside mode. The switch comes
            // before the texts because it empties the fields, and it passes false so the focus
            // stays where the user is.
            if (!IsBlank(sire.country) && !IsBlank(sire.herd) && !IsBlank(sire.earNumber))
                SetBetOwnAnimal(false, false);
            wcbFadRasBet->ShowCode(-1);
            ShowLookupText(cboSeForBet, sire.country);
            ShowLookupText(edtBesBet, sire.herd);
            ShowLookupText(cboOnrBet, sire.earNumber);
            // A bull without an ear number cannot be named by identity, so his breed is shown
            // instead. The first breed counts if it is above 0, otherwise the second: breeds 0 and
            // 3 give 3.
            if (IsBlank(sire.earNumber)) {
                const TableDataSet &bulls = *m_dmu.uteTjur;
                const int r1 = bulls.value(QStringLiteral("KDRASD1")).toInt();
                wcbFadRasBet->ShowCode(r1 > 0 ? r1 : bulls.value(QStringLiteral("KDRASD2")).toInt());
            }
            ShowLookupText(cboNamnBet, sire.name);
            found = true;
        }
    } else {
        found = overOwnAnimals(kCoveringSires, [&](TableDataSet &harst) {
            if (!locateIn(harst, field, value))
                return false;
            const TParentRow sire = OwnAnimalRow(harst);
            // The switch must precede the texts below, since it would wipe them.
            SetBetOwnAnimal(true, false);
            ShowLookupText(cboSeForBet, sire.country);
            ShowLookupText(edtBesBet, sire.herd);
            ShowLookupText(cboOnrBet, sire.earNumber);
            ShowLookupText(cboNamnBet, sire.name);
            return true;
        });
    }
    // Only ever set here; a failed search does not take back an earlier hit.
    if (found)
        BullFound = true;
    return found;
}

void THandKorrForm::cboOnrBetChange()
{
    // The breed gives way to an identity as soon as the ear number changes, also for an outside
    // sire, whose typed number is then kept without a search.
    wcbFadRasBet->ShowCode(-1);
    if (!isDropDown(cboOnrBet))
        return;
    if (!LookupBetFather(cboOnrBet->currentText(), QStringLiteral("IDONR"), false))
        emptyTexts({cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet});
}

void THandKorrForm::cboNamnBetChange()
{
    // With neither a drop-down nor any entries there is no bull to choose, and a typed name is
    // left as it is.
    if (!isDropDown(cboNamnBet) && cboNamnBet->count() == 0)
        return;
    if (!LookupBetFather(ChosenLookupId(cboNamnBet).toString(), QStringLiteral("ID"), true)) {
        emptyTexts({cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet});
        wcbFadRasBet->ShowCode(-1);
    }
}

void THandKorrForm::wcbFadRasBetChange()
{
    wcbChange(wcbFadRasBet);
    // A sire breed stands in for a sire identity.
    emptyTexts({cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet});
}

void THandKorrForm::wcbDatumKodBetChange()
{
    wcbChange(wcbDatumKodBet);
    const int code = LeadingInt(wcbDatumKodBet->currentText());
    // The second date belongs to code 3 alone, so a text that begins with 3 opens it. Any other
    // code closes the field and empties it, so that no hidden date is left from an earlier choice.
    const bool last = TDDCodeLists::IsPregnancyStatus(code) && code == 3;
    wdtHaendDatum2Bet->setEnabled(last);
    if (!last)
        ShowLookupText(static_cast<QLineEdit *>(wdtHaendDatum2Bet), QString());
}

bool THandKorrForm::cboSeForBetExit()
{
    const QString text = cboSeForBet->currentText();
    bool known = false;
    // The comparison is exact, including case and surrounding blanks, so "se" is refused when the
    // list has "SE". A blank prefix passes. On a refusal the focus returns to the box, and the
    // false answer tells the caller that the value was not accepted.
    for (int i = 0; i < cboSeForBet->count(); ++i)
        known = known || cboSeForBet->itemText(i) == text;
    if (!known && !text.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Felaktigt värde"), mtError, mbOK);
        cboSeForBet->setFocus();
        return false;
    }
    return true;
}

} // namespace Ulmora
