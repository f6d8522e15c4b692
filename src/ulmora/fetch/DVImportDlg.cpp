// The fetch dialog: its controls, the three ways of obtaining a file and the hand-over to
// the store of milk-recording data or of the management-system list.
#include "DVImportDlg.h"

#include "DbDef.h"
#include "DmXmlManSys.h"
#include "Errors.h"
#include "FdmUlmor.h"
#include "FetchedFiles.h"
#include "FetchedMilkData.h"
#include "GaugeDlg.h"
#include "HerdDatabases.h"
#include "HostServices.h"
#include "KommInst.h"
#include "KommInstDlg.h"
#include "LumoHtmlHelp.h"
#include "ManSys.h"
#include "ProgramMessageBox.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "UlmGlobals.h"
#include "Unicode.h"
#include "WebService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace Ulmora {

namespace {

// Shared by the help button, F1 and the dialog's helpContext property, so that they lead to the
// same page.
constexpr int kFetchHelpContext = 12;
const QString kImportSection = QStringLiteral("Import");
const QString kMethodKey = QStringLiteral("Metod");

void fetchError(const QString &text) { ShowMessageBox(text, mtError, mbOK); }

} // namespace

TDVImportDlg::TDVImportDlg(TGlobals &globals, TDMU &dmu, QWidget *parent)
    : QDialog(parent), IsConnected(IsInternetConnected), m_globals(globals), m_dmu(dmu),
      m_driver(std::make_unique<TManSys>(dmu.HerdConnection()))
{
    setWindowTitle(QStringLiteral("Hämta data från dravellen"));
    setProperty("helpContext", kFetchHelpContext);

    grpResult = new QGroupBox(QStringLiteral("Resultat"), this);
    memResult = new QPlainTextEdit(grpResult);
    memResult->setReadOnly(true);
    (new QVBoxLayout(grpResult))->addWidget(memResult);

    grpMetod = new QGroupBox(QStringLiteral("Metod"), this);
    cboMetod = new QComboBox(grpMetod);
    // The order must follow TMethod: Method() returns the position in this list, and that number
    // is also what the settings file keeps.
    cboMetod->addItems({QStringLiteral("Direktkommunikation"), QStringLiteral("Websida"), QStringLiteral("Ange sökväg")});
    (new QVBoxLayout(grpMetod))->addWidget(cboMetod);

    pnlInfo = new QFrame(this);
    pnlInfo->setFrameShape(QFrame::Panel);
    pnlInfo->setAutoFillBackground(true);
    pnlInfo->setBackgroundRole(QPalette::ToolTipBase);
    lblInfo = new QLabel(pnlInfo);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setForegroundRole(QPalette::ToolTipText);
    (new QHBoxLayout(pnlInfo))->addWidget(lblInfo);
    pnlInfo->hide();

    bbnStart = new QPushButton(QStringLiteral("St&arta"), this);
    bbnStart->setDefault(true);
    // Stays off until FormActivate runs at showing, when the opener has set Mode.
    bbnStart->setEnabled(false);
    bbnClose = new QPushButton(QStringLiteral("&Stäng"), this);
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    bbnInst = new QPushButton(QStringLiteral("Ins&tällning..."), this);
    bbnLasIn = new QPushButton(QStringLiteral("&Läs in fil..."), this);
    bbnLasIn->hide();
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {bbnStart, bbnClose, bbnHelp, bbnInst, bbnLasIn})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(grpResult, 1);
    left->addWidget(grpMetod);
    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addLayout(upper, 1);
    top->addWidget(pnlInfo);

    connect(cboMetod, &QComboBox::currentIndexChanged, this, &TDVImportDlg::cboMetodChange);
    connect(bbnInst, &QPushButton::clicked, this, &TDVImportDlg::bbnInstClick);
    connect(bbnStart, &QPushButton::clicked, this, &TDVImportDlg::bbnStartClick);
    connect(bbnLasIn, &QPushButton::clicked, this, &TDVImportDlg::bbnLasInClick);
    // Goes through reject, not straight to done, so that the check for a running wait applies.
    connect(bbnClose, &QPushButton::clicked, this, &TDVImportDlg::reject);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(kFetchHelpContext); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { Help::Context(kFetchHelpContext); });

    const int stored = m_globals.settings().readInteger(kImportSection, kMethodKey, MethodDirect);
    // A stored number outside 0 to 2 falls back to the direct method: 2 selects the path, while 7
    // or -1 selects 0.
    cboMetod->setCurrentIndex(stored >= MethodDirect && stored <= MethodPath ? stored : MethodDirect);
    // A login that cannot be read is reported but does not keep the dialog from opening, as
    // picking a file works without it.
    try {
        m_globals.ReadWsLogin();
    } catch (const TavoError &e) {
        fetchError(e.message());
    }
    // Called by hand because the combo box signals only a change of index: a stored 0 is already
    // selected and would leave the settings button unadjusted.
    cboMetodChange();

    // The larger value is taken for width and height separately: a hint of 400 x 300 gives 460 x
    // 300.
    setFixedSize(sizeHint().expandedTo(QSize(460, 280)));
    CenterOnMainWindow(this);
}

