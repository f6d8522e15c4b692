// The fetch dialog under the offscreen platform: methods and sources, the file search,
// and the three ways of fetching, each handing the file to the reader and then to the
// update command; and the number-of-tests dialog.
#include "DravellTestSupport.h"
#include "ModalAnswerer.h"
#include "ResultFileTestSupport.h"
#include "ServiceFetchTestSupport.h"
#include "UpdateRunFile.h"

#include "DbDef.h"
#include "DravUppd.h"
#include "ImportDlg.h"
#include "KommInst.h"
#include "Vorkservice.h"
#include "WSAntPrnDlg.h"
#include "WebService.h"
#include "core/WebServiceTestServer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Dravell;

namespace {

// Tests press the dialog's real buttons, and a click returns when the whole fetch is over, so the
// checks can follow directly. Messages are collected in boxes, and the two counters show whether
// the dialog called its update and refresh callbacks.
class ImportDlgTest : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        // The communication folder of the installation.
        comm = AddCommunicationFolder(suite);
        // Fetching with the browser works in the communication folder. The starting folder is kept
        // here so that TearDown can go back to it even when a test stops halfway.
        globals->WorkDir = QDir::currentPath();
        // The main window's herd opening made the herd's folder, where the reader copies the file.
        QDir().mkpath(HerdFolder(globals->GetDataPath(), Herd));
        // An empty program path leaves the browser method out of the list. Tests that need it set
        // the path before they open a dialog, because the list is filled then.
        globals->KommBrowser = 0;
        globals->KommProgPath.clear();
    }
    void TearDown() override
    {
        QDir::setCurrent(globals->WorkDir);
        // The handler outlives the test body, and the handlers set here capture the body's local
        // variables by reference. Left in place, it would point at variables that no longer exist.
        Host::SetFileDialogHandler(nullptr);
        DravellHerdFixture::TearDown();
    }

    // A result file of the herd: the herd record and one animal of the herd register.
    static QByteArray resultFile()
    {
        using ResultTest::line;
        // Each pair is a starting column, counted from 1, and its text. In the second record "021"
        // fills columns 1 to 3, the herd number 4 to 11 and the next field starts at 12. The herd
        // number 07123456 is the 7123456 that stagedRows() looks for.
        return line({{1, "101"}, {4, "07123456"}}, 130) + "\r\n" +
               line({{1, "021"}, {4, "07123456"}, {12, "123456"}, {18, "0012"}, {22, "20"}, {24, "2"},
                     {25, "20240110"}, {33, "325"}}) +
               "\r\n";
    }
    int stagedRows()
    {
        // resultFile() holds one 021 record, so a completed read gives 1 here. The rows can still
        // be counted after the fetch because the update callback of dialog() merely counts its
        // calls and does not use up the staging rows.
        return SqliteDb::selectValue(common(), QStringLiteral("SELECT COUNT(*) FROM dv_b86021 WHERE IDBFORBES = ?"),
                                     {7123456})
            .toInt();
    }
    QVariant lastFetch() { return SqliteDb::selectValue(herd(), QStringLiteral("SELECT DAHPROVMJ FROM dv_besupp")); }

    std::unique_ptr<TImportDlg> dialog()
    {
        // The callbacks must be in place before a test presses Start. RunUpdate stands in for the
        // update itself, which keeps these tests to the fetch and the read.
        auto d = std::make_unique<TImportDlg>(*globals, *tavo);
        d->RunUpdate = [this] { ++updates; };
        d->RefreshNavigator = [this] { ++refreshes; };
        d->show();
        return d;
    }
    static QStringList methods(const TImportDlg &d)
    {
        QStringList out;
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            out << d.ComboBox1->itemText(i);
        return out;
    }
    static void choose(TImportDlg &d, const QString &method)
    {
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(method));
        // A method missing from the list gives index -1 and fails here. In a helper function
        // ASSERT_EQ returns from the helper alone, so the test goes on, already marked as failed.
        ASSERT_EQ(d.Method(), method);
    }
    QString commFile(const QString &name) const { return QDir(comm).filePath(name); }

    QString comm;
    int updates = 0;
    int refreshes = 0;
};

