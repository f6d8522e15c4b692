/*
 * Loads the code tables into memory once, in the constructors, and answers later lookups from
 * those lists without touching the database. Lists of all rows turn stored codes into text, so
 * inactive codes stay readable, while index, code and flag lookups use the active lists that the
 * combo boxes show. An index from one list must therefore not be used on another. The breed list
 * is also reachable through a registered pointer, which has to be set before DataModuleRas is
 * called.
 */
#include "CodeLists.h"

#include "Errors.h"
#include "ExtUtils.h"

namespace {

// Long text and active rows are what a filler gives without options, so LongActive is 0 and the
// other two only add bits.
enum : int { LongAll = TDDItems::AllRows, ShortAll = TDDItems::AllRows | TDDItems::ShortText, LongActive = 0 };

// The item text of a code: with code as listed, else the trimmed text after the code.
QString CodeText(const TCodeItemList &list, int code, bool withCode)
{
    const int index = IndexOfItemCode(list, code);
    if (index < 0) return QString();
    const QString &text = list.at(index).text;
    return withCode ? text : TextAfterFirstBlank(text);
}

// Not owned. Only the address is kept, so the object must stay alive for as long as it is
// registered.
const TRas *registeredRas = nullptr;

} // namespace

// ---- TUtgOrsak ------------------------------------------------------------------------

TUtgOrsak::TUtgOrsak(const QSqlDatabase &common)
{
    TDDItems::FillUtgOrsak(common, OrsakAll, LongAll);
    TDDItems::FillUtgOrsak(common, OrsakAllShort, ShortAll);
    TDDItems::FillUtgOrsak(common, OrsakActive, LongActive);
    TDDItems::FillUtgBiorsak(common, BiorsakAll, LongAll);
    TDDItems::FillUtgBiorsak(common, BiorsakAllShort, ShortAll);
    TDDItems::FillUtgBiorsak(common, BiorsakActive, LongActive);
}

// Searches active causes only: an inactive code gives -1 here although OrsakText still finds its
// text.
int TUtgOrsak::OrsakIndexOfCode(int code) const { return IndexOfItemCode(OrsakActive, code); }
int TUtgOrsak::OrsakCodeAt(int index) const { return ItemCodeAt(OrsakActive, index); }
QString TUtgOrsak::OrsakText(int code, bool withCode) const { return CodeText(OrsakAll, code, withCode); }
QString TUtgOrsak::OrsakShortText(int code, bool withCode) const { return CodeText(OrsakAllShort, code, withCode); }
// The flag number is the column's place in the table description of FillUtgOrsak, counted from 0.
// An index of -1, as from a combo box without a selection, gives false.
bool TUtgOrsak::NeedsBiorsak(int index) const { return TDDItems::ItemFlag2(OrsakActive, index); }
bool TUtgOrsak::NeedsRecipient(int index) const { return TDDItems::ItemFlag3(OrsakActive, index); }
int TUtgOrsak::BiorsakIndexOfCode(int code) const { return IndexOfItemCode(BiorsakActive, code); }
int TUtgOrsak::BiorsakCodeAt(int index) const { return ItemCodeAt(BiorsakActive, index); }

// ---- TFloss ---------------------------------------------------------------------------

TFloss::TFloss(const QSqlDatabase &common)
{
    TDDItems::FillFloss(common, AllItems, LongAll);
    TDDItems::FillFloss(common, AllShortItems, ShortAll);
    TDDItems::FillFloss(common, ActiveItems, LongActive);
}

int TFloss::IndexOfCode(int code) const { return IndexOfItemCode(ActiveItems, code); }
int TFloss::CodeAt(int index) const { return ItemCodeAt(ActiveItems, index); }
// Flag0 has another meaning in each table that uses it, so it must be read from a list filled by
// FillFloss.
bool TFloss::IsAbortion(int index) const { return TDDItems::ItemFlag0(ActiveItems, index); }
bool TFloss::IsEarlyCalving(int index) const { return TDDItems::ItemFlag1(ActiveItems, index); }

// ---- TKalvAnv -------------------------------------------------------------------------

TKalvAnv::TKalvAnv(const QSqlDatabase &common)
{
    TDDItems::FillKalvAnv(common, AllItems, LongAll);
    TDDItems::FillKalvAnv(common, AllShortItems, ShortAll);
    TDDItems::FillKalvAnv(common, ActiveItems, LongActive);
}

int TKalvAnv::CodeAt(int index) const { return ItemCodeAt(ActiveItems, index); }
bool TKalvAnv::IsLiving(int index) const { return TDDItems::ItemFlag0(ActiveItems, index); }

// ---- TRas -----------------------------------------------------------------------------

TRas::TRas(const QSqlDatabase &common)
{
    TDDItems::FillRas(common, AllItems, LongAll);
    TDDItems::FillRas(common, AllShortItems, ShortAll);
    PickList.append({QString(), 0});
    // Built from AllShortItems, which must be filled first. The active flag has to be tested here,
    // because the pick list replaces the flags by the breed code: {"12 SRB", 16} becomes {"12
    // SRB", 12}. The ItemFlag readers therefore give no meaningful answer on PickList.
    for (const TCodeItem &item : AllShortItems)
        if (item.value & TDDItems::FlagActive) PickList.append({item.text, LeadingInt(item.text)});
}

int TRas::CodeOfText(const QString &text) const
{
    // Without this test an empty text would match the first, empty item and return 0 as if it were
    // a breed code.
    if (text.isEmpty()) return -1;
    for (const TCodeItem &item : PickList)
        if (item.text.compare(text, Qt::CaseInsensitive) == 0) return item.value;
    return -1;
}

// Inactive breeds are included, so a text given here is not necessarily one that CodeOfText finds.
QString TRas::RasText(int code, bool withCode) const { return CodeText(AllShortItems, code, withCode); }

void SetDataModuleRas(const TRas *ras) { registeredRas = ras; }

const TRas &DataModuleRas()
{
    // Also reached after SetDataModuleRas(nullptr), so a late call raises an error instead of
    // reading a freed list.
    if (!registeredRas) throw TavoError(QStringLiteral("Raslistan är inte inläst."));
    return *registeredRas;
}
