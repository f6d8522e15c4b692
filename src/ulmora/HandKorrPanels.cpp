// The edit panels of the hand-correction window: building them, laying the fields of a
// kind out, the enabling rules, the code boxes, the field-edited tracking, the number-only
// keys, the red labels and the clearing routines.
#include "HandKorrForm.h"

#include "Dateedit.h"
#include "DbDef.h"
#include "ExchangeCodeLists.h"
#include "ExtUtils.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"
#include "YnkBer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// Fields stand at y 18 below captions at y 2, and a tab set starts at 18 + 22 + 2 = 42. Panels
// with a birth identity line on top push the row further down after layoutRow.
constexpr int kFieldTop = 18;
constexpr int kFieldHeight = 22;

// The boxes take only the texts. The number is found again from the items, by IndexOfItemCode and
// FindCodeListText, so an item's index must not be read as its code.
QStringList textsOf(const TCodeList &list)
{
    QStringList texts;
    for (const TCodeEntry &entry : list)
        texts << entry.text;
    return texts;
}

// Gives the text that is compared between the entry and the exit of a field. A control that is
// neither a line edit nor a combo box reads as empty.
QString fieldText(QObject *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    return QString();
}

void setFieldText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(control)) {
        // The index goes first: in an editable box setCurrentIndex(-1) also empties the edit line,
        // so the other order would wipe the new text.
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

QComboBox *newCombo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Keeps what the user types out of the drop-down list; by default Return would add it as a new
    // item.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// A maxLength of 0 leaves the line edit's default limit in place.
QLineEdit *newEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

TCodeBox *newCodeBox(QWidget *parent, const QString &name)
{
    auto *box = new TCodeBox(parent);
    box->setObjectName(name);
    return box;
}

TDateEdit *newDate(QWidget *parent, const QString &name)
{
    auto *edit = new TDateEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QTabBar *newTabSet(QWidget *parent, const QString &name)
{
    auto *tabs = new QTabBar(parent);
    tabs->setObjectName(name);
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    return tabs;
}

// Replaces all tabs and chooses the first one, or none for an empty list. Signals are blocked,
// since removing and adding tabs would otherwise run the tab's handler on a half-built set. A
// caller that needs the handler for the new tab must run it itself.
void setTabs(QTabBar *tabs, const QStringList &captions)
{
    const QSignalBlocker block(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (const QString &caption : captions)
        tabs->addTab(caption);
    tabs->setCurrentIndex(captions.isEmpty() ? -1 : 0);
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------------

QLabel *THandKorrForm::addLabel(QWidget *panel, const QString &caption, QWidget *control)
{
    // The caption is named after its control, so the control needs its object name before this
    // call: edtBes gives lbledtBes.
    auto *label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lbl") + control->objectName());
    m_labels.insert(control, label);
    // m_rowFields is the panel's register. hideRowFields and the clearing routines work through
    // it, so a field left out of it is neither hidden when the kind changes nor emptied between
    // rows.
    m_rowFields[panel] << control;
    return label;
}

// Hands a field to eventFilter, which notes its text on entry, has it compared on exit and, with
// numbersOnly set, refuses printable characters other than digits.
void THandKorrForm::watchField(QWidget *control, bool numbersOnly)
{
    control->installEventFilter(this);
    control->setProperty("numbersOnly", numbersOnly);
}

void THandKorrForm::setDropDown(QComboBox *box, bool dropDown, int width)
{
    // A box without its drop-down button takes what is typed; only drop-down boxes look
    // an identity up when their text changes.
    box->setProperty("dropDown", dropDown);
    // Only the width is set here; the height is the caller's matter. An empty style sheet brings
    // the normal look back when the same box gets its button again for another kind.
    box->setFixedWidth(width);
    box->setStyleSheet(dropDown ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

// Reads the breeds through the herd connection on each call, so callers that fill several boxes
// keep the result in a variable.
QStringList THandKorrForm::breedList() const
{
    TCodeList breeds;
    TDDCodeLists::GetBreedList(m_globals.Db().HerdConnection(), breeds, 0);
    return textsOf(breeds);
}

// Builds the panels once and stacks them in pnlEdit, all hidden. The create methods set the panel
// pointers, so they must run before the loop. HidePanels later shows those of the current kind,
// and the layout closes the gaps left by the others.
void THandKorrForm::createPanels()
{
    auto *layout = new QVBoxLayout(pnlEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createDjurPanel();
    createInsDrundPanel();
    createBetPanel();
    createSinSjPanel();
    createParentPanels();
    for (QWidget *panel : {pnlDjurEdit, pnlInsDrundEdit, pnlBetEdit, pnlSinSjHuMlkEdit, pnlEditBottom}) {
        layout->addWidget(panel);
        panel->hide();
    }
}

// One panel serves all the animal kinds. Each field is made once here and given its caption, size
// and handlers; tbsDjurClick then picks the fields of a kind and places them through layoutRow.
void THandKorrForm::createDjurPanel()
{
    pnlDjurEdit = new QWidget(pnlEdit);
    pnlDjurEdit->setObjectName(QStringLiteral("pnlDjurEdit"));
    pnlDjurEdit->setFixedHeight(81);
    QWidget *p = pnlDjurEdit;
    wdtHaendDatum = newDate(p, QStringLiteral("wdtHaendDatum"));
    lblHaendDatum = addLabel(p, QStringLiteral("Händelsedatum"), wdtHaendDatum);
    wcbKoen = newCodeBox(p, QStringLiteral("wcbKoen"));
    addLabel(p, QStringLiteral("Kön"), wcbKoen);
    // The length limits follow the parts of the identity: 2 characters for the country, 6 for the
    // herd, 4 for the ear number and 1 for the check digit, which cboOnrExit works out at a birth.
    edtSeFor = newEdit(p, QStringLiteral("edtSeFor"), 2);
    addLabel(p, QStringLiteral("SE/För"), edtSeFor);
    edtBes = newEdit(p, QStringLiteral("edtBes"), 6);
    addLabel(p, QStringLiteral("Besättn"), edtBes);
    cboOnr = newCombo(p, QStringLiteral("cboOnr"));
    cboOnr->lineEdit()->setMaxLength(4);
    addLabel(p, QStringLiteral("Öronnr"), cboOnr);
    edtK = newEdit(p, QStringLiteral("edtK"), 1);
    addLabel(p, QStringLiteral("K"), edtK);
    edtFodAr = newEdit(p, QStringLiteral("edtFodAr"), 4);
    addLabel(p, QStringLiteral("Födelseår"), edtFodAr);
    cboLopNr = newCombo(p, QStringLiteral("cboLopNr"));
    cboLopNr->lineEdit()->setMaxLength(4);
    addLabel(p, QStringLiteral("Löpnr"), cboLopNr);
    edtNamn = newEdit(p, QStringLiteral("edtNamn"), 8);
    addLabel(p, QStringLiteral("Namn"), edtNamn);
    wcbFadRas = newCodeBox(p, QStringLiteral("wcbFadRas"));
    wcbFadRas->setToolTip(QStringLiteral("Raskod"));
    addLabel(p, QStringLiteral("Ras"), wcbFadRas);
    lblRasX = new QLabel(QStringLiteral("x"), p);
    lblRasX->setObjectName(QStringLiteral("lblRasX"));
    // glue tells layoutRow to set a part close to the one before it, so that breed, x and breed
    // read as one field. The glued parts get no caption and are therefore entered in m_rowFields
    // directly.
    lblRasX->setProperty("glue", true);
    m_rowFields[p] << lblRasX;
    wcbModRas = newCodeBox(p, QStringLiteral("wcbModRas"));
    wcbModRas->setProperty("glue", true);
    m_rowFields[p] << wcbModRas;
    wdtFodDatum = newDate(p, QStringLiteral("wdtFodDatum"));
    addLabel(p, QStringLiteral("Födelsedatum"), wdtFodDatum);
    edtKalvNr = newEdit(p, QStringLiteral("edtKalvNr"), 2);
    addLabel(p, QStringLiteral("Kalvn nr"), edtKalvNr);
    updKalvNr = new QSpinBox(p);
    updKalvNr->setObjectName(QStringLiteral("updKalvNr"));
    updKalvNr->setRange(0, 99);
    updKalvNr->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    updKalvNr->setProperty("glue", true);
    m_rowFields[p] << updKalvNr;
    // The spin box writes into edtKalvNr when its value changes. This link runs one way: a number
    // typed in the edit does not move the spin box through it.
    connect(updKalvNr, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { edtKalvNr->setText(QString::number(value)); });
    cboLevMottNr = newCombo(p, QStringLiteral("cboLevMottNr"));
    cboLevMottNr->lineEdit()->setMaxLength(6);
    // Kept in a member because tbsDjurClick changes the caption between supplier and receiver.
    lblLevMott = addLabel(p, QStringLiteral("SE Leverantör"), cboLevMottNr);
    wcbForlKod = newCodeBox(p, QStringLiteral("wcbForlKod"));
    addLabel(p, QStringLiteral("Förlossningskod"), wcbForlKod);
    wcbAnv = newCodeBox(p, QStringLiteral("wcbAnv"));
    addLabel(p, QStringLiteral("Användning"), wcbAnv);
    wcbUtgOrsak = newCodeBox(p, QStringLiteral("wcbUtgOrsak"));
    addLabel(p, QStringLiteral("Utgångsorsak"), wcbUtgOrsak);
    wcbBiorsak1 = newCodeBox(p, QStringLiteral("wcbBiorsak1"));
    addLabel(p, QStringLiteral("Biorsak 1"), wcbBiorsak1);
    wcbBiorsak2 = newCodeBox(p, QStringLiteral("wcbBiorsak2"));
    addLabel(p, QStringLiteral("Biorsak 2"), wcbBiorsak2);
    // The tab set is not in m_rowFields, so hideRowFields leaves it alone and tbsDjurClick sets
    // its visibility itself.
    tbsDjur = newTabSet(p, QStringLiteral("tbsDjur"));
    tbsDjur->move(8, kFieldTop + kFieldHeight + 2);
    chbET = new QCheckBox(QStringLiteral("ET-kalvning"), p);
    chbET->setObjectName(QStringLiteral("chbET"));
    chbET->hide();

    // layoutRow adds up the widths, so the sizes must be fixed before it runs. cboOnr and cboLopNr
    // get their width again in tbsDjurClick, where it depends on the kind.
    const QList<QPair<QWidget *, int>> widths{
        {wdtHaendDatum, 84}, {wcbKoen, 40},     {edtSeFor, 28},     {edtBes, 54},       {cboOnr, 49},
        {edtK, 18},          {edtFodAr, 36},    {cboLopNr, 49},     {edtNamn, 70},      {wcbFadRas, 40},
        {wcbModRas, 40},     {wdtFodDatum, 84}, {edtKalvNr, 24},    {updKalvNr, 16},    {cboLevMottNr, 64},
        {wcbForlKod, 48},    {wcbAnv, 48},      {wcbUtgOrsak, 48},  {wcbBiorsak1, 48},  {wcbBiorsak2, 48}};
    for (const auto &w : widths)
        w.first->setFixedSize(w.second, kFieldHeight);
    lblRasX->setFixedWidth(8);

    // The casts give the braced list one pointer type, without which it would not compile.
    for (QWidget *w : {static_cast<QWidget *>(edtBes), static_cast<QWidget *>(edtK), static_cast<QWidget *>(edtFodAr),
                       static_cast<QWidget *>(edtKalvNr), static_cast<QWidget *>(cboOnr), static_cast<QWidget *>(cboLopNr),
                       static_cast<QWidget *>(cboLevMottNr), static_cast<QWidget *>(wcbKoen),
                       static_cast<QWidget *>(wcbFadRas), static_cast<QWidget *>(wcbModRas),
                       static_cast<QWidget *>(wcbForlKod), static_cast<QWidget *>(wcbAnv),
                       static_cast<QWidget *>(wcbUtgOrsak), static_cast<QWidget *>(wcbBiorsak1),
                       static_cast<QWidget *>(wcbBiorsak2)})
        watchField(w, true);
    // Dates, prefix and name need other characters than digits, so they are watched for edits
    // alone.
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatum), static_cast<QWidget *>(wdtFodDatum),
                       static_cast<QWidget *>(edtSeFor), static_cast<QWidget *>(edtNamn)})
        watchField(w, false);

    // box is captured by value, as each connection must keep its own box after the loop has ended.
    for (TCodeBox *box : {wcbFadRas, wcbModRas, wcbAnv, wcbForlKod, wcbBiorsak1, wcbBiorsak2})
        connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
    // The sex also decides whether a calving number may be entered, so the second call follows
    // each change of code.
    connect(wcbKoen, &TCodeBox::CodeChanged, this, [this] {
        wcbChange(wcbKoen);
        wcbKoenChange();
    });
    // The order matters: wcbChange first cuts a picked item down to its bare number, and
    // DepartureCauseRule then parses the text of the box as a number.
    connect(wcbUtgOrsak, &TCodeBox::CodeChanged, this, [this] {
        wcbChange(wcbUtgOrsak);
        DepartureCauseRule();
    });
    connect(tbsDjur, &QTabBar::currentChanged, this, [this] { tbsDjurClick(); });
}

// Father, mother and biological mother each get a heading and an edit panel inside pnlEditBottom,
// so HidePanels can show or hide them one by one. The local lambdas fill the member pointers
// through reference parameters. makePanel must therefore come first for each parent, because
// breeds and motherFields need the edit panel it creates.
void THandKorrForm::createParentPanels()
{
    pnlEditBottom = new QWidget(pnlEdit);
    pnlEditBottom->setObjectName(QStringLiteral("pnlEditBottom"));
    auto *bottom = new QVBoxLayout(pnlEditBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);

    auto makePanel = [&](const QString &name, const QString &heading, QWidget *&outer, QWidget *&edit) {
        outer = new QWidget(pnlEditBottom);
        outer->setObjectName(name);
        auto *v = new QVBoxLayout(outer);
        v->setContentsMargins(4, 2, 0, 0);
        v->setSpacing(0);
        auto *title = new QLabel(heading, outer);
        title->setObjectName(name + QStringLiteral("Heading"));
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        v->addWidget(title);
        edit = new QWidget(outer);
        edit->setObjectName(name + QStringLiteral("Edit"));
        edit->setFixedHeight(70);
        v->addWidget(edit);
        bottom->addWidget(outer);
    };
    // Makes the group breed x breed, where the first box carries the caption and the other two
    // parts are glued to it. The names come from the prefix: wcbFaderRasDel gives wcbFaderRasDel1,
    // wcbFaderRasDelX and wcbFaderRasDel2.
    auto breeds = [&](QWidget *p, const QString &prefix, TCodeBox *&first, TCodeBox *&second) {
        first = newCodeBox(p, prefix + QStringLiteral("1"));
        addLabel(p, QStringLiteral("Ras"), first);
        auto *x = new QLabel(QStringLiteral("x"), p);
        x->setObjectName(prefix + QStringLiteral("X"));
        x->setProperty("glue", true);
        x->setFixedWidth(8);
        m_rowFields[p] << x;
        second = newCodeBox(p, prefix + QStringLiteral("2"));
        second->setProperty("glue", true);
        m_rowFields[p] << second;
        first->setFixedSize(40, kFieldHeight);
        second->setFixedSize(40, kFieldHeight);
        for (TCodeBox *box : {first, second}) {
            watchField(box, true);
            connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
        }
    };

    makePanel(QStringLiteral("pnlFader"), QStringLiteral("Fader"), pnlFader, pnlFaderEdit);
    QWidget *f = pnlFaderEdit;
    cboSeForF = newCombo(f, QStringLiteral("cboSeForF"));
    addLabel(f, QStringLiteral("SE/För"), cboSeForF);
    edtBesF = newEdit(f, QStringLiteral("edtBesF"), 6);
    addLabel(f, QStringLiteral("Besättn"), edtBesF);
    cboOnrF = newCombo(f, QStringLiteral("cboOnrF"));
    addLabel(f, QStringLiteral("Öronnr"), cboOnrF);
    cboStbNrF = newCombo(f, QStringLiteral("cboStbNrF"));
    addLabel(f, QStringLiteral("Stamboksnr"), cboStbNrF);
    edtFodArF = newEdit(f, QStringLiteral("edtFodArF"), 4);
    addLabel(f, QStringLiteral("Födelseår"), edtFodArF);
    cboKodNrF = newCombo(f, QStringLiteral("cboKodNrF"));
    addLabel(f, QStringLiteral("Tjc/kodnr"), cboKodNrF);
    cboLopNrF = newCombo(f, QStringLiteral("cboLopNrF"));
    addLabel(f, QStringLiteral("Löpnr"), cboLopNrF);
    cboNamnF = newCombo(f, QStringLiteral("cboNamnF"));
    addLabel(f, QStringLiteral("Namn"), cboNamnF);
    breeds(f, QStringLiteral("wcbFaderRasDel"), wcbFaderRasDel1, wcbFaderRasDel2);
    tbsFader = newTabSet(f, QStringLiteral("tbsFader"));
    tbsFader->move(8, kFieldTop + kFieldHeight + 2);
    cboSeForF->setFixedSize(40, kFieldHeight);
    edtBesF->setFixedSize(54, kFieldHeight);
    setDropDown(cboOnrF, true, 49);
    cboStbNrF->setFixedSize(80, kFieldHeight);
    edtFodArF->setFixedSize(36, kFieldHeight);
    cboKodNrF->setFixedSize(70, kFieldHeight);
    cboLopNrF->setFixedSize(49, kFieldHeight);
    cboNamnF->setFixedSize(120, kFieldHeight);
    for (QWidget *w : {static_cast<QWidget *>(edtBesF), static_cast<QWidget *>(cboOnrF),
                       static_cast<QWidget *>(edtFodArF), static_cast<QWidget *>(cboLopNrF)})
        watchField(w, true);
    for (QWidget *w : {static_cast<QWidget *>(cboSeForF), static_cast<QWidget *>(cboStbNrF),
                       static_cast<QWidget *>(cboKodNrF), static_cast<QWidget *>(cboNamnF)})
        watchField(w, false);
    connect(tbsFader, &QTabBar::currentChanged, this, [this] { tbsFaderClick(true); });
    // activated reports the user's own choice and not a setCurrentIndex in code, so filling a list
    // or showing a row does not start the look-up.
    connect(cboOnrF, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrFChange(); });
    // Typed text is handled when editing ends, which both Return and the loss of focus report. The
    // modified flag lets only typing through, as setText resets it. It is cleared before the call,
    // so that a focus change during the look-up does not start it a second time.
    connect(cboOnrF->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cboOnrF->lineEdit()->isModified()) {
            cboOnrF->lineEdit()->setModified(false);
            cboOnrFChange();
        }
    });
    connect(cboLopNrF, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrFChange(); });
    // The three boxes share one handler, which learns from its argument in which of them the user
    // made the choice.
    for (QComboBox *box : {cboStbNrF, cboKodNrF, cboNamnF})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] { cboBullIdFChange(box); });

    // Builds the same set of fields for both mothers. The suffix s completes the object names, so
    // M gives edtBesM and BM gives edtBesBM; the breed boxes are named on another pattern and need
    // rasPrefix.
    auto motherFields = [&](QWidget *p, const QString &s, QComboBox *&seFor, QLineEdit *&bes, QComboBox *&onr,
                            QLineEdit *&k, QLineEdit *&fodAr, QComboBox *&lopNr, QLineEdit *&namn, TCodeBox *&ras1,
                            TCodeBox *&ras2, QTabBar *&tabs, const QString &rasPrefix) {
        seFor = newCombo(p, QStringLiteral("cboSeFor") + s);
        addLabel(p, QStringLiteral("SE/För"), seFor);
        bes = newEdit(p, QStringLiteral("edtBes") + s, 6);
        addLabel(p, QStringLiteral("Besättn"), bes);
        onr = newCombo(p, QStringLiteral("cboOnr") + s);
        addLabel(p, QStringLiteral("Öronnr"), onr);
        k = newEdit(p, QStringLiteral("edtK") + s, 1);
        addLabel(p, QStringLiteral("K"), k);
        fodAr = newEdit(p, QStringLiteral("edtFodAr") + s, 4);
        addLabel(p, QStringLiteral("Födelseår"), fodAr);
        lopNr = newCombo(p, QStringLiteral("cboLopNr") + s);
        addLabel(p, QStringLiteral("Löpnr"), lopNr);
        namn = newEdit(p, QStringLiteral("edtNamn") + s, 0);
        addLabel(p, QStringLiteral("Namn"), namn);
        breeds(p, rasPrefix, ras1, ras2);
        // The tab set's name does not use the suffix: M gives tbsModer, and any other suffix
        // tbsBModer.
        tabs = newTabSet(p, QStringLiteral("tbs") + (s == QLatin1String("M") ? QStringLiteral("Moder")
                                                                              : QStringLiteral("BModer")));
        tabs->move(8, kFieldTop + kFieldHeight + 2);
        seFor->setFixedSize(40, kFieldHeight);
        bes->setFixedSize(54, kFieldHeight);
        setDropDown(onr, true, 49);
        k->setFixedSize(18, kFieldHeight);
        fodAr->setFixedSize(36, kFieldHeight);
        lopNr->setFixedSize(49, kFieldHeight);
        namn->setFixedSize(120, kFieldHeight);
        for (QWidget *w : {static_cast<QWidget *>(bes), static_cast<QWidget *>(onr), static_cast<QWidget *>(k),
                           static_cast<QWidget *>(fodAr), static_cast<QWidget *>(lopNr)})
            watchField(w, true);
        for (QWidget *w : {static_cast<QWidget *>(seFor), static_cast<QWidget *>(namn)})
            watchField(w, false);
    };
    makePanel(QStringLiteral("pnlModer"), QStringLiteral("Moder"), pnlModer, pnlModerEdit);
    motherFields(pnlModerEdit, QStringLiteral("M"), cboSeForM, edtBesM, cboOnrM, edtKM, edtFodArM, cboLopNrM, edtNamnM,
                 wcbModerRasDel1, wcbModerRasDel2, tbsModer, QStringLiteral("wcbModerRasDel"));
    pnlModerFill = new QWidget(pnlModer);
    pnlModerFill->setObjectName(QStringLiteral("pnlModerFill"));
    connect(tbsModer, &QTabBar::currentChanged, this, [this] { tbsModerClick(true); });
    connect(cboOnrM, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrMChange(); });
    // As for the father, text that was set by code is left alone and typed text is handled once.
    connect(cboOnrM->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cboOnrM->lineEdit()->isModified()) {
            cboOnrM->lineEdit()->setModified(false);
            cboOnrMChange();
        }
    });
    connect(cboLopNrM, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrMChange(); });

    makePanel(QStringLiteral("pnlBModer"), QStringLiteral("Biologisk moder"), pnlBModer, pnlBModerEdit);
    motherFields(pnlBModerEdit, QStringLiteral("BM"), cboSeForBM, edtBesBM, cboOnrBM, edtKBM, edtFodArBM, cboLopNrBM,
                 edtNamnBM, wcbBModerRasDel1, wcbBModerRasDel2, tbsBModer, QStringLiteral("wcbBModerRasDel"));
    // The fields are hidden separately from pnlBModer. Qt keeps an explicitly hidden child hidden
    // when its parent is shown, so at a birth HidePanels alone brings up the heading, and the
    // fields need a show of their own.
    pnlBModerEdit->hide();
    connect(tbsBModer, &QTabBar::currentChanged, this, [this] { tbsBModerClick(true); });
    connect(cboOnrBM, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrBMChange(); });
    connect(cboOnrBM->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cboOnrBM->lineEdit()->isModified()) {
            cboOnrBM->lineEdit()->setModified(false);
            cboOnrBMChange();
        }
    });
    connect(cboLopNrBM, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrBMChange(); });
}