TEST_F(ImportDlgTest, MethodsFollowTheBrowserSettingsAndTheChoiceIsKept)
{
    {
        auto d = dialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Hämta data"));
        EXPECT_EQ(d->ListBox1->count(), 1);
        EXPECT_EQ(d->Source(), QStringLiteral("Data från dravell"));
        EXPECT_TRUE(d->StartBtn->isEnabled());
        EXPECT_EQ(methods(*d), (QStringList{"Direktkommunikation", "Ange sökväg"}));
        EXPECT_TRUE(d->InstBtn->isEnabled());
        choose(*d, TImportDlg::MethodPath);
        EXPECT_FALSE(d->InstBtn->isEnabled());
        EXPECT_TRUE(d->LasInBtn->isHidden());
        EXPECT_TRUE(d->pnlInfo->isHidden());
        // Closing comes after the choice of MethodPath and before the block destroys the dialog.
        // The next dialog is a new object, so it can know the choice only from what was stored.
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    }
    {
        // Offered again at the next opening.
        auto d = dialog();
        EXPECT_EQ(d->Method(), TImportDlg::MethodPath);
        d->close();
    }
    // With a program path the browser method comes in between the two others. KommBrowser picks
    // its name: 0 gives "Websida", 1 gives "Netscape".
    globals->KommProgPath = QStringLiteral("/usr/bin");
    EXPECT_EQ(methods(*dialog()), (QStringList{"Direktkommunikation", "Websida", "Ange sökväg"}));
    globals->KommBrowser = 1;
    EXPECT_EQ(methods(*dialog()), (QStringList{"Direktkommunikation", "Netscape", "Ange sökväg"}));

    // A stored index beyond the list: the first method once the sources are filled.
    globals->settings().writeInteger(QStringLiteral("Import"), QStringLiteral("Metod"), 7);
    EXPECT_EQ(dialog()->Method(), TImportDlg::MethodDirect);
}

TEST_F(ImportDlgTest, FileSearchPrefersDatAndDeletesEveryCandidate)
{
    auto d = dialog();
    const QString pattern = commFile(QStringLiteral("b86ca2.*"));
    // -1 means that nothing matched. With any other result the path of the file is in FoundFile,
    // which the checks below rely on.
    EXPECT_EQ(d->FilFinns(pattern, false), -1);
    // The name is in capitals while the pattern is in small letters: the search must ignore case
    // even where the file system does not.
    TestSupport::writeFile(commFile(QStringLiteral("B86CA2.TXT")), "txt");
    EXPECT_NE(d->FilFinns(pattern, false), -1);
    EXPECT_EQ(d->FoundFile, commFile(QStringLiteral("B86CA2.TXT")));
    TestSupport::writeFile(commFile(QStringLiteral("b86ca2.dat")), "dat");
    EXPECT_NE(d->FilFinns(commFile(QStringLiteral("b86ca2.dat")), false), -1);
    EXPECT_EQ(d->FoundFile, commFile(QStringLiteral("b86ca2.dat")));
    // With true as the second argument the matching files are deleted, the .TXT as well as the
    // .dat, and not just the one reported in FoundFile.
    EXPECT_NE(d->FilFinns(pattern, true), -1);
    EXPECT_EQ(QDir(comm).entryList(QDir::Files), QStringList());
}

TEST_F(ImportDlgTest, PickedFileIsReadAndUpdated)
{
    const QString file = suite.dataFile(QStringLiteral("hämtat/b86ca2.dat"));
    TestSupport::writeFile(file, resultFile());
    QList<Host::FileDialogRequest> asked;
    // The handler reads this variable at each call, so changing it changes the next reply: first a
    // path without a file, then an empty one for Cancel, then the real file.
    QString answer = suite.dataFile(QStringLiteral("saknas.dat"));
    Host::SetFileDialogHandler([&](const Host::FileDialogRequest &r) {
        asked << r;
        return Host::FileDialogAnswer{answer, 0};
    });
    auto d = dialog();
    choose(*d, TImportDlg::MethodPath);

    // A file that is not there: its message, nothing read.
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hittar ej filen:\n") + answer});
    EXPECT_FALSE(d->Imported);
    EXPECT_EQ(updates, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].filters, QStringList{"b86ca2.* filer (b86ca2.*)"});
    EXPECT_FALSE(asked[0].save);

    // Cancelled: nothing happens.
    boxes.clear();
    answer.clear();
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(updates, 0);

    answer = file;
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_TRUE(d->Imported);
    EXPECT_EQ(d->FoundFile, file);
    EXPECT_EQ(stagedRows(), 1) << boxes.texts().join(u"|").toStdString();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(refreshes, 1);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(lastFetch().toString(), today);
    // The text ends in "provningar saknas!" because the herd still has no test days: the file
    // brings none and the update is only counted.
    EXPECT_EQ(d->LabelLast[0]->text(), today + QStringLiteral(" Data från dravell - provningar saknas!"));
    EXPECT_TRUE(d->LabelLast[1]->text().isEmpty());
}

