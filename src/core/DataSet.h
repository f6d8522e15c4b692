#pragma once
// The data set: an ordered set of rows with a current row, the way the programs read and
// write their tables. Rows are fetched once per open or refresh into a cache; the index
// order, the client-side filter, locate and the grid face all work on that cache.
// TableDataSet, QueryDataSet and MemDataSet differ only in where the rows come from and
// where posted changes go.
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The type of a field, taken from the declared column type (or given for calculated
// and in-memory fields). Values in the cache are held as: SmallInt/Integer qlonglong,
// Boolean bool, Float double, Date QDate, DateTime QDateTime, Text QString, Blob
// QByteArray; a Null is an invalid QVariant.
enum class FieldType { Unknown, SmallInt, Integer, Boolean, Float, Date, DateTime, Text, Blob };

// The field type of an SQLite declared column type (SMALLINT, INTEGER, BIT, FLOAT,
// DATE, DATETIME, VARCHAR(20), ...). An empty or unknown text gives Unknown.
FieldType FieldTypeFromDeclared(const QString &declaredType);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    bool calculated = false;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption {
    CaseInsensitive = 0x1, // text compared without regard to case
    PartialKey = 0x2,      // a text value matches every text that begins with it
    Nearest = 0x4,         // no exact match: stay on the first row at or after the values
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// One cached row: the field values in field order (calculated fields last) and, for
// tables with one, the SQLite rowid that identifies the row when the table has no
// primary key.
struct DataSetRow {
    QVariantList values;
    qint64 rowid = 0;
};

class DataSet;
class DataSetCondition;
class DataSetFilter;

// A field of a data set by position. Reads and writes the data set's active record: the
// edit buffer while editing or inserting, otherwise the current row.
class DataSetField {
public:
    DataSetField() = default;
    DataSetField(DataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    bool isValid() const { return m_dataSet && m_index >= 0; }
    int index() const { return m_index; }
    DataSet *dataSet() const { return m_dataSet; }
    const QString &name() const;
    FieldType type() const;
    bool isCalculated() const;

    QVariant value() const;
    void setValue(const QVariant &value) const;
    void clear() const { setValue(QVariant()); }
    bool isNull() const;

    // Conversions of the value; Null gives 0, false, an empty text or an invalid date.
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;

private:
    DataSet *m_dataSet = nullptr;
    int m_index = -1;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(DataSet &)>;
    // Decides whether the data set's active record passes (true) or is hidden.
    using FilterRecordEvent = std::function<bool(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- opening and closing ---
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return m_state; }
    // Fetches the rows again, keeping the filter and the order; the current row stays at
    // the same record number where possible. Calls BeforeRefresh and AfterRefresh.
    void refresh();

    // --- fields ---
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int index) const { return m_fields.at(size_t(index)); }
    QStringList fieldNames() const;
    // Field position by name (case-insensitive), -1 when the data set has no such field.
    int fieldIndex(const QString &name) const;
    virtual bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // Throws DbError "Field '<name>' not found." for an unknown name.
    DataSetField fieldByName(const QString &name);
    DataSetField findField(const QString &name);
    DataSetField field(int index) { return DataSetField(this, index); }
    // Value of a field of the active record (Null on an empty data set).
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    // Sets a field of the active record: a data field only while editing or inserting,
    // a calculated field also from OnCalcFields. The value is converted to the field type.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    // Sets several fields of the row in edit at once: the calculated fields are worked out
    // and the row is announced once, not after every field. An unknown name sets nothing.
    void setValues(const QStringList &names, const QVariantList &values);
    // A value of a visible row by its position (0-based) in the current order.
    QVariant valueAt(int row, int fieldIndex) const;
    // Adds a calculated field, filled by OnCalcFields; only while the data set is closed.
    void addCalculatedField(const QString &name, FieldType type);

    // --- navigation (Delphi rules: eof/bof after moving past an end) ---
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.empty(); }
    // Number of visible rows (after range, server filter and client filter).
    int recordCount() const { return int(m_view.size()); }
    // 1-based position of the current row, 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);

    // --- index order: "A;B DESC;C CIS" (descending, case-insensitive), stable sort,
    //     text in Swedish order. Changing it keeps the current row. ---
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &fields);

    // --- client-side filter: an expression such as "KDAKTIV = 'A' AND IDBONR >= 5",
    //     together with OnFilterRecord, applied while filtered() is on ---
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    // The client-side filter as a condition built in code (DataSetFilter.h); it replaces
    // a filter text, and a filter text replaces it. filterText() then reads its text.
    void setFilterCondition(const DataSetCondition &condition);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);

    // --- locate: fields "A;B" (a suffix " DESC"/" CIS" is ignored), one value per
    //     field, converted to the field's type. A match becomes current (scroll
    //     handlers run); with Nearest the first row at or after the values becomes
    //     current when no row matches. Returns whether a row matched exactly.
    //     Uses a binary search when the fields lead the index order. ---
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &fields, const QVariant &value, LocateOptions options = {})
    {
        return locate(fields, QVariantList{value}, options);
    }

    // --- editing ---
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const;
    void edit();
    void insert();
    void append();
    // Writes the edit buffer (TableDataSet: to the database first) and returns to browse.
    void post();
    // While on, a posted new row is written and kept but not placed in the index order:
    // for a data set that only appends many rows and is not browsed meanwhile (a file
    // read into its table). Browsing and locating see the rows as they stood when it was
    // switched on; switching it off puts the new rows in their places.
    void setAppendOnly(bool on);
    void cancel();
    // Deletes the current row; the next row becomes current.
    void remove();
    // Posts a modified buffer, cancels an unmodified one (done before every move).
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    // --- screen controls: while disabled, no signal reaches grids; one layout change
    //     follows the last enableControls() when anything changed meanwhile ---
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- handlers, saved and restored freely by the caller ---
    NotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    NotifyEvent BeforeScroll, AfterScroll;
    NotifyEvent BeforeRefresh, AfterRefresh;
    NotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    NotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    NotifyEvent BeforeDelete, AfterDelete, OnNewRecord;
    NotifyEvent OnCalcFields;
    // Recalculate calculated fields whenever a field of the edit buffer changes.
    bool AutoCalcFields = true;
    // Used together with the filter text while filtered() is on; a change takes effect
    // at the next setFiltered(true), setFilterText(), refresh() or open().
    FilterRecordEvent OnFilterRecord;

    // Converts a value to the cache form of a field type: Null and an empty text give
    // Null, a text is read as the type (ISO dates, "True"/"False" or a number for
    // Boolean, '.' or ',' as decimal separator). Throws ConvertError when it does not
    // convert.
    static QVariant convertValue(FieldType type, const QVariant &value);
    // Compares two cache values of a field type; Null sorts first; text in Swedish order.
    static int compareValues(FieldType type, const QVariant &a, const QVariant &b, bool caseInsensitive);

