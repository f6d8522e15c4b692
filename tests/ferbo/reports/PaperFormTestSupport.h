#pragma once
// The paper-form tests: the sending texts of tests/ferbo/reports/sendings, the golden
// dumps of tests/ferbo/reports/golden (positions in inches), and the texts of a page.
#include "ReportDocument.h"
#include "ReportDumpTestSupport.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QStringList>

namespace PaperFormTest {

// The lines of a kept sending text, as the print central hands them to a form.
inline QStringList Sending(const QString &name)
{
    QStringList lines = QString::fromUtf8(TestSupport::readFile(
                                              TestSupport::fixture(QStringLiteral("../ferbo/reports/sendings/") + name)))
                            .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The stored text of a sending file (CR LF after every line).
inline QString SendingText(const QString &name) { return Sending(name).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

inline void ExpectGolden(const QString &name, const ReportDocument &doc)
{
    ExpectReportDumpGolden(QStringLiteral("../ferbo/reports/golden"), name,
                           doc.dump(ReportDocument::DumpUnits::Inches));
}

// The texts of page n (1-based), in drawing order.
inline QStringList PageTexts(const ReportDocument &doc, int page)
{
    QStringList texts;
    if (page < 1 || page > doc.pageCount())
        return texts;
    for (const ReportOp &op : doc.pages.at(page - 1).ops)
        if (op.kind == ReportOp::Text)
            texts << op.text;
    return texts;
}

// How many times a text is drawn on a page (0: on every page).
inline int Count(const ReportDocument &doc, const QString &text, int page = 0)
{
    int n = 0;
    for (int p = 1; p <= doc.pageCount(); ++p)
        if (page == 0 || page == p)
            n += int(PageTexts(doc, p).count(text));
    return n;
}

} // namespace PaperFormTest
