#pragma once
// The herd of the print-central and report-form tests: Flinta's data module with departure
// reasons and breeds, a fixed day, the print central's parameters as plain values, the
// desktop's "Open" recorded, and the drawing of a report form into memory.
#include "AnalysisTestSupport.h"

#include "Clock.h"
#include "Data.h"
#include "PrintCentralSource.h"
#include "RappForm.h"
#include "ReportCanvas.h"
#include "ModalTestSupport.h"
#include "ReportOutputStep.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <functional>

// A report form of three rows for the print central's tests; it counts the forms made and
// can stop itself ("Avbryt") before a row.
class TTestRappForm : public Flinta::TRappForm {
public:
    TTestRappForm(const Flinta::TPrintCentralSource &source, QWidget *owner)
        : TRappForm(QStringLiteral("TestRappForm"), source, 91, owner)
    {
        Timer1->setInterval(0);
        ++Made;
    }
    static inline int Made = 0;
    static inline int StopBeforeRow = -1;

protected:
    QString Title() const override { return QStringLiteral("Testrapport"); }
    void PrintBody(ReportCanvas &canvas) override
    {
        for (int row = 0; row < 3; ++row) {
            if (row == StopBeforeRow)
                BitBtn1Click();
            PrintRow(canvas, QStringLiteral("\tRad %1").arg(row));
        }
    }
};

class FlintaReportsFixture : public FlintaAnalysisFixture {
protected:
    void SetUp() override
    {
        FlintaAnalysisFixture::SetUp();
        SqliteDb::exec(common(), QStringLiteral(
                                     "INSERT INTO yr_utgorsak (IDKOD, BETEXTL, BETEXTK, KDSALDLIV, KDSALDSLAKT) VALUES"
                                     " (1, 'Såld till livdjur', 'Livdjur', 1, 0), (2, 'Slakt', 'Slakt', 0, 1),"
                                     " (3, 'Självdöd', 'Död', 0, 0), (4, 'Livdjur till slakt', 'LivSla', 1, 1)"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_utgbiorsak (IDKOD, BETEXTL, BETEXTK) VALUES"
                                                " (11, 'Klövsjukdom med en mycket lång förklaring', 'Klö')"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES"
                                                " (1, 'Svensk röd', 'SRB'), (2, 'Holstein', 'SLB')"));
        // The code lists are read when the data module is made.
        data.reset();
        data = std::make_unique<Flinta::TDataModule1>(*suite.db, *globals);
        Flinta::DataModule1 = data.get();
        params.Herd = herd();
        params.Values.HerdName = QStringLiteral("Provgården");
        params.Values.HerdNumber = QString::number(Herd);
        // Every selection edit starts empty; a test fills what it needs.
        params.Values.EditLow2.clear();
        params.Values.EditHigh2.clear();
        previousOpener = SetDesktopOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        SetDesktopOpener(previousOpener);
        Flinta::TRappForm::PrinterOutputFile.clear();
        TTestRappForm::Made = 0;
        TTestRappForm::StopBeforeRow = -1;
        Flinta::DataModule1 = nullptr;
        FlintaAnalysisFixture::TearDown();
    }

    // Draws a report form with the parameters into memory; the tab stops it ended with
    // and the form's fonts and spacing go to `seen`.
    template <typename Form>
    ReportDocument draw(const std::function<void(const Form &, const ReportCanvas &)> &seen = {})
    {
        Form form(params);
        ReportCanvas canvas;
        form.Prepare(canvas);
        canvas.setDestination(ReportCanvas::Destination::Memory);
        EXPECT_TRUE(canvas.execute());
        if (seen)
            seen(form, canvas);
        return canvas.document();
    }

    // The drawn texts that are among the wanted ones, in drawing order.
    static QStringList drawnAmong(const ReportDocument &doc, const QStringList &wanted)
    {
        QStringList found;
        for (const QString &text : DrawnTexts(doc))
            if (wanted.contains(text))
                found << text;
        return found;
    }

    QString reportFile() const { return globals->ReportFileName; }

    // Runs `step` once a modal window of type T is shown, with that window.
    template <typename T>
    static void whenModalShows(const std::function<void(T *)> &step)
    {
        WhenModalShows<T>(step);
    }

    Clock::FixedDay today{QDate(2024, 3, 20)};
    Flinta::TPrintCentralParams params;
    TDesktopOpener previousOpener;
    QStringList opened;
};
