/*
 * Gives each kind of herd event a typed face over a shared table of numbered items: the classes
 * hold no data of their own, and each accessor passes a fixed item number to the base class
 * TDDHandelsItems. A record is filled through its items, then Validate judges it. Several
 * validations also fill in or empty items, so a getter may answer differently afterwards. Item
 * numbers are shared across the classes, but accessor names belong to their class: item 21 is the
 * event date of a calf record and the birth date of a purchase.
 */
#pragma once
// The record classes of the exchange, one per entity. Each fills its slot table (item,
// write flag, import-table column) and offers typed accessors: codes, counts and numbers
// without decimals as rounded integers (-1 unknown), dates (day numbers) and decimals as
// they are, texts as texts. Setters store what they are given.
#include "EventRecord.h"

#include <QDateTime>
#include <QString>

namespace Ulmora {

// The lowest partner program identifier this program reads answers from.
inline constexpr const char *OwnProgramId = "ULMORA22";

// The file header (entity 990001): who wrote the file, when, and with which program.
class TDDHeader : public TDDHandelsItems {
public:
    TDDHeader();
    void InitItems() override;
    // Reports its verdict through the return value alone, without resetting FELTEXT or setting a
    // record status as the event records do, and writes a message only where none stands yet.
    int Validate() override;
    // The program's own header values: date and time of now, the program's description and version.
    void FillHeaderValues(const QDateTime &now, const QString &fileDescription, const QString &fileVersion);
    // The DH line, always in export numbering.
    QString BuildHeaderDefinitionLine(int managementSystem)
    {
        // The caller picks the management system; the second argument is fixed at 0 so that a
        // header line cannot come out in another numbering.
        return QStringLiteral("DH") + BuildDefinitionLine(managementSystem, 0);
    }
    QString GetProgramVersion() const { return ItemText(6); }
    // Validate compares this text character by character with OwnProgramId; a leading blank sorts
    // below U and would fail the header.
    QString GetProgramId() const { return ItemText(7); }
};

// A born calf.
class TDDFKalvar : public TDDHandelsItems {
public:
    TDDFKalvar();
    void InitItems() override;
    int Validate() override;
    // The birth date is the event date here. Validate asks for a value above zero, so 0 fails just
    // as -1 does.
    double GetEventDate() const { return ItemValue(21); }
    void SetEventDate(double date) { SetItemValue(21, date); }
    int GetSex() const { return ItemInt(20); }
    void SetSex(int value) { SetItemValue(20, value); }
    // Its flag in the code lists decides during validation whether the sex must be given.
    int GetCalfUse() const { return ItemInt(69); }
    void SetCalfUse(int value) { SetItemValue(69, value); }
    // The dam's identity is separate from the record's own identity in item 30: when it is missing
    // the row becomes erroneous, while a missing own identity rejects the line.
    QString GetDamId() const { return ItemText(32); }
    void SetDamId(const QString &text) { SetItemText(32, text); }
    int GetBreed() const { return ItemInt(114); }
    void SetBreed(int value) { SetItemValue(114, value); }
    // The 4-digit part of the identity; -1 when the identity does not split.
    int GetIdNumber() const;
};

// A purchased animal.
class TDDInkop : public TDDHandelsItems {
public:
    TDDInkop();
    void InitItems() override;
    // Changes the record as well as judging it: it can compute the check digit, clear the
    // lactation number and move the breed from item 114 to item 44, so read those values after
    // validation.
    int Validate() override;
    // When no dam side breed stands beside this one, Validate moves the value there: breed 3 with
    // dam side -1 comes out as breed -1 with dam side 3.
    int GetBreed() const { return ItemInt(114); }
    void SetBreed(int value) { SetItemValue(114, value); }
    int GetDamSideBreed() const { return ItemInt(44); }
    void SetDamSideBreed(int value) { SetItemValue(44, value); }
    double GetBirthDate() const { return ItemValue(21); }
    void SetBirthDate(double date) { SetItemValue(21, date); }
    // Survives validation only for sex code 2; for other codes, an unknown one included, Validate
    // puts it back to -1.
    void SetLactationNumber(int value) { SetItemValue(15, value); }
    int GetLactationNumber() const { return ItemInt(15); }
    QString GetAnimalName() const { return ItemText(19); }
    void SetAnimalName(const QString &text) { SetItemText(19, text); }
    // The purchase date. It is also the upper limit for the birth date, and that comparison is
    // skipped while the purchase date is unknown.
    void SetEventDate(double date) { SetItemValue(14, date); }
    double GetEventDate() const { return ItemValue(14); }
    // Item 51 has two views: this text, and the number below that the seller check uses, where 0,
    // a negative value or the own herd's number fails.
    QString GetSellerHerd() const { return ItemText(51); }
    int GetSellerHerdNumber() const { return ItemHerdNumber(51); }
    void SetSellerHerdNumber(int herd) { SetItemHerdNumber(51, herd); }
    // May be left at -1 for a Swedish identity: Validate then computes the digit and stores it. A
    // 0 is a digit like the others and counts as given.
    void SetCheckDigit(int value) { SetItemValue(113, value); }
    int GetCheckDigit() const { return ItemInt(113); }
    int GetSireBreed() const { return ItemInt(42); }
    void SetSireBreed(int value) { SetItemValue(42, value); }
    int GetDamBreed() const { return ItemInt(43); }
    void SetDamBreed(int value) { SetItemValue(43, value); }
    QString GetSireId() const { return ItemText(31); }
    void SetSireId(const QString &text) { SetItemText(31, text); }
    int GetSireBirthYear() const { return ItemInt(103); }
    int GetDamSireSideBreed() const { return ItemInt(111); }
    void SetDamSireSideBreed(int value) { SetItemValue(111, value); }
    QString GetDamId() const { return ItemText(32); }
    void SetDamId(const QString &text) { SetItemText(32, text); }
    int GetDamBirthYear() const { return ItemInt(110); }
    int GetDamDamSideBreed() const { return ItemInt(112); }
    void SetDamDamSideBreed(int value) { SetItemValue(112, value); }
    // "SE" is put in front of a seller herd given without it.
    void SetSellerHerd(const QString &text);
};

// A departure.
class TDDUtgang : public TDDHandelsItems {
public:
    TDDUtgang();
    void InitItems() override;
    // May empty the sub-causes and the buyer herd, depending on the cause and the animal's sex, so
    // values set before validation do not always survive it.
    int Validate() override;
    double GetEventDate() const { return ItemValue(16); }
    void SetEventDate(double date) { SetItemValue(16, date); }
    // Needs a value above zero that the cause check accepts; the flags of the cause then decide
    // whether a sub-cause and a buyer herd are required.
    int GetDepartureCause() const { return ItemInt(55); }
    void SetDepartureCause(int value) { SetItemValue(55, value); }
    // Required for an animal of sex code 2 whose cause is flagged as needing it; the second
    // sub-cause is not demanded.
    int GetDepartureSubCause1() const { return ItemInt(56); }
    void SetDepartureSubCause1(int value) { SetItemValue(56, value); }
    int GetDepartureSubCause2() const { return ItemInt(57); }
    void SetDepartureSubCause2(int value) { SetItemValue(57, value); }
    // Emptied by Validate when the cause is known and needs no recipient; when the cause is
    // unknown the text is left as it came.
    QString GetBuyerHerd() const { return ItemText(52); }
    void SetBuyerHerd(const QString &text) { SetItemText(52, text); }
    int GetBuyerHerdNumber() const { return ItemHerdNumber(52); }
    void SetBuyerHerdNumber(int herd) { SetItemHerdNumber(52, herd); }
};

// An animal temporarily out.
class TDDTillfUte : public TDDHandelsItems {
public:
    TDDTillfUte();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(59); }
    void SetEventDate(double date) { SetItemValue(59, date); }
    QString GetToHerd() const { return ItemText(54); }
    void SetToHerd(const QString &text) { SetItemText(54, text); }
    // Must name a herd other than the own one: Validate flags the item for 0, a negative number or
    // the own herd number.
    int GetToHerdNumber() const { return ItemHerdNumber(54); }
    void SetToHerdNumber(int herd) { SetItemHerdNumber(54, herd); }
};

