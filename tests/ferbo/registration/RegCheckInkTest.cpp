// The purchase and opening-balance check of the registration window on a fixture herd: a
// table of typed purchases with the messages they give, the breeds it derives, the
// re-purchase question and the marks of two failures in one press.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "FlintaObject.h"
#include "RegChecks.h"

#include <QCheckBox>
#include <QRadioButton>

#include <functional>

using namespace FerboTest;
using Ferbo::TRegistreringDlg;

namespace {

// Each test opens the window in one category, types a complete purchase with typeValidPurchase(),
// changes a few fields and presses through check(). The result is read in three places: the
// message texts that check() gives back, the AllOK flag in the window's state, and the record that
// the check fills for the writer. Because the start is valid, a message can only come from the
// change the test made.
class RegCheckInk : public RegWindow {
protected:
    // A heifer SE-023456-0077 born 2023-01-10, bought from herd 4444 on 2024-05-02.
    void typeValidPurchase()
    {
        // This types the purchase itself and empties moder_for, but leaves ink_rasd1, the parents'
        // birth years and the parents' breeds as they stand. A test that types into those and then
        // starts over has to clear them itself.
        dlg->ink_handdate->setText(QStringLiteral("2024-05-02"));
        setText(dlg->cboInkKoen, QStringLiteral("Kviga"));
        dlg->ink_kalvningar->setText(QStringLiteral("0"));
        setText(dlg->ink_for, QStringLiteral("SE"));
        dlg->ink_bes->setText(QStringLiteral("23456"));
        dlg->ink_idonr->setText(QStringLiteral("77"));
        // The digit belongs to the pair 23456 and 77. A case that changes either number under SE
        // must compute it anew, or the digit test fails instead of the test it aims at.
        dlg->ink_idkontsiff->setText(SeIdentityCheckDigit(QStringLiteral("23456"), QStringLiteral("77")));
        setText(dlg->ink_rasd2, QStringLiteral("5 SRB"));
        // With the generation off, the barn number typed on the next line is the one tested.
        dlg->ink_bnrgen->setChecked(false);
        dlg->ink_idbonr->setText(QStringLiteral("77"));
        dlg->ink_foddate->setText(QStringLiteral("2023-01-10"));
        setText(dlg->moder_for, QString());
        // The supplier must differ from the fixture's own herd, 12345, which is refused as
        // supplier even when typed with a leading zero as 012345.
        dlg->idbesml->setEditText(QStringLiteral("4444"));
    }
    // Runs the check as the press does and gives the messages shown.
    QString check()
    {
        // Boxes, caption colours and the flag are put back first, so that what is seen afterwards
        // comes from this run alone. Several messages are joined with a bar, so an unexpected
        // second message makes the comparison with a single text fail.
        boxes.clear();
        dlg->ResetLabelColours();
        dlg->State().AllOK = true;
        Ferbo::CheckInk(*dlg);
        return boxes.texts().join(u'|');
    }
    // Given by reference, because the tests both read what the check left in the record and, for a
    // group, fill it before the check runs.
    Ferbo::TFlintaObject &record() { return form->DataModule()->Animal2; }
};

TEST_F(RegCheckInk, TableOfPurchases)
{
    open(Ferbo::jcInk);
    // A departed heifer of another identity, an active animal with barn number 12 and the
    // journals of three animals whose latest rows differ.
    animal(QStringLiteral("SE"), 12345, 12, 2, 2020, 12, QStringLiteral("A"));
    // Numbers 80, 81 and 82 get journal rows but no register row, so the journal decides for them.
    // The departure of 80 on 2024-06-01 lies after the purchase on 2024-05-02 and gives the date
    // message. The rows of 81 and 82 lie before it, and there the kind of row decides: T-I lets
    // the purchase through, T-U does not.
    journal(QStringLiteral("UTG"), QStringLiteral("SE"), 23456, 80, 2, 2023, QStringLiteral("2024-06-01"));
    journal(QStringLiteral("T-I"), QStringLiteral("SE"), 23456, 81, 2, 2023, QStringLiteral("2024-01-01"));
    journal(QStringLiteral("T-U"), QStringLiteral("SE"), 23456, 82, 2, 2023, QStringLiteral("2024-01-01"));
    // These rows are added after open(), so the tables are read again before the checks look at
    // them. RePurchaseQuestion adds its rows before open() instead.
    form->DataModule()->RefreshTables();
    // Moves the purchase to another ear number of herd 23456 with a matching barn number and check
    // digit, so that only the journal row of that animal can cause a message.
    const auto ear = [this](const char *number) {
        dlg->ink_idonr->setText(QString::fromLatin1(number));
        dlg->ink_idbonr->setText(QString::fromLatin1(number));
        dlg->ink_idkontsiff->setText(SeIdentityCheckDigit(QStringLiteral("23456"), QString::fromLatin1(number)));
    };
    // The right digit plus one, modulo 10, is a single digit that differs from the right one: 4
    // would give 5, and 9 would give 0.
    const QString wrongDigit = QString::number((SeIdentityCheckDigit(QStringLiteral("23456"), QStringLiteral("77")).toInt() + 1) % 10);
    // A case is a change made on top of the valid purchase and the exact messages it must give. An
    // empty text means that the purchase passes.
    struct Case {
        const char *name;
        std::function<void()> change;
        QString messages;
    } cases[] = {
        {"valid", [] {}, QString()},
        {"today", [this] { dlg->ink_handdate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))); }, QString()},
        {"before 1995", [this] { dlg->ink_handdate->setText(QStringLiteral("1994-12-31")); },
         QStringLiteral("Felaktigt händelsedatum")},
        {"no date", [this] { dlg->ink_handdate->clear(); }, QStringLiteral("Händelsedatum måste anges")},
        {"born on the day", [this] { dlg->ink_foddate->setText(QStringLiteral("2024-05-02")); }, QString()},
        {"born the day after", [this] { dlg->ink_foddate->setText(QStringLiteral("2024-05-03")); },
         QStringLiteral("Felaktigt födelsedatum;")},
        {"bad birth date", [this] { dlg->ink_foddate->setText(QStringLiteral("2023-13-45")); },
         QStringLiteral("Felaktigt födelsedatum, tillåtna format är:\rååmmdd, ååååmmdd, åå-mm-dd, åååå-mm-dd")},
        {"born 1949", [this] { dlg->ink_foddate->setText(QStringLiteral("1949-12-31")); }, QStringLiteral("Felaktigt födelsedatum")},
        {"no birth date", [this] { dlg->ink_foddate->clear(); }, QStringLiteral("Födelsedatum måste anges")},
        {"as old as the mother",
         [this] {
             // A parent's bare year counts from 1 January: with mother year 2010 a birth on
             // 2010-01-01 is refused, equality included, while 2010-01-02 in the next case passes.
             dlg->ink_foddate->setText(QStringLiteral("2010-01-01"));
             dlg->moder_faar->setText(QStringLiteral("2010"));
         },
         QStringLiteral("Djuret kan ej vara äldre än modern")},
        {"younger than the mother",
         [this] {
             dlg->ink_foddate->setText(QStringLiteral("2010-01-02"));
             dlg->moder_faar->setText(QStringLiteral("2010"));
         },
         QString()},
        {"older than the father",
         [this] {
             // The father's year is typed with two digits. The message requires 10 to be read as
             // 2010, which puts the birth on 2009-06-01 before it; read as 1910 it would pass.
             dlg->ink_foddate->setText(QStringLiteral("2009-06-01"));
             dlg->fader_faar->setText(QStringLiteral("10"));
         },
         QStringLiteral("Djuret kan ej vara äldre än fadern")},
        {"bad mother year", [this] { dlg->moder_faar->setText(QStringLiteral("1x")); },
         QStringLiteral("Felaktigt födelseår, tillåtna format är:\råå, åååå")},
        {"cow without calvings", [this] { setText(dlg->cboInkKoen, QStringLiteral("Ko")); },
         QStringLiteral("Antal kalvningar ska vara > 0")},
        {"cow with calvings",
         [this] {
             // The valid purchase has 0 calvings, which suits a heifer but not a cow, so the
             // number has to be raised together with the type.
             setText(dlg->cboInkKoen, QStringLiteral("Ko"));
             dlg->ink_kalvningar->setText(QStringLiteral("2"));
         },
         QString()},
        {"no animal type", [this] { setText(dlg->cboInkKoen, QString()); }, QStringLiteral("Djurtyp (kön) måste anges")},
        {"association 5 with a digit", [this] { setText(dlg->ink_for, QStringLiteral("5")); }, QString()},
        {"association 100", [this] { setText(dlg->ink_for, QStringLiteral("100")); }, QStringLiteral("SE/Förening måste anges")},
        {"SE without digit", [this] { dlg->ink_idkontsiff->clear(); }, QStringLiteral("Kontrollsiffra måste anges")},
        {"wrong digit", [&] { dlg->ink_idkontsiff->setText(wrongDigit); },
         QStringLiteral("Var god kontrollera djurets identitet \rFel kontrollsiffra ")},
        {"herd 0",
         [this] {
             // Association 7 is used instead of SE because the digit typed for 23456 and 77 would
             // no longer fit the changed herd number and could add a message of its own.
             setText(dlg->ink_for, QStringLiteral("7"));
             dlg->ink_bes->setText(QStringLiteral("0"));
         },
         QStringLiteral("Produktionsplats måste anges (1-999999)")},
        {"ear 10000",
         [this] {
             // One above the highest ear number, 9999, again outside SE to keep the check digit
             // out of the case.
             setText(dlg->ink_for, QStringLiteral("7"));
             dlg->ink_idonr->setText(QStringLiteral("10000"));
         },
         QStringLiteral("Individnummer måste anges (1-9999)")},
        {"no breed anywhere", [this] { setText(dlg->ink_rasd2, QString()); },
         QStringLiteral("Ras måste anges för djuret eller för fader och moder")},
        {"only the mother's breed",
         [this] {
             // The animal's own breed is emptied first, since a breed on the animal is enough by
             // itself. With only one parent's breed known, the message asks for the other
             // parent's.
             setText(dlg->ink_rasd2, QString());
             setText(dlg->moder_rasd2, QStringLiteral("6 SLB"));
         },
         QStringLiteral("Ange ras för fader eller för djuret")},
        {"only the father's breed",
         [this] {
             setText(dlg->ink_rasd2, QString());
             setText(dlg->fader_rasd2, QStringLiteral("6 SLB"));
         },
         QStringLiteral("Ange ras för moder eller för djuret")},
        {"barn number 0", [this] { dlg->ink_idbonr->setText(QStringLiteral("0")); }, QStringLiteral("Löpnummer måste anges (1-9999)")},
        {"barn number taken", [this] { dlg->ink_idbonr->setText(QStringLiteral("12")); },
         QStringLiteral("Löpnumret finns redan registrerat")},
        {"latest row a later departure", [&] { ear("80"); },
         QStringLiteral("Händelsedatum före föregående händelsedatum (2024-06-01)")},
        {"latest row temporarily in", [&] { ear("81"); }, QString()},
        {"latest row temporarily out", [&] { ear("82"); }, QStringLiteral("Identitet finns redan registrerad")},
        {"identity active", [&] {
             // This is the active animal added above. The barn number stays 77, so the taken
             // number 12 does not add its message, and the digit is computed for the new pair.
             dlg->ink_bes->setText(QStringLiteral("12345"));
             dlg->ink_idonr->setText(QStringLiteral("12"));
             dlg->ink_idkontsiff->setText(SeIdentityCheckDigit(QStringLiteral("12345"), QStringLiteral("12")));
         },
         QStringLiteral("Identitet finns redan registrerad")},
        {"no supplier", [this] { dlg->idbesml->setEditText(QString()); }, QStringLiteral("Leverantör måste anges (1-999999)")},
        {"supplier 0", [this] { dlg->idbesml->setEditText(QStringLiteral("0")); },
         QStringLiteral("Felaktigt angiven leverantör (1-999999)")},
        {"own herd as supplier", [this] { dlg->idbesml->setEditText(QStringLiteral("012345")); },
         QStringLiteral("Eget SE-nummer är ej giltigt som leverantör")},
    };
    // All cases share one window. The order matters: the valid purchase, then the parents' fields
    // it does not reset, then the case's change, so that nothing typed by an earlier case remains.
    for (const Case &c : cases) {
        typeValidPurchase();
        dlg->moder_faar->clear();
        dlg->fader_faar->clear();
        for (QComboBox *combo : {dlg->moder_rasd2, dlg->fader_rasd2}) setText(combo, QString());
        c.change();
        EXPECT_EQ(check().toStdString(), c.messages.toStdString()) << c.name;
        // The flag must agree with the messages in both directions: false when there is one, still
        // true when there is none.
        EXPECT_EQ(dlg->State().AllOK, c.messages.isEmpty()) << c.name;
    }

    // The category's code, the record as the writer reads it; association 5 lost its digit.
    typeValidPurchase();
    // The valid purchase left an SE check digit in its box. For association 5 the check has to
    // empty it both on the screen and in the record, without a message.
    setText(dlg->ink_for, QStringLiteral("5"));
    setText(dlg->cboInkKoen, QStringLiteral("Stut"));
    // The lines below read what a passed check leaves behind, so the test stops here if the
    // purchase is refused.
    ASSERT_EQ(check(), QString());
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("INK"));
    EXPECT_EQ(dlg->ink_idkontsiff->text(), QString());
    EXPECT_EQ(record().CheckDigitText, QString());
    EXPECT_EQ(record().Sex, 1);
    EXPECT_EQ(record().AnimalType, 4);
    // No birth year is typed for the animal; it is taken from the birth date, 2023-01-10 giving
    // 2023.
    EXPECT_EQ(record().IdFaar, QStringLiteral("2023"));
    EXPECT_EQ(record().BirthDate, QStringLiteral("2023-01-10"));
}

