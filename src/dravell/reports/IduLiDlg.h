#pragma once
// "Villkor för individuella djuruppgifter": the blocks of the individual animal data and
// the period of its test days.
#include "OptionDlg.h"

namespace Dravell {

class TIndDjUppListDlg : public TTestMilkingOptionsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1180;
    explicit TIndDjUppListDlg(QWidget *parent = nullptr);
};

} // namespace Dravell
