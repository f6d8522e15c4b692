/*
 * Lets the user choose tool tips, window scaling and backup copying in one dialog, and holds the
 * switch that turns tool tips on or off throughout the running program. The dialog loads its
 * values from the ini file and the TTavoGlobals object when it is created. On OK it stores them,
 * and then applies the tool-tip choice, calls the caller's readSettings and, where needed, tells
 * the user to reopen windows. The switch is a single event filter on the application object,
 * created when first asked for.
 */
#include "Ovrinst.h"

#include "Errors.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LumoHtmlHelp.h"
#include "Scaler.h"
#include "TavoDef.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Swallows every tool-tip request of the application while hints are off.
class HintSwitch : public QObject {
public:
    bool on = true;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true ends the event here, so the widget under the pointer is not asked to show
        // its tip.
        if (!on && event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Gives nullptr while there is no application object, so callers must test the result. The
// application owns the filter and deletes it; QPointer then turns null, and a later application
// gets a new filter and not a dangling pointer.
HintSwitch *hintSwitch()
{
    static QPointer<HintSwitch> instance;
    if (!instance && qApp) {
        instance = new HintSwitch;
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

} // namespace

void SetApplicationShowHint(bool on)
{
    if (HintSwitch *s = hintSwitch()) s->on = on;
    // The filter stops new requests but not a tip that is already on screen.
    if (!on) QToolTip::hideText();
}

bool ApplicationShowHint()
{
    const HintSwitch *s = hintSwitch();
    // Without an application there is no filter to hold tips back, so the answer is true.
    return !s || s->on;
}

using namespace OvrInst;

TOvrInstDlg::TOvrInstDlg(TTavoGlobals *tavoGlobals, std::function<void()> readSettings, QWidget *parent)
    : QDialog(parent),
      m_tavoGlobals(tavoGlobals),
      m_readSettings(std::move(readSettings)),
      m_iniFileName(Host::GetIniFileName())
{
    // Checked before any control is built, because the constructor and accept both use the pointer
    // without a further test.
    if (!m_tavoGlobals) throw TavoError(QStringLiteral("Programmets inställningsobjekt saknas."));
    setWindowTitle(QStringLiteral("Övriga inställningar "));

    grpGeneral = new QGroupBox(QStringLiteral("Allmänt"), this);
    chbHints = new QCheckBox(QStringLiteral("&Visa förklaringstext"), grpGeneral);
    chbHints->setObjectName(QStringLiteral("chbHints"));
    (new QVBoxLayout(grpGeneral))->addWidget(chbHints);

    grpScale = new QGroupBox(QStringLiteral("Anpassa fönster efter skärmstorlek"), this);
    chbScaleActive = new QCheckBox(QStringLiteral("&Aktivera"), grpScale);
    chbScaleActive->setObjectName(QStringLiteral("chbScaleActive"));
    tkbScale = new QSlider(Qt::Horizontal, grpScale);
    tkbScale->setObjectName(QStringLiteral("tkbScale"));
    tkbScale->setRange(0, 100);
    tkbScale->setSingleStep(ScaleStep);
    tkbScale->setPageStep(ScaleStep);
    tkbScale->setTickInterval(ScaleStep);
    tkbScale->setTickPosition(QSlider::TicksBelow);
    lblNone = new QLabel(QStringLiteral("Ingen"), grpScale);
    lblEnlarge = new QLabel(QStringLiteral("Förstoring"), grpScale);
    lblEnlarge->setAlignment(Qt::AlignCenter);
    lblFull = new QLabel(QStringLiteral("Full"), grpScale);
    lblFull->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *scale = new QGridLayout(grpScale);
    scale->addWidget(chbScaleActive, 0, 0, 1, 3);
    scale->addWidget(tkbScale, 1, 0, 1, 3);
    scale->addWidget(lblNone, 2, 0);
    scale->addWidget(lblEnlarge, 2, 1);
    scale->addWidget(lblFull, 2, 2);
    connect(chbScaleActive, &QCheckBox::toggled, this, &TOvrInstDlg::enableScaleControls);

    grpBackup = new QGroupBox(QStringLiteral("Säkerhetskopiering"), this);
    chbBackupService = new QCheckBox(QStringLiteral("&Kopiera till server hos Fenolk"), grpBackup);
    chbBackupService->setObjectName(QStringLiteral("chbBackupService"));
    (new QVBoxLayout(grpBackup))->addWidget(chbBackupService);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpGeneral);
    layout->addWidget(grpScale);
    layout->addWidget(grpBackup);
    layout->addLayout(buttons);
    Help::BindF1(this, HelpContext);

    const IniFile ini(m_iniFileName);
    chbHints->setChecked(ini.ReadBool(HintsSection, HintsKey, HintsDefault));
    // Both scale values are kept so that accept can tell whether the user changed them.
    m_activeAtOpen = ini.ReadBool(ScalerIni::Section, ScalerIni::ActiveKey, ScaleActiveShown);
    m_percentAtOpen = ini.ReadInteger(ScalerIni::Section, ScalerIni::PercentKey, ScalerIni::FerboPercentDefault);
    chbScaleActive->setChecked(m_activeAtOpen);
    tkbScale->setValue(m_percentAtOpen);
    chbBackupService->setChecked(m_tavoGlobals->GetBackupServiceEnabled());
    // A new check box is unchecked, so setChecked(false) above emits no toggled signal; without
    // this call the slider and its labels would stay enabled while scaling is off.
    enableScaleControls();
}

void TOvrInstDlg::enableScaleControls()
{
    const bool on = chbScaleActive->isChecked();
    // The casts give the list one element type, which the loop needs to deduce it. The slider
    // keeps its value while disabled, and accept stores it all the same.
    for (QWidget *w : {static_cast<QWidget *>(tkbScale), static_cast<QWidget *>(lblNone),
                       static_cast<QWidget *>(lblFull), static_cast<QWidget *>(lblEnlarge)})
        w->setEnabled(on);
}

// Nothing takes effect in the running program until the storing has gone through; an error leaves
// the dialog open.
void TOvrInstDlg::accept()
{
    const bool active = chbScaleActive->isChecked();
    const int percent = tkbScale->value();
    try {
        IniFile ini(m_iniFileName);
        ini.WriteBool(HintsSection, HintsKey, chbHints->isChecked());
        ini.WriteBool(ScalerIni::Section, ScalerIni::ActiveKey, active);
        ini.WriteInteger(ScalerIni::Section, ScalerIni::PercentKey, percent);
        m_tavoGlobals->SetBackupServiceEnabled(chbBackupService->isChecked());
    } catch (const TavoError &e) {
        Host::ShowMessageBox(QStringLiteral("Inställningarna kunde inte sparas.\n") + e.message(), QString(),
                             Host::MbOk | Host::MbIconError);
        return;
    }
    SetApplicationShowHint(chbHints->isChecked());
    // Called after the writing, so that it can pick up the new values. It may be empty.
    if (m_readSettings) m_readSettings();
    // Open windows keep the scaling they were opened with.
    if (ChildWindowsOpen && (active != m_activeAtOpen || percent != m_percentAtOpen))
        Host::ShowMessageBox(ReopenNotice, QString(), Host::MbOk | Host::MbIconInformation);
    QDialog::accept();
}
