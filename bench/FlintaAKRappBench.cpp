// The current animal inventory over a whole herd: 2,000 animals with 8,000 barn-journal
// rows (arrivals, stays out and back, a tenth departed) and group memberships, drawn with
// seven chosen columns to a PDF. Beside it its floors: the inventory query stepped
// through SQLite's own API, and the same number of lines painted straight onto a PDF.
#include "BenchMain.h"
#include "BenchBarnJournal.h"
#include "BenchSql.h"
#include "AKRapp.h"
#include "FlintaBenchInstallation.h"
#include "PRepDef.h"
#include "ReportCanvas.h"
#include "ReportFonts.h"
#include "SysHelpers.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace Flinta;

namespace {

constexpr int Herd = 123456;
constexpr int AnimalCount = 2000;
const QDate InventoryDate(2024, 6, 30);

// Every animal born or bought in; every animal out for ten days once; each tenth sold
// before the inventory date; cows with calvings, bulls of three kinds, three groups.
void fillHerd(QSqlDatabase herd)
{
    // A single transaction spares SQLite a commit for each of the many thousand inserts.
    SqliteDb::beginImmediate(herd);
    QSqlQuery animal(herd), member(herd);
    BenchBarnJournal journal(herd, Herd);
    // Thirteen question marks, filled by position; the addBindValue() calls in the loop must keep
    // this order.
    animal.prepare(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                  " KVKALV, DASENKALVN, KDDJURTYP, KDRASD1, KDRASD2, BEDJUR, IDFORM, IDBESM, IDONRM,"
                                  " IDFAARM, IDTJC, IDKODNR, BETJURNAMN) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, ?, ?, 1, 2, ?,"
                                  " 'SE', ?, ?, 18, 10, ?, 'Tjuren')"));
    member.prepare(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                                  " (?, 'SE', ?, ?, ?, 20)"));
    for (int i = 1; i <= AnimalCount; ++i) {
        const int sex = i % 3 == 0 ? 1 : 2;
        const int calvings = sex == 2 ? i % 4 : 0;
        // 37 and 2900 share no factor, so the 2,000 birth dates all differ. The last possible one
        // is in December 2023, and even six months later, for a bought animal, the entry falls
        // before the inventory date.
        const QDate birth = QDate(2016, 1, 1).addDays((i * 37) % 2900);
        const bool bought = i % 7 == 0;
        const QDate entry = bought ? birth.addMonths(6) : birth;
        const bool sold = i % 10 == 0;
        animal.addBindValue(Herd);
        animal.addBindValue(i);
        animal.addBindValue(sex);
        animal.addBindValue(i);
        animal.addBindValue(sold ? QStringLiteral("U") : QStringLiteral("A"));
        animal.addBindValue(birth.toString(Qt::ISODate));
        animal.addBindValue(calvings);
        // An animal without calvings gets NULL and not an empty text.
        animal.addBindValue(calvings ? QVariant(birth.addMonths(26).toString(Qt::ISODate)) : QVariant());
        // The test for nine comes first and wins over the one for seven: male 63 gets 4, male 21
        // gets 5 and male 3 gets 0. Females always get 0.
        animal.addBindValue(sex == 1 ? (i % 9 == 0 ? 4 : (i % 7 == 0 ? 5 : 0)) : 0);
        animal.addBindValue(QStringLiteral("Djur %1").arg(i));
        animal.addBindValue(Herd);
        animal.addBindValue(i % 500 + 1);
        animal.addBindValue(i % 50 + 1);
        ExecOrDie(animal);
        // Fixes the animal and its sex, so the four calls below differ only in side, kind and
        // date; four rows for 2,000 animals make the 8,000.
        const auto event = [&](const char *side, const char *kind, const QDate &date) {
            journal.add(i, sex, side, kind, date);
        };
        event("+", bought ? "INK" : "FÖD", entry);
        event("-", "T-U", entry.addMonths(3));
        event("+", "T-I", entry.addMonths(3).addDays(10));
        // A sold animal leaves on 2024-05-30, a month before the inventory. For the others this
        // move is dated 2024-08-30, after the inventory date, so it does not take them out of the
        // stock on that day.
        event("-", sold ? "SLA" : "T-U", sold ? InventoryDate.addMonths(-1) : InventoryDate.addMonths(2));
        // Group 1 takes every second animal, group 2 every third and group 3 every fourth. Animal
        // 12 is in all three, animal 4 in groups 1 and 3, animal 5 in none.
        for (int group = 1; group <= 3; ++group)
            if (i % (group + 1) == 0) {
                member.addBindValue(group);
                member.addBindValue(Herd);
                member.addBindValue(i);
                member.addBindValue(sex);
                ExecOrDie(member);
            }
    }
    SqliteDb::commit(herd);
}

