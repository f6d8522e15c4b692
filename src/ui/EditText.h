#pragma once
// A one-line text-entry dialog: a prompt, an edit of limited length, optionally digits
// only; OK needs a text that is not blank.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TEditTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEditTextDlg(QWidget *parent = nullptr);

    void SetPrompt(const QString &text);
    QString GetValue() const;
    // At 16 characters or more the dialog grows 10 pixels per character above 15.
    void SetMaxLength(int n);
    bool DigitsOnly = false;

    QLabel *Label1;
    QLineEdit *Edit1;
    QFrame *Bevel1;
    QPushButton *OKBtn, *CancelBtn;

    void accept() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
