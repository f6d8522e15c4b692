/*
 * Finds a bull or an own animal in the registers, reads the record the table stands on into
 * display texts, and puts texts and lists into the fields. The look-ups share the data module's
 * two tables: a search or a list run moves the table, and the row readers then read whichever
 * record is current. A successful LocateBull therefore comes before BullRow, whereas FindOwnAnimal
 * filters, searches and reads in one call. Texts and lists are set with the field's signals
 * blocked.
 */
#include "RegisterLookups.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "ExchangeItems.h"
#include "FailureLog.h"
#include "FdmUlmor.h"
#include "HandKorrControls.h"
#include "UlmRoutines.h"

#include <QComboBox>
#include <QLineEdit>

namespace Ulmora {

const QString OwnActiveMales = QStringLiteral("KDKOEN = 1 and KDAKTIV = 'A'");
const QString OwnActiveFemales = QStringLiteral("KDKOEN = 2 and KDAKTIV = 'A'");

namespace {

QString registerText(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// Null becomes -1, so a stored 0 remains a breed code of its own.
int registerBreed(const QVariant &value) { return value.isNull() ? -1 : value.toInt(); }

// The herdbook and station-code texts of the current bull: the look-up lists offer them in
// the form the fields show them, so that a shown bull matches its entry.
QString bullNumber(const TableDataSet &bulls, const char *field)
{
    return RegisterNumberText(bulls.value(QString::fromLatin1(field)));
}
QString bullHerdbook(const TableDataSet &bulls)
{
    // A null part leaves its side empty while the dash stays: 1 and 4021 give "1-4021", two nulls
    // give "-".
    return bullNumber(bulls, "KDRASD2") + QLatin1Char('-') + bullNumber(bulls, "IDSTAM");
}
QString bullStationCode(const TableDataSet &bulls)
{
    return bullNumber(bulls, "IDTJC") + QLatin1Char('-') + bullNumber(bulls, "IDKODNR");
}

void clearRegisterFilter(TableDataSet &harst)
{
    // Switched off first, so that the text changes while no filter is in force.
    SetFilterActive(harst, false);
    SetFilterText(harst, QString());
}

} // namespace

TRegisterFilter::TRegisterFilter(TableDataSet &harst, const QString &filter) : m_harst(harst)
{
    // The table is opened on first use and stays open; the destructor takes off only the filter.
    if (!m_harst.isActive())
        m_harst.open();
    // This replaces whatever filter the table had, and the destructor clears it instead of
    // restoring the former one. Two filters on the same table therefore do not nest.
    SetFilterText(m_harst, filter);
    SetFilterActive(m_harst, true);
}

TRegisterFilter::~TRegisterFilter()
{
    // A destructor may not throw: a failure to lift the filter is logged, and the next
    // look-up sets a filter of its own anyway.
    try {
        clearRegisterFilter(m_harst);
    } catch (...) {
        LogCurrentFailure(QStringLiteral("TRegisterFilter"));
    }
}

QString RegisterNumberText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool ok = false;
    // The cast cuts the fraction off: 12.7 gives "12", and the text "007" gives "7". A text that
    // is no number comes back as it stands.
    const double number = value.toDouble(&ok);
    return ok ? QString::number(qlonglong(number)) : value.toString();
}

bool LocateBull(TDMU &dmu, const QString &field, const QString &value)
{
    TableDataSet &bulls = *dmu.uteTjur;
    if (!bulls.isActive())
        bulls.open();
    if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const double id = value.trimmed().toDouble(&ok);
        // An empty text ends here too, since it does not convert to a number.
        if (!ok)
            return false;
        return LocateRecord(bulls, QStringLiteral("ID"), {id});
    }
    // For the other columns an error in the search counts as not found; an error in the search by
    // ID above passes to the caller.
    try {
        return LocateRecord(bulls, field, {value.trimmed()});
    } catch (const std::exception &) {
        return false;
    }
}

TParentRow BullRow(TDMU &dmu)
{
    // Reads the current record, so the register must stand on the wanted bull. The running number
    // stays empty, which clears such a field when the row is shown in one.
    const TableDataSet &bulls = *dmu.uteTjur;
    TParentRow row;
    row.country = registerText(bulls.value(QStringLiteral("IDFOR")));
    row.herd = bullNumber(bulls, "IDBES");
    row.earNumber = bullNumber(bulls, "IDONR");
    row.birthYear = bullNumber(bulls, "IDFAAR");
    row.herdbook = bullHerdbook(bulls);
    row.stationCode = bullStationCode(bulls);
    row.name = registerText(bulls.value(QStringLiteral("BEDJUR")));
    row.breed1 = registerBreed(bulls.value(QStringLiteral("KDRASD1")));
    row.breed2 = registerBreed(bulls.value(QStringLiteral("KDRASD2")));
    return row;
}

TParentRow OwnAnimalRow(const TableDataSet &harst)
{
    // Herdbook and station code stay empty, as these belong to bulls only.
    TParentRow row;
    row.country = registerText(harst.value(QStringLiteral("IDFOR")));
    row.herd = RegisterNumberText(harst.value(QStringLiteral("IDBES")));
    row.earNumber = RegisterNumberText(harst.value(QStringLiteral("IDONR")));
    row.birthYear = RegisterNumberText(harst.value(QStringLiteral("IDFAAR")));
    row.runningNumber = RegisterNumberText(harst.value(QStringLiteral("IDBONR")));
    row.name = registerText(harst.value(QStringLiteral("BEDJUR")));
    row.breed1 = registerBreed(harst.value(QStringLiteral("KDRASD1")));
    row.breed2 = registerBreed(harst.value(QStringLiteral("KDRASD2")));
    return row;
}

