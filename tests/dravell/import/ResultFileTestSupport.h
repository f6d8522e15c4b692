#pragma once
// A common database made by the real creation script in a temporary folder, a data
// folder with the current herd's folder, and a read context over both that records the
// fetches it logs (and writes them to the herd register as the program does).
#include "DbDef.h"
#include "ResultFileLayouts.h"
#include "ResultFileReader.h"
#include "SqlScript.h"
#include "SqliteDb.h"
#include "TestSupport.h"
#include "SourceTree.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

using namespace Dravell;

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace ResultTest {

struct LoggedFetch {
    int association;
    int herd;
    QDate fetchDate;
    bool imported;
    QDate testDate;
};

class Context : public ResultReadContext {
public:
    Context()
    {
        QDir().mkpath(m_root.filePath(QStringLiteral("db")));
        QDir().mkpath(m_root.filePath(QStringLiteral("comm")));
        QDir().mkpath(HerdFolder(dataPath(), herd));
        db = std::make_unique<TDbGlobals>(m_root.filePath(QStringLiteral("db")));
        QSqlDatabase common = db->OpenCommonConnection(true);
        SqliteDb::beginImmediate(common);
        RunSqlScript(common, ReadSqlScriptFile(SourceTreePath(QStringLiteral("sql/CreateCommonDbDefaultItems.sql"))));
        SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, BEBESNAMN) VALUES (7, 1234, 'Gården')"));
        SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_besreg (IDFORNR, IDBESNR, BEBESNAMN) VALUES (7, 5678, 'Backen')"));
        SqliteDb::commit(common);
    }

    TDbGlobals &dbGlobals() override { return *db; }
    bool checkHeader() const override { return headerChecked; }
    QString commDataPath() const override { return m_root.filePath(QStringLiteral("comm")); }
    QString dataPath() const override { return m_root.filePath(QStringLiteral("data")); }
    int currentHerd() const override { return herd; }
    void logFetch(int association, int herdNumber, const QDate &fetchDate, bool imported, const QDate &testDate) override
    {
        fetches.push_back({association, herdNumber, fetchDate, imported, testDate});
        SqliteDb::exec(db->CommonConnection(),
                       QStringLiteral("UPDATE yr_besreg SET DAHAMTNING = ?, DAPROV = ?, KDIMPORT = 1 "
                                      "WHERE IDFORNR = ? AND IDBESNR = ?"),
                       {fetchDate.toString(Qt::ISODate), testDate.isValid() ? QVariant(testDate.toString(Qt::ISODate)) : QVariant(),
                        association, herdNumber});
    }

    QSqlDatabase common() const { return db->CommonConnection(); }
    QString herdFolder() const { return HerdFolder(dataPath(), herd); }

    // Every staging row and the herd register as text, one line per row in storing order,
    // the columns that hold a value only.
    QString dump() const
    {
        QStringList out;
        QStringList tables;
        for (const QString &number : ResultFile::StagingTableNumbers()) tables << QStringLiteral("dv_b86") + number;
        tables << QStringLiteral("yr_besreg");
        for (const QString &table : tables) {
            QSqlQuery q(common());
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    if (!q.value(i).isNull()) values << q.record().fieldName(i).toUpper() + QLatin1Char('=') + q.value(i).toString();
                out << table + QStringLiteral(": ") + values.join(QLatin1Char(' '));
            }
        }
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // Rows of an earlier import of herd 7001234 and 7005678, for the tests that must find
    // them unchanged.
    void addEarlierRows()
    {
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86002 (IDBFORBES, IDBONR, IDPNR) VALUES (7001234, 99, 202301)"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86012 (IDBFORBES, IDPNR, DAPROVNSEN) VALUES (7001234, 202301, '2022-09-20')"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO dv_b86503 (IDBFORBES, IDPNR, KDRESTYP) VALUES (7005678, 202301, 1)"));
        SqliteDb::exec(common(), QStringLiteral("UPDATE yr_besreg SET DAPROV = '2022-09-20'"));
    }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        return TestSupport::writeFile(QDir(commDataPath()).filePath(name), bytes);
    }

    std::unique_ptr<TDbGlobals> db;
    std::vector<LoggedFetch> fetches;
    bool headerChecked = true;
    int herd = 1234;

private:
    QTemporaryDir m_root;
};

// A line with the texts at their 1-based columns and blanks between; at least length wide.
inline QByteArray line(std::initializer_list<std::pair<int, const char *>> fields, int length = 0)
{
    QByteArray bytes(length, ' ');
    for (const auto &[pos, text] : fields) {
        const int end = pos - 1 + int(qstrlen(text));
        if (bytes.size() < end) bytes.append(QByteArray(end - bytes.size(), ' '));
        bytes.replace(pos - 1, int(qstrlen(text)), text);
    }
    return bytes;
}

} // namespace ResultTest
