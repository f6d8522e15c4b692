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
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include <variant>

namespace Ulmora {

namespace {

// Rows of fields start 18 pixels down, which leaves the strip above them for the captions. Tab
// sets are placed from the same two values: 18 + 22 + 2 puts them at 42, just under the row, so a
// change here moves captions, fields and tabs together.
constexpr int kFieldTop = 18;
constexpr int kFieldHeight = 22;

QStringList textsOf(const TCodeList &list)
{
    QStringList texts;
    for (const TCodeEntry &entry : list)
        texts << entry.text;
    return texts;
}

// Gives the text that the field-edited tracking compares. A combo box yields what stands in its
// edit part, chosen or typed. A control that is neither an edit nor a combo box, or a null
// pointer, yields an empty string.
QString fieldText(QObject *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    return QString();
}

// Writes text into an edit or a combo box; other controls are left alone. Signals are not blocked
// here, unlike in SetComboCode, so handlers connected to the control can run.
void setFieldText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(control)) {
        // The choice is dropped before the text is written. The other way round, setting the index
        // to -1 would empty the edit part again and the new text would be lost.
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

QComboBox *newCombo(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Without this, pressing Enter on typed text would add that text to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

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
    // The tabs hang below the row of fields, so their rounded side faces down.
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    return tabs;
}

void setTabs(QTabBar *tabs, const QStringList &captions)
{
    // Removing and adding tabs changes the current index several times. The blocker keeps
    // currentChanged silent, so the click handlers do not run on a half-built set. It also means
    // that a caller who needs the handler's work for the new tabs has to call it directly.
    const QSignalBlocker block(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (const QString &caption : captions)
        tabs->addTab(caption);
    tabs->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    // Every caption whole: a tab set placed by hand keeps the size it was given.
    tabs->resize(tabs->sizeHint());
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------------

// One field of an edit panel's row. The fields of a table are made in its order (which is
// also their tab order): the control with its object name, then the label with the
// caption, or, for a glued field, no label of its own (a glued label shows the caption
// as its text). Every field but a label is kFieldHeight high and as wide as it needs to
// show its characters whole in the window's font.
struct THandKorrForm::TPanelField {
    // The slot is the address of the form's own pointer, so a table can be written before its
    // controls exist. The type held by the variant picks the makeControl overload, and that
    // overload stores the new control through the slot.
    std::variant<TDateEdit **, QComboBox **, QLineEdit **, TCodeBox **, QSpinBox **, QLabel **> control;
    QString name;
    QString caption;
    // Display width and permitted length are separate values: cboLopNr shows 4 characters whole
    // but accepts 6.
    int chars; // the characters the field shows whole
    // fkUnwatched leaves the event filter off, so neither edits nor keys are followed. fkDigits
    // installs it and refuses keys that are not digits; fkAny installs it for the edit tracking
    // alone.
    TFieldKeys keys = fkUnwatched;
    int maxLength = 0; // the longest text of an edit or a box; 0 for no limit
    TFieldLook look = flLabelled;
};

namespace {

// The control of a panel field: made on the panel, named and kept in its slot.
QWidget *makeControl(QWidget *panel, const QString &name, const QString &, int, TDateEdit **slot)
{
    return *slot = newDate(panel, name);
}

QWidget *makeControl(QWidget *panel, const QString &name, const QString &, int maxLength, QComboBox **slot)
{
    *slot = newCombo(panel, name);
    // The limit goes on the inner line edit, which exists because newCombo has already made the
    // box editable. A limit of 0 leaves the length unrestricted.
    if (maxLength > 0)
        (*slot)->lineEdit()->setMaxLength(maxLength);
    return *slot;
}

QWidget *makeControl(QWidget *panel, const QString &name, const QString &, int maxLength, QLineEdit **slot)
{
    return *slot = newEdit(panel, name, maxLength);
}

QWidget *makeControl(QWidget *panel, const QString &name, const QString &, int, TCodeBox **slot)
{
    return *slot = newCodeBox(panel, name);
}

QWidget *makeControl(QWidget *panel, const QString &name, const QString &, int, QSpinBox **slot)
{
    *slot = new QSpinBox(panel);
    (*slot)->setObjectName(name);
    return *slot;
}

// A glued label (the "x" between two breeds); its slot is null when no member keeps it.
QWidget *makeControl(QWidget *panel, const QString &name, const QString &text, int, QLabel **slot)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(name);
    // breedFields passes a null slot for the "x" between the breeds. The panel then owns a label
    // that no member points to, and it is reached through m_rowFields.
    if (slot)
        *slot = label;
    return label;
}

// "Hondjurets födelseid: " and the label that shows the female's identity, at the top
// of the service and the recording panels.
QLabel *newFemaleIdLabel(QWidget *panel, const QString &suffix)
{
    auto *caption = new QLabel(QStringLiteral("Hondjurets födelseid: "), panel);
    caption->setObjectName(QStringLiteral("lblFodIdCaption") + suffix);
    caption->move(8, 2);
    caption->resize(caption->sizeHint());
    auto *label = new QLabel(panel);
    label->setObjectName(QStringLiteral("lblFodId") + suffix);
    const QFontMetrics metrics = label->fontMetrics();
    // The width is measured from a sample identity plus 8 pixels, so the label is wide enough
    // before any female is shown. It starts 2 pixels after the caption, whose size must therefore
    // be settled first.
    label->setGeometry(caption->x() + caption->width() + 2, 2,
                       metrics.horizontalAdvance(QStringLiteral("SE-000000-0000-0")) + 8, metrics.height() + 2);
    return label;
}

QWidget *newPanel(QWidget *parent, const QString &name, int height)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    return panel;
}

} // namespace

// Makes the caption and registers the pair twice: m_labels ties the label to its control, and
// m_rowFields lists the control under its panel. hideRowFields and most clearing routines walk
// that second list, so a control missing from it stays visible and keeps its text when the panel
// is laid out or cleared.
QLabel *THandKorrForm::addLabel(QWidget *panel, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lbl") + control->objectName());
    m_labels.insert(control, label);
    m_rowFields[panel] << control;
    return label;
}

// Builds the controls of one table on a panel. Each passes through the same steps: make it,
// register it with or without a label, fix its size, then attach the event filter if its keys are
// watched. Positions are not set here; layoutRow does that later from the sizes fixed here.
void THandKorrForm::addFields(QWidget *panel, const QList<TPanelField> &fields)
{
    for (const TPanelField &field : fields) {
        QWidget *control = std::visit(
            [&](auto slot) { return makeControl(panel, field.name, field.caption, field.maxLength, slot); },
            field.control);
        if (field.look == flGlued) {
            // layoutRow reads this property to keep the field close to the one before it and under
            // that field's caption. The field still goes into m_rowFields, so that it is hidden
            // and cleared with the rest.
            control->setProperty("glue", true);
            m_rowFields[panel] << control;
        } else {
            addLabel(panel, field.caption, control);
        }
        // The cases are tried in order. A label takes its hinted width, and a drop-down box gets
        // its width from setDropDown. A spin box is cut to a scroll bar's width plus 2, enough for
        // its arrows. Everything else is measured by characters, as digits unless its keys are
        // fkAny. The drop-down case casts without a check, so flDropDown may be used with
        // QComboBox slots alone.
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setFixedWidth(label->sizeHint().width());
        else if (field.look == flDropDown)
            setDropDown(static_cast<QComboBox *>(control), true, field.chars);
        else if (qobject_cast<QSpinBox *>(control))
            control->setFixedSize(control->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2, kFieldHeight);
        else
            control->setFixedSize(fieldWidth(control, field.chars, field.keys != fkAny), kFieldHeight);
        if (field.keys != fkUnwatched)
            watchField(control, field.keys == fkDigits);
    }
}

// Table rows for a pair of breed boxes with an "x" between them, one caption standing over the
// first. The pointers are taken by reference so that the table holds the addresses of the form's
// members; passing them by value would store the new boxes in parameters that are gone when the
// table is used.
QList<THandKorrForm::TPanelField> THandKorrForm::breedFields(const QString &prefix, TCodeBox *&first,
                                                              TCodeBox *&second)
{
    return {{&first, prefix + QStringLiteral("1"), "Ras", 2, fkDigits},
            {static_cast<QLabel **>(nullptr), prefix + QStringLiteral("X"), "x", 1, fkUnwatched, 0, flGlued},
            {&second, prefix + QStringLiteral("2"), QString(), 2, fkDigits, 0, flGlued}};
}

// Puts the form in front of the control's events. eventFilter then notes the text on entry,
// compares it on leaving, and reads the property to decide whether a key is allowed.
void THandKorrForm::watchField(QWidget *control, bool numbersOnly)
{
    control->installEventFilter(this);
    control->setProperty("numbersOnly", numbersOnly);
}

// A date field is measured as digits, then its right text margin is swapped for the button's 22
// pixels. With a right margin of 20, for example, the result is 2 pixels wider than the plain
// measure.
int THandKorrForm::fieldWidth(QWidget *control, int chars, bool digits)
{
    if (auto *date = qobject_cast<TDateEdit *>(control))
        // The calendar button takes the right end, as wide as the field is high.
        return FieldWidthForChars(date, chars, true) - date->textMargins().right() + kFieldHeight;
    return FieldWidthForChars(control, chars, digits);
}

// Switches a box between the two looks at run time: addFields uses it once for the parents' ear
// numbers, while tbsDjurClick calls it for cboOnr and cboLopNr whenever the animal panel is
// arranged. The empty style sheet brings the normal button back.
void THandKorrForm::setDropDown(QComboBox *box, bool dropDown, int chars)
{
    // A box without its drop-down button takes what is typed; only drop-down boxes look
    // an identity up when their text changes. Both show the characters whole.
    box->setProperty("dropDown", dropDown);
    box->setFixedWidth(FieldWidthForChars(box, chars));
    box->setStyleSheet(dropDown ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

// Queries the herd database on each call and keeps nothing. tbsDjurClick therefore fetches the
// list once per pass and hands the same copy to all its breed boxes.
QStringList THandKorrForm::breedList() const
{
    TCodeList breeds;
    TDDCodeLists::GetBreedList(m_globals.Db().HerdConnection(), breeds, 0);
    return textsOf(breeds);
}

// Makes the panels and stacks them in one column. The create calls must come before the loop,
// since they set the pointers it reads. Every panel starts hidden, and HidePanels later shows
// those that belong to the current kind.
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

// Makes the fields for all the animal kinds at once, from purchase to the return of a temporary
// animal. Which of them appear, and in what order, is decided by tbsDjurClick, so a new field must
// also be added to a layoutRow list there before it is seen.
void THandKorrForm::createDjurPanel()
{
    pnlDjurEdit = newPanel(pnlEdit, QStringLiteral("pnlDjurEdit"), 81);
    QWidget *p = pnlDjurEdit;
    addFields(p, {{&wdtHaendDatum, "wdtHaendDatum", "Händelsedatum", 10, fkAny},
                  {&wcbKoen, "wcbKoen", "Kön", 2, fkDigits},
                  {&edtSeFor, "edtSeFor", "SE/För", 2, fkAny, 2},
                  {&edtBes, "edtBes", "Besättn", 6, fkDigits, 6},
                  {&cboOnr, "cboOnr", "Öronnr", 4, fkDigits, 4},
                  {&edtK, "edtK", "K", 1, fkDigits, 1},
                  {&edtFodAr, "edtFodAr", "Födelseår", 4, fkDigits, 4},
                  {&cboLopNr, "cboLopNr", "Löpnr", 4, fkDigits, 6},
                  {&edtNamn, "edtNamn", "Namn", 8, fkAny, 8},
                  {&wcbFadRas, "wcbFadRas", "Ras", 2, fkDigits},
                  {&lblRasX, "lblRasX", "x", 1, fkUnwatched, 0, flGlued},
                  {&wcbModRas, "wcbModRas", QString(), 2, fkDigits, 0, flGlued},
                  {&wdtFodDatum, "wdtFodDatum", "Födelsedatum", 10, fkAny},
                  {&edtKalvNr, "edtKalvNr", "Kalvn nr", 2, fkDigits, 2},
                  {&updKalvNr, "updKalvNr", QString(), 0, fkUnwatched, 0, flGlued},
                  {&cboLevMottNr, "cboLevMottNr", "SE Leverantör", 6, fkDigits, 6},
                  {&wcbForlKod, "wcbForlKod", "Förlossningskod", 2, fkDigits},
                  {&wcbAnv, "wcbAnv", "Användning", 2, fkDigits},
                  {&wcbUtgOrsak, "wcbUtgOrsak", "Utgångsorsak", 3, fkDigits},
                  {&wcbBiorsak1, "wcbBiorsak1", "Biorsak 1", 3, fkDigits},
                  {&wcbBiorsak2, "wcbBiorsak2", "Biorsak 2", 3, fkDigits}});
    // These two captions change with the kind, so their labels are kept. LabelOf can find them
    // only after addFields has registered the controls.
    lblHaendDatum = LabelOf(wdtHaendDatum);
    lblLevMott = LabelOf(cboLevMottNr);
    wcbFadRas->setToolTip(QStringLiteral("Raskod"));
    // The range fits the two characters that edtKalvNr accepts. The arrows write their value into
    // the edit as plain text, so 7 becomes "7", without a leading zero.
    updKalvNr->setRange(0, 99);
    updKalvNr->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(updKalvNr, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { edtKalvNr->setText(QString::number(value)); });
    tbsDjur = newTabSet(p, QStringLiteral("tbsDjur"));
    tbsDjur->move(8, kFieldTop + kFieldHeight + 2);
    chbET = new QCheckBox(QStringLiteral("ET-kalvning"), p);
    chbET->setObjectName(QStringLiteral("chbET"));
    chbET->hide();

    for (TCodeBox *box : {wcbFadRas, wcbModRas, wcbAnv, wcbForlKod, wcbBiorsak1, wcbBiorsak2})
        connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
    // wcbChange runs first and cuts the chosen text down to its bare code; the rule for calf
    // numbers then reads the box. The departure cause below follows the same order, where the rule
    // parses the box's text as a number.
    connect(wcbKoen, &TCodeBox::CodeChanged, this, [this] {
        wcbChange(wcbKoen);
        wcbKoenChange();
    });
    connect(wcbUtgOrsak, &TCodeBox::CodeChanged, this, [this] {
        wcbChange(wcbUtgOrsak);
        DepartureCauseRule();
    });
    connect(tbsDjur, &QTabBar::currentChanged, this, [this] { tbsDjurClick(); });
}

// Connects an ear number box to its lookup method. The activated signal comes from the user's
// choice and not from setCurrentIndex, so filling or clearing the list in code starts no lookup.
void THandKorrForm::connectEarNumberLookup(QComboBox *box, void (THandKorrForm::*lookup)())
{
    // A choice from the list looks up at once; typed text when the box is left.
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, lookup] { (this->*lookup)(); });
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, lookup] {
        // editingFinished comes both on Enter and when the focus leaves, so one entry can raise it
        // twice. The modified flag is set by typing and cleared by text written from code, which
        // limits the lookup to typed changes.
        if (box->lineEdit()->isModified()) {
            // The flag is cleared before the lookup, so that a second editingFinished raised while
            // the lookup runs finds nothing to do.
            box->lineEdit()->setModified(false);
            (this->*lookup)();
        }
    });
}

