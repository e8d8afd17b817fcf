/*
 * These tests check the download layer, URL encoding, version comparison, the scheduled update
 * check and the main XML store against a local HttpServer. HttpServer serves canned answers,
 * optionally delayed or never sent, and counts the requests it received and the connections
 * abandoned. start hooks a fresh Web::Download to an Answer, and fetch pumps events until that
 * answer arrives. Tests with timing then compare what arrived, and how many requests reached the
 * server, with what sharing and time limits require.
 */
#include "core/NewVersion.h"
#include "core/Options.h"
#include "core/SourceText.h"
#include "core/XMLParser.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "platform/Web.h"
#include "support/HttpServer.h"
#include "events/frmWindow.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

#include <random>
#include <vector>

namespace {

// done tells a download that never finished apart from one that finished with ok false.
struct Answer {
    bool done = false;
    bool ok = false;
    QByteArray body;
};

// Starts a download whose answer lands in *answer.
Web::Download* start(const QString& url, Answer* answer)
{
    auto* download = new Web::Download(url);
    // The Answer must outlive the download, because the slot writes through the captured pointer.
    // All three fields are set in one assignment.
    QObject::connect(download, &Web::Download::finished, [answer](const QByteArray& body, bool ok) {
        *answer = {true, ok, body};
    });
    return download;
}

// Waits up to 20 s. On timeout it records a failure and returns an Answer whose done is still
// false.
Answer fetch(const QString& url)
{
    Answer answer;
    start(url, &answer);
    EXPECT_TRUE(PumpUntil([&] { return answer.done; }, 20000)) << url.toStdString();
    return answer;
}

}  // namespace

// The slow answer arrives 1500 ms late, past both limits set below. The cap.txt body is exactly
// BodyCap bytes and passes, while big.txt has one byte more and fails. The refused port, the file
// scheme and the text that is no address must fail as well.
TEST(Download, OnlyA2xxAnswerWithinTheLimitsCounts)
{
    TestEnv env;
    HttpServer server;
    server.Serve(s("/ok.txt"), {200, "3.31\r\n"});
    server.Serve(s("/missing.txt"), {404, "404 Not Found"});
    server.Serve(s("/slow.txt"), {200, "late", 1500});
    server.Serve(s("/cap.txt"), {200, QByteArray(Web::BodyCap, 'x')});
    server.Serve(s("/big.txt"), {200, QByteArray(Web::BodyCap + 1, 'x')});
    struct Case {
        QString url;
        bool ok;
    };
    const Case cases[] = {
        {server.Base() + s("/ok.txt"), true},         {server.Base() + s("/missing.txt"), false},
        {server.Base() + s("/slow.txt"), false},      {server.Base() + s("/cap.txt"), true},
        {server.Base() + s("/big.txt"), false},       {s("http://127.0.0.1:9/refused"), false},
        {s("file:///etc/passwd"), false},             {s("not an address"), false},
    };
    Web::SetTimeLimits(300, 500);
    for (const Case& c : cases) {
        const Answer answer = fetch(c.url);
        EXPECT_EQ(answer.ok, c.ok) << c.url.toStdString();
        // A failed download must also hand over an empty body, never a partial one.
        EXPECT_EQ(answer.body.isEmpty(), !c.ok) << c.url.toStdString();
    }
    Web::SetTimeLimits(0, 0);
    // With the limits set to 0, 0, the plain answer must again arrive byte for byte, CR LF
    // included.
    EXPECT_EQ(fetch(server.Base() + s("/ok.txt")).body, QByteArray("3.31\r\n"));
}

