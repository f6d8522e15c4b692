/*
 * Turns the difference between a form's design system and the running one into a new window size,
 * widget geometry and fonts. The pure functions in ScalerMath work out a plan from plain numbers,
 * and TScaler then carries it out on the widgets. ScaleForScreen gathers the inputs, scales the
 * fonts and the widget tree, sets the outer window size, and corrects notebooks and grids last,
 * because those corrections start from geometry that is already scaled. It also records the
 * resulting outer size, which the resize filter needs as its baseline for later scaling at run
 * time. The design values must be in place before that first scaling.
 */
#include "Scaler.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------------------
// Stored values, settings, metrics

QList<QPair<QString, int>> TScalerDesign::Stored() const
{
    return {{QStringLiteral("FormFontWidth"), FormFontWidth}, {QStringLiteral("FormFontHeight"), FormFontHeight},
            {QStringLiteral("ClientHeight"), ClientHeight},   {QStringLiteral("ClientWidth"), ClientWidth},
            {QStringLiteral("Xdevelop"), Xdevelop},           {QStringLiteral("Ydevelop"), Ydevelop},
            {QStringLiteral("ScrollWidth"), ScrollWidth},     {QStringLiteral("ScrollHeight"), ScrollHeight}};
}

// A field whose name is absent from the list keeps its present value, so a partial list overlays
// the values the scaler's constructor measured. Names must match exactly, case included, and if a
// name occurs twice the later value wins.
void TScalerDesign::LoadStored(const QList<QPair<QString, int>> &values)
{
    for (const auto &[name, value] : values) {
        if (name == QLatin1String("FormFontWidth")) FormFontWidth = value;
        else if (name == QLatin1String("FormFontHeight")) FormFontHeight = value;
        else if (name == QLatin1String("ClientHeight")) ClientHeight = value;
        else if (name == QLatin1String("ClientWidth")) ClientWidth = value;
        else if (name == QLatin1String("Xdevelop")) Xdevelop = value;
        else if (name == QLatin1String("Ydevelop")) Ydevelop = value;
        else if (name == QLatin1String("ScrollWidth")) ScrollWidth = value;
        else if (name == QLatin1String("ScrollHeight")) ScrollHeight = value;
    }
}

// A metric that the style reports as zero or less leaves the struct's default standing, so the
// sums built on these values still have a plausible size. BorderWidth and BorderHeight are not
// asked for and stay at 1. A null widget falls back to the application's style.
TSystemMetrics TSystemMetrics::Current(const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    TSystemMetrics m;
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, widget);
    if (frame > 0) {
        m.SizeFrameWidth = frame;
        m.SizeFrameHeight = frame;
    }
    const int fixedFrame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    if (fixedFrame > 0) {
        m.FixedFrameWidth = fixedFrame;
        m.FixedFrameHeight = fixedFrame;
    }
    QStyleOptionTitleBar titleBar;
    titleBar.titleBarFlags = Qt::Window;
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, widget);
    if (caption > 0) m.CaptionHeight = caption;
    const int scroll = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    if (scroll > 0) {
        m.VScrollWidth = scroll;
        m.HScrollHeight = scroll;
    }
    return m;
}

TOnScale ScalerSettingsHandler(const TScalerSettings &settings)
{
    // The settings are captured by value, so later changes to the caller's copy do not reach the
    // handler. It overwrites the cancel flag instead of adding to it: with Active set, a cancel
    // that LimitScale had already decided is lifted.
    return [settings](bool, bool &cancelScaling, int &scalePercent) {
        cancelScaling = !settings.Active;
        scalePercent = settings.Percent;
    };
}

// ---------------------------------------------------------------------------------------
// Arithmetic

