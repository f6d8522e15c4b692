// The dialog "Övriga inställningar ": hints, window scaling and the backup-service switch,
// read from and written to ferbo.ini and tavo.ini.
#include "Ovrinst.h"

#include "IniFile.h"
#include "TavoDef.h"
#include "TavoMsgh.h"
#include "TestHost.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Clicks near the left edge, where the indicator is drawn, at half height. QTest would otherwise
// aim at the centre of the widget, which can lie outside the clickable part when a layout has
// stretched the box wider than its text.
void clickBox(QCheckBox *check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Temporary program and data folders with a message handler and a settings object over
// them; ferbo.ini is the test host's ini file.
class OvrInstDlgTest : public ::testing::Test {
protected:
    // Both ini files are on disk, and HOME and the program folder are redirected, before the
    // handler is constructed. A failed ASSERT here leaves m_globals null and skips the test body,
    // but TearDown still runs.
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        TZelTaVoMsgHandler::SetProgramFolderOverride(m_program.path());
        // The section name is given as Windows-1252 bytes, \xF6 for ö and \xE4 for ä. Data points
        // to the temporary folder where tavoIni() lives.
        writeFile(m_program.filePath(QStringLiteral("tavoinst.ini")),
                  "[S\xF6kv\xE4gar]\r\nData=" + m_data.path().toLocal8Bit() + "\r\n[Debug]\r\n");
        writeFile(tavoIni(), "[Debug]\r\nDisableMessages=1\r\n");
        m_handler = std::make_unique<TZelTaVoMsgHandler>();
        ASSERT_EQ(m_handler->ErrorText, QString());
        m_globals = std::make_unique<TTavoGlobals>(apFerbo, m_handler.get());
    }
    void TearDown() override
    {
        // The hint switch is application-wide and tests turn it off, so it is put back on for the
        // tests that follow.
        SetApplicationShowHint(true);
        // The globals were given a raw pointer to the handler, so they go first.
        m_globals.reset();
        m_handler.reset();
        TZelTaVoMsgHandler::SetProgramFolderOverride(QString());
        qputenv("HOME", m_oldHome);
    }

    QString ferboIni() const { return host.iniFileName(); }
    QString tavoIni() const { return m_data.filePath(QStringLiteral("tavo.ini")); }
    QString backupService() const
    {
        return IniFile(tavoIni()).ReadString(QStringLiteral("Settings"), QStringLiteral("BackupService"),
                                             QStringLiteral("<none>"));
    }
    // Shown with show() rather than exec(), so the test keeps control and can drive the widgets,
    // then read result(). The callback passed in counts its calls in reads.
    std::unique_ptr<TOvrInstDlg> makeDialog()
    {
        auto d = std::make_unique<TOvrInstDlg>(m_globals.get(), [this] { ++reads; });
        d->show();
        return d;
    }

    TestHost host;
    TestSupport::MessageBoxRecorder boxes;
    int reads = 0;

private:
    // The folders exist as soon as the fixture is constructed, so SetUp can use their paths, and
    // they are deleted with it, after TearDown has released the handler and globals.
    QTemporaryDir m_home, m_program, m_data;
    QByteArray m_oldHome;
    std::unique_ptr<TZelTaVoMsgHandler> m_handler;
    std::unique_ptr<TTavoGlobals> m_globals;
};

TEST_F(OvrInstDlgTest, EmptyFilesShowTheDefaultsAndCancelWritesNothing)
{
    // SetUp writes no ferbo.ini, and tavo.ini has no BackupService key, so the values expected
    // below are defaults. The bytes kept here show later that Cancel left tavo.ini alone.
    const QByteArray tavoBefore = readFile(tavoIni());
    auto d = makeDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Övriga inställningar "));
    EXPECT_TRUE(d->chbHints->isChecked());
    EXPECT_TRUE(d->chbScaleActive->isChecked());
    EXPECT_EQ(d->tkbScale->value(), 100);
    EXPECT_TRUE(d->tkbScale->isEnabled());
    EXPECT_TRUE(d->chbBackupService->isChecked());

    clickBox(d->chbHints);
    clickBox(d->chbBackupService);
    QTest::keyClick(d->tkbScale, Qt::Key_Left);
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(ferboIni()));
    EXPECT_EQ(readFile(tavoIni()), tavoBefore);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(ApplicationShowHint());
}

