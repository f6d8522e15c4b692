// The line grammar of the exchange files: every format kind written and read back, definition
// groups and locating, selection lines, the order rules of an answer and the files this
// program writes, byte for byte.
#include "AdisLines.h"
#include "ExchangeItems.h"
#include "TestSupport.h"

#include <QFile>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Ulmora;
using namespace Ulmora::Adis;

namespace {

// Pins down the line format of the exchange files from both sides. Slots name the items of a line
// in order; a definition line states each item's number, length and decimals, and locating turns a
// received definition into columns from which values are then read. The tests go from single
// groups and fields to whole lines, selections and answer order, and end with complete files
// compared byte for byte. The number mapper is shared by all of them, so a test that sets one must
// remove it again.
TValue num(double n) { return TValue{QString(), n}; }
// The number of a text value stays at -1, the mark for unknown.
TValue txt(const QString &t) { return TValue{t, -1}; }

// The order given is the order in the line, and therefore fixes the columns. The flag says that
// the item is written.
QList<TSlot> writtenSlots(std::initializer_list<int> items)
{
    QList<TSlot> list;
    for (int item : items)
        list.append(TSlot{item, true});
    return list;
}

// A value line read back through a definition line this program wrote itself.
QList<TValue> readBack(const QList<TSlot> &written, const QString &valueLine, int *status = nullptr)
{
    // A copy, because locating fills in columns and the caller's list should stay as it was.
    QList<TSlot> located = written;
    LocateItems(BuildDefinitionLine(QStringLiteral("DN"), 55021, written, -1, 1), located, -1);
    QList<TValue> values;
    const int s = ReadValueLine(valueLine, true, located, values);
    if (status)
        *status = s;
    return values;
}

// Clears the shared mapper in a destructor, so it is removed even when an assertion ends the test
// early. The mapper of one test captures a local counter, which must not be reached after the
// test.
struct NumberSlotRestorer {
    ~NumberSlotRestorer() { TDDItems::SetNumberMapper(nullptr); }
};

} // namespace

TEST(AdisDefinitionGroups, GroupsOfTheDictionary)
{
    // Eight digits of item number, two of length and one of decimals: 00900053, 08, 0. The next
    // one, 00050041, 03, 2, is three characters wide with two decimals.
    EXPECT_EQ(TDDItems::DefinitionText(-1, 21, 0), QStringLiteral("00900053080"));
    EXPECT_EQ(TDDItems::DefinitionText(-1, 125, 1), QStringLiteral("00050041032"));
    EXPECT_EQ(TDDItems::DefinitionText(-1, 0, 0), QStringLiteral("00000000080"));
    // An item can have a format kind and still no definition group; the text is then empty.
    EXPECT_EQ(TDDItems::DefinitionText(-1, 66, 0), QString());
    EXPECT_EQ(TDDItems::FormatKind(66), fkCode);
    // Number 126 is outside the dictionary: the text is empty and ddi is set to -1.
    TItemDef outside;
    outside.item = 126;
    EXPECT_EQ(TDDItems::ItemDefinition(-1, outside, 0), QString());
    EXPECT_EQ(outside.ddi, -1);
}

TEST(AdisDefinitionGroups, RenumberingFollowsDirectionAndSkipsNoSystem)
{
    NumberSlotRestorer restore;
    int calls = 0;
    TDDItems::SetNumberMapper([&](int system, int &ddi, bool importing) {
        ++calls;
        // Changes one item of one system in one direction, so the lines below can show that each
        // condition matters.
        if (system == 3 && ddi == 900053 && importing)
            ddi = 123456789; // wider than 8 digits: cut to the first eight
    });
    // 123456789 is cut to 12345678 and the length and decimals follow unchanged, which keeps the
    // group at eleven characters.
    EXPECT_EQ(TDDItems::DefinitionText(3, 21, 1), QStringLiteral("12345678080"));
    EXPECT_EQ(TDDItems::DefinitionText(3, 21, 0), QStringLiteral("00900053080"));
    calls = 0;
    EXPECT_EQ(TDDItems::DefinitionText(-1, 21, 1), QStringLiteral("00900053080"));
    // With system -1 the mapper is not called at all, rather than called and ignored.
    EXPECT_EQ(calls, 0);
    // Changes the number before it throws: the half-made change must be dropped and the
    // dictionary's number used.
    TDDItems::SetNumberMapper([](int, int &ddi, bool) {
        ddi = 1;
        throw std::runtime_error("no database");
    });
    EXPECT_EQ(TDDItems::DefinitionText(3, 21, 1), QStringLiteral("00900053080"));
}

