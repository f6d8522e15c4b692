/*
 * Prints the herd's females as blocks: a line for the animal, then a line for each service since
 * her latest calving. OpenData works out the columns, loads animals, services, calvings and bulls
 * into memory and indexes their row numbers by text keys. PrintBody then goes through the animals,
 * finds the calving that matches the animal's latest calving date and passes its row number, or -1
 * for none, to the methods that make the cells and service lines. The keys are plain texts, so
 * each lookup must spell its key just as the index did.
 */
#include "Betlrapp.h"

#include "BoundQuery.h"
#include "CodeTexts.h"
#include "ExtUtils.h"
#include "Frirap.h"
#include "PRepDef.h"
#include "ReportCanvas.h"

#include <QDate>
#include <QSqlQuery>

namespace Flinta {

using PReport::ReportColumn;

namespace {

constexpr int DueGroup = 1;
constexpr int DueReport = 4;
// The id of the choice that turns on the status text in serviceLines. optionalCell has no case for
// it, and PrintBody steps over it when it builds the animal line.
constexpr int StatusColumn = 4;
// A hundredth of an inch in millimetres.
constexpr double DueHundredthInch = 0.254;

QString dueText(const QVariant &value) { return KeyText(value); }

bool dueBlank(const QString &text) { return text.trimmed().isEmpty(); }

// Services are indexed and looked up with a null sex, bulls with sex 1 and group members with the
// sex of their row. Changing one side alone makes the lookups miss.
QString dueKey(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, const QVariant &kdkoen,
               const QVariant &idfaar)
{
    return GroupMemberKey(dueText(idfor), dueText(idbes), dueText(idonr), dueText(kdkoen), dueText(idfaar));
}

QString dueIdentity(const QVariant &idfor, const QVariant &idbes, const QVariant &idonr, bool parent)
{
    // An unknown parent gives an empty cell. An animal's own identity goes through the formatting
    // whatever its fields hold.
    if (parent && dueBlank(dueText(idfor)) && dueText(idbes).isEmpty() && dueText(idonr).isEmpty())
        return QString();
    return ReportIdentityText(idfor, idbes, idonr);
}

QString duePregnancyText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Ej dräktig");
    case 2: return QStringLiteral("Dräktig, undersökt");
    case 3: return QStringLiteral("Dräktig?, undersökt");
    case 4: return QStringLiteral("Dräktig, ej undersökt");
    case 5: return QStringLiteral("Ej dräktig, ej undersökt");
    default: return QString();
    }
}

} // namespace

// The numbers in servicesByAnimal, calvingByKey and bullByKey are row numbers in the tables above
// them, so a table and its index have to be loaded together. The groups hash holds group numbers
// instead, and blockCounter counts printed animals for the shading.
struct TBetlRappForm::Data {
    TFreeTable animals, services, calvings, bulls;
    QHash<QString, QList<int>> servicesByAnimal;
    QHash<QString, int> calvingByKey, bullByKey;
    QHash<QString, QList<int>> groups;
    QHash<int, int> gestation; // breed code -> ANKODRTF
    int blockCounter = 0;
};

TBetlRappForm::TBetlRappForm(const TPrintCentralSource &source, QWidget *parent)
    : TRappForm(QStringLiteral("BetlRappForm"), source, HelpContext, parent), d(std::make_unique<Data>())
{
}

TBetlRappForm::~TBetlRappForm() = default;

QString TBetlRappForm::SortName(int sortEntry) const
{
    // The positions match the sort entries that OpenData turns into an ORDER BY, so a new entry
    // needs a place in both.
    static const char *const names[] = {"löpnummer", "födelsedatum", "gruppnr och löpnummer", "identitet"};
    return sortEntry >= 0 && sortEntry < 4 ? QString::fromUtf8(names[sortEntry]) : QString();
}

