#pragma once
// "Inställningar - diagram": which calving groups the average lactation curves chart shows
// and whether it shows milk kg, ECM kg or fat %. OK stores them in dv_mjkprvar.
#include <QDialog>
#include <QSqlDatabase>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TInstLaktDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 269;
    static inline const QString Caption = QStringLiteral("Inställningar - diagram");

    explicit TInstLaktDlg(const QSqlDatabase &herd, QWidget *parent = nullptr);
    void accept() override;

    std::array<QCheckBox *, 3> GroupBoxes{};
    std::array<QRadioButton *, 3> SortButtons{};  // the radio group "Sort"
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

private:
    QSqlDatabase m_herd;
};

} // namespace Dravell
