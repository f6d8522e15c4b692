#pragma once
// "Villkor för utskrift av ungdjurslistor": the horizon of the young-stock lists and the
// age windows of the heifers for service and of the slaughter list.
#include "OptionDlg.h"

namespace Dravell {

class TUdListDlg : public TReportOptionsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1200;
    explicit TUdListDlg(QWidget *parent = nullptr);
};

} // namespace Dravell
