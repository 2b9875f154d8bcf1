import ClipboardJS from 'clipboard'

// clipboard.js copies from a click on an element it is bound to. A throw-away
// button is bound, clicked and removed at once, so that the copy still runs
// inside the user's own click; only the promise settles later.
export function useClipboard() {
  function toClipboard(text, container) {
    return new Promise((resolve, reject) => {
      const trigger = document.createElement('button')
      const clipboard = new ClipboardJS(trigger, {
        text: () => text,
        action: () => 'copy',
        container: container !== undefined ? container : document.body,
      })
      clipboard.on('success', (report) => {
        clipboard.destroy()
        resolve(report)
      })
      clipboard.on('error', (report) => {
        clipboard.destroy()
        reject(report)
      })
      document.body.appendChild(trigger)
      trigger.click()
      document.body.removeChild(trigger)
    })
  }
  return { toClipboard }
}
