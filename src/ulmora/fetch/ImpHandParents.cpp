// The sire and dam panes of the fetched-data window: the sire is looked for among the
// breeding bulls, then among the herd's own active males, and is otherwise shown as not in
// the herd; the dam among the herd's own active females. The panes only show: after their
// layout every field is disabled.
#include "ImpHandForm.h"

#include "DbDef.h"
#include "ExchangeCodeLists.h"
#include "ExchangeItems.h"
#include "HandKorrControls.h"
#include "RegisterLookups.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Ulmora {

namespace {

// The values are tab positions. They must match the order of the captions in createParentPanes,
// because the code compares them with currentIndex.
enum TSireTab { stBulls = 0, stOwn = 1, stNotInHerd = 2 };
// The dam has no register tab, so her own-animal tab is 0 where the sire's is 1; the two enums
// cannot stand in for each other.
enum TDamTab { dtOwn = 0, dtNotInHerd = 1 };

// Numbers in their numeric order: the ear and running numbers of the own animals.
QStringList numericOrder(QStringList texts)
{
    // Compared as text, "10" would come before "9". A text that is no number converts to 0 and so
    // sorts ahead of the positive numbers. The stable sort keeps entries of equal value, such as
    // "7" and "07", in the order they came.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return texts;
}

QTabBar *newParentTabs(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *tabs = new QTabBar(parent);
    tabs->setObjectName(name);
    // The shape suits a bar that hangs below its pane, where createParentPanes adds it as the last
    // widget.
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    const QSignalBlocker block(tabs);
    for (const QString &caption : captions)
        tabs->addTab(caption);
    return tabs;
}

// Empties a parent's shown fields and shows no breed.
void emptyParentFields(std::initializer_list<QWidget *> fields, TCodeBox *breed1, TCodeBox *breed2)
{
    // ShowLookupText accepts line edits and combo boxes alike, so one list can mix both. The breed
    // boxes are set by code and not by text, which is why they come as separate parameters.
    for (QWidget *field : fields)
        ShowLookupText(field, QString());
    breed1->ShowCode(-1);
    breed2->ShowCode(-1);
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------------

void TImpHandForm::createParentPanes()
{
    // pnlEdit has this layout only after createKindPanels has run; called earlier, this would get
    // a null pointer. The panes are added below the rows that are already there.
    auto *layout = static_cast<QVBoxLayout *>(pnlEdit->layout());
    auto newPane = [&](const QString &name, const QString &heading) {
        auto *pane = new QWidget(pnlEdit);
        pane->setObjectName(name);
        auto *v = new QVBoxLayout(pane);
        v->setContentsMargins(0, 2, 0, 0);
        v->setSpacing(0);
        auto *title = new QLabel(heading, pane);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        v->addWidget(title);
        auto *row = new QWidget(pane);
        row->setObjectName(name + QStringLiteral("Edit"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        // addCell inserts in front of this stretch, so it has to be in the row before the first
        // cell.
        h->addStretch(1);
        v->addWidget(row);
        layout->addWidget(pane);
        // Both widgets are needed by the caller: the pane is what gets shown, hidden and fitted
        // with the tab bar, while the row takes the cells.
        return std::make_pair(pane, row);
    };
    auto box = [&](QWidget *row, const char *name, const char *caption, int width, bool numbers) {
        auto *field = new QComboBox(row);
        field->setObjectName(QString::fromLatin1(name));
        // An editable box can show a value that is not in its list, which a parent outside the
        // herd needs. NoInsert keeps typed text from being added to the list.
        field->setEditable(true);
        field->setInsertPolicy(QComboBox::NoInsert);
        addCell(row, QString::fromUtf8(caption), field, width);
        if (numbers)
            numbersOnly(field);
        return field;
    };
    auto edit = [this](QWidget *row, const char *name, const char *caption, int width, bool numbers) {
        return addEdit(row, name, caption, width, numbers);
    };
    // The breed boxes offer the breed list; they show the breed's code.
    TCodeList breedCodes;
    // Read once and shared by the four breed boxes, so they keep offering the list as it was when
    // the window was built.
    TDDCodeLists::GetBreedList(m_globals.Db().HerdConnection(), breedCodes, 0);
    QStringList breeds;
    for (const TCodeEntry &entry : breedCodes)
        breeds << entry.text;
    // Takes the two member pointers by reference and sets them, so that one piece of code serves
    // both the sire and the dam.
    auto breedBoxes = [&](QWidget *row, const char *first, const char *second, TCodeBox *&one, TCodeBox *&two) {
        one = new TCodeBox(row);
        one->setObjectName(QString::fromLatin1(first));
        addCell(row, QStringLiteral("Ras"), one, 40);
        two = new TCodeBox(row);
        two->setObjectName(QString::fromLatin1(second));
        addCell(row, QStringLiteral("x"), two, 40);
        one->SetItems(breeds);
        two->SetItems(breeds);
    };

    auto [fader, faderRow] = newPane(QStringLiteral("pnlFader"), QStringLiteral("Fader"));
    pnlFader = fader;
    cboSeForF = box(faderRow, "cboSeForF", "SE/För", 40, false);
    edtBesF = edit(faderRow, "edtBesF", "Prod plats", 54, true);
    cboOnrF = box(faderRow, "cboOnrF", "Öronnr", 60, true);
    cboStbNrF = box(faderRow, "cboStbNrF", "Stamboksnr", 80, false);
    edtFodArF = edit(faderRow, "edtFodArF", "Födelseår", 40, true);
    cboKodNrF = box(faderRow, "cboKodNrF", "Tjc/kodnr", 70, false);
    cboLopNrF = box(faderRow, "cboLopNrF", "Löpnr", 60, true);
    cboNamnF = box(faderRow, "cboNamnF", "Namn", 120, false);
    breedBoxes(faderRow, "wcbFaderRasDel1", "wcbFaderRasDel2", wcbFaderRas1, wcbFaderRas2);
    tbsFader = newParentTabs(pnlFader, QStringLiteral("tbsFader"),
                             {QStringLiteral("Avelstjurar"), QStringLiteral("Eget djur"),
                              QStringLiteral("Ej i besättning")});
    pnlFader->layout()->addWidget(tbsFader);
    // A change of tab made by code counts as a user's click here too. ShowParents therefore has to
    // hold the handler off while it tries the tabs.
    connect(tbsFader, &QTabBar::currentChanged, this, [this] { tbsFaderClick(true); });
    // activated is sent for a choice the user makes and not when code sets the text or the index,
    // so filling the boxes from a row starts no look-up.
    connect(cboOnrF, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrFChange(); });
    connect(cboLopNrF, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrFChange(); });
    // The box is captured by value, so each connection keeps its own and cboBullIdFChange knows
    // which one was used.
    for (QComboBox *bullBox : {cboStbNrF, cboKodNrF, cboNamnF})
        connect(bullBox, qOverload<int>(&QComboBox::activated), this, [this, bullBox] { cboBullIdFChange(bullBox); });

    auto [moder, moderRow] = newPane(QStringLiteral("pnlModer"), QStringLiteral("Moder"));
    pnlModer = moder;
    cboSeForM = box(moderRow, "cboSeForM", "SE/För", 40, false);
    edtBesM = edit(moderRow, "edtBesM", "Prod plats", 54, true);
    cboOnrM = box(moderRow, "cboOnrM", "Öronnr", 60, true);
    edtKM = edit(moderRow, "edtKM", "K", 18, true);
    edtFodArM = edit(moderRow, "edtFodArM", "Födelseår", 40, true);
    cboLopNrM = box(moderRow, "cboLopNrM", "Löpnr", 60, true);
    edtNamnM = edit(moderRow, "edtNamnM", "Namn", 120, false);
    breedBoxes(moderRow, "wcbModerRasDel1", "wcbModerRasDel2", wcbModerRas1, wcbModerRas2);
    tbsModer = newParentTabs(pnlModer, QStringLiteral("tbsModer"),
                             {QStringLiteral("Eget djur"), QStringLiteral("Ej i besättning")});
    pnlModer->layout()->addWidget(tbsModer);
    connect(tbsModer, &QTabBar::currentChanged, this, [this] { tbsModerClick(true); });
    connect(cboOnrM, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrMChange(); });
    connect(cboLopNrM, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrMChange(); });
}

