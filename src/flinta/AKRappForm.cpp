// The status window of the inventory report: it runs the report as soon as it is shown,
// lets "Avbryt" stop it, and closes itself a second after the run.
#include "AKRapp.h"

#include "GaugeDlg.h"
#include "LumoHtmlHelp.h"
#include "ReportCanvas.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace Flinta {

TAKRappForm::TAKRappForm(const TAKRappSource &source, const QSqlDatabase &herd, QWidget *parent)
    : QDialog(parent), m_source(source), m_herd(herd)
{
    setObjectName(QStringLiteral("AKRappForm"));
    setWindowTitle(QStringLiteral("Utskriftstatus"));
    setProperty("HelpContext", HelpContext);
    lblStatus = new QLabel(QStringLiteral("Skrivarstatus"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(260);
    BitBtn1 = new QPushButton(QStringLiteral("Avbryt"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TAKRappForm::BitBtn1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    // "Avbryt" starts this timer even while FormActivate is still working, so a tick may come
    // before there is a result. The lambda then just leaves m_closeWanted for FormActivate to act
    // on.
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A tick while the report runs closes the window once the run is over.
        if (m_running || !m_finished)
            m_closeWanted = true;
        else
            done(m_aborted ? QDialog::Rejected : QDialog::Accepted);
    });
}

TAKRappForm::~TAKRappForm() = default;

void TAKRappForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    // A window can be shown more than once, but the report must run once. The zero timer puts the
    // run off until control is back in the event loop, so showing the window is not held up by it.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TAKRappForm::FormActivate);
    }
}

// Sets m_aborted first, so a click before the canvas runs still stops the report: FormActivate
// tests the flag ahead of execute. The flag also decides the dialog result, which becomes
// Rejected.
void TAKRappForm::BitBtn1Click()
{
    m_aborted = true;
    if (m_canvas && m_canvas->running())
        m_canvas->abort();
    lblStatus->setText(QStringLiteral("Rapportutskrift avbruten!"));
    lblStatus->repaint();
    Timer1->start();
}

void TAKRappForm::FormActivate()
{
    ReportCanvas canvas;
    // m_canvas points at a local object, so it has to be null again before this method returns;
    // BitBtn1Click relies on that.
    m_canvas = &canvas;
    m_running = true;
    // Declared outside the try block because the canvas is given just a raw pointer to the
    // printer, which must stay alive as long as the canvas uses it.
    std::unique_ptr<QPrinter> printer;
    try {
        TAKRappInput input;
        input.Source = &m_source;
        input.Herd = m_herd;
        input.Today = QDate::currentDate();
        // The run is held here so that its counts can still be read after the canvas has finished.
        const std::shared_ptr<TAKRappRun> run = PrepareAKRapp(canvas, input);
        canvas.setOrientation(m_source.DBCheckLigg() ? QPageLayout::Landscape : QPageLayout::Portrait);
        canvas.setStatusFormat(QStringLiteral("Redigerar sida %p"));
        canvas.setStatusLabel(lblStatus);
        if (UseFiler) {
            canvas.setDestination(ReportCanvas::Destination::ReportFile);
            canvas.setFileName(ReportFileName);
        } else {
            printer = std::make_unique<QPrinter>();
            if (!PrinterFileName.isEmpty()) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(PrinterFileName);
            }
            canvas.setDestination(ReportCanvas::Destination::Printer);
            canvas.setPrinter(printer.get());
        }
        // A stop during the preparation skips the printing altogether, and a false result from
        // execute counts as a stop too.
        if (!m_aborted && !canvas.execute())
            m_aborted = true;
        m_counts = AKRappCounts(*run);
        m_pages = canvas.document().pages.size();
        canvas.setStatusFormat(m_aborted ? QStringLiteral("\rRapporten avbruten!") : QStringLiteral("\rRapporten klar!"));
        canvas.updateStatus();
    } catch (const std::exception &error) {
        // A field that does not read or a database failure: the report is not made.
        m_aborted = true;
        lblStatus->setText(QString::fromUtf8(error.what()) + QStringLiteral("\nRapporten avbruten!"));
    }
    m_canvas = nullptr;
    m_running = false;
    m_finished = true;
    // If the timer has already fired during the run, nothing else would close the window, so it is
    // closed here. Otherwise the final status stays readable for one second.
    if (m_closeWanted)
        done(m_aborted ? QDialog::Rejected : QDialog::Accepted);
    else
        Timer1->start();
}

} // namespace Flinta
