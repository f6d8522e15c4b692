/*
 * Edits the herd's optional calendar columns together with its drying-off days and the way live
 * weight is typed. One set of controls serves all the slots: tabChanged stores the slot being left
 * through ValfriUpdate before showSlot fills in the next, and m_shownSlot says whose values are on
 * the screen. While m_showing is set, changes made by code are not taken for the user's. OK checks
 * everything and then writes in one transaction; saving puts a named setting into the common
 * database, and fetching brings one back, its column orders waiting in m_fetchedOrders.
 */
#include "KalInst.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "EditText.h"
#include "Errors.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "HerdDialogControls.h"
#include "KalInstPick.h"
#include "LumoHtmlHelp.h"
#include "SpinNew.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace Dravell {

using GlobalsSql::Exec;

namespace {

// These are positions in ComboBoxTyp as well as values of a slot's Kind, so the order of the
// list's entries must not change.
constexpr int kSlotTypeNone = 0;
constexpr int kSlotTypeNumber = 3;

QString slotTabCaption(int slot, bool inUse)
{
    // An unused slot gets eight blanks instead of its number, about the length of a used caption,
    // so its tab stays wide enough to click.
    return inUse ? QStringLiteral("   ") + QString::number(slot) + QStringLiteral("   ") : QString(8, QLatin1Char(' '));
}

// A whole number of the text, -1 when it is none.
int editWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

// The order matters: controls are built and given their entries first, then connected, then
// filled. ReloadTabs comes last because it reads m_valfri.
TKalInstDlg::TKalInstDlg(TGlobals &globals, TDbGlobals &db, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_db(db)
{
    setObjectName(QStringLiteral("KalInstDlg"));
    setWindowTitle(QStringLiteral("Kalendrar"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);

    // Optional column: type, then headings, width and format while the slot is in use.
    auto *column = new QGroupBox(QStringLiteral("Kolumn"), this);
    auto *columnLayout = new QGridLayout(column);
    ComboBoxTyp = new QComboBox(column);
    ComboBoxTyp->setObjectName(QStringLiteral("ComboBoxTyp"));
    // The position chosen is stored as the slot's Kind: "Ingen" is 0 and "Tal" is 3.
    ComboBoxTyp->addItems({QStringLiteral("Ingen"), QStringLiteral("Datum"), QStringLiteral("Logisk (Ja)"),
                           QStringLiteral("Tal"), QStringLiteral("Fri text")});
    auto *typeLabel = new QLabel(QStringLiteral("&Typ:"), column);
    typeLabel->setBuddy(ComboBoxTyp);
    columnLayout->addWidget(typeLabel, 0, 0);
    columnLayout->addWidget(ComboBoxTyp, 0, 1);

    GroupBoxVisning = new QGroupBox(QStringLiteral("Visning"), column);
    auto *shown = new QGridLayout(GroupBoxVisning);
    EditRubrik1 = new QLineEdit(GroupBoxVisning);
    EditRubrik1->setObjectName(QStringLiteral("EditRubrik1"));
    EditRubrik1->setMaxLength(10);
    EditRubrik2 = new QLineEdit(GroupBoxVisning);
    EditRubrik2->setObjectName(QStringLiteral("EditRubrik2"));
    EditRubrik2->setMaxLength(10);
    EditBredd = new QLineEdit(GroupBoxVisning);
    EditBredd->setObjectName(QStringLiteral("EditBredd"));
    // Two characters let 10 be typed but also 99; BreddTest enforces the real range.
    EditBredd->setMaxLength(2);
    TNumberKeyFilter::Install(EditBredd);
    SpinButtonBredd = new TSpinButtonNew(GroupBoxVisning);
    SpinButtonBredd->setObjectName(QStringLiteral("SpinButtonBredd"));
    SpinButtonBredd->setFixedSize(15, 22);
    ComboBoxFormat = new QComboBox(GroupBoxVisning);
    ComboBoxFormat->setObjectName(QStringLiteral("ComboBoxFormat"));
    // The position is the number of decimals plus one: the empty entry stands for -1, "0" for 0
    // and "0,00", at position 3, for 2.
    ComboBoxFormat->addItems({QString(), QStringLiteral("0"), QStringLiteral("0,0"), QStringLiteral("0,00"),
                              QStringLiteral("0,000")});
    auto *headingLabel = new QLabel(QStringLiteral("&Rubrik:"), GroupBoxVisning);
    headingLabel->setBuddy(EditRubrik1);
    auto *widthLabel = new QLabel(QStringLiteral("&Bredd:"), GroupBoxVisning);
    widthLabel->setBuddy(EditBredd);
    auto *formatLabel = new QLabel(QStringLiteral("&Format:"), GroupBoxVisning);
    formatLabel->setBuddy(ComboBoxFormat);
    shown->addWidget(headingLabel, 0, 0);
    shown->addWidget(EditRubrik1, 0, 1);
    shown->addWidget(EditRubrik2, 1, 1);
    shown->addWidget(widthLabel, 2, 0);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(EditBredd);
    widthRow->addWidget(SpinButtonBredd);
    widthRow->addStretch();
    shown->addLayout(widthRow, 2, 1);
    shown->addWidget(formatLabel, 3, 0);
    shown->addWidget(ComboBoxFormat, 3, 1);
    columnLayout->addWidget(GroupBoxVisning, 1, 0, 1, 2);

    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    // A click on a tab leaves the focus in the box being edited, so storing a slot cannot rely on
    // a box losing the focus; tabChanged does it.
    TabSet->setFocusPolicy(Qt::NoFocus);
    // All ten tabs in sight: the dialog is as wide as they need.
    TabSet->setUsesScrollButtons(false);
    TabSet->setExpanding(false);
    // Adding the first tab makes it current and emits currentChanged. The signal is not connected
    // yet, which is needed as m_valfri does not exist until the end of the constructor.
    for (int slot = 1; slot <= TValfriDv::SlotCount; ++slot)
        TabSet->addTab(slotTabCaption(slot, false));

    // Drying off, and how live weight is typed.
    auto *dry = new QGroupBox(QStringLiteral("Sinläggning (dagar före kalvning)"), this);
    auto *dryLayout = new QGridLayout(dry);
    EditSinKo = new QLineEdit(dry);
    EditSinKo->setObjectName(QStringLiteral("EditSinKo"));
    EditSinKo->setAlignment(Qt::AlignRight);
    TNumberKeyFilter::Install(EditSinKo);
    EditSinFk = new QLineEdit(dry);
    EditSinFk->setObjectName(QStringLiteral("EditSinFk"));
    EditSinFk->setAlignment(Qt::AlignRight);
    TNumberKeyFilter::Install(EditSinFk);
    CheckBoxSinBeh = new QCheckBox(QStringLiteral("Fråga om &sintidsbehandling"), dry);
    auto *olderLabel = new QLabel(QStringLiteral("Äl&dre kor:"), dry);
    olderLabel->setBuddy(EditSinKo);
    auto *firstLabel = new QLabel(QStringLiteral("&1:a kalvare:"), dry);
    firstLabel->setBuddy(EditSinFk);
    dryLayout->addWidget(olderLabel, 0, 0);
    dryLayout->addWidget(EditSinKo, 0, 1);
    dryLayout->addWidget(firstLabel, 1, 0);
    dryLayout->addWidget(EditSinFk, 1, 1);
    dryLayout->addWidget(CheckBoxSinBeh, 2, 0, 1, 2);

    auto *weight = new QGroupBox(QStringLiteral("Inmatning av levande vikt i bröstomfång"), this);
    auto *weightLayout = new QVBoxLayout(weight);
    CheckBoxKoKal = new QCheckBox(weight);
    CheckBoxUdKal = new QCheckBox(QStringLiteral("&Ungdjurskalender"), weight);
    weightLayout->addWidget(CheckBoxKoKal);
    weightLayout->addWidget(CheckBoxUdKal);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    SaveBtn = new QPushButton(QStringLiteral("S&para..."), this);
    GetBtn = new QPushButton(QStringLiteral("Hä&mta..."), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {OKBtn, CancelBtn, HelpBtn, SaveBtn, GetBtn})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(column);
    left->addWidget(TabSet);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dry);
    layout->addWidget(weight);

    connect(OKBtn, &QPushButton::clicked, this, &TKalInstDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TKalInstDlg::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    connect(SaveBtn, &QPushButton::clicked, this, &TKalInstDlg::SaveBtnClick);
    connect(GetBtn, &QPushButton::clicked, this, &TKalInstDlg::GetBtnClick);
    connect(TabSet, &QTabBar::currentChanged, this, &TKalInstDlg::tabChanged);
    connect(ComboBoxTyp, &QComboBox::currentIndexChanged, this, &TKalInstDlg::typeChanged);
    // FitNumberWidth does not look at m_showing itself. Without the test here, filling in a slot
    // would replace its stored width with a computed one.
    connect(ComboBoxFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            FitNumberWidth();
    });
    // editingFinished comes from Enter or a loss of focus, not from setText, so these two need no
    // such test.
    connect(EditRubrik1, &QLineEdit::editingFinished, this, &TKalInstDlg::FitNumberWidth);
    connect(EditRubrik2, &QLineEdit::editingFinished, this, &TKalInstDlg::FitNumberWidth);
    connect(SpinButtonBredd, &TSpinButtonNew::OnUpClick, this, [this] { spin(1); });
    connect(SpinButtonBredd, &TSpinButtonNew::OnDownClick, this, [this] { spin(-1); });

    // The dialog sees these keys before the control with the focus.
    const auto nextTab = [this](int step) {
        const int count = TabSet->count();
        // Adding count before the second remainder keeps the index from going negative: with ten
        // tabs, a step of -1 from 0 gives -1, then 9, the last tab.
        TabSet->setCurrentIndex(((TabSet->currentIndex() + step) % count + count) % count);
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [nextTab] { nextTab(1); });
    // Shift+Tab usually reaches Qt as Backtab, so both forms are bound.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [nextTab] { nextTab(-1); });

    // The herd's settings as they stand.
    CheckBoxKoKal->setText(QStringLiteral("Kokalender/kobild"));
    m_besFst = std::make_unique<TBesFst>(this, db.HerdConnection());
    // The stored value runs the other way from the box: 0 is checked, anything else unchecked.
    // writeHerd turns it back in the same way.
    CheckBoxKoKal->setChecked(m_besFst->KDBERLEVV == 0);
    CheckBoxUdKal->setChecked(m_besFst->KDBERLVUD == 0);
    EditSinKo->setText(QString::number(m_besFst->ANDASINKO));
    EditSinFk->setText(QString::number(m_besFst->ANDASINFK));
    CheckBoxSinBeh->setChecked(m_besFst->KDFRSINBEH);
    m_valfri = std::make_unique<TValfriDv>(this, &db);
    ReloadTabs();
}

TKalInstDlg::~TKalInstDlg() = default;

// Tabs count from 0 and slots from 1.
int TKalInstDlg::CurrentSlot() const { return TabSet->currentIndex() + 1; }

void TKalInstDlg::setTabCaption(int slot, bool inUse) { TabSet->setTabText(slot - 1, slotTabCaption(slot, inUse)); }

void TKalInstDlg::ReloadTabs()
{
    // What the controls hold belongs to no slot from here on, so it must not be stored over the
    // definitions just loaded; showSlot raises the flag again.
    m_slotLoaded = false;
    for (int slot = 1; slot <= TValfriDv::SlotCount; ++slot)
        setTabCaption(slot, m_valfri->Slot(slot).InUse);
    {
        const QSignalBlocker blocker(TabSet);
        // With the signals blocked tabChanged does not run, and if the first tab was already
        // current no signal would come at all; the call to showSlot below therefore does the
        // filling in every case.
        TabSet->setCurrentIndex(0);
    }
    showSlot(1);
}

void TKalInstDlg::SelectTab(int n)
{
    // Numbers outside the tabs are ignored. The change goes through tabChanged like a click, so it
    // too is refused when the slot being left has a bad width.
    if (n >= 1 && n <= TabSet->count())
        TabSet->setCurrentIndex(n - 1);
}

void TKalInstDlg::tabChanged(int index)
{
    // The tab bar has already moved on, so the slot to store is m_shownSlot and not CurrentSlot.
    // Going from the second tab to the third, index is 2, m_shownSlot is 2, and slot 2 is stored
    // before slot 3 is shown.
    if (m_slotLoaded && m_shownSlot != index + 1 && !ValfriUpdate(m_shownSlot)) {
        // The slot left has a value that cannot be stored: its tab stays.
        const QSignalBlocker blocker(TabSet);
        TabSet->setCurrentIndex(m_shownSlot - 1);
        // The controls are left untouched, so the refused value can be corrected where it stands.
        return;
    }
    showSlot(index + 1);
}

void TKalInstDlg::showSlot(int slot)
{
    if (slot < 1 || slot > TValfriDv::SlotCount)
        return;
    // Setting the type below would otherwise run typeChanged, which would put the type's defaults
    // in place of the slot's own width and format.
    m_showing = true;
    m_slotLoaded = true;
    m_shownSlot = slot;
    const TValfriSlot &definition = m_valfri->Slot(slot);
    GroupBoxVisning->setVisible(definition.InUse);
    ComboBoxTyp->setCurrentIndex(definition.Kind);
    EditRubrik1->setText(definition.Heading1);
    EditRubrik2->setText(definition.Heading2);
    EditBredd->setText(QString::number(definition.Width));
    // Two decimals select position 3 and -1 the empty entry; a type other than a number selects
    // nothing.
    ComboBoxFormat->setCurrentIndex(definition.Kind == kSlotTypeNumber ? definition.Decimals + 1 : -1);
    ComboBoxFormat->setEnabled(definition.Kind == kSlotTypeNumber);
    m_showing = false;
}

// Answers the user's choice of type on the screen only: the definition in m_valfri stays as it was
// until ValfriUpdate.
void TKalInstDlg::typeChanged(int index)
{
    if (m_showing || index < 0)
        return;
    // Also keeps the format box's handler from fitting the width, which would overwrite the
    // default width set here.
    m_showing = true;
    GroupBoxVisning->setVisible(index != kSlotTypeNone);
    setTabCaption(CurrentSlot(), index != kSlotTypeNone);
    if (index != kSlotTypeNone) {
        // "Ingen" has no defaults, so the list starts with the type at position 1: "Datum" reads
        // element 0 and "Tal" element 2.
        const TColumnTypeDefault &defaults = m_globals.ColumnTypeDefaults.at(size_t(index - 1));
        EditBredd->setText(QString::number(defaults.width));
        // 255 is treated as no set number of decimals and selects the empty entry; 2 decimals
        // select position 3.
        ComboBoxFormat->setCurrentIndex(index == kSlotTypeNumber ? (defaults.decimals == 255 ? 0 : defaults.decimals + 1) : -1);
    } else {
        ComboBoxFormat->setCurrentIndex(-1);
    }
    ComboBoxFormat->setEnabled(index == kSlotTypeNumber);
    m_showing = false;
}

bool TKalInstDlg::BreddTest()
{
    // isHidden tells whether the group itself was hidden, whereas isVisible would also be false
    // while the dialog is not on the screen. An unused slot has no width to check.
    if (GroupBoxVisning->isHidden())
        return true;
    // Text that is no number becomes -1 and is refused along with 0 and 11.
    const int width = editWholeNumber(EditBredd->text());
    if (width >= 1 && width <= 10)
        return true;
    ShowMessageBox(QStringLiteral("Tillåtet värde: 1 - 10"), mtInformation, mbOK);
    EditBredd->setFocus();
    EditBredd->selectAll();
    return false;
}

// Moves the controls into the slot's definition in memory; false means the width was refused and
// nothing was changed. A slot number out of range has nothing to store and counts as success.
bool TKalInstDlg::ValfriUpdate(int slot)
{
    if (slot < 1 || slot > TValfriDv::SlotCount)
        return true;
    if (!BreddTest())
        return false;
    TValfriSlot &definition = m_valfri->Slot(slot);
    // No selection, -1, is taken as "Ingen".
    const int type = std::max(ComboBoxTyp->currentIndex(), 0);
    // A column given another type loses its data.
    if (definition.Kind != kSlotTypeNone && definition.Kind != type)
        m_valfri->ClearSlot(slot);
    // Set after the comparison above, which needs the former type.
    definition.Kind = quint8(type);
    definition.InUse = type != kSlotTypeNone;
    // The headings, decimals and width are not copied for an unused slot.
    if (type == kSlotTypeNone)
        return true;
    definition.Heading1 = EditRubrik1->text().left(10);
    definition.Heading2 = EditRubrik2->text().left(10);
    // The reverse of showSlot: position 3 gives 2 decimals, while the empty entry and no selection
    // both give -1.
    definition.Decimals = qint8(ComboBoxFormat->currentIndex() < 0 ? -1 : ComboBoxFormat->currentIndex() - 1);
    // BreddTest has let through 1 to 10 only, so the value fits the narrow type.
    definition.Width = quint8(editWholeNumber(EditBredd->text()));
    return true;
}

// Makes a number column as wide as the longest of its headings and its format. It narrows as well
// as widens, so a width typed by hand is replaced the next time a heading or the format is
// finished.
void TKalInstDlg::FitNumberWidth()
{
    if (GroupBoxVisning->isHidden() || ComboBoxTyp->currentIndex() != kSlotTypeNumber)
        return;
    // Position plus one covers the format's length: "0,00" is at position 3 and needs 4. With
    // headings "Vikt" and "kg" the result is 4. Headings stop at 10 characters, so the width stays
    // within what BreddTest allows.
    const int width = std::max({1, int(EditRubrik1->text().size()), int(EditRubrik2->text().size()),
                                ComboBoxFormat->currentIndex() + 1});
    if (editWholeNumber(EditBredd->text()) != width)
        EditBredd->setText(QString::number(width));
}

void TKalInstDlg::spin(int step)
{
    // An empty box counts as 0, so a step up gives 1; a step down from 1 stays at 1, and a typed
    // 99 comes back to 10.
    const int width = std::max(editWholeNumber(EditBredd->text()), 0);
    EditBredd->setText(QString::number(std::clamp(width + step, 1, 10)));
}

// Each test that fails leaves the dialog open with nothing written to the herd. The slot on the
// screen is stored first, because AnyChanged below must take its type into account.
void TKalInstDlg::accept()
{
    if (!ValfriUpdate(CurrentSlot()))
        return;
    // The day counts must be numbers before anything is written.
    for (QLineEdit *edit : {EditSinKo, EditSinFk}) {
        // Refuses an empty box as well as a negative number; 0 is accepted. writeHerd converts the
        // same texts again without testing them.
        if (editWholeNumber(edit->text()) < 0) {
            ShowMessageBox(QLatin1Char('\'') + edit->text() + QStringLiteral("' är inte ett giltigt heltal."), mtError, mbOK);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    if (m_valfri->AnyChanged()
        && ShowMessageBox(QStringLiteral("Data kommer att raderas!"), mtWarning, mbOK | mbCancel) != mrOk)
        return;
    if (!writeHerd())
        return;
    QDialog::accept();
}

bool TKalInstDlg::writeHerd()
{
    // Everything OK writes goes through this one connection, so that the transaction covers it.
    const QSqlDatabase herd = m_db.HerdConnection();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RunInSqlTransaction(herd, [&] {
            // Empties the column of each changed slot for all animals, since the statement has no
            // condition; slot 3 clears VALFRIDV3. The number comes from the loop, and a column
            // name could not be bound as a parameter.
            for (int slot = 1; slot <= TValfriDv::SlotCount; ++slot)
                if (m_valfri->Changed(slot))
                    Exec(herd, QStringLiteral("UPDATE ") + MakeTableName(2, QStringLiteral("INDAKT"))
                                   + QStringLiteral(" SET VALFRIDV") + QString::number(slot) + QStringLiteral(" = NULL"));
            // Save reports failure by its result; the throw carries that out of the transaction to
            // the catch below.
            if (!m_valfri->Save())
                throw DbError(QStringLiteral("De valfria kolumnerna kunde inte skrivas."));
            // Applied in the order they were fetched, so for a calendar fetched twice the latest
            // choice is applied last.
            for (const auto &[number, key] : m_fetchedOrders)
                m_globals.LoadGridSetting(number, key);
            m_besFst->KDBERLEVV = CheckBoxKoKal->isChecked() ? 0 : 1;
            m_besFst->KDBERLVUD = CheckBoxUdKal->isChecked() ? 0 : 1;
            m_besFst->ANDASINKO = editWholeNumber(EditSinKo->text());
            m_besFst->ANDASINFK = editWholeNumber(EditSinFk->text());
            m_besFst->KDFRSINBEH = CheckBoxSinBeh->isChecked();
            if (!m_besFst->Save())
                throw DbError(QStringLiteral("Besättningens inställningar kunde inte skrivas."));
        });
        // Override cursors are stacked, so both ways out restore exactly once.
        QGuiApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception &error) {
        // Restored before the message, which would otherwise be shown under the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas. Ingenting har ändrats.\n") + QString::fromUtf8(error.what()),
                       mtError, mbOK);
        return false;
    }
}

void TKalInstDlg::SaveBtnClick()
{
    QString name;
    // A caller may supply the name through this function instead of the dialog; false from it ends
    // the save just as "Avbryt" does.
    if (AskSettingName) {
        if (!AskSettingName(name))
            return;
    } else {
        TEditTextDlg ask(this);
        ask.setWindowTitle(QStringLiteral("Ange unikt namn för inställningen"));
        ask.SetPrompt(QStringLiteral("Namn:"));
        ask.SetMaxLength(30);
        if (ask.exec() != QDialog::Accepted)
            return;
        name = ask.GetValue();
    }
    // The slot on the screen goes into the setting as it stands.
    if (!ValfriUpdate(CurrentSlot()))
        return;
    try {
        TKalInstPickDlg pick(m_globals, m_db, this);
        const int number = pick.GetSaveNumber(name);
        // A number outside 1 to MaxSettings means that no place was given, and the message names
        // both possible causes.
        if (number < 1 || number > TKalInstPickDlg::MaxSettings) {
            ShowMessageBox(QStringLiteral("Kan inte spara inställning '") + name
                               + QStringLiteral("'. Inställning finns redan\neller fler än 99 inställningar sparade!"),
                           mtInformation, mbOK);
            return;
        }
        const QSqlDatabase common = m_db.CommonConnection();
        const QSqlDatabase herd = m_db.HerdConnection();
        // Column orders fetched in this dialog are the ones on the screen: they are laid
        // into the herd for the moment of the save and taken back afterwards.
        TSqlTransaction fetched;
        // Without fetched orders the herd already holds the orders to save, and no transaction is
        // opened on it.
        if (!m_fetchedOrders.isEmpty()) {
            BeginSqlTransaction(herd, fetched);
            for (const auto &[fetchedNumber, key] : m_fetchedOrders)
                m_globals.LoadGridSetting(fetchedNumber, key);
        }
        try {
            // The orders of both calendars, the slots and the name go into the common database
            // together, so a failure halfway does not leave a named setting with parts lacking.
            RunInSqlTransaction(common, [&] {
                m_globals.SaveGridSetting(number, QStringLiteral("KOKAL"), name);
                m_globals.SaveGridSetting(number, QStringLiteral("UDKAL"), name);
                if (!m_valfri->SaveSetting(number))
                    throw DbError(QStringLiteral("De valfria kolumnerna kunde inte sparas."));
                // This row ties the name to the number that the other parts were saved under;
                // GetBtnClick later goes from the name to the number.
                Exec(common, QStringLiteral("INSERT INTO dv_svfdvhuv (IDLOPNR, BENAMN) VALUES (?, ?)"), {number, name});
            });
        } catch (...) {
            // The herd's transaction is ended before the error travels on, or the borrowed orders
            // would stay pending on the connection.
            if (SqlTransactionActive(fetched))
                RollbackSqlTransaction(fetched);
            throw;
        }
        // Rolled back after a successful save too: only OK puts the fetched orders into the herd
        // for good, and m_fetchedOrders keeps them until then.
        if (SqlTransactionActive(fetched))
            RollbackSqlTransaction(fetched);
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("Kan inte spara inställning '") + name + QStringLiteral("' !"), mtError, mbOK);
    }
}

void TKalInstDlg::GetBtnClick()
{
    try {
        TKalInstPickDlg pick(m_globals, m_db, this);
        // RunPickDialog, when set, stands in for the modal run and decides whether a choice was
        // made.
        const bool chosen = RunPickDialog ? RunPickDialog(pick) : pick.exec() == QDialog::Accepted;
        if (!chosen)
            return;
        const int number = TKalInstPickDlg::FindSetting(m_db.CommonConnection(), pick.SelectedName());
        // A name without a stored setting ends the fetch here, with the slots and the screen as
        // they were.
        if (number < 0)
            return;
        // Orders are only noted by number and calendar, to be applied by OK or borrowed by a save,
        // while the slots below are loaded into m_valfri straight away.
        if (pick.KoKalCheck->isChecked())
            m_fetchedOrders.append({number, QStringLiteral("KOKAL")});
        if (pick.UdKalCheck->isChecked())
            m_fetchedOrders.append({number, QStringLiteral("UDKAL")});
        if (pick.ValfriaCheck->isChecked())
            m_valfri->LoadSetting(number);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    // Reached after an error as well, so the tabs show what m_valfri holds now, beginning with the
    // first slot.
    ReloadTabs();
}

} // namespace Dravell
