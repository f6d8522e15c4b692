#pragma once
// "Hämta provmjölkningsdata": where the results come from (the handheld recorder or the
// milking equipment's own file), which yields and after which milking; the choices are
// kept in ferbo.ini [Ovriga] MjkOverHand, MjkOverDygn and MjkOverMo at every click. OK
// fetches from the handheld when it is chosen and reads the result file into the test.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace Flinta {

class TIsoImportDlg : public QDialog {
    Q_OBJECT
public:
    // The options from ferbo.ini; the result file is [Ovriga] ImpSokvag.
    explicit TIsoImportDlg(QWidget *parent = nullptr);

    // Set by the caller before the dialog is shown: the test's handheld-yield flag.
    bool HandheldYields = false;
    // After OK: the most milkings with a yield on one line of the file.
    int LargestMilkings() const { return m_largest; }
    QString ResultFile;

    QGroupBox *rgpFrom, *rgpYield, *rgpTime;
    QRadioButton *rbnEquipment, *rbnHandheld, *rbnMean, *rbnIndividual, *rbnEvening, *rbnMorning;
    QPushButton *bbnOk, *bbnCancel;

    // Keeps the clicked group's key and shows the groups the choice needs.
    void GroupClick(QGroupBox *group);
    // The fetch and the update; the dialog closes only when the update succeeded.
    void bbnOkClick();

    // Set by a test to make the update fail after that many cow rows.
    std::function<void(int)> AfterRow;

private:
    void applyRules();
    int m_largest = 0;
};

} // namespace Flinta