// Builds the father, mother and biological mother blocks under one container, so that HidePanels
// can hide them together. Each block is a heading over an edit area; the fields and the tab set
// live in the edit area.
void THandKorrForm::createParentPanels()
{
    pnlEditBottom = new QWidget(pnlEdit);
    pnlEditBottom->setObjectName(QStringLiteral("pnlEditBottom"));
    auto *bottom = new QVBoxLayout(pnlEditBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);

    // The outer widget and edit area are returned through references to the form's members, so
    // this must run before anything reads those members. The order of the calls is the order on
    // screen. The fixed height of 70 holds the row, which ends at 40, and the tabs that start at
    // 42.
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
    // Takes the boxes by value, so it may be called only after addFields has filled the two
    // pointers.
    auto connectBreeds = [this](TCodeBox *first, TCodeBox *second) {
        for (TCodeBox *box : {first, second})
            connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
    };

    makePanel(QStringLiteral("pnlFader"), QStringLiteral("Fader"), pnlFader, pnlFaderEdit);
    QWidget *f = pnlFaderEdit;
    addFields(f, QList<TPanelField>{{&cboSeForF, "cboSeForF", "SE/För", 2, fkAny},
                                    {&edtBesF, "edtBesF", "Besättn", 6, fkDigits, 6},
                                    {&cboOnrF, "cboOnrF", "Öronnr", 4, fkDigits, 0, flDropDown},
                                    {&cboStbNrF, "cboStbNrF", "Stamboksnr", 10, fkAny},
                                    {&edtFodArF, "edtFodArF", "Födelseår", 4, fkDigits, 4},
                                    {&cboKodNrF, "cboKodNrF", "Tjc/kodnr", 8, fkAny},
                                    {&cboLopNrF, "cboLopNrF", "Löpnr", 4, fkDigits},
                                    {&cboNamnF, "cboNamnF", "Namn", 14, fkAny}}
                         + breedFields(QStringLiteral("wcbFaderRasDel"), wcbFaderRasDel1, wcbFaderRasDel2));
    connectBreeds(wcbFaderRasDel1, wcbFaderRasDel2);
    tbsFader = newTabSet(f, QStringLiteral("tbsFader"));
    tbsFader->move(8, kFieldTop + kFieldHeight + 2);
    connect(tbsFader, &QTabBar::currentChanged, this, [this] { tbsFaderClick(true); });
    connectEarNumberLookup(cboOnrF, &THandKorrForm::cboOnrFChange);
    connect(cboLopNrF, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrFChange(); });
    // One handler serves the three boxes that identify a bull. It is given the box that was used,
    // since the signal's index alone would not tell which list it refers to.
    for (QComboBox *box : {cboStbNrF, cboKodNrF, cboNamnF})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] { cboBullIdFChange(box); });

    // The mother and the biological mother have the same fields, told apart by a suffix.
    auto motherFields = [&](QWidget *p, const QString &s, QComboBox *&seFor, QLineEdit *&bes, QComboBox *&onr,
                            QLineEdit *&k, QLineEdit *&fodAr, QComboBox *&lopNr, QLineEdit *&namn, TCodeBox *&ras1,
                            TCodeBox *&ras2, QTabBar *&tabs, const QString &rasPrefix) {
        // The suffix completes the object names: with "BM" they become cboSeForBM, edtBesBM and so
        // on. The breed boxes need a prefix of their own because their names carry the parent in
        // the middle, as in wcbBModerRasDel1.
        addFields(p, QList<TPanelField>{{&seFor, QStringLiteral("cboSeFor") + s, "SE/För", 2, fkAny},
                                        {&bes, QStringLiteral("edtBes") + s, "Besättn", 6, fkDigits, 6},
                                        {&onr, QStringLiteral("cboOnr") + s, "Öronnr", 4, fkDigits, 0, flDropDown},
                                        {&k, QStringLiteral("edtK") + s, "K", 1, fkDigits, 1},
                                        {&fodAr, QStringLiteral("edtFodAr") + s, "Födelseår", 4, fkDigits, 4},
                                        {&lopNr, QStringLiteral("cboLopNr") + s, "Löpnr", 4, fkDigits},
                                        {&namn, QStringLiteral("edtNamn") + s, "Namn", 14, fkAny}}
                             + breedFields(rasPrefix, ras1, ras2));
        connectBreeds(ras1, ras2);
        tabs = newTabSet(p, QStringLiteral("tbs") + (s == QLatin1String("M") ? QStringLiteral("Moder")
                                                                              : QStringLiteral("BModer")));
        tabs->move(8, kFieldTop + kFieldHeight + 2);
    };
    makePanel(QStringLiteral("pnlModer"), QStringLiteral("Moder"), pnlModer, pnlModerEdit);
    motherFields(pnlModerEdit, QStringLiteral("M"), cboSeForM, edtBesM, cboOnrM, edtKM, edtFodArM, cboLopNrM, edtNamnM,
                 wcbModerRasDel1, wcbModerRasDel2, tbsModer, QStringLiteral("wcbModerRasDel"));
    pnlModerFill = new QWidget(pnlModer);
    pnlModerFill->setObjectName(QStringLiteral("pnlModerFill"));
    connect(tbsModer, &QTabBar::currentChanged, this, [this] { tbsModerClick(true); });
    connectEarNumberLookup(cboOnrM, &THandKorrForm::cboOnrMChange);
    connect(cboLopNrM, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrMChange(); });

    makePanel(QStringLiteral("pnlBModer"), QStringLiteral("Biologisk moder"), pnlBModer, pnlBModerEdit);
    motherFields(pnlBModerEdit, QStringLiteral("BM"), cboSeForBM, edtBesBM, cboOnrBM, edtKBM, edtFodArBM, cboLopNrBM,
                 edtNamnBM, wcbBModerRasDel1, wcbBModerRasDel2, tbsBModer, QStringLiteral("wcbBModerRasDel"));
    // Just the edit area is hidden, not the whole block. HidePanels shows pnlBModer for a birth
    // but does not touch this inner part, so its heading can stand alone until pnlBModerEdit is
    // shown separately.
    pnlBModerEdit->hide();
    connect(tbsBModer, &QTabBar::currentChanged, this, [this] { tbsBModerClick(true); });
    connectEarNumberLookup(cboOnrBM, &THandKorrForm::cboOnrBMChange);
    connect(cboLopNrBM, qOverload<int>(&QComboBox::activated), this, [this] { cboLopNrBMChange(); });
}

