#include "platform/system/OpenFiles.h"

// No list of a process's descriptors to look at here.
std::optional<bool> ProcessHoldsFile(const FileIdentity &)
{
    return std::nullopt;
}