TEST_F(ImportDlgTest, ACancelledReadRunsNoUpdateAndKeepsTheLastFetchDate)
{
    const QString file = suite.dataFile(QStringLiteral("fel.dat"));
    // The herd number has an X where resultFile() has digits, so the read does not complete. That
    // must stop both the update and the new fetch date.
    TestSupport::writeFile(file, ResultTest::line({{1, "002"}, {4, "0700X234"}}) + "\r\n");
    Host::SetFileDialogHandler([&](const Host::FileDialogRequest &) { return Host::FileDialogAnswer{file, 0}; });
    auto d = dialog();
    choose(*d, TImportDlg::MethodPath);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(lastFetch().isNull());
    // The fetch itself succeeded: the caller may still look at the herd.
    EXPECT_TRUE(d->Imported);
}

class ImportDlgDirectTest : public ImportDlgTest {
protected:
    void SetUp() override
    {
        ImportDlgTest::SetUp();
        // Checked before server.url() is used. A fatal failure in SetUp also keeps the test body
        // from running, so no test waits for a server that is not there.
        ASSERT_TRUE(server.listening());
        UseDirectServiceFetch(*tavo);
        globals->WebServiceUrl = server.url();
        globals->WebServiceFunction = 17;
        globals->ServiceUser = QStringLiteral("0712345");
        globals->ServicePassword = QStringLiteral("lösen");
        // Comes after the user and the password are set, since it is these values that are to be
        // saved.
        globals->SaveServiceLogin();
    }
    WebServiceTest::SoapServer server;
};