// Shared by insemination and pregnancy test; arrangeKind leaves the bull and heat fields out for
// the latter. The female's identity label is not entered in m_rowFields, so hideRowFields does not
// hide it and ClearInsDrundPanel empties it separately. cboLopNrInsDrund is unwatched because
// EnableInsDrundFields keeps it disabled.
void THandKorrForm::createInsDrundPanel()
{
    pnlInsDrundEdit = newPanel(pnlEdit, QStringLiteral("pnlInsDrundEdit"), 105);
    QWidget *p = pnlInsDrundEdit;
    addFields(p, {{&wdtHaendDatumInsDrund, "wdtHaendDatumInsDrund", "Datum", 10, fkAny}});
    lblFodIdInsDrund = newFemaleIdLabel(p, QStringLiteral("InsDrund"));
    addFields(p, {{&cboLopNrInsDrund, "cboLopNrInsDrund", "Löpnr", 4},
                  {&cboKodNrIns, "cboKodNrIns", "Tjc/kodnr", 8, fkAny},
                  {&cboNamnIns, "cboNamnIns", "Namn", 14, fkAny},
                  {&edtDFOpNrIns, "edtDFOpNrIns", "DF-opnr", 6, fkDigits, 6},
                  {&wcbBrunstIns, "wcbBrunstIns", "Brunst", 2, fkDigits},
                  {&wcbUpplIns, "wcbUpplIns", "Upplys.", 2, fkDigits},
                  {&wcbDrStatDrund, "wcbDrStatDrund", "Dräktig", 2, fkDigits},
                  {&cboTjmInsDrund, "cboTjmInsDrund", "Tjm", 5, fkDigits, 5}});
    for (TCodeBox *box : {wcbBrunstIns, wcbUpplIns, wcbDrStatDrund})
        connect(box, &TCodeBox::CodeChanged, this, [this, box] { wcbChange(box); });
    connect(cboKodNrIns, qOverload<int>(&QComboBox::activated), this, [this] { cboKodNrInsChange(); });
    connect(cboNamnIns, qOverload<int>(&QComboBox::activated), this, [this] { cboNamnInsChange(); });
}

