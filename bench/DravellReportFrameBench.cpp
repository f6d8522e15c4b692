// A Dravell report form on the frame: 2,000 rows of ten columns at a large font, in
// landscape (about 100 pages), written through the status window into the report file and
// on to a PDF beside it by the print central's output step. Beside it the floor: the same
// texts in the same fonts at the same places drawn straight onto a QPdfWriter.
#include "BenchMain.h"
#include "BenchReportFloor.h"
#include "HostServices.h"
#include "PrintCentralSource.h"
#include "ReportCanvas.h"
#include "ReportDocument.h"
#include "ReportDrawing.h"
#include "ReportFonts.h"
#include "ReportFormFrame.h"
#include "ReportOutputStep.h"
#include "SysHelpers.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int RowCount = 2000;
constexpr int ColumnCount = 10;

class BenchSettings : public Host::ProgramSettings {
public:
    QString readString(const QString &, const QString &, const QString &defaultValue) override { return defaultValue; }
    void writeString(const QString &, const QString &, const QString &) override {}
};

// The services a report run asks of the program: the data folder and the herd.
class BenchServices : public Host::Services {
public:
    explicit BenchServices(QString data) : m_data(std::move(data)) {}
    void setStatusText(const QString &) override {}
    int associationNumber() const override { return 7; }
    int herdNumber() const override { return 123456; }
    QString dataPath() const override { return m_data; }
    QString iniFileName() const override { return QDir(m_data).filePath(QStringLiteral("dravell.ini")); }
    Host::ProgramSettings &settings() override { return m_settings; }
    QString fileDescription() const override { return QStringLiteral("Dravell"); }
    void loadServiceLogin() override {}
    void saveServiceLogin() override {}

private:
    QString m_data;
    BenchSettings m_settings;
};

// Ten right-aligned columns of numbers and dates, a heading row.
class BenchReportForm : public Dravell::TReportFormFrame {
public:
    explicit BenchReportForm(Dravell::TPrintCentralSource &source)
        : TReportFormFrame(QStringLiteral("BenchRappForm"), source, nullptr)
    {
        Timer1->setInterval(0);
    }
    int Rows = 0;

protected:
    void PrepareReport(ReportCanvas &canvas) override
    {
        canvas.clearTabs();
        for (int c = 0; c < ColumnCount; ++c)
            canvas.setTab(c == 0 ? canvas.marginLeft() : ReportCanvas::NA, ReportAlign::Right, 26, 1);
    }
    void PrintHeading(ReportCanvas &canvas) override
    {
        canvas.printLeft(QStringLiteral("Kokalender"), canvas.marginLeft());
        canvas.newLine();
        Dravell::SetReportFont(canvas, NormalFont);
        canvas.println(Criteria);
    }
    void PrintBody(ReportCanvas &canvas) override
    {
        const std::array<quint8, ColumnCount + 1> styles{};
        for (int r = 0; r < RowCount; ++r) {
            QString line = u'\t' + QString::number(r + 1);
            for (int c = 1; c < ColumnCount; ++c)
                line += u'\t' + (c % 3 == 0 ? QStringLiteral("24-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + c, 2, 10, QLatin1Char('0'))
                                            : QString::number((r * 7 + c * 13) % 400 / 10.0, 'f', 1).replace(u'.', u','));
            PrintRow(canvas, line, styles, 4);
            ++Rows;
        }
    }
};

struct BenchFolder {
    BenchFolder() : services(dir.path()) { previous = Host::SetServices(&services); }
    ~BenchFolder() { Host::SetServices(previous); }
    QTemporaryDir dir;
    BenchServices services;
    Host::Services *previous = nullptr;
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Dravell::TPrintCentralParams benchParams()
{
    Dravell::TPrintCentralParams p;
    p.Preview = true;
    p.CreatePdf = true;
    p.FontSizeChoice = 16;
    p.Landscape = true;
    return p;
}

void BM_FrameToReportFileAndPdf(benchmark::State &state)
{
    BenchFolder folder;
    Dravell::TPrintCentralParams params = benchParams();
    const TDesktopOpener previous = SetDesktopOpener([](const QUrl &) { return true; });
    int pages = 0, rows = 0;
    for (auto _ : state) {
        BenchReportForm form(params);
        if (form.exec() != QDialog::Accepted)
            state.SkipWithError("the report did not complete");
        TReportOutputOptions output;
        output.ReportFile = folder.file("RPFIL.RPT");
        output.Preview = true;
        output.CreatePdf = true;
        if (RunReportOutput(output, nullptr) != TReportOutcome::PdfOpened)
            state.SkipWithError("no PDF");
        rows = form.Rows;
        state.PauseTiming();
        pages = ReportDocument::readFile(output.ReportFile).pageCount();
        state.ResumeTiming();
    }
    SetDesktopOpener(previous);
    state.counters["pages"] = pages;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FrameToReportFileAndPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor: every text of the same report (taken from one run of the frame beforehand)
// drawn in its font at its place onto a QPdfWriter, page by page.
void BM_QPdfWriterFloor(benchmark::State &state)
{
    BenchFolder folder;
    Dravell::TPrintCentralParams params = benchParams();
    ReportDocument doc;
    {
        BenchReportForm form(params);
        form.exec();
        doc = ReportDocument::readFile(folder.file("RPFIL.RPT"));
    }
    int texts = 0;
    for (auto _ : state)
        texts = DrawReportTextsOntoPdf(doc, folder.file("floor.pdf"), QPageLayout::Landscape);
    state.counters["pages"] = doc.pageCount();
    state.counters["texts"] = texts;
}
BENCHMARK(BM_QPdfWriterFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); });
}
