#pragma once
// Dravell's dialog "Övriga inställningar": the user's settings of dravell.ini (hints,
// window scaling, stay-on-top windows, notes opened with a herd), the suite's
// backup-service switch (tavo.ini) and six display flags of the current herd (BESVAR).
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace Dravell {

class TGlobals;

namespace OvrInstIni {
inline const QString General = QStringLiteral("Övrigt");
inline const QString Hints = QStringLiteral("Hints");
inline const QString Scaler = QStringLiteral("Scaler");
inline const QString FeedRation = QStringLiteral("Foderstatsberäkning");
inline const QString MeanLactation = QStringLiteral("Medellaktationskurva");
inline const QString Percent = QStringLiteral("Percent");
inline const QString StayOnTop = QStringLiteral("StayOnTop");
inline const QString Notes = QStringLiteral("Anteckningar");
inline const QString AnimalData = QStringLiteral("Djuruppgifter");
inline const QString Show = QStringLiteral("Show");
constexpr int PercentDefault = 20;
} // namespace OvrInstIni

// Shown after OK when an open window of that kind is scaled anew only when it is opened
// again.
inline const QString CowCardScaleNotice =
    QStringLiteral("OBS! Anpassning av fönster sker nästa\ngång foderstatberäkning öppnas!");
inline const QString MeanLactationScaleNotice =
    QStringLiteral("OBS! Anpassning av fönster sker nästa\ngång medellaktationskurvor öppnas!");

class TOvrInstDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 127;

    // Reads the controls from dravell.ini, tavo.ini and the herd's flags of globals.
    // Errors of the ini file go on to the caller.
    explicit TOvrInstDlg(TGlobals &globals, QWidget *parent = nullptr);

    // Set by the caller before showing: the cow card or the mean lactation curves are
    // open, so a change of their scaling is noticed.
    bool CowCardOpen = false;
    bool MedLaktOpen = false;

    QGroupBox *GroupBoxScale, *GroupBoxSOT, *GroupBoxKvig, *GroupBoxAmko, *GroupBoxGeneral, *GroupBoxBesVal,
        *GroupBoxBackup;
    QCheckBox *CheckBoxFstScale, *CheckBoxKurvScale;
    QSlider *TrackBarScale;
    QLabel *LabelNone, *LabelEnlarge, *LabelFull;
    QCheckBox *CheckBoxAntSOT, *CheckBoxIndDjUppSOT;
    QCheckBox *CheckBoxKvigFst, *CheckBoxKvigPml, *CheckBoxKvigSjk;
    QCheckBox *CheckBoxAmkoFst, *CheckBoxAmkoPml, *CheckBoxAmkSjk;
    QCheckBox *CheckBoxHints, *CheckBoxBesValShowMemo, *chbBackupService;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Writes dravell.ini, switches hints, lets the settings object read them again,
    // stores the backup-service switch, gives the scaling notices and writes the herd's
    // flags. An error is shown as the program shows errors and the dialog stays open.
    void accept() override;

private:
    void buildControls();
    void readValues();
    void writeValues();

    TGlobals &m_globals;
    bool m_fstScaleAtOpen = false;
    bool m_kurvScaleAtOpen = false;
    int m_percentAtOpen = 0;
};

// The command "Övriga inställningar...": shows the dialog modally over the parent with
// the two open-window flags of the main window. True when the user confirmed; the caller
// then applies the stay-on-top styles of globals.OnTopFlags to its floating windows.
bool ExecOvrInstDlg(QWidget *parent, TGlobals &globals, bool cowCardOpen, bool medLaktOpen);

} // namespace Dravell
