#pragma once
// The client of the central web service: one short-lived object per exchange, created by
// the dialog that runs it. Dravell and Ulmora fetch the herd's milk-recording results
// (Call), Ferbo sends the barn journal's send file (Send).
//
// Two transports stand behind one call, chosen by the method fields (0 SOAP, 1 the
// managed transport, see CoManaged.h). The client reports every failure itself in a
// modal Swedish message box of the hosting program (Host::ShowMessageBox) and gives the
// caller only true (the exchange succeeded and its answer is on disk) or false.
//
// Besides the answer file, an exchange leaves two fixed files in the caller's folder:
// ritsa.ret, the service's return text of the call, and ritsa.err, its error text. Both
// are removed at the start of every exchange, never at its end.
//
// Time-outs: the installation's settings file tavoreg.ini in the program folder, section
// [Software\Tornlid\WebService], integer keys ConnectionTimeout, SendTimeout and
// ReceiveTimeout in milliseconds; a missing file or key leaves five minutes. The programs
// never write it. ApplyTimeouts hands them to every later request of the process.
//
// The herd's service login (UID, PWD) goes into the service's requests and nowhere else:
// it is never logged, shown or written to a file.
#include "ServiceFiles.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

class vorkserviceSoap;

class TZelWS {
public:
    // The message window (a text-list window) the client shows ritsa.ret in.
    struct MessageWindow {
        QWidget *owner = nullptr;
        QString caption;
        QStringList lines;
        QString fontFamily;
        int fontPointSize = 0;
        bool bothScrollBars = false;
        int width = 0;
        int height = 0;
    };
    using MessageWindowFn = std::function<void(const MessageWindow &)>;
    // Binds another window for the messages of the service; returns the previous binding.
    // By default the suite's message window is shown; an empty binding shows nothing.
    static MessageWindowFn SetMessageWindowHandler(MessageWindowFn handler);

    static inline const QString &RetFileName = ServiceFiles::RetFileName;
    static inline const QString &ErrFileName = ServiceFiles::ErrFileName;
    static constexpr qint32 DefaultTimeout = 300000;

    // Reads the time-outs; a value there that is no integer raises TavoError.
    explicit TZelWS(QWidget *owner);

    QWidget *Owner;
    quint8 FetchMethod = 1;
    quint8 SendMethod = 1;
    qint32 ConnectionTimeout = DefaultTimeout;
    qint32 SendTimeout = DefaultTimeout;
    qint32 ReceiveTimeout = DefaultTimeout;
    QString ReturnText; // the service's return text of the last call
    QString ErrorText;  // its error text, or the text of the failure shown

    // The fetch: FetchMethod 0 CallSoap, 1 CallDotNet (without the URL), any other value
    // false at once without a message. URL: the service address; Folder: where the answer
    // file strOutFileName, ritsa.ret and ritsa.err go; StatusControl: the caller's status
    // panel (hidden before a message) or null; ShowReturn shows ritsa.ret after a success, only together with
    // GetReturn, which asks the service for the return text.
    //
    // A blank answer, or an answer that cannot be written to the answer file, is a
    // failure: the user is told, and ErrorText holds the message.
    bool Call(const QString &URL, const QString &UID, const QString &PWD, const QString &strInFileName,
              const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
              QObject *StatusControl, bool ShowReturn, bool GetReturn);
    bool CallSoap(const QString &URL, const QString &UID, const QString &PWD, const QString &strInFileName,
                  const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
                  QObject *StatusControl, bool ShowReturn, bool GetReturn);
    bool CallDotNet(const QString &UID, const QString &PWD, const QString &strInFileName,
                    const QString &strOutFileName, const QString &Folder, const QString &strData, qint32 SCRNR,
                    QObject *StatusControl, bool ShowReturn, bool GetReturn);

