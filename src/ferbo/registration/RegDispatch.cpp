/*
 * Maps a journal category index to the functions that check and write it, and collects the hooks
 * the window calls. Both tables are built on first use and then shared, so callers hold references
 * that stay valid.
 */
#include "RegDispatch.h"

#include "JournalTables.h"
#include "RegBirth.h"
#include "RegChecks.h"
#include "RegDlg.h"
#include "RegIdentity.h"
#include "RegMottDlg.h"
#include "RegWriters.h"

#include <array>

namespace Ferbo {

namespace {
// By category index: Född, Utgång, Inköp, Tillfälligt ute, Åter från tillfälligt ute,
// Ingående balans, Tillfälligt inne, Åter från tillfälligt inne.
const std::array<TCategoryHandlers, JournalCategoryCount> &handlerTable()
{
    // The place in the array is the category index, so entries must not change order. An entry
    // left out at the end would compile and give empty handlers. The purchase lambdas read
    // RePurchase when writing, after CheckInk has set it.
    static const std::array<TCategoryHandlers, JournalCategoryCount> table{
        // A birth's check also writes it.
        TCategoryHandlers{CheckFoed, {}},
        TCategoryHandlers{CheckUtg, UpdateUtg},
        TCategoryHandlers{CheckInk, [](TRegistreringDlg &dlg) { UpdateInk(dlg, dlg.State().RePurchase); }},
        TCategoryHandlers{CheckTU, UpdateTU},
        TCategoryHandlers{CheckRet, UpdateRet},
        TCategoryHandlers{CheckInk, [](TRegistreringDlg &dlg) { UpdateInk(dlg, dlg.State().RePurchase); }},
        TCategoryHandlers{CheckTI, UpdateTI},
        TCategoryHandlers{CheckRTI, UpdateRTI},
    };
    return table;
}
} // namespace

const TCategoryHandlers &CategoryHandlers(int index)
{
    static const TCategoryHandlers none;
    // QButtonGroup reports -1 when nothing is checked; such an index gets empty handlers instead
    // of reading outside the array.
    if (index < 0 || index >= JournalCategoryCount) return none;
    return handlerTable()[size_t(index)];
}

const TRegistrationHooks &RegistrationHooks()
{
    static const TRegistrationHooks hooks = [] {
        TRegistrationHooks h;
        h.InkKoenChange = cboInkKoenChange;
        h.FixFadMod = FixFadMod;
        h.FodAnvandningChange = fod_anvandningChange;
        h.FodKoenChange = fod_kdkoenChange;
        h.FatherPanelClick = FatherPanelClick;
        h.MotherPanelClick = MotherPanelClick;
        h.InsertMottInk = RegInsertMottInk;
        h.InsertMottTI = RegInsertMottTI;
        h.InsertMottRet = RegInsertMottRet;
        return h;
    }();
    return hooks;
}

} // namespace Ferbo
