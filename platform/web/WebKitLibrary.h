/*
 * Gives the engine's sources a table with one function pointer for each GTK, GDK, JavaScriptCore
 * and WebKit function they call, so that no call needs those libraries linked in. A single list of
 * names drives everything: the same list declares the table's members here and, in
 * WebKitLibrary.cpp, looks up each name as a symbol in the opened library. loadWebKit() fills the
 * table once, and webKit() hands it out read-only. After the list, eight type and error macros
 * from the headers are redefined so that they also go through the table. The order is therefore
 * strict: loadWebKit() must succeed before any table member or any of those macros is used.
 */
#pragma once
// The browser engine's library (WebKitGTK, with GTK and GDK beneath it) is loaded only when the
// first page needs it: linked into the app it would cost every launch its loading time and tens
// of megabytes of memory, also in runs that never show a web page (the headless tours, the tests
// without a display). The engine's sources call its functions through the table below; the
// type-cast macros they use are redirected to it as well.
//
// Include only in the engine's own sources (it pulls in the GTK and WebKit headers).
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

// Every function of the engine's libraries that the engine's sources call.
#define VUVAR_WEBKIT_FUNCTIONS(X)                                                                            \
    X(gdk_display_get_default)                                                                               \
    X(gdk_display_get_default_seat)                                                                          \
    X(gdk_event_free)                                                                                        \
    X(gdk_event_new)                                                                                         \
    X(gdk_event_set_device)                                                                                  \
    X(gdk_frame_clock_request_phase)                                                                         \
    X(gdk_keymap_get_entries_for_keyval)                                                                     \
    X(gdk_keymap_get_for_display)                                                                            \
    X(gdk_seat_get_keyboard)                                                                                 \
    X(gdk_seat_get_pointer)                                                                                  \
    X(gdk_set_allowed_backends)                                                                              \
    X(gdk_unicode_to_keyval)                                                                                 \
    X(gdk_window_get_type)                                                                                   \
    X(gdk_x11_display_set_window_scale)                                                                      \
    X(gtk_container_add)                                                                                     \
    X(gtk_container_get_type)                                                                                \
    X(gtk_disable_setlocale)                                                                                 \
    X(gtk_init_check)                                                                                        \
    X(gtk_main_do_event)                                                                                     \
    X(gtk_offscreen_window_new)                                                                              \
    X(gtk_settings_get_default)                                                                              \
    X(gtk_widget_destroy)                                                                                    \
    X(gtk_widget_get_allocated_height)                                                                       \
    X(gtk_widget_get_allocated_width)                                                                        \
    X(gtk_widget_get_frame_clock)                                                                            \
    X(gtk_widget_get_scale_factor)                                                                           \
    X(gtk_widget_get_type)                                                                                   \
    X(gtk_widget_get_window)                                                                                 \
    X(gtk_widget_grab_focus)                                                                                 \
    X(gtk_widget_queue_resize)                                                                               \
    X(gtk_widget_show_all)                                                                                   \
    X(gtk_window_get_type)                                                                                   \
    X(gtk_window_set_default_size)                                                                           \
    X(gtk_window_set_mnemonic_modifier)                                                                      \
    X(jsc_value_is_boolean)                                                                                  \
    X(jsc_value_is_number)                                                                                   \
    X(jsc_value_is_string)                                                                                   \
    X(jsc_value_to_string)                                                                                   \
    X(webkit_download_cancel)                                                                                \
    X(webkit_download_get_request)                                                                           \
    X(webkit_file_chooser_request_cancel)                                                                    \
    X(webkit_file_chooser_request_get_mime_types)                                                            \
    X(webkit_file_chooser_request_get_select_multiple)                                                       \
    X(webkit_file_chooser_request_select_files)                                                              \
    X(webkit_javascript_result_get_js_value)                                                                 \
    X(webkit_navigation_action_get_navigation_type)                                                          \
    X(webkit_navigation_action_get_request)                                                                  \
    X(webkit_navigation_action_is_redirect)                                                                  \
    X(webkit_navigation_action_is_user_gesture)                                                              \
    X(webkit_navigation_policy_decision_get_navigation_action)                                               \
    X(webkit_navigation_policy_decision_get_type)                                                            \
    X(webkit_network_error_quark)                                                                            \
    X(webkit_policy_decision_ignore)                                                                         \
    X(webkit_policy_decision_use)                                                                            \
    X(webkit_policy_error_quark)                                                                             \
    X(webkit_script_dialog_close)                                                                            \
    X(webkit_script_dialog_confirm_set_confirmed)                                                            \
    X(webkit_script_dialog_get_dialog_type)                                                                  \
    X(webkit_script_dialog_get_message)                                                                      \
    X(webkit_script_dialog_prompt_get_default_text)                                                          \
    X(webkit_script_dialog_prompt_set_text)                                                                  \
    X(webkit_script_dialog_ref)                                                                              \
    X(webkit_script_dialog_unref)                                                                            \
    X(webkit_settings_get_enable_javascript_markup)                                                          \
    X(webkit_settings_set_enable_javascript_markup)                                                          \
    X(webkit_settings_set_enable_smooth_scrolling)                                                           \
    X(webkit_uri_request_get_http_method)                                                                    \
    X(webkit_uri_request_get_uri)                                                                            \
    X(webkit_user_content_manager_add_script)                                                                \
    X(webkit_user_content_manager_add_style_sheet)                                                           \
    X(webkit_user_content_manager_new)                                                                       \
    X(webkit_user_content_manager_register_script_message_handler_in_world)                                  \
    X(webkit_user_content_manager_remove_all_style_sheets)                                                   \
    X(webkit_user_script_new_for_world)                                                                      \
    X(webkit_user_script_unref)                                                                              \
    X(webkit_user_style_sheet_new)                                                                           \
    X(webkit_user_style_sheet_unref)                                                                         \
    X(webkit_web_context_get_website_data_manager)                                                           \
    X(webkit_web_context_new_ephemeral)                                                                      \
    X(webkit_web_view_call_async_javascript_function)                                                        \
    X(webkit_web_view_call_async_javascript_function_finish)                                                 \
    X(webkit_web_view_can_go_back)                                                                           \
    X(webkit_web_view_can_go_forward)                                                                        \
    X(webkit_web_view_evaluate_javascript)                                                                   \
    X(webkit_web_view_evaluate_javascript_finish)                                                            \
    X(webkit_web_view_execute_editing_command)                                                               \
    X(webkit_web_view_execute_editing_command_with_argument)                                                 \
    X(webkit_web_view_get_estimated_load_progress)                                                           \
    X(webkit_web_view_get_settings)                                                                          \
    X(webkit_web_view_get_snapshot)                                                                          \
    X(webkit_web_view_get_snapshot_finish)                                                                   \
    X(webkit_web_view_get_title)                                                                             \
    X(webkit_web_view_get_type)                                                                              \
    X(webkit_web_view_get_uri)                                                                               \
    X(webkit_web_view_go_back)                                                                               \
    X(webkit_web_view_go_forward)                                                                            \
    X(webkit_web_view_is_loading)                                                                            \
    X(webkit_web_view_load_html)                                                                             \
    X(webkit_web_view_load_request)                                                                          \
    X(webkit_web_view_load_uri)                                                                              \
    X(webkit_web_view_reload)                                                                                \
    X(webkit_web_view_set_background_color)                                                                  \
    X(webkit_web_view_stop_loading)                                                                          \
    X(webkit_web_view_terminate_web_process)                                                                 \
    X(webkit_website_data_manager_clear)                                                                     \
    X(webkit_website_data_manager_clear_finish)