TEST(AdisDefinitionGroups, DefinitionLineSkipsInternalAndUnwrittenItems)
{
    // Item 40 is internal and item 20 is marked as not written. Both must vanish without leaving a
    // gap between the groups of 30 and 21.
    QList<TSlot> list = writtenSlots({30, 40, 21});
    list.append(TSlot{20, false});
    EXPECT_EQ(BuildDefinitionLine(QStringLiteral("RN"), 55021, list, -1, 1),
              QStringLiteral("RN05502100900080160") + QStringLiteral("00900053080"));
}

TEST(AdisValues, WritingEveryKind)
{
    // Blanks and question marks mean different things: a date of -1 is unknown and becomes
    // question marks, while 0 or -5 becomes blanks. A number too wide for its field also turns
    // into question marks instead of being cut, since 123 shortened to two digits would be a wrong
    // value. Decimals are implied: 3.25 with two decimals is written as 325.
    struct Case {
        int item;
        TValue value;
        const char *field;
    } cases[] = {
        {19, txt(QStringLiteral("Rosa")), "Rosa                    "},
        {51, txt(QStringLiteral("SE0123456789")), "SE012345"},          // cut to the field
        {21, num(DateToNumber(2024, 1, 31)), "20240131"},
        {21, num(-1), "????????"},
        {21, num(0), "        "},
        {21, num(-5), "        "},
        {15, num(3), " 3"},
        {15, num(0), " 0"},                                           // kind 4 keeps 0
        {15, num(-1), "??"},
        {15, num(123), "??"},                                         // does not fit: unknown
        {125, num(3.25), "325"},
        {12, num(0), "????"},                                         // kind 6: 0 is unknown
        {39, num(0), "??"},                                           // kind 7: 0 is unknown
        {67, num(3), "??"},
        {67, num(4), " 2"},
        {67, num(5), " 1"},
        {67, num(31), " 1"},
        {67, num(41), " 1"},
        {67, num(2), " 2"},
        {20, num(1), "M"},
        {20, num(2), "F"},
        {20, num(255), "?"},
        {40, num(7), ""},                                             // internal: nothing
    };
    // The expected field includes its padding, so this checks the width as well as the content.
    for (const Case &c : cases)
        EXPECT_EQ(EncodeValue(c.item, c.value), QString::fromUtf8(c.field)) << "item " << c.item;
}

