#ifndef ORX_DESTINATION_PLUGIN_H
#define ORX_DESTINATION_PLUGIN_H

/* The interface of an optional destination plugin: a shared library that delivers a channel's
 * messages to a peer the engine cannot reach with the standard library and POSIX alone. The
 * engine loads "liborxlog-<name>.so" when a channel's "LogDestination" names the plugin
 * (docs/plugins.md) and asks it for its table with the function named
 * ORX_DESTINATION_PLUGIN_SYMBOL. Plain C, so that a plugin may be written in any language.
 *
 * The engine keeps the messages: it encodes each one as a payload with an id that stays the same
 * when it is sent again, hands it to publish, and keeps it until poll reports it delivered. A
 * message reported not delivered (no acknowledgement in time, refused) is published again with
 * the same id; what is undelivered when the channel closes goes to the channel's spool. A plugin
 * therefore only transports; it never drops silently and never reports delivered before the peer
 * has acknowledged.
 *
 * Threads: every function of one destination is called from one thread at a time (the channel's
 * thread); the plugin may deliver in threads of its own. No function may throw. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORX_DESTINATION_PLUGIN_VERSION 1u
#define ORX_DESTINATION_PLUGIN_SYMBOL "orx_destination_plugin"

/* One setting of the channel: a key of the plugin's list (keys below) as it stands in the
 * channel's section, or one of the engine's own: "OrxChannel" (the channel's name), "OrxHost"
 * (the computer name) and "OrxApplication" (the application name). Absent keys are not passed. */
typedef struct OrxDestinationSetting {
  const char* name;
  const char* value;
} OrxDestinationSetting;

/* Reports the outcome of one published message: delivered is 1 once the peer acknowledged it,
 * 0 when it will not be (the engine publishes it again later). */
typedef void (*OrxDestinationOutcome)(void* context, uint64_t token, int delivered);

typedef struct OrxDestinationPlugin {
  /* ORX_DESTINATION_PLUGIN_VERSION of the header the plugin was built with. */
  uint32_t version;
  /* The channel keys the plugin reads, keyCount of them; the strings live as long as the
   * library is loaded. */
  const char* const* keys;
  size_t keyCount;
  /* Creates a destination from the settings (copied; the arrays are the caller's). Must not wait
   * for the peer: a peer that cannot be reached yet is not an error. Null on failure, with a
   * NUL-terminated reason in error (errorSize bytes). */
  void* (*open)(const OrxDestinationSetting* settings, size_t count, char* error, size_t errorSize);
  /* Starts the delivery of one payload (size bytes, copied) under id (a NUL-terminated text,
   * unique per message and the same on every resend); token names it in the outcome. Returns 0
   * when it is on its way; another value, with the reason in error, when it cannot be taken now
   * (the engine keeps it and tries again at its next write). Waits at most briefly. */
  int (*publish)(void* destination, uint64_t token, const char* id, const char* payload,
                 size_t size, char* error, size_t errorSize);
  /* Reports every outcome known so far through outcome, waiting at most timeoutMs for the first
   * one when none is known; returns how many it reported. */
  size_t (*poll)(void* destination, int timeoutMs, OrxDestinationOutcome outcome, void* context);
  /* Ends the destination at once; outcomes not yet reported are never reported. */
  void (*close)(void* destination);
} OrxDestinationPlugin;

/* The table of the plugin, valid as long as the library is loaded. */
typedef const OrxDestinationPlugin* (*OrxDestinationPluginEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
