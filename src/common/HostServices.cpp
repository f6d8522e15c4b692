/*
 * Gives shared code its message boxes, file dialogs, settings and program data without knowing the
 * program. Each kind of service sits in a static slot that a Set function fills, returning the old
 * content so that a caller can put it back. Message boxes and file dialogs go to the installed
 * handler first and fall back to Qt. Paths and herd names come from the installed Services object
 * and raise TavoError when there is none.
 */
#include "HostServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDebug>

namespace Host {
namespace {
MessageBoxHandler &handlerSlot()
{
    // Created at first use, so a handler can be installed at any point of startup.
    static MessageBoxHandler handler;
    return handler;
}

int defaultButton(int flags)
{
    // The low four bits choose the buttons. For example MbYesNo | MbDefButton2 is 0x104: the low
    // part 4 is MbYesNo and the second button is the default, giving IdNo.
    const int buttons = flags & 0xF;
    const bool second = flags & MbDefButton2;
    switch (buttons) {
    case MbOkCancel: return second ? IdCancel : IdOk;
    case MbYesNo: return second ? IdNo : IdYes;
    case MbYesNoCancel: return second ? IdNo : IdYes;
    default: return IdOk;
    }
}

int showWithQt(const MessageBoxRequest &r)
{
    QMessageBox box;
    box.setText(r.text);
    box.setWindowTitle(r.caption.isEmpty() ? QCoreApplication::applicationName() : r.caption);
    // The icon values are a number in these four bits, not single flags: MbIconWarning is 0x30,
    // which contains the bits of both error and question, so they must be compared whole.
    switch (r.flags & 0xF0) {
    case MbIconError: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { int id; QMessageBox::StandardButton qt; };
    QList<B> buttons;
    switch (r.flags & 0xF) {
    case MbOkCancel: buttons = {{IdOk, QMessageBox::Ok}, {IdCancel, QMessageBox::Cancel}}; break;
    case MbYesNo: buttons = {{IdYes, QMessageBox::Yes}, {IdNo, QMessageBox::No}}; break;
    case MbYesNoCancel:
        buttons = {{IdYes, QMessageBox::Yes}, {IdNo, QMessageBox::No}, {IdCancel, QMessageBox::Cancel}};
        break;
    default: buttons = {{IdOk, QMessageBox::Ok}}; break;
    }
    // The same rule that answers when no box can be shown, so both ways agree on the default.
    const int def = defaultButton(r.flags);
    for (const B &b : buttons) {
        QPushButton *button = box.addButton(b.qt);
        if (b.qt == QMessageBox::Yes) button->setText(QStringLiteral("&Ja"));
        if (b.qt == QMessageBox::No) button->setText(QStringLiteral("&Nej"));
        if (b.qt == QMessageBox::Cancel) button->setText(QStringLiteral("Avbryt"));
        if (b.id == def) box.setDefaultButton(button);
    }
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const B &b : buttons)
        if (b.qt == clicked) return b.id;
    // Reached when the result matches none of the buttons. A yes/no box has no cancel answer, so
    // it counts as no.
    return (r.flags & 0xF) == MbYesNo ? IdNo : IdCancel;
}
} // namespace

int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    const MessageBoxRequest request{text, caption, flags};
    if (const MessageBoxHandler &h = handlerSlot())
        return h(request);
    // Widgets need a QApplication; a plain console application gets the log line and the default
    // answer.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return showWithQt(request);
    qWarning().noquote() << caption << text;
    return defaultButton(flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace Host

#include "Errors.h"
#include "VersionInfo.h"

#include <QDir>
#include <QFileDialog>

namespace Host {

int ProgramSettings::readInteger(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // The default travels as text, and anything that is not a number falls back to it: " 12 "
    // gives 12, "abc" gives the default.
    const int v = readString(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void ProgramSettings::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

QString Services::productVersion() const { return QString::fromUtf8(VersionInfo::ProductVersion); }
QString Services::fileVersion() const { return QString::fromUtf8(VersionInfo::FileVersion); }
QString Services::legalCopyright() const { return QString::fromUtf8(VersionInfo::LegalCopyright); }
QString Services::companyName() const { return QString::fromUtf8(VersionInfo::CompanyName); }
QString Services::databaseVersion() const { return QString::fromUtf8(VersionInfo::DatabaseVersion); }

namespace {
Services *&servicesSlot()
{
    static Services *s = nullptr;
    return s;
}
FileDialogHandler &fileDialogSlot()
{
    static FileDialogHandler h;
    return h;
}
} // namespace

Services *SetServices(Services *services)
{
    // Only the pointer is kept, so the installed object must outlive its use and remains its
    // owner's to delete.
    Services *old = servicesSlot();
    servicesSlot() = services;
    return old;
}

Services &services()
{
    if (!servicesSlot()) throw TavoError(QStringLiteral("Programmets tjänster är inte installerade."));
    return *servicesSlot();
}

void ShowStatusText(const QString &text)
{
    // Only the first line is shown. Without services the text is dropped, unlike services(), which
    // throws.
    if (Services *s = servicesSlot()) s->setStatusText(text.section(QLatin1Char('\n'), 0, 0));
}

QString GetDataPath()
{
    // Trailing separators of both kinds are removed, but a lone "/" stays: "/data//" becomes
    // "/data".
    QString p = services().dataPath();
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
    return p;
}

QString GetIniFileName() { return services().iniFileName(); }

QString GetHerdDatabaseName()
{
    // Padded to six digits: herd 1234 gives SE001234.
    return QStringLiteral("SE") + QStringLiteral("%1").arg(services().herdNumber(), 6, 10, QLatin1Char('0'));
}

QString GetHerdDisplayId()
{
    return QStringLiteral("SE-") + QStringLiteral("%1").arg(services().herdNumber(), 6, 10, QLatin1Char('0'));
}

QString ReportFileName() { return QDir(GetDataPath()).filePath(QStringLiteral("RPFIL.RPT")); }

FileDialogAnswer ShowFileDialog(const FileDialogRequest &r, QWidget *parent)
{
    // An installed handler answers alone; parent is not passed to it.
    if (const FileDialogHandler &h = fileDialogSlot()) return h(r);
    QFileDialog dialog(parent, r.title);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    if (r.filterIndex >= 0 && r.filterIndex < r.filters.size()) dialog.selectNameFilter(r.filters.at(r.filterIndex));
    if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.fileName = dialog.selectedFiles().first();
    answer.filterIndex = int(r.filters.indexOf(dialog.selectedNameFilter()));
    // A filter that is not in the list counts as the first one.
    if (answer.filterIndex < 0) answer.filterIndex = 0;
    return answer;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler old = std::move(fileDialogSlot());
    fileDialogSlot() = std::move(handler);
    return old;
}

} // namespace Host