// Two rows share this panel: the dates at the top and the sire fields in a child widget below the
// headings. Unlike the other panels, the rows are laid out here once, because covering is the one
// kind that uses them.
void THandKorrForm::createBetPanel()
{
    pnlBetEdit = newPanel(pnlEdit, QStringLiteral("pnlBetEdit"), 129);
    QWidget *p = pnlBetEdit;
    addFields(p, {{&wcbDatumKodBet, "wcbDatumKodBet", "Kod", 2, fkDigits},
                  {&wdtHaendDatum1Bet, "wdtHaendDatum1Bet", "Första dag vid fri betäckning", 10, fkAny},
                  {&wdtHaendDatum2Bet, "wdtHaendDatum2Bet", "Sista dag vid fri betäckning", 10, fkAny},
                  {&cboLopNrBet, "cboLopNrBet", "Löpnr", 4}});
    lblFodIdBet = newFemaleIdLabel(p, QStringLiteral("Bet"));
    auto *sire = new QLabel(QStringLiteral("Avelstjur"), p);
    sire->setObjectName(QStringLiteral("lblAvelstjur"));
    sire->move(8, 62);
    sire->resize(sire->sizeHint());
    auto *hint = new QLabel(QStringLiteral("Använd identitetsnummer eller ras"), p);
    hint->setObjectName(QStringLiteral("lblAnvIdEllerRas"));
    hint->move(sire->x() + sire->width() + 12, 62);
    hint->resize(hint->sizeHint());
    // The sire fields form a row of their own under the headings.
    auto *sireRow = new QWidget(p);
    sireRow->setObjectName(QStringLiteral("pnlBetSire"));
    // The row's fields run from 18 to 40 inside this widget, so a height of 44 shows them whole.
    // Being a widget of its own, it has its own list in m_rowFields, and clearing pnlBetEdit's
    // list does not reach these fields.
    sireRow->setGeometry(0, 78, 1000, 44);
    // The sire's prefix takes only E, S and digits, and has its own exit check.
    addFields(sireRow, {{&cboSeForBet, "cboSeForBet", "SE/För", 2},
                        {&edtBesBet, "edtBesBet", "Besättn", 6, fkDigits, 6},
                        {&cboOnrBet, "cboOnrBet", "Öronnr", 4, fkDigits},
                        {&cboNamnBet, "cboNamnBet", "Namn", 14, fkAny},
                        {&wcbFadRasBet, "wcbFadRasBet", "Ras", 2, fkAny}});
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
    // The two toggles are not made by addFields, so they are registered by hand. They get no
    // label, and layoutRow places them at field height like any other field.
    m_rowFields[sireRow] << pnlEget << pnlEjBes;
    // Each toggle is sized around its caption, with 4 pixels to the left and right. A caption 16
    // pixels high is centred at (22 - 16) / 2 = 3. The lookup by type relies on the frame having a
    // single label.
    for (QFrame *toggle : {pnlEget, pnlEjBes}) {
        auto *caption = toggle->findChild<QLabel *>();
        caption->move(4, (kFieldHeight - caption->sizeHint().height()) / 2);
        caption->resize(caption->sizeHint());
        toggle->setFixedSize(caption->width() + 8, kFieldHeight);
    }
    // The date row sits a little higher than the rows of the other panels.
    layoutRow(p, {wcbDatumKodBet, wdtHaendDatum1Bet, wdtHaendDatum2Bet, cboLopNrBet});
    // Moves the fields to 22 + 18 - 4 = 36 and their captions to 20. The fields then end at 58,
    // which keeps them clear of the headings at 62, while the female's identity stays above. It
    // has to follow layoutRow, which resets the vertical positions.
    lowerRow({wcbDatumKodBet, wdtHaendDatum1Bet, wdtHaendDatum2Bet, cboLopNrBet}, 22 + kFieldTop - 4, 20);
    layoutRow(sireRow, {cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet, wcbFadRasBet, pnlEget, pnlEjBes});
    // cboSeForBet is installed without watchField, so it has no numbersOnly property; eventFilter
    // checks its keys and its exit in branches of their own.
    cboSeForBet->installEventFilter(this);
    connect(wcbDatumKodBet, &TCodeBox::CodeChanged, this, [this] { wcbDatumKodBetChange(); });
    connect(wcbFadRasBet, &TCodeBox::CodeChanged, this, [this] { wcbFadRasBetChange(); });
    connectEarNumberLookup(cboOnrBet, &THandKorrForm::cboOnrBetChange);
    connect(cboNamnBet, qOverload<int>(&QComboBox::activated), this, [this] { cboNamnBetChange(); });
    // A QFrame has no click signal, so the toggles are worked from the mouse release that
    // eventFilter sees.
    pnlEget->installEventFilter(this);
    pnlEjBes->installEventFilter(this);
}