// Insemination and pregnancy test share this panel, and arrangeKind chooses the fields for each.
// The dam's birth identity stands on a line of its own at y 2, where layoutRow puts captions, so
// arrangeKind also moves the row down.
void THandKorrForm::createInsDrundPanel()
{
    pnlInsDrundEdit = new QWidget(pnlEdit);
    pnlInsDrundEdit->setObjectName(QStringLiteral("pnlInsDrundEdit"));
    pnlInsDrundEdit->setFixedHeight(105);
    QWidget *p = pnlInsDrundEdit;
    wdtHaendDatumInsDrund = newDate(p, QStringLiteral("wdtHaendDatumInsDrund"));
    addLabel(p, QStringLiteral("Datum"), wdtHaendDatumInsDrund);
    auto *caption = new QLabel(QStringLiteral("Hondjurets födelseid: "), p);
    caption->setObjectName(QStringLiteral("lblFodIdCaptionInsDrund"));
    caption->move(8, 2);
    // Shows a value but is no row field, so layoutRow does not touch it and ClearInsDrundPanel
    // empties it by name.
    lblFodIdInsDrund = new QLabel(p);
    lblFodIdInsDrund->setObjectName(QStringLiteral("lblFodIdInsDrund"));
    lblFodIdInsDrund->setGeometry(130, 2, 120, 16);
    cboLopNrInsDrund = newCombo(p, QStringLiteral("cboLopNrInsDrund"));
    addLabel(p, QStringLiteral("Löpnr"), cboLopNrInsDrund);
    cboKodNrIns = newCombo(p, QStringLiteral("cboKodNrIns"));
    addLabel(p, QStringLiteral("Tjc/kodnr"), cboKodNrIns);
    cboNamnIns = newCombo(p, QStringLiteral("cboNamnIns"));
    addLabel(p, QStringLiteral("Namn"), cboNamnIns);
    edtDFOpNrIns = newEdit(p, QStringLiteral("edtDFOpNrIns"), 6);
    addLabel(p, QStringLiteral("DF-opnr"), edtDFOpNrIns);
    wcbBrunstIns = newCodeBox(p, QStringLiteral("wcbBrunstIns"));
    addLabel(p, QStringLiteral("Brunst"), wcbBrunstIns);
    wcbUpplIns = newCodeBox(p, QStringLiteral("wcbUpplIns"));
    addLabel(p, QStringLiteral("Upplys."), wcbUpplIns);
    wcbDrStatDrund = newCodeBox(p, QStringLiteral("wcbDrStatDrund"));
    addLabel(p, QStringLiteral("Dräktig"), wcbDrStatDrund);
    cboTjmInsDrund = newCombo(p, QStringLiteral("cboTjmInsDrund"));
    cboTjmInsDrund->lineEdit()->setMaxLength(4);
    addLabel(p, QStringLiteral("Tjm"), cboTjmInsDrund);
    const QList<QPair<QWidget *, int>> widths{{wdtHaendDatumInsDrund, 84}, {cboLopNrInsDrund, 49},
                                             {cboKodNrIns, 80},          {cboNamnIns, 130},
                                             {edtDFOpNrIns, 50},         {wcbBrunstIns, 40},
                                             {wcbUpplIns, 40},           {wcbDrStatDrund, 40},
                                             {cboTjmInsDrund, 60}};
    for (const auto &w : widths)
        w.first->setFixedSize(w.second, kFieldHeight);
    for (QWidget *w : {static_cast<QWidget *>(edtDFOpNrIns), static_cast<QWidget *>(wcbBrunstIns),
                       static_cast<QWidget *>(wcbUpplIns), static_cast<QWidget *>(wcbDrStatDrund),
                       static_cast<QWidget *>(cboTjmInsDrund)})
        watchField(w, true);
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatumInsDrund), static_cast<QWidget *>(cboKodNrIns),
                       static_cast<QWidget *>(cboNamnIns)})
        watchField(w, false);
    for (TCodeBox *box : {wcbBrunstIns, wcbUpplIns, wcbDrStatDrund})
        connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
    // The items of both boxes carry the bull's ID as data, set in arrangeKind, so a code and a
    // name can be matched although the two lists are sorted differently.
    connect(cboKodNrIns, qOverload<int>(&QComboBox::activated), this, [this] { cboKodNrInsChange(); });
    connect(cboNamnIns, qOverload<int>(&QComboBox::activated), this, [this] { cboNamnInsChange(); });
}