TEST_F(RegCheckInk, OpeningBalanceAndGeneratedBarnNumber)
{
    open(Ferbo::jcIb);
    typeValidPurchase();
    // An empty supplier is a failure in a purchase but is accepted for an opening balance.
    dlg->idbesml->setEditText(QString());
    dlg->ink_idbonr->clear();
    // With the box for the barn number empty and generation on, the check itself supplies the
    // number. Here it equals the ear number, 77, and must reach both the box and the record.
    dlg->ink_bnrgen->setChecked(true);
    EXPECT_EQ(check(), QString());
    EXPECT_EQ(dlg->State().KatJCode, QStringLiteral("IB"));
    EXPECT_EQ(dlg->ink_idbonr->text(), QStringLiteral("77"));
    EXPECT_EQ(record().IdBonr, QStringLiteral("77"));
    // A supplier given is tested as for a purchase.
    dlg->idbesml->setEditText(QStringLiteral("12a"));
    EXPECT_EQ(check(), QStringLiteral("Felaktigt angiven leverantör (1-999999)"));
}

TEST_F(RegCheckInk, BreedsDerivedFromTheParents)
{
    open(Ferbo::jcInk);
    struct Case {
        // The father's half goes to breed 1 and the mother's to breed 2. Two equal pure halves
        // leave breed 1 empty and give only breed 2. In the last row the father is SRB and SLB, so
        // his half becomes 99 KRS beside the mother's 6 SLB.
        const char *father1, *father2, *mother1, *mother2, *breed1, *breed2;
    } cases[] = {
        {"", "5 SRB", "", "6 SLB", "5 SRB", "6 SLB"},
        {"5 SRB", "", "", "6 SLB", "5 SRB", "6 SLB"}, // a breed given once counts as pure
        {"", "5 SRB", "", "5 SRB", "", "5 SRB"},
        {"5 SRB", "6 SLB", "", "6 SLB", "99 KRS", "6 SLB"},
    };
    for (const Case &c : cases) {
        typeValidPurchase();
        // The check writes the derived breeds into these two boxes. Unless both are emptied, the
        // result of the previous case, or the breed of the valid purchase, would stand as the
        // animal's own.
        setText(dlg->ink_rasd1, QString());
        setText(dlg->ink_rasd2, QString());
        setText(dlg->fader_rasd1, QString::fromLatin1(c.father1));
        setText(dlg->fader_rasd2, QString::fromLatin1(c.father2));
        setText(dlg->moder_rasd1, QString::fromLatin1(c.mother1));
        setText(dlg->moder_rasd2, QString::fromLatin1(c.mother2));
        EXPECT_EQ(check(), QString()) << c.father1 << c.father2;
        EXPECT_EQ(record().Breed1.toStdString(), c.breed1) << c.father1 << c.father2;
        EXPECT_EQ(record().Breed2.toStdString(), c.breed2) << c.father1 << c.father2;
        EXPECT_EQ(dlg->ink_rasd1->currentText(), QString::fromLatin1(c.breed1));
        EXPECT_EQ(dlg->ink_rasd2->currentText(), QString::fromLatin1(c.breed2));
    }
    // Without a crossbred breed in the list the short text stands alone.
    Ferbo::DeriveBreeds(QStringLiteral("1 X"), QStringLiteral("2 Y"), QString(), QString(), record().Breed1, record().Breed2);
    EXPECT_EQ(record().Breed1, QString()); // both halves crossbred: only breed 2
    EXPECT_EQ(record().Breed2, QStringLiteral("99 KRS"));
}

