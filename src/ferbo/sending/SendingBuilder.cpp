/*
 * Turns the queue rows of one sending into text lines, grouped in record families. Build reads the
 * rows inside a read transaction and hands each one, by its KDTYP, to a Write method, which looks
 * up what the record needs and appends finished lines to the list of its family. When the last row
 * is done, assemble puts headers in front of the lists and joins them in the output order. The
 * lists, Reporter and the animal read last are shared state between these methods, so Build resets
 * them before it starts.
 */
#include "SendingBuilder.h"

#include "Errors.h"
#include "SendFields.h"
#include "SqliteDb.h"

#include <QSqlError>
#include <QSqlRecord>

namespace Ferbo {

using namespace SendRecord;

namespace {

// The statements of a build. Values are always bound; the texts are our own.
enum SendStatementId : int {
    // The value of each constant is its index in kSendStatementTexts, so the two lists must keep
    // the same order and length. An entry inserted in the middle of only one of them would shift
    // the constants after it to the wrong text.
    sendStJournal,
    sendStAnimal,
    sendStCalving,
    sendStTestHead,
    sendStMilk,
    sendStMilkability,
    sendStDryOff,
    sendStDisease,
    sendStCondition,
    sendStService,
    sendStDiv,
    sendStWeighing,
    sendStMaleAnimal,
    sendStBull,
};

// Placeholders are filled by position and their order differs between the texts: the full yr_harst
// lookup takes KDKOEN before IDFAAR, the lookups by animal and date take IDFAAR before KDKOEN. A
// caller's value list must follow the text it is bound to. The ORDER BY beside a LIMIT 1 keeps the
// choice of row the same from run to run.
const char *const kSendStatementTexts[] = {
    "SELECT KDKATJ, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, DAHAND, IDBESML, IDKONTSIFF, IDINRAPP, KDEJSVE, KDID,"
    " KDUTGH, KDUTGB1, KDUTGB2 FROM yr_journal WHERE IDNRHAND = ?",
    "SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDRASD1, KDRASD2, DAFOED, DAINGANG, IDFORM, IDBESM, IDONRM,"
    " KDUTGH, KDUTGB1, KDUTGB2, KDRASD1F, KDRASD2F, KDRASD1M, KDRASD2M, KDETAMKO, BEDJUR, BEDJURL, KDHORNST, DAHORNST"
    " FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = ? AND IDFAAR = ?",
    "SELECT * FROM yr_kalvning WHERE KDID = ? AND IDKOERA = ? AND KDKOEN = ? AND IDFAAR = ? ORDER BY rowid LIMIT 1",
    "SELECT * FROM yr_prhuvud ORDER BY rowid LIMIT 1",
    "SELECT * FROM yr_mjolk ORDER BY rowid",
    "SELECT * FROM yr_mjbarhet WHERE IDBONR = ? ORDER BY DAMJBARHET, TISTART",
    "SELECT * FROM yr_sin WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHAND = ?"
    " ORDER BY rowid",
    "SELECT * FROM yr_sjuk WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHAND = ?"
    " ORDER BY rowid",
    "SELECT rowid AS HULL_ROWID, * FROM yr_hull WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ?"
    " AND KDKOEN = ? AND DAHULL = ? ORDER BY rowid",
    "SELECT IDTJM, DAINSBET, KDNY, BETJURID, KDBRUNST, KDUPPLYS, KDREDRHU, KDTYPIDF, DASDATBP FROM yr_betinsdr WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND DAINSBET = ?"
    " AND KDINSBET = ? ORDER BY rowid LIMIT 1",
    "SELECT * FROM yr_brfobpl WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHAND = ?"
    " ORDER BY DAHAND DESC, KDDIV LIMIT 1",
    "SELECT * FROM yr_vagning WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ? AND DAHAND = ?"
    " AND KDHAND = ? ORDER BY rowid",
    "SELECT KDRASD1, KDRASD2 FROM yr_harst WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND KDKOEN = 1 AND IDFAAR = ?",
    "SELECT KDRASD1, KDRASD2 FROM yr_tjur WHERE IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? ORDER BY ID LIMIT 1",
};

// A stored boolean reads true as 1 or as the text "True".
const QString kSendUndone = QStringLiteral("COALESCE(KDBORT = 1 OR lower(KDBORT) = 'true', 0)");

QVariant sendCol(const TRow &row, const char *name) { return row[QLatin1String(name)]; }

} // namespace

QString TBuildResult::Text() const
{
    // Without this return an empty list would give a lone CR LF, and the export could no longer
    // tell a sending without lines by its empty text.
    if (Lines.isEmpty()) return QString();
    return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A statement prepared once and bound by position; its rows share one column index.
class TSendingBuilder::Statement {
public:
    Statement(const QSqlDatabase &db, const QString &text) : m_query(db)
    {
        // The rows are copied out in one pass and never revisited, so the driver need not keep
        // them; the mode has to be set before the query is executed.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(text)) throw DbError(m_query.lastError().text());
    }
    // Binds the values, runs the statement and copies the rows out before returning. The caller
    // can therefore run this or another statement while it loops over the result. A negative limit
    // means no limit.
    QList<TRow> rows(const QVariantList &values, int limit = -1)
    {
        for (int i = 0; i < values.size(); ++i) m_query.bindValue(i, values.at(i));
        if (!m_query.exec()) throw DbError(m_query.lastError().text());
        // The column index is built from the first execution only and then shared by the rows of
        // later ones, since the text and so the columns of a statement do not change.
        if (!m_columns) {
            auto columns = std::make_shared<TRow::Columns>();
            const QSqlRecord record = m_query.record();
            // SELECT * returns names as the table definition spells them; upper case gives the
            // index one spelling, the one the lookups in this class use.
            for (int i = 0; i < record.count(); ++i) columns->insert(record.fieldName(i).toUpper(), i);
            m_columns = std::move(columns);
        }
        QList<TRow> result;
        const int count = int(m_columns->size());
        // The limit is tested before next(), so with a limit of 1 no second row is fetched.
        while ((limit < 0 || result.size() < limit) && m_query.next()) {
            QVector<QVariant> values(count);
            for (int i = 0; i < count; ++i) values[i] = m_query.value(i);
            result << TRow(m_columns, std::move(values));
        }
        // Resets the statement even when the limit stopped the loop early. A half-read SELECT
        // would stay active in SQLite and hold its read open.
        m_query.finish();
        return result;
    }
    // Returns the first row, or an empty TRow when there is none; callers tell the two apart with
    // isEmpty().
    TRow first(const QVariantList &values)
    {
        const QList<TRow> found = rows(values, 1);
        return found.isEmpty() ? TRow() : found.first();
    }

private:
    QSqlQuery m_query;
    std::shared_ptr<const TRow::Columns> m_columns;
};

// Connection and context are kept as the builder's own copies. Nothing is prepared here; each
// statement is made on first use.
TSendingBuilder::TSendingBuilder(const QSqlDatabase &herd, const TSendContext &context)
    : m_herd(herd), m_context(context)
{
}

// Defined here because Statement is only declared in the header, and destroying the unique_ptr map
// needs the complete type.
TSendingBuilder::~TSendingBuilder() = default;

// Prepares the statement on its first use and returns the same object afterwards, also for a later
// Build on this builder. The reference stays valid while the map grows. If preparing throws, the
// slot stays empty and the next call tries again.
TSendingBuilder::Statement &TSendingBuilder::statement(int which)
{
    auto &slot = m_statements[which];
    if (!slot) slot = std::make_unique<Statement>(m_herd, QLatin1String(kSendStatementTexts[which]));
    return *slot;
}

// Looks up the herd's member row by association and herd number, then the first journal header
// row, and joins four flags with OR. The two statements are local, since Build needs the answer
// only once.
bool TSendingBuilder::RecordingFlag()
{
    const QString association = m_context.Association.trimmed();
    // The member table keys the association by number: "SE" in either case becomes 0, a numeric
    // text such as "12" becomes 12, and a text that is no number also ends as 0.
    const int idFor = association.compare(QLatin1String("SE"), Qt::CaseInsensitive) == 0 ? 0 : association.toInt();
    Statement member(m_herd, QStringLiteral("SELECT KONTROLL, SEMIN, KOTTKON FROM Common.yr_medreg"
                                            " WHERE IDFORNR = ? AND IDBESNR = ?"));
    const TRow m = member.first({idFor, m_context.Herd.trimmed().toDouble()});
    Statement header(m_herd, QStringLiteral("SELECT HKONTR FROM yr_besjourn ORDER BY rowid LIMIT 1"));
    const TRow h = header.first({});
    return m.Bool(QStringLiteral("KONTROLL")) || m.Bool(QStringLiteral("SEMIN")) || h.Bool(QStringLiteral("HKONTR")) ||
           m.Bool(QStringLiteral("KOTTKON"));
}

void TSendingBuilder::ClearRecordLists()
{
    for (QStringList *list : {&A883Rows, &A811Groups, &A811Rows, &A814Rows, &A815Rows, &A818Rows, &ServiceRows, &OutputRows})
        list->clear();
}

// Resets the state of an earlier build, reads the whole queue, writes the rows one by one and
// assembles the lines. The result is returned only when every statement succeeded; a DbError on
// the way leaves partly filled lists behind, which the next Build clears.
TBuildResult TSendingBuilder::Build(int sendingNo, bool currentMaterial)
{
    ClearRecordLists();
    Reporter.clear();
    // An empty key list equals no five-part key, so the first animal is read afresh even if an
    // earlier build ended with the same one.
    m_animalKey.clear();
    m_animal = TRow();
    m_testMilkingWritten = false;
    m_writtenOnce.clear();
    m_conditionRows.clear();

    // Decides for the whole build which records exist: without recording only IN, UT and KA rows
    // write anything.
    const bool recording = RecordingFlag();
    QString text = QStringLiteral("SELECT ID, IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, KDAENDR, DAHAND, KDTYP, IDJOURNAL"
                                  " FROM yr_sandcdb WHERE IDSANDNR = ?");
    if (currentMaterial) text += QStringLiteral(" AND DASAND IS NULL");
    // With KDBORT null both comparisons are null and COALESCE makes them 0, so the row is
    // admitted. Without it NOT would yield null and SQLite would drop the row. The sort puts the
    // rows of one animal next to each other, which is what lets findAnimal reuse its last answer.
    text += QStringLiteral(" AND NOT ") + kSendUndone +
            QStringLiteral(" ORDER BY IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, DAHAND, ID, KDTYP");
    Statement queue(m_herd, text);
    // One read transaction: the whole build sees one state of the herd, and the file
    // is locked once instead of once per statement. Other programs may write meanwhile.
    const bool ownRead = !SqliteDb::inTransaction(m_herd);
    // A transaction can't be started inside another one, so when the caller already has one open
    // the build reads within it and leaves ending it to the caller.
    if (ownRead) SqliteDb::exec(m_herd, QStringLiteral("BEGIN DEFERRED"));
    struct EndRead {
        QSqlDatabase db;
        bool own;
        ~EndRead()
        {
            // Runs on the normal return and on an exception alike. The COMMIT error is swallowed
            // because a destructor that throws ends the program.
            if (!own || !SqliteDb::inTransaction(db)) return;
            try {
                SqliteDb::exec(db, QStringLiteral("COMMIT"));
            } catch (const TavoError &) {
            }
        }
    } endRead{m_herd, ownRead};
    const QList<TRow> rows = queue.rows({sendingNo});

    TBuildResult result;
    result.RowCount = int(rows.size());
    if (OnStart) OnStart(result.RowCount);
    int done = 0;
    for (const TRow &row : rows) {
        // The ID is noted before the kind is looked at, so a row that writes no line, for example
        // of an unknown kind or without a journal entry, still counts as handled by this build.
        result.QueueIds << row[QStringLiteral("ID")].toLongLong();
        const QString kind = row.Str(QStringLiteral("KDTYP")).trimmed();
        if (kind == QLatin1String("IN"))
            WriteInRecords(row, recording);
        else if (kind == QLatin1String("UT"))
            WriteOutRecords(row, recording);
        else if (kind == QLatin1String("KA"))
            WriteCalvingRecords(row, recording);
        else if (recording) {
            // The kinds from here on are reported only for a herd with the recording flag; for
            // other herds their rows pass through without output.
            if (kind == QLatin1String("PR"))
                WriteTestMilkingRecords(row);
            else if (ServiceKindCode(kind) != 0)
                WriteServiceRecords(row);
            else if (kind == QLatin1String("BR"))
                WriteDivRecords(row);
            else if (kind == QLatin1String("NA"))
                WriteNameRecords(row);
            else if (kind == QLatin1String("HO"))
                WriteHornRecords(row);
            else if (WeighingKindCode(kind) != 0)
                WriteWeighingRecords(row);
            else if (kind == QLatin1String("SI") || kind == QLatin1String("SJ") || kind == QLatin1String("HU")) {
                // The writer writes every row of the animal and date, so a second queue row
                // of the same kind, animal and date must not write them again.
                const QStringList key{kind,
                                      row.Str(QStringLiteral("IDFOR")),
                                      row.Str(QStringLiteral("IDBES")),
                                      row.Str(QStringLiteral("IDONR")),
                                      row.Str(QStringLiteral("IDFAAR")),
                                      row.Str(QStringLiteral("KDKOEN")),
                                      row.Str(QStringLiteral("DAHAND"))};
                // insert().second is true only the first time a key is seen. With two SJ rows for
                // one animal and date and two yr_sjuk rows, the first queue row writes both
                // diseases and the second writes nothing. The test lives here, so calling the
                // writers directly bypasses it.
                if (m_writtenOnce.insert(key).second) {
                    if (kind == QLatin1String("SI"))
                        WriteDryingOffRecords(row);
                    else if (kind == QLatin1String("SJ"))
                        WriteDiseaseRecords(row);
                    else
                        WriteConditionRecords(row);
                }
            }
        }
        // Called for rows without output too, so the count ends at the total given to OnStart.
        if (OnRow) OnRow(++done);
    }
    assemble();
    result.Lines = OutputRows;
    result.ConditionRows = m_conditionRows;
    return result;
}

// Fixes the order of the families: 883, 811, 814, 815, 818, then the services. A header is written
// only when its family has lines. The 883 and 814 headers take Reporter as it stands now, that is
// from the last journal entry found in the build.
void TSendingBuilder::assemble()
{
    OutputRows.clear();
    if (!A883Rows.isEmpty()) OutputRows << Header883(m_context, Reporter) << A883Rows;
    OutputRows << A811Groups;
    if (!A811Rows.isEmpty()) {
        // A test milking group brings its own 811 header and the single rows follow under it; the
        // default header is needed only when there is no such group.
        if (A811Groups.isEmpty()) OutputRows << DefaultHeader811(m_context);
        OutputRows << A811Rows;
    }
    if (!A814Rows.isEmpty()) OutputRows << Header814(m_context, Reporter) << A814Rows;
    if (!A815Rows.isEmpty()) OutputRows << Header815(m_context) << A815Rows;
    if (!A818Rows.isEmpty()) OutputRows << Header818(m_context) << A818Rows;
    // Each service already has its header in front of it in this list, so none is added here.
    OutputRows << ServiceRows;
}

// ---- Lookups -------------------------------------------------------------------------------

TRow TSendingBuilder::journalOf(const TRow &queue)
{
    const QVariant number = queue[QStringLiteral("IDJOURNAL")];
    // A queue row without a journal number gives an empty row, which the movement and calving
    // writers take as nothing to write.
    if (number.isNull()) return {};
    TRow journal = statement(sendStJournal).first({number});
    // Reporter changes only when an entry was found, so a failed lookup keeps the previous one for
    // the headers.
    if (!journal.isEmpty()) Reporter = journal.Str(QStringLiteral("IDINRAPP"));
    return journal;
}

TRow TSendingBuilder::findAnimal(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr,
                                 const QVariant &kdKoen, const QVariant &idFaar)
{
    const QVariantList key{idFor, idBes, idOnr, kdKoen, idFaar};
    // Misses are remembered as well: an empty m_animal with a matching key is returned without
    // asking the database again.
    if (key != m_animalKey) {
        m_animal = statement(sendStAnimal).first(key);
        // The key is stored after the read has succeeded; set earlier, a throwing statement would
        // leave the new key beside the old animal.
        m_animalKey = key;
    }
    return m_animal;
}

TRow TSendingBuilder::animalOf(const TRow &queue)
{
    return findAnimal(queue[QStringLiteral("IDFOR")], queue[QStringLiteral("IDBES")], queue[QStringLiteral("IDONR")],
                      queue[QStringLiteral("KDKOEN")], queue[QStringLiteral("IDFAAR")]);
}

namespace {
// The animal and date of a queue row, in the column order of the lookups by animal.
QVariantList sendAnimalDayOf(const TRow &queue)
{
    return {sendCol(queue, "IDFOR"), sendCol(queue, "IDBES"), sendCol(queue, "IDONR"), sendCol(queue, "IDFAAR"), sendCol(queue, "KDKOEN"),
            sendCol(queue, "DAHAND")};
}
} // namespace

// ---- Movements and calvings -------------------------------------------------------------

void TSendingBuilder::WriteInRecords(const TRow &queue, bool recording)
{
    // Without a journal entry nothing is written, since both the 883 and the 814 records draw on
    // it.
    const TRow journal = journalOf(queue);
    if (journal.isEmpty()) return;
    const TRow animal = animalOf(queue);
    if (!recording) {
        const TRow &source = animal.isEmpty() ? journal : animal;
        if (journal.Bool(QStringLiteral("KDEJSVE")))
            A883Rows << ImportedIn883(queue, journal, source);
        else
            A883Rows << InMovement883(queue, journal, source);
        return;
    }
    // For recorded herds only rows with KDAENDR 1 give a movement record; others are passed over
    // silently.
    if (queue.Int(QStringLiteral("KDAENDR")) != 1) return;
    const QString category = journal.Str(QStringLiteral("KDKATJ"));
    // The entry date is the journal entry's own: the register's describes the animal's
    // latest stay, which for an animal bought, sold and bought back is a later one.
    const QVariant entryDate = journal[QStringLiteral("DAHAND")];
    // Two entries are written as departures although they came in as IN rows: category RET when
    // the register holds the animal, and T-I when it does not. The same categories in the opposite
    // case become ordinary entries.
    if (!animal.isEmpty()) {
        if (category == QLatin1String("RET"))
            writeOut(queue, journal, animal, recording);
        else
            A814Rows << InMovement814(journal, animal, entryDate);
    } else if (category == QLatin1String("T-I")) {
        writeOut(queue, journal, animal, recording);
    } else {
        // The register does not hold the animal: its identity comes from the journal entry.
        A814Rows << InMovement814(journal, journal, entryDate);
    }
}

void TSendingBuilder::WriteOutRecords(const TRow &queue, bool recording)
{
    const TRow journal = journalOf(queue);
    if (journal.isEmpty()) return;
    writeOut(queue, journal, animalOf(queue), recording);
}

// Shared by UT rows and by the IN rows that count as departures. The animal may be empty; identity
// then comes from the journal entry.
void TSendingBuilder::writeOut(const TRow &queue, const TRow &journal, const TRow &animal, bool recording)
{
    const bool found = !animal.isEmpty();
    const TRow &source = found ? animal : journal;
    // The journal entry of the event holds the barn number and the causes as they were
    // then; the register row may already describe a later stay of the same animal.
    const QVariant barnNumber =
        journal.IsNull(QStringLiteral("IDBONR")) ? source[QStringLiteral("IDBONR")] : journal[QStringLiteral("IDBONR")];
    // One filled cause is enough to take all three from the journal, so causes of two different
    // events are never mixed. If only KDUTGB1 is filled there, KDUTGH is still read from the
    // journal and not from the register.
    const bool journalCauses = !journal.IsNull(QStringLiteral("KDUTGH")) || !journal.IsNull(QStringLiteral("KDUTGB1")) ||
                               !journal.IsNull(QStringLiteral("KDUTGB2"));
    int main = 0, second = 0, third = 0;
    // With no causes in the journal and no register row, all three stay 0.
    if (journalCauses || found) {
        const TRow &causes = journalCauses ? journal : animal;
        main = causes.Int(QStringLiteral("KDUTGH"));
        second = causes.Int(QStringLiteral("KDUTGB1"));
        third = causes.Int(QStringLiteral("KDUTGB2"));
    }
    if (!recording) {
        A883Rows << OutMovement883(queue, journal, source, barnNumber, main, second, third);
    } else if (queue.Int(QStringLiteral("KDAENDR")) == 1) {
        A814Rows << OutMovement814(journal, source,
                                   Causes814(journal.Str(QStringLiteral("KDKATJ")), main, second, third,
                                             source.Int(QStringLiteral("KDKOEN"))));
    }
}

// Finds the calving row through the journal entry, whose IDONR is matched against IDKOERA. Unlike
// the in and out movements, a calving is written whatever its KDAENDR.
void TSendingBuilder::WriteCalvingRecords(const TRow &queue, bool recording)
{
    const TRow journal = journalOf(queue);
    if (journal.isEmpty()) return;
    const int kdId = journal.Int(QStringLiteral("KDID"));
    const TRow calving = statement(sendStCalving).first(
        {kdId, sendCol(journal, "IDONR"), sendCol(journal, "KDKOEN"), sendCol(journal, "IDFAAR")});
    if (calving.isEmpty()) return;
    TRow calf;
    bool calfFound = false;
    // Only KDID 0 leads to a search for the calf. With any other value the calf row stays empty
    // and calfFound false, and the record functions get them that way.
    if (kdId == 0) {
        // The first four characters of DAKALVN serve as the birth year: 2024-03-05 gives 2024. The
        // lookup uses the herd's own number and replaces the animal that findAnimal remembers.
        const QString year = calving.Str(QStringLiteral("DAKALVN")).left(4);
        calf = findAnimal(QStringLiteral("SE"), m_context.Herd.trimmed().toDouble(), sendCol(calving, "IDKOERA"),
                          sendCol(calving, "KDKOEN"), year.toInt());
        calfFound = !calf.isEmpty();
        // Without its register row the calf is known by the journal entry's identity.
        if (!calfFound) calf = journal;
    }
    if (!recording)
        A883Rows << (kdId == 0 ? Calf883(queue, journal, calving, calf, calfFound)
                               : CalfWithoutId883(queue, journal, calving));
    else
        A814Rows << Calving814(journal, calving, calf, calfFound);
}

// ---- Test milking, drying off, disease, body condition -----------------------------------

void TSendingBuilder::WriteTestMilkingRecords(const TRow &)
{
    // The group describes the whole test milking, not the queue row: once per sending.
    if (m_testMilkingWritten) return;
    // The flag is set only after a head row was found, so without one each further PR row looks
    // again and writes nothing.
    const TRow head = statement(sendStTestHead).first({});
    if (head.isEmpty()) return;
    m_testMilkingWritten = true;
    A811Groups << Header811(m_context, head);
    for (const TRow &milk : statement(sendStMilk).rows({})) {
        A811Groups << MilkRow811(head, milk);
        if (milk.Int(QStringLiteral("KDDIV2")) > 0) A811Groups << MilkCodeRow811(milk);
        // The numbering restarts at 1 for every milk row and follows the date and time order of
        // the milkability statement.
        int sequence = 0;
        for (const TRow &milkability : statement(sendStMilkability).rows({sendCol(milk, "IDBONR")}))
            A811Groups << MilkabilityRow811(milkability, ++sequence);
    }
    // Builds the column names KDTANK1 and KDTANK2; a tank whose value is 0 or less gets no row.
    // The tank rows close the group.
    for (int tank : {1, 2})
        if (head.Int(QStringLiteral("KDTANK") + QString::number(tank)) > 0) A811Groups << TankRow811(head, tank);
}

void TSendingBuilder::WriteDryingOffRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    // Only the number of yr_sin rows matters, as the line is made from the queue row and the
    // animal. The statement runs once, in the initialiser, and three rows found give three lines.
    for (qsizetype i = 0, n = statement(sendStDryOff).rows(sendAnimalDayOf(queue)).size(); i < n; ++i)
        A811Rows << DryOffRow811(queue, animal);
}

void TSendingBuilder::WriteDiseaseRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    for (const TRow &disease : statement(sendStDisease).rows(sendAnimalDayOf(queue)))
        A811Rows << DiseaseRow811(queue, animal, disease);
}

