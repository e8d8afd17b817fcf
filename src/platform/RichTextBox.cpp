/*
 * A QTextEdit that reads and writes its whole document as RTF and reports or sets the format of
 * its selection. readDocument reads into a separate QTextDocument, and showDocument swaps that
 * document in, takes ownership of it and frees the one it replaces. Data above 256 KiB is read by
 * the load_ job on a pool thread, and loadFinished shows the result. dropLoading, Clear,
 * SetTextRTF and FinishLoading end or settle that job before the document is touched, so a late
 * result never replaces newer text. The Sel getters share common, which walks the selection
 * fragment by fragment.
 */
#include "RichTextBox.h"

#include "RtfReader.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace {
// Data up to this size is read at once: a few milliseconds.
constexpr qsizetype ReadAtOnce = 256 * 1024;
}  // namespace

RichTextBox::RichTextBox(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
}

RichTextBox::~RichTextBox() = default;

QByteArray RichTextBox::TextRTF()
{
    // Without this, a job still reading would leave the box empty and the RTF written would be
    // empty too.
    FinishLoading();
    return WriteRtf(*document());
}

namespace {

// A document read apart, set up as the box's documents are.
std::unique_ptr<QTextDocument> readDocument(const QByteArray& data, const QFont& font,
                                            const std::function<bool()>& stop = {})
{
    auto made = std::make_unique<QTextDocument>();
    made->setDefaultFont(font);
    // While reading, the inserted text builds no undo steps; showDocument turns undo on again.
    made->setUndoRedoEnabled(false);
    ReadRtf(data, made.get(), stop);
    return made;
}

}  // namespace

void RichTextBox::showDocument(std::unique_ptr<QTextDocument> shown)
{
    shown->setUndoRedoEnabled(true);
    // Parenting to the box lets a later showDocument tell this document from the text control's
    // own first one, and free it.
    shown->setParent(this);
    // The box's first document belongs to its text control, which ends it itself.
    QTextDocument* previous = document()->parent() == this ? document() : nullptr;
    setDocument(shown.release());
    // At once: a document left to a later turn goes on being laid out meanwhile.
    delete previous;
    // Each new document starts with the cursor at its top.
    moveCursor(QTextCursor::Start);
}

void RichTextBox::SetTextRTF(const QByteArray& data)
{
    // Dropped first, so the job's result cannot replace this text afterwards.
    dropLoading();
    showDocument(readDocument(data, document()->defaultFont()));
}

void RichTextBox::LoadTextRTF(const QByteArray& data)
{
    // Up to 262144 bytes, the document is read here and Loaded is emitted before the call returns.
    if (data.size() <= ReadAtOnce) {
        SetTextRTF(data);
        emit Loaded();
        return;
    }
    // Typing is refused until the job's document replaces this empty one.
    Clear();
    setReadOnly(true);
    // The document is made and read by the job, then let go of its thread, so that the
    // box's thread can take it.
    load_.Start(
        [data, font = document()->defaultFont()](
            QPromise<std::unique_ptr<QTextDocument>>& promise) -> std::optional<std::unique_ptr<QTextDocument>> {
            // Once the job is dropped, the parser stops early and the partial document is freed on
            // return rather than handed over.
            std::unique_ptr<QTextDocument> made = readDocument(data, font, [&promise] { return promise.isCanceled(); });
            if (promise.isCanceled())
                return std::nullopt;
            // A QObject with no thread can be pulled to another thread, which loadFinished does
            // from the box's thread.
            made->moveToThread(nullptr);
            return made;
        },
        [this](std::unique_ptr<QTextDocument> read) { loadFinished(std::move(read)); });
}

void RichTextBox::loadFinished(std::unique_ptr<QTextDocument> read)
{
    read->moveToThread(thread());
    setReadOnly(false);
    {
        // The box shows the document the load asked for: no change of the user's.
        const QSignalBlocker blocker(this);
        showDocument(std::move(read));
    }
    // Emitted outside the blocker, which would otherwise suppress this signal too.
    emit Loaded();
}

void RichTextBox::FinishLoading()
{
    // Wait does not run done, so the document is shown here; with no job under way, nothing
    // happens.
    if (std::optional<std::unique_ptr<QTextDocument>> read = load_.Wait())
        loadFinished(std::move(*read));
}

void RichTextBox::dropLoading()
{
    if (!load_.Running())
        return;
    // Drop waits for the job to end; load_ has no leftOver, so a document read meanwhile is not
    // shown.
    load_.Drop();
    setReadOnly(false);
}

void RichTextBox::Clear()
{
    dropLoading();
    clear();
}

template <class T, class Get>
std::optional<T> RichTextBox::common(Get get) const
{
    const QFont defaultFont = document()->defaultFont();
    const QTextCursor cursor = textCursor();
    // With no selection, the answer is the cursor's current format, the one new text takes.
    if (!cursor.hasSelection())
        return get(ResolveStyle(currentCharFormat(), defaultFont));
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<T> value;
    // Walks the blocks from the one holding the selection's start up to its end; each fragment is
    // a run of one format.
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments wholly outside [start, end) are skipped; one that ends exactly at start
            // does not count.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const T here = get(ResolveStyle(fragment.charFormat(), defaultFont));
            // Example: "ab" bold then "c" plain, all selected. value becomes true, then false
            // differs from it, and the result is none.
            if (value && *value != here)
                return std::nullopt;
            value = here;
        }
    }
    if (!value)  // only paragraph marks selected
        return get(ResolveStyle(currentCharFormat(), defaultFont));
    return value;
}

std::optional<bool> RichTextBox::SelBold() const
{
    return common<bool>([](const CharStyle& style) { return style.bold; });
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return common<bool>([](const CharStyle& style) { return style.italic; });
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return common<bool>([](const CharStyle& style) { return style.underline; });
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return common<bool>([](const CharStyle& style) { return style.strike; });
}

std::optional<QString> RichTextBox::SelFontName() const
{
    return common<QString>([](const CharStyle& style) { return style.family; });
}

std::optional<double> RichTextBox::SelFontSize() const
{
    return common<double>([](const CharStyle& style) { return style.points; });
}

std::optional<QColor> RichTextBox::SelColor() const
{
    return common<QColor>([](const CharStyle& style) { return style.colour; });
}

void RichTextBox::SetSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    // The merge sets only the properties given in format; all others keep their values.
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelStrikeThru(bool on)
{
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelFont(const QFont& font)
{
    QTextCharFormat format;
    SetFontFamily(format, font.family());
    format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    // A font sized in pixels reports a point size of -1, and the size is then left unchanged.
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF());
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelColor(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelAlignment(ParagraphAlignment alignment)
{
    static constexpr Qt::Alignment flags[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                              Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
    // The array is indexed by the alignment's value. AlignAbsolute keeps left and right from being
    // mirrored in right-to-left text.
    setAlignment(flags[static_cast<int>(alignment)]);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    // Plain text and other data take QTextEdit's own path.
    if (!source->hasHtml()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Through RTF and back: what comes out is what a note can keep.
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    pasted.setHtml(source->html());
    QTextDocument kept;
    kept.setDefaultFont(document()->defaultFont());
    // Writing the pasted HTML to RTF and reading it back drops anything the RTF writer or reader
    // does not carry.
    ReadRtf(WriteRtf(pasted), &kept);
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment(&kept));
    // The box's cursor is left after the pasted text.
    setTextCursor(cursor);
}

