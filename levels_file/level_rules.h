#pragma once
// The rules of a level set that the parser and level_set_problem share, and
// their words, written once.
#include <cstddef>
#include <string>
#include <string_view>

// "" or what is wrong with a value of a row, as written: digits, with a
// minus sign in front or not.
std::string value_problem(std::string_view number);

// "" or what is wrong with the text of a name, an author or a title, that
// text called `what` ("the name", "the title of level 2").
std::string text_problem(std::string_view text, const std::string& what, bool may_be_empty);

std::string no_brick_problem(std::size_t level);
std::string rows_problem(std::size_t level, int rows);

// "row R of level L", for the messages about one of its values.
std::string row_name(int row, std::size_t level);
