#pragma once
// A work status over a settings file and two registry stores in a temporary folder.

#include "MemIniFile.h"
#include "Quarn_Setting.h"
#include "RegistryStore.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <memory>

class FakeHost : public TWorkStatusHost
{
public:
    explicit FakeHost(const QString &dir)
        : ini(dir + "/QuarnW.ini")
        , user(dir + "/registry.ini", false)
        , machine(dir + "/machine.ini", true)
        , machineWriter(dir + "/machine.ini", false)
        , program(dir + "/program")
    {
        QDir().mkpath(program);
    }
    MemIniFile &QuarnIni() override { return ini; }
    RegistryStore &UserRegistry() override { return user; }
    const RegistryStore &MachineRegistry() override { return machine; }
    QString ProgramFolder() const override { return program; }
    bool OFFLine() const override { return offline; }
    bool OnlineCheck() const override { return onlineCheck; }
    bool UseProxy() const override { return useProxy; }
    QString ProxyAddress() const override { return proxyAddress; }
    int ProxyPort() const override { return proxyPort; }
    void setIsVerCheck(bool on) override { verCheck = on; }
    void setOnlineCheck(bool on) override { onlineCheck = on; }

    MemIniFile ini;
    RegistryStore user;
    RegistryStore machine;
    RegistryStore machineWriter; // stands in for the installation
    QString program;
    bool offline = false;
    bool onlineCheck = true;
    bool useProxy = false;
    QString proxyAddress;
    int proxyPort = 0;
    bool verCheck = false;
};

// The program's work status (the global WorkStatus) for a screen's test, over settings of its
// own in dir: a converted profile and a complete installation (version 1.52), online without
// asking the network unless the test switches the settings' offline mode on.
class TestWorkStatus
{
public:
    explicit TestWorkStatus(const QString &dir)
        : host(dir)
    {
        host.ini.writeString("USER_V2", "UPDATE", "20260101000000");
        host.ini.updateFile();
        host.machineWriter.writeString(QuarnRegKey, "SYS_Version", "1.52");
        host.machineWriter.writeString(QuarnRegKey, "EXE_Version", "2.10");
        host.machineWriter.writeString(QuarnRegKey, "InstallPath", dir);
        status = std::make_unique<TWorkStatus>(host);
        host.onlineCheck = false;
        WorkStatus = status.get();
    }
    ~TestWorkStatus() { WorkStatus = nullptr; }
    TestWorkStatus(const TestWorkStatus &) = delete;
    TestWorkStatus &operator=(const TestWorkStatus &) = delete;
    void setOfflineMode(bool on) { host.offline = on; }

    FakeHost host;
    std::unique_ptr<TWorkStatus> status;
};

class WorkStatusTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        host = std::make_unique<FakeHost>(tempPath());
        // A converted profile and a complete installation, unless a test says otherwise.
        host->ini.writeString("USER_V2", "UPDATE", "20260101000000");
        host->ini.updateFile();
        installed("1.52", "/opt/quarn");
    }
    void installed(const QString &sysVer, const QString &path)
    {
        host->machineWriter.writeString(QuarnRegKey, "SYS_Version", sysVer);
        host->machineWriter.writeString(QuarnRegKey, "EXE_Version", "2.10");
        host->machineWriter.writeString(QuarnRegKey, "InstallPath", path);
    }
    QByteArray fileBytes(const QString &name) const
    {
        QFile f(tempPath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<FakeHost> host;
};
