// SPDX-License-Identifier: MIT
// The program and another program side by side under one virtual display,
// for the input tests and the input benchmark: selection_holder holding a
// selected text, the program (probed_program.h) running input_probe.js, a
// keyboard played through XTest and a key grab of our own, as another
// program would hold one (x_keyboard.h).
#pragma once

#include <signal.h>

#include <string>

#include "probed_program.h"
#include "running_program.h"
#include "x_keyboard.h"

namespace quilo::test {

// selection_holder: another program whose edit field holds `text`, selected.
class SelectionHolder {
 public:
  explicit SelectionHolder(const std::string& text) : program_({QUILO_SELECTION_HOLDER, text}, {}) {}
  bool ready() { return program_.next_line() == "ready"; }
  // Gives it the keyboard focus again, its text selected; false when it did not answer.
  bool take_focus() {
    ::kill(program_.pid(), SIGUSR1);
    return program_.next_line() == "focused";
  }
  // The clipboard's text as another program reads it.
  std::string clipboard() {
    ::kill(program_.pid(), SIGUSR2);
    auto line = program_.next_line().value_or("");
    return line.starts_with("clipboard\t") ? line.substr(10) : "(no answer: " + line + ")";
  }
  const std::string& error_output() const { return program_.error_output(); }

 private:
  RunningProgram program_;
};

}  // namespace quilo::test
