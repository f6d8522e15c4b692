#pragma once
// The rules of the animal projection editor ("Djuruppgifter") without its form: the eight
// date fields of one animal's plan row held as texts, the order they must keep among
// themselves and within the plan period, the dates that follow from an entered one (the
// calving 283 days after a service, drying off and the next service by the herd's
// parameters), and the lactation numbers after each calving.
//
// Fields are numbered by their tag, their place in the natural order of the events; the
// tags 9 and 10 stand for the plan's first and last day in the messages.
#include <QDate>
#include <QString>

#include <array>

namespace Dravell {

struct TBelpProgRow;

enum TDjurUppTag : int {
    dtIng = 1,
    dtInsBet1 = 2,
    dtSin1 = 3,
    dtKalv1 = 4,
    dtInsBet2 = 5,
    dtSin2 = 6,
    dtKalv2 = 7,
    dtUtg = 8,
    dtPlanStart = 9,
    dtPlanEnd = 10,
};

// The name of a field (or plan limit) in the messages: "Ingångsdatum" .. "Utgångdatum",
// "Startdatum: ", "Slutdatum: ".
QString DjurUppTagName(int tag);

// Days from calving to the next service and dry days before calving, for first calvers
// and older cows (dv_besvar, these defaults where empty).
struct TDjurUppDays {
    int AndaksiFk = 112;
    int AndaksiKo = 112;
    int AndasinFk = 56;
    int AndasinKo = 56;
};

struct TDjurUppFields {
    std::array<QString, 9> Dates{};      // by tag, index 0 unused
    std::array<bool, 9> Enabled{};       // by tag
    // A registered date, or one before the plan: its field stays disabled whatever else
    // is entered.
    std::array<bool, 9> Locked{};
    QString LaktNr0, LaktNr1, LaktNr2;   // at entry, after calving 1, after calving 2

    TDjurUppFields();
    bool HasText(int tag) const { return !Dates[tag].isEmpty(); }
    // The field's date; a null date when it is empty or holds no date.
    QDate DateAt(int tag) const;
    // The lactation number at entry; 0 when empty or no number.
    int EntryNumber() const;
    // No lactation number at entry (blank, 0, or below it): the animal has not calved.
    bool IsHeifer() const { return EntryNumber() < 1; }
    // Sinläggning 1 is open to a cow, the second cycle once calving 1 is set; locked
    // fields stay closed.
    void ApplyEnabling();
    // The lactation numbers after the calvings follow the one at entry: + 1 (blank from
    // 99) and + 2 (blank from 98).
    void RefreshLaktNr1();
    void RefreshLaktNr2();
};

// The shown form of a date: yyyy-mm-dd; empty for a null date.
QString DjurUppDateText(const QDate &date);

// The first field on or after which the date v of the field must not lie (conflict with
// an earlier field): 9 when v is not after the plan start; for the exit date the last
// locked field on or after v, then the entry date when it is on or after v; for tags 2 to
// 7 the nearest earlier field on or after v. 0 when there is none.
int FindEarlierConflict(const TDjurUppFields &f, int tag, const QDate &v, const QDate &planStart);
// The first later field before v, or 10 when v is after the plan end; 0 when there is
// none. The exit date is never checked against later dates.
int FindLaterConflict(const TDjurUppFields &f, int tag, const QDate &v, const QDate &planEnd);

// What leaving a changed date field that holds text gave.
struct TDjurUppExit {
    enum TResult { Accepted, NotADate, OrderConflict };
    TResult Result = Accepted;
    QString Message;
};
// Checks the field's text and, when it is accepted, writes it back as yyyy-mm-dd and
// fills the dates that follow from it (only where they do not fall after the plan end).
// A date that breaks the order is written back normalised and refused.
TDjurUppExit LeaveDateField(TDjurUppFields &f, int tag, const TDjurUppDays &days, const QDate &planStart,
                            const QDate &planEnd);

// Leaving the changed lactation number at entry: blank (a heifer) or 1 to 99 set the
// numbers after the calvings and the heifer rule; 0 is refused with its message and
// blanks them.
bool LeaveEntryNumber(TDjurUppFields &f, QString &message);

// An existing animal's fields from its plan row: the dates, the lactation numbers (blank
// below 1) and which fields are open, with the locks on registered dates and on dates
// before the plan start. An animal without an entry date cannot be given one.
TDjurUppFields DjurUppFieldsFromRow(const TBelpProgRow &row, const QDate &planStart);

// The eight dates to store: the fields' dates, with every event date (tags 2 to 7) not
// before the exit date cleared. Index by tag.
std::array<QDate, 9> DjurUppDatesToStore(const TDjurUppFields &f);

} // namespace Dravell
