/*
 * Reads a result file of fixed-column value lines and writes the yields and bottle numbers into
 * the herd's test milking. Run checks the whole file first, loads the cow rows and the herd's
 * females into memory, then goes through the lines twice: once to find the largest number of
 * milkings on a line, once to write, because that number decides which milking a yield belongs to.
 * AdisValueLine picks the lines, and ReadAdisValueLine cuts one into its values and a fault text
 * with the column helpers. The yields and bottles share one transaction, and the file is renamed
 * only after its commit.
 */
#include "IsoUppdFile.h"

#include "BoundQuery.h"
#include "DataSetRoutines.h"
#include "DeviceLink.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "PrmRules.h"
#include "SqliteDb.h"
#include "SwedishFormat.h"
#include "Unicode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Flinta {

namespace {

// The last column each format may reach: 72 ends the third bottle field, 46 the 7-day mean. Run
// turns down a longer line but takes a shorter one, whose absent columns read as 0.
constexpr int kHandheldLineLength = 72;
constexpr int kEquipmentLineLength = 46;

void adisMessage(const QString &text, TMsgDlgType kind) { ShowDeviceMessage(text, kind, mbOK); }

// A yield of 0 is stored as NULL, so a milking without milk leaves no figure in the row.
QVariant adisPositiveOrNull(double value) { return value > 0 ? QVariant(value) : QVariant(); }

// A test-milking row of a female, as the update needs it.
struct TAdisCowRow {
    qlonglong RowId = 0;
    bool Blocked = false; // a comment date or a code that empties the yields
};

} // namespace

QString AdisValueLine(const QString &line)
{
    if (line.size() <= 2 || !line.startsWith(QLatin1String("VN")))
        return QString();
    QString value = line;
    return ReplaceChar(value, QLatin1Char('?'), QLatin1Char('0'));
}

