/*
 * Lets the user tick event types, separately for erroneous and complete imports, and deletes the
 * ticked ones through TDMU. The constructor makes two check boxes per row of a static table and
 * keeps them in m_boxes, the list that the other methods walk through. A box carries its event
 * type as a property and its status in its object name. Toggling a box runs FormClick, which
 * enables or disables the buttons. bbnClearClick asks first, then deletes box by box, and closes
 * the dialog only if something was ticked and nothing failed.
 */
#include "RensaRegDlg.h"

#include "FdmUlmor.h"
#include "ProgramMessageBox.h"
#include "UlmGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ulmora {

namespace {

// The suffix completes the names "chbFel..." and "chbKorr..." and must be unique. It must not
// contain "Fel" either: FormClick and bbnClearClick look for these letters anywhere in the name,
// so a box for complete events would be taken as erroneous and the wrong events deleted.
struct TCleanRow {
    const char *caption;
    const char *suffix;
    int eventType;
};
struct TCleanGroup {
    const char *title;
    QList<TCleanRow> rows;
};

const QList<TCleanGroup> &cleanGroups()
{
    static const QList<TCleanGroup> groups{
        {"Ingångar",
         {{"Födda kalvar", "FodKalv", ekBirth}, {"Inköpta djur ", "Inkop", ekPurchase},
          {"Åter från tillfälligt ute", "TFRetur", ekBackFromTempOut}, {"Tillfälligt inne", "TFInne", ekTempIn}}},
        {"Utgångar",
         {{"Utgångna djur", "Utg", ekDeparture}, {"Tillfälligt ute", "TFUte", ekTempOut},
          {"Åter från tillfälligt inne", "TFIRetur", ekBackFromTempIn}}},
        {"Övriga händelser",
         {{"Semineringar", "Semin", ekInsemination}, {"Betäckningar", "Bet", ekCovering},
          {"Dräktighetsundersökningar", "DrUnd", ekPregnancyTest}, {"Sinläggningar", "Sinl", ekDryingOff},
          {"Sjukdomar", "Sjukd", ekDisease}}},
        {"Mjölkproduktion och hullbedömning",
         {{"Hullbedömningar", "Hull", ekBodyCondition}, {"Mjölkavkastning 7 dygnsmedel", "Mjk7d", ekMilkAverage},
          {"Individuella mjölkningar", "MjkInd", ekIndividualMilking}}}};
    return groups;
}

} // namespace

// Expects entries as bbnClearClick makes them, such as "Semineringar (Felaktiga)", and puts each
// on a line of its own.
QString CleanupFailureText(const QStringList &failed)
{
    return QStringLiteral("Följande poster kunde inte raderas:\r") + failed.join(QLatin1Char('\r'))
           + QStringLiteral("\rInget annat har ändrats för dem. Försök igen.");
}

