#pragma once
// A herd with complete imported events waiting: records are filled, validated and stored
// as rows of status 3 of their import tables, and a run posts them.
#include "DataSet.h"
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
