#pragma once
// The small picker for a new disease record: the day it happened and its diagnosis code.
// Only the codes the farmer may record himself are offered (71 to 79); the results from
// milk recording bring the others.
#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

#include <memory>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class DataSetModel;
class TableDataSet;

namespace Dravell {

class TAddKstSjukdDlg : public QDialog {
    Q_OBJECT
public:
    // common: the common database, where dv_diagnkod lives (opened read only).
    explicit TAddKstSjukdDlg(const QSqlDatabase &common, QWidget *parent = nullptr);
    ~TAddKstSjukdDlg() override;

    static QString Caption() { return QStringLiteral("Lägg till sjukdomsuppgifter"); }

    // Mode 2 is the layout for disease records (with the date).
    void SetMode(int mode);
    // Code table 2: the diagnosis codes, in code order.
    void SetCodeTable(int table);
    int CodeTable() const { return m_codeTable; }
    // The animal's exit date; a null date when it has none.
    QDate ExitDate;

    // The chosen day (a null date when the picker has none) and code (0 when none).
    QDate GetDate() const;
    int GetCode() const;

    QLineEdit *CodeEdit = nullptr;
    QLineEdit *TextEdit = nullptr;
    QDateEdit *DateEdit = nullptr;
    QTableView *CodeGrid = nullptr;
    QGroupBox *CodeGroup = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void accept() override;

private:
    void codeEdited(const QString &text);
    void textEdited(const QString &text);
    void repeatSearch();

    std::unique_ptr<TableDataSet> m_codes;
    DataSetModel *m_model = nullptr;
    int m_codeTable = 2;
    int m_mode = 2;
};

} // namespace Dravell
