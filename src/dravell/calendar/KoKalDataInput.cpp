// How the cow calendar shows a value and takes typed text: the field handlers.
#include "KoKalData.h"
#include "SwedishFormat.h"

#include "DravellApplication.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace {

// Field types as the range message knows them: a number's value and bounds are shown
// without quotes.
constexpr int kIntegerFieldType = 2;
constexpr int kFloatFieldType = 6;

// takeText sends these fields to takeDate, where the herd's date rules have a say before anything
// is stored. The lookup is case-sensitive, so callers must pass the upper-cased name that
// SetFieldText makes.
const QStringList &ruleDates()
{
    static const QStringList dates = {QStringLiteral("DAFOED"), QStringLiteral("DAKALV"), QStringLiteral("DABRUNST"),
                                      QStringLiteral("DAINSBET"), QStringLiteral("DAINK"), QStringLiteral("DAUTG"),
                                      QStringLiteral("DASIN")};
    return dates;
}

// These fields go through takeYes, which clears them to null. KDSINBEH is a yes/no field too, but
// takeText handles it apart because emptying it must store false.
const QStringList &yesFields()
{
    static const QStringList fields = {QStringLiteral("KDUTSLAG"), QStringLiteral("KDAMKO"),
                                       QStringLiteral("KDSHOVERI")};
    return fields;
}

// Both ends are allowed values: the callers refuse only what lies below low or above high.
struct TRange {
    int low;
    int high;
};

// Plain numbers that the field itself checks against its range.
bool plainRange(const QString &field, TRange &range)
{
    // takePlainNumber and BatchField both read this table, so a bound changed here holds for typed
    // text and for batch entry alike.
    static const QHash<QString, TRange> ranges = {
        {QStringLiteral("PTSNR"), {1, 999}},     {QStringLiteral("IDFSTGRP"), {1, 8}},
        {QStringLiteral("ANLAKT"), {0, 99}},     {QStringLiteral("ANBRUNSTCY"), {10, 99}},
        {QStringLiteral("ANINSBET"), {0, 99}},   {QStringLiteral("REKOINDEX"), {-32768, 32767}},
    };
    const auto it = ranges.constFind(field);
    // False means only that the field has no range here. takePlainNumber then accepts any integer
    // for it, and range is left as it was.
    if (it == ranges.cend()) return false;
    range = *it;
    return true;
}

// A number typed with a decimal point or comma.
bool parseNumber(const QString &text, double &value)
{
    return SwedishFormat::ParseNumber(text, value);
}

bool parseInteger(const QString &text, int &value)
{
    // Blank text fails here whatever TryParseInt makes of it, so a caller that lets a field be
    // emptied must deal with that before parsing.
    return TryParseInt(QStringView(text).trimmed(), value) && !text.trimmed().isEmpty();
}

// The optional slot's text as the value of its kind: a yes is stored as "T", the way
// the batch entry and the reports read it.
bool slotIsTrue(const QVariant &stored)
{
    return stored.toString() == QLatin1String("T");
}

// Empty or unreadable text gives an invalid date. The ConvertError is swallowed because this runs
// while cells are being shown, where one odd stored text must not stop the display.
QDate slotDate(const QVariant &stored)
{
    const QString t = stored.toString().trimmed();
    if (t.isEmpty()) return {};
    try {
        return TextToDate(t);
    } catch (const ConvertError &) {
        return {};
    }
}

// The value may be used only when the result is true; an empty slot is no number, not zero.
bool slotNumber(const QVariant &stored, double &value)
{
    return !stored.toString().trimmed().isEmpty() && parseNumber(stored.toString(), value);
}

QString generalNumber(double value)
{
    return SwedishFormat::NumberTrimmed(value, 6);
}

// "#;;0" for no decimals, "#0.0" .. "#0.000" for one to three, general without a format.
QString slotNumberText(double value, int decimals)
{
    if (decimals < 0) return generalNumber(value);
    if (decimals == 0) {
        // Halves round away from zero: 2.5 is shown as 3, and -0.4 as 0.
        const qint64 whole = std::llround(value);
        return whole == 0 ? QStringLiteral("0") : QString::number(whole);
    }
    // Slots with more than three decimals are still shown with three.
    return SwedishFormat::Number(value, qMin(decimals, 3));
}

} // namespace

