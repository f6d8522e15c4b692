#pragma once
// Dravell's one settings and state object: the current herd and its row of the herd
// register, the user's settings of dravell.ini, the herd's settings of BESVAR, the newest
// test day, the herd's web-service login and the fixed lists of sort orders and batch
// fields. Every window, dialog and report of Dravell reaches it through Globals.
//
// It is also Dravell's side of the shell interface that the shared code calls
// (Host::Services: status line, current herd, data folder, ini file, version texts,
// service login) and of the communication settings (TKommSettings); the program body
// installs it as the host's services while it lives.
//
// Dates are QDate; a null date stands for "no date". Database routines run on the two
// connections of the program's database object; every write runs in a transaction (a
// savepoint inside an open one) and every value reaches SQL as a bound parameter.
#include "DbDef.h"
#include "HostServices.h"
#include "IniProgramSettings.h"
#include "KommInst.h"
#include "ProgramMessageBox.h"
#include "StatusLine.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QStatusBar;
class TTavoGlobals;
class TableDataSet;
class DataSet;
class QWidget;

class QTableView;
namespace Dravell {

// Dravell's message box is the program frame's (ProgramMessageBox.h); these are its
// former names.
inline int ShowDravellMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext = 0)
{
    return ShowProgramMessageBox(text, kind, buttons, helpContext);
}
inline int ShowHostMessageAsDravell(const Host::MessageBoxRequest &request)
{
    return ShowHostMessageAsProgram(request);
}

// ---- Small routines ----------------------------------------------------------------------

// "#0.00.." with decimals above 0, a whole number with 0; a value of 0 or below empties.
void SetFloatEditText(QLineEdit *edit, quint8 decimals, float value);
// The folder of the installed web browser; empty when there is none.
QString FindBrowserPath();
QString RemoveBlanks(const QString &text);
// "aa-hhhhhh" (a one-digit association and a short herd are padded first). False for a
// misplaced or missing '-', association 0 or herd 0; a part that is no number raises
// ConvertError.
bool ParseHerdString(const QString &text, int &association, int &herd);
// The running program's file description.
QString GetExeFileDescription();
// Tooltips of the whole application on or off.
void SetApplicationHints(bool on);
bool ApplicationHintsOn();

// One row of the optional-column types: decimals 255 = none.
struct TColumnTypeDefault {
    quint8 type;
    quint8 decimals;
    int width;
};

struct TScaleFlags {
    bool FeedRation = false;      // [Scaler] Foderstatsberäkning
    bool MeanLactation = false;   // [Scaler] Medellaktationskurva
    int Percent = 0;              // [Scaler] Percent
};

struct TOnTopFlags {
    bool NotesOnTop = false;      // [StayOnTop] Anteckningar
    bool AnimalDataOnTop = false; // [StayOnTop] Djuruppgifter
    bool ShowNotes = false;       // [Anteckningar] Show
};

class TGlobals : public Host::Services, public TKommSettings {
public:
    // Addresses older installations were given as defaults; a stored value equal to one
    // of them (in lower case) moves to the current default.
    static inline const QString FormerWebVorkURL = QStringLiteral("www.tornlid.se/kund");
    static inline const QString FormerWebServiceURL = QStringLiteral("http://tavo.tornlid.se/vorkservice.asmx");

    // Reads dravell.ini (ReadSettings with resetHerd). The database object and the suite
    // settings must outlive it.
    TGlobals(TDbGlobals &dbGlobals, TTavoGlobals &tavoGlobals);
    ~TGlobals() override;
    TGlobals(const TGlobals &) = delete;
    TGlobals &operator=(const TGlobals &) = delete;

    TDbGlobals &Db() const { return m_db; }

    // ---- Fields --------------------------------------------------------------------
    QStringList Keys;      // sort orders of the animal table
    QStringList Captions;  // their captions
    QStringList Fields;    // fields open to batch entry
    QString WorkDir;
    int ForNr = 0;
    int BesNr = 0;
    std::array<bool, 6> ShowFlags{};
    bool CheckHeader = true;
    QString BesNamn;
    QString MedNamn;
    QDate DaAndring;
    QDate DaHamtning;
    QDate DaProv;
    bool KdImport = false;
    bool FstFlag = false;
    bool ParaFlag = false;
    int KoPlatser = 0;
    std::array<QString, 5> SortIndexes;
    QString &ServiceUser = serviceUser;
    QString &ServicePassword = servicePassword;
    QDate LatestTestDate;
    QDate PeriodEnd;
    QDate PeriodStart;
    int LatestTestNo = 0;
    TScaleFlags ScaleFlags;
    TOnTopFlags OnTopFlags;
    std::array<TColumnTypeDefault, 4> ColumnTypeDefaults{
        {{1, 0, 8}, {2, 0, 3}, {3, 255, 3}, {4, 0, 10}}};
    std::array<QString, 12> MonthNames;
    // The status bar of the main window; ShowStatusText writes into it.
    QPointer<QStatusBar> StatusBar;

