/*
 * Shows a message's first line and repaints the bar at once, so it appears even while work holds
 * up events.
 */
#include "StatusLine.h"

#include <QLabel>
#include <QStatusBar>

void ShowStatusText(QStatusBar *statusBar, const QString &text)
{
    if (!statusBar)
        return;
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(line);
    else
        statusBar->showMessage(line);
    statusBar->repaint();
}
