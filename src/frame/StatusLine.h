#pragma once
// The status line of a main window: the first panel of its status bar.
#include <QString>

class QStatusBar;

// The first line of the text in the first panel of the status bar: the bar's QLabel
// named "StatusPanel1" when it has one, else its message area. No bar: nothing.
void ShowStatusText(QStatusBar *statusBar, const QString &text);
