#pragma once
// A small fixed dialog with one check box in a group and the buttons OK and Cancel; the
// caller sets the caption and the check box's text and reads the box after OK.
#include <QDialog>

class QCheckBox;
class QGroupBox;

namespace Dravell {

class TCheckBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCheckBoxDlg(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

} // namespace Dravell
