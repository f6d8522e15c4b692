// The slot tables of the record classes and the accessors that are more than one item.
#include "EventRecords.h"

#include "AdisLines.h"
#include "ExchangeItems.h"
#include "ExtUtils.h"
#include "SysHelpers.h"

#include <array>
#include <cmath>

namespace Ulmora {

// The arguments are the entity number, the event type and the item that carries the event's day.
// Type 0 has no import table, so StoreValidated returns true for a header without writing
// anything, and -1 says that no item is an event day.
TDDHeader::TDDHeader() : TDDHandelsItems(990001, 0, -1)
{
    // The class name on the call binds it to this InitItems, since a constructor never reaches an
    // override in a derived class.
    TDDHeader::InitItems();
}

void TDDHeader::InitItems()
{
    static constexpr std::array<TSlotDef, 8> table{{
        {0, true, nullptr}, {1, true, nullptr}, {2, true, nullptr}, {3, true, nullptr}, {4, true, nullptr},
        {6, true, nullptr}, {5, true, nullptr}, {7, true, nullptr}
    }};
    // The slots must be in place before FillHeaderValues sets items by number. Their order is not
    // the numeric one: item 6 stands before item 5.
    SetSlots(table);
    FillHeaderValues(QDateTime::currentDateTime(), GetFileVersionValue(QStringLiteral("FileDescription")),
                     GetFileVersionValue(QStringLiteral("FileVersion")));
}

// Date and time come from the same moment, so a header made around midnight cannot pair one day's
// date with the other day's time. Five past seven gives "070500".
void TDDHeader::FillHeaderValues(const QDateTime &now, const QString &fileDescription, const QString &fileVersion)
{
    SetItemText(0, QStringLiteral("DD"));
    SetItemText(1, QStringLiteral("2000"));
    SetItemValue(2, Adis::DateNumber(now.date()));
    SetItemText(3, now.time().toString(QStringLiteral("HHmmss")));
    // leftJustified only pads: a description shorter than 24 characters is filled with blanks,
    // while a longer one keeps its full length. The version below follows the same rule with 8.
    SetItemText(4, fileDescription.leftJustified(24, u' '));
    SetItemText(6, fileVersion.leftJustified(8, u' '));
    SetItemText(5, QString());
    SetItemText(7, QString::fromLatin1(OwnProgramId));
}

// ---- Event records --------------------------------------------------------------------------------

TDDFKalvar::TDDFKalvar() : TDDHandelsItems(55021, 1, 21)
{
    TDDFKalvar::InitItems();
}

// Slots 0 and 1 are reserved for the animal's identity and running number. ImportRow and
// ReadImportRow handle those two by fixed column names and start their loops at slot 2, so any
// other item placed first would be neither stored nor read back.
void TDDFKalvar::InitItems()
{
    static constexpr std::array<TSlotDef, 7> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {21, true, "DAHAND"}, {20, true, "KDKOEN"},
        {69, true, "KDANV"}, {32, true, "FODIDM"}, {114, true, "KDFADRASF"}
    }};
    SetSlots(table);
}

TDDInkop::TDDInkop() : TDDHandelsItems(55022, 2, 14)
{
    TDDInkop::InitItems();
}

// Purchases share a table with type 20, and KDHANDTYP tells the rows apart. The duplicate search
// always compares the running number here; an unknown one is bound as null, which equals nothing,
// so such a purchase is stored as new.
void TDDInkop::InitItems()
{
    static constexpr std::array<TSlotDef, 21> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {20, true, "KDKOEN"}, {114, true, "KDFADRAS"},
        {44, false, "KDMODRAS"}, {21, true, "DAFOD"}, {15, true, "ANKALVNR"}, {19, true, "BENAMN"},
        {14, true, "DAHAND"}, {51, true, "SELJSENR"}, {113, false, "IDKONTSIFF"}, {42, false, "KDFADRASF"},
        {43, false, "KDMODRASF"}, {31, false, "FODIDF"}, {102, false, "IDLOPNRF"}, {103, false, "FODARF"},
        {111, false, "KDFADRASM"}, {32, false, "FODIDM"}, {109, false, "IDLOPNRM"}, {110, false, "FODARM"},
        {112, false, "KDMODRASM"}
    }};
    SetSlots(table);
}

TDDUtgang::TDDUtgang() : TDDHandelsItems(55025, 3, 16)
{
    TDDUtgang::InitItems();
}

// Types 3, 4, 5 and 21 are written to one table. Each puts its own day item in DAHAND and its own
// herd item in KOPSENR, here 16 and 52, so the column names must stay the same across the four
// classes.
void TDDUtgang::InitItems()
{
    static constexpr std::array<TSlotDef, 7> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {16, true, "DAHAND"}, {55, true, "KDUTGH"},
        {56, true, "KDUTGB1"}, {57, true, "KDUTGB2"}, {52, true, "KOPSENR"}
    }};
    SetSlots(table);
}

