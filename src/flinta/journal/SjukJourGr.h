#pragma once
// The window "Registrera sjuk-/läkemedelsjournal": every row of the herd's health and
// medicine journal yr_lsb in a chosen order, with New, Change and Delete, which open the
// entry window (SjukJour.h) in that mode. The entry window writes through this window's
// journal, so it lives only while this window does.
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "MainChildForm.h"
#include "SjukJour.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTableView;
class TDbGlobals;
class TScaler;

namespace Flinta {

class TMainForm;

class TFSjukJourRegGr : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 109;
    TFSjukJourRegGr(TMainForm &main, TDbGlobals &db);
    ~TFSjukJourRegGr() override;

    // The open list to the front, else a new one.
    static TFSjukJourRegGr *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return const_cast<TableDataSet *>(&m_journal); }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    // 0 new, 1 change, 2 delete: read by the entry window on its first activation.
    int EntryMode = 0;
    TableDataSet &Journal() { return m_journal; }
    TFSjukJourReg *EntryWindow() const { return m_entry; }

    void FormActivate();
    void rgpSortClick();
    void bbnNewClick() { openEntry(0); }
    void bbnEditClick() { openEntry(1); }
    void bbnDeleteClick() { openEntry(2); }
    // Re-reads the journal after the entry window wrote; idNrHand > 0 becomes current.
    void JournalWritten(qlonglong idNrHand);
    // Change and Delete act on a current row: off while the list is empty.
    void UpdateButtons();

    QGroupBox *rgpSort;
    QButtonGroup *m_sortGroup;
    QPushButton *bbnNew, *bbnEdit, *bbnDelete, *bbnClose, *bbnHelp;
    QTableView *dbgLSB;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openEntry(int mode);

    TMainForm &m_mainForm;
    TDbGlobals &m_db;
    TableDataSet m_journal;
    std::unique_ptr<DataSetModel> m_model;
    QPointer<TFSjukJourReg> m_entry;
    TScaler *Scaler1 = nullptr;
    bool m_firstActivation = true;
};

} // namespace Flinta
