// SPDX-License-Identifier: MIT
// How recognised words of one line become its text: Chinese and Japanese
// are written without spaces, Latin words are separated by one.
#pragma once

#include <string>
#include <vector>

namespace quilo {

// Joins `words` with one space, except between two Han or kana characters
// next to East Asian punctuation (full-width forms included) and before
// closing punctuation: a Latin word amid Chinese keeps its spaces. Empty words are skipped.
std::string join_words(const std::vector<std::string>& words);

}  // namespace quilo
