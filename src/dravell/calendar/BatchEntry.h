#pragma once
// "Välj djur för inläggning av uppgift": one value of one calendar column given to many
// animals at once. The calendar describes the column and lends its rules through hooks;
// the dialog offers an editor that fits the column's type and two lists of animals,
// those to choose from and those chosen, and with OK writes the value into every chosen
// animal's row of dv_indakt, all in one transaction.
#include "DataSet.h"
#include "GridNew.h"

#include <QDialog>
#include <QPoint>

#include <exception>
#include <functional>
#include <memory>

class MemDataSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TableDataSet;
class TDbGlobals;

namespace Dravell {

// A list of animals: takes the rows dragged from the other list.
class TBatchAnimalGrid : public TDBGridNew {
public:
    TBatchAnimalGrid(QWidget *parent, std::function<void(QObject *source)> dropped);
    TBatchAnimalGrid *Other = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool fromOther(const QDropEvent *event) const;
    void acceptFromOther(QDragMoveEvent *event);
    std::function<void(QObject *)> m_dropped;
};

// The column whose value is entered, as the calendar describes it.
struct TBatchField {
    QString Name;            // upper case
    QString Title;           // "~" between the two title lines
    FieldType Type = FieldType::Text;
    bool Calculated = false; // not a column of dv_indakt: a hook stores it
    double MinValue = 0;     // both 0: no range
    double MaxValue = 0;
    int DisplayWidth = 10;   // characters
    int Size = 0;            // text columns: the most characters stored
};

// Thrown by a hook that has shown its own message and ends the whole batch.
class TBatchAbort : public std::exception {
public:
    const char *what() const noexcept override { return "batch aborted"; }
};

class TBatchEntryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 480;
    // Rows each of the two animal lists shows without scrolling.
    static constexpr int VisibleListRows = 14;

    TBatchEntryDlg(TDbGlobals &db, QWidget *parent = nullptr);
    ~TBatchEntryDlg() override;

    // --- set by the caller before showing ---
    TBatchField Field;
    // Width of the value edit in pixels; 0 computes it from the column.
    int EditWidth = 0;
    std::function<void(const TBatchField &, DataSet &, QString &)> OnEditButton;
    std::function<void(const TBatchField &, QString &, bool &handled)> OnEditExit;
    std::function<void(const TBatchField &, QString &, bool &valid)> OnValidateValue;
    std::function<void(const TBatchField &, bool &canClose)> OnCloseCheck;
    std::function<void(DataSet &)> OnBeforeEdit;
    std::function<void(const TBatchField &, DataSet &, const QString &)> OnSetValue;
    std::function<void(const TBatchField &, DataSet &, bool &post)> OnCheckRecord;
    std::function<void(const TBatchField &, DataSet &)> OnBeforePost;

    // Bit 0: cows, bit 1: young stock.
    void SetAnimalKinds(int flags);
    // The dialog's top left corner at the point, kept on the screen.
    void SetPosition(const QPoint &screenPoint);

    // --- the lists ---
    MemDataSet &Source() { return *m_source; }
    MemDataSet &Destination() { return *m_destination; }
    TBatchAnimalGrid *SourceGrid() const { return m_sourceGrid; }
    TBatchAnimalGrid *DestinationGrid() const { return m_destinationGrid; }
    // The running numbers shown in a list, in their order.
    static QList<int> RunningNumbers(MemDataSet &list);

    // "<", ">", "<<", ">>".
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExAllBtnClick();
    // A drop onto a list of rows dragged from the other one.
    void DropOn(TBatchAnimalGrid *target, QObject *source);
    void UpdateButtons();
    // The text of the value edit is left: false keeps the focus in it.
    bool EditExit();

    void accept() override;

    QLineEdit *Edit;
    QLabel *EditLabel;
    QCheckBox *CheckBox;
    QPushButton *EditBtn;
    QCheckBox *CheckBoxKor, *CheckBoxUngdjur;
    QPushButton *IncludeBtn, *ExcludeBtn, *IncAllBtn, *ExAllBtn;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupEditor();
    void fillLists();
    void fill(MemDataSet &list);
    void move(TBatchAnimalGrid *fromGrid, MemDataSet &from, MemDataSet &to);
    void reapplyKinds();
    bool passesKinds(DataSet &row) const;
    bool valueGiven() const;
    void setDragging(bool on);
    void setOwnValue(DataSet &row, const QString &text);
    bool writeAll();

    TDbGlobals &m_db;
    std::unique_ptr<TableDataSet> m_animals;
    std::unique_ptr<MemDataSet> m_source, m_destination;
    TBatchAnimalGrid *m_sourceGrid = nullptr;
    TBatchAnimalGrid *m_destinationGrid = nullptr;
    bool m_activated = false;
    bool m_checking = false;
};

} // namespace Dravell
