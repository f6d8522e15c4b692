#pragma once
// "Beräkna laktationskurvor": the basis of the herd's average lactation curves, either its
// own test milkings or the breed's standard curves with an expected yield, fat % and
// protein %. OK stores the breed and the three figures in dv_mjkprvar and runs the chosen
// calculation before the dialog closes, so the opener finds the new curves at once.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TGlobals;

class TBesLaktDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 267;
    static inline const QString Caption = QStringLiteral("Beräkna laktationskurvor");

    TBesLaktDlg(TGlobals &globals, QWidget *parent = nullptr);

    // Set by the opener: 1 prefers the herd's test milkings.
    int PreferTestMilkings = 0;

    void accept() override;

    // The breed field's text for a code: code, space and name when the breed is listed.
    QString uteMjkPrVarKDRASGetText(int code) const;
    // A typed breed text: the number before the first space; a blank text keeps the code.
    void uteMjkPrVarKDRASSetText(const QString &text);
    int Breed() const { return m_breed; }

    QRadioButton *rbnProvMjk, *rbnStdLakt;
    QLabel *lblRas, *lblAvk, *lblFett, *lblProt;
    QComboBox *cbxRas;
    QLineEdit *uteAvk, *uteFett, *uteProt;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rbnProvMjkClick();
    void rbnStdLaktClick();
    void paintLabels(bool standard);

    TGlobals &m_globals;
    int m_breed = 1;
    bool m_activated = false;
};

// Shows the dialog modally; true when a calculation ran.
bool ExecBesLaktDlg(QWidget *parent, TGlobals &globals, int preferTestMilkings);

} // namespace Dravell
