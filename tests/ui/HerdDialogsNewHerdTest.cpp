// The new-herd dialog: its numbers and echo, the scheme boxes, and the close checks of OK
// step by step, driven by key and mouse input with the message boxes and the file dialog
// answered through their seams.
#include "HerdDialogsTestSupport.h"
#include "Nybes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

using namespace HerdDialogTest;

namespace {

// Each value joins the buttons with the icon, as the recorder keeps them in one number, so
// comparing the flags checks both.
constexpr int Info = Host::MbOk | Host::MbIconInformation;
constexpr int Error = Host::MbOk | Host::MbIconError;
constexpr int YesNo = Host::MbYesNo | Host::MbIconQuestion;
constexpr int YesNoCancel = Host::MbYesNoCancel | Host::MbIconQuestion;

struct Box {
    QString text;
    int flags;
};

// One row of the table below: what is typed and clicked, the answers queued beforehand, and the
// outcome. With accepted false the dialog must still be open.
struct CloseCase {
    const char *name;
    QString association, herd;
    bool milkAndDravell;     // "Mjölkproduktion" and "Dravell" clicked
    QList<int> answers;      // answers to the questions, in order
    QList<Box> expected;     // every box shown, in order
    bool accepted;
    const char *focused;     // the edit that gets the focus with its text selected; "" none
};

// Must build the same format as expectedText, since the two strings are compared directly. One
// line with each text and its flags in hex lets a failure show the whole sequence of boxes.
QString boxesText(const TestSupport::MessageBoxRecorder &r)
{
    QStringList out;
    for (const auto &b : r.shown()) out << QStringLiteral("%1 [%2]").arg(b.text).arg(b.flags, 0, 16);
    return out.join(QStringLiteral("; "));
}

QString expectedText(const QList<Box> &boxes)
{
    QStringList out;
    for (const Box &b : boxes) out << QStringLiteral("%1 [%2]").arg(b.text).arg(b.flags, 0, 16);
    return out.join(QStringLiteral("; "));
}

} // namespace

