/*
 * Turns a caught exception into the class name and message that a report shows.
 */
#include "platform/system/Exceptions.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString ClassNameOf(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates its result with malloc, so free() must release it; on failure the
    // raw name serves.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

QString MessageOf(const std::exception &error)
{
    if (auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}
