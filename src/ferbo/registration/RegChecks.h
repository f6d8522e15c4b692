#pragma once
// The category checks of the registration window for purchases, opening balances,
// departures, temporary moves and the returns. Each copies the fields into the
// registration record, sets KatJCode, tests the fields in a fixed order and marks every
// failure by the rule of RegCheckRule.h; none of them writes to the database.
namespace Ferbo {

class TRegistreringDlg;

// "Inköp" and "Ingående balans". Sets State().RePurchase when the animal once left this
// herd and comes back (asked for a single animal, taken for granted in a group).
void CheckInk(TRegistreringDlg &dlg);
// "Utgång" and "Tillfälligt ute": the animal must be in the herd (latest journal row an
// entry or a temporary move out, register status "A" or "T").
void CheckUtg(TRegistreringDlg &dlg);
void CheckTU(TRegistreringDlg &dlg);
// "Åter från tillfälligt ute", "Tillfälligt inne", "Åter från tillfälligt inne": judged by
// the animal's latest journal row.
void CheckRet(TRegistreringDlg &dlg);
void CheckTI(TRegistreringDlg &dlg);
void CheckRTI(TRegistreringDlg &dlg);

// The breeds of an animal that has none, from its parents' breed pairs as CheckRas left
// them (a pure-bred parent holds its breed in the second part alone): a parent that is
// crossbred, or has no breed, gives the crossbred breed. Equal halves leave only breed 2.
void DeriveBreeds(const QString &father1, const QString &father2, const QString &mother1, const QString &mother2,
                  QString &breed1, QString &breed2);

} // namespace Ferbo
