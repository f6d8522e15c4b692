/*
 * Builds the labelled boxes that describe one journal registration as plain display text.
 * BuildRemovalView reads the journal row first, takes the animal's key from it to find the
 * register row, and then chooses the boxes by category; a birth adds a calving and a weighing
 * lookup. The selects go through readRow, which returns an empty map when nothing matches, so a
 * missing register, calving or weighing row shows as empty values, while a failed query leaves as
 * DbError. Nothing is written to the database, and no state is kept between calls.
 */
#include "RemovalDisplay.h"

#include "CodeListRoutines.h"
#include "Errors.h"
#include "RegistrationRemoval.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include <cmath>

namespace Ferbo {

namespace {

// One row of a select as field name (upper case) -> value; empty without a row.
QVariantMap readRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Values are bound by position, so their order must follow the question marks in the SQL,
    // including one in an ORDER BY. A failed prepare or exec throws; an empty map therefore means
    // only that no row matched.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
    if (!query.exec()) throw DbError(query.lastError().text());
    QVariantMap row;
    if (!query.next()) return row;
    const QSqlRecord record = query.record();
    // Keys are upper-cased here, so lookups must use upper-case names whatever case the database
    // reports. A misspelt name raises no error: the map returns a null value, which ends up as an
    // empty text.
    for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i).toUpper(), query.value(i));
    return row;
}

// Numbers stored as doubles lose their decimals when whole: 678.0 becomes "678", while 41.5 goes
// through toString and keeps its fraction. Null becomes empty rather than "0".
QString text(const QVariant &value)
{
    if (value.isNull()) return QString();
    if (value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::floor(d) == d) return QString::number(qlonglong(d));
    }
    return value.toString();
}

// Null is tested before the conversion, because toInt would turn it into 0 and look up a code the
// row does not hold. A lookup the caller left unset also gives an empty text.
QString code(const std::function<QString(int)> &lookup, const QVariant &value)
{
    return value.isNull() || !lookup ? QString() : lookup(value.toInt());
}

// An exception from the calculation becomes an empty check digit, so an animal whose identity
// yields none can still be shown.
QString checkDigit(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    try {
        return SeCheckDigitText(idFor.toString(), text(idBes), text(idOnr), QString(), QString(), false);
    } catch (const std::exception &) {
        return QString();
    }
}

// Empty only when both numbers are null; the country part alone does not count as an identity. SE,
// 12345 and 678 give "SE-12345-678", and with just one number missing its place stays empty
// between or after the hyphens. BuildRemovalView also compares these texts to recognise an embryo
// transfer.
QString identity(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr)
{
    if (idBes.isNull() && idOnr.isNull()) return QString();
    return idFor.toString() + u'-' + text(idBes) + u'-' + text(idOnr);
}

QString sexText(const QVariant &sex) { return sex.toInt() == 1 ? QStringLiteral("Handjur") : sex.toInt() == 2 ? QStringLiteral("Hondjur") : QString(); }

// The slash appears only when both codes have a text, so a single known breed stands alone
// whichever column holds it.
QString breeds(const TRemovalCodeTexts &texts, const QVariant &b1, const QVariant &b2)
{
    const QString first = code(texts.Breed, b1), second = code(texts.Breed, b2);
    if (first.isEmpty()) return second;
    return second.isEmpty() ? first : first + u'/' + second;
}

// For sex 2 the number of calvings decides: 0 or null gives "Kviga", 1 or more "Ko". Any other sex
// falls to the type code, where everything but 4 and 5 gives "Tjur". An empty map would thus also
// give "Tjur", so the caller must test for a missing register row first.
QString animalType(const QVariantMap &h)
{
    if (h.value(QStringLiteral("KDKOEN")).toInt() == 2)
        return h.value(QStringLiteral("KVKALV")).toInt() > 0 ? QStringLiteral("Ko") : QStringLiteral("Kviga");
    switch (h.value(QStringLiteral("KDDJURTYP")).toInt()) {
    case 4: return QStringLiteral("Stut");
    case 5: return QStringLiteral("Avelstjur");
    default: return QStringLiteral("Tjur");
    }
}

