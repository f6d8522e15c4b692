// The failure rule of the category checks in the registration window: every failure marks
// its caption and shows its box (when "Visafel" is on), only the first one of a press takes
// the focus, "Grupp" turns red for the animal's own data in a group, and the supplier tests
// mark the supplier box.
#include "RegWindowFixture.h"

#include "RegCheckRule.h"

#include <QGroupBox>
#include <QRadioButton>

using namespace FerboTest;

namespace {

// The tests call the shared helpers RegFail(), RegSupplierTests() and RegEventDateTests() directly
// on an opened purchase page, without a category check in between. They therefore set AllOK
// themselves to mark the start of a press, then look at the flag, the red captions, the focus and
// the boxes.
class RegCheckRule : public RegWindow {};

TEST_F(RegCheckRule, EveryFailureMarksOnlyTheFirstTakesTheFocus)
{
    open(Ferbo::jcInk);
    dlg->State().AllOK = true;
    Ferbo::RegFail(*dlg, dlg->CaptionOf(dlg->cboInkKoen), dlg->cboInkKoen, QStringLiteral("Djurtyp (kön) måste anges"),
                   Ferbo::rfGroup);
    // The last argument is a further caption to mark, so one failure turns both herd and ear
    // number red. Although this failure asks for its text to be selected, the focus stays on the
    // animal type that failed first.
    Ferbo::RegFail(*dlg, dlg->CaptionOf(dlg->ink_bes), dlg->ink_bes, QStringLiteral("Produktionsplats måste anges (1-999999)"),
                   Ferbo::rfGroup | Ferbo::rfSelect, dlg->CaptionOf(dlg->ink_idonr));
    EXPECT_FALSE(dlg->State().AllOK);
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->cboInkKoen)));
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->ink_bes)));
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->ink_idonr)));
    EXPECT_EQ(focused(), dlg->cboInkKoen);
    EXPECT_FALSE(isRed(dlg->rbnGrupp)); // a single animal
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Djurtyp (kön) måste anges"),
                                          QStringLiteral("Produktionsplats måste anges (1-999999)")}));

    // Without "Visafel" nothing is shown; in a group the own-data tests turn "Grupp" red.
    dlg->ResetLabelColours();
    boxes.clear();
    form->Settings.Visafel = false;
    dlg->rbnGrupp->setChecked(true);
    dlg->State().AllOK = true;
    dlg->ink_bes->setText(QStringLiteral("12x"));
    // This failure comes without rfGroup and must leave Grupp alone. It has to run before the one
    // with rfGroup, since the red colour stays until the captions are reset.
    Ferbo::RegFail(*dlg, dlg->CaptionOf(dlg->ink_bes), dlg->ink_bes, QStringLiteral("x"), Ferbo::rfSelect);
    EXPECT_FALSE(isRed(dlg->rbnGrupp));
    Ferbo::RegFail(*dlg, dlg->CaptionOf(dlg->ink_idonr), dlg->ink_idonr, QStringLiteral("y"), Ferbo::rfGroup);
    EXPECT_TRUE(isRed(dlg->rbnGrupp));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(RegCheckRule, SupplierTestsMarkTheSupplierBox)
{
    open(Ferbo::jcInk);
    struct Case {
        // The flag recipient chooses between the words Mottagare and Leverantör in the message,
        // and required decides whether an empty box is a failure. The numbers test the limits: 0
        // and 1000000 are refused, 999999 is accepted, and the own herd is recognised with leading
        // zeros too.
        const char *typed;
        bool recipient, required;
        QString message;
    } cases[] = {
        {"", false, true, QStringLiteral("Leverantör måste anges (1-999999)")},
        {"", false, false, QString()},
        {"", true, true, QStringLiteral("Mottagare måste anges (1-999999)")},
        {"0", false, true, QStringLiteral("Felaktigt angiven leverantör (1-999999)")},
        {"1000000", true, true, QStringLiteral("Felaktigt angiven mottagare (1-999999)")},
        {"12a", false, true, QStringLiteral("Felaktigt angiven leverantör (1-999999)")},
        {"0012345", false, true, QStringLiteral("Eget SE-nummer är ej giltigt som leverantör")},
        {"12345", true, true, QStringLiteral("Eget SE-nummer är ej giltigt som mottagare")},
        {"999999", false, true, QString()},
    };
    for (const Case &c : cases) {
        dlg->ResetLabelColours();
        boxes.clear();
        // The number tests are held back while the flag is false, so each case must start with it
        // true or the failure of the case before would silence it.
        dlg->State().AllOK = true;
        dlg->idbesml->setEditText(QString::fromLatin1(c.typed));
        Ferbo::RegSupplierTests(*dlg, c.recipient, c.required, true);
        EXPECT_EQ(boxes.texts().join(u'|'), c.message) << c.typed;
        EXPECT_EQ(dlg->State().AllOK, c.message.isEmpty()) << c.typed;
        EXPECT_EQ(isRed(dlg->mlregGB1), !c.message.isEmpty()) << c.typed;
    }
    // The number tests of a purchase wait for a press without failures.
    boxes.clear();
    dlg->State().AllOK = false;
    dlg->idbesml->setEditText(QStringLiteral("0"));
    Ferbo::RegSupplierTests(*dlg, false, true, true);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // The same 0 is typed and the flag is still false, but with the last argument false the number
    // tests do not wait, and one box appears.
    Ferbo::RegSupplierTests(*dlg, false, true, false);
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(RegCheckRule, EventDateTests)
{
    open(Ferbo::jcInk);
    // The upper limit is the current day, so both dates are worked out when the test runs: today
    // passes and tomorrow is refused.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        // The text in shown is what the field must hold afterwards; empty means that it is not
        // compared. A refused date such as 240230, 30 February, stays as typed, while 950101 is
        // accepted as the first allowed day and rewritten as 1995-01-01.
        QString typed, message, shown;
    } cases[] = {
        {QStringLiteral("  "), QStringLiteral("Händelsedatum måste anges"), QString()},
        {QStringLiteral("1994-12-31"), QStringLiteral("Felaktigt händelsedatum"), QStringLiteral("1994-12-31")},
        {tomorrow, QStringLiteral("Felaktigt händelsedatum"), tomorrow},
        {QStringLiteral("240230"), QStringLiteral("Felaktigt händelsedatum"), QStringLiteral("240230")},
        {today, QString(), today},
        {QStringLiteral("950101"), QString(), QStringLiteral("1995-01-01")},
    };
    for (const Case &c : cases) {
        boxes.clear();
        dlg->State().AllOK = true;
        dlg->ink_handdate->setText(c.typed);
        // The return value must be true exactly when no message is expected.
        EXPECT_EQ(Ferbo::RegEventDateTests(*dlg, dlg->ink_handdate), c.message.isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(boxes.texts().join(u'|'), c.message) << c.typed.toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(dlg->ink_handdate->text(), c.shown);
        }
    }
}

} // namespace