signals:
    // Rows, order or fields changed as a whole (open, close, refresh, filter, order,
    // insert, delete): a grid resets.
    void layoutChanged();
    // The values of one visible row (0-based position) changed.
    void rowChanged(int row);
    // The current row moved (0-based position, -1 when none).
    void currentChanged(int row);
    // The state (browse, edit, insert, inactive) changed.
    void stateChanged();

protected:
    // Fills the field definitions and the rows. Called at open (fields empty) and at
    // refresh (fields as before, rows to be replaced). Calculated fields are added by the
    // data set after this call.
    virtual void loadRows(std::vector<FieldDef> &fields, std::vector<DataSetRow> &rows) = 0;
    // Write a new row, an edited row or a deletion where the data set keeps its rows.
    // They may complete the row (rowid, defaults) from the store.
    virtual void writeInsert(DataSetRow &row) = 0;
    virtual void writeUpdate(const DataSetRow &oldRow, DataSetRow &row,
                             const std::vector<bool> &changed) = 0;
    virtual void writeDelete(const DataSetRow &row) = 0;
    // Whether rows can be written at all (a query is read-only).
    virtual bool supportsWrites() const { return true; }
    // Fields of the data set that come from the store (without calculated ones).
    int dataFieldCount() const { return m_dataFieldCount; }
    // Calculated fields the rows get after loadRows: a row read can be given room for
    // them at once instead of growing afterwards.
    int calculatedFieldCount() const { return int(m_calcFields.size()); }
    // Raised when the data set must be open.
    void checkActive() const;
    void checkInactive() const;
    // Name for messages: the object name or the class name.
    QString displayName() const;
    // Drops every row (an in-memory table's Clear).
    void removeAllRows();

