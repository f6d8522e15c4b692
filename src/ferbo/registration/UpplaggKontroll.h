#pragma once
// The set-up control: after a registration has written its rows, and while its
// transaction is still open, it reads back the journal row, the queue row, the animal's
// register row and, for a birth, the calf's calving row, and stops the registration when
// anything is missing or different. It changes nothing.
#include "RegFailure.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Ferbo {

class TFlintaObject;
struct TRegState;

// The first step that fails for the registration (journal number, the side number given
// to its journal row, the event date text, mode "N" to look up the queue row), or none.
// Identity parts are compared trimmed and without leading zeros. A failing statement
// throws DbError.
std::optional<TRegStep> UpplaggKontrollFailure(const QSqlDatabase &herd, const QString &katJCode,
                                               const TFlintaObject &record, int journalNo, int sideNo,
                                               const QString &dateText, const QString &mode);

// The control as the press runs it: a failure shows its message, turns AllOK off and
// throws TRegistrationAbort.
void UpplaggKontroll(const QSqlDatabase &herd, TRegState &state, const TFlintaObject &record, int journalNo,
                     int sideNo, const QString &dateText, const QString &mode);

} // namespace Ferbo