TEST_F(ImportDlgDirectTest, FetchesFromTheServiceReadsAndUpdates)
{
    // The result file goes through QString as Latin-1, which maps each byte to one character and
    // back. The second reply, to GetRitsaErr, tells that there is no error file, so the fetch
    // counts as successful.
    server.replies.insert(QStringLiteral("ritsadbstp004"),
                          WebServiceTest::result(QString::fromLatin1(resultFile()).trimmed()));
    server.replies.insert(QStringLiteral("GetRitsaErr"), WebServiceTest::result(QStringLiteral("Error - ritsa.err Not found")));
    QStringList counts;
    // Must exist before Start is pressed: the question opens inside that click, which does not
    // return until somebody has answered it. The callback returns true when it has dealt with the
    // window.
    ModalAnswerer answer([&](QWidget *w) {
        if (auto *q = qobject_cast<TWSAntPrnDlg *>(w)) {
            counts << q->cboAntPrn->currentText();
            // Differs from the 25 offered, so the 6 in the request below proves that the answer is
            // used and not the preselected count.
            q->SetCount(6);
            QTest::mouseClick(q->OKBtn, Qt::LeftButton);
            return true;
        }
        return false;
    });
    auto d = dialog();
    // Replaces the connection check, so the result does not depend on whether the machine running
    // the test has a network.
    d->IsConnected = [] { return true; };
    choose(*d, TImportDlg::MethodDirect);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(counts, QStringList{"25"}); // a herd without test days
    ASSERT_FALSE(server.requests.isEmpty());
    const WebServiceTest::Request &call = server.requests.first();
    EXPECT_EQ(call.operation, QStringLiteral("ritsadbstp004"));
    EXPECT_EQ(call.parameters.value("strInFileName"), QStringLiteral("b86001.dat"));
    EXPECT_EQ(call.parameters.value("strOutFileName"), QStringLiteral("b86ca2.dat"));
    EXPECT_EQ(call.parameters.value("SCRNR"), QStringLiteral("17"));
    EXPECT_EQ(call.parameters.value("strData").trimmed(),
              TZelWS::BuildFetchRequest(7, 123456, 6, 99, 99, 99, 99, 2).trimmed());
    EXPECT_TRUE(d->Imported);
    EXPECT_EQ(d->FoundFile, commFile(QStringLiteral("b86ca2.dat")));
    EXPECT_EQ(stagedRows(), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(d->pnlInfo->isHidden());
}

TEST_F(ImportDlgDirectTest, RefusesWithoutSettingsConnectionOrAnswer)
{
    auto d = dialog();
    choose(*d, TImportDlg::MethodDirect);

    // Already false when the question is cancelled below, and still no message comes: the number
    // of tests is asked for before the connection is checked.
    d->IsConnected = [] { return false; };
    {
        ModalAnswerer answer([](QWidget *w) {
            if (auto *q = qobject_cast<TWSAntPrnDlg *>(w)) {
                q->reject();
                return true;
            }
            return false;
        });
        // The number-of-tests question cancelled: nothing at all.
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList());
    }
    {
        // In a block of its own, so that the answerer that cancels is gone before this one, which
        // accepts, takes over.
        ModalAnswerer answer([](QWidget *w) {
            if (auto *q = qobject_cast<TWSAntPrnDlg *>(w)) {
                q->accept();
                return true;
            }
            return false;
        });
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{"Ingen anslutning till Internet"});
        // The missing connection is found before any call goes out.
        EXPECT_TRUE(server.requests.isEmpty());

        // The service answers nothing usable: the client's own message, nothing read.
        boxes.clear();
        d->IsConnected = [] { return true; };
        // Now the connection check passes and the call is made, but a SOAP fault comes back. One
        // message is expected, with no second one from the dialog on top of it.
        server.replies.insert(QStringLiteral("ritsadbstp004"), WebServiceTest::fault(QStringLiteral("Nej")));
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_FALSE(d->Imported);
        EXPECT_EQ(updates, 0);
    }

    // Without a function number: the settings open on their direct page.
    boxes.clear();
    Host::Services *previous = Host::SetServices(globals.get());
    globals->WebServiceFunction = 0;
    // No page has been seen yet. The value changes only if the settings dialog really opens, so
    // the check below covers both the opening and the page.
    int settingsPage = -1;
    ModalAnswerer settings([&](QWidget *w) {
        if (auto *k = qobject_cast<TKommInstDlg *>(w)) {
            settingsPage = k->CurrentPage();
            k->reject();
            return true;
        }
        return false;
    });
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Inställningar saknas!"}) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(settingsPage, int(TKommInstDlg::pgDirect));
    Host::SetServices(previous);
    EXPECT_FALSE(d->Imported);
}