// Optional slots are answered first, from their shared text column; then come the fields with a
// presentation of their own, and what remains is shown by its column type. A closed table or an
// unknown field gives empty text.
QString TKoKalData::DisplayText(int row, const QString &field) const
{
    if (!m_table || !m_table->isActive()) return {};
    const QString f = field.toUpper();
    int kind = 0;
    if (const int slot = OptionalSlot(f, &kind)) {
        // The four fields of a slot read the same column: VFDATE3, VFBOOL3, VFFLOAT3 and VALFRIDV3
        // all take their value from VALFRIDV3. The kind found in the field name decides how that
        // text is read.
        const QVariant stored = rowValue(row, QStringLiteral("VALFRIDV") + QString::number(slot));
        double number = 0;
        switch (kind) {
        case 1: return DateToShortText(slotDate(stored));
        case 2: return slotIsTrue(stored) ? QStringLiteral("Ja") : QString();
        case 3: return slotNumber(stored, number) ? slotNumberText(number, m_valfriDv->Slot(slot).Decimals) : QString();
        default: return stored.toString();
        }
    }
    const int index = m_table->fieldIndex(f);
    if (index < 0) return {};
    const QVariant v = m_table->valueAt(row, index);
    // This must stand before the null test below. A null counts as 0 here, and an animal without a
    // number of 1 or more still shows "kv" when FodIdSex gives 2 for its identity.
    if (f == QLatin1String("ANLAKT")) {
        if (v.toInt() >= 1) return QString::number(v.toInt());
        return FodIdSex(rowValue(row, QStringLiteral("IDFODID")).toString()) == 2 ? QStringLiteral("kv") : QString();
    }
    if (v.isNull()) return {};
    // Zero is shown as empty, which matches takeText: emptying the field stores 0.
    if (f == QLatin1String("IDDJGRP")) return v.toInt() == 0 ? QString() : QString::number(v.toInt());
    if (f == QLatin1String("IDFAAR")) {
        // The number is padded to two digits before it is expanded, so 7 is passed on as "07".
        QString year = QStringLiteral("%1").arg(v.toInt(), 2, 10, QLatin1Char('0'));
        ExpandYearText(year);
        return year;
    }
    if (f == QLatin1String("KDHULL")) return SwedishFormat::Number(v.toDouble(), 2);
    switch (m_table->fieldDef(index).type) {
    case FieldType::Date: return DateToShortText(v.toDate());
    // False and null look the same in the grid: both are empty.
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("Ja") : QString();
    case FieldType::Float: return generalNumber(v.toDouble());
    default: return v.toString();
    }
}

// The editor starts from the shown text except for ANLAKT, where it gets the stored number. A
// stored 0 is thus visible while editing, and "kv", which takePlainNumber would reject as no
// integer, never gets into the editor.
QString TKoKalData::EditText(int row, const QString &field) const
{
    const QString f = field.toUpper();
    if (f == QLatin1String("ANLAKT")) {
        const QVariant v = rowValue(row, f);
        return v.isNull() ? QString() : QString::number(v.toInt());
    }
    return DisplayText(row, field);
}

// The single way in for text typed in a cell. takeText converts and stores the value, then
// afterChange updates what depends on it. False means the text was not taken: the cell is
// read-only, the row could not be made current, a check refused it, or an exception was handed to
// MyExcept. After a refusal by takeText the row stays in edit with the field's old value.
bool TKoKalData::SetFieldText(int row, const QString &field, const QString &text)
{
    if (!m_table || !m_table->isActive() || row < 0 || row >= RowCount()) return false;
    const QString f = field.toUpper();
    if (IsReadOnly(row, f)) return false;
    // An editor that closes without a change gives its text back: nothing is set, and no
    // rule asks again about a date it has already taken.
    if (text == EditText(row, f)) return true;
    // Everything below reads and writes the table's current row, so the edited row must be made
    // current first; otherwise the value would land on another animal.
    if (row != CurrentRow() && !SetCurrentRow(row)) return false;
    try {
        // A row already in edit is not put in edit again, so changes to several of its cells
        // gather in the same edit.
        if (!Editing()) m_table->edit();
        if (!takeText(f, text)) return false;
    } catch (const std::exception &e) {
        MyExcept(e);
        return false;
    }
    afterChange(f);
    return true;
}

