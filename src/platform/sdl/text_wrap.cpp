/*
 * Breaks text into lines no wider than max_width where the words allow it, filling each line
 * before starting the next. wrap_text splits at newlines, then at spaces, and pieces_of cuts up a
 * path too long for one line. Widths come only from width_of, so max_width must be in the same
 * unit.
 */
#include "platform/sdl/text_wrap.h"

namespace platform::sdl {

namespace {

// The pieces a word may be broken into: a word that does not fit a line by itself and has '/' in
// it (a path) breaks after each '/', and any other word stays whole.
std::vector<std::string_view> pieces_of(std::string_view word, double max_width,
                                        const std::function<double(std::string_view)>& width_of) {
    if (word.find('/') == std::string_view::npos || width_of(word) <= max_width) {
        return {word};
    }
    // The slash stays with the piece before it: "a/bc/d" gives "a/", "bc/" and "d". The views
    // point into the caller's text.
    std::vector<std::string_view> out;
    while (!word.empty()) {
        const std::size_t slash = word.find('/');
        const std::size_t end = slash == std::string_view::npos ? word.size() : slash + 1;
        out.push_back(word.substr(0, end));
        word.remove_prefix(end);
    }
    return out;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, double max_width,
                                   const std::function<double(std::string_view)>& width_of) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // Without a further newline end is npos, and substr cuts the huge count down to the rest
        // of the text.
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t pos = 0;
        while (pos < paragraph.size()) {
            const std::size_t blank = paragraph.find(' ', pos);
            const std::string_view word = paragraph.substr(pos, blank - pos);
            pos = blank == std::string_view::npos ? paragraph.size() : blank + 1;
            // Leading, trailing and repeated spaces give empty words, so "a  b" becomes "a b".
            if (word.empty()) {
                continue;
            }
            bool first_piece = true;
            for (const std::string_view piece : pieces_of(word, max_width, width_of)) {
                const std::string glue = line.empty() || !first_piece ? "" : " ";
                std::string candidate = line + glue + std::string(piece);
                // With one unit per character and a width of 5, "ab cd ef" gives "ab cd" and "ef".
                // A piece too wide even for an empty line is kept whole and overflows.
                if (!line.empty() && width_of(candidate) > max_width) {
                    lines.push_back(std::move(line));
                    line = std::string(piece);
                } else {
                    line = std::move(candidate);
                }
                first_piece = false;
            }
        }
        // Runs for empty paragraphs too: "a\n" gives "a" and "", and empty text gives one empty
        // line.
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace platform::sdl