namespace ScalerMath {

int Round(double value)
{
    // Taking the floor first makes the fraction non-negative for negative input too, so one set of
    // comparisons serves both signs: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3 and gives -2.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) return int(floor) + 1;
    if (fraction < 0.5) return int(floor);
    return std::fmod(floor, 2.0) == 0.0 ? int(floor) : int(floor) + 1;
}

int MulDiv(int a, int b, int c)
{
    // A zero divisor yields -1 instead of a division fault. Otherwise the sign is set aside and
    // half the divisor is added to the magnitude before dividing: 5 * 1 / 2 becomes (5 + 1) / 2 =
    // 3, and -5 * 1 / 2 becomes -3.
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QSize NonClientSize(TFormBorderStyle style, const TSystemMetrics &m)
{
    // A menu bar lies inside the form's client area here, so it adds nothing.
    switch (style) {
    case TFormBorderStyle::bsNone: return QSize(0, 0);
    case TFormBorderStyle::bsSingle: return QSize(2 * m.BorderWidth, m.CaptionHeight + m.BorderHeight);
    case TFormBorderStyle::bsDialog:
        return QSize(2 * (m.FixedFrameWidth + m.BorderWidth),
                     m.CaptionHeight + m.BorderHeight + 2 * m.FixedFrameHeight);
    // The sizeable frame and both tool window styles end up here. With the default metrics that is
    // 2 * 4 = 8 wide and 19 + 8 - 1 = 26 high.
    default: return QSize(2 * m.SizeFrameWidth, m.CaptionHeight + 2 * m.SizeFrameHeight - 1);
    }
}

int ApplyScalePercent(int target, int xdevelop, int scalePercent)
{
    // At 100 per cent the target is returned unchanged, at 0 the design width. For a target of
    // 1024, a design width of 640 and 50 per cent, the result is 1024 - 50 * 384 / 100 = 832. The
    // division drops any fraction, so the multiplication has to come first.
    return target - (100 - scalePercent) * (target - xdevelop) / 100;
}

TScalePlan PlanScaling(const TScaleInput &input, const TOnScale &onScale)
{
    TScalePlan plan;
    plan.ScalePercent = input.ScalePercent;
    const TScalerDesign &design = input.Design;
    const int xdev = design.Xdevelop;
    const int sw = input.ScreenWidth;
    const int sh = input.ScreenHeight;
    // The ratio tells how much taller the form's font is now than at design time. An unrecorded
    // design height counts as no change.
    const double fontRatio = design.FormFontHeight == 0 ? 1.0 : double(input.FontHeight) / design.FormFontHeight;

    // Without a design width there is nothing to scale from.
    if (xdev <= 0) {
        plan.Cancel = true;
        return plan;
    }

    bool cancel;
    if (sw != xdev) {
        const TScalerLimitScaling limit = input.LimitScale;
        cancel = (sw > xdev && (limit == TScalerLimitScaling::NoUpScale || limit == TScalerLimitScaling::ScaleNever)) ||
                 (sw < xdev && (limit == TScalerLimitScaling::NoDownScale || limit == TScalerLimitScaling::ScaleNever));
        // The handler receives the verdict of LimitScale in cancel and has the last word on it. It
        // is asked only when the widths differ; on a screen of the design width AskedOnScale stays
        // false.
        if (onScale) {
            onScale(sw > xdev, cancel, plan.ScalePercent);
            plan.AskedOnScale = true;
        }
    } else {
        // At the design width, a changed font is the one reason left to scale. A font height of 10
        // at design and 12 now gives a ratio of 1.2, and the plan goes ahead.
        cancel = fontRatio == 1.0;
    }
    int target = cancel ? xdev : sw;

    // Shrink the target until the whole window fits on the screen; a form that keeps its
    // design size only takes one step down.
    for (;;) {
        plan.Fit = double(target) / xdev;
        // Adding 0.95 before truncating rounds nearly every fraction up, so the client area is not
        // cut short. Take a 640 by 480 client designed at 640, a frame of 8 by 26 and an 800 by
        // 600 screen: target 800 gives a width of 808, too wide, and the loop goes down to 765,
        // where the window is 773 by 600.
        plan.WindowWidth = int(std::trunc(design.ClientWidth * plan.Fit + 0.95 + input.NonClientWidth));
        plan.WindowHeight = int(std::trunc(design.ClientHeight * plan.Fit + 0.95 + input.NonClientHeight));
        if (plan.WindowWidth <= sw && plan.WindowHeight <= sh) break;
        // A frame that is by itself larger than the screen would never fit, so the search has to
        // end here.
        if (target <= 1) break;
        --target;
        if (cancel) break;
    }
    plan.Cancel = cancel;
    plan.FitTarget = target;
    // The font ratio enters the divisor, so font growth that has already happened is not applied
    // twice. With a design width of 640, fonts of 10 then and 12 now, and a target of 1024, the
    // divisor is 768: the form grows by 4/3 instead of 1.6, and Correction is 768 / 1024 - 1 =
    // -0.25. Correction is negative when the form grows and positive when it shrinks.
    const int designWidth = Round(xdev * fontRatio);
    plan.Correction = double(designWidth) / target - 1.0;
    // A cancelled plan leaves ScaleM and ScaleD at 0 but still carries Correction, which the grid
    // and notebook corrections use in either case.
    if (!cancel) {
        plan.ScaleM = ApplyScalePercent(target, xdev, plan.ScalePercent);
        plan.ScaleD = designWidth;
    }
    return plan;
}

int GridFixedWidth(const TGridScale &s, int designScrollWidth)
{
    // Each column counts 4 pixels, plus one for its line. Five columns with every part present and
    // a design scroll bar of 16 give 20 + 5 + 16 + 12 = 53.
    int width = 4 * s.Columns;
    if (s.ColLines) width += s.Columns;
    if (s.HasVScrollBar) width += designScrollWidth;
    if (s.HasIndicator) width += 12;
    return width;
}

int GridFixedHeight(const TGridScale &s, int designScrollHeight)
{
    // Ten rows with every part present and a design scroll bar of 16 give 32 + 8 + 19 + 16 = 75.
    int height = 3 * s.Rows + 2;
    if (s.HasTitles) height += 8;
    if (s.RowLines) height += 2 * s.Rows - 1;
    if (s.HasHScrollBar) height += designScrollHeight;
    return height;
}

void GridCounts(QSize gridSize, int charWidth, int charHeight, int &columns, int &rows)
{
    // This is an estimate that takes a column to be 15 characters wide and a row to be a character
    // height plus 3. A grid of 480 by 200 with characters of 8 by 16 yields 4 columns and 205 / 19
    // = 10 rows. A character width of zero is raised to 1 to keep the division valid.
    columns = Round(double(gridSize.width()) / std::max(charWidth, 1) / 15.0);
    rows = (gridSize.height() + 5) / (charHeight + 3);
}

namespace {
// Moves and grows an edge pair by delta as the correction choice says.
void CorrectSpan(int &start, int &size, int delta, bool atStart, bool centre, bool none)
{
    // At most one flag is set by the callers. With none set the start stays put and the far edge
    // moves; atStart moves the start and holds the far edge. For centre, the halving truncates, so
    // a delta of 5 moves the start by 2 and the far edge by 3. A negative delta shrinks the span.
    if (atStart) start -= delta;
    if (centre) start -= delta / 2;
    if (!none) size += delta;
}
} // namespace

QRect CorrectGridRect(const QRect &grid, const TGridScale &s, double corr, const TScalerDesign &design,
                      int charWidth, int charHeight, const TSystemMetrics &running)
{
    const int fixedWidth = GridFixedWidth(s, design.ScrollWidth);
    const int fixedHeight = GridFixedHeight(s, design.ScrollHeight);
    // The fixed parts were scaled along with the grid, and this takes their share back out. The
    // added 0.49 leans towards the larger result: 53 * 0.25 = 13.25 becomes 14, while -13.25
    // becomes -13.
    int dW = Round(fixedWidth * corr + 0.49);
    int dH = Round(fixedHeight * corr + 0.49);
    // The design scroll bar is part of the fixed width, so only the difference from the running
    // system's bar remains to be added.
    if (s.HasVScrollBar) dW += running.VScrollWidth - design.ScrollWidth;
    if (s.HasHScrollBar) dH += running.HScrollHeight - design.ScrollHeight;

    int left = grid.left();
    int top = grid.top();
    int width = grid.width();
    int height = grid.height();
    // The rest of the width holds text and should follow the real character width. With corr -0.25
    // and a design width of 6, a character of 8 matches the scale exactly, since 6 / (0.75 * 8) =
    // 1, and adds nothing; a character of 10 gives 0.8 and adds a fifth of the variable width. A
    // design width of zero must be skipped, because the factor would then be 1 and add the entire
    // variable width.
    if (design.FormFontWidth > 0)
        dW += Round((1.0 - design.FormFontWidth / ((corr + 1.0) * std::max(charWidth, 1))) * (width - fixedWidth));
    CorrectSpan(left, width, dW, s.HCorrect == CorrectAtLeft, s.HCorrect == CorrectHCenter,
                s.HCorrect == DontHCorrect);
    if (design.FormFontHeight > 0)
        dH += Round((1.0 - design.FormFontHeight / ((corr + 1.0) * std::max(charHeight, 1))) * (height - fixedHeight));
    CorrectSpan(top, height, dH, s.VCorrect == CorrectAtTop, s.VCorrect == CorrectVCenter,
                s.VCorrect == DontVCorrect);
    return QRect(left, top, width, height);
}

int CorrectTabFontSize(int size, double corr)
{
    // Dividing by corr + 1 applies the form's own growth: with a correction of -0.2, a size of 12
    // becomes 15.
    return Round(size / (corr + 1.0));
}

QRect CorrectNotebookRect(const QRect &notebook, int absFontHeight, double corr, TVcorrection where)
{
    // The tab row is taken as one and a half font heights. A font of 16 pixels and a correction of
    // -0.25 give 24 * -0.25 = -6, so a notebook on an enlarged form loses 6 pixels of height.
    const int h = Round(std::abs(absFontHeight) * 1.5 * corr);
    int top = notebook.top();
    int height = notebook.height();
    CorrectSpan(top, height, h, where == CorrectAtTop, where == CorrectVCenter, where == DontVCorrect);
    return QRect(notebook.left(), top, notebook.width(), height);
}

TRuntimeRescale PlanRuntimeRescale(int nonClientWidth, int nonClientHeight, int lastWidth, int lastHeight,
                                   int newWidth)
{
    TRuntimeRescale r;
    // A window narrowed to its frame has no client area left to scale to.
    if (!(nonClientWidth < lastWidth) || newWidth == lastWidth || newWidth <= nonClientWidth) return r;
    // Only client widths are compared, because the frame does not scale. With a frame of 8 by 26,
    // going from 648 by 506 to a width of 808 gives clients of 640 and 800, a correction of -0.2
    // and a height of 480 * 800 / 640 + 26 = 626. The check above also keeps both divisors
    // positive.
    const int oldClient = lastWidth - nonClientWidth;
    const int newClient = newWidth - nonClientWidth;
    r.Apply = true;
    r.Correction = double(oldClient) / newClient - 1.0;
    r.ScaleM = newClient;
    r.ScaleD = oldClient;
    r.NewWidth = newWidth;
    r.NewHeight = Round(double(lastHeight - nonClientHeight) * newClient / oldClient) + nonClientHeight;
    return r;
}

} // namespace ScalerMath

// ---------------------------------------------------------------------------------------
// Applying it to a form

using ScalerMath::MulDiv;
using ScalerMath::Round;

namespace {

QFont ScaledFont(QFont font, int m, int d)
{
    // Qt reports a pixel size of -1 for a font set in points, so the font is scaled in the unit it
    // was given in. Sizes are held at 1 or more because Qt does not accept zero.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, MulDiv(font.pixelSize(), m, d)));
    else
        font.setPointSize(std::max(1, MulDiv(Round(font.pointSizeF()), m, d)));
    return font;
}

// Controls made of several widgets place their own parts; only plain containers have
// children whose geometry the form chose.
bool PlacesOwnParts(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w);
}

void ScaleSizeLimits(QWidget *w, int m, int d)
{
    // A minimum of zero and a maximum of QWIDGETSIZE_MAX are Qt's way of saying that there is no
    // limit. Scaling the latter would turn it into a real one.
    if (w->minimumWidth() > 0) w->setMinimumWidth(MulDiv(w->minimumWidth(), m, d));
    if (w->minimumHeight() > 0) w->setMinimumHeight(MulDiv(w->minimumHeight(), m, d));
    if (w->maximumWidth() < QWIDGETSIZE_MAX) w->setMaximumWidth(MulDiv(w->maximumWidth(), m, d));
    if (w->maximumHeight() < QWIDGETSIZE_MAX) w->setMaximumHeight(MulDiv(w->maximumHeight(), m, d));
}

void ScaleHeaders(QTableView *grid, int m, int d)
{
    for (QHeaderView *header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setDefaultSectionSize(MulDiv(header->defaultSectionSize(), m, d));
        if (header == grid->horizontalHeader())
            for (int i = 0; i < header->count(); ++i) header->resizeSection(i, MulDiv(header->sectionSize(i), m, d));
    }
}

void ScaleLayout(QLayout *layout, int m, int d)
{
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(MulDiv(margins.left(), m, d), MulDiv(margins.top(), m, d),
                               MulDiv(margins.right(), m, d), MulDiv(margins.bottom(), m, d));
    // Zero needs no scaling, and a negative value is not a distance: a grid layout returns -1 when
    // its horizontal and vertical spacing differ.
    if (layout->spacing() > 0) layout->setSpacing(MulDiv(layout->spacing(), m, d));
}

void ScaleChildren(QWidget *parent, int m, int d);

void ScaleChild(QWidget *w, int m, int d)
{
    if (w->isWindow()) return;
    const QWidget *parent = w->parentWidget();
    // A layout, splitter or tab widget sets the geometry of its children itself and would override
    // values set here. Their size limits and contents are still scaled below.
    const bool placedByParent = parent->layout() || qobject_cast<const QSplitter *>(parent) ||
                                qobject_cast<const QTabWidget *>(parent);
    if (!placedByParent) {
        const QRect r = w->geometry();
        const int x = MulDiv(r.left(), m, d);
        const int y = MulDiv(r.top(), m, d);
        // The size comes from the scaled edges, so that neighbours that touch still touch. At 3/2,
        // a widget at 3 with width 3 gets the edges 5 and 9 and a width of 4; scaling the width
        // alone would give 5 and overlap the neighbour that now starts at 9.
        w->setGeometry(x, y, MulDiv(r.left() + r.width(), m, d) - x, MulDiv(r.top() + r.height(), m, d) - y);
    }
    ScaleSizeLimits(w, m, d);
    if (auto *grid = qobject_cast<QTableView *>(w)) ScaleHeaders(grid, m, d);
    ScaleChildren(w, m, d);
}

void ScaleChildren(QWidget *parent, int m, int d)
{
    if (QLayout *layout = parent->layout()) ScaleLayout(layout, m, d);
    if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
        // Going straight to the pages passes over the tab bar and the internal page stack, which
        // the tab widget arranges itself.
        for (int i = 0; i < tabs->count(); ++i) ScaleChildren(tabs->widget(i), m, d);
        return;
    }
    // This test must come before PlacesOwnParts, which also matches a scroll area and would leave
    // its content unscaled. A resizable content widget gets its size from the area, so only its
    // children are handled.
    if (auto *area = qobject_cast<QScrollArea *>(parent)) {
        if (QWidget *content = area->widget()) {
            if (!area->widgetResizable()) content->resize(MulDiv(content->width(), m, d), MulDiv(content->height(), m, d));
            ScaleChildren(content, m, d);
        }
        return;
    }
    if (PlacesOwnParts(parent)) return;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) ScaleChild(child, m, d);
}

} // namespace

