// The sending dialog driven offscreen: its message boxes and file dialog answered through
// the seams, the central service played by a server of the test's own. Every road ends
// either recorded (number advanced, rows stamped, text and reply stored) or with the
// herd database and the send folder as they were.
#include "core/HerdDatabasesTestSupport.h"
#include "core/WebServiceTestServer.h"
#include "SendTestHerd.h"

#include "IniFile.h"
#include "KommInst.h"
#include "Ovriga.h"
#include "Sandgr.h"
#include "Vorkservice.h"
#include "WebService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace FerboTest;
using namespace Ferbo;
using namespace WebServiceTest;

namespace {

const QString kSendingNamespace = QStringLiteral("urn:tavo-test");

class SendingDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        herd.addAnimalsAndEvents();
        herd.setRecording(false);
        herd.exec(herd.herd(), QStringLiteral("UPDATE yr_besjourn SET IDSANDNR = 1, UPPDLOP = 4, IDPNR = ?"),
                  {kPersonNumber});
        IniFile(herd.globals->IniFileName()).WriteString(Ovriga::Section, Ovriga::SandSokvagKey, m_send.path());
    }
    void TearDown() override { Host::SetFileDialogHandler(std::move(m_previousFiles)); }

    // The current material: a purchase, a departure and a calving, and a body condition.
    void queueCurrent()
    {
        herd.queue(1, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
        herd.queue(1, "UT", "SE", 12345, 303, 1, 2024, "2026-03-05", 2);
        herd.queue(1, "KA", "SE", 12345, 404, 2, 2026, "2026-03-10", 3);
        herd.queue(1, "HU", "SE", 12345, 101, 2, 2020, "2026-03-15");
    }
    std::unique_ptr<TSandGrDlg> open(int method)
    {
        auto dialog = std::make_unique<TSandGrDlg>(*herd.globals, nullptr);
        dialog->show();
        dialog->cboMetod->setCurrentIndex(method);
        return dialog;
    }
    void exportOnce(TSandGrDlg &dialog) { QTest::mouseClick(dialog.bbnExport, Qt::LeftButton); }
    // The previous sending chosen made anew as an export file, its stored text overwritten.
    void rebuildAsExportFile(TSandGrDlg &dialog)
    {
        dialog.rbNew->click();
        dialog.cboMetod->setCurrentIndex(smExportFile);
        boxes.clear();
        boxes.answer(Host::IdYes); // "Exportfil finns redan!"
        exportOnce(dialog);
        EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Exportfil finns redan!\rFår den skrivas över?"),
                                              QStringLiteral("Exportfil har skapats!")}));
    }
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        return SqliteDb::selectValue(herd.herd(), sql, values);
    }
    int sendingNo() { return value(QStringLiteral("SELECT IDSANDNR FROM yr_besjourn")).toInt(); }
    QStringList sendFiles() const { return QDir(m_send.path()).entryList(QDir::Files, QDir::Name); }
    QString sendFile() const { return m_send.filePath(QStringLiteral("pcinvit.txt")); }
    // Answers the file dialog with the name (empty: cancelled) and records the request.
    void answerFileDialog(const QString &name)
    {
        m_previousFiles = Host::SetFileDialogHandler([this, name](const Host::FileDialogRequest &request) {
            m_fileRequests << request;
            return Host::FileDialogAnswer{name, 0};
        });
    }

    SendHerd herd;
    TestSupport::MessageBoxRecorder boxes;
    QTemporaryDir m_send;
    Host::FileDialogHandler m_previousFiles;
    QList<Host::FileDialogRequest> m_fileRequests;
};

