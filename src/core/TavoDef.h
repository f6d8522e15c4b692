#pragma once
// The program settings object, the second shared object of every program after the
// message handler: the program's own ini file, the folder of the barn journal's former
// data files, the addresses of the customer portal and of the central web service, the
// function number and the transfer methods of the service, the version of the program
// that ended last, and the release notes shown once per version.
//
// It keeps nothing of its own: every getter reads tavoinst.ini (installation, read only)
// or tavo.ini (shared by the four programs) anew, through the message handler's file
// names, and every setter writes tavo.ini at once.
//
// Transfer methods: 0 "SOAP" (the client calls the service's SOAP interface itself),
// 1 ".NET" (the managed transport performs the exchange). In tavo.ini the values -1 and
// -2 stand for "the installation's choice".
//
// The product version is compared as plain text, character by character, because that is
// how the programs have always compared it. That order holds for the versions in use
// ("6.3x"); it would put "6.100" below "6.4".
#include "TavoMsgh.h"

#include <QString>
#include <QStringList>

#include <functional>

// Transfer methods of the central service, in the order the settings dialog shows them.
enum TTransferMethod : quint8 {
    tmSoap = 0,
    tmDotNet = 1,
};
inline const QStringList TransferMethodNames{QStringLiteral("SOAP"), QStringLiteral(".NET")};

class TTavoGlobals {
public:
    // Shows the text-list window modally with the caption and the lines; bound by the
    // program to its text-list window, owned by the main window.
    using ShowTextListFn = std::function<void(const QString &caption, const QStringList &lines)>;

    // Installation defaults of the two addresses (the portal is a host name only).
    static inline const QString DefaultWebVorkURL = QStringLiteral("kund.tornlid.se");
    static inline const QString DefaultSupportEmail = QStringLiteral("support@tornlid.se");
    static inline const QString DefaultWebServiceURL = QStringLiteral("https://tavo.tornlid.se/vorkservice.asmx");

    // program: the running program (apFerbo, apFlinta, apUlmorat or apDravell; anything
    // else raises TavoError). handler: the program's message handler (TavoError when
    // there is none). productVersion: the running program's product version; empty
    // takes the version of the build.
    //
    // An installation that has not yet recorded version 6.33 or later gets the transfer
    // methods of the installation written into tavo.ini; a failed write raises TavoError.
    explicit TTavoGlobals(quint8 program, TZelTaVoMsgHandler *handler = ZelTaVoMsgHandler,
                          const QString &productVersion = QString());
    // Records the product version in tavo.ini [Installed] ProductVersion; a failed write
    // is logged (nothing can be shown any more at that point).
    ~TTavoGlobals();
    TTavoGlobals(const TTavoGlobals &) = delete;
    TTavoGlobals &operator=(const TTavoGlobals &) = delete;

    quint8 Program() const { return m_program; }
    const QString &ProductVersion() const { return m_productVersion; }

    // The window that shows the release notes: the text-list window, shown modally over
    // the active window (bound by the widget library, SetDefaultShowTextList). Set to
    // nothing, no window is shown and nothing is recorded.
    ShowTextListFn ShowTextList = DefaultShowTextList();
    static const ShowTextListFn &DefaultShowTextList();
    static void SetDefaultShowTextList(ShowTextListFn show);

    // Folders and files.
    QString GetDataFolder() const;
    QString GetInstIniFileName() const;
    QString GetCommonIniFileName() const;
    // <data folder>/ferbo: where the barn journal kept its data files before the suite
    // moved them into databases.
    QString GetFerboDataFolder() const;
    // <data folder>/<own ini file>: dravell.ini for Dravell, ferbo.ini for the others.
    QString GetProgramIniFileName() const;
    static QString ProgramIniName(quint8 program);

    bool GetBackupServiceEnabled() const;
    void SetBackupServiceEnabled(bool enabled);

    // tavoinst.ini [Standard]; a file that cannot be read gives the default.
    QString GetWebVorkURL() const;
    // The support e-mail address: tavoinst.ini [Standard] SupportEmail, else the maker's.
    QString GetSupportEmail() const;
    QString GetWebServiceURL() const;
    // The function number of the program's exchange with the service: Dravell's fetch
    // (key WebServiceFetchFuncDravell, default 17), Ferbo's send (WebServiceSendFuncVesk,
    // 730), Ulmora's fetch (WebServiceFetchFuncUlmorat, 117). A missing key, a value that
    // is no number or an unreadable file gives the default. Flinta has no exchange and
    // no function number: 0.
    int GetWebServiceFetchFunc() const;
    static QString WebServiceFetchFuncKey(quint8 program);
    static int DefaultWebServiceFetchFunc(quint8 program);
    // The installation's transfer methods: 1 when missing, unreadable, -1 or -2.
    int GetDefaultSendMethod() const;
    int GetDefaultFetchMethod() const;

    // The key of the credential scrambler (Scrambler.h): tavoinst.ini [Standard]
    // ScramblerKey, ScramblerDefaultKey when missing or empty. A file that cannot be read
    // raises TavoError: scrambling with another key than the installation's would make
    // the stored logins unreadable for the other programs.
    QString GetScramblerKey() const;

    // tavo.ini [Settings]: 1 when missing; -1 and -2 give the installation's choice; the
    // low byte of the number. An unreadable file gives 1.
    quint8 GetWebServiceSendMethod() const;
    quint8 GetWebServiceFetchMethod() const;
    // Write failures raise TavoError.
    void SetWebServiceSendMethod(int method);
    void SetWebServiceFetchMethod(int method);

    // tavo.ini [Installed] ProductVersion: the version of the program that ended last.
    // Reading never fails (empty); a failed write raises TavoError.
    QString GetInstalledVersion() const;
    void SetInstalledVersion(const QString &version);

    // tavo.ini [Settings] ShowStartInfoDlg: the last version whose release notes were
    // shown. Failures of the file raise TavoError.
    QString GetStartInfoVersion() const;
    void SetStartInfoVersion(const QString &version);

    // Called by the main window at its first activation: shows the release notes of the
    // running version once for all four programs (see ShowNewsDialog). Failures of
    // tavo.ini raise TavoError.
    void ShowStartInfo();
    // Shows the notes when there are any and tavo.ini [Settings] ShowStartInfoDlg is below
    // the version, then records the version there. True when the window was shown; false
    // (and nothing recorded) when no window is bound.
    bool ShowNewsDialog(const QString &productVersion, const QStringList &notes);

    // The release notes of a version; empty for a version without notes.
    static QStringList ReleaseNotes(const QString &productVersion);
    // The window's lines: a heading naming the version, an empty line and the notes.
    static QStringList NewsLines(const QString &productVersion, const QStringList &notes);

private:
    int readInstInteger(const QString &key, int defaultValue) const;
    // The same key names serve tavoinst.ini [Standard] and tavo.ini [Settings].
    int defaultMethod(const QString &key) const;
    quint8 readMethod(const QString &key) const;

    quint8 m_program;
    TZelTaVoMsgHandler *m_handler;
    QString m_productVersion;
};

// The program's one settings object, created by the program body after the message
// handler and freed at its end.
inline TTavoGlobals *TavoGlobals = nullptr;
