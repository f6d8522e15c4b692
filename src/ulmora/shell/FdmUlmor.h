#pragma once
// Ulmora's data module: every data set the program works with (the import tables the
// exchange fills, the milk-recording tables, the exchange settings and the barn-journal
// and herd-register tables that imported events are posted into), and the small database
// operations the posting, the hand correction, the statistics, the views and the exchange
// share.
//
// No data set has a connection of its own: each is bound to the common or the current
// herd's connection just before it opens, so a data set opened after a herd change reaches
// the new herd without re-binding. Operations report failure by their result and show no
// message; the only box of the module is the delete confirmation of an import table.
//
// The journal-state checks and pending-event look-ups are in FdmUlmorChecks.cpp.
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "KeptQuery.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>

class TDbGlobals;

namespace Ulmora {

class TGlobals;
class TManSys;
class TDDAktDjUppDV;
class TDDIndPrMjUpp;
class TDDBesMjUpp;

// Raised where an action is abandoned without a message (a delete the user did not
// confirm); whoever started the action catches it and says nothing.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "abandoned"; }
};

// What the data module asks of the hand-correction window while it exists.
class ICorrectionWindow {
public:
    virtual ~ICorrectionWindow() = default;
    // The bound import table moved: show its current row.
    virtual void ShowCurrentRecord() = 0;
    // The bound import table is about to move: save or drop pending edits (atEnd: the
    // table stands on its last row). Raise SilentAbort to keep the row.
    virtual void BeforeLeaveRecord(bool atEnd) = 0;
    // A delete was confirmed: empty the edit fields.
    virtual void ClearEditFields() = 0;
};

// What the data module asks of the fetched-data view while it exists.
class IFetchedDataView {
public:
    virtual ~IFetchedDataView() = default;
    virtual void ShowCurrentRecord() = 0;
};

// KDFELSTAT of imported rows.
enum TImportStatus : int { isTransferred = 0, isUnvalidated = 1, isErroneous = 2, isComplete = 3 };

// The journal category (KDKATJ) that a posted movement kind writes; empty for other kinds.
QString JournalCategoryOfKind(int kind);

// The identity of an animal in the barn journal and the animal register.
struct TAnimalKey {
    QString country; // IDFOR
    int herd = 0;    // IDBES
    int earNumber = 0; // IDONR
};

class TDMU : public QObject {
    Q_OBJECT
public:
    TDMU(TDbGlobals &db, TGlobals &globals, QObject *parent = nullptr);
    ~TDMU() override;

    // ---- Data sets by the names the program uses ---------------------------------------
    TableDataSet *uteImpKalvn, *uteImpFKalv, *uteImpInk, *uteImpUtg, *uteImpInsBet, *uteImpSinSj, *uteImpHull,
        *uteImpMlk, *uteIndMlkUpp, *uteIndPmRes, *uteBesPmRes, *uteAktDvUpp, *uteBesvar, *uteProfDef, *uteRappDef,
        *uteRappIns, *uteManSys, *uteManSysIn, *uteBesReg, *uteMedReg, *uteHarst, *uteHarstKalvNr, *uteJournal,
        *uteKalvning, *uteFostMode, *uteLevppn, *uteBesJourn, *uteSandCDB, *uteMjolk, *uteMjbarhet, *uteSjuk,
        *uteSin, *uteBetInsDr, *uteHull, *uteTjur, *utePrHuvud;
    QueryDataSet *uqyImpStat, *uqyOldHand, *uqyBetInsDr, *uqyJournHarst, *uqySinlaggn, *uqySjukdom, *uqyIndAktUpp,
        *uqyIndPMUpp, *uqyBesPMUpp, *uqyLastYr, *uqyIsAktivHarst, *uqyIdBOnrHarst, *uqyKalvning, *uqySeminDubblett,
        *uqyTvillingNr, *uqySpecDDNr, *uqyMjolkAnSist, *uqyTjurNamn;

    // While one lives, the look-ups of the event checks and the number series stay prepared
    // on the herd connection: a run (an import, a fetch, a posting) asks the same few
    // questions of every line inside one transaction. Outside a run each look-up is
    // prepared for its one use. Runs nest; the outermost one ends the statements.
    class TLookupRun {
    public:
        explicit TLookupRun(TDMU &dmu) : m_dmu(dmu)
        {
            if (m_dmu.m_lookupRuns++ == 0)
                m_dmu.m_runStart = QDateTime::currentDateTime();
        }
        ~TLookupRun()
        {
            if (--m_dmu.m_lookupRuns == 0) {
                m_dmu.m_checkLookups.clear();
                m_dmu.m_runInserts.clear();
            }
        }
        TLookupRun(const TLookupRun &) = delete;
        TLookupRun &operator=(const TLookupRun &) = delete;

