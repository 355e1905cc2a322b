/*
 * Cleans C++ text with one left-to-right scanner and then pulls names out of what is left, by
 * regular expressions or by walking its words. The scanner overwrites with spaces instead of
 * deleting, so an offset in the source is the same offset in the cleaned text. The searches for
 * described and registered names need their quoted arguments, so they drop comments but keep
 * literals. The identifier and type scans do no cleaning themselves and expect a caller to pass
 * text whose literals are already blanked. Stray names are then the capitalised identifiers left
 * after two sets of known names are taken out.
 */
#include "tests/boundary/name_scan.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace name_scan {

namespace {

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The end of the number literal that starts at `i`: digits, letters, dots and digit separators.
size_t number_end(std::string_view s, size_t i) {
    // The caller has already checked the character at `i`, which may be a dot, as in `.5`.
    size_t j = i + 1;
    while (j < s.size()) {
        const char c = s[j];
        // A quote belongs to the number only when a letter or digit follows, so `1'000` is one
        // literal. A signed exponent such as `1e-3` is read as `1e`, `-` and `3`, which yields no
        // identifier either.
        if (ident_char(c) || c == '.' || (c == '\'' && j + 1 < s.size() && ident_char(s[j + 1]))) {
            ++j;
        } else {
            break;
        }
    }
    return j;
}

// Reads `s[i]` unchecked, so `i` must be inside the text.
bool starts_number(std::string_view s, size_t i) {
    return digit(s[i]) || (s[i] == '.' && i + 1 < s.size() && digit(s[i + 1]));
}

size_t word_end(std::string_view s, size_t i) {
    while (i < s.size() && ident_char(s[i])) ++i;
    return i;
}

}  // namespace

