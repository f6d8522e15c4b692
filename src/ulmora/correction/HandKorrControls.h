#pragma once
// The small controls of the hand-correction window: the code box that holds "code text"
// items and shows the code alone with the text as its hint, and the routines that switch
// all controls of a panel on or off.
#include <QComboBox>
#include <QStringList>

#include <initializer_list>

namespace Ulmora {

class TCodeBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCodeBox(QWidget *parent = nullptr);
    // The items, each a code, a blank and a text; nothing is chosen afterwards.
    void SetItems(const QStringList &items);
    const QStringList &Items() const { return m_items; }
    // The leading code of the chosen item; without one, the code the box shows (a code
    // the list lacks); -1 when it shows none.
    int ChosenCode() const;
    // Chooses the item of the code (none for -1 or an unknown code) and shows the code
    // alone, with the item's text as the hint; -1 empties the box.
    void ShowCode(int code);

signals:
    // The user chose an item or typed: the window runs its common code handling.
    void CodeChanged();

private:
    QStringList m_items;
};

// Enables or disables each of the controls.
void SetControlsEnabled(std::initializer_list<QWidget *> controls, bool enabled);

// Disables every control placed directly on the panel (its twin EnablePanelControls is
// in UlmRoutines).
void DisablePanelControls(QWidget *panel);

} // namespace Ulmora