TEST(Download, TheSameAddressSharesOneTransferThatEndsWhenNoDownloadIsLeft)
{
    TestEnv env;
    HttpServer server;
    server.Serve(s("/late.txt"), {200, "3.31", 300});
    server.Serve(s("/never.txt"), {200, "", HttpServer::Never});

    Answer first;
    Answer second;
    Answer left;
    start(server.Base() + s("/late.txt"), &first);
    Web::Download* leaving = start(server.Base() + s("/late.txt"), &left);
    start(server.Base() + s("/late.txt"), &second);
    // The middle download is deleted before the 300 ms delay is over, so its slot must never run.
    delete leaving;
    ASSERT_TRUE(PumpUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.body, QByteArray("3.31"));
    EXPECT_EQ(second.body, QByteArray("3.31"));
    EXPECT_FALSE(left.done);
    // Three downloads of one address produced a single request, which shows that they share one
    // transfer.
    EXPECT_EQ(server.Requests().size(), 1);

    // The last download of a hanging address gone, its connection is dropped at once.
    Answer dropped;
    Web::Download* hanging = start(server.Base() + s("/never.txt"), &dropped);
    // Two requests means the hanging request has reached the server before its only download is
    // deleted.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 2; }));
    QElapsedTimer timer;
    timer.start();
    delete hanging;
    ASSERT_TRUE(PumpUntil([&] { return server.Abandoned() == 1; }));
    EXPECT_LT(timer.elapsed(), 5000);  // far below the 15 s of the download's time limit
    EXPECT_FALSE(dropped.done);
}

// A slot may delete its own download, also from the nested event loop of a question
// it asks; the other downloads of the address are answered meanwhile.
TEST(Download, ASlotMayDeleteItsDownloadAndItsQuestionHoldsBackNoOtherAnswer)
{
    TestEnv env;
    HttpServer server;
    server.Serve(s("/late.txt"), {200, "3.31", 100});
    const QString url = server.Base() + s("/late.txt");
    Answer second;
    bool answeredMeanwhile = false;
    auto* first = new Web::Download(url);
    // The slot pumps events for up to 3 s before deleting its own download. This checks that the
    // second download is answered while the first one's slot is still running.
    QObject::connect(first, &Web::Download::finished, [&] {
        // As under a message box: events run until it is answered.
        answeredMeanwhile = PumpUntil([&] { return second.done; }, 3000);
        delete first;
    });
    start(url, &second);
    ASSERT_TRUE(PumpUntil([&] { return second.done; }));
    EXPECT_TRUE(answeredMeanwhile);
    EXPECT_EQ(second.body, QByteArray("3.31"));
}

// The downloads of an address are answered one a turn: the one answered later still
// runs meanwhile, so that a request made then keeps it and its answer.
TEST(Download, ADownloadRunsUntilItsAnswerIsHandedOver)
{
    TestEnv env;
    HttpServer server;
    server.Serve(s("/late.txt"), {200, "3.31", 100});
    const QString url = server.Base() + s("/late.txt");
    Answer later;
    bool runningMeanwhile = false;
    auto* first = new Web::Download(url);
    Web::Download* second = start(url, &later);
    // This runs when first is answered. At that moment later must be neither answered nor stopped.
    QObject::connect(first, &Web::Download::finished, [&] { runningMeanwhile = !later.done && second->IsRunning(); });
    ASSERT_TRUE(PumpUntil([&] { return later.done; }));
    EXPECT_TRUE(runningMeanwhile);
}

// A space becomes "+" in a query but "%20" in a path segment. "+", "&", "#" and "/" are escaped.
// Each Cyrillic letter becomes its two UTF-8 bytes, so six letters give twelve escapes.
TEST(Download, QueryTextsArePercentEncodedAsUtf8)
{
    EXPECT_EQ(Web::EncodeQuery(s("New York")), s("New+York"));
    EXPECT_EQ(Web::EncodeQuery(s("a+b&c#d")), s("a%2Bb%26c%23d"));
    EXPECT_EQ(Web::EncodeQuery(s("Москва")), s("%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0"));
    EXPECT_EQ(Web::EncodePathSegment(s("12/3 4")), s("12%2F3%204"));
}

TEST(VersionCheck, VersionsComparePartByPartAsWholeNumbers)
{
    struct Case {
        const char* local;
        const char* remote;
        bool newer;
    };
    const Case cases[] = {
        {"3.30", "3.31", true},
        {"3.30", "3.30", false},
        {"3.30", "3.4", false},
        {"", "9.99", false},
        {"3.30", "3.030", false},
        {"3.30", "3.30.0.0", false},
        {"3.30", "18446744073709551617.0", true},
        {"18446744073709551617.1", "18446744073709551617.2", true},
        {"18446744073709551617.2", "18446744073709551616.9", false},
        {"3.30", "0.0", false},
        {"0", "3.31", false},
        {"3.30", "4..0", false},
        {"3.30", ".4", false},
        {"3.30", "4.", false},
        {"3.30", "4 .0", false},
        {"3.30", "\u0664.0", false},  // an Arabic-Indic four
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(s(c.local), s(c.remote)), c.newer) << c.local << " < " << c.remote;
    // In December 2026 only the 3rd, 12th, 21st and 28th count as check days.
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(IsUpdateCheckDay(QDate(2026, 12, day)), day == 3 || day == 12 || day == 21 || day == 28);
}

