// The scripts that carry a message from the page to the web view.
#include "shell/page_scripts/script_texts.hpp"

namespace mervolt::shell::page_scripts::texts {

// Defines window.ipc as a frozen, non-writable, non-configurable wrapper over the post target, so
// page code cannot replace it. It also reports left-button mousedowns and every mousemove as
// marker strings.
std::string_view web_view_ipc() {
  return R"js(;(function () {
  const target = @POST_TARGET@
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: (message) => target.postMessage(message) }),
    writable: false,
    configurable: false
  })
  window.addEventListener('mousedown', (event) => {
    if (event.buttons === 1) {
      window.ipc.postMessage('__WEBVIEW_LEFT_MOUSE_DOWN__')
    }
  })
  window.addEventListener('mousemove', () => {
    window.ipc.postMessage('__WEBVIEW_MOUSE_MOVE__')
  })
})();
)js";
}

// The posting function stringifies a message before posting it; the replacer turns Map values into
// plain objects, which JSON.stringify would otherwise write as {}.
std::string_view posting() {
  return R"js(;(function () {
  function mapsAsObjects(_key, value) {
    if (value instanceof Map) {
      const object = {}
      value.forEach((entry, key) => {
        object[key] = entry
      })
      return object
    }
    return value
  }
  Object.defineProperty(window, '@POSTING_FUNCTION@', {
    value: (message) => window.ipc.postMessage(JSON.stringify(message, mapsAsObjects)),
    writable: false,
    configurable: false
  })
})();
)js";
}

// Records every window label and the current label; both placeholders receive text that is already
// JSON.
std::string_view metadata() {
  return R"js(;window['@METADATA_RECORD@'] = {
  __windows: @WINDOW_LABELS@.map((label) => ({ label })),
  __currentWindow: { label: @CURRENT_LABEL@ }
};
)js";
}

// Publishes a deep-frozen pattern record fixed to brownfield; ipc_function reads it when it runs,
// so this part must run first.
std::string_view pattern() {
  return R"js(  ;(function () {
    function deepFreeze(object) {
      for (const value of Object.values(object)) {
        if (value !== null && typeof value === 'object') {
          deepFreeze(value)
        }
      }
      return Object.freeze(object)
    }
    Object.defineProperty(window, '@PATTERN_RECORD@', {
      value: deepFreeze({ pattern: 'brownfield' }),
      writable: false,
      configurable: false
    })
  })()
)js";
}

// The key lives in this closure only: no window property and no function text
// shows it.
std::string_view ipc_function() {
  // Framed documents get no IPC function. Every message has the key stamped on it. In isolation
  // mode, messages wait in a queue until the isolation iframe exists, and the queue is flushed in
  // order before the new message.
  return R"js(  ;(function () {
    if (window.location !== window.parent.location) {
      return
    }
    const pattern = window['@PATTERN_RECORD@'].pattern
    const invokeKey = @IPC_KEY@
    const isolationQueue = []
    function sendThroughIsolation(message) {
      const frame = document.querySelector('iframe#__mervolt_isolation__')
      if (!frame || !frame.contentWindow) {
        isolationQueue.push(message)
        return
      }
      while (isolationQueue.length > 0) {
        frame.contentWindow.postMessage(isolationQueue.shift(), '*')
      }
      frame.contentWindow.postMessage(message, '*')
    }
    Object.defineProperty(window, '@IPC_FUNCTION@', {
      value: Object.freeze(function (message) {
        message['@KEY_FIELD@'] = invokeKey
        if (pattern === 'brownfield') {
          window['@POSTING_FUNCTION@'](message)
        } else if (pattern === 'isolation') {
          sendThroughIsolation(message)
        } else {
          console.error('[mervolt] unknown pattern "' + pattern + '"; no message was sent')
        }
      }),
      writable: false,
      configurable: false
    })
  })()
)js";
}

// Reports the page load with the current address, but only if the core part has defined the invoke
// function.
std::string_view page_load() {
  return R"js(  if (window['@INVOKE_FUNCTION@']) {
    window['@INVOKE_FUNCTION@']('@PAGE_LOAD_COMMAND@', { url: window.location.href })
  }
)js";
}

// Wraps every part in one function, so local names such as listen stay out of the global scope.
std::string_view initialisation() {
  return R"js(;(function () {
@PARTS@})();
)js";
}

}  // namespace mervolt::shell::page_scripts::texts
