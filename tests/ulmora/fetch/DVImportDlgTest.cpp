// The fetch dialog "Hämta data från dravellen" under the offscreen platform: the request
// of the direct call against a small service of the test's own, the browser download, the
// picked file, the store into the three tables of fetched data, and settings mode.
#include "UlmoraEventFixture.h"
#include "ServiceFetchTestSupport.h"

#include "DVImportDlg.h"
#include "FetchedMilkData.h"
#include "KommInst.h"
#include "KommInstDlg.h"
#include "ManSys.h"
#include "UlmMainForm.h"
#include "Vorkservice.h"
#include "WebService.h"
#include "core/WebServiceTestServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Ulmora;

namespace {

// Answers every modal window that opens while it lives; the handler returns true when it
// dealt with the window.
class FetchModalAnswerer {
public:
    // Polls every 20 ms instead of waiting for a signal: a modal window runs its own event loop,
    // in which the timer still fires. The click or menu call that opened the window returns once
    // the handler has closed it. The handler's result is not used here, so a window left open is
    // offered again at the next tick.
    explicit FetchModalAnswerer(std::function<bool(QWidget *)> handler) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible())
                m_handler(w);
        });
        m_timer.start(20);
    }

private:
    // Declared before the timer so that it is destroyed after it: no timeout can reach a handler
    // that is already gone.
    std::function<bool(QWidget *)> m_handler;
    QTimer m_timer;
};