void TSendingBuilder::WriteConditionRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    for (const TRow &condition : statement(sendStCondition).rows(sendAnimalDayOf(queue))) {
        A818Rows << Condition818(queue, animal, condition);
        // Noted together with the written line, so the export deletes exactly the scores that were
        // put into the text. HULL_ROWID is the alias the statement gives to rowid.
        m_conditionRows << condition[QStringLiteral("HULL_ROWID")].toLongLong();
    }
}

// ---- Services, registrations of the A815 family -------------------------------------------

bool TSendingBuilder::maleBreed(const TMaleIdentity &male, int &part1, int &part2)
{
    bool herdOk = false, numberOk = false;
    const double herd = male.Herd.toDouble(&herdOk);
    const int number = male.Number.toInt(&numberOk);
    if (!herdOk || !numberOk) return false;
    const QVariantList key{male.Association, herd, number, male.BirthYear.toInt()};
    // The register of the herd's own animals first, then the bull register.
    TRow found = statement(sendStMaleAnimal).first(key);
    if (found.isEmpty()) found = statement(sendStBull).first(key);
    if (found.isEmpty()) return false;
    part1 = found.Int(QStringLiteral("KDRASD1"));
    part2 = found.Int(QStringLiteral("KDRASD2"));
    return true;
}