QString TBetlRappForm::CriteriaLine() const
{
    QStringList parts;
    const auto add = [&parts](const char *caption, const QString &low, const QString &high) {
        // One filled limit is enough to print the pair, with the other side left empty, as in
        // "Löpnummer 100 - ".
        if (!dueBlank(low) || !dueBlank(high))
            parts << QString::fromUtf8(caption) + low + QStringLiteral(" - ") + high;
    };
    add("Födda ", Choices.EditLow1, Choices.EditHigh1);
    add("Löpnummer ", Choices.EditLow2, Choices.EditHigh2);
    add("Kalvningsdatum ", Choices.EditLow3, Choices.EditHigh3);
    return parts.join(QStringLiteral(", "));
}

void TBetlRappForm::OpenData()
{
    const QSqlDatabase herd = Source().HerdConnection();
    // The columns: the fixed ones, then the chosen ones in place order; "Dräktighetsstatus"
    // takes no column but turns the status on for the whole print.
    PReport::ColumnCatalogue fixed, optional;
    PReport::BuildReportColumns(fixed, DueGroup, DueReport);
    PReport::BuildAnimalColumns(optional, DueGroup, DueReport);
    m_optional.clear();
    QList<int> printed;
    for (int id : RappDef::ChosenColumnIds(herd, DueGroup, DueReport)) {
        if (!optional.findById(id))
            continue;
        // The status id stays in this list but is not added to the printed ones, so it gets no
        // column.
        m_optional.append(id);
        if (id == StatusColumn)
            m_statusSwitch = true;
        else
            printed.append(id);
    }
    // The order of the printed ids here must be the order in which PrintBody adds its cells, since
    // the tab stops are made from m_columns.
    m_columns = PReport::ColumnsInPrintOrder(fixed, false, &optional, printed);

    // The animals: females present, within the limits given, in the chosen order.
    QString where = QStringLiteral("h.KDKOEN = 2 AND h.KDAKTIV IN ('A', 'T')");
    QVariantList values;
    // Each call adds one placeholder and one value, which keeps the bound values in step with the
    // question marks. The field name and operator go into the SQL text itself and come from
    // literals in this method; what the user typed is bound.
    const auto limit = [&](const char *field, const char *op, const QVariant &value) {
        where += QStringLiteral(" AND h.%1 %2 ?").arg(QString::fromLatin1(field), QString::fromLatin1(op));
        values << value;
    };
    const auto dateLimit = [&](const char *field, const char *op, const QString &text, const char *caption) {
        const QDate date = SelectionEditDate(text, QString::fromUtf8(caption));
        // A date that is not valid adds no condition, so an empty edit leaves that side open. The
        // date is bound as year-first ISO text.
        if (date.isValid())
            limit(field, op, date.toString(Qt::ISODate));
    };
    const auto numberLimit = [&](const char *op, const QString &text) {
        if (!dueBlank(text))
            limit("IDBONR", op, NumberTextOf(text).toLongLong());
    };
    dateLimit("DAFOED", ">=", Choices.EditLow1, "Född från");
    dateLimit("DAFOED", "<=", Choices.EditHigh1, "Född till");
    numberLimit(">=", Choices.EditLow2);
    numberLimit("<=", Choices.EditHigh2);
    dateLimit("DASENKALVN", ">=", Choices.EditLow3, "Kalvn datum från");
    dateLimit("DASENKALVN", "<=", Choices.EditHigh3, "Kalvn datum till");
    QString sql;
    // In this order an animal in two groups gives two rows and is printed twice, while one without
    // a group does not appear, because of the inner join.
    if (Choices.lbxSort == 2) {
        // Once under each of the animal's groups.
        sql = QStringLiteral("SELECT g.IDGRPNR AS GRUPPRAD, h.* FROM yr_grpdjur g JOIN yr_view_harst h ON "
                             "h.IDFOR = g.IDFOR AND h.IDBES = g.IDBES AND h.IDONR = g.IDONR AND h.KDKOEN = g.KDKOEN "
                             "AND h.IDFAAR = g.IDFAAR WHERE g.KDKOEN = 2 AND ")
              + where + QStringLiteral(" ORDER BY g.IDGRPNR, g.IDBONR");
    } else {
        // Entry 2 is handled above; its place here keeps entry 3 at the right index. The clamp
        // turns -1, no choice, into entry 0 and anything above 3 into entry 3.
        static const char *const orders[] = {"h.IDBONR", "h.DAFOED, h.IDBONR", "h.IDBONR",
                                             "h.IDONR, h.IDFOR, h.IDBES, h.KDKOEN, h.IDFAAR"};
        // The null GRUPPRAD gives both queries the same columns, and PrintBody tells by it whether
        // a row belongs to one certain group.
        sql = QStringLiteral("SELECT NULL AS GRUPPRAD, h.* FROM yr_view_harst h WHERE ") + where
              + QStringLiteral(" ORDER BY ") + QString::fromLatin1(orders[std::clamp(Choices.lbxSort, 0, 3)]);
    }
    d->animals.load(herd, sql, values);

    // The row numbers are appended in this order, so the service lines of an animal come out by
    // date.
    d->services.load(herd, QStringLiteral("SELECT * FROM yr_betinsdr ORDER BY DAINSBET, KDINSBET"));
    for (int r = 0; r < d->services.count(); ++r) {
        const auto v = [&](const char *name) { return d->services.value(r, name); };
        d->servicesByAnimal[dueKey(v("IDFOR"), v("IDBES"), v("IDONR"), QVariant(), v("IDFAAR"))].append(r);
    }
    d->calvings.load(herd, QStringLiteral("SELECT * FROM yr_kalvning"));
    for (int r = 0; r < d->calvings.count(); ++r) {
        const auto v = [&](const char *name) { return d->calvings.value(r, name); };
        // Barn number, birth year and calving date make the key; PrintBody builds it from IDBONR,
        // IDFAAR and DASENKALVN of the animal. When two calves share a calving, the row read last
        // is the one kept.
        d->calvingByKey.insert(dueText(v("IDBONRM")) + u'|' + dueText(v("IDFAARM")) + u'|' + dueText(v("DAKALVN")), r);
    }
    d->bulls.load(herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, BEDJUR, BERAS FROM yr_view_harst "
                                       "WHERE KDKOEN = 1"));
    for (int r = 0; r < d->bulls.count(); ++r) {
        const auto v = [&](const char *name) { return d->bulls.value(r, name); };
        d->bullByKey.insert(dueKey(v("IDFOR"), v("IDBES"), v("IDONR"), v("KDKOEN"), v("IDFAAR")), r);
    }
    // Sorted by group number so that groupNumbers shows the lowest ones first.
    QSqlQuery groups = SelectBound(herd, QStringLiteral("SELECT IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDGRPNR FROM "
                                                        "yr_grpdjur ORDER BY IDGRPNR"));
    while (groups.next())
        d->groups[dueKey(groups.value(0), groups.value(1), groups.value(2), groups.value(3), groups.value(4))].append(
            groups.value(5).toInt());
    QSqlQuery breeds = SelectBound(herd, QStringLiteral("SELECT IDRAS, ANKODRTF FROM Common.yr_ras"));
    // A breed without a number of days is left out, which expectedCalving takes to mean that no
    // date can be worked out.
    while (breeds.next())
        if (!breeds.value(1).isNull())
            d->gestation.insert(breeds.value(0).toInt(), breeds.value(1).toInt());
}

