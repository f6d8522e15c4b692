#pragma once
// The test-milking window "Registrera provmjölkning/diversekoder": the list of milking
// cows of the one test with their bottle numbers, yields and diverse codes, the header of
// the test (times, analysis samples, tank samples, home consumption), and the commands
// that start a new test, add and remove cows, number the bottles and register the test.
// Everything it changes goes through TPrmData (PrmData.h); the window wires widgets to it.
#include "DataSetModel.h"
#include "MainChildForm.h"
#include "PrmData.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TDateEdit;

namespace Flinta {

class TMainForm;

// "Ny provning": the bottle-number method of the new test.
class TNyProvnDlg : public QDialog {
    Q_OBJECT
public:
    TNyProvnDlg(int method, QWidget *parent = nullptr);
    int Method() const;
    QRadioButton *Methods[3];
};

// The grid face of the cow rows: the code columns show their texts, "Koppnr?" its
// "Sann"/"Falsk", and what a row may edit follows the rules of the test.
class TMjolkModel : public DataSetModel {
    Q_OBJECT
public:
    TMjolkModel(TPrmData &data, QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QString FieldOf(int column) const;
    int ColumnOf(const QString &field) const;

    // Reports a value the window must tell about ("För hög total mjölkmängd!", a code
    // the list does not offer).
    std::function<void(const QString &message)> OnError;
    // After any change of a row.
    std::function<void()> OnChanged;
    // The header the code lists depend on (kind of test, three milkings).
    std::function<TPrmHeader()> Header;

private:
    TPrmData &m_prm;
};

// The drop-down lists of the two code columns, rebuilt for the row on entering them.
class TDivCodeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TDivCodeDelegate(TMjolkModel &model, TPrmData &data, QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TMjolkModel &m_model;
    TPrmData &m_prm;
};

class TRegPrmDivDlg : public TMainChildForm {
    Q_OBJECT
public:
    TRegPrmDivDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);
    ~TRegPrmDivDlg() override;
    static TRegPrmDivDlg *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return &m_prm->uteMjolk; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    TPrmData &Data() { return *m_prm; }
    TMjolkModel &Model() { return *m_model; }

    // The method dialog; a test puts its own answer here (-1: cancelled).
    std::function<int(int current)> ChooseMethod;

    // The handlers.
    void bbnNyProvnClick();
    void bbnNewClick();
    void ComboBox1Enter();
    void bbnRegisterClick();
    void bbnCancelClick();
    void bbnDeleteClick();
    void bbnMoveLastClick();
    void bbnCleanupClick();
    void bbnRegisterAllClick();
    void btnCalcHfbrClick();
    void rbnStatusReportClick();
    void rgpSortClick();
    void rgpSlagClick();
    void chkKdProv3ggrClick();
    // The exchange with the handheld recorder (ExportDHTestMilking.cpp).
    void bbnExportClick();
    void bbnImportClick();
    bool TimeExit(QLineEdit *edit);
    bool KgExit(QLineEdit *edit);

    TPrmHeader HeaderFromControls() const;
    void ShowHeader(const TPrmHeader &header);
    void ShowCounts();
    void ApplyRules();

    // Controls.
    TDateEdit *edtDatum;
    QLineEdit *edtInrapp, *edtTiMjKv, *edtTiMjMo, *edtHfbrKg1, *edtHfbrKg2, *edtTank1, *edtTank2;
    QLabel *lblRegDatum, *lblSkapat, *lblMetod, *lblAntal, *lblKoppnr, *lblAvkastning, *lblFooter;
    QRadioButton *rbnOrdinarie, *rbnUtanAnalys, *rbnStatusPrepare, *rbnStatusReport, *rbnSortLopnr, *rbnSortKoppnr;
    QCheckBox *chkBesupp, *chkAnKv, *chkAnMo, *chkKdProv3ggr, *chkMjkFrDh, *UtgChk;
    QComboBox *cboHfbrMan1, *cboHfbrMan2, *cboTank1, *cboTank2, *ComboBox1;
    QPushButton *bbnNyProvn, *bbnNew, *bbnDelete, *bbnMoveLast, *bbnCleanup, *bbnExport, *bbnImport,
        *bbnRegisterAll, *btnCalcHfbr, *bbnClose, *bbnHelp, *bbnRegister, *bbnCancel;
    QWidget *pnlHeader, *pnlAdd;
    QTableView *dbgMjolk;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void saveHeader();
    void showError(const QString &message, QWidget *focus);
    void moveToCow(const QVariant &idbonr);
    void tankKindChanged();
    void setGridColumns();

    TMainForm &m_mainForm;
    TGlobals &m_globals;
    std::unique_ptr<TPrmData> m_prm;
    std::unique_ptr<TMjolkModel> m_model;
    bool m_showingHeader = false;
};

} // namespace Flinta
