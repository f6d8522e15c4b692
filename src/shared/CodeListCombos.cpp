/*
 * Fills combo boxes from code lists just before the user needs them, keeping the text the box
 * shows where it can. FillOnEntry hangs an event filter on the box that runs the caller's fill on
 * entry and before the list opens. FillRasCombo puts the breeds in order, loads them through
 * SetComboItemsKeepText and then widens the list to fit.
 */
#include "CodeListCombos.h"

#include "CodeLists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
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

class ComboEntryFiller : public QObject {
public:
    ComboEntryFiller(QComboBox *combo, std::function<void()> fill) : QObject(combo), m_combo(combo), m_fill(std::move(fill))
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_combo || !m_combo->isEnabled()) return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus coming back from the closed list or from another window is no new entry, so
            // the items stay as they are.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) m_fill();
            break;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && opensList(static_cast<QMouseEvent *>(event)))
                m_fill();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F4
                || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier)))
                m_fill();
            break;
        }
        default: break;
        }
        // The combo still handles the event itself; as the filter runs first, the list opens with
        // the new items.
        return false;
    }

private:
    // A press opens the list everywhere on a box without an edit, on the arrow of one with.
    bool opensList(const QMouseEvent *event) const
    {
        if (!m_combo->isEditable()) return true;
        QStyleOptionComboBox option;
        option.initFrom(m_combo);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return m_combo->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, event->position().toPoint(), m_combo)
            == QStyle::SC_ComboBoxArrow;
    }

    QComboBox *m_combo;
    std::function<void()> m_fill;
};

} // namespace

void FillOnEntry(QComboBox *combo, std::function<void()> fill)
{
    // The combo is the filler's parent and deletes it. Each call adds another filler, so one call
    // per box is enough.
    new ComboEntryFiller(combo, std::move(fill));
}

void SetComboItemsKeepText(QComboBox *combo, const TCodeItemList &list)
{
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    for (const TCodeItem &item : list) combo->addItem(item.text, item.value);
    const int index = IndexOfText(list, shown);
    // A match takes the list's spelling, so a typed "abc" becomes "ABC". Without a match the index
    // is -1, and a box without an edit shows nothing.
    combo->setCurrentIndex(index);
    // A box one types into keeps what was typed, item or not: the check judges it.
    if (index < 0 && combo->isEditable()) combo->setEditText(shown);
}

void FillRasCombo(QComboBox *combo, const QString &mainBreed)
{
    TCodeItemList items = DataModuleRas().PickList;
    if (!mainBreed.isEmpty()) {
        // The search starts at 1, so the first item keeps its place: a breed found at 5 goes to 1,
        // and items 1 to 4 move down one.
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
    // A list longer than the box shows at once gets a scroll bar, which would otherwise take its
    // width from the texts.
    if (combo->count() > combo->maxVisibleItems()) width += combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    combo->view()->setMinimumWidth(width);
}