TEST(AdisValues, ReadingEveryKindThroughOwnLines)
{
    // The line below must follow this order and these widths: 24, 8, 16, 8, 2, 3, 4, 2, 1 and 16
    // characters after the head.
    const QList<TSlot> list = writtenSlots({19, 51, 45, 21, 15, 125, 12, 39, 20, 30});
    const QString line = QStringLiteral("VN055021") + QStringLiteral("Rosa").leftJustified(24) + QStringLiteral("012345  ")
        + QStringLiteral("12-34x5").leftJustified(16) + QStringLiteral("20240229") + QStringLiteral(" 0")
        + QStringLiteral("325") + QStringLiteral("   0") + QStringLiteral(" 0") + QStringLiteral("F")
        + QStringLiteral("se-012345-0001");
    int status = -1;
    const QList<TValue> v = readBack(list, line, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(v[0].text, QStringLiteral("Rosa").leftJustified(24)); // texts are not trimmed
    EXPECT_EQ(v[1].text, QStringLiteral("SE012345  "));              // kind 1 gets its "SE"
    // Reading stops at the first character that does not belong, so the x also drops the 5 behind
    // it.
    EXPECT_EQ(v[2].text, QStringLiteral("12-34"));
    // 29 February is accepted because 2024 is a leap year; the impossible 30 February is covered
    // in the next test.
    EXPECT_EQ(v[3].number, DateToNumber(2024, 2, 29));
    EXPECT_EQ(v[4].number, 0);
    EXPECT_DOUBLE_EQ(v[5].number, 3.25);
    EXPECT_EQ(v[6].number, 0);  // kind 6 keeps 0
    EXPECT_EQ(v[7].number, -1); // kind 7 reads 0 as unknown
    EXPECT_EQ(v[8].number, 2);
    // Raised to capitals. The line ends after 14 of the field's 16 characters, so there are no
    // blanks at the end.
    EXPECT_EQ(v[9].text, QStringLiteral("SE-012345-0001"));
}

TEST(AdisValues, UnknownAndBrokenFieldsReadAsUnknown)
{
    // Field widths are 8, 8, 2, 1 and 24. The second body therefore splits into eight bars, the
    // date 20240230, two bars and one bar; no such day exists, so the date is unknown.
    const QList<TSlot> list = writtenSlots({51, 21, 15, 20, 19});
    struct Case {
        QString body;
        QString herd;
        double date;
        double lactation;
        double sex;
    } cases[] = {
        // a date 0 went out as blanks and comes back unknown
        {QStringLiteral("SE012345        ") + QStringLiteral(" 1M"), QStringLiteral("SE012345"), -1, 1, 1},
        {QStringLiteral("||||||||20240230|||"), QString(), -1, -1, 255},
        {QStringLiteral("????????2024013x?x "), QString(), -1, -1, 255},
        {QStringLiteral("SE012345202401"), QStringLiteral("SE012345"), -1, -1, 255}, // ends early
        {QStringLiteral("SE0123"), QStringLiteral("SE0123"), -1, -1, 255},
    };
    // Unknown has a form for each kind: an empty text, -1 for numbers and dates, and 255 for sex.
    // A damaged field must not disturb its neighbours, and a line that ends early keeps what was
    // complete before the break.
    for (const Case &c : cases) {
        const QList<TValue> v = readBack(list, QStringLiteral("VN055021") + c.body);
        EXPECT_EQ(v[0].text, c.herd) << c.body.toStdString();
        EXPECT_EQ(v[1].number, c.date) << c.body.toStdString();
        EXPECT_EQ(v[2].number, c.lactation) << c.body.toStdString();
        EXPECT_EQ(v[3].number, c.sex) << c.body.toStdString();
        // None of the bodies reaches the last field, which must then read as empty.
        EXPECT_TRUE(v[4].text.isEmpty());
    }
}

TEST(AdisValues, AllUnknownLineAndMissingDefinition)
{
    const QList<TSlot> list = writtenSlots({51, 21});
    QList<TValue> values;
    // Unknown marks only, a bare head and a line shorter than its head all count as having no
    // values, which is a status of its own and not a rejection.
    for (const QString &line : {QStringLiteral("VN055021????||||??????"), QStringLiteral("VN055021"), QStringLiteral("VN05")})
        EXPECT_EQ(ReadValueLine(line, true, list, values), StatusAllUnknown) << line.toStdString();
    // The same kind of line with real content is rejected when no definition is in force.
    EXPECT_EQ(ReadValueLine(QStringLiteral("VN055021SE01234520240101"), false, list, values), StatusRejected);
    // The values are still filled in, as unknown, so a caller that indexes them finds an entry.
    EXPECT_EQ(values[1].number, -1);
}

TEST(AdisValues, WrittenLineReadsBackToTheSameValues)
{
    // For item 67 the value 2 returns to itself. A 4 is written as the same 2, so it could not
    // survive the round trip.
    const QList<TSlot> list = writtenSlots({30, 21, 20, 50, 67, 125});
    const QList<TValue> values{txt(QStringLiteral("SE-012345-0001")), num(DateToNumber(2023, 12, 24)), num(2),
                               num(23.4), num(2), num(0.75)};
    const QString line = BuildValueLine(QStringLiteral("VN"), 55021, list, values);
    // The head of 8 characters, then one width per item in slot order, 41 in all.
    EXPECT_EQ(line.size(), 8 + 16 + 8 + 1 + 3 + 2 + 3);
    const QList<TValue> back = readBack(list, line);
    // Texts come back padded to the field's 16 characters, which is why the loop below starts at 1
    // and compares only numbers.
    EXPECT_EQ(back[0].text, QStringLiteral("SE-012345-0001  "));
    for (int i = 1; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(back[i].number, values[i].number) << i;
}

TEST(AdisLocating, PartnerGroupsLocateByExactMatch)
{
    // The partner sends an item this program does not know (99999, length 5) first; its
    // width still counts.
    const QString matching = QStringLiteral("DN055021") + QStringLiteral("00099999050") + QStringLiteral("00900053080")
        + QStringLiteral("00900046010");
    // Deliberately not in the partner's order: slots are matched by item, not by position.
    QList<TSlot> list = writtenSlots({21, 20, 30});
    EXPECT_TRUE(LocateItems(matching, list, -1));
    // Columns count from 1 and the body starts at 9. The unknown item takes 5 characters, so the
    // date begins at 14, and 8 characters later the sex at 22.
    EXPECT_EQ(list[0].column, 14);
    EXPECT_EQ(list[1].column, 22);
    // The partner did not send this item; column 0 makes it read as empty below.
    EXPECT_EQ(list[2].column, 0);
    QList<TValue> values;
    ASSERT_EQ(ReadValueLine(QStringLiteral("VN055021abcde20240115F"), true, list, values), 0);
    EXPECT_EQ(values[0].number, DateToNumber(2024, 1, 15));
    EXPECT_EQ(values[1].number, 2);
    EXPECT_TRUE(values[2].text.isEmpty());

    // The item number is the known one, but the length is 10 where the dictionary says 8. That is
    // no match, so the item stays unlocated and its value unknown, although the definition is
    // accepted.
    const QString wider = QStringLiteral("DN055021009000531000");
    list = writtenSlots({21});
    EXPECT_TRUE(LocateItems(wider, list, -1));
    EXPECT_EQ(list[0].column, 0);
    ASSERT_EQ(ReadValueLine(QStringLiteral("VN0550212024011500"), true, list, values), 0);
    EXPECT_EQ(values[0].number, -1);

    list = writtenSlots({21});
    // The length of the first group is not a number, so the result is false. Reading goes on, and
    // as that group adds no width the date is placed at the first body column.
    EXPECT_FALSE(LocateItems(QStringLiteral("DN05502100900099xx000900053080"), list, -1));
    EXPECT_EQ(list[0].column, 9);
}

TEST(AdisSelection, BoundsAndValidity)
{
    const QList<TSlot> list = writtenSlots({30, 21, 20, 50});
    QList<TBounds> bounds;
    // A group is followed by a lower and an upper bound, each as wide as the item: eight
    // characters for either date here.
    EXPECT_TRUE(ReadSelectionLine(QStringLiteral("SN0550210090005308020240101202401 31").remove(u' '), list, -1, bounds));
    EXPECT_TRUE(bounds[1].hasLower && bounds[1].hasUpper);
    // Bounds are kept as float, so the expected day number goes through the same conversion before
    // an exact comparison.
    EXPECT_EQ(bounds[1].lower, static_cast<float>(DateToNumber(2024, 1, 1)));
    EXPECT_EQ(bounds[1].upper, static_cast<float>(DateToNumber(2024, 1, 31)));
    EXPECT_FALSE(bounds[0].hasLower);

    // A blank group and its 6 characters are skipped; "?" is removed from bounds; a bound
    // of only "?" stays unset; the milk bounds are scaled by their decimal.
    EXPECT_TRUE(ReadSelectionLine(QStringLiteral("SN055021") + QString(17, u' ') + QStringLiteral("00050178031001999")
                                      + QStringLiteral("00900046010?M"),
                                  list, -1, bounds));
    // The item has one decimal, so 001 becomes 0.1 and 999 becomes 99.9.
    EXPECT_FLOAT_EQ(bounds[3].lower, 0.1f);
    EXPECT_FLOAT_EQ(bounds[3].upper, 99.9f);
    EXPECT_FALSE(bounds[2].hasLower);
    // M stands for 1 here as in value lines. The lower bound was only a question mark and stays
    // unset while the upper one is kept.
    EXPECT_EQ(bounds[2].upper, 1.0f);

    // An unknown group clears the flag but reading goes on; so does a short rest.
    EXPECT_FALSE(ReadSelectionLine(QStringLiteral("SN05502100999999080") + QStringLiteral("00900053080")
                                       + QStringLiteral("2024-01-01240131  "),
                                   list, -1, bounds));
    // The four characters left over cannot hold an eleven-character group. The result is false,
    // but the bounds read before them remain usable, as the next line checks.
    EXPECT_FALSE(ReadSelectionLine(QStringLiteral("SN0550210090005308020240101202401311234"), list, -1, bounds));
    EXPECT_EQ(bounds[1].lower, static_cast<float>(DateToNumber(2024, 1, 1)));
    const QString birthGroup = QStringLiteral("SN0550210090005308020240101") + QStringLiteral("20240131");
    EXPECT_FALSE(ReadSelectionLine(birthGroup + QStringLiteral("12345"), list, -1, bounds));
    // A rest of the same length is accepted when it is blank: padding at the end of a line is no
    // error.
    EXPECT_TRUE(ReadSelectionLine(birthGroup + QStringLiteral("     "), list, -1, bounds));
}

TEST(AdisAnswer, OrderRules)
{
    // An answer needs its header definition, then the header values, and each known entity's
    // definition before its values. Data is optional, so a header alone passes, while a missing VH
    // does not.
    struct Case {
        QStringList lines;
        bool accepted;
    } cases[] = {
        {{"DH990001", "VH990001", "DN055021", "VN055021", "ZN"}, true},
        {{"DH990001", "VH990001", "ZN"}, true},
        {{"VH990001", "DH990001", "ZN"}, false},
        {{"DH990001", "ZN"}, false},
        {{"DH990001", "DN055021", "VH990001", "VN055021"}, false},             // header after a DN
        {{"DH990001", "DN055501", "VH990001", "VN055501"}, false},             // last DN before every VH
        {{"DH990001", "VH990001", "VN055021", "DN055021"}, false},             // VN before its DN
        {{"DH990001", "VH990001", "DN055042", "VN055042", "FN055042"}, false}, // an error line
        {{"DH990001", "VH990001", "DN055021", "VN099999", "RN055042"}, true},  // unknown entities do not count
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnswerOrderAccepted(ScanAnswerLines(c.lines)), c.accepted) << c.lines.join(u' ').toStdString();
    // A request line is reported by a flag of its own, apart from the order rules.
    EXPECT_TRUE(ScanAnswerLines({"DH990001", "RN055021"}).hasRequest);
}

TEST(AdisAnswer, ErrorLines)
{
    // The tag shows what was refused: a header or definition line gets F as its first letter,
    // while a value line is returned together with its definition as DF and VF. The text behind
    // the tag is kept unchanged.
    EXPECT_EQ(RejectedHeaderLine(QStringLiteral("VH990001DD")), QStringLiteral("FH990001DD"));
    EXPECT_EQ(RejectedHeaderLine(QStringLiteral("DN055021x")), QStringLiteral("FN055021x"));
    EXPECT_EQ(RejectedValueLines(QStringLiteral("DN055021g"), QStringLiteral("VN055021v")),
              (QStringList{QStringLiteral("DF055021g"), QStringLiteral("VF055021v")}));
}

TEST(AdisFiles, LineEndsAndCodePage)
{
    // The literal is split because a hexadecimal escape takes as many hex digits as follow, and d
    // and a would be read as part of it.
    const QByteArray crlf("DH990001\r\nVN055021R\xf6" "da\r\nZN\r\n");
    const QStringList lines = DecodeLines(crlf);
    // Three lines and not four: the line end after ZN does not open an empty line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("VN055021Röda"));
    EXPECT_EQ(EncodeLines(lines), crlf);
    // Plain line feeds are accepted when reading, and so is a last line without an end. Writing
    // uses carriage return and line feed.
    EXPECT_EQ(DecodeLines("DH990001\nZN\n"), (QStringList{"DH990001", "ZN"}));
    EXPECT_EQ(DecodeLines("DH990001\r\nZN"), (QStringList{"DH990001", "ZN"}));
    // A character the code page lacks keeps its one column.
    EXPECT_EQ(EncodeLines({QStringLiteral("VN\u20AC\u0416x")}), QByteArray("VN\x80?x\r\n"));
}

namespace {

// Item 6 comes before item 5. The values below are matched by position, so a change of order here
// must be made there too.
const QList<TSlot> kHeaderSlots = writtenSlots({0, 1, 2, 3, 4, 6, 5, 7});

// One value for each entry of kHeaderSlots, in the same order. Date and time are fixed so that the
// files can be compared byte for byte.
QList<TValue> headerValues()
{
    return {txt("DD"), txt("2000"), num(DateToNumber(2024, 3, 5)), txt("142307"),
            txt(QStringLiteral("Ulmora dataöverföring")), txt("22.1.0"), txt(QString()), txt("ULMORA22")};
}

QByteArray golden(const QString &name)
{
    // Opened without text translation, so the line ends in the comparison are those stored in the
    // file.
    QFile file(TestSupport::fixture(QStringLiteral("ulmora/") + name));
    // Not fatal: if the file cannot be opened, the contents come back empty and the caller's
    // comparison fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace

TEST(AdisFiles, RequestFileMatchesGolden)
{
    // The header is defined in the export direction, 0, while selections and requested items use
    // 1, because they describe data that will come in. With system -1 no renumbering takes place
    // in either.
    const QString dh = BuildDefinitionLine(QStringLiteral("DH"), 990001, kHeaderSlots, -1, 0);
    const QString vh = BuildValueLine(QStringLiteral("VH"), 990001, kHeaderSlots, headerValues());
    const QString from = DateText(QDate(2024, 1, 1));
    const QString to = DateText(QDate(2024, 1, 31));
    QList<QPair<QString, QString>> kinds;
    // Births ask for born calves and calvings; 7-day milk adds its yield range.
    kinds.append({BuildSelectionLine(55021, {SelectionGroup(-1, 21, from, to, 1)}),
                  BuildDefinitionLine(QStringLiteral("RN"), 55021, writtenSlots({30, 21, 20, 24}), -1, 1)});
    // The selected item must also be among the requested ones by design of this file: 10 appears
    // in both the selection and the RN line.
    kinds.append({BuildSelectionLine(55036, {SelectionGroup(-1, 10, from, to, 1)}),
                  BuildDefinitionLine(QStringLiteral("RN"), 55036, writtenSlots({30, 10, 15}), -1, 1)});
    // Two selection groups in one line. With one decimal the limits 001 and 999 stand for 0.1 to
    // 99.9.
    kinds.append({BuildSelectionLine(55042, {SelectionGroup(-1, 22, from, to, 1),
                                             SelectionGroup(-1, 50, QStringLiteral("001"), QStringLiteral("999"), 1)}),
                  BuildDefinitionLine(QStringLiteral("RN"), 55042, writtenSlots({30, 22, 50}), -1, 1)});
    const QStringList lines = RequestFileLines(dh, vh, QStringLiteral("C:\\Dravellen\\Ulmora\\import.adi"), kinds);
    // Compared after encoding, so the code page and line ends are covered along with the text.
    EXPECT_EQ(EncodeLines(lines), golden(QStringLiteral("request.adi")));
}

TEST(AdisFiles, ExportFileMatchesGolden)
{
    const QString dh = BuildDefinitionLine(QStringLiteral("DH"), 990001, kHeaderSlots, -1, 0);
    const QString vh = BuildValueLine(QStringLiteral("VH"), 990001, kHeaderSlots, headerValues());
    // The same list serves the definition and the value lines; different lists would shift the
    // fields against their definition.
    const QList<TSlot> dry = writtenSlots({30, 37, 18});
    const QList<TSlot> disease = writtenSlots({30, 60, 61, 62});
    // The second animal has an unknown last value, -1, so the file also covers an unknown field.
    const QStringList dryLines{
        BuildDefinitionLine(QStringLiteral("DN"), 55034, dry, -1, 0),
        BuildValueLine(QStringLiteral("VN"), 55034, dry, {txt("SE-012345-0001"), num(12345), num(DateToNumber(2024, 2, 1))}),
        BuildValueLine(QStringLiteral("VN"), 55034, dry, {txt("SE-012345-0002"), num(12345), num(-1)}),
    };
    const QStringList diseaseLines{
        BuildDefinitionLine(QStringLiteral("DN"), 55035, disease, -1, 0),
        BuildValueLine(QStringLiteral("VN"), 55035, disease,
                       {txt("SE-012345-0003"), num(DateToNumber(2024, 2, 3)), num(73), txt("12")}),
    };
    // Each inner list starts with its definition line followed by its values, the order that the
    // answer rules above require.
    const QStringList lines = ExportFileLines(dh, vh, {dryLines, diseaseLines});
    EXPECT_EQ(EncodeLines(lines), golden(QStringLiteral("export.adi")));
}
