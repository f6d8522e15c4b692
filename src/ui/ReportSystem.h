#pragma once
// A report run with set-up, status and preview windows around the canvas: the report is
// drawn into the report file (in memory or on disk) or straight to the printer, then shown,
// printed or written to a file as the destination says. The windows are connected through
// the three override events; a program that connects none gets no set-up and no status
// window and the suite's preview window.
#include "ReportCanvas.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class ReportRenderer;
class ReportPreviewWidget;

// Options of a run.
enum ReportSystemOption : unsigned {
    soUseFiler = 0x01,
    soWaitForOK = 0x02,
    soShowStatus = 0x04,
    soAllowPrintFromPreview = 0x08,
    soPreviewModal = 0x10,
    soNoGenerate = 0x20,
};

// What the set-up windows may offer.
enum ReportSystemSetup : unsigned {
    ssAllowSetup = 0x001,
    ssAllowCopies = 0x002,
    ssAllowCollate = 0x004,
    ssAllowDuplex = 0x008,
    ssAllowDestPreview = 0x010,
    ssAllowDestPrinter = 0x020,
    ssAllowDestFile = 0x040,
    ssAllowPrinterSetup = 0x080,
    ssAllowPreviewSetup = 0x100,
};

enum ReportDestination { rdPreview, rdPrinter, rdFile };

// Modes of an override event, in the order of one run: create, show, (wait,) free.
enum OverrideMode { omCreate = 0, omShow = 1, omWait = 2, omFree = 3 };

// Copies and page choice of a print.
struct ReportPrintSettings {
    int firstPage = 1;
    int lastPage = 9999;
    QString selection;
    int copies = 1;
    bool collate = false;
    bool duplex = false;
};

// Size, state and zoom of the preview window.
struct ReportPreviewSettings {
    int formWidth = 615;
    int formHeight = 450;
    bool formMaximized = false;
    double zoom = 100.0;
    double zoomInc = 10.0;
};

// The printer as the set-up dialog shows it.
struct ReportPrinterInfo {
    bool present = false;
    QString name;
    QString port;
    static ReportPrinterInfo systemDefault();
};

class ReportSystem {
public:
    ReportSystem();
    ~ReportSystem();
    ReportSystem(const ReportSystem &) = delete;
    ReportSystem &operator=(const ReportSystem &) = delete;

    ReportCanvas &canvas() { return m_canvas; }

    unsigned systemOptions = soShowStatus | soAllowPrintFromPreview | soPreviewModal;
    unsigned systemSetups = ssAllowSetup | ssAllowCopies | ssAllowCollate | ssAllowDuplex | ssAllowDestPreview |
                            ssAllowDestPrinter | ssAllowDestFile | ssAllowPrinterSetup | ssAllowPreviewSetup;
    ReportDestination defaultDest = rdPreview;
    ReportDestination reportDest = rdPreview;
    QString outputFileName;
    bool nativeOutput = true; // print through the printer, also into a file
    ReportRenderer *renderer = nullptr;
    bool setupCancelled = false;
    ReportPrintSettings systemPrinter;
    ReportPreviewSettings systemPreview;
    QString titleSetup = QStringLiteral("Utskriftsalternativ");
    QString titleStatus = QStringLiteral("Utskriftstatus");
    QString titlePreview = QStringLiteral("Förhandsgranska");
    QString statusFormatBuilding = QStringLiteral("Skapar sidan %p");
    QString statusFormatPrinting = QStringLiteral("Skriver sidan %p");

    // The report's content: the canvas events of a run.
    std::function<void(ReportCanvas &)> onBeforePrint, onPrintHeader, onPrint, onPrintFooter, onAfterPrint;
    // Called with the preview widget before it is shown and when it has started.
    std::function<void(ReportPreviewWidget *)> onPreviewSetup, onPreviewShow;

    using OverrideHandler = std::function<void(ReportSystem &, OverrideMode, QPointer<QWidget> &)>;
    OverrideHandler overridePreview, overrideSetup, overrideStatus;

    // The printer that printing uses; by default the system's printer, made on first use.
    QPrinter &printer();
    void setPrinter(QPrinter *printer); // not owned
    ReportPrinterInfo printerInfo() const;
    void setPrinterInfo(const ReportPrinterInfo &info) { m_printerInfo = info; m_printerInfoSet = true; }

    // The report file built by the last run (our report-file format).
    const QByteArray &reportStream() const { return m_stream; }
    // Where the status window shows the report's status (set by the status window).
    void setStatusLabel(QLabel *label) { m_canvas.setStatusLabel(label); }

    // Runs the report; false when the set-up was cancelled or the report aborted.
    // Throws TavoError when the output cannot be written.
    bool execute();

private:
    void runOverride(const OverrideHandler &h, OverrideMode mode, QPointer<QWidget> &window);
    bool generate(ReportCanvas::Destination destination, const QString &fileName);

    ReportCanvas m_canvas;
    QByteArray m_stream;
    QPrinter *m_printer = nullptr;
    std::unique_ptr<QPrinter> m_ownPrinter;
    ReportPrinterInfo m_printerInfo;
    bool m_printerInfoSet = false;
};
