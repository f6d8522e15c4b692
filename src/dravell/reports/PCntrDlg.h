#pragma once
// "Utskriftscentral": Dravell's one entry to its reports. The user picks a report group on
// the tabs, a report in the list, the report's print settings (kept per report in
// dv_rappins), the selection rows, the sort order, the animal categories (flags of the
// herd's BESVAR row, written at once), the columns or rows and the report's own options,
// and presses "Skriv ut". The report's form prints to the printer or to the report file;
// the dialog then shows the preview or makes the PDF. It stays open for the next report.
//
// While a report form runs it reads its parameters back from the dialog, which is the
// form's TPrintCentralSource.
#include "DataSetTable.h"
#include "Globals.h"
#include "PrintCentralControls.h"
#include "PrintCentralSource.h"
#include "ReportColumns.h"
#include "ReportSettingsRow.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace Dravell {

class TValfriDv;

class TPrintCentralDlg : public QDialog, public TPrintCentralSource {
    Q_OBJECT
public:
    static constexpr int HelpContext = 11;
    static constexpr int ColumnsHelpContext = 149;
    static constexpr int RowsHelpContext = 159;
    // The report groups of the tabs, in tab order.
    static constexpr std::array<int, 5> TabGroups{2, 3, 4, 6, 7};

    explicit TPrintCentralDlg(QWidget *parent = nullptr);
    ~TPrintCentralDlg() override;

    // --- what the main window and the report forms use ---
    int GetReportGroup() const override;
    // Selects the tab of group 2, 3, 4, 6 or 7 (which refills the report list); any other
    // group does nothing.
    void SetReportGroup(int group);
    int GetReportIndex() const override;
    void SelectReport(int index);
    bool GetCreatePdf() const override;
    bool GetPreview() const override;
    bool GetLandscape() const override;
    bool GetShading() const override;
    int GetFontSizeChoice() const override;
    int GetColumnGap() const override;
    bool GetMemoRow() const override;
    void SetMemoRow(bool on);
    int GetSortPosition() const override;
    QString GetSortFields() const override;
    const TSelections &Selections() const override { return m_selections; }
    const TReportColumns &Columns() const override { return m_columns; }
    const TValfriDv *OptionalColumns() const override { return m_optional.get(); }
    DataSet *BesVar() const override { return uteBesVar.get(); }
    TReportColumns &ColumnState() { return m_columns; }

    // --- the steps of the Part's routines ---
    void FillReportList();
    void SetSelection(int row, const QString &caption, int maxLength, quint8 kind);
    void ReadSelections();
    void BuildColumnList();
    void LoadColumns();
    void SaveColumns();
    // Runs the column chooser: mode 0 columns, 1 rows.
    void DefColumn(int mode);
    void KoListSelect();
    void ObsListSelect();
    void UdListSelect();

    // --- controls ---
    QTabBar *TabSetGroup;
    QGroupBox *GroupBoxReport, *GroupBoxSort, *GroupBoxSel;
    QListWidget *ListBoxReport, *ListBoxSort;
    QCheckBox *DBCheckBoxPrev, *DBCheckBoxCreatePDF, *DBCheckBoxSkugg, *DBCheckBoxLigg;
    QLabel *LabelFontSize, *LabelColMargin;
    QComboBox *DBComboBoxFontSize, *DBComboBoxColMargin;
    std::array<QLabel *, SelectionRows + 1> LabelSel{};
    std::array<QLineEdit *, SelectionRows + 1> EditLow{}, EditHigh{};
    QGroupBox *GroupBoxDjKatKU, *GroupBoxDjKatObs, *GroupBoxDjKatUD, *GroupBoxDjKatSL;
    // "Sem kv&igor" of the observation lists' box (hidden for reports 4 and 5).
    QCheckBox *CheckBoxObsKviga;
    QPushButton *ColDefBtn, *VillkDefBtn, *RowDefBtn, *OKBtn, *CloseBtn, *HelpBtn;

    std::unique_ptr<TableDataSet> uteBesVar;
    std::unique_ptr<TableDataSet> uteRappIns;
    // The chosen report's row of uteRappIns.
    std::unique_ptr<TReportSettingsRow> m_settingsRow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    QGroupBox *categoryBox(const QString &name, const QList<std::pair<QString, QString>> &boxes);
    void TabSetGroupClick();
    void ListBoxReportClick();
    void ListBoxSortClick();
    void OKBtnClick();
    void VillkDefBtnClick();
    void FormKeyUp(QKeyEvent *event);
    // The configuration of the selected report (the Part's table).
    void configureReport(int group, int report);
    void showSettingsRow();
    void selectSortEntry();
    // The settings row: put into edit, a field set, pending edits posted.
    void setSetting(const QString &field, const QVariant &value);
    void postSettings();
    QVariant setting(const QString &field) const;
    // The category boxes from the BESVAR row; a box click writes its flag at once.
    void showCategories();
    void writeCategory(const QString &field, bool on);
    // The check of a selection edit that is left; false keeps the focus in it.
    bool checkSelectionEdit(QLineEdit *edit, bool high);
    bool checkAllSelectionEdits();
    // The group of the tab and the report of the list as the sort and column state know them.
    int selectionRowOf(const QLineEdit *edit) const;

    // The print settings' boxes and choices with their fields.
    PrintCentralParts::TSettingControls m_settingControls;
    TReportColumns m_columns;
    std::unique_ptr<TValfriDv> m_optional;
    TSelections m_selections{};
    std::array<int, SelectionRows + 1> m_maxLength{};
    TGlobals::TCaptionList m_sortCaptions;
    // Category box -> BESVAR field.
    QList<std::pair<QCheckBox *, QString>> m_categories;
    bool m_closed = false;
};

// The one print central while it is open (the report forms' way back to it).
inline TPrintCentralDlg *PrintCentralDlg = nullptr;

} // namespace Dravell
