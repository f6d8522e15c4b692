/*
 * Keeps a group of program settings in one section of an ini file and lets the user edit them in a
 * modal dialog. ReadOvrigaSettings fills a TOvrigaSettings from the file and the dialog shows it
 * in its controls; on OK, ControlValues gathers the controls again and WriteOvrigaSettings stores
 * them before the caller's copy is replaced. The table KeepGrid drives the keep flags throughout:
 * which keys are read and written, which are on by default and which check boxes exist.
 * RunInstProgramCommand runs the dialog and passes the change on after OK.
 */
#include "Ovriga.h"

#include "DDItems.h"

#include "CodeListCombos.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "TavoMsgh.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringEncoder>
#include <QStyle>
#include <QVBoxLayout>

#include <climits>

namespace Ovriga {
namespace {

// The keep keys by row and category, as the grid shows them; nullptr where a category
// has no such value.
constexpr const char *KeepGrid[KeepRowCount][KeepCategoryCount] = {
    {"FoedDate", "UtgDate", "InkDate", "TuDate", "RetDate", "IbDate", "TiDate", "RtiDate"},
    {"FoedKoen", "UtgKoen", "InkDjTyp", "TuKoen", "RetKoen", "IbDjTyp", "TiKoen", "RtiKoen"},
    {nullptr, nullptr, "InkBes", nullptr, nullptr, "IbBes", "TiBes", nullptr},
    {nullptr, nullptr, "InkIdonr", nullptr, nullptr, "IbIdonr", "TiIdonr", nullptr},
    {"FoedRas", nullptr, "InkRas", nullptr, nullptr, "IbRas", nullptr, nullptr},
    {nullptr, "UtgUtgOrsak", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, "UtgBiorsak1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, "UtgBiorsak2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"FoedAddToGroup", "UtgAddToGroup", "InkAddToGroup", "TuAddToGroup", "RetAddToGroup", "IbAddToGroup", nullptr,
     nullptr},
    {nullptr, "UtgMott", "InkLev", "TuMott", nullptr, "IbLev", "TiLev", nullptr},
    {nullptr, "UtgAnteckn", "InkAnteckn", "TuAnteckn", "RetAnteckn", "IbAnteckn", "TiAnteckn", "RtiAnteckn"},
};

// The row "Händelsedatum".
constexpr int DateRow = 0;

} // namespace

int TabKeyCodeOf(int index)
{
    // The range test must come first, because operator[] of std::array does not check its index,
    // and the index may come straight from the ini file or be the -1 of an empty combo selection.
    // Index 1 gives 107; -1 and 3 both give 0.
    return index >= 0 && index < int(TabKeyCodes.size()) ? TabKeyCodes[index] : TabKeyCodes[0];
}

QString KeepKey(int row, int category)
{
    // An empty result covers both a cell outside the grid and a cell without a value, so callers
    // need one test. Row 2, category 2 gives "InkBes"; row 2, category 0 gives an empty string.
    if (row < 0 || row >= KeepRowCount || category < 0 || category >= KeepCategoryCount) return QString();
    const char *key = KeepGrid[row][category];
    return key ? QString::fromLatin1(key) : QString();
}

QStringList KeepKeys()
{
    QStringList keys;
    // The category is the outer loop, so the list runs down the columns: FoedDate, FoedKoen,
    // FoedRas, FoedAddToGroup, then UtgDate. Cells holding nullptr are passed over.
    for (int category = 0; category < KeepCategoryCount; ++category)
        for (int row = 0; row < KeepRowCount; ++row)
            if (const char *key = KeepGrid[row][category]) keys << QString::fromLatin1(key);
    return keys;
}

// Compares the key with the date row, which has an entry in every category; that is why there is
// no null test here, unlike in KeepKeys. A date key left out of the table would need one.
bool KeepDefault(const QString &key)
{
    for (int category = 0; category < KeepCategoryCount; ++category)
        if (key.compare(QLatin1String(KeepGrid[DateRow][category]), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace Ovriga

using namespace Ovriga;

namespace {

// Refuses a text that the ini file could not hold, before anything is written, so that a
// bad text leaves the whole file as it was.
void checkStorable(const QString &iniFileName, const QString &text)
{
    QStringEncoder encoder("windows-1252");
    const QByteArray encoded = encoder.encode(text); // converting is what sets hasError
    Q_UNUSED(encoded);
    // A line break converts to the code page without error, but would end the value in the middle
    // of its line in the ini file, so it needs a test of its own.
    if (encoder.hasError() || text.contains(u'\n') || text.contains(u'\r'))
        throw TavoError(QStringLiteral("Texten \"%1\" kan inte sparas i %2.").arg(text, iniFileName));
}

bool isControlCharacter(QChar c)
{
    // Backspace (0x08), Enter (0x0D) and Delete (0x7F) count as control characters; a space (0x20)
    // does not.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

// Sets just what depends on the data folder or the keep table; the other fields have their
// defaults from the struct's own initialisers. With the folder "D:/data", ImpSokvag becomes
// "D:/data/utfil.dat" while the other two paths are the folder itself. Each keep flag is entered
// with its own default, so the date row is on and the rest are off.
TOvrigaSettings TOvrigaSettings::Defaults(const QString &dataFolder)
{
    TOvrigaSettings s;
    s.SandSokvag = dataFolder;
    s.ImpSokvag = dataFolder + u'/' + ImpFileName;
    s.ExpSokvag = dataFolder;
    for (const QString &key : KeepKeys()) s.Keep.insert(key, KeepDefault(key));
    return s;
}

TOvrigaSettings ReadOvrigaSettings(const QString &iniFileName, const QString &dataFolder)
{
    const IniFile ini(iniFileName);
    // Serves as the fallback for each key below, so a file that lacks some keys still gives a
    // complete set of settings.
    const TOvrigaSettings d = TOvrigaSettings::Defaults(dataFolder);
    TOvrigaSettings s;
    s.Visafel = ini.ReadBoolNonZero(Section, VisafelKey, d.Visafel);
    s.Konfirmera = ini.ReadBoolNonZero(Section, KonfirmeraKey, d.Konfirmera);
    s.Fargabort = ini.ReadBoolNonZero(Section, FargabortKey, d.Fargabort);
    s.Fargareg = ini.ReadBoolNonZero(Section, FargaregKey, d.Fargareg);
    s.BnrGen = ini.ReadBoolNonZero(Section, BnrGenKey, d.BnrGen);
    s.Inkalvn = ini.ReadInteger(Section, InkalvnKey, d.Inkalvn);
    s.HRas = ini.ReadString(Section, HRasKey, d.HRas);
    s.SandSokvag = ini.ReadString(Section, SandSokvagKey, d.SandSokvag);
    s.ImpSokvag = ini.ReadString(Section, ImpSokvagKey, d.ImpSokvag);
    s.ExpSokvag = ini.ReadString(Section, ExpSokvagKey, d.ExpSokvag);
    s.Tjmnr = ini.ReadString(Section, TjmnrKey, d.Tjmnr);
    // Taken as stored, without a range check: TabKeyCode turns an index outside the list into code
    // 0, and the combo box shows no selection for it.
    s.TabKey = ini.ReadInteger(Section, TabKeyKey, d.TabKey);
    for (const QString &key : KeepKeys()) s.Keep.insert(key, ini.ReadBoolNonZero(Section, key, KeepDefault(key)));
    return s;
}

void WriteOvrigaSettings(const QString &iniFileName, const TOvrigaSettings &s)
{
    // The texts are the values that can fail to be stored, so all five are tested before the file
    // object is created; the flags and numbers need no such test.
    for (const QString *text : {&s.HRas, &s.SandSokvag, &s.ImpSokvag, &s.ExpSokvag, &s.Tjmnr})
        checkStorable(iniFileName, *text);
    IniFile ini(iniFileName);
    ini.WriteBool(Section, VisafelKey, s.Visafel);
    ini.WriteBool(Section, KonfirmeraKey, s.Konfirmera);
    ini.WriteBool(Section, FargabortKey, s.Fargabort);
    ini.WriteBool(Section, FargaregKey, s.Fargareg);
    ini.WriteBool(Section, BnrGenKey, s.BnrGen);
    // Goes by the table and not by what s.Keep holds, so every key is written even from a partly
    // filled hash; KeepFlag supplies the default for a missing one.
    for (const QString &key : KeepKeys()) ini.WriteBool(Section, key, s.KeepFlag(key));
    ini.WriteInteger(Section, InkalvnKey, s.Inkalvn);
    ini.WriteInteger(Section, TabKeyKey, s.TabKey);
    ini.WriteString(Section, HRasKey, s.HRas);
    ini.WriteString(Section, SandSokvagKey, s.SandSokvag);
    ini.WriteString(Section, ImpSokvagKey, s.ImpSokvag);
    ini.WriteString(Section, ExpSokvagKey, s.ExpSokvag);
    ini.WriteString(Section, TjmnrKey, s.Tjmnr);
}


// Returns the list's own spelling and not the typed one: "12 srb" gives "12 SRB" if the list holds
// that entry, but nothing if the list has SRB under another code. Without a code, the first entry
// with the same short text wins.
QString LookupBreedEntry(const QString &typed, const QStringList &pickList)
{
    const QString shortText = TextAfterFirstBlank(typed);
    // Without this return, an empty short text would equal that of a list entry which also lacks
    // one.
    if (shortText.isEmpty()) return QString();
    const int code = LeadingInt(typed);
    for (const QString &item : pickList) {
        if (item.trimmed().isEmpty()) continue;
        // A negative code means that the text gave none, and then the short text alone decides.
        if (code >= 0 && LeadingInt(item) != code) continue;
        if (TextAfterFirstBlank(item).compare(shortText, Qt::CaseInsensitive) == 0) return item;
    }
    return QString();
}

// Keeps a reference to mainSettings, so that object must outlive the dialog. The order in the body
// matters: showValues looks up the main breed in m_breeds and sets controls that buildControls
// creates.
TInstProgramDlg::TInstProgramDlg(TOvrigaSettings &mainSettings, const QStringList &breedPickList,
                                 bool inRecordingScheme, QWidget *parent)
    : QDialog(parent),
      m_mainSettings(mainSettings),
      m_inRecordingScheme(inRecordingScheme),
      m_dataFolder(Host::GetDataPath()),
      m_iniFileName(Host::GetIniFileName())
{
    // Blank entries are dropped because fillBreedCombo puts in one empty choice of its own.
    for (const QString &item : breedPickList)
        if (!item.trimmed().isEmpty()) m_breeds << item;
    setWindowTitle(QStringLiteral("Program"));
    buildControls();
    // The values shown come from the file and not from m_mainSettings, which is used for the order
    // of the breed list and as the fallback for the Tab key.
    showValues(ReadOvrigaSettings(m_iniFileName, m_dataFolder));
    Help::BindF1(this, HelpContext);
}

void TInstProgramDlg::buildControls()
{
    auto *general = new QGridLayout;
    int row = 0;
    // addCheck and addField share the counter row, so the order of the calls is the order on
    // screen. The pointer is taken by reference because the box is created in here.
    auto addCheck = [&](QCheckBox *&check, const char *name, const QString &caption) {
        check = new QCheckBox(caption, this);
        check->setObjectName(QLatin1String(name));
        general->addWidget(check, row++, 0, 1, 2);
    };
    addCheck(chkVisafel, "chkVisafel", QStringLiteral("&Förklara felaktiga inmatningar:"));
    addCheck(chkKonfirmera, "chkKonfirmera", QStringLiteral("&Konfirmera registreringar:"));
    addCheck(chkFargabort, "chkFargabort", QStringLiteral("F&ärglägga borttagna registreringar:"));
    addCheck(chkFargareg, "chkFargareg", QStringLiteral("Fä&rglägga registreringar:"));
    addCheck(chkBnrGen, "chkBnrGen", QStringLiteral("&Generering av löpnummer:"));

    auto addField = [&](QWidget *field, const char *name, const QString &caption) {
        field->setObjectName(QLatin1String(name));
        auto *label = new QLabel(caption, this);
        // The buddy link lets the letter marked with & in the caption move the focus to the field.
        label->setBuddy(field);
        general->addWidget(label, row, 0);
        general->addWidget(field, row++, 1);
    };
    sedInkalvn = new QSpinBox(this);
    // A QSpinBox starts with the range 0 to 99, which would cut the default of 600 down to 99.
    sedInkalvn->setRange(INT_MIN, INT_MAX); // the age has no limits
    sedInkalvn->setSingleStep(10);
    addField(sedInkalvn, "sedInkalvn", QStringLiteral("&Inkalvningsålder, dagar:"));

    cboHRas = new QComboBox(this);
    cboHRas->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list.
    cboHRas->setInsertPolicy(QComboBox::NoInsert);
    cboHRas->installEventFilter(this);
    addField(cboHRas, "cboHRas", QStringLiteral("H&uvudsaklig ras:"));

    auto pathEdit = [this] {
        auto *edit = new QLineEdit(this);
        edit->setMaxLength(PathMaxLength);
        edit->setMinimumWidth(300);
        return edit;
    };
    edtSandSokvag = pathEdit();
    addField(edtSandSokvag, "edtSandSokvag", QStringLiteral("&Sökväg SÄNDNINGSFIL:"));
    edtImpSokvag = pathEdit();
    addField(edtImpSokvag, "edtImpSokvag", QStringLiteral("S&ökväg fil FRÅN extern mjölkutrustning:"));
    edtExpSokvag = pathEdit();
    addField(edtExpSokvag, "edtExpSokvag", QStringLiteral("Sök&väg fil TILL extern mjölkutrustning:"));

    edtIdTjm = new QLineEdit(this);
    edtIdTjm->setMaxLength(TjmnrMaxLength);
    edtIdTjm->installEventFilter(this);
    addField(edtIdTjm, "edtIdTjm", QStringLiteral("&Tjänstemannanummer:"));

    cboTabKey = new QComboBox(this);
    cboTabKey->addItems(TabKeyItems);
    addField(cboTabKey, "cboTabKey", QStringLiteral("Ta&ngent som fungerar som Tab:"));

    bbnDefault = new QPushButton(QStringLiteral("Standardinst."), this);
    bbnDefault->setObjectName(QStringLiteral("bbnDefault"));
    // Push buttons in a QDialog are auto-default and take over Enter when they have the focus;
    // turning this off here and below leaves Enter to OK.
    bbnDefault->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setAutoDefault(false);
    connect(bbnDefault, &QPushButton::clicked, this, &TInstProgramDlg::SetDefaults);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnDefault);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto *top = new QHBoxLayout;
    top->addLayout(general);
    top->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildKeepGrid());
    layout->addLayout(buttons);
}

QWidget *TInstProgramDlg::buildKeepGrid()
{
    // One grid for captions and boxes, so that every row lines up across the categories;
    // each category's group box lies behind its column of check boxes.
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(KeepCaption, panel), 0, 0, 1, KeepCategoryCount + 1);
    // With 11 value rows the bottom row is 2 + 11 = 13. Each group box then spans rows 1 to 13, so
    // its frame encloses the title line above the check boxes and a small margin below them.
    constexpr int titleRow = 1, firstRow = 2, bottomRow = firstRow + KeepRowCount;
    grid->setRowMinimumHeight(titleRow, QFontMetrics(font()).height() + 6);
    grid->setRowMinimumHeight(bottomRow, 6);
    for (int row = 0; row < KeepRowCount; ++row)
        grid->addWidget(new QLabel(KeepRowCaptions[row], panel), firstRow + row, 0);

    for (int category = 0; category < KeepCategoryCount; ++category) {
        // The group box must be created before the check boxes of its column: siblings created
        // later lie on top, and a box made last would cover them and take their mouse clicks.
        auto *box = new QGroupBox(KeepCategoryCaptions[category], panel);
        grid->addWidget(box, titleRow, category + 1, bottomRow - titleRow + 1, 1);
        for (int row = 0; row < KeepRowCount; ++row) {
            const QString key = KeepKey(row, category);
            if (key.isEmpty()) continue;
            auto *check = new QCheckBox(panel);
            check->setObjectName(QStringLiteral("chk") + key);
            check->setAccessibleName(KeepRowCaptions[row] + QStringLiteral(" - ") + KeepCategoryCaptions[category]);
            grid->addWidget(check, firstRow + row, category + 1, Qt::AlignHCenter);
            // This hash is the sole link between a key and its box; showValues and ControlValues
            // loop over it, so a new table entry needs no further code there.
            m_keepChecks.insert(key, check);
        }
    }
    return panel;
}

void TInstProgramDlg::showValues(const TOvrigaSettings &v)
{
    chkVisafel->setChecked(v.Visafel);
    chkKonfirmera->setChecked(v.Konfirmera);
    chkFargabort->setChecked(v.Fargabort);
    chkFargareg->setChecked(v.Fargareg);
    // A herd in a recording scheme always gets its running numbers generated.
    chkBnrGen->setChecked(v.BnrGen || m_inRecordingScheme);
    chkBnrGen->setEnabled(!m_inRecordingScheme);
    sedInkalvn->setValue(v.Inkalvn);
    // A stored breed that fits no entry is shown as empty text. The list itself has no items yet;
    // it is filled when the field gets the focus.
    cboHRas->setEditText(LookupBreedEntry(v.HRas, m_breeds));
    edtSandSokvag->setText(v.SandSokvag);
    edtImpSokvag->setText(v.ImpSokvag);
    edtExpSokvag->setText(v.ExpSokvag);
    edtIdTjm->setText(v.Tjmnr);
    cboTabKey->setCurrentIndex(v.TabKey); // an index outside the items selects none
    for (auto it = m_keepChecks.cbegin(); it != m_keepChecks.cend(); ++it) it.value()->setChecked(v.KeepFlag(it.key()));
}

// Goes through showValues, so the running number box stays checked and locked for a herd in a
// recording scheme. Cancel still discards everything set here.
void TInstProgramDlg::SetDefaults()
{
    showValues(TOvrigaSettings::Defaults(m_dataFolder));
}

// The main breed is returned as typed, without a lookup; that is done when the value is next
// shown. TabKey is -1 when no item is selected, which accept has to handle.
TOvrigaSettings TInstProgramDlg::ControlValues() const
{
    TOvrigaSettings v;
    v.Visafel = chkVisafel->isChecked();
    v.Konfirmera = chkKonfirmera->isChecked();
    v.Fargabort = chkFargabort->isChecked();
    v.Fargareg = chkFargareg->isChecked();
    v.BnrGen = chkBnrGen->isChecked();
    v.Inkalvn = sedInkalvn->value();
    v.HRas = cboHRas->currentText();
    v.SandSokvag = edtSandSokvag->text();
    v.ImpSokvag = edtImpSokvag->text();
    v.ExpSokvag = edtExpSokvag->text();
    v.Tjmnr = edtIdTjm->text();
    v.TabKey = cboTabKey->currentIndex();
    for (auto it = m_keepChecks.cbegin(); it != m_keepChecks.cend(); ++it) v.Keep.insert(it.key(), it.value()->isChecked());
    return v;
}

// The file is written first: if that fails, m_mainSettings is untouched and the dialog stays open
// with the user's entries, because QDialog::accept is not reached.
void TInstProgramDlg::accept()
{
    const TOvrigaSettings v = ControlValues();
    try {
        WriteOvrigaSettings(m_iniFileName, v);
    } catch (const TavoError &e) {
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas.\n") + e.message(), QString(),
                             Host::MbOk | Host::MbIconError);
        return;
    }
    // The main window's copy: the key code follows only a real item of the list.
    const int tabKey = m_mainSettings.TabKey;
    m_mainSettings = v;
    if (v.TabKey < 0 || v.TabKey >= int(TabKeyItems.size())) m_mainSettings.TabKey = tabKey;
    QDialog::accept();
}

void TInstProgramDlg::fillBreedCombo()
{
    // Saved before the list is rebuilt, since clear also empties the edit field.
    const QString shown = cboHRas->currentText();
    QStringList items{QString()};
    items << m_breeds;
    if (!m_mainSettings.HRas.isEmpty()) {
        // The search starts at 1 to skip the empty first item. With breeds A, B, C and main breed
        // C, the position is 3 and the list becomes empty, C, A, B. At position 1 there is nothing
        // to move, and -1 means the breed is not in the list.
        const qsizetype at = items.indexOf(m_mainSettings.HRas, 1);
        if (at > 1) items.move(at, 1);
    }
    const QSignalBlocker block(cboHRas);
    cboHRas->clear();
    cboHRas->addItems(items);
    // Text that is not an entry gives index -1, which clears the edit field; the next line puts
    // the text back.
    cboHRas->setCurrentIndex(int(items.indexOf(shown)));
    cboHRas->setEditText(shown);
    FitComboDropDownWidth(cboHRas);
}

bool TInstProgramDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboHRas && event->type() == QEvent::FocusIn) {
        // Entering the field, not coming back from its own list or another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) fillBreedCombo();
    } else if (watched == edtIdTjm && event->type() == QEvent::KeyPress) {
        // Only digits and control characters (Backspace, Ctrl+A and the like) get through.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key combinations with Ctrl or Meta are commands and not typed characters, so they pass
        // before the text is tested.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return QDialog::eventFilter(watched, event);
        // Arrow and function keys carry no text, so the loop does not run and they pass. Returning
        // true below keeps a refused key from reaching the field.
        for (const QChar c : key->text()) {
            if (!isControlCharacter(c) && !(c >= u'0' && c <= u'9')) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunInstProgramCommand(TOvrigaSettings &mainSettings, const QStringList &breedPickList, bool inRecordingScheme,
                           const std::function<void(int tabKeyCode)> &setTabKey, TZelTaVoMsgHandler *handler,
                           QWidget *parent)
{
    TInstProgramDlg dialog(mainSettings, breedPickList, inRecordingScheme, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // By now accept has updated mainSettings, so this is the new choice, passed as a key code and
    // not as an item index: item 2 is passed as 13.
    if (setTabKey) setTabKey(mainSettings.TabKeyCode());
    // Must follow the dialog, because the settings have to be in the file before another program
    // is asked to read them.
    if (handler) handler->RefreshClient(TZelTaVoMsgHandler::ApplicationHandle(), apFlinta);
    return true;
}
