/*
 * Sets up the shared datasets, opens and refreshes them on the common and herd connections, and
 * moves their cursors in searches. The constructor only names the tables and loads the code lists;
 * OpenTables then connects and opens, and checkMember derives the recording flag from the opened
 * rows. The searches return a bool and leave their answer as the current row of uteHarst or
 * uteTjur, so index, filter and position are state that each search passes on to the next user.
 * Display texts for services are computed row by row through a callback.
 */
#include "Data.h"

#include "CodeListRoutines.h"
#include "CodeTexts.h"
#include "DataSetModel.h"
#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "SqliteDb.h"

namespace Flinta {

namespace {

const char *const kStrawColours[] = {"",     "Blå",   "Brun",    "Grön",    "Grå",  "Gul",  "Laxfärgad",
                                     "Lila", "Ofärgad", "Orange", "Pistage", "Rosa", "Röd", "Turkos"};

} // namespace

QString StrawColourText(int code)
{
    // The bounds match the 14 entries of the array; code 0 is valid and gives an empty text.
    return code >= 0 && code <= 13 ? QString::fromUtf8(kStrawColours[code]) : QString();
}

void ApplyDisplayLabels(DataSetModel &model, const QString &tableName)
{
    struct Label {
        const char *table, *field, *caption;
    };
    static const Label labels[] = {
        {"yr_sandcdb", "DASAND", "Datum"},
        {"yr_sandcdb", "IDSANDNR", "Sändningsnr"},
        {"yr_sandcdb", "IDPNR", "Pers.nr/Org.nr"},
        {"yr_betinsdr", "IDFOR", "Förening"},
        {"yr_betinsdr", "IDBES", "Besättning"},
        {"yr_betinsdr", "IDONR", "Öronnr"},
        {"yr_betinsdr", "IDFAAR", "F-år"},
        {"yr_betinsdr", "IDBONR", "Löpnr"},
        {"yr_betinsdr", "DAINSBET", "Datum"},
        {"yr_betinsdr", "KDINSBET", "Typ av händelse"},
        {"yr_betinsdr", "kdtinsbet", "Typ av händelse"},
        {"yr_betinsdr", "KDREDRHU", "Dräktig"},
        {"yr_betinsdr", "DASDATBP", "Sista dag bet.per."},
        {"yr_betinsdr", "IDTJM", "Tjänsteman"},
        {"yr_betinsdr", "BETJURNAMN", "Namn"},
        {"yr_betinsdr", "KDKONSSORT", "KS"},
        {"yr_betinsdr", "BETJURID", "Använd tjur"},
        {"yr_betinsdr", "bettjurid", "Använd tjur"},
        {"yr_betinsdr", "KDBRUNST", "Brunst"},
        {"yr_betinsdr", "KDUPPLYS", "Upplysn"},
        {"yr_betinsdr", "kdkod", "Kod"},
        {"yr_tjur", "IDFOR", "För"},
        {"yr_tjur", "IDBES", "Besättn"},
        {"yr_tjur", "IDONR", "Öronnr"},
        {"yr_tjur", "KDRASD1", "Ras 1"},
        {"yr_tjur", "KDRASD2", "Ras 2"},
        {"yr_tjur", "IDSTAM", "Stb nr"},
        {"yr_tjur", "IDTJC", "Tjc"},
        {"yr_tjur", "IDKODNR", "Kodnr"},
        {"yr_tjur", "KDKONSSORT", "KS"},
        {"yr_tjur", "BEDJUR", "Namn"},
        {"yr_tjur", "ANTDOSER", "Antal doser"},
        {"yr_tjur", "KDFARG", "Färg payette"},
        {"yr_tjur", "BEKANISTER", "Kanister"},
        {"yr_tjur", "BEOVRIGT", "Övrigt"},
        {"yr_tjur", "IDFAAR", "F-år"},
        {"yr_tjur", "KDKOEN", "Kön"},
        {"yr_sin", "ANT", "Antal"},
        {"yr_sjuk", "ANT", "Antal"},
        {"yr_sjuk", "SJUKDOM", "Benämning"},
    };
    // The loop runs on after a hit, since one table has many captions. The table name is matched
    // without regard to case.
    for (const Label &label : labels) {
        if (tableName.compare(QLatin1String(label.table), Qt::CaseInsensitive) == 0)
            model.setDisplayLabel(QString::fromLatin1(label.field), QString::fromUtf8(label.caption));
    }
}

TDataModule1::TDataModule1(TDbGlobals &db, TGlobals &globals) : m_db(db), m_globals(globals)
{
    const std::pair<TableDataSet *, const char *> tables[] = {
        {&uteHarst, "yr_harst"},       {&uteJournal, "yr_journal"},   {&uteBesJourn, "yr_besjourn"},
        {&uteMedReg, "yr_medreg"},     {&uteKalvning, "yr_kalvning"}, {&uteSandCdb, "yr_sandcdb"},
        {&uteBetInsDr, "yr_betinsdr"}, {&uteTjur, "yr_tjur"},         {&uteDjE, "yr_dje"},
        {&uteRas, "yr_ras"},           {&uteSin, "yr_sin"},           {&uteSjuk, "yr_sjuk"},
        {&uteGrupp, "yr_grp"},         {&uteGrpDjur, "yr_grpdjur"},   {&uteVagning, "yr_vagning"},
    };
    for (const auto &[table, name] : tables) {
        table->setTableName(QString::fromLatin1(name));
        // Drops the "yr_" prefix: "yr_harst" becomes the object name "uteharst".
        table->setObjectName(QStringLiteral("ute") + QString::fromLatin1(name).mid(3));
    }
    uqyGetGrpNr.setSql(QStringLiteral("SELECT idgrpnr FROM yr_grpdjur WHERE idfor = :idfor AND idbes = :idbes"
                                      " AND idonr = :idonr AND kdkoen = :kdkoen AND idfaar = :idfaar"));
    uqyGetGrpNr.setReadOnly(true);

    // These three fields exist only in the dataset, not in yr_betinsdr; uteBetInsDrCalcFields
    // fills them. The callback holds this object's address, which stays valid because the class
    // cannot be copied.
    uteBetInsDr.addCalculatedField(QStringLiteral("kdtinsbet"), FieldType::Text);
    uteBetInsDr.addCalculatedField(QStringLiteral("bettjurid"), FieldType::Text);
    uteBetInsDr.addCalculatedField(QStringLiteral("kdkod"), FieldType::Text);
    uteBetInsDr.OnCalcFields = [this](DataSet &dataSet) { uteBetInsDrCalcFields(dataSet); };

    m_object1 = std::make_unique<TFlintaObject>();
    m_object2 = std::make_unique<TFlintaObject>();
    const QSqlDatabase common = m_db.CommonConnection();
    m_utgOrsak = std::make_unique<TUtgOrsak>(common);
    m_ras = std::make_unique<TRas>(common);
    // Registers a plain pointer for the shared breed routines. This object keeps the ownership, so
    // the destructor has to take the registration back.
    SetDataModuleRas(m_ras.get());
    uteRas.setConnection(common);
}

TDataModule1::~TDataModule1()
{
    CloseTables();
    // Must happen in the body: m_ras is destroyed right after it, and the breed routines would be
    // left with a dangling pointer.
    SetDataModuleRas(nullptr);
}

void TDataModule1::OpenTables(int mode)
{
    // Mode 2 skips the reopening and goes straight to the member check, so the rows the other
    // tables stand on are kept.
    if (mode != 2) {
        CloseTables();
        try {
            const QSqlDatabase common = m_db.CommonConnection();
            const QSqlDatabase herd = m_db.HerdConnection();
            for (TableDataSet *table : {&uteMedReg, &uteRas}) {
                table->setConnection(common);
                table->open();
            }
            m_object1->Open(m_db);
            m_object2->Open(m_db);
            for (TableDataSet *table :
                 {&uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteSandCdb, &uteBetInsDr, &uteTjur, &uteDjE}) {
                table->setConnection(herd);
                table->open();
            }
            // These four get only their connection here and stay closed until someone opens them.
            for (TableDataSet *table : {&uteSin, &uteSjuk, &uteGrupp, &uteGrpDjur})
                table->setConnection(herd);
        } catch (const std::exception &) {
            ShowMessageBox(QStringLiteral("Problem vid öppning av tabeller i datamodul."), mtError, mbOK);
            // Leaves before checkMember, which would otherwise work on a partly opened set of
            // tables and could show a second message.
            return;
        }
    }
    if (mode == 1 || mode == 2)
        checkMember();
}

// Reads the member row of the current herd and sets Recording from it. Each early end, by a
// missing herd or an exception, comes before the assignment or shows a message, so after a missing
// herd Recording keeps its earlier value.
void TDataModule1::checkMember()
{
    try {
        for (TableDataSet *table : {&uteMedReg, &uteBesJourn}) {
            // Mode 2 can come before the tables were ever opened; a closed table is therefore
            // connected and opened instead of refreshed.
            if (table->isActive()) {
                RefreshTable(*table, true);
            } else {
                table->setConnection(table == &uteMedReg ? m_db.CommonConnection() : m_db.HerdConnection());
                table->open();
            }
        }
        m_db.SetIndex(uteMedReg, QStringLiteral("BESNR"));
        if (!LocateRecord(uteMedReg, QStringLiteral("IDBESNR"), {m_globals.Herd.toLongLong()})) {
            ShowMessageBox(QStringLiteral("Besättningen saknas i medlemsregistret!"), mtError, mbOK);
            return;
        }
        uteBesJourn.first();
        // One of three flags is enough: KONTROLL or SEMIN in the member row, or HKONTR in the
        // first row of uteBesJourn. The isEmpty test keeps HKONTR from being read without a row.
        m_globals.Recording = uteMedReg.fieldByName(QStringLiteral("KONTROLL")).asBoolean()
                              || uteMedReg.fieldByName(QStringLiteral("SEMIN")).asBoolean()
                              || (!uteBesJourn.isEmpty() && uteBesJourn.fieldByName(QStringLiteral("HKONTR")).asBoolean());
        // Called on each check that finds the flag set, not only when it changes, so the handler
        // must bear repeated calls. A std::exception from it ends in the message below.
        if (m_globals.Recording && OnRecordingScheme)
            OnRecordingScheme();
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("Problem vid öppning av tabeller i datamodul."), mtError, mbOK);
    }
}

