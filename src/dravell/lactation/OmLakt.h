#pragma once
// "Omräkning medellaktationskurvor": how the average lactation curves window is to change
// its curves (back to the calculated curves, the whole curve, the curve after 150 days or
// the fat content by a per cent) and for which calving groups. OK stores the per cents
// and the groups in dv_mjkprvar and hands the choice over in Result; the window applies
// it. "Underlag..." opens the basis dialog; a calculation there closes this dialog as
// cancelled with the choice to reload the curves.
#include "MedlaktData.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TGlobals;

class TOmBerLaktDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 268;
    static inline const QString Caption = QStringLiteral("Omräkning medellaktationskurvor");

    // testBasis: the window's curves come from test milkings.
    TOmBerLaktDlg(TGlobals &globals, bool testBasis, QWidget *parent = nullptr);

    void accept() override;

    // The hand-over to the window; Choice None until OK or "Underlag...".
    TLactRecalc Result;

    // Återgå, hela kurvan, efter 150 dagar, fetthalten
    std::array<QRadioButton *, 4> RadioButtons{};
    QLineEdit *uteHSANKHEL, *uteHSANK150, *uteHSANKFETT;
    QLabel *lblGroups;
    std::array<QCheckBox *, 3> GroupBoxes{};
    QPushButton *OKBtn, *CancelBtn, *BtnUnderlag, *HelpBtn;

private:
    void RadioButtonClick();
    void BtnUnderlagClick();

    TGlobals &m_globals;
    bool m_testBasis;
};

// The factor of a typed per cent: a lowering after 150 days is always a lowering.
double RecalcFactor(TLactRecalcChoice choice, double percent);

} // namespace Dravell
