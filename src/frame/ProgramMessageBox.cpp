// The program's message box: the button sets and kinds a program uses, shown in the
// middle of the main window with Swedish captions. The button sets the shared code knows
// go through Host::ShowMessageBox, so tests answer them with the host's seam.
#include "ProgramMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct ButtonDef {
    int flag;
    QMessageBox::StandardButton standard;
    int result;
    const char *caption; // Swedish caption, empty for Qt's own
};

// The order matters: buttons are added in this order and the first one added becomes the default,
// so mbNo | mbCancel defaults to No. Caption and result come from the row, not from Qt's button,
// which is how mbYesToAll can use SaveAll and still return mrYesToAll.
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

// The host's flag sets that a program's button set corresponds to.
int hostFlags(TMsgDlgType kind, int buttons, bool &representable)
{
    int flags = 0;
    representable = true;
    // mbHelp is masked out, so mbOK | mbHelp still counts as a plain OK box. A set with no host
    // counterpart, such as mbAbort | mbRetry, makes ShowMessageBox fall back to the program's own
    // box.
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

// Translates the host's answer back to the program's result codes; an answer outside these four
// becomes mrNone.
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

} // namespace

int ShowProgramMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext)
{
    QMessageBox box(MessageBoxOwner.data());
    box.setWindowTitle(QCoreApplication::applicationName().isEmpty() ? QGuiApplication::applicationDisplayName()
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
    // A set that is empty or holds only mbHelp gets an OK button, since the loop below makes no
    // button for mbHelp and the box would otherwise have none from the table.
    if ((buttons & ~mbHelp) == 0)
        buttons |= mbOK;
    // Pairs each button with its result, because the value from exec is Qt's own code and not one
    // of the mr values.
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
    for (const auto &pair : made)
        if (box.clickedButton() == pair.first)
            return pair.second;
    // Reached when the clicked button is none of those made above; a set with Cancel then counts
    // as cancelled.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int ShowMessageBox(const QString &text, TMsgDlgType kind, int buttons, int helpContext)
{
    bool representable = false;
    const int flags = hostFlags(kind, buttons, representable);
    // The host path carries neither helpContext nor a title; only the program's own box receives
    // the help context.
    if (representable)
        return fromHostResult(Host::ShowMessageBox(text, QString(), flags));
    return ShowProgramMessageBox(text, kind, buttons, helpContext);
}

int ShowHostMessageAsProgram(const Host::MessageBoxRequest &request)
{
    TMsgDlgType kind = mtCustom;
    // The icon sits in bits 4 to 7 and the button set in bits 0 to 3, so each is masked out
    // separately. An unknown icon leaves the box without one, and an unknown button set gives OK
    // alone.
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
    // Calls the program's box directly: ShowMessageBox would hand these same button sets back to
    // the host.
    const int result = ShowProgramMessageBox(request.text, kind, buttons, 0);
    switch (result) {
    case mrOk: return Host::IdOk;
    case mrYes: return Host::IdYes;
    case mrNo: return Host::IdNo;
    // A yes/no request has no Cancel to report, so an unanswered box counts as No there. For the
    // other sets it counts as Cancel, even for a box with OK alone.
    default: return (request.flags & 0xF) == Host::MbYesNo ? Host::IdNo : Host::IdCancel;
    }
}
