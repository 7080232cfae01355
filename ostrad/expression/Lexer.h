#pragma once

// Tokens of the xBase expression language. Keywords and names are case-insensitive; a token
// keeps its text as written (string literals without their delimiters) and its position.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk::ostrad {

enum class TokenKind : std::uint8_t {
    End,
    Number,      // 12, 12.5, .5
    String,      // '...', "..." or [...]; text is the content
    DateLiteral, // {MM/DD/YY}; text is the content
    Identifier,  // a field, an alias or a function name
    True,        // .T. .Y.
    False,       // .F. .N.
    And,         // .AND.
    Or,          // .OR.
    Not,         // .NOT. and !
    LeftParen,
    RightParen,
    Comma,
    Arrow, // -> between an alias and a field
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power, // ** and ^
    Equal,
    ExactEqual,
    NotEqual, // <> != #
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Dollar, // substring
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t position = 0; // from 1; the text's length + 1 for End
    std::string_view text;
};

struct ParseError {
    std::size_t position = 0; // from 1, the character where the problem was found
    std::string reason;
};

// Splits `text` into tokens ending with End. On a character that starts no token or an
// unterminated literal, returns false with the error.
bool Tokenize(std::string_view text, std::vector<Token>& tokens, ParseError& error);

} // namespace velk::ostrad
