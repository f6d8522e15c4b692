#pragma once
// The window "Registrera betäckningar": single matings, free-mating periods and pregnancy
// checks of one female or of every female of a group, the herd's matings in the grid at
// all times, a grid row fetched back into the fields to change it. The registration
// itself is RegBetGrData.h.
#include "BetInsDlg.h"
#include "RegBetGrData.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace Flinta {

class TRegBetGrDlg : public TBetInsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 101;
    TRegBetGrDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);

    // The open window to the front, else a new one in the work area.
    static TRegBetGrDlg *Open(TMainForm &main);

    TMatingEntry Entry() const;
    bool OwnAnimal() const { return m_ownAnimal; }
    void SetOwnAnimal(bool own) { m_ownAnimal = own; ShowOwnAnimal(own, true); }
    void ShowOwnAnimal(bool own, bool setFocus);

    void bbnRegisterClick();
    void bbnGetRowClick();
    void bbnDeleteClick();
    void ClearFields(QObject *sender);
    void RefreshGroups();
    void ComboBoxGruppChange();
    void ComboBoxIdonrEnter();
    void ComboBoxIdonrChange();
    void ComboBoxNamnEnter();
    void ComboBoxNamnChange();
    void DBComboBoxKodExit();

    TDateEdit *DateEdit2;
    QComboBox *DBComboBoxKod, *ComboBoxRas, *ComboBoxFor, *ComboBoxIdonr, *ComboBoxNamn, *ComboBoxStbnr, *ComboBoxGrupp;
    QLineEdit *EditBes;
    QPushButton *pnlEget, *pnlEjBes;
    QCheckBox *CheckBoxUtg;
    QListWidget *lbxGrpLopNr;

protected:
    bool Departed() const override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A text not blank and not in the list: "Felaktigt värde" and the focus back.
    void listValueCheck(QComboBox *combo);
    void setBullFieldsEnabled(bool enabled);
    // The last day of a free-mating period: open for code 3, else emptied and closed.
    void setLastDayEnabled(bool freeMating);

    bool m_ownAnimal = true;
    QString m_code = QStringLiteral(" ");
};

} // namespace Flinta
