#include "common/MemoryCheck.h"

#include <optional>

#include "common/AvailableMemory.h"
#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

void checkMemoryFor(std::uint64_t bytes)
{
    const std::optional<std::uint64_t> available = availableMemory(currentMemoryReport());
    if (available && bytes > *available)
        throw Error(messages::outOfMemory);
}

} // namespace corvalen
