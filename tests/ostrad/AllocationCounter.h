#pragma once

// Counts the program's heap allocations through operator new while counting is on, so that a
// test can show that a piece of code allocates nothing.
namespace allocation_counter {
void Start();
int Stop(); // the allocations since Start()
} // namespace allocation_counter
