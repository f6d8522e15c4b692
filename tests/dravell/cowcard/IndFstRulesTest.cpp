// The cow card's rules apart from its widgets.
#include "IndFstRules.h"

#include <gtest/gtest.h>

using namespace Dravell;

using namespace IndFst;

namespace {

// Text that is not an ISO date gives an invalid QDate rather than an error, so the case tables can
// write a missing date as a string. A mistyped literal would silently act as a missing date too.
QDate cardDate(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

} // namespace

TEST(IndFstRules, CalculatedFieldsOfACowAndAHeifer)
{
    CowFields cow;
    cow.IDFODID = QStringLiteral("000123456012321");
    cow.ANLAKT = 2;
    cow.DAKALV = cardDate("2026-01-10");
    cow.DAINSBET = cardDate("2026-04-01");
    cow.KDDRSTAT = 2;
    const QDate today = cardDate("2026-05-01");
    // The callback returns the calving date and hands back the conceiving service through its
    // reference, whatever the cow. That service differs from DAINSBET on purpose, so the checks
    // below can tell which of the two dates was used.
    const auto expected = [](const CowFields &, QDate &conceiving) {
        conceiving = cardDate("2026-03-10");
        return cardDate("2026-12-15");
    };
    CalculatedFields c = Calculate(cow, today, expected, 70, 60);
    EXPECT_EQ(c.LAKTDAGAR, 111);
    // Counted from the conceiving service of 2026-03-10 to today; counting from DAINSBET would
    // give 30.
    EXPECT_EQ(c.DRDAGAR, 52);
    EXPECT_EQ(c.DADRGIVINS, cardDate("2026-03-10"));
    EXPECT_EQ(c.DABERKALV, cardDate("2026-12-15"));
    EXPECT_EQ(c.DABERSIN, cardDate("2026-10-16")); // 60 dry days for a later lactation
    EXPECT_EQ(c.PTSNR_SF, 1000);
    EXPECT_EQ(c.ANLAKT_SF, 2);
    EXPECT_EQ(c.DAINSBET_SF, cow.DAINSBET);
    EXPECT_FALSE(c.SEID.isEmpty());
    EXPECT_FALSE(c.DRSLABEL.isEmpty());

    // The last two arguments are the dry days for lactation 1 and for later ones: 70 days before
    // 2026-12-15 is 2026-10-06, where the cow above got 60.
    cow.ANLAKT = 1;
    EXPECT_EQ(Calculate(cow, today, expected, 70, 60).DABERSIN, cardDate("2026-10-06"));

    CowFields heifer;
    heifer.ANLAKT = 0;
    c = Calculate(heifer, today, expected, 70, 60);
    EXPECT_FALSE(c.LAKTDAGAR);
    EXPECT_FALSE(c.DABERSIN.isValid()); // no drying off for a heifer
    // Unset fields get high values here: a missing service date becomes 9999-01-01 and a missing
    // group 100, one above the 99 where GroupStep stops.
    EXPECT_EQ(c.DAINSBET_SF, QDate(9999, 1, 1));
    EXPECT_EQ(c.IDDJGRP_SF, 100);
    EXPECT_EQ(LactationText(0), QStringLiteral("kv"));
    EXPECT_EQ(LactationText(3), QStringLiteral("3"));
}

// Passive outranks everything: that row sets all three show arguments and the animal is still
// hidden. Otherwise KDSHOVERI shows a heifer or suckler without its flag, and the two flags do not
// help each other, as the hidden suckler with showHeifers set proves.
TEST(IndFstRules, WhichAnimalsTheCardBrowses)
{
    struct Case {
        const char *name;
        int lactation;
        bool suckler, passive, showAnyway, showHeifers, showSucklers, shown;
    };
    const Case cases[] = {
        {"cow", 2, false, false, false, false, false, true},
        {"passive", 2, false, true, true, true, true, false},
        {"heifer hidden", 0, false, false, false, false, false, false},
        {"heifer shown by the flag", 0, false, false, false, true, false, true},
        {"heifer shown anyway", 0, false, false, true, false, false, true},
        {"suckler hidden", 3, true, false, false, true, false, false},
        {"suckler shown", 3, true, false, false, false, true, true},
        {"suckler shown anyway", 3, true, false, true, false, false, true},
    };
    for (const Case &c : cases) {
        CowFields cow;
        cow.ANLAKT = c.lactation;
        cow.KDAMKO = c.suckler;
        cow.KDPAUTG = c.passive;
        cow.KDSHOVERI = c.showAnyway;
        EXPECT_EQ(IsShownOnCard(cow, c.showHeifers, c.showSucklers), c.shown) << c.name;
    }
}

// A drying off dated before the latest calving belongs to the previous lactation, so the expected
// date replaces it, or it is shown in grey when nothing is expected. One dated after the calving
// wins over the expected date. Without a calving, the kept date comes before DASIN.
TEST(IndFstRules, DryingOffDisplay)
{
    struct Case {
        const char *name;
        const char *dasin, *dakalv, *dabersin, *kept;
        // No value means DryingOff proposes no caption at all, which differs from proposing an
        // empty one.
        std::optional<QString> caption;
        QString text;
        bool grey;
    };
    const QString expected = QStringLiteral("Ber sinläggn");
    const QString dry = QStringLiteral("Sinlagd");
    const Case cases[] = {
        {"old drying off, expected known", "2025-11-01", "2026-01-10", "2026-10-16", "", expected, "26-10-16", false},
        {"old drying off, nothing expected", "2025-11-01", "2026-01-10", "", "", dry, "25-11-01", true},
        {"dried off this lactation", "2026-10-20", "2026-01-10", "2026-10-16", "", dry, "26-10-20", false},
        {"no date, expected known", "", "2026-01-10", "2026-10-16", "", expected, "26-10-16", false},
        {"no calving, kept date", "2025-11-01", "", "", "2026-09-01", expected, "26-09-01", false},
        {"nothing at all", "", "", "", "", std::nullopt, "", false},
        {"drying off without calving", "2025-11-01", "", "", "", dry, "25-11-01", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DryingOffDisplay d =
            DryingOff(cardDate(c.dasin), cardDate(c.dakalv), cardDate(c.dabersin), cardDate(c.kept));
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(d.Text, c.text);
        EXPECT_EQ(d.Grey, c.grey);
    }
}

TEST(IndFstRules, ColoursOfTheReproductionBoxesAndTheScore)
{
    CowFields cow;
    cow.DAINSBET = cardDate("2026-04-01");
    // Red needs a known conceiving service that differs from DAINSBET, here 2026-03-10 against
    // 2026-04-01; an equal or invalid date leaves the box alone.
    CardColours colours = ReproductionColours(cow, cardDate("2026-03-10"));
    EXPECT_TRUE(colours.InseminationRed);
    EXPECT_TRUE(colours.InseminationHint.startsWith(QStringLiteral("Dräktighetsgivande seminering: ")));
    EXPECT_FALSE(ReproductionColours(cow, cow.DAINSBET).InseminationRed);
    EXPECT_FALSE(ReproductionColours(cow, QDate()).InseminationRed);
    cow.KDUTSLAG = true; // a culled cow is grey and never red
    colours = ReproductionColours(cow, cardDate("2026-03-10"));
    EXPECT_TRUE(colours.Culled);
    EXPECT_FALSE(colours.InseminationRed);

    // A score older than the calving is red even when the last argument is true; that argument
    // only decides between blue and black for a newer score.
    EXPECT_EQ(ScoreColour(cardDate("2025-12-01"), cardDate("2026-01-10"), true), QColor(Qt::red));
    EXPECT_EQ(ScoreColour(cardDate("2026-02-01"), cardDate("2026-01-10"), true), QColor(Qt::blue));
    EXPECT_EQ(ScoreColour(cardDate("2026-02-01"), cardDate("2026-01-10"), false), QColor(Qt::black));
    // An invalid QDate compares as earlier than a valid one, so a bare date comparison would turn
    // a missing score date red.
    EXPECT_EQ(ScoreColour(QDate(), cardDate("2026-01-10"), false), QColor(Qt::black));
}

TEST(IndFstRules, SpinButtonSteps)
{
    struct ScoreCase {
        std::optional<double> score;
        bool up;
        double result;
    };
    // Steps are 0.05, clamped to 1.0 and 5.0: 4.98 up would be 5.03 and stops at 5.0, 1.02 down
    // would be 0.97 and stops at 1.0. A missing score starts at 3.5 in either direction.
    for (const ScoreCase c : {ScoreCase{std::nullopt, true, 3.5}, ScoreCase{std::nullopt, false, 3.5},
                              ScoreCase{3.5, true, 3.55}, ScoreCase{4.98, true, 5.0}, ScoreCase{4.95, true, 5.0},
                              ScoreCase{5.0, true, 5.0}, ScoreCase{1.02, false, 1.0}, ScoreCase{2.0, false, 1.95}})
        EXPECT_DOUBLE_EQ(ScoreStep(c.score, c.up), c.result) << c.score.value_or(-1) << c.up;

    // A missing group becomes 1 whichever button is pressed, and later steps stay within 1 to 99.
    EXPECT_EQ(GroupStep(std::nullopt, true), 1);
    EXPECT_EQ(GroupStep(std::nullopt, false), 1);
    EXPECT_EQ(GroupStep(99, true), 99);
    EXPECT_EQ(GroupStep(98, true), 99);
    EXPECT_EQ(GroupStep(1, false), 1);
    EXPECT_EQ(GroupStep(5, false), 4);
}
