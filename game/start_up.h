#pragma once

[[noreturn]] void start_up();  // set_up_program, then main_loop
