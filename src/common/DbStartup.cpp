/*
 * Brings up the databases at program start and shows a text while work on them runs.
 * StartDatabases starts the server, converts an old herd register if needed and opens the common
 * database; failures it catches become an error box and false. DbInfoMessage shows its text on
 * construction and hides it on destruction, through a pair of functions that SetDbInfoWindow can
 * replace.
 */
#include "DbStartup.h"

#include "InfoDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <memory>

#include "DbDef.h"
#include "Errors.h"
#include "HostServices.h"

#include <QGuiApplication>

namespace {

// The suite's information window: shown without a modal loop and painted at once, since
// the script runs on this thread right afterwards.
DbInfoWindow infoMsgDlgWindow()
{
    // Both functions share this pointer. It turns null when the closed dialog deletes itself, so a
    // later hide does nothing.
    auto dialog = std::make_shared<QPointer<TInfoMsgDlg>>();
    return DbInfoWindow{
        [dialog](const QString &caption, const QString &text) {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
            if (*dialog) (*dialog)->close();
            *dialog = new TInfoMsgDlg(QApplication::activeWindow());
            (*dialog)->setAttribute(Qt::WA_DeleteOnClose);
            (*dialog)->setWindowTitle(caption);
            (*dialog)->LabelInfo->setText(text);
            (*dialog)->show();
            (*dialog)->repaint();
            // Lets the window appear while clicks and keys wait, so the user cannot start anything
            // in between.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [dialog] {
            if (*dialog) (*dialog)->close();
        }};
}

DbInfoWindow &infoWindow()
{
    static DbInfoWindow window = infoMsgDlgWindow();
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
    // Without a show function m_shown is not set, and the destructor hides nothing.
    if (!window.show) return;
    window.show(QGuiApplication::applicationDisplayName(), text);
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
                showStartupError(QStringLiteral("Rekonstruktion av databas är inte möjlig!"));
                return false;
            }
            // A conversion that ran may still be incomplete, so both its result and its completion
            // are checked before opening.
            if (!dbGlobals.CommonDbExists() || !TDbGlobals::ReconstructionDone()) {
                showStartupError(QStringLiteral("Rekonstruktion av databas har inte slutförts!"));
                return false;
            }
        }
        return dbGlobals.OpenCommonDb(false);
    } catch (const TavoError &e) {
        showStartupError(e.message());
        return false;
    }
}
