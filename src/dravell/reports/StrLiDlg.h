#pragma once
// "Villkor för utskrift av störningar": which disturbances the combined list lists and the
// limit of each: cell count, cell share, services, udder class, calving interval, yield
// drop, urea and the fat/protein ratio.
#include "OptionDlg.h"

class QComboBox;

namespace Dravell {

class TStrListDlg : public TListOptionsDlg {
    Q_OBJECT
public:
    static constexpr int HelpContext = 93;
    // report: the selected disturbance list (0 all requested disturbances).
    explicit TStrListDlg(int report, QWidget *parent = nullptr);

    // "större" (0) or "mindre" (1) of the fat/protein ratio.
    QComboBox *ComboBoxFpKvot;
};

} // namespace Dravell
