#pragma once
// Ulmora's communication settings "Kommunikation": the herd's management system and how its
// converter program is called (page "Managementsystem"), the central web service and the
// herd's login (page "Direktkommunikation", the same checks as the other programs' window)
// and the customer portal (page "Websida"); and "Utökad funktionalitet", two extra settings
// of the chosen system.
//
// What it stores: um_besvar (system, method, milkability), the system's um_mansysin row in
// the common database, the program settings, tavo.ini's transfer methods and the herd's
// login. Nothing is stored unless OK closes it with the current page valid.
#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QTabWidget;

namespace Ulmora {

class TGlobals;

// The "Metod" choice of the exchange dialogs, how the management system's data is passed:
// item 0 runs the system's communication program, item 1 asks for a file path (the method
// code the herd settings keep).
QComboBox *NewExchangeMethodBox(QWidget *parent);
// The group "Metod" that holds such a box alone.
QGroupBox *NewExchangeMethodGroup(QWidget *parent, QComboBox *&method);

// "Utökad funktionalitet": the lowest partner version that reports still-born twins the
// newer way, and whether only the chosen herd's data is requested.
class TExtFuncDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExtFuncDlg(QWidget *parent = nullptr);
    QLineEdit *edtEx1;
    QCheckBox *chbFilterOnHerdID;
    QPushButton *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent *e) override;
};

class TKommInstDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { pgManSys = 0, pgDirect = 1, pgWebsida = 2 };

    // FormCreate: the system list and its defaults from um_mansys, the herd's system, the
    // milkability switch, the addresses, function number, methods and the herd's login.
    TKommInstDlg(TGlobals &globals, QWidget *parent = nullptr);

    // The first activation (also run by showing the dialog): the method, the stored
    // converter settings of the chosen system over its defaults, the page check armed.
    void FormActivate();
    void cboManSysChange();
    void cboMetodChange();
    void UpdateButtons();
    void bbnDefaultClick();
    void btnExtendedFunctionalityClick();
    // The check of a page; a failure is shown with the field focused.
    bool PageValid(int page);
    bool CheckParams();
    bool ConverterPathsValid();
    bool CheckFolder(QLineEdit *field, const QString &message, bool checkFolder);
    bool WebServiceValid();

    // The ID of the chosen system (0: none).
    int ChosenSystem() const;
    void ShowPage(int page);

    void accept() override;

    QTabWidget *pctPages;
    QWidget *tsManSys, *tsDirect, *tsWebsida;
    QComboBox *cboManSys, *cboMetod, *cboSendMethod, *cboFetchMethod;
    QCheckBox *chbExpMjbarhet, *chbShowExecution;
    QLineEdit *edtAppPath, *edtAppParams, *edtInFile, *edtOutfile;
    QLabel *lblAppPath, *lblAppParams;
    QLineEdit *edtUrlWS, *edtFunkNr, *edtUserId, *edtPassword, *edtURL;
    QPushButton *btnExtendedFunctionality, *bbnDefault, *OKBtn, *CancelBtn, *HelpBtn;

    // The extended settings as the dialog holds them until OK.
    QString MinimumVersion;
    bool HerdFilter = false;
    // Shows the extended dialog modally; tests put their own in.
    std::function<int(TExtFuncDlg &)> ExecExtended;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct TSystemDefaults {
        int id = 0;
        QString program, parameters, show, inFile, outFile, minVersion;
        bool herdFilter = false;
    };
    void buildManSysPage();
    void buildDirectPage();
    void buildWebPage();
    void pageChanging(int index);
    TSystemDefaults *chosenDefaults();
    // The program, its parameters, showing it, the two files and the lowest version, from
    // a row whose first six columns are PGMSOKV, PARAMS, KDVISAPGM, BEEXPFIL, BEIMPFIL and
    // SENDVEREX1.
    void showSystemSettings(const QSqlQuery &row);
    void save();

    TGlobals &m_globals;
    std::vector<TSystemDefaults> m_defaults;
    bool m_activated = false;
    bool m_checkArmed = false;
    bool m_switching = false;
    int m_shownPage = pgManSys;
};

} // namespace Ulmora
