#pragma once
// Test helpers for reports drawn on the canvas: the texts of a document and the comparison
// of a report dump with its golden file. Header-only, so every test program can use it.
#include "ReportDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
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
