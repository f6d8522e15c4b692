// Flinta's report benchmarks: the print central's parameters over the benchmark herd, the
// report file the forms write without preview, and one print of a form into that file.
// Each benchmark fills the herd and chooses its group, report and columns after construction.
#pragma once

#include "FlintaBenchInstallation.h"
#include "PrintCentralSource.h"
#include "ReportCanvas.h"

#include <functional>

struct FlintaReportBenchHerd : FlintaBenchInstallation {
    FlintaReportBenchHerd()
    {
        params.Herd = db->HerdConnection();
        params.Values.HerdName = QStringLiteral("Provgården");
        params.Values.HerdNumber = QStringLiteral("123456");
    }
    QString reportFile() const { return data.filePath(QStringLiteral("RPFIL.RPT")); }
    Flinta::TPrintCentralParams params;
};

// Prints the form into the report file as "Skriv ut" without preview does and gives the
// pages written; afterPrepare runs once the form has read its rows. An aborted report ends
// the benchmark, since its figure would mean nothing.
template <typename Form>
int PrintToReportFile(Form &form, const QString &file, const std::function<void()> &afterPrepare = {})
{
    form.UseFiler = true;
    form.ReportFileName = file;
    ReportCanvas canvas;
    form.Prepare(canvas);
    if (afterPrepare)
        afterPrepare();
    if (!canvas.execute())
        qFatal("the report was aborted");
    return canvas.document().pageCount();
}
