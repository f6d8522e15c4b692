#pragma once
// "Djuruppgifter": one animal's projected dates in the occupancy plan, a new planned
// animal (mode 0) or an animal already in the plan (mode 1). Dates are checked when a
// field is left (DjuppgRules.h); OK writes the animal's dv_indprog row and nothing else:
// bringing the change into the plan's weekly totals is the opener's work.
//
// The opener sets FMode, FPlanStart and FPlanEnd (and in mode 1 the selected animal)
// before showing the dialog and, in mode 0 after OK, reads GetFodId.
#include "DjuppgRules.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TLeaveChecks;

namespace Dravell {

class TGlobals;

class TDjurUppDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 274;
    static inline const QString Caption = QStringLiteral("Djuruppgifter");

    // Reads the herd's parameters (InitConsts); errors of the database go on to the caller.
    explicit TDjurUppDlg(TGlobals &globals, QWidget *parent = nullptr);
    // Lets go of the leave checks while the dialog is whole: the focus leaves its boxes
    // once more while QWidget takes the window down, when their checks must not run.
    ~TDjurUppDlg() override;

    // ---- Set by the opener ----------------------------------------------------------------
    int FMode = 0;      // 0 new animal, 1 the animal in SelectedFodId
    QDate FPlanStart;   // first and last day of the plan
    QDate FPlanEnd;
    QString SelectedFodId;

    // ---- State ------------------------------------------------------------------------
    QString FFodId;
    bool FOrderError = false;
    const TDjurUppDays &Days() const { return m_days; }

    // The birth identity written: in mode 0 that of the new animal, empty when nothing was
    // saved.
    QString GetFodId() const;
    void SetFodId(const QString &fodId);
    int GetLopNr() const;
    void SetLopNr(int number);
    bool IsHeifer() const;

    QLineEdit *EditFodId, *EditLopNr, *EditLaktNr0, *EditLaktNr1, *EditLaktNr2;
    std::array<QLineEdit *, 9> DateEdits{}; // by tag; index 0 unused
    QLabel *LabelLakt;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // Closes with Cancel, as "Avbryt" does: not while a date breaks the order.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void InitConsts();
    void FormActivate();
    bool EditLopNrExit();
    bool EditLaktNr0Exit();
    bool EditExit(int tag);
    void OKBtnClick();
    void CancelBtnClick();
    // Writes the row on OK; false keeps the dialog open.
    bool FormCloseQuery();

    // The fields' texts and states to and from the form.
    TDjurUppFields fields() const;
    void showFields(const TDjurUppFields &f);
    void markDatesUnmodified();

    TGlobals &m_globals;
    std::unique_ptr<TLeaveChecks> m_leave;
    TDjurUppDays m_days;
    bool m_activated = false;
    bool m_rowFound = false; // mode 1: the animal's row was there when the dialog opened
    bool m_saved = false;
};

} // namespace Dravell
