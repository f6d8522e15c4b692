/*
 * Names, opens and closes two SQLite connections, one to the common database and one to a herd's,
 * and keeps the name lists that go with them. Building a TDbGlobals only reserves the connection
 * names and fills the index catalogue, view keys and DBF file lists; the open methods connect
 * later, and the destructor removes both connections. A herd connection also attaches the common
 * database file, so that file must exist before a herd is opened. Folders and settings come from
 * the message handler, and SetIndex turns an index name of the catalogue into sort fields for a
 * TableDataSet.
 */
#include "DbDef.h"

#include "DataSetRoutines.h"
#include "HostServices.h"
#include "DataSetTable.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "SqlIndexCatalog.h"
#include "SqliteDb.h"
#include "TavoMsgh.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <initializer_list>

namespace {

// Changes only A to Z and leaves other letters, such as Å, Ä and Ö, as they are, so the result
// does not depend on the locale.
QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return result;
}

// An integer as the conversion routines read it; anything else is a conversion error.
int textToInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw NotValidError(text, ValueKind::Integer);
    return value;
}

// Appends every base name with each extension, in the order given.
void addFiles(QStringList &list, std::initializer_list<const char *> names,
              std::initializer_list<const char *> extensions)
{
    // With names outermost, the files of one base name stay together: RAS and TJM with DBF and MDX
    // give RAS.DBF, RAS.MDX, TJM.DBF, TJM.MDX.
    for (const char *name : names)
        for (const char *ext : extensions)
            list << QString::fromLatin1(name) + QLatin1Char('.') + QString::fromLatin1(ext);
}

// Several database objects may live in one process (tests), each with its own pair of
// connections.
QString newConnectionName(const char *role)
{
    // One counter serves both roles and all objects; being atomic, it hands out separate numbers
    // across threads too. If the first call asks for "Common" it gets TDbGlobals1.Common, and the
    // next call takes 2 whatever its role.
    static std::atomic<int> counter{0};
    return QStringLiteral("TDbGlobals%1.%2").arg(++counter).arg(QLatin1String(role));
}

QSqlDatabase existingConnection(const QString &name)
{
    // The false keeps Qt from opening a closed connection merely because it was looked up. An
    // unregistered name gives an invalid QSqlDatabase.
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase();
}

// A name that is not registered counts as closed. The connection stays registered after closing;
// only the destructor removes it. Qt's handles to one name share the connection, so handles taken
// earlier are closed as well.
bool closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name)) return true;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    db.close();
    return !db.isOpen();
}

} // namespace

int32_t HerdKey(int association, int herd)
{
    // Association 86 and herd 1234 give 86001234. Keys are distinct only while herd stays within 0
    // to 999999, and with such herds an association up to 2146 fits in 32 bits.
    return int32_t(association * 1000000 + herd);
}

QString FormatHerdId(const QString &association, const QString &herd)
{
    if (association.isEmpty() || herd.isEmpty()) return QString();
    QString assoc = association;
    const QString se = QStringLiteral("SE");
    // "SE" is tested first because textToInt throws NotValidError on text that is not a number;
    // lower-case "se" would throw. A numeric zero, such as "0" or "00", is replaced by "SE", and
    // other numbers are kept.
    if (assoc != se && textToInt(assoc) == 0) assoc = se;
    return PadLeftZeros(assoc, 2) + QLatin1Char('-') + PadLeftZeros(herd, 6);
}

QString HerdDbName(int herd)
{
    return HerdDbNameStr(QString::number(herd));
}

QString HerdDbNameStr(const QString &herd)
{
    return QStringLiteral("SE") + PadLeftZeros(herd, 6);
}

QString HerdFolder(const QString &baseFolder, int herd)
{
    // The folder bears the same name as the herd's database, so a change to HerdDbName moves both.
    return baseFolder + QLatin1Char('/') + HerdDbName(herd);
}

QString DatabaseNameFor(int herd)
{
    // Herd number -1 is reserved for the common database.
    return herd == -1 ? TDbGlobals::CommonDbName : HerdDbName(herd);
}

// Module 0 with "BESREG" gives "yr_besreg". A module above 2 gives an empty string and no error,
// so the caller has to check for it.
QString MakeTableName(uint8_t module, const QString &name)
{
    switch (module) {
    case 0: return asciiLower(QStringLiteral("yr_") + name);
    case 1: return asciiLower(QStringLiteral("um_") + name);
    case 2: return asciiLower(QStringLiteral("dv_") + name);
    default: return QString();
    }
}