TEST_F(OvrInstDlgTest, OkWritesBothFilesSwitchesHintsAndRereadsTheSettings)
{
    // [Ovriga] is a different section from [Övrigt]. Its Visafel key is not one the dialog edits
    // and must survive the save in its place.
    writeFile(ferboIni(), "[\xD6vrigt]\r\nHints=1\r\n[Ovriga]\r\nVisafel=1\r\n[Scaler]\r\nActive=1\r\nPercent=60\r\n");
    auto d = makeDialog();
    EXPECT_EQ(d->tkbScale->value(), 60);
    clickBox(d->chbHints);
    d->tkbScale->setFocus();
    // One single step and one page step together take the slider from 60 to 80, the Percent
    // expected in the file.
    QTest::keyClick(d->tkbScale, Qt::Key_Right);
    QTest::keyClick(d->tkbScale, Qt::Key_PageUp);
    clickBox(d->chbBackupService);
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);

    EXPECT_EQ(readFile(ferboIni()),
              QByteArray("[\xD6vrigt]\r\nHints=0\r\n[Ovriga]\r\nVisafel=1\r\n[Scaler]\r\nActive=1\r\nPercent=80\r\n"));
    EXPECT_EQ(backupService(), QStringLiteral("0"));
    EXPECT_FALSE(ApplicationShowHint());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(boxes.texts(), QStringList()); // no child windows open

    // A new file gets the three keys in their sections, [Övrigt] in Windows-1252.
    QFile::remove(ferboIni());
    // With ferbo.ini gone, hints and scaling fall back to their defaults, while the backup switch
    // still reads the "0" saved in tavo.ini. OK then writes untouched defaults too, and turns the
    // application's hints back on.
    auto again = makeDialog();
    EXPECT_FALSE(again->chbBackupService->isChecked());
    clickBox(again->chbBackupService);
    QTest::mouseClick(again->OKBtn, Qt::LeftButton);
    EXPECT_EQ(readFile(ferboIni()), QByteArray("[\xD6vrigt]\r\nHints=1\r\n[Scaler]\r\nActive=1\r\nPercent=100\r\n"));
    EXPECT_EQ(backupService(), QStringLiteral("1"));
    EXPECT_TRUE(ApplicationShowHint());
}

// With child windows open, a changed scaling is announced once: open windows change only
// when opened again.
TEST_F(OvrInstDlgTest, ChangedScalingWithOpenWindowsIsAnnouncedOnce)
{
    // A notice is expected only when child windows are open and at least one scaling value differs
    // from the stored one.
    struct Case {
        const char *name;
        bool childWindowsOpen;
        bool changePercent;
        bool changeActive;
        bool notice;
    };
    const Case cases[] = {
        {"percentage", true, true, false, true},
        {"activation", true, false, true, true},
        {"both", true, true, true, true},
        {"nothing", true, false, false, false},
        {"no child windows", false, true, true, false},
    };
    for (const Case &c : cases) {
        // Rewritten for each case because the previous OK saved its changes. Each round thus
        // starts from active and 50 percent, which leaves the slider room to move left.
        writeFile(ferboIni(), "[Scaler]\r\nActive=1\r\nPercent=50\r\n");
        boxes.clear();
        auto d = makeDialog();
        d->ChildWindowsOpen = c.childWindowsOpen;
        if (c.changePercent) QTest::keyClick(d->tkbScale, Qt::Key_Left);
        if (c.changeActive) clickBox(d->chbScaleActive);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Accepted) << c.name;
        if (c.notice) {
            // The "both" case changes two values but must still give a single box. ASSERT guards
            // the [0] access below.
            ASSERT_EQ(boxes.shown().size(), 1) << c.name;
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("OBS! Anpassning av öppna fönster sker nästa\ngång det öppnas!"));
            // Only the low four bits are compared, so higher flag bits do not affect the check.
            EXPECT_EQ(boxes.shown()[0].flags & 0xF, int(Host::MbOk));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList()) << c.name;
        }
    }
}

TEST_F(OvrInstDlgTest, TrackBarAndLabelsFollowTheActivation)
{
    // Starting from a stored Active=0 checks that the disabled state is applied on opening, before
    // any click.
    writeFile(ferboIni(), "[Scaler]\r\nActive=0\r\nPercent=30\r\n");
    auto d = makeDialog();
    const QList<QWidget *> scaleControls{d->tkbScale, d->lblNone, d->lblFull, d->lblEnlarge};
    EXPECT_FALSE(d->chbScaleActive->isChecked());
    for (QWidget *w : scaleControls) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_EQ(d->lblNone->text(), QStringLiteral("Ingen"));
    EXPECT_EQ(d->lblFull->text(), QStringLiteral("Full"));
    EXPECT_EQ(d->lblEnlarge->text(), QStringLiteral("Förstoring"));

    clickBox(d->chbScaleActive);
    for (QWidget *w : scaleControls) EXPECT_TRUE(w->isEnabled());
    // The mouse switched scaling on; the space key now switches it off, so both input paths must
    // update the slider and its labels.
    d->chbScaleActive->setFocus();
    QTest::keyClick(d->chbScaleActive, Qt::Key_Space);
    for (QWidget *w : scaleControls) EXPECT_FALSE(w->isEnabled());
}

// Hints off: no widget of the program gets a tool-tip request any more.
TEST_F(OvrInstDlgTest, HintSwitchSwallowsToolTips)
{
    // Counts the requests that actually reach the widget's event(). A request stopped earlier in
    // delivery leaves the counter unchanged.
    class Counting : public QWidget {
    public:
        int toolTips = 0;

    protected:
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::ToolTip) ++toolTips;
            return QWidget::event(e);
        }
    } widget;
    widget.setToolTip(QStringLiteral("Stäng"));
    auto ask = [&widget] {
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack and the count is final when ask returns.
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &e);
    };
    SetApplicationShowHint(false);
    ask();
    EXPECT_EQ(widget.toolTips, 0);
    SetApplicationShowHint(true);
    ask();
    EXPECT_EQ(widget.toolTips, 1);
}

} // namespace
