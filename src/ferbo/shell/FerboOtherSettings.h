#pragma once
// The barn journal's program settings as Ferbo's main window holds them for its windows:
// ferbo.ini [Ovriga] (shared with Flinta), and the journal filter of [Filter].
#include "Ovriga.h"

#include <QString>
#include <functional>

namespace Ferbo {

struct TOtherSettings : TOvrigaSettings {
    // Which parent the registration window offers, and where the milk of a calving cow
    // is counted from; only Ferbo's registration reads them.
    bool Faderval = true;
    bool Moderval = true;
    bool MjkOverMo = true;
    bool MjkOverDygn = false;
    bool MjkOverHand = false;
};

// Reads [Ovriga] of the ini file (deleting the retired key Foresla first). BnrGen is on
// whatever the file says when the herd is in a recording scheme; the main breed keeps
// only what lookupBreed makes of the stored value (an active breed, else empty).
TOtherSettings ReadOtherSettings(const QString &iniFileName, const QString &dataFolder, bool recording,
                                 const std::function<QString(const QString &)> &lookupBreed);

// The journal filter of [Filter]: Datelow, Datehigh, Numlow and Numhigh, each that is
// not blank as a condition on DAHAND or IDNRSIDA, joined with AND.
QString ReadJournalFilter(const QString &iniFileName);

} // namespace Ferbo
