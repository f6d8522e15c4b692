/*
 * Shows one row of a table as text boxes, labels, spin buttons and two charts, and writes edits
 * back through m_data. Each box made by addEdit is tied to a field name in m_bindings: showRecord
 * fills the boxes from that list, and leaveEdit takes a box's text the other way. A move to
 * another row enters through followCow, which feeds the charts and goes on to showRecord and
 * UpdateKo. User events enter through eventFilter, and posting or stepping a value first takes the
 * focused box's text with runFocusedExitHandler. The flags m_initialised, m_showing and m_leaving
 * stop these paths from running too early or inside each other.
 */
#include "IndFst.h"

#include "Checkdlg.h"
#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "DrStatus.h"
#include "ExtUtils.h"
#include "FailureLog.h"
#include "Globals.h"
#include "GlobalsSql.h"
#include "IndData.h"
#include "IndFstCharts.h"
#include "IndFstData.h"
#include "LumoHtmlHelp.h"
#include "MainForm.h"
#include "MainNavigable.h"
#include "OpenChildForm.h"
#include "ProgramMessageBox.h"
#include "Scaler.h"
#include "SpinNew.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace Dravell {

namespace {

const QString kCardCaption = QStringLiteral("Kobild");
const QColor kCardGrey(128, 128, 128); // the system's grey text
const QColor kCardBlack(0, 0, 0);
const QColor kCardRed(255, 0, 0);

// Sets both palette roles because a QLineEdit paints its text with Text and a QLabel with
// WindowText, so the same call serves boxes and labels. TextColour reads the matching role back.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A caption that gives its box the focus when clicked.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    return label;
}

} // namespace

