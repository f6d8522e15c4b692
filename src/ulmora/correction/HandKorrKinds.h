#pragma once
// The event kinds of the hand-correction window, without any widget: which import table
// and rows each kind shows, which record it loads, the order of its tabs, the filter of
// its grid and the counts in the tab captions. Every switch of the window goes by these
// kind codes (0-14), never by a tab's position; they are not the KDHANDTYP of the rows.
#include <QList>
#include <QString>

namespace Ulmora {

enum THandKind : int {
    hkPurchase = 0,
    hkBirth = 1,
    hkDeparture = 2,
    hkTempOut = 3,
    hkBackFromTempOut = 4,
    hkTempIn = 5,
    hkBackFromTempIn = 6,
    hkInsemination = 7,
    hkCovering = 8,
    hkPregnancyTest = 9,
    hkDryingOff = 10,
    hkDisease = 11,
    hkBodyCondition = 12,
    hkMilkAverage = 13,
    hkIndividualMilking = 14,
};
constexpr int HandKindCount = 15;

struct THandKindInfo {
    const char *caption;  // plain tab caption
    int rowType;          // KDHANDTYP its grid filters on; -1: every row of the status
    int loadType;         // the event type whose record the row is loaded into
    const char *dataSet;  // the data module's import data set
    const char *table;    // the import table that data set reads
};
const THandKindInfo &HandKindInfo(int kind);
QString HandKindCaption(int kind);

// The kind whose tab shows an event type; -1 for a type without one. Calvings (11) show
// with their born calves on the birth tab and individual milkings (13) on their own tab.
int KindOfEventType(int eventType);

// The kinds a herd's allowed tab positions give (TGlobals::AllowedCorrectionTabs:
// position 0 is the birth tab, 1 the purchase tab, the others their kind).
quint16 KindsOfTabPositions(quint16 positions);
// The kinds that get a tab, in tab order: births, purchases, then kinds 2-14.
QList<int> TabKinds(quint16 enabledKinds);

// The client-side filter of a kind's grid for the shown status.
QString KindFilterText(int kind, int status);

// The status filters of the main window: 1 erroneous (2), 2 complete (3), 3 transferred (0).
int StatusOfFilterCode(int code);
int FilterCodeOfStatus(int status);

// The tab captions that carry a count of erroneous rows: the event type counted and the
// kind whose caption shows it. Body condition and the milk kinds keep plain captions.
struct TCountedCaption {
    int eventType;
    int kind;
};
const QList<TCountedCaption> &CountedCaptions();
// "Inköp (3)"; the plain caption for no rows.
QString CountedCaption(int kind, int erroneousRows);

} // namespace Ulmora
