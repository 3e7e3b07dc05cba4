#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace corvalen::app::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a test class with the runner; the runner runs one by name or all.
struct TestRegistration {
    TestRegistration(const char* name, TestFactory factory);
};

#define CORVALEN_APP_TEST(Class) \
    static const ::corvalen::app::test::TestRegistration registration##Class( \
        #Class, [] { return std::unique_ptr<QObject>(new Class); })

} // namespace corvalen::app::test