// A row that stands for one group shows that number alone. Otherwise at most three are listed and
// " x" tells that there are more: groups 1, 4, 7 and 9 give "1, 4, 7 x".
QString TBetlRappForm::groupNumbers(int row, int groupRow) const
{
    if (groupRow >= 0)
        return QString::number(groupRow);
    const auto v = [&](const char *name) { return d->animals.value(row, name); };
    const QList<int> numbers = d->groups.value(dueKey(v("IDFOR"), v("IDBES"), v("IDONR"), v("KDKOEN"), v("IDFAAR")));
    QStringList shown;
    for (int i = 0; i < numbers.size() && i < 3; ++i)
        shown << QString::number(numbers.at(i));
    return shown.join(QStringLiteral(", ")) + (numbers.size() > 3 ? QStringLiteral(" x") : QString());
}

QString TBetlRappForm::expectedCalving(int row, int calving) const
{
    const auto v = [&](const char *name) { return d->animals.value(row, name); };
    // With no calving this is empty, and every date then passes the test in the loop.
    const QString since = calving >= 0 ? dueText(d->calvings.value(calving, "DAKALVN")) : QString();
    QString latest;
    for (int s : d->servicesByAnimal.value(dueKey(v("IDFOR"), v("IDBES"), v("IDONR"), QVariant(), v("IDFAAR")))) {
        const int kind = d->services.value(s, "KDINSBET").toInt();
        const QString date = dueText(d->services.value(s, "DAINSBET"));
        // Kinds 1, 2 and 6 count, from the day of the latest calving on. The dates are compared as
        // text, which gives the right order as long as they are written year first.
        if ((kind == 1 || kind == 2 || kind == 6) && date >= since && date > latest)
            latest = date;
    }
    // The second breed code decides the length when it is not 0; otherwise the first one does.
    const int breed = v("KDRASD2").toInt() != 0 ? v("KDRASD2").toInt() : v("KDRASD1").toInt();
    const QDate service = QDate::fromString(latest.left(10), Qt::ISODate);
    // Without a service, a breed or its number of days the cell is a single space, not an empty
    // text.
    if (!service.isValid() || breed <= 0 || !d->gestation.contains(breed))
        return QStringLiteral(" ");
    // With 280 days for the breed, a service on 2024-01-10 gives 2024-10-16.
    return service.addDays(d->gestation.value(breed)).toString(Qt::ISODate);
}

