/*
 * Holds the canvas steps that report forms share, from the start status to printed lines. The wait
 * cursor is tracked by one flag for the whole program, so ReportStatusStart and TakeReportCursor
 * must come in pairs, whichever canvas is used.
 */
#include "ReportDrawing.h"

#include "DataSetMem.h"
#include "Globals.h"
#include "ProgramMessageBox.h"
#include "ReportCanvas.h"

#include <QApplication>

namespace Dravell {

namespace {
// Whether ReportStatusStart has a wait cursor standing.
bool reportCursorSet = false;
} // namespace

void ReportStatusStart(ReportCanvas &canvas)
{
    // Qt stacks override cursors, and each needs its own restore. The flag lets repeated starts
    // add just one.
    if (!reportCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reportCursorSet = true;
    }
    canvas.setStatusFormat(QStringLiteral("Skriver sidan %p\r%0\r%1"));
    canvas.statusLines() << QString() << QString();
}

bool StopForWideReport()
{
    return ShowMessageBox(QStringLiteral("Rapporten bredare än sidan. Ska utskriften avbrytas?"), mtConfirmation,
                          mbYes | mbNo)
           == mrYes;
}

void SetReportStatus(ReportCanvas &canvas, const QString &text)
{
    // Without the lines added by ReportStatusStart the text is dropped.
    if (!canvas.statusLines().isEmpty())
        canvas.statusLines()[0] = text;
}

void TakeReportCursor()
{
    if (reportCursorSet) {
        QApplication::restoreOverrideCursor();
        reportCursorSet = false;
    }
}

// Strike-out is not set here, so a caller that needs it off must see to that.
void SetReportFont(ReportCanvas &canvas, const TReportFont &font)
{
    canvas.setFont(font.Name, font.Size);
    canvas.setBold(font.Style & csBold);
    canvas.setItalic(font.Style & csItalic);
    canvas.setUnderline(font.Style & csUnderline);
}

void PrintReportTitle(ReportCanvas &canvas, int size)
{
    // Multiplying before dividing keeps the ratio in whole numbers: size 10 gives 120 / 9 = 13,
    // while 12 / 9 alone would be 1.
    canvas.setFont(QStringLiteral("Arial"), size * 12 / 9);
    canvas.setBold(true);
    canvas.printLeft(GetExeFileDescription(), canvas.marginLeft());
    canvas.newLine();
    canvas.setFont(QStringLiteral("Arial"), size);
}

// A text that starts with a tab has an empty part 0, so its first visible cell takes styles[1].
// The canvas keeps the last part's style afterwards.
void PrintTabbedLine(ReportCanvas &canvas, const QString &text, std::span<const quint8> styles)
{
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const quint8 style = size_t(i) < styles.size() ? styles[size_t(i)] : 0;
        canvas.setBold(style & csBold);
        canvas.setItalic(style & csItalic);
        canvas.setUnderline(style & csUnderline);
        canvas.setStrikeOut(style & csStrikeOut);
        if (i > 0)
            canvas.tab();
        canvas.print(parts.at(i));
    }
    canvas.tab();
    canvas.newLine();
}

bool CreateEventTable(MemDataSet &table)
{
    try {
        // Closing and clearing first lets the same table be defined again. After a failure it may
        // be left with only some of its fields.
        table.close();
        table.clearFields();
        table.addField(QStringLiteral("IDFODID"), FieldType::Text);
        for (const char *name : {"PTSNR", "IDBONR", "ANLAKT", "ANTCYK"})
            table.addField(QString::fromLatin1(name), FieldType::Integer);
        for (const char *name : {"FINS", "TROBRU", "DRUND", "NEDTR", "SINL", "TILLV", "KALVN", "SENKALVN"})
            table.addField(QString::fromLatin1(name), FieldType::Date);
        table.open();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Dravell
