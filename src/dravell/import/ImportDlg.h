#pragma once
// "Hämta data": brings a new result file of the current herd onto the PC, by direct
// communication with the central service, by a download in the web browser, or by
// picking a file on disk; hands it to the result reader and then to the update.
//
// The dialog does not know the main window: the window gives it the update command and
// the refresh of its navigator as callbacks.
#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TTavoGlobals;

namespace Dravell {

class TGlobals;

class TImportDlg : public QDialog {
    Q_OBJECT
public:
    static inline const QString MethodDirect = QStringLiteral("Direktkommunikation");
    static inline const QString MethodWebPage = QStringLiteral("Websida");
    static inline const QString MethodNetscape = QStringLiteral("Netscape");
    static inline const QString MethodPath = QStringLiteral("Ange sökväg");
    static inline const QString SourceDravell = QStringLiteral("Data från dravell");

    TImportDlg(TGlobals &globals, TTavoGlobals &tavo, QWidget *parent = nullptr);
    ~TImportDlg() override;

    // The main window's update command, run after the reader accepted a file.
    std::function<void()> RunUpdate;
    // The main window's refresh of its navigator after a fetch.
    std::function<void()> RefreshNavigator;
    // Whether the machine has a network connection (IsInternetConnected unless replaced).
    std::function<bool()> IsConnected;

    bool Imported = false;
    std::array<QString, 3> FilePatterns;
    std::array<QString, 2> SourceTitles;
    std::array<QString, 4> ExtensionSteps;
    QString FoundFile;
    bool Waiting = false;

    // Reads one result file and, unless the reader was cancelled, runs the update.
    // True when the reader ended with OK.
    bool ImportB86CA2(const QString &fileName);
    // The file search over the extension steps: the modification time (milliseconds
    // since the epoch) of the first existing candidate, which becomes FoundFile; -1 when there
    // is none. With deleteFound every existing candidate is deleted and the time is
    // that of the last one found.
    qint64 FilFinns(const QString &name, bool deleteFound);

    // The methods offered and the one chosen.
    QString Method() const;
    QString Source() const;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QListWidget *ListBox1;
    QComboBox *ComboBox1;
    QPushButton *InstBtn;
    std::array<QLabel *, 5> LabelLast;
    QPushButton *StartBtn, *LasInBtn, *CloseBtn, *HelpBtn;
    QFrame *pnlInfo;
    QLabel *lblInfo;
    // The service's message of DV_YNKVAR; read with the dialog, never shown.
    QPlainTextEdit *DBMemo1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    void FillSources();
    void FillMethods();
    void UpdateInstBtn();
    void ShowLastFetch();
    void InstBtnClick();
    void StartBtnClick();
    bool FetchDirect(const QString &source);
    bool FetchPicked(const QString &pattern);
    bool FetchWithBrowser(const QString &pattern);
    bool RunBrowserAndWait(const QString &program, const QString &address);
    QDate LastFetchDate() const;
    void SetLastFetchDate(const QDate &date);
    void ShowInfo(const QString &text);
    void HideInfo();

    TGlobals &m_globals;
    TTavoGlobals &m_tavo;
    bool m_filling = false;
};

} // namespace Dravell
