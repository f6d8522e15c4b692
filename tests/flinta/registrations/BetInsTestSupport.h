#pragma once
// Flinta started on temporary folders with a herd for the mating and insemination
// windows: females 31 and 32 born 2020, heifer 34 born 2024-06-01, a departed 35, the
// herd's bull with ear number 56, and a hand that types into fields and clicks.
#include "FlintaHerdProgramFixture.h"

#include "Data.h"
#include "DbDef.h"
#include "Globals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

class BetInsWindowTest : public FlintaHerdProgramFixture {
protected:
    Flinta::TMainForm &start()
    {
        Flinta::TMainForm &form = startWithHerd();
        const char *animals[] = {
            "('SE', 123456, 301, 2, 20, 31, 'A', '2020-01-01', NULL)",
            "('SE', 123456, 302, 2, 20, 32, 'A', '2020-01-01', NULL)",
            "('SE', 123456, 304, 2, 24, 34, 'A', '2024-06-01', NULL)",
            "('SE', 123456, 305, 2, 20, 35, 'U', '2020-01-01', '2023-01-10')",
            "('SE', 123456, 56, 1, 21, 40, 'A', '2021-01-01', NULL)",
        };
        for (const char *animal : animals)
            exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                                " DAUTGANG) VALUES ") + QString::fromLatin1(animal));
        Flinta::DataModule1->OpenTables(0);
        return form;
    }
    QStringList rows(const QString &sql) const { return TestSupport::queryRows(startup->Db()->HerdConnection(), sql); }
    QString value(const QString &sql) const { return rows(sql).value(0); }

    // Types the text into the field as a user does: focus, the old text selected away.
    static void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QApplication::processEvents();
        QLineEdit *edit = qobject_cast<QLineEdit *>(field);
        if (auto *combo = qobject_cast<QComboBox *>(field))
            edit = combo->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The focus elsewhere, so that the field's leaving rules run.
    static void leave(QWidget *to)
    {
        to->setFocus();
        QApplication::processEvents();
    }

    // The blocks of a trace file; the date-and-time line of each block masked.
    static QStringList traceLines(const QString &file)
    {
        QByteArray bytes = TestSupport::readFile(file);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].isEmpty())
                lines[i + 1] = QStringLiteral("<tid>");
        return lines;
    }
    QString herdPath() const { return Flinta::Globals->HerdPath(); }
    QString dataPath() const { return Flinta::Globals->DataPath(); }
};

// Compares with tests/fixtures/flinta/<name>; TAVO_UPDATE_GOLDEN rewrites it.
inline void ExpectTraceGolden(const QString &name, const QStringList &lines)
{
    const QString file = TestSupport::fixture(QStringLiteral("flinta/") + name);
    if (qEnvironmentVariableIsSet("TAVO_UPDATE_GOLDEN"))
        TestSupport::writeFile(file, lines.join(u'\n').toUtf8() + '\n');
    QStringList expected = QString::fromUtf8(TestSupport::readFile(file)).split(u'\n');
    expected.removeLast();
    EXPECT_EQ(lines, expected) << name.toStdString();
}
