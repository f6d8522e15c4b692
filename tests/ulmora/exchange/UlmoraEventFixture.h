#pragma once
// A herd ready for imported events: the data module and settings object in place, the
// technician 123, code tables (departure causes 2 "sold" with recipient and 5 "dead" with
// sub-cause, calf uses 1 living and 3 dead, breed 1, calving ease 1) and helpers for animals
// of the own herd SE-123456.
#include "AdisLines.h"
#include "EventRecords.h"
#include "UlmoraTestSupport.h"

inline double day(int y, int m, int d) { return Ulmora::Adis::DateToNumber(y, m, d); }
inline double daysAgo(int n)
{
    const QDate date = QDate::currentDate().addDays(-n);
    return day(date.year(), date.month(), date.day());
}

class UlmoraEventFixture : public UlmoraHerdFixture {
protected:
    void SetUp() override
    {
        UlmoraHerdFixture::SetUp();
        Ulmora::DMU = dmu.get();
        Ulmora::Globals = globals.get();
        globals->TechnicianNumbers = QStringList{QStringLiteral("123")};
        exec(QStringLiteral("DELETE FROM Common.yr_utgorsak"));
        exec(QStringLiteral("INSERT INTO Common.yr_utgorsak (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDSALDLIV, KDREGBIORS, "
                            "KDREGMOTT) VALUES (2, 'Såld', 'SÅL', 1, 1, 0, 1), (5, 'Död', 'DÖD', 1, 0, 1, 0)"));
        exec(QStringLiteral("DELETE FROM Common.yr_kalvanv"));
        exec(QStringLiteral("INSERT INTO Common.yr_kalvanv (IDKOD, BETEXTL, BETEXTK, KDAKTIV, KDLEVANDE) "
                            "VALUES (1, 'Liv', 'LIV', 1, 1), (3, 'Död', 'DÖD', 1, 0)"));
        exec(QStringLiteral("DELETE FROM Common.yr_ras"));
        exec(QStringLiteral("INSERT INTO Common.yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Svensk röd', 'SRB', 1)"));
        exec(QStringLiteral("DELETE FROM Common.yr_floss"));
        exec(QStringLiteral("INSERT INTO Common.yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Lätt', 'L', 1)"));
    }
    void TearDown() override
    {
        Ulmora::DMU = nullptr;
        Ulmora::Globals = nullptr;
        UlmoraHerdFixture::TearDown();
    }
    // An animal of the own herd in the register (and, with a category, in the journal).
    void animal(int ear, const char *state, int sex = 2, const char *category = "INK", int barnNumber = 0)
    {
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, IDBONR, "
                            "KDRASD1, KDRASD2) VALUES ('SE', 123456, ?, ?, 2020, ?, '2020-02-01', ?, 1, 3)"),
             {ear, sex, QString::fromLatin1(state), barnNumber > 0 ? QVariant(barnNumber) : QVariant()});
        if (category)
            journal(100 + ear, ear, "+", category, "2021-01-01", 1, sex);
    }
    template <typename R> void base(R &record, int ear, int running = 10)
    {
        record.SetDatabase(herd());
        record.SetAnimalId(QStringLiteral("SE-123456-%1").arg(ear, 4, 10, QLatin1Char('0')));
        record.SetRunningNumber(running);
    }
};

