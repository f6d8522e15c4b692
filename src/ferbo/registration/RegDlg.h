#pragma once
// The registration window of the barn journal ("Registrera journal"): one journal event
// of one animal (or of the chosen members of a group) per press, in one of eight
// categories. It stays open between registrations and keeps, per category, what the
// keep settings of ferbo.ini [Ovriga] ask it to keep.
//
// An MDI child of Ferbo's main window, opened maximized. The press itself is
// TRegistration (RegPress.h); the checks and writers of the categories come from the
// dispatch table (RegDispatch.h). Controls carry the names the checks and writers use.
#include "DataSetTable.h"
#include "FerboMainForm.h"
#include "GroupMembers.h"
#include "JournalTables.h"
#include "MainChildForm.h"
#include "RegBirth.h"
#include "RegPress.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TDateEdit;
class TScaler;

namespace Ferbo {

class TRegistreringDlg : public TMainChildForm, public IRegistreringDlg, public TRegistrationView {
    Q_OBJECT
public:
    static constexpr int HelpContext = 20;
    explicit TRegistreringDlg(TMainForm &mainForm);
    ~TRegistreringDlg() override;

    // ---- TMainChildForm ---------------------------------------------------------------
    int Kind() const override { return ckRegistrering; }
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // ---- IRegistreringDlg -------------------------------------------------------------
    void SetTabKey(int keyCode) override;
    void FormActivate() override;
    void RefreshAfterRemoval() override { RefreshTables(); }

    // ---- The window's own operations --------------------------------------------------
    void rgpKatJClick(QObject *sender);
    void rbnIndividGruppClick();
    void ClearValues(bool keep) override;
    void ShowNextSideNo();
    void IsMovementToOwnDbHerd(bool on);
    void FocusFirstEmpty(QWidget *control);
    void ResetLabelColours();
    void transpmemoCBClick();
    // The transport note of the previous registration, in a window of its own.
    void SpeedButton1Click();
    void idbesmlChange();
    // Switches the current herd's registration in the receiving herd on or off.
    void pnlMottRegBtnClick();
    void bbnRegisterClick();
    void dolevppn();
    void doutgfill();
    // JournalNo := the next handling number.
    int HamtaJournalID() { return Registration->HamtaJournalID(); }
    // The registration record's key: IDFOR-IDBES-IDONR-IDFAAR-KDKOEN.
    QString AnimalKeyText() const;
    // A group chosen in the category's group combo: its members into the grid, the box
    // captioned with the group's name and size.
    void dbcGruppChange(QComboBox *sender);
    // The group combo of the current category (nullptr for a category without groups).
    QComboBox *CategoryGroupCombo() const;
    // The layout handlers of single animal and group of the identity boxes.
    void cboUtgIndGrpClick(QObject *sender);
    void cboTuIndGrpClick(QObject *sender);
    void cboInkIndGrpClick(QObject *sender);
    // The identity combos (utg_idonr, tu_idonr) hold the animal key of each item as its
    // item data, since one ear number can belong to several animals. Leaving the combo
    // lets go of them; the lists are filled again when the combo is entered.
    static void SetAnimalKeyOfItem(QComboBox *combo, int index, const QString &key);
    static QString AnimalKeyOfItem(const QComboBox *combo, int index);
    static void ComboBoxFreeObjects(QComboBox *combo);

    int KatJIndex() const;
    void SetKatJIndex(int index); // as a user's click
    TMainForm &MainForm() const { return m_main; }
    TDataModule1 &Data() const;
    const TOtherSettings &Settings() const;
    // The date edit of the current category.
    TDateEdit *CategoryDateEdit() const;
    // The caption label of a control (nullptr when it has none).
    QLabel *CaptionOf(QWidget *control) const { return m_captions.value(control); }

    std::unique_ptr<TRegistration> Registration;
    TRegState &State() const { return Registration->State; }

    // What the birth fields keep between the user's changes and the press.
    TBirthState Birth;

    bool FirstActivation = true;
    int PrevKatJIndex = -1;
    int TabKeyCode = 0;
    QWidget *MotherPanel = nullptr;
    QWidget *FatherPanel = nullptr;

    // Tables of the window, on the herd connection.
    TableDataSet uteJournal, uteGrp, uteGrpDjur;
    // The chosen group's members in the grid, and those a group press walks.
    TGrpDjurModel *uqyGrpDjurData = nullptr;
    QList<TGroupMember> GroupLookup;

    // ---- Controls ---------------------------------------------------------------------
    QGroupBox *rgpKatJ;
    QButtonGroup *katJButtons;
    QGroupBox *gbxForegReg;
    QLineEdit *forNr, *visfor, *visbes, *visidonr, *forDatum, *forKategori, *ppnrlev;
    QPushButton *SpeedButton1;
    QGroupBox *gbxLopNr;
    QLineEdit *nrEdit;
    QGroupBox *rgpProduktion;
    QRadioButton *rbnMjolk, *rbnKott;
    QWidget *pnlIndividGrupp;
    QRadioButton *rbnIndivid, *rbnGrupp;
    QWidget *pnlAddToGroup;
    QLabel *lblAddToGroup;
    QComboBox *dbcAddToGroup;
    QGroupBox *mlregGB1, *mlregGB2;
    QComboBox *idbesml;
    QLineEdit *namnml;
    QLabel *lblMottReg;
    QPushButton *pnlMottRegBtn;
    QPlainTextEdit *motll;
    QCheckBox *transpmemoCB;
    QGroupBox *transpmemoGB;
    QPlainTextEdit *transpmemo;
    QGroupBox *GroupBoxGrupp;
    QTableView *GrpDjurGrid;
    QPushButton *bbnRegister, *bbnClose, *bbnHelp;
    TScaler *Scaler1;

