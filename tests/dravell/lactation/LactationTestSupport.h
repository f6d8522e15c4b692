#pragma once
// A herd with test days (dv_bespm), cows (dv_indakt) and their test-day results
// (dv_indpmfod), for the lactation curves from test milkings. Test numbers are year * 100
// + period, period 1 being September: 202411 is July 2024.
#include "DravellTestSupport.h"

#include "BlkFpmCalc.h"
#include "Clock.h"
#include "ExtUtils.h"

#include <QVariantMap>

class LactationFixture : public DravellHerdFixture {
protected:
    // One test-day result of a cow.
    struct Test {
        int pnr;
        int code;       // KDAVKAST
        QVariant milk;  // VIKGMJK; empty: none
        QVariant urea = QVariant();
        bool nurse = false; // KDAMKO
        QVariant fat = 4.0;
        QVariant protein = 3.4;
        QVariant pcneff = QVariant();
    };

    static int nextPnr(int pnr) { return pnr % 100 == 12 ? (pnr / 100 + 1) * 100 + 1 : pnr + 1; }
    // The herd's test days from `first` to `last`, each on the 15th of its month; the
    // test `skipped` has no date.
    void testDays(int first, int last, int skipped = 0)
    {
        for (int pnr = first; pnr <= last; pnr = nextPnr(pnr)) {
            const QDate date = YearMonthToDate(PnrToYearMonth(pnr)).addDays(14);
            exec(QStringLiteral("INSERT INTO dv_bespm (IDPNR, DAPROVMJK) VALUES (?, ?)"),
                 {pnr, pnr == skipped ? QVariant() : QVariant(date)});
        }
        globals->LoadLatestTestDay();
    }
    // A dairy cow with her number, lactation number and further columns.
    QString cow(int number, int lactation, QVariantMap columns = {})
    {
        const QString fodId =
            QStringLiteral("07123456") + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')) + QStringLiteral("202");
        columns.insert(QStringLiteral("IDFODID"), fodId);
        columns.insert(QStringLiteral("IDBONR"), number);
        columns.insert(QStringLiteral("ANLAKT"), lactation);
        if (!columns.contains(QStringLiteral("KDHKAT")))
            columns.insert(QStringLiteral("KDHKAT"), 1);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        exec(QStringLiteral("INSERT INTO dv_indakt (%1) VALUES (%2)")
                 .arg(columns.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             columns.values());
        return fodId;
    }
    void tests(const QString &fodId, std::initializer_list<Test> rows)
    {
        for (const Test &t : rows)
            exec(QStringLiteral("INSERT INTO dv_indpmfod (IDFODID, IDPNR, KDAVKAST, VIKGMJK, PCFETT, PCPROT, UREA, PCNEFF, "
                                "KDAMKO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {fodId, t.pnr, t.code, t.milk, t.fat, t.protein, t.urea, t.pcneff, t.nurse ? 1 : 0});
    }
    // Consecutive ordinary tests from `first`, the first one beginning a lactation, with
    // the milk yields given.
    void lactation(const QString &fodId, int first, std::initializer_list<double> yields)
    {
        int pnr = first;
        bool start = true;
        for (const double milk : yields) {
            tests(fodId, {{pnr, start ? 1 : 0, milk}});
            start = false;
            pnr = nextPnr(pnr);
        }
    }
    void run() { Dravell::TBlkFpmCalc(*globals).Run(); }

    // Columns of a curve row joined by "|", empty columns as "".
    std::string curve(int kind, int group, const QString &columns)
    {
        return TestSupport::queryRows(herd(),
                                      QStringLiteral("SELECT %1 FROM dv_beslaktk WHERE KDBER = ? AND KDDJUR = ?").arg(columns),
                                      {kind, group}, QString())
            .join(u',')
            .toStdString();
    }
    // The 15 months of one kind of curve value ("KGMLKMAN", "ANTDJUR", ...).
    std::string months(int group, const char *prefix, int kind = 1)
    {
        QStringList columns;
        for (int n = 1; n <= 15; ++n)
            columns << QString::fromLatin1(prefix) + QString::number(n);
        return curve(kind, group, columns.join(QStringLiteral(", ")));
    }
    std::string text(const QString &sql, const QVariantList &values = {})
    {
        return TestSupport::queryRows(herd(), sql, values, QString()).join(u',').toStdString();
    }

    Clock::FixedDay today{QDate(2024, 12, 1)};
};
