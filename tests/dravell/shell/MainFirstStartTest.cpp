// The program's first start on an empty data folder, as the start script runs it: the
// common database is made, the main window asks for a herd with the new-herd dialog
// (which cannot be cancelled), and the new herd is opened with its folder.
#include "DravellStartup.h"
#include "DravellStartupTestSupport.h"
#include "DbDef.h"
#include "Globals.h"
#include "ImportDlg.h"
#include "MainForm.h"
#include "Nybes.h"
#include "Besupp.h"
#include "About.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "TestSupport.h"

#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Dravell;

namespace {

using MainFirstStartTest = DravellStartupFixture;

TEST_F(MainFirstStartTest, EmptyDataFolderCreatesTheCommonDatabaseAndAsksForANewHerd)
{
    ASSERT_TRUE(QDir(m_data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    DravellStartup startup({});
    ASSERT_TRUE(startup.Run()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(startup.Db()->CommonDbExists());

    QString newsCaption;
    startup.Tavo()->ShowTextList = [&](const QString &caption, const QStringList &) { newsCaption = caption; };
    TMainForm form(*startup.Settings());
    EXPECT_TRUE(form.InstallAppMessageHook());
    form.SetMainEnabled(false);
    form.show();

    // Plays the user: the splash is clicked away, the new-herd dialog gets herd 07-123456
    // (milk recording, no opening balance) and the herd-data dialog that follows is closed.
    bool newHerdAsked = false, cancelEnabled = true, herdDataShown = false, fetchShown = false, dravellLogo = false;
    boxes.answer(Host::IdNo); // no opening balance
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto *splash = qobject_cast<TSplashDlg *>(window)) {
                dravellLogo = splash->logos[3]->isVisible() && !splash->logos[0]->isVisible();
                splash->close();
            } else if (auto *dialog = qobject_cast<TNyBesDlg *>(window); dialog && !newHerdAsked) {
                newHerdAsked = true;
                cancelEnabled = dialog->Buttons.CancelBtn->isEnabled();
                QTest::keyClicks(dialog->edtIdFor, QStringLiteral("07"));
                QTest::keyClicks(dialog->edtIdBes, QStringLiteral("123456"));
                dialog->chkKdMjolkPr->setChecked(true);
                dialog->chkKontroll->setChecked(true);
                QTest::mouseClick(dialog->Buttons.OKBtn, Qt::LeftButton);
            } else if (auto *herdData = qobject_cast<TBesUppDlg *>(window)) {
                herdDataShown = true;
                herdData->reject();
            } else if (auto *fetch = qobject_cast<TImportDlg *>(window)) {
                fetchShown = true;
                fetch->close();
            }
        }
    });
    user.start(20);
    form.FormActivate();
    user.stop();

    EXPECT_TRUE(newHerdAsked);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(herdDataShown);
    EXPECT_EQ(startup.Settings()->BesNr, 123456);
    EXPECT_EQ(startup.Settings()->ForNr, 7);
    EXPECT_TRUE(startup.Db()->HerdDbConnected());
    EXPECT_TRUE(QFileInfo(HerdFolder(startup.Settings()->GetDataPath(), 123456)).isDir());
    EXPECT_EQ(startup.Handler()->GetCurrentClient(), 123456);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.FirstActivation);
    // A herd without animals: the hint names the fetch command, which then opens itself.
    EXPECT_TRUE(boxes.texts().join(u'|').contains(QStringLiteral("Hämta data")));
    EXPECT_TRUE(fetchShown) << boxes.texts().join(u'|').toStdString();
    // The splash is Dravell's; the first start fills the screen.
    EXPECT_TRUE(dravellLogo);
    EXPECT_TRUE(form.isMaximized());

    // A maximised child puts its caption into the title; the window system shows the
    // program's name once. (It adds a display name set by the program to every title that
    // does not end with it.)
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("Kokalender"));
    form.MdiArea()->addSubWindow(child)->showMaximized();
    form.UpdateMenuItems(); // the work area takes the background's place
    QApplication::processEvents();
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const bool displayNameSet = QGuiApplication::applicationDisplayName() != QLatin1String("probe");
    QCoreApplication::setApplicationName(name);
    QString shown = form.windowTitle();
    if (displayNameSet && !shown.endsWith(QGuiApplication::applicationDisplayName()))
        shown += QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    EXPECT_EQ(shown, QStringLiteral("Dravell - [Kokalender]"));
    EXPECT_EQ(name, QStringLiteral("Dravell")); // message boxes take it as their caption
}

} // namespace
