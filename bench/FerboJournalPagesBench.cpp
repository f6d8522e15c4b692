// Ferbo's barn-journal pages ("SJV Ferbo") of a herd with 5,000 journal entries, both
// sides, written to the report file the preview reads and to a PDF; the pages and both
// times are reported. Beside them their floors: the pages' statement stepped through
// SQLite's own API, and the same number of lines painted straight onto a PDF.
#include "BenchMain.h"
#include "BenchSql.h"
#include "FerboBenchHerd.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "Yrrapp.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

void bindAndRun(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    ExecOrDie(query);
}

constexpr int Association = 7;
constexpr int Herd = 123456;
constexpr int Animals = 2500; // each in and out: 5,000 entries

// Every animal bought or born in and later out: a departure or a stay out; every animal
// with a mother in the herd, one entry in forty cancelled.
void fillJournal(QSqlDatabase herd)
{
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), journal(herd);
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, "
                                  "KDRASD1, KDRASD2, DAFOED, DAINGANG, IDFORM, IDBESM, IDONRM, IDFAARM) "
                                  "VALUES ('SE', ?, ?, ?, 2020, ?, 'A', 1, 4, ?, ?, 'SE', ?, ?, 2020)"));
    journal.prepare(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, KDKATJ, IDFOR, "
                                   "IDBES, IDONR, KDKOEN, IDFAAR, IDKONTSIFF, KDID, IDBESML, BEMOTTLEV) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 'SE', ?, ?, ?, 2020, ?, 0, ?, ?)"));
    int hand = 0;
    const QDate start(2020, 1, 1);
    for (int a = 1; a <= Animals; ++a) {
        const int sex = 1 + a % 2;
        const QDate in = start.addDays(a % 1500);
        bindAndRun(animal, {Herd, a, sex, a, in.addDays(-30).toString(Qt::ISODate), in.toString(Qt::ISODate), Herd,
                           1 + (a * 7) % Animals});
        for (int side = 0; side < 2; ++side) {
            ++hand;
            const bool plus = side == 0;
            bindAndRun(journal, {hand, plus ? QStringLiteral("+") : QStringLiteral("-"), a, hand % 40 == 0 ? 0 : a,
                                (plus ? in : in.addDays(200)).toString(Qt::ISODate),
                                plus ? QStringLiteral("INK") : (a % 3 ? QStringLiteral("UTG") : QStringLiteral("T-U")),
                                Herd, a, sex, a % 10, a % 4 ? QVariant(100000 + a % 300) : QVariant(),
                                a % 4 ? QVariant() : QVariant(QStringLiteral("Lantbruk %1\r\nByn").arg(a))});
        }
    }
    SqliteDb::commit(herd);
}

struct PagesHerd : FerboBenchHerd {
    std::unique_ptr<Ferbo::TJournalCodeTexts> texts;

    PagesHerd() : FerboBenchHerd(Association, Herd)
    {
        QSqlDatabase common = db->CommonConnection();
        SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES (4, 'Svensk låglandsboskap', 'SLB')"));
        fillJournal(db->HerdConnection());
        texts = std::make_unique<Ferbo::TJournalCodeTexts>(common);
    }
    QString file(const char *name) const { return data.filePath(QLatin1String(name)); }

    // Both sides to the destination; the pages written.
    int print(ReportCanvas::Destination destination, const char *name)
    {
        Ferbo::TJournalReportChoices c;
        c.HerdName = QStringLiteral("Provgården");
        c.HerdNumber = QString::number(Herd);
        c.Shading = [] { return true; };
        int pages = 0;
        for (const bool minus : {false, true}) {
            Ferbo::TYRRappForm form(db->HerdConnection(), *texts, c, minus);
            ReportCanvas canvas;
            form.Attach(canvas);
            canvas.setDestination(destination);
            canvas.setFileName(file(name));
            if (!canvas.execute())
                qFatal("the report was aborted");
            pages += canvas.document().pageCount();
        }
        return pages;
    }
};

std::unique_ptr<PagesHerd> theHerd;

PagesHerd &pagesHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<PagesHerd>();
    return *theHerd;
}

void BM_JournalPagesToReportFile(benchmark::State &state)
{
    PagesHerd &herd = pagesHerd();
    int pages = 0;
    for (auto _ : state)
        pages = herd.print(ReportCanvas::Destination::ReportFile, "RPFIL.RPT");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_JournalPagesToReportFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_JournalPagesToPdf(benchmark::State &state)
{
    PagesHerd &herd = pagesHerd();
    int pages = 0;
    for (auto _ : state)
        pages = herd.print(ReportCanvas::Destination::Pdf, "sidor.pdf");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_JournalPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the reading: the statement of both sides stepped through with SQLite's
// own API and every column touched.
void BM_JournalPagesQueryFloor(benchmark::State &state)
{
    PagesHerd &herd = pagesHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    const QByteArray sql = Ferbo::JournalPagesSql(QStringLiteral("j.IDSIDA IN ('+', '-')")).toUtf8();
    int rows = 0;
    for (auto _ : state)
        rows = StepEveryColumn(handle, sql.constData());
    state.counters["rows"] = rows;
}
BENCHMARK(BM_JournalPagesQueryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the drawing: 5,000 lines of nine cells painted straight onto A4 pages, 60
// lines a page, without a canvas in between.
void BM_JournalPagesPlainPdfFloor(benchmark::State &state)
{
    PagesHerd &herd = pagesHerd();
    for (auto _ : state) {
        QPdfWriter writer(herd.file("plain.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        painter.setFont(font);
        const double mm = 300 / 25.4;
        for (int r = 0; r < 2 * Animals; ++r) {
            if (r > 0 && r % 60 == 0)
                writer.newPage();
            const double y = (40 + (r % 60) * 4.07) * mm;
            for (int f = 0; f < 9; ++f)
                painter.drawText(QPointF((15 + f * 20) * mm, y), QStringLiteral("SE-%1").arg(r + f));
        }
    }
}
BENCHMARK(BM_JournalPagesPlainPdfFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
