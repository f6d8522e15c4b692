// The six paper forms printed from kept sending texts: each dump equals its golden file,
// and the cases the forms must get right are checked on the drawn texts as well.
#include "PaperFormTestSupport.h"

#include "Clock.h"
#include "Rapp883.h"
#include "Semrapp.h"
#include "betrap806.h"
#include "kalvrap814.h"
#include "prmjrap811.h"
#include "rapp815.h"

#include <gtest/gtest.h>

using namespace Ferbo;
using namespace PaperFormTest;

namespace {

class PaperForms : public ::testing::Test {
protected:
    template <typename Form>
    static ReportDocument draw(const QString &sending)
    {
        Form form(Sending(sending));
        return form.Draw();
    }
    Clock::FixedDay today{QDate(2026, 3, 20)};
};

// The texts of the data rows that are barn numbers, in printing order.
QStringList barnNumbers(const ReportDocument &doc, const QStringList &barns)
{
    QStringList found;
    for (const QString &text : DrawnTexts(doc))
        if (barns.contains(text))
            found << text;
    return found;
}

} // namespace

TEST_F(PaperForms, Form422GivesEachTechnicianHisOwnSheets)
{
    const ReportDocument doc = draw<TForm422>(QStringLiteral("sending-422.txt"));
    ExpectGolden(QStringLiteral("form-422.txt"), doc);
    // Technician 0100 (28 rows, over a page break), 0200, and 0300 without rows.
    ASSERT_EQ(doc.pageCount(), 4);
    const QStringList technicians{QStringLiteral("0100"), QStringLiteral("0100"), QStringLiteral("0200"),
                                  QStringLiteral("0300")};
    for (int page = 1; page <= 4; ++page) {
        const QStringList texts = PageTexts(doc, page);
        EXPECT_TRUE(texts.contains(technicians.at(page - 1))) << page;
        EXPECT_EQ(texts.count(QStringLiteral("Djurägare")), 1) << page;
        EXPECT_EQ(texts.count(QStringLiteral("Underskrift")), 1) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("SEMINRAPPORT"))) << page;
        // Every sheet shows the association and herd of the first header.
        EXPECT_TRUE(texts.contains(QStringLiteral("07")) && texts.contains(QStringLiteral("012345"))) << page;
    }
    // The continuation page carries on with the rows of the same technician.
    EXPECT_TRUE(PageTexts(doc, 2).contains(QStringLiteral("0047")));
    EXPECT_EQ(barnNumbers(doc, {QStringLiteral("0011"), QStringLiteral("0013")}),
              QStringList({QStringLiteral("0011"), QStringLiteral("0013")}));
    EXPECT_TRUE(PageTexts(doc, 3).contains(QStringLiteral("0013")));
    // No rows under technician 0300, and the B1 line of the A883 family is not taken.
    EXPECT_FALSE(PageTexts(doc, 4).contains(QStringLiteral("0011")));
    EXPECT_EQ(Count(doc, QStringLiteral("3210")), 0);
}

TEST_F(PaperForms, Form806PrintsTheZerosOfAMaleItCannotDecode)
{
    const ReportDocument doc = draw<TForm806>(QStringLiteral("sending-806.txt"));
    ExpectGolden(QStringLiteral("form-806.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    // One header block, with the first header's technician, over all three rows.
    EXPECT_EQ(Count(doc, QStringLiteral("Besättn nr")), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("0200")), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("0300")), 0);
    EXPECT_EQ(barnNumbers(doc, {QStringLiteral("0011"), QStringLiteral("0012"), QStringLiteral("0013"),
                                QStringLiteral("0099")}),
              QStringList({QStringLiteral("0011"), QStringLiteral("0012"), QStringLiteral("0013")}));
    // The undecodable male: an empty first breed half, then its zeros; no check date.
    const QStringList texts = PageTexts(doc, 1);
    const qsizetype row = texts.indexOf(QStringLiteral("0012"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(texts.mid(row, 13),
              QStringList({QStringLiteral("0012"), QStringLiteral("0"), QStringLiteral("26"), QStringLiteral("03"),
                           QStringLiteral("05"), QStringLiteral("00"), QStringLiteral("000000"), QStringLiteral("00"),
                           QStringLiteral("000000"), QStringLiteral("0000"), QStringLiteral("00"), QStringLiteral("00"),
                           QStringLiteral("00")}));
}

TEST_F(PaperForms, Form806WithoutServicesPrintsPageHeaderAndFooterOnly)
{
    TForm806 form({QStringLiteral("A806070123450200OPS")});
    const ReportDocument doc = form.Draw();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("Löpnr")), 0);
    EXPECT_EQ(Count(doc, QStringLiteral("Underskrift")), 1);
}