// Expects an upper-cased field name and a row in edit. It returns true when the text is dealt with
// and false when it is refused after a message or by a date rule; text that cannot be converted,
// and some range errors, leave as exceptions for SetFieldText. The order matters: a field that no
// branch claims ends in takePlainNumber and is treated as an integer.
bool TKoKalData::takeText(const QString &field, const QString &text)
{
    int kind = 0;
    if (const int slot = OptionalSlot(field, &kind)) {
        const QString stored = QStringLiteral("VALFRIDV") + QString::number(slot);
        switch (kind) {
        case 1: return takeDate(field, text);
        case 2: return takeYes(field, text);
        case 3: return takeOptionalNumber(slot, text);
        default:
            // Free text is cut to ten characters, the same size BatchField reports for a slot.
            // Only truly empty text becomes null; spaces are kept.
            m_table->setValue(stored, text.isEmpty() ? QVariant() : QVariant(text.left(10)));
            return true;
        }
    }
    if (ruleDates().contains(field)) return takeDate(field, text);
    if (yesFields().contains(field)) return takeYes(field, text);

    const QString trimmed = text.trimmed();
    if (field == QLatin1String("KDSINBEH")) {
        // The Boolean text of the data field: any beginning of "Ja" is true.
        if (trimmed.isEmpty()) {
            m_table->setValue(field, false);
            return true;
        }
        if (QStringLiteral("JA").startsWith(trimmed.toUpper())) {
            m_table->setValue(field, true);
            return true;
        }
        throw DbError(QStringLiteral("'%1' är inte ett giltigt värde (sant/falskt) för fältet '%2'")
                          .arg(text, Title(field)));
    }
    if (field == QLatin1String("VILEVVIKT")) {
        if (trimmed.isEmpty()) {
            m_table->setValue(field, QVariant());
            return true;
        }
        int number = 0;
        // The limits apply to the number as typed, before any conversion from girth to weight
        // below.
        if (!parseInteger(trimmed, number) || number < 1 || number > 1999) {
            ShowMessageBox(text + QStringLiteral(" är inte ett godkänt värde för fältet '") + MessageTitle(field)
                               + QStringLiteral("'. Tillåtet område är 1 till 1999"),
                           mtInformation, mbOK);
            return false;
        }
        // Young stock and cows have separate settings for how this field is entered. Zero in the
        // one that applies means that the typed number has to be converted before it is stored.
        if ((YoungStock ? m_besFst->KDBERLVUD : m_besFst->KDBERLEVV) == 0) {
            // Entered as a heart girth in cm.
            const QString id = m_table->value(QStringLiteral("IDFODID")).toString();
            // Both breed codes are passed because an animal of a single breed is stored with
            // KDRAS1 0 and its breed in KDRAS2.
            const int breed = NonZeroOr(m_table->value(QStringLiteral("KDRAS1")).toInt(),
                                        m_table->value(QStringLiteral("KDRAS2")).toInt());
            number = GirthToWeight(number, FodIdSex(id), breed);
        }
        m_table->setValue(field, number);
        return true;
    }
    if (field == QLatin1String("IDDJGRP")) {
        int number = 0;
        // Empty text skips the check and leaves number at 0, so clearing the field stores 0 and
        // not null.
        if (!trimmed.isEmpty() && (!parseInteger(trimmed, number) || number < 0 || number > 99)) {
            ShowMessageBox(text + QStringLiteral(" är inte ett godkänt värde för fältet '") + MessageTitle(field)
                               + QStringLiteral("'."),
                           mtInformation, mbOK);
            return false;
        }
        m_table->setValue(field, qMax(number, 0));
        return true;
    }
    if (field == QLatin1String("RASSTR")) {
        int breed1 = -1, breed2 = -1;
        const bool parsed = ParseRasCrossText(text, breed1, breed2);
        // In a cross both breeds must be breeds; a single breed comes with breed1 0.
        const bool blank = IsBlank(text);
        // For "3/7" breed1 is 3 and must lie within 1 to 99; for a plain "7" it is 0, which is let
        // through. Blank text is accepted as well and clears the breed.
        const bool firstOk = blank || breed1 == 0 || (breed1 >= 1 && breed1 <= 99);
        if (!parsed || !firstOk) {
            ShowMessageBox(QStringLiteral("'") + text + QStringLiteral("' är inte ett godkänt värde för fältet '")
                               + MessageTitle(field) + QStringLiteral("'. Tillåtet värde är '1-99/1-99'."),
                           mtInformation, mbOK);
            return false;
        }
        // RASSTR itself is not written: the text is split over the two breed columns. A breed2
        // that is not above 0 is stored as null.
        m_table->setValue(QStringLiteral("KDRAS1"), blank ? QVariant() : QVariant(breed1));
        m_table->setValue(QStringLiteral("KDRAS2"), breed2 > 0 ? QVariant(breed2) : QVariant());
        return true;
    }
    if (field == QLatin1String("BENAMN")) {
        m_table->setValue(field, text.isEmpty() ? QVariant() : QVariant(text.left(12)));
        return true;
    }
    if (YoungStock && field == QLatin1String("KDANVSTR"))
        return takeUse(text);
    if (field == QLatin1String("KDHULL")) {
        if (trimmed.isEmpty()) {
            m_table->setValue(field, QVariant());
            return true;
        }
        double value = 0;
        if (!parseNumber(trimmed, value))
            throw NotValidError(text, ValueKind::Number);
        // Both ends are allowed and so are decimals, so 3.5 passes and 5.5 is refused. BatchField
        // repeats these limits and has to be changed together with them.
        if (value < 1 || value > 5)
            throw InputError(FormatRangeError(text, Title(field), QStringLiteral("1"), QStringLiteral("5"),
                                           kFloatFieldType));
        m_table->setValue(field, value);
        return true;
    }
    return takePlainNumber(field, text);
}

