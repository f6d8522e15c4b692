#pragma once
// "Provmjölkningsresultat besättning": the herd's milk-recording results, read only: the
// yields of the latest and previous 12 months and of the control year so far, the
// inseminations, calvings per month and delivery index, the urea at the latest test, and
// a grid with one line per test day.
#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Dravell {

class TGlobals;

class TBesPmDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 160;
    static inline const QString Caption = QStringLiteral("Provmjölkningsresultat besättning");

    TBesPmDlg(TGlobals &globals, QWidget *parent = nullptr);

    // The read-only box of a name of TBesPmResults; nullptr for an unknown name.
    QLineEdit *Box(const QString &name) const { return m_boxes.value(name); }
    QTableWidget *wwDBGrid1;
    QPushButton *OKBtn, *HelpBtn;

private:
    QLineEdit *box(const QString &name, int width = 55);
    QMap<QString, QLineEdit *> m_boxes;
};

} // namespace Dravell
