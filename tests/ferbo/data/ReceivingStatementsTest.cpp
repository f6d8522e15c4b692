// The receiving herd's statements and rules on a herd database of their own, without
// any window: which latest journal row lets a purchase or a temporarily-in in, the
// production flags a bought animal gets, the check digit of the journal row, the name
// queue row and a return whose register row is back already.
#include "FerboTestSupport.h"

#include "Data2.h"
#include "DbDef.h"
#include "SeIdentity.h"

using namespace FerboTest;

namespace {

constexpr int kReceiving = 23456;

class ReceivingStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.addHerd(kAssociation, kReceiving));
        data2 = std::make_unique<Ferbo::TDataModule2>(*inst.db);
        ASSERT_TRUE(data2->ConnectHerd(kReceiving));
        SqliteDb::beginImmediate(data2->OwnConnection);
    }
    void TearDown() override
    {
        if (data2->OwnConnection.isOpen() && SqliteDb::inTransaction(data2->OwnConnection))
            SqliteDb::rollback(data2->OwnConnection);
        data2->DisconnectHerd();
        data2.reset();
    }
    void exec(const QString &sql) { SqliteDb::exec(data2->OwnConnection, sql); }
    QStringList rows(const QString &sql) { return FerboTest::QueryRows(data2->OwnConnection, sql); }
    static Ferbo::TMottAnimal animal(const QVariant &idFor, int ear)
    {
        Ferbo::TMottAnimal a;
        a.Id = {idFor, 12345, ear, 2, 2020};
        a.IdBonr = ear;
        a.Milk = 1;
        a.Meat = 0;
        return a;
    }
    Ferbo::TMottJournalValues journal() const
    {
        Ferbo::TMottJournalValues j;
        j.IdBesMl = 12345;
        return j;
    }

    FerboInstallation inst;
    std::unique_ptr<Ferbo::TDataModule2> data2;
};

TEST_F(ReceivingStatements, LatestJournalRowDecidesWhatMayComeIn)
{
    struct Case {
        const char *side, *category;
        bool ink, ti, tu;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true, false}, {"+", "INK", false, false, false}, {"+", "T-I", true, false, false},
        {"-", "UTG", true, true, false},       {"-", "T-U", false, false, true},  {"-", "RTI", true, true, false},
    };
    int ear = 0;
    for (const Case &c : cases) {
        ++ear;
        if (c.side) {
            exec(QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, kdkatj, idfor, idbes, idonr, "
                                "kdkoen, idfaar) VALUES (%1, '%2', 1, 1, '%3', 'SE', 12345, %1, 2, 2020)")
                     .arg(ear)
                     .arg(QLatin1String(c.side), QLatin1String(c.category)));
            // A removed row (IDNRVISA 0) written later does not count.
            exec(QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, kdkatj, idfor, idbes, idonr, "
                                "kdkoen, idfaar) VALUES (%1, '+', 9, 0, 'INK', 'SE', 12345, %2, 2, 2020)")
                     .arg(100 + ear)
                     .arg(ear));
        }
        const QString label = c.category ? QLatin1String(c.category) : QStringLiteral("none");
        EXPECT_EQ(data2->CanRegisterInk(QStringLiteral("SE"), 12345, ear), c.ink) << label.toStdString();
        EXPECT_EQ(data2->CanRegisterTI(QStringLiteral("SE"), 12345, ear), c.ti) << label.toStdString();
        EXPECT_EQ(data2->LastEventIsTU(QStringLiteral("SE"), 12345, ear), c.tu) << label.toStdString();
    }
}

// A herd without milk production (or without its header row) gets every bought animal as
// a meat animal; an association other than SE gives a journal row without check digit; a
// long name alone is a name.
TEST_F(ReceivingStatements, PurchaseFlagsCheckDigitAndName)
{
    exec(QStringLiteral("UPDATE yr_besjourn SET kdmjolkpr = 1"));
    ASSERT_TRUE(data2->RegisterInk(animal(QStringLiteral("SE"), 1), QStringLiteral("2024-05-02"), QVariant(), journal()));
    exec(QStringLiteral("UPDATE yr_besjourn SET kdmjolkpr = 0"));
    Ferbo::TMottAnimal named = animal(QStringLiteral("7"), 2);
    named.BeDjurL = QStringLiteral("Långa namnet");
    named.BeDjur = QString();
    ASSERT_TRUE(data2->RegisterInk(named, QStringLiteral("2024-05-02"), 350, journal()));
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdmjolkpr, kdkottpr FROM yr_harst ORDER BY idonr")),
              (QStringList{QStringLiteral("1|1|0"), QStringLiteral("2|0|1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, idkontsiff, CAST(idnrhand AS INTEGER) FROM yr_journal ORDER BY idnrhand")),
              (QStringList{QStringLiteral("1|%1|1").arg(Ferbo::SeIdCheckDigitOf(12345, 1)), QStringLiteral("2||2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdtyp, CAST(idjournal AS INTEGER) FROM yr_sandcdb ORDER BY id")),
              (QStringList{QStringLiteral("1|IN|1"), QStringLiteral("2|IN|2"), QStringLiteral("2|NA|2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdhand, kdtillf, vivagn FROM yr_vagning")), QStringList{QStringLiteral("2|15|8|350")});

    exec(QStringLiteral("DELETE FROM yr_besjourn"));
    // Without the header row the animal is a meat animal, but the herd has no queue
    // numbers to give: the registration fails, and its caller rolls it back.
    ASSERT_TRUE(data2->InsertHarst(animal(QStringLiteral("SE"), 4), QStringLiteral("2024-05-02")));
    EXPECT_EQ(rows(QStringLiteral("SELECT kdmjolkpr, kdkottpr FROM yr_harst WHERE idonr = 4")), QStringList{QStringLiteral("0|1")});
    EXPECT_FALSE(data2->RegisterInk(animal(QStringLiteral("SE"), 3), QStringLiteral("2024-05-02"), QVariant(), journal()));
}

// A return whose register row is back already ("A") writes the journal and queue rows and
// leaves the register row as it is; one that has departed is no return.
TEST_F(ReceivingStatements, ReturnOfAnAnimalAlreadyBack)
{
    exec(QStringLiteral("INSERT INTO yr_harst (idfor, idbes, idonr, kdkoen, idfaar, kdaktiv, dautgang) VALUES "
                        "('SE', 12345, 1, 2, 2020, 'A', '2024-01-01'), ('SE', 12345, 2, 2, 2020, 'U', '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO yr_journal (idnrhand, idsida, idnrsida, idnrvisa, kdkatj, idfor, idbes, idonr, kdkoen, "
                        "idfaar) VALUES (1, '-', 1, 1, 'T-U', 'SE', 12345, 1, 2, 2020), (2, '-', 2, 2, 'T-U', 'SE', 12345, 2, 2, 2020)"));
    const Ferbo::TMottIdentity back{QStringLiteral("SE"), 12345, 1, 2, 2020};
    ASSERT_TRUE(data2->RegisterRet(back, 4, QStringLiteral("2024-05-02"), journal()));
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, dautgang FROM yr_harst WHERE idonr = 1")), QStringList{QStringLiteral("A|2024-01-01")});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdkatj, idsida, CAST(idnrsida AS INTEGER), idbonr FROM yr_journal WHERE idnrhand = 3")),
              QStringList{QStringLiteral("RET|+|1|4")});
    const Ferbo::TMottIdentity departed{QStringLiteral("SE"), 12345, 2, 2, 2020};
    EXPECT_FALSE(data2->RegisterRet(departed, 5, QStringLiteral("2024-05-02"), journal()));
}

} // namespace
