// SPDX-License-Identifier: MIT
#include "native/linux/bridge_messages.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <memory>

namespace quilo::native {
namespace {

// command must be a string; args, when present and not null, is passed on as its JSON text
// whatever its type, and a missing or null args gives an empty body.
TEST(CommandMessage, TakesTheNameAndPassesTheArgumentsOn) {
  struct Case {
    std::string_view message, command, body;
  };
  for (auto c : {Case{R"({"command":"get_preferences","args":{}})", "get_preferences", "{}"},
                 Case{R"({"command":"panel_pin","args":{"pinned":"yes"}})", "panel_pin", R"({"pinned":"yes"})"},
                 Case{R"({"command":"close_editor"})", "close_editor", ""},
                 Case{R"({"command":"close_editor","args":null})", "close_editor", ""},
                 Case{R"({"command":"save_preferences","args":[1]})", "save_preferences", "[1]"}}) {
    auto message = read_command_message(c.message);
    ASSERT_TRUE(message) << c.message;
    EXPECT_EQ(message->command, c.command) << c.message;
    EXPECT_EQ(message->body, c.body) << c.message;
  }
  // Each of these is refused with invalid_input: empty text, a value that is not an object, no
  // command, a non-string command, and broken JSON.
  for (std::string_view bad : {"", "[]", R"("get_preferences")", R"({"args":{}})", R"({"command":7})", "{"}) {
    auto message = read_command_message(bad);
    ASSERT_FALSE(message) << bad;
    EXPECT_EQ(message.error().code, "invalid_input") << bad;
  }
}

// Lets unique_ptr release GObject references through g_object_unref.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// A JavaScript context standing in for a page whose bridge records every
// event it is handed; the event script must reach it unchanged.
class EventScript : public ::testing::Test {
 protected:
  // The context starts with window aliased to globalThis and an empty seen array, so scripts that
  // look up window find the page's globals.
  EventScript() : page_(jsc_context_new()) { run("var window = globalThis, seen = [];"); }

  // Evaluates script and returns its result as text; a thrown exception is reported as a test
  // failure and cleared so later runs start clean, and the call then gives an empty string.
  std::string run(const std::string& script) {
    std::unique_ptr<JSCValue, ObjectUnref> result(jsc_context_evaluate(page_.get(), script.c_str(), -1));
    if (JSCException* failure = jsc_context_get_exception(page_.get())) {
      ADD_FAILURE() << script << ": " << jsc_exception_get_message(failure);
      jsc_context_clear_exception(page_.get());
      return {};
    }
    // jsc_value_to_string returns a newly allocated string, which must be freed with g_free.
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(result.get()), g_free);
    return text.get();
  }

  std::unique_ptr<JSCContext, ObjectUnref> page_;
};

// Each event reaches the listener installed as window.__quiloEvent, and the popped entry must
// stringify exactly as dump_json writes name and payload, so quotes, line breaks, </script> and
// U+2028 pass through unchanged.
TEST_F(EventScript, HandsNameAndPayloadToThePageIntact) {
  run("window.__quiloEvent = (name, payload) => seen.push([name, payload]);");
  struct Case {
    std::string_view event;
    Json payload;
  };
  for (const auto& c : {Case{"history-changed", nullptr}, Case{"preference-tab", "general"},
                        Case{"selection", Json{{"Ok", "line one\nline \"two\" </script> \u2028 译文"}}},
                        Case{"odd\"name'\\", Json::array({1, 2.5, true, Json::object()})}}) {
    // The output of event_script is run as code, so it must be valid JavaScript for any name and
    // payload.
    run(event_script(c.event, c.payload));
    EXPECT_EQ(run("JSON.stringify(seen.pop())"), dump_json(Json::array({c.event, c.payload}))) << c.event;
  }
}

// With no __quiloEvent defined, the event script must run without throwing and record nothing; run
// would flag any exception.
TEST_F(EventScript, DoesNothingBeforeThePageListens) {
  run(event_script("selection", "no_selection"));
  EXPECT_EQ(run("seen.length"), "0");
}

}  // namespace
}  // namespace quilo::native