// The form must not be null; it becomes the scaler's parent and so deletes it. The running metrics
// are read first because the non-client size and the design scroll bar sizes are taken from them.
// With the defaults set here, scaling on the same screen finds equal widths and a font ratio of 1,
// and cancels.
TScaler::TScaler(QWidget *form, TFormBorderStyle borderStyle) : QObject(form), m_form(form)
{
    m_running = TSystemMetrics::Current(form);
    m_nonClient = ScalerMath::NonClientSize(borderStyle, m_running);
    // Until the form gives its stored values, it stands as designed on this system.
    const QScreen *screen = form->screen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(640, 480);
    m_design.Xdevelop = screenSize.width();
    m_design.Ydevelop = screenSize.height();
    m_design.ClientWidth = form->width();
    m_design.ClientHeight = form->height();
    const QFontMetrics metrics(form->font());
    m_design.FormFontWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    m_design.FormFontHeight = metrics.height();
    m_design.ScrollWidth = m_running.VScrollWidth;
    m_design.ScrollHeight = m_running.HScrollHeight;
    form->installEventFilter(this);
}

// The form drops this filter by itself when the scaler goes.
TScaler::~TScaler() = default;

void TScaler::SetXdevelop(int value)
{
    m_design.Xdevelop = value;
    // Ydevelop is overwritten on each call, so a different height has to be set after this one. A
    // value of 800 gives 600.
    m_design.Ydevelop = value * 6 / 8;
    const QScreen *screen = m_form->screen();
    if (screen && value == screen->geometry().width()) {
        m_design.ClientWidth = m_form->width();
        m_design.ClientHeight = m_form->height();
    }
}