// Back from temporarily out.
class TDDReturTUte : public TDDHandelsItems {
public:
    TDDReturTUte();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(58); }
    void SetEventDate(double date) { SetItemValue(58, date); }
    QString GetFromHerd() const { return ItemText(53); }
    void SetFromHerd(const QString &text) { SetItemText(53, text); }
    // The herd the animal returns from is validated as a seller, so the own herd's number fails
    // here too and the message speaks of a supplier.
    int GetFromHerdNumber() const { return ItemHerdNumber(53); }
    void SetFromHerdNumber(int herd) { SetItemHerdNumber(53, herd); }
};

// An animal temporarily in.
class TDDTillfInne : public TDDHandelsItems {
public:
    TDDTillfInne();
    void InitItems() override;
    int Validate() override;
    // Temporarily in uses item 120 for its date and the return from it item 121, while the
    // temporary-out pair uses 59 and 58; the date items are not interchangeable between the four
    // classes.
    double GetEventDate() const { return ItemValue(120); }
    void SetEventDate(double date) { SetItemValue(120, date); }
    QString GetFromHerd() const { return ItemText(53); }
    void SetFromHerd(const QString &text) { SetItemText(53, text); }
    int GetFromHerdNumber() const { return ItemHerdNumber(53); }
    void SetFromHerdNumber(int herd) { SetItemHerdNumber(53, herd); }
    // For an identity with country SE, Validate fills in an unknown digit, and a wrong one leaves
    // a message.
    int GetCheckDigit() const { return ItemInt(113); }
    void SetCheckDigit(int value) { SetItemValue(113, value); }
};