// Pads the ear number to four digits, so ident(10) gives SE-123456-0010, the form in which the
// tests expect the identity back from the tables.
QString ident(int ear) { return QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')); }

// A fetched file: header, then current animal data and test-milking results of the
// animals and one herd result. A blank birth date is an erroneous record, stored as such.
QStringList fetchedFile(const QList<int> &ears, bool withBirthDates = true)
{
    // The order of the lines matters to the tests that damage a file by index: 0 is the header's
    // definition, 1 its values, 2 the definition of the animal data, and from 3 on there is one
    // line per animal in the order of ears.
    TDDHeader header;
    header.FillHeaderValues(QDateTime::currentDateTime(), QStringLiteral("Dravell"), QStringLiteral("1.0"));
    header.SetItemText(7, QStringLiteral("ULMORA22"));
    QStringList lines{header.BuildHeaderDefinitionLine(0)};
    // The first two characters are overwritten, not added, so the columns behind them keep their
    // places. VH marks the values of the header, where an animal's value line begins with VN.
    lines << header.BuildValueLine().replace(0, 2, QStringLiteral("VH"));
    TDDAktDjUppDV animal;
    lines << animal.BuildExportDefinitionLine(0);
    for (int ear : ears) {
        // One record object serves all animals, so it is emptied before each; otherwise a value
        // set for the animal before could end up in this one's line.
        animal.ClearValues();
        animal.SetAnimalId(ident(ear));
        animal.SetRunningNumber(ear);
        // Without the date the row is stored with KDFELSTAT 2, with it as 3. The test of the
        // picked file relies on that difference.
        if (withBirthDates)
            animal.SetBirthDate(day(2020, 2, 1));
        animal.SetAnimalName(QStringLiteral("Stjärna"));
        animal.SetLactationNumber(2);
        lines << animal.BuildValueLine();
    }
    TDDIndPrMjUpp result;
    lines << result.BuildExportDefinitionLine(0);
    for (int ear : ears) {
        result.ClearValues();
        result.SetAnimalId(ident(ear));
        result.SetRunningNumber(ear);
        // Counted back from today, so the date never grows old. A test that compares it must work
        // it out from the current date in the same way.
        result.SetEventDate(daysAgo(10));
        result.SetTestNumber(3);
        result.SetMilkKgPerDay(31.5);
        lines << result.BuildValueLine();
    }
    TDDBesMjUpp herdResult;
    lines << herdResult.BuildExportDefinitionLine(0);
    herdResult.SetHerdNumber(123456);
    herdResult.SetEventDate(daysAgo(10));
    herdResult.SetTestNumber(3);
    herdResult.SetCowCount(ears.size());
    lines << herdResult.BuildValueLine();
    // The bare code ZN is the ADIS mark for the end of the file; no definition line belongs to it.
    lines << QStringLiteral("ZN");
    return lines;
}

QByteArray fileBytes(const QStringList &lines)
{
    // In windows-1252 each of the Swedish letters takes one byte, so byte positions and columns
    // agree: Stjärna is seven bytes here but would be eight in UTF-8. Each line, the last one
    // included, ends with CR LF.
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + "\r\n";
    return bytes;
}

class DVImport : public UlmoraEventFixture {
protected:
    void SetUp() override
    {
        // The communication folder of the installation.
        comm = AddCommunicationFolder(suite);
        UlmoraEventFixture::SetUp();
        // The rows of an earlier fetch, which a new one replaces.
        exec(QStringLiteral("INSERT INTO um_aktind (IDFODID, IDLOPNR, KDFELSTAT) VALUES ('SE-123456-0900', 900, 3)"));
        exec(QStringLiteral("INSERT INTO um_pmind (IDFODID, IDLOPNR, KDFELSTAT) VALUES ('SE-123456-0900', 900, 3)"));
        exec(QStringLiteral("INSERT INTO um_pmbes (IDBBES, DAPROVN, IDPNR, KDFELSTAT) VALUES (123456, '2020-01-01', 1, 3)"));
    }
    void TearDown() override
    {
        // Both handlers are set through free functions and so outlive the test body, while the
        // lambdas the tests install may point at its local variables. They are taken away here so
        // that no later test calls into a dead one.
        SetWebPageOpener(nullptr);
        Host::SetFileDialogHandler(nullptr);
        UlmoraEventFixture::TearDown();
    }

    std::unique_ptr<TDVImportDlg> dialog(TDVImportDlg::TMode mode = TDVImportDlg::FetchMode)
    {
        // The mode is set before the dialog is shown, and the connection check is replaced so that
        // the result does not depend on the network of the machine. The dialog is shown rather
        // than executed, which lets the test go on and press its buttons itself.
        auto d = std::make_unique<TDVImportDlg>(*globals, *dmu);
        d->Mode = mode;
        d->IsConnected = [] { return true; };
        d->show();
        return d;
    }
    // Chooses a method in the shown dialog's method list with the keys, as the farmer does.
    static void chooseMethod(TDVImportDlg &d, int method)
    {
        // Home goes to row 0 and each Down moves one row, so the method's number doubles as its
        // row in the list. Keys are used since QComboBox emits activated for a user's choice but
        // not for setCurrentIndex.
        d.cboMetod->setFocus();
        QTest::keyClick(d.cboMetod, Qt::Key_Home);
        for (int i = 0; i < method; ++i)
            QTest::keyClick(d.cboMetod, Qt::Key_Down);
        // A fatal assertion leaves just this helper, which is why it returns void; the calling
        // test carries on after a failure here.
        ASSERT_EQ(d.cboMetod->currentIndex(), method);
    }
    QString commFile(const QString &name) const { return QDir(comm).filePath(name); }
    // The animals of the three tables, in order: um_aktind, um_pmind, then the herd rows.
    QStringList fetchedRows()
    {
        // Sorting is by the label, so the result runs akt, bes, pm: the herd rows stand between
        // the two kinds of animal rows, and expected lists must follow that. The cast keeps the
        // herd number free of decimals, giving 123456 followed by the date.
        return rows(QStringLiteral("SELECT 'akt', IDFODID, KDFELSTAT FROM um_aktind UNION ALL "
                                   "SELECT 'pm', IDFODID, KDFELSTAT FROM um_pmind UNION ALL "
                                   "SELECT 'bes', CAST(IDBBES AS INTEGER) || ' ' || DAPROVN, KDFELSTAT FROM um_pmbes ORDER BY 1, 2"));
    }
    QStringList formerRows()
    {
        // These are the three rows SetUp inserts, in the sorted order of fetchedRows(). Comparing
        // the two proves that a fetch changed nothing, so a change to the inserts must be made
        // here as well.
        return {QStringLiteral("akt|SE-123456-0900|3"), QStringLiteral("bes|123456 2020-01-01|3"),
                QStringLiteral("pm|SE-123456-0900|3")};
    }
    void pickAnswers(const QString &file, QList<Host::FileDialogRequest> *asked = nullptr)
    {
        // The name is copied but the list is held by pointer, so the list must outlive the clicks
        // that open the file dialog. An empty name stands for a cancelled dialog. The handler
        // stays in force until the next call or TearDown.
        Host::SetFileDialogHandler([file, asked](const Host::FileDialogRequest &r) {
            if (asked)
                *asked << r;
            return Host::FileDialogAnswer{file, 0};
        });
    }

    QString comm;
};

TEST_F(DVImport, TheRequestOfTheDirectCallIsTheHerdsLineOf132Characters)
{
    // Association 7 is padded to two digits and herd 1234 to six, giving 07001234. The line is
    // 101, then this number, then zeros up to the closing 110.
    globals->Association = 7;
    globals->Herd = 1234;
    const QString request = MilkRecordingRequest(globals->ProductionPlace());
    EXPECT_EQ(request, QStringLiteral("1010700123400000000000000000000000000000000000000000000000000000000000000000000000"
                                      "00000000000000000000000000000000000000000000000110"));
    EXPECT_EQ(request.size(), 132);
}

TEST_F(DVImport, APickedFileReplacesTheFetchedDataAndTheMemoCountsIt)
{
    const QString file = commFile(QStringLiteral("hämtat.dat"));
    // The file has a name outside the dialog's filter on purpose of no rule but the path: what is
    // picked gets read. Neither animal has a birth date, which gives the error status 2 expected
    // below.
    TestSupport::writeFile(file, fileBytes(fetchedFile({10, 11}, false)));
    QList<Host::FileDialogRequest> asked;
    pickAnswers(file, &asked);
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Hämta data från dravellen"));
    chooseMethod(*d, TDVImportDlg::MethodPath);
    // Picking a file needs no communication settings, so the settings button is off for this
    // method.
    EXPECT_FALSE(d->bbnInst->isEnabled());
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].filters, QStringList{QStringLiteral("b86ca2.* filer (b86ca2.*)")});
    // Animals without birth date are stored with their error status.
    EXPECT_EQ(fetchedRows(), (QStringList{QStringLiteral("akt|SE-123456-0010|2"), QStringLiteral("akt|SE-123456-0011|2"),
                                          QStringLiteral("bes|123456 ") + QDate::currentDate().addDays(-10).toString(Qt::ISODate) + QStringLiteral("|3"),
                                          QStringLiteral("pm|SE-123456-0010|3"), QStringLiteral("pm|SE-123456-0011|3")}));
    // Reading the name back shows that the windows-1252 bytes were decoded correctly; trimming
    // makes blanks around the stored text irrelevant.
    EXPECT_EQ(value(QStringLiteral("SELECT BENAMN FROM um_aktind WHERE IDLOPNR = 10")).toString().trimmed(),
              QStringLiteral("Stjärna"));
    const QString memo = d->memResult->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("2 aktuella djuruppgifter inlästa"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("1 provmjölkningsresultat besättning inläst"))) << memo.toStdString();
    // The data sets are closed again.
    EXPECT_FALSE(dmu->uteAktDvUpp->isActive());

    // A name that does not exist, and a cancelled dialog: nothing changes.
    boxes.clear();
    // Taken after the successful read, so the comparison at the end covers both the missing file
    // and the cancelled dialog.
    const QStringList stored = fetchedRows();
    pickAnswers(commFile(QStringLiteral("saknas.dat")));
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hittar ej filen:\n") + commFile(QStringLiteral("saknas.dat"))});
    // The counts of the earlier read must be gone, or the farmer would take them for the result of
    // this attempt.
    EXPECT_TRUE(d->memResult->toPlainText().isEmpty());
    pickAnswers(QString());
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(fetchedRows(), stored);
}

