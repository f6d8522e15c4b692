#include "CodeListCombos.h"

#include "CodeLists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStyle>

namespace {

int IndexOfText(const TCodeItemList &list, const QString &text, int from = 0)
{
    for (int i = from; i < list.size(); ++i)
        if (list.at(i).text.compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

void SetComboItemsKeepText(QComboBox *combo, const TCodeItemList &list)
{
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    for (const TCodeItem &item : list) combo->addItem(item.text, item.value);
    combo->setCurrentIndex(IndexOfText(list, shown));
}

void FillRasCombo(QComboBox *combo, const QString &mainBreed)
{
    TCodeItemList items = DataModuleRas().PickList;
    if (!mainBreed.isEmpty()) {
        const int at = IndexOfText(items, mainBreed, 1);
        if (at > 1) items.move(at, 1);
    }
    SetComboItemsKeepText(combo, items);
    FitComboDropDownWidth(combo);
}

void FitComboDropDownWidth(QComboBox *combo)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    int width = widest + 8;
    if (combo->count() > combo->maxVisibleItems()) width += combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    combo->view()->setMinimumWidth(width);
}