// ---- Filling and emptying ------------------------------------------------------------------------------

void TImpHandForm::putSire(const TParentRow &row, bool bull)
{
    // The fields common to both tabs come first. A bull then adds the herdbook number and the
    // station code, an own animal the running number. This matches the cells tbsFaderClick shows
    // on each tab, so no value lands in a hidden box.
    TParentFields fields{.country = cboSeForF, .herd = edtBesF, .earNumber = cboOnrF, .birthYear = edtFodArF,
                         .name = cboNamnF, .breed1 = wcbFaderRas1, .breed2 = wcbFaderRas2};
    if (bull) {
        fields.herdbook = cboStbNrF;
        fields.stationCode = cboKodNrF;
    } else {
        fields.runningNumber = cboLopNrF;
    }
    ShowParentRow(row, fields);
}

void TImpHandForm::putDam(const TParentRow &row)
{
    // edtKM is not among these fields; LookupModer fills it after this call from the same row.
    ShowParentRow(row, {.country = cboSeForM, .herd = edtBesM, .earNumber = cboOnrM, .birthYear = edtFodArM,
                        .runningNumber = cboLopNrM, .name = edtNamnM, .breed1 = wcbModerRas1,
                        .breed2 = wcbModerRas2});
}

void TImpHandForm::emptySireFields()
{
    // Covers the boxes of all tabs, the hidden ones too, so that a former bull's herdbook number
    // does not turn up again when its cell is next shown.
    emptyParentFields({cboSeForF, edtBesF, cboOnrF, cboStbNrF, edtFodArF, cboKodNrF, cboLopNrF, cboNamnF}, wcbFaderRas1,
                      wcbFaderRas2);
}