TDbGlobals::TDbGlobals(const QString &databaseFolder)
    : m_databaseFolder(databaseFolder),
      m_commonConnectionName(newConnectionName("Common")),
      m_herdConnectionName(newConnectionName("Herd"))
{
    InitSqlIndexes(SqlIndexes);
    // Each entry is a view name, a bar, and then its key fields separated by semicolons.
    ViewKeys << QStringLiteral("yr_view_journal|idnrhand")
             << QStringLiteral("yr_view_harst|idfor;idbes;idonr;kdkoen;idfaar")
             << QStringLiteral("dv_view_indpm2|idfodid;idpnr1;idpnr2");
    fillDbfFiles();
}

TDbGlobals::~TDbGlobals()
{
    // Close before removing, and hold no copy while removing, so Qt sees no connection
    // still in use.
    for (const QString &name : {m_herdConnectionName, m_commonConnectionName}) {
        if (!QSqlDatabase::contains(name)) continue;
        // closeConnection's own QSqlDatabase handle is gone when it returns, which is why the
        // closing is done there and not with a local variable in this loop.
        closeConnection(name);
        QSqlDatabase::removeDatabase(name);
    }
}

// Fills slots 1 to 9 and puts nothing in slot 0. Some base names occur in several slots, RAPPDEF
// in 3, 5 and 9 for instance, so a file name alone does not tell its slot. The calls append, so
// running this twice would double the lists.
void TDbGlobals::fillDbfFiles()
{
    // The herd register and barn journal (yr_).
    addFiles(DbfFiles[1], {"BESREG", "KODLAK", "KODDIAG"}, {"DBF", "MDX"});
    addFiles(DbfFiles[1], {"MEDREG"}, {"DBF", "MDX", "DBT"});
    addFiles(DbfFiles[1], {"RAS", "TJM", "VETBEH"}, {"DBF", "MDX"});

    addFiles(DbfFiles[2], {"BESJOURN"}, {"DBF"});
    addFiles(DbfFiles[2], {"BETINSDR", "BRFOBPL"}, {"DBF", "MDX"});
    addFiles(DbfFiles[2], {"DJE"}, {"DBF"});
    addFiles(DbfFiles[2], {"FOSTMODE", "GRP", "GRPDATA", "GRPDJUR", "HARST"}, {"DBF", "MDX"});
    addFiles(DbfFiles[2], {"JOURNAL"}, {"DBF", "MDX", "DBT"});
    addFiles(DbfFiles[2], {"KALVNING", "LEVPPN", "MJBARHET", "MJKRED", "MJOLK", "PRHUVUD", "SANDCDB"},
             {"DBF", "MDX"});
    addFiles(DbfFiles[2], {"SIN", "SJUK"}, {"DBF", "MDX", "DBT"});
    addFiles(DbfFiles[2], {"SLAKTDAT", "TJUR", "VAGNING"}, {"DBF", "MDX"});

    addFiles(DbfFiles[3], {"FRIFILT", "FRIRDEF", "LSB", "RAPPDEF", "RAPPINS"}, {"DBF", "MDX"});

    // The data exchange (um_).
    addFiles(DbfFiles[4], {"MANSYS", "MANSYSIN", "SPECDDNR"}, {"DBF", "MDX"});

    addFiles(DbfFiles[5], {"AKTIND", "BESVAR"}, {"DBF"});
    addFiles(DbfFiles[5], {"IMPFKALV", "IMPINK", "IMPINSBET", "IMPKALVN", "IMPMLK", "IMPSINSJ", "IMPUTG"},
             {"DBF", "MDX"});
    addFiles(DbfFiles[5], {"PMBES", "PMIND"}, {"DBF"});
    addFiles(DbfFiles[5], {"PROFDEF", "RAPPDEF", "RAPPINS"}, {"DBF", "MDX"});
    addFiles(DbfFiles[5], {"SENDSTAT"}, {"DBF"});
    addFiles(DbfFiles[5], {"TJMNR"}, {"DBF", "MDX"});

    // The main program (dv_).
    addFiles(DbfFiles[6], {"DIAGNKOD", "RASINS", "SGCOHUV", "SGCODEF"}, {"DBF", "MDX"});
    addFiles(DbfFiles[6], {"YNKVAR"}, {"DBF", "DBT", "MDX"});
    addFiles(DbfFiles[6], {"SRAPPDEF", "SRAPPDHUV", "SVFDVDEF", "SVFDVHUV", "TGUREA"}, {"DBF", "MDX"});

    // Staging tables of the result import.
    addFiles(DbfFiles[7], {"B86002", "B86003", "B86006", "B86007", "B86009", "B86010", "B86012", "B86050",
                           "B86060", "B86295", "B86296", "B86503"},
             {"DBF", "MDX"});

    addFiles(DbfFiles[8], {"BESGCO", "BESLAKTK"}, {"DBF", "MDX"});
    addFiles(DbfFiles[8], {"BESUPP"}, {"DBF", "DBT"});
    addFiles(DbfFiles[8], {"BESVFDV"}, {"DBF"});
    addFiles(DbfFiles[8], {"INDSJUKD"}, {"DBF", "MDX"});

    addFiles(DbfFiles[9], {"BELDEF", "BESHUKURV", "BESPM", "BESPMAAR", "BESPROG"}, {"DBF", "MDX"});
    addFiles(DbfFiles[9], {"BESVAR"}, {"DBF", "DBT"});
    addFiles(DbfFiles[9], {"INDAKT", "INDINSBETDR", "INDKALV", "INDHAEND", "INDPMAAR", "INDPMFOD", "INDPROG"},
             {"DBF", "MDX"});
    addFiles(DbfFiles[9], {"MJKPRVAR"}, {"DBF"});
    addFiles(DbfFiles[9], {"RAPPDEF", "RAPPINS"}, {"DBF", "MDX"});
}

