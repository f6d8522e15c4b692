#pragma once
// "Uppdatera Ferbo/Flinta": which milk data the posting uses, the latest 7-day averages or
// the individual milkings, and for the individual milkings whether they are taken after
// the evening or the morning milking.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace Ulmora {

class TYrUppdDlg : public QDialog {
    Q_OBJECT
public:
    // Each kind is offered only when complete rows of it wait; the first offered one is
    // chosen, and "Kvällsmjölk" is the time chosen.
    TYrUppdDlg(bool sevenDayRows, bool individualRows, QWidget *parent = nullptr);

    QGroupBox *grpUse;
    QRadioButton *rbnMjk7Dygn, *rbnMjkInd;
    QGroupBox *rdgImportTime;
    QRadioButton *rbnEvening, *rbnMorning;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The index of the chosen time: 0 "Kvällsmjölk", 1 "Morgonmjölk".
    int ImportTimeIndex() const;
    // "Överföring efter:" is open exactly while the individual milkings are chosen.
    void rbnMjkAvkClick();
};

} // namespace Ulmora
