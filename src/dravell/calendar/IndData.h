#pragma once
// The calendar data module: per animal the newest pregnancy-giving insemination since
// its latest calving, and from it the animal's expected calving date. The cow calendar,
// the cow card and the reports ask it once per animal row.
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class DataSet;
class QueryDataSet;

namespace Dravell {

// What an animal's expected calving is reckoned from, each value by its name, so that no
// caller hands them over in an order of its own.
struct TCalvingBasis {
    QString AnimalId;
    int Breed = 0;
    QDate ServiceDate; // the latest service (DAINSBET)
    bool Heifer = false;
    QDate CalvingDate; // the latest calving (DAKALV)
    int Status = 0;    // the pregnancy-check status (KDDRSTAT)
    int ServiceCount = 0;
};

// The expected calving of a basis (a null date when there is none), reckoned from the
// pregnancy-giving insemination when one is given, else from the latest service, and
// only when that lies after the latest calving; usedService receives the insemination.
QDate ExpectedCalvingFromBasis(const TCalvingBasis &basis, const QDate &pregnancyService, QDate &usedService,
                               const QDate &today);

class TIndDataDM : public QObject {
    Q_OBJECT
public:
    explicit TIndDataDM(QObject *parent = nullptr);
    ~TIndDataDM() override;

    // The query: idfodid, dahaend; at most one row per animal, indexed on idfodid. It
    // stays closed until a caller opens it, and reads the herd open at each open.
    QueryDataSet &uqyDrGivIns() const { return *m_query; }

    // Points a query at the herd connection of the moment (the query's before-open).
    static void uqyCurBesBeforeOpen(DataSet &dataSet);

    // Errors of an open rise to the caller.
    void ReopenDrGivIns();
    // The reopen with the query's controls disabled, enabled again also on failure.
    void RefreshDrGivIns();
    void CloseDrGivIns();

    // The expected calving date (a null date when there is none); usedService receives
    // the insemination date used: the query's date for the animal, else defaultService.
    // today: the day the date is shown on (a caller over many rows asks the clock once).
    QDate GetExpectedCalvingEx(const QString &animalId, int breed, int serviceCount, int status,
                               const QDate &limitDate, const QDate &defaultService, bool heifer,
                               QDate &usedService, const QDate &today = QDate::currentDate()) const;
    QDate GetExpectedCalving(const QString &animalId, int breed, int serviceCount, int status,
                             const QDate &limitDate, const QDate &defaultService, bool heifer) const;
    // The same by a basis: the animal's pregnancy-giving insemination looked up in the query.
    QDate GetExpectedCalvingEx(const TCalvingBasis &basis, QDate &usedService, const QDate &today) const;

private:
    // The query's dahaend by idfodid, read at the first look-up after the query's rows
    // changed: the calendar asks for every animal of the herd, and a locate per animal
    // would cost more than the whole reading.
    const QVariant *serviceOf(const QString &animalId) const;
    QueryDataSet *m_query;
    mutable QHash<QString, QVariant> m_services;
    mutable bool m_servicesRead = false;
};

// The program's one calendar data module, made by the program body after the main window.
inline TIndDataDM *IndDataDM = nullptr;

} // namespace Dravell
