#pragma once
// A list that gets the focus without choosing an entry. Where choosing an entry does
// something (writes a report's settings row, fills a dialog), the choice is the user's
// alone: tabbing into the list must not make its first entry current.
#include <QListWidget>
#include <QSignalBlocker>

class TChoiceList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const bool none = !currentIndex().isValid();
        const QSignalBlocker block(this);
        QListWidget::focusInEvent(event);
        if (none && currentIndex().isValid())
            setCurrentIndex(QModelIndex());
    }
};
