#pragma once
// A note with "OK" and a box that turns the note off: the user reads it once and may
// choose never to see it again.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Ferbo {

class TMsgDontShowAgainDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMsgDontShowAgainDlg(QWidget *parent = nullptr);

    void SetMessage(const QString &text);
    // True while "Visa inte detta meddelande igen" is not ticked.
    bool ShowAgain() const;

    QLabel *lblMsg;
    QPushButton *btnOk;
    QCheckBox *chbDontShowAgain;
};

} // namespace Ferbo
