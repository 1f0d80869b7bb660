#pragma once

#include <string_view>

#include "declarations/declaration_finder.h"
#include "declarations/keywords.h"
#include "tokenizer/token.h"

namespace quillmark {

/// Hands one token of the tokenizer to the finder; `line` is the line it stands on. Returns
/// the meaning of an identifier's word (kNone for every other token).
inline Keyword FeedToken(DeclarationFinder& finder, const KeywordTable& keywords,
                         const Token& token, std::string_view line) {
  switch (token.kind) {
    case TokenKind::kIdentifier: {
      // "&begin" is a name even where BEGIN is reserved.
      Keyword keyword = token.escaped ? Keyword::kNone : keywords.Find(token.name, token.hash);
      finder.Word(keyword);
      return keyword;
    }
    case TokenKind::kSymbol:
      finder.Symbol(line[token.begin]);
      break;
    case TokenKind::kNumber:
    case TokenKind::kHexNumber:
    case TokenKind::kString:
      finder.Value();
      break;
    case TokenKind::kComment:
      break;
  }
  return Keyword::kNone;
}

}  // namespace quillmark
