#pragma once
// "Ta bort registrering": shows the registration chosen with "&Ta bort" in "Ändra
// journal" read-only and removes it on OK after a confirmation. The window keeps its own
// copy of the choice (journal number and the view's neighbour row), so it never needs
// the view; the view, when still open, is told to return to the neighbour.
#include "DataSetRoutines.h"
#include "FerboMainForm.h"
#include "MainChildForm.h"
#include "RemovalDisplay.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
#include <QMdiSubWindow>
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace Ferbo {

class TAndraRegDlg;

class TBorttagDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 58;
    TBorttagDlg(TMainForm &mainForm, TAndraRegDlg &view);
    int Kind() const override { return ckBorttag; }
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // Takes the view's chosen registration and remembered neighbour.
    void SetChoice(TAndraRegDlg &view);
    double JournalNo() const { return m_journalNo; }

    int Category = -1;
    bool Stillborn = false;
    const TRemovalView &View() const { return m_view; }

    QLabel *lblHandelse = nullptr;
    QLabel *lblNr = nullptr;
    QCheckBox *inkregCB1 = nullptr;
    QCheckBox *chbEtKalvning = nullptr;
    QPlainTextEdit *memTransport = nullptr;
    QPushButton *bbnOk = nullptr;
    QPushButton *bbnCancel = nullptr;
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

    // Shows the chosen registration.
    void FormActivate();
    // OK: asks, removes, reports, and closes the window whatever the outcome.
    void bbnOkClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void formDeactivate();

    TMainForm &m_main;
    QPointer<TAndraRegDlg> m_andraReg;
    double m_journalNo = 0;
    TUniBookmark m_neighbour;
    TRemovalView m_view;
    QWidget *m_boxes = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
};

// "&Ta bort" of the view: the open removal window takes the new choice and comes to the
// front, else a new one opens.
TBorttagDlg *ShowBorttag(TMainForm &mainForm, TAndraRegDlg &view);

} // namespace Ferbo