// "Exportfil": the sending is closed and its text stored, and no file is written.
TEST_F(SendingDialog, ExportFileOfTheCurrentMaterial)
{
    queueCurrent();
    const qint64 undone = herd.queue(1, "IN", "SE", 12345, 808, 1, 2023, "2026-03-11", 9);
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET KDBORT = 1 WHERE ID = ?"), {undone});
    auto dialog = open(smExportFile);
    EXPECT_FALSE(dialog->bbnInst->isEnabled());
    EXPECT_EQ(dialog->MaskEditPersNr->text(), kPersonNumber);
    exportOnce(*dialog);

    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Exportfil har skapats!")}));
    EXPECT_EQ(sendingNo(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE IDSANDNR = 1 AND DASAND = '2026-03-20'"
                                   " AND IDPNR = ?"),
                    {kPersonNumber})
                  .toInt(),
              4);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE ID = ?"), {undone}).toInt(), 0);
    const QString stored = herd.globals->SendingFileText(1);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("A883")));
    EXPECT_EQ(stored.count(QStringLiteral("\r\n")), 4);
    EXPECT_EQ(sendFiles(), QStringList());
    // The body condition was not sent (no recording scheme), so it stays.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_hull")).toInt(), 2);
    // The grid lists the closed sending; the method is proposed again next time.
    dialog->rbPrevious->click();
    EXPECT_EQ(dialog->SelectedSending(), 1);
    dialog->reject();
    EXPECT_EQ(IniFile(herd.globals->IniFileName()).ReadInteger(QStringLiteral("Export"), QStringLiteral("Metod"), 0),
              smExportFile);

    // Nothing left to send.
    boxes.clear();
    auto again = open(smExportFile);
    exportOnce(*again);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Det finns inga poster att skicka, \ranvänd \"Föregående "
                                                         "sändningar\""),
                                          QStringLiteral("Inga poster har skapats!")}));
}

TEST_F(SendingDialog, PersonNumberIsRequired)
{
    queueCurrent();
    auto dialog = open(smExportFile);
    dialog->MaskEditPersNr->clear();
    const QStringList before = HerdTest::dump(herd.herd());
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Person-/organisationsnummer måste anges!")}));
    EXPECT_EQ(HerdTest::dump(herd.herd()), before);

    // Typed, it goes with the dash into the stamps.
    dialog->MaskEditPersNr->setFocus();
    QTest::keyClick(dialog->MaskEditPersNr, Qt::Key_Home);
    QTest::keyClicks(dialog->MaskEditPersNr, QStringLiteral("6002021234"));
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Exportfil har skapats!")}));
    EXPECT_EQ(value(QStringLiteral("SELECT DISTINCT IDPNR FROM yr_sandcdb")).toString(), QStringLiteral("600202-1234"));
}

// Cancel at "Sänd data?" and No to "Lyckades sändningen?" leave the database and the
// send folder as they were; the same rows can be exported again.
TEST_F(SendingDialog, CancelledOrUnconfirmedSendingLeavesNothing)
{
    queueCurrent();
    const QStringList before = HerdTest::dump(herd.herd());
    auto dialog = open(smDirect);
    boxes.answer(Host::IdCancel);
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Sänd data?")));
    EXPECT_EQ(HerdTest::dump(herd.herd()), before);
    EXPECT_EQ(sendFiles(), QStringList());

    herd.globals->KommProg = 1; // no browser in a test
    dialog->cboMetod->setCurrentIndex(smWebPage);
    boxes.clear();
    boxes.answer(Host::IdNo);
    exportOnce(*dialog);
    // No: nothing is recorded, and the farmer is told so.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Lyckades sändningen?"),
                                          QStringLiteral("Sändningen har inte registrerats som sänd. Posterna finns kvar "
                                                         "och kan sändas igen.")}));
    EXPECT_EQ(boxes.shown().last().flags & 0xF0, Host::MbIconInformation);
    EXPECT_EQ(HerdTest::dump(herd.herd()), before);
    EXPECT_EQ(sendFiles(), QStringList());

    boxes.clear();
    boxes.answer(Host::IdYes);
    exportOnce(*dialog);
    EXPECT_EQ(sendingNo(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE IDSANDNR = 1 AND KDSANDOK = 1")).toInt(), 4);
    EXPECT_EQ(sendFiles(), QStringList({QStringLiteral("pcinvit.txt")}));
}

// "Ange sökväg": the send file itself is not copied onto itself; another name gets a copy
// after the question for an existing file.
TEST_F(SendingDialog, ChosenPath)
{
    queueCurrent();
    auto dialog = open(smPath);
    answerFileDialog(sendFile().toUpper().replace(m_send.path().toUpper(), m_send.path()));
    boxes.answer(Host::IdYes);
    exportOnce(*dialog);
    ASSERT_EQ(m_fileRequests.size(), 1);
    EXPECT_TRUE(m_fileRequests[0].save);
    EXPECT_EQ(m_fileRequests[0].fileName, sendFile());
    EXPECT_EQ(m_fileRequests[0].filters, QStringList({QStringLiteral("Textfiler (*.txt)")}));
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Lyckades sändningen?")}));
    EXPECT_EQ(sendFiles(), QStringList({QStringLiteral("pcinvit.txt")}));
    EXPECT_EQ(sendingNo(), 2);

    // A previous sending sent again to a file that exists: Cancel keeps that file.
    const QString target = m_send.filePath(QStringLiteral("kopia.txt"));
    TestSupport::writeFile(target, "gammal");
    dialog->rbPrevious->click();
    dialog->cboMetod->setCurrentIndex(smPath);
    Host::SetFileDialogHandler(std::move(m_previousFiles));
    answerFileDialog(target);
    boxes.clear();
    boxes.answer(Host::IdCancel); // "Filen är ej framställd idag!" is not asked: made today
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Filen \"") + target + QStringLiteral("\" finns redan!\r\rVill du skriva över den?"));
    EXPECT_EQ(TestSupport::readFile(target), QByteArray("gammal"));

    // OK replaces it with a copy that keeps the send file's date.
    boxes.clear();
    boxes.answer(Host::IdOk);
    boxes.answer(Host::IdYes);
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Lyckades sändningen?"));
    EXPECT_EQ(TestSupport::readFile(target), TestSupport::readFile(sendFile()));
    EXPECT_EQ(QFileInfo(target).lastModified(), QFileInfo(sendFile()).lastModified());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDSANDOK = 1")).toInt(), 4);
}

