#pragma once
// The group register "Grupper": the animal groups of the current herd in number order,
// with new ("&Ny..."), edit ("Än&dra...", the group editor on the current row) and delete
// ("&Ta bort", the group with its criteria and members in one transaction).
#include "DataSetTable.h"
#include "GroupFilter.h"

#include <QDialog>
#include <QSqlDatabase>

class DataSetModel;
class QPushButton;
class QTableView;

// Deletes a group, its saved criteria and its members in one transaction (a savepoint
// inside a transaction the caller holds). A failure rolls all three back and throws.
void DeleteGroup(const QSqlDatabase &herd, int group);

class TGruppRegDlg : public QDialog {
    Q_OBJECT
public:
    // herd: the herd connection; breeds: the breed pick list for the group editor's
    // breed lists (the empty entry first).
    TGruppRegDlg(const QSqlDatabase &herd, const Groups::BreedList &breeds, QWidget *parent = nullptr);
    ~TGruppRegDlg() override;

    TableDataSet &Groups() { return m_table; }
    QTableView *Grid() const { return m_grid; }
    QPushButton *NewButton() const { return btnNy; }
    QPushButton *EditButton() const { return btnAndra; }
    QPushButton *DeleteButton() const { return btnTaBort; }
    QPushButton *CloseButton() const { return btnClose; }

    void NewClick();
    void EditClick();
    void DeleteClick();

    // Called with each dialog the register opens, after it is made and before it is
    // shown modally (tests drive the dialogs through it).
    std::function<void(QDialog *)> OnDialogCreated;
    int HelpContext = 0;

private:
    void UpdateButtons();
    void SelectCurrentRow();

    QSqlDatabase m_herd;
    Groups::BreedList m_breeds;
    TableDataSet m_table;
    DataSetModel *m_model;
    QTableView *m_grid;
    QPushButton *btnNy;
    QPushButton *btnAndra;
    QPushButton *btnTaBort;
    QPushButton *btnClose;
    QPushButton *btnHelp;
    bool m_syncing = false;
};