// Checks on 300 texts that "newer" is irreflexive, asymmetric and transitive. The fixed seed makes
// every run test the same texts.
TEST(VersionCheck, ComparisonOfAnyTextsIsAStrictOrder)
{
    std::mt19937 random(20261210);
    // Repeating the dot makes it come up more often. CR, LF, a letter, an Arabic-Indic digit and a
    // BOM add malformed input.
    const QString alphabet = s("0123456789.... \r\na\u0664\uFEFF");
    auto text = [&] {
        QString made;
        const int length = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < length; ++i)
            made += alphabet.at(std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random));
        return made;
    };
    // Versions of up to twelve parts, some of them long runs of digits.
    auto version = [&] {
        QStringList parts;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < count; ++i) {
            // About one part in eight is a run of 1 to 30 nines. The rest are single digits from 0
            // to 3, so equal and near-equal versions come up often.
            const bool longRun = random() % 8 == 0;
            parts.append(longRun ? QString(int(random() % 30) + 1, QLatin1Char('9')) : QString::number(random() % 4));
        }
        return parts.join(QLatin1Char('.'));
    };
    QStringList texts;
    for (int i = 0; i < 150; ++i) {
        texts.append(text());
        texts.append(version());
    }
    const qsizetype n = texts.size();
    // Every pair is compared once up front, 90000 calls in all. The property checks below then
    // only read this table.
    std::vector<std::vector<char>> newer(n, std::vector<char>(n));
    for (qsizetype a = 0; a < n; ++a) {
        for (qsizetype b = 0; b < n; ++b)
            newer[a][b] = IsNewerVersion(texts[a], texts[b]);
    }
    for (qsizetype a = 0; a < n; ++a) {
        EXPECT_FALSE(newer[a][a]) << texts[a].toStdString();
        for (qsizetype b = 0; b < n; ++b) {
            if (!newer[a][b])
                continue;
            EXPECT_FALSE(newer[b][a]) << texts[a].toStdString() << " / " << texts[b].toStdString();
            for (qsizetype c = 0; c < n; ++c)
                EXPECT_TRUE(!newer[b][c] || newer[a][c]) << texts[a].toStdString() << " / " << texts[c].toStdString();
        }
    }
}

// Stores version 3.30 locally and points the site base at the local server. TearDown points it
// back at the refused port 9.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.PrepareUser();
        WriteMainXml(s("Version"), s("3.30"));
        qputenv("TESSARYN_SITE_BASE", (server.Base() + s("/")).toUtf8());
    }
    void TearDown() override { qputenv("TESSARYN_SITE_BASE", "http://127.0.0.1:9/"); }

    // Waits until the check, and any question it asks, is no longer pending.
    static void check()
    {
        CheckForUpdate();
        EXPECT_TRUE(PumpUntil([] { return !UpdateCheckPending(); }));
    }

    TestEnv env;
    HttpServer server;
};

TEST_F(UpdateCheck, NewerRemoteVersionOffersTheHomePageOnItsDaysOnly)
{
    server.Serve(s("/tessaryn/tsversion.txt"), {200, "3.31"});
    Clock::SetFixed(QDateTime(QDate(2026, 12, 4), QTime(10, 0)));
    // The 4th of December is not a check day, so the server must see no request at all.
    check();
    EXPECT_TRUE(server.Requests().isEmpty());

    Clock::SetFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    // The scripted Yes answers the question, which must open the home page under the server base
    // with "/en".
    MsgBoxScript::Push(vbYes);
    check();
    ASSERT_EQ(MsgBoxScript::Log().size(), 1);
    EXPECT_EQ(MsgBoxScript::Log().first().buttons, 68);
    EXPECT_EQ(Shell::Opened().last(), server.Base() + s("/en"));
}

