#pragma once
// "Välj nyckeltalsgrupp": the saved key-figure groups of one report of the print central.
// The user picks one to fetch or deletes one; the print central also uses the dialog
// unseen to find the number a new group is saved under, and reads and writes the groups
// through its two table objects.
#include <QDialog>
#include <QList>

#include <memory>

class QComboBox;
class QPushButton;
class QueryDataSet;
class TDbGlobals;
class TableDataSet;

namespace Dravell {

class TNyckGrpPickDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 302;
    static constexpr int MaxGroups = 99;
    // The base group: a name containing it is neither saved nor deleted.
    static inline const QString BaseGroup = QStringLiteral("Grundinställning");
    static inline const QString HeadTable = QStringLiteral("dv_srappdhuv");
    static inline const QString RowTable = QStringLiteral("dv_srappdef");

    explicit TNyckGrpPickDlg(TDbGlobals &db, QWidget *parent = nullptr);
    ~TNyckGrpPickDlg() override;

    void SetGroup(int reportGroup);
    // Loads the names once both the report group and the report number are set.
    void SetReport(int reportNumber);
    // The report's group names in name order and the free numbers; selects the first name.
    void LoadNames();
    // The number a new group of this name is saved under, -1 when it may not be saved
    // (the base name, no free number, or an existing name the user keeps).
    int GetSaveNumber(const QString &name);
    // Deletes the report's group of this name with its rows; its number, -1 when none.
    int DeleteGroup(const QString &name);
    // The chosen name, empty when none.
    QString SelectedName() const;
    // The free group numbers, lowest first.
    const QList<int> &FreeNumbers() const { return m_free; }

    QComboBox *NameCombo;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn, *DeleteBtn;
    std::unique_ptr<TableDataSet> uteSRappDHuv;
    std::unique_ptr<TableDataSet> uteSRappDef;
    std::unique_ptr<QueryDataSet> uqyNyckelNamn;

private:
    void deleteClick();
    void updateButtons();

    TDbGlobals &m_db;
    int m_reportGroup = 0;
    int m_reportNumber = 0;
    QList<int> m_free;
    QString m_kindWord = QStringLiteral("Nyckeltalsgrupp");
};

} // namespace Dravell
