#pragma once
// "Sänd vägningsunderlag": which sexes go to the weighing indicator. The ticks are kept
// in ferbo.ini [ExportWM] Handjur and Hondjur.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace Flinta {

class TExportWMDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExportWMDlg(QWidget *parent = nullptr);

    // 1 only "Handjur", 2 only "Hondjur", 0 both, neither or the group hidden (no limit).
    int ChosenSex() const;
    // The ticks from [ExportWM] (both default on), and back into it.
    void ReadSettings();
    void WriteSettings() const;

    QGroupBox *gbxSelectKoen;
    QCheckBox *chkHandjur, *chkHondjur;
    QPushButton *bbnOk, *bbnCancel, *bbnHelp;
};

} // namespace Flinta
