#pragma once
// "Sökning": finds a record of a data set by the value of one search field. Incremental
// search moves while the user types; otherwise OK looks for the whole value and, when it
// is not there, beeps and stays open on the old position. Closing gives the data set its
// sort order back and leaves the record the search reached.
#include "DataSetRoutines.h"

#include <QDialog>
#include <QStringList>

class DataSet;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Dravell {

class TSqlFindDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 14;
    enum Option { Incremental = 0x1, CaseInsensitive = 0x2 };

    explicit TSqlFindDlg(QWidget *parent = nullptr);

    // Keeps the data set with its position and sort order to return to.
    void SetDataSet(DataSet *dataSet);
    // Offers the captions, each searching its field list.
    void SetSearchFields(const QStringList &captions, const QStringList &fieldLists);

    bool UseLocate = false;
    int Options = CaseInsensitive;
    int InitialItem = 0;
    DataSet *Data = nullptr;
    QStringList FieldLists;
    QString SavedIndexFields;
    TUniBookmark SavedPosition;

    QListWidget *ListBox1;
    QLineEdit *Edit1;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ListBox1Click();
    void Edit1Change();
    // OK: true when the dialog may close.
    bool findWholeValue();
    QString currentFields() const;
    void savePosition();
    void restorePosition();
};

} // namespace Dravell