TEST_F(DVImport, AFileThatIsNoExchangeFileOrCannotBeStoredChangesNothing)
{
    auto d = dialog();
    chooseMethod(*d, TDVImportDlg::MethodPath);
    // Header missing, header values before the header's definition, not a file of the
    // exchange at all.
    QStringList noHeader = fetchedFile({10});
    // Index 1 goes first. The other way round, index 1 would by then be the definition line of the
    // animal data and the header's values would stay.
    noHeader.removeAt(1);
    noHeader.removeAt(0);
    QStringList valuesFirst = fetchedFile({10});
    valuesFirst.swapItemsAt(0, 1);
    // The third case begins like the line sent by the direct call: 101, then 07 and 123456. It
    // contains no ADIS line at all.
    const QList<QStringList> invalid{noHeader, valuesFirst, {QStringLiteral("101071234560000")}};
    for (const QStringList &lines : invalid) {
        const QString file = commFile(QStringLiteral("b86ca2.dat"));
        TestSupport::writeFile(file, fileBytes(lines));
        // One dialog runs all three cases, so the exact comparison of the memo also shows that its
        // text is replaced and not added to.
        pickAnswers(file);
        QTest::mouseClick(d->bbnStart, Qt::LeftButton);
        EXPECT_EQ(fetchedRows(), formerRows()) << lines.join(u'|').toStdString();
        // Dravell's result file has the same name: the memo says why nothing was read.
        EXPECT_EQ(d->memResult->toPlainText(),
                  QStringLiteral("Inga poster inlästa\nFilen är ingen ADIS-fil med data från mjölkkontrollen."));
    }
    // A file of the wrong kind is reported in the memo alone; a message box is kept for a store
    // that fails, as below.
    EXPECT_EQ(boxes.texts(), QStringList());

    // A valid file whose rows cannot all be written: the former rows stay.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON um_pmind BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // The trigger refuses rows in um_pmind alone, yet the former rows of all three tables must
    // survive: they are replaced together or not at all. A TEMP trigger exists just for the
    // connection that made it, so this works because the store writes through that same
    // connection.
    const QString file = commFile(QStringLiteral("b86ca2.dat"));
    TestSupport::writeFile(file, fileBytes(fetchedFile({10, 11})));
    pickAnswers(file);
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(fetchedRows(), formerRows());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Inläsningen misslyckades och ingenting har ändrats.")));
    // The file itself was recognised, so the memo lacks the second line about not being an ADIS
    // file.
    EXPECT_EQ(d->memResult->toPlainText(), QStringLiteral("Inga poster inlästa"));
}

