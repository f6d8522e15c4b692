#pragma once
// The frame of the report option dialogs of the print central's "Villkor...": a fixed
// dialog with one group box of options over the herd's BESVAR row, OK, Avbryt and Hjälp.
// The row is read into the dialog's controls when it opens and written only on OK; Avbryt
// leaves it as it was. A number edit refuses what lies above its field's upper limit.
#include <QDialog>
#include <QList>
#include <QString>
#include <QValidator>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TableDataSet;

namespace Dravell {

// The widgets of an option row as one list.
template <typename... TWidget>
QList<QWidget *> RowWidgets(TWidget *...widgets)
{
    return {static_cast<QWidget *>(widgets)...};
}

// Accepts an empty text or a number of at most `decimals` decimals (comma or point) that
// is not above `top`; anything else is refused as it is typed.
class TLimitValidator : public QValidator {
    Q_OBJECT
public:
    TLimitValidator(double top, int decimals, QObject *parent = nullptr);
    State validate(QString &input, int &position) const override;

private:
    double m_top;
    int m_decimals;
};

class TReportOptionsDlg : public QDialog {
    Q_OBJECT
public:
    ~TReportOptionsDlg() override;

    QGroupBox *GroupBox;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    std::unique_ptr<TableDataSet> uteBesVar;

    // The edit or box bound to a field (tests and subclasses).
    QLineEdit *NumberEdit(const QString &field) const;
    QCheckBox *FlagBox(const QString &field) const;

protected:
    // writeEveryField: the plain-control dialogs write every control on OK; the others
    // only what the user changed.
    TReportOptionsDlg(const QString &objectName, const QString &caption, int helpContext, const QString &boxCaption,
                      bool writeEveryField, QWidget *parent);

    QCheckBox *flag(const QString &caption, const QString &field);
    QLineEdit *number(const QString &field, double top, int decimals = 0);
    QComboBox *choice(const QStringList &items, const QString &field);
    // Reads the row into the controls; call once the controls are made.
    void loadValues();
    // A subclass's own fields, written with the others on OK.
    virtual void writeExtra(TableDataSet &) {}
    void done(int result) override;

private:
    bool writeValues();

    struct TBinding {
        QString field;
        QCheckBox *box = nullptr;
        QLineEdit *edit = nullptr;
        QComboBox *combo = nullptr;
        int decimals = 0;
        QVariant loaded;
    };
    QVariant controlValue(const TBinding &binding) const;
    QList<TBinding> m_bindings;
    bool m_writeEveryField;
};

// The test-milking options (herd test-milking results, individual animal data): the
// blocks of the report and the period of months "Senaste 12 månader" .. "Samtliga
// månader", which counts only with the test-milking block.
class TTestMilkingOptionsDlg : public TReportOptionsDlg {
    Q_OBJECT
public:
    std::array<QRadioButton *, 5> PeriodButtons{};
    QCheckBox *CheckBoxPmUppg = nullptr;
    void CheckBoxPmUppgClick();

protected:
    TTestMilkingOptionsDlg(const QString &objectName, const QString &caption, int helpContext,
                           const QString &boxCaption, const QList<std::pair<QString, QString>> &blocks,
                           const QString &testMilkingField, const QString &periodField, QWidget *parent);
    void writeExtra(TableDataSet &row) override;

private:
    QButtonGroup *m_period;
    QString m_periodField;
};

// The event and disturbance options: one row per list, each with its include flag and
// its values. Report 0 lists all requested events or disturbances: every row shows its
// include box and values. Report n lists one: only row n is active, without include boxes.
class TListOptionsDlg : public TReportOptionsDlg {
    Q_OBJECT
public:
    struct TRow {
        QLabel *Label = nullptr;
        QCheckBox *Include = nullptr;
        QList<QWidget *> Values;
    };
    // Row n of the lists at index n - 1.
    QList<TRow> Rows;

    void AktiveraKontroll(bool all);

protected:
    TListOptionsDlg(const QString &objectName, const QString &caption, int helpContext, int report, QWidget *parent);
    // Adds a row: the label and include box of the caption (the include box may have its
    // own caption) and the value widgets in the columns after it.
    void addRow(const QString &caption, const QString &includeField, const QList<QWidget *> &values,
                const QString &includeCaption = QString());

    QGridLayout *m_grid;
    int m_report;
};

} // namespace Dravell
