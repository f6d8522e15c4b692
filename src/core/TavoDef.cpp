/*
 * Resolves the program's settings from two ini files and decides when the release notes appear.
 * Reads go through the message handler's file names to disk each time, so a change made by another
 * program is seen at the next call. Construction may copy the installation's transfer methods into
 * the shared file, and destruction records the version that ends that copying for later starts.
 * The handler must therefore outlive the settings object. Getters that have a sensible default
 * swallow read errors, while setters let theirs reach the caller.
 */
#include "TavoDef.h"

#include "Errors.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Scrambler.h"
#include "VersionInfo.h"

#include <QtGlobal>

namespace {

const QString kStandard = QStringLiteral("Standard");
const QString kSettings = QStringLiteral("Settings");
const QString kInstalled = QStringLiteral("Installed");
const QString kSendMethod = QStringLiteral("WebServiceSendMethod");
const QString kFetchMethod = QStringLiteral("WebServiceFetchMethod");

// The first version whose programs keep the user's transfer methods; an installation that
// has recorded no version from it on takes the installer's choice once.
const QString kMethodsKeptSince = QStringLiteral("6.33");

// "-1" and "-2" in a method key mean "not chosen here".
bool isUnchosenMethod(int value) { return value == -1 || value == -2; }

// The pointer cursor, whatever busy cursors callers have left set.
void setNormalCursor()
{
    // Busy cursors can be nested, so the whole stack is dropped; removing only the topmost would
    // leave an outer one showing.
    Host::RestoreAllOverrideCursors();
}

const QStringList &notes636()
{
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid. The closing empty line is part of the text and is shown too.
    static const QStringList lines{
        QStringLiteral("*   Ulmoran kan nu hämta data från en specifik produktionsplats om"),
        QStringLiteral("    managementsystemet har stöd för att hantera flera produktionsplatser."),
        QStringLiteral("    Denna funktion kan aktiveras i Ulmoran under Inställningar - "),
        QStringLiteral("    Kommunikation - Utökad funktionalitet."),
        QString(),
    };
    return lines;
}

const QStringList &notes635()
{
    static const QStringList lines{
        QStringLiteral("*   DeLaval:"),
        QString(),
        QStringLiteral("    Denna version kräver ALPRO-/DDM-/DelPro Link SE 1.90 eller högre om man"),
        QStringLiteral("    använder Ulmoran. Programmet hämtas på kundportalen under Nedladdning."),
        QStringLiteral("    Välj TAVO-hämta program och sedan Ulmoran."),
        QString(),
        QStringLiteral("*   GEA DairyPlan:"),
        QString(),
        QStringLiteral("    Gårdar med överföringsproblem mellan DairyPlan och Ulmoran måste ha en"),
        QStringLiteral("    ny Ulmora22-fil installerad för att kommunikationen ska fungera. Vid problem"),
        QStringLiteral("    kontakta kundsupporten, som installerar tillägget åt er."),
        QString(),
        QStringLiteral("*   Lely T4C:"),
        QString(),
        QStringLiteral("    Nya sökvägar behöver anges i Ulmoran för gårdar som kör LDEX. Gå in"),
        QStringLiteral("    under Inställningar/Kommunikation och välj Lely T4C. Tryck sedan på"),
        QStringLiteral("    knappen [Standardinst.] så uppdateras dessa."),
        QString(),
    };
    return lines;
}

} // namespace

TTavoGlobals::TTavoGlobals(quint8 program, TZelTaVoMsgHandler *handler, const QString &productVersion)
    : m_program(program),
      m_handler(handler),
      m_productVersion(productVersion.isEmpty() ? QString::fromUtf8(VersionInfo::ProductVersion)
                                                : productVersion)
{
    // Both checks come before any ini access, because the version test below already goes through
    // the handler.
    if (program < apFerbo || program > MaxAppId)
        throw TavoError(QStringLiteral("Okänt program (%1) för programinställningarna.").arg(program));
    if (!m_handler) throw TavoError(QStringLiteral("Programmets meddelandehanterare saknas."));

    // A missing or unreadable version reads as empty text, which sorts below "6.33", so a fresh
    // installation takes this branch as well. With "6.35" recorded the branch is skipped and the
    // user's choice stays. The version is not recorded here but in the destructor: if the program
    // dies before that, the next start copies the methods again.
    if (GetInstalledVersion() < kMethodsKeptSince) {
        SetWebServiceSendMethod(GetDefaultSendMethod());
        SetWebServiceFetchMethod(GetDefaultFetchMethod());
    }
}