    private:
        TDMU &m_dmu;
    };
    // A look-up on the herd connection with its values bound by position, kept prepared
    // while a run lives; raises DbError when it cannot run.
    TLookup runCheckLookup(const QString &sql, const QVariantList &values);
    // The run's clock: the moment the run began, or now outside a run. A run's rows are
    // written in one transaction, so they share its moment (and the clock, whose every
    // reading consults the time zone, is read once instead of for every row).
    QDateTime Now() const { return m_lookupRuns > 0 ? m_runStart : QDateTime::currentDateTime(); }
    // The day rows are imported on: the day the run began, or today outside a run.
    QDate ImportDay() const { return Now().date(); }
    // The insert of those columns into a table of the herd, kept prepared while a run lives
    // (outside a run, until the next insert is asked for).
    TRunInsert &runInsert(const QString &table, const QStringList &columns);

    // The data set by its name ("uteImpKalvn"); nullptr when there is none.
    DataSet *ByName(const QString &name) const;
    // Every table data set with the table it reads and whether it is bound to the common
    // connection, in creation order.
    struct TTableInfo {
        QString name;
        QString table;
        QString index;
        bool common;
        TableDataSet *dataSet;
    };
    const std::vector<TTableInfo> &Tables() const { return m_tables; }

    // ---- Binding --------------------------------------------------------------------------
    // The connections the data sets are bound to.
    QSqlDatabase HerdConnection() const { return herdDb(); }
    QSqlDatabase CommonConnection() const { return commonDb(); }
    void CommonBeforeOpen(DataSet &dataSet);
    void CurBesBeforeOpen(DataSet &dataSet);

    // ---- Groups -----------------------------------------------------------------------------
    void SetImportTablesActive(bool on);
    void SetMilkTablesActive(bool on);
    void RefreshImportTables();
    void RefreshMilkTables();
    void RefreshHerdTables();
    void RefreshAllTables();
    void SetImportFilter(const QString &filterText);

    // ---- The windows the import-table events serve -----------------------------------------
    // The data source the main window's record navigator is bound to.
    std::function<DataSet *()> NavigatorSource;
    ICorrectionWindow *CorrectionWindow = nullptr;
    IFetchedDataView *FetchedDataView = nullptr;

    // ---- Calculated fields and display texts ------------------------------------------------
    // tfodid, tseminid, tkdras, tstambnr and tdfopnr of a service row from BETJURID and
    // KDTYPIDF.
    struct TBullIdTexts {
        QString tfodid;
        QString tseminid;
        QVariant tkdras;
        QVariant tstambnr;
        QVariant tdfopnr; // the bull number of an insemination's semen
    };
    static TBullIdTexts DecodeBetJurId(const QString &betJurId, const QString &kdTypIdf);
    void uqyBetInsDrCalcFields(DataSet &dataSet);
    // The bull used of an imported service: FADSEMID[-FADDFOPNR], else the breed text of
    // KDFADRASF, else FADSEID.
    QString AnvTjur(const QVariant &fadSemId, const QVariant &fadDfopNr, const QVariant &kdFadRasF,
                    const QVariant &fadSeId) const;
    void uteImpInsBetCalcFields(DataSet &dataSet);
    // "063015" shows as "06:30:15"; a null shows nothing.
    static QString SixDigitTimeText(const QVariant &value);
    // A date above zero in the display format; zero or null: empty.
    static QString ImportDateText(const QVariant &value);

    // ---- Counting and deleting imported rows --------------------------------------------------
    // Rows of the kind's import table with the status; -1 when none, no table, or the
    // kind does not count for the herd. Kinds 1 and 11 count together over um_impkalvn.
    int CountImported(int &kind, int status);
    bool DeleteImported(int status, int kind);
    void ClearImpFKalv();
    void ClearImpMlk();
    void ClearImpKalvnErrors();
    void EmptyMilkTables();
    void DeleteIndividualMilkings();
    void DeleteMilkAverages();

    // ---- Settings -------------------------------------------------------------------------------
    int GetIeMethod();
    void SetIeMethod(int value);
    bool MilkabilityEnabled();
    bool ManSysFlag(int id, const QString &column);
    void MapSpecDDNr(int systemId, int &ddNumber, bool importing);

