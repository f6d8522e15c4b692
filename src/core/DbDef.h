#pragma once
// The database object of every program: the connection to the common database "Common"
// and to the database of the current herd, the index catalogue, the former file names
// of the tables and the key fields of the views. Also the names of herd databases,
// herd folders and tables.
#include "SqlIndex.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Herd key of the staging tables: association number * 1000000 + herd number.
int32_t HerdKey(int association, int herd);

// The herd id as shown, "07-001234": the association text padded to two characters and
// the herd text to six. An association of 0 is shown as "SE". Empty when either text is
// empty. An association text that is neither "SE" nor an integer throws ConvertError.
QString FormatHerdId(const QString &association, const QString &herd);

// Name of a herd's database: "SE" and the herd number padded to six digits (a longer
// number keeps its first six characters).
QString HerdDbName(int herd);
QString HerdDbNameStr(const QString &herd);

// Folder of a herd under a base folder: base + "/" + HerdDbName(herd).
QString HerdFolder(const QString &baseFolder, int herd);

// "Common" for herd -1, otherwise HerdDbName(herd).
QString DatabaseNameFor(int herd);

// Table name in the databases: the owning module's prefix (0 "yr_", 1 "um_", 2 "dv_") and
// the name, lower case (letters A to Z only). Empty for any other module.
QString MakeTableName(uint8_t module, const QString &name);

class TableDataSet;

class TDbGlobals {
public:
    // Name of the common database.
    static inline const QString CommonDbName = QStringLiteral("Common");
    // Name under which the herd connection sees the common database.
    static inline const QString CommonSchema = QStringLiteral("Common");

    // Touches no database. The folder holds the database files; it may be set later.
    explicit TDbGlobals(const QString &databaseFolder = QString());
    // Closes and releases the two connections.
    ~TDbGlobals();
    TDbGlobals(const TDbGlobals &) = delete;
    TDbGlobals &operator=(const TDbGlobals &) = delete;

    // The folder of the database files: the one set here, else the message handler's.
    void SetDatabaseFolder(const QString &folder) { m_databaseFolder = folder; }
    QString DatabaseFolder() const;

    // Settings of the suite, read through the program's one message handler.
    static QString GetProgramFolder();
    static QString GetDataFolder();
    static QString GetCommDataFolder();
    static QString GetBackupFolder();
    static QString GetBackupServiceFolder();
    static QString GetBackupServiceLocalFolder();
    static bool GetBackupServiceEnabled();
    static bool GetSpecialParam1(); // skip the automatic backup
    static int GetAutoBackupMaxGenerations();
    static bool GetSpecialParam2(); // skip the label check of a restore
    static QString GetInstIniFileName();
    static QString GetCommonIniFileName();
    static QString GetDBHostName();
    static QString GetDbUserName();
    static QString GetDbPassword();

    // Former file names of the tables, lists 1 to 9 (entry 0 stays empty): 1, 4, 6 and 7
    // are tables of the common database, 2, 3, 5, 8 and 9 tables of every herd database.
    std::array<QStringList, 10> DbfFiles;
    // The version that the last update of a database read before running its script.
    QString LastDbVersion;
    // The index catalogue.
    TSqlIndexArray SqlIndexes;
    // One entry per view of the herd database: view name, "|", key fields joined by ";".
    QStringList ViewKeys;
    bool CommonDbCreated = false;
    bool CommonDbOutdated = false;
    bool HerdDbOutdated = false;

    // The connections as they stand; an invalid QSqlDatabase when none was made yet.
    QSqlDatabase CommonConnection() const;
    QSqlDatabase HerdConnection() const;

    // Points the common connection at "Common" in the database folder and opens it. With
    // create false a missing database is an error. Throws DbError.
    QSqlDatabase OpenCommonConnection(bool create);
    // Points the herd connection at the named herd database ("SE" + six digits) and
    // opens it, with the common database attached as "Common", so that a statement can
    // name Common.yr_besreg. With create false a missing database is an error. Throws
    // DbError; the herd connection is then closed.
    QSqlDatabase OpenHerdConnection(const QString &databaseName, bool create);