void TScaler::Loaded()
{
    const QScreen *screen = m_form->screen();
    ScaleForScreen(screen ? screen->geometry().size() : QSize(m_design.Xdevelop, m_design.Ydevelop));
}

void TScaler::ScaleForScreen(QSize screen)
{
    ScalerMath::TScaleInput input;
    input.ScreenWidth = screen.width();
    input.ScreenHeight = screen.height();
    input.NonClientWidth = m_nonClient.width();
    input.NonClientHeight = m_nonClient.height();
    input.FontHeight = QFontMetrics(m_form->font()).height();
    input.Design = m_design;
    input.ScalePercent = ScalePercent;
    input.LimitScale = LimitScale;
    m_plan = ScalerMath::PlanScaling(input, OnScale);
    // The percentage the handler chose replaces the property, and a later scaling passes it in as
    // the starting value.
    ScalePercent = m_plan.ScalePercent;
    m_correction = m_plan.Correction;
    m_target = m_plan.FitTarget;

    if (!m_plan.Cancel) {
        m_target = m_plan.ScaleM;
        ScaleBy(m_form, m_plan.ScaleM, m_plan.ScaleD);
        // A form placed where it was designed moves with the scale; any other keeps its
        // place (the window system or its owner chose it).
        if (m_form->testAttribute(Qt::WA_Moved)) {
            const QWidget *window = qobject_cast<QMdiSubWindow *>(m_form->parentWidget()) ? m_form->parentWidget() : m_form;
            const QPoint topLeft(Round(window->x() * m_plan.Fit), Round(window->y() * m_plan.Fit));
            SetOuterBounds(&topLeft, m_plan.WindowWidth, m_plan.WindowHeight);
        } else {
            SetOuterBounds(nullptr, m_plan.WindowWidth, m_plan.WindowHeight);
        }
    }
    // This also runs after a cancelled plan, since the running font or scroll bars may still
    // differ from the design.
    CorrectChildren();
    m_last = OuterSize();
}

