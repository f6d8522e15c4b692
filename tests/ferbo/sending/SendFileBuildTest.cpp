// The send file of the fixture herd, byte for byte against the golden files, and the
// field forms and code rules of its records as tables.
#include "SendTestHerd.h"

#include "SendFields.h"
#include "SendRecords.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace FerboTest;
using namespace Ferbo;

namespace {

// Compares with tests/fixtures/ferbo/send/<name>; TAVO_WRITE_GOLDEN=1 writes the file instead.
void expectGolden(const QString &name, const QByteArray &actual)
{
    const QString path = TestSupport::fixture(QStringLiteral("ferbo/send/") + name);
    if (qEnvironmentVariableIsSet("TAVO_WRITE_GOLDEN")) {
        TestSupport::writeFile(path, actual);
        return;
    }
    EXPECT_EQ(QString::fromLatin1(actual), QString::fromLatin1(TestSupport::readFile(path))) << name.toStdString();
}

class SendFileBuild : public ::testing::Test {
protected:
    void SetUp() override { herd.addAnimalsAndEvents(); }
    // The standard queue rows of a movement, a departure, the two calvings, purchases.
    void queueMovements(int n)
    {
        herd.queue(n, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
        herd.queue(n, "UT", "SE", 12345, 303, 1, 2024, "2026-03-05", 2);
        herd.queue(n, "KA", "SE", 12345, 404, 2, 2026, "2026-03-10", 3);
        herd.queue(n, "KA", "SE", 12345, 1, 1, 2026, "2026-03-12", 4);
    }
    SendHerd herd;
};

// Without a recording scheme only movements and calvings are reported, as A883 rows; the
// other kinds of the sending are left out without a word.
TEST_F(SendFileBuild, HerdWithoutRecording)
{
    herd.setRecording(false);
    queueMovements(1);
    herd.queue(1, "IN", "SE", 12345, 808, 1, 2023, "2026-03-11", 9);
    herd.queue(1, "KA", "SE", 12345, 909, 1, 2026, "2026-03-13", 10); // calf missing from the register
    herd.queue(1, "SI", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(1, "HU", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(1, "IB", "SE", 12345, 101, 2, 2020, "2026-03-15");
    expectGolden(QStringLiteral("plain.txt"), herd.buildFile(1));
}

// With a recording scheme: the A814 family, test milking and service families, and the
// causes of temporary movements and returns.
TEST_F(SendFileBuild, HerdInRecordingScheme)
{
    herd.setRecording(true);
    queueMovements(2);
    herd.queue(2, "IN", "SE", 12345, 101, 2, 2020, "2026-03-06", 5); // back from temporarily out
    herd.queue(2, "IN", "SE", 77777, 606, 2, 2022, "2026-03-07", 6); // temporarily in, not in the register
    herd.queue(2, "UT", "SE", 12345, 505, 2, 2019, "2026-03-08", 7); // cow leaving with cause 42 alone
    herd.queue(2, "IN", "SE", 88888, 707, 1, 2025, "2026-03-09", 8); // bought, not in the register
    herd.queue(2, "SI", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(2, "SI", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(2, "SJ", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(2, "SI", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(2, "HU", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(2, "SE", "SE", 12345, 101, 2, 2020, "2026-03-03");
    herd.queue(2, "FB", "SE", 12345, 101, 2, 2020, "2026-03-04");
    herd.queue(2, "DR", "SE", 12345, 101, 2, 2020, "2026-03-13"); // result 3: nothing
    herd.queue(2, "DR", "SE", 12345, 101, 2, 2020, "2026-03-14");
    herd.queue(2, "V", "SE", 12345, 101, 2, 2020, "2026-03-16");
    herd.queue(2, "BR", "SE", 12345, 101, 2, 2020, "2026-03-16");
    herd.queue(2, "NA", "SE", 12345, 101, 2, 2020, "2026-03-16");
    herd.queue(2, "HO", "SE", 12345, 101, 2, 2020, "2026-03-16");
    herd.queue(2, "UT", "SE", 12345, 505, 2, 2019, "2026-03-08", 7, 2); // a change: no A814 row
    herd.queue(2, "KA", "SE", 12345, 909, 1, 2026, "2026-03-13", 10);   // calf missing from the register
    expectGolden(QStringLiteral("recording.txt"), herd.buildFile(2));
}

// A heifer bought, sold and bought back within one sending: each purchase is reported with
// its own date, not with the register's latest entry date.
TEST_F(SendFileBuild, EachPurchaseOfABoughtBackHeiferHasItsOwnDate)
{
    herd.setRecording(true);
    herd.insert(QStringLiteral("yr_harst"), {{"IDFOR", "SE"}, {"IDBES", 33333}, {"IDONR", 44}, {"KDKOEN", 2}, {"IDFAAR", 2024},
                                             {"IDBONR", 44}, {"DAFOED", "2024-04-01"}, {"DAINGANG", "2026-03-18"},
                                             {"KDAKTIV", "A"}});
    const struct { int hand; const char *category, *side, *date; } entries[] = {
        {31, "INK", "+", "2026-03-02"}, {32, "UTG", "-", "2026-03-09"}, {33, "INK", "+", "2026-03-18"}};
    for (const auto &e : entries) {
        herd.insert(QStringLiteral("yr_journal"),
                    {{"IDNRHAND", e.hand}, {"KDKATJ", e.category}, {"IDSIDA", e.side}, {"IDFOR", "SE"}, {"IDBES", 33333},
                     {"IDONR", 44}, {"KDKOEN", 2}, {"IDFAAR", 2024}, {"IDBONR", 44}, {"DAHAND", e.date},
                     {"IDBESML", 33333}, {"IDKONTSIFF", 5}, {"IDINRAPP", "Anna"}});
        herd.queue(3, e.category[0] == 'I' ? "IN" : "UT", "SE", 33333, 44, 2, 2024, e.date, e.hand);
    }
    const QStringList lines = QString::fromLatin1(herd.buildFile(3)).split(QStringLiteral("\r\n"));
    QStringList entryDates;
    for (const QString &line : lines)
        if (line.startsWith(u'D')) entryDates << line.mid(15, 8);
    EXPECT_EQ(entryDates, (QStringList{QStringLiteral("20260302"), QStringLiteral("20260318")}));
}

// A test milking is written once, with its own header, and the drying off follows it.
TEST_F(SendFileBuild, TestMilkingGroupThenDryingOff)
{
    herd.setRecording(true);
    herd.addTestMilking();
    herd.queue(3, "PR", "SE", 12345, 101, 2, 2020, "2026-03-17");
    herd.queue(3, "PR", "SE", 54321, 202, 2, 2021, "2026-03-17");
    herd.queue(3, "SI", "SE", 12345, 101, 2, 2020, "2026-03-15");
    expectGolden(QStringLiteral("testmilking.txt"), herd.buildFile(3));
}

// The association "SE" is "SE" in the family headers and "00" inside identities.
TEST_F(SendFileBuild, AssociationSe)
{
    herd.insert(QStringLiteral("yr_medreg"), {{"IDFORNR", 0}, {"IDBESNR", 12345}, {"KONTROLL", 1}}, true);
    herd.globals->Association = QStringLiteral("0"); // the register's number of "SE"
    herd.queue(4, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
    herd.queue(4, "HU", "SE", 12345, 101, 2, 2020, "2026-03-15");
    herd.queue(4, "SE", "SE", 12345, 101, 2, 2020, "2026-03-03");
    expectGolden(QStringLiteral("association_se.txt"), herd.buildFile(4));
}

// The builder reads only what the filter admits: unsent rows of the sending for the
// current material, every row of a previous sending, never an undone one.
TEST_F(SendFileBuild, QueueFilter)
{
    herd.setRecording(false);
    const qint64 sent = herd.queue(5, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
    const qint64 undone = herd.queue(5, "UT", "SE", 12345, 303, 1, 2024, "2026-03-05", 2);
    const qint64 open = herd.queue(5, "KA", "SE", 12345, 404, 2, 2026, "2026-03-10", 3);
    const qint64 nullUndone = herd.queue(5, "KA", "SE", 12345, 1, 1, 2026, "2026-03-12", 4);
    herd.queue(6, "IN", "SE", 54321, 202, 2, 2021, "2026-03-02", 1);
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET DASAND = '2026-03-19' WHERE ID = ?"), {sent});
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET KDBORT = 'True' WHERE ID = ?"), {undone});
    herd.exec(herd.herd(), QStringLiteral("UPDATE yr_sandcdb SET KDBORT = NULL WHERE ID = ?"), {nullUndone});

    TSendingExport exporter(*herd.globals, nullptr);
    TSendingBuilder builder(herd.herd(), exporter.Context(kPersonNumber));
    // In the order of the animals: 12345-0001, 12345-0404, 54321-0202.
    EXPECT_EQ(builder.Build(5, true).QueueIds, (QList<qint64>{nullUndone, open}));
    const TBuildResult previous = builder.Build(5, false);
    EXPECT_EQ(previous.QueueIds, (QList<qint64>{nullUndone, open, sent}));
    EXPECT_EQ(previous.Lines.size(), 4); // header and three rows
    EXPECT_EQ(builder.Build(7, true).RowCount, 0);
}

// ---- Field forms ----------------------------------------------------------------------

TEST(SendFields, FillingAndCutting)
{
    using namespace SendField;
    struct Case {
        QString actual, expected;
    } cases[] = {
        {Z(QStringLiteral("12"), 4), QStringLiteral("0012")},
        {Z(QStringLiteral("123456"), 4), QStringLiteral("1234")},
        {Z(QVariant(), 3), QStringLiteral("000")},
        {Z(QVariant(12345.0), 6), QStringLiteral("012345")},
        {Z(QVariant(120.5), 6), QStringLiteral("0120.5")},
        {Z(QStringLiteral("SE"), 2), QStringLiteral("SE")},
        {L(QStringLiteral("Anna"), 6), QStringLiteral("Anna  ")},
        {L(QStringLiteral("Annabella"), 6), QStringLiteral("Annabe")},
        {L(QVariant(), 2), QStringLiteral("  ")},
        {R(QStringLiteral("7"), 3), QStringLiteral("  7")},
        {R(QStringLiteral("1234"), 3), QStringLiteral("123")},
        {R(QVariant(), 1), QStringLiteral(" ")},
        {B(3), QStringLiteral("   ")},
        {Zeros(5), QStringLiteral("00000")},
        {T(QVariant(2)), QStringLiteral("2")},
        {T(QVariant()), QString()},
        {D6(QDate(2026, 3, 2)), QStringLiteral("260302")},
        {D8(QDate(2026, 3, 2)), QStringLiteral("20260302")},
        {D6(QDate()), QStringLiteral("000000")},
        {D8(QDate()), QStringLiteral("00000000")},
        {D6s(QDate()), QString()},
        {D8s(QDate()), QString()},
        {D8s(DateOf(QStringLiteral("1999-12-31"))), QStringLiteral("19991231")},
        {D8(DateOf(QStringLiteral("0000-00-00"))), QStringLiteral("00000000")},
        {Assoc(QStringLiteral("SE")), QStringLiteral("00")},
        {Assoc(QStringLiteral("se")), QStringLiteral("00")},
        {Assoc(QStringLiteral("7")), QStringLiteral("07")},
        {Assoc(QString()), QStringLiteral("00")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(SendRules, CalfBreedCode)
{
    struct Case {
        int own1, own2, father1, father2, mother1, mother2;
        const char *expected;
    } cases[] = {
        {1, 1, 0, 0, 0, 0, "01"},  {0, 2, 0, 0, 0, 0, "02"},  {1, 2, 0, 0, 0, 0, "99"},
        {1, 0, 0, 0, 0, 0, "99"},  // a first part without an equal second part is mixed
        {0, 0, 1, 1, 2, 2, "99"},  {0, 0, 1, 1, 1, 1, "01"},  {0, 0, 0, 0, 0, 3, "03"},
        {0, 0, 0, 4, 0, 0, "04"},  {0, 0, 0, 0, 0, 0, "00"},  {-1, -1, 0, 0, 0, 0, "00"},
    };
    for (const Case &c : cases) {
        const TRow calf = TRow::Of({{QStringLiteral("KDRASD1"), c.own1}, {QStringLiteral("KDRASD2"), c.own2},
                                    {QStringLiteral("KDRASD1F"), c.father1}, {QStringLiteral("KDRASD2F"), c.father2},
                                    {QStringLiteral("KDRASD1M"), c.mother1}, {QStringLiteral("KDRASD2M"), c.mother2}});
        EXPECT_EQ(SendRecord::CalfBreedCode(calf), QLatin1String(c.expected))
            << c.own1 << c.own2 << c.father1 << c.father2 << c.mother1 << c.mother2;
    }
}

TEST(SendRules, CauseCodes)
{
    struct Case {
        int code, sex;
        const char *expected;
    } mapped[] = {{61, 1, "01"}, {62, 1, "42"}, {66, 1, "46"}, {67, 1, "47"}, {68, 1, "48"},
                  {62, 2, "62"}, {42, 1, "42"}, {5, 1, "05"},  {0, 1, "00"}};
    for (const Case &c : mapped) EXPECT_EQ(SendRecord::MapCauseCode(c.code, c.sex), QLatin1String(c.expected));

    EXPECT_EQ(SendRecord::Causes883(QStringLiteral("T-U"), 62, 1, 2, 1), QStringLiteral("43    "));
    EXPECT_EQ(SendRecord::Causes883(QStringLiteral("UTG"), 62, 61, 0, 1), QStringLiteral("420100"));

    struct Causes {
        const char *category;
        int main, second, third, sex;
        TCauses814 expected;
    } causes[] = {
        {"T-I", 5, 6, 7, 2, {24, 0, 0}}, {"RTI", 5, 0, 0, 2, {25, 0, 0}}, {"T-U", 5, 0, 0, 1, {43, 0, 0}},
        {"RET", 5, 0, 0, 1, {44, 0, 0}}, {"UTG", 42, 0, 0, 2, {50, 0, 0}}, {"UTG", 42, 12, 13, 2, {12, 13, 0}},
        {"UTG", 42, 0, 0, 1, {42, 0, 0}}, {"UTG", 62, 61, 0, 1, {62, 61, 0}},
    };
    for (const Causes &c : causes) {
        const TCauses814 got = SendRecord::Causes814(QLatin1String(c.category), c.main, c.second, c.third, c.sex);
        EXPECT_EQ(std::tie(got.Main, got.Second, got.Third),
                  std::tie(c.expected.Main, c.expected.Second, c.expected.Third))
            << c.category << ' ' << c.main;
    }
}

// The male of a covering, a transfer or a pregnancy check, by the kind of its identity.
TEST(SendRules, MaleOfService806)
{
    const TRow cow = TRow::Of({{QStringLiteral("IDBONR"), 11}});
    const auto service = [](const char *kind, const char *id) {
        return TRow::Of({{QStringLiteral("KDTYPIDF"), kind}, {QStringLiteral("BETJURID"), id},
                         {QStringLiteral("DAINSBET"), QStringLiteral("2026-03-04")}});
    };
    QList<SendRecord::TMaleIdentity> asked;
    const SendRecord::MaleBreedLookup lookup = [&asked](const SendRecord::TMaleIdentity &male, int &p1, int &p2) {
        asked << male;
        p1 = 1;
        p2 = male.Association == QLatin1String("SE") ? 0 : 2;
        return male.Number != QLatin1String("9999");
    };
    struct Case {
        const char *kind, *id, *breed, *males;
    } cases[] = {
        // breed(4) station(6) association(2) herd(6) number(4)
        {"F", "SWE00012345 080823", "0001", "000000" "52" "012345" "0808"},
        {"F", "DNK01234567 123499", "0102", "000000" "01" "234567" "1234"},
        {"F", "NLD12999999 999901", "0000", "000000" "12" "999999" "9999"},
        {"S", "12   654321", "0012", "654321" "00" "000000" "0000"},
        {"O", "21000042", "0021", "000000" "00" "000000" "0042"},
        {"O", "21030042", "2103", "000000" "00" "000000" "0042"},
        {"X", "21030042", "0000", "000000" "00" "000000" "0000"},
    };
    for (const Case &c : cases) {
        const QString breed = SendRecord::MaleBreedText(QLatin1String(c.kind), QLatin1String(c.id), lookup);
        const QString row = SendRecord::Service806(QStringLiteral("FB"), cow, service(c.kind, c.id), breed);
        ASSERT_EQ(row.size(), 80);
        EXPECT_EQ(row.mid(14, 4), QLatin1String(c.breed)) << c.id;
        EXPECT_EQ(row.mid(18, 18), QLatin1String(c.males)) << c.id;
    }
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].Association, QStringLiteral("SE"));
    EXPECT_EQ(asked[0].BirthYear, QStringLiteral("2023"));
    EXPECT_EQ(asked[1].Association, QStringLiteral("1")); // one digit after a zero
    EXPECT_EQ(asked[1].BirthYear, QStringLiteral("1999"));
    EXPECT_EQ(asked[2].Association, QStringLiteral("12"));

    // A pregnancy check reports only its results 1 and 2.
    const auto check = [&](int result) {
        return SendRecord::Service806(QStringLiteral("DR"), cow,
                                      TRow::Of({{QStringLiteral("KDREDRHU"), result}}), QStringLiteral("0000"));
    };
    EXPECT_EQ(check(1).mid(5, 1), QStringLiteral("1"));
    EXPECT_EQ(check(2).mid(5, 1), QStringLiteral("2"));
    EXPECT_EQ(check(3), QString());
    EXPECT_EQ(check(0), QString());
}

} // namespace
