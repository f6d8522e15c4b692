#pragma once
// "Sortering": chooses one of the sort orders of a data set's table. A click re-sorts the
// data set at once (using a field's sort-key twin "_SF" where the data set has one); a
// double click is OK. Cancel gives a table of the database its old order back.
#include <QDialog>
#include <QStringList>

class DataSet;
class QListWidget;
class QPushButton;

namespace Dravell {

class TSqlSortDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 16;

    explicit TSqlSortDlg(QWidget *parent = nullptr);

    void SetTable(DataSet *dataSet);
    void SetCaptions(const QStringList &captions);
    void SetFields(const QStringList &fieldLists);

    DataSet *Table = nullptr;
    QStringList FieldLists;
    // The field list of the data set's sort order as the index catalogue writes it.
    QString CurrentFields;
    QString SavedIndexFields;

    QListWidget *ListBox1;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ListBox1Click();
};

} // namespace Dravell
