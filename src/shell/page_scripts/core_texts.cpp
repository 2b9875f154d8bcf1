// The core script: callbacks, the invoke function with its queue, link
// interception, drag regions and the replaced notification and dialog functions.
#include "shell/page_scripts/script_texts.hpp"

namespace mervolt::shell::page_scripts::texts {

// Framed documents are skipped, then the API object is filled in. convertFileSrc encodes the path
// into an asset address whose form depends on osName. transformCallback stores a callback under
// window._ plus a random 32-bit id; with once set, the property deletes itself on its first call.
// The invoke function registers a success callback and an error callback, and each one deletes the
// other so only one can fire. It then sends the message through the IPC function, or queues it and
// polls every 50 ms until that function exists, flushing the queue in order.
std::string_view core() {
  // A click on a link that opens in _blank, set directly or through the base element, with an
  // http, https, mailto or tel address, is sent to the Shell module's open command instead. A
  // single or double left mousedown on an element that itself carries the drag-region attribute
  // starts dragging or toggles maximize. Notification becomes module commands, and its permission
  // can be written only inside setPermission. alert and confirm become Dialog commands, and
  // confirm returns a promise.
  return R"js(  ;(function () {
    if (window.location !== window.parent.location) {
      return
    }
    const osName = '@OS_NAME@'

    if (!window['@API_OBJECT@']) {
      Object.defineProperty(window, '@API_OBJECT@', { value: {}, writable: false, configurable: false })
    }
    const internals = window['@API_OBJECT@']

    internals.convertFileSrc = function (filePath, protocol = 'asset') {
      const path = encodeURIComponent(filePath)
      return osName === 'windows' ? `https://${protocol}.localhost/${path}` : `${protocol}://localhost/${path}`
    }

    internals.transformCallback = function (callback, once) {
      const id = window.crypto.getRandomValues(new Uint32Array(1))[0]
      const property = `_${id}`
      Object.defineProperty(window, property, {
        value: (result) => {
          if (once) {
            Reflect.deleteProperty(window, property)
          }
          return callback && callback(result)
        },
        writable: false,
        configurable: true
      })
      return id
    }

    // Calls made before the IPC function exists wait here for the poll.
    const queue = []
    let polling = false
    function postQueued() {
      if (typeof window['@IPC_FUNCTION@'] !== 'function') {
        setTimeout(postQueued, 50)
        return
      }
      polling = false
      for (const message of queue.splice(0)) {
        window['@IPC_FUNCTION@'](message)
      }
    }

    Object.defineProperty(window, '@INVOKE_FUNCTION@', {
      value: function (cmd, args = {}) {
        return new Promise(function (resolve, reject) {
          const callback = internals.transformCallback(function (result) {
            resolve(result)
            Reflect.deleteProperty(window, `_${error}`)
          }, true)
          const error = internals.transformCallback(function (failure) {
            reject(failure)
            Reflect.deleteProperty(window, `_${callback}`)
          }, true)
          if (typeof cmd === 'string') {
            args.cmd = cmd
          } else if (typeof cmd === 'object') {
            args = cmd
          } else {
            reject(new Error('Invalid argument type.'))
            return
          }
          const message = { ...args, callback, error }
          if (typeof window['@IPC_FUNCTION@'] === 'function') {
            window['@IPC_FUNCTION@'](message)
            return
          }
          queue.push(message)
          if (!polling) {
            polling = true
            postQueued()
          }
        })
      },
      writable: false,
      configurable: false
    })

    function moduleCommand(module, message) {
      return window['@INVOKE_FUNCTION@']('@MODULE_COMMAND@', { '@MODULE_KEY@': module, message })
    }

    function interceptLinks() {
      document.body.addEventListener('click', function (event) {
        let target = event.target
        while (target != null) {
          if (target.matches && target.matches('a')) {
            const base = document.querySelector('base')
            const blank = target.target === '_blank' || (!target.target && base !== null && base.target === '_blank')
            const opens = ['http://', 'https://', 'mailto:', 'tel:'].some((prefix) => target.href && target.href.startsWith(prefix))
            if (blank && opens) {
              moduleCommand('Shell', { cmd: 'open', path: target.href })
              event.preventDefault()
            }
            break
          }
          target = target.parentElement
        }
      })
    }
    if (document.readyState === 'complete' || document.readyState === 'interactive') {
      interceptLinks()
    } else {
      window.addEventListener('DOMContentLoaded', interceptLinks, true)
    }

    document.addEventListener('mousedown', (event) => {
      const target = event.target
      if (!target || !target.hasAttribute || !target.hasAttribute('@DRAG_REGION@')) {
        return
      }
      if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
        return
      }
      event.preventDefault()
      event.stopImmediatePropagation()
      const type = event.detail === 2 ? '__toggleMaximize' : 'startDragging'
      moduleCommand('Window', { cmd: 'manage', data: { cmd: { type } } })
    })

    let permission = 'default'
    let permissionSettable = false
    function setPermission(value) {
      permissionSettable = true
      window.Notification.permission = value
      permissionSettable = false
    }
    window.Notification = function (title, options) {
      const settings = Object.assign({}, options || {}, { title })
      moduleCommand('Notification', { cmd: 'notification', options: settings })
    }
    window.Notification.requestPermission = function () {
      return moduleCommand('Notification', { cmd: 'requestNotificationPermission' }).then((answer) => {
        setPermission(answer)
        return answer
      })
    }
    Object.defineProperty(window.Notification, 'permission', {
      enumerable: true,
      get: () => permission,
      set: (value) => {
        if (!permissionSettable) {
          throw new Error('Readonly property')
        }
        permission = value
      }
    })
    moduleCommand('Notification', { cmd: 'isNotificationPermissionGranted' }).then((granted) => {
      if (granted === null) {
        setPermission('default')
      } else {
        setPermission(granted ? 'granted' : 'denied')
      }
    })

    window.alert = function (message) {
      moduleCommand('Dialog', { cmd: 'messageDialog', message: String(message) })
    }
    window.confirm = function (message) {
      return moduleCommand('Dialog', { cmd: 'confirmDialog', message: String(message) })
    }
  })()
)js";
}

}  // namespace mervolt::shell::page_scripts::texts