namespace {

// Each turn of the loop consumes a whole token, so a quote or slash inside one cannot open
// another. The order of the branches matters: comments come first, numbers before words because
// digits are also identifier characters, and words before quotes so that a literal's prefix is
// seen.
std::string blanked(std::string_view s, bool literals_too) {
    std::string out(s);
    const size_t n = s.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool line_start = true;  // nothing but blanks since the last line break
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        if (literals_too && line_start && c == '#') {
            // A backslash and the line break after it are skipped as a pair, so a continued
            // `#define` is blanked through its last line.
            size_t j = i;
            while (j < n && s[j] != '\n') j += (s[j] == '\\' && j + 1 < n && s[j + 1] == '\n') ? 2 : 1;
            blank(i, j);
            i = j;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r') line_start = false;
        if (s.compare(i, 2, "//") == 0) {
            // Without a line break the search gives `npos`, which `min` turns into the end of the
            // text. The break itself is left for the next turn, which sets `line_start` again.
            const size_t j = std::min(s.find('\n', i), n);
            blank(i, j);
            i = j;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t close = s.find("*/", i + 2);
            const size_t j = close == std::string_view::npos ? n : close + 2;
            blank(i, j);
            i = j;
        } else if (starts_number(s, i)) {
            i = number_end(s, i);
        } else if (ident_char(c)) {
            const size_t j = word_end(s, i);
            const std::string_view word = s.substr(i, j - i);
            const bool quote_follows = j < n && (s[j] == '"' || s[j] == '\'');
            if (quote_follows && s[j] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                // A raw string: R"delimiter( ... )delimiter"
                const size_t open = std::min(s.find('(', j), n);
                // For `R"sql(a "x" (y))sql"` the closing text is `)sql"`, so the inner quotes and
                // parentheses do not end the literal.
                const std::string close = ")" + std::string(s.substr(j + 1, open - j - 1)) + "\"";
                const size_t at = s.find(close, open);
                const size_t end = at == std::string_view::npos ? n : at + close.size();
                // The literal is stepped over even when it is kept, so a `//` inside it is not
                // taken for a comment.
                if (literals_too) blank(i, end);
                i = end;
            } else if (quote_follows && (word == "u8" || word == "u" || word == "U" || word == "L")) {
                if (literals_too) blank(i, j);  // an encoding prefix; the literal follows
                i = j;
            } else {
                i = j;
            }
        } else if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            // Takes in the closing quote. The clamp is needed because an escape at the very end
            // can carry `j` past `n`.
            j = std::min(j + 1, n);
            if (literals_too) blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// The end of the braced block that opens at `open`, in text without comments.
size_t block_end(std::string_view s, size_t open) {
    int depth = 0;
    // The whole text is blanked, not just the part from `open`, so that `open` is still a valid
    // position in the copy.
    const std::string code = blanked(s, true);  // braces inside literals do not count
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{') ++depth;
        if (code[i] == '}' && --depth == 0) return i + 1;
    }
    return s.size();
}

}  // namespace

std::string code_only(std::string_view s) { return blanked(s, true); }

std::string without_comments(std::string_view s) { return blanked(s, false); }

std::vector<TypeName> described_names(std::string_view source) {
    // The parameter list may not contain a closing parenthesis, and the brace must follow it
    // directly, so a mere declaration does not match. For `a::B::describe` the type captured is
    // `B`.
    static const std::regex definition(R"((\w+)::describe\s*\([^)]*\)\s*\{)");
    static const std::regex entry(R"re(\.(?:field|method)\s*\(\s*"([^"]*)")re");
    const std::string text = without_comments(source);
    std::vector<TypeName> out;
    for (std::sregex_iterator m(text.begin(), text.end(), definition), end; m != end; ++m) {
        // The match ends with the opening brace, so its last character is where the block starts.
        const size_t open = m->position(0) + m->length(0) - 1;
        // Cutting the body out first keeps `.field` calls in later functions from being credited
        // to this type.
        const std::string body = text.substr(open, block_end(text, open) - open);
        for (std::sregex_iterator e(body.begin(), body.end(), entry); e != end; ++e)
            out.push_back({(*m)[1], (*e)[1]});
    }
    return out;
}

std::vector<TypeName> registrations(std::string_view source) {
    // The namespaces are matched but not captured: `add<game::PointerDrag>("Pointerdrag")` gives
    // `PointerDrag` and `Pointerdrag`.
    static const std::regex added(R"re(\badd\s*<\s*(?:\w+::)*(\w+)\s*>\s*\(\s*"([^"]*)")re");
    const std::string text = without_comments(source);
    std::vector<TypeName> out;
    for (std::sregex_iterator m(text.begin(), text.end(), added), end; m != end; ++m)
        out.push_back({(*m)[1], (*m)[2]});
    return out;
}

std::vector<std::string> identifiers(std::string_view code) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < code.size()) {
        // Must be tested before the identifier branch, or `0xFF` would be returned as a name.
        if (starts_number(code, i)) {
            i = number_end(code, i);
        } else if (ident_char(code[i])) {
            const size_t j = word_end(code, i);
            out.emplace_back(code.substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

void add_type_names(std::string_view code, std::set<std::string>& out) {
    // The optional second keyword makes `enum class Side` yield `Side` rather than `class`.
    static const std::regex declared(
        R"(\b(?:class|struct|union|enum|typename|concept|using)\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*))");
    // Excluding `;` before the brace keeps a forward-declared enum from claiming the body of
    // whatever is declared next.
    static const std::regex enum_body(R"(\benum\b[^{;]*\{([^}]*)\})");
    // A name counts only at the start of the body or after a comma, so `Left, Right = 1` gives
    // `Left` and `Right`.
    static const std::regex enumerator(R"((?:^|,)\s*([A-Za-z_]\w*))");
    const std::string text(code);
    for (std::sregex_iterator m(text.begin(), text.end(), declared), end; m != end; ++m) out.insert((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), enum_body), end; m != end; ++m) {
        const std::string body = (*m)[1];
        for (std::sregex_iterator e(body.begin(), body.end(), enumerator); e != end; ++e) out.insert((*e)[1]);
    }
}

bool has_capitals(std::string_view name) {
    const bool any = std::any_of(name.begin(), name.end(),
                                 [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
    if (!any) return false;
    // The minimum of two characters makes a lone `T` count as a capitalised name, while `TWO` and
    // `X1` pass as macros.
    const bool macro_style = name.size() >= 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
                             std::all_of(name.begin(), name.end(), [](char c) {
                                 return std::isupper(static_cast<unsigned char>(c)) || digit(c) || c == '_';
                             });
    return !macro_style;
}

std::vector<std::string> stray_names(std::string_view code, const std::set<std::string>& given,
                                     const std::set<std::string>& types) {
    std::vector<std::string> out;
    for (const std::string& name : identifiers(code)) {
        if (!has_capitals(name) || given.count(name) || types.count(name)) continue;
        // The result list is searched instead of using a set, because a set would lose the order
        // of first use.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

}  // namespace name_scan
