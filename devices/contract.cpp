/*
 * Formats a fault message onto stderr, then aborts.
 */
#include "devices/contract.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void contract_fault(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    // Must not return: the header declares this function [[noreturn]].
    std::abort();
}
