#pragma once
// The barn journal's program settings, section [Ovriga] of ferbo.ini, which Ferbo and
// Flinta share: how registrations behave, the calving-in age, the main breed, the
// technician number, the key that acts as Tab, three file paths, and per journal category
// the values that stay in the registration form when several animals are registered one
// after another ("keep flags"). TInstProgramDlg ("Program") edits them.
//
// Booleans are written as 1 and 0; when read, any whole number other than 0 counts as on
// (the section has always been read that way, unlike the suite's "1"-only switches).
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TZelTaVoMsgHandler;

namespace Ovriga {

inline const QString Section = QStringLiteral("Ovriga");

inline const QString VisafelKey = QStringLiteral("Visafel");
inline const QString KonfirmeraKey = QStringLiteral("Konfirmera");
inline const QString FargabortKey = QStringLiteral("Fargabort");
inline const QString FargaregKey = QStringLiteral("Fargareg");
inline const QString BnrGenKey = QStringLiteral("BnrGen");
inline const QString InkalvnKey = QStringLiteral("Inkalvn");
inline const QString HRasKey = QStringLiteral("HRas");
inline const QString SandSokvagKey = QStringLiteral("SandSokvag");
inline const QString ImpSokvagKey = QStringLiteral("ImpSokvag");
inline const QString ExpSokvagKey = QStringLiteral("ExpSokvag");
inline const QString TjmnrKey = QStringLiteral("Tjmnr");
inline const QString TabKeyKey = QStringLiteral("TabKey");

constexpr int InkalvnDefault = 600;
inline const QString TjmnrDefault = QStringLiteral("9999");
// The file from the external milking equipment, in the data folder by default.
inline const QString ImpFileName = QStringLiteral("utfil.dat");
constexpr int PathMaxLength = 255;
constexpr int TjmnrMaxLength = 4;

// The keys that can act as Tab, by item index as stored in TabKey, and their key codes
// as the main window holds them (107 is the numeric keypad's plus key).
inline const QStringList TabKeyItems{QStringLiteral("Tab"), QStringLiteral("Num +"), QStringLiteral("Enter")};
inline constexpr std::array<int, 3> TabKeyCodes{0, 107, 13};
// The key code of an item index; 0 ("Tab") for an index outside 0 to 2.
int TabKeyCodeOf(int index);

// The keep flags as a grid: rows are the entered values, columns the journal categories.
constexpr int KeepRowCount = 11;
constexpr int KeepCategoryCount = 8;
inline const QStringList KeepRowCaptions{
    QStringLiteral("Händelsedatum"), QStringLiteral("Djurtyp/Kön"),  QStringLiteral("Prod plats"),
    QStringLiteral("Individnr (+1)"), QStringLiteral("Ras"),          QStringLiteral("Utgångsorsak"),
    QStringLiteral("Biorsak 1"),      QStringLiteral("Biorsak 2"),    QStringLiteral("Lägg i grupp"),
    QStringLiteral("Lev/Mottagare"),  QStringLiteral("Anteckning")};
inline const QStringList KeepCategoryCaptions{
    QStringLiteral("Född"),       QStringLiteral("Utgång"),     QStringLiteral("Inköp"),
    QStringLiteral("Tillf ute"),  QStringLiteral("Åter t ute"), QStringLiteral("Ing balans"),
    QStringLiteral("Tillf inne"), QStringLiteral("Åter t inne")};
inline const QString KeepCaption =
    QStringLiteral("Behåll följande uppgifter för respektive händelse vid registrering av fler djur:");
// The key of a cell of the grid; empty where the category has no such value.
QString KeepKey(int row, int category);
// Every keep key, category by category, each from the top row down.
QStringList KeepKeys();
// The keys of the row "Händelsedatum" are on by default, all others off.
bool KeepDefault(const QString &key);

} // namespace Ovriga

