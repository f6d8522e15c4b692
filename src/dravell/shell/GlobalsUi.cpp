// The application's hint switch and the number edit helper.
#include "Globals.h"
#include "SwedishFormat.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace Dravell {

namespace {

// One filter is enough for the whole program, because a filter on the application object sees
// events before the widgets they are meant for.
class HintSwitch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true; // hints are off: the tooltip never shows
        return QObject::eventFilter(watched, event);
    }
};

// Returned by reference so that SetApplicationHints can both set and clear it. Null means hints
// are on, the state at program start.
HintSwitch *&hintSwitch()
{
    static HintSwitch *filter = nullptr;
    return filter;
}

} // namespace

void SetFloatEditText(QLineEdit *edit, quint8 decimals, float value)
{
    if (!edit)
        return;
    // Zero and negative values give an empty box, not "0".
    if (value <= 0) {
        edit->clear();
        return;
    }
    edit->setText(SwedishFormat::Number(double(value), decimals));
}

void SetApplicationHints(bool on)
{
    HintSwitch *&filter = hintSwitch();
    if (on) {
        if (filter && qApp)
            qApp->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    } else if (!filter && qApp) {
        // A second call with false finds the filter in place and adds no other.
        filter = new HintSwitch;
        qApp->installEventFilter(filter);
    }
}

bool ApplicationHintsOn()
{
    return hintSwitch() == nullptr;
}

} // namespace Dravell
