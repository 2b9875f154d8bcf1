// The page's event listeners, the emit function the shell calls, and the
// scripts that add and drop a listener for the Event module.
#include "shell/page_scripts/script_texts.hpp"

namespace mervolt::shell::page_scripts::texts {

// Registers cb under eventName with id 0 and no window label, so it hears every window's events;
// the listeners object is created on first use with no prototype.
std::string_view listen() {
  return R"js(  function listen(eventName, cb) {
    const listeners = (window['@LISTENERS_OBJECT@'] = window['@LISTENERS_OBJECT@'] || Object.create(null))
    listeners[eventName] = listeners[eventName] || []
    listeners[eventName].push({
      id: 0,
      windowLabel: null,
      handler: window['@API_OBJECT@'].transformCallback(cb)
    })
  }
)js";
}

// Visits listeners from the last added to the first. A listener matches when either label is null
// or both labels are equal. eventData.id is set to the listener's id before its window._ handler
// callback runs, and handlers with no callback are skipped.
std::string_view event() {
  return R"js(  Object.defineProperty(window, '@EMIT_FUNCTION@', {
    value: function (eventData) {
      const all = window['@LISTENERS_OBJECT@']
      const listeners = (all && all[eventData.event]) || []
      for (let i = listeners.length - 1; i >= 0; i--) {
        const listener = listeners[i]
        if (listener.windowLabel === null || eventData.windowLabel === null ||
            listener.windowLabel === eventData.windowLabel) {
          eventData.id = listener.id
          const callback = window['_' + listener.handler]
          if (callback) {
            callback(eventData)
          }
        }
      }
    },
    writable: false,
    configurable: false
  })
)js";
}

// Does nothing while the emit function is still undefined.
std::string_view emit_call() {
  return R"js(;(function () {
  const emit = window['@EMIT_FUNCTION@']
  if (typeof emit === 'function') {
    emit(@EVENT_RECORD@)
  }
})();
)js";
}

std::string_view listen_call() {
  return R"js(;(function () {
  const all = (window['@LISTENERS_OBJECT@'] = window['@LISTENERS_OBJECT@'] || Object.create(null))
  const name = @EVENT_NAME@
  all[name] = all[name] || []
  all[name].push(@LISTENER@)
})();
)js";
}

// Removes the listener with this id from every event's list; null entries are kept.
std::string_view unlisten_call() {
  return R"js(;(function () {
  const all = window['@LISTENERS_OBJECT@']
  if (!all) {
    return
  }
  for (const name of Object.keys(all)) {
    if (Array.isArray(all[name])) {
      all[name] = all[name].filter((listener) => !listener || listener.id !== @LISTENER_ID@)
    }
  }
})();
)js";
}

}  // namespace mervolt::shell::page_scripts::texts
