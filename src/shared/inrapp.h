#pragma once
// The reporter dialog "Uppgiftslämnare": asks for the name of the person who reports the
// registrations, at most 10 letters or digits without blanks.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TInRappDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxReporterLength = 10;

    explicit TInRappDlg(QWidget *parent = nullptr);

    QGroupBox *gbxBeInrapp;
    QLineEdit *edtBeInrapp;
    QPushButton *bbnOk, *bbnCancel;

    // The name as typed; meaningful when the dialog closed with OK (result 1).
    QString GetReporter() const;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