// Back from temporarily in.
class TDDReturTInne : public TDDHandelsItems {
public:
    TDDReturTInne();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(121); }
    void SetEventDate(double date) { SetItemValue(121, date); }
    QString GetToHerd() const { return ItemText(54); }
    void SetToHerd(const QString &text) { SetItemText(54, text); }
    // The same item as the text above, read as a number. It is validated as a recipient, so it may
    // not be the own herd.
    int GetToHerdNumber() const { return ItemHerdNumber(54); }
    void SetToHerdNumber(int herd) { SetItemHerdNumber(54, herd); }
};

// An insemination.
class TDDSeminering : public TDDHandelsItems {
public:
    TDDSeminering();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(11); }
    void SetEventDate(double date) { SetItemValue(11, date); }
    // Checked only when neither a remark nor a pregnancy status is given, together with the semen
    // identity and the bull number.
    int GetHeatStrength() const { return ItemInt(68); }
    void SetHeatStrength(int value) { SetItemValue(68, value); }
    QString GetBullSemenId() const { return ItemText(45); }
    void SetBullSemenId(const QString &text) { SetItemText(45, text); }
    // Held as text because it is compared as text with the technicians known to the herd: 012 and
    // 12 are two different numbers, though blanks at the ends do not matter.
    QString GetTechnicianNumber() const { return ItemText(36); }
    void SetTechnicianNumber(const QString &text) { SetItemText(36, text); }
    int GetBullNumber() const { return ItemInt(65); }
    void SetBullNumber(int value) { SetItemValue(65, value); }
    // A value of 0 or more, here or in the pregnancy status, switches off the bull and heat
    // checks, so -1 must stand for no remark.
    int GetRemarkCode() const { return ItemInt(66); }
    void SetRemarkCode(int value) { SetItemValue(66, value); }
    int GetPregnancyStatus() const { return ItemInt(67); }
    void SetPregnancyStatus(int value) { SetItemValue(67, value); }
};

