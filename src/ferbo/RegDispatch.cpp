#include "RegDispatch.h"

#include "JournalTables.h"
#include "RegBirth.h"
#include "RegDlg.h"

#include <array>

namespace Ferbo {

namespace {
// By category index: Född, Utgång, Inköp, Tillfälligt ute, Åter från tillfälligt ute,
// Ingående balans, Tillfälligt inne, Åter från tillfälligt inne.
const std::array<TCategoryHandlers, JournalCategoryCount> &handlerTable()
{
    static const std::array<TCategoryHandlers, JournalCategoryCount> table = [] {
        std::array<TCategoryHandlers, JournalCategoryCount> t{};
        // A birth's check also writes it.
        t[jcFoed].Check = CheckFoed;
        return t;
    }();
    return table;
}
} // namespace

const TCategoryHandlers &CategoryHandlers(int index)
{
    static const TCategoryHandlers none;
    if (index < 0 || index >= JournalCategoryCount) return none;
    return handlerTable()[size_t(index)];
}

const TRegistrationHooks &RegistrationHooks()
{
    static const TRegistrationHooks hooks = [] {
        TRegistrationHooks h{};
        h.FixFadMod = FixFadMod;
        h.FodAnvandningChange = fod_anvandningChange;
        h.FodKoenChange = fod_kdkoenChange;
        h.FatherPanelClick = FatherPanelClick;
        h.MotherPanelClick = MotherPanelClick;
        return h;
    }();
    return hooks;
}

} // namespace Ferbo