    // ---- Settings ------------------------------------------------------------------
    bool ReadSettings(bool resetHerd);
    bool WriteSettings() override;
    QString GetIniFileName() const;
    QString GetDataPath() const;
    QString GetCommDataPath() const;
    bool CheckPath(const QString &folder);
    // Raises TavoError when the folder cannot be made current.
    bool RestoreWorkDir();

    // ---- Current herd --------------------------------------------------------------
    bool SetHerd(int association, int herd, const QString &memberName, const QString &herdName,
                 const QDate &changeDate, const QDate &fetchDate, bool importFlag);
    bool OpenHerd(int association, int herd, bool showErrors);
    bool OpenHerdFromString(const QString &text, const QString &memberName, const QString &herdName,
                            const QDate &changeDate, const QDate &fetchDate, bool importFlag);
    bool ReloadHerd();
    bool SaveHerd();
    void LogFetch(int association, int herd, const QDate &fetchDate, bool importFlag, const QDate &testDate);
    int FindHerdAssociation(int herd);
    int CountHerds();
    bool HerdExists(int association, int herd);
    bool HerdHasAnimals();
    int GetForBesKey() const;
    QString GetHerdDisplayId() const;
    QString GetHerdDatabaseName() const;

    // ---- Version block ---------------------------------------------------------------
    static QString GetProductName();
    QString GetFileDescription() const;
    QString GetProductVersion() const;
    QString GetFileVersion() const;
    QString GetLegalCopyright() const;
    QString GetCompanyName() const;
    QString GetDatabaseVersion() const;

    // ---- Web-service login of the current herd ----------------------------------------
    void LoadServiceLogin();
    void SaveServiceLogin();

    // ---- Herd settings of BESVAR and herd-wide updates (GlobalsHerd.cpp) -------------
    bool LoadIndexSettings();
    bool SaveIndexSettings();
    bool LoadFeedFlags();
    bool SaveFeedFlags();
    void LoadHerdFlags();
    qint16 LoadUreaGrouping();
    void SaveUreaGrouping(qint16 value);
    bool LoadUpdateCmViFlag();
    // The first row's values of these BESVAR columns in the forms the table's data set
    // gives them (nulls when the table is empty): one statement, where opening the data
    // set for a few values reads the catalogue and the whole row. Throws DbError as the
    // open would (no table, a missing column).
    static std::vector<QVariant> ReadHerdSettings(const QSqlDatabase &herd,
                                                  std::initializer_list<const char *> columns);
    // A setting read as a data set's field gives it as a flag or as a whole number.
    static bool SettingFlag(const QVariant &value);
    static qlonglong SettingInteger(const QVariant &value);
    bool HasLactationCurves();
    bool HasOccupancyPlan();
    bool AnimalTableHasId();
    void UpdateYoungStockFlags();
    void MarkManualAnimals();
    void PurgeOccupancyPlan(const QDate &planStart);
    bool IsRegisterAnimal(const QString &animalId);
    bool FindNeighbourGroup(int group, int direction, int &neighbour);

    // ---- Test-day lookups (GlobalsTestDays.cpp) ---------------------------------------
    bool LoadLatestTestDay();
    int GetLatestTestMonth() const;
    int GetPreviousTestNo() const;
    int GetTestPeriodDays(int yearMonth);
    QDate GetLastTestDateOfAnimal(const QString &animalId);
    bool GetLactationStartTestNo(int testNo, const QString &animalId, int mode, int lactationNo,
                                 const QDate &calvingDate, int &startTestNo);
    QDate GetLatestImportedTestDate();
    bool GetLatestBodyCondition(const QString &animalId, float &score, QDate &date);
    bool GetDiseaseList(const QString &animalId, int testNo, int &code, QString &text, QString &origin);

    // ---- Event history (GlobalsEvents.cpp) --------------------------------------------
    void SaveUserEvent(quint8 kind, const QString &animalId, const QDate &oldDate, const QDate &newDate);
    void SaveImportedEvent(quint8 kind, const QString &animalId, const QDate &date, const QString &source);
    // The same with the time stamp the row is written with: a pass over many animals takes
    // the time once instead of asking the clock (and the time zone) for every row.
    void SaveImportedEvent(quint8 kind, const QString &animalId, const QDate &date, const QString &source,
                           const QDateTime &stamp);
    bool GetLatestEventDate(quint8 kind, const QString &animalId, QDate &date);
    void GetEventSource(quint8 kind, const QString &animalId, const QDate &date, QString &source);
    bool GetPreviousEventDateIn(TableDataSet &table, quint8 kind, const QString &animalId, const QDate &notAfter,
                                QDate &date);
    bool GetPreviousEventDate(quint8 kind, const QString &animalId, const QDate &notAfter, QDate &date);
    static void GetEventKindText(int kind, QString &text);
    static void GetServiceKindText(int kind, const QString &subKind, QString &text);

