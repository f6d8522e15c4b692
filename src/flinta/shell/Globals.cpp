/*
 * Keeps the current herd and the settings from the ini file, and works out names, numbers and
 * paths from them. The TGlobals constructor reads the ini file; SelectHerd later fills Association
 * and Herd from the herd register, and the herd's name, number, database name and folder are
 * derived from those texts at each call, not stored. Settings missing in the ini file fall back on
 * the suite's settings, the installation's browser path or fixed values. Beside this stand a table
 * cursor on the herd database and helpers without state of their own for status text, combo boxes
 * and dates.
 */
#include "Globals.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "IniFile.h"
#include "ProgramMessageBox.h"
#include "SqliteDb.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "VersionInfo.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QStatusBar>

#include <array>
#include <utility>

namespace Flinta {

namespace {

const QString kScaler = QStringLiteral("Scaler");
const QString kPaths = QStringLiteral("Sökvägar");
// The installation's read-only settings keep the application path of the browser under
// the registry key it has always been read from; "@" is that key's default value.
const QString kAppPathSection = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE");
const QString kAppPathKey = QStringLiteral("@");
// The customer portal's former address is a setting of the installation; with none set
// no stored address is rewritten.
const QString kStandard = QStringLiteral("Standard");
const QString kFormerWebVorkKey = QStringLiteral("FormerWebVorkURL");

// The codes are compared as texts, so "" and "0" are different entries. The size is written out,
// so a new row needs the count raised too.
const std::array<std::pair<const char *, const char *>, 13> kWeighingOccasions{{
    {"", ""},
    {"F", "Födelse"},
    {"200", "200-dagar"},
    {"365", "365-dagar"},
    {"550", "550-dagar"},
    {"0", "Övrigt"},
    {"1", "Betessläpp"},
    {"2", "Avvänjning"},
    {"3", "Installning"},
    {"4", "Ins/bet"},
    {"5", "Kalvning"},
    {"8", "Förmedling"},
    {"9", "Slut"},
}};

// Two-digit years 50-99 belong to the 1900s, 00-49 to the 2000s; "" when no number.
QString centuryOf(const QString &yy)
{
    bool ok = false;
    // The length is tested as well as the number: "5" and "1999" both convert, yet give "".
    const int year = yy.toInt(&ok);
    if (!ok || yy.size() != 2)
        return QString();
    return year >= 50 ? QStringLiteral("19") : QStringLiteral("20");
}

} // namespace

// ---- The message box -------------------------------------------------------------------------

int ShowMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext)
{
    // The frame's box: the kinds and button values are the same.
    return ::ShowMessageBox(text, ::TMsgDlgType(int(kind)), buttons, helpContext);
}

// ---- Small routines ------------------------------------------------------------------------

void ShowStatusText(QStatusBar *statusBar, const QString &text)
{
    if (!statusBar)
        return;
    // Only the text before the first line break is shown.
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    // The panel is found by its object name; a status bar without such a label shows the text as
    // an ordinary message.
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusInfoText")))
        panel->setText(line);
    else
        statusBar->showMessage(line);
    // Painting does not wait for the event loop, so the text is seen even when the caller goes on
    // with long work.
    statusBar->repaint();
}

int ComboItemOccurrence(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 1;
    const int selected = combo->currentIndex();
    const QString text = combo->itemText(selected);
    int occurrence = 1;
    // Counts upwards until the text differs: with A, B, B, B and the last entry selected, the
    // result is 3. Equal entries must stand together, since one beyond a different text is not
    // counted.
    for (int i = selected - 1; i >= 0 && combo->itemText(i) == text; --i)
        ++occurrence;
    return occurrence;
}

QString FindBrowserPath()
{
    try {
        const QString folder = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->GetProgramFolder() : QString();
        if (folder.isEmpty())
            return QString();
        const IniFile ini(folder + QStringLiteral("tavoreg.ini"));
        QString path = ini.ReadString(kAppPathSection, kAppPathKey, QString());
        // Paths here are case-sensitive: the program's name is removed whatever its case,
        // the folder keeps its own.
        for (const QString &name : {QStringLiteral("\\IEXPLORE.EXE"), QStringLiteral("/IEXPLORE.EXE")}) {
            // "C:\Web\iexplore.exe" becomes "C:\Web": the separator goes with the name. A path
            // without the name is returned as it stands.
            const qsizetype at = path.indexOf(name, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                path.remove(at, name.size());
                break;
            }
        }
        return path;
    } catch (...) {
        // The path serves ReadSettings as a default value, so an error here must not stop the
        // reading of the other settings.
        return QString();
    }
}

