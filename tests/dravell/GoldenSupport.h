#pragma once
// Golden files of the Dravell tests (tests/dravell/golden/): compared line by line, so that
// a failure names the first line that differs. With TAVO_UPDATE_GOLDEN set in the
// environment the file is written first, for a deliberate change of the output.
#include "TestSupport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

// The tests that use it name Dravell's own types; the namespace is known here without them.
namespace Dravell {}
using namespace Dravell;

namespace Golden {

inline QString path(const QString &name) { return TestSupport::fixture(QStringLiteral("../dravell/golden/") + name); }

inline void expectLines(const QString &name, const QStringList &actual)
{
    const QString file = path(name);
    if (qEnvironmentVariableIsSet("TAVO_UPDATE_GOLDEN"))
        TestSupport::writeFile(file, actual.join(u'\n').toUtf8() + '\n');
    QStringList expected = QString::fromUtf8(TestSupport::readFile(file)).split(u'\n');
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    for (qsizetype i = 0; i < qMin(expected.size(), actual.size()); ++i)
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << ":\n  expected: " << expected[i].toStdString()
                          << "\n  actual:   " << actual[i].toStdString();
            return;
        }
    EXPECT_EQ(actual.size(), expected.size()) << name.toStdString() << ": number of lines";
}

// The rows of the named tables as "table: COL=value|COL=value", sorted, with the columns
// that hold the moment of the run masked: every value of a DATETIME column and every
// value that is today's date (with or without a time).
inline QStringList tableDump(QSqlDatabase db, const QStringList &tables)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QStringList out;
    for (const QString &table : tables) {
        QStringList timeColumns;
        QSqlQuery info(db);
        EXPECT_TRUE(info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) << table.toStdString();
        while (info.next())
            if (info.value(2).toString().contains(QLatin1String("TIME"), Qt::CaseInsensitive))
                timeColumns << info.value(1).toString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) << table.toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString name = q.record().fieldName(i);
                const QVariant v = q.value(i);
                QString text = v.isNull() ? QStringLiteral("NULL") : v.toString();
                if (!v.isNull() && (timeColumns.contains(name) || text.startsWith(today)))
                    text = QStringLiteral("<nu>");
                cols << name + u'=' + text;
            }
            rows << table + QStringLiteral(": ") + cols.join(u'|');
        }
        rows.sort();
        if (rows.isEmpty())
            rows << table + QStringLiteral(": (no rows)");
        out << rows;
    }
    return out;
}

} // namespace Golden
