// The deviation marks and lines of a result import, the exit dates and the passive marks
// of long-exited animals.
#include "Deviations.h"

#include "DeviationReport.h"
#include "EventUpdateRows.h"
#include "GaugeDlg.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "VariantForms.h"
#include "YnkBer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QSqlQuery>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Dravell {

using namespace GlobalsSql;

namespace {

// A date as a number in the comparisons of the checks: an empty date counts as 0, so it
// lies before every real date.
qint64 DayNo(const QDate &date) { return date.isValid() ? date.toJulianDay() : 0; }

QString DateText(const QVariant &value)
{
    const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : DateOf(value);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A flag column holds the mark already, as a read gives it: the animal's row is left as
// it is, so that its post has nothing to compare or write there.
void SetFlag(TAnimalRow &animal, const TColumn &column, bool on)
{
    const QVariant &held = animal.value(column);
    if (TypeIdOf(held) == QMetaType::LongLong && !IsNullValue(held) &&
        *static_cast<const qlonglong *>(held.constData()) == qlonglong(on))
        return;
    animal.set(column, Flag(on));
}

// As value.toBool(), a whole number read without the general conversion.
bool BoolOf(const QVariant &value)
{
    if (TypeIdOf(value) == QMetaType::LongLong && !IsNullValue(value))
        return *static_cast<const qlonglong *>(value.constData()) != 0;
    return value.toBool();
}

// The row read from the herd's animal table by the exit passes: only the columns they
// look at or change.
const QString kExitColumns = QStringLiteral("IDFODID, IDBONR, DAUTG, DAINK, KDPAUTG, VIKGECM, VIKGMJK");

} // namespace

TDeviations::TDeviations(TGlobals &globals, QSqlDatabase herd, QSqlDatabase common, int forBesKey)
    : m_globals(globals), m_herd(std::move(herd)), m_common(std::move(common)), m_forBesKey(forBesKey)
{
}

QString TDeviations::KindText(int kind)
{
    switch (kind) {
    case Purchase: return QStringLiteral("Inköp");
    case Service: return QStringLiteral("Ins/Bet/Dr");
    case Calving: return QStringLiteral("Kalvning");
    case DryOff: return QStringLiteral("Sinläggning");
    case Exit: return QStringLiteral("Utgång");
    default: return QString();
    }
}

void TDeviations::AddDeviation(int kind, const QVariant &programDate, const QVariant &serviceDate, int runningNo)
{
    // The running number opens the animal's group of lines; her further lines leave it out.
    QString number;
    if (runningNo != LastListedId) {
        number = QString::number(runningNo);
        LastListedId = runningNo;
    }
    DeviationLines << QStringLiteral("\t%1\t%2\t%3\t%4")
                          .arg(number, KindText(kind), DateText(programDate), DateText(serviceDate));
}

void TDeviations::CheckSummaryRow(TAnimalRow &animal, const TStagingRow &row)
{
    const int runningNo = animal.intValue("IDBONR"_col);
    const qint64 purchase = DayNo(animal.date("DAINK"_col));
    const qint64 service = DayNo(animal.date("DAINSBET"_col));
    const qint64 calving = DayNo(animal.date("DAKALV"_col));
    const qint64 dryOff = DayNo(animal.date("DASIN"_col));
    const qint64 birth = DayNo(animal.date("DAFOED"_col));
    const qint64 servicePurchase = DayNo(row.date("DAINK"_col));
    const qint64 serviceService = DayNo(row.date("DASENINS"_col));
    const qint64 serviceCalving = DayNo(row.date("DASENKALV"_col));
    const qint64 serviceDryOff = DayNo(row.date("DASINDAT"_col));
    const bool firstLactation = row.intValue("LAKTNR"_col) == 0;

    const bool purchaseDiffers = purchase != 0 && servicePurchase != 0 && purchase != servicePurchase;
    SetFlag(animal, "KDDAINK"_col, purchaseDiffers);
    if (purchaseDiffers)
        AddDeviation(Purchase, animal.value("DAINK"_col), row.value("DAINK"_col), runningNo);

    const bool serviceDiffers =
        serviceService != service && (calving < serviceService || firstLactation) && service != 0;
    SetFlag(animal, "KDDAINS"_col, serviceDiffers);
    // A natural mating (99) is marked but not listed.
    if (serviceDiffers && animal.intValue("ANINSBET"_col) < 99)
        AddDeviation(Service, animal.value("DAINSBET"_col), row.value("DASENINS"_col),
                     runningNo);

    const bool calvingDiffers = serviceCalving != calving &&
                                (birth < serviceCalving || (serviceCalving == 0 && firstLactation)) && calving != 0;
    SetFlag(animal, "KDDAKALV"_col, calvingDiffers);
    if (calvingDiffers)
        AddDeviation(Calving, animal.value("DAKALV"_col), row.value("DASENKALV"_col),
                     runningNo);

    const bool dryOffDiffers = serviceDryOff != dryOff && calving < serviceDryOff;
    SetFlag(animal, "KDDASIN"_col, dryOffDiffers);
    if (dryOffDiffers)
        AddDeviation(DryOff, animal.value("DASIN"_col), row.value("DASINDAT"_col), runningNo);
}

bool TDeviations::CountExits(const QString &idFodId) const
{
    int association = -1, herd = -1, number = -1, birthYear = -1, sex = -1;
    // An identity that does not split counts no exits: its parts are -1, which no row has.
    SplitFodId(idFodId, association, herd, number, birthYear, sex);
    auto count = Select(m_common,
                             QStringLiteral("SELECT COUNT(*) FROM dv_b86009 WHERE IDBFORBES = ? AND IDFOR = ? "
                                            "AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ?"),
                             {m_forBesKey, association, herd, number, birthYear, sex});
    return count.next() && count.value(0).toInt() > 0;
}

void TDeviations::ApplyExitRules(TAnimalRow &animal)
{
    // The columns keep their positions in the animal rows: no name is hashed per animal.
    const QString id = animal.value("IDFODID"_col).toString();
    const QDate exit = animal.date("DAUTG"_col);
    const QDate purchase = animal.date("DAINK"_col);
    const bool passive = BoolOf(animal.value("KDPAUTG"_col));

    // Bought back after the exit, or passive by an exit the service does not know.
    const bool boughtBack = exit.isValid() && purchase.isValid() && exit < purchase;
    if (boughtBack || (exit.isValid() && passive && !CountExits(id))) {
        animal.set("DAUTG"_col, QVariant());
        animal.set("KDPAUTG"_col, Flag(false));
    }

    const QDate remaining = animal.date("DAUTG"_col);
    const bool unknownExit = remaining.isValid() && !CountExits(id);
    // Set as the read gives it, and only when it changes: an animal whose mark stays keeps
    // its row as read, so that its post has nothing to write.
    const TColumn &mark = "KDDAUTG"_col;
    const QVariant &held = animal.value(mark);
    if (held.typeId() != QMetaType::LongLong || held.toLongLong() != qlonglong(unknownExit))
        animal.set(mark, qlonglong(unknownExit));
    if (unknownExit) {
        const int runningNo = animal.intValue("IDBONR"_col);
        AddDeviation(Exit, animal.value("DAUTG"_col), QVariant(), runningNo);
        ExitDeviationIds << QString::number(runningNo);
    }
}

void TDeviations::UpdateExitDates(const std::function<void()> &step)
{
    // The exit rows with the columns the pass reads, at these positions.
    enum : int { IDFOR, KDKOEN, IDBES, IDONR, IDFAAR, DAUTGANG };
    static const char *const columns[] = {"IDFOR", "KDKOEN", "IDBES", "IDONR", "IDFAAR", "DAUTGANG"};
    const std::vector<EventUpdateRows::TRow> rows = EventUpdateRows::StagingRows(
        m_common, QStringLiteral("dv_b86009"), m_forBesKey, QStringLiteral("IDBFORBES, IDBONR, DAUTGANG DESC"), columns);
    // Prepared once for the pass, not looked up by their text for every row.
    EventUpdateRows::TPassStatement readAnimal(m_herd, QStringLiteral("SELECT DAINK, KDPAUTG, VIKGECM, VIKGMJK "
                                                                      "FROM dv_indakt WHERE IDFODID = ?"));
    EventUpdateRows::TPassStatement writeExit(m_herd,
                                              QStringLiteral("UPDATE dv_indakt SET KDMAN = 0, DAUTG = ?, VIKGECM = ?, "
                                                             "VIKGMJK = ?, KDPAUTG = ?, KDDAUTG = 0 WHERE IDFODID = ?"));
    QVariantList key(1);
    std::vector<QVariant> animal;
    // An animal that left, was bought back and left again has several exit rows, newest
    // first: the newest is its exit; an older one written after it would bring back the
    // exit before the purchase.
    QSet<QString> taken;
    for (const EventUpdateRows::TRow &row : rows) {
        if (step)
            step();
        const QString id = EventUpdateRows::StagingAnimalId(row, IDFOR, KDKOEN, IDBES, IDONR, IDFAAR);
        if (taken.contains(id))
            continue;
        taken.insert(id);
        key[0] = id;
        if (!readAnimal.FirstRow(key, animal))
            continue;
        // The service's exit date always replaces the program's (an unreadable one too).
        const QDate exit = DateOf(row.at(DAUTGANG));
        const QDate purchase = DateOf(animal[0]);
        bool passive = animal[1].toBool();
        QVariant ecm = animal[2];
        QVariant milk = animal[3];
        if (exit.isValid()) {
            ecm = QVariant();
            milk = QVariant();
        }
        if (!passive && exit.isValid() && DayNo(purchase) < DayNo(exit))
            passive = true;
        writeExit.Exec({Bound(exit), ecm, milk, Flag(passive), id});
    }
}

void TDeviations::MarkExitedAnimals(int days, const QDate &fileTestDate, QWidget *progressOwner)
{
    TGaugeProgressDlg progress(progressOwner);
    progress.setWindowTitle(QStringLiteral("Rensar utgångna djur"));
    progress.LabelInfo->setText(QStringLiteral("Vänta..."));
    progress.LabelGauge->setText(QStringLiteral("Uppdaterar..."));
    if (progressOwner)
        progress.ResetLayout(progressOwner->width(), progressOwner->height());
    auto count = Select(m_herd, QStringLiteral("SELECT COUNT(*) FROM dv_indakt"));
    progress.SetMax(count.next() ? count.value(0).toInt() : 0);
    count.finish();
    progress.show();
    QCoreApplication::processEvents();

    const QDate limit = fileTestDate.addDays(-days);
    // Read first, then write: the rows are changed while no statement walks the table.
    struct Change {
        QString id;
        bool clearFigures;
        bool makePassive;
    };
    std::vector<Change> changes;
    // Walked in the table's own order: an order by identity would look every row up
    // through the key's index. The writes still go in the order of the identities.
    auto animals = Select(m_herd, QStringLiteral("SELECT %1 FROM dv_indakt").arg(kExitColumns));
    // The bar is paced: painting it for every animal took longer than the walk itself.
    int walked = 0;
    const auto showWalked = [&](bool now) { progress.SetPositionPaced(std::min(progress.GetMax(), walked), now); };
    while (animals.next()) {
        ++walked;
        showWalked(false);
        const QDate exit = DateOf(animals.value(2));
        if (!exit.isValid())
            continue;
        const bool hasFigures = !animals.value(5).isNull() || !animals.value(6).isNull();
        // An animal listed with an exit deviation in this run keeps its state; the limit is strict.
        const bool makePassive = !ExitDeviationIds.contains(QString::number(animals.value(1).toInt())) &&
                                 !animals.value(4).toBool() && exit < limit;
        if (hasFigures || makePassive)
            changes.push_back({animals.value(0).toString(), hasFigures, makePassive});
    }
    animals.finish();
    showWalked(true);
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.id < b.id; });
    for (const Change &change : changes) {
        if (change.makePassive)
            Exec(m_herd,
                 QStringLiteral("UPDATE dv_indakt SET VIKGECM = NULL, VIKGMJK = NULL, KDPAUTG = 1 WHERE IDFODID = ?"),
                 {change.id});
        else
            Exec(m_herd, QStringLiteral("UPDATE dv_indakt SET VIKGECM = NULL, VIKGMJK = NULL WHERE IDFODID = ?"),
                 {change.id});
    }
    progress.close();
}

void TDeviations::PrintDeviationList(QWidget *owner, const QString &herdDisplayId, int fileTestNo,
                                     const QDate &fileTestDate)
{
    if (DeviationLines.isEmpty())
        return;
    TDeviationReport report(DeviationLines, herdDisplayId, fileTestNo, fileTestDate);
    report.Print(owner);
}

} // namespace Dravell