TDDTillfUte::TDDTillfUte() : TDDHandelsItems(55026, 4, 59)
{
    TDDTillfUte::InitItems();
}

void TDDTillfUte::InitItems()
{
    static constexpr std::array<TSlotDef, 4> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {59, true, "DAHAND"}, {54, true, "KOPSENR"}
    }};
    SetSlots(table);
}

TDDReturTUte::TDDReturTUte() : TDDHandelsItems(55023, 5, 58)
{
    TDDReturTUte::InitItems();
}

// Item 53 goes to KOPSENR here but to SELJSENR in the type 20 record, because the two are stored
// in different tables.
void TDDReturTUte::InitItems()
{
    static constexpr std::array<TSlotDef, 4> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {58, true, "DAHAND"}, {53, true, "KOPSENR"}
    }};
    SetSlots(table);
}

TDDTillfInne::TDDTillfInne() : TDDHandelsItems(55027, 20, 120)
{
    TDDTillfInne::InitItems();
}

// Stored beside the purchases, hence DAHAND and SELJSENR as there, but filled from items 120 and
// 53 instead of 14 and 51.
void TDDTillfInne::InitItems()
{
    static constexpr std::array<TSlotDef, 6> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {20, true, "KDKOEN"}, {120, true, "DAHAND"},
        {53, true, "SELJSENR"}, {113, true, "IDKONTSIFF"}
    }};
    SetSlots(table);
}

TDDReturTInne::TDDReturTInne() : TDDHandelsItems(55024, 21, 121)
{
    TDDReturTInne::InitItems();
}

void TDDReturTInne::InitItems()
{
    static constexpr std::array<TSlotDef, 4> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {121, true, "DAHAND"}, {54, true, "KOPSENR"}
    }};
    SetSlots(table);
}

TDDSeminering::TDDSeminering() : TDDHandelsItems(55031, 6, 11)
{
    TDDSeminering::InitItems();
}

// Types 6, 7 and 8 share a table. For an insemination the same animal, day and any known running
// number already make a duplicate, so a second one that day is refused even if FADSEMID differs.
void TDDSeminering::InitItems()
{
    static constexpr std::array<TSlotDef, 9> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {11, true, "DAHAND"}, {68, true, "KDBRUNST"},
        {45, true, "FADSEMID"}, {36, true, "BETJM"}, {65, true, "FADDFOPNR"}, {66, true, "KDUPPL"},
        {67, false, "KDDRSTAT"}
    }};
    SetSlots(table);
}

TDDBeteckning::TDDBeteckning() : TDDHandelsItems(55032, 7, 63)
{
    TDDBeteckning::InitItems();
}

// Item 64 decides between duplicate and new row when animal and day agree. A known value that
// differs from the stored DABETPSL gives a new row, also when the stored one is null, which reads
// as -1; an unknown value makes the record a duplicate.
void TDDBeteckning::InitItems()
{
    static constexpr std::array<TSlotDef, 9> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {63, true, "DAHAND"}, {64, true, "DABETPSL"},
        {27, true, "FADSEID"}, {42, true, "KDFADRASF"}, {46, true, "FADSTMBNR"}, {117, true, "KDFDATBET"},
        {123, false, "BEFADNAMN"}
    }};
    SetSlots(table);
}

TDDDrUndSokn::TDDDrUndSokn() : TDDHandelsItems(55033, 8, 23)
{
    TDDDrUndSokn::InitItems();
}

// Item 67 is compared with the stored KDDRSTAT, so two different statuses on one day are both
// kept. On import, 51 to 53 are dropped after the duplicate check and leave StoredCount unchanged.
void TDDDrUndSokn::InitItems()
{
    static constexpr std::array<TSlotDef, 6> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {23, true, "DAHAND"}, {67, true, "KDDRSTAT"},
        {34, true, "BETJM"}, {66, true, "KDUPPL"}
    }};
    SetSlots(table);
}

TDDSinlaggning::TDDSinlaggning() : TDDHandelsItems(55034, 9, 18)
{
    TDDSinlaggning::InitItems();
}

// Nothing but the day follows the two key slots, so a repeat for the same animal and day has
// nothing that could make it a new row.
void TDDSinlaggning::InitItems()
{
    static constexpr std::array<TSlotDef, 3> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {18, true, "DAHAND"}
    }};
    SetSlots(table);
}

TDDSjukdom::TDDSjukdom() : TDDHandelsItems(55035, 10, 60)
{
    TDDSjukdom::InitItems();
}

