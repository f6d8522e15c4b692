#pragma once
// The herd of the report tests with Dravell's settings object as the host's services and
// the program's, a fixed day, and a small report form on the frame that prints a heading
// and a few rows with the marks the legend footer explains.
#include "DravellTestSupport.h"
#include "FileDialogAnswers.h"

#include "Clock.h"
#include "ReportCanvas.h"
#include "ReportDrawing.h"
#include "ReportFormFrame.h"
#include "ReportForms.h"
#include "ModalTestSupport.h"
#include "ReportOutputStep.h"
#include "SysHelpers.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <functional>

class ReportsFixture : public DravellHerdFixture {
protected:
    void SetUp() override
    {
        DravellHerdFixture::SetUp();
        previousServices = Host::SetServices(globals.get());
        Globals = globals.get();
        globals->BesNamn = QStringLiteral("Provgården");
        SetFileDescription(QStringLiteral("Dravell"));
        previousOpener = SetDesktopOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        SetDesktopOpener(previousOpener);
        Globals = nullptr;
        Host::SetServices(previousServices);
        DravellHerdFixture::TearDown();
    }

    QString dataFile(const QString &name) const { return QDir(globals->GetDataPath()).filePath(name); }
    QString reportFile() const { return dataFile(QStringLiteral("RPFIL.RPT")); }

    // Runs `step` once a modal window of type T is shown, with that window.
    template <typename T>
    static void whenModalShows(const std::function<void(T *)> &step)
    {
        WhenModalShows<T>(step);
    }

    Clock::FixedDay today{QDate(2024, 3, 20)};
    Host::Services *previousServices = nullptr;
    TDesktopOpener previousOpener;
    QStringList opened;
};

// A report form on the frame: its title and the criteria, then one row per text of Rows
// (tab-separated cells), a row whose first cell starts with "*" marked for culling, "/"
// entered by hand, "_" deviating and "-" struck out. It closes at once after its run.
class TTestReportForm : public TReportFormFrame {
public:
    TTestReportForm(TPrintCentralSource &source, QWidget *owner, QStringList rows)
        : TReportFormFrame(QStringLiteral("TestRappForm"), source, owner), Rows(std::move(rows))
    {
        Timer1->setInterval(0);
    }

    QStringList Rows;
    // Called before each row (a test presses "Avbryt" from it).
    std::function<void(int row)> BeforeRow;
    double PageHeight = 0;

protected:
    void PrepareReport(ReportCanvas &canvas) override
    {
        canvas.clearTabs();
        canvas.setTab(canvas.marginLeft(), ReportAlign::Left, 30);
        canvas.setTab(ReportCanvas::NA, ReportAlign::Right, 25);
        canvas.setTab(ReportCanvas::NA, ReportAlign::Right, 25);
    }
    void PrintHeading(ReportCanvas &canvas) override
    {
        canvas.printLeft(QStringLiteral("Testrapport"), canvas.marginLeft());
        canvas.newLine();
        SetReportFont(canvas, NormalFont);
        if (AnySelection)
            canvas.println(Criteria);
        canvas.newLine();
    }
    void PrintBody(ReportCanvas &canvas) override
    {
        PageHeight = canvas.pageHeight();
        for (int i = 0; i < Rows.size(); ++i) {
            if (BeforeRow)
                BeforeRow(i);
            const QString &row = Rows.at(i);
            // The cells start at the first tab stop; the part before it is empty.
            std::array<quint8, 4> styles{};
            const QChar mark = row.isEmpty() ? QChar() : row.at(0);
            if (mark == u'*')
                LegendMark = true;
            else if (mark == u'/') {
                styles[2] = csItalic;
                LegendItalic = true;
            } else if (mark == u'_') {
                styles[3] = csUnderline;
                LegendUnderline = true;
            } else if (mark == u'-') {
                styles[3] = csStrikeOut;
                LegendStrikeOut = true;
            }
            PrintRow(canvas, u'\t' + row, styles, 4);
        }
    }
};

// Registers the test form for a report while it lives.
class TestFormRegistration {
public:
    // adjust sees each form as it is made, before it is shown.
    TestFormRegistration(int group, int report, QStringList rows, std::function<void(TTestReportForm &)> adjust = {},
                         bool needsPlan = false)
        : m_group(group), m_report(report)
    {
        if (const TReportFormEntry *builtIn = FindReportForm(group, report))
            m_previous = *builtIn;
        TReportFormEntry entry;
        entry.LoadColumns = true;
        entry.NeedsOccupancyPlan = needsPlan;
        entry.Create = [rows, adjust, this](TPrintCentralSource &source, QWidget *owner) {
            ++made;
            auto form = std::make_unique<TTestReportForm>(source, owner, rows);
            if (adjust)
                adjust(*form);
            return std::unique_ptr<TReportFormFrame>(std::move(form));
        };
        RegisterReportForm(group, report, std::move(entry));
    }
    // The report's own form comes back.
    ~TestFormRegistration() { RegisterReportForm(m_group, m_report, m_previous); }
    TestFormRegistration(const TestFormRegistration &) = delete;
    TestFormRegistration &operator=(const TestFormRegistration &) = delete;

    int made = 0;

private:
    int m_group, m_report;
    TReportFormEntry m_previous;
};
