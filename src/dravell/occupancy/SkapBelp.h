#pragma once
// "Skapa beläggningsplan": the plan window, from the week of the herd's newest test
// milking (or the current week without one) to a week the farmer chooses, at most 78
// weeks in all, and whether planned exit dates of earlier calculations are kept. OK
// stores the window in dv_mjkprvar, which marks that a plan exists; the dialog itself
// calculates nothing.
#include "ProgramMessageBox.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLeaveChecks;

namespace Dravell {

class TGlobals;

// A week as the dialog's year and week texts give it: the year text followed by the
// week text filled to two digits with zeros in front (a longer week text cut to its first
// two characters), read as a number; 0 when that is no number.
int ComposeYearWeek(const QString &yearText, const QString &weekText);

// What refuses a plan window on OK, in the order the checks run: the message, the box
// type and which box gets the focus (1 "Fr o m" year, 2 "T o m" year, 3 "T o m" week).
struct TPlanWindowRefusal {
    QString Message;
    TMsgDlgType Kind = mtInformation;
    int Focus = 0;
};
std::optional<TPlanWindowRefusal> CheckPlanWindow(int fromWeek, int toWeek);

class TSkapaBelPlanDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 270;
    static inline const QString Caption = QStringLiteral("Skapa beläggningsplan");

    // The window starts at the week of the herd's newest test day (today's week without
    // one) and ends 77 weeks later; the keep-exits box shows what is stored.
    explicit TSkapaBelPlanDlg(TGlobals &globals, QWidget *parent = nullptr);
    // Lets go of the leave checks while the dialog is whole: the focus leaves its boxes
    // once more while QWidget takes the window down, when their checks must not run.
    ~TSkapaBelPlanDlg() override;

    void SetFromWeek(int yearWeek);
    int GetFromWeek() const;
    void SetToWeek(int yearWeek);
    int GetToWeek() const;

    QLineEdit *EditFomAar, *EditFomVecka, *EditTomAar, *EditTomVecka;
    QCheckBox *CheckBoxBevUtgDatum;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn, *InstBtn;

    void EditTomAarExit(bool &passed);
    void EditTomVeckaExit(bool &passed);
    void InstBtnClick();

private:
    void okClick();
    // The checks of FormCloseQuery; true when the window is stored. boxLeft: the box
    // being left passed its own check.
    bool closeQuery(bool boxLeft);

    TGlobals &m_globals;
    std::unique_ptr<TLeaveChecks> m_leave;
};

} // namespace Dravell
