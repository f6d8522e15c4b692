#pragma once
// A herd with complete imported events waiting: records are filled, validated and stored
// as rows of status 3 of their import tables, and a run posts them.
#include "DataSet.h"
#include "EventRecords.h"
#include "PostToYr.h"
#include "UlmoraEventFixture.h"

#include <QSqlQuery>

class PostingFixture : public UlmoraEventFixture {
protected:
    void SetUp() override
    {
        UlmoraEventFixture::SetUp();
        exec(QStringLiteral("INSERT INTO Common.yr_floss (IDKOD, BETEXTL, BETEXTK, KDAKTIV) VALUES (8, 'Abort', 'A', 1)"));
        if (value(QStringLiteral("SELECT COUNT(*) FROM yr_besjourn")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO yr_besjourn (UPPDLOP, IDSANDNR, IDNRDODF) VALUES (0, 4, 0)"));
        exec(QStringLiteral("UPDATE yr_besjourn SET IDSANDNR = 4"));
    }
    void TearDown() override
    {
        dmu->SetImportTablesActive(false);
        UlmoraEventFixture::TearDown();
    }

    // Validated and stored as a complete row; the test fails when the record is not valid.
    template <typename R> void store(R &record)
    {
        record.SetDatabase(herd());
        ASSERT_EQ(record.Validate(), 0) << record.FelText.toStdString();
        DataSet *table = record.ImportDataSet();
        ASSERT_NE(table, nullptr);
        if (!table->isActive())
            table->open();
        ASSERT_TRUE(record.WriteImportRow(*table, 3, true));
    }

    // Complete events of the herd's animal with the ear and barn number, as several tests
    // post them.
    // A calving four days ago with a living calf of the herd (calving ease 1).
    void fillCalving(Ulmora::TDDKalvningar &c, int damEar, int damBarn, int calfSex, int calfEar, int calfBarn)
    {
        base(c, damEar, damBarn);
        c.SetEventDate(daysAgo(4));
        c.SetCalvingEase(1);
        c.SetCalfSex(calfSex);
        c.SetCalfEarNumber(calfEar);
        c.SetCalfRunningNumber(calfBarn);
        c.SetCalfUse(1);
        c.SetDamSideBreed(1);
    }
    // A heifer born 2020-02-01 bought ten days ago from herd 654321.
    void fillPurchase(Ulmora::TDDInkop &p, int ear, int barn)
    {
        base(p, ear, barn);
        p.SetSexCode(2);
        p.SetEventDate(daysAgo(10));
        p.SetBirthDate(day(2020, 2, 1));
        p.SetBreed(1);
        p.SetSellerHerdNumber(654321);
    }
    // A departure with cause 5 and sub-cause 4.
    void fillDeparture(Ulmora::TDDUtgang &d, int ear, int barn, double date)
    {
        base(d, ear, barn);
        d.SetEventDate(date);
        d.SetDepartureCause(5);
        d.SetDepartureSubCause1(4);
    }
    // A return from temporarily out in herd 444444.
    void fillReturnFromTempOut(Ulmora::TDDReturTUte &b, int ear, int barn, double date)
    {
        base(b, ear, barn);
        b.SetEventDate(date);
        b.SetFromHerdNumber(444444);
    }
    // An insemination by technician 123 with remark 72.
    void fillInsemination(Ulmora::TDDSeminering &s, int ear, int barn, double date)
    {
        base(s, ear, barn);
        s.SetEventDate(date);
        s.SetTechnicianNumber(QStringLiteral("123"));
        s.SetRemarkCode(72);
    }

    // One run over the stored rows; today is the fixture's day.
    bool post(QString &error, bool sevenDay = false, bool individual = false, bool afterEvening = false)
    {
        Ulmora::TPostToYr run(*dmu, *globals);
        run.Today = [this] { return today; };
        run.SevenDayChosen = sevenDay;
        run.IndividualChosen = individual;
        run.AfterEvening = afterEvening;
        run.OpenTables();
        const bool result = run.PostEvents(error);
        rejected = run.RejectedEvents;
        run.CloseTables();
        return result;
    }
    bool post()
    {
        QString error;
        const bool result = post(error);
        EXPECT_EQ(error, QString());
        return result;
    }

    // KDFELSTAT and FELTEXT of the rows of an import table in insertion order.
    QStringList statuses(const char *table)
    {
        return rows(QStringLiteral("SELECT KDFELSTAT, COALESCE(FELTEXT, '') FROM %1 ORDER BY IDNUMMER")
                        .arg(QString::fromLatin1(table)));
    }

    QDate today = QDate::currentDate();
    bool rejected = false;
};
