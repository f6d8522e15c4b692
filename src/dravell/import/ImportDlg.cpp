// The fetch dialog: sources, methods, the three ways of fetching and the hand-over to
// the result reader and the update.
#include "ImportDlg.h"
#include "FailureLog.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "DravMell.h"
#include "FetchedFiles.h"
#include "Errors.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsResultContext.h"
#include "GlobalsSql.h"
#include "HostServices.h"
#include "KommInst.h"
#include "LumoHtmlHelp.h"
#include "SysHelpers.h"
#include "TavoDef.h"
#include "WSAntPrnDlg.h"
#include "WebService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace Dravell {

using namespace GlobalsSql;

namespace {

const QString kImportSection = QStringLiteral("Import");
// The stored value is a row number in ComboBox1, not a method name. The constructor reads it and
// done() writes it, so the order in which FillMethods adds the methods decides what a stored
// number selects.
const QString kMethodKey = QStringLiteral("Metod");

// The hourglass for the length of a scope.
class WaitCursor {
public:
    // Override cursors form a stack in Qt, so each set needs exactly one restore. The destructor
    // gives it on early returns and exceptions too, and copying is deleted because a copy would
    // restore twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void Information(const QString &text) { ShowMessageBox(text, mtInformation, mbOK); }
void Error(const QString &text) { ShowMessageBox(text, mtError, mbOK); }

QString Iso(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The browser program in the browser folder of the settings: the program by the name
// the settings know it by, that name in lower case without ".exe", or (for the web page
// method, whose folder is that of the desktop's opener) the desktop's opener itself.
QString BrowserProgram(const QString &folder, const QString &exeName, bool desktopOpener)
{
    // For "IEXPLORE.EXE" the names tried are "IEXPLORE.EXE", then "iexplore", then "xdg-open" when
    // the opener is allowed. The first one that is an executable file in the folder wins. Lower
    // case comes first because the removal of ".exe" is case-sensitive.
    QStringList names{exeName, exeName.toLower().remove(QStringLiteral(".exe"))};
    if (desktopOpener)
        names << QStringLiteral("xdg-open");
    for (const QString &name : names) {
        const QFileInfo program(QDir(folder).filePath(name));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    // An empty result tells FetchWithBrowser that there is nothing to start.
    return {};
}

} // namespace

// Builds the widgets, then fills the lists and restores the stored method. The signals are
// connected before the lists are filled, so m_filling must hold back the method handler wherever
// the code itself changes ComboBox1.
TImportDlg::TImportDlg(TGlobals &globals, TTavoGlobals &tavo, QWidget *parent)
    : QDialog(parent), IsConnected(IsInternetConnected), m_globals(globals), m_tavo(tavo)
{
    setWindowTitle(QStringLiteral("Hämta data"));
    setProperty("helpContext", 8);

    GroupBox1 = new QGroupBox(QStringLiteral("H&ämta"), this);
    ListBox1 = new QListWidget(GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(ListBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("&Metod"), this);
    ComboBox1 = new QComboBox(GroupBox2);
    InstBtn = new QPushButton(QStringLiteral("&Inställning"), GroupBox2);
    auto *methodRow = new QHBoxLayout(GroupBox2);
    methodRow->addWidget(ComboBox1, 1);
    methodRow->addWidget(InstBtn);

    GroupBox3 = new QGroupBox(QStringLiteral("Senast"), this);
    auto *lastColumn = new QVBoxLayout(GroupBox3);
    // Looping by reference stores each new label in the LabelLast array itself. The labels start
    // without text, which ShowLastFetch takes as a free line.
    for (QLabel *&label : LabelLast) {
        label = new QLabel(GroupBox3);
        lastColumn->addWidget(label);
    }

    pnlInfo = new QFrame(this);
    pnlInfo->setFrameShape(QFrame::Panel);
    pnlInfo->setAutoFillBackground(true);
    pnlInfo->setBackgroundRole(QPalette::ToolTipBase);
    lblInfo = new QLabel(QStringLiteral("Hämtar via Internet..."), pnlInfo);
    lblInfo->setForegroundRole(QPalette::ToolTipText);
    (new QHBoxLayout(pnlInfo))->addWidget(lblInfo);
    pnlInfo->hide();

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setReadOnly(true);
    DBMemo1->hide();

    StartBtn = new QPushButton(QStringLiteral("S&tarta"), this);
    StartBtn->setDefault(true);
    StartBtn->setEnabled(false);
    LasInBtn = new QPushButton(QStringLiteral("Läs in fil..."), this);
    LasInBtn->hide();
    CloseBtn = new QPushButton(QStringLiteral("Stäng"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(StartBtn);
    buttons->addWidget(LasInBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addLayout(upper);
    top->addWidget(GroupBox3);
    top->addWidget(pnlInfo);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        StartBtn->setEnabled(row >= 0 && !Waiting);
    });
    // Refilling ComboBox1 in FillMethods emits this signal too. Without the m_filling check the
    // handler would call FillSources, which calls FillMethods again, in the middle of the refill.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        FillSources();
        UpdateInstBtn();
    });
    connect(InstBtn, &QPushButton::clicked, this, &TImportDlg::InstBtnClick);
    connect(StartBtn, &QPushButton::clicked, this, &TImportDlg::StartBtnClick);
    // RunAndWait holds a pointer to Waiting, so clearing the flag here lets RunBrowserAndWait go
    // on to the file search without the browser having been closed.
    connect(LasInBtn, &QPushButton::clicked, this, [this] { Waiting = false; });
    connect(CloseBtn, &QPushButton::clicked, this, &TImportDlg::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(8); });

    // StartBtnClick picks entry 0 or 2 by source and browser setting. Both hold the same pattern,
    // so either choice looks for b86ca2 files.
    FilePatterns = {QStringLiteral("b86ca2.*"), QString(), QStringLiteral("b86ca2.*")};
    SourceTitles = {SourceDravell, SourceDravell};
    // FilFinns leaves out the first entry and searches with the others in this order.
    ExtensionSteps = {QStringLiteral("*"), QStringLiteral("dat"), QStringLiteral("txt"), QStringLiteral("dat")};

    try {
        auto message = Select(m_globals.Db().CommonConnection(),
                                   QStringLiteral("SELECT MEDDELANDE FROM dv_ynkvar ORDER BY rowid LIMIT 1"));
        if (message.next())
            DBMemo1->setPlainText(message.value(0).toString());
    } catch (const TavoError &e) {
        LogFailure(QStringLiteral("Hämta data"), e);
        Error(e.message());
    }

    // The sources first, so that every method is offered when the stored one is chosen.
    FillSources();
    ShowLastFetch();
    // FillMethods has just set the flag back to false, so it is raised again for the stored index.
    // The FillSources call below then does the handler's work once. A stored index beyond the
    // list, such as 2 when only two methods are offered, leaves no method chosen, and that call
    // falls back to the first.
    m_filling = true;
    ComboBox1->setCurrentIndex(m_globals.settings().readInteger(kImportSection, kMethodKey, 0));
    m_filling = false;
    FillSources();
    try {
        // A failed load does not keep the dialog from opening: the file can still be picked by
        // hand, and FetchDirect checks the login fields before it connects.
        m_globals.LoadServiceLogin();
    } catch (const TavoError &e) {
        LogFailure(QStringLiteral("Hämta data"), e);
        Error(e.message());
    }
    UpdateInstBtn();

    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    CenterOnMainWindow(this);
}

TImportDlg::~TImportDlg() = default;

QString TImportDlg::Method() const { return ComboBox1->currentText(); }

QString TImportDlg::Source() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

// Rebuilds both lists, sources before methods, because FillMethods decides from the selected
// source whether direct communication is offered. It runs at start, after a change of method and
// after the settings dialog.
void TImportDlg::FillSources()
{
    ListBox1->clear();
    // The setting holds 0 or 1, so the source is always offered.
    if (Method() == MethodPath || m_globals.KommBrowser < 2)
        ListBox1->addItem(SourceTitles[0]);
    // Without a selected row Source() would be empty and FillMethods would leave out MethodDirect.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    StartBtn->setEnabled(ListBox1->currentRow() >= 0 && !Waiting);
    FillMethods();
}

void TImportDlg::FillMethods()
{
    // Read before the list is cleared. The choice is kept by text because positions shift:
    // MethodPath is at index 1 without a browser folder and at 2 with one, when direct
    // communication is offered.
    const QString previous = Method();
    const QString source = Source();
    m_filling = true;
    ComboBox1->clear();
    if (source == SourceDravell || source == QStringLiteral("Mejeriuppgifter"))
        ComboBox1->addItem(MethodDirect);
    // A browser method needs the program folder, and KommBrowser selects which one: 0 gives the
    // web page, 1 gives Netscape, and other values give neither.
    if (!m_globals.KommProgPath.isEmpty()) {
        if (m_globals.KommBrowser == 0)
            ComboBox1->addItem(MethodWebPage);
        else if (m_globals.KommBrowser == 1)
            ComboBox1->addItem(MethodNetscape);
    }
    // Added without a condition, so the list is never empty and index 0 is valid as the fallback
    // below.
    ComboBox1->addItem(MethodPath);
    const int index = ComboBox1->findText(previous);
    ComboBox1->setCurrentIndex(index >= 0 ? index : 0);
    m_filling = false;
    UpdateInstBtn();
}

void TImportDlg::UpdateInstBtn() { InstBtn->setEnabled(Method() != MethodPath); }

void TImportDlg::InstBtnClick()
{
    {
        // The scope ends the settings dialog before the lists are rebuilt. They depend on
        // KommProgPath and KommBrowser, so FillSources runs however the dialog was closed.
        TKommInstDlg settings(this, m_globals, m_tavo);
        settings.ShowPage(Method() == MethodDirect ? TKommInstDlg::pgDirect : TKommInstDlg::pgWebsida);
        settings.exec();
    }
    FillSources();
}

// Gives an invalid date when no herd is open or the herd has no row yet; ShowLastFetch then leaves
// the labels alone.
QDate TImportDlg::LastFetchDate() const
{
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    if (!herd.isValid() || !herd.isOpen())
        return {};
    auto row = Select(herd, QStringLiteral("SELECT DAHPROVMJ FROM dv_besupp LIMIT 1"));
    return row.next() ? DateOf(row.value(0)) : QDate();
}

void TImportDlg::SetLastFetchDate(const QDate &date)
{
    const QSqlDatabase herd = m_globals.Db().HerdConnection();
    // The update is tried first, and a count of 0 changed rows leads to the insert. One
    // transaction holds both steps, so they take effect together or not at all.
    RunInSqlTransaction(herd, [&] {
        // The herd's one row of fetch data; made when the herd has none yet.
        if (Exec(herd, QStringLiteral("UPDATE dv_besupp SET DAHPROVMJ = ?"), {Bound(date)}) == 0)
            Exec(herd, QStringLiteral("INSERT INTO dv_besupp (DAHPROVMJ) VALUES (?)"), {Bound(date)});
    });
}

void TImportDlg::ShowLastFetch()
{
    const QDate fetched = LastFetchDate();
    if (!fetched.isValid())
        return;
    // Two dates are compared because the herd's own latest test can be newer than the latest
    // imported one; the later of them is shown.
    QDate test = m_globals.GetLatestImportedTestDate();
    if (Later(m_globals.LatestTestDate, test))
        test = m_globals.LatestTestDate;
    const QString title = SourceTitles[0];
    const QString line = Iso(fetched) + u' ' + title +
                         (test.isValid() ? QStringLiteral(" - provning: ") + Iso(test)
                                         : QStringLiteral(" - provningar saknas!"));
    // Takes the first label that is empty or already names this source, so a repeated fetch
    // replaces its line instead of adding a second one.
    for (QLabel *label : LabelLast) {
        if (label->text().isEmpty() || label->text().contains(title)) {
            label->setText(line);
            break;
        }
    }
}

qint64 TImportDlg::FilFinns(const QString &name, bool deleteFound)
{
    // Skips the leading "*" entry. FoundFile is handed over for the search to fill, and
    // StartBtnClick later passes it to the reader.
    const QStringList extensions(ExtensionSteps.begin() + 1, ExtensionSteps.end());
    return FindResultFile(name, extensions, deleteFound, FoundFile);
}

bool TImportDlg::ImportB86CA2(const QString &fileName)
{
    QCoreApplication::processEvents();
    TGlobalsResultContext context(m_globals, m_globals.Db());
    int result = 0;
    {
        // The inner scope destroys the reader before RunUpdate starts, while the context, declared
        // outside it, outlives the reader that uses it.
        TDravMellDlg reader(context, this);
        reader.FileName = fileName;
        QCoreApplication::processEvents();
        result = reader.exec();
    }
    const bool read = result == TDravMellDlg::mrOk;
    if (read && RunUpdate)
        RunUpdate();
    // Tells only whether the reader accepted the file. RunUpdate returns nothing, so the outcome
    // of the update does not show here.
    return read;
}

void TImportDlg::ShowInfo(const QString &text)
{
    lblInfo->setText(text);
    pnlInfo->show();
    // Paints at once instead of waiting for the event loop, so the text is on screen before a long
    // call begins.
    pnlInfo->repaint();
}

void TImportDlg::HideInfo() { pnlInfo->hide(); }

// Runs one fetch from start to end: the chosen method leaves its file in FoundFile, the reader and
// the update take it from there, and then the date, the navigator and the labels follow. An
// unknown or empty method fetches nothing and leaves ok false.
void TImportDlg::StartBtnClick()
{
    WaitCursor hourglass;
    const QString source = Source();
    const QString method = Method();
    const int patternIndex = source == SourceDravell && m_globals.KommBrowser <= 1 ? 2 : 0;
    const QString pattern = FilePatterns[patternIndex];
    bool ok = false;
    try {
        if (method == MethodDirect)
            ok = FetchDirect(source);
        else if (method == MethodPath)
            ok = FetchPicked(pattern);
        else if (method == MethodWebPage || method == MethodNetscape)
            ok = FetchWithBrowser(pattern);
        if (ok) {
            // The fetch date only counts a file the reader took.
            if (source == SourceDravell && ImportB86CA2(FoundFile))
                SetLastFetchDate(QDate::currentDate());
            // Runs after every successful fetch, also when the reader was cancelled.
            if (RefreshNavigator)
                RefreshNavigator();
            ShowLastFetch();
        }
    } catch (const TavoError &e) {
        // Catches failures of the fetch, the reading, the update and the date alike. The panel is
        // hidden here because an exception skips the HideInfo at the end of FetchDirect.
        LogFailure(QStringLiteral("Hämta data"), e);
        HideInfo();
        Error(e.message());
        ok = false;
    }
    // Follows the fetch and not the reader: a fetched file that is cancelled in the reader still
    // sets Imported, while the fetch date stays as it was.
    Imported = ok && source == SourceDravell;
}

bool TImportDlg::FetchDirect(const QString &source)
{
    // A blank field or a function below 1 opens the settings and ends this attempt; the user
    // starts again after filling them in.
    if (m_globals.WebServiceUrl.trimmed().isEmpty() || m_globals.ServiceUser.trimmed().isEmpty() ||
        m_globals.ServicePassword.trimmed().isEmpty() || m_globals.WebServiceFunction < 1) {
        Information(QStringLiteral("Inställningar saknas!"));
        InstBtnClick();
        return false;
    }
    int count = 0;
    if (source == SourceDravell) {
        TWSAntPrnDlg question(this);
        // A herd without tests is offered 25 as the starting count, otherwise 3. The user can
        // change it, and cancelling ends the fetch without a message.
        question.SetCount(m_globals.LatestTestNo == 0 ? 25 : 3);
        if (question.exec() != QDialog::Accepted)
            return false;
        count = question.GetCount();
    }
    TZelWS client(this);
    bool ok = false;
    // An empty callback counts as no connection. The connection is checked before the herd number,
    // so only one message appears.
    if (!IsConnected || !IsConnected()) {
        Information(QStringLiteral("Ingen anslutning till Internet"));
    } else if (m_globals.ForNr < 1) {
        Information(QStringLiteral("Föreningsnummer måste anges!"));
    } else {
        ShowInfo(QStringLiteral("Hämtar via Internet..."));
        const QString folder = TDbGlobals::GetCommDataFolder();
        const QString file = TZelWS::WithSeparator(folder) + QStringLiteral("b86ca2.dat");
        client.FetchMethod = m_tavo.GetWebServiceFetchMethod();
        const QString request = TZelWS::BuildFetchRequest(m_globals.ForNr, m_globals.BesNr, count, 99, 99, 99, 99, 2);
        ok = client.Call(m_globals.WebServiceUrl, m_globals.ServiceUser, m_globals.ServicePassword,
                         QStringLiteral("b86001.dat"), QStringLiteral("b86ca2.dat"), folder, request,
                         m_globals.WebServiceFunction, pnlInfo, false, true);
        // The call counts as successful only when the file is really on disk. The search also sets
        // FoundFile, which would otherwise still name the file of an earlier fetch.
        ok = ok && FilFinns(file, false) != -1;
    }
    HideInfo();
    return ok;
}

bool TImportDlg::FetchPicked(const QString &pattern)
{
    Host::FileDialogRequest request;
    request.filters = {pattern + QStringLiteral(" filer (") + pattern + u')'};
    // The closing slash makes the dialog start in the data folder without a suggested file name.
    request.fileName = QDir(m_globals.GetDataPath()).absolutePath() + u'/';
    const Host::FileDialogAnswer answer = Host::ShowFileDialog(request, this);
    if (answer.fileName.isEmpty())
        return false;
    if (!QFileInfo(answer.fileName).isFile()) {
        Error(QStringLiteral("Hittar ej filen:\n") + answer.fileName);
        return false;
    }
    // The picked file is taken as it is, without the extension search of FilFinns.
    FoundFile = answer.fileName;
    return true;
}

// Deletes earlier results, waits for the browser and then searches the same folder again. Success
// needs a started browser and a file whose time differs from the one noted before.
bool TImportDlg::FetchWithBrowser(const QString &pattern)
{
    const QString folder = m_globals.GetCommDataPath();
    const QString patternName = QDir(folder).filePath(pattern);
    // Earlier result files go first, so that only a new download is read.
    const qint64 before = FilFinns(patternName, true);
    // Stays true when the program folder cannot be used, so that case ends with the general
    // failure message alone.
    bool failed = true;
    if (m_globals.CheckPath(m_globals.KommProgPath)) {
        const bool webPage = m_globals.KommBrowser == 0;
        const QString exeName = webPage ? QStringLiteral("IEXPLORE.EXE") : QStringLiteral("NETSCAPE.EXE");
        const QString program = BrowserProgram(m_globals.KommProgPath, exeName, webPage);
        // The browser saves into the current folder by default.
        m_globals.CheckPath(folder);
        const bool started =
            !program.isEmpty() && RunBrowserAndWait(program, WebPageUrl(m_globals.WebVorkUrl).toString());
        if (!started)
            Error(QStringLiteral("Kan ej starta ") + exeName);
        failed = !started;
    }
    // The current folder belongs to the whole process, so it is put back whether or not the
    // browser was started.
    m_globals.RestoreWorkDir();
    qint64 after = -1;
    if (!failed) {
        after = FilFinns(patternName, false);
        if (after == -1)
            Error(QStringLiteral("Hittar ej filen:\n") + patternName);
        else if (after == before)
            failed = true;
    }
    if (failed)
        Error(QStringLiteral("Hämtningen misslyckades!"));
    return !failed && after != -1;
}

bool TImportDlg::RunBrowserAndWait(const QString &program, const QString &address)
{
    // Set before the wait because reject, closeEvent and the source list's handler all test it to
    // keep the dialog open and Start disabled meanwhile.
    Waiting = true;
    CloseBtn->setEnabled(false);
    StartBtn->setEnabled(false);
    ShowInfo(QStringLiteral("Väntar på att Internet Explorer ska stängas..."));
    LasInBtn->show();
    // For the browser's save dialog.
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(m_globals.GetCommDataPath()));
    const bool started = RunAndWait(program, {address}, SwShowNormal, &Waiting);
    // Needed for the case where the browser was closed and "Läs in fil..." was not pressed; the
    // dialog could not be closed otherwise.
    Waiting = false;
    LasInBtn->hide();
    CloseBtn->setEnabled(true);
    StartBtn->setEnabled(ListBox1->currentRow() >= 0);
    HideInfo();
    return started;
}

// Escape leads here as well, so disabling CloseBtn alone would not keep the dialog open.
void TImportDlg::reject()
{
    // Not while a browser is waited for: "Läs in fil..." ends that wait.
    if (Waiting)
        return;
    QDialog::reject();
}

void TImportDlg::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame arrives as this event, and ignoring it keeps the window open
    // during the wait.
    if (Waiting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog passes both accept and reject through done, so the chosen method is stored here once for
// either way of closing.
void TImportDlg::done(int result)
{
    m_globals.settings().writeInteger(kImportSection, kMethodKey, ComboBox1->currentIndex());
    QDialog::done(result);
}

} // namespace Dravell
