#pragma once
// The window "Djurenhetsberäkning": the herd's animal units over a range of dates and per
// hectare of the farm's area. The range and the area are kept in the herd's one-row
// yr_dje, which also holds the age bands and factors the calculation uses.
#include "MainChildForm.h"

#include <QSqlDatabase>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TDateEdit;

namespace Flinta {

class TMainForm;

// The area or number of ewes as typed: a number with '.' or ',' as decimal separator;
// ok false for anything else.
double EndastFloatValue(const QString &text, bool *ok);
// Units per hectare as shown (4 decimals) reach the limit of 1.41.
bool AnimalUnitsAboveLimit(double perHectare);
// Stores the range and the area in the herd's yr_dje row (made when missing). Throws DbError.
void UppdatDjE(const QSqlDatabase &herd, const QString &from, const QString &to, double area);

class TRegDjeDlg : public TMainChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 113;
    explicit TRegDjeDlg(TMainForm &mainForm);
    ~TRegDjeDlg() override;

    int Kind() const override;
    DataSet *NavDataSet() const override { return nullptr; }
    int NavFlags() const override { return 0; }
    int ToolMask() const override { return 0; }
    void ChildActivate(QObject *sender) override;

    void bbnCalcClick();
    void bbnRegisterClick();
    // True when the text of the field is empty or a number; else the input error.
    bool EndastFloat(QLineEdit *field);

    TDateEdit *Dafrom, *DaTom;
    QLineEdit *areal, *antack;
    QLabel *lv0, *lv6, *lv24, *lvt, *la0, *la6, *la24, *lat, *Label5, *Label7;
    QPushButton *bbnCalc, *bbnRegister, *bbnClose, *bbnHelp;
    QWidget *pnlCalc;
    QProgressBar *ProgressBar1;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs work under the wait cursor with the calculating panel shown; a failure shows as
    // an error box and gives false. With repaintNow the window is drawn at once as the
    // panel comes and goes.
    bool runCalculating(const std::function<void()> &work, bool repaintNow);
    bool CheckInput();
    void InputError(QWidget *field, const QString &message);

    TMainForm &m_main;
};

} // namespace Flinta
