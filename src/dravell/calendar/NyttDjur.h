#pragma once
// "Lägg till djur": the birth identity, running number and breed of a new animal of a
// calendar. The dialog only checks (the identity not taken, the running number free
// among the animals still in the herd); the calendar stores what it returns.
#include "IdDialogParts.h"

#include <QList>

class QComboBox;
class QLineEdit;

namespace Dravell {

class TNyttDjurDlg : public TIdDialog {
    Q_OBJECT
public:
    // herd: the herd connection (animals); common: the breeds of dv_rasins.
    TNyttDjurDlg(const QSqlDatabase &herd, const QSqlDatabase &common, QWidget *parent = nullptr);

    // Locks the sex list (a cow calendar's new animal is always female).
    void SetSexLocked(bool locked);

    QString GetFodId() const;
    int GetFFor() const;
    int GetFBes() const;
    int GetFOnr() const;
    int GetFAar() const;
    // 1 "Handjur", 2 "Hondjur", 0 none.
    int GetKoen() const;
    int GetLopNr() const;
    // A single chosen breed comes back as breed 2 with breed 1 0; two give a cross.
    int GetRas1() const;
    int GetRas2() const;
    // Whether the running number is free among the animals without an exit date.
    bool LopNrIsFree(int number) const;

    bool Accepted = false;
    // The day the birth year is checked against.
    QDate Today = QDate::currentDate();

    QComboBox *cbFFor, *cbKoen, *cbRas1, *cbRas2;
    QLineEdit *edtFBes, *edtFOnr, *edtFAar, *edtLopNr;

protected:
    bool CloseChecks() override;

private:
    int breedOf(const QComboBox *combo) const;

    QSqlDatabase m_herd;
};

} // namespace Dravell
