#pragma once
// "Inställningar beläggningsdiagram": the kind of the occupancy chart, total or over/under
// occupancy, and which of the six categories the over/under chart shows. OK writes the
// kind and all six flags into dv_mjkprvar, also those hidden with the total chart;
// "Avbryt" writes nothing.
#include <QDialog>
#include <QSqlDatabase>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TBelChartInst : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 276;
    static inline const QString Caption = QStringLiteral("Inställningar beläggningsdiagram");

    explicit TBelChartInst(const QSqlDatabase &herd, QWidget *parent = nullptr);

    void accept() override;

    QRadioButton *RadioButtonTotal, *RadioButtonOverUnder;
    // CheckBoxMjk, CheckBoxSin, CheckBoxDr, CheckBoxKalv, CBInsKvig, CBEInsKvig
    std::array<QCheckBox *, 6> CategoryBoxes{};
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

private:
    void showCategories();

    QSqlDatabase m_herd;
};

} // namespace Dravell