void TDataModule1::CloseTables()
{
    for (TableDataSet *table : {&uteMedReg, &uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteSandCdb,
                                &uteBetInsDr, &uteTjur, &uteDjE, &uteRas, &uteSin, &uteSjuk, &uteGrupp, &uteGrpDjur})
        table->close();
    m_object1->Close();
    m_object2->Close();
}

void TDataModule1::RefreshTables()
{
    // Nothing is caught here, unlike in OpenTables: an error reaches the caller and the tables
    // after it are not refreshed.
    RefreshTable(uteMedReg, true);
    m_object1->Refresh();
    m_object2->Refresh();
    for (TableDataSet *table : {&uteJournal, &uteBesJourn, &uteKalvning, &uteHarst, &uteSandCdb, &uteBetInsDr,
                                &uteTjur, &uteDjE, &uteRas, &uteSin, &uteSjuk, &uteGrupp, &uteGrpDjur})
        RefreshTable(*table, true);
}

int TDataModule1::HerdCount()
{
    return SqliteDb::selectValue(m_db.CommonConnection(),
                                 QStringLiteral("SELECT COUNT(*) FROM yr_besreg WHERE KDAPPL4 = 1"))
        .toInt();
}

bool TDataModule1::HerdRegistered(const QString &herd)
{
    if (herd.isEmpty())
        return false;
    try {
        bool ok = false;
        // Text that is no whole number means "not registered" and never reaches the database.
        const qlonglong number = herd.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        return SqliteDb::selectValue(m_db.CommonConnection(),
                                     QStringLiteral("SELECT 1 FROM yr_besreg WHERE KDAPPL4 = 1 AND IDBESNR = ?"),
                                     {number})
            .isValid();
    } catch (const std::exception &) {
        return false;
    }
}

