#pragma once
// The posting of complete imported events into the barn journal, the herd register and
// the send queue of the herd database: the run over the import tables in its fixed order,
// the send-queue rule every poster uses, and one poster per event type (births and
// movements in PostToYrMoves.cpp, services, drying off, diseases and body condition in
// PostToYrServices.cpp, milk in PostToYrMilk.cpp).
//
// Widget-free, so that the progress dialog, the tests and the benchmark drive the same
// run. The whole run is one write transaction on the herd connection: a poster that
// cannot write, or anything that raises, leaves the herd database as it was.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "KeptQuery.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class DataSet;

namespace Ulmora {

class TDMU;
class TGlobals;
class TManSys;
class TDDHandelsItems;
class TDDMjkInd;
class TDDSeminering;
class TDDBeteckning;

// The steps a run reports to its progress display.
struct TPostingProgress {
    std::function<void(int maximum)> SetMaximum;
    std::function<void()> Step;
};

class TPostToYr {
public:
    TPostToYr(TDMU &dmu, TGlobals &globals);
    ~TPostToYr();
    TPostToYr(const TPostToYr &) = delete;
    TPostToYr &operator=(const TPostToYr &) = delete;

    // ---- The milk-data choice, set before the run -----------------------------------
    bool SevenDayChosen = false;
    bool IndividualChosen = false;
    bool AfterEvening = false;

    // At least one complete event was found not postable during the run.
    bool RejectedEvents = false;

    // "Today" of the run (milking dates, yesterday's milkings); the tests set it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    TPostingProgress Progress;

    // Opens the tables the run walks and writes (the dialog's creation).
    void OpenTables();
    // Closes them again (the dialog's close).
    void CloseTables();

    // The run. False with an empty text: nothing was posted. False with a text: the run
    // failed and was rolled back; the text says why.
    bool PostEvents(QString &errorText);

    // The send-queue rule: a row for the animal and the event, numbered from the herd's
    // UPPDLOP. With lookForUnsent a waiting unsent row of the same animal, date and kind
    // is enough. An empty kind is the event type's default; a journal number of 0 or less
    // and an invalid date are left out. False when no row could be numbered; a row that
    // cannot be written raises DbError.
    bool QueueSend(int eventType, const QString &country, bool lookForUnsent, const QString &kind, int journalNo,
                   int sex, int birthYear, int earNumber, int herd, const QDate &eventDate);

    // The identity kind (KDTYPIDF) and identifier (BETJURID) of a covering bull.
    // The identifier (BETJURID) of an inseminating bull from its semen identity "A-B" and
    // its bull number; empty when the semen identity has no dash pair.
    static QString InseminationBullId(const QString &semenId, int bullNumber);

    static void BullIdFields(const QString &bullIdentity, int sireBreed, QString &kind, QString &identifier);

    // ---- Posters: true lets the run go on ------------------------------------------------
    bool PostBirths();
    bool PostPurchases();
    bool PostTempIn();
    bool PostDepartures();
    bool PostTempOut();
    bool PostBackFromTempOut();
    bool PostBackFromTempIn();
    bool PostInseminations();
    bool PostCoverings();
    bool PostPregnancyChecks();
    bool PostDryOffs();
    bool PostDiseases();
    bool PostBodyCondition();
    bool PostMilk7Day();
    bool PostMilkings(int position, int longestRun, bool afterEvening, bool newDay);
    bool PostMilkability();

private:
    // Poster contract, steps 1 and 2: validated again and written back; true when the
    // record now carries an error (the poster then returns true at once).
    bool revalidateRejects(TDDHandelsItems &record);
    // A poster's own check failed: the row becomes erroneous with the text, so that the
    // correction window shows why it was not posted. False when the row could not be written.
    bool rejectRow(TDDHandelsItems &record, const QString &text);
    // The common end of a posted event (status 0), or of one whose writes failed (status 3).
    bool finishRow(TDDHandelsItems &record, bool posted);
    // Writes the row back as complete, as it now stands.
    void writeBack(TDDHandelsItems &record);
    bool postMovement(int eventType);
    // The movement family's start: validated again and the identity split, or the row
    // marked as having no valid identity. False when the poster is to end at once with
    // result.
    bool startMove(TDDHandelsItems &record, QString &country, int &herd, int &ear, bool &result);
    // The service family's start: identity split, animal active and born before the
    // event date. Returns false when the poster is to end at once with *result.
    struct TServiceAnimal {
        QString country;
        int herd = 0;
        int ear = 0;
        int sex = 0;
        int birthYear = 0;
        int barnNumber = -1;
        QDate birthDate;
    };
    bool startService(TDDHandelsItems &record, const QDate &eventDate, TServiceAnimal &animal, bool &result);
    // A service poster: the record (of class R) of the type is started as above, then
    // handed to post with its animal and event date.
    template <typename R, typename Post> bool postService(int eventType, Post &&post);
    // The send-queue row of a service; when it cannot be written the row is finished as
    // not posted and false returned.
    bool queueService(TDDHandelsItems &record, int eventType, const TServiceAnimal &animal, const QDate &date,
                      const QString &kind = QString(), bool lookForUnsent = false);
    // An insemination or pregnancy check of the animal on the day.
    bool insDrOnDay(const TServiceAnimal &animal, const QDate &date);
    bool postInsemination(TDDSeminering &record, const TServiceAnimal &animal, const QDate &date);
    bool postCovering(TDDBeteckning &record, const TServiceAnimal &animal, const QDate &start);
    // Milk needs the test-milking list: without it the record carries the text (its row
    // written back when asked) and the poster fails.
    bool lacksTestMilkingList(TDDHandelsItems &record, bool writeBack);
    // The test-milking row of the cow with the barn number, made when missing; its rowid.
    qint64 testMilkingRow(TDDHandelsItems &record, bool remarkWhenMissing);
    int runLoop(const QString &table, const std::function<bool(int eventType)> &post);

