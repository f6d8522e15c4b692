#pragma once
// "Hemmaförbrukning": the farm's own use of milk, day by day and one calendar month at a
// time, in yr_mjkred. Every month shown gets a row for each of its days; the user types
// the quantities straight into the grid.
#include "DataSetModel.h"
#include "DataSetTable.h"
#include "MainChildForm.h"
#include "RegDialog.h"

#include <QDate>

#include <memory>

class QCalendarWidget;
class QLabel;
class QTableView;
class QToolButton;
class TDbGlobals;

namespace Flinta {

class TMainForm;

// The table of the window with its two calculated fields, without the window.
class TMjkredData {
public:
    explicit TMjkredData(TDbGlobals &db);
    TableDataSet uteMjkred;
    // Opens the table (or refreshes it keeping the position).
    void Open();
    // Filters the table to the month and adds a row for each day it lacks; the first row
    // becomes current.
    void mjkredset(int year, int month);
    QDate ShownMonth() const { return m_first; }
    // The month as the header shows it: the year's four digits and the month's two.
    QString MonthText() const;

private:
    TDbGlobals &m_db;
    QDate m_first;
};

class TMjolkRedDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 72;
    TMjolkRedDlg(TMainForm &main, TDbGlobals &db);
    ~TMjolkRedDlg() override;
    static TMjolkRedDlg *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return &const_cast<TMjkredData &>(m_data).uteMjkred; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    TMjkredData &Data() { return m_data; }
    // Shows a month (the calendar follows).
    void ShowMonth(int year, int month);
    void sbnPriorClick();
    void sbnNextClick();
    void Calendar1Change();

    QLabel *lblMonth;
    QToolButton *sbnPrior, *sbnNext;
    QCalendarWidget *Calendar1;
    QTableView *wwDBGrid1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TMainForm &m_mainForm;
    TMjkredData m_data;
    std::unique_ptr<TRegGridModel> m_model;
};

} // namespace Flinta
