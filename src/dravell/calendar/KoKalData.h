#pragma once
// The cow calendar's data: the herd's cows of dv_indakt as the table uteIndAkt, their
// calculated fields, the way a typed value is taken (with the date rules), the colours
// of the cells and which cells are read-only, and the grid model over all of it.
//
// A row stays in edit while the user moves between its cells; it is written when the
// current row changes (SetCurrentRow), on PostEdits, or dropped on CancelEdits. The
// event-history writes of the date rules go with the row's post in one transaction.
//
// Today is the day ages count to and a typed body condition is dated; DateRules() may
// give a renewed object after the herd settings were reloaded.
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "DateRules.h"
#include "FStat.h"
#include "ValfriDv.h"
#include "BatchEntry.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDbGlobals;

namespace Dravell {

class TGlobals;
class TIndDataDM;

// One design-time column of the calendar: the field, its title ("~" splits the two
// title lines), its width in characters and whether it is right-aligned.
struct TKoKalColumn {
    QString Field;
    QString Title;
    int Width = 0;
    bool RightAligned = false;
};

// Range of an optional number slot from its width and decimals (decimals < 0: none):
// width 4 without decimals -999..9999, width 5 with 1 decimal -99.9..999.9.
void OptionalNumberRange(int width, int decimals, double &minimum, double &maximum);

class TKoKalData : public QObject {
    Q_OBJECT
public:
    // The connection is the herd connection of db at Open. indData may be null (no
    // expected calving is then calculated).
    TKoKalData(TGlobals &globals, TDbGlobals &db, TIndDataDM *indData, QObject *parent = nullptr);
    ~TKoKalData() override;

    // --- opening, in the window's order: ResetShowFlags, settings loaded, expected
    //     calving reopened, table opened filtered and in BEKKINDEX order ---
    void Open();
    void Close();
    // Refreshes keeping the current row (expected calving refreshed first).
    void Refresh();
    // True while nothing has been written to the herd database since Open read the rows:
    // neither through this program's connection nor by another program.
    bool UnchangedSinceOpen() const;
    // Clears KDSHOVERI in every row where it no longer applies (not KDAMKO with ANLAKT 0).
    void ResetShowFlags();

    TableDataSet &Table() { return *m_table; }
    TBesFst &BesFst() { return *m_besFst; }
    TValfriDv &ValfriDv() { return *m_valfriDv; }
    // The date rules of the row in edit. They are renewed, keeping Today and
    // OnDatesChanged, when a row enters edit after the herd settings changed.
    TDateRules &DateRules() { return *m_rules; }

    // --- the columns ---
    // The 33 design-time columns in their default order (IDBONR first).
    static const QList<TKoKalColumn> &DesignColumns();
    // The young-stock calendar's 24 columns in their default order.
    static const QList<TKoKalColumn> &YoungStockColumns();
    // The columns of this calendar.
    const QList<TKoKalColumn> &Columns() const { return YoungStock ? YoungStockColumns() : DesignColumns(); }
    // The 40 fields of the optional slots: VFDATEn, VFBOOLn, VFFLOATn, VALFRIDVn per slot n.
    static QStringList OptionalFields();
    // Slot number (1..10) and kind (1 date, 2 yes, 3 number, 4 text) of an optional field
    // (VFDATEn 1, VFBOOLn 2, VFFLOATn 3, VALFRIDVn 4); slot 0 for any other field.
    static int OptionalSlot(const QString &field, int *kind = nullptr);
    // The column title with "~" (optional slots: heading 1 "~" heading 2, a blank
    // appended when that ends with "~").
    QString Title(const QString &field) const;
    // The title as messages name it: "~" made a blank, trailing blanks removed.
    QString MessageTitle(const QString &field) const;

    // --- rows (0-based positions in the calendar's order) ---
    int RowCount() const;
    int CurrentRow() const;
    // Posts the row in edit (the date rules' history with it), then moves. False, staying
    // on the row in edit, when the post fails (the message has been shown).
    bool SetCurrentRow(int row);
    // Posts or cancels (an unchanged row) the pending edit; false when that fails.
    bool PostEdits();
    // Drops the row's edit and its pending history.
    void CancelEdits();
    bool Editing() const;
    // Deletes the current animal with its test-day results, after the question. An animal
    // the milk-recording service delivered (KDMAN 0) that has test-day results is refused
    // with a message. False when nothing was deleted (refused, not confirmed, or failed
    // with the error shown).
    bool DeleteCurrentAnimal();
    // Makes the row current, puts it in edit, sets the fields and posts it. False, the row
    // staying in edit, when the post fails (the message has been shown).
    bool SetValuesAndPost(int row, const QList<QPair<QString, QVariant>> &values);
    // A new animal of the calendar, entered by hand: the identity, running number and
    // breeds (0: none) with the herd's defaults for a new animal; youngStock marks it so.
    // The new row becomes current. False when it could not be written (message shown).
    struct TNewAnimal {
        QString FodId;
        int LopNr = -1;
        int Ras1 = 0;
        int Ras2 = 0;
    };
    bool AddAnimal(const TNewAnimal &animal, bool youngStock);
    TDbGlobals &Db() const { return m_db; }
    // The column as batch entry sees it: type, title, range and width.
    struct TBatchField BatchField(const QString &field) const;

