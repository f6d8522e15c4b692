#include "RegDispatch.h"

#include "JournalTables.h"

#include <array>

namespace Ferbo {

namespace {
// By category index: Född, Utgång, Inköp, Tillfälligt ute, Åter från tillfälligt ute,
// Ingående balans, Tillfälligt inne, Åter från tillfälligt inne.
const std::array<TCategoryHandlers, JournalCategoryCount> &handlerTable()
{
    static const std::array<TCategoryHandlers, JournalCategoryCount> table{};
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
    static const TRegistrationHooks hooks{};
    return hooks;
}

} // namespace Ferbo
