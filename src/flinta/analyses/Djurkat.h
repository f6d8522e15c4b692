#pragma once
// The window "Djurkategorier": the animals of the herd in a category on one day, or the
// animals that left during a range of days, from a ready-made selection or an own one
// (animal group, age bounds, holding time). "&Beräkna" fills the grid from the animal
// snapshot; "Skriv &ut " prints the list.
#include "AnalysControls.h"
#include "MainChildForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class DataSetModel;
class MemDataSet;
class TDateEdit;

namespace Flinta {

class TMainForm;

// A ready-made selection of the list "Urval:".
struct TDjurkatPreset {
    const char *Text;
    int Group;          // 0 Mjölkkor, 1 Am-/dikor, 2 Övriga, 3 Utgångna
    bool Kvigor, Handjur;
    int LowerOffset;    // offset item; 0 = no bound
    const char *LowerAmount;
    int LowerUnit;      // unit item, -1 none
    int UpperOffset;
    const char *UpperAmount;
    int UpperUnit;
    const char *Holding; // nullptr: unchanged
};
const TDjurkatPreset *DjurkatPresets(int *count);

class TDjurkatDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 300;
    explicit TDjurkatDlg(TMainForm &mainForm);
    ~TDjurkatDlg() override;

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    // The selection the controls stand for.
    TAnimalSelection Selection() const;
    // The two title lines of the printout.
    QString DateLine() const;
    QString SelectionLine() const;

    void cboUrvalClick();
    void bbnCalcClick();
    void bbnPrintClick();
    void ClearData();

    QComboBox *cboUrval;
    QRadioButton *rbnMjolkkor, *rbnAmDikor, *rbnOvr, *rbnUtg;
    QCheckBox *chbKvigor, *chbHandjur;
    TAgeBoundControls *AgeL, *AgeH;
    QLabel *lblHt, *lblHtMan, *lblDatum;
    QLineEdit *edtHtMan;
    TDateEdit *daeStartDate, *daeEndDate;
    QFrame *bvlDateSep;
    QPushButton *bbnCalc, *bbnPrint, *bbnClose, *bbnHelp;
    QTableView *dbgDjur;
    TGridFooter *Footer;
    MemDataSet *cdsDjur;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ApplyPreset(int index);
    void rbnClick();
    void chbKvigorClick();
    void chbHandjurClick();
    void SyncDates();
    void UpdateVisibility();
    void SetCheck(QCheckBox *box, bool checked);

    TMainForm &m_main;
    DataSetModel *m_model;
    bool m_activated = false;
    bool m_busy = false;
};

// The open window, which the printing reads.
inline QPointer<TDjurkatDlg> DjurkatDlg;

} // namespace Flinta