    // --- display and input of a row's field ---
    // The text of a cell as the calendar shows it (dates "yy-mm-dd", yes fields "Ja" or
    // empty, ANLAKT "kv" for a heifer, optional slots from VALFRIDVn, ...).
    QString DisplayText(int row, const QString &field) const;
    // The value for an editor: the display text, except plain numbers unformatted.
    QString EditText(int row, const QString &field) const;
    // Takes typed text for the field of the row: makes the row current (posting another
    // row in edit), puts it in edit, checks the text (message shown on refusal) and runs
    // the date rules for dates. True when the value was taken; false keeps the old value
    // and the row stays in edit.
    bool SetFieldText(int row, const QString &field, const QString &text);
    // Whether the cell may be edited: calculated and read-only columns never; the
    // reproduction columns only for a female with KDANV 1; ANLAKT only while DAKALV is
    // set, ANINSBET only while DAINSBET is set.
    bool IsReadOnly(int row, const QString &field) const;
    // The text colour of a cell; an invalid colour keeps the grid's own. highlighted: the
    // cell is drawn selected.
    QColor CellColor(int row, const QString &field, bool highlighted) const;
    // The hint over a data cell: the pregnancy-giving insemination for DAINSBET, the kind
    // of identity for FIDSTR and MFIDSTR, else empty.
    QString CellHint(int row, const QString &field) const;
    // A field's value of a row (the edit buffer for the row in edit).
    QVariant Value(int row, const QString &field) const;

    // The young-stock calendar: the herd's young animals still in the herd, with their sex
    // and use, fewer reproduction dates and rules, and the heart-girth switch KDBERLVUD.
    // Set before Open.
    bool YoungStock = false;
    // The background of a cell; an invalid colour keeps the grid's own (the young
    // stock's running number is yellow while its calf is shown).
    QColor CellBackground(int row, const QString &field) const;

    // The day the calendar counts ages to and dates a typed body condition with; Open
    // hands it to the date rules as well.
    QDate Today = QDate::currentDate();

    // Set by the window: whether the individual animal data window is shown (a changed
    // BENAMN is then posted at once and namePosted is emitted).
    std::function<bool()> DataSheetShown;

    // Colours of the cells.
    static inline const QColor Gray = QColor(128, 128, 128);
    static inline const QColor Blue = QColor(0, 0, 255);
    static inline const QColor Red = QColor(255, 0, 0);
    static inline const QColor Yellow = QColor(255, 255, 0);
    // clWindow: the colour a highlighted cell takes instead of the rule's colour.
    static inline const QColor WindowColor = QColor(255, 255, 255);

signals:
    // A change that the colours and calculated columns depend on: the grid repaints.
    void repaintNeeded();
    // BENAMN was posted while the data sheet is shown: it refreshes its data.
    void namePosted();

private:
    void addCalculatedFields();
    void calcFields(DataSet &row);
    // The positions of the fields calcFields uses, found at the first row after an open.
    const std::vector<int> &calcPositions(const DataSet &row);
    std::vector<int> m_calcPositions;
    // The herd connection's write count and the database's version when Open read the rows.
    qint64 m_changesAtOpen = -1;
    qint64 m_versionAtOpen = -1;
    void herdWriteState(qint64 &changes, qint64 &version) const;
    bool post();
    bool takeText(const QString &field, const QString &text);
    bool takeDate(const QString &field, const QString &text);
    bool takeYes(const QString &field, const QString &text);
    bool takeOptionalNumber(int slot, const QString &text);
    bool takePlainNumber(const QString &field, const QString &text);
    bool takeUse(const QString &text);
    void afterChange(const QString &field);
    QVariant rowValue(int row, const QString &field) const;
    void renewRules();
    TDateRuleSettings ruleSettings() const;

    TGlobals &m_globals;
    TDbGlobals &m_db;
    TIndDataDM *m_indData;
    std::unique_ptr<TableDataSet> m_table;
    std::unique_ptr<TBesFst> m_besFst;
    std::unique_ptr<TValfriDv> m_valfriDv;
    std::unique_ptr<TDateRules> m_rules;
    TDateRules::THerdSettings m_rulesHerd;
};

// The grid face: one column per design-time field and per optional field (in the order
// DesignColumns() then OptionalFields()); DataSetModel's fieldIndexOfColumn names each
// column's field, so the grid-column settings save and apply it. Titles are two lines
// (DisplayRole of the header, "~" made a line break); cells show DisplayText, edit
// through SetFieldText, take their text colour from CellColor (Qt::ForegroundRole) and
// their hint from CellHint (Qt::ToolTipRole).
class TKoKalModel : public DataSetModel {
    Q_OBJECT
public:
    explicit TKoKalModel(TKoKalData &data, QObject *parent = nullptr);

    TKoKalData &Data() const { return m_data; }
    // Column of a field, -1 when not shown by the model.
    int ColumnOf(const QString &field) const;
    QString FieldOf(int column) const;
    // Header titles again (after the optional slots were reloaded).
    void TitlesChanged();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A typed value was not taken (its message has been shown): the cell keeps its value.
    void valueRefused(const QModelIndex &index);

private:
    TKoKalData &m_data;
    QStringList m_fields;
};

} // namespace Dravell
