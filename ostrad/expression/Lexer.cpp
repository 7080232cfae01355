// Tokens of the xBase expression language.

#include "ostrad/expression/Lexer.h"

#include "base/Ascii.h"

#include <array>
#include <cctype>

namespace velk::ostrad {
namespace {

// Splits expression text into tokens in one pass from left to right, looking at most at the
// character that decides a case and never going back. Tokenize skips blanks, then tries numbers,
// dotted words, names, quoted literals and operators in that order; the order matters because a
// point can open both a number and a dotted word. Tokens hold views into the input, so the text
// must outlive them.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges, independent of the locale; a letter such as 'ü' cannot be part of a name
// outside a literal.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

struct DottedWord {
    std::string_view word;
    TokenKind kind;
};

constexpr std::array dottedWords{
    DottedWord{"T", TokenKind::True},  DottedWord{"Y", TokenKind::True},    DottedWord{"F", TokenKind::False},
    DottedWord{"N", TokenKind::False}, DottedWord{"AND", TokenKind::And},   DottedWord{"OR", TokenKind::Or},
    DottedWord{"NOT", TokenKind::Not},
};

} // namespace

bool Tokenize(std::string_view text, std::vector<Token>& tokens, ParseError& error)
{
    tokens.clear();
    std::size_t at = 0;
    auto fail = [&](std::size_t position, std::string reason) {
        // Offsets inside Tokenize count from 0, reported positions from 1.
        error = ParseError{position + 1, std::move(reason)};
        return false;
    };
    while (at < text.size()) {
        char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        std::size_t start = at;
        // Takes the token's text from `start` and moves `at` behind it. Literals do not use it,
        // because their text leaves out the delimiters.
        auto add = [&](TokenKind kind, std::size_t length) {
            tokens.push_back(Token{kind, start + 1, text.substr(start, length)});
            at = start + length;
        };
        // A zero byte stands in at the end of the text, so the tests for two-character operators
        // need no bounds check.
        char next = at + 1 < text.size() ? text[at + 1] : '\0';

        // Signs and exponents are not part of a number: "-5" is Minus and 5, and "1E5" is the
        // number 1 followed by the name E5. For ".5" the first loop below reads nothing and the
        // fraction branch does the work.
        if (IsDigit(c) || (c == '.' && IsDigit(next))) {
            std::size_t end = at;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            if (end < text.size() && text[end] == '.' && end + 1 < text.size() && IsDigit(text[end + 1])) {
                ++end;
                while (end < text.size() && IsDigit(text[end]))
                    ++end;
            } else if (end < text.size() && text[end] == '.' && !(end + 1 < text.size() && IsNameStart(text[end + 1]))) {
                ++end; // "12." is twelve; "12.AND." is twelve followed by .AND.
            }
            add(TokenKind::Number, end - at);
            continue;
        }
        if (c == '.') {
            std::size_t end = at + 1;
            while (end < text.size() && IsNameStart(text[end]))
                ++end;
            // A dotted word needs at least one letter and a closing point; ".AND" without it is
            // reported as an unexpected point.
            if (end < text.size() && text[end] == '.' && end > at + 1) {
                std::string_view word = text.substr(at + 1, end - at - 1);
                const DottedWord* found = nullptr;
                for (const DottedWord& dotted : dottedWords)
                    if (EqualsIgnoringAsciiCase(word, dotted.word))
                        found = &dotted;
                if (!found)
                    return fail(start, "unknown operator ." + std::string(word) + ".");
                // The length covers both points: 5 for ".AND.".
                add(found->kind, end + 1 - at);
                continue;
            }
            return fail(start, "unexpected '.'");
        }
        if (IsNameStart(c)) {
            std::size_t end = at;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            add(TokenKind::Identifier, end - at);
            continue;
        }
        if (c == '\'' || c == '"' || c == '[' || c == '{') {
            char close = c == '[' ? ']' : c == '{' ? '}' : c;
            // There is no escape character: the literal ends at the first closing delimiter, so a
            // text containing one kind of quote has to be enclosed in another. The content of a
            // date literal is not checked here.
            std::size_t end = text.find(close, at + 1);
            if (end == std::string_view::npos)
                return fail(start, c == '{' ? "unterminated date literal" : "unterminated string");
            tokens.push_back(Token{c == '{' ? TokenKind::DateLiteral : TokenKind::String, start + 1,
                                   text.substr(at + 1, end - at - 1)});
            at = end + 1;
            continue;
        }
        // `continue` goes on with the outer loop; only a character that starts no token leaves the
        // switch and reaches the error below.
        switch (c) {
        case '(': add(TokenKind::LeftParen, 1); continue;
        case ')': add(TokenKind::RightParen, 1); continue;
        case ',': add(TokenKind::Comma, 1); continue;
        case '+': add(TokenKind::Plus, 1); continue;
        case '-': next == '>' ? add(TokenKind::Arrow, 2) : add(TokenKind::Minus, 1); continue;
        case '*': next == '*' ? add(TokenKind::Power, 2) : add(TokenKind::Star, 1); continue;
        case '/': add(TokenKind::Slash, 1); continue;
        case '%': add(TokenKind::Percent, 1); continue;
        case '^': add(TokenKind::Power, 1); continue;
        case '$': add(TokenKind::Dollar, 1); continue;
        case '#': add(TokenKind::NotEqual, 1); continue;
        case '=': next == '=' ? add(TokenKind::ExactEqual, 2) : add(TokenKind::Equal, 1); continue;
        case '!': next == '=' ? add(TokenKind::NotEqual, 2) : add(TokenKind::Not, 1); continue;
        case '<':
            if (next == '>')
                add(TokenKind::NotEqual, 2);
            else
                next == '=' ? add(TokenKind::LessEqual, 2) : add(TokenKind::Less, 1);
            continue;
        case '>': next == '=' ? add(TokenKind::GreaterEqual, 2) : add(TokenKind::Greater, 1); continue;
        default: break;
        }
        // Printable characters are quoted as they are, others shown in hexadecimal, such as 0x07,
        // so that the message stays readable.
        unsigned char byte = static_cast<unsigned char>(c);
        char shown[8];
        if (byte >= 0x20 && byte < 0x7F)
            return fail(start, std::string("unexpected character '") + c + "'");
        static constexpr char hex[] = "0123456789ABCDEF";
        shown[0] = '0';
        shown[1] = 'x';
        shown[2] = hex[byte >> 4];
        shown[3] = hex[byte & 15];
        shown[4] = '\0';
        return fail(start, std::string("unexpected character ") + shown);
    }
    tokens.push_back(Token{TokenKind::End, text.size() + 1, {}});
    return true;
}

} // namespace velk::ostrad
