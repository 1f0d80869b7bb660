#pragma once
// A test stand-in for the screen and keyboard of the help viewer.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace quillmark {

/// Plays a list of key codes and records what is drawn: a transcript with marks for the
/// screen operations, and the text lines of each page drawn.
class RecordingTerminal final : public Terminal {
 public:
  explicit RecordingTerminal(std::vector<int> keys = {}, bool screen = true, int rows = 25)
      : keys_(keys.begin(), keys.end()), screen_(screen), rows_(rows) {}

  bool IsScreen() override { return screen_; }
  void ClearScreen() override {
    transcript += "<clear>";
    pages.emplace_back();
    row_.clear();
    on_bottom_row_ = false;
  }
  void MoveCursor(int column, int row) override {
    transcript += "<at " + std::to_string(column) + "," + std::to_string(row) + ">";
    on_bottom_row_ = true;  // the prompt and the message are not page lines
  }
  void SetHighIntensity(bool high) override { transcript += high ? "<hi>" : "<lo>"; }
  void Write(std::string_view text) override {
    transcript += text;
    row_ += text;
  }
  void EndLine() override {
    transcript += "\n";
    if (!pages.empty() && !on_bottom_row_) pages.back().push_back(row_);
    row_.clear();
  }
  int ReadKey() override {
    ++keys_read;
    if (keys_.empty()) return kEndOfInput;
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int Rows() override { return rows_; }
  size_t KeysLeft() const { return keys_.size(); }

  std::string transcript;
  std::vector<std::vector<std::string>> pages;
  int keys_read = 0;

 private:
  std::deque<int> keys_;
  bool screen_;
  int rows_;
  std::string row_;
  bool on_bottom_row_ = false;
};

}  // namespace quillmark
