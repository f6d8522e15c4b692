/*
 * Keeps the tables of the current herd open on two connections and finds animals, bulls and
 * weighings in them. uteMedReg and uteRas read the common database, the other tables the herd's;
 * OpenTables gives them their connections and refreshHerdHeader derives the Recording flag. The
 * searches answer by moving the cursor of a shared table, so the found record is read from that
 * table afterwards. Index and filter stay as a search left them and affect the next one.
 */
#include "FerboData.h"

#include "CodeListRoutines.h"
#include "CodeLists.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FerboGlobals.h"
#include "ProgramMessageBox.h"
#include "FerboTexts.h"
#include "SqliteDb.h"

namespace Ferbo {

namespace {
// -1 can stand for a bad part because signs are refused: no accepted part is negative.
int partOf(const QString &key, int from, int length)
{
    int value = 0;
    const QString part = key.mid(from, length);
    // Every character must be a digit: a sign or a blank is no part of a key.
    for (QChar c : part)
        if (!c.isDigit()) return -1;
    return TryParseInt(part, value) ? value : -1;
}

// A number of a bull's pick-list entry: 0 when blank, else the whole number.
int entryNumber(const QString &text)
{
    // A text such as "12a" throws instead of counting as 0. SeekBull converts its entry before it
    // moves the cursor, so the table keeps its position then.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0;
    int value = 0;
    if (!TryParseInt(trimmed, value)) throw ConvertError(QStringLiteral("'%1' är inte ett giltigt heltal").arg(trimmed));
    return value;
}

// The key is built up apart from any table and used by the GotoKey that follows, so the two belong
// directly together. values must have an entry for each field.
void setKey(const QStringList &fields, const QVariantList &values)
{
    SetKey();
    for (int i = 0; i < fields.size(); ++i) AddKeyValue(fields.at(i), values.at(i));
}

// Sex comes before birth year here, while the text key read by ParseAnimalKey has the year first.
const QStringList kAnimalKey{QStringLiteral("IDFOR"), QStringLiteral("IDBES"), QStringLiteral("IDONR"),
                             QStringLiteral("KDKOEN"), QStringLiteral("IDFAAR")};
} // namespace

// The parts are 2, 6, 4, 4 and 1 characters long: "00123456001220193" gives 0, 123456, 12, 2019
// and sex 3. Characters after the 17th are ignored. When one part is bad the result is false,
// though the good parts are still filled in.
bool ParseAnimalKey(const QString &key, int &idFor, int &idBes, int &idOnr, int &idFaar, int &kdKoen)
{
    idFor = idBes = idOnr = idFaar = kdKoen = -1;
    if (key.size() <= 16) return false;
    idFor = partOf(key, 0, 2);
    idBes = partOf(key, 2, 6);
    idOnr = partOf(key, 8, 4);
    idFaar = partOf(key, 12, 4);
    kdKoen = partOf(key, 16, 1);
    return idFor != -1 && idBes != -1 && idOnr != -1 && idFaar != -1 && kdKoen != -1;
}

TDataModule1::TDataModule1(TDbGlobals &db, TGlobals &globals)
    : Animal(db), Animal2(db), m_db(db), m_globals(globals)
{
    // Only names and SQL are set here; the tables get their connections when they are opened, as
    // the herd can change while the module lives.
    uteMedReg.setTableName(QStringLiteral("yr_medreg"));
    uteRas.setTableName(QStringLiteral("yr_ras"));
    uteHarst.setTableName(QStringLiteral("yr_harst"));
    uteJournal.setTableName(QStringLiteral("yr_journal"));
    uteBesJourn.setTableName(QStringLiteral("yr_besjourn"));
    uteKalvning.setTableName(QStringLiteral("yr_kalvning"));
    uteFostMode.setTableName(QStringLiteral("yr_fostmode"));
    uteVagning.setTableName(QStringLiteral("yr_vagning"));
    uteSandCdb.setTableName(QStringLiteral("yr_sandcdb"));
    uteTjur.setTableName(QStringLiteral("yr_tjur"));
    uteBetInsDr.setTableName(QStringLiteral("yr_betinsdr"));
    uteDjE.setTableName(QStringLiteral("yr_dje"));
    uqyVagning.setSql(QStringLiteral("SELECT * FROM yr_vagning WHERE idfor = :idfor AND idbes = :idbes "
                                     "AND idonr = :idonr AND kdkoen = :kdkoen AND idfaar = :idfaar"));
    uqyVagningExists.setSql(QStringLiteral(
        "SELECT * FROM yr_vagning WHERE idfor = :idfor AND idbes = :idbes AND idonr = :idonr AND kdkoen = :kdkoen "
        "AND idfaar = :idfaar AND dahand = :dahand AND kdhand = :kdhand AND kdtillf = :kdtillf"));

    const QSqlDatabase common = db.CommonConnection();
    UtgOrsak = std::make_unique<TUtgOrsak>(common);
    KalvAnv = std::make_unique<TKalvAnv>(common);
    Floss = std::make_unique<TFloss>(common);
    Ras = std::make_unique<TRas>(common);
    SetDataModuleRas(Ras.get());
}

// The body runs before the members are destroyed, so the shared pointer is cleared while Ras still
// exists.
TDataModule1::~TDataModule1() { SetDataModuleRas(nullptr); }

int TDataModule1::HerdCount() const
{
    return SqliteDb::selectValue(m_db.CommonConnection(),
                                 QStringLiteral("SELECT COUNT(idbesnr) FROM yr_besreg WHERE kdappl4 = 1"))
        .toInt();
}

// A number registered twice gives false as well, since the count has to be exactly 1. The common
// database must be open.
bool TDataModule1::HerdRegistered(const QString &herd) const
{
    if (herd.isEmpty()) return false;
    int number = 0;
    if (!TryParseInt(herd.trimmed(), number)) return false;
    return SqliteDb::selectValue(m_db.CommonConnection(),
                                 QStringLiteral("SELECT COUNT(idbesnr) FROM yr_besreg WHERE kdappl4 = 1 AND idbesnr = ?"),
                                 {number})
               .toInt()
        == 1;
}

// Mode 2 only renews the header, mode 1 reopens the tables and then renews it, and other modes
// such as 0 only reopen. Closing first lets the tables take over the connections of a newly chosen
// herd.
void TDataModule1::OpenTables(int mode)
{
    if (mode != 2) {
        CloseTables();
        Animal.Close();
        Animal2.Close();
        openHerdTables();
    }
    if (mode == 1 || mode == 2) refreshHerdHeader();
}

void TDataModule1::openHerdTables()
{
    // The first table that fails ends the opening: those after it stay closed, the user gets one
    // message, and the caller continues as after a success.
    try {
        const QSqlDatabase common = m_db.CommonConnection();
        const QSqlDatabase herd = m_db.HerdConnection();
        for (TableDataSet *table : {&uteMedReg, &uteRas}) {
            table->setConnection(common);
            table->open();
        }
        Animal.Open();
        Animal2.Open();
        // This query gets its connection only; its parameters have to be set before it is opened.
        uqyVagning.setConnection(herd);
        for (TableDataSet *table : {&uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteFostMode, &uteSandCdb,
                                    &uteVagning, &uteBetInsDr, &uteTjur, &uteDjE}) {
            table->setConnection(herd);
            table->open();
        }
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("Problem vid öppning av tabeller i datamodul."), mtError, mbOK);
    }
}

