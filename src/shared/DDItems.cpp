/*
 * Reads code tables into lists of text and flag bits, and reads codes and flags back out of such
 * lists. Each public filler only describes its table and leaves the work to Fill, which builds the
 * statement and turns rows into items. The code is not stored as a field of its own: ItemCodeAt
 * and IndexOfItemCode parse it from the item text. Lists filled with TextOnly are therefore
 * unsuitable for lookups by code.
 */
#include "DDItems.h"

#include "DataSetQuery.h"
#include "ExtUtils.h"

namespace {

// Table and column names come only from here.
// Calving courses are ordered by the last digit of their code, the order in which the
// registration offers them; equal last digits fall back to the code so that the order
// is the same on every run.
constexpr const char *UtgOrsakOrder = "idkod";
constexpr const char *RasOrder = "idras";
// The codes 2, 11, 21 and 30 come out as 30, 11, 21, 2.
constexpr const char *FlossOrder = "idkod % 10, idkod";

} // namespace

QStringList ItemTexts(const TCodeItemList &list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const TCodeItem &item : list) texts << item.text;
    return texts;
}

int ItemCodeAt(const TCodeItemList &list, int index)
{
    // Covers -1, the index of a combo box without a selection.
    if (index < 0 || index >= list.size()) return -1;
    return LeadingInt(list.at(index).text);
}

int IndexOfItemCode(const TCodeItemList &list, int code)
{
    // Parses the texts one by one from the start, so with equal codes the first item wins.
    for (int i = 0; i < list.size(); ++i)
        if (LeadingInt(list.at(i).text) == code) return i;
    return -1;
}

QString TextAfterFirstBlank(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Trimming comes after the cut, so a blank at the very start counts as the first one: " 12
    // SRB" gives "12 SRB", not "SRB".
    return (blank < 0 ? text : text.mid(blank + 1)).trimmed();
}

void TDDItems::Fill(const QSqlDatabase &common, const Table &table, TCodeItemList &list, int options)
{
    // Cleared before the query, so that a failure cannot leave old items behind.
    list.clear();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table.name));
    if (!(options & AllRows)) sql += QStringLiteral(" WHERE kdaktiv = 1");
    sql += QStringLiteral(" ORDER BY %1").arg(QLatin1String(table.orderBy));

    QueryDataSet query(common, sql);
    query.setReadOnly(true);
    query.open();
    const QString codeColumn = QLatin1String(table.codeColumn);
    const QString textColumn = QLatin1String((options & ShortText) ? "BETEXTK" : "BETEXTL");
    // Rows are collected here and moved to the caller's list only at the end, so a failure halfway
    // leaves that list empty rather than partly filled.
    TCodeItemList filled;
    for (query.first(); !query.eof(); query.next()) {
        QString text;
        // This blank is the separator that the code lookups and TextAfterFirstBlank rely on.
        if (!(options & TextOnly)) text = query.value(codeColumn).toString() + QLatin1Char(' ');
        text += query.value(textColumn).toString();
        int flags = query.value(QStringLiteral("KDAKTIV")).toBool() ? FlagActive : 0;
        // Column n sets bit 1 << n, matching Flag0 to Flag3; a nullptr column leaves its bit at 0.
        // An active cause with only KDREGBIORS set gets 16 + 4 = 20.
        for (int bit = 0; bit < 4; ++bit)
            if (table.flagColumns[bit] && query.value(QLatin1String(table.flagColumns[bit])).toBool())
                flags |= 1 << bit;
        filled.append({text, flags});
    }
    list = std::move(filled);
}

void TDDItems::FillUtgOrsak(const QSqlDatabase &common, TCodeItemList &list, int options)
{
    // The order of the flag columns fixes their bits, so moving one changes what NeedsBiorsak and
    // NeedsRecipient read.
    static const Table table{"yr_utgorsak", "IDKOD", UtgOrsakOrder,
                             {"KDSALDLIV", "KDSALDSLAKT", "KDREGBIORS", "KDREGMOTT"}};
    Fill(common, table, list, options);
}

void TDDItems::FillUtgBiorsak(const QSqlDatabase &common, TCodeItemList &list, int options)
{
    // Without flag columns an item's value is 16 when active and 0 otherwise.
    static const Table table{"yr_utgbiorsak", "IDKOD", UtgOrsakOrder, {nullptr, nullptr, nullptr, nullptr}};
    Fill(common, table, list, options);
}

void TDDItems::FillRas(const QSqlDatabase &common, TCodeItemList &list, int options)
{
    static const Table table{"yr_ras", "IDRAS", RasOrder, {nullptr, nullptr, nullptr, nullptr}};
    Fill(common, table, list, options);
}

void TDDItems::FillKalvAnv(const QSqlDatabase &common, TCodeItemList &list, int options)
{
    static const Table table{"yr_kalvanv", "IDKOD", UtgOrsakOrder, {"KDLEVANDE", nullptr, nullptr, nullptr}};
    Fill(common, table, list, options);
}

void TDDItems::FillFloss(const QSqlDatabase &common, TCodeItemList &list, int options)
{
    // KDKASTNING must stay first and KDTIDIGKLV second, as TFloss reads them through ItemFlag0 and
    // ItemFlag1.
    static const Table table{"yr_floss", "IDKOD", FlossOrder, {"KDKASTNING", "KDTIDIGKLV", nullptr, nullptr}};
    Fill(common, table, list, options);
}

bool TDDItems::ItemFlag(const TCodeItemList &list, int index, int bit)
{
    // An index outside the list reads as "flag not set", so callers can pass a combo box's index
    // without testing for -1.
    if (index < 0 || index >= list.size()) return false;
    return (list.at(index).value & bit) != 0;
}

bool TDDItems::ItemFlag0(const TCodeItemList &list, int index) { return ItemFlag(list, index, Flag0); }
bool TDDItems::ItemFlag1(const TCodeItemList &list, int index) { return ItemFlag(list, index, Flag1); }
bool TDDItems::ItemFlag2(const TCodeItemList &list, int index) { return ItemFlag(list, index, Flag2); }
bool TDDItems::ItemFlag3(const TCodeItemList &list, int index) { return ItemFlag(list, index, Flag3); }