// Two rows lie in this panel: code, dates and number directly on it, and the sire's fields on a
// child widget. The set of fields does not vary with the kind, so the rows are laid out here once,
// while the other create methods leave that to later calls.
void THandKorrForm::createBetPanel()
{
    pnlBetEdit = new QWidget(pnlEdit);
    pnlBetEdit->setObjectName(QStringLiteral("pnlBetEdit"));
    pnlBetEdit->setFixedHeight(129);
    QWidget *p = pnlBetEdit;
    wcbDatumKodBet = newCodeBox(p, QStringLiteral("wcbDatumKodBet"));
    addLabel(p, QStringLiteral("Kod"), wcbDatumKodBet);
    wdtHaendDatum1Bet = newDate(p, QStringLiteral("wdtHaendDatum1Bet"));
    addLabel(p, QStringLiteral("Första dag vid fri betäckning"), wdtHaendDatum1Bet);
    wdtHaendDatum2Bet = newDate(p, QStringLiteral("wdtHaendDatum2Bet"));
    addLabel(p, QStringLiteral("Sista dag vid fri betäckning"), wdtHaendDatum2Bet);
    cboLopNrBet = newCombo(p, QStringLiteral("cboLopNrBet"));
    addLabel(p, QStringLiteral("Löpnr"), cboLopNrBet);
    auto *caption = new QLabel(QStringLiteral("Hondjurets födelseid: "), p);
    caption->setObjectName(QStringLiteral("lblFodIdCaptionBet"));
    caption->move(8, 2);
    lblFodIdBet = new QLabel(p);
    lblFodIdBet->setObjectName(QStringLiteral("lblFodIdBet"));
    lblFodIdBet->setGeometry(130, 2, 120, 16);
    auto *sire = new QLabel(QStringLiteral("Avelstjur"), p);
    sire->setObjectName(QStringLiteral("lblAvelstjur"));
    sire->move(8, 48);
    auto *hint = new QLabel(QStringLiteral("Använd identitetsnummer eller ras"), p);
    hint->setObjectName(QStringLiteral("lblAnvIdEllerRas"));
    hint->move(80, 48);
    // The sire fields form a row of their own under the headings.
    auto *sireRow = new QWidget(p);
    // With its own key in m_rowFields this row can be laid out without hiding the first one. In
    // return, ClearBetPanel has to name the sire fields, since they are not found under
    // pnlBetEdit.
    sireRow->setObjectName(QStringLiteral("pnlBetSire"));
    sireRow->setGeometry(0, 62, 700, 44);
    cboSeForBet = newCombo(sireRow, QStringLiteral("cboSeForBet"));
    addLabel(sireRow, QStringLiteral("SE/För"), cboSeForBet);
    edtBesBet = newEdit(sireRow, QStringLiteral("edtBesBet"), 6);
    addLabel(sireRow, QStringLiteral("Besättn"), edtBesBet);
    cboOnrBet = newCombo(sireRow, QStringLiteral("cboOnrBet"));
    addLabel(sireRow, QStringLiteral("Öronnr"), cboOnrBet);
    cboNamnBet = newCombo(sireRow, QStringLiteral("cboNamnBet"));
    addLabel(sireRow, QStringLiteral("Namn"), cboNamnBet);
    wcbFadRasBet = newCodeBox(sireRow, QStringLiteral("wcbFadRasBet"));
    addLabel(sireRow, QStringLiteral("Ras"), wcbFadRasBet);
    pnlEget = new QFrame(sireRow);
    pnlEget->setObjectName(QStringLiteral("pnlEget"));
    pnlEget->setFrameShape(QFrame::Panel);
    auto *eget = new QLabel(QStringLiteral("Eget djur"), pnlEget);
    eget->setObjectName(QStringLiteral("lblEget"));
    pnlEjBes = new QFrame(sireRow);
    pnlEjBes->setObjectName(QStringLiteral("pnlEjBes"));
    pnlEjBes->setFrameShape(QFrame::Panel);
    auto *ejBes = new QLabel(QStringLiteral("Ej i besättn"), pnlEjBes);
    ejBes->setObjectName(QStringLiteral("lblEjBes"));
    m_rowFields[sireRow] << pnlEget << pnlEjBes;
    const QList<QPair<QWidget *, int>> widths{{wcbDatumKodBet, 40}, {wdtHaendDatum1Bet, 84}, {wdtHaendDatum2Bet, 84},
                                             {cboLopNrBet, 49},    {cboSeForBet, 40},      {edtBesBet, 54},
                                             {cboOnrBet, 49},      {cboNamnBet, 130},      {wcbFadRasBet, 40},
                                             {pnlEget, 70},        {pnlEjBes, 80}};
    for (const auto &w : widths)
        w.first->setFixedSize(w.second, kFieldHeight);
    layoutRow(p, {wcbDatumKodBet, wdtHaendDatum1Bet, wdtHaendDatum2Bet, cboLopNrBet});
    // layoutRow has put the fields at y 18 and the captions at y 2, where the identity line
    // stands. Both go down by 18, the fields to 22 + 18 - 4 = 36 and the captions to 20. The
    // fields then end at 58, above the sire row at 62.
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatum1Bet), static_cast<QWidget *>(wdtHaendDatum2Bet),
                       static_cast<QWidget *>(wcbDatumKodBet), static_cast<QWidget *>(cboLopNrBet)})
        w->move(w->x(), 22 + kFieldTop - 4);
    for (QWidget *w : {static_cast<QWidget *>(wcbDatumKodBet), static_cast<QWidget *>(wdtHaendDatum1Bet),
                       static_cast<QWidget *>(wdtHaendDatum2Bet), static_cast<QWidget *>(cboLopNrBet)})
        if (QLabel *label = LabelOf(w))
            label->move(w->x(), 20);
    layoutRow(sireRow, {cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet, wcbFadRasBet, pnlEget, pnlEjBes});
    for (QWidget *w : {static_cast<QWidget *>(wcbDatumKodBet), static_cast<QWidget *>(edtBesBet),
                       static_cast<QWidget *>(cboOnrBet)})
        watchField(w, true);
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatum1Bet), static_cast<QWidget *>(wdtHaendDatum2Bet),
                       static_cast<QWidget *>(cboNamnBet), static_cast<QWidget *>(wcbFadRasBet)})
        watchField(w, false);
    // The sire's prefix takes only E, S and digits, and its own exit check.
    cboSeForBet->installEventFilter(this);
    connect(wcbDatumKodBet, &TCodeBox::CodeChanged, this, [this] { wcbDatumKodBetChange(); });
    connect(wcbFadRasBet, &TCodeBox::CodeChanged, this, [this] { wcbFadRasBetChange(); });
    connect(cboOnrBet, qOverload<int>(&QComboBox::activated), this, [this] { cboOnrBetChange(); });
    connect(cboOnrBet->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (cboOnrBet->lineEdit()->isModified()) {
            cboOnrBet->lineEdit()->setModified(false);
            cboOnrBetChange();
        }
    });
    connect(cboNamnBet, qOverload<int>(&QComboBox::activated), this, [this] { cboNamnBetChange(); });
    // A QFrame has no clicked signal, so the two frames get their clicks through eventFilter.
    pnlEget->installEventFilter(this);
    pnlEjBes->installEventFilter(this);
}