    // The run's stages, in their fixed order.
    void recheckErroneousRows();
    void setProgressRange(const QSqlDatabase &db);
    void postCalvingStage();
    void postArrivalStage();
    void postDepartureStage();
    void postServicesOfDepartingAnimals();
    void postServiceStage();
    // The service rows for which wanted() answers true (the services table's current row).
    void postServiceRows(const std::function<bool()> &wanted);
    void postDryOffAndDiseaseStage();
    void postBodyConditionStage();
    void postMilkabilityStage(const QSqlDatabase &db, const QDate &today);
    int longestMilkingRunYesterday(const QDate &today);
    void postChosenMilkStage(const QDate &today, int longestRun);
    // What every run leaves behind, posted or not.
    void endRun();
    // Loads the row of the type and calls its poster; a false answer stops the run.
    void callPoster(int posterStep, int eventType, const std::function<bool()> &poster, bool milkability = false);
    void stepProgress();
    QDate currentMilkingDate() const;

    // Statements prepared once per run, bound by position.
    TRunStatement &statement(const QString &sql);
    // Binds the values; a statement that returns no rows is run at once, a query is
    // read with next() and ended with finish().
    TRunStatement &run(const QString &sql, const QVariantList &values);
    // The first column of a query's first row; invalid when it has none.
    QVariant firstValue(const QString &sql, const QVariantList &values);
    QSqlDatabase herdDb() const;

    TDMU &m_dmu;
    TGlobals &m_globals;
    std::unique_ptr<TManSys> m_manSys;
    std::map<QString, std::unique_ptr<TRunStatement>> m_statements;
    std::vector<DataSet *> m_opened;
    int m_step = 0;
    bool m_lastResult = false;
    bool m_anyPoster = false;
    // Why the last poster failed, where its row's text cannot say it all.
    QString m_failureReason;
    // The day the run's DAUPPDAT columns get, read once for the run.
    QString m_changeDay;
    QString changeDay() const;
    // The run loaded the poster's record (and so validated it) just before calling it.
    bool m_validatedNow = false;
    // A valid record whose row the poster has not written back yet.
    TDDHandelsItems *m_unwrittenRow = nullptr;
};

// The three milk figures of a cow's test-milking row (KGMJMO, KGMJMI, KGMJKV).
struct TMilkSlots {
    QVariant morning, midday, evening;
};
// Places one individual milking (yield -1: unknown) by its position in the animal's run
// of milkings, the longest run of yesterday, whether the milk is taken after the evening
// milking and whether the milking starts a new day.
void PlaceMilking(TMilkSlots &slots, double yield, int position, int longestRun, bool afterEvening, bool newDay);

// "Fel har uppstått vid uppdatering. Programläge "PostToYr-041". Kontakta ..." for a step.
QString PostingStepMessage(int step);
// The word of the failure message of an event type ("födelse", "inköp", ...).
QString PostingErrorWord(int eventType, bool milkability = false);

} // namespace Ulmora
