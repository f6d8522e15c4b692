#pragma once
// The dialog "Övriga inställningar ": hints on or off (ferbo.ini [Övrigt] Hints), the
// scaling of windows to the screen ([Scaler] Active and Percent) and whether backups are
// also copied to the maker's backup service (tavo.ini [Settings] BackupService).
//
// Also the program's hint switch: tool tips shown or not, for the whole application.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TTavoGlobals;

namespace OvrInst {
inline const QString HintsSection = QStringLiteral("Övrigt");
inline const QString HintsKey = QStringLiteral("Hints");
constexpr bool HintsDefault = true;
// The dialog shows a missing [Scaler] Active as on (the programs read it as off).
constexpr bool ScaleActiveShown = true;
constexpr int ScaleStep = 10;
inline const QString ReopenNotice =
    QStringLiteral("OBS! Anpassning av öppna fönster sker nästa\ngång det öppnas!");
} // namespace OvrInst

// Switches the display of tool tips in the whole program on or off at once.
void SetApplicationShowHint(bool on);
bool ApplicationShowHint();

class TOvrInstDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 240;

    // tavoGlobals: the program's settings object (backup-service switch); TavoError when
    // null. readSettings: the program's TGlobals.ReadSettings, run after the settings are
    // written so that new windows use the new scaling. The ini file (ferbo.ini) comes from
    // the host's services.
    TOvrInstDlg(TTavoGlobals *tavoGlobals, std::function<void()> readSettings, QWidget *parent = nullptr);

    // Set by the caller before showing: the main window has child windows open, which are
    // scaled anew only when opened again.
    bool ChildWindowsOpen = false;

    QGroupBox *grpGeneral, *grpScale, *grpBackup;
    QCheckBox *chbHints, *chbScaleActive, *chbBackupService;
    QSlider *tkbScale;
    QLabel *lblNone, *lblFull, *lblEnlarge;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Writes the settings, switches hints, lets the program re-read its settings, stores
    // the backup-service choice and, with child windows open and the scaling changed,
    // tells that open windows change only when opened again. A write that fails is shown
    // and the dialog stays open.
    void accept() override;

private:
    void enableScaleControls();

    TTavoGlobals *m_tavoGlobals;
    std::function<void()> m_readSettings;
    QString m_iniFileName;
    bool m_activeAtOpen;
    int m_percentAtOpen;
};
