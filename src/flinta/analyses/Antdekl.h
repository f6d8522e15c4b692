#pragma once
// The window "Antalsdeklaration": the herd's animals on a day, or on the same day of each
// of the last 12 months, counted as milk cows, suckler cows, heifers, all females and all
// males, optionally within an age band. The page "Antal" holds one row of counts per
// day with the averages below; the page "Djur" the animals behind them.
#include "AnalysControls.h"
#include "MainChildForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class DataSet;
class DataSetModel;
class MemDataSet;
class TDateEdit;

namespace Flinta {

class TMainForm;

// A ready-made selection: its text, the two age bounds (offset item, number, unit item)
// and the animal boxes it checks (1 Mjölkkor, 2 Am-/dikor, 4 Kvigor, 8 Tjurar/stutar).
struct TAntDeklPreset {
    const char *Text;
    int LowerOffset;
    const char *LowerAmount;
    int LowerUnit;
    int UpperOffset;
    const char *UpperAmount;
    int UpperUnit;
    int Boxes;
};
const TAntDeklPreset *AntDeklPresets(int *count);

// The selection of the checked boxes (without the age bounds).
TAnimalSelection DeclarationSelection(int boxes);

// Defines the count rows (DAAKT, the five counts, the calculated ANDJUR, IDX).
void DefineDeclarationFields(MemDataSet &counts);
// Recreates the count rows from the snapshot: one row per evaluated day, the chosen day
// first and then one month back at a time.
void FillDeclarationCounts(MemDataSet &counts, DataSet &snapshot, const QDate &day, int periods);

class TAntDeklDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 290;
    explicit TAntDeklDlg(TMainForm &mainForm);
    ~TAntDeklDlg() override;

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    // The checked boxes as a set of TDeclGroup bits.
    int CheckedGroups() const;
    TAnimalSelection Selection() const;
    QString SelectionLine() const;

    void cboUrvalClick();
    void bbnCalcClick();
    void bbnPrintClick();
    void ClearData();

    QComboBox *cboUrval;
    QCheckBox *chbMjolkkor, *chbAmDikor, *chbKvigor, *chbHandjur;
    TAgeBoundControls *AgeL, *AgeH;
    QLabel *lblDatum;
    TDateEdit *daeStartDate;
    QRadioButton *rbnEnskildDag, *rbn12man;
    QPushButton *bbnCalc, *bbnPrint, *bbnClose, *bbnHelp;
    QTabWidget *pclResult;
    QWidget *tshAntal, *tshDjur;
    QTableView *dbgAntal, *dbgDjur;
    TGridFooter *FooterAntal;
    MemDataSet *cdsAntal, *cdsDjur;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ApplyPreset(int index);
    void ShowCountColumns();

    TMainForm &m_main;
    DataSetModel *m_antalModel, *m_djurModel;
    bool m_activated = false;
    bool m_busy = false;
};

// The open window, which the printing reads.
inline QPointer<TAntDeklDlg> AntDeklDlg;

} // namespace Flinta