TEST(HerdDialogsNewHerd, CloseChecksRunInTheirOrder)
{
    const QString registered = QStringLiteral("Besättningen finns redan!");
    const QString balance = QStringLiteral("Vill du läsa in en ingående balans?");
    const QString association = QStringLiteral("Är besättningen anslutning till husdjursförening?");
    // Rows that expect a single refusal leave the other entries acceptable, so the box shown
    // belongs to the check the row names. The order of two questions shows in "no scheme, no
    // association": the first IdNo answers the association question, the second the balance
    // question. Leading zeros do not matter: "000555" is refused as the registered 555.
    const QList<CloseCase> cases = {
        {"association 0", "0", "1234", true, {}, {{"Felaktigt föreningsnummer!", Info}}, false, "edtIdFor"},
        {"association 00", "00", "1234", true, {}, {{"Felaktigt föreningsnummer!", Info}}, false, "edtIdFor"},
        {"herd 0", "7", "0", true, {}, {{"Felaktigt besättningsnummer!", Info}}, false, "edtIdBes"},
        {"herd 00", "7", "00", true, {}, {{"Felaktigt besättningsnummer!", Info}}, false, "edtIdBes"},
        {"herd 000000", "7", "000000", true, {}, {{"Felaktigt besättningsnummer!", Info}}, false, "edtIdBes"},
        {"no herd", "7", "", true, {}, {{"Besättningsnummer måste anges!", Info}}, false, "edtIdBes"},
        {"registered", "7", "555", true, {}, {{registered, Info}}, false, "edtIdBes"},
        {"registered with zeros", "7", "000555", true, {}, {{registered, Info}}, false, "edtIdBes"},
        {"scheme without association", "", "1234", true, {}, {{"Föreningsnummer måste anges!", Error}}, false,
         "edtIdFor"},
        {"no scheme, belongs to an association", "", "1234", false, {Host::IdYes},
         {{association, YesNo}, {"Föreningsnummer och anslutningsform måste anges!", Info}}, false, "edtIdFor"},
        {"no scheme, no association", "", "1234", false, {Host::IdNo, Host::IdNo},
         {{association, YesNo}, {balance, YesNoCancel}}, true, ""},
        {"no scheme but an association", "7", "1234", false, {}, {{"Anslutningsform måste anges!", Info}}, false,
         "edtIdFor"},
        {"opening balance cancelled", "7", "1234", true, {Host::IdCancel}, {{balance, YesNoCancel}}, false, ""},
        {"no opening balance", "7", "1234", true, {Host::IdNo}, {{balance, YesNoCancel}}, true, ""},
    };
    Suite suite;
    // A register row is enough for the refusal of 555; no database is created for it.
    suite.registerHerd(7, 555, true, true);
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The suite is shared by the rows, so the boxes of the previous one must go before this
        // one's are compared.
        suite.boxes.clear();
        for (int a : c.answers) suite.boxes.answer(a);
        // A new dialog for each row gives empty fields and unchecked boxes. typeInto depends on
        // that, because it does not clear the text already in an edit.
        TNyBesDlg d(suite.db());
        d.show();
        typeInto(d.edtIdFor, c.association);
        typeInto(d.edtIdBes, c.herd);
        if (c.milkAndDravell) {
            // "Mjölkproduktion" goes first because "Dravell" is disabled, and would ignore the
            // click, until it is checked.
            QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
            QTest::mouseClick(d.chkKontroll, Qt::LeftButton);
        }
        QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
        EXPECT_EQ(boxesText(suite.boxes), expectedText(c.expected));
        EXPECT_EQ(d.isVisible(), !c.accepted);
        // A dialog that has not closed still has its initial result, which equals Rejected, so the
        // visibility above is what tells a refusal from a cancel.
        EXPECT_EQ(d.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        // No row answers Yes to the balance question, so no file may be set and no file dialog
        // requested.
        EXPECT_TRUE(d.OpeningBalanceFile.isEmpty());
        EXPECT_TRUE(suite.host.fileRequests.isEmpty());
        if (*c.focused) {
            // The table names the edit as text because its rows are built before the dialogs
            // exist.
            QLineEdit *field = QString::fromLatin1(c.focused) == QLatin1String("edtIdFor") ? d.edtIdFor : d.edtIdBes;
            EXPECT_EQ(d.focusWidget(), field);
            // With the whole text selected, the next key replaces the refused entry. An empty
            // field passes with both strings empty.
            EXPECT_EQ(field->selectedText(), field->text());
        }
        // A refused dialog keeps every entry.
        EXPECT_EQ(d.edtIdFor->text(), c.association);
        EXPECT_EQ(d.edtIdBes->text(), c.herd);
        EXPECT_EQ(d.chkKontroll->isChecked(), c.milkAndDravell);
    }
    // Nothing was added by the checks.
    EXPECT_EQ(suite.commonValue(QStringLiteral("SELECT count(*) FROM yr_besreg")).toInt(), 1);
    // Two rows were accepted for 1234, yet no database may exist: the dialog collects the entries
    // and leaves adding the herd to its caller.
    EXPECT_FALSE(suite.db().DatabaseExists(1234));
}