// One panel for the kinds from drying off onwards; arrangeKind picks the fields for each. The
// times, the milk amount and the body score are unwatched, because EnableSinSjFields keeps them
// disabled and only the disease can be changed.
void THandKorrForm::createSinSjPanel()
{
    pnlSinSjHuMlkEdit = newPanel(pnlEdit, QStringLiteral("pnlSinSjHuMlkEdit"), 105);
    QWidget *p = pnlSinSjHuMlkEdit;
    addFields(p, {{&wdtHaendDatumSinSjMlk, "wdtHaendDatumSinSjMlk", "Datum", 10, fkAny}});
    lblFodIdSinSjMlk = newFemaleIdLabel(p, QStringLiteral("SinSjMlk"));
    addFields(p, {{&cboLopNrSinSjMlk, "cboLopNrSinSjMlk", "Löpnr", 4},
                  {&wcbSjukdom, "wcbSjukdom", "Sjukdom", 3, fkDigits},
                  {&edtStarttid, "edtStarttid", "Starttid", 8},
                  {&edtMjolktid, "edtMjolktid", "Mjölktid", 8},
                  {&edtMjolkmangd, "edtMjolkmangd", "Mjölkmängd", 6},
                  {&edtHullKod, "edtHullKod", "Hull", 4}});
    connect(wcbSjukdom, &TCodeBox::CodeChanged, this, [this] { wcbChange(wcbSjukdom); });
}

// ---- Layout --------------------------------------------------------------------------------------

void THandKorrForm::hideRowFields(QWidget *panel)
{
    for (QWidget *w : m_rowFields.value(panel)) {
        w->hide();
        if (QLabel *label = LabelOf(w))
            label->hide();
    }
}

// Shows the given fields from left to right and hides the panel's others. Take a field 30 wide at
// x = 8 with a caption 60 wide: the field ends at 38 but the caption at 68, so the next field
// starts at 68 + 6 = 74. Widths must be final before the call.
void THandKorrForm::layoutRow(QWidget *panel, const QList<QWidget *> &fields, int left)
{
    hideRowFields(panel);
    int x = left;
    bool first = true;
    // A field and the fields glued to it stand under its label; the next field starts
    // after whichever of the two is wider, so no label runs into the next one.
    int groupLeft = left;
    QLabel *groupLabel = nullptr;
    for (QWidget *w : fields) {
        const bool glue = w->property("glue").toBool();
        if (!first) {
            // A glued label touches the field before it, and any other glued field leaves one
            // pixel. In a breed pair with a first box ending at 38 and an "x" 6 wide, the label
            // stands at 38 and the second box at 45.
            if (glue) {
                x += qobject_cast<QLabel *>(w) ? 0 : 1;
            } else {
                if (groupLabel)
                    x = std::max(x, groupLeft + groupLabel->sizeHint().width());
                x += 6;
            }
        }
        // Glued fields do not start a new group, so the width of the caption is still measured
        // from the first field of the group when the next one is placed.
        if (!glue) {
            groupLeft = x;
            groupLabel = LabelOf(w);
        }
        w->move(x, kFieldTop);
        w->show();
        if (QLabel *label = LabelOf(w)) {
            // The caption stands right above its field, with room for the dots of "Ö".
            label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            label->setGeometry(x, 0, label->sizeHint().width(), kFieldTop - 1);
            label->show();
        }
        x += w->width();
        first = false;
    }
}

// Shifts a row down to make room above it and keeps the horizontal positions and caption widths
// that layoutRow set, so it must run after it. With a field top of 40 and a label top of 22 the
// captions get 40 - 22 - 1 = 17 pixels.
void THandKorrForm::lowerRow(const QList<QWidget *> &fields, int fieldTop, int labelTop)
{
    for (QWidget *w : fields) {
        w->move(w->x(), fieldTop);
        if (QLabel *label = LabelOf(w))
            label->setGeometry(w->x(), labelTop, label->width(), fieldTop - labelTop - 1);
    }
}

