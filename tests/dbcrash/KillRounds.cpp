/*
 * Runs one crash case against a fresh profile. The parent seeds the stores; then each round starts
 * a child that saves over and over, kills it with SIGKILL at a random moment, gathers the tokens
 * the child acknowledged and has the case check the stores against all of them. Every few rounds,
 * and after the last, the real program starts on what was left and must reach its first tick
 * without asking. KillTable turns the counts into one row per case.
 */
#include "KillRounds.h"

#include "core/SourceText.h"
#include "platform/KnownFolders.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

// The complete lines a child wrote.
QStringList lines(const QByteArray& output)
{
    QStringList complete = QString::fromUtf8(output).split(QLatin1Char('\n'));
    // The piece after the last newline is dropped. It is empty when the output ends in a newline,
    // and otherwise it is a line the kill cut, so a half-written saved token never counts as
    // acknowledged.
    complete.removeLast();
    return complete;
}

bool hasLine(const QByteArray& output, const QString& line, bool prefix)
{
    const QStringList written = lines(output);
    return std::any_of(written.begin(), written.end(),
                       [&](const QString& w) { return prefix ? w.startsWith(line) : w == line; });
}

// Waits for a line (or a line that begins so) the child writes; false when it ended
// or took too long.
bool waitForLine(QProcess& child, QByteArray* output, const QString& line, int ms, bool prefix = false)
{
    QElapsedTimer clock;
    clock.start();
    while (!hasLine(*output, line, prefix)) {
        // Each wait gets only the time left, so the whole loop keeps to ms.
        if (clock.elapsed() > ms || !child.waitForReadyRead(int(ms - clock.elapsed())))
            return false;
        *output += child.readAllStandardOutput();
    }
    return true;
}

// The real program on what was left: it must come to its first dispatcher tick,
// which takes the marker of a second start away, and ask nothing on the way.
bool startsWithoutQuestion(const TestEnv& env, QString* detail)
{
    QProcess program;
    program.setProcessEnvironment(env.ProcessEnvironment());
    program.setProcessChannelMode(QProcess::MergedChannels);
    const QString marker = KnownFolders::UserDataFolder() + s("/open2.set");
    // The marker is created empty; its removal by the program is the sign of the first tick.
    QFile(marker).open(QIODevice::WriteOnly);
    program.start(TestEnv::Executable(), {});
    QElapsedTimer clock;
    clock.start();
    bool ticked = false;
    // Polls every 50 ms for up to 20 s, until the marker is gone or the program has ended.
    while (!ticked && clock.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
        program.waitForFinished(50);
        ticked = !QFile::exists(marker);
    }
    const bool running = program.state() != QProcess::NotRunning;
    program.kill();
    program.waitForFinished();
    const QString output = QString::fromUtf8(program.readAll());
    // The channels are merged, so a message box line on either one counts as a question.
    const qsizetype asked = output.indexOf(s("MsgBox ["));
    if (asked >= 0)
        *detail = s("the start asked: ") + output.mid(asked).section(QLatin1Char('\n'), 0, 0);
    else if (!ticked)
        *detail = running ? s("the start came to no tick") : s("the start ended: ") + output.right(300);
    // A start that asked fails even when it ticked.
    return ticked && asked < 0;
}

void count(int* counter, bool happened, const QString& detail, KillCounts* counts)
{
    if (!happened)
        return;
    ++*counter;
    // Only the first fault over all counters and rounds is kept.
    if (counts->firstFault.isEmpty())
        counts->firstFault = detail;
}

}  // namespace

KillCounts RunKillRounds(const CrashCase& crashCase, int kills, int startEvery, std::mt19937& random)
{
    KillCounts counts;
    TestEnv env;
    env.PrepareUser();
    if (crashCase.prepare)
        crashCase.prepare();
    // Ends in this process what prepare left, before any child saves.
    EndProgramState();

    // Kills spread over twice the time of a save, which the first round measures.
    int span = 0;
    // Grows over all rounds, since each child saves on top of what the earlier ones left.
    QStringList acknowledged;
    for (int round = 0; round < kills; ++round) {
        const QString where = s("round %1: ").arg(round);
        QProcess child;
        child.setProcessEnvironment(env.ProcessEnvironment());
        child.start(s(TESSARYN_DBCRASH_CHILD), {s(crashCase.name)});
        QByteArray output;
        // A child that does not come up counts as a failed start, and its round counts no kill.
        if (!child.waitForStarted(10000) || !waitForLine(child, &output, s("ready"), 20000)) {
            count(&counts.failedStarts, true, where + s("the child did not come up"), &counts);
            child.kill();
            child.waitForFinished();
            continue;
        }
        // The kill lands while the saves run, at any point of one.
        waitForLine(child, &output, s("begin"), 10000);
        if (span == 0) {
            QElapsedTimer save;
            save.start();
            waitForLine(child, &output, s("saved"), 30000, true);
            // For example, a first save of 40 ms gives a span of 80 ms; one of 3 ms gives the
            // floor of 10 ms.
            span = int(std::clamp<qint64>(2 * save.elapsed(), 10, 10000));
        }
        QThread::msleep(std::uniform_int_distribution<int>(0, span)(random));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        output += child.readAllStandardOutput();

        ++counts.kills;
        const QStringList written = lines(output);
        // The kill fell inside a save when begin is the last complete line.
        counts.insideSave += !written.isEmpty() && written.last() == s("begin");
        for (const QString& line : written) {
            // mid(6) strips "saved " and keeps the token.
            if (line.startsWith(s("saved ")))
                acknowledged.append(line.mid(6));
        }
        counts.acknowledged = int(acknowledged.size());
        const StoreFaults faults = crashCase.check(acknowledged);
        count(&counts.damaged, faults.damaged, where + faults.detail, &counts);
        count(&counts.lost, faults.lost, where + faults.detail, &counts);
        count(&counts.outOfStep, faults.outOfStep, where + faults.detail, &counts);
        count(&counts.refused, faults.refused, where + faults.detail, &counts);
        // Counted where they stand: one the start does not remove stays for the next round.
        counts.leftOvers = faults.leftOvers;
        // Left-over files also set the first fault, though the count keeps only this round's
        // number.
        if (faults.leftOvers > 0 && counts.firstFault.isEmpty())
            counts.firstFault = where + faults.detail;
        // With 10 kills and startEvery 4, the program starts after kills 4, 8 and 10.
        if ((round + 1) % startEvery == 0 || round + 1 == kills) {
            QString detail;
            count(&counts.failedStarts, !startsWithoutQuestion(env, &detail), where + detail, &counts);
        }
    }
    return counts;
}

QString KillTable(const QList<std::pair<const CrashCase*, KillCounts>>& rows)
{
    QString table = s("| case | kills | kills inside a save | failed starts | damaged files | acknowledged saves lost "
                      "| stores out of step | valid backups refused | files left after a start | consistency rule |\n"
                      "|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [crashCase, counts] : rows) {
        table += s("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n")
                     .arg(s(crashCase->name))
                     .arg(counts.kills)
                     .arg(counts.insideSave)
                     .arg(counts.failedStarts)
                     .arg(counts.damaged)
                     .arg(counts.lost)
                     .arg(counts.outOfStep)
                     .arg(counts.refused)
                     .arg(counts.leftOvers)
                     .arg(s(crashCase->rule));
    }
    return table;
}
