// The identity fields of the registration window, offscreen: the ear-number lists with
// animals sharing a number, the warning and the confirmation it asks for, the departure
// causes, the identity list of a return from temporarily in, the SE question and the
// check digit.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "FlintaObject.h"
#include "RegIdentity.h"
#include "YnkBer.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace FerboTest;

namespace {

class RegIdentity : public RegWindow {
protected:
    // Enters the control from the register button, as a user does.
    void enter(QWidget *w)
    {
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
        w->setFocus();
        QApplication::processEvents();
    }
    void leave()
    {
        dlg->bbnRegister->setFocus();
        QApplication::processEvents();
    }
    QString status() const { return form->StatusInfoText()->text(); }
};

TEST_F(RegIdentity, AnimalsSharingAnEarNumber)
{
    for (int herd : {1, 2}) {
        animal(QStringLiteral("SE"), herd, 123, 1, 2021, 10 + herd, QStringLiteral("A"));
        journal(QStringLiteral("INK"), QStringLiteral("SE"), herd, 123, 1, 2021, QStringLiteral("2023-01-01"), 10 + herd);
    }
    animal(QStringLiteral("SE"), 12345, 123, 1, 2020, 13, QStringLiteral("U")); // departed: not listed, not counted
    animal(QStringLiteral("SE"), 12345, 55, 2, 2019, 20, QStringLiteral("A"));
    animal(QStringLiteral("SE"), 12345, 55, 2, 2020, 21, QStringLiteral("A"));
    animal(QStringLiteral("SE"), 12345, 55, 1, 2021, 22, QStringLiteral("A"));
    form->Settings.Konfirmera = false;
    open(Ferbo::jcUtg);

    // No sex chosen: nothing to choose from.
    setText(dlg->cboUtgKoen, QString());
    enter(dlg->utg_idonr);
    EXPECT_EQ(dlg->utg_idonr->count(), 0);

    setText(dlg->cboUtgKoen, QStringLiteral("Handjur"));
    enter(dlg->utg_idonr);
    QStringList items;
    for (int i = 0; i < dlg->utg_idonr->count(); ++i) items << dlg->utg_idonr->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("55"), QStringLiteral("123"), QStringLiteral("123")}));
    EXPECT_EQ(Ferbo::TRegistreringDlg::AnimalKeyOfItem(dlg->utg_idonr, 2), FormatFodId(0, 2, 123, 2021, 1));
    // The drop-down list opening takes the focus for a moment: the keys stay.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(dlg->utg_idonr, &popup);
    dlg->utg_idonr->setCurrentIndex(2);
    EXPECT_EQ(dlg->utg_bes->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg->utg_idbonr->currentText(), QStringLiteral("12"));
    EXPECT_EQ(dlg->utg_idfaar->text(), QStringLiteral("2021"));
    EXPECT_EQ(dlg->utg_idkontsiff->text(), SeIdentityCheckDigit(QStringLiteral("2"), QStringLiteral("123")));
    EXPECT_EQ(status(), QStringLiteral("2 handjur med samma individnr."));
    EXPECT_EQ(dlg->State().IdOnrCount, 2);
    // The press asks for confirmation although "Konfirmera" is off; No registers nothing.
    boxes.clear();
    boxes.answer(Host::IdNo);
    press();
    EXPECT_EQ(boxes.texts().value(0), QString::fromUtf8("Är uppgifterna korrekta?"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_journal")).toInt(), 2);

    // While the ear-number combo has the focus a barn number typed there does not refill.
    enter(dlg->utg_idonr);
    dlg->utg_idbonr->setEditText(QStringLiteral("11"));
    EXPECT_EQ(dlg->utg_bes->text(), QStringLiteral("2"));
    enter(dlg->utg_idbonr);
    dlg->utg_idbonr->setEditText(QString());
    dlg->utg_idbonr->setEditText(QStringLiteral("11"));
    EXPECT_EQ(dlg->utg_bes->text(), QStringLiteral("1"));

    // A cow picked while one more cow and a bull share her number.
    setText(dlg->cboUtgKoen, QStringLiteral("Hondjur"));
    enter(dlg->utg_idonr);
    ASSERT_EQ(dlg->utg_idonr->count(), 2);
    dlg->utg_idonr->setCurrentIndex(1);
    EXPECT_EQ(status(), QStringLiteral("2 hondjur och 1 handjur med samma individnr."));

    // The warning's texts.
    struct Case {
        const char *sex;
        int males, females;
        const char *text;
    } cases[] = {
        {"Handjur", 1, 0, ""},
        {"Handjur", 1, 2, "2 hondjur med samma individnr."},
        {"Hondjur", 3, 1, "3 handjur med samma individnr."},
        {"", 5, 5, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ferbo::IdOnrWarning(QString::fromLatin1(c.sex), c.males, c.females).toStdString(), c.text);
}

TEST_F(RegIdentity, DepartureCausesEnableSubCausesAndRecipient)
{
    open(Ferbo::jcUtg);
    struct Case {
        const char *sex;
        bool group;
        int cause;
        bool subCauses, recipient;
    } cases[] = {
        {"Handjur", false, 1, false, false}, // slaughter of a single male
        {"Hondjur", false, 1, true, false},
        {"Handjur", true, 1, true, false},
        {"Hondjur", false, 0, false, true}, // sale: a recipient, no sub-causes
    };
    for (const Case &c : cases) {
        dlg->rbnGrupp->setChecked(c.group);
        dlg->rbnIndivid->setChecked(!c.group);
        setText(dlg->cboUtgKoen, QString::fromLatin1(c.sex));
        dlg->utg_kdutg->setCurrentIndex(-1);
        dlg->idbesml->setEditText(QStringLiteral("4444"));
        Ferbo::utg_kdutgEnter(*dlg);
        dlg->utg_biorsak1->addItem(QStringLiteral("11 Juver"));
        dlg->utg_biorsak1->setCurrentIndex(0);
        dlg->utg_kdutg->setCurrentIndex(c.cause);
        EXPECT_EQ(dlg->utg_biorsak1->isEnabled(), c.subCauses) << c.sex << c.group << c.cause;
        EXPECT_EQ(dlg->utg_biorsak2->isEnabled(), c.subCauses);
        if (!c.subCauses) {
            EXPECT_EQ(dlg->utg_biorsak1->currentIndex(), -1);
        }
        EXPECT_EQ(dlg->mlregGB1->isEnabled(), c.recipient);
        EXPECT_EQ(dlg->idbesml->currentText().isEmpty(), !c.recipient);
    }
}

TEST_F(RegIdentity, IdentityListOfAReturnFromTemporarilyIn)
{
    journal(QStringLiteral("T-I"), QStringLiteral("SE"), 54321, 201, 2, 0, QStringLiteral("2024-02-01"), 0, 54321,
            QStringLiteral("Tillbaka i maj"));
    exec(QStringLiteral("UPDATE yr_journal SET idkontsiff = 4 WHERE idonr = 201"));
    journal(QStringLiteral("T-I"), QStringLiteral("7"), 3, 202, 2, 0, QStringLiteral("2024-01-01"));
    journal(QStringLiteral("RTI"), QStringLiteral("7"), 3, 202, 2, 0, QStringLiteral("2024-02-01"));
    journal(QStringLiteral("T-I"), QStringLiteral("SE"), 54321, 203, 1, 0, QStringLiteral("2024-02-01"));
    open(Ferbo::jcRti);
    setText(dlg->cboTuKoen, QStringLiteral("Hondjur"));
    enter(dlg->cboRtiSeId);
    ASSERT_EQ(dlg->cboRtiSeId->count(), 1);
    EXPECT_EQ(dlg->cboRtiSeId->itemText(0), QStringLiteral("SE-054321-0201-4"));
    dlg->cboRtiSeId->setCurrentIndex(0);
    EXPECT_EQ(dlg->tu_bes->text(), QStringLiteral("54321"));
    EXPECT_EQ(dlg->edtRtiIdOnr->text(), QStringLiteral("201"));
    EXPECT_EQ(dlg->tu_idfaar->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->idbesml->currentText(), QStringLiteral("54321"));
    EXPECT_EQ(dlg->motll->toPlainText(), QStringLiteral("Tillbaka i maj"));
    EXPECT_EQ(form->DataModule()->Animal2.Sex, 2);
    // An identity that matches no stay empties the fields, the recipient and the note.
    dlg->cboRtiSeId->setEditText(QStringLiteral("SE-054321-0999"));
    EXPECT_EQ(dlg->edtRtiIdOnr->text(), QString());
    EXPECT_EQ(dlg->idbesml->currentText(), QString());
    EXPECT_EQ(dlg->motll->toPlainText(), QString());
}

TEST_F(RegIdentity, PurchaseIdentityQuestionAndCheckDigit)
{
    open(Ferbo::jcInk);
    dlg->ink_bes->setText(QStringLiteral("23456"));
    dlg->ink_idonr->setText(QStringLiteral("77"));
    // "5" answered No: stays, without a check digit.
    dlg->ink_idkontsiff->setText(QStringLiteral("9"));
    enter(dlg->ink_for);
    dlg->ink_for->setEditText(QStringLiteral("5"));
    boxes.answer(Host::IdNo);
    leave();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Har individen SE-nummer?")});
    EXPECT_EQ(dlg->ink_for->currentText(), QStringLiteral("5"));
    EXPECT_EQ(dlg->ink_idkontsiff->text(), QString());
    // Answered Yes: "SE", and the check digit of herd and ear number.
    boxes.clear();
    enter(dlg->ink_for);
    dlg->ink_for->setEditText(QStringLiteral("5"));
    boxes.answer(Host::IdYes);
    leave();
    EXPECT_EQ(dlg->ink_for->currentText(), QStringLiteral("SE"));
    leave();
    EXPECT_EQ(dlg->ink_idkontsiff->text(), SeIdentityCheckDigit(QStringLiteral("23456"), QStringLiteral("77")));
    // Leaving the ear number copies it to the barn number when "Gen löpnr" is ticked.
    dlg->ink_bnrgen->setEnabled(true);
    dlg->ink_bnrgen->setChecked(true);
    enter(dlg->ink_idonr);
    dlg->ink_idonr->setText(QStringLiteral("78"));
    leave();
    EXPECT_EQ(dlg->ink_idbonr->text(), QStringLiteral("78"));
    EXPECT_EQ(dlg->ink_idkontsiff->text(), SeIdentityCheckDigit(QStringLiteral("23456"), QStringLiteral("78")));
    enter(dlg->ink_bnrgen);
    dlg->ink_bnrgen->setChecked(false);
    leave();
    EXPECT_EQ(dlg->ink_idbonr->text(), QString());
    EXPECT_FALSE(dlg->ink_idbonr->isEnabled());
    // The calvings are asked for a cow only.
    setText(dlg->cboInkKoen, QStringLiteral("Ko"));
    EXPECT_TRUE(dlg->ink_kalvningar->isVisibleTo(dlg));
    setText(dlg->cboInkKoen, QStringLiteral("Kviga"));
    EXPECT_FALSE(dlg->ink_kalvningar->isVisibleTo(dlg));

    // kontsiffkoll: the right digit passes, any other marks the caption the name stands for.
    boxes.clear();
    const QString right = SeIdentityCheckDigit(QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(Ferbo::kontsiffkoll(*dlg, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Label7"), right));
    EXPECT_TRUE(boxes.texts().isEmpty());
    const QString wrong = QString::number((right.toInt() + 1) % 10);
    EXPECT_FALSE(Ferbo::kontsiffkoll(*dlg, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Label7"), wrong));
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->ink_idkontsiff)));
    EXPECT_FALSE(Ferbo::kontsiffkoll(*dlg, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Label22"), wrong));
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->moder_idonr)));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Var god kontrollera djurets identitet \rFel kontrollsiffra "),
                                          QStringLiteral("Var god kontrollera moders identitet \rFel kontrollsiffra ")}));
}

} // namespace