void TImpHandForm::emptyDamFields()
{
    emptyParentFields({cboSeForM, edtBesM, cboOnrM, edtKM, edtFodArM, cboLopNrM, edtNamnM}, wcbModerRas1, wcbModerRas2);
}

// ---- The current animal's parents ----------------------------------------------------------------------

void TImpHandForm::ShowParents(const QString &sireId, const QString &damId)
{
    QString country, herd, number;
    // Needed first, because a look-up writes only the boxes of its own tab and the previous
    // animal's values would remain in the others.
    emptySireFields();
    // Without the flag each change of tab below would run tbsFaderClick(true), which empties the
    // fields and loads the lists anew for every tab that is tried.
    SireTabsSuppressed = true;
    if (!TDDItems::SplitIdText(sireId, country, herd, number)) {
        tbsFader->setCurrentIndex(stNotInHerd);
    } else {
        const QString ear = NormalizeIntText(number);
        // The bull register first, then the herd's own males; otherwise not in the herd.
        bool found = false;
        // The tab is set before the look-up because LookupFader searches where the current tab
        // points. For an own male missing from the bull register, the pass with tab 0 finds
        // nothing and the pass with tab 1 ends the loop.
        for (int tab : {stBulls, stOwn}) {
            tbsFader->setCurrentIndex(tab);
            ShowParentIdentity(sireId, cboSeForF, edtBesF, cboOnrF);
            if ((found = LookupFader(QStringLiteral("IDONR"), ear)))
                break;
        }
        // The sire is in neither place, so only what the id itself tells is shown.
        if (!found) {
            tbsFader->setCurrentIndex(stNotInHerd);
            emptySireFields();
            ShowParentIdentity(sireId, cboSeForF, edtBesF, cboOnrF);
        }
    }
    SireTabsSuppressed = false;
    // Fits the cells, the lists and the disabled state to the tab that was settled on; false keeps
    // the values just filled in. The flag has to be down by now, or the call would return at once.
    tbsFaderClick(false);

    emptyDamFields();
    {
        // Does for the dam what the flag does for the sire. The inner block limits it, so the tab
        // bar sends signals again before the call that follows.
        const QSignalBlocker block(tbsModer);
        if (!TDDItems::SplitIdText(damId, country, herd, number)) {
            tbsModer->setCurrentIndex(dtNotInHerd);
        } else {
            tbsModer->setCurrentIndex(dtOwn);
            ShowParentIdentity(damId, cboSeForM, edtBesM, cboOnrM);
            // With one place to search no loop is needed. A miss moves on to the last tab and
            // leaves just the identity, as for the sire.
            if (!LookupModer(QStringLiteral("IDONR"), NormalizeIntText(number))) {
                tbsModer->setCurrentIndex(dtNotInHerd);
                emptyDamFields();
                ShowParentIdentity(damId, cboSeForM, edtBesM, cboOnrM);
            }
        }
    }
    tbsModerClick(false);
}

