#pragma once
// The window "Registrera övriga uppgifter": an animal picked by ear or barn number, its
// register data shown for change (barn number, calvings, herd-book number, names, animal
// type, milk or beef, the father), a diverse code to record, and the animal's diverse
// codes below, from which one can be removed. The rules live in RegovrData.h.
#include "MainChildForm.h"
#include "RegovrData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDbGlobals;

namespace Flinta {

class TMainForm;

class TRegOvrDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 220;
    TRegOvrDlg(TMainForm &main, TDbGlobals &db);
    static TRegOvrDlg *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    void cboIdOnrChange();
    void cboIdBOnrChange();
    void bbnRegisterClick();
    void bbnDeleteClick();
    void cboAmkoIdBOnrChange();
    void FyllBild(const QVariantMap &animal);
    void TomBild();
    void ShowDiverseCodes();
    int SelectedSex() const;

    QComboBox *cboIdOnr, *cboIdBOnr, *cboKdDiv, *cboDjurTyp, *cboIdForF, *cboKdRasD1F, *cboKdRasD2F, *cboAmkoIdBOnr;
    QLineEdit *edtIdFor, *edtIdBes, *edtIdFAar, *edtKvKalv, *edtNyttIdBOnr, *edtIdStam, *edtBeDjur, *edtBeDjurL,
        *edtIdBesF, *edtIdOnrF, *edtIdFAarF, *edtTjcKodNrF, *edtBeNamnF, *edtIdStamF, *edtAmkoIdFor, *edtAmkoIdBes,
        *edtAmkoIdOnr, *edtAmkoIdFAar;
    QRadioButton *rbnHondjur, *rbnHandjur, *rbnMjolk, *rbnKott;
    QCheckBox *chbUtg;
    QGroupBox *gbxAmko;
    QTableWidget *dbgBFB;
    QPushButton *bbnRegister, *bbnDelete, *bbnClose, *bbnHelp;

private:
    void fillIdentityLists();
    void lookUp(const std::optional<QVariantMap> &animal);
    void enableAnimalFields(bool on);
    TOvrEntry entry() const;
    void report(const TRegResult &result);

    TMainForm &m_mainForm;
    TDbGlobals &m_db;
    TRegOvr m_ovr;
    QVariantList m_key;
    QVector<QVariantMap> m_codes;
    bool m_looking = false;
    bool m_earNoUsedLast = false;
};

} // namespace Flinta