// Serves the kinds from drying off onwards: disease, body condition and the two milk kinds as
// well. arrangeKind decides which of the fields a kind shows.
void THandKorrForm::createSinSjPanel()
{
    pnlSinSjHuMlkEdit = new QWidget(pnlEdit);
    pnlSinSjHuMlkEdit->setObjectName(QStringLiteral("pnlSinSjHuMlkEdit"));
    pnlSinSjHuMlkEdit->setFixedHeight(105);
    QWidget *p = pnlSinSjHuMlkEdit;
    wdtHaendDatumSinSjMlk = newDate(p, QStringLiteral("wdtHaendDatumSinSjMlk"));
    addLabel(p, QStringLiteral("Datum"), wdtHaendDatumSinSjMlk);
    auto *caption = new QLabel(QStringLiteral("Hondjurets födelseid: "), p);
    caption->setObjectName(QStringLiteral("lblFodIdCaptionSinSjMlk"));
    caption->move(8, 2);
    lblFodIdSinSjMlk = new QLabel(p);
    lblFodIdSinSjMlk->setObjectName(QStringLiteral("lblFodIdSinSjMlk"));
    lblFodIdSinSjMlk->setGeometry(130, 2, 120, 16);
    cboLopNrSinSjMlk = newCombo(p, QStringLiteral("cboLopNrSinSjMlk"));
    addLabel(p, QStringLiteral("Löpnr"), cboLopNrSinSjMlk);
    wcbSjukdom = newCodeBox(p, QStringLiteral("wcbSjukdom"));
    addLabel(p, QStringLiteral("Sjukdom"), wcbSjukdom);
    edtStarttid = newEdit(p, QStringLiteral("edtStarttid"), 0);
    addLabel(p, QStringLiteral("Starttid"), edtStarttid);
    edtMjolktid = newEdit(p, QStringLiteral("edtMjolktid"), 0);
    addLabel(p, QStringLiteral("Mjölktid"), edtMjolktid);
    edtMjolkmangd = newEdit(p, QStringLiteral("edtMjolkmangd"), 0);
    addLabel(p, QStringLiteral("Mjölkmängd"), edtMjolkmangd);
    edtHullKod = newEdit(p, QStringLiteral("edtHullKod"), 0);
    addLabel(p, QStringLiteral("Hull"), edtHullKod);
    const QList<QPair<QWidget *, int>> widths{{wdtHaendDatumSinSjMlk, 84}, {cboLopNrSinSjMlk, 49}, {wcbSjukdom, 40},
                                             {edtStarttid, 70},          {edtMjolktid, 70},      {edtMjolkmangd, 70},
                                             {edtHullKod, 50}};
    for (const auto &w : widths)
        w.first->setFixedSize(w.second, kFieldHeight);
    watchField(wdtHaendDatumSinSjMlk, false);
    // EnableSinSjFields opens no other field than this one, so it is the one that needs the digit
    // check and the code handler.
    watchField(wcbSjukdom, true);
    connect(wcbSjukdom, &TCodeBox::CodeChanged, this, [this] { wcbChange(wcbSjukdom); });
}