void TSendingBuilder::WriteServiceRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    const QString kind = queue.Str(QStringLiteral("KDTYP")).trimmed();
    // This key has no KDKOEN and ends with the date and the service code, so sendAnimalDayOf can't
    // be used for it.
    const TRow service = statement(sendStService).first({sendCol(queue, "IDFOR"), sendCol(queue, "IDBES"), sendCol(queue, "IDONR"),
                                                     sendCol(queue, "IDFAAR"), sendCol(queue, "DAHAND"),
                                                     ServiceKindCode(kind)});
    if (service.isEmpty()) return;
    if (kind == QLatin1String("SE")) {
        ServiceRows << Header422(m_context, service) << Insemination422(animal, service);
        return;
    }
    // The male registers are reached through this callback, so the text function needs no database
    // of its own.
    const QString breed = MaleBreedText(service.Str(QStringLiteral("KDTYPIDF")), service.Str(QStringLiteral("BETJURID")),
                                        [this](const TMaleIdentity &male, int &p1, int &p2) { return maleBreed(male, p1, p2); });
    const QString row = Service806(kind, animal, service, breed);
    // The header goes out together with its row; an empty row suppresses both, so no header is
    // left without a record.
    if (!row.isEmpty()) ServiceRows << Header806(m_context, service) << row;
}

void TSendingBuilder::WriteDivRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    // The order of the shared key matches the placeholders of this statement, and at most one row
    // comes back.
    const TRow div = statement(sendStDiv).first(sendAnimalDayOf(queue));
    if (!div.isEmpty()) A815Rows << DivRow815(animal, div);
}

void TSendingBuilder::WriteNameRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (!animal.isEmpty()) A815Rows << NameRow815(animal);
}

void TSendingBuilder::WriteHornRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (!animal.isEmpty()) A815Rows << HornRow815(animal);
}

void TSendingBuilder::WriteWeighingRecords(const TRow &queue)
{
    const TRow animal = animalOf(queue);
    if (animal.isEmpty()) return;
    const QString kind = queue.Str(QStringLiteral("KDTYP")).trimmed();
    QVariantList key = sendAnimalDayOf(queue);
    // The weighing statement takes the six animal and date values plus KDHAND as the seventh, so
    // the code has to be appended last.
    key << WeighingKindCode(kind);
    for (const TRow &weighing : statement(sendStWeighing).rows(key)) A815Rows << Weighing815(kind, animal, weighing);
}

} // namespace Ferbo
