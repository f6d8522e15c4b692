/*
 * Checks, stores and deletes the rows of the herd's bull table and supplies the orders its list
 * can be shown in. A registration passes the field checks first; the write then opens a
 * transaction, repeats the look at the table under it, searches for a duplicate and either posts
 * the row or rolls back. Search and write work on the same shared bull table and change its order
 * and filter, so both put back what they altered. One breed rule serves both steps, which keeps a
 * bull findable under the breed it was stored with.
 */
#include "RegAvTjGrData.h"

#include "BoundQuery.h"
#include "CodeTexts.h"
#include "Data.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DbDef.h"
#include "SqliteDb.h"

namespace Flinta {

namespace {

// The calculated sort fields and what an empty value becomes, so that it sorts last.
struct BullSortField {
    const char *name;
    const char *source;
    // The type matters as well as the value: a string here makes the calculated field a text
    // field, anything else an integer field.
    QVariant nullValue;
};

const std::vector<BullSortField> &bullSortFields()
{
    // The sources are the stored columns and the names are the calculated ones used by the breed
    // order in ApplyBullSort, so a renamed field must be changed in both places.
    static const std::vector<BullSortField> fields{
        {"RasD1", "KDRASD1", 100},     {"RasD2", "KDRASD2", 100},       {"Tjc", "IDTJC", 100},
        {"KodNr", "IDKODNR", 10000},   {"Stam", "IDSTAM", 1000000},     {"For", "IDFOR", QStringLiteral("999")},
        {"Bes", "IDBES", 1000000},     {"Onr", "IDONR", 10000},
    };
    return fields;
}

// A breed combo's code without leading zeros; 0 when none is given or known.
int bullBreedCode(const QString &text)
{
    const QString code = RasCodeOfText(text.trimmed());
    // The conversion drops leading zeros, so code "05" gives 5. A code that is no number converts
    // to 0 and therefore counts as unknown.
    return code.isEmpty() ? 0 : code.toInt();
}

QString konsSortValue(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QStringList BullAssociationItems()
{
    return {QStringLiteral("SE"), QStringLiteral("1"),  QStringLiteral("5"),  QStringLiteral("7"),  QStringLiteral("8"),
            QStringLiteral("9"),  QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
            QStringLiteral("30"), QStringLiteral("33"), QStringLiteral("37")};
}

bool BullAssociationAccepted(const QString &text)
{
    // The comparison is exact: "se" or "SE " is not an item, so the caller must convert to upper
    // case and trim beforehand if such input is to pass.
    return text.isEmpty() || BullAssociationItems().contains(text);
}

QString NormalizeBullBreedText(const QString &text)
{
    const QString upper = text.toUpper();
    // A single digit is padded to two characters: "5" becomes "05" and is looked up as 5. Empty
    // text becomes "00", falls outside the range below and comes back empty.
    QString lead = upper.left(2);
    while (lead.size() < 2)
        lead.prepend(u'0');
    // This compares strings, not numbers, so a lead such as "1A" also lies within the bounds. The
    // conversion then fails and the text is looked up as code 0.
    if (lead > QStringLiteral("00") && lead <= QStringLiteral("99")) {
        bool number = false;
        int code = lead.toInt(&number);
        if (!number)
            code = 0;
        return RasTextWithCode(code);
    }
    return upper;
}

TBullBreeds StoredBullBreeds(int ras1, int ras2)
{
    TBullBreeds breeds;
    // Codes 3 and 5 give KDRASD1 3 and KDRASD2 5; 5 and 5 give KDRASD2 5 alone; 3 and 0 give
    // KDRASD2 3. A column that gets no breed stays a null value.
    if (ras2 > 0) {
        breeds.KdRasD2 = ras2;
        if (ras1 > 0 && ras1 != ras2)
            breeds.KdRasD1 = ras1;
    } else if (ras1 > 0) {
        breeds.KdRasD2 = ras1;
    }
    return breeds;
}

TBullResult CheckBullEntry(const TBullEntry &entry)
{
    const QString idFor = entry.For.trimmed(), bes = entry.Bes.trimmed(), onr = entry.Onr.trimmed();
    // The three parts form one identity, so one or two of them are refused while none or all three
    // go on. The focus goes to the first empty part.
    const int given = int(!idFor.isEmpty()) + int(!bes.isEmpty()) + int(!onr.isEmpty());
    if (given > 0 && given < 3) {
        const TBullField focus = idFor.isEmpty() ? TBullField::For : bes.isEmpty() ? TBullField::Bes : TBullField::Onr;
        return TBullResult::Fail(QStringLiteral("Förening, besättning och öronnummer måste anges"), focus);
    }
    const QString ras1 = entry.Ras1.trimmed(), ras2 = entry.Ras2.trimmed();
    // Text that yields no breed code is refused here instead of being taken as an empty field,
    // otherwise the bull would be stored without the breed the user tried to give.
    if (!ras1.isEmpty() && bullBreedCode(ras1) == 0)
        return TBullResult::Fail(QStringLiteral("Ras måste anges"), TBullField::Ras1);
    if (!ras2.isEmpty() && bullBreedCode(ras2) == 0)
        return TBullResult::Fail(QStringLiteral("Ras måste anges"), TBullField::Ras2);
    const QString stam = entry.Stam.trimmed();
    // A stud-book number identifies a bull only together with a breed, and SokId searches on that
    // pair. Either breed field is enough.
    if (!stam.isEmpty() && ras1.isEmpty() && ras2.isEmpty())
        return TBullResult::Fail(QStringLiteral("Ras måste anges"), TBullField::Ras1);
    const QString tjc = entry.Tjc.trimmed(), kodNr = entry.KodNr.trimmed();
    // The two tests differ exactly when one of the fields is filled and the other is not; both
    // filled or both empty is accepted.
    if (tjc.isEmpty() != kodNr.isEmpty())
        return TBullResult::Fail(QStringLiteral("Tjurcentral och kodnummer måste anges"),
                                 tjc.isEmpty() ? TBullField::Tjc : TBullField::KodNr);
    // One field per identity is enough to test, because the checks above have already ensured that
    // an ear number comes with association and herd, and a code number with its station.
    if (onr.isEmpty() && stam.isEmpty() && kodNr.isEmpty())
        return TBullResult::Fail(QStringLiteral("Något id-begrepp måste anges"), TBullField::For);
    return {};
}

void AddBullSortFields(DataSet &list)
{
    for (const BullSortField &field : bullSortFields())
        list.addCalculatedField(QString::fromLatin1(field.name),
                                field.nullValue.typeId() == QMetaType::QString ? FieldType::Text : FieldType::Integer);
}

void CalcBullSortFields(DataSet &list)
{
    // Only null values are replaced. A bull with a single breed has a null KDRASD1, gets RasD1 100
    // and so sorts after the bulls whose first breed has a lower code.
    for (const BullSortField &field : bullSortFields()) {
        const QVariant value = list.value(QString::fromLatin1(field.source));
        list.setValue(QString::fromLatin1(field.name), value.isNull() ? field.nullValue : value);
    }
}

QStringList BullSortCaptions()
{
    // The position of a caption is the choice number handled in ApplyBullSort, so the two must be
    // changed together.
    return {QStringLiteral("Reg. (omvänt)"), QStringLiteral("Namn"),        QStringLiteral("Stamboksnr"),
            QStringLiteral("Tjc / kodnr"),   QStringLiteral("Ras"),         QStringLiteral("Antal doser"),
            QStringLiteral("Färg payette"),  QStringLiteral("Kanister")};
}

void ApplyBullSort(TDbGlobals &db, TableDataSet &list, int choice)
{
    switch (choice) {
    case 1: db.SetIndex(list, QStringLiteral("NAMN")); break;
    case 2: db.SetIndex(list, QStringLiteral("STBNR")); break;
    case 3: db.SetIndex(list, QStringLiteral("TJCKOD")); break;
    // This order uses the calculated fields, so AddBullSortFields must have been applied to the
    // list and CalcBullSortFields must fill them.
    case 4: list.setIndexFieldNames(QStringLiteral("RasD1;RasD2;Tjc;KodNr;Stam;For;Bes;Onr")); break;
    case 5: db.SetIndex(list, QStringLiteral("ANTDOSER")); break;
    case 6: db.SetIndex(list, QStringLiteral("FARG")); break;
    case 7: db.SetIndex(list, QStringLiteral("KANISTER")); break;
    // Choice 0 ends here, as does any number outside 1 to 7, which gives the newest ID first.
    default: list.setIndexFieldNames(QStringLiteral("ID DESC")); break;
    }
}

TBullResult TBullRegister::Register(const TBullEntry &entry, const QDate &today)
{
    // The checks need no database, so a faulty entry is returned before the table is opened or a
    // transaction begun.
    const TBullResult checked = CheckBullEntry(entry);
    if (!checked.Ok)
        return checked;
    return UppdatTjur(entry, today);
}

bool TBullRegister::SokId(const TBullEntry &entry)
{
    TableDataSet &bulls = m_data.uteTjur;
    // The table is shared with other users, so its order and filter are remembered before the
    // search changes them.
    const QString order = bulls.indexFieldNames();
    const DataSet::FilterRecordEvent oldFilter = bulls.OnFilterRecord;
    const bool wasFiltered = bulls.filtered();
    const QString oldFilterText = bulls.filterText();
    // The bull being changed is no duplicate of itself.
    const QString id = entry.Id.trimmed();
    // A filter left by another user of the table could hide the very row that makes the entry a
    // duplicate.
    bulls.setFilterText(QString());
    if (!id.isEmpty()) {
        // IDs are compared as numbers, so the text "12" matches a stored 12.0 and the bull's own
        // row is filtered out.
        const QVariant ownId = DataSet::convertValue(FieldType::Float, id);
        bulls.OnFilterRecord = [ownId](DataSet &row) {
            return DataSet::compareValues(FieldType::Float, row.value(QStringLiteral("ID")), ownId, false) != 0;
        };
        bulls.setFiltered(true);
    } else {
        bulls.OnFilterRecord = nullptr;
        bulls.setFiltered(false);
    }
    // Sex-sorting is part of each search key, so the same bull may be stored once with "0" and
    // once with "1".
    const QString konsSort = konsSortValue(entry.KonsSort);
    bool duplicate = false;
    try {
        // Up to three searches follow, one for each identity given, and the first hit ends them.
        // Empty identities are skipped, as they would otherwise match other bulls lacking the same
        // number.
        if (!entry.Onr.trimmed().isEmpty()) {
            m_db.SetIndex(bulls, QStringLiteral("IND1"));
            duplicate = bulls.locate(QStringLiteral("IDFOR;IDBES;IDONR;KDKONSSORT"),
                                     {entry.For.trimmed(), entry.Bes.trimmed(), entry.Onr.trimmed(), konsSort});
        }
        if (!duplicate && !entry.Stam.trimmed().isEmpty()) {
            // The breed the bull will have in KDRASD2, so that a bull given only Ras 1 is
            // found again the same way.
            const TBullBreeds breeds = StoredBullBreeds(bullBreedCode(entry.Ras1), bullBreedCode(entry.Ras2));
            m_db.SetIndex(bulls, QStringLiteral("STBNR"));
            duplicate = bulls.locate(QStringLiteral("IDSTAM;KDRASD2;KDKONSSORT"),
                                     {entry.Stam.trimmed(), breeds.KdRasD2, konsSort});
        }
        if (!duplicate && !entry.KodNr.trimmed().isEmpty()) {
            m_db.SetIndex(bulls, QStringLiteral("TJCKOD"));
            duplicate = bulls.locate(QStringLiteral("IDTJC;IDKODNR;KDKONSSORT"),
                                     {entry.Tjc.trimmed(), entry.KodNr.trimmed(), konsSort});
        }
    } catch (...) {
        // An error in a search must not leave the shared table filtered; it is then passed on so
        // that UppdatTjur can roll back.
        bulls.OnFilterRecord = oldFilter;
        bulls.setFilterText(oldFilterText);
        bulls.setFiltered(wasFiltered);
        bulls.setIndexFieldNames(order);
        throw;
    }
    bulls.OnFilterRecord = oldFilter;
    bulls.setFilterText(oldFilterText);
    bulls.setFiltered(wasFiltered);
    bulls.setIndexFieldNames(order);
    return !duplicate;
}

TBullResult TBullRegister::UppdatTjur(const TBullEntry &entry, const QDate &today)
{
    TableDataSet &bulls = m_data.uteTjur;
    const QString order = bulls.indexFieldNames();
    TBullResult result;
    TSqlTransaction transaction;
    try {
        if (!bulls.isActive())
            bulls.open();
        BeginSqlTransaction(m_db.HerdConnection(), transaction);
        // The rows as they stand under the write lock: another program may have added a bull.
        bulls.refresh();
        bulls.setIndexFieldNames(QStringLiteral("ID DESC"));
        // The search runs inside the transaction, so no other program can add the same bull
        // between the check and the post.
        if (!SokId(entry)) {
            RollbackIfActive(transaction);
            result = TBullResult::Fail(QStringLiteral("Tjuridentitet finns redan"), TBullField::None);
        } else {
            const QString id = entry.Id.trimmed();
            bool found = true;
            if (!id.isEmpty()) {
                // The row may have been deleted since it was fetched; then nothing is edited and
                // the failure below is reported.
                found = bulls.locate(QStringLiteral("ID"), id);
                if (found)
                    bulls.edit();
            } else {
                // On an empty table MAX gives null, which converts to 0, so the first bull gets ID
                // 1; with 41 as the highest the next is 42. Reading it under the write lock keeps
                // two programs from picking the same number.
                const double next =
                    SqliteDb::selectValue(m_db.HerdConnection(), QStringLiteral("SELECT MAX(ID) FROM yr_tjur")).toDouble() +
                    1;
                bulls.append();
                bulls.setValue(QStringLiteral("ID"), next);
            }
            if (!found) {
                RollbackIfActive(transaction);
                result = TBullResult::Fail(QStringLiteral("Programfel - Tjurid saknas"), TBullField::None);
            } else {
                bulls.setValue(QStringLiteral("IDFOR"), entry.For.trimmed());
                bulls.setValue(QStringLiteral("IDBES"), entry.Bes.trimmed());
                bulls.setValue(QStringLiteral("IDONR"), entry.Onr.trimmed());
                bulls.setValue(QStringLiteral("IDSTAM"), entry.Stam.trimmed());
                bulls.setValue(QStringLiteral("IDTJC"), entry.Tjc.trimmed());
                bulls.setValue(QStringLiteral("IDKODNR"), entry.KodNr.trimmed());
                // The columns hold ten characters.
                bulls.setValue(QStringLiteral("BEKANISTER"), entry.Kanister.trimmed().left(10));
                bulls.setValue(QStringLiteral("BEOVRIGT"), entry.Ovrigt.trimmed().left(10));
                bulls.setValue(QStringLiteral("BEDJUR"), entry.Namn.left(20));
                bulls.setValue(QStringLiteral("DAUPPDAT"), today.toString(Qt::ISODate));
                bulls.setValue(QStringLiteral("KDKONSSORT"), konsSortValue(entry.KonsSort));
                bulls.setValue(QStringLiteral("ANTDOSER"), entry.Doser.trimmed());
                // Colour 0 is a valid code; only a negative value means that none was chosen and
                // is stored as null.
                bulls.setValue(QStringLiteral("KDFARG"), entry.Colour >= 0 ? QVariant(entry.Colour) : QVariant());
                const TBullBreeds breeds = StoredBullBreeds(bullBreedCode(entry.Ras1), bullBreedCode(entry.Ras2));
                bulls.setValue(QStringLiteral("KDRASD1"), breeds.KdRasD1);
                bulls.setValue(QStringLiteral("KDRASD2"), breeds.KdRasD2);
                bulls.post();
                CommitSqlTransaction(transaction);
            }
        }
    } catch (const std::exception &error) {
        // An error between edit or append and post leaves the table in the middle of a change,
        // which has to be dropped before the table can be refreshed.
        if (bulls.state() == DataSetState::Edit || bulls.state() == DataSetState::Insert)
            bulls.cancel();
        RollbackIfActive(transaction);
        result = TBullResult::Fail(QString::fromUtf8(error.what()), TBullField::None);
    }
    // This runs after success and failure alike. An error here is swallowed so that it does not
    // replace the result of the write, which is already decided.
    if (bulls.isActive()) {
        try {
            bulls.setIndexFieldNames(order);
            RefreshTable(bulls, true);
        } catch (const std::exception &) {
        }
    }
    return result;
}

bool TBullRegister::Delete(TableDataSet &list)
{
    if (!list.isActive() || list.isEmpty())
        return false;
    TSqlTransaction transaction;
    bool deleted = false;
    try {
        BeginSqlTransaction(m_db.HerdConnection(), transaction);
        list.remove();
        CommitSqlTransaction(transaction);
        deleted = true;
    } catch (const std::exception &) {
        // After a failed delete the list is read again, so that it shows the row the database
        // still holds.
        RollbackIfActive(transaction);
        try {
            RefreshTable(list, true);
        } catch (const std::exception &) {
        }
    }
    // The shared tables are refreshed even after a failure, each in its own try block so that an
    // error in one does not keep the other from being refreshed.
    for (TableDataSet *shared : {&m_data.uteBetInsDr, &m_data.uteTjur}) {
        if (shared->isActive()) {
            try {
                RefreshTable(*shared, true);
            } catch (const std::exception &) {
            }
        }
    }
    return deleted;
}

} // namespace Flinta