class ImportDlgBrowserTest : public ImportDlgTest {
protected:
    void SetUp() override
    {
        ImportDlgTest::SetUp();
        // KommProgPath names a folder and not a program. The dialog looks there for the browser,
        // so writeBrowser() puts its script in this folder under the browser's name.
        browser = suite.dataFile(QStringLiteral("browser"));
        QDir().mkpath(browser);
        source = suite.dataFile(QStringLiteral("portal.dat"));
        TestSupport::writeFile(source, resultFile());
        globals->KommProgPath = browser;
        globals->WebVorkUrl = QStringLiteral("www.example.se/kund");
    }
    // The stand-in for the browser: it notes its arguments, "saves" the download into
    // its current folder and runs until the marker file is gone (when there is one).
    void writeBrowser(const QString &name, bool download, const QString &marker = QString(), bool keepTime = false)
    {
        // The paths are quoted because the test folder's name may contain spaces. The download
        // goes to ./b86ca2.dat, so it reaches the communication folder only if the dialog starts
        // the browser with that as its current folder. With keepTime, cp -p also carries over the
        // file's modification time.
        QByteArray script = "#!/bin/sh\necho \"$@\" > \"" + suite.dataFile("args.txt").toLocal8Bit() + "\"\n";
        if (download)
            script += QByteArray(keepTime ? "cp -p" : "cp") + " \"" + source.toLocal8Bit() + "\" ./b86ca2.dat\n";
        if (!marker.isEmpty())
            script += "while [ -e \"" + marker.toLocal8Bit() + "\" ]; do sleep 0.05; done\n";
        const QString path = QDir(browser).filePath(name);
        TestSupport::writeFile(path, script);
        // A newly written file is not executable, and without this the script could not be
        // started.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    QString browser, source;
};

TEST_F(ImportDlgBrowserTest, DownloadOfTheBrowserIsRead)
{
    writeBrowser(QStringLiteral("iexplore"), true);
    // Earlier result files go before the browser starts.
    TestSupport::writeFile(commFile(QStringLiteral("b86ca2.txt")), "gammal");
    {
        // Set an hour back so that its time cannot be the same as the download's. A download with
        // the time of the deleted file is taken for no download at all.
        QFile old(commFile(QStringLiteral("b86ca2.txt")));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    auto d = dialog();
    choose(*d, TImportDlg::MethodWebPage);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(QString::fromLocal8Bit(TestSupport::readFile(suite.dataFile("args.txt"))).trimmed(),
              QStringLiteral("http://www.example.se/kund"));
    EXPECT_FALSE(QFile::exists(commFile(QStringLiteral("b86ca2.txt"))));
    // The folder is put on the clipboard, in the platform's own notation, so the user can paste it
    // when the browser asks where to save.
    EXPECT_EQ(QApplication::clipboard()->text(), QDir::toNativeSeparators(comm));
    EXPECT_TRUE(d->Imported);
    EXPECT_EQ(stagedRows(), 1);
    EXPECT_EQ(updates, 1);
    // The fetch changed the current folder for the browser and must have changed it back.
    EXPECT_EQ(QDir::currentPath(), globals->WorkDir);
    EXPECT_TRUE(d->CloseBtn->isEnabled());
    EXPECT_TRUE(d->LasInBtn->isHidden());
}

TEST_F(ImportDlgBrowserTest, ReadFileStopsWaitingForTheBrowser)
{
    const QString marker = suite.dataFile(QStringLiteral("browser-open"));
    // While this file exists the script keeps running, like a browser that the user has not
    // closed.
    TestSupport::writeFile(marker, "1");
    writeBrowser(QStringLiteral("iexplore"), true, marker);
    auto d = dialog();
    choose(*d, TImportDlg::MethodWebPage);
    bool sawWaiting = false;
    bool pressed = false;
    QTimer press;
    // The click on Start below does not return while the dialog waits, so the button has to be
    // pressed from a timer that runs in the dialog's own event loop. It holds off until the
    // download has arrived, because reading earlier would find no file.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!pressed && d->LasInBtn->isVisible() && QFile::exists(commFile(QStringLiteral("b86ca2.dat")))) {
            // Noted before the click, since the click ends the waiting and changes these states.
            // The checks themselves come after the fetch has returned.
            sawWaiting = d->Waiting && !d->CloseBtn->isEnabled() && !d->StartBtn->isEnabled() &&
                         d->lblInfo->text() == QStringLiteral("Väntar på att Internet Explorer ska stängas...");
            pressed = true;
            QTest::mouseClick(d->LasInBtn, Qt::LeftButton);
        }
    });
    press.start(20);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    press.stop();
    // Without this the script would go on looping after the test, as the dialog stopped waiting
    // for it without closing it.
    QFile::remove(marker); // the stand-in ends
    EXPECT_TRUE(sawWaiting);
    EXPECT_TRUE(d->Imported);
    EXPECT_EQ(updates, 1);
}

TEST_F(ImportDlgBrowserTest, FailuresOfTheBrowserDownload)
{
    auto d = dialog();
    choose(*d, TImportDlg::MethodWebPage);

    // No browser in the folder.
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    // Two messages in this order: the cause first, then the general one that the fetch failed.
    EXPECT_EQ(boxes.texts(), (QStringList{"Kan ej starta IEXPLORE.EXE", "Hämtningen misslyckades!"}));

    // The browser ends without a download.
    boxes.clear();
    writeBrowser(QStringLiteral("iexplore"), false);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    // The browser did start and end here, so there is only the message about the missing file, and
    // it names the search pattern and not a single file.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hittar ej filen:\n") + commFile(QStringLiteral("b86ca2.*"))});

    // A download with the date and time of the file deleted before counts as none.
    boxes.clear();
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-600);
    // The source already exists from SetUp; the file in the communication folder is made here.
    // Both get the same time, and keepTime below makes the copy keep it, so the new file looks
    // exactly like the one deleted before the browser started.
    for (const QString &file : {source, commFile(QStringLiteral("b86ca2.dat"))}) {
        if (!QFile::exists(file))
            TestSupport::writeFile(file, resultFile());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    writeBrowser(QStringLiteral("iexplore"), true, QString(), true);
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Hämtningen misslyckades!"});

    // A browser folder that is gone.
    boxes.clear();
    globals->KommProgPath = suite.dataFile(QStringLiteral("borta"));
    QTest::mouseClick(d->StartBtn, Qt::LeftButton);
    // A folder that is gone is told apart from a folder without a browser: the message gives the
    // path instead of the program's name.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Felaktig sökväg: ") + globals->KommProgPath,
                                          "Hämtningen misslyckades!"}));
    EXPECT_FALSE(d->Imported);
    // The counter never goes down, so this one check covers all four failures above.
    EXPECT_EQ(updates, 0);
}