void TDataModule1::refreshHerdHeader()
{
    // Both header tables are needed below. In mode 2 they may still be closed, so each is paired
    // with the connection to open it on.
    const std::pair<TableDataSet *, QSqlDatabase> header[] = {{&uteMedReg, m_db.CommonConnection()},
                                                             {&uteBesJourn, m_db.HerdConnection()}};
    for (const auto &[table, connection] : header) {
        if (table->isActive()) {
            RefreshTable(*table, true);
        } else {
            table->setConnection(connection);
            table->open();
        }
    }
    m_db.SetIndex(uteMedReg, QStringLiteral("BESNR"));
    int herd = 0;
    const bool found = TryParseInt(m_globals.Herd, herd)
        && LocateRecord(uteMedReg, QStringLiteral("IDBESNR"), QVariantList{herd});
    // An empty journal header counts as not recording.
    const bool hRecording = !uteBesJourn.isEmpty() && uteBesJourn.value(QStringLiteral("HKONTR")).toBool();
    if (!found) {
        ShowMessageBox(QStringLiteral("Besättningen saknas i medlemsregistret!"), mtError, mbOK);
        // Without its member row the herd's own journal header is all there is to go by.
        m_globals.Recording = hRecording;
    } else {
        // One of the four flags is enough to turn Recording on.
        m_globals.Recording = uteMedReg.value(QStringLiteral("KONTROLL")).toBool()
            || uteMedReg.value(QStringLiteral("SEMIN")).toBool() || hRecording
            || uteMedReg.value(QStringLiteral("KOTTKON")).toBool();
    }
    // The callback is for the true case only; a herd without recording does not trigger it.
    if (m_globals.Recording && OnRecording) OnRecording();
}

// Animal and Animal2 are not included: whoever needs everything shut, as before a restore, closes
// them as well.
void TDataModule1::CloseTables()
{
    for (TableDataSet *table : {&uteMedReg, &uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteFostMode,
                                &uteSandCdb, &uteVagning, &uteBetInsDr, &uteTjur, &uteDjE, &uteRas})
        table->close();
}