QSqlDatabase TDbGlobals::CommonConnection() const
{
    return existingConnection(m_commonConnectionName);
}

QSqlDatabase TDbGlobals::HerdConnection() const
{
    return existingConnection(m_herdConnectionName);
}

QSqlDatabase TDbGlobals::OpenCommonConnection(bool create)
{
    if (DatabaseFolder().isEmpty()) throw DbError(QStringLiteral("Databasmappen är inte angiven."));
    // The old connection is closed first because the new one takes the same name.
    closeConnection(m_commonConnectionName);
    return SqliteDb::open(m_commonConnectionName, SqliteDb::filePath(DatabaseFolder(), CommonDbName), create);
}

QSqlDatabase TDbGlobals::OpenHerdConnection(const QString &databaseName, bool create)
{
    if (DatabaseFolder().isEmpty()) throw DbError(QStringLiteral("Databasmappen är inte angiven."));
    // The herd open until now is closed before the checks below, so a failed call leaves no herd
    // open instead of the previous one.
    closeConnection(m_herdConnectionName);
    // ATTACH would quietly create an empty common database where none is.
    const QString commonFile = SqliteDb::filePath(DatabaseFolder(), CommonDbName);
    if (!QFileInfo::exists(commonFile))
        throw DbError(QStringLiteral("Databasen %1 finns inte.").arg(CommonDbName));
    QSqlDatabase db = SqliteDb::open(m_herdConnectionName, SqliteDb::filePath(DatabaseFolder(), databaseName), create);
    try {
        // The path is a bound value, so a quote character in a folder name cannot break the
        // statement.
        SqliteDb::exec(db, QStringLiteral("ATTACH DATABASE ? AS ") + CommonSchema, {commonFile});
    } catch (const DbError &) {
        // Without this a herd lacking its common tables would stay open, and HerdDbConnected would
        // report it as connected.
        db.close();
        throw;
    }
    return db;
}

bool TDbGlobals::HerdDbConnected() const
{
    const QSqlDatabase db = HerdConnection();
    return db.isValid() && db.isOpen();
}

bool TDbGlobals::OpenHerdDb(const QString &databaseName, bool show)
{
    QSqlDatabase herd = ownConnection(m_herdConnectionName);
    return OpenHerdDbConnection(herd, HerdDbOutdated, databaseName, show);
}

bool TDbGlobals::CloseCommonDb()
{
    return closeConnection(m_commonConnectionName);
}

// End data sets that keep their statements before calling this, since a kept statement would stop
// the connection from closing.
bool TDbGlobals::CloseHerdDb()
{
    return closeConnection(m_herdConnectionName);
}

// Expects the table's bare name, without a schema prefix; SetIndex strips that first and takes an
// empty answer to mean that the index is unknown.
QString TDbGlobals::GetIndexFields(const QString &tableName, const QString &indexName) const
{
    return SqlIndexFields(SqlIndexes, tableName, indexName);
}

