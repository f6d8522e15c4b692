#pragma once
// The window "Registrera avelstjurar": the herd's breeding bulls and semen stock in
// yr_tjur. The fields above take one bull (new, or one fetched from the list with
// "Hä&mta rad"); the list below shows every bull in one of eight orders. Its logic is
// RegAvTjGrData.h; the window wires the fields to it and reports in the status line.
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "MainChildForm.h"
#include "RegAvTjGrData.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TScaler;

namespace Flinta {

class TDataModule1;
class TGlobals;
class TMainForm;

// The list's grid: breeds as text with code, straw colours as text, sex-sorting as a
// check box.
class TBullListModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

class TRegAvTjGrDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 114;
    TRegAvTjGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);
    ~TRegAvTjGrDlg() override;

    // The open window to the front, else a new one.
    static TRegAvTjGrDlg *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return const_cast<TableDataSet *>(&m_list); }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    TableDataSet &List() { return m_list; }
    // The fields as an entry.
    TBullEntry Entry() const;

    void FormActivate();
    void rgpSortClick();
    void bbnGetRowClick();
    void bbnClearClick();
    void bbnRegisterClick();
    void bbnDeleteClick();

    QLineEdit *EditId, *edtBes, *edtOnr, *edtStam, *edtTjc, *edtKodNr, *edtNamn, *edtDoser, *edtKanister, *edtOvrigt;
    QComboBox *cboFor, *cboRas1, *cboRas2, *cboFarg;
    QCheckBox *chkKonsSort;
    QGroupBox *rgpSort;
    QButtonGroup *m_sortGroup;
    QPushButton *bbnGetRow, *bbnClear, *bbnRegister, *bbnDelete, *bbnSem, *bbnBet, *bbnAvTj, *bbnClose, *bbnHelp;
    QTableView *dbgAvTj;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillColourCombo();
    void fillBreedCombo(QComboBox *combo);
    QWidget *controlOf(TBullField field) const;
    void showFailure(const TBullResult &result);

    TMainForm &m_mainForm;
    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TGlobals &m_globals;
    TBullRegister m_register;
    TableDataSet m_list;
    std::unique_ptr<TBullListModel> m_model;
    TScaler *Scaler1 = nullptr;
    bool m_firstActivation = true;
};

} // namespace Flinta
