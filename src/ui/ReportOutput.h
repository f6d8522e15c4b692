#pragma once
// Output of a recorded report: PDF, printer (page range, selection and copies), and the
// renderers that turn the report file into another file format.
#include "ReportDocument.h"

#include <QList>
#include <QString>
#include <functional>

class QPrinter;

namespace ReportOutput {

// Writes every page to a PDF file. Throws TavoError when the file cannot be written.
void writePdf(const ReportDocument &doc, const QString &fileName);

struct PrintOptions {
    int firstPage = 1;
    int lastPage = 9999;
    QString selection; // "1-3,5,8-": used instead of first/last when not empty
    int copies = 1;
    // Called at the start of each pass when the copies are made as separate passes.
    std::function<void(int pass, int total)> onPass;
};

// The page numbers (1-based, in order) that the options select of a report of `count` pages.
QList<int> selectedPages(int pageCount, const PrintOptions &options);

// Prints the selected pages. When the printer cannot make copies itself and more than one
// copy is asked for, the printer's copies become 1 and the report is printed once per copy.
// Returns the number of passes. Throws TavoError when the printer cannot be started.
int print(const ReportDocument &doc, QPrinter &printer, const PrintOptions &options);

} // namespace ReportOutput

// A renderer turns a report into another file format; the save dialogs of the preview
// list the renderers that are active at that moment after our own report-file format.
class ReportRenderer {
public:
    ReportRenderer();
    virtual ~ReportRenderer();
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    virtual QString description() const = 0;
    virtual QString fileMask() const = 0;
    virtual void render(const ReportDocument &doc, const QString &fileName) const = 0;

    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    static QList<ReportRenderer *> activeRenderers();

private:
    bool m_active = true;
};

class ReportPdfRenderer : public ReportRenderer {
public:
    QString description() const override { return QStringLiteral("Adobe Acrobat (PDF)"); }
    QString fileMask() const override { return QStringLiteral("*.pdf"); }
    void render(const ReportDocument &doc, const QString &fileName) const override
    {
        ReportOutput::writePdf(doc, fileName);
    }
};
