#pragma once
// The herd's milk-recording results as "Provmjölkningsresultat besättning" shows them:
// the year figures of dv_bespmaar (only when they belong to the latest test), the urea at
// the latest test, and one grid line per test day of dv_bespm, newest first. Each box is
// named here; a figure that is not above 0 leaves its box empty.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace Dravell {

// A number for a box: its decimals and value (SetFloatEditText empties what is not above 0).
struct TBesPmFigure {
    int Decimals = 0;
    double Value = 0;
};

struct TBesPmResults {
    bool YearShown = false;  // dv_bespmaar belongs to the latest test
    bool UreaShown = false;  // the latest test has its dv_bespm row
    // Box name -> figure; rows "Sen12", "Foreg12", "Hittills", "ForegHittills" with
    // columns "Mjk", "Fett", "Prot", "Ecm", "Celler", "Dagar", "Medelko"; "Ins.*",
    // "Kalv.Sen1".."Kalv.Sen12", "Kalv.Kom1".., "Lev.*" and "Urea.<Fk|Ko><All|1|2|3>.<mmol|antal>".
    std::map<QString, TBesPmFigure> Figures;
    // Boxes holding text: the calving-month headers "Kalv.Man1".."Kalv.Man12", the
    // delivery month "Lev.Man3"/"Lev.Man12" and "Lev.AvvFett3"/"Lev.AvvFett12".
    std::map<QString, QString> Texts;
};

// monthNames: "Jan".."Dec".
TBesPmResults ReadBesPmResults(const QSqlDatabase &herd, int latestTestNo, const std::array<QString, 12> &monthNames);

// The grid's column titles ('~' breaks a title into two lines) and its lines, newest test
// first, each cell as shown.
const QStringList &BesPmGridTitles();
std::vector<QStringList> ReadBesPmGrid(const QSqlDatabase &herd);

} // namespace Dravell
