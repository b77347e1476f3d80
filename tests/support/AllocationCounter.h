#pragma once

// Counts heap allocations made by the current thread while a scope is open.
// The test binary replaces the global operator new to feed it.

#include <cstddef>

namespace testsupport
{

class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    std::size_t count() const noexcept;

private:
    std::size_t start;
};

} // namespace testsupport
