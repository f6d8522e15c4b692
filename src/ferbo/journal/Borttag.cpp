/*
 * Shows one journal registration in read-only boxes and removes it once the user has confirmed.
 * ShowBorttag hands a new choice to a window that is already open or builds one; the choice is
 * copied in as a journal number and a neighbour bookmark, and FormActivate reads the registration
 * afresh from the herd connection. The removal itself is left to TRegistrationRemoval, whose
 * result decides which message appears and whether the journal view is sent to the neighbour.
 * Leaving or closing the window refreshes the data module's tables and the registration window.
 */
#include "Borttag.h"

#include "Andrareg.h"
#include "CodeLists.h"
#include "DbDef.h"
#include "FailureLog.h"
#include "FerboData.h"
#include "JournalViewRules.h"
#include "LumoHtmlHelp.h"
#include "ProgramMessageBox.h"
#include "Scaler.h"
#include "FerboGlobals.h"
#include "RegistrationRemoval.h"

#include <QApplication>
#include <array>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ferbo {

// Builds the widgets without values; FormActivate fills them in. SetChoice runs before the window
// is added and made active, so the journal number is in place if that activation already leads to
// FormActivate.
TBorttagDlg::TBorttagDlg(TMainForm &mainForm, TAndraRegDlg &view)
    : TMainChildForm(mainForm, QStringLiteral("Ta bort registrering")), m_main(mainForm)
{
    setObjectName(QStringLiteral("BorttagDlg"));
    setWindowTitle(QStringLiteral("Ta bort registrering"));
    setProperty("helpContext", HelpContext);
    Help::BindF1(this, HelpContext);
    // Scaled only when the settings ask for it, to their percentage.
    auto *scaler = new TScaler(this);
    scaler->OnScale = ScalerSettingsHandler(TScalerSettings{mainForm.Globals().ScalerActive, mainForm.Globals().ScalerPercent});

    lblHandelse = new QLabel(this);
    lblHandelse->setObjectName(QStringLiteral("lblHandelse"));
    lblNr = new QLabel(this);
    lblNr->setObjectName(QStringLiteral("lblNr"));
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Händelse:"), this));
    head->addWidget(lblHandelse);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("Nr:"), this));
    head->addWidget(lblNr);
    head->addStretch();

    m_boxes = new QWidget(this);
    // FormActivate casts this widget's layout to QGridLayout without a check, so it has to remain
    // a grid.
    new QGridLayout(m_boxes);
    chbEtKalvning = new QCheckBox(QStringLiteral("ET-kalvning"), this);
    chbEtKalvning->setObjectName(QStringLiteral("chbEtKalvning"));
    chbEtKalvning->setEnabled(false);
    inkregCB1 = new QCheckBox(QStringLiteral("Transporter, övriga noteringar"), this);
    inkregCB1->setObjectName(QStringLiteral("inkregCB1"));
    auto *transportBox = new QGroupBox(QStringLiteral("Transporter och övriga noteringar"), this);
    transportBox->setObjectName(QStringLiteral("gbxTransport"));
    memTransport = new QPlainTextEdit(transportBox);
    memTransport->setReadOnly(true);
    (new QVBoxLayout(transportBox))->addWidget(memTransport);
    transportBox->hide();
    // The notes start hidden to match the unticked box; from here on the tick alone decides
    // whether they show.
    connect(inkregCB1, &QCheckBox::toggled, transportBox, &QWidget::setVisible);

    bbnOk = new QPushButton(QStringLiteral("OK"), this);
    bbnOk->setObjectName(QStringLiteral("bbnOk"));
    bbnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    bbnCancel->setObjectName(QStringLiteral("bbnCancel"));
    auto *help = new QPushButton(QStringLiteral("&Hjälp"), this);
    connect(bbnOk, &QPushButton::clicked, this, &TBorttagDlg::bbnOkClick);
    connect(bbnCancel, &QPushButton::clicked, this, [this] { m_main.ChildClosing(m_subWindow); });
    connect(help, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbnOk);
    buttons->addWidget(bbnCancel);
    buttons->addWidget(help);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_boxes);
    layout->addWidget(chbEtKalvning);
    layout->addWidget(inkregCB1);
    layout->addWidget(transportBox);
    layout->addStretch();
    layout->addLayout(buttons);

    SetChoice(view);
    m_subWindow = mainForm.AddChildWindow(this);
    m_subWindow->showMaximized();
    mainForm.MdiArea()->setActiveSubWindow(m_subWindow);
}

