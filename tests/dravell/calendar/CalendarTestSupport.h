#pragma once
// A herd with a main window for the calendar tests, and a way to answer the modal dialogs
// the calendars open: the action runs on the dialog of the asked class once it is shown.
#include "DravellTestSupport.h"

#include "IndData.h"
#include "MainForm.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Dravell;

class CalendarFixture : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        Globals = globals.get();
        IndDataDM = &indData;
    }
    void TearDown() override
    {
        stopWaiting();
        main.reset();
        QApplication::processEvents();
        IndDataDM = nullptr;
        Globals = nullptr;
        DravellHerdFixture::TearDown();
    }
    void openMain()
    {
        main = std::make_unique<TMainForm>(*globals);
        main->show();
        QApplication::setActiveWindow(main.get());
    }
    void addAnimal(const QString &id, int number, const QString &fields = QString(), const QString &values = QString())
    {
        exec(QStringLiteral("INSERT INTO dv_indakt (IDFODID, IDBONR, DAFOED, KDMAN") + (fields.isEmpty() ? QString() : QStringLiteral(", ") + fields)
                 + QStringLiteral(") VALUES (?, ?, '2018-01-01', 0") + (values.isEmpty() ? QString() : QStringLiteral(", ") + values) + u')',
             {id, number});
    }

    // Runs the action on the next shown modal dialog of class T.
    template <typename T> void whenShown(std::function<void(T &)> action)
    {
        auto *timer = new QTimer(qApp);
        m_waiting << timer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(dialog);
            action(*dialog);
        });
        timer->start();
    }

    // Forgets the actions whose dialogs never came.
    void stopWaiting()
    {
        for (const QPointer<QTimer> &timer : std::as_const(m_waiting))
            delete timer.data();
        m_waiting.clear();
    }

    TIndDataDM indData;
    std::unique_ptr<TMainForm> main;

private:
    QList<QPointer<QTimer>> m_waiting;
};
