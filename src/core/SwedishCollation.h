#pragma once
// Swedish text order: a to z, then å, ä and ö. Used by the data sets when they sort and
// by every SQLite connection as the collations "SV" (case decides last) and "SV_CI".
#include <QStringView>

namespace Swedish {

// Negative, zero or positive as a sorts before, equal to or after b.
int compare(QStringView a, QStringView b, bool caseInsensitive);

} // namespace Swedish
