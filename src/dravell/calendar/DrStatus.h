#pragma once
// "Dräktighetsstatus": the pregnancy-check status of an animal, one button per code. A
// detailed code of the service (31..53) is shown by its meaning and kept when the
// answer is left as it was.
#include <QDialog>

#include <map>

class QRadioButton;

namespace Dravell {

class TDrStatusDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 96;

    explicit TDrStatusDlg(QWidget *parent = nullptr);

    void SetDrStatus(int code);
    // The selected button's code (0 without one), or the detailed code the dialog was
    // opened with when the selection still means the same.
    int GetDrStatus() const;

    // The buttons by code: 0, 1, 2, 3, 21, 22.
    std::map<int, QRadioButton *> Buttons;

private:
    int m_code = 0;
};

} // namespace Dravell
