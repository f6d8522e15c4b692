#pragma once
// The update options "Uppdatera från dravell" (BESVAR: pregnancy status, live weight,
// body condition and the dairy's fat and protein), shown on their own from the settings
// menu and as the first step of the update from a fetched result file; and that update
// command itself: options, update run, recomputation of the lactation curves.
#include <QDialog>
#include <QGroupBox>

#include <functional>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TGlobals;

// A framed pair of radio buttons "Ja" (item 0) and "Nej" (item 1); item -1 is no
// selection.
class TYesNoGroup : public QGroupBox {
    Q_OBJECT
public:
    TYesNoGroup(const QString &caption, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    bool yes() const { return itemIndex() == 0; }
    void setYes(bool on) { setItemIndex(on ? 0 : 1); }

    QRadioButton *Yes, *No;

private:
    QButtonGroup *m_buttons;
};

class TUppdDVDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 126;

    explicit TUppdDVDlg(TGlobals &globals, QWidget *parent = nullptr);

    // Set by the update command: the body-condition option is offered only when the
    // fetched file holds body-condition rows of the herd.
    bool BeforeUpdate = false;

    TYesNoGroup *rgpDrStatus, *rgpLevVikt, *rgpHull, *rgpMejFettProt;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Stores the four options in one transaction. A save that fails is rolled back, the
    // error is shown and the dialog stays open, so that no update runs with options the
    // user did not choose.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadOptions();

    TGlobals &m_globals;
    bool m_loaded = false;
};

// The command "Uppdatera från dravell..." of the settings menu: the options on their own.
// True when the user confirmed and the options were stored.
bool ExecUppdDVDlg(QWidget *parent, TGlobals &globals);

// The steps of the update command that belong to other windows: each runs modally and
// answers whether it ended with OK.
struct TDravUppdSteps {
    // The update run over the fetched result file.
    std::function<bool()> runUpdate;
    // After every update run, whether it ended with OK or not: the main window refreshes
    // its navigator data and status bar, lets pending events run and updates its menu
    // items.
    std::function<void()> afterUpdate;
    // The recomputation of the herd's lactation curves ("Beräknar laktationskurvor").
    std::function<bool()> computeCurves;
    // After a recomputation that ended with OK: the main window refreshes its navigator
    // data.
    std::function<void()> afterCurves;
};

// The update command: the options dialog (BeforeUpdate set), then the update run, then
// the lactation curves. It stops at the first step that does not end with OK. True when
// the update run ended with OK.
bool FuncDravUppdCommand(QWidget *parent, TGlobals &globals, const TDravUppdSteps &steps);

} // namespace Dravell