// Makes one chosen cell from the animal row, the matched calving or both. A calving of -1 leaves
// the calving cells empty, and a groupRow of -1 means that the animal is not listed under one
// group.
QString TBetlRappForm::optionalCell(int row, int idColumn, int calving, int groupRow)
{
    const auto v = [&](const char *name) { return d->animals.value(row, name); };
    // Reads the calving row, so a case must test that calving is not negative before it calls
    // this.
    const auto c = [&](const char *name) { return d->calvings.value(calving, name); };
    switch (idColumn) {
    case 0: return dueText(v("BERAS"));
    case 1: return dueText(v("KVKALV"));
    case 2: return calving >= 0 ? DateText(c("DAKALVN")) : QString();
    case 3: return dueText(v("BEDJUR"));
    case 5: return groupNumbers(row, groupRow);
    case 6: return dueIdentity(v("IDFORF"), v("IDBESF"), v("IDONRF"), true);
    case 7: return dueText(v("BERASF"));
    case 8: return dueIdentity(v("IDFORM"), v("IDBESM"), v("IDONRM"), true);
    case 9: return dueText(v("BERASM"));
    case 10: return expectedCalving(row, calving);
    case 11: {
        const int sex = calving >= 0 ? c("KDKOEN").toInt() : 0;
        return sex == 1 ? QStringLiteral("Tjur") : sex == 2 ? QStringLiteral("Kviga") : QString();
    }
    case 12: return calving >= 0 ? dueIdentity(c("IDFORF"), c("IDBESF"), c("IDONRF"), true) : QString();
    case 13: {
        if (calving < 0)
            return QString();
        const QVariant part1 = c("KDRASD1F"), part2 = c("KDRASD2F");
        const bool blank1 = dueText(part1).isEmpty(), blank2 = dueText(part2).isEmpty();
        // With neither breed code on the calving, the sire is looked up among the herd's bulls and
        // his own breed text is used. If he is not there the cell is empty. The 1 in the key is
        // the sex under which bulls are indexed.
        if (blank1 && blank2) {
            const int bull = d->bullByKey.value(dueKey(c("IDFORF"), c("IDBESF"), c("IDONRF"), 1, c("IDFAARF")), -1);
            return bull < 0 ? QString() : dueText(d->bulls.value(bull, "BERAS"));
        }
        if (blank1)
            return RasText(part2.toInt());
        return RasText(part1.toInt()) + u'x' + RasText(part2.toInt());
    }
    case 14: return dueIdentity(v("IDFOR"), v("IDBES"), v("IDONR"), false);
    default: return QString();
    }
}

