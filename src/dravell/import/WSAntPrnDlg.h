#pragma once
// "Direktkommunikation": how many test milkings direct communication fetches.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Dravell {

class TWSAntPrnDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWSAntPrnDlg(QWidget *parent = nullptr);

    // Selects the entry n when the list holds it.
    void SetCount(int n);
    // The chosen number; 3 when the entry is no number.
    int GetCount() const;

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QComboBox *cboAntPrn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

} // namespace Dravell