// Item 61 is part of what makes a row unique: two different codes for one animal on one day give
// two rows, the same code twice gives one.
void TDDSjukdom::InitItems()
{
    static constexpr std::array<TSlotDef, 5> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {60, true, "DAHAND"}, {61, true, "KDDIAGN"},
        {62, true, "BETJM"}
    }};
    SetSlots(table);
}

TDDKalvningar::TDDKalvningar() : TDDHandelsItems(55036, 11, 10)
{
    TDDKalvningar::InitItems();
}

// Item 40 separates calves of the same dam and day: ear numbers 101 and 102 give two rows, while
// 101 sent again is a duplicate.
void TDDKalvningar::InitItems()
{
    static constexpr std::array<TSlotDef, 27> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {10, true, "DAHAND"}, {15, true, "ANKALVNR"},
        {39, true, "KDFLOSS"}, {114, false, "KDFADRAS"}, {44, true, "KDMODRAS"}, {105, false, "FODAR"},
        {115, true, "IDLOPNRKLV"}, {38, true, "KDKOENKALV"}, {40, false, "IDONRKALV"},
        {116, false, "BENAMNKALV"}, {69, true, "KDANVKALV"}, {31, false, "FODIDF"}, {42, false, "KDFADRASF"},
        {43, false, "KDMODRASF"}, {46, false, "FADSTMBNR"}, {45, false, "FADSEMID"}, {102, false, "IDLOPNRF"},
        {103, false, "FODARF"}, {108, false, "FODIDBM"}, {112, false, "KDFADRASBM"},
        {111, false, "KDMODRASBM"}, {109, false, "IDLOPNRBM"}, {110, false, "FODARBM"},
        {43, false, "KDMODRASF"}, {107, false, "KDMODRASM"}
    }};
    SetSlots(table);
}

TDDMjk7Dygn::TDDMjk7Dygn() : TDDHandelsItems(55042, 12, 22)
{
    TDDMjk7Dygn::InitItems();
}

// The day is stored in DAMJLKN, not DAHAND, and is left out of the duplicate search, which goes by
// type and animal. A line of the same or a later day replaces the row found: with day 1000 stored,
// 1000 replaces it and 999 counts as a duplicate.
void TDDMjk7Dygn::InitItems()
{
    static constexpr std::array<TSlotDef, 8> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {22, true, "DAMJLKN"}, {29, true, "TIMJLKN"},
        {50, true, "VIMLK"}, {122, true, "IDUNITNR"}, {8, true, "IDRACKNR"}, {9, true, "IDPROVKNR"}
    }};
    SetSlots(table);
}

TDDMjkInd::TDDMjkInd() : TDDHandelsItems(55043, 13, 22)
{
    TDDMjkInd::InitItems();
}

// Shares its table with type 12, but each milking keeps its own row, told apart by day and
// TIMJLKN. VIMLK is filled from item 17 here and from item 50 there.
void TDDMjkInd::InitItems()
{
    static constexpr std::array<TSlotDef, 10> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {22, true, "DAMJLKN"}, {29, true, "TIMJLKN"},
        {119, true, "TIMLKDUR"}, {17, true, "VIMLK"}, {122, true, "IDUNITNR"}, {8, true, "IDRACKNR"},
        {9, true, "IDPROVKNR"}, {48, true, "KDSTMJLKN"}
    }};
    SetSlots(table);
}

TDDHull::TDDHull() : TDDHandelsItems(55051, 22, 124)
{
    TDDHull::InitItems();
}

// A second record for the same animal and day replaces the stored row when item 125 differs from
// KDHULL, and is a duplicate when it is equal.
void TDDHull::InitItems()
{
    static constexpr std::array<TSlotDef, 4> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {124, true, "DAHAND"}, {125, true, "KDHULL"}
    }};
    SetSlots(table);
}

TDDAktDjUppDV::TDDAktDjUppDV() : TDDHandelsItems(55501, 14, -1)
{
    TDDAktDjUppDV::InitItems();
}

// Type 14 is stored without a duplicate check, so every accepted line adds a row. It has no event
// day, hence the -1 in the constructor.
void TDDAktDjUppDV::InitItems()
{
    static constexpr std::array<TSlotDef, 22> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {20, true, "IDKOEN"}, {114, true, "KDRAS"},
        {21, true, "DAFOED"}, {19, true, "BENAMN"}, {37, true, "IDBBES"}, {14, true, "DAING"},
        {41, true, "STAMBNR"}, {32, true, "MOFODID"}, {43, true, "MOKDRAS"}, {31, true, "FAFODID"},
        {42, true, "FAKDRAS"}, {47, true, "MFFODID"}, {15, true, "ANLAKT"}, {10, true, "DAKALV"},
        {11, true, "DASENINS"}, {67, true, "KDDRSTAT"}, {23, true, "DADRSTAT"}, {35, true, "ANINS"},
        {18, true, "DASIN"}, {70, true, "DABERKALV"}
    }};
    SetSlots(table);
}