// Columns count from 1, so 13 to 17 becomes mid(12, 5), and '  253' gives 253. Columns past the
// end of a short line, blanks and garbled text all give 0, which is why adisYieldFault checks the
// characters separately.
double AdisField(const QString &line, int first, int last)
{
    bool ok = false;
    const double value = QStringView(line).mid(first - 1, last - first + 1).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// all_of holds for an empty range, so a blank or absent field passes. A sign fails here although
// AdisField would read it, so '-12' becomes a fault and no negative yield.
bool AdisFieldIsNumber(const QString &line, int first, int last)
{
    const QStringView text = QStringView(line).mid(first - 1, last - first + 1).trimmed();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

// The fault of a line's yields: the first yield field that is no number, or a day's
// total above what the test-milking window takes by hand.
QString adisYieldFault(const QString &line, std::initializer_list<std::pair<int, int>> fields,
                       const TAdisValueLine &v)
{
    const QString barnNo = QString::number(qlonglong(AdisField(line, 9, 12)));
    for (const auto &[first, last] : fields)
        if (!AdisFieldIsNumber(line, first, last))
            return QStringLiteral("Löpnr %1: '%2' är ingen mjölkmängd")
                .arg(barnNo, line.mid(first - 1, last - first + 1).trimmed());
    // Tested after the characters, since a garbled field has been read as 0 and would make the
    // total look lower than it is.
    if (YieldTooHigh(v.Morning, v.Midday, v.Evening))
        return QStringLiteral("Löpnr %1: För hög total mjölkmängd (%2 kg)")
            .arg(barnNo, SwedishFormat::Number(v.Morning + v.Midday + v.Evening, 1));
    return QString();
}

} // namespace

// Only the equipment's individual values depend on largestMilkings. The single yields are in
// tenths of a kilo, so '00253' becomes 25.3.
TAdisValueLine ReadAdisValueLine(const QString &line, const TAdisOptions &options, int largestMilkings)
{
    TAdisValueLine v;
    v.BarnNo = line.mid(8, 4);
    const double yield1 = AdisField(line, 13, 17) / 10;
    if (options.Handheld) {
        v.Morning = yield1;
        v.Midday = AdisField(line, 18, 22) / 10;
        v.Evening = AdisField(line, 23, 27) / 10;
        v.BottleA = AdisField(line, 28, 42);
        v.BottleB = AdisField(line, 43, 57);
        v.BottleC = AdisField(line, 58, 72);
        v.Milkings = int(v.Morning > 0) + int(v.Midday > 0) + int(v.Evening > 0);
        v.Fault = adisYieldFault(line, {{13, 17}, {18, 22}, {23, 27}}, v);
        return v;
    }
    // The mean field is in hundredths of a kilo where the single yields are in tenths: '2537' is
    // 25.37 before it is rounded to one decimal.
    if (!options.Individual) {
        // The latest 7-day mean is the day's yield; it counts no milkings.
        v.Evening = RoundToDecimals(1, AdisField(line, 43, 46) / 100.0L);
        v.Fault = adisYieldFault(line, {{43, 46}}, v);
        return v;
    }
    const double yield2 = (options.AfterMorning ? AdisField(line, 33, 37) : AdisField(line, 18, 22)) / 10;
    const double yield3 = (options.AfterMorning ? AdisField(line, 38, 42) : AdisField(line, 23, 27)) / 10;
    v.Milkings = int(yield1 > 0) + int(yield2 > 0) + int(yield3 > 0);
    v.Morning = yield1;
    // The count for the whole file decides, not this line's: yields of 12.0, 9.5 and 0 become
    // morning and midday when the largest count is three, but morning and evening when it is two.
    if (largestMilkings == 3) {
        v.Midday = yield2;
        v.Evening = yield3;
    } else {
        v.Evening = yield2;
    }
    if (options.AfterMorning)
        v.Fault = adisYieldFault(line, {{13, 17}, {33, 37}, {38, 42}}, v);
    else
        v.Fault = adisYieldFault(line, {{13, 17}, {18, 22}, {23, 27}}, v);
    return v;
}

QString AdisOldFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString name = info.fileName();
    // Only the file name is searched, so a folder with .dat in its name is left alone.
    // 'Result.DAT' becomes 'Result.old' and 'a.dat.dat' becomes 'a.old.dat'. Run takes an
    // unchanged name as the sign not to move the file.
    const int at = name.indexOf(QLatin1String(".dat"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return fileName;
    name.replace(at, 4, QStringLiteral(".old"));
    return info.dir().filePath(name);
}

bool TAdisUpdate::Run(const QString &fileName, const TAdisOptions &options, int &largestMilkings)
{
    largestMilkings = 0;
    bool result = false;
    Skipped.clear();

    // 1. The file and its four checks; nothing is written before they pass.
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !ReadTextFileLines(fileName, lines)) {
        adisMessage(QStringLiteral("Hittar inte filen: \r") + fileName, mtInformation);
        return false;
    }
    if (lines.isEmpty()) {
        adisMessage(QStringLiteral("Felaktig ADIS-fil!"), mtInformation);
        return false;
    }
    const int maxLength = options.Handheld ? kHandheldLineLength : kEquipmentLineLength;
    // Kept the same length as lines, with empty entries for lines of other kinds, so that an index
    // still gives the place in the file for Skipped.
    QVector<QString> values(lines.size());
    int valueLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        values[i] = AdisValueLine(lines.at(i));
        if (values.at(i).isEmpty())
            continue;
        if (values.at(i).size() > maxLength) {
            adisMessage(QStringLiteral("Felaktig infil. Radlängden stämmer inte!"), mtInformation);
            return false;
        }
        ++valueLines;
    }
    if (valueLines == 0) {
        adisMessage(QStringLiteral("Filen innehåller inga djurposter!"), mtInformation);
        return false;
    }

    // 2. The tables. The herd's females are read once: any state for the count of
    // milkings, not departed for the comment of a cow the register lacks.
    QSqlQuery cows(m_herd), header(m_herd);
    cows.setForwardOnly(true);
    if (!cows.exec(QStringLiteral("SELECT rowid, IDBONR, DAHAEND, KDDIV1, KDDIV2 FROM yr_mjolk WHERE KDKOEN = 2"
                                  " ORDER BY IDBONR, rowid"))) {
        adisMessage(QStringLiteral("Programmet kan inte öppna tabell MJOLK!"), mtError);
        return false;
    }
    QHash<int, TAdisCowRow> rows;
    while (cows.next()) {
        const int barnNo = cows.value(1).toInt();
        // The order by rowid makes the first row of a barn number the one that is updated; later
        // rows with that number are not touched.
        if (rows.contains(barnNo))
            continue;
        const int div1 = cows.value(3).toInt(), div2 = cows.value(4).toInt();
        rows.insert(barnNo, {cows.value(0).toLongLong(),
                             (!cows.value(2).isNull() && !cows.value(2).toString().isEmpty()) || div1 == 2 ||
                                 div1 == 4 || div2 == 4});
    }
    cows.finish();
    QSet<int> anyFemale, activeFemale;
    QSqlQuery females =
        SelectBound(m_herd, QStringLiteral("SELECT IDBONR, KDAKTIV FROM yr_harst WHERE KDKOEN = 2 AND IDBONR IS NOT NULL"));
    // A number can belong to several females. One that is not marked U is enough to put it in
    // activeFemale, which spares the cow the missing comment, while those marked U still count in
    // anyFemale.
    while (females.next()) {
        anyFemale.insert(females.value(0).toInt());
        if (females.value(1).toString() != QLatin1String("U"))
            activeFemale.insert(females.value(0).toInt());
    }
    females.finish();
    const bool hasHeader = header.exec(QStringLiteral("SELECT rowid FROM yr_prhuvud ORDER BY rowid LIMIT 1")) &&
                           header.next();
    const QVariant headerRow = hasHeader ? header.value(0) : QVariant();
    header.finish();
    if (OnStart)
        OnStart();
    if (OnProgress)
        OnProgress(0);

    // 3. First pass: the largest number of milkings on one line of a female.
    for (const QString &line : values) {
        if (line.isEmpty())
            continue;
        // The milkings on a line do not depend on largestMilkings, so 0 can be passed while that
        // number is still being found.
        const TAdisValueLine v = ReadAdisValueLine(line, options, 0);
        const int barnNo = int(AdisField(line, 9, 12));
        if (barnNo > 0 && anyFemale.contains(barnNo) && v.Fault.isEmpty())
            largestMilkings = std::max(largestMilkings, v.Milkings);
        result = true;
    }

    // 4. Second pass, in one transaction.
    TSqlTransaction transaction;
    try {
        BeginSqlTransaction(m_herd, transaction);
        QSqlQuery update(m_herd), insert(m_herd), tank1(m_herd), tank2(m_herd);
        PrepareBound(update, QStringLiteral("UPDATE yr_mjolk SET KGMJMO = CASE WHEN ? THEN ? ELSE KGMJMO END,"
                                            " KGMJMI = CASE WHEN ? THEN ? ELSE KGMJMI END,"
                                            " KGMJKV = CASE WHEN ? THEN ? ELSE KGMJKV END,"
                                            " IDKOPPNR = CASE WHEN ? THEN ? ELSE IDKOPPNR END,"
                                            " BEKOMM = CASE WHEN ? THEN ? ELSE BEKOMM END WHERE rowid = ?"));
        PrepareBound(insert, QStringLiteral("INSERT INTO yr_mjolk (ANSIST, IDBONR, KDKOEN) VALUES (?, ?, 2)"));
        PrepareBound(tank1, QStringLiteral("UPDATE yr_prhuvud SET IDKOPPNR1 = ? WHERE rowid = ?"));
        PrepareBound(tank2, QStringLiteral("UPDATE yr_prhuvud SET IDKOPPNR2 = ? WHERE rowid = ?"));
        int nextAnsist = SqliteDb::selectValue(m_herd, QStringLiteral("SELECT MAX(ANSIST) FROM yr_mjolk")).toInt() + 1;
        int tankCounter = 1;
        int written = 0;
        const QString missing = QStringLiteral("Saknas i ferbon");
        for (int i = 0; i < values.size(); ++i) {
            if (lines.at(i).size() > 2 && i % 20 == 0 && OnProgress)
                OnProgress(int(qlonglong(i) * 100 / lines.size()));
            const QString &line = values.at(i);
            if (line.isEmpty())
                continue;
            const TAdisValueLine v = ReadAdisValueLine(line, options, largestMilkings);
            if (v.BarnNo == QLatin1String("0000")) {
                // The first 0000 line belongs to IDKOPPNR1 and the second to IDKOPPNR2; later ones
                // are passed over. The counter moves on even when no bottle was read, so a first
                // line without a bottle does not shift the second into its column.
                if (tankCounter >= 3 || !options.Handheld || !hasHeader)
                    continue;
                // A tank bottle is read A first, a cow's C first.
                const double bottle = v.BottleA > 0 ? v.BottleA : v.BottleB > 0 ? v.BottleB : v.BottleC;
                if (bottle > 0) {
                    QSqlQuery &tank = tankCounter == 1 ? tank1 : tank2;
                    // A tank bottle that cannot be written is left out; the line counts.
                    tank.bindValue(0, bottle);
                    tank.bindValue(1, headerRow);
                    tank.exec();
                }
                ++tankCounter;
                continue;
            }
            const int barnNo = int(AdisField(line, 9, 12));
            auto row = rows.find(barnNo);
            const bool blocked = row != rows.end() && row->Blocked;
            // Yields that would be written must be ones a hand could have entered; the
            // cow keeps what she has rather than take a garbled or impossible figure.
            if (!blocked && (!options.Handheld || options.HandheldYields) && !v.Fault.isEmpty()) {
                Skipped.append({i + 1, v.Fault});
                continue;
            }
            // Comes after the fault check, so a line that is skipped there creates no row. The new
            // row is put into rows, and a second line with the same number then updates it instead
            // of inserting again.
            if (row == rows.end()) {
                RunPrepared(insert, {nextAnsist++, barnNo});
                row = rows.insert(barnNo, {insert.lastInsertId().toLongLong(), false});
            }
            // A blocked cow gets yields = true with NULL values, which empties her three yields
            // whatever the options say. For other cows the handheld recorder writes yields only
            // with HandheldYields, and each false flag makes its CASE keep the stored value.
            const bool fill = !row->Blocked;
            const bool yields = !fill || !options.Handheld || options.HandheldYields;
            const double bottle = v.BottleC > 0 ? v.BottleC : v.BottleB > 0 ? v.BottleB : v.BottleA;
            const bool setBottle = fill && options.Handheld && bottle > 0;
            const bool comment = !activeFemale.contains(barnNo);
            RunPrepared(update, {yields, fill ? adisPositiveOrNull(v.Morning) : QVariant(),
                                 yields, fill ? adisPositiveOrNull(v.Midday) : QVariant(),
                                 yields, fill ? adisPositiveOrNull(v.Evening) : QVariant(),
                                 setBottle, setBottle ? QVariant(bottle) : QVariant(),
                                 comment, comment ? QVariant(missing) : QVariant(),
                                 row->RowId});
            ++written;
            if (AfterRow)
                AfterRow(written);
        }
        CommitSqlTransaction(transaction);
    } catch (const std::exception &error) {
        RollbackIfActive(transaction);
        largestMilkings = 0;
        Skipped.clear();
        adisMessage(QStringLiteral("Fel har uppstått vid uppdatering av provmjölkningen:\r") +
                        QString::fromUtf8(error.what()),
                    mtError);
        return false;
    }

    // 5. Only now the file is moved aside: an older file of the new name goes first.
    const QString oldName = AdisOldFileName(fileName);
    // QFile::rename refuses to overwrite an existing file, hence the removal before it.
    if (oldName != fileName) {
        QFile::remove(oldName);
        QFile::rename(fileName, oldName);
    }
    return result;
}

} // namespace Flinta