// ---- Sire --------------------------------------------------------------------------------------------------

void TImpHandForm::tbsFaderClick(bool byUser)
{
    if (SireTabsSuppressed)
        return;
    // After a click the shown values belong to the tab that was left. With false ShowParents has
    // just filled them, and they must stay.
    if (byUser)
        emptySireFields();
    const int tab = tbsFader->currentIndex();
    // The herdbook number and the station code show for bulls alone, the running number for own
    // animals alone. On the last tab the name goes too, which leaves country, herd, ear number,
    // birth year and breeds.
    setCellVisible(cboStbNrF, tab == stBulls);
    setCellVisible(cboKodNrF, tab == stBulls);
    setCellVisible(cboLopNrF, tab == stOwn);
    setCellVisible(cboNamnF, tab != stNotInHerd);
    if (tab == stBulls) {
        const TBullLists lists = BullLists(m_dmu, m_globals.Db());
        FillLookupList(cboOnrF, lists.earNumbers);
        // The ids run beside the texts, so cboBullIdFChange can ask for the id of the chosen entry
        // and need not search by the text shown.
        FillLookupList(cboStbNrF, lists.herdbooks, lists.herdbookIds);
        FillLookupList(cboKodNrF, lists.stationCodes, lists.stationCodeIds);
        FillLookupList(cboNamnF, lists.names, lists.nameIds);
    } else {
        // Both stay empty for a sire not in the herd, so the boxes are then given empty lists and
        // keep no numbers from another tab.
        QStringList ears, runs;
        if (tab == stOwn) {
            const TOwnAnimalLists lists = OwnAnimalLists(m_dmu, OwnActiveMales);
            ears = numericOrder(lists.earNumbers);
            runs = numericOrder(lists.runningNumbers);
        }
        FillLookupList(cboOnrF, ears);
        FillLookupList(cboLopNrF, runs);
        cboKodNrF->setEnabled(false);
    }
    // Only shown: every field but the station code of a bull is disabled.
    for (QWidget *field : std::initializer_list<QWidget *>{cboSeForF, edtBesF, cboOnrF, cboStbNrF, edtFodArF,
                                                           cboLopNrF, cboNamnF, wcbFaderRas1, wcbFaderRas2})
        field->setEnabled(false);
    // The loop has just disabled cboOnrF, so this disables the tab set along with it.
    tbsFader->setEnabled(cboOnrF->isEnabled());
}

