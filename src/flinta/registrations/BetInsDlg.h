#pragma once
// The frame the mating and the insemination windows share: the date and barn-number
// fields with the female's birth identity, the technician list, the grid of the herd's
// events in yr_betinsdr (the window's own table, newest first) with its sort orders, the
// buttons, the reporting of failures as status errors, and the window's place in the work
// area. Each window adds its own fields and registration.
#include "BetInsFrame.h"
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "MainChildForm.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class TDateEdit;
class TDbGlobals;
class TScaler;

namespace Flinta {

class TDataModule1;
class TGlobals;
class TMainForm;

// The event grid: a column of sex-sorting shows as a check box.
class TBetInsGridModel : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

class TBetInsDlg : public TMainChildForm {
    Q_OBJECT
public:
    TBetInsDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals, const QString &caption,
               int kind, int helpContext, const QString &kindFilter, const QList<QPair<QString, QString>> &sorts);
    ~TBetInsDlg() override;

    int Kind() const override { return m_kind; }
    DataSet *NavDataSet() const override { return const_cast<TableDataSet *>(&m_events); }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;
    void ChildDeactivate(QObject *sender) override;

    // The window's own event table, shown in the grid.
    TableDataSet &Events() { return m_events; }

    void rgpSortClick();
    void ComboBoxIdbonrEnter();
    void ComboBoxIdbonrChange();
    void ComboBoxTjmEnter();
    void DeleteTjm(const QString &number);

    TDateEdit *DateEdit1;
    QComboBox *ComboBoxIdbonr, *ComboBoxTjm;
    QLabel *LabelFoedId;
    QGroupBox *rgpSort;
    QButtonGroup *m_sortGroup;
    QPushButton *bbnRegister, *bbnGetRow, *bbnDelete, *bbnClear, *bbnBetaekning, *bbnSeminering, *bbnAvelstjurar,
        *bbnClose, *bbnHelp;
    QTableView *dbgGrid;

protected:
    // Whether the barn numbers are those of the departed females.
    virtual bool Departed() const = 0;
    virtual void FormActivate();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // A labelled field in the fields' grid at row and column.
    void AddField(const QString &caption, QWidget *control, int row, int column);
    void SetGridColumns(const QList<QPair<QString, QString>> &columns);
    // The end of a subclass's constructor: scaling.
    void FinishCreate();
    // Every failure as a status error; the focus to the last one's field.
    void ReportFailures(const TBetResult &result);
    // The register button's work: "checking" on the status line, the registration (an
    // exception from it a write failure at the barn number), then "registered" with the
    // fields emptied by clearFields, or the failures; last the grid on the row lastKey
    // holds once the registration is done.
    void RunRegistration(const std::function<TBetResult()> &registration, const QVariantList &lastKey,
                         const std::function<void()> &clearFields);
    // The delete button's work on the grid's current row: removal asks "Ska aktuell rad
    // tas bort?" through the confirmation it is given; No leaves everything as it was, any
    // other outcome reports its failures, empties the fields and reads the grid again.
    void RunRemoval(const std::function<TBetResult(const QVariantList &key, const std::function<bool()> &confirm)>
                        &removal,
                    const std::function<void()> &clearFields);
    // The names of the bulls the filter lets through, by name, as the combo box's list
    // (its typed text kept); keepFilter leaves the filter on the data module's bull table
    // for a search by name that follows.
    void FillBullNames(QComboBox *combo, const QString &filter, bool keepFilter);
    // The grid on the row of these key values.
    void ShowRow(const QVariantList &key);
    // The key of the grid's current row; empty when there is none.
    QVariantList CurrentKey() const;
    QString TechnicianDefault() const;

    TMainForm &m_mainForm;
    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TGlobals &m_globals;
    int m_kind;
    QString m_kindFilter;
    QStringList m_sortIndexes;
    TableDataSet m_events;
    std::unique_ptr<TBetInsGridModel> m_model;
    QGridLayout *m_fields;
    QWidget *m_fieldPanel;
    QHBoxLayout *m_buttons;
    TScaler *Scaler1 = nullptr;
    bool m_firstActivation = true;
    bool m_filling = false;
};

// Empties a combo box's text and choice.
void ClearComboText(QComboBox *combo);
// The combo box's text, or its item's when one is chosen.
void SetComboText(QComboBox *combo, const QString &text);

} // namespace Flinta