// The portal and the support address: opened only as a web address or a mail address.
TEST_F(SendingDialog, WebPageAndLinks)
{
    QList<QUrl> opened;
    const WebPageOpener previous = SetWebPageOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    queueCurrent();
    herd.globals->WebVorkURL = QStringLiteral("kund.tornlid.se/portal");
    auto dialog = open(smWebPage);
    EXPECT_EQ(dialog->lblWebsite->toolTip(), QStringLiteral("kund.tornlid.se/portal"));
    EXPECT_EQ(dialog->lblEmail->toolTip(), QStringLiteral("mailto:support@tornlid.se"));
    dialog->UrlMailToClick(dialog->lblWebsite);
    dialog->UrlMailToClick(dialog->lblEmail);
    boxes.answer(Host::IdYes);
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Lyckades sändningen?")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDSANDOK = 1")).toInt(), 4);

    // An address that is no web address opens nothing, by the link or by the method, and
    // with no page opened there is no sending to ask about.
    herd.globals->WebVorkURL = QStringLiteral("file:///usr/bin/xterm");
    dialog->UpdateControls();
    dialog->UrlMailToClick(dialog->lblWebsite);
    dialog->rbPrevious->click();
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("Ingen webbläsare kunde öppnas med adressen file:")))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Lyckades sändningen?")));

    // No browser on the computer: the same, and the sending stays unconfirmed.
    herd.globals->WebVorkURL = QStringLiteral("kund.tornlid.se/portal");
    SetWebPageOpener([&opened](const QUrl &url) {
        opened << url;
        return false;
    });
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET KDSANDOK = 0"));
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Lyckades sändningen?")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDSANDOK = 1")).toInt(), 0);
    SetWebPageOpener(previous);
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://kund.tornlid.se/portal")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("mailto:support@tornlid.se")));
    EXPECT_EQ(opened[2], QUrl(QStringLiteral("http://kund.tornlid.se/portal")));
}

// The settings button opens the communication settings on the method's page.
TEST_F(SendingDialog, SettingsOnTheMethodsPage)
{
    auto dialog = open(smWebPage);
    QList<int> pages;
    for (int method : {smWebPage, smDirect}) {
        dialog->cboMetod->setCurrentIndex(method);
        QTimer::singleShot(0, [&pages] {
            if (auto *settings = qobject_cast<TKommInstDlg *>(QApplication::activeModalWidget())) {
                pages << settings->CurrentPage();
                settings->reject();
            }
        });
        QTest::mouseClick(dialog->bbnInst, Qt::LeftButton);
    }
    EXPECT_EQ(pages, (QList<int>{TKommInstDlg::pgWebsida, TKommInstDlg::pgDirect}));
}

