/*
 * Shows a report run's status text in a small window with one button, driven step by step through
 * YnkOverrideStatus: create, show, wait, free. Showing the window hands its label to the report
 * system for the status texts. The button aborts the run's canvas while in Cancel mode; in OK mode
 * a click only sets done, which ends the event loop in waitForOk.
 */
#include "YnkStaFrm.h"

#include <QBoxLayout>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

TYnkStatusForm::TYnkStatusForm(ReportSystem &rs, QWidget *parent) : QDialog(parent), m_rs(rs)
{
    setWindowTitle(QStringLiteral("Utskriftsstatus"));
    // No title-bar buttons: the window closes with the run.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    StatusLabel = new QLabel(this);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setMinimumSize(345, 57);
    layout->addWidget(StatusLabel);
    CancelButton = new QPushButton(this);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    setButtonKind(ButtonKind::Cancel);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (m_kind == ButtonKind::Cancel) m_rs.canvas().abort();
        else done = true;
    });
}

void TYnkStatusForm::setButtonKind(ButtonKind kind)
{
    m_kind = kind;
    CancelButton->setText(kind == ButtonKind::Cancel ? QStringLiteral("Avbryt") : QStringLiteral("OK"));
}

void TYnkStatusForm::waitForOk()
{
    done = false;
    QEventLoop loop;
    // The constructor's handler was connected first and Qt calls slots in connection order, so
    // done is already true when this one tests it.
    const auto c = connect(CancelButton, &QPushButton::clicked, &loop, [this, &loop] {
        if (done) loop.quit();
    });
    if (!done) loop.exec();
    disconnect(c);
}

void YnkOverrideStatus(ReportSystem &rs, OverrideMode mode, QPointer<QWidget> &window)
{
    if (!(rs.systemOptions & soShowStatus)) return;
    auto *form = qobject_cast<TYnkStatusForm *>(window.data());
    switch (mode) {
    case omCreate:
        form = new TYnkStatusForm(rs);
        form->setWindowTitle(rs.titleStatus);
        window = form;
        break;
    case omShow:
        if (!form) return;
        rs.setStatusLabel(form->StatusLabel);
        form->setButtonKind(TYnkStatusForm::ButtonKind::Cancel);
        form->show();
        break;
    case omWait:
        if (!form || !(rs.systemOptions & soWaitForOK)) return;
        form->setButtonKind(TYnkStatusForm::ButtonKind::Ok);
        form->waitForOk();
        break;
    case omFree:
        // The report system holds a pointer to the form's label, so it is taken back before the
        // form that owns the label is deleted.
        rs.setStatusLabel(nullptr);
        delete form;
        window = nullptr;
        break;
    }
}