// ---- Layout --------------------------------------------------------------------------------------

void THandKorrForm::hideRowFields(QWidget *panel)
{
    // value() gives an empty list for a panel without registered fields, so nothing happens then.
    // Glued parts have no caption, hence the test of the label.
    for (QWidget *w : m_rowFields.value(panel)) {
        w->hide();
        if (QLabel *label = LabelOf(w))
            label->hide();
    }
}

// Rebuilds a panel's row from the left. All registered fields are hidden first, so one that is
// missing from the list stays hidden whatever kind was shown before. Places follow from the
// current widths, which must be set already. If the first breed box, 40 wide, stands at x 100, the
// x label comes to 140 and the second box to 140 + 8 + 1 = 149; an ordinary field after it starts
// at 149 + 40 + 3 = 192.
void THandKorrForm::layoutRow(QWidget *panel, const QList<QWidget *> &fields, int left)
{
    hideRowFields(panel);
    int x = left;
    bool first = true;
    for (QWidget *w : fields) {
        const bool glue = w->property("glue").toBool();
        if (!first)
            x += glue ? (qobject_cast<QLabel *>(w) ? 0 : 1) : 3;
        w->move(x, kFieldTop);
        w->show();
        if (QLabel *label = LabelOf(w)) {
            label->move(x, 2);
            label->show();
        }
        x += w->width();
        first = false;
    }
}

// Shows the panels of a kind and hides the rest. The tests compare ranges, so they rest on the
// order of the kind constants: the animal kinds lie together from hkPurchase to hkBackFromTempIn,
// and everything from hkDryingOff on uses pnlSinSjHuMlkEdit. A new kind put in the wrong place
// would bring up the wrong panel.
void THandKorrForm::HidePanels(int kind)
{
    const bool animal = kind >= hkPurchase && kind <= hkBackFromTempIn;
    const bool parents = kind == hkPurchase || kind == hkBirth;
    pnlDjurEdit->setVisible(animal);
    pnlEditBottom->setVisible(parents);
    pnlFader->setVisible(parents);
    pnlModer->setVisible(parents);
    pnlBModer->setVisible(kind == hkBirth);
    pnlInsDrundEdit->setVisible(kind == hkInsemination || kind == hkPregnancyTest);
    pnlBetEdit->setVisible(kind == hkCovering);
    pnlSinSjHuMlkEdit->setVisible(kind >= hkDryingOff);
    // Kinds without parents lose the parents' tabs too. The tab handlers do not run, because
    // setTabs blocks the signals.
    if (!parents) {
        setTabs(tbsFader, {});
        setTabs(tbsModer, {});
    }
    if (kind != hkBirth)
        setTabs(tbsBModer, {});
}

// Prepares the window for a kind. The animal kinds only get their tabs here, and since setTabs
// sends no signal, tbsDjurClick has to be run as well to lay out their row and fill its lists.
// Covering has its layout from createBetPanel and just gets its lists; the other kinds get both
// lists and row in this method.
void THandKorrForm::arrangeKind(int kind)
{
    m_fillingLists = true;
    // The destructor lowers the flag on every way out, also when a table or a code list throws.
    // Until then m_fillingLists tells that the boxes are being filled by code.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_fillingLists};
    const QString egetDjur = QStringLiteral("Eget djur");
    const QString ejIBes = QStringLiteral("Ej i besättning");
    switch (kind) {
    case hkPurchase:
    case hkBirth:
    case hkTempIn:
        setTabs(tbsDjur, {});
        tbsDjur->setEnabled(false);
        pnlModerFill->show();
        if (kind == hkTempIn) {
            setTabs(tbsFader, {});
            setTabs(tbsModer, {});
            setTabs(tbsBModer, {});
        } else {
            // The tabs follow what a kind allows: the mother of a purchased animal may stand
            // outside the herd, while a birth fixes the mother as an own animal and offers the
            // choice for the biological mother instead.
            setTabs(tbsFader, {QStringLiteral("Avelstjur"), egetDjur, ejIBes});
            setTabs(tbsModer, kind == hkPurchase ? QStringList{egetDjur, ejIBes} : QStringList{egetDjur});
            setTabs(tbsBModer, kind == hkBirth ? QStringList{egetDjur, ejIBes} : QStringList{});
        }
        break;
    case hkDeparture:
    case hkTempOut:
    case hkBackFromTempOut:
    case hkBackFromTempIn:
        // These tabs show the sex and cannot be clicked. tbsDjurClick reads index 0 as male and
        // DepartureCauseRule reads index 1 as female, so the order of the captions must stay.
        setTabs(tbsDjur, {QStringLiteral("Handjur"), QStringLiteral("Hondjur")});
        tbsDjur->setEnabled(false);
        break;
    case hkInsemination:
    case hkPregnancyTest: {
        if (kind == hkInsemination) {
            // Each code text once, then the names of exactly the bulls whose code was taken.
            cboKodNrIns->clear();
            cboNamnIns->clear();
            TableDataSet &bulls = *m_dmu.uteTjur;
            // The table is opened on demand and left open. The two loops move its cursor, so
            // afterwards it stands past its last row with NAMN as its index.
            if (!bulls.isActive())
                bulls.open();
            m_globals.Db().SetIndex(bulls, QStringLiteral("TJCKOD"));
            // texts holds the code texts met so far and taken the IDs of the bulls listed under
            // them. If bulls 7 and 9 both read 1-234 and 7 comes first in TJCKOD order, 7 gets the
            // code; the name pass then lists 7 and leaves 9 out.
            QSet<qlonglong> taken;
            QStringList texts;
            for (bulls.first(); !bulls.eof(); bulls.next()) {
                const QString text = bulls.value(QStringLiteral("IDTJC")).toString() + QLatin1Char('-')
                                     + bulls.value(QStringLiteral("IDKODNR")).toString();
                if (texts.contains(text))
                    continue;
                texts << text;
                const qlonglong id = bulls.value(QStringLiteral("ID")).toLongLong();
                taken.insert(id);
                cboKodNrIns->addItem(text, id);
            }
            m_globals.Db().SetIndex(bulls, QStringLiteral("NAMN"));
            for (bulls.first(); !bulls.eof(); bulls.next()) {
                const qlonglong id = bulls.value(QStringLiteral("ID")).toLongLong();
                if (taken.contains(id))
                    cboNamnIns->addItem(bulls.value(QStringLiteral("BEDJUR")).toString(), id);
            }
            // Qt makes the first item added to an empty box the current one; -1 takes that back,
            // so that no bull looks chosen.
            cboKodNrIns->setCurrentIndex(-1);
            cboNamnIns->setCurrentIndex(-1);
        }
        QStringList list;
        TDDCodeLists::GetHeatStrengthList(list);
        wcbBrunstIns->SetItems(list);
        TDDCodeLists::GetInseminationRemarkList(list);
        wcbUpplIns->SetItems(list);
        TDDCodeLists::GetPregnancyResultList(list);
        wcbDrStatDrund->SetItems(list);
        cboTjmInsDrund->clear();
        cboTjmInsDrund->addItems(m_globals.TechnicianNumbers);
        cboTjmInsDrund->setCurrentIndex(-1);
        const bool ins = kind == hkInsemination;
        QList<QWidget *> row{wdtHaendDatumInsDrund, cboLopNrInsDrund};
        // A pregnancy test goes without these four fields, and layoutRow hides them because they
        // are not in its list.
        if (ins)
            row << cboKodNrIns << cboNamnIns << edtDFOpNrIns << wcbBrunstIns;
        row << wcbUpplIns << wcbDrStatDrund << cboTjmInsDrund;
        layoutRow(pnlInsDrundEdit, row);
        // Moves the fields to y 22 + 18 = 40 and the captions to 22, which leaves the line with
        // the dam's identity free.
        for (QWidget *w : row) {
            w->move(w->x(), 22 + kFieldTop);
            if (QLabel *label = LabelOf(w))
                label->move(w->x(), 22);
        }
        break;
    }
    case hkCovering: {
        cboNamnBet->clear();
        TableDataSet &bulls = *m_dmu.uteTjur;
        if (!bulls.isActive())
            bulls.open();
        m_globals.Db().SetIndex(bulls, QStringLiteral("NAMN"));
        // Each row of the table is listed, also when two bulls share a name; the ID in the item
        // data tells them apart.
        for (bulls.first(); !bulls.eof(); bulls.next())
            cboNamnBet->addItem(bulls.value(QStringLiteral("BEDJUR")).toString(),
                                bulls.value(QStringLiteral("ID")).toLongLong());
        cboNamnBet->setCurrentIndex(-1);
        QStringList list;
        TDDCodeLists::GetPregnancyStatusList(list);
        wcbDatumKodBet->SetItems(list);
        wcbFadRasBet->SetItems(breedList());
        TDDCodeLists::GetIdPrefixList(list);
        cboSeForBet->clear();
        cboSeForBet->addItems(list);
        cboSeForBet->setCurrentIndex(-1);
        SetBetOwnAnimal(true, true);
        break;
    }
    default: {
        // Drying off shows these two fields alone. This branch takes all kinds that have no case
        // above, so a new kind ends up here unless it gets one.
        QList<QWidget *> row{wdtHaendDatumSinSjMlk, cboLopNrSinSjMlk};
        if (kind == hkDisease)
            row << wcbSjukdom;
        else if (kind == hkBodyCondition)
            row << edtHullKod;
        else if (kind == hkMilkAverage)
            row << edtStarttid << edtMjolkmangd;
        else if (kind == hkIndividualMilking)
            row << edtStarttid << edtMjolktid << edtMjolkmangd;
        // The caption is set in both directions, since one field serves both milk kinds and would
        // otherwise keep the text of the one shown before.
        LabelOf(edtStarttid)->setText(kind == hkMilkAverage ? QStringLiteral("Starttid senaste")
                                                            : QStringLiteral("Starttid"));
        if (kind == hkDisease || kind == hkBodyCondition) {
            QStringList list;
            TDDCodeLists::GetDiseaseCodeList(list);
            wcbSjukdom->SetItems(list);
        }
        layoutRow(pnlSinSjHuMlkEdit, row);
        for (QWidget *w : row) {
            w->move(w->x(), 22 + kFieldTop);
            if (QLabel *label = LabelOf(w))
                label->move(w->x(), 22);
        }
        break;
    }
    }
    // Comes last, so that the panels appear with their tabs and rows in place.
    HidePanels(kind);
}