namespace platform {

// One pointer per name in VUVAR_WEBKIT_FUNCTIONS and no other members. Every pointer starts out
// null, and loadWebKit() fills all of them under a std::call_once. The one instance lives in
// table() in WebKitLibrary.cpp and is never destroyed, so pointers taken from it stay valid for
// the whole run. If loadWebKit() reports a failure, the table must not be called: a pointer that
// was never found is still null.
struct WebKitLibrary {
// decltype(&::name) takes the pointer type from the header's own declaration, so every call
// through the table is checked against the real prototype. For example, X(gtk_widget_destroy)
// becomes "decltype(&::gtk_widget_destroy) gtk_widget_destroy = nullptr;", which is called as
// webKit().gtk_widget_destroy(w). The member's name is also the string looked up (#name), so it
// must equal the exported symbol's name exactly.
#define VUVAR_WEBKIT_MEMBER(name) decltype(&::name) name = nullptr;
    // To add a function, add its name to the list above; the member and its lookup both follow
    // from it. A name the library does not export makes loadWebKit() fail with that name in its
    // message, so the list must hold only functions that the loaded library really has.
    VUVAR_WEBKIT_FUNCTIONS(VUVAR_WEBKIT_MEMBER)
#undef VUVAR_WEBKIT_MEMBER
};

// Loads the library and finds every function, once; false (with the reason in `error`) when the
// library or one of its functions is missing. Later calls give the same answer. Any thread.
bool loadWebKit(std::string& error);

// The loaded functions; only after loadWebKit() succeeded.
const WebKitLibrary& webKit();

} // namespace platform

