// Boards written as rows of letters, top row first: 'A' is cube kind 0, 'B'
// kind 1 and so on, '.' an empty cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace brikolo::testing_support {

using TBoard = std::vector<std::string>;

// A board drawn as lines of letters, one line a row; blank lines and the
// spaces around the letters are left out.
TBoard Rows(std::string_view picture);

// The field as rows of letters; a field that does not exist reads as empty.
TBoard BoardRows(const TGameField& field);
// The same rows joined by line breaks, the last row without one.
std::string BoardText(const TGameField& field);

// Makes the field a full-size one holding the board; cells the rows leave
// out are empty. The selection is left as it was.
void PutBoard(TGameField& field, const TBoard& rows);

}  // namespace brikolo::testing_support
