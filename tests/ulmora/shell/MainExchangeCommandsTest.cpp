// The main window's exchange commands open their dialogs.
#include "UlmoraEventFixture.h"

#include "UlmMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace Ulmora;

namespace {

// Triggers the exchange and set-up commands of the main window one after the other and checks
// which dialog each one opens. The dialogs are modal, so a timer armed before the trigger looks at
// the dialog from inside its event loop, notes class and title, and rejects it so that the trigger
// returns.
class MainExchangeCommands : public UlmoraEventFixture {};

TEST_F(MainExchangeCommands, EachCommandOpensItsDialog)
{
    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    // Sets which actions are enabled; a disabled QAction ignores trigger().
    form.UpdateMenuState();
    // Import and export share one dialog class, so only the caption tells them apart.
    const struct {
        const char *action;
        const char *dialog;
        const char *caption;
    } commands[] = {
        {"mimFuncImport", "Ulmora::TExportHandDlg", "Importera till Ulmoran"},
        {"tbnExport", "Ulmora::TExportHandDlg", "Exportera från Ulmoran"},
        {"mimSetupProf", "Ulmora::TProfilesManagerDlg", "Profiler"},
        {"mimSetupTjmNr", "Ulmora::TdlgTjmnr", "Aktuella tjänstemannanummer"},
        {"mimSetupOverlDag", "Ulmora::TInstOverlDlg", "Överlappande dagar "},
        {"mimFuncUppdManSysFodId", "Ulmora::TUpdFodidManDlg", "Uppdatera managementsystem med födelseidentiter"},
        {"mimSetupKomm", "Ulmora::TKommInstDlg", "Kommunikation"},
    };
    for (const auto &c : commands) {
        QAction *action = form.Item(QString::fromLatin1(c.action));
        ASSERT_TRUE(action) << c.action;
        ASSERT_TRUE(action->isEnabled()) << c.action;
        // Empty in each pass, so a command that opens nothing fails both comparisons.
        QString shownClass, shownCaption;
        QTimer::singleShot(0, &form, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shownClass = QString::fromLatin1(modal->metaObject()->className());
                shownCaption = modal->windowTitle();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        action->trigger();
        EXPECT_EQ(shownClass, QString::fromLatin1(c.dialog)) << c.action;
        EXPECT_EQ(shownCaption, QString::fromUtf8(c.caption)) << c.action;
    }
    EXPECT_FALSE(form.CorrectionRefreshPending);
}

} // namespace
