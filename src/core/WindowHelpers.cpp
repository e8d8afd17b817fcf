/*
 * Attaches behaviour to existing widgets through event-filter objects that are children of the
 * widget, so each one dies with its widget. The filters cover row-wise wheel scrolling on item
 * views, select-all when a text box gains focus, styled balloon tooltips after a delay, and mouse
 * and keyboard clicks on controls that are not buttons. Balloon tips are also kept in a
 * process-wide list of QPointers so they can be found by control or destroyed together. HookGrid
 * replaces any previous wheel hook rather than adding a second one.
 */
#include "WindowHelpers.h"

#include "Colors.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

namespace {

// One standard wheel notch in Qt's angleDelta units of an eighth of a degree.
constexpr int Notch = 120;

class WheelHook : public QObject {
public:
    explicit WheelHook(QAbstractItemView* grid)
        : QObject(grid)
        , grid_(grid)
    {
        // The name lets UnhookGrid find the hook among the grid's children.
        setObjectName(QStringLiteral("WheelHook"));
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        const bool keys = wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        int rows = 0;
        // A full notch of exactly 120 without Ctrl or Shift scrolls 1 row; a larger delta, e.g.
        // 240, or a held key scrolls 10 rows. Either way any partial sum is dropped.
        if (std::abs(delta) >= Notch) {
            rows = (std::abs(delta) == Notch && !keys) ? 1 : 10;
            pending_ = 0;
        } else {
            // Small deltas add up until they reach a notch: three events of 40 make 120, scroll
            // once and leave 0.
            pending_ += delta;
            // Partial steps are swallowed so the view does not scroll by itself in between.
            if (std::abs(pending_) < Notch)
                return true;
            rows = keys ? 10 : 1;
            pending_ -= pending_ > 0 ? Notch : -Notch;
        }
        QScrollBar* bar = grid_->verticalScrollBar();
        // In per-item mode the scrollbar counts rows; otherwise it counts pixels and a row is
        // taken as row 0's height, at least 1.
        const int step = grid_->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                             ? 1
                             : std::max(1, grid_->sizeHintForRow(0));
        // A positive delta, turning the wheel away, scrolls up.
        bar->setValue(bar->value() + (delta > 0 ? -rows : rows) * step);
        return true;
    }

private:
    QAbstractItemView* grid_;
    int pending_ = 0;
};

class FocusSelectAll : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QWidget> box = static_cast<QWidget*>(watched);
            // Runs after the current event is processed; with box as the context the call is
            // dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] {
                if (auto* line = qobject_cast<QLineEdit*>(box))
                    SelectAllText(line);
                else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
                    text->selectAll();
            });
        }
        // The focus change itself is never blocked.
        return false;
    }
};

class BalloonTip : public QObject {
public:
    BalloonTip(QWidget* control, QString text, QColor back, QColor fore, int width, int delay, int visible)
        : QObject(control)
        , control_(control)
        , text_(std::move(text))
        , back_(back)
        , fore_(fore)
        , width_(width)
        , visible_(visible)
    {
        setObjectName(QStringLiteral("BalloonTip"));
        timer_.setSingleShot(true);
        timer_.setInterval(delay);
        connect(&timer_, &QTimer::timeout, this, &BalloonTip::show);
        control->installEventFilter(this);
    }

    const QString& text() const { return text_; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            // Entering starts the delay; leaving or hiding cancels it and hides any tip shown.
            timer_.start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            timer_.stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            // The control's own tooltip event is swallowed so it cannot replace the balloon.
            return true;
        default:
            break;
        }
        return false;
    }