bool TImpHandForm::LookupFader(const QString &field, const QString &value)
{
    // The same field and value can hit on one tab and miss on another. A miss writes nothing to
    // the fields; emptying them is left to the caller.
    switch (tbsFader->currentIndex()) {
    case stBulls:
        if (!LocateBull(m_dmu, field, value))
            return false;
        // BullRow is given no key: it reads the bull that LocateBull has just found, so the two
        // calls belong together in this order.
        putSire(BullRow(m_dmu), true);
        return true;
    case stOwn: {
        TParentRow row;
        if (!FindOwnAnimal(m_dmu, OwnActiveMales, field, value, row))
            return false;
        putSire(row, false);
        return true;
    }
    default: return false;
    }
}

// A miss empties the whole pane, the chosen number included, so that no details of another animal
// stay beside it.
void TImpHandForm::cboOnrFChange()
{
    if (!LookupFader(QStringLiteral("IDONR"), cboOnrF->currentText()))
        emptySireFields();
}

void TImpHandForm::cboLopNrFChange()
{
    if (!LookupFader(QStringLiteral("IDBONR"), cboLopNrF->currentText()))
        emptySireFields();
}

// Serves three boxes with one search by id, which also tells apart bulls that share a name.
void TImpHandForm::cboBullIdFChange(QComboBox *box)
{
    if (!LookupFader(QStringLiteral("ID"), ChosenLookupId(box).toString()))
        emptySireFields();
}

// ---- Dam ----------------------------------------------------------------------------------------------------

void TImpHandForm::tbsModerClick(bool byUser)
{
    // No flag is tested here as in tbsFaderClick, because ShowParents blocks the tab bar's signals
    // while it sets the tab.
    if (byUser)
        emptyDamFields();
    const bool own = tbsModer->currentIndex() == dtOwn;
    // These three cells show details of an own animal, so they leave the row when the dam is not
    // in the herd.
    for (QWidget *field : std::initializer_list<QWidget *>{edtKM, cboLopNrM, edtNamnM})
        setCellVisible(field, own);
    QStringList ears, runs;
    if (own) {
        const TOwnAnimalLists lists = OwnAnimalLists(m_dmu, OwnActiveFemales);
        ears = numericOrder(lists.earNumbers);
        runs = numericOrder(lists.runningNumbers);
    }
    // Not in the herd: the ear-number box offers nothing, as a plain box.
    FillLookupList(cboOnrM, ears);
    FillLookupList(cboLopNrM, runs);
    for (QWidget *field : std::initializer_list<QWidget *>{cboSeForM, edtBesM, cboOnrM, edtKM, edtFodArM, cboLopNrM,
                                                           edtNamnM, wcbModerRas1, wcbModerRas2})
        field->setEnabled(false);
    tbsModer->setEnabled(cboOnrM->isEnabled());
}

bool TImpHandForm::LookupModer(const QString &field, const QString &value)
{
    // The other tab has nothing to search, so the answer there is a miss whatever the value.
    if (tbsModer->currentIndex() != dtOwn)
        return false;
    TParentRow row;
    if (!FindOwnAnimal(m_dmu, OwnActiveFemales, field, value, row))
        return false;
    putDam(row);
    // The digit is worked out from the found row and not from the boxes. toInt turns an empty or
    // non-numeric text into 0. A negative answer leaves edtKM empty, while an answer of 7 shows
    // "7".
    const int digit =
        m_dmu.JournalCheckDigit(row.country, row.herd.toInt(), row.earNumber.toInt(), 2, row.birthYear.toInt());
    ShowLookupText(edtKM, digit >= 0 ? QString::number(digit) : QString());
    return true;
}

void TImpHandForm::cboOnrMChange()
{
    if (!LookupModer(QStringLiteral("IDONR"), cboOnrM->currentText()))
        emptyDamFields();
}

// Works like cboOnrMChange, but searches the running number in IDBONR, the field the sire's box
// uses as well.
void TImpHandForm::cboLopNrMChange()
{
    if (!LookupModer(QStringLiteral("IDBONR"), cboLopNrM->currentText()))
        emptyDamFields();
}

} // namespace Ulmora
