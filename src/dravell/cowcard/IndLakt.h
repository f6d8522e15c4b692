#pragma once
// The two chart windows "Diagram 1" and "Diagram 2": a larger copy of one chart of the cow
// card with settings of its own, staying on top of the program's other windows. Closing
// or a double click only hides the window; its placement is kept in the ini file.
#include "IndFstChartView.h"

#include <QWidget>

namespace Dravell {

class TIndLaktChartForm : public QWidget {
    Q_OBJECT
public:
    // The size of a window the ini file has no placement for.
    static constexpr int DefaultWidth = 640;
    static constexpr int DefaultHeight = 400;

    // number 1 or 2; slot 4 or 5
    TIndLaktChartForm(int number, const QString &iniFileName, QWidget *owner);
    ~TIndLaktChartForm() override;

    TIndFstChartView *ChartFX = nullptr;
    int Number() const { return m_number; }

signals:
    void Activated();

protected:
    void closeEvent(class QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_number;
    QString m_iniFileName;
};

using TIndLaktChartForm1 = TIndLaktChartForm;
using TIndLaktChartForm2 = TIndLaktChartForm;

} // namespace Dravell
