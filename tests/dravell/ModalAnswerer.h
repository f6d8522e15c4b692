#pragma once
// Answers every modal window that opens while it lives, as a person at the screen would:
// the handler looks at the window and returns true when it dealt with it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<bool(QWidget *)> handler) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget())
                if (w != m_last || w->isVisible()) {
                    if (m_handler(w))
                        m_last = w;
                }
        });
        m_timer.start(20);
    }

private:
    std::function<bool(QWidget *)> m_handler;
    QTimer m_timer;
    QWidget *m_last = nullptr;
};
