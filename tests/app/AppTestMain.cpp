// Runs the desktop program's Qt tests: all of them, or the class named first.
//   corvalen_app_tests [TestClass] [Qt Test options]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AppTest.h"
#include "app/Application.h"

namespace corvalen::app::test {

namespace {

std::map<std::string, TestFactory>& registry()
{
    static std::map<std::string, TestFactory> tests;
    return tests;
}

// Settings, caches and the runtime folder go to a scratch folder, never the
// user's home.
void useScratchFolders(const QTemporaryDir& scratch)
{
    const QDir root(scratch.path());
    for (const char* name : {"config", "cache", "data", "runtime"})
        root.mkpath(QString::fromLatin1(name));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral("cache"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath(QStringLiteral("runtime"))));
}

} // namespace

TestRegistration::TestRegistration(const char* name, TestFactory factory)
{
    registry().emplace(name, std::move(factory));
}

} // namespace corvalen::app::test

int main(int argc, char* argv[])
{
    using namespace corvalen::app::test;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    useScratchFolders(scratch);
    // The offscreen platform and scale 1 unless the caller chose otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    QApplication application(argc, argv);
    corvalen::app::prepareApplication();

    std::vector<char*> arguments(argv, argv + argc);
    std::string only;
    if (arguments.size() > 1 && registry().count(arguments[1])) {
        only = arguments[1];
        arguments.erase(arguments.begin() + 1);
    }
    int failures = 0;
    for (const auto& [name, factory] : registry()) {
        if (!only.empty() && name != only)
            continue;
        const std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), static_cast<int>(arguments.size()), arguments.data());
    }
    return failures == 0 ? 0 : 1;
}