TEST_F(DVImport, LinesCutShortOrOfNoKindAreLeftOutAndCounted)
{
    QStringList lines = fetchedFile({10, 11, 12, 13});
    // The current animal data of 11 are cut off in the middle of the line, 12's line is
    // damaged before its kind, and a line of rubbish follows.
    const int line11 = 4, line12 = 5;
    // Two header lines and one definition line come first, so ear 10 is at index 3, 11 at 4, 12 at
    // 5 and 13 at 6. The check guards these numbers should the layout of fetchedFile() change.
    ASSERT_TRUE(lines[line11].startsWith(QStringLiteral("VN")));
    // The first half still begins with VN, so its kind is known and it counts as cut short. The
    // line changed next loses its kind and counts as unknown instead.
    lines[line11].truncate(lines[line11].size() / 2);
    lines[line12].replace(0, 2, QStringLiteral("#N"));
    lines.insert(line12 + 1, QStringLiteral("<html>Tjänsten svarar inte</html>"));
    const QString file = commFile(QStringLiteral("b86ca2.dat"));
    TestSupport::writeFile(file, fileBytes(lines));
    pickAnswers(file);
    auto d = dialog();
    chooseMethod(*d, TDVImportDlg::MethodPath);
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    const QStringList memo = d->memResult->toPlainText().split(u'\n');
    EXPECT_TRUE(memo.value(0).startsWith(QStringLiteral("2 aktuella djuruppgifter inlästa"))) << memo.join(u'|').toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("1 rad lämnades utanför eftersom den är avkortad")))
        << memo.join(u'|').toStdString();
    // The two are the damaged line of animal 12 and the inserted rubbish. A line that cannot be
    // read does not stop the ones after it, so animal 13 is still stored.
    EXPECT_TRUE(memo.contains(QStringLiteral("2 rader lämnades utanför eftersom de inte är några ADIS-rader som "
                                             "programmet känner")))
        << memo.join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT IDLOPNR FROM um_aktind ORDER BY 1")), (QStringList{"10", "13"}));
    // The test-milking lines were left whole, so all four are stored, even for animals 11 and 12
    // whose own data were left out.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmind")).toInt(), 4);
}