void TDataModule1::RefreshTables()
{
    // Closed tables are passed over, so a refresh never opens one.
    const auto refresh = [](TableDataSet &table) {
        if (table.isActive()) RefreshTable(table, true);
    };
    refresh(uteMedReg);
    Animal.Refresh();
    Animal2.Refresh();
    for (TableDataSet *table : {&uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteFostMode, &uteSandCdb,
                                &uteVagning, &uteBetInsDr, &uteTjur, &uteDjE, &uteRas})
        refresh(*table);
}

// Searches within whatever filter uteHarst has at the moment, so an animal outside it is not
// found. LocateAnimal removes the filter first.
bool TDataModule1::LocateAnimalInView(const QString &idFor, const QString &idBes, const QString &idOnr, int idFaar,
                                      int kdKoen)
{
    m_db.SetIndex(uteHarst, QStringLiteral("IND"));
    setKey(kAnimalKey, {idFor, idBes, idOnr, kdKoen, idFaar});
    return GotoKey(uteHarst);
}

bool TDataModule1::LocateAnimalKey(const QString &key)
{
    int idFor, idBes, idOnr, idFaar, kdKoen;
    if (!ParseAnimalKey(key, idFor, idBes, idOnr, idFaar, kdKoen)) return false;
    // Association 0 in the key stands for "SE", while another number is searched as its digits.
    // The numbers also lose their leading zeros, so ear number 0012 is searched as 12.
    return LocateAnimalInView(idFor == 0 ? QStringLiteral("SE") : QString::number(idFor), QString::number(idBes),
                              QString::number(idOnr), idFaar, kdKoen);
}

// uteHarst must already stand on the animal, as the key is read from its current row. The
// journal's filter is emptied first, because a row hidden by an earlier one could not be found.
bool TDataModule1::LocateJournalOfAnimal()
{
    SetFilterText(uteJournal, QString());
    SetFilterActive(uteJournal, true);
    m_db.SetIndex(uteJournal, QStringLiteral("IND"));
    QVariantList key;
    for (const QString &field : kAnimalKey) key << uteHarst.value(field).toString();
    setKey(kAnimalKey, key);
    return GotoKey(uteJournal);
}

// The filter leaves out the other sex and departed animals, whose barn numbers may be in use
// again. It stays active on uteHarst after the search.
bool TDataModule1::LocateBarnNo(const QString &barnNo, const QString &sex)
{
    QString filter = QStringLiteral("KDKOEN = ") + NumberTextOf(sex);
    AppendWithSeparator(filter, QStringLiteral("KDAKTIV <> 'U'"), QStringLiteral("AND"));
    SetFilterText(uteHarst, filter);
    SetFilterActive(uteHarst, true);
    m_db.SetIndex(uteHarst, QStringLiteral("IDBONR"));
    setKey({QStringLiteral("IDBONR")}, {barnNo});
    return GotoKey(uteHarst);
}

bool TDataModule1::LocateAnimal(const QString &idFor, const QString &idBes, const QString &kdKoen,
                                const QString &idOnr, const QString &idFaar)
{
    SetFilterText(uteHarst, QString());
    SetFilterActive(uteHarst, true);
    m_db.SetIndex(uteHarst, QStringLiteral("IND"));
    setKey(kAnimalKey, {idFor, idBes, idOnr, kdKoen, idFaar});
    return GotoKey(uteHarst);
}

