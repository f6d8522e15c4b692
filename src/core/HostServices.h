#pragma once
// What the shared code needs of the program that hosts it. Each program installs one
// implementation at start; tests install their own to answer questions and record what
// would have been shown.
//
// This is an interface only: the windows behind it (the fallback message box, the file
// dialog, the mouse cursor) belong to the widget library, whose InstallWidgetHost()
// binds them. Without that binding (a program with no windows) a box goes to the log with
// its default button, a file dialog answers "cancelled" and the cursor stays as it is.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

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
// has no window yet) the widget library's plain box is shown when it is bound, otherwise
// the text goes to the log and the default button is assumed.
int ShowMessageBox(const QString &text, const QString &caption = QString(), int flags = MbOk);

// Installs the handler and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The application's title (its display name, else its name): the caption of its boxes.
QString ApplicationTitle();
// The box shown when no handler is installed (bound by the widget library).
void SetMessageBoxFallback(MessageBoxHandler fallback);
// The button a box answers with when nobody can be asked: the default button of the set.
int DefaultButton(int flags);

// Reads and writes single settings of the program's own ini file by section and key
// (the preview's [Utskrift] keys, for example). Each program binds it to its ini file.
class ProgramSettings {
public:
    virtual ~ProgramSettings() = default;
    virtual QString readString(const QString &section, const QString &key, const QString &defaultValue) = 0;
    virtual void writeString(const QString &section, const QString &key, const QString &value) = 0;
    int readInteger(const QString &section, const QString &key, int defaultValue);
    void writeInteger(const QString &section, const QString &key, int value);
};

// The services of the program shell that the shared code calls: status line, current
// herd, data folder, ini file, version texts and the herd's service login. Each program
// implements it once and installs it at start.
class Services {
public:
    virtual ~Services() = default;

    // Puts the text into the first panel of the status bar; no status bar: nothing.
    virtual void setStatusText(const QString &firstLine) = 0;
    // The open herd; both 0 before a herd is open.
    virtual int associationNumber() const = 0;
    virtual int herdNumber() const = 0;
    // The suite's data folder, without a trailing separator.
    virtual QString dataPath() const = 0;
    // Full name of the program's own ini file (dravell.ini, ferbo.ini ...).
    virtual QString iniFileName() const = 0;
    virtual ProgramSettings &settings() = 0;
    // The program's file description; the other version texts are the suite's own.
    virtual QString fileDescription() const = 0;
    virtual QString productVersion() const;
    virtual QString fileVersion() const;
    virtual QString legalCopyright() const;
    virtual QString companyName() const;
    virtual QString databaseVersion() const;
    // The current herd's web-service login, plain in memory; load reads it from the
    // herd register, save stores it back (scrambled there).
    virtual void loadServiceLogin() = 0;
    virtual void saveServiceLogin() = 0;
    QString serviceUser;
    QString servicePassword;
};

// Installs the program's services (not owned) and returns the previous ones.
Services *SetServices(Services *services);
// The installed services; throws TavoError when the program has installed none.
Services &services();

// The shell operations in the words the shared code uses.
void ShowStatusText(const QString &text); // up to the first line feed; "" clears
QString GetDataPath();
QString GetIniFileName();
QString GetHerdDatabaseName(); // "SE" + the herd number in six digits
QString GetHerdDisplayId();    // "SE-" + the herd number in six digits
QString ReportFileName();      // the report file RPFIL.RPT in the data folder

// File dialogs of the shared code go through a handler, so tests can answer them.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QStringList filters;   // "Text (*.txt)"
    int filterIndex = 0;   // preselected filter, 0-based
    QString fileName;      // proposed name
    QString defaultSuffix; // added to a typed name without one ("pdf")
};
struct FileDialogAnswer {
    QString fileName;      // empty = cancelled
    int filterIndex = 0;   // chosen filter, 0-based
};
using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest &)>;
FileDialogAnswer ShowFileDialog(const FileDialogRequest &request, QWidget *parent = nullptr);
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
// The dialog shown when no handler is installed (bound by the widget library).
using FileDialogFallback = std::function<FileDialogAnswer(const FileDialogRequest &, QWidget *parent)>;
void SetFileDialogFallback(FileDialogFallback fallback);

// The mouse cursor over the program's windows while long work runs on its one thread.
enum class CursorShape { Wait, Busy, Arrow };
class CursorControl {
public:
    virtual ~CursorControl() = default;
    // Sets a cursor over the present one; false when there is no screen to show it on.
    virtual bool setOverride(CursorShape shape) = 0;
    virtual void changeOverride(CursorShape shape) = 0;
    virtual void restoreOverride() = 0;
    // Takes every cursor set so far away: the pointer shows.
    virtual void restoreAll() = 0;
};
// Binds the cursor (not owned; the widget library binds its own) and returns the previous.
CursorControl *SetCursorControl(CursorControl *control);
bool SetOverrideCursor(CursorShape shape);
void ChangeOverrideCursor(CursorShape shape);
void RestoreOverrideCursor();
void RestoreAllOverrideCursors();

} // namespace Host
