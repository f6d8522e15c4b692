/*
 * Shows a report file in a window with zoom, paging and printing, and restores and saves the
 * window's place through the program settings. The toolbar acts on the ReportPreviewWidget, whose
 * zoomChanged and pageChanged signals bring the combo box and page label up to date, so the widget
 * holds the true state. Text typed in the zoom box takes the opposite way, through
 * applyComboText(). Every close ends in saveSettings(), which writes once and stops the preview.
 */
#include "Preview.h"

#include "Errors.h"
#include "HostServices.h"
#include "LumoHtmlHelp.h"
#include "ReportOutput.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

namespace {
const QString Section = QStringLiteral("Utskrift");

QToolButton *toolButton(QWidget *parent, QLayout *layout, const QString &hint, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    layout->addWidget(b);
    return b;
}
} // namespace

TPreviewForm::TPreviewForm(QWidget *parent, const QString &reportFile) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Förhandsgranska"));
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    top->addLayout(bar);
    m_zoomIn = toolButton(this, bar, QStringLiteral("Förstora"), QStringLiteral("+"));
    m_zoomOut = toolButton(this, bar, QStringLiteral("Förminska"), QStringLiteral("-"));
    m_prev = toolButton(this, bar, QStringLiteral("Föregående sida"), QStringLiteral("<"));
    m_next = toolButton(this, bar, QStringLiteral("Nästa sida"), QStringLiteral(">"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    m_close = new QPushButton(QStringLiteral("&Stäng"), this);
    bar->addWidget(m_close);
    m_print = toolButton(this, bar, QStringLiteral("Skriv ut"), QStringLiteral("Skriv ut"));
    m_pageWidth = toolButton(this, bar, QStringLiteral("Pappersbredd"), QStringLiteral("Pappersbredd"));
    m_wholePage = toolButton(this, bar, QStringLiteral("Helsida"), QStringLiteral("Helsida"));
    m_zoomCombo = new QComboBox(this);
    m_zoomCombo->setEditable(true);
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    m_zoomCombo->setToolTip(QStringLiteral("Zoomningskontroll"));
    m_zoomCombo->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                           QStringLiteral("80%"), QStringLiteral("60%"), QStringLiteral("40%")});
    // lineEdit() is null until the combo box is editable, so this must come after
    // setEditable(true).
    m_zoomCombo->lineEdit()->installEventFilter(this);
    bar->addWidget(m_zoomCombo);
    m_help = new QPushButton(QStringLiteral("&Hjälp"), this);
    bar->addWidget(m_help);
    bar->addStretch();
    m_preview = new ReportPreviewWidget(this);
    top->addWidget(m_preview, 1);

    connect(m_zoomIn, &QToolButton::clicked, m_preview, &ReportPreviewWidget::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        // Zooming out has a floor: at 10 percent or less the button does nothing.
        if (m_preview->zoom() > 10) m_preview->zoomOut();
    });
    connect(m_prev, &QToolButton::clicked, this, [this] { m_preview->setPage(m_preview->currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_preview->setPage(m_preview->currentPage() + 1); });
    connect(m_pageWidth, &QToolButton::clicked, m_preview, &ReportPreviewWidget::zoomPageWidth);
    connect(m_wholePage, &QToolButton::clicked, m_preview, &ReportPreviewWidget::zoomPage);
    connect(m_print, &QToolButton::clicked, this, &TPreviewForm::printReport);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The context is read when help is asked for, not when the connection is made, because
    // setHelpContext() can be called only after construction. The F1 shortcut works the same way.
    connect(m_help, &QPushButton::clicked, this, [this] { Help::Context(m_helpContext); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { Help::Context(m_helpContext); });
    // Reacts to a choice by the user. The texts that showZoom() writes do not raise this signal,
    // so they are not applied as a new zoom.
    connect(m_zoomCombo, &QComboBox::activated, this, [this] { applyComboText(); });
    connect(m_preview, &ReportPreviewWidget::zoomChanged, this, &TPreviewForm::showZoom);
    connect(m_preview, &ReportPreviewWidget::pageChanged, this, &TPreviewForm::showPage);

    m_preview->openFile(reportFile.isEmpty() ? Host::ReportFileName() : reportFile);

    Host::ProgramSettings &s = Host::services().settings();
    // The size of the primary screen is needed for the defaults alone. Without a screen 1024 x 768
    // is assumed, which gives a window of 924 x 668.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    m_preview->setZoom(s.readInteger(Section, QStringLiteral("ZoomFaktor"), 100));
    const int t = s.readInteger(Section, QStringLiteral("Top"), 50);
    const int l = s.readInteger(Section, QStringLiteral("Left"), 50);
    const int h = s.readInteger(Section, QStringLiteral("Height"), screen.height() - 100);
    const int w = s.readInteger(Section, QStringLiteral("Width"), screen.width() - 100);
    setGeometry(l, t, w, h);
    // The normal geometry is set first, so that a maximized window has a place to return to. With
    // no saved value the window opens maximized.
    if (s.readInteger(Section, QStringLiteral("Maximized"), 1) == 1) setWindowState(windowState() | Qt::WindowMaximized);
    // Fills the combo box and the page label even if opening the file and setting the zoom raised
    // no change signal.
    showZoom();
    showPage();
}

// Starts the preview when the window is shown and again each time it is activated, and gives it
// the keyboard focus instead of the toolbar. The base class still handles the event.
bool TPreviewForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        m_preview->start();
        m_preview->setFocus();
    }
    return QDialog::event(e);
}

