#pragma once
// The young-stock calendar: the cow calendar's window over the herd's young animals, with
// their sex and use, fewer reproduction dates, its own sort order and column order, the
// heart-girth switch of young stock, and batch entry of young stock.
#include "KoKalForm.h"

namespace Dravell {

class TUdKalForm : public TKoKalForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 460;
    static inline const QString GridKey = QStringLiteral("UDKAL");

    TUdKalForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db);

    // The menu command "Ungdjurskalender": as the cow calendar's command.
    static TUdKalForm *ShowYoungStockCalendar(TMainForm &mainForm);
    static TUdKalForm *Find(TMainForm &mainForm);
};

} // namespace Dravell
