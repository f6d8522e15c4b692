// Flinta's report benchmarks: the print central's parameters over the benchmark herd, the
// report file the forms write without preview, and one print of a form into that file.
// Each benchmark fills the herd and chooses its group, report and columns after construction.
#pragma once

#include "BenchSql.h"
#include "FlintaBenchInstallation.h"
#include "PrintCentralSource.h"
#include "ReportCanvas.h"

#include <QSqlQuery>

#include <functional>

// Binds the values in order and runs a statement of a herd's fill.
inline void ExecWith(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    ExecOrDie(query);
}

// The three groups of the report benchmarks' herds: an animal is in group 10, 20 or 30
// when its number is divisible by 2, 3 or 4.
class BenchGroupMembers {
public:
    explicit BenchGroupMembers(const QSqlDatabase &herd) : m_insert(herd)
    {
        m_insert.prepare(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR) VALUES"
                                        " (?, 'SE', ?, ?, ?, 20)"));
    }
    void add(int herdNumber, int animal, int sex)
    {
        for (int group = 1; group <= 3; ++group)
            if (animal % (group + 1) == 0)
                ExecWith(m_insert, {group * 10, herdNumber, animal, sex});
    }

private:
    QSqlQuery m_insert;
};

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
