#pragma once
// Test helpers for reports drawn on the canvas: the texts of a document and the comparison
// of a report dump with its golden file. Header-only, so every test program can use it.
#include "ReportDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The texts a report's pages hold, in drawing order.
inline QStringList DrawnTexts(const ReportDocument &doc)
{
    QStringList texts;
    for (const ReportPage &page : doc.pages)
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text)
                texts << op.text;
    return texts;
}

// The first text step that draws the text; null when none does.
inline const ReportOp *FindTextOp(const ReportDocument &doc, const QString &text)
{
    for (const ReportPage &page : doc.pages)
        for (const ReportOp &op : page.ops)
            if (op.kind == ReportOp::Text && op.text == text)
                return &op;
    return nullptr;
}

// The words of a text in sorted order, to compare what two outputs say.
inline QStringList SortedWords(const QString &text)
{
    QStringList list = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// The text of a PDF through pdftotext; its pages are separated by form feeds. With layout
// the words stay as the pages place them (no word joined across a hyphen at a line end).
inline QString PdfToText(const QString &pdf, bool layout = false)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    if (layout)
        arguments.prepend(QStringLiteral("-layout"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Compares a report dump line by line with tests/fixtures/<folder>/<name>, naming the first
// line that differs; TAVO_UPDATE_GOLDEN rewrites the file.
inline void ExpectReportDumpGolden(const QString &folder, const QString &name, const QString &dump)
{
    const QString file = TestSupport::fixture(folder + u'/' + name);
    if (qEnvironmentVariableIsSet("TAVO_UPDATE_GOLDEN"))
        TestSupport::writeFile(file, dump.toUtf8());
    const QStringList expected = QString::fromUtf8(TestSupport::readFile(file)).split(u'\n');
    const QStringList actual = dump.split(u'\n');
    for (qsizetype i = 0; i < qMin(expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << ":\n  expected: " << expected[i].toStdString()
                          << "\n  actual:   " << actual[i].toStdString();
            return;
        }
    EXPECT_EQ(actual.size(), expected.size()) << name.toStdString();
}
