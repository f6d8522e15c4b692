/*
 * Holds the card's rules as free functions that keep no state: each result depends on the
 * arguments alone, and the only outside call is the lookup handed to Calculate. Calculate works
 * out a row's derived fields, and the others decide which animals are shown and how dates, colours
 * and spin steps come out. Invalid dates and empty optionals stand for missing values throughout.
 */
#include "IndFstRules.h"

#include "ExtUtils.h"
#include "YnkBer.h"

#include <cmath>

namespace Dravell {

namespace IndFst {

CalculatedFields Calculate(const CowFields &cow, const QDate &today, const ExpectedCalvingLookup &expected,
                           int dryDaysFirst, int dryDaysLater)
{
    CalculatedFields c;
    // Empty values get a sort key just above the boxes' ranges, such as 1000 against places up to
    // 999, so they come after the filled ones in ascending order.
    c.PTSNR_SF = cow.PTSNR.value_or(1000);
    c.IDDJGRP_SF = cow.IDDJGRP.value_or(100);
    c.IDFSTGRP_SF = cow.IDFSTGRP.value_or(100);
    c.ANLAKT_SF = cow.ANLAKT.value_or(100);
    c.DAINSBET_SF = cow.DAINSBET.isValid() ? cow.DAINSBET : QDate(9999, 1, 1);
    if (cow.DAKALV.isValid()) c.LAKTDAGAR = int(cow.DAKALV.daysTo(today));
    if (expected) {
        QDate conceiving;
        const QDate calving = expected(cow, conceiving);
        if (calving.isValid()) {
            c.DABERKALV = calving;
            c.DADRGIVINS = conceiving;
            if (conceiving.isValid()) c.DRDAGAR = int(conceiving.daysTo(today));
        }
    }
    const int lactation = cow.ANLAKT.value_or(0);
    // Only a cow that has calved gets an expected drying-off date. With calving expected on 1 June
    // and 60 dry days it becomes 2 April.
    if (c.DABERKALV.isValid() && lactation >= 1) {
        const int dryDays = lactation == 1 ? dryDaysFirst : dryDaysLater;
        c.DABERSIN = c.DABERKALV.addDays(-dryDays);
    }
    c.DRSLABEL = DrStatusText(cow.KDDRSTAT);
    c.SEID = FodIdToSeId(cow.IDFODID);
    return c;
}

QString LactationText(const std::optional<int> &lactationNo)
{
    if (!lactationNo) return QString();
    return *lactationNo < 1 ? QStringLiteral("kv") : QString::number(*lactationNo);
}

// The order matters: the passive mark beats the show-anyway mark, which beats both flags. A
// suckler cow that is also a heifer needs both flags set.
bool IsShownOnCard(const CowFields &cow, bool showHeifers, bool showSucklers)
{
    if (cow.KDPAUTG) return false;
    if (cow.KDSHOVERI) return true;
    return (cow.ANLAKT.value_or(0) > 0 || showHeifers) && (!cow.KDAMKO || showSucklers);
}

QString CardDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yy-MM-dd")) : QString();
}

// The first matching case wins: the expected date when no drying-off follows the latest calving,
// then a drying-off after that calving, then the expected date kept from before. An old drying-off
// date appears only when none of these applies, and is grey if it is not later than the calving.
DryingOffDisplay DryingOff(const QDate &dasin, const QDate &dakalv, const QDate &dabersin, const QDate &keptExpected)
{
    DryingOffDisplay d;
    const QString expectedCaption = QStringLiteral("Ber sinläggn");
    const QString dryCaption = QStringLiteral("Sinlagd");
    // An empty date counts as the earliest of all.
    const bool notAfterCalving = !dasin.isValid() || (dakalv.isValid() && dasin <= dakalv);
    if (notAfterCalving && dabersin.isValid()) {
        d.Caption = expectedCaption;
        d.Text = CardDateText(dabersin);
    } else if (dasin.isValid() && dakalv.isValid() && dasin > dakalv) {
        d.Caption = dryCaption;
        d.Text = CardDateText(dasin);
    } else if (keptExpected.isValid()) {
        d.Caption = expectedCaption;
        d.Text = CardDateText(keptExpected);
    } else if (!dasin.isValid()) {
        d.Text.clear();
    } else {
        d.Caption = dryCaption;
        d.Text = CardDateText(dasin);
        d.Grey = dakalv.isValid() && dasin <= dakalv;
    }
    return d;
}

// Culling is tested first, so a culled cow never gets the red mark or its hint.
CardColours ReproductionColours(const CowFields &cow, const QDate &conceivingService)
{
    CardColours colours;
    if (cow.KDUTSLAG) {
        colours.Culled = true;
        return colours;
    }
    if (conceivingService.isValid() && conceivingService != cow.DAINSBET) {
        colours.InseminationRed = true;
        colours.InseminationHint = QStringLiteral("Dräktighetsgivande seminering: ") +
                                   DateToShortText(conceivingService);
    }
    return colours;
}

// Red is tested first, so a score entered by hand turns red too once a later calving is recorded.
// A score dated on the calving day is not red.
QColor ScoreColour(const QDate &dahull, const QDate &dakalv, bool byHand)
{
    if (dahull.isValid() && dakalv.isValid() && dakalv > dahull) return QColor(Qt::red);
    if (byHand) return QColor(Qt::blue);
    return QColor(Qt::black);
}

double ScoreStep(const std::optional<double> &score, bool up)
{
    if (!score) return 3.5;
    // Steps are counted in hundredths so that 4.95 + 0.05 is exactly 5.00.
    const long hundredths = std::lround(*score * 100) + (up ? 5 : -5);
    // An odd score keeps its offset, so 3.47 steps up to 3.52; 4.98 would reach 503 hundredths and
    // is held at 5.0.
    if (hundredths > 500) return 5.0;
    if (hundredths < 100) return 1.0;
    return hundredths / 100.0;
}

int GroupStep(const std::optional<int> &group, bool up)
{
    if (!group) return 1;
    if (up) return std::min(*group + 1, 99);
    return *group > 1 ? *group - 1 : *group;
}

} // namespace IndFst

} // namespace Dravell
