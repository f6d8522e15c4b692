/*
 * Feeds the cow card with rows of the herd's animal table and turns typed text, spin steps and
 * dialog answers into changes of the current row. Open builds the settings, the date rules and the
 * table, and hangs on the hooks that fill calculated fields, filter rows and renew the rules when
 * an edit starts. Typed text goes through SetFieldText to a separate path for dates, the score or
 * whole numbers, which sets the field or refuses. Accepted dates may leave pending history in the
 * rules object, which the row's post writes along with the row. Before Open there is no table, and
 * the edit methods change nothing.
 */
#include "IndFstData.h"
#include "SwedishFormat.h"

#include "DataSetRoutines.h"
#include "DbDef.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "IndData.h"
#include "ProgramApplication.h"
#include "ProgramMessageBox.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace {

// The animal table as the card writes it: the history the date rules collected for the
// cow goes into the same transaction as the cow's row, whichever way the post comes (the
// card, the navigator, a browse-mode check); a failed post leaves the database and the
// pending history as they were.
class TIndFstTable : public TableDataSet {
public:
    TIndFstTable(const QSqlDatabase &db, const QString &tableName, TGlobals &globals,
                 std::unique_ptr<TDateRules> &rules, QObject *parent)
        : TableDataSet(db, tableName, parent), m_globals(globals), m_rules(rules)
    {
    }

protected:
    void writeUpdate(const DataSetRow &oldRow, DataSetRow &row, const std::vector<bool> &changed) override
    {
        RunInSqlTransaction(connection(), [&] {
            try {
                for (const TPendingEvent &event : m_rules->Pending())
                    m_globals.SaveUserEvent(event.Kind, event.AnimalId, event.OldDate, event.NewDate);
            } catch (const TavoError &e) {
                // Only the history writes sit inside this try, so their errors get the RecordError
                // heading, while an error from the row's own update keeps its own text.
                throw TavoError(TDateRules::RecordError + QLatin1Char('\n') + e.message());
            }
            TableDataSet::writeUpdate(oldRow, row, changed);
        });
        // Reached only when the transaction ended without an exception. After a failed post the
        // events stay pending and go out with the next attempt; dropping them earlier would lose
        // them for that retry.
        m_rules->DropPending();
    }

private:
    TGlobals &m_globals;
    // Refers to the owner's pointer, not to the rules object itself: renewRules puts a new object
    // there when an edit starts, and a reference to the old one would dangle.
    std::unique_ptr<TDateRules> &m_rules;
};

// Field types as the range message knows them.
constexpr int kCardIntegerType = 2;
constexpr int kCardFloatType = 6;

// One number box: the field it fills, the title for the range message and the bounds. Both bounds
// are themselves accepted, so a weight of 112 is taken and 111 is refused.
struct TCardRange {
    const char *field;
    const char *title;
    int low;
    int high;
};
// The number boxes the user types into and the ranges their fields keep.
constexpr TCardRange kCardRanges[] = {
    {"PTSNR", "Plats", 0, 999},   {"IDDJGRP", "Grupp", 1, 99},   {"VILEVVIKT", "Vikt kg", 112, 999},
    {"ANLAKT", "Kalvn nr", 0, 99}, {"ANINSBET", "nr", 0, 99},
};

// Membership here sends a field through the date rules in SetFieldText. DAHULL is left out because
// ScoreLeft sets it together with the score.
const QStringList &cardDates()
{
    static const QStringList dates = {QStringLiteral("DAKALV"), QStringLiteral("DABRUNST"), QStringLiteral("DAINSBET"),
                                      QStringLiteral("DASIN"), QStringLiteral("DAUTG")};
    return dates;
}

// Keeps an empty field apart from a stored 0, which toInt alone would merge: place 0 is a valid
// place, and lactation 0 shows as "kv" while an empty one shows nothing.
std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

QDate cardDate(const QVariant &v)
{
    return GlobalsSql::DateOf(v);
}

bool parseCardNumber(const QString &text, double &value)
{
    return SwedishFormat::ParseNumber(text, value);
}

} // namespace

TIndFstData::TIndFstData(TGlobals &globals, TDbGlobals &db, TIndDataDM *indData, QObject *parent)
    : QObject(parent), m_globals(globals), m_db(db), m_indData(indData)
{
}

// Drops an open edit while the rules are still alive, since the table's cancel hook uses them.
// Members are destroyed in reverse order, so m_table, declared after m_rules, also goes before the
// pointer it refers to.
TIndFstData::~TIndFstData()
{
    Close();
}

