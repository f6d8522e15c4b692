/*
 * Runs the suite's exchanges with the central service, a fetch through Call and a send through
 * Send or SendFile, and tells the user about the outcome. FetchMethod and SendMethod choose the
 * way: 0 goes by SOAP through vorkserviceSoap, 1 through CoManagedClass. An exchange clears
 * ReturnText and ErrorText, removes the result files of the one before, makes its call, and then
 * sorts the service's texts into those two fields. The removal has to come first, because the
 * managed way tells an error from a receipt by which result file exists afterwards. The time-outs
 * are read from the settings file and handed to the process before the SOAP calls.
 */
#include "WebService.h"

#include "CoManaged.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Pinger.h"
#include "TavoMsgh.h"
#include "Unicode.h"
#include "Vorkservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTime>
#include <QUrl>

namespace {

TZelWS::MessageWindowFn &messageWindowHandler()
{
    // The widget library binds the suite's message window; without it none shows.
    static TZelWS::MessageWindowFn handler;
    return handler;
}

// The caller's status control goes out of sight before a message (any object with a
// hide() slot, so that the client needs no widget library).
void hideStatusControl(QObject *control)
{
    // A null control is allowed and means there is nothing to hide; several callers pass nullptr
    // on purpose.
    if (control) QMetaObject::invokeMethod(control, "hide");
}

// The pointer cursor, whatever busy cursors are set.
void restoreNormalCursor()
{
    Host::RestoreAllOverrideCursors();
}

// The hourglass for the length of an exchange; the normal cursor at its end on every path.
class ExchangeBusyCursor {
public:
    ExchangeBusyCursor() { Host::SetOverrideCursor(Host::CursorShape::Wait); }
    // Takes off all override cursors, not just the one set above, so an exchange begun inside
    // another busy section ends that section's hourglass too. ShowError has often restored the
    // cursor already by the time this runs.
    ~ExchangeBusyCursor() { restoreNormalCursor(); }
    ExchangeBusyCursor(const ExchangeBusyCursor &) = delete;
    ExchangeBusyCursor &operator=(const ExchangeBusyCursor &) = delete;
};

// Replaces the first occurrence of the phrase, in any letter case.
void replaceFirst(QString &text, const QString &phrase, const QString &replacement)
{
    // Without a match the position is -1 and the text stays as it is; a second occurrence is left
    // alone.
    const qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at >= 0) text.replace(at, phrase.size(), replacement);
}

// TavoError gives its message as a QString directly; the text of another exception is taken to be
// in the system's 8-bit encoding.
QString failureText(const std::exception &error)
{
    if (const auto *tavo = dynamic_cast<const TavoError *>(&error)) return tavo->message();
    return QString::fromLocal8Bit(error.what());
}

