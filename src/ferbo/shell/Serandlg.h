#pragma once
// The number series of the calves born in the herd ("Nummerserier"): the next number for
// bull calves (or for every calf) and, with separate series, for heifer calves, kept in
// the herd's journal header yr_besjourn (IDSONRT, IDSONRK, KDSONR). While the dialog is
// open the data module's own copy of the header is closed; OK stores the series after
// its checks, "Avbryt" leaves them as they were.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TDbGlobals;

namespace Ferbo {

class TDataModule1;

// An animal of the herd register, of any state, has the barn number; with a sex text
// ("1" or "2") only animals of that sex count. The number is a bound value.
bool SeriesTaken(const QSqlDatabase &herd, const QString &number, const QString &sex);

struct TSeriesEntry {
    QString Bulls;   // IDSONRT: bull calves, or every calf without separate series
    QString Heifers; // IDSONRK: heifer calves (kept also while hidden)
    bool Separate = false;
};
// The first check on OK that fails: its message and the edit to focus (1 the bull or
// common series, 2 the heifer series); an empty message when all pass.
struct TSeriesCheck {
    QString Message;
    int Focus = 0;
};
TSeriesCheck CheckSeries(const TSeriesEntry &entry,
                         const std::function<bool(const QString &number, const QString &sex)> &taken);

class TSerieDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 30;
    // data: the data module whose yr_besjourn is closed meanwhile (may be null).
    TSerieDlg(TDbGlobals &db, TDataModule1 *data, QWidget *parent = nullptr);
    ~TSerieDlg() override;

    // 1 focuses the bull (or common) series, 2 the heifer series, on activation.
    int FocusHint = 0;

    QLineEdit *dbeSerie1 = nullptr;
    QLineEdit *dbeSerie2 = nullptr;
    QLabel *lblSerie1 = nullptr;
    QLabel *lblSerie2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    void ShowSeriesFields();
    // The checks of OK; false (the message shown, the edit focused) keeps the dialog open.
    bool FormCloseQuery();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void store();
    void reopenDataModuleTable();

    TDbGlobals &m_db;
    TDataModule1 *m_data;
    bool m_closed = false;
};

// The birth registration's opening when the series it needs is missing: the caption
// "Nummerserier saknas" and the focus on that series (1 bull or common, 2 heifer).
// The modal result.
int ShowMissingSeriesDialog(TDbGlobals &db, TDataModule1 *data, int focusHint, QWidget *parent = nullptr);

} // namespace Ferbo