// Needs m_besFst, so Open creates the settings first. Pending events live in the rules object, and
// replacing it while some remain would throw them away.
void TIndFstData::renewRules()
{
    // A cow entering edit gets the herd's dry days as they stand; nothing is pending
    // between two edits, so nothing is lost.
    if (m_rules && !m_rules->Pending().isEmpty()) return;
    TDateRules::THerdSettings herd;
    herd.DryDaysCow = m_besFst->ANDASINKO;
    herd.DryDaysFirstCalver = m_besFst->ANDASINFK;
    herd.AskDryTreatment = m_besFst->KDFRSINBEH;
    m_rules = std::make_unique<TDateRules>(m_globals, TDateRuleSettings::CowCard(), herd);
    // The day is copied, so a later change of Today reaches the rules only at the next renewal.
    m_rules->Today = Today;
}

// Can be called again: the old table is closed first, then everything is rebuilt. The hooks and
// calculated fields are in place before the table opens, so the first rows read already pass
// through them.
void TIndFstData::Open()
{
    Close();
    m_besFst = std::make_unique<TBesFst>(this, m_db.HerdConnection());
    m_tgUrea = std::make_unique<TTgUrea>(this, m_db.CommonConnection());
    renewRules();
    // calcFields asks m_indData for the expected calving as rows are read, so its query is
    // reopened before the table is.
    if (m_indData) m_indData->ReopenDrGivIns();

    auto table = std::make_unique<TIndFstTable>(m_db.HerdConnection(), MakeTableName(2, QStringLiteral("INDAKT")),
                                                m_globals, m_rules, this);
    table->setObjectName(QStringLiteral("uteIndAkt"));
    m_table = std::move(table);
    addCalculatedFields();
    m_table->OnCalcFields = [this](DataSet &row) { calcFields(row); };
    // Runs when a cow enters edit: the rules are renewed first, because the previous dates must be
    // noted in the object that will judge the new ones.
    m_table->AfterEdit = [this](DataSet &row) {
        renewRules();
        m_rules->TakePreviousDates(row);
    };
    m_table->AfterCancel = [this](DataSet &) { m_rules->DropPending(); };
    m_table->BeforeRefresh = [this](DataSet &) {
        if (m_indData) m_indData->RefreshDrGivIns();
    };
    m_table->OnFilterRecord = [this](DataSet &row) { return ShowsAnimal(cowOf(row)); };
    // KDUD is not among the values cowOf collects, so ShowsAnimal cannot test it; this condition
    // is therefore given as filter text.
    m_table->setFilterText(QStringLiteral("KDUD <> 'True'"));
    m_table->setFiltered(true);
    m_table->open();
    const QString index = m_globals.SortIndexes[0].trimmed();
    m_db.SetIndex(*m_table, index.isEmpty() ? QStringLiteral("KO") : index);
    m_table->first();
}

// Cancels before closing, so a cow still in edit is dropped and not written. A caller that wants
// the changes kept must call PostEdits first.
void TIndFstData::Close()
{
    if (m_table && m_table->isActive()) {
        m_table->cancel();
        m_table->close();
    }
}

void TIndFstData::Refresh()
{
    if (!m_table || !m_table->isActive()) return;
    // A refused post stops the refresh, as reading the rows again would cost the user the values
    // still in edit.
    if (!PostEdits()) return;
    RefreshTable(*m_table, true);
}