bool TDataModule1::LocateBarnNo(const QString &barnNo, const QString &sex)
{
    m_db.SetIndex(uteHarst, QStringLiteral("IDBONR"));
    // The sex goes in only as a number: what the user typed never becomes filter text.
    uteHarst.setFilterText(QStringLiteral("KDKOEN = ") + NumberTextOf(sex) + QStringLiteral(" AND KDAKTIV <> 'U'"));
    uteHarst.setFiltered(true);
    // SetKey and AddKeyValue name no table; the key meets uteHarst only in GotoKey. Keep the calls
    // together, so that no other search changes the key in between.
    SetKey();
    AddKeyValue(QStringLiteral("IDBONR"), barnNo.trimmed());
    return GotoKey(uteHarst);
}

namespace {

// A typed number; an empty (or blank) text counts as 0, anything else that is no whole
// number raises ConvertError.
int numberOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    // Also fails for a number beyond the range of int, which then raises ConvertError like any
    // other bad text.
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' är inte ett giltigt heltal").arg(text));
    return value;
}

} // namespace

// Walks uteHarst from its first row to the first value not below the wanted one, then steps on to
// the asked occurrence. The index must therefore give the field in ascending order. With 5, 7, 7,
// 9 and wanted 7, occurrence 2 ends on the second 7 and returns true; occurrence 3 ends on 9 and
// returns false. The filter is not touched, so one left by LocateBarnNo still limits the rows.
bool TDataModule1::seekNumber(const QString &index, const QString &field, const QString &number, int occurrence)
{
    const int wanted = numberOf(number);
    m_db.SetIndex(uteHarst, index);
    // Fetched once and read again after each move, so it gives the value of whichever row is
    // current.
    const DataSetField value = uteHarst.fieldByName(field);
    uteHarst.first();
    while (!uteHarst.eof() && value.asInteger() < wanted)
        uteHarst.next();
    if (!uteHarst.eof() && occurrence > 1)
        uteHarst.moveBy(occurrence - 1);
    // Needed after the walk, which may have run off the end or stepped past the last equal row. A
    // blank text counts as 0 and is refused by the last condition.
    return !uteHarst.isEmpty() && value.asInteger() == wanted && wanted > 0;
}

