#pragma once
// "Grupper" of the print central: the herd's groups with a check box each, marking the
// groups whose animals a report prints. A change of a row is written to
// yr_grp.UTSKRIFT when the user leaves the row or presses OK; "Avbryt" drops the change
// of the row being edited.
#include "DataSetTable.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableView;

namespace Flinta {

// The grid face of yr_grp: "Utskrift" (a check box), "Nr" and "Namn", read-only but for
// the check box, whose change stays in the table's edit buffer until the row is left.
class TPrnGrpModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPrnGrpModel(TableDataSet &groups, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The view's current row moved: the change of the row left is written.
    void CurrentRowChanged(int row);

private:
    TableDataSet &m_groups;
};

class TPrnGrpDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 340;
    TPrnGrpDlg(const QSqlDatabase &herd, QWidget *parent = nullptr);
    ~TPrnGrpDlg() override;

    QTableView *grid = nullptr;
    QPushButton *bbnOk = nullptr, *bbnCancel = nullptr, *bbnHelp = nullptr;
    TableDataSet uteGrp;

public slots:
    void accept() override;
    void reject() override;

private:
    std::unique_ptr<TPrnGrpModel> m_model;
};

} // namespace Flinta
