#pragma once
// The entry window of the health and medicine journal, opened by the list window
// (SjukJourGr.h) as new (0), change (1) or delete (2): the animal or group, the journal
// type and date, the diagnosis, udder quarters and culture, the drug with dose and
// withdrawal times, the treatment days and the names. The diagnosis, drug and name lists
// of the common database can be extended and pruned from here. The checks and the rows
// it writes live in SjukJourData.h.
#include "MainChildForm.h"
#include "SjukJourData.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTimer;
class QToolButton;
class TDateEdit;
class TDbGlobals;
class TScaler;

namespace Flinta {

class TFSjukJourRegGr;
class TMainForm;

class TFSjukJourReg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 102;
    TFSjukJourReg(TMainForm &main, TDbGlobals &db, TFSjukJourRegGr &list);
    ~TFSjukJourReg() override;

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    int Mode() const { return m_mode; }

    // ---- Handlers ------------------------------------------------------------------------
    void FormActivate();
    void RadioGroupKdKoenClick();
    void CheckBoxUtgClick();
    void cboIdOnrChange();
    void cboIdBOnrChange();
    void dlcDiagKodChange();
    void cboDiagTextChange();
    void cboDiagTextExit();
    // Up (-1) or Down (+1) in the diagnosis code drop-down.
    void StepDiagCode(int direction);
    void cboLakKodChange();
    void cboLakTextChange();
    void cboLakTextExit();
    void LakComboExit();
    void chkNyKodClick();
    // The removals of the Delete key; true when the question was asked.
    bool TaBortLakKodClick();
    bool TaBortLakTextClick();
    bool TaBortVetNamnClick(QComboBox *combo);
    void FillNameCombo(QComboBox *combo);
    void NameComboExit(QComboBox *combo);
    void edtBeDagarExit();
    void cboBaktExit();
    void FyllDiagnosText();
    void bbnRegisterClick();
    void bbnEditClick();
    void bbnDeleteClick();

    // Field levels: 0 everything, 1 the ear and barn numbers, 2 the treatment.
    void RensaFalt(int level);
    void SparraHuvud();
    void SparraFalt();
    void FyllFalt();
    // The window's fields as a row wants them.
    TLsbFields UppdatLSB() const;
    // SkapaLakKod: the new drug code and the new names; false when cancelled.
    bool SkapaLakKod();
    void SkapaVetNamn(const QString &name);

    QGroupBox *rgpKdKoen, *rgpTyp;
    QRadioButton *rbnHondjur, *rbnTjur, *rbnGrupp, *rbnObligatorisk, *rbnFrivillig;
    QCheckBox *chkUtg, *chkJuvVF, *chkJuvHF, *chkJuvVB, *chkJuvHB, *chkNyKod;
    QComboBox *cboIdOnr, *cboIdBOnr, *cboGrupp, *dlcDiagKod, *cboDiagText, *cboBakt, *cboLakKod, *cboLakText,
        *cboNamnVet, *cboNamnBeh;
    QLineEdit *edtIdFor, *edtIdBes, *edtIdFAar, *edtRegDiagKod, *edtDos, *edtKarensM, *edtKarensK, *edtBeDagar;
    QLabel *lblIdOnr, *lblIdBOnr, *lblIdFor, *lblIdBes, *lblIdFAar, *lblGrupp, *lblRegistrerad, *lblSaknas;
    TDateEdit *daeDatum, *daeBehFirst, *daeBehLast;
    QToolButton *sbnDeleteLakKod;
    QPushButton *bbnRegister, *bbnEdit, *bbnDelete, *bbnClose, *bbnHelp;
    QTimer *tmrRunOnce;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int selectedSex() const;
    void fillIdentityLists();
    // The animal typed in the ear-number or (byBarnNo) the barn-number field, shown.
    void findTypedAnimal(bool byBarnNo);
    void showAnimal(const std::optional<TLsbAnimal> &animal, bool byBarnNo);
    void clearAnimalFields();
    void fillDiagnosisList();
    void fillDrugCodes();
    void fillDrugTexts();
    // The combo box's list read again from the common database by read (a failed read
    // leaves it empty), its typed text kept.
    void refillFromCommon(QComboBox *combo, QStringList (*read)(const QSqlDatabase &common));
    void updateDeleteLakKod();
    void reportError(const QString &message, const QString &focus);
    QWidget *focusControl(const QString &focus) const;
    void setDiagCodeText(const QString &code);
    void positionDiagDropDown();

    TMainForm &m_mainForm;
    TDbGlobals &m_db;
    QPointer<TFSjukJourRegGr> m_list;
    QStandardItemModel *m_diagModel = nullptr;
    TScaler *Scaler1 = nullptr;
    int m_mode = 0;
    qlonglong m_rowShown = 0; // IDNRHAND of the row a change or deletion acts on
    bool m_firstActivation = true;
    bool m_guard = false;
    bool m_earNoUsedLast = true;
};

} // namespace Flinta
