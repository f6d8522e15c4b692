/*
 * Gives a lactation chart a floating tool window of its own and remembers its placement in the ini
 * file. The constructor reads the placement and the destructor writes it, while closing or
 * double-clicking only hides the window, so the same object can be shown again. Activating the
 * window is passed on as a signal.
 */
#include "IndLakt.h"

#include "IniFile.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// Reader and writer both take the section name from here, so each numbered window finds its own
// placement again.
QString chartWindowSection(int number) { return QStringLiteral("Diagram%1").arg(number); }

} // namespace

TIndLaktChartForm::TIndLaktChartForm(int number, const QString &iniFileName, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_number(number), m_iniFileName(iniFileName)
{
    setWindowTitle(QStringLiteral("Diagram %1").arg(number));
    setObjectName(QStringLiteral("IndLaktChartForm%1").arg(number));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ChartFX = new TIndFstChartView(number == 1 ? 4 : 5, this);
    layout->addWidget(ChartFX);
    connect(ChartFX, &TIndFstChartView::DoubleClicked, this, &QWidget::hide);

    // The first size shows the chart's labels whole (at 400 by 200 Qt Charts cut them to
    // "..."); a size the farmer gave the window is kept in dravell.ini.
    const IniFile ini(m_iniFileName);
    const QString section = chartWindowSection(number);
    setGeometry(ini.ReadInteger(section, QStringLiteral("Left"), 120), ini.ReadInteger(section, QStringLiteral("Top"), 120),
                ini.ReadInteger(section, QStringLiteral("Width"), DefaultWidth),
                ini.ReadInteger(section, QStringLiteral("Height"), DefaultHeight));
    // Set after the geometry, so the window has its stored normal size to return to when it is no
    // longer maximised.
    if (ini.ReadBool(section, QStringLiteral("Maximized"), false)) setWindowState(Qt::WindowMaximized);
}

TIndLaktChartForm::~TIndLaktChartForm()
{
    try {
        IniFile ini(m_iniFileName);
        const QString section = chartWindowSection(m_number);
        // A maximised window stores its normal rectangle, as the full-screen size would otherwise
        // replace the size the user chose.
        const QRect placement = isMaximized() ? normalGeometry() : geometry();
        ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
        ini.WriteInteger(section, QStringLiteral("Top"), placement.top());
        ini.WriteInteger(section, QStringLiteral("Height"), placement.height());
        ini.WriteInteger(section, QStringLiteral("Left"), placement.left());
        ini.WriteInteger(section, QStringLiteral("Width"), placement.width());
    } catch (...) {
        // A placement that cannot be stored is not worth stopping the card's close for.
    }
}

// Ignoring the event keeps Qt from carrying out the close; the owner decides when the window is
// destroyed.
void TIndLaktChartForm::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

bool TIndLaktChartForm::event(QEvent *event)
{
    // Only announces the activation; the event still goes to QWidget, which needs it for its
    // normal handling.
    if (event->type() == QEvent::WindowActivate) emit Activated();
    return QWidget::event(event);
}

} // namespace Dravell