QSize TScaler::OuterSize() const
{
    // An MDI subwindow's size already includes its frame. For any other form the computed
    // non-client size is added, and SetOuterBounds subtracts the same amount, so the two stay
    // inverse to each other.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget())) return sub->size();
    return m_form->size() + m_nonClient;
}

void TScaler::SetOuterBounds(const QPoint *topLeft, int width, int height)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget())) {
        if (topLeft) sub->move(*topLeft);
        sub->resize(width, height);
        return;
    }
    if (topLeft) m_form->move(*topLeft);
    m_form->resize(std::max(0, width - m_nonClient.width()), std::max(0, height - m_nonClient.height()));
}

void TScaler::CorrectChildren()
{
    for (QTabWidget *notebook : m_form->findChildren<QTabWidget *>()) ScaleNotebook(notebook);
    for (QTableView *grid : m_form->findChildren<QTableView *>()) ScaleGrid(grid);
}

void TScaler::ScaleGrid(QTableView *grid)
{
    const QFontMetrics metrics(m_form->font());
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    const int charHeight = metrics.height();
    TGridScale scale;
    ScalerMath::GridCounts(grid->size(), charWidth, charHeight, scale.Columns, scale.Rows);
    scale.HCorrect = GridScaleWidth;
    scale.VCorrect = GridScaleHeight;
    // The handler sees the estimated counts and the default edge choices, and can replace any of
    // them before the bounds are computed.
    if (OnGridScale) OnGridScale(grid, scale);
    grid->setGeometry(ScalerMath::CorrectGridRect(grid->geometry(), scale, m_correction, m_design, charWidth,
                                                  charHeight, m_running));
}

