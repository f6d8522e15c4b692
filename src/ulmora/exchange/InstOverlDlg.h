#pragma once
// "Överlappande dagar ": how many days each new import and export period starts before
// the end of the previous one (ImportOver and ExportOver of the program settings).
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Ulmora {

class TGlobals;

class TInstOverlDlg : public QDialog {
    Q_OBJECT
public:
    TInstOverlDlg(TGlobals &globals, QWidget *parent = nullptr);

    // The two fields show the settings.
    void FormActivate();
    // Takes the fields into the settings, import first; a field that is no whole number is
    // refused with a message and the dialog stays open. OK then writes the settings.
    bool FormCloseQuery();
    void accept() override;

    QLineEdit *EdImpoverl, *EdExpoverl;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TGlobals &m_globals;
};

} // namespace Ulmora
