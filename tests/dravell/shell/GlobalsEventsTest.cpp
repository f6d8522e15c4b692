// The event history of the animals: the farmer's changes and the service's dates.
#include "DravellTestSupport.h"

#include "DataSetTable.h"

using namespace Dravell;

namespace {

// Checks how the stored event history of one animal changes when a user edits a date and when the
// service delivers one. The rows go in by plain SQL, a save or lookup method of globals runs, and
// the table is read back as text to compare with the expected rows. Saving may delete neighbouring
// rows before it inserts, so the later tests make the insert fail and require the old history
// back, both alone and inside a caller's transaction. Tests that loop over cases empty the table
// first, since the cases share one database.
class GlobalsEventsTest : public DravellHerdFixture {
protected:
    const QString cow = QStringLiteral("071234560012221");

    // Writes the row directly, past the save rules under test, and leaves TSHAEND unset.
    void event(int kind, const char *date, const char *source = "User")
    {
        exec(QStringLiteral("INSERT INTO dv_indhaend (IDFODID, KDHAEND, DAHAEND, UPPDAV) VALUES (?, ?, ?, ?)"),
             {cow, kind, QString::fromLatin1(date), QString::fromLatin1(source)});
    }
    // "kind date source" of the cow's rows in kind and date order.
    QStringList history()
    {
        // The sort makes the result independent of insertion order, so a replaced row and a kept
        // one compare the same way in each run.
        return rows(QStringLiteral("SELECT KDHAEND, DAHAEND, UPPDAV FROM dv_indhaend WHERE IDFODID = ? "
                                   "ORDER BY KDHAEND, DAHAEND"),
                    {cow});
    }
};

TEST_F(GlobalsEventsTest, SaveUserEventScenarios)
{
    // A null oldDate or newDate stands for no date and is passed on as an invalid QDate; a null
    // newDate thus means that the user cleared the field.
    struct Case {
        const char *name;
        QList<std::tuple<int, const char *, const char *>> before;
        int kind;
        const char *oldDate;
        const char *newDate;
        QStringList after;
    };
    // Purchases (0) and exits (4) can repeat, but just in turn. With a purchase 2023-01-01 and an
    // exit 2023-06-01, a purchase on 2024-01-01 is a new row; with no exit in between, the change
    // from 2024-01-01 to 2024-02-01 replaces the old purchase.
    const Case cases[] = {
        {"a changed calving replaces the old date", {{2, "2024-01-10", "User"}}, 2, "2024-01-10", "2024-01-12",
         {"2|2024-01-12|User"}},
        {"a change to a recorded date keeps that row and its source",
         {{2, "2024-01-10", "User"}, {2, "2024-01-12", "DV"}}, 2, "2024-01-10", "2024-01-12", {"2|2024-01-12|DV"}},
        {"clearing a date deletes it", {{3, "2024-02-01", "User"}}, 3, "2024-02-01", nullptr, {}},
        {"a purchase after an exit is added",
         {{0, "2023-01-01", "User"}, {4, "2023-06-01", "User"}}, 0, "2023-01-01", "2024-01-01",
         {"0|2023-01-01|User", "0|2024-01-01|User", "4|2023-06-01|User"}},
        {"an exit after a repeated purchase is added",
         {{0, "2023-01-01", "User"}, {4, "2023-06-01", "User"}, {0, "2024-01-01", "User"}}, 4, "2023-06-01",
         "2024-05-01",
         {"0|2023-01-01|User", "0|2024-01-01|User", "4|2023-06-01|User", "4|2024-05-01|User"}},
        {"a first exit of an animal never bought is added", {}, 4, "2020-01-01", "2024-05-01", {"4|2024-05-01|User"}},
        {"an exit before the latest purchase replaces the old exit",
         {{0, "2024-01-01", "User"}, {4, "2024-03-01", "User"}}, 4, "2024-03-01", "2023-12-01",
         {"0|2024-01-01|User", "4|2023-12-01|User"}},
        {"a purchase while the animal is in the herd replaces",
         {{0, "2024-01-01", "User"}}, 0, "2024-01-01", "2024-02-01", {"0|2024-02-01|User"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM dv_indhaend"));
        for (const auto &[kind, date, source] : c.before)
            event(kind, date, source);
        // The null check comes before D, which is handed real text only.
        globals->SaveUserEvent(quint8(c.kind), cow, c.oldDate ? D(c.oldDate) : QDate(),
                               c.newDate ? D(c.newDate) : QDate());
        EXPECT_EQ(history(), c.after);
    }
}

TEST_F(GlobalsEventsTest, SaveImportedEventScenarios)
{
    struct Case {
        const char *name;
        QStringList before; // dates of calvings, source User
        const char *date;
        QStringList after;
    };
    // The limit is under 30 days on both sides of the new date. For 2024-01-01, the row of
    // 2023-12-02 is 30 days away and stays, while 2023-12-03 and 2024-01-30 are 29 days away and
    // go. In the equal-date case 2024-01-11 survives although it is only 10 days off, because the
    // match on 2024-01-01 ends the work.
    const Case cases[] = {
        {"19 days before is replaced, a year before stays", {"2023-01-20", "2023-12-13"}, "2024-01-01",
         {"2|2023-01-20|User", "2|2024-01-01|DV"}},
        {"29 days away is deleted, 30 stays", {"2023-12-02", "2023-12-03", "2024-01-30"}, "2024-01-01",
         {"2|2023-12-02|User", "2|2024-01-01|DV"}},
        {"an equal date changes its source and stops the walk", {"2024-01-01", "2024-01-11"}, "2024-01-01",
         {"2|2024-01-01|DV", "2|2024-01-11|User"}},
        {"no date: nothing", {"2024-01-01"}, nullptr, {"2|2024-01-01|User"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM dv_indhaend"));
        // The temporary byte array lives until the end of the call, so the pointer stays valid
        // while event copies the text.
        for (const QString &d : c.before)
            event(2, d.toLatin1().constData());
        globals->SaveImportedEvent(2, cow, c.date ? D(c.date) : QDate(), QStringLiteral("DV"));
        EXPECT_EQ(history(), c.after);
    }
}

TEST_F(GlobalsEventsTest, AnImportedEventTakesTheTimeStampItIsGiven)
{
    // A pass stamps its rows with the time it took once, whether the date is new or the
    // row of the very date only changes its source.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(6, 7, 8, 9));
    // This row has no time stamp yet, so a match below shows that changing the source also stamped
    // it.
    event(2, "2024-01-01");
    globals->SaveImportedEvent(2, cow, D("2024-01-01"), QStringLiteral("DV"), stamp);
    globals->SaveImportedEvent(3, cow, D("2024-06-01"), QStringLiteral("DV"), stamp);
    // An import without a date must write nothing even when a stamp is given; the result below has
    // no third row.
    globals->SaveImportedEvent(3, cow, QDate(), QStringLiteral("DV"), stamp);
    // The database compares the stored stamp with the bound one and gives 1 when they are equal,
    // down to the 9 milliseconds. The stamp is bound first because its placeholder comes first.
    EXPECT_EQ(rows(QStringLiteral("SELECT KDHAEND, DAHAEND, UPPDAV, TSHAEND = ? FROM dv_indhaend WHERE IDFODID = ? "
                                  "ORDER BY KDHAEND, DAHAEND"),
                   {stamp, cow}),
              (QStringList{QStringLiteral("2|2024-01-01|DV|1"), QStringLiteral("3|2024-06-01|DV|1")}));
}

TEST_F(GlobalsEventsTest, AWriteThatFailsLeavesTheHistoryAsItWas)
{
    // Must be stored before the trigger exists, as the trigger refuses each insert into the table.
    event(2, "2024-01-10");
    // A trigger of the test's own makes the insert fail after the delete has run.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON dv_indhaend BEGIN SELECT RAISE(ABORT, 'nej'); END"));
    EXPECT_ANY_THROW(globals->SaveUserEvent(2, cow, D("2024-01-10"), D("2024-01-20")));
    // 2024-01-15 is 5 days from the user's row, so this write too deletes that row before its
    // insert is refused.
    EXPECT_ANY_THROW(globals->SaveImportedEvent(2, cow, D("2024-01-15"), QStringLiteral("DV")));
    exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(history(), QStringList{QStringLiteral("2|2024-01-10|User")});
}

TEST_F(GlobalsEventsTest, InsideTheImportsTransactionARefusedWriteUndoesItsDeletesAndKeepsTheTransaction)
{
    // The first date lies 5 days from the user's calving, the second more than four months away.
    struct Case {
        const char *name;
        const char *date; // the service's date; the user's calving is on 2024-01-10
    };
    // Near the user's date the write deletes it first; far from it the append is alone.
    const Case cases[] = {{"a date that replaces the user's", "2024-01-15"}, {"a date of its own", "2024-06-01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM dv_indhaend"));
        event(2, "2024-01-10");
        // RAISE(ABORT) takes back just the failing insert and leaves the transaction open, so the
        // earlier delete would remain unless the save method undoes it itself.
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON dv_indhaend BEGIN SELECT RAISE(ABORT, 'nej'); END"));
        exec(QStringLiteral("BEGIN"));
        EXPECT_ANY_THROW(globals->SaveImportedEvent(2, cow, D(c.date), QStringLiteral("DV")));
        EXPECT_EQ(history(), QStringList{QStringLiteral("2|2024-01-10|User")});
        // Dropped inside the transaction, so that the next write can pass and the next case can
        // create the trigger again.
        exec(QStringLiteral("DROP TRIGGER refuse"));
        // The transaction is still the caller's: a later write of it is kept at its commit.
        globals->SaveImportedEvent(3, cow, D("2024-02-01"), QStringLiteral("DV"));
        // SQLite refuses a COMMIT with no transaction open, so this step also depends on the
        // failed write not having ended it.
        exec(QStringLiteral("COMMIT"));
        EXPECT_EQ(history(), (QStringList{QStringLiteral("2|2024-01-10|User"), QStringLiteral("3|2024-02-01|DV")}));
    }
}

TEST_F(GlobalsEventsTest, Lookups)
{
    QDate date;
    EXPECT_FALSE(globals->GetLatestEventDate(2, cow, date));
    event(2, "2023-01-10", "DV");
    EXPECT_FALSE(globals->GetPreviousEventDate(2, cow, D("2030-01-01"), date)); // one row only
    event(2, "2024-01-10", "DV");
    EXPECT_TRUE(globals->GetLatestEventDate(2, cow, date));
    EXPECT_EQ(date, D("2024-01-10"));
    QString source;
    globals->GetEventSource(2, cow, D("2023-01-10"), source);
    EXPECT_EQ(source, QString()); // not the newest row
    globals->GetEventSource(2, cow, D("2024-01-10"), source);
    EXPECT_EQ(source, QStringLiteral("DV"));
    // The given day itself counts: 2023-01-10 finds the row of that day, while 2023-01-09 finds
    // nothing and empties the date left from this call.
    EXPECT_TRUE(globals->GetPreviousEventDate(2, cow, D("2023-01-10"), date));
    EXPECT_EQ(date, D("2023-01-10"));
    EXPECT_FALSE(globals->GetPreviousEventDate(2, cow, D("2023-01-09"), date));
    EXPECT_EQ(date, QDate());
}

} // namespace