// The headers' type macros call the types' functions; send them through the table too.
#undef WEBKIT_TYPE_WEB_VIEW
// Cast macros such as WEBKIT_WEB_VIEW(obj) expand to a type check that names WEBKIT_TYPE_WEB_VIEW.
// Macros expand where they are used, so a cast written after this header picks up the new
// definition, and no reference to the unlinked webkit_web_view_get_type is left.
// EnginePage::makeWebView relies on this both in g_object_new(WEBKIT_TYPE_WEB_VIEW, ...) and in
// its WEBKIT_WEB_VIEW cast. Each expansion makes a call through the table, so it needs a
// successful loadWebKit() first. The #undef before each definition avoids a redefinition clash
// with the header's own.
#define WEBKIT_TYPE_WEB_VIEW (::platform::webKit().webkit_web_view_get_type())
#undef WEBKIT_TYPE_NAVIGATION_POLICY_DECISION
// Used by the header's WEBKIT_NAVIGATION_POLICY_DECISION cast and type check, which a
// "decide-policy" handler needs in order to treat a WebKitPolicyDecision as a navigation decision.
#define WEBKIT_TYPE_NAVIGATION_POLICY_DECISION                                                               \
    (::platform::webKit().webkit_navigation_policy_decision_get_type())
#undef WEBKIT_NETWORK_ERROR
// An error domain is a GQuark returned by a function, so the macro becomes a call through the
// table. A GError from "load-failed" can be compared against it, as g_error_matches does, only
// once the library is loaded.
#define WEBKIT_NETWORK_ERROR (::platform::webKit().webkit_network_error_quark())
#undef WEBKIT_POLICY_ERROR
// Policy errors have their own domain, so a load the engine refused can be told apart from a
// network failure in the same way.
#define WEBKIT_POLICY_ERROR (::platform::webKit().webkit_policy_error_quark())
#undef GTK_TYPE_WIDGET
// Behind GTK_WIDGET(obj) and GTK_IS_WIDGET(obj). GTK_WIDGET and GTK_WINDOW are both used on the
// offscreen window that EnginePage::make creates.
#define GTK_TYPE_WIDGET (::platform::webKit().gtk_widget_get_type())
#undef GTK_TYPE_WINDOW
// Behind GTK_WINDOW(obj), as in the gtk_window_set_default_size and
// gtk_window_set_mnemonic_modifier calls in EnginePage::make; without it, those casts would name
// gtk_window_get_type directly.
#define GTK_TYPE_WINDOW (::platform::webKit().gtk_window_get_type())
#undef GTK_TYPE_CONTAINER
// Behind GTK_CONTAINER(obj), which EnginePage::makeWebView uses when it adds the engine's view to
// the page's window.
#define GTK_TYPE_CONTAINER (::platform::webKit().gtk_container_get_type())
#undef GDK_TYPE_WINDOW
// Behind the GDK_WINDOW casts and checks on a widget's GdkWindow. It is the last of the redirected
// macros; a header macro that is not redefined here still names its function directly.
#define GDK_TYPE_WINDOW (::platform::webKit().gdk_window_get_type())