// Lays out, fills and enables the animal row for the current kind and tab. It runs at a change of
// tab and has to be called for the kinds without tabs, which send no such signal. The prefix boxes
// and the list of herds are refilled and lose their choice, so a row's values must be written
// after this call.
void THandKorrForm::tbsDjurClick()
{
    const int kind = CurrentKind();
    if (kind < hkPurchase || kind > hkBackFromTempIn)
        return;
    // The kinds that bring an animal in have its numbers typed, the others have a drop-down. The
    // boxes are 49 wide with the button and 33 without, 16 less. This must come before layoutRow,
    // which places the following fields by these widths.
    const bool shortBoxes = kind == hkPurchase || kind == hkBirth || kind == hkTempIn;
    setDropDown(cboOnr, !shortBoxes, shortBoxes ? 33 : 49);
    setDropDown(cboLopNr, !shortBoxes, shortBoxes ? 33 : 49);
    lblHaendDatum->setText(kind == hkBirth ? QStringLiteral("Födelsedatum") : QStringLiteral("Händelsedatum"));
    const bool editable = Editable();
    const QSqlDatabase db = m_globals.Db().HerdConnection();
    QStringList list;
    switch (kind) {
    case hkPurchase: {
        layoutRow(pnlDjurEdit, {wdtHaendDatum, wcbKoen, edtSeFor, edtBes, cboOnr, edtK, cboLopNr, edtNamn, wcbFadRas,
                                lblRasX, wcbModRas, wdtFodDatum, edtKalvNr, updKalvNr, cboLevMottNr});
        // The other herd is the supplier when the animal comes from it and the receiver when the
        // animal goes there. A return after a temporary stay here is a move away, so
        // hkBackFromTempIn says receiver as well.
        lblLevMott->setText(QStringLiteral("SE Leverantör"));
        TDDCodeLists::GetIdPrefixList(list);
        for (QComboBox *box : {cboSeForF, cboSeForM}) {
            box->clear();
            box->addItems(list);
            box->setCurrentIndex(-1);
        }
        TDDCodeLists::GetSexList(list);
        wcbKoen->SetItems(list);
        const QStringList breeds = breedList();
        for (TCodeBox *box : {wcbFadRas, wcbModRas, wcbFaderRasDel1, wcbFaderRasDel2, wcbModerRasDel1, wcbModerRasDel2})
            box->SetItems(breeds);
        LoadLevMottList();
        EnablePurchaseFields(editable);
        break;
    }
    case hkBirth: {
        layoutRow(pnlDjurEdit, {wdtHaendDatum, wcbKoen, cboOnr, edtK, cboLopNr, edtNamn, wcbFadRas, lblRasX, wcbModRas,
                                wcbForlKod, wcbAnv});
        TDDCodeLists::GetCalfSexList(list);
        wcbKoen->SetItems(list);
        TDDCodeLists::GetIdPrefixList(list);
        // A birth can have a biological mother besides the mother, so her prefix and breed boxes
        // are filled here too, unlike at a purchase.
        for (QComboBox *box : {cboSeForF, cboSeForM, cboSeForBM}) {
            box->clear();
            box->addItems(list);
            box->setCurrentIndex(-1);
        }
        const QStringList breeds = breedList();
        for (TCodeBox *box : {wcbFadRas, wcbModRas, wcbFaderRasDel1, wcbFaderRasDel2, wcbModerRasDel1, wcbModerRasDel2,
                              wcbBModerRasDel1, wcbBModerRasDel2})
            box->SetItems(breeds);
        TCodeList codes;
        TDDCodeLists::GetCalvingEaseList(db, codes, 0);
        wcbForlKod->SetItems(textsOf(codes));
        TDDCodeLists::GetCalfUseList(db, codes, 0);
        wcbAnv->SetItems(textsOf(codes));
        EnableBirthFields(editable);
        break;
    }
    case hkDeparture: {
        layoutRow(pnlDjurEdit, {wdtHaendDatum, edtSeFor, edtBes, cboOnr, edtK, edtFodAr, cboLopNr, wcbUtgOrsak,
                                wcbBiorsak1, wcbBiorsak2, cboLevMottNr});
        lblLevMott->setText(QStringLiteral("SE Mottagare"));
        TCodeList codes;
        TDDCodeLists::GetDepartureCauseList(db, codes, 0);
        wcbUtgOrsak->SetItems(textsOf(codes));
        const bool male = tbsDjur->currentIndex() == 0;
        // Sub-causes are offered for females. For a male the lists are emptied, so that no item
        // from a female's list can be picked.
        if (male) {
            wcbBiorsak1->SetItems({});
            wcbBiorsak2->SetItems({});
        } else {
            TDDCodeLists::GetDepartureSubCauseList(db, codes, 0);
            wcbBiorsak1->SetItems(textsOf(codes));
            wcbBiorsak2->SetItems(textsOf(codes));
        }
        LoadLevMottList();
        EnableDepartureFields(editable, true);
        // Has to follow EnableDepartureFields, which opens the sub-cause boxes for any editable
        // row.
        if (male) {
            wcbBiorsak1->setEnabled(false);
            wcbBiorsak2->setEnabled(false);
        }
        break;
    }
    case hkTempOut:
    case hkBackFromTempOut:
        layoutRow(pnlDjurEdit, {wdtHaendDatum, edtSeFor, edtBes, cboOnr, edtK, edtFodAr, cboLopNr, cboLevMottNr});
        lblLevMott->setText(kind == hkTempOut ? QStringLiteral("SE Mottagare") : QStringLiteral("SE Leverantör"));
        LoadLevMottList();
        EnableDepartureFields(editable, false);
        break;
    case hkTempIn:
        layoutRow(pnlDjurEdit, {wdtHaendDatum, wcbKoen, edtSeFor, edtBes, cboOnr, edtK, cboLevMottNr});
        lblLevMott->setText(QStringLiteral("SE Leverantör"));
        TDDCodeLists::GetIdPrefixList(list);
        TDDCodeLists::GetSexList(list);
        wcbKoen->SetItems(list);
        LoadLevMottList();
        EnablePurchaseFields(editable);
        break;
    case hkBackFromTempIn:
        layoutRow(pnlDjurEdit, {wdtHaendDatum, edtSeFor, edtBes, cboOnr, edtK, cboLevMottNr});
        lblLevMott->setText(QStringLiteral("SE Mottagare"));
        LoadLevMottList();
        EnableDepartureFields(editable, false);
        break;
    default: break;
    }
    // arrangeKind gives these three kinds no tabs, so the empty tab bar is hidden as well.
    tbsDjur->setVisible(kind != hkPurchase && kind != hkBirth && kind != hkTempIn);
}

