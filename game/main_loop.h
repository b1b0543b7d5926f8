#pragma once

[[noreturn]] void main_loop();  // title menu and game, for ever
