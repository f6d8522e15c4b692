#pragma once
// Checks of what a shown window looks like to the farmer.
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace TestSupport {

// Captions that show a literal "&": a label with an access key but no box to lead to
// (Qt draws the "&" of a label without a buddy).
inline QStringList LiteralAmpersands(const QWidget *window)
{
    static const QRegularExpression accessKey(QStringLiteral("&[^&]"));
    QStringList found;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->textFormat() != Qt::RichText && !label->buddy() && accessKey.match(label->text().remove(QStringLiteral("&&"))).hasMatch())
            found << label->text();
    return found;
}

} // namespace TestSupport