void TScaler::ScaleNotebook(QTabWidget *notebook)
{
    QTabBar *bar = notebook->tabBar();
    QFont font = bar->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, ScalerMath::CorrectTabFontSize(font.pixelSize(), m_correction)));
    else
        font.setPointSize(std::max(1, ScalerMath::CorrectTabFontSize(Round(font.pointSizeF()), m_correction)));
    bar->setFont(font);
    // The height correction needs pixels, so a font set in points is resolved through QFontInfo.
    // It uses the tab font after its correction, which is why the font is set first.
    const int fontHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    notebook->setGeometry(
        ScalerMath::CorrectNotebookRect(notebook->geometry(), fontHeight, m_correction, NoteBookScaleHeight));
}

void TScaler::ScaleBy(QWidget *root, int m, int d)
{
    if (m == d || d <= 0 || m <= 0) return;
    // Fonts first, all read before any is changed: a child with its own font must not
    // see its parent's new size.
    // A notebook's tab font is its own and keeps its size here; the notebook correction
    // scales it afterwards.
    for (QTabBar *bar : root->findChildren<QTabBar *>()) bar->setFont(bar->font());
    QList<QPair<QWidget *, QFont>> fonts{{root, root->font()}};
    // Widgets without a font of their own inherit the new one from their parent and are left out,
    // or they would be scaled twice.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->testAttribute(Qt::WA_SetFont) && !w->isWindow() && !qobject_cast<QTabBar *>(w))
            fonts.append({w, w->font()});
    for (const auto &[widget, font] : fonts) widget->setFont(ScaledFont(font, m, d));
    ScaleChildren(root, m, d);
}

