/*
 * Takes a report from set-up to output. execute lets the set-up handler change the options,
 * records the report in memory through generate, and then prints it, previews it or writes it to a
 * file. Each window is reached only through an override handler, called with one mode after
 * another. The recorded document in m_canvas feeds printer and renderers, while its serialised
 * form in m_stream is what a plain report file receives.
 */
#include "ReportSystem.h"

#include "Errors.h"
#include "ReportOutput.h"

#include <QBuffer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

// Falls back to the first printer in the list when the system names no default. With no printer at
// all, present stays false and the name empty.
ReportPrinterInfo ReportPrinterInfo::systemDefault()
{
    ReportPrinterInfo info;
    const QPrinterInfo p = QPrinterInfo::defaultPrinter();
    if (!p.isNull()) {
        info.present = true;
        info.name = p.printerName();
    } else if (!QPrinterInfo::availablePrinters().isEmpty()) {
        info.present = true;
        info.name = QPrinterInfo::availablePrinters().first().printerName();
    }
    return info;
}

ReportSystem::ReportSystem()
{
    m_canvas.setUnits(ReportCanvas::Units::Millimetres);
}

ReportSystem::~ReportSystem() = default;

// A printer given with setPrinter goes first; setting null returns to the own one, which is made
// once and then kept.
QPrinter &ReportSystem::printer()
{
    if (m_printer) return *m_printer;
    if (!m_ownPrinter) m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_ownPrinter;
}

void ReportSystem::setPrinter(QPrinter *printer) { m_printer = printer; }

ReportPrinterInfo ReportSystem::printerInfo() const
{
    return m_printerInfoSet ? m_printerInfo : ReportPrinterInfo::systemDefault();
}

// The window pointer is passed by reference, so a handler can store its window at omCreate and
// find it again in the later modes. As a QPointer it turns null if the window is deleted in
// between.
void ReportSystem::runOverride(const OverrideHandler &h, OverrideMode mode, QPointer<QWidget> &window)
{
    if (h) h(*this, mode, window);
}

bool ReportSystem::generate(ReportCanvas::Destination destination, const QString &fileName)
{
    ReportCanvas &c = m_canvas;
    // Wired anew for each run, so handlers changed between runs take effect. An unset handler is
    // passed on as null, not as a wrapper around an empty function, which would throw when called.
    c.onBeforePrint = onBeforePrint ? std::function<void()>([this] { onBeforePrint(m_canvas); }) : nullptr;
    c.onPrintHeader = onPrintHeader ? std::function<void()>([this] { onPrintHeader(m_canvas); }) : nullptr;
    c.onPrint = onPrint ? std::function<void()>([this] { onPrint(m_canvas); }) : nullptr;
    c.onPrintFooter = onPrintFooter ? std::function<void()>([this] { onPrintFooter(m_canvas); }) : nullptr;
    c.onAfterPrint = onAfterPrint ? std::function<void()>([this] { onAfterPrint(m_canvas); }) : nullptr;
    c.setDestination(destination);
    c.setFileName(fileName);
    const bool ok = c.execute();
    QBuffer buffer(&m_stream);
    // Truncate drops the previous run's bytes; without it a shorter report would keep the old
    // tail.
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    c.document().write(buffer);
    return ok;
}

bool ReportSystem::execute()
{
    setupCancelled = false;
    // Set before the set-up handlers run, so that a choice made there replaces the default.
    reportDest = defaultDest;
    if (systemSetups & ssAllowSetup) {
        QPointer<QWidget> setup;
        runOverride(overrideSetup, omCreate, setup);
        runOverride(overrideSetup, omShow, setup);
        runOverride(overrideSetup, omFree, setup);
        if (setupCancelled) return false;
    }

    QPointer<QWidget> status;
    runOverride(overrideStatus, omCreate, status);
    runOverride(overrideStatus, omShow, status);
    // Frees the status window on every way out from here, also when the output throws. It is
    // declared after the pointer it refers to and is therefore destroyed first.
    struct FreeStatus {
        ReportSystem &rs;
        QPointer<QWidget> &w;
        ~FreeStatus() { rs.runOverride(rs.overrideStatus, omFree, w); }
    } freeStatus{*this, status};

    m_canvas.setStatusFormat(reportDest == rdPrinter ? statusFormatPrinting : statusFormatBuilding);
    const bool ok = generate(ReportCanvas::Destination::Memory, QString());

    switch (reportDest) {
    case rdPrinter: {
        ReportOutput::PrintOptions o;
        o.copies = systemPrinter.copies;
        ReportOutput::print(m_canvas.document(), printer(), o);
        break;
    }
    case rdPreview: {
        QPointer<QWidget> preview;
        runOverride(overridePreview, omCreate, preview);
        runOverride(overridePreview, omShow, preview);
        runOverride(overridePreview, omWait, preview);
        runOverride(overridePreview, omFree, preview);
        break;
    }
    case rdFile: {
        if (outputFileName.trimmed().isEmpty()) throw TavoError(QStringLiteral("Filnamn saknas."));
        // A renderer goes before nativeOutput; the recorded stream is written only when neither
        // applies.
        if (renderer) {
            renderer->render(m_canvas.document(), outputFileName);
        } else if (nativeOutput) {
            QPrinter &p = printer();
            // The printer outlives this run, so its file name is put back after the print;
            // otherwise later prints would land in this file too.
            const QString previous = p.outputFileName();
            p.setOutputFileName(outputFileName);
            ReportOutput::PrintOptions o;
            o.copies = systemPrinter.copies;
            ReportOutput::print(m_canvas.document(), p, o);
            p.setOutputFileName(previous);
        } else {
            // The target is replaced only by commit, so a failed or short write leaves an existing
            // file as it was.
            QSaveFile f(outputFileName);
            if (!f.open(QIODevice::WriteOnly) || f.write(m_stream) != m_stream.size() || !f.commit())
                throw TavoError(QStringLiteral("Kan inte skriva filen %1.").arg(outputFileName));
        }
        break;
    }
    }
    // The status window is waited for after the output is done, and freed as the function returns.
    runOverride(overrideStatus, omWait, status);
    return ok;
}
