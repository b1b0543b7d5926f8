#pragma once

// A device called against its contract (a block off the screen, a path or
// music string it cannot read): a fault in the program's own code, never in
// anything a player did. Says what was wrong on stderr and stops the program.
[[noreturn]] void contract_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