TEST_F(DVImport, TheChosenMethodIsKeptAndOnlyTheTwoMethodsWithSettingsOfferThem)
{
    {
        // The inner block destroys this dialog before the next is made, so the method can reach
        // the second one through the saved setting alone.
        auto d = dialog();
        EXPECT_EQ(d->Method(), TDVImportDlg::MethodDirect);
        EXPECT_TRUE(d->bbnStart->isEnabled());
        EXPECT_TRUE(d->bbnInst->isEnabled());
        EXPECT_TRUE(d->bbnLasIn->isHidden());
        EXPECT_TRUE(d->pnlInfo->isHidden());
        chooseMethod(*d, TDVImportDlg::MethodWebPage);
        EXPECT_TRUE(d->bbnInst->isEnabled());
        QTest::mouseClick(d->bbnClose, Qt::LeftButton);
    }
    // The default of -1 tells a setting that was never written from a saved 0.
    EXPECT_EQ(globals->settings().readInteger(QStringLiteral("Import"), QStringLiteral("Metod"), -1), 1);
    EXPECT_EQ(dialog()->Method(), TDVImportDlg::MethodWebPage);
    // A number outside the list falls back to the direct call instead of leaving the list without
    // a choice.
    globals->settings().writeInteger(QStringLiteral("Import"), QStringLiteral("Metod"), 9);
    EXPECT_EQ(dialog()->Method(), TDVImportDlg::MethodDirect);
}

class DVImportDirect : public DVImport {
protected:
    void SetUp() override
    {
        DVImport::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // service to talk to.
        ASSERT_TRUE(server.listening());
        UseDirectServiceFetch(*tavo);
        globals->ServiceAddress = server.url();
        globals->FunctionNumber = 17;
        globals->WsUserId = QStringLiteral("0712345");
        globals->WsPassword = QStringLiteral("hemligt-lösen");
        globals->WriteWsLogin();
        // Replies are looked up by the name of the operation. This one says that no error file
        // exists, and with it a good fetch ends without a message.
        server.replies.insert(QStringLiteral("GetRitsaErr"),
                              WebServiceTest::result(QStringLiteral("Error - ritsa.err Not found")));
    }
    WebServiceTest::SoapServer server;
};

TEST_F(DVImportDirect, TheServiceAnswerIsWrittenAsB86ca2AndReplacesTheFetchedData)
{
    // The service returns the whole file as a single text with CR LF between the lines; the dialog
    // writes it to b86ca2.dat and reads it from there, as with a picked file.
    server.replies.insert(QStringLiteral("ritsadbstp004"),
                          WebServiceTest::result(fetchedFile({10, 11, 12}).join(QStringLiteral("\r\n"))));
    auto d = dialog();
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_FALSE(server.requests.isEmpty());
    // The fetch itself must be the first request. Any later ones, such as the question for the
    // error file, are not checked.
    const WebServiceTest::Request &call = server.requests.first();
    EXPECT_EQ(call.operation, QStringLiteral("ritsadbstp004"));
    EXPECT_EQ(call.parameters.value("strInFileName"), QStringLiteral("b86001.dat"));
    EXPECT_EQ(call.parameters.value("strOutFileName"), QStringLiteral("b86ca2.dat"));
    EXPECT_EQ(call.parameters.value("SCRNR"), QStringLiteral("17"));
    // 07123456 is association 7 and herd 123456, padded to two and six digits as in the test of
    // the request line.
    EXPECT_EQ(call.parameters.value("strData"), MilkRecordingRequest(QStringLiteral("07123456")));
    EXPECT_EQ(d->FileToRead, commFile(QStringLiteral("b86ca2.dat")));
    EXPECT_TRUE(QFile::exists(commFile(QStringLiteral("b86ca2.dat"))));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_aktind")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmind WHERE KDFELSTAT = 3")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_pmbes")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM um_aktind WHERE IDLOPNR = 900")).toInt(), 0);
    EXPECT_TRUE(d->pnlInfo->isHidden());

    // The password reaches the service and no file or text of the dialog.
    EXPECT_FALSE(d->memResult->toPlainText().contains(globals->WsPassword));
    // The files are not UTF-8 throughout, but the part of the password searched for is plain ASCII
    // and has the same bytes in both encodings, so it would be found in either.
    for (const QString &name : QDir(comm).entryList(QDir::Files))
        EXPECT_FALSE(QString::fromUtf8(TestSupport::readFile(commFile(name))).contains(QStringLiteral("hemligt")))
            << name.toStdString();
}