bool FindOwnAnimal(TDMU &dmu, const QString &filter, const QString &field, const QString &value, TParentRow &row)
{
    TableDataSet &harst = *dmu.uteHarst;
    // Lives until the function returns, so search and reading both run under the filter. It stands
    // outside the try: a failure to open the table or set the filter reaches the caller.
    const TRegisterFilter filtered(harst, filter);
    try {
        if (!LocateRecord(harst, field, {value.trimmed()}))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    // Assigned only after a hit; on false the caller's row is unchanged.
    row = OwnAnimalRow(harst);
    return true;
}

TBullLists BullLists(TDMU &dmu, const TDbGlobals &db)
{
    TableDataSet &bulls = *dmu.uteTjur;
    if (!bulls.isActive())
        bulls.open();
    TBullLists lists;
    // Each call walks the whole register in the order of one index. The text is built from the
    // record the loop stands on, and the ID is added in the same step, so entry i of both lists
    // belongs to the same bull.
    auto collect = [&](const QString &index, QStringList &texts, QVariantList *ids, auto text) {
        db.SetIndex(bulls, index);
        for (bulls.first(); !bulls.eof(); bulls.next()) {
            texts << text();
            if (ids)
                *ids << bulls.value(QStringLiteral("ID"));
        }
    };
    collect(QStringLiteral("IDONR"), lists.earNumbers, nullptr, [&] { return bullNumber(bulls, "IDONR"); });
    collect(QStringLiteral("STBNR"), lists.herdbooks, &lists.herdbookIds, [&] { return bullHerdbook(bulls); });
    collect(QStringLiteral("TJCKOD"), lists.stationCodes, &lists.stationCodeIds, [&] { return bullStationCode(bulls); });
    collect(QStringLiteral("NAMN"), lists.names, &lists.nameIds,
            [&] { return registerText(bulls.value(QStringLiteral("BEDJUR"))); });
    // The last pass left the register in NAMN order. The bull that was current before the call is
    // not restored.
    db.SetIndex(bulls, QStringLiteral("TJCKOD"));
    return lists;
}

TOwnAnimalLists OwnAnimalLists(TDMU &dmu, const QString &filter)
{
    TableDataSet &harst = *dmu.uteHarst;
    const TRegisterFilter filtered(harst, filter);
    TOwnAnimalLists lists;
    // Both lists get one entry per animal, empty ones included, so equal positions mean the same
    // animal.
    for (harst.first(); !harst.eof(); harst.next()) {
        lists.earNumbers << RegisterNumberText(harst.value(QStringLiteral("IDONR")));
        lists.runningNumbers << RegisterNumberText(harst.value(QStringLiteral("IDBONR")));
    }
    return lists;
}

// ---- The look-up boxes ----------------------------------------------------------------------

void ShowLookupText(QWidget *field, const QString &text)
{
    const QSignalBlocker block(field);
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        // Deselecting empties the edit text of the box, so the text is set afterwards.
        box->setCurrentIndex(-1);
        box->setEditText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setText(text);
    }
}

void FillLookupList(QComboBox *box, const QStringList &texts, const QVariantList &ids)
{
    const QSignalBlocker block(box);
    // Saved before clear(), which empties the edit text as well.
    const QString shown = box->currentText();
    box->clear();
    // Where ids is shorter than texts, value(i) gives an invalid variant, which ChosenLookupId
    // later reports as 0.
    for (int i = 0; i < texts.size(); ++i)
        box->addItem(texts.at(i), ids.value(i));
    // Qt selects the first entry added to an empty box; without this line the box would count as
    // having a chosen entry.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
    FitDropDownWidth(box);
}

void ShowParentRow(const TParentRow &row, const TParentFields &fields)
{
    // Pairs each field with its text in the row. An empty text is written too, so nothing of the
    // parent shown before remains in a given field.
    const std::pair<QWidget *, const QString *> texts[] = {
        {fields.country, &row.country},         {fields.herd, &row.herd},
        {fields.earNumber, &row.earNumber},     {fields.birthYear, &row.birthYear},
        {fields.herdbook, &row.herdbook},       {fields.stationCode, &row.stationCode},
        {fields.runningNumber, &row.runningNumber}, {fields.name, &row.name}};
    for (const auto &[field, text] : texts)
        if (field)
            ShowLookupText(field, *text);
    if (fields.breed1)
        fields.breed1->ShowCode(row.breed1);
    if (fields.breed2)
        fields.breed2->ShowCode(row.breed2);
}

void ShowParentIdentity(const QString &identity, QWidget *country, QWidget *herd, QWidget *earNumber)
{
    QString countryText, herdText, number;
    TDDItems::SplitIdText(identity, countryText, herdText, number);
    ShowLookupText(country, countryText);
    ShowLookupText(herd, NormalizeIntText(herdText));
    ShowLookupText(earNumber, NormalizeIntText(number));
}

QVariant ChosenLookupId(const QComboBox *box)
{
    // ShowLookupText and FillLookupList leave the index at -1, so a text put in by them gives 0
    // until an entry is chosen.
    const QVariant id = box->currentIndex() >= 0 ? box->itemData(box->currentIndex()) : QVariant();
    return id.isValid() ? id : QVariant(0);
}

} // namespace Ulmora