// Refills the herd numbers from the table and opens it if needed. The numbers pass through an
// integer, so leading zeros are dropped: 012345 is listed as 12345. Setting the index to -1 also
// empties the edit line, so the number of the row on show must be written after this call.
void THandKorrForm::LoadLevMottList()
{
    cboLevMottNr->clear();
    TableDataSet &herds = *m_dmu.uteLevppn;
    if (!herds.isActive())
        herds.open();
    for (herds.first(); !herds.eof(); herds.next())
        cboLevMottNr->addItem(QString::number(herds.value(QStringLiteral("PPN")).toLongLong()));
    cboLevMottNr->setCurrentIndex(-1);
}

// The same 81 pixels as in createDjurPanel, so a new height has to be set in both places.
void THandKorrForm::resizePanels()
{
    pnlDjurEdit->setFixedHeight(81);
}

// ---- Enabling ----------------------------------------------------------------------------------------

bool THandKorrForm::Editable() const
{
    // A row can be corrected when its kind has an open table with a current record and the row is
    // not transferred. The null test must stay first, as the others use the pointer. ShownStatus
    // has to be that of the row on show before the enabling rules ask.
    DataSet *data = KindDataSet(CurrentKind());
    return data && data->isActive() && !data->isEmpty() && data->recNo() > 0 && ShownStatus != isTransferred;
}

// Serves purchase and temporary in alike. Fields that the kind does not show are switched too,
// which does not matter while they are hidden. The calving number is opened here whatever the sex,
// and wcbKoenChange closes it for a male.
void THandKorrForm::EnablePurchaseFields(bool editable)
{
    for (QWidget *w : {static_cast<QWidget *>(wcbKoen), static_cast<QWidget *>(edtK), static_cast<QWidget *>(wcbFadRas),
                       static_cast<QWidget *>(wcbModRas), static_cast<QWidget *>(cboLopNr),
                       static_cast<QWidget *>(wdtFodDatum), static_cast<QWidget *>(edtNamn),
                       static_cast<QWidget *>(edtKalvNr), static_cast<QWidget *>(updKalvNr),
                       static_cast<QWidget *>(cboLevMottNr)})
        w->setEnabled(editable);
    // Event date and identity stay locked even in an editable row.
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatum), static_cast<QWidget *>(edtSeFor),
                       static_cast<QWidget *>(edtBes), static_cast<QWidget *>(cboOnr)})
        w->setEnabled(false);
}

// At a birth the ear number can be corrected, unlike at a purchase. edtK stays locked because
// cboOnrExit derives it from the herd and ear numbers.
void THandKorrForm::EnableBirthFields(bool editable)
{
    for (QWidget *w : {static_cast<QWidget *>(wcbKoen), static_cast<QWidget *>(cboOnr),
                       static_cast<QWidget *>(wcbFadRas), static_cast<QWidget *>(wcbModRas),
                       static_cast<QWidget *>(cboLopNr), static_cast<QWidget *>(edtNamn), static_cast<QWidget *>(wcbAnv),
                       static_cast<QWidget *>(wcbForlKod)})
        w->setEnabled(editable);
    wdtHaendDatum->setEnabled(false);
    edtK->setEnabled(false);
}

// The animal itself is fixed here, so the other herd and, with withCauses, the causes are all that
// can be corrected. For a departure, tbsDjurClick and DepartureCauseRule then limit the sub-causes
// further.
void THandKorrForm::EnableDepartureFields(bool editable, bool withCauses)
{
    cboLevMottNr->setEnabled(editable);
    for (TCodeBox *box : {wcbUtgOrsak, wcbBiorsak1, wcbBiorsak2})
        box->setEnabled(editable && withCauses);
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatum), static_cast<QWidget *>(edtSeFor),
                       static_cast<QWidget *>(edtBes), static_cast<QWidget *>(cboOnr), static_cast<QWidget *>(edtK),
                       static_cast<QWidget *>(edtFodAr), static_cast<QWidget *>(cboLopNr)})
        w->setEnabled(false);
}

// The fields fall into three groups: remark, result and technician follow editable alone, bull
// code, DF number and heat also need an insemination, and the bull's name needs bullName on top of
// that. The date and the dam's number stay locked.
void THandKorrForm::EnableInsDrundFields(bool editable, bool insemination, bool bullName)
{
    for (QWidget *w : {static_cast<QWidget *>(wcbUpplIns), static_cast<QWidget *>(wcbDrStatDrund),
                       static_cast<QWidget *>(cboTjmInsDrund)})
        w->setEnabled(editable);
    for (QWidget *w : {static_cast<QWidget *>(cboKodNrIns), static_cast<QWidget *>(edtDFOpNrIns),
                       static_cast<QWidget *>(wcbBrunstIns)})
        w->setEnabled(editable && insemination);
    cboNamnIns->setEnabled(editable && insemination && bullName);
    wdtHaendDatumInsDrund->setEnabled(false);
    cboLopNrInsDrund->setEnabled(false);
}

void THandKorrForm::EnableBetFields(bool editable, bool sireName)
{
    // A chosen item gives the code directly. When none is chosen, as after typing, the number is
    // read from the start of the text.
    const int code = wcbDatumKodBet->ChosenCode() >= 0 ? wcbDatumKodBet->ChosenCode()
                                                        : LeadingInt(wcbDatumKodBet->currentText());
    wcbDatumKodBet->setEnabled(editable);
    // Codes 1 and 2 lock the sire fields, so an editable row with code 3, or with no code yet, has
    // them open. The name box follows sireName and not the code, which leaves that decision to the
    // caller.
    const bool sire = editable && code != 1 && code != 2;
    for (QWidget *w : {static_cast<QWidget *>(cboSeForBet), static_cast<QWidget *>(edtBesBet),
                       static_cast<QWidget *>(cboOnrBet), static_cast<QWidget *>(wcbFadRasBet),
                       static_cast<QWidget *>(pnlEget), static_cast<QWidget *>(pnlEjBes)})
        w->setEnabled(sire);
    cboNamnBet->setEnabled(editable && sireName);
    wdtHaendDatum2Bet->setEnabled(code == 3);
    wdtHaendDatum1Bet->setEnabled(false);
    cboLopNrBet->setEnabled(false);
}

// The disease code can be corrected; the date, the number and the milk and body condition values
// are for viewing.
void THandKorrForm::EnableSinSjFields(bool editable)
{
    wcbSjukdom->setEnabled(editable);
    for (QWidget *w : {static_cast<QWidget *>(wdtHaendDatumSinSjMlk), static_cast<QWidget *>(cboLopNrSinSjMlk),
                       static_cast<QWidget *>(edtStarttid), static_cast<QWidget *>(edtMjolktid),
                       static_cast<QWidget *>(edtMjolkmangd), static_cast<QWidget *>(edtHullKod)})
        w->setEnabled(false);
}

// ---- Code boxes and rules -------------------------------------------------------------------------------

void THandKorrForm::SetComboCode(QComboBox *box, const QString &text)
{
    // Chooses the item with the code but shows the given text in its place. setCurrentIndex writes
    // the item's full text into the edit line, so the text has to be set after it. Signals are
    // blocked both times, as wcbChange calls this while handling CodeChanged and would otherwise
    // be started again. A box that is not a TCodeBox gets the text with no item chosen.
    const int code = LeadingInt(text);
    {
        const QSignalBlocker block(box);
        if (auto *codeBox = qobject_cast<TCodeBox *>(box))
            box->setCurrentIndex(code < 0 ? -1 : IndexOfItemCode(codeBox->Items(), code));
        else
            box->setCurrentIndex(-1);
    }
    const QSignalBlocker block(box);
    box->setEditText(text);
}

// Turns what was picked or typed into a bare code. Picking an item that starts with 12 leaves 12
// in the box, with the text found for that code as the tool tip.
void THandKorrForm::wcbChange(TCodeBox *box)
{
    const int code = LeadingInt(box->currentText());
    // Text that does not start with a number empties the box. The tool tip goes too, so it does
    // not go on explaining a code that has been removed.
    if (code < 0) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        box->setToolTip(QString());
        return;
    }
    SetComboCode(box, QString::number(code));
    box->setToolTip(FindCodeListText(box->Items(), code));
}

// Runs when a code box loses the focus. A typed number that matches an item chooses it, as if it
// had been picked from the list; a number without an item stays as it was typed.
void THandKorrForm::wcbCommonExit(TCodeBox *box)
{
    const QString text = box->currentText();
    if (!IsBlank(text)) {
        const int number = LeadingInt(text);
        if (number >= 0 && number != box->ChosenCode()) {
            const int index = IndexOfItemCode(box->Items(), number);
            if (index >= 0) {
                const QSignalBlocker block(box);
                box->setCurrentIndex(index);
                box->setEditText(QString::number(number));
                box->setToolTip(FindCodeListText(box->Items(), number));
            }
        }
    }
    // Compared after the steps above, so typing the same code again does not count as an edit. The
    // flag is only raised here and not lowered, so leaving one field unchanged does not cancel an
    // edit made in another.
    if (!FieldEdited && box->currentText() != EntryText)
        FieldEdited = true;
}

// Code 1 is male, and a male has no calving number. An empty sex counts as not male, so the field
// is open then in an editable row. Editable() is asked as well because a change of sex alone must
// not open the field in a locked row.
void THandKorrForm::wcbKoenChange()
{
    const bool male = LeadingInt(wcbKoen->currentText()) == 1;
    for (QWidget *w : {static_cast<QWidget *>(edtKalvNr), static_cast<QWidget *>(updKalvNr)})
        w->setEnabled(!male && Editable());
    if (QLabel *label = LabelOf(edtKalvNr))
        label->setEnabled(!male);
}

