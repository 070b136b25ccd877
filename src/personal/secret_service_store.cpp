// SPDX-License-Identifier: MIT
#include "personal/secret_service_store.h"

#include <libsecret/secret.h>

#include <memory>

#include "core/main_thread.h"

namespace quilo {

namespace {

// Each stored key carries this account value, so lookups match on the service name alone.
constexpr const char* kAccount = "quilo";

const SecretSchema* key_schema() {
  // A function-local static is initialised once, and thread-safely, on first use; the nullptr
  // entry ends the attribute list.
  static const SecretSchema schema = {
      "local.quilo.desktop.ApiKey",
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
  };
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// The detail for diagnostics: libsecret's message, never a secret.
Error keychain_error(const ErrorHandle& error, std::string_view what) {
  // The libsecret message is added only when there is an error, e.g. "store: <message>"; otherwise
  // the detail is just the operation.
  return Error{"keychain_error", std::string(what) + (error ? std::string(": ") + error->message : std::string())};
}

// A cancellation is taken to be the CallLimit alarm, since this code has no other cancellable.
bool was_cut_off(const ErrorHandle& error) { return error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// A GCancellable that the clock cancels once the call's limit has passed.
class CallLimit {
 public:
  CallLimit(const Clock& clock, Clock::Duration limit) : cancellable_(g_cancellable_new()) {
    // Each call blocks until the service answers or the limit passes.
    expect_off_main_thread();
    // The alarm holds its own reference on the cancellable, so it can still be cancelled after the
    // CallLimit is gone; the callback drops that reference whatever `reached` is.
    clock.call_at(clock.now() + limit, over_.get_token(), [cancellable = g_object_ref(cancellable_)](bool reached) {
      if (reached) g_cancellable_cancel(cancellable);
      g_object_unref(cancellable);
    });
  }
  // The call ended: its alarm rings no more.
  ~CallLimit() {
    // Calling the alarm off once the call has returned keeps a later expiry from cancelling a
    // cancellable nobody waits on.
    over_.request_stop();
    g_object_unref(cancellable_);
  }
  // A copy would drop the same reference twice in its destructor.
  CallLimit(const CallLimit&) = delete;
  CallLimit& operator=(const CallLimit&) = delete;

  GCancellable* cancellable() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::stop_source over_;
};

}  // namespace

Result<void> SecretServiceStore::store(std::string_view service, std::string_view secret) {
  // Copies turn the views into NUL-terminated strings for the C calls.
  std::string service_text(service);
  std::string label = "Quilo API key (" + service_text + ")";
  // The store keeps text; a key from the page always is UTF-8 text.
  std::string secret_text(secret);
  GError* raw = nullptr;
  // The limit starts before the blocking call and is called off when the function returns.
  CallLimit limit(clock_, limit_);
  gboolean stored =
      secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret_text.c_str(),
                                 limit.cancellable(), &raw, "service", service_text.c_str(), "account", kAccount, nullptr);
  ErrorHandle error(raw);
  // Either signal counts as failure: a false result with no error, or an error.
  if (!stored || error) return fail(keychain_error(error, "store"));
  return {};
}

Result<std::string> SecretServiceStore::read(std::string_view service) {
  std::string service_text(service);
  GError* raw = nullptr;
  CallLimit limit(clock_, limit_);
  std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_sync(
      key_schema(), limit.cancellable(), &raw, "service", service_text.c_str(), "account", kAccount, nullptr));
  ErrorHandle error(raw);
  // Still waiting when the limit came: the store is waiting for the user.
  if (was_cut_off(error)) return fail("keychain_authorization", "no answer in time");
  if (error) return fail(keychain_error(error, "read"));
  // No error and no value means no item matches this service.
  if (!value) return fail("missing_key");
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // The length is used rather than a terminator, so the secret's bytes are returned exactly,
  // embedded NUL bytes included.
  return std::string(bytes, length);
}

Result<void> SecretServiceStore::remove(std::string_view service) {
  std::string service_text(service);
  GError* raw = nullptr;
  CallLimit limit(clock_, limit_);
  gboolean removed = secret_password_clear_sync(key_schema(), limit.cancellable(), &raw, "service",
                                                service_text.c_str(), "account", kAccount, nullptr);
  ErrorHandle error(raw);
  if (error) return fail(keychain_error(error, "remove"));
  // False with no error means nothing matched, which this store treats as a failure.
  if (!removed) return fail("keychain_error", "no such item");
  return {};
}

}  // namespace quilo
