/*
 * Drives a label as a coloured status line. The Show methods store the two colours in members, set
 * the text and let apply() paint them through the label's palette; a registration or a deletion
 * then starts one timer and an error the other. The timer handlers change colours and leave the
 * text alone, so a message stays until the next Show call or ClearStatus. The label is a guarded
 * pointer: without it the colours are still tracked but nothing is painted.
 */
#include "MainStatus.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace Flinta {

namespace {
// Ticks one to four turn the text red, black, red, black; the fifth ends the blinking.
constexpr int kBlinkTicks = 5;

// Lets the window paint while the caller is still busy. User input is held back, so no new command
// can start in the middle of a check.
void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

TMainStatus::TMainStatus(QLabel *label, QObject *parent)
    : QObject(parent), m_label(label), m_okTimer(new QTimer(this)), m_felTimer(new QTimer(this)),
      m_background(ButtonFace())
{
    m_okTimer->setObjectName(QStringLiteral("OkTimer"));
    m_okTimer->setInterval(4000);
    m_felTimer->setObjectName(QStringLiteral("FelTimer"));
    m_felTimer->setInterval(1000);
    connect(m_okTimer, &QTimer::timeout, this, &TMainStatus::OkTimerTimer);
    connect(m_felTimer, &QTimer::timeout, this, &TMainStatus::FelTimerTimer);
    // A label does not fill its own background by default, and the status colour would not show.
    if (m_label)
        m_label->setAutoFillBackground(true);
    apply();
}

QColor TMainStatus::ButtonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

QString TMainStatus::Text() const
{
    return m_label ? m_label->text() : QString();
}

void TMainStatus::apply()
{
    if (!m_label)
        return;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, m_background);
    palette.setColor(QPalette::WindowText, m_textColour);
    m_label->setPalette(palette);
    // Painted at once, since the caller may keep the event loop waiting.
    m_label->repaint();
}

void TMainStatus::ShowStatus(const QString &text, const QColor &background, const QColor &textColour)
{
    m_background = background;
    m_textColour = textColour;
    if (m_label)
        m_label->setText(text);
    apply();
}

void TMainStatus::ShowChecking(const QString &text)
{
    QString line = QStringLiteral("Kontrollerar uppgifter ");
    if (!text.isEmpty())
        line += QStringLiteral("- ") + text;
    ShowStatus(line, Yellow(), Qt::black);
    processEvents();
}

void TMainStatus::ShowRegistered()
{
    processEvents();
    ShowStatus(QStringLiteral("Uppgifterna har registrerats"), Lime(), Qt::black);
    processEvents();
    m_okTimer->start();
}

void TMainStatus::ShowErrors()
{
    // A new error during an old blink gets its full five ticks.
    m_blinks = 0;
    ShowStatus(QStringLiteral("Fel i uppgifter"), Red(), Qt::black);
    processEvents();
    m_felTimer->start();
}

void TMainStatus::ShowDeleted()
{
    ShowStatus(QStringLiteral("Registreringen borttagen"), Lime(), Qt::black);
    m_okTimer->start();
}

void TMainStatus::ClearStatus()
{
    ShowStatus(QString(), ButtonFace(), Qt::black);
    m_okTimer->stop();
    m_felTimer->stop();
}

void TMainStatus::OkTimerTimer()
{
    // The success turns neutral and stays readable; the timer keeps running as it always
    // has, which changes nothing more.
    m_background = ButtonFace();
    m_textColour = Qt::black;
    apply();
}

void TMainStatus::FelTimerTimer()
{
    ++m_blinks;
    if (m_blinks >= kBlinkTicks) {
        m_felTimer->stop();
        m_blinks = 0;
        m_background = ButtonFace();
        m_textColour = Qt::black;
    } else {
        m_textColour = m_textColour == Red() ? QColor(Qt::black) : Red();
    }
    apply();
}

} // namespace Flinta