TTavoGlobals::~TTavoGlobals()
{
    // A destructor must not let an exception out, as that would terminate the process; a failed
    // write therefore ends as a log line.
    try {
        SetInstalledVersion(m_productVersion);
    } catch (const TavoError &error) {
        qWarning("%s", error.what());
    }
}

QString TTavoGlobals::GetDataFolder() const { return m_handler->GetDataFolder(); }
QString TTavoGlobals::GetInstIniFileName() const { return m_handler->InstIniFileName; }
QString TTavoGlobals::GetCommonIniFileName() const { return m_handler->CommonIniFileName; }

QString TTavoGlobals::GetFerboDataFolder() const { return GetDataFolder() + QStringLiteral("/ferbo"); }

QString TTavoGlobals::GetProgramIniFileName() const
{
    return GetDataFolder() + u'/' + ProgramIniName(m_program);
}

QString TTavoGlobals::ProgramIniName(quint8 program)
{
    // Flinta and Ferbo share ferbo.ini; Ulmora reads its settings of the barn journal there.
    return program == apDravell ? QStringLiteral("dravell.ini") : QStringLiteral("ferbo.ini");
}

bool TTavoGlobals::GetBackupServiceEnabled() const { return m_handler->GetBackupServiceEnabled(); }
void TTavoGlobals::SetBackupServiceEnabled(bool enabled) { m_handler->SetBackupServiceEnabled(enabled); }

QString TTavoGlobals::GetWebVorkURL() const
{
    try {
        return m_handler->ReadInstIni(kStandard, QStringLiteral("WebVorkURL"), DefaultWebVorkURL);
    } catch (const TavoError &) {
        return DefaultWebVorkURL;
    }
}

QString TTavoGlobals::GetSupportEmail() const
{
    try {
        return m_handler->ReadInstIni(kStandard, QStringLiteral("SupportEmail"), DefaultSupportEmail);
    } catch (const TavoError &) {
        return DefaultSupportEmail;
    }
}

QString TTavoGlobals::GetWebServiceURL() const
{
    try {
        return m_handler->ReadInstIni(kStandard, QStringLiteral("WebServiceURL"), DefaultWebServiceURL);
    } catch (const TavoError &) {
        return DefaultWebServiceURL;
    }
}

QString TTavoGlobals::WebServiceFetchFuncKey(quint8 program)
{
    switch (program) {
    case apDravell: return QStringLiteral("WebServiceFetchFuncDravell");
    case apFerbo: return QStringLiteral("WebServiceSendFuncVesk");
    case apUlmorat: return QStringLiteral("WebServiceFetchFuncUlmorat");
    default: return QString();
    }
}

int TTavoGlobals::DefaultWebServiceFetchFunc(quint8 program)
{
    // The cases must match those of WebServiceFetchFuncKey: a program given a key there but no
    // number here would fall back to 0 when its entry is missing.
    switch (program) {
    case apDravell: return 17;
    case apFerbo: return 730;
    case apUlmorat: return 117;
    default: return 0;
    }
}

QString TTavoGlobals::GetScramblerKey() const
{
    // A missing entry and an empty one both arrive as empty text, so the one test below covers
    // both. There is no catch here, unlike in the address getters, so a read error reaches the
    // caller.
    const QString key = m_handler->ReadInstIni(kStandard, QStringLiteral("ScramblerKey"), QString());
    return key.isEmpty() ? QString::fromLatin1(ScramblerDefaultKey) : key;
}

int TTavoGlobals::GetWebServiceFetchFunc() const
{
    const QString key = WebServiceFetchFuncKey(m_program);
    const int defaultValue = DefaultWebServiceFetchFunc(m_program);
    // Flinta leaves here with 0, without the file being read.
    if (key.isEmpty()) return defaultValue;
    return readInstInteger(key, defaultValue);
}

int TTavoGlobals::readInstInteger(const QString &key, int defaultValue) const
{
    try {
        return IniFile(m_handler->InstIniFileName).ReadInteger(kStandard, key, defaultValue);
    } catch (const TavoError &) {
        return defaultValue;
    }
}

int TTavoGlobals::defaultMethod(const QString &key) const
{
    const int value = readInstInteger(key, tmDotNet);
    // There is no further level to ask, so a marker found in the installation file itself becomes
    // 1. The constructor thus never writes -1 or -2 into the shared file.
    return isUnchosenMethod(value) ? int(tmDotNet) : value;
}

