#pragma once
// "Villkor för utskrift av händelser": which events the combined observation list lists,
// the day limits of each event for older cows, first calvers and heifers, and the horizon
// of the lists.
#include "OptionDlg.h"

namespace Dravell {

class TObsListDlg : public TListOptionsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 92;
    // report: the selected observation list (0 all requested events).
    explicit TObsListDlg(int report, QWidget *parent = nullptr);
};

} // namespace Dravell