    // Ferbo's send of the file sendFile (its text fileText) with the function number
    // SCRNR: SendMethod 0 SOAP, 1 the managed transport, any other value false at once.
    // ritsa.ret and ritsa.err go to the folder of replyFile; the service's return text is
    // always asked for. ShowReturn shows ritsa.ret after a success.
    bool Send(const QString &URL, const QString &UID, const QString &PWD, const QString &sendFile,
              const QString &replyFile, const QString &fileText, qint32 SCRNR, QObject *StatusControl,
              bool ShowReturn);
    // The barn journal's send as its sending dialog runs it: like Send, except that the
    // managed transport reads the send file itself (its UTF-8 copy, made next to it and
    // removed again on every path, is what the component sends), and that a send that
    // brings back neither an error text nor a reply is a failure with its reason shown.
    bool SendFile(const QString &URL, const QString &UID, const QString &PWD, const QString &sendFile,
                  const QString &replyFile, const QString &fileText, qint32 SCRNR, QObject *StatusControl,
                  bool ShowReturn);
    // The text shown when a send ended without any answer of the service.
    static QString NoReplyText();
    // The result of a send for the user: ReturnText, or ErrorText when that is empty.
    QString ResultText() const { return ReturnText.isEmpty() ? ErrorText : ReturnText; }

    // Dravell's fetch request: one line of 133 characters (119 for a kind other than 1,
    // 2 and 3) and CR LF. Dates count back from today.
    static QString BuildFetchRequest(int association, int herd, int testCount, int years1, int years2,
                                     int years3, int years4, int kind,
                                     const QDate &today = QDate::currentDate());

    // The text between the first "://" and the next "/"; empty when no "/" follows.
    static QString HostFromURL(const QString &URL) { return ServiceFiles::HostFromURL(URL); }

    // The three time-outs: five minutes each, or the installation's values.
    void ReadTimeouts();
    // ReadTimeouts, then every time-out other than 0 becomes the process's; a failure
    // of the reading leaves the process's time-outs as they were.
    void ApplyTimeouts();
    // The installation's settings file of the time-outs (see the top of this file).
    static QString TimeoutSettingsFile();
    static inline const QString TimeoutSection = QStringLiteral("Software\\Tornlid\\WebService");

    // Deletes ritsa.ret, ritsa.err and (when named) the out file in the folder; when one
    // of them is still there: "<full name> är låst!" and false.
    bool PrepareResultFiles(QObject *StatusControl, const QString &folder, const QString &outFile);

    // The service's and the platform's error texts in the user's words.
    static QString TranslateError(const QString &text);
    // True when the text, less the phrases that only say that there is no error file,
    // is not blank.
    static bool HasErrorText(const QString &text) { return ServiceFiles::HasErrorText(text); }
    // True when the text contains "Error" (exact case).
    static bool ContainsError(const QString &text);

    // Hides the status control, sets the normal cursor, lets pending events run and
    // shows the text with the single button OK.
    void ShowError(QObject *StatusControl, const QString &text, int iconFlags);
    void ShowError(QObject *StatusControl, const QString &text);
    // Hides the status control, sets the normal cursor and shows the file (Windows-1252)
    // in the message window; raises TavoError when the file cannot be read.
    void ShowMessageFile(QObject *StatusControl, const QString &fileName);

    // Writes the text and CR LF as Windows-1252 (a character the code page lacks becomes
    // '?'), replacing the file; false on any error.
    static bool SaveResultFile(const QString &text, const QString &fileName)
    {
        return ServiceFiles::SaveResultFile(text, fileName);
    }
    // The folder with a trailing separator.
    static QString WithSeparator(const QString &folder) { return ServiceFiles::WithSeparator(folder); }

private:
    bool sendSoap(const QString &URL, const QString &UID, const QString &PWD, const QString &replyFile,
                  const QString &fileText, qint32 SCRNR, QObject *StatusControl, bool ShowReturn);
    bool sendDotNet(const QString &UID, const QString &PWD, const QString &sendFile, const QString &replyFile,
                    const QString &fileText, qint32 SCRNR, QObject *StatusControl, bool ShowReturn);
    // The end of a managed exchange: reads which result files the component left.
    bool finishManaged(const QString &answer, const QString &folder, const QString &outFile, bool getReturn,
                       QObject *StatusControl, bool showReturn);
    // After an exchange: asks the service for its error text and, with getReturn, its
    // return text, keeps them in ritsa.err and ritsa.ret and shows an error; false when
    // the service reported one.
    bool readServiceTexts(vorkserviceSoap &service, const QString &UID, const QString &PWD, const QString &folder,
                          bool getReturn, QObject *StatusControl);
    // After a success: shows ritsa.ret, or says that it is missing.
    void showReturnFile(QObject *StatusControl, const QString &folder);
    // A failure of the client's own making: shown, kept in ErrorText, false.
    bool fail(QObject *StatusControl, const QString &text);
};
