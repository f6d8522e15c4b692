/*
 * Shows the user's stored settings in a modal dialog and, on OK, writes them back and puts them
 * into effect. ExecOvrInstDlg builds the dialog, sets the two open-window flags and runs it. The
 * constructor creates the controls, fills them, and keeps the scaling values as they stand at that
 * moment. OK leads through accept to writeValues, which compares the controls with those kept
 * values to decide on the scaling notices; Cancel writes nothing. The six herd flags travel by
 * position, so reading and writing must list their check boxes in the same order.
 */
#include "OvrInstDv.h"

#include "DravellApplication.h"
#include "Globals.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "TavoDef.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace Dravell {

using namespace OvrInstIni;

namespace {

// The group must already have a layout, as addGroup gives it. The check box is appended below the
// earlier ones, so the order of the calls is the order on the screen.
QCheckBox *addCheck(QGroupBox *group, const char *name, const QString &caption)
{
    auto *check = new QCheckBox(caption, group);
    check->setObjectName(QString::fromLatin1(name));
    group->layout()->addWidget(check);
    return check;
}

QGroupBox *addGroup(QWidget *parent, const QString &caption)
{
    auto *group = new QGroupBox(caption, parent);
    // Passing the group to the constructor installs the layout on it, so the pointer need not be
    // kept: addCheck finds it again through group->layout().
    new QVBoxLayout(group);
    return group;
}

} // namespace

TOvrInstDlg::TOvrInstDlg(TGlobals &globals, QWidget *parent) : QDialog(parent), m_globals(globals)
{
    // The controls must exist before readValues sets them; the control pointers have no value
    // until then.
    buildControls();
    readValues();
}

