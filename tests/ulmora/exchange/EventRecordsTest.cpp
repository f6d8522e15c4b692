// The exchange's record classes: their slot tables, lines built from records and read back
// into them, selection lines, the check primitives, and the request and export files
// assembled from records, byte for byte.
#include "AdisLines.h"
#include "EventRecords.h"
#include "ExchangeItems.h"
#include "TestSupport.h"
#include "UlmoraTestSupport.h"
#include "YnkBer.h"

#include <QFile>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace Ulmora;

namespace {

// Puts record objects through their work mostly in memory: setters fill slots, a definition line
// gives the slots their columns, and a value line is built from those columns or read into them.
// The order matters, since a record without a definition line can neither read a value line nor
// write more than its entity number. Failed checks leave a state on the item and a status on the
// record, which outlast the call, so several tests reset them between steps. Only the breed check
// runs against a herd database. The last tests join record lines into request and export files and
// compare the bytes with stored fixtures.
double recordDay(int y, int m, int d) { return Adis::DateToNumber(y, m, d); }

// The order must match the expectation table in the first test, which pairs records and rows by
// index.
std::vector<std::unique_ptr<TDDHandelsItems>> allRecords()
{
    std::vector<std::unique_ptr<TDDHandelsItems>> list;
    list.push_back(std::make_unique<TDDHeader>());
    list.push_back(std::make_unique<TDDFKalvar>());
    list.push_back(std::make_unique<TDDInkop>());
    list.push_back(std::make_unique<TDDUtgang>());
    list.push_back(std::make_unique<TDDTillfUte>());
    list.push_back(std::make_unique<TDDReturTUte>());
    list.push_back(std::make_unique<TDDTillfInne>());
    list.push_back(std::make_unique<TDDReturTInne>());
    list.push_back(std::make_unique<TDDSeminering>());
    list.push_back(std::make_unique<TDDBeteckning>());
    list.push_back(std::make_unique<TDDDrUndSokn>());
    list.push_back(std::make_unique<TDDSinlaggning>());
    list.push_back(std::make_unique<TDDSjukdom>());
    list.push_back(std::make_unique<TDDKalvningar>());
    list.push_back(std::make_unique<TDDMjk7Dygn>());
    list.push_back(std::make_unique<TDDMjkInd>());
    list.push_back(std::make_unique<TDDHull>());
    list.push_back(std::make_unique<TDDAktDjUppDV>());
    list.push_back(std::make_unique<TDDIndPrMjUpp>());
    list.push_back(std::make_unique<TDDBesMjUpp>());
    list.push_back(std::make_unique<TDDUpdFodidMan>());
    return list;
}

// Opened without text mode, so line endings stay as stored and count in the comparison. A file
// that cannot be opened fails the expectation and gives an empty array, so the comparison in the
// caller fails too.
QByteArray recordGolden(const QString &name)
{
    QFile file(TestSupport::fixture(QStringLiteral("ulmora/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A fixed time and version keep the header's value line the same on each run, which the comparison
// with stored files depends on.
void fixHeader(TDDHeader &header)
{
    header.FillHeaderValues(QDateTime(QDate(2024, 3, 5), QTime(14, 23, 7)), QStringLiteral("Ulmora dataöverföring"),
                            QStringLiteral("22.1.0"));
}

// The partner's definition line for a record: the record's own groups in import numbering.
QString partnerDefinition(TDDHandelsItems &record)
{
    // BuildDefinitionLine starts at the entity number, so the two-letter line type is put in front
    // here.
    return QStringLiteral("DN") + record.BuildDefinitionLine(-1, 1);
}

} // namespace

// ---- Slot tables ----------------------------------------------------------------------------------

TEST(EventRecordTables, EveryClassKnowsItsEntityTypeAndSlots)
{
    // The fields first and second are the item numbers of slots 0 and 1. A null thirdColumn skips
    // the column check, and a dateItem of -1 means that the record has no event date.
    struct Row {
        const char *entity;
        int type;
        int slotCount;
        int first, second;
        const char *thirdColumn;
        int dateItem;
    };
    const Row rows[] = {
        {"990001", 0, 8, 0, 1, nullptr, -1},   {"055021", 1, 7, 30, 24, "DAHAND", 21},
        {"055022", 2, 21, 30, 24, "KDKOEN", 14}, {"055025", 3, 7, 30, 24, "DAHAND", 16},
        {"055026", 4, 4, 30, 24, "DAHAND", 59}, {"055023", 5, 4, 30, 24, "DAHAND", 58},
        {"055027", 20, 6, 30, 24, "KDKOEN", 120}, {"055024", 21, 4, 30, 24, "DAHAND", 121},
        {"055031", 6, 9, 30, 24, "DAHAND", 11}, {"055032", 7, 9, 30, 24, "DAHAND", 63},
        {"055033", 8, 6, 30, 24, "DAHAND", 23}, {"055034", 9, 3, 30, 24, "DAHAND", 18},
        {"055035", 10, 5, 30, 24, "DAHAND", 60}, {"055036", 11, 27, 30, 24, "DAHAND", 10},
        {"055042", 12, 8, 30, 24, "DAMJLKN", 22}, {"055043", 13, 10, 30, 24, "DAMJLKN", 22},
        {"055051", 22, 4, 30, 24, "DAHAND", 124}, {"055501", 14, 22, 30, 24, "IDKOEN", -1},
        {"055502", 15, 23, 30, 24, "IDBBES", -1}, {"055503", 16, 22, 37, 13, "IDPNR", -1},
        {"055504", 14, 3, 24, 30, "IDKOEN", -1},
    };
    auto records = allRecords();
    // Stops the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(records.size(), std::size(rows));
    for (size_t i = 0; i < records.size(); ++i) {
        TDDHandelsItems &r = *records[i];
        const Row &row = rows[i];
        SCOPED_TRACE(row.entity);
        EXPECT_EQ(r.GetEntityNumberText(), QString::fromLatin1(row.entity));
        EXPECT_EQ(r.EventType(), row.type);
        // An assertion, because the slots are indexed right after it.
        ASSERT_EQ(r.SlotCount(), row.slotCount);
        EXPECT_EQ(r.Slot(0).item, row.first);
        EXPECT_EQ(r.Slot(1).item, row.second);
        if (row.thirdColumn) {
            EXPECT_EQ(r.Slot(2).importColumn, QString::fromLatin1(row.thirdColumn));
        }
        for (int s = 0; s < r.SlotCount(); ++s) {
            // A slot's kind follows from its item number, so the same item is formatted alike in
            // each record that holds it.
            EXPECT_EQ(r.Slot(s).kind, TDDItems::FormatKind(r.Slot(s).item));
            if (row.type != 0) { // the header starts with its own values
                // A value of -1 stands for unknown, which differs from 0.
                EXPECT_EQ(r.Slot(s).value, -1);
            }
        }
        // Each event is filed under its own date item, a covering under its first day.
        if (row.dateItem > 0) {
            // Set by item number and read by event type, which proves that the two lead to the
            // same slot. For example, type 7 must answer with item 63.
            r.SetItemValue(row.dateItem, recordDay(2024, 2, 1));
            EXPECT_EQ(r.GetEventDateOf(row.type), recordDay(2024, 2, 1));
        } else {
            EXPECT_EQ(r.GetEventDateOf(row.type), -1);
        }
    }
}

TEST(EventRecordTables, RepeatedAndUnwrittenItems)
{
    TDDKalvningar calving;
    // Item 43 sits twice; both slots take what is set and what is read.
    int first43 = -1, second43 = -1;
    // The first slot found goes to first43 and a later one to second43.
    for (int s = 0; s < calving.SlotCount(); ++s)
        if (calving.Slot(s).item == 43)
            (first43 < 0 ? first43 : second43) = s;
    // Also fails when the item is found fewer than two times, since second43 is then still -1 and
    // could not be used as a slot index.
    ASSERT_GT(second43, first43);
    EXPECT_EQ(calving.Slot(second43).importColumn, QStringLiteral("KDMODRASF"));
    calving.SetDamBreedValue(7);
    EXPECT_EQ(calving.Slot(second43).value, 7);
    EXPECT_EQ(calving.GetDamBreed(), 7);
    // Unwritten items stay out of the definition line: only written slots have groups.
    TDDSeminering service;
    // Item 67 has a slot and can hold a value, but it is not marked for writing.
    EXPECT_FALSE(service.Slot(service.SlotOf(67)).write);
    EXPECT_FALSE(service.BuildDefinitionLine(-1, 0).contains(QStringLiteral("00050305020")));
    // Six characters of entity number and nine groups of eleven, 105 in all, so just nine of the
    // record's 27 slots are written.
    EXPECT_EQ(calving.BuildDefinitionLine(-1, 0).size(), 6 + 11 * 9);
}

// ---- Lines ----------------------------------------------------------------------------------------

TEST(EventRecordLines, ExportedBirthReadsBackThroughThePartnersDefinition)
{
    TDDFKalvar out;
    out.SetAnimalId(QStringLiteral("SE-012345-0042"));
    out.SetRunningNumber(77);
    out.SetEventDate(recordDay(2024, 1, 15));
    out.SetSex(2);
    out.SetCalfUse(3);
    out.SetDamId(QStringLiteral("SE-012345-0007"));
    out.SetBreed(1);
    // Has to come before BuildValueLine, which writes no body for a record without a definition
    // line.
    const QString definition = out.BuildExportDefinitionLine(-1);
    const QString value = out.BuildValueLine();
    EXPECT_TRUE(out.HasValueLine);
    // The identity is padded to 16 characters, the running number is right-aligned in six, the
    // date is written as year, month and day, and sex 2 becomes F.
    EXPECT_EQ(value, QStringLiteral("VN055021SE-012345-0042      7720240115F 3SE-012345-0007    1"));

    TDDFKalvar in;
    ASSERT_TRUE(in.SetDefinitionLine(definition, 4, true, -1));
    EXPECT_EQ(in.DefinitionLineIndex, 4);
    ASSERT_TRUE(in.ParseValueLine(value));
    // Texts come back as wide as their fields; the validation that reading runs writes the
    // identities back in their full form.
    EXPECT_EQ(in.GetAnimalId(), QStringLiteral("SE-012345-0042"));
    // Text items are compared exactly, so the identities are taken over in the form the reading
    // record holds before the two records are compared.
    out.SetAnimalId(in.GetAnimalId());
    out.SetDamId(in.GetDamId());
    EXPECT_FALSE(in.Differs(out));
    // The last part of the identity, 0042, as a number.
    EXPECT_EQ(in.GetIdNumber(), 42);
    EXPECT_EQ(in.GetSexCode(), 2);
    // The first argument of these readers is a slot index, not an item number: slot 0 is the
    // identity, 1 the running number and 2 the date. The text comes back with its padding.
    EXPECT_EQ(in.GetItemText(0, value), QStringLiteral("SE-012345-0042  "));
    EXPECT_EQ(in.GetItemDate(2, value), recordDay(2024, 1, 15));
    EXPECT_EQ(in.GetItemNumber(1, value), 77);
    EXPECT_EQ(in.FormatItemValue(1), QStringLiteral("    77"));
}

TEST(EventRecordLines, ValueLinesWithoutDefinitionOrWithNothingKnown)
{
    TDDSinlaggning dry;
    // No definition line of the entity yet: rejected; the value line built has no body.
    EXPECT_FALSE(dry.ParseValueLine(QStringLiteral("VN055034SE-012345-0001      1220240201")));
    EXPECT_EQ(dry.Status, rsRejected);
    EXPECT_EQ(dry.BuildValueLine(), QStringLiteral("VN055034"));
    // All "?" or "|", or nothing after the entity number: status 6, nothing read.
    dry.SetDefinitionLine(partnerDefinition(dry), 3, true, -1);
    // One line mixes the two unknown marks and the other ends right after the entity number. Both
    // must give the same status.
    for (const char *line : {"VN055034??????????|||||||???????", "VN055034"}) {
        // A marker that has to be gone afterwards, which shows that old values are cleared even
        // when nothing is read.
        dry.SetAnimalId(QStringLiteral("kept?"));
        EXPECT_FALSE(dry.ParseValueLine(QString::fromLatin1(line)));
        EXPECT_EQ(dry.Status, rsAllUnknown);
        EXPECT_EQ(dry.GetAnimalId(), QString());
    }
    // A line that ends early reads what is complete.
    EXPECT_TRUE(dry.ParseValueLine(QStringLiteral("VN055034SE-012345-0001      12202402")));
    // The date field holds six of its eight digits, so it counts as not given, while the identity
    // and the running number before it are complete.
    EXPECT_EQ(dry.Status, rsMissing); // read, but the drying-off date is missing
    EXPECT_EQ(dry.GetRunningNumber(), 12);
    EXPECT_EQ(dry.GetEventDate(), -1);
    // The definition line is handed back with DF in place of DN.
    EXPECT_EQ(dry.GetFailedDefinitionLine().left(8), QStringLiteral("DF055034"));
}

TEST(EventRecordLines, ASecondDefinitionLineIsRefusedAndTheFirstColumnsStay)
{
    TDDHull score;
    const QString first = partnerDefinition(score);
    ASSERT_TRUE(score.SetDefinitionLine(first, 5, true, -1));
    // Kept to show below that the refused line does not move the score.
    const int column = score.Slot(3).column;
    // The second line lists the score first.
    const QString second = QStringLiteral("DN0550510005004103200900080160");
    EXPECT_FALSE(score.SetDefinitionLine(second, 9, true, -1));
    // The refused line is still the one DefinitionLine returns, although the columns and the index
    // come from the first line.
    EXPECT_EQ(score.DefinitionLine(), second);
    EXPECT_EQ(score.Slot(3).column, column);
    EXPECT_EQ(score.DefinitionLineIndex, 5);
    // A new file starts over.
    score.ResetState(false);
    EXPECT_TRUE(score.SetDefinitionLine(second, 9, true, -1));
    // Columns count from 1, and line type and entity number take eight characters, so the first
    // field starts at 9.
    EXPECT_EQ(score.Slot(3).column, 9);
    // A length that is no number marks the line as bad; the other groups are still located.
    score.ResetState(false);
    // The first group has xx where its width belongs.
    EXPECT_FALSE(score.SetDefinitionLine(QStringLiteral("DN05505100900080xx000050041032"), 2, true, -1));
    EXPECT_EQ(score.DefinitionLineIndex, 0);
    // The bad group adds nothing to the position, so the score after it still lands on column 9.
    EXPECT_EQ(score.Slot(3).column, 9);
}

TEST(EventRecordLines, HeaderOfAnAnswerNeedsARecentPartnerProgram)
{
    TDDHeader own;
    fixHeader(own);
    // After the line type and entity number, each group has eight digits for the item, two for the
    // width and one more. The first group, 00000000080, is eight characters wide.
    const QString dh = own.BuildHeaderDefinitionLine(-1);
    EXPECT_EQ(dh, QStringLiteral("DH99000100000000080009000020800090000308000900004060009000062400090000808000900007240009"
                                 "00012080"));
    const QString vh = own.BuildValueLine();
    EXPECT_EQ(vh.left(38), QStringLiteral("VH990001DD      2000    20240305142307"));
    // The first 8 is line type and entity number, and the rest are the widths of the eight groups
    // in the definition line.
    EXPECT_EQ(vh.size(), 8 + 8 + 8 + 8 + 6 + 24 + 8 + 24 + 8);

    struct Case {
        const char *id;
        bool accepted;
    };
    // The expected results follow text order against ULMORA22, not the size of the number: ULMORA3
    // is accepted because 3 sorts after 2 in the seventh place, and ULMORB because B sorts after
    // A.
    for (const Case &c : {Case{"ULMORA22", true}, Case{"ULMORA3 ", true}, Case{"ULMORB  ", true},
                          Case{"ULMORA21", false}, Case{"ULM     ", false}, Case{"        ", false}}) {
        SCOPED_TRACE(c.id);
        TDDHeader answer;
        answer.SetDefinitionLine(dh, 1, true, -1);
        // The program id is the last field and eight characters wide, so it can be swapped at the
        // end of the line. The ids in the table are padded to that width to keep the line length.
        EXPECT_EQ(answer.ParseValueLine(vh.left(vh.size() - 8) + QString::fromLatin1(c.id)), c.accepted);
        // A refused partner program does not touch the status. It shows in the return value and in
        // FelText.
        EXPECT_EQ(answer.Status, 0);
        EXPECT_EQ(answer.FelText.isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(answer.FelText, QStringLiteral("ADED version: ULMORA22 eller högre krävs."));
        }
    }
}

// ---- Selections -------------------------------------------------------------------------------------

TEST(EventRecordSelections, BirthDateBoundsAndRequestedRecords)
{
    TDDFKalvar calf;
    EXPECT_EQ(calf.GetSelectionFrom(21), 0); // bounds start at 0
    // After the entity number comes a date group with its two bounds of eight digits, then a
    // second group of width three with the bounds 001 and 999.
    const QString sn = QStringLiteral("SN05502100900053080202401012024013100050178031001999");
    calf.SelectionValid = true;
    // The milk group belongs to no slot of the record: the selection is read but not valid.
    EXPECT_FALSE(calf.ParseSelectionLine(-1, sn));
    // The bounds are floats. Day numbers of this size, 45292 for the first of January 2024, are
    // whole numbers that a float holds exactly, so comparing for equality works.
    EXPECT_EQ(calf.GetSelectionFrom(21), static_cast<float>(recordDay(2024, 1, 1)));
    EXPECT_EQ(calf.GetSelectionTo(21), static_cast<float>(recordDay(2024, 1, 31)));
    // An item the record does not hold gives -1, unlike the 0 of a bound not yet set.
    EXPECT_EQ(calf.GetSelectionFrom(999), -1);

    calf.ResetState(true);
    // The first 35 characters are the 8 of the line start, a group of 11 and two dates of 8, so
    // the group the record does not know is cut off.
    EXPECT_TRUE(calf.ParseSelectionLine(-1, sn.left(35)));
    // A value the line does not contain, so that a second reading would be noticed.
    calf.SetSelectionFrom(21, 5);
    // A record already marked as requested refuses a further selection line and turns
    // SelectionValid off.
    calf.Requested = true;
    EXPECT_FALSE(calf.ParseSelectionLine(-1, sn.left(35)));
    EXPECT_FALSE(calf.SelectionValid);
    EXPECT_EQ(calf.GetSelectionFrom(21), 5); // not read again

    // Text bounds of an identity selection; ClearValues empties them and keeps the numbers.
    calf.ResetState(true);
    EXPECT_TRUE(calf.ParseSelectionLine(-1, QStringLiteral("SN05502100900080160SE-012345-0001  SE-012345-9999  ")));
    // Text bounds keep the padding of their 16-character fields.
    EXPECT_EQ(calf.GetSelectionFromText(30), QStringLiteral("SE-012345-0001  "));
    EXPECT_EQ(calf.GetSelectionToText(30), QStringLiteral("SE-012345-9999  "));
    calf.ClearValues();
    EXPECT_EQ(calf.GetSelectionToText(30), QString());
    // The 5 set earlier has outlived ResetState(true), a selection on another item and
    // ClearValues.
    EXPECT_EQ(calf.GetSelectionFrom(21), 5);
}

// ---- Items every record holds -----------------------------------------------------------------------

TEST(EventRecordItems, RunningNumberSexAndIdentityParts)
{
    TDDInkop purchase;
    purchase.SetRunningNumber(1234);
    // A number out of range is dropped without an error, and the 1234 set before stays.
    purchase.SetRunningNumber(12000);
    EXPECT_EQ(purchase.GetRunningNumber(), 1234);
    TDDBesMjUpp herdResult; // holds no running number
    herdResult.SetRunningNumber(5);
    EXPECT_EQ(herdResult.GetRunningNumber(), -1);

    // Unknown reads as 0 here, although the slot itself starts at -1.
    EXPECT_EQ(purchase.GetSexCode(), 0);
    // A code other than those for the sexes is ignored, so the value stays unknown.
    purchase.SetSexCode(3);
    EXPECT_EQ(purchase.GetSexCode(), 0);
    purchase.SetSexCode(1);
    EXPECT_EQ(purchase.GetSexCode(), 1);
    purchase.SetItemValue(20, 255); // read from an empty field
    EXPECT_EQ(purchase.GetSexCode(), 0);
    TDDKalvningar calving; // the calf's sex, item 38
    calving.SetSexCode(2);
    EXPECT_EQ(calving.GetCalfSex(), 2);

    struct Split {
        const char *identity;
        bool ok;
        const char *country;
        int herd, number;
    };
    // Splitting needs the full form with six herd digits and four number digits, so SE-12345-12 is
    // refused. A country of one character is padded, 7 becoming 07.
    for (const Split &c : {Split{"SE-012345-0042", true, "SE", 12345, 42}, Split{"7-123456-1234", true, "07", 123456, 1234},
                           Split{"   ", false, "", 0, 0}, Split{"SE-12345-12", false, "", 0, 0},
                           Split{"SE-01234X-0042", false, "", 0, 0}}) {
        SCOPED_TRACE(c.identity);
        QString country;
        int herd = -1, number = -1;
        EXPECT_EQ(TDDHandelsItems::SplitIdParts(QString::fromLatin1(c.identity), country, herd, number), c.ok);
        // The parts are checked only after a successful split, so nothing is promised about them
        // after a refusal.
        if (c.ok) {
            EXPECT_EQ(country, QString::fromLatin1(c.country));
            EXPECT_EQ(herd, c.herd);
            EXPECT_EQ(number, c.number);
        }
    }
    int a = 0, b = 0;
    EXPECT_TRUE(TDDHandelsItems::SplitDashPair(QStringLiteral("12-345"), a, b));
    // Checks both parts at once: 12 * 1000 + 345 is 12345.
    EXPECT_EQ(a * 1000 + b, 12345);
    EXPECT_FALSE(TDDHandelsItems::SplitDashPair(QStringLiteral("12345"), a, b));
    EXPECT_FALSE(TDDHandelsItems::SplitDashPair(QStringLiteral("12-x"), a, b));

    QString id = QStringLiteral("SE-12345-12");
    // The argument is rewritten in place: the short form that SplitIdParts refuses is accepted
    // here and padded to full width.
    EXPECT_TRUE(TDDHandelsItems::IsValidAnimalId(id));
    EXPECT_EQ(id, QStringLiteral("SE-012345-0012"));
}

TEST(EventRecordItems, HerdAccessorsAndSellerPrefix)
{
    TDDInkop purchase;
    purchase.SetSellerHerd(QStringLiteral("012345"));
    // The prefix is added when the herd is set from bare digits, and the numeric reader leaves it
    // and the leading zero out again.
    EXPECT_EQ(purchase.GetSellerHerd(), QStringLiteral("SE012345"));
    EXPECT_EQ(purchase.GetSellerHerdNumber(), 12345);
    purchase.SetSellerHerd(QString());
    // An empty herd reads as unknown, not as herd 0.
    EXPECT_EQ(purchase.GetSellerHerdNumber(), -1);
    TDDUtgang departure;
    departure.SetBuyerHerdNumber(98765);
    // Herd numbers shorter than six digits are filled up with zeros.
    EXPECT_EQ(departure.GetBuyerHerd(), QStringLiteral("SE098765"));
    TDDMjk7Dygn milk;
    // Fifteen digits do not fit a 32-bit integer, but a double holds them exactly, so the
    // comparison can be for equality.
    milk.SetSampleNumber(123456789012345.0);
    EXPECT_EQ(milk.GetSampleNumber(), 123456789012345.0);
    milk.SetMilkYield7Day(31.4);
    EXPECT_DOUBLE_EQ(milk.GetMilkYield7Day(), 31.4);
}

TEST(EventRecordItems, DiffersComparesIdentitiesByDigitsAndNothingAsNothing)
{
    TDDUtgang a, b;
    a.SetBuyerHerd(QStringLiteral("SE012345"));
    // The same herd written with a dash, which must not count as a difference.
    b.SetBuyerHerd(QStringLiteral("SE-012345"));
    a.SetDepartureCause(0);
    EXPECT_FALSE(a.Differs(b)); // cause 0 and unknown are the same
    b.SetDepartureCause(4);
    EXPECT_TRUE(a.Differs(b));
    b.SetDepartureCause(0);
    b.SetAnimalId(QStringLiteral("SE-012345-0001 ")); // a text item compares exactly
    EXPECT_TRUE(a.Differs(b));
    TDDTillfUte out;
    // The departure has seven slots and the other record four, so they differ whatever their
    // values.
    EXPECT_TRUE(a.Differs(out)); // other slot count
}

// ---- Checks ---------------------------------------------------------------------------------------------

TEST(EventRecordChecks, CheckItemKindsAndStates)
{
    // Both value and text are put into the item, and the kind of check decides which one is looked
    // at.
    struct Case {
        int item;
        int kind;
        double value;
        const char *text;
        bool fails;
    };
    // The pairs sit on the limits: 9999 passes as a running number and 10000 does not. The kind 99
    // is unknown, and an unknown kind fails.
    const Case cases[] = {
        {24, ckAboveZero, 1, "", false},          {24, ckAboveZero, 0, "", true},
        {24, ckAboveZero, -1, "", true},          {30, ckNotBlank, -1, "  ", true},
        {30, ckNotBlank, -1, "SE", false},        {30, ckAnimalId, -1, "SE-12345-12", false},
        {30, ckAnimalId, -1, "X-12345-12", true}, {30, ckAnimalId, -1, "SE12345", true},
        {24, ckRunningNumber, 9999, "", false},   {24, ckRunningNumber, 10000, "", true},
        {24, ckRunningNumber15, 0, "", true},     {38, ckCalfSex, 2, "", false},
        {38, ckCalfSex, 255, "", true},           {39, ckCalvingEase, 1, "", true}, // no database: fails
        {24, 99, 1, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " kind " << c.kind << " " << c.value << " " << c.text);
        // A fresh record for each case, since a status left by an earlier failure would hide the
        // next result.
        TDDKalvningar r;
        r.SetItemValue(c.item, c.value);
        r.SetItemText(c.item, QString::fromLatin1(c.text));
        // CheckItem returns true when the check fails. Callers that read the result as success get
        // it backwards.
        EXPECT_EQ(r.CheckItem(c.item, c.kind, false, rsMissing), c.fails);
        EXPECT_EQ(r.GetItemState(c.item), c.fails ? rsMissing : 0);
        EXPECT_EQ(r.Status, c.fails ? rsMissing : 0);
    }
    // A valid identity goes on in its full form, so that it splits; an invalid one stays.
    TDDFKalvar calf;
    calf.SetAnimalId(QStringLiteral("SE-12345-12"));
    EXPECT_FALSE(calf.CheckItem(30, ckAnimalId, false, rsRejected));
    EXPECT_EQ(calf.GetAnimalId(), QStringLiteral("SE-012345-0012"));
    // The number can be split off because the check has just rewritten the identity in full.
    EXPECT_EQ(calf.GetIdNumber(), 12);
    calf.SetAnimalId(QStringLiteral("SE12345"));
    EXPECT_TRUE(calf.CheckItem(30, ckAnimalId, false, rsRejected));
    EXPECT_EQ(calf.GetAnimalId(), QStringLiteral("SE12345"));
}

TEST(EventRecordChecks, FirstFailureDecidesTheStatusAndMissingItems)
{
    TDDSinlaggning dry;
    // An item the record lacks fails and sets only the status; a date check on it passes.
    EXPECT_TRUE(dry.CheckItem(61, ckAboveZero, false, rsCodeMismatch));
    EXPECT_EQ(dry.Status, rsCodeMismatch);
    // Without a slot there is nowhere to keep an item state, so it reads as 0 although the check
    // failed.
    EXPECT_EQ(dry.GetItemState(61), 0);
    EXPECT_FALSE(dry.CheckItemDate(61, dcFailsWhenLater, 0));
    // Later failures keep the first status.
    EXPECT_TRUE(dry.CheckItem(24, ckAboveZero, false, rsMissing));
    EXPECT_EQ(dry.Status, rsCodeMismatch);
    // The item records its own failure even though the record's status is already taken by the
    // earlier one.
    EXPECT_EQ(dry.GetItemState(24), rsMissing);
    // With skip-if-failed an item in an error state fails untested and hands on its state.
    dry.Status = 0;
    // The number is valid now, so the old item state alone can make the next check fail.
    dry.SetRunningNumber(5);
    EXPECT_TRUE(dry.CheckItem(24, ckAboveZero, true, rsRejected));
    // The status becomes the item's stored rsMissing, not the rsRejected passed to the call.
    EXPECT_EQ(dry.Status, rsMissing);
    EXPECT_EQ(dry.GetItemState(24), rsMissing);
    // Without it the check runs anew and clears the state.
    EXPECT_FALSE(dry.CheckItem(24, ckAboveZero, false, rsRejected));
    EXPECT_EQ(dry.GetItemState(24), 0);
    // Cleared by hand, so that the rsCollision expected below can come only from SetItemState.
    dry.Status = 0;
    dry.SetItemState(18, rsCollision);
    EXPECT_EQ(dry.GetItemState(18), rsCollision);
    EXPECT_EQ(dry.Status, rsCollision);
    dry.ClearValues();
    // Clearing the values also clears the item states.
    EXPECT_EQ(dry.GetItemState(18), 0);
}

TEST(EventRecordChecks, DateComparisons)
{
    const double limit = recordDay(2024, 5, 10);
    struct Case {
        int comparison;
        double value;
        bool fails;
    };
    // The limit day itself separates the comparisons: on it the later check passes and the
    // not-earlier check fails, while both fail one day after.
    const Case cases[] = {
        {dcFailsWhenEqual, limit, true},          {dcFailsWhenEqual, limit + 1, false},
        {dcFailsWhenEarlier, limit - 1, true},    {dcFailsWhenEarlier, limit, false},
        {dcFailsWhenLater, limit + 1, true},      {dcFailsWhenLater, limit, false},
        {dcFailsWhenNotLater, limit, true},       {dcFailsWhenNotLater, limit + 1, false},
        {dcFailsWhenNotEarlier, limit, true},     {dcFailsWhenNotEarlier, limit - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.comparison << " " << c.value - limit);
        TDDSjukdom disease;
        disease.SetEventDate(c.value);
        // Item 60 is this record's event date, the one SetEventDate fills. As with CheckItem, true
        // means failed.
        EXPECT_EQ(disease.CheckItemDate(60, c.comparison, limit), c.fails);
        EXPECT_EQ(disease.GetItemState(60), c.fails ? rsDateFailed : 0);
        EXPECT_EQ(disease.Status, c.fails ? rsDateFailed : 0);
    }
    // Today is not later than now; tomorrow is.
    TDDSjukdom disease;
    // Taken from the clock, because NowNumber moves on while a fixed date would not.
    disease.SetEventDate(Adis::DateNumber(QDate::currentDate()));
    EXPECT_FALSE(disease.CheckItemDate(60, dcFailsWhenLater, TDDHandelsItems::NowNumber()));
    disease.SetEventDate(Adis::DateNumber(QDate::currentDate().addDays(1)));
    EXPECT_TRUE(disease.CheckItemDate(60, dcFailsWhenLater, TDDHandelsItems::NowNumber()));
}

TEST(EventRecordChecks, ControlDigitOfTheIdentityParts)
{
    // The digit is computed over six herd digits and four number digits, so herd 12345 and number
    // 42 are joined with their leading zeros.
    const int digit = SeIdCheckDigit(QStringLiteral("0123450042"));
    // The right digit, a wrong one that wraps from 9 to 0 so that it stays a single digit, the
    // unknown value -1 and a value too large for one digit.
    for (double given : {double(digit), double((digit + 1) % 10), -1.0, 10.0}) {
        SCOPED_TRACE(given);
        TDDInkop purchase;
        purchase.SetCheckDigit(static_cast<int>(given));
        const bool fails = given != digit;
        EXPECT_EQ(purchase.CheckControlDigit(113, 12345, 42), fails);
        EXPECT_EQ(purchase.GetItemState(113), fails ? rsMissing : 0);
    }
}

// Code checks look up their tables, so these tests need the fixture's databases, unlike the ones
// above.
class EventRecordCodeChecks : public UlmoraHerdFixture {};

TEST_F(EventRecordCodeChecks, BreedCheckReadsActiveBreedsOfTheCommonDatabase)
{
    // Emptied first, so that the two breeds inserted next are the whole table.
    exec(QStringLiteral("DELETE FROM Common.yr_ras"));
    exec(QStringLiteral("INSERT INTO Common.yr_ras (IDRAS, BETEXTL, BETEXTK, KDAKTIV) VALUES (1, 'Svensk röd', 'SRB', 1), "
                        "(9, 'Gammal ras', 'GAM', 0)"));
    TDDFKalvar calf;
    calf.SetDatabase(herd());
    calf.SetBreed(1);
    EXPECT_FALSE(calf.CheckItem(114, ckBreed, false, rsMissing));
    // Breed 9 is in the table but inactive, so this failure shows that being listed is not enough.
    calf.SetBreed(9);
    EXPECT_TRUE(calf.CheckItem(114, ckBreed, false, rsMissing));
    EXPECT_EQ(calf.Status, rsMissing);
}

// ---- Files assembled from records ------------------------------------------------------------------------

TEST(EventRecordFiles, RequestFileForBirthsAndSevenDayMilk)
{
    TDDHeader header;
    fixHeader(header);
    const QString dh = header.BuildHeaderDefinitionLine(-1);
    const QString vh = header.BuildValueLine();
    TDDFKalvar calves;
    TDDKalvningar calvings;
    TDDMjk7Dygn milk;
    const QDate from(2024, 1, 1), to(2024, 1, 31);
    // Each call gives a pair of lines for one kind of event and marks its record as requested,
    // which is checked below. The pairs keep this order in the file.
    QList<QPair<QString, QString>> kinds{calves.BuildRequestLines(-1, from, to), calvings.BuildRequestLines(-1, from, to),
                                         milk.BuildRequestLines(-1, from, to,
                                                                {Adis::SelectionGroup(-1, 50, QStringLiteral("001"),
                                                                                      QStringLiteral("999"), 1)})};
    EXPECT_TRUE(calves.Requested && calvings.Requested && milk.Requested);
    const QStringList lines = Adis::RequestFileLines(dh, vh, QStringLiteral("C:\\Dravellen\\Ulmora\\import.adi"), kinds);
    // Comparing encoded bytes covers the character set and the line ends as well as the text. The
    // program name in the header contains letters outside ASCII.
    EXPECT_EQ(Adis::EncodeLines(lines), recordGolden(QStringLiteral("request-records.adi")));
}

TEST(EventRecordFiles, ExportFileOfTwoKinds)
{
    TDDHeader header;
    fixHeader(header);
    const QString dh = header.BuildHeaderDefinitionLine(-1);
    const QString vh = header.BuildValueLine();

    TDDSeminering service;
    // The definition line opens the list, ahead of the value lines that depend on its columns.
    QStringList services{service.BuildExportDefinitionLine(-1)};
    service.SetAnimalId(QStringLiteral("SE-012345-0001"));
    service.SetRunningNumber(12);
    service.SetEventDate(recordDay(2024, 2, 1));
    service.SetHeatStrength(2);
    service.SetBullSemenId(QStringLiteral("SE-12345-678"));
    service.SetTechnicianNumber(QStringLiteral("123"));
    service.SetBullNumber(45);
    services << service.BuildValueLine();
    // Without this the bull, technician and heat strength of the first service would be written
    // into the second line too.
    service.ClearValues();
    service.SetAnimalId(QStringLiteral("SE-012345-0002"));
    service.SetRunningNumber(13);
    service.SetEventDate(0); // no date: blanks
    services << service.BuildValueLine();

    TDDDrUndSokn test;
    QStringList tests{test.BuildExportDefinitionLine(-1)};
    // The record is reused without clearing, since each pass sets the same four items again.
    for (int status : {3, 4, 5, 31, 41}) {
        test.SetAnimalId(QStringLiteral("SE-012345-0003"));
        test.SetRunningNumber(14);
        test.SetEventDate(recordDay(2024, 2, 3));
        test.SetPregnancyStatus(status);
        tests << test.BuildValueLine();
    }
    // One list for each kind, with its definition line first, placed after the shared header
    // lines.
    const QStringList lines = Adis::ExportFileLines(dh, vh, {services, tests});
    EXPECT_EQ(Adis::EncodeLines(lines), recordGolden(QStringLiteral("export-records.adi")));
}