// Turns the typed short text into a code and stores it in KDANV, not in the KDANVSTR field that
// was edited. Which codes are allowed depends on the animal's sex: code 3 passes for sex 1 but is
// refused for sex 2.
bool TKoKalData::takeUse(const QString &text)
{
    // An emptied use keeps the use the animal has.
    if (IsBlank(text))
        return true;
    const int use = KalvAnvFromShortText(text.trimmed());
    // The sex is taken from the identity of the table's current row, which SetFieldText has
    // already made the edited one.
    const int sex = FodIdSex(m_table->value(QStringLiteral("IDFODID")).toString());
    const QString head = QStringLiteral("'") + text + QStringLiteral("' är inte ett godkänt värde för fältet 'Anv'. ");
    if (sex == 1 && (use < 1 || use > 3)) {
        ShowMessageBox(head + QStringLiteral("Tillåtna värden är 'r' ('Rekr'), 's' ('Slakt') eller 'st' ('Stut')."),
                       mtInformation, mbOK);
        return false;
    }
    if (sex == 2 && (use < 1 || use > 2)) {
        ShowMessageBox(head + QStringLiteral("Tillåtna värden är 'r' ('Rekr') eller 's' ('Slakt')."), mtInformation, mbOK);
        return false;
    }
    // Of unknown sex: the use's own range still holds.
    if (use < 1 || use > 3)
        throw InputError(FormatRangeError(QString::number(use), QStringLiteral("KDANV"), QStringLiteral("1"),
                                       QStringLiteral("3"), kIntegerFieldType));
    m_table->setValue(QStringLiteral("KDANV"), use);
    return true;
}

// Takes each field that takeText has no branch for. Empty text stores null; anything else must be
// a whole number and, where plainRange knows the field, lie within its range. For PTSNR, 999 is
// stored while 0 and 1000 raise an InputError.
bool TKoKalData::takePlainNumber(const QString &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_table->setValue(field, QVariant());
        return true;
    }
    int number = 0;
    if (!parseInteger(trimmed, number))
        throw NotValidError(text, ValueKind::Integer);
    TRange range{};
    if (plainRange(field, range) && (number < range.low || number > range.high))
        throw InputError(FormatRangeError(text, Title(field), QString::number(range.low), QString::number(range.high),
                                       kIntegerFieldType));
    m_table->setValue(field, number);
    return true;
}

