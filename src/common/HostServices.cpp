#include "HostServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDebug>

namespace Host {
namespace {
MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

int defaultButton(int flags)
{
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
    return (r.flags & 0xF) == MbYesNo ? IdNo : IdCancel;
}
} // namespace

int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    const MessageBoxRequest request{text, caption, flags};
    if (const MessageBoxHandler &h = handlerSlot())
        return h(request);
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
