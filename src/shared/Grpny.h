#pragma once
// The new-group dialog "Skapa ny grupp": a number (a free one is offered) and a name,
// both checked against the groups that exist, and the choice to go on and fill the new
// group with animals. On OK the group has been inserted through the register's table,
// which then stands on the new row.
#include "DataSetQuery.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TableDataSet;

class TGrpNyDlg : public QDialog {
    Q_OBJECT
public:
    // groupTable: the register's yr_grp table, open on the herd connection.
    explicit TGrpNyDlg(TableDataSet &groupTable, QWidget *parent = nullptr);

    // Writes the suggested group number into the number field.
    void SuggestNumber();
    // "Lägg till djur i gruppen" is on.
    bool AddAnimals() const;

    QLineEdit *NumberEdit() const { return edtNr; }
    QLineEdit *NameEdit() const { return edtNamn; }
    QCheckBox *AddAnimalsBox() const { return chkAddAnimals; }
    QPushButton *OkButton() const { return btnOk; }
    QPushButton *CancelButton() const { return btnCancel; }

    int HelpContext = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OkClick();

    TableDataSet &m_groups;
    QueryDataSet m_view; // the groups' numbers and names, read when the dialog opens
    QLineEdit *edtNr;
    QLineEdit *edtNamn;
    QCheckBox *chkAddAnimals;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
};