void TIndFstData::addCalculatedFields()
{
    for (const char *name : {"DADRGIVINS", "DABERKALV", "DABERSIN", "DAINSBET_SF"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::Date);
    for (const char *name : {"LAKTDAGAR", "DRDAGAR", "PTSNR_SF", "IDDJGRP_SF", "IDFSTGRP_SF", "ANLAKT_SF"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::SmallInt);
    for (const char *name : {"DRSLABEL", "SEID"})
        m_table->addCalculatedField(QString::fromLatin1(name), FieldType::Text);
}

// Works on the row it is handed, not on the table's current one, because the filter and
// calculation hooks pass in whichever row is being read.
IndFst::CowFields TIndFstData::cowOf(const DataSet &row) const
{
    IndFst::CowFields cow;
    auto v = [&](const char *name) { return row.value(QString::fromLatin1(name)); };
    cow.IDFODID = v("IDFODID").toString();
    cow.PTSNR = optionalInt(v("PTSNR"));
    cow.IDDJGRP = optionalInt(v("IDDJGRP"));
    cow.IDFSTGRP = optionalInt(v("IDFSTGRP"));
    cow.ANLAKT = optionalInt(v("ANLAKT"));
    cow.ANINSBET = v("ANINSBET").toInt();
    cow.KDDRSTAT = v("KDDRSTAT").toInt();
    cow.KDRAS1 = v("KDRAS1").toInt();
    cow.KDRAS2 = v("KDRAS2").toInt();
    cow.DAKALV = cardDate(v("DAKALV"));
    cow.DAINSBET = cardDate(v("DAINSBET"));
    cow.DASIN = cardDate(v("DASIN"));
    cow.DAHULL = cardDate(v("DAHULL"));
    cow.KDUTSLAG = v("KDUTSLAG").toBool();
    cow.KDHULLMAN = v("KDHULLMAN").toBool();
    cow.KDPAUTG = v("KDPAUTG").toBool();
    cow.KDSHOVERI = v("KDSHOVERI").toBool();
    cow.KDAMKO = v("KDAMKO").toBool();
    return cow;
}

bool TIndFstData::ShowsAnimal(const IndFst::CowFields &cow) const
{
    // ShowFlags: 0 heifers on the card (KDSKVIFST), 3 suckler cows on the card (KDSAMIFST).
    return IndFst::IsShownOnCard(cow, m_globals.ShowFlags[0], m_globals.ShowFlags[3]);
}

void TIndFstData::calcFields(DataSet &row)
{
    if (!Initialised) return;
    const IndFst::CowFields cow = cowOf(row);
    IndFst::ExpectedCalvingLookup expected;
    // Without m_indData the function stays empty, and Calculate then leaves the expected calving,
    // the conceiving service and the dates drawn from them empty.
    if (m_indData)
        expected = [this](const IndFst::CowFields &c, QDate &conceiving) {
            return m_indData->GetExpectedCalvingEx(c.IDFODID, NonZeroOr(c.KDRAS1, c.KDRAS2), c.ANINSBET, c.KDDRSTAT,
                                                   c.DAKALV, c.DAINSBET, c.ANLAKT.value_or(0) < 1, conceiving);
        };
    const IndFst::CalculatedFields c =
        IndFst::Calculate(cow, Today, expected, m_besFst->ANDASINFK, m_besFst->ANDASINKO);
    // Missing results are stored as null and not as 0 or an invalid date, so that Calculated and
    // DisplayText can read them back as absent.
    auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    auto number = [](const std::optional<int> &n) { return n ? QVariant(*n) : QVariant(); };
    row.setValue(QStringLiteral("PTSNR_SF"), c.PTSNR_SF);
    row.setValue(QStringLiteral("IDDJGRP_SF"), c.IDDJGRP_SF);
    row.setValue(QStringLiteral("IDFSTGRP_SF"), c.IDFSTGRP_SF);
    row.setValue(QStringLiteral("ANLAKT_SF"), c.ANLAKT_SF);
    row.setValue(QStringLiteral("DAINSBET_SF"), c.DAINSBET_SF);
    row.setValue(QStringLiteral("LAKTDAGAR"), number(c.LAKTDAGAR));
    row.setValue(QStringLiteral("DRDAGAR"), number(c.DRDAGAR));
    row.setValue(QStringLiteral("DADRGIVINS"), date(c.DADRGIVINS));
    row.setValue(QStringLiteral("DABERKALV"), date(c.DABERKALV));
    row.setValue(QStringLiteral("DABERSIN"), date(c.DABERSIN));
    row.setValue(QStringLiteral("DRSLABEL"), c.DRSLABEL);
    row.setValue(QStringLiteral("SEID"), c.SEID);
}

bool TIndFstData::HasCow() const
{
    return m_table && m_table->isActive() && !m_table->isEmpty();
}

IndFst::CowFields TIndFstData::Cow() const
{
    return HasCow() ? cowOf(*m_table) : IndFst::CowFields{};
}

// Reads back what calcFields stored without working it out again. The sort fields are not fetched
// and keep the defaults of the struct.
IndFst::CalculatedFields TIndFstData::Calculated() const
{
    IndFst::CalculatedFields c;
    if (!HasCow()) return c;
    auto v = [&](const char *name) { return m_table->value(QString::fromLatin1(name)); };
    c.DADRGIVINS = cardDate(v("DADRGIVINS"));
    c.DABERKALV = cardDate(v("DABERKALV"));
    c.DABERSIN = cardDate(v("DABERSIN"));
    c.LAKTDAGAR = optionalInt(v("LAKTDAGAR"));
    c.DRDAGAR = optionalInt(v("DRDAGAR"));
    c.DRSLABEL = v("DRSLABEL").toString();
    c.SEID = v("SEID").toString();
    return c;
}

bool TIndFstData::Editing() const
{
    return m_table && (m_table->state() == DataSetState::Edit || m_table->state() == DataSetState::Insert);
}

void TIndFstData::BeginEdit()
{
    if (HasCow() && !Editing()) m_table->edit();
}

// With nothing in edit this counts as success, so callers can use it as a gate before moving on.
// An error is shown here and goes no further.
bool TIndFstData::PostEdits()
{
    if (!Editing()) return true;
    try {
        m_table->checkBrowseMode();
        return true;
    } catch (const std::exception &e) {
        MyExcept(e);
        return false;
    }
}

void TIndFstData::CancelEdits()
{
    if (!m_table) return;
    m_table->cancel();
    // Done here as well as in the table's cancel hook, so the pending history is gone whatever
    // state the table was in.
    if (m_rules) m_rules->DropPending();
}

QString TIndFstData::DisplayText(const QString &field) const
{
    if (!HasCow()) return QString();
    const QString f = field.toUpper();
    const QVariant v = m_table->value(f);
    // These three fields come before the null check because they settle the empty case themselves.
    if (f == QLatin1String("ANLAKT")) return IndFst::LactationText(optionalInt(v));
    if (f == QLatin1String("KDAMKO")) return v.toBool() ? QStringLiteral("A") : QString();
    if (f == QLatin1String("KDSINBEH")) return v.toBool() ? QStringLiteral("S") : QString();
    if (v.isNull()) return QString();
    if (f == QLatin1String("KDHULL")) return SwedishFormat::Number(v.toDouble(), 2);
    // Must stand before the "DA" prefix test, which would otherwise catch this field and give it
    // the card's date format.
    if (f == QLatin1String("DAHULL")) return DateToShortText(cardDate(v));
    if (f.startsWith(QLatin1String("DA"))) return IndFst::CardDateText(cardDate(v));
    if (f == QLatin1String("VIKGECM") || f == QLatin1String("MJKPRINDEX") || f == QLatin1String("VILEVVIKT"))
        return QString::number(qRound(v.toDouble()));
    return v.toString();
}

// The comparison with the shown text also protects values whose display differs from what is
// stored. A heifer's "kv" would be refused as a number, and a weight of 612.4 shown as 612 would
// lose its decimal just by leaving the box. Edit starts before the checks, since takeDate needs
// the previous dates noted by the edit hook.
bool TIndFstData::SetFieldText(const QString &field, const QString &text)
{
    if (!HasCow()) return false;
    const QString f = field.toUpper();
    // A box left without a change gives its text back: nothing is set, and no rule asks
    // again about a date it has taken already.
    if (text.trimmed() == DisplayText(f).trimmed()) return true;
    try {
        BeginEdit();
        if (cardDates().contains(f)) return takeDate(f, text);
        if (f == QLatin1String("KDHULL")) return takeScore(text);
        if (f == QLatin1String("MEMO")) {
            const QString memo = text.left(80);
            m_table->setValue(f, memo.isEmpty() ? QVariant() : QVariant(memo));
            return true;
        }
        return takeNumber(f, text);
    } catch (const std::exception &e) {
        MyExcept(e);
        return false;
    }
}

// Empty text clears the field to null. Otherwise the text must be a whole number, and a field
// listed in kCardRanges must also lie within its bounds; a field without an entry takes any
// integer. Refusals are thrown and shown by SetFieldText.
bool TIndFstData::takeNumber(const QString &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_table->setValue(field, QVariant());
        return true;
    }
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    if (!ok) throw NotValidError(text, ValueKind::Integer);
    for (const TCardRange &range : kCardRanges)
        if (field == QLatin1String(range.field) && (number < range.low || number > range.high))
            throw InputError(FormatRangeError(trimmed, QString::fromUtf8(range.title), QString::number(range.low),
                                           QString::number(range.high), kCardIntegerType));
    m_table->setValue(field, number);
    return true;
}

bool TIndFstData::takeScore(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        m_table->setValue(QStringLiteral("KDHULL"), QVariant());
        return true;
    }
    double score = 0;
    if (!parseCardNumber(trimmed, score)) throw NotValidError(text, ValueKind::Number);
    // The range is tested before rounding, so 5.001 is refused although it would round to 5.00.
    if (score < 1 || score > 5)
        throw InputError(FormatRangeError(trimmed, QStringLiteral("Hull"), QStringLiteral("1"), QStringLiteral("5"),
                                       kCardFloatType));
    // Keeps two decimals: 3.456 becomes 345.6 hundredths, rounds to 346 and is stored as 3.46.
    m_table->setValue(QStringLiteral("KDHULL"), std::round(score * 100) / 100);
    return true;
}

