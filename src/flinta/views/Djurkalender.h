#pragma once
// The window "Djurkalendern": one month of the whole herd as a sheet of six weeks, every
// day with up to eight icons for what was registered that day, and below it the
// registrations themselves in grids, for the month or, after a click on a day, for that
// day. It registers nothing. The month and its filters are DjurkalenderData.h.
#include "DataSetModel.h"
#include "DjurkalenderData.h"
#include "MainChildForm.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class TDbGlobals;
class TScaler;

namespace Flinta {

class TMainForm;

// The pictures of the eight icons, of our own, at a size in pixels.
QPixmap CalendarIconPicture(int icon, int size);

class TDjurkalenderDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 61;
    TDjurkalenderDlg(TMainForm &main, TDbGlobals &db);
    ~TDjurkalenderDlg() override;

    // The open calendar to the front, else a new one.
    static TDjurkalenderDlg *Open(TMainForm &main);

    int Kind() const override;
    DataSet *NavDataSet() const override { return m_navigator; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    TDjurkalenderData &Data() { return m_data; }
    int Year() const { return m_year; }
    int Month() const { return m_month; }

    // ---- Handlers ------------------------------------------------------------------------
    void FormActivate();
    void drawmonth();
    void SpeedButton1Click(); // previous month
    void SpeedButton2Click(); // next month
    void CheckBox1Click();
    // A click on a day panel or an icon.
    void mp1_1Click(QWidget *control);
    void LabelManAarClick();
    void JournalSourceDataChange();
    void JournalGridDblClick();
    void RadioGroupGridValClick();
    // Shows a month (tests and the first activation).
    void ShowMonth(int year, int month);

    QToolButton *SpeedButton1, *SpeedButton2;
    QLabel *LabelManAar;
    QCheckBox *CheckBox1;
    QGroupBox *RadioGroupGridVal;
    QButtonGroup *m_gridChoice;
    QTableView *dbgJournal, *dbgAnimal, *dbgServices, *dbgTestMilkings, *dbgDryingOff, *dbgHealthJournal, *dbgDisease;
    QDialog *MemoWindow = nullptr;
    QPlainTextEdit *MemoText = nullptr;

    // The cell panel, its day label and its icons (rows and columns from 1).
    QFrame *Cell(int row, int column) const { return m_cells[size_t((row - 1) * 7 + column - 1)]; }
    QLabel *DayLabel(int row, int column) const { return m_dayLabels[size_t((row - 1) * 7 + column - 1)]; }
    QLabel *Icon(int row, int column, int icon) const
    {
        return m_icons[size_t(((row - 1) * 7 + column - 1) * ciCount + icon)];
    }
    QWidget *Marked() const { return m_marked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void unmark();
    void showGrids();
    QTableView *addGrid(const char *name, DataSet &source, const QList<QPair<QString, QString>> &columns,
                        std::unique_ptr<DataSetModel> model = nullptr);

    TMainForm &m_mainForm;
    TDbGlobals &m_db;
    TDjurkalenderData m_data;
    std::vector<std::unique_ptr<DataSetModel>> m_models;
    std::vector<QFrame *> m_cells;
    std::vector<QLabel *> m_dayLabels;
    std::vector<QLabel *> m_icons;
    TMonthSheet m_sheet;
    QWidget *m_marked = nullptr;
    DataSet *m_navigator = nullptr;
    TScaler *Scaler1 = nullptr;
    int m_year, m_month;
    bool m_animalFound = false;
};

} // namespace Flinta