bool TKoKalData::takeDate(const QString &field, const QString &text)
{
    // The date stays invalid when the text is empty, and an invalid date means "clear the field"
    // in the rest of the method. Clearing a field of the calendar's own still passes through
    // Validate, so the rules can refuse that too.
    QDate date;
    if (!text.trimmed().isEmpty()) date = TextToDate(text.trimmed()); // a non-date rises to the error handler
    int kind = 0;
    if (const int slot = OptionalSlot(field, &kind)) {
        // Slot dates are checked only against the general date range, and only when there is a
        // date; the calendar's date rules do not apply to them.
        if (date.isValid() && !CheckDateRange(date)) return false;
        // The ISO form, yyyy-MM-dd, is exactly ten characters and so keeps within the size of a
        // slot. slotDate reads it back for display.
        m_table->setValue(QStringLiteral("VALFRIDV") + QString::number(slot),
                          date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant());
        return true;
    }
    // The rule may ask, change other fields of the row or refuse; a refusal keeps the
    // previous value and the row stays in edit.
    if (!m_rules->Validate(*m_table, field, date)) return false;
    m_table->setValue(field, date.isValid() ? QVariant(date) : QVariant());
    return true;
}

// Accepts "j" or "ja" in any case, with spaces around it ignored; another word, even a no, is
// refused with a message. A no is given by emptying the cell, which stores null.
bool TKoKalData::takeYes(const QString &field, const QString &text)
{
    const QString upper = text.trimmed().toUpper();
    int kind = 0;
    const int slot = OptionalSlot(field, &kind);
    // A slot field is only a view of its VALFRIDV column, so the value must go there and not to
    // the field that was edited.
    const QString target = slot ? QStringLiteral("VALFRIDV") + QString::number(slot) : field;
    if (upper.isEmpty()) {
        m_table->setValue(target, QVariant());
        return true;
    }
    if (upper == QLatin1String("J") || upper == QLatin1String("JA")) {
        // Slots hold text and get "T", which slotIsTrue looks for; the calendar's own yes fields
        // are real Booleans.
        m_table->setValue(target, slot ? QVariant(QStringLiteral("T")) : QVariant(true));
        return true;
    }
    ShowMessageBox(QStringLiteral("'") + text + QStringLiteral("' är inte ett godkänt värde för fältet '")
                       + MessageTitle(field) + QStringLiteral("'. Tillåtet värde är 'j' eller 'Ja'."),
                   mtInformation, mbOK);
    return false;
}

bool TKoKalData::takeOptionalNumber(int slot, const QString &text)
{
    const QString stored = QStringLiteral("VALFRIDV") + QString::number(slot);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_table->setValue(stored, QVariant());
        return true;
    }
    double value = 0;
    if (!parseNumber(trimmed, value)) throw NotValidError(text, ValueKind::Number);
    const TValfriSlot &s = m_valfriDv->Slot(slot);
    double low = 0, high = 0;
    // The limits follow from the width and decimals the herd has set for the slot. BatchField asks
    // the same function, so batch entry gets the same limits.
    OptionalNumberRange(s.Width, s.Decimals, low, high);
    if (value < low || value > high) {
        ShowRangeError(text, LocalizeFieldMessage(Title(QStringLiteral("VFFLOAT") + QString::number(slot))),
                       generalNumber(low), generalNumber(high), kFloatFieldType);
        return false;
    }
    // Stored as text with a decimal point, the form every reader of the column takes.
    m_table->setValue(stored, QString::number(value, 'g', 15).left(10));
    return true;
}