// Gives 443 for https in any letter case and 80 for everything else, also for a text without a
// scheme. The ping that opens a SOAP exchange uses it.
quint16 defaultPortOf(const QString &url)
{
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

// The text that replaces a failure not handled on the way, with the time the exchange took
// so far ("mm:ss:zzz").
QString slowExchangeText(const QString &failure, qint64 elapsedMs)
{
    // QTime holds less than one day, so the time is reduced to the rest after whole days, which
    // also keeps it within an int. For example, 125250 ms becomes "02:05:250".
    const QString elapsed = QTime(0, 0).addMSecs(int(elapsedMs % (24LL * 3600 * 1000))).toString(QStringLiteral("mm:ss:zzz"));
    return TZelWS::TranslateError(failure) + QStringLiteral("\n\nDetta fel kan bero på att åtgärden tog för lång tid (")
           + elapsed + u')';
}

QString unreachableText(const QString &host)
{
    return QStringLiteral("Server '") + host + QStringLiteral("' svarar inte. Kontakta kundsupport!");
}

QString communicationErrorText(const QString &host)
{
    return QStringLiteral("Fel vid kommunikation med server '") + host + QStringLiteral("'. Kontakta kundsupport!");
}

QString noAnswerText(const QString &answerFile)
{
    return QStringLiteral("Servern skickade inget svar. Filen ") + answerFile
           + QStringLiteral(" har inte skapats. Kontakta kundsupport!");
}

QString answerNotSavedText(const QString &answerFile)
{
    return QStringLiteral("Svaret från servern kunde inte sparas i filen ") + answerFile + u'.';
}

// Name of the UTF-8 copy beside the file to send: the file name's first "." becomes
// "_utf8."; a name without "." gets "_utf8" at its end, so that the copy never replaces
// the file itself.
QString utf8CopyName(const QString &sendFile)
{
    // "pcinvit.dat" becomes "pcinvit_utf8.dat" and "a.b.dat" becomes "a_utf8.b.dat", in the same
    // folder as the file to send.
    const QFileInfo info(sendFile);
    QString name = info.fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.insert(dot, QStringLiteral("_utf8"));
    else
        name += QStringLiteral("_utf8");
    return info.path() + u'/' + name;
}

bool writeUtf8File(const QString &fileName, const QString &text)
{
    // The bytes go to a temporary file that takes the target's name only at commit. After a failed
    // open or a short write, an existing file of that name is still as it was and no half-written
    // one is left.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// Hands back the handler that was set before, so that a caller can put it back later. An empty
// function turns the message window off.
TZelWS::MessageWindowFn TZelWS::SetMessageWindowHandler(MessageWindowFn handler)
{
    MessageWindowFn previous = std::move(messageWindowHandler());
    messageWindowHandler() = std::move(handler);
    return previous;
}

// ReadTimeouts raises TavoError for a value that is no whole number, and nothing catches it here,
// so such a setting prevents the object from being created.
TZelWS::TZelWS(QWidget *owner) : Owner(owner) { ReadTimeouts(); }

// ---- Time-outs -----------------------------------------------------------------------

QString TZelWS::TimeoutSettingsFile()
{
    // The file name is joined on without a separator, so the folder text has to end in one; the
    // fallback adds it itself.
    const QString folder = ZelTaVoMsgHandler ? ZelTaVoMsgHandler->GetProgramFolder()
                                             : QCoreApplication::applicationDirPath() + u'/';
    return folder + QStringLiteral("tavoreg.ini");
}

// Fills the three fields from the settings file. They are set to the default first, so a missing
// key leaves the default and no value of an earlier read survives. The keys are read in turn: when
// SendTimeout is malformed, ConnectionTimeout already has its new value while the other two hold
// the default.
void TZelWS::ReadTimeouts()
{
    ConnectionTimeout = SendTimeout = ReceiveTimeout = DefaultTimeout;
    const IniFile ini(TimeoutSettingsFile());
    auto read = [&](const QString &key, qint32 &field) {
        if (!ini.ValueExists(TimeoutSection, key)) return;
        bool ok = false;
        // A key that is present but empty fails the conversion too and raises the error; only a
        // missing key counts as not set.
        const qint32 value = ini.ReadString(TimeoutSection, key, QString()).toInt(&ok);
        if (!ok)
            throw TavoError(QStringLiteral("Värdet %1 i [%2] i %3 är inget heltal.")
                                .arg(key, TimeoutSection, ini.FileName()));
        field = value;
    };
    read(QStringLiteral("ConnectionTimeout"), ConnectionTimeout);
    read(QStringLiteral("SendTimeout"), SendTimeout);
    read(QStringLiteral("ReceiveTimeout"), ReceiveTimeout);
}

// Reads the file anew for each SOAP exchange, so an edited setting works without a restart. A
// malformed value is no reason to stop an exchange, so here the error is swallowed, unlike in the
// constructor.
void TZelWS::ApplyTimeouts()
{
    try {
        ReadTimeouts();
    } catch (const TavoError &) {
        return; // the process keeps the time-outs it had
    }
    HttpTimeouts timeouts = ProcessHttpTimeouts();
    // Zero means "leave the process's value alone", not "no limit". A negative value is passed on,
    // and the SOAP client then runs without that limit.
    if (ConnectionTimeout != 0) timeouts.connectMs = ConnectionTimeout;
    if (SendTimeout != 0) timeouts.sendMs = SendTimeout;
    if (ReceiveTimeout != 0) timeouts.receiveMs = ReceiveTimeout;
    SetProcessHttpTimeouts(timeouts);
}

// ---- Texts ---------------------------------------------------------------------------

QString TZelWS::TranslateError(const QString &text)
{
    // The replacements run in a fixed order on the same text, each hitting the first occurrence
    // only. "Server was unable to process request. --> Error: X" loses the sentence, then the
    // arrow, then "Error:", which leaves X with the blanks that stood around it.
    const QString checkSettings = QStringLiteral("Kontrollera inställningar och försök igen!");
    const QString badLogin = QStringLiteral("Ogiltigt användarnamn eller felaktigt lösenord för");
    QString result = text;
    // Here the whole text is replaced rather than a phrase. The else below covers a single
    // replacement; the others run in both cases but find nothing in the replaced text.
    if (result.contains(QLatin1String("A string literal was expected, but no opening quote character was found"),
                        Qt::CaseInsensitive))
        result = checkSettings;
    else
        replaceFirst(result, QStringLiteral("Error - ritsa.err Not found"), QString());
    replaceFirst(result, QStringLiteral("Error - ritsa.err saknas."), QString());
    replaceFirst(result, QStringLiteral("Server was unable to process request."), QString());
    replaceFirst(result, QStringLiteral("Error - DB: Felaktiga användaruppgifter angivna för"), badLogin);
    replaceFirst(result, QStringLiteral("Error - DB: Invalid user credentials for"), badLogin);
    // These are the words parseEnvelope uses for an empty answer, so the two texts have to stay
    // the same.
    replaceFirst(result, QStringLiteral("XML document must have a top level element."), checkSettings);
    replaceFirst(result, QStringLiteral("line"), QStringLiteral("rad"));
    replaceFirst(result, QStringLiteral("-->"), QString());
    replaceFirst(result, QStringLiteral("Fel Dubbettfil"), QStringLiteral("Filen har sänts tidigare!"));
    replaceFirst(result, QStringLiteral("Error - Filäsning:"), QStringLiteral("Error - Filläsning:"));
    replaceFirst(result, QStringLiteral("Error:"), QString());
    return result;
}

// Case matters here, in contrast to the replacements in TranslateError: "Error" counts, "error"
// does not.
bool TZelWS::ContainsError(const QString &text) { return text.contains(QLatin1String("Error")); }

// ---- Fetch request -------------------------------------------------------------------

QString TZelWS::BuildFetchRequest(int association, int herd, int testCount, int years1, int years2, int years3,
                                  int years4, int kind, const QDate &today)
{
    auto number = [](int value, int width) { return PadLeftZeros(QString::number(value), width); };
    // A year is counted as 365 days, so 2 years go back 730 days and leap days are not made up
    // for.
    auto daysBack = [&](int days) { return today.addDays(-qint64(days)).toString(QStringLiteral("yyyyMMdd")); };

    QString kindCode;
    QString flagA = QStringLiteral("1");
    QString flagB = QStringLiteral("2");
    // The block is 50 characters wide in every case; for kinds 1 and 2 it consists of 42 zeros and
    // an 8-character pattern.
    QString blockC(50, u'0');
    switch (kind) {
    case 1:
    case 2:
        kindCode = kind == 1 ? QStringLiteral("111010") : QStringLiteral("113010");
        blockC = QString(42, u'0') + QStringLiteral("11111000");
        break;
    case 3:
        kindCode = QStringLiteral("003000");
        // Only the flags change to 0. The dates after them are still written, which keeps the
        // later columns in place.
        flagA = flagB = QStringLiteral("0");
        break;
    default:
        break;
    }

    // Association 7, herd 1234 and 3 tests give "10107001234203": "101", "07", "001234", "2" and
    // "03".
    QString line = QStringLiteral("101") + number(association, 2) + number(herd, 6) + u'2' + number(testCount, 2);
    if (!kindCode.isEmpty()) line += QString(8, u'0') + kindCode;
    for (const int years : {years1, years2, years3, years4}) line += flagA + daysBack(365 * years);
    line += QString(9, u'0') + flagB + daysBack(90) + blockC + QString::number(kind) + QStringLiteral("\r\n");
    return line;
}

// ---- Files and messages --------------------------------------------------------------

bool TZelWS::PrepareResultFiles(QObject *StatusControl, const QString &folder, const QString &outFile)
{
    const QString base = WithSeparator(folder);
    QStringList names{RetFileName, ErrFileName};
    if (!outFile.isEmpty()) names << outFile;
    for (const QString &name : names) {
        const QString fileName = base + name;
        QFile::remove(fileName);
        // The result of remove is not enough, since it also fails for a file that was never there.
        // A file that still exists could not be deleted and is reported as locked; files removed
        // before it stay removed.
        if (QFileInfo::exists(fileName)) {
            ShowError(StatusControl, fileName + QStringLiteral(" är låst!"));
            return false;
        }
    }
    return true;
}

void TZelWS::ShowError(QObject *StatusControl, const QString &text, int iconFlags)
{
    hideStatusControl(StatusControl);
    restoreNormalCursor();
    // Lets the hidden control and the normal cursor be drawn before the message box holds up the
    // caller.
    QCoreApplication::processEvents();
    Host::ShowMessageBox(text, QString(), Host::MbOk | iconFlags);
}

void TZelWS::ShowError(QObject *StatusControl, const QString &text) { ShowError(StatusControl, text, Host::MbIconError); }

// Shows a text file in the message window, or does nothing visible when no window handler is set.
// A file that cannot be opened raises TavoError; Send and SendFile have no handler around this
// step, so there it reaches their caller.
void TZelWS::ShowMessageFile(QObject *StatusControl, const QString &fileName)
{
    hideStatusControl(StatusControl);
    restoreNormalCursor();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw TavoError(QStringLiteral("Kan inte öppna filen %1").arg(fileName));
    QString text = QStringDecoder("windows-1252").decode(file.readAll());
    // CR LF has to be replaced before the single CR, or each Windows line end would count as two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Only one final line end is dropped: "a", "b" with a line end each gives two lines, and a
    // further empty line at the end is still shown. Splitting an empty text would give one empty
    // line, hence the separate case.
    if (text.endsWith(u'\n')) text.chop(1);
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (const MessageWindowFn &show = messageWindowHandler())
        show(MessageWindow{Owner, QStringLiteral("Meddelande"), lines, QStringLiteral("Courier New"), 8, true, 657, 495});
}

// Asks the service for the texts left by the call just made, the error text first, and returns
// true when the exchange may go on. folder must end in a separator, because the file names are
// joined on directly. Failures are shown to the user here, so callers simply return false.
bool TZelWS::readServiceTexts(vorkserviceSoap &service, const QString &UID, const QString &PWD,
                              const QString &folder, bool getReturn, QObject *StatusControl)
{
    try {
        ErrorText = service.GetRitsaErr(UID, PWD);
    } catch (const TavoError &) {
        // Failing to get the error text does not make the exchange a failure; it is treated as no
        // error text. A failure to get the return text below does end the exchange.
        ErrorText.clear();
    }
    if (HasErrorText(ErrorText)) {
        SaveResultFile(ErrorText, folder + ErrFileName);
        ShowError(StatusControl, TranslateError(ErrorText));
        return false;
    }
    if (!getReturn) return true;
    try {
        ReturnText = service.GetRitsaRet(UID, PWD);
    } catch (const TavoError &error) {
        ShowError(StatusControl, TranslateError(error.message()));
        return false;
    }
    // Saved before the test for an error, so the text stays on disk even when it is reported as a
    // failure. A blank text makes no file, and showReturnFile then reports the file as missing.
    if (!IsBlank(ReturnText)) SaveResultFile(ReturnText, folder + RetFileName);
    if (ContainsError(ReturnText)) {
        ShowError(StatusControl, TranslateError(ReturnText));
        return false;
    }
    return true;
}

// A missing file gives a message only. There is no result to return, so the exchange still counts
// as successful for its caller.
void TZelWS::showReturnFile(QObject *StatusControl, const QString &folder)
{
    const QString retFile = folder + RetFileName;
    if (QFileInfo::exists(retFile))
        ShowMessageFile(StatusControl, retFile);
    else
        ShowError(StatusControl, retFile + QStringLiteral(" saknas!"));
}

// Keeps the text in ErrorText, shows it, and returns false so that callers can end with a single
// return statement. The text is shown as given, without TranslateError.
bool TZelWS::fail(QObject *StatusControl, const QString &text)
{
    ErrorText = text;
    ShowError(StatusControl, text);
    return false;
}

// ---- Fetch ---------------------------------------------------------------------------

bool TZelWS::Call(const QString &URL, const QString &UID, const QString &PWD, const QString &strInFileName,
                  const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
                  QObject *StatusControl, bool ShowReturn, bool GetReturn)
{
    // A method other than 0 or 1 returns false without a message and leaves the texts of the last
    // exchange unchanged.
    switch (FetchMethod) {
    case 0:
        return CallSoap(URL, UID, PWD, strInFileName, strOutFileName, Folder, strData, SCRNR, StatusControl,
                        ShowReturn, GetReturn);
    case 1:
        return CallDotNet(UID, PWD, strInFileName, strOutFileName, Folder, strData, SCRNR, StatusControl, ShowReturn,
                          GetReturn);
    default:
        return false;
    }
}

// Fetches by SOAP: ping, clean up, call, save the answer, then ask for the error and return texts.
// The answer is saved before those texts are known, so an answer file can exist although the
// result is false.
bool TZelWS::CallSoap(const QString &URL, const QString &UID, const QString &PWD, const QString &strInFileName,
                      const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
                      QObject *StatusControl, bool ShowReturn, bool GetReturn)
{
    ReturnText.clear();
    ErrorText.clear();
    QString answer;
    ExchangeBusyCursor cursor;
    const QString host = HostFromURL(URL);
    // The ping comes before the result files are removed, so an unreachable server leaves the
    // files of the last exchange in place. It waits by the ConnectionTimeout read earlier, as
    // ApplyTimeouts has not run yet.
    if (!PingHost(host, defaultPortOf(URL), ConnectionTimeout)) {
        ShowError(nullptr, unreachableText(host));
        return false;
    }
    if (!PrepareResultFiles(StatusControl, Folder, strOutFileName)) return false;

    vorkserviceSoap service(URL);
    // Has to come before the first call, because each call copies the process's time-outs when it
    // starts.
    ApplyTimeouts();
    QElapsedTimer clock;
    clock.start();
    const QString folder = WithSeparator(Folder);
    const QString answerFile = folder + strOutFileName;
    // Two levels of handling: the inner one covers a failed service call and shows its translated
    // text. The outer one takes what goes wrong in the later steps, such as showing the return
    // file, and adds the time used so far.
    try {
        try {
            answer = service.ritsadbstp004(UID, PWD, strInFileName, strOutFileName, strData, SCRNR);
        } catch (const TavoError &error) {
            ShowError(StatusControl, TranslateError(error.message()));
            return false;
        }
        // An answer with this mark is an error report and not data, so it is neither saved nor
        // shown; the user gets the general communication text with the host's name.
        if (answer.contains(QLatin1String("Error -"))) {
            ShowError(nullptr, communicationErrorText(host));
            return false;
        }
        // The answer is what the caller came for: an answer that cannot be kept is a
        // failure, not a success without a file.
        if (!strOutFileName.isEmpty() && !IsBlank(answer) && !SaveResultFile(answer, answerFile))
            return fail(StatusControl, answerNotSavedText(answerFile));

        if (!readServiceTexts(service, UID, PWD, folder, GetReturn, StatusControl)) return false;
        // Checked after the service's own error texts, which say more when there are any.
        if (!strOutFileName.isEmpty() && IsBlank(answer)) return fail(StatusControl, noAnswerText(answerFile));

        // The return file can be shown only if the return text was asked for, as readServiceTexts
        // writes the file only then.
        if (ShowReturn && GetReturn) showReturnFile(StatusControl, folder);
        return true;
    } catch (const std::exception &error) {
        ErrorText = slowExchangeText(failureText(error), clock.elapsed());
        ShowError(StatusControl, ErrorText);
        return false;
    }
}

// Fetches through the managed class, so there is neither a URL nor a ping, and the process's HTTP
// time-outs are not applied. The class gets the folder, and finishManaged judges the outcome by
// the files found there.
bool TZelWS::CallDotNet(const QString &UID, const QString &PWD, const QString &strInFileName,
                        const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
                        QObject *StatusControl, bool ShowReturn, bool GetReturn)
{
    ReturnText.clear();
    ErrorText.clear();
    QString answer;
    ExchangeBusyCursor cursor;
    if (!PrepareResultFiles(StatusControl, Folder, strOutFileName)) return false;

    CoManagedClass managed(ZelTaVoMsgHandler);
    QElapsedTimer clock;
    clock.start();
    const QString folder = WithSeparator(Folder);
    try {
        try {
            answer = managed.Fetch(UID, PWD, strData, strInFileName, strOutFileName, SCRNR, GetReturn, folder);
        } catch (const TavoError &error) {
            ShowError(StatusControl, TranslateError(error.message()));
            return false;
        }
        return finishManaged(answer, folder, strOutFileName, GetReturn, StatusControl, ShowReturn);
    } catch (const std::exception &error) {
        ErrorText = slowExchangeText(failureText(error), clock.elapsed());
        ShowError(StatusControl, ErrorText);
        return false;
    }
}

// Sorts the single text of a managed call by the files present: with an error file it is the error
// text, otherwise with a return file the return text, and with neither it is dropped. This works
// only if PrepareResultFiles ran before the call, since an old error file would turn a receipt
// into an error.
bool TZelWS::finishManaged(const QString &answer, const QString &folder, const QString &outFile, bool getReturn,
                           QObject *StatusControl, bool showReturn)
{
    if (QFileInfo::exists(folder + ErrFileName))
        ErrorText = answer;
    else if (getReturn && QFileInfo::exists(folder + RetFileName))
        ReturnText = answer;
    // An error file whose answer is blank does not stop the exchange here; the checks below still
    // apply.
    if (!IsBlank(ErrorText)) {
        ShowError(StatusControl, TranslateError(ErrorText));
        return false;
    }
    if (getReturn && ContainsError(ReturnText)) {
        ShowError(StatusControl, TranslateError(ReturnText));
        return false;
    }
    // Only the file's existence is tested, so an empty answer file passes. Sends give no name and
    // skip the test.
    if (!outFile.isEmpty() && !QFileInfo::exists(folder + outFile)) return fail(StatusControl, noAnswerText(folder + outFile));
    if (showReturn && getReturn) showReturnFile(StatusControl, folder);
    return true;
}

// ---- Ferbo's send --------------------------------------------------------------------

bool TZelWS::Send(const QString &URL, const QString &UID, const QString &PWD, const QString &sendFile,
                  const QString &replyFile, const QString &fileText, qint32 SCRNR, QObject *StatusControl,
                  bool ShowReturn)
{
    // The SOAP way sends fileText and has no use for sendFile; the managed way also needs the
    // name, to place its UTF-8 copy beside the file.
    switch (SendMethod) {
    case 0: return sendSoap(URL, UID, PWD, replyFile, fileText, SCRNR, StatusControl, ShowReturn);
    case 1: return sendDotNet(UID, PWD, sendFile, replyFile, fileText, SCRNR, StatusControl, ShowReturn);
    default: return false;
    }
}

bool TZelWS::sendSoap(const QString &URL, const QString &UID, const QString &PWD, const QString &replyFile,
                      const QString &fileText, qint32 SCRNR, QObject *StatusControl, bool ShowReturn)
{
    ReturnText.clear();
    ErrorText.clear();
    ExchangeBusyCursor cursor;
    const QString host = HostFromURL(URL);
    if (!PingHost(host, defaultPortOf(URL), ConnectionTimeout)) {
        ShowError(nullptr, unreachableText(host));
        return false;
    }
    // The return and error files go to the folder of the reply file. The empty name in the next
    // call means that the reply file itself is not removed.
    const QString folder = WithSeparator(QFileInfo(replyFile).absolutePath());
    if (!PrepareResultFiles(StatusControl, folder, QString())) return false;

    vorkserviceSoap service(URL);
    ApplyTimeouts();
    try {
        // The send's answer carries nothing the programs use.
        service.ritsadbstp004(UID, PWD, QStringLiteral("pcinvit.dat"), replyFile, fileText, SCRNR);
    } catch (const TavoError &error) {
        ShowError(StatusControl, TranslateError(error.message()));
        return false;
    }
    // The outcome of a send is read from the service's error and return texts. A blank return text
    // still counts as success here, whereas SendFile turns it down.
    if (!readServiceTexts(service, UID, PWD, folder, true, StatusControl)) return false;
    if (ShowReturn) showReturnFile(StatusControl, folder);
    return true;
}

bool TZelWS::sendDotNet(const QString &UID, const QString &PWD, const QString &sendFile, const QString &replyFile,
                        const QString &fileText, qint32 SCRNR, QObject *StatusControl, bool ShowReturn)
{
    ReturnText.clear();
    ErrorText.clear();
    ExchangeBusyCursor cursor;
    const QString folder = WithSeparator(QFileInfo(replyFile).absolutePath());
    if (!PrepareResultFiles(StatusControl, folder, QString())) return false;

    const QString copy = utf8CopyName(sendFile);
    if (!writeUtf8File(copy, fileText)) return fail(StatusControl, QStringLiteral("Kan inte skapa filen %1").arg(copy));
    // Removes the copy on every way out from here, an exception included. It is declared after the
    // write, since a failed write leaves no copy behind, and before the managed object, so the
    // copy outlasts that object.
    struct RemoveCopy {
        QString fileName;
        ~RemoveCopy() { QFile::remove(fileName); }
    } removeCopy{copy};

    CoManagedClass managed(ZelTaVoMsgHandler);
    QString answer;
    try {
        answer = managed.Send(UID, PWD, copy, replyFile, SCRNR);
    } catch (const TavoError &error) {
        ShowError(StatusControl, TranslateError(error.message()));
        return false;
    }
    return finishManaged(answer, folder, QString(), true, StatusControl, ShowReturn);
}

// ---- The barn journal's send of its send file ---------------------------------------------

QString TZelWS::NoReplyText()
{
    return QStringLiteral("Sändningen gav inget svar från den centrala tjänsten. "
                          "Det är oklart om filen har tagits emot; kontrollera och sänd igen vid behov.");
}

// Does the same exchange as Send, with two differences: the managed way converts the file on disk
// instead of writing out fileText, and a blank return text is a failure in both ways.
bool TZelWS::SendFile(const QString &URL, const QString &UID, const QString &PWD, const QString &sendFile,
                      const QString &replyFile, const QString &fileText, qint32 SCRNR, QObject *StatusControl,
                      bool ShowReturn)
{
    // Tested before anything is cleared, so an unknown method leaves the texts of the last
    // exchange alone. It also means that the else branch below stands for method 1 only.
    if (SendMethod != 0 && SendMethod != 1) return false;
    ReturnText.clear();
    ErrorText.clear();
    ExchangeBusyCursor cursor;
    const QString folder = WithSeparator(QFileInfo(replyFile).absolutePath());

    if (SendMethod == 0) {
        const QString host = HostFromURL(URL);
        if (!PingHost(host, defaultPortOf(URL), ConnectionTimeout)) {
            ShowError(nullptr, unreachableText(host));
            return false;
        }
        if (!PrepareResultFiles(StatusControl, folder, QString())) return false;
        vorkserviceSoap service(URL);
        ApplyTimeouts();
        try {
            // The send's own answer carries nothing the program uses.
            service.ritsadbstp004(UID, PWD, QStringLiteral("pcinvit.dat"), replyFile, fileText, SCRNR);
        } catch (const TavoError &error) {
            ShowError(StatusControl, TranslateError(error.message()));
            return false;
        }
        if (!readServiceTexts(service, UID, PWD, folder, true, StatusControl)) return false;
    } else {
        if (!PrepareResultFiles(StatusControl, folder, QString())) return false;
        const QString copy = utf8CopyName(sendFile);
        // Declared before the conversion, so the copy is removed whether the conversion, the send
        // or a later check ends the exchange. Removing a copy that was never made does no harm.
        struct RemoveCopy {
            QString fileName;
            ~RemoveCopy() { QFile::remove(fileName); }
        } removeCopy{copy};
        QString answer;
        try {
            // Inside the try, so that a file that cannot be read or written is reported to the
            // user like a failed send.
            ConvertFileToUtf8(sendFile, copy);
            CoManagedClass managed(ZelTaVoMsgHandler);
            answer = managed.Send(UID, PWD, copy, replyFile, SCRNR);
        } catch (const TavoError &error) {
            ShowError(StatusControl, TranslateError(error.message()));
            return false;
        }
        // The same sorting of the answer as in finishManaged. If neither file exists the answer is
        // dropped, ReturnText stays empty, and the test for silence below makes the send a failure
        // even if the call returned some text.
        if (QFileInfo::exists(folder + ErrFileName))
            ErrorText = answer;
        else if (QFileInfo::exists(folder + RetFileName))
            ReturnText = answer;
        if (!IsBlank(ErrorText)) {
            ShowError(StatusControl, TranslateError(ErrorText));
            return false;
        }
        if (ContainsError(ReturnText)) {
            ShowError(StatusControl, TranslateError(ReturnText));
            return false;
        }
    }
    // Silence from the service is no receipt: the farmer must not take the send as done.
    if (IsBlank(ReturnText)) return fail(StatusControl, NoReplyText());
    // The receipt is known by now, so a missing return file only gives a message and the send
    // still counts as done.
    if (ShowReturn) showReturnFile(StatusControl, folder);
    return true;
}