// Chooses the visible panels by comparing kinds as numbers. This relies on the order of the
// constants: the animal kinds must lie together from hkPurchase to hkBackFromTempIn, and every
// kind from hkDryingOff upwards uses the last panel. A new kind in the wrong place would show the
// wrong panel.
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
    // Tabs of parents that the kind does not have are removed, so no current tab from an earlier
    // purchase or birth is left behind.
    if (!parents) {
        setTabs(tbsFader, {});
        setTabs(tbsModer, {});
    }
    if (kind != hkBirth)
        setTabs(tbsBModer, {});
}

// Prepares tabs, lists and rows for a kind and shows its panels last. The animal kinds get just
// their tabs here: their row, lists and enabling come from tbsDjurClick, which setTabs does not
// trigger because it blocks the signal.
void THandKorrForm::arrangeKind(int kind)
{
    m_fillingLists = true;
    // Resets the flag on every way out of the method, including an exception from a database call.
    // Without it a failed load would leave the form marked as filling its lists.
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
            setTabs(tbsFader, {QStringLiteral("Avelstjur"), egetDjur, ejIBes});
            // A purchased animal's mother may be in the herd or not, while at a birth the mother
            // is one of the herd's own. The choice between the two is then offered for the
            // biological mother instead.
            setTabs(tbsModer, kind == hkPurchase ? QStringList{egetDjur, ejIBes} : QStringList{egetDjur});
            setTabs(tbsBModer, kind == hkBirth ? QStringList{egetDjur, ejIBes} : QStringList{});
        }
        break;
    case hkDeparture:
    case hkTempOut:
    case hkBackFromTempOut:
    case hkBackFromTempIn:
        // The order matters: tbsDjurClick takes index 0 as male and DepartureCauseRule takes index
        // 1 as female.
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
            if (!bulls.isActive())
                bulls.open();
            m_globals.Db().SetIndex(bulls, QStringLiteral("TJCKOD"));
            // Two passes over the same bulls, in code order and then in name order. A bull with
            // IDTJC 7 and IDKODNR 1234 gives the text "7-1234"; a later row with that text is
            // skipped and its ID is not noted, so its name is left out of the second list too.
            // Both lists carry the ID as item data, which lets a choice in one be matched to the
            // other.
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
            // The first item added to an empty combo box becomes the current one, so the choice is
            // removed again. Otherwise the first bull would appear to have been picked.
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
        // The row always starts with the date and cboLopNrInsDrund. The bull's code and name,
        // edtDFOpNrIns and the heat box belong to insemination alone; the three remaining fields
        // are common to both kinds.
        QList<QWidget *> row{wdtHaendDatumInsDrund, cboLopNrInsDrund};
        if (ins)
            row << cboKodNrIns << cboNamnIns << edtDFOpNrIns << wcbBrunstIns;
        row << wcbUpplIns << wcbDrStatDrund << cboTjmInsDrund;
        layoutRow(pnlInsDrundEdit, row);
        lowerRow(row, 22 + kFieldTop, 22);
        break;
    }
    case hkCovering: {
        cboNamnBet->clear();
        TableDataSet &bulls = *m_dmu.uteTjur;
        if (!bulls.isActive())
            bulls.open();
        m_globals.Db().SetIndex(bulls, QStringLiteral("NAMN"));
        // All the bulls are listed by name, without the filter on codes that insemination uses,
        // since a covering has no code box to keep in step with.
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
        QList<QWidget *> row{wdtHaendDatumSinSjMlk, cboLopNrSinSjMlk};
        if (kind == hkDisease)
            row << wcbSjukdom;
        else if (kind == hkBodyCondition)
            row << edtHullKod;
        else if (kind == hkMilkAverage)
            row << edtStarttid << edtMjolkmangd;
        else if (kind == hkIndividualMilking)
            row << edtStarttid << edtMjolktid << edtMjolkmangd;
        // The caption is changed before layoutRow, which reads its width to place the next field.
        // Set afterwards, the longer text would be cut off or run into its neighbour.
        LabelOf(edtStarttid)->setText(kind == hkMilkAverage ? QStringLiteral("Starttid senaste")
                                                            : QStringLiteral("Starttid"));
        if (kind == hkDisease || kind == hkBodyCondition) {
            QStringList list;
            TDDCodeLists::GetDiseaseCodeList(list);
            wcbSjukdom->SetItems(list);
        }
        layoutRow(pnlSinSjHuMlkEdit, row);
        lowerRow(row, 22 + kFieldTop, 22);
        break;
    }
    }
    HidePanels(kind);
}

