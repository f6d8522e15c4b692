#pragma once
// Server-level routines of the embedded database. The "server" of every routine is the
// database folder (the DBHostName setting); a database is the SQLite file
// SqliteDb::filePath(server, name) in it. The user name and password are kept in the
// signatures for the callers' sake: the embedded database does not use them, and they are
// never logged or shown.
//
// Error flags: a routine with raiseOnError lets a TavoError go on to the caller when the
// flag is set; when it is clear the error's own text is shown in an error box and the
// routine returns false. Errors of other kinds always go on. Where a routine says that an
// error "raises", it does so whatever the flags.
//
// Every connection the routines make for their own work is freed before they return. A
// connection returned by CreateSqlConnection or OpenSqlConnection belongs to the caller,
// who frees it with FreeSqlConnection.
#include <QSqlDatabase>
#include <QString>

// Nothing is started for an embedded database: checks that the database folder exists (or
// creates it) and that files can be written in it. On failure the reason is shown in an
// information box and the result is false. The utility arguments are kept for the callers;
// no utility program is run.
bool StartSqlServerService(const QString &server, const QString &userName, const QString &password,
                           const QString &utilityFolder, const QString &utilityProgram,
                           const QString &verb, const QString &productName);

// A new open connection to the database, under a connection name of its own. Raises a
// DbError when the folder or the database does not exist or cannot be opened.
QSqlDatabase CreateSqlConnection(const QString &server, const QString &database,
                                 const QString &userName, const QString &password);

// When the variable holds a connection: closes it and opens it again on the database of
// that name in the folder it was connected to (the same connection object). Otherwise the
// variable gets a new connection from CreateSqlConnection. True when connected. An error
// raises with raiseOnError, is otherwise shown when showError is set, and gives false; the
// variable keeps the connection object it held.
bool OpenSqlConnection(QSqlDatabase &connection, const QString &server, const QString &database,
                       const QString &userName, const QString &password, bool raiseOnError,
                       bool showError);

// Closes the connection, empties the variable and removes the connection's name.
void FreeSqlConnection(QSqlDatabase &connection);

// True when the folder holds the database under exactly this name (case matters). Any
// error raises.
bool SqlDatabaseExists(const QString &server, const QString &database, const QString &userName,
                       const QString &password);

// Creates a new, empty database; an existing database of that name is an error. A missing
// folder raises.
bool CreateSqlDatabase(const QString &server, const QString &database, const QString &userName,
                       const QString &password, bool raiseOnError);

// Removes the database with its -wal and -shm files; a database that does not exist is
// not an error. Connections of this program to the file (also as an attached database)
// are closed first. A connection of this program inside a transaction, or any connection
// of another program, makes it an error and nothing is removed. A missing folder raises.
bool DropSqlDatabase(const QString &server, const QString &database, const QString &userName,
                     const QString &password, bool raiseOnError);

// Writes a consistent copy of the database into the backup file (replacing an older file
// only when the new copy is complete and passes the integrity check), with the media name,
// the media description and the time of the backup stored inside the copy. A missing
// folder raises.
bool BackupSqlDatabase(const QString &server, const QString &database, const QString &userName,
                       const QString &password, const QString &backupFile,
                       const QString &mediaName, const QString &mediaDescription,
                       bool raiseOnError);

// Reads the media name and description stored in a backup file. False (both texts empty)
// when the file is a database without a backup label. A file that is missing, unreadable
// or not a database raises, and so does a missing folder.
bool ReadSqlBackupLabel(const QString &server, const QString &userName, const QString &password,
                        const QString &backupFile, QString &mediaName,
                        QString &mediaDescription);

// The folder into which restored databases go: the database folder. A missing folder
// raises.
QString GetSqlBackupDirectory(const QString &server, const QString &userName,
                              const QString &password, bool raiseOnError);

// The folder into which restored databases go, seen from a connection: the folder of its
// database file. Empty after an error that is shown.
QString ReadSqlBackupDirectory(const QSqlDatabase &connection, bool raiseOnError);

// Replaces the database (or creates it) with the content of the backup file, without the
// backup label. The backup must pass the integrity check first. Connections of this program
// to the database are closed first; a connection of this program inside a transaction, or
// any connection of another program, makes it an error and the database stays as it was. A
// missing folder raises.
bool RestoreSqlDatabase(const QString &server, const QString &database, const QString &userName,
                        const QString &password, const QString &backupFile, bool raiseOnError);

// Takes a database file that SQLite cannot use out of the database folder: the file is
// moved to asideFile, its -wal file (which may still hold the newest pages) to asideFile
// with "-wal" added, and its -shm file is removed. A damaged file cannot be locked through
// SQLite, so whether another program holds it is asked of the file's own locks: connections
// of this program are closed first, a connection of this program inside a transaction or
// any other program's connection makes it an error, and nothing is moved. A database that
// does not exist is not an error. A missing folder raises.
bool MoveSqlDatabaseAside(const QString &server, const QString &database, const QString &asideFile,
                          bool raiseOnError);

// Puts a file moved aside by MoveSqlDatabaseAside back as the database (with its -wal
// file), replacing whatever a failed restore left there. Errors raise.
void MoveSqlDatabaseBack(const QString &server, const QString &database, const QString &asideFile);

// The SQLite version (for example "3.40.1") and a full version text with the library's
// source id. False when no row came back; errors raise.
bool GetSqlServerVersion(const QSqlDatabase &connection, QString &productVersion,
                         QString &fullVersion);
