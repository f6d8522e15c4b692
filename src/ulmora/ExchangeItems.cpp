/*
 * Cuts a birth identity at fixed positions, so the separators are skipped without being checked.
 */
#include "ExchangeItems.h"

#include "ExtUtils.h"

namespace Ulmora {

namespace {

int numberOr0(const QString &part)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool TDDItems::SplitIdNumbers(const QString &identity, QString &country, int &herd, int &earNumber)
{
    // Cleared first, so a blank identity leaves no values from an earlier call.
    country.clear();
    herd = 0;
    earNumber = 0;
    if (IsBlank(identity))
        return false;
    country = identity.left(2);
    herd = numberOr0(identity.mid(3, 6));
    earNumber = numberOr0(identity.mid(10, 4));
    return herd > 0 && earNumber > 0;
}

} // namespace Ulmora
