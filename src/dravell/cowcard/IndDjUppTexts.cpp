/*
 * Turns the raw column values of an animal and its events into display texts, and works out where
 * the window's panels, grid and buttons go. The functions touch no widget or data set: values come
 * in through a callback or as variants, and results go back as strings and small structs. They
 * keep no state between calls beyond the constant caption and column lists, so they can be called
 * in whatever order suits. A missing number reads as 0 and usually ends in an empty text. The tab
 * number links the captions to the column lists.
 */
#include "IndDjUppTexts.h"

#include "ExtUtils.h"
#include "YnkBer.h"

#include <algorithm>
#include <cmath>

namespace Dravell {

namespace IndDjUpp {

// Tries three identities in falling order of preference and stops at the first one present:
// station and code, herd book number, herd. The result keeps its defaults when none is present.
// Origin names the kind of number that Text holds.
SireText SireOf(const std::function<QVariant(const char *)> &value, bool grandsire)
{
    // Picks one column name of each pair, so the same rules serve the sire and the sire of the
    // dam.
    auto v = [&](const char *sireColumn, const char *grandsireColumn) {
        return value(grandsire ? grandsireColumn : sireColumn);
    };
    SireText sire;
    const int station = v("FIDTJC", "MFIDTJC").toInt();
    const int code = v("FIDKODNR", "MFIDKODNR").toInt();
    const double herdBook = v("FIDSTAM", "MFIDSTAM").toDouble();
    const double herd = v("FIDBES", "MFIDBES").toDouble();
    // Both parts must be positive; a station without a code falls through to the herd book number.
    if (station > 0 && code > 0) {
        sire.Text = QString::number(station) + u'-' + QString::number(code);
        if (!grandsire) sire.Text += u' ' + value("FBETJUR").toString();
        sire.Origin = QStringLiteral("Tjurcentral-Kodnr");
    } else if (herdBook > 0) {
        const QVariant breed1 = v("FKDRAS1", "MFKDRAS1");
        const QVariant breed2 = v("FKDRAS2", "MFKDRAS2");
        const QString second = breed2.isNull() ? QString() : QString::number(breed2.toInt());
        // Goes through an integer because QString::number on a double keeps six significant digits
        // and would show 1234567 as 1.23457e+06.
        const QString number = QString::number(qint64(std::llround(herdBook)));
        // With breeds 1 and 2 and number 4567 the text is "1/2-4567"; without the first breed it
        // is "2-4567".
        sire.Text = breed1.isNull() || breed1.toString().trimmed().isEmpty()
            ? second + u'-' + number
            : QString::number(breed1.toInt()) + u'/' + second + u'-' + number;
        sire.Origin = QStringLiteral("Ras-Stamboksnr");
    } else if (herd > 0) {
        // An empty association is the herd register's own prefix left out, not a foreign
        // identity: shown with association 0 as the cow calendar shows it.
        const int association = std::max(0, v("FIDFOR", "MFIDFOR").toInt());
        sire.Text = FormatSeId(association, int(std::llround(herd)), v("FIDONR", "MFIDONR").toInt(), true);
        sire.Origin = QStringLiteral("SE-identitet");
    }
    return sire;
}

// Sex and birth year are filled only when the identity converts to a non-empty SEID, while the dam
// is handled independently of that.
IdentityTexts IdentityOf(const std::function<QVariant(const char *)> &value)
{
    IdentityTexts t;
    const QString id = value("IDFODID").toString();
    t.SEID = FodIdToSeId(id);
    if (!t.SEID.isEmpty()) {
        t.KDKOEN = QString::number(FodIdSex(id));
        // Two characters padded with a space, not a zero: 2005 becomes " 5". The text is then
        // passed to ExpandYearText and used only if that succeeds.
        QString year = QStringLiteral("%1").arg(FodIdBirthYear(id) % 100, 2, 10, QLatin1Char(' '));
        if (ExpandYearText(year))
            t.FAARSTR = year;
    }
    // The dam's identity is first assembled from its separate columns, then converted by the same
    // function as the animal's own. A null or zero herd skips it.
    if (value("MIDBES").toDouble() >= 1)
        t.MSEID = FodIdToSeId(FormatFodId(value("MIDFOR").toInt(), int(std::llround(value("MIDBES").toDouble())),
                                          value("MIDONR").toInt(), value("MIDFAAR").toInt(), 2));
    return t;
}

// The comparison is case-sensitive, and other codes give an empty text.
QString SourceText(const QString &uppdav)
{
    if (uppdav == QLatin1String("DV")) return QStringLiteral("Dravell");
    if (uppdav == QLatin1String("User")) return QStringLiteral("Användare");
    return QString();
}

// Codes 1 to 3 are marked alike; null reads as 0 and leaves the cell empty.
QString NewInfoText(const QVariant &kdnyuppg)
{
    const int code = kdnyuppg.toInt();
    return code >= 1 && code <= 3 ? QStringLiteral("N") : QString();
}

// Needs both numbers positive: 12 and 345 give "12-345", 12 and 0 give nothing.
QString StationCodeText(const QVariant &station, const QVariant &code)
{
    if (station.toInt() > 0 && code.toInt() > 0) return station.toString() + u'-' + code.toString();
    return QString();
}

// Null, zero and negative values show as empty; others are rounded, so 12.6 gives "13".
QString PositiveText(const QVariant &value)
{
    if (value.isNull() || value.toDouble() <= 0) return QString();
    return QString::number(qint64(std::llround(value.toDouble())));
}

// The order must match the cases of TabColumns, since the same tab number selects from both.
const QStringList &TabCaptions()
{
    static const QStringList captions = {QStringLiteral("Provmjölkningsuppgifter"), QStringLiteral("Kalvningar"),
                                         QStringLiteral("Ins/Bet/Dr"), QStringLiteral("Övriga händelser")};
    return captions;
}

// Returns a reference to a static list, so it stays valid after the call. The names must match the
// fields the tab's query delivers or the model computes.
const QList<TabColumn> &TabColumns(int tab)
{
    static const QList<TabColumn> testDays = {
        {"IDPNR", 6, "Provn~nr"},         {"DAPROVMJK", 8, "Datum~"},      {"KDAVKAST", 4, "Avk~kod"},
        {"BEDIVKOD", 4, "Div~kod"},       {"VIKGMJK", 5, "Mjölk~kg"},      {"PCFETT", 4, "Fett~%"},
        {"PCPROT", 4, "Prot~%"},          {"VIKGECM", 5, "ECM~kg"},        {"UREA", 6, "Urea~mmol/l"},
        {"ANCELL", 5, "Celler~okorr"},    {"ANCELLKORR", 5, "Celler~korr"}, {"KDJUVKLASS", 5, "Juvh~klass"},
        {"VILEVVIKT", 4, "Lev~vikt"},     {"KDHULL", 4, "Hull~ "},         {"BEDIAGNKOD", 16, "Sjukdom~ "},
    };
    static const QList<TabColumn> calvings = {
        {"DAHAEND", 10, "Datum~"},           {"KVKALV", 3, "Nr~"},
        {"IDKOERA", 5, "Öronnr", "Kalv"},    {"IDKKOEN", 4, "Kön", "Kalv"},
        {"KDFLOSS", 4, "Förl", "Kalv"},      {"KDKANV", 4, "Anv", "Kalv"},
        {"KDRAS2TJ", 3, "Ras", "Fader"},     {"IDSTAMTJ", 6, "Stambnr", "Fader"},
        {"TjcKodStr", 8, "Tjc-kodnr", "Fader"}, {"BETJUR", 15, "Namn", "Fader"},
        {"FODIDF", 15, "Födelseidentitet", "Fader"}, {"UPPDAV", 9, "Ursprung~"},
    };
    static const QList<TabColumn> services = {
        {"DAHAEND", 10, "Datum~"},           {"InsBetTypStr", 10, "Typ~"},
        {"NyUppgStr", 2, "Ny~"},             {"KDRAS2TJ", 3, "Ras", "Tjur"},
        {"IDSTAMTJ", 6, "Stambnr", "Tjur"},  {"TjcKodStr", 8, "Tjc-Kodnr", "Tjur"},
        {"BETJUR", 15, "Namn", "Tjur"},      {"FODIDF", 15, "Födelseidentitet", "Tjur"},
        {"KDSEMUPP", 3, "Up~"},              {"DrStatStr", 6, "Dr~"},
        {"UPPDAV", 9, "Ursprung~"},
    };
    static const QList<TabColumn> others = {
        {"DAHAEND", 10, "Datum~"}, {"HaendStr", 15, "Händelse~"}, {"UPPDAV", 9, "Ursprung~"}};
    // Tab 0 and numbers out of range get the test day columns.
    switch (tab) {
    case 1: return calvings;
    case 2: return services;
    case 3: return others;
    default: return testDays;
    }
}

// Pure calculation from the top down: each shown panel pushes what follows by PanelHeight, and a
// hidden one leaves no gap.
LayoutResult PlaceLayout(const LayoutInput &in)
{
    LayoutResult r;
    r.AnimalShown = in.ShowAnimal;
    r.AnimalTop = TopPanelHeight;
    // Young stock has a fixed height and leaves early, so the yields, grid and button fields keep
    // their defaults.
    if (in.Mode == 1) {
        r.MinimumHeight = YoungStockHeight;
        r.WindowHeight = YoungStockHeight;
        return r;
    }
    r.YieldsShown = in.ShowYields;
    r.GridShown = true;
    const int animalBottom = r.AnimalTop + PanelHeight;
    r.YieldsTop = r.AnimalShown ? animalBottom : TopPanelHeight;
    const int upperBottom = r.YieldsShown ? r.YieldsTop + PanelHeight : (r.AnimalShown ? animalBottom : TopPanelHeight);
    // A window height, hence the frame is added; GridTop and GridHeight are client measures
    // without it.
    r.MinimumHeight = upperBottom + GridMinHeight + in.NonClientHeight;
    r.GridTop = upperBottom;
    r.GridHeight = std::max(GridMinHeight, in.ClientHeight - r.GridTop);
    // WindowHeight is set only when the client area is too short for the smallest grid; otherwise
    // it keeps its default.
    if (in.ClientHeight < r.GridTop + GridMinHeight) r.WindowHeight = r.MinimumHeight;

    const int firstShownTop = r.AnimalShown ? r.AnimalTop : (r.YieldsShown ? r.YieldsTop : r.GridTop);
    r.AnimalButtonsTop = firstShownTop + 2;
    // With the animal panel hidden, both button pairs start at the first shown part, so the yields
    // pair is moved below the animal pair to avoid overlap.
    if (!r.AnimalShown)
        r.YieldButtonsTop = r.AnimalButtonsTop + ButtonSize + 4;
    else if (r.YieldsShown)
        r.YieldButtonsTop = r.YieldsTop + 2;
    else
        r.YieldButtonsTop = r.GridTop + 2;
    r.CollapseAnimal = r.AnimalShown;
    r.ExpandAnimal = !r.AnimalShown;
    r.CollapseYields = r.YieldsShown;
    r.ExpandYields = !r.YieldsShown;
    return r;
}

} // namespace IndDjUpp

} // namespace Dravell