TEST_F(DVImportDirect, MissingSettingsOrConnectionSendNothing)
{
    auto d = dialog();
    d->IsConnected = [] { return false; };
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Ingen anslutning till Internet")});

    // A blank password: the message, then the communication settings on the direct page.
    boxes.clear();
    // The connection still answers no, so the message expected next shows that the settings are
    // checked before the connection.
    globals->WsPassword.clear();
    // Stays -1 if the settings dialog never opens, which the comparison with the direct page then
    // reveals.
    int page = -1;
    // Must exist before the click: the settings dialog is modal, and the click does not return
    // until the handler has rejected it.
    FetchModalAnswerer settings([&](QWidget *w) {
        if (auto *k = qobject_cast<Ulmora::TKommInstDlg *>(w)) {
            page = k->pctPages->currentIndex();
            k->reject();
            return true;
        }
        return false;
    });
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Inställningar saknas!")});
    EXPECT_EQ(page, int(Ulmora::TKommInstDlg::pgDirect));
    EXPECT_TRUE(d->bbnStart->isEnabled());
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(fetchedRows(), formerRows());
}

TEST_F(DVImportDirect, SettingsModeSendsNothingDirectlyAndReadsAPickedList)
{
    auto d = dialog(TDVImportDlg::SettingsMode);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Hämta inställningar för managementsystem"));
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_TRUE(server.requests.isEmpty());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("\"Websida\" eller \"Ange sökväg\"")));

    boxes.clear();
    QList<Host::FileDialogRequest> asked;
    pickAnswers(TestSupport::fixture(QStringLiteral("ulmora/mansysin.xml")), &asked);
    // Emptied first, so that any row counted at the end must come from the picked list.
    SqliteDb::exec(common(), QStringLiteral("DELETE FROM um_mansys"));
    chooseMethod(*d, TDVImportDlg::MethodPath);
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].filters, QStringList{QStringLiteral("Mansysin.xml filer (Mansysin.xml)")});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Uppdateringen gjord utan problem")});
    EXPECT_GT(SqliteDb::selectValue(common(), QStringLiteral("SELECT COUNT(*) FROM um_mansys")).toInt(), 0);
    // The settings list goes to the common database; the three tables of milk-recording data keep
    // their rows.
    EXPECT_EQ(fetchedRows(), formerRows());
}

class DVImportBrowser : public DVImport {
protected:
    void SetUp() override
    {
        DVImport::SetUp();
        // Stored without a scheme; the dialog is expected to put http in front when it opens the
        // page.
        globals->PortalAddress = QStringLiteral("www.example.se/kund");
        download = fileBytes(fetchedFile({20}));
    }
    // Presses "&Läs in fil..." as soon as the dialog waits; true when it did.
    void pressReadWhenWaiting(TDVImportDlg &d)
    {
        // Start does not return while the dialog waits for the download, so the button is pressed
        // from a timer that runs during the wait. The dialog is held by reference and must not be
        // destroyed while this connection can still fire.
        QObject::connect(&press, &QTimer::timeout, [this, &d] {
            if (!pressed && d.Waiting && d.bbnLasIn->isVisible()) {
                // Read before the click, since the click ends the wait and changes these buttons
                // again.
                waitingState = !d.bbnClose->isEnabled() && !d.bbnStart->isEnabled() && !d.bbnInst->isEnabled()
                               && d.pnlInfo->isVisible();
                // Set before the click, so that a tick arriving while the click is being handled
                // does not press a second time.
                pressed = true;
                QTest::mouseClick(d.bbnLasIn, Qt::LeftButton);
            }
        });
        press.start(20);
    }
    QByteArray download;
    QTimer press;
    bool pressed = false;
    bool waitingState = false;
};

