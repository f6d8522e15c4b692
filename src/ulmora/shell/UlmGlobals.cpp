/*
 * Keeps the state that Ulmora's windows share: it reads and writes the ini settings, makes a herd
 * current and answers what depends on that herd. The constructor reads the settings; SelectHerd
 * then sets association and herd number, opens the herd's database and reads the flags, in that
 * order, because each step uses the one before. From then on the flags decide which event types
 * and correction tabs are allowed. Herd register, scheme membership and service login are read on
 * the common connection, the journal and the technician numbers on the herd's own. Some methods
 * pass database errors on as exceptions, others turn them into false.
 */
#include "UlmGlobals.h"

#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "IniFile.h"
#include "KommInst.h"
#include "SqliteDb.h"
#include "StatusLine.h"
#include "SysHelpers.h"
#include "TavoDef.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>

namespace Ulmora {

// The position in this list is the bit number in AllowedCorrectionTabs, from 0 for "Födelse" to 14
// for "Individuella mjölkningar", so a change of order must be made in both. The positions are not
// the TEventKind values: "Seminering" is 7 here, ekInsemination is 6.
const QStringList CorrectionTabCaptions{
    QStringLiteral("Födelse"), QStringLiteral("Inköp"), QStringLiteral("Utgång"), QStringLiteral("Tillfälligt ute"),
    QStringLiteral("Åter från tillfälligt ute"), QStringLiteral("Tillfälligt inne"),
    QStringLiteral("Åter från tillfälligt inne"), QStringLiteral("Seminering"), QStringLiteral("Betäckning"),
    QStringLiteral("Dräktighetsundersökning"), QStringLiteral("Sinläggning"), QStringLiteral("Sjukdom"),
    QStringLiteral("Hullbedömning"), QStringLiteral("7-dygnsmedeltal"), QStringLiteral("Individuella mjölkningar")};

namespace {

const QString kOvriga = QStringLiteral("Ovriga");

bool sameAddress(const QString &stored, const QString &former)
{
    // An empty former address matches nothing; otherwise an empty stored address would be taken
    // for an outdated one and replaced.
    return !former.isEmpty() && stored.toLower() == former.toLower();
}

} // namespace

TGlobals::TGlobals(TDbGlobals &db, TTavoGlobals &tavo) : m_db(db), m_tavo(tavo)
{
    // Needs m_db and m_tavo already set, since the file names and the default addresses come from
    // the suite settings.
    ReadSettings();
    Reporter.clear();
}

TGlobals::~TGlobals() = default;

QSqlDatabase TGlobals::common() const { return m_db.CommonConnection(); }
QSqlDatabase TGlobals::herdDb() const { return m_db.HerdConnection(); }

// ---- Files ------------------------------------------------------------------------------

QString TGlobals::IniFileName() const { return m_tavo.GetDataFolder() + QStringLiteral("/ulmora.ini"); }
QString TGlobals::FerboIniFileName() const { return m_tavo.GetDataFolder() + QStringLiteral("/ferbo.ini"); }
QString TGlobals::DataPath() const { return TDbGlobals::GetDataFolder(); }
QString TGlobals::CommDataPath() const { return TDbGlobals::GetCommDataFolder(); }

QString TGlobals::FormerPortalAddress() const
{
    // Without the handler the result is empty, so ReadSettings finds no match and leaves the
    // stored address alone.
    return ZelTaVoMsgHandler ? ZelTaVoMsgHandler->ReadInstIni(QStringLiteral("Standard"),
                                                              QStringLiteral("FormerWebVorkURL"), QString())
                             : QString();
}

QString TGlobals::FormerServiceAddress() const
{
    return ZelTaVoMsgHandler ? ZelTaVoMsgHandler->ReadInstIni(QStringLiteral("Standard"),
                                                              QStringLiteral("FormerWebServiceURL"), QString())
                             : QString();
}

bool TGlobals::ReadSettings()
{
    bool ok = true;
    // An error part way leaves the settings not yet reached at their earlier values, on the first
    // read those of the class declaration.
    try {
        IniFile ini(IniFileName());
        const QString portalDefault = m_tavo.GetWebVorkURL();
        PortalAddress = ini.ReadString(SectionPaths, QStringLiteral("WebVorkURL"), portalDefault);
        if (sameAddress(PortalAddress, FormerPortalAddress())) {
            PortalAddress = portalDefault;
            ini.WriteString(SectionPaths, QStringLiteral("WebVorkURL"), PortalAddress);
        }
        const QString serviceDefault = m_tavo.GetWebServiceURL();
        ServiceAddress = ini.ReadString(SectionWebService, QStringLiteral("URL"), serviceDefault);
        if (sameAddress(ServiceAddress, FormerServiceAddress())) {
            ServiceAddress = serviceDefault;
            ini.WriteString(SectionWebService, QStringLiteral("URL"), ServiceAddress);
        }
        FunctionNumber = ini.ReadInteger(SectionWebService, QStringLiteral("Function"), m_tavo.GetWebServiceFetchFunc());
        // Keys of earlier versions that nothing reads any more.
        for (const char *key : {"ZelURL", "ZelDataPath", "ZelKommData"})
            ini.DeleteKey(SectionPaths, QString::fromLatin1(key));
        // The overlap dialog takes 0 to 99 days; any other value written into the file by
        // hand would move the next period into the future or empty its dates.
        auto overlapDays = [&ini](const char *key) {
            // Values outside the range become 1, the same as the default: -1 and 100 give 1, while
            // 0 and 99 are kept.
            const int days = ini.ReadInteger(SectionDays, QString::fromLatin1(key), 1);
            return days >= 0 && days <= 99 ? days : 1;
        };
        ImportOverlap = overlapDays("ImportOver");
        ExportOverlap = overlapDays("ExportOver");
    } catch (const std::exception &) {
        ok = false;
    }
    // A try of its own, so that the staff number is still read when ulmora.ini failed. A failure
    // of either file makes the result false.
    try {
        OwnStaffNumber = IniFile(FerboIniFileName()).ReadString(kOvriga, QStringLiteral("Tjmnr"), QStringLiteral("9999"));
    } catch (const std::exception &) {
        ok = false;
    }
    return ok;
}

bool TGlobals::WriteSettings()
{
    // Sections and keys must match those in ReadSettings. Herd is stored here but not taken over
    // there: a herd becomes current through SelectHerd. The staff number is left out, as it comes
    // from ferbo.ini.
    try {
        IniFile ini(IniFileName());
        ini.WriteInteger(SectionCurrent, QStringLiteral("Besättning"), Herd);
        ini.WriteString(SectionPaths, QStringLiteral("WebVorkURL"), PortalAddress);
        ini.WriteString(SectionWebService, QStringLiteral("URL"), ServiceAddress);
        ini.WriteInteger(SectionWebService, QStringLiteral("Function"), FunctionNumber);
        ini.WriteInteger(SectionDays, QStringLiteral("ImportOver"), ImportOverlap);
        ini.WriteInteger(SectionDays, QStringLiteral("ExportOver"), ExportOverlap);
        ini.DeleteKey(SectionPaths, QStringLiteral("PDAData"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

Host::ProgramSettings &TGlobals::settings()
{
    // Created on the first call and kept, so the returned reference holds as long as this object
    // lives.
    if (!m_settings)
        m_settings = std::make_unique<IniProgramSettings>(IniFileName());
    return *m_settings;
}

// ---- Current herd ---------------------------------------------------------------------------

bool TGlobals::SelectHerd(int herd, bool showMessages)
{
    QSqlQuery query(common());
    query.prepare(QStringLiteral("SELECT IDFORNR, IDBESNR FROM yr_besreg WHERE IDBESNR = ?"));
    query.addBindValue(herd);
    // A failing query throws, while a herd the register does not hold gives false before any
    // member has changed.
    if (!query.exec())
        throw DbError(query.lastError().text());
    if (!query.next())
        return false;
    // Both numbers are set before the database is opened: HerdDbName builds the name from Herd,
    // and ReadHerdFlags looks up the membership by both.
    Association = query.value(0).toInt();
    Herd = herd;
    // Ends the read on the common database before the herd's database is opened.
    query.finish();
    if (!m_db.OpenHerdDb(HerdDbName(), showMessages))
        return false;
    ReadHerdFlags();
    return true;
}

void TGlobals::ReadHerdFlags()
{
    // Cleared first, because the queries below set flags only when they find a row. A missing row
    // or a failing query thus leaves its three flags false, and nothing of the former herd
    // remains.
    KdMjolkPr = HKontr = KdKottPr = false;
    Kontroll = Semin = KottKon = false;
    {
        // The block ends this query, and with it the read on the herd database, before the member
        // register is asked.
        QSqlQuery journal(herdDb());
        if (journal.exec(QStringLiteral("SELECT KDMJOLKPR, HKONTR, KDKOTTPR FROM yr_besjourn LIMIT 1")) && journal.next()) {
            KdMjolkPr = journal.value(0).toBool();
            HKontr = journal.value(1).toBool();
            KdKottPr = journal.value(2).toBool();
        }
    }
    QSqlQuery member(common());
    member.prepare(QStringLiteral("SELECT KONTROLL, SEMIN, KOTTKON FROM yr_medreg WHERE IDFORNR = ? AND IDBESNR = ?"));
    member.addBindValue(Association);
    member.addBindValue(Herd);
    if (member.exec() && member.next()) {
        Kontroll = member.value(0).toBool();
        Semin = member.value(1).toBool();
        KottKon = member.value(2).toBool();
    }
}

QString TGlobals::HerdText() const
{
    // Herd 12345 gives "SE-012345".
    return Herd <= 0 ? QString() : QStringLiteral("SE-") + PadLeftZeros(QString::number(Herd), 6);
}

QString TGlobals::ProductionPlace() const
{
    // Association 7 and herd 12345 give "07012345", without a dash.
    return PadLeftZeros(QString::number(Association), 2) + PadLeftZeros(QString::number(Herd), 6);
}

// The leading colons reach the global function; inside the class the plain name would find this
// method, which takes no argument.
QString TGlobals::HerdDbName() const { return ::HerdDbName(Herd); }

QString TGlobals::HerdName() const
{
    return SqliteDb::selectValue(common(), QStringLiteral("SELECT BEBESNAMN FROM yr_besreg WHERE IDBESNR = ?"), {Herd})
        .toString();
}

int TGlobals::HerdCount() const
{
    // Counts by KDAPPL1, whereas the two checks below go by KDAPPL4, so the number need not equal
    // that of the registered herds.
    return SqliteDb::selectValue(common(), QStringLiteral("SELECT COUNT(*) FROM yr_besreg WHERE KDAPPL1 = 1")).toInt();
}

bool TGlobals::HerdRegistered(int herd) const
{
    try {
        return SqliteDb::selectValue(common(),
                                     QStringLiteral("SELECT COUNT(*) FROM yr_besreg WHERE KDAPPL4 = 1 AND IDBESNR = ?"),
                                     {herd})
                   .toInt()
               > 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool TGlobals::CurrentHerdRegistered() const
{
    // Without a current herd the answer is false and no query is run.
    if (Herd <= 0)
        return false;
    return SqliteDb::selectValue(common(),
                                 QStringLiteral("SELECT COUNT(*) FROM yr_besreg WHERE KDAPPL4 = 1 AND IDBESNR = ?"),
                                 {Herd})
               .toInt()
           > 0;
}

// ---- Version texts --------------------------------------------------------------------------

QString TGlobals::ProductName() { return GetFileVersionValue(QStringLiteral("ProductName")); }
QString TGlobals::FileDescription() const { return GetFileVersionValue(QStringLiteral("FileDescription")); }
QString TGlobals::ProductVersion() const { return GetFileVersionValue(QStringLiteral("ProductVersion")); }
QString TGlobals::FileVersion() const { return GetFileVersionValue(QStringLiteral("FileVersion")); }
QString TGlobals::DatabaseVersion() const { return GetFileVersionValue(QStringLiteral("DatabaseVersion")); }
QString TGlobals::CompanyName() const { return GetFileVersionValue(QStringLiteral("CompanyName")); }
QString TGlobals::LegalCopyright() const { return GetFileVersionValue(QStringLiteral("LegalCopyright")); }

// ---- Technicians and scheme rules --------------------------------------------------------------

void TGlobals::LoadTechnicianNumbers()
{
    TechnicianNumbers.clear();
    // The own number goes in first and before the query, so it heads the list and is there even
    // when the query throws. It is not compared with the table's numbers: if um_tjmnr holds it
    // too, it appears twice.
    TechnicianNumbers << OwnStaffNumber;
    QSqlQuery query(herdDb());
    // Qt wants this set before exec(); the rows are read once from first to last, so none need to
    // be kept for going back.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT IDTJMNR FROM um_tjmnr ORDER BY IDTJMNR")))
        throw DbError(query.lastError().text());
    while (query.next())
        TechnicianNumbers << query.value(0).toString();
}

bool TGlobals::EventTypeAllowed(int eventType) const
{
    // The first scheme that matches decides, and later ones are not looked at. A herd with both
    // Semin and HKontr is judged by Semin, so ekCalving is refused although HKontr alone would
    // allow it.
    if (Kontroll || KottKon)
        return true;
    if (Semin)
        return eventType != ekDisease && eventType != ekCalving && eventType != ekIndividualMilking;
    if (HKontr)
        return eventType != ekDisease && eventType != ekIndividualMilking;
    // Without any of these schemes the kinds below 5 pass: ekTempOut (4) is allowed,
    // ekInsemination (6) is not.
    return eventType < 5;
}

quint16 TGlobals::AllowedCorrectionTabs() const
{
    // Here the flags add up, unlike in EventTypeAllowed where the first match decides. KottKon
    // alone gives 0x3FF (tabs 0 to 9), HKontr alone 0xBFF (those and 11), and Kontroll alone
    // 0x7FFF, all fifteen tabs.
    quint16 tabs = 0x7F; // 0-6, the journal events
    if (Kontroll || KottKon || Semin || HKontr)
        tabs |= (1 << 7) | (1 << 8) | (1 << 9);
    if (Kontroll)
        tabs |= (1 << 10) | (1 << 12) | (1 << 13) | (1 << 14);
    if (Kontroll || HKontr)
        tabs |= 1 << 11;
    return tabs;
}

// ---- Web-service login ------------------------------------------------------------------------

void TGlobals::ReadWsLogin()
{
    // Cleared before loading, so that a failing load does not leave the login of the former herd
    // in memory.
    WsUserId.clear();
    WsPassword.clear();
    // The shared routine strips blanks and writes a stripped pair back, scrambled once.
    const THerdServiceLogin login = LoadHerdServiceLogin(common(), Association, Herd, m_tavo.GetScramblerKey());
    WsUserId = login.user;
    WsPassword = login.password;
}

void TGlobals::WriteWsLogin()
{
    // Stores the pair under the herd that is current now, so a changed login must be saved before
    // another herd is selected. The key has to be the one ReadWsLogin uses.
    SaveHerdServiceLogin(common(), Association, Herd, WsUserId, WsPassword, m_tavo.GetScramblerKey());
}

void TGlobals::setStatusText(const QString &firstLine) { ::ShowStatusText(StatusBar, firstLine); }

// ---- Routines of the unit -----------------------------------------------------------------------

QString FormatIdentity(const QString &country, const QString &herd, const QString &animal)
{
    return PadLeftZeros(country, 2) + QLatin1Char('-') + PadLeftZeros(herd, 6) + QLatin1Char('-')
           + PadLeftZeros(animal, 4);
}

QString TGlobals::NormalizeDashedNumber(const QString &text)
{
    const int dash = text.indexOf(QLatin1Char('-'));
    // Covers both a text without a dash (-1) and one that begins with it (0).
    if (dash < 1)
        return QString();
    // "5-7" gives "05-0007"; of "12-34567" only four characters after the dash are taken, giving
    // "12-3456".
    return PadLeftZeros(text.left(dash), 2) + QLatin1Char('-') + PadLeftZeros(text.mid(dash + 1, 4), 4);
}

int FirstPositive(int a, int b)
{
    // The first value wins when both are positive: 3 and 5 give 3, 0 and 5 give 5, -1 and -3 give
    // 0.
    if (a > 0)
        return a;
    return b > 0 ? b : 0;
}

QString RemoveBlanks(const QString &text)
{
    QString result = text;
    // Takes out blanks inside the text as well as at its ends, so "12 345 " gives "12345"; tabs
    // and other white space stay.
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace Ulmora