private:
    friend class DataSetField;
    struct SortKey {
        int field;
        bool descending;
        bool caseInsensitive;
    };

    void fire(const NotifyEvent &handler) { if (handler) handler(*this); }
    void loadAll();
    void buildFieldIndex();
    void calculateRow(DataSetRow &row);
    void calculateAll();
    bool passes(const DataSetRow &row);
    void rebuildView(int keepRow);
    void parseIndexFields();
    void compileFilter();
    void replaceFilter(const QString &text, std::shared_ptr<const DataSetCondition> condition);
    void applyFilterChange();
    int compareRows(int a, int b) const;
    void sortView();
    int insertIntoView(int rowIndex);
    void setCurrent(int pos, bool scrollEvents);
    int currentRowIndex() const;
    const DataSetRow *activeRecord() const;
    DataSetRow *activeRecordForWrite(int field);
    // Converts and stores a field's value in the record being written; true when it is a
    // data field of the row in edit, which bufferEdited then marks, calculates and announces.
    bool storeValue(int index, const QVariant &value);
    void bufferEdited();
    void notifyLayout();
    void notifyRow(int pos);
    void notifyCurrent();
    void setState(DataSetState state);
    void checkCanModify() const;
    bool locateIn(const std::vector<int> &fields, const QVariantList &values,
                  LocateOptions options, int *nearest) const;
    static void appendLookupKey(QString &key, const QVariant &value);

    // Key values -> first visible position, for repeated exact locates outside the order.
    struct LookupCache {
        quint64 version = 0;
        std::vector<int> fields;
        int uses = 0;
        QHash<QString, int> first;
    };
    mutable LookupCache m_lookup;
    quint64 m_viewVersion = 1; // changes whenever the visible rows or their values change

    std::vector<FieldDef> m_fields;
    int m_dataFieldCount = 0;
    QHash<QString, int> m_fieldIndex;      // lower-case name -> position
    QHash<QString, int> m_fieldIndexExact; // name as declared -> position
    std::vector<DataSetRow> m_rows;
    std::vector<int> m_view; // visible rows (indexes into m_rows) in index order
    bool m_appendOnly = false; // new rows are not placed in m_view (setAppendOnly)
    int m_cur = -1;          // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    DataSetState m_state = DataSetState::Inactive;

    QString m_indexFieldNames;
    std::vector<SortKey> m_sortKeys;
    QString m_filterText;
    std::shared_ptr<const DataSetCondition> m_filterCondition; // set: the filter, not the text
    std::shared_ptr<const DataSetFilter> m_filter;
    bool m_filtered = false;

    DataSetRow m_buffer; // edit or insert buffer
    std::vector<bool> m_changed;
    bool m_modified = false;
    int m_editRow = -1; // row index being edited
    const DataSetRow *m_context = nullptr; // row under OnCalcFields / OnFilterRecord
    DataSetRow *m_calcTarget = nullptr;
    bool m_readOnly = false;

    int m_disableCount = 0;
    bool m_pendingLayout = false;
    std::vector<FieldDef> m_calcFields;
};