TDlgRensaReg::TDlgRensaReg(TDMU &dmu, QWidget *parent) : QDialog(parent), m_dmu(dmu)
{
    setObjectName(QStringLiteral("DlgRensaReg"));
    setWindowTitle(QStringLiteral("Rensa"));
    auto *layout = new QVBoxLayout(this);
    for (const TCleanGroup &group : cleanGroups()) {
        auto *box = new QGroupBox(QString::fromUtf8(group.title), this);
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const TCleanRow &r : group.rows) {
            grid->addWidget(new QLabel(QString::fromUtf8(r.caption), box), row, 0);
            // The erroneous box comes first, in column 1, then the complete one in column 2.
            // m_boxes therefore alternates between them row by row, and the deletions run in this
            // order.
            for (const bool erroneous : {true, false}) {
                auto *check = new QCheckBox(erroneous ? QStringLiteral("Felaktiga") : QStringLiteral("Kompletta"), box);
                check->setObjectName((erroneous ? QStringLiteral("chbFel") : QStringLiteral("chbKorr"))
                                     + QString::fromLatin1(r.suffix));
                check->setProperty("tag", r.eventType);
                // Kept for the failure text. It is trimmed because a caption such as "Inköpta djur
                // " ends in a blank, which would double the one before the bracket.
                check->setProperty("rowCaption", QString::fromUtf8(r.caption).trimmed());
                connect(check, &QCheckBox::toggled, this, [this] { FormClick(); });
                grid->addWidget(check, row, erroneous ? 1 : 2);
                m_boxes << check;
            }
            ++row;
        }
        grid->setColumnStretch(0, 1);
        layout->addWidget(box);
    }
    auto *selection = new QHBoxLayout;
    auto makeButton = [&](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        selection->addWidget(button);
        return button;
    };
    selection->addWidget(new QLabel(QStringLiteral("Felaktiga:"), this));
    sbnFelCheckAll = makeButton(QStringLiteral("sbnFelCheckAll"), QStringLiteral("Välj alla"));
    sbnFelCheckNone = makeButton(QStringLiteral("sbnFelCheckNone"), QStringLiteral("Ta bort"));
    selection->addSpacing(16);
    selection->addWidget(new QLabel(QStringLiteral("Kompletta:"), this));
    sbnKorrCheckAll = makeButton(QStringLiteral("sbnKorrCheckAll"), QStringLiteral("Välj alla"));
    sbnKorrCheckNone = makeButton(QStringLiteral("sbnKorrCheckNone"), QStringLiteral("Ta bort"));
    selection->addStretch();
    layout->addLayout(selection);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    bbnClear = new QPushButton(QStringLiteral("&Rensa"), this);
    bbnClear->setObjectName(QStringLiteral("bbnClear"));
    actions->addWidget(bbnClear);
    auto *cancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    cancel->setObjectName(QStringLiteral("bbnCancel"));
    actions->addWidget(cancel);
    layout->addLayout(actions);

    connect(sbnFelCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true, true); });
    connect(sbnFelCheckNone, &QPushButton::clicked, this, [this] { CheckAll(true, false); });
    connect(sbnKorrCheckAll, &QPushButton::clicked, this, [this] { CheckAll(false, true); });
    connect(sbnKorrCheckNone, &QPushButton::clicked, this, [this] { CheckAll(false, false); });
    connect(bbnClear, &QPushButton::clicked, this, [this] { bbnClearClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // FormClick uses the buttons without testing for null, so this first call must come after all
    // of them are created. With no box ticked yet it disables bbnClear and both "Ta bort" buttons.
    FormClick();
}

QCheckBox *TDlgRensaReg::Box(const QString &name) const
{
    for (QCheckBox *box : m_boxes)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

void TDlgRensaReg::FormClick()
{
    // The any flags rise at the first ticked box and the all flags fall at the first unticked one.
    // With 3 of the 15 erroneous boxes ticked, both buttons of that side are enabled; with all 15,
    // only the one that clears them.
    bool anyFel = false, allFel = true, anyKorr = false, allKorr = true;
    for (QCheckBox *box : m_boxes) {
        const bool fel = box->objectName().contains(QLatin1String("Fel"));
        if (fel) {
            anyFel = anyFel || box->isChecked();
            allFel = allFel && box->isChecked();
        } else {
            anyKorr = anyKorr || box->isChecked();
            allKorr = allKorr && box->isChecked();
        }
    }
    sbnFelCheckAll->setEnabled(!allFel);
    sbnFelCheckNone->setEnabled(anyFel);
    sbnKorrCheckAll->setEnabled(!allKorr);
    sbnKorrCheckNone->setEnabled(anyKorr);
    bbnClear->setEnabled(anyFel || anyKorr);
}

// Each setChecked emits toggled and so runs FormClick, which is why the buttons need no update
// here.
void TDlgRensaReg::CheckAll(bool erroneous, bool on)
{
    const QString prefix = erroneous ? QStringLiteral("chbFel") : QStringLiteral("chbKorr");
    for (QCheckBox *box : m_boxes)
        if (box->objectName().startsWith(prefix) && box->isChecked() != on)
            box->setChecked(on);
}

void TDlgRensaReg::bbnClearClick()
{
    if (ShowMessageBox(QStringLiteral("Är du säker på att du vill radera de angivna posterna?"), mtInformation,
                       mbYes | mbNo)
        != mrYes)
        return;
    // Qt keeps override cursors on a stack, so this one needs its own restore, which comes before
    // the closing messages are shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool anyChecked = false;
    QStringList failed;
    for (QCheckBox *box : m_boxes) {
        if (!box->isChecked())
            continue;
        anyChecked = true;
        const bool erroneous = box->objectName().contains(QLatin1String("Fel"));
        const int status = erroneous ? isErroneous : isComplete;
        // Each box is a deletion of its own. A failed one is noted and the loop goes on, so one
        // failure does not hold back the other types.
        if (m_dmu.DeleteImported(status, box->property("tag").toInt())) {
            // Done: what stays checked is what is still to do.
            const QSignalBlocker block(box);
            box->setChecked(false);
        } else {
            failed << box->property("rowCaption").toString() + QStringLiteral(" (") + box->text() + QLatin1Char(')');
        }
    }
    QApplication::restoreOverrideCursor();
    // The signals were blocked while the boxes were cleared, so the buttons are brought up to date
    // here, once for the whole run.
    FormClick();
    if (!failed.isEmpty()) {
        // The dialog stays open with the failed boxes still ticked, so that pressing the button
        // again tries just those.
        ShowMessageBox(CleanupFailureText(failed), mtError, mbOK);
        return;
    }
    // Without a ticked box there is neither a message nor a close. The button is disabled in that
    // state, so this takes a direct call.
    if (anyChecked) {
        ShowMessageBox(QStringLiteral("Rensningen är klar!"), mtInformation, mbOK);
        accept();
    }
}

} // namespace Ulmora
