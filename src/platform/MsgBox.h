#pragma once

#include <QList>
#include <QString>

// Message boxes with the classic codes: one set of buttons, an icon and a default
// button added up (vbYesNo | vbQuestion | vbDefaultButton2). The codes keep their
// classic values, which the scripted answers and their log show.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// The button chosen; 0 for a question withdrawn unanswered.
enum MsgBoxResult { vbOK = 1, vbCancel, vbAbort, vbRetry, vbIgnore, vbYes, vbNo };

int MsgBox(const QString& text, int buttons, const QString& title);
// The same box for a question the program asks of itself, not at the user's request:
// WithdrawUnrequested closes it unanswered, and it counts as open no more from then on.
int MsgBoxUnrequested(const QString& text, int buttons, const QString& title);
void WithdrawUnrequested();

// Number of message boxes open right now (a due reminder waits for them).
int OpenMessageBoxCount();

// Scripted answers. When answers are queued, or automatic answers are on, no box
// is shown: the message is logged (and written to standard error) and answered.
// TESSARYN_MSGBOX_ANSWER in the environment turns automatic answers on for a whole
// process: "default" answers with the default button, a number with that result.
namespace MsgBoxScript {

struct Shown {
    QString text;
    int buttons = 0;
    QString title;
};

void Push(int answer);
// Answer every unscripted box with its default button (or the given result).
void SetAutomatic(bool on, int answer = 0);
const QList<Shown>& Log();
void Clear();

}  // namespace MsgBoxScript