    // ---- Sort orders and grid column settings (GlobalsColumns.cpp) -------------------
    // A caption list holds captions with their positions in Keys.
    struct TCaptionItem {
        QString caption;
        int key = -1;
    };
    using TCaptionList = QList<TCaptionItem>;
    void FillColumnCaptions(TCaptionList &list, const QStringList &names) const;
    void FillCalendarCaptions(TCaptionList &list, const QString &tableName) const;
    void FillIndexNames(QStringList &list, const QString &tableName) const;
    void FillSingleFieldIndexNames(QStringList &list, const QString &tableName) const;
    // ---- The search and sort dialogs on a window's data set (GlobalsFind.cpp) ----------
    // tableName counts only for a data set that is neither a table nor a query. The
    // dialog's result (QDialog::Accepted or Rejected).
    int ShowFindDialog(QWidget *owner, DataSet *dataSet, const QString &tableName, bool incremental);
    // names: the index names offered; empty offers all the table's orders.
    int ShowSortDialog(QWidget *owner, DataSet *dataSet, const QStringList &names, const QString &tableName);
    // The table whose sort orders a data set offers: a table's own, the first table a
    // query reads, else the given name.
    static QString SortTableName(const DataSet *dataSet, const QString &tableName);
    void GetColumnKey(const TCaptionList &list, int itemIndex, QString &key) const;
    void GetSortFields(const TCaptionList &list, int itemIndex, QString &fields) const;
    void GetCalendarCaption(const QString &key, QString &caption) const;
    // A grid's columns are its header's logical sections, each named by the field it
    // shows (a DataSetModel); their order is the visual order, a hidden section is a
    // field not shown. The first fixedColumns visual positions stay where they are.
    bool SaveGridColumns(QTableView &grid, const QString &key, int fixedColumns = 0);
    bool ApplyGridColumns(QTableView &grid, const QString &key, int fixedColumns = 0);
    QStringList GetOptionalColumnOrder(const QString &key);
    bool SaveGridSetting(int number, const QString &key, const QString &name);
    bool LoadGridSetting(int number, const QString &key);
    bool DeleteGridSetting(int number, const QString &key);

    // ---- Host::Services --------------------------------------------------------------
    void setStatusText(const QString &firstLine) override;
    int associationNumber() const override { return ForNr; }
    int herdNumber() const override { return BesNr; }
    QString dataPath() const override { return GetDataPath(); }
    QString iniFileName() const override { return GetIniFileName(); }
    Host::ProgramSettings &settings() override { return m_settings; }
    QString fileDescription() const override { return GetFileDescription(); }
    QString productVersion() const override { return GetProductVersion(); }
    QString fileVersion() const override { return GetFileVersion(); }
    QString legalCopyright() const override { return GetLegalCopyright(); }
    QString companyName() const override { return GetCompanyName(); }
    QString databaseVersion() const override { return GetDatabaseVersion(); }
    void loadServiceLogin() override { LoadServiceLogin(); }
    void saveServiceLogin() override { SaveServiceLogin(); }

    // ---- Display flags, update options and the suite settings (GlobalsOptions.cpp) ----
    // The suite's settings object (tavo.ini), which the program's settings dialog edits.
    TTavoGlobals &TavoSettings() const;
    // Writes the six display flags of ShowFlags' order into BESVAR in one transaction;
    // errors go on to the caller and leave BESVAR as it was.
    void SaveHerdFlags(const std::array<bool, 6> &flags);
    // The options of the update from a result file (BESVAR); Null reads as off.
    struct TUpdateOptions {
        bool DrStatus = false;    // KDDVUPPD: the service's pregnancy status wins
        bool LevVikt = false;     // KDUPPDCMVI: live weight
        bool Hull = false;        // KDUPPDHULL: body condition
        bool MejFettProt = false; // KDUPPDMEJF: fat and protein of the dairy
    };
    // Errors of either go on to the caller; a failed save leaves BESVAR as it was.
    TUpdateOptions LoadUpdateOptions();
    void SaveUpdateOptions(const TUpdateOptions &options);
    // The number of body-condition rows of the current herd in the fetched result file.
    int CountBodyConditionRows();

private:
    QSqlDatabase common() const;
    QSqlDatabase herdDb() const;
    // The one row of BESVAR opened as a table (read-only or for an edit).
    std::unique_ptr<TableDataSet> openBesvar(bool readOnly) const;
    void writeBesvar(const std::function<void(TableDataSet &)> &change);

    TDbGlobals &m_db;
    TTavoGlobals &m_tavo;
    IniProgramSettings m_settings;
};

// The test date of the herd's test day before the newest one: the second newest; with a
// single test day its date, without any a null date. Without a connection: the herd
// connection of DbGlobals.
QDate GetPreviousTestDate(const QSqlDatabase &herd);
QDate GetPreviousTestDate();

// The program's one settings object, set by the program body (its database object,
// DbGlobals, is the frame's start-up's).
inline TGlobals *Globals = nullptr;

} // namespace Dravell