TDVImportDlg::~TDVImportDlg() = default;

int TDVImportDlg::Method() const { return cboMetod->currentIndex(); }

void TDVImportDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The caption is set here and not in the constructor, because the opener sets Mode only after the
// dialog is constructed.
void TDVImportDlg::FormActivate()
{
    if (Mode == SettingsMode)
        setWindowTitle(QStringLiteral("Hämta inställningar för managementsystem"));
    startIfIdle();
}

void TDVImportDlg::startIfIdle() { bbnStart->setEnabled(!Waiting); }

// Besides following the list, this restores the button after the browser wait, which turns it off
// whatever the method.
void TDVImportDlg::cboMetodChange() { bbnInst->setEnabled(Method() != MethodPath); }

void TDVImportDlg::bbnInstClick()
{
    {
        TKommInstDlg settings(m_globals, this);
        // The page is chosen before exec, which returns only when the settings dialog has closed.
        settings.ShowPage(Method() == MethodDirect ? TKommInstDlg::pgDirect : TKommInstDlg::pgWebsida);
        settings.exec();
    }
    startIfIdle();
}

void TDVImportDlg::bbnLasInClick()
{
    if (!Waiting)
        return;
    // Cleared before the loop is asked to quit. If the loop has not started yet, m_waitLoop is
    // null and the cleared flag alone makes RunBrowserAndWait skip it.
    Waiting = false;
    if (m_waitLoop)
        m_waitLoop->quit();
}

// Each method leaves its file in FileToRead and returns true only when there is something to read.
// Mode then decides which reader gets the file. A TavoError from either step ends here as a
// message, and the dialog stays open for another try.
void TDVImportDlg::bbnStartClick()
{
    memResult->clear();
    bool obtained = false;
    try {
        switch (Method()) {
        case MethodDirect:
            if (Mode == SettingsMode) {
                // The service answers this request with milk-recording data, never with
                // the list of management systems: nothing is sent.
                ShowMessageBox(QStringLiteral("Listan över managementsystem kan inte hämtas med "
                                              "Direktkommunikation.\nVälj \"Websida\" eller \"Ange sökväg\"."),
                               mtInformation, mbOK);
                break;
            }
            obtained = FetchViaWebService();
            break;
        case MethodWebPage:
            obtained = FetchViaBrowser();
            break;
        case MethodPath:
            obtained = PickFile(Mode == SettingsMode ? SettingsPattern : FetchPattern);
            break;
        default:
            break;
        }
        if (obtained) {
            if (Mode == SettingsMode)
                ReadManSysSettings(FileToRead);
            else
                ReadFetchedFile(FileToRead);
        }
    } catch (const TavoError &e) {
        hideInfo();
        fetchError(e.message());
    }
}