TEST_F(RegCheckInk, RePurchaseQuestion)
{
    // The heifer once left this herd.
    animal(QStringLiteral("SE"), 23456, 77, 2, 2023, 5, QStringLiteral("U"));
    // The departure on 2024-02-01 precedes the purchase on 2024-05-02, so the date test passes and
    // the question is reached.
    journal(QStringLiteral("UTG"), QStringLiteral("SE"), 23456, 77, 2, 2023, QStringLiteral("2024-02-01"));
    open(Ferbo::jcInk);
    const QString question = QStringLiteral("Identitet finns redan registrerad på utgånget djur.\r\rÄr detta ett återköp?");

    typeValidPurchase();
    // The answer is set before the check because the question is put while CheckInk runs.
    boxes.answer(Host::IdYes);
    EXPECT_EQ(check(), question);
    EXPECT_TRUE(dlg->State().AllOK);
    EXPECT_TRUE(dlg->State().RePurchase);

    typeValidPurchase();
    // The flag is true from the press before, so this also shows that a refusal takes it back to
    // false and that the press counts as failed.
    boxes.answer(Host::IdNo);
    EXPECT_EQ(check(), question);
    EXPECT_FALSE(dlg->State().AllOK);
    EXPECT_FALSE(dlg->State().RePurchase);
    EXPECT_EQ(focused(), dlg->ink_idonr);

    // In a group the loop has filled the record: no question, the flag is on.
    typeValidPurchase();
    dlg->rbnGrupp->setChecked(true);
    Ferbo::TFlintaObject &r = record();
    // CheckInk is called directly, so the test puts in the record what the loop would have: the
    // same identity, digit and breed as those in the fields.
    r.IdFor = QStringLiteral("SE");
    r.IdBes = QStringLiteral("23456");
    r.IdOnr = QStringLiteral("77");
    r.CheckDigitText = SeIdentityCheckDigit(r.IdBes, r.IdOnr);
    r.Breed2 = QStringLiteral("5 SRB");
    EXPECT_EQ(check(), QString());
    // The previous press ended with this flag false, so the check itself must have turned it on.
    EXPECT_TRUE(dlg->State().RePurchase);
}

TEST_F(RegCheckInk, TwoFailuresMarkBothTheFirstKeepsTheFocus)
{
    open(Ferbo::jcInk);
    typeValidPurchase();
    setText(dlg->cboInkKoen, QString());
    // Seven digits exceed the highest herd number, 999999, and give the second failure. The animal
    // type emptied above is the first, and it is the one that must keep the focus.
    dlg->ink_bes->setText(QStringLiteral("1234567"));
    dlg->rbnGrupp->setChecked(false);
    // With the boxes off, check() gives an empty text although the press fails, so the flag, the
    // red captions and the focus carry the result.
    form->Settings.Visafel = false;
    EXPECT_EQ(check(), QString());
    EXPECT_FALSE(dlg->State().AllOK);
    EXPECT_TRUE(isRed(dlg->lblInkKoen));
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->ink_bes)));
    EXPECT_FALSE(isRed(dlg->CaptionOf(dlg->ink_idonr)));
    EXPECT_EQ(focused(), dlg->cboInkKoen);
}

} // namespace
