// A farmer's first day on a new installation: with the code lists the installation brings,
// a birth with twins, a departure with a sub-cause and a recipient, a purchase and a group
// purchase go through the registration window by mouse and keyboard alone, and the rows
// hold the codes chosen. A breed that is no breed of the list is refused, never stored as
// nothing; a calf's breeds are derived from a crossbred parent as a purchase's are.
#include "RegWindowFixture.h"

#include "CodeListRoutines.h"
#include "FarmerInput.h"
#include "HostServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>

using namespace FerboTest;

namespace {

class NewInstallation : public NewInstallationWindow {
protected:
    void pressAnswering(std::initializer_list<int> answers)
    {
        for (int answer : answers) boxes.answer(answer);
        Click(dlg->bbnRegister);
    }
    // A calf of cow 7, typed and picked as the farmer does, from the birth date on.
    void calf(const QString &sex, const QString &earNo)
    {
        Type(dlg->fod_foddate, QStringLiteral("2024-05-02"));
        Pick(dlg->fod_kdkoen, sex);
        Type(dlg->fod_idonr, earNo);
        Key(Qt::Key_Tab); // leaving the ear number gives the check digit and the barn number
        Pick(dlg->fod_kforloppmor, QStringLiteral("Normal"));
        Pick(dlg->fod_anvandning, QStringLiteral("Rekrytering"));
        Pick(dlg->moder_idonr_v, QStringLiteral("7"));
    }
    QString calfRow(int earNo)
    {
        return rows(QStringLiteral("SELECT h.kdrasd1, h.kdrasd2, k.kdfloss, k.kdkanv FROM yr_harst h JOIN yr_kalvning k "
                                   "ON k.idkoera = h.idonr WHERE h.idonr = %1")
                        .arg(earNo))
            .join(u';');
    }
};

TEST_F(NewInstallation, BirthWithTwins)
{
    open();
    calf(QStringLiteral("Kviga"), QStringLiteral("201"));
    Pick(dlg->fod_rasd2, QStringLiteral("SJB"));
    pressAnswering({Host::IdNo}); // "Fler djur?"
    ASSERT_EQ(calfRow(201), QStringLiteral("|2|1|1")) << boxes.texts().join(u'|').toStdString();

    calf(QStringLiteral("Tjur"), QStringLiteral("202"));
    Click(dlg->fp2); // a father outside the herd, Swedish Holstein
    Pick(dlg->fader_rasd2, QStringLiteral("SLB"));
    pressAnswering({Host::IdYes, Host::IdNo}); // "Flerfödsel?", "Fler djur?"
    // The twin's breeds come from its parents as the list has them.
    EXPECT_EQ(calfRow(202), QStringLiteral("4|2|1|1")) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT kvkalv FROM yr_harst WHERE idonr = 7")).toInt(), 3);
}

TEST_F(NewInstallation, TypedBreedIsTheListsOrRefused)
{
    open();
    calf(QStringLiteral("Kviga"), QStringLiteral("201"));
    Type(dlg->fod_rasd2, QStringLiteral("xyz"));
    pressAnswering({});
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Ras måste anges för djuret eller för fader och moder"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE idonr = 201")).toInt(), 0);
    EXPECT_EQ(dlg->fod_rasd2->currentText(), QStringLiteral("xyz")); // nothing the farmer typed is lost
    EXPECT_TRUE(isRed(dlg->CaptionOf(dlg->fod_rasd2)));

    boxes.clear();
    Type(dlg->fod_rasd2, QStringLiteral("srb"));
    pressAnswering({Host::IdNo});
    EXPECT_EQ(calfRow(201), QStringLiteral("|1|1|1")) << boxes.texts().join(u'|').toStdString();
}