// Builds one tabbed text per service and leaves the printing to PrintBody, which needs the number
// of lines before it starts the block. Unlike expectedCalving it takes in every kind of service,
// not just three.
QStringList TBetlRappForm::serviceLines(int row, int calving) const
{
    const auto v = [&](const char *name) { return d->animals.value(row, name); };
    const QString since = calving >= 0 ? dueText(d->calvings.value(calving, "DAKALVN")) : QString();
    QStringList lines;
    for (int s : d->servicesByAnimal.value(dueKey(v("IDFOR"), v("IDBES"), v("IDONR"), QVariant(), v("IDFAAR")))) {
        const auto sv = [&](const char *name) { return d->services.value(s, name); };
        // A service on the calving day itself is kept; earlier ones belong to the time before that
        // calving.
        if (!since.isEmpty() && dueText(sv("DAINSBET")) < since)
            continue;
        // The first ten characters are the date, so a time after it is cut off.
        const QString date = PadLeft(dueText(sv("DAINSBET")).left(10), 10);
        const int kind = sv("KDINSBET").toInt();
        const int status = sv("KDREDRHU").toInt();
        QString event;
        switch (kind) {
        case 1: event = QStringLiteral("Ins ") + date; break;
        case 2: event = QStringLiteral("Bet ") + date; break;
        // This kind covers a period and shows both its first and last date.
        case 3: event = date + QStringLiteral(" - ") + PadLeft(dueText(sv("DASDATBP")).left(10), 10); break;
        case 4: event = QStringLiteral("ET ") + date; break;
        case 6: event = QStringLiteral("Dji ") + date; break;
        // Other kinds show their date only when the status is switched on and the row has one. If
        // not, the event stays empty.
        default: event = m_statusSwitch && status > 0 ? date : QString();
        }
        QString identity, name;
        if (kind != 5) {
            const QString b = dueText(sv("BETJURID"));
            // Takes positions counted from 1 with both ends included: part(4, 5) is mid(3, 2), two
            // characters.
            const auto part = [&b](int from, int to) { return b.mid(from - 1, to - from + 1); };
            const QString idKind = dueText(sv("KDTYPIDF"));
            if (idKind == QLatin1String("F")) {
                // "00" in the country positions stands for "SE"; other values are printed as they
                // are.
                const QString country = part(4, 5) == QLatin1String("00") ? QStringLiteral("SE") : part(4, 5);
                identity = country + u' ' + part(6, 11) + u' ' + part(13, 16);
                if (country == QLatin1String("SE")) {
                    try {
                        identity += u'-' + SeIdentityCheckDigit(part(6, 11), part(13, 16));
                    } catch (const std::exception &) {
                    }
                }
                const QString association = part(1, 2) == QLatin1String("SE") ? country : part(1, 2);
                // Two-digit years below 50 go to the 2000s and the rest to the 1900s: "07" becomes
                // 2007 and "98" becomes 1998. The bull index holds the full year, so the key needs
                // all four digits.
                const QString year = (part(17, 18) < QLatin1String("50") ? QStringLiteral("20") : QStringLiteral("19"))
                                     + part(17, 18);
                const int bull =
                    d->bullByKey.value(GroupMemberKey(association, part(6, 11), part(13, 16), QStringLiteral("1"), year), -1);
                name = bull < 0 ? QString() : dueText(d->bulls.value(bull, "BEDJUR"));
            } else if (idKind == QLatin1String("S")) {
                identity = part(6, 18);
            } else if (idKind == QLatin1String("O")) {
                identity = part(1, 2) + u'*' + part(3, 4) + u' ' + part(5, 8);
            }
        }
        // The status text brings a tab of its own, so a line with a status has one tab more than a
        // line without.
        const QString statusPart =
            m_statusSwitch && status >= 1 && status <= 5 ? u'\t' + duePregnancyText(status) : QString();
        // A service with nothing to show comes out as exactly seven tabs, three in front and four
        // between and after the empty parts. PrintBody knows such a line by that text, so a change
        // in the tabs here must be made there too.
        lines << QStringLiteral("\t\t\t") + event + u'\t' + identity + u'\t' + name + u'\t' + statusPart + u'\t';
    }
    return lines;
}

