#pragma once
// Ferbo's one settings and state object: the current herd, the settings of ferbo.ini
// (shared with Flinta), the version texts of the program, small questions to the herd
// register, the herd's web-service login and the store of sent files yr_sandfil.
//
// It is also Ferbo's side of the shell interface that the shared code calls
// (Host::Services) and of the communication settings (TKommSettings).
//
// The herd's login lives in the herd register scrambled, as the other programs read it;
// here it is plain text in memory only, and it is never logged, shown or written to a file.
// Every value reaches SQL as a bound parameter.
#include "HostServices.h"
#include "IniProgramSettings.h"
#include "KommInst.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>

class QStatusBar;
class TDbGlobals;
class TTavoGlobals;

namespace Ferbo {

class TGlobals : public Host::Services, public TKommSettings {
public:
    // Addresses older installations were given as defaults; a stored value equal to one of
    // them (in lower case) moves to the current default.
    static inline const QString FormerWebVorkURL = QStringLiteral("www.tornlid.se/kund");
    static inline const QString FormerWebServiceURL = QStringLiteral("http://tavo.tornlid.se/vorkservice.asmx");
    // The store keeps the texts of this many sendings, the newest numbers.
    static constexpr int KeptSendings = 99;

    // Reads ferbo.ini. The database object and the suite settings must outlive it.
    TGlobals(TDbGlobals &db, TTavoGlobals &tavo);
    ~TGlobals() override;
    TGlobals(const TGlobals &) = delete;
    TGlobals &operator=(const TGlobals &) = delete;

    TDbGlobals &Db() const { return m_db; }
    TTavoGlobals &Tavo() const { return m_tavo; }

    // ---- Fields ----------------------------------------------------------------------
    QString Association; // IDFORNR of the current herd, as text
    QString Herd;        // IDBESNR of the current herd; empty before a herd is chosen
    bool ScalerActive = false;
    int ScalerPercent = 100;
    QString ReportFile;
    quint8 &KommProg = KommBrowser;
    QString &WebVorkURL = WebVorkUrl;
    QString &WebServiceURL = WebServiceUrl;
    QString &WebServiceUser = serviceUser;
    QString &WebServicePassword = servicePassword;
    // The herd is in a recording scheme; set by the data module when it opens the herd.
    bool Recording = false;
    // The main window's status bar, for ShowStatusText of the shared code.
    QPointer<QStatusBar> StatusBar;

    // ---- ferbo.ini ---------------------------------------------------------------------
    // Reads the settings; false (nothing shown, defaults kept for what was not read) when
    // the file cannot be read or written.
    bool ReadSettings();
    // [Aktuell], [Sökvägar] and [WebService]; false when the file cannot be written.
    bool WriteSettings() override;
    bool ReadIniBool(const QString &section, const QString &key, bool defaultValue) const;
    void WriteIniBool(const QString &section, const QString &key, bool value);

    // ---- The current herd --------------------------------------------------------------
    // Makes the herd (a herd number as text) current when the herd register lists it and
    // connects its database; false, the previous herd kept, when it is not listed.
    bool SelectHerd(const QString &herd, bool showVersion);
    // "SE-" and the herd in six digits; empty without a herd.
    QString HerdText() const;
    // "SE" and the herd in six digits: the herd's database and folder.
    QString HerdDbName() const;
    // The farm name of the current herd's register row; empty without a row.
    QString HerdName() const;
    // KDMOTTREG of the current herd's row (false without a row); its write.
    bool GetMottReg() const;
    void SetMottReg(bool on);

    // ---- The herd's web-service login --------------------------------------------------
    // Reads the current herd's login into WebServiceUser and WebServicePassword; a stored
    // value with blanks is read without them and stored back so.
    void ReadWebServiceLogin();
    // Stores the login scrambled in the herd's row; a blank value keeps what is stored.
    void WriteWebServiceLogin();

    // ---- The store of sent files (SendingFiles.cpp) -------------------------------------
    // Stores (or replaces, keeping its reply) the text of sending n, then drops all but the
    // newest KeptSendings numbers and n itself; false, nothing changed, on a failure.
    bool StoreSendingFile(int n, const QString &text);
    // The stored text of sending n; empty without a row.
    QString SendingFileText(int n) const;
    // The service's reply to sending n. Throws DbError.
    void StoreSendingReply(int n, const QString &reply);
    // Moves the old send files <herd><nnnn>.cdb of the herd folder into the store when it
    // is empty, in one transaction, and deletes the files it stored; when the store already
    // has rows, deletes whatever old files are left. False, no file deleted and nothing
    // stored, when the transaction fails. A missing store throws DbError.
    bool MoveSendingFilesToDb();
    // The old send file of sending n of the current herd.
    QString OldSendingFileName(int n) const;

    // ---- Paths and version texts ---------------------------------------------------------
    QString DataPath() const;
    QString HerdPath() const;
    QString IniFileName() const;
    static QString ProductName();
    static QString FileDescription();
    static QString ProductVersion();
    static QString FileVersion();
    static QString LegalCopyright();
    static QString CompanyName();
    static QString DatabaseVersion();

    // ---- Host::Services -------------------------------------------------------------------
    void setStatusText(const QString &firstLine) override;
    int associationNumber() const override { return Association.toInt(); }
    int herdNumber() const override { return Herd.toInt(); }
    QString dataPath() const override { return DataPath(); }
    QString iniFileName() const override { return IniFileName(); }
    Host::ProgramSettings &settings() override { return m_settings; }
    QString fileDescription() const override { return FileDescription(); }
    QString productVersion() const override { return ProductVersion(); }
    QString fileVersion() const override { return FileVersion(); }
    QString legalCopyright() const override { return LegalCopyright(); }
    QString companyName() const override { return CompanyName(); }
    QString databaseVersion() const override { return DatabaseVersion(); }
    void loadServiceLogin() override { ReadWebServiceLogin(); }
    void saveServiceLogin() override { WriteWebServiceLogin(); }

private:
    QSqlDatabase common() const;
    QSqlDatabase herdDb() const;
    QVariantList herdKey() const;

    TDbGlobals &m_db;
    TTavoGlobals &m_tavo;
    IniProgramSettings m_settings;
};

// The folder of the web browser that the installation records (tavoreg.ini, the App
// Paths entry of IEXPLORE.EXE); empty when it records none or cannot be read.
QString FindBrowserPath();

} // namespace Ferbo
