#pragma once
#include <string_view>

#include "devices/numeric_types.h"

// An integer as the game prints it: its decimal digits with one blank in front
// (a minus sign instead when negative).
struct NumberText {
    char text[12];
    int16 length;
    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
    std::string_view digits() const { return view().substr(1); }  // without the blank or sign
};

NumberText number_text(int32 value);