bool TDataModule1::SeekEarNo(const QString &earNo, int n)
{
    const QString trimmed = earNo.trimmed();
    // A blank entry becomes 0, which the last condition refuses.
    const int number = IntOfText(trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
    // The walk stops at the first ear number that is not below the wanted one, so it depends on
    // this index giving them in rising order.
    m_db.SetIndex(uteHarst, QStringLiteral("FULLSTID"));
    uteHarst.first();
    while (!uteHarst.eof() && uteHarst.value(QStringLiteral("IDONR")).toInt() < number) uteHarst.next();
    // With ear numbers 11, 12, 12, 15 and 12 wanted, n = 2 lands on the second 12; n = 3 lands on
    // 15 and gives false.
    if (!uteHarst.eof()) uteHarst.moveBy(n - 1);
    // Past the last row there is no n-th animal, whatever the last row holds.
    return !uteHarst.eof() && !uteHarst.isEmpty() && uteHarst.value(QStringLiteral("IDONR")).toInt() == number
        && number > 0;
}

bool TDataModule1::SeekBull(int kind, const QString &text, int n)
{
    if (kind < 1 || kind > 4) return false;
    TableDataSet &t = uteTjur;
    // Reads the row the cursor is on at the time of the call, so matches and before can be built
    // once and follow the walk.
    const auto at = [&t](const char *field) { return t.value(QLatin1String(field)); };
    const qsizetype dash = text.indexOf(u'-');
    const bool notDash = text.trimmed() != QLatin1String("-");
    std::function<bool()> matches;
    std::function<bool()> before; // kinds 2 and 4 walk an ordered list
    switch (kind) {
    case 1: {
        // "123-4567" gives station 123 and code 4567. Without a dash both are 0, and at most 11
        // characters after the dash are read.
        const int station = dash < 0 ? 0 : entryNumber(text.left(dash));
        const int code = dash < 0 ? 0 : entryNumber(text.mid(dash + 1, 11));
        matches = [=] { return at("IDTJC").toInt() == station && at("IDKODNR").toInt() == code; };
        break;
    }
    case 2: {
        const int number = entryNumber(text);
        matches = [=] { return at("IDONR").toInt() == number; };
        before = [=] { return at("IDONR").toInt() < number; };
        break;
    }
    case 3: {
        int stam = 0, breed = 0;
        if (dash >= 0) {
            stam = entryNumber(text.left(dash));
            breed = RasCodeOfText(text.mid(dash + 1)).toInt();
        }
        matches = [=] { return qRound64(at("IDSTAM").toDouble()) == stam && at("KDRASD2").toInt() == breed; };
        break;
    }
    case 4: {
        matches = [=] { return at("BEDJUR").toString() == text; };
        before = [=] { return DataSet::compareValues(FieldType::Text, at("BEDJUR"), text, false) < 0; };
        break;
    }
    }
    t.first();
    // Kinds 2 and 4 stop at the first row not below the entry, so the caller must have put uteTjur
    // in the matching order. Kinds 1 and 3 look at each row until one fits.
    if (before) {
        while (!t.eof() && before()) t.next();
    } else {
        while (!t.eof() && !matches()) t.next();
    }
    // The n-th hit is taken n - 1 rows further on and tested again, so equal bulls are counted
    // only while they stand next to each other.
    if (!t.eof()) t.moveBy(n - 1);
    if (t.eof() || t.isEmpty() || !matches()) return false;
    // An empty entry or a lone "-" is read as zeros and could fit a bull without numbers; such a
    // hit is refused here, though the cursor has moved.
    switch (kind) {
    case 2:
    case 4: return !IsBlank(text);
    default: return notDash;
    }
}

bool TDataModule1::FindInTable(const QString &table, const FieldCondition &condition)
{
    // The qualifier is needed: inside the class the plain name would mean this method and not the
    // free function.
    return Ferbo::FindInTable(m_db.HerdConnection(), table, condition);
}

bool TDataModule1::VagningExists(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                                 const QVariant &kdKoen, const QVariant &idFaar, const QVariant &daHand,
                                 const QVariant &kdHand, const QVariant &kdTillf)
{
    try {
        // Closed first because the query may still hold the previous result, perhaps from another
        // herd's connection.
        uqyVagningExists.close();
        uqyVagningExists.setConnection(m_db.HerdConnection());
        const char *names[] = {"idfor", "idbes", "idonr", "kdkoen", "idfaar", "dahand", "kdhand", "kdtillf"};
        const QVariant values[] = {idFor, idBes, idOnr, kdKoen, idFaar, daHand, kdHand, kdTillf};
        for (int i = 0; i < 8; ++i) {
            QVariant value = values[i];
            // Dates are bound as ISO text such as 2019-03-07, the form in which dahand is
            // compared.
            if (value.metaType().id() == QMetaType::QDate) value = value.toDate().toString(Qt::ISODate);
            uqyVagningExists.setParam(QLatin1String(names[i]), value);
        }
        uqyVagningExists.open();
        return !uqyVagningExists.isEmpty();
    } catch (...) {
        // A query that cannot run answers the same as no such weighing.
        return false;
    }
}

int TDataModule1::NextJournalNo() const
{
    const QVariant max =
        SqliteDb::selectValue(m_db.HerdConnection(), QStringLiteral("SELECT MAX(idnrhand) FROM yr_journal"));
    // MAX over an empty journal is null, which reads as 0, so the first number is 1. Nothing is
    // reserved: the number holds only until another row is written.
    return int(qRound64(max.toDouble())) + 1;
}

// Each side has its own series, and rows without a positive idnrvisa do not count: with 57 as the
// highest shown number on "+", the next is 58 whatever "-" has reached.
int TDataModule1::nextSideNo(const QString &side) const
{
    const QVariant max = SqliteDb::selectValue(
        m_db.HerdConnection(), QStringLiteral("SELECT MAX(idnrsida) FROM yr_journal WHERE idsida = ? AND idnrvisa > 0"),
        {side});
    return int(qRound64(max.toDouble())) + 1;
}

int TDataModule1::NextPlusSideNo() const { return nextSideNo(QStringLiteral("+")); }
int TDataModule1::NextMinusSideNo() const { return nextSideNo(QStringLiteral("-")); }

} // namespace Ferbo