// A covering, on a day or over a period.
class TDDBeteckning : public TDDHandelsItems {
public:
    TDDBeteckning();
    void InitItems() override;
    int Validate() override;
    // The first day of the covering. It may be unknown when the last day is given: the record is
    // then checked as the end of a period already in the journal.
    double GetEventDate() const { return ItemValue(63); }
    void SetEventDate(double date) { SetItemValue(63, date); }
    // Equal to the first day for a single-day covering. A last day after the first makes Validate
    // set the date kind to 3 if none was given.
    double GetCoveringEndDate() const { return ItemValue(64); }
    void SetCoveringEndDate(double date) { SetItemValue(64, date); }
    // Asked for only when no sire breed above zero is given, and not for a record that just ends a
    // period.
    QString GetCoveringBullId() const { return ItemText(27); }
    void SetCoveringBullId(const QString &text) { SetItemText(27, text); }
    int GetSireBreed() const { return ItemInt(42); }
    void SetSireBreed(int value) { SetItemValue(42, value); }
    void SetBullHerdbookNumber(int value) { SetItemValue(46, value); }
    // 3 marks a period and -1 no stated kind. Validate may rewrite it from the two dates, so read
    // it after validation.
    int GetCoveringDateKind() const { return ItemInt(117); }
    void SetCoveringDateKind(int value) { SetItemValue(117, value); }
    QString GetSireName() const { return ItemText(123); }
    void SetSireName(const QString &text) { SetItemText(123, text); }
};

// A pregnancy test.
class TDDDrUndSokn : public TDDHandelsItems {
public:
    TDDDrUndSokn();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(23); }
    void SetEventDate(double date) { SetItemValue(23, date); }
    int GetPregnancyStatus() const { return ItemInt(67); }
    void SetPregnancyStatus(int value) { SetItemValue(67, value); }
    // Item 34, not the item 36 of an insemination. It may be blank, but a number that is given
    // must be known in the herd.
    QString GetTechnicianNumber() const { return ItemText(34); }
    void SetTechnicianNumber(const QString &text) { SetItemText(34, text); }
    int GetRemarkCode() const { return ItemInt(66); }
    void SetRemarkCode(int value) { SetItemValue(66, value); }
};

// A drying off.
class TDDSinlaggning : public TDDHandelsItems {
public:
    TDDSinlaggning();
    void InitItems() override;
    int Validate() override;
    // Must be above zero and not later than now; for a record without complaints the journal is
    // then asked whether a drying off already stands on that day.
    double GetEventDate() const { return ItemValue(18); }
    void SetEventDate(double date) { SetItemValue(18, date); }
};

// A disease.
class TDDSjukdom : public TDDHandelsItems {
public:
    TDDSjukdom();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(60); }
    void SetEventDate(double date) { SetItemValue(60, date); }
    // There is no separate check for a missing code: it gets the same message as a wrong one.
    int GetDiagnosisCode() const { return ItemInt(61); }
    void SetDiagnosisCode(int value) { SetItemValue(61, value); }
};

