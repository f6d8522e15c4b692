#include "DbStartup.h"
#include "DamagedDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QPointer>
#include <memory>

#include "DbDef.h"
#include "Errors.h"
#include "HostServices.h"
#include "TavoMsgh.h"


namespace {

DbInfoWindow &infoWindow()
{
    // The widget library binds the suite's information dialog; without it none shows.
    static DbInfoWindow window;
    return window;
}

void showStartupError(const QString &text)
{
    Host::ShowMessageBox(text, QString(), Host::MbOk | Host::MbIconError);
}

} // namespace

DbInfoWindow SetDbInfoWindow(DbInfoWindow window)
{
    DbInfoWindow previous = std::move(infoWindow());
    infoWindow() = std::move(window);
    return previous;
}

DbInfoMessage::DbInfoMessage(const QString &text)
{
    const DbInfoWindow &window = infoWindow();
    if (!window.show) return;
    window.show(Host::ApplicationTitle(), text);
    m_shown = true;
}

DbInfoMessage::~DbInfoMessage()
{
    const DbInfoWindow &window = infoWindow();
    if (m_shown && window.hide) window.hide();
}

// A common database that is missing or empty while herd databases exist would be made
// anew, and every herd would vanish from the list; a broken one would be written into.
// Either is said, with the newest good backup offered. Yes restores it; for a missing or
// empty one No goes on with a new, empty common database (the herds can be added again,
// their databases are kept); Cancel ends the program. A broken one is never replaced by
// a new one here: it is restored or the program ends.
static bool checkCommonDatabase(TDbGlobals &dbGlobals)
{
    const QString folder = dbGlobals.DatabaseFolder();
    const QString name = TDbGlobals::CommonDbName;
    const bool herds = HerdDatabasesExist(folder);
    const QString Empty = QStringLiteral("filen är tom");
    QString damage = DatabaseDamage(folder, name);
    if (!dbGlobals.CommonDbExists()) damage = QStringLiteral("databasen saknas");
    if (damage.isEmpty()) return true;
    const bool missingOrEmpty = damage == Empty || !dbGlobals.CommonDbExists();
    if (missingOrEmpty && !herds) return true; // nothing was ever stored: made anew
    QString problem = dbGlobals.CommonDbExists()
                          ? DamageMessage(name, damage)
                          : QStringLiteral("Databasen för gemensam data (") + name + QStringLiteral(") saknas i ")
                                + QDir::toNativeSeparators(folder) + u'.';
    if (herds) problem += QStringLiteral("\rUtan den visas inga besättningar, fast deras databaser finns kvar.");
    bool goOn = false;
    if (OfferRestoreOfDamaged(dbGlobals, name, problem, missingOrEmpty, &goOn)) return true;
    return missingOrEmpty && goOn;
}

// Everything the suite keeps lies in the data folder: one that cannot be made or written
// in is named at once, before any database step fails on it with a less helpful text.
static bool checkDataFolder()
{
    if (!ZelTaVoMsgHandler) return true;
    const QString folder = TDbGlobals::GetDataFolder();
    if ((QFileInfo(folder).isDir() || QDir().mkpath(folder))
        && QTemporaryFile(QDir(folder).filePath(QStringLiteral(".tavo-skrivtest-XXXXXX"))).open())
        return true;
    showStartupError(QStringLiteral("Det går inte att skriva i datamappen ") + QDir::toNativeSeparators(folder)
                     + QStringLiteral(".\r\rProgrammet sparar alla sina uppgifter där. Kontrollera att mappen finns och "
                                      "att du har rätt att skriva i den, eller ändra [Sökvägar] Data i ")
                     + QDir::toNativeSeparators(TDbGlobals::GetInstIniFileName()) + u'.');
    return false;
}

bool StartDatabases(TDbGlobals &dbGlobals, const QString &ferboDataFolder)
{
    try {
        if (!checkDataFolder()) return false;
        if (!dbGlobals.StartSqlServer()) return false;
        // The old data is converted only into a suite that has no common database yet.
        if (!dbGlobals.CommonDbExists() && TDbGlobals::OldHerdRegisterExists(ferboDataFolder)) {
            if (!TDbGlobals::RunReconstruction()) {
                showStartupError(QStringLiteral("Rekonstruktion av databas är inte möjlig!"));
                return false;
            }
            if (!dbGlobals.CommonDbExists() || !TDbGlobals::ReconstructionDone()) {
                showStartupError(QStringLiteral("Rekonstruktion av databas har inte slutförts!"));
                return false;
            }
        }
        if (!checkCommonDatabase(dbGlobals)) return false;
        return dbGlobals.OpenCommonDb(false);
    } catch (const TavoError &e) {
        showStartupError(e.message());
        return false;
    }
}