    // ---- Number series and the journal ------------------------------------------------------------
    int NextIdNummer(const QString &tableName);
    int NextIdNrHand();
    int NextPlusSideNo();
    int NextMinusSideNo();
    int NextSideNumber(int kind, bool withoutIdentity, int earNumber, int sex);
    // On for the length of a posting run: it holds the herd's write lock, and any failed
    // step of a number series fails the whole run, which is rolled back as one. Meanwhile
    // the page numbers are counted on from the row last written, and the series' steps
    // take no savepoint of their own. Off forgets the count.
    void SetPostingRun(bool on);
    int NextUppdLop();
    struct TJournalRow {
        int kind = 0;
        QString country;
        int herd = 0;
        int earNumber = 0;
        int sex = 0;
        int birthYear = -1;   // negative: not set
        int checkDigit = -1;  // negative: computed
        int barnNumber = -1;  // negative: not set
        QDate date;
        bool withoutIdentity = false;
        int otherHerd = 0;    // IDBESML; 0 or less: none
        int cause = -1, subCause1 = -1, subCause2 = -1;
    };
    // Appends the journal row of a posted movement; its IDNRHAND, -1 when nothing was written.
    int AddJournalRow(const TJournalRow &row);
    void EnsureLevppn(int herdNumber);
    int TwinNumber(const QString &country, int herdNumber, int earNumber, const QDate &calvingDate);
    bool FindActiveCowByBarnNo(int barnNumber, int &birthYear);
    void IncrementCalvingNo(const QDate &calvingDate);

    // ---- Test milking and bulls --------------------------------------------------------------------
    void CheckTestMilkingList(QString &text);
    void SetTestMilking3Times(bool on);
    void SetTestMilkingStatus(int value);
    int LastTestMilkingNo();
    void BullName(const QString &country, int herdNumber, int earNumber, QString &name);

    // ---- Journal-state checks (FdmUlmorChecks.cpp) -----------------------------------------------------
    bool NotInHerd(const QString &country, int herd, int ear, bool closeAfterwards);
    bool NotInHerdForTempIn(const QString &country, int herd, int ear, bool closeAfterwards);
    bool NotInHerdOrTempIn(const QString &country, int herd, int ear, bool closeAfterwards);
    bool InHerdOrTempOut(const QString &country, int herd, int ear, bool closeAfterwards);
    bool InHerdForTempOut(const QString &country, int herd, int ear, bool closeAfterwards);
    bool CheckTempIn(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                     QString &text, int &sex, int &birthYear);
    bool IsTempIn(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards, QString &text);
    bool CheckTempOut(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                      QString &text);
    void LastJournalEntry(const QString &identity, bool closeAfterwards, QString &category, int &checkDigit,
                          int &sex, int &birthYear);
    void HarstState(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards,
                    QString &state, int &sex, int &birthYear);
    QString HarstActiveCode(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards);
    bool IsActive(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards);
    bool IsActiveWithKey(const QString &country, int herd, int ear, bool femalesOnly, bool closeAfterwards,
                         int &sex, int &birthYear);
    bool BarnNoInUse(int barnNumber, int sex);
    int JournalCheckDigit(const QString &country, int herd, int ear, int sex, int birthYear);
    int CalvingNoOnDate(const QString &country, int herd, int ear, int birthYear, const QDate &calvingDate);
    bool NoInsBetOnDay(const QString &country, int herd, int ear, int kindCode, const QDate &date);
    bool CalfHasCalving(int calfNumber);
    bool FindPendingCalf(const QString &identity, const QString &registerState, const QDate &date, int &sex,
                         int &runningNumber, int &birthYear, int &checkDigit);
    bool HasPendingCalf(const QString &identity, const QString &registerState, const QDate &date);
    bool HasPendingTempOut(const QString &identity, const QDate &date);
    bool FindPendingTempIn(const QString &identity, const QDate &date, int &checkDigit, int &sex);
    bool HasPendingTempIn(const QString &identity, const QDate &date);

    // ---- Register and journal rows the event checks compare with (FdmUlmorChecks.cpp) -------------
    // The animal's newest herd-register row (females only, or either sex); false when there
    // is none. Breed parts that are null stay -1.
    struct TRegisterRow {
        QString state; // KDAKTIV
        int sex = 0;
        int birthYear = 0;
        QDate birthDate;
        int breed1 = -1; // KDRASD1
        int breed2 = -1; // KDRASD2
    };
    bool RegisterRow(const QString &country, int herd, int ear, bool femalesOnly, TRegisterRow &row);
    // A service row (insemination, covering or pregnancy test, any kind) of the animal on the day.
    bool HasServiceOnDay(const QString &country, int herd, int ear, int birthYear, const QDate &date);
    // The animal's newest free-covering period (service kind 3): its first and last day
    // (an open period has no last day); false when the animal has none.
    bool LastCoveringPeriod(const QString &country, int herd, int ear, int birthYear, QDate &firstDay,
                            QDate &lastDay);
    // A drying-off row of the animal on the day.
    bool HasDryOffOnDay(const QString &country, int herd, int ear, int sex, int birthYear, const QDate &date);