// Shared by purchases and births. The box keeps its six labels even when the register row is
// missing; only the values are then empty.
TRemovalBox fatherBox(const QVariantMap &h, const TRemovalCodeTexts &texts)
{
    const auto v = [&h](const char *f) { return h.value(QLatin1String(f)); };
    QString station;
    // One of the two parts is enough to show the station text, so a missing station with code 123
    // reads "-123".
    if (!v("IDTJC").isNull() || !v("IDKODNR").isNull()) station = text(v("IDTJC")) + u'-' + text(v("IDKODNR"));
    return {QStringLiteral("Djurets fader"),
            {{QStringLiteral("Identitet"), identity(v("IDFORF"), v("IDBESF"), v("IDONRF"))},
             {QStringLiteral("Födelseår"), text(v("IDFAARF"))},
             {QStringLiteral("Ras"), breeds(texts, v("KDRASD1F"), v("KDRASD2F"))},
             {QStringLiteral("Station och kod"), station},
             {QStringLiteral("Stambok nr"), text(v("IDSTAMF"))},
             {QStringLiteral("Namn"), v("BETJURNAMN").toString()}}};
}

} // namespace

// The first matching label wins. An empty result does not tell a missing label from an empty
// value.
QString TRemovalBox::value(const QString &label) const
{
    for (const TRemovalField &f : Fields)
        if (f.Label == label) return f.Value;
    return QString();
}

// The pointer refers into Boxes: it is valid only while the view lives and the list is unchanged.
// Titles vary with category and embryo transfer, so callers must expect nullptr.
const TRemovalBox *TRemovalView::box(const QString &title) const
{
    for (const TRemovalBox &b : Boxes)
        if (b.Title == title) return &b;
    return nullptr;
}

QString LevppnName(const QSqlDatabase &herd, const QVariant &ppn)
{
    if (ppn.isNull()) return QString();
    return readRow(herd, QStringLiteral("SELECT NAMN FROM yr_levppn WHERE PPN = ?"), {ppn}).value(QStringLiteral("NAMN")).toString();
}