void TBorttagDlg::SetChoice(TAndraRegDlg &view)
{
    m_andraReg = &view;
    m_journalNo = view.JournalNo.toDouble();
    m_neighbour = view.BookmarkNeighbour;
}

void TBorttagDlg::ChildActivate(QObject *sender)
{
    // The main form's own call is passed over while ActivatingChildren() holds, so the
    // registration is not read in that round; calls from other senders go through.
    if (sender == &m_main && m_main.ActivatingChildren()) return;
    TMainChildForm::ChildActivate(sender);
    FormActivate();
}

// Collects lookups from code to text, reads the registration with them and rebuilds the display
// from nothing. A lookup stays unset when the data module or its code list is absent.
void TBorttagDlg::FormActivate()
{
    TRemovalCodeTexts texts;
    if (TDataModule1 *data = m_main.DataModule()) {
        if (data->UtgOrsak) {
            TUtgOrsak *causes = data->UtgOrsak.get();
            texts.Cause = [causes](int c) { return causes->OrsakText(c, true); };
            texts.SubCause = [causes](int c) {
                const int i = causes->BiorsakIndexOfCode(c);
                // The index is tested at both ends because at() must not get one out of range; an
                // unknown code gives an empty text.
                return i >= 0 && i < causes->BiorsakAll.size() ? causes->BiorsakAll.at(i).text : QString();
            };
        }
        if (data->Floss) {
            TFloss *floss = data->Floss.get();
            texts.CalvingCourse = [floss](int c) {
                const int i = floss->IndexOfCode(c);
                return i >= 0 && i < floss->AllItems.size() ? floss->AllItems.at(i).text : QString();
            };
        }
        if (data->KalvAnv) {
            TKalvAnv *uses = data->KalvAnv.get();
            texts.CalfUse = [uses](int c) {
                // Goes through the list and compares codes, so with a duplicate code the first
                // entry gives the text.
                for (int i = 0; i < uses->AllItems.size(); ++i)
                    if (uses->CodeAt(i) == c) return uses->AllItems.at(i).text;
                return QString();
            };
        }
        if (data->Ras) {
            TRas *ras = data->Ras.get();
            // Codes of 0 and below are answered here with an empty text and do not reach RasText.
            texts.Breed = [ras](int c) { return c > 0 ? ras->RasText(c, false) : QString(); };
        }
    }
    try {
        m_view = BuildRemovalView(m_main.Db().HerdConnection(), m_journalNo, texts);
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Ta bort registrering"), error);
        // A failed read leaves a default view instead of the previous one, so that values of a
        // registration shown earlier do not remain on the screen.
        m_view = TRemovalView();
    }
    Category = m_view.Category;
    Stillborn = m_view.Stillborn;
    lblHandelse->setText(m_view.CategoryText);
    lblNr->setText(m_view.SideNumber);
    for (QLabel *label : {lblHandelse, lblNr}) {
        QPalette palette = label->palette();
        // Category is used as an index into this array and has to be at most 7; 4, for example,
        // gives "FÖD". A negative category looks up the colour of an empty text.
        const std::optional<QColor> colour = JournalCategoryColour(
            Category >= 0 ? QString::fromUtf8(std::array{"INK", "UTG", "T-U", "RET", "FÖD", "IB", "T-I", "RTI"}[Category])
                          : QString());
        // Black is set explicitly, since the label may still carry the colour of a registration
        // shown before.
        palette.setColor(QPalette::WindowText, m_main.Settings.Fargareg && colour ? *colour : QColor(Qt::black));
        label->setPalette(palette);
    }
    memTransport->setPlainText(m_view.Transports);
    inkregCB1->setVisible(m_view.HasTransportsBox);
    chbEtKalvning->setVisible(Category == rcFOD);
    chbEtKalvning->setChecked(m_view.EmbryoTransfer);

    auto *grid = static_cast<QGridLayout *>(m_boxes->layout());
    // takeAt() gives up the item, and a layout item does not own its widget, so both are deleted
    // by hand. The index stays 0 because the remaining items move up.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int index = 0;
    for (const TRemovalBox &box : m_view.Boxes) {
        auto *group = new QGroupBox(box.Title, m_boxes);
        auto *form = new QFormLayout(group);
        for (const TRemovalField &field : box.Fields) {
            auto *value = new QLineEdit(field.Value, group);
            value->setReadOnly(true);
            form->addRow(field.Label + u':', value);
        }
        // Two boxes to a row: index 0 and 1 fill row 0, index 2 starts row 1 at column 0.
        grid->addWidget(group, index / 2, index % 2);
        ++index;
    }
}