// Arranges the animal panel for the current kind: looks of the boxes, row, captions, lists and
// finally enabling. It runs on each change of tab and refills the lists then. Other kinds return
// at once, because they do not use this panel.
void THandKorrForm::tbsDjurClick()
{
    const int kind = CurrentKind();
    if (kind < hkPurchase || kind > hkBackFromTempIn)
        return;
    const bool shortBoxes = kind == hkPurchase || kind == hkBirth || kind == hkTempIn;
    // For a purchase, a birth and an animal taken in temporarily the two number boxes are plain
    // entry fields; for the other kinds they offer a list. This precedes layoutRow so that the
    // widths are fixed when the row is placed.
    setDropDown(cboOnr, !shortBoxes, 4);
    setDropDown(cboLopNr, !shortBoxes, 4);
    lblHaendDatum->setText(kind == hkBirth ? QStringLiteral("Födelsedatum") : QStringLiteral("Händelsedatum"));
    const bool editable = Editable();
    const QSqlDatabase db = m_globals.Db().HerdConnection();
    QStringList list;
    switch (kind) {
    case hkPurchase: {
        layoutRow(pnlDjurEdit, {wdtHaendDatum, wcbKoen, edtSeFor, edtBes, cboOnr, edtK, cboLopNr, edtNamn, wcbFadRas,
                                lblRasX, wcbModRas, wdtFodDatum, edtKalvNr, updKalvNr, cboLevMottNr});
        lblLevMott->setText(QStringLiteral("SE Leverantör"));
        TDDCodeLists::GetIdPrefixList(list);
        // The parents' prefix and breed boxes are filled along with the animal's own, since their
        // panels are shown for the same kind and have no list loading here of their own.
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
        // Sub-causes exist for females only here, so on the male tab both boxes are given empty
        // lists.
        const bool male = tbsDjur->currentIndex() == 0;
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
        // This has to come after EnableDepartureFields, which treats the three cause boxes alike
        // and would enable the sub-causes again for a male.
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
    tbsDjur->setVisible(kind != hkPurchase && kind != hkBirth && kind != hkTempIn);
}

// Rebuilds the list of herd numbers from the table, opening it if needed. The loop leaves the
// table at its end, so code that uses its current row must position it anew. Numbers are written
// without leading zeros, and a missing one would read "0".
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

void THandKorrForm::resizePanels()
{
    pnlDjurEdit->setFixedHeight(81);
}

// ---- Enabling ----------------------------------------------------------------------------------------

bool THandKorrForm::Editable() const
{
    // Fields can be changed when the kind has an open data set standing on a row and that row is
    // not yet transferred. The null test comes first because a kind may have no data set.
    DataSet *data = KindDataSet(CurrentKind());
    return data && data->isActive() && !data->isEmpty() && data->recNo() > 0 && ShownStatus != isTransferred;
}

// Also used for an animal taken in temporarily, where several of these fields are not shown. The
// date and the parts of the identity stay locked whatever the argument says.
void THandKorrForm::EnablePurchaseFields(bool editable)
{
    SetControlsEnabled(
        {wcbKoen, edtK, wcbFadRas, wcbModRas, cboLopNr, wdtFodDatum, edtNamn, edtKalvNr, updKalvNr, cboLevMottNr},
        editable);
    SetControlsEnabled({wdtHaendDatum, edtSeFor, edtBes, cboOnr}, false);
}

// Here the ear number can be changed, unlike at a purchase. edtK stays locked because cboOnrExit
// works its digit out from that number.
void THandKorrForm::EnableBirthFields(bool editable)
{
    SetControlsEnabled({wcbKoen, cboOnr, wcbFadRas, wcbModRas, cboLopNr, edtNamn, wcbAnv, wcbForlKod}, editable);
    wdtHaendDatum->setEnabled(false);
    edtK->setEnabled(false);
}

// Serves departures and temporary movements; the latter pass false for withCauses, which locks the
// cause boxes. The animal's identity and the date are locked in every case, leaving the other herd
// as the common field to edit.
void THandKorrForm::EnableDepartureFields(bool editable, bool withCauses)
{
    cboLevMottNr->setEnabled(editable);
    for (TCodeBox *box : {wcbUtgOrsak, wcbBiorsak1, wcbBiorsak2})
        box->setEnabled(editable && withCauses);
    SetControlsEnabled({wdtHaendDatum, edtSeFor, edtBes, cboOnr, edtK, edtFodAr, cboLopNr}, false);
}

// The bull's name needs a third condition besides the two that open his code, so the caller can
// lock the name alone. For a pregnancy test the bull and heat fields are off and the remaining
// three follow editable.
void THandKorrForm::EnableInsDrundFields(bool editable, bool insemination, bool bullName)
{
    SetControlsEnabled({wcbUpplIns, wcbDrStatDrund, cboTjmInsDrund}, editable);
    SetControlsEnabled({cboKodNrIns, edtDFOpNrIns, wcbBrunstIns}, editable && insemination);
    cboNamnIns->setEnabled(editable && insemination && bullName);
    wdtHaendDatumInsDrund->setEnabled(false);
    cboLopNrInsDrund->setEnabled(false);
}

void THandKorrForm::EnableBetFields(bool editable, bool sireName)
{
    // A chosen item decides the code; if none is chosen, the number at the start of the typed text
    // is used. Codes 1 and 2 lock the sire fields and both toggles, while code 3 opens the last
    // date. For a typed "3" with no item chosen, the result is the same as for picking it.
    const int code = wcbDatumKodBet->ChosenCode() >= 0 ? wcbDatumKodBet->ChosenCode()
                                                        : LeadingInt(wcbDatumKodBet->currentText());
    wcbDatumKodBet->setEnabled(editable);
    const bool sire = editable && code != 1 && code != 2;
    // The toggles are enabled with the fields, and eventFilter tests that state before it switches
    // between own animal and not in the herd.
    SetControlsEnabled({cboSeForBet, edtBesBet, cboOnrBet, wcbFadRasBet, pnlEget, pnlEjBes}, sire);
    cboNamnBet->setEnabled(editable && sireName);
    wdtHaendDatum2Bet->setEnabled(code == 3);
    wdtHaendDatum1Bet->setEnabled(false);
    cboLopNrBet->setEnabled(false);
}

void THandKorrForm::EnableSinSjFields(bool editable)
{
    wcbSjukdom->setEnabled(editable);
    SetControlsEnabled(
        {wdtHaendDatumSinSjMlk, cboLopNrSinSjMlk, edtStarttid, edtMjolktid, edtMjolkmangd, edtHullKod}, false);
}

// ---- Code boxes and rules -------------------------------------------------------------------------------

void THandKorrForm::SetComboCode(QComboBox *box, const QString &text)
{
    // Selects the item with the code that starts the text, then shows the text as passed, even if
    // no item has that code. A plain combo box loses its choice instead. Signals are blocked
    // throughout, since wcbChange calls this from the box's own CodeChanged.
    const int code = LeadingInt(text);
    {
        const QSignalBlocker block(box);
        if (auto *codeBox = qobject_cast<TCodeBox *>(box))
            box->setCurrentIndex(code < 0 ? -1 : IndexOfItemCode(codeBox->Items(), code));
        else
            box->setCurrentIndex(-1);
    }
    const QSignalBlocker block(box);
    // The text is written after the index, because selecting an item puts the item's full text
    // into the edit part.
    box->setEditText(text);
}

// Reduces a choice to its number and moves the description to the tool tip: picking an item that
// reads "12" followed by a text leaves "12" in the box. Text that does not begin with a number
// empties the box and its tip.
void THandKorrForm::wcbChange(TCodeBox *box)
{
    const int code = LeadingInt(box->currentText());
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

void THandKorrForm::wcbCommonExit(TCodeBox *box)
{
    const QString text = box->currentText();
    if (!IsBlank(text)) {
        const int number = LeadingInt(text);
        // Handles a number that was typed but not chosen, such as "3" while ChosenCode still gives
        // another value. If the list has the code, the item is selected and its tip shown; if not,
        // the typed text stays as it is.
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
    // The comparison comes after the text has been brought to its bare code. Entering with "3" and
    // leaving with "5" counts as an edit, leaving with "3" does not. Once set, the flag is not
    // cleared here, so later unchanged fields cannot undo it.
    if (!FieldEdited && box->currentText() != EntryText)
        FieldEdited = true;
}

// Code 1 is the male, who has no calf number, so the edit and its arrows are locked. The caption
// is greyed by sex alone, while the fields also need an editable row.
void THandKorrForm::wcbKoenChange()
{
    const bool male = LeadingInt(wcbKoen->currentText()) == 1;
    SetControlsEnabled({edtKalvNr, updKalvNr}, !male && Editable());
    if (QLabel *label = LabelOf(edtKalvNr))
        label->setEnabled(!male);
}

// Opens the sub-cause boxes if the female tab is current and the cause calls for one; in other
// cases it empties and locks them, so a sub-cause chosen for an earlier cause is not kept. A
// number that is not a known cause changes nothing.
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
        for (TCodeBox *box : {wcbBiorsak1, wcbBiorsak2}) {
            box->ShowCode(-1);
            box->setEnabled(false);
        }
    }
}

void THandKorrForm::cboOnrExit()
{
    if (CurrentKind() == hkBirth) {
        int ear = 0;
        // With herd 12345 and ear number 678 the check digit is computed from "012345" and "0678"
        // joined, "0123450678", and shown in edtK. cboLopNr is given 678 if it is blank, so a
        // number entered there is never replaced.
        if (TryParseInt(cboOnr->currentText().trimmed(), ear) && ear > 0) {
            try {
                const int digit = SeIdCheckDigit(PadLeftZeros(QString::number(m_globals.Herd), 6)
                                                 + PadLeftZeros(QString::number(ear), 4));
                edtK->setText(QString::number(digit));
                if (IsBlank(cboLopNr->currentText()))
                    setFieldText(cboLopNr, QString::number(ear));
            } catch (const std::exception &) {
            }
        }
    }
    if (!FieldEdited && cboOnr->currentText() != EntryText)
        FieldEdited = true;
}

void THandKorrForm::fieldLeft(QWidget *control)
{
    // Code boxes are tested first since they need their typed number matched to an item. The two
    // boxes with exit routines of their own come next, and what remains gets the plain comparison
    // with the text noted on entry.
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

bool THandKorrForm::eventFilter(QObject *watched, QEvent *event)
{
    // Carries the edit tracking, the key checks and the toggles for the controls that have this
    // filter. Events it does not consume go on to the base class, so the controls behave as usual.
    auto *control = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (control == cboOnrBet)
            cboOnrBetEnter();
        else if (control && control != cboSeForBet) {
            // The entered field and its text are remembered as a pair. On leaving, the field must
            // be the remembered one, so a control is not compared with text noted for another.
            // cboOnrBet has its own entry routine, and cboSeForBet is handled by its exit check.
            m_enteredField = control;
            EntryText = fieldText(control);
        }
        break;
    case QEvent::FocusOut:
        if (control && (control == m_enteredField || control == cboSeForBet))
            fieldLeft(control);
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters below 32, such as
        // Backspace, pass unchecked, so moving and erasing work in number fields too.
        if (text.size() != 1 || text.at(0).unicode() < 32)
            break;
        const QChar ch = text.at(0);
        if (control == cboSeForBet) {
            // Only capital E and S are accepted beside digits; a small "s" is refused like any
            // other letter.
            if (!ch.isDigit() && ch != QLatin1Char('E') && ch != QLatin1Char('S')) {
                QApplication::beep();
                // Returning true stops the event here, so the character never reaches the field.
                return true;
            }
        } else if (control && control->property("numbersOnly").toBool() && !ch.isDigit()) {
            QApplication::beep();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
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
    // Accepts either a label, as for the female's identity, or a field whose caption is then
    // looked up. A control with neither, such as a glued box, is passed over.
    QLabel *label = qobject_cast<QLabel *>(control);
    if (!label)
        label = LabelOf(control);
    if (!label)
        return;
    QPalette palette = label->palette();
    // A transferred row is never marked, even if asked for. Taking the mark away restores the
    // application's own text colour instead of a fixed one.
    const bool red = on && ShownStatus != isTransferred;
    palette.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
    // The property records what was really shown, which is what LabelMarked answers from. A mark
    // refused on a transferred row therefore reads as not marked.
    label->setProperty("marked", red);
}

bool THandKorrForm::LabelMarked(QWidget *control) const
{
    const QLabel *label = qobject_cast<QLabel *>(control);
    if (!label)
        label = LabelOf(control);
    return label && label->property("marked").toBool();
}

namespace {

// Empties a control according to its type. The special types are tested before the general ones: a
// TCodeBox is also a QComboBox and a TDateEdit also a QLineEdit, so the other order would never
// reach their branches. A label matches none and keeps its text, as the "x" between breeds must.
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
        // A date field holds a text and a date, and both are emptied so that neither keeps the
        // previous row's value.
        date->setText(QString());
        date->SetDate(QDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QSignalBlocker block(edit);
        edit->setText(QString());
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        // Without the blocker, going back to 0 would run the handler in createDjurPanel and write
        // "0" into edtKalvNr, which has just been emptied.
        const QSignalBlocker block(spin);
        spin->setValue(0);
    }
}

} // namespace

// Removes the red mark along with the contents, so a mark from the row shown before does not stay
// on an empty field.
void THandKorrForm::clearFields(const QList<QWidget *> &fields)
{
    for (QWidget *w : fields) {
        MarkLabel(w, false);
        emptyControl(w);
    }
}

void THandKorrForm::clearFemaleId(QLabel *label)
{
    MarkLabel(label, false);
    label->clear();
}

// m_rowFields holds every field made on the panel, not just those in the current row, so values
// from a kind shown earlier are emptied as well.
void THandKorrForm::ClearDjurPanel() { clearFields(m_rowFields.value(pnlDjurEdit)); }

void THandKorrForm::ClearFaderPanel() { clearFields(m_rowFields.value(pnlFaderEdit)); }

void THandKorrForm::ClearModerPanel() { clearFields(m_rowFields.value(pnlModerEdit)); }

void THandKorrForm::ClearBModerPanel()
{
    // The biological mother's fields are emptied with the birth tab's other fields, so
    // that a birth row never takes the biological mother of a row shown before it.
    clearFields(m_rowFields.value(pnlBModerEdit));
}

void THandKorrForm::ClearInsDrundPanel()
{
    clearFemaleId(lblFodIdInsDrund);
    clearFields(m_rowFields.value(pnlInsDrundEdit));
}

void THandKorrForm::ClearBetPanel()
{
    clearFemaleId(lblFodIdBet);
    clearFields(m_rowFields.value(pnlBetEdit));
    // The sire fields are registered under their own row widget, which no member points to, so
    // they are listed by name. A new sire field must be added here to be cleared.
    clearFields({cboSeForBet, edtBesBet, cboOnrBet, cboNamnBet, wcbFadRasBet});
}

void THandKorrForm::ClearSinSjHuMlkPanel()
{
    clearFemaleId(lblFodIdSinSjMlk);
    clearFields(m_rowFields.value(pnlSinSjHuMlkEdit));
}

} // namespace Ulmora
