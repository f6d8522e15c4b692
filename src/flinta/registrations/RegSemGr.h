#pragma once
// The window "Registrera semineringar": inseminations done by the herd's own staff, one
// female at a time, with the bull as station, code number and deep-freezing operation
// number, and the herd's semen stock kept in step. The registration itself is
// RegSemGrData.h; the window shares the mating window's frame (BetInsDlg.h).
#include "BetInsDlg.h"
#include "RegSemGrData.h"

class QCheckBox;
class QLineEdit;

namespace Flinta {

// The section of the program's ini file that keeps the two keep boxes.
inline const QString RegSemSettingsSection = QStringLiteral("Registrera semineringar");

class TRegSemGrDlg : public TBetInsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 150;
    TRegSemGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);

    static TRegSemGrDlg *Open(TMainForm &main);

    TInseminationEntry Entry() const;

    void bbnRegisterClick();
    void bbnGetRowClick();
    void bbnDeleteClick();
    void ClearFields(bool keepDate, bool keepTjm);
    void FillKodnrList();
    void FillNamnList();
    void ComboBoxKodnrExit();
    void ComboBoxNamnChange();
    // "KS" ticked: the operation number of sex-sorted semen, not to be changed.
    void ApplySexSortedRule();

    QLineEdit *EditTjc, *EditOpnr;
    QComboBox *ComboBoxKodnr, *ComboBoxNamn, *DBComboBoxBrunst, *DBComboBoxUpplys, *DBComboBoxDrkt;
    QCheckBox *chkKdKonsSort, *chkSelectKonsSort, *chkSelectUtg, *chkKeepDate, *chkKeepTjm;

protected:
    bool Departed() const override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The filter of yr_tjur on the bulls of the chosen sex-sorting.
    QString bullFilter() const;
    void twoCharCheck(QComboBox *combo);
    void refuse(QComboBox *combo);
};

} // namespace Flinta