// A previous sending rebuilt: its sent rows, without the ones undone since, which go.
TEST_F(SendingDialog, RebuiltPreviousSending)
{
    queueCurrent();
    auto dialog = open(smExportFile);
    exportOnce(*dialog);
    ASSERT_EQ(sendingNo(), 2);
    const qint64 departure =
        value(QStringLiteral("SELECT ID FROM yr_sandcdb WHERE KDTYP = 'UT' AND IDSANDNR = 1")).toLongLong();
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET KDBORT = 1 WHERE ID = ?"), {departure});

    dialog->rbPrevious->click();
    dialog->rbExisting->click();
    ASSERT_EQ(dialog->SelectedSending(), 1);
    // The existing file is never made again as an export file.
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Exportfil finns redan och\rkommer inte att skrivas över"),
                                          QStringLiteral("Inga poster har skapats!")}));

    dialog->cboMetod->setCurrentIndex(smPath);
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Borttag har gjorts i materialet. \r\r Välj \"Skapa ny "
                                                         "sändningsfil\""),
                                          QStringLiteral("Inga poster har skapats!")}));
    EXPECT_EQ(sendFiles(), QStringList());

    rebuildAsExportFile(*dialog);
    const QString rebuilt = herd.globals->SendingFileText(1);
    EXPECT_TRUE(rebuilt.contains(QStringLiteral("B1 10005432102022")));  // the purchase, sent already
    EXPECT_FALSE(rebuilt.contains(QStringLiteral("B1 2000123450303"))); // the departure, undone
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE ID = ?"), {departure}).toInt(), 0);
    EXPECT_EQ(sendingNo(), 2); // a previous sending never advances the number

    // Without a stored text there is nothing to use, and nothing to overwrite.
    herd.exec(herd.herd(), QStringLiteral("DELETE FROM yr_sandfil"));
    dialog->rbExisting->click();
    dialog->cboMetod->setCurrentIndex(smPath);
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Exportfil saknas!\r\rVälj \"Skapa ny sändningsfil\""),
                                          QStringLiteral("Inga poster har skapats!")}));
    dialog->rbNew->click();
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Inga poster har skapats!")}));
    EXPECT_EQ(sendFiles(), QStringList());
}

// A new herd's first sending has number 0: it can be sent again and made anew like any other.
TEST_F(SendingDialog, TheFirstSendingCanBeSentAgainAndRebuilt)
{
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_besjourn SET IDSANDNR = 0"));
    herd.queue(0, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
    auto dialog = open(smExportFile);
    exportOnce(*dialog);
    ASSERT_EQ(sendingNo(), 1);

    dialog->rbPrevious->click();
    ASSERT_EQ(dialog->SelectedSending(), 0);
    dialog->rbExisting->click();
    dialog->cboMetod->setCurrentIndex(smPath);
    const QString target = m_send.filePath(QStringLiteral("forsta.txt"));
    answerFileDialog(target);
    boxes.clear();
    boxes.answer(Host::IdYes); // "Lyckades sändningen?"
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Lyckades sändningen?")}));
    EXPECT_TRUE(TestSupport::readFile(target).contains("B1 10005432102022"));

    rebuildAsExportFile(*dialog);
    EXPECT_EQ(sendingNo(), 1);
}

// The grid of previous sendings shows every column and heading whole.
TEST_F(SendingDialog, PreviousSendingsShowEveryColumnWhole)
{
    queueCurrent();
    auto dialog = open(smExportFile);
    exportOnce(*dialog);
    QTest::mouseClick(dialog->rbPrevious, Qt::LeftButton, {}, QPoint(6, dialog->rbPrevious->height() / 2));
    QApplication::processEvents();
    QTableView *grid = dialog->wwDBGrid1;
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->width();
    const QFontMetrics metrics = grid->horizontalHeader()->fontMetrics();
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString heading = grid->model()->headerData(column, Qt::Horizontal).toString();
        const QString value = grid->model()->index(0, column).data().toString();
        EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(heading)) << heading.toStdString();
        EXPECT_GT(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(value)) << value.toStdString();
    }
}

