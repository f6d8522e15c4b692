#pragma once
// What the cow card works out for its current cow apart from its widgets: the calculated
// fields, which animals it browses, the drying-off display, the colours and hint of the
// reproduction boxes and the body-condition score, and the steps of the score and group
// spin buttons.
#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace Dravell {

namespace IndFst {

// The fields of the card's animal record that these rules read.
struct CowFields {
    QString IDFODID;
    std::optional<int> PTSNR, IDDJGRP, IDFSTGRP, ANLAKT;
    int ANINSBET = 0;
    int KDDRSTAT = 0;
    int KDRAS1 = 0, KDRAS2 = 0;
    QDate DAKALV, DAINSBET, DASIN, DAHULL;
    bool KDUTSLAG = false, KDHULLMAN = false, KDPAUTG = false, KDSHOVERI = false, KDAMKO = false;
};

struct CalculatedFields {
    int PTSNR_SF = 1000, IDDJGRP_SF = 100, IDFSTGRP_SF = 100, ANLAKT_SF = 100;
    QDate DAINSBET_SF;
    std::optional<int> LAKTDAGAR, DRDAGAR;
    QDate DADRGIVINS, DABERKALV, DABERSIN;
    QString DRSLABEL, SEID;
};

// The expected calving of a cow and the insemination that gave it (Calendar data module);
// a null date when there is none.
using ExpectedCalvingLookup = std::function<QDate(const CowFields &cow, QDate &conceivingService)>;

// dryDaysFirst and dryDaysLater: the herd's dry days before a second and a later calving.
CalculatedFields Calculate(const CowFields &cow, const QDate &today, const ExpectedCalvingLookup &expected,
                           int dryDaysFirst, int dryDaysLater);

// The lactation number as the card shows it: "kv" for a heifer.
QString LactationText(const std::optional<int> &lactationNo);

// Whether the card browses the animal: never one marked passive; a heifer only with
// showHeifers (KDSKVIFST), a suckler cow only with showSucklers (KDSAMIFST), unless the
// animal is marked to be shown anyway (KDSHOVERI).
bool IsShownOnCard(const CowFields &cow, bool showHeifers, bool showSucklers);

// The drying-off box: its caption (none: unchanged), its text and whether it is grey.
struct DryingOffDisplay {
    std::optional<QString> Caption;
    QString Text;
    bool Grey = false;
};
// keptExpected: the expected drying-off date the card worked out last (null when none).
DryingOffDisplay DryingOff(const QDate &dasin, const QDate &dakalv, const QDate &dabersin, const QDate &keptExpected);

// Colours and hint of the reproduction boxes.
struct CardColours {
    bool Culled = false;            // the status, heat, insemination, count, drying-off and
                                    // expected-calving boxes are grey
    bool InseminationRed = false;   // the conceiving insemination is another one
    QString InseminationHint;
};
CardColours ReproductionColours(const CowFields &cow, const QDate &conceivingService);

// The colour of the score and its date: red when the score predates the latest calving,
// blue for a score entered by hand, else black.
QColor ScoreColour(const QDate &dahull, const QDate &dakalv, bool byHand);

// The score after a spin-button step: an empty score becomes 3.5, else 0.05 up or down
// within 1..5.
double ScoreStep(const std::optional<double> &score, bool up);
// The group after a spin-button step: empty becomes 1; up at most 99, down not below 1.
int GroupStep(const std::optional<int> &group, bool up);

// Dates as the card shows them: "yy-mm-dd", empty when null.
QString CardDateText(const QDate &date);

} // namespace IndFst

} // namespace Dravell
