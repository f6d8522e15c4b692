#pragma once
// Flinta's code-list routines: the departure reasons and breeds that the data module
// holds, the breed, calf-use and calving-ease texts, the check digits of a Swedish
// identity, bull identities and the texts of heat and pregnancy-check codes.
//
// The lists and the routines the barn journal shares with Flinta are the shared code
// lists' (CodeLists.h, CodeListRoutines.h); the breed routines use the breeds that
// Flinta's data module registers (SetDataModuleRas). Only what Flinta has in addition
// lives here.
#include "CodeListRoutines.h"
#include "CodeLists.h"

#include <QSqlDatabase>
#include <QString>

class QComboBox;

namespace Flinta {

using ::BullIdText;
using ::FlossText;
using ::KalvAnvText;
using ::LookupRasEntry;
using ::RasCodeOfText;
using ::RasText;
using ::RasTextWithCode;
using ::SeCheckDigitText;
using ::SeIdentityCheckDigit;
using ::TRas;
using ::TUtgOrsak;

// A second departure reason's text from the long list (with or without its code); empty
// for a code not in the list.
QString BiorsakText(const TUtgOrsak &reasons, int code, bool withCode);
// The reason's flags "sold alive" and "sold for slaughter"; false for an unknown code.
bool IsSoldAlive(const TUtgOrsak &reasons, int code);
bool IsSoldForSlaughter(const TUtgOrsak &reasons, int code);

// Calving ease: from the code table (FlossText) or the fixed texts 1 "Lätt" ... 7
// "Igångsatt"; empty for another code.
QString CalvingEaseText(const QSqlDatabase &common, int code, bool fromTable);

// The breed pick list in the combo box, the main breed (as "code short-text") right after
// the empty item, the typed text selected again, and the drop-down wide enough for the
// widest item.
void FillRasCombo(QComboBox *combo, const TRas &breeds, const QString &mainBreed);

// SeIdentityCheckDigit for the association "SE" with both numbers given; empty otherwise.
QString SeIdentityCheckDigit12(const QString &association, const QString &herdNumber, const QString &animalNumber);

// The texts of code texts: the code itself, replaced by its name when it is known; an
// empty or blank text and a result of "0" give an empty text.
QString HeatIntensityText(const QString &code);
QString HeatSignText(const QString &code);
QString PregnancyCheckText(const QString &code);

} // namespace Flinta
