#include "SjukJourData.h"

#include "BoundQuery.h"
#include "DataSetRoutines.h"
#include "Errors.h"
#include "SqliteDb.h"
#include "SwedishCollation.h"
#include "TextRoutines.h"

#include <QSqlQuery>

#include <algorithm>

namespace Flinta {

namespace {

QStringList lsbColumn(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = SelectBound(db, sql, values);
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}

// Empty text is stored as Null in number and date columns.
QVariant lsbNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant lsbDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

QVariant lsbText(const QString &text)
{
    return text.isEmpty() ? QVariant(QString()) : QVariant(text);
}

QString lsbQuarter(bool concerned) { return concerned ? QStringLiteral("1") : QStringLiteral("0"); }

// The values UppdatLSB writes, in the order of kLsbFieldColumns.
QVariantList lsbFieldValues(const TLsbFields &f)
{
    return {lsbDate(f.DateText),     lsbText(f.DiagCode),      lsbText(f.DiagText),  lsbQuarter(f.JuvVF),
            lsbQuarter(f.JuvHF),     lsbQuarter(f.JuvVB),      lsbQuarter(f.JuvHB),  lsbText(f.Culture),
            lsbText(f.DrugCode),     lsbText(f.DrugText),      lsbText(f.Dose),      lsbNumber(f.WithdrawalMeat),
            lsbNumber(f.WithdrawalMilk), lsbNumber(f.TreatmentDays), lsbDate(f.FirstDay), lsbDate(f.LastDay),
            lsbText(f.Vet),          lsbText(f.Treater)};
}

const char *const kLsbFieldColumns[] = {"DAHAE",     "IDDIAGKOD", "ZTEXTDIAGN", "IDJUVFV",    "IDJUVFH",    "IDJUVBV",
                                        "IDJUVBH",   "IDBAKT",    "IDLAKKOD",   "ZTEXTLMEDE", "IDDOS",      "IDKARENSK",
                                        "IDKARENSM", "ANTBEDAGAR", "KARENSFDAG", "KARENSSDAG", "NAMNVET",    "NAMNBEH"};

const QString kActiveDiag = QStringLiteral("(KDAKTIV = 1 OR UPPER(KDAKTIV) = 'TRUE')");

QList<TDiagnosis> lsbDiagnoses(const QSqlDatabase &common, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = SelectBound(common, sql, values);
    QList<TDiagnosis> out;
    while (query.next())
        out.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    return out;
}

// The drug-list rows the statement picks by the value; false when the delete fails.
bool deleteDrugRows(const QSqlDatabase &common, const QString &sql, const QString &value)
{
    try {
        SqliteDb::exec(common, sql, {value});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString lsbPresence(bool departed)
{
    return departed ? QStringLiteral("KDAKTIV <> 'A' AND KDAKTIV <> 'T'") : QStringLiteral("(KDAKTIV = 'A' OR KDAKTIV = 'T')");
}

} // namespace

QStringList LsbCultureTexts()
{
    static const char *const texts[] = {
        "Actinomyces pyogenes",     "Bacillus species",          "Corynebacterium species",
        "Enterobacteriaceae övriga", "Escherichia coli",         "Ingen växt",
        "Jästsvamp",                "Klebsiella species",        "Koagulasnegativa stafylokocker",
        "Listeria",                 "Proteus species",           "Pseudomonas aeruginosa",
        "Stafylokocker övriga",     "Staphylococcus aureus",     "Streptococcus agalactiae",
        "Streptococcus dysgalactiae", "Streptococcus uberis",    "Streptokocker övriga"};
    QStringList out;
    for (const char *text : texts)
        out << QString::fromUtf8(text);
    return out;
}

QString SnapToListItem(const QStringList &items, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return QString();
    for (const QString &item : items)
        if (item.compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return QString();
}

QList<TLsbSortOrder> LsbSortOrders()
{
    return {{QStringLiteral("Nr "), QStringLiteral("IDNRHAND")},
            {QStringLiteral("Nr (omvänt)"), QStringLiteral("IDNRHANDB")},
            {QStringLiteral("Händelsedatum   "), QStringLiteral("DAHAE")},
            {QStringLiteral("Händelsedatum (omvänt)"), QStringLiteral("DAHAEB")},
            {QStringLiteral("Födelseid"), QStringLiteral("FULLSTID")},
            {QStringLiteral("Diagnoskod"), QStringLiteral("IDDIAGKOD")},
            {QStringLiteral("Läkemedelskod"), QStringLiteral("IDLAKKOD")},
            {QStringLiteral("Typ av journal"), QStringLiteral("JOURTYP")}};
}

TLsbCheck CheckLsbFields(const QSqlDatabase &common, const TLsbFields &fields, const QDate &today, bool newCode,
                         const std::function<bool()> &createDrugCode)
{
    auto fail = [](const QString &message, const QString &focus) { return TLsbCheck{message, focus, false}; };
    const QString dateText = fields.DateText.trimmed();
    if (dateText.isEmpty())
        return fail(QStringLiteral("Datum måste anges"), LsbFocus::Date);
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    if (!date.isValid())
        return fail(QStringLiteral("'%1' är inget giltigt datum").arg(dateText), LsbFocus::Date);
    if (date > today)
        return fail(QStringLiteral("Datum efter dagens datum"), LsbFocus::Date);
    if (!fields.DiagCode.trimmed().isEmpty() && !IsActiveDiagCode(common, fields.DiagCode.trimmed()))
        return fail(QStringLiteral("Felaktig diagnoskod"), LsbFocus::DiagCode);
    if (newCode) {
        if (fields.DrugText.trimmed().isEmpty())
            return fail(QStringLiteral("Klartext måste anges"), LsbFocus::DrugText);
        if (createDrugCode && !createDrugCode())
            return TLsbCheck{QString(), QString(), true};
    }
    if (!fields.DrugCode.trimmed().isEmpty() && !DrugCodeExists(common, fields.DrugCode.trimmed()))
        return fail(QStringLiteral("Felaktig läkemedelskod"), LsbFocus::DrugCode);
    return {};
}

std::optional<TLsbTreatmentDays> LsbTreatmentDays(const QString &dateText, const QString &days, const QString &first,
                                                   const QString &last)
{
    const QDate date = QDate::fromString(dateText.trimmed(), Qt::ISODate);
    bool ok = false;
    const int count = days.trimmed().toInt(&ok);
    if (!date.isValid() || !ok || count <= 0 || !first.trimmed().isEmpty() || !last.trimmed().isEmpty())
        return std::nullopt;
    return TLsbTreatmentDays{date.toString(Qt::ISODate), date.addDays(count - 1).toString(Qt::ISODate)};
}

// ---- The journal rows ---------------------------------------------------------------------

QList<qlonglong> InsertLsbRows(const QSqlDatabase &herd, const QList<TLsbAnimal> &animals, const QString &type,
                               const TLsbFields &fields)
{
    QList<qlonglong> numbers;
    QString columns = QStringLiteral("IDNRHAND, IDKOD, IDFOR, IDBES, IDONR, KDKOEN, IDBONR, IDFAAR");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?");
    for (const char *column : kLsbFieldColumns) {
        columns += QStringLiteral(", ") + QString::fromLatin1(column);
        marks += QStringLiteral(", ?");
    }
    const QVariantList shared = lsbFieldValues(fields);
    RunInSqlTransaction(herd, [&] {
        // The highest number is read inside the write lock, so two programs never hand
        // out the same one.
        qlonglong next = SqliteDb::selectValue(herd, QStringLiteral("SELECT MAX(IDNRHAND) FROM yr_lsb")).toLongLong();
        QSqlQuery insert(herd);
        PrepareBound(insert, QStringLiteral("INSERT INTO yr_lsb (%1) VALUES (%2)").arg(columns, marks));
        for (const TLsbAnimal &animal : animals) {
            ++next;
            QVariantList values{next, type, animal.IdFor, animal.IdBes, animal.IdOnr, animal.KdKoen, animal.IdBonr,
                                animal.IdFaar};
            values += shared;
            RunPrepared(insert, values);
            numbers << next;
        }
    });
    return numbers;
}

void UpdateLsbRow(const QSqlDatabase &herd, qlonglong idNrHand, const TLsbFields &fields)
{
    QStringList sets;
    for (const char *column : kLsbFieldColumns)
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
    QVariantList values = lsbFieldValues(fields);
    values << idNrHand;
    SqliteDb::exec(herd, QStringLiteral("UPDATE yr_lsb SET %1 WHERE IDNRHAND = ?").arg(sets.join(QStringLiteral(", "))),
                   values);
}

void DeleteLsbRow(const QSqlDatabase &herd, qlonglong idNrHand)
{
    SqliteDb::exec(herd, QStringLiteral("DELETE FROM yr_lsb WHERE IDNRHAND = ?"), {idNrHand});
}

QList<TLsbAnimal> LsbGroupMembers(const QSqlDatabase &herd, int group)
{
    QSqlQuery query = SelectBound(herd,
                                  QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR FROM yr_grpdjur"
                                                 " WHERE IDGRPNR = ? ORDER BY IDFOR, IDBES, IDONR, IDFAAR, KDKOEN"),
                                  {group});
    QList<TLsbAnimal> out;
    while (query.next())
        out.append({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toInt(),
                    query.value(3).toInt(), query.value(4).toInt(), query.value(5)});
    return out;
}

QStringList LsbGroupItems(const QSqlDatabase &herd)
{
    QSqlQuery query = SelectBound(herd, QStringLiteral("SELECT IDGRPNR, BEGRP FROM yr_grp ORDER BY IDGRPNR"));
    QStringList out;
    while (query.next())
        out << query.value(0).toString() + QLatin1Char('-') + query.value(1).toString();
    return out;
}

void LsbIdentityLists(const QSqlDatabase &herd, int sex, bool departed, QStringList &earNos, QStringList &barnNos)
{
    earNos = lsbColumn(herd,
                       QStringLiteral("SELECT IDONR FROM yr_harst WHERE KDKOEN = ? AND ") + lsbPresence(departed) +
                           QStringLiteral(" ORDER BY IDONR, IDFOR, IDBES, KDKOEN, IDFAAR"),
                       {sex});
    barnNos = lsbColumn(herd,
                        QStringLiteral("SELECT IDBONR FROM yr_harst WHERE KDKOEN = ? AND IDBONR > 0 AND ") +
                            lsbPresence(departed) + QStringLiteral(" ORDER BY IDBONR"),
                        {sex});
}

std::optional<TLsbAnimal> LsbFindAnimal(const QSqlDatabase &herd, int sex, bool departed, bool byBarnNo,
                                        const QString &number, int occurrence)
{
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    if (!ok || (byBarnNo && value <= 0))
        return std::nullopt;
    const QString field = byBarnNo ? QStringLiteral("IDBONR") : QStringLiteral("IDONR");
    const QString order = byBarnNo ? QStringLiteral("IDBONR, rowid") : QStringLiteral("IDONR, IDFOR, IDBES, KDKOEN, IDFAAR");
    QSqlQuery query = SelectBound(herd,
                                  QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR FROM yr_harst"
                                                 " WHERE KDKOEN = ? AND %1 = ? AND %2 ORDER BY %3")
                                      .arg(field, lsbPresence(departed), order),
                                  {sex, value});
    for (int n = 1; query.next(); ++n) {
        if (n == std::max(1, occurrence))
            return TLsbAnimal{query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toInt(),
                              query.value(3).toInt(), query.value(4).toInt(), query.value(5)};
    }
    return std::nullopt;
}

// ---- The code lists -----------------------------------------------------------------------

QList<TDiagnosis> AllDiagnoses(const QSqlDatabase &common)
{
    return lsbDiagnoses(common, QStringLiteral("SELECT IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN FROM yr_koddiag"
                                            " ORDER BY IDDIAGKOD, IDDIAGNOS"));
}

QList<TDiagnosis> ActiveDiagnoses(const QSqlDatabase &common, bool byText)
{
    return lsbDiagnoses(common, QStringLiteral("SELECT IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN FROM yr_koddiag WHERE ") +
                                 kActiveDiag +
                                 (byText ? QStringLiteral(" ORDER BY ZTEXTDIAGN COLLATE SV_CI, IDDIAGNOS")
                                         : QStringLiteral(" ORDER BY IDDIAGKOD, IDDIAGNOS")));
}

bool IsActiveDiagCode(const QSqlDatabase &common, const QString &code)
{
    return SqliteDb::selectValue(common,
                                 QStringLiteral("SELECT COUNT(*) FROM yr_koddiag WHERE IDDIAGKOD = ? AND ") + kActiveDiag,
                                 {code})
               .toInt() > 0;
}

std::optional<TDiagnosis> HittaDiagnosId(const QSqlDatabase &common, const QString &code, const QString &text)
{
    const QString select = QStringLiteral("SELECT IDDIAGNOS, IDDIAGKOD, ZTEXTDIAGN FROM yr_koddiag WHERE ");
    const QString last = QStringLiteral(" ORDER BY IDDIAGNOS LIMIT 1");
    QList<TDiagnosis> found =
        lsbDiagnoses(common, select + QStringLiteral("IDDIAGKOD = ? AND ZTEXTDIAGN = ?") + last, {code, text});
    if (found.isEmpty())
        found = lsbDiagnoses(common, select + QStringLiteral("IDDIAGKOD = ?") + last, {code});
    if (found.isEmpty())
        found = lsbDiagnoses(common, select + QStringLiteral("ZTEXTDIAGN = ?") + last, {text});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QStringList DrugCodes(const QSqlDatabase &common)
{
    return lsbColumn(common, QStringLiteral("SELECT IDLAKKOD FROM yr_kodlak WHERE IDLAKKOD IS NOT NULL"
                                            " ORDER BY IDLAKKOD"));
}

QStringList DrugTexts(const QSqlDatabase &common)
{
    return lsbColumn(common, QStringLiteral("SELECT ZTEXTLMEDE FROM yr_kodlak WHERE ZTEXTLMEDE <> ''"
                                            " ORDER BY ZTEXTLMEDE COLLATE SV_CI"));
}

bool DrugCodeExists(const QSqlDatabase &common, const QString &code)
{
    return !code.isEmpty() &&
           SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_kodlak WHERE IDLAKKOD = ?"), {code})
                   .toInt() > 0;
}

QString DrugTextOf(const QSqlDatabase &common, const QString &code)
{
    if (code.isEmpty())
        return QString();
    return SqliteDb::selectValue(common, QStringLiteral("SELECT ZTEXTLMEDE FROM yr_kodlak WHERE IDLAKKOD = ? LIMIT 1"),
                                 {code})
        .toString();
}

QString DrugCodeOfText(const QSqlDatabase &common, const QString &text)
{
    if (text.isEmpty())
        return QString();
    // SQLite's NOCASE folds ASCII only; compare the texts here so "ö" and "Ö" meet.
    QSqlQuery query = SelectBound(common, QStringLiteral("SELECT IDLAKKOD, ZTEXTLMEDE FROM yr_kodlak ORDER BY rowid"));
    while (query.next())
        if (query.value(1).toString().compare(text, Qt::CaseInsensitive) == 0)
            return query.value(0).toString();
    return QString();
}

bool DrugTextExists(const QSqlDatabase &common, const QString &text)
{
    return !text.isEmpty() &&
           SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_kodlak WHERE ZTEXTLMEDE = ?"), {text})
                   .toInt() > 0;
}

void InsertDrugCode(const QSqlDatabase &common, const QString &code, const QString &text)
{
    SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_kodlak (IDLAKKOD, ZTEXTLMEDE) VALUES (?, ?)"), {code, text});
}

bool TaBortLakKod(const QSqlDatabase &common, const QString &code)
{
    return deleteDrugRows(common, QStringLiteral("DELETE FROM yr_kodlak WHERE IDLAKKOD = ?"), code);
}

bool TaBortLakText(const QSqlDatabase &common, const QString &text)
{
    return deleteDrugRows(common, QStringLiteral("DELETE FROM yr_kodlak WHERE ZTEXTLMEDE = ?"), text);
}

QStringList VetNames(const QSqlDatabase &common)
{
    QSqlQuery query = SelectBound(common, QStringLiteral("SELECT rowid, ZTEXTVETB FROM yr_vetbeh"));
    QList<QPair<qlonglong, QString>> changes;
    QStringList names;
    while (query.next()) {
        const QString stored = query.value(1).toString();
        const QString capitalised = CapitalizeWords(stored);
        if (capitalised != stored)
            changes.append({query.value(0).toLongLong(), capitalised});
        names << capitalised;
    }
    query.finish();
    if (!changes.isEmpty()) {
        RunInSqlTransaction(common, [&] {
            for (const auto &[rowid, name] : changes)
                SqliteDb::exec(common, QStringLiteral("UPDATE yr_vetbeh SET ZTEXTVETB = ? WHERE rowid = ?"),
                               {name, rowid});
        });
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return Swedish::compare(a, b, true) < 0; });
    return names;
}

bool VetNameExists(const QSqlDatabase &common, const QString &name)
{
    return !name.isEmpty() &&
           SqliteDb::selectValue(common, QStringLiteral("SELECT COUNT(*) FROM yr_vetbeh WHERE ZTEXTVETB = ?"), {name})
                   .toInt() > 0;
}

void InsertVetName(const QSqlDatabase &common, const QString &name)
{
    SqliteDb::exec(common, QStringLiteral("INSERT INTO yr_vetbeh (ZTEXTVETB) VALUES (?)"), {name});
}

bool TaBortVetNamn(const QSqlDatabase &common, const QString &name)
{
    try {
        SqliteDb::exec(common, QStringLiteral("DELETE FROM yr_vetbeh WHERE ZTEXTVETB = ?"), {name});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Flinta