// Works on the copied m_journalNo, so the row now current in the view does not matter.
void TBorttagDlg::bbnOkClick()
{
    if (ShowMessageBox(QStringLiteral("Ska borttag ske?"), mtConfirmation, mbYes | mbNo) == mrYes) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_main.ShowPreparingRemoval();
        inkregCB1->setChecked(false);
        TFloss *floss = m_main.DataModule() ? m_main.DataModule()->Floss.get() : nullptr;
        // Without a code list the callback answers false for each code, so none counts as an
        // abortion.
        TRegistrationRemoval removal(m_main.Db().HerdConnection(), [floss](int code) {
            return floss && floss->IsAbortion(floss->IndexOfCode(code));
        });
        const TRemovalResult result = removal.Remove(m_journalNo);
        // Restored before the outcome is reported, or the message boxes would stand under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        switch (result.Outcome) {
        case TRemovalOutcome::Removed:
            m_main.ShowDeleted();
            // The remembered row has just been removed, so the neighbour takes its place as the
            // row to return to.
            if (m_andraReg) m_andraReg->BookmarkRow = m_neighbour;
            break;
        case TRemovalOutcome::Refused:
            ShowMessageBox(result.Message, result.BoxKind == mtInformation ? mtInformation : mtError, mbOK);
            break;
        case TRemovalOutcome::Failed:
            // With a step code the user sees the step's message and then the general one; without
            // it the details go to the log and only the general message is shown.
            if (!result.StepCode.isEmpty()) ShowMessageBox(result.Message, mtError, mbOK);
            else LogFailure(QStringLiteral("Ta bort registrering"), result.Message);
            ShowMessageBox(RemovalFailedMessage(), mtError, mbOK);
            break;
        }
    }
    m_main.ChildClosing(m_subWindow);
}

void TBorttagDlg::ChildDeactivate(QObject *sender)
{
    formDeactivate();
    TMainChildForm::ChildDeactivate(sender);
}

// Runs both on deactivation and on closing, so one window can pass through it more than once. An
// exception ends here in the log, and the deactivation or closing goes on.
void TBorttagDlg::formDeactivate()
{
    // The registration window and the data module work on the same tables: they see the
    // removal at once.
    try {
        if (TDataModule1 *data = m_main.DataModule()) {
            if (data->uteBesJourn.isActive()) data->uteBesJourn.checkBrowseMode();
            data->RefreshTables();
        }
        if (IRegistreringDlg *registration = m_main.RegistreringDlg()) registration->RefreshAfterRemoval();
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Ta bort registrering"), error);
    }
}

void TBorttagDlg::closeEvent(QCloseEvent *event)
{
    formDeactivate();
    TMainChildForm::closeEvent(event);
    // A refused close leaves the filters alone, although the tables have been refreshed by then.
    if (!event->isAccepted()) return;
    if (TDataModule1 *data = m_main.DataModule()) {
        for (TableDataSet *table : {&data->uteJournal, &data->uteHarst}) {
            if (!table->isActive()) continue;
            SetFilterText(*table, QString());
            SetFilterActive(*table, true);
        }
    }
}

TBorttagDlg *ShowBorttag(TMainForm &mainForm, TAndraRegDlg &view)
{
    for (QMdiSubWindow *sub : mainForm.MdiArea()->subWindowList())
        if (auto *open = qobject_cast<TBorttagDlg *>(sub->widget())) {
            open->SetChoice(view);
            mainForm.MdiArea()->setActiveSubWindow(sub);
            // Called directly because making the active window active again need not bring a new
            // activation, and the new choice would then not be shown.
            open->FormActivate();
            return open;
        }
    try {
        // The constructor puts the window into the MDI area itself. If it throws, the error is
        // logged and shown and the caller gets null.
        return new TBorttagDlg(mainForm, view);
    } catch (const std::exception &error) {
        LogFailure(QStringLiteral("Ta bort registrering"), error);
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return nullptr;
    }
}

} // namespace Ferbo
