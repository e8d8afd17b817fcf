/*
 * Holds a single, lazily created DataEnvironment whose three connections point at database files
 * in the System subfolder of the user data folder. DataEnvironment1 creates the instance on first
 * use and sets the connection strings without opening anything. Registry opens Connection1 on
 * demand and prepares it for the registry store. EndDataEnvironment closes each connection and
 * destroys the instance, so a later DataEnvironment1 call builds a fresh one.
 */
#include "DataEnvironment.h"

#include "DBConfig.h"
#include "Fatal.h"
#include "FolderFileExists.h"
#include "Options.h"
#include "RegData.h"
#include "platform/KnownFolders.h"

#include <memory>

namespace {

std::unique_ptr<DataEnvironment> instance;

QString databasePath(const QString& file)
{
    return KnownFolders::UserDataFolder() + QStringLiteral("/System/") + file;
}

}  // namespace

void DataEnvironment::DataEnvironment_Initialize()
{
    // Only tesryn.db is checked for existence before the strings are set; the other two files are
    // not checked here.
    if (!FileExists(databasePath(QStringLiteral("tesryn.db"))))
        FatalEnd(GetLangText(QStringLiteral("mes281")));
    Connection1.SetConnectionString(
        Connection::MakeConnectionString(databasePath(QStringLiteral("tesryn.db")), QStringLiteral("qk_mirtolven")));
    Connection2.SetConnectionString(Connection::MakeConnectionString(databasePath(QStringLiteral("tesphn.db")),
                                                                     QStringLiteral("kettle_mirtolven")));
    Connection3.SetConnectionString(
        Connection::MakeConnectionString(databasePath(QStringLiteral("tesbus.db")), QStringLiteral("qk_lam")));
}

RegistryStore DataEnvironment::Registry()
{
    // A file in use leaves the connection closed: every call of the store then
    // fails, and says so.
    if (OpenIfClosed(Connection1) && !registryPrepared_)
        registryPrepared_ = PrepareRegistry(Connection1);
    return RegistryStore(Connection1);
}

DataEnvironment& DataEnvironment1()
{
    if (!instance) {
        // The instance is stored before initialising, so a failure inside
        // DataEnvironment_Initialize leaves a created but unconfigured instance.
        instance = std::make_unique<DataEnvironment>();
        instance->DataEnvironment_Initialize();
    }
    return *instance;
}

void EndDataEnvironment()
{
    if (!instance)
        return;
    // Every connection gets a Close call even if an earlier one fails; failures are only logged.
    for (Connection* connection : {&instance->Connection1, &instance->Connection2, &instance->Connection3}) {
        const DbResult closed = connection->Close();
        if (!closed.Ok())
            LogDbFailure(connection->Path(), closed);
    }
    instance.reset();
}
