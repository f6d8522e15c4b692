#pragma once
// The road every registration of a single animal takes, written once without a window so
// that a test (and every registration dialog) can call it: check the entries in a fixed
// order, find the present cow in the shared yr_harst, and in one transaction refuse a
// duplicate, insert the event row, raise yr_besjourn.UPPDLOP and queue the row of the
// dialog's kind in yr_sandcdb. A removal takes the event row back together with its
// unsent queue row, also in one transaction.
//
// The pattern owns the dialog's event table (the grid shows it); what differs between
// the dialogs is told by a TRegDefinition. The outcome of each call is a TRegResult that
// says how the dialog reports it (TRegFrame.h does the reporting).
#include "DataSetTable.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class TDbGlobals;

namespace Flinta {

class TDataModule1;

// Field names used in results; the dialog maps them to its labels and controls.
inline const QString RegFieldDate = QStringLiteral("Datum");
inline const QString RegFieldBarnNo = QStringLiteral("Löpnummer");

// How a wrong entry is told: a field error turns the labels red and shows the message
// only when Visafel is on; a status error also puts "Fel i uppgifter" into the status
// line. Write errors are status errors on the barn number.
enum class TRegReport { None, Field, Status };

struct TRegResult {
    TRegReport Report = TRegReport::None;
    bool Registered = false; // committed
    bool Finished = false;   // the end of the registration was reached (done or duplicate)
    bool WriteFailed = false;
    QString Message;
    QStringList Labels; // the fields whose labels turn red
    QString Focus;      // the field that gets the focus

    static TRegResult FieldError(const QString &message, const QStringList &labels, const QString &focus);
    static TRegResult StatusError(const QString &message, const QStringList &labels, const QString &focus);
    bool Failed() const { return Report != TRegReport::None; }
};

// What the user entered.
struct TRegEntry {
    QString DateText;
    QString BarnNo;
    QString Note;
    // Values of the dialog's own columns, written with the event and, where the
    // definition names them, part of the duplicate key (SJUKDOM of a disease report).
    QVariantMap Details;
};

struct TRegDefinition {
    QString Table;     // the event table, "yr_sin"
    QString QueueKind; // KDTYP of the queue row, "SI"; empty: the events are not queued
    // The sex of the animals the dialog registers (1 male, 2 female, 0 either).
    int Sex = 2;
    // The event's date column, also the order of the animal's events.
    QString DateField = QStringLiteral("DAHAND");
    // Columns of Details that belong to the duplicate key besides the animal and DAHAND.
    QStringList DuplicateFields;
    // The dialog's own checks, run after the barn number's; a failing result or None.
    std::function<TRegResult(const TRegEntry &)> OwnChecks;
    // What a duplicate reports.
    TRegResult Duplicate;
};

class TRegPattern {
public:
    TRegPattern(TDataModule1 &data, TDbGlobals &db, TRegDefinition definition);
    TRegPattern(const TRegPattern &) = delete;
    TRegPattern &operator=(const TRegPattern &) = delete;

    const TRegDefinition &Definition() const { return m_def; }
    // The dialog's event table on the herd connection (filtered to the shown animal).
    TableDataSet &Events() { return m_events; }
    // Opens or refreshes the event table keeping its position.
    void OpenEvents();

    // The registration; today is the day the date may not pass.
    TRegResult Register(const TRegEntry &entry, const QDate &today = QDate::currentDate());
    // Takes back the current event row and its unsent queue row in one transaction. A
    // failure is reported as a write error and leaves both.
    TRegResult Remove();

    // The event table shows the events of the present cow with this barn number, oldest
    // first (preIndex: an index set before the filter); false when there is none.
    bool ShowAnimal(const QString &barnNo, const QString &preIndex = QString());
    bool HasEvents() const { return m_events.isActive() && !m_events.isEmpty(); }

    // Barn numbers of the data module's yr_harst with the filter: in barn-number order;
    // with requireBirthAndActive only rows of KDAKTIV "A" or "T" with a birth date.
    QStringList BarnNumbers(const QString &filter, bool requireBirthAndActive);

    // The filter of the present animals of a sex (0: either), the one the locate of the
    // registration uses.
    static QString PresentAnimalsFilter(int sex);
    static QString PresentFemalesFilter() { return PresentAnimalsFilter(2); }
    // An entered date text: a date, or an invalid one for a text that is none.
    static QDate DateOf(const QString &text);

private:
    bool locateAnimal(const QString &barnNo);
    void writeEvent(const TRegEntry &entry, const QDate &date);

    TDataModule1 &m_data;
    TDbGlobals &m_db;
    TRegDefinition m_def;
    TableDataSet m_events;
};

} // namespace Flinta