QString WeighingOccasionText(const QString &code)
{
    for (const auto &[key, text] : kWeighingOccasions) {
        if (code == QString::fromUtf8(key))
            return QString::fromUtf8(text);
    }
    // The empty code has a row with an empty text, so a caller cannot tell it from an unknown
    // code.
    return QString();
}

// ---- TGlobals --------------------------------------------------------------------------

TGlobals::TGlobals(TDbGlobals &db, TTavoGlobals &tavo)
    : m_db(db), m_tavo(tavo), m_settings(tavo.GetProgramIniFileName())
{
    // The result is not used: after a failed read the object still exists, with the member
    // defaults for the fields that were not reached.
    ReadSettings();
}

TGlobals::~TGlobals() = default;

bool TGlobals::ReadSettings()
{
    // These two are set outside the try block, so they hold even when the ini file cannot be read.
    ReportFileName = DataPath() + QStringLiteral("/RPFIL.RPT");
    ScalerChanged = false;
    try {
        IniFile ini(IniFileName());
        ScalerActive = ini.ReadBool(kScaler, QStringLiteral("Active"), false);
        ScalerPercent = ini.ReadInteger(kScaler, QStringLiteral("Percent"), 100);
        KommProg = ini.ReadInteger(kPaths, QStringLiteral("KommProg"), 0);
        // The default is worked out before the call, so FindBrowserPath runs at each read, even
        // when a path is stored.
        KommProgPath = ini.ReadString(kPaths, QStringLiteral("KommProgPath"), FindBrowserPath());
        WebVorkURL = ini.ReadString(kPaths, QStringLiteral("WebVorkURL"), m_tavo.GetWebVorkURL());
        const QString former = ZelTaVoMsgHandler
                                   ? ZelTaVoMsgHandler->ReadInstIni(kStandard, kFormerWebVorkKey, QString()).trimmed()
                                   : QString();
        // The test for an empty former address comes first: without it, an empty stored address
        // would match an unset one and be replaced. The comparison ignores case, and the new
        // address is written back so that the file agrees with the field.
        if (!former.isEmpty() && WebVorkURL.toLower() == former.toLower()) {
            WebVorkURL = m_tavo.GetWebVorkURL();
            ini.WriteString(kPaths, QStringLiteral("WebVorkURL"), WebVorkURL);
        }
        if (ini.ValueExists(kPaths, QStringLiteral("KommURL")))
            ini.DeleteKey(kPaths, QStringLiteral("KommURL"));
        return true;
    } catch (const std::exception &) {
        // Fields read before the failure keep their new values; the later ones keep what they had.
        return false;
    }
}

bool TGlobals::SelectHerd(const QString &herd, bool showVersionMessage)
{
    const QSqlDatabase common = m_db.CommonConnection();
    // IFNULL turns a missing association into 0, so a registered herd without one is still
    // accepted. A herd text that is no number is looked up as 0.
    const QVariant association = SqliteDb::selectValue(
        common, QStringLiteral("SELECT IFNULL(IDFORNR, 0) FROM yr_besreg WHERE IDBESNR = ? ORDER BY IDFORNR"),
        {herd.trimmed().toLongLong()});
    if (!association.isValid())
        return false;
    Association = QString::number(association.toLongLong());
    // Herd must be set before the opening, since HerdDbName builds the database name from it. Both
    // texts stay changed if the opening then fails, so the result does not tell which herd is
    // current.
    Herd = herd.trimmed();
    return m_db.OpenHerdDb(HerdDbName(), showVersionMessage);
}

QString TGlobals::HerdText() const
{
    if (Herd.trimmed().isEmpty())
        return QString();
    return FormatHerdId(QStringLiteral("SE"), Herd);
}

QString TGlobals::HerdDbName() const
{
    return HerdDbNameStr(Herd);
}

