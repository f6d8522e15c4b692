#pragma once
// What every program body does with its databases before it shows its main window, and
// the one-line information window that the database object shows while a script creates
// or updates a database.
#include <QString>
#include <functional>

class TDbGlobals;

// The information window: the suite's information dialog once the widget library is bound
// (InstallWidgetHost). show(caption, text)
// shows the window without a modal loop and paints it at once (the script runs on the
// same thread right afterwards); hide() closes it. An empty binding shows nothing.
struct DbInfoWindow {
    std::function<void(const QString &caption, const QString &text)> show;
    std::function<void()> hide;
};

// Installs the binding and returns the one it replaces.
DbInfoWindow SetDbInfoWindow(DbInfoWindow window);

// Shows the bound information window, with the application's title as caption, for as
// long as it lives.
class DbInfoMessage {
public:
    explicit DbInfoMessage(const QString &text);
    ~DbInfoMessage();
    DbInfoMessage(const DbInfoMessage &) = delete;
    DbInfoMessage &operator=(const DbInfoMessage &) = delete;

private:
    bool m_shown = false;
};

// The database steps of the start of every program, after its message handler and its
// database and settings objects exist:
// 1. the database folder must be usable (StartSqlServer);
// 2. when "Common" is missing and the former herd register besreg.dbf lies in the former
//    barn-journal data folder, the rebuild tool converts the old data; a tool that cannot
//    run or fails gives "Rekonstruktion av databas är inte möjlig!", a conversion that did
//    not leave "Common" with its version recorded "Rekonstruktion av databas har inte
//    slutförts!";
// 3. "Common" is opened (created when missing, updated when outdated); an outdated one
//    stays open with CommonDbOutdated set and no message, which the main window shows.
// False means the program ends: the reason has been shown (also the text of an error
// that a step raised).
bool StartDatabases(TDbGlobals &dbGlobals, const QString &ferboDataFolder);