TEST_F(NewInstallation, CalfOfACrossbredFatherIsCrossbred)
{
    open();
    calf(QStringLiteral("Kviga"), QStringLiteral("201"));
    Click(dlg->fp2); // "Ej i besättn"
    Pick(dlg->fader_rasd1, QStringLiteral("SRB"));
    Pick(dlg->fader_rasd2, QStringLiteral("SLB"));
    // A refused press (no mother chosen) keeps the calf's breed typed before it.
    Type(dlg->fod_rasd2, QStringLiteral("SJB"));
    Click(dlg->mp1);
    pressAnswering({});
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Moderns identitet saknas, individnummer måste anges"));
    EXPECT_EQ(dlg->fod_rasd2->currentText(), QStringLiteral("2 SJB"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM yr_harst WHERE idonr = 201")).toInt(), 0);

    // Without a breed of its own: crossbred from the father, Jersey from the mother.
    boxes.clear();
    Type(dlg->fod_rasd2, QString());
    Pick(dlg->moder_idonr_v, QStringLiteral("7"));
    Click(dlg->fp2);
    Pick(dlg->fader_rasd1, QStringLiteral("SRB"));
    Pick(dlg->fader_rasd2, QStringLiteral("SLB"));
    pressAnswering({Host::IdNo});
    EXPECT_EQ(calfRow(201), QStringLiteral("99|2|1|1")) << boxes.texts().join(u'|').toStdString();
}

// A cow sold for life with a reason and a recipient; a heifer bought; then, in the same
// window, a group bought back: the supplier box opens again after the departure's cause
// had closed it.
TEST_F(NewInstallation, DeparturePurchaseAndGroupPurchase)
{
    exec(QStringLiteral("INSERT INTO yr_grp (idgrpnr, begrp) VALUES (1, 'Tillbaka')"));
    for (int ear : {101, 102}) {
        animal(QStringLiteral("SE"), 12345, ear, 2, 2020, ear - 100, QStringLiteral("U"), QStringLiteral(", DAFOED, KDRASD2"),
               {QStringLiteral("2020-03-04"), 1});
        journal(QStringLiteral("UTG"), QStringLiteral("SE"), 12345, ear, 2, 2020, QStringLiteral("2023-01-01"), ear - 100);
        exec(QStringLiteral("INSERT INTO yr_grpdjur (idgrpnr, idfor, idbes, idonr, kdkoen, idfaar, idkontsiff, idbonr, dafoed, "
                            "kddjurtyp, kvkalv, kdrasd2) VALUES (1, 'SE', 12345, ?, 2, 2020, ?, ?, '2020-03-04', 0, 2, 1)"),
             {ear, SeIdentityCheckDigit(QStringLiteral("12345"), QString::number(ear)).toInt(), ear - 100});
    }
    open(Ferbo::jcUtg);
    Type(dlg->utg_handdate, QStringLiteral("2024-05-02"));
    Pick(dlg->cboUtgKoen, QStringLiteral("Hondjur"));
    Pick(dlg->utg_idbonr, QStringLiteral("7"));
    Pick(dlg->utg_kdutg, QStringLiteral("Såld till livdjur"));
    Pick(dlg->utg_biorsak1, QStringLiteral("Fruktsamhet"));
    Type(dlg->idbesml, QStringLiteral("54321"));
    pressAnswering({Host::IdNo});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, kdutgh, kdutgb1 FROM yr_harst WHERE idonr = 7")),
              QStringList{QStringLiteral("U|61|52")})
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(idbesml AS INTEGER), kdutgh FROM yr_journal WHERE kdkatj = 'UTG' AND idonr = 7")),
              QStringList{QStringLiteral("54321|61")});

    boxes.clear();
    click(Ferbo::jcInk);
    Type(dlg->ink_handdate, QStringLiteral("2024-05-03"));
    Pick(dlg->cboInkKoen, QStringLiteral("Kviga"));
    Type(dlg->ink_bes, QStringLiteral("22233"));
    Type(dlg->ink_idonr, QStringLiteral("50"));
    Key(Qt::Key_Tab);
    Pick(dlg->ink_rasd2, QStringLiteral("SRB"));
    Type(dlg->ink_foddate, QStringLiteral("2023-02-01"));
    Type(dlg->idbesml, QStringLiteral("22233"));
    pressAnswering({Host::IdNo});
    EXPECT_EQ(rows(QStringLiteral("SELECT kdaktiv, kdrasd2, idbonr FROM yr_harst WHERE idbes = 22233 AND idonr = 50")),
              QStringList{QStringLiteral("A|1|50")})
        << boxes.texts().join(u'|').toStdString();

    boxes.clear();
    Click(dlg->rbnGrupp);
    Pick(dlg->ink_grupp, QStringLiteral("Tillbaka"));
    Type(dlg->ink_handdate, QStringLiteral("2024-05-04"));
    ASSERT_TRUE(dlg->idbesml->isEnabled());
    Type(dlg->idbesml, QStringLiteral("4444"));
    pressAnswering({Host::IdNo});
    EXPECT_EQ(rows(QStringLiteral("SELECT idonr, kdaktiv FROM yr_harst WHERE idonr IN (101, 102) ORDER BY idonr")),
              (QStringList{QStringLiteral("101|A"), QStringLiteral("102|A")}))
        << boxes.texts().join(u'|').toStdString();
}

} // namespace
