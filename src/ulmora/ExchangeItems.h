#pragma once
// The items of the exchange records with herd-management systems. For now the split of a
// birth identity, which the journal-state look-ups need before the exchange itself.
#include <QString>

namespace Ulmora {

class TDDItems {
public:
    TDDItems() = delete;

    // A birth identity "SE-012345-0123": the country from characters 1-2, the herd from
    // 4-9 and the ear number from 11-14, each number 0 when it does not read. True when
    // both numbers are above 0; false for a blank text.
    static bool SplitIdNumbers(const QString &identity, QString &country, int &herd, int &earNumber);
};

} // namespace Ulmora