    // Född
    QGroupBox *foddGB1, *biomorruta;
    TDateEdit *fod_foddate, *fod_viktdate;
    QComboBox *fod_kdkoen, *fod_rasd1, *fod_rasd2, *fod_anvandning, *fod_kforloppmor;
    QLineEdit *fod_bes, *fod_idonr, *fod_kdkont, *fod_namn, *fod_namnl, *fod_idbonr, *fod_vikt;
    QCheckBox *fod_et_kalvnbox, *fod_bnrgen;
    QComboBox *biomor_for, *biomor_rasd1, *biomor_rasd2;
    QLineEdit *biomor_bes, *biomor_idonr, *biomor_faar;
    // Utgång
    QGroupBox *utgregGB1;
    TDateEdit *utg_handdate;
    QComboBox *cboUtgKoen, *utg_idonr, *utg_idbonr, *utg_kdutg, *utg_biorsak1, *utg_biorsak2, *utg_grupp;
    QLineEdit *utg_for, *utg_bes, *utg_idkontsiff, *utg_idfaar, *utg_vikt;
    // Inköp, Ingående balans, Tillfälligt inne
    QGroupBox *inkregGB1;
    TDateEdit *ink_handdate, *ink_foddate;
    QLabel *lblInkKoen;
    QComboBox *cboInkKoen, *ink_for, *ink_rasd1, *ink_rasd2, *ink_grupp;
    QLineEdit *ink_bes, *ink_idonr, *ink_idkontsiff, *ink_idbonr, *ink_namn, *ink_namnl, *ink_kalvningar, *ink_vikt;
    QCheckBox *ink_bnrgen, *ink_ejsve;
    // Tillfälligt ute and the returns
    QGroupBox *tillfuteGB1;
    TDateEdit *tu_handdate;
    QLabel *lblTuKoen, *lblTuIdbonr, *lblRtiSeId;
    QComboBox *cboTuKoen, *tu_idonr, *tu_idbonr, *tu_grupp, *cboRtiSeId;
    QLineEdit *tu_for, *tu_bes, *tu_idkontsiff, *tu_idfaar, *edtRtiIdOnr;
    // Mother (inkregGB3) and father (inkregGB2)
    QGroupBox *inkregGB3, *inkregGB2;
    QComboBox *moder_for, *moder_idonr_v, *moder_idbonr, *moder_rasd1, *moder_rasd2;
    QLineEdit *moder_for_v, *moder_bes, *moder_idonr, *moder_faar, *moder_namn, *moder_namnl, *moder_idkontsiff;
    QLabel *lblUtgFoed, *lblModerLopnr;
    QRadioButton *mp1, *mp2;
    QComboBox *fader_idfor, *fader_idonr_v, *fader_idbonr, *fader_rasd1, *fader_rasd2, *cb_tjc, *cb_stbnr, *cb_namn;
    QLineEdit *fader_idfor_v, *fader_idbes, *fader_idonr, *fader_faar, *fader_namn;
    QRadioButton *fp1, *fp2, *fp3;

    // ---- TRegistrationView ------------------------------------------------------------
    int CategoryIndex() const override { return KatJIndex(); }
    QString DateText() const override;
    QString CalfEarNoText() const override;
    bool CalfIsBull() const override;
    QString SupplierHerdText() const override;
    QStringList NoteLines() const override;
    QStringList TransportLines() const override;
    bool BornAbroad() const override;
    void ClearBornAbroad() override;
    int AddToGroupNo() const override;
    bool RecipientPanelShown() const override;
    QString Reporter() const override;
    void ShowChecking() override;
    void ShowErrors() override;
    void ShowRegistered() override;
    void ClearStatus() override;
    void PrepareCheck() override;
    void FixParents() override;
    void FillDepartureList() override { doutgfill(); }
    void FillSupplierList() override { dolevppn(); }
    void SetNextSideNo(int number) override;
    void ShowLatestRegistration() override;
    void ShowGroupMessages(const QStringList &lines) override;
    void RefreshTables() override;
    void AfterRegistration() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // Every field as wide as its longest value: numbers and dates in their widest form,
    // the code lists by their longest item.
    void fitFields();
    QGroupBox *buildFoddBox();
    QGroupBox *buildUtgBox();
    QGroupBox *buildInkBox();
    QGroupBox *buildTuBox();
    QGroupBox *buildMotherBox();
    QGroupBox *buildFatherBox();
    QWidget *buildSupplierBoxes();
    // A caption and its control in the grid row, the caption kept for colouring.
    template <typename W> W *add(QGridLayout *grid, int row, int column, const QString &caption, const char *name, W *w);
    void fillGroupCombo(QComboBox *combo, bool withEmpty);
    void showJournalRow();
    void openOrRefresh(TableDataSet &table);
    void FormDeactivate();
    bool isEmptyForFocus(QWidget *w) const;
    void moveFocus(QWidget *from, bool forward);
    void setSexItems(bool purchase);

    TMainForm &m_main;
    QHash<QWidget *, QLabel *> m_captions;
    QList<QWidget *> m_numberFields, m_nameFields;
    bool m_tabMarked = false;
    bool m_inSwitch = false;
};

} // namespace Ferbo
