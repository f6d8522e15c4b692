/*
 * Maps the correction window's kind codes to table rows and converts between those codes and event
 * types, tab bits, filter codes and captions. The constant table is the single source for a kind's
 * caption, row type and data set, and the filter and caption functions read it through
 * HandKindInfo, which guards the index. The functions are plain conversions without shared mutable
 * state, so they can be called in any order. Values that match nothing give a code of their own
 * instead of an error.
 */
#include "HandKorrKinds.h"

#include "FdmUlmor.h"
#include "UlmGlobals.h"

namespace Ulmora {

namespace {

// The position in the table is the kind code, so the rows must stay in the order of THandKind.
// Several kinds share a table: departure, both temporary-out kinds and the return from temporarily
// in all read um_imputg, and only the row type keeps their rows apart.
const THandKindInfo kKinds[HandKindCount] = {
    {"Inköp", ekPurchase, ekPurchase, "uteImpInk", "um_impink"},
    {"Födelse", -1, ekCalving, "uteImpKalvn", "um_impkalvn"},
    {"Utgång", ekDeparture, ekDeparture, "uteImpUtg", "um_imputg"},
    {"Tillfälligt ute", ekTempOut, ekTempOut, "uteImpUtg", "um_imputg"},
    {"Åter från tillfälligt ute", ekBackFromTempOut, ekBackFromTempOut, "uteImpUtg", "um_imputg"},
    {"Tillfälligt inne", ekTempIn, ekTempIn, "uteImpInk", "um_impink"},
    {"Åter från tillfälligt inne", ekBackFromTempIn, ekBackFromTempIn, "uteImpUtg", "um_imputg"},
    {"Seminering", ekInsemination, ekInsemination, "uteImpInsBet", "um_impinsbet"},
    {"Betäckning", ekCovering, ekCovering, "uteImpInsBet", "um_impinsbet"},
    {"Dräktighetsundersökning", ekPregnancyTest, ekPregnancyTest, "uteImpInsBet", "um_impinsbet"},
    {"Sinläggning", ekDryingOff, ekDryingOff, "uteImpSinSj", "um_impsinsj"},
    {"Sjukdom", ekDisease, ekDisease, "uteImpSinSj", "um_impsinsj"},
    {"Hullbedömning", -1, ekBodyCondition, "uteImpHull", "um_imphull"},
    {"7-dygnsmedeltal", ekMilkAverage, ekMilkAverage, "uteImpMlk", "um_impmlk"},
    {"Individuella mjölkningar", ekIndividualMilking, ekIndividualMilking, "uteImpMlk", "um_impmlk"},
};

} // namespace

const THandKindInfo &HandKindInfo(int kind)
{
    // A kind outside 0-14, such as the -1 used for no tab, gets the purchase entry instead of
    // reading past the table.
    return kKinds[kind >= 0 && kind < HandKindCount ? kind : 0];
}

QString HandKindCaption(int kind) { return QString::fromUtf8(HandKindInfo(kind).caption); }

int KindOfEventType(int eventType)
{
    switch (eventType) {
    case ekBirth:
    case ekCalving: return hkBirth;
    case ekPurchase: return hkPurchase;
    case ekDeparture: return hkDeparture;
    case ekTempOut: return hkTempOut;
    case ekBackFromTempOut: return hkBackFromTempOut;
    case ekInsemination: return hkInsemination;
    case ekCovering: return hkCovering;
    case ekPregnancyTest: return hkPregnancyTest;
    case ekDryingOff: return hkDryingOff;
    case ekDisease: return hkDisease;
    case ekMilkAverage: return hkMilkAverage;
    case ekIndividualMilking: return hkIndividualMilking;
    case ekTempIn: return hkTempIn;
    case ekBackFromTempIn: return hkBackFromTempIn;
    case ekBodyCondition: return hkBodyCondition;
    default: return -1;
    }
}

quint16 KindsOfTabPositions(quint16 positions)
{
    // Bits 2-14 mean the same in both masks; only the two lowest trade places. Positions 5 (bits 0
    // and 2) keep 4 and gain 2 for births, which gives 6.
    quint16 kinds = positions & ~quint16(3);
    if (positions & 1)
        kinds |= 1 << hkBirth;
    if (positions & 2)
        kinds |= 1 << hkPurchase;
    return kinds;
}

QList<int> TabKinds(quint16 enabledKinds)
{
    QList<int> kinds;
    // Births come before purchases although their code is higher, so these two cannot be part of
    // the loop.
    if (enabledKinds & (1 << hkBirth))
        kinds << hkBirth;
    if (enabledKinds & (1 << hkPurchase))
        kinds << hkPurchase;
    for (int kind = hkDeparture; kind < HandKindCount; ++kind)
        if (enabledKinds & (1 << kind))
            kinds << kind;
    return kinds;
}

QString KindFilterText(int kind, int status)
{
    const int rowType = HandKindInfo(kind).rowType;
    if (rowType < 0)
        return QStringLiteral("KDFELSTAT = %1").arg(status);
    return QStringLiteral("KDHANDTYP = %1 AND KDFELSTAT = %2").arg(rowType).arg(status);
}

int StatusOfFilterCode(int code)
{
    switch (code) {
    case 1: return isErroneous;
    case 2: return isComplete;
    case 3: return isTransferred;
    // Zero is the transferred status, so an unknown filter code must give -1.
    default: return -1;
    }
}

int FilterCodeOfStatus(int status)
{
    switch (status) {
    case isErroneous: return 1;
    case isComplete: return 2;
    case isTransferred: return 3;
    default: return 0;
    }
}

const QList<TCountedCaption> &CountedCaptions()
{
    // Only ekBirth is counted for the birth tab; calving rows add nothing to its number.
    static const QList<TCountedCaption> captions{
        {ekBirth, hkBirth},           {ekPurchase, hkPurchase},         {ekDeparture, hkDeparture},
        {ekTempOut, hkTempOut},       {ekBackFromTempOut, hkBackFromTempOut}, {ekInsemination, hkInsemination},
        {ekCovering, hkCovering},     {ekPregnancyTest, hkPregnancyTest}, {ekDryingOff, hkDryingOff},
        {ekDisease, hkDisease},       {ekTempIn, hkTempIn},             {ekBackFromTempIn, hkBackFromTempIn}};
    return captions;
}

QString CountedCaption(int kind, int erroneousRows)
{
    QString caption = HandKindCaption(kind);
    if (erroneousRows > 0)
        caption += QStringLiteral(" (%1)").arg(erroneousRows);
    return caption;
}

} // namespace Ulmora
