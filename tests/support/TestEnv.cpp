/*
 * Builds an isolated folder world for each test. The constructor points every folder variable at a
 * temporary directory and copies the build's data tree into the install folder. It then resets the
 * clock, message boxes, shell recording, tray and data environment, and the destructor undoes
 * these and deletes every loaded form. ProcessEnvironment hands the same folders to a child
 * process of the real program. PumpUntil, WriteFile and ReadFile are small helpers the tests
 * share.
 */
#include "TestEnv.h"

#include "core/DataEnvironment.h"
#include "core/FolderFileExists.h"
#include "core/frmProcess.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "platform/TrayIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// The variables that decide folders. ProcessEnvironment copies each one into a child's environment
// and removes those that are unset here, so the child sees the same folders.
const char* const Variables[] = {"APPDATA", "CommonProgramFiles", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                 "HOME", "USERPROFILE", "Username", "USER", "TESSARYN_LEGACY_FOLDER"};

// Copies the files first and then recurses into each subfolder. Copy results are not checked, and
// QFile::copy does not overwrite a file that already exists.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : FileSystem::FileNames(from))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    for (const QString& name : FileSystem::FolderNames(from))
        copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

}  // namespace

TestEnv::TestEnv()
{
    const QString root = dir_.path();
    qputenv("APPDATA", (root + QStringLiteral("/appdata")).toUtf8());
    qputenv("CommonProgramFiles", (root + QStringLiteral("/common")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("USERPROFILE", (root + QStringLiteral("/home")).toUtf8());
    qputenv("Username", "tester");
    qputenv("USER", "tester");
    // Unset so that a value from the outer environment cannot reach the program.
    qunsetenv("TESSARYN_LEGACY_FOLDER");
    QDir().mkpath(root + QStringLiteral("/home"));
    copyTree(BuildShare() + QStringLiteral("/Tessaryn"), InstallTree());
    KnownFolders::SetProgramFolder(BuildShare());
    Clock::Reset();
    MsgBoxScript::Clear();
    MsgBoxScript::SetAutomatic(true);
    Shell::SetRecording(true);
    TrayIcon::ResetForTests();
    // Ends any data environment still open, so its first use opens the files in these folders.
    EndDataEnvironment();
}

TestEnv::~TestEnv()
{
    EndDataEnvironment();
    // Every form still loaded is deleted, so the next test starts with none.
    for (Form* form : Forms::Loaded())
        delete form;
    TrayIcon::ResetForTests();
    MsgBoxScript::Clear();
    Clock::Reset();
}

QString TestEnv::UserData() const { return Root() + QStringLiteral("/appdata/Tessaryn"); }
QString TestEnv::InstallTree() const { return Root() + QStringLiteral("/common/Tessaryn"); }
QString TestEnv::Shared() const { return ConfigHome() + QStringLiteral("/Tessaryn"); }
QString TestEnv::ConfigHome() const { return Root() + QStringLiteral("/config"); }

void TestEnv::PrepareUser(const QString& language)
{
    // The user's folder is filled from the installed tree first. The dispatcher form is then
    // loaded without its load routine, and the fields start-up would set are set by hand.
    CopyDataTree(InstallTree());
    frmProcess& process = Forms::LoadWithoutLoadRoutine<frmProcess>();
    process.AppPath = KnownFolders::ProgramFolder();
    process.LanguageName = language;
    process.TimeFormat = QStringLiteral("H:mm");
    process.ProgramVersion = QStringLiteral(TESSARYN_VERSION);
}

QProcessEnvironment TestEnv::ProcessEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : Variables) {
        const QString value = qEnvironmentVariable(name);
        // An empty value counts as unset, so the variable is removed rather than passed on empty.
        if (value.isEmpty())
            env.remove(QString::fromLatin1(name));
        else
            env.insert(QString::fromLatin1(name), value);
    }
    // The child runs without a display, answers message boxes with their default, records shell
    // calls, and gets a loopback site address, so no request leaves the machine.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSARYN_MSGBOX_ANSWER"), QStringLiteral("default"));
    env.insert(QStringLiteral("TESSARYN_SHELL_RECORD"), QStringLiteral("1"));
    env.insert(QStringLiteral("TESSARYN_SITE_BASE"), QStringLiteral("http://127.0.0.1:9/"));
    return env;
}

QString TestEnv::Executable() { return QStringLiteral(TESSARYN_EXECUTABLE); }

QString TestEnv::BuildShare() { return QStringLiteral(TESSARYN_BUILD_SHARE); }

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Open and write results are ignored. The folder is created first so the open has somewhere to
    // write.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
}

bool PumpUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before each wait, and each processEvents call spends at most 20 ms.
    // The limit can therefore be passed by about 20 ms plus the condition's own time: with ms
    // 30000, false comes at the first check after 30000 ms.
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