// A calving, with its calf. Item 43 sits in two slots, read from the same field.
class TDDKalvningar : public TDDHandelsItems {
public:
    TDDKalvningar();
    void InitItems() override;
    // The identity and running number of this record are the dam's; the calf has its own ear
    // number, running number, sex and use. Validate looks up calf and dam twice and may fill in or
    // move breed items.
    int Validate() override;
    double GetEventDate() const { return ItemValue(10); }
    void SetEventDate(double date) { SetItemValue(10, date); }
    void SetLactationNumber(int value) { SetItemValue(15, value); }
    int GetCalvingEase() const { return ItemInt(39); }
    void SetCalvingEase(int value) { SetItemValue(39, value); }
    // As with a purchase, a breed given without a dam side breed is moved to item 44, and this
    // happens before item 44 is checked.
    int GetBreed() const { return ItemInt(114); }
    void SetBreed(int value) { SetItemValue(114, value); }
    int GetDamSideBreed() const { return ItemInt(44); }
    void SetDamSideBreed(int value) { SetItemValue(44, value); }
    int GetBirthYear() const { return ItemInt(105); }
    // Looked up in the journal together with the calf's sex; no look-up is made while either is 0
    // or unknown.
    int GetCalfRunningNumber() const { return ItemInt(115); }
    void SetCalfRunningNumber(int value) { SetItemValue(115, value); }
    int GetCalfSex() const { return ItemInt(38); }
    void SetCalfSex(int value) { SetItemValue(38, value); }
    // With country SE and the own herd number this forms the calf's identity, so a number above
    // zero must be new to the herd.
    int GetCalfEarNumber() const { return ItemInt(40); }
    void SetCalfEarNumber(int value) { SetItemValue(40, value); }
    QString GetCalfName() const { return ItemText(116); }
    void SetCalfName(const QString &text) { SetItemText(116, text); }
    // Its flag in the code lists decides whether the calf must have an ear number and a running
    // number.
    int GetCalfUse() const { return ItemInt(69); }
    void SetCalfUse(int value) { SetItemValue(69, value); }
    QString GetSireId() const { return ItemText(31); }
    void SetSireId(const QString &text) { SetItemText(31, text); }
    int GetSireBreed() const { return ItemInt(42); }
    void SetSireBreed(int value) { SetItemValue(42, value); }
    int GetDamBreed() const { return ItemInt(43); }
    void SetDamBreed(int value) { SetItemValue(43, value); }
    void SetSireRunningNumber(int value) { SetItemValue(102, value); }
    int GetSireBirthYear() const { return ItemInt(103); }
    QString GetBirthDamId() const { return ItemText(108); }
    void SetBirthDamId(const QString &text) { SetItemText(108, text); }
    // While this is -1, Validate fills it from the dam's register row; a value of 0 or more is
    // left alone. The dam side breed below works the same way.
    int GetBirthDamSireSideBreed() const { return ItemInt(112); }
    void SetBirthDamSireSideBreed(int value) { SetItemValue(112, value); }
    int GetBirthDamDamSideBreed() const { return ItemInt(111); }
    void SetBirthDamDamSideBreed(int value) { SetItemValue(111, value); }
    void SetBirthDamRunningNumber(int value) { SetItemValue(109, value); }
    int GetBirthDamBirthYear() const { return ItemInt(110); }
    // A second name for item 43: it reads the same value as GetDamBreed, and a value set through
    // either name shows in both.
    int GetDamBreedValue() const { return ItemInt(43); }
    void SetDamBreedValue(int value) { SetItemValue(43, value); }
    int GetDamDamSideBreed() const { return ItemInt(107); }
    void SetDamDamSideBreed(int value) { SetItemValue(107, value); }
};

// A 7-day milk average.
class TDDMjk7Dygn : public TDDHandelsItems {
public:
    TDDMjk7Dygn();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(22); }
    void SetEventDate(double date) { SetItemValue(22, date); }
    // Optional here, whereas a single milking must have it.
    QString GetMilkingTime() const { return ItemText(29); }
    void SetMilkingTime(const QString &text) { SetItemText(29, text); }
    double GetMilkYield7Day() const { return ItemValue(50); }
    void SetMilkYield7Day(double value) { SetItemValue(50, value); }
    void SetUnitNumber(int value) { SetItemValue(122, value); }
    void SetRackNumber(int value) { SetItemValue(8, value); }
    // Takes a double since a 32-bit integer ends at 2147483647, ten digits, while a bottle number
    // has fifteen.
    void SetSampleNumber(double value) { SetItemValue(9, value); }
    // The bottle number has 15 digits: it is rounded but kept as a floating-point number.
    double GetSampleNumber() const;
};