// Each way of fetching hands a whole result file to the reader and then, through the
// update callback, to the real update dialog; the way chosen is offered again when the
// dialog opens next.
class ImportDlgFetchAndUpdateTest : public ImportDlgTest {
protected:
    // Sets up both the service and the browser folder, so that one test can go through the three
    // methods one after the other against the same herd and settings.
    void SetUp() override
    {
        ImportDlgTest::SetUp();
        ASSERT_TRUE(server.listening());
        UseDirectServiceFetch(*tavo);
        globals->WebServiceUrl = server.url();
        globals->WebServiceFunction = 17;
        globals->ServiceUser = QStringLiteral("0712345");
        globals->ServicePassword = QStringLiteral("lösen");
        globals->SaveServiceLogin();
        browser = suite.dataFile(QStringLiteral("browser"));
        QDir().mkpath(browser);
        globals->KommProgPath = browser;
        globals->WebVorkUrl = QStringLiteral("www.example.se/kund");
    }
    // The dialog as the main window gives it: the update command runs the update dialog.
    std::unique_ptr<TImportDlg> mainWindowsDialog()
    {
        auto d = std::make_unique<TImportDlg>(*globals, *tavo);
        // The callback needs the dialog as parent, but the unique_ptr is moved out to the caller.
        // The plain pointer stays valid for as long as the callback can run, because the dialog
        // itself holds the callback.
        TImportDlg *raw = d.get();
        d->RunUpdate = [this, raw] {
            ++updates;
            // Two counters: updates counts the calls of the command, updatesDone the dialogs that
            // ended with the update carried out. A failed or cancelled update would make them
            // differ.
            if (ExecDravUppdDlg(raw, *globals))
                ++updatesDone;
        };
        d->RefreshNavigator = [this] { ++refreshes; };
        d->IsConnected = [] { return true; };
        d->show();
        return d;
    }
    // The stand-in browser "downloads" the file into its current folder and ends.
    void writeBrowser(const QByteArray &download)
    {
        const QString source = suite.dataFile(QStringLiteral("portal.dat"));
        TestSupport::writeFile(source, download);
        const QString path = QDir(browser).filePath(QStringLiteral("iexplore"));
        TestSupport::writeFile(path, "#!/bin/sh\ncp \"" + source.toLocal8Bit() + "\" ./b86ca2.dat\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    // What a finished update leaves: the file's cows in the herd, the import mark
    // cleared, the staging rows gone and the fetch date of today.
    void expectUpdated(int cows)
    {
        // Both places in the text take the same number: all animals in the table must also have
        // KDMAN = 0. The files have 2, 4 and 6 cows, so reading an earlier file again would show
        // up as a wrong count.
        EXPECT_EQ(rows("SELECT COUNT(*), SUM(KDMAN = 0) FROM dv_indakt"), QStringList{QStringLiteral("%1|%1").arg(cows)});
        EXPECT_EQ(rows("SELECT COUNT(*), MAX(IDPNR) FROM dv_bespm"), QStringList{"12|202503"});
        EXPECT_FALSE(globals->KdImport);
        EXPECT_EQ(SqliteDb::selectValue(common(), QStringLiteral("SELECT COUNT(*) FROM dv_b86010")).toInt(), 0);
        EXPECT_EQ(lastFetch().toDate(), QDate::currentDate());
    }

    WebServiceTest::SoapServer server;
    QString browser;
    int updatesDone = 0;
};

TEST_F(ImportDlgFetchAndUpdateTest, EachWayOfFetchingReadsAndUpdatesAndIsOfferedAgain)
{
    QStringList updateDialogs;
    ModalAnswerer answer([&](QWidget *w) {
        if (auto *q = qobject_cast<TWSAntPrnDlg *>(w)) {
            QTest::mouseClick(q->OKBtn, Qt::LeftButton);
            return true;
        }
        if (auto *u = qobject_cast<TDravUppdDlg *>(w)) {
            // While the update is running the window is left alone by returning false. It is
            // closed once it has finished and shows its OK button; pressing earlier would disturb
            // the update being tested.
            if (!u->Finished() || !u->OKBtn->isVisible())
                return false;
            updateDialogs << u->LabelInfo->text();
            QTest::mouseClick(u->OKBtn, Qt::LeftButton);
            return true;
        }
        return false;
    });

    // Direct communication with the test's own service: two cows.
    server.replies.insert(QStringLiteral("ritsadbstp004"),
                          WebServiceTest::result(QString::fromLatin1(UpdateRunFile::Generate(2))));
    {
        auto d = mainWindowsDialog();
        choose(*d, TImportDlg::MethodDirect);
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList());
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_EQ(server.requests.first().operation, QStringLiteral("ritsadbstp004"));
        EXPECT_TRUE(d->Imported);
        EXPECT_EQ(updatesDone, 1);
        expectUpdated(2);
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    }

    // "Ange sökväg": four cows from a file on disk.
    const QString picked = suite.dataFile(QStringLiteral("hämtat/b86ca2.dat"));
    TestSupport::writeFile(picked, UpdateRunFile::Generate(4));
    Host::SetFileDialogHandler([&](const Host::FileDialogRequest &) { return Host::FileDialogAnswer{picked, 0}; });
    {
        auto d = mainWindowsDialog();
        // The previous dialog was closed with the direct method chosen, and this is a new object,
        // so the method comes from the stored setting. The next block checks the same for
        // MethodPath.
        EXPECT_EQ(d->Method(), TImportDlg::MethodDirect);
        choose(*d, TImportDlg::MethodPath);
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_EQ(updatesDone, 2);
        expectUpdated(4);
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    }

    // The browser's download: six cows. The direct fetch's file is still in the
    // communication folder, from an hour ago.
    {
        QFile earlier(commFile(QStringLiteral("b86ca2.dat")));
        ASSERT_TRUE(earlier.open(QIODevice::ReadWrite));
        earlier.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    writeBrowser(UpdateRunFile::Generate(6));
    {
        auto d = mainWindowsDialog();
        EXPECT_EQ(d->Method(), TImportDlg::MethodPath);
        choose(*d, TImportDlg::MethodWebPage);
        QTest::mouseClick(d->StartBtn, Qt::LeftButton);
        // The direct fetch left a b86ca2.dat where the browser saves its own. No message and six
        // cows show that the new download was read, and not the two cows of the old file.
        EXPECT_EQ(boxes.texts(), QStringList()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(updatesDone, 3);
        expectUpdated(6);
        QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
    }
    EXPECT_EQ(mainWindowsDialog()->Method(), TImportDlg::MethodWebPage);

    EXPECT_EQ(updates, 3);
    // Three equal texts, one for each way of fetching, so all three updates ended with the text
    // for a finished update.
    EXPECT_EQ(updateDialogs, QStringList(3, QStringLiteral("Uppdatering klar")));
}

TEST(WSAntPrnDlgTest, ChoosesAmongTheFixedCounts)
{
    TWSAntPrnDlg d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Direktkommunikation"));
    QStringList items;
    for (int i = 0; i < d.cboAntPrn->count(); ++i)
        items << d.cboAntPrn->itemText(i);
    EXPECT_EQ(items, (QStringList{"3", "6", "15", "25"}));
    // Without a SetCount the first entry applies.
    EXPECT_EQ(d.GetCount(), 3);
    d.SetCount(15);
    EXPECT_EQ(d.GetCount(), 15);
    d.SetCount(7); // not in the list: unchanged
    EXPECT_EQ(d.GetCount(), 15);
    d.show();
    // Starts from 15, the third entry, so one step down gives 25. The dialog is shown first so
    // that the key reaches the list as it would from a user.
    QTest::keyClick(d.cboAntPrn, Qt::Key_Down);
    EXPECT_EQ(d.GetCount(), 25);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

} // namespace