bool TIndFstData::takeDate(const QString &field, const QString &text)
{
    // A check of the same date that starts while one runs (a box left again behind the
    // question's window) ends at once.
    if (m_validating.contains(field)) return false;
    // Stays null for empty text, so clearing a date goes through the rules like any other change.
    QDate date;
    if (!text.trimmed().isEmpty()) date = TextToDate(text.trimmed()); // a non-date rises to the error box
    // Set only after the text has been parsed: a parse error thrown with the mark in place would
    // block this field's later checks.
    m_validating.insert(field);
    bool accepted = false;
    try {
        accepted = m_rules->Validate(*m_table, field, date);
    } catch (...) {
        // The mark must come off on the error path too, or the field would refuse every later date
        // without a message.
        m_validating.remove(field);
        throw;
    }
    m_validating.remove(field);
    if (!accepted) return false;
    m_table->setValue(field, date.isValid() ? QVariant(date) : QVariant());
    // Called after the new value is in the row, so the receiver can read it there. A change of
    // DABRUNST is not reported.
    if (field != QLatin1String("DABRUNST") && DateAccepted) DateAccepted(field);
    return true;
}

// Expects the box's value to be in KDHULL already and sets the date and the by-hand mark to match
// it, so the three fields keep describing the same score.
void TIndFstData::ScoreLeft()
{
    if (!HasCow()) return;
    BeginEdit();
    if (m_table->value(QStringLiteral("KDHULL")).isNull()) {
        float score = 0;
        QDate date;
        if (m_globals.GetLatestBodyCondition(m_table->value(QStringLiteral("IDFODID")).toString(), score, date)) {
            // The float is widened and rounded again: 3.45 held as a float reads about 3.45000005,
            // and this brings it back to 3.45.
            m_table->setValue(QStringLiteral("KDHULL"), std::round(double(score) * 100) / 100);
            m_table->setValue(QStringLiteral("DAHULL"), date.isValid() ? QVariant(date) : QVariant());
        } else {
            m_table->setValue(QStringLiteral("DAHULL"), QVariant());
        }
        m_table->setValue(QStringLiteral("KDHULLMAN"), false);
    } else {
        m_table->setValue(QStringLiteral("DAHULL"), Today);
        m_table->setValue(QStringLiteral("KDHULLMAN"), true);
    }
}

