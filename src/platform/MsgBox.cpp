/*
 * Shows a message box with the classic button, icon and default-button codes, or answers it
 * without a window. Every call goes through show. When answers are queued, automatic answers are
 * on, or no application exists, the message is logged to the script and to standard error. It is
 * then answered from the queue, with the fixed answer, or with the default button. Otherwise a
 * modal QMessageBox is built, parented to the active program window if there is one. openBoxes
 * counts the boxes open, and unrequested marks the innermost question the program asked of itself,
 * so that WithdrawUnrequested can close it unanswered.
 */
#include "MsgBox.h"

#include "Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace {

// Process-wide scripted state: queued answers are taken first to last, and they win over any
// automatic answer.
struct Script {
    QList<int> answers;
    bool automatic = false;
    int automaticAnswer = 0;
    bool envRead = false;
    QList<MsgBoxScript::Shown> log;
};

// The environment is read on the first call only; a later SetAutomatic overrides what it set.
Script& script()
{
    static Script s;
    if (!s.envRead) {
        s.envRead = true;
        const QString env = qEnvironmentVariable("TESSARYN_MSGBOX_ANSWER");
        if (!env.isEmpty()) {
            s.automatic = true;
            // A value that is no number, such as "default", gives 0, which show answers with the
            // default button.
            s.automaticAnswer = env.toInt();
        }
    }
    return s;
}

// Boxes shown and not yet answered or withdrawn; a withdrawn box stops counting at once, before
// its loop has ended.
int openBoxes = 0;

// The open question the program asked of itself, and whether it was withdrawn.
struct Unrequested {
    QPointer<QMessageBox> box;
    bool withdrawn = false;
};
Unrequested* unrequested = nullptr;

// The low four bits pick the set of buttons, and an unknown set shows OK alone. For 292 (vbYesNo |
// vbQuestion | vbDefaultButton2), 292 & 0xF is 4, which gives Yes and No.
QList<int> resultsOf(int buttons)
{
    switch (buttons & 0xF) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int defaultResult(int buttons)
{
    const QList<int> results = resultsOf(buttons);
    // Bits 256 and 512 give index 1 or 2: for 292, 256 / 256 is 1, so the default is No. An index
    // past the set, as with vbOKOnly | vbDefaultButton3, falls back to the first button.
    const int index = (buttons & (vbDefaultButton2 | vbDefaultButton3)) / vbDefaultButton2;
    return results.value(index, results.first());
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int buttons)
{
    // vbExclamation is 48, the bits of vbCritical and vbQuestion together, so the three-bit field
    // is matched as a whole.
    switch (buttons & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int show(const QString& text, int buttons, const QString& title, bool unrequestedQuestion)
{
    Script& s = script();
    const bool scripted = !s.answers.isEmpty();
    // A queued answer is used even when automatic answers are on.
    if (scripted || s.automatic || !qApp) {
        s.log.append({text, buttons, title});
        std::fprintf(stderr, "MsgBox [%s]: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
        if (scripted)
            return s.answers.takeFirst();
        // A fixed automatic answer is returned whatever buttons the box has.
        return s.automaticAnswer > 0 ? s.automaticAnswer : defaultResult(buttons);
    }

    // The box lives on the heap: should its window go while it is open, the window
    // takes the box with it and nothing here frees it a second time.
    QPointer<QMessageBox> box =
        new QMessageBox(iconOf(buttons), title, text, QMessageBox::NoButton, Forms::ActiveForm());
    // Names the user typed are shown as typed, never read as markup.
    box->setTextFormat(Qt::PlainText);
    const QList<int> results = resultsOf(buttons);
    for (int result : results)
        box->addButton(standardButton(result));
    box->setDefaultButton(standardButton(defaultResult(buttons)));
    // Esc and the title bar's close give the last button of the set: Cancel, No, or Ignore.
    box->setEscapeButton(standardButton(results.last()));
    ++openBoxes;
    Unrequested mine{box};
    // With nested unrequested questions, the outer one is put back when the inner box ends, so a
    // withdrawal reaches the innermost one still open.
    Unrequested* const outer = unrequested;
    if (unrequestedQuestion)
        unrequested = &mine;
    box->exec();
    if (unrequestedQuestion)
        unrequested = outer;
    // A withdrawn box was already uncounted by WithdrawUnrequested.
    if (!mine.withdrawn)
        --openBoxes;
    // Without a matching click (Esc, or the box gone with its window), the answer is the escape
    // button's; a withdrawn question answers 0.
    int answer = mine.withdrawn ? 0 : results.last();
    if (box && !mine.withdrawn) {
        for (int result : results) {
            if (box->clickedButton() == box->button(standardButton(result)))
                answer = result;
        }
    }
    // When the box went with its window, the pointer is null and nothing is freed.
    delete box.data();
    return answer;
}

}  // namespace

int MsgBox(const QString& text, int buttons, const QString& title) { return show(text, buttons, title, false); }

int MsgBoxUnrequested(const QString& text, int buttons, const QString& title)
{
    return show(text, buttons, title, true);
}

void WithdrawUnrequested()
{
    // Acts at most once per question, so the count drops only once.
    if (!unrequested || unrequested->withdrawn)
        return;
    unrequested->withdrawn = true;
    --openBoxes;
    // Its loop ends once control is back in it.
    if (unrequested->box)
        unrequested->box->done(0);
}

int OpenMessageBoxCount() { return openBoxes; }

namespace MsgBoxScript {

// Each box shown takes the oldest queued answer.
void Push(int answer) { script().answers.append(answer); }

void SetAutomatic(bool on, int answer)
{
    script().automatic = on;
    script().automaticAnswer = answer;
}

const QList<Shown>& Log() { return script().log; }

// The automatic setting is left as it is.
void Clear()
{
    script().answers.clear();
    script().log.clear();
}

}  // namespace MsgBoxScript