// The body-condition rows that a rebuilt sending wrote go; a later one not yet sent stays.
TEST_F(SendingDialog, OnlyTheSentBodyConditionIsRemoved)
{
    herd.setRecording(true);
    queueCurrent();
    auto dialog = open(smExportFile);
    exportOnce(*dialog);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_hull")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT DAHULL FROM yr_hull")).toString(), QStringLiteral("2026-03-19"));

    herd.insert(QStringLiteral("yr_hull"), {{"IDFOR", "SE"}, {"IDBES", 12345}, {"IDONR", 101}, {"KDKOEN", 2},
                                            {"IDFAAR", 2020}, {"DAHULL", "2026-03-15"}, {"KDHULL", 3.25}});
    herd.queue(2, "HU", "SE", 12345, 101, 2, 2020, "2026-03-19");
    dialog->rbPrevious->click();
    dialog->rbNew->click();
    boxes.answer(Host::IdYes);
    exportOnce(*dialog);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(DAHULL) FROM yr_hull")).toString(), QStringLiteral("2026-03-19"));
}

// A send folder that cannot be written: the failure names its phase, nothing is recorded.
TEST_F(SendingDialog, FailureNamesItsStep)
{
    queueCurrent();
    IniFile(herd.globals->IniFileName())
        .WriteString(Ovriga::Section, Ovriga::SandSokvagKey, m_send.filePath(QStringLiteral("saknas/mapp")));
    const QStringList before = HerdTest::dump(herd.herd());
    auto dialog = open(smPath);
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Fel har uppstått vid skapande av exportfil. Programläge \"Sandcdb-010\".\r"
                                          "Kontakta Kundsupport och försök beskriva så noga som möjligt det du gjorde "
                                          "omedelbart innan felet uppstod!")}));
    EXPECT_EQ(HerdTest::dump(herd.herd()), before);
    EXPECT_FALSE(TSendingExport::Busy());
}

// 150 sendings: the queue keeps the last 99 sending numbers and the store the 99 newest texts.
TEST_F(SendingDialog, OneHundredFiftyExports)
{
    TSendingExport exporter(*herd.globals, nullptr);
    TExportRequest request;
    request.Method = smExportFile;
    request.PersonNumber = kPersonNumber;
    for (int n = 1; n <= 150; ++n) {
        herd.queue(n, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
        ASSERT_TRUE(exporter.Export(request)) << n;
    }
    EXPECT_EQ(sendingNo(), 151);
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(IDSANDNR) FROM yr_sandcdb")).toInt(), 52);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb")).toInt(), 99);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandfil")).toInt(), 99);
    EXPECT_EQ(value(QStringLiteral("SELECT MIN(idsandnr) FROM yr_sandfil")).toInt(), 52);
}

// ---- Direct transfer against a service of the test's own ------------------------------------

class DirectSending : public SendingDialog {
protected:
    void SetUp() override
    {
        SendingDialog::SetUp();
        ASSERT_TRUE(m_server.listening());
        RegisterVorkservice(kSendingNamespace);
        SetProcessHttpTimeouts({5000, 5000, 5000});
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        herd.tavo->SetWebServiceSendMethod(0);
        m_previousWindow = TZelWS::SetMessageWindowHandler([this](const TZelWS::MessageWindow &w) { m_windows << w; });
        queueCurrent();
    }
    void TearDown() override
    {
        TZelWS::SetMessageWindowHandler(m_previousWindow);
        SendingDialog::TearDown();
    }
    std::unique_ptr<TSandGrDlg> openDirect()
    {
        auto dialog = open(smDirect);
        herd.globals->WebServiceURL = m_server.url();
        herd.globals->WebServiceUser = QStringLiteral("0712345");
        herd.globals->WebServicePassword = QStringLiteral("hemligt");
        herd.globals->WebServiceFunction = 17;
        dialog->Export().IsConnected = [] { return true; };
        return dialog;
    }

    SoapServer m_server;
    TZelWS::MessageWindowFn m_previousWindow;
    QList<TZelWS::MessageWindow> m_windows;
};

