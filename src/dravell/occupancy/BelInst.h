#pragma once
// "Beläggningsplan" (settings): the eight plan parameters of dv_besvar and the colour
// mode of the plan window. The values are read when the dialog opens and written on OK,
// all of them in one transaction; "Avbryt" writes nothing. No transaction stays open
// while the dialog is shown.
#include <QDialog>

#include <array>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Dravell {

class TGlobals;

class TBelPlanInstDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 500;
    static inline const QString Caption = QStringLiteral("Beläggningsplan");

    // Reads the herd's values; errors of the database go on to the caller.
    explicit TBelPlanInstDlg(TGlobals &globals, QWidget *parent = nullptr);

    void accept() override;

    // In the order of BelPlanParameterColumns: ANDAKSIKO, ANDAKSIFK, ANDASINKO, ANDASINFK,
    // ANMANFKUKO, ANMANFKUKV, ANALDERMKV, ANALDERDKV.
    std::array<QLineEdit *, 8> Edits{};
    QRadioButton *ColorButton, *BlackWhiteButton;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

private:
    TGlobals &m_globals;
};

} // namespace Dravell