// Opens the sub-causes for a female whose cause asks for them, and empties and locks them
// otherwise. A cause that is not in the code list changes nothing, since the method returns before
// either branch.
void THandKorrForm::DepartureCauseRule()
{
    const QSqlDatabase db = m_globals.Db().HerdConnection();
    const int cause = ParseIntOrMinus1(wcbUtgOrsak->currentText());
    if (!TDDCodeLists::IsDepartureCause(db, cause))
        return;
    const bool female = tbsDjur->currentIndex() == 1;
    if (female && TDDCodeLists::CauseNeedsSubCause(db, cause)) {
        wcbBiorsak1->setEnabled(true);
        wcbBiorsak2->setEnabled(true);
    } else {
        // Emptied as well as locked, so that a sub-cause chosen under an earlier cause is not left
        // in a box the user cannot reach.
        for (TCodeBox *box : {wcbBiorsak1, wcbBiorsak2}) {
            box->ShowCode(-1);
            box->setEnabled(false);
        }
    }
}

// At a birth the ear number yields its check digit. For herd 12345 and ear number 123 the digit is
// worked out from 012345 followed by 0123. Text that is no number above 0 leaves edtK as it was.
void THandKorrForm::cboOnrExit()
{
    if (CurrentKind() == hkBirth) {
        int ear = 0;
        if (TryParseInt(cboOnr->currentText().trimmed(), ear) && ear > 0) {
            try {
                const int digit = SeIdCheckDigit(PadLeftZeros(QString::number(m_globals.Herd), 6)
                                                 + PadLeftZeros(QString::number(ear), 4));
                edtK->setText(QString::number(digit));
                // The ear number is proposed as the Löpnr too, but only into an empty box, so a
                // number already entered is kept. If working out the digit throws, this step is
                // skipped as well and both fields keep their text.
                if (IsBlank(cboLopNr->currentText()))
                    setFieldText(cboLopNr, QString::number(ear));
            } catch (const std::exception &) {
            }
        }
    }
    if (!FieldEdited && cboOnr->currentText() != EntryText)
        FieldEdited = true;
}

// Sends a field to its own exit routine where it has one. Such a routine must raise FieldEdited
// itself, because the general comparison at the end is not reached. Code boxes are recognised by
// their type, so a new one needs no line here.
void THandKorrForm::fieldLeft(QWidget *control)
{
    if (auto *box = qobject_cast<TCodeBox *>(control)) {
        wcbCommonExit(box);
        return;
    }
    if (control == cboOnr) {
        cboOnrExit();
        return;
    }
    if (control == cboSeForBet) {
        cboSeForBetExit();
        return;
    }
    if (!FieldEdited && fieldText(control) != EntryText)
        FieldEdited = true;
}

// Sees the events of the watched controls before they do. Returning true swallows an event, so a
// refused character does not reach the field; all other events go on to the base class and then to
// the control as usual.
bool THandKorrForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (control == cboOnrBet)
            cboOnrBetEnter();
        else if (control && control != cboSeForBet) {
            // Notes the field and its text at entry, which the exit routines compare with.
            // cboOnrBet and cboSeForBet do not pass here: the first has its own entry routine and
            // the second its own exit check.
            m_enteredField = control;
            EntryText = fieldText(control);
        }
        break;
    case QEvent::FocusOut:
        // The loss of focus counts for the field whose entry was noted, so EntryText is not
        // compared with the text of some other field. cboSeForBet is let through by name, as its
        // entry is not noted above.
        if (control && (control == m_enteredField || control == cboSeForBet))
            fieldLeft(control);
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Arrow keys carry no text, and Return, Backspace and Ctrl with a letter carry control
        // characters below 32. They pass, so that moving and editing still work in a field for
        // digits.
        if (text.size() != 1 || text.at(0).unicode() < 32)
            break;
        const QChar ch = text.at(0);
        if (control == cboSeForBet) {
            // The letters are tested as capitals, so a lower-case s is refused with a beep.
            if (!ch.isDigit() && ch != QLatin1Char('E') && ch != QLatin1Char('S')) {
                QApplication::beep();
                return true;
            }
        } else if (control && control->property("numbersOnly").toBool() && !ch.isDigit()) {
            QApplication::beep();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The filter runs ahead of the frame's own handling, so it has to test the enabled state
        // itself. A click on the text inside a frame counts too, since a plain QLabel leaves mouse
        // events to its parent.
        if (watched == pnlEget && pnlEget->isEnabled())
            SetBetOwnAnimal(true);
        else if (watched == pnlEjBes && pnlEjBes->isEnabled())
            SetBetOwnAnimal(false);
        break;
    default: break;
    }
    return TMainChildForm::eventFilter(watched, event);
}

// ---- Labels and clearing -----------------------------------------------------------------------------------

void THandKorrForm::MarkLabel(QWidget *control, bool on)
{
    // Takes either a caption itself, such as lblFodIdInsDrund, or a control that has one. A glued
    // box without a caption is passed over.
    QLabel *label = qobject_cast<QLabel *>(control);
    if (!label)
        label = LabelOf(control);
    if (!label)
        return;
    QPalette palette = label->palette();
    // A transferred row cannot be corrected, so nothing in it is marked. ShownStatus must
    // therefore be set before the marks are made.
    const bool red = on && ShownStatus != isTransferred;
    palette.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
    // Kept as a property, so that LabelMarked does not have to compare colours.
    label->setProperty("marked", red);
}

// Tells what is shown and not what was asked for: after MarkLabel with on set in a transferred row
// it gives false. A control without a caption reads as unmarked.
bool THandKorrForm::LabelMarked(QWidget *control) const
{
    const QLabel *label = qobject_cast<QLabel *>(control);
    if (!label)
        label = LabelOf(control);
    return label && label->property("marked").toBool();
}

namespace {

// Empties a control by its type. TCodeBox must be tested before QComboBox, because it is one too
// and would otherwise take the plain branch. The blockers keep the clearing from being handled as
// a change by the user. A control of another type, such as the x label, is left as it is.
void emptyControl(QWidget *w)
{
    if (auto *box = qobject_cast<TCodeBox *>(w))
        box->ShowCode(-1);
    else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    } else if (auto *date = qobject_cast<TDateEdit *>(w)) {
        const QSignalBlocker block(date);
        // Text and date are emptied together, so the control does not hold a date that it no
        // longer shows.
        date->setText(QString());
        date->SetDate(QDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QSignalBlocker block(edit);
        edit->setText(QString());
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        // Without the blocker a change to 0 would run the connection that writes into edtKalvNr,
        // and that field, emptied just before, would read 0.
        const QSignalBlocker block(spin);
        spin->setValue(0);
    }
}

} // namespace

// Goes through all registered fields and not just those on show, so a value from one kind does not
// wait in a hidden field for the next. The tab set is not registered and keeps its tabs.
void THandKorrForm::ClearDjurPanel()
{
    for (QWidget *w : m_rowFields.value(pnlDjurEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

// The key is pnlFaderEdit, under which the father's fields were registered; pnlFader would give an
// empty list and clear nothing.
void THandKorrForm::ClearFaderPanel()
{
    for (QWidget *w : m_rowFields.value(pnlFaderEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

void THandKorrForm::ClearModerPanel()
{
    for (QWidget *w : m_rowFields.value(pnlModerEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

void THandKorrForm::ClearBModerPanel()
{
    // The biological mother's fields are emptied with the birth tab's other fields, so
    // that a birth row never takes the biological mother of a row shown before it.
    for (QWidget *w : m_rowFields.value(pnlBModerEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

void THandKorrForm::ClearInsDrundPanel()
{
    // The dam's identity is a label outside the row fields, so its mark and its text are cleared
    // by name. MarkLabel accepts it because it is itself a label.
    MarkLabel(lblFodIdInsDrund, false);
    lblFodIdInsDrund->clear();
    for (QWidget *w : m_rowFields.value(pnlInsDrundEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

void THandKorrForm::ClearBetPanel()
{
    MarkLabel(lblFodIdBet, false);
    lblFodIdBet->clear();
    for (QWidget *w : m_rowFields.value(pnlBetEdit))
        if (w != nullptr) {
            MarkLabel(w, false);
            emptyControl(w);
        }
    // The sire fields are registered under their own row widget, which the loop above does not
    // visit. A new sire field must be added to this list, or it keeps the value of the row shown
    // before.
    for (QWidget *w : {static_cast<QWidget *>(cboSeForBet), static_cast<QWidget *>(edtBesBet),
                       static_cast<QWidget *>(cboOnrBet), static_cast<QWidget *>(cboNamnBet),
                       static_cast<QWidget *>(wcbFadRasBet)}) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

// Fields that the user cannot change are emptied as well, since the clearing does not look at the
// enabled state. Otherwise the milk figures of one row could stand beside the date of the next.
void THandKorrForm::ClearSinSjHuMlkPanel()
{
    MarkLabel(lblFodIdSinSjMlk, false);
    lblFodIdSinSjMlk->clear();
    for (QWidget *w : m_rowFields.value(pnlSinSjHuMlkEdit)) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

} // namespace Ulmora
