#pragma once
// What the individual animal data window works out apart from its widgets: the sire
// texts, the display texts of its four tabs, the tabs' columns, and where its panels and
// expand and collapse buttons go for a layout.
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>

namespace Dravell {

namespace IndDjUpp {

// The father or maternal grandsire as the window shows it, and the name of its form.
struct SireText {
    QString Text;
    QString Origin;
};
// value gives a column of the animal's row by name; grandsire: the MF... columns and no
// name. A sire known only by herd and number whose association is empty is shown with
// association 0 (no foreign-looking identity), as the cow calendar shows it.
SireText SireOf(const std::function<QVariant(const char *)> &value, bool grandsire);

// The animal's own identity texts from its row: the national identity, the sex digit and
// the four-digit birth year (all empty for an identity that does not split), and the
// dam's national identity (empty without her herd).
struct IdentityTexts {
    QString SEID, KDKOEN, FAARSTR, MSEID;
};
IdentityTexts IdentityOf(const std::function<QVariant(const char *)> &value);

// UPPDAV as the grid shows it: "Dravell", "Användare" or empty.
QString SourceText(const QString &uppdav);
// "N" for a new-information code 1..3.
QString NewInfoText(const QVariant &kdnyuppg);
// Bull station and code joined by "-" when both are above 0.
QString StationCodeText(const QVariant &station, const QVariant &code);
// A value shown only above 0 (KDBRUNT, KDSEMUPP, KDRAS2TJ, IDSTAMTJ).
QString PositiveText(const QVariant &value);

// One column of a tab: field, width in characters, title ("~" two lines) and the group
// title above it, if any.
struct TabColumn {
    const char *Field;
    int Width;
    const char *Title;
    const char *Group = nullptr;
};
// The columns of tab 0..3.
const QList<TabColumn> &TabColumns(int tab);
// The tab captions.
const QStringList &TabCaptions();

// The placement of the window's panels and buttons for one layout.
struct LayoutInput {
    int Mode = 0;              // 0 cow, 1 young stock
    bool ShowAnimal = true;    // the animal panel's flag of the current layout
    bool ShowYields = true;    // the yields panel's flag (cow layout)
    int ClientWidth = 0;
    int ClientHeight = 0;
    int NonClientHeight = 0;
};
struct LayoutResult {
    bool AnimalShown = false, YieldsShown = false, GridShown = false;
    int AnimalTop = 0, YieldsTop = 0, GridTop = 0, GridHeight = 0;
    int MinimumHeight = 0;
    // The window's outer height to set; -1 keeps it.
    int WindowHeight = -1;
    // Tops of the buttons, and which of each pair shows (young stock: none).
    int AnimalButtonsTop = 0, YieldButtonsTop = 0;
    bool CollapseAnimal = false, ExpandAnimal = false, CollapseYields = false, ExpandYields = false;
};
inline constexpr int TopPanelHeight = 5;
inline constexpr int PanelHeight = 81;
inline constexpr int GridMinHeight = 103;
inline constexpr int GridMaxWidth = 614;
inline constexpr int ButtonColumn = 20;
inline constexpr int ButtonSize = 16;
inline constexpr int YoungStockHeight = 126;
LayoutResult PlaceLayout(const LayoutInput &input);

} // namespace IndDjUpp

} // namespace Dravell