bool TPreviewForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_zoomCombo->lineEdit() && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            applyComboText();
            m_zoomCombo->lineEdit()->selectAll();
            // If Enter went on, it could reach the dialog, whose push buttons are auto-default,
            // and click one of them.
            return true; // swallowed
        }
    }
    return QDialog::eventFilter(o, e);
}

// Accepts a number with or without the percent sign. "75 %" is cut to "75 " and trimmed to 75;
// "75" is read as it stands while the box is completed to "75%". What follows the sign is ignored.
void TPreviewForm::applyComboText()
{
    QString text = m_zoomCombo->currentText();
    const int percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0) {
        text = text.left(percent);
    } else {
        m_zoomCombo->setEditText(text + QLatin1Char('%'));
    }
    bool ok = false;
    const double zoom = text.trimmed().toDouble(&ok);
    // Text that is no number, or is zero or negative, leaves the zoom alone, and so does a value
    // equal to the current one.
    if (ok && zoom > 0 && !qFuzzyCompare(zoom, m_preview->zoom())) m_preview->setZoom(zoom);
}

void TPreviewForm::showZoom()
{
    // Rounded for display only: a zoom of 62.4 reads "62%" while the preview keeps 62.4.
    m_zoomCombo->setEditText(QString::number(qRound(m_preview->zoom())) + QLatin1Char('%'));
}

void TPreviewForm::showPage()
{
    const int page = m_preview->currentPage();
    // Counted from firstPage(), so the first page reads 1 whatever its own number: page 3 with
    // first page 1 gives 3 - 1 + 1 = 3.
    m_pageLabel->setText(QStringLiteral("Sidan ") + QString::number(page - m_preview->firstPage() + 1) +
                         QStringLiteral(" av ") + QString::number(m_preview->pageCount()));
    m_prev->setEnabled(page > m_preview->firstPage());
    m_next->setEnabled(page < m_preview->pageCount());
}

void TPreviewForm::printReport()
{
    QPrinter own(QPrinter::HighResolution);
    // A printer given by setPrinter() is used directly and must still be alive here; otherwise a
    // local one for the system's default printer serves this call.
    QPrinter &printer = m_printer ? *m_printer : own;
    try {
        ReportOutput::print(m_preview->document(), printer, ReportOutput::PrintOptions());
    } catch (const TavoError &e) {
        Host::ShowMessageBox(e.message(), windowTitle(), Host::MbOk | Host::MbIconError);
    }
}

void TPreviewForm::saveSettings()
{
    // Closing the window comes here twice: closeEvent() saves, then QDialog::closeEvent() rejects
    // the dialog, which calls done(). The flag makes the second call do nothing.
    if (m_saved) return;
    m_saved = true;
    Host::ProgramSettings &s = Host::services().settings();
    s.writeInteger(Section, QStringLiteral("ZoomFaktor"), qRound(m_preview->zoom()));
    if (isMaximized()) {
        // The four position values are left as they were, so the last normal place survives a
        // session that ended maximized.
        s.writeInteger(Section, QStringLiteral("Maximized"), 1);
    } else {
        const QRect g = geometry();
        s.writeInteger(Section, QStringLiteral("Maximized"), 0);
        s.writeInteger(Section, QStringLiteral("Top"), g.top());
        s.writeInteger(Section, QStringLiteral("Height"), g.height());
        s.writeInteger(Section, QStringLiteral("Left"), g.left());
        s.writeInteger(Section, QStringLiteral("Width"), g.width());
    }
    m_preview->stop();
}

void TPreviewForm::closeEvent(QCloseEvent *e)
{
    saveSettings();
    QDialog::closeEvent(e);
}

// The close button and Esc end here without a close event, so saving in closeEvent() alone would
// miss them.
void TPreviewForm::done(int r)
{
    saveSettings();
    QDialog::done(r);
}
