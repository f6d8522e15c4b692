#pragma once
// Small field routines the health-journal entry window's two sources share.
#include "Dateedit.h"

#include <QComboBox>
#include <QCompleter>

namespace Flinta {

// An editable combo box that completes typed text from its items, without regard to
// case; off: no completion at all ("Ny kod").
inline void journalCompletion(QComboBox *combo, bool on)
{
    if (!on) {
        combo->setCompleter(nullptr);
        return;
    }
    auto *completer = new QCompleter(combo->model(), combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    combo->setCompleter(completer);
}

inline void clearJournalCombo(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

inline void clearJournalDate(TDateEdit *edit)
{
    edit->clear();
    edit->SetDate(QDate());
}

// The date as the leaving rules leave it: yyyy-mm-dd, or the refused text as typed.
inline QString journalDateText(TDateEdit *edit)
{
    edit->ApplyText();
    return edit->text().trimmed();
}

} // namespace Flinta