    // ---- Export selections (FdmUlmorSelections.cpp) ------------------------------------------------
    // Each range operation adds at most one statement line to the query: the column above
    // the lower bound and below the upper bound (both strict), for the bounds that count
    // (numbers and day numbers above zero, texts not blank). The line opens with "where"
    // while the statement has fewer than 3 lines, else with "and". Bounds are parameters
    // named "min"/"max" and the column (dots as "_", lower case): DAHAND gives :mindahand.
    static void AddIntRange(QueryDataSet &query, double lower, double upper, const QString &column);
    static void AddFloatRange(QueryDataSet &query, const QString &column, double lower, double upper);
    static void AddTextRange(QueryDataSet &query, const QString &lower, const QString &upper, const QString &column);
    // Date bounds are day numbers of the exchange.
    static void AddDateRange(QueryDataSet &query, const QString &column, double lower, double upper);
    // " and idbesml <op> :param" for a herd text ("SE" and a number) above zero, else empty;
    // the number is handed back for the caller to bind under the parameter the line names.
    static QString HerdNumberCondition(const QString &text, const QString &op, int *number = nullptr);

    // The builders rewrite their query (closed, ready to open) from selection bounds.
    void BuildInsBetQuery(int kind, double barnLower, double barnUpper, const QString &bullLower,
                          const QString &bullUpper, double heatLower, double heatUpper, double dateLower,
                          double dateUpper);
    void BuildJournalQuery(int kind, double barnLower, double barnUpper, double dateLower, double dateUpper, int sex,
                           const QString &herdLower, const QString &herdUpper, double causeLower, double causeUpper,
                           double calvingLower, double calvingUpper);
    void BuildSinQuery(const TManSys &driver);
    void BuildSjukQuery(const TManSys &driver);
    void BuildAktIndQuery(const TDDAktDjUppDV &record);
    void BuildPmIndQuery(const TDDIndPrMjUpp &record);
    void BuildPmBesQuery(const TDDBesMjUpp &record);

private:
    TableDataSet *addTable(const QString &name, const QString &table, const QString &index, bool common);
    QueryDataSet *addQuery(const QString &name, const QString &sql, bool common = false);
    void bind(DataSet &dataSet, bool common);
    QSqlDatabase herdDb() const;
    QSqlDatabase commonDb() const;
    // Opens uqyLastYr on the animal's last journal row; true when there is one.
    bool openLastJournalRow(const QString &country, int herd, int ear);
    // The columns of that row the checks read. A check that closes uqyLastYr afterwards
    // reads them through a kept statement instead of opening it: the import's checks
    // and a posting run ask this of every event.
    struct TLastJournalRow {
        QString side;     // IDSIDA
        QString category; // KDKATJ
        QVariant checkDigit;
        int sex = 0;
        int birthYear = 0;
        QDate date;
    };
    bool lastJournalRow(const QString &country, int herd, int ear, bool closeAfterwards, TLastJournalRow &row);
    bool lastRowRule(const QString &country, int herd, int ear, bool closeAfterwards, bool forPurchase);
    bool inHerdRule(const QString &country, int herd, int ear, bool closeAfterwards);
    bool checkTempCategory(const QString &country, int herd, int ear, const QDate &date, bool closeAfterwards,
                           const QString &category, const QString &notText, const QString &beforeText,
                           QString &text, int &sex, int &birthYear);
    void importEvents(TableDataSet &table);
    // One read-only look at an import table in its DAHAND order: the first row that meets
    // the condition (SQL of ours with bound values) is handed to take.
    bool scanImport(const QString &table, const QString &condition, const QVariantList &values,
                    const std::function<void(const QSqlQuery &)> &take);

    // The look-ups for the number series a posting run steps thousands of times: the first
    // column of the first row (invalid without a row), or no result.
    QVariant keptValue(const QString &sql, const QVariantList &values = {});
    void keptExec(const QString &sql, const QVariantList &values = {});
    std::map<QString, std::unique_ptr<TRunStatement>> m_checkLookups;
    std::map<std::pair<QString, QStringList>, std::unique_ptr<TRunInsert>> m_runInserts; // by table and columns
    int m_lookupRuns = 0;
    QDateTime m_runStart;
    // The cow FindActiveCowByBarnNo found, for IncrementCalvingNo.
    QVariant m_calvingCow;
    // During a posting run no one else adds journal rows: the next page number of each
    // side ('+', '-') is counted on instead of being sought in the whole journal again.
    // 0: not known yet.
    bool m_postingRun = false;
    int m_nextPage[2] = {0, 0};

    TDbGlobals &m_db;
    TGlobals &m_globals;
    std::vector<TTableInfo> m_tables;
    std::map<QString, DataSet *> m_byName;
    std::map<DataSet *, QString> m_indexOf;
};

// The program's one data module while it lives.
inline TDMU *DMU = nullptr;

} // namespace Ulmora
