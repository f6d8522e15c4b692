#pragma once
// "Ny leverantör/mottagare": asks for the production-place number of a new entry of the
// supplier and recipient register (at most six digits; OK only with a number).
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Ferbo {

class TNyLevDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 73;
    explicit TNyLevDlg(QWidget *parent = nullptr);

    QLineEdit *Edit2 = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Ferbo