TEST_F(PaperForms, Form815SortsByBarnNumberWithTheNameFirst)
{
    const ReportDocument doc = draw<TForm815>(QStringLiteral("sending-815.txt"));
    ExpectGolden(QStringLiteral("form-815.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList barns{QStringLiteral("0010"), QStringLiteral("0011"), QStringLiteral("0012"),
                            QStringLiteral("0013"), QStringLiteral("0014"), QStringLiteral("0015"),
                            QStringLiteral("0099")};
    EXPECT_EQ(barnNumbers(doc, barns),
              QStringList({QStringLiteral("0010"), QStringLiteral("0011"), QStringLiteral("0011"), QStringLiteral("0011"),
                           QStringLiteral("0012"), QStringLiteral("0013"), QStringLiteral("0013"), QStringLiteral("0014"),
                           QStringLiteral("0015")}));
    const QStringList texts = DrawnTexts(doc);
    // The name (no occasion) before the measuring of occasion 1 before the weighing of 2.
    EXPECT_LT(texts.indexOf(QStringLiteral("Rosa")), texts.indexOf(QStringLiteral("0128")));
    EXPECT_LT(texts.indexOf(QStringLiteral("0128")), texts.indexOf(QStringLiteral("0520")));
    // A weight of "0000" stays empty; the code row shows its code, the horn row its status.
    EXPECT_EQ(Count(doc, QStringLiteral("0000")), 0);
    EXPECT_EQ(Count(doc, QStringLiteral("07")), 2); // the association and the code
    EXPECT_EQ(Count(doc, QStringLiteral("P")), 1);
    // The line of another kind gives its barn number and sex only.
    const qsizetype foreign = texts.indexOf(QStringLiteral("0015"));
    ASSERT_GE(foreign, 0);
    EXPECT_EQ(texts.mid(foreign), QStringList({QStringLiteral("0015"), QStringLiteral("1")}));
}

TEST_F(PaperForms, Form883PrintsEachGroupWithRowsAndTheLastHeader)
{
    const ReportDocument doc = draw<TForm883>(QStringLiteral("sending-883.txt"));
    ExpectGolden(QStringLiteral("form-883.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    // Groups of 2026-03-20 and -22 with their rows; -21 had none and a header followed it;
    // -23 is the last of the text and prints its header block alone.
    EXPECT_EQ(Count(doc, QStringLiteral("Rapporterande")), 3);
    for (const char *date : {"260320", "260322", "260323"})
        EXPECT_EQ(Count(doc, QString::fromLatin1(date)), 1) << date;
    EXPECT_EQ(Count(doc, QStringLiteral("260321")), 0);
    EXPECT_EQ(Count(doc, QStringLiteral("Förflyttning av djur i CDB")), 2);
    EXPECT_EQ(Count(doc, QStringLiteral("Inrapportering av kalv samt importdjur")), 1);
    // The B1 line after the A811 header is not printed.
    EXPECT_EQ(Count(doc, QStringLiteral("099999")), 0);
    const QStringList texts = DrawnTexts(doc);
    // The calf without identity prints its zeros; its check digit is blank.
    const qsizetype noId = texts.indexOf(QStringLiteral("000000"));
    ASSERT_GE(noId, 0);
    EXPECT_EQ(texts.mid(noId - 2, 6), QStringList({QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("000000"),
                                                   QStringLiteral("0000"), QStringLiteral(" "), QStringLiteral("0")}));
    // The imported animal has no check digits: its row ends with the mother's number.
    const qsizetype imported = texts.indexOf(QStringLiteral("098765"));
    ASSERT_GE(imported, 0);
    EXPECT_EQ(texts.mid(imported, 3), QStringList({QStringLiteral("098765"), QStringLiteral("0031"), QStringLiteral("2")}));
    EXPECT_EQ(texts.at(imported + 12), QStringLiteral("0002"));
    EXPECT_EQ(texts.value(imported + 13), QStringLiteral("Rapporterande"));
}

TEST_F(PaperForms, Form814PrintsItsBlocksUnderTheFirstHeader)
{
    const ReportDocument doc = draw<TForm814>(QStringLiteral("sending-814.txt"));
    ExpectGolden(QStringLiteral("form-814.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("Rapportdatum")), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("0200")), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("0300")), 0);
    for (const char *title : {"Kalvning", "Utgångna djur", "Inköpta djur"})
        EXPECT_GE(Count(doc, QString::fromUtf8(title)), 1) << title;
    // The second header's purchases are in the one report.
    EXPECT_EQ(Count(doc, QStringLiteral("054321")), 2);
    // Zero values stay empty: the calf without identity, the departure without buyer, the
    // purchase without date and barn number.
    for (const char *zero : {"0000", "000000", "00000000"})
        EXPECT_EQ(Count(doc, QString::fromLatin1(zero)), 0) << zero;
    const QStringList texts = DrawnTexts(doc);
    const qsizetype noCalf = texts.indexOf(QStringLiteral("0102"));
    ASSERT_GE(noCalf, 0);
    EXPECT_EQ(texts.mid(noCalf, 6), QStringList({QStringLiteral("0102"), QStringLiteral("5"), QStringLiteral("03"),
                                                 QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("2")}));
    // The A815 family's C line is not a departure.
    EXPECT_EQ(Count(doc, QStringLiteral("0099")), 0);
}

TEST_F(PaperForms, Form814WithoutRowsPrintsPageHeaderAndFooterOnly)
{
    const ReportDocument doc = draw<TForm814>(QStringLiteral("sending-814-empty.txt"));
    ExpectGolden(QStringLiteral("form-814-empty.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(PageTexts(doc, 1),
              QStringList({QStringLiteral("2026-03-20"), QStringLiteral("Stansnummer 814"), QStringLiteral("Sida 1"),
                           QStringLiteral("KALVNINGS- OCH FÖRFLYTTNINGSRAPPORT"),
                           QStringLiteral("Till CDB, Dravell, Härstamningskontroll, Lom och Semin"), QString(77, u'.'),
                           QString(43, u'.'), QStringLiteral("Underskrift"), QStringLiteral("Telnr")}));
}

TEST_F(PaperForms, Form811WithTheDefaultHeader)
{
    const ReportDocument doc = draw<TForm811>(QStringLiteral("sending-811-default.txt"));
    ExpectGolden(QStringLiteral("form-811-default.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = DrawnTexts(doc);
    // Test date, kind "5", technician and sheet 1; home consumption "00" and "0" twice.
    const qsizetype values = texts.indexOf(QStringLiteral("012345"));
    ASSERT_GE(values, 0);
    EXPECT_EQ(texts.mid(values, 7), QStringList({QStringLiteral("012345"), QStringLiteral("26"), QStringLiteral("03"),
                                                 QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("0200"),
                                                 QStringLiteral("1")}));
    const qsizetype home = texts.indexOf(QStringLiteral("Hemmaförbrukning"));
    ASSERT_GE(home, 0);
    EXPECT_EQ(texts.mid(home + 5, 4),
              QStringList({QStringLiteral("00"), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("0")}));
    // Drying off and disease: barn number, code and date; no milk.
    const qsizetype dry = texts.indexOf(QStringLiteral("0011"));
    ASSERT_GE(dry, 0);
    EXPECT_EQ(texts.mid(dry, 8), QStringList({QStringLiteral("0011"), QStringLiteral("02"), QStringLiteral("03"),
                                              QStringLiteral("15"), QStringLiteral("0012"), QStringLiteral("23"),
                                              QStringLiteral("03"), QStringLiteral("16")}));
}

TEST_F(PaperForms, Form811NumbersSheetsAndTanksAndPrintsKilogramsWithAComma)
{
    const ReportDocument doc = draw<TForm811>(QStringLiteral("sending-811.txt"));
    ExpectGolden(QStringLiteral("form-811.txt"), doc);
    ASSERT_EQ(doc.pageCount(), 2);
    // The first-sheet boxes on sheet 1 only; sheet 2 goes on with the next number.
    EXPECT_EQ(Count(doc, QStringLiteral("Hemmaförbrukning"), 1), 1);
    EXPECT_EQ(Count(doc, QStringLiteral("Hemmaförbrukning"), 2), 0);
    EXPECT_EQ(Count(doc, QStringLiteral("Provmjölkning"), 2), 1);
    const QStringList page2 = PageTexts(doc, 2);
    const qsizetype sheet = page2.indexOf(QStringLiteral("0200"));
    ASSERT_GE(sheet, 0);
    EXPECT_EQ(page2.at(sheet + 1), QStringLiteral("2"));
    const QStringList texts = DrawnTexts(doc);
    // 123 and 045 tenths: 12,3 and 4,5, and the day's 16,8.
    const qsizetype first = texts.indexOf(QStringLiteral("0011"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts.mid(first, 5), QStringList({QStringLiteral("0011"), QStringLiteral("0123"), QStringLiteral("12,3"),
                                                QStringLiteral("4,5"), QStringLiteral("16,8")}));
    // The code row of the same cow, then the cup identity of a sampled cup.
    EXPECT_EQ(texts.mid(first + 5, 2), QStringList({QStringLiteral("0011"), QStringLiteral("05")}));
    EXPECT_EQ(texts.mid(first + 7, 4), QStringList({QStringLiteral("0012"), QStringLiteral("1234567"),
                                                    QStringLiteral("20,0"), QStringLiteral("20,0")}));
    // The tanks in job order with their codes under "Div/".
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Tank 1")), 6),
              QStringList({QStringLiteral("Tank 1"), QStringLiteral("0007"), QStringLiteral("01"), QStringLiteral("Tank 2"),
                           QStringLiteral("0008"), QStringLiteral("02")}));
    // Milkability rows and the rows of another family are not printed.
    EXPECT_EQ(Count(doc, QStringLiteral("0099")), 0);
    EXPECT_EQ(Count(doc, QStringLiteral("X")), 1);
}

TEST(PaperFormFields, KilogramsAndCharacterPositions)
{
    const std::pair<const char *, const char *> kilograms[] = {
        {"123", "12,3"}, {"045", "4,5"}, {"005", "0,5"}, {"000", ""}, {"   ", ""}};
    for (const auto &[tenths, shown] : kilograms)
        EXPECT_EQ(Kg811(QString::fromLatin1(tenths)), QString::fromLatin1(shown)) << tenths;
    EXPECT_EQ(DayKg811(QStringLiteral("000"), QStringLiteral("000")), QString());
    EXPECT_EQ(DayKg811(QStringLiteral("000"), QStringLiteral("045")), QStringLiteral("4,5"));
    EXPECT_EQ(DayKg811(QStringLiteral("999"), QStringLiteral("999")), QStringLiteral("199,8"));
    // Positions are 1-based; a short line gives what it has.
    EXPECT_EQ(TPaperForm::Chars(QStringLiteral("A811070123"), 5, 6), QStringLiteral("07"));
    EXPECT_EQ(TPaperForm::Chars(QStringLiteral("A811070123"), 9, 12), QStringLiteral("23"));
    EXPECT_EQ(TPaperForm::Chars(QStringLiteral("A811"), 5, 6), QString());
}
