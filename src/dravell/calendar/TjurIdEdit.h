#pragma once
// The identity of a sire (the father or the dam's sire) in up to three forms, each a
// complete pair or nothing: breed and herd-book number, bull station and code number, or
// association, herd and ear number. "&Radera" asks the caller to clear the sire.
#include "IdDialogParts.h"

class QComboBox;
class QLineEdit;

namespace Dravell {

class TTjurIdEditDlg : public TIdDialog {
    Q_OBJECT
public:
    explicit TTjurIdEditDlg(QWidget *parent = nullptr);

    // Breed codes 1..99; the pair (0, 12) shows "12", (12, 34) "12/34".
    void SetRas(int breed1, int breed2);
    void SetStbNr(int number);
    void SetTjc(int station);
    void SetKodNr(int code);
    void SetFFor(int association);
    void SetFBes(int herd);
    void SetFOnr(int number);

    // Two codes "a/b" give (a, b); one code, with or without a trailing slash, gives
    // (-1, code); a part that is empty or no number gives -1.
    void GetRas(int &breed1, int &breed2) const;
    int GetStbNr() const;
    int GetTjc() const;
    int GetKodNr() const;
    int GetFFor() const;
    int GetFBes() const;
    int GetFOnr() const;

    bool Deleted = false;

    QLineEdit *edtRas, *edtStbNr, *edtTjc, *edtKodNr, *edtFBes, *edtFOnr;
    QComboBox *cbFFor;
    QPushButton *DeleteBtn;

protected:
    bool CloseChecks() override;

private:
    bool rangeExit(QLineEdit *box, const QString &field, int high);
    bool breedExit();
};

} // namespace Dravell