private:
    void show()
    {
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, back_);
        palette.setColor(QPalette::ToolTipText, fore_);
        // QToolTip's palette is application-wide, so the colours stay for later tooltips as well.
        QToolTip::setPalette(palette);
        QString html = text_.toHtmlEscaped();
        // Escaping comes first so the inserted breaks stay markup; only "\r\n" pairs become
        // breaks.
        html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        html = QStringLiteral("<div style=\"color:%1; white-space:nowrap; max-width:%2px\">%3</div>")
                   .arg(fore_.name())
                   .arg(width_)
                   .arg(html);
        // Shown below the control's centre, kept while the cursor stays inside the control, and
        // hidden after visible_ milliseconds.
        QToolTip::showText(control_->mapToGlobal(QPoint(control_->width() / 2, control_->height())), html,
                           control_, control_->rect(), visible_);
    }

    QWidget* control_;
    QString text_;
    QColor back_;
    QColor fore_;
    int width_;
    int visible_;
    QTimer timer_;
};

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* control, std::function<void()> handler)
        : QObject(control)
        , control_(control)
        , handler_(std::move(handler))
    {
        // Tab focus lets the keyboard reach a control that would otherwise be skipped.
        control->setFocusPolicy(Qt::TabFocus);
        control->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            showFocus(event->type() == QEvent::FocusIn);
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keypad Enter arrives with KeypadModifier, so that modifier alone still counts as a
            // plain key.
            const bool press = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
            if (press && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
                handler_();
                return true;
            }
            return false;
        }
        // A click needs a left press on the control and a release inside its rect, so dragging off
        // before releasing cancels it.
        if (event->type() == QEvent::MouseButtonPress)
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = pressed_ && mouse->button() == Qt::LeftButton
            && control_->rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (click)
            handler_();
        // Only a release that made a click is consumed.
        return click;
    }

private:
    // A label has no focus frame of its own: it takes the selection's colours.
    void showFocus(bool on)
    {
        if (on) {
            // The earlier fill setting is kept so focus-out restores it.
            filled_ = control_->autoFillBackground();
            control_->setBackgroundRole(QPalette::Highlight);
            control_->setForegroundRole(QPalette::HighlightedText);
            control_->setAutoFillBackground(true);
        } else {
            control_->setBackgroundRole(QPalette::NoRole);
            control_->setForegroundRole(QPalette::NoRole);
            control_->setAutoFillBackground(filled_);
        }
    }

    QWidget* control_;
    std::function<void()> handler_;
    bool pressed_ = false;
    bool filled_ = false;
};

QList<QPointer<BalloonTip>>& balloons()
{
    static QList<QPointer<BalloonTip>> list;
    return list;
}

}  // namespace

void HookGrid(QAbstractItemView* grid)
{
    // Any existing hook is removed first, so calling this twice leaves one hook.
    UnhookGrid(grid);
    grid->viewport()->installEventFilter(new WheelHook(grid));
}

void UnhookGrid(QAbstractItemView* grid)
{
    // Deleting the hook also removes it as the viewport's event filter.
    if (auto* hook = grid->findChild<WheelHook*>(QStringLiteral("WheelHook"), Qt::FindDirectChildrenOnly))
        delete hook;
}

// The filter is owned by the control and lives as long as it does.
void OnClick(QWidget* control, std::function<void()> handler) { new ClickFilter(control, std::move(handler)); }

void ShowAsLink(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, LinkColour(palette));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
}

void SetToolbarFont(QWidget* form, QToolBar* toolbar) { toolbar->setFont(form->font()); }

void SelectAllText(QLineEdit* box) { box->setSelection(0, static_cast<int>(box->text().size())); }

void SelectAllOnFocus(QWidget* box) { box->installEventFilter(new FocusSelectAll(box)); }

void AddBalloonTip(QWidget* control, const QString& text, const QColor& back, const QColor& fore, int maxWidth,
                   int initialDelayMs, int visibleMs, bool)
{
    // Held through QPointer, so a tip deleted with its control becomes null in the list.
    balloons().append(new BalloonTip(control, text.mid(2), back, fore, maxWidth, initialDelayMs, visibleMs));
}

void DestroyBalloonTips()
{
    // A tip already gone yields null, and deleting null does nothing.
    for (const QPointer<BalloonTip>& tip : balloons())
        delete tip.data();
    balloons().clear();
}

QString BalloonTipText(QWidget* control)
{
    for (const QPointer<BalloonTip>& tip : balloons()) {
        // Matched by parent; when one control has several tips, the earliest added wins.
        if (tip && tip->parent() == control)
            return tip->text();
    }
    return {};
}

void SetupDataGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->setAlternatingRowColors(true);
    // Rows are 22 pixels high by default.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    // Left to itself the heading measures the widest letter of its font at every
    // column resize.
    grid->horizontalHeader()->setMinimumSectionSize(24);
}