QStringList TDbGlobals::GetIndexFieldsList(const QString &tableName, const QStringList &indexNames) const
{
    return SqlIndexFieldsList(SqlIndexes, tableName, indexNames);
}

QStringList TDbGlobals::GetIndexNames(const QString &tableName) const
{
    return SqlIndexNames(SqlIndexes, tableName);
}

QStringList TDbGlobals::GetSingleFieldIndexNames(const QString &tableName) const
{
    return SqlSingleFieldIndexNames(SqlIndexes, tableName);
}

QString TDbGlobals::GetIndexNameByFields(const QString &tableName, const QString &fields) const
{
    return SqlIndexNameByFields(SqlIndexes, tableName, fields);
}

namespace {
// The program creates its message handler before the database object; a missing one is a
// programming error that must not pass silently as empty folders.
const TZelTaVoMsgHandler &handler()
{
    if (!ZelTaVoMsgHandler) throw TavoError(QStringLiteral("Inställningarna är inte lästa."));
    return *ZelTaVoMsgHandler;
}
} // namespace

QString TDbGlobals::DatabaseFolder() const
{
    // A folder given to the constructor wins over the handler's. With neither, the result is empty
    // and nothing is thrown here; the open methods turn that into a DbError.
    if (!m_databaseFolder.isEmpty() || !ZelTaVoMsgHandler) return m_databaseFolder;
    return ZelTaVoMsgHandler->GetDatabaseFolder();
}

// This getter and those below go through handler(), so they throw TavoError while no message
// handler exists, unlike DatabaseFolder.
QString TDbGlobals::GetProgramFolder() { return handler().GetProgramFolder(); }
QString TDbGlobals::GetDataFolder() { return handler().GetDataFolder(); }
QString TDbGlobals::GetCommDataFolder() { return handler().GetCommDataFolder(); }
QString TDbGlobals::GetBackupFolder() { return handler().GetBackupFolder(); }
QString TDbGlobals::GetBackupServiceFolder() { return handler().GetBackupServiceFolder(); }
QString TDbGlobals::GetBackupServiceLocalFolder() { return handler().GetBackupServiceLocalFolder(); }
bool TDbGlobals::GetBackupServiceEnabled() { return handler().GetBackupServiceEnabled(); }
bool TDbGlobals::GetSpecialParam1() { return handler().SkipAutoBackup; }
int TDbGlobals::GetAutoBackupMaxGenerations() { return handler().AutoBackupMaxGenerations; }
bool TDbGlobals::GetSpecialParam2() { return handler().SkipLabelCheck; }
QString TDbGlobals::GetInstIniFileName() { return handler().InstIniFileName; }
QString TDbGlobals::GetCommonIniFileName() { return handler().CommonIniFileName; }
QString TDbGlobals::GetDBHostName() { return handler().DBHostName; }
QString TDbGlobals::GetDbUserName() { return handler().GetDbUserName(); }
QString TDbGlobals::GetDbPassword() { return handler().GetDbPassword(); }

namespace {
// The catalogue knows tables by their own names; a table of the attached common database
// is held as "Common.<table>".
QString catalogueTableName(const QString &tableName)
{
    // "Common.yr_besreg" gives "yr_besreg"; a name without a dot is returned whole.
    const qsizetype dot = tableName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? tableName : tableName.mid(dot + 1);
}
} // namespace

void TDbGlobals::SetIndex(TableDataSet &table, const QString &indexName) const
{
    QString fields = GetIndexFields(catalogueTableName(table.tableName()), indexName);
    UseSortFields(table, fields);
    // The message does not end the call: the empty field list still goes on to the comparison
    // below and replaces whatever order the table had.
    if (fields.isEmpty())
        Host::ShowMessageBox(QStringLiteral("Index: ") + indexName + QStringLiteral(" not found for table ")
                             + table.tableName());
    // The comparison is of exact text, and an order already in use is not set again.
    if (fields != table.indexFieldNames()) table.setIndexFieldNames(fields);
}

void TDbGlobals::SetIndexFields(TableDataSet &table, const QString &fields) const
{
    // UseSortFields works on this copy, and the copy as it stands afterwards is what gets compared
    // and set. Unlike SetIndex, an empty list is accepted here without a message.
    QString sortFields = fields;
    UseSortFields(table, sortFields);
    if (sortFields != table.indexFieldNames()) table.setIndexFieldNames(sortFields);
}