// Category -1 comes back both for a missing journal row and for a row whose KDKATJ is unknown; in
// the second case the side number and transports are still filled in, but there are no boxes.
TRemovalView BuildRemovalView(const QSqlDatabase &herd, double journalNo, const TRemovalCodeTexts &texts)
{
    TRemovalView view;
    const QVariantMap j = readRow(herd, QStringLiteral("SELECT * FROM yr_view_journal WHERE IDNRHAND = ?"), {journalNo});
    if (j.isEmpty()) return view;
    const auto jv = [&j](const char *f) { return j.value(QLatin1String(f)); };
    // SQLite's IS compares null with null as equal. With = a key column that is null in both
    // tables would never match, and the register row would not be found.
    const QVariantMap h = readRow(herd,
                                  QStringLiteral("SELECT * FROM yr_view_harst WHERE IDFOR IS ? AND IDBES IS ? AND "
                                                 "IDONR IS ? AND KDKOEN IS ? AND IDFAAR IS ?"),
                                  {jv("IDFOR"), jv("IDBES"), jv("IDONR"), jv("KDKOEN"), jv("IDFAAR")});
    const auto hv = [&h](const char *f) { return h.value(QLatin1String(f)); };
    view.Category = RemovalCategoryOf(jv("KDKATJ").toString());
    view.Stillborn = jv("KDID").toInt() == 1;
    view.CategoryText = RemovalCategoryText(view.Category);
    view.SideNumber = text(jv("IDNRSIDA"));
    view.Transports = jv("BETRANSP").toString();
    const QString date = text(jv("DAHAND"));
    const QString idText = identity(jv("IDFOR"), jv("IDBES"), jv("IDONR"));
    const QString check = checkDigit(jv("IDFOR"), jv("IDBES"), jv("IDONR"));
    const QString note = jv("BEMOTTLEV").toString();
    // Runs a select for the name at each call, so it is called only inside the categories that
    // show a counterpart. The caller supplies the title because the same journal columns hold a
    // supplier or a receiver depending on the category.
    const auto party = [&](const QString &title) {
        return TRemovalBox{title,
                           {{QStringLiteral("Produktionsplats"), jv("IDBESML").isNull() ? QString() : QStringLiteral("SE-") + text(jv("IDBESML"))},
                            {QStringLiteral("Namn"), LevppnName(herd, jv("IDBESML"))},
                            {QStringLiteral("Anteckning"), note}}};
    };

    switch (view.Category) {
    case rcINK:
    case rcIB: {
        // The braces around this case are required: without them the later case labels would jump
        // past the initialisation of its local variables, which C++ rejects.
        QList<TRemovalField> animal{{QStringLiteral("Datum"), date},
                                    {QStringLiteral("Djurtyp (kön)"), h.isEmpty() ? QString() : animalType(h)},
                                    {QStringLiteral("Identitet"), idText},
                                    {QStringLiteral("Kontrollsiffra"), check},
                                    {QStringLiteral("Ras"), breeds(texts, hv("KDRASD1"), hv("KDRASD2"))},
                                    {QStringLiteral("Födelsedatum"), text(hv("DAFOED"))},
                                    {QStringLiteral("Löpnummer"), text(jv("IDBONR"))},
                                    {QStringLiteral("Namn"), hv("BEDJUR").toString()}};
        // The row is appended only from one calving upwards, so it is missing altogether for bulls
        // and heifers instead of showing 0.
        if (hv("KVKALV").toInt() > 0) animal << TRemovalField{QStringLiteral("Antal kalvningar"), text(hv("KVKALV"))};
        animal << TRemovalField{QStringLiteral("Född u Sverige"), jv("KDEJSVE").toBool() ? QStringLiteral("Ja") : QStringLiteral("Nej")};
        view.Boxes << TRemovalBox{QStringLiteral("Djurets uppgifter"), animal} << fatherBox(h, texts);
        const QString mother = identity(hv("IDFORM"), hv("IDBESM"), hv("IDONRM"));
        view.Boxes << TRemovalBox{QStringLiteral("Djurets moder"),
                                  {{QStringLiteral("Identitet"), mother},
                                   {QStringLiteral("Kontrollsiffra"), checkDigit(hv("IDFORM"), hv("IDBESM"), hv("IDONRM"))},
                                   {QStringLiteral("Födelseår"), text(hv("IDFAARM"))},
                                   {QStringLiteral("Löpnummer"), text(hv("IDBONRM"))},
                                   {QStringLiteral("Ras"), breeds(texts, hv("KDRASD1M"), hv("KDRASD2M"))}}};
        view.Boxes << party(QStringLiteral("Leverantör"));
        break;
    }
    case rcUTG:
        view.HasTransportsBox = true;
        // The date, cause and sub-causes come from the register row, unlike the other categories,
        // which take their date from the journal. Without a register row these four values are
        // empty.
        view.Boxes << TRemovalBox{QStringLiteral("Utgång"),
                                  {{QStringLiteral("Datum"), text(hv("DAUTGANG"))},
                                   {QStringLiteral("Löpnummer"), text(jv("IDBONR"))},
                                   {QStringLiteral("Kön"), sexText(jv("KDKOEN"))},
                                   {QStringLiteral("Identitet"), idText},
                                   {QStringLiteral("Kontrollsiffra"), check},
                                   {QStringLiteral("Orsak"), code(texts.Cause, hv("KDUTGH"))},
                                   {QStringLiteral("Biorsak 1"), code(texts.SubCause, hv("KDUTGB1"))},
                                   {QStringLiteral("Biorsak 2"), code(texts.SubCause, hv("KDUTGB2"))}}}
                   << party(QStringLiteral("Mottagare"));
        break;
    case rcTU:
    case rcRTI:
    case rcRET: {
        view.HasTransportsBox = true;
        QList<TRemovalField> fields{{QStringLiteral("Datum"), date}};
        // Only this field and the party title differ among the three categories: rcRTI has no
        // "Löpnummer", and rcRET names a supplier where the other two name a receiver.
        if (view.Category != rcRTI) fields << TRemovalField{QStringLiteral("Löpnummer"), text(jv("IDBONR"))};
        fields << TRemovalField{QStringLiteral("Kön"), sexText(jv("KDKOEN"))}
               << TRemovalField{QStringLiteral("Identitet"), idText}
               << TRemovalField{QStringLiteral("Kontrollsiffra"), check};
        view.Boxes << TRemovalBox{view.CategoryText, fields}
                   << party(view.Category == rcRET ? QStringLiteral("Leverantör") : QStringLiteral("Mottagare"));
        break;
    }
    case rcTI:
        view.Boxes << TRemovalBox{view.CategoryText,
                                  {{QStringLiteral("Datum"), date},
                                   {QStringLiteral("Kön"), sexText(jv("KDKOEN"))},
                                   {QStringLiteral("Identitet"), idText},
                                   {QStringLiteral("Kontrollsiffra"), check}}}
                   << party(QStringLiteral("Leverantör"));
        break;
    case rcFOD: {
        // The date only ranks the calvings and does not exclude any: in SQLite (DAKALVN IS ?) is 1
        // for the journal's date and 0 otherwise. If rows 7 and 9 match the calf and only row 9
        // has the date, row 9 is taken; if neither has it, the lower rowid 7 is. KDID keeps
        // stillborn and live calves apart.
        const QVariantMap calving = readRow(herd,
                                            QStringLiteral("SELECT * FROM yr_kalvning WHERE KDID = ? AND IDKOERA IS ? "
                                                           "AND KDKOEN IS ? ORDER BY (DAKALVN IS ?) DESC, rowid LIMIT 1"),
                                            {view.Stillborn ? 1 : 0, jv("IDONR"), jv("KDKOEN"), jv("DAHAND")});
        const auto cv = [&calving](const char *f) { return calving.value(QLatin1String(f)); };
        // The earliest matching weighing supplies both the weight and its date, so the two always
        // belong together.
        const QVariantMap weight = readRow(herd,
                                           QStringLiteral("SELECT VIVAGN, DAHAND FROM yr_vagning WHERE IDFOR IS ? AND "
                                                          "IDBES IS ? AND IDONR IS ? AND KDKOEN IS ? AND IDFAAR IS ? "
                                                          "AND KDHAND = 15 AND KDTILLF = 'F' ORDER BY DAHAND LIMIT 1"),
                                           {jv("IDFOR"), jv("IDBES"), jv("IDONR"), jv("KDKOEN"), jv("IDFAAR")});
        // A stillborn calf keeps all the labels, but the values for identity, breed, name, number
        // and weight are blanked. Date, sex, calf use and calving course are still shown.
        const bool hide = view.Stillborn;
        const int sex = jv("KDKOEN").toInt();
        view.Boxes << TRemovalBox{QStringLiteral("Födelse"),
                                  {{QStringLiteral("Födelsedatum"), date},
                                   {QStringLiteral("Kön"), sex == 1 ? QStringLiteral("Tjur") : sex == 2 ? QStringLiteral("Kviga") : QString()},
                                   {QStringLiteral("Identitet"), hide ? QString() : idText},
                                   {QStringLiteral("Kontrollsiffra"), hide ? QString() : check},
                                   {QStringLiteral("Ras"), hide ? QString() : breeds(texts, hv("KDRASD1"), hv("KDRASD2"))},
                                   {QStringLiteral("Namn"), hide ? QString() : hv("BEDJUR").toString()},
                                   {QStringLiteral("Löpnummer"), hide ? QString() : text(jv("IDBONR"))},
                                   {QStringLiteral("Kalvens användning"), code(texts.CalfUse, cv("KDKANV"))},
                                   {QStringLiteral("Kalvningsförlopp"), code(texts.CalvingCourse, cv("KDFLOSS"))},
                                   {QStringLiteral("Födelsevikt"), hide ? QString() : text(weight.value(QStringLiteral("VIVAGN")))},
                                   {QStringLiteral("Vägningsdatum"), hide ? QString() : text(weight.value(QStringLiteral("DAHAND")))}}};
        view.Boxes << fatherBox(h, texts);
        const QString calvingCow = identity(cv("IDFORM"), cv("IDBESM"), cv("IDONRM"));
        const QString registerMother = identity(hv("IDFORM"), hv("IDBESM"), hv("IDONRM"));
        // Both rows must exist, since a missing one gives an empty identity that would differ from
        // any real cow. If the register names SE-12345-40 and the calving SE-12345-77, cow 77 is
        // shown as foster mother and cow 40 gets the extra box "Biologisk mor". If they agree, one
        // box "Djurets moder" is enough.
        view.EmbryoTransfer = !h.isEmpty() && !calving.isEmpty() && registerMother != calvingCow;
        view.Boxes << TRemovalBox{view.EmbryoTransfer ? QStringLiteral("Djurets fostermor") : QStringLiteral("Djurets moder"),
                                  {{QStringLiteral("Identitet"), calvingCow},
                                   {QStringLiteral("Kontrollsiffra"), checkDigit(cv("IDFORM"), cv("IDBESM"), cv("IDONRM"))},
                                   {QStringLiteral("Födelseår"), text(cv("IDFAARM"))},
                                   {QStringLiteral("Löpnummer"), text(cv("IDBONRM"))}}};
        if (view.EmbryoTransfer)
            view.Boxes << TRemovalBox{QStringLiteral("Biologisk mor"),
                                      {{QStringLiteral("Identitet"), registerMother},
                                       {QStringLiteral("Födelseår"), text(hv("IDFAARM"))}}};
        break;
    }
    default: break;
    }
    return view;
}

} // namespace Ferbo
