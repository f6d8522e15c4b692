/*
 * Keeps the current herd and the user's settings in memory and carries them to and from the ini
 * file and the herd register. The constructor fills the fixed lists and reads the settings, with
 * no herd chosen. A herd is then set either from plain values, which touches no database, or from
 * its register row, which also opens the herd's own database. Most later calls work on the two
 * herd numbers held here, so these must be right before a reload, a save or a login is asked for.
 * Register writes run in transactions, and database errors there pass to the caller, while the ini
 * routines report failure by their result.
 */
#include "Globals.h"

#include "DataSetRoutines.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "GlobalsSql.h"
#include "IniFile.h"
#include "SqlConnectionRoutines.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TavoDef.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStatusBar>

namespace Dravell {

using namespace GlobalsSql;

namespace {

const QString kPaths = QStringLiteral("Sökvägar");
const QString kWebService = QStringLiteral("WebService");

// The sort orders of the animal table and their captions, in list order.
const QStringList kSortKeys{
    QStringLiteral("KO"), QStringLiteral("PLATS"), QStringLiteral("PLATS~"), QStringLiteral("DJGRP"),
    QStringLiteral("GRUPP"), QStringLiteral("AALDER"), QStringLiteral("FOEDDATUM"), QStringLiteral("LAKT.NR"),
    QStringLiteral("KALVNING"), QStringLiteral("INS/BET"), QStringLiteral("BRUNST"), QStringLiteral("SIN"),
    QStringLiteral("NR"), QStringLiteral("NAMN")};
// Paired with kSortKeys by position, 14 entries in each, so both lists must change together.
// "Platsnr" stands for both PLATS and PLATS~; a caption alone therefore does not identify its key.
const QStringList kSortCaptions{
    QStringLiteral("Löpnr"), QStringLiteral("Platsnr"), QStringLiteral("Platsnr"), QStringLiteral("Gruppnr"),
    QStringLiteral("Foderstatsnr"), QStringLiteral("Ålder"), QStringLiteral("Födelse"),
    QStringLiteral("Kalvningsnr"), QStringLiteral("Senaste kalvning"), QStringLiteral("Senaste ins/bet"),
    QStringLiteral("Senaste brunst"), QStringLiteral("Sinläggning"), QStringLiteral("Nr"), QStringLiteral("Namn")};

// Gives 54 names: 14 fixed ones and four for each number from 1 to 10, such as VFDATE1, VFBOOL1,
// VFFLOAT1 and VALFRIDV1.
QStringList batchFields()
{
    QStringList fields{QStringLiteral("PTSNR"),   QStringLiteral("IDDJGRP"),   QStringLiteral("KDANVSTR"),
                       QStringLiteral("VILEVVIKT"), QStringLiteral("KDHULL"),  QStringLiteral("DAKALV"),
                       QStringLiteral("DABRUNST"), QStringLiteral("DAINSBET"), QStringLiteral("DRSTATSTR"),
                       QStringLiteral("DASIN"),    QStringLiteral("KDUTSLAG"), QStringLiteral("DAUTG"),
                       QStringLiteral("DAINK"),    QStringLiteral("KDAMKO")};
    for (int n = 1; n <= 10; ++n) {
        const QString i = QString::number(n);
        fields << QStringLiteral("VFDATE") + i << QStringLiteral("VFBOOL") + i << QStringLiteral("VFFLOAT") + i
               << QStringLiteral("VALFRIDV") + i;
    }
    return fields;
}

// The herd-register row of a herd of this program, with the member's name.
const QString kHerdRowSelect = QStringLiteral(
    "SELECT b.IDFORNR, b.IDBESNR, b.BEBESNAMN, b.DAANDRING, b.DAHAMTNING, b.KDIMPORT, m.NAMN AS Namn, b.DAPROV "
    "FROM yr_besreg b LEFT JOIN yr_medreg m ON m.IDFORNR = b.IDFORNR AND m.IDBESNR = b.IDBESNR "
    "WHERE b.KDAPPL1 = 1 AND b.IDFORNR = ? AND b.IDBESNR = ?");

} // namespace

// ---- Small routines ----------------------------------------------------------------------

QString RemoveBlanks(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

bool ParseHerdString(const QString &text, int &association, int &herd)
{
    const qsizetype hyphen = text.indexOf(QLatin1Char('-'));
    // The association has one or two digits, so the hyphen can only stand at index 1 or 2. A
    // missing hyphen gives -1 and is refused here as well.
    if (hyphen != 1 && hyphen != 2)
        return false;
    // After padding, the association is at positions 0 and 1, the hyphen at 2 and the herd from 3:
    // "7-123456" becomes "07-123456" and gives 7 and 123456.
    const QString key = ExpandForBesText(text).left(9);
    bool okAssociation = false;
    bool okHerd = false;
    const int a = key.mid(0, 2).toInt(&okAssociation);
    const int h = key.mid(3, 6).toInt(&okHerd);
    // A part that is not numeric, as in "ab-123456", raises instead of returning false, and
    // OpenHerdFromString lets the exception through to its caller.
    if (!okAssociation || !okHerd)
        throw ConvertError(QStringLiteral("'%1' är inte ett giltigt besättningsnummer").arg(text));
    if (key.size() < 3 || key.at(2) != QLatin1Char('-') || a == 0 || h <= 0)
        return false;
    // The output arguments are written only on success, so a refused text leaves the caller's
    // values alone.
    association = a;
    herd = h;
    return true;
}

QString FindBrowserPath()
{
    try {
        const QString program = ReadAppPath(QStringLiteral("IEXPLORE.EXE"));
        if (program.isEmpty())
            return {};
        return QDir::toNativeSeparators(QFileInfo(program).absolutePath());
    } catch (...) {
        // Any failure of the lookup counts as no browser, because the result is only a default for
        // a setting.
        return {};
    }
}

QString GetExeFileDescription()
{
    return GetFileVersionValue(QStringLiteral("FileDescription"));
}

// ---- TGlobals ------------------------------------------------------------------------------

TGlobals::TGlobals(TDbGlobals &dbGlobals, TTavoGlobals &tavoGlobals)
    : m_db(dbGlobals), m_tavo(tavoGlobals), m_settings(tavoGlobals.GetProgramIniFileName())
{
    // The lists are filled before the ini file is read. ReadSettings needs m_tavo for the file
    // name and the default addresses, so the member initialisers must have run first.
    Keys = kSortKeys;
    Captions = kSortCaptions;
    Fields = batchFields();
    MonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                  QStringLiteral("Maj"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                  QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // Remembered once, because CheckPath changes the current folder of the whole process;
    // RestoreWorkDir returns here.
    WorkDir = QDir::currentPath();
    ReadSettings(true);
}

TGlobals::~TGlobals() = default;

QSqlDatabase TGlobals::common() const
{
    return m_db.CommonConnection();
}

QSqlDatabase TGlobals::herdDb() const
{
    return m_db.HerdConnection();
}

// ---- Settings ------------------------------------------------------------------------------

bool TGlobals::ReadSettings(bool resetHerd)
{
    // Only the two numbers are cleared, which is enough for ReloadHerd and SaveHerd to refuse work
    // until a herd is set. Names and dates keep their old values.
    if (resetHerd) {
        ForNr = 0;
        BesNr = 0;
    }
    bool ok = true;
    try {
        IniFile ini(GetIniFileName());
        const int kommProg = ini.ReadInteger(kPaths, QStringLiteral("KommProg"), -1);
        // The default -1 stands for a missing KommProg key. Files without that key hold the newer
        // settings read in this branch.
        if (kommProg < 0) {
            KommBrowser = quint8(ini.ReadInteger(kPaths, QStringLiteral("KommBrowser"), 0));
            KommProgPath = ini.ReadString(kPaths, QStringLiteral("KommProgPath"), FindBrowserPath());
            WebVorkUrl = ini.ReadString(kPaths, QStringLiteral("WebVorkURL"), m_tavo.GetWebVorkURL());
            // The replaced address is written back at once, so the comparison no longer matches at
            // the next read.
            if (WebVorkUrl.toLower() == FormerWebVorkURL.toLower()) {
                WebVorkUrl = m_tavo.GetWebVorkURL();
                ini.WriteString(kPaths, QStringLiteral("WebVorkURL"), WebVorkUrl);
            }
        } else {
            if (kommProg < 3) {
                ShowMessageBox(QStringLiteral("Reflection kan inte längre användas som kommunikationsprogram.\n"
                                              "Inställningen ändras till Internet Explorer!"),
                               mtInformation, mbOK);
                KommBrowser = 0;
                KommProgPath = FindBrowserPath();
                WebVorkUrl = m_tavo.GetWebVorkURL();
            }
            // With the key gone, the next read takes the first branch and the message above is not
            // shown again.
            ini.DeleteKey(kPaths, QStringLiteral("KommProg"));
        }
        // Reading also tidies the file: these keys, and the section erased at the end, are removed
        // on every read, so the ini file must be writable even for a plain read.
        ini.DeleteKey(QStringLiteral("Aktuell"), QStringLiteral("Ändra"));
        ini.DeleteKey(QStringLiteral("Aktuell"), QStringLiteral("Låst"));
        for (const char *key : {"YnkDataPath", "KommDataPath", "KommURL", "KommBrow"})
            ini.DeleteKey(kPaths, QString::fromLatin1(key));

        WebServiceUrl = ini.ReadString(kWebService, QStringLiteral("URL"), m_tavo.GetWebServiceURL());
        if (WebServiceUrl.toLower() == FormerWebServiceURL.toLower()) {
            WebServiceUrl = m_tavo.GetWebServiceURL();
            ini.WriteString(kWebService, QStringLiteral("URL"), WebServiceUrl);
        }
        WebServiceFunction = ini.ReadInteger(kWebService, QStringLiteral("Function"), m_tavo.GetWebServiceFetchFunc());
        SetApplicationHints(ini.ReadBool(QStringLiteral("Övrigt"), QStringLiteral("Hints"), true));

        ScaleFlags.FeedRation = ini.ReadBool(QStringLiteral("Scaler"), QStringLiteral("Foderstatsberäkning"), false);
        ScaleFlags.MeanLactation = ini.ReadBool(QStringLiteral("Scaler"), QStringLiteral("Medellaktationskurva"), false);
        ScaleFlags.Percent = ini.ReadInteger(QStringLiteral("Scaler"), QStringLiteral("Percent"), 20);
        OnTopFlags.NotesOnTop = ini.ReadBool(QStringLiteral("StayOnTop"), QStringLiteral("Anteckningar"), true);
        OnTopFlags.AnimalDataOnTop = ini.ReadBool(QStringLiteral("StayOnTop"), QStringLiteral("Djuruppgifter"), true);
        OnTopFlags.ShowNotes = ini.ReadBool(QStringLiteral("Anteckningar"), QStringLiteral("Show"), false);
        ini.EraseSection(QStringLiteral("Säkerhetskopia"));
    } catch (const std::exception &) {
        // Settings read before the failure keep their new values and the rest stay as they were;
        // the object remains usable with that mixture.
        ok = false;
    }
    // Stands outside the try block so that it also holds after a failed read. A stored -1 has
    // become 255 through the quint8 cast and ends as 0 here.
    if (KommBrowser > 1)
        KommBrowser = 0;
    return ok;
}

bool TGlobals::WriteSettings()
{
    // Stores the herd numbers, the communication settings and the web service. The scale, on-top
    // and hint settings that ReadSettings takes from the same file are not written here.
    try {
        IniFile ini(GetIniFileName());
        ini.WriteInteger(QStringLiteral("Aktuell"), QStringLiteral("Förening"), ForNr);
        ini.WriteInteger(QStringLiteral("Aktuell"), QStringLiteral("Besättning"), BesNr);
        ini.WriteInteger(kPaths, QStringLiteral("KommBrowser"), KommBrowser);
        ini.WriteString(kPaths, QStringLiteral("KommProgPath"), KommProgPath);
        ini.WriteString(kPaths, QStringLiteral("WebVorkURL"), WebVorkUrl);
        ini.WriteString(kWebService, QStringLiteral("URL"), WebServiceUrl);
        ini.WriteInteger(kWebService, QStringLiteral("Function"), WebServiceFunction);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString TGlobals::GetIniFileName() const
{
    return m_tavo.GetProgramIniFileName();
}

QString TGlobals::GetDataPath() const
{
    return TDbGlobals::GetDataFolder();
}

QString TGlobals::GetCommDataPath() const
{
    return TDbGlobals::GetCommDataFolder();
}

bool TGlobals::CheckPath(const QString &folder)
{
    // A successful check has a lasting effect: the folder becomes the current one and stays so
    // until RestoreWorkDir or another change.
    if (QDir::setCurrent(folder))
        return true;
    ShowMessageBox(QStringLiteral("Felaktig sökväg: ") + folder, mtError, mbOK);
    return false;
}

bool TGlobals::RestoreWorkDir()
{
    // Failure raises, so a return from this method means that the folder was changed; false is
    // never returned.
    if (!QDir::setCurrent(WorkDir))
        throw TavoError(QStringLiteral("Kan inte byta till mappen ") + WorkDir);
    return true;
}

// ---- Current herd ----------------------------------------------------------------------------

bool TGlobals::SetHerd(int association, int herd, const QString &memberName, const QString &herdName,
                       const QDate &changeDate, const QDate &fetchDate, bool importFlag)
{
    // Plain assignment without any check, hence the constant true. DaProv and KoPlatser are not
    // touched and still describe the former herd until ReloadHerd has run.
    ForNr = association;
    BesNr = herd;
    MedNamn = memberName.left(28);
    BesNamn = herdName.left(28);
    DaAndring = changeDate;
    DaHamtning = fetchDate;
    KdImport = importFlag;
    return true;
}

bool TGlobals::OpenHerd(int association, int herd, bool showErrors)
{
    auto row = Select(common(), kHerdRowSelect, {association, herd});
    // An unknown herd leaves the current herd and its open database as they were.
    if (!row.next())
        return false;
    // The positions follow the column order of kHerdRowSelect; a column inserted there shifts
    // every index here and in ReloadHerd.
    ForNr = row.value(0).toInt();
    BesNr = row.value(1).toInt();
    BesNamn = row.value(2).toString().left(28);
    DaAndring = DateOf(row.value(3));
    DaHamtning = DateOf(row.value(4));
    KdImport = row.value(5).toBool();
    // The member's name comes through a left join, so a herd without a member row is still found
    // and has a null name.
    MedNamn = row.value(6).isNull() ? QString() : row.value(6).toString().left(28);
    row.finish();
    // The database name is made from BesNr, so the fields must be set before this call. When the
    // database cannot be opened the result is false, but the fields already describe the new herd.
    return m_db.OpenHerdDb(GetHerdDatabaseName(), showErrors);
}

bool TGlobals::OpenHerdFromString(const QString &text, const QString &memberName, const QString &herdName,
                                  const QDate &changeDate, const QDate &fetchDate, bool importFlag)
{
    int association = 0;
    int herd = 0;
    if (!ParseHerdString(text, association, herd))
        return false;
    return SetHerd(association, herd, memberName, herdName, changeDate, fetchDate, importFlag);
}

bool TGlobals::ReloadHerd()
{
    // Tests only the herd number; an association of 0 passes and simply finds no register row
    // unless one is stored under it.
    if (BesNr <= 0)
        return false;
    bool found = false;
    {
        // The block limits the query object's life, so this query is finished before the herd
        // database is read.
        auto row = Select(common(), kHerdRowSelect, {ForNr, BesNr});
        if (row.next()) {
            BesNamn = row.value(2).toString().left(28);
            DaAndring = DateOf(row.value(3));
            DaHamtning = DateOf(row.value(4));
            KdImport = row.value(5).toBool();
            DaProv = DateOf(row.value(7));
            found = true;
        }
    }
    {
        // KoPlatser keeps its former value when dv_besupp has no row.
        auto places = Select(herdDb(), QStringLiteral("SELECT koplatser FROM dv_besupp"));
        if (places.next())
            KoPlatser = places.value(0).toInt();
    }
    LoadHerdFlags();
    // Tells only whether the register row was found; the places and the herd flags are read in
    // either case.
    return found;
}

bool TGlobals::SaveHerd()
{
    // The update is keyed on both numbers, so both must be set.
    if (ForNr <= 0 || BesNr <= 0)
        return false;
    QString sql = QStringLiteral("UPDATE yr_besreg SET BEBESNAMN = ?, KDIMPORT = ?");
    QVariantList values{BesNamn, Flag(KdImport)};
    // A null date is left out of the statement, so that a date already stored is kept instead of
    // being erased.
    if (DaAndring.isValid()) {
        sql += QStringLiteral(", DAANDRING = ?");
        values << DaAndring;
    }
    if (DaHamtning.isValid()) {
        sql += QStringLiteral(", DAHAMTNING = ?");
        values << DaHamtning;
    }
    sql += QStringLiteral(" WHERE KDAPPL1 = 1 AND IDFORNR = ? AND IDBESNR = ?");
    // The values must follow the order of the question marks. With only DaAndring valid there are
    // five: name, flag, change date, association and herd.
    values << ForNr << BesNr;
    int changed = 0;
    RunInSqlTransaction(common(), [&] { changed = Exec(common(), sql, values); });
    // False here means that no register row matched; a database error raises instead.
    return changed > 0;
}

void TGlobals::LogFetch(int association, int herd, const QDate &fetchDate, bool importFlag, const QDate &testDate)
{
    if (association <= 0 || herd <= 0)
        return;
    RunInSqlTransaction(common(), [&] {
        Exec(common(),
             QStringLiteral("UPDATE yr_besreg SET DAHAMTNING = ?, KDIMPORT = ?, DAPROV = ? "
                            "WHERE KDAPPL1 = 1 AND IDBESNR = ?"),
             {Bound(fetchDate), Flag(importFlag), Bound(testDate), herd});
    });
    // Runs only after the transaction has gone through, so an error leaves the fields alone. They
    // change only when the logged herd is the current one; a fetch for another herd must not alter
    // what is shown.
    if (association == ForNr && herd == BesNr) {
        DaHamtning = QDate::currentDate();
        KdImport = importFlag;
        DaProv = testDate;
    }
}

int TGlobals::FindHerdAssociation(int herd)
{
    auto row = Select(common(), QStringLiteral("SELECT idfornr FROM yr_besreg WHERE KDAPPL1 = 1 AND IDBESNR = ?"),
                           {herd});
    // 0 stands for "not found", which works because ParseHerdString refuses association 0.
    return row.next() ? row.value(0).toInt() : 0;
}

int TGlobals::CountHerds()
{
    int count = 0;
    SelectInteger(common(), QStringLiteral("SELECT COUNT(*) AS reccount FROM yr_besreg WHERE KDAPPL1 = 1"), count);
    return count;
}

bool TGlobals::HerdExists(int association, int herd)
{
    auto row = Select(common(),
                           QStringLiteral("SELECT idbesnr FROM yr_besreg WHERE KDAPPL1 = 1 AND IDFORNR = ? AND IDBESNR = ?"),
                           {association, herd});
    return row.next();
}

bool TGlobals::HerdHasAnimals()
{
    // The connection is tested first, since the count below runs on it. False therefore also
    // covers "no herd open", not just an empty animal table.
    if (!m_db.HerdDbConnected() || GetForBesKey() <= 0)
        return false;
    int count = 0;
    SelectInteger(herdDb(), QStringLiteral("SELECT COUNT(*) FROM dv_indakt"), count);
    return count > 0;
}

int TGlobals::GetForBesKey() const
{
    return HerdKey(ForNr, BesNr);
}

QString TGlobals::GetHerdDisplayId() const
{
    // Built from the herd number alone; the association has no part in it.
    return FormatHerdId(QStringLiteral("SE"), QString::number(BesNr));
}

QString TGlobals::GetHerdDatabaseName() const
{
    // The association has no part in this name either, so a change of BesNr is what leads OpenHerd
    // to another database.
    return HerdDbName(BesNr);
}

// ---- Version block ------------------------------------------------------------------------------

QString TGlobals::GetProductName() { return GetFileVersionValue(QStringLiteral("ProductName")); }
// The same text as the free GetExeFileDescription, which can be called without a TGlobals.
QString TGlobals::GetFileDescription() const { return GetExeFileDescription(); }
QString TGlobals::GetProductVersion() const { return GetFileVersionValue(QStringLiteral("ProductVersion")); }
QString TGlobals::GetFileVersion() const { return GetFileVersionValue(QStringLiteral("FileVersion")); }
QString TGlobals::GetLegalCopyright() const { return GetFileVersionValue(QStringLiteral("LegalCopyright")); }
QString TGlobals::GetCompanyName() const { return GetFileVersionValue(QStringLiteral("CompanyName")); }
QString TGlobals::GetDatabaseVersion() const { return GetFileVersionValue(QStringLiteral("DatabaseVersion")); }

// ---- Web-service login -----------------------------------------------------------------------------

void TGlobals::LoadServiceLogin()
{
    const THerdServiceLogin login = LoadHerdServiceLogin(common(), ForNr, BesNr, m_tavo.GetScramblerKey());
    // ServiceUser and ServicePassword are references to the inherited serviceUser and
    // servicePassword, so the communication settings see the new login at once.
    ServiceUser = login.user;
    ServicePassword = login.password;
}

void TGlobals::SaveServiceLogin()
{
    // The login is stored under the herd that is current now. After a change of herd,
    // LoadServiceLogin has to run first, or the former herd's login would be saved for the new
    // one. Both directions must use the same scrambler key.
    SaveHerdServiceLogin(common(), ForNr, BesNr, ServiceUser, ServicePassword, m_tavo.GetScramblerKey());
}

// ---- Host::Services -----------------------------------------------------------------------------------

void TGlobals::setStatusText(const QString &firstLine)
{
    // StatusBar is a QPointer and turns null when the widget is destroyed, so no dangling pointer
    // is passed on while the program closes.
    ShowStatusText(StatusBar, firstLine);
}

} // namespace Dravell