TIndFstForm::TIndFstForm(TMainForm &mainForm, TGlobals &globals, TDbGlobals &db, TIndDataDM *indData)
    : TMainChildForm(mainForm, kCardCaption, &mainForm.CowCardOpen, 1), m_main(&mainForm), m_globals(globals),
      m_indData(indData)
{
    setObjectName(QStringLiteral("IndFstForm"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    // The herd settings, the urea band and the expected-calving query with the table.
    m_data = std::make_unique<TIndFstData>(globals, db, indData);
    m_data->Initialised = true;
    m_data->DateAccepted = [this](const QString &field) { dateAccepted(field); };
    m_data->Open();

    // The charts are handed two data sets that belong to m_data, so m_data has to be created and
    // opened before them. The destructor takes the two down in the opposite order.
    m_charts = new TIndFstCharts(globals, db.HerdConnection(), m_data->BesFst(), m_data->TgUrea(),
                                 globals.GetIniFileName(), this);
    // A double click on a chart opens its window, which the card keeps the frame for;
    // the window's activation gives the frame back.
    m_charts->WindowOpened = [this] {
        if (m_main) m_main->SetKeepBinding(true);
    };
    m_charts->WindowActivated = [this] {
        if (m_main) m_main->SetKeepBinding(false);
    };
    mainForm.ChartWindow1Form = m_charts->Window1;
    mainForm.ChartWindow2Form = m_charts->Window2;
    buildLayout();

    TableDataSet &table = m_data->Table();
    table.AfterScroll = [this](DataSet &) { followCow(); };
    // The data sheet reads the cow's row as it is written.
    table.AfterPost = [this](DataSet &) {
        if (m_main && m_main->DataSheetOpen) m_main->DataSheetNeedsSync = true;
    };
    // These three repaint the boxes and colours of the row already shown. The charts are left
    // alone here; they get their record from followCow, when the table scrolls.
    connect(&table, &DataSet::rowChanged, this, [this] { showRecord(); });
    connect(&table, &DataSet::layoutChanged, this, [this] { showRecord(); });
    connect(&table, &DataSet::stateChanged, this, [this] { showRecord(); });

    // Scaled only when the settings ask for it, never down, never while running.
    Scaler1 = new TScaler(this, TFormBorderStyle::bsSizeable);
    Scaler1->LimitScale = TScalerLimitScaling::NoDownScale;
    Scaler1->ScaleRuntime = false;
    Scaler1->OnScale = ScalerSettingsHandler({globals.ScaleFlags.FeedRation, globals.ScaleFlags.Percent});

    // Up to here followCow, showRecord and UpdateKo return early, so a signal raised during
    // construction cannot reach boxes that are not built yet. The table was opened before
    // AfterScroll was set, so the first cow has to be filled in by the explicit call that follows.
    m_initialised = true;
    followCow();

    m_subWindow = mainForm.AddChildWindow(this);
    m_subWindow->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowMinMaxButtonsHint);
    // Each dimension is capped on its own: in a work area of 1000 by 450 the window becomes 780 by
    // 450.
    m_subWindow->resize(QSize(780, 500).boundedTo(mainForm.WorkAreaSize()));
    Scaler1->Loaded();
    m_subWindow->show();
    mainForm.MdiArea()->setActiveSubWindow(m_subWindow);
}

TIndFstForm::~TIndFstForm()
{
    // Torn down with the main window, which is half gone by now: nothing of it is touched.
    if (!Closing()) m_main = nullptr;
    m_data->Table().AfterScroll = nullptr;
    // The signal connections to the table still exist while m_data->Close() runs below. With this
    // flag down their handler returns at once instead of filling boxes from a table that is being
    // closed.
    m_initialised = false;
    // Deleted by hand, ahead of m_data->Close(), because the charts were built on data sets of
    // m_data.
    delete m_charts; // writes the chart keys
    m_charts = nullptr;
    if (m_main) {
        m_main->ChartWindow1Form = nullptr;
        m_main->ChartWindow2Form = nullptr;
    }
    m_data->Close();
    if (m_indData) m_indData->CloseDrGivIns();
}

// Creates a box and registers it in m_bindings, which is what makes showRecord fill it and
// leaveEdit store it. The event filter is installed here too, so focus and key events of each
// bound box pass through eventFilter. A read-only box is taken out of the tab order but can still
// be clicked, for instance to copy its text; some callers tighten that to no focus at all.
QLineEdit *TIndFstForm::addEdit(const char *name, const QString &field, bool readOnly)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    if (readOnly) edit->setFocusPolicy(Qt::ClickFocus);
    edit->installEventFilter(this);
    m_bindings.push_back({edit, field});
    return edit;
}