bool TDataModule1::SeekBarnNo(const QString &barnNo, const QString &sex, int occurrence)
{
    Q_UNUSED(sex);
    return seekNumber(QStringLiteral("IDBONR"), QStringLiteral("IDBONR"), barnNo, occurrence);
}

bool TDataModule1::SeekEarNo(const QString &sex, const QString &earNo, int occurrence)
{
    Q_UNUSED(sex);
    return seekNumber(QStringLiteral("FULLSTID"), QStringLiteral("IDONR"), earNo, occurrence);
}

bool TDataModule1::LocateAnimal(const QString &idfor, const QString &idbes, const QString &kdkoen,
                                const QString &idonr, const QString &idfaar)
{
    m_db.SetIndex(uteHarst, QStringLiteral("IND"));
    // Removes what LocateBarnNo may have left, which would hide the other sex and animals with
    // KDAKTIV 'U'.
    uteHarst.setFilterText(QString());
    uteHarst.first();
    SetKey();
    AddKeyValue(QStringLiteral("IDFOR"), idfor);
    AddKeyValue(QStringLiteral("IDBES"), idbes.trimmed());
    AddKeyValue(QStringLiteral("IDONR"), idonr.trimmed());
    AddKeyValue(QStringLiteral("IDFAAR"), idfaar.trimmed());
    AddKeyValue(QStringLiteral("KDKOEN"), kdkoen.trimmed());
    return GotoKey(uteHarst);
}