    // The herd connection exists and is open.
    bool HerdDbConnected() const;
    // OpenHerdDbConnection on the herd connection with HerdDbOutdated as its version flag.
    bool OpenHerdDb(const QString &databaseName, bool show);
    // Close the connection; true when it is no longer open (also when there was none).
    bool CloseCommonDb();
    bool CloseHerdDb();

    // ---- Start-up, schema scripts and versions (DbDefStartup.cpp) ----
    // Messages go through Host::ShowMessageBox (error, OK); the information window while a
    // script runs through the binding of DbStartup.h.

    // The database folder is usable (made when missing); otherwise the reason is shown.
    bool StartSqlServer();
    // The database folder holds "Common", or the database of the herd (-1: "Common").
    // A missing folder throws DbError.
    bool CommonDbExists();
    bool DatabaseExists(int herd);
    // The folder holds besreg.dbf, the herd register of the former dBase version.
    static bool OldHerdRegisterExists(const QString &folder);
    // The rebuild tool: tavoinst.ini [Sökvägar] "Rekonstruera databas", by default
    // vereva.exe in the program folder.
    static QString GetRebuildToolFileName();
    // Runs the rebuild tool with /ALLOWSTART and waits; true when it ended with exit code 0.
    static bool RunReconstruction();
    // The rebuild tool's database version is not greater (character-code order) than the
    // one it recorded in tavo.ini [Rekonstruktion] Version.
    static bool ReconstructionDone();
    // Opens "Common", creating it from CreateCommonDbDefaultItems.sql when missing, and
    // brings it to the program's database version with UpdateCommonDbItems.sql. True when
    // it is open, also when it stays at another version (CommonDbOutdated is then set and,
    // with show, the version message shown). A failing update is shown and gives false. A
    // database that can be neither created nor connected throws DbError.
    bool OpenCommonDb(bool show);
    // Creates "Common" and runs its creation script in one transaction. On failure the
    // connection is freed and a database that this call created is dropped again.
    bool CreateCommonDb(QSqlDatabase &connection);
    // Connects the variable (reused when it holds a connection) to the herd database, with
    // "Common" attached, and brings the database to the program's version. An outdated
    // herd database is left disconnected with versionFlag set (shown with show). A failing
    // update disconnects and is shown whatever show says. True when open and current; then
    // the herd views that read the common database are made.
    bool OpenHerdDbConnection(QSqlDatabase &connection, bool &versionFlag, const QString &databaseName,
                              bool show);
    // Runs the update script when the database's version differs from the program's, in a
    // transaction of its own unless the caller holds one. True when the versions are equal
    // afterwards. A missing script gives false without a message; a failing statement rolls
    // the own transaction back and throws (DbError, or TavoError for an unreadable file).
    bool UpdateDatabase(QSqlDatabase &connection, const QString &scriptFile);
    // With show set: the message that the database has the wrong version and which restore
    // to choose.
    static void ShowWrongDbVersion(const QString &databaseName, bool show);

    // Sorts the table by the catalogue's fields of the named index (a field's sort field
    // where the table has one). An index the catalogue lacks for the table is told to
    // the user, and the table's sort is then cleared.
    void SetIndex(TableDataSet &table, const QString &indexName) const;
    // Sorts the table by the given fields (sort fields where the table has them).
    void SetIndexFields(TableDataSet &table, const QString &fields) const;

    // The index catalogue; names are found in any case (see SqlIndexCatalog.h).
    QString GetIndexFields(const QString &tableName, const QString &indexName) const;
    QStringList GetIndexFieldsList(const QString &tableName, const QStringList &indexNames) const;
    QStringList GetIndexNames(const QString &tableName) const;
    QStringList GetSingleFieldIndexNames(const QString &tableName) const;
    QString GetIndexNameByFields(const QString &tableName, const QString &fields) const;

private:
    void fillDbfFiles();
    // The variable of the object's own connection of this name, made (not opened) when
    // there is none yet, so that opening it keeps the name.
    static QSqlDatabase ownConnection(const QString &connectionName);

    QString m_databaseFolder;
    QString m_commonConnectionName;
    QString m_herdConnectionName;
};

// The program's database object, set by the program's start-up while it lives.
inline TDbGlobals *DbGlobals = nullptr;
