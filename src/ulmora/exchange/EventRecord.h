#pragma once
// One record of the exchange with herd-management systems: the file header or one event,
// as it travels between a line of an exchange file, a row of an import table, its checks
// and the program's posting and correction. The base holds a fixed array of item slots
// (value, text, selection bounds, where the item stands in the partner's lines, its error
// state) and the operations that turn a record into lines and back; each record class
// only fills its slot table, adds typed accessors and its checks (Validate).
#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class DataSet;
class TableDataSet;
enum class FieldType;

namespace Ulmora {

constexpr int MaxItemSlots = 27;

struct TItemSlot {
    int item = 0;
    double value = -1;     // numbers, codes and dates (day numbers); -1 unknown
    QString text;          // texts, herd numbers and identities
    QString lowerText;     // selection bounds of text items
    QString upperText;
    float lower = 0;       // selection bounds of other items
    float upper = 0;
    int state = 0;         // error state of the item
    int column = 0;        // first character of the field in the partner's value lines; 0 not found
    int length = 0;
    int decimals = 0;
    int kind = 0;          // format kind
    bool write = false;    // written into definition and value lines
    QString importColumn;  // column in the import table (slots from the third on)
};

// Item states and record status.
enum TRecordState : int {
    rsOk = 0,
    rsRejected = 1,      // identity or running number unusable; the value line is not stored
    rsMissing = 2,       // a required item is missing or invalid
    rsCollision = 3,     // collides with the barn journal
    rsCodeMismatch = 4,  // unknown code, missing or own herd as seller or recipient
    rsDateFailed = 5,
    rsAllUnknown = 6,    // record status only: the value line was all unknown
};

// What CheckItem tests.
enum TCheckKind : int {
    ckAboveZero = 0,
    ckNotBlank = 1,
    ckAnimalId = 2,
    ckCalfSex = 3,
    ckBreed = 4,
    ckCalfUse = 5,
    ckCalvingEase = 6,
    ckDepartureCause = 7,
    ckDepartureSubCause = 8,
    ckHeatStrength = 9,
    ckInseminationRemark = 10,
    ckPregnancyResult = 11,
    ckDiseaseCode = 12,
    ckRunningNumber = 13, // 13-15: above 0 and below 10000
    ckRunningNumber14 = 14,
    ckRunningNumber15 = 15,
};

// When CheckItemDate fails: the item's date compared with the limit.
enum TDateComparison : int {
    dcFailsWhenEqual = 0,
    dcFailsWhenEarlier = 1,
    dcFailsWhenLater = 2,
    dcFailsWhenNotLater = 3,
    dcFailsWhenNotEarlier = 4,
};

class TDDHandelsItems {
public:
    virtual ~TDDHandelsItems() = default;
    TDDHandelsItems(const TDDHandelsItems &) = delete;
    TDDHandelsItems &operator=(const TDDHandelsItems &) = delete;

    // The record's checks: item states, Status and FelText. The header answers 0 when the
    // partner's program is recent enough; every other record answers its status.
    virtual int Validate() = 0;
    // Resets the record and fills its slot table (and the header's own values).
    virtual void InitItems() = 0;

    // ---- State ------------------------------------------------------------------------------
    QString FelText;          // first message of the last validation
    int Status = 0;
    bool HasValueLine = false;
    bool Requested = false;   // by the partner's RN line or this program's own request file
    bool SelectionValid = true;
    int FirstValueLine = 0;   // index of the first VH/VN line of the entity in the scanned file
    int DefinitionLineIndex = 0; // index of the entity's DH/DN line in the scanned file
    int StoredCount = 0;
    int DuplicateCount = 0;

    int EventType() const { return m_eventType; }
    int Entity() const { return m_entity; }
    int SlotCount() const { return m_slotCount; }
    const TItemSlot &Slot(int index) const { return m_slots[static_cast<size_t>(index)]; }
    TItemSlot &Slot(int index) { return m_slots[static_cast<size_t>(index)]; }
    // The first slot holding the item; -1 when the record has none.
    int SlotOf(int item) const;
    const QString &DefinitionLine() const { return m_definitionLine; }

