#pragma once
// What Flinta's report forms read of the print central while they run: the group and
// report, the font size, the texts of the selection edits as the user left them, the
// check boxes, the sort and journal choices, the groups marked for printing with the test
// of an animal's membership, the header texts and the parsed bounds of the selection
// rows. The print central implements it; a test or a benchmark fills TPrintCentralParams
// and runs a report form without the dialog.
#include "AKRapp.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace Flinta {

// The kinds of a selection row and its bounds.
enum TSelectionKind : quint8 { skFloat = 0, skDate = 1, skText = 2, skInteger = 3 };

// One bound of a selection row: a number, a date as a day count (DateToDayNumber), or a
// text of at most 12 characters.
struct TSelectionValue {
    quint8 Kind = skText;
    double Number = 0;
    QString Str;
};

struct TSelectionRange {
    quint8 Kind = skText;
    TSelectionValue Low;
    TSelectionValue High;
};

// The upper bound of a row whose to-edit holds nothing that reads: above every number and
// date, and after every text.
inline constexpr double OpenHighNumber = 1.7e308;
inline QString OpenHighText() { return QString(12, QChar(255)); }

// Rows 1 to 3 of "Urval"; element 0 is not used.
inline constexpr int SelectionRows = 3;
using TSelections = std::array<TSelectionRange, SelectionRows + 1>;

// The print central's fields as the user left them. The part the inventory report reads
// is its own record; the rest serves the other report forms.
struct TPrintChoices : TAKRappChoices {
    QString EditLow3, EditHigh3;
    QString EditLow4, EditHigh4;
    QStringList CodeEdits; // Edit2 .. Edit10
    bool chbSin = false;   // "Endast aktuella sinkor"
    bool chbUtg = false;   // "Även utgångna djur"
    bool rbnDiagKod = true; // "Diagnoskoder", else "Läkemedelskoder"
    int RadioGroupJournal = 0; // "Typ av journal"
    bool DBCheckLigg = false;  // "&Liggande utskrift" as shown
};

class TPrintCentralSource : public TAKRappSource {
public:
    virtual TPrintChoices PrintChoices() const = 0;
    // The parsed bounds of the selection rows (the weighing report reads row 2's from-date).
    virtual const TSelections &Selections() const = 0;
    // The database the report forms read (the herd connection).
    virtual QSqlDatabase HerdConnection() const = 0;

    TAKRappChoices Choices() const final { return PrintChoices(); }
};

// The key of an animal in a set of group members: texts of numbers read as numbers, so
// that "123456" and "123456.0" are the same herd.
QString GroupMemberKey(const QString &idfor, const QString &idbes, const QString &idonr, const QString &kdkoen,
                       const QString &idfaar);

// The print central's parameters as plain values.
class TPrintCentralParams : public TPrintCentralSource {
public:
    int Group = 1;
    int Report = 0;
    int FontSize = 10;
    TPrintChoices Values;
    TSelections Ranges{};
    QSqlDatabase Herd;
    // The members of the marked groups, by GroupMemberKey.
    QSet<QString> Members;

    int GetSelGroup() const override { return Group; }
    int GetSelReport() const override { return Report; }
    bool DBCheckLigg() const override { return Values.DBCheckLigg; }
    int GetSelFontSize() const override { return FontSize; }
    bool InGruppdjurTable(const QString &idfor, const QString &idbes, const QString &idonr, const QString &idfaar,
                          const QString &kdkoen) const override
    {
        return Members.contains(GroupMemberKey(idfor, idbes, idonr, kdkoen, idfaar));
    }
    TPrintChoices PrintChoices() const override { return Values; }
    const TSelections &Selections() const override { return Ranges; }
    QSqlDatabase HerdConnection() const override { return Herd; }
};

} // namespace Flinta
