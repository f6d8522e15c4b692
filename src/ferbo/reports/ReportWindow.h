#pragma once
// The status window "Utskriftstatus" of Ferbo's report forms, the paper forms and the
// journal reports alike: the print central shows it modally, and once it shows it draws
// its report to the printer or, for the preview and a PDF, to the report file of the
// settings object.
#include "ReportStatusWindow.h"

class ReportCanvas;

namespace Ferbo {

class TGlobals;

class TFerboReportWindow : public TReportStatusWindow {
    Q_OBJECT
public:
    // Where the printer prints when it is the target: a PDF file when set (tests), else
    // the system's printer.
    static inline QString PrinterOutputFile;

    ~TFerboReportWindow() override;

    // Set by the print central before it shows the window: true writes the report file.
    bool ToReportFile = false;
    // The page count of the finished run.
    int Pages() const { return m_pages; }

protected:
    // tickFromCreation: the closing timer runs from the window's making, else from the end
    // of the run; acceptStopped: the window ends with OK after a cancelled run too.
    TFerboReportWindow(const QString &objectName, TGlobals &globals, int helpContext, bool tickFromCreation,
                       bool acceptStopped, QWidget *owner);
    // Sets the canvas up for the report (its events, units and orientation); a failure
    // raises an exception, which ends the run as stopped and is told.
    virtual void AttachReport(ReportCanvas &canvas) = 0;
    void runReport(ReportCanvas &canvas) override;
    // Escape is the cancel button: it stops the run, or closes the window after it.
    void reject() override { BitBtn1Click(); }

private:
    TGlobals &m_globals;
    int m_pages = 0;
};

} // namespace Ferbo
