#pragma once
// "Ändra löpnummer": a new running number for an animal, free among the herd's animals
// that have no exit date. The identity is shown, not edited.
#include "IdDialogParts.h"

class QComboBox;
class QLineEdit;

namespace Dravell {

class TChLopNrDlg : public TIdDialog {
    Q_OBJECT
public:
    explicit TChLopNrDlg(const QSqlDatabase &herd, QWidget *parent = nullptr);

    // Shows the parts of the birth identity that are valid.
    void SetFodId(const QString &fodId);
    void SetLopNr(int number);
    // -1 for an empty or invalid box.
    int GetLopNr() const;
    bool LopNrIsFree(int number) const;

    bool Changed = false;

    QComboBox *cbFFor, *cbKoen;
    QLineEdit *edtFBes, *edtFOnr, *edtFAar, *edtLopNr;

protected:
    bool CloseChecks() override;

private:
    QSqlDatabase m_herd;
};

} // namespace Dravell
