#include "DbStartup.h"

#include <QPointer>
#include <memory>

#include "DbDef.h"
#include "Errors.h"
#include "HostServices.h"


namespace {

DbInfoWindow &infoWindow()
{
    // The widget library binds the suite's information dialog; without it none shows.
    static DbInfoWindow window;
    return window;
}

void showError(const QString &text)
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

bool StartDatabases(TDbGlobals &dbGlobals, const QString &ferboDataFolder)
{
    try {
        if (!dbGlobals.StartSqlServer()) return false;
        // The old data is converted only into a suite that has no common database yet.
        if (!dbGlobals.CommonDbExists() && TDbGlobals::OldHerdRegisterExists(ferboDataFolder)) {
            if (!TDbGlobals::RunReconstruction()) {
                showError(QStringLiteral("Rekonstruktion av databas är inte möjlig!"));
                return false;
            }
            if (!dbGlobals.CommonDbExists() || !TDbGlobals::ReconstructionDone()) {
                showError(QStringLiteral("Rekonstruktion av databas har inte slutförts!"));
                return false;
            }
        }
        return dbGlobals.OpenCommonDb(false);
    } catch (const TavoError &e) {
        showError(e.message());
        return false;
    }
}