bool TScaler::eventFilter(QObject *watched, QEvent *event)
{
    // m_last is invalid until the first scaling has finished, so resizes before that are ignored.
    // m_inRescale stops the resizes made by the rescale itself from starting another. The event is
    // passed on, and the form still handles it.
    if (watched == m_form && event->type() == QEvent::Resize && ScaleRuntime && !m_inRescale && m_last.isValid())
        RescaleAtRuntime();
    return QObject::eventFilter(watched, event);
}

void TScaler::RescaleAtRuntime()
{
    const QSize now = OuterSize();
    const ScalerMath::TRuntimeRescale plan = ScalerMath::PlanRuntimeRescale(
        m_nonClient.width(), m_nonClient.height(), m_last.width(), m_last.height(), now.width());
    if (plan.Apply) {
        m_inRescale = true;
        // The font from before this step becomes the design font, so the grid correction compares
        // the characters before and after this one rescale. It has to be read before ScaleBy
        // changes the form's font.
        const QFontMetrics metrics(m_form->font());
        m_design.FormFontWidth = metrics.horizontalAdvance(QLatin1Char('0'));
        m_design.FormFontHeight = metrics.height();
        // Scale from the old size, then take the new width with a height that follows it.
        SetOuterBounds(nullptr, m_last.width(), m_last.height());
        m_correction = plan.Correction;
        ScaleBy(m_form, plan.ScaleM, plan.ScaleD);
        SetOuterBounds(nullptr, plan.NewWidth, plan.NewHeight);
        CorrectChildren();
        m_inRescale = false;
    }
    // The size is read back instead of copied from the plan, because size limits may have altered
    // it. It is updated after a change of height alone too, where nothing is scaled.
    m_last = OuterSize();
}
