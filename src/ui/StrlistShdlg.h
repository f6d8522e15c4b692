#pragma once
// A window that shows a list of text lines and prints it, one report line per text line.
#include "ReportSystem.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TDlgShowStrlist : public QDialog {
    Q_OBJECT
public:
    explicit TDlgShowStrlist(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *PrintBtn, *CloseBtn;
    ReportSystem ReportSystem1;

    // Prints the memo's lines through the report system (its destination and windows).
    bool PrintLines();
    // Sizes the window so that the memo shows its longest line and all its lines, as far
    // as the screen's work area allows.
    void FitToText();
};

// Shows the lines in a text-list window with the caption, modally over the active window.
void ShowTextListWindow(const QString &caption, const QStringList &lines);
