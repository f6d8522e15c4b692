#pragma once
// The supplier and recipient register "Leverantörer/mottagare": the production places
// that the journal's movements name (yr_levppn), listed by number beside the edits of
// the current entry. A change is stored when another entry is chosen and when the dialog
// closes.
#include <QDialog>

#include <memory>

class QLineEdit;
class QTableView;
class TableDataSet;
class TDbGlobals;
class DataSetModel;

namespace Ferbo {

class TLevppnDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 69;
    explicit TLevppnDlg(TDbGlobals &db, QWidget *parent = nullptr);
    ~TLevppnDlg() override;

    TableDataSet &Table() const { return *m_table; }
    QTableView *Grid() const { return m_grid; }
    // The edit of a field of the table (PPN, NAMN, ADRESS, ...).
    QLineEdit *Edit(const QString &field) const;

    // "&Ny...": asks for the number; an existing number becomes the current entry,
    // a new one is added and becomes current.
    void NewLevBtnClick();
    // The entry for the number, added when the register lacks it; true when added.
    bool SelectOrAdd(const QString &number);
    // "&Ta bort": asks first (and says so when journal rows name the place).
    void DeleteBtnClick();
    void done(int result) override;

private:
    void showCurrent();
    void postPending();

    TDbGlobals &m_db;
    std::unique_ptr<TableDataSet> m_table;
    std::unique_ptr<DataSetModel> m_model;
    QTableView *m_grid = nullptr;
    QList<QPair<QString, QLineEdit *>> m_edits;
    bool m_loading = false;
};

} // namespace Ferbo