TEST(HerdDialogsNewHerd, AcceptedEntriesComeBackAsNumbers)
{
    Suite suite;
    suite.boxes.answer(Host::IdNo); // the question about an association
    suite.boxes.answer(Host::IdNo); // no opening balance
    TNyBesDlg d(suite.db());
    d.show();
    // Keys other than digits are dropped; the echo follows every change.
    typeInto(d.edtIdBes, QStringLiteral("0a1-2 3"));
    // Of "0a1-2 3" the digits 0, 1, 2 and 3 remain, leading zero included; the echo pads them to
    // six places.
    EXPECT_EQ(d.edtIdBes->text(), QStringLiteral("0123"));
    EXPECT_EQ(d.lblIdBes->text(), QStringLiteral("000123"));
    typeInto(d.edtIdFor, QStringLiteral("x"));
    EXPECT_EQ(d.edtIdFor->text(), QString());
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted) << boxesText(suite.boxes).toStdString();
    // The getters return the number as text, so the leading zero is gone. An association left
    // empty comes back as "0", although a typed "0" is refused.
    EXPECT_EQ(d.GetIdBesText(), QStringLiteral("123"));
    EXPECT_EQ(d.GetIdForText(), QStringLiteral("0"));
    EXPECT_FALSE(d.GetKdMjolkPr() || d.GetKontroll() || d.GetHKontr() || d.GetSemin() || d.GetKdKottPr()
                 || d.GetKottKon());
}

TEST(HerdDialogsNewHerd, SchemeBoxesFollowTheirProductionKind)
{
    Suite suite;
    TNyBesDlg d(suite.db());
    d.show();
    for (QCheckBox *scheme : {d.chkKontroll, d.chkHKontr, d.chkSemin, d.chkKottKon}) EXPECT_FALSE(scheme->isEnabled());
    QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
    EXPECT_TRUE(d.chkKontroll->isEnabled());
    EXPECT_FALSE(d.chkKottKon->isEnabled());
    QTest::mouseClick(d.chkKontroll, Qt::LeftButton);
    // The milk schemes exclude each other: checking this one must clear "Dravell", checked just
    // before.
    QTest::mouseClick(d.chkSemin, Qt::LeftButton);
    EXPECT_FALSE(d.chkKontroll->isChecked());
    EXPECT_TRUE(d.chkSemin->isChecked());
    QTest::mouseClick(d.chkSemin, Qt::LeftButton); // all three may be unchecked
    EXPECT_FALSE(d.chkSemin->isChecked() || d.chkKontroll->isChecked() || d.chkHKontr->isChecked());
    QTest::mouseClick(d.chkHKontr, Qt::LeftButton);
    QTest::mouseClick(d.chkKdKottPr, Qt::LeftButton);
    QTest::mouseClick(d.chkKottKon, Qt::LeftButton);
    // Unchecking milk production must clear and disable its own scheme but leave the meat scheme
    // alone. The last click does the same for the meat side.
    QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
    EXPECT_FALSE(d.chkHKontr->isChecked());
    EXPECT_FALSE(d.chkHKontr->isEnabled());
    EXPECT_TRUE(d.chkKottKon->isChecked());
    QTest::mouseClick(d.chkKdKottPr, Qt::LeftButton);
    EXPECT_FALSE(d.chkKottKon->isChecked());
    EXPECT_FALSE(d.chkKottKon->isEnabled());
}

