/*
 * Holds the herd's import, milk and register tables and the prepared queries of the program, and
 * posts events into the herd journal. The constructor creates the datasets unconnected; the
 * BeforeOpen hook gives a dataset its herd or common connection and its sort order at the moment
 * it opens. Import tables number their new rows and tell the correction window about moves and
 * deletes while the navigator points at them. Posting goes through AddJournalRow, which takes a
 * page number, steps the ear number series and inserts the row as one unit. SetPostingRun switches
 * the number series to remembered page numbers and makes a failed step a matter for the caller's
 * transaction.
 */
#include "FdmUlmor.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "HostServices.h"
#include "SqliteDb.h"
#include "UlmGlobals.h"
#include "UlmRoutines.h"
#include "YnkBer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

namespace Ulmora {

namespace {

// The eight import tables the exchange fills, in the order they open.
const QStringList kImportTables{QStringLiteral("uteImpKalvn"), QStringLiteral("uteImpInk"),
                                QStringLiteral("uteImpFKalv"), QStringLiteral("uteImpUtg"),
                                QStringLiteral("uteImpInsBet"), QStringLiteral("uteImpSinSj"),
                                QStringLiteral("uteImpHull"), QStringLiteral("uteImpMlk")};
// The groups name datasets by the names given to addTable. They are looked up with m_byName.at,
// which throws std::out_of_range for a name that was not registered, so a renamed dataset must be
// renamed here too.
const QStringList kMilkTables{QStringLiteral("uteIndPmRes"), QStringLiteral("uteBesPmRes"),
                              QStringLiteral("uteAktDvUpp")};
const QStringList kHerdTables{
    QStringLiteral("uteIndPmRes"), QStringLiteral("uteMjolk"), QStringLiteral("uteMjbarhet"),
    QStringLiteral("uteBesReg"), QStringLiteral("uteMedReg"), QStringLiteral("uteSjuk"), QStringLiteral("uteSin"),
    QStringLiteral("uteBetInsDr"), QStringLiteral("uteHull"), QStringLiteral("uteHarst"),
    QStringLiteral("uteHarstKalvNr"), QStringLiteral("uteJournal"), QStringLiteral("uteSandCDB"),
    QStringLiteral("uteTjur"), QStringLiteral("uteFostMode"), QStringLiteral("uteLevppn"),
    QStringLiteral("uteBesJourn"), QStringLiteral("uteKalvning"), QStringLiteral("utePrHuvud")};

// The import table whose rows a kind counts and deletes: births and calvings share
// um_impkalvn for counting, but only kind 1 names it for deleting.
QString countTable(int kind)
{
    // Several kinds share one table, so the name alone does not pick out a kind's rows: the
    // statements for the shared tables must also test KDHANDTYP. An empty name tells the callers
    // that the kind has no import table.
    switch (kind) {
    case ekBirth:
    case ekCalving: return QStringLiteral("um_impkalvn");
    case ekPurchase:
    case ekTempIn: return QStringLiteral("um_impink");
    case ekDeparture:
    case ekTempOut:
    case ekBackFromTempOut:
    case ekBackFromTempIn: return QStringLiteral("um_imputg");
    case ekInsemination:
    case ekCovering:
    case ekPregnancyTest: return QStringLiteral("um_impinsbet");
    case ekDryingOff:
    case ekDisease: return QStringLiteral("um_impsinsj");
    case ekMilkAverage:
    case ekIndividualMilking: return QStringLiteral("um_impmlk");
    case ekBodyCondition: return QStringLiteral("um_imphull");
    default: return QString();
    }
}

// A calving gets the empty name, so DeleteImported refuses it, although CountImported does count
// it. The rows of um_impkalvn are deleted through ekBirth.
QString deleteTable(int kind) { return kind == ekCalving ? QString() : countTable(kind); }

// A table name cannot be bound as a parameter and has to be joined into the statement, so
// NextIdNummer accepts just the names in this list. The comparison ignores case because the list
// is in lower case and the name is lowered first.
bool isNumberTable(const QString &table)
{
    static const QStringList tables{QStringLiteral("um_impkalvn"), QStringLiteral("um_impfkalv"),
                                    QStringLiteral("um_impink"),   QStringLiteral("um_imputg"),
                                    QStringLiteral("um_impinsbet"), QStringLiteral("um_impsinsj"),
                                    QStringLiteral("um_imphull"),  QStringLiteral("um_impmlk")};
    return tables.contains(table.toLower());
}

// Text that is no number becomes a null value, not 0, so that the calculated fields can be left
// unset instead of showing a false zero.
QVariant readInt(const QString &text)
{
    int value = 0;
    return TryParseInt(text, value) ? QVariant(value) : QVariant();
}

// An invalid date becomes an empty text. Valid ones become year-month-day texts, which sort and
// compare in date order.
QString iso(const QDate &date) { return date.toString(Qt::ISODate); }

int intOr(const QVariant &value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// Runs one step of the number series as a unit. Inside the caller's transaction (the
// posting run holds one for thousands of events) the step takes a savepoint of its own
// and releases it at once, so that savepoints do not pile up on the connection for the
// rest of the run; outside one it is a transaction of its own.
// A posting run (wholeRun) rolls back as one when a step fails: its steps need no
// savepoint, whose copies of every changed page would cost more than the step.
template <typename Exec, typename Work>
void runAsUnit(const QSqlDatabase &db, const char *name, bool wholeRun, Exec &&exec, Work &&work)
{
    // The flag alone is not enough: without an open transaction there is nobody to undo a
    // half-finished step, so the work then falls through to a transaction of its own below.
    if (wholeRun && SqliteDb::inTransaction(db)) {
        work();
        return;
    }
    if (!SqliteDb::inTransaction(db)) {
        RunInSqlTransaction(db, std::forward<Work>(work));
        return;
    }
    // The name goes into the statements unquoted, so it must be a plain SQL identifier.
    const QString savepoint = QString::fromLatin1(name);
    exec(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        work();
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint on the connection's stack, hence
        // the RELEASE after it. A failure of either is swallowed here so that the throw below
        // passes on the error that started it.
        try {
            exec(QStringLiteral("ROLLBACK TO ") + savepoint);
            exec(QStringLiteral("RELEASE ") + savepoint);
        } catch (const std::exception &) {
        }
        throw;
    }
    exec(QStringLiteral("RELEASE ") + savepoint);
}

} // namespace

// Covers the same eight kinds that NextSideNumber gives a page to. For the others the text is
// empty, but AddJournalRow has by then given up for want of a page, so no row gets an empty
// category. A new journal kind must be added in both places, and to the minus test in
// AddJournalRow if it belongs on that side.
QString JournalCategoryOfKind(int kind)
{
    switch (kind) {
    case ekBirth:
    case ekCalving: return QStringLiteral("FÖD");
    case ekPurchase: return QStringLiteral("INK");
    case ekDeparture: return QStringLiteral("UTG");
    case ekTempOut: return QStringLiteral("T-U");
    case ekBackFromTempOut: return QStringLiteral("RET");
    case ekTempIn: return QStringLiteral("T-I");
    case ekBackFromTempIn: return QStringLiteral("RTI");
    default: return QString();
    }
}

// The datasets are created as children of this object, which therefore deletes them. Nothing is
// opened here, so the connections need not exist yet. The tables come first, because the loops at
// the end look them up by name and importEvents compares against uteImpFKalv.
TDMU::TDMU(TDbGlobals &db, TGlobals &globals, QObject *parent) : QObject(parent), m_db(db), m_globals(globals)
{
    uteImpKalvn = addTable(QStringLiteral("uteImpKalvn"), QStringLiteral("um_impkalvn"), QStringLiteral("DAHAND"), false);
    uteImpFKalv = addTable(QStringLiteral("uteImpFKalv"), QStringLiteral("um_impfkalv"), QStringLiteral("IDNUMMER"), false);
    uteImpInk = addTable(QStringLiteral("uteImpInk"), QStringLiteral("um_impink"), QStringLiteral("DAHAND"), false);
    uteImpUtg = addTable(QStringLiteral("uteImpUtg"), QStringLiteral("um_imputg"), QStringLiteral("DAHAND"), false);
    uteImpInsBet = addTable(QStringLiteral("uteImpInsBet"), QStringLiteral("um_impinsbet"), QStringLiteral("DAHAND"), false);
    uteImpSinSj = addTable(QStringLiteral("uteImpSinSj"), QStringLiteral("um_impsinsj"), QStringLiteral("DAHAND"), false);
    uteImpHull = addTable(QStringLiteral("uteImpHull"), QStringLiteral("um_imphull"), QStringLiteral("DAHAND"), false);
    uteImpMlk = addTable(QStringLiteral("uteImpMlk"), QStringLiteral("um_impmlk"), QStringLiteral("PRIMARY"), false);
    // A second, read-only view of um_impmlk with its own position, so that reading it does not
    // move the row uteImpMlk stands on. It is in none of the groups and must be opened and
    // refreshed by itself.
    uteIndMlkUpp = addTable(QStringLiteral("uteIndMlkUpp"), QStringLiteral("um_impmlk"), QStringLiteral("PRIMARY"), false);
    uteIndMlkUpp->setReadOnly(true);
    uteIndPmRes = addTable(QStringLiteral("uteIndPmRes"), QStringLiteral("um_pmind"), QStringLiteral("PRIMARY"), false);
    uteBesPmRes = addTable(QStringLiteral("uteBesPmRes"), QStringLiteral("um_pmbes"), QStringLiteral("PRIMARY"), false);
    uteAktDvUpp = addTable(QStringLiteral("uteAktDvUpp"), QStringLiteral("um_aktind"), QStringLiteral("PRIMARY"), false);
    uteBesvar = addTable(QStringLiteral("uteBesvar"), QStringLiteral("um_besvar"), QString(), false);
    uteProfDef = addTable(QStringLiteral("uteProfDef"), QStringLiteral("um_profdef"), QStringLiteral("PRIMARY"), false);
    uteRappDef = addTable(QStringLiteral("uteRappDef"), QStringLiteral("um_rappdef"), QStringLiteral("PRIMARY"), false);
    uteRappIns = addTable(QStringLiteral("uteRappIns"), QStringLiteral("um_rappins"), QStringLiteral("PRIMARY"), false);
    // The last argument true sends a table to the common database instead of the herd's; the two
    // um_mansys tables, yr_besreg and yr_medreg live there.
    uteManSys = addTable(QStringLiteral("uteManSys"), QStringLiteral("um_mansys"), QStringLiteral("ID"), true);
    uteManSysIn = addTable(QStringLiteral("uteManSysIn"), QStringLiteral("um_mansysin"), QStringLiteral("ID"), true);
    uteBesReg = addTable(QStringLiteral("uteBesReg"), QStringLiteral("yr_besreg"), QStringLiteral("BESNR"), true);
    uteMedReg = addTable(QStringLiteral("uteMedReg"), QStringLiteral("yr_medreg"), QString(), true);
    // yr_harst is registered twice because a dataset has one sort order and one position; here the
    // second one is ordered by IND.
    uteHarst = addTable(QStringLiteral("uteHarst"), QStringLiteral("yr_harst"), QStringLiteral("FULLSTID"), false);
    uteHarstKalvNr = addTable(QStringLiteral("uteHarstKalvNr"), QStringLiteral("yr_harst"), QStringLiteral("IND"), false);
    uteJournal = addTable(QStringLiteral("uteJournal"), QStringLiteral("yr_journal"), QStringLiteral("FULLSTID"), false);
    uteKalvning = addTable(QStringLiteral("uteKalvning"), QStringLiteral("yr_kalvning"), QStringLiteral("DAKALVN"), false);
    uteFostMode = addTable(QStringLiteral("uteFostMode"), QStringLiteral("yr_fostmode"), QStringLiteral("IND"), false);
    uteLevppn = addTable(QStringLiteral("uteLevppn"), QStringLiteral("yr_levppn"), QStringLiteral("PPN"), false);
    uteBesJourn = addTable(QStringLiteral("uteBesJourn"), QStringLiteral("yr_besjourn"), QString(), false);
    uteSandCDB = addTable(QStringLiteral("uteSandCDB"), QStringLiteral("yr_sandcdb"), QStringLiteral("IDSANDNR"), false);
    uteMjolk = addTable(QStringLiteral("uteMjolk"), QStringLiteral("yr_mjolk"), QStringLiteral("IDBONR"), false);
    uteMjbarhet = addTable(QStringLiteral("uteMjbarhet"), QStringLiteral("yr_mjbarhet"), QStringLiteral("PRID"), false);
    uteSjuk = addTable(QStringLiteral("uteSjuk"), QStringLiteral("yr_sjuk"), QStringLiteral("FULLSTID"), false);
    uteSin = addTable(QStringLiteral("uteSin"), QStringLiteral("yr_sin"), QStringLiteral("FULLSTID"), false);
    uteBetInsDr = addTable(QStringLiteral("uteBetInsDr"), QStringLiteral("yr_betinsdr"), QStringLiteral("BETIND"), false);
    uteHull = addTable(QStringLiteral("uteHull"), QStringLiteral("yr_hull"), QStringLiteral("IND"), false);
    uteTjur = addTable(QStringLiteral("uteTjur"), QStringLiteral("yr_tjur"), QStringLiteral("TJCKOD"), false);
    utePrHuvud = addTable(QStringLiteral("utePrHuvud"), QStringLiteral("yr_prhuvud"), QString(), false);

    // The statistics queries count the per-type import tables; their statements are
    // rebuilt before every use.
    uqyImpStat = addQuery(QStringLiteral("uqyImpStat"), QString());
    uqyOldHand = addQuery(QStringLiteral("uqyOldHand"), QString());
    // Selection queries of the exports, rebuilt by their builders.
    uqyBetInsDr = addQuery(QStringLiteral("uqyBetInsDr"), QString());
    uqyJournHarst = addQuery(QStringLiteral("uqyJournHarst"), QString());
    uqySinlaggn = addQuery(QStringLiteral("uqySinlaggn"), QString());
    uqySjukdom = addQuery(QStringLiteral("uqySjukdom"), QString());
    uqyIndAktUpp = addQuery(QStringLiteral("uqyIndAktUpp"), QString());
    uqyIndPMUpp = addQuery(QStringLiteral("uqyIndPMUpp"), QString());
    uqyBesPMUpp = addQuery(QStringLiteral("uqyBesPMUpp"), QString());
    // The calculated fields have to be declared before the query opens, since
    // uqyBetInsDrCalcFields writes to them by name. The identities are texts, as they contain
    // dashes; the other three are integers and stay unset when the identity does not contain them.
    for (const char *field : {"tfodid", "tseminid"})
        uqyBetInsDr->addCalculatedField(QString::fromLatin1(field), FieldType::Text);
    for (const char *field : {"tkdras", "tstambnr", "tdfopnr"})
        uqyBetInsDr->addCalculatedField(QString::fromLatin1(field), FieldType::Integer);
    uqyBetInsDr->OnCalcFields = [this](DataSet &ds) { uqyBetInsDrCalcFields(ds); };

    // Finds the journal row with the highest IDNRHAND for one animal. A row whose IDNRVISA is null
    // must be admitted by its own test, because in SQL a comparison of null with 0 is not true and
    // would drop it.
    uqyLastYr = addQuery(QStringLiteral("uqyLastYr"),
                         QStringLiteral("SELECT IDFOR, IDBES, IDONR, IDKONTSIFF, KDKOEN, IDFAAR, KDKATJ, IDSIDA, IDNRHAND, "
                                        "DAHAND, IDBESML FROM yr_journal WHERE IDFOR = :IDFOR AND IDBES = :IDBES "
                                        "AND IDONR = :IDONR AND (IDNRVISA IS NULL OR IDNRVISA <> 0) "
                                        "ORDER BY IDNRHAND DESC LIMIT 1"));
    uqyIsAktivHarst = addQuery(QStringLiteral("uqyIsAktivHarst"),
                               QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAKTIV, DAFOED, KDRASD1, "
                                              "KDRASD2, IDBONR, BEDJUR FROM yr_harst WHERE IDFOR = :IDFOR "
                                              "AND IDBES = :IDBES AND IDONR = :IDONR AND KDKOEN IN (:KOEN1, :KOEN2) "
                                              "ORDER BY IDFAAR DESC"));
    // An animal with no KDAKTIV at all counts as present here; without the IS NULL test the
    // comparison with 'U' would leave it out.
    uqyIdBOnrHarst = addQuery(QStringLiteral("uqyIdBOnrHarst"),
                              QStringLiteral("SELECT IDBONR, KDKOEN, KDAKTIV FROM yr_harst WHERE IDBONR = :IDBONR "
                                             "AND KDKOEN = :KDKOEN AND (KDAKTIV IS NULL OR KDAKTIV <> 'U')"));
    uqyKalvning = addQuery(QStringLiteral("uqyKalvning"),
                           QStringLiteral("SELECT * FROM yr_kalvning WHERE IDKOERA = :KalvOnr"));
    uqySeminDubblett = addQuery(QStringLiteral("uqySeminDubblett"),
                                QStringLiteral("SELECT IDFOR FROM yr_betinsdr WHERE IDFOR = :IDFOR AND IDBES = :IDBES "
                                               "AND IDONR = :IDONR AND KDINSBET = :KDINSBET AND DAINSBET = :DAINSBET"));
    // yr_kalvning keeps the dam's herd and ear number as texts: compared as numbers, so
    // that a padded and an unpadded text of the same number are the same dam.
    uqyTvillingNr = addQuery(QStringLiteral("uqyTvillingNr"),
                             QStringLiteral("SELECT MAX(IDKALVNR) FROM yr_kalvning WHERE IDFORM = :IDFORM "
                                            "AND CAST(IDBESM AS INTEGER) = :IDBESM AND CAST(IDONRM AS INTEGER) = :IDONRM "
                                            "AND DAKALVN = :DAKALVN"));
    // Runs on the common connection, unlike the queries around it, because um_specddnr is looked
    // up per system and not per herd.
    uqySpecDDNr = addQuery(QStringLiteral("uqySpecDDNr"),
                           QStringLiteral("SELECT EXPNR, IMPNR FROM um_specddnr WHERE ID = :ID AND DDNR = :DDNR"), true);
    uqyMjolkAnSist = addQuery(QStringLiteral("uqyMjolkAnSist"), QStringLiteral("SELECT MAX(ANSIST) FROM yr_mjolk"));
    uqyTjurNamn = addQuery(QStringLiteral("uqyTjurNamn"),
                           QStringLiteral("SELECT BEDJUR FROM yr_tjur WHERE IDFOR = :IDFOR AND IDBES = :IDBES "
                                          "AND IDONR = :IDONR"));

