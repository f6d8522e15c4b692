// Dravell's message box, its status line, the application's hint switch and the number
// edit helper.
#include "Globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

// One offered button: the mb flag that asks for it, the Qt button that carries it and the mr value
// returned when it is clicked.
struct ButtonDef {
    int flag;
    QMessageBox::StandardButton standard;
    int result;
    const char *caption; // Swedish caption, empty for Qt's own
};

// The row order matters: ShowDravellMessageBox adds buttons in this order and makes the first one
// added the default, so mbYes | mbNo defaults to Ja. mbAll already uses YesToAll, so mbYesToAll
// sits on SaveAll; caption and result come from the row, not from the Qt button.
const ButtonDef kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes, "&Ja"},
    {mbNo, QMessageBox::No, mrNo, "&Nej"},
    {mbOK, QMessageBox::Ok, mrOk, "OK"},
    {mbCancel, QMessageBox::Cancel, mrCancel, "Avbryt"},
    {mbAbort, QMessageBox::Abort, mrAbort, "&Avbryt"},
    {mbRetry, QMessageBox::Retry, mrRetry, "&Försök igen"},
    {mbIgnore, QMessageBox::Ignore, mrIgnore, "&Ignorera"},
    {mbAll, QMessageBox::YesToAll, mrAll, "A&lla"},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll, "N&ej till alla"},
    {mbYesToAll, QMessageBox::SaveAll, mrYesToAll, "Ja till &alla"},
    {mbHelp, QMessageBox::Help, mrNone, "&Hjälp"},
};

// The host's flag sets that a Dravell button set corresponds to.
int hostFlags(TMsgDlgType kind, int buttons, bool &representable)
{
    int flags = 0;
    representable = true;
    // Help is masked out before the match, so mbOK | mbHelp counts as mbOK. A set outside these
    // four, such as mbAbort | mbRetry, is not representable.
    switch (buttons & ~mbHelp) {
    case mbOK: flags = Host::MbOk; break;
    case mbOK | mbCancel: flags = Host::MbOkCancel; break;
    case mbYes | mbNo: flags = Host::MbYesNo; break;
    case mbYes | mbNo | mbCancel: flags = Host::MbYesNoCancel; break;
    default: representable = false;
    }
    switch (kind) {
    case mtWarning: flags |= Host::MbIconWarning; break;
    case mtError: flags |= Host::MbIconError; break;
    case mtInformation: flags |= Host::MbIconInformation; break;
    case mtConfirmation: flags |= Host::MbIconQuestion; break;
    case mtCustom: break;
    }
    return flags;
}

int fromHostResult(int result)
{
    switch (result) {
    case Host::IdOk: return mrOk;
    case Host::IdCancel: return mrCancel;
    case Host::IdYes: return mrYes;
    case Host::IdNo: return mrNo;
    default: return mrNone;
    }
}

// Installed on the application object, so it sees the events of all widgets before they do.
class HintSwitch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true; // hints are off: the tooltip never shows
        return QObject::eventFilter(watched, event);
    }
};

// The one filter shared by SetApplicationHints and ApplicationHintsOn, returned by reference so
// that the setter can replace it. Null means hints are on.
HintSwitch *&hintSwitch()
{
    static HintSwitch *filter = nullptr;
    return filter;
}

} // namespace

int ShowDravellMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext)
{
    QMessageBox box(MessageBoxOwner.data());
    box.setWindowTitle(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Dravell")
                                                                     : QCoreApplication::applicationName());
    box.setText(text);
    box.setProperty("helpContext", helpContext);
    switch (kind) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    // An empty set, or Help alone, would leave the box without any button from the table, so OK is
    // added.
    if ((buttons & ~mbHelp) == 0)
        buttons |= mbOK;
    QList<QPair<QAbstractButton *, int>> made;
    for (const ButtonDef &def : kButtons) {
        if (!(buttons & def.flag) || def.flag == mbHelp)
            continue;
        QPushButton *button = box.addButton(def.standard);
        button->setText(QString::fromUtf8(def.caption));
        made.append({button, def.result});
    }
    if (!made.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(made.first().first));
    box.exec();
    // The answer is found by button pointer, which gives the row's own mr value whatever Qt code
    // the button has.
    for (const auto &pair : made)
        if (box.clickedButton() == pair.first)
            return pair.second;
    // Reached when no button of the table was clicked; mrCancel is given only if the caller
    // offered Cancel.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

// Sets the host can show go to its message box; the rest fall back to our own, the only path that
// uses helpContext.
int ShowMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext)
{
    bool representable = false;
    const int flags = hostFlags(kind, buttons, representable);
    if (representable)
        return fromHostResult(Host::ShowMessageBox(text, QString(), flags));
    return ShowDravellMessageBox(text, kind, buttons, helpContext);
}

// The reverse of hostFlags and fromHostResult. It calls ShowDravellMessageBox directly, because
// ShowMessageBox would hand the same button set back to the host.
int ShowHostMessageAsDravell(const Host::MessageBoxRequest &request)
{
    TMsgDlgType kind = mtCustom;
    // The icon is read from bits 4 to 7 and the button set from bits 0 to 3, each compared on its
    // own.
    switch (request.flags & 0xF0) {
    case Host::MbIconError: kind = mtError; break;
    case Host::MbIconQuestion: kind = mtConfirmation; break;
    case Host::MbIconWarning: kind = mtWarning; break;
    case Host::MbIconInformation: kind = mtInformation; break;
    default: break;
    }
    int buttons = mbOK;
    switch (request.flags & 0xF) {
    case Host::MbOkCancel: buttons = mbOK | mbCancel; break;
    case Host::MbYesNo: buttons = mbYes | mbNo; break;
    case Host::MbYesNoCancel: buttons = mbYes | mbNo | mbCancel; break;
    default: break;
    }
    const int result = ShowDravellMessageBox(request.text, kind, buttons, 0);
    switch (result) {
    case mrOk: return Host::IdOk;
    case mrYes: return Host::IdYes;
    case mrNo: return Host::IdNo;
    // A Yes/No request has no Cancel among its answers, so anything else becomes No there and
    // Cancel for the other sets.
    default: return (request.flags & 0xF) == Host::MbYesNo ? Host::IdNo : Host::IdCancel;
    }
}

void ShowStatusText(QStatusBar *statusBar, const QString &text)
{
    if (!statusBar)
        return;
    // Only the text before the first line break is shown: "a\nb" gives "a".
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(line);
    else
        statusBar->showMessage(line);
    // Paints at once, so the text appears even if the caller goes on working without returning to
    // the event loop.
    statusBar->repaint();
}

void SetFloatEditText(QLineEdit *edit, quint8 decimals, float value)
{
    if (!edit)
        return;
    // Zero and negative values are shown as an empty field, not as a number.
    if (value <= 0) {
        edit->clear();
        return;
    }
    QLocale locale;
    // Without group separators 1234.5 stays one unbroken run of digits around the locale's decimal
    // sign.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    edit->setText(locale.toString(double(value), 'f', decimals));
}

void SetApplicationHints(bool on)
{
    // Repeated calls with the same value change nothing: a second filter is not installed, and
    // deleting a null one is harmless.
    HintSwitch *&filter = hintSwitch();
    if (on) {
        if (filter && qApp)
            qApp->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    } else if (!filter && qApp) {
        // The filter has no parent; it lives until hints are turned on again.
        filter = new HintSwitch;
        qApp->installEventFilter(filter);
    }
}

bool ApplicationHintsOn()
{
    return hintSwitch() == nullptr;
}
