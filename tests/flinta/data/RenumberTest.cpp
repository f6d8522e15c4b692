// A new barn number reaches every herd table that carries the animal's, and a failure
// undoes exactly the renumbering's own work.
#include "FlintaTestSupport.h"

#include "DataSetRoutines.h"
#include "Renumber.h"

using namespace Flinta;

namespace {

// One row of the animal (ear number 5, born 20, female, barn number 30) in each table,
// and one row of another animal with the same barn number where the key allows it.
const QStringList kTables{QStringLiteral("yr_betinsdr"), QStringLiteral("yr_brfobpl"), QStringLiteral("yr_grpdjur"),
                          QStringLiteral("yr_harst"),    QStringLiteral("yr_journal"), QStringLiteral("yr_lsb"),
                          QStringLiteral("yr_mjolk"),    QStringLiteral("yr_sin"),     QStringLiteral("yr_sjuk"),
                          QStringLiteral("yr_vagning")};

} // namespace

class FlintaRenumber : public FlintaHerdFixture {
protected:
    void SetUp() override
    {
        FlintaHerdFixture::SetUp();
        for (const int ear : {5, 6}) {
            const QVariantList key{Herd, ear};
            exec(QStringLiteral("INSERT INTO yr_betinsdr (IDFOR, IDBES, IDONR, IDFAAR, IDBONR) VALUES ('SE', ?, ?, 20, 30)"), key);
            for (const char *table : {"yr_brfobpl", "yr_harst", "yr_mjolk", "yr_sin", "yr_sjuk"})
                exec(QStringLiteral("INSERT INTO %1 (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR) VALUES"
                                    " ('SE', ?, ?, 2, 20, 30)").arg(QLatin1String(table)), key);
            exec(QStringLiteral("INSERT INTO yr_grpdjur (IDGRPNR, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR)"
                                " VALUES (1, 'SE', ?, ?, 2, 20, 30)"), key);
            exec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR)"
                                " VALUES (?, 'SE', ?, ?, 2, 20, 30)"), {ear, Herd, ear});
            exec(QStringLiteral("INSERT INTO yr_lsb (IDNRHAND, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR)"
                                " VALUES (?, 'SE', ?, ?, 2, 20, 30)"), {ear, Herd, ear});
            exec(QStringLiteral("INSERT INTO yr_vagning (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, KDHAND,"
                                " KDTILLF) VALUES ('SE', ?, ?, 2, 20, 30, '2024-01-01', 1, '0')"), key);
            // The mother's herd and ear number are kept as text.
            exec(QStringLiteral("INSERT INTO yr_kalvning (IDFORM, IDBESM, IDONRM, IDFAARM, IDBONRM, DAKALVN)"
                                " VALUES ('SE', ?, ?, 20, 30, '2023-05-01')"),
                 {QString::number(Herd), QString::number(ear)});
        }
        exec(QStringLiteral("INSERT INTO yr_mjbarhet (IDBONR, DAMJBARHET) VALUES (30, '2024-01-01'), (31, '2024-01-01')"));
    }

    // "table:barn number" of ear number 5, then of ear number 6, per table.
    QStringList numbers() const
    {
        QStringList out;
        for (const QString &table : kTables)
            out << table + u':' + rows(QStringLiteral("SELECT IDBONR FROM %1 ORDER BY IDONR").arg(table)).join(u',');
        out << QStringLiteral("yr_kalvning:")
                   + rows(QStringLiteral("SELECT IDBONRM FROM yr_kalvning ORDER BY IDONRM")).join(u',');
        out << QStringLiteral("yr_mjbarhet:") + rows(QStringLiteral("SELECT IDBONR FROM yr_mjbarhet ORDER BY rowid")).join(u',');
        return out;
    }
};

TEST_F(FlintaRenumber, MovesTheBarnNumberInEveryTable)
{
    ASSERT_TRUE(RenumberAnimal(herd(), QStringLiteral("SE"), Herd, 5, 20, 2, 30, 77));
    QStringList expected;
    for (const QString &table : kTables)
        expected << table + QStringLiteral(":77,30");
    expected << QStringLiteral("yr_kalvning:77,30") << QStringLiteral("yr_mjbarhet:77,31");
    EXPECT_EQ(numbers(), expected);
}

TEST_F(FlintaRenumber, AFailureInsideTheCallersTransactionUndoesOnlyItsOwnWork)
{
    const QStringList before = numbers();
    // The last table refuses, after the others were updated.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.yr_mjbarhet"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TSqlTransaction transaction;
    BeginSqlTransaction(herd(), transaction);
    exec(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = 99")); // the caller's own work
    EXPECT_FALSE(RenumberAnimal(herd(), QStringLiteral("SE"), Herd, 5, 20, 2, 30, 77));
    EXPECT_TRUE(SqliteDb::inTransaction(herd())) << "the caller's transaction stays open";
    EXPECT_EQ(numbers(), before);
    CommitSqlTransaction(transaction);
    EXPECT_EQ(rows(QStringLiteral("SELECT UPPDLOP FROM yr_besjourn")), QStringList{QStringLiteral("99")});
    EXPECT_EQ(numbers(), before);

    // On its own it runs in a transaction of its own: nothing is half done.
    EXPECT_FALSE(RenumberAnimal(herd(), QStringLiteral("SE"), Herd, 5, 20, 2, 30, 77));
    EXPECT_FALSE(SqliteDb::inTransaction(herd()));
    EXPECT_EQ(numbers(), before);
}
