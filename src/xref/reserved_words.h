#pragma once

#include <span>
#include <string_view>

namespace quillmark {

/// The reserved words of dialect 1..4, in the order they are entered.
std::span<const std::string_view> ReservedWordTable(int dialect);

}  // namespace quillmark
