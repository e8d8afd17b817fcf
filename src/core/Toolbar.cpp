/*
 * Builds a window's toolbar and then fills it in by button index. BuildToolbar adds one action for
 * each index from 1 to count that has an entry. It stores a nullptr for each index without one, so
 * that slot i-1 of the buttons list always holds index i. ToolbarButtonAt relies on that mapping
 * when SetToolbarPictures and SetToolbarCaptions later look buttons up by their entries. Every
 * click goes through onClick with its index. BuildToolbar also leaves a LastInTabOrder filter on
 * the window, which waits for the window's first Show, links the buttons to the end of the focus
 * chain, and then deletes itself.
 */
#include "Toolbar.h"

#include "Options.h"
#include "Resources.h"
#include "platform/Controls.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QToolBar>

#include <algorithm>

namespace {

// A caption too wide for its button is broken at the blank nearest its middle.
QString twoLinesWhenLong(QString caption, const QFontMetrics& metrics)
{
    // Captions up to 84 pixels wide stay on one line.
    constexpr int widest = 84;  // pixels
    if (metrics.horizontalAdvance(caption) <= widest)
        return caption;
    qsizetype best = -1;
    const qsizetype middle = caption.size() / 2;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The comparison is strict, so a tie keeps the earlier blank. For "Open new file" (13
        // characters, middle 6) the blanks at 4 and 8 are both 2 away, giving "Open\nnew file".
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    // A caption with no blank stays on one line however wide it is.
    if (best >= 0)
        caption[best] = QLatin1Char('\n');
    return caption;
}

// Tab reaches the toolbar's buttons after the window's own controls, so the window
// still opens with the focus on its first field. The order is set when the window
// is first shown, once every control exists.
class LastInTabOrder : public QObject {
public:
    // Parented to the toolbar, so it is deleted with it if the window is never shown.
    LastInTabOrder(QWidget* window, QToolBar* toolbar)
        : QObject(toolbar)
        , toolbar_(toolbar)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // Removed at once, so the order is set only on the first Show.
        window->removeEventFilter(this);
        // The focus chain is circular, so the widget before the window is the last one in it.
        QWidget* last = window->previousInFocusChain();
        for (QAction* action : toolbar_->actions()) {
            QWidget* button = toolbar_->widgetForAction(action);
            // Skips gaps, buttons that take no focus, and the current tail, which cannot be
            // ordered after itself.
            if (!button || button->focusPolicy() == Qt::NoFocus || button == last)
                continue;
            QWidget::setTabOrder(last, button);
            last = button;
        }
        // Deferred because the object is still running its own event filter.
        deleteLater();
        // The Show event is never consumed.
        return false;
    }

private:
    QToolBar* toolbar_;
};

}  // namespace

QToolBar* BuildToolbar(QWidget* window, int widthTwips, std::span<const ToolbarEntry> entries, int count,
                       int separatorAt, const std::function<void(int)>& onClick, QList<QAction*>* buttons)
{
    auto* toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar spans the given width and is 1080 twips high.
    Place(toolbar, 0, 0, widthTwips, 1080);
    buttons->clear();
    // Each index is searched for among the entries, so they may come in any order.
    for (int index = 1; index <= count; ++index) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [index](const ToolbarEntry& e) { return e.index == index; });
        if (entry == entries.end()) {
            // A separator is added only at an index that has no entry.
            if (index == separatorAt)
                toolbar->addSeparator();
            buttons->append(nullptr);
            continue;
        }
        QAction* button = toolbar->addAction(QString());
        button->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        // Tab reaches the button, but a mouse click does not move the focus to it.
        toolbar->widgetForAction(button)->setFocusPolicy(Qt::TabFocus);
        if (entry->shortcut)
            button->setShortcut(QKeySequence(QString::fromLatin1(entry->shortcut)));
        // The window is the context, so clicks stop reaching onClick once the window is gone.
        QObject::connect(button, &QAction::triggered, window, [onClick, index] { onClick(index); });
        buttons->append(button);
    }
    new LastInTabOrder(window, toolbar);
    return toolbar;
}

void SetToolbarPictures(const QList<QAction*>& buttons, std::span<const ToolbarEntry> entries)
{
    for (const ToolbarEntry& entry : entries)
        ToolbarButtonAt(buttons, entry.index)->setIcon(ToolbarIcon(QString::fromLatin1(entry.picture)));
}

void SetToolbarCaptions(QToolBar* toolbar, const QList<QAction*>& buttons, std::span<const ToolbarEntry> entries)
{
    for (const ToolbarEntry& entry : entries) {
        QAction* button = ToolbarButtonAt(buttons, entry.index);
        button->setText(GetLangText(QString::fromLatin1(entry.captionKey)));
        // The icon text may carry the line break, while text() keeps the one-line caption for the
        // tooltip.
        button->setIconText(twoLinesWhenLong(button->text(), toolbar->fontMetrics()));
        // The name stays the caption; the key goes in the tooltip.
        if (!button->shortcut().isEmpty())
            button->setToolTip(button->text() + QStringLiteral(" (")
                               + button->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
}

QAction* ToolbarButtonAt(const QList<QAction*>& buttons, int index)
{
    // Index 0, negative indexes and indexes past the end give nullptr.
    return index >= 1 && index <= buttons.size() ? buttons.at(index - 1) : nullptr;
}
