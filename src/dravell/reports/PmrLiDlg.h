#pragma once
// "Villkor för Besättningens provmjölkningsuppgifter": the blocks of the herd's
// test-milking results and the period of its test days.
#include "OptionDlg.h"

namespace Dravell {

class TPmResListDlg : public TTestMilkingOptionsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1190;
    explicit TPmResListDlg(QWidget *parent = nullptr);
};

} // namespace Dravell