// Each kind parses the text into its search values, walks uteTjur with its own stop condition and
// then tests the row it ended on. That last test is needed because the walk may reach the end, and
// because occurrence counts rows from the first hit, not further hits. Numbers that do not convert
// raise ConvertError out of the method.
bool TDataModule1::SeekBull(int kind, const QString &text, int occurrence)
{
    TableDataSet &bulls = uteTjur;
    const QString trimmed = text.trimmed();
    const qsizetype dash = text.indexOf(u'-');
    const auto walk = [&](const std::function<bool()> &stop) {
        bulls.first();
        while (!bulls.eof() && !stop())
            bulls.next();
        if (!bulls.eof() && occurrence > 1)
            bulls.moveBy(occurrence - 1);
    };
    const auto field = [&](const char *name) { return bulls.fieldByName(QString::fromLatin1(name)); };
    switch (kind) {
    case 1: {
        // "12-345" gives station 12 and code 345. An empty half counts as 0, which is why a lone
        // "-" is refused in the result below.
        const int station = dash < 0 ? 0 : numberOf(text.left(dash));
        const int code = dash < 0 ? 0 : numberOf(text.mid(dash + 1, 11));
        const auto matches = [&] {
            return field("IDTJC").asInteger() == station && field("IDKODNR").asInteger() == code;
        };
        walk(matches);
        return !bulls.isEmpty() && matches() && trimmed != QLatin1String("-");
    }
    case 2: {
        const int ear = numberOf(text);
        // Stops at the first ear number not below the wanted one, so the equality test below
        // decides whether it was found.
        walk([&] { return field("IDONR").asInteger() >= ear; });
        return !bulls.isEmpty() && field("IDONR").asInteger() == ear && !trimmed.isEmpty();
    }
    case 3: {
        double studBook = 0;
        int breed = 0;
        if (dash >= 0) {
            studBook = numberOf(text.left(dash));
            // The bull lists show the breed by its short text ("4000-SLB"), while the
            // pick list holds "code short-text": the short text alone names the breed too.
            const QString part = text.mid(dash + 1, 3).trimmed();
            // Covers only the breed lookup: if that throws, the search goes on with breed 0. A bad
            // stud-book number is parsed outside it and still raises ConvertError.
            try {
                const QString code = RasCodeOfText(part);
                breed = code.toInt();
                // An empty code has left breed at 0. For "4000-SLB" the loop then looks for the
                // item whose text after the first blank is "SLB" and takes its value.
                if (code.isEmpty()) {
                    for (const TCodeItem &item : m_ras->PickList) {
                        if (!part.isEmpty() && TextAfterFirstBlank(item.text).compare(part, Qt::CaseInsensitive) == 0) {
                            breed = item.value;
                            break;
                        }
                    }
                }
            } catch (const std::exception &) {
                breed = 0;
            }
        }
        const auto matches = [&] {
            return field("IDSTAM").asFloat() == studBook && field("KDRASD2").asInteger() == breed;
        };
        walk(matches);
        return !bulls.isEmpty() && matches() && trimmed != QLatin1String("-");
    }
    case 4: {
        // Compares the whole name as typed, ignoring case but not surrounding blanks.
        const auto matches = [&] { return field("BEDJUR").asString().compare(text, Qt::CaseInsensitive) == 0; };
        walk(matches);
        return !bulls.isEmpty() && matches() && !trimmed.isEmpty();
    }
    default:
        return false;
    }
}

// Runs as the OnCalcFields callback of uteBetInsDr and writes its results back into the row it is
// given.
void TDataModule1::uteBetInsDrCalcFields(DataSet &dataSet)
{
    const int type = dataSet.value(QStringLiteral("KDINSBET")).toInt();
    static const char *const kinds[] = {"Semin", "Enstaka bet", "Fribetäckning", "ET-inläggning", "Beh/stat/spec",
                                        "Djurägarsemin"};
    // Types count from 1, so type 3 reads kinds[2], "Fribetäckning". Other types get no kdtinsbet
    // text.
    if (type >= 1 && type <= 6)
        dataSet.setValue(QStringLiteral("kdtinsbet"), QString::fromUtf8(kinds[type - 1]));
    dataSet.setValue(QStringLiteral("bettjurid"),
                     BullIdText(dataSet.value(QStringLiteral("BETJURID")).toString(),
                                dataSet.value(QStringLiteral("KDTYPIDF")).toString()));
    // Stays empty for types 1 and 4. Types 2 and 3 show their own name, while 5 and 6 show the
    // pregnancy result once there is one: type 5 with KDREDRHU 0 or null gives "Beh/stat/spec",
    // with 2 "Dräktig", and with 7 the bare "7".
    QString code;
    if (type == 2 || type == 3) {
        code = QString::fromUtf8(kinds[type - 1]);
    } else if (type == 5 || type == 6) {
        const QVariant checked = dataSet.value(QStringLiteral("KDREDRHU"));
        const int status = checked.toInt();
        if (status == 0)
            code = QString::fromUtf8(kinds[type - 1]);
        else if (status == 1)
            code = QStringLiteral("Ej dräktig");
        else if (status == 2)
            code = QStringLiteral("Dräktig");
        else
            code = QString::number(status);
    }
    dataSet.setValue(QStringLiteral("kdkod"), code);
}

} // namespace Flinta