TEST_F(UpdateCheck, ErrorPagesAndOlderVersionsShowNothing)
{
    Clock::SetFixed(QDateTime(QDate(2026, 12, 3), QTime(10, 0)));
    server.Serve(s("/tessaryn/tsversion.txt"), {404, "404 Not Found"});
    // The 3rd is a check day. Two requests with no message show that both checks ran and chose to
    // stay silent.
    check();
    server.Serve(s("/tessaryn/tsversion.txt"), {200, "3.4"});
    check();
    EXPECT_TRUE(MsgBoxScript::Log().isEmpty());
    EXPECT_EQ(server.Requests().size(), 2);
}

TEST_F(UpdateCheck, RunsOnlyWhileAutomaticChecksAreOn)
{
    server.Serve(s("/tessaryn/tsversion.txt"), {200, "3.31"});
    Clock::SetFixed(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    // Of these five stored values, exactly one may let a check reach the server and ask its
    // question.
    for (const char* value : {"0", "", "abc", "2", " 1 "}) {
        EXPECT_TRUE(WriteOption(s("Update"), s("auto"), s(value)));
        check();
    }
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(MsgBoxScript::Log().size(), 1);
}

TEST_F(UpdateCheck, TheQuestionWaitsWhileAReminderOrADialogIsUp)
{
    server.Serve(s("/tessaryn/tsversion.txt"), {200, "3.31"});
    Clock::SetFixed(QDateTime(QDate(2026, 12, 28), QTime(10, 0)));
    // Each entry names an obstacle, brings it up, and returns the function that takes it away
    // again.
    const std::pair<const char*, std::function<std::function<void()>()>> inTheWay[] = {
        {"dialog",
         [] {
             auto* dialog = new QDialog;
             dialog->setModal(true);
             dialog->show();
             return [dialog] { delete dialog; };
         }},
        {"reminder",
         [] {
             Forms::Get<frmWindow>().SetStage(ReminderStage::Showing);
             return [] { Forms::Get<frmWindow>().SetStage(ReminderStage::Idle); };
         }},
    };
    int asked = 0;
    for (const auto& [what, bringUp] : inTheWay) {
        const std::function<void()> close = bringUp();
        CheckForUpdate();
        ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == asked + 1; })) << what;
        // The predicate is never true, so this just pumps events for 300 ms, giving a wrongly
        // early question time to appear.
        PumpUntil([] { return false; }, 300);
        EXPECT_EQ(MsgBoxScript::Log().size(), asked) << what;
        close();
        EXPECT_TRUE(PumpUntil([] { return !UpdateCheckPending(); })) << what;
        // The question appears only after the obstacle is gone, and asked counts the questions
        // seen so far.
        EXPECT_EQ(MsgBoxScript::Log().size(), ++asked) << what;
    }
}

TEST(MainXml, EntriesRoundTripAndOthersStay)
{
    TestEnv env;
    env.PrepareUser();
    WriteFile(MainXmlPath(), "<?xml version=\"1.0\"?><Tessaryn><entry name=\"Other\">x</entry>"
                             "<entry name=\"Version\"></entry></Tessaryn>");
    // An empty entry reads as an empty string. Writing the same value twice must leave one
    // readable value, and the other entry must stay unchanged.
    EXPECT_EQ(ReadMainXml(s("Version")), QString());
    WriteMainXml(s("Version"), s("3.30"));
    WriteMainXml(s("Version"), s("3.30"));
    EXPECT_EQ(ReadMainXml(s("Version")), s("3.30"));
    EXPECT_EQ(ReadMainXml(s("Other")), s("x"));
    EXPECT_EQ(ReadMainXml(s("Missing")), QString());
}

TEST(MainXml, DamagedFileEndsTheProgramWithItsMessage)
{
    TestEnv env;
    env.PrepareUser();
    WriteFile(MainXmlPath(), "<Tessaryn><entry name=\"Version\">3.3");
    // The cut-off file must end the process with code 1 and print the message box text. The
    // brackets are escaped because the pattern is a regular expression.
    EXPECT_EXIT(ReadMainXml(s("Version")), ::testing::ExitedWithCode(1), "MsgBox \\[Tessaryn\\]");
}
