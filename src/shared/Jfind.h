#pragma once
// The animal search "Sökning": moves the current record of a table shown in a window to
// the animal whose number the user types. The caller names the search keys (caption,
// index, field and input length of each) and hands over the table; while the dialog is
// open the table shows only rows with an identity, and when it closes the table gets its
// filter and order back and stands on the animal found (or where it stood, when nothing
// was found or the user cancelled).
//
// Calling order: create, fill the four lists, set UseLocate, SetDataSet, set
// FindAsYouType and StartKey, exec(), delete.
#include "DataSetRoutines.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDbGlobals;
class TableDataSet;

class TFindDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 14;

    // The database object sorts the table by the keys' indexes (not used with UseLocate).
    explicit TFindDlg(const TDbGlobals &dbGlobals, QWidget *parent = nullptr);
    // Gives the table back its filter and order when the dialog was never closed.
    ~TFindDlg() override;

    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    QGroupBox *GroupBox1;
    QLineEdit *edtFind;
    QListWidget *lbxSort;

    // The search keys, parallel lists: entry i of each belongs to key i.
    QStringList Captions;   // shown in lbxSort
    QStringList IndexNames; // index of the catalogue that sorts the table (not with UseLocate)
    QStringList FieldNames; // field searched
    QStringList MaxLengths; // input length as decimal text; a key without one keeps the edit's
    // True: search by a locate on the field; false: by the key of the table's index.
    bool UseLocate = false;
    int StartKey = 0;
    // True: every change of the text moves to the nearest row at once, and OK takes the
    // row the table stands on without a further search.
    bool FindAsYouType = false;

    // Remembers the table with its position, filter and (unless UseLocate) order, then
    // narrows it to rows with an identity (IDFOR not empty, IDBES above 0) and returns to
    // the row it stood on. Call after setting UseLocate and before showing.
    void SetDataSet(TableDataSet &dataSet);

    // Searches for the edit's text (blanks around it removed) by the selected key: the
    // row with that value, or with nearest the nearest row (find as you type). False for
    // an empty text and for any failure, a text the field cannot take included.
    bool Search(bool nearest);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void KeyChosen(int row);
    void FindTextChanged();
    void ApplyMaxLength(int key);
    void SortBySelectedKey();
    QString SelectedField() const;
    // The table while the dialog holds it (between SetDataSet and closing), else null.
    TableDataSet *SearchedDataSet() const;

    const TDbGlobals &m_dbGlobals;
    QPointer<TableDataSet> m_dataSet;
    TUniBookmark m_bookmark;
    QString m_savedFilter;
    bool m_savedFiltered = false;
    QString m_savedIndexFieldNames;
    bool m_activated = false;
    bool m_controlsDisabled = false;
    bool m_restored = true;
};
