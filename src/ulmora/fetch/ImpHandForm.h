#pragma once
// The window "Dravelluppgifter": the milk-recording data a fetch stored, one table per
// tab (test milkings per herd, test milkings per animal, current animal data), each in a
// read-only grid with the current row's details above it. The current animal's sire and
// dam are looked up in the bull register and among the herd's own animals. Nothing is
// stored here: the only change is deleting a row with the main window's delete tool,
// which stays disabled for transferred rows.
//
// ImpHandForm.cpp holds the window, tabs, grids and the detail panels of the three kinds;
// ImpHandParents.cpp the sire and dam panes and their look-ups.
#include "FdmUlmor.h"
#include "MainChildForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace Ulmora {

class TCodeBox;
class TGlobals;
class TMainForm;
class TManSys;
struct TParentRow;

// The kind the main window knows the fetched-data window by (TMainChildForm::Kind).
constexpr int FetchedDataWindowKind = 42;

// The tab kinds: each tab shows one milk-recording table.
enum TFetchedKind : int { fkHerdTests = 0, fkAnimalTests = 1, fkCurrentAnimals = 2 };

class TImpHandForm : public TMainChildForm, public IFetchedDataView {
    Q_OBJECT
public:
    TImpHandForm(TMainForm &mainForm, TDMU &dmu, TGlobals &globals);
    ~TImpHandForm() override;

    // ---- Child-window protocol -------------------------------------------------------------
    int Kind() const override { return FetchedDataWindowKind; }
    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 2; }
    int ToolMask() const override { return 2; } // the delete tool alone
    void ChildActivate(QObject *sender) override;
    void ShowCurrentRecord() override { RowChanged(); }

    // ---- State ------------------------------------------------------------------------------
    int StatusFilter = -1;       // KDFELSTAT shown; -1 matches no row
    bool Busy = false;           // a tab change runs
    bool SireTabsSuppressed = false;
    bool Activated = false;

    // ---- Tabs and rows (ImpHandForm.cpp) ----------------------------------------------------
    // The tabs of the kinds in the mask (bit per kind), in kind order.
    void BuildTabs(unsigned kindMask);
    int KindOfTab(int index) const;
    int CurrentKind() const;
    TableDataSet *KindTable(int kind) const;
    QTableView *KindGrid(int kind) const;
    // Filter code 0 none, 1 erroneous, 2 complete, 3 transferred.
    void SetStatusFilter(int filterCode);
    void tctHandChange();
    void RowChanged();
    void ShowRecord();
    // Whether the delete tool may act: never on transferred rows.
    bool DeleteAllowed() const { return StatusFilter != isTransferred && StatusFilter >= 0; }

    // ---- Sire and dam (ImpHandParents.cpp) -----------------------------------------------------
    // byUser: the user clicked the tab set, which first empties the fields.
    void tbsFaderClick(bool byUser);
    void tbsModerClick(bool byUser);
    bool LookupFader(const QString &field, const QString &value);
    bool LookupModer(const QString &field, const QString &value);
    void ShowParents(const QString &sireId, const QString &damId);
    void cboOnrFChange();
    void cboLopNrFChange();
    void cboBullIdFChange(QComboBox *box);
    void cboOnrMChange();
    void cboLopNrMChange();

    // ---- Widgets -------------------------------------------------------------------------------
    QTabBar *tctHand = nullptr;
    QWidget *pnlEdit = nullptr;
    QStackedWidget *gridArea = nullptr;
    QTableView *wdgBesPm = nullptr, *wdgIndPm = nullptr, *wdgAktDjUpp = nullptr;

    // Herd test milking.
    QWidget *pnlBesPM = nullptr;
    QLineEdit *edtDatumBes = nullptr, *edtNrBes = nullptr, *edtAntalDjur = nullptr;
    // Animal test milking.
    QWidget *pnlIndPM = nullptr;
    QLineEdit *edtDatumInd = nullptr, *edtNrInd = nullptr, *edtLopNrInd = nullptr, *edtDygnsmjolk = nullptr;
    QLabel *lblFodIdInd = nullptr;
    // Current animal.
    QWidget *pnlDjurEdit = nullptr;
    QLineEdit *edtFodDatum = nullptr, *edtKoen = nullptr, *edtSeFor = nullptr, *edtBes = nullptr, *edtOnr = nullptr,
              *edtLopNr = nullptr, *edtNamn = nullptr, *edtFadRas = nullptr, *edtModRas = nullptr, *edtKalvNr = nullptr,
              *edtIngDatum = nullptr;
    // Sire.
    QWidget *pnlFader = nullptr;
    QTabBar *tbsFader = nullptr;
    QComboBox *cboSeForF = nullptr, *cboOnrF = nullptr, *cboStbNrF = nullptr, *cboKodNrF = nullptr,
              *cboLopNrF = nullptr, *cboNamnF = nullptr;
    QLineEdit *edtBesF = nullptr, *edtFodArF = nullptr;
    TCodeBox *wcbFaderRas1 = nullptr, *wcbFaderRas2 = nullptr;
    // Dam.
    QWidget *pnlModer = nullptr;
    QTabBar *tbsModer = nullptr;
    QComboBox *cboSeForM = nullptr, *cboOnrM = nullptr, *cboLopNrM = nullptr;
    QLineEdit *edtBesM = nullptr, *edtKM = nullptr, *edtFodArM = nullptr, *edtNamnM = nullptr;
    TCodeBox *wcbModerRas1 = nullptr, *wcbModerRas2 = nullptr;

    // The labelled cell a field sits in; hiding it takes the field out of its row.
    QWidget *CellOf(QWidget *field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createGrids();
    QTableView *addGrid(const QString &name, TableDataSet *table, const QList<std::tuple<const char *, int, const char *>> &columns);
    void createKindPanels();
    void createParentPanes();
    QWidget *addCell(QWidget *row, const QString &caption, QWidget *field, int width);
    QLineEdit *addEdit(QWidget *row, const char *name, const char *caption, int width, bool numbers);
    void numbersOnly(QWidget *field);
    void showPanelsOf(int kind);
    void showHerdTest();
    void showAnimalTest();
    void showCurrentAnimal();
    void putSire(const TParentRow &row, bool bull);
    void putDam(const TParentRow &row);
    void emptySireFields();
    void emptyDamFields();
    void setCellVisible(QWidget *field, bool visible);

    TMainForm &m_mainForm;
    TDMU &m_dmu;
    TGlobals &m_globals;
    std::unique_ptr<TManSys> m_driver;
    QHash<QWidget *, QWidget *> m_cellOf;
    bool m_syncingGrid = false;
};

} // namespace Ulmora
