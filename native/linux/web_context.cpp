// SPDX-License-Identifier: MIT
#include "web_context.h"

#include "dispatch/native_guard.h"

namespace quilo::native {

namespace {

constexpr const char* scheme = "quilo";

struct PressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const { webkit_memory_pressure_settings_free(settings); }
};

// WebKit's defaults size the limit from the machine's memory (up to 3 GiB)
// and look every 30 seconds. Our page keeps about 30 MiB of its own memory
// (the rest of a process is shared libraries), so a 128 MiB limit leaves it
// alone at rest, while a page that grows past 64 MiB has its caches dropped
// and its garbage collected within ten seconds. No kill threshold: a page
// that really needs more keeps running.
std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree> small_process_pressure() {
  std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree> settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), 128);  // MiB
  // Strict first: WebKit requires conservative < strict at every step.
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), 0.75);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), 0.5);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 10.0);
  return settings;
}

void serve_scheme_request(WebKitURISchemeRequest* request, gpointer handler) {
  bool served = guard_native_callback("page_scheme", [&] {
    static_cast<SchemeHandler*>(handler)->handle(request);
    return true;
  });
  if (!served) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "page_scheme failed"));
    webkit_uri_scheme_request_finish_error(request, error.get());
  }
}

}  // namespace

void prepare_web_process_environment(const WebKitTrims& trims) {
  // Our page is a few hundred lines of views that wait on the user; the JIT
  // tiers would only add their compilers' memory and threads to the web
  // process. JavaScriptCore reads its options from the environment when it
  // starts, and the web process inherits ours. A value the user set stays.
  if (trims.interpreted_scripts) g_setenv("JSC_useJIT", "false", FALSE);
}

GObjectPtr<WebKitWebContext> create_web_context(const WebKitTrims& trims, SchemeHandler& handler) {
  auto data = adopt(webkit_website_data_manager_new_ephemeral());
  std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree> pressure;
  if (trims.memory_pressure) {
    pressure = small_process_pressure();
    webkit_website_data_manager_set_memory_pressure_settings(pressure.get());  // the network process
  }
  // Every page of ours is one origin; swapping processes on navigation would
  // only start new ones.
  auto context = adopt(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT,                       //
                                                       "website-data-manager", data.get(),            //
                                                       "memory-pressure-settings", pressure.get(),    //
                                                       "process-swap-on-cross-site-navigation-enabled", FALSE,
                                                       nullptr)));
  webkit_web_context_set_cache_model(context.get(), trims.document_viewer_cache ? WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER
                                                                               : WEBKIT_CACHE_MODEL_WEB_BROWSER);
  webkit_web_context_set_spell_checking_enabled(context.get(), FALSE);

  webkit_web_context_register_uri_scheme(context.get(), scheme, serve_scheme_request, &handler, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  return context;
}

GObjectPtr<WebKitSettings> create_web_settings(const WebKitTrims& trims) {
  auto settings = adopt(webkit_settings_new());
  webkit_settings_set_enable_page_cache(settings.get(), !trims.document_viewer_cache);
  if (trims.software_rendering) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

}  // namespace quilo::native