QString TGlobals::HerdName() const
{
    if (Herd.isEmpty())
        return QString();
    try {
        // The lookup needs both Association and Herd, as SelectHerd sets them. Unlike there, a
        // database error is answered with an empty name, the same as for an unregistered herd.
        const QVariant name = SqliteDb::selectValue(
            m_db.CommonConnection(),
            QStringLiteral("SELECT BEBESNAMN FROM yr_besreg WHERE IDFORNR = ? AND IDBESNR = ?"),
            {Association.toLongLong(), Herd.toLongLong()});
        return name.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

QString TGlobals::DataPath() const
{
    return m_tavo.GetDataFolder();
}

QString TGlobals::HerdPath() const
{
    return DataPath() + QLatin1Char('/') + HerdDbName();
}

QString TGlobals::IniFileName() const
{
    return m_tavo.GetProgramIniFileName();
}

QString TGlobals::ProductName() { return QString::fromUtf8(VersionInfo::ProductName); }
QString TGlobals::FileDescription() { return QStringLiteral("Flinta"); }
QString TGlobals::ProductVersion() { return QString::fromUtf8(VersionInfo::ProductVersion); }
QString TGlobals::FileVersion() { return QString::fromUtf8(VersionInfo::FileVersion); }
QString TGlobals::LegalCopyright() { return QString::fromUtf8(VersionInfo::LegalCopyright); }
QString TGlobals::CompanyName() { return QString::fromUtf8(VersionInfo::CompanyName); }
QString TGlobals::DatabaseVersion() { return QString::fromUtf8(VersionInfo::DatabaseVersion); }

void TGlobals::setStatusText(const QString &firstLine)
{
    // StatusBar is a QPointer that turns null when the bar is destroyed; ShowStatusText then does
    // nothing.
    ShowStatusText(StatusBar, firstLine);
}

int TGlobals::associationNumber() const
{
    // An empty text, as before a herd is chosen, gives 0; the same goes for herdNumber.
    return Association.toInt();
}

int TGlobals::herdNumber() const
{
    return Herd.toInt();
}

// ---- TFlintaObject ------------------------------------------------------------------------

TFlintaObject::TFlintaObject() : m_table(std::make_unique<TableDataSet>())
{
    m_table->setTableName(QStringLiteral("yr_harst"));
}

TFlintaObject::~TFlintaObject() = default;

void TFlintaObject::Open(const TDbGlobals &db)
{
    m_table->close();
    // The connection is fetched at each Open, so after a change of herd the cursor follows only
    // when Open is called again.
    m_table->setConnection(db.HerdConnection());
    m_table->open();
}

void TFlintaObject::Close()
{
    m_table->close();
}

void TFlintaObject::Refresh()
{
    // A closed table stays closed; only Open gives it a connection.
    if (m_table->isActive())
        RefreshTable(*m_table, true);
}

QString TFlintaObject::NormalizeDateText(const QString &text)
{
    const QString fel = QStringLiteral("Fel");
    QString iso = text;
    // The length alone picks the pattern; whatever does not fit it fails in the date parsing at
    // the end. "24" becomes 2024-01-01 and "990315" becomes 1999-03-15.
    switch (text.size()) {
    case 2: {
        const QString century = centuryOf(text);
        if (century.isEmpty())
            return fel;
        iso = century + text + QStringLiteral("-01-01");
        break;
    }
    case 4:
        iso = text + QStringLiteral("-01-01");
        break;
    case 6: {
        const QString century = centuryOf(text.left(2));
        if (century.isEmpty())
            return fel;
        iso = century + text.left(2) + u'-' + text.mid(2, 2) + u'-' + text.mid(4, 2);
        break;
    }
    case 8:
        // Two forms have eight characters, and the sixth tells them apart: a digit in "19990315",
        // a dash in "99-03-15".
        if (text.at(5) != u'-') {
            iso = text.left(4) + u'-' + text.mid(4, 2) + u'-' + text.mid(6, 2);
        } else {
            const QString century = centuryOf(text.left(2));
            if (century.isEmpty())
                return fel;
            iso = century + text;
        }
        break;
    default:
        break;
    }
    // The parsing also rejects days that do not exist: "230229" becomes 2023-02-29 and so gives
    // "Fel".
    const QDate date = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return fel;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace Flinta
