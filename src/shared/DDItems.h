#pragma once
// Code lists: the coded values of the barn journal (departure causes and sub-causes,
// breeds, calf uses, calving courses) as lists of items "code text" that the combo
// boxes, journal views and reports show, while only the code is stored.
//
// Each item carries one integer beside its text: a set of flag bits taken from the
// code row (TDDItems::Flag...), or, in the breed pick list, the breed code. A combo box
// filled from a list keeps that integer as the item's user data, so a combo box's item
// index is the list's item index.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TCodeItem {
    QString text;
    int value = 0; // flags, or the breed code in the breed pick list
    bool operator==(const TCodeItem &other) const = default;
};
using TCodeItemList = QList<TCodeItem>;

// The texts of the items, in order (for a widget that only takes texts).
QStringList ItemTexts(const TCodeItemList &list);
// The leading code of the item at the index: -1 for a negative index, else the whole
// number before the first blank of its text (-1 when that is no number). An index past
// the end of the list also gives -1.
int ItemCodeAt(const TCodeItemList &list, int index);
// The index of the first item whose leading code equals the code; -1 when none.
int IndexOfItemCode(const TCodeItemList &list, int code);
// The text after the first blank, trimmed; the whole text, trimmed, without a blank.
QString TextAfterFirstBlank(const QString &text);

// Fillers and flag readers of the code lists. Every filler clears the caller's list and
// fills it from one code table of the common database, in the table's code order. A
// database failure raises DbError; the list is then left empty.
class TDDItems {
public:
    TDDItems() = delete;

    // Filler options, combined freely.
    enum Option : int {
        TextOnly = 1,  // the text without the code and its blank
        ShortText = 2, // BETEXTK instead of BETEXTL
        AllRows = 4,   // inactive codes too; without it only KDAKTIV rows
    };

    // Flag bits of an item.
    enum Flag : int {
        Flag0 = 1,       // KDSALDLIV, KDLEVANDE, KDKASTNING
        Flag1 = 2,       // KDSALDSLAKT, KDTIDIGKLV
        Flag2 = 4,       // KDREGBIORS
        Flag3 = 8,       // KDREGMOTT
        FlagActive = 16, // KDAKTIV, in every table
    };

    static void FillUtgOrsak(const QSqlDatabase &common, TCodeItemList &list, int options);
    static void FillUtgBiorsak(const QSqlDatabase &common, TCodeItemList &list, int options);
    static void FillRas(const QSqlDatabase &common, TCodeItemList &list, int options);
    static void FillKalvAnv(const QSqlDatabase &common, TCodeItemList &list, int options);
    static void FillFloss(const QSqlDatabase &common, TCodeItemList &list, int options);

    // One flag bit of the item at the index; false for an index outside the list.
    static bool ItemFlag0(const TCodeItemList &list, int index);
    static bool ItemFlag1(const TCodeItemList &list, int index);
    static bool ItemFlag2(const TCodeItemList &list, int index);
    static bool ItemFlag3(const TCodeItemList &list, int index);

private:
    // One code table: its name, code column, order and the flag column of each bit
    // (nullptr where the table has none).
    struct Table {
        const char *name;
        const char *codeColumn;
        const char *orderBy;
        const char *flagColumns[4];
    };
    static void Fill(const QSqlDatabase &common, const Table &table, TCodeItemList &list, int options);
    static bool ItemFlag(const TCodeItemList &list, int index, int bit);
};