int TTavoGlobals::GetDefaultSendMethod() const { return defaultMethod(kSendMethod); }
int TTavoGlobals::GetDefaultFetchMethod() const { return defaultMethod(kFetchMethod); }

quint8 TTavoGlobals::readMethod(const QString &key) const
{
    // Set before the try because it is the result when the read throws.
    int value = tmDotNet;
    try {
        value = IniFile(m_handler->CommonIniFileName).ReadInteger(kSettings, key, tmDotNet);
        // Resolved before the byte is cut off below, since -1 would otherwise come out as 255.
        // With -1 in tavo.ini and 0 in tavoinst.ini the result is 0.
        if (isUnchosenMethod(value)) value = defaultMethod(key);
    } catch (const TavoError &) {
        // The value read so far stands.
    }
    // Larger numbers wrap instead of being rejected: 257 gives 1.
    return quint8(value & 0xFF);
}

quint8 TTavoGlobals::GetWebServiceSendMethod() const { return readMethod(kSendMethod); }
quint8 TTavoGlobals::GetWebServiceFetchMethod() const { return readMethod(kFetchMethod); }

void TTavoGlobals::SetWebServiceSendMethod(int method)
{
    // The number is stored as given, without a range check. Writing -1 or -2 makes later reads
    // follow the installation's choice again.
    IniFile(m_handler->CommonIniFileName).WriteInteger(kSettings, kSendMethod, method);
}

void TTavoGlobals::SetWebServiceFetchMethod(int method)
{
    IniFile(m_handler->CommonIniFileName).WriteInteger(kSettings, kFetchMethod, method);
}

QString TTavoGlobals::GetInstalledVersion() const
{
    try {
        return m_handler->ReadCommonIni(kInstalled, QStringLiteral("ProductVersion"), QString());
    } catch (const TavoError &) {
        return QString();
    }
}

void TTavoGlobals::SetInstalledVersion(const QString &version)
{
    m_handler->WriteCommonIni(kInstalled, QStringLiteral("ProductVersion"), version);
}

QString TTavoGlobals::GetStartInfoVersion() const
{
    return m_handler->ReadCommonIni(kSettings, QStringLiteral("ShowStartInfoDlg"), QString());
}

void TTavoGlobals::SetStartInfoVersion(const QString &version)
{
    m_handler->WriteCommonIni(kSettings, QStringLiteral("ShowStartInfoDlg"), version);
}

QStringList TTavoGlobals::ReleaseNotes(const QString &productVersion)
{
    if (productVersion == QLatin1String("6.35")) return notes635();
    if (productVersion == QLatin1String("6.36")) return notes636();
    return {};
}

QStringList TTavoGlobals::NewsLines(const QString &productVersion, const QStringList &notes)
{
    QStringList lines{QStringLiteral("Nyheter i version ") + productVersion + QStringLiteral(" av Dravellen på PC"),
                      QString()};
    lines += notes;
    return lines;
}

void TTavoGlobals::ShowStartInfo()
{
    // Done first, so the normal cursor returns even when the version has no notes.
    setNormalCursor();
    const QStringList notes = ReleaseNotes(m_productVersion);
    if (notes.isEmpty()) return;
    ShowNewsDialog(m_productVersion, notes);
}

bool TTavoGlobals::ShowNewsDialog(const QString &productVersion, const QStringList &notes)
{
    // The comparison is strict: a recorded "6.35" lets "6.36" through, while a recorded "6.36"
    // stops both "6.36" and "6.35". Nothing recorded yet sorts below every version, so the notes
    // are shown.
    if (notes.isEmpty() || !(GetStartInfoVersion() < productVersion)) return false;
    if (!ShowTextList) return false;
    ShowTextList(QStringLiteral("Information"), NewsLines(productVersion, notes));
    // Recorded only after the window call has returned, so notes whose display threw are offered
    // again at the next start.
    SetStartInfoVersion(productVersion);
    return true;
}

namespace {
TTavoGlobals::ShowTextListFn &defaultShowTextList()
{
    // A function-local static exists from its first use, so binding works regardless of the order
    // in which source files initialise their globals.
    static TTavoGlobals::ShowTextListFn show;
    return show;
}
} // namespace

const TTavoGlobals::ShowTextListFn &TTavoGlobals::DefaultShowTextList()
{
    return defaultShowTextList();
}

void TTavoGlobals::SetDefaultShowTextList(ShowTextListFn show)
{
    // Settings objects copy the binding when they are constructed, so this affects only those
    // created afterwards; the window must be bound before the program's settings object is made.
    defaultShowTextList() = std::move(show);
}
