#pragma once
// "Individuella djuruppgifter": a small side window of the main window that shows one
// animal while the user works elsewhere: its identity and parentage, its yields of the
// last twelve months and of the control year, and on four tabs its test days, calvings,
// services and other events. It follows the animal of the window last bound to the main
// window's navigator and never writes.
#include "MainForm.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class QueryDataSet;
class TableDataSet;
class TDbGlobals;

namespace Dravell {

class TGlobals;
class TIndDjUppModel;

class TIndDjurUppForm : public QWidget, public IDataSheetSync {
    Q_OBJECT
public:
    static constexpr int HelpContext = 145;
    static inline const QString IniSection = QStringLiteral("Djuruppgifter");
    // The grey of yields not updated by the latest test (8421504).
    static inline const QColor StaleColour = QColor(128, 128, 128);

    TIndDjurUppForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db);
    ~TIndDjurUppForm() override;

    // The menu command "&Individuella djuruppgifter": the open window brought to the
    // front, else a new one following the current animal.
    static TIndDjurUppForm *ShowDataSheet(TMainForm &mainForm);

    // Shows the current animal of the data set bound to the main window's navigator (a
    // table of dv_indakt or dv_view_indpm2), or no animal.
    void SyncToCurrentAnimal() override;
    // Reads the animal's row again and shows everything.
    void RefreshData();

    // The stay-on-top style of the settings ([StayOnTop] Djuruppgifter).
    void SetStayOnTop(bool on);

    void SetLayout(int mode);
    void ApplyLayout();
    void ShowAll();
    void ShowAnimalData();
    void ShowYields();
    void ShowTab(int tab);

    int LayoutMode = 0; // 0 a cow, 1 young stock
    std::array<bool, 2> ShowDjurUppg{true, true};
    bool ShowPmRes = true;
    bool Activated = false;
    bool CloseKeyArmed = false;
    bool PanelsChanged = false;

    QWidget *TopPanel = nullptr;
    QWidget *DjurUppPanel = nullptr;
    QWidget *PmResPanel = nullptr;
    QWidget *PmListPanel = nullptr;
    QTabBar *TabSet = nullptr;
    QTableView *dbgHaend = nullptr;
    QToolButton *ExpandDjurUppBtn = nullptr;
    QToolButton *CollapseDjurUppBtn = nullptr;
    QToolButton *ExpandPmResBtn = nullptr;
    QToolButton *CollapsePmResBtn = nullptr;
    QLabel *LabelNamn = nullptr;
    QLabel *LabelKategori = nullptr;
    QTimer *Timer1 = nullptr;

    // The animal panel's box of a field (IDBONR, RASSTR, KDKOEN, SEID, DAFOED, FAARSTR,
    // MSEID, FIDSTR, MFIDSTR).
    QLineEdit *AnimalBox(const QString &field) const;
    // The yields panel's box: row 0 the last twelve months, 1 the control year; column
    // 0..7 milk, fat, protein, ECM, deviation, days, index, NTM (nullptr where none).
    QLineEdit *YieldBox(int row, int column) const { return m_yields[row][column]; }
    TableDataSet &Animal() const { return *m_animal; }
    QueryDataSet &TabQuery(int tab) const { return *m_queries[tab]; }
    TIndDjUppModel *GridModel() const { return m_model; }
    int NonClientHeight() const { return m_nonClient.height(); }

protected:
    bool event(QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildAnimalPanel();
    void buildYieldsPanel();
    void buildQueries();
    void readPlacement();
    void savePlacement();
    void formActivate();
    QString animalId() const;

    QPointer<TMainForm> m_main;
    TGlobals &m_globals;
    std::unique_ptr<TableDataSet> m_animal;
    std::array<std::unique_ptr<QueryDataSet>, 4> m_queries;
    TIndDjUppModel *m_model = nullptr;
    std::map<QString, QLineEdit *> m_animalBoxes;
    std::array<std::array<QLineEdit *, 8>, 2> m_yields{};
    QSize m_nonClient;
    bool m_applying = false;
};

// The grid's face over the selected tab's query: the tab's columns and titles, the
// display texts and formats, the disease colour and the body-condition date as the hint
// of the score.
class TIndDjUppModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTab(int tab, QueryDataSet *query);
    int Tab() const { return m_tab; }
    QString Text(int row, const QString &field) const;
    int ColumnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant value(int row, const QString &field) const;
    int m_tab = 0;
    QueryDataSet *m_query = nullptr;
};

} // namespace Dravell