void TOvrInstDlg::buildControls()
{
    setWindowTitle(QStringLiteral("Övriga inställningar"));

    GroupBoxScale = new QGroupBox(QStringLiteral("Anpassa fönster efter skärmstorlek"), this);
    // The letters after the ampersands are Alt shortcuts and differ throughout the dialog. Kobild
    // stands in three groups and therefore takes K, B and L in turn; a new caption needs a letter
    // that is still free.
    CheckBoxFstScale = new QCheckBox(QStringLiteral("&Kobild"), GroupBoxScale);
    CheckBoxFstScale->setObjectName(QStringLiteral("CheckBoxFstScale"));
    CheckBoxKurvScale = new QCheckBox(QStringLiteral("&Medellaktationskurvor"), GroupBoxScale);
    CheckBoxKurvScale->setObjectName(QStringLiteral("CheckBoxKurvScale"));
    TrackBarScale = new QSlider(Qt::Horizontal, GroupBoxScale);
    TrackBarScale->setObjectName(QStringLiteral("TrackBarScale"));
    // The slider keeps its value within this range, so a stored percentage of 150 shows as 100 and
    // is written back as 100 on OK.
    TrackBarScale->setRange(0, 100);
    TrackBarScale->setPageStep(10);
    TrackBarScale->setTickInterval(10);
    TrackBarScale->setTickPosition(QSlider::TicksBelow);
    LabelNone = new QLabel(QStringLiteral("Ingen"), GroupBoxScale);
    LabelEnlarge = new QLabel(QStringLiteral("Förstoring"), GroupBoxScale);
    LabelEnlarge->setAlignment(Qt::AlignCenter);
    LabelFull = new QLabel(QStringLiteral("Full"), GroupBoxScale);
    auto *scale = new QGridLayout(GroupBoxScale);
    // The check boxes span the three columns. Below them the slider stands between its two end
    // labels in row 3, with its caption above it in row 2.
    scale->addWidget(CheckBoxFstScale, 0, 0, 1, 3);
    scale->addWidget(CheckBoxKurvScale, 1, 0, 1, 3);
    scale->addWidget(LabelEnlarge, 2, 1);
    scale->addWidget(LabelNone, 3, 0);
    scale->addWidget(TrackBarScale, 3, 1);
    scale->addWidget(LabelFull, 3, 2);

    GroupBoxSOT = addGroup(this, QStringLiteral("Visa alltid fönster överst"));
    CheckBoxAntSOT = addCheck(GroupBoxSOT, "CheckBoxAntSOT", QStringLiteral("&Anteckningar"));
    CheckBoxIndDjUppSOT =
        addCheck(GroupBoxSOT, "CheckBoxIndDjUppSOT", QStringLiteral("&Individuella djuruppgifter"));

    GroupBoxKvig = addGroup(this, QStringLiteral("Visa sem kvigor i"));
    CheckBoxKvigFst = addCheck(GroupBoxKvig, "CheckBoxKvigFst", QStringLiteral("Ko&bild"));
    CheckBoxKvigPml = addCheck(GroupBoxKvig, "CheckBoxKvigPml", QStringLiteral("&Provmjölkningslista"));
    CheckBoxKvigSjk = addCheck(GroupBoxKvig, "CheckBoxKvigSjk", QStringLiteral("I&ndividuella sjukdomsuppgifter"));

    GroupBoxAmko = addGroup(this, QStringLiteral("Visa amkor i"));
    CheckBoxAmkoFst = addCheck(GroupBoxAmko, "CheckBoxAmkoFst", QStringLiteral("Kobi&ld"));
    CheckBoxAmkoPml = addCheck(GroupBoxAmko, "CheckBoxAmkoPml", QStringLiteral("P&rovmjölkningslista"));
    CheckBoxAmkSjk = addCheck(GroupBoxAmko, "CheckBoxAmkSjk", QStringLiteral("In&dividuella sjukdomsuppgifter"));

    GroupBoxGeneral = addGroup(this, QStringLiteral("Allmänt"));
    CheckBoxHints = addCheck(GroupBoxGeneral, "CheckBoxHints", QStringLiteral("&Visa förklaringstext"));

    GroupBoxBesVal = addGroup(this, QStringLiteral("Öppna vid val av besättning"));
    CheckBoxBesValShowMemo = addCheck(GroupBoxBesVal, "CheckBoxBesValShowMemo", QStringLiteral("An&teckningar"));

    GroupBoxBackup = addGroup(this, QStringLiteral("Säkerhetskopiering"));
    chbBackupService = addCheck(GroupBoxBackup, "chbBackupService", QStringLiteral("K&opiera till server hos Fenolk"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Without this the button would become the default one when it gets the focus; so Enter goes
    // on meaning OK.
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });

    // Two columns of groups: windows on the left, herd and program on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(GroupBoxScale);
    left->addWidget(GroupBoxSOT);
    left->addWidget(GroupBoxGeneral);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBoxKvig);
    right->addWidget(GroupBoxAmko);
    right->addWidget(GroupBoxBesVal);
    right->addWidget(GroupBoxBackup);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    Help::BindF1(this, HelpContext);
}

void TOvrInstDlg::readValues()
{
    // The last argument of each read is the value for a missing entry: with an empty file, hints
    // and both stay-on-top boxes are on, scaling and the opening of notes are off, and the slider
    // stands at 20.
    const IniFile ini(m_globals.GetIniFileName());
    CheckBoxHints->setChecked(ini.ReadBool(General, Hints, true));
    CheckBoxFstScale->setChecked(ini.ReadBool(Scaler, FeedRation, false));
    CheckBoxKurvScale->setChecked(ini.ReadBool(Scaler, MeanLactation, false));
    TrackBarScale->setValue(ini.ReadInteger(Scaler, Percent, PercentDefault));
    CheckBoxAntSOT->setChecked(ini.ReadBool(StayOnTop, Notes, true));
    CheckBoxIndDjUppSOT->setChecked(ini.ReadBool(StayOnTop, AnimalData, true));
    CheckBoxBesValShowMemo->setChecked(ini.ReadBool(Notes, Show, false));
    chbBackupService->setChecked(m_globals.TavoSettings().GetBackupServiceEnabled());

    const std::array<QCheckBox *, 6> flags{CheckBoxKvigFst, CheckBoxKvigPml, CheckBoxKvigSjk,
                                           CheckBoxAmkoFst, CheckBoxAmkoPml, CheckBoxAmkSjk};
    // The position in the array is the index in ShowFlags: 0 to 2 are the boxes of GroupBoxKvig, 3
    // to 5 those of GroupBoxAmko, so ShowFlags[3] sets CheckBoxAmkoFst.
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i]->setChecked(m_globals.ShowFlags[i]);

    // Taken from the controls and not from the file, so that writeValues compares like with like:
    // a stored 150 is kept here as 100, and an untouched slider counts as unchanged.
    m_fstScaleAtOpen = CheckBoxFstScale->isChecked();
    m_kurvScaleAtOpen = CheckBoxKurvScale->isChecked();
    m_percentAtOpen = TrackBarScale->value();
}