TEST(HerdDialogsNewHerd, OpeningBalanceIsChosenThroughTheFileDialog)
{
    Suite suite;
    TNyBesDlg d(suite.db());
    d.show();
    typeInto(d.edtIdFor, QStringLiteral("7"));
    // The leading zero separates two uses of the entry: the file name keeps it, as in
    // IB_01234.dat, while GetIdBesText gives 1234.
    typeInto(d.edtIdBes, QStringLiteral("01234"));
    QTest::mouseClick(d.chkKdKottPr, Qt::LeftButton);
    QTest::mouseClick(d.chkKottKon, Qt::LeftButton);

    // Cancelling the file dialog keeps the dialog open with every entry.
    suite.boxes.answer(Host::IdYes);
    // No file answer is queued yet, so the file dialog counts as cancelled.
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(suite.host.fileRequests.size(), 1);
    const Host::FileDialogRequest request = suite.host.fileRequests.first();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, QStringLiteral("Läs in ingående balans"));
    EXPECT_EQ(request.filters, QStringList{QStringLiteral("Ingående balans (IB_01234.dat)")});
    EXPECT_EQ(QFileInfo(request.fileName).fileName(), QStringLiteral("IB_01234.dat"));
    // The proposed file lies directly in the desktop folder; both sides are made absolute so that
    // the paths compare in the same form.
    EXPECT_EQ(QFileInfo(request.fileName).absolutePath(),
              QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).absoluteFilePath());
    EXPECT_TRUE(d.OpeningBalanceFile.isEmpty());
    EXPECT_EQ(d.edtIdBes->text(), QStringLiteral("01234"));
    EXPECT_TRUE(d.chkKottKon->isChecked());

    const QString file = HerdTest::writeOpeningBalance(suite.installation.dataFile(QStringLiteral("IB_01234.dat")),
                                                       {HerdTest::openingBalanceRecord()});
    // The balance question comes again with the second OK, so it needs its own IdYes as well as
    // the file answer. The path checked afterwards is the one answered here, not the one proposed.
    suite.host.fileAnswers << Host::FileDialogAnswer{file, 0};
    suite.boxes.answer(Host::IdYes);
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.OpeningBalanceFile, file);
    EXPECT_EQ(d.GetIdBesText(), QStringLiteral("1234"));
    EXPECT_EQ(d.GetIdForText(), QStringLiteral("7"));
    EXPECT_TRUE(d.GetKdKottPr() && d.GetKottKon());
}

TEST(HerdDialogsNewHerd, ExistingDatabaseClosesWithoutOpeningBalance)
{
    Suite suite;
    suite.addHerd(7, 1234, {true, true, false, false, false, false});
    // Deleting the register row but keeping the database makes the herd pass the check for a
    // registered one while its database is still found.
    SqliteDb::exec(suite.common(), QStringLiteral("DELETE FROM yr_besreg WHERE idbesnr = 1234"));
    TNyBesDlg d(suite.db());
    d.show();
    typeInto(d.edtIdFor, QStringLiteral("7"));
    typeInto(d.edtIdBes, QStringLiteral("1234"));
    QTest::mouseClick(d.chkKdMjolkPr, Qt::LeftButton);
    QTest::mouseClick(d.chkHKontr, Qt::LeftButton);
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    // This message takes the place of the balance question, so no answer is queued and no file is
    // asked for.
    EXPECT_EQ(suite.boxes.texts(), QStringList{QStringLiteral("Besättningen är nu tillagd med befintlig databas!")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.OpeningBalanceFile.isEmpty());
    EXPECT_TRUE(suite.host.fileRequests.isEmpty());
}

TEST(HerdDialogsNewHerd, FailingRegisterLookUpStopsTheChecks)
{
    Suite suite;
    // With the table renamed the query itself fails, which the dialog must tell apart from a herd
    // that is simply not registered.
    SqliteDb::exec(suite.common(), QStringLiteral("ALTER TABLE yr_besreg RENAME TO yr_besreg_gone"));
    TNyBesDlg d(suite.db());
    d.show();
    typeInto(d.edtIdBes, QStringLiteral("1234"));
    QTest::mouseClick(d.Buttons.OKBtn, Qt::LeftButton);
    // With no scheme and no association the association question would otherwise follow, so a
    // single box shows that the error ended the checks.
    ASSERT_EQ(suite.boxes.shown().size(), 1);
    EXPECT_EQ(suite.boxes.shown()[0].text, QStringLiteral("Fel i besättningsregistret!"));
    EXPECT_EQ(suite.boxes.shown()[0].flags, Error);
    EXPECT_TRUE(d.isVisible());
}

TEST(HerdDialogsNewHerd, CancelCanBeDisabled)
{
    Suite suite;
    TNyBesDlg d(suite.db());
    d.SetCancelEnabled(false);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.SetCancelEnabled(true);
    QTest::keyClick(&d, Qt::Key_Escape);
    // Rejected is also the initial result, so the hidden dialog is the real sign that Escape works
    // again.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