// A single milking.
class TDDMjkInd : public TDDHandelsItems {
public:
    TDDMjkInd();
    void InitItems() override;
    int Validate() override;
    // This class declares getters only, so its values come in through the item table rather than
    // through typed setters.
    double GetEventDate() const { return ItemValue(22); }
    QString GetMilkingTime() const { return ItemText(29); }
    QString GetMilkingDuration() const { return ItemText(119); }
    double GetMilkYield() const { return ItemValue(17); }
    // A double holds whole numbers exactly up to 9007199254740992, so a number of 15 digits fits
    // without loss.
    double GetSampleNumber() const;
};

// A body-condition score.
class TDDHull : public TDDHandelsItems {
public:
    TDDHull();
    void InitItems() override;
    int Validate() override;
    double GetEventDate() const { return ItemValue(124); }
    // Keeps its decimals, so a score such as 3.5 is not rounded; Validate treats 0 and unknown
    // alike as missing.
    double GetBodyConditionScore() const { return ItemValue(125); }
};

// Current animal data sent to the management system.
class TDDAktDjUppDV : public TDDHandelsItems {
public:
    TDDAktDjUppDV();
    void InitItems() override;
    // Turns a sex code of 0 into 2 and demands the birth date; the other dates below are optional.
    int Validate() override;
    void SetBreed(int value) { SetItemValue(114, value); }
    double GetBirthDate() const { return ItemValue(21); }
    void SetBirthDate(double date) { SetItemValue(21, date); }
    QString GetAnimalName() const { return ItemText(19); }
    void SetAnimalName(const QString &text) { SetItemText(19, text); }
    void SetHerdNumber(int herd) { SetItemHerdNumber(37, herd); }
    double GetArrivalDate() const { return ItemValue(14); }
    void SetArrivalDate(double date) { SetItemValue(14, date); }
    void SetHerdbookNumber(int value) { SetItemValue(41, value); }
    QString GetDamId() const { return ItemText(32); }
    void SetDamId(const QString &text) { SetItemText(32, text); }
    int GetDamBreed() const { return ItemInt(43); }
    void SetDamBreed(int value) { SetItemValue(43, value); }
    QString GetSireId() const { return ItemText(31); }
    void SetSireId(const QString &text) { SetItemText(31, text); }
    int GetSireBreed() const { return ItemInt(42); }
    void SetSireBreed(int value) { SetItemValue(42, value); }
    void SetMaternalGrandsireId(const QString &text) { SetItemText(47, text); }
    int GetLactationNumber() const { return ItemInt(15); }
    void SetLactationNumber(int value) { SetItemValue(15, value); }
    // This and the dates below reuse the item numbers of the event records: 10 is the calving date
    // there too, 11 the insemination, 23 the pregnancy test and 18 the drying off.
    void SetCalvingDate(double date) { SetItemValue(10, date); }
    void SetInseminationDate(double date) { SetItemValue(11, date); }
    void SetPregnancyStatus(int value) { SetItemValue(67, value); }
    void SetPregnancyTestDate(double date) { SetItemValue(23, date); }
    void SetInseminationCount(int value) { SetItemValue(35, value); }
    void SetDryOffDate(double date) { SetItemValue(18, date); }
    void SetExpectedCalvingDate(double date) { SetItemValue(70, date); }
};