void TBetlRappForm::PrintBody(ReportCanvas &canvas)
{
    // Starts the shading afresh for each print, so the first block is unshaded.
    d->blockCounter = 0;
    for (int row = 0; row < d->animals.count(); ++row) {
        const auto v = [&](const char *name) { return d->animals.value(row, name); };
        if (!InChosenGroups(dueText(v("IDFOR")), dueText(v("IDBES")), dueText(v("IDONR")), dueText(v("KDKOEN")),
                            dueText(v("IDFAAR"))))
            continue;
        // Finds the calving on the animal's latest calving date. -1 stands for none, and then no
        // service is held back by date.
        const int calving =
            d->calvingByKey.value(dueText(v("IDBONR")) + u'|' + dueText(v("IDFAAR")) + u'|' + dueText(v("DASENKALVN")), -1);
        const QVariant groupRow = v("GRUPPRAD");
        QString line = u'\t' + dueText(v("IDBONR")) + u'\t' + DateText(v("DAFOED"));
        for (int id : std::as_const(m_optional))
            if (id != StatusColumn)
                line += u'\t' + optionalCell(row, id, calving, groupRow.isNull() ? -1 : groupRow.toInt());
        const QStringList services = serviceLines(row, calving);
        // The block needs one line for the animal and one per service. With 3 services it moves to
        // a new page when 3 lines are left and stays when there are 4.
        if (services.size() >= canvas.linesLeft())
            canvas.newPage();
        // The counter goes up only for printed animals, so the shade falls on every other block
        // even when the group test skips rows between them.
        canvas.setTabShade(Choices.DBCheckSkugg && d->blockCounter % 2 == 1 ? 5 : 0);
        // The heading's tab stops for the animal line.
        canvas.clearTabs();
        QString heading1, heading2;
        // Sets the tab stops of the animal line and returns its width, from which the last service
        // tab gets its size. The two heading texts are not used here.
        const double lineWidth = SetColumnTabs(canvas, m_columns, FontSize, heading1, heading2);
        canvas.println(line);
        // The service tabs, one after the other from the left margin; the last one as wide
        // as the animal line less 184 mm, or without width, its text at its left edge.
        const auto serviceTabs = [&] {
            canvas.clearTabs();
            const double margin = 2 * DueHundredthInch;
            // The first six widths add up to 184 mm, the number taken from the line width for the
            // seventh. An animal line of 200 mm leaves 16; one narrower than 184 would give a
            // negative width, which the max turns into 0.
            const struct {
                double width;
                ReportAlign align;
            } tabs[] = {{12, ReportAlign::Right}, {22, ReportAlign::Center}, {40, ReportAlign::Left},
                        {40, ReportAlign::Left},  {40, ReportAlign::Left},   {30, ReportAlign::Center},
                        {std::max(0.0, lineWidth - 184), ReportAlign::Left}};
            for (const auto &tab : tabs)
                canvas.setTab(ReportCanvas::NA, tab.align, tab.width, margin);
        };
        // Called after the animal line is printed, because it clears the tab stops which that line
        // needs.
        serviceTabs();
        for (const QString &service : services) {
            if (service == QStringLiteral("\t\t\t\t\t\t\t"))
                continue;
            // A block longer than a page goes on after the next page's heading.
            if (canvas.linesLeft() < 1) {
                canvas.newPage();
                // The page heading works with other tab stops, so the service ones are set again
                // before the block goes on.
                serviceTabs();
            }
            canvas.println(service);
        }
        ++d->blockCounter;
        // Ends the shade with the block, so that it does not carry over to what is printed next.
        canvas.setTabShade(0);
    }
}

} // namespace Flinta