// The print central as the benchmark sets it: everything on the inventory date.
class BenchPrintCentral : public TAKRappSource {
public:
    // Group 1 and report 0 are the pair under which BenchHerd stores its column choice; with other
    // numbers here the saved columns would not be the ones asked for.
    int GetSelGroup() const override { return 1; }
    int GetSelReport() const override { return 0; }
    bool DBCheckLigg() const override { return true; }
    int GetSelFontSize() const override { return 9; }
    // Answers yes for whatever animal it is asked about, without looking in the membership rows.
    bool InGruppdjurTable(const QString &, const QString &, const QString &, const QString &,
                          const QString &) const override
    {
        return true;
    }
    TAKRappChoices Choices() const override
    {
        TAKRappChoices c;
        // The date is given as ISO text, the same form in which the query floor binds it, so both
        // work on one inventory date.
        c.Edit1 = InventoryDate.toString(Qt::ISODate);
        c.lbxSort = 2;
        c.DBCheckSkugg = true;
        c.HerdName = QStringLiteral("Provgården");
        c.HerdNumber = QString::number(Herd);
        return c;
    }
};

struct BenchHerd : FlintaBenchInstallation {
    BenchHerd()
    {
        fillHerd(db->HerdConnection());
        // Saved before any report runs: the seven listed numbers are the chosen columns, stored
        // for group 1 and report 0 as the print central reports them.
        RappDef::SaveChoice(db->HerdConnection(), 1, 0, {0, 5, 7, 9, 13, 16, 17}, 18);
    }
    // The report and the drawing floor write to this same path, one after the other.
    QString pdf() const { return data.filePath(QStringLiteral("lager.pdf")); }
};

// Created by the first benchmark that needs it and released through the callback in main(), not
// left to static destruction.
std::unique_ptr<BenchHerd> theHerd;

BenchHerd &benchHerd()
{
    if (!theHerd)
        theHerd = std::make_unique<BenchHerd>();
    return *theHerd;
}

void BM_InventoryToPdf(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    // Lives outside the loop because each input holds a plain pointer to it.
    BenchPrintCentral central;
    int pages = 0;
    TAKRappCounts counts;
    for (auto _ : state) {
        ReportCanvas canvas;
        TAKRappInput input;
        input.Source = &central;
        input.Herd = herd.db->HerdConnection();
        input.Today = QDate::currentDate();
        // The returned object must be kept until after execute(), since the animal counts are read
        // from it at the end of the pass.
        auto run = PrepareAKRapp(canvas, input);
        canvas.setOrientation(QPageLayout::Landscape);
        canvas.setDestination(ReportCanvas::Destination::Pdf);
        canvas.setFileName(herd.pdf());
        if (!canvas.execute())
            qFatal("the report was aborted");
        // Read after execute(), when the pages have been drawn; the counters show the values of
        // the last pass.
        pages = canvas.document().pageCount();
        counts = AKRappCounts(*run);
    }
    state.counters["pages"] = pages;
    state.counters["animals"] = counts.Males + counts.Heifers + counts.Cows;
}
BENCHMARK(BM_InventoryToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the query: the same inventory stepped through with SQLite's own API and
// every column touched.
void BM_InventoryQueryFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    sqlite3 *handle = SqliteDb::handle(herd.db->HerdConnection());
    const QByteArray sql = InventorySql().toUtf8();
    // Kept in a variable that outlives the stepping, because SQLITE_STATIC tells SQLite to use
    // these bytes without copying them.
    const QByteArray date = InventoryDate.toString(Qt::ISODate).toLatin1();
    int rows = 0;
    for (auto _ : state)
        rows = StepEveryColumn(handle, sql.constData(), [&](sqlite3_stmt *stmt) {
            sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":aktdatum"), date.constData(), -1,
                              SQLITE_STATIC);
        });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_InventoryQueryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The floor of the drawing: 1,800 lines of ten cells painted straight onto landscape A4
// pages, 38 lines a page, without a canvas in between.
void BM_InventoryPlainPdfFloor(benchmark::State &state)
{
    BenchHerd &herd = benchHerd();
    for (auto _ : state) {
        QPdfWriter writer(herd.pdf());
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Size, orientation and resolution are set before the painter starts, so that they already
        // hold for the first page.
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(9);
        painter.setFont(font);
        // Dots per millimetre at 300 dpi, about 11.8, so the positions below can be written in
        // millimetres.
        const double mm = 300 / 25.4;
        for (int r = 0; r < 1800; ++r) {
            // The writer starts with a page of its own, so row 0 must not ask for one. The first
            // break comes at row 38, and 1,800 rows fill 48 pages.
            if (r > 0 && r % 38 == 0)
                writer.newPage();
            // The 38 baselines run from 30 mm to 30 + 37 * 4.5 = 196.5 mm, within the 210 mm
            // height of a landscape A4 page.
            const double y = (30 + (r % 38) * 4.5) * mm;
            for (int f = 0; f < 10; ++f)
                painter.drawText(QPointF((15 + f * 25) * mm, y), QStringLiteral("SE-123456-%1").arg(r + f));
        }
    }
}
BENCHMARK(BM_InventoryPlainPdfFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // Hands over the registration of the report fonts as well as the release of the herd.
    return RunWidgetBenchmarks(argc, argv, [] { RegisterReportFonts(); }, [] { theHerd.reset(); });
}
