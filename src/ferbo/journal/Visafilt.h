#pragma once
// The journal filter dialog "Journalfilter": the range of event dates and the range of
// numbers within the side that the journal views show while their box "Använda filter"
// is ticked. The ranges live in ferbo.ini [Filter]; only OK stores them, after both
// dates have been checked, and the opener then rebuilds the filter text.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace Ferbo {

class TMainForm;

// The four texts of [Filter] as the dialog shows them; a missing key shows its default.
struct TJournalFilterRanges {
    QString Datelow, Datehigh;
    QString Numlow = QStringLiteral("0");
    QString Numhigh = QStringLiteral("999999");
};
TJournalFilterRanges ReadJournalFilterRanges(const QString &iniFileName);
void WriteJournalFilterRanges(const QString &iniFileName, const TJournalFilterRanges &ranges);

class TFilterVisaDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 63;
    TFilterVisaDlg(const QString &iniFileName, QWidget *parent = nullptr);

    QLineEdit *daeDatumFom = nullptr;
    QLineEdit *daeDatumTom = nullptr;
    QLineEdit *edtNrFom = nullptr;
    QLineEdit *edtNrTom = nullptr;
    QPushButton *bbnOk = nullptr;
    QPushButton *bbnCancel = nullptr;

    // Checks a date edit as the user leaves it: a text that gives a date is written back
    // in full, one that does not shows "Datum har fel format!" and keeps the focus there.
    bool CheckDateEdit(QLineEdit *edit);
    // OK: both dates are checked; the ranges are stored only when both are right.
    void bbnOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_iniFileName;
    bool m_checking = false;
};

// The menu command and the views' "&Filter...": shows the dialog; after OK the main
// window's filter text is rebuilt. True when the ranges were stored.
bool ShowJournalFilterDialog(TMainForm &mainForm);

} // namespace Ferbo
