/*
 * Evaluates the fields of a Plural-Forms header by recursive descent, straight over the text with
 * no tree built. plural_form() and plural_count() cut their field out with field() and hand it to
 * an Expression, whose methods each read one level of precedence and call the next tighter one for
 * their operands, from conditional() down to primary(). These methods share a read position and a
 * failure flag that is never cleared: once it is set, take() matches nothing, the levels unwind
 * and value() gives none. Since the position is not rewound either, each Expression serves one
 * call of value().
 */
#include "lang/plural.h"

#include <cstddef>
#include <string>

namespace lang {

namespace {

// Reads and evaluates at once: the expressions are a line long and read a few times a second.
class Expression {
public:
    Expression(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // The whole text must have been read, up to its end or a ";". For "n 1" the levels stop after
    // n, the 1 is left over, and the result is none rather than n.
    std::optional<unsigned long> value() {
        const unsigned long v = conditional();
        skip_space();
        if (failed_ || (at_ < text_.size() && text_[at_] != ';')) {
            return std::nullopt;
        }
        return v;
    }

private:
    // Both branches are read whichever is chosen, because reading is what moves at_ past them. The
    // last one recurses, so chains group to the right: for n = 2, "n==1 ? 0 : n==2 ? 1 : 2" has a
    // test of 0 and takes the inner conditional, which gives 1.
    unsigned long conditional() {
        const unsigned long test = logical_or();
        if (!take("?")) {
            return test;
        }
        const unsigned long yes = conditional();
        if (!take(":")) {
            failed_ = true;
            return 0;
        }
        const unsigned long no = conditional();
        return test != 0 ? yes : no;
    }

    unsigned long logical_or() {
        unsigned long v = logical_and();
        while (take("||")) {
            // Read before v is looked at: skipping the right side when v already decides the
            // result would leave its text unread and the position wrong. logical_and() does the
            // same.
            const unsigned long r = logical_and();
            v = (v != 0 || r != 0) ? 1 : 0;
        }
        return v;
    }

    unsigned long logical_and() {
        unsigned long v = equality();
        while (take("&&")) {
            const unsigned long r = equality();
            v = (v != 0 && r != 0) ? 1 : 0;
        }
        return v;
    }

    unsigned long equality() {
        unsigned long v = relation();
        for (;;) {
            if (take("==")) {
                v = v == relation() ? 1 : 0;
            } else if (take("!=")) {
                v = v != relation() ? 1 : 0;
            } else {
                return v;
            }
        }
    }

    // Comparisons group to the left and give 0 or 1, as in C: "3 > 2 > 1" becomes 1 > 1, which is
    // 0.
    unsigned long relation() {
        unsigned long v = sum();
        for (;;) {
            if (take("<=")) {
                v = v <= sum() ? 1 : 0;
            } else if (take(">=")) {
                v = v >= sum() ? 1 : 0;
            } else if (take("<")) {
                v = v < sum() ? 1 : 0;
            } else if (take(">")) {
                v = v > sum() ? 1 : 0;
            } else {
                return v;
            }
        }
    }

    unsigned long sum() {
        unsigned long v = product();
        for (;;) {
            if (take("+")) {
                v += product();
            } else if (take("-")) {
                // Unsigned arithmetic wraps: "n - 1" for n = 0 is the largest unsigned long, not
                // -1.
                v -= product();
            } else {
                return v;
            }
        }
    }

    unsigned long product() {
        unsigned long v = unary();
        for (;;) {
            const bool times = take("*");
            // Each later operator is tried only if the earlier ones did not match, so one pass of
            // the loop takes at most one operator.
            const bool divide = !times && take("/");
            const bool rest = !times && !divide && take("%");
            if (!times && !divide && !rest) {
                return v;
            }
            const unsigned long r = unary();
            if (times) {
                // Division and remainder by zero are undefined in C++, so a zero divisor fails the
                // expression instead.
                v *= r;
            } else if (r == 0) {
                failed_ = true;
                return 0;
            } else {
                v = divide ? v / r : v % r;
            }
        }
    }

    unsigned long unary() {
        skip_space();
        // A "!" that begins "!=" is no negation and is left in place; primary() then fails on it,
        // since an operand is missing there.
        if (at_ < text_.size() && text_[at_] == '!' && !next_is("!=")) {
            ++at_;
            return unary() == 0 ? 1 : 0;
        }
        return primary();
    }

    unsigned long primary() {
        skip_space();
        // depth_ counts the parentheses open at this point: 64 nested ones are read, and the
        // contents of a 65th fail. An operand missing at the end of the text, as in "n +", fails
        // here too.
        if (depth_ > 64 || at_ >= text_.size()) {
            failed_ = true;
            return 0;
        }
        const char c = text_[at_];
        if (c == 'n') {
            ++at_;
            return n_;
        }
        if (c >= '0' && c <= '9') {
            unsigned long v = 0;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                v = v * 10 + static_cast<unsigned long>(text_[at_] - '0');
                ++at_;
            }
            return v;
        }
        if (c == '(') {
            ++at_;
            ++depth_;
            const unsigned long v = conditional();
            --depth_;
            if (!take(")")) {
                failed_ = true;
            }
            return v;
        }
        failed_ = true;
        return 0;
    }

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) {
            ++at_;
        }
    }

    // substr() throws for a start beyond the end, but at_ moves only over characters already seen,
    // so it is at most the size; there the substring is empty and matches no operator.
    bool next_is(std::string_view token) const { return text_.substr(at_, token.size()) == token; }

    // Takes the operator when it comes next, but not "<" of "<=", "|" for "||" and the like.
    bool take(std::string_view token) {
        skip_space();
        if (failed_ || !next_is(token)) {
            return false;
        }
        if (token.size() == 1 && (token == "<" || token == ">") &&
            next_is(std::string(token) + "=")) {
            return false;
        }
        at_ += token.size();
        return true;
    }

    std::string_view text_;
    unsigned long n_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// The text after "name=" up to its ";", or none.
std::optional<std::string_view> field(std::string_view header, std::string_view name) {
    std::size_t at = 0;
    // The name must start a field, as "plural" also occurs inside "nplurals". In "nplurals=2;
    // plural=n != 1;" the first hit follows an "n" and is passed over; the second follows a space
    // and gives "n != 1".
    while ((at = header.find(name, at)) != std::string_view::npos) {
        const bool starts = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';' ||
                            header[at - 1] == ':' || header[at - 1] == '\n';
        std::size_t eq = at + name.size();
        while (eq < header.size() && header[eq] == ' ') {
            ++eq;
        }
        if (starts && eq < header.size() && header[eq] == '=') {
            std::string_view rest = header.substr(eq + 1);
            // With neither ";" nor a line end, find_first_of gives npos and the field runs to the
            // end of the header.
            return rest.substr(0, rest.find_first_of(";\n"));
        }
        at += name.size();
    }
    return std::nullopt;
}

}  // namespace

std::optional<unsigned long> plural_form(std::string_view header, unsigned long n) {
    const std::optional<std::string_view> expression = field(header, "plural");
    if (!expression) {
        return std::nullopt;
    }
    return Expression(*expression, n).value();
}

std::optional<unsigned long> plural_count(std::string_view header) {
    const std::optional<std::string_view> count = field(header, "nplurals");
    if (!count) {
        return std::nullopt;
    }
    // The count is read as an expression too, with 0 standing in for n: "nplurals=3" gives 3.
    return Expression(*count, 0).value();
}

}  // namespace lang