// The [Ovriga] settings; the main window keeps one copy for the whole run, which the
// registration reads.
struct TOvrigaSettings {
    bool Visafel = true;
    bool Konfirmera = false;
    bool Fargabort = true;
    bool Fargareg = true;
    bool BnrGen = true;
    int Inkalvn = Ovriga::InkalvnDefault;
    QString HRas;
    QString SandSokvag;
    QString ImpSokvag;
    QString ExpSokvag;
    QString Tjmnr = Ovriga::TjmnrDefault;
    int TabKey = 0; // item index of Ovriga::TabKeyItems, as stored
    QHash<QString, bool> Keep; // by keep key; a key not held gives its default

    int TabKeyCode() const { return Ovriga::TabKeyCodeOf(TabKey); }
    bool KeepFlag(const QString &key) const { return Keep.value(key, Ovriga::KeepDefault(key)); }

    // The defaults: the three paths from the data folder, every keep flag set.
    static TOvrigaSettings Defaults(const QString &dataFolder);
};

// Reads [Ovriga] from the ini file; a missing file or key gives its default. HRas comes
// as stored: the caller decides what it names. Raises TavoError only for a file that
// exists but cannot be read.
TOvrigaSettings ReadOvrigaSettings(const QString &iniFileName, const QString &dataFolder);
// Writes every key; a write that fails raises TavoError.
void WriteOvrigaSettings(const QString &iniFileName, const TOvrigaSettings &settings);

// The entry of the breed pick list that a stored or typed main breed names: code and
// short text ("12 SRB"), or the short text alone; the code, when given, must match too.
// The short text is compared without regard to case. Empty when no active breed fits.
// pickList holds the active breeds as "code short-text", as the breed list shows them.
QString LookupBreedEntry(const QString &typed, const QStringList &pickList);

// The dialog "Program" (ferbo.ini [Ovriga]). Create it, show it modally, free it.
//
// mainSettings: the main window's copy, updated when the user confirms. breedPickList:
// the active breeds as the breed pick list holds them ("code short-text"; an empty item is
// passed over), loaded from the common database by the caller. inRecordingScheme: the
// open herd takes part in a recording or insemination scheme, so running numbers are
// always generated. The ini file and the data folder come from the host's services.
class TInstProgramDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 28;

    TInstProgramDlg(TOvrigaSettings &mainSettings, const QStringList &breedPickList, bool inRecordingScheme,
                    QWidget *parent = nullptr);

    QCheckBox *chkVisafel, *chkKonfirmera, *chkFargabort, *chkFargareg, *chkBnrGen;
    QSpinBox *sedInkalvn;
    QComboBox *cboHRas;
    QLineEdit *edtSandSokvag, *edtImpSokvag, *edtExpSokvag, *edtIdTjm;
    QComboBox *cboTabKey;
    QPushButton *bbnDefault, *OKBtn, *CancelBtn, *HelpBtn;

    // The check box of a keep key (chk + key); nullptr for an unknown key.
    QCheckBox *KeepCheck(const QString &key) const { return m_keepChecks.value(key); }

    // Sets every control to its default; nothing is written until the user confirms.
    void SetDefaults();
    // What the controls hold, as the settings to be written.
    TOvrigaSettings ControlValues() const;

    // Writes the settings and updates the main window's copy. A write that fails is shown
    // and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildKeepGrid();
    void showValues(const TOvrigaSettings &values);
    // The breed list with the main window's main breed second; the typed text stays.
    void fillBreedCombo();

    TOvrigaSettings &m_mainSettings;
    QStringList m_breeds;
    bool m_inRecordingScheme;
    QString m_dataFolder;
    QString m_iniFileName;
    QHash<QString, QCheckBox *> m_keepChecks;
};

// Ferbo's command "&Program...": shows the dialog modally over the parent; after OK it
// passes the new Tab key code to the open registration window (setTabKey, when given)
// and asks a running Flinta to read its settings again. True when the user confirmed.
bool RunInstProgramCommand(TOvrigaSettings &mainSettings, const QStringList &breedPickList, bool inRecordingScheme,
                           const std::function<void(int tabKeyCode)> &setTabKey, TZelTaVoMsgHandler *handler,
                           QWidget *parent = nullptr);
