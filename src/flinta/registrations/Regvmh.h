#pragma once
// The window "Registrera vägning/mätning, hornstatus": the animal picked by ear or barn
// number or walked through a list (present, departed or one group), the values of one
// registration, and below the history of each kind with its removal. The rules live in
// RegvmhData.h and RegvmhHistory.h; this is the window over them.
#include "DataSetTable.h"
#include "MainChildForm.h"
#include "RegvmhData.h"
#include "RegvmhHistory.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;
class TDateEdit;
class TDbGlobals;

namespace Flinta {

class TMainForm;

class TRegVMHDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 103;
    TRegVMHDlg(TMainForm &main, TDbGlobals &db);
    ~TRegVMHDlg() override;
    static TRegVMHDlg *Open(TMainForm &main);

    int Kind() const override;
    // The history of the shown tab: the main window's navigator and "Sök" move in it.
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void closeEvent(QCloseEvent *event) override;

    // Handlers.
    void rgpKdKoenClick();
    void rbnRegTypClick();
    void cboKdTillfChange(int index);
    bool cboKdTillfExit();
    void cboIdOnrChange();
    void cboIdBOnrChange();
    void chbUtgClick();
    void dbcIdGrpNrChange();
    void dbgGrpDjurDblClick();
    void bbnRegisterClick();
    void bbnDeleteClick();
    void dbgHandDblClick();
    void ShowHistory();
    void SetSexQuietly(int sex);
    int SelectedSex() const;
    void LoadGroupAnimals();
    void ClearEditFields();
    // The exchange with the weighing indicator (IndicatorComWeighing.cpp).
    void bbnExportClick();
    void bbnImportClick();
    // KDAKTIV, KDKOEN and IDFAAR of the animal with the highest birth year; without one
    // KDAKTIV is empty and the other two keep their values.
    void LookupAnimalState(const QString &association, qlonglong herdNo, int earNo, QString &kdaktiv, int &kdkoen,
                           int &idfaar);
    // Answers "Radera hornstatus?" for tests; empty asks the user.
    std::function<bool()> ConfirmDeleteHorn;

    QComboBox *cboIdOnr, *cboIdBOnr, *cboKdHornSt, *cboKdTillf, *dbcIdGrpNr, *dbcAddToGroup;
    QLineEdit *edtIdFor, *edtIdBes, *edtIdFAar, *edtViVagn, *edtKdMattBromf, *edtKdMattTest, *edtKdMattKors;
    TDateEdit *daeDaHand;
    QRadioButton *rbnHondjur, *rbnHandjur, *rbnVikt, *rbnBromf, *rbnOvr, *rbnSeId, *rbnIdOnr, *rbnIdBOnr;
    QCheckBox *chbUtg, *chb200Avv, *chbAvv200, *chbRemFrGrp, *chbAktDjur, *chbShowOnlyNew;
    QPushButton *bbnRegister, *bbnDelete, *bbnExport, *bbnImport, *bbnClose, *bbnHelp;
    QTableWidget *dbgGrpDjur, *dbgHand;
    QTabBar *tbcHand;
    QLabel *lblGroup;

private:
    TVmhKind kind() const;
    TVmhEntry entry() const;
    int chosenGroup(const QComboBox *combo) const;
    void fillIdentityLists();
    void fillAnimal(const std::optional<TVmhAnimal> &animal, bool byEarNo);
    void emptyIdentity();
    void fillGroupLists();
    void loadListRow(int row);
    void report(const TRegResult &result);
    void rebuildOccasions();
    bool beefHerd() const;
    void prepareExchange();
    QString exchangeFile(const QString &name) const;

    TMainForm &m_mainForm;
    TDbGlobals &m_db;
    TRegVMH m_vmh;
    QVector<QVariantMap> m_animals;
    // uteVagning and uteHarst: the history of the weights and measures and of the horn
    // status; the grid shows the one of the chosen tab.
    TableDataSet m_weighings, m_horns;
    TableDataSet *m_history = &m_weighings;
    bool m_guard = false;
    bool m_earNoUsedLast = false;
    bool m_looking = false;
};

} // namespace Flinta