TDDIndPrMjUpp::TDDIndPrMjUpp() : TDDHandelsItems(55502, 15, 13)
{
    TDDIndPrMjUpp::InitItems();
}

void TDDIndPrMjUpp::InitItems()
{
    static constexpr std::array<TSlotDef, 23> table{{
        {30, true, "IDFODID"}, {24, true, "IDLOPNR"}, {37, true, "IDBBES"}, {13, true, "DAPROVN"},
        {71, true, "IDPNR"}, {72, true, "KDAVKAST"}, {49, true, "VIKGMJKDY"}, {28, true, "PCFETT"},
        {12, true, "PCPROT"}, {118, true, "VIKGECMDY"}, {74, true, "ANCELL"}, {73, true, "ANKCELL"},
        {75, true, "PCUREA"}, {76, true, "KDJUVKL"}, {77, true, "ANFODS12"}, {78, true, "VIMJKGS12"},
        {79, true, "VIFETTS12"}, {80, true, "VIPROTS12"}, {100, true, "ANLAKT305"}, {101, true, "DAKALV305"},
        {33, true, "VIMJK305"}, {26, true, "VIFETT305"}, {25, true, "VIPROT305"}
    }};
    SetSlots(table);
}

TDDBesMjUpp::TDDBesMjUpp() : TDDHandelsItems(55503, 16, 13)
{
    TDDBesMjUpp::InitItems();
}

// This record belongs to a herd, not an animal, so slots 0 and 1 must be the herd number and the
// test day. ReadImportRow reads them by position for entity 55503, and both the reading and
// writing loops start after them.
void TDDBesMjUpp::InitItems()
{
    static constexpr std::array<TSlotDef, 22> table{{
        {37, true, "IDBBES"}, {13, true, "DAPROVN"}, {71, true, "IDPNR"}, {81, true, "ANKOR"},
        {82, true, "VIKGMJKDY"}, {83, true, "VIFETTDY"}, {84, true, "VIPROTDY"}, {85, true, "MECELL"},
        {86, true, "ANKJVKL0"}, {87, true, "ANKJVKL1"}, {88, true, "ANKJVKL2"}, {89, true, "ANKJVKL3"},
        {90, true, "ANKJVKL4"}, {91, true, "ANKJVKL5"}, {92, true, "ANKJVKL6"}, {93, true, "ANKJVKL7"},
        {94, true, "ANKJVKL8"}, {95, true, "ANKJVKL9"}, {96, true, "ANFODS12"}, {97, true, "VIMJKS12"},
        {98, true, "VIFETTS12"}, {99, true, "VIPROTS12"}
    }};
    SetSlots(table);
}

TDDUpdFodidMan::TDDUpdFodidMan() : TDDHandelsItems(55504, 14, -1)
{
    TDDUpdFodidMan::InitItems();
}

// Uses event type 14 and therefore the same table as TDDAktDjUppDV, filling only one column
// besides the keys. The key slots are reversed here, which works because both are handled by
// column name and item number, not by position.
void TDDUpdFodidMan::InitItems()
{
    static constexpr std::array<TSlotDef, 3> table{{
        {24, true, "IDLOPNR"}, {30, true, "IDFODID"}, {20, true, "IDKOEN"}
    }};
    SetSlots(table);
}

// ---- Accessors -----------------------------------------------------------------------------------

int TDDFKalvar::GetIdNumber() const
{
    QString country;
    int herd = 0, number = 0;
    // Only the last part of the split identity is used; an identity that cannot be split gives -1,
    // the mark for an unknown value.
    return SplitAnimalId(country, herd, number) ? number : -1;
}

void TDDInkop::SetSellerHerd(const QString &text)
{
    // "12345" becomes "SE12345". Text that already contains "SE" is kept as it is, and blank text
    // gets no prefix, so an absent seller stays blank.
    if (!IsBlank(text) && !text.contains(QStringLiteral("SE")))
        SetItemText(51, QStringLiteral("SE") + text);
    else
        SetItemText(51, text);
}

double TDDMjk7Dygn::GetSampleNumber() const
{
    const double value = ItemValue(9);
    // Everything from -1 down is returned as exactly -1, so callers have a single value to test
    // for unknown. Others are rounded to a whole number: 12.6 gives 13, and 0 remains a valid
    // number.
    return value <= -1 ? -1 : std::round(value);
}

double TDDMjkInd::GetSampleNumber() const
{
    const double value = ItemValue(9);
    return value <= -1 ? -1 : std::round(value);
}

} // namespace Ulmora