bool TDVImportDlg::FetchViaWebService()
{
    // Checked before the network, so that a missing address, user, password or function number
    // leads straight to the settings. The fetch is not resumed afterwards; the user presses Start
    // again.
    if (m_globals.ServiceAddress.trimmed().isEmpty() || m_globals.WsUserId.trimmed().isEmpty()
        || m_globals.WsPassword.trimmed().isEmpty() || m_globals.FunctionNumber < 1) {
        ShowMessageBox(QStringLiteral("Inställningar saknas!"), mtConfirmation, mbOK);
        bbnInstClick();
        return false;
    }
    // An empty IsConnected counts as no connection, since calling an empty std::function would
    // throw.
    if (!IsConnected || !IsConnected()) {
        ShowMessageBox(QStringLiteral("Ingen anslutning till Internet"), mtInformation, mbOK);
        return false;
    }
    showInfo(QStringLiteral("Hämtar via Internet..."));
    const QString folder = m_globals.CommDataPath();
    // Must name the same folder and file that the client is given below. It is set before the
    // call, so after a failed fetch it names a file that may not exist; the false result keeps it
    // from being read.
    FileToRead = QDir(folder).filePath(ResultFileName);
    bool result = false;
    try {
        TZelWS client(this);
        client.FetchMethod = m_globals.Tavo().GetWebServiceFetchMethod();
        // The client reports its own failures; the login goes only into its requests.
        result = client.Call(m_globals.ServiceAddress, m_globals.WsUserId, m_globals.WsPassword, InputFileName,
                             ResultFileName, folder, MilkRecordingRequest(m_globals.ProductionPlace()),
                             m_globals.FunctionNumber, pnlInfo, false, true);
    } catch (...) {
        // Catches everything, because bbnStartClick hides the panel only for a TavoError; other
        // exceptions would leave it showing.
        hideInfo();
        throw;
    }
    hideInfo();
    return result;
}

// Compares the time of the result file before and after the wait. With 1000 before and 2000 after,
// a new file has arrived and is read. With -1 both times nothing was there and nothing came, which
// counts as failed. With 1000 before and -1 after, the old file was removed and no new one is
// found, so the message names the missing file.
bool TDVImportDlg::FetchViaBrowser()
{
    const QString resultFile = QDir(m_globals.CommDataPath()).filePath(ResultFileName);
    // Earlier downloads go first, so that only a new one is read.
    const qint64 before = FindResultFile(resultFile, true);
    qint64 after = -1;
    bool failed = false;
    if (!RunBrowserAndWait(m_globals.PortalAddress)) {
        fetchError(QStringLiteral("Kan ej starta webbläsaren"));
        failed = true;
    } else {
        after = FindResultFile(resultFile, false);
        // Nothing new arrived (also: an old file that could not be removed is found again).
        failed = after == before;
    }
    if (failed)
        fetchError(QStringLiteral("Hämtningen misslyckades!"));
    else if (after == -1)
        fetchError(QStringLiteral("Hittar ej filen:\n") + resultFile);
    return !failed && after != -1;
}

bool TDVImportDlg::RunBrowserAndWait(const QString &address)
{
    // Set before the buttons change and the browser opens: from here on, reject and closeEvent
    // refuse to close the dialog, and startIfIdle keeps Start off.
    Waiting = true;
    bbnClose->setEnabled(false);
    bbnStart->setEnabled(false);
    bbnInst->setEnabled(false);
    showInfo(QStringLiteral("Väntar på hämtningen i webbläsaren..."));
    bbnLasIn->show();
    // For the browser's save dialog: the folder where the download is looked for.
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(m_globals.CommDataPath()));
    // The desktop opens the page and returns at once: the wait lasts until "&Läs in fil..."
    // ends it, while the browser stays open.
    const bool started = OpenWebPage(address);
    if (started && Waiting) {
        // The nested loop keeps the window responding, so that the click that ends the wait can
        // arrive. It lives on the stack, so m_waitLoop may point to it only while it runs and is
        // set back to null right after.
        QEventLoop loop;
        m_waitLoop = &loop;
        loop.exec();
        m_waitLoop = nullptr;
    }
    // Still true when the browser did not start; without this the dialog could no longer be
    // closed.
    Waiting = false;
    bbnLasIn->hide();
    bbnClose->setEnabled(true);
    bbnStart->setEnabled(true);
    // The settings button depends on the method, so it is not simply enabled like the two above.
    cboMetodChange();
    hideInfo();
    return started;
}

