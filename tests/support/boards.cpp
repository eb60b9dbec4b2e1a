/*
 * Converts between fields and boards drawn as rows of letters. Rows turns a text picture into
 * trimmed, non-blank lines; PutBoard fills a full-size field from such rows; BoardRows reads a
 * field back the same way, and BoardText joins those rows with line breaks. Every cell is reached
 * through Index.
 */
#include "tests/support/boards.h"

#include <cstddef>
#include <cstdint>

namespace brikolo::testing_support {

namespace {

// Cells lie row after row, so (2, 1) is cell FieldWidth + 2.
std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y * FieldWidth + x);
}

}  // namespace

TBoard Rows(std::string_view picture) {
    TBoard rows;
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        std::string_view line = picture.substr(0, end);
        // With no line break left, the rest of the picture is this line, and the picture becomes
        // empty, which ends the loop.
        picture.remove_prefix(end == std::string_view::npos ? picture.size() : end + 1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (!line.empty()) rows.emplace_back(line);
    }
    return rows;
}

TBoard BoardRows(const TGameField& field) {
    TBoard rows;
    for (int y = 0; y < FieldHeight; ++y) {
        std::string row;
        for (int x = 0; x < FieldWidth; ++x) {
            // A field that does not exist gives every cell as empty, so its text is rows of dots;
            // kind 2 reads as 'C'.
            const std::uint8_t k = field.Exists() ? field.Cells[Index(x, y)] : EmptyCell;
            row += k == EmptyCell ? '.' : static_cast<char>('A' + k);
        }
        rows.push_back(row);
    }
    return rows;
}

std::string BoardText(const TGameField& field) {
    std::string text;
    for (const std::string& row : BoardRows(field)) {
        if (!text.empty()) text += '\n';
        text += row;
    }
    return text;
}

void PutBoard(TGameField& field, const TBoard& rows) {
    field.Width = FieldWidth;
    field.Height = FieldHeight;
    // Every cell starts empty, so short or missing rows leave the rest of the field empty, and
    // letters past the width or height are dropped.
    field.Cells.assign(static_cast<std::size_t>(FieldWidth * FieldHeight), EmptyCell);
    for (std::size_t y = 0; y < rows.size() && y < FieldHeight; ++y)
        for (std::size_t x = 0; x < rows[y].size() && x < FieldWidth; ++x) {
            const char c = rows[y][x];
            // The letter is turned back into its kind: 'C' - 'A' gives kind 2.
            field.Cells[Index(static_cast<int>(x), static_cast<int>(y))] =
                c == '.' ? EmptyCell : static_cast<std::uint8_t>(c - 'A');
        }
}

}  // namespace brikolo::testing_support
