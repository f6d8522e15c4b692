#pragma once
// A one-line information window shown while the database is being updated.
#include <QDialog>

class QFrame;
class QLabel;

class TInfoMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInfoMsgDlg(QWidget *parent = nullptr);
    QFrame *BevelInfo;
    QLabel *LabelInfo;
};
