#include "HandKorrControls.h"

#include "ExtUtils.h"
#include "UlmRoutines.h"

#include <QLineEdit>

namespace Ulmora {

TCodeBox::TCodeBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    // A choice from the list (or a chosen index) and typing both run the window's
    // handling; setting the code text afterwards fires neither again.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit CodeChanged(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit CodeChanged(); });
}

void TCodeBox::SetItems(const QStringList &items)
{
    const QSignalBlocker block(this);
    m_items = items;
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(QString());
    setToolTip(QString());
    // The box shows the code alone; its list shows each code with its text whole.
    FitDropDownWidth(this);
}

int TCodeBox::ChosenCode() const
{
    if (currentIndex() >= 0)
        return ItemCodeAt(m_items, currentIndex());
    // A code the list lacks (an imported value) stays what it is, so that saving a row
    // never drops it unseen; the row's checks judge it.
    const QString shown = currentText().trimmed();
    int code = -1;
    return !shown.isEmpty() && TryParseInt(shown, code) && code >= 0 ? code : -1;
}

void TCodeBox::ShowCode(int code)
{
    const QSignalBlocker block(this);
    if (code < 0) {
        setCurrentIndex(-1);
        setEditText(QString());
        setToolTip(QString());
        return;
    }
    setCurrentIndex(IndexOfItemCode(m_items, code));
    setEditText(QString::number(code));
    setToolTip(FindCodeListText(m_items, code));
}

void SetControlsEnabled(std::initializer_list<QWidget *> controls, bool enabled)
{
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

void DisablePanelControls(QWidget *panel)
{
    if (!panel)
        return;
    for (QWidget *child : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(false);
}

} // namespace Ulmora