    // The import tables drive the correction window while it is bound to them.
    for (const QString &name : kImportTables)
        importEvents(*static_cast<TableDataSet *>(m_byName.at(name)));
    uteImpInsBet->addCalculatedField(QStringLiteral("ANVTJUR"), FieldType::Text);
    uteImpInsBet->OnCalcFields = [this](DataSet &ds) { uteImpInsBetCalcFields(ds); };
    for (const QString &name : kMilkTables) {
        DataSet *ds = m_byName.at(name);
        // The view and the navigator callback are tested when the row changes, not here, so they
        // may be set or cleared after construction. A table the navigator does not point at
        // scrolls without touching the view.
        ds->AfterScroll = [this](DataSet &table) {
            if (FetchedDataView && NavigatorSource && NavigatorSource() == &table)
                FetchedDataView->ShowCurrentRecord();
        };
    }
}

// The global is cleared only when it points at this object, so destroying a second instance leaves
// the one in use reachable.
TDMU::~TDMU()
{
    if (DMU == this)
        DMU = nullptr;
}

// Registers a table under its name and notes the sort order without applying it: the order needs a
// connection, which bind supplies. An empty index name means that the table keeps its natural
// order. The common flag is captured by the hook and so is fixed for the table's lifetime.
TableDataSet *TDMU::addTable(const QString &name, const QString &table, const QString &index, bool common)
{
    auto *ds = new TableDataSet(this);
    ds->setObjectName(name);
    ds->setTableName(table);
    ds->BeforeOpen = [this, common](DataSet &d) { common ? CommonBeforeOpen(d) : CurBesBeforeOpen(d); };
    m_tables.push_back({name, table, index, common, ds});
    m_byName[name] = ds;
    m_indexOf[ds] = index;
    return ds;
}

// Queries are entered in m_byName but not in m_indexOf, so bind gives them a connection and
// nothing more; their order belongs in their SQL.
QueryDataSet *TDMU::addQuery(const QString &name, const QString &sql, bool common)
{
    auto *q = new QueryDataSet(this);
    q->setObjectName(name);
    q->setSql(sql);
    q->BeforeOpen = [this, common](DataSet &d) { common ? CommonBeforeOpen(d) : CurBesBeforeOpen(d); };
    m_byName[name] = q;
    return q;
}

// Gives nullptr for an unknown name, where the group methods throw. Callers must test the result.
DataSet *TDMU::ByName(const QString &name) const
{
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

QSqlDatabase TDMU::herdDb() const { return m_db.HerdConnection(); }
QSqlDatabase TDMU::commonDb() const { return m_db.CommonConnection(); }

// Runs just before a dataset opens. The connection is asked for at each opening and not stored at
// creation, so a dataset that is closed and opened again follows whatever connection m_db then
// hands out.
void TDMU::bind(DataSet &dataSet, bool common)
{
    auto *sql = qobject_cast<SqlDataSet *>(&dataSet);
    if (!sql)
        return;
    sql->setConnection(common ? commonDb() : herdDb());
    // The sort order is named at creation; its fields are looked up once the table has
    // its connection (a sort field of the table may stand in for a field).
    if (auto *table = qobject_cast<TableDataSet *>(&dataSet)) {
        // The noted order is applied only while the table has none, so an order chosen elsewhere
        // survives a close and reopen.
        const auto it = m_indexOf.find(table);
        if (it != m_indexOf.end() && !it->second.isEmpty() && table->indexFieldNames().isEmpty())
            m_db.SetIndex(*table, it->second);
    }
}

void TDMU::CommonBeforeOpen(DataSet &dataSet) { bind(dataSet, true); }
void TDMU::CurBesBeforeOpen(DataSet &dataSet) { bind(dataSet, false); }

// ---- Groups -------------------------------------------------------------------------------

void TDMU::SetImportTablesActive(bool on)
{
    for (const QString &name : kImportTables)
        m_byName.at(name)->setActive(on);
}

void TDMU::SetMilkTablesActive(bool on)
{
    for (const QString &name : kMilkTables)
        m_byName.at(name)->setActive(on);
}

void TDMU::RefreshImportTables()
{
    // The cast needs no check because the group holds only names that addTable registered, and
    // addTable creates nothing but TableDataSet objects. A query name in one of these lists would
    // break that.
    for (const QString &name : kImportTables)
        RefreshTable(*static_cast<TableDataSet *>(m_byName.at(name)), true);
}

void TDMU::RefreshMilkTables()
{
    for (const QString &name : kMilkTables)
        RefreshTable(*static_cast<TableDataSet *>(m_byName.at(name)), true);
}

void TDMU::RefreshHerdTables()
{
    for (const QString &name : kHerdTables)
        RefreshTable(*static_cast<TableDataSet *>(m_byName.at(name)), true);
}

void TDMU::RefreshAllTables()
{
    // uteIndPmRes belongs to both the milk and the herd group and is therefore refreshed in both
    // steps.
    RefreshImportTables();
    RefreshMilkTables();
    RefreshHerdTables();
}

void TDMU::SetImportFilter(const QString &filterText)
{
    for (const QString &name : kImportTables) {
        DataSet &ds = *m_byName.at(name);
        // The same text goes to all eight tables, so it may use only fields they have in common.
        // It is set before the filter is switched on; an empty text switches the filter off and
        // shows the rows again.
        SetFilterText(ds, filterText);
        SetFilterActive(ds, !filterText.isEmpty());
    }
}

void TDMU::importEvents(TableDataSet &table)
{
    // The number is given when the row is created, before the user fills it in. It is the highest
    // one in the table plus one, so a row that is dropped without being saved leaves no gap.
    table.AfterInsert = [this](DataSet &ds) {
        auto &t = static_cast<TableDataSet &>(ds);
        ds.setValue(QStringLiteral("IDNUMMER"), NextIdNummer(t.tableName()));
    };
    // uteImpFKalv gets its row numbers but no link to the correction window and no question before
    // a delete. The comparison works because the constructor has set the member before it calls
    // this.
    if (&table == uteImpFKalv)
        return;
    // Evaluated at each event, so the handlers follow the navigator as it moves from table to
    // table. Code that walks through a table the navigator does not show leaves the window alone.
    auto bound = [this](DataSet &ds) { return CorrectionWindow && NavigatorSource && NavigatorSource() == &ds; };
    table.AfterScroll = [this, bound](DataSet &ds) {
        if (bound(ds))
            CorrectionWindow->ShowCurrentRecord();
    };
    table.BeforeScroll = [this, bound](DataSet &ds) {
        // Tells the window whether the row being left is the last one: on row 5 of 5 it passes
        // true, on row 4 of 5 false.
        if (bound(ds))
            CorrectionWindow->BeforeLeaveRecord(ds.eof() || ds.recNo() == ds.recordCount());
    };
    // Asks only when the user is deleting in the bound table; deletes made by code on other tables
    // go through silently. Anything but OK throws SilentAbort, which stops the delete before it
    // happens and leaves the edit fields filled. They are cleared only once the user has agreed.
    table.BeforeDelete = [this, bound](DataSet &ds) {
        if (!bound(ds))
            return;
        if (Host::ShowMessageBox(QStringLiteral("Radera post?"), QString(), Host::MbOkCancel | Host::MbIconQuestion)
            != Host::IdOk)
            throw SilentAbort();
        CorrectionWindow->ClearEditFields();
    };
    table.OnFilterRecord = [](DataSet &) { return true; };
}

// ---- Calculated fields ---------------------------------------------------------------------

TDMU::TBullIdTexts TDMU::DecodeBetJurId(const QString &id, const QString &kdTypIdf)
{
    // Cuts n characters starting at position i, counted from 1, so c(4, 2) is the fourth and fifth
    // character. Past the end of a short identity it gives fewer characters or none instead of
    // failing.
    auto c = [&id](int i, int n) { return id.mid(i - 1, n); };
    TBullIdTexts t;
    if (kdTypIdf == QLatin1String("F")) {
        // Type F with another country keeps the country code: DNK12345678X0042 becomes DNK
        // 12345678-0042. The twelfth character is skipped.
        if (c(1, 3) != QLatin1String("SWE") && c(1, 3) != QLatin1String("SE ")) {
            t.tfodid = c(1, 3) + QLatin1Char(' ') + c(4, 8) + QLatin1Char('-') + c(13, 4);
        } else {
            // For a Swedish identity the fourth and fifth characters form the prefix, and 00 there
            // stands for SE: SWE00123456X0789 becomes SE-123456-0789, while 12 in that place would
            // give 12-123456-0789.
            const QString x = c(4, 2) == QLatin1String("00") ? QStringLiteral("SE") : c(4, 2);
            t.tfodid = x + QLatin1Char('-') + c(6, 6) + QLatin1Char('-') + c(13, 4);
        }
    } else if (kdTypIdf == QLatin1String("S")) {
        // Type S comes in two layouts, with or without two characters before the country:
        // 01SWE123456 gives 01 and 123456 as numbers, SWE123456 gives only the second. With the
        // country in neither place the result stays empty.
        if (c(3, 3) == QLatin1String("SWE")) {
            t.tkdras = readInt(c(1, 2));
            t.tstambnr = readInt(c(6, 6));
        } else if (c(1, 3) == QLatin1String("SWE")) {
            t.tstambnr = readInt(c(4, 6));
        }
    } else if (kdTypIdf == QLatin1String("O")) {
        // Type O takes characters 1 to 2 and 5 to 8; the third and fourth are passed over, so
        // 02XX1234 gives 02 and 1234.
        t.tkdras = readInt(c(1, 2));
        t.tstambnr = readInt(c(5, 4));
    } else if (kdTypIdf == QLatin1String("T")) {
        // A semen identity of another form than nn-nnnn is stored as it was read, with
        // the bull number after a blank when there was one.
        if (id.contains(QLatin1Char('-'))) {
            // Splits at the first blank: 12-345 67 gives the semen identity 12-345 and the number
            // 67. Without a blank the whole text is the identity and the number stays null. The
            // method returns here because the fixed positions below do not fit this form.
            const qsizetype blank = id.indexOf(QLatin1Char(' '));
            t.tseminid = blank < 0 ? id : id.left(blank);
            if (blank >= 0)
                t.tdfopnr = readInt(id.mid(blank + 1));
            return t;
        }
        // An undashed identity is cut twice, as the same digits serve two readings: 911234005678
        // gives 91-1234 as tseminid and 91-123400-5678 as tfodid. Characters 7 to 12, here 005678,
        // are also read as the number, but only when all twelve are present.
        t.tseminid = c(1, 2) + QLatin1Char('-') + c(3, 4);
        t.tfodid = c(1, 2) + QLatin1Char('-') + c(3, 6) + QLatin1Char('-') + c(9, 4);
        if (id.size() >= 12)
            t.tdfopnr = readInt(c(7, 6));
    }
    return t;
}

void TDMU::uqyBetInsDrCalcFields(DataSet &ds)
{
    // The statement of this query is rebuilt by its users, and a selection without BETJURID has
    // nothing to decode.
    if (!ds.hasField(QStringLiteral("tfodid")) || !ds.hasField(QStringLiteral("BETJURID")))
        return;
    const TBullIdTexts t =
        DecodeBetJurId(ds.value(QStringLiteral("BETJURID")).toString(), ds.value(QStringLiteral("KDTYPIDF")).toString());
    // tfodid is written even when it is empty, while the other fields are touched only when the
    // identity yielded a value, so that they stay null instead of showing 0 or an empty text.
    ds.setValue(QStringLiteral("tfodid"), t.tfodid);
    if (!t.tseminid.isEmpty())
        ds.setValue(QStringLiteral("tseminid"), t.tseminid);
    if (!t.tkdras.isNull())
        ds.setValue(QStringLiteral("tkdras"), t.tkdras);
    if (!t.tstambnr.isNull())
        ds.setValue(QStringLiteral("tstambnr"), t.tstambnr);
    if (!t.tdfopnr.isNull())
        ds.setValue(QStringLiteral("tdfopnr"), t.tdfopnr);
}

// Picks the first source that has a value. FADSEMID wins and gets the number after a dash when
// there is one: 91-1234 with 56 gives 91-1234-56. Next comes the text in yr_ras for the code,
// which costs a query on the common database for the row being calculated. Last is FADSEID as it
// stands, empty when it is null.
QString TDMU::AnvTjur(const QVariant &fadSemId, const QVariant &fadDfopNr, const QVariant &kdFadRasF,
                      const QVariant &fadSeId) const
{
    if (!fadSemId.isNull()) {
        QString text = fadSemId.toString();
        if (!fadDfopNr.isNull())
            text += QLatin1Char('-') + fadDfopNr.toString();
        return text;
    }
    if (!kdFadRasF.isNull())
        return FirstFieldAsText(commonDb(), QStringLiteral("SELECT BETEXTK FROM yr_ras WHERE IDRAS = ?"),
                                {kdFadRasF.toInt()});
    return fadSeId.toString();
}

void TDMU::uteImpInsBetCalcFields(DataSet &ds)
{
    ds.setValue(QStringLiteral("ANVTJUR"),
                AnvTjur(ds.value(QStringLiteral("FADSEMID")), ds.value(QStringLiteral("FADDFOPNR")),
                        ds.value(QStringLiteral("KDFADRASF")), ds.value(QStringLiteral("FADSEID"))));
}

QString TDMU::SixDigitTimeText(const QVariant &value)
{
    // The parts are cut by position, 134502 becoming 13:45:02, so the value must carry all six
    // digits including a leading zero.
    if (value.isNull())
        return QString();
    const QString t = value.toString();
    return t.mid(0, 2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2);
}

QString TDMU::ImportDateText(const QVariant &value)
{
    const QDate date = value.toDate();
    if (value.isNull() || !date.isValid())
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- Counting and deleting --------------------------------------------------------------------

int TDMU::CountImported(int &kind, int status)
{
    const QString table = countTable(kind);
    // The answer -1 means that nothing was counted: the kind has no table, its event type is not
    // allowed, or no row has the status. The last holds because a grouped count over no rows
    // returns no row, not a row with 0. Callers must not add the result up unchecked.
    if (table.isEmpty())
        return -1;
    // um_impkalvn is counted without a test on KDHANDTYP, since births and calvings share its
    // rows; the constant 11 just fills the first column so that the count is in the third for both
    // statements. For these kinds the caller's kind is left as it was.
    const bool calvings = kind == ekBirth || kind == ekCalving;
    const QString sql = calvings
                            ? QStringLiteral("SELECT 11 AS KDHANDTYP, KDFELSTAT, COUNT(*) FROM um_impkalvn "
                                             "WHERE KDFELSTAT = :STATUS GROUP BY KDFELSTAT")
                            : QStringLiteral("SELECT KDHANDTYP, KDFELSTAT, COUNT(*) FROM ") + table
                                  + QStringLiteral(" WHERE KDFELSTAT = :STATUS AND KDHANDTYP = :KIND "
                                                   "GROUP BY KDHANDTYP, KDFELSTAT");
    uqyImpStat->close();
    uqyImpStat->setSql(sql);
    uqyImpStat->setParam(QStringLiteral("STATUS"), status);
    uqyImpStat->setParam(QStringLiteral("KIND"), kind);
    int count = -1;
    try {
        uqyImpStat->open();
        for (uqyImpStat->first(); !uqyImpStat->eof(); uqyImpStat->next()) {
            const int rowKind = uqyImpStat->value(0).toInt();
            if (!calvings && !m_globals.EventTypeAllowed(rowKind))
                continue;
            count = uqyImpStat->value(2).toInt();
            if (!calvings)
                kind = rowKind;
            break;
        }
    } catch (...) {
        // The query object is shared by later counts, so it is closed before the error is passed
        // on.
        uqyImpStat->close();
        throw;
    }
    uqyImpStat->close();
    return count;
}

// True means that the statement ran, even if it matched no row. False means that the kind has no
// table to delete from or that the database refused; the error text itself is lost here.
bool TDMU::DeleteImported(int status, int kind)
{
    const QString table = deleteTable(kind);
    if (table.isEmpty())
        return false; // no import table of its own: nothing can be deleted by this kind
    try {
        // For births the rows with KDFELSTAT 1 go along whatever status was asked for: status 2
        // deletes both 1 and 2. The other kinds lose just the rows of the given status and, as
        // they share tables, of their own KDHANDTYP.
        if (kind == ekBirth)
            SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impkalvn WHERE KDFELSTAT = 1 OR KDFELSTAT = ?"),
                           {status});
        else
            SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM ") + table
                                         + QStringLiteral(" WHERE KDFELSTAT = ? AND KDHANDTYP = ?"),
                           {status, kind});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// These deletes run as statements and not through the datasets, so the question that importEvents
// asks before a delete does not appear.
void TDMU::ClearImpFKalv() { SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impfkalv")); }
void TDMU::ClearImpMlk() { SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impmlk")); }
void TDMU::ClearImpKalvnErrors()
{
    SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impkalvn WHERE KDFELSTAT = 1"));
}

void TDMU::EmptyMilkTables()
{
    // In one transaction, so that a failure at the third table also brings back the rows of the
    // first two.
    RunInSqlTransaction(herdDb(), [this] {
        for (const char *table : {"um_pmind", "um_pmbes", "um_aktind"})
            SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    });
}

void TDMU::DeleteIndividualMilkings()
{
    // um_impmlk holds averages and individual milkings side by side; the KDHANDTYP test spares the
    // other sort, which ClearImpMlk does not.
    SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impmlk WHERE KDHANDTYP = ?"), {int(ekIndividualMilking)});
}

void TDMU::DeleteMilkAverages()
{
    SqliteDb::exec(herdDb(), QStringLiteral("DELETE FROM um_impmlk WHERE KDHANDTYP = ?"), {int(ekMilkAverage)});
}

// ---- Settings -------------------------------------------------------------------------------------

int TDMU::GetIeMethod()
{
    // The herd's settings are the first row of um_besvar by rowid, the same row that SetIeMethod
    // writes. A null value reads as 0.
    return SqliteDb::selectValue(herdDb(), QStringLiteral("SELECT KDIEMETOD FROM um_besvar ORDER BY rowid LIMIT 1"))
        .toInt();
}

void TDMU::SetIeMethod(int value)
{
    // IS NOT compares null as a value. A null setting is therefore replaced, which a plain <>
    // would not do, and a setting that already has the value is not written again.
    SqliteDb::exec(herdDb(),
                   QStringLiteral("UPDATE um_besvar SET KDIEMETOD = ? WHERE rowid = (SELECT MIN(rowid) FROM um_besvar) "
                                  "AND KDIEMETOD IS NOT ?"),
                   {value, value});
}

bool TDMU::MilkabilityEnabled()
{
    return SqliteDb::selectValue(herdDb(), QStringLiteral("SELECT KDMJKBARH FROM um_besvar ORDER BY rowid LIMIT 1"))
        .toBool();
}

bool TDMU::ManSysFlag(int id, const QString &column)
{
    // The column name goes into the statement: only a column the table really has.
    QSqlQuery info(commonDb());
    // In the result of table_info the second column is the column's name. The spelling of the
    // table is kept for the statement, whatever case the caller used.
    info.exec(QStringLiteral("PRAGMA table_info(um_mansys)"));
    QString known;
    while (info.next())
        if (info.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            known = info.value(1).toString();
    // SQLite may read a double-quoted name it does not know as a text literal, so a misspelled
    // column could pass for a value instead of an error. That is why the check comes before the
    // select.
    if (known.isEmpty())
        throw DbError(QStringLiteral("Field '%1' not found.").arg(column));
    return SqliteDb::selectValue(commonDb(), QStringLiteral("SELECT \"%1\" FROM um_mansys WHERE ID = ?").arg(known), {id})
        .toBool();
}

// Translates the number in place: IMPNR is used when importing and EXPNR when exporting. With no
// row for the system and number, or a null in the column, ddNumber keeps its value, so callers can
// pass any number through. The query is closed on both ways out, ready for new parameters.
void TDMU::MapSpecDDNr(int systemId, int &ddNumber, bool importing)
{
    uqySpecDDNr->close();
    uqySpecDDNr->setParam(QStringLiteral("ID"), systemId);
    uqySpecDDNr->setParam(QStringLiteral("DDNR"), ddNumber);
    try {
        uqySpecDDNr->open();
        if (!uqySpecDDNr->isEmpty()) {
            const QVariant mapped = uqySpecDDNr->value(importing ? QStringLiteral("IMPNR") : QStringLiteral("EXPNR"));
            if (!mapped.isNull())
                ddNumber = mapped.toInt();
        }
    } catch (...) {
        uqySpecDDNr->close();
        throw;
    }
    uqySpecDDNr->close();
}

// ---- Number series and the journal ---------------------------------------------------------------

int TDMU::NextIdNummer(const QString &tableName)
{
    // The name is joined into the statement below, so anything but an import table is refused
    // first. An empty table starts at 1, and a highest number of 41 gives 42. Deleting the row
    // with the highest number frees that number for the next row.
    if (!isNumberTable(tableName))
        throw DbError(QStringLiteral("%1 är ingen importtabell.").arg(tableName));
    // Kept prepared: every row an import appends asks it.
    return keptValue(QStringLiteral("SELECT COALESCE(MAX(IDNUMMER), 0) + 1 FROM ") + tableName.toLower()).toInt();
}

int TDMU::NextIdNrHand()
{
    // The number is not reserved: until a row with it is inserted, a second call gives the same
    // one. AddJournalRow therefore asks and inserts within one unit.
    return keptValue(QStringLiteral("SELECT COALESCE(MAX(IDNRHAND), 0) + 1 FROM yr_journal")).toInt();
}

int TDMU::NextPlusSideNo()
{
    // During a posting run the page is looked up once and then remembered; 0 means not known yet.
    // The remembered number moves on only when AddJournalRow has stored a row, so asking twice
    // gives the same page. Rows put on this side by other means during the run are not noticed.
    if (m_postingRun && m_nextPage[0] > 0)
        return m_nextPage[0];
    const int page = keptValue(QStringLiteral("SELECT COALESCE(MAX(IDNRSIDA), 0) + 1 FROM yr_journal "
                                              "WHERE IDSIDA = '+' AND IDNRVISA > 0"))
                         .toInt();
    if (m_postingRun)
        m_nextPage[0] = page;
    return page;
}

int TDMU::NextMinusSideNo()
{
    // The minus side has its own series and its own slot, so that a departure does not use up a
    // page of the plus side.
    if (m_postingRun && m_nextPage[1] > 0)
        return m_nextPage[1];
    const int page = keptValue(QStringLiteral("SELECT COALESCE(MAX(IDNRSIDA), 0) + 1 FROM yr_journal "
                                              "WHERE IDSIDA = '-' AND IDNRVISA > 0"))
                         .toInt();
    if (m_postingRun)
        m_nextPage[1] = page;
    return page;
}

// Both switching on and switching off forget the remembered pages, so a run starts from what the
// journal holds. While it is on, a failed step inside a transaction is not undone by itself: the
// caller must roll back the whole run.
void TDMU::SetPostingRun(bool on)
{
    m_postingRun = on;
    m_nextPage[0] = m_nextPage[1] = 0;
}

int TDMU::NextSideNumber(int kind, bool withoutIdentity, int earNumber, int sex)
{
    // Besides giving the page, a birth or calving also moves a counter in yr_besjourn, so this is
    // not a mere question. Call it together with the insert of the journal row, as AddJournalRow
    // does. The answer is -1 for a kind without a journal page and for any failure.
    try {
        int page = -1;
        switch (kind) {
        case ekBirth:
        case ekPurchase:
        case ekBackFromTempOut:
        case ekCalving:
        case ekTempIn: page = NextPlusSideNo(); break;
        case ekDeparture:
        case ekTempOut:
        case ekBackFromTempIn: page = NextMinusSideNo(); break;
        default: return -1;
        }
        if (kind == ekBirth || kind == ekCalving) {
            TLookup row = runCheckLookup(QStringLiteral("SELECT rowid, IDNRDODF, KDSONR, IDSONRT, IDSONRK "
                                                           "FROM yr_besjourn ORDER BY rowid LIMIT 1"),
                                            {});
            if (!row.next()) {
                row.finish();
                throw DbError(QStringLiteral("yr_besjourn saknar rad."));
            }
            // The values are copied out before the lookup is finished, because the updates below
            // need them and the row is not to be read after that.
            const qlonglong rowid = row.value(0).toLongLong();
            const int dodf = row.value(1).toInt();
            const bool separate = row.value(2).toBool();
            // IDSONRK is used only when KDSONR asks for separate series and the sex is not 1;
            // otherwise both sexes draw on IDSONRT.
            const QString column =
                sex != 1 && separate ? QStringLiteral("IDSONRK") : QStringLiteral("IDSONRT");
            const int series = column == QLatin1String("IDSONRK") ? row.value(4).toInt() : row.value(3).toInt();
            row.finish();
            // An animal without identity uses up no ear number; it steps IDNRDODF instead.
            if (withoutIdentity) {
                // The series only moves when the ear number has reached it. With the series at
                // 120, ear number 118 changes nothing, 125 sets it to 126 and 9999 sets it to 1.
                keptExec(QStringLiteral("UPDATE yr_besjourn SET IDNRDODF = ? WHERE rowid = ?"), {dodf + 1, rowid});
            } else if (earNumber >= series) {
                // The series runs 1-9999: after the last ear number it starts again at 1.
                const int next = earNumber + 1 > 9999 ? 1 : earNumber + 1;
                keptExec(QStringLiteral("UPDATE yr_besjourn SET ") + column + QStringLiteral(" = ? WHERE rowid = ?"),
                         {next, rowid});
            }
        }
        return page;
    } catch (const std::exception &) {
        return -1;
    }
}

int TDMU::NextUppdLop()
{
    try {
        int value = -1;
        runAsUnit(herdDb(), "ulmora_uppdlop", m_postingRun, [this](const QString &sql) { keptExec(sql); }, [&] {
            // One statement steps the counter of the herd's first row and says where it stands.
            const QVariant next = keptValue(QStringLiteral("UPDATE yr_besjourn SET UPPDLOP = COALESCE(UPPDLOP, 0) + 1 "
                                                           "WHERE rowid = (SELECT MIN(rowid) FROM yr_besjourn) "
                                                           "RETURNING UPPDLOP"));
            // With no row to update, RETURNING gives nothing and the value is invalid. The throw
            // turns that into -1 for the caller. A null counter counts as 0, so the first number
            // handed out is 1.
            if (!next.isValid())
                throw DbError(QStringLiteral("yr_besjourn saknar rad."));
            value = next.toInt();
        });
        return value;
    } catch (const std::exception &) {
        return -1;
    }
}

// Returns the row's IDNRHAND, or -1 when nothing usable was stored. Outside a posting run a
// failure has already been undone by the savepoint or transaction. Within the transaction of a
// posting run there is no savepoint, so a counter may already have moved, and the caller has to
// roll back everything on -1.
int TDMU::AddJournalRow(const TJournalRow &r)
{
    int number = -1;
    try {
        // One unit: the page number's series and the row stand or fall together.
        runAsUnit(herdDb(), "ulmora_journal_row", m_postingRun, [this](const QString &sql) { keptExec(sql); }, [&] {
            const int page = NextSideNumber(r.kind, r.withoutIdentity, r.earNumber, r.sex);
            if (page < 0)
                throw SilentAbort();
            number = NextIdNrHand();
            QVariant checkDigit;
            // A given check digit is used as it is. Otherwise it is worked out from the herd
            // padded to six digits and the ear number padded to four, herd 1234 and ear 56 giving
            // 0012340056. For departures, temporary departures and animals without identity it
            // stays null.
            if (r.checkDigit >= 0)
                checkDigit = r.checkDigit;
            else if (r.kind != ekDeparture && r.kind != ekTempOut && !r.withoutIdentity)
                checkDigit = SeIdCheckDigit(PadLeftZeros(QString::number(r.herd), 6)
                                            + PadLeftZeros(QString::number(r.earNumber), 4));
            // These must be the same three kinds that NextSideNumber sends to NextMinusSideNo;
            // otherwise the row would carry a page number from the other side's series.
            const bool minus = r.kind == ekDeparture || r.kind == ekTempOut || r.kind == ekBackFromTempIn;
            // A negative number in the row means not given and is stored as null; 0 is stored as a
            // real value.
            auto optional = [](int v) { return v < 0 ? QVariant() : QVariant(v); };
            // The order must match the column list of the insert below, which binds these twenty
            // values and adds two fixed zeros. The page is given twice, for IDNRSIDA and IDNRVISA:
            // the page series counts only rows whose IDNRVISA is above 0, so the new row is seen
            // by the next lookup.
            const QVariantList values{
                number,
                minus ? QStringLiteral("-") : QStringLiteral("+"),
                page,
                page,
                iso(r.date),
                r.withoutIdentity ? QStringLiteral("0") : r.country,
                r.withoutIdentity ? 0 : r.herd,
                checkDigit,
                JournalCategoryOfKind(r.kind),
                iso(m_postingRun ? ImportDay() : QDate::currentDate()), // a run's rows share its day
                r.earNumber,
                r.withoutIdentity ? QVariant() : optional(r.barnNumber),
                r.sex,
                optional(r.birthYear),
                r.withoutIdentity ? 1 : 0,
                r.otherHerd > 0 ? QVariant(r.otherHerd) : QVariant(),
                m_globals.Reporter,
                optional(r.cause),
                optional(r.subCause1),
                optional(r.subCause2)};
            keptExec(QStringLiteral("INSERT INTO yr_journal (IDNRHAND, IDSIDA, IDNRSIDA, IDNRVISA, DAHAND, IDFOR, "
                                          "IDBES, IDKONTSIFF, KDKATJ, DABOKF, IDONR, IDBONR, KDKOEN, IDFAAR, KDID, "
                                          "IDBESML, IDINRAPP, KDUTGH, KDUTGB1, KDUTGB2, LOPNRSIDA, KDEJSVE) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                           values);
            if (r.otherHerd > 0)
                EnsureLevppn(r.otherHerd);
            // Moved on only after the insert has succeeded, so a row that fails does not skip a
            // page.
            if (m_postingRun)
                m_nextPage[minus ? 1 : 0] = page + 1;
        });
        return number;
    } catch (const std::exception &) {
        // What the unit wrote is gone again: the pages are sought anew.
        m_nextPage[0] = m_nextPage[1] = 0;
        return -1;
    }
}

// The insert and the test for an existing row are one statement, so calling this again for the
// same herd adds nothing. An open uteLevppn is refreshed, as the statement went past it; a closed
// one is left closed.
void TDMU::EnsureLevppn(int herdNumber)
{
    // Kept prepared: a posting run adds the other herd of every purchase and departure.
    keptExec(QStringLiteral("INSERT INTO yr_levppn (PPN) SELECT ? WHERE NOT EXISTS "
                            "(SELECT 1 FROM yr_levppn WHERE PPN = ?)"),
             {herdNumber, herdNumber});
    if (uteLevppn->isActive())
        RefreshTable(*uteLevppn, true);
}

// Gives the highest IDKALVNR already stored for this dam and calving date, and 0 when there is
// none. It does not add one: a caller who wants the next number must do so.
int TDMU::TwinNumber(const QString &country, int herdNumber, int earNumber, const QDate &calvingDate)
{
    // uqyTvillingNr's selection, kept prepared for the calvings of a posting run.
    uqyTvillingNr->close();
    return intOr(keptValue(QStringLiteral("SELECT MAX(IDKALVNR) FROM yr_kalvning WHERE IDFORM = ? "
                                          "AND CAST(IDBESM AS INTEGER) = ? AND CAST(IDONRM AS INTEGER) = ? "
                                          "AND DAKALVN = ?"),
                           {country, herdNumber, earNumber, iso(calvingDate)}),
                 0);
}

// Finds the cow and also remembers her rowid for IncrementCalvingNo. birthYear is written only
// when a cow matches, so on false the caller's value must not be taken as an answer.
bool TDMU::FindActiveCowByBarnNo(int barnNumber, int &birthYear)
{
    // Forgotten first, so that a search without result cannot leave the previous calving's cow to
    // be counted.
    m_calvingCow = QVariant();
    try {
        // The one cow a calving needs; should two share the number, the first in the
        // register's key order (compared here: a sort would cost a temporary table).
        TLookup cow = runCheckLookup(QStringLiteral("SELECT rowid, IDFAAR, IDFOR, IDBES, IDONR FROM yr_harst "
                                                       "WHERE KDKOEN = 2 AND (KDAKTIV = 'A' OR KDAKTIV = 'T') "
                                                       "AND IDBONR = ?"),
                                        {barnNumber});
        std::tuple<QString, qlonglong, qlonglong, qlonglong> first;
        while (cow.next()) {
            const auto key = std::make_tuple(cow.value(2).toString(), cow.value(3).toLongLong(),
                                             cow.value(4).toLongLong(), cow.value(1).toLongLong());
            // The first match is taken as it comes, later ones only if their key of country, herd,
            // ear number and birth year is lower. Of ear numbers 40 and 12 in the same herd, 12
            // wins in whatever order the rows arrive.
            if (!m_calvingCow.isNull() && !(key < first))
                continue;
            first = key;
            m_calvingCow = cow.value(0);
            birthYear = cow.value(1).toInt();
        }
        cow.finish();
        return !m_calvingCow.isNull();
    } catch (const std::exception &) {
        return false;
    }
}

void TDMU::IncrementCalvingNo(const QDate &calvingDate)
{
    // FindActiveCowByBarnNo must have returned true just before, as it alone chooses the cow. The
    // choice is not cleared here, so a second call would count the same cow again.
    if (m_calvingCow.isNull())
        throw DbError(QStringLiteral("Ingen ko att räkna kalvningen på."));
    // 99 marks a bought-in cow whose calvings are not counted.
    keptExec(QStringLiteral("UPDATE yr_harst SET KVKALV = CASE WHEN KVKALV = 99 THEN 99 "
                            "ELSE COALESCE(CAST(KVKALV AS INTEGER), 0) + 1 END, DASENKALVN = ? WHERE rowid = ?"),
             {iso(calvingDate), m_calvingCow});
}

// ---- Test milking and bulls --------------------------------------------------------------------

void TDMU::CheckTestMilkingList(QString &text)
{
    // The message doubles as the result: an empty text means that the list exists, and whatever
    // the caller had in text is overwritten.
    const int rows = SqliteDb::selectValue(herdDb(), QStringLiteral("SELECT COUNT(*) FROM yr_prhuvud")).toInt();
    text = rows == 0 ? QStringLiteral("Provmjölkningslista är inte skapad") : QString();
}

void TDMU::SetTestMilking3Times(bool on)
{
    // Writes to the first row of yr_prhuvud alone; when the table is empty the statement changes
    // nothing and reports no error.
    SqliteDb::exec(herdDb(), QStringLiteral("UPDATE yr_prhuvud SET KDPROV3GGR = ? WHERE rowid = (SELECT MIN(rowid) FROM yr_prhuvud)"),
                   {on});
}

void TDMU::SetTestMilkingStatus(int value)
{
    SqliteDb::exec(herdDb(), QStringLiteral("UPDATE yr_prhuvud SET KDSTATUS = ? WHERE rowid = (SELECT MIN(rowid) FROM yr_prhuvud)"),
                   {value});
}

int TDMU::LastTestMilkingNo()
{
    // Closed before opening so that the maximum is read afresh. MAX over an empty table still
    // gives one row, holding null, which intOr turns into 0.
    uqyMjolkAnSist->close();
    uqyMjolkAnSist->open();
    const int number = intOr(uqyMjolkAnSist->value(0), 0);
    uqyMjolkAnSist->close();
    return number;
}

void TDMU::BullName(const QString &country, int herdNumber, int earNumber, QString &name)
{
    // uqyTjurNamn's selection, kept prepared for the coverings of a posting run.
    uqyTjurNamn->close();
    // name is overwritten in any case and becomes empty when the bull is not in the register, so a
    // caller with a fallback name must keep it elsewhere.
    name = keptValue(QStringLiteral("SELECT BEDJUR FROM yr_tjur WHERE IDFOR = ? AND IDBES = ? AND IDONR = ?"),
                     {country, herdNumber, earNumber})
               .toString();
}

} // namespace Ulmora