qint64 TDVImportDlg::FindResultFile(const QString &fileName, bool deleteFound)
{
    // For b86ca2.dat the endings tried are dat, txt and xml, since a browser may save the download
    // under another ending. The search also puts the file it finds into FileToRead.
    const QStringList extensions{QFileInfo(fileName).suffix(), QStringLiteral("txt"), QStringLiteral("xml")};
    return ::FindResultFile(fileName, extensions, deleteFound, FileToRead);
}

bool TDVImportDlg::PickFile(const QString &pattern)
{
    Host::FileDialogRequest request;
    request.filters = {pattern + QStringLiteral(" filer (") + pattern + u')'};
    // The closing slash makes this a folder without a file name, so the dialog can open there with
    // no name suggested.
    request.fileName = QDir(m_globals.CommDataPath()).absolutePath() + u'/';
    const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
    if (answer.fileName.isEmpty())
        return false;
    // Turns away a folder or a typed name that does not exist. FileToRead is then left as it was.
    if (!QFileInfo(answer.fileName).isFile()) {
        fetchError(QStringLiteral("Hittar ej filen:\n") + answer.fileName);
        return false;
    }
    FileToRead = answer.fileName;
    return true;
}

void TDVImportDlg::ReadFetchedFile(const QString &fileName)
{
    {
        HourglassCursor hourglass;
        // Paints at once, because the reading below keeps the event loop from running until it is
        // done.
        repaint();
        QStringList lines;
        ReadTextFileLines(fileName, lines);
        m_lastStore = StoreFetchedLines(*m_driver, m_dmu, lines);
    }
    // Set only when storing was rolled back. A file that the scan refused gives no message box;
    // its reason appears in the summary.
    if (!m_lastStore.error.isEmpty())
        fetchError(QStringLiteral("Inläsningen misslyckades och ingenting har ändrats.\n") + m_lastStore.error);
    ShowImportSummary();
}

// The counts per kind come from the driver and the left-out lines from m_lastStore, so both must
// stem from the same run.
void TDVImportDlg::ShowImportSummary() { memResult->setPlainText(FetchSummary(*m_driver, m_lastStore).join(u'\n')); }

// Writes to the common database, not the herd's, and leaves the result memo empty, as
// bbnStartClick cleared it.
void TDVImportDlg::ReadManSysSettings(const QString &fileName)
{
    ImportManSysList(m_globals.Db().CommonConnection(), fileName);
}

void TDVImportDlg::showInfo(const QString &text)
{
    lblInfo->setText(text);
    pnlInfo->show();
    // Draws the text immediately, as the caller may go on with work that does not return to the
    // event loop.
    pnlInfo->repaint();
}

void TDVImportDlg::hideInfo() { pnlInfo->hide(); }

// Escape and the close button arrive here. Closing during the wait would end the dialog while
// RunBrowserAndWait is still in its loop.
void TDVImportDlg::reject()
{
    // Not while the browser is waited for: "&Läs in fil..." ends that wait.
    if (Waiting)
        return;
    QDialog::reject();
}

// The window's own close button comes this way. The event is ignored explicitly, so that the
// window stays open during the wait.
void TDVImportDlg::closeEvent(QCloseEvent *event)
{
    if (Waiting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TDVImportDlg::done(int result)
{
    // Accepting and rejecting both pass through done, so the method is stored here once, whichever
    // way the dialog closes.
    m_globals.settings().writeInteger(kImportSection, kMethodKey, Method());
    QDialog::done(result);
}

} // namespace Ulmora
