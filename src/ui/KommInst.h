#pragma once
// The communication settings window "Kommunikation" of Dravell and Ferbo: how the program
// reaches the central web service (address, function number, the herd's login, transfer
// methods for sending and for fetching) and the address of the customer web page.
//
// It writes into three places: the program's settings object (addresses, function
// number, browser fields; saved to the program's ini file), the herd register of the
// common database (the current herd's login, scrambled, through the host's
// saveServiceLogin) and tavo.ini (the two transfer methods, shared by every program).
//
// Also here: reading and writing a herd's login in yr_besreg, which the program shells'
// loadServiceLogin and saveServiceLogin call, and opening the customer web page in the
// desktop's default browser.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

#include <functional>

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QValidator;
class TTavoGlobals;

// ---- The herd's service login in the herd register ------------------------------------

struct THerdServiceLogin {
    QString user;
    QString password;
};

// Reads IDANV and KDLOESEN of the herd's row of yr_besreg: each is unscrambled with the
// key when it is not blank and stripped of blanks. When stripping changed a value, the
// stripped pair is written back (SaveHerdServiceLogin). A herd without a row gives an
// empty pair. Throws ConvertError for a stored value that is no scrambled text, DbError
// when the database fails.
THerdServiceLogin LoadHerdServiceLogin(const QSqlDatabase &commonDb, int association, int herd,
                                       const QString &key);

// Stores the login scrambled with the key in the herd's row of yr_besreg (by IDFORNR and
// IDBESNR), in one transaction (a savepoint inside the caller's). A blank value is left
// out, keeping what is stored; both blank: nothing happens. Throws DbError when the herd
// has no row in the register or the database fails; nothing is changed then.
void SaveHerdServiceLogin(const QSqlDatabase &commonDb, int association, int herd, const QString &user,
                          const QString &password, const QString &key);

// ---- The customer web page -----------------------------------------------------------

// What opens a web page: the desktop's default browser (QDesktopServices::openUrl). Tests
// put their own in.
using WebPageOpener = std::function<bool(const QUrl &)>;
// Installs an opener (an empty one restores the desktop's) and returns the previous one.
WebPageOpener SetWebPageOpener(WebPageOpener opener);

// The address as the browser gets it: used as configured; an address without a scheme
// (the portal's host name) is read the way a browser's address bar reads it.
QUrl WebPageUrl(const QString &address);
// Opens the address in the desktop's default browser; false when the address is blank or
// the desktop could not open it.
bool OpenWebPage(const QString &address);

// ---- Fields and checks of the service settings, shared with the exchange program's window ----

// Makes every text typed or pasted into the field lower case.
QValidator *NewLowerCaseValidator(QObject *parent);
// Lets only digits into the field, also pasted text.
QValidator *NewDigitsValidator(QObject *parent);
// For a digits-only field's event filter: true (after a beep) for a key press of a
// printable character that is no digit, which the field then drops.
bool DropNonDigitKey(QEvent *event);
// The service fields: address, function number, user identity and password must be
// given, and identity and password hold no blank. At the first failure the message is
// shown (error icon), the field gets the focus with its text selected, and the result is
// false.
bool WebServiceFieldsValid(QLineEdit *url, QLineEdit *function, QLineEdit *user, QLineEdit *password);

// ---- The dialog ----------------------------------------------------------------------

// The communication fields of the hosting program's settings object (TGlobals) and the
// write of its ini file. Each program's settings object implements it.
class TKommSettings {
public:
    virtual ~TKommSettings() = default;

    quint8 KommBrowser = 0;     // how result files are fetched: 0 the browser found by the dialog
    QString KommProgPath;       // folder of that browser
    QString WebVorkUrl;         // address of the customer web page
    QString WebServiceUrl;      // address of the central service
    int WebServiceFunction = 0; // function number of the program's exchange

    // Writes the program's ini file; false on an error. Shows nothing itself.
    virtual bool WriteSettings() = 0;
};

class TKommInstDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { pgDirect = 0, pgWebsida = 1 };

    // Fills the fields from the settings object, tavo.ini and the current herd's login
    // (the host's loadServiceLogin). The help context follows the program of tavo: 84 in
    // Dravell, 200 in Ferbo.
    TKommInstDlg(QWidget *owner, TKommSettings &globals, TTavoGlobals &tavo);

    // False until the window was shown the first time; before that a page can be chosen
    // without the checks of the page left.
    bool Activated = false;
    int HelpContext = 200;

    // The page shown (pgDirect or pgWebsida). Once the window is shown, leaving
    // "Direktkommunikation" needs valid direct settings.
    void ShowPage(int page);
    int CurrentPage() const;

    // The service address is needed when either method is "SOAP"; with both ".NET" the
    // field is disabled.
    void UpdateUrlEnabled();
    // Checks the fields of "Direktkommunikation"; at the first failure the message is
    // shown, the field gets the focus with its text selected, and the result is false.
    bool DirectSettingsValid();
    // Mode 0: the folder of the program through which the desktop opens web pages;
    // any other mode gives an empty text. An empty result is reported to the user.
    static QString FindBrowserCache(int mode);

    void accept() override;

    QTabWidget *PageControl;
    QWidget *tsDirect, *tsWebsida;
    QLabel *lblUrlWS, *lblFunkNr, *lblSendMethod, *lblFetchMethod, *lblUserId, *lblPassword;
    QLineEdit *edtUrlWS, *edtFunkNr, *edtUserId, *edtPassword;
    QComboBox *cboSendMethod, *cboFetchMethod;
    QLabel *lblURL, *lblDataPath;
    QLineEdit *edtURL, *edtDataPath;
    QPushButton *btnDefault, *btnOK, *btnCancel, *btnHelp;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildDirectPage();
    void buildWebPage();
    void loadLogin();
    void restoreDefaults();
    void pageChanged(int index);
    bool saveSettings();

    TKommSettings &m_globals;
    TTavoGlobals &m_tavo;
    int m_shownPage = pgDirect;
    bool m_switching = false;
};
