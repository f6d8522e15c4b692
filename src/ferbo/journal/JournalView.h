#pragma once
// The journal window that "Ändra journal" and "Visa journal" share: the herd's journal
// rows (yr_view_journal) in an upper grid, the animal-register row of the current
// journal row (yr_view_harst) in a lower grid, the side and sort choices, the boxes for
// removed rows and for the journal filter, and the activation protocol with the main
// window. The two windows differ only where their classes say.
#include "DataSetQuery.h"
#include "DataSetTable.h"
#include "MainChildForm.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QCheckBox;
#include <QMdiSubWindow>
class QPushButton;
class QTableView;
class TDbGlobals;

namespace Ferbo {

class TJournalGridModel;
class TMainForm;

class TJournalView : public TMainChildForm {
    Q_OBJECT
public:
    ~TJournalView() override;

    TableDataSet uteJournal; // yr_view_journal
    QueryDataSet uteHarst;   // the row of yr_view_harst of the current journal row

    QButtonGroup *rgpSida = nullptr;
    QButtonGroup *rgpSort = nullptr;
    QCheckBox *chbShowDeleted = nullptr;
    QCheckBox *chbUseFilter = nullptr;
    QPushButton *bbnFilter = nullptr;
    QPushButton *bbnClose = nullptr;
    QTableView *dbgJournal = nullptr;
    QTableView *dbgHarst = nullptr;
    TJournalGridModel *JournalModel() const { return m_journalModel.get(); }
    TJournalGridModel *HarstModel() const { return m_harstModel.get(); }
    QMdiSubWindow *SubWindow() const { return m_subWindow; }

    DataSet *NavDataSet() const override;
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    // The filter text of the side, the two boxes and the main window's journal filter;
    // first row afterwards.
    void SetJournalTableFilters();
    void rgpSidaClick();
    virtual void rgpSortClick();
    void bbnFilterClick();
    // The memo dialog of the current row's field, titled with its column title.
    void OpenMemo(int column);
    // Selects a side or sort item as the user's click would.
    void ChooseSide(int item);
    void ChooseSort(int item);

    bool FirstActivate = true;

protected:
    TJournalView(TMainForm &mainForm, TDbGlobals &db, const QString &caption, int helpContext);
    // Opens the data sets and builds the window; derived windows call it last in their
    // constructor, after adding their own buttons to ButtonRow().
    void FormCreate();
    virtual void afterActivate() {}
    // Whether the animal's short name goes to the status line (the show view).
    virtual bool ShowsNameInStatus() const { return false; }
    void closeEvent(QCloseEvent *event) override;
    void addButton(QPushButton *button);
    QWidget *ButtonRow() const { return m_buttonRow; }
    void syncGrid();

    TMainForm &m_main;
    TDbGlobals &m_db;

private:
    void followJournal();
    void calcHarst(DataSet &harst);

    int m_helpContext;
    std::unique_ptr<TJournalGridModel> m_journalModel;
    std::unique_ptr<TJournalGridModel> m_harstModel;
    QWidget *m_buttonRow = nullptr;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_syncingGrid = false;
};

} // namespace Ferbo
