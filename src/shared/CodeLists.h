#pragma once
// The barn journal's code lists for the whole run: Ferbo's data module makes one object
// of each class when it is created (the common database is open by then) and frees them
// when it is destroyed. The lists are public for the dialogs that put them into combo
// boxes; every "index" below is the item index of a combo box filled from that list.
// A code table changed during the run shows at the next start.
#include "DDItems.h"

// Departure causes and sub-causes.
class TUtgOrsak {
public:
    // Fills every list at once; a database failure raises DbError.
    explicit TUtgOrsak(const QSqlDatabase &common);

    TCodeItemList OrsakAll;        // all causes, code + long text
    TCodeItemList OrsakAllShort;   // all causes, code + short text
    TCodeItemList OrsakActive;     // active causes, code + long text
    TCodeItemList BiorsakAll;      // all sub-causes, code + long text
    TCodeItemList BiorsakAllShort; // all sub-causes, code + short text
    TCodeItemList BiorsakActive;   // active sub-causes, code + long text

    int OrsakIndexOfCode(int code) const;
    int OrsakCodeAt(int index) const;
    // The cause's item text (code + long text) with code, else the text alone; empty for
    // a code that is not in the list.
    QString OrsakText(int code, bool withCode) const;
    QString OrsakShortText(int code, bool withCode) const;
    bool NeedsBiorsak(int index) const;   // KDREGBIORS
    bool NeedsRecipient(int index) const; // KDREGMOTT
    int BiorsakIndexOfCode(int code) const;
    int BiorsakCodeAt(int index) const;
};

// Calving courses.
class TFloss {
public:
    explicit TFloss(const QSqlDatabase &common);

    TCodeItemList AllItems;      // code + long text
    TCodeItemList AllShortItems; // code + short text
    TCodeItemList ActiveItems;   // active ones, code + long text

    int IndexOfCode(int code) const;
    int CodeAt(int index) const;
    bool IsAbortion(int index) const;     // KDKASTNING
    bool IsEarlyCalving(int index) const; // KDTIDIGKLV
};

// Calf uses.
class TKalvAnv {
public:
    explicit TKalvAnv(const QSqlDatabase &common);

    TCodeItemList AllItems;
    TCodeItemList AllShortItems;
    TCodeItemList ActiveItems;

    int CodeAt(int index) const;
    bool IsLiving(int index) const; // KDLEVANDE
};

// Breeds.
class TRas {
public:
    explicit TRas(const QSqlDatabase &common);

    TCodeItemList AllItems;      // code + long text
    TCodeItemList AllShortItems; // code + short text
    // The breeds that may be chosen, as "code short-text" with the breed code as value,
    // after a first empty item of value 0.
    TCodeItemList PickList;

    // The breed code of the pick-list item equal to the text, compared without regard to
    // case; -1 for the empty text or a text that is no item.
    int CodeOfText(const QString &text) const;
    // The breed's code + short text with code, else the short text alone; empty for an
    // unknown code.
    QString RasText(int code, bool withCode) const;
};

// The breeds of Ferbo's data module, which the breed routines use. The data module
// registers them after making them and unregisters them (nullptr) before freeing them.
void SetDataModuleRas(const TRas *ras);
// The registered breeds; raises TavoError when none are registered.
const TRas &DataModuleRas();
