// Text for tables a person or a spreadsheet reads: names made printable,
// their width on a terminal, columns padded, CSV fields quoted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names go to a terminal or a CSV reader: in UTF-8, as the JSON record
// spells them, and without control characters, which would act on a
// terminal.
std::string PrintableName(std::string_view name);

// A player's key, as the summary and the ratings tell players: the name
// in UTF-8 (its Latin-1 and UTF-8 spellings one player); `converted`
// holds it when it is not the name itself.
std::string_view PlayerKey(std::string_view name, std::string& converted);

// The columns a name takes on a terminal: none for a combining mark, two
// for a wide (East Asian) character, one for any other.
std::size_t DisplayWidth(std::string_view utf8);

// `text` and blanks after it, or before it, to `width` columns.
void PadRight(std::string& out, std::string_view text, std::size_t width);
void PadLeft(std::string& out, std::string_view text, std::size_t width);

// A CSV field: quoted where it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);
