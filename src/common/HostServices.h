#pragma once
// What the shared code needs of the program that hosts it. Each program installs one
// implementation at start; tests install their own to answer questions and record what
// would have been shown.
#include <QString>
#include <functional>

namespace Host {

// Buttons and icons of a message box, as flags that can be or-ed together.
enum MsgFlags : int {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbYesNoCancel = 0x3,
    MbYesNo = 0x4,
    MbIconError = 0x10,
    MbIconQuestion = 0x20,
    MbIconWarning = 0x30,
    MbIconInformation = 0x40,
    MbDefButton2 = 0x100,
};

// The button that closed a message box.
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    int flags = MbOk;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;

// Shows a message box through the installed handler. Without a handler (a program that
// has no window yet) a QMessageBox is shown when a GUI application runs, otherwise the
// text goes to the log and the default button is assumed.
int ShowMessageBox(const QString &text, const QString &caption = QString(), int flags = MbOk);

// Installs the handler and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace Host