// A test-milking result of one animal.
class TDDIndPrMjUpp : public TDDHandelsItems {
public:
    TDDIndPrMjUpp();
    void InitItems() override;
    // Checks the identity and the running number and nothing else; the figures below are not
    // judged.
    int Validate() override;
    void SetHerdNumber(int herd) { SetItemHerdNumber(37, herd); }
    double GetEventDate() const { return ItemValue(13); }
    void SetEventDate(double date) { SetItemValue(13, date); }
    int GetTestNumber() const { return ItemInt(71); }
    void SetTestNumber(int value) { SetItemValue(71, value); }
    void SetYieldCode(int value) { SetItemValue(72, value); }
    double GetMilkKgPerDay() const { return ItemValue(49); }
    void SetMilkKgPerDay(double value) { SetItemValue(49, value); }
    void SetFatPercent(double value) { SetItemValue(28, value); }
    void SetProteinPercent(double value) { SetItemValue(12, value); }
    void SetEcmKgPerDay(double value) { SetItemValue(118, value); }
    // Item 74 here and item 73 below are separate: setting one does not derive the other.
    void SetCellCount(int value) { SetItemValue(74, value); }
    void SetCellCountK(int value) { SetItemValue(73, value); }
    void SetUreaPercent(double value) { SetItemValue(75, value); }
    void SetUdderHealthClass(int value) { SetItemValue(76, value); }
    void SetAnFods12(int value) { SetItemValue(77, value); }
    void SetMilk12m(int value) { SetItemValue(78, value); }
    void SetFat12m(double value) { SetItemValue(79, value); }
    void SetProtein12m(double value) { SetItemValue(80, value); }
    void SetLactationNumber305(int value) { SetItemValue(100, value); }
    void SetCalvingDate305(double date) { SetItemValue(101, date); }
    void SetMilk305(double value) { SetItemValue(33, value); }
    void SetFat305(double value) { SetItemValue(26, value); }
    void SetProtein305(double value) { SetItemValue(25, value); }
};

// A test-milking result of the herd; its first slots hold the herd number and the test-milking date.
class TDDBesMjUpp : public TDDHandelsItems {
public:
    TDDBesMjUpp();
    void InitItems() override;
    // The record names no animal, so neither an identity nor a running number is checked; the herd
    // number, the test date and the test number must be above zero.
    int Validate() override;
    int GetHerdNumber() const { return ItemHerdNumber(37); }
    void SetHerdNumber(int herd) { SetItemHerdNumber(37, herd); }
    double GetEventDate() const { return ItemValue(13); }
    void SetEventDate(double date) { SetItemValue(13, date); }
    int GetTestNumber() const { return ItemInt(71); }
    void SetTestNumber(int value) { SetItemValue(71, value); }
    int GetCowCount() const { return ItemInt(81); }
    void SetCowCount(int value) { SetItemValue(81, value); }
    void SetHerdMilkKgPerDay(double value) { SetItemValue(82, value); }
    void SetHerdFatPerDay(double value) { SetItemValue(83, value); }
    void SetHerdProteinPerDay(double value) { SetItemValue(84, value); }
    void SetMeanCellCount(int value) { SetItemValue(85, value); }
    // The nine class counts sit in consecutive items, class n in item 86 + n: class 4 is item 90
    // and class 9 is item 95.
    void SetUdderClass1Count(int value) { SetItemValue(87, value); }
    void SetUdderClass2Count(int value) { SetItemValue(88, value); }
    void SetUdderClass3Count(int value) { SetItemValue(89, value); }
    void SetUdderClass4Count(int value) { SetItemValue(90, value); }
    void SetUdderClass5Count(int value) { SetItemValue(91, value); }
    void SetUdderClass6Count(int value) { SetItemValue(92, value); }
    void SetUdderClass7Count(int value) { SetItemValue(93, value); }
    void SetUdderClass8Count(int value) { SetItemValue(94, value); }
    void SetUdderClass9Count(int value) { SetItemValue(95, value); }
    void SetHerdAnFods12(int value) { SetItemValue(96, value); }
    void SetHerdMilk12m(double value) { SetItemValue(97, value); }
    void SetHerdFat12m(double value) { SetItemValue(98, value); }
    void SetHerdProtein12m(double value) { SetItemValue(99, value); }
};

// An identity update sent to the management system; stored as current animal data.
class TDDUpdFodidMan : public TDDHandelsItems {
public:
    TDDUpdFodidMan();
    void InitItems() override;
    // Stricter than the event records on the running number: a missing one rejects the line
    // instead of leaving an erroneous row.
    int Validate() override;
};
} // namespace Ulmora
