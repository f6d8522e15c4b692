/*
 * Stateless helpers for typed text, code lists and group boxes; the number parser and the code
 * search both report failure as -1.
 */
#include "TextRoutines.h"

#include "ExtUtils.h"

#include <QGroupBox>

int TextToIntOrMinus1(const QString &text)
{
    // Tested before trimming, so "" gives 0 while a lone blank reaches toInt, fails and gives -1.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

QString IfThenStr(bool flag, const QString &a, const QString &b)
{
    return flag ? a : b;
}

QString CapitalizeWords(const QString &text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar &ch : result) {
        if (startOfWord && ch.isLetter())
            ch = ch.toUpper();
        // A digit also ends the word start, so "3AN" becomes "3an".
        startOfWord = ch == u' ' || ch == u'-' || ch == u'.';
    }
    return result;
}

QString TextAfterFirstSpace(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text.trimmed() : text.mid(blank + 1).trimmed();
}

int IndexOfCode(const QStringList &items, int code)
{
    for (int i = 0; i < items.size(); ++i) {
        if (LeadingInt(items.at(i)) == code)
            return i;
    }
    return -1;
}

void EnableGroupBoxControls(QGroupBox *box)
{
    if (!box)
        return;
    // Deeper widgets follow their parent unless they were disabled explicitly themselves.
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(true);
}
