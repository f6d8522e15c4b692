#pragma once
// The status line of the main window that every registration window writes into:
// "Kontrollerar uppgifter " on yellow while it checks, "Uppgifterna har registrerats" on
// lime after a registration (neutral again at the next tick of OkTimer, 4 s), and
// "Fel i uppgifter" on red, blinking red and black five ticks of FelTimer (1 s) and then
// staying readable in black on the button face.
#include <QColor>
#include <QObject>
#include <QLabel>
#include <QPointer>

class QTimer;

namespace Flinta {

class TMainStatus : public QObject {
    Q_OBJECT
public:
    explicit TMainStatus(QLabel *label, QObject *parent = nullptr);

    static QColor Yellow() { return QColor(255, 255, 0); }
    static QColor Lime() { return QColor(0, 255, 0); }
    static QColor Red() { return QColor(255, 0, 0); }
    static QColor ButtonFace();

    void ShowStatus(const QString &text, const QColor &background, const QColor &textColour);
    void ShowChecking(const QString &text = QString());
    void ShowRegistered();
    void ShowErrors();
    void ShowDeleted();
    void ClearStatus();

    // One tick of each timer (the timers call them; tests drive them directly).
    void OkTimerTimer();
    void FelTimerTimer();

    QTimer *OkTimer() const { return m_okTimer; }
    QTimer *FelTimer() const { return m_felTimer; }
    QLabel *Label() const { return m_label; }
    QString Text() const;
    QColor Background() const { return m_background; }
    QColor TextColour() const { return m_textColour; }

private:
    void apply();

    QPointer<QLabel> m_label;
    QTimer *m_okTimer;
    QTimer *m_felTimer;
    QColor m_background;
    QColor m_textColour = Qt::black;
    int m_blinks = 0;
};

} // namespace Flinta