// Runs only after a value has been accepted. It writes straight to the table and not through
// SetFieldText, so its own changes start no further checks or follow-ups.
void TKoKalData::afterChange(const QString &field)
{
    if (field == QLatin1String("KDHULL")) {
        // In the young stock calendar an emptied score stays empty, and its date and manual mark
        // are cleared with it. No earlier test is looked up.
        if (m_table->value(field).isNull() && YoungStock) {
            m_table->setValue(QStringLiteral("DAHULL"), QVariant());
            m_table->setValue(QStringLiteral("KDHULLMAN"), false);
        } else if (m_table->value(field).isNull()) {
            // Emptied: the score of the latest test comes back, as measured.
            float score = 0;
            QDate date;
            const QString id = m_table->value(QStringLiteral("IDFODID")).toString();
            // Without an earlier test the score stays null, and only its date is cleared.
            if (m_globals.GetLatestBodyCondition(id, score, date)) {
                m_table->setValue(field, double(score));
                m_table->setValue(QStringLiteral("DAHULL"), date);
            } else {
                m_table->setValue(QStringLiteral("DAHULL"), QVariant());
            }
            m_table->setValue(QStringLiteral("KDHULLMAN"), false);
        } else {
            // A typed score counts as set today and by hand. KDHULLMAN keeps it apart from a score
            // brought back from a test, for which the mark is false.
            m_table->setValue(QStringLiteral("DAHULL"), Today);
            m_table->setValue(QStringLiteral("KDHULLMAN"), true);
        }
        emit repaintNeeded();
        return;
    }
    if (field == QLatin1String("BENAMN")) {
        // The order carries meaning: DataSheetShown may be unset and is tested before it is
        // called, the row is posted only while the sheet is shown, and namePosted is sent only
        // when the post succeeded. Otherwise the name waits in the row's edit.
        if (DataSheetShown && DataSheetShown() && post()) emit namePosted();
        return;
    }
    static const QStringList repaintFields = {QStringLiteral("DAFOED"), QStringLiteral("DAKALV"), QStringLiteral("KDANVSTR"),
                                              QStringLiteral("RASSTR"), QStringLiteral("DAINK"),
                                              QStringLiteral("DAINSBET")};
    // The whole grid is redrawn for these fields, not just the edited cell, since the model
    // answers repaintNeeded by reporting all its cells as changed.
    if (repaintFields.contains(field)) emit repaintNeeded();
}

// Describes a field for batch entry: type, size, width and limits. It also works without a table
// or slot definitions; whatever cannot be looked up then keeps its default in TBatchField.
TBatchField TKoKalData::BatchField(const QString &field) const
{
    TBatchField batch;
    batch.Name = field.toUpper();
    batch.Title = Title(batch.Name);
    int kind = 0;
    if (const int slot = OptionalSlot(batch.Name, &kind)) {
        // Indexed by kind - 1, so the order must follow the slot kinds: 1 date, 2 yes/no, 3
        // number, 4 text.
        static const FieldType kinds[] = {FieldType::Date, FieldType::Boolean, FieldType::Float, FieldType::Text};
        batch.Type = kinds[kind - 1];
        // Only the text kind is the stored column itself; the other three are derived from it.
        batch.Calculated = kind != 4;
        batch.Size = 10;
        if (m_valfriDv)
            batch.DisplayWidth = std::max(int(m_valfriDv->Slot(slot).Width), 1);
        if (kind == 3 && m_valfriDv)
            OptionalNumberRange(m_valfriDv->Slot(slot).Width, m_valfriDv->Slot(slot).Decimals, batch.MinValue,
                                batch.MaxValue);
        return batch;
    }
    if (m_table) {
        const int index = m_table->fieldIndex(batch.Name);
        if (index >= 0) {
            batch.Type = m_table->fieldDef(index).type;
            batch.Calculated = m_table->fieldDef(index).calculated;
        }
    }
    for (const TKoKalColumn &column : Columns())
        if (column.Field.compare(batch.Name, Qt::CaseInsensitive) == 0)
            batch.DisplayWidth = column.Width;
    TRange range{};
    if (plainRange(batch.Name, range)) {
        batch.MinValue = range.low;
        batch.MaxValue = range.high;
    }
    // Kept apart from plainRange because that table also drives takePlainNumber, which takes whole
    // numbers only, while this field allows decimals.
    if (batch.Name == QLatin1String("KDHULL")) {
        batch.MinValue = 1;
        batch.MaxValue = 5;
    }
    return batch;
}

} // namespace Dravell