TEST_F(DVImportBrowser, ADownloadSavedAsTxtIsFoundAfterTheOldFileWentAndReadFileEndsTheWait)
{
    // The old file holds animal 30 and the download animal 20, so the stored identity tells which
    // of the two was read.
    TestSupport::writeFile(commFile(QStringLiteral("b86ca2.dat")), fileBytes(fetchedFile({30})));
    QList<QUrl> opened;
    bool oldGoneAtOpening = false;
    SetWebPageOpener([&](const QUrl &url) {
        opened << url;
        // Checked at the moment the page opens: the old file has to be gone by then, or it could
        // be mistaken for the new download.
        oldGoneAtOpening = !QFile::exists(commFile(QStringLiteral("b86ca2.dat")));
        // The user saves the download while the browser stays open.
        TestSupport::writeFile(commFile(QStringLiteral("b86ca2.txt")), download);
        return true;
    });
    auto d = dialog();
    chooseMethod(*d, TDVImportDlg::MethodWebPage);
    pressReadWhenWaiting(*d);
    QTest::mouseClick(d->bbnStart, Qt::LeftButton);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(waitingState);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.se/kund"))});
    EXPECT_TRUE(oldGoneAtOpening);
    // The folder is on the clipboard in the platform's own notation, ready to be pasted when the
    // browser asks where to save.
    EXPECT_EQ(QApplication::clipboard()->text(), QDir::toNativeSeparators(comm));
    EXPECT_EQ(d->FileToRead, commFile(QStringLiteral("b86ca2.txt")));
    EXPECT_EQ(rows(QStringLiteral("SELECT IDFODID FROM um_aktind")), QStringList{ident(20)});
    EXPECT_FALSE(d->Waiting);
    EXPECT_TRUE(d->bbnLasIn->isHidden());
    EXPECT_TRUE(d->bbnClose->isEnabled());
    EXPECT_TRUE(d->bbnStart->isEnabled());
}

TEST_F(DVImportBrowser, NoBrowserOrNoNewDownloadReadsNothing)
{
    struct Case {
        const char *name;
        bool oldFile;
        bool opens;
        QStringList messages;
    };
    const QString dat = commFile(QStringLiteral("b86ca2.dat"));
    // Without a browser there are two messages in this order. With neither an old nor a new file
    // there is the general one. When an old file was removed and nothing replaced it, the message
    // names the .dat file.
    const QList<Case> cases{
        {"no browser", false, false, {QStringLiteral("Kan ej starta webbläsaren"), QStringLiteral("Hämtningen misslyckades!")}},
        {"nothing before or after", false, true, {QStringLiteral("Hämtningen misslyckades!")}},
        {"the old file went, none came", true, true, {QStringLiteral("Hittar ej filen:\n") + dat}},
    };
    for (const Case &c : cases) {
        boxes.clear();
        // The old file is valid and would replace the rows if it were read, so unchanged rows
        // prove that it was not.
        if (c.oldFile)
            TestSupport::writeFile(dat, download);
        SetWebPageOpener([&](const QUrl &) { return c.opens; });
        auto d = dialog();
        chooseMethod(*d, TDVImportDlg::MethodWebPage);
        pressed = false;
        pressReadWhenWaiting(*d);
        QTest::mouseClick(d->bbnStart, Qt::LeftButton);
        // The dialog lives for one round while the timer belongs to the fixture. Without stopping
        // and disconnecting, the lambda would refer to a destroyed dialog and the next round would
        // add a second handler beside it.
        press.stop();
        press.disconnect();
        EXPECT_EQ(boxes.texts(), c.messages) << c.name;
        EXPECT_EQ(fetchedRows(), formerRows()) << c.name;
        EXPECT_FALSE(d->Waiting) << c.name;
    }
}

TEST_F(DVImport, TheMainWindowOpensTheDialogInEachMode)
{
    // The menu state is worked out after the data module is set; the loop below requires both
    // actions to be enabled.
    TMainForm form(*globals);
    form.SetDataModule(dmu.get());
    form.UpdateMenuState();
    QStringList seen;
    // Each action blocks until its modal dialog closes, so the handler notes the mode and title
    // and rejects it. The notes therefore come in the order of the actions, with mode 0 for
    // fetching and 1 for settings.
    FetchModalAnswerer answer([&](QWidget *w) {
        if (auto *d = qobject_cast<TDVImportDlg *>(w)) {
            seen << QString::number(int(d->Mode)) + u' ' + d->windowTitle();
            d->reject();
            return true;
        }
        return false;
    });
    for (const char *name : {"mimFileDVImport", "mimFuncManSysInstImport"}) {
        QAction *action = form.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(action && action->isEnabled()) << name;
        action->trigger();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0 Hämta data från dravellen"),
                                 QStringLiteral("1 Hämta inställningar för managementsystem")}));
}

} // namespace
