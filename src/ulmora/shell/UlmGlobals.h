#pragma once
// Ulmora's one settings and state object: the current herd with its six scheme flags, the
// settings of ulmora.ini and the staff number of ferbo.ini, the technician numbers, the
// herd's web-service login (plain only in memory), the reporter of the running posting,
// the version texts and the rules on which event types and correction tabs a herd's
// schemes allow. Every part of Ulmora reaches it through Globals.
//
// It is also Ulmora's side of the shell interface that the shared code calls
// (Host::Services: status line, current herd, data folder, ini file, version texts,
// service login).
//
// Also here: the small text routines of the unit. The status line is the frame's
// (StatusLine.h), the message box the frame's program box (ProgramMessageBox.h).
#include "HostServices.h"
#include "IniProgramSettings.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QStatusBar;
class TDbGlobals;
class TTavoGlobals;

namespace Ulmora {

// Event kinds (KDHANDTYP) of imported events.
enum TEventKind : int {
    ekFileHeader = 0,
    ekBirth = 1,
    ekPurchase = 2,
    ekDeparture = 3,
    ekTempOut = 4,
    ekBackFromTempOut = 5,
    ekInsemination = 6,
    ekCovering = 7,
    ekPregnancyTest = 8,
    ekDryingOff = 9,
    ekDisease = 10,
    ekCalving = 11,
    ekMilkAverage = 12,
    ekIndividualMilking = 13,
    ekCurrentAnimalData = 14,
    ekTestMilkingAnimal = 15,
    ekTestMilkingHerd = 16,
    ekIdentityUpdate = 17,
    ekTempIn = 20,
    ekBackFromTempIn = 21,
    ekBodyCondition = 22,
};

// The captions of the correction window's tabs by position.
extern const QStringList CorrectionTabCaptions;

class TGlobals : public Host::Services {
public:
    // ulmora.ini sections, byte-exact in the file's Windows-1252.
    static inline const QString SectionCurrent = QStringLiteral("Aktuell");
    static inline const QString SectionPaths = QStringLiteral("Sökvägar");
    static inline const QString SectionWebService = QStringLiteral("WebService");
    static inline const QString SectionDays = QStringLiteral("Dagar");
    static inline const QString SectionOther = QStringLiteral("Övrigt");
    static inline const QString SectionWindow = QStringLiteral("Fönster");

    // Creates the empty technician list and reads the settings (a failing read is not
    // looked at). The database object and the suite settings must outlive it.
    TGlobals(TDbGlobals &db, TTavoGlobals &tavo);
    ~TGlobals() override;
    TGlobals(const TGlobals &) = delete;
    TGlobals &operator=(const TGlobals &) = delete;

    TDbGlobals &Db() const { return m_db; }
    TTavoGlobals &Tavo() const { return m_tavo; }

    // ---- Fields, in order --------------------------------------------------------------
    QStringList TechnicianNumbers;
    int Association = 0; // IDFORNR of the current herd
    int Herd = 0;        // IDBESNR of the current herd, 0 = none
    bool KdMjolkPr = false; // milk production
    bool Kontroll = false;  // milk recording
    bool HKontr = false;    // H-recording
    bool Semin = false;     // insemination scheme
    bool KdKottPr = false;  // meat production
    bool KottKon = false;   // meat scheme
    int ImportOverlap = 1;
    int ExportOverlap = 1;
    QString PortalAddress;
    QString ServiceAddress;
    int FunctionNumber = 0;
    QString OwnStaffNumber;
    QString Reporter;
    QString &WsUserId = serviceUser;
    QString &WsPassword = servicePassword;
    // The main window's status bar; ShowStatusText writes into it.
    QPointer<QStatusBar> StatusBar;

    // ---- Files -------------------------------------------------------------------------
    QString IniFileName() const;
    QString FerboIniFileName() const;
    QString DataPath() const;
    QString CommDataPath() const;
    // True unless a read of ulmora.ini or ferbo.ini failed. A stored portal or service
    // address that equals (in lower case) a former address of the installation moves to
    // today's default, which is written back.
    bool ReadSettings();
    bool WriteSettings();
    // The installation's former addresses (tavoinst.ini [Standard] FormerWebVorkURL and
    // FormerWebServiceURL); empty when the installation names none.
    QString FormerPortalAddress() const;
    QString FormerServiceAddress() const;

    // ---- Current herd --------------------------------------------------------------------
    // The herd becomes current when yr_besreg holds it (else false, nothing changes); its
    // database is opened on the herd connection (messages only with showMessages) and its
    // flags read. The herd stays current even when its database did not open.
    bool SelectHerd(int herd, bool showMessages);
    void ReadHerdFlags();
    QString HerdText() const;       // "SE-" + six digits; empty without a herd
    QString ProductionPlace() const; // association in 2 and herd in 6 digits
    QString HerdDbName() const;
    QString HerdName() const;
    int HerdCount() const;
    // Lookup failures count as not registered.
    bool HerdRegistered(int herd) const;
    // Lookup failures pass to the caller.
    bool CurrentHerdRegistered() const;

    // ---- Version texts -------------------------------------------------------------------
    static QString ProductName();
    QString FileDescription() const;
    QString ProductVersion() const;
    QString FileVersion() const;
    QString DatabaseVersion() const;
    QString CompanyName() const;
    QString LegalCopyright() const;

    // ---- Technicians and scheme rules ------------------------------------------------------
    void LoadTechnicianNumbers();
    bool EventTypeAllowed(int eventType) const;
    // One bit per tab position of the correction window.
    quint16 AllowedCorrectionTabs() const;
    // "12-345" gives "12-0345": for a text with a dash after its first character, the
    // part before the dash padded to 2 and at most four characters after it padded to 4;
    // else empty (the code number of an insemination bull).
    static QString NormalizeDashedNumber(const QString &text);

    // ---- Web-service login ------------------------------------------------------------------
    void ReadWsLogin();
    void WriteWsLogin();

    // ---- Host::Services ----------------------------------------------------------------------
    void setStatusText(const QString &firstLine) override;
    int associationNumber() const override { return Association; }
    int herdNumber() const override { return Herd; }
    QString dataPath() const override { return DataPath(); }
    QString iniFileName() const override { return IniFileName(); }
    Host::ProgramSettings &settings() override;
    QString fileDescription() const override { return FileDescription(); }
    void loadServiceLogin() override { ReadWsLogin(); }
    void saveServiceLogin() override { WriteWsLogin(); }

private:
    QSqlDatabase common() const;
    QSqlDatabase herdDb() const;

    TDbGlobals &m_db;
    TTavoGlobals &m_tavo;
    std::unique_ptr<IniProgramSettings> m_settings;
};

// The program's one settings object while it lives.
inline TGlobals *Globals = nullptr;

// "SE-012345-0123": the country code padded to 2, the herd to 6 and the animal to 4.
QString FormatIdentity(const QString &country, const QString &herd, const QString &animal);
int FirstPositive(int a, int b);
QString RemoveBlanks(const QString &text);

} // namespace Ulmora