// Posts whatever is in edit first, so each step starts from a written row, and a refused post
// means no step. The new score itself stays in edit until the next post.
void TIndFstData::StepScore(bool up)
{
    if (!HasCow() || !PostEdits()) return;
    BeginEdit();
    const QVariant v = m_table->value(QStringLiteral("KDHULL"));
    const std::optional<double> score = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    m_table->setValue(QStringLiteral("KDHULL"), IndFst::ScoreStep(score, up));
    // ScoreStep returns a number even for an empty score, so this takes the branch that dates the
    // score today and marks it as by hand.
    ScoreLeft();
}

// Follows the same order as StepScore: post, edit again, then step. The new group is written by
// the next post.
void TIndFstData::StepGroup(bool up)
{
    if (!HasCow() || !PostEdits()) return;
    BeginEdit();
    m_table->setValue(QStringLiteral("IDDJGRP"),
                      IndFst::GroupStep(optionalInt(m_table->value(QStringLiteral("IDDJGRP"))), up));
}

void TIndFstData::SetSuckler(bool suckler)
{
    if (!HasCow()) return;
    BeginEdit();
    m_table->setValue(QStringLiteral("KDAMKO"), suckler);
}

// A refused post ends the method early, with the new status still in edit and the rows not read
// again.
void TIndFstData::SetPregnancyStatus(int status)
{
    if (!HasCow()) return;
    BeginEdit();
    m_table->setValue(QStringLiteral("KDDRSTAT"), status);
    // Written with the rows read again at once, so that the expected calving of the new
    // status is shown; the cow then stays in edit as before.
    if (!PostEdits()) return;
    RefreshTable(*m_table, true);
    BeginEdit();
}

} // namespace Dravell
