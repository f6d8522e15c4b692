#pragma once
// "Hämta data från dravellen": brings the herd's milk-recording data from the central
// service into the three tables of fetched data, by a direct call of the service, by a
// download in the web browser from the customer portal, or from a file the user picks.
// Opened in settings mode, the same dialog reads the list of herd-management systems
// (Mansysin.xml) into the common database instead.
//
// The chosen method is kept in ulmora.ini [Import] Metod.
#include "FetchedMilkData.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QEventLoop;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ulmora {

class TDMU;
class TGlobals;
class TManSys;

class TDVImportDlg : public QDialog {
    Q_OBJECT
public:
    enum TMode { FetchMode, SettingsMode };
    // The positions of the methods in the list.
    enum TMethod { MethodDirect = 0, MethodWebPage = 1, MethodPath = 2 };

    static inline const QString FetchPattern = QStringLiteral("b86ca2.*");
    static inline const QString SettingsPattern = QStringLiteral("Mansysin.xml");
    static inline const QString ResultFileName = QStringLiteral("b86ca2.dat");
    static inline const QString InputFileName = QStringLiteral("b86001.dat");

    // Creates the exchange driver, selects the stored method and reads the herd's login.
    TDVImportDlg(TGlobals &globals, TDMU &dmu, QWidget *parent = nullptr);
    ~TDVImportDlg() override;

    // Set by the opener before the dialog shows.
    TMode Mode = FetchMode;
    // True while the dialog waits for the download in the web browser.
    bool Waiting = false;
    // The file the last fetch or pick obtained.
    QString FileToRead;
    // Whether the machine has a network connection (IsInternetConnected unless replaced).
    std::function<bool()> IsConnected;

    // ---- Handlers ---------------------------------------------------------------------------
    // The caption of the mode; Start is enabled unless the dialog waits.
    void FormActivate();
    // "Ins&tällning..." is offered for the two methods that have settings.
    void cboMetodChange();
    // The communication settings on the page of the chosen method.
    void bbnInstClick();
    // Runs the chosen method and reads what it obtained.
    void bbnStartClick();
    // Ends the wait for the browser.
    void bbnLasInClick();

    // ---- Operations -------------------------------------------------------------------------
    int Method() const;
    bool FetchViaWebService();
    bool FetchViaBrowser();
    // Opens the address in the web browser and waits until "&Läs in fil..." ends the wait;
    // false when the browser could not be started.
    bool RunBrowserAndWait(const QString &address);
    // The result file under its own name, then with .txt and .xml: its modification time,
    // or -1 when none exists (see FindResultFile in FetchedFiles.h). The file found becomes
    // the file to read.
    qint64 FindResultFile(const QString &fileName, bool deleteFound);
    bool PickFile(const QString &pattern);
    void ReadFetchedFile(const QString &fileName);
    void ShowImportSummary();
    void ReadManSysSettings(const QString &fileName);

    // Not while the browser is waited for; the chosen method is stored on every close.
    void reject() override;
    void done(int result) override;

    // ---- Controls ---------------------------------------------------------------------------
    QPushButton *bbnStart, *bbnClose, *bbnHelp, *bbnInst, *bbnLasIn;
    QGroupBox *grpResult, *grpMetod;
    QPlainTextEdit *memResult;
    QComboBox *cboMetod;
    QFrame *pnlInfo;
    QLabel *lblInfo;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showInfo(const QString &text);
    void hideInfo();
    void startIfIdle();

    TGlobals &m_globals;
    TDMU &m_dmu;
    std::unique_ptr<TManSys> m_driver;
    TFetchedStore m_lastStore; // what the last read stored and left out
    QEventLoop *m_waitLoop = nullptr;
};

} // namespace Ulmora
