#include "platform/system/InstanceGuard.h"
#include "tests/support/Guard.h"

#include <QThread>
#include <memory>
#include <gtest/gtest.h>

#include <windows.h>

// The guard where it is a named mutex (tests/InstanceGuardTest.cpp: the lock
// file of other systems).
namespace {

const QString Name = QStringLiteral("Brindle.Vestrel.SystemTests");

// Whoever else owns the mutex, in the session's namespace or the global one,
// holds the guard; once it is gone the guard is free. (Wine has one session:
// there both names are one mutex, and only Windows tells the two apart.)
TEST(InstanceGuardWindowsTest, MutexOfAnotherOwnerIsHeldTillItIsGone)
{
    for (const QString &created : {Name, QStringLiteral("Global\\") + Name}) {
        // The mutex belongs to the thread that created it: this one stands
        // for the running product.
        HANDLE product = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(created.utf16()));
        ASSERT_NE(product, nullptr);
        std::string seen;
        GuardHandle handle = 0;
        std::unique_ptr<QThread> tool(QThread::create([&] {
            seen = TakeGuard(Name, handle);
            ReleaseNamedGuard(handle);
        }));
        tool->start();
        tool->wait();
        EXPECT_EQ(seen, "held") << created.toStdString();
        ReleaseMutex(product);
        CloseHandle(product);
        ASSERT_EQ(TakeGuard(Name, handle), "owned") << created.toStdString();
        EXPECT_NE(handle, 0u);
        ReleaseNamedGuard(handle);
    }
}

} // namespace
