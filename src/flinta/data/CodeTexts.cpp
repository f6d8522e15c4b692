/*
 * Turns codes into display texts and fills the breed combo box. The list lookups go through an
 * index by code, the heat and pregnancy texts through one helper that takes the naming routine as
 * a function. Nothing is kept between calls.
 */
#include "CodeTexts.h"

#include "HerdCodes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

namespace Flinta {

namespace {

// Text that is no whole number gives 0, so it cannot be told apart from a typed "0".
int codeOf(const QString &text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString codeText(const QString &code, const std::function<QString(int)> &name)
{
    QString text = code;
    if (!code.trimmed().isEmpty())
        text = name(codeOf(code));
    return text == QLatin1String("0") ? QString() : text;
}

QString itemText(const TCodeItemList &list, int code, bool withCode)
{
    const int index = IndexOfItemCode(list, code);
    if (index < 0)
        return QString();
    const QString &text = list.at(index).text;
    return withCode ? text : TextAfterFirstBlank(text);
}

} // namespace

QString BiorsakText(const TUtgOrsak &reasons, int code, bool withCode)
{
    return itemText(reasons.BiorsakAll, code, withCode);
}

bool IsSoldAlive(const TUtgOrsak &reasons, int code)
{
    return TDDItems::ItemFlag0(reasons.OrsakAll, IndexOfItemCode(reasons.OrsakAll, code));
}

bool IsSoldForSlaughter(const TUtgOrsak &reasons, int code)
{
    return TDDItems::ItemFlag1(reasons.OrsakAll, IndexOfItemCode(reasons.OrsakAll, code));
}

QString CalvingEaseText(const QSqlDatabase &common, int code, bool fromTable)
{
    if (fromTable)
        return FlossText(common, code);
    static const char *const texts[] = {"Lätt", "Normal", "Norm./felläge", "Svår", "Svår/felläge", "Kejsarsnitt",
                                        "Igångsatt"};
    // Codes start at 1 and the array at 0: code 1 reads texts[0], "Lätt", and code 7 reads
    // texts[6], "Igångsatt".
    return code >= 1 && code <= 7 ? QString::fromUtf8(texts[code - 1]) : QString();
}

void FillRasCombo(QComboBox *combo, const TRas &breeds, const QString &mainBreed)
{
    if (!combo)
        return;
    // Read before clear(), which would lose the typed text.
    const QString typed = combo->currentText();
    QStringList items = ItemTexts(breeds.PickList);
    if (!mainBreed.isEmpty()) {
        const qsizetype at = items.indexOf(mainBreed);
        // Position 0 is the empty item and 1 is already the goal, while -1 means not found. A
        // breed at 4 moves to 1, and those at 1 to 3 each slip down one.
        if (at > 1)
            items.move(at, 1);
    }
    combo->clear();
    combo->addItems(items);
    // This match ignores case. Without a hit the index becomes -1, and an editable box gets the
    // typed text back below.
    const int selected = combo->findText(typed, Qt::MatchFixedString);
    combo->setCurrentIndex(selected);
    if (selected < 0 && combo->isEditable())
        combo->setEditText(typed);
    const QFontMetrics metrics(combo->view()->font());
    int width = 0;
    for (const QString &item : items)
        width = std::max(width, metrics.horizontalAdvance(item));
    width += 8;
    // The scroll bar takes its room from the list, so its width is added when not all items fit.
    if (combo->count() > combo->maxVisibleItems())
        width += combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    combo->view()->setMinimumWidth(width);
}

QString SeIdentityCheckDigit12(const QString &association, const QString &herdNumber, const QString &animalNumber)
{
    if (association != QLatin1String("SE") || herdNumber.isEmpty() || animalNumber.isEmpty())
        return QString();
    return SeIdentityCheckDigit(herdNumber, animalNumber);
}

QString HeatIntensityText(const QString &code)
{
    return codeText(code, [&](int c) {
        // Starts as the code, so that the code is shown if HeatIntensityName leaves the text
        // alone.
        QString text = code;
        HeatIntensityName(c, text);
        return text;
    });
}

QString HeatSignText(const QString &code)
{
    return codeText(code, [&](int c) {
        QString text = code;
        HeatSignName(c, text);
        return text;
    });
}

QString PregnancyCheckText(const QString &code)
{
    return codeText(code, [](int c) { return PregnancyCheckName(c); });
}

} // namespace Flinta