TEST_F(DirectSending, AFailedTransferLeavesNothing)
{
    const QStringList before = HerdTest::dump(herd.herd());
    m_server.replies.insert(QStringLiteral("ritsadbstp004"), fault(QStringLiteral("Tjänsten är nere")));
    auto dialog = openDirect();
    exportOnce(*dialog);
    EXPECT_EQ(m_server.operations(), QStringList({QStringLiteral("ritsadbstp004")}));
    EXPECT_EQ(m_server.requests[0].parameters.value(QStringLiteral("SCRNR")), QStringLiteral("730"));
    EXPECT_EQ(HerdTest::dump(herd.herd()), before);
    EXPECT_FALSE(QFileInfo::exists(sendFile()));
}

// Incomplete settings open the settings; the transfer goes on only when they were made whole.
TEST_F(DirectSending, MissingSettingsAreAskedFor)
{
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Mottaget")));
    auto dialog = openDirect();
    herd.globals->WebServicePassword.clear();
    int asked = 0;
    dialog->Export().OpenSettings = [&] { ++asked; };
    exportOnce(*dialog);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Inställningar saknas!"));
    EXPECT_EQ(boxes.shown().last().flags, Host::MbOk | Host::MbIconInformation); // only OK: no question
    EXPECT_EQ(sendingNo(), 1);
    EXPECT_TRUE(m_server.requests.isEmpty());

    dialog->Export().OpenSettings = [&] { herd.globals->WebServicePassword = QStringLiteral("hemligt"); };
    dialog->Export().IsConnected = [] { return false; };
    boxes.clear();
    exportOnce(*dialog);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Ingen anslutning till Internet"));
    EXPECT_EQ(sendingNo(), 1);

    dialog->Export().IsConnected = [] { return true; };
    exportOnce(*dialog);
    EXPECT_EQ(sendingNo(), 2);
}

TEST_F(DirectSending, ASuccessfulTransferIsRecordedWithItsReply)
{
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Mottaget 3 poster 2026-03-20")));
    auto dialog = openDirect();
    exportOnce(*dialog);
    ASSERT_EQ(m_server.operations().first(), QStringLiteral("ritsadbstp004"));
    // The service got the file as the send folder holds it, lines joined by LF.
    const QString sent = m_server.requests[0].parameters.value(QStringLiteral("strData"));
    EXPECT_TRUE(sent.startsWith(QStringLiteral("111Dravellen på PC")));
    EXPECT_EQ(sendingNo(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT textret FROM yr_sandfil WHERE idsandnr = 1")).toString(),
              QStringLiteral("Mottaget 3 poster 2026-03-20"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE KDSANDOK = 1")).toInt(), 4);
    EXPECT_TRUE(QFileInfo::exists(sendFile()));
}

// Another program queues a registration while the farmer reads "Sänd data?": it waits for
// no lock, and its row, which is not in the file, waits for the next sending.
TEST_F(DirectSending, AnotherProgramQueuesWhileTheQuestionIsOpen)
{
    m_server.replies.insert(QStringLiteral("GetRitsaRet"), result(QStringLiteral("Mottaget")));
    auto dialog = openDirect();
    int exitCode = -1;
    QString output;
    const Host::MessageBoxHandler previous =
        Host::SetMessageBoxHandler([&](const Host::MessageBoxRequest &request) -> int {
            if (request.text.startsWith(QStringLiteral("Sänd data?"))) {
                QProcess writer;
                writer.start(TestSupport::helperProgram(QStringLiteral("queue_writer")),
                             {SqliteDb::filePath(herd.databaseFolder(), QStringLiteral("SE012345")),
                              QStringLiteral("SI"), QStringLiteral("101"), QStringLiteral("2026-03-18")});
                writer.waitForFinished(20000);
                exitCode = writer.exitCode();
                output = QString::fromUtf8(writer.readAllStandardOutput() + writer.readAllStandardError()).trimmed();
            }
            return Host::IdOk;
        });
    exportOnce(*dialog);
    Host::SetMessageBoxHandler(previous);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    const qint64 queued = output.toLongLong();
    EXPECT_EQ(sendingNo(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT DASAND IS NULL FROM yr_sandcdb WHERE ID = ?"), {queued}).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT IDSANDNR FROM yr_sandcdb WHERE ID = ?"), {queued}).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_sandcdb WHERE DASAND IS NOT NULL")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")).toInt(), 5);
}

} // namespace
