#pragma once
// The mother of an animal: her identity typed in, or found by her running number among
// the herd's animals of the wanted sex that are still in the herd. "&Radera" asks the
// caller to clear the mother.
#include "IdDialogParts.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TableDataSet;

namespace Dravell {

class TFodIdEditDlg : public TIdDialog {
    Q_OBJECT
public:
    explicit TFodIdEditDlg(const QSqlDatabase &herd, QWidget *parent = nullptr);
    ~TFodIdEditDlg() override;

    void SetFFor(int association);
    void SetFBes(int herd);
    void SetFOnr(int number);
    void SetFAar(int twoDigitYear);
    int GetFFor() const;
    int GetFBes() const;
    int GetFOnr() const;
    // The two-digit year, -1 when the box holds no number.
    int GetFAar() const;
    int GetLopNr() const;

    // The running number of the animal being edited: not a mother of its own.
    int OwnLopNr = 0;
    // The sex digit searched for.
    int WantedSex = 2;
    bool Deleted = false;
    QDate Today = QDate::currentDate();

    QComboBox *cbFFor;
    QLineEdit *edtFBes, *edtFOnr, *edtFAar, *edtLopNr;
    QPushButton *PriorBtn, *NextBtn, *DeleteBtn;
    QLabel *lblUtg;

protected:
    bool CloseChecks() override;

private:
    bool searchExit();
    void showCurrent();

    std::unique_ptr<TableDataSet> m_animals;
    int m_search = 0;
};

} // namespace Dravell
