/*
 * Edits a sire's identity in number boxes. The caller fills them through the setters and reads
 * them back through the getters, and CloseChecks takes a negative number as not given. Checks come
 * at two moments: leaving a box runs rangeExit or breedExit on that box alone, while CloseChecks
 * compares the boxes in pairs. The breed box holds one or two codes in one text, which SetRas
 * joins and GetRas splits for both checks.
 */
#include "TjurIdEdit.h"

#include "ExtUtils.h"
#include "Globals.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravell {

namespace {

// A breed part: its number, -1 when empty or no number.
int sireBreedPart(const QString &part)
{
    // toInt fails on an empty text and on a mixed one such as "1x", and both become -1. A typed 0
    // stays 0, so that breedExit can refuse it.
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

TTjurIdEditDlg::TTjurIdEditDlg(QWidget *parent) : TIdDialog(parent)
{
    setObjectName(QStringLiteral("TjurIdEditDlg"));
    setWindowTitle(QStringLiteral("Tjuridentitet"));

    auto *stam = new QGroupBox(this);
    auto *stamForm = new QFormLayout(stam);
    edtRas = IdDialog::NewNumberBox(stam, 5, QStringLiteral("/"));
    edtRas->setObjectName(QStringLiteral("EditRas"));
    edtStbNr = IdDialog::NewNumberBox(stam, 6);
    edtStbNr->setObjectName(QStringLiteral("EditStbNr"));
    stamForm->addRow(QStringLiteral("&Ras:"), edtRas);
    stamForm->addRow(QStringLiteral("&Stamboksnr:"), edtStbNr);

    auto *station = new QGroupBox(this);
    auto *stationForm = new QFormLayout(station);
    edtTjc = IdDialog::NewNumberBox(station, 2);
    edtTjc->setObjectName(QStringLiteral("EditTjc"));
    edtKodNr = IdDialog::NewNumberBox(station, 4);
    edtKodNr->setObjectName(QStringLiteral("EditKodNr"));
    stationForm->addRow(QStringLiteral("&Tjurcentral:"), edtTjc);
    stationForm->addRow(QStringLiteral("&Kodnr:"), edtKodNr);

    QGroupBox *identity = nullptr;
    // Fills in the group and the three boxes it is given, so it must run before identity goes into
    // the layout and before the OnLeave calls on edtFBes and edtFOnr.
    IdDialog::NewBirthIdentityRows(this, identity, cbFFor, edtFBes, edtFOnr);

    QDialogButtonBox *buttons = NewEditButtons(DeleteBtn, Deleted);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stam);
    layout->addWidget(station);
    layout->addWidget(identity);
    layout->addWidget(buttons);

    // The limits belong with the box sizes above: 6 goes with 999999, 2 with 99 and 4 with 9999.
    // The setters repeat the same limits, so a change is needed in all three places.
    OnLeave(edtRas, [this] { return breedExit(); });
    OnLeave(edtStbNr, [this] { return rangeExit(edtStbNr, QStringLiteral("Stamboksnr"), 999999); });
    OnLeave(edtTjc, [this] { return rangeExit(edtTjc, QStringLiteral("Tjurcentral"), 99); });
    OnLeave(edtKodNr, [this] { return rangeExit(edtKodNr, QStringLiteral("Kodnr"), 9999); });
    OnLeave(edtFBes, [this] { return rangeExit(edtFBes, QStringLiteral("Besättning"), 999999); });
    OnLeave(edtFOnr, [this] { return rangeExit(edtFOnr, QStringLiteral("Öronnummer"), 9999); });
}

// A code outside 1 to 99 is left out, and with both out the box is emptied. A lone first code
// loses its place: (34, 0) shows "34", which GetRas gives back as (-1, 34).
void TTjurIdEditDlg::SetRas(int breed1, int breed2)
{
    QString text;
    if (breed1 >= 1 && breed1 <= 99)
        text = QString::number(breed1);
    if (breed2 >= 1 && breed2 <= 99) {
        if (!text.isEmpty())
            text += QLatin1Char('/');
        text += QString::number(breed2);
    }
    edtRas->setText(text);
}

void TTjurIdEditDlg::SetStbNr(int number) { IdDialog::SetValue(edtStbNr, number, 1, 999999); }
void TTjurIdEditDlg::SetTjc(int station) { IdDialog::SetValue(edtTjc, station, 1, 99); }
void TTjurIdEditDlg::SetKodNr(int code) { IdDialog::SetValue(edtKodNr, code, 1, 9999); }
void TTjurIdEditDlg::SetFFor(int association) { IdDialog::SelectAssociation(cbFFor, association); }
void TTjurIdEditDlg::SetFBes(int herd) { IdDialog::SetValue(edtFBes, herd, 1, 999999); }
void TTjurIdEditDlg::SetFOnr(int number) { IdDialog::SetValue(edtFOnr, number, 1, 9999); }

void TTjurIdEditDlg::GetRas(int &breed1, int &breed2) const
{
    const QString text = edtRas->text().trimmed();
    const int slash = text.indexOf(QLatin1Char('/'));
    // A missing slash and a slash with nothing behind it both leave second empty, so "12" and
    // "12/" take the branch for one code. "/12" takes the other branch and gives (-1, 12) as well.
    const QString second = slash < 0 ? QString() : text.mid(slash + 1);
    if (second.trimmed().isEmpty()) {
        breed1 = -1;
        breed2 = sireBreedPart(slash < 0 ? text : text.left(slash));
    } else {
        breed1 = sireBreedPart(text.left(slash));
        breed2 = sireBreedPart(second);
    }
}

int TTjurIdEditDlg::GetStbNr() const { return IdDialog::Value(edtStbNr); }
int TTjurIdEditDlg::GetTjc() const { return IdDialog::Value(edtTjc); }
int TTjurIdEditDlg::GetKodNr() const { return IdDialog::Value(edtKodNr); }
int TTjurIdEditDlg::GetFFor() const { return IdDialog::Association(cbFFor); }
int TTjurIdEditDlg::GetFBes() const { return IdDialog::Value(edtFBes); }
int TTjurIdEditDlg::GetFOnr() const { return IdDialog::Value(edtFOnr); }

bool TTjurIdEditDlg::rangeExit(QLineEdit *box, const QString &field, int high)
{
    // An empty box passes, since a field may be left out; a 0 does not. The test looks at the
    // lower limit, and high goes into the message only.
    if (box->text().trimmed().isEmpty() || IdDialog::Value(box) >= 1)
        return true;
    ShowRangeError(box->text(), field, QStringLiteral("1"), QString::number(high), ftUnknown);
    return false;
}

bool TTjurIdEditDlg::breedExit()
{
    int breed1 = -1, breed2 = -1;
    GetRas(breed1, breed2);
    for (const int code : {breed1, breed2}) {
        // -1 is a part not given and passes. "0/12" is refused for its 0 and "100" for being above
        // 99; the message shows the whole text of the box.
        if (code != -1 && (code < 1 || code > 99)) {
            ShowRangeError(edtRas->text(), QStringLiteral("Ras"), QStringLiteral("1"), QStringLiteral("99"), ftUnknown);
            return false;
        }
    }
    return true;
}

bool TTjurIdEditDlg::CloseChecks()
{
    const auto pairMissing = [this](const QString &first, const QString &second, QLineEdit *focus) {
        ShowMessageBox(QStringLiteral("Både ") + first + QStringLiteral(" och ") + second + QStringLiteral(" måste anges!"),
                       mtInformation, mbOK);
        FocusBox(focus);
        return false;
    };
    int breed1 = -1, breed2 = -1;
    GetRas(breed1, breed2);
    const bool breedGiven = breed1 != -1 || breed2 != -1;
    // The pairs are tested in the order of the groups and the first half pair ends the check, so
    // one message shows at a time. The association is not looked at, and three empty pairs pass.
    if (!breedGiven && GetStbNr() >= 0)
        return pairMissing(QStringLiteral("Ras"), QStringLiteral("Stamboksnr"), edtRas);
    if (GetStbNr() < 0 && breedGiven)
        return pairMissing(QStringLiteral("Ras"), QStringLiteral("Stamboksnr"), edtStbNr);
    if (GetTjc() < 0 && GetKodNr() >= 0)
        return pairMissing(QStringLiteral("Tjurcentral"), QStringLiteral("Kodnr"), edtTjc);
    if (GetKodNr() < 0 && GetTjc() >= 0)
        return pairMissing(QStringLiteral("Tjurcentral"), QStringLiteral("Kodnr"), edtKodNr);
    if (GetFBes() < 0 && GetFOnr() >= 0)
        return pairMissing(QStringLiteral("Besättning"), QStringLiteral("Öronnummer"), edtFBes);
    if (GetFOnr() < 0 && GetFBes() >= 0)
        return pairMissing(QStringLiteral("Besättning"), QStringLiteral("Öronnummer"), edtFOnr);
    return true;
}

} // namespace Dravell
