#pragma once
// Herd databases and the herd register: creating a herd's database and registering the
// herd, removing a herd, listing the databases for a backup, marking a herd for the next
// backup and asking whether a herd is registered.
//
// The herd register yr_besreg and the member register yr_medreg lie in the common
// database. Flags of the herd register:
//   KDAPPL1  the herd belongs to the main program (its herd lists show it);
//   KDAPPL2  not used;
//   KDAPPL3  the herd's database was opened or changed since the last backup run of
//            several databases: the automatic backup takes only such herds;
//   KDAPPL4  the herd belongs to the herd register and the barn journal.
// Every herd added by any program gets KDAPPL1 and KDAPPL4.
//
// These work on the database object's two connections and its database folder (the
// embedded database's "server"). Every value reaches SQL as a bound parameter.
#include "DbDef.h"

#include <QString>
#include <QStringList>

// The hourglass cursor while a database job runs; the cursor before it comes back when
// the object ends. ShowDefault puts the ordinary cursor up for a message at the end.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
    void ShowDefault();

private:
    bool m_active = false;
};

// A connection made for one piece of work and freed on every path.
class ScopedSqlConnection {
public:
    explicit ScopedSqlConnection(QSqlDatabase db) : m_db(std::move(db)) {}
    ~ScopedSqlConnection();
    ScopedSqlConnection(const ScopedSqlConnection &) = delete;
    ScopedSqlConnection &operator=(const ScopedSqlConnection &) = delete;
    QSqlDatabase &db() { return m_db; }

private:
    QSqlDatabase m_db;
};

// "SE" followed by six digits: the name of a herd database.
bool IsHerdDbName(const QString &name);

// Creates the herd's database "SE" + six digits when it does not exist yet, with the
// default items of CreateSeDbDefaultItems.sql (program folder) and the opening balance
// of openingBalanceFile when that file exists; then, with updateRegister, sets the
// production flags of yr_besjourn and the herd's rows in yr_besreg (KDAPPL1 and KDAPPL4
// on; a new row gets the association number) and yr_medreg (milk recording and
// insemination only with milk production, the meat scheme only with meat production).
//
// A herd whose database already exists gets no creation script and no opening balance,
// only the flags and register rows. The herd database is written in one transaction and
// the register rows in one transaction on the common connection; either both are kept
// or neither (a transaction the caller already holds on a connection is left to the
// caller). On success the herd connection is left connected to the herd's database.
//
// On failure the result is false and the reason has been shown; a database created by
// this call is removed again and the herd connection goes back to the herd it had open
// (or is closed when it had none); a database that existed before stays, connected.
// Shown messages: "Skriptfil saknas: <file>", the opening-balance file's own message, the
// error of the database. A field of the opening-balance file that does not read throws
// ConvertError to the caller before anything is created; a missing database folder
// throws DbError.
bool AddBesSQLDatabase(TDbGlobals &db, int association, int herd, bool milkProduction,
                       bool milkRecording, bool hRecording, bool insemination,
                       bool meatProduction, bool meatScheme, const QString &openingBalanceFile,
                       bool updateRegister);

// Removes the herd: its row in yr_besreg and its rows in the twelve staging tables of the
// result import (herd key association * 1000000 + herd), in one transaction on the common
// connection that is committed only when the herd's database has been removed as well.
// The member register row stays. False when anything failed (a failed removal of the
// database has shown its reason); the rows are then as they were.
bool DeleteHerd(TDbGlobals &db, int association, int herd);

// Fills the list with the names of the databases in the database folder, sorted by name
// without regard to case: "Common" and every herd database; with markedOnly, "Common" and
// the herd databases whose register row has KDAPPL3 set. True when a name was listed.
// The embedded database has no server database "master"; it is never listed. Errors of
// the common database (missing, unreadable) throw DbError.
bool ListDatabases(const TDbGlobals &db, QStringList &result, bool markedOnly);

// Sets KDAPPL3 of the herd's register row on the common connection, so that the herd
// joins the next automatic backup. A failure is ignored; a herd without a register row
// changes nothing.
void MarkHerdForBackup(const TDbGlobals &db, int herd);

// True when yr_besreg has a row for the herd. Reads on a connection of its own; errors
// (no common database, a failing statement) throw DbError.
bool HerdRegistered(const TDbGlobals &db, int herd);

// The staging tables of the result import (dv_b86002 ... dv_b86503) in list order.
QStringList StagingTableNames(const TDbGlobals &db);