    // The herd connection whose attached common database holds the code lists that
    // CheckItem reads.
    void SetDatabase(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase Database() const { return m_db; }

    // ---- Lifecycle and lines ----------------------------------------------------------------
    void ResetState(bool full);
    void ClearValues();
    QString GetEntityNumberText() const;
    // Keeps the line; false (columns untouched) when the entity already had its definition
    // line in this file, or when locating found a length that is no number.
    bool SetDefinitionLine(const QString &line, int lineIndex, bool locate, int managementSystem);
    // Entity number and the groups of the written items (the caller puts the line type in
    // front); the line is kept as the record's definition line.
    QString BuildDefinitionLine(int managementSystem, int importDirection);
    // "VH"/"VN", the entity number and the written items' values; nothing after the entity
    // number while the record has no definition line.
    QString BuildValueLine();
    QString FormatItemValue(int slot) const;
    // The SN and RN lines that ask the partner for this kind's events of a period, in import
    // numbering; extra selection groups follow the date group. Marks the record requested.
    QPair<QString, QString> BuildRequestLines(int managementSystem, const QDate &from, const QDate &to,
                                              const QStringList &extraGroups = {});
    // The kind's DN line of an export file (export numbering), ahead of its VN lines.
    QString BuildExportDefinitionLine(int managementSystem);
    // Clears the values and reads the line; false when it is not to be stored (status 1, an
    // all-unknown line with status 6, or a header from a program that is too old).
    bool ParseValueLine(const QString &line);
    // Reads an SN line into the selection bounds; the selection-valid flag. A record already
    // requested in this run keeps its bounds and loses the flag.
    bool ParseSelectionLine(int managementSystem, const QString &line, int importDirection = 0);
    QString GetItemText(int slot, const QString &line) const;
    double GetItemNumber(int slot, const QString &line) const;
    double GetItemDate(int slot, const QString &line) const;
    QString GetFailedDefinitionLine() const;
    bool HasValueLines() const { return StoredCount > 0; }
    bool Differs(const TDDHandelsItems &other) const;
    // The event date (day number) the record is filed under; -1 when it has none.
    double GetEventDateOf(int eventType) const;
    // The item that holds that date; -1 for a record without one.
    int DateItem() const { return m_dateItem; }

    // ---- Import tables ---------------------------------------------------------------------------
    // The data module's data set of the record's import table; nullptr for the records that
    // have no updatable row (header, current animal data, test-milking results, identity
    // updates) or without a data module.
    DataSet *ImportDataSet() const;
    // Writes the record into its table's current row (validated first unless the mode is 0);
    // KDHANDTYP and DAIMPORT stay. False when the record has no updatable row or the write
    // failed; a failed write leaves the row as it was.
    bool UpdateImportRow(int mode);
    // Appends a row (adding) or edits the current one: key columns, KDFELSTAT and FELTEXT by
    // the mode (1, or a record without message and status, takes the mode; otherwise 2 with
    // the message) and every item column. False, with the change cancelled, on any failure.
    bool WriteImportRow(DataSet &table, int mode, bool adding);
    // Appends the row without a data set: the run keeps the insert prepared. False, with
    // nothing written, on any failure.
    bool InsertImportRow(TableDataSet &table, int mode);

    // ---- Storing imported events (EventRecordImport.cpp) ----------------------------------------
    // The table a stored row of the record goes to: its import table, or the table that
    // keeps current animal data, identity updates or test-milking results; nullptr for the
    // header or without a data module.
    DataSet *StoreDataSet() const;
    // Validates (mode above 1), then stores the record as a new row unless it was rejected
    // or describes an event already stored; keeps the stored and duplicate counts. False
    // only when a row could not be written: that row is not counted.
    bool StoreImport(int mode);
    // As StoreImport, for a record whose checks have just run (a value line read a moment
    // ago): nothing they look at has changed since.
    bool StoreValidated(int mode);
    // Clears the values, reads the current row of the record's table and validates; true
    // when a row was read. The header and identity updates only validate.
    bool LoadFromImportTable();
    // The current row of the table into the record; false at the end of the table or when
    // reading fails.
    bool ReadImportRow(DataSet &table);
    // The record type's line of the import summary, when it stored or refused anything.
    void AddImportSummary(QStringList &lines) const;
    // "1 insemination", "3 inseminationer": a count of events of the type with the noun of
    // the summaries (born calves count as calvings); the bare number for a type without one.
    static QString EventCountText(int eventType, int count);

    // ---- Items every record may hold ----------------------------------------------------------
    QString GetAnimalId() const { return ItemText(30); }
    void SetAnimalId(const QString &identity) { SetItemText(30, identity); }
    int GetRunningNumber() const;
    // Values above 9999 do not fit a running number and are ignored.
    void SetRunningNumber(int number);
    int GetSexCode() const;
    void SetSexCode(int sex);
    bool SplitAnimalId(QString &country, int &herd, int &number) const;
    static bool SplitIdParts(const QString &identity, QString &country, int &herd, int &number);
    static bool IsValidAnimalId(QString &identity);
    static bool SplitDashPair(const QString &text, int &first, int &second);
    double GetSelectionFrom(int item) const;
    double GetSelectionTo(int item) const;
    QString GetSelectionFromText(int item) const;
    QString GetSelectionToText(int item) const;
    void SetSelectionFrom(int item, double value);
    void SetSelectionTo(int item, double value);

    // ---- Checks ---------------------------------------------------------------------------------
    // True when the check failed. An item the record lacks fails and only sets the status.
    bool CheckItem(int item, int checkKind, bool skipIfFailed, int failState);
    // True when the check failed (state 5). An item the record lacks passes. limit is a day
    // number, with the time of day as its fraction for "now".
    bool CheckItemDate(int item, int comparison, double limit);
    // True when the check digit item is not 0-9 or differs from the digit of the parts.
    bool CheckControlDigit(int item, int herdPart, int numberPart);
    void SetItemState(int item, int state);
    int GetItemState(int item) const;
    // The current date and time as a day number with the time as its fraction.
    static double NowNumber();
    static double MomentNumber(const QDateTime &moment);
    // The "now" the checks judge dates against: the run's moment inside a run, else now.
    double CheckMomentNumber() const;

    // ---- Plain item access (first slot with the item; nothing when there is none) ---------------
    double ItemValue(int item) const;
    int ItemInt(int item) const;
    QString ItemText(int item) const;
    // Setters write every slot that holds the item, so a repeated item never disagrees.
    void SetItemValue(int item, double value);
    void SetItemText(int item, const QString &text);
    int ItemHerdNumber(int item) const;
    void SetItemHerdNumber(int item, int herd);

protected:
    TDDHandelsItems(int entity, int eventType, int dateItem);
    // One row of a slot table: item, write flag, import column.
    struct TSlotDef {
        int item;
        bool write;
        const char *column;
    };
    template <size_t N> void SetSlots(const std::array<TSlotDef, N> &table)
    {
        static_assert(N <= MaxItemSlots);
        setSlots(table.data(), static_cast<int>(N));
    }
    // The record status takes a state when it is still 0.
    void noteStatus(int state)
    {
        if (Status == 0)
            Status = state;
    }

private:
    void setSlots(const TSlotDef *table, int count);
    // True when a row of the table describes the same event (a row it replaces is deleted).
    bool isDuplicate(DataSet &table);
    bool passes(const TItemSlot &slot, int checkKind) const;
    // The columns a new (adding) or edited row of the record's table is given, with their
    // values. A herd item's value waits for its column's type: a numeric column keeps the
    // number, a text column "SE" and the digits.
    struct TImportRow {
        QStringList columns;
        QVariantList values;
        std::vector<const TItemSlot *> herds; // per column, the herd item it waits for
        void setHerds(const std::function<FieldType(int)> &columnType);
    };
    TImportRow ImportRow(int mode, bool adding) const;
    // The columns ReadImportRow takes from a table and its look-up by row number: the same
    // for every row of the table, so worked out at the first row read from it.
    struct TImportRead {
        const DataSet *table = nullptr;
        QStringList names;
        QString sql;
    };
    const TImportRead &importRead(const TableDataSet &table);
    TImportRead m_importRead;

    std::array<TItemSlot, MaxItemSlots> m_slots;
    int m_slotCount = 0;
    int m_entity;
    int m_eventType;
    int m_dateItem; // the item the class files its events under; -1 none
    QString m_definitionLine;
    QSqlDatabase m_db;
};

} // namespace Ulmora