void TIndFstForm::buildLayout()
{
    auto *fields = new QGridLayout;
    int row = 0;
    // Puts a caption and up to three widgets on the next grid row. When the first widget is a text
    // box it becomes the caption's buddy, and eventFilter later uses that link to find the box
    // belonging to a clicked caption.
    auto addRow = [&](QLabel *label, QWidget *first, QWidget *second = nullptr, QWidget *third = nullptr) {
        fields->addWidget(label, row, 0);
        fields->addWidget(first, row, 1);
        if (second) fields->addWidget(second, row, 2);
        if (third) fields->addWidget(third, row, 3);
        if (auto *edit = qobject_cast<QLineEdit *>(first)) {
            label->setBuddy(edit);
            label->installEventFilter(this);
        }
        ++row;
    };

    auto *lopNrLabel = caption(QStringLiteral("Löpnr"), this);
    lopNrLabel->setObjectName(QStringLiteral("LabelLopNr"));
    DBEditLopNr = addEdit("DBEditLopNr", QStringLiteral("IDBONR"), true);
    // Without focus the box cannot become the focused edit, and eventFilter does not send the
    // focus there from its caption. Double clicks still arrive, since mouse events do not depend
    // on focus.
    DBEditLopNr->setFocusPolicy(Qt::NoFocus);
    DBTextAmko = new QLabel(this);
    DBTextAmko->setObjectName(QStringLiteral("DBTextAmko"));
    DBTextAmko->installEventFilter(this);
    addRow(lopNrLabel, DBEditLopNr, DBTextAmko);
    DBEditPtsNr = addEdit("DBEditPtsNr", QStringLiteral("PTSNR"), false);
    addRow(caption(QStringLiteral("Plats"), this), DBEditPtsNr);
    DBEditFstGrp = addEdit("DBEditFstGrp", QStringLiteral("IDDJGRP"), false);
    DBEditFstGrp->setFocusPolicy(Qt::ClickFocus);
    SpinButtonFstGrp = new TSpinButtonNew(this);
    SpinButtonFstGrp->setObjectName(QStringLiteral("SpinButtonFstGrp"));
    SpinButtonFstGrp->SetFocusControl(DBEditFstGrp);
    addRow(caption(QStringLiteral("Grupp"), this), DBEditFstGrp, SpinButtonFstGrp);
    DBEditLevVikt = addEdit("DBEditLevVikt", QStringLiteral("VILEVVIKT"), false);
    addRow(caption(QStringLiteral("Vikt kg"), this), DBEditLevVikt);
    DBEditSenAvk = addEdit("DBEditSenAvk", QStringLiteral("VIKGECM"), true);
    DBEditSenAvk->setFocusPolicy(Qt::NoFocus);
    addRow(caption(QStringLiteral("Avk kg ECM"), this), DBEditSenAvk);
    DBEditHull = addEdit("DBEditHull", QStringLiteral("KDHULL"), false);
    SpinButtonHull = new TSpinButtonNew(this);
    SpinButtonHull->setObjectName(QStringLiteral("SpinButtonHull"));
    SpinButtonHull->SetFocusControl(DBEditHull);
    dbtHullDatum = new QLabel(this);
    dbtHullDatum->setObjectName(QStringLiteral("dbtHullDatum"));
    addRow(caption(QStringLiteral("Hull"), this), DBEditHull, SpinButtonHull, dbtHullDatum);
    DBEditLaktNr = addEdit("DBEditLaktNr", QStringLiteral("ANLAKT"), false);
    DBEditLaktNr->setFocusPolicy(Qt::ClickFocus);
    addRow(caption(QStringLiteral("Kalvn nr"), this), DBEditLaktNr);
    DBEditLaktDag = addEdit("DBEditLaktDag", QStringLiteral("LAKTDAGAR"), true);
    addRow(caption(QStringLiteral("Lakt dag"), this), DBEditLaktDag);
    DBEditKalv = addEdit("DBEditKalv", QStringLiteral("DAKALV"), false);
    addRow(caption(QStringLiteral("Sen kalvn"), this), DBEditKalv);
    DBCheckBoxUtslag = new QCheckBox(QStringLiteral("Utslagsko"), this);
    DBCheckBoxUtslag->setObjectName(QStringLiteral("DBCheckBoxUtslag"));
    // Placed without addRow, as the check box carries its own caption, so the row counter has to
    // be advanced here or the next row would land on top of it.
    fields->addWidget(DBCheckBoxUtslag, row++, 1, 1, 3);
    // The clicked signal is sent for the user's clicks and not for setChecked, so showRecord can
    // set the box without putting the row into edit. The table must be in edit before the value is
    // set.
    connect(DBCheckBoxUtslag, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_showing || !m_data->HasCow()) return;
        m_data->BeginEdit();
        m_data->Table().setValue(QStringLiteral("KDUTSLAG"), checked);
        UpdateKo();
    });
    DBEditBrunst = addEdit("DBEditBrunst", QStringLiteral("DABRUNST"), false);
    addRow(caption(QStringLiteral("Brunst"), this), DBEditBrunst);
    DBEditInsBet = addEdit("DBEditInsBet", QStringLiteral("DAINSBET"), false);
    addRow(caption(QStringLiteral("Ins/bet"), this), DBEditInsBet);
    DBEditInsBetNr = addEdit("DBEditInsBetNr", QStringLiteral("ANINSBET"), false);
    DBEditInsBetNr->setFocusPolicy(Qt::ClickFocus);
    DBTextDrStat = new QLabel(this);
    DBTextDrStat->setObjectName(QStringLiteral("DBTextDrStat"));
    QFont bold = DBTextDrStat->font();
    bold.setBold(true);
    DBTextDrStat->setFont(bold);
    DBTextDrStat->installEventFilter(this);
    addRow(caption(QStringLiteral("nr"), this), DBEditInsBetNr, DBTextDrStat);
    LabelSin = caption(QStringLiteral("Sinlagd"), this);
    LabelSin->setObjectName(QStringLiteral("LabelSin"));
    DBEditSin = addEdit("DBEditSin", QStringLiteral("DASIN"), false);
    addRow(LabelSin, DBEditSin);
    DBEditBerKalv = addEdit("DBEditBerKalv", QStringLiteral("DABERKALV"), true);
    DBEditBerKalv->setFocusPolicy(Qt::NoFocus);
    addRow(caption(QStringLiteral("Ber kalvn"), this), DBEditBerKalv);
    DBEditUtg = addEdit("DBEditUtg", QStringLiteral("DAUTG"), false);
    addRow(caption(QStringLiteral("Utgången"), this), DBEditUtg);
    DBEditProdTal = addEdit("DBEditProdTal", QStringLiteral("MJKPRINDEX"), true);
    DBEditProdTal->setFocusPolicy(Qt::NoFocus);
    addRow(caption(QStringLiteral("Produktionstal %"), this), DBEditProdTal);
    fields->setRowStretch(row, 1);

    DBEditMemo = addEdit("DBEditMemo", QStringLiteral("MEMO"), false);
    DBEditMemo->setMaxLength(80);
    auto *memoLabel = caption(QStringLiteral("A&nteckning"), this);
    // The ampersand in the caption gives the shortcut Alt+N, which moves the focus to the buddy.
    memoLabel->setBuddy(DBEditMemo);

    for (QLineEdit *edit : {DBEditPtsNr, DBEditFstGrp, DBEditLevVikt, DBEditHull, DBEditLaktNr, DBEditInsBetNr})
        edit->setMaximumWidth(60);
    connect(SpinButtonHull, &TSpinButtonNew::OnUpClick, this, [this] { stepScore(true); });
    connect(SpinButtonHull, &TSpinButtonNew::OnDownClick, this, [this] { stepScore(false); });
    connect(SpinButtonFstGrp, &TSpinButtonNew::OnUpClick, this, [this] { stepGroup(true); });
    connect(SpinButtonFstGrp, &TSpinButtonNew::OnDownClick, this, [this] { stepGroup(false); });
    // This list must name the same boxes as isTouchBox. A box missing here would get KeyPressed
    // from eventFilter but would not set Changed.
    for (QLineEdit *edit : {DBEditHull, DBEditLevVikt, DBEditKalv, DBEditBrunst, DBEditInsBet, DBEditSin, DBEditUtg})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // textEdited is sent for user edits and not for setText, so filling the boxes does not
            // count as a change. The event filter sees a key before the box does, so KeyPressed is
            // already true when the text changes because of that key.
            if (KeyPressed) Changed = true;
        });

    auto *charts = new QVBoxLayout;
    charts->addWidget(m_charts->ChartFX1, 1);
    charts->addWidget(m_charts->ChartFX2, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(fields);
    top->addLayout(charts, 1);
    auto *memo = new QHBoxLayout;
    memo->addWidget(memoLabel);
    memo->addWidget(DBEditMemo, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(memo);
}

TIndFstForm *TIndFstForm::Find(TMainForm &mainForm) { return FindOpenChild<TIndFstForm>(mainForm); }

// An open card is reused, so a second one is not built. Failures while building are logged and
// shown here and come back as nullptr, as does a call made before the two global objects exist.
TIndFstForm *TIndFstForm::ShowCowCard(TMainForm &mainForm)
{
    if (TIndFstForm *open = Find(mainForm)) {
        BringForward(mainForm, open->SubWindow());
        return open;
    }
    if (!Globals || !DbGlobals) return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto *form = new TIndFstForm(mainForm, *Globals, *DbGlobals, IndDataDM);
        QGuiApplication::restoreOverrideCursor();
        return form;
    } catch (const std::exception &error) {
        // The wait cursor is taken off before the message opens, otherwise it would stay over the
        // message box until the user closed it. Override cursors are stacked, so each path
        // restores the one set above exactly once.
        QGuiApplication::restoreOverrideCursor();
        LogFailure(kCardCaption, error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

DataSet *TIndFstForm::NavDataSet() const { return &m_data->Table(); }

void TIndFstForm::PrepareNavigable(TDataSetNavigable &navigable)
{
    // Pressing a navigator button need not move the focus, so typed text may still be waiting in
    // the box. It is taken first, and if it is refused the post is not attempted.
    navigable.PostEdits = [this] {
        if (!runFocusedExitHandler()) return false;
        return m_data->PostEdits();
    };
    navigable.CancelEdits = [this] {
        m_data->CancelEdits();
        showRecord();
    };
    navigable.RefreshData = [this] { m_data->Refresh(); };
}

// ---- The current cow -----------------------------------------------------------------------

QColor TIndFstForm::TextColour(const QWidget *widget)
{
    return widget->palette().color(qobject_cast<const QLabel *>(widget) ? QPalette::WindowText : QPalette::Text);
}

// Runs when the table scrolls and once at the end of the constructor. The touch flags are cleared
// before anything else, so typing done on the previous cow cannot be counted against the new one.
void TIndFstForm::followCow()
{
    KeyPressed = false;
    Changed = false;
    if (!m_initialised) return;
    const IndFst::CowFields cow = m_data->Cow();
    IndFstChart::CowRecord record;
    record.AnimalId = cow.IDFODID;
    record.LactationNo = cow.ANLAKT.value_or(0);
    record.CalvingDate = cow.DAKALV;
    // With an empty table the exit date and ration figures keep the defaults of CowRecord, and the
    // charts are still given that record so that they do not go on showing the previous cow.
    if (m_data->HasCow()) {
        TableDataSet &table = m_data->Table();
        record.ExitDate = GlobalsSql::DateOf(table.value(QStringLiteral("DAUTG")));
        record.RationTotal = table.value(QStringLiteral("VITSTOT")).toDouble();
        record.RationConcentrate = table.value(QStringLiteral("VITSKRF")).toDouble();
        record.RationRoughage = table.value(QStringLiteral("VITSGRF")).toDouble();
    }
    try {
        m_charts->SetCow(record);
    } catch (const std::exception &error) {
        // The card stays usable without its charts.
        LogFailure(kCardCaption, error);
    }
    showRecord();
    if (m_main && m_main->DataSheetOpen) m_main->DataSheetNeedsSync = true;
}

void TIndFstForm::showRecord()
{
    // Filling the boxes can lead back here through the table's signals; m_showing turns such a
    // nested call away.
    if (!m_initialised || m_showing) return;
    m_showing = true;
    for (const Binding &binding : m_bindings) {
        // The box the user types in keeps the text until it is left.
        if (binding.edit->hasFocus() && binding.edit->isModified()) continue;
        binding.edit->setText(m_data->DisplayText(binding.field));
        binding.edit->setModified(false);
    }
    DBTextAmko->setText(m_data->DisplayText(QStringLiteral("KDAMKO")));
    dbtHullDatum->setText(m_data->DisplayText(QStringLiteral("DAHULL")));
    DBTextDrStat->setText(m_data->Calculated().DRSLABEL);
    DBCheckBoxUtslag->setChecked(m_data->Cow().KDUTSLAG);
    m_showing = false;
    // Has to come after the loop. DBEditSin is bound to DASIN and has just been given that field's
    // text, and UpdateKo then replaces it with the text from DryingOff, which may be an expected
    // date.
    UpdateKo();
}

void TIndFstForm::UpdateKo()
{
    if (!m_initialised) return;
    const IndFst::CowFields cow = m_data->Cow();
    const IndFst::CalculatedFields calc = m_data->Calculated();
    DBEditLopNr->setToolTip(calc.SEID);
    // Cleared up front because only the branch for a cow that is not culled sets a hint; a culled
    // cow would otherwise keep the hint of the cow shown before.
    DBEditInsBet->setToolTip(QString());

    // The drying-off box shows the drying off or the expected one.
    const IndFst::DryingOffDisplay dry = IndFst::DryingOff(cow.DASIN, cow.DAKALV, calc.DABERSIN, calc.DABERSIN);
    if (dry.Caption) LabelSin->setText(*dry.Caption);
    if (!(DBEditSin->hasFocus() && DBEditSin->isModified())) {
        DBEditSin->setText(dry.Text);
        DBEditSin->setModified(false);
    }

    const IndFst::CardColours colours = IndFst::ReproductionColours(cow, calc.DADRGIVINS);
    // For a culled cow the grey goes over all of the reproduction boxes, and neither the
    // insemination warning nor dry.Grey is looked at. Otherwise each colour is set again
    // explicitly, black included, since the widgets keep their palette from one cow to the next.
    if (colours.Culled) {
        for (QWidget *box : std::initializer_list<QWidget *>{DBTextDrStat, DBEditBrunst, DBEditInsBet, DBEditInsBetNr,
                                                             DBEditSin, DBEditBerKalv})
            setTextColour(box, kCardGrey);
    } else {
        for (QWidget *box : std::initializer_list<QWidget *>{DBTextDrStat, DBEditBrunst, DBEditInsBetNr, DBEditBerKalv})
            setTextColour(box, kCardBlack);
        setTextColour(DBEditInsBet, colours.InseminationRed ? kCardRed : kCardBlack);
        DBEditInsBet->setToolTip(colours.InseminationHint);
        setTextColour(DBEditSin, dry.Grey ? kCardGrey : kCardBlack);
    }
    // Stands outside the branch above, so the body score keeps its own colour for a culled cow
    // too.
    const QColor score = IndFst::ScoreColour(cow.DAHULL, cow.DAKALV, cow.KDHULLMAN);
    setTextColour(DBEditHull, score);
    setTextColour(dbtHullDatum, score);
}

// ---- Boxes ---------------------------------------------------------------------------------

const TIndFstForm::Binding *TIndFstForm::bindingOf(const QObject *widget) const
{
    for (const Binding &binding : m_bindings)
        if (binding.edit == widget) return &binding;
    return nullptr;
}

bool TIndFstForm::isTouchBox(const QLineEdit *edit) const
{
    return edit == DBEditHull || edit == DBEditLevVikt || edit == DBEditKalv || edit == DBEditBrunst
        || edit == DBEditInsBet || edit == DBEditSin || edit == DBEditUtg;
}

// Returns true when there is nothing to take: an unbound or read-only box, no cow, or a call made
// while another box is being left. Only a refused text gives false. Callers that post or step stop
// on false.
bool TIndFstForm::leaveEdit(QLineEdit *edit)
{
    const Binding *binding = bindingOf(edit);
    if (!binding || edit->isReadOnly() || !m_data->HasCow() || m_leaving) return true;
    // The rollback also resets the flag when SetFieldText throws; left standing, it would make
    // each later exit return without storing anything.
    const QScopedValueRollback<bool> leaving(m_leaving, true);
    // Read before SetFieldText, because a message shown there can move the focus away and back,
    // and the FocusIn case in eventFilter then clears Changed.
    const bool scoreChanged = edit == DBEditHull && m_touched == DBEditHull && Changed;
    bool taken = true;
    // An untouched box is not written, so tabbing through the card does not put the cow into edit.
    if (edit->isModified()) {
        taken = m_data->SetFieldText(binding->field, edit->text());
        // showRecord skips a focused box that is still marked modified, so the mark must go before
        // it is called. It also prevents taking the text twice: with 650 typed as weight, a post
        // from the navigator stores it, and the later FocusOut finds nothing modified.
        edit->setModified(false);
    }
    if (taken && scoreChanged) {
        m_data->ScoreLeft();
        Changed = false;
    }
    // A refused value: the box shows the cow's value again, and the farmer is put back
    // into it, wherever the key that left it was taking the focus.
    showRecord();
    if (!taken) {
        QPointer<QLineEdit> refused(edit);
        // A zero timer fires once the event loop is back, after the current focus change has
        // finished; setting the focus directly would be undone by that change. The box may be gone
        // by then, hence the QPointer.
        QTimer::singleShot(0, this, [refused] {
            if (!refused || !refused->isVisible()) return;
            refused->setFocus(Qt::OtherFocusReason);
            refused->selectAll();
        });
    }
    return taken;
}

bool TIndFstForm::runFocusedExitHandler()
{
    // Asks the form for its own focus child, which Qt remembers even while another window is
    // active, so waiting text is found then as well.
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (!edit || !bindingOf(edit)) return true;
    return leaveEdit(edit);
}

bool TIndFstForm::SaveEdits()
{
    if (!m_initialised || !m_data->HasCow()) return true;
    try {
        if (!runFocusedExitHandler()) return false;
        return m_data->PostEdits();
    } catch (const std::exception &error) {
        LogFailure(kCardCaption, error);
        return false;
    }
}

// Unlike SaveEdits this goes on to post when the box's text was refused. An exception from the
// exit handler does skip the post, and is only logged.
void TIndFstForm::FlushActiveEdit()
{
    try {
        runFocusedExitHandler();
        m_data->PostEdits();
    } catch (const std::exception &error) {
        LogFailure(kCardCaption, error);
    }
}

void TIndFstForm::dateAccepted(const QString &field)
{
    // The data sheet catches up when the program is idle.
    if (m_main && m_main->DataSheetOpen && m_main->DataSheetForm) m_main->DataSheetNeedsSync = true;
    // Colours and hints depend on these two dates. The other fields get their update from the
    // showRecord call at the end of leaveEdit.
    if (field == QLatin1String("DAKALV") || field == QLatin1String("DAINSBET")) UpdateKo();
}

void TIndFstForm::stepScore(bool up)
{
    // Text typed in the box is stored before the step, and a refused text cancels the step.
    if (!runFocusedExitHandler()) return;
    m_data->StepScore(up);
    // The typed change has been dealt with, so leaving the box afterwards must not call ScoreLeft
    // on top of the step.
    Changed = false;
    showRecord();
}

void TIndFstForm::stepGroup(bool up)
{
    if (!runFocusedExitHandler()) return;
    m_data->StepGroup(up);
    showRecord();
}

void TIndFstForm::openSucklerDialog()
{
    if (!m_data->HasCow()) return;
    TCheckBoxDlg dialog(this);
    dialog.setWindowTitle(QStringLiteral("Ändra djurslag?"));
    dialog.CheckBox1->setText(QStringLiteral("Amko"));
    dialog.CheckBox1->setChecked(m_data->Cow().KDAMKO);
    if (dialog.exec() != QDialog::Accepted) return;
    m_data->SetSuckler(dialog.CheckBox1->isChecked());
    showRecord();
}

void TIndFstForm::openStatusDialog()
{
    if (!m_data->HasCow()) return;
    TDrStatusDlg dialog(this);
    dialog.SetDrStatus(m_data->Cow().KDDRSTAT);
    if (dialog.exec() != QDialog::Accepted) return;
    // Text still in a box is stored ahead of the status. If it is refused, the status chosen in
    // the dialog is dropped and the cow keeps the old one.
    if (!runFocusedExitHandler()) return;
    m_data->SetPregnancyStatus(dialog.GetDrStatus());
    showRecord();
}

bool TIndFstForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Entering a box outside this group leaves m_touched and the flags as they were. That is
        // why leaveEdit checks m_touched as well as Changed before it treats the score as typed.
        if (edit && isTouchBox(edit)) {
            KeyPressed = false;
            Changed = false;
            m_touched = edit;
        }
        // The counters take typing only while their date is set.
        if (edit == DBEditLaktNr) DBEditLaktNr->setReadOnly(!m_data->Cow().DAKALV.isValid());
        if (edit == DBEditInsBetNr) DBEditInsBetNr->setReadOnly(!m_data->Cow().DAINSBET.isValid());
        break;
    case QEvent::FocusOut:
        if (edit && bindingOf(edit)) {
            leaveEdit(edit);
            // Must follow leaveEdit, which passes over read-only boxes: for a cow without the date
            // the counter is not stored. The box is made writable again afterwards, and the next
            // FocusIn decides anew.
            if (edit == DBEditLaktNr || edit == DBEditInsBetNr) edit->setReadOnly(false);
        }
        break;
    case QEvent::KeyPress:
        if (edit && isTouchBox(edit) && !Changed) KeyPressed = true;
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == DBEditLopNr || watched == DBTextAmko
            || (qobject_cast<QLabel *>(watched) && static_cast<QLabel *>(watched)->buddy() == DBEditLopNr)) {
            openSucklerDialog();
            return true;
        }
        if (watched == DBTextDrStat) {
            openStatusDialog();
            return true;
        }
        if (watched == DBEditSenAvk && m_main) {
            // The individual animal data window, as its menu item opens it.
            if (QAction *item = m_main->Item(QStringLiteral("RegIndDjurUppItem"))) item->trigger();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // A click on a caption puts the focus in its box.
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->buddy()
            && label->buddy()->focusPolicy() != Qt::NoFocus) {
            // Moving the focus sends FocusOut to the box left behind, so its text is taken just as
            // when tabbing. Captions of boxes without focus are let through to the base class.
            label->buddy()->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    default:
        break;
    }
    return TMainChildForm::eventFilter(watched, event);
}

// ---- Activation ----------------------------------------------------------------------------

void TIndFstForm::ChildActivate(QObject *sender)
{
    // Does nothing when the main window itself sends the call while it is activating its children.
    if (!m_main || (sender == m_main && m_main->ActivatingChildren())) return;
    try {
        m_data->Refresh();
    } catch (const std::exception &error) {
        // The rows read before stay shown.
        LogFailure(kCardCaption, error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    TMainChildForm::ChildActivate(sender);
    try {
        runFocusedExitHandler();
    } catch (...) {
        LogCurrentFailure(kCardCaption);
    }
    UpdateKo();
    m_data->BesFst().Load();
}

void TIndFstForm::ChildDeactivate(QObject *sender)
{
    if (!m_main || !ReleasesFrame(sender)) return;
    m_main->CheckBrowseMode();
    m_main->UnbindNavigator();
    // When another cow card takes over, the tool buttons are left as they are instead of being
    // cleared under it. A closing card counts as having no successor, so the buttons go.
    const bool nextIsCard = !Closing() && m_main->ActiveChild() != this
        && TMainForm::KindOfChild(m_main->ActiveChild()) == TActiveChildKind::CowCard;
    if (!nextIsCard) m_main->SetToolButtons(0);
    try {
        HideSideWindows();
    } catch (...) {
        LogCurrentFailure(kCardCaption);
    }
}

} // namespace Dravell
