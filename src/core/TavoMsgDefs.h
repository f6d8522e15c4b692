#pragma once
// The vocabulary of the messages between the suite's programs: the request codes, the
// answer statuses, the names written to the message log and the refusal texts.
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <array>

// The requests a program can send to the others. The value is the request code that
// DecodeMessage gives for the message; a message's place in MessageNames is its code.
enum TZelTaVoRequest : int {
    WM_ZELTAVO_APP_ACTIVE = 1,               // does the module run?
    WM_ZELTAVO_ACTIVATE_APP = 2,             // come to the front
    WM_ZELTAVO_PREPARE_CLOSE_APP = 3,        // may the program close?
    WM_ZELTAVO_CLOSE_APP = 4,                // close the program
    WM_ZELTAVO_PREPARE_DISCONNECT_DATABASE = 5,
    WM_ZELTAVO_DISCONNECT_DATABASE = 6,
    WM_ZELTAVO_REFRESH_CLIENT = 7,           // reload the current herd
    WM_ZELTAVO_PREPARE_CHANGE_CLIENT = 8,    // may the herd change to tavo.ini [Ny]?
    WM_ZELTAVO_PREPARE_NEW_CLIENT = 9,       // a herd is about to be created
    WM_ZELTAVO_PREPARE_DELETE_CLIENT = 10,   // a herd is about to be removed
    WM_ZELTAVO_CHANGE_CLIENT = 11,           // open the herd of tavo.ini [Aktuell]
    WM_ZELTAVO_PREPARE_CLOSE_FORMS = 12,
    WM_ZELTAVO_CLOSE_FORMS = 13,
    WM_ZELTAVO_ANSWER = 14,                  // the answer to a request
};
constexpr int RequestCount = WM_ZELTAVO_ANSWER;

// Registered names of the messages, indexed by request code (0 unused).
inline constexpr std::array<QLatin1String, RequestCount + 1> MessageNames{
    QLatin1String(""),
    QLatin1String("WM_ZELTAVO_APP_ACTIVE"),
    QLatin1String("WM_ZELTAVO_ACTIVATE_APP"),
    QLatin1String("WM_ZELTAVO_PREPARE_CLOSE_APP"),
    QLatin1String("WM_ZELTAVO_CLOSE_APP"),
    QLatin1String("WM_ZELTAVO_PREPARE_DISCONNECT_DATABASE"),
    QLatin1String("WM_ZELTAVO_DISCONNECT_DATABASE"),
    QLatin1String("WM_ZELTAVO_REFRESH_CLIENT"),
    QLatin1String("WM_ZELTAVO_PREPARE_CHANGE_CLIENT"),
    QLatin1String("WM_ZELTAVO_PREPARE_NEW_CLIENT"),
    QLatin1String("WM_ZELTAVO_PREPARE_DELETE_CLIENT"),
    QLatin1String("WM_ZELTAVO_CHANGE_CLIENT"),
    QLatin1String("WM_ZELTAVO_PREPARE_CLOSE_FORMS"),
    QLatin1String("WM_ZELTAVO_CLOSE_FORMS"),
    QLatin1String("WM_ZELTAVO_ANSWER"),
};

// Status carried by a message: a request carries reOk, an answer its outcome.
enum TZelTaVoResult : quint8 {
    reNone = 0,                // no answer
    reOk = 1,                  // agreed or done
    reCloseDialog = 2,         // a dialog is open
    reCloseMDIChild = 3,       // windows could not be closed
    reClientDoesNotExists = 4, // the herd does not exist
    reClientLoadError = 5,     // the herd could not be opened
    reUnknownError = 6,        // another error
};
constexpr int MaxResult = reUnknownError;

inline constexpr std::array<QLatin1String, MaxResult + 1> ResultNames{
    QLatin1String("reNone"), QLatin1String("reOk"), QLatin1String("reCloseDialog"),
    QLatin1String("reCloseMDIChild"), QLatin1String("reClientDoesNotExists"),
    QLatin1String("reClientLoadError"), QLatin1String("reUnknownError")};

// Symbols of the application ids in the log, indexed by id.
inline constexpr std::array<QLatin1String, 5> AppIdSymbols{
    QLatin1String("apAll"), QLatin1String("apFerbo"), QLatin1String("apFlinta"),
    QLatin1String("apUlmorat"), QLatin1String("apDravell")};

// What the asking program shows for a refusal, followed by the refusing module's name and
// "!". Indexed by status; reNone and reOk have none.
inline const std::array<QString, MaxResult + 1> &RefusalTexts()
{
    static const std::array<QString, MaxResult + 1> texts{
        QString(),
        QString(),
        QStringLiteral("En öppen dialogruta måste stängas i "),
        QStringLiteral("Ett eller flera öppna fönster måste stängas i "),
        QStringLiteral("Besättningen saknas i "),
        QStringLiteral("Fel vid byte av besättning i "),
        QStringLiteral("Ett okänt fel har inträffat i "),
    };
    return texts;
}

// The window that stands for every program: a message sent to it reaches all of them.
constexpr quint32 BroadcastWindow = 65535;

// Widths of the fields of a log line.
constexpr int LogAppIdWidth = 14;
constexpr int LogMessageWidth = 32;
constexpr int LogResultWidth = 21;
constexpr int LogHandleWidth = 8;
