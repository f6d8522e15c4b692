#pragma once
// Driving a modal window that a test's click opens: the step runs once the window shows.
// Header-only, so every test program can use it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `step` once a modal window of type T is shown, with that window. It gives up after
// about ten seconds.
template <typename T>
void WhenModalShows(const std::function<void(T *)> &step, int triesLeft = 1000)
{
    QTimer::singleShot(10, [step, triesLeft] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()))
            step(modal);
        else if (triesLeft > 0)
            WhenModalShows<T>(step, triesLeft - 1);
    });
}