void TOvrInstDlg::writeValues()
{
    {
        // The inner block ends this object's life before ReadSettings is called below, so the
        // settings are not read again while the writer still exists.
        IniFile ini(m_globals.GetIniFileName());
        ini.WriteBool(General, Hints, CheckBoxHints->isChecked());
        ini.WriteBool(Scaler, FeedRation, CheckBoxFstScale->isChecked());
        ini.WriteBool(Scaler, MeanLactation, CheckBoxKurvScale->isChecked());
        ini.WriteInteger(Scaler, Percent, TrackBarScale->value());
        ini.WriteBool(StayOnTop, Notes, CheckBoxAntSOT->isChecked());
        ini.WriteBool(StayOnTop, AnimalData, CheckBoxIndDjUppSOT->isChecked());
        // Notes serves in two roles: above it is a key in the StayOnTop section, here it is the
        // section that holds Show.
        ini.WriteBool(Notes, Show, CheckBoxBesValShowMemo->isChecked());
    }
    SetApplicationHints(CheckBoxHints->isChecked());
    m_globals.ReadSettings(false);

    m_globals.TavoSettings().SetBackupServiceEnabled(chbBackupService->isChecked());

    // Open windows keep the scaling they were opened with.
    const bool percentChanged = TrackBarScale->value() != m_percentAtOpen;
    // Both kinds of window share the one slider. Moving it from 20 to 30 gives a notice for each
    // kind that is open, even when its own check box is unchanged.
    if (CowCardOpen && (CheckBoxFstScale->isChecked() != m_fstScaleAtOpen || percentChanged))
        ShowMessageBox(CowCardScaleNotice, mtInformation, mbOK);
    if (MedLaktOpen && (CheckBoxKurvScale->isChecked() != m_kurvScaleAtOpen || percentChanged))
        ShowMessageBox(MeanLactationScaleNotice, mtInformation, mbOK);

    // The order must match the array in readValues, or a flag would come back under another check
    // box. The flags are loaded again straight after the save.
    m_globals.SaveHerdFlags({CheckBoxKvigFst->isChecked(), CheckBoxKvigPml->isChecked(),
                             CheckBoxKvigSjk->isChecked(), CheckBoxAmkoFst->isChecked(),
                             CheckBoxAmkoPml->isChecked(), CheckBoxAmkSjk->isChecked()});
    m_globals.LoadHerdFlags();
}

void TOvrInstDlg::accept()
{
    // An exception skips QDialog::accept, which keeps the dialog open with the user's choices.
    // Steps finished before the error are not taken back; another OK runs writeValues from its
    // beginning.
    try {
        writeValues();
    } catch (const std::exception &e) {
        MyExcept(e);
        return;
    }
    QDialog::accept();
}

bool ExecOvrInstDlg(QWidget *parent, TGlobals &globals, bool cowCardOpen, bool medLaktOpen)
{
    TOvrInstDlg dialog(globals, parent);
    // The flags must be set before exec, because writeValues reads them while exec is still
    // running.
    dialog.CowCardOpen = cowCardOpen;
    dialog.MedLaktOpen = medLaktOpen;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Dravell
